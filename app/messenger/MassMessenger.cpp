/*
 * Builds and runs a mass mailing: every message joins an addressee, an optional contact person and
 * the output, form, printer and file name chosen for it. The messenger loads the output tree, and
 * its data provider then fills the message list. ResetToDefault derives a message's settings from
 * the output manager, and SetasString lays stored or user-made deviations over them, so the reset
 * has to come first. Settings are saved per group as nested separated text, which AsStringToGruppe
 * reads back by field position. Messages hold IDs of forms and media and look the records up in
 * the manager's caches. The last part registers the lists that can be mailed.
 */
#include "app/messenger/MassMessenger.h"

#include "app/messenger/FormularFormel.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/ListenIDs.h"
#include "report/forms/StandardForms.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

#include <QtCore/QDir>

#include <algorithm>
#include <typeinfo>

namespace {

// Marks a stored field whose value equals the one after the reset. SetasString leaves such a field
// alone, so it follows later changes of the defaults.
const QString kGleich = QStringLiteral("~@~");
// Stored when the message deliberately has no contact person. An empty field differs from it: that
// one leaves the current contact person in place.
const QString kOhneAnsprechpartner = QStringLiteral("~E~");
constexpr QChar kTrenner = QLatin1Char(';');
constexpr QChar kQuote = QLatin1Char('"');

// The texts nest: the options text is one field of a message text, and that is one field of a
// group text. Separator and quote must therefore be the same here and in the reading functions.
QString verbinden(const QStringList& teile) { return StringsToStringSepEnc(teile, kTrenner, kQuote); }

// The added separators give a short text empty fields at its end, so that a missing field reads as
// an empty one.
QStringList teilen(const QString& text, int auffuellen)
{
    QStringList teile;
    StringToStringsEnclosed(text + QString(auffuellen, kTrenner), teile, kTrenner, kQuote);
    return teile;
}

QString boolText(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// "-1", "1" and "true" read true, "0" and "false" false; anything else keeps the current value.
bool boolLesen(const QString& text, bool aktuell)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("-1") || t == QLatin1String("1") || t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("false"))
        return false;
    return aktuell;
}

QString herkunftName(TFormularHerkunft h)
{
    switch (h) {
    case fhGlobal: return QStringLiteral("fhGlobal");
    case fhSpezifisch: return QStringLiteral("fhSpezifisch");
    default: return QStringLiteral("fhStandard");
    }
}

// Inverse of herkunftName; an unknown or empty name falls back to fhStandard, like the default
// case there.
TFormularHerkunft herkunftAusName(const QString& name)
{
    if (name == QLatin1String("fhGlobal"))
        return fhGlobal;
    if (name == QLatin1String("fhSpezifisch"))
        return fhSpezifisch;
    return fhStandard;
}

