// The accounting's master-data packages against the exchange manager's own work on the same rows.
// - Export: the complete accounting package ("FIBU") of N addresses, half of them customers and
//   half vendors, through the accounting's helper and support information, against the exchange
//   manager writing the same tables without them.
// - Import: the package of the merchandise system ("WWFB") of those addresses into an empty client
//   through the master-data import, against the exchange manager reading a package of the same
//   rows written without the helper.
// - Banks: the master-data import of a package of B addresses, each with a customer and a bank
//   connection at a bank of its own, against that of ten times as many (the banks of the package
//   are found by key).
//
// N defaults to 20,000 and B to 1,000; QK_BENCH_FIBUPAKET="5000" and QK_BENCH_BANKEN="500" run
// other sizes.

#include "bench/BenchAnmeldung.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/DataModelDatabases.h"
#include "tests/MandantTestDb.h"

#include "app/exchange/engine/ExImMgr.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/masterdata/FibuExImHelper.h"
#include "app/exchange/masterdata/StammdatenPakete.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "bench/BenchRatio.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

QTemporaryDir& spDir()
{
    static QTemporaryDir d;
    return d;
}

template <class T>
int64_t spAnzahl()
{
    T r;
    return r.GetPB()->GetRecCount();
}

// Every empty reference of rec to a table of ziele names that table's record given there.
void spVerweise(TRecord& rec, std::initializer_list<std::pair<TTable*, int32_t>> ziele)
{
    TTable* t = rec.GetTable();
    for (TRelate* r : t->fRelations) {
        if (r->fDTable != t || r->fDIndex->GetSegmentCount() != 1)
            continue;
        TField* f = r->fDIndex->GetSegment(0)->fField;
        if (f->fSize != 4)
            continue;
        for (const auto& [tabelle, id] : ziele) {
            int32_t wert = 0;
            std::memcpy(&wert, f->FieldPtr(&rec), 4);
            if (r->fPTable == tabelle && wert == 0)
                std::memcpy(f->FieldPtr(&rec), &id, 4);
        }
    }
}

// The client's own row of the logged-in user, whom every address names.
void spBenutzer()
{
    RunInTransaction([] {
        TBaseMBenutzer mb;
        mb.ReInit();
        mb.fSBenutzer_ID = FibuInfo->SBenutzer()->fID;
        mb.GetPB()->Insert();
    });
}

