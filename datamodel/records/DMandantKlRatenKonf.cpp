/*
 * Implements instalment plans: the template of a payment term, the plan of an open item and its
 * single instalments. Plan and instalment share their currency and amount logic through templates
 * and macros, which rely on equally named fields in both classes. When a recalculation is pending,
 * AfterChange feeds the item's invoice data and the plan to a TRatenMgrRec, stores the resulting
 * plan and then has the instalments written. The pending flag is dropped on a state change and on
 * clean-up, so it has to be set after these.
 */
#include "datamodel/records/DMandantKlRatenKonf.h"

#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"

namespace {

// ID 0 gives null without a lookup, which lets the helpers below pass a missing currency along as
// 0.
TWaehrung* RatenKonfWaehrung(int32_t id) { return id == 0 ? nullptr : WehForBetragRec(id); }
int32_t RatenKonfWaehrungID(const TWaehrungDaten* w) { return w ? w->ID : 0; }
// Yields 0 without client data or without a secondary currency.
int32_t RatenKonfSekundaer() { return RatenKonfWaehrungID(mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr); }

// The views over the currency group "Waehrung" that a plan and its instalments share.
template <class R>
bool RatenKonfUmstellung(const R& r)
{
    return TSaldoWaehrungsSicht::Umstellung(r.fWaehrung_1_ID, r.LWaehrung_Auto_Nr());
}

template <class R>
TWaehrung* RatenKonfSicht(R& r, bool alternativ)
{
    // The secondary currency is taken when exactly one of the two conditions holds. With stored ID
    // 3 and secondary ID 1, the normal view gives 3 and the alternative 1 before the changeover,
    // and the reverse after it.
    return RatenKonfWaehrung(RatenKonfUmstellung(r) != alternativ ? RatenKonfSekundaer() : int32_t(r.fWaehrung_1_ID));
}

template <class R>
void RatenKonfSetzeWaehrung(R& r, TBaseWaehrung* value)
{
    // Null clears the ID and leaves the changeover setting alone; a currency outside the EU
    // switches the changeover off.
    r.fWaehrung_1_ID = value ? int32_t(value->fID) : 0;
    if (value && !value->fEU_Waehrung)
        r.SWaehrung_Auto_Nr(aeNicht);
}

// The three parts of an amount group in the record's own currency, with the null rate date.
void RatenKonfSchreibe(int32_t eigeneID, const TWaehrungDaten* w1, const TWaehrungDaten* w2, Currency b1, Currency b2,
                       double& kurs, bool ankauf, Currency& pri, Currency& euro, Currency& fremd)
{
    // Returns without touching the three amounts or the rate if the record has no currency; the
    // callers below count on that.
    TWaehrung* eigene = RatenKonfWaehrung(eigeneID);
    if (!eigene)
        return;
    const TWaehrungDaten ziel = eigene->Daten();
    BerechneBetraege(w1, w2, b1, b2, kurs, ankauf, &ziel, pri, euro, fremd, TDateTime());
}

} // namespace

// Defines the currency accessors for class C. LWaehrung_1 returns the stored currency regardless
// of the changeover, while the two domestic ones depend on the client alone and are null without
// client data.
#define RATENKONF_WAEHRUNGSSICHTEN_IMPL(C)                                                                             \
    bool C::LWaehrung_Auto_Umstellung() { return RatenKonfUmstellung(*this); }                                         \
    TWaehrung* C::LWaehrung() { return RatenKonfSicht(*this, false); }                                                 \
    TWaehrung* C::LWaehrung_Alternativ() { return RatenKonfSicht(*this, true); }                                       \
    TWaehrung* C::LWaehrung_Inland()                                                                                   \
    {                                                                                                                  \
        return RatenKonfWaehrung(RatenKonfWaehrungID(mandantInland ? mandantInland->Waehrung_Inland() : nullptr));     \
    }                                                                                                                  \
    TWaehrung* C::LWaehrung_Inland_Alternativ()                                                                        \
    {                                                                                                                  \
        return RatenKonfWaehrung(RatenKonfWaehrungID(mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr)); \
    }                                                                                                                  \
    TWaehrung* C::LWaehrung_1() { return RatenKonfWaehrung(fWaehrung_1_ID); }                                          \
    void C::SWaehrung(TBaseWaehrung* value) { RatenKonfSetzeWaehrung(*this, value); }

