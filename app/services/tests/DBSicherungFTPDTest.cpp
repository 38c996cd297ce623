#include "app/services/FDBSicherungFTPD.h"
#include "app/services/FDBSicherungFTPDUpload.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraConst.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QUrlQuery>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <atomic>
#include <map>

using qktest::HttpRequest;
using qktest::HttpReply;

namespace {

// The fields of a multipart form by name.
std::map<QByteArray, QByteArray> sicherungTestFelder(const HttpRequest& r)
{
    std::map<QByteArray, QByteArray> felder;
    const QByteArray type = r.Header("content-type");
    const qsizetype b = type.indexOf("boundary=");
    if (b < 0)
        return felder;
    const QByteArray grenze = "--" + type.mid(b + 9);
    qsizetype pos = r.body.indexOf(grenze);
    while (pos >= 0) {
        const qsizetype start = pos + grenze.size() + 2;
        const qsizetype next = r.body.indexOf("\r\n" + grenze, start);
        if (next < 0)
            break;
        const QByteArray teil = r.body.mid(start, next - start);
        const qsizetype kopfEnde = teil.indexOf("\r\n\r\n");
        const QByteArray kopf = teil.left(kopfEnde);
        const qsizetype n = kopf.indexOf("name=\"");
        const QByteArray name = kopf.mid(n + 6, kopf.indexOf('"', n + 6) - n - 6);
        felder[name] = teil.mid(kopfEnde + 4);
        pos = next + 2;
    }
    return felder;
}

} // namespace

// The support server: its upload scripts keep the chunks under a code that changes with every
// chunk; a repeated code replaces the chunk sent under it. Its mail page answers as told.
struct SicherungTestServer {
    QByteArray empfangen;
    std::atomic<int> chunks = 0;
    QByteArray endAntwort = "HASH\nzwei";
    QByteArray mailAntwort = "OK";
    QByteArray initAntwort;          // set: answered instead of a reference
    int initStatus = 200;
    int abbrechenBeiChunk = -1;      // this push loses its connection once
    std::map<QByteArray, QByteArray> initFelder;
    QUrlQuery mail;
    QStringList ablauf;

    qktest::LoopbackHttpServer server{ [this](const HttpRequest& r) { return Antwort(r); } };

    HttpReply Antwort(const HttpRequest& r)
    {
        const QByteArray t = r.target;
        if (t.startsWith("/kundenupload/mail_page.php")) {
            ablauf << "mail";
            mail = QUrlQuery(QUrl(QString::fromLatin1(t)).query(QUrl::FullyEncoded));
            return HttpReply(200, mailAntwort);
        }
        auto f = sicherungTestFelder(r);
        if (t.endsWith("?init_async")) {
            ablauf << "init";
            initFelder = f;
            if (!initAntwort.isNull())
                return HttpReply(initStatus, initAntwort);
            return HttpReply(200, "REF7\nC0");
        }
        if (t.endsWith("?push_async")) {
            ablauf << "push";
            if (f["ref"] != "REF7")
                return HttpReply(200, "ERROR falsche Referenz");
            const int code = f["code"].mid(1).toInt();
            if (code == chunks - 1 && chunks > 0) {   // the chunk again after a lost answer
                return HttpReply(200, "C" + QByteArray::number(chunks));
            }
            if (f["code"] != "C" + QByteArray::number(chunks))
                return HttpReply(200, "ERROR falscher Code " + f["code"]);
            if (chunks == abbrechenBeiChunk) {
                abbrechenBeiChunk = -1;
                HttpReply weg;
                weg.drop = true;
                return weg;
            }
            empfangen += f["data"];
            ++chunks;
            return HttpReply(200, "C" + QByteArray::number(chunks));
        }
        if (t.endsWith("?end_async")) {
            ablauf << "end";
            if (f["code"] != "C" + QByteArray::number(chunks))
                return HttpReply(200, "ERROR Ende ohne Daten");
            return HttpReply(200, endAntwort);
        }
        return HttpReply(404, "nicht da");
    }
};


class DBSicherungFTPDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = SupportUploadEinstellungen();
        TSupportUploadEinstellungen& e = SupportUploadEinstellungen();
        e.UploadBasisAdresse = m_server.server.address() + "/upl/";
        e.BenachrichtigungsAdresse = m_server.server.address() + "/kundenupload/mail_page.php";
        e.SupportEMail = "support@example.test";
        e.SupportName = "Support";
        e.Kundennummer = "4711";
        e.Kundenname = "Muster & Co";
        e.LeseTimeout = 5;
        e.VerbindungsTimeout = 5;
        m_meldung = DBSicherungMeldung;
        m_email = DBSicherungEMail;
        DBSicherungMeldung = [this](int qid) { m_meldungen << qid; };
        DBSicherungEMail = [this](const QString& a, const QString& s, const QString& b) { m_mails << a + "|" + s + "|" + b; };
    }
    void TearDown() override
    {
        SupportUploadEinstellungen() = m_saved;
        DBSicherungMeldung = m_meldung;
        DBSicherungEMail = m_email;
        EXPECT_TRUE(m_ui.services.Failures().isEmpty()) << m_ui.services.Failures().join("; ").toStdString();
        EXPECT_EQ(m_ui.services.Pending(), 0);
        EXPECT_TRUE(QDir::temp().entryList({ "FTP*" }, QDir::Dirs).isEmpty());
    }
    QString Datei(const QString& name, const QByteArray& inhalt)
    {
        const QString f = m_tmp.file(name);
        qktest::writeAll(f, inhalt);
        return f;
    }
    // Shows the window for the file and sends it with Enter on the focused upload button.
    TModalResult Senden(const QString& datei, std::function<void(TfmDBSicherungFTPD*)> vorher = nullptr,
                        const QString& meldung = QString())
    {
        std::unique_ptr<TfmDBSicherungFTPD> fm(TFormBase::CreateForm<TfmDBSicherungFTPD>());
        fm->FFilename = datei;
        m_ui.services.ExpectModal("fmDBSicherungFTPD", [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSicherungFTPD*>(f);
            if (vorher)
                vorher(d);
            d->activateWindow();
            QApplication::setActiveWindow(d);
            ASSERT_EQ(QApplication::focusWidget(), d->nbHTTPUpload);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        if (!meldung.isEmpty())
            m_ui.services.ExpectMessage(meldung, mrOk);
        const TModalResult r = TModalResult(fm->ShowModal());
        m_link = fm->LinkZiel();
        return r;
    }

    qktest::TempFolder m_tmp;
    TScriptedUiScope m_ui;
    SicherungTestServer m_server;
    TSupportUploadEinstellungen m_saved;
    std::function<void(int)> m_meldung;
    std::function<void(const QString&, const QString&, const QString&)> m_email;
    QList<int> m_meldungen;
    QStringList m_mails;
    QString m_link;
};

TEST_F(DBSicherungFTPDTest, FilesGoInChunksOfFourMebibytes)
{
    struct Case {
        int64_t groesse;
        int chunks;
    } cases[] = { { SupportUploadChunk, 1 }, { SupportUploadChunk + 1, 2 }, { 0, 1 }, { 10, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groesse);
        m_server.empfangen.clear();
        m_server.chunks = 0;
        QByteArray inhalt(c.groesse, '\0');
        for (int64_t i = 0; i < c.groesse; ++i)
            inhalt[qsizetype(i)] = char(i * 7 % 251);
        // A zip is sent as it is.
        EXPECT_EQ(Senden(Datei("sicherung.ZIP", inhalt)), mrOk);
        EXPECT_EQ(m_server.chunks, c.chunks);
        EXPECT_EQ(m_server.empfangen, inhalt);
        EXPECT_EQ(m_server.initFelder["filename"], "sicherung.ZIP");
        EXPECT_EQ(m_server.initFelder["type"], "ZIP");
        EXPECT_EQ(m_server.initFelder["key"], "pfvq");
        EXPECT_EQ(m_server.initFelder["upload_password"], "quorventil");
        EXPECT_EQ(m_server.initFelder["time"], "week");
    }
}

TEST_F(DBSicherungFTPDTest, OtherFilesAreCompressedFirst)
{
    const QByteArray inhalt(100000, 'b');
    EXPECT_EQ(Senden(Datei("daten.bak", inhalt), [](TfmDBSicherungFTPD* d) { EXPECT_TRUE(d->cbZIP->isChecked()); }), mrOk);
    EXPECT_TRUE(m_server.empfangen.startsWith("PK"));
    EXPECT_LT(m_server.empfangen.size(), inhalt.size());
    EXPECT_EQ(m_server.initFelder["filename"], "daten.bak.zip");
    for (const char* name : { "a.zip", "a.RAR", "a.7z" }) {
        Senden(Datei(name, "x"), [](TfmDBSicherungFTPD* d) { EXPECT_FALSE(d->cbZIP->isChecked()); });
        EXPECT_EQ(m_server.initFelder["filename"], name);
    }
}

TEST_F(DBSicherungFTPDTest, DownloadLinkAndNotification)
{
    struct Case {
        QByteArray endAntwort;
        QString link;
    } cases[] = { { "HASH\nzwei", "f.php?h=HASH" }, { "HASH\nzwei\n", "f.php?h=HASH" }, { "HASH\nzwei\ndrei", "f.php?h=HASH&drei" } };
    for (const Case& c : cases) {
        m_server.endAntwort = c.endAntwort;
        m_server.chunks = 0;
        Senden(Datei("s.zip", "123"));
        EXPECT_EQ(m_link, SupportUploadEinstellungen().UploadBasisAdresse + c.link);
    }
    EXPECT_EQ(m_server.mail.queryItemValue("email", QUrl::FullyDecoded), "support@example.test");
    EXPECT_EQ(m_server.mail.queryItemValue("subject", QUrl::FullyDecoded), "Datensicherung an Support. KdNR: 4711");
    const QString info = m_server.mail.queryItemValue("info", QUrl::FullyDecoded);
    EXPECT_TRUE(info.contains("Name: Muster und Co\r\n")) << info.toStdString();
    EXPECT_TRUE(info.contains("Datei: s.zip\r\n"));
    EXPECT_TRUE(info.endsWith("\r\n\r\n" + m_link));
    EXPECT_EQ(m_meldungen, QList<int>({ 1403, 1403, 1403 }));
    EXPECT_TRUE(m_mails.isEmpty());
}

TEST_F(DBSicherungFTPDTest, FailedNotificationPreparesAMail)
{
    m_server.mailAntwort = "NICHT OK";
    EXPECT_EQ(Senden(QString()), mrOk);
    EXPECT_EQ(m_server.ablauf, QStringList({ "mail" }));
    EXPECT_EQ(m_meldungen, QList<int>({ 1402 }));
    ASSERT_EQ(m_mails.size(), 1);
    EXPECT_TRUE(m_mails[0].startsWith("support@example.test|Datensicherung an Support. KdNR: 4711|"));
    EXPECT_FALSE(m_mails[0].contains('&'));
}

TEST_F(DBSicherungFTPDTest, ServerErrorsEndTheTransferWithoutNotification)
{
    struct Case {
        QByteArray initAntwort;
        int status;
        QString meldung;
    } cases[] = { { "ERROR: Passwort falsch", 200, "Übertragung fehlgeschlagen! ERROR: Passwort falsch" },
                  { "", 200, "Übertragung fehlgeschlagen! Unerwarteter Fehler" },
                  { "Seite nicht gefunden\nC0", 404, "Übertragung fehlgeschlagen! HTTP-Fehler 404" } };
    for (const Case& c : cases) {
        m_server.initAntwort = c.initAntwort;
        m_server.initStatus = c.status;
        // Compressed first: the temporary copy must not stay behind either.
        EXPECT_EQ(Senden(Datei("s.bak", "123"), nullptr, c.meldung), mrCancel);
    }
    EXPECT_FALSE(m_server.ablauf.contains("push"));
    EXPECT_FALSE(m_server.ablauf.contains("mail"));
    EXPECT_TRUE(m_meldungen.isEmpty());
}

TEST_F(DBSicherungFTPDTest, ABrokenConnectionIsResumedWithTheSameChunk)
{
    QByteArray inhalt(SupportUploadChunk * 2 + 5, 'r');
    inhalt[qsizetype(SupportUploadChunk + 3)] = 'X';
    m_server.abbrechenBeiChunk = 1;
    EXPECT_EQ(Senden(Datei("gross.zip", inhalt)), mrOk);
    EXPECT_EQ(m_server.empfangen, inhalt);
    EXPECT_EQ(m_server.ablauf.count("push"), 4);
    EXPECT_EQ(m_meldungen, QList<int>({ 1403 }));
}

TEST_F(DBSicherungFTPDTest, AbortButtonEndsTheUpload)
{
    const QByteArray inhalt(SupportUploadChunk * 3, 'a');
    bool gedrueckt = false;
    m_ui.services.OnProcessMessages = [&] {
        auto* d = qobject_cast<TfmDBSicherungFTPD*>(QApplication::activeWindow());
        if (!gedrueckt && d && d->nbAbort->isVisible() && m_server.chunks >= 1) {
            gedrueckt = true;
            QTest::mouseClick(d->nbAbort, Qt::LeftButton);
        }
    };
    EXPECT_EQ(Senden(Datei("gross.zip", inhalt), nullptr, "Übertragung fehlgeschlagen! Abbruch"), mrCancel);
    m_ui.services.OnProcessMessages = nullptr;
    EXPECT_TRUE(gedrueckt);
    EXPECT_LT(m_server.empfangen.size(), inhalt.size());
    EXPECT_FALSE(m_server.ablauf.contains("mail"));
    EXPECT_TRUE(m_meldungen.isEmpty());
}

TEST(DBSicherungRestdauer, FormatsHoursMinutesSeconds)
{
    EXPECT_EQ(DBSicherungRestdauer(1024 * 100, 1.0), "Dauer ca. 0 Stunden 1 Minuten 41 Sekunden");
    EXPECT_EQ(DBSicherungRestdauer(int64_t(1024) * 7200, 2.0), "Dauer ca. 1 Stunden 0 Minuten 1 Sekunden");
}

TEST_F(DBSicherungFTPDTest, TheFileIsChosenAndClearedInTheWindow)
{
    const QString gewaehlt = Datei("export.7z", "7z");
    std::unique_ptr<TfmDBSicherungFTPD> fm(TFormBase::CreateForm<TfmDBSicherungFTPD>());
    fm->FFilename = Datei("backup.bak", "b");
    fm->SetBaseDir(m_tmp.path());
    m_ui.services.ExpectModal("fmDBSicherungFTPD", [&](TFormBase* f) {
        auto* d = static_cast<TfmDBSicherungFTPD*>(f);
        EXPECT_EQ(d->edFilename->text(), fm->FFilename);
        EXPECT_TRUE(d->cbZIP->isChecked());
        EXPECT_EQ(d->edBetreff->text(), "Datensicherung an Support. KdNR: 4711");
        EXPECT_TRUE(d->edText->toPlainText().startsWith(VeltaraConst::ProductName() + " Datensicherung\n\nDatum, Uhrzeit: "));
        d->edFilename->findChild<QAction*>("edFilenameSelect")->trigger();
        EXPECT_EQ(d->FFilename, gewaehlt);
        EXPECT_EQ(d->edFilename->text(), gewaehlt);
        EXPECT_FALSE(d->cbZIP->isChecked());
        d->activateWindow();
        QApplication::setActiveWindow(d);
        d->nbDeleteFileName->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(d->FFilename.isEmpty());
        EXPECT_TRUE(d->edFilename->text().isEmpty());
        d->SetModalResult(mrCancel);
    });
    m_ui.services.ExpectFileDialog(gewaehlt, true);
    EXPECT_EQ(fm->ShowModal(), mrCancel);
    EXPECT_TRUE(m_server.ablauf.isEmpty());
}

// The support server's settings come from the installation's ini; what is not set keeps its
// default, and an upload without an address says what to set instead of sending anywhere.
TEST(SupportUploadEinstellungen, AreReadFromTheInstallationsIniAndAnUploadWithoutAddressSaysWhatIsMissing)
{
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("Bravell.ini"));
    {
        TIniFile ini(datei);
        ini.WriteString(QStringLiteral("Support"), QStringLiteral("UploadAdresse"), QStringLiteral("https://support.example.test/upl"));
        ini.WriteString(QStringLiteral("Support"), QStringLiteral("Kundennummer"), QStringLiteral("4711"));
        ini.WriteString(QStringLiteral("Support"), QStringLiteral("Name"), QStringLiteral("Kundendienst"));
    }
    const TSupportUploadEinstellungen e = SupportUploadEinstellungenLesen(TIniFile(datei));
    EXPECT_EQ(e.UploadBasisAdresse, QStringLiteral("https://support.example.test/upl/"));
    EXPECT_EQ(e.Kundennummer, QStringLiteral("4711"));
    EXPECT_EQ(e.SupportName, QStringLiteral("Kundendienst"));
    EXPECT_EQ(e.UploadPasswort, QStringLiteral("quorventil")) << "the default when the ini sets none";
    EXPECT_TRUE(e.SupportEMail.isEmpty());

    const TSupportUploadEinstellungen leer = SupportUploadEinstellungenLesen(TIniFile(tmp.file(QStringLiteral("fehlt.ini"))));
    EXPECT_TRUE(leer.UploadBasisAdresse.isEmpty());
    QFile f(tmp.file(QStringLiteral("daten.zip")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK");
    f.close();
    TSupportUploadHttps upload(leer);
    try {
        upload.Hochladen(f.fileName());
        ADD_FAILURE() << "an upload without an address";
    } catch (const Exception& ex) {
        EXPECT_TRUE(ex.Message().contains(QStringLiteral("UploadAdresse"))) << ex.Message().toStdString();
    }
}
