/*
 * Finds translated names, postcode records and the rows attached to a postcode, decides EU
 * membership for a date and adds missing VAT rates to a country. The direct lookups follow one
 * pattern: allow the expected status codes, load the key, read, and take status 0 as a hit.
 * Records handed back live in a slot that the caller or the object owns, so a later read through
 * the same slot changes them. Country setters write id and code together, because the postcode and
 * VAT keys are built from the code. The class definitions at the end publish the accessors by name
 * and route writes of a country through those setters.
 */
#include "datamodel/records/DMandantKlGeo.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QStringList>


QString GeoFremdtextInSprache(TFremdsprachentextArt art, int32_t tabId, TBaseSprache* sprache, const QString& text)
{
    // Without a language there is nothing to look up, so the untranslated text is returned before
    // a record is created.
    if (!sprache)
        return text;
    TBaseFremdsprachenText ft;
    // With this filter a missing translation comes back as a non-zero status instead of raising an
    // engine error; the fallback to text depends on it.
    ft.GetPB()->SetStatusFilter({4});
    ft.SetKeyArtTabIDSpracheSprache(art, tabId, sprache->LSprache());
    ft.GetPB()->Curr();
    return ft.GetPB()->status() == 0 ? ft.LText() : text;
}

void GeoFremdtexteEntfernen(TFremdsprachentextArt art, int32_t tabId)
{
    // A record of its own, so the walk moves no position that a caller is still using.
    TBaseFremdsprachenText ft;
    TMkPB* pb = ft.GetPB();
    pb->SetStatusFilter({4, 9});
    // The empty language code is the lowest one.
    ft.SetKeyArtTabIDSpracheSprache(art, tabId, QString());
    // The read only finds a starting point and does not limit the range, so kind and id are
    // checked on each row. Both tests are needed: Tab_ID is shared between kinds, and country 7
    // and payment term 7 differ only in art.
    for (pb->Get(9); pb->status() == 0 && ft.LArt_Nr() == art && ft.fTab_ID == tabId; pb->Next())
        pb->Remove();
}

bool GeoEntfernenMitFremdtexten(bool erlaubt, TFremdsprachentextArt art, int32_t tabId)
{
    // A refused removal must keep the translations, since the record they belong to stays.
    if (erlaubt)
        GeoFremdtexteEntfernen(art, tabId);
    return erlaubt;
}

TBasePostleitzahl* GeoPostleitzahl(std::unique_ptr<TBasePostleitzahl>& slot, const QString& nationCode,
                                   const QString& plz, const QString& ort)
{
    // Three empty values mean that no postcode was entered, so this is answered without touching
    // slot.
    if (nationCode.isEmpty() && plz.isEmpty() && ort.isEmpty())
        return nullptr;
    // The slot is created once and then reused: a second call with the same slot overwrites the
    // record returned by the first. After a miss the slot stays allocated, so test the returned
    // pointer and not the slot.
    if (!slot)
        slot = std::make_unique<TBasePostleitzahl>();
    slot->GetPB()->SetStatusFilter({4});
    slot->SetKeyPostleitzahl(nationCode, plz, ort);
    slot->GetPB()->Curr();
    return slot->GetPB()->status() == 0 ? slot.get() : nullptr;
}

namespace {
// The rows of Rel whose postcode relation key is the postcode p; none for an empty key.
template <class Rel>
Rel* GeoAnPostleitzahl(std::unique_ptr<Rel>& slot, const TBasePostleitzahl& p)
{
    if (p.LNation_Code().isEmpty() && p.LPlz().isEmpty() && p.LOrt().isEmpty())
        return nullptr;
    if (!slot)
        slot = std::make_unique<Rel>();
    // The relation is matched by code, postcode and place, not by the id of the postcode row.
    // Changing one of these three values therefore changes which rows are found.
    slot->SetKeyRPostleitzahl(p.LNation_Code(), p.LPlz(), p.LOrt());
    return static_cast<Rel*>(RecFirstOfKey(slot.get()));
}
} // namespace

