#pragma once
// The extended evaluations behind the main menu: the financial plan and the backup and restore
// of all report structures; at program start also the record caches of the accounting tables.

#include <QtCore/QString>
#include <QtCore/QStringList>

class TFinanzPlanMgrRec;

namespace ErwAuswertungen {

void Installieren();
void Entfernen();

// The file the menu's financial plan is written to: "finanz.csv" in the export folder.
QString FinanzPlanDatei();
// Computes the plan of the books from start and writes it to datei, under the wait window.
// Answers what the plan had to leave out (items and money bookings it could not spread), one line
// each; the menu command shows them.
QStringList FinanzPlanExportieren(const QDate& start, const QString& datei);

} // namespace ErwAuswertungen
