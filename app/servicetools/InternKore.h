#pragma once
// The service menu's corrections and checks of the cost-accounting movements: their dates, cost
// centres and objects of discount postings, deleted master records restored, movements removed
// or created as the G/L account's cost-accounting setting says, and the check per fiscal year
// that compares them with their account movements.

class TKontoBewegung;

namespace InternKore {

void KoreDatum1901();
void SkontoOhneKstKtr();
void KoreStammWiederherstellen();
void KoreBeiOhneKoreKonto();
void KorebuchungenErstellen();
void KoreKorrektur();
// The check of the current fiscal year; with reparieren the single-movement check repairs what
// it finds.
void KorePruefen(bool reparieren);

// The main window's check of cost types against accounts: every account movement of the current
// fiscal year on a G/L account goes through the cost check of one movement with its cost types
// compared to the account number. Writes nothing.
void KorePruefenSachkontoKoart();
// The cost movements of copied journal entries taken to their own entry, under the log window.
void KopierteBuchungKoreKorrektur();

// The single-movement cost check: the cost movements of kb against its amount in currency, sign
// and rounding. Check only: the first finding raises; with reparieren every finding is repaired
// and logged.
void PruefeKBKore(bool reparieren, TKontoBewegung& kb);

void Installieren();

} // namespace InternKore
