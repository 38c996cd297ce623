// Master-data windows on a client database made by the tests' fixture (offscreen):
// - a host form with 104 amount-entry components created and loaded, against 104 plain numeric
//   edits set to the same amounts;
// - the next-code proposal on a table of 100,000 rows against one of 1,000 rows (flat: one keyed
//   read at the end of the index);
// - renumbering 10,000 codes by description in one transaction, against updating the same
//   10,000 records once in one transaction.
// - "Gleicher betrag löschen" settling 10,000 open items of one account in pairs, against one
//   read of the same items and their movements.
// - deleting 50,000 unused customers (each with its address and as if alone; runs of them under one
//   commit and one read snapshot), against one read of the same customers and their addresses.
// - swapping the movements of two G/L accounts (100,000 movements of the fiscal year, one
//   transaction, each update moving its amount between the month balances), against one read of
//   the same movements by the account index.
// QK_BENCH_CODES="100000" sets the large table's size, QK_BENCH_OP="10000" the number of items,
// QK_BENCH_KUNDEN="50000" the number of customers, QK_BENCH_TAUSCH="100000" the movements.

#include "bench/BenchAufrufe.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/masterdata/BetragEingabe.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FKontenTauschen.h"
#include "app/masterdata/FStammdatenLoeschen.h"
#include "app/masterdata/SachkontoOPWerkzeuge.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/CCtrls.h"
#include "base/records/SSMkAccEngine.h"

#include <QtWidgets/QApplication>

#include "bench/BenchRatio.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Holds the database the benchmarks work on, together with the currency source the client's master
// data is built from. Member order matters: db is constructed before quelle and the constructor
// body, which already inserts a record, and is destroyed last.
struct SdMandant {
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    SdMandant()
    {
        TBaseWaehrung w;
        w.Init();
        w.fCode = 1;
        w.SBezeichnung(QStringLiteral("EUR"));
        w.fEU_Waehrung = true;
        w.fEurokurs = 1.0;
        w.GetPB()->Insert();
        // The source has to carry the currency's ID before CreateMandantInland receives it. The
        // open items and the movements made later take their currency from the same field.
        quelle.eur = w.fID;
        CreateMandantInland(quelle);
        mandantInland->NeuLaden();
    }
    // The body runs before the members are destroyed, so mandantInland is freed while the database
    // and the currency source still exist.
    ~SdMandant()
    {
        FreeMandantInland();
        ClearWehSnapshotList();
    }
};

// Owned globally because benchmark functions take no argument of their own. main resets it
// explicitly, while the QApplication is still alive, instead of leaving it to static destruction.
std::unique_ptr<SdMandant> g_sdMandant;

// Shared by both form benchmarks, so that their ratio compares equal numbers of fields. The label
// of the ratio in main spells the number out and has to change with it.
constexpr int kSdFelder = 104;

void BM_Form104Betragskomponenten(benchmark::State& state)
{
    // Built once outside the loop, so the measurement covers the components and not the making of
    // the amount.
    const TbetragRec betrag(mandantInland->Waehrung_Primaer(), Currency(1234), Currency(1234), Currency(1234), aeNicht);
    for (auto _ : state) {
        // The host owns the components created with new and deletes them at the end of each
        // iteration, so their destruction is part of the measured time, here and in the baseline.
        QWidget host;
        for (int i = 0; i < kSdFelder; ++i) {
            auto* c = new TBetragEingabeComp(&host);
            c->SetrelTop(i * 70);
            c->Setvisible(true);
            c->Loaded();
            c->SetBetrag(betrag);
        }
        benchmark::DoNotOptimize(host.children().size());
    }
}

void BM_Form104Eingabefelder(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget host;
        for (int i = 0; i < kSdFelder; ++i) {
            auto* e = new TNumericEdit(&host);
            e->move(0, i * 70);
            // The same amount as in the component benchmark, so both sides format an equal value.
            e->SetAsCurrency(Currency(1234));
        }
        benchmark::DoNotOptimize(host.children().size());
    }
}

