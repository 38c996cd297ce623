/*
 * Runs one update from the first checks to the system's installer. TUpdateLauf::Durchfuehren takes
 * fixed steps: confirmation and disk space, a private checked copy of the package, maintenance
 * mode, database checks with locks, the optional backup and the installation. It commits the
 * TUpdateState around the backup and the installer, so that the next start can deal with an
 * interrupted run. The database locks sit in one list for the whole process and are released
 * whenever Durchfuehren returns or throws. Maintenance mode and the package copy outlast a
 * successful run until UpdateErgebnisAufraeumen ends them.
 */
#include "app/update/UpdateLauf.h"

#include "app/services/ZBISUtils.h"
#include "app/update/UpdatePaket.h"
#include "app/update/UpdateSignatur.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/schema/DBUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/UpdateUtils.h"
#include "base/values/Validators.h"
#include "datamodel/services/VeltaraConst.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStorageInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <vector>

namespace {

QString mitTrenner(QString ordner)
{
    // An empty folder stays empty; a separator added to it would turn it into the root folder.
    ordner.replace(u'\\', u'/');
    if (!ordner.isEmpty() && !ordner.endsWith(u'/'))
        ordner += u'/';
    return ordner;
}

QString mb(int64_t bytes)
{
    return QLocale().toString(double(bytes) / 1048576.0, 'f', 0) + QStringLiteral(" MB");
}

bool frage(const QString& text)
{
    // Closing the dialog counts as a refusal, as does every answer other than Yes.
    return UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes;
}

[[noreturn]] void abbrechen() { throw EAbort(QString()); }

// The database folders the run locked; released when the backup starts or the run ends.
std::vector<std::unique_ptr<TDBState>>& gesperrte()
{
    // The list owns the lock objects, so they outlive datenbankenPruefen, which fills it, until
    // sperrenLoesen lets them go.
    static std::vector<std::unique_ptr<TDBState>> liste;
    return liste;
}

void sperrenLoesen()
{
    for (auto& s : gesperrte())
        s->ReleaseAdminMode();
    // Emptying the list makes further calls harmless; Durchfuehren calls this before the backup
    // and again through its scope guard.
    gesperrte().clear();
}

} // namespace

QString UpdateWerkzeugOrdner(const QString& basisOrdner)
{
    return mitTrenner(basisOrdner) + mitTrenner(VeltaraConst::ZASSubDir());
}

TUpdateLauf::TUpdateLauf(const TUpdateEingaben& eingaben, const TUpdateLaufOptionen& optionen) : fEin(eingaben), fOpt(optionen)
{
    // Done once here, so the other methods can append a file name to these folders directly.
    fEin.basisOrdner = mitTrenner(fEin.basisOrdner);
    fEin.exeOrdner = mitTrenner(fEin.exeOrdner);
    fOpt.sicherungsOrdner = mitTrenner(fOpt.sicherungsOrdner);
}

QString TUpdateLauf::iniDatei() const
{
    // The fallback relies on the separator that the constructor added to the program folder.
    return fEin.iniDatei.isEmpty() ? fEin.exeOrdner + QStringLiteral("Bravell.ini") : fEin.iniDatei;
}

int64_t TUpdateLauf::Platzbedarf(int64_t gesamt, int64_t groessteDatei, bool sichern, int64_t groessteSystemdatei, bool ohneSystemdateien)
{
    // The base is 500 MB. With backup, 8000000000 bytes in all and a largest file of 2000000000
    // add 1000000000 and 3000000000, together 4524288000. Without backup, one and a half times the
    // largest system file is added, or 100 MB when no system files are given.
    int64_t bedarf = 524288000;
    if (sichern)
        return bedarf + gesamt / 8 + groessteDatei * 3 / 2;
    return bedarf + (ohneSystemdateien ? 104857600 : groessteSystemdatei * 3 / 2);
}

QStringList TUpdateLauf::mandantenDateien() const
{
    QStringList dateien;
    // Each client folder is combined with each name. The results may hold wildcards or name files
    // that do not exist; sichern sorts that out.
    for (const QString& ordner : fEin.mandantDBs)
        for (const QString& name : fEin.mandantendateien)
            dateien << mitTrenner(ordner) + name;
    return dateien;
}

