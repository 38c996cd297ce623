#pragma once
// Gives the vouchers that move one cash account new consecutive document numbers over a date
// range of the current fiscal year: day by day, within a day first the receipts, then the
// payments. All days are renumbered in one transaction, so a failure leaves every number as it was.

#include "app/masterdata/FBaseStamm.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class QLineEdit;
class TBelegart;
class TKontoselector;
class TMkDateEditEx;
class TMkSpeedEdit;

struct TKassaNummerierung {
    int32_t belegartID = 0; // only days with a voucher of this type are renumbered
    int32_t kontoID = 0;    // the cash account
    TDateTime von, bis;
    QString erste;          // the first new number
};

// Renumbers in one transaction; tag hears each day before it is renumbered. Answers the number
// of vouchers renumbered; a failure rolls everything back and raises a message saying so.
int KassaNeuNummerieren(const TKassaNummerierung& auftrag, const std::function<void(TDateTime)>& tag = {});
// The document number of the last voucher of that day that moves the account; empty for none.
QString KassaStartnummer(int32_t kontoID, TDateTime datum);

class TfmKassaNeuNummerierung : public TFormWerkzeugD {
    Q_OBJECT
public:
    explicit TfmKassaNeuNummerierung(QWidget* owner = nullptr);
    ~TfmKassaNeuNummerierung() override;

    void FormShow() override;

    TMkSpeedEdit* edBelegart = nullptr;
    QLineEdit* edBelegartBez = nullptr;
    TMkSpeedEdit* edKonto = nullptr;
    QLineEdit* edKontoBez = nullptr;
    TMkDateEditEx* edVonDatum = nullptr;
    TMkDateEditEx* edBisDatum = nullptr;
    QLineEdit* edBelegnummer = nullptr;
    TKontoselector* ks = nullptr;

protected:
    void Ausfuehren() override;
    void Abbrechen() override { close(); }
    bool PrivateMessage(TPrivateMessage* msg) override;

private:
    void datenSetzen();
    void belegartAufloesen();
    void nummerVorschlagen();
    void pruefen();

    std::unique_ptr<TBelegart> fBelegart;
};

// The main menu's "Kassa Neu-Nummerierung...": one modeless instance, brought to the front when open.
void KassaNeuNummerierungZeigen();