// Hierarchies with codes 1..n (a table no other test set-up writes).
void sdHierarchien(int n)
{
    TBaseHierarchie h;
    h.GetPB()->SetStatusFilter({9});
    h.GetPB()->Last();
    // Only the missing codes are added, which lets the library call the benchmark repeatedly
    // without filling the table again. A status other than 0 counts as an empty table. With 1,000
    // rows present and n = 100,000, filling starts at code 1001.
    const int vorhanden = h.GetPB()->status() == 0 ? h.fCode : 0;
    // One transaction per 5,000 rows keeps each of them bounded. Starting at 1001 the blocks are
    // 1001 to 6000, 6001 to 11000 and so on; the last, from 96001, is cut off at n by the second
    // condition of the inner loop.
    for (int start = vorhanden + 1; start <= n; start += 5000)
        RunInTransaction([&] {
            for (int c = start; c < start + 5000 && c <= n; ++c) {
                TBaseHierarchie r;
                r.Init();
                r.fCode = c;
                r.GetPB()->Insert();
            }
        });
}

void BM_NaechsterCode(benchmark::State& state)
{
    // Filling happens before the timed loop. The table only grows, so sizes have to be run in
    // ascending order: after a larger size, a smaller one would get a proposal above its own n + 1
    // and fail the check below.
    sdHierarchien(int(state.range(0)));
    TBaseHierarchie muster;
    int32_t code = 0;
    for (auto _ : state)
        code = NaechsterCode(&muster);
    // Only the last proposal is checked. Nothing is inserted between the iterations, so the
    // expected value stays the same: 1001 for 1,000 rows.
    if (code != state.range(0) + 1)
        state.SkipWithError("the proposal is not the highest code + 1");
}

// The ratio's label in main names this count as fixed text, so the two have to be changed
// together.
constexpr int kSdUmnummerieren = 10000;

// Vendor groups whose descriptions run against their codes, so every code moves.
void sdGruppen()
{
    TBaseGruppe g;
    g.GetPB()->SetStatusFilter({9});
    // A single existing group is enough to skip the filling. Whichever of the two group benchmarks
    // runs first creates the records, and the other works on the same ones.
    g.GetPB()->First();
    if (g.GetPB()->status() == 0)
        return;
    RunInTransaction([] {
        for (int c = 1; c <= kSdUmnummerieren; ++c) {
            TBaseGruppe r;
            r.Init();
            r.fCode = c;
            r.fFuer_Kunde = false;
            // Padding to six digits makes the text order equal the numeric order. Code 1 gets
            // G009999 and code 10000 gets G000000, so numbering by description from 1 turns code c
            // into 10001 - c. As the count is even, no code maps to itself.
            r.SBezeichnung(QStringLiteral("G%1").arg(kSdUmnummerieren - c, 6, 10, QLatin1Char('0')));
            r.GetPB()->Insert();
        }
    });
}

// Meaningful for one iteration only: sdGruppen does not restore the reversed order, so a second
// pass would find the codes already sorted by description.
void BM_Umnummerieren(benchmark::State& state)
{
    sdGruppen();
    TBaseGruppe muster;
    for (auto _ : state)
        CodesNeuVergeben(false, &muster);
}

void BM_EinmalAktualisieren(benchmark::State& state)
{
    sdGruppen();
    for (auto _ : state) {
        RunInTransaction([] {
            TBaseGruppe g;
            g.GetPB()->SetStatusFilter({9});
            for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next()) {
                // Each record is validated and written back with no field set here. The codes stay
                // reversed, which the renumbering registered after this benchmark depends on.
                g.Validate();
                g.GetPB()->Update();
            }
        });
    }
}

} // namespace

// The items carry this ID directly; no account record is inserted for it. The data maker, the read
// and the settling must all use the same value.
constexpr int32_t kOPKonto = 4711;

// Items of one account in cancelling pairs (+a, -a with a different a per pair), one posted
// movement each.
void OPPaareAnlegen(int anzahl)
{
    RunInTransaction([&] {
        for (int i = 0; i < anzahl; ++i) {
            TBaseOPHeader h;
            h.Init();
            h.fKonto_ID = kOPKonto;
            h.fWaehrung_ID = g_sdMandant->quelle.eur;
            h.SOP_Nummer(QString::number(i + 1));
            // The day runs from 1 to 28 and then starts over, so the date is valid for every i.
            // The two items of a pair lie one day apart.
            h.SOP_Datum(TDateTime::EncodeDate(2026, 1, 1 + i % 28));
            h.GetPB()->Insert();
            TBaseOPBewegung b;
            b.Init();
            // The header has to be inserted first, because its ID links the movement to it.
            b.fOPHeader_ID = h.fID;
            b.fWaehrung_1_ID = g_sdMandant->quelle.eur;
            // i / 2 numbers the pair and the parity of i gives the sign: items 0 to 3 get 1, -1,
            // 2, -2. Since no amount occurs in two pairs, each item has exactly one counterpart.
            // With an odd count the last item stays without one.
            const Currency betrag((i / 2 + 1) * (i % 2 ? -1 : 1));
            b.fBetrag = betrag;
            b.fBetrag_Euro = betrag;
            b.fBetrag_Fremd = betrag;
            b.SZahlungsstatus_Nr(zsGebucht);
            b.fFindIt = i + 1;
            b.GetPB()->Insert();
        }
    });
}

