// The reconciliation of the journal headers against the document archive ("FIBU - Archiv Beleg
// Syncronität", its journal search) on a client of N posted vouchers, each carrying a barcode,
// against a loopback archive holding a document for each: the search as the window's button runs
// it, against the baseline of one search request of the archive's client plus a raw walk of the
// headers over the barcode index. The archive's search requests during each run are counted; the
// reconciliation must send exactly one. The documents differ from their vouchers in the booking
// data, so the headers stay listed (the full work of the list and its snapshot; the count of
// listed headers is printed).
// QK_BENCH_ABGLEICH_BELEGE="50000" sets N.

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/services/archive/Archivista.h"
#include "app/services/archive/BelegarchivAbgleich.h"
#include "app/services/archive/tests/ArchivTestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <atomic>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace {

std::atomic<int> g_suchen {0};
std::unique_ptr<archivtest::ArchivServer> g_archiv;
std::unique_ptr<TArchivistaMgr> g_mgr;
int g_n = 0;

QString barcode(int i) { return QStringLiteral("DOC-%1").arg(i, 6, 10, QLatin1Char('0')); }

// Every voucher gets its barcode, as scanning assigns it.
void barcodesSetzen()
{
    std::vector<int32_t> koepfe;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        koepfe.push_back(int32_t(h.fID));
    for (size_t i = 0; i < koepfe.size(); i += 1000)
        RunInTransaction([&] {
            for (size_t k = i; k < koepfe.size() && k < i + 1000; ++k) {
                TBaseJournalHeader kopf;
                kopf.GetPB()->SetStatusFilter({4, 9});
                kopf.SetKeyID(koepfe[k]);
                kopf.GetPB()->Curr();
                kopf.SExterneUID(barcode(int(k)));
                kopf.GetPB()->Update();
            }
        });
}

// The archive: one document per barcode, booked there; its search answer made once.
void archivAnlegen(const QString& ini)
{
    g_archiv = std::make_unique<archivtest::ArchivServer>();
    QStringList belege;
    for (int i = 0; i < g_n; ++i) {
        archivtest::Attribute a = archivtest::Dokument(QString::number(i + 1), barcode(i));
        a["MDzuordenbar"] = QStringLiteral("0");
        a["FBgebucht"] = QStringLiteral("1");
        belege << archivtest::BelegXml(a);
    }
    const QByteArray antwort = archivtest::Antwort(belege);
    g_archiv->special = [antwort](const QString& script, const QUrlQuery&) -> std::optional<qktest::HttpReply> {
        if (script != QLatin1String("BelegSuche.pl"))
            return std::nullopt;
        ++g_suchen;
        return qktest::HttpReply(200, antwort, "text/xml");
    };
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[Default]\r\nBasisURL=" + g_archiv->basisURL() + "\r\nArchiv=fibu\r\n").toUtf8());
    f.close();
    g_mgr = std::make_unique<TArchivistaMgr>(QStringLiteral("VADED24"), false, ini);
}

void BM_SucheUndSchluesselLauf(benchmark::State& state)
{
    for (auto _ : state) {
        const int vorher = g_suchen;
        g_mgr->ClearBelegeCache();
        const TArchivistaBelege liste = g_mgr->BelegSuche(zbsAlle, QString(), true, true);
        int gefunden = 0;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyExterneUIDID(QStringLiteral(" "), std::numeric_limits<int32_t>::min());
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0; h.GetPB()->Next())
            gefunden += !h.LExterneUID().trimmed().isEmpty();
        if (int(liste.size()) != g_n || gefunden != g_n || g_suchen - vorher != 1)
            state.SkipWithError("baseline did not see every document and header");
    }
}

void BM_Abgleich(benchmark::State& state)
{
    for (auto _ : state) {
        const int vorher = g_suchen;
        TBelegarchivAbgleich a(*g_mgr);
        a.JournalSuche();
        state.counters["search_requests"] = g_suchen - vorher;
        state.counters["listed"] = double(a.journal.size());
        if (g_suchen - vorher != 1)
            state.SkipWithError("the reconciliation sent more than one search request");
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_n = BenchGroessen("QK_BENCH_ABGLEICH_BELEGE", {50000}).front();
    auto tmp = std::make_unique<QTemporaryDir>();
    auto db = std::make_unique<qktest::MandantTestDb>();
    // The book stays open while the benchmarks run: its home currency is the client's.
    auto buch = std::make_unique<PbBuch>();
    for (int i = 0; i < g_n; ++i)
        buch->buchen(i);
    barcodesSetzen();
    archivAnlegen(tmp->filePath(QStringLiteral("Belegarchiv.ini")));

    benchmark::RegisterBenchmark("BM_SucheUndSchluesselLauf", BM_SucheUndSchluesselLauf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark("BM_Abgleich", BM_Abgleich)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_Abgleich/iterations:3/real_time", "BM_SucheUndSchluesselLauf/iterations:3/real_time",
                        ("reconciliation (one search request) / one search request plus raw key walk, vouchers " + std::to_string(g_n)).c_str());
    g_mgr.reset();
    g_archiv.reset();
    buch.reset();
    db.reset();
    tmp.reset();
    benchmark::Shutdown();
    return 0;
}
