// The remote-support module fetched from a loopback server into the program folder and started
// only when it is the trusted one.

#include "app/services/FHttpFileDownload.h"
#include "app/services/Fernwartung.h"

#include "app/services/tests/ScriptedVtlMessages.h"
#include "app/services/tests/WartenBis.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

bool fwWarten(const std::function<bool()>& bedingung) { return DiensteTestWartenBis(bedingung); }

class FernwartungTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TfmHttpFileDownload::LeseTimeout = 2;
        TfmHttpFileDownload::VerbindungsTimeout = 2;
        // The engine routes the program's message boxes to the scripted answers.
        MkDBEngine();
        ScriptedVtlMessagesZeigen();
        marke = tmp.file(QStringLiteral("gestartet"));
        modul = "#!/bin/sh\ntouch '" + marke.toUtf8() + "'\n";
    }
    void TearDown() override
    {
        TfmHttpFileDownload::LeseTimeout = 60;
        TfmHttpFileDownload::VerbindungsTimeout = 30;
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
    void einstellungen(const QString& adresse, const QByteArray& sha256, const QString& ordner = QString())
    {
        qktest::writeAll((ordner.isEmpty() ? tmp.path() : ordner) + QStringLiteral("/Bravell.ini"),
                         "[Fernwartung]\nDownloadURL=" + adresse.toUtf8() + "\nSHA256=" + sha256 + "\n");
    }
    qktest::LoopbackHttpServer::Handler server()
    {
        return [this](const qktest::HttpRequest& r) {
            if (r.target.endsWith(".VER"))
                return qktest::HttpReply(200, "2");
            return qktest::HttpReply(200, modul);
        };
    }
    void fensterBisEnde()
    {
        ui.services.ExpectModal(QStringLiteral("fmHttpFileDownload"), [](TFormBase* f) {
            QPointer<TFormBase> guard(f);
            EXPECT_TRUE(fwWarten([&] { return !guard || guard->ModalResult() != mrNone; }));
        });
    }

    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    QString marke;
    QByteArray modul;
};

TEST_F(FernwartungTest, TheTrustedModuleIsFetchedIntoTheProgramFolderAndStarted)
{
    qktest::LoopbackHttpServer http(server());
    einstellungen(http.address() + QStringLiteral("/fw/QxrFernwartung.exe"), QCryptographicHash::hash(modul, QCryptographicHash::Sha256).toHex());
    fensterBisEnde();
    EXPECT_TRUE(Fernwartung::HerunterladenUndStarten(tmp.path()));
    EXPECT_EQ(qktest::readAll(Fernwartung::ModulDatei(tmp.path())), modul);
    EXPECT_TRUE(fwWarten([&] { return QFileInfo::exists(marke); }));
}

TEST_F(FernwartungTest, AModuleThatIsNotTheTrustedOneIsNeverRun)
{
    qktest::writeAll(Fernwartung::ModulDatei(tmp.path()), modul);
    for (const QByteArray& sha : {QByteArray(), QCryptographicHash::hash("anderes", QCryptographicHash::Sha256).toHex(), QByteArray("zz")}) {
        SCOPED_TRACE(sha.toStdString());
        einstellungen(QString(), sha);
        ui.services.ExpectMessage(QStringLiteral("Das Fernwartungsmodul (%1) ist nicht das freigegebene und wird nicht gestartet!")
                                      .arg(Fernwartung::ModulDatei(tmp.path())),
                                  mrOk);
        EXPECT_FALSE(Fernwartung::HerunterladenUndStarten(tmp.path()));
    }
    QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(marke));
}

TEST_F(FernwartungTest, WithoutAnAddressTheModulePresentIsStartedWhenTrusted)
{
    qktest::writeAll(Fernwartung::ModulDatei(tmp.path()), modul);
    einstellungen(QString(), QCryptographicHash::hash(modul, QCryptographicHash::Sha256).toHex().toUpper());
    EXPECT_TRUE(Fernwartung::HerunterladenUndStarten(tmp.path()));
    EXPECT_TRUE(fwWarten([&] { return QFileInfo::exists(marke); }));

    // Nothing there and nothing to fetch: nothing runs and nothing is said.
    QFile::remove(Fernwartung::ModulDatei(tmp.path()));
    EXPECT_FALSE(Fernwartung::HerunterladenUndStarten(tmp.path()));
}

} // namespace
