// The record of the last backup in a database folder's "RCB.DDD": written in one form whatever the
// regional settings, and the local short form of earlier builds still read.

#include "app/services/DBSichern.h"
#include "base/utils/IniFiles.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

namespace {

void rcbSchreiben(const QString& ordner, const QByteArray& text)
{
    QDir().mkpath(ordner);
    QFile f(ordner + QStringLiteral("RCB.DDD"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

// A backup recorded under Austrian settings reads back under the C locale and under German ones,
// to the minute, with its file and user; the running backup's keys go when it fails.
TEST(DBSichernRecord, TheLastBackupReadsBackUnderAnyLocale)
{
    qktest::TempFolder tmp;
    const QString ordner = DBSichernOrdner(tmp.file(QStringLiteral("Mandant")));
    ASSERT_NO_FATAL_FAILURE(rcbSchreiben(ordner, "[DB-Info]\r\nBuild=1\r\n"));
    const QLocale vorher;
    const auto zurueck = qScopeGuard([vorher] { QLocale::setDefault(vorher); });
    const QDateTime wann(QDate(2026, 1, 5), QTime(10, 30));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    TDBSichernMgr::SetLetzteSicherungDBInfo(ordner, dbsaNormal, QStringLiteral("/s/FIBU0012.zip"), QStringLiteral("ADMIN"), wann, dbssSichern);
    TDBSichernMgr::SetLetzteSicherungDBInfo(ordner, dbsaNormal, QStringLiteral("/s/FIBU0012.zip"), QStringLiteral("ADMIN"), wann, dbssFertig);
    for (const QLocale& l : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(l.name().toStdString());
        QLocale::setDefault(l);
        QString datei, benutzer;
        EXPECT_EQ(TDBSichernMgr::GetLetzteSicherungDBInfo(ordner, dbsaNormal, datei, benutzer), wann);
        EXPECT_EQ(datei, QStringLiteral("/s/FIBU0012.zip"));
        EXPECT_EQ(benutzer, QStringLiteral("ADMIN"));
        EXPECT_FALSE(TDBSichernMgr::GetLetzteSicherungDBInfo(ordner, dbsaSchnell, datei, benutzer).isValid());
    }
    TDBSichernMgr::SetLetzteSicherungDBInfo(ordner, dbsaNormal, QString(), QString(), wann, dbssAbbruch);
    EXPECT_EQ(TIniFile(ordner + QStringLiteral("RCB.DDD")).ReadString(QStringLiteral("DB-Sichern"), QStringLiteral("Aktuell_Zeitpunkt"), QString()),
              QString());

    // an earlier build's record in the Austrian short form, read under those settings
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    ASSERT_NO_FATAL_FAILURE(rcbSchreiben(ordner, QStringLiteral("[DB-Sichern]\r\nSchnell_Zeitpunkt=%1\r\nSchnell_Datei=a.zip\r\n")
                                                     .arg(QLocale().toString(wann, QLocale::ShortFormat)).toUtf8()));
    QString datei, benutzer;
    EXPECT_EQ(TDBSichernMgr::GetLetzteSicherungDBInfo(ordner, dbsaSchnell, datei, benutzer), wann);
    EXPECT_EQ(datei, QStringLiteral("a.zip"));
}
