#pragma once
// Backup of a client database folder (optionally with the system and the program-global
// database) into one zip archive, and the record of the last backup of each kind in the folder's
// "RCB.DDD". The databases are closed around the zip run through the database-state manager
// and every folder involved is held in administration mode meanwhile.

#include "base/utils/Rtl.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TIniFile;
class TZipFile;

enum TDBSichernArt : int { dbsaNormal = 0, dbsaSchnell, dbsaNotfall, dbsaKommandozeile, dbsaNichtVeltara, dbsaMandantJob };
enum TDBSichernStatus : int { dbssFertig = 0, dbssSichern, dbssAbbruch };

// The key prefix of a kind in section "DB-Sichern".
QString DBSichernPrefix(TDBSichernArt art);
// "FIBU0012.zip", "FIBU0999EA.zip" for the cash-basis sample folder, five digits from 10000.
QString DBSichernDateiname(int mandantCode, const QString& mandantOrdner);
// The comment's date line: "vom Montag, 5. Jänner 2026 um 10:30.".
QString DBSichernDatumZeile(const QDateTime& zeit);

class TDBSichernMgr {
public:
    TDBSichernMgr();
    ~TDBSichernMgr();
    TDBSichernMgr(const TDBSichernMgr&) = delete;
    TDBSichernMgr& operator=(const TDBSichernMgr&) = delete;

    QString MandantOrdner;
    QString Kommentar;
    QString ZielDateiname;
    TDBSichernArt SicherungsArt = dbsaNormal;
    QString Password;
    bool MitSystem = false;
    bool MitPruefen = false;
    // The client's report-structure files below the user import folder go with it.
    bool MitBWA = true;
    bool WithWaitInfo = false;
    bool Abort = false;
    std::function<void()> OnUpdateGUI;

    void SetZielPfad(const QString& pfad);
    QString ZielPfad() const { return FZielPfad; }
    QString ZipFileName() const;
    QString CurrInfo() const { return FCurrInfo; }
    int CurrPosition() const { return FCurrPosition; }
    QStringList Dateien() const;

    void SetupFiles();
    void PrepareZIP();
    void DBPruefen();
    void CloseDBs();
    void ReOpenDBs();
    bool DoZIP();
    // Backs the open client up into the target folder without a dialog, without the system
    // databases and without a check; raises when it fails (EAbort when it was aborted).
    void SichernOhneGUIEx(int mandantCode, const QString& matchcode);
    // The command line's backup of the open client into folder ziel, behind the wait window.
    static void SichernOhneGUI(const QString& ziel);
    // The zip library's reason when DoZIP returned false.
    QString Fehler() const { return FFehler; }

    static QDateTime GetLetzteSicherungDBInfo(const QString& dbDir, TDBSichernArt art, QString& zipFile, QString& username);
    // The same from the folder's "RCB.DDD" read once, for a caller that wants every kind.
    static QDateTime GetLetzteSicherungDBInfo(const TIniFile& ini, TDBSichernArt art, QString& zipFile, QString& username);
    static void SetLetzteSicherungDBInfo(const QString& dbDir, TDBSichernArt art, const QString& zipFile,
                                         const QString& username, const QDateTime& zeitpunkt, TDBSichernStatus status);

private:
    void notify();
    void dateienErmitteln();
    QStringList serverTabellenKopieren(const QStringList& dateien, const QString& kopien);
    void bwaDateienErmitteln();
    QString eintragName(const QString& datei, QString& info) const;

    std::unique_ptr<TZipFile> FzipDBs;
    QString FZielPfad;
    // Local copies of tables on a database server, each with the placeholder it stands for.
    QHash<QString, QString> FServerKopien;
    QStringList FSystemFiles;
    QStringList FMandantFiles;
    QStringList FBWAFiles;
    QString FImportOrdner;
    QSet<QString> FSystemNamen, FProgNamen, FMandantNamen;
    bool FMandantOffen = false;
    QString FSystemOrdner;
    QString FProgOrdner;
    QString FAnmeldename;
    QString FCurrInfo;
    QString FInfoItem;
    QString FFehler;
    int FCurrPosition = -1;
    bool FMandantWasOpen = false;
    bool FGeschlossen = false;
};

// Folder helpers shared by backup and restore: a path with its trailing separator, a relative
// one made absolute against base.
QString DBSichernOrdner(const QString& pfad, const QString& basis = QString());
// Whether the folder's tables live on a database server (its table files are placeholders).
bool DBSichernServerOrdner(const QString& ordner);
// Whether a path below a folder is the database server's own bookkeeping (its connection file
// and the placeholders' second names): never archived, never taken from an archive.
bool DBSichernServerVerwaltung(const QString& relativ);
// The subfolder of root whose name matches case-insensitively, with its separator; empty for none.
QString DBSichernUnterordner(const QString& root, const QString& name);
// The installation's base folder, against which relative targets count.
QString DBSichernBasisordner();

// Opens the archive (its directory checked for consistency) and reads the entries named nur (all
// when empty) through with their checksums and, encrypted, the password, writing nothing;
// eintraege >= 0 is the number of files it must hold. The reason it fails, an empty text when it
// passes. ohneGrenze: the archive is our own, its size sets no unpack limit.
QString DBSichernArchivPruefen(const QString& archiv, const QString& passwort, int eintraege = -1, bool ohneGrenze = false,
                               const QString& nur = QString());

// The archive password of the customer-number mode: the 32 hexadecimal digits of the MD5 digest
// of the customer number with the installation's archive-password suffix appended.
QString DBSichernKundennummerPasswort(const QString& kundennummer);
// The installation's customer number at the maker (program ini [Installation] "Kundennummer").
QString DBSichernKundennummer();
