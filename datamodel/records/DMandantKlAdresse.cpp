/*
 * Adds the rules of an address to its generated base record: automatic numbers, a unique GLN,
 * defaults from the template, and the upkeep of its customer, supplier and prospect roles. The
 * Before hooks check and complete the record ahead of a write, and the After hooks pass a stored
 * change on to roles, accounts and the account search. DBStateNotify keeps the last stored values,
 * against which the update hooks detect what changed. Removal checks its obstacles first and then
 * takes the dependent rows along. The end of the code publishes the relations and computed texts
 * as named properties.
 */
#include "datamodel/records/DMandantKlAdresse.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlNotiz.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

#include <QtCore/QDateTime>

#include <cmath>

// Replace the template record as the store of the last automatic number. Set both or neither: with
// just one, reading and saving would use different places.
std::function<QString()> TAdresse::LetzteAutoNummerLesen;
std::function<void(const QString&)> TAdresse::LetzteAutoNummerSchreiben;

namespace {
// The longest text IntFirmenOrt and IntFirmenAnschrift return, in characters.
constexpr int adresseOrtLaenge = 35;

// The rows of a relation range, those that pass zaehlt.
template <class T, class Pred>
int32_t AdresseZaehle(T* rel, Pred zaehlt)
{
    // Expects rel to stand on the first row of its range; null counts as 0. The walk ends at the
    // first status other than 0 and leaves the relation's record there, no longer on its first
    // row.
    int32_t n = 0;
    for (; rel && rel->GetPB()->status() == 0; rel->GetPB()->Next())
        n += zaehlt(*rel) ? 1 : 0;
    return n;
}

// Tells the account search that address names changed: stamps the general options.
void AdresseNamenGeaendert()
{
    SachkontoBezAenderungStempeln();
}
} // namespace

int32_t TAdresse::AnzahlBankverbindungen()
{
    return AdresseZaehle(LAdresse_Banken(), [](const TBaseAdresseBank&) { return true; });
}

int32_t TAdresse::AnzahlAnsprechpartner()
{
    // Contacts marked as deleted are still stored but do not count.
    return AdresseZaehle(LAnsprechpartner(), [](const TBaseAnsprechpartner& a) { return !bool(a.fGeloescht); });
}

int32_t TAdresse::AnzahlNotizen()
{
    return AdresseZaehle(LNotizen(), [](const TBaseNotiz&) { return true; });
}

QString TAdresse::AlleNotizenPlainText()
{
    // The time of day is cut off, so a note whose deletion date is today is already left out: at
    // 45000.6 the limit is 45000, and a date of 45000 is not above it.
    const double heute = std::floor(TDateTime::Now().Value());
    QStringList texte;
    TNotiz n;
    n.SetKeyRAdresse(fID);
    // An address without an id has no notes to look for, and the result stays empty.
    if (fID != 0)
        for (RecFirstOfKey(&n); n.GetPB()->status() == 0; n.GetPB()->Next()) {
            if (!n.fDruck_KZ || (n.LLoeschdatum().Value() != NullDateTime && n.LLoeschdatum().Value() <= heute))
                continue;
            QString t = n.LText_Unf();
            // 197 characters and three dots make exactly 200. The joined text is limited the same
            // way below, to 500 with its line breaks counted.
            if (t.size() > 200)
                t = t.left(197) + QStringLiteral("...");
            texte << t;
        }
    QString alle = texte.join(QStringLiteral("\r\n"));
    if (alle.size() > 500)
        alle = alle.left(497) + QStringLiteral("...");
    return alle;
}

QString TAdresse::AktuellsterNotiztext()
{
    if (fID == 0)
        return QString();
    TNotiz n;
    n.SetKeyRAdresse(fID);
    // 0 means that no note has been found yet. The strict comparison below keeps the first of
    // several notes with the same date, in key order.
    int32_t neueste = 0;
    TDateTime datum;
    for (RecFirstOfKey(&n); n.GetPB()->status() == 0; n.GetPB()->Next())
        if (neueste == 0 || n.LDatum() > datum) {
            neueste = n.fID;
            datum = n.LDatum();
        }
    if (neueste == 0)
        return QString();
    // The walk has moved on past the newest note, so that note is read again by its id.
    TNotiz gefunden;
    gefunden.SetKeyID(neueste);
    gefunden.GetPB()->Curr();
    return AnsiToStr(RTFToRTF(StrToAnsi(gefunden.LText()), 6));
}

