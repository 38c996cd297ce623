#pragma once
// The print dialogs of report structures: a print form of the list, the fiscal year, the period,
// the net method and the structure to print; "Drucken" checks the structure and prints it with
// its values. The E1a dialog prints the basis structure on the tax form's list.

#include "app/evaluation/EAGliederungDruckOptionen.h"

#include "datamodel/records/DMandantKlEAGliederung.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FBase.h"

#include <QtCore/QPointer>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDateEdit;
class TFormular;

class TfmBaseDruckenEAGliederungD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmBaseDruckenEAGliederungD(QWidget* owner = nullptr);
    ~TfmBaseDruckenEAGliederungD() override;

    // What a variant answers: the structure kind it prints, its list, title and filters, and
    // whether the print dialog of the batch print asks for the medium.
    virtual TEAGliederungArt Art() const = 0;
    virtual uint16_t FuerListe() const;
    virtual QString Titel() const = 0;
    virtual TEinAusDruckfilters VisibleDruckfilter() const;
    virtual bool MitDruckenDialog() const { return true; }
    // Enables the option controls once the window has set them up.
    virtual void UpdateControls() { }
    // After the fiscal year moved the period to another year.
    virtual void BuchungsjahrGeaendert() { }

    // The first structure of the kind from code 0 on, or none.
    void StandardGliederung();
    // The structure of the typed code (none when it has another kind or no such root).
    void GliederungSuchen();
    // The client's print form of the typed code for the list (0 or empty: the list's best form).
    void FormularSuchen();
    // The year chosen (0: the program's current one); a year ending on another day than the
    // one shown before resets the period to the whole year and checks the net method.
    void JahrSetzen(int32_t buchungsjahrID);
    void nbBuchungsjahrClick();

    // The options of the controls: fiscal year, period (whole months where the edit takes
    // them), net method, the structure and the prior-year and budget flags of the form.
    std::unique_ptr<TEAGliederungDruckOptionen> CreateCustomPrintOptions();
    // Raises when the structure is missing or its check finds errors (the log shows them).
    void ValidateBeforePrint();
    // "Drucken": true when the print ran. While it runs the dialog's year is the program's
    // current one, so the list computes and prints in it; the previous one is put back after.
    bool nbDruckenClick();

    // The selected structure, a copy of its root record; none while none is chosen.
    TEAGliederung* FormEAGliederung() const { return fGliederung.get(); }
    // The form the print uses; none for the list's standard form.
    TFormular* Formular() const { return fFormular.get(); }
    // The description the prior-year and budget flags are read from.
    QString FormularBezeichnung() const;

    QLineEdit *edFormular = nullptr, *edBuchungsjahr = nullptr;
    TMkSpeedEdit* edEAGliederung = nullptr;
    QLabel *lbFormular = nullptr, *edEAGliederungBez = nullptr;
    QPushButton* nbBuchungsjahr = nullptr;
    TDateEdit *edVonDatum = nullptr, *edBisDatum = nullptr;
    QCheckBox* cbNettomethode = nullptr;
    QPushButton *nbDrucken = nullptr, *nbAbbrechen = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    // The main window changed or edited the current fiscal year: the dialog follows it.
    bool event(QEvent* e) override;

private:
    void gliederungZeigen(std::unique_ptr<TEAGliederung> g);
    std::unique_ptr<TEAGliederung> fGliederung;
    std::unique_ptr<TFormular> fFormular;
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
    QDate fAltBis;
    QWidget *fJahrZeile = nullptr, *fPeriodeZeile = nullptr;
    bool fEingerichtet = false;
};

// "E1a": the basis structure on the list of the tax form; the structure is fixed and the print
// goes to the preview without asking for the medium.
class TfmDruckenE1AD : public TfmBaseDruckenEAGliederungD {
    Q_OBJECT
public:
    explicit TfmDruckenE1AD(QWidget* owner = nullptr);
    ~TfmDruckenE1AD() override;

    // The one window, brought to the front on a second call.
    static QPointer<TfmDruckenE1AD>& Aktuell();
    static TfmDruckenE1AD* Oeffnen(QWidget* owner);

    TEAGliederungArt Art() const override { return gtBasis; }
    uint16_t FuerListe() const override;
    QString Titel() const override { return QStringLiteral("E1a"); }
    TEinAusDruckfilters VisibleDruckfilter() const override { return {eadBuchungsjahr}; }
    bool MitDruckenDialog() const override { return false; }
    void UpdateControls() override;
};

namespace DruckenEAGliederung {
// "&E1a..." of the main menu.
void Installieren();
void Entfernen();
} // namespace DruckenEAGliederung
