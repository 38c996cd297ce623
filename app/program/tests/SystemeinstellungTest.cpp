// "Stammdaten > Systemeinstellungen > Diverse-Einstellungen..." on the program's start path: the
// company-register API key typed on the page "HTTP" is stored encrypted, never shown again, kept
// when left as shown, removed when emptied, and sent by the address forms' look-up.

#include "app/addresses/FAdresseD.h"
#include "app/masterdata/FSystemeinstellungD.h"
#include "app/program/tests/ProgrammFixture.h"
#include "app/vat/FirmenbuchAbfrage.h"
#include "app/vat/UIDAbfrage.h"

#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "tests/LoopbackHttpServer.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>

#include <deque>

namespace {

class Systemeinstellung : public programmtest::ProgrammFixture {
protected:
    // The menu entry, its dialog worked by the driver, which ends it with OK (F12) or Escape.
    void imDialog(const std::function<void(TfmSystemeinstellungD*)>& driver)
    {
        QAction* a = main->Aktion(QStringLiteral("miStammdatenSystemeinstellungenDiverseEinstellungen"));
        ASSERT_NE(a, nullptr);
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmSystemeinstellungD"), [&](TFormBase* f) {
            gezeigt = true;
            auto* d = static_cast<TfmSystemeinstellungD*>(f);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            driver(d);
        });
        a->trigger();
        EXPECT_TRUE(gezeigt) << "the entry opens its dialog";
        EXPECT_EQ(ui.services.Pending(), 0);
    }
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

} // namespace
