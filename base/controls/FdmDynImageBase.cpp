#include "base/controls/FdmDynImageBase.h"
