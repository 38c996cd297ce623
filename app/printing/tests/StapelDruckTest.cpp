// The entry points of printing: the print dialog step with keys, the batch print manager with
// numbered file names and addressing per recipient, the XML of pipelines, the line reader and
// the installation of the print services.

#include "app/printing/FDruckenD.h"
#include "app/printing/tests/DruckDialogDatei.h"
#include "app/printing/HBBaseDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/VeltaraLibrary.h"

#include "report/ReportPipeline.h"
#include "report/preview/ReportPreview.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/services/VeltaraUtilsMail.h"

#include "base/controls/FCustBrowse.h"
#include "tests/TestSupport.h"
#include "tests/LoopbackSmtp.h"
#include "tests/TinySmtpServer.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "datamodel/forms/VeltaraServicesImpl.h"

#include <gtest/gtest.h>

namespace {

// Brings test rows into list 9 without providing a manager of its own: CreatePipelineMgr returns
// null, and ModifyPipelineMgr fills the pipeline of the manager made elsewhere.
class Zeilen : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        // Another list, a missing "Kunden" pipeline or one of a different class all end in a null
        // pointer, and the manager is left untouched with false as the answer.
        auto* p = listenId == 9 ? dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Kunden"))) : nullptr;
        if (!p)
            return false;
        // Two rows of number and name. The tests count on both: two records in the XML, and the
        // ampersand in "Maier & Co" to show how it is escaped there.
        p->SetList({QStringLiteral("Kontonummer"), QStringLiteral("Name")},
                   {{200001, QStringLiteral("Huber")}, {200002, QStringLiteral("Maier & Co")}});
        return true;
    }
};

// Registers the row factory for every test and clears all hooks afterwards. The same shared
// pointer serves for adding and removing, so exactly this factory is taken out again.
class Einstieg : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeilen = std::make_shared<Zeilen>();
        TPipelineFactory::AddFactory(zeilen);
    }
    void TearDown() override
    {
        TPipelineFactory::RemoveFactory(zeilen);
        // The hooks are global and the tests' lambdas refer to their own locals, so none may stay
        // installed after the test that set it.
        ListenDruck::SetDruckDialogHook({});
        SetSMTPSystemSettingsHook({});
        TVirtualUIHlp::SetPrintFileHook({});
    }
    std::shared_ptr<Zeilen> zeilen;
    qktest::TempFolder tmp;
};

TEST_F(Einstieg, TheDialogWithKeysThenTheFileIsWritten)
{
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) { return qktest::DruckDialogInDatei(dlg, tmp.file(QStringLiteral("liste.pdf"))); });
    // Both variables go in as the proposal and come back as the choice made: medium enters as
    // dmDrucker and must leave as dmDatei.
    bool vorschau = false;
    TDruckmedium medium = dmDrucker;
    ASSERT_TRUE(ListenDruck::DruckeMitDialog(nullptr, 9, nullptr, vorschau, medium, 1));
    EXPECT_EQ(medium, dmDatei);
    EXPECT_TRUE(qktest::readAll(tmp.file(QStringLiteral("liste.pdf"))).startsWith("%PDF"));

    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
    EXPECT_FALSE(ListenDruck::DruckeMitDialog(nullptr, 9, nullptr, vorschau, medium, 1)) << "cancel prints nothing";
}

// A list whose own manager brings events: chosen in the dialog with keys, the run reads the form's
// body into it (after-load), and before- and after-print enclose the output that the file holds.
class EreignisListe : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        if (listenId != 9)
            return nullptr;
        // The manager is handed over by release, so the caller owns it. Its events point back to
        // this factory, which therefore has to outlive the manager.
        auto m = TPipelineMgr::CreateDefault();
        m->onAfterLoad = [this](TPipelineMgr&, const QByteArray& body) {
            // The first 20 characters of the body are just "Formularversion 0002", enough to show
            // that the form's text was passed on without tying the test to the rest of it.
            protokoll << QStringLiteral("geladen ") + QString::fromLatin1(body.left(20));
        };
        // The flag is 1 if the file already exists. "vor 0" thus means the event came before any
        // output was written, and "nach 1" below that a PDF was there when the closing event ran.
        m->onBeforePrint = [this](TPipelineMgr&) { protokoll << QStringLiteral("vor %1").arg(QFile::exists(datei)); };
        m->onAfterPrint = [this](TPipelineMgr&) {
            protokoll << QStringLiteral("nach %1").arg(qktest::readAll(datei).startsWith("%PDF"));
        };
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr*, uint16_t, TObject*) override { return false; }
    QString datei;
    QStringList protokoll;
};

