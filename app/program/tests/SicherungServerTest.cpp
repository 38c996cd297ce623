// Backups and restores of a client whose tables live on a database server: the archive holds
// the tables themselves, read through the engine, and a restore writes them back to the server
// without touching the client's tables until it has gone through.

#include "app/program/tests/ProgrammStart.h"

#include "app/services/FDBRuecksichernD.h"
#include "app/services/FDBSichernD.h"
#include "base/records/MkDBAPIW.h"
#include "base/utils/ZipUtils_DYNA.h"
#include "datamodel/layouts/DMandantBase.h"
#include "engine/tests/TestServer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <sqlite3.h>
#include <zip.h>

extern TDictionary* dbMandant;

using namespace programmstart;

namespace {

class SicherungServer : public ErsterTag {
protected:
    void SetUp() override
    {
        ErsterTag::SetUp();
        enginetest::TestServer& server = enginetest::TestServer::get();
        ASSERT_TRUE(server.ok()) << server.error();
        conninfo = QString::fromStdString(server.newDatabase());
        ASSERT_FALSE(conninfo.isEmpty()) << server.error();
    }

    // The folder tool beside the test, as an administrator runs it; its exit code and output.
    static int dbmove(const QStringList& argumente, QString* ausgabe = nullptr)
    {
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/dbmove"), argumente);
        if (!tool.waitForFinished(120000))
            return -1;
        if (ausgabe)
            *ausgabe = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
        return tool.exitCode();
    }

    QString conninfo;
};

// Every table of the engine files in a folder, read with plain SQLite and not through the
// program: per file its records (id and bytes) in id order. Placeholders and other files that
// are no engine file are left out.
QMap<QString, QList<QPair<qint64, QByteArray>>> tabellen(const QString& ordner)
{
    QMap<QString, QList<QPair<qint64, QByteArray>>> ergebnis;
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files, QDir::Name)) {
        if (fi.fileName().endsWith(QLatin1String("-wal")) || fi.fileName().endsWith(QLatin1String("-shm")))
            continue;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(fi.absoluteFilePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            continue;
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT id, data FROM rec ORDER BY id", -1, &s, nullptr) == SQLITE_OK) {
            QList<QPair<qint64, QByteArray>>& zeilen = ergebnis[fi.fileName().toUpper()];
            while (sqlite3_step(s) == SQLITE_ROW)
                zeilen.append({sqlite3_column_int64(s, 0),
                               QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1))});
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    return ergebnis;
}

void schliessen(TFormBase* d, QPushButton* knopf)
{
    aktiv(d);
    setzeFokus(knopf);
    taste(Qt::Key_Space);
}

} // namespace