// Each of the four lists has its own slot, so stepping through the banks does not disturb a walk
// through the companies of the same postcode.
TBaseBank* TPostleitzahl::LBanken() { return GeoAnPostleitzahl(FBanken, *this); }
TBaseFinanzamt* TPostleitzahl::LFinanzaemter() { return GeoAnPostleitzahl(FFinanzaemter, *this); }
TBaseFirma* TPostleitzahl::LFirmen() { return GeoAnPostleitzahl(FFirmen, *this); }
TBaseVertreter* TPostleitzahl::LVertreter() { return GeoAnPostleitzahl(FVertreter, *this); }

// ---------------------------------------------------------------- countries

bool TNation::EU_LandDatum(TDateTime datum) const
{
    // Countries that count as members only from 1 May 2004. For PL, 30 April 2004 gives false
    // here, while 1 May 2004 passes on to the EU_Land mark at the end.
    static const QStringList beitritt2004 = {QStringLiteral("EE"), QStringLiteral("LV"), QStringLiteral("LT"),
                                             QStringLiteral("PL"), QStringLiteral("HU"), QStringLiteral("CZ"),
                                             QStringLiteral("SK"), QStringLiteral("SI"), QStringLiteral("MT"),
                                             QStringLiteral("CY")};
    const QString iso = LISO_Code();
    if (beitritt2004.contains(iso) && datum < TDateTime::EncodeDate(2004, 5, 1))
        return false;
    if ((iso == QLatin1String("RO") || iso == QLatin1String("BG")) && datum < TDateTime::EncodeDate(2007, 1, 1))
        return false;
    // Without open client settings the default Brexit date of the settings applies.
    if (iso == QLatin1String("GB")) {
        const TDateTime brexit = MandantDivEinstellung ? MandantDivEinstellung->LBrexitDate() : TDateTime::EncodeDate(2021, 1, 1);
        // The Brexit date itself already counts as outside. With the default, GB on 31 December
        // 2020 still follows its EU_Land mark, and on 1 January 2021 the answer is false.
        if (!(datum < brexit))
            return false;
    }
    // The dates above can only take membership away; a country without the mark stays outside at
    // every date. GB therefore has to keep its mark for earlier dates to be answered with true.
    return bool(fEU_Land);
}

QString TNation::LBezeichnungInSprache()
{
    return GeoFremdtextInSprache(fsNationBez, fID, LAnzeigeSprache(), LBezeichnung());
}

// The base check is evaluated first, as an argument, and the translated country names are deleted
// only when it returns true.
bool TNation::BeforeRemove() { return GeoEntfernenMitFremdtexten(TMandantBase::BeforeRemove(), fsNationBez, fID); }

QString TNation::IdText()
{
    return QStringLiteral("Nation '%1' Code: '%2' ISO-Code: '%3'").arg(LBezeichnung(), LCode(), LISO_Code());
}

QString TSprache::IdText()
{
    return QStringLiteral("Sprache ") + InQuotes(LBezeichnung());
}