TEST_F(Einstieg, TheListsEventsRunAroundTheOutputChosenInTheDialog)
{
    auto ereignisse = std::make_shared<EreignisListe>();
    ereignisse->datei = tmp.file(QStringLiteral("liste.pdf"));
    TPipelineFactory::AddFactory(ereignisse);
    // The guard takes the factory out on every way out of the test, a failed ASSERT included;
    // being declared later, it runs before the shared pointer is released.
    const auto weg = qScopeGuard([&] { TPipelineFactory::RemoveFactory(ereignisse); });
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) { return qktest::DruckDialogInDatei(dlg, ereignisse->datei); });
    bool vorschau = false;
    TDruckmedium medium = dmDrucker;
    ASSERT_TRUE(ListenDruck::DruckeMitDialog(nullptr, 9, nullptr, vorschau, medium, 1));
    ASSERT_FALSE(ereignisse->protokoll.isEmpty());
    EXPECT_EQ(ereignisse->protokoll.front(), QStringLiteral("geladen Formularversion 0002"));
    // Only the first entry and the last two are pinned down, so the body may be loaded more than
    // once beforehand without failing the test.
    EXPECT_EQ(ereignisse->protokoll.mid(ereignisse->protokoll.size() - 2),
              (QStringList {QStringLiteral("vor 0"), QStringLiteral("nach 1")}));
    EXPECT_EQ(ereignisse->protokoll.count(QStringLiteral("vor 0")), 1) << "one output, one before-print";
}

// Two dialogs take part. The first, answered with the screen, leads to the preview hook; the
// preview's print button opens the second, which sends the pages to a file. The call then has to
// report the second choice, not the first.
TEST_F(Einstieg, DruckenInThePreviewReprintsOnTheChosenMediumAndTheRunGoesThere)
{
    ListenDruck::InstalliereDruckdienste(); // the program's start installs the preview's reprint
    int dialoge = 0;
    int aktuelleSeite = 0;
    bool vorschauWaehlbar = true;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        // The counter tells the two calls apart. The first selects the preview by keyboard and
        // accepts, and it returns before the checks that belong to the second dialog.
        if (++dialoge == 1) {
            dlg.rbBildschirm->setFocus();
            QTest::keyClick(dlg.rbBildschirm, Qt::Key_Space);
            QTest::keyClick(dlg.rbBildschirm, Qt::Key_Return);
            return dlg.result() == QDialog::Accepted;
        }
        // Page and preview option are read before the first key press, so they show how the dialog
        // was opened rather than what the keys changed.
        aktuelleSeite = dlg.aktuelleSeite();
        vorschauWaehlbar = dlg.rbBildschirm->isEnabled();
        dlg.rbDrucker->setFocus();
        QTest::keyClick(dlg.rbDrucker, Qt::Key_A, Qt::AltModifier);
        // Runs the event loop for a quarter of a second, so that whatever the shortcut set off is
        // finished before the file name is typed.
        QTest::qWait(250);
        dlg.edAdressierung->setFocus();
        QTest::keyClicks(dlg.edAdressierung, tmp.file(QStringLiteral("nachdruck.pdf")));
        QTest::keyClick(dlg.edAdressierung, Qt::Key_Return);
        return dlg.result() == QDialog::Accepted;
    });
    QString seiteDanach;
    ListenDruck::SetVorschauHook([&](TReportEngine& engine, const QString&, QWidget* parent) {
        TfmPreview vorschau(engine, parent);
        if (!vorschau.Start(TPrintOptions()))
            return false;
        vorschau.show();
        QPushButton* drucken = nullptr;
        // The button is found by its caption among the preview's children; a changed caption would
        // leave the pointer null and fail the test.
        for (QPushButton* b : vorschau.findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Drucken..."))
                drucken = b;
        // ASSERT_NE would not compile in a lambda that returns bool, so the expectation records
        // the failure and the check after it leaves the hook.
        EXPECT_NE(drucken, nullptr);
        if (!drucken)
            return false;
        drucken->setFocus();
        QTest::keyClick(drucken, Qt::Key_Space);
        // Moving to a page after the reprint and reading the status line shows that the engine's
        // second output left the preview's own pages usable.
        vorschau.GotoPage(1);
        seiteDanach = vorschau.StatusText();
        return true;
    });
    bool vorschau = false;
    TDruckmedium medium = dmDrucker;
    const bool ok = ListenDruck::DruckeMitDialog(nullptr, 9, nullptr, vorschau, medium, 1);
    // Hook and services are removed before the first ASSERT, which could otherwise leave the test
    // with them still installed.
    ListenDruck::SetVorschauHook({});
    ListenDruck::EntferneDruckdienste();
    ASSERT_TRUE(ok);
    EXPECT_EQ(dialoge, 2);
    EXPECT_EQ(aktuelleSeite, 1) << "the preview's page is the dialog's current page";
    EXPECT_FALSE(vorschauWaehlbar) << "no preview from the preview";
    EXPECT_TRUE(qktest::readAll(tmp.file(QStringLiteral("nachdruck.pdf"))).startsWith("%PDF"));
    EXPECT_FALSE(vorschau) << "the run went to the reprint's medium";
    EXPECT_EQ(medium, dmDatei);
    EXPECT_EQ(seiteDanach, QStringLiteral("Seite 1/1")) << "the preview still shows its pages";
}

