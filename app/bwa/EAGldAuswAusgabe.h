#pragma once
// The outputs of a computed evaluation shared by the result window and the quick print: the
// print on list 108 through the print dialog and the workbook in the export folder's "BWA".

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>

class TEAGldAuswResultMgr;

namespace EAGldAuswAusgabe {

// "RP" with the client's number and the non-empty page headings, without the characters a file
// name cannot hold.
QString ExportDateiName(const QStringList& ueberschriften);
// The page headings 1 to 3 of the first top-level result row.
QStringList Seitenueberschriften(const TEAGldAuswResultMgr& mgr);
// Writes the workbook into "BWA" below the export folder and opens it; answers the file.
QString Exportieren(TEAGldAuswResultMgr& mgr, const QStringList& ueberschriften);
// The same workbook under a new name "oxe..." in the temporary folder, not opened; answers it.
QString Vorschau(TEAGldAuswResultMgr& mgr);
// Runs a dialog with every wait indicator gone for it; they come back after.
void OhneWarten(const std::function<void()>& dialog);
// Checks the basis structure the evaluation reads (its row data saying whether cost types
// count) and, with mitWeiteren, the P&L and balance-sheet companions and the additional structures
// its lines pulled in, each once; the log shows when there are findings. Answers the accounts
// these structures leave out of every line ("number name"), which the result does not hold.
QStringList GliederungenPruefen(TEAGldAuswResultMgr& mgr, bool mitWeiteren);
// The year-end document from a workbook the user chooses (the folder of the exports first): its
// sheet "Deckblatt" A1:C26 over the cover placeholder and its sheet "GuV" A1:E50 over the P&L
// placeholder, written beside the exports under a name of its own and opened; answers the
// document, empty when the user chose no workbook.
QString Jahresabschluss();
// The print dialog for list 108 with the form (0: the list's standard form), the evaluation's
// description heading it when asked, the lines of the rows' print filter (mitDruckfilter) or all
// of them; true when printed.
bool Drucken(TEAGldAuswResultMgr& mgr, const QString& bezeichnung, const QDate& von, const QDate& bis, int32_t formularID = 0,
             bool bezeichnungDrucken = true, bool mitDruckfilter = false);

} // namespace EAGldAuswAusgabe
