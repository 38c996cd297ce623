#pragma once
// The restore of a backup archive into one client's folder ("Daten rücksichern"), optionally with
// the system databases. The archive is unpacked into "Restore/" first and checked (its folders,
// the client database in it, the database builds); only then are the databases closed. The client's
// new folder is built beside the live one and swapped in by two renames, so that a failure or a
// crash at any step leaves the client whole, old or new; the system databases' files are swapped
// in one by one with the replaced ones kept aside until every file is in place.

#include "base/forms/FBase.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfmDBRuecksichernD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmDBRuecksichernD(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    bool FormShortCut(QKeyEvent* key) override;

    void SetMandant(int code, const QString& matchcode)
    {
        fMandantCode = code;
        fMatchcode = matchcode;
    }

    QString fSystemOrdner;
    QString fProgOrdner;
    QString fMandantOrdner;
    QString fDefaultPath;
    bool fAutoStart = false;
    bool fAutoClose = false;
    // The system databases were restored in this showing.
    bool fMitSystem = false;
    // The last restore of this showing went through (an automatic close answers OK either way).
    bool fErfolgreich = false;

    void nbOkClick();
    void nbCancelClick();
    // Reads the archive's comment and whether it needs a password.
    void ArchivPruefen();
    bool IsEncrypted() const { return FIsEncrypted; }

    QLineEdit* edQuelle = nullptr;
    QPlainTextEdit* meKommentar = nullptr;
    QCheckBox* cbSystem = nullptr;
    QLabel* lbInfo = nullptr;
    QProgressBar* pbInfo = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    QString quelle() const;
    void quelleWaehlen();
    bool fragen(const QString& archiv);
    bool versionenPruefen(const QString& restore, bool mitSystem);
    void ruecksichern(const QString& archiv, const QString& passwort, bool mitSystem);
    void steuerungAktivieren(bool an);

    int fMandantCode = 0;
    QString fMatchcode;
    bool fInZipping = false;
    bool fAbort = false;
    bool fEntpacken = false;
    bool FIsEncrypted = false;
    TModalResult fCancelResult = mrCancel;
};

// "Passworteingabe": the typed password after OK, else an empty text.
QString PasswortEingabe();

// The backup date from the second comment line ("vom Montag, 5. Jänner 2026 um 10:30."); invalid
// when the line does not read as one.
QDate DBRuecksichernDatum(const QString& zeile);

// Finishes or undoes a restore of the client folder that a crash interrupted: a new folder
// complete beside a folder set aside goes in, anything else the old folder keeps; the leftovers
// go. Called before the client opens. A state it cannot tell apart raises, naming the folders.
void DBRuecksichernNachholen(const QString& mandantOrdner);
// The same for the folders whose files a restore with the system databases replaces one by one
// (system and program databases, the report-structure templates): the restore counts when its
// client folder's swap went through, and their moves are finished, else undone. Called at the
// program's start before the system databases open, and before every restore; without the
// folder's list of moves (a restore of an earlier build) raises, naming the folder.
void DBRuecksichernSystemNachholen(const QStringList& ordner);
// The folders of the system databases and templates for DBRuecksichernSystemNachholen.
QStringList DBRuecksichernSystemOrdner(const QString& system, const QString& fibu);

// Called at each step of the client folder's swap with the step's name (tests look at the disk
// there, as a crash at that moment would leave it).
std::function<void(const QString&)>& DBRuecksichernSchritt();
