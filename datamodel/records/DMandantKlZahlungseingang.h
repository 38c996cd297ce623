#pragma once
// Turnovers read from bank statements and the booking templates of the bank-statement automation:
// their relations, the document number as a number and the identification text.

#include "datamodel/layouts/DMandantBase.h"

class TWaehrung;
struct TWaehrungDaten;

class TZahlungseingang : public TBaseZahlungseingang {
    QK_OBJECT(TZahlungseingang, TBaseZahlungseingang, TRecordClassInfo)
public:
    // Also copies the group's code (empty for none).
    void SZEGruppe(TBaseZEGruppe* value);
    // The document number with at least eight digits and leading zeros.
    void SBelegnummer_asInteger(int32_t value);
    // 0 when the document number is no number.
    int32_t LBelegnummer_asInteger() const;

    // The lines in the order of (Sortierung, ID).
    TBaseZahlungseingangOP* LZahlungseingaengeOP_Sortierung_ID();

    QString IdText() override;
};

// One assignment of a turnover: an open item it pays, a new open item, or a G/L line (possibly
// below an open-item line), with its amounts in three currencies.
class TZahlungseingangOP : public TBaseZahlungseingangOP {
    QK_OBJECT(TZahlungseingangOP, TBaseZahlungseingangOP, TRecordClassInfo)
public:
    // Whether the euro changeover applies to the line's amounts.
    bool LWaehrung_Auto_Umstellung();
    // The secondary currency when the changeover applies, else the line's own one; the other one.
    TWaehrung* LWaehrung();
    TWaehrung* LWaehrung_Alternativ();
    TWaehrung* LWaehrung_Inland();
    TWaehrung* LWaehrung_Inland_Alternativ();
    TWaehrung* LWaehrung_1();
    // Stores the currency; one outside the EU never changes over.
    void SWaehrung(TBaseWaehrung* value);

#define ZAHLUNGSEINGANGOP_BETRAG(G)                                                                                    \
    Currency L##G##_Primaer();                                                                                         \
    Currency L##G##_Alternativ();                                                                                      \
    Currency L##G##_Inland();                                                                                          \
    Currency L##G##_Inland_Alternativ();                                                                               \
    /* The three parts in the line's own currency, at the rate of no particular date. */                              \
    void Schreibe##G(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,             \
                     Currency BetragZu2, double& Kurs, bool Ankaufskurs);
    ZAHLUNGSEINGANGOP_BETRAG(Betrag)
    ZAHLUNGSEINGANGOP_BETRAG(Skonto)
    ZAHLUNGSEINGANGOP_BETRAG(OP_OrigOffen)
#undef ZAHLUNGSEINGANGOP_BETRAG
};
