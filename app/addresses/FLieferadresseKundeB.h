#pragma once
// "Lieferadressen": the delivery addresses linked to one customer. It is the list of the
// customer's delivery-address field; it has no detail form, links are only added or removed. A
// link is added by choosing among all addresses (TfmLieferadresseAlleB).

#include "app/masterdata/FBaseStamm.h"

#include <cstdint>
#include <functional>
#include <memory>

class TAdresse;
class TMkSpeedEdit;

class TfmLieferadresseKundeB : public TFormEigentuemerB {
    Q_OBJECT
public:
    explicit TfmLieferadresseKundeB(QWidget* owner = nullptr);
    ~TfmLieferadresseKundeB() override;

    TFormClass GetDetailClass() override { return {}; }
    // The customer's address; the list opens on its link to lieferadresseID, else on its first.
    void SetfuerKunde(const TAdresse& kundenadresse, int32_t lieferadresseID);
    int32_t fuerKunde() const { return fKundeAdresseID; }
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    bool FindIsSegmented() override { return true; }
    void New() override;

    // The customer's address field: typed, an address number; chosen, one of these links,
    // whose delivery address the field takes.
    static TStammVerweis::TDef FeldDef();
    static void FuerFeld(TMkSpeedEdit* edit, std::function<const TAdresse*()> kundenadresse,
                         std::function<int32_t()> lieferadresseID);

private:
    int32_t fKundeAdresseID = 0;
};

// Every address that can be a delivery address, as the choice of a customer's new link.
class TfmLieferadresseAlleB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmLieferadresseAlleB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return {}; }
};
