// One output of the customer list (the standard form of list 9) on every medium: PDF with a
// password (checked with qpdf), HTML, text, the archive page file, e-mail to a loopback SMTP
// server, a printer over IPP with bins and copies, and the preview; damaged bodies and failing
// media are errors, never an empty output presented as done.

#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/IAttachedFiles.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/tests/IppTestDrucker.h"
#include "app/printing/tests/KundenlistenFormular.h"

#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/preview/ReportPreview.h"
#include "report/preview/ReportPrintCancel.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/VeltaraUtilsMail.h"

#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "tests/MandantTestDb.h"
#include "tests/RecordingDesktop.h"
#include "tests/AlteVerschleierung.h"
#include "tests/TestSupport.h"
#include "tests/LoopbackSmtp.h"
#include "tests/TinySmtpServer.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// The data a customer list brings: five customers for the list pipeline of the form.
class Kundendaten : public IPipelineFactory {
public:
    // Null leaves the making of the manager to others; this factory only adds data to a manager
    // that exists.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    // Fills the pipeline named Kunden of list 9. For another list, or a manager without such a
    // list pipeline, it changes nothing and says so.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        if (listenId != 9)
            return false;
        // The cast gives null both when no pipeline has that name and when it is of another kind.
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Kunden")));
        if (!p)
            return false;
        std::vector<QVariantList> rows;
        // Row i has number 200000 + i and a balance of 10.5 * i, so row 4 is 200004, Kunde 4,
        // 1010, Wien with 42. The tests look for that row as the last of five.
        for (int i = 0; i < zeilen; ++i)
            rows.push_back({200000 + i, QStringLiteral("Kunde %1").arg(i), QStringLiteral("1010"),
                            QStringLiteral("Wien"), 10.5 * i});
        // The field names stand in the order of the values in a row; changing one side means
        // changing the other.
        p->SetList({QStringLiteral("Kontonummer"), QStringLiteral("Name"), QStringLiteral("PLZ"),
                    QStringLiteral("Ort"), QStringLiteral("Saldo")},
                   rows);
        return true;
    }
    // Read when the manager is loaded, so a test sets it before it calls liste().
    int zeilen = 5;
};

// The message with every base64 block decoded, so texts of any part can be looked for.
QByteArray entschluesselt(const QByteArray& mail)
{
    // The result begins with the raw message and the decoded blocks are put behind it, so one
    // search covers plain header lines and encoded bodies alike.
    QByteArray aus = mail, block;
    static const QRegularExpression b64(QStringLiteral("^[A-Za-z0-9+/=]{8,}$"));
    for (const QByteArray& zeile : mail.split('\n')) {
        const QByteArray z = zeile.trimmed();
        if (b64.match(QString::fromLatin1(z)).hasMatch()) {
            block += z;
        } else if (!block.isEmpty()) {
            // The lines of a block are joined before decoding, because the line breaks inside
            // base64 carry no meaning.
            aus += QByteArray::fromBase64(block);
            block.clear();
        }
    }
    // A block that runs to the end of the message has no following line to close it, so it is
    // decoded here.
    return aus + QByteArray::fromBase64(block);
}

// Base of the output tests: customer data in the factory registry, a job and a temporary folder. A
// test chooses the medium on the job, loads the form with liste() and hands both to ListenDruck.
class Ausgabe : public ::testing::Test {
protected:
    void SetUp() override
    {
        daten = std::make_shared<Kundendaten>();
        TPipelineFactory::AddFactory(daten);
        di.Dokumentname = QStringLiteral("Kundenliste");
        // A new job would show its file and encrypt the PDF; the tests that need a password switch
        // the encryption on themselves.
        di.Dateianzeigen = false;
        di.PDFVerschluesseln = tsUnchecked;
    }
    void TearDown() override
    {
        // Registry and hooks are global to the program. They are taken back here, which also
        // happens when a failed assertion ended the test early.
        TPipelineFactory::RemoveFactory(daten);
        ListenDruck::SetVorschauHook({});
        SetSMTPSystemSettingsHook({});
    }
    // Loads list 9 without a form record, which gives its standard form. The factories must be
    // registered before, since the data are added during this call.
    std::unique_ptr<TPipelineMgr> liste() { return ListenDruck::LadePipelineMgr(nullptr, 9, nullptr); }
    // The printer medium on that printer, set up in the dialog.
    void aufDrucker(const QString& uri)
    {
        // Treiber says where the job goes, Printer().Name which printer the dialog's settings
        // belong to. Both have to match for the dialog's settings to count, as the duplex test
        // below shows.
        di.Druckmedium = dmDrucker;
        di.Treiber = uri;
        di.Printer().Name = uri;
    }
    void alsDatei(TDruckdateiformat f, const char* name)
    {
        di.Druckmedium = dmDatei;
        di.Dateiformat = f;
        di.Dateiname = tmp.file(QString::fromLatin1(name));
    }

    std::shared_ptr<Kundendaten> daten;
    qktest::TempFolder tmp;
    TDruckInfo di;
};

TEST_F(Ausgabe, TheStandardFormOfTheListLoadsWithTheListsData)
{
    auto m = liste();
    ASSERT_NE(m, nullptr);
    // The device keeps the pages as drawing commands in memory, so the customers can be counted by
    // their text without writing a file.
    TMemoryDevice mem;
    ASSERT_TRUE(TReportEngine(*m).Print(mem).ok);
    ASSERT_EQ(mem.pages.size(), 1u);
    int kunden = 0;
    for (const auto& c : mem.pages[0].commands)
        kunden += c.text.startsWith(QStringLiteral("Kunde ")) ? 1 : 0;
    EXPECT_EQ(kunden, 5);
}

TEST_F(Ausgabe, PdfWithTheRecipientsPasswordCheckedWithQpdf)
{
    auto m = liste();
    alsDatei(dfPDF, "kunden.pdf");
    TAdresse a;
    a.Init();
    // Stored by an earlier version, which the print reads as it did.
    a.SPDF_Passwort(qktest::AltAdressePDF(QStringLiteral("kunde42")));
    // The recipient brings the password; tsGrayed together with a recipient who has one gives a
    // protected file here.
    di.SetEmpfaenger(&a);
    di.PDFVerschluesseln = tsGrayed;
    ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di));
    EXPECT_EQ(di.Dateiname, tmp.file(QStringLiteral("kunden.pdf")));
    // qpdf answers by its exit code. The first run gives 0 if the file cannot be opened without a
    // password, the second opens it with the password and checks its structure.
    QProcess q;
    q.start(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), di.Dateiname});
    q.waitForFinished(20000);
    EXPECT_EQ(q.exitCode(), 0) << "the PDF needs a password";
    q.start(QStringLiteral("qpdf"), {QStringLiteral("--password=kunde42"), QStringLiteral("--check"), di.Dateiname});
    q.waitForFinished(20000);
    EXPECT_EQ(q.exitCode(), 0) << q.readAll().toStdString();
}

TEST_F(Ausgabe, TheCancelWindowSpeaksTheReportsLanguageAndShowsItsIcon)
{
    // A plain red picture, so that a single pixel of the window's icon shows whether it came from
    // the report.
    QImage bild(16, 16, QImage::Format_RGB32);
    bild.fill(Qt::red);
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(bild.save(&puffer, "PNG"));
    // The first row sets no language and the last one a language without texts of its own; both
    // expect the German window.
    struct {
        const char* sprache;
        bool mitIcon;
        const char* titel;
        const char* vorbereitet; // the page's text while pass 1 makes it, and while pass 2 prints it
        const char* gedruckt;
        const char* knopf;
    } const faelle[] = {
        {"", false, "Drucken", "wird vorbereitet...", "wird gedruckt...", "Abbrechen"},
        {"lgEnglish", true, "Printing", "Preparing page ", "Printing page ", "Cancel"},
        {"lgFrench", false, "Impression", "Préparation de la page ", "Impression de la page ", "Annuler"},
        {"lgDanish", false, "Drucken", "wird vorbereitet...", "wird gedruckt...", "Abbrechen"},
    };
    // With this many rows the run is still busy when the timer below finds the window.
    daten->zeilen = 3000;
    alsDatei(dfPDF, "sprache.pdf");
    for (const auto& c : faelle) {
        auto m = liste();
        if (*c.sprache)
            m->Report()->SetProp(QStringLiteral("Language"), QString::fromLatin1(c.sprache));
        if (c.mitIcon)
            m->Report()->SetProp(QStringLiteral("Icon"), png);
        QString titel, text, knopf;
        bool icon = false;
        // The timer fires once events are handled during the output, that is inside DruckeEinmal
        // below. The variables it fills therefore still exist, and they are read only after that
        // call has returned.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("fmPrintCancel") || !w->isVisible())
                    continue;
                titel = w->windowTitle();
                text = static_cast<TfmPrintCancel*>(w)->Text();
                // The icon is drawn at 16 by 16 and its centre compared with red; a window without
                // an icon, or with another one, gives false.
                icon = !w->windowIcon().pixmap(16, 16).toImage().isNull()
                    && w->windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8) == QColor(Qt::red);
                // Space presses the button as a user would, which cancels the run.
                if (auto* b = w->findChild<QPushButton*>()) {
                    knopf = b->text();
                    QTest::keyClick(b, Qt::Key_Space);
                }
            }
        });
        // A cancelled output returns false and throws nothing.
        EXPECT_FALSE(ListenDruck::DruckeEinmal(*m, di)) << c.sprache;
        EXPECT_EQ(titel, QString::fromUtf8(c.titel)) << c.sprache;
        // Which of the two passes is running when the timer fires is left open, so either text
        // counts.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.vorbereitet)) || text.contains(QString::fromUtf8(c.gedruckt)))
            << c.sprache << " " << text.toStdString();
        EXPECT_EQ(knopf, QString::fromUtf8(c.knopf)) << c.sprache;
        EXPECT_EQ(icon, c.mitIcon) << c.sprache;
    }
}