void BM_OPLesen(benchmark::State& state)
{
    for (auto _ : state) {
        int64_t summe = 0;
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyOP_Konto_offen_nach_Datum(kOPKonto, QString(), 0, TDateTime(0), QString(), false);
        // The key only sets the starting point. The loop itself ends the range, at the first item
        // of another account or at a status other than 0. The movements use a record object of
        // their own, so reading them leaves the position in the items alone.
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fKonto_ID == kOPKonto; h.GetPB()->Next()) {
            b.SetKeyKonto(h.fID, 0, 0);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == h.fID; b.GetPB()->Next())
                summe += Currency(b.fBetrag).Raw();
        }
        // Keeps the compiler from dropping the sum, which nothing else uses.
        benchmark::DoNotOptimize(summe);
    }
}

void BM_GleicherBetragLoeschen(benchmark::State& state)
{
    for (auto _ : state) {
        const int paare = GleicherBetragLoeschen(kOPKonto);
        // Integer division matches the way the items are made: 5 items hold 2 pairs and one
        // leftover, and 5 / 2 is 2.
        if (paare != state.range(0) / 2)
            state.SkipWithError("not every pair settled");
    }
}

// Customers nothing refers to, each with an address of its own.
void KundenAnlegen(int anzahl)
{
    // Each block of 5,000 customers is a transaction of its own; the inner loop also stops at
    // anzahl, so a last block may be shorter.
    for (int start = 0; start < anzahl; start += 5000)
        RunInTransaction([&] {
            for (int i = start; i < start + 5000 && i < anzahl; ++i) {
                TBaseAdresse a;
                a.Init();
                // Addresses count from 100000 and customer accounts from 200000. With the default
                // 50,000 that gives 100000 to 149999 and 200000 to 249999, all of six digits and
                // without overlap.
                a.SNummer(QString::number(100000 + i));
                a.SMatchcode(QStringLiteral("K%1").arg(i));
                a.SFirmenname_1(QStringLiteral("Kunde %1").arg(i));
                a.fIst_Kunde = true;
                a.GetPB()->Insert();
                TBaseKunde k;
                k.Init();
                // The address is inserted before the customer, which refers to it by ID.
                k.fAdresse_ID = a.fID;
                k.SKtonr(QString::number(200000 + i));
                k.SAdresse_Matchcode(QStringLiteral("K%1").arg(i));
                k.GetPB()->Insert();
            }
        });
}

void BM_KundenLesen(benchmark::State& state)
{
    for (auto _ : state) {
        int64_t n = 0;
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({9});
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            a.SetKeyID(k.fAdresse_ID);
            a.GetPB()->Curr();
            // A customer whose address cannot be read adds nothing, so a broken link shows as a
            // count that is too low.
            n += a.GetPB()->status() == 0;
        }
        // Exact equality presumes that the table holds no customers besides those from
        // KundenAnlegen. The deletion benchmark presumes the same.
        if (n != state.range(0))
            state.SkipWithError("not every customer read with its address");
    }
}

void BM_KundenLoeschen(benchmark::State& state)
{
    int64_t aufrufe = 0;
    for (auto _ : state) {
        TStammLoeschenBericht bericht;
        // Created directly before the deletion and queried directly after it, so that the checks
        // further down do not enter the count.
        TBenchAufrufe z;
        StammdatenartLoeschen(TKunde::StaticClass(), bericht);
        aufrufe = z.Anzahl();
        // Both conditions are needed: the number shows that all customers went, the error list
        // that none of them was reported along the way.
        if (bericht.geloescht != state.range(0) || !bericht.fehler.isEmpty())
            state.SkipWithError("not every unused customer deleted");
    }
    // Independent of the machine's speed, unlike the times. For example, 150,000 calls for 50,000
    // customers would be reported as 3.
    state.counters["calls_per_customer"] = double(aufrufe) / double(state.range(0));
}