TEST_F(Einstieg, BatchNumbersTheFilesAndHandsThemOver)
{
    QStringList uebergeben;
    TVirtualUIHlp::SetPrintFileHook([&](const QString& f) { uebergeben << f; });
    ListenDruck::TStapelDruckMgr stapel;
    stapel.VorbereitenOhneDlg(nullptr, 9, false, dmDatei, 1);
    stapel.DI()->Dateiformat = dfText;
    stapel.DI()->Dateiname = tmp.file(QStringLiteral("brief01.txt"));
    // The number in the name goes up before each document is written, not after it: prepared as
    // brief01.txt, the two runs hand over brief02.txt and brief03.txt, and the digits keep their
    // width.
    stapel.dateinameAutoInc = true;
    ASSERT_TRUE(stapel.Ausfuehren(nullptr, nullptr, 1));
    ASSERT_TRUE(stapel.Ausfuehren(nullptr, nullptr, 1));
    EXPECT_EQ(uebergeben, (QStringList {tmp.file(QStringLiteral("brief02.txt")), tmp.file(QStringLiteral("brief03.txt"))}));
    // The second row of the list is looked for in the last file, so the repeated run still had the
    // complete data.
    EXPECT_TRUE(qktest::readAll(tmp.file(QStringLiteral("brief03.txt"))).contains("Maier & Co"));
}

// A plug-in told of every job after its dialog.
class StapelMithoerer : public TInterfacedObject, public IPrintNotification {
public:
    // Notes whether the call came from a batch and which medium the job had. The medium is written
    // as its enum number, so dmDatei reads as 3.
    void PrintInfoAfterDlg(bool stapel, void*, void* info) override
    {
        gehoert << QStringLiteral("%1 %2").arg(stapel ? QStringLiteral("Stapel") : QStringLiteral("Einzeln"))
                       .arg(static_cast<TDruckInfo*>(info)->Druckmedium);
    }
    bool QueryInterface(const TGUID&, void**) override { return false; }
    QStringList gehoert;
};

