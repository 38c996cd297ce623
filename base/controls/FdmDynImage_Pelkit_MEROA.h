#pragma once
// The MEROA style of the base library's group, the one the accounting program registers.

#include "base/controls/DynImageConsts_Pelkit.h"

class TdmDynImage_Pelkit_MEROA : public TdmDynImagePelkitStyle {
    Q_OBJECT
public:
    explicit TdmDynImage_Pelkit_MEROA(QObject* owner = nullptr);
    // Creates the module on first call and registers it for group 1.
    static void RegisterMe();
};
