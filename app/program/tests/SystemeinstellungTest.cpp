// "Stammdaten > Systemeinstellungen > Diverse-Einstellungen..." on the program's start path: the
// company-register API key typed on the page "HTTP" is stored encrypted, never shown again, kept
// when left as shown, removed when emptied, and sent by the address forms' look-up; the mail
// server of the page "SMTP/E-Mail" with its encrypted password, the retention of the database
// monitoring and the quick backup's choices in the program ini.

#include "app/addresses/FAdresseD.h"
#include "app/masterdata/FSystemeinstellungD.h"
#include "app/services/archive/Archivista.h"
#include "app/services/archive/ArchivFunctions.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "app/program/tests/ProgrammFixture.h"
#include "app/program/tests/SystemeinstellungDialog.h"
#include "app/vat/FirmenbuchAbfrage.h"
#include "app/vat/UIDAbfrage.h"

#include "base/utils/IniFiles.h"
#include "app/shell/FMainShared.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include <deque>

namespace {

class Systemeinstellung : public programmtest::ProgrammFixture {
protected:
    void imDialog(const std::function<void(TfmSystemeinstellungD*)>& driver) { programmtest::SystemeinstellungImDialog(ui, *main, driver); }
    // Types over the key field as a user does.
    static void keyTippen(TfmSystemeinstellungD* d, const QString& text)
    {
        d->pcSeiten->setCurrentIndex(d->pcSeiten->indexOf(d->edFirmenbuchAPIKey->parentWidget()));
        d->edFirmenbuchAPIKey->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        d->edFirmenbuchAPIKey->selectAll();
        QTest::keyClick(d->edFirmenbuchAPIKey, Qt::Key_Delete);
        QTest::keyClicks(d->edFirmenbuchAPIKey, text);
    }
    static void ok(TfmSystemeinstellungD* d) { QTest::keyClick(d->edFirmenbuchAPIKey, Qt::Key_F12); }
    // The settings row as stored.
    static QByteArray zeile()
    {
        TBaseMandanteinstellungen z;
        z.SetKeyEinstellungGenKey(seFIBUDivEinst2, QString());
        z.GetPB()->Curr();
        return QByteArray(z.fGenData, sizeof(z.fGenData));
    }
    // The page of a control made current, the control focused and its text typed over.
    static void tippen(TfmSystemeinstellungD* d, QWidget* feld, const QString& text)
    {
        QWidget* p = feld;
        while (p && d->pcSeiten->indexOf(p) < 0)
            p = p->parentWidget();
        ASSERT_NE(p, nullptr);
        d->pcSeiten->setCurrentWidget(p);
        feld->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QWidget* ziel = feld;
        if (auto* cb = qobject_cast<QComboBox*>(feld))
            ziel = cb->lineEdit();
        QTest::keyClick(ziel, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ziel, Qt::Key_Delete);
        QTest::keyClicks(ziel, text);
    }
    static void seiteVon(TfmSystemeinstellungD* d, QWidget* feld)
    {
        while (feld && d->pcSeiten->indexOf(feld) < 0)
            feld = feld->parentWidget();
        d->pcSeiten->setCurrentWidget(feld);
        QApplication::processEvents();
    }
    static void okIn(QWidget* feld) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : feld, Qt::Key_F12); }
    static std::unique_ptr<TMandantDivEinst2Rec> gespeichert() { return TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>(); }
    static QString iniWert(const char* key)
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
        return ini->ReadString(QStringLiteral("ZIP"), QString::fromLatin1(key), QStringLiteral("-"));
    }
    static QString gespeicherterKey() { return TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LFirmaroAPIKey(); }
};

