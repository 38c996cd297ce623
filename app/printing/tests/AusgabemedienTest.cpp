// The output media below the print run: PDFs to a printer over IPP (bins, duplex, copies, page
// ranges, a first-page bin as its own job), and the PDF finishing through qpdf (password, links)
// checked with the qpdf program itself.

#include "app/printing/ListenDaten.h"
#include "app/printing/PdfNachbearbeitung.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/tests/IppTestDrucker.h"

#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <gtest/gtest.h>

namespace {

// Generates small PDFs whose pages read "Seite 1", "Seite 2" and so on, sends them through
// Printerinfo::Drucken to a test printer and compares the jobs it recorded with the printer setup.
// The page texts show which pages ended up in which job. The Drucker fixture gives each test a
// temporary folder with a three-page file, and each of its tests starts its own printer, so job
// lists begin empty. The finishing tests change a PDF in place and read the result with the qpdf
// program, which must be installed where QProcess can find it.
QString pdfMitSeiten(const QString& datei, int seiten)
{
    QPdfWriter w(datei);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    for (int i = 1; i <= seiten; ++i) {
        // The writer starts with its first page open, so three pages need two calls; a call for
        // page 1 would leave an empty sheet in front.
        if (i > 1)
            w.newPage();
        p.drawText(200, 400, QStringLiteral("Seite %1").arg(i));
    }
    // Ending the painter completes the PDF, so the file can be read as soon as the name is
    // returned.
    p.end();
    return datei;
}

// A file that cannot be opened gives an empty array, so a comparison with expected content fails
// without a crash.
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Lauf {
    int code = -1;
    QString ausgabe;
};
// Error output is merged into the normal output, so a failed check can print what qpdf complained
// about. A crashed run gives the code -1.
Lauf qpdf(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("qpdf"), args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Semicolon and comma both separate. The ranges come back sorted and merged: "2-3, 3-4; 6" shares
// page 3 and becomes 2-4, while 6 stays apart because 5 is missing. Empty text is valid and means
// no restriction; page 0, a backward range and an open end are errors.
TEST(Seitenliste, TheDialogsSyntaxBecomesMergedRanges)
{
    using B = Printerinfo::TSeitenbereich;
    struct {
        const char* text;
        bool ok;
        std::vector<B> erwartet;
    } const faelle[] = {
        {"", true, {}},
        {"1; 3; 5-12", true, {{1, 1}, {3, 3}, {5, 12}}},
        {"5-12;1", true, {{1, 1}, {5, 12}}},
        {"2-3, 3-4; 6", true, {{2, 4}, {6, 6}}},
        {"0", false, {}},
        {"4-2", false, {}},
        {"a", false, {}},
        {"1-", false, {}},
    };
    for (const auto& f : faelle) {
        std::vector<B> b;
        EXPECT_EQ(Printerinfo::SeitenlisteLesen(QString::fromLatin1(f.text), b), f.ok) << f.text;
        // The list is compared only after success; what it holds after an error is left open.
        if (f.ok)
            EXPECT_EQ(b, f.erwartet) << f.text;
    }
}

class Drucker : public ::testing::Test {
protected:
    // Must be declared before pdf, whose initializer already uses the folder's path.
    qktest::TempFolder tmp;
    QString pdf = pdfMitSeiten(tmp.path() + QStringLiteral("/liste.pdf"), 3);
};

// Without a bin for the first page everything fits into one job, and the choice of pages is left
// to the printer through page-ranges.
TEST_F(Drucker, CopiesDuplexPagesAndBinReachThePrinterWithTheWholeDocument)
{
    qktest::IppTestDrucker drucker;
    TDruckerEinrichtung d;
    d.Name = drucker.uri();
    d.Exemplare = 2;
    d.Duplex = TDruckerEinrichtung::dpLangeKante;
    d.Schacht = QStringLiteral("tray-2");
    Printerinfo::TCupsAuftrag a;
    a.pdfDatei = pdf;
    a.titel = QStringLiteral("Kundenliste");
    a.seiten = QStringLiteral("2-3");
    a.seitenAnzahl = 3;
    QString fehler;
    std::vector<int> ids;
    ASSERT_TRUE(Printerinfo::Drucken(d, a, fehler, &ids)) << fehler.toStdString();
    const auto jobs = drucker.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    // The caller gets the job numbers assigned by the printer; a new printer's first job is number
    // 1.
    EXPECT_EQ(ids, std::vector<int> {1});
    const auto& j = jobs[0].attribute;
    EXPECT_EQ(j.at(QStringLiteral("copies")), QStringLiteral("2"));
    EXPECT_EQ(j.at(QStringLiteral("sides")), QStringLiteral("two-sided-long-edge"));
    EXPECT_EQ(j.at(QStringLiteral("page-ranges")), QStringLiteral("2-3"));
    EXPECT_EQ(j.at(QStringLiteral("media-col")), QStringLiteral("media-source=tray-2"));
    // Although only pages 2-3 are wanted, the file is sent byte for byte with all three pages.
    EXPECT_EQ(jobs[0].dokument, lesen(pdf));
}

// Each job of a bin carries only its own pages, so a printer that ignores page ranges still
// prints each page once per copy; the copies are the printer's, uncollated.
TEST_F(Drucker, AFirstPageBinSendsTheFirstPageAsAJobOfItsOwn)
{
    qktest::IppTestDrucker drucker;
    TDruckerEinrichtung d;
    d.Name = drucker.uri();
    d.SchachtErsteSeite = QStringLiteral("tray-1");
    d.Schacht = QStringLiteral("tray-2");
    d.Exemplare = 2;
    Printerinfo::TCupsAuftrag a;
    a.pdfDatei = pdf;
    a.titel = QStringLiteral("Brief");
    a.seitenAnzahl = 3;
    // With no selection, page 1 goes to tray-1 and pages 2 and 3 to tray-2. "1; 3" leaves page 2
    // out of the second job. "2-3" does not contain page 1, so there is a single job and tray-1
    // gets none.
    const struct {
        const char* seiten;
        std::vector<std::pair<const char*, QStringList>> jobs; // bin and pages of each job
    } faelle[] = {
        {"", {{"tray-1", {QStringLiteral("Seite 1")}}, {"tray-2", {QStringLiteral("Seite 2"), QStringLiteral("Seite 3")}}}},
        {"1; 3", {{"tray-1", {QStringLiteral("Seite 1")}}, {"tray-2", {QStringLiteral("Seite 3")}}}},
        {"2-3", {{"tray-2", {QStringLiteral("Seite 2"), QStringLiteral("Seite 3")}}}},
    };
    // The printer is shared by all cases and jobs() returns everything since its start. The cases
    // add 2, 2 and 1 jobs, so the third one begins at index 4.
    size_t vorher = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.seiten);
        a.seiten = QString::fromLatin1(f.seiten);
        // Printed from page 2 on, a document that began on page 1 has no first page here.
        a.ersteSeiten = a.seiten == QLatin1String("2-3") ? std::vector<int> {1} : std::vector<int> {};
        QString fehler;
        ASSERT_TRUE(Printerinfo::Drucken(d, a, fehler)) << fehler.toStdString();
        const auto jobs = drucker.jobs();
        // ASSERT, because the loop below indexes the jobs by this count.
        ASSERT_EQ(jobs.size() - vorher, f.jobs.size());
        for (size_t i = 0; i < f.jobs.size(); ++i) {
            const auto& j = jobs[vorher + i];
            // The document is already cut down to its pages. A range such as 2-3 would be applied
            // to the shortened file and pick the wrong ones.
            EXPECT_EQ(j.attribute.count(QStringLiteral("page-ranges")), 0u) << i;
            EXPECT_EQ(j.seiten(), f.jobs[i].second) << i;
            EXPECT_EQ(j.attribute.at(QStringLiteral("media-col")), QStringLiteral("media-source=") + QString::fromLatin1(f.jobs[i].first));
            EXPECT_EQ(j.attribute.at(QStringLiteral("copies")), QStringLiteral("2"));
            EXPECT_EQ(j.attribute.at(QStringLiteral("multiple-document-handling")), QStringLiteral("separate-documents-uncollated-copies"));
            // The setup leaves Duplex at its default, and one-sided printing is then requested
            // explicitly, whatever the printer's own default is.
            EXPECT_EQ(j.attribute.at(QStringLiteral("sides")), QStringLiteral("one-sided"));
        }
        vorher = jobs.size();
    }
}

