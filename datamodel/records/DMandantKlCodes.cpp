/*
 * Gives the small code tables of a client their behaviour: display texts, translated names, a
 * representative's commission and the codes and number order of document types. Most classes need
 * only a text and a property list; the weight lies in TVertreter and TBelegart. For a document
 * type, BeforeUpdate compares the new numbering kind with the stored one and leaves the result in
 * fChangeBelgenummer. DoChangeBelegnummer can then rewrite the numbers of its journal headers,
 * using BelegnummerKlartext to recover the plain number first.
 */
#include "datamodel/records/DMandantKlCodes.h"

#include "datamodel/records/DMandantKlJournal.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"

QString TGebiet::IdText() { return QStringLiteral("Gebiet ") + InQuotes(LBezeichnung()); }
QString TGruppe::IdText() { return QStringLiteral("Gruppe ") + InQuotes(LBezeichnung()); }
QString TTour::IdText() { return QStringLiteral("Tour ") + InQuotes(LBezeichnung()); }
// A representative is named by its match code, where the other classes here use LBezeichnung.
QString TVertreter::IdText() { return QStringLiteral("Vertreter ") + InQuotes(LMatchcode()); }
QString TBranche::IdText() { return QStringLiteral("Branche ") + InQuotes(LBezeichnung()); }

// ---------------------------------------------------------------- translated names

TBaseSprache* TVersandart::LSprache() const { return fSprache ? fSprache : AnzeigeSprache; }
TBaseSprache* TLieferbedingung::LSprache() const { return fSprache ? fSprache : AnzeigeSprache; }

// LSprache gives the language set on this record, or the display language if none is set. The
// record's own name goes along as the last argument.
QString TVersandart::LBezeichnungInSprache()
{
    return GeoFremdtextInSprache(fsVersandartBez, fID, LSprache(), LBezeichnung());
}

QString TLieferbedingung::LBezeichnungInSprache()
{
    return GeoFremdtextInSprache(fsLieferbedingungBez, fID, LSprache(), LBezeichnung());
}

// The base hook is an argument of the call, so it runs first and its answer is passed on. The
// constant keeps the two kinds of text apart: with the wrong one, the id would address the
// translations of a delivery term.
bool TVersandart::BeforeRemove() { return GeoEntfernenMitFremdtexten(TMandantBase::BeforeRemove(), fsVersandartBez, fID); }

bool TLieferbedingung::BeforeRemove() { return GeoEntfernenMitFremdtexten(TMandantBase::BeforeRemove(), fsLieferbedingungBez, fID); }

QString TVersandart::IdText() { return QStringLiteral("Versandart ") + InQuotes(LBezeichnung()); }
QString TLieferbedingung::IdText() { return QStringLiteral("Lieferbedingung ") + InQuotes(LBezeichnung()); }

// Id and code are two stored copies of the same choice and must change together, since
// LPostleitzahl searches by the code. Null clears both.
void TVertreter::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

TBasePostleitzahl* TVertreter::LPostleitzahl() { return GeoPostleitzahl(FPostleitzahl, LNation_Code(), LPlz(), LOrt()); }

void TVertreter::SPostleitzahl(TBasePostleitzahl* value) { GeoPostleitzahlKopieren(*this, value); }

namespace {
// Customers and prospects carry the same two representatives with their commissions.
template <class Partner>
Currency CodesPartnerProvision(Partner* p, int32_t vertreterId, Currency vorgabe)
{
    // The first place wins if the same representative is entered in both.
    if (p->fVertreter_1_ID == vertreterId)
        return p->fProvision_1;
    // A commission of 0 entered here is returned as 0 and not replaced by the default.
    if (p->fVertreter_2_ID == vertreterId)
        return p->fProvision_2;
    // With a default of 5, a representative entered second with 3 gets 3; one who is in neither
    // place gets 5.
    return vorgabe;
}
} // namespace

