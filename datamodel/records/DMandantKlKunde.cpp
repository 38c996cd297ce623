/*
 * Keeps customers, vendors, prospects and delivery addresses in step with the address they share
 * and, for the first two, with their ledger account. TPersonenRolle carries what customers and
 * vendors have in common: the account number is settled before the insert, the account is created
 * after it, and updates check a changed business area. Removing a role or marking it deleted is
 * carried back to the role flags of the address, and customers and prospects may take the address
 * with them. New records are filled from mandantVorbild, and the macros at the end register the
 * properties.
 */
#include "datamodel/records/DMandantKlKunde.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlPersonenkonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

// A hook that may stay empty; RolleBeforeUpdate tests it and calls it for the account of a partner
// whose stored row has no business area yet.
std::function<void(TKonto&)> PersonenkontoOhneBereichAktualisiert;

namespace {

using TNummer = TMandantVorbildRec::TNummer;

// Whether an account with this number exists.
bool KundeKontoVergeben(const QString& ktonr)
{
    // A local record does the lookup, so no record held by a caller changes its position.
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

// With data exchange between the programs an account number must not be an address number too.
QString KundeNaechsteKtonr(const QString& letzte)
{
    // The setting is read once per search and captured by value. Without system settings the
    // exchange counts as off, and address numbers are then not looked at.
    const bool datenaustausch = sharedMandantSysEinst && sharedMandantSysEinst->DatenaustauschOO();
    return NaechsteFreieNummer(letzte, KundeKontoVergeben, [datenaustausch](const QString& n) {
        return KundeKontoVergeben(n) || (datenaustausch && AdresseNummerVergeben(n));
    });
}

// Refuses a number that another account already carries, naming its owner.
void KundePruefeKtonrFrei(const QString& ktonr)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return;
    // Stays empty when the account belongs to neither a customer nor a vendor, or when the owner's
    // row cannot be read; the message then does without a name. The customer reference is looked
    // at first.
    QString besitzer;
    if (k.fKunde_Adresse_ID != 0) {
        TKunde kd;
        kd.GetPB()->SetStatusFilter({4});
        kd.SetKeyAdresseID(k.fKunde_Adresse_ID);
        kd.GetPB()->Curr();
        if (kd.GetPB()->status() == 0)
            besitzer = kd.IdText();
    } else if (k.fLieferant_Adresse_ID != 0) {
        TLieferant l;
        l.GetPB()->SetStatusFilter({4});
        l.SetKeyAdresseID(k.fLieferant_Adresse_ID);
        l.GetPB()->Curr();
        if (l.GetPB()->status() == 0)
            besitzer = l.IdText();
    }
    if (besitzer.isEmpty())
        throw EValidationViolation(QStringLiteral("Konto '%1' existiert bereits.").arg(ktonr));
    throw EValidationViolation(QStringLiteral("Konto '%1' existiert bereits für %2.").arg(ktonr, besitzer));
}

// The address of a role, read fresh (none when it is gone).
std::unique_ptr<TAdresse> KundeAdresse(int32_t adresseID)
{
    // The caller owns the copy. It is independent of any address object a role holds, so changes
    // written through it do not show up there.
    auto a = std::make_unique<TAdresse>();
    a->GetPB()->SetStatusFilter({4});
    a->SetKeyID(adresseID);
    a->GetPB()->Curr();
    if (a->GetPB()->status() != 0)
        return nullptr;
    return a;
}

// Sets one role flag of the address and writes it.
void KundeAdressflagSetzen(int32_t adresseID, TLogical TBaseAdresseRow::*flag, bool wert)
{
    // The flag is passed as a pointer to member, which lets one function serve every role. An
    // address that is gone is passed over, and a flag that already has the wanted value causes no
    // write.
    auto a = KundeAdresse(adresseID);
    if (!a || bool(a.get()->*flag) == wert)
        return;
    a.get()->*flag = wert;
    a->GetPB()->Update();
}

template <class Rolle>
bool KundeRolleVorhanden(int32_t adresseID)
{
    Rolle r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyAdresseID(adresseID);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// After the removal of a customer or prospect: the address goes too unless another role keeps it.
void KundeAdresseOhneRolleEntfernen(int32_t adresseID, TLogical TBaseAdresseRow::*eigenesFlag)
{
    auto a = KundeAdresse(adresseID);
    if (!a)
        return;
    // The role being removed is left out of the test, since its own flag may still be set.
    // Example: for a customer whose address is also a vendor, fIst_Lieferant is true, so the
    // address stays and just fIst_Kunde is cleared.
    const bool andereRolle = (eigenesFlag != &TBaseAdresseRow::fIst_Kunde && a->fIst_Kunde)
                             || (eigenesFlag != &TBaseAdresseRow::fIst_Interessent && a->fIst_Interessent)
                             || a->fIst_Lieferant || a->fIst_Lieferadresse;
    if (andereRolle) {
        a.get()->*eigenesFlag = false;
        a->GetPB()->Update();
        return;
    }
    // Reached when no other role flag is set. A prospect row can still exist for the address, for
    // instance one marked deleted, whose flag TInteressent::AfterUpdate has cleared. It would be
    // left pointing at a missing address, so it goes first.
    if (eigenesFlag == &TBaseAdresseRow::fIst_Kunde) {
        TInteressent i;
        i.GetPB()->SetStatusFilter({4});
        i.SetKeyAdresseID(adresseID);
        i.GetPB()->Curr();
        if (i.GetPB()->status() == 0)
            i.GetPB()->Remove();
    }
    // Read again because removing the prospect can come back to this function through
    // TInteressent::AfterRemove. That call clears a flag on the address, or removes the address
    // when no role flag is left, so the copy read above may be out of date.
    a = KundeAdresse(adresseID);
    if (a)
        a->GetPB()->Remove();
}

// Payment terms are required of customers and vendors.
void KundePruefeZahlungsbedingung(int32_t zahlungsbedID)
{
    if (zahlungsbedID == 0)
        throw EValidationViolation(QStringLiteral("Zahlungsbedingung darf nicht leer sein!"));
}

// The address data a role keeps beside its reference.
template <class R>
void KundeAdresseKopieren(R& r, TBaseAdresse* a)
{
    // Passing null clears the reference and the copied texts together. The copies are taken at
    // this moment; a later change of the address does not reach them through this function.
    r.fAdresse_ID = a ? a->fID : 0;
    r.SAdresse_Matchcode(a ? a->LMatchcode() : QString());
    // The roles differ in what they copy: a delivery address takes the match code, a prospect also
    // the nation code and postal code, and customers and vendors the company name as well.
    if constexpr (!std::is_same_v<R, TLieferadresse>) {
        r.SAdresse_Nation_Code(a ? a->LNation_Code() : QString());
        r.SAdresse_Plz(a ? a->LPlz() : QString());
    }
    if constexpr (!std::is_same_v<R, TLieferadresse> && !std::is_same_v<R, TInteressent>)
        r.SAdresse_Name_1(a ? a->LFirmenname_1() : QString());
}

// The currency rules of customers, vendors and prospects.
template <class R>
bool KundeAutoUmstellung(R& r)
{
    // Decides whether amounts move from the partner's own currency to the secondary one. An own
    // currency outside the EU group rules this out whatever the other settings say; if the
    // currency row cannot be read, the decision falls to the rules below.
    if (r.fWaehrung_1_ID != 0) {
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({4});
        w.SetKeyID(r.fWaehrung_1_ID);
        w.GetPB()->Curr();
        if (w.GetPB()->status() == 0 && !w.fEU_Waehrung)
            return false;
    }
    // -1 means that no entry of the enumeration is chosen, which counts as no conversion.
    if (r.fWaehrung_Auto_ID == -1)
        return false;
    const TAutoEuro art = r.LWaehrung_Auto_Nr();
    // aeJetzt converts regardless of the client, aeAutomatisch follows the client's own setting
    // and needs mandantInland; every other value means no.
    return art == aeJetzt || (art == aeAutomatisch && mandantInland && mandantInland->automatischTauscht());
}

// By reference: the slot numbers are known once the first record has set up its slots.
template <class R>
const int& KundeWaehrungSlot()
{
    // TInteressent is tested by exact type, customers by their base class, and what remains is
    // taken for a vendor. A further role would end up with the vendor slot unless it gets its own
    // branch.
    if constexpr (std::is_same_v<R, TInteressent>)
        return rInteressentWaehrung_1;
    else if constexpr (std::is_base_of_v<TBaseKunde, R>)
        return rKundeWaehrung_1;
    else
        return rLieferantWaehrung_1;
}

// The partner's currency, or with alternativ the other one of its own and the secondary.
template <class R>
TBaseWaehrung* KundeWaehrung(R& r, bool alternativ)
{
    const TWaehrungDaten* sekundaer = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    const int32_t sek = sekundaer ? sekundaer->ID : 0;
    // Example with own currency 3 and secondary currency 8: without conversion the partner's
    // currency is 3 and the alternative 8; with conversion it is 8 and the alternative 3. The
    // inequality swaps the two, so both getters stay complementary. Without a secondary currency
    // its ID is 0.
    const int32_t id = KundeAutoUmstellung(r) != alternativ ? sek : int32_t(r.fWaehrung_1_ID);
    return RecToOne<TBaseWaehrung>(&r, KundeWaehrungSlot<R>(), id, true);
}

// The client's home currency or its alternative, read into the role's own object (the currency
// relation slot belongs to the partner's own currency).
inline TBaseWaehrung* KundeWaehrungInland(std::unique_ptr<TBaseWaehrung>& obj, bool alternativ)
{
    const TWaehrungDaten* w = !mandantInland ? nullptr
                              : alternativ   ? mandantInland->Waehrung_Alternativ()
                                             : mandantInland->Waehrung_Inland();
    if (!w || w->ID == 0)
        return nullptr;
    // The object is created on first use and then reused, so the returned pointer belongs to the
    // role and its content is read again by the next call for the same kind.
    if (!obj)
        obj = std::make_unique<TBaseWaehrung>();
    obj->GetPB()->SetStatusFilter({4});
    obj->SetKeyID(w->ID);
    obj->GetPB()->Curr();
    return obj->GetPB()->status() == 0 ? obj.get() : nullptr;
}

// A classification reference with the code the role keeps beside it (none clears both).
#define KUNDE_CODE_WRITER(Prefix, Class, Name, Rel, Feld)                                               \
    Prefix void Class::S##Name(Rel* value)                                                            \
    {                                                                                                 \
        this->f##Feld##_ID = value ? int32_t(value->fID) : 0;                                         \
        this->f##Feld##_Code = value ? int32_t(value->fCode) : 0;                                     \
    }

template <class R>
void KundeSWaehrung(R& r, TBaseWaehrung* value)
{
    // Choosing a currency outside the EU group also switches the automatic conversion off, in line
    // with KundeAutoUmstellung. Clearing the currency leaves the conversion setting as it is.
    r.fWaehrung_1_ID = value ? value->fID : 0;
    if (value && !value->fEU_Waehrung)
        r.SWaehrung_Auto_Nr(aeNicht);
}

// The obsolete attribute field is written by the internal administration only, and then not
// through the property either.
void KundeMerkmalZuweisen()
{
    // The hook may be empty, which counts as not being the internal administration. When the check
    // passes, the setters of the roles return without storing the value.
    if (!(MandantEinstInternerAdmin && MandantEinstInternerAdmin()))
        throw EValidationViolation(QStringLiteral("Zuweisen auf Eigenschaft 'Merkmal' nicht mehr zulässig."));
}

// One-time partners have number ranges of their own, so there are four ranges, and the last number
// of each is kept separately.
TNummer KundeRange(bool kunde, bool einmal)
{
    if (kunde)
        return einmal ? TNummer::KundeEinmal : TNummer::Kunde;
    return einmal ? TNummer::LieferantEinmal : TNummer::Lieferant;
}

// The template values customers (and prospects) and vendors share, each from its own column.
struct KundeVorgaben {
    // Plain pointers into the template that may be null; the struct frees nothing and is meant to
    // be used up at once by KundeVorgabenSetzen.
    TBaseBereich* bereich;
    TBaseZahlungsbedingung* zahlungsbed;
    TBaseLieferbedingung* lieferbed;
    TBaseBranche* branche;
    TBaseGebiet* gebiet;
    TBaseGruppe* gruppe;
    TBaseVersandart* versandart;
    TBaseTour* tour;
    QString abc;
};

KundeVorgaben KundeVorgabenVon(const TMandantVorbild& v, bool kunde)
{
    // The braces fill KundeVorgaben by position, so both lists have to follow the order of its
    // fields.
    if (kunde)
        return {v.KundeBereich(), v.KundeZahlungsbed(), v.KundeLieferbed(), v.KundeBranche(), v.KundeGebiet(),
                v.KundeGruppe(), v.KundeVersandart(), v.KundeTour(), v.KundeABC_Kennzeichen()};
    return {v.LieferantBereich(), v.LieferantZahlungsbed(), v.LieferantLieferbed(), v.LieferantBranche(),
            v.LieferantGebiet(), v.LieferantGruppe(), v.LieferantVersandart(), v.LieferantTour(),
            v.LieferantABC_Kennzeichen()};
}

// The references with the codes the tables keep beside them (prospects have no business area),
// and the currency of the template's address nation.
template <class R>
void KundeVorgabenSetzen(R& r, const KundeVorgaben& v)
{
    // Callers have to make sure that mandantVorbild is set, since it is used here without a test.
    // The currency goes through SWaehrung so that the conversion setting follows it; the local
    // record may end with the block because the setter keeps its ID and no pointer.
    if (TBaseNation* n = mandantVorbild->AdresseNation(); n && n->fWaehrung_ID != 0) {
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({4});
        w.SetKeyID(n->fWaehrung_ID);
        w.GetPB()->Curr();
        if (w.GetPB()->status() == 0)
            r.SWaehrung(&w);
    }
    // Decided at compile time, because the assignment has to vanish for a class without the
    // business area fields; an ordinary condition would still have to compile.
    if constexpr (!std::is_same_v<R, TInteressent>) {
        if (v.bereich) {
            r.fBereich_ID = v.bereich->fID;
            r.fBereich_Code = v.bereich->fCode;
        }
    }
    // A template value that is not set leaves the record's own default in place. Where the table
    // keeps a code beside the ID, both are written together so that they cannot disagree.
    if (v.zahlungsbed)
        r.fZahlungsbed_ID = v.zahlungsbed->fID;
    if (v.lieferbed)
        r.fLieferbed_ID = v.lieferbed->fID;
    if (v.branche) {
        r.fBranche_ID = v.branche->fID;
        r.fBranche_Code = v.branche->fCode;
    }
    if (v.gebiet) {
        r.fGebiet_ID = v.gebiet->fID;
        r.fGebiet_Code = v.gebiet->fCode;
    }
    if (v.gruppe) {
        r.fGruppe_ID = v.gruppe->fID;
        r.fGruppe_Code = v.gruppe->fCode;
    }
    if (v.versandart)
        r.fVersandart_ID = v.versandart->fID;
    if (v.tour) {
        r.fTour_ID = v.tour->fID;
        r.fTour_Code = v.tour->fCode;
    }
    r.SABC_Kennzeichen(v.abc);
}

} // namespace

// ---------------------------------------------------------------- customer and vendor

template <class Base>
TKonto* TPersonenRolle<Base>::LKonto()
{
    // A role without an address cannot have an account, as the account is found by the address ID.
    if (this->fAdresse_ID == 0)
        return nullptr;
    // Reads the account anew on each call into one object kept by the role. The pointer must not
    // be deleted, and values changed in it but not written are overwritten by the next call. Null
    // means that no account was found.
    if (!fKonto)
        fKonto = std::make_unique<TKonto>();
    fKonto->GetPB()->SetStatusFilter({4});
    // An account has one reference for customers and one for vendors, so an address that is both
    // has its two accounts told apart by the key used here.
    if constexpr (std::is_same_v<Base, TBaseKunde>)
        fKonto->SetKeyRKunde(this->fAdresse_ID);
    else
        fKonto->SetKeyRLieferant(this->fAdresse_ID);
    fKonto->GetPB()->Curr();
    return fKonto->GetPB()->status() == 0 ? fKonto.get() : nullptr;
}

template <class Base>
bool TPersonenRolle<Base>::LWaehrung_Auto_Umstellung()
{
    return KundeAutoUmstellung(*this);
}
template <class Base>
TBaseWaehrung* TPersonenRolle<Base>::LWaehrung()
{
    return KundeWaehrung(*this, false);
}
template <class Base>
TBaseWaehrung* TPersonenRolle<Base>::LWaehrung_Alternativ()
{
    return KundeWaehrung(*this, true);
}
template <class Base>
void TPersonenRolle<Base>::SWaehrung(TBaseWaehrung* value)
{
    KundeSWaehrung(*this, value);
}

template <class Base>
void TPersonenRolle<Base>::SAdresse(TBaseAdresse* value)
{
    KundeAdresseKopieren(*this, value);
}

// The home currency and its alternative use separate objects, so a caller can hold both at the
// same time.
template <class Base>
TBaseWaehrung* TPersonenRolle<Base>::LWaehrung_Inland()
{
    return KundeWaehrungInland(fWaehrungInland[0], false);
}
template <class Base>
TBaseWaehrung* TPersonenRolle<Base>::LWaehrung_Inland_Alternativ()
{
    return KundeWaehrungInland(fWaehrungInland[1], true);
}

// These four write the ID and the code in one step. Code that assigns one of the ID fields
// directly has to set the code as well.
KUNDE_CODE_WRITER(template <class Base>, TPersonenRolle<Base>, Branche, TBaseBranche, Branche)
KUNDE_CODE_WRITER(template <class Base>, TPersonenRolle<Base>, Gebiet, TBaseGebiet, Gebiet)
KUNDE_CODE_WRITER(template <class Base>, TPersonenRolle<Base>, Tour, TBaseTour, Tour)
KUNDE_CODE_WRITER(template <class Base>, TPersonenRolle<Base>, Bereich, TBaseBereich, Bereich)

template <class Base>
QString TPersonenRolle<Base>::LKonditionen()
{
    // The result is the name in the partner's language followed by the terms without their first
    // five characters. Example: the name "Netto" and the terms "Kond. 30 Tage" give "Netto 30
    // Tage"; without a name "Kond." takes its place and the text comes out unchanged.
    if (this->fZahlungsbed_ID == 0)
        return QString();
    TZahlungsbedingung z;
    z.SetKeyID(this->fZahlungsbed_ID);
    z.GetPB()->Curr();
    TBaseAdresse* adresse = this->LAdresse();
    // Has to be set before the name is asked for, because LBezeichnungInSprache works on the
    // language held in the record. Without an address there is none.
    z.fSprache = adresse ? adresse->LSprache() : nullptr;
    QString name = z.LBezeichnungInSprache();
    if (name.isEmpty())
        name = QStringLiteral("Kond.");
    // The terms' own text begins with "Kond.", which the name takes the place of.
    return name + z.LKonditionen().mid(5);
}

template <class Base>
void TPersonenRolle<Base>::SMerkmal(const QString& value)
{
    Q_UNUSED(value);
    KundeMerkmalZuweisen();
}

template <class Base>
bool TPersonenRolle<Base>::RolleBeforeInsert(bool einmal, QString (*naechste)(bool))
{
    // The base class goes first and its answer is handed back at the end, so a base class that
    // vetoes the insert is still heard after the number has been settled.
    const bool weiter = Base::BeforeInsert();
    // Remembered for RolleAfterInsert: a number generated here is stored as the last one used,
    // whereas a number typed by the user leaves the range where it was.
    fSchreibeLetzteAutoKtonr = this->LKtonr().isEmpty();
    if (fSchreibeLetzteAutoKtonr)
        this->SKtonr(naechste(einmal));
    // Checked before the row goes in, so that a taken number leaves no partner without account
    // behind when the caller runs no transaction.
    if (!KULISync)
        KundePruefeKtonrFrei(this->LKtonr());
    return weiter;
}

template <class Base>
void TPersonenRolle<Base>::RolleAfterInsert(int16_t status, bool kunde, void (*speichern)(bool, const QString&),
                                            bool einmal)
{
    Base::AfterInsert(status);
    // During a KULISync run neither the number check nor the creation of the account happens here.
    if (status != 0 || KULISync)
        return;
    // The same check as before the insert, for a number that was taken in between. It has to come
    // before the account is written, or it would find the partner's own new account.
    KundePruefeKtonrFrei(this->LKtonr());
    TKonto k;
    // Gives the account its defaults first; called after the assignments below it would overwrite
    // them.
    k.ReInit();
    if (kunde)
        k.fKunde_Adresse_ID = this->fAdresse_ID;
    else
        k.fLieferant_Adresse_ID = this->fAdresse_ID;
    k.SKtonr(this->LKtonr());
    k.SKontoart_Nr(kunde ? kaKundenkonto : kaLieferantenkonto);
    k.fFibu_aktuell = IstFIBU;
    k.fVozi_aktuell = IstVOZI;
    k.GetPB()->Insert();
    // Done after the account is inserted, so the last number moves on for a partner that has its
    // account. The function pointer leads to the customer or the vendor range.
    if (fSchreibeLetzteAutoKtonr)
        speichern(einmal, this->LKtonr());
    // Looks the account up again instead of using the local record, which ties the balance check
    // to the row just stored and leaves it loaded in the role.
    if (TKonto* konto = LKonto())
        konto->SaldoPruefen();
}

template <class Base>
bool TPersonenRolle<Base>::RolleBeforeUpdate()
{
    const bool weiter = Base::BeforeUpdate();
    // Switches off the whole check of the business area, including the hook for partners that had
    // none.
    if (noBereichCheck)
        return weiter;
    // Uses the plain base class to fetch the stored row, because this record already carries the
    // new values. Without a stored row or an account there is nothing to compare and the update
    // goes on.
    Base alt;
    alt.GetPB()->SetStatusFilter({4});
    alt.SetKeyAdresseID(this->fAdresse_ID);
    alt.GetPB()->Curr();
    if (alt.GetPB()->status() != 0)
        return weiter;
    TKonto* konto = LKonto();
    if (!konto)
        return weiter;
    // The hook runs on every such update, even when the new area is empty too. The comparison
    // below needs a former area, so this case ends here.
    if (alt.fBereich_ID == 0) {
        if (PersonenkontoOhneBereichAktualisiert)
            PersonenkontoOhneBereichAktualisiert(*konto);
        return weiter;
    }
    // Taking the area away, or leaving it as it is, needs no permission.
    if (this->fBereich_ID == 0 || this->fBereich_ID == alt.fBereich_ID)
        return weiter;
    TBaseBereich neu, vorher;
    neu.SetKeyID(this->fBereich_ID);
    neu.GetPB()->Curr();
    vorher.SetKeyID(alt.fBereich_ID);
    vorher.GetPB()->Curr();
    // What counts is whether the open-item setting changes. Going from area 3 to area 5 is
    // accepted at once if both have it on; if one has it on and the other off, the account has to
    // pass BereichaenderungErlaubtKonto.
    if (bool(neu.fOP_Aktiv) != bool(vorher.fOP_Aktiv))
        BereichaenderungErlaubtKonto(*konto);
    return weiter;
}

template <class Base>
void TPersonenRolle<Base>::RolleAfterUpdate(int16_t status, bool kunde, bool suchwoerter)
{
    Base::AfterUpdate(status);
    // The address flag is the opposite of the deleted mark: marking a customer deleted clears
    // fIst_Kunde, and taking the mark back sets it again. Comparing with the last known value
    // avoids reading the address on every update.
    if (bool(this->fGeloescht) != fLetztesGeloescht)
        KundeAdressflagSetzen(this->fAdresse_ID, kunde ? &TBaseAdresseRow::fIst_Kunde : &TBaseAdresseRow::fIst_Lieferant,
                              !this->fGeloescht);
    if (status != 0)
        return;
    TKonto* konto = LKonto();
    if (!konto)
        return;
    // Both calls work on the account just loaded by LKonto. The search words are refreshed when
    // the caller asks for it, which customers do outside a KULISync run and vendors on each
    // update.
    konto->SaldoPruefen();
    if (suchwoerter)
        konto->McUpdate(true);
}

template <class Base>
void TPersonenRolle<Base>::RolleDBStateNotify(int16_t status)
{
    Base::DBStateNotify(status);
    if (status != 0)
        return;
    // The state that RolleAfterUpdate compares with. It is taken after a successful operation; a
    // failed one keeps the previous values, so the difference is not lost.
    fLetztesGeloescht = this->fGeloescht;
    fLetzteKtonr = this->LKtonr();
}

template <class Base>
void TPersonenRolle<Base>::RICheckRemovable()
{
    // The cascade reaches the account through its table's class, which may be the plain layout.
    this->RICheckRemovableAusser({}, [this] {
        // Goes through LKonto so that the check of TKonto itself runs; a partner without an
        // account has nothing further to check.
        if (TKonto* k = LKonto())
            k->RICheckRemovable();
    });
}

// The member functions are defined in this source file, so the compiler has to be told here which
// versions to produce. Using the template with another base needs a further line, or the linker
// will not find its functions.
template class TPersonenRolle<TBaseKunde>;
template class TPersonenRolle<TBaseLieferant>;

// ---------------------------------------------------------------- customer

TKunde::TKunde() = default;
TKunde::~TKunde() = default;

QString TKunde::LLetzteAutoKtonr(bool Einmal) { return TMandantVorbildRec::LetzteNummer(KundeRange(true, Einmal)); }

void TKunde::SLetzteAutoKtonr(bool Einmal, const QString& Ktonr)
{
    TMandantVorbildRec::LetzteNummerSpeichern(KundeRange(true, Einmal), Ktonr);
}

// Proposes a number without reserving it: asking twice without saving in between starts from the
// same last number, so two callers can receive the same proposal.
QString TKunde::LNaechsteAutoKtonr(bool Einmal) { return KundeNaechsteKtonr(LLetzteAutoKtonr(Einmal)); }

// Does not return null, as the customer stands in for a missing invoice address. In that case the
// result is the object itself and must not be freed.
TBaseKunde* TKunde::LRechnungsadresseOderAdresse()
{
    TBaseKunde* r = LRechnungsadresse();
    return r ? r : this;
}

QString TKunde::LERechnung_EMail()
{
    TBaseAnsprechpartner a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyAbteilung(fAdresse_ID, 299, 1);
    a.GetPB()->Curr();
    return a.GetPB()->status() == 0 ? a.LE_Mail() : QString();
}

// Three answers: -1 when no mail address is stored, 0 when the field holds the word NEIN in any
// spelling of upper and lower case, and 1 otherwise. A caller that treats the result as a truth
// value would take -1 for yes.
int32_t TKunde::LERechnung()
{
    const QString mail = LERechnung_EMail();
    if (mail.isEmpty())
        return -1;
    return mail.compare(QLatin1String("NEIN"), Qt::CaseInsensitive) == 0 ? 0 : 1;
}

// The first argument is empty because TKunde is no template. Property and field names may differ:
// Kundengruppe is stored in fGruppe_ID and fGruppe_Code, Vertreter1 in fVertreter_1_ID and
// fVertreter_1_Code.
KUNDE_CODE_WRITER(, TKunde, Kundengruppe, TBaseGruppe, Gruppe)
KUNDE_CODE_WRITER(, TKunde, Vertreter1, TBaseVertreter, Vertreter_1)

QString TKunde::IdText()
{
    return QStringLiteral("Kunde '%1' Ktonr. %2").arg(LAdresse_Matchcode(), LKtonr());
}

bool TKunde::BeforeInsert()
{
    const bool weiter = RolleBeforeInsert(fEinmalkunde, &TKunde::LNaechsteAutoKtonr);
    // A customer without a separate invoice or statistics address refers to itself, so fAdresse_ID
    // has to be set before the insert. With address 40 and both fields 0, both become 40; a value
    // chosen by the user stays.
    if (fRechnung_Adresse_ID == 0)
        fRechnung_Adresse_ID = fAdresse_ID;
    if (fStatistik_Adresse_ID == 0)
        fStatistik_Adresse_ID = fAdresse_ID;
    return weiter;
}

void TKunde::AfterInsert(int16_t status) { RolleAfterInsert(status, true, &TKunde::SLetzteAutoKtonr, fEinmalkunde); }

bool TKunde::BeforeUpdate() { return RolleBeforeUpdate(); }

// The last argument turns off the refresh of the account's search words during a KULISync run.
void TKunde::AfterUpdate(int16_t status) { RolleAfterUpdate(status, true, !KULISync); }

void TKunde::RICheckRemove()
{
    // The base class checks first, so if it refuses by an exception, no delivery address has been
    // touched yet.
    TBaseKunde::RICheckRemove();
    // Delivery addresses depend on their customer and are removed with it. They are found by the
    // customer's address ID, and the record used for the search has to live until RecRemoveAll has
    // finished.
    TBaseLieferadresse l;
    l.SetKeyRKundenadresse(fAdresse_ID);
    RecRemoveAll(RecFirstOfKey(&l));
}

void TKunde::AfterRemove(int16_t status)
{
    TBaseKunde::AfterRemove(status);
    // Runs after the customer row is gone, which matters for a prospect at the same address: its
    // removal is refused by RICheckKunde as long as a customer exists.
    if (status == 0)
        KundeAdresseOhneRolleEntfernen(fAdresse_ID, &TBaseAdresseRow::fIst_Kunde);
}

void TKunde::ValidateEx()
{
    TBaseKunde::ValidateEx();
    KundePruefeZahlungsbedingung(fZahlungsbed_ID);
}

void TKunde::DBStateNotify(int16_t status)
{
    RolleDBStateNotify(status);
    if (status != 0)
        return;
    // Remembers the four texts as last stored, next to the deleted mark and account number that
    // the shared part keeps.
    fLetzterText_1 = LText_1();
    fLetzterText_2 = LText_2();
    fLetzterText_3 = LText_3();
    fLetzterText_4 = LText_4();
}

void TKunde::ReInit()
{
    TBaseKunde::ReInit();
    // A new customer is dunned until the user blocks it: the first value of the list is the
    // general block.
    SMahnsperre_Nr(msKeineSperre);
    // Without a client template the new customer keeps the defaults set so far, including the
    // dunning setting above, which is therefore made before this test.
    if (!mandantVorbild)
        return;
    const TMandantVorbild& v = *mandantVorbild;
    // Overwrites the defaults of the base class, so ReInit of the base has to run first.
    KundeVorgabenSetzen(*this, KundeVorgabenVon(v, true));
    fZahlart_ID = v.KundeZahlart_ID();
    fEinziehungssperre = v.KundeEinziehungssperre();
    if (auto* p = v.KundePreisliste())
        fPreisliste_ID = p->fID;
    fLiefersperre_ID = v.KundeLiefersperre_ID();
    // A template without an entry gives 0, which is replaced by the explicit value for no delivery
    // block.
    if (fLiefersperre_ID == 0)
        SLiefersperre_Nr(lsNein);
    fAusgabe_Angebot_ID = v.KundeAusgabe_Angebot_ID();
    fAusgabe_Auftrag_ID = v.KundeAusgabe_Auftrag_ID();
    fAusgabe_Liefersch_ID = v.KundeAusgabe_Liefersch_ID();
    fAusgabe_Rechnung_ID = v.KundeAusgabe_Rechnung_ID();
    fAusgabe_Mahnung_ID = v.KundeAusgabe_Mahnung_ID();
    fDruckanz_Angebot = v.KundeDruckanz_Angebot();
    fDruckanz_Auftrag = v.KundeDruckanz_Auftrag();
    fDruckanz_Liefersch = v.KundeDruckanz_Liefersch();
    fDruckanz_Rechnung = v.KundeDruckanz_Rechnung();
    fDruckanz_Mahnung = v.KundeDruckanz_Mahnung();
    if (auto* m = v.KundeZahlungseingang())
        fMahnart_ID = m->fID;
    // The nation for VAT comes from the template's address nation, the same one
    // KundeVorgabenSetzen takes the currency from.
    if (auto* n = v.AdresseNation())
        fMwst_Nation_ID = n->fID;
}

// ---------------------------------------------------------------- vendor

TLieferant::TLieferant() = default;
TLieferant::~TLieferant() = default;

QString TLieferant::LLetzteAutoKtonr(bool Einmal) { return TMandantVorbildRec::LetzteNummer(KundeRange(false, Einmal)); }

void TLieferant::SLetzteAutoKtonr(bool Einmal, const QString& Ktonr)
{
    TMandantVorbildRec::LetzteNummerSpeichern(KundeRange(false, Einmal), Ktonr);
}

QString TLieferant::LNaechsteAutoKtonr(bool Einmal) { return KundeNaechsteKtonr(LLetzteAutoKtonr(Einmal)); }

KUNDE_CODE_WRITER(, TLieferant, Lieferantengruppe, TBaseGruppe, Gruppe)

QString TLieferant::IdText()
{
    return QStringLiteral("Lieferant '%1' Ktonr.: %2").arg(LAdresse_Matchcode(), LKtonr());
}

// Vendors draw from their own two ranges; the shared part receives the function as a pointer
// because it does not know which role it serves.
bool TLieferant::BeforeInsert() { return RolleBeforeInsert(fEinmallieferant, &TLieferant::LNaechsteAutoKtonr); }

void TLieferant::AfterInsert(int16_t status)
{
    RolleAfterInsert(status, false, &TLieferant::SLetzteAutoKtonr, fEinmallieferant);
}

bool TLieferant::BeforeUpdate() { return RolleBeforeUpdate(); }

void TLieferant::AfterUpdate(int16_t status) { RolleAfterUpdate(status, false, true); }

void TLieferant::AfterRemove(int16_t status)
{
    TBaseLieferant::AfterRemove(status);
    // Unlike a customer or prospect, a removed vendor leaves the address in place even when no
    // other role uses it; just the flag is cleared.
    if (status == 0)
        KundeAdressflagSetzen(fAdresse_ID, &TBaseAdresseRow::fIst_Lieferant, false);
}

void TLieferant::ValidateEx()
{
    TBaseLieferant::ValidateEx();
    KundePruefeZahlungsbedingung(fZahlungsbed_ID);
    // The search below is needed just for a vendor that is offset against a customer; 0 stands for
    // none.
    if (fGegenverrKunde_ID == 0)
        return;
    // A customer may be offset against one vendor at most. Example: vendor 7 is saved with
    // customer 50. The loop meets row 7, skips it as the vendor itself, then meets vendor 9 with
    // the same customer and refuses, naming both. If row 7 is the sole match, the loop ends
    // without an objection.
    TBaseLieferant andere;
    andere.SetKeyRGegenverrechnung_Kunde(fGegenverrKunde_ID);
    for (bool ok = RecFirstOfKey(&andere) != nullptr; ok; ok = (andere.GetPB()->Next(), andere.GetPB()->status() == 0)) {
        if (andere.fAdresse_ID == fAdresse_ID)
            continue;
        // Read through the full classes because the message needs their IdText, which the plain
        // row in the loop is not asked for.
        TKunde kunde;
        kunde.SetKeyAdresseID(fGegenverrKunde_ID);
        kunde.GetPB()->Curr();
        TLieferant l;
        l.SetKeyAdresseID(andere.fAdresse_ID);
        l.GetPB()->Curr();
        throw EValidationViolation(kunde.IdText() + QStringLiteral(" ist bereits bei ") + l.IdText()
                                   + QStringLiteral(" als Gegenverrechnungskunde eingetragen!"));
    }
}

void TLieferant::DBStateNotify(int16_t status) { RolleDBStateNotify(status); }

void TLieferant::ReInit()
{
    TBaseLieferant::ReInit();
    // The vendor's price list is one of 1 to 3; without a client template the first.
    fPreisliste = 1;
    // Leaves the price list at the value set above; with a template it is replaced further down.
    if (!mandantVorbild)
        return;
    const TMandantVorbild& v = *mandantVorbild;
    KundeVorgabenSetzen(*this, KundeVorgabenVon(v, false));
    fZahlart_ID = v.LieferantZahlart_ID();
    fUeberweisungssperre = v.LieferantUeberweisungssperre();
    fPreisliste = v.LieferantPreisliste();
    fEinkaufssperre = v.LieferantEinkaufsperre();
    fAusgabe_Anfrage_ID = v.LieferantAusgabe_Anfrage_ID();
    fAusgabe_Bestellung_ID = v.LieferantAusgabe_Bestellung_ID();
    fDruckanz_Anfrage = v.LieferantDruckanz_Anfrage();
    fDruckanz_Bestellung = v.LieferantDruckanz_Bestellung();
    // The payment kind for outgoing payments is stored in the same field that customers use for
    // incoming ones.
    if (auto* m = v.LieferantZahlungsausgang())
        fMahnart_ID = m->fID;
    if (auto* n = v.AdresseNation())
        fMwst_Nation_ID = n->fID;
}

// ---------------------------------------------------------------- prospect

void TInteressent::SAdresse(TBaseAdresse* value) { KundeAdresseKopieren(*this, value); }
// Prospects do not derive from TPersonenRolle, since they have no account, but share its currency
// and address rules through the same helper templates.
bool TInteressent::LWaehrung_Auto_Umstellung() { return KundeAutoUmstellung(*this); }
TBaseWaehrung* TInteressent::LWaehrung() { return KundeWaehrung(*this, false); }
TBaseWaehrung* TInteressent::LWaehrung_Alternativ() { return KundeWaehrung(*this, true); }
void TInteressent::SWaehrung(TBaseWaehrung* value) { KundeSWaehrung(*this, value); }
TBaseWaehrung* TInteressent::LWaehrung_Inland() { return KundeWaehrungInland(fWaehrungInland[0], false); }
TBaseWaehrung* TInteressent::LWaehrung_Inland_Alternativ() { return KundeWaehrungInland(fWaehrungInland[1], true); }
// Same pairs of ID and code as for customers, without the business area, which prospects do not
// have.
KUNDE_CODE_WRITER(, TInteressent, Kundengruppe, TBaseGruppe, Gruppe)
KUNDE_CODE_WRITER(, TInteressent, Branche, TBaseBranche, Branche)
KUNDE_CODE_WRITER(, TInteressent, Gebiet, TBaseGebiet, Gebiet)
KUNDE_CODE_WRITER(, TInteressent, Tour, TBaseTour, Tour)
KUNDE_CODE_WRITER(, TInteressent, Vertreter1, TBaseVertreter, Vertreter_1)

void TInteressent::SMerkmal(const QString& value)
{
    Q_UNUSED(value);
    KundeMerkmalZuweisen();
}

QString TInteressent::IdText() { return QStringLiteral("Interessent '%1'").arg(LAdresse_Matchcode()); }

void TInteressent::AfterUpdate(int16_t status)
{
    TBaseInteressent::AfterUpdate(status);
    // Has the same effect as for customers and vendors: a prospect marked deleted no longer counts
    // as a role of its address, and taking back the mark restores the flag.
    if (bool(fGeloescht) != fLetztesGeloescht)
        KundeAdressflagSetzen(fAdresse_ID, &TBaseAdresseRow::fIst_Interessent, !fGeloescht);
}

void TInteressent::RICheckRemove()
{
    // The checks of the base class come first, so its own objection is reported before the one
    // about a customer.
    TBaseInteressent::RICheckRemove();
    RICheckKunde();
}

void TInteressent::RICheckKunde()
{
    TKunde k;
    // A prospect cannot be removed while a customer exists for the same address. The lookup also
    // finds customers marked deleted, and the type of the exception tells the two cases apart:
    // ERIViolation for a customer marked deleted, EValidationViolation for an active one. The text
    // is the same in both.
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyAdresseID(fAdresse_ID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return;
    const QString text = QStringLiteral("%1 kann nicht gelöscht werden.\r\nDieser Datensatz wird durch %2 verwendet.")
                             .arg(IdText(), k.IdText());
    if (k.fGeloescht)
        throw ERIViolation(text);
    throw EValidationViolation(text);
}

void TInteressent::AfterRemove(int16_t status)
{
    TBaseInteressent::AfterRemove(status);
    // The address goes too unless it is flagged as customer, vendor or delivery address; then just
    // the prospect flag is cleared.
    if (status == 0)
        KundeAdresseOhneRolleEntfernen(fAdresse_ID, &TBaseAdresseRow::fIst_Interessent);
}

void TInteressent::DBStateNotify(int16_t status)
{
    TBaseInteressent::DBStateNotify(status);
    if (status == 0)
        fLetztesGeloescht = fGeloescht;
}

void TInteressent::ReInit()
{
    TBaseInteressent::ReInit();
    if (!mandantVorbild)
        return;
    const TMandantVorbild& v = *mandantVorbild;
    // Prospects have no template columns of their own and start with the customer values. The
    // business area among them is dropped by KundeVorgabenSetzen.
    KundeVorgabenSetzen(*this, KundeVorgabenVon(v, true));
    if (auto* p = v.KundePreisliste())
        fPreisliste_ID = p->fID;
    // The house bank of the incoming-payment kind.
    if (auto* m = v.KundeZahlungseingang())
        fHausbank_ID = m->fHausbank_ID;
}

// ---------------------------------------------------------------- delivery address

TLieferadresse::TLieferadresse() = default;
TLieferadresse::~TLieferadresse() = default;

void TLieferadresse::SAdresse(TBaseAdresse* value) { KundeAdresseKopieren(*this, value); }

TBaseAdresseUIDNR* TLieferadresse::LUIDNR()
{
    // The address is read again on each call. If it is gone the result is null and the address
    // kept from an earlier call stays.
    auto a = KundeAdresse(fAdresse_ID);
    if (!a)
        return nullptr;
    // Handed to the member before its relation is asked, so the address outlives this call. The
    // next successful call replaces it, so the result should not be kept beyond that.
    fAdresse = std::move(a);
    return fAdresse->LLieferadresseUIDNR();
}

QString TLieferadresse::IdText() { return QStringLiteral("Lieferadresse '%1'").arg(LAdresse_Matchcode()); }

// ---------------------------------------------------------------- pseudo-properties

// The currency properties first, then the derived values of each class.
#define KUNDE_OBJ(Class, Name, Rel, Setter)                                                             \
    m.AddProp(QStringLiteral(#Name), Rel::StaticClass()->ClassInfo(), QK_GETOBJ(Class, L##Name), Setter)
// Expects a parameter named m in the surrounding lambda, like the other macros here. Of the
// currencies, just the partner's own has a setter; the others are derived and registered without
// one.
#define KUNDE_WAEHRUNG(Class)                                                                           \
    KUNDE_OBJ(Class, Waehrung, TBaseWaehrung, QK_SETOBJ(Class, TBaseWaehrung, SWaehrung));              \
    KUNDE_OBJ(Class, Waehrung_Alternativ, TBaseWaehrung, nullptr);                                      \
    KUNDE_OBJ(Class, Waehrung_Inland, TBaseWaehrung, nullptr);                                          \
    KUNDE_OBJ(Class, Waehrung_Inland_Alternativ, TBaseWaehrung, nullptr);                               \
    m.AddProp(QStringLiteral("Waehrung_Auto_Umstellung"), GetTypeInfoPP(tikBoolean),                    \
              QK_GETORD(Class, LWaehrung_Auto_Umstellung), nullptr);                                     \
    KUNDE_OBJ(Class, Adresse, TBaseAdresse, QK_SETOBJ(Class, TBaseAdresse, SAdresse))
// Plain references store the related row's id (0 for none), enumerations the entry's id (-1).
#define KUNDE_REF(Class, Name, Rel, Field)                                                              \
    KUNDE_OBJ(Class, Name, Rel, ([](void* i, const TPropInfo&, const TPropData& v) {                   \
                  qk_rtti::cast<Class>(i)->Field = RecPPId<Rel>(v);                                     \
              }))
// Builds the names by joining the arguments: Kunde and Liefersperre lead to the slot
// rKundeLiefersperre and the field fLiefersperre_ID. A wrong table or property name therefore
// shows up as a compile error. The slot is read inside the getter, when the property is used, and
// not at registration.
#define KUNDE_ENUM(Class, Table, Name)                                                                  \
    m.AddProp(QStringLiteral(#Name), RecPPType<TDDEnum>(),                                              \
              [](void* i, const TPropInfo&, TPropData& o) {                                            \
                  auto* r = qk_rtti::cast<Class>(i);                                                    \
                  o.Obj = TInstance(RecEnumRel(r, r##Table##Name, r->f##Name##_ID));                    \
              },                                                                                       \
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<Class>(i)->f##Name##_ID = RecEnumId(v); })
// Assigns through the setter of the class instead of the field, so that the code beside the ID is
// written too. KUNDE_REF would store the ID alone.
#define KUNDE_CODE_REL(Class, Name, Rel) KUNDE_OBJ(Class, Name, Rel, QK_SETOBJ(Class, Rel, S##Name))
// What customers and vendors share beyond the role: payment kind, bank, VAT id and terms.
#define KUNDE_PARTNER(Class, Table)                                                                     \
    KUNDE_ENUM(Class, Table, Waehrung_Auto);                                                            \
    KUNDE_ENUM(Class, Table, Zahlart);                                                                  \
    KUNDE_REF(Class, Adresse_Bank, TBaseAdresseBank, fAdresse_Bank_ID);                                 \
    KUNDE_REF(Class, UIDNR, TBaseAdresseUIDNR, fAdresse_UIDNR_ID);                                      \
    KUNDE_REF(Class, Zahlungsbedingung, TBaseZahlungsbedingung, fZahlungsbed_ID);                       \
    KUNDE_REF(Class, Lieferbedingung, TBaseLieferbedingung, fLieferbed_ID);                             \
    KUNDE_REF(Class, Versandart, TBaseVersandart, fVersandart_ID);                                      \
    KUNDE_REF(Class, Mwst_Nation, TBaseNation, fMwst_Nation_ID);                                        \
    KUNDE_REF(Class, VZ_Optionen, TBaseVZOptionen, fVZ_Optionen_ID);                                    \
    KUNDE_REF(Class, Waehrung_1, TBaseWaehrung, fWaehrung_1_ID)
// For classes based on TPersonenRolle; it needs their account, terms and business area. The
// account has no setter because it follows from the address.
#define KUNDE_ROLLE(Class)                                                                              \
    KUNDE_WAEHRUNG(Class);                                                                              \
    KUNDE_CODE_REL(Class, Branche, TBaseBranche);                                                       \
    KUNDE_CODE_REL(Class, Gebiet, TBaseGebiet);                                                         \
    KUNDE_CODE_REL(Class, Tour, TBaseTour);                                                             \
    KUNDE_CODE_REL(Class, Bereich, TBaseBereich);                                                       \
    KUNDE_OBJ(Class, Konto, TKonto, nullptr);                                                           \
    m.AddProp(QStringLiteral("Konditionen"), GetTypeInfoPP(tikString), QK_GETSTR(Class, LKonditionen), nullptr)

QK_DEFINE_CLASS_EX(TKunde, "DMandantKl", [](auto& m) {
    // The shared groups come first and the customer's own properties follow, each using the form
    // that fits its field: ID with code, plain enumeration or plain reference.
    KUNDE_ROLLE(TKunde);
    KUNDE_CODE_REL(TKunde, Kundengruppe, TBaseGruppe);
    KUNDE_CODE_REL(TKunde, Vertreter1, TBaseVertreter);
    KUNDE_PARTNER(TKunde, Kunde);
    KUNDE_ENUM(TKunde, Kunde, Liefersperre);
    KUNDE_ENUM(TKunde, Kunde, Ausgabe_Angebot);
    KUNDE_ENUM(TKunde, Kunde, Ausgabe_Auftrag);
    KUNDE_ENUM(TKunde, Kunde, Ausgabe_Liefersch);
    KUNDE_ENUM(TKunde, Kunde, Ausgabe_Rechnung);
    KUNDE_ENUM(TKunde, Kunde, Ausgabe_Mahnung);
    KUNDE_ENUM(TKunde, Kunde, Mahnsperre);
    KUNDE_REF(TKunde, Vertreter2, TBaseVertreter, fVertreter_2_ID);
    KUNDE_REF(TKunde, Lieferscheinadresse, TBaseAdresse, fLiefersch_Adresse_ID);
    // Invoice and statistics address refer to customers and not to plain addresses, which is why
    // BeforeInsert can point them at the customer itself.
    KUNDE_REF(TKunde, Rechnungsadresse, TBaseKunde, fRechnung_Adresse_ID);
    KUNDE_REF(TKunde, Statistikadresse, TBaseKunde, fStatistik_Adresse_ID);
    KUNDE_REF(TKunde, Preisliste, TBasePreisliste, fPreisliste_ID);
    KUNDE_REF(TKunde, Zahlungseingang, TBaseMahnart, fMahnart_ID);
    KUNDE_REF(TKunde, Angebotsformular, TBaseFormular, fAngebot_Formular_ID);
    KUNDE_REF(TKunde, Auftragsformular, TBaseFormular, fAuftrag_Formular_ID);
    KUNDE_REF(TKunde, Lieferscheinformular, TBaseFormular, fLiefers_Formular_ID);
    KUNDE_REF(TKunde, Rechnungsformular, TBaseFormular, fRechnung_Formular_ID);
    KUNDE_REF(TKunde, Gutschriftsformular, TBaseFormular, fGutschr_Formular_ID);
    KUNDE_REF(TKunde, Mahnungsformular, TBaseFormular, fMahnung_Formular_ID);
    KUNDE_REF(TKunde, Zahlscheinformular, TBaseFormular, fZahlsch_Formular_ID);
    KUNDE_REF(TKunde, Standard_Hausfinanzamt, TBaseHausfinanzamt, fStandardHFA_ID);
    KUNDE_REF(TKunde, RechnungAnsprechpartner, TBaseAnsprechpartner, fRechnungAnsprechp_ID);
    // Relations that are read from the other side, or worked out from other fields, have no
    // setter; they are changed through the record that holds the reference.
    KUNDE_OBJ(TKunde, Kunden_Rech, TBaseKunde, nullptr);
    KUNDE_OBJ(TKunde, Kunden_Stat, TBaseKunde, nullptr);
    KUNDE_OBJ(TKunde, Gegenverrechnung_Lieferant, TBaseLieferant, nullptr);
    KUNDE_OBJ(TKunde, Kostentraeger_Kunde, TBaseKostentraeger, nullptr);
    KUNDE_OBJ(TKunde, Spender, TBaseSpender, nullptr);
    KUNDE_OBJ(TKunde, RechnungsadresseOderAdresse, TBaseKunde, nullptr);
    m.AddProp(QStringLiteral("ERechnung_EMail"), GetTypeInfoPP(tikString), QK_GETSTR(TKunde, LERechnung_EMail), nullptr);
    m.AddProp(QStringLiteral("ERechnung"), GetTypeInfoPP(tikInteger), QK_GETORD(TKunde, LERechnung), nullptr);
})
QK_DEFINE_CLASS_EX(TLieferant, "DMandantKl", [](auto& m) {
    KUNDE_ROLLE(TLieferant);
    KUNDE_CODE_REL(TLieferant, Lieferantengruppe, TBaseGruppe);
    KUNDE_PARTNER(TLieferant, Lieferant);
    KUNDE_ENUM(TLieferant, Lieferant, Ausgabe_Anfrage);
    KUNDE_ENUM(TLieferant, Lieferant, Ausgabe_Bestellung);
    KUNDE_ENUM(TLieferant, Lieferant, Spesen_Zu_Lasten);
    KUNDE_REF(TLieferant, Zahlungsausgang, TBaseMahnart, fMahnart_ID);
    KUNDE_REF(TLieferant, Anfrageformular, TBaseFormular, fAnfrage_Formular_ID);
    KUNDE_REF(TLieferant, Bestellformular, TBaseFormular, fBestell_Formular_ID);
    // The vendor's side of the offsetting holds the reference, so this property can be written,
    // and ValidateEx checks the result. On the customer the counterpart is registered without a
    // setter.
    KUNDE_REF(TLieferant, Gegenverrechnung_Kunde, TBaseKunde, fGegenverrKunde_ID);
    KUNDE_OBJ(TLieferant, Firma_GKKLieferant, TBaseFirma, nullptr);
    KUNDE_OBJ(TLieferant, ZVHausfinanzamt, TBaseHausfinanzamt, nullptr);
})
QK_DEFINE_CLASS_EX(TInteressent, "DMandantKl", [](auto& m) {
    // Takes the currency group alone, as the full role group would ask for an account, terms and a
    // business area.
    KUNDE_WAEHRUNG(TInteressent);
    KUNDE_CODE_REL(TInteressent, Kundengruppe, TBaseGruppe);
    KUNDE_CODE_REL(TInteressent, Branche, TBaseBranche);
    KUNDE_CODE_REL(TInteressent, Gebiet, TBaseGebiet);
    KUNDE_CODE_REL(TInteressent, Tour, TBaseTour);
    KUNDE_CODE_REL(TInteressent, Vertreter1, TBaseVertreter);
    // Listed one by one because KUNDE_PARTNER also covers fields that are registered for customers
    // and vendors but not for prospects.
    KUNDE_ENUM(TInteressent, Interessent, Waehrung_Auto);
    KUNDE_REF(TInteressent, Zahlungsbedingung, TBaseZahlungsbedingung, fZahlungsbed_ID);
    KUNDE_REF(TInteressent, Lieferbedingung, TBaseLieferbedingung, fLieferbed_ID);
    KUNDE_REF(TInteressent, Versandart, TBaseVersandart, fVersandart_ID);
    KUNDE_REF(TInteressent, Vertreter2, TBaseVertreter, fVertreter_2_ID);
    KUNDE_REF(TInteressent, Preisliste, TBasePreisliste, fPreisliste_ID);
    KUNDE_REF(TInteressent, Hausbank, TBaseHausbank, fHausbank_ID);
    KUNDE_REF(TInteressent, UIDNR, TBaseAdresseUIDNR, fAdresse_UIDNR_ID);
    KUNDE_REF(TInteressent, Waehrung_1, TBaseWaehrung, fWaehrung_1_ID);
})
QK_DEFINE_CLASS_EX(TLieferadresse, "DMandantKl", [](auto& m) {
    // Uses SAdresse so that the copied match code follows the reference, whereas the customer
    // address below is a plain ID.
    KUNDE_OBJ(TLieferadresse, Adresse, TBaseAdresse, QK_SETOBJ(TLieferadresse, TBaseAdresse, SAdresse));
    KUNDE_OBJ(TLieferadresse, UIDNR, TBaseAdresseUIDNR, nullptr);
    KUNDE_REF(TLieferadresse, Kundenadresse, TBaseAdresse, fKunde_Adresse_ID);
    m.AddProp(QStringLiteral("Kunde_Zugeordnet"), GetTypeInfoPP(tikBoolean), QK_GETORD(TLieferadresse, LKunde_Zugeordnet),
              QK_SETORD(TLieferadresse, SKunde_Zugeordnet));
})
#undef KUNDE_CODE_WRITER
#undef KUNDE_CODE_REL
#undef KUNDE_REF
#undef KUNDE_ENUM
#undef KUNDE_PARTNER
#undef KUNDE_ROLLE
#undef KUNDE_WAEHRUNG
#undef KUNDE_OBJ