TEST_F(Drucker, TheBinsOfAPrinterAndAFaxNumber)
{
    qktest::IppTestDrucker drucker;
    QStringList schaechte;
    QString fehler;
    ASSERT_TRUE(Printerinfo::Schaechte(drucker.uri(), schaechte, fehler)) << fehler.toStdString();
    // The order matters as well as the names, since a tray's number is its place in this list.
    EXPECT_EQ(schaechte, (QStringList {QStringLiteral("main"), QStringLiteral("tray-1"), QStringLiteral("tray-2"),
                                       QStringLiteral("manual")}));
    TDruckerEinrichtung d;
    d.Name = drucker.uri();
    Printerinfo::TCupsAuftrag a;
    a.pdfDatei = pdf;
    a.faxnummer = QStringLiteral("+43 1 2345");
    ASSERT_TRUE(Printerinfo::Drucken(d, a, fehler)) << fehler.toStdString();
    // Asking for the bins created no job, so the fax is the first one. Its number travels as a job
    // attribute beside the document.
    EXPECT_EQ(drucker.jobs().at(0).attribute.at(QStringLiteral("phone")), QStringLiteral("+43 1 2345"));
}

// Numbers start at 1: "tray-2" is third in main, tray-1, tray-2, manual. Names are found
// regardless of case and outer blanks, and an unknown or empty name gives -1.
TEST_F(Drucker, TraysByNumberAreTheirPlacesInThePrintersList)
{
    qktest::IppTestDrucker drucker;
    const struct {
        const char* name;
        int nummer;
    } faelle[] = {{"main", 1}, {"tray-2", 3}, {"MANUAL", 4}, {" tray-1 ", 2}, {"kassette", -1}, {"", -1}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Printerinfo::GetBinNo(drucker.uri(), QString::fromUtf8(f.name)), f.nummer);
        // The way back from number to name is checked for the hits only. It returns the printer's
        // own spelling, hence the comparison without case and blanks for "MANUAL" and " tray-1 ".
        if (f.nummer > 0)
            EXPECT_EQ(Printerinfo::GetBinName(drucker.uri(), f.nummer).compare(QString::fromUtf8(f.name).trimmed(),
                                                                                 Qt::CaseInsensitive),
                      0);
    }
    // The list has four trays, so 0 and 5 lie just outside it. The result is an empty name.
    for (int nummer : {0, 5, -1})
        EXPECT_EQ(Printerinfo::GetBinName(drucker.uri(), nummer), QString()) << nummer;
    // A printer that cannot be asked has no trays.
    EXPECT_EQ(Printerinfo::GetBinNo(QStringLiteral("ipp://127.0.0.1:1/ipp/print"), QStringLiteral("main")), -1);
    EXPECT_EQ(Printerinfo::GetBinName(QString(), 1), QString());
}

