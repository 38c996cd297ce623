#pragma once
// The export/import database "ExpImp": the intermediate store of the export/import runs.

#include "datamodel/core/DDatabaseUnit.h"

namespace DExpImp {
inline constexpr int Build = 9;

const TDatabaseUnit& Unit();
void OpenDB(const QString& Directory);
void CloseDB();

void Initialize();
void Finalize();
} // namespace DExpImp