TEST_F(Systemeinstellung, TheCompanyRegisterKeyIsTypedOnTheHttpPageStoredEncryptedAndSentByTheLookUp)
{
    Erzeugen();
    MandantOeffnen();
    const QString key = QStringLiteral("fb-Schluessel-4711");
    imDialog([&](TfmSystemeinstellungD* d) {
        EXPECT_EQ(d->pcSeiten->tabText(d->pcSeiten->indexOf(d->edFirmenbuchAPIKey->parentWidget())), QStringLiteral("HTTP"));
        EXPECT_EQ(d->edFirmenbuchAPIKey->text(), QString()) << "no key yet";
        EXPECT_EQ(d->edFirmenbuchAPIKey->echoMode(), QLineEdit::Password) << "typed masked";
        keyTippen(d, key);
        ok(d);
    });
    EXPECT_EQ(gespeicherterKey(), key);
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    EXPECT_EQ(MandantDivEinstellung2->LFirmaroAPIKey(), key) << "the open client's settings read it at once";
    const QByteArray roh = zeile();
    for (const QByteArray& klar : {key.toUtf8(), key.toLatin1(), QByteArray("4711")})
        EXPECT_FALSE(roh.contains(klar)) << "never in clear in the row: " << klar.toStdString();

    // Opened again the key is not shown; left as it is, it stays.
    imDialog([&](TfmSystemeinstellungD* d) {
        EXPECT_EQ(d->edFirmenbuchAPIKey->text(), TfmSystemeinstellungD::GespeichertText());
        ok(d);
    });
    EXPECT_EQ(gespeicherterKey(), key);

    // The address forms' look-up sends it to the service, and only as the basic authentication.
    std::deque<qktest::HttpReply> antworten {
        qktest::HttpReply(200, QByteArray(R"({"errorCode":0,"reg-no":"123456a","name":"Muster"})"), "application/json"),
        qktest::HttpReply(200,
                          QByteArray(R"({"errorCode":0,"size":1,"companies":[{"reg-no":"123456a","business-name":"Muster GmbH",)"
                                     R"("business-address":{"postal-code":"1010","country":"AT","city":"Wien",)"
                                     R"("street-address":"Ring","street-number":"1"}}]})"),
                          "application/json"),
    };
    qktest::LoopbackHttpServer server([&](const qktest::HttpRequest&) {
        qktest::HttpReply r = antworten.empty() ? qktest::HttpReply(500, QByteArray("leer"), "text/plain") : antworten.front();
        if (!antworten.empty())
            antworten.pop_front();
        return r;
    });
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->WriteString(QLatin1String(TUIDDienstEinstellungen::Abschnitt), QStringLiteral("FirmenbuchServer"),
                         server.address() + QStringLiteral("/fb/"));
    }
    TFirmenbuchAbfrageHlp fb;
    ASSERT_TRUE(FirmendatenAbfragen(QStringLiteral("ATU12345678"), QString(), fb)) << fb.LastError().toStdString();
    EXPECT_EQ(fb.FirmenName(), QStringLiteral("Muster GmbH"));
    const QList<qktest::HttpRequest> r = server.requests();
    ASSERT_EQ(r.size(), 2);
    for (const auto& q : r) {
        EXPECT_EQ(q.Header("authorization"), "Basic " + (key + u':').toUtf8().toBase64());
        EXPECT_FALSE(q.target.contains("4711")) << "the key is in no address";
    }

    // Emptied, the key is gone and the look-up no longer asks the register.
    imDialog([&](TfmSystemeinstellungD* d) {
        keyTippen(d, QString());
        ok(d);
    });
    EXPECT_EQ(gespeicherterKey(), QString());
    EXPECT_EQ(MandantDivEinstellung2->LFirmaroAPIKey(), QString());
}

// Cancelling leaves the stored key as it was, whatever was typed.
TEST_F(Systemeinstellung, CancellingKeepsTheStoredKey)
{
    Erzeugen();
    MandantOeffnen();
    imDialog([&](TfmSystemeinstellungD* d) {
        keyTippen(d, QStringLiteral("erster"));
        ok(d);
    });
    ASSERT_EQ(gespeicherterKey(), QStringLiteral("erster"));
    imDialog([&](TfmSystemeinstellungD* d) {
        keyTippen(d, QStringLiteral("zweiter"));
        ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
        QTest::keyClick(d->edFirmenbuchAPIKey, Qt::Key_Escape);
    });
    EXPECT_EQ(gespeicherterKey(), QStringLiteral("erster"));
}

