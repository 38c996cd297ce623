// Reading bank statements: a camt.053 statement of 20,000 entries (about 5 MiB) against a bare
// libxml2 parse of the same file, and the scan of a statement folder of 2,000 files, 1,900 of
// them on the ignore list, against listing the folder with sizes and times.

#include "app/statements/CamtLeser.h"
#include "app/statements/ZahlungseingangFileMgr.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "bench/BenchRatio.h"

#include <libxml/parser.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

// Prepares its input on first use in one temporary folder: a large statement written by
// grosserAuszug() and a folder of small files made by Scanordner. Each reader under test is paired
// with a bare baseline over the same input, and main prints the ratio of each pair. A reader whose
// result has the wrong size marks its run as an error, so no ratio rests on work left undone.
constexpr int kEintraege = 20000;
constexpr int kDateien = 2000;
constexpr int kIgnoriert = 1900;
const char* const kProbe = "/work/shared/testdata/camt/genkgo-camt/data/camt053.v2.multi.statement.xml";

// Created on the first call and removed with its contents when the static is destroyed at exit.
QTemporaryDir& ordner()
{
    static QTemporaryDir d;
    return d;
}

// The sample statement with its first entry repeated: a statement of a busy account.
QString grosserAuszug()
{
    QFile f(QString::fromLatin1(kProbe));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray probe = f.readAll();
    // Spans the first entry up to the end of its closing tag, whose length is the 7. Without a
    // closing tag the end becomes -1 + 7 = 6, ahead of any entry further into the file, and the
    // test below rejects it.
    const qsizetype anfang = probe.indexOf("<Ntry>"), ende = probe.indexOf("</Ntry>") + 7;
    if (anfang < 0 || ende < anfang)
        return QString();
    // An entry as banks send them for a card or transfer payment: amount, dates, reference and
    // purpose, about 260 bytes, so the statement is about 5 MiB.
    const QByteArray eintrag = "<Ntry><Amt Ccy=\"EUR\">12.34</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2014-12-31</Dt>"
                               "</BookgDt><ValDt><Dt>2014-12-31</Dt></ValDt><BkTxCd/><NtryDtls><TxDtls><Refs><EndToEndId>E2E-4711</EndToEndId>"
                               "</Refs><RmtInf><Ustrd>Rechnung 000000001</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
    // The copies take the place of the sample's first entry; what follows that entry stays, so the
    // result can hold more than kEintraege entries.
    QByteArray text = probe.left(anfang);
    text.reserve(probe.size() + eintrag.size() * kEintraege);
    for (int i = 0; i < kEintraege; ++i)
        text += eintrag;
    text += probe.mid(ende);
    const QString pfad = ordner().filePath(QStringLiteral("gross.xml"));
    QFile out(pfad);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return QString();
    return pfad;
}

void BM_Libxml2Parse(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the statement is then written only once here.
    static const QByteArray pfad = QFile::encodeName(grosserAuszug());
    for (auto _ : state) {
        // XML_PARSE_NONET forbids network access while parsing. Building and freeing the tree both
        // count in the time.
        xmlDocPtr doc = xmlReadFile(pfad.constData(), nullptr, XML_PARSE_NONET);
        if (!doc) {
            state.SkipWithError("parse failed");
            return;
        }
        xmlFreeDoc(doc);
    }
}

void BM_CamtLesen(benchmark::State& state)
{
    static const QString pfad = grosserAuszug();
    for (auto _ : state) {
        TCAMTReader r;
        r.FileName = pfad;
        r.Start();
        // Tests for too few, not for an exact number, since later entries of the sample are read
        // as well.
        if (int(r.ResultList().size()) < kEintraege) {
            state.SkipWithError("entries missing");
            return;
        }
        benchmark::DoNotOptimize(r.ResultList().data());
    }
    state.SetItemsProcessed(state.iterations() * kEintraege);
}

// The folder and the ignore list with 1,900 of its files.
struct Scanordner {
    QString pfad;
    QStringList ignoriert;
    // Writes datei0000.dat to datei1999.dat and lists the first 1,900, which leaves datei1900.dat
    // to datei1999.dat for the scan to look into.
    Scanordner()
    {
        pfad = ordner().filePath(QStringLiteral("scan"));
        QDir().mkpath(pfad);
        for (int i = 0; i < kDateien; ++i) {
            const QString name = QStringLiteral("datei%1.dat").arg(i, 4, 10, QLatin1Char('0'));
            QFile f(QDir(pfad).filePath(name));
            if (f.open(QIODevice::WriteOnly)) {
                f.write(QByteArray("kein Auszug ") + QByteArray::number(i));
                // The buffered bytes must reach the file before its time is set; written at close,
                // they would move the modification time back to now.
                f.flush();
                // Written a minute ago: finished files, not ones the bank is still writing.
                f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
            }
            // The "0" and the folder are the values BM_OrdnerScan hands to the scan; keep both
            // places in step.
            if (i < kIgnoriert)
                TZahlungseingangFileMgr::IgnoreEintragen(ignoriert, TZahlungseingangFileMgr::IgnoreEintrag(QStringLiteral("0"), pfad, name));
        }
    }
};

Scanordner& scanordner()
{
    static Scanordner s;
    return s;
}

void BM_OrdnerListe(benchmark::State& state)
{
    // Fetched ahead of the loop, so that creating the files is not timed.
    const QString pfad = scanordner().pfad;
    for (auto _ : state) {
        qint64 summe = 0;
        for (const QFileInfo& fi : QDir(pfad).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
            summe += fi.size() + fi.lastModified().toMSecsSinceEpoch();
        benchmark::DoNotOptimize(summe);
    }
}

void BM_OrdnerScan(benchmark::State& state)
{
    TZahlungseingangMgr mgr {QString()};
    for (auto _ : state) {
        // A copy per pass, because the scan adds to the list it is given. On a shared list the
        // second pass would find all 2,000 files ignored and look into none.
        QStringList ignoriert = scanordner().ignoriert;
        TZahlungseingangFileMgr scan(&mgr);
        scan.BaseDir = scanordner().pfad;
        scan.SetIgnoreList(&ignoriert, QStringLiteral("0"));
        scan.Start();
        // 1,900 entries go in, and the other 100 files hold no statement, so the scan must add
        // each of them to reach 2,000.
        if (ignoriert.size() != kDateien) {
            state.SkipWithError("the other files were not put on the ignore list");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kDateien);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_Libxml2Parse", BM_Libxml2Parse)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_CamtLesen", BM_CamtLesen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_OrdnerListe", BM_OrdnerListe)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_OrdnerScan", BM_OrdnerScan)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These benchmarks take no argument, so only /real_time follows the registered name.
    reporter.PrintRatio("BM_CamtLesen/real_time", "BM_Libxml2Parse/real_time", "camt.053 of 20,000 entries read / bare libxml2 parse");
    reporter.PrintRatio("BM_OrdnerScan/real_time", "BM_OrdnerListe/real_time",
        "scan of 2,000 files, 1,900 ignored / listing the folder with sizes and times");
    return 0;
}
