#pragma once
// The test database "Perf" of the record-manager performance test: built from the schema text
// the program carries in a folder of its own, never one of the accounting databases.

#include <QtCore/QString>

namespace Zumpel {

constexpr int PerfBuild = 1;

// Opens the database in ordner, creating folder and database when the folder is new or holds
// no build yet; any other build than PerfBuild is refused.
void DatenbankOeffnen(const QString& ordner);
void DatenbankSchliessen();
bool DatenbankOffen();

} // namespace Zumpel
