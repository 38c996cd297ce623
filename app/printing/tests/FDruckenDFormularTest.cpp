// The print dialog's medium by address, the boxes that keep the settings for the next prints with
// the label count, and the print-form code field that chooses another form of the same list, all
// driven by keys on the real dialog.

#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/tests/IppTestDrucker.h"
#include "app/printing/tests/KundenlistenFormular.h"

#include "report/ReportPipeline.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "report/preview/ReportPreview.h"
#include "base/values/Validators.h"
#include "datamodel/services/ListenIDs.h"
#include "report/ReportModel.h"
#include "report/ReportFormFile.h"
#include "report/forms/StandardForms.h"
#include "base/utils/UpdateUtils.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/VeltaraUtilsMail.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "report/ReportEngine.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/core/DSystemKl.h"

#include "app/shell/SharedProfiles.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

namespace {

// Drives the real print dialog with key presses and checks its widgets, the job (TDruckInfo) made
// from it and the manager that belongs to the chosen form. The first fixture holds a dialog and
// scripted UI services, whose messages and file dialogs have to be announced before the key that
// brings them up. The second adds a client database with forms of list 9. Tests of
// ZeigeDruckDialog install a hook that plays the user: returning true confirms, returning false
// cancels. Hooks and global pointers outlast a test, so the tests that set them also put them
// back.
class DruckdialogFenster : public ::testing::Test {
protected:
    // Child widgets report isVisible() only once their window is shown, so tests of visibility
    // call this first. The ASSERT leaves just this helper: a window that is not exposed marks the
    // test as failed, but the test body runs on.
    void zeigen()
    {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        QApplication::setActiveWindow(&dlg);
        QApplication::processEvents();
    }
    // Moving the focus first means that the field left behind gets its focus-out, as with a user.
    // Space presses a button or radio button; pending events are handled before the caller checks
    // anything.
    void taste(QWidget* w, Qt::Key k)
    {
        w->setFocus();
        QTest::keyClick(w, k);
        QApplication::processEvents();
    }
    // Declared before the dialog, so the scripted services are in place while the dialog is built
    // and until it is destroyed.
    TScriptedUiScope ui;
    TfmDruckenD dlg;
};

// Switches the medium by address on from code, away and back by keys, and then carries it through
// a job into a second dialog.
TEST_F(DruckdialogFenster, LautAdresseShowsOnlyWhenSetAndHidesTheAddressing)
{
    zeigen();
    EXPECT_FALSE(dlg.rbLautAdresse->isVisible()) << "hidden unless the medium follows the address";
    dlg.setDruckmediumLautAdresse(true);
    EXPECT_TRUE(dlg.rbLautAdresse->isVisible());
    EXPECT_TRUE(dlg.rbLautAdresse->isChecked());
    EXPECT_TRUE(dlg.druckmediumLautAdresse());
    EXPECT_FALSE(dlg.edAdressierung->isVisible());
    EXPECT_TRUE(dlg.seExemplare->isEnabled()) << "copies go with the address's medium";
    dlg.setExemplare(3);
    EXPECT_EQ(dlg.exemplare(), 3);

    // Choosing a medium by hand ends the mode, but its radio button stays usable, so the user can
    // return to it with the next key.
    taste(dlg.rbDatei, Qt::Key_Space);
    EXPECT_FALSE(dlg.druckmediumLautAdresse());
    EXPECT_EQ(dlg.druckmedium(), dmDatei);
    EXPECT_TRUE(dlg.edAdressierung->isVisible());
    taste(dlg.rbLautAdresse, Qt::Key_Space);
    EXPECT_TRUE(dlg.druckmediumLautAdresse());
    EXPECT_FALSE(dlg.edAdressierung->isVisible());

    taste(dlg.btOK, Qt::Key_Space);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    TDruckInfo di;
    // TransferDruckInfo writes the dialog into the job and TransferToForm goes the other way. The
    // mode must survive both steps.
    TransferDruckInfo(di, dlg, false, false);
    EXPECT_TRUE(di.DruckmediumLautAdresse);

    TfmDruckenD wieder;
    TransferToForm(di, wieder);
    EXPECT_TRUE(wieder.druckmediumLautAdresse()) << "the job brings it back into the next dialog";
    // Switching the mode off from code needs another medium to be selected, and that is the
    // printer.
    wieder.setDruckmediumLautAdresse(false);
    EXPECT_TRUE(wieder.rbDrucker->isChecked());
    // This dialog is never shown, so isVisible() would be false for all its widgets. isHidden()
    // tells whether the button itself was hidden.
    EXPECT_TRUE(wieder.rbLautAdresse->isHidden());
}

// The label count has two sources, the field in the dialog and the master data. The second is
// offered only when the caller allows it and the box for keeping the settings is checked.
TEST_F(DruckdialogFenster, KeepSettingsForTheNextPrintsAndTheLabelCount)
{
    dlg.setAnzahlDrucke(1);
    zeigen();
    EXPECT_FALSE(dlg.cbEinstellungenBeibehalten->isVisible()) << "one print has no next prints";
    dlg.setAnzahlDrucke(3);
    EXPECT_TRUE(dlg.cbEinstellungenBeibehalten->isVisible());
    EXPECT_EQ(dlg.cbEinstellungenBeibehalten->text(), QStringLiteral("Einstellungen für die nächsten 3 Drucke beibehalten"));
    EXPECT_FALSE(dlg.seEtikettenanzahl->isVisible()) << "hidden unless a list of labels asks for it";
    dlg.setEtikettenanzahlSichtbar(true);
    // The field caps the value at its maximum: 5000 becomes 999.
    dlg.setEtikettenanzahl(5000);
    EXPECT_EQ(dlg.etikettenanzahl(), 999);

    taste(dlg.cbEinstellungenBeibehalten, Qt::Key_Space);
    EXPECT_TRUE(dlg.einstellungenBeibehalten());
    EXPECT_FALSE(dlg.cbEtikettenanzahlLautStammdaten->isVisible()) << "no settings in the master data";
    // The box is unchecked, the master data are allowed, and the box is checked again. The same
    // key that showed no further box before must now bring up the one for the master data's count.
    taste(dlg.cbEinstellungenBeibehalten, Qt::Key_Space);
    dlg.setEinstellungenLautStammdaten(true);
    taste(dlg.cbEinstellungenBeibehalten, Qt::Key_Space);
    ASSERT_TRUE(dlg.cbEtikettenanzahlLautStammdaten->isVisible());
    taste(dlg.cbEtikettenanzahlLautStammdaten, Qt::Key_Space);
    EXPECT_TRUE(dlg.etikettenanzahlLautStammdaten());
    EXPECT_FALSE(dlg.seEtikettenanzahl->isEnabled()) << "the master data's count";
    taste(dlg.cbEtikettenanzahlLautStammdaten, Qt::Key_Space);
    EXPECT_TRUE(dlg.seEtikettenanzahl->isEnabled());
}

// The two lines about protected PDFs show beside a checked "PDF verschl." of a file or mail only.
TEST_F(DruckdialogFenster, TheNoteOnProtectedPdfsShowsWithTheCheckedBox)
{
    dlg.setPdfPasswortArt(false, true);
    zeigen();
    EXPECT_FALSE(dlg.lPDFHinweis1->isVisible()) << "a printer writes no PDF";
    taste(dlg.rbDatei, Qt::Key_Space);
    // With this password setting the box can already be checked when the file medium is chosen, so
    // it is first brought to a known state. The next key then surely checks it.
    if (dlg.cbPDFVerschl->isChecked())
        taste(dlg.cbPDFVerschl, Qt::Key_Space);
    EXPECT_FALSE(dlg.lPDFHinweis1->isVisible());
    taste(dlg.cbPDFVerschl, Qt::Key_Space);
    ASSERT_TRUE(dlg.cbPDFVerschl->isChecked());
    EXPECT_TRUE(dlg.lPDFHinweis1->isVisible());
    EXPECT_TRUE(dlg.lPDFHinweis2->isVisible());
    // The two labels carry one sentence split in the middle, so they are compared joined by a
    // blank.
    EXPECT_EQ(dlg.lPDFHinweis1->text() + QLatin1Char(' ') + dlg.lPDFHinweis2->text(),
              QStringLiteral("Verschlüsselte PDF ersetzen nicht die verschlüsselte Kommunikation mit dem Steuerberater!"));
    taste(dlg.rbDrucker, Qt::Key_Space);
    EXPECT_FALSE(dlg.lPDFHinweis2->isVisible()) << "gone with the format panel";
}

// The pop-up menu's keys: F12 confirms from any field, Esc cancels.
TEST_F(DruckdialogFenster, F12ConfirmsAndEscCancels)
{
    ASSERT_EQ(dlg.miSpeichern->text(), QStringLiteral("Speichern"));
    ASSERT_EQ(dlg.miAbbrechen->text(), QStringLiteral("Abbrechen"));
    zeigen();
    // The key goes to the number field and not to a button, so it is the menu's shortcut that has
    // to confirm the dialog.
    taste(dlg.seExemplare, Qt::Key_F12);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());

