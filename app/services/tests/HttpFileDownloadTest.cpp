#include "app/services/EAStammdatenSyncMgr.h"
#include "app/services/FHttpFileDownload.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"
#include "app/services/tests/WartenBis.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtCore/QTimer>

#include <atomic>

using qktest::HttpRequest;
using qktest::HttpReply;

namespace {

bool httpTestWarten(const std::function<bool()>& condition) { return DiensteTestWartenBis(condition); }

void httpTestKey(TFormBase* form, Qt::Key key)
{
    form->activateWindow();
    QApplication::setActiveWindow(form);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : form, key);
}

// Waits until the window ended its modal phase by itself.
TScriptedUiServices::TModalDriver httpTestBisEnde()
{
    return [](TFormBase* f) {
        QPointer<TFormBase> guard(f);
        EXPECT_TRUE(httpTestWarten([&] { return !guard || guard->ModalResult() != mrNone; }));
    };
}

} // namespace

class HttpFileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TfmHttpFileDownload::LeseTimeout = 2;
        TfmHttpFileDownload::VerbindungsTimeout = 2;
        m_local = m_tmp.file("dl/tool.exe");
    }
    void TearDown() override
    {
        TfmHttpFileDownload::LeseTimeout = 60;
        TfmHttpFileDownload::VerbindungsTimeout = 30;
        EXPECT_TRUE(m_ui.services.Failures().isEmpty()) << m_ui.services.Failures().join("; ").toStdString();
        EXPECT_EQ(m_ui.services.Pending(), 0) << m_ui.services.Log().join("; ").toStdString();
    }
    void Lokal(const QByteArray& inhalt, const QByteArray& version)
    {
        QDir().mkpath(m_tmp.file("dl"));
        qktest::writeAll(m_local, inhalt);
        if (!version.isNull())
            qktest::writeAll(m_local + ".VER", version);
    }
    // A server with the file and, when given, its version file.
    static qktest::LoopbackHttpServer::Handler Dateien(QByteArray inhalt, QByteArray version)
    {
        return [inhalt, version](const HttpRequest& r) {
            if (r.target.endsWith(".VER"))
                return version.isNull() ? HttpReply(404, "nicht da") : HttpReply(200, version);
            HttpReply a(200, inhalt);
            a.headers << std::pair<QByteArray, QByteArray>("Content-Disposition", "attachment; filename='x.exe', size=5");
            return a;
        };
    }

    qktest::TempFolder m_tmp;
    TScriptedUiScope m_ui;
    QString m_local;
};

TEST_F(HttpFileDownloadTest, VersionFilesDecideWhetherTheFileIsFetched)
{
    struct Case {
        const char* name;
        QByteArray lokalVersion;   // null: no local version file
        QByteArray serverVersion;  // null: the server has none
        bool onlyIfNew;
        bool geholt;
        QByteArray versionDanach;  // null: no local version file afterwards
        int anfragen;
    } cases[] = {
        { "103 is not below 100", "103\r\n", "105\r\n100\r\n", true, false, "103\r\n", 1 },
        { "one line serves for both", "103\r\n", "105\r\n", true, true, "105\r\n", 2 },
        { "equal version", "105", "105", true, false, "105", 1 },
        { "no local version file", QByteArray(), "105", true, true, QByteArray(), 1 },
        { "server without version file", "103", QByteArray(), true, true, QByteArray(), 2 },
        { "always when not only-if-newer", "103\r\n", "105\r\n100\r\n", false, true, "105\r\n", 2 },
        { "local text is no number", "abc", "1", true, true, "1\r\n", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_local + ".VER");
        QFile::remove(m_local.left(m_local.size() - 4) + ".bak");
        Lokal("alt", c.lokalVersion);
        qktest::LoopbackHttpServer server(Dateien("neuer Inhalt", c.serverVersion));
        m_ui.services.ExpectModal("fmHttpFileDownload", httpTestBisEnde());
        DateiHerunterladen(server.address() + "/files/tool.exe", m_local, c.onlyIfNew);
        EXPECT_EQ(qktest::readAll(m_local), c.geholt ? QByteArray("neuer Inhalt") : QByteArray("alt"));
        EXPECT_EQ(QFile::exists(m_local + ".VER"), !c.versionDanach.isNull());
        if (!c.versionDanach.isNull()) {
            EXPECT_EQ(qktest::readAll(m_local + ".VER"), c.versionDanach);
        }
        EXPECT_EQ(server.requestLines().size(), c.anfragen) << server.requestLines().join(", ").toStdString();
        if (c.geholt) {
            EXPECT_EQ(server.requestLines().last(), "GET /files/tool.exe");
            EXPECT_EQ(qktest::readAll(m_tmp.file("dl/tool.bak")), "alt");
        }
    }
}