// The mail server: host, user and password only for an administrator; the password stored
// encrypted and never shown again; the encryption choice sets the port hint and what the mail
// sender uses.
TEST_F(Systemeinstellung, TheMailServerIsStoredWithItsPasswordEncryptedAndItsEncryption)
{
    Erzeugen();
    MandantOeffnen();
    const QString passwort = QStringLiteral("Post-Kennwort-93");
    imDialog([&](TfmSystemeinstellungD* d) {
        EXPECT_EQ(d->pcSeiten->tabText(d->pcSeiten->indexOf(d->findChild<QWidget*>(QStringLiteral("tsSMTP")))), QStringLiteral("SMTP/E-Mail"));
        EXPECT_TRUE(d->edSMTPHost->isEnabled()) << "the administrator's";
        EXPECT_EQ(d->edSMTPPassword->text(), QString());
        EXPECT_EQ(d->edSMTPPassword->echoMode(), QLineEdit::Password);
        tippen(d, d->edSMTPHost, QStringLiteral("mail.example.at"));
        tippen(d, d->edSMTPUsername, QStringLiteral("buchhaltung"));
        tippen(d, d->edSMTPPassword, passwort);
        EXPECT_EQ(d->lbSMTPPortStandard->text(), QStringLiteral("Standard: 25"));
        d->rbSMTPSSL[2]->setFocus();
        QTest::keyClick(d->rbSMTPSSL[2], Qt::Key_Space);
        EXPECT_TRUE(d->rbSMTPSSL[2]->isChecked());
        EXPECT_EQ(d->lbSMTPPortStandard->text(), QStringLiteral("Standard: 465"));
        tippen(d, d->edSMTPPort, QStringLiteral("465"));
        okIn(d->edSMTPPort);
    });
    auto e = gespeichert();
    EXPECT_EQ(e->LSMTPHost().trimmed(), QStringLiteral("mail.example.at"));
    EXPECT_EQ(e->LSMTPUsername().trimmed(), QStringLiteral("buchhaltung"));
    EXPECT_EQ(e->LSMTPPassword(), passwort);
    EXPECT_EQ(e->LSMTPPort(), 465);
    EXPECT_EQ(e->LSMTPSSL(), 2);
    EXPECT_EQ(e->LSMTPEncryption(), smAutoEncryptionOLD) << "TLS from the first byte";
    for (const QByteArray& klar : {passwort.toUtf8(), QByteArray("Kennwort")})
        EXPECT_FALSE(zeile().contains(klar)) << "never in clear in the row";

    // Opened again: "***"; left so, the password stays; a port that is no number is refused.
    imDialog([&](TfmSystemeinstellungD* d) {
        EXPECT_EQ(d->edSMTPPassword->text(), TfmSystemeinstellungD::GespeichertText());
        EXPECT_TRUE(d->rbSMTPSSL[2]->isChecked());
        tippen(d, d->edSMTPPort, QStringLiteral("25x"));
        ui.services.ExpectMessage(QStringLiteral("Der SMTP Port muss eine Zahl von 1 bis 65535 sein."), mrOk);
        okIn(d->edSMTPPort);
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
        tippen(d, d->edSMTPPort, QStringLiteral("587"));
        seiteVon(d, d->rbSMTPSSL[1]);
        d->rbSMTPSSL[1]->setFocus();
        QTest::keyClick(d->rbSMTPSSL[1], Qt::Key_Space);
        okIn(d->edSMTPPort);
    });
    e = gespeichert();
    EXPECT_EQ(e->LSMTPPassword(), passwort);
    EXPECT_EQ(e->LSMTPPort(), 587);
    EXPECT_EQ(e->LSMTPEncryption(), smMandatoryEncryption) << "STARTTLS required";
}

