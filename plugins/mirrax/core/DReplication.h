#pragma once
// The replication database "Replication" in the folder "Rep/" of a client's data: its opening,
// creating and closing, and the enumeration table of its dictionary.

#include "datamodel/core/DDatabaseUnit.h"

#include <QtCore/QString>

namespace DReplication {

inline constexpr int Build = 9;
inline const QString DictName = QStringLiteral("Replication");

const TDatabaseUnit& Unit();
// The replication folder of a client: "Rep/" directly below the client database's folder.
QString RepFolder(const QString& clientFolder);
// Opens the replication database of a folder (ending with a separator), creating it from the
// schema text when the folder is missing or holds an older build; another build raises
// EDataVersionError.
void OpenDB(const QString& folder);
// Closes the open replication database; nothing when none is open.
void CloseDB();
bool IsOpen();
// The folder of the open replication database (with its separator); empty when closed.
QString OpenFolder();

// The enumeration table of the database.
class TDEnum : public TDDEnum {
    QK_OBJECT(TDEnum, TDDEnum, TRecordClassInfo)
public:
    PTableInfo GetTableInfo() override;
};

} // namespace DReplication
