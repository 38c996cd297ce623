#pragma once
// A full copy of databases as the body of one transaction file: per database its name and the
// files of its tables with their extension segments, as they lie in the database's folder. The
// receiving side writes them into the Backup folder of its own database and marks them in the
// folder's state, which swaps them in at the database's next opening, all files or none.

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

class QIODevice;
class TDictionary;

// One database of a full copy as the sender sees it: its own description, kept apart from the
// application's dictionaries, which close before the copy is written.
struct TFullCopyDict {
    struct Table {
        QString name;
        QString file; // the file name in the folder
    };
    QString name;
    QString folder; // ends with a separator
    std::vector<Table> tables;
};

namespace RepFullCopy {

// Where the body's bytes go: the store's open transaction.
using TSink = std::function<void(const char* data, qint64 len)>;
// Writes the body. Tables whose file does not exist are left out; a file the engine has not
// closed cleanly (a log beside it) stops the copy.
void Write(const TSink& sink, const std::vector<TFullCopyDict>& dicts);

// The local database that takes a database of the copy (by the sender's name); none: unknown.
using TLocalDict = std::function<TDictionary*(const QString& senderName)>;
// Reads a body and prepares the swap of every database it holds. Only files of the local
// database's own tables (not its catalogue) and their segments are taken, under the local file
// names; anything else stops the copy before any state is changed.
void Apply(QIODevice& body, const QString& txName, const TLocalDict& localDict);

} // namespace RepFullCopy
