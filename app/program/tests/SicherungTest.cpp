// Backups and restores as the bookkeeper meets them in the shipped program: from the menu and
// the log-in, with passwords, into a client folder that is gone, over all clients, of a client
// on a database server; archives that are damaged or cannot be written leave the books and the
// previous archive as they were.

#include "app/program/tests/ProgrammStart.h"
#include "app/program/tests/EngineTabellen.h"

#include "app/services/AlleProgsBeenden.h"
#include "app/services/FAlleMandantenJobsSichernD.h"
#include "app/services/FDBRuecksichernD.h"
#include "app/services/FDBSichernD.h"
#include "app/services/FProtokollD.h"
#include "base/records/MkDBAPIW.h"
#include "base/schema/DBInfo.h"
#include "base/utils/IniFiles.h"
#include "base/utils/LogUtils.h"
#include "base/utils/ZipUtils_DYNA.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/layouts/DMandantBase.h"
#include "engine/tests/TestServer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <sqlite3.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

extern TDictionary* dbMandant;

using namespace programmstart;

namespace {

class Sicherung : public ErsterTag {
protected:
    // A client record whose folder beside the open client's does not exist (yet): a client
    // whose data were lost.
    static QString mandantOhneOrdner(int code, const QString& matchcode, const QString& ordnerName)
    {
        const QString ordner = DBSichernOrdner(QDir(DBSichernOrdner(dbMandant->fLocation) + QStringLiteral("..")).absoluteFilePath(ordnerName));
        mandantEintragen(code, matchcode, ordner, matchcode + QStringLiteral(" GmbH"));
        return ordner;
    }
    // The archive restored over the open client from the menu, after the question; with a
    // message the restore fails with it.
    void menueRuecksichern(TfmMainFibu& main, const QString& archiv, const QString& meldung);
};

void schliessen(TFormBase* d, QPushButton* knopf)
{
    aktiv(d);
    setzeFokus(knopf);
    taste(Qt::Key_Space);
}

// The password dialog of an encrypted archive, answered with the typed password and F12.
void passwortErwarten(TScriptedUiServices& services, const QString& passwort)
{
    services.ExpectModal(QStringLiteral("fmPasswort"), [passwort](TFormBase* p) {
        auto* ed = p->findChild<QLineEdit*>(QStringLiteral("edPasswort"));
        ASSERT_NE(ed, nullptr);
        setzeFokus(ed);
        tippe(passwort, false);
        QTest::keyClick(fokus(), Qt::Key_F12);
    });
}

QMap<QString, QList<QPair<qint64, QByteArray>>> tabellen(const QString& ordner) { return EngineTabellen(ordner); }

// Whether libzip itself (not the program's zip layer) reads every entry of the archive through
// with the password.
bool zipLiest(const QString& archiv, const QByteArray& passwort)
{
    int fehler = 0;
    zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &fehler);
    if (!za)
        return false;
    if (!passwort.isEmpty())
        zip_set_default_password(za, passwort.constData());
    bool ok = zip_get_num_entries(za, 0) > 0;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(za, 0); ++i) {
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!f) {
            ok = false;
            break;
        }
        char puffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(f, puffer, sizeof puffer)) > 0) { }
        ok = n == 0;
        zip_fclose(f);
    }
    zip_discard(za);
    return ok;
}

QByteArray inhalt(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schreiben(const QString& datei, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

void Sicherung::menueRuecksichern(TfmMainFibu& main, const QString& archiv, const QString& meldung)
{
    ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmDBRuecksichernD*>(f);
        ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
        if (!meldung.isEmpty())
            ui.services.ExpectMessage(meldung, mrOk);
        ASSERT_NO_FATAL_FAILURE(ruecksichernTippen(d, archiv));
        EXPECT_EQ(d->lbInfo->text(), meldung.isEmpty() ? QStringLiteral("Mandant '12 ERSTE' rückgesichert.")
                                                       : QStringLiteral("Rücksicherung fehlgeschlagen!"));
        schliessen(d, d->nbCancel);
    });
    datenbankMenue(main, Qt::Key_R);
}

