// The settlement engine on a customer account with many open items: building the candidate list
// from the items' cached sums against a plain walk over the same headers on the candidate index,
// and the automatic subset search that must give up within its step budget (under 0.2 s) when no
// combination of 40 items matches the payment.
//
// N defaults to 20,000 open items; QK_BENCH_OPS="5000,20000" runs other sizes.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/settlement/OPAusgleich.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"

#include <QtCore/QCoreApplication>

#include "bench/BenchRatio.h"

#include <memory>
#include <stdexcept>

namespace {

// A customer with n open invoices whose sums stand in their cache fields, and 40 more on a
// second customer for the subset search (even amounts: an odd payment never matches).
class OpbBuch {
public:
    // The client and its currency come first, because kunde writes eur into every item. The codes
    // 1 and 2 keep the areas of the two customers apart.
    explicit OpbBuch(int n)
    {
        BenchMandantAnlegen(quelle, 2024);
        eur = quelle.eur;
        gross = kunde("20001", n, 1);
        klein = kunde("20002", 40, 2);
    }
    // Runs before the members are destroyed, so quelle still exists while the client is released.
    ~OpbBuch() { BenchMandantFreigeben(); }

    // Builds the chain from area and address through customer to account, each record storing IDs
    // of those inserted before it. The same nr serves as address, customer and account number. The
    // account ID is returned, since the benchmarks reach the items through it.
    int32_t kunde(const char* nr, int posten, int code)
    {
        TBaseBereich b;
        b.Init();
        b.fCode = code;
        b.fFuer_Kunde = true;
        BenchEinfuegen(b);
        TBaseAdresse a;
        a.Init();
        a.SNummer(QString::fromLatin1(nr));
        BenchEinfuegen(a);
        TBaseKunde k;
        k.Init();
        k.fAdresse_ID = a.fID;
        k.fBereich_ID = b.fID;
        k.SKtonr(QString::fromLatin1(nr));
        BenchEinfuegen(k);
        TKonto konto;
        konto.Init();
        konto.SKtonr(QString::fromLatin1(nr));
        konto.SKontoart_Nr(kaKundenkonto);
        konto.fKunde_Adresse_ID = a.fID;
        BenchEinfuegen(konto);
        // At most 1,000 items per transaction; the 40 of the small customer fit into one.
        for (int i = 0; i < posten; i += 1000)
            RunInTransaction([&] {
                for (int j = i; j < i + 1000 && j < posten; ++j) {
                    TBaseOPHeader o;
                    o.Init();
                    o.fKonto_ID = konto.fID;
                    o.SKontoart_Nr(kaKundenkonto);
                    o.SOP_Nummer(QStringLiteral("R%1").arg(j));
                    // Item 13 is dated 14 February and item 40 is dated 13 May. The day stays
                    // within 1 to 28, so it exists in every month.
                    o.SOP_Datum(TDateTime::EncodeDate(2024, 1 + j % 12, 1 + j % 28));
                    o.fWaehrung_ID = eur;
                    o.fCWaehrung_1_ID = eur;
                    // Even amounts from 2 to 800, repeating after 400 items. The 40 items of the
                    // small customer run from 2 to 80 and add up to 1,640.
                    const Currency betrag(2 * (1 + j % 400));
                    // The item has a single currency, so its own, euro and foreign sums are all
                    // the same amount.
                    o.fCSRechnungen = o.fCSRechnungen_Euro = o.fCSRechnungen_Fremd = betrag;
                    o.fCSEntstehung = o.fCSEntstehung_Euro = o.fCSEntstehung_Fremd = betrag;
                    o.fCVSRechnungen = o.fCVSRechnungen_Euro = o.fCVSRechnungen_Fremd = betrag;
                    o.fCVSEntstehung = o.fCVSEntstehung_Euro = o.fCVSEntstehung_Fremd = betrag;
                    // No movement record is written. The count and the two dates below describe
                    // the one invoice in the cache fields only, so results have to come from these
                    // fields.
                    o.fCAnzBewegungen = 1;
                    // Reads back the item date, which therefore has to be set first.
                    o.SCErsteBewegungDatum(o.LOP_Datum());
                    o.SCLetzteBewegungDatum(o.LOP_Datum());
                    BenchEinfuegen(o);
                }
            });
        return konto.fID;
    }

