// "Stammdaten > Systemeinstellungen > Diverse-Einstellungen..." across two starts of the program:
// what a user types on every page is stored where it belongs (the client's settings, the user's
// settings store, the program ini) and is shown again at the next start; the passwords of the FTP
// access and of the proxies are stored encrypted and only shown as "***".

#include "app/masterdata/FSystemeinstellungD.h"
#include "app/program/tests/ProgrammStart.h"
#include "app/program/tests/SystemeinstellungDialog.h"
#include "app/booking/ZFlowUtils.h"
#include "app/services/ZBISUtils.h"

#include "base/forms/FBase.h"
#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/Registry.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>

using namespace programmstart;

namespace {

// Works the settings dialog with synthetic key presses in two program starts and compares what it
// stores with what it shows. The fixture adds to its base class the helpers that bring a control's
// page to the front, type or press there and confirm with F12. In the first start the driver types
// the values and the raw row is searched for clear passwords. The second start reads the records,
// the registry and the ini file, opens the dialog on the same values, changes some and reads the
// records again. Several settings take effect in globals of the process, so TearDown has to put
// them back. A separate test without the dialog checks the arithmetic of the scale's track bar.
class SystemeinstellungSeiten : public ErsterTag {
protected:
    // GoogleTest calls this even when a fatal assertion has ended the test body early, so the
    // globals are reset in that case too. The resets here run before the base class takes down its
    // own part.
    void TearDown() override
    {
        // The scale and font chosen hold for the process, not for this start only.
        TFormBase::SetGlbScaledPercentAndFont(ufMSSansSerif, 100);
        // Pressing cbMAPIJCLAlle and leaving with OK turns this global on, as the first start
        // checks. Left on, it would carry over into the next test of the same process.
        EMailToExUseJCL = false;
        // The servers' clients hold the addresses typed here for the process.
        FreeZBISUtils();
        FreeGlbZFlowUtils();
        ErsterTag::TearDown();
    }
    // Supplies the fixture's own ui scope, on which the driver also queues the messages it
    // expects. A fatal failure in the helper or in the driver returns from that function only, so
    // the code after this call still runs.
    void imDialog(TfmMainFibu& main, const std::function<void(TfmSystemeinstellungD*)>& driver)
    {
        programmtest::SystemeinstellungImDialog(ui, main, driver);
    }
    // Must come before any setFocus, because a widget on a hidden tab page cannot take the
    // keyboard focus. It is void since a failing ASSERT_NE returns without a value.
    static void seiteVon(TfmSystemeinstellungD* d, QWidget* feld)
    {
        QWidget* p = feld;
        // indexOf gives -1 for a widget that is not itself a page, so the climb goes on through
        // group boxes and other containers. For a field in a box on the second page it sees -1, -1
        // and then 1, and stops. A control outside the tab widget ends with p null, which the
        // assertion reports.
        while (p && d->pcSeiten->indexOf(p) < 0)
            p = p->parentWidget();
        ASSERT_NE(p, nullptr);
        d->pcSeiten->setCurrentWidget(p);
        // Lets the page change be processed, so that the control is visible when the caller gives
        // it the focus.
        QApplication::processEvents();
    }
    // The field's page made current, the field focused and its text typed over.
    static void tippen(TfmSystemeinstellungD* d, QLineEdit* feld, const QString& text)
    {
        // The field must already be enabled, so a choice that unlocks it has to be pressed first,
        // as rbDruckvorschau[2] is before edDVBreite.
        seiteVon(d, feld);
        feld->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Selecting all and deleting first keeps the new text from being added to the old, which
        // may be the "***" of a stored password. With an empty text nothing is typed afterwards
        // and the field stays empty.
        QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(feld, Qt::Key_Delete);
        QTest::keyClicks(feld, text);
    }
    // A check box or radio button pressed with the space bar.
    static void druecken(TfmSystemeinstellungD* d, QAbstractButton* b)
    {
        seiteVon(d, b);
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Space inverts a check box but only selects a radio button. The result for a check box
        // thus depends on its state before, and pressing it twice would undo the choice. A real
        // key press also emits clicked(), which setChecked() does not.
        QTest::keyClick(b, Qt::Key_Space);
    }
    // The key goes to whatever has the focus, so some widget must hold it. The tippen or druecken
    // before each call sees to that. The dialog need not close: a refused entry leaves it open.
    static void ok() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12); }
    static QString seitenText(TfmSystemeinstellungD* d, const char* name)
    {
        return d->pcSeiten->tabText(d->pcSeiten->indexOf(d->findChild<QWidget*>(QString::fromLatin1(name))));
    }
    // The row of the first settings view as stored.
    static QByteArray zeile1()
    {
        // Goes past the typed accessors, which return passwords in clear, to the record's raw
        // buffer. The explicit size copies all of it, zero bytes included, and the copy outlives
        // the local record.
        TBaseMandanteinstellungen z;
        z.SetKeyEinstellungGenKey(seFIBUDivEinst, QString());
        z.GetPB()->Curr();
        return QByteArray(z.fGenData, sizeof(z.fGenData));
    }
};