// A client whose tables the office's database server keeps; the test starts a server of its own.
class SicherungServer : public Sicherung {
protected:
    void SetUp() override
    {
        Sicherung::SetUp();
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

} // namespace

// The bookkeeper backs the client up from the menu (normal backup with the system databases and
// quick backup, each with a password) and later, its folder lost, restores the normal archive at
// the log-in into the client's new, empty folder with the system databases. Read with plain SQLite,
// the restored client's tables hold exactly the rows of the backed-up one, table by table; the
// client then opens with its books. The quick archive restores over it from the menu with its own
// password after the question about the other client.
TEST_F(Sicherung, NormalAndQuickBackupsWithPasswordsRestoreIntoANewClientFolderTableByTable)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString sichern = tmp.file(QStringLiteral("sichern"));
    const QString schnell = tmp.file(QStringLiteral("schnell"));
    QString archiv, schnellArchiv, ordner12, ordner13;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ASSERT_EQ(saldo("2700"), betrag("120"));
        ordner12 = DBSichernOrdner(dbMandant->fLocation);
        ordner13 = mandantOhneOrdner(13, QStringLiteral("NEU"), QStringLiteral("Neu13"));
        ASSERT_FALSE(QFileInfo::exists(ordner13));
        archiv = DBSichernOrdner(sichern) + QStringLiteral("FIBU0012.zip");
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            aktiv(d);
            EXPECT_TRUE(d->cbSystem->isChecked()) << "the menu's backup takes the system databases";
            setzeFokus(d->edZiel);
            tippe(sichern);
            setzeFokus(d->edPassword);
            tippe(QStringLiteral("Kennwort-1"), false);
            aktiv(d);
            ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
            EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen")) << d->lbInfo->text().toStdString();
            schliessen(d, d->nbCancel);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        ASSERT_EQ(ui.services.Pending(), 0);

        // the quick backup waits for its password where the installation says so
        std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
        ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("Schnellsicherung"), schnell);
        ini->WriteString(QStringLiteral("ZIP"), QStringLiteral("Schnellsichern"), QStringLiteral("J"));
        schnellArchiv = DBSichernOrdner(schnell) + QStringLiteral("FIBU0012.zip");
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            ASSERT_TRUE(QTest::qWaitFor([d] { return !d->edZiel->isEnabled(); }, 10000));
            aktiv(d);
            ASSERT_EQ(QApplication::focusWidget(), d->edPassword);
            tippe(QStringLiteral("Geheim-7"), false);
            aktiv(d);
            ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
            EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen")) << d->lbInfo->text().toStdString();
            schliessen(d, d->nbCancel);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
        ASSERT_EQ(ui.services.Pending(), 0);
    }), 0);
    ASSERT_EQ(ui.services.Pending(), 0);

    // each archive reads whole only with its own password, by libzip itself
    for (const auto& [datei, passwort] : {std::pair{archiv, QByteArray("Kennwort-1")}, std::pair{schnellArchiv, QByteArray("Geheim-7")}}) {
        SCOPED_TRACE(datei.toStdString());
        ASSERT_TRUE(QFileInfo(datei).isFile());
        EXPECT_FALSE(QFileInfo::exists(datei + QStringLiteral(".part")));
        EXPECT_TRUE(zipLiest(datei, passwort));
        EXPECT_FALSE(zipLiest(datei, QByteArray()));
        EXPECT_FALSE(zipLiest(datei, QByteArray("Kennwort-2")));
    }
    // the client as it was backed up: the program closed it with nothing booked since
    const auto vorher = tabellen(ordner12);
    ASSERT_GT(vorher.size(), 20) << "the client's engine files";
    qsizetype zeilen = 0;
    for (const auto& t : vorher)
        zeilen += t.size();
    ASSERT_GT(zeilen, 100) << "the client's records";

    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [&](TFormBase* f) {
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        aktiv(dlg);
        anmeldungTippen(dlg, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
        ASSERT_TRUE(dlg->nbDBRuecksichern->isVisible());
        ASSERT_TRUE(dlg->nbDBRuecksichern->isEnabled());
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* rf) {
            auto* d = static_cast<TfmDBRuecksichernD*>(rf);
            aktiv(d);
            setzeFokus(d->cbSystem);
            taste(Qt::Key_Space);
            ASSERT_TRUE(d->cbSystem->isChecked());
            // an empty folder asks nothing; the archive asks for its password
            passwortErwarten(ui.services, QStringLiteral("Kennwort-1"));
            ASSERT_NO_FATAL_FAILURE(ruecksichernTippen(d, archiv));
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Mandant '13 NEU' rückgesichert."));
            schliessen(d, d->nbCancel);
        });
        setzeFokus(dlg->nbDBRuecksichern);
        taste(Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(TDBState::HasDB(ordner13));
        EXPECT_FALSE(QFileInfo::exists(ordner13 + QStringLiteral("Restore")));
        const auto nachher = tabellen(ordner13);
        EXPECT_EQ(nachher.keys(), vorher.keys());
        for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
            EXPECT_TRUE(nachher.value(it.key()) == it.value()) << it.key().toStdString() << ": " << it.value().size() << " rows backed up, "
                                                               << nachher.value(it.key()).size() << " restored";
        // logged in as the restored system database knows him
        anmeldungTippen(dlg, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
        ASSERT_NE(dlg->MandantRec(), nullptr) << "the client is known to the restored system database";
        QTest::keyClick(dlg->edMandant, Qt::Key_F12);
    });
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 13);
        EXPECT_EQ(DBSichernOrdner(dbMandant->fLocation), ordner13);
        EXPECT_EQ(saldo("2700"), betrag("120")) << "the books of the backup";
        EXPECT_NE(gebuchteBewegung("2700", "R1"), nullptr);
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        ASSERT_EQ(saldo("2700"), betrag("180"));

        // the quick archive (client 12's) over client 13 from the menu: asked, then its password
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* rf) {
            auto* d = static_cast<TfmDBRuecksichernD*>(rf);
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ui.services.ExpectMessage(QStringLiteral("Diese Datensicherung stammt vom Mandanten '12 ERSTE.'"), mrYes);
            passwortErwarten(ui.services, QStringLiteral("Geheim-7"));
            ASSERT_NO_FATAL_FAILURE(ruecksichernTippen(d, schnellArchiv));
            EXPECT_TRUE(d->meKommentar->toPlainText().endsWith(QStringLiteral("Verschlüsselt")));
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Mandant '13 NEU' rückgesichert."));
            schliessen(d, d->nbCancel);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_R));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 13);
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr);
    }), 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A backup whose new archive cannot be written (its ".part" place is taken) fails: the previous