TEST_F(Einstieg, PlugInsHearOfTheJobAfterTheDialogAndOfEachDocumentOfABatch)
{
    // Declared ahead of the services that point to it, so it is still alive when they are freed.
    QWidget hauptfenster;
    TVeltaraServices::Create(&hauptfenster, {}, nullptr);
    TIntf<StapelMithoerer> ohr(new StapelMithoerer);
    TVeltaraServices::Instance()->RegisterPrintNotification(ohr.get());
    // The files are accepted and ignored, since only the notifications count in this test.
    TVirtualUIHlp::SetPrintFileHook([](const QString&) {});
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        dlg.setDruckmedium(dmDatei);
        dlg.setDateiname(tmp.file(QStringLiteral("liste.pdf")));
        return true;
    });
    bool vorschau = false;
    TDruckmedium medium = dmDrucker;
    // The three results are collected in variables and judged after the services are freed, so a
    // failed run cannot end the test early and leave them installed.
    const bool einzeln = ListenDruck::DruckeMitDialog(nullptr, 9, nullptr, vorschau, medium, 1);
    ListenDruck::TStapelDruckMgr stapel;
    stapel.VorbereitenOhneDlg(nullptr, 9, false, dmDatei, 1);
    stapel.DI()->Dateiformat = dfText;
    stapel.DI()->Dateiname = tmp.file(QStringLiteral("brief01.txt"));
    const bool erster = stapel.Ausfuehren(nullptr, nullptr, 1);
    const bool zweiter = stapel.Ausfuehren(nullptr, nullptr, 1);
    TVeltaraServices::Free();
    EXPECT_TRUE(einzeln && erster && zweiter);
    // One entry for the single print and one for each Ausfuehren. Preparing the batch without a
    // dialog adds none, otherwise there would be four.
    EXPECT_EQ(ohr->gehoert, (QStringList {QStringLiteral("Einzeln 3"), QStringLiteral("Stapel 3"), QStringLiteral("Stapel 3")}));
}

TEST_F(Einstieg, BatchByEMailGoesToEachRecipientOrToTheFixedAddress)
{
    qktest::TinySmtpServer server;
    qktest::SmtpAufTestserver(server);
    ListenDruck::TStapelDruckMgr stapel;
    stapel.VorbereitenOhneDlg(nullptr, 9, false, dmEMail, 1);
    stapel.DI()->Via_SMTP = true;
    stapel.DI()->SMTP_SenderEmail = QStringLiteral("buchhaltung@firma.at");
    stapel.DI()->Dokumentname = QStringLiteral("Kontoauszug");
    // With this value the address is taken from the recipient of each document; any other text, as
    // further down, is used as the fixed address for all of them.
    stapel.DI()->Adressierung = ListenDruck::kLautAdresse;
    for (const char* mail : {"a@example.at", "b@example.at"}) {
        // The address exists for one round only, so the job must not hold on to it once Ausfuehren
        // has returned.
        TAdresse a;
        a.Init();
        a.SE_Mail(QString::fromLatin1(mail));
        ASSERT_TRUE(stapel.Ausfuehren(&a, nullptr, 1));
    }
    stapel.DI()->Adressierung = QStringLiteral("fest@example.at");
    TAdresse c;
    c.Init();
    c.SE_Mail(QStringLiteral("c@example.at"));
    ASSERT_TRUE(stapel.Ausfuehren(&c, nullptr, 1));
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 3);
    EXPECT_EQ(mails[0].recipients, QList<QByteArray> {"<a@example.at>"});
    EXPECT_EQ(mails[1].recipients, QList<QByteArray> {"<b@example.at>"});
    EXPECT_EQ(mails[2].recipients, QList<QByteArray> {"<fest@example.at>"});
    EXPECT_EQ(stapel.DI()->Empfaenger(), nullptr) << "the document's recipient is removed again";

    // A document that fails leaves the job as it was prepared for the next one.
    stapel.DI()->Adressierung = ListenDruck::kLautAdresse;
    TAdresse ohne;
    ohne.Init();
    // The recipient has no e-mail address, so there is nothing to send to and the call throws.
    // Afterwards the recipient is cleared, the addressing still holds the general setting, and the
    // server has no fourth mail.
    EXPECT_THROW(stapel.Ausfuehren(&ohne, nullptr, 1), Exception);
    EXPECT_EQ(stapel.DI()->Empfaenger(), nullptr);
    EXPECT_EQ(stapel.DI()->Adressierung, ListenDruck::kLautAdresse);
    EXPECT_EQ(server.mails().size(), 3);
}