TEST_F(HttpFileDownloadTest, FolderIsCreatedAndTheClientIdentifiesItself)
{
    qktest::LoopbackHttpServer server(Dateien("inhalt", QByteArray()));
    const QString local = m_tmp.file("neu/tief/hilfe.pdf");
    // The window stands in the middle of the main window.
    std::unique_ptr<TFormBase> haupt(TFormBase::CreateForm<TFormBaseDetail>());
    haupt->setGeometry(100, 80, 900, 700);
    TFormBase* vorher = TApplication::Instance().MainForm();
    TApplication::Instance().SetMainForm(haupt.get());
    QPoint mitte;
    m_ui.services.ExpectModal("fmHttpFileDownload", [&](TFormBase* f) {
        mitte = f->geometry().center();
        httpTestBisEnde()(f);
    });
    DateiHerunterladen(server.address() + "/hilfe.pdf", local, true);
    TApplication::Instance().SetMainForm(vorher);
    EXPECT_LE((mitte - haupt->frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(qktest::readAll(local), "inhalt");
    ASSERT_EQ(server.requests().size(), 1);
    const HttpRequest r = server.requests().first();
    EXPECT_TRUE(r.Header("user-agent").startsWith("Mozilla/3.0 (compatible; Indy Library; "));
    EXPECT_EQ(r.Header("accept"), "text/html, */*");
}

TEST_F(HttpFileDownloadTest, ErrorsRestoreThePreviousFileAndAreShownByTheWindow)
{
    struct Case {
        const char* name;
        HttpReply antwort;
        QString meldung;
    } cases[] = {
        { "broken off", [] { HttpReply a(200, QByteArray(5000, 'x')); a.breakAfter = 100; return a; }(), "" },
        { "not found", HttpReply(404, "weg"), "HTTP-Fehler 404" },
        { "time-out", [] { HttpReply a(200, "spät"); a.delayMs = 4000; return a; }(), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lokal("alt", QByteArray());
        qktest::LoopbackHttpServer server([&](const HttpRequest&) { return c.antwort; });
        m_ui.services.ExpectModal("fmHttpFileDownload", [](TFormBase* f) {
            auto* fm = static_cast<TfmHttpFileDownload*>(f);
            // The error is shown, the window stays open; "Schließen" (Esc) then closes it.
            EXPECT_TRUE(httpTestWarten([&] { return !fm->tiAlive->isActive(); }));
            EXPECT_EQ(fm->nbCancel->text(), "Schließen");
            EXPECT_TRUE(fm->nbCancel->isEnabled());
            EXPECT_EQ(fm->ModalResult(), mrNone);
            httpTestKey(fm, Qt::Key_Escape);
        });
        m_ui.services.ExpectMessage(c.meldung, mrOk);
        DateiHerunterladen(server.address() + "/tool.exe", m_local, false);
        EXPECT_EQ(qktest::readAll(m_local), "alt");
        EXPECT_FALSE(QFile::exists(m_tmp.file("dl/tool.bak")));
    }
}

TEST_F(HttpFileDownloadTest, EscDuringTheTransferAbortsAndRaisesTheSilentAbort)
{
    Lokal("alt", "1");
    qktest::LoopbackHttpServer server([](const HttpRequest& r) {
        if (r.target.endsWith(".VER"))
            return HttpReply(200, "2");
        HttpReply a(200, QByteArray(400000, 'y'));
        a.chunkSize = 1000;
        a.chunkDelayMs = 20;
        return a;
    });
    m_ui.services.ExpectModal("fmHttpFileDownload", [](TFormBase* f) {
        auto* fm = static_cast<TfmHttpFileDownload*>(f);
        EXPECT_TRUE(httpTestWarten([&] { return fm->nbCancel->text() == "Abbruch" && fm->nbCancel->isEnabled(); }));
        httpTestKey(fm, Qt::Key_Escape);
        EXPECT_TRUE(httpTestWarten([&] { return fm->ModalResult() != mrNone; }));
    });
    EXPECT_THROW(DateiHerunterladen(server.address() + "/tool.exe", m_local, true), ESilentRIViolation);
    EXPECT_EQ(qktest::readAll(m_local), "alt");
    EXPECT_EQ(qktest::readAll(m_local + ".VER"), "1");
}

TEST_F(HttpFileDownloadTest, SelectModeSavesUnderTheChosenNameAndProposesTheServersName)
{
    qktest::LoopbackHttpServer server(Dateien("gewählt", QByteArray()));
    const QString ziel = m_tmp.file("ziel.exe");
    qktest::writeAll(ziel, "vorher");
    for (bool accept : { true, false }) {
        SCOPED_TRACE(accept);
        std::unique_ptr<TfmHttpFileDownload> fm(TFormBase::CreateForm<TfmHttpFileDownload>());
        fm->SetRemoteFile(server.address() + "/tool.exe");
        fm->SetSelectMode(true);
        fm->SetAutoStart(true);
        m_ui.services.ExpectModal("fmHttpFileDownload", httpTestBisEnde());
        m_ui.services.ExpectFileDialog(ziel, accept);
        fm->ShowModal();
        const QString temp = fm->LocalFile();
        EXPECT_FALSE(temp.isEmpty());
        EXPECT_FALSE(QFile::exists(temp));
        EXPECT_FALSE(QFile::exists(QFileInfo(temp).path() + "/" + QFileInfo(temp).completeBaseName() + ".bak"));
        EXPECT_EQ(fm->Vorschlag(), "x.exe");
    }
    EXPECT_EQ(qktest::readAll(ziel), "gewählt");
    EXPECT_EQ(qktest::readAll(m_tmp.file("ziel.bak")), "vorher");
}

TEST(EAStammdatenSync, LeavesEveryFileAlone)
{
    qktest::TempFolder tmp;
    qktest::writeAll(tmp.file("vorlage.dat"), "unverändert");
    TEAStammdatenSync sync;
    sync.SaveToFile(tmp.file("vorlage.dat"));
    sync.SaveToFile(tmp.file("neu.dat"));
    sync.LoadFromFile(tmp.file("fehlt.dat"));
    EXPECT_EQ(qktest::readAll(tmp.file("vorlage.dat")), "unverändert");
    EXPECT_FALSE(QFile::exists(tmp.file("neu.dat")));
}