// Two ledger accounts and the fiscal year whose movements are swapped.
struct TauschDaten {
    // Record IDs as returned by tauschKontoAnlegen, not the account numbers 6100 and 6200.
    int32_t konto1 = 0, konto2 = 0;
    // AktBuchungsJahr points at this member, so the structure must not be released while that
    // pointer is still set.
    TBuchungsjahr jahr;
};
std::unique_ptr<TauschDaten> g_tausch;

int32_t tauschKontoAnlegen(const char* nr)
{
    TBaseKonto k;
    k.Init();
    k.SKtonr(QString::fromLatin1(nr));
    k.SKontoart_Nr(kaSachkonto);
    k.GetPB()->Insert();
    return k.fID;
}

// Movements of the year 2026 spread over both accounts (two thirds on the first), debit and
// credit alternating, each on a voucher number of its own.
void TauschBewegungenAnlegen(int anzahl)
{
    g_tausch = std::make_unique<TauschDaten>();
    g_tausch->konto1 = tauschKontoAnlegen("6100");
    g_tausch->konto2 = tauschKontoAnlegen("6200");
    TBaseBuchungsjahr j;
    j.Init();
    j.SVon_Datum(TDateTime::EncodeDate(2026, 1, 1));
    j.SBis_Datum(TDateTime::EncodeDate(2026, 12, 31));
    j.GetPB()->Insert();
    // The current year is an object of another type than the inserted record, so the ID and both
    // dates are carried over to make it stand for that record.
    g_tausch->jahr.fID = j.fID;
    g_tausch->jahr.SVon_Datum(j.LVon_Datum());
    g_tausch->jahr.SBis_Datum(j.LBis_Datum());
    AktBuchungsJahr = &g_tausch->jahr;
    for (int start = 0; start < anzahl; start += 5000)
        RunInTransaction([&] {
            for (int i = start; i < std::min(anzahl, start + 5000); ++i) {
                TBaseKontoBewegung b;
                b.Init();
                b.fJouHead_ID = i + 1;
                b.SBelegnummer_Alt(QString::number(i + 1));
                // Remainders 0 and 1 go to the first account, 2 to the second: of 100,000
                // movements 66,667 and 33,333.
                b.fKonto_ID = i % 3 == 2 ? g_tausch->konto2 : g_tausch->konto1;
                b.fWaehrung_1_ID = g_sdMandant->quelle.eur;
                b.SKontoart_Nr(kaSachkonto);
                b.fSollbuchung = i % 2 == 0;
                // Month and day cycle independently, i = 13 giving 14 February. The day never
                // exceeds 28, so every date exists and falls inside the fiscal year that the read
                // and the swap are limited to.
                b.SBelegdatum(TDateTime::EncodeDate(2026, 1 + i % 12, 1 + i % 28));
                b.SJournalart_Nr(jaFibu);
                // Amounts run from 1 to 97 and repeat. All three fields get the same value, as the
                // client's only currency is the euro with a rate of 1.
                b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = Currency(1 + i % 97);
                b.GetPB()->Insert();
            }
        });
}

void BM_TauschBewegungenLesen(benchmark::State& state)
{
    for (auto _ : state) {
        int64_t n = 0;
        for (int32_t konto : {g_tausch->konto1, g_tausch->konto2}) {
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            // Positions at the start of the fiscal year within one account. No end date is tested,
            // because every movement made above lies in that year.
            b.SetKeyKonto(konto, g_tausch->jahr.LVon_Datum(), QString(), 0, 0);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == konto; b.GetPB()->Next())
                n += 1;
        }
        if (n != state.range(0))
            state.SkipWithError("not every movement read");
    }
}

void BM_KontenTauschen(benchmark::State& state)
{
    for (auto _ : state) {
        // The returned number covers both directions, so it is compared with the movements of both
        // accounts together and not with those of the first.
        const int n = KontenTauschen({g_tausch->konto1, g_tausch->konto2, g_tausch->jahr.LVon_Datum(), g_tausch->jahr.LBis_Datum()});
        if (n != state.range(0))
            state.SkipWithError("not every movement swapped");
    }
}