    // The first dialog is closed and keeps its Accepted result, so cancelling is tried on a fresh
    // one.
    TfmDruckenD zweiter;
    zweiter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&zweiter));
    QApplication::setActiveWindow(&zweiter);
    zweiter.edAdressierung->setFocus();
    // Esc goes to whatever has the focus. Without a focus widget, for instance when the window was
    // not activated, the dialog itself takes the key.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &zweiter, Qt::Key_Escape);
    EXPECT_EQ(zweiter.result(), QDialog::Rejected);
    // A fresh QDialog already has the result Rejected, so it is the closed window that proves the
    // key worked.
    EXPECT_FALSE(zweiter.isVisible());
}

// One button serves several media: it is hidden for the printer, opens a file dialog for a file
// and gives a message for e-mail.
TEST_F(DruckdialogFenster, ThePickerOfTheFileMediumPutsTheChosenFileIntoTheField)
{
    zeigen();
    EXPECT_FALSE(dlg.btAdressierung->isVisible()) << "the printer has no addressing";
    taste(dlg.rbDatei, Qt::Key_Space);
    ASSERT_TRUE(dlg.btAdressierung->isVisible());
    // The answer is queued before the key, because the file dialog is opened while the key is
    // being handled. The scripted path has no extension; the field must add the one of the format.
    ui.services.ExpectFileDialog(QStringLiteral("/tmp/ablage/saldenliste"));
    taste(dlg.btAdressierung, Qt::Key_Space);
    EXPECT_EQ(dlg.adressierung(), QStringLiteral("/tmp/ablage/saldenliste.pdf")) << "PDF: the extension .pdf";
    // Nothing left pending means that the button really asked for the file; the text in the field
    // alone would not tell a skipped dialog from a used one.
    EXPECT_EQ(ui.services.Pending(), 0);

    // The second argument false plays the cancelled dialog, whose empty path must not overwrite
    // the field.
    ui.services.ExpectFileDialog(QString(), false);
    taste(dlg.btAdressierung, Qt::Key_Space);
    EXPECT_EQ(dlg.adressierung(), QStringLiteral("/tmp/ablage/saldenliste.pdf")) << "cancel keeps the name";

    taste(dlg.rbEMail, Qt::Key_Space);
    ui.services.ExpectMessage(QStringLiteral("Das Adressbuch des E-Mail-Programms ist noch nicht verfügbar."), IDOK);
    taste(dlg.btAdressierung, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0) << "said so, never a silent nothing";
}

// Adds the database to the dialog fixture. The dialog belongs to the base class and is destroyed
// after TearDown has closed the database and after the records local to a test are gone, so tests
// that give it records take them out again with setFormular(nullptr) and the like.
class DruckdialogFormular : public DruckdialogFenster {
protected:
    void SetUp() override { db.Open(tmp.path(), true); }
    void TearDown() override { db.Close(); }
    // Returns a record read back by key, owned by the caller. A test that needs just the row, so
    // that its code can be typed in the dialog, drops the result.
    static std::unique_ptr<TFormular> formular(int32_t code, const QString& variante)
    {
        const int32_t id = qktest::KundenlistenFormular(code, variante);
        auto f = std::make_unique<TFormular>();
        f->SetKeyID(id);
        f->GetPB()->Get(5);
        return f;
    }
    // A customer-list form whose body is the standard one naming the text file given (none: empty).
    static std::unique_ptr<TFormular> formularMitTextdatei(int32_t code, const QString& variante, const QString& textdatei)
    {
        std::unique_ptr<TFormular> f = formular(code, variante);
        std::unique_ptr<TPipelineMgr> m = ReadFormBody(ReadFormFile(FindStandardForm(9)->file).body);
        // Set even when the name is empty. The standard body names a text file itself, and leaving
        // the property alone would make a form without one impossible.
        m->Report()->SetProp(QStringLiteral("TextFileName"), textdatei);
        ListenDruck::SpeichereFormularBody(*f, WriteFormBody(*m));
        return f;
    }
    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
};

