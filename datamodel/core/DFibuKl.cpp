/*
 * Adds the installation's rules to the generated table layouts: the values a new row starts with,
 * what an insert or removal causes in other tables, and how one record reaches another. The
 * overrides call their base class first, and those that follow an insert or removal go on only if
 * the status is 0. With the default lock on, rights rows are written from both sides, by a new
 * client for the existing program users and by a new program user for the existing clients.
 * Relations go through numbered slots, two of which lead to the system database. The security
 * filter and printer trays are process-wide pointers set from outside.
 */
#include "datamodel/core/DFibuKl.h"

#include "datamodel/core/DBSecurityFilter.h"
#include "datamodel/core/DKlRelations.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/records/RCBUtils.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <cstdint>
#include <limits>

namespace DFibuKl {

namespace {

// Borrowed and never deleted here: whoever installs an object keeps it alive until another pointer
// or null takes its place. While it is null, the static functions of DBSecurityFilter decide
// instead.
IFibuSecurityFilter* DFibuKlSecurityFilter = nullptr;
IPrinterTrays* DFibuKlPrinterTrays = nullptr;

// The system user by ID: found, whether an administrator, whether logging in interactively.
struct DFibuKlSystemUser {
    bool found = false;
    bool administrator = false;
    bool interactive = false;
};

// A user that is not found comes back with all three flags false, so a caller that looks only at
// administrator treats an unknown ID as an ordinary user.
DFibuKlSystemUser DFibuKlReadSystemUser(int32_t id)
{
    DFibuKlSystemUser result;
    DSystemBase::TBaseSBenutzer s;
    // The first GetPB initialises the record, so it has to come before the key is set; the other
    // way round it would overwrite the ID.
    s.GetPB();
    s.SetKeyID(id);
    // Status 4, key not found, is an expected answer here and is dealt with below.
    s.GetPB()->SetStatusFilter({4});
    s.GetPB()->Get(5);
    if (s.GetPB()->status() != 0)
        return result;
    result.found = true;
    result.administrator = s.fAdministrator;
    result.interactive = s.fInteraktiv_Anmelden;
    return result;
}

bool DFibuKlDefaultLockOn()
{
    // An installed filter replaces the installation's own setting; the two answers are not
    // combined.
    return DFibuKlSecurityFilter ? DFibuKlSecurityFilter->GetDefaultMandantensperre()
                                 : DBSecurityFilter::GetDefaultMandantensperre();
}

void DFibuKlInsertRight(int32_t sbenutzerID, int32_t mandantCode, bool berechtigt)
{
    DFibuBase::TBaseMandantenrecht r;
    r.Init();
    r.fSBenutzer_ID = sbenutzerID;
    r.fMandant_Code = mandantCode;
    r.fBerechtigt = berechtigt;
    r.GetPB()->Insert();
}

// Calls visit with every row of the table (an empty table is no error).
template <class Rec, class Visit>
void DFibuKlEachRow(Visit visit)
{
    // One record serves the whole walk and holds a different row after each Next, so visit must
    // copy whatever it wants to keep.
    Rec r;
    r.GetPB()->SetStatusFilter({9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        visit(r);
}

// The system user by ID in a relation slot; none for 0 or a user that does not exist.
DSystemBase::TBaseSBenutzer* DFibuKlSystemUserRel(TRecord* owner, const int& slot, int32_t id)
{
    if (id == 0)
        return nullptr;
    // The slot comes by reference, so its value is read only after FixupRelations; a copy taken at
    // the call could still hold the initial -1.
    owner->FixupRelations();
    auto* r = static_cast<DSystemBase::TBaseSBenutzer*>(owner->GetRelation(DSystemBase::TBaseSBenutzer::StaticClass(), slot));
    r->GetPB();
    r->SetKeyID(id);
    r->GetPB()->SetStatusFilter({4});
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 ? r : nullptr;
}

} // namespace

// Both slots stay -1 until the SetupRelations of their class stores what AddRelation returns.
int rPBenutzerSBenutzer = -1;
int rMandantenrechtSBenutzer = -1;

void SetSecurityFilter(IFibuSecurityFilter* filter) { DFibuKlSecurityFilter = filter; }
IFibuSecurityFilter* SecurityFilter() { return DFibuKlSecurityFilter; }
void SetPrinterTrays(IPrinterTrays* trays) { DFibuKlPrinterTrays = trays; }
IPrinterTrays* PrinterTrays() { return DFibuKlPrinterTrays; }

// ---------------------------------------------------------------- TMandant

// The texts without a schema default are blanked here: a zeroed text field would read as
// its zero bytes.
void TMandant::AutoInit()
{
    DFibuBase::TBaseMandant::AutoInit();
    SBezeichnung(QString());
    fAktiv = true;
}

// Writes one rights row for each program user, permitted for administrators and refused for the
// others. Without the default lock nothing is written, because TFibuInfo::CheckRights takes a
// missing row as permission. TPBenutzer::AfterInsert does the same from the other side, so the
// later of a user and a client to be inserted creates the row for the pair.
void TMandant::AfterInsert(int16_t status)
{
    DFibuBase::TBaseMandant::AfterInsert(status);
    if (status != 0 || !DFibuKlDefaultLockOn())
        return;
    // The walk uses its own records and needs only the code, so the callback carries a copy of it.
    const int32_t code = fCode;
    DFibuKlEachRow<DFibuBase::TBasePBenutzer>([code](DFibuBase::TBasePBenutzer& u) {
        DFibuKlInsertRight(u.fSBenutzer_ID, code, DFibuKlReadSystemUser(u.fSBenutzer_ID).administrator);
    });
}

bool TMandant::GetIsSecurityFiltered()
{
    return DFibuKlSecurityFilter ? DFibuKlSecurityFilter->MandantGesperrt(fCode) : DBSecurityFilter::MandantGesperrt(fCode);
}

TMandantenrecht* TMandant::LMandantenrechte()
{
    return DKlRel::ToMany<TMandantenrecht>(this, DFibuBase::rMandantMandantenrechte, fCode, 1);
}

// ---------------------------------------------------------------- TMandantenrecht

void TMandantenrecht::SetupRelations()
{
    // The base class adds its slots first and this one follows. Each run overwrites the global
    // slot number, so the order of the additions must stay the same for every record.
    DFibuBase::TBaseMandantenrecht::SetupRelations();
    rMandantenrechtSBenutzer = AddRelation();
}

TMandant* TMandantenrecht::LMandant()
{
    return DKlRel::ToOne<TMandant>(this, DFibuBase::rMandantenrechtMandant, fMandant_Code, &TMandant::SetKeyCode);
}

// Only the foreign key is set and the pointer is not kept. Null stores 0, which stands for no
// parent; the other setters of this kind do the same.
void TMandantenrecht::SMandant(TMandant* value) { fMandant_Code = value ? value->fCode : 0; }

DSystemBase::TBaseSBenutzer* TMandantenrecht::LSBenutzer()
{
    return DFibuKlSystemUserRel(this, rMandantenrechtSBenutzer, fSBenutzer_ID);
}

// ---------------------------------------------------------------- TPBenutzer

std::function<void(TPBenutzer&)> TPBenutzerOnAfterInsert;

void TPBenutzer::AutoInit()
{
    DFibuBase::TBasePBenutzer::AutoInit();
    // A tray of -1 leaves the choice to the printer. InitDruckerSchaechte later puts 0 in its
    // place for the rows that TFibuInfo creates.
    for (int i = 0; i < 5; ++i) {
        fSchacht_Erste_Seite[i] = -1;
        fSchacht_Folgeseite[i] = -1;
    }
}

void TPBenutzer::AfterInsert(int16_t status)
{
    DFibuBase::TBasePBenutzer::AfterInsert(status);
    if (status != 0)
        return;
    // The hook gets the inserted record itself and runs whether or not the default lock is on,
    // since that test comes after it.
    if (TPBenutzerOnAfterInsert)
        TPBenutzerOnAfterInsert(*this);
    if (!DFibuKlDefaultLockOn())
        return;
    const int32_t user = fSBenutzer_ID;
    // The user is the same for every client, so the system user is read once before the walk and
    // not again for each row.
    const bool administrator = DFibuKlReadSystemUser(user).administrator;
    DFibuKlEachRow<DFibuBase::TBaseMandant>([user, administrator](DFibuBase::TBaseMandant& m) {
        DFibuKlInsertRight(user, m.fCode, administrator);
    });
}

int32_t TPBenutzer::LAnzahl_aktiv_Exkl(int32_t ID)
{
    int32_t count = 0;
    DFibuKlEachRow<DFibuBase::TBasePBenutzer>([&count, ID](DFibuBase::TBasePBenutzer& u) {
        // The cheap tests come first: the system user is read only for a row whose counter is
        // negative and whose ID is not the excluded one.
        if (u.fAktivzaehler < 0 && u.fSBenutzer_ID != ID && DFibuKlReadSystemUser(u.fSBenutzer_ID).interactive)
            ++count;
    });
    // Only an existing user that does not log in interactively takes a seat off; an unknown
    // ID (0 for "nobody excluded") leaves the count as it is.
    const DFibuKlSystemUser excluded = DFibuKlReadSystemUser(ID);
    if (excluded.found && !excluded.interactive)
        --count;
    return count;
}

// Joins the separate date and time fields into one value. Day 10 at 06:00 gives 10 + 0.25 = 10.25,
// while day -2 at 06:00 gives -2 - 0.25 = -2.25; adding there would give -1.75, which is a time on
// day -1.
TDateTime TPBenutzer::LZeitpunkt() const
{
    const double d = LDatum();
    const double t = LZeit();
    // Before day zero the time counts away from it, as the date and time parts were split.
    return d < 0 ? TDateTime(d - t) : TDateTime(d + t);
}

void TPBenutzer::SZeitpunkt(TDateTime value)
{
    SDatum(TDateTime(value.DatePart()));
    SZeit(TDateTime(value.TimePart()));
}

// Puts the form printers and trays into the state of a newly created program user: no printer
// names and tray 0 throughout. It changes only the record in memory, so the caller still has to
// insert or update it.
void TPBenutzer::InitDruckerSchaechte()
{
    // The printer accessor counts from 1 to 5, whereas the tray arrays below are indexed from 0 to
    // 4.
    for (int i = 1; i <= 5; ++i)
        SFormulardrucker(i, QString());
    for (int i = 0; i < 5; ++i) {
        fSchacht_Erste_Seite[i] = 0;
        fSchacht_Folgeseite[i] = 0;
    }
}

namespace {

} // namespace

QString TPBenutzer::LSchachtBez(int i) { return SchachtBezLesen(*this, i); }

void TPBenutzer::SSchachtBez(int i, const QString& value) { SchachtBezSchreiben(*this, i, value); }

void TPBenutzer::SetupRelations()
{
    // As in TMandantenrecht, the layout's relations come first and the slot to the system user is
    // added behind them.
    DFibuBase::TBasePBenutzer::SetupRelations();
    rPBenutzerSBenutzer = AddRelation();
}

DSystemBase::TBaseSBenutzer* TPBenutzer::LSBenutzer()
{
    return DFibuKlSystemUserRel(this, rPBenutzerSBenutzer, fSBenutzer_ID);
}

TBenutzereinst* TPBenutzer::LBenutzereinst()
{
    return DKlRel::ToMany<TBenutzereinst>(this, DFibuBase::rPBenutzerBenutzereinst, fSBenutzer_ID, 2);
}

// Uses the same relation slot and user ID as LBenutzereinst; only the last argument to ToMany
// differs.
TBenutzereinst* TPBenutzer::LBenutzereinst_Bezeichnung()
{
    return DKlRel::ToMany<TBenutzereinst>(this, DFibuBase::rPBenutzerBenutzereinst, fSBenutzer_ID, 1);
}

// The three filter relations share one slot and the same user ID and differ only in the last
// argument, so a change to the slot affects all of them.
TBFilter* TPBenutzer::LBFilter() { return DKlRel::ToMany<TBFilter>(this, DFibuBase::rPBenutzerBFilter, fSBenutzer_ID, 4); }

TBFilter* TPBenutzer::LBFilter_Name()
{
    return DKlRel::ToMany<TBFilter>(this, DFibuBase::rPBenutzerBFilter, fSBenutzer_ID, 1);
}

TBFilter* TPBenutzer::LBFilter_Aktuell()
{
    return DKlRel::ToMany<TBFilter>(this, DFibuBase::rPBenutzerBFilter, fSBenutzer_ID, 2);
}

TPBenutzerTaetigkeit* TPBenutzer::LPBenutzer_Taetigkeit_PBenutzer()
{
    return DKlRel::ToMany<TPBenutzerTaetigkeit>(this, DFibuBase::rPBenutzerPBenutzer_Taetigkeit_PBenutzer,
                                               fSBenutzer_ID, 4);
}

// ---------------------------------------------------------------- the other relations

TPBenutzer* TPBenutzerTaetigkeit::LPBenutzer()
{
    return DKlRel::ToOne<TPBenutzer>(this, DFibuBase::rPBenutzerTaetigkeitPBenutzer, fPBenutzer_ID, &TPBenutzer::SetKeySBenutzerID);
}

void TPBenutzerTaetigkeit::AutoInit()
{
    DFibuBase::TBasePBenutzerTaetigkeit::AutoInit();
    // A new activity row starts as an active-user entry; a caller that records another kind has to
    // set it afterwards.
    STaetigkeit_Nr(DFibuBase::taPActiveUser);
}

TDDEnum* TPBenutzerTaetigkeit::LTaetigkeit()
{
    return DKlRel::EnumRel(this, DFibuBase::rPBenutzerTaetigkeitTaetigkeit, fTaetigkeit_ID, DFibuBase::dbFibu);
}

void TPBenutzerTaetigkeit::SPBenutzer(TPBenutzer* value) { fPBenutzer_ID = value ? value->fSBenutzer_ID : 0; }

TFormular* TFormulardaten::LFormular()
{
    return DKlRel::ToOne<TFormular>(this, DFibuBase::rFormulardatenFormular, fFormular_ID, &TFormular::SetKeyID);
}

void TFormulardaten::SFormular(TFormular* value) { fFormular_ID = value ? value->fID : 0; }

TPBenutzer* TBenutzereinst::LPBenutzer()
{
    return DKlRel::ToOne<TPBenutzer>(this, DFibuBase::rBenutzereinstPBenutzer, fSBenutzer_ID, &TPBenutzer::SetKeySBenutzerID);
}

void TBenutzereinst::SPBenutzer(TPBenutzer* value) { fSBenutzer_ID = value ? value->fSBenutzer_ID : 0; }

TBenutzerdaten* TBenutzereinst::LBenutzerdaten()
{
    return DKlRel::ToMany<TBenutzerdaten>(this, DFibuBase::rBenutzereinstBenutzerdaten, fID, 1);
}

TBenutzerdaten* TBenutzereinst::LBenutzerdaten_Segment()
{
    // Same slot and parent ID as LBenutzerdaten, with 0 in place of 1 as the last argument. The
    // form data and filter data below are paired in the same way.
    return DKlRel::ToMany<TBenutzerdaten>(this, DFibuBase::rBenutzereinstBenutzerdaten, fID, 0);
}

TBenutzereinst* TBenutzerdaten::LBenutzereinst()
{
    return DKlRel::ToOne<TBenutzereinst>(this, DFibuBase::rBenutzerdatenBenutzereinst, fBenutzereinst_ID, &TBenutzereinst::SetKeyID);
}

void TBenutzerdaten::SBenutzereinst(TBenutzereinst* value) { fBenutzereinst_ID = value ? value->fID : 0; }

TPBenutzer* TBFilter::LPBenutzer()
{
    return DKlRel::ToOne<TPBenutzer>(this, DFibuBase::rBFilterPBenutzer, fSBenutzer_ID, &TPBenutzer::SetKeySBenutzerID);
}

void TBFilter::SPBenutzer(TPBenutzer* value) { fSBenutzer_ID = value ? value->fSBenutzer_ID : 0; }

TBFilterdaten* TBFilter::LBFilterdaten()
{
    return DKlRel::ToMany<TBFilterdaten>(this, DFibuBase::rBFilterBFilterdaten, fID, 1);
}

TBFilterdaten* TBFilter::LBFilterdaten_Segment()
{
    return DKlRel::ToMany<TBFilterdaten>(this, DFibuBase::rBFilterBFilterdaten, fID, 0);
}

TBFilter* TBFilterdaten::LBFilter()
{
    return DKlRel::ToOne<TBFilter>(this, DFibuBase::rBFilterdatenBFilter, fBFilter_ID, &TBFilter::SetKeyID);
}

void TBFilterdaten::SBFilter(TBFilter* value) { fBFilter_ID = value ? value->fID : 0; }

TUebersetzungNach* TUebersetzungVon::LUebersetzungenNach()
{
    return DKlRel::ToMany<TUebersetzungNach>(this, DFibuBase::rUebersetzungVonUebersetzungenNach, fID, 2);
}

TUebersetzungNach* TUebersetzungVon::LUebersetzungenNach_Sprache()
{
    return DKlRel::ToMany<TUebersetzungNach>(this, DFibuBase::rUebersetzungVonUebersetzungenNach, fID, 1);
}

TUebersetzungVon* TUebersetzungNach::LUebersetzungVon()
{
    return DKlRel::ToOne<TUebersetzungVon>(this, DFibuBase::rUebersetzungNachUebersetzungVon, fUebersetzungVon_ID,
                        &TUebersetzungVon::SetKeyID);
}

void TUebersetzungNach::SUebersetzungVon(TUebersetzungVon* value) { fUebersetzungVon_ID = value ? value->fID : 0; }

// ---------------------------------------------------------------- TFormular

void TFormular::AfterRemove(int16_t status)
{
    // The filters are removed only once the form itself is gone; a failed removal leaves them in
    // place.
    DFibuBase::TBaseFormular::AfterRemove(status);
    if (status != 0)
        return;
    // Filters of a print form carry the form's id in their origin.
    const QString prefix = QString::asprintf("%.8x", unsigned(fID));
    // The base layout is enough here, since only the key, the origin and the removal are needed.
    // GetPB comes first so that initialising does not overwrite the key set in the loop.
    DFibuBase::TBaseBFilter f;
    f.GetPB();
    f.GetPB()->SetStatusFilter({9});
    for (;;) {
        // The key is set anew in each round because Get fills the record with the row it found.
        // Form 255 has the prefix 000000ff, and the empty remaining parts place the search before
        // its first filter.
        f.SetKeyHerkunft(1, prefix, QString(), 0);
        f.GetPB()->Get(9);
        // Get(9) takes the first row at or after the key, which may already belong to another kind
        // or another form. Without this test the loop would go on to delete foreign filters.
        if (f.GetPB()->status() != 0 || f.fArt != 1 || !f.LHerkunft().startsWith(prefix))
            break;
        // Each round removes the row it found, so the same search then lands on the next one and
        // the loop comes to an end.
        f.GetPB()->Remove();
    }
}

void TFormular::AutoInit()
{
    DFibuBase::TBaseFormular::AutoInit();
    // Forms that keep this origin are among those DFibuConvert::ThirdPass deletes after a
    // conversion from build 16 or earlier.
    SHerkunft_Nr(DFibuBase::fhStandard);
    fReserviert3 = 1;
    SXMLDatenart(QString());
    fReserviert5 = 3200;
}

TDDEnum* TFormular::LHerkunft() { return DKlRel::EnumRel(this, DFibuBase::rFormularHerkunft, fHerkunft_ID, DFibuBase::dbFibu); }

TFormulardaten* TFormular::LFormulardaten()
{
    return DKlRel::ToMany<TFormulardaten>(this, DFibuBase::rFormularFormulardaten, fID, 1);
}

TFormulardaten* TFormular::LFormulardaten_Segment()
{
    return DKlRel::ToMany<TFormulardaten>(this, DFibuBase::rFormularFormulardaten, fID, 0);
}

// ---------------------------------------------------------------- TUebersetzungVon

void TUebersetzungVon::AutoInit()
{
    DFibuBase::TBaseUebersetzungVon::AutoInit();
    SText(QString());
}

// Finds the highest code in use within the same rich-text group and takes the one after it.
// fisRichText must therefore be set before the call. The code is only put into the record, not
// reserved, so insert the row before numbering the next one.
void TUebersetzungVon::InitCode(bool Standard)
{
    const bool richText = fisRichText;
    DFibuBase::TBaseUebersetzungVon last;
    last.GetPB();
    // The search starts at the top of the range and goes down: from 999 for installation texts, so
    // that user texts are passed over, and from the largest integer for user texts.
    last.SetKeyCode(richText, Standard ? 999 : std::numeric_limits<int32_t>::max());
    // Statuses 4 and 9 mean that no row lies at or below the key, as in an empty table; the code
    // then stays 1.
    last.GetPB()->SetStatusFilter({4, 9});
    last.GetPB()->Get(11);
    int64_t code = 1;
    // The nearest lower row may belong to the other rich-text group, whose codes do not count. The
    // sum is made in 64 bits, so the largest 32-bit code plus one does not wrap.
    if (last.GetPB()->status() == 0 && bool(last.fisRichText) == richText)
        code = int64_t(last.fCode) + 1;
    // Lifts the first user text over the installation range: with 57 as the highest code, 58
    // becomes 1000.
    if (!Standard && code < 1000)
        code = 1000;
    // Reached when the largest 32-bit code is already taken; throwing here leaves fCode unchanged.
    if (code > std::numeric_limits<int32_t>::max())
        throw ERangeError(QStringLiteral("Kein freier Code mehr"));
    fCode = int32_t(code);
}

QK_DEFINE_CLASS(TMandant, "DFibuKl")
QK_DEFINE_CLASS(TMandantenrecht, "DFibuKl")
QK_DEFINE_CLASS_EX(TPBenutzer, "DFibuKl", [](auto& m) {
    // The null setter makes this property and the next one read-only; both are worked out from
    // activity counters.
    m.AddProp(QStringLiteral("Aktiv"), GetTypeInfoPP(tikBoolean), QK_GETORD(TPBenutzer, LAktiv), nullptr);
    m.AddProp(QStringLiteral("Anzahl_aktiv"), GetTypeInfoPP(tikInteger), QK_GETORD(TPBenutzer, LAnzahl_aktiv), nullptr);
    m.AddProp(QStringLiteral("Zeitpunkt"), GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TPBenutzer, LZeitpunkt),
              QK_SETFLOAT(TPBenutzer, SZeitpunkt));
    // The published tray names carry the tray's number 1 .. 10 as their index.
    for (int i = 1; i <= 10; ++i) {
        // Numbers 1 to 5 name first-page trays and 6 to 10 following-page trays, each counted from
        // 1. For i = 7, (7 - 1) % 5 + 1 = 2 gives Schacht_Folgeseite_Bez2.
        const QString name = (i <= 5 ? QStringLiteral("Schacht_Erste_Seite_Bez%1") : QStringLiteral("Schacht_Folgeseite_Bez%1"))
                                 .arg((i - 1) % 5 + 1);
        // The accessors capture nothing and take the tray number from the property's Index, so the
        // same pair serves all ten properties.
        TPropInfo& p = m.AddProp(
            name, GetTypeInfoPP(tikString),
            [](void* inst, const TPropInfo& pi, TPropData& o) { o.Str = qk_rtti::cast<TPBenutzer>(inst)->LSchachtBez(pi.Index); },
            [](void* inst, const TPropInfo& pi, const TPropData& v) {
                qk_rtti::cast<TPBenutzer>(inst)->SSchachtBez(pi.Index, v.Str);
            });
        // Without this the accessors would not know which tray is meant; it must match the i from
        // which the name was built.
        p.Index = i;
    }
})
QK_DEFINE_CLASS(TPBenutzerTaetigkeit, "DFibuKl")
QK_DEFINE_CLASS(TFormular, "DFibuKl")
QK_DEFINE_CLASS(TFormulardaten, "DFibuKl")
QK_DEFINE_CLASS(TBenutzereinst, "DFibuKl")
QK_DEFINE_CLASS(TBenutzerdaten, "DFibuKl")
QK_DEFINE_CLASS(TBFilter, "DFibuKl")
QK_DEFINE_CLASS(TBFilterdaten, "DFibuKl")
QK_DEFINE_CLASS(TUebersetzungVon, "DFibuKl")
QK_DEFINE_CLASS(TUebersetzungNach, "DFibuKl")

} // namespace DFibuKl