// archive is byte for byte as it was, the record of the last backup too, nothing half written is
// left, and the client is open again with its books. Damaged archives (cut short, one byte
// changed) are refused at the restore before anything is replaced, and nothing unpacked is left.
TEST_F(Sicherung, AFailedBackupKeepsThePreviousArchiveAndADamagedArchiveIsRefusedBeforeAnythingIsReplaced)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        const QString ordner = DBSichernOrdner(dbMandant->fLocation);
        const QString sichern = DBSichernBasisordner() + QStringLiteral("Sichern/");
        const QString archiv = sichern + QStringLiteral("FIBU0012.zip");
        const auto sicherungErwarten = [&](bool gelingt) {
            ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&, gelingt](TFormBase* f) {
                auto* d = static_cast<TfmDBSichernD*>(f);
                if (!gelingt)
                    ui.services.ExpectMessage(QStringLiteral("Die Sicherung ist fehlgeschlagen."), mrOk);
                aktiv(d);
                ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
                EXPECT_EQ(d->lbInfo->text(), gelingt ? QStringLiteral("Mandant 12 ERSTE gesichert.") : QStringLiteral("Sicherung fehlgeschlagen!"));
                schliessen(d, d->nbCancel);
            });
            datenbankMenue(main, Qt::Key_S);
        };
        ASSERT_NO_FATAL_FAILURE(sicherungErwarten(true));
        ASSERT_EQ(ui.services.Pending(), 0);
        const QByteArray bisher = inhalt(archiv);
        ASSERT_FALSE(bisher.isEmpty());
        const auto letzte = [&ordner] {
            QString datei, benutzer;
            const QDateTime wann = TDBSichernMgr::GetLetzteSicherungDBInfo(ordner, dbsaNormal, datei, benutzer);
            const QString laufend = TIniFile(ordner + QStringLiteral("RCB.DDD")).ReadString(QStringLiteral("DB-Sichern"),
                                                                                           QStringLiteral("Aktuell_Zeitpunkt"), QString());
            return QStringList{wann.toString(Qt::ISODate), datei, benutzer, laufend};
        };
        QStringList rcb = letzte();
        ASSERT_FALSE(rcb[0].isEmpty());
        // a failed backup leaves no record of a backup under way
        rcb[3].clear();
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));

        // the writer fails: the place of the new archive is a folder
        ASSERT_NO_FATAL_FAILURE(schreiben(archiv + QStringLiteral(".part/besetzt"), "x"));
        ASSERT_NO_FATAL_FAILURE(sicherungErwarten(false));
        ASSERT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(inhalt(archiv), bisher) << "the previous archive is as it was";
        EXPECT_EQ(letzte(), rcb) << "the record of the last backup is as it was, and no backup is left running";
        ASSERT_NE(dbMandant, nullptr) << "the client is open again";
        EXPECT_EQ(saldo("2700"), betrag("180"));
        ASSERT_TRUE(QDir(archiv + QStringLiteral(".part")).removeRecursively());

        // damaged copies of the archive, each refused before the client is touched
        QByteArray gekuerzt = bisher.left(bisher.size() / 2);
        QByteArray gekippt = bisher;
        gekippt[gekippt.size() / 2] = char(gekippt[gekippt.size() / 2] ^ 0x01);
        const struct {
            const char* name;
            QByteArray daten;
        } faelle[] = {{"gekuerzt.zip", gekuerzt}, {"gekippt.zip", gekippt}};
        for (const auto& fall : faelle) {
            SCOPED_TRACE(fall.name);
            const QString kaputt = sichern + QString::fromLatin1(fall.name);
            ASSERT_NO_FATAL_FAILURE(schreiben(kaputt, fall.daten));
            EXPECT_FALSE(zipLiest(kaputt, QByteArray())) << "libzip does not read it either";
            const auto vorher = tabellen(ordner);
            ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
                auto* d = static_cast<TfmDBRuecksichernD*>(f);
                ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
                ui.services.ExpectMessage(QStringLiteral("es wurde nichts rückgesichert"), mrOk);
                ASSERT_NO_FATAL_FAILURE(ruecksichernTippen(d, kaputt));
                EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Rücksicherung fehlgeschlagen!"));
                EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("Restore"))) << "nothing unpacked is left";
                schliessen(d, d->nbCancel);
            });
            ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_R));
            ASSERT_EQ(ui.services.Pending(), 0);
            ASSERT_NE(dbMandant, nullptr);
            EXPECT_EQ(saldo("2700"), betrag("180")) << "the books are as they were";
            EXPECT_NE(gebuchteBewegung("2700", "R2"), nullptr);
            EXPECT_TRUE(tabellen(ordner) == vorher) << "no table changed";
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The emergency backup at the log-in, of a client no one has open, holds the client's documents
// and the report structures' templates as the normal backup does; restored from the log-in, the
// documents are back, read-only.
TEST_F(Sicherung, TheEmergencyBackupAtTheLogInKeepsTheClientsDocuments)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    QString beleg, vorlage;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        beleg = DBSichernOrdner(dbMandant->fLocation) + QStringLiteral("eBeleg/2026/R1.pdf");
        ASSERT_NO_FATAL_FAILURE(schreiben(beleg, "%PDF Beleg R1"));
        ASSERT_TRUE(QFile::setPermissions(beleg, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        vorlage = ersteStrukturVorlage();
        ASSERT_FALSE(vorlage.isEmpty());
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("gld.txt"), "Vorlage"));
    }), 0);
    const QString archiv = DBSichernBasisordner() + QStringLiteral("FIBU0012.zip");

    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [&](TFormBase* f) {
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        aktiv(dlg);
        anmeldungTippen(dlg, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("12"));
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* bf) {
            auto* d = static_cast<TfmDBSichernD*>(bf);
            EXPECT_TRUE(d->meKommentar->toPlainText().startsWith(QStringLiteral("Notfallsicherung des Mandant 12 ERSTE")));
            aktiv(d);
            ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
            EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen")) << d->lbInfo->text().toStdString();
            schliessen(d, d->nbCancel);
        });
        // "DB Sichern..." of the dialog's popup menu, reached with the menu key and the arrows
        ASSERT_TRUE(anmeldungNotfallsicherung(dlg, true));
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        EXPECT_FALSE(QFileInfo::exists(archiv + QStringLiteral(".part")));
        {
            int fehler = 0;
            zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &fehler);
            ASSERT_NE(za, nullptr);
            EXPECT_GE(zip_name_locate(za, "Mandant/eBeleg/2026/R1.pdf", 0), 0) << "the document is in the emergency backup";
            EXPECT_GE(zip_name_locate(za, "Mandant/RCB.DDD", 0), 0);
            const QByteArray eintrag = "Import/FBGlbGld/" + QDir(vorlage).dirName().toUtf8() + "/gld.txt";
            EXPECT_GE(zip_name_locate(za, eintrag.constData(), ZIP_FL_NOCASE), 0) << "the structure template is in it: " << eintrag.constData();
            zip_discard(za);
        }

        // the document lost, the archive restored from the log-in
        ASSERT_TRUE(QFile::setPermissions(beleg, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_TRUE(QFile::remove(beleg));
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* rf) {
            auto* d = static_cast<TfmDBRuecksichernD*>(rf);
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ASSERT_NO_FATAL_FAILURE(ruecksichernTippen(d, archiv));
            EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral("rückgesichert."))) << d->lbInfo->text().toStdString();
            schliessen(d, d->nbCancel);
        });
        setzeFokus(dlg->nbDBRuecksichern);
        taste(Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(inhalt(beleg), QByteArray("%PDF Beleg R1"));
        EXPECT_FALSE(QFileInfo(beleg).permissions() & QFileDevice::WriteOwner) << "restored read-only";
        anmeldungTippen(dlg, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("12"));
        QTest::keyClick(dlg->edMandant, Qt::Key_F12);
    });
    ASSERT_EQ(starten([&](TfmMainFibu&) { EXPECT_EQ(saldo("2700"), betrag("120")); }), 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The backup of all clients with three clients, the middle one held open by another user: that
// client fails alone and the protocol names it; the clients before and after it get their
// archives, and the client of the start is open again.
TEST_F(Sicherung, TheBackupOfAllClientsLogsAndSkipsTheClientThatFails)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        QString ordner13;
        ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
        QString ordner14;
        ASSERT_NO_FATAL_FAILURE(kopierterMandant(14, QStringLiteral("VIERTE"), QStringLiteral("Vierte"), ordner14));
        const QString ziel = DBSichernOrdner(tmp.file(QStringLiteral("alle")));
        const int fd = ::open(QFile::encodeName(ordner13 + QStringLiteral("Schema.ddd")).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
        const auto freigeben = qScopeGuard([fd] { ::close(fd); });
        QTest::qWait(20);
        ui.services.ExpectModal(QStringLiteral("fmAlleMandantenJobsSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmAlleMandantenJobsSichernD*>(f);
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->nbStart->isEnabled(); }, 10000));
            ASSERT_EQ(d->lvMandanten->topLevelItemCount(), 3);
            QString protokoll;
            int zeilen = 0;
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&protokoll, &zeilen](TFormBase* p) {
                const TLogHeader& log = TLogHeader::GlobalLog();
                zeilen = int(log.Count());
                for (int i = 0; i < log.Count(); ++i)
                    protokoll += log.GetItem(i)->text() + u'\n';
                p->SetModalResult(mrOk);
            });
            aktiv(d);
            setzeFokus(d->edZiel);
            tippe(ziel, false);
            QTest::keyClick(fokus(), Qt::Key_F12);
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->nbStart->isEnabled(); }, 60000));
            EXPECT_TRUE(protokoll.startsWith(QStringLiteral("Mandant 13 ZWEITE: "))) << protokoll.toStdString();
            EXPECT_EQ(zeilen, 1) << protokoll.toStdString();
            EXPECT_TRUE(protokoll.contains(QStringLiteral("von einem anderen Benutzer geöffnet"))) << protokoll.toStdString();
            EXPECT_EQ(d->lbFehler->text(), QStringLiteral("Anzahl Fehler: 1"));
            aktiv(d);
            QTest::keyClick(fokus(), Qt::Key_Escape);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankEintrag(main, QStringLiteral("Sichern (alle Mandanten)...")));
        ASSERT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(zipLiest(ziel + QStringLiteral("FIBU0012.zip"), QByteArray()));
        EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral("FIBU0013.zip"))) << "the client held open";
        EXPECT_TRUE(zipLiest(ziel + QStringLiteral("FIBU0014.zip"), QByteArray())) << "the client after it is backed up";
        EXPECT_EQ(QDir(ziel).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Dirs), QStringList());
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_FALSE(TAlleProgsBeenden::ProgGesperrt()) << "the installation is free again";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The automatic restore (no questions, closing by itself), as a run over received archives uses
// it: a damaged archive answers "not done" so that the caller does not file it as restored, and a
// good one answers OK; the installation's report templates are left alone by it.
TEST_F(Sicherung, TheAutomaticRestoreAnswersOkOnlyWhenItRestoredAndLeavesTheInstallationsTemplatesAlone)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ASSERT_FALSE(ProgImportOrdnerUSR.isEmpty());
        const QString vorlage = ersteStrukturVorlage();
        ASSERT_FALSE(vorlage.isEmpty());
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("Info.ini"), "[Info]\r\nVersion=5\r\n"));
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("gld.txt"), "gesichert"));
        const QString sichern = DBSichernBasisordner() + QStringLiteral("Sichern/");
        const QString archiv = sichern + QStringLiteral("FIBU0012.zip");
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            aktiv(d);
            ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
            schliessen(d, d->nbCancel);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        // the installed template is older than the archive's now
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("Info.ini"), "[Info]\r\nVersion=1\r\n"));
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("gld.txt"), "installiert"));
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        QByteArray kaputt = inhalt(archiv);
        kaputt[kaputt.size() / 2] = char(kaputt[kaputt.size() / 2] ^ 0x01);
        const QString beschaedigt = sichern + QStringLiteral("empfangen.zip");
        ASSERT_NO_FATAL_FAILURE(schreiben(beschaedigt, kaputt));

        const auto automatisch = [&](const QString& datei, const QString& meldung) {
            // it runs by itself once it shows; the script only waits for its end
            ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&, meldung](TFormBase* f) {
                if (!meldung.isEmpty())
                    ui.services.ExpectMessage(meldung, mrOk);
                EXPECT_TRUE(QTest::qWaitFor([f] { return f->ModalResult() != mrNone; }, 60000)) << "it did not close by itself";
            });
            std::unique_ptr<TfmDBRuecksichernD> fm(TFormBase::CreateForm<TfmDBRuecksichernD>());
            fm->SetMandant(12, FibuInfo->Mandant()->LMatchcode().trimmed());
            fm->fSystemOrdner = DBSichernOrdner((*DSystem::Unit().global)->fLocation);
            fm->fProgOrdner = DBSichernOrdner((*DFibu::Unit().global)->fLocation);
            fm->fMandantOrdner = DBSichernOrdner(dbMandant->fLocation);
            fm->edQuelle->setText(datei);
            fm->fAutoStart = true;
            fm->fAutoClose = true;
            return fm->ShowModal();
        };
        EXPECT_NE(automatisch(beschaedigt, QStringLiteral("es wurde nichts rückgesichert")), mrOk) << "a failed restore is no success";
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("180"));

        EXPECT_EQ(automatisch(archiv, QString()), mrOk);
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("120")) << "restored";
        EXPECT_EQ(inhalt(vorlage + QStringLiteral("gld.txt")), QByteArray("installiert")) << "the installation's template stays";
        EXPECT_TRUE(inhalt(vorlage + QStringLiteral("Info.ini")).contains("Version=1"));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A restore into the open client's folder builds the new folder beside it and swaps it in by
