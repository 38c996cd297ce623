/*
 * Works out which output settings apply to an addressee for a given list, and stores the
 * addressee's own settings. The defaults form a tree: the root holds one node per list, and each
 * list node holds one per output medium. An addressee is an address or one of its contact persons;
 * its result is the list node's record, overlaid with a medium node's and then with its own. The
 * manager holds the tree, the addressees and a cache of defaults, so the tree has to be loaded
 * before results are asked for. Address entries have to be in the list before their contact
 * persons, which read address, customer and vendor through them.
 */
#include "app/messenger/MassMessengerAusgabe.h"

#include "app/printing/ListenDruck.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/ListenIDs.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

#include <limits>

namespace {

// Used as the lowest value of a key part, so that a read loop starts at the first record sharing
// the leading parts of the key.
constexpr int32_t kKleinste = std::numeric_limits<int32_t>::min();

// Gives a record read in a loop an object of its own, because the loop's record is overwritten by
// the next read. For a TAusgabe the non-template overload below takes precedence and also cleans
// the formula.
template <class T>
std::unique_ptr<T> kopieVon(T& quelle)
{
    auto k = std::make_unique<T>();
    k->Assign(&quelle);
    return k;
}

// A stored output whose formula field holds no text (a leading NUL) has no formula.
std::unique_ptr<TAusgabe> kopieVon(TAusgabe& quelle)
{
    auto k = std::make_unique<TAusgabe>();
    k->Assign(&quelle);
    if (k->LFormular_Formel().startsWith(QChar(0)))
        k->SFormular_Formel(QString());
    return k;
}

// Overwrites the existing object instead of replacing it, so pointers handed out earlier, such as
// those from Adresse(), stay valid and see the new values.
template <class T>
void kopiereIn(std::unique_ptr<T>& ziel, T& quelle)
{
    if (!ziel)
        ziel = std::make_unique<T>();
    ziel->Assign(&quelle);
}

// The base for own, result and default outputs. The list ID has to be set here because
// GetItemByListenID finds an output by nothing else.
std::unique_ptr<TAusgabe> neueAusgabe(int16_t listenId)
{
    auto a = std::make_unique<TAusgabe>();
    a->Init();
    a->SFormular_Formel(QString());
    a->fListen_ID = listenId;
    return a;
}

// The medium node passes for a preferred medium: printer only for printer and file.
std::vector<TDruckmedium> durchgaenge(TDruckmedium bevorzugt)
{
    // The order matters: MediumKnoten lets a later pass replace the result of an earlier one. With
    // dmEMail an e-mail node wins over a fax node and that over a printer node, so the earlier
    // passes serve as fallbacks.
    switch (bevorzugt) {
    case dmFax: return {dmDrucker, dmFax};
    case dmEMail: return {dmDrucker, dmFax, dmEMail};
    default: return {dmDrucker};
    }
}

// The customer or vendor role of an address; none when it has none.
template <class R>
std::unique_ptr<R> rolleVon(int32_t adresseId)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyAdresseID(adresseId);
    r.GetPB()->Get(5);
    return r.GetPB()->status() == 0 ? kopieVon(r) : nullptr;
}

} // namespace

QString DruckmediumText(TDruckmedium art, TDruckdateiformat format)
{
    switch (art) {
    case dmFax: return QStringLiteral("Fax");
    case dmEMail: return QStringLiteral("E-Mail");
    case dmDatei: return format == dfPDF ? QStringLiteral("PDF") : QStringLiteral("Datei");
    default: return QStringLiteral("Drucker");
    }
}

// Returns the first match. The list keeps ownership, so the pointer lasts as long as that entry
// does.
TAusgabe* GetItemByListenID(const TAusgabeList& list, int16_t listenId)
{
    for (const auto& a : list)
        if (a->fListen_ID == listenId)
            return a.get();
    return nullptr;
}

// Reads a record on first request and serves later ones from memory. ID 0 means no record. An ID
// that isn't found is not remembered, so asking again reads the database again.
template <class R>
R* TRecordIdCache<R>::GetData(int32_t id)
{
    if (id == 0)
        return nullptr;
    if (auto it = fItems.constFind(id); it != fItems.constEnd())
        return it->get();
    std::unique_ptr<R> r = ListenDruck::SatzZuID<R>(id);
    if (!r)
        return nullptr;
    // Taken before the move, which leaves r empty.
    R* p = r.get();
    SetData(id, std::move(r));
    return p;
}

// The body of GetData is in this file, so the types other files use it with have to be
// instantiated here. A cache for a further record type needs its own line.
template class TRecordIdCache<TAusgabemedium>;
template class TRecordIdCache<TFormular>;
template class TRecordIdCache<TMahnart>;

// ---------------------------------------------------------------- TMMAusgabe

TMMAusgabe::TMMAusgabe(TMMAusgabe* parent) : fParent(parent) { }
TMMAusgabe::~TMMAusgabe() = default;

TMMAusgabe* TMMAusgabe::NachfolgerFuerListe(int16_t listenId) const
{
    for (const auto& k : fNachfolger)
        if (k->fRec && k->fRec->fListen_ID == listenId)
            return k.get();
    return nullptr;
}

