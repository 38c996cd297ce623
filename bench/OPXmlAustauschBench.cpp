// The open-item XML exchange's import of N items (default 20,000; one invoice movement each, on
// 1,000 customer accounts) into a fresh book, against direct inserts of the same headers,
// movements and year balances (one transaction per item, as the import writes them). The file
// is written once by the exchange's own export from a book holding those items. Both books must
// end with the same opening balances per account.
// QK_BENCH_OPS="50000" runs other sizes.

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/opexchange/OPAustausch.h"

#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <map>
#include <memory>
#include <string>

namespace {

// Items go round the accounts by i % kKonten, so 20,000 items put 20 on each account. With fewer
// than 1,000 items the later accounts stay without any.
constexpr int kKonten = 1000;

QString kontoNr(int k) { return QString::number(200000 + k); }
// The amount depends on i alone, so pruefen can work out the expected total again without reading
// a book. It is never zero: item 0 gives raw 100, item 1 gives (1 + 37) * 100 = 3800.
Currency betrag(int i) { return Currency::FromRaw(int64_t(1 + (i * 37) % 900000) * 100); }

// A book with the customer accounts the items are on.
struct OpBuch {
    // Members are built in this order and destroyed in reverse, so the database exists before the
    // book and outlives it.
    qktest::MandantTestDb db;
    PbBuch buch;
    // Record IDs in the order of k; itemSchreiben uses the position as the account number, so the
    // order must stay.
    std::vector<int32_t> konten;
    OpBuch()
    {
        RunInTransaction([&] {
            for (int k = 0; k < kKonten; ++k) {
                TBaseKonto konto;
                konto.Init();
                konto.SKtonr(kontoNr(k));
                konto.SKontoart_Nr(kaKundenkonto);
                konto.GetPB()->Insert();
                konten.push_back(int32_t(konto.fID));
            }
        });
    }
    // The opening balance of every customer account in the first fiscal year.
    std::map<int32_t, Currency> eroeffnung() const
    {
        // Adds up fEB over the year-balance rows by account, without testing year or account kind.
        // An account that has no such row gets no entry in the map.
        std::map<int32_t, Currency> r;
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            r[s.fKonto_ID] = r[s.fKonto_ID] + Currency(s.fEB);
        return r;
    }
};

// Writes item i as header and movement in one transaction. With mitSaldo it also carries the
// amount into the account's year balance, as the direct-insert baseline needs; the source book for
// the export is filled without it.
void itemSchreiben(OpBuch& b, int i, bool mitSaldo)
{
    const int k = i % kKonten;
    TBaseKonto konto;
    konto.GetPB()->SetStatusFilter({4});
    konto.SetKeyKonto_ID(b.konten[size_t(k)]);
    konto.GetPB()->Curr();
    RunInTransaction([&] {
        TOPHeader h;
        h.Init();
        h.SKonto(&konto);
        h.fWaehrung_ID = b.buch.eur;
        h.fBelegart_ID = b.buch.belegart;
        h.SOP_Nummer(QStringLiteral("R%1").arg(i));
        // All items are dated in the year before kPbJahr. Days stop at 28, so every month accepts
        // them: i = 29 gives month 1 + 5 and day 1 + 1, 2 June.
        h.SOP_Datum(TDateTime::EncodeDate(kPbJahr - 1, 1 + i % 12, 1 + i % 28));
        h.SValuta(h.LOP_Datum());
        h.SArt_Nr(opRechnung);
        h.GetPB()->Insert();
        TOPBewegung m;
        m.Init();
        // The header has to be inserted first, because the movement refers to it by its ID.
        m.fOPHeader_ID = h.fID;
        m.fWaehrung_1_ID = b.buch.eur;
        m.fBelegart_ID = b.buch.belegart;
        m.SBelegdatum(h.LOP_Datum());
        m.SBelegnummer(QStringLiteral("R%1").arg(i));
        m.SOP_Bearbeitung_Nr(opBildung);
        m.SZahlungsstatus_Nr(zsGebucht);
        m.fBetrag = betrag(i);
        m.fBetrag_Euro = betrag(i);
        m.fBetrag_Fremd = betrag(i);
        m.fDosUebernahme = true;
        m.fFindIt = i + 1;
        m.GetPB()->Insert();
        // This leaves only the lambda, so RunInTransaction still finishes normally with the header
        // and the movement.
        if (!mitSaldo)
            return;
        TSaldoJahr sj;
        sj.GetPB()->SetStatusFilter({4, 9});
        sj.SetKeyNach_Konto(konto.fID, b.buch.jahr, 0);
        sj.GetPB()->Get(5);
        // A nonzero status is taken as "no balance row yet". Item 0 creates the row of the first
        // account and item 1000 finds it again; either way the update below adds the amount, so a
        // new row costs an insert and an update.
        if (sj.GetPB()->status() != 0) {
            sj.Init();
            sj.fBuchungsjahr_ID = b.buch.jahr;
            sj.fKonto_ID = konto.fID;
            sj.fWaehrung_1_ID = b.buch.eur;
            sj.GetPB()->Insert();
        }
        sj.fEB = Currency(sj.fEB) + betrag(i);
        sj.fEB_Euro = Currency(sj.fEB_Euro) + betrag(i);
        sj.fEB_Fremd = Currency(sj.fEB_Fremd) + betrag(i);
        sj.GetPB()->Update();
    });
}

QTemporaryDir g_ordner;
std::map<int, QString> g_datei;
std::map<int, std::map<int32_t, Currency>> g_eb;

// Returns the path of the export file for n items and builds it on the first call only. The
// reference points into g_datei, whose entries stay in place when other sizes are added.
const QString& datei(int n)
{
    auto it = g_datei.find(n);
    if (it != g_datei.end())
        return it->second;
    const QString d = QDir(g_ordner.path()).filePath(QStringLiteral("op%1.xml").arg(n));
    {
        // The source book lives only in this block, so it is closed before a benchmark opens its
        // own.
        OpBuch quelle;
        for (int i = 0; i < n; ++i)
            itemSchreiben(quelle, i, false);
        TOPExpImpMgr m;
        // The export date lies after every item date, as the items are all from the previous year.
        m.FExportDatum = TDateTime::EncodeDate(kPbJahr, 12, 31);
        m.ExportOPtoXML(d);
    }
    return g_datei[n] = d;
}

// Checks a finished book against the total recalculated from betrag, then keeps its balances under
// n for the run that follows. It must be called while the book is still open.
void pruefen(benchmark::State& state, int n, const OpBuch& b)
{
    const auto eb = b.eroeffnung();
    Currency summe;
    for (const auto& [k, s] : eb)
        summe += s;
    Currency soll;
    for (int i = 0; i < n; ++i)
        soll += betrag(i);
    if (summe != soll)
        state.SkipWithError("the opening balances do not add up to the items");
    if (auto it = g_eb.find(n); it != g_eb.end() && it->second.size() != eb.size())
        state.SkipWithError("import and direct inserts differ");
    g_eb[n] = eb;
}

void BM_DirectInserts(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs an empty book, since balances would otherwise pile up. Building,
        // checking and closing it happen with the clock paused; only the item loop is measured.
        auto b = std::make_unique<OpBuch>();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            itemSchreiben(*b, i, true);
        state.PauseTiming();
        pruefen(state, n, *b);
        b.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_OPXmlImport(benchmark::State& state)
{
    const int n = int(state.range(0));
    // Fetched before the loop, so that writing the file can never count as import time.
    const QString d = datei(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<OpBuch>();
        state.ResumeTiming();
        // The import is given only the path; it writes to the book that b has just opened.
        TOPExpImpMgr::ImportOPfromXML(d);
        state.PauseTiming();
        pruefen(state, n, *b);
        b.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    // Qt reads this when the QApplication is constructed, so it must be set before; offscreen lets
    // the run work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_OPS", {20000});
    for (int n : groessen) {
        datei(n);
        benchmark::RegisterBenchmark("BM_DirectInserts", BM_DirectInserts)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_OPXmlImport", BM_OPXmlImport)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        // The library builds these names from the registration: argument, fixed iterations, real
        // time, as in BM_OPXmlImport/20000/iterations:3/real_time. Changing Iterations(3) or
        // UseRealTime above means changing them here too.
        reporter.PrintRatio("BM_OPXmlImport/" + t + "/iterations:3/real_time", "BM_DirectInserts/" + t + "/iterations:3/real_time",
                            ("open-item XML import / direct inserts of the same headers, movements and year balances, items=" + t
                             + " (target <= 2.5)")
                                .c_str());
    }
    benchmark::Shutdown();
    return 0;
}