// The page "Archivierung": after OK the archive connection follows what was stored. Switched on
// with a host and an archive, the archive is active and the archive plug-in works with the
// typed host and archive; switched off, it is no longer active.
TEST_F(Systemeinstellung, TheArchiveConnectionFollowsTheStoredArchiveSettingsAfterOk)
{
    Erzeugen();
    MandantOeffnen();
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    auto* archiv = main->findChild<TfmArchivFunctions*>();
    ASSERT_NE(archiv, nullptr) << "the archive plug-in of the shell window";
    glbBelegArchivAktiv = false;
    imDialog([&](TfmSystemeinstellungD* d) {
        seiteVon(d, d->cbArchiv);
        ASSERT_FALSE(d->cbArchiv->isChecked());
        d->cbArchiv->setFocus();
        QTest::keyClick(d->cbArchiv, Qt::Key_Space);
        ASSERT_TRUE(d->cbArchiv->isChecked());
        tippen(d, d->edArchivHost, QStringLiteral("http://archiv.example.at/perl/"));
        tippen(d, d->edArchivArchiv, QStringLiteral("fibu2026"));
        okIn(d->edArchivArchiv);
    });
    EXPECT_TRUE(gespeichert()->LBelegarchivAktivieren());
    EXPECT_TRUE(glbBelegArchivAktiv) << "the archive is active once the settings are stored";
    EXPECT_EQ(archiv->ArchMgr().Config().BasisURL(), QStringLiteral("http://archiv.example.at/perl/"));
    EXPECT_EQ(archiv->ArchMgr().Config().Archiv(), QStringLiteral("fibu2026"));

    imDialog([&](TfmSystemeinstellungD* d) {
        seiteVon(d, d->cbArchiv);
        ASSERT_TRUE(d->cbArchiv->isChecked());
        d->cbArchiv->setFocus();
        QTest::keyClick(d->cbArchiv, Qt::Key_Space);
        okIn(d->cbArchiv);
    });
    EXPECT_FALSE(gespeichert()->LBelegarchivAktivieren());
    EXPECT_FALSE(glbBelegArchivAktiv);
}

// The retention of the database monitoring: a choice stores its days ("5 Jahre" 1826), a number
// that is no choice is kept as typed with "Tag(e)" beside it, and a text that is no number is
// refused instead of switching the monitoring off.
TEST_F(Systemeinstellung, TheMonitoringRetentionIsAChoiceOrANumberOfDaysAndNothingElse)
{
    Erzeugen();
    MandantOeffnen();
    imDialog([&](TfmSystemeinstellungD* d) {
        tippen(d, d->cbDBUeberwachung, QStringLiteral("5 Jahre"));
        EXPECT_EQ(d->cbDBUeberwachung->currentIndex(), 10);
        EXPECT_TRUE(d->lbDBUeberwachungTage->isHidden());
        tippen(d, d->cbStammdatenUeberwachung, QStringLiteral("14"));
        EXPECT_FALSE(d->lbStammdatenUeberwachungTage->isHidden()) << "a number of days, no choice";
        d->cbTransaktionen->setFocus();
        QTest::keyClick(d->cbTransaktionen, Qt::Key_Space);
        okIn(d->cbTransaktionen);
    });
    auto e = gespeichert();
    EXPECT_EQ(e->LAnzTageDBUeberwachung(), 1826);
    EXPECT_EQ(e->LAnzTageStammdatenUeberwachung(), 14);
    EXPECT_TRUE(e->LTransactionDBUeberwachung());

    imDialog([&](TfmSystemeinstellungD* d) {
        EXPECT_EQ(d->cbDBUeberwachung->currentText(), QStringLiteral("5 Jahre"));
        EXPECT_EQ(d->cbStammdatenUeberwachung->currentText(), QStringLiteral("14"));
        seiteVon(d, d->cbStammdatenUeberwachung);
        EXPECT_TRUE(d->lbStammdatenUeberwachungTage->isVisible());
        for (const char* falsch : {"zwei Wochen", "-5", "40000"}) {
            tippen(d, d->cbStammdatenUeberwachung, QString::fromUtf8(falsch));
            ui.services.ExpectMessage(QStringLiteral("ist keine Aufbewahrungsdauer"), mrOk);
            okIn(d->cbStammdatenUeberwachung);
            EXPECT_EQ(ui.services.Pending(), 0) << falsch;
        }
        tippen(d, d->cbStammdatenUeberwachung, QStringLiteral("immer"));
        okIn(d->cbStammdatenUeberwachung);
    });
    e = gespeichert();
    EXPECT_EQ(e->LAnzTageStammdatenUeberwachung(), -1);
    EXPECT_EQ(e->LAnzTageDBUeberwachung(), 1826);
}

