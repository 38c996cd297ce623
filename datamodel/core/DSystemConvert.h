#pragma once
// The conversion rules of the system database.

#include "base/records/SSMkAccConv.h"

#include <memory>

namespace DSystemConvert {
// A new conversion service of the system database, for DSystem::ConvertService.
std::shared_ptr<IDBConvert> CreateConvertService();
} // namespace DSystemConvert