TEST_F(Ausgabe, TheCancelWindowRunsTheOutputAndAbbrechenLeavesNoFile)
{
    daten->zeilen = 3000; // dozens of pages: time to cancel
    auto m = liste();
    alsDatei(dfPDF, "abbruch.pdf");
    QString gesehen;
    // The user presses the window's button while the pages are being made.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("fmPrintCancel") || !w->isVisible())
                continue;
            gesehen = static_cast<TfmPrintCancel*>(w)->Text();
            if (auto* b = w->findChild<QPushButton*>())
                QTest::keyClick(b, Qt::Key_Space);
        }
    });
    EXPECT_FALSE(ListenDruck::DruckeEinmal(*m, di)) << "cancelled: nothing produced, no error";
    EXPECT_TRUE(gesehen.startsWith(QStringLiteral("Seite"))) << gesehen.toStdString();
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("abbruch.pdf"))));
    // The window must not be left visible after the run, whatever other top-level widgets there
    // are.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("fmPrintCancel") && w->isVisible()) << "the window went with the run";

    // The same job serves for the second run, but the manager is loaded anew, because the smaller
    // number of rows counts only at loading.
    daten->zeilen = 5;
    auto n = liste();
    ASSERT_TRUE(ListenDruck::DruckeEinmal(*n, di)) << "a run nobody cancels is produced";
    EXPECT_TRUE(QFile::exists(di.Dateiname));
}

TEST_F(Ausgabe, HtmlTextAndArchiveFilesWithTheirExtensions)
{
    // name is what the job asks for, datei what must lie in the folder afterwards: "kunden" gets
    // the ending of its format, while "kunden.zda" already has one and keeps it.
    struct {
        TDruckdateiformat format;
        const char* name;
        const char* datei;
        QByteArray inhalt;
        const char* textTyp = nullptr; // the report's text file type, else its own
    } const faelle[] = {
        {dfHTML, "kunden", "kunden.html", "Kunde 4"},
        {dfText, "kunden", "kunden.txt", "200004;Kunde 4;1010;Wien"},
        {dfText, "komma", "komma.txt", "200004,Kunde 4,1010,Wien", "ftComma"},
        {dfText, "tab", "tab.txt", "200004\tKunde 4\t1010\tWien", "ftTab"},
        {dfZDA, "kunden.zda", "kunden.zda", ""},
    };
    for (const auto& f : faelle) {
        auto m = liste();
        // Without this property the columns are parted by semicolons; the two types set here give
        // commas and tabs.
        if (f.textTyp)
            m->Report()->SetProp(QStringLiteral("TextFileType"), QString::fromLatin1(f.textTyp));
        alsDatei(f.format, f.name);
        ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di)) << f.datei;
        // The run writes the final name back into the job, so after "kunden" the job names
        // kunden.html.
        EXPECT_EQ(di.Dateiname, tmp.file(QString::fromLatin1(f.datei)));
        EXPECT_TRUE(qktest::readAll(di.Dateiname).contains(f.inhalt)) << f.datei;
    }
    std::vector<TReportPage> seiten;
    QString fehler;
    // The archive file is judged by reading it back: five customers fit on one page.
    ASSERT_TRUE(ReadArchiveFile(tmp.file(QStringLiteral("kunden.zda")), seiten, fehler)) << fehler.toStdString();
    EXPECT_EQ(seiten.size(), 1u);
    // No file with the ending tmp may be left in the target folder once the outputs are done.
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).size(), 0);

    auto m = liste();
    alsDatei(dfXML, "kunden");
    // XML ends in an error before anything could be taken for a finished output.
    EXPECT_THROW(ListenDruck::DruckeEinmal(*m, di), EValidationViolation) << "not available yet, said so";
}

TEST_F(Ausgabe, TheOutputShowsTheUsersRegionalNumbersAndTheProgramKeepsItsOwn)
{
    const QLocale vorher;
    // User and program get opposite separators: the locale writes 2,089.50, the program's settings
    // 2.089,50. The text in the file thus shows which of the two the output used.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TFormatSettings programm = FormatSettings();
    programm.DecimalSeparator = QLatin1Char(',');
    programm.ThousandSeparator = QLatin1Char('.');
    SetFormatSettings(programm);
    // Row 199 has 10.5 * 199 = 2089.5, which is large enough to need the thousands separator.
    daten->zeilen = 200; // the last balance is 2,089.50
    auto m = liste();
    alsDatei(dfText, "kunden");
    const bool ok = ListenDruck::DruckeEinmal(*m, di);
    // The settings are noted right after the run. Locale and settings are put back before the
    // first assertion, so a failure here does not change the numbers in later tests.
    const TFormatSettings danach = FormatSettings();
    QLocale::setDefault(vorher);
    FollowLocaleFormatSettings();
    ASSERT_TRUE(ok);
    const QByteArray text = qktest::readAll(di.Dateiname);
    EXPECT_TRUE(text.contains("2,089.50")) << text.right(200).toStdString();
    EXPECT_FALSE(text.contains("2.089,50"));
    // The program's own separators are back after the output, even though it printed with the
    // user's.
    EXPECT_EQ(danach.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(danach.ThousandSeparator, QLatin1Char('.'));
}

TEST_F(Ausgabe, EMailGoesToTheLoopbackServerWithThePdfAndLeavesNoTemporaryFile)
{
    qktest::TinySmtpServer server;
    qktest::SmtpAufTestserver(server);
    auto m = liste();
    di.Druckmedium = dmEMail;
    di.Dateiformat = dfPDF;
    di.Via_SMTP = true;
    di.Adressierung = QStringLiteral("kunde@example.at");
    di.SMTP_SenderEmail = QStringLiteral("buchhaltung@firma.at");
    ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di));
    // The list is fetched after the run has returned; a successful run means that the server has
    // the message.
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].recipients, QList<QByteArray> {"<kunde@example.at>"});
    EXPECT_TRUE(mails[0].data.contains("Kundenliste.pdf"));
    EXPECT_TRUE(entschluesselt(mails[0].data).contains(QStringLiteral("Dieser E-Mail ist ein Ausdruck").toUtf8()))
        << "the default text when the job brings none";
    // The job still names the file that was made for the mail, so its absence can be checked.
    EXPECT_FALSE(QFile::exists(di.Dateiname)) << "the temporary PDF is removed after sending";

    // Without an address the run is an error, and the count of one mail shows that nothing went
    // out.
    di.Adressierung.clear();
    EXPECT_THROW(ListenDruck::DruckeEinmal(*m, di), EValidationViolation);
    EXPECT_EQ(server.mails().size(), 1);
}

// A printed record that brings files for its e-mail and documents for its printer.
class BelegMitAnlagen : public TAdresse, public IAttachedFiles {
public:
    // Both counts come from lists the test fills, and an index runs from 0 to count - 1. The
    // display name counts from 1, so index 0 is shown as "Anlage 1.txt".
    int EMailAttachmentCount() override { return int(anlagen.size()); }
    QString EMailAttachmentFileName(int i) override { return anlagen.at(i); }
    QString EMailAttachmentDisplayName(int i) override { return QStringLiteral("Anlage %1.txt").arg(i + 1); }
    int PrintDocumentCount() override { return int(dokumente.size()); }
    QString PrintDocumentFileName(int i) override { return dokumente.at(i); }
    QStringList anlagen, dokumente;
};

