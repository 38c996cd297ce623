#pragma once
// Printing the mixed cost-accounting and ledger balances (list 105): the list's pipeline
// "KoreFibuSaldo" over the period list of the options' manager, and the public function that
// computes and prints it by name on any medium of the print chain.

#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <vector>

class TDruckInfo;
class TKoreFibuMixedSaldoMgr;

namespace KoreFibuSaldo {

inline constexpr uint16_t kListe = 105;

// The fields of an entry and the rows of the manager's period list; no rows without one.
QStringList Felder();
std::vector<QVariantList> Zeilen(const TKoreFibuMixedSaldoMgr* m);

// Computes the manager's lists and prints them; true when the output was produced. Raises
// EValidationViolation with the reason when the options or the medium fail.
bool Drucken(TKoreFibuMixedSaldoMgr& m, TDruckInfo& di);

// The factory and "KoreFibuSaldenDrucken" (von, bis, medium, ziel[, Gruppe 1 ... Gruppe 5 as the
// column texts]); once per process.
void Installieren();
void Entfernen();

} // namespace KoreFibuSaldo
