#pragma once
// The dialog "EA-Übernahme": takes the client over into cash-basis accounting from the folder of
// the older cash-basis program, or converts the open double-entry client ("in EinAus Mandant
// umwandeln"). The backup question comes first; a failed run leaves the client as it was.

#include "app/takeover/EAUebernahme.h"

#include "base/forms/FBaseDetail.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TfmMainFibu;

class TfmEAUebernahme : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmEAUebernahme(QWidget* owner = nullptr);

    void SetBaseDir(const QString& pfad);
    void SetMandantNeuAnlage(bool wert) { fOpt.MandantNeuAnlage = wert; }
    void SetAutoImport(bool wert) { fAutoImport = wert; }
    void SetMandantFIBUtoEINAUS(bool wert)
    {
        fOpt.MandantFIBUtoEINAUS = wert;
        if (wert)
            fOpt.MandantNeuAnlage = true;
    }

    void FormShow() override;
    void Save() override;

    // The last run's result (tests and the caller read it after the dialog closed).
    const TEAUebernahmeErgebnis& Ergebnis() const { return fErgebnis; }
    // The backup to restore after a run that failed once its journal was in; empty otherwise.
    const QString& RuecksicherungsArchiv() const { return fRuecksichern; }

    QLabel* lbNeuanlage = nullptr;
    QLabel* lbOrdner = nullptr;
    QCheckBox* cbDoppelte = nullptr;
    QCheckBox* cbVereinnahmt = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QPushButton* nbNurXML = nullptr;

    // "&Extras > &Import > EA Übernahme..." and "Intern > Diverse > in EinAus Mandant umwandeln".
    static void Installieren();
    // A new client whose company keeps cash-basis books, at its first start: taken over from
    // ordner (its "EAMandant/<n>/" folder) at once, or without one set up as a cash-basis client.
    static void NeuerEinAusMandant(TfmMainFibu* main, const QString& ordner);
    static void Entfernen();

private:
    void automatisch();
    // At a new client's first start the restore cannot run inside its opening: the protocol and
    // the message name the backup instead.
    bool fRuecksichernMoeglich = true;
    // "nur OP xml": the invoices of "Journal.txt.xml" alone.
    void nurRechnungen();

    TEAUebernahmeOptionen fOpt;
    TEAUebernahmeErgebnis fErgebnis;
    bool fAutoImport = false;
    QString fRuecksichern;
};
