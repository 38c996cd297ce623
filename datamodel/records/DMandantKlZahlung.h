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

class TMahnart : public TBaseMahnart {
    QK_OBJECT(TMahnart, TBaseMahnart, TRecordClassInfo)
public:
    // A vendor kind without a currency gets the client's primary currency; customer kinds keep
    // none.
    void BeforeChange() override;
    QString IdText() override;
    // The currency of the charges; one outside the EU takes no part in the euro changeover.
    void SWaehrung_MA(TBaseWaehrung* value);
};

class TPreisliste : public TBasePreisliste {
    QK_OBJECT(TPreisliste, TBasePreisliste, TRecordClassInfo)
public:
    QString IdText() override;
};
