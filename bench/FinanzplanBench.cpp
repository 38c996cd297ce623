// The financial plan on books of invoices with open items (half of them paid through the bank)
// and bank bookings, beside plain key-range reads of the same records: every item with its
// movements and every movement of the bank account. Sizes: FINANZPLAN_OP items (default 1,000)
// and twice as many bank bookings.

#include "bench/BenchAufrufe.h"
#include "bench/BenchMandant.h"
#include "bench/BenchOPBewegung.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/extendedreports/FinanzPlanRec.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace {

// Builds a complete client in its constructor, so one object must exist before either benchmark
// runs. The members below are initialised before the constructor body starts, and db is declared
// first, so the test database is there before anything else and goes last.
struct Lauf {
    explicit Lauf(int posten) : n(posten)
    {
        bj = BenchMandantAnlegen(quelle, 2024);
        bank = BenchKontoVon(BenchSachkonto("2800", saBestand, quelle.eur));
        erloes = BenchKontoVon(BenchSachkonto("4000", saAufwand, quelle.eur));
        aufwand = BenchKontoVon(BenchSachkonto("7400", saAufwand, quelle.eur));
        // BenchSachkonto yields the ID of the ledger account, while movements carry the ID that
        // BenchKontoVon derives from it. This one keeps both, because the open-item flag has to be
        // set on the ledger account itself.
        const int32_t fordSach = BenchSachkonto("2000", saBestand, quelle.eur);
        {
            TBaseSachkonto sk;
            sk.SetKeyID(fordSach);
            sk.GetPB()->Curr();
            sk.fOP_Verwaltung = true;
            RunInTransaction([&] { sk.GetPB()->Update(); });
        }
        forderung = BenchKontoVon(fordSach);
        {
            TBaseBelegart a;
            a.Init();
            a.fCode = 1;
            a.SBezeichnung(QStringLiteral("AR"));
            a.SOP_Bearbeitung_Nr(opBildung);
            RunInTransaction([&] { BenchEinfuegen(a); });
            belegart = a.fID;
        }
        // applicationDirPath needs the application object, which main creates before this struct.
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
        // The standard base structure, as a new client gets it without asking.
        StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
        // Writes in transactions of at most 200 invoices. With n = 250 the first takes 0 to 199
        // and the second 200 to 249, cut off by std::min.
        for (int i = 0; i < n; i += 200)
            RunInTransaction([&] {
                for (int j = i; j < std::min(n, i + 200); ++j)
                    rechnung(j);
            });
        for (int i = 0; i < 2 * n; i += 200)
            RunInTransaction([&] {
                // Days stop at 28, so every month is valid, February included. For j = 100 this
                // gives 17 May 2024 and an amount of 20.
                for (int j = i; j < std::min(2 * n, i + 200); ++j)
                    beleg(TDateTime::EncodeDate(2024, 1 + j % 12, 1 + j % 28), QByteArray("B") + QByteArray::number(j), aufwand, bank,
                          Currency(10 + j % 90));
            });
    }
    ~Lauf()
    {
        // The body runs before the members are destroyed, so an open transaction and the shared
        // client objects are dropped while the database still exists.
        AbortAnyTransaction();
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    std::unique_ptr<TBaseKontoBewegung> seite(int32_t kontoID, Currency b)
    {
        auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        m->Init();
        m->fKonto_ID = kontoID;
        m->fWaehrung_1_ID = quelle.eur;
        m->SBetragstyp_Nr(btBrutto);
        m->SWaehrung_Auto_Nr(aeNicht);
        // The booking is in euros only, so the three amount fields hold the same value.
        m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = b;
        return m;
    }
    // One voucher soll / haben; returns the ids of its debit and credit movement.
    std::pair<int32_t, int32_t> beleg(TDateTime d, const QByteArray& nr, int32_t soll, int32_t haben, Currency b)
    {
        TJournalHeader kopf;
        kopf.Init();
        kopf.SJournalart_Nr(jaFibu);
        kopf.fBuchungsjahr_ID = bj;
        kopf.fBelegart_ID = belegart;
        kopf.SBelegdatum(d);
        kopf.SBelegnummer(QString::fromLatin1(nr));
        // The header is stored before the journal line that refers to it is added.
        kopf.GetPB()->Insert();
        auto s = seite(soll, b);
        auto h = seite(haben, b);
        TJournalZeile zeile;
        zeile.Init();
        zeile.SJournal_Header(&kopf);
        zeile.fhauptZeileSort = 1;
        zeile.finSplitt_Nummer = 1;
        zeile.SUST_Entrichtdatum(d);
        zeile.DoAdd(s.get(), h.get(), true);
        // The IDs are read only after DoAdd has written both movements. A caller picks the side it
        // needs: first is the debit, second the credit.
        return {s->fID, h->fID};
    }
    void opBewegung(int32_t op, int32_t kb, Currency b, TBuchvorgang bv, TOPBearbeitung opb, TDateTime d)
    {
        // The counter is raised before use, so the movements are numbered 1, 2, 3 and so on across
        // all items.
        BenchOPBewegung(op, kb, quelle.eur, b, bv, opb, d, ++findIt);
    }
    // Books one invoice with its open item and, for even i, the payment. For i = 4 that is voucher
    // R4 of 5 May 2024 over 104, then voucher Z4 of 25 May, whose movement of -104 brings the item
    // to zero.
    void rechnung(int i)
    {
        const TDateTime d = TDateTime::EncodeDate(2024, 1 + i % 12, 1 + i % 28);
        const Currency b(100 + i % 50);
        const QByteArray nr = QByteArray("R") + QByteArray::number(i);
        const auto kb = beleg(d, nr, forderung, erloes, b);
        TOPHeader o;
        o.Init();
        o.fKonto_ID = forderung;
        o.SKontoart_Nr(kaSachkonto);
        o.SOP_Nummer(QString::fromLatin1(nr));
        o.SOP_Datum(d);
        o.fWaehrung_ID = quelle.eur;
        o.fNettotage = 30;
        // The item is stored first because its movements refer to it by ID.
        o.GetPB()->Insert();
        opBewegung(o.fID, kb.first, b, bvOhneZahlung, opBildung, d);
        if (i % 2 == 0) {
            // Even i fall into odd months only, so the latest payment is 27 November plus 20 days.
            // All payments therefore stay inside the fiscal year 2024.
            const TDateTime z = d + 20;
            const auto zb = beleg(z, QByteArray("Z") + QByteArray::number(i), bank, forderung, b);
            opBewegung(o.fID, zb.second, -b, bvZahlung, opAusgleich, z);
            // The paid state is worked out on a header read afresh once both movements are stored,
            // and it is written back only if UpdateBezahlt returns true.
            TOPHeader neu;
            neu.SetKeyID(o.fID);
            neu.GetPB()->Curr();
            if (neu.UpdateBezahlt(true, false))
                neu.GetPB()->Update();
        }
    }
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    int n = 0;
    int32_t bj = 0, bank = 0, erloes = 0, aufwand = 0, forderung = 0, findIt = 0, belegart = 0;
};
std::unique_ptr<Lauf> g_lauf;

void BM_RohLesen(benchmark::State& state)
{
    int64_t aufrufe = 0;
    for (auto _ : state) {
        TBenchAufrufe z;
        Currency summe;
        TBaseOPHeader h;
        // The loops end on a status other than 0, so the filter lists the statuses expected at the
        // end of a read.
        h.GetPB()->SetStatusFilter({4, 9});
        TBaseOPBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
            // The key holds the item's ID and empty values for the rest, so the seek starts at the
            // item's first movement. The ID test in the loop is needed because Next runs on into
            // the following item.
            m.SetKeyDatum(h.fID, TDateTime(), QString(), 0);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fOPHeader_ID == h.fID; m.GetPB()->Next())
                summe += Currency(m.fBetrag);
        }
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(g_lauf->bank, TDateTime(), QString(), 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == g_lauf->bank; b.GetPB()->Next())
            summe += Currency(b.fNetto_KB);
        // Keeps the sum alive, so the compiler cannot drop the reads that feed it.
        benchmark::DoNotOptimize(summe);
        // The counter is new in each pass, so the reported figure is that of the last pass and not
        // a total.
        aufrufe = z.Anzahl();
    }
    state.counters["engine_calls"] = double(aufrufe);
}