Currency TVertreter::AdresseProvisionErmittlen(TBaseAdresse* adresse)
{
    const Currency vorgabe = fProvision;
    if (!adresse)
        return vorgabe;
    // A customer decides alone: its prospect record is not looked at.
    if (TBaseKunde* k = adresse->LKunde())
        return CodesPartnerProvision(k, fID, vorgabe);
    // Reached only when the address has no customer record. Even a customer that names other
    // representatives ends the search above with the default.
    if (TBaseInteressent* i = adresse->LInteressent())
        return CodesPartnerProvision(i, fID, vorgabe);
    return vorgabe;
}

// ---------------------------------------------------------------- document types

int32_t TBelegart::LNextCode() const
{
    // The key value 0 just selects the code index, and Last then reads the highest code. Gaps are
    // not filled: codes 1, 2 and 7 give 8, and an empty table gives 1.
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({9});
    b.SetKeyCode(0);
    b.GetPB()->Last();
    return b.GetPB()->status() == 0 ? b.fCode + 1 : 1;
}

// Takes the wanted code if it is free. If it is taken, the stored type whose match code equals
// this record's name lends its code, and failing that the next free one is used. With 3 taken, no
// such match and 7 as the highest code, the result is 8. The name must therefore be set before
// this is called.
void TBelegart::SNextCode(int32_t wunsch)
{
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyCode(wunsch);
    b.GetPB()->Curr();
    if (b.GetPB()->status() != 0) {
        fCode = wunsch;
        return;
    }
    b.SetKeyMatchcode(LBezeichnung());
    b.GetPB()->Curr();
    fCode = b.GetPB()->status() == 0 ? b.fCode : LNextCode();
}

// The stored row still holds the old numbering kind at this point; after the update the difference
// could no longer be seen. It is read into a second record so the edited fields survive.
bool TBelegart::BeforeUpdate()
{
    const bool ok = TBaseBelegart::BeforeUpdate();
    TBaseBelegart gespeichert;
    gespeichert.GetPB()->SetStatusFilter({4});
    gespeichert.SetKeyID(fID);
    gespeichert.GetPB()->Curr();
    // Both sides are reduced to bool, so two different non-zero values do not count as a change. A
    // missing stored row gives false.
    fChangeBelgenummer = gespeichert.GetPB()->status() == 0 && bool(gespeichert.fBelegnummerNumerisch) != bool(fBelegnummerNumerisch);
    return ok;
}

// If this is emptied, DoChangeBelegnummer returns without touching a header.
std::function<void(TBaseJournalHeader& header, const QString& belegnummer)> BelegartBelegnummerSchreiben = JournalBelegnummerSchreiben;
std::function<void(const QString& text, int anzahl)> BelegartWarteanzeige;

// Removes the leading mark a stored number may carry, either # or the highest character of the
// sort order, so "#42" becomes "42". Only the start is examined; a # further inside stays.
QString BelegnummerKlartext(const QString& gespeichert)
{
    if (gespeichert.isEmpty())
        return QString();
    if (gespeichert.startsWith(QLatin1Char('#')))
        return LTrimChar(gespeichert, QLatin1Char('#'));
    const QChar hoechstes = MaxACSString().at(0);
    if (gespeichert.at(0) == hoechstes)
        return LTrimChar(gespeichert, hoechstes);
    return gespeichert;
}

// Passes the plain number of each journal header to the installed writer and stores those that
// come back different. An unsaved type (ID 0) has no headers and is skipped.
void TBelegart::DoChangeBelegnummer()
{
    if (!BelegartBelegnummerSchreiben || fID == 0)
        return;
    static const QString text = QStringLiteral("Belegnummer wird umsortiert!");
    if (BelegartWarteanzeige)
        BelegartWarteanzeige(text, 0);
    TBaseJournalHeader h;
    h.SetKeyRBelegart(fID);
    int anzahl = 0;
    for (TRecord* r = RecFirstOfKey(&h); r && h.GetPB()->status() == 0; h.GetPB()->Next()) {
        // Kept because the writer changes the header in place, and the comparison below needs the
        // earlier value.
        const QString alt = h.LBelegnummer_Alt();
        BelegartBelegnummerSchreiben(h, BelegnummerKlartext(alt));
        // Unchanged headers cost no write. Each changed one has its own transaction, so after a
        // failure the headers already stored keep their new form.
        if (h.LBelegnummer_Alt() != alt) {
            BeginTransaction();
            try {
                h.GetPB()->Update();
                EndTransaction();
            } catch (...) {
                AbortTransaction();
                throw;
            }
        }
        // Counts unchanged headers too, so the display moves on at 20, 40 and so on even when
        // nothing is written.
        if (++anzahl % 20 == 0 && BelegartWarteanzeige)
            BelegartWarteanzeige(text, anzahl);
    }
}

