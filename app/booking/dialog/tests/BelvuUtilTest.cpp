// The archive browser of the same user answers whether it is loading a document (a stand-in runs
// as main application of its id on a thread of its own); the browser-emulation value of the
// program is written once per mode and removed by mode 0.

#include "app/booking/dialog/BelvuUtil.h"

#include "app/services/MutexComMgr.h"
#include "base/utils/Registry.h"
#include "platform/SettingsStore.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The archive browser: main application of the archive id, answering with a fixed text.
class BelvuAttrappe : public QThread {
public:
    explicit BelvuAttrappe(QString antwort) : fAntwort(std::move(antwort)) { }
    ~BelvuAttrappe() override
    {
        quit();
        wait();
    }
    void run() override
    {
        TMutexComMgr mgr(true);
        mgr.OnMessage = [this](const TMutexMessage& m) {
            fErhalten = m.GetMsg();
            ++fAnzahl;
            return fAntwort;
        };
        QString name = qEnvironmentVariable("USER");
        if (name.isEmpty())
            name = qEnvironmentVariable("USERNAME");
        mgr.SetApplicationGuid(QStringLiteral("{360F3893-0A4B-463E-BD12-EA85A7323F38}")
                               + (name.isEmpty() ? QStringLiteral("_") : name) + QStringLiteral("1"));
        fHaupt = mgr.IstMainApp();
        fBereit.release();
        exec();
    }
    QString fAntwort;
    QString fErhalten;
    std::atomic<int> fAnzahl {0};
    bool fHaupt = false;
    QSemaphore fBereit;
};

} // namespace

TEST(BelvuUtil, TheArchiveBrowserIsAskedOnlyWhenItRunsAndLoadsOnlyWhenItSaysSo)
{
    EXPECT_FALSE(IstArchivBrowserBeimLaden()) << "no archive browser runs";
    for (const char* antwort : {"LOAD", "", "READY"}) {
        SCOPED_TRACE(antwort);
        BelvuAttrappe belvu {QString::fromLatin1(antwort)};
        belvu.start();
        belvu.fBereit.acquire();
        ASSERT_TRUE(belvu.fHaupt);
        EXPECT_EQ(IstArchivBrowserBeimLaden(), QByteArray(antwort) == "LOAD");
        EXPECT_EQ(belvu.fAnzahl.load(), 1);
        EXPECT_EQ(belvu.fErhalten, QStringLiteral(",0,1,0")) << "the loading-check flag set, nothing else";
    }
}

TEST(BelvuUtil, TheEmulationValueIsWrittenOncePerModeAndModeZeroRemovesIt)
{
    QTemporaryDir ordner;
    const QString vorher = TSettingsStore::Folder();
    TSettingsStore::SetFolder(ordner.path());
    const QString datei = TSettingsStore(TRegRoot::CurrentUser).FileName();
    auto lesen = [] {
        TRegistry reg(HKEY_CURRENT_USER);
        reg.OpenKeyReadOnly(BrowserEmulationSchluessel());
        return reg.ValueExists(QStringLiteral("prog")) ? reg.ReadInteger(QStringLiteral("prog")) : -1;
    };
    const struct {
        int modus, wert;
    } faelle[] = {{1, 8888}, {2, 9999}, {3, 10001}, {4, 11001}, {5, 8000}, {6, 9000}, {7, 10000}, {8, 11000}};
    for (const auto& f : faelle) {
        SetBrowserEmulation(f.modus, QStringLiteral("prog"));
        EXPECT_EQ(lesen(), f.wert) << f.modus;
    }
    // The same mode again leaves the store as it is.
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime alt = QDateTime::currentDateTime().addDays(-3);
    ASSERT_TRUE(f.setFileTime(alt, QFileDevice::FileModificationTime));
    f.close();
    SetBrowserEmulation(8, QStringLiteral("prog"));
    EXPECT_EQ(QFileInfo(datei).lastModified(), alt);
    SetBrowserEmulation(1, QStringLiteral("prog"));
    EXPECT_NE(QFileInfo(datei).lastModified(), alt);
    SetBrowserEmulation(0, QStringLiteral("prog"));
    EXPECT_EQ(lesen(), -1);
    TSettingsStore::SetFolder(vorher);
}