// n addresses, the even ones customers, the odd ones vendors; with banken, each a customer with a
// bank connection at a bank of its own.
void spAdressen(int n, bool banken)
{
    spBenutzer();
    // What the partners need: their country, language and currency, payment terms, areas (with
    // their accounts) and dunning kinds of each side.
    TBaseNation at;
    TBaseSprache sprache;
    TBaseWaehrung eur;
    TBaseZahlungsbedingung zbKunde, zbLieferant;
    TBaseBereich beKunde, beLieferant;
    TBaseMahnart maKunde, maLieferant;
    TBasePreisliste preise;
    RunInTransaction([&] {
        preise.Init();
        preise.fCode = 1;
        preise.SBezeichnung(QStringLiteral("Listenpreise"));
        preise.GetPB()->Insert();
        sprache.Init();
        sprache.SSprache(QStringLiteral("D"));
        sprache.SBezeichnung(QStringLiteral("Deutsch"));
        sprache.GetPB()->Insert();
        eur.Init();
        eur.fCode = 1;
        eur.SBezeichnung(QStringLiteral("EUR"));
        eur.GetPB()->Insert();
        at.Init();
        at.fSprache_ID = sprache.fID;
        at.fWaehrung_ID = eur.fID;
        at.SCode(QStringLiteral("A"));
        at.SBezeichnung(QStringLiteral("Österreich"));
        at.GetPB()->Insert();
        // The accounts an area needs: overpayments and exchange differences.
        const int32_t ueberzahlung = BenchSachkonto("2990", saBestand, eur.fID);
        const int32_t kursdifferenz = BenchSachkonto("7890", saAufwand, eur.fID);
        const int32_t sammel = BenchSachkonto("2000", saBestand, eur.fID);
        for (TBaseBereich* b : {&beKunde, &beLieferant}) {
            b->Init();
            for (int32_t* konto : {&b->fSammelkonto_ID, &b->fAnzahlungskonto_ID, &b->fSkontokonto_ID, &b->fSpesenkonto_ID, &b->fTeilrechkonto_ID,
                                   &b->fSkontokonto2_ID, &b->fErl_Evidenz_Kto_ID, &b->fAufw_Evidenz_Kto_ID, &b->fAktiv_Evidenz_Kto_ID,
                                   &b->fPassi_Evidenz_Kto_ID, &b->fMahnspesenkonto_ID, &b->fVerzZinsenkonto_ID})
                *konto = sammel;
            b->fUeberzahlkonto_ID = ueberzahlung;
            b->fKursdiffkonto_ID = kursdifferenz;
            b->fCode = b == &beKunde ? 1 : 2;
            b->SBezeichnung(QStringLiteral("Inland"));
            b->fFuer_Kunde = b == &beKunde;
            spVerweise(*b, {{TBaseWaehrung::StaticClass()->GetTable(), eur.fID}});
            b->GetPB()->Insert();
        }
        for (TBaseMahnart* m : {&maKunde, &maLieferant}) {
            m->Init();
            m->fCode = m == &maKunde ? 1 : 2;
            m->SBezeichnung(QStringLiteral("Standard"));
            m->fFuer_Kunde = m == &maKunde;
            m->fZinsen_ab_Mahnstufe = 1;
            m->fLetzte_Mahnstufe = 3;
            m->fDrucken_ab_Mahnstufe = 1;
            spVerweise(*m, {{TBaseWaehrung::StaticClass()->GetTable(), eur.fID}});
            m->GetPB()->Insert();
        }
        for (TBaseZahlungsbedingung* z : {&zbKunde, &zbLieferant}) {
            z->Init();
            z->fCode = z == &zbKunde ? 1 : 2;
            z->SBezeichnung(QStringLiteral("30 Tage netto"));
            z->fNettotage = 30;
            z->fFuer_Kunde = z == &zbKunde;
            spVerweise(*z, {{TBaseWaehrung::StaticClass()->GetTable(), eur.fID}});
            z->GetPB()->Insert();
        }
    });
    for (int start = 0; start < n; start += 5000)
        RunInTransaction([&] {
            for (int i = start; i < start + 5000 && i < n; ++i) {
                const bool kunde = banken || i % 2 == 0;
                TBaseAdresse a;
                a.Init();
                a.SNummer(QString::number(100000 + i));
                a.SMatchcode(QStringLiteral("A%1").arg(i));
                a.SFirmenname_1(QStringLiteral("Partner %1").arg(i));
                a.SOrt(QStringLiteral("Wien"));
                a.fNation_ID = at.fID;
                a.fSprache_ID = sprache.fID;
                a.fIst_Kunde = kunde;
                a.fIst_Lieferant = !kunde;
                a.GetPB()->Insert();
                // The customer or vendor of the address with the references the accounting needs.
                const auto rolle = [&](auto& r, int32_t ktonr, const TBaseZahlungsbedingung& zb, const TBaseBereich& be, const TBaseMahnart& ma) {
                    r.fAdresse_ID = a.fID;
                    r.SKtonr(QString::number(ktonr));
                    r.SAdresse_Matchcode(QStringLiteral("A%1").arg(i));
                    r.fWaehrung_1_ID = eur.fID;
                    r.fMwst_Nation_ID = at.fID;
                    r.fZahlungsbed_ID = zb.fID;
                    r.fBereich_ID = be.fID;
                    r.fMahnart_ID = ma.fID;
                    spVerweise(r, {{TBaseWaehrung::StaticClass()->GetTable(), eur.fID}, {TBaseNation::StaticClass()->GetTable(), at.fID},
                                   {TBasePreisliste::StaticClass()->GetTable(), preise.fID}});
                    r.GetPB()->Insert();
                };
                if (kunde) {
                    TBaseKunde k;
                    k.Init();
                    rolle(k, 200000 + i, zbKunde, beKunde, maKunde);
                } else {
                    TBaseLieferant l;
                    l.Init();
                    l.fPreisliste = 1;
                    rolle(l, 300000 + i, zbLieferant, beLieferant, maLieferant);
                }
                if (!banken)
                    continue;
                TBaseBank b;
                b.Init();
                b.fCode = i + 1;
                b.SNation_Code(QStringLiteral("A"));
                b.fNation_ID = at.fID;
                b.SBezeichnung_1(QStringLiteral("Bank %1").arg(i));
                b.SBlz(QString::number(10000 + i));
                b.GetPB()->Insert();
                TBaseAdresseBank ab;
                ab.Init();
                ab.fAdresse_ID = a.fID;
                ab.fCode = 1;
                ab.fBank_ID = b.fID;
                ab.fNation_ID = at.fID;
                ab.SBankkonto(QString::number(4000000 + i));
                ab.GetPB()->Insert();
            }
        });
}

QString spDatei(const char* art, int n) { return spDir().filePath(QStringLiteral("%1%2.zdk").arg(QLatin1String(art)).arg(n)); }

// The exchange manager alone: the tables of the accounting package in its order.
void spRohExport(const QString& datei, const QString& signatur)
{
    TabellenKlassenRegistrieren();
    TExCompMgr m;
    m.fSubSignature = signatur;
    for (const TRecordClassInfo* c : StammdatenPakete::ExportTabellen(StammdatenPakete::TExport::Fibu))
        m.AddTable(c);
    m.ExportToFile(datei);
}