// The output fixture with a mail server of its own and a job already addressed; a test only
// chooses the file format.
class MitServer : public Ausgabe {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because it fills the job that is then turned into a mail.
        Ausgabe::SetUp();
        qktest::SmtpAufTestserver(server);
        di.Druckmedium = dmEMail;
        di.Via_SMTP = true;
        di.Adressierung = QStringLiteral("kunde@example.at");
        di.SMTP_SenderEmail = QStringLiteral("buchhaltung@firma.at");
    }
    qktest::TinySmtpServer server;
};

TEST_F(MitServer, TheRecordsFilesGoWithTheMailAndAMissingOneSendsNothing)
{
    auto m = liste();
    di.Dateiformat = dfPDF;
    BelegMitAnlagen beleg;
    beleg.Init();
    const QString anlage = tmp.file(QStringLiteral("lieferschein.txt"));
    // The content is a text the list itself does not have, so finding it in the mail proves that
    // the file went along.
    qktest::writeAll(anlage, "Lieferschein 4711");
    beleg.anlagen = {anlage};
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, di, &beleg));
    ASSERT_EQ(server.mails().size(), 1);
    // Attachments arrive encoded, so names and contents are looked for in the message together
    // with its decoded parts.
    const QByteArray mail = entschluesselt(server.mails()[0].data);
    EXPECT_TRUE(mail.contains("Kundenliste.pdf")) << "the output goes first";
    EXPECT_TRUE(mail.contains("Anlage 1.txt"));
    EXPECT_TRUE(mail.contains("Lieferschein 4711"));
    EXPECT_TRUE(mail.contains("text/html")) << "over SMTP the text is HTML";

    // The same mail again with a file that does not exist: the error names the file, and the count
    // below stays at one because nothing is sent without it.
    beleg.anlagen = {tmp.file(QStringLiteral("fehlt.txt"))};
    try {
        ListenDruck::DruckeListe(*m, di, &beleg);
        ADD_FAILURE() << "a missing attachment is an error";
    } catch (const EValidationViolation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Die anzufügende Datei '%1' existiert nicht.").arg(tmp.file(QStringLiteral("fehlt.txt")))))
            << e.Message().toStdString();
    }
    EXPECT_EQ(server.mails().size(), 1) << "nothing sent";
}

TEST_F(MitServer, TheFormsEventAndThenTheClientsSupplierGiveTheMailsText)
{
    auto m = liste();
    di.Dateiformat = dfPDF;
    BelegMitAnlagen beleg;
    beleg.Init();
    // What the supplier was called with last, and how often within one case.
    struct Aufruf {
        TRecord* dokument = nullptr;
        QString name;
        bool nurText = true;
        int anzahl = 0;
    } aufruf;
    // The sources in their order: the form's event, then the supplier, then the default text. With
    // an event the supplier is not asked at all; without one it is asked exactly once, even if it
    // has nothing.
    struct {
        bool ereignis;           // the form's event supplies subject and body
        bool lieferant;          // the client's supplier has a text
        const char* betreff;
        const char* text;
        int lieferantGefragt;
    } const faelle[] = {
        {true, true, "Subject: Beleg Kundenliste", "Vom Formular", 0},
        {false, true, "Subject: Kundenliste", "Ihre Unterlagen anbei", 1},
        {false, false, "Subject: Kundenliste", "Dieser E-Mail ist ein Ausdruck", 1},
    };
    for (const auto& f : faelle) {
        // Starts every case at zero calls.
        aufruf = {};
        // The event's subject "Beleg %s" arrives as "Beleg Kundenliste", so the placeholder is
        // filled with the document's name. Without an event the function is left empty.
        m->onEMailText = f.ereignis ? [](TPipelineMgr&, QString& betreff, QString& text) {
            betreff = QStringLiteral("Beleg %s");
            text = QStringLiteral("Vom Formular");
            return true;
        } : std::function<bool(TPipelineMgr&, QString&, QString&)>();
        ListenDruck::SetAktualisierungsCallback([&](TRecord* dokument, TFormular*, int32_t, const QString& name, bool nurText,
                                                    QString& text) {
            aufruf = {dokument, name, nurText, aufruf.anzahl + 1};
            // The text is set even when the supplier returns false. In the third case the mail
            // must then carry the default text, so the return value decides and not the text.
            text = QStringLiteral("Ihre Unterlagen anbei");
            return f.lieferant;
        });
        // The server collects the mails of all cases, so each one is checked against the count
        // before it.
        const qsizetype vorher = server.mails().size();
        ASSERT_TRUE(ListenDruck::DruckeListe(*m, di, &beleg)) << f.text;
        ASSERT_EQ(server.mails().size(), vorher + 1);
        const QByteArray mail = entschluesselt(server.mails().back().data);
        EXPECT_TRUE(mail.contains(f.betreff)) << f.betreff;
        EXPECT_TRUE(mail.contains(QString::fromUtf8(f.text).toUtf8())) << f.text;
        EXPECT_EQ(aufruf.anzahl, f.lieferantGefragt) << f.text;
        if (aufruf.anzahl) {
            EXPECT_EQ(aufruf.dokument, &beleg) << "the printed record is the document";
            EXPECT_EQ(aufruf.name, QStringLiteral("Kundenliste"));
            EXPECT_FALSE(aufruf.nurText) << "over SMTP the body is HTML";
        }
    }
    // The callback refers to variables of this test and is taken out before they go.
    ListenDruck::SetAktualisierungsCallback({});
}

TEST_F(MitServer, AnHtmlOutputIsTheMailsBodyInAFolderOfItsOwnThatGoesAfterwards)
{
    auto m = liste();
    di.Dateiformat = dfHTML;
    di.KeepOriginalPDF = true; // the HTML page goes even so
    ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di));
    ASSERT_EQ(server.mails().size(), 1);
    const QByteArray mail = server.mails()[0].data;
    EXPECT_TRUE(mail.contains("text/html"));
    // The customer is found only in the decoded body, while the file name would stand in the raw
    // part headers; hence the two views of the same mail.
    EXPECT_TRUE(entschluesselt(mail).contains("Kunde 4")) << "the list itself is the body";
    EXPECT_FALSE(mail.contains("Kundenliste.html")) << "the page is no attachment";
    EXPECT_NE(QFileInfo(di.Dateiname).absolutePath(), QDir::temp().absolutePath()) << "not the shared temporary folder";
    // The whole folder goes after sending, which is possible only because it belongs to this one
    // output.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(di.Dateiname).absolutePath()));
}

