#pragma once
// Countries, languages, postcodes, the holiday calendar and the VAT rates per country, and the
// translated names (table FremdsprachenText) that countries, payment terms, delivery terms and
// shipping kinds share over one field Tab_ID.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>

// The process-wide display language; none until the program chooses one (names then stay
// untranslated). The program owns it.
// The process-wide display language lives with the client template (SharedMandantKlVorbild).
extern TBaseSprache* AnzeigeSprache;

// The translation of kind art of the record tabId in language sprache; text when there is no
// language or no such translation.
QString GeoFremdtextInSprache(TFremdsprachentextArt art, int32_t tabId, TBaseSprache* sprache, const QString& text);
// Removes every translation of kind art of the record tabId; those of other kinds stay.
void GeoFremdtexteEntfernen(TFremdsprachentextArt art, int32_t tabId);
// The end of the removal check of a record with translations: when removal is allowed, its
// translations of kind art go first. Returns erlaubt.
bool GeoEntfernenMitFremdtexten(bool erlaubt, TFremdsprachentextArt art, int32_t tabId);

// The postcode record of (nation code, postcode, place), read into slot; none when all three are
// empty or there is no such postcode. The result belongs to slot.
TBasePostleitzahl* GeoPostleitzahl(std::unique_ptr<TBasePostleitzahl>& slot, const QString& nationCode,
                                   const QString& plz, const QString& ort);
// Copies nation code, postcode and place of the postcode record p into rec (all empty for none).
template <class Rec>
void GeoPostleitzahlKopieren(Rec& rec, const TBasePostleitzahl* p)
{
    rec.SNation_Code(p ? p->LNation_Code() : QString());
    rec.SPlz(p ? p->LPlz() : QString());
    rec.SOrt(p ? p->LOrt() : QString());
}

class TNation : public TBaseNation {
    QK_OBJECT(TNation, TBaseNation, TRecordClassInfo)
public:
    // Selects the language of LBezeichnungInSprache; set and owned by the caller.
    TBaseSprache* fAnzeigeSprache = nullptr;

    // Membership of the EU at a date: the accession dates of 2004 and 2007 and the client's
    // Brexit date count, whatever EU_Land says; a country that is not marked never is.
    bool EU_LandDatum(TDateTime datum) const;
    // The language in effect: the one set on the object, else the process-wide one.
    TBaseSprache* LAnzeigeSprache() const { return fAnzeigeSprache ? fAnzeigeSprache : AnzeigeSprache; }
    QString LBezeichnungInSprache();

    bool BeforeRemove() override;
    QString IdText() override;
};

class TSprache : public TBaseSprache {
    QK_OBJECT(TSprache, TBaseSprache, TRecordClassInfo)
public:
    QString IdText() override;
    // The invoice texts of the language by form code and text kind; shares the slot of the
    // unordered relation.
    TBaseRechnungText* LRechnung_Text_Formular_Code_Art();
};

class TPostleitzahl : public TBasePostleitzahl {
    QK_OBJECT(TPostleitzahl, TBasePostleitzahl, TRecordClassInfo)
public:
    // Stores the country and copies its code; none clears both.
    void SNation(TBaseNation* value);
    // The banks, tax offices, company records and representatives at this postcode (the first
    // of them, stepping limited to them); none when all three key values are empty.
    TBaseBank* LBanken();
    TBaseFinanzamt* LFinanzaemter();
    TBaseFirma* LFirmen();
    TBaseVertreter* LVertreter();

private:
    std::unique_ptr<TBaseBank> FBanken;
    std::unique_ptr<TBaseFinanzamt> FFinanzaemter;
    std::unique_ptr<TBaseFirma> FFirmen;
    std::unique_ptr<TBaseVertreter> FVertreter;
};

class TKalender : public TBaseKalender {
    QK_OBJECT(TKalender, TBaseKalender, TRecordClassInfo)
public:
    void SNation(TBaseNation* value);
};

class TMwstProzent : public TBaseMwstProzent {
    QK_OBJECT(TMwstProzent, TBaseMwstProzent, TRecordClassInfo)
public:
    // Positions on the VAT rate of the country with that percentage, inserting it with the
    // country's next code when there is none (a failing insert raises the engine error).
    bool LadeNationProzentsatz(TBaseNation* nation, Currency prozentsatz);
    void SNation(TBaseNation* value);
};