// The source client of a size, kept for the runs of that size.
std::unique_ptr<qktest::MandantTestDb> g_quelle;
int g_quelleN = -1;
bool g_quelleBanken = false;
void spQuelle(int n, bool banken)
{
    if (g_quelle && g_quelleN == n && g_quelleBanken == banken)
        return;
    g_quelle.reset();
    g_quelle = std::make_unique<qktest::MandantTestDb>();
    g_quelleN = n;
    g_quelleBanken = banken;
    spAdressen(n, banken);
}

void BM_FibuExportHelfer(benchmark::State& state)
{
    const int n = int(state.range(0));
    spQuelle(n, false);
    for (auto _ : state)
        StammdatenPakete::ExportiereStammdatenFibu(spDatei("fibu", n));
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FibuExportRoh(benchmark::State& state)
{
    const int n = int(state.range(0));
    spQuelle(n, false);
    for (auto _ : state)
        spRohExport(spDatei("roh", n), QStringLiteral("FIBU"));
    state.SetItemsProcessed(state.iterations() * n);
}

// Runs import into an empty client each iteration and checks that every address arrived.
template <class F>
void spImportLauf(benchmark::State& state, int n, F import)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto ziel = std::make_unique<qktest::MandantTestDb>();
        spBenutzer();
        state.ResumeTiming();
        const bool geschrieben = import();
        state.PauseTiming();
        const int64_t adressen = spAnzahl<TBaseAdresse>();
        ziel.reset();
        if (!geschrieben || adressen < n) {
            static std::string text;
            TLogHeader& log = glbFibuExImHelper().Log();
            text = "the import did not store every address: " + std::to_string(adressen) + (geschrieben ? "" : ", not written")
                + (log.Count() > 0 ? ": " + log.GetItem(0)->text().toStdString() : std::string());
            state.SkipWithError(text.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_WwfbImportHelfer(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString datei = spDatei("wwfb", n);
    spQuelle(n, false);
    StammdatenPakete::Exportiere(StammdatenPakete::TExport::Fibu, datei, QStringLiteral("WWFB"));
    g_quelle.reset();
    spImportLauf(state, n, [&] { return StammdatenPakete::ImportiereStammdaten(datei); });
}

void BM_WwfbImportRoh(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString datei = spDatei("wwfbroh", n);
    spQuelle(n, false);
    spRohExport(datei, QStringLiteral("WWFB"));
    g_quelle.reset();
    spImportLauf(state, n, [&] {
        TabellenKlassenRegistrieren();
        TImCompMgr m;
        m.fSubSignature = QStringLiteral("WWFB");
        m.ImportFromFile(datei);
        return m.fGeschrieben;
    });
}

void BM_BankenImport(benchmark::State& state)
{
    const int b = int(state.range(0));
    const QString datei = spDatei("banken", b);
    spQuelle(b, true);
    StammdatenPakete::Exportiere(StammdatenPakete::TExport::Fibu, datei, QStringLiteral("WWFB"));
    g_quelle.reset();
    spImportLauf(state, b, [&] {
        const bool ok = StammdatenPakete::ImportiereStammdaten(datei);
        return ok && spAnzahl<TBaseBank>() >= b && spAnzahl<TBaseAdresseBank>() >= b;
    });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    // The addresses are written by the logged-in user, as in the program.
    auto anmeldung = std::make_unique<TBenchAnmeldung>();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_FIBUPAKET", {20000});
    const std::vector<int> banken = BenchGroessen("QK_BENCH_BANKEN", {1000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_FibuExportRoh", BM_FibuExportRoh)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_FibuExportHelfer", BM_FibuExportHelfer)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_WwfbImportRoh", BM_WwfbImportRoh)->Arg(n)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_WwfbImportHelfer", BM_WwfbImportHelfer)->Arg(n)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    for (int b : banken)
        for (int m : {b, 10 * b})
            benchmark::RegisterBenchmark("BM_BankenImport", BM_BankenImport)->Arg(m)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_quelle.reset();
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_FibuExportHelfer/" + t + "/iterations:3/real_time", "BM_FibuExportRoh/" + t + "/iterations:3/real_time",
                            ("FIBU package export with the accounting helper / exchange manager alone, N=" + t).c_str());
        reporter.PrintRatio("BM_WwfbImportHelfer/" + t + "/iterations:2/real_time", "BM_WwfbImportRoh/" + t + "/iterations:2/real_time",
                            ("WWFB master-data import / raw package import, N=" + t).c_str());
    }
    for (int b : banken)
        reporter.PrintRatio("BM_BankenImport/" + std::to_string(10 * b) + "/iterations:2/real_time",
                            "BM_BankenImport/" + std::to_string(b) + "/iterations:2/real_time",
                            ("master-data import of ten times the banks, B=" + std::to_string(b)).c_str());
    benchmark::Shutdown();
    anmeldung.reset();
    return 0;
}
