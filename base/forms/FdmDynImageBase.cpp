#include "base/forms/FdmDynImageBase.h"
