#pragma once
// Printing the classic structures (balance sheet, P&L, cost-type, sum and key-figure structures)
// with the previous and next fiscal year beside the current one, or the structures without
// values: a pipeline factory fills the form's list from the current computation, and the public
// function "GliederungDrucken" runs a balance sheet or P&L by name on any medium.

#include <QtCore/QDate>
#include <QtCore/QString>

class TDruckInfo;
class TKlassGliederungBerechnung;

namespace KlassischeGliederung {

inline constexpr uint16_t kGuV = 21;
inline constexpr uint16_t kBilanz = 22;
// The same structures printed as they are laid out, without values.
inline constexpr uint16_t kGuVStammdaten = 23;
inline constexpr uint16_t kBilanzStammdaten = 24;

// The computation being printed; none outside a print.
TKlassGliederungBerechnung*& AktuelleGliederung();

// Computes the head's structure for the period and prints it on the job's medium; true when the
// output was produced. Raises with the reason when the period, the head or the medium fail.
bool GliederungDrucken(TKlassGliederungBerechnung& b, int32_t kopfID, const QDate& von, const QDate& bis, TDruckInfo& di);

// The factory and the public function "GliederungDrucken" (head id, von, bis, medium, ziel).
void Installieren();
void Entfernen();

} // namespace KlassischeGliederung
