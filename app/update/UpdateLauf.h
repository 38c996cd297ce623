#pragma once
// The installation run of an update: disk space, maintenance mode, a private copy of the package
// whose signature is checked once more, the check and administration lock of every database,
// the backup of system and client data into a fresh folder of the run, and the hand-over of the
// package to the system's package installer. The installer is a command of the program's ini
// ("[Aktualisierung] Installationsbefehl"), run as an argument list with the package appended,
// and its exit code decides: a failed installation leaves data and program as they were.

#include "base/utils/VersionUtils.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// Default of the install command: the system's package installer through polkit.
inline constexpr const char* kInstallationsbefehlStandard = "pkexec apt-get install --yes --reinstall";
inline constexpr const char* kInstallationsbefehlSchluessel = "Installationsbefehl";

// What the caller hands the wizard (the shell's update command fills it from the installation).
struct TUpdateEingaben {
    QString basisOrdner;        // ends with '/'
    QString exeOrdner;          // program folder with the ini file and the update state
    QString sicherung;          // default backup folder
    QString maintenanceLockFile;
    QStringList systemdateien;  // files and masks of the system data
    QStringList mandantendateien; // file names (or masks) of one client database
    QStringList sysDBs;         // system database folders
    QStringList mandantDBs;     // client database folders
    VersionUtils::TVersion aktuelleVersion;
    // The program's ini file (the install command and the signature key); empty: exeOrdner + "Bravell.ini".
    QString iniDatei;
    // The workflow server's maintenance switch; unset: that server is not available yet.
    std::function<bool(bool betreten)> workflowWartung;
};

struct TUpdateLaufOptionen {
    QString paket;            // the checked package (file of the source)
    VersionUtils::TVersion neueVersion;
    bool datenPruefen = true;
    bool sichern = true;
    QString sicherungsOrdner;
    bool alleMandantenOeffnen = true;
};

class TUpdateLauf {
public:
    TUpdateLauf(const TUpdateEingaben& eingaben, const TUpdateLaufOptionen& optionen);

    // Runs the update up to the hand-over; true when the new version is installed and the
    // program is to end. Questions answered No end it with EAbort; errors raise.
    // info shows the run's progress line (the summary page).
    bool Durchfuehren(const std::function<void(const QString&)>& info);

    // The folder of this run's backup (below the chosen backup folder), once made.
    QString sicherungsLauf() const { return fSicherungsLauf; }
    QString iniDatei() const;

    // Bytes needed on the backup folder's file system (system files and client files to back up).
    static int64_t Platzbedarf(int64_t gesamt, int64_t groessteDatei, bool sichern, int64_t groessteSystemdatei, bool ohneSystemdateien);

private:
    QString paketKopieren();
    void wartungBetreten();
    void datenbankenPruefen(const std::function<void(const QString&)>& info);
    void sichern(const std::function<void(const QString&)>& info);
    int installieren(const QString& paket, QString& ausgabe);
    QStringList mandantenDateien() const;

    TUpdateEingaben fEin;
    TUpdateLaufOptionen fOpt;
    QString fSicherungsLauf;
};

// A private copy of the package (and its signature) in a new folder "ZAP*.tmp" of werkzeug, its
// signature checked again and its version compared: what is installed is what was checked.
QString UpdatePaketKopieren(const QString& werkzeug, const QString& paket, VersionUtils::TVersion version, const QString& schluessel);
// Runs the install command of the ini file (its default: kInstallationsbefehlStandard) with the
// package as its last argument; its exit code, -1 when it cannot start, 255 when it crashed.
int UpdateInstallationsbefehl(const QString& iniDatei, const QString& paket, QString& ausgabe);

// The tool folder of the installation (downloads, package copies): base + "FBZAS/".
QString UpdateWerkzeugOrdner(const QString& basisOrdner);

// The final step at the first start after an update: the servers leave maintenance mode, the
// maintenance lock file goes and the leftovers of earlier runs are removed.
void UpdateErgebnisAufraeumen(const TUpdateEingaben& eingaben);
// Leftovers of update runs: package copy folders "ZAP*.tmp" of the tool folder.
void DeleteObsoleteFiles(const QString& exeOrdner, const QString& basisOrdner);