void TPostleitzahl::SNation(TBaseNation* value)
{
    // Id and code must change together: LBanken and its siblings search by the code, so a new id
    // alone would still find the rows of the former country.
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

void TKalender::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

// ---------------------------------------------------------------- VAT rates

void TMwstProzent::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

bool TMwstProzent::LadeNationProzentsatz(TBaseNation* nation, Currency prozentsatz)
{
    // nation is used without a test and must be given. The record's own position and fields are
    // overwritten, whether the rate is found or inserted.
    TMkPB* pb = GetPB();
    pb->SetStatusFilter({9});
    const QString code = nation->LCode();
    // Starting at the smallest possible code walks the country's rates in ascending order, so of
    // several rows with the same percentage the one with the lowest code wins. The loop ends at
    // the first row of another country.
    SetKeyNation(code, INT32_MIN);
    for (pb->Get(9); pb->status() == 0 && LNation_Code() == code; pb->Next()) {
        if (Currency(fProzentsatz) == prozentsatz)
            return true;
    }
    // Coming from the largest possible code, the read lands on the country's highest one. With
    // codes 1, 2 and 5 the new code is 6; gaps are not filled, and a country without rates starts
    // at 1. The country test is needed because the row found may belong to another country.
    SetKeyNation(code, INT32_MAX);
    pb->Get(11);
    const int32_t neu = pb->status() == 0 && LNation_Code() == code ? fCode + 1 : 1;
    // A reset record gets a new position block.
    ReInit();
    // The code was worked out before the reset, which would have wiped the row it comes from.
    // Country, code and percentage have to be set after it.
    fCode = neu;
    SNation(nation);
    fInhundert = false;
    fProzentsatz = prozentsatz;
    // The position block is fetched again because pb belongs to the time before the reset. The
    // empty filter lets a failing insert raise its error, so reaching the return means that the
    // row exists.
    GetPB()->SetStatusFilter({});
    GetPB()->Insert();
    return true;
}

// Supplies the body of LRechnung_Text_Formular_Code_Art, which the property list of TSprache below
// publishes.
QK_REL_RANGE(TSprache, Rechnung_Text_Formular_Code_Art, TBaseRechnungText, rSpracheRechnung_Text,
             MakeKeySpracheIDFormularCodeArt, 0, 0, 0)

// Property paths and lists reach the related rows by these names; the references store the
// related row's id (the country writers also copy its code).
QK_DEFINE_CLASS_EX(TNation, "DMandantKl", [](auto& m) {
    // BezeichnungInSprache has no setter and is read-only: the translation is stored in another
    // table, and a write could not be passed on to this record.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TBaseNation, Nation, Interne_Zuordnung),
        QK_PP_LIST(TBaseNation, Adressen, TBaseAdresse),
        QK_PP_LIST(TBaseNation, AdressenPF, TBaseAdresse),
        QK_PP_LIST(TBaseNation, Adresse_Banken, TBaseAdresseBank),
        QK_PP_LIST(TBaseNation, Kontakte, TBaseAnsprechpartner),
        QK_PP_LIST(TBaseNation, KontaktePF, TBaseAnsprechpartner),
        QK_PP_LIST(TBaseNation, Banken, TBaseBank),
        QK_PP_LIST(TBaseNation, Finanzaemter, TBaseFinanzamt),
        QK_PP_LIST(TBaseNation, Firmen, TBaseFirma),
        QK_PP_LIST(TBaseNation, FirmenInland, TBaseFirma),
        QK_PP_LIST(TBaseNation, Hausbanken, TBaseHausbank),
        QK_PP_LIST(TBaseNation, Hausfinanzaemter, TBaseHausfinanzamt),
        QK_PP_LIST(TBaseNation, StVertHausfinanzaemter, TBaseHausfinanzamt),
        QK_PP_LIST(TBaseNation, Kalender, TBaseKalender),
        QK_PP_LIST(TBaseNation, Kunden, TBaseKunde),
        QK_PP_LIST(TBaseNation, Lieferanten, TBaseLieferant),
        QK_PP_LIST(TBaseNation, Adresse_UIDNR, TBaseAdresseUIDNR),
        QK_PP_LIST(TBaseNation, Mwst_Prozente, TBaseMwstProzent),
        QK_PP_REF(TBaseNation, Sprache, TBaseSprache, fSprache_ID),
        QK_PP_REF(TBaseNation, Waehrung, TBaseWaehrung, fWaehrung_ID),
        QK_PP_LIST(TBaseNation, Postleitzahlen, TBasePostleitzahl),
        QK_PP_LIST(TBaseNation, Vertreter, TBaseVertreter),
        QK_PP_LIST(TBaseNation, Fremdsprachentext, TBaseFremdsprachenText),
        QK_PP_LIST(TBaseNation, UVA_Detail, TBaseUVADetail),
        QK_PP_LIST(TBaseNation, Lieferart_Nation_Nation, TBaseLieferartNation),
        QK_PP_LIST(TBaseNation, Lieferart_Bestimmung_Nation, TBaseLieferartBestimmung),
        QK_PP_LIST(TBaseNation, EAOPHeader_R_Nation, TBaseEAOPHeader),
        QK_PP_LIST(TBaseNation, EAOPHeader_L_Nation, TBaseEAOPHeader),
        QK_PP_LIST(TBaseNation, EAOPHeader_Mwst_Nation, TBaseEAOPHeader),
        QK_PP_LIST(TBaseNation, Konto_Bewegung_Mwst_Nation, TBaseKontoBewegung),
        QK_PP_LIST(TBaseNation, Konto_Bewegung_OeNB_Leistungsnation, TBaseKontoBewegung),
        QK_PP_LIST(TBaseNation, Mwst_Sammelkonten, TBaseMwstSammelkonto),
        QK_PP_LIST(TBaseNation, Sachkonto_OeNB_Leistungsnation, TBaseSachkonto),
        QK_PP_LIST(TBaseNation, Spender_Nation, TBaseSpender),
        QK_PP_LIST(TBaseNation, ZahlungseingangOP_Mwst_Nation, TBaseZahlungseingangOP),
        {"BezeichnungInSprache", GetTypeInfoPP(tikString), QK_GETSTR(TNation, LBezeichnungInSprache)},
    });
})
QK_DEFINE_CLASS_EX(TSprache, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseSprache, Adressen, TBaseAdresse),
        QK_PP_LIST(TBaseSprache, Anreden, TBaseAnrede),
        QK_PP_LIST(TBaseSprache, Formulare, TBaseFormular),
        QK_PP_LIST(TBaseSprache, Nationen, TBaseNation),
        QK_PP_LIST(TBaseSprache, Fremdsprachentext, TBaseFremdsprachenText),
        QK_PP_LIST(TBaseSprache, Rechnung_Text, TBaseRechnungText),
        QK_PP_LIST(TSprache, Rechnung_Text_Formular_Code_Art, TBaseRechnungText),
        QK_PP_LIST(TBaseSprache, EAOPHeader_Sprache, TBaseEAOPHeader),
        QK_PP_LIST(TBaseSprache, Mahnung_Texte, TBaseMahnungText),
        QK_PP_LIST(TBaseSprache, Spender_Sprache, TBaseSpender),
    });
})
QK_DEFINE_CLASS_EX(TPostleitzahl, "DMandantKl", [](auto& m) {
    // Nation is written through TPostleitzahl's own setter, so a write by property name copies the
    // code as well. TKalender and TMwstProzent below do the same.
    RecSetPseudoProps(m, {
        QK_PP_LIST(TPostleitzahl, Banken, TBaseBank),
        QK_PP_LIST(TPostleitzahl, Finanzaemter, TBaseFinanzamt),
        QK_PP_LIST(TPostleitzahl, Firmen, TBaseFirma),
        QK_PP_LIST(TPostleitzahl, Vertreter, TBaseVertreter),
        {"Nation", RecPPType<TBaseNation>(), QK_GETOBJ(TBasePostleitzahl, LNation), QK_SETOBJ(TPostleitzahl, TBaseNation, SNation)},
    });
})
QK_DEFINE_CLASS_EX(TKalender, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"Nation", RecPPType<TBaseNation>(), QK_GETOBJ(TBaseKalender, LNation), QK_SETOBJ(TKalender, TBaseNation, SNation)},
    });
})
QK_DEFINE_CLASS_EX(TMwstProzent, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseMwstProzent, Hausfinanzaemter, TBaseHausfinanzamt),
        {"Nation", RecPPType<TBaseNation>(), QK_GETOBJ(TBaseMwstProzent, LNation), QK_SETOBJ(TMwstProzent, TBaseNation, SNation)},
        QK_PP_LIST(TBaseMwstProzent, Artikel, TBaseArtikel),
        QK_PP_LIST(TBaseMwstProzent, Sachkonto, TBaseSachkonto),
    });
})