// Builds the views and the write method of amount group G by pasting names: Rate gives
// SchreibeRate, working on fRate, fRate_Euro and fRate_Fremd. The locals start with the current
// field values, so if no own currency is set, the same values are written back. The currency must
// therefore be set before the amounts.
#define RATENKONF_BETRAGSSICHTEN_IMPL(C, G)                                                                            \
    OP_BETRAG_SICHTEN(C, G, LWaehrung_Auto_Umstellung)                                                                 \
    void C::Schreibe##G(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,          \
                        Currency BetragZu2, double& Kurs, bool Ankaufskurs)                                            \
    {                                                                                                                  \
        Currency pri = f##G, euro = f##G##_Euro, fremd = f##G##_Fremd;                                                 \
        RatenKonfSchreibe(fWaehrung_1_ID, Waehrung1, Waehrung2, BetragZu1, BetragZu2, Kurs, Ankaufskurs, pri, euro,    \
                          fremd);                                                                                      \
        f##G = pri;                                                                                                    \
        f##G##_Euro = euro;                                                                                            \
        f##G##_Fremd = fremd;                                                                                          \
    }

// ================================================================ template of a payment term

TZahlungsbedingung* TRatenkonfiguration::LZahlungsbedingung()
{
    // Resolved through the stored ID, so the setter below has to store nothing but that ID, with 0
    // for none.
    return qklayout::RelToOne<TZahlungsbedingung>(this, rRatenkonfigurationZahlungsbedingung, fZahlungsbed_ID, 0);
}

void TRatenkonfiguration::SZahlungsbedingung(TBaseZahlungsbedingung* value) { fZahlungsbed_ID = value ? int32_t(value->fID) : 0; }

QK_DEFINE_CLASS_EX(TRatenkonfiguration, "DMandantKl", [](auto&) {})

// ================================================================ plan of an open item

RATENKONF_WAEHRUNGSSICHTEN_IMPL(TRatenkonfigurationOP)
RATENKONF_BETRAGSSICHTEN_IMPL(TRatenkonfigurationOP, ErsteRate)
RATENKONF_BETRAGSSICHTEN_IMPL(TRatenkonfigurationOP, Rate)
RATENKONF_BETRAGSSICHTEN_IMPL(TRatenkonfigurationOP, LetzteRate)

TOPHeader* TRatenkonfigurationOP::LOP_Header()
{
    return qklayout::RelToOne<TOPHeader>(this, rRatenkonfigurationOPOP_Header, fOPHeader_ID, 0);
}

void TRatenkonfigurationOP::SOP_Header(TBaseOPHeader* value) { fOPHeader_ID = value ? int32_t(value->fID) : 0; }

// The key is built just to learn its number; the buffer is not used any further, as the relation
// itself selects by the plan's ID.
TRatenkonfOPDetail* TRatenkonfigurationOP::LRatenkonfOPDetails()
{
    int8_t keyNo = 0;
    TKeyBuffer key;
    TBaseRatenkonfOPDetail::MakeKeyRRatenkonfigurationOP(keyNo, key, fID);
    return qklayout::RelToMany<TRatenkonfOPDetail>(this, rRatenkonfigurationOPRatenkonfOPDetails, fID, keyNo);
}

// Same relation and same plan ID as above; the key number alone differs and puts the instalments
// in their sort order.
TRatenkonfOPDetail* TRatenkonfigurationOP::LRatenkonfOPDetails_Sortierung()
{
    int8_t keyNo = 0;
    TKeyBuffer key;
    TBaseRatenkonfOPDetail::MakeKeySortierung(keyNo, key, fID, 0);
    return qklayout::RelToMany<TRatenkonfOPDetail>(this, rRatenkonfigurationOPRatenkonfOPDetails, fID, keyNo);
}

// Counts the fixed instalments at the start of the sort order, not all of them: fixed, fixed,
// open, fixed gives 2. It reads with a record of its own, so the position in the detail lists is
// not moved.
int32_t TRatenkonfigurationOP::LFixierte_Anzahl()
{
    TBaseRatenkonfOPDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeySortierung(fID, 0);
    int32_t n = 0;
    // The plan ID is tested because the key runs on into the instalments of the next plan.
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fRatenOP_ID == fID && d.fFixiert; d.GetPB()->Next())
        ++n;
    return n;
}

