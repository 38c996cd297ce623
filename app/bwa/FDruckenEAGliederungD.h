#pragma once
// The print dialogs of report structures: the income/expense print dialog with the structure to
// print; "Weiter" checks the structure and prints it with its values. The E1a dialog prints the
// basis structure on the tax form's list.

#include "app/evaluation/EAGliederungDruckOptionen.h"
#include "app/printing/forms/FBaseDruckenD.h"

#include "datamodel/records/DMandantKlEAGliederung.h"

#include "base/controls/MkCtrlsSpeed.h"

#include <QtCore/QPointer>

#include <memory>

class QLabel;

class TfmBaseDruckenEAGliederungD : public TfmBaseDruckenEinAusD {
    Q_OBJECT
public:
    explicit TfmBaseDruckenEAGliederungD(QWidget* owner = nullptr);
    ~TfmBaseDruckenEAGliederungD() override;

    // What a variant answers: the structure kind it prints, its list and title.
    virtual TEAGliederungArt Art() const = 0;
    virtual uint16_t FuerListe() const;
    virtual QString Titel() const = 0;
    uint16_t DialogListenID() const override { return FuerListe(); }
    QString DialogCaption() const override { return Titel(); }
    TEinAusDruckfilters SichtbareDruckfilter() const override;
    TBaseDruckOptionenClass OptionenKlasse() const override;

    // The first structure of the kind from code 0 on, or none.
    void StandardGliederung();
    // The structure of the typed code (none when it has another kind or no such root).
    void GliederungSuchen();

    // The options of the base dialog with the structure and the prior-year and budget flags of
    // the form's description.
    std::unique_ptr<TObject> CreateCustomPrintOptions() override;
    std::unique_ptr<TEAGliederungDruckOptionen> GliederungOptionen();
    // The structure typed without leaving the field counts too.
    void VorDrucken() override;
    // Raises when the structure is missing or its check finds errors (the log shows them).
    void ValidateBeforePrint() override;

    // The selected structure, a copy of its root record; none while none is chosen.
    TEAGliederung* FormEAGliederung() const { return fGliederung.get(); }

    TMkSpeedEdit* edEAGliederung = nullptr;
    QLineEdit* edEAGliederungBez = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void gliederungZeigen(std::unique_ptr<TEAGliederung> g);
    std::unique_ptr<TEAGliederung> fGliederung;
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
    TEinAusDruckfilters SichtbareDruckfilter() const override { return {eadBuchungsjahr}; }
    void UpdateControls() override;
};

namespace DruckenEAGliederung {
// "&E1a..." of the main menu.
void Installieren();
void Entfernen();
} // namespace DruckenEAGliederung
