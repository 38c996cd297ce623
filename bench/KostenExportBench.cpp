// The cost export for the outside cost-accounting system in the layout of 2009 on, over a book of
// expense vouchers with input VAT paid from the bank (three movements each), written with the bare
// layouts: the export against a bare walk of the same headers, lines and movements that formats
// the same fields into the same kind of file.
//
// Sizes default to 100,000 movements; QK_BENCH_KOSTENEXPORT="30000" runs others. Prints
// export/walk at each size.

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/yearexport/KostenExport.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/core/DMandantCustomKL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times two passes over one voucher book, a hand-written walk and the cost export, both ending in
// a text file in the book's temporary directory. buchMit keeps the current book in g_buch and
// hands it to both benchmarks before their loops start, so building it is not timed. A book also
// sets the process-wide AktBuchungsJahr and dbMandant, so only one may exist at a time.
struct TKoreBuch {
    explicit TKoreBuch(int bewegungen)
    {
        qktest::MandantTestDb::OeffneKopie(tmp.path() + QStringLiteral("/Mandant/"));
        buch = std::make_unique<PbBuch>();
        // Rounds up to whole vouchers of three movements: 100,000 gives 100,002 / 3 = 33,334
        // vouchers, and so 100,002 movements.
        for (int i = 0; i < (bewegungen + 2) / 3; ++i)
            buch->schreiben(i);
        jahr = std::make_unique<TBuchungsjahr>();
        jahr->GetPB()->SetStatusFilter({4});
        jahr->SetKeyID(buch->jahr);
        jahr->GetPB()->Curr();
        // The global only borrows the year that jahr owns, so the destructor has to clear it
        // before jahr is released.
        AktBuchungsJahr = jahr.get();
    }
    // tmp is destroyed after this body has run, so dbMandant is deleted while its directory still
    // exists.
    ~TKoreBuch()
    {
        AktBuchungsJahr = nullptr;
        jahr.reset();
        buch.reset();
        AbortAnyTransaction();
        DMandantCustomKL::DoneCustomKL();
        delete dbMandant;
        dbMandant = nullptr;
    }
    QTemporaryDir tmp;
    std::unique_ptr<PbBuch> buch;
    std::unique_ptr<TBuchungsjahr> jahr;
};

std::unique_ptr<TKoreBuch> g_buch;
int g_groesse = -1;

TKoreBuch& buchMit(int n)
{
    if (g_groesse != n) {
        // The old book has to go first: a plain assignment would build the new book and then run
        // the old destructor, which would null AktBuchungsJahr and delete dbMandant under the new
        // one.
        g_buch.reset();
        g_buch = std::make_unique<TKoreBuch>(n);
        g_groesse = n;
    }
    return *g_buch;
}

// Each movement of each financial-journal voucher of the year as a line of the same columns.
int64_t rohlauf(const QString& datei)
{
    QString text = QStringLiteral("Kostenart\tBelegdatum\r\n");
    int64_t n = 0;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyJournalartBelegdatum(jaFibu, TDateTime::EncodeDate(kPbJahr, 1, 1));
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu; h.GetPB()->Next()) {
        const TDateTime erstellt(h.LErstellungsdatum().Value() + h.LErstellungszeit().Value());
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDinSplittNummerID(h.fID, INT16_MIN, INT32_MIN);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == h.fID; z.GetPB()->Next()) {
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            // This key holds only the header, so the voucher's movements are read again for each
            // of its lines, and the check below keeps those of the current line. A voucher with 3
            // lines and 3 movements costs 9 reads.
            b.SetKeyRJournal_Header(int32_t(h.fID));
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == h.fID; b.GetPB()->Next()) {
                if (b.fJouZeile_ID != z.fID || b.LBuchungstyp_Nr() != btHaupt)
                    continue;
                TKonto* k = KontoWoPBID(b.fKonto_ID);
                const QString konto = k ? k->LKtonr().trimmed() : QString();
                // Debits count positive and credits negative: a net 50.00 on a credit movement
                // becomes -50.00.
                const Currency betrag = Currency(b.fNetto_KB) * (b.fSollbuchung ? 1 : -1);
                // The number column joins header ID and split number: header 1234 with split 2
                // gives 123402, distinct while splits stay within 0 to 99. The ID is widened first
                // because 30,000,000 * 100 does not fit 32 bits.
                text += QStringList {konto, h.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")), h.LBelegnummer_Alt().trimmed(), QString(), QString(),
                                     QString(), TKostenExport::BetragText(betrag), QString::number(int64_t(h.fID) * 100 + z.finSplitt_Nummer),
                                     TKostenExport::TextSpalte(z.LBuchungstext()), QString(), konto, TKostenExport::ZeitText(erstellt),
                                     TKostenExport::ZeitText(erstellt)}
                            .join(u'\t') +
                        QStringLiteral("\r\n");
                ++n;
            }
        }
    }
    QFile f(datei);
    if (f.open(QIODevice::WriteOnly))
        f.write(StrToAnsi(text));
    return n;
}

void BM_Rohlauf(benchmark::State& state)
{
    TKoreBuch& b = buchMit(int(state.range(0)));
    const QString datei = b.tmp.path() + QStringLiteral("/roh.txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(rohlauf(datei));
}

void BM_Kostenexport(benchmark::State& state)
{
    TKoreBuch& b = buchMit(int(state.range(0)));
    for (auto _ : state) {
        TKostenExport e;
        e.Von = TDateTime(0);
        e.Bis = TDateTime(1.0e6);
        e.DateiName = b.tmp.path() + QStringLiteral("/export.txt");
        benchmark::DoNotOptimize(e.Start());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_KOSTENEXPORT", {100000});
    for (const int n : groessen) {
        benchmark::RegisterBenchmark("BM_Rohlauf", BM_Rohlauf)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_Kostenexport", BM_Kostenexport)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must equal those Google Benchmark builds from the registration, such as
    // BM_Rohlauf/100000/min_time:1.000/real_time, so a change to MinTime or UseRealTime has to be
    // repeated here.
    for (const int n : groessen)
        reporter.PrintRatio("BM_Kostenexport/" + std::to_string(n) + "/min_time:1.000/real_time",
                            "BM_Rohlauf/" + std::to_string(n) + "/min_time:1.000/real_time",
                            ("cost export (from 2009) / bare walk at " + std::to_string(n) + " movements").c_str());
    g_buch.reset();
    benchmark::Shutdown();
    return 0;
}