// Types a known and then an unknown code. Text, label, form and the change callback have to agree
// after each.
TEST_F(DruckdialogFormular, TheTypedCodeChoosesAnotherFormOfTheListOrKeepsTheOld)
{
    auto eins = formular(1, QStringLiteral("Übersicht"));
    formular(2, QStringLiteral("Übersicht kurz"));
    dlg.setFormular(eins.get());
    dlg.setFormAuswahl(true);
    int gewechselt = 0;
    // Counts the changes as well as checking the form. After the unknown code the counter must
    // still be 1, since nothing was changed.
    dlg.OnFormularGewechselt = [&](TFormular& f) {
        ++gewechselt;
        EXPECT_EQ(int(f.fCode), 2);
    };
    zeigen();
    ASSERT_TRUE(dlg.edFormular->isVisible());
    EXPECT_EQ(dlg.edFormular->text(), QStringLiteral("1"));
    // The label is made of the variant and, in brackets, the origin of the form.
    EXPECT_EQ(dlg.lFormularBez->text(), QStringLiteral("Übersicht (Spezifisch)"));

    dlg.edFormular->setFocus();
    dlg.edFormular->selectAll();
    QTest::keyClicks(dlg.edFormular, QStringLiteral("2"));
    // The typed digits alone change nothing yet that is checked here; leaving the field with Tab
    // looks the code up in the list and takes over the form.
    QTest::keyClick(dlg.edFormular, Qt::Key_Tab);
    ASSERT_TRUE(dlg.formular());
    EXPECT_EQ(int(dlg.formular()->fCode), 2);
    EXPECT_EQ(dlg.lFormularBez->text(), QStringLiteral("Übersicht kurz (Spezifisch)"));
    EXPECT_EQ(gewechselt, 1);

    // Announced before the Tab, because the message appears while the field is being left.
    // Afterwards the field shows the code of the form still in use, 2, and not the typed 99.
    ui.services.ExpectMessage(QStringLiteral("Ein Druckformular mit dem Code 99 gibt es für diese Liste nicht."), IDOK);
    dlg.edFormular->setFocus();
    dlg.edFormular->selectAll();
    QTest::keyClicks(dlg.edFormular, QStringLiteral("99"));
    QTest::keyClick(dlg.edFormular, Qt::Key_Tab);
    EXPECT_EQ(int(dlg.formular()->fCode), 2) << "an unknown code keeps the form";
    EXPECT_EQ(dlg.edFormular->text(), QStringLiteral("2"));
    EXPECT_EQ(gewechselt, 1);

    dlg.setFormAuswahl(false);
    EXPECT_TRUE(dlg.edFormular->isReadOnly()) << "the caller decides whether the form may change";
    dlg.setFormular(nullptr);
    EXPECT_FALSE(dlg.edFormular->isVisible()) << "the form fields show only with a form";
}

// Changes the form inside the dialog and confirms. Job, manager and the record passed in by the
// caller must then belong to form 2.
TEST_F(DruckdialogFormular, TheJobAndTheManagerAreTheChosenFormsAfterOk)
{
    auto eins = formular(1, QStringLiteral("Übersicht"));
    formular(2, QStringLiteral("Übersicht kurz"));
    ListenDruck::SetDruckDialogHook([](TfmDruckenD& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        d.edFormular->setFocus();
        d.edFormular->selectAll();
        QTest::keyClicks(d.edFormular, QStringLiteral("2"));
        QTest::keyClick(d.edFormular, Qt::Key_Tab);
        // Tab has moved the focus on, so Enter goes to the widget that has it now, as it would for
        // a user.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return d.result() == QDialog::Accepted;
    });
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    const bool ok = ListenDruck::ZeigeDruckDialog(eins.get(), 9, nullptr, nullptr, false, dmDrucker, 1, di, mgr);
    ListenDruck::SetDruckDialogHook({});
    ASSERT_TRUE(ok);
    ASSERT_TRUE(di && di->Formular());
    EXPECT_EQ(int(di->Formular()->fCode), 2);
    // The record is passed as a plain pointer and its contents are replaced: eins went in with
    // code 1 and holds code 2 afterwards. Callers that go on using it print the chosen form.
    EXPECT_EQ(int(eins->fCode), 2) << "the caller's form record is the form chosen";
    EXPECT_TRUE(mgr);
}

// Runs the same dialog twice, without and with a sender address in the company master, to show
// that the check decides and not the other settings.
TEST_F(DruckdialogFormular, AnEMailBySmtpNeedsASenderAddressBeforeTheDialogCloses)
{
    SetSMTPSystemSettingsHook([] {
        TSMTPSystemSettings s;
        s.SMTPHost = QStringLiteral("127.0.0.1");
        return s;
    });
    // Sets what the user would choose and confirms. The recipient's address is filled in, so the
    // sender is the one thing lacking.
    ListenDruck::SetDruckDialogHook([](TfmDruckenD& d) {
        d.setBildschirm(false);
        d.setDruckmedium(dmEMail);
        d.setViaSMTP(true);
        d.setAdressierung(QStringLiteral("kunde@example.at"));
        return true;
    });
    auto eins = formular(1, QStringLiteral("Übersicht"));
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    // The client's company master, first without an e-mail address.
    TFirma firma;
    firma.Init();
    // The global company master points to a local record during the test. The guard is declared
    // after that record, so it puts the old pointer back before the record is destroyed, also when
    // an ASSERT ends the test early.
    TFirma* vorher = std::exchange(firmenStamm, &firma);
    const auto zurueck = qScopeGuard([vorher] { firmenStamm = vorher; });
    // The missing sender is reported as an exception out of ZeigeDruckDialog, although the hook
    // has confirmed. Reaching the line after the call is therefore a failure.
    try {
        ListenDruck::ZeigeDruckDialog(eins.get(), 9, nullptr, nullptr, false, dmEMail, 1, di, mgr);
        ADD_FAILURE() << "no sender";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Eine E-Mailadresse im Firmenstamm als Absender fehlt."));
    }
    EXPECT_FALSE(di) << "no job without a sender";
    // The global still points to firma, so the address is set on the same record and the second
    // call succeeds without any reload.
    firmenStamm->SE_Mail(QStringLiteral("buchhaltung@firma.at"));
    EXPECT_TRUE(ListenDruck::ZeigeDruckDialog(eins.get(), 9, nullptr, nullptr, false, dmEMail, 1, di, mgr));
    ASSERT_TRUE(di);
    EXPECT_TRUE(di->Via_SMTP);
    ListenDruck::SetDruckDialogHook({});
    SetSMTPSystemSettingsHook({});
}