TMMAusgabe* TMMAusgabe::NachfolgerFuerMedium(int32_t ausgabemediumId) const
{
    for (const auto& k : fNachfolger)
        if (k->fRec && k->fRec->fAusgabemedium_ID == ausgabemediumId)
            return k.get();
    return nullptr;
}

void TMMAusgabe::New()
{
    fRec = std::make_unique<TAusgabe>();
    fRec->Init();
    fRec->SFormular_Formel(QString());
}

// Needs fRec to be set, either from the database or by New.
void TMMAusgabe::AfterLoad()
{
    if (fRec->LFormular_Formel().startsWith(QChar(0)))
        fRec->SFormular_Formel(QString());
    LoadOrCreateNachfolger();
}

// Fills the level below this node, and from the root the whole tree. Nodes that already exist are
// kept with their records, so a second call adds just the lists and media that are missing.
void TMMAusgabe::LoadOrCreateNachfolger()
{
    TAusgabe a;
    a.GetPB()->SetStatusFilter({4, 9});
    if (!fParent) {
        // The root: one node per mass-message list, in the order of their registration.
        for (int i = 0; i < MassMessageAnz(); ++i) {
            const int16_t listenId = int16_t(MassMessageListenID(i));
            if (TMMAusgabe* da = NachfolgerFuerListe(listenId)) {
                da->LoadOrCreateNachfolger();
                continue;
            }
            auto k = std::make_unique<TMMAusgabe>(this);
            // The record of a list as a whole has medium 0 and address 0. The read can land on a
            // record with another key, so the fields are compared before it is accepted.
            a.SetKeyListe_Ausgabemedium(listenId, 0, 0);
            a.GetPB()->Get(9);
            const bool gefunden = a.GetPB()->status() == 0 && a.fListen_ID == listenId && a.fAusgabemedium_ID == 0
                && a.fAdresse_ID == 0;
            if (gefunden) {
                k->fRec = kopieVon(a);
            } else {
                k->New();
                k->fRec->fListen_ID = listenId;
            }
            QString name;
            // A registered list name replaces the stored one; without one the stored name stays.
            if (ListenBezeichnung(listenId, name))
                k->fRec->SBezeichnung(name);
            TMMAusgabe* roh = k.get();
            fNachfolger.push_back(std::move(k));
            roh->AfterLoad();
        }
        return;
    }
    if (fParent->fParent || !fRec)
        return; // medium nodes have no children
    // A list node: one child per output medium, in code order.
    const int16_t listenId = fRec->fListen_ID;
    TAusgabemedium m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyCode(kKleinste);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        // On a repeated call the medium already has its node, whose record may hold changes.
        if (NachfolgerFuerMedium(m.fID))
            continue;
        auto k = std::make_unique<TMMAusgabe>(this);
        a.SetKeyListe_Ausgabemedium(listenId, m.fCode, 0);
        a.GetPB()->Get(9);
        // Records with an address belong to an addressee and are not defaults, hence the test for
        // address 0.
        if (a.GetPB()->status() == 0 && a.fListen_ID == listenId && a.fAusgabemedium_Code == m.fCode && a.fAdresse_ID == 0) {
            k->fRec = kopieVon(a);
            if (k->fRec->LFormular_Formel().startsWith(QChar(0)))
                k->fRec->SFormular_Formel(QString());
        } else {
            k->New();
            k->fRec->fListen_ID = listenId;
            k->fRec->SAusgabemedium(&m);
            // A medium without stored defaults starts with letterhead and footer switched on; a
            // stored record keeps its own values.
            k->fRec->fBriefkopfDrucken = tsChecked;
            k->fRec->fBrieffussDrucken = tsChecked;
        }
        k->fRec->SBezeichnung(m.LBezeichnung());
        fNachfolger.push_back(std::move(k));
    }
}

// ---------------------------------------------------------------- TMMAusgabeEmpfaenger

TMMAusgabeEmpfaenger::TMMAusgabeEmpfaenger(TMMAusgabeMgr* mgr) : fMgr(mgr) { }
TMMAusgabeEmpfaenger::~TMMAusgabeEmpfaenger() = default;

TAdresse* TMMAusgabeEmpfaenger::Adresse() const
{
    // A contact person's entry reads the address of its address's entry, so loading a client
    // copies each address once.
    return fAdresseEmpfaenger ? fAdresseEmpfaenger->Adresse() : fAdresse.get();
}
TKunde* TMMAusgabeEmpfaenger::Kunde() const
{
    return fAdresseEmpfaenger ? fAdresseEmpfaenger->Kunde() : fKunde.get();
}
TLieferant* TMMAusgabeEmpfaenger::Lieferant() const
{
    return fAdresseEmpfaenger ? fAdresseEmpfaenger->Lieferant() : fLieferant.get();
}

TAusgabe* TMMAusgabeEmpfaenger::GetAusgabe(int16_t listenId) const { return GetItemByListenID(fAusgaben, listenId); }

