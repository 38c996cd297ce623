#pragma once
// The code tables of business partners (regions, groups, tours, shipping kinds, delivery terms,
// sales representatives, industries) and the document types.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TMBenutzer;

#include <functional>
#include <memory>

class TGebiet : public TBaseGebiet {
    QK_OBJECT(TGebiet, TBaseGebiet, TRecordClassInfo)
public:
    QString IdText() override;
};

class TGruppe : public TBaseGruppe {
    QK_OBJECT(TGruppe, TBaseGruppe, TRecordClassInfo)
public:
    QString IdText() override;
};

class TTour : public TBaseTour {
    QK_OBJECT(TTour, TBaseTour, TRecordClassInfo)
public:
    QString IdText() override;
};

// One index change (percent) per year for adjusting the prices of the in-house administration.
class TPrIndex : public TBasePrIndex {
    QK_OBJECT(TPrIndex, TBasePrIndex, TRecordClassInfo)
};

// An industry the in-house homepage offers its customers.
class THomepageBranche : public TBaseHomepageBranche {
    QK_OBJECT(THomepageBranche, TBaseHomepageBranche, TRecordClassInfo)
};

class TVersandart : public TBaseVersandart {
    QK_OBJECT(TVersandart, TBaseVersandart, TRecordClassInfo)
public:
    // Selects the language of LBezeichnungInSprache; set and owned by the caller.
    TBaseSprache* fSprache = nullptr;

    TBaseSprache* LSprache() const;
    QString LBezeichnungInSprache();
    bool BeforeRemove() override;
    QString IdText() override;
};

class TLieferbedingung : public TBaseLieferbedingung {
    QK_OBJECT(TLieferbedingung, TBaseLieferbedingung, TRecordClassInfo)
public:
    TBaseSprache* fSprache = nullptr;

    TBaseSprache* LSprache() const;
    QString LBezeichnungInSprache();
    bool BeforeRemove() override;
    QString IdText() override;
};

class TVertreter : public TBaseVertreter {
    QK_OBJECT(TVertreter, TBaseVertreter, TRecordClassInfo)
public:
    // Stores the country and copies its code; none clears both.
    void SNation(TBaseNation* value);
    // The postcode record of the representative's country code, postcode and place; none when
    // all three are empty or there is no such postcode. The writer copies the three fields.
    TBasePostleitzahl* LPostleitzahl();
    void SPostleitzahl(TBasePostleitzahl* value);
    // The commission of this representative for an address: the customer's (else the
    // prospect's) percentage where it names this one as first or second representative, else
    // the representative's own.
    Currency AdresseProvisionErmittlen(TBaseAdresse* adresse);
    QString IdText() override;
    // The client user of the representative, kept by its system user id; none for 0.
    TMBenutzer* LBenutzer();
    void SBenutzer(TBaseMBenutzer* value);

private:
    std::unique_ptr<TBasePostleitzahl> FPostleitzahl;
};

class TBranche : public TBaseBranche {
    QK_OBJECT(TBranche, TBaseBranche, TRecordClassInfo)
public:
    QString IdText() override;
};

// The document-number writer of journal headers: stores a plain number in the form the header's
// document type asks for. Installed by the journal unit; without it no header is rewritten.
extern std::function<void(TBaseJournalHeader& header, const QString& belegnummer)> BelegartBelegnummerSchreiben;
// The wait indicator of a long rewrite: its text and the number of records done so far.
// Installed by the main program; without it nothing is shown.
extern std::function<void(const QString& text, int anzahl)> BelegartWarteanzeige;

// A stored document number without the padding of numeric numbers ("#") or the leading
// highest-collating characters; empty stays empty.
QString BelegnummerKlartext(const QString& gespeichert);

class TBelegart : public TBaseBelegart {
    QK_OBJECT(TBelegart, TBaseBelegart, TRecordClassInfo)
public:
    // Set by an update that switches between numeric and alphanumeric document numbers.
    bool fChangeBelgenummer = false;

    // The highest code + 1; 1 when there is no document type.
    int32_t LNextCode() const;
    // The code on import: the wanted one when it is free, else the code of the type with the
    // same name, else the next free one.
    void SNextCode(int32_t wunsch);

    bool BeforeUpdate() override;
    // After a switch of the numbering: every journal header of this type stores its number
    // again in the new form; a header whose stored number changed is updated in a transaction
    // of its own.
    void DoChangeBelegnummer();
};
