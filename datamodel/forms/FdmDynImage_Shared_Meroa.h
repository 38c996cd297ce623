#pragma once
// The MEROA brand's shared pictures, colours and texts (image group 2); the main program
// registers this one at start.

#include "datamodel/forms/FdmDynImage_Shared_Veltara.h"

class TdmDynImage_Shared_MEROA : public TdmDynImageSharedModule<TdmDynImage_Shared_MEROA> {
    Q_OBJECT
public:
    explicit TdmDynImage_Shared_MEROA(QObject* owner = nullptr);
};
