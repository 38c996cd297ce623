#pragma once
// The conversion proxy that the system and program-global databases share: it notes the build
// of the old database at the first table compared and forces one table to be converted record
// by record up to a given old build.

#include "base/records/SSMkAccConv.h"

#include <QtCore/QString>

#include <memory>

// forcedTable is converted record by record when the old build is forcedUpTo or lower. The
// proxy's getOldBuild answers the noted build, 0 when no table was compared (a new database).
// oldBuild, when given, receives the same shared value for the caller's own handlers.
std::unique_ptr<TConvertProxy> CreateBuildNotingProxy(const QString& forcedTable, int forcedUpTo,
                                                      std::shared_ptr<int>* oldBuild = nullptr);