bool TUpdateLauf::Durchfuehren(const std::function<void(const QString&)>& info)
{
    const QString produkt = VeltaraConst::ProductName();
    // Covers the ways out by exception as well, for example a refused question after the databases
    // were locked.
    const auto aufraeumen = qScopeGuard([] { sperrenLoesen(); });

    // 1. The same version again only when the user wants it.
    if (fEin.aktuelleVersion.Version != 0 && fEin.aktuelleVersion == fOpt.neueVersion
        && !frage(QStringLiteral("Es ist bereits %1 %2 installiert.\r\nSoll die Aktualisierung mit der gleichen Version trotzdem "
                                 "durchgeführt werden?")
                      .arg(produkt, FormatInfoLong(fEin.aktuelleVersion))))
        abbrechen();

    // 2. The update state of the program folder: an unfinished update is finished or rolled back
    // by the next start, never overrun by a new one.
    auto st = std::make_unique<TUpdateState>(fEin.exeOrdner);
    // Tested before anything is written, so the record of an unfinished update stays as the next
    // start needs it.
    if (st->state() != usFine) {
        info(QStringLiteral("Diese Installation ist in einem unvollständigen Zustand und kann daher nicht aktualisiert werden."));
        throw EValidationViolation(QStringLiteral("Diese Installation ist in einem unvollständigen Zustand und kann daher nicht "
                                                  "aktualisiert werden."));
    }
    st->SetAlleMandantenOeffnen(fOpt.alleMandantenOeffnen);
    st->Commit();

    // 3. Disk space on the backup folder's file system.
    info(QStringLiteral("Bedarf an Plattenspeicher wird ermittelt."));
    int64_t groessteSystem = 0, groessteMandant = 0;
    const int64_t system = GetSizeForFilesAndLargest(fEin.systemdateien, groessteSystem);
    const int64_t mandant = GetSizeForFilesAndLargest(mandantenDateien(), groessteMandant);
    const int64_t bedarf = Platzbedarf(system + mandant, groessteMandant, fOpt.sichern, groessteSystem, fEin.systemdateien.isEmpty());
    // The backup folder may not exist yet, and free space can be asked only for an existing path.
    // The loop climbs to the nearest existing parent: for "/srv/a/b/" with only "/srv" present it
    // tries "/srv/a/" and ends at "/srv/".
    QString pruefOrdner = fOpt.sicherungsOrdner;
    while (!pruefOrdner.isEmpty() && !QFileInfo(pruefOrdner).isDir())
        pruefOrdner = QFileInfo(QDir::cleanPath(pruefOrdner)).path() + u'/';
    const QStorageInfo platz(pruefOrdner.isEmpty() ? fEin.basisOrdner : pruefOrdner);
    // An unknown amount is -1 and so below any need: the user is asked then too, with a text of
    // its own.
    const int64_t frei = platz.isValid() ? platz.bytesAvailable() : -1;
    const QString laufwerk = platz.isValid() ? platz.rootPath() : pruefOrdner;
    info(QStringLiteral("Es sind %1 auf %2 verfügbar.\r\nEs werden ca. %3 benötigt.").arg(mb(frei), laufwerk, mb(bedarf)));
    if (frei < bedarf) {
        QString text = QStringLiteral("Zum Sichern der bestehenden Version in '%1'\r\nsind ca. %2 freier Plattenspeicher erforderlich.\r\n")
                           .arg(QDir::toNativeSeparators(fOpt.sicherungsOrdner), mb(bedarf));
        text += frei < 0 ? QStringLiteral("Es kann nicht festgestellt werden wieviel Plattenspeicher\r\nauf dem Laufwerk '%1' frei ist.\r\n").arg(laufwerk)
                         : QStringLiteral("Derzeit sind nur %1 frei.\r\n").arg(mb(frei));
        text += QStringLiteral("Wollen Sie die Aktualisierung trotzdem durchführen?");
        if (!frage(text))
            abbrechen();
    }

    // 4. A private copy of the package, checked again: what is installed is what was checked.
    const QString paket = paketKopieren();

    // 5. Maintenance: the servers and the lock file keep the other programs out.
    wartungBetreten();

    // 6. Every database checked, in a complete state and locked for administration.
    datenbankenPruefen(info);

    // 7. Backup into a folder of this run.
    if (fOpt.sichern) {
        QDir().mkpath(fOpt.sicherungsOrdner);
        // The folder belongs to this run alone, which lets the error handlers below delete it
        // whole without touching older backups.
        fSicherungsLauf = fOpt.sicherungsOrdner + QStringLiteral("Aktualisierung-")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'/';
        // The suffix goes on the name tried last, so after "X/" come "X-2/" and then "X-2-3/"
        // until a name is free.
        for (int n = 2; QFileInfo::exists(fSicherungsLauf); ++n)
            fSicherungsLauf = fSicherungsLauf.left(fSicherungsLauf.size() - 1) + QStringLiteral("-%1/").arg(n);
        if (!QDir().mkpath(fSicherungsLauf))
            throw EOSError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(fSicherungsLauf)));
        // The backup folder is recorded and committed before the first archive is written, so an
        // interrupted backup is visible in the state.
        st->Prepare(fSicherungsLauf);
        st->Commit();
        sperrenLoesen();
        try {
            sichern(info);
            // Only archives under their final names are recorded; the client archive is absent
            // when there are no client databases.
            for (const QString& name : {QStringLiteral("System.zav"), QStringLiteral("Daten.zav")})
                if (QFileInfo::exists(fSicherungsLauf + name))
                    st->AddArchive(name);
            st->Commit();
        } catch (EAbort&) {
            // A cancel is passed on as it is, whereas the handler below wraps other errors in a
            // message about the failed backup. Both remove the incomplete folder.
            st->Repair();
            QDir(fSicherungsLauf).removeRecursively();
            throw;
        } catch (Exception& e) {
            st->Repair();
            QDir(fSicherungsLauf).removeRecursively();
            throw Exception(QStringLiteral("Das Sichern des Vorzustandes ist gescheitert. Die unvollständige Sicherung wurde "
                                           "gelöscht!\r\n\r\n")
                            + e.Message());
        }
    } else {
        sperrenLoesen();
    }

    // 8. The package goes to the system's installer; its exit code decides.
    st->Update();
    st->Commit();
    info(QStringLiteral("Aktualisierung wird gestartet."));
    QString ausgabe;
    // Zero is the sole success. A negative value means the installer did not start, a positive one
    // that it ran and failed.
    const int rc = installieren(paket, ausgabe);
    if (rc != 0) {
        // Nothing of the data was changed yet, and a failed installer leaves the installed
        // program: the state goes back to fine, the backup stays for the record.
        st->ForceFine();
        st->Commit();
        st.reset();
        UpdateErgebnisAufraeumen(fEin);
        QString text = rc < 0 ? QStringLiteral("Das Installationsprogramm konnte nicht gestartet werden.")
                              : QStringLiteral("Die Installation des Aktualisierungspakets ist gescheitert (Rückgabewert %1).").arg(rc);
        // Only the last 2000 characters are kept, so a long installer log does not fill the
        // message.
        if (!ausgabe.trimmed().isEmpty())
            text += QStringLiteral("\r\n\r\n") + ausgabe.trimmed().right(2000);
        info(text);
        throw Exception(text);
    }
    // The next start converts the clients and finishes the update.
    st->StartFinalize();
    st->Commit();
    info(QStringLiteral("Aktualisierung läuft."));
    return true;
}