// Overlays list, medium and own output in that order, the most specific last. The result object is
// kept per list and filled again on the next call for that list, so a caller holding the pointer
// sees its values change. Without an own output the manager's default is returned, which all
// addressees share and which therefore must not be modified.
TAusgabe* TMMAusgabeEmpfaenger::GetResultAusgabe(int16_t listenId, bool configMode, TDruckmedium bevorzugt)
{
    TAusgabe* eigene = GetAusgabe(listenId);
    // In config mode the own output of a contact person that is not active counts as absent, so
    // the defaults show instead.
    if (eigene && configMode && fAnsprechpartner && !eigene->fAnsprechpartnerAktiv)
        eigene = nullptr;
    if (!eigene)
        return fMgr->GetDefaultAusgabe(listenId, bevorzugt);
    TAusgabe* ergebnis = GetItemByListenID(fResultAusgaben, listenId);
    if (!ergebnis) {
        fResultAusgaben.push_back(neueAusgabe(listenId));
        ergebnis = fResultAusgaben.back().get();
    }
    TMMAusgabe* liste = fMgr->Root()->NachfolgerFuerListe(listenId);
    if (liste)
        ergebnis->OverlayWith(liste->Rec());
    TMMAusgabe* medium = nullptr;
    // An own medium decides the node directly. Without one the node follows from the preferred
    // medium, where fax and e-mail count only if marked as a suggestion.
    if (eigene->fAusgabemedium_ID != 0 && liste)
        medium = liste->NachfolgerFuerMedium(eigene->fAusgabemedium_ID);
    else
        medium = fMgr->MediumKnoten(listenId, bevorzugt, true);
    if (medium)
        ergebnis->OverlayWith(medium->Rec());
    ergebnis->OverlayWith(eigene);
    return ergebnis;
}

// Returns the own output for the list and creates it if needed. The pointer survives further
// additions, since the vector holds owning pointers, but not the removal of the entry in Save.
TAusgabe* TMMAusgabeEmpfaenger::eigeneAusgabe(int16_t listenId)
{
    if (TAusgabe* a = GetAusgabe(listenId))
        return a;
    auto a = neueAusgabe(listenId);
    a->fAdresse_ID = Adresse() ? Adresse()->fID : 0;
    a->fAnsprechpartner_ID = fAnsprechpartner ? fAnsprechpartner->fID : 0;
    // The options start grayed, neither checked nor unchecked, so a new own output makes no choice
    // that nobody has made.
    for (int8_t* f : {&a->fBriefkopfDrucken, &a->fNichtGemahnteDrucken, &a->fZahlscheinDrucken,
                      &a->fArchivBelegeDrucken, &a->fBrieffussDrucken, &a->fPDF_Verschluesseln})
        *f = tsGrayed;
    fAusgaben.push_back(std::move(a));
    return fAusgaben.back().get();
}

// Passing no medium resets the choice to 0 and creates nothing if there was no own output. An
// unchanged medium returns early, so the entry is not marked as changed. Save later removes an own
// output left without a medium unless its contact person is active.
void TMMAusgabeEmpfaenger::ChangeAusgabeTo(int16_t listenId, TAusgabemedium* medium)
{
    const int32_t id = medium ? medium->fID : 0;
    TAusgabe* vorhanden = GetAusgabe(listenId);
    if (!vorhanden && id == 0)
        return;
    TAusgabe* a = vorhanden ? vorhanden : eigeneAusgabe(listenId);
    if (a->fAusgabemedium_ID == id && vorhanden)
        return;
    a->SAusgabemedium(medium);
    geaendert();
}

void TMMAusgabeEmpfaenger::ChangeFormularTo(int16_t listenId, TFormular* formular)
{
    TAusgabe* vorhanden = GetAusgabe(listenId);
    if (!formular && !vorhanden)
        return;
    const int32_t id = formular ? formular->fID : 0;
    TAusgabe* a = vorhanden ? vorhanden : eigeneAusgabe(listenId);
    if (a->fFormular_ID == id && vorhanden)
        return;
    a->fFormular_ID = id;
    geaendert();
}

// Applies to contact persons only; for an address it does nothing. Deactivating one without an own
// output is already the current state, so no record is created for it.
void TMMAusgabeEmpfaenger::ChangeAnsprechpartnerAktivTo(int16_t listenId, bool aktiv)
{
    if (!fAnsprechpartner)
        return;
    TAusgabe* vorhanden = GetAusgabe(listenId);
    if (!aktiv && !vorhanden)
        return;
    TAusgabe* a = vorhanden ? vorhanden : eigeneAusgabe(listenId);
    if (bool(a->fAnsprechpartnerAktiv) == aktiv && vorhanden)
        return;
    a->fAnsprechpartnerAktiv = aktiv;
    geaendert();
}

// An address counts as an addressee of every list, a contact person only where its own output is
// active.
bool TMMAusgabeEmpfaenger::HasAusgabe(int16_t listenId) const
{
    if (!fAnsprechpartner)
        return true;
    TAusgabe* a = GetAusgabe(listenId);
    return a && a->fAnsprechpartnerAktiv;
}

// Meant for an address entry, whose list of contact person IDs is filled by
// TMMAusgabeEmpfaengerList::Add. The entries are looked up by ID on each call.
bool TMMAusgabeEmpfaenger::AnprechpartnerEinerIstAktiv(int16_t listenId) const
{
    const int32_t adresseId = Adresse() ? Adresse()->fID : 0;
    for (int32_t ap : fAnsprechpartnerEmpfaenger)
        if (TMMAusgabeEmpfaenger* e = fMgr->Empfaenger().GetItemByID(adresseId, ap); e && e->HasAusgabe(listenId))
            return true;
    return false;
}