void BM_Finanzplan(benchmark::State& state)
{
    size_t zeilen = 0;
    int64_t aufrufe = 0;
    for (auto _ : state) {
        TFinanzPlanMgrRec plan;
        // A start in the middle of the year leaves booked vouchers on both sides of the date.
        plan.SetStartDatum(QDate(2024, 7, 1));
        // Counting begins after the plan has been constructed, while the timing covers the
        // construction as well.
        TBenchAufrufe z;
        plan.Start();
        aufrufe = z.Anzahl();
        zeilen = plan.Werte().Zeilen().size();
    }
    state.counters["engine_calls"] = double(aufrufe);
    if (zeilen < 3)
        state.SkipWithError("the plan has no lines of the books");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    // A value that is not a number is read as 0.
    const int n = qEnvironmentVariableIsSet("FINANZPLAN_OP") ? qEnvironmentVariableIntValue("FINANZPLAN_OP") : 1000;
    g_lauf = std::make_unique<Lauf>(n);
    // For 1,000 items this prints 2,500: 2,000 vouchers and 500 payments.
    std::printf("open items: %d, bank bookings: %d\n", n, 2 * n + n / 2);
    benchmark::RegisterBenchmark("BM_RohLesen", BM_RohLesen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Finanzplan", BM_Finanzplan)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The client is released while the application object still exists.
    g_lauf.reset();
    reporter.PrintRatio("BM_Finanzplan/real_time", "BM_RohLesen/real_time", "financial plan / plain key-range reads");
    return 0;
}