QString TUpdateLauf::paketKopieren()
{
    // Runs before maintenance mode begins, so an unusable package ends the run before other users
    // are kept out.
    return UpdatePaketKopieren(UpdateWerkzeugOrdner(fEin.basisOrdner), fOpt.paket, fOpt.neueVersion, UpdateSignaturSchluessel(iniDatei()));
}

QString UpdatePaketKopieren(const QString& werkzeug, const QString& paket, VersionUtils::TVersion version, const QString& schluessel)
{
    QDir().mkpath(werkzeug);
    // The name has to match the pattern "ZAP*.tmp", by which DeleteObsoleteFiles finds the folder
    // later.
    QTemporaryDir kopie(werkzeug + QStringLiteral("ZAPXXXXXX.tmp"));
    if (!kopie.isValid())
        throw EOSError(QStringLiteral("Im Ordner %1 kann kein Arbeitsordner angelegt werden.").arg(QDir::toNativeSeparators(werkzeug)));
    // The installer needs the copy after this function has returned, when the QTemporaryDir object
    // is already gone.
    kopie.setAutoRemove(false);
    // Only the owner may enter or change the folder, so other accounts cannot exchange the copy
    // between the check and the installation.
    QFile::setPermissions(kopie.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The system's installer takes a Debian package by its extension.
    const QString ziel = kopie.path() + QStringLiteral("/%1_%2.deb").arg(QString::fromLatin1(kUpdatePaketName), FormatInfoShort(version));
    // The signature is copied along under the matching name, so that the pair is complete in the
    // private folder.
    if (!QFile::copy(paket, ziel) || !QFile::copy(paket + QString::fromLatin1(kSignaturEndung), ziel + QString::fromLatin1(kSignaturEndung)))
        throw EOSError(QStringLiteral("Das Aktualisierungspaket %1 kann nicht nach %2 kopiert werden.")
                           .arg(QDir::toNativeSeparators(paket), QDir::toNativeSeparators(kopie.path())));
    // The copy is read, not the source, so a change to the source after this point has no effect
    // on what is installed.
    const TUpdatePaketInfo info = UpdatePaketLesen(ziel, schluessel);
    if (!info.gueltig)
        throw EValidationViolation(info.grund);
    // A valid package of another version is refused too, because the user confirmed the update for
    // this version.
    if (info.version != version)
        throw EValidationViolation(QStringLiteral("Das Aktualisierungspaket wurde während der Aktualisierung ausgetauscht."));
    return ziel;
}

void TUpdateLauf::wartungBetreten()
{
    if (!GetZBISUtils().enterMaintenanceMode(QString()))
        GetZBISUtils().ShowLastError();
    // An unset callback skips this step; one that reports failure ends the run before any database
    // is touched.
    if (fEin.workflowWartung && !fEin.workflowWartung(true))
        throw Exception(QStringLiteral("Aktualisierung abgeborchen: Fehler bei der Kommunikation mit dem Veltara-Workflow Server!\r\n"));
    // Other programs see the lock by the file's existence, so it is created without content. An
    // empty path means that no lock file is used.
    if (!fEin.maintenanceLockFile.isEmpty() && !QFileInfo::exists(fEin.maintenanceLockFile)) {
        QDir().mkpath(QFileInfo(fEin.maintenanceLockFile).absolutePath());
        QFile f(fEin.maintenanceLockFile);
        if (!f.open(QIODevice::WriteOnly))
            throw EOSError(QStringLiteral("Die Sperrdatei %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(fEin.maintenanceLockFile)));
    }
}

// Goes through system and client folders in one pass. An incomplete database ends the run at once,
// while errors in the data are collected and put to the user in one question at the end.
void TUpdateLauf::datenbankenPruefen(const std::function<void(const QString&)>& info)
{
    QStringList ordner = fEin.sysDBs + fEin.mandantDBs;
    if (ordner.isEmpty())
        return;
    info(QStringLiteral("Die Datenbanken werden überprüft."));
    QStringList fehler;
    WaitIndicator().Init(0, ordner.size(), QStringLiteral("Die Datenbanken werden überprüft."));
    int n = 0;
    for (const QString& roh : ordner) {
        const QString dir = mitTrenner(roh);
        WaitIndicator().Info(n++, QStringLiteral("DB: ") + QDir::toNativeSeparators(dir));
        // A folder that is missing or holds no database is passed over without an error.
        if (!QFileInfo(dir).isDir() || !TDBState::HasDB(dir))
            continue;
        if (fOpt.datenPruefen) {
            std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("CHECK"), dir, -2));
            d->CheckEx(CheckOption(coPrimary) | CheckOption(coAttribs), [&](TRecord*, Exception& e, bool& skipTable, bool& stop) {
                fehler << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dir), e.Message());
                // Both flags stay false so that the check goes on after an error and the question
                // below can show more than the first one.
                skipTable = false;
                stop = false;
            });
        }
        auto state = std::make_unique<TDBState>(dir);
        state->Read();
        if (!state->complete()) {
            const QString text = QStringLiteral("Die Datenbank in %1 ist in einem fehlerhaften Zustand.").arg(QDir::toNativeSeparators(dir));
            info(text);
            throw EValidationViolation(text);
        }
        state->SetAdminMode();
        // From here on the lock belongs to the shared list. If a later database fails, the scope
        // guard in Durchfuehren releases those already locked.
        gesperrte().push_back(std::move(state));
    }
    // The text shows 20 errors at most, to keep the dialog readable. Refusing cancels the run, and
    // its locks are released.
    if (!fehler.isEmpty()
        && !frage(QStringLiteral("Eine Datenüberprüfung hat Fehler festgestellt. Die Aktualisierung von %1 kann daher scheitern.\r\n"
                                 "Soll diese Aktualisierung trotzdem durchgeführt werden?\r\n\r\n")
                      .arg(VeltaraConst::ProductName())
                  + fehler.mid(0, 20).join(QStringLiteral("\r\n"))))
        abbrechen();
}