int main(int argc, char** argv)
{
    // Both variables are set before the QApplication and the database exist. Qt chooses its
    // platform plugin while the application object is constructed, so a later setting would have
    // no effect.
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    g_sdMandant = std::make_unique<SdMandant>();
    // All sizes given are used here, while the other settings take only their first value.
    const std::vector<int> gross = BenchGroessen("QK_BENCH_CODES", {100000});
    benchmark::RegisterBenchmark("BM_Form104Eingabefelder", BM_Form104Eingabefelder)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Form104Betragskomponenten", BM_Form104Betragskomponenten)->Unit(benchmark::kMillisecond)->UseRealTime();
    // Registered ahead of the larger sizes, because benchmarks run in the order of registration
    // and the table is never shrunk.
    benchmark::RegisterBenchmark("BM_NaechsterCode", BM_NaechsterCode)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
    for (int n : gross)
        benchmark::RegisterBenchmark("BM_NaechsterCode", BM_NaechsterCode)->Arg(n)->Unit(benchmark::kMicrosecond)->UseRealTime();
    // Has to precede the renumbering, so that both work on the codes in their original reversed
    // order.
    benchmark::RegisterBenchmark("BM_EinmalAktualisieren", BM_EinmalAktualisieren)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Umnummerieren", BM_Umnummerieren)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    const int opAnzahl = BenchGroessen("QK_BENCH_OP", {10000}).front();
    // The items are created here and not in a benchmark, so neither the read nor the settling
    // includes the inserts in its time.
    OPPaareAnlegen(opAnzahl);
    // The read comes before the settling, so it meets the items while they are still open.
    benchmark::RegisterBenchmark("BM_OPLesen", BM_OPLesen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    // Settles every pair: one run only, a second would find nothing to do.
    benchmark::RegisterBenchmark("BM_GleicherBetragLoeschen", BM_GleicherBetragLoeschen)->Arg(opAnzahl)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    const int kunden = BenchGroessen("QK_BENCH_KUNDEN", {50000}).front();
    KundenAnlegen(kunden);
    // Must run before the deletion, which leaves no customers to read.
    benchmark::RegisterBenchmark("BM_KundenLesen", BM_KundenLesen)->Arg(kunden)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    // Deletes them all: one run only.
    benchmark::RegisterBenchmark("BM_KundenLoeschen", BM_KundenLoeschen)->Arg(kunden)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    const int tausch = BenchGroessen("QK_BENCH_TAUSCH", {100000}).front();
    TauschBewegungenAnlegen(tausch);
    benchmark::RegisterBenchmark("BM_TauschBewegungenLesen", BM_TauschBewegungenLesen)->Arg(tausch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_KontenTauschen", BM_KontenTauschen)->Arg(tausch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // PrintRatio finds the times by the full name the library forms: function, argument, fixed
    // iterations, then real_time. The form benchmarks have neither an argument nor fixed
    // iterations. Changing a registration above means changing the name here too.
    reporter.PrintRatio("BM_Form104Betragskomponenten/real_time", "BM_Form104Eingabefelder/real_time",
                        "104 amount components / 104 plain edits");
    for (int n : gross)
        reporter.PrintRatio("BM_NaechsterCode/" + std::to_string(n) + "/real_time", "BM_NaechsterCode/1000/real_time",
                            ("next code, " + std::to_string(n) + " rows / 1,000 rows").c_str());
    reporter.PrintRatio("BM_Umnummerieren/iterations:1/real_time", "BM_EinmalAktualisieren/iterations:1/real_time",
                        "renumbering 10,000 codes / updating them once");
    reporter.PrintRatio("BM_GleicherBetragLoeschen/" + std::to_string(opAnzahl) + "/iterations:1/real_time", "BM_OPLesen/iterations:1/real_time",
                        ("same amount settled, " + std::to_string(opAnzahl) + " items / one read of them").c_str());
    reporter.PrintRatio("BM_KundenLoeschen/" + std::to_string(kunden) + "/iterations:1/real_time",
                        "BM_KundenLesen/" + std::to_string(kunden) + "/iterations:1/real_time",
                        ("deleting " + std::to_string(kunden) + " unused customers / one read of them").c_str());
    reporter.PrintRatio("BM_KontenTauschen/" + std::to_string(tausch) + "/iterations:1/real_time",
                        "BM_TauschBewegungenLesen/" + std::to_string(tausch) + "/iterations:1/real_time",
                        ("swapping " + std::to_string(tausch) + " movements of two accounts / one read of them").c_str());
    // Cleared first, since it points into g_tausch, which is released next. The database goes
    // last, after everything that was built on it.
    AktBuchungsJahr = nullptr;
    g_tausch.reset();
    g_sdMandant.reset();
    benchmark::Shutdown();
    return 0;
}
