/*
 * Keeps contact persons, salutations and departments, and carries changes of a contact over to the
 * search words of the customer account at the same address. After a successful change or removal
 * the customer is looked up by address ID and its account rebuilds its words; this happens only
 * while EigenverwaltungActiv is set. The same lookup decides whether a contact may be removed at
 * all. The writers store an ID together with the code or name copied from the related record, and
 * display texts are put together from those columns on each call.
 */
#include "datamodel/records/DMandantKlKontakt.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/utils/PelkitStrUtils.h"

namespace {
void KontaktAnhaengen(QString& s, const QString& teil)
{
    // Empty parts are skipped before the blank is added, so a missing title leaves no double blank
    // in the name.
    if (teil.isEmpty())
        return;
    if (!s.isEmpty())
        s += QLatin1Char(' ');
    s += teil;
}

// While the in-house customer administration is active, the customer of the contact's address
// (read into kunde); false otherwise.
bool KontaktKundeInEigenverwaltung(int32_t adresseID, TKunde& kunde)
{
    // Without an active administration, or without an address, there is no customer to look for
    // and the database is not read.
    if (EigenverwaltungActiv.isEmpty() || adresseID == 0)
        return false;
    kunde.GetPB()->SetStatusFilter({4});
    // The customer is found by the address it shares with the contact. The caller's record
    // receives the row, and status 0 is the sign that it holds one.
    kunde.SetKeyAdresseID(adresseID);
    kunde.GetPB()->Curr();
    return kunde.GetPB()->status() == 0;
}

// The customer's account carries the contacts' last names as search words.
void KontaktSuchwoerterAuffrischen(int32_t adresseID)
{
    TKunde kunde;
    if (!KontaktKundeInEigenverwaltung(adresseID, kunde))
        return;
    // The argument true asks for a full rebuild, in which words of a contact that was renamed or
    // deleted are removed as well.
    if (TKonto* konto = kunde.LKonto())
        konto->McUpdate(true);
}
} // namespace

void TAnsprechpartner::AfterChange()
{
    TBaseAnsprechpartner::AfterChange();
    // Runs after the base class has handled the change. TKonto::McEinfuegen reads the contacts
    // from the database again, so it has to find the new state there.
    KontaktSuchwoerterAuffrischen(fAdresse_ID);
}

void TAnsprechpartner::AfterRemove(int16_t status)
{
    TBaseAnsprechpartner::AfterRemove(status);
    // A failed removal leaves the contact in place, and with it the search words.
    if (status == 0)
        KontaktSuchwoerterAuffrischen(fAdresse_ID);
}

void TAnsprechpartner::RICheckRemove()
{
    TBaseAnsprechpartner::RICheckRemove();
    TKunde kunde;
    // The test covers contacts whose address belongs to a customer. A contact of any other address
    // can be removed even while the administration is active.
    if (KontaktKundeInEigenverwaltung(fAdresse_ID, kunde))
        throw ERIViolation(QStringLiteral("Ansprechpartner in Eigenverwaltung kann nicht gelöscht werden!"));
}

void TAnsprechpartner::ReInit()
{
    TBaseAnsprechpartner::ReInit();
    // Set after the base initialisation so that the client's default prevails; without
    // mandantVorbild the value from the base class stays.
    if (mandantVorbild)
        fMassenaussendung = mandantVorbild->AdresseMassenaussendung();
}

void TAnsprechpartner::AutoInit()
{
    TBaseAnsprechpartner::AutoInit();
    // Unlike ReInit, this switches mass mailing on without asking mandantVorbild.
    fMassenaussendung = true;
}

void TAnsprechpartner::DBStateNotify(int16_t status)
{
    TBaseAnsprechpartner::DBStateNotify(status);
    if (status != 0)
        return;
    // Remembers telephone and e-mail as of the last successful database operation, so that later
    // edits can be compared with them. After a failure the earlier values stay.
    fLetztesTelefon = LTelefon();
    fLetzteE_Mail = LE_Mail();
}

QString TAnsprechpartner::Bezeichnung()
{
    QString s;
    // Salutation, title, first and last name follow in this order, each only if filled. A contact
    // without a salutation record simply starts with the title.
    if (TBaseAnrede* anrede = LAnrede())
        KontaktAnhaengen(s, anrede->LAnrede());
    KontaktAnhaengen(s, LTitel());
    KontaktAnhaengen(s, LVorname());
    KontaktAnhaengen(s, LNachname());
    return s;
}

QString TAnsprechpartner::Kuerzel() const
{
    // Department code 3 and contact code 12 give 3/12. The department code is the copy that
    // SAbteilung maintains, so no department has to be read.
    return QString::number(fAbteilung_Code) + QLatin1Char('/') + QString::number(fCode);
}

QString TAnsprechpartner::StdTelefonnummer() const
{
    // The chosen number is returned even if it is empty; there is no fallback to another one, and
    // an unlisted kind gives an empty text.
    switch (LStdTelefonArt_Nr()) {
    case staTelefon: return LTelefon();
    case staMobil: return LTelefon_mobil();
    case staPrivat: return LTelefon_privat();
    default: return QString();
    }
}

QString TAnsprechpartner::IdText()
{
    const QString s = QStringLiteral("Ansprechpartner ") + Kuerzel() + QLatin1Char(' ') + InQuotes(Bezeichnung());
    TBaseAdresse* adresse = LAdresse();
    // Both texts are inserted by a single arg call, so a percent sign in the contact's name is not
    // taken for a placeholder.
    return adresse ? QStringLiteral("%1 zu %2").arg(s, TAdresse::IdTextVon(*adresse)) : s;
}

