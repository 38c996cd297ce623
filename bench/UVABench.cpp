// The VAT return of one quarter with every form field, over N VAT movements of that quarter
// (default 200,000; QK_BENCH_UVABEWEGUNGEN="20000" runs other sizes), against a bare read of the
// same movements through the same key range. The movements lie on 12 VAT accounts, six return
// lines and three rates, two per processed voucher, written with the bare layouts.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/vat/UVABerechnung.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QCoreApplication>

#include "bench/BenchRatio.h"

#include <memory>
#include <vector>

namespace {

// The codes passed one by one to BerechneUVAKennzeichen, each with true and with false, so the 46
// entries make 92 calls per iteration.
constexpr int kFelder[] = {0,  1,  21, 11, 12, 15, 17, 18, 19, 16, 20, 6,  7,  22, 29, 37, 52, 56, 57, 48, 44, 32, 70, 71,
                           72, 73, 8,  88, 76, 77, 60, 61, 83, 65, 66, 82, 87, 89, 64, 62, 63, 67, 90, 95, 998, 898};

// Database and master data shared by both benchmarks. The constructor writes what the movements
// refer to, and schreiben adds the movements once the size is known.
struct UbLauf {
    UbLauf()
    {
        BenchMandantAnlegen(quelle, 2024);
        TBaseNation n;
        n.Init();
        n.SCode(QStringLiteral("A"));
        n.SInterne_Zuordnung_Nr(lrOesterreich);
        BenchEinfuegen(n);
        TBaseHausfinanzamt h;
        h.Init();
        h.fNation_ID = n.fID;
        h.SNation_Code(QStringLiteral("A"));
        BenchEinfuegen(h);
        hf = h.fID;
        const struct {
            TMwstart art;
            TSteuerkontoart steuer;
            int code;
        } zeilen[] = {{maUmsatzsteuer, suUmsatzsteuer, 1}, {maUmsatzsteuer, suUmsatzsteuer, 2}, {maUmsatzsteuer, suErwerb, 40},
                      {maVorsteuer, svVorsteuer, 1},       {maVorsteuer, svErwerb, 10},         {maVorsteuer, svLeistung, 15}};
        // The insertion order fixes the index in details, which schreiben picks with j % 6. The
        // art is kept beside the id because each movement repeats it.
        for (const auto& z : zeilen) {
            TBaseUVADetail d;
            d.Init();
            d.fNation_ID = n.fID;
            d.SNation_Code(QStringLiteral("A"));
            d.SMwst_Art_Nr(z.art);
            d.SSteuer_Art_Nr(z.steuer);
            d.fCode = z.code;
            BenchEinfuegen(d);
            details.push_back({d.fID, z.art});
        }
        // Twelve accounts, 3500 to 3511; the two-digit padding keeps all numbers the same length.
        for (int i = 0; i < 12; ++i) {
            TBaseKonto k;
            k.Init();
            k.SKtonr(QStringLiteral("35%1").arg(i, 2, 10, QLatin1Char('0')));
            k.SKontoart_Nr(kaSachkonto);
            BenchEinfuegen(k);
            konten.push_back(k.fID);
        }
    }

    // Writes n movements on the first call and returns at once on later calls with the same n.
    // That matters because the library may enter a benchmark function several times and both
    // benchmarks call this. A second size throws, since its rows would mix with those already
    // there.
    void schreiben(int n)
    {
        if (geschrieben == n)
            return;
        if (geschrieben != 0)
            throw std::runtime_error("one size per run");
        geschrieben = n;
        static const char* raten[] = {"20", "10", "13"};
        // One transaction per 2,000 movements, so 200,000 take 100. The block size must stay even,
        // or a voucher's pair would be split between two blocks.
        for (int start = 0; start < n; start += 2000)
            RunInTransaction([&] {
                for (int i = start; i < start + 2000 && i < n; i += 2) {
                    // i / 2 is the voucher number, so months rotate 1, 2, 3 from voucher to
                    // voucher. The day stays within 1 to 28 and is therefore valid in February
                    // too. Example: i = 8 is voucher 4, giving month 2 and day 2.
                    const int monat = 1 + (i / 2) % 3;
                    TBaseJournalHeader kopf;
                    kopf.Init();
                    kopf.SJournalart_Nr(jaFibu);
                    kopf.SBelegdatum(TDateTime::EncodeDate(2024, monat, 1 + (i / 6) % 28));
                    kopf.fVerarbeitet = true;
                    BenchEinfuegen(kopf);
                    // With an odd n the last voucher gets a single movement.
                    for (int j = i; j < i + 2 && j < n; ++j) {
                        const auto& [detail, art] = details[size_t(j % 6)];
                        const Currency prozent = Currency::FromString(QString::fromLatin1(raten[(j / 6) % 3]));
                        const Currency netto(1 + j % 500);
                        TBaseKontoBewegung m;
                        m.Init();
                        m.fJouHead_ID = kopf.fID;
                        m.fKonto_ID = konten[size_t((j / 18) % 12)];
                        m.fUVA_Konto_ID = m.fKonto_ID;
                        m.fMwst_Hausf_ID = hf;
                        m.SMwst_Art_Nr(art);
                        m.fUVA_Detail_ID = detail;
                        // Year and month as one number, 202401 to 202403, the same form as the
                        // limits used by both benchmarks.
                        m.fMwst_Periode = 202400 + monat;
                        m.fMwst_Prozent = prozent;
                        m.fSollbuchung = art == maVorsteuer;
                        m.fWaehrung_1_ID = quelle.eur;
                        m.SBetragstyp_Nr(btMwst);
                        m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = netto;
                        const Currency mwst = UVASteuer(netto, prozent);
                        m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = mwst;
                        BenchEinfuegen(m);
                    }
                }
            });
    }