// fBenutzer_ID holds the user's fSBenutzer_ID, not the id of the TMBenutzer row, so the lookup
// needs the key SetKeySBenutzerID. The setter below stores the same field; the two must stay
// matched.
TMBenutzer* TVertreter::LBenutzer()
{
    return RecToOne<TMBenutzer>(this, rVertreterBenutzer, fBenutzer_ID, true, &TMBenutzer::SetKeySBenutzerID);
}

void TVertreter::SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? int32_t(value->fSBenutzer_ID) : 0; }

// The partners that use a code: prospects, customers and vendors.
#define CODES_PARTNER(Class)                                \
    QK_PP_LIST(Class, Interessenten, TBaseInteressent),     \
        QK_PP_LIST(Class, Kunden, TBaseKunde),              \
        QK_PP_LIST(Class, Lieferanten, TBaseLieferant)
// The same with the translated names of shipping kinds and delivery terms.
#define CODES_PARTNER_SPRACHE(Class, Base)                                                                   \
    CODES_PARTNER(Base), QK_PP_LIST(Base, Fremdsprachentext, TBaseFremdsprachenText),                      \
        {"BezeichnungInSprache", GetTypeInfoPP(tikString), QK_GETSTR(Class, LBezeichnungInSprache)}

QK_DEFINE_CLASS_EX(TGebiet, "DMandantKl", [](auto& m) { RecSetPseudoProps(m, {CODES_PARTNER(TBaseGebiet)}); })
QK_DEFINE_CLASS_EX(TGruppe, "DMandantKl", [](auto& m) { RecSetPseudoProps(m, {CODES_PARTNER(TBaseGruppe)}); })
QK_DEFINE_CLASS_EX(TTour, "DMandantKl", [](auto& m) { RecSetPseudoProps(m, {CODES_PARTNER(TBaseTour)}); })
QK_DEFINE_CLASS(TPrIndex, "DMandantKl")
QK_DEFINE_CLASS(THomepageBranche, "DMandantKl")
QK_DEFINE_CLASS_EX(TVersandart, "DMandantKl",
                   [](auto& m) { RecSetPseudoProps(m, {CODES_PARTNER_SPRACHE(TVersandart, TBaseVersandart)}); })
QK_DEFINE_CLASS_EX(TLieferbedingung, "DMandantKl",
                   [](auto& m) { RecSetPseudoProps(m, {CODES_PARTNER_SPRACHE(TLieferbedingung, TBaseLieferbedingung)}); })
QK_DEFINE_CLASS_EX(TVertreter, "DMandantKl", [](auto& m) {
    // The lists come in pairs because a partner has two places for a representative. Nation reads
    // through the layout but writes through TVertreter, whose setter also keeps the nation code in
    // step.
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseVertreter, Interessenten1, TBaseInteressent),
        QK_PP_LIST(TBaseVertreter, Interessenten2, TBaseInteressent),
        QK_PP_LIST(TBaseVertreter, Kunden1, TBaseKunde),
        QK_PP_LIST(TBaseVertreter, Kunden2, TBaseKunde),
        {"Nation", RecPPType<TBaseNation>(), QK_GETOBJ(TBaseVertreter, LNation), QK_SETOBJ(TVertreter, TBaseNation, SNation)},
        {"Postleitzahl", RecPPType<TBasePostleitzahl>(), QK_GETOBJ(TVertreter, LPostleitzahl),
         QK_SETOBJ(TVertreter, TBasePostleitzahl, SPostleitzahl)},
        {"Benutzer", RecPPType<TMBenutzer>(), QK_GETOBJ(TVertreter, LBenutzer), QK_SETOBJ(TVertreter, TBaseMBenutzer, SBenutzer)},
        QK_PP_LIST(TBaseVertreter, OP_Header_Vertreter1, TBaseOPHeader),
        QK_PP_LIST(TBaseVertreter, OP_Header_Vertreter2, TBaseOPHeader),
    });
})
QK_DEFINE_CLASS_EX(TBranche, "DMandantKl", [](auto& m) { RecSetPseudoProps(m, {CODES_PARTNER(TBaseBranche)}); })
#undef CODES_PARTNER_SPRACHE
#undef CODES_PARTNER

