#pragma once
// The restore of a backup archive into one client's folder ("Daten rücksichern"), optionally with
// the system databases. The archive is unpacked into "Restore/" first and checked (its folders,
// the client database in it, the database builds); only then are the databases closed and the
// files swapped in, the replaced ones kept aside until every file is in place, so that a failure
// at any step leaves the client as it was.

#include "base/forms/FBase.h"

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