// Back on the file medium, the name kept from before takes the extension of the format chosen.
TEST_F(DruckdialogFormular, TheKeptFileNameFollowsTheChosenFormat)
{
    // The report names a .csv file on purpose: the proposal must keep the base name "kunden" and
    // take the extension from the format, giving "kunden.txt".
    auto eins = formularMitTextdatei(1, QStringLiteral("Übersicht"), QStringLiteral("/tmp/ablage/kunden.csv"));
    QStringList gesehen;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        auto taste = [](QWidget* w) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Space);
        };
        taste(d.rbDatei);
        d.edAdressierung->setFocus();
        QTest::keyClicks(d.edAdressierung, QStringLiteral("/tmp/ablage/liste.pdf"));
        taste(d.rbText);
        gesehen << d.adressierung(); // the format alone leaves the typed name
        // The name is worked out again on coming back to the file medium, not on the change of
        // format. Fax serves here only as a place to leave to; the next round does the same by way
        // of the printer.
        taste(d.rbFax);
        taste(d.rbDatei);
        gesehen << d.adressierung();
        taste(d.rbPDF);
        taste(d.rbDrucker);
        taste(d.rbDatei);
        gesehen << d.adressierung();
        // Cancelling is enough, as the names have been collected while the dialog was open.
        return false;
    });
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    EXPECT_FALSE(ListenDruck::ZeigeDruckDialog(eins.get(), 9, nullptr, nullptr, false, dmDrucker, 1, di, mgr));
    ListenDruck::SetDruckDialogHook({});
    // Text proposes the report's text file before the kept name, as a ".txt" file; that name,
    // kept on leaving the file medium, comes back as PDF.
    EXPECT_EQ(gesehen, (QStringList {QStringLiteral("/tmp/ablage/liste.pdf"), QStringLiteral("/tmp/ablage/kunden.txt"),
                                     QStringLiteral("/tmp/ablage/kunden.pdf")}));
}

// "Text" is offered only while the form's report names a text file, whose path variables are
// resolved; a form naming none leaves PDF, also when Text was chosen for the form before.
TEST_F(DruckdialogFormular, TextIsOfferedOnlyWhenTheReportNamesATextFile)
{
    {
        // Pins down what formularMitTextdatei starts from: the standard body already names a text
        // file, written with a path variable.
        const std::unique_ptr<TPipelineMgr> standard = ReadFormBody(ReadFormFile(FindStandardForm(9)->file).body);
        EXPECT_EQ(standard->Report()->Str(QStringLiteral("TextFileName")), QStringLiteral("<Export>Kundenliste.txt"))
            << "the standard customer list writes its text file into the export folder";
    }
    // The variable stands directly before the file name in "<Ablage>kunden.csv", so the folder is
    // registered with its slash at the end. The guard clears the registration, which is global.
    TArchive::AddDirToVar(tmp.path() + u'/', QStringLiteral("Ablage"));
    const auto vergessen = qScopeGuard([] { TArchive::ClearDirToVar(); });
    auto eins = formularMitTextdatei(1, QStringLiteral("Übersicht"), QStringLiteral("<Ablage>kunden.csv"));
    // The form without a text file. Its record is not needed, since the hook reaches it by typing
    // the code 2.
    formularMitTextdatei(2, QStringLiteral("Übersicht kurz"), QString());
    struct Stand {
        bool textAn, textGewaehlt;
        QString adressierung;
    };
    std::vector<Stand> gesehen;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        // The lambda has the same name as the fixture's method, so the method must be called with
        // its class name; a plain call would not reach it.
        auto taste = [this](QWidget* w) { DruckdialogFenster::taste(w, Qt::Key_Space); };
        auto stand = [&] { gesehen.push_back({d.rbText->isEnabled(), d.rbText->isChecked(), d.adressierung()}); };
        taste(d.rbDatei);
        taste(d.rbText);
        // The detour by fax makes the dialog propose the report's text file, which it does on
        // returning to the file medium.
        taste(d.rbFax);
        taste(d.rbDatei);
        stand();
        d.edFormular->setFocus();
        d.edFormular->selectAll();
        QTest::keyClicks(d.edFormular, QStringLiteral("2"));
        QTest::keyClick(d.edFormular, Qt::Key_Tab);
        // Form 2 is now chosen while Text is still selected from form 1. The dialog has to drop
        // the selection as well as disable the button.
        stand();
        // A key on the disabled button must change nothing, so the third snapshot is expected to
        // equal the second.
        taste(d.rbText);
        stand();
        d.edAdressierung->setFocus();
        d.edAdressierung->selectAll();
        QTest::keyClicks(d.edAdressierung, tmp.file(QStringLiteral("kurz.pdf")));
        QTest::keyClick(d.edAdressierung, Qt::Key_Return);
        return d.result() == QDialog::Accepted;
    });
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    const bool ok = ListenDruck::ZeigeDruckDialog(eins.get(), 9, nullptr, nullptr, false, dmDrucker, 1, di, mgr);
    ListenDruck::SetDruckDialogHook({});
    // Each entry holds Text enabled, Text checked and the file name: "kunden.txt" for form 1, then
    // "kunden.pdf" twice for form 2. The name is kept over the change of form and only its
    // extension follows the format.
    const std::vector<Stand> erwartet = {{true, true, tmp.file(QStringLiteral("kunden.txt"))},
                                         {false, false, tmp.file(QStringLiteral("kunden.pdf"))},
                                         {false, false, tmp.file(QStringLiteral("kunden.pdf"))}};
    ASSERT_EQ(gesehen.size(), erwartet.size());
    for (size_t i = 0; i < erwartet.size(); ++i) {
        EXPECT_EQ(gesehen[i].textAn, erwartet[i].textAn) << i;
        EXPECT_EQ(gesehen[i].textGewaehlt, erwartet[i].textGewaehlt) << i;
        EXPECT_EQ(gesehen[i].adressierung, erwartet[i].adressierung) << i;
    }
    ASSERT_TRUE(ok);
    ASSERT_TRUE(di);
    EXPECT_EQ(di->Dateiformat, dfPDF) << "the form naming no text file prints as PDF";
    EXPECT_EQ(int(di->Formular()->fCode), 2);
}

