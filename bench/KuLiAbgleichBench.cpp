// The KU=LI reconciliation with the merchandise system over N customers (default 50,000), each
// line of "kuli.txt" naming one customer with a new address number, its VAT id and postcode
// (both equal, so nothing is reported), against one update pass that gives every address a new
// number in the same transactions (the whole pass one transaction, each address its own inner
// one). Afterwards every address must carry the number its pass gave it.
// QK_BENCH_ADRESSEN="100000" runs other sizes.

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/converters/KundeIstLieferantAbgleich.h"

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <memory>
#include <string>

namespace {

// Gives the customers' addresses new numbers in two ways, by direct updates and through the
// reconciliation, and checks the stored result after each pass. The running index i ties
// everything together: account number, VAT id, postcode and expected address number are all
// computed from it, so no table of expected values is needed. Both benchmarks share one book per
// size and one pass counter, g_lauf, so a pass never reuses the numbers of an earlier one. File
// writing and checking happen while the timer is paused.
struct KuLiBuch {
    qktest::MandantTestDb db;
    PbBuch buch;
    int n = 0;

    explicit KuLiBuch(int anzahl) : n(anzahl)
    {
        const int32_t zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& z) {
                               z.fCode = 1;
                               z.fFuer_Kunde = true;
                               z.fNettotage = 30;
                           })->fID;
        // Commits in batches of 5,000, the last one cut off at n: 12,000 customers make batches of
        // 5,000, 5,000 and 2,000.
        for (int start = 0; start < n; start += 5000)
            RunInTransaction([&] {
                for (int i = start; i < start + 5000 && i < n; ++i) {
                    TBaseAdresse a;
                    a.Init();
                    a.SNummer(QStringLiteral("A%1").arg(i));
                    a.SMatchcode(QStringLiteral("M%1").arg(i));
                    a.SFirmenname_1(QStringLiteral("Kunde %1").arg(i));
                    // Stays at four digits, 1000 to 9999, and starts over at i = 9000.
                    // BM_KuLiAbgleich repeats this formula and the VAT id's for its file, so they
                    // have to change together.
                    a.SPlz(QString::number(1000 + i % 9000));
                    a.fIst_Kunde = true;
                    // The address goes in first because the VAT id, customer and account records
                    // below store its fID; the customer also needs the fID of the VAT id record.
                    a.GetPB()->Insert();
                    TBaseAdresseUIDNR u;
                    u.Init();
                    u.fAdresse_ID = a.fID;
                    u.SUID_Nummer(QStringLiteral("ATU%1").arg(10000000 + i));
                    u.GetPB()->Insert();
                    TBaseKunde k;
                    k.Init();
                    k.fAdresse_ID = a.fID;
                    k.SKtonr(ktonr(i));
                    k.fZahlungsbed_ID = zb;
                    k.fAdresse_UIDNR_ID = u.fID;
                    k.GetPB()->Insert();
                    TBaseKonto konto;
                    konto.Init();
                    konto.SKtonr(ktonr(i));
                    konto.SKontoart_Nr(kaKundenkonto);
                    konto.fKunde_Adresse_ID = a.fID;
                    konto.fAdresse_ID = a.fID;
                    konto.GetPB()->Insert();
                }
            });
    }
    // The offset is undone by subtracting 200000 in nummernStimmen and BM_UpdatePass, which is how
    // they get i back from a stored customer: 200017 gives 17.
    static QString ktonr(int i) { return QString::number(200000 + i); }
    // Pass 3 of art "K" gives customer 17 the number "K3-17". With the pass in it, a number left
    // over from an earlier pass fails the check.
    static QString nummer(const char* art, int lauf, int i) { return QStringLiteral("%1%2-%3").arg(QLatin1String(art)).arg(lauf).arg(i); }

    // Every address carries the number its pass gave it.
    bool nummernStimmen(const char* art, int lauf) const
    {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        int gesehen = 0;
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            TBaseAdresse a;
            if (!LiesID(a, k.fAdresse_ID))
                return false;
            const int i = k.LKtonr().trimmed().toInt() - 200000;
            if (a.LNummer().trimmed() != nummer(art, lauf, i))
                return false;
            ++gesehen;
        }
        // The count catches what the comparisons cannot: a customer that is missing, or one too
        // many.
        return gesehen == n;
    }
};

