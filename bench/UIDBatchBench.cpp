// The batch VAT-id check of N ids (default 2,000; QK_BENCH_UIDS="200" runs other sizes) against a
// loopback EU service answering every request after 50 ms, with 10 workers against one. Besides
// the times, the longest pause between two progress calls of the calling thread (where the wait
// window serves its event loop) is reported against the 50 ms of one check.

#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"
#include "tests/LoopbackHttpServer.h"

#include "app/vat/UIDBatchCheck.h"
#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kAntwortMs = 50;

// Every id is answered as invalid, so one request settles it.
qktest::HttpReply ungueltig(const qktest::HttpRequest&)
{
    return qktest::HttpReply(
        200,
        "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body>"
        "<ns2:checkVatResponse xmlns:ns2=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\"><ns2:countryCode>DE</ns2:countryCode>"
        "<ns2:vatNumber>1</ns2:vatNumber><ns2:valid>false</ns2:valid></ns2:checkVatResponse></env:Body></env:Envelope>",
        "text/xml", kAntwortMs);
}

// The longest gap between two progress calls on the calling thread.
class PausenMesser : public TWaitIndicator {
public:
    using Uhr = std::chrono::steady_clock;
    void Init(int64_t, int64_t, const QString&) override { letzte = Uhr::now(); }
    void Info(int64_t, const QString&) override { messen(); }
    void InfoLazy(const QString&, int64_t) override { messen(); }
    void messen()
    {
        const Uhr::time_point jetzt = Uhr::now();
        laengste = std::max(laengste, std::chrono::duration<double, std::milli>(jetzt - letzte).count());
        letzte = jetzt;
    }
    Uhr::time_point letzte = Uhr::now();
    double laengste = 0;
};

int g_n = 2000;
double g_pause = 0;

void BM_UIDBatch(benchmark::State& state)
{
    PausenMesser messer;
    TWaitIndicator* vorher = SetWaitIndicator(&messer);
    int unbekannt = 0;
    for (auto _ : state) {
        TUIDNrBatchCheckMgr mgr;
        mgr.StartPart1();
        mgr.SetSingleCheckStatus(ussLaden);
        for (int i = 0; i < g_n; ++i) {
            TAdresseUIDNR nr;
            nr.Init();
            nr.SUID_Nummer(QStringLiteral("DE%1").arg(100000000 + i));
            mgr.AddItem().SetUIDNummer(&nr);
        }
        mgr.ThreadCount = int32_t(state.range(0));
        mgr.DBCheckDays = 0;
        mgr.StartPart3(false);
        unbekannt = 0;
        for (const auto& it : mgr.BatchCheckItems())
            unbekannt += it->Unbekannt ? 1 : 0;
    }
    SetWaitIndicator(vorher);
    if (unbekannt > 0)
        state.SkipWithError("the service left ids unanswered");
    if (state.range(0) > 1)
        g_pause = std::max(g_pause, messer.laengste);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir ordner;
    ProgOrdnerINST = ordner.path() + u'/';
    qktest::LoopbackHttpServer server(ungueltig);
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        const QString a = QLatin1String(TUIDDienstEinstellungen::Abschnitt);
        ini->WriteString(a, QStringLiteral("EUServer"), server.address() + QStringLiteral("/vies"));
        ini->WriteString(a, QStringLiteral("VerbindungsTimeoutMs"), QStringLiteral("5000"));
        ini->WriteString(a, QStringLiteral("AntwortTimeoutMs"), QStringLiteral("10000"));
    }
    g_n = BenchGroessen("QK_BENCH_UIDS", {2000}).front();
    for (int workers : {1, 10})
        benchmark::RegisterBenchmark("BM_UIDBatch", BM_UIDBatch)->Arg(workers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string n = std::to_string(g_n);
    reporter.PrintRatio("BM_UIDBatch/1/iterations:1/real_time", "BM_UIDBatch/10/iterations:1/real_time",
                        ("one worker / ten workers (speed-up), N=" + n).c_str());
    std::printf("longest pause of the calling thread / one check (%d ms) = %.3f\n", kAntwortMs, g_pause / kAntwortMs);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
