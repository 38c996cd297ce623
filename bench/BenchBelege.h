#pragma once
// Vouchers of a benchmark's book: N vouchers of three postings each (one debit of twice the
// amount, two credits), written with the bare layouts, with the month and year balances that
// posting keeps (summed here and written once at the end).

#include "bench/BenchMandant.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include <array>
#include <functional>
#include <map>
#include <utility>

// Debit and credit per account id, over the whole year.
using TBenchJahresumsaetze = std::map<int32_t, std::pair<Currency, Currency>>;

// Books `buchungen` vouchers in the calendar year `jahr` (fiscal year `jahrID`), voucher i dated in
// month 1 + i % 12 (nachDatum: in date order through the year, as a book entered day by day) for
// 1 + i % 500; `konten(i)` names its debit and its two credit accounts. Returns each account's
// debit and credit of the year.
inline TBenchJahresumsaetze BenchBelegeBuchen(int32_t jahrID, int jahr, int32_t eur, int buchungen,
                                              const std::function<std::array<int32_t, 3>(int)>& konten, bool nachDatum = false)
{
    std::map<std::pair<int32_t, int>, std::pair<Currency, Currency>> monate;
    for (int beleg = 0; beleg < buchungen; beleg += 1000) {
        RunInTransaction([&] {
            for (int i = beleg; i < beleg + 1000 && i < buchungen; ++i) {
                const int monat = nachDatum ? 1 + int(int64_t(i) * 12 / buchungen) : 1 + i % 12;
                const int tag = nachDatum ? 1 + int(int64_t(i) * 12 * 28 / buchungen) % 28 : 1 + i % 28;
                const TDateTime datum = TDateTime::EncodeDate(jahr, monat, tag);
                TBaseJournalHeader kopf;
                kopf.Init();
                kopf.SJournalart_Nr(jaFibu);
                kopf.fBuchungsjahr_ID = jahrID;
                kopf.SBelegdatum(datum);
                BenchEinfuegen(kopf);
                TBaseJournalZeile zeile;
                zeile.Init();
                zeile.fJouHead_ID = kopf.fID;
                zeile.finSplitt_Nummer = 1;
                zeile.SBuchungstext(QStringLiteral("Beleg %1").arg(i));
                BenchEinfuegen(zeile);
                const Currency betrag(1 + i % 500);
                const std::array<int32_t, 3> k = konten(i);
                const struct {
                    int32_t konto;
                    bool soll;
                    Currency betrag;
                } seiten[] = {{k[0], true, betrag * 2}, {k[1], false, betrag}, {k[2], false, betrag}};
                for (const auto& s : seiten) {
                    TBaseKontoBewegung b;
                    b.Init();
                    b.fJouHead_ID = kopf.fID;
                    b.fJouZeile_ID = zeile.fID;
                    b.fBuchungsjahr_ID = jahrID;
                    b.fKonto_ID = s.konto;
                    b.fSollbuchung = s.soll;
                    b.SBuchungstyp_Nr(btHaupt);
                    b.SBetragstyp_Nr(btNetto);
                    b.fWaehrung_1_ID = eur;
                    b.SWaehrung_Auto_Nr(aeNicht);
                    b.SBelegdatum(datum);
                    b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = s.betrag;
                    BenchEinfuegen(b);
                    auto& m = monate[{s.konto, monat}];
                    (s.soll ? m.first : m.second) += s.betrag;
                }
            }
        });
    }
    // The month and year balances, as posting leaves them.
    TBenchJahresumsaetze jahre;
    RunInTransaction([&] {
        for (const auto& [schluessel, w] : monate) {
            TBaseSaldoMonat m;
            m.Init();
            m.fKonto_ID = schluessel.first;
            m.fJahr = jahr;
            m.fMonat = schluessel.second;
            m.fWaehrung_1_ID = eur;
            m.SWaehrung_Auto_Nr(aeNicht);
            m.fSoll_Umsatz = m.fSoll_Umsatz_Euro = m.fSoll_Umsatz_Fremd = w.first;
            m.fHaben_Umsatz = m.fHaben_Umsatz_Euro = m.fHaben_Umsatz_Fremd = w.second;
            BenchEinfuegen(m);
            jahre[schluessel.first].first += w.first;
            jahre[schluessel.first].second += w.second;
        }
        for (const auto& [konto, w] : jahre) {
            TBaseSaldoJahr j;
            j.Init();
            j.fBuchungsjahr_ID = jahrID;
            j.fKonto_ID = konto;
            j.fWaehrung_1_ID = eur;
            j.SWaehrung_Auto_Nr(aeNicht);
            j.fSoll_Umsatz = j.fSoll_Umsatz_Euro = j.fSoll_Umsatz_Fremd = w.first;
            j.fHaben_Umsatz = j.fHaben_Umsatz_Euro = j.fHaben_Umsatz_Fremd = w.second;
            BenchEinfuegen(j);
        }
    });
    return jahre;
}

// Books `belege` vouchers of one line and two movements (debit and credit of 1 + i % 500) in the
// calendar year `kalenderjahr` (fiscal year `jahrID`), without balances: the benchmark recomputes
// or removes them itself. `konto(i, soll)` names the account of voucher i's side.
inline void BenchZweiseitigeBelegeBuchen(int32_t jahrID, int kalenderjahr, int32_t eur, int belege,
                                         const std::function<int32_t(int, bool)>& konto)
{
    for (int beleg = 0; beleg < belege; beleg += 1000)
        RunInTransaction([&] {
            for (int i = beleg; i < beleg + 1000 && i < belege; ++i) {
                TBaseJournalHeader kopf;
                kopf.Init();
                kopf.SJournalart_Nr(jaFibu);
                kopf.fBuchungsjahr_ID = jahrID;
                kopf.SBelegdatum(TDateTime::EncodeDate(kalenderjahr, 1 + i % 12, 1 + i % 28));
                BenchEinfuegen(kopf);
                TBaseJournalZeile zeile;
                zeile.Init();
                zeile.fJouHead_ID = kopf.fID;
                zeile.fBuchungsjahr_ID = jahrID;
                zeile.finSplitt_Nummer = 1;
                BenchEinfuegen(zeile);
                for (const bool soll : {true, false}) {
                    TBaseKontoBewegung b;
                    b.Init();
                    b.fJouHead_ID = kopf.fID;
                    b.fJouZeile_ID = zeile.fID;
                    b.fBuchungsjahr_ID = jahrID;
                    b.fKonto_ID = konto(i, soll);
                    b.fSollbuchung = soll;
                    b.SBuchungstyp_Nr(btHaupt);
                    b.SBetragstyp_Nr(btNetto);
                    b.fWaehrung_1_ID = eur;
                    b.SWaehrung_Auto_Nr(aeNicht);
                    b.SBelegdatum(kopf.LBelegdatum());
                    b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = Currency(1 + i % 500);
                    BenchEinfuegen(b);
                }
            }
        });
}
