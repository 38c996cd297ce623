#pragma once
// The print dialog of the goods-receipt book: the fiscal year and the months to print; "Weiter"
// numbers the chosen months first (only the new movements, or all anew) and prints list 117;
// "Übersicht" tells each month's numbering state.

#include "app/invoicing/WareneingangsbuchNummern.h"
#include "app/printing/forms/FBaseDruckenD.h"

#include <QtCore/QPointer>

class QCheckBox;
class QPushButton;

class TfmDruckenWareneingangsbuchD : public TfmBaseDruckenEinAusD {
    Q_OBJECT
public:
    explicit TfmDruckenWareneingangsbuchD(QWidget* owner = nullptr);
    ~TfmDruckenWareneingangsbuchD() override;

    uint16_t DialogListenID() const override;
    QString DialogCaption() const override { return QStringLiteral("Wareneingangsbuch"); }
    TEinAusDruckfilters SichtbareDruckfilter() const override { return {eadBuchungsjahr, eadDatumVonBis}; }
    TBaseDruckOptionenClass OptionenKlasse() const override;
    void BuchungsjahrGeaendert() override;
    void VorDrucken() override;
    void DruckBeendet(bool vorbereitet) override;
    std::unique_ptr<TObject> CreateCustomPrintOptions() override;

    // The month list of the chosen year rebuilt; both dates set to the proposed month.
    void MonateAktualisieren();
    void UebersichtZeigen();

    TWebNumMgr& WebNumMgr() { return fWebNumMgr; }

    QCheckBox* cbNurNeue = nullptr;
    QCheckBox* cbWarengruppenSummen = nullptr;
    QPushButton* nbUebersicht = nullptr;

private:
    TWebNumMgr fWebNumMgr;
};

namespace Wareneingangsbuch {

// The open dialog, none while none is open.
QPointer<TfmDruckenWareneingangsbuchD>& Offen();

// The dialog modeless in view mode beside the main window, an open one reused.
TfmDruckenWareneingangsbuchD* Zeigen(QWidget* owner);

} // namespace Wareneingangsbuch