// The fax medium offers the logged-in user's own fax queue; while a print asks for archive PDFs
// with links, every job of the dialog writes through the archive PDF device.
TEST_F(DruckdialogFormular, TheUsersFaxQueueAndTheArchivePdfSwitchGoIntoTheJob)
{
    ASSERT_NE(systemInfo, nullptr);
    // A local test printer stands in for the fax queue. Its address is entered as the user's fax,
    // and the same text must turn up as the driver in the dialog and in the job.
    qktest::IppTestDrucker faxqueue;
    TSBenutzer benutzer;
    benutzer.Init();
    benutzer.SName(QStringLiteral("Maria Muster"));
    benutzer.SFax(faxqueue.uri());
    systemInfo->SBenutzer(&benutzer);
    auto eins = formular(1, QStringLiteral("Übersicht"));
    QString treiberBeiFax;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        d.rbFax->setFocus();
        QTest::keyClick(d.rbFax, Qt::Key_Space);
        // Read right after the medium was switched and before anything else is entered, so this is
        // the dialog's own proposal.
        treiberBeiFax = d.cbTreiber->currentText();
        d.edAdressierung->setFocus();
        QTest::keyClicks(d.edAdressierung, QStringLiteral("01 4711"));
        QTest::keyClick(d.edAdressierung, Qt::Key_Return);
        return d.result() == QDialog::Accepted;
    });
    // The switch and the hook are global, and an ASSERT inside the loop can end the test early;
    // the guard resets both in any case.
    const auto zurueck = qScopeGuard([] {
        ListenDruck::ExtraDevPDFVerwenden = false;
        ListenDruck::SetDruckDialogHook({});
    });
    // The same dialog run with the switch on and then off. The second pass shows that the setting
    // is taken afresh for each job and does not stick from the one before.
    for (const bool archivPdf : {true, false}) {
        ListenDruck::ExtraDevPDFVerwenden = archivPdf;
        std::unique_ptr<TDruckInfo> di;
        std::unique_ptr<TPipelineMgr> mgr;
        ASSERT_TRUE(ListenDruck::ZeigeDruckDialog(eins.get(), 9, nullptr, nullptr, false, dmDrucker, 1, di, mgr));
        EXPECT_EQ(treiberBeiFax, faxqueue.uri());
        EXPECT_EQ(di->Druckmedium, dmFax);
        EXPECT_EQ(di->Treiber, faxqueue.uri());
        EXPECT_EQ(di->Adressierung, QStringLiteral("01 4711"));
        EXPECT_EQ(di->VerwendeExtraDevPDFDevice, archivPdf);
    }
}

// Three starting points for the printer settings: a previous job, a form alone, and neither. The
// hook notes what the dialog shows and cancels each time.
TEST_F(DruckdialogFormular, APreviousJobsPrinterSetupOrTheFormsPrinterAndSortingOrNoFormsPrinter)
{
    qktest::IppTestDrucker drucker;
    auto eins = formular(1, QStringLiteral("Übersicht"));
    // Set on the record in memory only. Sorting is the setting in which the form (true) and the
    // previous job (false) differ, so it shows which of the two was used.
    eins->fSortiert = true;
    struct Gesehen {
        QString treiber, schacht;
        bool sortiert = false, beidseitig = false, gespiegelt = false;
    } g;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        g = {d.treiber(), d.cbSchacht->currentText(), d.sortiert(), d.cbBeidseitig->isChecked(), d.cbSpiegeln->isChecked()};
        return false;
    });
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    TDruckInfo vorher;
    vorher.Treiber = drucker.uri();
    vorher.Printer().Name = drucker.uri();
    vorher.Printer().Schacht = QStringLiteral("tray-2");
    // One duplex value fills two boxes: the short edge means printing on both sides and mirrored,
    // so both are expected to be checked.
    vorher.Printer().Duplex = TDruckerEinrichtung::dpKurzeKante;
    EXPECT_FALSE(ListenDruck::ZeigeDruckDialog(eins.get(), 9, nullptr, nullptr, false, dmDrucker, 1, di, mgr, nullptr, &vorher));
    EXPECT_EQ(g.treiber, drucker.uri());
    EXPECT_EQ(g.schacht, QStringLiteral("tray-2")) << "the tray chosen for the job before";
    EXPECT_TRUE(g.beidseitig && g.gespiegelt) << "and its duplex";
    EXPECT_FALSE(g.sortiert) << "the previous job was not sorted";

    // The same form without a previous job. Now the form's own flag counts and sorting is on.
    EXPECT_FALSE(ListenDruck::ZeigeDruckDialog(eins.get(), 9, nullptr, nullptr, false, dmDrucker, 1, di, mgr));
    EXPECT_TRUE(g.sortiert) << "the form sorts its copies";
    EXPECT_FALSE(ListenDruck::ZeigeDruckDialog(nullptr, 9, nullptr, nullptr, false, dmDrucker, 1, di, mgr));
    EXPECT_EQ(g.treiber, ListenDruck::kLautFormular) << "without a form each form's own printer";
    ListenDruck::SetDruckDialogHook({});
}

// Stores different options for two forms in one dialog and loads them again in fresh ones. The
// storing happens at two points: on changing to another form and on confirming with OK.
TEST_F(DruckdialogFormular, ThePdfOptionsAreKeptPerFormAndLoadedIntoAnEmptyAddressing)
{
    // The profile class is global and is what the options are stored through here. The end of the
    // test sets it back to an empty one.
    SharedProfiles::RegisterProfileClass();
    auto eins = formular(1, QStringLiteral("Übersicht"));
    auto zwei = formular(2, QStringLiteral("Übersicht kurz"));
    auto eingeben = [this](QLineEdit* ed, const QString& text) {
        ed->setFocus();
        ed->selectAll();
        QTest::keyClicks(ed, text);
        QTest::keyClick(ed, Qt::Key_Tab);
        QApplication::processEvents();
    };
    dlg.setPdfPasswortArt(false, true);
    dlg.setFormular(eins.get());
    dlg.setFormAuswahl(true);
    zeigen();
    taste(dlg.rbDatei, Qt::Key_Space);
    // The profile name is built from the list and the form's code, so list 9 with code 1 gives
    // "DruckOptionen_9_1". Changing the form changes the name, and with it the stored options in
    // use.
    EXPECT_EQ(dlg.pdfOptionenProfil(), QStringLiteral("DruckOptionen_9_1"));
    EXPECT_TRUE(dlg.adressierung().isEmpty()) << "nothing stored yet";
    eingeben(dlg.edAdressierung, QStringLiteral("/tmp/ablage/eins.pdf"));
    ASSERT_TRUE(dlg.cbPDFVerschl->isChecked()) << "at showing the box follows the client's password";

    // Another form: the first one's options are stored, the new one has none yet.
    eingeben(dlg.edFormular, QStringLiteral("2"));
    ASSERT_EQ(int(dlg.formular()->fCode), 2);
    EXPECT_EQ(dlg.pdfOptionenProfil(), QStringLiteral("DruckOptionen_9_2"));
    EXPECT_TRUE(dlg.adressierung().isEmpty());
    eingeben(dlg.edAdressierung, QStringLiteral("/tmp/ablage/zwei.pdf"));
    // The box is switched off for the second form only, so that the two stored sets differ in the
    // protection as well as in the file name.
    taste(dlg.cbPDFVerschl, Qt::Key_Space);
    ASSERT_FALSE(dlg.cbPDFVerschl->isChecked());
    taste(dlg.btOK, Qt::Key_Space);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    struct {
        TFormular* form;
        const char* datei;
        bool verschluesselt;
    } const faelle[] = {{eins.get(), "/tmp/ablage/eins.pdf", true}, {zwei.get(), "/tmp/ablage/zwei.pdf", false}};
    // These dialogs are never shown; UpdateState(true) is enough to fill them. All are given the
    // same password setting, so a box that differs between the two forms must come from the stored
    // options.
    for (const auto& f : faelle) {
        TfmDruckenD wieder;
        wieder.setPdfPasswortArt(false, true);
        wieder.setFormular(f.form);
        wieder.setDruckmedium(dmDatei);
        wieder.UpdateState(true);
        EXPECT_EQ(wieder.adressierung(), QString::fromLatin1(f.datei));
        EXPECT_EQ(wieder.cbPDFVerschl->isChecked(), f.verschluesselt) << f.datei;
        // A typed name stays; text files (of a report naming one) have no form's PDF options.
        wieder.setTextDateiname(QStringLiteral("liste.txt"));
        // With text files the name falls back to plain "DruckOptionen", without list and code. The
        // text file name has to be set first, as Text is offered only for a report that names one.
        wieder.setDateiformat(dfText);
        EXPECT_EQ(wieder.pdfOptionenProfil(), QStringLiteral("DruckOptionen"));
    }
    TfmDruckenD getippt;
    getippt.setFormular(eins.get());
    getippt.setDruckmedium(dmDatei);
    // Form 1 has a stored file by now, "/tmp/ablage/eins.pdf". The name is set before UpdateState,
    // which may fill an empty field but must leave this one alone.
    getippt.setDateiname(QStringLiteral("/tmp/eigen.pdf"));
    getippt.UpdateState(false);
    EXPECT_EQ(getippt.adressierung(), QStringLiteral("/tmp/eigen.pdf")) << "a name already there is not replaced";
    getippt.setFormular(nullptr);
    dlg.setFormular(nullptr); // the records go before the database closes
    SetProfileClass({});
}

