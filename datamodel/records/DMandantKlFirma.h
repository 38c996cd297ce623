#pragma once
// The company record of the open client (the one row of table Firma, ID 0): name and address,
// country and home country, primary and secondary currency, house tax office, the accounts of
// opening balance, P&L and rounding differences, which must stay tax-free.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class TFirma : public TBaseFirma {
    QK_OBJECT(TFirma, TBaseFirma, TRecordClassInfo)
public:
    // The company record, or none when the client has none.
    static std::unique_ptr<TFirma> CreateAndInit();

    // Home currency: the secondary one when the currencies are swapped, else the primary one.
    TBaseWaehrung* LWaehrung_Inland();
    void SWaehrung_Inland(TBaseWaehrung* value);
    TBaseWaehrung* LWaehrung_Alternativ();
    void SWaehrung_Alternativ(TBaseWaehrung* value);
    int32_t LWaehrung_Inland_ID() const { return fPrim_Sek_tauschen ? fWaehrung_Sek_ID : fWaehrung_Pri_ID; }
    int32_t LWaehrung_Alternativ_ID() const { return fPrim_Sek_tauschen ? fWaehrung_Pri_ID : fWaehrung_Sek_ID; }
    // The language of the company's country; none without a country.
    TBaseSprache* LSprache();
    // The VAT id of the house tax office; empty without one.
    QString LUID_Nummer();
    QString LHausnummer() const;
    QString LStrasseOhneHausnummer() const;
    // The house tax office for a country rule; none when there is none. The caller owns it.
    std::unique_ptr<TBaseHausfinanzamt> CreateHF(TLandesregel lr);

    // Relations (none for a reference 0).
    TBaseNation* LNation();
    void SNation(TBaseNation* value);
    TBasePostleitzahl* LPostleitzahl();
    void SPostleitzahl(TBasePostleitzahl* value);
    TBaseNation* LInlandNation();
    void SInlandNation(TBaseNation* value);
    TBaseWaehrung* LWaehrung_Primaer();
    void SWaehrung_Primaer(TBaseWaehrung* value);
    TBaseWaehrung* LWaehrung_Sekundaer();
    void SWaehrung_Sekundaer(TBaseWaehrung* value);
    TBaseHausfinanzamt* LHausfinanzamt();
    void SHausfinanzamt(TBaseHausfinanzamt* value);
    TBaseLieferant* LGKKLieferant();
    void SGKKLieferant(TBaseLieferant* value);
    TBaseSachkonto* LEB_Konto();
    void SEB_Konto(TBaseSachkonto* value);
    TBaseSachkonto* LGuV_Konto();
    void SGuV_Konto(TBaseSachkonto* value);
    TBaseSachkonto* LEuroDiv_Konto();
    void SEuroDiv_Konto(TBaseSachkonto* value);
    TBaseProfitcenter* LDefProfitcenter();
    void SDefProfitcenter(TBaseProfitcenter* value);
    TBaseBelegart* LGKKBelegart();
    void SGKKBelegart(TBaseBelegart* value);
    TBaseBelegart* LOPZusBelegart();
    void SOPZusBelegart(TBaseBelegart* value);
    TBaseSachkonto* LOPZusKonto();
    void SOPZusKonto(TBaseSachkonto* value);

    void SetupRelations() override;
    bool BeforeRemove() override;
    void BeforeChange() override;
};

// The company record of the open client; none while no client is open or it has none.
extern TFirma* firmenStamm;
// Opening the client reads it, closing frees it.
void CreateFirmenStamm();
void FreeFirmenStamm();

// Removes the document-archive links of a record, inside the caller's transaction; the archive's
// record class by default. Without one a record has no links to remove.
extern std::function<void(TRecord* rec)> BelegArchivRelationDeleteByRecord;
