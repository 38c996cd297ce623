#pragma once
// The change-log database "Prolat" beside a client's data: its opening, creating and closing,
// and the names the log is kept under.

#include "datamodel/core/DDatabaseUnit.h"

#include <QtCore/QString>

namespace DProlat {

inline constexpr int Build = 5;
inline const QString DictName = QStringLiteral("Prolat");

const TDatabaseUnit& Unit();
// The folder of a client's change log: "Prolat/" directly below the client database's folder.
QString LogFolder(const QString& clientFolder);
// Opens the change log of a folder (ending with a separator), creating it from the schema text
// when the folder is missing or holds no database yet; another build raises EDataVersionError.
void OpenDB(const QString& folder);
// Closes the open change log; nothing when none is open.
void CloseDB();
bool IsOpen();
// The engine folder keeps its files on a database server (its connection file is there).
bool IsServerFolder(const QString& folder);

void Initialize();
void Finalize();

} // namespace DProlat