// A contact person's empty e-mail field stays empty; the address's e-mail is not used in its
// place. Fax follows the same rule.
QString TMMAusgabeEmpfaenger::EMail() const
{
    if (fAnsprechpartner)
        return fAnsprechpartner->LE_Mail().trimmed();
    return Adresse() ? Adresse()->LE_Mail().trimmed() : QString();
}

QString TMMAusgabeEmpfaenger::Fax() const
{
    if (fAnsprechpartner)
        return fAnsprechpartner->LFax().trimmed();
    return Adresse() ? Adresse()->LFax().trimmed() : QString();
}

// E-mail goes before fax and fax before the printer, which needs no number or address and so is
// the last resort.
TDruckmedium TMMAusgabeEmpfaenger::GetBevorzugtesDruckmedium() const
{
    if (HasValidEmail())
        return dmEMail;
    if (HasValidFax())
        return dmFax;
    return dmDrucker;
}

// Uses the customer or vendor account number, depending on the display option. An address without
// the displayed role shows "A" and its address number, even if it has the other role. A contact
// person adds department and code: account 10001, department 2, code 3 gives "10001 - 2/3".
QString TMMAusgabeEmpfaenger::Disp_Nummer() const
{
    QString nr;
    if (fMgr->DisplayOption_KundenAnzeigen && Kunde())
        nr = Kunde()->LKtonr().trimmed();
    else if (!fMgr->DisplayOption_KundenAnzeigen && Lieferant())
        nr = Lieferant()->LKtonr().trimmed();
    else
        nr = QStringLiteral("A") + (Adresse() ? Adresse()->LNummer().trimmed() : QString());
    if (fAnsprechpartner)
        nr += QStringLiteral(" - %1/%2").arg(fAnsprechpartner->fAbteilung_Code).arg(fAnsprechpartner->fCode);
    return nr;
}

// Fills the strings for all sort columns at once and keeps them for the list being displayed. They
// are rebuilt when another list is displayed or when ReLoadFromDB has set the mark to -1.
QString TMMAusgabeEmpfaenger::SortString(TMMAusgabeCompareOption art)
{
    const int16_t liste = fMgr->DisplayOption_ListenID;
    if (FSortStringsCached != liste) {
        FSortString = {};
        // Numbers are compared as text, so they are padded to six digits: 9 becomes "000009" and
        // sorts before "000010", whereas "9" would sort after "10".
        const auto zahl = [](int64_t z) { return QStringLiteral("%1").arg(z, 6, 10, QLatin1Char('0')); };
        const auto kreuz = [](int8_t wert) { return wert == tsChecked ? QStringLiteral("-1") : QStringLiteral("0"); };
        FSortString[mmaNummer] = Disp_Nummer();
        TAdresse* a = Adresse();
        FSortString[mmaMachtcode] = a ? a->LMatchcode() : QString();
        QString name = a ? a->LFirmenname_1() : QString();
        if (fAnsprechpartner) {
            QStringList teile;
            for (const QString& t : {fAnsprechpartner->LTitel(), fAnsprechpartner->LVorname(), fAnsprechpartner->LNachname()})
                if (!t.trimmed().isEmpty())
                    teile << t.trimmed();
            // The contact person's name follows the company name after a tilde, as in "Muster
            // GmbH~Dr. Eva Muster"; empty parts are left out, so no double spaces arise.
            name += u'~' + teile.join(u' ');
        }
        FSortString[mmaName] = name;
        FSortString[mmaFaxNummer] = Fax();
        FSortString[mmaEmailAdresse] = EMail();
        if (TAusgabe* r = GetResultAusgabe(liste, true, GetBevorzugtesDruckmedium())) {
            FSortString[mmaDruckmedium] = zahl(int(r->LDruckmedium_Nr()));
            FSortString[mmaAusgabemedium] = zahl(r->fAusgabemedium_Code);
            FSortString[mmaFormular] = zahl(r->fFormular_ID);
            FSortString[mmaMitBriefkopf] = kreuz(r->fBriefkopfDrucken);
            FSortString[mmaMitNichtGemahnte] = kreuz(r->fNichtGemahnteDrucken);
            FSortString[mmaMitZahlschein] = kreuz(r->fZahlscheinDrucken);
            FSortString[mmaMitBelegArchiv] = kreuz(r->fArchivBelegeDrucken);
            FSortString[mmaMitBrieffuss] = kreuz(r->fBrieffussDrucken);
            // Unlike the options above, a grayed value counts as set here.
            FSortString[mmaPDFVerschluesseln] = r->fPDF_Verschluesseln != tsUnchecked ? QStringLiteral("-1") : QStringLiteral("0");
        }
        FSortStringsCached = liste;
    }
    return FSortString[size_t(art)];
}

// A rough test for telling e-mail addresses from other entries: one dot and one at sign anywhere
// are enough.
bool TMMAusgabeEmpfaenger::isValidEmail(const QString& text)
{
    return text.contains(QLatin1Char('.')) && text.contains(QLatin1Char('@'));
}

