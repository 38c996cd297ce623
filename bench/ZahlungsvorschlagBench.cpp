// The candidate list of a payment proposal over the open invoices of many vendors against a plain
// walk over the same headers on the open-items index.
//
// N defaults to 50,000 open items of 5,000 vendors (ten each); QK_BENCH_ZV="5000,50000" runs
// other sizes.

#include "bench/BenchAufrufe.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/payments/ZVKandidaten.h"
#include "app/settlement/OPAusgleich.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"

#include <QtCore/QCoreApplication>

#include "bench/BenchRatio.h"

#include <memory>
#include <stdexcept>

namespace {

// The number of vendors follows from the size: 50,000 items make 5,000 vendors, and a size below
// ten makes one vendor with that many items. A larger size must be a multiple of ten: 25 would
// build two vendors with 20 items, and the counts checked after both benchmarks would not match.
constexpr int postenJeLieferant = 10;

// Vendors with open invoices whose sums stand in their cache fields, each with its booked origin.
class ZvbBuch {
public:
    explicit ZvbBuch(int n)
    {
        BenchMandantAnlegen(quelle, 2024);
        int32_t findIt = 0;
        const int lieferanten = std::max(1, n / postenJeLieferant);
        // One transaction covers up to 100 vendors together with their items, so at most 1,000
        // items are committed at once.
        for (int i = 0; i < lieferanten; i += 100)
            RunInTransaction([&] {
                for (int v = i; v < i + 100 && v < lieferanten; ++v)
                    lieferant(v, std::min(postenJeLieferant, n - v * postenJeLieferant), findIt);
            });
    }
    ~ZvbBuch() { BenchMandantFreigeben(); }

    // Inserts address, vendor and account in this order because the vendor and the account carry
    // the address ID and the items carry the account ID. The three share one number: vendor 7
    // becomes 300007, and its items are E7-0 to E7-9.
    void lieferant(int v, int posten, int32_t& findIt)
    {
        const QString nr = QStringLiteral("3%1").arg(v, 5, 10, QLatin1Char('0'));
        TBaseAdresse a;
        a.Init();
        a.SNummer(nr);
        a.SMatchcode(QStringLiteral("L%1").arg(v));
        BenchEinfuegen(a);
        TBaseLieferant l;
        l.Init();
        l.fAdresse_ID = a.fID;
        l.SKtonr(nr);
        BenchEinfuegen(l);
        TKonto konto;
        konto.Init();
        konto.SKtonr(nr);
        konto.SKontoart_Nr(kaLieferantenkonto);
        konto.fLieferant_Adresse_ID = a.fID;
        BenchEinfuegen(konto);
        for (int j = 0; j < posten; ++j) {
            TBaseOPHeader o;
            o.Init();
            o.fKonto_ID = konto.fID;
            o.SKontoart_Nr(kaLieferantenkonto);
            o.SOP_Nummer(QStringLiteral("E%1-%2").arg(v).arg(j));
            // The item index picks the month and the vendor the day: item 2 of vendor 30 is dated
            // 3 March 2024.
            o.SOP_Datum(TDateTime::EncodeDate(2024, 1 + j % 12, 1 + v % 28));
            o.SValuta(o.LOP_Datum());
            o.fNettotage = 30;
            o.SLI_Zahlart_Nr(zlUeberweisung);
            o.fWaehrung_ID = quelle.eur;
            o.fCWaehrung_1_ID = quelle.eur;
            const Currency betrag(10 * (1 + j));
            // Nothing in this method computes the header's cached sums, so they are set by hand.
            // They must agree with the single movement inserted below, as must the movement count
            // of 1.
            o.fCSRechnungen = o.fCSRechnungen_Euro = o.fCSRechnungen_Fremd = betrag;
            o.fCSEntstehung = o.fCSEntstehung_Euro = o.fCSEntstehung_Fremd = betrag;
            o.fCVSRechnungen = o.fCVSRechnungen_Euro = o.fCVSRechnungen_Fremd = betrag;
            o.fCVSEntstehung = o.fCVSEntstehung_Euro = o.fCVSEntstehung_Fremd = betrag;
            o.fCAnzBewegungen = 1;
            BenchEinfuegen(o);
            TBaseOPBewegung b;
            b.Init();
            b.fOPHeader_ID = o.fID;
            b.fWaehrung_1_ID = quelle.eur;
            b.SWaehrung_Auto_Nr(aeNicht);
            b.fBetrag = b.fBetrag_Euro = b.fBetrag_Fremd = betrag;
            b.SBuchvorgang_Nr(bvOhneZahlung);
            b.SOP_Bearbeitung_Nr(opBildung);
            b.SZahlungsstatus_Nr(zsGebucht);
            b.SBelegdatum(o.LOP_Datum());
            // The counter is passed by reference through all vendors, so no two movements of the
            // book share a number.
            b.fFindIt = ++findIt;
            BenchEinfuegen(b);
        }
    }

