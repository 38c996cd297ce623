/*
 * Links bank-statement turnovers and their templates to the related records, and computes the
 * currencies and amounts of their assignment lines. A turnover keeps its group's ID and code in
 * step and offers its document number as text or number. For a line, LWaehrung_Auto_Umstellung
 * decides which currency is the primary one, and the amount views are built with the same test.
 * The Schreibe methods pass each amount group through one helper that calculates in the line's own
 * currency. Without client data the currency getters return null where they would need it.
 */
#include "datamodel/records/DMandantKlZahlungseingang.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

// The code is a copy taken at this moment, next to the ID. Assigning fZEGruppe_ID directly would
// leave the old code behind, so changes of the group belong here.
void TZahlungseingang::SZEGruppe(TBaseZEGruppe* value)
{
    fZEGruppe_ID = value ? int32_t(value->fID) : 0;
    SZEGruppe_Code(value ? value->LCode() : QString());
}

void TZahlungseingang::SBelegnummer_asInteger(int32_t value)
{
    // The width 8 is a minimum: 4711 becomes "00004711", while the nine digits of 123456789 are
    // all kept.
    SBelegnummer(QStringLiteral("%1").arg(value, 8, 10, QLatin1Char('0')));
}

int32_t TZahlungseingang::LBelegnummer_asInteger() const
{
    bool ok = false;
    // Spaces around the number are ignored and the text is read as decimal, so "00004711" gives
    // 4711 despite the zeros. Letters, an empty text or a number beyond the int range clear ok and
    // lead to 0, which therefore cannot be told from a real number 0.
    const int32_t n = LBelegnummer().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Supplies the body of the getter for the ordered lines. It reads the same relation as the plain
// list; the order comes from the key function.
QK_REL_RANGE(TZahlungseingang, ZahlungseingaengeOP_Sortierung_ID, TBaseZahlungseingangOP, rZahlungseingangZahlungseingaengeOP,
             MakeKeyZahlungseingangIDSortierungID, 0, 0, 0)

QString TZahlungseingang::IdText()
{
    QString s = fIstVorlage ? QStringLiteral("Vorlage: ") : QStringLiteral("Bankautomatikzeile: ");
    // Each link to the bank may be absent; the text then simply goes on without a bank name.
    if (fHausbank_ID != 0)
        if (TBaseHausbank* hb = LHausbank())
            if (TBaseBank* bank = hb->LBank())
                s += bank->LBezeichnung_1() + QStringLiteral(", ");
    // A template shows its file name and the document number as a number, so "00000012" appears as
    // 12. A turnover shows the stored text with its leading zeros.
    if (fIstVorlage)
        s += LDateiname() + QStringLiteral(", ") + QString::number(LBelegnummer_asInteger());
    else
        s += LBelegnummer();
    return s;
}

QK_DEFINE_CLASS_EX(TZahlungseingang, "DMandantKl", [](auto& m) {
    // ZEGruppe is spelled out rather than given as a plain reference because writing it has to run
    // SZEGruppe, which also updates the copied code.
    RecSetPseudoProps(m, {
        QK_PP_REF(TZahlungseingang, Hausbank, TBaseHausbank, fHausbank_ID),
        QK_PP_REF(TZahlungseingang, Waehrung, TBaseWaehrung, fWaehrung_ID),
        QK_PP_REF(TZahlungseingang, F_Waehrung, TBaseWaehrung, fF_Waehrung_ID),
        QK_PP_REF(TZahlungseingang, Konto, TBaseKonto, fKonto_ID),
        QK_PP_REF(TZahlungseingang, Zahlungsverkehr, TBaseZahlungsverkehr, fZahlungsverkehr_ID),
        QK_PP_REF(TZahlungseingang, Vorlage, TBaseZahlungseingang, fVorlage_ID),
        QK_PP_LIST(TZahlungseingang, Zahlungseingang_Vorlage, TBaseZahlungseingang),
        {"ZEGruppe", RecPPType<TBaseZEGruppe>(), QK_GETOBJ(TZahlungseingang, LZEGruppe),
         QK_SETOBJ(TZahlungseingang, TBaseZEGruppe, SZEGruppe)},
        QK_PP_LIST(TZahlungseingang, ZahlungseingaengeOP, TBaseZahlungseingangOP),
        QK_PP_LIST(TZahlungseingang, ZahlungseingaengeOP_Sortierung_ID, TBaseZahlungseingangOP),
    });
})

// ---------------------------------------------------------------- TZahlungseingangOP

namespace {

// ID 0 stands for no currency and is answered with null, without a lookup.
TWaehrung* ZahlungseingangOPWaehrung(int32_t id) { return id == 0 ? nullptr : WehForBetragRec(id); }
// Counterpart for plain currency data: null becomes 0, which the function above turns back into a
// null record. Nested, the two carry a missing currency through without a separate check.
int32_t ZahlungseingangOPWaehrungID(const TWaehrungDaten* w) { return w ? w->ID : 0; }

// The three parts of an amount group in the line's own currency, with the null rate date.
void ZahlungseingangOPSchreibe(int32_t eigeneID, const TWaehrungDaten* w1, const TWaehrungDaten* w2, Currency b1,
                               Currency b2, double& kurs, bool ankauf, Currency& buch, Currency& euro, Currency& fremd)
{
    // A line without a currency has no target to calculate for. The return leaves the amounts and
    // the rate as the caller passed them.
    TWaehrung* eigene = ZahlungseingangOPWaehrung(eigeneID);
    if (!eigene)
        return;
    // A local copy, so that the pointer handed to the calculation stays valid until it returns.
    const TWaehrungDaten ziel = eigene->Daten();
    BerechneBetraege(w1, w2, b1, b2, kurs, ankauf, &ziel, buch, euro, fremd, TDateTime());
}

} // namespace

// The rule itself lives in TSaldoWaehrungsSicht; the line only contributes its stored currency ID
// and its setting.
bool TZahlungseingangOP::LWaehrung_Auto_Umstellung() { return TSaldoWaehrungsSicht::Umstellung(fWaehrung_1_ID, LWaehrung_Auto_Nr()); }

// When the changeover applies but no client data is loaded, the result is null; the dunning kinds
// throw in that situation.
TWaehrung* TZahlungseingangOP::LWaehrung()
{
    return LWaehrung_Auto_Umstellung()
        ? ZahlungseingangOPWaehrung(ZahlungseingangOPWaehrungID(mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr))
        : LWaehrung_1();
}

// Same test as LWaehrung with the branches exchanged, so together they give the line's own and the
// secondary currency. Changing one condition alone could make both return the same one.
TWaehrung* TZahlungseingangOP::LWaehrung_Alternativ()
{
    return LWaehrung_Auto_Umstellung()
        ? LWaehrung_1()
        : ZahlungseingangOPWaehrung(ZahlungseingangOPWaehrungID(mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr));
}

// Depends on the client data alone, not on the line's currency or setting; the same goes for the
// alternative below.
TWaehrung* TZahlungseingangOP::LWaehrung_Inland()
{
    return ZahlungseingangOPWaehrung(ZahlungseingangOPWaehrungID(mandantInland ? mandantInland->Waehrung_Inland() : nullptr));
}

TWaehrung* TZahlungseingangOP::LWaehrung_Inland_Alternativ()
{
    return ZahlungseingangOPWaehrung(ZahlungseingangOPWaehrungID(mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr));
}

// The currency as stored, whatever the changeover says; null for ID 0.
TWaehrung* TZahlungseingangOP::LWaehrung_1() { return ZahlungseingangOPWaehrung(fWaehrung_1_ID); }

void TZahlungseingangOP::SWaehrung(TBaseWaehrung* value)
{
    // Null stores 0 and leaves the changeover setting as it is. A currency outside the EU forces
    // aeNicht, and choosing an EU currency later does not lift that again.
    fWaehrung_1_ID = value ? int32_t(value->fID) : 0;
    if (value && !value->fEU_Waehrung)
        SWaehrung_Auto_Nr(aeNicht);
}

// One expansion defines the views and the writer of an amount group G. The name is pasted into the
// fields, so Skonto works on fSkonto, fSkonto_Euro and fSkonto_Fremd. The helper takes Currency
// references, hence the locals: they start with the stored values and are written back afterwards.
// For a line without a currency this puts the same values back, and an exception in the
// calculation leaves the fields untouched.
#define ZAHLUNGSEINGANGOP_BETRAG_IMPL(G)                                                                               \
    OP_BETRAG_SICHTEN(TZahlungseingangOP, G, LWaehrung_Auto_Umstellung)                                                \
    void TZahlungseingangOP::Schreibe##G(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2,             \
                                         Currency BetragZu1, Currency BetragZu2, double& Kurs, bool Ankaufskurs)       \
    {                                                                                                                  \
        Currency buch = f##G, euro = f##G##_Euro, fremd = f##G##_Fremd;                                                \
        ZahlungseingangOPSchreibe(fWaehrung_1_ID, Waehrung1, Waehrung2, BetragZu1, BetragZu2, Kurs, Ankaufskurs, buch,  \
                                  euro, fremd);                                                                        \
        f##G = buch;                                                                                                   \
        f##G##_Euro = euro;                                                                                            \
        f##G##_Fremd = fremd;                                                                                          \
    }
