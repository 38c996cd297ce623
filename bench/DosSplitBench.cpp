// Splitting a DOS accounting file of N lines (default 200,000; QK_BENCH_DOSZEILEN sets others)
// into its table files and its movement file, against reading the same lines, splitting them at
// their tabs and writing them to one file (code page 850 in, Windows-1252 out, as the split does).

#include "app/initext/DosImport.h"

#include "app/services/QxrLibText.h"
#include "base/utils/PelkitStrUtils.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace {

// Points to the directory object on main's stack. It is set before any benchmark runs, and datei()
// uses it unchecked, so the helpers here work only while main holds that object.
QTemporaryDir* g_ordner = nullptr;

// Sachkonto has two sections with the same fields but different target files, matching the two
// account kinds (K and V) written below. There is no section for the Journal lines.
const QStringList kBeschreibung = QString::fromUtf8("[Firma]\nDateiName=Firma.txt\nFelder=Name_1:1,Firma2:2\n\n"
                                                    "[Sachkonto]\nDateiName=Sachkont.txt\nFelder=Ktonr:1,Bezeichnung:2,Mwst_Art_Nr:3\n\n"
                                                    "[Kunde]\nDateiName=Kunde.txt\nFelder=Matchcode:1,Firmenname_1:2,Kunde@Ktonr:3\n\n"
                                                    "[Sachkonto]\nDateiName=Sachkon#.txt\nFelder=Ktonr:1,Bezeichnung:2,Mwst_Art_Nr:3\n")
                                      .split(u'\n');

// The line count is part of the name, so each size keeps its own input, for example
// dosfibu.200000.
QString datei(int n) { return g_ordner->filePath(QStringLiteral("dosfibu.%1").arg(n)); }

// Accounts of both sections, customers and journal lines in turn, a company line first.
void dateiSchreiben(int n)
{
    // Both benchmarks ask for the same file, and the library may call each function several times
    // to settle its iteration count. Only the first call writes it.
    if (QFileInfo::exists(datei(n)))
        return;
    QFile f(datei(n));
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    // This line counts towards n, which is why the loop starts at 1. Byte 81 is the code page 850
    // "ü".
    f.write("Firma\tM\x81ller GmbH\t0\r\n");
    for (int i = 1; i < n; ++i) {
        QByteArray z;
        // For 200,000 lines this gives 50,000 each of cases 1, 2 and 3, and 49,999 of case 0, the
        // company line making up the total.
        switch (i % 4) {
        // The literal is broken before the "e" because a hex escape takes every hex digit that
        // follows: \xe1e would be read as one oversized character.
        case 0: z = "Sachkonto\t" + QByteArray::number(1000 + i) + "\tKonto Gr\x94\xe1" "e " + QByteArray::number(i) + "\tK\r\n"; break;
        case 1: z = "Sachkonto\t" + QByteArray::number(1000 + i) + "\tVorsteuer " + QByteArray::number(i) + "\tV\r\n"; break;
        case 2: z = "Kunde\tK" + QByteArray::number(i) + "\tKunde " + QByteArray::number(i) + "\t" + QByteArray::number(200000 + i) + "\r\n"; break;
        default: z = "Journal\t15.01.2026\tAR\t" + QByteArray::number(i) + "\t100,00\r\n"; break;
        }
        f.write(z);
    }
}

void BM_LesenUndSchreiben(benchmark::State& state)
{
    const int n = int(state.range(0));
    dateiSchreiben(n);
    for (auto _ : state) {
        // Both files are opened and closed inside the timed loop, as the split also has to open
        // its own files on each call.
        QFile ein(datei(n));
        QFile aus(g_ordner->filePath(QStringLiteral("roh.txt")));
        if (!ein.open(QIODevice::ReadOnly) || !aus.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        while (!ein.atEnd()) {
            QByteArray roh = ein.readLine();
            while (roh.endsWith('\n') || roh.endsWith('\r'))
                roh.chop(1);
            QStringList w = OemZuAnsi(roh).split(u'\t');
            for (QString& x : w)
                x = x.trimmed();
            // The record name is dropped and the rest rejoined: "Kunde, K2, Kunde 2, 200002"
            // leaves the last three fields.
            aus.write(StrToAnsi(w.mid(1).join(u'\t')) + "\r\n");
        }
    }
}

void BM_Splitten(benchmark::State& state)
{
    const int n = int(state.range(0));
    dateiSchreiben(n);
    const QString ordner = g_ordner->filePath(QStringLiteral("001")) + u'/';
    QDir().mkpath(ordner);
    for (auto _ : state) {
        // A new log for each iteration keeps entries from piling up. It is declared before the
        // split settings that point to it, so it outlives them.
        IniText::TImportProtokoll p;
        IniText::TDosSplit s;
        s.dosDatei = datei(n);
        s.beschreibung = kBeschreibung;
        s.ordner = ordner;
        s.bewegungsDatei = g_ordner->filePath(QStringLiteral("bewegungen.dat"));
        s.protokoll = &p;
        if (IniText::AufsplittenDosDatei(s) != 0)
            state.SkipWithError("split failed");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir ordner;
    g_ordner = &ordner;
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_DOSZEILEN", {200000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_LesenUndSchreiben", BM_LesenUndSchreiben)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Splitten", BM_Splitten)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string text = std::to_string(n);
        // These names must equal the ones the library builds from the registration, such as
        // BM_Splitten/200000/real_time. Adding Iterations or MinTime above would change them.
        reporter.PrintRatio("BM_Splitten/" + text + "/real_time", "BM_LesenUndSchreiben/" + text + "/real_time",
                            ("DOS split / read, split and write, N=" + text).c_str());
    }
    benchmark::Shutdown();
    g_ordner = nullptr;
    return 0;
}