// Every part is zero-padded, which makes the text 23 characters long: 10 for the date, a blank, 8
// for the time, a colon and 3 for the milliseconds. datumZeitLesen relies on that length and cuts
// by position.
QString datumZeitText(TDateTime t)
{
    int j, m, d, h, n, s, z;
    t.DecodeDate(j, m, d);
    t.DecodeTime(h, n, s, z);
    return QStringLiteral("%1.%2.%3 %4:%5:%6:%7")
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(j, 4, 10, QLatin1Char('0'))
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(n, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(z, 3, 10, QLatin1Char('0'));
}

// Reads the parts at the fixed positions datumZeitText writes them to, for example the year at 6
// and the milliseconds at 20. The target is assigned only on success, so a caller can keep its
// former value on false.
bool datumZeitLesen(const QString& text, TDateTime& aus)
{
    const QString t = text.trimmed();
    if (t.size() != 23)
        return false;
    bool ok[7] = {};
    const int d = t.mid(0, 2).toInt(&ok[0]), m = t.mid(3, 2).toInt(&ok[1]), j = t.mid(6, 4).toInt(&ok[2]);
    const int h = t.mid(11, 2).toInt(&ok[3]), n = t.mid(14, 2).toInt(&ok[4]), s = t.mid(17, 2).toInt(&ok[5]);
    const int z = t.mid(20, 3).toInt(&ok[6]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return false;
    TDateTime datum;
    if (!TDateTime::TryEncodeDate(j, m, d, datum) || h > 23 || n > 59 || s > 59)
        return false;
    aus = TDateTime(datum + TDateTime::EncodeTime(h, n, s, z));
    return true;
}


// A list without a registered description is shown by its number, so error texts and file names
// still say which list is meant.
QString listenName(int16_t listenId)
{
    QString name;
    if (!ListenBezeichnung(listenId, name))
        name = QString::number(listenId);
    return name;
}

} // namespace

// Compares just the dynamic class: two options objects of the same class count as equal whatever
// they hold, and null is unequal. A class whose contents decide whether messages may share a job
// has to override this.
bool TMassMessageCustomOptions::Equals(TMassMessageCustomOptions* value, bool)
{
    return value && typeid(*this) == typeid(*value);
}

// ---------------------------------------------------------------- TMassMessageList

void TMassMessageList::Add(std::unique_ptr<TMassMessage> msg) { fItems.push_back(std::move(msg)); }

// The selection holds plain pointers into the owned items, so the pointer leaves it before the
// message is destroyed. The caller's pointer is dead afterwards.
void TMassMessageList::Remove(TMassMessage* msg)
{
    fSelected.erase(std::remove(fSelected.begin(), fSelected.end(), msg), fSelected.end());
    fItems.erase(std::remove_if(fItems.begin(), fItems.end(), [msg](const auto& p) { return p.get() == msg; }), fItems.end());
}

void TMassMessageList::Clear()
{
    fSelected.clear();
    fItems.clear();
}

int TMassMessageList::CountErledigt() const
{
    return int(std::count_if(fItems.begin(), fItems.end(), [](const auto& m) { return m->Erledigt; }));
}

// Linear search for the first message with both IDs. The IDs come from the custom options; a
// message without options has two empty ones.
TMassMessage* TMassMessageList::GetItemByID(const QString& gruppenId, const QString& empfaengerId) const
{
    for (const auto& m : fItems)
        if (m->GruppenID() == gruppenId && m->EmpfaengerID() == empfaengerId)
            return m.get();
    return nullptr;
}

std::vector<TMassMessage*> TMassMessageList::Alle() const
{
    std::vector<TMassMessage*> alle;
    alle.reserve(fItems.size());
    for (const auto& m : fItems)
        alle.push_back(m.get());
    return alle;
}

// The preview has a done flag of its own, so resetting it touches neither the real done state nor
// the selection, and it applies to all messages.
void TMassMessageList::UnErledigen(TMMUnerledigenAuswahl auswahl)
{
    switch (auswahl) {
    case mmuAlle:
        for (auto& m : fItems)
            m->Erledigt = false;
        break;
    case mmuSelected:
        for (TMassMessage* m : fSelected)
            m->Erledigt = false;
        break;
    case mmuPreview:
        for (auto& m : fItems)
            m->Erledigt_Preview = false;
        break;
    }
}

// Does not stop at the first error: each faulty message is logged, so the user sees all of them in
// one run. Any choice other than mmuAlle checks the selected messages.
bool TMassMessageList::Validate(TMMUnerledigenAuswahl auswahl)
{
    bool gueltig = true;
    for (TMassMessage* m : auswahl == mmuAlle ? Alle() : fSelected) {
        const QString fehler = m->ValidationError();
        if (!fehler.isEmpty()) {
            ProtokollLogMeldung(fehler, 7);
            gueltig = false;
        }
    }
    return gueltig;
}

void TMassMessageList::UnselectAll()
{
    for (auto& m : fItems)
        m->Selected = false;
    fSelected.clear();
}

// Rebuilds the pointer list from the Selected flags, in list order. UnErledigen and Validate read
// the pointer list and not the flags, so this has to run after flags were changed directly.
void TMassMessageList::UpdateSelectedItemsList()
{
    fSelected.clear();
    for (auto& m : fItems)
        if (m->Selected)
            fSelected.push_back(m.get());
}

// ---------------------------------------------------------------- TMassMessage

TMassMessage::TMassMessage(TMassMessageList* parent) : FParent(parent) { }
TMassMessage::~TMassMessage() = default;

// Callers pass records that die at the end of their block, such as p in SetasString, so what the
// message holds must never be the given pointer itself.
void TMassMessage::SetAdresse(TAdresse* value) { EigeneKopie(FAdresse, value); }
void TMassMessage::SetAnsprechpartner(TAnsprechpartner* value) { EigeneKopie(FAnsprechpartner, value); }
void TMassMessage::SetOrigAnsprechpartner(TAnsprechpartner* value) { EigeneKopie(FOrigAnsprechpartner, value); }
void TMassMessage::SetAusgabe(TAusgabe* value) { EigeneKopie(FAusgabe, value); }

// Null while the message belongs to no messenger. The lookups below then return null too, and
// callers have to expect that.
TMMAusgabeMgr* TMassMessage::ausgabeMgr() const { return mm() ? &mm()->AusgabeMgr() : nullptr; }

TAusgabemedium* TMassMessage::Ausgabemedium() const
{
    return ausgabeMgr() ? ausgabeMgr()->AusgabemediumCache().GetData(FAusgabemedium_ID) : nullptr;
}

TFormular* TMassMessage::Formular() const
{
    return ausgabeMgr() ? ausgabeMgr()->FormularCache().GetData(FFormular_ID) : nullptr;
}

// The message keeps the ID alone; the record must be in the cache for Formular() to find it. A
// copy is stored when the ID is not cached yet, so the caller may pass a short-lived record. A
// form already cached under that ID stays as it is. Null sets the ID to 0.
void TMassMessage::SetFormular(TFormular* value)
{
    FFormular_ID = value ? value->fID : 0;
    if (value && ausgabeMgr() && !ausgabeMgr()->FormularCache().Exists(value->fID)) {
        auto kopie = std::make_unique<TFormular>();
        kopie->Assign(value);
        ausgabeMgr()->FormularCache().SetData(value->fID, std::move(kopie));
    }
}

QString TMassMessage::GruppenID() const { return FCustomOptions ? FCustomOptions->GetcoGruppenID() : QString(); }
QString TMassMessage::EmpfaengerID() const { return FCustomOptions ? FCustomOptions->GetcoEmpfaengerID() : QString(); }

// Looked up by address alone, whichever contact person the message has, since the customer belongs
// to the address. Null when the address has no loaded entry or no customer.
TKunde* TMassMessage::Kunde() const
{
    TMMAusgabeEmpfaenger* e = FAdresse && ausgabeMgr() ? ausgabeMgr()->Empfaenger().GetItemByID(FAdresse->fID, 0) : nullptr;
    return e ? e->Kunde() : nullptr;
}

TLieferant* TMassMessage::Lieferant() const
{
    TMMAusgabeEmpfaenger* e = FAdresse && ausgabeMgr() ? ausgabeMgr()->Empfaenger().GetItemByID(FAdresse->fID, 0) : nullptr;
    return e ? e->Lieferant() : nullptr;
}

// A list set on the message itself wins; 0 means none is set, and the messenger's base list
// applies.
int16_t TMassMessage::ListenID() const
{
    if (FCustomListenID != 0)
        return FCustomListenID;
    return mm() ? mm()->Basis_ListenID : 0;
}

// The substitute is for the effective name only: FormularDrucker stays empty and is stored empty.
QString TMassMessage::FormularDruckerEff() const
{
    return FormularDrucker.trimmed().isEmpty() ? QStringLiteral("Windows Standarddrucker") : FormularDrucker;
}

// E-mail goes before fax, and the printer is left when neither is valid. It reads the message's
// own address texts, so these must be filled before an output is asked for.
TDruckmedium TMassMessage::bevorzugtesMedium() const
{
    if (TMMAusgabeEmpfaenger::isValidEmail(Empfaenger_EMail))
        return dmEMail;
    if (TMMAusgabeEmpfaenger::isValidFax(Empfaenger_Fax))
        return dmFax;
    return dmDrucker;
}

// Remembers code and ID so that the search runs once per code found. The search may return a form
// with another code; that one is refused, and the caller goes on to its next choice. A failed
// search is not remembered and runs again next time.
TFormular* TMassMessage::FormularCodeToFormular(int32_t code)
{
    if (code == 0 || !ausgabeMgr())
        return nullptr;
    auto it = fctofi.constFind(code);
    if (it == fctofi.constEnd()) {
        std::unique_ptr<TFormular> f = ListenDruck::SucheFormular(ListenID(), 0, code);
        if (!f || f->fCode != code)
            return nullptr;
        const int32_t id = f->fID;
        if (!ausgabeMgr()->FormularCache().Exists(id))
            ausgabeMgr()->FormularCache().SetData(id, std::move(f));
        it = fctofi.insert(code, id);
    }
    return ausgabeMgr()->FormularCache().GetData(*it);
}

// Each step feeds the next: contact person, addressee entry, address texts, output, form, printer
// and trays, file name, and at the end the snapshot. With resetAusgabemedium false the message's
// current medium survives; with resetAnsprechpartner false so does its contact person. The options
// object is called between the steps and may receive a null addressee entry.
void TMassMessage::ResetToDefault(bool resetAusgabemedium, bool resetAnsprechpartner)
{
    TMMAusgabeMgr* mgr = ausgabeMgr();
    // The provider's contact person first, so that the addressee and its texts are the ones the
    // document goes to.
    if (resetAnsprechpartner)
        SetAnsprechpartner(FOrigAnsprechpartner.get());
    TMMAusgabeEmpfaenger* empf = nullptr;
    if (mgr && FAdresse)
        empf = mgr->LoadOneEmpfaenger(FAdresse->fID, FAnsprechpartner ? FAnsprechpartner->fID : 0, resetAusgabemedium);
    if (FCustomOptions)
        FCustomOptions->BeforeResetToDefault(empf);
    if (FAdresse) {
        // The account number of the customer comes first, then the supplier's, then the address
        // number; a blank number counts as missing. A customer with a blank account and a supplier
        // with 70010 give 70010.
        QString nummer;
        if (TKunde* k = Kunde(); k && !k->LKtonr().trimmed().isEmpty())
            nummer = k->LKtonr().trimmed();
        else if (TLieferant* l = Lieferant(); l && !l->LKtonr().trimmed().isEmpty())
            nummer = l->LKtonr().trimmed();
        else
            nummer = FAdresse->LNummer().trimmed();
        TBaseSprache* sprache = FAdresse->LSprache();
        if (!sprache)
            throw EValidationViolation(QStringLiteral("Sprache bei ") + nummer + QStringLiteral(" fehlt!"));
        const QString namen = QStringList {FAdresse->LFirmenname_1().trimmed(), FAdresse->LFirmenname_2().trimmed(),
                                           FAdresse->LFirmenname_3().trimmed()}
                                  .join(QLatin1Char(' '))
                                  .trimmed();
        // With a contact person only that person's e-mail and fax count; blank ones are not filled
        // from the address. The medium preferred later can thus be the printer although the
        // company itself has an e-mail address.
        if (FAnsprechpartner) {
            Empfaenger = nummer + QLatin1Char(' ') + namen + QStringLiteral(" - ") + FAnsprechpartner->LVorname().trimmed()
                + QLatin1Char(' ') + FAnsprechpartner->LNachname().trimmed();
            Empfaenger_EMail = FAnsprechpartner->LE_Mail().trimmed();
            Empfaenger_Fax = FAnsprechpartner->LFax().trimmed();
        } else {
            Empfaenger = nummer + QLatin1Char(' ') + namen;
            Empfaenger_EMail = FAdresse->LE_Mail().trimmed();
            Empfaenger_Fax = FAdresse->LFax().trimmed();
        }
        Sprache_Sprache = sprache->LSprache().trimmed();
    } else {
        Empfaenger.clear();
        Empfaenger_EMail.clear();
        Empfaenger_Fax.clear();
        Sprache_Sprache = QStringLiteral("D");
    }
    // The medium to keep has to reach the addressee's entry before the result is asked for.
    // FAusgabemedium_ID still holds the old choice here; it is overwritten further down from the
    // resulting output.
    if (!resetAusgabemedium && empf)
        empf->ChangeAusgabeTo(ListenID(), Ausgabemedium());
    if (FCustomOptions)
        FCustomOptions->BeforeResetToDefault2(empf);
    // Without an addressee entry the manager's general default for the list applies; without a
    // manager there is no result at all.
    TAusgabe* ergebnis = empf ? empf->GetResultAusgabe(ListenID(), false, bevorzugtesMedium())
                              : (mgr ? mgr->GetDefaultAusgabe(ListenID(), bevorzugtesMedium()) : nullptr);
    SetAusgabe(ergebnis);
    // From here on FAusgabe is not null, so the rest of the reset reads it without a check.
    if (!FAusgabe) {
        FAusgabe = std::make_unique<TAusgabe>();
        FAusgabe->Init();
    }
    // Works on the message's own output, and before medium, form and printer are read from it, so
    // that an adjustment takes effect in all of them.
    if (FCustomOptions)
        FCustomOptions->AdjustAusgabe(empf, FAusgabe.get());
    FAusgabemedium_ID = FAusgabe->fAusgabemedium_ID;
    SeparaterDruckjob = FAusgabe->fEinzelnAusgeben;

    // Three sources in order: the output's formula, its fixed form, then the list's form with code
    // 1. A formula yielding 0 or an unknown code gives null and lets the next source decide, while
    // a formula that raises an error ends the reset.
    TFormular* form = nullptr;
    if (!FAusgabe->LFormular_Formel().trimmed().isEmpty()) {
        TFormularFormelHlp hlp;
        hlp.Adresse = FAdresse.get();
        hlp.Ansprechpartner = FAnsprechpartner.get();
        form = FormularCodeToFormular(hlp.CalcFF(FAusgabe->LFormular_Formel()));
    }
    if (!form && FAusgabe->fFormular_ID != 0 && mgr)
        form = mgr->FormularCache().GetData(FAusgabe->fFormular_ID);
    // The found form lives only inside this block. SetFormular puts a copy into the cache, and
    // Formular() fetches that one, so the pointer stays valid below.
    if (!form)
        if (std::unique_ptr<TFormular> f = ListenDruck::SucheFormular(ListenID(), 0, 1)) {
            SetFormular(f.get());
            form = Formular();
        }
    SetFormular(form);

    const QString ausgabeDrucker = FAusgabe->LFormulardrucker().trimmed();
    FormularDrucker = !ausgabeDrucker.isEmpty() ? ausgabeDrucker : (form ? form->Formulardrucker().trimmed() : QString());
    const bool formOhneDrucker = !form || form->Formulardrucker().trimmed().isEmpty();
    // Trays belong to a printer, so they come from the side that named it. The output's tray
    // counts if the output names a printer, or if it sets a tray and the form has no printer. With
    // tray 2 in the output, no printer there and printer A in the form, the form's tray is used.
    Schacht_ErsteSeite = (!ausgabeDrucker.isEmpty() || (FAusgabe->fSchacht_Erste_Seite != 0 && formOhneDrucker))
        ? FAusgabe->LSchachtBez(1)
        : (form ? form->LSchachtBez(1) : QString());
    Schacht_Folgeseite = (!ausgabeDrucker.isEmpty() || (FAusgabe->fSchacht_Folgeseite != 0 && formOhneDrucker))
        ? FAusgabe->LSchachtBez(2)
        : (form ? form->LSchachtBez(2) : QString());

    Dateiname = FAusgabe->LDateiname().trimmed();
    if (Dateiname.isEmpty())
        Dateiname = TMassMessenger::DefaultDateiname(TDruckdateiformat(FAusgabe->fDruckDateiFormat), true);
    if (FCustomOptions)
        FCustomOptions->ResetToDefault(resetAusgabemedium);
    // Must stay last: settingsText compares with this snapshot to find what differs from the
    // defaults.
    FOrigAsStringAfterReset = asFullString();
}

// The field positions are the storage format: SetasString reads by the same indexes, from the
// version at 0 and the options at 1 up to the contact person at 17. Insert nothing in between.
// Medium and form are written by code and not by record ID, 0 if there is none.
QString TMassMessage::settingsText(bool voll)
{
    TFormular* form = Formular();
    TAusgabemedium* medium = Ausgabemedium();
    QStringList t;
    t << QStringLiteral("V1") << (FCustomOptions ? FCustomOptions->asString() : QString()) << boolText(Erledigt)
      << QString::number(medium ? medium->fCode : 0) << QString::number(form ? form->fCode : 0)
      << herkunftName(form ? form->LHerkunft_Nr() : fhStandard) << FormularDrucker << Schacht_ErsteSeite
      << Schacht_Folgeseite << Dateiname << Empfaenger_EMail << Empfaenger_Fax << boolText(SeparaterDruckjob)
      << Sprache_Sprache << QString::number(DruckAnzahl) << DruckBenutzer << datumZeitText(DruckDatumZeit);
    // Department and code have five digits each, such as 00012/00003; SetasString cuts them at
    // positions 0 and 6, so the widths must stay.
    if (FAnsprechpartner)
        t << QStringLiteral("%1/%2")
                 .arg(FAnsprechpartner->fAbteilung_Code, 5, 10, QLatin1Char('0'))
                 .arg(FAnsprechpartner->fCode, 5, 10, QLatin1Char('0'));
    else
        t << kOhneAnsprechpartner;
    if (!voll) {
        // Form, printer and trays as after the reset are not stored: the next reset gives them.
        const QStringList nachReset = teilen(FOrigAsStringAfterReset, 20);
        if (t[4] == nachReset.value(4))
            t[4] = kGleich;
        // The trays are marked as unchanged only along with the printer. A tray with the same name
        // on another printer is written out, as the default tray would belong to a different
        // device.
        const bool druckerGleich = t[6] == nachReset.value(6);
        if (druckerGleich) {
            t[6] = kGleich;
            if (t[7] == nachReset.value(7))
                t[7] = kGleich;
            if (t[8] == nachReset.value(8))
                t[8] = kGleich;
        }
    }
    return verbinden(t);
}

// Lays stored settings over the present ones and therefore expects a message that has just been
// reset. Marked fields and records not found keep their values. The contact person is read before
// the version check, so it is applied even if the text does not start with V1.
void TMassMessage::SetasString(const QString& text)
{
    const QStringList t = teilen(text, 50);
    const QString ap = t.value(17);
    if (ap == kOhneAnsprechpartner) {
        FAnsprechpartner.reset();
    } else if (!ap.isEmpty() && FAdresse) {
        bool ok = false;
        int32_t abteilung = ap.mid(0, 5).toInt(&ok);
        if (!ok)
            abteilung = 0;
        int32_t code = ap.mid(6, 5).toInt(&ok);
        if (!ok)
            code = 0;
        // The stored codes identify a person only within the message's address. If the person is
        // no longer found, the present contact person stays.
        TAnsprechpartner p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyAbteilung(FAdresse->fID, abteilung, code);
        p.GetPB()->Get(5);
        if (p.GetPB()->status() == 0)
            SetAnsprechpartner(&p);
    }
    if (t.value(0) != QLatin1String("V1"))
        return;
    // Set before the medium is handled: bevorzugtesMedium reads both texts when the new output is
    // determined below.
    Empfaenger_EMail = t.value(10);
    Empfaenger_Fax = t.value(11);
    Erledigt = boolLesen(t.value(2), false);

    bool ok = false;
    const int32_t mediumCode = t.value(3).toInt(&ok);
    if (ok) {
        TAusgabemedium m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyCode(mediumCode);
        m.GetPB()->Get(5);
        // A medium other than the present one needs a new output, because FAusgabe still describes
        // the old medium. The contact person assigned above decides which addressee entry is
        // asked.
        if (m.GetPB()->status() == 0 && m.fID != FAusgabemedium_ID) {
            FAusgabemedium_ID = m.fID;
            if (TMMAusgabeMgr* mgr = ausgabeMgr(); mgr && FAdresse)
                if (TMMAusgabeEmpfaenger* e = mgr->LoadOneEmpfaenger(FAdresse->fID, FAnsprechpartner ? FAnsprechpartner->fID : 0, false)) {
                    e->ChangeAusgabeTo(ListenID(), &m);
                    SetAusgabe(e->GetResultAusgabe(ListenID(), false, bevorzugtesMedium()));
                }
        }
    }
    // A form code is not unique by itself: the key also takes the category of the list, the list
    // and the form's origin. If one of them cannot be determined or the form is gone, the form
    // from the reset remains.
    if (t.value(4) != kGleich) {
        const int32_t code = t.value(4).toInt(&ok);
        TFormularKategorie kategorie = fkAN;
        if (ok && ListenKategorie(ListenID(), kategorie)) {
            TFormular f;
            f.GetPB()->SetStatusFilter({4, 9});
            f.SetKeyCode(kategorie, 0, ListenID(), code, herkunftAusName(t.value(5)));
            f.GetPB()->Get(5);
            if (f.GetPB()->status() == 0)
                SetFormular(&f);
        }
    }
    if (t.value(6) != kGleich)
        FormularDrucker = t.value(6);
    if (t.value(7) != kGleich)
        Schacht_ErsteSeite = t.value(7);
    if (t.value(8) != kGleich)
        Schacht_Folgeseite = t.value(8);
    Dateiname = t.value(9);
    // E-mails and files are separate jobs whatever the text says. For the other media the stored
    // flag counts, and an unreadable one changes nothing.
    const TDruckmedium art = FAusgabe ? FAusgabe->LDruckmedium_Nr() : dmDrucker;
    if (art == dmEMail || art == dmDatei)
        SeparaterDruckjob = true;
    else
        SeparaterDruckjob = boolLesen(t.value(12), SeparaterDruckjob);
    Sprache_Sprache = t.value(13);
    if (const int n = t.value(14).toInt(&ok); ok)
        DruckAnzahl = n;
    DruckBenutzer = t.value(15);
    TDateTime zeit;
    if (datumZeitLesen(t.value(16), zeit))
        DruckDatumZeit = zeit;
    // The options come last, when the message they belong to already has its stored values.
    if (FCustomOptions)
        FCustomOptions->SetasString(t.value(1));
}

// Refreshes the address and contact person from the database; a record that is no longer found
// leaves the present one in place. Recipient text, e-mail and fax are not derived anew here, which
// takes a ResetToDefault.
void TMassMessage::ReLoad()
{
    TMMAusgabeMgr* mgr = ausgabeMgr();
    if (!FAdresse || !mgr)
        return;
    TMMAusgabeEmpfaenger* e = mgr->LoadOneEmpfaenger(FAdresse->fID, 0, false);
    if (e)
        e->ReLoadFromDB(false);
    if (e && e->Adresse())
        SetAdresse(e->Adresse());
    if (FAnsprechpartner) {
        TAnsprechpartner p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyID(FAnsprechpartner->fID);
        p.GetPB()->Get(5);
        if (p.GetPB()->status() == 0)
            SetAnsprechpartner(&p);
    }
}

// List and medium are taken over before the reset, since the reset works with both. The options
// object is created by this messenger's provider for this message and then filled from the source.
void TMassMessage::Assign(TMassMessage* source)
{
    SetAdresse(source->Adresse());
    SetAnsprechpartner(source->Ansprechpartner());
    SetOrigAnsprechpartner(source->OrigAnsprechpartner());
    SetAusgabe(source->Ausgabe());
    FAusgabemedium_ID = source->FAusgabemedium_ID;
    FCustomListenID = source->FCustomListenID;
    if (mm() && mm()->DataProvider() && source->CustomOptions()) {
        FCustomOptions = mm()->DataProvider()->GetCustomOptionsClass().Create(this);
        FCustomOptions->AssignFrom(source->CustomOptions());
    }
    // The text of the source leaves out what equals its defaults, so the defaults must be in place
    // before the text is applied.
    ResetToDefault(false, false);
    SetasString(source->asString());
}

// Adds a further recipient to the same list, which owns it; the returned pointer is for use only.
// Assign brings the done state and print record along, so they are cleared: nothing has been sent
// to the new recipient yet. The extra ID is made of a prefix and a running number, such as @Z@3.
TMassMessage* TMassMessage::CreateCopy()
{
    auto kopie = std::make_unique<TMassMessage>(FParent);
    TMassMessage* k = kopie.get();
    k->Assign(this);
    k->ZusaetzlicherEmpfaenger = true;
    k->ZusatzEmpfaengerID = QStringLiteral("@Z@") + QString::number(mm() ? mm()->NaechsteZusatzEmpfaengerNr() : 1);
    k->Erledigt = false;
    k->DruckAnzahl = 0;
    k->DruckBenutzer.clear();
    k->DruckDatumZeit = TDateTime();
    FParent->Add(std::move(kopie));
    return k;
}

bool TMassMessage::ImmerEinzeln()
{
    // A fax, an e-mail or a file goes to the address of the job's first message: each message
    // of those media is a job of its own, or the others would never reach theirs.
    if (FAusgabe && FAusgabe->LDruckmedium_Nr() != dmDrucker)
        return true;
    // A form with a successor form also needs a job of its own, even if the user did not ask for a
    // separate one.
    TFormular* f = Formular();
    return SeparaterDruckjob || (f && f->fNachfolgerform_ID != 0);
}

// Tells whether two messages can go into one job, not whether they are the same: a message that is
// always separate is unequal even to itself. The preview ignores medium, printer and PDF copy and
// compares form and options.
bool TMassMessage::Equals(TMassMessage* value, bool preview)
{
    if (FFormular_ID != value->FFormular_ID)
        return false;
    if (!preview) {
        if (ImmerEinzeln() || value->ImmerEinzeln() || FAusgabemedium_ID != value->FAusgabemedium_ID
            || FormularDrucker != value->FormularDrucker)
            return false;
        TMassMessageDataProvider* p = mm() ? mm()->DataProvider() : nullptr;
        if (p && p->mitPDFCopy(this) != p->mitPDFCopy(value))
            return false;
    }
    if (!FCustomOptions || !value->FCustomOptions)
        return !FCustomOptions && !value->FCustomOptions;
    return FCustomOptions->Equals(value->FCustomOptions.get(), preview);
}

// The list decides which account is named: customer lists show the customer, the others the
// supplier. Neither appears if the address has no such record.
QString TMassMessage::IDText() const
{
    QString text = QStringLiteral("Adresse: ") + (FAdresse ? FAdresse->LNummer().trimmed() + QLatin1Char(' ') + FAdresse->FirmenName().trimmed() : QString());
    if (TMMAusgabeMgr::KundenListenIDs().Has(ListenID())) {
        if (TKunde* k = Kunde())
            text += QStringLiteral(" Kunde: ") + k->LKtonr().trimmed();
    } else if (TLieferant* l = Lieferant()) {
        text += QStringLiteral(" Lieferant: ") + l->LKtonr().trimmed();
    }
    if (FAnsprechpartner)
        text += QStringLiteral(" (") + FAnsprechpartner->Bezeichnung().trimmed() + QLatin1Char(')');
    return text;
}

// Returns the first problem found, or an empty text for a valid message. Medium and form are
// checked before the address, as the medium decides which address is needed.
QString TMassMessage::ValidationError()
{
    // A message needs a medium its list has a node for and a form (its own or the program's);
    // without them nothing could say where or how it goes, so the error names the list.
    TMMAusgabeMgr* mgr = ausgabeMgr();
    TMMAusgabe* liste = mgr ? mgr->Root()->NachfolgerFuerListe(ListenID()) : nullptr;
    if (FAusgabemedium_ID == 0 || !Ausgabemedium() || !liste || !liste->NachfolgerFuerMedium(FAusgabemedium_ID))
        return IDText() + QStringLiteral(" Kein Ausgabemedium für die Liste \"") + listenName(ListenID()) + QStringLiteral("\"!");
    // Without a form of its own the message prints on the program's standard form of its list.
    if (!Formular() && !FindStandardForm(ListenID()))
        return IDText() + QStringLiteral(" Kein Formular für die Liste \"") + listenName(ListenID()) + QStringLiteral("\"!");
    // Only fax and e-mail need an address; printer and file output pass without one.
    const TDruckmedium art = FAusgabe ? FAusgabe->LDruckmedium_Nr() : dmDrucker;
    if (art == dmFax) {
        if (Empfaenger_Fax.trimmed().isEmpty())
            return IDText() + QStringLiteral(" Fax-Nummer fehlt!");
        if (!TMMAusgabeEmpfaenger::isValidFax(Empfaenger_Fax))
            return IDText() + QStringLiteral(" Fax-Nummer ") + Empfaenger_Fax + QStringLiteral(" ist ungültig!");
    } else if (art == dmEMail) {
        if (Empfaenger_EMail.trimmed().isEmpty())
            return IDText() + QStringLiteral(" E-Mail-Adresse fehlt!");
        if (!TMMAusgabeEmpfaenger::isValidEmail(Empfaenger_EMail))
            return IDText() + QStringLiteral(" E-Mail-Adresse ") + Empfaenger_EMail + QStringLiteral(" ist ungültig!");
    }
    return {};
}

// Placeholders are replaced regardless of case, first the general ones, then those of the options
// and the provider, and the path is made absolute at the end. The current date goes in, so the
// same message can give another name on another day.
QString TMassMessage::Dateiname_Eff()
{
    QString name = Dateiname.trimmed().isEmpty()
        ? TMassMessenger::DefaultDateiname(FAusgabe ? TDruckdateiformat(FAusgabe->fDruckDateiFormat) : dfPDF, true)
        : Dateiname;
    // Each value is cleaned before it goes in, so that a company called A/B becomes A_B and does
    // not open a folder of its own. Separators of the pattern itself are kept.
    const auto ersetze = [&name](const char* platzhalter, const QString& wert) {
        name.replace(QLatin1String(platzhalter), DateinameSicher(wert), Qt::CaseInsensitive);
    };
    QString ktonr;
    // Without an account the placeholder %KTONR% is left standing, so the options and the provider
    // still find it. An existing account with a blank number replaces it by nothing.
    bool mitKonto = false;
    if (TMMAusgabeMgr::KundenListenIDs().Has(ListenID())) {
        if (TKunde* k = Kunde())
            ktonr = k->LKtonr().trimmed(), mitKonto = true;
    } else if (TLieferant* l = Lieferant()) {
        ktonr = l->LKtonr().trimmed(), mitKonto = true;
    }
    if (mitKonto)
        ersetze("%KTONR%", ktonr);
    ersetze("%KONTO%", FAdresse ? FAdresse->FirmenName() : QString());
    const QDate heute = QDate::currentDate();
    ersetze("%DATUM%", heute.toString(QStringLiteral("yyyyMMdd")));
    ersetze("%ART%", listenName(ListenID()));
    ersetze("%DATUM2%", heute.toString(QStringLiteral("dd.MM.yyyy")));
    TMassMessageDataProvider* provider = mm() ? mm()->DataProvider() : nullptr;
    ersetze("%ART2%", provider ? provider->GetFormCaption() : QString());
    const QString apCode = FAnsprechpartner ? QStringLiteral("%1-%2").arg(FAnsprechpartner->fAbteilung_Code).arg(FAnsprechpartner->fCode) : QString();
    const QString apText = FAnsprechpartner ? FAnsprechpartner->Bezeichnung().trimmed() : QString();
    ersetze("%ANSP%", FAnsprechpartner ? QLatin1Char(' ') + apCode + QLatin1Char(' ') + apText : QString());
    ersetze("%ANSP_CODE%", apCode);
    ersetze("%ANSP_TEXT%", apText);
    const TDruckdateiformat format = FAusgabe ? TDruckdateiformat(FAusgabe->fDruckDateiFormat) : dfPDF;
    name.replace(QLatin1String("%EXT%"), ListenDruck::Dateiendung(format), Qt::CaseInsensitive);
    // The kind's own placeholders (a document's number and date).
    if (FCustomOptions)
        FCustomOptions->UpdateDateiname(name);
    if (provider)
        provider->UpdateFilename(name, format);
    return TMassMessenger::AbsoluterPfad(name);
}

// ---------------------------------------------------------------- TMassMessenger

TMassMessenger::TMassMessenger() : FMessages(this) { }

// The messages go first, while the rest of the messenger still exists for them. The provider then
// loses its pointer back, so that it cannot reach a half-destroyed messenger when it is destroyed
// itself.
TMassMessenger::~TMassMessenger()
{
    FMessages.Clear();
    if (FDataProvider)
        FDataProvider->Fmm = nullptr;
}

// The former provider goes back to the caller, who owns it from then on; it is detached first so
// that it no longer points here. Messages already loaded stay in the list.
std::unique_ptr<TMassMessageDataProvider> TMassMessenger::SetDataProvider(std::unique_ptr<TMassMessageDataProvider> value)
{
    std::unique_ptr<TMassMessageDataProvider> vorher = std::move(FDataProvider);
    if (vorher)
        vorher->Fmm = nullptr;
    FDataProvider = std::move(value);
    if (FDataProvider)
        FDataProvider->Fmm = this;
    return vorher;
}

// The output tree comes before the messages because determining their output needs it.
// MerkeOriginal runs here and after storing, the two moments at which messages and stored state
// agree.
void TMassMessenger::LoadData()
{
    Assert(FDataProvider != nullptr, QStringLiteral("MassMessenger.cpp: kein Datenlieferant"));
    FAusgabeMgr.LoadTree();
    FDataProvider->LoadMessages();
    for (int i = 0; i < FMessages.Count(); ++i)
        FMessages.Item(i)->MerkeOriginal();
}

// Four header fields, of which the last two are empty, then five fields per message: recipient,
// extra-recipient flag, two empty ones and the settings. Two messages give 14 fields, with the
// messages starting at 4 and 9. AsStringToGruppe depends on this layout.
QString TMassMessenger::GruppeAsString(const QString& gruppenId)
{
    QStringList t {QStringLiteral("G2"), gruppenId, QString(), QString()};
    for (int i = 0; i < FMessages.Count(); ++i) {
        TMassMessage* m = FMessages.Item(i);
        if (m->GruppenID() != gruppenId)
            continue;
        t << m->EmpfaengerID() << boolText(m->ZusaetzlicherEmpfaenger) << QString() << QString() << m->asString();
    }
    return verbinden(t);
}

void TMassMessenger::AsStringToGruppe(const QString& data)
{
    if (data.isEmpty())
        return;
    QStringList t;
    StringToStringsEnclosed(data, t, kTrenner, kQuote);
    bool unerledigen = false;
    // A leading ~ means that the settings apply but the messages are to be sent again. It is
    // removed before anything else, so that the positions below hold.
    if (!t.isEmpty() && t.first() == QLatin1String("~")) {
        t.removeFirst();
        unerledigen = true;
    }
    if (t.size() < 2 || t.first() != QLatin1String("G2"))
        return;
    const QString gruppenId = t[1];
    // Regular recipients are handled before the extra ones, since an extra recipient is created as
    // a copy of a loaded message and should start from its finished settings. Entries whose
    // recipient is no longer in the list are skipped.
    for (bool zusaetzlich : {false, true})
        for (qsizetype p = 4; p < t.size(); p += 5) {
            if (boolLesen(t.value(p + 1), false) != zusaetzlich)
                continue;
            TMassMessage* m = FMessages.GetItemByID(gruppenId, t[p]);
            if (!m)
                continue;
            if (zusaetzlich)
                m = m->CreateCopy();
            // For a copy this also brings back its own done state and print record, which
            // CreateCopy has just cleared.
            m->SetasString(t.value(p + 4));
            if (unerledigen)
                m->Erledigt = false;
        }
}

// Whole groups are saved: one selected message is enough to write all messages of its group. With
// saveChanged the groups recorded as changed are added, without repeating one already in the list.
// The loop runs over its own list, because FChangedGroups shrinks while saving.
void TMassMessenger::SaveChanges(const TSelectedMassMessageList& mml, bool saveChanged)
{
    QStringList gruppen;
    for (TMassMessage* m : mml)
        if (!gruppen.contains(m->GruppenID()))
            gruppen << m->GruppenID();
    if (saveChanged)
        for (const QString& g : FChangedGroups)
            if (!gruppen.contains(g))
                gruppen << g;
    for (const QString& g : gruppen) {
        const QString text = GruppeAsString(g);
        if (FDataProvider)
            FDataProvider->SaveChanges(g, text);
        FChangedGroups.removeAll(g);
        for (int i = 0; i < FMessages.Count(); ++i)
            if (FMessages.Item(i)->GruppenID() == g)
                FMessages.Item(i)->MerkeOriginal();
    }
}

// Kept free of duplicates and sorted, so the recorded groups are saved in a fixed order.
void TMassMessenger::AddChangedGroup(const QString& gruppenId)
{
    if (FChangedGroups.contains(gruppenId))
        return;
    FChangedGroups << gruppenId;
    FChangedGroups.sort();
}

// A recorded group counts even if none of the remaining messages reports a change itself.
bool TMassMessenger::HasChanged()
{
    if (!FChangedGroups.isEmpty())
        return true;
    for (int i = 0; i < FMessages.Count(); ++i)
        if (FMessages.Item(i)->HasChanged())
            return true;
    return false;
}

// A relative name is placed under the base folder, or under the current directory if no base
// folder is known; an absolute one keeps its place. With the base /data, .\Export\X becomes
// /data/Export/X.
QString TMassMessenger::AbsoluterPfad(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString basis = systemInfo && !systemInfo->Basisordner().isEmpty() ? systemInfo->Basisordner() : QDir::currentPath();
    return QDir::cleanPath(QDir(basis).absoluteFilePath(n));
}

// For a single part of a name, not for a path, as separators are replaced too. Every forbidden or
// control character becomes one underscore: A/B: C gives A_B_ C.
QString DateinameSicher(const QString& text)
{
    QString t = text.trimmed();
    for (QChar& c : t)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return t;
}

// The format does not change the pattern; the matching ending comes in later through %EXT%.
// Backslashes separate folders here, and AbsoluterPfad converts them.
QString TMassMessenger::DefaultDateiname(TDruckdateiformat, bool mitPfad)
{
    const QString muster = QStringLiteral("%DATUM%\\%ART2% %DATUM2% %KTONR% %KONTO%%ANSP%%EXT%");
    return mitPfad ? QStringLiteral(".\\Export\\%ART%\\") + muster : muster;
}

// ---------------------------------------------------------------- registration

namespace {

TListenInfo liste(int16_t id, const QString& name, TFormularKategorie kategorie)
{
    TListenInfo i {};
    i.ID = id;
    i.Gruppe = 1;
    i.Kategorie = uint8_t(kategorie);
    i.Frei = true;
    i.Bezeichnung.Assign(StrToAnsi(name));
    return i;
}

// Owns the entry whose address is given to AddListen and later to RemoveListen. The vector must
// not grow or go away while registered, or that address would no longer be valid.
struct TListenTabelle {
    std::vector<TListenInfo> eintraege;
};

std::vector<std::unique_ptr<TListenTabelle>>& eigeneTabellen()
{
    static std::vector<std::unique_ptr<TListenTabelle>> t;
    return t;
}

// Every ID without a case of its own gets fkAU, as 123 does; a new list of another category needs
// a case here.
TFormularKategorie kategorieFuer(int16_t id)
{
    switch (id) {
    case 111: return fkMA;
    case 88: return fkKUB;
    case 92: return fkLUB;
    case 112: return fkZV;
    case 113: return fkEV;
    case 120: return fkKTL;
    case 121: return fkRE;
    case 122: return fkLI;
    default: return fkAU;
    }
}

} // namespace

// The last value marks customer lists. It decides whether file names and error texts use the
// customer's or the supplier's account.
const std::vector<TMassMessageListe>& MassMessageListen()
{
    static const std::vector<TMassMessageListe> l = {
        {111, "Mahnung", true},
        {88, "Saldenbestätigung Kunden", true},
        {92, "Saldenbestätigung Lieferanten", false},
        {112, "Überweisungsmitteilung", false},
        {113, "Bankeinzugsmitteilung", true},
        {120, "Kontoblatt Kunden Massensendung", true},
        {121, "Rechnung", true},
        {122, "Lieferschein", true},
        {123, "Auftrag", true},
    };
    return l;
}

// Can be called again: descriptions and mass-message entries are added only where they are
// missing.
void MassMessageListenRegistrieren()
{
    for (const TMassMessageListe& l : MassMessageListen()) {
        // The list description only where no other part has given it; each its own table, as
        // the identifiers are not consecutive.
        if (!ListInfoPtr(l.id)) {
            auto t = std::make_unique<TListenTabelle>();
            t->eintraege.push_back(liste(l.id, QString::fromUtf8(l.bezeichnung), kategorieFuer(l.id)));
            // The address stays valid although the table is moved into the collection afterwards,
            // as only the owning pointer moves.
            AddListen({t->eintraege.data(), 1});
            eigeneTabellen().push_back(std::move(t));
        }
        bool da = false;
        for (int i = 0; i < MassMessageAnz(); ++i)
            da = da || MassMessageListenID(i) == l.id;
        if (!da)
            AddMassMessageListe(l.id);
        if (l.kunden)
            TMMAusgabeMgr::KundenListenIDs().Add(l.id);
    }
}

// Removes only the descriptions registered here, and before their memory is released. The entries
// made by AddMassMessageListe stay, which is why the registration looks for an existing one first.
void MassMessageListenEntfernen()
{
    for (auto& t : eigeneTabellen())
        RemoveListen(t->eintraege.data());
    eigeneTabellen().clear();
    TMMAusgabeMgr::KundenListenIDs().Clear();
}