void TUpdateLauf::sichern(const std::function<void(const QString&)>& info)
{
    // Each archive is written under a temporary name and takes its name only when complete.
    const auto archiv = [&](const QString& name, const QString& titel, const std::function<void(TArchive&)>& fuellen) {
        info(titel);
        WaitIndicator().Init(0, 1000, titel);
        const QString tmp = fSicherungsLauf + name + QStringLiteral(".tmp");
        {
            // The inner block destroys the archive object before the rename, so the file is closed
            // when it gets its final name.
            TArchive a(tmp, false, true);
            fuellen(a);
            a.Close();
        }
        if (!QFile::rename(tmp, fSicherungsLauf + name))
            throw EOSError(QStringLiteral("Die Sicherung %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(fSicherungsLauf + name)));
    };
    // The system archive is always made, the client archive only when client databases are given.
    archiv(QStringLiteral("System.zav"), QStringLiteral("Sichern der Systemdaten: "), [&](TArchive& a) {
        for (const QString& spec : fEin.systemdateien)
            a.AddFileSpec(spec);
    });
    if (!fEin.mandantDBs.isEmpty())
        archiv(QStringLiteral("Daten.zav"), QStringLiteral("Sichern der Mandantendaten: "), [&](TArchive& a) {
            for (const QString& datei : mandantenDateien()) {
                // Names with wildcards go to the archive as a pattern. A plain name is added only
                // if the file exists, since not every client folder has to hold every listed file.
                if (datei.contains(u'*') || datei.contains(u'?'))
                    a.AddFileSpec(datei);
                else if (QFileInfo::exists(datei))
                    a.AddFile(datei);
            }
        });
}

int TUpdateLauf::installieren(const QString& paket, QString& ausgabe) { return UpdateInstallationsbefehl(iniDatei(), paket, ausgabe); }

int UpdateInstallationsbefehl(const QString& iniDatei, const QString& paket, QString& ausgabe)
{
    const TIniFile ini(iniDatei);
    const QString befehl = ini.ReadString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kInstallationsbefehlSchluessel),
                                          QString::fromLatin1(kInstallationsbefehlStandard));
    // An argument list: the package path is one argument whatever characters it holds.
    QStringList argumente = QProcess::splitCommand(befehl);
    // An empty command reports the same -1 as a program that does not start, but leaves ausgabe
    // unchanged.
    if (argumente.isEmpty())
        return -1;
    // The first word is the program and the package path comes last: "tool -i" runs tool with "-i"
    // and the path.
    const QString programm = argumente.takeFirst();
    argumente << paket;
    QProcess p;
    // Error output goes into the same stream, so the text shown after a failure also holds the
    // installer's error messages.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QFileInfo(paket).absolutePath());
    p.start(programm, argumente);
    if (!p.waitForStarted(30000)) {
        ausgabe = p.errorString();
        return -1;
    }
    WaitIndicator().Init(-1, -1, QStringLiteral("Aktualisierung wird installiert."));
    // The events let the process end as well: its state, not the wait's answer, ends the loop.
    while (p.state() != QProcess::NotRunning) {
        p.waitForFinished(200);
        ausgabe += QString::fromLocal8Bit(p.readAll());
        // Keeps the wait display painted but leaves out user input, so no click can start
        // something else or close the window while the installer works.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Collects what arrived between the last read in the loop and the end of the process.
    ausgabe += QString::fromLocal8Bit(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit)
        return 255;
    return p.exitCode();
}

void DeleteObsoleteFiles(const QString& exeOrdner, const QString& basisOrdner)
{
    Q_UNUSED(exeOrdner); // the program folder belongs to the package manager
    // Only folders with the name pattern of UpdatePaketKopieren are removed, including copies left
    // by earlier runs; everything else in the tool folder stays.
    const QDir werkzeug(UpdateWerkzeugOrdner(basisOrdner));
    for (const QFileInfo& fi : werkzeug.entryInfoList({QStringLiteral("ZAP*.tmp")}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(fi.absoluteFilePath()).removeRecursively();
}

// Undoes wartungBetreten and removes the package copies. Where a step was never set up, an unset
// callback or empty path is skipped, and removing a lock file that does not exist has no effect.
void UpdateErgebnisAufraeumen(const TUpdateEingaben& eingaben)
{
    GetZBISUtils().leaveMaintenanceMode();
    if (eingaben.workflowWartung)
        eingaben.workflowWartung(false);
    // Left in place, the lock file would keep every other user out after the update.
    if (!eingaben.maintenanceLockFile.isEmpty())
        QFile::remove(eingaben.maintenanceLockFile);
    DeleteObsoleteFiles(eingaben.exeOrdner, eingaben.basisOrdner);
}