void TAdresse::SNation(TBaseNation* value)
{
    // Id and code are stored side by side and must change together; null clears both.
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

void TAdresse::SNation_Postfach(TBaseNation* value)
{
    fNationID_Postfach = value ? value->fID : 0;
    SNationCode_Postfach(value ? value->LCode() : QString());
}

namespace {
// Shared by the TAdresse objects and filled in SetupRelations. Two slots are needed so that the
// postcode of the street address and that of the post box can be held at the same time.
int AdressePostleitzahlSlot = -1;
int AdressePostleitzahlPFSlot = -1;

TBasePostleitzahl* AdressePostleitzahl(TRecord* owner, const int& slot, const QString& nation, const QString& plz,
                                       const QString& ort)
{
    // The lookup needs nation, postcode and town together. Three empty fields give null without a
    // read, and a combination not in the table gives null through the tolerated status 4. A record
    // handed out earlier from the same slot is repositioned by the next call.
    if (nation.isEmpty() && plz.isEmpty() && ort.isEmpty())
        return nullptr;
    auto* p = static_cast<TBasePostleitzahl*>(RecSlot(owner, TBasePostleitzahl::StaticClass(), slot));
    p->SetKeyPostleitzahl(nation, plz, ort);
    p->GetPB()->SetStatusFilter({4});
    p->GetPB()->Curr();
    return p->GetPB()->status() == 0 ? p : nullptr;
}
} // namespace

void TAdresse::SetupRelations()
{
    TBaseAdresse::SetupRelations();
    AdressePostleitzahlSlot = AddRelation();
    AdressePostleitzahlPFSlot = AddRelation();
}

TBasePostleitzahl* TAdresse::LPostleitzahl()
{
    return AdressePostleitzahl(this, AdressePostleitzahlSlot, LNation_Code(), LPlz(), LOrt());
}

void TAdresse::SPostleitzahl(TBasePostleitzahl* value)
{
    // The address keeps no id of the postcode row, just these three texts, by which LPostleitzahl
    // finds it again. Null empties them.
    SNation_Code(value ? value->LNation_Code() : QString());
    SPlz(value ? value->LPlz() : QString());
    SOrt(value ? value->LOrt() : QString());
}

TBasePostleitzahl* TAdresse::LPostleitzahl_PF()
{
    return AdressePostleitzahl(this, AdressePostleitzahlPFSlot, LNationCode_Postfach(), LPLZ_Postfach(), LOrt_Postfach());
}

void TAdresse::SPostleitzahl_PF(TBasePostleitzahl* value)
{
    SNationCode_Postfach(value ? value->LNation_Code() : QString());
    SPLZ_Postfach(value ? value->LPlz() : QString());
    SOrt_Postfach(value ? value->LOrt() : QString());
}

// These ranges read the address's relations in the order of other keys. Contacts, for instance,
// come through MakeKeyAbteilung, MakeKeyName or MakeKeyAdresseFavoriten, each over the same
// relation rAdresseAnsprechpartner.
QK_REL_RANGE(TAdresse, Adresse_Banken_Code, TBaseAdresseBank, rAdresseAdresse_Banken, MakeKeyCode, 0, 0)
QK_REL_RANGE(TAdresse, Ansprechpartner_Abteilung, TBaseAnsprechpartner, rAdresseAnsprechpartner, MakeKeyAbteilung, 0, 0, 0)
QK_REL_RANGE(TAdresse, Ansprechpartner_Name, TBaseAnsprechpartner, rAdresseAnsprechpartner, MakeKeyName, 0, QString(),
             QString(), 0)
QK_REL_RANGE(TAdresse, Ansprechpartner_AdresseFavoriten, TBaseAnsprechpartner, rAdresseAnsprechpartner,
             MakeKeyAdresseFavoriten, 0, false, QString(), QString(), 0)
QK_REL_RANGE(TAdresse, Adresse_UIDNR_UID_Nummer, TBaseAdresseUIDNR, rAdresseAdresse_UIDNR, MakeKeyUID_Nummer, 0, QString())
QK_REL_RANGE(TAdresse, Lieferadr_Adresse_Kunde_Adresse_ID, TBaseLieferadresse, rAdresseLieferadr_Adresse,
             MakeKeyAdresseIDKundeAdresseID, 0, 0)
QK_REL_RANGE(TAdresse, Lieferadr_Kunde_Zugeordnete_Liefadressen, TBaseLieferadresse, rAdresseLieferadr_Kunde,
             MakeKeyZugeordnete_Liefadressen, 0, QString(), 0)
QK_REL_RANGE(TAdresse, Lieferadr_Kunde_Adresse_ID, TBaseLieferadresse, rAdresseLieferadr_Kunde,
             MakeKeyKundeAdresseIDAdresseID, 0, 0)
QK_REL_RANGE(TAdresse, Ausgabe_Adresse_Adresse_Ausgabemedium, TBaseAusgabe, rAdresseAusgabe_Adresse,
             MakeKeyAdresse_Ausgabemedium, 0, 0, int16_t(0), 0)
QK_REL_RANGE(TAdresse, Notizen_Wiedervorlagedatum, TBaseNotiz, rAdresseNotizen, MakeKeyWiedervorlagedatum, 0, TDateTime(),
             TNotizart(0), 0)
QK_REL_RANGE(TAdresse, Notizen_Adressart, TBaseNotiz, rAdresseNotizen, MakeKeyAdressart, 0, TNotizart(0), TDateTime(), 0)
QK_REL_RANGE(TAdresse, Notizen_Code, TBaseNotiz, rAdresseNotizen, MakeKeyCode, 0, TNotizart(0), 0)

void TAdresse::AutoInit()
{
    TBaseAdresse::AutoInit();
    fMassenaussendung = true;
}

QString TAdresse::LetzteAutoNummer() const
{
    if (LetzteAutoNummerLesen)
        return LetzteAutoNummerLesen();
    return TMandantVorbildRec::LetzteNummer(TMandantVorbildRec::TNummer::Adresse);
}

void TAdresse::SLetzteAutoNummer()
{
    if (LetzteAutoNummerSchreiben)
        LetzteAutoNummerSchreiben(LNummer());
    else
        TMandantVorbildRec::LetzteNummerSpeichern(TMandantVorbildRec::TNummer::Adresse, LNummer());
}

// The link is stored on the role: it is searched by this address's id in the role's own table.
TKunde* TAdresse::LKunde() { return RecToOne<TKunde>(this, rAdresseKunde, fID, true, &TKunde::SetKeyAdresseID); }

TLieferant* TAdresse::LLieferant()
{
    return RecToOne<TLieferant>(this, rAdresseLieferant, fID, true, &TLieferant::SetKeyAdresseID);
}

TInteressent* TAdresse::LInteressent()
{
    return RecToOne<TInteressent>(this, rAdresseInteressent, fID, true, &TInteressent::SetKeyAdresseID);
}

void TAdresse::ReInit()
{
    TBaseAdresse::ReInit();
    // Without a template the values of the base class stand.
    if (!mandantVorbild)
        return;
    TBaseNation* nation = mandantVorbild->AdresseNation();
    SNation(nation);
    // The language follows the template's nation and is not a template value of its own; without a
    // nation it is 0.
    fSprache_ID = nation ? int32_t(nation->fSprache_ID) : 0;
    TBaseAnrede* anrede = mandantVorbild->AdresseAnrede();
    fAnrede_ID = anrede ? anrede->fID : 0;
    fMassenaussendung = mandantVorbild->AdresseMassenaussendung();
}

bool AdresseNummerVergeben(const QString& nummer)
{
    // Looks the number up with a record of its own, so the caller's address keeps its position.
    // Status 4 is let through and means that the number is free.
    TBaseAdresse a;
    a.SetKeyNummer(nummer);
    a.GetPB()->SetStatusFilter({4});
    a.GetPB()->Curr();
    return a.GetPB()->status() == 0;
}

QString NaechsteFreieNummer(const QString& letzte, const std::function<bool(const QString&)>& vergebenRueckwaerts,
                            const std::function<bool(const QString&)>& vergeben)
{
    QString n = letzte;
    // Steps back from the last number to one that is taken, so that numbers freed at the end are
    // used again. With 105 as the last number and 102 as the highest one taken, it tests 105, 104,
    // 103 and 102 and then returns 103. If the last number and the nine before it are all free,
    // counting starts at the last number itself and gives 106 at the earliest.
    bool gefunden = vergebenRueckwaerts(n);
    for (int i = 0; !gefunden && i < 9; ++i) {
        n = IncStr(n, -1);
        gefunden = vergebenRueckwaerts(n);
    }
    if (!gefunden)
        n = letzte;
    for (;;) {
        const QString weiter = IncStr(n, 1);
        // A number IncStr cannot count on: itself while free, else counting on would never end.
        if (weiter == n) {
            if (vergeben(n))
                throw EValidationViolation(QStringLiteral("Keine weitere automatische Nummer nach '%1' möglich.").arg(n));
            return n;
        }
        // Numbers already taken are passed over until a free one turns up.
        n = weiter;
        if (!vergeben(n))
            return n;
    }
}

QString TAdresse::NaechsteAutoNummer()
{
    return NaechsteFreieNummer(LetzteAutoNummer(), AdresseNummerVergeben, AdresseNummerVergeben);
}

void TAdresse::GLNValidieren()
{
    TAdresse andere;
    andere.SetKeyGLN(LGLN());
    andere.GetPB()->SetStatusFilter({4});
    andere.GetPB()->Curr();
    // On an update the lookup can find the address itself, which is no clash; the id tells the two
    // apart.
    if (andere.GetPB()->status() == 0 && andere.fID != fID)
        throw EValidationViolation(QStringLiteral("GLN: %1 ist bereits bei %2 vorhanden.").arg(LGLN(), andere.IdText()));
}

bool TAdresse::BeforeInsert()
{
    const bool ok = TBaseAdresse::BeforeInsert();
    // A number entered by hand is kept and does not move the last automatic number.
    // SLetzteAutoNummer saves LNummer, so it has to follow SNummer. If the insert fails after 106
    // was saved, the step back in NaechsteFreieNummer finds 105 taken and offers 106 again.
    if (LNummer().isEmpty()) {
        SNummer(NaechsteAutoNummer());
        SLetzteAutoNummer();
    }
    SAnlagedatum(TDateTime::Now());
    if (FibuInfo && FibuInfo->SBenutzer())
        fBenutzer_ID = FibuInfo->SBenutzer()->fID;
    // An empty GLN is not checked, since any number of addresses may have none.
    if (!LGLN().isEmpty())
        GLNValidieren();
    return ok;
}

bool TAdresse::BeforeUpdate()
{
    const bool ok = TBaseAdresse::BeforeUpdate();
    // Compared with the value last read or stored, so an unchanged GLN needs no lookup and cannot
    // hold up an update of other fields.
    if (LGLN() != FLetzteGLN && !LGLN().isEmpty())
        GLNValidieren();
    return ok;
}

namespace {

// Why the removal of a role (with its account) is refused; empty when it may go. Checked before
// anything is written, so a refusal leaves the caller's transaction as it was.
template <class Rolle>
QString AdresseRolleVerweigert(Rolle* r)
{
    // A role that is missing or already marked as deleted cannot refuse. Below, just the violation
    // of a relation becomes a text; other errors go on to the caller.
    if (!r || r->fGeloescht)
        return QString();
    try {
        r->RICheckRemovable();
    } catch (const ERIViolation& e) {
        return e.Message();
    }
    return QString();
}

template <class Rolle>
void AdresseRolleEntfernen(Rolle* r)
{
    if (r && !r->fGeloescht)
        r->GetPB()->Remove();
}

} // namespace

// The roles are checked through their own classes, which take their accounts' checks along.
void TAdresse::RICheckRemovable()
{
    RICheckRemovableAusser({}, [this] {
        if (TKunde* k = LKunde())
            k->RICheckRemovable();
        if (TLieferant* l = LLieferant())
            l->RICheckRemovable();
    });
}

bool TAdresse::BeforeRemove()
{
    // Both roles are asked before either is removed. Otherwise a refusing supplier could come to
    // light after the customer had gone.
    TKunde* kunde = LKunde();
    QString verweigert = AdresseRolleVerweigert(kunde);
    if (verweigert.isEmpty())
        verweigert = AdresseRolleVerweigert(LLieferant());
    if (!verweigert.isEmpty()) {
        // The address stays, marked deleted, without an error dialog. Marked by a plain update: the
        // caller's other writes in its transaction are kept.
        TAdresse a;
        // The mark is written through a second TAdresse, whose AfterUpdate also hands a changed
        // deleted flag on to the roles.
        a.SetKeyID(fID);
        a.GetPB()->Curr();
        a.fGeloescht = true;
        a.GetPB()->Update();
        // Ends the removal before any row is deleted and carries the role's reason as its message.
        throw ESilentRIViolation(verweigert);
    }
    // The address's own relations, with everything its cascades take along, before the first row
    // goes: a refusal loses no role, contact or note.
    RICheckRemoveFirst();
    if (fFuehrendAnsprechp_ID != 0) {
        // The leading contact person may then go with the address.
        TAdresse a;
        a.SetKeyID(fID);
        a.GetPB()->Curr();
        a.fFuehrendAnsprechp_ID = 0;
        a.GetPB()->Update();
    }
    AdresseRolleEntfernen(kunde);
    AdresseRolleEntfernen(LLieferant());
    // The notes go through their own class, which takes their texts along.
    std::vector<int32_t> notizen;
    {
        // The ids are collected first, because deleting during the walk would take away the row
        // the walk stands on. The inner block also ends the walking record before the first
        // removal.
        TBaseNotiz n;
        n.SetKeyRAdresse(fID);
        for (RecFirstOfKey(&n); n.GetPB()->status() == 0; n.GetPB()->Next())
            notizen.push_back(n.fID);
    }
    for (int32_t id : notizen) {
        TNotiz n;
        n.SetKeyID(id);
        n.GetPB()->Curr();
        n.GetPB()->Remove();
    }
    // An optional hook, called just where one has been set.
    if (BelegArchivRelationDeleteByRecord)
        BelegArchivRelationDeleteByRecord(this);
    const bool weiter = TBaseAdresse::BeforeRemove();
    // The row may have been changed above through other record objects, such as when the leading
    // contact was cleared. It is read again by its id so that this record matches what is stored.
    // If it is gone by now, status 4 is let through and the answer is false.
    SetKeyID(fID);
    GetPB()->SetStatusFilter({4});
    GetPB()->Curr();
    return weiter && GetPB()->status() == 0;
}

void TAdresse::AfterInsert(int16_t status)
{
    TBaseAdresse::AfterInsert(status);
    // A failed insert has changed no name, so the account search is left alone.
    if (status == 0)
        AdresseNamenGeaendert();
}

namespace {

// The deleted flag of the address reaches the role, which mirrors it back into the role flag.
template <class Rolle>
void AdresseRolleGeloescht(Rolle* r, bool geloescht)
{
    // A role whose flag already agrees is not written again, so the passing back and forth between
    // address and role comes to an end.
    if (!r || bool(r->fGeloescht) == geloescht)
        return;
    r->fGeloescht = geloescht;
    r->GetPB()->Update();
}

} // namespace

void TAdresse::AfterUpdate(int16_t status)
{
    TBaseAdresse::AfterUpdate(status);
    if (status != 0)
        return;
    // The comparisons in this method need the fLetzt fields to hold the values from before this
    // update. The roles are written just when the deleted flag has really changed, in either
    // direction.
    if (bool(fGeloescht) != fLetztesGeloescht) {
        AdresseRolleGeloescht(LInteressent(), fGeloescht);
        AdresseRolleGeloescht(LKunde(), fGeloescht);
        AdresseRolleGeloescht(LLieferant(), fGeloescht);
    }
    // The accounts are updated after every successful change of the address, not just after a new
    // name. The assignment stands last in the condition, so it is reached only when the role
    // exists; a role without an account is passed over.
    TKonto* konto = nullptr;
    if (fIst_Kunde && LKunde() && (konto = LKunde()->LKonto()))
        konto->McUpdate(true);
    if (fIst_Lieferant && LLieferant() && (konto = LLieferant()->LKonto()))
        konto->McUpdate(true);
    // The search is stamped only if one of the three name lines differs, so a new telephone number
    // does not touch it.
    if (status == 0
        && (LFirmenname_1() != fLetzterFirmenname_1 || LFirmenname_2() != fLetzterFirmenname_2
            || LFirmenname_3() != fLetzterFirmenname_3))
        AdresseNamenGeaendert();
}

void TAdresse::BeforeChange()
{
    TBaseAdresse::BeforeChange();
    fExportzaehler = 7;
}

void TAdresse::DBStateNotify(int16_t status)
{
    TBaseAdresse::DBStateNotify(status);
    if (status != 0)
        return;
    // The baseline for BeforeUpdate and AfterUpdate. A failed access leaves the former values
    // standing, so the next comparison still runs against the last good state. A field whose
    // change is to be detected needs its copy here.
    fLetztesGeloescht = fGeloescht;
    fLetzterMatchcode = LMatchcode();
    fLetzterFirmenname_1 = LFirmenname_1();
    fLetzterFirmenname_2 = LFirmenname_2();
    fLetzterFirmenname_3 = LFirmenname_3();
    fLetzteStrasse = LStrasse();
    fLetztePLZ = LPlz();
    fLetzterOrt = LOrt();
    fLetztesTelefon_1 = LTelefon_1();
    fLetztesTelefon_2 = LTelefon_2();
    fLetzteE_Mail = LE_Mail();
    FLetzteGLN = LGLN();
}

QString TAdresse::IdTextVon(const TBaseAdresse& a)
{
    return QStringLiteral("Adresse ") + InQuotes(a.LNummer()) + QLatin1Char(' ') + InQuotes(a.LMatchcode());
}

QString TAdresse::FirmenName() const
{
    // Any value other than 2 or 3 means the first name line, 0 included. An empty chosen line is
    // returned empty; no other line steps in.
    switch (fAnzeige_Firmenname) {
    case 2: return LFirmenname_2();
    case 3: return LFirmenname_3();
    default: return LFirmenname_1();
    }
}

QString TAdresse::IntFirmenOrt(bool mitInlNation) const
{
    Q_UNUSED(mitInlNation);
    QString s = LNation_Code();
    // Separators appear only between parts that are filled: A, 1010 and Wien give "A-1010 Wien",
    // without the nation "1010 Wien", and without the postcode "A Wien".
    if (!s.isEmpty() && !LPlz().isEmpty())
        s += QLatin1Char('-');
    s += LPlz();
    if (!s.isEmpty() && !LOrt().isEmpty())
        s += QLatin1Char(' ');
    s += LOrt();
    // Trimmed after the cut, because the cut may fall right behind a blank.
    return s.left(adresseOrtLaenge).trimmed();
}

QString TAdresse::IntFirmenAnschrift(bool mitInlNation) const
{
    QString s = IntFirmenOrt(mitInlNation);
    const QString strasse = LStrasse();
    if (!s.isEmpty() && !strasse.isEmpty()) {
        // Only the street name has to fit; the house number may be cut.
        const int blank = strasse.indexOf(QLatin1Char(' '));
        const int w = blank < 0 ? -1 : (blank == 0 ? int(strasse.size()) : blank);
        // The 2 stands for the comma and blank. With a town text of 20 characters and a street
        // name of 13 before its blank, 20 + 2 + 13 = 35 just fits; the house number behind it is
        // then cut off below. With a name of 14 the street is left out altogether.
        if (s.size() + 2 + w <= adresseOrtLaenge)
            s += QStringLiteral(", ") + strasse;
    }
    return s.left(adresseOrtLaenge).trimmed();
}

// Name forms both the published property name and the accessor L##Name, so renaming a method also
// changes the name by which the property is found. The macros use m, the parameter of the lambda
// below, and work only inside it. The null setter makes the property read-only.
#define ADRESSE_OBJ(Name, Rel) \
    m.AddProp(QStringLiteral(#Name), Rel::StaticClass()->ClassInfo(), QK_GETOBJ(TAdresse, L##Name), nullptr)
#define ADRESSE_STR(Name) m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikString), QK_GETSTR(TAdresse, Name), nullptr)
#define ADRESSE_INT(Name) m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikInteger), QK_GETORD(TAdresse, Name), nullptr)

// The writable form: assigning the property runs the S method, so setting Nation also sets the
// nation's code.
#define ADRESSE_REL(Name, Rel) \
    m.AddProp(QStringLiteral(#Name), Rel::StaticClass()->ClassInfo(), QK_GETOBJ(TAdresse, L##Name), QK_SETOBJ(TAdresse, Rel, S##Name))

QK_DEFINE_CLASS_EX(TAdresse, "DMandantKl", [](auto& m) {
    ADRESSE_REL(Postleitzahl, TBasePostleitzahl);
    ADRESSE_REL(Postleitzahl_PF, TBasePostleitzahl);
    ADRESSE_REL(Anrede, TBaseAnrede);
    ADRESSE_REL(Nation, TBaseNation);
    ADRESSE_REL(Nation_Postfach, TBaseNation);
    ADRESSE_REL(Sprache, TBaseSprache);
    ADRESSE_REL(Benutzer, TBaseMBenutzer);
    ADRESSE_REL(FuehrenderAnsprechpartner, TBaseAnsprechpartner);
    ADRESSE_REL(LieferadresseUIDNR, TBaseAdresseUIDNR);
    ADRESSE_OBJ(Adresse_Banken, TBaseAdresseBank);
    ADRESSE_OBJ(Adresse_Banken_Code, TBaseAdresseBank);
    ADRESSE_OBJ(Ansprechpartner, TBaseAnsprechpartner);
    ADRESSE_OBJ(Ansprechpartner_Abteilung, TBaseAnsprechpartner);
    ADRESSE_OBJ(Ansprechpartner_Name, TBaseAnsprechpartner);
    ADRESSE_OBJ(Ansprechpartner_AdresseFavoriten, TBaseAnsprechpartner);
    ADRESSE_OBJ(Kunden_Lief, TBaseKunde);
    ADRESSE_OBJ(Adresse_UIDNR, TBaseAdresseUIDNR);
    ADRESSE_OBJ(Adresse_UIDNR_UID_Nummer, TBaseAdresseUIDNR);
    ADRESSE_OBJ(Konten, TBaseKonto);
    ADRESSE_OBJ(Lieferadr_Adresse, TBaseLieferadresse);
    ADRESSE_OBJ(Lieferadr_Adresse_Kunde_Adresse_ID, TBaseLieferadresse);
    ADRESSE_OBJ(Lieferadr_Kunde, TBaseLieferadresse);
    ADRESSE_OBJ(Lieferadr_Kunde_Zugeordnete_Liefadressen, TBaseLieferadresse);
    ADRESSE_OBJ(Lieferadr_Kunde_Adresse_ID, TBaseLieferadresse);
    ADRESSE_OBJ(Ausgabe_Adresse, TBaseAusgabe);
    ADRESSE_OBJ(Ausgabe_Adresse_Adresse_Ausgabemedium, TBaseAusgabe);
    ADRESSE_OBJ(Notizen, TBaseNotiz);
    ADRESSE_OBJ(Notizen_Wiedervorlagedatum, TBaseNotiz);
    ADRESSE_OBJ(Notizen_Adressart, TBaseNotiz);
    ADRESSE_OBJ(Notizen_Code, TBaseNotiz);
    ADRESSE_OBJ(Standorte, TBaseStandort);
    // The three roles are published with their full classes, whereas the relations above carry the
    // base record classes. Code that starts from these properties therefore also sees what TKunde,
    // TLieferant and TInteressent add.
    ADRESSE_OBJ(Kunde, TKunde);
    ADRESSE_OBJ(Lieferant, TLieferant);
    ADRESSE_OBJ(Interessent, TInteressent);
    ADRESSE_STR(FirmenName);
    ADRESSE_STR(FirmenOrt);
    ADRESSE_STR(FirmenAnschrift);
    ADRESSE_STR(LetzteAutoNummer);
    // Each read of one of these counts walks the whole relation again and moves its record, so it
    // should not be read in the middle of a loop over the same relation.
    ADRESSE_INT(AnzahlBankverbindungen);
    ADRESSE_INT(AnzahlAnsprechpartner);
    ADRESSE_INT(AnzahlNotizen);
    m.AddProp(QStringLiteral("NotizVorhanden"), GetTypeInfoPP(tikBoolean), QK_GETORD(TAdresse, NotizVorhanden), nullptr);
    ADRESSE_STR(AlleNotizenPlainText);
    ADRESSE_STR(AktuellsterNotiztext);
})
#undef ADRESSE_REL
#undef ADRESSE_INT
#undef ADRESSE_STR
#undef ADRESSE_OBJ