TEST_F(MitServer, TheHtmlPagesPicturesGoAlongInsteadOfThePage)
{
    // Page and picture lie in one folder, and the page refers to the picture by its bare file
    // name.
    const QString ordner = tmp.file(QStringLiteral("seite"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    qktest::writeAll(ordner + QStringLiteral("/seite.html"), "<html><body>Saldenliste <img src=\"logo.jpg\"></body></html>");
    qktest::writeAll(ordner + QStringLiteral("/logo.jpg"), "JPEGDATA");
    // Calls the sending directly with a ready page. The text "egal" is passed only to show that
    // the page takes its place.
    ASSERT_TRUE(ListenDruck::SendeEMail(QStringLiteral("kunde@example.at"), QStringLiteral("Saldenliste"), QStringLiteral("egal"),
                                        {ordner + QStringLiteral("/seite.html")}, {QStringLiteral("Saldenliste.html")}, di,
                                        false, true));
    ASSERT_EQ(server.mails().size(), 1);
    const QByteArray mail = server.mails()[0].data;
    const QByteArray text = entschluesselt(mail);
    EXPECT_TRUE(text.contains("Saldenliste <img"));
    EXPECT_FALSE(text.contains("egal")) << "the page is the body";
    EXPECT_TRUE(mail.contains("logo.jpg"));
    EXPECT_TRUE(text.contains("JPEGDATA"));
    EXPECT_FALSE(mail.contains("Saldenliste.html"));
}

TEST_F(Ausgabe, TheRecordsDocumentsPrintAfterTheFirstFormOnly)
{
    // The list goes to the IPP printer, while the record's own documents are passed to the
    // system's lp command. Each way is watched by an object of its own.
    qktest::IppTestDrucker drucker;
    // The launcher notes each command as a list of its words and starts nothing; the former
    // launcher is kept and put back at the end.
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
    auto m = liste();
    aufDrucker(drucker.uri());
    BelegMitAnlagen beleg;
    beleg.Init();
    const QString dok = tmp.file(QStringLiteral("agb.pdf"));
    qktest::writeAll(dok, "%PDF-1.4");
    beleg.dokumente = {dok};
    const bool ok = ListenDruck::DruckeListe(*m, di, &beleg);
    EXPECT_TRUE(ok);
    // By convention the two dashes end the options, so a file name with a leading dash would still
    // be read as a file.
    EXPECT_EQ(desktop.calls, (QList<QStringList> {{QStringLiteral("lp"), QStringLiteral("--"), dok}}));
    // Without a root the document is the object the list's pipeline prints from.
    desktop.calls.clear();
    auto* kunden = dynamic_cast<TObjectPipeline*>(m->GetPipeline(1));
    ASSERT_TRUE(kunden);
    // The same record now reaches the print through the pipeline and no longer as an argument; its
    // document must be printed all the same.
    kunden->Setinstance(TInstance(&beleg));
    EXPECT_TRUE(ListenDruck::DruckeListe(*m, di));
    EXPECT_EQ(desktop.calls, (QList<QStringList> {{QStringLiteral("lp"), QStringLiteral("--"), dok}}));
    // The pipeline lets go of the record, so the last run below finds it only as the argument.
    kunden->Setinstance({});
    beleg.dokumente = {tmp.file(QStringLiteral("weg.pdf"))};
    EXPECT_THROW(ListenDruck::DruckeListe(*m, di, &beleg), EValidationViolation) << "a missing document is an error";
    SetDesktopLauncher(vorher);
    // Three runs and three jobs: the list had already been printed in the last run when the
    // missing document raised its error.
    EXPECT_EQ(drucker.jobs().size(), 3u) << "the list itself printed each time";
}

// A plug-in that wants copies of a print, on its own printer, and hears of the dialog's job.
class Kopienwunsch : public TInterfacedObject, public IPrintCopy {
public:
    Kopienwunsch(QString drucker, bool will) : m_drucker(std::move(drucker)), m_will(will) { }
    // info is the print job behind a plain pointer. Changing the printer in it steers the copy,
    // and the return value says whether there is to be one.
    bool QueryPrintCopy(void* wurzel, void* info) override
    {
        ++gefragt;
        gefragtMit = wurzel;
        if (m_will)
            static_cast<TDruckInfo*>(info)->Treiber = m_drucker; // its copy goes elsewhere
        return m_will;
    }
    // Notes the printer the copy went to, taken from the job that comes with the call.
    void CopyPrinted(void*, void* info) override { gedruckt << static_cast<TDruckInfo*>(info)->Treiber; }
    bool QueryInterface(const TGUID&, void**) override { return false; }
    int gefragt = 0;
    void* gefragtMit = nullptr;
    QStringList gedruckt;

private:
    QString m_drucker;
    bool m_will;
};

TEST_F(Ausgabe, PlugInsGetTheirCopiesOncePerDocumentOnTheirPrinter)
{
    // Two printers, so the number of jobs on each tells the original from the copy.
    qktest::IppTestDrucker haupt, archiv;
    QWidget hauptfenster;
    TVeltaraServices::Create(&hauptfenster, {}, nullptr);
    // These references keep both plug-ins beyond Free() below, since their counters are read after
    // it.
    TIntf<Kopienwunsch> nein(new Kopienwunsch(QString(), false)), ja(new Kopienwunsch(archiv.uri(), true));
    TVeltaraServices::Instance()->RegisterPrintCopy(nein.get());
    TVeltaraServices::Instance()->RegisterPrintCopy(ja.get());
    auto m = liste();
    aufDrucker(haupt.uri());
    BelegMitAnlagen beleg;
    beleg.Init();
    // The result is kept and checked only after Free(), so the services are gone even if the print
    // failed.
    const bool ok = ListenDruck::DruckeListe(*m, di, &beleg);
    TVeltaraServices::Free();
    ASSERT_TRUE(ok);
    EXPECT_EQ(haupt.jobs().size(), 1u);
    EXPECT_EQ(archiv.jobs().size(), 1u) << "the copy goes to the plug-in's printer";
    EXPECT_EQ(ja->gedruckt, QStringList {archiv.uri()}) << "told after its copy printed";
    EXPECT_EQ(nein->gefragt, 1) << "each provider is asked once per document";
    EXPECT_EQ(ja->gefragt, 1);
    // The plug-in gets an untyped pointer. The record has several base classes whose addresses may
    // differ, so it is turned into TRecord first and only then compared.
    EXPECT_EQ(ja->gefragtMit, static_cast<void*>(static_cast<TRecord*>(&beleg)));
    EXPECT_EQ(di.Treiber, haupt.uri()) << "the caller's job is untouched by the copy";
}

TEST_F(Ausgabe, PrinterGetsBinsAndCopiesAndAFailingPrinterIsAnError)
{
    qktest::IppTestDrucker drucker;
    auto m = liste();
    aufDrucker(drucker.uri());
    // Unsorted, the printer makes the copies: one job with copies = 3. The chosen tray arrives as
    // the media source in the same job.
    di.Exemplare = 3;
    di.Printer().Schacht = QStringLiteral("tray-2");
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, di));
    auto jobs = drucker.jobs();
    ASSERT_EQ(jobs.size(), 1u) << "unsorted copies are one job";
    EXPECT_EQ(jobs[0].attribute.at(QStringLiteral("copies")), QStringLiteral("3"));
    EXPECT_EQ(jobs[0].attribute.at(QStringLiteral("media-col")), QStringLiteral("media-source=tray-2"));
    EXPECT_TRUE(jobs[0].dokument.startsWith("%PDF"));

    // Sorted, the program makes the copies: three more jobs with copies = 1 each, so with the
    // first there are four and the last one stands at index 3.
    di.Sortiert = true;
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, di));
    jobs = drucker.jobs();
    ASSERT_EQ(jobs.size(), 4u) << "sorted copies are one run each";
    EXPECT_EQ(jobs[3].attribute.at(QStringLiteral("copies")), QStringLiteral("1"));

    // A port on which no printer of this test listens, so the job cannot be delivered.
    di.Treiber = QStringLiteral("ipp://127.0.0.1:1/ipp/print");
    di.Printer().Name = di.Treiber;
    EXPECT_THROW(ListenDruck::DruckeListe(*m, di), EValidationViolation);
}

// Each customer a letter of two pages: a group per customer that starts a document of its own.
// Switching trays by relative page gives each letter's first page the first tray.
TEST_F(Ausgabe, ByRelativePageEachLetterBeginsFromTheFirstTray)
{
    // Three letters of two pages each make six pages; how they are spread over jobs shows when the
    // tray was changed.
    qktest::IppTestDrucker drucker;
    daten->zeilen = 3;
    auto m = liste();
    // The group is added to the loaded report. It breaks at every account number, starts a new
    // page and counts the pages from 1 again, so each customer's first page has relative number 1.
    auto* g = m->Report()->Add<TRGroup>(QStringLiteral("Brief"));
    g->SetProp(QStringLiteral("BreakName"), QStringLiteral("Kontonummer"));
    g->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Kunden"));
    g->SetProp(QStringLiteral("NewPage"), true);
    g->SetProp(QStringLiteral("ResetPageNo"), true);
    // Header and footer are so high that a customer needs a second page.
    g->Add<TRGroupHeaderBand>(QStringLiteral("BriefKopf"))->SetProp(QStringLiteral("Height"), 100.0);
    g->Add<TRGroupFooterBand>(QStringLiteral("BriefFuss"))->SetProp(QStringLiteral("Height"), 150.0);
    // The group names its pipeline by text and was added after loading, so the manager is gone
    // through once more before printing.
    FixupPMgr(*m);
    aufDrucker(drucker.uri());
    di.Printer().SchachtErsteSeite = QStringLiteral("tray-1");
    di.Printer().Schacht = QStringLiteral("tray-2");
    struct Job {
        int seiten;
        const char* schacht;
    };
    // Pages that follow each other from the same tray share a job. By relative page the tray
    // changes at each of the six pages, giving six jobs; by absolute page only the first page
    // differs, giving jobs of one and five pages.
    const struct {
        bool absolut;
        std::vector<Job> jobs;
    } faelle[] = {
        {false, {{1, "tray-1"}, {1, "tray-2"}, {1, "tray-1"}, {1, "tray-2"}, {1, "tray-1"}, {1, "tray-2"}}},
        {true, {{1, "tray-1"}, {5, "tray-2"}}},
    };
    // The printer keeps all jobs, so each case looks only at those behind the ones already
    // counted.
    size_t vorher = 0;
    for (const auto& f : faelle) {
        di.SchachtNachAbsoluterSeite = f.absolut;
        ASSERT_TRUE(ListenDruck::DruckeListe(*m, di));
        const auto jobs = drucker.jobs();
        ASSERT_EQ(jobs.size() - vorher, f.jobs.size()) << f.absolut;
        for (size_t i = 0; i < f.jobs.size(); ++i) {
            // Each job holds its own pages alone.
            EXPECT_EQ(jobs[vorher + i].seiten().size(), f.jobs[i].seiten) << f.absolut << i;
            // The split is made by the program: a job carries just its pages and no range for the
            // printer to pick from.
            EXPECT_EQ(jobs[vorher + i].attribute.count(QStringLiteral("page-ranges")), 0u);
            EXPECT_EQ(jobs[vorher + i].attribute.at(QStringLiteral("media-col")),
                      QStringLiteral("media-source=") + QString::fromLatin1(f.jobs[i].schacht)) << f.absolut << i;
        }
        vorher = jobs.size();
        EXPECT_EQ(m->Report()->Bool(QStringLiteral("BinSwitchingUseAbsolutPageNo")), f.absolut);
    }
}

