// The label print as the archive browser calls it: print data and template from a loopback
// server, the label printed to a PDF file that outside tools read back (pdftotext, pdftoppm and
// zbarimg), every error of the print data, the printer choice and the preview.

#include "app/belvu/dymo/DymoDruck.h"
#include "app/belvu/dymo/DymoLabel.h"
#include "app/belvu/dymo/DymoPrinter.h"
#include "app/belvu/dymo/FDymoPrinterSelect.h"
#include "app/services/FHttpFileDownloadClient.h"
#include "app/services/FStdWait.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitDebugUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/PdfText.h"
#include "tests/RecordingWait.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtCore/QXmlStreamReader>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <QtNetwork/QTcpServer>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using qktest::HttpReply;
using qktest::HttpRequest;

// A landscape address label: a text field above, a barcode below, and a fixed caption.
QByteArray vorlage(const QString& barcodeTyp = QStringLiteral("Code128Auto"), const QByteArray& davor = QByteArray())
{
    // The paper is 1581 by 5040 twips and, being landscape, drawn as 5040 by 1581. The boxes are
    // laid out in that turned area: the barcode's ends at 300 + 4500 = 4800 across and 800 + 700 =
    // 1500 down. `davor` goes between the XML declaration and the root element, where a DOCTYPE
    // may stand.
    QByteArray x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + davor + R"(<DieCutLabel Version="8.0" Units="twips">
  <PaperOrientation>Landscape</PaperOrientation>
  <Id>Address</Id>
  <PaperName>30252 Address</PaperName>
  <DrawCommands><RoundRectangle X="0" Y="0" Width="1581" Height="5040" Rx="270" Ry="270"/></DrawCommands>
  <ObjectInfo>
    <TextObject>
      <Name>NAME</Name>
      <ForeColor Alpha="255" Red="0" Green="0" Blue="0"/>
      <BackColor Alpha="0" Red="255" Green="255" Blue="255"/>
      <Rotation>Rotation0</Rotation>
      <HorizontalAlignment>Left</HorizontalAlignment>
      <VerticalAlignment>Middle</VerticalAlignment>
      <TextFitMode>ShrinkToFit</TextFitMode>
      <StyledText><Element><String>Muster</String>
        <Attributes><Font Family="DejaVu Sans" Size="12" Bold="False" Italic="False" Underline="False" Strikeout="False"/>
        <ForeColor Alpha="255" Red="0" Green="0" Blue="0"/></Attributes></Element></StyledText>
    </TextObject>
    <Bounds X="300" Y="100" Width="4500" Height="420"/>
  </ObjectInfo>
  <ObjectInfo>
    <TextObject>
      <Name>FEST</Name>
      <TextFitMode>ShrinkToFit</TextFitMode>
      <StyledText><Element><String>Belegarchiv</String>
        <Attributes><Font Family="DejaVu Sans" Size="8"/></Attributes></Element></StyledText>
    </TextObject>
    <Bounds X="300" Y="520" Width="4500" Height="260"/>
  </ObjectInfo>
  <ObjectInfo>
    <BarcodeObject>
      <Name>BARCODE</Name>
      <ForeColor Alpha="255" Red="0" Green="0" Blue="0"/>
      <BackColor Alpha="255" Red="255" Green="255" Blue="255"/>
      <Rotation>Rotation0</Rotation>
      <Text>0</Text>
      <Type>)" + barcodeTyp.toUtf8() + R"(</Type>
      <Size>Medium</Size>
      <TextPosition>None</TextPosition>
      <TextFont Family="DejaVu Sans" Size="8"/>
      <HorizontalAlignment>Center</HorizontalAlignment>
    </BarcodeObject>
    <Bounds X="300" Y="800" Width="4500" Height="700"/>
  </ObjectInfo>
</DieCutLabel>
)";
    return x;
}

// Builds the answer of the print data address. `werte` is the whole content of the barcode
// element, so a case can replace print_values or leave out its attributes. The text goes through
// StrToAnsi() to match the single-byte code page its declaration names.
QByteArray druckdaten(const QString& werte, const QString& template_ = QStringLiteral("/vorlage.label"))
{
    return StrToAnsi(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<antwort>\n <meldung>\n  <barcode template=\"%1\">\n   %2\n  </barcode>\n </meldung>\n</antwort>\n")
                         .arg(template_, werte));
}

// Reads the barcode back from a printed PDF with tools outside the program: the page is drawn to a
// picture at 300 dpi and the picture is scanned. A failed step gives the tool's name in angle
// brackets, which equals no expected value.
QString barcodeLesen(const QString& pdf, const QString& ordner)
{
    QProcess ppm;
    // "-singlefile" keeps the page number out of the file name, so zbarimg can be given a fixed
    // name.
    ppm.start(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                            ordner + QStringLiteral("/seite") });
    if (!ppm.waitForFinished(60000) || ppm.exitCode() != 0)
        return QStringLiteral("<pdftoppm>");
    QProcess zbar;
    // "--raw" prints the bare content without the kind of code in front, so it compares directly
    // with the field's value.
    zbar.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), ordner + QStringLiteral("/seite.png") });
    if (!zbar.waitForFinished(60000))
        return QStringLiteral("<zbarimg>");
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// Acts on the next modal window the code under test opens (polled, since it blocks), until the
// handler took one or the object goes.
class BeiModal {
public:
    // The timer goes on firing inside the modal window's event loop, which is how the handler is
    // reached while the test's own call is blocked. A handler that answers false, for a window it
    // does not look for, is asked again 20 ms later. Once it answers true the timer stops, so one
    // object deals with one window.
    explicit BeiModal(std::function<bool(QWidget*)> handeln) : m_handeln(std::move(handeln))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && m_handeln(w))
                m_timer.stop();
        });
        m_timer.start(20);
    }

private:
    std::function<bool(QWidget*)> m_handeln;
    QTimer m_timer;
};

