/*
 * Computes the texts, currencies and charges of payment terms, dunning kinds and price lists, and
 * registers their properties by name. For a dunning kind, LWaehrung_MA_Auto_Umstellung decides
 * whether the changeover applies; the currency getters and the Primaer and Alternativ charges both
 * ask it, so a currency and its amount switch together. The Inland views ignore that decision and
 * follow the client data in the global mandantInland. Charges of all levels go through one table
 * of member pointers, for reading as well as for SchreibeMahnspesen. Where the client data is
 * needed and not loaded, an exception is thrown.
 */
#include "datamodel/records/DMandantKlZahlung.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

namespace {
// The shortest decimal text of a percentage, with the process's decimal separator.
QString ZahlungProzent(Currency c)
{
    QString s = c.ToString();
    // With a comma as separator, 2.5 becomes "2,5", while 3 has no point to replace and stays "3".
    s.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    return s;
}

// Turns missing client data into an exception, so the callers can chain on the reference without a
// null check.
TMandantInland& ZahlungInland()
{
    if (!mandantInland)
        throw EAssertionFailed(QStringLiteral("Keine Währungsdaten des Mandanten geladen."));
    return *mandantInland;
}

// Goes from the plain currency data to the currency record by its ID; null data stays null and
// causes no lookup.
TWaehrung* ZahlungWaehrung(const TWaehrungDaten* w) { return w ? WehForBetragRec(w->ID) : nullptr; }

// The book, euro and kind-currency charge fields of a dunning level.
struct ZahlungSpesenFelder {
    // These are pointers to members, not values: one constant table serves every row, and a field
    // is reached through the object, as in this->*f.euro.
    TCurrencyField TBaseMahnartRow::*betrag;
    TCurrencyField TBaseMahnartRow::*euro;
    TCurrencyField TBaseMahnartRow::*fremd;
};

// Token pasting forms the names, so ZAHLUNG_SPESEN(3) yields fMahnspesen_3, fMahnspesen_3_Euro and
// fMahnspesen_3_Fremd. They must keep the order of the struct's members: all three have the same
// type, so a swap would still compile.
#define ZAHLUNG_SPESEN(N) {&TBaseMahnartRow::fMahnspesen_##N, &TBaseMahnartRow::fMahnspesen_##N##_Euro, &TBaseMahnartRow::fMahnspesen_##N##_Fremd}
const ZahlungSpesenFelder zahlungSpesen[9] = {ZAHLUNG_SPESEN(1), ZAHLUNG_SPESEN(2), ZAHLUNG_SPESEN(3),
                                              ZAHLUNG_SPESEN(4), ZAHLUNG_SPESEN(5), ZAHLUNG_SPESEN(6),
                                              ZAHLUNG_SPESEN(7), ZAHLUNG_SPESEN(8), ZAHLUNG_SPESEN(9)};
#undef ZAHLUNG_SPESEN

const ZahlungSpesenFelder& ZahlungStufe(int stufe)
{
    // Has to come before the table access: levels 1 to 9 map to indexes 0 to 8, and level 0 would
    // reach index -1.
    if (stufe < 1 || stufe > 9)
        throw EAssertionFailed(QStringLiteral("Mahnstufe %1 gibt es nicht.").arg(stufe));
    return zahlungSpesen[stufe - 1];
}
} // namespace

// A language set by the caller wins; without one the global display language is used.
TBaseSprache* TZahlungsbedingung::LSprache() const { return fSprache ? fSprache : AnzeigeSprache; }

QString TZahlungsbedingung::LBezeichnungInSprache()
{
    // The translated texts are keyed by the text kind and the record's ID. BeforeRemove passes the
    // same pair, so both places have to change together.
    return GeoFremdtextInSprache(fsZahlungsbedingungBez, fID, LSprache(), LBezeichnung());
}

QString TZahlungsbedingung::LKonditionen() const
{
    QString s = QStringLiteral("Kond.: ") + QString::number(fSkontotage_1) + QLatin1Char('/') + ZahlungProzent(fSkontoprozent_1) + QLatin1Char('%');
    // The first period is written even with 0 days, the second only when its days are not 0. With
    // 14 days at 3 and a second period of 0 days at 2 the result is "Kond.: 14/3%"; the second
    // percentage is dropped.
    if (fSkontotage_2 != 0)
        s += QStringLiteral(", ") + QString::number(fSkontotage_2) + QLatin1Char('/') + ZahlungProzent(fSkontoprozent_2) + QLatin1Char('%');
    return s;
}

