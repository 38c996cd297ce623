// The audit data medium (minimal table set: account index, account sheets with the opening
// balances appended) of a fiscal year of N movements (default 500,000; expense vouchers of three
// movements each on 1,000 expense accounts), written by the medium's own run from the standard
// export definitions, against a bare cursor walk that writes the same lines: the accounts read
// once, each movement's counter account read over the journal line's key, amounts and dates
// formatted by hand. The walk's account-sheet file must equal the medium's byte for byte.
// QK_BENCH_BEWEGUNGEN="90000" runs other sizes.

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/auditexport/FGDPdUExport.h"
#include "app/auditexport/GDPdUExport.h"
#include "app/auditexport/GDPdUStandardExporte.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <memory>
#include <string>
#include <unordered_map>

namespace {

// One voucher makes three movements, so the count is divided by three and rounded down: 500,000
// gives 166,666 vouchers with 499,998 movements.
struct GdpduBuch {
    qktest::MandantTestDb db;
    PbBuch buch;
    explicit GdpduBuch(int bewegungen)
    {
        for (int i = 0; i < bewegungen / 3; ++i)
            buch.schreiben(i);
        GDPdUStandardExporte::Anlegen();
    }
};

// The book is kept between benchmarks, because building it takes far longer than a benchmark
// should wait. g_medium and g_walk hold the latest account-sheet text of each side for the
// comparison.
std::unique_ptr<GdpduBuch> g_buch;
int g_n = 0;
QTemporaryDir g_ordner;
int g_lauf = 0;
QByteArray g_medium, g_walk;

QString neuerOrdner()
{
    // Each run gets a folder of its own (lauf1, lauf2 and so on), so no run overwrites files of an
    // earlier one. They go together with the temporary folder g_ordner.
    const QString d = QDir(g_ordner.path()).filePath(QStringLiteral("lauf%1").arg(++g_lauf));
    QDir().mkpath(d);
    return d;
}

// Returns the book for n movements and rebuilds it only when the size changes. Both benchmarks of
// one size thus read the same records.
GdpduBuch& buch(int n)
{
    if (!g_buch || g_n != n) {
        // The old book is released first. The assignment alone would build the new one while the
        // old database was still open.
        g_buch.reset();
        g_buch = std::make_unique<GdpduBuch>(n);
        g_n = n;
        // Texts of another size must not meet the new ones in vergleichen.
        g_medium.clear();
        g_walk.clear();
    }
    return *g_buch;
}

QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Called by both benchmarks after each pass. Until both sides have delivered a text there is
// nothing to compare, so the first benchmark passes through here without a result.
void vergleichen(benchmark::State& state)
{
    if (g_medium.isEmpty() || g_walk.isEmpty())
        return;
    if (g_medium != g_walk)
        state.SkipWithError("the walk's account sheets differ from the medium's");
}

// "#,##0.00" with "," and "." as the medium declares them.
QString betragText(Currency c)
{
    // Works on the raw value with four decimals. The sign is taken off first, so that adding half
    // a cent rounds both signs alike: 1234.565 is raw 12345650, becomes 123457 cents and prints as
    // 1.234,57.
    int64_t raw = c.Raw();
    const bool minus = raw < 0;
    if (minus)
        raw = -raw;
    // Currency keeps four decimals; the format rounds half away from zero to two.
    const int64_t cent = (raw + 50) / 100;
    QString ganz = QString::number(cent / 100);
    // Sets the dots from the right. 1234567 gets one at position 4 and one at position 1; p > 0
    // keeps a dot away from the front of 123.
    for (int p = int(ganz.size()) - 3; p > 0; p -= 3)
        ganz.insert(p, QLatin1Char('.'));
    const int64_t rest = cent % 100;
    return (minus ? QStringLiteral("-") : QString()) + ganz + QLatin1Char(',') + QLatin1Char(char('0' + rest / 10))
        + QLatin1Char(char('0' + rest % 10));
}

QString datumText(TDateTime d)
{
    int y = 0, m = 0, t = 0;
    d.DecodeDate(y, m, t);
    // Day and month are padded to two digits, so 5 March 2024 becomes 05.03.2024.
    return QStringLiteral("%1.%2.%3").arg(t, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(y, 4, 10, QLatin1Char('0'));
}

QString zelle(const QString& s)
{
    QString r = s;
    // A quote inside a cell is doubled, so that it does not end the cell: a"b is written as
    // "a""b".
    r.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

void zeile(QByteArray& out, std::initializer_list<QString> zellen)
{
    // Every cell is quoted, an empty one as two quotes. The line end is CR LF, which
    // BM_GDPdUMedium counts to find the number of lines.
    QString z;
    bool erste = true;
    for (const QString& c : zellen) {
        if (!erste)
            z += QLatin1Char(';');
        erste = false;
        z += zelle(c);
    }
    out += z.toUtf8();
    out += "\r\n";
}

// The bare walk: the account index and the account sheets with their opening balances.
void walkSchreiben(const PbBuch& b, const QString& ordner, QByteArray& kontoblatt)
{
    // Account numbers by account ID, filled by the first loop. The later loops look numbers up
    // here and need no account read per movement; an unknown ID yields an empty text.
    std::unordered_map<int32_t, QString> ktonr;
    QByteArray konten;
    zeile(konten, {QStringLiteral("Kontonummer"), QStringLiteral("Kontoart"), QStringLiteral("Kontobezeichnung"),
                   QStringLiteral("Anschrift"), QStringLiteral("PLZ"), QStringLiteral("Ort")});
    {
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            ktonr[int32_t(k.fID)] = k.LKtonr();
            zeile(konten, {k.LKtonr(), QString(), k.LKurztext(), QString(), QString(), QString()});
        }
    }
    QFile kf(QDir(ordner).filePath(QStringLiteral("Konto.txt")));
    if (kf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        kf.write(konten);

    // Both days belong to the range.
    const TDateTime von = TDateTime::EncodeDate(kPbJahr, 1, 1), bis = TDateTime::EncodeDate(kPbJahr, 12, 31);
    QByteArray out;
    zeile(out, {QStringLiteral("Kontonr"), QStringLiteral("Gegenkontonr."), QStringLiteral("Belegdatum"), QStringLiteral("Belegnummer"),
                QStringLiteral("Soll"), QStringLiteral("Haben")});
    // Two cursors on the same table: m walks all movements, g looks up the counter account. With a
    // single one the lookup would lose the position of the walk.
    TBaseKontoBewegung m, g;
    m.GetPB()->SetStatusFilter({4, 9});
    g.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        const TDateTime d = m.LBelegdatum();
        if (d < von || d > bis)
            continue;
        QString gegen;
        // Takes the first main movement of the same journal line that stands on the other side. If
        // there is none, the counter account stays empty.
        g.SetKeyRJournal_Zeile(m.fJouZeile_ID);
        for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fJouZeile_ID == m.fJouZeile_ID; g.GetPB()->Next())
            if (g.LBuchungstyp_Nr() == btHaupt && bool(g.fSollbuchung) != bool(m.fSollbuchung)) {
                gegen = ktonr[int32_t(g.fKonto_ID)];
                break;
            }
        Currency betrag;
        // A net movement shows its net amount, a tax movement its tax, any other the sum: 100 net
        // and 19 tax give 119.
        switch (m.LBetragstyp_Nr()) {
        case btNetto: betrag = Currency(m.fNetto_KB); break;
        case btMwst: betrag = Currency(m.fMwst_KB); break;
        default: betrag = Currency(m.fNetto_KB) + Currency(m.fMwst_KB); break;
        }
        // One of the two columns carries the amount, the other is written as 0,00.
        const QString soll = betragText(m.fSollbuchung ? betrag : Currency());
        const QString haben = betragText(m.fSollbuchung ? Currency() : betrag);
        zeile(out, {ktonr[int32_t(m.fKonto_ID)], gegen, datumText(d), BewegungBelegnummer(int32_t(m.fJouHead_ID), m.LBelegnummer_Alt()), soll, haben});
    }
    TBaseSaldoJahr s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        if (s.fBuchungsjahr_ID != b.jahr)
            continue;
        // A positive opening balance goes to debit, a negative one to credit without its sign:
        // -250 gives 0,00 and 250,00. A zero balance still gets its line, with 0,00 in both
        // columns.
        const Currency eb(s.fEB);
        zeile(out, {ktonr[int32_t(s.fKonto_ID)], QString(), datumText(von), QStringLiteral("EB"), betragText(eb > Currency() ? eb : Currency()),
                    betragText(eb < Currency() ? -eb : Currency())});
    }
    QFile f(QDir(ordner).filePath(QStringLiteral("Kontoblatt.txt")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(out);
    // Handed back as text, so the comparison need not read the file again.
    kontoblatt = out;
}

void BM_BareWalk(benchmark::State& state)
{
    // Fetched before the loop, so building the book is not timed.
    GdpduBuch& b = buch(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const QString ordner = neuerOrdner();
        state.ResumeTiming();
        QByteArray kb;
        walkSchreiben(b.buch, ordner, kb);
        state.PauseTiming();
        // Storing and comparing the text happens while the clock stands still.
        g_walk = kb;
        vergleichen(state);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GDPdUMedium(benchmark::State& state)
{
    GdpduBuch& b = buch(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const QString ordner = neuerOrdner();
        state.ResumeTiming();
        TGDPdUExport e;
        e.SetZielOrdner(ordner);
        e.Datum_Von = QDate(kPbJahr, 1, 1);
        e.Datum_Bis = QDate(kPbJahr, 12, 31);
        GDPdUTabellen::Hinzufuegen(e.Konfiguration(), true, b.buch.jahr);
        e.Start();
        state.PauseTiming();
        // Read back from the folder the export reports as its real target, which is asked for only
        // after the run.
        g_medium = lesen(QDir(e.GetZielordnerEff()).filePath(QStringLiteral("Kontoblatt.txt")));
        // At least the heading and one line per movement must be there. The opening balances come
        // on top, so this is a lower bound.
        if (g_medium.count("\r\n") < state.range(0) + 1)
            state.SkipWithError("the medium's account sheets lack movements");
        vergleichen(state);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

int main(int argc, char** argv)
{
    // The environment is set before the application starts, since Qt chooses its platform then;
    // offscreen needs no display.
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    // The installation folder holds the description's DTD, which the medium copies.
    QTemporaryDir installation;
    QFile::copy(QStringLiteral(QK_GDPDU_DTD), QDir(installation.path()).filePath(QString::fromLatin1(kGDPdUDtd)));
    // Must point to the folder with the DTD before the first medium is written. The temporary
    // folder lives until main returns.
    ProgOrdnerINST = installation.path();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_BEWEGUNGEN", {500000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_BareWalk", BM_BareWalk)->Arg(n)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_GDPdUMedium", BM_GDPdUMedium)->Arg(n)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        // The names must match what the library makes of argument, iteration count and real time,
        // for example BM_BareWalk/500000/iterations:2/real_time.
        reporter.PrintRatio("BM_GDPdUMedium/" + t + "/iterations:2/real_time", "BM_BareWalk/" + t + "/iterations:2/real_time",
                            ("audit medium (minimal set) / bare walk writing the same lines, movements=" + t + " (target <= 1.5)").c_str());
    }
    // As a global the book would otherwise outlive the application object.
    g_buch.reset();
    benchmark::Shutdown();
    return 0;
}