// Follows the printer's default duplex through two stations: into the report when the manager is
// loaded, and from there into the boxes of the dialog.
TEST_F(DruckdialogFormular, TheFormsPrinterGivesTheReportAndTheDialogItsDefaultDuplex)
{
    qktest::IppTestDrucker drucker;
    drucker.setSeitenStandard(QStringLiteral("two-sided-short-edge"));
    auto eins = formular(1, QStringLiteral("Übersicht"));
    // The assignment links the form to the test printer in a table of its own. The record eins was
    // read before this row existed and is not used to look up the printer.
    qktest::MandantTestDb::Insert<TBaseDruckerzuordnung>([&](TBaseDruckerzuordnung& z) {
        z.fFormular_ID = eins->fID;
        z.fBenutzer_ID = 0;
        z.SFormulardrucker(drucker.uri());
    });
    // A fresh read finds the assignment.
    auto wieder = std::make_unique<TFormular>();
    wieder->SetKeyID(eins->fID);
    wieder->GetPB()->Get(5);
    ASSERT_EQ(wieder->GetPB()->status(), 0);
    ASSERT_EQ(wieder->Formulardrucker(), drucker.uri());
    auto m = ListenDruck::LadePipelineMgr(wieder.get(), 9, nullptr);
    EXPECT_EQ(ListenDruck::ReportDuplex(*m), TDruckerEinrichtung::dpKurzeKante);

    bool beidseitig = false, gespiegelt = false;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        beidseitig = d.cbBeidseitig->isChecked();
        gespiegelt = d.cbSpiegeln->isChecked();
        return false;
    });
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    // No previous job is passed, so the duplex shown has to come from the form's printer.
    EXPECT_FALSE(ListenDruck::ZeigeDruckDialog(wieder.get(), 9, nullptr, nullptr, false, dmDrucker, 1, di, mgr));
    ListenDruck::SetDruckDialogHook({});
    EXPECT_TRUE(beidseitig) << "the dialog's duplex follows the report's";
    EXPECT_TRUE(gespiegelt);
}

// Builds a template with its own units, paper and bands, stores it as a form of the template list
// and has it merged into a customer-list form. The checks cover the conversion of units, the place
// of the copied components and their data binding.
TEST_F(DruckdialogFormular, ATemplatesHeaderFooterPaperAndMarginsGoIntoTheForm)
{
    ListenDruck::InstalliereDruckdienste(); // the program's start files the templates
    // The template: a letterhead in the header, bank details bound to "Kunden" in the footer.
    auto v = TPipelineMgr::CreateDefault(QStringLiteral("Vorlage"));
    v->Add<TObjectListPipeline>(QStringLiteral("Kunden"));
    TMkReport* vr = v->Report();
    vr->SetProp(QStringLiteral("Units"), QStringLiteral("utInches"));
    // The margin is expected back as 25.0, without conversion, although the template's units are
    // inches. Positions and heights, in contrast, are multiplied by 25.4: Left 2.0 becomes 50.8
    // and the footer's Height 1.0 becomes 25.4.
    vr->SetProp(QStringLiteral("PrinterSetup.MarginLeft"), 25.0);
    vr->SetProp(QStringLiteral("PrinterSetup.PaperName"), QStringLiteral("A5"));
    auto* vkopf = vr->Add<TRHeaderBand>(QStringLiteral("VKopf"));
    vkopf->SetProp(QStringLiteral("Height"), 1.0);
    auto* logo = vkopf->Add<TRLabel>(QStringLiteral("Logo"));
    logo->SetProp(QStringLiteral("Caption"), QStringLiteral("Muster GmbH"));
    logo->SetProp(QStringLiteral("Left"), 2.0);
    auto* vfuss = vr->Add<TRFooterBand>(QStringLiteral("VFuss"));
    vfuss->SetProp(QStringLiteral("Height"), 1.0);
    auto* bank = vfuss->Add<TCppDBText>(QStringLiteral("Bank"));
    bank->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Kunden"));
    auto* fremd = vfuss->Add<TCppDBText>(QStringLiteral("Fremd"));
    // Names a pipeline that nobody adds. The component must still be copied, but with an empty
    // binding.
    fremd->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Gibtsnicht"));
    const int32_t vid = qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                            f.fListen_ID = int16_t(LIDVorlage);
                            f.SKategorie_Nr(fkUEL);
                            // The form finds its template by this code within the template list:
                            // fVorlageform_Code is set to 5 below, and 6 has no match.
                            f.fCode = 5;
                            f.SHerkunft_Nr(fhSpezifisch);
                            f.SVariante(QStringLiteral("Briefpapier"));
                        })->fID;
    TFormular vorlage;
    vorlage.SetKeyID(vid);
    vorlage.GetPB()->Get(5);
    ListenDruck::SpeichereFormularBody(vorlage, WriteFormBody(*v));

    auto form = formular(1, QStringLiteral("Übersicht"));
    form->fVorlageform_Code = 5;
    auto m = ListenDruck::LadePipelineMgrMitVorlage(form.get(), 9, nullptr);
    ASSERT_NE(m, nullptr);
    TMkReport* r = m->Report();
    EXPECT_EQ(r->Real(QStringLiteral("PrinterSetup.MarginLeft")), 25.0);
    EXPECT_EQ(r->Str(QStringLiteral("PrinterSetup.PaperName")), QStringLiteral("A5"));
    // Components taken over carry the suffix "_vorlage" behind their name. The parent check makes
    // sure that the logo sits in a header band of the form and not merely somewhere in the report.
    TRComponent* l = r->FindComponent(QStringLiteral("Logo_vorlage"));
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->Parent()->Is(TRHeaderBand::StaticClass()));
    EXPECT_NEAR(l->Real(QStringLiteral("Left")), 50.8, 1e-3) << "inches of the template become the form's millimetres";
    TRComponent* b = r->FindComponent(QStringLiteral("Bank_vorlage"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Parent()->Is(TRFooterBand::StaticClass()));
    EXPECT_NEAR(b->Parent()->Real(QStringLiteral("Height")), 25.4, 1e-3) << "the footer takes the template's height";
    EXPECT_EQ(b->Str(QStringLiteral("DataPipeline")), QStringLiteral("Kunden"));
    EXPECT_EQ(r->FindComponent(QStringLiteral("Fremd_vorlage"))->Str(QStringLiteral("DataPipeline")), QString())
        << "a pipeline the form lacks binds nothing";

    form->fVorlageform_Code = 6;
    EXPECT_THROW(ListenDruck::LadePipelineMgrMitVorlage(form.get(), 9, nullptr), EValidationViolation)
        << "a missing template is said, never a form without its letterhead";
    // Counterpart of the installation at the start; this fixture's TearDown only closes the
    // database.
    ListenDruck::EntferneDruckdienste();
}

