// The collector of imported direct-debit items (as the BMD converters use it) putting N items of
// N customers with SEPA mandates into a new collection run, against the baseline of the same
// number of bare record writes: one open-item movement and one run-line detail per item, each
// in its own transaction as the collector adds each item.
//
// N defaults to 5,000; QK_BENCH_EINZIEHER="500,5000" runs other sizes.

#include "bench/BenchAufrufe.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/converters/Einzieher.h"
#include "app/settlement/OPAusgleich.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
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
#include <vector>

namespace {

// The open item, its movement and the imported entry all carry this one date, so the collector's
// input agrees with the book.
const TDateTime kOPDatum = TDateTime::EncodeDate(2024, 3, 1);

// Customers who pay by direct debit, each with an IBAN connection carrying a signed mandate and
// one open invoice; a house bank of code 1 with its SEPA creditor id.
class EinzugBuch {
public:
    // Master data goes in from the bottom up: each record reads the fID of one inserted before it,
    // so the nation must precede the bank, and both must precede the house bank and the customers.
    explicit EinzugBuch(int n)
    {
        BenchMandantAnlegen(quelle, 2024);
        TBaseBereich b;
        b.Init();
        b.fCode = 1;
        b.fFuer_Kunde = true;
        b.fSammelkonto_ID = BenchSachkonto("2000");
        BenchEinfuegen(b);
        TBaseNation at;
        at.Init();
        at.SCode(QStringLiteral("A"));
        at.SISO_Code(QStringLiteral("AT"));
        at.SInterne_Zuordnung_Nr(lrOesterreich);
        at.fWaehrung_ID = quelle.eur;
        at.fEU_Land = true;
        at.fAktiv = true;
        BenchEinfuegen(at);
        TBaseBank bank;
        bank.Init();
        bank.fCode = 1;
        bank.fNation_ID = at.fID;
        bank.SBlz(QStringLiteral("19043"));
        bank.SSwiftcode(QStringLiteral("BKAUATWWXXX"));
        BenchEinfuegen(bank);
        TBaseHausbank hb;
        hb.Init();
        // BM_EinzieherAnlegen selects the house bank by this code through SetHB_Code(1); change
        // both together.
        hb.fCode = 1;
        hb.fNation_ID = at.fID;
        hb.fBank_ID = bank.fID;
        hb.SIBAN(QStringLiteral("AT611904300234573201"));
        hb.SSEPA_GlaeubigerIdent(QStringLiteral("AT61ZZZ01234567890"));
        hb.fSachkonto_ID = BenchSachkonto("2810");
        BenchEinfuegen(hb);
        // Customers are written a hundred to a transaction, which keeps the untimed setup short.
        // The inner bound on n handles the last batch: 250 customers give 100, 100 and 50.
        for (int i = 0; i < n; i += 100)
            RunInTransaction([&] {
                for (int v = i; v < i + 100 && v < n; ++v)
                    kunde(v, b.fID, at.fID, bank.fID);
            });
    }
    ~EinzugBuch() { BenchMandantFreigeben(); }

    // Address, customer and account share this number, and the benchmark rebuilds it to name the
    // customer to the collector. Customer 0 is 200000, customer 4999 is 204999.
    static QString nummer(int v) { return QString::number(200000 + v); }
    static QString opNummer(int v) { return QStringLiteral("R%1").arg(v); }