// Accepts a number as people type it. Digits, brackets and plus are collected, separators are
// ignored and up to three other characters are tolerated: "Fax 01 234" passes with three, "Fax: 01
// 234" fails with four.
bool TMMAusgabeEmpfaenger::isValidFax(const QString& text)
{
    if (isValidEmail(text))
        return false;
    QString gesammelt;
    int fremd = 0;
    for (QChar c : text) {
        // isDigit also accepts digits of other scripts, so the range is limited to ASCII.
        if (c.isDigit() && c.unicode() < 128)
            gesammelt += c;
        else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('+'))
            gesammelt += c;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char('\\'))
            ++fremd;
    }
    if (gesammelt.isEmpty() || fremd > 3)
        return false;
    const auto ziffern = [](const QString& s) {
        int n = 0;
        for (QChar c : s)
            n += c.isDigit() ? 1 : 0;
        return n;
    };
    if (gesammelt.startsWith(QLatin1Char('+'))) {
        // Drops the plus and the two characters after it, taken as the country code. "+43 1 234"
        // leaves "1234" and is valid, while "+43" alone leaves nothing and is not.
        QString rest = gesammelt.mid(3);
        if (rest.isEmpty())
            return false;
        if (rest.startsWith(QLatin1Char('('))) {
            const qsizetype zu = rest.indexOf(QLatin1Char(')'));
            // A bracketed prefix does not count: "+43(0)12345" leaves "12345", and more than two
            // digits are required. A bracket that is never closed leaves nothing, so the number is
            // refused.
            rest = zu < 0 ? QString() : rest.mid(zu + 1);
            return ziffern(rest) > 2;
        }
        return true;
    }
    return ziffern(gesammelt) > 2;
}

// Reads the stored own outputs of this entry. Its address or contact person has to be set before.
// For a contact person the address ID comes from its own record, because the link to the address
// entry may not exist until Add.
void TMMAusgabeEmpfaenger::ausgabenLesen()
{
    const int32_t adresseId = fAnsprechpartner ? fAnsprechpartner->fAdresse_ID : (Adresse() ? Adresse()->fID : 0);
    const int32_t apId = fAnsprechpartner ? fAnsprechpartner->fID : 0;
    TAusgabe a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyAdresse_Ausgabemedium(adresseId, apId, std::numeric_limits<int16_t>::min(), kKleinste);
    for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fAdresse_ID == adresseId && a.fAnsprechpartner_ID == apId;
         a.GetPB()->Next())
        if (!GetAusgabe(a.fListen_ID))
            fAusgaben.push_back(kopieVon(a));
}