// renames. A move that fails halfway leaves the client as it was. A crash at any step of the swap
// (the disk as it stood at that step, put back and the program started) leaves the client whole
// when it next opens: read with plain SQLite, table by table, exactly the old client before the
// swap and exactly the archive's from the moment the old folder is set aside; nothing of the
// swap is left beside it, and the client opens with the books of that state.
TEST_F(Sicherung, ARestoreInterruptedAtAnyStepOfTheSwapLeavesTheClientWholeOldOrNew)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    QString ordner, archiv;
    const QString staende = tmp.file(QStringLiteral("staende"));
    QStringList schritte;
    const auto nachbarn = [](const QString& o) {
        const QString ohne = o.chopped(1);
        return QStringList{o, ohne + QStringLiteral(".Restore-Neu/"), ohne + QStringLiteral(".Restore-Alt/")};
    };
    const QStringList teile{QStringLiteral("live"), QStringLiteral("neu"), QStringLiteral("alt")};
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ordner = DBSichernOrdner(dbMandant->fLocation);
        archiv = DBSichernBasisordner() + QStringLiteral("Sichern/FIBU0012.zip");
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            aktiv(d);
            ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Mandant 12 ERSTE gesichert."));
            schliessen(d, d->nbCancel);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        ASSERT_EQ(saldo("2700"), betrag("180"));

        const auto ruecksichern = [&](const QString& meldung) { menueRuecksichern(main, archiv, meldung); };
        // a move that fails halfway: the client is the old one, and nothing is left beside it
        DBRuecksichernSchritt() = [](const QString& schritt) {
            if (schritt == QStringLiteral("halb verschoben"))
                throw Exception(QStringLiteral("Datei kann nicht verschoben werden (Test)"));
        };
        const auto ohneHook = qScopeGuard([] { DBRuecksichernSchritt() = nullptr; });
        ASSERT_NO_FATAL_FAILURE(ruecksichern(QStringLiteral("Datei kann nicht verschoben werden (Test)")));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("180"));
        EXPECT_NE(gebuchteBewegung("2700", "R2"), nullptr);
        for (const QString& o : nachbarn(ordner).mid(1))
            EXPECT_FALSE(QFileInfo::exists(o)) << o.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("Restore")));

        // the restore that goes through, the disk kept as it stands at each step
        DBRuecksichernSchritt() = [&](const QString& schritt) {
            const QString ziel = staende + u'/' + QString::number(schritte.size()) + u'/';
            schritte << schritt;
            const QStringList n = nachbarn(ordner);
            for (int i = 0; i < n.size(); ++i)
                if (QDir(n[i]).exists())
                    ASSERT_TRUE(ordnerKopieren(n[i], ziel + teile[i])) << n[i].toStdString();
        };
        ASSERT_NO_FATAL_FAILURE(ruecksichern(QString()));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr);
    }), 0);
    ASSERT_EQ(ui.services.Pending(), 0);
    const QStringList erwartet{QStringLiteral("mitgenommen"), QStringLiteral("halb verschoben"), QStringLiteral("vollständig"),
                               QStringLiteral("beiseite"), QStringLiteral("getauscht"), QStringLiteral("fertig")};
    ASSERT_EQ(schritte, erwartet);

    // the two states, each read apart from the program: the client as the restore found it, and
    // the archive's client database as libzip itself unpacks it
    const auto alt = tabellen(staende + QStringLiteral("/0/live"));
    ASSERT_GT(alt.size(), 20);
    {
        TUnzipFile u;
        u.lpszZipFile = archiv;
        u.lpszDestination = tmp.file(QStringLiteral("blick"));
        ASSERT_TRUE(u.Execute(UNZIP_COMMAND_EXTRACT)) << u.ErrorText.toStdString();
    }
    const auto neu = tabellen(tmp.file(QStringLiteral("blick/Mandant")));
    ASSERT_EQ(neu.keys(), alt.keys());
    ASSERT_NE(neu, alt) << "the voucher booked after the backup tells them apart";

    const auto hinlegen = [&](int stand, const QString& wohin) {
        const QStringList n = nachbarn(wohin);
        for (int i = 0; i < n.size(); ++i) {
            QDir(n[i]).removeRecursively();
            const QString von = staende + u'/' + QString::number(stand) + u'/' + teile[i];
            if (QDir(von).exists())
                ASSERT_TRUE(ordnerKopieren(von, n[i]));
        }
    };
    for (int i = 0; i < schritte.size(); ++i) {
        SCOPED_TRACE(schritte[i].toStdString());
        const bool neuErwartet = i >= 3;
        // the folder as the next open of the client finds it after the repair that precedes it
        const QString probe = DBSichernOrdner(tmp.file(QStringLiteral("probe%1/Mandant").arg(i)));
        ASSERT_NO_FATAL_FAILURE(hinlegen(i, probe));
        ASSERT_NO_THROW(DBRuecksichernNachholen(probe));
        const auto jetzt = tabellen(probe);
        const auto& soll = neuErwartet ? neu : alt;
        EXPECT_EQ(jetzt.keys(), soll.keys());
        for (auto it = soll.cbegin(); it != soll.cend(); ++it)
            EXPECT_TRUE(jetzt.value(it.key()) == it.value()) << it.key().toStdString() << ": " << it.value().size() << " rows expected, "
                                                              << jetzt.value(it.key()).size() << " found";
        for (const QString& o : nachbarn(probe).mid(1))
            EXPECT_FALSE(QFileInfo::exists(o)) << o.toStdString();
        EXPECT_FALSE(QFileInfo::exists(probe + QStringLiteral("Restore")));
        EXPECT_FALSE(QFileInfo::exists(probe + QStringLiteral("Restore.fertig")));

        // and the program started on that disk opens the client with the books of that state
        ASSERT_NO_FATAL_FAILURE(hinlegen(i, ordner));
        wiederAnmeldenErwarten();
        ASSERT_EQ(starten([&](TfmMainFibu&) {
            ASSERT_NE(dbMandant, nullptr);
            EXPECT_EQ(saldo("2700"), betrag(neuErwartet ? "120" : "180"));
            EXPECT_EQ(gebuchteBewegung("2700", "R2") != nullptr, !neuErwartet);
            for (const QString& o : nachbarn(ordner).mid(1))
                EXPECT_FALSE(QFileInfo::exists(o)) << o.toStdString();
        }), 0);
        ASSERT_EQ(ui.services.Pending(), 0);
    }
}