TEST_F(Drucker, ThePrintersDefaultDuplex)
{
    qktest::IppTestDrucker drucker;
    struct {
        const char* sides;
        TDruckerEinrichtung::TDuplex erwartet;
    } const faelle[] = {
        {"one-sided", TDruckerEinrichtung::dpNone},
        {"two-sided-long-edge", TDruckerEinrichtung::dpLangeKante},
        {"two-sided-short-edge", TDruckerEinrichtung::dpKurzeKante},
    };
    for (const auto& f : faelle) {
        // The default changes while the same printer keeps running, so the second and third case
        // would fail if the first answer were kept.
        drucker.setSeitenStandard(QString::fromLatin1(f.sides));
        // Starts at a value that none of the cases expects, so a call that succeeds without
        // writing the result is noticed.
        uint8_t duplex = 99;
        QString fehler;
        ASSERT_TRUE(Printerinfo::StandardDuplex(drucker.uri(), duplex, fehler)) << fehler.toStdString();
        EXPECT_EQ(duplex, f.erwartet) << f.sides;
    }
    uint8_t duplex = 0;
    QString fehler;
    EXPECT_FALSE(Printerinfo::StandardDuplex(QStringLiteral("ipp://127.0.0.1:1/ipp/print"), duplex, fehler));
    EXPECT_FALSE(fehler.isEmpty());
}

// Covers a printer that refuses the job, one that cannot be reached, and bad input. Each bad
// setting is undone before the next, so just one thing is wrong at a time.
TEST_F(Drucker, EveryFailureIsAnErrorWithAReason)
{
    QString fehler;
    Printerinfo::TCupsAuftrag a;
    a.pdfDatei = pdf;
    TDruckerEinrichtung d;
    {
        qktest::IppTestDrucker ablehnend({}, true);
        d.Name = ablehnend.uri();
        EXPECT_FALSE(Printerinfo::Drucken(d, a, fehler));
        EXPECT_TRUE(fehler.contains(QStringLiteral("abgelehnt"))) << fehler.toStdString();
    }
    // Emptied so that the text checked next can only come from the following call.
    fehler.clear();
    d.Name = QStringLiteral("ipp://127.0.0.1:1/ipp/print");
    EXPECT_FALSE(Printerinfo::Drucken(d, a, fehler));
    EXPECT_FALSE(fehler.isEmpty());

    qktest::IppTestDrucker drucker;
    d.Name = drucker.uri();
    fehler.clear();
    a.seiten = QStringLiteral("3-1");
    EXPECT_FALSE(Printerinfo::Drucken(d, a, fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("Seitenangabe")));
    a.seiten.clear();
    // The bin name becomes part of the media-col value, as in "media-source=tray-2", where a comma
    // would start a further entry. Such a name is refused.
    d.Schacht = QStringLiteral("tray-1,media-type=x");
    EXPECT_FALSE(Printerinfo::Drucken(d, a, fehler)) << "a bin name cannot smuggle further attributes";
    d.Schacht.clear();
    a.pdfDatei = tmp.path() + QStringLiteral("/fehlt.pdf");
    EXPECT_FALSE(Printerinfo::Drucken(d, a, fehler));
    // One printer was addressed by all three calls with bad input, so an empty job list proves
    // that each was stopped before a job was made.
    EXPECT_TRUE(drucker.jobs().empty());
}

