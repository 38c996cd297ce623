// Upstream-system converters against their floors, each beside its baseline in one process:
// - "Turista Schnittstelle" on a booking file of N lines (50 accounts, every fourth line on a
//   vendor "3…" the client looks up) against one read, split and write of the same file;
// - "Hobex Schnittstelle" on a transaction list of N lines against the generic "CSV
//   Schnittstelle" reading the same file by its column names;
// - "JTL Schnittstelle (neu)" a second time over the same N invoice lines, every key already
//   taken, against its first run;
// - "ELEG Schnittstelle XML" on 20 camt files with 50,000 turnovers on 50 accounts against the
//   camt reader alone on the same files;
// - "Cargosoft Schnittstelle" on a folder of 1,000 files of which 990 are listed as done in
//   "already.txt", against the same converter on a folder of the 10 new files alone.
//
// N defaults to 100,000 lines; QK_BENCH_ZEILEN="20000" runs other sizes.

#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/converters/JtlKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImporte.h"
#include "app/statements/CamtLeser.h"

#include "base/utils/NumberSeparators.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <string>

namespace {

QTemporaryDir* g_ordner = nullptr;

QString vkPfad(const QString& name) { return g_ordner->filePath(name); }

// The converter's temporary folder starts empty on every run.
QString vkArbeit()
{
    const QString tmp = vkPfad(QStringLiteral("tmp"));
    QDir(tmp).removeRecursively();
    return tmp;
}

std::unique_ptr<TBaseVtlImportConverter> vkKonverter(const QString& name, int slot, const QString& ein)
{
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(name);
    if (!k)
        throw std::runtime_error(name.toStdString() + " is not registered");
    k->InitImportFileConfigs();
    k->SetInputFileName(slot, ein);
    k->SetTmpOutputDir(vkArbeit());
    return k;
}

// The booking file: invoices of customers 20000 to 20049 against revenue, every fourth a
// purchase on vendor 300000 to 300049 against expenses, amounts with a thousands point.
QString turistaDatei(int n)
{
    const QString datei = vkPfad(QStringLiteral("turista_%1.txt").arg(n));
    if (QFileInfo::exists(datei))
        return datei;
    TVtlTextWriter w(datei, true);
    for (int i = 0; i < n; ++i) {
        QStringList f(32);
        f[2] = QStringLiteral("%1.03.2027").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        f[3] = QStringLiteral("R%1").arg(i);
        f[4] = QStringLiteral("AR");
        f[6] = QStringLiteral("EUR");
        f[9] = QStringLiteral("1.%1,%2").arg(100 + i % 900).arg(i % 100, 2, 10, QLatin1Char('0'));
        const bool einkauf = i % 4 == 3;
        // A purchase without VAT asks whether its vendor has a VAT id.
        f[11] = einkauf ? QStringLiteral("0,00") : QStringLiteral("%1,00").arg(i % 200);
        f[13] = einkauf ? QStringLiteral("0") : QStringLiteral("20");
        f[14] = QStringLiteral("Reise %1").arg(i);
        f[15] = einkauf ? QStringLiteral("5000") : QStringLiteral("%1").arg(20000 + i % 50);
        f[24] = einkauf ? QStringLiteral("%1").arg(300000 + i % 50) : QStringLiteral("4000");
        w.WriteLine(f.join(u'\t'));
    }
    w.Close();
    return datei;
}

void BM_TuristaConversion(benchmark::State& state)
{
    const QString ein = turistaDatei(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<qktest::MandantTestDb>();
        auto k = vkKonverter(QStringLiteral("Turista Schnittstelle"), 2, ein);
        state.ResumeTiming();
        try {
            k->ConvertFiles();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        if (k->GetVtlImportList().size() != 2) {
            state.SkipWithError("no travel-account and journal importers");
            break;
        }
        k.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: every line read, split at TAB with quotes, trimmed and written again.
void BM_TuristaRaw(benchmark::State& state)
{
    const QString ein = turistaDatei(int(state.range(0)));
    int64_t felder = 0;
    for (auto _ : state) {
        TVtlTextReader r(ein);
        TVtlTextWriter w(vkPfad(QStringLiteral("roh.txt")), true);
        QString z;
        while (r.ReadLine(z)) {
            QStringList f = CsvTeilen(z, u'\t', u'"');
            for (QString& s : f)
                s = s.trimmed();
            felder += f.size();
            w.WriteLine(f.join(u'\t'));
        }
        w.Close();
    }
    benchmark::DoNotOptimize(felder);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The card provider's transaction list of n lines (50 terminals, two card kinds, 90 days), with
// the settings that let the generic CSV interface read the same file by its column names.
QString hobexDatei(int n)
{
    const QString ordner = vkPfad(QStringLiteral("hobex_%1").arg(n));
    const QString datei = ordner + QStringLiteral("/transaktionen.csv");
    if (QFileInfo::exists(datei))
        return datei;
    QDir().mkpath(ordner);
    {
        TVtlTextWriter cfg(ordner + QStringLiteral("/CSVImport.cfg"), true);
        for (const char* z : {"[RECHNUNGSNUMMER]", "@@=RECEIPT", "[RECHNUNGSDATUM]", "@@=PAYMULDATE", "[BRUTTOBETRAG]", "@@=NATIVEAMOUNT", "[MWSTBETRAG]",
                              "@@=NATIVETAX", "[WAEHRUNG]", "@@=NATIVECURRENCY", "[SOLLKONTO]", "@@=TID", "[HABENKONTO]", "@@=SUBTYPE"})
            cfg.WriteLine(QString::fromLatin1(z));
        cfg.Close();
    }
    TVtlTextWriter w(datei, true);
    w.WriteLine(QStringLiteral("TID;Paymuldate;Type;Clearingdate;Turnoverdate;Subtype;Receipt;Nativeamount;Nativecurrency;Nativedisagio;Nativetxfee;"
                               "Nativetax;Nativetransferamount;Referencenumber;"));
    for (int i = 0; i < n; ++i) {
        const QString tag = QDate(2027, 1, 1).addDays(i % 90).toString(QStringLiteral("dd.MM.yyyy"));
        const int cent = 100 + (i * 7919) % 50000;
        w.WriteLine(QStringLiteral("%1;%2;CARD;%2;%2;%3;R%4;%5,%6;EUR;0,10;0,05;0,03;%5,%6;X%4;")
                        .arg(30000 + i % 50)
                        .arg(tag, i % 2 ? QStringLiteral("VISA") : QStringLiteral("MASTERCARD"))
                        .arg(i)
                        .arg(cent / 100)
                        .arg(cent % 100, 2, 10, QLatin1Char('0')));
    }
    w.Close();
    return datei;
}

void BM_Konvertierung(benchmark::State& state, const char* name)
{
    const QString ein = hobexDatei(int(state.range(0)));
    for (auto _ : state) {
        auto k = vkKonverter(QString::fromLatin1(name), 0, ein);
        try {
            k->ConvertFiles();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        if (k->GetVtlImportList().size() != 1) {
            state.SkipWithError("no journal importer");
            break;
        }
        k.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A folder of `dateien` Cargosoft files of ten lines each, the first `erledigt` of them listed
// in "already.txt"; the path of the list, the converter's choice of "every new file".
QString cargosoftOrdner(int dateien, int erledigt)
{
    const QString ordner = vkPfad(QStringLiteral("cargosoft_%1_%2").arg(dateien).arg(erledigt));
    const QString liste = ordner + QStringLiteral("/already.txt");
    if (QFileInfo::exists(liste))
        return liste;
    QDir().mkpath(ordner);
    QStringList fertig;
    for (int d = 0; d < dateien; ++d) {
        const QString name = QStringLiteral("journal%1.txt").arg(d, 4, 10, QLatin1Char('0'));
        TVtlTextWriter w(ordner + u'/' + name, true);
        for (int i = 0; i < 10; ++i) {
            QStringList f(48);
            f[2] = QStringLiteral("S");
            f[3] = QStringLiteral("4000");
            f[5] = QStringLiteral("Fracht");
            f[6] = QStringLiteral("01032027");
            f[8] = QStringLiteral("F%1-%2").arg(d).arg(i);
            f[10] = QStringLiteral("12,00");
            f[11] = QStringLiteral("10,00");
            f[20] = QStringLiteral("D");
            f[21] = QStringLiteral("%1").arg(20000 + i);
            w.WriteLine(f.join(u'|'));
        }
        w.Close();
        if (d < erledigt)
            fertig << name;
    }
    TextZeilenSchreiben(liste, fertig);
    return liste;
}

void BM_CargosoftFolder(benchmark::State& state, int dateien, int erledigt)
{
    const QString liste = cargosoftOrdner(dateien, erledigt);
    int64_t zeilen = 0;
    for (auto _ : state) {
        auto k = vkKonverter(QStringLiteral("Cargosoft Schnittstelle"), 0, liste);
        try {
            k->ConvertFiles();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        zeilen = TextZeilenLesen(k->GetTmpOutputDir() + QStringLiteral("Journal.txt")).size();
        state.ResumeTiming();
    }
    if (zeilen != 10 * (dateien - erledigt))
        state.SkipWithError("the journal does not hold the new files' lines");
}

// The merchandise system's invoice file of n lines (one voucher each, dated yesterday: keys older
// than 60 days are forgotten) and, for the second run, its key file holding every line's key,
// as the first run leaves it once its imports went through.
QString jtlDatei(int n, bool zweiterLauf)
{
    const QString ordner = vkPfad(QStringLiteral("jtl_%1_%2").arg(n).arg(zweiterLauf ? 2 : 1));
    const QString datei = ordner + QStringLiteral("/rechnungen.csv");
    if (QFileInfo::exists(datei))
        return datei;
    QDir().mkpath(ordner);
    const QString tag = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
    QStringList schluessel;
    TVtlTextWriter w(datei, true);
    w.WriteLine(QStringLiteral("Rechnungsnummer;Netto;Brutto;x;Satz;Gesamtbrutto;Gesamtnetto;Datum;Ziel;Waehrung;Kunde"));
    for (int i = 0; i < n; ++i) {
        const QString z = QStringLiteral("B%1;100,00;120,00;;20;120,00;100,00;%2;0;EUR;%3").arg(i).arg(tag).arg(10000 + i % 500);
        w.WriteLine(z);
        if (zweiterLauf)
            schluessel << jtl::JtlSchluessel(CsvTeilen(z + QString(30, u';'), u';', u'"'), false);
    }
    w.Close();
    if (zweiterLauf)
        TextZeilenSchreiben(datei + QStringLiteral(".imp"), schluessel);
    return datei;
}

void BM_JtlNeu(benchmark::State& state, bool zweiterLauf)
{
    const QString ein = jtlDatei(int(state.range(0)), zweiterLauf);
    qktest::MandantTestDb db;
    for (auto _ : state) {
        auto k = vkKonverter(QStringLiteral("JTL Schnittstelle (neu)"), 0, ein);
        try {
            k->ConvertFiles();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        const qsizetype zeilen = TextZeilenLesen(k->GetTmpOutputDir() + QStringLiteral("Journal.txt")).size();
        if (zeilen != (zweiterLauf ? 0 : state.range(0))) {
            state.SkipWithError("the journal does not hold the lines not yet taken");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A folder of 20 daily camt.053 files, each with one statement of every one of 50 bank
// accounts and 50 turnovers on each: 50,000 turnovers on 50 accounts.
QString elegOrdner()
{
    const QString ordner = vkPfad(QStringLiteral("eleg/eingang"));
    if (QDir(ordner).exists())
        return ordner;
    QDir().mkpath(ordner);
    for (int d = 0; d < 20; ++d) {
        const QString dt = QDate(2027, 3, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
        QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>"
                                   "<GrpHdr><MsgId>M%1</MsgId><CreDtTm>%2T08:00:00</CreDtTm></GrpHdr>")
                        .arg(d)
                        .arg(dt);
        for (int k = 0; k < 50; ++k) {
            x += QStringLiteral("<Stmt><Id>S%1</Id><ElctrncSeqNb>%2</ElctrncSeqNb><CreDtTm>%3T08:00:00</CreDtTm><Acct><Id><IBAN>AT%4</IBAN></Id><Ccy>EUR</Ccy></Acct>"
                                "<Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">1000.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>%3</Dt></Dt></Bal>")
                     .arg(k)
                     .arg(d + 1)
                     .arg(dt)
                     .arg(611904300234573200LL + k);
            for (int i = 0; i < 50; ++i)
                x += QStringLiteral("<Ntry><Amt Ccy=\"EUR\">%1.%2</Amt><CdtDbtInd>%3</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>%4</Dt></BookgDt><ValDt><Dt>%4</Dt></ValDt>"
                                    "<NtryDtls><TxDtls><RmtInf><Ustrd>Umsatz %5</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>")
                         .arg(1 + i * 7 % 300)
                         .arg(i % 100, 2, 10, QLatin1Char('0'))
                         .arg(i % 3 ? QStringLiteral("CRDT") : QStringLiteral("DBIT"))
                         .arg(dt)
                         .arg(i);
            x += QStringLiteral("</Stmt>");
        }
        x += QStringLiteral("</BkToCstmrStmt></Document>\n");
        QFile f(ordner + QStringLiteral("/auszug_%1.xml").arg(d, 2, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(x.toUtf8()) < 0)
            throw std::runtime_error("cannot write the camt file");
    }
    return ordner;
}

// The floor: every statement of the folder read by the camt reader alone.
void BM_CamtLeser(benchmark::State& state)
{
    const QString ordner = elegOrdner();
    size_t umsaetze = 0;
    for (auto _ : state) {
        umsaetze = 0;
        for (const QFileInfo& fi : QDir(ordner).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            TCAMTReader r;
            r.FileName = fi.absoluteFilePath();
            r.Start();
            umsaetze += r.ResultList().size();
        }
    }
    if (umsaetze != 50000)
        state.SkipWithError("the statements do not hold 50,000 turnovers");
}

void BM_ElegConversion(benchmark::State& state)
{
    const QString ordner = elegOrdner();
    qktest::MandantTestDb db;
    ProgImportOrdnerUSR = vkPfad(QStringLiteral("eleg/import")) + u'/';
    for (auto _ : state) {
        auto k = vkKonverter(QStringLiteral("ELEG Schnittstelle XML"), 0, ordner + QStringLiteral("/auszug_00.xml"));
        try {
            k->ConvertFiles();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        const qsizetype zeilen = TextZeilenLesen(ProgImportOrdnerUSR + QStringLiteral("ELEG/Journal.txt")).size();
        if (zeilen < 50000) {
            state.SkipWithError("the journal does not hold every turnover");
            break;
        }
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    QTemporaryDir ordner;
    g_ordner = &ordner;
    // The decimal comma the program fixes at start, which the converters read amounts with.
    SetNumberSeparators(u',', u'.');
    VtlImporte::Registrieren();
    Konverter::TuristaRegistrieren();
    Konverter::CargosoftRegistrieren();
    Konverter::HobexRegistrieren();
    Konverter::CsvRegistrieren();
    Konverter::JtlRegistrieren();
    Konverter::ElegRegistrieren();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_ZEILEN", {100000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_TuristaRaw", BM_TuristaRaw)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_TuristaConversion", BM_TuristaConversion)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_CsvOnHobexFile", BM_Konvertierung, "CSV Schnittstelle")->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_HobexConversion", BM_Konvertierung, "Hobex Schnittstelle")->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_JtlNeuFirstRun", BM_JtlNeu, false)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_JtlNeuSecondRun", BM_JtlNeu, true)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_CamtLeser", BM_CamtLeser)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ElegConversion", BM_ElegConversion)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_CargosoftNewOnly", BM_CargosoftFolder, 10, 0)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_CargosoftMostlyDone", BM_CargosoftFolder, 1000, 990)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_TuristaConversion/" + t + "/iterations:3/real_time", "BM_TuristaRaw/" + t + "/iterations:3/real_time",
                            ("Turista conversion / one read-and-split pass, lines=" + t + " (target <= 6)").c_str());
        reporter.PrintRatio("BM_HobexConversion/" + t + "/iterations:3/real_time", "BM_CsvOnHobexFile/" + t + "/iterations:3/real_time",
                            ("Hobex conversion / the generic CSV interface on the same file, transactions=" + t + " (target <= 2)").c_str());
        reporter.PrintRatio("BM_JtlNeuSecondRun/" + t + "/iterations:3/real_time", "BM_JtlNeuFirstRun/" + t + "/iterations:3/real_time",
                            ("JTL neu, second run over the same lines / the first, lines=" + t + " (target <= 0.5)").c_str());
    }
    reporter.PrintRatio("BM_ElegConversion/iterations:3/real_time", "BM_CamtLeser/iterations:3/real_time",
                        "ELEG, 20 files with 50,000 turnovers on 50 accounts / the camt reader alone (target <= 1.5)");
    reporter.PrintRatio("BM_CargosoftMostlyDone/iterations:20/real_time", "BM_CargosoftNewOnly/iterations:20/real_time",
                        "Cargosoft folder of 1,000 files, 990 done / the 10 new files alone (target <= 1.5)");
    g_ordner = nullptr;
    benchmark::Shutdown();
    return 0;
}