// A restore with the system databases, stopped by a crash at any step: the system and program
// databases are put back file by file before the client folder is swapped, so a crash in those
// moves leaves some files of each state. At the next start the client folder's swap decides:
// read with plain SQLite after the repair, system, program database and client are all the old
// state or all the archive's, and the program started on that disk opens with the books and
// the client list of that state.
TEST_F(Sicherung, ARestoreWithTheSystemDatabasesInterruptedAtAnyStepLeavesThemOldOrNewWithTheClient)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    QString ordner, archiv, system, fibu;
    const QString staende = tmp.file(QStringLiteral("staende"));
    QStringList schritte;
    const QStringList teile{QStringLiteral("live"), QStringLiteral("neu"), QStringLiteral("alt"), QStringLiteral("system"),
                            QStringLiteral("fibu")};
    const auto orte = [&] {
        const QString ohne = ordner.chopped(1);
        return QStringList{ordner, ohne + QStringLiteral(".Restore-Neu/"), ohne + QStringLiteral(".Restore-Alt/"), system, fibu};
    };
    const auto mandant14 = [] {
        DFibuKl::TMandant m;
        m.GetPB()->SetStatusFilter({4});
        m.SetKeyCode(14);
        m.GetPB()->Curr();
        return m.GetPB()->status() == 0;
    };
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ordner = DBSichernOrdner(dbMandant->fLocation);
        system = DBSichernOrdner((*DSystem::Unit().global)->fLocation);
        fibu = DBSichernOrdner((*DFibu::Unit().global)->fLocation);
        ASSERT_NE(system, fibu);
        archiv = DBSichernBasisordner() + QStringLiteral("Sichern/FIBU0012.zip");
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            aktiv(d);
            ASSERT_TRUE(d->cbSystem->isChecked());
            ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
            schliessen(d, d->nbCancel);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        ASSERT_EQ(ui.services.Pending(), 0);
        // after the backup: a voucher in the client, a client record in the system database
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        mandantEintragen(14, QStringLiteral("NACH"), DBSichernOrdner(ordner + QStringLiteral("../Nach14")), QStringLiteral("Nach GmbH"));
        ASSERT_TRUE(mandant14());

        DBRuecksichernSchritt() = [&](const QString& schritt) {
            const QString ziel = staende + u'/' + QString::number(schritte.size()) + u'/';
            schritte << schritt;
            const QStringList o = orte();
            for (int i = 0; i < o.size(); ++i)
                if (QDir(o[i]).exists()) {
                    ASSERT_TRUE(ordnerKopieren(o[i], ziel + teile[i])) << o[i].toStdString();
                }
        };
        const auto ohneHook = qScopeGuard([] { DBRuecksichernSchritt() = nullptr; });
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBRuecksichernD*>(f);
            aktiv(d);
            setzeFokus(d->cbSystem);
            taste(Qt::Key_Space);
            ASSERT_TRUE(d->cbSystem->isChecked());
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ASSERT_NO_FATAL_FAILURE(ruecksichernTippen(d, archiv));
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Mandant '12 ERSTE' rückgesichert."));
            schliessen(d, d->nbCancel);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_R));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_FALSE(mandant14()) << "the restored system database knows no client 14";
    }), 0);
    ASSERT_EQ(ui.services.Pending(), 0);
    const QStringList erwartet{QStringLiteral("System vorher"), QStringLiteral("System halb verschoben"), QStringLiteral("mitgenommen"),
                               QStringLiteral("halb verschoben"), QStringLiteral("vollständig"), QStringLiteral("beiseite"),
                               QStringLiteral("getauscht"), QStringLiteral("fertig")};
    ASSERT_EQ(schritte, erwartet);
    for (const QString& o : {system, fibu})
        EXPECT_FALSE(QFileInfo::exists(o + QStringLiteral("Restore-Alt"))) << o.toStdString();

    // the old states as the restore found them with the databases closed, the new ones as libzip
    // itself unpacks the archive
    {
        TUnzipFile u;
        u.lpszZipFile = archiv;
        u.lpszDestination = tmp.file(QStringLiteral("blick"));
        ASSERT_TRUE(u.Execute(UNZIP_COMMAND_EXTRACT)) << u.ErrorText.toStdString();
    }
    const QStringList archivTeile{QStringLiteral("Mandant"), QString(), QString(), QStringLiteral("System"), QStringLiteral("Fibu")};
    QList<QMap<QString, QList<QPair<qint64, QByteArray>>>> alt, neu;
    for (int t : {0, 3, 4}) {
        alt << tabellen(staende + QStringLiteral("/0/") + teile[t]);
        neu << tabellen(tmp.file(QStringLiteral("blick/") + archivTeile[t]));
        ASSERT_GT(alt.last().size(), 0) << teile[t].toStdString();
        ASSERT_EQ(alt.last().keys(), neu.last().keys()) << teile[t].toStdString();
    }
    ASSERT_TRUE(alt[0] != neu[0]) << "the voucher booked after the backup tells the clients apart";
    ASSERT_TRUE(alt[1] != neu[1] || alt[2] != neu[2]) << "the client record made after the backup tells the states apart";
    {
        // a crash halfway through the system's moves leaves some files of each state
        const auto halb = tabellen(staende + QStringLiteral("/1/system")), halbFibu = tabellen(staende + QStringLiteral("/1/fibu"));
        EXPECT_TRUE((halb != alt[1] || halbFibu != alt[2]) && (halb != neu[1] || halbFibu != neu[2])) << "neither state whole";
    }

    const auto hinlegen = [&](int stand) {
        const QStringList o = orte();
        for (int i = 0; i < o.size(); ++i) {
            QDir(o[i]).removeRecursively();
            const QString von = staende + u'/' + QString::number(stand) + u'/' + teile[i];
            if (QDir(von).exists()) {
                ASSERT_TRUE(ordnerKopieren(von, o[i])) << o[i].toStdString();
            }
        }
    };
    for (int i = 0; i < schritte.size(); ++i) {
        SCOPED_TRACE(schritte[i].toStdString());
        const bool neuErwartet = i >= 5;
        ASSERT_NO_FATAL_FAILURE(hinlegen(i));
        // the repairs the program's start and log-in run, in their order
        ASSERT_NO_THROW(DBRuecksichernSystemNachholen(DBRuecksichernSystemOrdner(system, fibu)));
        ASSERT_NO_THROW(DBRuecksichernNachholen(ordner));
        const auto jetzt = tabellen(ordner), jetztSystem = tabellen(system), jetztFibu = tabellen(fibu);
        EXPECT_TRUE(jetzt == (neuErwartet ? neu[0] : alt[0])) << "client";
        EXPECT_TRUE(jetztSystem == (neuErwartet ? neu[1] : alt[1])) << "system database";
        EXPECT_TRUE(jetztFibu == (neuErwartet ? neu[2] : alt[2])) << "program database";
        for (const QString& o : orte().mid(1, 2))
            EXPECT_FALSE(QFileInfo::exists(o)) << o.toStdString();
        for (const QString& o : {system, fibu})
            EXPECT_FALSE(QFileInfo::exists(o + QStringLiteral("Restore-Alt"))) << o.toStdString();

        // the program started on the disk as the crash left it repairs it on its own way in
        ASSERT_NO_FATAL_FAILURE(hinlegen(i));
        wiederAnmeldenErwarten();
        ASSERT_EQ(starten([&](TfmMainFibu&) {
            ASSERT_NE(dbMandant, nullptr);
            EXPECT_EQ(saldo("2700"), betrag(neuErwartet ? "120" : "180"));
            EXPECT_EQ(mandant14(), !neuErwartet);
            for (const QString& o : {system, fibu})
                EXPECT_FALSE(QFileInfo::exists(o + QStringLiteral("Restore-Alt"))) << o.toStdString();
        }), 0);
        ASSERT_EQ(ui.services.Pending(), 0);
    }
}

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
        const auto ruecksichern = [&](const QString& meldung) { menueRuecksichern(main, archiv, meldung); };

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