// Imports set the code through NextCode; the document-type dialog reads ChangeBelgenummer after
// an update.
QK_DEFINE_CLASS_EX(TBelegart, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TBaseBelegart, Belegart, Art),
        QK_PP_ENUM(TBaseBelegart, Belegart, OP_Bearbeitung),
        QK_PP_ENUM(TBaseBelegart, Belegart, Soll_Kontoart),
        QK_PP_ENUM(TBaseBelegart, Belegart, Haben_Kontoart),
        QK_PP_ENUM(TBaseBelegart, Belegart, BelegarchivModus),
        QK_PP_ENUM(TBaseBelegart, Belegart, BelegarchImpModus),
        QK_PP_ENUM(TBaseBelegart, Belegart, Vorzeichen),
        QK_PP_ENUM(TBaseBelegart, Belegart, SteuerUndEA),
        QK_PP_ENUM(TBaseBelegart, Belegart, FakturierungArt),
        QK_PP_REF(TBaseBelegart, Sachkonto, TBaseSachkonto, fSachkonto_ID),
        QK_PP_REF(TBaseBelegart, BIL_Kostenstelle, TBaseKostenstelle, fBIL_Kostenstelle_ID),
        QK_PP_REF(TBaseBelegart, BIL_Kostentraeger, TBaseKostentraeger, fBIL_Kostentraeger_ID),
        QK_PP_REF(TBaseBelegart, BIL_Profitcenter, TBaseProfitcenter, fBIL_Profitcenter_ID),
        QK_PP_REF(TBaseBelegart, BIL_Kostenart, TBaseKostenart, fBIL_Kostenart_ID),
        QK_PP_REF(TBaseBelegart, BIL_OeNB_Leistungsart, TBaseOeNBLeistungsart, fBIL_OeNB_Leistart_ID),
        QK_PP_LIST(TBaseBelegart, EAOPHeader, TBaseEAOPHeader),
        QK_PP_LIST(TBaseBelegart, Abgrenzungsoption_Belegart, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseBelegart, Firma_GKKBelegart, TBaseFirma),
        QK_PP_LIST(TBaseBelegart, Firma_OPZusBelegart, TBaseFirma),
        QK_PP_LIST(TBaseBelegart, Hausbanken, TBaseHausbank),
        QK_PP_LIST(TBaseBelegart, Journale, TBaseJournalHeader),
        QK_PP_LIST(TBaseBelegart, OP_Header, TBaseOPHeader),
        QK_PP_LIST(TBaseBelegart, OP_Bewegung_Log_Belegart, TBaseOPBewegungLog),
        QK_PP_LIST(TBaseBelegart, OP_Bewegungen, TBaseOPBewegung),
    });
    // Reading gives the next free code, not the record's own, and writing is a request: SNextCode
    // may store another code than the one passed, so read the code field afterwards.
    m.AddProp(QStringLiteral("NextCode"), GetTypeInfoPP(tikInteger), QK_GETORD(TBelegart, LNextCode),
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TBelegart>(i)->SNextCode(int32_t(v.Ord)); });
    // A value written here lasts until the next update, when BeforeUpdate sets the flag anew.
    m.AddProp(QStringLiteral("ChangeBelgenummer"), GetTypeInfoPP(tikBoolean),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<TBelegart>(i)->fChangeBelgenummer; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TBelegart>(i)->fChangeBelgenummer = v.Ord != 0; });
})
