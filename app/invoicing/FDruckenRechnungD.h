#pragma once
// The print dialogs of customer invoices, templates and offers (list 121): the documents marked
// in the list of their kind, or all of a date range (only those not output yet, if asked), with
// the print form of the list, each document a message of the mass mailing with its own medium
// (printer, fax, e-mail, file). A finished run records the output state of each document.

#include "app/printing/forms/FBaseDruckenD.h"

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QPointer>

class QCheckBox;
class QPushButton;
class TfmMassMessenger;
class QRadioButton;
class TFormCustomBrowse;

class TfmDruckenRechnungD : public TfmBaseDruckenEinAusD {
    Q_OBJECT
public:
    explicit TfmDruckenRechnungD(QWidget* owner = nullptr);
    ~TfmDruckenRechnungD() override;

    uint16_t DialogListenID() const override;
    TEinAusDruckfilters SichtbareDruckfilter() const override;
    TKontoselectorModus KontoAuswahlModus() const override { return kmKundenkonto; }
    TBaseDruckOptionenClass OptionenKlasse() const override;
    std::unique_ptr<TObject> CreateCustomPrintOptions() override;
    void ValidateBeforePrint() override;
    void DruckBeendet(bool vorbereitet) override;
    void UpdateControls() override;
    // Proposes the form of the client's output setting of the list when it names one.
    void InitFormular() override;
    // With one document: its account's address, and its contact person when the address asks
    // for it.
    void FillEmpfaenger() override;
    // Opens the mass mailing over the collected documents; "Weiter" waits until it closes.
    void Print() override;
    // The open mass mailing of this dialog to the front; false when none is open.
    bool BringMassenversandToFront();
    TfmMassMessenger* Massenversand() const { return fMassenversand; }

    virtual TFakturierungArt Art() const { return faRechnung; }
    // The open list of the dialog's kind, none while none is open.
    TFormCustomBrowse* GetBrowser() const;
    // The list of the kind was printed from (checkIt), shown or closed.
    void BrowserStateChanged(bool checkIt);
    // The ids of the documents the print takes, in the order they are collected.
    std::vector<int32_t> DokumenteSammeln();

    QCheckBox* cbAusgewaehlte = nullptr;
    QCheckBox* cbNurNeue = nullptr;
    QCheckBox* cbRechnungen = nullptr;
    QRadioButton* rbLieferscheine = nullptr;
    QRadioButton* rbNurAbweichend = nullptr;
    QRadioButton* rbKeineLieferscheine = nullptr;
    QPushButton* nbMassenversandEinstellung = nullptr;

protected:
    void FormShow() override;
    // The captions of the kind; called once the controls exist.
    virtual void InitControls() { }
    // The class of the list of the dialog's kind.
    virtual TFormClass BrowserKlasse() const;

private:
    void ausgewaehltGeklickt();
    bool fAntirekurs = false;
    QPointer<TfmMassMessenger> fMassenversand;
    // The ids of the documents of the running print.
    std::vector<int32_t> fGedruckt;
};

class TfmDruckenRechnungRD : public TfmDruckenRechnungD {
    Q_OBJECT
public:
    using TfmDruckenRechnungD::TfmDruckenRechnungD;
    QString DialogCaption() const override { return QStringLiteral("Rechnungen Drucken"); }
};

class TfmDruckenRechnungVD : public TfmDruckenRechnungD {
    Q_OBJECT
public:
    using TfmDruckenRechnungD::TfmDruckenRechnungD;
    QString DialogCaption() const override { return QStringLiteral("Vorlagen Drucken"); }
    TFakturierungArt Art() const override { return faVorlage; }

protected:
    TFormClass BrowserKlasse() const override;
};

class TfmDruckenRechnungAD : public TfmDruckenRechnungD {
    Q_OBJECT
public:
    using TfmDruckenRechnungD::TfmDruckenRechnungD;
    QString DialogCaption() const override { return QStringLiteral("Angebote Drucken"); }
    TFakturierungArt Art() const override { return faAngebot; }

protected:
    void InitControls() override;
    TFormClass BrowserKlasse() const override;
};

namespace Rechnungsdruck {

// The dialog of the kind modeless in view mode beside the main window, an open one of exactly
// that class reused; printed from its list it takes the list's marked documents.
TfmDruckenRechnungD* Zeigen(TFakturierungArt art, QWidget* owner, bool ausListe);
// The open dialog of the kind, none while none is open.
TfmDruckenRechnungD* Offen(TFakturierungArt art);

} // namespace Rechnungsdruck