TEST_F(Ausgabe, APrinterTheDialogDidNotSetUpPrintsWithTheReportsDuplex)
{
    qktest::IppTestDrucker drucker;
    auto m = liste();
    // The report gets the long edge and the dialog the short edge, so the sides in the job show
    // whose setting was used.
    ListenDruck::SetzeReportDuplex(*m, TDruckerEinrichtung::dpLangeKante);
    EXPECT_EQ(ListenDruck::ReportDuplex(*m), TDruckerEinrichtung::dpLangeKante);
    aufDrucker(drucker.uri());
    // The job still goes to the test printer, but the dialog's settings now belong to another name
    // and are not applied.
    di.Printer().Name = QStringLiteral("ein anderer");
    di.Printer().Duplex = TDruckerEinrichtung::dpKurzeKante;
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, di));
    ASSERT_EQ(drucker.jobs().size(), 1u);
    EXPECT_EQ(drucker.jobs()[0].attribute.at(QStringLiteral("sides")), QStringLiteral("two-sided-long-edge"));

    // The printer the dialog set up keeps the dialog's duplex.
    di.Printer().Name = drucker.uri();
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, di));
    ASSERT_EQ(drucker.jobs().size(), 2u);
    EXPECT_EQ(drucker.jobs()[1].attribute.at(QStringLiteral("sides")), QStringLiteral("two-sided-short-edge"));
}

TEST_F(Ausgabe, SubReportsPrintOneSetOfTheirOwnWhenThePrinterMakesTheCopies)
{
    qktest::IppTestDrucker drucker;
    auto m = liste();
    // After every customer a sub-report of its own page, designed with four copies.
    auto* sub = m->Report()->Band(TRDetailBand::StaticClass())->Add<TRSubReport>(QStringLiteral("Bedingungen"));
    auto* bericht = sub->Add<TMkReport>(QStringLiteral("BedingungenBericht"));
    // These four copies must not show. Five customers with one sub-report page each and the
    // summary make 2 * 5 + 1 = 11 pages; with four copies of each sub-report it would be 5 + 20 +
    // 1 = 26.
    bericht->SetProp(QStringLiteral("PrinterSetup.Copies"), 4);
    bericht->Add<TRTitleBand>(QStringLiteral("BedingungenTitel"))->Add<TRLabel>(QStringLiteral("Text"))->SetProp(QStringLiteral("Caption"), QStringLiteral("Bedingungen"));
    di.Druckmedium = dmDrucker;
    di.Treiber = drucker.uri();
    // The job's own three copies go to the printer as a number and do not lengthen the document.
    di.Exemplare = 3;
    di.Printer().Name = drucker.uri();
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, di));
    const auto jobs = drucker.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].attribute.at(QStringLiteral("copies")), QStringLiteral("3"));
    // Counts the page objects of the PDF; the last character class keeps the page tree's /Pages
    // from being counted as well.
    static const QRegularExpression seite(QStringLiteral("/Type\\s*/Page[^s]"));
    // each customer and one set of its sub-report, then the list's summary on a page of its own
    EXPECT_EQ(QString::fromLatin1(jobs[0].dokument).count(seite), 2 * daten->zeilen + 1);
}

TEST_F(Ausgabe, ThePreviewGetsTheEnginesPages)
{
    int seiten = 0;
    // The hook takes the place of the preview window. It lets the engine make its pages for the
    // screen and counts them, and what it returns becomes the result of the output.
    ListenDruck::SetVorschauHook([&](TReportEngine& e, const QString&, QWidget*) {
        TPrintOptions o;
        o.toScreen = true;
        if (!e.Prepare(o))
            return false;
        seiten = e.PageCount();
        return true;
    });
    // Enough rows for several pages; the exact number depends on the layout, so only a lower bound
    // is checked.
    daten->zeilen = 200;
    auto m = liste();
    di.Bildschirm = true;
    EXPECT_TRUE(ListenDruck::DruckeEinmal(*m, di));
    EXPECT_GE(seiten, 3);
}

TEST_F(Ausgabe, ThePreviewCountsAsPrintedWhenClosedWithSchliessenNotWithEscape)
{
    for (const bool schliessen : {true, false}) {
        // The real preview is modal and holds DruckeEinmal until it is closed, so a timer has to
        // work it from within.
        QTimer warten;
        warten.setInterval(20);
        QObject::connect(&warten, &QTimer::timeout, [&] {
            // Until the preview has opened there is no such widget, and the timer just tries again
            // 20 ms later.
            auto* vorschau = qobject_cast<TfmPreview*>(QApplication::activeModalWidget());
            if (!vorschau)
                return;
            // Stopped before the key is sent, so the window gets its key only once.
            warten.stop();
            if (!schliessen) {
                QTest::keyClick(vorschau, Qt::Key_Escape);
                return;
            }
            // The button is found by its label, then focused and pressed with Space.
            for (QPushButton* b : vorschau->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Schließen")) {
                    b->setFocus();
                    QTest::keyClick(b, Qt::Key_Space);
                }
        });
        warten.start();
        auto m = liste();
        di.Bildschirm = true;
        // The same window gives both results: true when closed by the button, false with Escape.
        EXPECT_EQ(ListenDruck::DruckeEinmal(*m, di), schliessen) << (schliessen ? "Schließen" : "Escape");
    }
}

// The output reads one state of the database: a read snapshot while it runs, closed afterwards,
// also when the medium fails.
TEST_F(Ausgabe, TheOutputReadsOneSnapshotClosedAlsoAfterAFailure)
{
    bool waehrend = false;
    ListenDruck::SetVorschauHook([&](TReportEngine&, const QString&, QWidget*) {
        // The hook runs in the middle of the output, so it can see the snapshot that is open only
        // for that time.
        waehrend = SnapshotActive();
        return true;
    });
    ASSERT_FALSE(SnapshotActive());
    auto m = liste();
    di.Bildschirm = true;
    EXPECT_TRUE(ListenDruck::DruckeEinmal(*m, di));
    EXPECT_TRUE(waehrend);
    EXPECT_FALSE(SnapshotActive());

    di.Bildschirm = false;
    alsDatei(dfPDF, "x");
    // No folders can be made below /proc, so opening the file fails after the output has begun.
    di.Dateiname = QStringLiteral("/proc/gibt/es/nicht/liste.pdf");
    EXPECT_THROW(ListenDruck::DruckeEinmal(*m, di), Exception);
    EXPECT_FALSE(SnapshotActive());
}

