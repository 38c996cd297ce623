#pragma once
// Payment terms of customers and vendors, the dunning and payment kinds, price lists.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TZahlungsbedingung : public TBaseZahlungsbedingung {
    QK_OBJECT(TZahlungsbedingung, TBaseZahlungsbedingung, TRecordClassInfo)
public:
    // Selects the language of LBezeichnungInSprache; set and owned by the caller.
    TBaseSprache* fSprache = nullptr;

    TBaseSprache* LSprache() const;
    QString LBezeichnungInSprache();
    // The discount periods as a short text, e.g. "Kond.: 14/3%, 30/2%".
    QString LKonditionen() const;

    bool BeforeRemove() override;
    QString IdText() override;
};

class TWaehrung;

// The four views of the dunning charge of one level, and its writer.
#define MAHNART_STUFE(N)                                                                                    \
    Currency LMahnspesen_##N##_Primaer() { return LMahnspesenPrimaer(N); }                                 \
    Currency LMahnspesen_##N##_Alternativ() { return LMahnspesenAlternativ(N); }                           \
    Currency LMahnspesen_##N##_Inland() const { return LMahnspesenInland(N); }                             \
    Currency LMahnspesen_##N##_Inland_Alternativ() const { return LMahnspesenInlandAlternativ(N); }        \
    void SchreibeMahnspesen_##N(TWaehrung* Waehrung1, TWaehrung* Waehrung2, Currency BetragZu1,            \
                                Currency BetragZu2, double& Kurs, bool Ankaufskurs)                       \
    {                                                                                                      \
        SchreibeMahnspesen(N, Waehrung1, Waehrung2, BetragZu1, BetragZu2, Kurs, Ankaufskurs);              \
    }

class TMahnart : public TBaseMahnart {
    QK_OBJECT(TMahnart, TBaseMahnart, TRecordClassInfo)
public:
    // The charges take part in the euro changeover: never for a currency outside the EU; else
    // now, or automatically once the client has switched.
    bool LWaehrung_MA_Auto_Umstellung();
    TWaehrung* LWaehrung_MA();
    TWaehrung* LWaehrung_MA_Alternativ();
    TWaehrung* LWaehrung_MA_Inland() const;
    TWaehrung* LWaehrung_MA_Inland_Alternativ() const;

    // The charge of a dunning level (1 to 9) seen across the changeover.
    Currency LMahnspesenPrimaer(int stufe);
    Currency LMahnspesenAlternativ(int stufe);
    Currency LMahnspesenInland(int stufe) const;
    Currency LMahnspesenInlandAlternativ(int stufe) const;
    // Splits an amount in one or two currencies into the book, euro and kind-currency charge of
    // the level; the other levels stay.
    void SchreibeMahnspesen(int stufe, TWaehrung* Waehrung1, TWaehrung* Waehrung2, Currency BetragZu1,
                            Currency BetragZu2, double& Kurs, bool Ankaufskurs);
    MAHNART_STUFE(1)
    MAHNART_STUFE(2)
    MAHNART_STUFE(3)
    MAHNART_STUFE(4)
    MAHNART_STUFE(5)
    MAHNART_STUFE(6)
    MAHNART_STUFE(7)
    MAHNART_STUFE(8)
    MAHNART_STUFE(9)

    // A vendor kind without a currency gets the client's primary currency; customer kinds keep
    // none.
    void BeforeChange() override;
    QString IdText() override;
    // The currency of the charges; one outside the EU takes no part in the euro changeover.
    void SWaehrung_MA(TBaseWaehrung* value);
    // The dunning texts of the kind by level, language and text kind (all kinds, from the head
    // to the HTML mail); shares the slot of the unordered relation.
    TBaseMahnungText* LMahnung_Texte_Mahnstufe_Sprache_Code_Mahntext_Art();
};

class TPreisliste : public TBasePreisliste {
    QK_OBJECT(TPreisliste, TBasePreisliste, TRecordClassInfo)
public:
    QString IdText() override;
};
