// The print dialog as a user meets it: keys sent through the application choose the medium, type
// the addressing and the pages and confirm with Enter; the job read from it carries the choices.

#include "app/printing/FDruckenD.h"
#include "app/printing/tests/IppTestDrucker.h"

#include "base/forms/UiServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh dialog that is already shown and focused. Keys go through taste() to
// whichever widget holds the focus, so focus is part of the state the tests share; the results are
// read from the dialog's widgets and getters, or from a TDruckInfo filled by TransferDruckInfo.
class Druckdialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Key events need an exposed, active window, hence show, wait, activate, then focus, in
        // that order. If the wait fails, the ASSERT ends SetUp and the test body does not run.
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        QApplication::setActiveWindow(&dlg);
        // Starting on the printer button gives every test the same known focus before its first
        // key.
        dlg.rbDrucker->setFocus();
        QApplication::processEvents();
    }
    void taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // focusWidget() is null while no widget of the application has the focus; the key then
        // goes to the dialog itself.
        QWidget* f = QApplication::focusWidget() ? QApplication::focusWidget() : &dlg;
        QTest::keyClick(f, k, m);
        // A button's mnemonic clicks it with an animation: the click lands a moment later.
        if (m & Qt::AltModifier)
            QTest::qWait(250);
    }
    // Declared before dlg so that the scripted services exist when the dialog is built and are
    // still there when it is destroyed.
    TScriptedUiScope ui;
    TfmDruckenD dlg;
};