// A batch prepared for a contact person sends every document to that person, with the dialog or
// without; the recipient of each document stays its own.
TEST_F(Einstieg, ABatchPreparedForAContactPersonSendsEveryDocumentToIt)
{
    qktest::TinySmtpServer server;
    qktest::SmtpAufTestserver(server);
    TAnsprechpartner kontakt;
    kontakt.Init();
    kontakt.fID = 7; // a stored contact person
    kontakt.SE_Mail(QStringLiteral("kontakt@example.at"));
    QString imDialog;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        // Keeps the address the dialog was offered, or an empty text if it got no contact person,
        // for the check after the loop.
        imDialog = dlg.ansprechpartner() ? dlg.ansprechpartner()->LE_Mail().trimmed() : QString();
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.rbEMail->setFocus();
        QTest::keyClick(dlg.rbEMail, Qt::Key_Space);
        QTest::keyClick(dlg.rbEMail, Qt::Key_Return);
        return dlg.result() == QDialog::Accepted;
    });
    // Both ways of preparing go through the same steps, each with a batch of its own, and the
    // dialog hook is reached only in the second round.
    for (const bool mitDialog : {false, true}) {
        ListenDruck::TStapelDruckMgr stapel;
        if (mitDialog)
            ASSERT_TRUE(stapel.Vorbereiten(nullptr, 9, nullptr, false, dmEMail, 1, &kontakt));
        else
            stapel.VorbereitenOhneDlg(nullptr, 9, false, dmEMail, 1, &kontakt);
        ASSERT_TRUE(stapel.DI()->Ansprechpartner()) << mitDialog;
        stapel.DI()->Via_SMTP = true;
        stapel.DI()->SMTP_SenderEmail = QStringLiteral("buchhaltung@firma.at");
        stapel.DI()->Adressierung = ListenDruck::kLautAdresse;
        TAdresse a;
        a.Init();
        a.SE_Mail(QStringLiteral("firma@example.at"));
        ASSERT_TRUE(stapel.Ausfuehren(&a, nullptr, 1)) << mitDialog;
        ASSERT_TRUE(stapel.Ausfuehren(&a, nullptr, 1)) << mitDialog;
        EXPECT_TRUE(stapel.DI()->Ansprechpartner()) << "the prepared contact person stays for the next documents";
    }
    EXPECT_EQ(imDialog, QStringLiteral("kontakt@example.at")) << "the dialog offers the contact person";
    const auto mails = server.mails();
    // Two ways of preparing times two documents make four mails.
    ASSERT_EQ(mails.size(), 4);
    for (const auto& m : mails)
        EXPECT_EQ(m.recipients, QList<QByteArray> {"<kontakt@example.at>"});
}

TEST_F(Einstieg, PipelinesAsXmlAndTextLines)
{
    auto m = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    QString fehler;
    const QString xml = tmp.file(QStringLiteral("daten.xml"));
    ASSERT_TRUE(RBtoXML::RBtoXMLProcessPipelineToFile(*m, xml, fehler)) << fehler.toStdString();
    const QByteArray x = qktest::readAll(xml);
    // One record element for each of the two rows, and the "&" of the second name written as
    // "&amp;", without which the XML would not be well-formed.
    EXPECT_EQ(x.count("<Record>"), 2);
    EXPECT_TRUE(x.contains("Maier &amp; Co"));
    // The folder "fehlt" does not exist, so the file cannot be created; this is reported by the
    // return value and not by an exception.
    EXPECT_FALSE(RBtoXML::RBtoXMLProcessPipelineToFile(*m, tmp.file(QStringLiteral("fehlt/daten.xml")), fehler));

    // Covers three line endings in one file: CR LF, a bare LF, and none after the last line. The
    // byte F6 is "ö" in Latin-1 and would be invalid as UTF-8 at this place.
    qktest::writeAll(tmp.file(QStringLiteral("t.txt")), "eins\r\nzw\xf6lf\ndrei");
    TTextReader r(tmp.file(QStringLiteral("t.txt")));
    QStringList zeilen;
    QString z;
    // ReadLine returns false only when nothing is left, so "drei" is still delivered although no
    // line end follows it.
    while (r.ReadLine(z))
        zeilen << z;
    EXPECT_EQ(zeilen, (QStringList {QStringLiteral("eins"), QStringLiteral("zwölf"), QStringLiteral("drei")}));
}

