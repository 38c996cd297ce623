// The question before a destructive tool, on the program's start path with client 7 open: "Ja"
// writes a quick backup that holds the client's files, "Nein" goes on with a protocol line that
// says so, "Abbrechen" stops, and a backup that cannot be written stops the tool as well.

#include "app/program/tests/ProgrammStart.h"
#include "app/services/SicherungsPflicht.h"
#include "app/services/DBSichern.h"
#include "datamodel/core/DMandant.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

namespace {

using namespace programmstart;

class SicherungsPflicht : public ErsterTag {
protected:
    // The client the first start made, opened by its administrator; arbeit runs with it open.
    void imMandant(const std::function<void(TfmMainFibu&)>& arbeit)
    {
        ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
        wiederAnmeldenErwarten();
        EXPECT_EQ(starten([&](TfmMainFibu& main) {
                      mandantOrdner = DBSichernOrdner(dbMandant->fLocation);
                      arbeit(main);
                  }),
                  0);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    QString mandantOrdner;
};

TEST_F(SicherungsPflicht, YesBacksTheClientUpIntoItsOwnFolderBeforeTheTool)
{
    imMandant([&](TfmMainFibu& main) {
        ui.services.ExpectMessage(QStringLiteral("„Buchungsjahr entfernen“ ändert oder löscht gebuchte Daten."), mrYes);
        const TSicherungsErgebnis e = SicherungVorLauf(&main, QStringLiteral("Buchungsjahr entfernen"));
        ASSERT_EQ(e.Entscheid, TSicherungsEntscheid::Gesichert) << e.ProtokollZeile.toStdString();
        EXPECT_TRUE(e.Archiv.startsWith(SicherungVorLaufOrdner())) << e.Archiv.toStdString();
        ASSERT_TRUE(QFileInfo(e.Archiv).isFile());
        EXPECT_TRUE(e.ProtokollZeile.startsWith(QStringLiteral("Gesichert vor Buchungsjahr entfernen: "))) << e.ProtokollZeile.toStdString();
        EXPECT_TRUE(e.ProtokollZeile.contains(QStringLiteral("ADMIN")));
        // The archive holds every file of the client folder (read with unzip, apart from our zip code).
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), e.Archiv});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        const QString liste = QString::fromUtf8(unzip.readAllStandardOutput());
        int dateien = 0;
        for (const QFileInfo& f : QDir(mandantOrdner).entryInfoList(QDir::Files)) {
            // the open database's lock and journal files exist only while it is open; the schema
            // cache is made again by the next open
            if (f.suffix().compare(QLatin1String("lck"), Qt::CaseInsensitive) == 0 || f.fileName().endsWith(QLatin1String("-wal"))
                || f.fileName().endsWith(QLatin1String("-shm"))
                || f.fileName().compare(QLatin1String("Schema.ddd"), Qt::CaseInsensitive) == 0)
                continue;
            ++dateien;
            EXPECT_TRUE(liste.contains(f.fileName(), Qt::CaseInsensitive)) << f.fileName().toStdString();
        }
        EXPECT_GT(dateien, 0);
        ASSERT_NE(dbMandant, nullptr) << "the client is open again after the backup";
    });
}

TEST_F(SicherungsPflicht, NoGoesOnWithoutABackupAndCancelStops)
{
    imMandant([&](TfmMainFibu& main) {
        struct Fall {
            int antwort;
            TSicherungsEntscheid entscheid;
            const char* zeile;
        };
        for (const Fall& f : {Fall{mrNo, TSicherungsEntscheid::OhneSicherung, "Ohne Sicherung ausgeführt: Bezahlte OPs löschen, Benutzer ADMIN, "},
                              Fall{mrCancel, TSicherungsEntscheid::Abgebrochen, "Abgebrochen: Bezahlte OPs löschen"}}) {
            ui.services.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), f.antwort);
            const TSicherungsErgebnis e = SicherungVorLauf(&main, QStringLiteral("Bezahlte OPs löschen"));
            EXPECT_EQ(e.Entscheid, f.entscheid);
            EXPECT_TRUE(e.Archiv.isEmpty());
            EXPECT_TRUE(e.ProtokollZeile.startsWith(QString::fromUtf8(f.zeile))) << e.ProtokollZeile.toStdString();
        }
        EXPECT_FALSE(QDir(SicherungVorLaufOrdner()).exists()) << "nothing was backed up";
    });
}

TEST_F(SicherungsPflicht, ABackupThatFailsStopsTheTool)
{
    imMandant([&](TfmMainFibu& main) {
        // A file where the folder must be: the archive cannot be written.
        QDir().mkpath(DBSichernBasisordner() + QStringLiteral("Sichern"));
        QFile blocker(DBSichernBasisordner() + QStringLiteral("Sichern/VorLauf"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ui.services.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), mrYes);
        ui.services.ExpectMessage(QStringLiteral("Die Sicherung vor „Journal reparieren“ ist fehlgeschlagen"), mrOk);
        const TSicherungsErgebnis e = SicherungVorLauf(&main, QStringLiteral("Journal reparieren"));
        EXPECT_EQ(e.Entscheid, TSicherungsEntscheid::Abgebrochen);
        EXPECT_TRUE(e.ProtokollZeile.contains(QStringLiteral("Sicherung fehlgeschlagen")));
        ASSERT_NE(dbMandant, nullptr) << "the client is open again";
    });
}

} // namespace