// A list's own manager with the form's events: they stay when the form's body is read into the
// manager, after-load sees the body before the list's data are bound, and before- and after-print
// enclose each output (an output that fails with an error has no after-print).
class MitEreignissen : public IPipelineFactory {
public:
    // Log and file name come from the test. The events below use this object, so it has to outlive
    // the managers it makes.
    explicit MitEreignissen(QStringList& protokoll, const QString& datei) : fProtokoll(protokoll), fDatei(datei) {}
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        if (listenId != 9)
            return nullptr;
        auto m = TPipelineMgr::CreateDefault();
        // The first 20 characters of the body are exactly "Formularversion 0002". The record count
        // behind them tells whether the list's data are there, and -1 would mean that the pipeline
        // itself is missing.
        m->onAfterLoad = [this](TPipelineMgr& mgr, const QByteArray& body) {
            auto* p = mgr.PipelineByName(QStringLiteral("Kunden"));
            fProtokoll << QStringLiteral("geladen %1 %2").arg(QString::fromLatin1(body.left(20))).arg(p ? p->RecordCount() : -1);
        };
        // Notes whether the output file exists already, which places the event before the writing.
        m->onBeforePrint = [this](TPipelineMgr&) {
            fProtokoll << QStringLiteral("vor %1").arg(QFile::exists(fDatei) ? QStringLiteral("mit Datei") : QStringLiteral("ohne Datei"));
        };
        // Looks for the last customer in the file; a 1 means that the output was complete when the
        // event ran.
        m->onAfterPrint = [this](TPipelineMgr&) {
            fProtokoll << QStringLiteral("nach %1").arg(qktest::readAll(fDatei).contains("200004;Kunde 4;1010;Wien") ? 1 : 0);
        };
        // The caller takes over the manager, as the factory's interface hands out a bare pointer.
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr*, uint16_t, TObject*) override { return false; }

private:
    QStringList& fProtokoll;
    QString fDatei;
};

TEST_F(Ausgabe, TheFormsEventsRunAfterItsBodyIsReadAndAroundEachOutput)
{
    QStringList protokoll;
    alsDatei(dfText, "kunden.txt");
    auto eigene = std::make_shared<MitEreignissen>(protokoll, di.Dateiname);
    TPipelineFactory::AddFactory(eigene);
    // The destructor takes the factory out on every way out of the test, also when an assertion
    // returns early.
    struct Weg {
        ~Weg() { TPipelineFactory::RemoveFactory(f); }
        std::shared_ptr<MitEreignissen> f;
    } weg {eigene};
    auto m = liste();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(protokoll, QStringList {QStringLiteral("geladen Formularversion 0002 0")})
        << "the standard form's body was read and the customers were not yet there";
    ASSERT_NE(m->PipelineByName(QStringLiteral("Kunden")), nullptr);
    // The same pipeline that was empty at after-load has its five customers once loading is done.
    EXPECT_EQ(m->PipelineByName(QStringLiteral("Kunden"))->RecordCount(), 5);
    ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di));
    // The first entry comes from loading and is skipped; one before and one after remain for the
    // output.
    EXPECT_EQ(protokoll.mid(1), (QStringList {QStringLiteral("vor ohne Datei"), QStringLiteral("nach 1")}));

    protokoll.clear();
    // Only the job gets the new path. The factory still looks at the first file, so below just the
    // beginning of each entry is checked.
    di.Dateiname = QStringLiteral("/proc/gibt/es/nicht/kunden.txt");
    EXPECT_THROW(ListenDruck::DruckeEinmal(*m, di), Exception);
    ASSERT_EQ(protokoll.size(), 2) << "a failed output is followed by after-print as well";
    EXPECT_TRUE(protokoll[0].startsWith(QStringLiteral("vor ")));
    EXPECT_TRUE(protokoll[1].startsWith(QStringLiteral("nach ")));

    // An after-print failing as well: the output's own error is the one that passes on.
    m->onAfterPrint = [](TPipelineMgr&) { throw Exception(QStringLiteral("Nach dem Druck gescheitert")); };
    try {
        ListenDruck::DruckeEinmal(*m, di);
        ADD_FAILURE() << "the failed output is an error";
    } catch (const Exception& e) {
        // Both the output and the event fail here; the message must not be the event's, or the
        // real cause would be lost.
        EXPECT_NE(e.Message(), QStringLiteral("Nach dem Druck gescheitert"));
    }
}

// A list whose own manager brings a pipeline with its data and one the form does not name: the
// form's body is read into that manager, so both stay and the form's list prints from the
// list's own pipeline object.
class EigeneMgr : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        if (listenId != 9)
            return nullptr;
        // The manager's own name differs from the form's, so the test can see which one remains
        // after the form was read.
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("Kundenliste9"));
        // The pointer is kept for comparison only; the pipeline belongs to the manager and goes
        // with it.
        kunden = m->Add<TObjectListPipeline>(QStringLiteral("Kunden"));
        m->Add<TObjectListPipeline>(QStringLiteral("Hinweise"))->SetList({QStringLiteral("Text")}, {{QStringLiteral("Hinweis")}});
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr*, uint16_t, TObject*) override { return false; }
    TObjectListPipeline* kunden = nullptr;
};

TEST_F(Ausgabe, TheFormsBodyIsReadIntoTheListsOwnManager)
{
    auto eigene = std::make_shared<EigeneMgr>();
    TPipelineFactory::AddFactory(eigene);
    const auto weg = qScopeGuard([&] { TPipelineFactory::RemoveFactory(eigene); });
    QStringList fehler;
    // Loading gathers its errors in this list, which must stay empty here.
    auto m = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr, &fehler);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'|').toStdString();
    EXPECT_TRUE(m->Bool(QStringLiteral("FromFactory")));
    EXPECT_EQ(m->Name(), QStringLiteral("Kundenliste")) << "the form's manager name";
    // Compared as pointers: a pipeline of the same name made by the form would hold the same data
    // but be another object.
    EXPECT_EQ(m->PipelineByName(QStringLiteral("Kunden")), eigene->kunden);
    EXPECT_EQ(eigene->kunden->RecordCount(), 5) << "the list's data in its own object";
    ASSERT_NE(m->PipelineByName(QStringLiteral("Hinweise")), nullptr);
    EXPECT_EQ(m->PipelineByName(QStringLiteral("Hinweise"))->RecordCount(), 1);
    EXPECT_EQ(m->GetPipeline(1), eigene->kunden) << "the form's pipelines first";
    // Counts the reports among the manager's children; a second one would be the empty report that
    // should have given way.
    int berichte = 0;
    for (const auto& c : m->Children())
        berichte += c->Is(TMkReport::StaticClass());
    EXPECT_EQ(berichte, 1) << "the form's report in place of the manager's empty one";
    // The report's link must lead to the list's own object as well, or it would print from a
    // pipeline that does not get the data.
    EXPECT_EQ(m->Report()->DataPipeline(), eigene->kunden);

    alsDatei(dfText, "kunden.txt");
    ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di));
    EXPECT_TRUE(qktest::readAll(di.Dateiname).contains("200004;Kunde 4;1010;Wien"));
}

TEST_F(Ausgabe, ADamagedBodyIsAnErrorAndPrintsNothing)
{
    auto m = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    QByteArray body = WriteFormBody(*m);
    // The whole body is read first, so the error below can only come from the third that was cut
    // off.
    EXPECT_NO_THROW(ReadFormBody(body));
    body.chop(body.size() / 3);
    EXPECT_THROW(ReadFormBody(body), EFormFileError);
}

} // namespace

namespace {

// Forms of the customer list in a client database, chained to successors.
class MitFormularen : public Ausgabe {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the database is open only while the
        // base's set-up stands.
        Ausgabe::SetUp();
        db.Open(dbOrdner.path(), true);
    }
    void TearDown() override
    {
        di.SetFormular(nullptr); // the job's copy of the form goes before its database
        db.Close();
        Ausgabe::TearDown();
    }
    static std::unique_ptr<TFormular> lesen(int32_t id) { return qktest::FormularLesen(id); }
    // Stores the successor in the database, as a print finds the next form by its id and not
    // through an object held by the test.
    static void folgtAuf(int32_t id, int32_t nachfolger)
    {
        auto f = lesen(id);
        f->fNachfolgerform_ID = nachfolger;
        f->GetPB()->Update();
    }
    // Declared before the database, so the folder is removed only after the database object is
    // gone.
    qktest::TempFolder dbOrdner;
    qktest::MandantGlobalTestDb db;
};