// The base check runs first, as an argument, and its result is handed to the helper that deals
// with the translated texts.
bool TZahlungsbedingung::BeforeRemove() { return GeoEntfernenMitFremdtexten(TMandantBase::BeforeRemove(), fsZahlungsbedingungBez, fID); }

QString TZahlungsbedingung::IdText() { return QStringLiteral("Zahlungsbedingung ") + InQuotes(LBezeichnung()); }

void TMahnart::BeforeChange()
{
    // The base class goes first, so the test below sees the fields as it leaves them. The currency
    // ID is then filled directly, not through SWaehrung_MA, which leaves the changeover setting
    // alone; an ID already set is kept.
    TBaseMahnart::BeforeChange();
    // Without an open client there is no primary currency to take.
    if (!fFuer_Kunde && fWaehrung_MA_1_ID == 0 && LayoutCurrencyContext())
        fWaehrung_MA_1_ID = LayoutCurrencyContext()->WaehrungPrimaerID();
}

void TMahnart::SWaehrung_MA(TBaseWaehrung* value)
{
    // Null clears the ID to 0 but keeps the changeover setting. Going from a currency outside the
    // EU back to an EU one also leaves the setting at aeNicht, since nothing here resets it.
    fWaehrung_MA_1_ID = value ? value->fID : 0;
    if (value && !value->fEU_Waehrung)
        SWaehrung_MA_Auto_Nr(aeNicht);
}

bool TMahnart::LWaehrung_MA_Auto_Umstellung()
{
    // Tested before the setting, so a currency outside the EU gives false even with aeJetzt
    // stored. With ID 0 there is no currency to test and the setting alone decides.
    if (fWaehrung_MA_1_ID != 0 && !WehForBetragRec(fWaehrung_MA_1_ID)->fEU_Waehrung)
        return false;
    switch (LWaehrung_MA_Auto_Nr()) {
    case aeJetzt: return true;
    // Only this case needs the client data, so only here can the missing data raise the exception.
    case aeAutomatisch: return ZahlungInland().automatischTauscht();
    default: return false;
    }
}

// After the changeover this is the client's secondary currency, before it the stored one, or null
// for ID 0.
TWaehrung* TMahnart::LWaehrung_MA()
{
    if (LWaehrung_MA_Auto_Umstellung())
        return ZahlungWaehrung(ZahlungInland().Waehrung_Sekundaer());
    return fWaehrung_MA_1_ID ? WehForBetragRec(fWaehrung_MA_1_ID) : nullptr;
}

// Mirror image of LWaehrung_MA: the two return the same pair of currencies with the roles
// exchanged, so their conditions must stay opposite.
TWaehrung* TMahnart::LWaehrung_MA_Alternativ()
{
    if (LWaehrung_MA_Auto_Umstellung())
        return fWaehrung_MA_1_ID ? WehForBetragRec(fWaehrung_MA_1_ID) : nullptr;
    return ZahlungWaehrung(ZahlungInland().Waehrung_Sekundaer());
}

TWaehrung* TMahnart::LWaehrung_MA_Inland() const { return ZahlungWaehrung(ZahlungInland().Waehrung_Inland()); }

TWaehrung* TMahnart::LWaehrung_MA_Inland_Alternativ() const
{
    return ZahlungWaehrung(ZahlungInland().Waehrung_Alternativ());
}

// Picks the field that matches LWaehrung_MA. With 5.00 in the euro field and 9.78 in the Fremd
// field of level 2, this returns 5.00 when the changeover applies and LMahnspesenAlternativ 9.78;
// otherwise the other way round.
Currency TMahnart::LMahnspesenPrimaer(int stufe)
{
    const ZahlungSpesenFelder& f = ZahlungStufe(stufe);
    return LWaehrung_MA_Auto_Umstellung() ? Currency(this->*f.euro) : Currency(this->*f.fremd);
}

Currency TMahnart::LMahnspesenAlternativ(int stufe)
{
    const ZahlungSpesenFelder& f = ZahlungStufe(stufe);
    return LWaehrung_MA_Auto_Umstellung() ? Currency(this->*f.fremd) : Currency(this->*f.euro);
}