void TAnsprechpartner::SAbteilung(TBaseAbteilung* value)
{
    // ID and code change together, because Kuerzel shows the code without reading the department.
    fAbteilung_ID = value ? value->fID : 0;
    fAbteilung_Code = value ? value->fCode : 0;
}

void TAnsprechpartner::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

void TAnsprechpartner::SKontaktart(TBaseKontaktart* value)
{
    fKontaktart_ID = value ? value->fID : 0;
    SKontaktart_Code(value ? value->LCode() : QString());
}

QString TAnrede::IdText()
{
    return QStringLiteral("Anrede ") + QString::number(fCode) + QLatin1Char(' ') + InQuotes(LAnrede());
}

void TAnrede::SSprache(TBaseSprache* value)
{
    // The language name is copied beside the ID; the Sprache property below is bound to this
    // writer for that reason.
    fSprache_ID = value ? value->fID : 0;
    SSprache_Sprache(value ? value->LSprache() : QString());
}

// The writers of department, contact kind and country keep the denormalised codes.
QK_DEFINE_CLASS_EX(TAnsprechpartner, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TBaseAnsprechpartner, Ansprechpartner, StdTelefonArt),
        QK_PP_REF(TBaseAnsprechpartner, Adresse, TBaseAdresse, fAdresse_ID),
        {"Abteilung", RecPPType<TBaseAbteilung>(), QK_GETOBJ(TBaseAnsprechpartner, LAbteilung),
         QK_SETOBJ(TAnsprechpartner, TBaseAbteilung, SAbteilung)},
        QK_PP_REF(TBaseAnsprechpartner, Anrede, TBaseAnrede, fAnrede_ID),
        {"Kontaktart", RecPPType<TBaseKontaktart>(), QK_GETOBJ(TBaseAnsprechpartner, LKontaktart),
         QK_SETOBJ(TAnsprechpartner, TBaseKontaktart, SKontaktart)},
        {"Nation", RecPPType<TBaseNation>(), QK_GETOBJ(TBaseAnsprechpartner, LNation), QK_SETOBJ(TAnsprechpartner, TBaseNation, SNation)},
        QK_PP_REF(TBaseAnsprechpartner, Nation_Postfach, TBaseNation, fNationID_Postfach),
        QK_PP_LIST(TBaseAnsprechpartner, Adresse_FuehrenderAnsprechpartner, TBaseAdresse),
        QK_PP_LIST(TBaseAnsprechpartner, Kunde_RechnungAnsprechpartner, TBaseKunde),
        QK_PP_LIST(TBaseAnsprechpartner, Ausgabe_Ansprechpartner, TBaseAusgabe),
        QK_PP_LIST(TBaseAnsprechpartner, Notizen, TBaseNotiz),
    });
    // The properties from here to Telefon_privat_komplett are computed and have no setter.
    // Newsletter at the end can be written and is another name for fMassenaussendung.
    m.AddProp(QStringLiteral("Bezeichnung"), GetTypeInfoPP(tikString), QK_GETSTR(TAnsprechpartner, Bezeichnung), nullptr);
    m.AddProp(QStringLiteral("Kuerzel"), GetTypeInfoPP(tikString), QK_GETSTR(TAnsprechpartner, Kuerzel), nullptr);
    m.AddProp(QStringLiteral("StdTelefonnummer"), GetTypeInfoPP(tikString), QK_GETSTR(TAnsprechpartner, StdTelefonnummer), nullptr);
    m.AddProp(QStringLiteral("Telefon_komplett"), GetTypeInfoPP(tikString), QK_GETSTR(TAnsprechpartner, Telefon_komplett), nullptr);
    m.AddProp(QStringLiteral("Telefon_mobil_komplett"), GetTypeInfoPP(tikString), QK_GETSTR(TAnsprechpartner, Telefon_mobil_komplett), nullptr);
    m.AddProp(QStringLiteral("Telefon_privat_komplett"), GetTypeInfoPP(tikString), QK_GETSTR(TAnsprechpartner, Telefon_privat_komplett), nullptr);
    m.AddProp(QStringLiteral("Newsletter"), GetTypeInfoPP(tikBoolean), QK_GETORD(TAnsprechpartner, LNewsletter), QK_SETORD(TAnsprechpartner, SNewsletter));
})
QK_DEFINE_CLASS_EX(TAnrede, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"Sprache", RecPPType<TBaseSprache>(), QK_GETOBJ(TBaseAnrede, LSprache), QK_SETOBJ(TAnrede, TBaseSprache, SSprache)},
        QK_PP_LIST(TBaseAnrede, Adressen, TBaseAdresse),
        QK_PP_LIST(TBaseAnrede, Ansprechpartner, TBaseAnsprechpartner),
        QK_PP_LIST(TBaseAnrede, EAOPHeader_R_Anrede, TBaseEAOPHeader),
        QK_PP_LIST(TBaseAnrede, EAOPHeader_L_Anrede, TBaseEAOPHeader),
        QK_PP_LIST(TBaseAnrede, Spender_Anrede, TBaseSpender),
    });
})
QK_REL_RANGE(TAbteilung, Ansprechpartner_Nachname_ID, TBaseAnsprechpartner, rAbteilungAnsprechpartner,
             MakeKeyAbteilungIDNachnameID, 0, QString(), 0)
QK_DEFINE_CLASS_EX(TAbteilung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseAbteilung, Ansprechpartner, TBaseAnsprechpartner),
        QK_PP_LIST(TAbteilung, Ansprechpartner_Nachname_ID, TBaseAnsprechpartner),
    });
})