void TRatenkonfigurationOP::AfterChange()
{
    TMandantBase::AfterChange();
    if (!FRecalcAfterChange)
        return;
    // Cleared before the work starts, so that the Update below cannot set off a second
    // recalculation if it leads back here.
    FRecalcAfterChange = false;
    TRatenMgrRec mgr;
    TOPHeader oph;
    // A missing item is tolerated: the status is tested below, and the calculation then runs
    // without invoice data.
    oph.GetPB()->SetStatusFilter({4});
    oph.SetKeyID(fOPHeader_ID);
    oph.GetPB()->Curr();
    if (oph.GetPB()->status() == 0) {
        // Cached relations are dropped before the value date and the invoice sum are read from the
        // item.
        oph.ClearCache();
        mgr.Rechnungsdatum = oph.LValuta();
        mgr.RechnungsNettotage = oph.fNettotage;
        if (TWaehrung* w = RatenKonfWaehrung(oph.fWaehrung_ID))
            mgr.Rechnungswaehrung = w->LBezeichnung();
        mgr.Rechnungsbetrag = TRatenMgrRecOP::RechnungsSummeFuerRate(oph);
    }
    // The order is fixed: the invoice data is set above, then the plan is read in, the result goes
    // back into this record and is stored, and the instalments follow last, once their plan is up
    // to date.
    mgr.RefreshFromRec(*this);
    mgr.RestoreToRec(*this);
    GetPB()->Update();
    mgr.RestoreAllRatenToRec(*this);
}

void TRatenkonfigurationOP::BeforeStateChange()
{
    // A recalculation still pending for the previous state must not hit the record that comes next
    // in this object.
    FRecalcAfterChange = false;
    TBaseRatenkonfigurationOP::BeforeStateChange();
}

void TRatenkonfigurationOP::CleanUp()
{
    // Reset here as well, so that a reused object does not start with an old request.
    FRecalcAfterChange = false;
    TMandantBase::CleanUp();
}

// Registers the four read-only views of one amount group; the group name becomes part of the
// property name, as in Rate_Primaer.
#define RATENKONF_PROP_SICHTEN(C, G)                                                                                   \
    m.AddProp(QStringLiteral(#G "_Primaer"), GetTypeInfoPP(tikCurrency), QK_GETCURR(C, L##G##_Primaer), nullptr);      \
    m.AddProp(QStringLiteral(#G "_Alternativ"), GetTypeInfoPP(tikCurrency), QK_GETCURR(C, L##G##_Alternativ), nullptr); \
    m.AddProp(QStringLiteral(#G "_Inland"), GetTypeInfoPP(tikCurrency), QK_GETCURR(C, L##G##_Inland), nullptr);        \
    m.AddProp(QStringLiteral(#G "_Inland_Alternativ"), GetTypeInfoPP(tikCurrency),                                     \
              QK_GETCURR(C, L##G##_Inland_Alternativ), nullptr);

QK_DEFINE_CLASS_EX(TRatenkonfigurationOP, "DMandantKl", [](auto& m) {
    m.AddProp(QStringLiteral("Waehrung_Auto_Umstellung"), GetTypeInfoPP(tikBoolean),
              QK_GETORD(TRatenkonfigurationOP, LWaehrung_Auto_Umstellung), nullptr);
    // The macro brings its own semicolons, hence none here. Three groups with four views each make
    // twelve properties.
    RATENKONF_PROP_SICHTEN(TRatenkonfigurationOP, ErsteRate)
    RATENKONF_PROP_SICHTEN(TRatenkonfigurationOP, Rate)
    RATENKONF_PROP_SICHTEN(TRatenkonfigurationOP, LetzteRate)
    m.AddProp(QStringLiteral("Fixierte_Anzahl"), GetTypeInfoPP(tikInteger), QK_GETORD(TRatenkonfigurationOP, LFixierte_Anzahl),
              nullptr);
})

// ================================================================ one instalment

RATENKONF_WAEHRUNGSSICHTEN_IMPL(TRatenkonfOPDetail)
RATENKONF_BETRAGSSICHTEN_IMPL(TRatenkonfOPDetail, Rate)

TRatenkonfigurationOP* TRatenkonfOPDetail::LRatenkonfigurationOP()
{
    // The way back from an instalment to its plan, through the same ID by which LFixierte_Anzahl
    // recognises the instalments of a plan.
    return qklayout::RelToOne<TRatenkonfigurationOP>(this, rRatenkonfOPDetailRatenkonfigurationOP, fRatenOP_ID, 0);
}

void TRatenkonfOPDetail::SRatenkonfigurationOP(TBaseRatenkonfigurationOP* value) { fRatenOP_ID = value ? int32_t(value->fID) : 0; }

QK_DEFINE_CLASS_EX(TRatenkonfOPDetail, "DMandantKl", [](auto& m) {
    m.AddProp(QStringLiteral("Waehrung_Auto_Umstellung"), GetTypeInfoPP(tikBoolean),
              QK_GETORD(TRatenkonfOPDetail, LWaehrung_Auto_Umstellung), nullptr);
    // An instalment has a single amount group, so four views are enough here.
    RATENKONF_PROP_SICHTEN(TRatenkonfOPDetail, Rate)
})