// The bookkeeper's client moved to the office's database server. The emergency backup at the
// log-in takes its tables from the server: unpacked by libzip and read with plain SQLite, the
// archive holds exactly the rows the client had before the move, and no connection file. Booked
// on afterwards, the client is restored from the menu: the server holds the books of the backup
// again, the folder stays on the server, and the server keeps no tables of the replaced state.
// A restore that fails after the tables went to the server leaves the client as it was and
// takes its new tables off the server again.
TEST_F(SicherungServer, TheTablesOfAClientOnADatabaseServerAreBackedUpAndRestoredThroughTheEngine)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    QString ordner;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ordner = DBSichernOrdner(dbMandant->fLocation);
    }), 0);
    const auto vorher = tabellen(ordner);
    ASSERT_GT(vorher.size(), 20) << "the client's engine files";
    QString ausgabe;
    ASSERT_EQ(dbmove({QStringLiteral("to-server"), ordner, conninfo, QStringLiteral("mandant12")}, &ausgabe), 0) << ausgabe.toStdString();
    ASSERT_TRUE(tabellen(ordner).isEmpty()) << "the folder holds placeholders only";
    ASSERT_TRUE(EngineIstServerDatei(ordner + QStringLiteral("File.ddf")));
    const QString archiv = DBSichernBasisordner() + QStringLiteral("FIBU0012.zip");

    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [&](TFormBase* f) {
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        aktiv(dlg);
        anmeldungTippen(dlg, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("12"));
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* bf) {
            auto* d = static_cast<TfmDBSichernD*>(bf);
            aktiv(d);
            ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
            EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen")) << d->lbInfo->text().toStdString();
            schliessen(d, d->nbCancel);
        });
        ASSERT_TRUE(anmeldungNotfallsicherung(dlg, true));
        EXPECT_EQ(ui.services.Pending(), 0);
        anmeldungTippen(dlg, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("12"));
        QTest::keyClick(dlg->edMandant, Qt::Key_F12);
    });
    const QString neben = ordner.chopped(1);
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        EXPECT_FALSE(QFileInfo::exists(archiv + QStringLiteral(".part")));
        EXPECT_FALSE(QFileInfo::exists(archiv + QStringLiteral(".tabellen"))) << "the local copies are gone";
        {
            int fehler = 0;
            zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &fehler);
            ASSERT_NE(za, nullptr);
            EXPECT_LT(zip_name_locate(za, "Mandant/.mkengine.server", ZIP_FL_NOCASE), 0) << "no connection file in the archive";
            EXPECT_GE(zip_name_locate(za, "Mandant/RCB.DDD", 0), 0);
            zip_discard(za);
            TUnzipFile u;
            u.lpszZipFile = archiv;
            u.lpszDestination = tmp.file(QStringLiteral("blick"));
            ASSERT_TRUE(u.Execute(UNZIP_COMMAND_EXTRACT)) << u.ErrorText.toStdString();
        }
        const auto gesichert = tabellen(tmp.file(QStringLiteral("blick/Mandant")));
        EXPECT_EQ(gesichert.keys(), vorher.keys());
        for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
            EXPECT_TRUE(gesichert.value(it.key()) == it.value()) << it.key().toStdString() << ": " << it.value().size() << " rows before, "
                                                                << gesichert.value(it.key()).size() << " in the archive";

        ASSERT_NE(dbMandant, nullptr);
        ASSERT_TRUE(EngineIstServerDatei(ordner + QStringLiteral("File.ddf"))) << "the program works on the server";
        EXPECT_EQ(saldo("2700"), betrag("120"));
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        ASSERT_EQ(saldo("2700"), betrag("180"));
        const auto ruecksichern = [&](const QString& meldung) {
            ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* rf) {
                auto* d = static_cast<TfmDBRuecksichernD*>(rf);
                ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
                if (!meldung.isEmpty())
                    ui.services.ExpectMessage(meldung, mrOk);
                ASSERT_NO_FATAL_FAILURE(ruecksichernTippen(d, archiv));
                EXPECT_EQ(d->lbInfo->text(), meldung.isEmpty() ? QStringLiteral("Mandant '12 ERSTE' rückgesichert.")
                                                               : QStringLiteral("Rücksicherung fehlgeschlagen!"));
                schliessen(d, d->nbCancel);
            });
            datenbankMenue(main, Qt::Key_R);
        };

        // the archive's tables are on the server, then the swap fails: the client keeps its books
        DBRuecksichernSchritt() = [](const QString& schritt) {
            if (schritt == QStringLiteral("auf dem Server"))
                throw Exception(QStringLiteral("Ordner kann nicht getauscht werden (Test)"));
        };
        const auto ohneHook = qScopeGuard([] { DBRuecksichernSchritt() = nullptr; });
        ASSERT_NO_FATAL_FAILURE(ruecksichern(QStringLiteral("Ordner kann nicht getauscht werden (Test)")));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("180"));
        EXPECT_NE(gebuchteBewegung("2700", "R2"), nullptr);
        EXPECT_FALSE(QFileInfo::exists(neben + QStringLiteral(".Restore-Neu")));

        DBRuecksichernSchritt() = nullptr;
        ASSERT_NO_FATAL_FAILURE(ruecksichern(QString()));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_TRUE(EngineIstServerDatei(ordner + QStringLiteral("File.ddf"))) << "the restored client is on the server";
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr);
    }), 0);
    ASSERT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(QFileInfo(ordner + QStringLiteral(".mkengine.server")).isFile());
    for (const QString& n : {QStringLiteral(".Restore-Neu"), QStringLiteral(".Restore-Alt")})
        EXPECT_FALSE(QFileInfo::exists(neben + n)) << n.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("Restore")));
    // the database holds the tables of the live folder and nothing of the replaced or failed states
    EXPECT_EQ(dbmove({QStringLiteral("orphans"), ordner}, &ausgabe), 0) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("0 orphans"))) << ausgabe.toStdString();

    // back in the local mode, read apart from the program: the backed-up rows of the voucher
    // tables are there, the voucher booked after the backup is not
    ASSERT_EQ(dbmove({QStringLiteral("to-local"), ordner}, &ausgabe), 0) << ausgabe.toStdString();
    const auto nachher = tabellen(ordner);
    EXPECT_EQ(nachher.keys(), vorher.keys());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr);
        EXPECT_NE(gebuchteBewegung("2700", "R1"), nullptr);
    }), 0);
}