    TBenchEuroQuelle quelle;
};

struct ZvbLauf {
    explicit ZvbLauf(int n) : buch(n) { }
    // db stands before buch: the database exists before the book is written, and it is still there
    // when the book's destructor runs.
    qktest::MandantTestDb db;
    ZvbBuch buch;
};
std::unique_ptr<ZvbLauf> g_zvbLauf;
int g_zvbN = 0;

// Keeps one book for consecutive benchmarks of the same size, so it must be called before the
// timed loop. The old book is reset before the new one is made; a plain assignment would build the
// second database while the first still exists.
void zvbBuchFuer(int n)
{
    if (g_zvbLauf && g_zvbN == n)
        return;
    g_zvbLauf.reset();
    g_zvbLauf = std::make_unique<ZvbLauf>(n);
    g_zvbN = n;
}

void BM_Kandidatenliste(benchmark::State& state)
{
    zvbBuchFuer(int(state.range(0)));
    TZahlungsverkehr lauf;
    lauf.Init();
    lauf.SDatum(TDateTime::EncodeDate(2024, 12, 31));
    TZVKandidatenFilter f;
    f.modus = zvZahlung;
    f.bankUmfang = buAlle;
    f.zahlarten = {zzInlandUeberw, zzAuslandueb, zzInlandScheck, zzAuslandscheck};
    size_t anzahl = 0;
    int64_t aufrufe = 0, schreibend = 0;
    for (auto _ : state) {
        TZVKandidatenListe liste(lauf, f);
        {
            // Engine calls of the build, the writes of its rows apart.
            TBenchAufrufe alle;
            // The counter lives in this inner block, so it covers the build and not the calls that
            // follow while the timing is paused.
            liste.BerechneOPListe(0, -1, -1);
            aufrufe = alle.Anzahl();
        }
        state.PauseTiming();
        anzahl = liste.Zeilen(ksKontoNr).size();
        // The first list is cleared before the second is built, so the second does not start
        // beside the rows of the first.
        liste.LoescheOPListe();
        {
            // Built once more, untimed, to count its writes alone.
            TZVKandidatenListe nochmal(lauf, f);
            TBenchAufrufe z(TBenchAufrufe::Schreibt);
            nochmal.BerechneOPListe(0, -1, -1);
            schreibend = z.Anzahl();
            nochmal.LoescheOPListe();
        }
        state.ResumeTiming();
    }
    // Each item of the book is open and dated before the run date of 31 December 2024, so the list
    // must hold exactly as many rows as the book has items.
    if (anzahl != size_t(state.range(0)))
        state.SkipWithError("the candidate list misses items");
    state.counters["calls_per_item"] = double(aufrufe) / double(state.range(0));
    state.counters["writes_per_item"] = double(schreibend) / double(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The baseline builds nothing: it starts at the first vendor key and counts headers until the
// account kind changes. A paid header is passed over and does not end the walk.
void BM_Schluesselbereich(benchmark::State& state)
{
    zvbBuchFuer(int(state.range(0)));
    int anzahl = 0;
    for (auto _ : state) {
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyOP_Journal_offen_nach_Datum(kaLieferantenkonto, false, TDateTime(), QString(), 0);
        // Set back for each pass, so the check after the loop compares the count of one pass and
        // not a sum over several.
        anzahl = 0;
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.LKontoart_Nr() == kaLieferantenkonto; o.GetPB()->Next())
            if (!o.fBezahlt)
                ++anzahl;
        benchmark::DoNotOptimize(anzahl);
    }
    if (anzahl != state.range(0))
        state.SkipWithError("the walk misses items");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    OPAusgleichRegistrieren();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_ZV", {50000});
    for (int n : groessen) {
        // Both benchmarks of one size are registered side by side, so zvbBuchFuer builds the book
        // for the first and hands the same one to the second.
        benchmark::RegisterBenchmark("BM_Schluesselbereich", BM_Schluesselbereich)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Kandidatenliste", BM_Kandidatenliste)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        // The fixed iteration count becomes part of the candidate list's name, while the baseline
        // has no such part. Both strings must change together with the registrations above.
        const std::string s = "/" + std::to_string(n) + "/iterations:1/real_time";
        reporter.PrintRatio("BM_Kandidatenliste" + s, "BM_Schluesselbereich/" + std::to_string(n) + "/real_time",
                            ("payment candidate list / key-range read, N=" + std::to_string(n)).c_str());
    }
    g_zvbLauf.reset();
    // Comes after the book has been released, so the book's clean-up still runs with the
    // registration made at the start.
    RegisterBaseOPBerechnung(nullptr);
    return 0;
}