// Writes the own outputs in one transaction. An output is stored if it names a medium or its
// contact person is active; any other is removed from the database and from memory, even if it
// carries a form.
void TMMAusgabeEmpfaenger::Save()
{
    if (!fHasChanged)
        return;
    fHasChanged = false;
    // The address or contact person may have been deleted since loading. Its outputs are then
    // dropped without an error, as they would belong to nobody.
    if (!Adresse() || !ListenDruck::SatzZuID<TBaseAdresse>(Adresse()->fID))
        return;
    if (fAnsprechpartner && !ListenDruck::SatzZuID<TBaseAnsprechpartner>(fAnsprechpartner->fID))
        return;
    BeginTransaction();
    try {
        for (auto it = fAusgaben.begin(); it != fAusgaben.end();) {
            TAusgabe& eigene = **it;
            if (eigene.fAusgabemedium_ID != 0 || eigene.fAnsprechpartnerAktiv) {
                TAusgabe gespeichert;
                gespeichert.GetPB()->SetStatusFilter({4, 9});
                // The stored record is looked up by address, contact person and list, not by the
                // ID in memory. One added elsewhere since loading is thus updated and not doubled.
                gespeichert.SetKeyAdresse_Ausgabemedium(eigene.fAdresse_ID, eigene.fAnsprechpartner_ID, eigene.fListen_ID, kKleinste);
                gespeichert.GetPB()->Get(9);
                if (gespeichert.GetPB()->status() == 0 && gespeichert.fAdresse_ID == eigene.fAdresse_ID
                    && gespeichert.fAnsprechpartner_ID == eigene.fAnsprechpartner_ID
                    && gespeichert.fListen_ID == eigene.fListen_ID) {
                    const int32_t id = gespeichert.fID;
                    gespeichert.GetPB()->SetStatusFilter({});
                    gespeichert.SetKeyID(id);
                    gespeichert.GetPB()->Get(5);
                    gespeichert.Assign(&eigene);
                    // The update must hit the record just read, so its ID is put back after Assign
                    // has taken over the values in memory.
                    gespeichert.fID = id;
                    gespeichert.GetPB()->Update();
                    eigene.fID = id;
                } else {
                    // An old ID can remain here if the stored record has disappeared since
                    // loading; the output is then inserted as a new one.
                    eigene.fID = 0;
                    eigene.GetPB()->SetStatusFilter({});
                    eigene.GetPB()->Insert();
                }
                ++it;
            } else {
                // ID 0 means the output was never stored, so there is nothing to delete in the
                // database.
                if (eigene.fID != 0) {
                    TAusgabe weg;
                    weg.GetPB()->SetStatusFilter({4, 9});
                    weg.SetKeyID(eigene.fID);
                    weg.GetPB()->Get(5);
                    // A record that is already gone needs no removal and is no error.
                    if (weg.GetPB()->status() == 0) {
                        weg.GetPB()->SetStatusFilter({});
                        weg.GetPB()->Remove();
                    }
                }
                it = fAusgaben.erase(it);
            }
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        // The change mark was cleared at the start. Setting it again lets a later Save retry what
        // the aborted transaction did not write.
        geaendert();
        throw;
    }
}

// Brings address, roles and contact persons up to date; a contact person's entry passes the call
// on to its address entry. The outputs of entries already loaded are not read again here.
void TMMAusgabeEmpfaenger::ReLoadFromDB(bool resetAusgabemedium)
{
    if (fAdresseEmpfaenger)
        return fAdresseEmpfaenger->ReLoadFromDB(resetAusgabemedium);
    if (!fAdresse)
        return;
    FSortStringsCached = -1;
    const int32_t adresseId = fAdresse->fID;
    if (auto a = ListenDruck::SatzZuID<TAdresse>(adresseId))
        kopiereIn(fAdresse, *a);
    // If the role is no longer found, the one in memory stays. If it is found, the object is
    // replaced, so a pointer from Kunde() or Lieferant() must be fetched again after a reload.
    if (auto k = rolleVon<TKunde>(adresseId))
        fKunde = std::move(k);
    if (auto l = rolleVon<TLieferant>(adresseId))
        fLieferant = std::move(l);
    TAnsprechpartner ap;
    ap.GetPB()->SetStatusFilter({4, 9});
    ap.SetKeyAbteilung(adresseId, kKleinste, kKleinste);
    for (ap.GetPB()->Get(9); ap.GetPB()->status() == 0 && ap.fAdresse_ID == adresseId; ap.GetPB()->Next()) {
        if (TMMAusgabeEmpfaenger* e = fMgr->Empfaenger().GetItemByID(adresseId, ap.fID)) {
            kopiereIn(e->fAnsprechpartner, ap);
            e->FSortStringsCached = -1;
        } else if (resetAusgabemedium) {
            // Contact persons not yet in memory are added only when the output medium is reset as
            // well; otherwise they are passed over.
            auto neu = std::make_unique<TMMAusgabeEmpfaenger>(fMgr);
            neu->fAnsprechpartner = kopieVon(ap);
            neu->fAdresseEmpfaenger = this;
            neu->ausgabenLesen();
            fMgr->Empfaenger().Add(std::move(neu));
        }
    }
}

// ---------------------------------------------------------------- TMMAusgabeEmpfaengerList

QString TMMAusgabeEmpfaengerList::schluessel(int32_t adresseId, int32_t ansprechpartnerId)
{
    // Address 12 gives "12", its contact person 7 gives "12,7". The comma keeps the two numbers
    // apart, so 1 and 27 cannot be mistaken for 12 and 7.
    return ansprechpartnerId == 0 ? QString::number(adresseId)
                                  : QString::number(adresseId) + QLatin1Char(',') + QString::number(ansprechpartnerId);
}

TMMAusgabeEmpfaenger* TMMAusgabeEmpfaengerList::GetItemByID(int32_t adresseId, int32_t ansprechpartnerId) const
{
    return fIndex.value(schluessel(adresseId, ansprechpartnerId), nullptr);
}

// Takes ownership and links a contact person with its address entry. That entry has to be in the
// list already; otherwise this throws before anything has been changed.
void TMMAusgabeEmpfaengerList::Add(std::unique_ptr<TMMAusgabeEmpfaenger> e)
{
    const int32_t apId = e->Ansprechpartner() ? e->Ansprechpartner()->fID : 0;
    const int32_t adresseId = apId != 0 ? e->Ansprechpartner()->fAdresse_ID : (e->Adresse() ? e->Adresse()->fID : 0);
    if (apId != 0) {
        TMMAusgabeEmpfaenger* adresse = GetItemByID(adresseId, 0);
        if (!adresse)
            throw EValidationViolation(QStringLiteral("Der Empfänger des Ansprechpartners fehlt."));
        e->fAdresseEmpfaenger = adresse;
        adresse->fAnsprechpartnerEmpfaenger.append(apId);
    }
    // The index holds plain pointers to entries owned by fItems, so both have to be changed
    // together. The pointer is read before the move below empties e.
    fIndex.insert(schluessel(adresseId, apId), e.get());
    fItems.push_back(std::move(e));
}

void TMMAusgabeEmpfaengerList::Clear()
{
    fIndex.clear();
    fItems.clear();
}

// ---------------------------------------------------------------- TMMAusgabeMgr

TMMAusgabeMgr::TMMAusgabeMgr() = default;
TMMAusgabeMgr::~TMMAusgabeMgr() = default;

// One list shared by all managers. As a local static it is created on first use and so is
// available to code that runs early at program start.
TListenIDList& TMMAusgabeMgr::KundenListenIDs()
{
    static TListenIDList liste;
    return liste;
}

void TMMAusgabeMgr::LoadTree() { fRoot.LoadOrCreateNachfolger(); }

// Finds the list's node for a preferred medium, with the lowest code winning within each pass.
// Example: for dmEMail with printer codes 5 and 2, a suggested fax and no suggested e-mail, the
// first pass picks printer 2, the second replaces it with the fax and the third changes nothing.
TMMAusgabe* TMMAusgabeMgr::MediumKnoten(int16_t listenId, TDruckmedium bevorzugt, bool vorschlagRegel)
{
    TMMAusgabe* liste = fRoot.NachfolgerFuerListe(listenId);
    if (!liste)
        return nullptr;
    TMMAusgabe* ergebnis = nullptr;
    for (TDruckmedium art : durchgaenge(bevorzugt)) {
        TMMAusgabe* wahl = nullptr;
        const auto& kinder = liste->Nachfolger();
        for (auto it = kinder.rbegin(); it != kinder.rend(); ++it) {
            TAusgabe* r = (*it)->Rec();
            if (r->LDruckmedium_Nr() != art)
                continue;
            if (vorschlagRegel && (art == dmFax || art == dmEMail) && !r->fVorschlag)
                continue;
            if (!wahl || r->fAusgabemedium_Code < wahl->Rec()->fAusgabemedium_Code
                || r->LDruckmedium_Nr() != wahl->Rec()->LDruckmedium_Nr())
                wahl = it->get();
        }
        if (wahl)
            ergebnis = wahl;
    }
    return ergebnis;
}

// Builds the default once per medium and list and then returns the cached object. Later changes to
// the tree show only after ClearDefaultAusgabeCache, which also invalidates the pointers returned
// here.
TAusgabe* TMMAusgabeMgr::GetDefaultAusgabe(int16_t listenId, TDruckmedium druckmedium)
{
    // A value beyond the array uses the first slot instead of reading past the end.
    TAusgabeList& liste = fDefaultAusgaben[size_t(druckmedium) < fDefaultAusgaben.size() ? size_t(druckmedium) : 0];
    if (TAusgabe* a = GetItemByListenID(liste, listenId))
        return a;
    auto a = neueAusgabe(listenId);
    if (TMMAusgabe* knoten = fRoot.NachfolgerFuerListe(listenId))
        a->OverlayWith(knoten->Rec());
    if (TMMAusgabe* medium = MediumKnoten(listenId, druckmedium, true))
        a->OverlayWith(medium->Rec());
    // Set again after the overlays, because the cache lookup above goes by this ID; with another
    // value each call would miss and add a further entry.
    a->fListen_ID = listenId;
    liste.push_back(std::move(a));
    return liste.back().get();
}

// Returns the tree's own record, not a copy, so changes to it change the defaults. Fax and e-mail
// media are found here even without the suggestion mark.
TAusgabe* TMMAusgabeMgr::GetL2Ausgabe(int16_t listenId, TDruckmedium druckmedium)
{
    TMMAusgabe* m = MediumKnoten(listenId, druckmedium, false);
    return m ? m->Rec() : nullptr;
}

void TMMAusgabeMgr::ClearDefaultAusgabeCache()
{
    for (TAusgabeList& l : fDefaultAusgaben)
        l.clear();
}

// Returns the entry, loading the address with all its contact persons if it is missing. Null means
// that the address does not exist or that the contact person is not among those of the address.
TMMAusgabeEmpfaenger* TMMAusgabeMgr::LoadOneEmpfaenger(int32_t adresseId, int32_t ansprechpartnerId, bool resetAusgabemedium)
{
    if (TMMAusgabeEmpfaenger* e = fEmpfaenger.GetItemByID(adresseId, ansprechpartnerId)) {
        // Discards changes in memory by reading stored outputs again. Outputs that were never
        // stored have ID 0 and stay as they are. The objects are replaced, so output pointers
        // taken before are no longer valid.
        if (resetAusgabemedium)
            for (auto& a : e->fAusgaben)
                if (a->fID != 0)
                    if (auto gespeichert = ListenDruck::SatzZuID<TAusgabe>(a->fID))
                        a = kopieVon(*gespeichert);
        return e;
    }
    TMMAusgabeEmpfaenger* adresse = fEmpfaenger.GetItemByID(adresseId, 0);
    if (!adresse) {
        auto rec = ListenDruck::SatzZuID<TAdresse>(adresseId);
        if (!rec)
            return nullptr;
        auto neu = std::make_unique<TMMAusgabeEmpfaenger>(this);
        neu->fAdresse = std::move(rec);
        neu->fKunde = rolleVon<TKunde>(adresseId);
        neu->fLieferant = rolleVon<TLieferant>(adresseId);
        neu->ausgabenLesen();
        adresse = neu.get();
        fEmpfaenger.Add(std::move(neu));
    }
    TAnsprechpartner ap;
    ap.GetPB()->SetStatusFilter({4, 9});
    ap.SetKeyAbteilung(adresseId, kKleinste, kKleinste);
    for (ap.GetPB()->Get(9); ap.GetPB()->status() == 0 && ap.fAdresse_ID == adresseId; ap.GetPB()->Next()) {
        // The address may have been loaded earlier, with contact persons added to the database
        // since; those already in memory keep their entries and changes.
        if (fEmpfaenger.GetItemByID(adresseId, ap.fID))
            continue;
        auto neu = std::make_unique<TMMAusgabeEmpfaenger>(this);
        neu->fAnsprechpartner = kopieVon(ap);
        neu->ausgabenLesen();
        fEmpfaenger.Add(std::move(neu));
    }
    return ansprechpartnerId == 0 ? adresse : fEmpfaenger.GetItemByID(adresseId, ansprechpartnerId);
}

// ID 0 loads all addressees, any other ID just that address with its contact persons.
void TMMAusgabeMgr::LoadEmpfaenger(int32_t adresseId)
{
    if (adresseId != 0) {
        LoadOneEmpfaenger(adresseId, 0, false);
        return;
    }
    // Each table once in key order: addresses, contact persons, outputs, customers, vendors.
    TAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        if (fEmpfaenger.GetItemByID(a.fID, 0))
            continue;
        auto e = std::make_unique<TMMAusgabeEmpfaenger>(this);
        e->fAdresse = kopieVon(a);
        fEmpfaenger.Add(std::move(e));
    }
    TAnsprechpartner ap;
    ap.GetPB()->SetStatusFilter({4, 9});
    for (ap.GetPB()->First(); ap.GetPB()->status() == 0; ap.GetPB()->Next()) {
        TMMAusgabeEmpfaenger* adresse = ap.fAdresse_ID ? fEmpfaenger.GetItemByID(ap.fAdresse_ID, 0) : nullptr;
        // A contact person without a loaded address is passed over, since Add would throw for it.
        if (!adresse || fEmpfaenger.GetItemByID(ap.fAdresse_ID, ap.fID))
            continue;
        auto e = std::make_unique<TMMAusgabeEmpfaenger>(this);
        e->fAnsprechpartner = kopieVon(ap);
        fEmpfaenger.Add(std::move(e));
    }
    TAusgabe o;
    o.GetPB()->SetStatusFilter({4, 9});
    // Runs after the contact persons, because an output is attached to an entry that must already
    // exist. Outputs with address 0 are the tree's defaults, and an output already in memory wins
    // over the stored one.
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
        if (o.fAdresse_ID != 0)
            if (TMMAusgabeEmpfaenger* e = fEmpfaenger.GetItemByID(o.fAdresse_ID, o.fAnsprechpartner_ID); e && !e->GetAusgabe(o.fListen_ID))
                e->fAusgaben.push_back(kopieVon(o));
    TKunde k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (TMMAusgabeEmpfaenger* e = fEmpfaenger.GetItemByID(k.fAdresse_ID, 0))
            e->fKunde = kopieVon(k);
    TLieferant l;
    l.GetPB()->SetStatusFilter({4, 9});
    for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
        if (TMMAusgabeEmpfaenger* e = fEmpfaenger.GetItemByID(l.fAdresse_ID, 0))
            e->fLieferant = kopieVon(l);
}