// The three values differ, so a mix-up between the password fields shows. They hold only ASCII
// characters, so turning them into Latin-1 for the raw search loses nothing.
const QString kFTPPasswort = QStringLiteral("Ftp-Kennwort-71");
const QString kFTPProxyPasswort = QStringLiteral("FtpProxy-Kennw-72");
const QString kHTTPProxyPasswort = QStringLiteral("Http-Proxy-Kennw-73");

// Both starts belong in one test because the second has only the first one's stored data to show.
// The order inside the second matters as well: the records and the dialog are checked before the
// driver changes them.
TEST_F(SystemeinstellungSeiten, EveryPageIsStoredAndReadBackAtTheNextStartWithItsPasswordsEncrypted)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString sicherung = tmp.file(QStringLiteral("sicherungen"));
    // What a new client starts with, which the keys below turn round.
    bool passivVorher = false, ohneBetragVorher = false;
    // Queued before the start that it belongs to, and queued again for the second one.
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  imDialog(main, [&](TfmSystemeinstellungD* d) {
                      EXPECT_EQ(d->pcSeiten->currentIndex(), 0);
                      const QStringList seiten {"Anzeige", "FTP", "HTTP", "Archivierung", "Sichern", "SMTP/E-Mail", "ZBIS", "Workflow",
                                                "Import/Buchen", "DB Überwachung", "TAPI"};
                      // The count is compared first because the loop visits only the names in the
                      // list. An additional page at the end would otherwise go unnoticed.
                      ASSERT_EQ(d->pcSeiten->count(), seiten.size());
                      for (int i = 0; i < seiten.size(); ++i)
                          EXPECT_EQ(d->pcSeiten->tabText(i), seiten[i]);
                      EXPECT_TRUE(d->cbPosSize->isChecked()) << "nothing stored: the main window keeps its place";
                      // "Anzeige": own widths only with "Benutzerdefiniert"; the scale at position 7.
                      druecken(d, d->rbDruckvorschau[1]);
                      // The middle choice must leave the width fields locked. Only after the third
                      // one is pressed can the two widths be typed.
                      EXPECT_FALSE(d->edDVBreite->isEnabled());
                      druecken(d, d->rbDruckvorschau[2]);
                      EXPECT_TRUE(d->edDVBreite->isEnabled());
                      tippen(d, d->edDVBreite, QStringLiteral("1100"));
                      tippen(d, d->edDVBreiteLS, QStringLiteral("1500"));
                      seiteVon(d, d->tbSkalieren);
                      d->tbSkalieren->setFocus();
                      // Seven single steps from position 0 reach position 7. That is 100 + 7 *
                      // 12.5 = 187.5 percent, and the tie goes to the even 188 that the label
                      // shows and the registry later holds.
                      for (int i = 0; i < 7; ++i)
                          QTest::keyClick(d->tbSkalieren, Qt::Key_Right);
                      EXPECT_EQ(d->lbSkalieren->text(), QStringLiteral("188 %"));
                      druecken(d, d->rbSchrift[1]);
                      druecken(d, d->cbPosSize);
                      // The check is on at first, so this press turns it off, which the second
                      // start finds in the record.
                      druecken(d, d->cbRechtschreibpruefung);
                      EXPECT_FALSE(d->cbRechtschreibpruefungAuto->isEnabled()) << "automatic only with the check itself";
                      // "FTP"
                      tippen(d, d->edFTPServer, QStringLiteral("ftp.example.at"));
                      tippen(d, d->edFTPPort, QStringLiteral("2121"));
                      tippen(d, d->edFTPUsername, QStringLiteral("ftpbenutzer"));
                      EXPECT_EQ(d->edFTPPassword->echoMode(), QLineEdit::Password);
                      tippen(d, d->edFTPPassword, kFTPPasswort);
                      // The state has to be read before the press. The second start compares with
                      // its opposite, so the test does not depend on the default of a new client.
                      passivVorher = d->cbFTPPassiv->isChecked();
                      druecken(d, d->cbFTPPassiv);
                      druecken(d, d->rbFTPProxyTyp[2]);
                      tippen(d, d->edFTPProxyServer, QStringLiteral("ftpproxy.example.at"));
                      tippen(d, d->edFTPProxyPort, QStringLiteral("2100"));
                      tippen(d, d->edFTPProxyUsername, QStringLiteral("proxyftp"));
                      tippen(d, d->edFTPProxyPassword, kFTPProxyPasswort);
                      // "HTTP": the own proxy only for the user-defined choice.
                      EXPECT_TRUE(d->rbHTTPSystem->isChecked());
                      EXPECT_FALSE(d->edHTTPProxyServer->isEnabled());
                      druecken(d, d->rbHTTPBenutzer);
                      EXPECT_TRUE(d->edHTTPProxyServer->isEnabled());
                      tippen(d, d->edHTTPProxyServer, QStringLiteral("proxy.example.at"));
                      tippen(d, d->edHTTPProxyPort, QStringLiteral("3128"));
                      tippen(d, d->edHTTPProxyUser, QStringLiteral("proxyhttp"));
                      tippen(d, d->edHTTPProxyPassword, kHTTPProxyPasswort);
                      druecken(d, d->cbKeinUpdate);
                      EXPECT_TRUE(d->cbKeinUpdateAlle->isEnabled()) << "the administrator's";
                      // "Archivierung": light excludes the full archive; its choices follow it.
                      EXPECT_FALSE(d->rbNeuerBeleg[2]->isEnabled());
                      // The third choice for a new document is locked until this box is checked,
                      // so the press has to come before rbNeuerBeleg[2]. Its index 2 is also the
                      // value later read from the record.
                      druecken(d, d->cbArchivLite);
                      EXPECT_TRUE(d->rbNeuerBeleg[2]->isEnabled());
                      druecken(d, d->rbNeuerBeleg[2]);
                      druecken(d, d->rbArchivTyp[1]);
                      // The archive configuration's host counts while no own one is typed.
                      EXPECT_EQ(d->lbPluginHost->text(), QStringLiteral("http://localhost/perl/avclient"));
                      // The colour tells which host counts: green while the one from the
                      // configuration applies, black as soon as the field has its own text.
                      EXPECT_TRUE(d->lbPluginHost->styleSheet().contains(QLatin1String("green")));
                      tippen(d, d->edArchivHost, QStringLiteral("archiv.example.at"));
                      EXPECT_TRUE(d->lbPluginHost->styleSheet().contains(QLatin1String("black")));
                      // "Sichern", "ZBIS", "Workflow"
                      tippen(d, d->edSicherungsPfad, sicherung);
                      tippen(d, d->edZBISHost, QStringLiteral("http://zbis.example.at:8080"));
                      tippen(d, d->edWorkflowHost, QStringLiteral("http://workflow.example.at"));
                      druecken(d, d->cbWorkflowStammdaten);
                      // "Import/Buchen"
                      ohneBetragVorher = d->cbImportOhneBetrag->isChecked();
                      druecken(d, d->cbImportOhneBetrag);
                      druecken(d, d->cbSollHabenSplit);
                      druecken(d, d->cbZVMwstPlus10);
                      tippen(d, d->edBrexit, QStringLiteral("31.12.2020"));
                      // The day and month have no leading zeros here. This is the entry that the
                      // first ok() is refused for, while 01.07.2021 is accepted further down.
                      tippen(d, d->edEUOSS, QStringLiteral("1.7.2021"));
                      // "SMTP/E-Mail": the alternative mail call for all machines; no Outlook here.
                      EXPECT_FALSE(d->rbMailOutlook->isEnabled());
                      EXPECT_TRUE(d->rbMailMAPI->isChecked());
                      druecken(d, d->cbMAPIJCLAlle);
                      // "TAPI"
                      tippen(d, d->edWaehlPraefix, QStringLiteral("0"));
                      druecken(d, d->cbTelProtokoll);
                      // A date that is none is refused and the dialog stays open.
                      ui.services.ExpectMessage(QStringLiteral("ist kein Datum für EU-OSS"), mrOk);
                      // The message must be expected before the key is pressed, since it appears
                      // while the key is handled. Pending() at 0 then proves that it came, and the
                      // visible dialog that nothing was closed.
                      ok();
                      EXPECT_EQ(ui.services.Pending(), 0);
                      EXPECT_TRUE(d->isVisible());
                      tippen(d, d->edEUOSS, QStringLiteral("01.07.2021"));
                      ok();
                  });
                  // The passwords are in no row in clear.
                  const QByteArray roh = zeile1();
                  // Absence alone would also hold if nothing had been stored. The second start
                  // completes the proof by reading the same three passwords back through the
                  // accessors.
                  for (const QString& klar : {kFTPPasswort, kFTPProxyPasswort, kHTTPProxyPasswort})
                      EXPECT_FALSE(roh.contains(klar.toLatin1())) << klar.toStdString();
                  EXPECT_TRUE(EMailToExUseJCL) << "the alternative mail call of all machines";
                  ASSERT_NE(MandantDivEinstellung, nullptr);
                  // The comparison trims the stored text, so blanks around it do not count. The
                  // passwords are compared untrimmed.
                  EXPECT_EQ(MandantDivEinstellung->LHTTP_ProxyServer().trimmed(), QStringLiteral("proxy.example.at"))
                      << "the open client's settings read it at once";
              }),
              0);

    // The next start shows all of it again; the stored values are the typed ones.
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // Read from the records before the dialog is opened, so these values can only
                  // come from the first start.
                  auto e1 = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
                  EXPECT_EQ(e1->LFTP_Password(), kFTPPasswort);
                  EXPECT_EQ(e1->LFTP_ProxyPassword(), kFTPProxyPasswort);
                  EXPECT_EQ(e1->LHTTP_ProxyPassword(), kHTTPProxyPasswort);
                  EXPECT_EQ(e1->LFTP_Port(), 2121);
                  EXPECT_EQ(int(e1->LFTP_ProxyType()), 2);
                  EXPECT_TRUE(e1->LHTTP_ProxyOverride());
                  EXPECT_EQ(e1->LHTTP_ProxyPort(), 3128);
                  EXPECT_EQ(e1->LSicherungsPfad().trimmed(), sicherung);
                  EXPECT_EQ(e1->LBrexitDate().ToDate(), QDate(2020, 12, 31));
                  EXPECT_EQ(e1->LEUOSSDate().ToDate(), QDate(2021, 7, 1));
                  EXPECT_TRUE(e1->LZahlungsverkehrMwstBankPlus10());
                  auto e2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
                  EXPECT_EQ(e2->LBelegarchivPrefix().trimmed(), QStringLiteral("EXT")) << "D3";
                  EXPECT_EQ(e2->LBelegarchivLITEZweiSchirm(), 2) << "Drucken";
                  EXPECT_TRUE(e2->LBelegarchivLITEAktivieren());
                  EXPECT_FALSE(e2->LRechtschreibpruefung());
                  EXPECT_EQ(e2->DruckvorschauBreite, 2);
                  EXPECT_EQ(e2->LDruckvorschauBenutzerbreite(), 1100) << "the user's profile";
                  EXPECT_EQ(e2->LWaehlPraefix().trimmed(), QStringLiteral("0"));
                  TRegistry reg(TRegRoot::CurrentUser);
                  // Fatal, because the reads below mean nothing if the key cannot be opened.
                  ASSERT_TRUE(reg.OpenKeyReadOnly(TfmSystemeinstellungD::RegistryKey()));
                  EXPECT_EQ(reg.ReadInteger(QStringLiteral("ScalePercent")), 188);
                  EXPECT_TRUE(reg.ReadBool(QStringLiteral("UseTahoma")));
                  EXPECT_TRUE(reg.ReadBool(QStringLiteral("UseTel")));
                  EXPECT_FALSE(isRestorePosSizeAllowed());
                  EXPECT_EQ(glbScaledPrz, 188) << "the start took the stored scale";
                  EXPECT_EQ(GetZBISUtils().ZBISServerURI(), QStringLiteral("http://zbis.example.at:8080"));
                  EXPECT_EQ(CreateProgIni(TfmMainShared::ShellIniName())->ReadString(QStringLiteral("Default"), QStringLiteral("MapiPerJCL"), QString()),
                            QStringLiteral("J"));

                  imDialog(main, [&](TfmSystemeinstellungD* d) {
                      EXPECT_TRUE(d->rbDruckvorschau[2]->isChecked());
                      EXPECT_EQ(d->edDVBreite->text(), QStringLiteral("1100"));
                      EXPECT_EQ(d->edDVBreiteLS->text(), QStringLiteral("1500"));
                      // The way back from the stored percent: 188 must give position 7 although
                      // the exact value there is 187.5.
                      EXPECT_EQ(d->tbSkalieren->value(), 7);
                      EXPECT_TRUE(d->rbSchrift[1]->isChecked());
                      EXPECT_FALSE(d->cbPosSize->isChecked());
                      EXPECT_EQ(d->edFTPServer->text(), QStringLiteral("ftp.example.at"));
                      EXPECT_EQ(d->edFTPUsername->text(), QStringLiteral("ftpbenutzer"));
                      EXPECT_EQ(d->cbFTPPassiv->isChecked(), !passivVorher);
                      EXPECT_TRUE(d->rbFTPProxyTyp[2]->isChecked());
                      EXPECT_EQ(d->edFTPProxyUsername->text(), QStringLiteral("proxyftp"));
                      // The fields show only the placeholder, so the password itself is not in the
                      // widget. The driver leaves edFTPPassword untouched to test that this
                      // placeholder is not taken for a new password.
                      for (QLineEdit* geheim : {d->edFTPPassword, d->edFTPProxyPassword, d->edHTTPProxyPassword})
                          EXPECT_EQ(geheim->text(), TfmSystemeinstellungD::GespeichertText()) << geheim->objectName().toStdString();
                      EXPECT_TRUE(d->rbHTTPBenutzer->isChecked());
                      EXPECT_EQ(d->edHTTPProxyServer->text(), QStringLiteral("proxy.example.at"));
                      EXPECT_EQ(d->edHTTPProxyPort->text(), QStringLiteral("3128"));
                      EXPECT_TRUE(d->cbKeinUpdate->isChecked());
                      // This box was enabled but not pressed in the first start, so it must still
                      // be off. The same holds for cbMAPIJCL beside cbMAPIJCLAlle.
                      EXPECT_FALSE(d->cbKeinUpdateAlle->isChecked());
                      EXPECT_TRUE(d->cbArchivLite->isChecked());
                      EXPECT_TRUE(d->rbNeuerBeleg[2]->isChecked());
                      EXPECT_TRUE(d->rbArchivTyp[1]->isChecked());
                      EXPECT_EQ(d->edArchivHost->text(), QStringLiteral("archiv.example.at"));
                      EXPECT_EQ(d->edSicherungsPfad->text(), sicherung);
                      EXPECT_EQ(d->edZBISHost->text(), QStringLiteral("http://zbis.example.at:8080"));
                      EXPECT_EQ(d->edWorkflowHost->text(), QStringLiteral("http://workflow.example.at"));
                      EXPECT_TRUE(d->cbWorkflowStammdaten->isChecked());
                      EXPECT_EQ(d->cbImportOhneBetrag->isChecked(), !ohneBetragVorher);
                      EXPECT_TRUE(d->cbSollHabenSplit->isChecked());
                      EXPECT_EQ(d->edBrexit->text(), QStringLiteral("31.12.2020"));
                      EXPECT_EQ(d->edEUOSS->text(), QStringLiteral("01.07.2021"));
                      EXPECT_EQ(d->edWaehlPraefix->text(), QStringLiteral("0"));
                      EXPECT_TRUE(d->cbTelProtokoll->isChecked());
                      EXPECT_TRUE(d->cbMAPIJCLAlle->isChecked());
                      EXPECT_FALSE(d->cbMAPIJCL->isChecked());
                      // Left as "***" a password stays; typed over, it is replaced; emptied, it is gone.
                      tippen(d, d->edFTPProxyPassword, QStringLiteral("neu-88"));
                      tippen(d, d->edHTTPProxyPassword, QString());
                      // Choosing the full archive takes archiving light back.
                      druecken(d, d->cbArchiv);
                      // The full archive unchecks and locks the light one, and the choice for a
                      // new document falls back from index 2 to index 0. The record therefore
                      // holds 0 after OK.
                      EXPECT_FALSE(d->cbArchivLite->isChecked());
                      EXPECT_FALSE(d->cbArchivLite->isEnabled());
                      EXPECT_TRUE(d->rbNeuerBeleg[0]->isChecked());
                      druecken(d, d->rbArchivTyp[0]);
                      ok();
                  });
                  // Created anew, because the object from above was made before the dialog was
                  // confirmed.
                  e1 = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
                  // If the placeholder had been saved as typed text, this would read "***" instead
                  // of the first start's password.
                  EXPECT_EQ(e1->LFTP_Password(), kFTPPasswort);
                  EXPECT_EQ(e1->LFTP_ProxyPassword(), QStringLiteral("neu-88"));
                  EXPECT_EQ(e1->LHTTP_ProxyPassword(), QString());
                  e2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
                  EXPECT_TRUE(e2->LBelegarchivAktivieren());
                  EXPECT_FALSE(e2->LBelegarchivLITEAktivieren());
                  EXPECT_EQ(e2->LBelegarchivLITEZweiSchirm(), 0) << "keine Aktion";
                  EXPECT_EQ(e2->LBelegarchivPrefix().trimmed(), QString()) << "Veltara";
              }),
              0);
}

// The scale of the track bar: ties go to the even percent, 0 is what "100 %" stores.
TEST(SystemeinstellungSkalierung, PositionsAndPercentsMapBothWays)
{
    // Index 0 belongs to position -1, hence the pos + 1 below. Each position adds 12.5 percent to
    // 100: position 1 is 112.5 and becomes 112, position 3 is 137.5 and becomes 138.
    const int erwartet[] = {88, 100, 112, 125, 138, 150, 162, 175, 188, 200};
    for (int pos = -1; pos <= 8; ++pos) {
        EXPECT_EQ(TfmSystemeinstellungD::SkalierungProzent(pos), erwartet[pos + 1]) << pos;
        // The rounded percent must still find its position, whether it was rounded down, as 112
        // for position 1, or up, as 88 for position -1.
        EXPECT_EQ(TfmSystemeinstellungD::SkalierungPosition(erwartet[pos + 1]), pos) << pos;
    }
    // 0 shares position 0 with 100 percent, so an empty store shows the normal size. The way back
    // from that position gives 100, not 0.
    EXPECT_EQ(TfmSystemeinstellungD::SkalierungPosition(0), 0) << "nothing stored";
}

} // namespace