TEST(PdfNachbearbeitung, PasswordAndLinksCheckedWithQpdf)
{
    qktest::TempFolder tmp;
    const QString datei = pdfMitSeiten(tmp.path() + QStringLiteral("/geschuetzt.pdf"), 2);
    QString fehler;
    // Counted before the password is set, while the file can still be opened without one.
    EXPECT_EQ(PdfNachbearbeitung::SeitenAnzahl(datei, fehler), 2);
    // One link of each kind: a web address, and a name with "#" in front that leads to the target
    // of that name in ziele. They come out as /URI and /Dest.
    const std::vector<TPdfLink> links {{1, 50, 60, 100, 12, QStringLiteral("https://example.org/konto?nr=4711")},
                                       {2, 50, 60, 100, 12, QStringLiteral("#Summen")}};
    const std::vector<TPdfZiel> ziele {{QStringLiteral("Summen"), 2, 100}};
    ASSERT_TRUE(PdfNachbearbeitung::Bearbeiten(datei, links, ziele, QStringLiteral("geheim"), fehler))
        << fehler.toStdString();

    // For this option qpdf's exit code 0 means that a password is needed.
    EXPECT_EQ(qpdf({QStringLiteral("--requires-password"), datei}).code, 0) << "opening needs the password";
    const Lauf enc = qpdf({QStringLiteral("--password=geheim"), QStringLiteral("--show-encryption"), datei});
    // Revision 6 of the PDF security handler stands for 256-bit AES.
    EXPECT_TRUE(enc.ausgabe.contains(QStringLiteral("R = 6"))) << enc.ausgabe.toStdString();
    EXPECT_TRUE(enc.ausgabe.contains(QStringLiteral("print low resolution: not allowed"))) << enc.ausgabe.toStdString();
    EXPECT_TRUE(enc.ausgabe.contains(QStringLiteral("extract for any purpose: not allowed")));
    EXPECT_EQ(qpdf({QStringLiteral("--password=geheim"), QStringLiteral("--check"), datei}).code, 0);
    // Shows that the successful check before it depended on the right password.
    EXPECT_NE(qpdf({QStringLiteral("--password=falsch"), QStringLiteral("--check"), datei}).code, 0);

    // The decrypted copy is written in qpdf's readable form and without object streams, because
    // links and targets could otherwise sit in compressed data where a plain text search does not
    // find them.
    const QString klar = tmp.path() + QStringLiteral("/klar.pdf");
    ASSERT_EQ(qpdf({QStringLiteral("--password=geheim"), QStringLiteral("--decrypt"), QStringLiteral("--qdf"),
                    QStringLiteral("--object-streams=disable"), datei, klar})
                  .code,
              0);
    const QByteArray inhalt = lesen(klar);
    EXPECT_TRUE(inhalt.contains("/URI (https://example.org/konto?nr=4711)"));
    EXPECT_TRUE(inhalt.contains("/Subtype /Link"));
    EXPECT_TRUE(inhalt.contains("/Dest /Summen"));
    EXPECT_TRUE(inhalt.contains("/Summen ["));
    // After success no file with the added ending ".alt" may remain beside the result.
    EXPECT_FALSE(QFile::exists(datei + QStringLiteral(".alt")));
}

TEST(PdfNachbearbeitung, ADamagedFileStaysAsItWasAndGivesAReason)
{
    qktest::TempFolder tmp;
    const QString datei = tmp.path() + QStringLiteral("/kaputt.pdf");
    {
        // The inner block closes the file, so its content is on disk before the finishing opens
        // it.
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 nicht mehr");
    }
    QString fehler;
    EXPECT_FALSE(PdfNachbearbeitung::Bearbeiten(datei, {}, {}, QStringLiteral("x"), fehler));
    // The reason names the file concerned.
    EXPECT_TRUE(fehler.contains(QStringLiteral("kaputt.pdf")));
    EXPECT_EQ(lesen(datei), QByteArray("%PDF-1.4 nicht mehr"));
    // Only the damaged file itself may be in the folder. Hidden files are counted too, so a
    // leftover working file whose name starts with a dot would be noticed.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