// Entries without changes return at once from Save. An exception ends the loop, and the entries
// after the failing one keep their change mark.
void TMMAusgabeMgr::SaveEmpfaenger()
{
    for (int i = 0; i < fEmpfaenger.Count(); ++i)
        fEmpfaenger.Item(i)->Save();
}

// Derives the name from list, medium and address number, for example "Mahnung Fax 1042", and takes
// print medium and file format from the medium node. If the tree has no such medium, those two
// fields stay unchanged.
void TMMAusgabeMgr::UpdateAusgabe(TAusgabe& ausgabe)
{
    TMMAusgabe* liste = fRoot.NachfolgerFuerListe(ausgabe.fListen_ID);
    TMMAusgabe* medium = liste ? liste->NachfolgerFuerMedium(ausgabe.fAusgabemedium_ID) : nullptr;
    QString name = liste ? liste->Rec()->LBezeichnung().trimmed() : QString();
    if (medium) {
        name += QLatin1Char(' ') + medium->Rec()->LBezeichnung().trimmed();
        ausgabe.fDruckmedium_ID = medium->Rec()->fDruckmedium_ID;
        ausgabe.fDruckDateiFormat = medium->Rec()->fDruckDateiFormat;
    }
    if (ausgabe.fAdresse_ID != 0)
        if (TMMAusgabeEmpfaenger* e = fEmpfaenger.GetItemByID(ausgabe.fAdresse_ID, 0))
            name += QLatin1Char(' ') + e->Adresse()->LNummer().trimmed();
    ausgabe.SBezeichnung(name);
}

// Equal values in the chosen column are ordered by number, so the display order is stable to read.
// Sorting by print medium first compares the output medium code, which keeps outputs of the same
// medium together.
int TMMAusgabeMgr::Compare(TMMAusgabeEmpfaenger& a, TMMAusgabeEmpfaenger& b)
{
    int r = ACSCompareStr(a.SortString(DisplayOption_Sort), b.SortString(DisplayOption_Sort));
    if (r == 0 && DisplayOption_Sort == mmaDruckmedium)
        r = ACSCompareStr(a.SortString(mmaAusgabemedium), b.SortString(mmaAusgabemedium));
    if (r == 0 && DisplayOption_Sort != mmaNummer)
        r = ACSCompareStr(a.SortString(mmaNummer), b.SortString(mmaNummer));
    return r;
}

// Reads every cached form again, so that edited forms take effect. A form that no longer exists
// drops out, as GetData stores no misses. Form pointers taken before must be fetched again.
void TMMAusgabeMgr::ReCacheDruckFormulare()
{
    for (int32_t id : fFormularCache.Ids()) {
        fFormularCache.Remove(id);
        fFormularCache.GetData(id);
    }
}
