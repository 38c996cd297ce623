#pragma once
// Account sheets by letter: one message of the mass mailing per account of a prepared account-sheet
// computation, addressed to the account's address, with the account's balance at the end of the
// period; the letters print through list 120 with the lines of each letter's own account.

#include "app/balances/BriefTexte.h"
#include "app/balances/Kontoblatt.h"
#include "app/balances/KontoBriefe.h"

#include <memory>

class QWidget;
class TfmMassMessenger;
class TFormular;
class TMassMessageDataProviderKontoblatt;

inline constexpr int16_t kKontoblattBriefe = 120;

class TMassMessageCustomOptionsKontoblatt : public TKontoBriefOptionen {
public:
    using TKontoBriefOptionen::TKontoBriefOptionen;
    QString GetDruckDokumentname() override { return QStringLiteral("Kontoblatt"); }
    // The balance at the end of the sheet's period.
    void ResetToDefault(bool resetAusgabemedium) override;
    // A run for one area sends a customer's letter to its statistics customer's e-mail and fax.
    void BeforeResetToDefault2(TMMAusgabeEmpfaenger* empf) override;
    // The letter's head and foot text of level 995 in its language.
    QString Kontoblatt_Kopftext() { return BriefText(kBriefStufeKontoblatt, maKopf); }
    QString Kontoblatt_Fusstext() { return BriefText(kBriefStufeKontoblatt, maFuss); }

private:
    TMassMessageDataProviderKontoblatt* anbieter() const;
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

class TMassMessengerKontoblattCustomPrintOptions : public TKontoBriefDruckOptionen {
public:
    // The letter's texts of level 995; the date is the end of the running sheet's period.
    bool GetEmailTextEx(QObject* sender, QString& betreff, QString& text) override;

private:
    TBriefTexte fTexte;
};

namespace KontoblattBriefe {

// Shows the mass mailing over the computation's accounts with that form (the window owns both).
TfmMassMessenger* Zeigen(QWidget* owner, std::unique_ptr<TKontoBlattBerechnung> daten, const TFormular* formular,
                              TKontoart art);

// The print factory of list 120, once per process.
void Installieren();
void Entfernen();

} // namespace KontoblattBriefe