// Here the client's Prim_Sek_tauschen selects between the euro and the book field; the kind's own
// currency and setting play no part, and the Fremd field is never returned.
Currency TMahnart::LMahnspesenInland(int stufe) const
{
    const ZahlungSpesenFelder& f = ZahlungStufe(stufe);
    return ZahlungInland().Prim_Sek_tauschen() ? Currency(this->*f.euro) : Currency(this->*f.betrag);
}

Currency TMahnart::LMahnspesenInlandAlternativ(int stufe) const
{
    const ZahlungSpesenFelder& f = ZahlungStufe(stufe);
    return ZahlungInland().Prim_Sek_tauschen() ? Currency(this->*f.betrag) : Currency(this->*f.euro);
}

void TMahnart::SchreibeMahnspesen(int stufe, TWaehrung* Waehrung1, TWaehrung* Waehrung2, Currency BetragZu1,
                                  Currency BetragZu2, double& Kurs, bool Ankaufskurs)
{
    const ZahlungSpesenFelder& f = ZahlungStufe(stufe);
    // The optionals hold copies of the currency data for the length of the call, so the pointers
    // passed below stay valid; an absent currency is passed as null.
    const std::optional<TWaehrungDaten> d1 = Waehrung1 ? std::optional(Waehrung1->Daten()) : std::nullopt;
    const std::optional<TWaehrungDaten> d2 = Waehrung2 ? std::optional(Waehrung2->Daten()) : std::nullopt;
    TWaehrung* eigene = fWaehrung_MA_1_ID ? WehForBetragRec(fWaehrung_MA_1_ID) : nullptr;
    const std::optional<TWaehrungDaten> ziel = eigene ? std::optional(eigene->Daten()) : std::nullopt;
    // The calculation works on plain Currency locals that start with the stored values. The fields
    // are assigned only after it returns, so an exception in it leaves the level's three charges
    // unchanged.
    Currency pri = this->*f.betrag, eu = this->*f.euro, fr = this->*f.fremd;
    BerechneBetraege(d1 ? &*d1 : nullptr, d2 ? &*d2 : nullptr, BetragZu1, BetragZu2, Kurs, Ankaufskurs,
                     ziel ? &*ziel : nullptr, pri, eu, fr, WaehrungLeeresDatum);
    this->*f.betrag = pri;
    this->*f.euro = eu;
    this->*f.fremd = fr;
}

// Supplies the body of the ordered getter over the relation rMahnartMahnung_Texte. The sort order
// lies in the key function, and the values after it must fit its parts in type and order: int16_t
// for the level, a string for the language, maKopf for the text kind.
QK_REL_RANGE(TMahnart, Mahnung_Texte_Mahnstufe_Sprache_Code_Mahntext_Art, TBaseMahnungText, rMahnartMahnung_Texte,
             MakeKeyMahnartIDMahnstufeSpracheCodeMahntextArt, 0, int16_t(0), QString(), maKopf)

QString TMahnart::IdText() { return QStringLiteral("Mahnart ") + InQuotes(LBezeichnung()); }

QString TPreisliste::IdText() { return QStringLiteral("Preisliste ") + InQuotes(LBezeichnung()); }