TEST_F(DruckdialogFormular, AFormInAnotherLanguageIsTheDisplayLanguageOfItsOutput)
{
    const int32_t englisch = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& l) {
                                 l.SSprache(QStringLiteral("E"));
                                 l.SBezeichnung(QStringLiteral("Englisch"));
                             })->fID;
    auto form = formular(1, QStringLiteral("Übersicht"));
    auto m = ListenDruck::LadePipelineMgr(form.get(), 9, nullptr);
    QString waehrend;
    // The preview hook runs in the middle of the output, which is the moment when the display
    // language must be switched. Returning true reports the preview as done, without a window.
    ListenDruck::SetVorschauHook([&](TReportEngine&, const QString&, QWidget*) {
        waehrend = AnzeigeSprache ? AnzeigeSprache->LSprache().trimmed() : QStringLiteral("keine");
        return true;
    });
    // The case without a language follows the English one, so a language left over from the output
    // before would be noticed.
    struct {
        int32_t sprache;
        const char* erwartet;
    } const faelle[] = {{englisch, "E"}, {0, "keine"}};
    for (const auto& f : faelle) {
        form->fSprache_ID = f.sprache;
        TDruckInfo di;
        // Sends the output to the screen and so into the hook, where the language is read.
        di.Bildschirm = true;
        di.SetFormular(form.get());
        // Emptied before each output, so a hook that did not run cannot pass with the text of the
        // case before.
        waehrend.clear();
        ASSERT_TRUE(ListenDruck::DruckeEinmal(*m, di));
        EXPECT_EQ(waehrend, QString::fromLatin1(f.erwartet));
        EXPECT_EQ(AnzeigeSprache, nullptr) << "the language before the output is back";
    }
    ListenDruck::SetVorschauHook({});
}

TEST_F(DruckdialogFormular, ThePreviewTakesTheUsersWidth)
{
    TMandantDivEinst2Rec einst;
    // The global points to a local record, whose mode is changed from case to case. It is set back
    // to null at the end, before the record goes out of scope.
    MandantDivEinstellung2 = &einst;
    einst.FDruckvorschauBenutzerbreite = 800;
    auto m = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    struct {
        int32_t modus;
        int breite;     // window width, 0: as it was
        bool angepasst; // the page fitted to the window
    } const faelle[] = {{2, 800, false}, {0, 0, true}, {1, 0, false}};
    // Mode 2 sets the user's 800, mode 0 keeps the window and fits the page into it, and mode 1
    // changes neither. A fresh engine and window per case keep the width of one case out of the
    // next.
    for (const auto& f : faelle) {
        einst.DruckvorschauBreite = f.modus;
        TReportEngine engine(*m);
        TfmPreview vorschau(engine);
        const int vorher = vorschau.width();
        // Applied before Start, as the zoom is checked after the first display of the pages.
        ListenDruck::VorschaubreiteAnwenden(vorschau);
        ASSERT_TRUE(vorschau.Start(TPrintOptions {}));
        EXPECT_EQ(vorschau.width(), f.breite ? f.breite : vorher) << f.modus;
        // A page counts as fitted when the zoom has moved away from this starting value.
        EXPECT_EQ(vorschau.Zoom() != 96.0 / 25400.0, f.angepasst) << f.modus;
    }
    MandantDivEinstellung2 = nullptr;
}