// The text of the error a print raises: "<kein Etikettendrucker> " before the message of a
// missing label printing, "<kein Fehler>" when the print goes through. Other errors than E pass.
template <class E = Exception>
QString FehlerVon(TDymoPrinter& p, const QString& url, bool toScreen = false, const QString& vorgabe = QString())
{
    // TNoDymoInstalledException derives from Exception, so it is caught first; the other way round
    // its marker would never appear. With a narrower E, such as EHttpClientFehler, an error of
    // another kind leaves this function and fails the test.
    try {
        p.PrintDymoXML(url, toScreen, vorgabe);
    } catch (const TNoDymoInstalledException& e) {
        return QStringLiteral("<kein Etikettendrucker> ") + e.Message();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<kein Fehler>");
}

// Runs whole prints without a real printer or an outside server. The loopback server answers with
// `antwort` and `vorlageDatei`, a print service of its own turns each print into a PDF file, and
// the debug lines are collected. Tests set these members before a print; server and service read
// them when they are asked.
class DymoDruck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's application object is there before any print; it installs the real wait
        // indication, which the recording one of a test must stand in front of.
        TApplication::Instance();
        // Points TMPDIR to a folder of this test before any print, so that Uebrig() can tell what
        // a print left behind.
        m_tmpAlt = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        TDymoDruckdienst d;
        // These two lambdas read the members at the time of the call, so a test can change
        // reachability and the list of printers between two prints.
        d.Erreichbar = [this] { return erreichbar; };
        d.Drucker = [this] { return drucker; };
        // Sends the printer into a file named after the queue, the one Pdf() gives, and notes the
        // name. An empty `gedrucktAuf` therefore means that no queue was set up for printing.
        d.Einrichten = [this](QPrinter& p, const QString& name) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(m_ausgabe.file(name + QStringLiteral(".pdf")));
            gedrucktAuf << name;
        };
        m_dienstAlt = SetDymoDruckdienst(d);
        // Collects the debug lines in the order they come, which the tests compare with whole
        // lists. The lock keeps the list whole should lines come from more than one thread.
        SetDebuggerReceiver([this](const QString& s) {
            QMutexLocker l(&m_debugLock);
            debug << s;
        });
    }
    void TearDown() override
    {
        // The receiver and the print service hold lambdas that use this object, so both are taken
        // back before its members go.
        SetDebuggerReceiver({});
        SetDymoDruckdienst(m_dienstAlt);
        qputenv("TMPDIR", m_tmpAlt);
    }
    // The files the print left in the temporary folder.
    QStringList Uebrig() const { return QDir(m_tmp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
    QString Pdf(const QString& name) const { return m_ausgabe.file(name + QStringLiteral(".pdf")); }
    QString Ordner() const { return m_ausgabe.path(); }

    // Looks at the two fixed paths first, then at the test's redirects, and answers 404 for the
    // rest. A redirect has a body of its own: if that stayed in the template file, the label could
    // not be read.
    HttpReply Antwort(const HttpRequest& r)
    {
        if (r.target == "/druck")
            return HttpReply(200, antwort, "text/xml");
        if (r.target == "/vorlage.label")
            return HttpReply(200, vorlageDatei, "application/xml");
        for (const auto& [von, nach] : umleitungen)
            if (r.target == von) {
                HttpReply u(302, "umgeleitet");
                u.headers.append({ "Location", nach });
                return u;
            }
        return HttpReply(404, "nicht da");
    }

    bool erreichbar = true;
    QStringList drucker { QStringLiteral("Etiketten") };
    QStringList gedrucktAuf;
    QStringList debug;
    QByteArray antwort;
    // Starts as the Code128 label. Tests replace it for another barcode type or to put a DTD in
    // front.
    QByteArray vorlageDatei = vorlage();
    // Pairs of a path and its target, where the target is a path on this server or a full address
    // elsewhere.
    std::vector<std::pair<QByteArray, QByteArray>> umleitungen;
    // Declared after the data its handler reads, so it is destroyed before them.
    qktest::LoopbackHttpServer server { [this](const HttpRequest& r) { return Antwort(r); } };
    QString Url() const { return server.address() + QStringLiteral("/druck"); }

private:
    qktest::TempFolder m_tmp;
    qktest::TempFolder m_ausgabe;
    QByteArray m_tmpAlt;
    TDymoDruckdienst m_dienstAlt;
    QMutex m_debugLock;
};

// Prints one label per barcode type and checks the result from outside: the fields through the
// PDF's text, the barcode through a picture of the page. It also pins the wait steps and the debug
// lines in their exact order.
TEST_F(DymoDruck, TheLabelIsPrintedWithTheFieldsAndABarcodeThatReadsBack)
{
    struct Fall {
        const char* typ;
        QString wert;
    };
    // Each value suits its code: Code39 gets capital letters, digits and a space, which are in its
    // character set, while the QR code also carries a "&" and an umlaut.
    const Fall faelle[] = {
        { "Code128Auto", QStringLiteral("AR-2027-000123") },
        { "Code39", QStringLiteral("BELEG 4711") },
        { "QRCode", QStringLiteral("https://archiv.example/dok?id=99&s=Ä") },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.typ);
        vorlageDatei = vorlage(QString::fromLatin1(f.typ));
        // Windows-1252 text with a character of its own, an entity of XML itself and a quote.
        antwort = druckdaten(QStringLiteral("<print_values NAME=\"Müller &amp; Söhne GmbH\" BARCODE=\"%1\"/>")
                                 .arg(QString(f.wert).replace(QLatin1Char('&'), QStringLiteral("&amp;"))));
        // Clears what the case before left. Without removing the PDF, a print that wrote nothing
        // would still find a file to read.
        debug.clear();
        gedrucktAuf.clear();
        QFile::remove(Pdf(QStringLiteral("Etiketten")));
        qktest::RecordingWait wait;
        TDymoPrinter p;
        // The default is the only printer, so no dialog opens. One would block here, as no
        // BeiModal is waiting to close it.
        EXPECT_EQ(p.PrintDymoXML(Url(), false, QStringLiteral("Etiketten")), QStringLiteral("Etiketten"));

        ASSERT_EQ(gedrucktAuf, QStringList { QStringLiteral("Etiketten") });
        const QString text = qktest::PdfText(Pdf(QStringLiteral("Etiketten")));
        EXPECT_TRUE(text.contains(QStringLiteral("Müller & Söhne GmbH"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Belegarchiv"))) << "the fixed caption stays";
        EXPECT_FALSE(text.contains(QStringLiteral("Muster"))) << "the field replaces the template's text";
        // The print data held the "&" escaped and `f.wert` has it plain, so equality shows that
        // the value came through the XML, the field and the barcode unchanged.
        EXPECT_EQ(barcodeLesen(Pdf(QStringLiteral("Etiketten")), Ordner()).toStdString(), f.wert.toStdString());

        EXPECT_EQ(wait.titel, QStringList { QStringLiteral("Etikettendruck...") });
        // One range from 0 to 5 with four steps in it; the last number is never reached by a step.
        ASSERT_EQ(wait.bereiche.size(), 1u);
        EXPECT_EQ(wait.bereiche[0], std::make_pair(int64_t(0), int64_t(5)));
        const std::vector<std::pair<int64_t, QString>> schritte { { 1, QStringLiteral("Hole Druckdaten") },
                                                                   { 2, QStringLiteral("Druckdaten aufbereiten") },
                                                                   { 3, QStringLiteral("Vorlage holen") },
                                                                   { 4, QStringLiteral("Werte einsetzen") } };
        EXPECT_EQ(wait.infos, schritte);
        EXPECT_EQ(wait.laufend, 0);
        // The fields follow the order of the attributes, and the log may have no line beyond these
        // ten.
        EXPECT_EQ(debug, (QStringList { QStringLiteral("open ok"), QStringLiteral("SetField(NAME, Müller & Söhne GmbH)"),
                                        QStringLiteral("SetField(BARCODE, ") + f.wert + u')', QStringLiteral("GetPrinters()"),
                                        QStringLiteral("printers: Etiketten"), QStringLiteral("selected printer: Etiketten"),
                                        QStringLiteral("SelectPrinter(Etiketten)"), QStringLiteral("SelectPrinter() Result: True"),
                                        QStringLiteral("Print()"), QStringLiteral("Print() Result: True") }));
        EXPECT_EQ(Uebrig(), QStringList()) << "the template file and its reserved name are gone";
    }
    // Three cases with one print each: every print fetches both files anew, and each of them once.
    EXPECT_EQ(server.requestLines().count(QStringLiteral("GET /druck")), 3);
    EXPECT_EQ(server.requestLines().count(QStringLiteral("GET /vorlage.label")), 3);
}

// Each case breaks one thing in the print data and expects the message of the check that finds it.
// Whichever check stops the print, the temporary folder must be empty, the wait indication ended
// and no queue set up.
TEST_F(DymoDruck, EveryFaultOfThePrintDataStopsWithItsTextAndLeavesNoFileBehind)
{
    // Another loopback address with the same port. Only the host differs, so it is the comparison
    // of hosts that has to refuse it.
    const QString fremd = QStringLiteral("http://127.0.0.2:%1/vorlage.label").arg(server.port());
    struct Fall {
        const char* name;
        QByteArray antwort;
        QString text;          // the whole message, or its beginning with `beginn`
        // For parse errors, whose reason is worded by Qt and therefore not compared.
        bool beginn = false;
        // True where the fault lies in print_values, which PrintDymoXML() checks only after it has
        // fetched the template.
        bool vorlageGeholt = false;
    };
    const Fall faelle[] = {
        { "no label element", StrToAnsi(QStringLiteral("<antwort><meldung><etikett/></meldung></antwort>")), QStringLiteral("BarcodeNode not found!") },
        { "no template", StrToAnsi(QStringLiteral("<antwort><meldung><barcode><print_values A=\"1\"/></barcode></meldung></antwort>")),
          QStringLiteral("Template Attribute not found!") },
        { "no print_values", druckdaten(QStringLiteral("<werte A=\"1\"/>")), QStringLiteral("print_values not found!"), false, true },
        { "no attributes", druckdaten(QStringLiteral("<print_values/>")), QStringLiteral("print_values attributes not found!"), false, true },
        { "template of another server", druckdaten(QStringLiteral("<print_values A=\"1\"/>"), fremd),
          QStringLiteral("Die Vorlage \"%1\" liegt nicht auf dem Server der Druckdaten.").arg(fremd) },
        { "template as a local file", druckdaten(QStringLiteral("<print_values A=\"1\"/>"), QStringLiteral("file:///etc/passwd")),
          QStringLiteral("Die Adresse \"file:///etc/passwd\" ist keine HTTP-Adresse.") },
        { "a tag closed wrongly", QByteArray("<antwort>\n<meldung>\n  <barcode template=\"x\"></falsch>\n</antwort>"),
          QStringLiteral("Error loading XML document.\rError number: %1\rReason: ").arg(int(QXmlStreamReader::NotWellFormedError)), true },
        { "the answer broken off", QByteArray("<antwort>\n<meldung>"),
          QStringLiteral("Error loading XML document.\rError number: %1\rReason: ").arg(int(QXmlStreamReader::PrematureEndOfDocumentError)), true },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        antwort = f.antwort;
        // The server counts over all cases, so each one is measured by the difference: 0 or 1
        // requests for the template.
        const int vorher = server.requestLines().count(QStringLiteral("GET /vorlage.label"));
        qktest::RecordingWait wait;
        TDymoPrinter p;
        const QString fehler = FehlerVon(p, Url());
        if (f.beginn)
            EXPECT_TRUE(fehler.startsWith(f.text)) << fehler.toStdString();
        else
            EXPECT_EQ(fehler, f.text);
        EXPECT_EQ(server.requestLines().count(QStringLiteral("GET /vorlage.label")) - vorher, f.vorlageGeholt ? 1 : 0);
        EXPECT_EQ(wait.laufend, 0) << "the wait indication ends";
        EXPECT_EQ(Uebrig(), QStringList());
    }
    EXPECT_TRUE(gedrucktAuf.isEmpty());
    EXPECT_FALSE(server.requestLines().join(u' ').contains(QStringLiteral("127.0.0.2")));
}

TEST_F(DymoDruck, AParseErrorNamesLineColumnAndTheLinesText)
{
    antwort = "<antwort>\n<meldung>\n  <barcode template=\"x\"></falsch>\n</antwort>";
    TDymoPrinter p;
    const QString fehler = FehlerVon(p, Url());
    const QStringList teile = fehler.split(u'\r');
    // Heading, number, reason, line, column and text make six parts, divided by carriage returns.
    ASSERT_EQ(teile.size(), 6) << fehler.toStdString();
    EXPECT_EQ(teile[0], QStringLiteral("Error loading XML document."));
    // "Reason: " has 8 characters, and so has "Column: " below, so mid(8) leaves the bare value.
    EXPECT_FALSE(teile[2].mid(8).isEmpty()) << "a reason";
    EXPECT_EQ(teile[3], QStringLiteral("Line: 3"));
    EXPECT_TRUE(teile[4].startsWith(QStringLiteral("Column: ")));
    // The start tag with its indent takes 24 characters, so an error found at the end tag lies
    // beyond 20. The exact column is left to the reader.
    EXPECT_GT(teile[4].mid(8).toInt(), 20);
    EXPECT_EQ(teile[5], QStringLiteral("Text: <barcode template=\"x\"></falsch>"));

    // The server's text goes into the message as it stands, placeholders and all.
    antwort = "<antwort>\n<meldung>\n  <barcode template=\"%1 %2\"></%3>\n</antwort>";
    // Passes because ladeFehler() fills its places in one call: a "%1" inside a text already
    // filled in is not taken for a place of its own.
    EXPECT_TRUE(FehlerVon(p, Url()).endsWith(QStringLiteral("\rText: <barcode template=\"%1 %2\"></%3>")));
}

TEST_F(DymoDruck, ADtdIsRefusedBeforeAnyEntityIsExpandedOrLoaded)
{
    // The entity is used inside an attribute, so a reader that accepted the DTD would carry its
    // text into the NAME field.
    const QByteArray werte = "<print_values NAME=\"&geheim;\" BARCODE=\"1\"/>";
    const QByteArray faelle[] = {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE antwort [<!ENTITY geheim \"AUS DER DTD\">]>\n<antwort><meldung><barcode template=\"/vorlage.label\">"
            + werte + "</barcode></meldung></antwort>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE antwort [<!ENTITY geheim SYSTEM \"" + server.address().toLatin1()
            + "/entitaet\">]>\n<antwort><meldung><barcode template=\"/vorlage.label\">" + werte + "</barcode></meldung></antwort>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE antwort SYSTEM \"" + server.address().toLatin1()
            + "/regeln.dtd\">\n<antwort><meldung><barcode template=\"/vorlage.label\">" + werte + "</barcode></meldung></antwort>",
    };
    for (const QByteArray& a : faelle) {
        SCOPED_TRACE(a.toStdString());
        antwort = a;
        TDymoPrinter p;
        const QString fehler = FehlerVon(p, Url());
        EXPECT_TRUE(fehler.startsWith(QStringLiteral("Error loading XML document.\r"))) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(QStringLiteral("\rReason: DTD is prohibited.\r"))) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(QStringLiteral("\rLine: 2\r")));
    }
    // Compares the whole list of requests, so any further one would show, be it for the entity,
    // the rules or the template.
    EXPECT_EQ(server.requestLines(), QStringList(3, QStringLiteral("GET /druck"))) << "neither the DTD nor an entity nor the template fetched";
    EXPECT_TRUE(gedrucktAuf.isEmpty());
    EXPECT_EQ(Uebrig(), QStringList());

    // A label template with a DTD is not opened either.
    antwort = druckdaten(QStringLiteral("<print_values NAME=\"x\"/>"));
    // Now the print data are good and the DOCTYPE stands in the template. The template is fetched,
    // and the refusal comes from opening it, with the reader's reason inside the message.
    vorlageDatei = vorlage(QStringLiteral("Code128Auto"), "<!DOCTYPE DieCutLabel [<!ENTITY e \"AUS DER DTD\">]>\n");
    TDymoPrinter p;
    const QString fehler = FehlerVon(p, Url());
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Etikettenvorlage konnte nicht geöffnet werden (DTD is prohibited."))) << fehler.toStdString();
    EXPECT_TRUE(debug.contains(QStringLiteral("open failed")));
    EXPECT_TRUE(gedrucktAuf.isEmpty());
    EXPECT_EQ(Uebrig(), QStringList());
}

// A 404 in either download must come out as EHttpClientFehler with the status in its text. An
// error of another type would pass through FehlerVon() and fail the test.
TEST_F(DymoDruck, HttpFailuresRaiseTheClientsError)
{
    struct Fall {
        const char* name;
        QString url;
        QString vorlageUrl;
    };
    const Fall faelle[] = {
        { "print data missing", server.address() + QStringLiteral("/fehlt"), QStringLiteral("/vorlage.label") },
        { "template missing", Url(), QStringLiteral("/keine.label") },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The first case never sees this answer, since its own address is the one missing. The
        // second needs it to be led to the missing template.
        antwort = druckdaten(QStringLiteral("<print_values NAME=\"x\"/>"), f.vorlageUrl);
        qktest::RecordingWait wait;
        TDymoPrinter p;
        const QString fehler = FehlerVon<EHttpClientFehler>(p, f.url);
        EXPECT_TRUE(fehler.contains(QStringLiteral("404"))) << fehler.toStdString();
        EXPECT_EQ(wait.laufend, 0);
        EXPECT_EQ(Uebrig(), QStringList());
    }
    // A page's address that is no web address never reaches the client.
    TDymoPrinter p;
    EXPECT_THROW(p.PrintDymoXML(QStringLiteral("file:///etc/passwd"), false, QString()), Exception);
}

// Sends the print data and the template over redirects within the server, away from it and in a
// circle. The targets on the server are bare paths, so resolving a relative target is covered as
// well.
TEST_F(DymoDruck, RedirectsAreFollowedOnlyOnTheServerOfThePrintData)
{
    const QByteArray fremd = "http://127.0.0.2:" + QByteArray::number(server.port());
    // The foreign targets differ from the server in the host alone, and the last entry leads back
    // to itself.
    umleitungen = { { "/alt/druck", "/druck" }, { "/alt/vorlage", "/vorlage.label" }, { "/weg/druck", fremd + "/druck" },
                    { "/weg/vorlage", fremd + "/vorlage.label" }, { "/kreis", "/kreis" } };
    struct Fall {
        const char* name;
        QString pfad;
        QString vorlagePfad;
        QString fehler;      // empty: printed
    };
    const Fall faelle[] = {
        { "both moved on the server", QStringLiteral("/alt/druck"), QStringLiteral("/alt/vorlage"), QString() },
        { "print data moved away", QStringLiteral("/weg/druck"), QStringLiteral("/vorlage.label"),
          QStringLiteral("Die Umleitung nach \"%1/druck\" verlässt den Server der Druckdaten.").arg(QString::fromLatin1(fremd)) },
        { "template moved away", QStringLiteral("/druck"), QStringLiteral("/weg/vorlage"),
          QStringLiteral("Die Umleitung nach \"%1/vorlage.label\" verlässt den Server der Druckdaten.").arg(QString::fromLatin1(fremd)) },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        antwort = druckdaten(QStringLiteral("<print_values NAME=\"Umweg\" BARCODE=\"7\"/>"), f.vorlagePfad);
        gedrucktAuf.clear();
        TDymoPrinter p;
        EXPECT_EQ(FehlerVon(p, server.address() + f.pfad, false, QStringLiteral("Etiketten")), f.fehler.isEmpty() ? QStringLiteral("<kein Fehler>") : f.fehler);
        // A refused redirect must stop the print before any queue is set up, whether it came with
        // the print data or with the template.
        EXPECT_EQ(gedrucktAuf.size(), f.fehler.isEmpty() ? 1 : 0);
        EXPECT_EQ(Uebrig(), QStringList());
    }
    // Only the first case printed, so this file is its label. Its template came by way of a
    // redirect, whose own body must be gone from the template file for the label to open.
    EXPECT_TRUE(qktest::PdfText(Pdf(QStringLiteral("Etiketten"))).contains(QStringLiteral("Umweg")));
    TDymoPrinter p;
    EXPECT_TRUE(FehlerVon<EHttpClientFehler>(p, server.address() + QStringLiteral("/kreis")).contains(QStringLiteral("302")));
    // The first request and ten redirects make 11. The eleventh answer is a redirect again and
    // ends the print with its status line, hence the 302 above.
    EXPECT_EQ(server.requestLines().count(QStringLiteral("GET /kreis")), 11) << "ten redirects at the most";
    EXPECT_FALSE(server.requestLines().join(u' ').contains(QStringLiteral("127.0.0.2")));
}

// Keeps two lacks apart: without a reachable print service the error is TNoDymoInstalledException,
// while a service without any queue gives a plain Exception with a text of its own.
TEST_F(DymoDruck, WithoutPrintingOrPrintersTheUserIsToldSo)
{
    antwort = druckdaten(QStringLiteral("<print_values NAME=\"x\" BARCODE=\"1\"/>"));
    {
        erreichbar = false;
        TDymoPrinter p;
        EXPECT_EQ(FehlerVon(p, Url()), QStringLiteral("<kein Etikettendrucker> Auf diesem System ist kein Etikettendrucker installiert!"));
        // The preview needs the service as well, since Connect() comes before the choice between
        // screen and printer.
        EXPECT_EQ(FehlerVon(p, Url(), true), QStringLiteral("<kein Etikettendrucker> Auf diesem System ist kein Etikettendrucker installiert!"));
        EXPECT_EQ(Uebrig(), QStringList());
    }
    erreichbar = true;
    // With an empty list the print stops after the fields are set and before SelectPrinter() could
    // open its dialog.
    drucker.clear();
    debug.clear();
    qktest::RecordingWait wait;
    TDymoPrinter p;
    EXPECT_EQ(FehlerVon(p, Url(), false, QStringLiteral("Etiketten")), QStringLiteral("Es wurde kein DYMO Drucker gefunden!"));
    // The last three lines tell how far the print came: the empty list is logged and no choice
    // follows.
    EXPECT_EQ(debug.mid(debug.size() - 3), (QStringList { QStringLiteral("GetPrinters()"), QStringLiteral("printers: "), QStringLiteral("no printer") }));
    EXPECT_EQ(wait.laufend, 0);
    EXPECT_EQ(Uebrig(), QStringList());
}

// Calls SelectPrinter() directly. The dialog stays away in one case alone, a single printer that
// is also the remembered one. In the others it opens with the remembered printer selected or, when
// the list lacks it, with the first entry.
TEST_F(DymoDruck, TheDialogAsksOnlyWhenTheChoiceIsNotTheRememberedPrinterAlone)
{
    struct Fall {
        const char* name;
        QString liste;
        QString vorgabe;
        bool dialog;
        QString vorgewaehlt;
    };
    const Fall faelle[] = {
        { "one printer, remembered", QStringLiteral("Etiketten"), QStringLiteral("Etiketten"), false, QStringLiteral("Etiketten") },
        { "one printer, another remembered", QStringLiteral("Etiketten"), QStringLiteral("Alt"), true, QStringLiteral("Etiketten") },
        { "one printer, none remembered", QStringLiteral("Etiketten"), QString(), true, QStringLiteral("Etiketten") },
        { "two, the second remembered", QStringLiteral("Erster|Zweiter"), QStringLiteral("Zweiter"), true, QStringLiteral("Zweiter") },
        { "two, none known", QStringLiteral("Erster|Zweiter"), QStringLiteral("Dritter"), true, QStringLiteral("Erster") },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        bool gezeigt = false;
        QString angeboten;
        QString titel;
        // Starts as true, so the check for a missing close button passes only if the dialog was
        // really looked at.
        bool hatSchliessen = true;
        QStringList eintraege;
        // Runs while SelectPrinter() waits in its dialog: it copies what the dialog shows, then
        // clicks "Drucken", which lets the call return. A dialog that opens where none is expected
        // is closed the same way and shows up in `gezeigt` instead of hanging the test.
        BeiModal modal([&](QWidget* w) {
            auto* d = qobject_cast<TfrmDymoPrinterSelect*>(w);
            if (!d)
                return false;
            gezeigt = true;
            titel = d->windowTitle();
            hatSchliessen = d->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            angeboten = d->cbbDymoPrinter->currentText();
            for (int i = 0; i < d->cbbDymoPrinter->count(); ++i)
                eintraege << d->cbbDymoPrinter->itemText(i);
            EXPECT_TRUE(d->cbbDymoPrinter->isEditable());
            EXPECT_EQ(d->btnPrint->text(), QStringLiteral("Drucken"));
            QTest::mouseClick(d->btnPrint, Qt::LeftButton);
            return true;
        });
        const QString gewaehlt = TfrmDymoPrinterSelect::SelectPrinter(f.liste, f.vorgabe);
        EXPECT_EQ(gezeigt, f.dialog);
        // The handler changes nothing in the box, so the answer must equal the preselected
        // printer, and without a dialog the only one.
        EXPECT_EQ(gewaehlt, f.vorgewaehlt);
        if (f.dialog) {
            EXPECT_EQ(angeboten, f.vorgewaehlt);
            EXPECT_EQ(eintraege, f.liste.split(u'|'));
            EXPECT_EQ(titel, QStringLiteral("Bitte gewünschten Drucker auswählen"));
            EXPECT_FALSE(hatSchliessen);
        }
    }
}

// Works the choice in two ways: taking another entry than the remembered one, which must be both
// printed on and answered, and typing a name that no queue has, which must end in an error.
TEST_F(DymoDruck, TheChosenPrinterIsAnsweredAndATypedUnknownOneIsAnError)
{
    antwort = druckdaten(QStringLiteral("<print_values NAME=\"Beleg 17\" BARCODE=\"17\"/>"));
    drucker = QStringList { QStringLiteral("Etiketten"), QStringLiteral("Lager") };
    // Held by pointer so that it can be ended before a second handler for the same dialog is set
    // up.
    auto zweiter = std::make_unique<BeiModal>([](QWidget* w) {
        auto* d = qobject_cast<TfrmDymoPrinterSelect*>(w);
        if (!d)
            return false;
        // Index 1 is "Lager", while the default "Etiketten" was preselected. An answer of "Lager"
        // can thus come only from the choice made here.
        d->cbbDymoPrinter->setCurrentIndex(1);
        QTest::mouseClick(d->btnPrint, Qt::LeftButton);
        return true;
    });
    TDymoPrinter p;
    EXPECT_EQ(p.PrintDymoXML(Url(), false, QStringLiteral("Etiketten")), QStringLiteral("Lager"));
    EXPECT_EQ(gedrucktAuf, QStringList { QStringLiteral("Lager") });
    EXPECT_TRUE(qktest::PdfText(Pdf(QStringLiteral("Lager"))).contains(QStringLiteral("Beleg 17")));

    // The list is editable: a name typed that no queue has is not reported as printed.
    gedrucktAuf.clear();
    zweiter.reset();
    BeiModal vertippt([](QWidget* w) {
        auto* d = qobject_cast<TfrmDymoPrinterSelect*>(w);
        if (!d)
            return false;
        // Typing adds nothing to the list, but currentText() gives the typed text, so
        // SelectPrinter() of the dialog answers a name outside the list.
        d->cbbDymoPrinter->setEditText(QStringLiteral("Vertippt"));
        QTest::mouseClick(d->btnPrint, Qt::LeftButton);
        return true;
    });
    EXPECT_EQ(FehlerVon(p, Url(), false, QStringLiteral("Etiketten")), QStringLiteral("Der Drucker \"Vertippt\" wurde nicht gefunden."));
    // The name got as far as the label print's own selection, and that refused it; Print() is not
    // reached.
    EXPECT_TRUE(debug.contains(QStringLiteral("SelectPrinter() Result: False")));
    EXPECT_TRUE(gedrucktAuf.isEmpty());
    EXPECT_EQ(Uebrig(), QStringList());
}

// The preview takes the same way as a print until the fields are set, then opens a modal dialog.
// The answer is empty although a default printer is given.
TEST_F(DymoDruck, OnScreenTheLabelIsPreviewedAndNoPrinterIsAnswered)
{
    antwort = druckdaten(QStringLiteral("<print_values NAME=\"Vorschau\" BARCODE=\"5\"/>"));
    // No preview has -1 pages, so a preview widget that was not found is told apart from an empty
    // one.
    int seiten = -1;
    QString titel;
    BeiModal modal([&](QWidget* w) {
        auto* d = qobject_cast<QPrintPreviewDialog*>(w);
        if (!d)
            return false;
        titel = d->windowTitle();
        if (auto* v = d->findChild<QPrintPreviewWidget*>())
            seiten = v->pageCount();
        // Closes the preview; PrintDymoXML() waits in it and would not return otherwise.
        d->reject();
        return true;
    });
    qktest::RecordingWait wait;
    TDymoPrinter p;
    EXPECT_EQ(p.PrintDymoXML(Url(), true, QStringLiteral("Etiketten")), QString());
    EXPECT_EQ(seiten, 1);
    EXPECT_EQ(titel, QStringLiteral("Etikett"));
    EXPECT_TRUE(gedrucktAuf.isEmpty()) << "nothing printed";
    // The log ends with "Show()": the printers are not even asked for, though the service has one
    // to offer.
    EXPECT_EQ(debug, (QStringList { QStringLiteral("open ok"), QStringLiteral("SetField(NAME, Vorschau)"), QStringLiteral("SetField(BARCODE, 5)"),
                                    QStringLiteral("Show()") }));
    EXPECT_EQ(wait.laufend, 0);
    EXPECT_EQ(Uebrig(), QStringList());
}

// With the program's wait window over its main window, as the archive browser shows them: the
// choice and the preview can still be worked while the wait window shows the step.
TEST_F(DymoDruck, TheDialogsCanBeWorkedWhileTheWaitWindowShows)
{
    antwort = druckdaten(QStringLiteral("<print_values NAME=\"Beleg 18\" BARCODE=\"18\"/>"));
    drucker = QStringList { QStringLiteral("Etiketten"), QStringLiteral("Lager") };
    const TFormClass warteKlasse = TFormClass::Of<TfmStdWait>();
    // Plugged in before the print, so that its steps appear in the real wait window and not in the
    // recording one the other tests use.
    PlugInWaitFormClass(warteKlasse);
    auto* haupt = new TFormBase;
    haupt->setObjectName(QStringLiteral("fmHaupt"));
    haupt->resize(600, 400);
    haupt->show();
    // SelectPrinter() makes the main form the owner of its dialog and centres the dialog on it, so
    // the test needs one as the program has.
    TApplication::Instance().SetMainForm(haupt);
    // Runs on every way out of the test. The application forgets the main form before the form is
    // deleted, so it never holds a pointer to a form that is gone; the wait class is taken out
    // last.
    struct Aufraeumen {
        TFormClass k;
        TFormBase* h;
        ~Aufraeumen()
        {
            TApplication::Instance().SetMainForm(nullptr);
            delete h;
            PlugOutWaitFormClass(k);
        }
    } aufraeumen { warteKlasse, haupt };

    QString schritt;
    bool waehlbar = false;
    BeiModal auswahl([&](QWidget* w) {
        auto* d = qobject_cast<TfrmDymoPrinterSelect*>(w);
        if (!d)
            return false;
        // Read while the dialog is open: the wait window must still be visible and show the step
        // set last before the choice.
        if (auto* warte = qobject_cast<TfmStdWait*>(GetWaitForm()); warte && warte->isVisible())
            schritt = warte->lbTitle->text() + u'/' + warte->lbInfo->text();
        // Taken before the click, as the click is meant to close the dialog.
        waehlbar = d->isEnabled() && d->btnPrint->isEnabled() && d->cbbDymoPrinter->isEnabled();
        d->cbbDymoPrinter->setCurrentIndex(1);
        QTest::mouseClick(d->btnPrint, Qt::LeftButton);
        if (d->isVisible())
            d->SetModalResult(mrOk);   // a disabled dialog must not hang the test
        return true;
    });
    TDymoPrinter p;
    // Two printers and no default, so the dialog opens on the first entry. "Lager" is the answer
    // only if the handler could work the box.
    EXPECT_EQ(p.PrintDymoXML(Url(), false, QString()), QStringLiteral("Lager"));
    EXPECT_EQ(schritt, QStringLiteral("Etikettendruck.../Werte einsetzen"));
    EXPECT_TRUE(waehlbar);
    EXPECT_EQ(gedrucktAuf, QStringList { QStringLiteral("Lager") });
    EXPECT_TRUE(haupt->isEnabled()) << "the main window is given back";

    // Asks the same of the preview, with the same TDymoPrinter used for a second label.
    bool vorschauBedienbar = false;
    BeiModal vorschau([&](QWidget* w) {
        auto* d = qobject_cast<QPrintPreviewDialog*>(w);
        if (!d)
            return false;
        vorschauBedienbar = d->isEnabled();
        d->reject();
        return true;
    });
    EXPECT_EQ(p.PrintDymoXML(Url(), true, QString()), QString());
    EXPECT_TRUE(vorschauBedienbar);
    EXPECT_EQ(GetWaitCount(), 0);
    EXPECT_EQ(Uebrig(), QStringList());
}

// The program's own print service: label printing counts as there while the CUPS scheduler
// answers, whatever queues it has.
TEST(DymoCups, LabelPrintingIsThereWhileTheSchedulerAnswers)
{
    TApplication::Instance();
    const TDymoDruckdienst alt = SetDymoDruckdienst(CupsDruckdienst());
    // Stands in for the scheduler and merely listens; nothing here answers a request. The service
    // must count as reachable all the same, so the check cannot depend on a list of queues.
    QTcpServer zeitplaner;
    ASSERT_TRUE(zeitplaner.listen(QHostAddress::LocalHost));
    const quint16 offen = zeitplaner.serverPort();
    // Listening once and closing again yields a port number that was free a moment ago, where a
    // connection finds nobody.
    QTcpServer frei;
    ASSERT_TRUE(frei.listen(QHostAddress::LocalHost));
    const quint16 zu = frei.serverPort();
    frei.close();

    cupsSetServer(QByteArray("127.0.0.1:" + QByteArray::number(zu)).constData());
    EXPECT_FALSE(DymoDruckdienst().Erreichbar());
    // Gives good print data and a good template, so that the missing scheduler is the only thing
    // that can stop the prints below.
    qktest::LoopbackHttpServer server([](const HttpRequest& r) {
        return r.target == "/druck" ? HttpReply(200, druckdaten(QStringLiteral("<print_values A=\"1\"/>")), "text/xml")
                                    : HttpReply(200, vorlage(), "text/xml");
    });
    TDymoPrinter p;
    // Print and preview end with the same error while the scheduler is away, and both get there
    // only after the two downloads, since Connect() follows them.
    for (bool amSchirm : { false, true })
        EXPECT_EQ(FehlerVon(p, server.address() + QStringLiteral("/druck"), amSchirm),
                  QStringLiteral("<kein Etikettendrucker> Auf diesem System ist kein Etikettendrucker installiert!"));

    cupsSetServer(QByteArray("127.0.0.1:" + QByteArray::number(offen)).constData());
    EXPECT_TRUE(DymoDruckdienst().Erreichbar());
    // Null gives the CUPS library its default server back. Together with the old service this
    // leaves later tests the usual state.
    cupsSetServer(nullptr);
    SetDymoDruckdienst(alt);
}

// Opens label files directly, without a print around them. One object opens several files in turn,
// so each Open() has to replace what the one before left.
TEST(DymoLabel, TheFileGivesPaperOrientationObjectsAndFields)
{
    qktest::TempFolder t;
    qktest::writeAll(t.file(QStringLiteral("a.label")), vorlage(QStringLiteral("Ean13")));
    TDymoLabel l;
    ASSERT_TRUE(l.Open(t.file(QStringLiteral("a.label")))) << l.Fehler().toStdString();
    // Papier() stays as the file gives it, 1581 wide; only Flaeche() turns it to 5040 by 1581,
    // because the label is landscape.
    EXPECT_EQ(l.Papier(), QSizeF(1581, 5040));
    EXPECT_TRUE(l.Quer());
    EXPECT_EQ(l.Flaeche(), QSizeF(5040, 1581));
    ASSERT_EQ(l.Objekte().size(), 3u);
    EXPECT_EQ(l.Objekte()[0].Name, QStringLiteral("NAME"));
    EXPECT_EQ(l.Objekte()[0].Inhalt, QStringLiteral("Muster"));
    EXPECT_EQ(l.Objekte()[0].Bounds, QRectF(300, 100, 4500, 420));
    EXPECT_EQ(l.Objekte()[0].SchriftGroesse, 12);
    EXPECT_EQ(l.Objekte()[2].Art, TDymoLabelObjekt::Barcode);
    // The type is found whatever its case, and the same goes for object names below, where "name"
    // reaches the object NAME.
    EXPECT_EQ(DymoBarcodeSymbologie(l.Objekte()[2].Typ), DymoBarcodeSymbologie(QStringLiteral("ean13")));
    EXPECT_NE(DymoBarcodeSymbologie(QStringLiteral("Ean13")), 0);
    EXPECT_EQ(DymoBarcodeSymbologie(QStringLiteral("Unbekannt")), 0);
    EXPECT_TRUE(l.SetField(QStringLiteral("name"), QStringLiteral("Neu")));
    EXPECT_EQ(l.Objekte()[0].Inhalt, QStringLiteral("Neu"));
    EXPECT_FALSE(l.SetField(QStringLiteral("FEHLT"), QStringLiteral("x")));

    // A file in the single-byte code page it declares.
    qktest::writeAll(t.file(QStringLiteral("b.label")),
                     QByteArray(vorlage()).replace("utf-8", "windows-1252").replace("Muster", StrToAnsi(QStringLiteral("Größe"))));
    // Declaration and bytes were changed together, so "Größe" comes out right only if the declared
    // code page is used to read the file.
    ASSERT_TRUE(l.Open(t.file(QStringLiteral("b.label")))) << l.Fehler().toStdString();
    EXPECT_EQ(l.Objekte()[0].Inhalt, QStringLiteral("Größe"));

    // Not a label, or not there.
    qktest::writeAll(t.file(QStringLiteral("c.label")), "<ContinuousLabel/>");
    // The label opened just before was good. A failed Open() must not leave the object counting as
    // open.
    EXPECT_FALSE(l.Open(t.file(QStringLiteral("c.label"))));
    EXPECT_FALSE(l.Offen());
    EXPECT_FALSE(l.Open(t.file(QStringLiteral("fehlt.label"))));
}

// Draws a label into a picture and looks at single points, each worked out from the twips of a
// box.
TEST(DymoLabel, ShapesImagesAndAddressesAreDrawnWhereTheirBoundsSay)
{
    // A black square as the file would embed it.
    QImage quadrat(8, 8, QImage::Format_RGB32);
    quadrat.fill(Qt::black);
    QByteArray png;
    {
        // In a block of its own, so the buffer is closed before `png` goes into the file.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(quadrat.save(&b, "PNG"));
    }
    // A line across the top, a picture in the lower right corner and an address at the left. The
    // boxes do not overlap, so a dark point belongs to one object.
    const QByteArray datei = R"(<?xml version="1.0" encoding="utf-8"?>
<DieCutLabel Version="8.0" Units="twips">
  <PaperOrientation>Portrait</PaperOrientation>
  <DrawCommands><RoundRectangle X="0" Y="0" Width="2880" Height="1440" Rx="270" Ry="270"/></DrawCommands>
  <ObjectInfo><ShapeObject><Name>LINIE</Name><ForeColor Alpha="255" Red="0" Green="0" Blue="0"/>
    <ShapeType>HorizontalLine</ShapeType><LineWidth>40</LineWidth></ShapeObject>
    <Bounds X="0" Y="100" Width="2880" Height="100"/></ObjectInfo>
  <ObjectInfo><ImageObject><Name>BILD</Name><Image>)" + png.toBase64() + R"(</Image><ScaleMode>Uniform</ScaleMode></ImageObject>
    <Bounds X="2160" Y="720" Width="720" Height="720"/></ObjectInfo>
  <ObjectInfo><AddressObject><Name>ADRESSE</Name><TextFitMode>ShrinkToFit</TextFitMode>
    <StyledText><Element><String>alt</String><Attributes><Font Family="DejaVu Sans" Size="10"/></Attributes></Element></StyledText>
  </AddressObject><Bounds X="0" Y="400" Width="2000" Height="1000"/></ObjectInfo>
</DieCutLabel>
)";
    qktest::TempFolder t;
    qktest::writeAll(t.file(QStringLiteral("f.label")), datei);
    TDymoLabel l;
    ASSERT_TRUE(l.Open(t.file(QStringLiteral("f.label")))) << l.Fehler().toStdString();
    EXPECT_FALSE(l.Quer());
    EXPECT_EQ(l.Flaeche(), QSizeF(2880, 1440));
    EXPECT_FALSE(l.SetField(QStringLiteral("LINIE"), QStringLiteral("x"))) << "a shape has no text";
    EXPECT_TRUE(l.SetField(QStringLiteral("ADRESSE"), QStringLiteral("Erste Zeile\nZweite Zeile")));

    // 1 pixel = 10 twips
    QImage bild(288, 144, QImage::Format_RGB32);
    // Red, so that the label has to paint its own white ground: red left over at (10, 5) would
    // show.
    bild.fill(Qt::red);
    {
        QPainter p(&bild);
        l.Zeichnen(p, QRectF(0, 0, 288, 144));
    }
    // The red ground counts as 87 by qGray()'s weights (255 * 11 / 32), so at a limit of 80 it
    // does not pass for dark, while black gives 0.
    auto dunkel = [&](int x, int y) { return qGray(bild.pixel(x, y)) < 80; };
    // The line's box runs from 100 to 200 twips down, so its middle is at 150, pixel 15. With a
    // width of 40 twips the line covers about rows 13 to 17.
    EXPECT_TRUE(dunkel(10, 15) && dunkel(280, 15)) << "the line across at 150 twips";
    EXPECT_FALSE(dunkel(10, 5)) << "nothing above the line";
    EXPECT_EQ(bild.pixel(10, 5), qRgb(255, 255, 255)) << "the label is white";
    // The box of 2160 to 2880 by 720 to 1440 twips is 216 to 288 by 72 to 144 pixels. The two
    // points lie near opposite corners, and (200, 100) below is 16 pixels to the left of it.
    EXPECT_TRUE(dunkel(220, 80) && dunkel(280, 138)) << "the square fills its bounds";
    EXPECT_FALSE(dunkel(200, 100)) << "and stays inside them";
    int schwarzOben = 0, schwarzUnten = 0;   // the address's two lines
    // The address box takes rows 40 to 139 and columns 0 to 199. Row 90 is its middle, so two
    // lines one below the other leave ink on both sides of it.
    for (int y = 40; y < 140; ++y)
        for (int x = 0; x < 200; ++x)
            if (dunkel(x, y))
                ++(y < 90 ? schwarzOben : schwarzUnten);
    EXPECT_GT(schwarzOben, 50);
    EXPECT_GT(schwarzUnten, 50);
}

// Draws one text in four directions and measures the rectangle its ink covers: the shape tells the
// direction, the position tells whether it stayed in its box.
TEST(DymoLabel, ATurnedTextRunsAlongItsBox)
{
    struct Fall {
        const char* drehung;
        bool quer;   // the text's ink wider than tall
    };
    const Fall faelle[] = { { "Rotation0", true }, { "Rotation90", false }, { "Rotation180", true }, { "Rotation270", false } };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.drehung);
        // At 10 twips to the pixel the tall box is 60 by 288 pixels from x = 114 and the wide one
        // 288 by 60 from y = 114. Both lie in the middle of the square label, since 114 + 60 + 114
        // = 288.
        const bool hochkant = !f.quer;
        // The font starts at 4 points, which is 80 twips or 8 pixels here. Ten letters of that
        // size stay far below the 200 pixels asked for at the end, so the text has to grow.
        const QByteArray datei = QByteArray(R"(<?xml version="1.0" encoding="utf-8"?>
<DieCutLabel Version="8.0" Units="twips">
  <PaperOrientation>Portrait</PaperOrientation>
  <DrawCommands><Rectangle X="0" Y="0" Width="2880" Height="2880"/></DrawCommands>
  <ObjectInfo><TextObject><Name>T</Name><Rotation>)") + f.drehung + R"(</Rotation>
    <HorizontalAlignment>Center</HorizontalAlignment><TextFitMode>AlwaysFit</TextFitMode>
    <StyledText><Element><String>LANGERTEXT</String><Attributes><Font Family="DejaVu Sans" Size="4"/></Attributes></Element></StyledText>
  </TextObject><Bounds )" + (hochkant ? QByteArray(R"(X="1140" Y="0" Width="600" Height="2880")") : QByteArray(R"(X="0" Y="1140" Width="2880" Height="600")")) + R"(/></ObjectInfo>
</DieCutLabel>
)";
        qktest::TempFolder t;
        qktest::writeAll(t.file(QStringLiteral("d.label")), datei);
        TDymoLabel l;
        ASSERT_TRUE(l.Open(t.file(QStringLiteral("d.label")))) << l.Fehler().toStdString();
        QImage bild(288, 288, QImage::Format_RGB32);
        bild.fill(Qt::white);
        {
            QPainter p(&bild);
            l.Zeichnen(p, QRectF(0, 0, 288, 288));
        }
        // Grows to the smallest rectangle round all dark pixels. It stays empty when nothing was
        // drawn, which is ruled out before the sizes are compared.
        QRect tinte;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (qGray(bild.pixel(x, y)) < 128)
                    tinte |= QRect(x, y, 1, 1);
        ASSERT_FALSE(tinte.isEmpty());
        EXPECT_EQ(tinte.width() > tinte.height(), f.quer) << tinte.width() << "x" << tinte.height();
        // "AlwaysFit" grows the 4-point text to its box's length
        EXPECT_GT(std::max(tinte.width(), tinte.height()), 200);
        // A text turned about the wrong point could have the right shape and still lie elsewhere,
        // so its ink is also compared with the box in pixels.
        EXPECT_TRUE(QRect(hochkant ? QRect(114, 0, 60, 288) : QRect(0, 114, 288, 60)).contains(tinte)) << "inside its bounds";
    }
}

} // namespace
