#pragma once
// The database status of the installation ("DBStatus"), for administrators: per program user the
// instances registered as running, as automation instances or left behind by a crash; per client
// its folder, database build and the days since each kind of backup. It only reads.

#include "app/services/DBSichern.h"

#include "base/forms/FBase.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>
#include <vector>

class QPushButton;
class QTreeWidget;

struct TLetzteSicherungInfo {
    TDBSichernArt Art = dbsaNormal;
    QDateTime Datum;
    QString ZipFile;
    QString UserName;

    bool HasInfo() const { return Datum.isValid(); }
    // Whole days from the backup to today.
    int RelTage(const QDate& heute) const { return int(Datum.date().daysTo(heute)); }
    QString Short(const QDate& heute) const { return HasInfo() ? QString::number(RelTage(heute)) : QString(); }
};

struct TDBMandantStatus {
    int Code = 0;
    QString Matchcode;
    int DBVersion = -1;
    QString Dir;
    bool DirOK = false;
    bool DirInFBDaten = false;
    // One per kind, in the kinds' order.
    std::vector<TLetzteSicherungInfo> Sicherungen;

    // One entry without backup for every kind.
    void SicherungenAnlegen();

    // The latest backup that is no emergency backup; invalid when there is none.
    QDateTime LetzteSicherungDatum() const;
};

struct TDBBenutzerDetailStatus {
    QString ComputerName;
    QString Status;
};

struct TDBBenutzerStatus {
    QString Anmeldename;
    QString Name;
    bool AktivAlt = false;
    int AktivCount = 0;
    int COMCount = 0;
    int AbsturzCount = 0;
    std::vector<TDBBenutzerDetailStatus> Details;

    // One running (or crashed) instance by its activity text.
    void InstanzHinzufuegen(const QString& text, bool absturz);
};

class TDBStatusMgr {
public:
    // Collects everything anew.
    void Start();

    std::vector<TDBBenutzerStatus> BenutzerStatusListe;
    std::vector<TDBMandantStatus> MandantStatusListe;
};

// The text of the "DBBuild" column and its colour (none: the standard colour).
QString DBStatusBuildText(const TDBMandantStatus& m);
std::optional<QColor> DBStatusBuildFarbe(const TDBMandantStatus& m);
// The colour of a backup column's cell of the kind; none: not coloured.
std::optional<QColor> DBStatusSicherungFarbe(const TDBMandantStatus& m, TDBSichernArt art, const QDate& heute);

class TfmDBStatus : public TFormBase {
    Q_OBJECT
public:
    explicit TfmDBStatus(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;
    bool FormShortCut(QKeyEvent* key) override;
    // Empties both trees and fills them from a new collection.
    void Aktualisieren();

    QTreeWidget* tvBenutzer = nullptr;
    QTreeWidget* tvMandanten = nullptr;
    QPushButton* nbRefresh = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    bool FDidShow = false;
};