    // Inserts six linked records in order of dependency: address, bank connection, customer,
    // account, open item, movement. Each link takes the fID of a record already inserted.
    void kunde(int v, int32_t bereich, int32_t nation, int32_t bank)
    {
        const QString nr = nummer(v);
        TBaseAdresse a;
        a.Init();
        a.SNummer(nr);
        a.SFirmenname_1(QStringLiteral("Kunde %1").arg(v));
        a.SMatchcode(QStringLiteral("K%1").arg(v));
        a.fNation_ID = nation;
        a.fIst_Kunde = true;
        BenchEinfuegen(a);
        TBaseAdresseBank ab;
        ab.Init();
        ab.fAdresse_ID = a.fID;
        ab.fCode = 1;
        ab.fNation_ID = nation;
        ab.fBank_ID = bank;
        // All customers share one IBAN; the mandate reference below, which contains the customer
        // number, is what differs between them.
        ab.SBankkonto(QStringLiteral("AT483200000012345864"));
        ab.SKontoverbindung_Nr(kvSwift);
        ab.SBankkontoeingabeart_Nr(beIBAN);
        ab.SSEPA_Mandatsreferenz(QStringLiteral("MANDAT-") + nr);
        ab.SSEPA_MandatDatum(TDateTime::EncodeDate(2023, 6, 1));
        BenchEinfuegen(ab);
        TBaseKunde k;
        k.Init();
        k.fAdresse_ID = a.fID;
        k.fBereich_ID = bereich;
        // Ties the customer to the connection that carries the mandate, not just to the address.
        k.fAdresse_Bank_ID = ab.fID;
        k.SKtonr(nr);
        BenchEinfuegen(k);
        TKonto konto;
        konto.Init();
        konto.SKtonr(nr);
        konto.SKontoart_Nr(kaKundenkonto);
        konto.fAdresse_ID = a.fID;
        konto.fKunde_Adresse_ID = a.fID;
        BenchEinfuegen(konto);
        TBaseOPHeader o;
        o.Init();
        o.fKonto_ID = konto.fID;
        o.SKontoart_Nr(kaKundenkonto);
        o.SOP_Nummer(opNummer(v));
        o.SOP_Datum(kOPDatum);
        o.SValuta(kOPDatum);
        o.fNettotage = 14;
        o.fWaehrung_ID = quelle.eur;
        o.fCWaehrung_1_ID = quelle.eur;
        // The amount is 10000 + v cents, so 100.00 for customer 0 and 100.01 for customer 1. The
        // collected 1.00 is therefore always less than the invoice. The cast widens before the
        // multiplication, which keeps large v from overflowing an int.
        const Currency betrag = Currency::FromRaw(int64_t(10000 + v) * 100);
        // The book has only the euro, so the plain, euro and foreign fields hold the same amount.
        // These totals and the movement count of 1 must agree with the single movement inserted
        // below.
        o.fCSRechnungen = o.fCSRechnungen_Euro = o.fCSRechnungen_Fremd = betrag;
        o.fCSEntstehung = o.fCSEntstehung_Euro = o.fCSEntstehung_Fremd = betrag;
        o.fCVSRechnungen = o.fCVSRechnungen_Euro = o.fCVSRechnungen_Fremd = betrag;
        o.fCVSEntstehung = o.fCVSEntstehung_Euro = o.fCVSEntstehung_Fremd = betrag;
        o.fCAnzBewegungen = 1;
        BenchEinfuegen(o);
        // Customers are created in ascending order, so posten[v] is the open item of customer v;
        // the baseline relies on that index.
        posten.push_back(o.fID);
        TBaseOPBewegung m;
        m.Init();
        m.fOPHeader_ID = o.fID;
        m.fWaehrung_1_ID = quelle.eur;
        m.SWaehrung_Auto_Nr(aeNicht);
        m.fBetrag = m.fBetrag_Euro = m.fBetrag_Fremd = betrag;
        m.SBuchvorgang_Nr(bvOhneZahlung);
        m.SOP_Bearbeitung_Nr(opBildung);
        m.SZahlungsstatus_Nr(zsGebucht);
        m.SBelegdatum(kOPDatum);
        // Runs from 1 to n, while the baseline numbers its movements from 1000000, so the two
        // ranges stay apart for sizes below a million.
        m.fFindIt = v + 1;
        BenchEinfuegen(m);
    }