std::unique_ptr<KuLiBuch> g_buch;
int g_lauf = 0;

KuLiBuch& buch(int n)
{
    if (!g_buch || g_buch->n != n) {
        // Releases the old book before the new one opens its database; assigning directly would
        // have both alive at once.
        g_buch.reset();
        g_buch = std::make_unique<KuLiBuch>(n);
    }
    return *g_buch;
}

void BM_UpdatePass(benchmark::State& state)
{
    KuLiBuch& b = buch(int(state.range(0)));
    for (auto _ : state) {
        const int lauf = ++g_lauf;
        RunInTransaction([&] {
            TBaseKunde k;
            k.GetPB()->SetStatusFilter({4, 9});
            // IDs and indexes are collected before the first update, so the customer walk is
            // finished when the addresses start to change.
            std::vector<std::pair<int32_t, int>> adressen;
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                adressen.emplace_back(int32_t(k.fAdresse_ID), k.LKtonr().trimmed().toInt() - 200000);
            for (const auto& [id, i] : adressen) {
                TBaseAdresse a;
                LiesID(a, id);
                a.SNummer(KuLiBuch::nummer("U", lauf, i));
                // Nested in the pass's outer transaction, one for each address, to match the
                // transaction pattern the reconciliation is measured against.
                RunInTransaction([&] { a.GetPB()->Update(); });
            }
        });
        state.PauseTiming();
        if (!b.nummernStimmen("U", lauf))
            state.SkipWithError("update pass left numbers behind");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * b.n);
}

void BM_KuLiAbgleich(benchmark::State& state)
{
    KuLiBuch& b = buch(int(state.range(0)));
    QTemporaryDir ordner;
    const QString datei = QDir(ordner.path()).filePath(QStringLiteral("kuli.txt"));
    for (auto _ : state) {
        state.PauseTiming();
        const int lauf = ++g_lauf;
        // Customer 5 in pass 7 becomes "200005;;K7-5;ATU 10000005;;1005", with the two supplier
        // columns left empty. The VAT id has a blank here that the stored one lacks.
        QByteArray inhalt = "KUNR;LINR;ADRNR;KUUID;LIUID;PLZ\r\n";
        for (int i = 0; i < b.n; ++i)
            inhalt += StrToAnsi(KuLiBuch::ktonr(i) + QStringLiteral(";;") + KuLiBuch::nummer("K", lauf, i)
                                + QStringLiteral(";ATU %1;;%2\r\n").arg(10000000 + i).arg(1000 + i % 9000));
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size()) {
            state.SkipWithError("cannot write kuli.txt");
            break;
        }
        // Closing flushes the buffered content to disk before Start reads the file by name.
        f.close();
        TKundeIstLieferantAbgleichen abgleich;
        abgleich.SetFileName(datei);
        state.ResumeTiming();
        abgleich.Start();
        state.PauseTiming();
        if (!b.nummernStimmen("K", lauf))
            state.SkipWithError("reconciliation left numbers behind");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * b.n);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // it; no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_ADRESSEN", {50000});
    for (int n : groessen) {
        // The fixed count of 3 becomes part of the benchmark's name as "/iterations:3", which the
        // PrintRatio calls below have to spell the same way.
        benchmark::RegisterBenchmark("BM_UpdatePass", BM_UpdatePass)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_KuLiAbgleich", BM_KuLiAbgleich)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_KuLiAbgleich/" + t + "/iterations:3/real_time", "BM_UpdatePass/" + t + "/iterations:3/real_time",
                            ("KU=LI reconciliation / one update pass over the addresses, addresses=" + t + " (target <= 2.5)").c_str());
    }
    g_buch.reset();
    benchmark::Shutdown();
    return 0;
}
