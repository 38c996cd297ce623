#pragma once
// The payment balance of the evaluations window (lists 98 and 99): the balance being printed, the
// pipeline factory that hands its lines to the form, and the name of the file for the national
// bank's statistics that a print of a whole quarter or year writes.

#include <QtCore/QDate>
#include <QtCore/QString>

#include <memory>

class IPipelineFactory;
class TZahlungsbilanzMgr;

namespace Auswertung {

inline constexpr int16_t kZahlungsbilanz = 98;
inline constexpr int16_t kZahlungsbilanzProtokoll = 99;

// The balance being printed; none outside a print.
TZahlungsbilanzMgr*& AktZahlungsbilanz();

// The statistics file of the period in the folder: "ZABIL" with the year and "Q" and the quarter
// for a whole calendar quarter, "J" for January to December; empty for any other period. Only
// the months count (not the days, not the from-date's year).
QString ZabilDateiname(const QDate& von, const QDate& bis, const QString& ordner);
// The folder of the client's statistics files: the export folder, "FBOENB", the client's number.
QString ZabilOrdner();

std::shared_ptr<IPipelineFactory> ZahlungsbilanzFabrik();

} // namespace Auswertung
