#pragma once
// The ways into the exchange that the main window and its lists offer: the "Imp-/Export..."
// command of every list (the import/export dialog over the list's table, its filter and sort
// order), the import of an XML exchange file and the master-data package of the merchandise
// system.

#include <QtCore/QString>
#include <QtCore/QStringList>

class TFormCustomBrowse;
class TTable;

namespace ImpExportBefehle {

// The caption of the lists' command.
inline const QString BrowseBefehl = QStringLiteral("Imp-/Export...");

// The import/export dialog for the list the command came from: a customer or vendor list works
// on the addresses (each customer's or vendor's address, a new one made as customer or vendor),
// every other list on its own table. The list shows what came in afterwards. A user who may not
// write into the list's table gets the export modes only.
void FuerBrowse(TFormCustomBrowse* browse);

// The tables an exchange file of the user may write: those the program's configuration
// "ImpExp.cfg" exchanges both ways.
QStringList ImportTabellen();
bool ImportTabelleErlaubt(const TTable* table);

// "&XML..." of the import menu: the file chosen in the user's import folder goes into the open
// client through the exchange tables alone, without removals or method calls; the run's log is
// shown when it holds lines.
void XMLImportieren();

// Gives every record list made from now on the "Imp-/Export..." command (once; the application
// must exist).
void Installieren();
void Entfernen();

} // namespace ImpExportBefehle