// A further amount group needs its entry here, in the declarations of the class and in the
// property list below.
ZAHLUNGSEINGANGOP_BETRAG_IMPL(Betrag)
ZAHLUNGSEINGANGOP_BETRAG_IMPL(Skonto)
ZAHLUNGSEINGANGOP_BETRAG_IMPL(OP_OrigOffen)
#undef ZAHLUNGSEINGANGOP_BETRAG_IMPL

#define ZAHLUNGSEINGANGOP_PP_BETRAG(G)                                                                                 \
    {#G "_Primaer", GetTypeInfoPP(tikCurrency), QK_GETCURR(Z, L##G##_Primaer)},                                        \
        {#G "_Alternativ", GetTypeInfoPP(tikCurrency), QK_GETCURR(Z, L##G##_Alternativ)},                              \
        {#G "_Inland", GetTypeInfoPP(tikCurrency), QK_GETCURR(Z, L##G##_Inland)},                                      \
        {#G "_Inland_Alternativ", GetTypeInfoPP(tikCurrency), QK_GETCURR(Z, L##G##_Inland_Alternativ)}

QK_DEFINE_CLASS_EX(TZahlungseingangOP, "DMandantKl", [](auto& m) {
    using Z = TZahlungseingangOP;
    // Waehrung and Waehrung_1 differ on reading: the first gives the secondary currency when the
    // changeover applies, the second the stored one. Writing Waehrung runs SWaehrung and sets the
    // stored currency, so reading it afterwards may return a different one. The amount views have
    // no setter here; amounts are written through the Schreibe methods, which also need the
    // currencies and the rate.
    RecSetPseudoProps(m, {
        {"Waehrung", RecPPType<TWaehrung>(), QK_GETOBJ(Z, LWaehrung), QK_SETOBJ(Z, TBaseWaehrung, SWaehrung)},
        {"Waehrung_Alternativ", RecPPType<TWaehrung>(), QK_GETOBJ(Z, LWaehrung_Alternativ)},
        {"Waehrung_Inland", RecPPType<TWaehrung>(), QK_GETOBJ(Z, LWaehrung_Inland)},
        {"Waehrung_Inland_Alternativ", RecPPType<TWaehrung>(), QK_GETOBJ(Z, LWaehrung_Inland_Alternativ)},
        {"Waehrung_Auto_Umstellung", GetTypeInfoPP(tikBoolean), QK_GETORD(Z, LWaehrung_Auto_Umstellung)},
        QK_PP_ENUM(Z, ZahlungseingangOP, Waehrung_Auto),
        QK_PP_REF(Z, Waehrung_1, TWaehrung, fWaehrung_1_ID),
        ZAHLUNGSEINGANGOP_PP_BETRAG(Betrag),
        ZAHLUNGSEINGANGOP_PP_BETRAG(Skonto),
        ZAHLUNGSEINGANGOP_PP_BETRAG(OP_OrigOffen),
        QK_PP_REF(Z, Zahlungseingang, TZahlungseingang, fZahlungseingang_ID),
        QK_PP_REF(Z, ZahlungseingangOP, TZahlungseingangOP, fZahlungseingangOP_ID),
        QK_PP_LIST(Z, ZahlungseingaengeSachkontoOP, TBaseZahlungseingangOP),
        QK_PP_REF(Z, NeuerOPAusglkonto, TBaseKonto, fNeuerOPAusglkonto_ID),
        QK_PP_REF(Z, Konto, TBaseKonto, fKonto_ID),
        QK_PP_REF(Z, OP_Konto, TBaseKonto, fOP_Konto_ID),
        QK_PP_REF(Z, Kostenstelle, TBaseKostenstelle, fKostenstelle_ID),
        QK_PP_REF(Z, UmlageNachKostenstelle, TBaseKostenstelle, fUmlageNachKst_ID),
        QK_PP_REF(Z, Profitcenter, TBaseProfitcenter, fProfitcenter_ID),
        QK_PP_REF(Z, Kostentraeger, TBaseKostentraeger, fKostentraeger_ID),
        QK_PP_REF(Z, Kostenart, TBaseKostenart, fKostenart_ID),
        QK_PP_REF(Z, Akonto_UVA_Detail, TBaseUVADetail, fAkonto_UVA_Detail_ID),
        QK_PP_REF(Z, Akonto_Mwst_Sammelkonto, TBaseMwstSammelkonto, fAkonto_Mwst_SKto_ID),
        QK_PP_REF(Z, Zusatzfeld1, TBaseKoreZusatzfeld1, fZusatzfeld1_ID),
        QK_PP_REF(Z, Zusatzfeld2, TBaseKoreZusatzfeld2, fZusatzfeld2_ID),
        QK_PP_REF(Z, Zusatzfeld3, TBaseKoreZusatzfeld3, fZusatzfeld3_ID),
        QK_PP_REF(Z, Zusatzfeld4, TBaseKoreZusatzfeld4, fZusatzfeld4_ID),
        QK_PP_REF(Z, Spender, TBaseSpender, fSpender_ID),
        QK_PP_REF(Z, Hausfinanzamt, TBaseHausfinanzamt, fHausfinanzamt_ID),
        QK_PP_REF(Z, Mwst_Bereich, TBaseMwstBereich, fMwst_Bereich_ID),
        QK_PP_REF(Z, Mwst_Nation, TBaseNation, fMwst_Nation_ID),
        QK_PP_REF(Z, Lieferart, TBaseLieferart, fLieferart_ID),
    });
})
#undef ZAHLUNGSEINGANGOP_PP_BETRAG