TEST(Druckdienste, TheProgramsInstallationSetsTheBrowsePrintAndTheReportFunctions)
{
    ListenDruck::InstalliereDruckdienste();
    EXPECT_TRUE(bool(StdPrintForBrowser));
    ASSERT_NE(VeltaraLibrary(), nullptr);
    EXPECT_NE(GetStandardLibrary()->IsInFuncList(QStringLiteral("Aggregat")), nullptr)
        << "print-form formulas reach the report functions by name";
    ListenDruck::EntferneDruckdienste();
    // Removing the services has to empty the browser's print function again, so that nothing calls
    // into printing after it is gone.
    EXPECT_FALSE(bool(StdPrintForBrowser));
}

} // namespace

namespace {

// A list whose manager comes from its factory with two report parameters.
class MitParametern : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        // Answers for list 77 alone, so that other lists get their managers as if this factory
        // were not registered.
        if (listenId != 77)
            return nullptr;
        auto m = TPipelineMgr::CreateDefault();
        // Names and values belong together by position: "Stichtag" goes with "31.12.2026", "Titel"
        // with "Liste".
        m->SetProp(QStringLiteral("ParamNames"), QStringList {QStringLiteral("Stichtag"), QStringLiteral("Titel")});
        m->SetProp(QStringLiteral("ParamValues"), QStringList {QStringLiteral("31.12.2026"), QStringLiteral("Liste")});
        return m.release();
    }
    // Nothing to adjust later, since the parameters are already set when the manager is created.
    bool ModifyPipelineMgr(TPipelineMgr*, uint16_t, TObject*) override { return false; }
};

TEST(Parameter, ThePageShowsTheParametersAndOkTakesTheTypedValues)
{
    auto f = std::make_shared<MitParametern>();
    TPipelineFactory::AddFactory(f);
    ListenDruck::SetDruckDialogHook([](TfmDruckenD& dlg) {
        EXPECT_GE(dlg.pcSeiten->indexOf(dlg.tsParameter), 0);
        EXPECT_EQ(dlg.parameterWerte(), (QStringList {QStringLiteral("31.12.2026"), QStringLiteral("Liste")}));
        // The edit fields are numbered from 0, so edParameter1 belongs to the second parameter,
        // "Titel".
        auto* titel = dlg.findChild<QLineEdit*>(QStringLiteral("edParameter1"));
        EXPECT_NE(titel, nullptr);
        if (!titel)
            return false;
        EXPECT_TRUE(dlg.sbParameter->isAncestorOf(titel)) << "the rows scroll";
        EXPECT_TRUE(titel->font().bold());
        EXPECT_EQ(titel->size(), QSize(200, 21));
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        titel->setFocus();
        // Selects the present text "Liste", so that the typing replaces it instead of adding to
        // it; Return then accepts the dialog.
        QTest::keyClick(titel, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(titel, QStringLiteral("Offene Posten"));
        QTest::keyClick(titel, Qt::Key_Return);
        return dlg.result() == QDialog::Accepted;
    });
    // Both are empty on entry and filled by the dialog step, which leaves the job and the manager
    // in the caller's ownership.
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    ASSERT_TRUE(ListenDruck::ZeigeDruckDialog(nullptr, 77, nullptr, nullptr, false, dmDrucker, 1, di, mgr));
    // The typed title has reached the manager, and the date that was not touched comes back
    // unchanged at its place.
    EXPECT_EQ(mgr->ParamValues(), (QStringList {QStringLiteral("31.12.2026"), QStringLiteral("Offene Posten")}));
    // This test has no fixture to clean up after it, so it takes back its hook and its factory
    // itself.
    ListenDruck::SetDruckDialogHook({});
    TPipelineFactory::RemoveFactory(f);

    TfmDruckenD ohne;
    // With empty lists the page is left out altogether, not shown empty; the dialog need not be
    // opened to check this.
    ohne.setParameter({}, {});
    EXPECT_LT(ohne.pcSeiten->indexOf(ohne.tsParameter), 0) << "no parameters, no page";
}

} // namespace
