/*
 * Measures speed in two modal windows and shows the figures in labels. The database window times
 * rounds of setting up a client record and of inserting and removing one, and converts them to
 * rounds per second. The drive window checks its inputs, writes test files with different routines
 * and then reads them back, timing each pass separately. The writing passes have to come first,
 * because each reading pass opens a file that an earlier pass left in the folder. The object names
 * set here are also the path parts by which TFibuTest finds forms and controls.
 */
#include "app/admin/FSpeedTest.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <memory>

namespace {

// The name makes the label reachable through findChild; the text stays empty until a measurement
// fills it. The parent owns the label.
QLabel* marke(QWidget* eltern, const QString& name)
{
    auto* l = new QLabel(eltern);
    l->setObjectName(name);
    return l;
}

// Rounds per second of a measured time; a time too short to measure counts as one millisecond.
double proSekunde(int runden, qint64 ms) { return runden * 1000.0 / double(std::max<qint64>(ms, 1)); }

} // namespace

// ---------------------------------------------------------------- database

TfmSpeedTest::TfmSpeedTest(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmSpeedTest"));
    setWindowTitle(QStringLiteral("Geschwindigkeitstest"));
    auto* g = new QGridLayout(this);
    // The array counts from 0 but captions and object names count from 1, so lbTest[0] is the
    // object "lbTest1" beside "Test 1:".
    for (int i = 0; i < 3; ++i) {
        g->addWidget(new QLabel(QStringLiteral("Test %1:").arg(i + 1), this), i, 0);
        lbTest[i] = marke(this, QStringLiteral("lbTest%1").arg(i + 1));
        g->addWidget(lbTest[i], i, 1);
    }
    nbOk = new QPushButton(QStringLiteral("OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbSchliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    g->addWidget(nbOk, 3, 0);
    g->addWidget(nbSchliessen, 3, 1);
    // Runs the measurement in the click handler and leaves the window open, so the test can be
    // repeated; only the other button sets a modal result.
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { Ausfuehren(); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}

TfmSpeedTest::~TfmSpeedTest() = default;

void TfmSpeedTest::Ausfuehren()
{
    const QLocale l;
    QElapsedTimer uhr;
    uhr.start();
    // The record of a round is destroyed at the end of the loop body, so none from this loop is
    // still alive when the next round calls CloseUnused.
    for (int i = 0; i < Runden; ++i) {
        Dictionaries()->CloseUnused();
        auto m = std::make_unique<DFibuKl::TMandant>();
        m->GetPB();
    }
    // With 201 rounds, 500 ms give 402.00 per second; the text uses the decimal separator of the
    // default locale.
    lbTest[0]->setText(l.toString(proSekunde(Runden, uhr.elapsed()), 'f', 2));
    // Restarted only after the first figure is shown, so that setting the label does not count
    // towards the second measurement.
    uhr.restart();
    for (int i = 0; i < Runden; ++i) {
        // Each round is a RunInTransaction call of its own, so the figure includes the cost of the
        // transaction. Insert and Remove stand in the same call, which frees TestCode again for
        // the next round; without the Remove the second round would meet the row of the first.
        RunInTransaction([] {
            DFibuKl::TMandant m;
            m.fCode = TestCode;
            m.SMatchcode(QStringLiteral("SPEEDTEST"));
            m.SBezeichnung(QStringLiteral("SpeedTest Mandant"));
            m.GetPB()->Insert();
            m.GetPB()->Remove();
        });
    }
    lbTest[1]->setText(l.toString(proSekunde(Runden, uhr.elapsed()), 'f', 2));
    lbTest[2]->setText(l.toString(0.0, 'f', 2));
}

void TfmSpeedTest::Anzeigen()
{
    // The unique_ptr owns the form and destroys it once ShowModal has returned, so the figures end
    // with the window.
    std::unique_ptr<TfmSpeedTest> d(TFormBase::CreateForm<TfmSpeedTest>());
    d->ShowModal();
}

// ---------------------------------------------------------------- drive

TfmDrvSpeedTest::TfmDrvSpeedTest(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmDrvSpeedTest"));
    setWindowTitle(QStringLiteral("Geschwindigkeitstest"));
    auto* g = new QGridLayout(this);
    // Builds one input row: caption in column 0, edit field over columns 1 and 2. The returned
    // pointer is kept in a member for Starten, while the form as parent owns the widget.
    const auto eingabe = [this, g](int zeile, const QString& text, const char* name, const QString& vorgabe) {
        g->addWidget(new QLabel(text, this), zeile, 0);
        auto* e = new QLineEdit(vorgabe, this);
        e->setObjectName(QString::fromLatin1(name));
        g->addWidget(e, zeile, 1, 1, 2);
        return e;
    };
    edZeilenlaenge = eingabe(0, QStringLiteral("Zeilenlänge:"), "edZeilenlaenge", QStringLiteral("1000"));
    edFilegroesse = eingabe(1, QStringLiteral("Filegröße in MB:"), "edFilegroesse", QStringLiteral("10"));
    // The machine's temporary folder stands where a fixed drive letter stood.
    edVerzeichnis = eingabe(2, QStringLiteral("Verzeichnis"), "edVerzeichnis", QDir::toNativeSeparators(QDir::tempPath() + u'/'));
    cbTextdatei = new QCheckBox(QStringLiteral("Textdatei-Routinen der Laufzeit"), this);
    cbTextdatei->setObjectName(QStringLiteral("cbTextdatei"));
    cbTextdatei->setChecked(true);
    g->addWidget(cbTextdatei, 3, 0, 1, 3);
    // The position in this list is the slot number that Starten hands to laufen, so reordering the
    // captions means changing those numbers as well. Slots follow the display, not the order of
    // execution: slot 5 is measured before slot 2.
    const QString namen[6] = {QStringLiteral("TextWriter:"), QStringLiteral("Textdatei schreiben:"), QStringLiteral("TextReader:"),
                              QStringLiteral("Textdatei lesen:"), QStringLiteral("Stream read:"), QStringLiteral("Stream write:")};
    for (int i = 0; i < 6; ++i) {
        g->addWidget(new QLabel(namen[i] + QStringLiteral("  Zeit in ms:"), this), 4 + i, 0);
        lbZeit[i] = marke(this, QStringLiteral("lbZeit%1").arg(i));
        g->addWidget(lbZeit[i], 4 + i, 1);
        auto* kb = new QLabel(QStringLiteral("kB/s:"), this);
        g->addWidget(kb, 4 + i, 2);
        lbRate[i] = marke(this, QStringLiteral("lbRate%1").arg(i));
        g->addWidget(lbRate[i], 4 + i, 3);
    }
    lbStatus = marke(this, QStringLiteral("lbStatus"));
    // Row 10 follows the six result rows 4 to 9; another measured method would have to push this
    // row down.
    g->addWidget(lbStatus, 10, 0, 1, 2);
    nbStart = new QPushButton(QStringLiteral("Start"), this);
    nbStart->setObjectName(QStringLiteral("nbStart"));
    g->addWidget(nbStart, 10, 3);
    ConnectGuarded(nbStart, &QPushButton::clicked, [this] { Starten(); });
}

TfmDrvSpeedTest::~TfmDrvSpeedTest() = default;

// The cast comes before the multiplication because 100000 MB times 1000000 exceeds 32 bits. The
// division rounds down: 10 MB in lines of 1000 bytes give 10000 lines, in lines of 3 bytes
// 3333333. laenge must not be 0, which Starten ensures with its lower limit of 3.
int64_t TfmDrvSpeedTest::Zeilenanzahl(int laenge, int mb) { return int64_t(mb) * 1000000 / laenge; }

QByteArray TfmDrvSpeedTest::Zeile(int laenge)
{
    // The two bytes left out are the CR LF that the writers append. Lengths below 2 give an empty
    // line, and the loop sets every byte of the uninitialized array.
    QByteArray z(std::max(laenge - 2, 0), Qt::Uninitialized);
    for (int i = 1; i <= z.size(); ++i)
        z[i - 1] = char(65 + i % 26);
    return z;
}

void TfmDrvSpeedTest::Starten()
{
    bool ok1 = false, ok2 = false;
    const int laenge = edZeilenlaenge->text().trimmed().toInt(&ok1);
    const int mb = edFilegroesse->text().trimmed().toInt(&ok2);
    // toInt clears the flag for text that is no number and for values beyond the int range. Both
    // range checks stand before any file is touched, and the code below relies on them not
    // returning after a bad value.
    if (!ok1 || laenge < 3 || laenge > 1000000)
        EValidationViolation::CreateAndRaise(QStringLiteral("Die Zeilenlänge muss eine Zahl von 3 bis 1000000 sein."), 0, edZeilenlaenge);
    if (!ok2 || mb < 1 || mb > 100000)
        EValidationViolation::CreateAndRaise(QStringLiteral("Die Filegröße muss eine Zahl von 1 bis 100000 sein."), 0, edFilegroesse);
    QString ordner = QDir::fromNativeSeparators(edVerzeichnis->text().trimmed());
    // The file names are appended directly, so the folder has to end in a slash.
    if (!ordner.endsWith(u'/'))
        ordner += u'/';
    if (!QDir(ordner).exists())
        EValidationViolation::CreateAndRaise(QStringLiteral("Das Verzeichnis \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(ordner)), 0,
                                             edVerzeichnis);
    lbStatus->setText(QStringLiteral("Start"));
    // Every writing pass produces n lines of laenge bytes, which keeps the passes comparable.
    const int64_t n = Zeilenanzahl(laenge, mb);
    const QByteArray zeile = Zeile(laenge);
    const QString datei[3] = {ordner + QStringLiteral("Test.txt"), ordner + QStringLiteral("Test2.txt"), ordner + QStringLiteral("Test3.txt")};
    // The test files go also when a pass fails.
    const auto weg = qScopeGuard([&] {
        for (const QString& d : datei)
            QFile::remove(d);
    });
    const auto fehler = [](const QString& d, const QString& text) {
        throw Exception(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(d), text));
    };
    const auto oeffnen = [&](QFile& f, QIODevice::OpenMode modus) {
        if (!f.open(modus))
            fehler(f.fileName(), f.errorString());
    };
    // Times one pass and fills the row of its slot. Bytes per millisecond equal kB per second, so
    // 10 MB in 50 ms show 200000. The rate uses the nominal size mb, and the minimum of 1 ms
    // avoids a division by zero. If arbeit throws, the row keeps its text and the remaining passes
    // are skipped.
    const auto laufen = [&](int platz, const std::function<void()>& arbeit) {
        QElapsedTimer uhr;
        uhr.start();
        arbeit();
        const qint64 ms = std::max<qint64>(uhr.elapsed(), 1);
        lbZeit[platz]->setText(QString::number(ms));
        lbRate[platz]->setText(QString::number(int64_t(mb) * 1000000 / ms));
        // Lets the window draw the new figures, since the passes run in the main thread.
        QApplication::processEvents();
    };
    laufen(0, [&] {
        QFile f(datei[0]);
        oeffnen(f, QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream s(&f);
        const QString text = QString::fromLatin1(zeile);
        for (int64_t i = 0; i < n; ++i)
            s << text << "\r\n";
        // Pushes the buffered rest to the file while the clock runs, and before the status is
        // read, so that a failure in the last part is noticed too.
        s.flush();
        if (s.status() != QTextStream::Ok)
            fehler(datei[0], f.errorString());
    });
    // fopen needs the path in the file system's encoding. The array lives outside the lambdas
    // because the reading pass uses it again.
    const QByteArray pfad2 = QFile::encodeName(datei[1]);
    if (cbTextdatei->isChecked()) {
        laufen(1, [&] {
            std::FILE* f = std::fopen(pfad2.constData(), "wb");
            if (!f)
                fehler(datei[1], QString::fromLocal8Bit(std::strerror(errno)));
            bool gut = true;
            for (int64_t i = 0; i < n && gut; ++i)
                gut = std::fputs(zeile.constData(), f) >= 0 && std::fputs("\r\n", f) >= 0;
            // fclose is evaluated first so that the file is closed even after a failed fputs; it
            // also reports errors that appear only when the buffer is written out.
            if (std::fclose(f) != 0 || !gut)
                fehler(datei[1], QStringLiteral("Schreibfehler"));
        });
    }
    laufen(5, [&] {
        QFile::remove(datei[2]);
        QFile f(datei[2]);
        oeffnen(f, QIODevice::WriteOnly);
        const QByteArray mitEnde = zeile + "\r\n";
        for (int64_t i = 0; i < n; ++i)
            if (f.write(mitEnde) != mitEnde.size())
                fehler(datei[2], f.errorString());
    });
    laufen(2, [&] {
        QFile f(datei[0]);
        oeffnen(f, QIODevice::ReadOnly);
        QTextStream s(&f);
        while (!s.atEnd())
            s.readLine();
    });
    if (cbTextdatei->isChecked()) {
        laufen(3, [&] {
            std::FILE* f = std::fopen(pfad2.constData(), "rb");
            if (!f)
                fehler(datei[1], QString::fromLocal8Bit(std::strerror(errno)));
            // A line takes laenge bytes with its CR LF, plus the terminating zero of fgets, so
            // each call fetches one whole line.
            std::vector<char> puffer(size_t(laenge) + 2);
            while (std::fgets(puffer.data(), int(puffer.size()), f)) {
            }
            std::fclose(f);
        });
    }
    laufen(4, [&] {
        QFile f(datei[2]);
        oeffnen(f, QIODevice::ReadOnly);
        // Reads blocks of one line's length. The file is an exact multiple of that, so the loop
        // ends with an empty block at the end of the file.
        while (f.read(laenge).size() == laenge) {
        }
    });
    lbStatus->setText(QStringLiteral("Fertig"));
}

void TfmDrvSpeedTest::Anzeigen()
{
    std::unique_ptr<TfmDrvSpeedTest> d(TFormBase::CreateForm<TfmDrvSpeedTest>());
    d->ShowModal();
}
