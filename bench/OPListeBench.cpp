// The open-item list of G/L accounts (list 14) as its print reads it: every account of the book
// with its open items and each item's movements, beside a plain key-range read of the same items
// and movements. Size: OPLISTE_KONTEN accounts (default 200) with OPLISTE_POSTEN items each
// (default 50), every item with its invoice and every third with a part payment.

#include "bench/BenchMandant.h"
#include "bench/BenchOPBewegung.h"
#include "bench/BenchProgrammstart.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/accountingreports/AuswertungOPListe.h"

#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"
#include "report/ReportPipeline.h"

#include <QtWidgets/QApplication>

#include <memory>
#include <vector>

namespace {

// Writes one book of accounts, open items and movements before any timing, and lets two benchmarks
// read it: one straight along the indexes, the other through the pipelines of the print. Both work
// on g_lauf, which main must set first, and hold their counts against g_posten, so a read that
// misses items is reported as an error. The members depend on each other in the order of their
// declaration, with the database created first and destroyed last.
struct Lauf {
    // All accounts are created in one transaction; then the items of each account get a
    // transaction of their own.
    Lauf(int anzKonten, int jeKonto)
    {
        BenchMandantAnlegen(quelle, 2024);
        RunInTransaction([&] {
            for (int k = 0; k < anzKonten; ++k)
                konten.push_back(
                    BenchKontoVon(BenchSachkonto(QByteArray::number(20000 + k).constData(), saBestand, quelle.eur, true)));
        });
        for (int32_t konto : konten)
            RunInTransaction([&] {
                for (int i = 0; i < jeKonto; ++i)
                    posten(konto, i);
            });
    }
    // Runs while db still exists. A transaction left open is ended before the cached master data
    // is released.
    ~Lauf()
    {
        AbortAnyTransaction();
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    void posten(int32_t konto, int i)
    {
        // Item 13 is dated 14 February. The day never exceeds 28, so the date is valid in every
        // month.
        const TDateTime d = TDateTime::EncodeDate(2024, 1 + i % 12, 1 + i % 28);
        const Currency b(100 + i % 50);
        TOPHeader o;
        o.Init();
        o.fKonto_ID = konto;
        o.SKontoart_Nr(kaSachkonto);
        o.SOP_Nummer(QStringLiteral("R%1").arg(i));
        o.SOP_Datum(d);
        o.SValuta(d);
        o.fWaehrung_ID = quelle.eur;
        o.fNettotage = 30;
        o.SMahnsperre_Nr(msKeineSperre);
        // Inserted before the movements, which refer to the header by its ID.
        o.GetPB()->Insert();
        // findIt counts on across all items and accounts, so no two movements get the same number.
        BenchOPBewegung(o.fID, 0, quelle.eur, b, bvOhneZahlung, opBildung, d, ++findIt);
        // The payment of 10 is smaller than the smallest invoice of 100, so every item stays open
        // and belongs in the list: item 0 keeps 90, item 3 keeps 93.
        if (i % 3 == 0)
            BenchOPBewegung(o.fID, 0, quelle.eur, -Currency(10), bvZahlung, opAusgleich, d + 20, ++findIt);
        // The header is read again by its ID instead of reusing o, so that the update starts from
        // what is stored after the movements were written.
        TOPHeader neu;
        neu.SetKeyID(o.fID);
        neu.GetPB()->Curr();
        neu.UpdateBezahlt(true, false);
        neu.GetPB()->Update();
    }
    qktest::MandantTestDb db;
    // The items' computation that the list's movements need.
    TBenchProgrammstart start;
    TBenchEuroQuelle quelle;
    std::vector<int32_t> konten;
    int32_t findIt = 0;
};
std::unique_ptr<Lauf> g_lauf;
int g_posten = 0;

// Each account's items along their account index, each item's movements along theirs.
void BM_RohLesen(benchmark::State& state)
{
    int gelesen = 0;
    for (auto _ : state) {
        // Starts again in each iteration, so the check after the loop sees the count of one pass
        // and not a total.
        gelesen = 0;
        Currency summe;
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        TBaseOPBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (int32_t konto : g_lauf->konten) {
            h.SetKeyOP_Konto_nach_Datum(konto, QString(), 0, TDateTime(0), QString());
            // Ends at the first header of another account. The movements are read through a record
            // of their own, so h keeps its place in the index.
            for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && int32_t(h.fKonto_ID) == konto; h.GetPB()->Next()) {
                ++gelesen;
                m.SetKeyDatum(h.fID, TDateTime(), QString(), 0);
                for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fOPHeader_ID == h.fID; m.GetPB()->Next())
                    summe += Currency(m.fBetrag);
            }
        }
        // Keeps the compiler from dropping the sum, and with it the reading of the amounts.
        benchmark::DoNotOptimize(summe);
    }
    if (gelesen != g_posten)
        state.SkipWithError("the plain read did not see every item");
}

void BM_OPListe(benchmark::State& state)
{
    int konten = 0, posten = 0;
    for (auto _ : state) {
        // Lives for one iteration only, while AktOPListe holds a plain pointer to it. The pointer
        // is set before the pipelines are created and cleared before daten goes out of scope.
        TOPListeStaticData daten;
        daten.ListenId = 14;
        Auswertung::AktOPListe() = &daten;
        std::unique_ptr<TPipelineMgr> m = Auswertung::OPListePipelineMgrErstellen(u'S', false, nullptr);
        auto* base = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Base")));
        auto* kopf = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("OP_Header")));
        konten = posten = 0;
        for (base->First(); !base->Eof(); base->Next()) {
            ++konten;
            // The item count follows the account on which the base pipeline stands, so adding it
            // up over all accounts has to give g_posten.
            posten += kopf->RecordCount();
        }
        Auswertung::AktOPListe() = nullptr;
    }
    if (konten != int(g_lauf->konten.size()) || posten != g_posten)
        state.SkipWithError("the list did not show every account and item");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    // Has to be set before QApplication is created. A platform chosen by the caller is kept; an
    // empty value counts as none.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    // The default applies only if the variable is not set. Text that is not a number reads as 0
    // and gives an empty book.
    const int konten = qEnvironmentVariableIsSet("OPLISTE_KONTEN") ? qEnvironmentVariableIntValue("OPLISTE_KONTEN") : 200;
    const int jeKonto = qEnvironmentVariableIsSet("OPLISTE_POSTEN") ? qEnvironmentVariableIntValue("OPLISTE_POSTEN") : 50;
    g_lauf = std::make_unique<Lauf>(konten, jeKonto);
    // The defaults give 10,000 items. Of the 50 per account 17 have a part payment, which makes
    // 13,400 movements.
    g_posten = konten * jeKonto;
    std::printf("accounts: %d, open items: %d\n", konten, g_posten);
    benchmark::RegisterBenchmark("BM_RohLesen", BM_RohLesen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_OPListe", BM_OPListe)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The book is released before the application object ends; the quotient below needs only the
    // times kept in the reporter.
    g_lauf.reset();
    reporter.PrintRatio("BM_OPListe/real_time", "BM_RohLesen/real_time", "open-item list of G/L accounts / plain key-range reads");
    return 0;
}