    TBenchEuroQuelle quelle;
    std::vector<int32_t> posten;
};

// Member order matters: db is built before the book that is written into it, and is destroyed
// after it, so the book's destructor still has its database.
struct EinzugLauf {
    explicit EinzugLauf(int n) : buch(n) { }
    qktest::MandantTestDb db;
    EinzugBuch buch;
};
// main fills this before each run and empties it afterwards. The baseline dereferences it
// unchecked, and the collector benchmark needs its open database although it never names it.
std::unique_ptr<EinzugLauf> g_einzug;

// The collector as the converter leaves it after its import: every customer a direct-debit
// customer with one entry of 1.00.
void BM_EinzieherAnlegen(benchmark::State& state)
{
    // Only EinzieherAnlegen is timed: filling the collector happens while the clock is paused.
    const int n = int(state.range(0));
    int einzuege = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TVtlImpEinzieherMgr m;
        m.SetHB_Code(1);
        m.SetSource(QStringLiteral("BMD Import"));
        for (int v = 0; v < n; ++v) {
            m.Kundenliste().insert(EinzugBuch::nummer(v));
            // Number, item number and date come from the same helpers and constant that built the
            // book, so each entry names an existing open item.
            m.AddEinzieher(EinzugBuch::nummer(v), EinzugBuch::opNummer(v), kOPDatum, Currency(1), QStringLiteral("Buchung %1").arg(v));
        }
        state.ResumeTiming();
        // Created after the collector is filled, so that the figure per item covers the creation
        // of the collection run alone.
        const TBenchAufrufe aufrufe;
        einzuege = m.EinzieherAnlegen().einzuege;
        state.counters["engine_calls_per_item"] = double(aufrufe.Anzahl()) / n;
    }
    // Without this check, a run that left items out would do less work and show a flattering
    // ratio.
    if (einzuege != n)
        state.SkipWithError("not every item went into the collection run");
    state.SetItemsProcessed(state.iterations() * n);
}

// The baseline: per item one open-item movement and one run-line detail written, each pair in a
// transaction of its own.
void BM_BewegungUndDetail(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<int32_t>& posten = g_einzug->buch.posten;
    for (auto _ : state) {
        const TBenchAufrufe aufrufe;
        // One transaction per item is part of what is measured: 5,000 items make 5,000
        // transactions and 10,000 inserts. Batching them would make the baseline cheaper and shift
        // the ratio.
        for (int v = 0; v < n; ++v)
            RunInTransaction([&] {
                TBaseOPBewegung m;
                m.Init();
                m.fOPHeader_ID = posten[size_t(v)];
                m.fWaehrung_1_ID = g_einzug->buch.quelle.eur;
                m.SWaehrung_Auto_Nr(aeNicht);
                m.fBetrag = m.fBetrag_Euro = m.fBetrag_Fremd = Currency(1);
                m.SBuchvorgang_Nr(bvOhneZahlung);
                m.SOP_Bearbeitung_Nr(opBildung);
                // A proposed payment, unlike the booked invoice movement that the book was built
                // with.
                m.SZahlungsstatus_Nr(zsVorschlag);
                m.SBelegdatum(kOPDatum);
                m.fFindIt = 1000000 + v;
                m.GetPB()->Insert();
                TBaseZahlungsZeileDetail d;
                d.Init();
                d.fOP_Header_ID = posten[size_t(v)];
                // The detail refers to the movement by its fID, so the movement has to be inserted
                // first.
                d.fOP_Bewegung_ID = m.fID;
                d.GetPB()->Insert();
            });
        state.counters["engine_calls_per_item"] = double(aufrufe.Anzahl()) / n;
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    OPAusgleichRegistrieren();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_EINZIEHER", {5000});
    // One reporter serves all runs, because PrintRatio needs the results of two separate
    // RunSpecifiedBenchmarks calls.
    TRatioReporter reporter;
    for (int n : groessen) {
        // RunSpecifiedBenchmarks runs whatever is registered, so the list is emptied first;
        // otherwise an earlier benchmark would run again, on the wrong book.
        benchmark::ClearRegisteredBenchmarks();
        // each on a book of its own: the collector's run and the baseline's records stay in it
        g_einzug = std::make_unique<EinzugLauf>(n);
        // A single iteration, because a run leaves its records in the book and a second one would
        // start from changed data.
        benchmark::RegisterBenchmark("BM_EinzieherAnlegen", BM_EinzieherAnlegen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The old book goes before the next is built. Assigning straight over it would construct
        // the second while the first was still alive.
        g_einzug.reset();
        benchmark::ClearRegisteredBenchmarks();
        g_einzug = std::make_unique<EinzugLauf>(n);
        benchmark::RegisterBenchmark("BM_BewegungUndDetail", BM_BewegungUndDetail)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_einzug.reset();
        // The suffix repeats the registered options, for example /5000/iterations:1/real_time. It
        // must follow any change to Iterations or UseRealTime, or the ratio cannot find its
        // results.
        const std::string s = "/" + std::to_string(n) + "/iterations:1/real_time";
        reporter.PrintRatio("BM_EinzieherAnlegen" + s, "BM_BewegungUndDetail" + s, "collection run of imported items / movement and detail writes (target 2)");
    }
    benchmark::Shutdown();
    return 0;
}