// The logged-in user is the author of what a print writes: the PDF's document information as a
// reader shows it (also behind a password) and the HTML page's head.
TEST_F(MitFormularen, TheLoggedInUserIsTheAuthorOfThePdfAndTheHtmlPage)
{
    ASSERT_NE(systemInfo, nullptr);
    TSBenutzer benutzer;
    benutzer.Init();
    benutzer.SName(QStringLiteral("Maria Muster"));
    systemInfo->SBenutzer(&benutzer);
    // Gives the document information as pdfinfo prints it; the password is passed on only for the
    // protected file.
    auto pdfinfo = [](const QString& datei, const QString& passwort) {
        QProcess p;
        QStringList args;
        if (!passwort.isEmpty())
            args << QStringLiteral("-upw") << passwort;
        p.start(QStringLiteral("pdfinfo"), args << datei);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    TAdresse mitPasswort;
    mitPasswort.Init();
    mitPasswort.SPDF_Passwort(qktest::AltAdressePDF(QStringLiteral("kunde42")));
    // The same checks run on an open and on a protected file, so encryption must not hide or lose
    // the author.
    for (const bool geschuetzt : {false, true}) {
        auto m = liste();
        alsDatei(dfPDF, geschuetzt ? "geschuetzt.pdf" : "offen.pdf");
        di.SetEmpfaenger(geschuetzt ? &mitPasswort : nullptr);
        di.PDFVerschluesseln = geschuetzt ? tsGrayed : tsUnchecked;
        ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di));
        const QString info = pdfinfo(di.Dateiname, geschuetzt ? QStringLiteral("kunde42") : QString());
        // The pattern runs to the end of the line, so the name has to stand there whole and with
        // nothing behind it.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Maria Muster\\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Kundenliste\\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Veltara ")))) << info.toStdString();
        // Shows that the two files really differ in their protection.
        EXPECT_EQ(geschuetzt, info.contains(QRegularExpression(QStringLiteral("Encrypted:\\s+yes")))) << info.toStdString();
    }
    // The HTML page is written without a recipient.
    di.SetEmpfaenger(nullptr);
    auto m = liste();
    alsDatei(dfHTML, "kunden");
    ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di));
    EXPECT_TRUE(qktest::readAll(di.Dateiname).contains("<meta name=\"author\" content=\"Maria Muster\">"));
}

// The form's trays on its own printer: the first page from the first tray, the others from the
// following one, also when the dialog proposed the form's first tray; another tray chosen in the
// dialog takes every page.
TEST_F(MitFormularen, TheFormsTraysOrTheTrayChosenInTheDialog)
{
    qktest::IppTestDrucker drucker;
    Printerinfo::SchachtAbfrageInstallieren();
    // The tray query is global, so the guard removes it however the test ends.
    const auto weg = qScopeGuard([] { Printerinfo::SchachtAbfrageEntfernen(); });
    const int32_t id = qktest::KundenlistenFormular(1, QStringLiteral("Liste"));
    // Assigns the printer to the form. Trays are stored as numbers, so GetBinNo turns the
    // printer's tray names into them.
    qktest::MandantTestDb::Insert<TDruckerzuordnung>([&](TDruckerzuordnung& z) {
        z.fFormular_ID = id;
        z.fBenutzer_ID = 0;
        z.SFormulardrucker(drucker.uri());
        z.fSchacht_Erste_Seite = int16_t(Printerinfo::GetBinNo(drucker.uri(), QStringLiteral("tray-1")));
        z.fSchacht_Folgeseite = int16_t(Printerinfo::GetBinNo(drucker.uri(), QStringLiteral("tray-2")));
    });
    daten->zeilen = 150; // a few pages
    // With no tray, or with the form's first tray, chosen in the dialog, the form's two trays
    // apply and give two jobs. Any other tray takes all pages in one job.
    const struct {
        const char* imDialog;
        std::vector<std::pair<const char*, int>> auftraege; // tray and pages of each job (0: the rest)
    } faelle[] = {
        {"", {{"tray-1", 1}, {"tray-2", 0}}},
        {"tray-1", {{"tray-1", 1}, {"tray-2", 0}}},
        {"manual", {{"manual", 0}}},
    };
    size_t vorher = 0;
    std::vector<int> seitenJeFall;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.imDialog);
        // Form and manager are read anew for each case, so nothing from the print before carries
        // over.
        auto form = lesen(id);
        auto m = ListenDruck::LadePipelineMgr(form.get(), 0, nullptr);
        aufDrucker(drucker.uri());
        di.Printer().Schacht = QString::fromLatin1(f.imDialog);
        di.SetFormular(form.get());
        ASSERT_TRUE(ListenDruck::DruckeListe(*m, di));
        const auto jobs = drucker.jobs();
        ASSERT_EQ(jobs.size(), vorher + f.auftraege.size());
        int total = 0;
        for (size_t i = 0; i < f.auftraege.size(); ++i) {
            const auto& job = jobs[vorher + i];
            EXPECT_EQ(job.attribute.at(QStringLiteral("media-col")),
                      QStringLiteral("media-source=") + QString::fromLatin1(f.auftraege[i].first));
            EXPECT_EQ(job.attribute.count(QStringLiteral("page-ranges")), 0u) << "each job holds its own pages";
            const int seiten = int(job.seiten().size());
            // Only the first page's job has a fixed size; the job for the rest depends on the
            // layout and must just not be empty.
            if (f.auftraege[i].second > 0)
                EXPECT_EQ(seiten, f.auftraege[i].second);
            else
                EXPECT_GT(seiten, 0);
            total += seiten;
        }
        seitenJeFall.push_back(total);
        vorher = jobs.size();
    }
    // More than two pages, so the second tray really serves several of them.
    EXPECT_GT(seitenJeFall.front(), 2);
    // All cases must give the same total as the first: a page lost or printed twice at the change
    // of trays would show here.
    EXPECT_EQ(seitenJeFall, std::vector<int>(std::size(faelle), seitenJeFall.front())) << "every page once";
}

TEST_F(MitFormularen, EachFormOfAChainWritesItsOwnFileNextToTheFirstAndARepeatedFormEndsIt)
{
    const int32_t a = qktest::KundenlistenFormular(1, QStringLiteral("Liste A"));
    // Code 3: no standard form of its own, so both print on the customer list's standard body.
    const int32_t b = qktest::KundenlistenFormular(3, QStringLiteral("Liste B"));
    // A leads to B and B back to A. The print writes A to kunden.txt, then B and A to files named
    // after form and document, and stops because A came up a second time.
    folgtAuf(a, b);
    folgtAuf(b, a);
    auto form = lesen(a);
    auto m = ListenDruck::LadePipelineMgr(form.get(), 0, nullptr);
    alsDatei(dfText, "kunden.txt");
    di.SetFormular(form.get());
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, di));
    // Sorting by name puts capital letters before small ones, hence kunden.txt comes last although
    // it was written first.
    const QStringList dateien = QDir(tmp.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(dateien, (QStringList {QStringLiteral("Liste A zu Kundenliste.txt"), QStringLiteral("Liste B zu Kundenliste.txt"),
                                     QStringLiteral("kunden.txt")}))
        << "A, B and A again, each in a file of its own; the successor of the repeated A is not followed";
    for (const QString& d : dateien)
        EXPECT_TRUE(qktest::readAll(tmp.file(d)).contains("200004;Kunde 4;1010;Wien")) << d.toStdString();
    // The run switches the form within the chain; afterwards the job must again have the medium
    // and the form it came with.
    EXPECT_EQ(di.Druckmedium, dmDatei);
    ASSERT_NE(di.Formular(), nullptr);
    EXPECT_EQ(di.Formular()->fID, a) << "the caller's job is back as it was";
}

TEST_F(MitFormularen, TheFormsEventNamesTheDocumentOfARecordAndItsFileElseTheRecordDoes)
{
    const int32_t id = qktest::KundenlistenFormular(3, QStringLiteral("Brief"));
    // Any stored record will do as the printed one; here it is the form record itself, whose
    // IdText serves as the name without an event.
    auto wurzel = lesen(id);
    QString gezeigt;
    ListenDruck::SetVorschauHook([&](TReportEngine&, const QString& name, QWidget*) {
        gezeigt = name;
        return true;
    });
    for (const bool mitEreignis : {true, false}) {
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("Brief"));
        // A pipeline with a single record makes this a letter about one record and not a list.
        m->Add<TObjectListPipeline>(QStringLiteral("Adresse"))->SetProp(QStringLiteral("SingleRecord"), true);
        if (mitEreignis)
            m->onDocumentName = [](TPipelineMgr&, QString& name, QString& datei) {
                name = QStringLiteral("Brief an Kunde 4");
                datei = QStringLiteral("brief4.pdf");
            };
        // A new job for each case, so a name from the first run cannot be taken for one of the
        // second.
        TDruckInfo job;
        job.Bildschirm = true;
        ASSERT_TRUE(ListenDruck::DruckeListe(*m, job, wurzel.get()));
        EXPECT_EQ(gezeigt, mitEreignis ? QStringLiteral("Brief an Kunde 4") : wurzel->IdText());
        EXPECT_EQ(job.Dateiname, mitEreignis ? QStringLiteral("brief4.pdf") : QString()) << "the file name the event gave stays";
    }
}