// The quick backup's two choices go into the program ini as "J" or "N"; an ini that cannot be
// written is reported and the dialog stays open.
TEST_F(Systemeinstellung, TheQuickBackupChoicesGoIntoTheProgramIniAndAWriteErrorIsReported)
{
    Erzeugen();
    MandantOeffnen();
    imDialog([&](TfmSystemeinstellungD* d) {
        EXPECT_FALSE(d->cbSchnellsichern->isChecked());
        seiteVon(d, d->cbSchnellsichern);
        d->cbSchnellsichern->setFocus();
        QTest::keyClick(d->cbSchnellsichern, Qt::Key_Space);
        okIn(d->cbSchnellsichern);
    });
    EXPECT_EQ(iniWert("Schnellsichern"), QStringLiteral("J"));
    EXPECT_EQ(iniWert("MandantPasswort"), QStringLiteral("-")) << "an unchanged choice is not written";

    // The ini's place taken by a folder: nothing can be written there.
    const QString ini = GetProgIniName(TfmMainShared::ShellIniName());
    ASSERT_TRUE(QFile::rename(ini, ini + QStringLiteral(".weg")));
    ASSERT_TRUE(QDir().mkpath(ini));
    const auto zurueck = qScopeGuard([&] {
        QDir(ini).removeRecursively();
        QFile::rename(ini + QStringLiteral(".weg"), ini);
    });
    imDialog([&](TfmSystemeinstellungD* d) {
        seiteVon(d, d->cbMandantPasswort);
        d->cbMandantPasswort->setFocus();
        QTest::keyClick(d->cbMandantPasswort, Qt::Key_Space);
        ui.services.ExpectMessage(QStringLiteral("kann nicht geschrieben werden"), mrOk);
        okIn(d->cbMandantPasswort);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
        ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
        QTest::keyClick(d->cbMandantPasswort, Qt::Key_Escape);
    });
}

// What cannot be stored is refused with its field named, the dialog stays open and nothing of
// the other pages is written.
TEST_F(Systemeinstellung, InputThatCannotBeStoredIsRefusedAndNothingIsWritten)
{
    Erzeugen();
    MandantOeffnen();
    struct Fall {
        const char* feld;
        const char* text;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"edFTPPort", "70000", "Der FTP Port muss eine Zahl von 1 bis 65535 sein."},
        {"edFTPProxyPort", "x21", "Der FTP Proxy Port muss eine Zahl von 1 bis 65535 sein."},
        {"edHTTPProxyPort", "-1", "Der Proxy-Port muss eine Zahl von 1 bis 65535 sein."},
        {"edBrexit", "32.13.2020", "\"32.13.2020\" ist kein Datum für Brexit (TT.MM.JJJJ)."},
    };
    imDialog([&](TfmSystemeinstellungD* d) {
        tippen(d, d->edFTPServer, QStringLiteral("nicht.gespeichert.at"));
        // The own proxy's fields take input only for the user-defined choice.
        seiteVon(d, d->rbHTTPBenutzer);
        d->rbHTTPBenutzer->setFocus();
        QTest::keyClick(d->rbHTTPBenutzer, Qt::Key_Space);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.feld);
            auto* feld = d->findChild<QLineEdit*>(QString::fromLatin1(f.feld));
            ASSERT_NE(feld, nullptr);
            const QString vorher = feld->text();
            tippen(d, feld, QString::fromUtf8(f.text));
            ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
            okIn(feld);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
            tippen(d, feld, vorher);
        }
        // Own print-preview widths only as numbers from 1 to 9999.
        seiteVon(d, d->rbDruckvorschau[2]);
        d->rbDruckvorschau[2]->setFocus();
        QTest::keyClick(d->rbDruckvorschau[2], Qt::Key_Space);
        tippen(d, d->edDVBreite, QStringLiteral("0"));
        ui.services.ExpectMessage(QStringLiteral("Die Breite der Druckvorschau muss eine Zahl von 1 bis 9999 sein."), mrOk);
        okIn(d->edDVBreite);
        EXPECT_EQ(ui.services.Pending(), 0);
        ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
        QTest::keyClick(d->edDVBreite, Qt::Key_Escape);
    });
    EXPECT_NE(TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>()->LFTP_Server().trimmed(), QStringLiteral("nicht.gespeichert.at"));
}

} // namespace
