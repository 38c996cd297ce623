#pragma once
// The Veltara style of the base library's group: complete, but registered by no deliverable.

#include "base/controls/DynImageConsts_Pelkit.h"

class TdmDynImage_Pelkit_Veltara : public TdmDynImagePelkitStyle {
    Q_OBJECT
public:
    explicit TdmDynImage_Pelkit_Veltara(QObject* owner = nullptr);
    // Creates the module on first call and registers it for group 1.
    static void RegisterMe();
};