    TBenchEuroQuelle quelle;
    int32_t eur = 0, gross = 0, klein = 0;
};

// The order of the members matters: db is created before buch fills it and is destroyed after buch
// has released the client.
struct OpbLauf {
    explicit OpbLauf(int n) : buch(n) { }
    qktest::MandantTestDb db;
    OpbBuch buch;
};
std::unique_ptr<OpbLauf> g_opbLauf;
int g_opbN = 0;

// Keeps one book at a time and reuses it while the size stays the same, so the three benchmarks of
// one N share it.
void opbBuchFuer(int n)
{
    if (g_opbLauf && g_opbN == n)
        return;
    // The old book goes first. Otherwise the new one would be built beside it, and the old
    // destructor would release the client after the new one had been set up.
    g_opbLauf.reset();
    g_opbLauf = std::make_unique<OpbLauf>(n);
    // Set only once the book stands. If building it throws, g_opbLauf is empty and the next call
    // builds again.
    g_opbN = n;
}

// Prepares a settlement of one payment on one account, with the same amount in all three currency
// fields. A missing account throws instead of giving an empty list that would look fast.
std::unique_ptr<TOPZusammenfuehrung> opbAusgleich(int32_t kontoID, const char* gesamt)
{
    auto opz = std::make_unique<TOPZusammenfuehrung>();
    TKonto konto;
    if (!OPLiesID(konto, kontoID))
        throw std::runtime_error("account missing");
    opz->SKonto(&konto);
    const TWaehrungDaten w = WehForBetragRec(g_opbLauf->buch.eur)->Daten();
    TbetragRec g(&w, Currency::FromString(QString::fromLatin1(gesamt)), Currency::FromString(QString::fromLatin1(gesamt)),
        Currency::FromString(QString::fromLatin1(gesamt)), aeNicht);
    opz->SGesamtBetrag(&g);
    // Many items are dated after this day, and the check in BM_KandidatenSchnell expects them in
    // the list all the same.
    opz->SBelegDatum(TDateTime::EncodeDate(2024, 6, 1));
    return opz;
}

void BM_KandidatenSchnell(benchmark::State& state)
{
    opbBuchFuer(int(state.range(0)));
    int anzahl = 0;
    for (auto _ : state) {
        // The settlement is created anew each time, so the measured time includes reading the
        // account and setting the payment.
        auto opz = opbAusgleich(g_opbLauf->buch.gross, "100");
        opz->SSchnelleBerechnung(true);
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        anzahl = opz->OPCount();
    }
    // Checks the count of the last iteration, outside the timed loop. A list that left items out
    // would give a flattering time.
    if (anzahl != state.range(0))
        state.SkipWithError("the candidate list misses items");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_IndexWalk(benchmark::State& state)
{
    opbBuchFuer(int(state.range(0)));
    const int32_t konto = g_opbLauf->buch.gross;
    int anzahl = 0;
    for (auto _ : state) {
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyOP_Konto_offen_nach_Datum(konto, QString(), 0, TDateTime(), QString(), 0);
        anzahl = 0;
        // The account test ends the walk where the next account's headers begin; without it they
        // would be counted too.
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == konto; o.GetPB()->Next())
            if (!o.fBezahlt)
                ++anzahl;
        benchmark::DoNotOptimize(anzahl);
    }
    if (anzahl != state.range(0))
        state.SkipWithError("the walk misses items");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TeilsummenSuche(benchmark::State& state)
{
    // The search uses only the 40 items of the small customer, but asking for the same N avoids
    // building another book.
    opbBuchFuer(int(state.range(0)));
    // The items stand with their cached sums only: the list is built from them.
    auto opz = opbAusgleich(g_opbLauf->buch.klein, "1001");
    opz->SSchnelleBerechnung(true);
    opz->OPListeErstellen(0, TDateTime(), nullptr);
    // With fewer candidates the search would be easier and its time would say nothing about the
    // step budget.
    if (opz->OPCount() != 40)
        state.SkipWithError("the search has not its 40 candidates");
    for (auto _ : state) {
        // Works on the list built once above, so the time covers the search alone. The payment of
        // 1001 is below the total of 1,640, so the total alone does not rule out a match; only its
        // being odd does.
        opz->DoCalcAutoMode(true, true);
        if (opz->LAutoOPBerechnet())
            state.SkipWithError("an odd payment matched even amounts");
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Called before the benchmarks, so its cost stays out of the timings.
    qktest::MandantTestDb::Vorlage();
    OPAusgleichRegistrieren();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_OPS", {20000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_IndexWalk", BM_IndexWalk)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_KandidatenSchnell", BM_KandidatenSchnell)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_TeilsummenSuche", BM_TeilsummenSuche)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string s = "/" + std::to_string(n) + "/real_time";
        reporter.PrintRatio("BM_KandidatenSchnell" + s, "BM_IndexWalk" + s, ("candidate list / index walk, N=" + std::to_string(n)).c_str());
        // A run restricted by a benchmark filter may have no such result, and then nothing is
        // printed.
        const auto t = reporter.times.find("BM_TeilsummenSuche" + s);
        // The times are in milliseconds, as registered: 150 ms prints 0.750, and a value above 1
        // means the limit was missed. The exit code does not depend on it.
        if (t != reporter.times.end())
            std::printf("subset search (40 items, step budget) / 200 ms = %.3f\n", t->second / 200.0);
    }
    // Released while the application object still exists and before the settlement calculation is
    // unregistered.
    g_opbLauf.reset();
    RegisterBaseOPBerechnung(nullptr);
    return 0;
}