// Works through the two fields in the order a user fills them. The e-mail address follows the most
// specific choice: the company's first, then the contact person's, and nothing once the recipient
// is cleared.
TEST_F(DruckdialogFormular, RecipientByMatchcodeAndContactPersonGiveTheAddressing)
{
    const int32_t huber = qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& a) {
                              a.SMatchcode(QStringLiteral("HUBER"));
                              a.SFirmenname_1(QStringLiteral("Huber GmbH"));
                              a.SE_Mail(QStringLiteral("office@huber.at"));
                          })->fID;
    qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& k) {
        k.fAdresse_ID = huber;
        k.fAbteilung_Code = 1;
        k.fCode = 2;
        k.SVorname(QStringLiteral("Anna"));
        k.SNachname(QStringLiteral("Huber"));
        k.SE_Mail(QStringLiteral("anna@huber.at"));
    });
    zeigen();
    taste(dlg.rbEMail, Qt::Key_Space);
    ASSERT_EQ(dlg.druckmedium(), dmEMail);
    EXPECT_FALSE(dlg.edAnsprechpartner->isEnabled()) << "no recipient, no contact person";

    dlg.edEmpfaenger->setFocus();
    QTest::keyClicks(dlg.edEmpfaenger, QStringLiteral("huber"));
    EXPECT_EQ(dlg.edEmpfaenger->text(), QStringLiteral("HUBER")) << "matchcodes are upper case";
    QTest::keyClick(dlg.edEmpfaenger, Qt::Key_Tab);
    ASSERT_TRUE(dlg.empfaenger());
    EXPECT_EQ(dlg.lEmpfaengerName->text(), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(dlg.adressierung(), QStringLiteral("office@huber.at"));

    dlg.edAnsprechpartner->setFocus();
    // The contact person is entered as department code, slash and own code, matching the 1 and 2
    // of the row above. The code is looked up for the recipient chosen before, which is why the
    // field was disabled without one.
    QTest::keyClicks(dlg.edAnsprechpartner, QStringLiteral("1/2"));
    QTest::keyClick(dlg.edAnsprechpartner, Qt::Key_Tab);
    ASSERT_TRUE(dlg.ansprechpartner());
    EXPECT_EQ(dlg.lAnsprechpartnerBez->text(), QStringLiteral("Anna Huber"));
    EXPECT_EQ(dlg.adressierung(), QStringLiteral("anna@huber.at")) << "the contact person's address goes first";

    // Announced before the field is left with Tab. The unknown matchcode must cost the user
    // neither the recipient nor the contact person already chosen.
    ui.services.ExpectMessage(QStringLiteral("Eine Adresse mit dem Matchcode MAIER gibt es nicht."), IDOK);
    dlg.edEmpfaenger->setFocus();
    dlg.edEmpfaenger->selectAll();
    QTest::keyClicks(dlg.edEmpfaenger, QStringLiteral("MAIER"));
    QTest::keyClick(dlg.edEmpfaenger, Qt::Key_Tab);
    ASSERT_TRUE(dlg.empfaenger());
    EXPECT_EQ(dlg.edEmpfaenger->text(), QStringLiteral("HUBER")) << "an unknown matchcode keeps the recipient";
    EXPECT_TRUE(dlg.ansprechpartner());

    dlg.edEmpfaenger->setFocus();
    dlg.edEmpfaenger->selectAll();
    // Deleting the text is a valid entry and not an unknown matchcode: it removes the recipient
    // without a message.
    QTest::keyClick(dlg.edEmpfaenger, Qt::Key_Delete);
    QTest::keyClick(dlg.edEmpfaenger, Qt::Key_Tab);
    EXPECT_FALSE(dlg.empfaenger());
    EXPECT_FALSE(dlg.ansprechpartner()) << "another recipient clears the contact person";
    EXPECT_TRUE(dlg.adressierung().isEmpty());
}

// No form and no recipient are passed to ZeigeDruckDialog, so the recipient in the job can come
// only from the matchcode typed in the dialog.
TEST_F(DruckdialogFormular, TheJobGetsTheRecipientTypedInTheDialog)
{
    qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& a) {
        a.SMatchcode(QStringLiteral("HUBER"));
        a.SE_Mail(QStringLiteral("office@huber.at"));
    });
    ListenDruck::SetDruckDialogHook([](TfmDruckenD& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        d.edEmpfaenger->setFocus();
        QTest::keyClicks(d.edEmpfaenger, QStringLiteral("HUBER"));
        QTest::keyClick(d.edEmpfaenger, Qt::Key_Tab);
        // Enter is sent to the widget the Tab has moved to, so the recipient is looked up before
        // the dialog is confirmed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return d.result() == QDialog::Accepted;
    });
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    const bool ok = ListenDruck::ZeigeDruckDialog(nullptr, 9, nullptr, nullptr, false, dmEMail, 1, di, mgr);
    ListenDruck::SetDruckDialogHook({});
    ASSERT_TRUE(ok);
    ASSERT_TRUE(di->Empfaenger());
    EXPECT_EQ(di->Empfaenger()->LMatchcode().trimmed(), QStringLiteral("HUBER"));
}

// The job takes the dialog's form, recipient and contact person as copies of its own, and brings
// them back into the next dialog; a job without recipient leaves the dialog's as it was.
TEST_F(DruckdialogFormular, TheJobCarriesFormRecipientAndContactPersonBothWays)
{
    auto form = formular(1, QStringLiteral("Übersicht"));
    auto adresse = std::make_unique<TAdresse>();
    adresse->SetKeyID(qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& a) {
                          a.SMatchcode(QStringLiteral("HUBER"));
                          a.SE_Mail(QStringLiteral("office@huber.at"));
                      })->fID);
    adresse->GetPB()->Get(5);
    ASSERT_EQ(adresse->GetPB()->status(), 0);
    auto kontakt = std::make_unique<TAnsprechpartner>();
    kontakt->SetKeyID(qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& k) {
                          k.fAdresse_ID = adresse->fID;
                          k.fCode = 2;
                          k.SNachname(QStringLiteral("Huber"));
                          k.SE_Mail(QStringLiteral("anna@huber.at"));
                      })->fID);
    kontakt->GetPB()->Get(5);
    ASSERT_EQ(kontakt->GetPB()->status(), 0);
    // The dialog receives pointers to records that the test owns; they have to stay alive while
    // the dialog refers to them.
    dlg.setFormular(form.get());
    dlg.setEmpfaenger(adresse.get());
    dlg.setAnsprechpartner(kontakt.get());
    TDruckInfo di;
    TransferDruckInfo(di, dlg, false, false);
    ASSERT_TRUE(di.Formular() && di.Empfaenger() && di.Ansprechpartner());
    // Different addresses but equal IDs: the job must not point into the dialog, which may be gone
    // by the time the job is printed.
    EXPECT_NE(di.Empfaenger(), dlg.empfaenger()) << "a copy of its own";
    EXPECT_EQ(di.Formular()->fID, form->fID);
    EXPECT_EQ(di.Empfaenger()->fID, adresse->fID);
    EXPECT_EQ(di.Ansprechpartner()->fID, kontakt->fID);

    TfmDruckenD wieder;
    TransferToForm(di, wieder);
    ASSERT_TRUE(wieder.formular() && wieder.empfaenger() && wieder.ansprechpartner());
    EXPECT_EQ(wieder.formular()->fID, form->fID);
    EXPECT_EQ(wieder.edEmpfaenger->text(), QStringLiteral("HUBER"));
    EXPECT_EQ(wieder.ansprechpartner()->fID, kontakt->fID);

    // A job without any records treats them differently. The recipient already in the dialog
    // stays, whereas the form is replaced by the job's, which is none.
    TDruckInfo ohne;
    TransferToForm(ohne, wieder);
    ASSERT_TRUE(wieder.empfaenger());
    EXPECT_EQ(wieder.empfaenger()->fID, adresse->fID);
    EXPECT_EQ(wieder.formular(), nullptr) << "the job's form, none here";
    wieder.setFormular(nullptr);
    // The dialog belongs to the fixture and outlives the three records, which are destroyed at the
    // end of this body, so they are taken out first.
    dlg.setFormular(nullptr);
    dlg.setEmpfaenger(nullptr);
    dlg.setAnsprechpartner(nullptr);
}

} // namespace