TEST_F(MitFormularen, TheFormsAfterSaveEventGetsTheBodyTheFormNowHolds)
{
    auto form = lesen(qktest::KundenlistenFormular(5, QStringLiteral("Mit Parameter")));
    auto m = ListenDruck::LadePipelineMgr(form.get(), 9, nullptr);
    ASSERT_NE(m, nullptr);
    // The parameter is a change made after loading, so the stored body differs from the standard
    // one in a way that can be read back.
    m->SetProp(QStringLiteral("ParamNames"), QStringList {QStringLiteral("Stichtag")});
    m->SetProp(QStringLiteral("ParamValues"), QStringList {QStringLiteral("31.12.2026")});
    QList<QByteArray> gesehen;
    m->onAfterSave = [&](TPipelineMgr&, const QByteArray& body) { gesehen << body; };
    ListenDruck::SpeicherePipelineMgr(*form, *m);
    ASSERT_EQ(gesehen.size(), 1);
    EXPECT_TRUE(gesehen[0].startsWith("Formularversion 0002"));
    // Read from the database again, so the comparison is with what was stored and not with the
    // object in memory.
    auto gespeichert = lesen(form->fID);
    EXPECT_EQ(ListenDruck::FormularBody(*gespeichert), gesehen[0]);
    // Loading the stored form gives the parameter back, which closes the way from manager to body
    // to database and back.
    auto wieder = ListenDruck::LadePipelineMgr(gespeichert.get(), 9, nullptr);
    EXPECT_EQ(wieder->ParamValues(), QStringList {QStringLiteral("31.12.2026")});
}

TEST_F(MitFormularen, ARecordOfThePipelinesClassIsItsInstanceOneOfAnotherClassIsRefused)
{
    auto wurzel = lesen(qktest::KundenlistenFormular(4, QStringLiteral("Formularblatt")));
    ListenDruck::SetVorschauHook([](TReportEngine&, const QString&, QWidget*) { return true; });
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("Brief"));
    auto* p = m->Add<TObjectListPipeline>(QStringLiteral("Satz"));
    p->SetProp(QStringLiteral("SingleRecord"), true);
    // The pipeline now expects forms, and the given record is one.
    p->SetRecordClass(TFormular::StaticClass());
    TDruckInfo job;
    job.Bildschirm = true;
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, job, wurzel.get()));
    EXPECT_EQ(p->GetInstance(), TInstance(wurzel.get())) << "the letter prints the given record";
    // The name is cleared so that the second run has to find it again without being given a
    // record.
    job.Dokumentname.clear();
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, job)) << "without a root the record the pipeline stands on prints";
    EXPECT_EQ(p->GetInstance(), TInstance(wurzel.get()));

    // The same record no longer fits once the pipeline expects addresses; the message names the
    // record and the manager.
    p->SetRecordClass(TAdresse::StaticClass());
    try {
        ListenDruck::DruckeListe(*m, job, wurzel.get());
        ADD_FAILURE() << "a form is no address";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("%1 kann mit Brief nicht gedruckt werden.").arg(wurzel->IdText()));
    }
}

TEST(Wurzel, ASingleRecordFormWithoutRecordFailsWithTheDesignedMessage)
{
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("Brief"));
    auto* p = m->Add<TObjectListPipeline>(QStringLiteral("Adresse"));
    p->SetProp(QStringLiteral("SingleRecord"), true);
    // With a single pipeline that one is the main one, and it stands on no record here.
    EXPECT_EQ(ListenDruck::HauptPipeline(*m), p);
    TDruckInfo di;
    di.Bildschirm = true;
    try {
        ListenDruck::DruckeListe(*m, di);
        ADD_FAILURE() << "no record, no letter";
    } catch (const EValidationViolation& e) {
        // The message is built from the manager's name, Brief.
        EXPECT_EQ(e.Message(), QStringLiteral("Brief kann nicht gedruckt werden, da kein Datensatz ausgewählt ist."));
    }
    auto* kopf = m->Add<TObjectListPipeline>(QStringLiteral("Kopf"));
    (void)kopf;
    // The names do not decide: Adresse is declared the header pipeline, so the one called Kopf
    // becomes the main one.
    m->SetProp(QStringLiteral("HeaderPipeline"), QStringLiteral("Adresse"));
    EXPECT_EQ(ListenDruck::HauptPipeline(*m), kopf) << "the header pipeline is not the main one";
}

} // namespace

namespace {

TEST(Ausdruecke, FieldsTextsAndFormulasWithTheReportFunctions)
{
    auto m = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Kunden")));
    ASSERT_NE(p, nullptr);
    // The test brings a row of its own with the field Vorjahr, which the customer data of the
    // other tests do not have.
    p->SetList({QStringLiteral("Kontonummer"), QStringLiteral("Saldo"), QStringLiteral("Vorjahr")},
               {{200001, 150.0, 100.0}});
    // Puts the pipeline on its row, from which the expressions read their fields.
    p->First();
    // A bare field, a quoted text, a report function and a calculation, each with the text it
    // prints.
    struct {
        const char* ausdruck;
        const char* erwartet;
    } const faelle[] = {
        {"Kontonummer", "200001"},
        {"'Summe'", "Summe"},
        {"FuehrendeNullenEntfernen('007')", "7"},
        {"Kontonummer + 1", "200002"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(m->Evaluate(QString::fromLatin1(f.ausdruck), p), QString::fromLatin1(f.erwartet)) << f.ausdruck;
    // From 100 to 150 is a change of 50 percent; only the beginning is compared, so decimals and
    // their separator stay open.
    const QString prozent = m->Evaluate(QStringLiteral("AenderungInProzent(Saldo, Vorjahr)"), p);
    EXPECT_TRUE(prozent.startsWith(QStringLiteral("50"))) << prozent.toStdString();
    // An unknown function raises nothing: the text that would be printed begins with the error
    // mark.
    EXPECT_TRUE(m->Evaluate(QStringLiteral("GibtEsNicht(1)"), p).startsWith(QStringLiteral("#Fehler")))
        << "a wrong formula prints as an error";
}

// A formula reads each dotted path that a pipeline serves as its variable; a path in a text is
// none, and one that leads nowhere is an unknown variable.
TEST(Ausdruecke, AFormulaReadsThePathsItsPipelinesServe)
{
    auto m = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Kunden")));
    ASSERT_NE(p, nullptr);
    // One row whose values come from a function. It knows the field and one dotted path, in any
    // case of letters, and gives an invalid value for everything else.
    p->Bind({QStringLiteral("Saldo")}, [] { return 1; }, [](int, const QString& feld) -> QVariant {
        if (feld.compare(QLatin1String("Saldo"), Qt::CaseInsensitive) == 0)
            return 100.0;
        return feld.compare(QLatin1String("Offen.Betrag_Primaer"), Qt::CaseInsensitive) == 0 ? QVariant(12.5) : QVariant();
    });
    // Tells the formulas that names beginning with "Offen." are fields of this record class. The
    // same call twice must do no more than once.
    p->AddPathRoot(QStringLiteral("Offen."), TbetragRec::StaticClass());
    p->AddPathRoot(QStringLiteral("Offen."), TbetragRec::StaticClass());
    p->First();
    // With Saldo 100 and the open amount 12.5 the formulas give 25.00 and 87.50. The quoted path
    // stays text, and the path alone prints its value without a second decimal.
    struct {
        const char* ausdruck;
        const char* erwartet;
    } const faelle[] = {
        {"Offen.Betrag_Primaer * 2", "25.00"},
        {"Saldo - Offen.Betrag_Primaer", "87.50"},
        {"'Offen.Betrag_Primaer'", "Offen.Betrag_Primaer"},
        {"Offen.Betrag_Primaer", "12.5"},
    };
    for (const auto& f : faelle) {
        QString wert = m->Evaluate(QString::fromLatin1(f.ausdruck), p);
        // The comma is turned into a point, so the test does not depend on the decimal separator
        // in force.
        EXPECT_EQ(wert.replace(u',', u'.'), QString::fromLatin1(f.erwartet)) << f.ausdruck;
    }
    // In the first the root is known but not the field, in the second the root itself; both must
    // end in the error mark instead of counting as zero.
    for (const char* falsch : {"Offen.GibtEsNicht * 2", "Anders.Betrag_Primaer * 2"})
        EXPECT_TRUE(m->Evaluate(QString::fromLatin1(falsch), p).startsWith(QStringLiteral("#Fehler"))) << falsch;
}

} // namespace
