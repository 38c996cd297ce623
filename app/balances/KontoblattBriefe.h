#pragma once
// Account sheets by letter: one message of the mass mailing per account of a prepared account-sheet
// computation, addressed to the account's address, with the account's balance at the end of the
// period; the letters print through list 120 with the lines of each letter's own account.

#include "app/balances/Kontoblatt.h"
#include "app/messenger/MassMessenger.h"
#include "app/messenger/MassMessengerDruck.h"

#include "datamodel/records/DMandantKlKonto.h"

#include <memory>

class QWidget;
class TfmMassMessenger;
class TFormular;
class TMassMessageDataProviderKontoblatt;

inline constexpr int16_t kKontoblattBriefe = 120;

class TMassMessageCustomOptionsKontoblatt : public TMassMessageCustomOptions {
public:
    TMassMessageCustomOptionsKontoblatt(TMassMessage* msg, const TKonto& konto);

    TKonto& Konto() { return fKonto; }
    int32_t KontoID() const { return int32_t(fKonto.fID); }
    // Debit balance positive for a customer; a vendor's sign is turned.
    Currency Saldo;

    QString GetcoEmpfaengerID() override { return QString::number(FEmpfaengerID); }
    QString GetcoGruppenID() override { return QString::number(fKonto.fID); }
    QString GetDruckDokumentname() override { return QStringLiteral("Kontoblatt"); }
    QString GetValue(int index) override;
    QString GetasStringEx(bool) override { return QStringLiteral("O1"); }
    void SetasString(const QString&) override { }
    void SetValue(int, const QString&) override { }
    void ResetToDefault(bool resetAusgabemedium) override;
    void AssignFrom(TMassMessageCustomOptions* source) override;

private:
    TMassMessageDataProviderKontoblatt* provider() const;
    TKonto fKonto;
    int32_t FEmpfaengerID = 0;
};

class TMassMessageDataProviderKontoblatt : public TMassMessageDataProvider {
public:
    // The prepared computation with its selection; the provider owns it from here on.
    void SetStaticKontoData(std::unique_ptr<TKontoBlattBerechnung> value) { fStaticKontoData = std::move(value); }
    TKontoBlattBerechnung* StaticKontoData() const { return fStaticKontoData.get(); }
    // A copy of the chosen form; none takes each addressee's own.
    void SetFormular(const TFormular* value);
    TFormular* Formular() const { return fFormular.get(); }
    TKontoart KontoArt = kaKundenkonto;

    const TMassMessageCustomOptionsClass& GetCustomOptionsClass() override;
    QString GetFormCaption() override { return QStringLiteral("Kontoblatt"); }
    void LoadMessages() override;
    void BeforePrintJob() override;
    void AfterPrintJob(const TSelectedMassMessageList& l) override;
    bool AskPrintNextPreview() override { return true; }
    std::unique_ptr<TMassMessengerDruckCustomPrintOptions> CreateCustomPrintOptions(TMassMessengerDruck* mmd) override;

private:
    std::unique_ptr<TKontoBlattBerechnung> fStaticKontoData;
    std::unique_ptr<TFormular> fFormular;
    TKontoBlattBerechnung* fVorher = nullptr;
};

class TMassMessengerKontoblattCustomPrintOptions : public TMassMessengerDruckCustomPrintOptions {
public:
    TKontoart Kontoart = kaKundenkonto;
};

namespace KontoblattBriefe {

// Shows the mass mailing over the computation's accounts with that form (the window owns both).
TfmMassMessenger* Zeigen(QWidget* owner, std::unique_ptr<TKontoBlattBerechnung> daten, const TFormular* formular,
                              TKontoart art);

// The print factory of list 120, once per process.
void Installieren();
void Entfernen();

} // namespace KontoblattBriefe