    // The body runs before the members are destroyed, so db still exists while the caches are
    // released.
    ~UbLauf()
    {
        // The currency cache and the company master hold records of this client.
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }

    // Declared first, so it is built before quelle and destroyed after it.
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    int32_t hf = 0;
    std::vector<std::pair<int32_t, TMwstart>> details;
    std::vector<int32_t> konten;
    int geschrieben = 0;
};

std::unique_ptr<UbLauf> g_lauf;

// The same key range the return reads, with the same positioning, only counting.
void BM_Schluesselbereich(benchmark::State& state)
{
    // Stands outside the timed loop, so writing the movements is not measured.
    g_lauf->schreiben(int(state.range(0)));
    int64_t gelesen = 0;
    for (auto _ : state) {
        gelesen = 0;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        // The key is positioned separately for each art. schreiben writes nothing with maKeine, so
        // that pass adds nothing to the count.
        for (TMwstart art : {maKeine, maVorsteuer, maUmsatzsteuer}) {
            kb.SetKeyAlle_Mwst_Buchungen(g_lauf->hf, art, 0, 202401, 0, Currency(), 0, 0);
            kb.GetPB()->Get(9);
            while (kb.GetPB()->status() == 0 && int32_t(kb.fMwst_Hausf_ID) == g_lauf->hf && kb.LMwst_Art_Nr() == art) {
                // Past the quarter, the read jumps to the next detail id instead of walking
                // through later periods. The continue makes the loop test the new position before
                // counting it. The movements written here end at 202403 and do not take this
                // branch.
                if (kb.fMwst_Periode > 202403) {
                    kb.SetKeyAlle_Mwst_Buchungen(g_lauf->hf, art, kb.fUVA_Detail_ID + 1, 0, 0, Currency(), 0, 0);
                    kb.GetPB()->Get(9);
                    continue;
                }
                ++gelesen;
                kb.GetPB()->Next();
            }
        }
        benchmark::DoNotOptimize(gelesen);
    }
    // gelesen restarts in every iteration, so this checks the last one.
    if (gelesen < state.range(0))
        state.SkipWithError("the read did not see every movement");
}

void BM_UVAMitAllenKennzahlen(benchmark::State& state)
{
    g_lauf->schreiben(int(state.range(0)));
    Currency summe;
    for (auto _ : state) {
        // A new calculation object per iteration, so no result is carried over from the previous
        // one.
        TUVABerechnung b;
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(g_lauf->hf);
        h.GetPB()->Curr();
        b.UVARecord().SHausfinanzamt(&h);
        b.UVARecord().von = 202401;
        b.UVARecord().bis = 202403;
        b.BerechneUVA();
        summe = Currency();
        for (int f : kFelder)
            summe += b.UVARecord().BerechneUVAKennzeichen(true, f) + b.UVARecord().BerechneUVAKennzeichen(false, f);
        benchmark::DoNotOptimize(summe);
    }
    // Only detects a total of zero; the amounts themselves are not checked.
    if (summe == Currency())
        state.SkipWithError("the return saw no movement");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    g_lauf = std::make_unique<UbLauf>();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_UVABEWEGUNGEN", {200000});
    // Only the first size is used, because schreiben refuses a second one in the same run.
    const int n = groessen.front();
    benchmark::RegisterBenchmark("BM_Schluesselbereich", BM_Schluesselbereich)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_UVAMitAllenKennzahlen", BM_UVAMitAllenKennzahlen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string text = std::to_string(n);
    // These names must match the registered ones plus the argument and the suffix that UseRealTime
    // adds, for example BM_Schluesselbereich/200000/real_time.
    reporter.PrintRatio("BM_UVAMitAllenKennzahlen/" + text + "/real_time", "BM_Schluesselbereich/" + text + "/real_time",
                        ("VAT return with every form field / bare key-range read, N=" + text).c_str());
    std::fflush(stdout);
    // Released here while app still exists; as a global it would otherwise be destroyed only after
    // main has returned.
    g_lauf.reset();
    benchmark::Shutdown();
    return 0;
}
