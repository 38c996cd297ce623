#pragma once
// The print data of the payment analysis (lists 70 to 77): the options, the accounts, the runs of
// days of the current account and the open items of the current run, and the report function
// "ZABetragVonBis" that sums an account's runs between two days.

#include <cstdint>

class TPipelineMgr;
class TZahlungsanalyseStatic;

namespace Auswertung {

inline constexpr uint16_t kZahlungsanalyseVon = 70, kZahlungsanalyseBis = 77;

// The computation being printed; none outside a print.
const TZahlungsanalyseStatic*& AktZahlungsanalyse();

inline bool IstZahlungsanalyseListe(uint16_t listenId) { return listenId >= kZahlungsanalyseVon && listenId <= kZahlungsanalyseBis; }
// Adds (anlegen) or finds the pipelines "Statisch", "KontoListe", "SummenListe" and "OPListe"
// and binds them to the computation being printed; gives a manager without a library of its
// own the payment analysis' report functions.
void ZahlungsanalysePipelines(TPipelineMgr& m, bool anlegen);

} // namespace Auswertung