QK_DEFINE_CLASS_EX(TZahlungsbedingung, "DMandantKl", [](auto& m) {
    // The two computed texts have a getter and no setter, so they can be read by name but not
    // written.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TBaseZahlungsbedingung, Zahlungsbedingung, Skontotage_1_Art),
        QK_PP_ENUM(TBaseZahlungsbedingung, Zahlungsbedingung, Skontotage_2_Art),
        QK_PP_ENUM(TBaseZahlungsbedingung, Zahlungsbedingung, Nettotage_Art),
        QK_PP_ENUM(TBaseZahlungsbedingung, Zahlungsbedingung, Valutatage_Art),
        QK_PP_LIST(TBaseZahlungsbedingung, Interessenten, TBaseInteressent),
        QK_PP_LIST(TBaseZahlungsbedingung, Kunden, TBaseKunde),
        QK_PP_LIST(TBaseZahlungsbedingung, Lieferanten, TBaseLieferant),
        QK_PP_LIST(TBaseZahlungsbedingung, Fremdsprachentext, TBaseFremdsprachenText),
        QK_PP_LIST(TBaseZahlungsbedingung, Ratenkonfiguration, TBaseRatenkonfiguration),
        {"BezeichnungInSprache", GetTypeInfoPP(tikString), QK_GETSTR(TZahlungsbedingung, LBezeichnungInSprache)},
        {"Konditionen", GetTypeInfoPP(tikString), QK_GETSTR(TZahlungsbedingung, LKonditionen)},
    });
})
#define MAHNART_PP_STUFE(N)                                                                                  \
    {"Mahnspesen_" #N "_Primaer", GetTypeInfoPP(tikCurrency), QK_GETCURR(TMahnart, LMahnspesen_##N##_Primaer)},      \
    {"Mahnspesen_" #N "_Alternativ", GetTypeInfoPP(tikCurrency), QK_GETCURR(TMahnart, LMahnspesen_##N##_Alternativ)}, \
    {"Mahnspesen_" #N "_Inland", GetTypeInfoPP(tikCurrency), QK_GETCURR(TMahnart, LMahnspesen_##N##_Inland)},         \
    {"Mahnspesen_" #N "_Inland_Alternativ", GetTypeInfoPP(tikCurrency),                                               \
     QK_GETCURR(TMahnart, LMahnspesen_##N##_Inland_Alternativ)}

// Property paths and formulas reach the charges across the changeover and the related rows by
// these names.
QK_DEFINE_CLASS_EX(TMahnart, "DMandantKl", [](auto& m) {
    // Waehrung_MA is written through SWaehrung_MA, so the rule for currencies outside the EU also
    // holds for access by name. Reading it back can give another currency than the one written:
    // the setter stores the kind's own, while the getter returns the secondary one when the
    // changeover applies. The charge entries have getters only.
    RecSetPseudoProps(m, {
        {"Waehrung_MA", RecPPType<TWaehrung>(), QK_GETOBJ(TMahnart, LWaehrung_MA), QK_SETOBJ(TMahnart, TBaseWaehrung, SWaehrung_MA)},
        QK_PP_LIST(TMahnart, Waehrung_MA_Alternativ, TWaehrung),
        QK_PP_LIST(TMahnart, Waehrung_MA_Inland, TWaehrung),
        QK_PP_LIST(TMahnart, Waehrung_MA_Inland_Alternativ, TWaehrung),
        {"Waehrung_MA_Auto_Umstellung", GetTypeInfoPP(tikBoolean), QK_GETORD(TMahnart, LWaehrung_MA_Auto_Umstellung)},
        MAHNART_PP_STUFE(1),
        MAHNART_PP_STUFE(2),
        MAHNART_PP_STUFE(3),
        MAHNART_PP_STUFE(4),
        MAHNART_PP_STUFE(5),
        MAHNART_PP_STUFE(6),
        MAHNART_PP_STUFE(7),
        MAHNART_PP_STUFE(8),
        MAHNART_PP_STUFE(9),
        QK_PP_ENUM(TBaseMahnart, Mahnart, Waehrung_MA_Auto),
        QK_PP_ENUM(TBaseMahnart, Mahnart, Mahnsperre),
        QK_PP_LIST(TBaseMahnart, Kunden, TBaseKunde),
        QK_PP_LIST(TBaseMahnart, Lieferanten, TBaseLieferant),
        QK_PP_LIST(TBaseMahnart, Hausbank, TBaseHausbank),
        QK_PP_LIST(TBaseMahnart, VZ_Optionen, TBaseVZOptionen),
        QK_PP_REF(TBaseMahnart, Waehrung_MA_1, TBaseWaehrung, fWaehrung_MA_1_ID),
        QK_PP_LIST(TBaseMahnart, Mahnung_Texte, TBaseMahnungText),
        QK_PP_LIST(TMahnart, Mahnung_Texte_Mahnstufe_Sprache_Code_Mahntext_Art, TBaseMahnungText),
    });
})
#undef MAHNART_PP_STUFE
QK_DEFINE_CLASS_EX(TPreisliste, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBasePreisliste, Interessenten, TBaseInteressent),
        QK_PP_LIST(TBasePreisliste, Kunden, TBaseKunde),
    });
})
