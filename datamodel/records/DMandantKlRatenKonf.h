#pragma once
// Instalment plans as stored: the reusable plan of a payment term, the plan of one open item in
// the item's currency, and one instalment of such a plan. A plan record recomputes its
// instalments after its next write when its caller asks for it.

#include "datamodel/layouts/DMandantBase.h"

class TOPHeader;
class TRatenkonfOPDetail;
class TWaehrung;
class TZahlungsbedingung;
struct TWaehrungDaten;

class TRatenkonfiguration : public TBaseRatenkonfiguration {
    QK_OBJECT(TRatenkonfiguration, TBaseRatenkonfiguration, TRecordClassInfo)
public:
    TZahlungsbedingung* LZahlungsbedingung();
    void SZahlungsbedingung(TBaseZahlungsbedingung* value);
};

// The currency views shared by a plan of an open item and its instalments: the secondary
// currency when the changeover applies, else the record's own one; and the home currencies.
#define RATENKONF_WAEHRUNGSSICHTEN                                                                                     \
    bool LWaehrung_Auto_Umstellung();                                                                                  \
    TWaehrung* LWaehrung();                                                                                            \
    TWaehrung* LWaehrung_Alternativ();                                                                                 \
    TWaehrung* LWaehrung_Inland();                                                                                     \
    TWaehrung* LWaehrung_Inland_Alternativ();                                                                          \
    TWaehrung* LWaehrung_1();                                                                                          \
    /* Stores the currency; one outside the EU never changes over. */                                                  \
    void SWaehrung(TBaseWaehrung* value);

#define RATENKONF_BETRAGSSICHTEN(G)                                                                                    \
    Currency L##G##_Primaer();                                                                                         \
    Currency L##G##_Alternativ();                                                                                      \
    Currency L##G##_Inland();                                                                                          \
    Currency L##G##_Inland_Alternativ();                                                                               \
    void Schreibe##G(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,             \
                     Currency BetragZu2, double& Kurs, bool Ankaufskurs);

class TRatenkonfigurationOP : public TBaseRatenkonfigurationOP {
    QK_OBJECT(TRatenkonfigurationOP, TBaseRatenkonfigurationOP, TRecordClassInfo)
public:
    RATENKONF_WAEHRUNGSSICHTEN
    RATENKONF_BETRAGSSICHTEN(ErsteRate)
    RATENKONF_BETRAGSSICHTEN(Rate)
    RATENKONF_BETRAGSSICHTEN(LetzteRate)

    TOPHeader* LOP_Header();
    void SOP_Header(TBaseOPHeader* value);
    // The plan's instalments (a cursor owned by the plan), by their key ID or by position.
    TRatenkonfOPDetail* LRatenkonfOPDetails();
    TRatenkonfOPDetail* LRatenkonfOPDetails_Sortierung();

    // How many instalments at the start of the plan are fixed: the first open one ends the count.
    int32_t LFixierte_Anzahl();

    // The next write recomputes the plan's instalments from its settings and its open item.
    bool LRecalcAfterChange() const { return FRecalcAfterChange; }
    void SRecalcAfterChange(bool value) { FRecalcAfterChange = value; }

    void AfterChange() override;
    void BeforeStateChange() override;
    void CleanUp() override;

private:
    bool FRecalcAfterChange = false;
};

class TRatenkonfOPDetail : public TBaseRatenkonfOPDetail {
    QK_OBJECT(TRatenkonfOPDetail, TBaseRatenkonfOPDetail, TRecordClassInfo)
public:
    RATENKONF_WAEHRUNGSSICHTEN
    RATENKONF_BETRAGSSICHTEN(Rate)

    TRatenkonfigurationOP* LRatenkonfigurationOP();
    void SRatenkonfigurationOP(TBaseRatenkonfigurationOP* value);
};

#undef RATENKONF_WAEHRUNGSSICHTEN
#undef RATENKONF_BETRAGSSICHTEN