TEST_F(Druckdialog, FaxByMnemonicNumberTypedAndEnterConfirms)
{
    dlg.setFax(QStringLiteral("Faxqueue"));
    taste(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(dlg.rbFax->isChecked());
    EXPECT_EQ(dlg.druckmedium(), dmFax);
    EXPECT_EQ(dlg.cbTreiber->currentText(), QStringLiteral("Faxqueue"));
    EXPECT_TRUE(dlg.edAdressierung->isVisible());
    EXPECT_EQ(dlg.lAdressierung->text(), QStringLiteral("&Fax:"));
    // The focus must be in the field not only for the typing: taste() sends the following Return
    // to the focus widget.
    dlg.edAdressierung->setFocus();
    QTest::keyClicks(dlg.edAdressierung, QStringLiteral("+43 1 5550"));
    taste(Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    TDruckInfo di;
    // The dialog has been accepted by now, but it is a member of the fixture, so its choices can
    // still be read.
    TransferDruckInfo(di, dlg, false, false);
    EXPECT_EQ(di.Druckmedium, dmFax);
    EXPECT_EQ(di.Adressierung, QStringLiteral("+43 1 5550"));
    EXPECT_EQ(di.Treiber, QStringLiteral("Faxqueue"));
    EXPECT_EQ(di.Exemplare, 1) << "copies count only for the printer";
    EXPECT_EQ(di.PDFVerschluesseln, tsUnchecked);
}

TEST_F(Druckdialog, PreviewDisablesCopiesAndPagesKeepTheirText)
{
    dlg.setExemplare(3);
    EXPECT_EQ(dlg.exemplare(), 3);
    EXPECT_TRUE(dlg.cbSortiert->isEnabled());
    taste(Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(dlg.bildschirm());
    // Three copies were set above, yet with the screen as medium the getter reports one.
    EXPECT_EQ(dlg.exemplare(), 1);
    EXPECT_FALSE(dlg.seExemplare->isEnabled());
    EXPECT_FALSE(dlg.rbBestimmteSeiten->isEnabled());
    dlg.setBildschirm(false);
    EXPECT_TRUE(dlg.rbDrucker->isChecked()) << "the stored medium comes back";

    dlg.setSeiten(QStringLiteral("1; 3; 5-12"));
    EXPECT_EQ(dlg.seiten(), QStringLiteral("1; 3; 5-12"));
    EXPECT_TRUE(dlg.rbBestimmteSeiten->isChecked());
    EXPECT_TRUE(dlg.edSeiten->isEnabled());
    // An empty page list means all pages: it selects that button and locks the edit field.
    dlg.setSeiten(QString());
    EXPECT_TRUE(dlg.rbAlleSeiten->isChecked());
    EXPECT_FALSE(dlg.edSeiten->isEnabled());
    dlg.setAktuelleSeite(4);
    EXPECT_FALSE(dlg.rbBildschirm->isEnabled());
    // The text "4" was never set as a page list, so it can come only from the current page given
    // above.
    dlg.rbBestimmteSeiten->click();
    EXPECT_EQ(dlg.seiten(), QStringLiteral("4")) << "the preview's page is proposed";
}

TEST_F(Druckdialog, TheFileNameSurvivesAnotherMediumAndThePdfBoxFollowsThePasswords)
{
    taste(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(dlg.druckmedium(), dmDatei);
    dlg.edAdressierung->setFocus();
    QTest::keyClicks(dlg.edAdressierung, QStringLiteral("/tmp/liste.pdf"));
    // The detour through fax shows that the one addressing field serves several media: the path
    // must vanish for the fax and return when the file medium is chosen again.
    taste(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(dlg.druckmedium(), dmFax);
    EXPECT_NE(dlg.edAdressierung->text(), QStringLiteral("/tmp/liste.pdf"));
    taste(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(dlg.edAdressierung->text(), QStringLiteral("/tmp/liste.pdf"));

    dlg.setPdfPasswortArt(false, false);
    // isHidden() asks whether the box itself was hidden, whereas isVisible() would also depend on
    // its parents being shown.
    EXPECT_TRUE(dlg.cbPDFVerschl->isHidden());
    dlg.setPdfPasswortArt(true, true);
    EXPECT_FALSE(dlg.cbPDFVerschl->isHidden());
    EXPECT_EQ(dlg.cbPDFVerschl->text(), QStringLiteral("PDF verschl. Empfänger"));
    dlg.setPdfVerschluesseln(true);
    TDruckInfo di;
    TransferDruckInfo(di, dlg, true, true);
    // With both password kinds set and both arguments true, the ticked box arrives in the job as
    // tsGrayed, not as tsChecked.
    EXPECT_EQ(di.PDFVerschluesseln, tsGrayed);
    EXPECT_EQ(di.Dateiname, QStringLiteral("/tmp/liste.pdf"));
    EXPECT_EQ(di.Dateiformat, dfPDF);
}

TEST_F(Druckdialog, SmtpWithoutServerIsRefusedWithTheMessage)
{
    // The expected message and its answer must be registered before the click that raises it.
    ui.services.ExpectMessage(QStringLiteral("SMTP-Einstellungen unter \"Stammdaten->Systemeinstellungen->Diverse-"
                                             "Einstellungen...\" fehlen!"),
                              IDOK);
    dlg.cbSMTP->click();
    EXPECT_FALSE(dlg.cbSMTP->isChecked());
    dlg.setEnableSMTP(true);
    dlg.cbSMTP->click();
    EXPECT_TRUE(dlg.cbSMTP->isChecked());
    EXPECT_EQ(dlg.druckmedium(), dmEMail) << "SMTP selects e-mail";
}

TEST_F(Druckdialog, ThePrintersBinsDuplexAndTheJobBackIntoTheDialog)
{
    qktest::IppTestDrucker drucker;
    dlg.setTreiber(drucker.uri());
    ASSERT_EQ(dlg.cbSchacht->count(), 5) << "an empty entry and the printer's four bins";
    dlg.cbSchacht->setCurrentText(QStringLiteral("tray-1"));
    dlg.pcSeiten->setCurrentIndex(1);
    dlg.cbBeidseitig->click();
    EXPECT_TRUE(dlg.cbSpiegeln->isEnabled());
    TDruckInfo di;
    TransferDruckInfo(di, dlg, false, false);
    EXPECT_EQ(di.Printer().Name, drucker.uri());
    EXPECT_EQ(di.Printer().Schacht, QStringLiteral("tray-1"));
    EXPECT_EQ(di.Printer().Duplex, TDruckerEinrichtung::dpLangeKante);

    // The opposite direction: a job filled by hand goes into a second, untouched dialog, so
    // nothing chosen in the first can leak into the results.
    TDruckInfo job;
    job.Druckmedium = dmEMail;
    job.Adressierung = QStringLiteral("kunde@example.at");
    job.Seiten = QStringLiteral("2-3");
    job.Exemplare = 2;
    TfmDruckenD zweiter;
    TransferToForm(job, zweiter);
    EXPECT_EQ(zweiter.druckmedium(), dmEMail);
    EXPECT_TRUE(zweiter.rbEMail->isChecked());
    EXPECT_EQ(zweiter.adressierung(), QStringLiteral("kunde@example.at"));
    EXPECT_EQ(zweiter.seiten(), QStringLiteral("2-3"));
    EXPECT_TRUE(zweiter.cbPDFVerschl->isChecked());
}

TEST_F(Druckdialog, ThePrintersOwnSettingsGiveCopiesAndCollation)
{
    dlg.setTreiber(QStringLiteral("(laut Formular)"));
    EXPECT_FALSE(dlg.btEinstellungen->isEnabled()) << "no printer to ask yet";
    dlg.setTreiber(QStringLiteral("ipp://127.0.0.1:1/ipp/print"));
    EXPECT_TRUE(dlg.btEinstellungen->isEnabled());
    // Two collated copies differ from what either callback below sets, so it shows which side each
    // value came from.
    dlg.setExemplare(2);
    dlg.setSortiert(true);
    dlg.cbBeidseitig->setChecked(true);

    // Cancelled, the printer's dialog changes nothing.
    ui.services.ExpectPrintDialog(false, [](QPrinter* p) { p->setCopyCount(7); });
    taste(Qt::Key_I, Qt::AltModifier);
    // Nothing pending proves that the key really opened the printer's dialog; otherwise the
    // unchanged two copies would also pass if the key had done nothing.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(dlg.exemplare(), 2);

    int vorher = 0;
    bool vorherSortiert = false;
    ui.services.ExpectPrintDialog(true, [&](QPrinter* p) {
        // Read before being overwritten: the callback first records what the dialog handed over
        // (2, collated) and then plays the user's changes (3, not collated).
        vorher = p->copyCount();
        vorherSortiert = p->collateCopies();
        p->setCopyCount(3);
        p->setCollateCopies(false);
    });
    taste(Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(vorher, 2) << "the printer's dialog starts from the dialog's copies";
    EXPECT_TRUE(vorherSortiert);
    EXPECT_EQ(dlg.exemplare(), 3);
    EXPECT_FALSE(dlg.sortiert());
    const TDruckerEinrichtung d = dlg.printer();
    EXPECT_EQ(d.Exemplare, 3);
    EXPECT_FALSE(d.Sortiert);
    // A printer's own address has no driver that holds duplex: the boxes keep the choice.
    EXPECT_TRUE(dlg.cbBeidseitig->isChecked());
    EXPECT_EQ(d.Duplex, TDruckerEinrichtung::dpLangeKante);
}

TEST_F(Druckdialog, EscapeCancels)
{
    taste(Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(Druckdialog, ANameRelativeToTheDotMakesTheDataFolderCurrent)
{
    const QString vorher = QDir::currentPath();
    // The current folder belongs to the whole process; the guard restores it on every way out,
    // including a failed ASSERT.
    const auto zurueck = qScopeGuard([&] { QDir::setCurrent(vorher); });
    // Starts away from the program's folder so that the switch can be seen.
    QDir::setCurrent(QDir::tempPath());
    dlg.setDateiname(QStringLiteral("./liste.pdf"));
    taste(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(dlg.druckmedium(), dmDatei);
    EXPECT_EQ(dlg.adressierung(), QStringLiteral("./liste.pdf"));
    // Canonical paths resolve symbolic links, so two spellings of one folder compare equal.
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());

    QDir::setCurrent(QDir::tempPath());
    dlg.setDateiname(QStringLiteral("/tmp/liste.pdf"));
    // The file medium is still selected; leaving it and coming back makes the choice happen again,
    // now with the absolute name.
    taste(Qt::Key_F, Qt::AltModifier);
    taste(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath()) << "an absolute name changes nothing";
}

// At showing, "PDF verschl." is checked exactly when the client holds a PDF password, whatever
// was set before; then the height is fixed, taller by the box that keeps the settings.
TEST(DruckdialogZeigen, ThePdfBoxFollowsTheClientsPasswordAndTheHeightIsFixed)
{
    TScriptedUiScope ui;
    // In each row vorher is the opposite of erwartet, so a box left as it was would fail. The
    // third row shows that a recipient's password alone does not tick it: empfaenger true, mandant
    // false, expected false.
    struct {
        bool empfaenger, mandant, vorher;
        int drucke;
        bool erwartet;
    } const faelle[] = {
        {false, true, false, 1, true},
        {false, false, true, 1, false},
        {true, false, true, 3, false},
        {true, true, false, 3, true},
    };
    int hoeheEinzeln = 0, hoeheMehrere = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(::testing::Message() << f.empfaenger << f.mandant << f.vorher << f.drucke);
        TfmDruckenD d;
        // These three settings must precede show(), which evaluates them.
        d.setPdfPasswortArt(f.empfaenger, f.mandant);
        d.setPdfVerschluesseln(f.vorher);
        d.setAnzahlDrucke(f.drucke);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(d.cbPDFVerschl->isChecked(), f.erwartet);
        // Equal minimum and maximum mean that the height cannot be changed.
        EXPECT_EQ(d.minimumHeight(), d.maximumHeight());
        EXPECT_EQ(d.height(), d.minimumHeight());
        (f.drucke > 1 ? hoeheMehrere : hoeheEinzeln) = d.height();
        // The notes on protected PDFs fit into the fixed height.
        d.rbDatei->click();
        // Turns on both kinds in every row, after the height was fixed, so the notes have to fit
        // into the height already chosen.
        d.setPdfPasswortArt(true, true);
        d.setPdfVerschluesseln(true);
        QApplication::processEvents();
        EXPECT_TRUE(d.lPDFHinweis2->isVisible());
        // Maps the label's bottom edge into the dialog's coordinates; it may not lie below the
        // dialog's own height.
        EXPECT_LE(d.lPDFHinweis2->mapTo(&d, QPoint(0, d.lPDFHinweis2->height())).y(), d.height());
        // Complements the check above, which a label squeezed too small to show its text would
        // also pass.
        EXPECT_GE(d.lPDFHinweis2->height(), d.lPDFHinweis2->sizeHint().height());
    }
    // The first two rows, with one print, filled hoeheEinzeln; the last two, with three, filled
    // hoeheMehrere.
    EXPECT_GT(hoeheMehrere, hoeheEinzeln);
}

} // namespace
