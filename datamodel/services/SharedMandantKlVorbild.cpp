/*
 * Reads and writes the client template through a view whose values lie at fixed offsets of one
 * data area, and keeps a detached copy of it for the open client. An update or insert with status
 * 0 goes through NachAenderung into Init of that copy, which takes over the data area and fetches
 * the related records again. The last numbers bypass the copy: a fresh view reads them from the
 * stored row, and NummerVergeben does so under a lock in its own transaction. The create and free
 * functions own the global instances, which are null outside that span.
 */
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PhoneUtils.h"

#include <cstring>

QK_DEFINE_CLASS(TMandantVorbildRec, "SharedMandantKl")

namespace {

// Publishes the copy's getters by name from the header's lists, so an entry added to one of these
// lists is published without a change here. The last argument is the setter; null makes the
// property read-only. The last numbers are left out because the copy offers no getter for them.
template <class M>
void SharedMandantKlVorbildProps(M& m)
{
    using C = TMandantVorbild;
#define QK_VORBILD_PUB_STAMM(Name, Cls, Off)                                                       \
    m.AddProp(QStringLiteral(#Name), Cls::StaticClass()->ClassInfo(), QK_GETOBJ(C, Name), nullptr);
    QK_VORBILD_STAMM(QK_VORBILD_PUB_STAMM)
#undef QK_VORBILD_PUB_STAMM
#define QK_VORBILD_PUB_ENUM(Name)                                                                  \
    m.AddProp(QStringLiteral(#Name "_ID"), GetTypeInfoPP(tikInteger), QK_GETORD(C, Name##_ID), nullptr); \
    m.AddProp(QStringLiteral(#Name "_Nr"), GetTypeInfoPP(tikInteger), QK_GETORD(C, Name##_Nr), nullptr);
    QK_VORBILD_WERT_ENUM(QK_VORBILD_PUB_ENUM)
#undef QK_VORBILD_PUB_ENUM
    m.AddProp(QStringLiteral("KundeLiefersperre_ID"), GetTypeInfoPP(tikInteger), QK_GETORD(C, KundeLiefersperre_ID), nullptr);
#define QK_VORBILD_PUB_FLAG(Name, Off)                                                             \
    m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikBoolean), QK_GETORD(C, Name), nullptr);
    QK_VORBILD_FLAG(QK_VORBILD_PUB_FLAG)
#undef QK_VORBILD_PUB_FLAG
#define QK_VORBILD_PUB_ANZAHL(Name, Off)                                                           \
    m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikShortint), QK_GETORD(C, Name), nullptr);
    QK_VORBILD_ANZAHL(QK_VORBILD_PUB_ANZAHL)
#undef QK_VORBILD_PUB_ANZAHL
#define QK_VORBILD_PUB_CODE(Name, Off)                                                             \
    m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikString), QK_GETSTR(C, Name), nullptr);
    QK_VORBILD_CODE(QK_VORBILD_PUB_CODE)
#undef QK_VORBILD_PUB_CODE
    m.AddProp(QStringLiteral("AdresseMassenaussendung"), GetTypeInfoPP(tikBoolean), QK_GETORD(C, AdresseMassenaussendung), nullptr);
}

} // namespace

QK_DEFINE_CLASS_EX(TMandantVorbild, "SharedMandantKl", [](auto& m) { SharedMandantKlVorbildProps(m); })

QK_DEFINE_CLASS_EX(TSharedMandantSysEinst, "SharedMandantKl", [](auto& m) {
    using C = TSharedMandantSysEinst;
    // The one property here with a setter: writing it runs SWaehlPraefix, so the phone number code
    // gets the new prefix too.
    m.AddProp(QStringLiteral("WaehlPraefix"), GetTypeInfoPP(tikString), QK_GETSTR(C, WaehlPraefix), QK_SETSTR(C, SWaehlPraefix));
    m.AddProp(QStringLiteral("DatenaustauschOO"), GetTypeInfoPP(tikBoolean), QK_GETORD(C, DatenaustauschOO), nullptr);
    m.AddProp(QStringLiteral("StandardnotizenAnzeigen"), GetTypeInfoPP(tikBoolean), QK_GETORD(C, StandardnotizenAnzeigen), nullptr);
    m.AddProp(QStringLiteral("DruckvorschauBreite"), GetTypeInfoPP(tikInteger), QK_GETORD(C, DruckvorschauBreite), nullptr);
    m.AddProp(QStringLiteral("DruckvorschauBenutzerbreite"), GetTypeInfoPP(tikInteger), QK_GETORD(C, DruckvorschauBenutzerbreite), nullptr);
    m.AddProp(QStringLiteral("DruckvorschauBenutzerbreiteLS"), GetTypeInfoPP(tikInteger), QK_GETORD(C, DruckvorschauBenutzerbreiteLS), nullptr);
    m.AddProp(QStringLiteral("Rechtschreibpruefung"), GetTypeInfoPP(tikBoolean), QK_GETORD(C, Rechtschreibpruefung), nullptr);
    m.AddProp(QStringLiteral("RechtschreibpruefungAutomatisch"), GetTypeInfoPP(tikBoolean), QK_GETORD(C, RechtschreibpruefungAutomatisch), nullptr);
})

#define QK_VORBILD_SLOT_DEF(Name) int rMandantVorbildRec##Name = -1;
QK_VORBILD_SLOTS(QK_VORBILD_SLOT_DEF)
#undef QK_VORBILD_SLOT_DEF

TMandantVorbild* mandantVorbild = nullptr;
TSharedMandantSysEinst* sharedMandantSysEinst = nullptr;
TBaseSprache* AnzeigeSprache = nullptr;

namespace {

constexpr int16_t SharedMandantKlVorbildKeyNotFound = 4;

} // namespace

// ---------------------------------------------------------------- TMandantVorbildRec

void TMandantVorbildRec::SetupRelations()
{
    inherited::SetupRelations();
#define QK_VORBILD_SLOT_ADD(Name) rMandantVorbildRec##Name = AddRelation();
    // Each slot variable takes the number AddRelation returns and is -1 before that. The base
    // class's relations must already be registered, since the numbers depend on the order of
    // registration.
    QK_VORBILD_SLOTS(QK_VORBILD_SLOT_ADD)
#undef QK_VORBILD_SLOT_ADD
}

// Keeps the open client's copy in step with a row saved through this class. While
// CreateMandantVorbild runs, the global is still null, so a row inserted by the constructor's own
// load is not pushed from here; NeuLaden hands it to Init itself.
void TMandantVorbildRec::NachAenderung(int16_t status)
{
    if (status == 0 && mandantVorbild)
        mandantVorbild->Init(this);
}

void TMandantVorbildRec::AfterUpdate(int16_t status)
{
    inherited::AfterUpdate(status);
    NachAenderung(status);
}

void TMandantVorbildRec::AfterInsert(int16_t status)
{
    inherited::AfterInsert(status);
    NachAenderung(status);
}

void TMandantVorbildRec::ReInit()
{
    inherited::ReInit();
    ErmittleDefaultwerte();
}

namespace {

// Where one side (customers or vendors) keeps the values that both sides share.
struct SharedMandantKlVorbildSeite {
    // Offsets into the data area. The two sides do not lie a constant distance apart: up to the
    // payment kind it is 46 (8 to 54, 20 to 66), from the branch on 43 (28 to 71), because the
    // customer's price list is a 4-byte ID at 24 and the vendor's a single byte at 70.
    int bereich, zahlungsbed, zahlart, lieferbed, branche, gebiet, gruppe, versandart, tour, abc;
};
// The values follow the member order, in which zahlart stands before lieferbed, hence 20 before
// 16. They must agree with the offsets in the header's lists.
constexpr SharedMandantKlVorbildSeite SharedMandantKlVorbildKunde {8, 12, 20, 16, 28, 32, 36, 40, 44, 48};
constexpr SharedMandantKlVorbildSeite SharedMandantKlVorbildLieferant {54, 58, 66, 62, 71, 75, 79, 83, 87, 91};

// A template because customer and vendor records are separate classes that use the same names for
// these fields.
template <class R>
void SharedMandantKlVorbildUebernehmen(TMandantVorbildRec& v, const R& r, const SharedMandantKlVorbildSeite& s)
{
    v.SGenInt(s.bereich, r.fBereich_ID);
    v.SGenInt(s.zahlungsbed, r.fZahlungsbed_ID);
    v.SGenInt(s.zahlart, r.fZahlart_ID);
    v.SGenInt(s.lieferbed, r.fLieferbed_ID);
    v.SGenInt(s.branche, r.fBranche_ID);
    v.SGenInt(s.gebiet, r.fGebiet_ID);
    v.SGenInt(s.gruppe, r.fGruppe_ID);
    v.SGenInt(s.versandart, r.fVersandart_ID);
    v.SGenInt(s.tour, r.fTour_ID);
    v.SGenChar(s.abc, r.LABC_Kennzeichen());
}

} // namespace

// Writes only into the view's data area; saving is up to the caller. Country, salutation, forms
// and the dunning (payment) kinds are not set here; SeitenvorgabenErgaenzen can supply the last of
// these.
void TMandantVorbildRec::ErmittleDefaultwerte()
{
    SAdresseLetzteNr(QStringLiteral("1"));
    SAdresseMassenaussendung(true);

    // The table defaults of a new customer and of a new vendor.
    TBaseKunde k;
    k.Init();
    // This counts as already handed out: the first account number is what the caller's naechste
    // makes of 200000, for example 200001.
    SKundeLetzteKtonr(QStringLiteral("200000"));
    SKundeLetzteEinmalKtonr(QStringLiteral("270000"));
    SharedMandantKlVorbildUebernehmen(*this, k, SharedMandantKlVorbildKunde);
    SKundeEinziehungssperre(k.fEinziehungssperre);
    SKundePreisliste_ID(k.fPreisliste_ID);
    SKundeLiefersperre_ID(k.fLiefersperre_ID);
    SKundeAusgabe_Angebot_ID(k.fAusgabe_Angebot_ID);
    SKundeAusgabe_Auftrag_ID(k.fAusgabe_Auftrag_ID);
    SKundeAusgabe_Liefersch_ID(k.fAusgabe_Liefersch_ID);
    SKundeAusgabe_Rechnung_ID(k.fAusgabe_Rechnung_ID);
    SKundeAusgabe_Mahnung_ID(k.fAusgabe_Mahnung_ID);
    SKundeDruckanz_Angebot(k.fDruckanz_Angebot);
    SKundeDruckanz_Auftrag(k.fDruckanz_Auftrag);
    SKundeDruckanz_Liefersch(k.fDruckanz_Liefersch);
    SKundeDruckanz_Rechnung(k.fDruckanz_Rechnung);
    SKundeDruckanz_Mahnung(k.fDruckanz_Mahnung);

    TBaseLieferant l;
    l.Init();
    SLieferantLetzteKtonr(QStringLiteral("300000"));
    SLieferantLetzteEinmalKtonr(QStringLiteral("370000"));
    SharedMandantKlVorbildUebernehmen(*this, l, SharedMandantKlVorbildLieferant);
    SLieferantUeberweisungssperre(l.fUeberweisungssperre);
    // A fixed number, unlike the customer's price list, which is an ID taken from the new record.
    SLieferantPreisliste(1);
    SLieferantEinkaufsperre(l.fEinkaufssperre);
    SLieferantAusgabe_Anfrage_ID(l.fAusgabe_Anfrage_ID);
    SLieferantAusgabe_Bestellung_ID(l.fAusgabe_Bestellung_ID);
    SLieferantDruckanz_Anfrage(l.fDruckanz_Anfrage);
    SLieferantDruckanz_Bestellung(l.fDruckanz_Bestellung);
    SLieferantSpesenZuLasten_ID(l.fSpesen_Zu_Lasten_ID);
}

QString TMandantVorbildRec::LAdresseLetzteNr() const
{
    return GenIstLeer(OffsetAdresseLetzteNr) ? QString() : LGenText(OffsetAdresseLetzteNr, NummerBreite);
}

namespace {

// Repeats the offsets of QK_VORBILD_NUMMER and must change with them. Each area is 12 bytes wide,
// so the customer number at 129 ends where the vendor number at 141 begins. A value outside the
// enumeration throws instead of touching a wrong area.
int SharedMandantKlVorbildNummerOffset(TMandantVorbildRec::TNummer art)
{
    using N = TMandantVorbildRec::TNummer;
    switch (art) {
    case N::Adresse: return TMandantVorbildRec::OffsetAdresseLetzteNr;
    case N::Kunde: return 129;
    case N::KundeEinmal: return 213;
    case N::Lieferant: return 141;
    case N::LieferantEinmal: return 225;
    }
    throw ERangeError(QStringLiteral("Unbekannte Nummernart %1").arg(int(art)));
}

// A fresh view positioned on the stored template row (lockBias: 0 or a record lock); false
// without a row. It never creates the row.
bool SharedMandantKlVorbildPositionieren(TMandantVorbildRec& v, int16_t lockBias)
{
    TMkPB* pb = v.GetPB();
    // A missing row has to come back as a status, so that callers can answer empty or false.
    pb->InclStatusFilter({SharedMandantKlVorbildKeyNotFound});
    v.SetKey();
    // 5 is the plain read by key; with the lock bias of 100 it becomes 105, the same read holding
    // a record lock.
    pb->Get(int16_t(5 + lockBias));
    return pb->status() == 0;
}

} // namespace

// Addresses take the accessor that tests for a never written area; the other kinds read their text
// directly.
QString TMandantVorbildRec::LLetzteNummer(TNummer art) const
{
    return art == TNummer::Adresse ? LAdresseLetzteNr() : LGenText(SharedMandantKlVorbildNummerOffset(art), NummerBreite);
}

void TMandantVorbildRec::SLetzteNummer(TNummer art, const QString& nr)
{
    SGenText(SharedMandantKlVorbildNummerOffset(art), NummerBreite, nr);
}

QString TMandantVorbildRec::LetzteNummer(TNummer art)
{
    TMandantVorbildRec v;
    return SharedMandantKlVorbildPositionieren(v, 0) ? v.LLetzteNummer(art) : QString();
}

// Reads the row first, so the update changes the number and keeps the row's other values. It takes
// no record lock and overwrites whatever number is stored; handing out numbers belongs to
// NummerVergeben.
bool TMandantVorbildRec::LetzteNummerSpeichern(TNummer art, const QString& nr)
{
    TMandantVorbildRec v;
    if (!SharedMandantKlVorbildPositionieren(v, 0))
        return false;
    v.SLetzteNummer(art, nr);
    v.GetPB()->Update();
    return true;
}

QString TMandantVorbildRec::NummerVergeben(TNummer art, const std::function<QString(const QString&)>& naechste)
{
    constexpr int16_t einzelSperreWarten = 100;
    // Stands before the try, so a transaction that failed to begin is not aborted.
    BeginTransaction();
    try {
        TMandantVorbildRec v;
        QString nr;
        if (SharedMandantKlVorbildPositionieren(v, einzelSperreWarten)) {
            // Runs while the row is locked, so other users asking for a number wait for it;
            // naechste should be quick and must not wait for input. With 200000 stored and 200001
            // returned, 200001 is both saved and handed out.
            nr = naechste(v.LLetzteNummer(art));
            v.SLetzteNummer(art, nr);
            v.GetPB()->Update();
        }
        // Also reached without a row: the transaction then ends with nothing written and nr is
        // empty.
        EndTransaction();
        return nr;
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

namespace {

// The ID of the side's record of the lowest code that is not marked deleted; 0 for none.
template <class R>
int32_t SharedMandantKlVorbildErsteDerSeite(bool fuerKunde)
{
    R r;
    TMkPB* pb = r.GetPB();
    pb->SetStatusFilter({SharedMandantKlVorbildKeyNotFound, 9});
    r.SetKeyCode(fuerKunde, 0);
    // Starts at the side's code 0 and walks up in key order until the side changes or a tolerated
    // status ends the loop. With code 1 marked deleted and codes 2 and 5 in use, the record with
    // code 2 is answered.
    for (pb->Get(9); pb->status() == 0 && bool(r.fFuer_Kunde) == fuerKunde; pb->Next())
        if (!r.fGeloescht)
            return r.fID;
    return 0;
}

} // namespace

bool TMandantVorbildRec::SeitenvorgabenErgaenzen()
{
    BeginTransaction();
    try {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        bool geaendert = false;
        // Fills gaps only: a value already chosen stays, and a side without a usable record leaves
        // the 0. With alt 0 and neu 7 the template gets 7; with alt 3 it keeps 3.
        const auto vorgabe = [&geaendert](int32_t alt, int32_t neu, auto setzen) {
            if (alt != 0 || neu == 0)
                return;
            setzen(neu);
            geaendert = true;
        };
        for (const bool kunde : {true, false}) {
            vorgabe(kunde ? v->LKundeBereich_ID() : v->LLieferantBereich_ID(), SharedMandantKlVorbildErsteDerSeite<TBaseBereich>(kunde),
                    [&](int32_t id) { kunde ? v->SKundeBereich_ID(id) : v->SLieferantBereich_ID(id); });
            vorgabe(kunde ? v->LKundeZahlungsbed_ID() : v->LLieferantZahlungsbed_ID(),
                    SharedMandantKlVorbildErsteDerSeite<TBaseZahlungsbedingung>(kunde),
                    [&](int32_t id) { kunde ? v->SKundeZahlungsbed_ID(id) : v->SLieferantZahlungsbed_ID(id); });
            vorgabe(kunde ? v->LKundeZahlungseingang_ID() : v->LLieferantZahlungsausgang_ID(),
                    SharedMandantKlVorbildErsteDerSeite<TBaseMahnart>(kunde),
                    [&](int32_t id) { kunde ? v->SKundeZahlungseingang_ID(id) : v->SLieferantZahlungsausgang_ID(id); });
        }
        // Without a change there is no write, and so no reload of the open client's copy.
        if (geaendert)
            v->GetPB()->Update();
        EndTransaction();
        return geaendert;
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// The row stores the entry's ID; the number is converted with the domain's base on each access, so
// the _ID and _Nr accessors share the same four bytes.
int32_t TMandantVorbildRec::LGenNr(int offset, int32_t basis) const { return qklayout::LEnum(LGenInt(offset), basis); }

void TMandantVorbildRec::SGenNr(int offset, int32_t basis, int32_t nr) { SGenInt(offset, qklayout::SEnum(nr, basis)); }

// Answers the related record through the view's relation, or null for ID 0 or a missing record.
// Whoever keeps it beyond the view needs a copy, as Init makes.
TRecord* TMandantVorbildRec::LStammRec(const int& slot, int offset, TRecordClass cls)
{
    // Must come before slot is read: the reference may still show -1 until the relations are set
    // up.
    FixupRelations();
    const int32_t id = LGenInt(offset);
    if (id == 0)
        return nullptr;
    TRecord* rec = GetRelation(cls, slot);
    // Every master table of the template is keyed by its 4-byte ID in key 0.
    TMkPB* pb = rec->GetPB();
    pb->SetKeyNo(0);
    TKeyBuffer& kb = pb->keyBuffer();
    ClearKeyBuffer(kb);
    AddLongintKeySegment(kb, id);
    pb->InclStatusFilter({SharedMandantKlVorbildKeyNotFound});
    pb->Get(5);
    return pb->status() == 0 ? rec : nullptr;
}

void TMandantVorbildRec::SStamm(int offset, TRecord* r)
{
    // Null is stored as 0, which LStammRec reads back as no record.
    SGenInt(offset, r ? TMerkmale::GetPrimaryKey(r) : 0);
}

TDDEnum* TMandantVorbildRec::LEnumEintrag(const int& slot, int offset)
{
    FixupRelations();
    const int32_t id = LGenInt(offset);
    if (id == 0)
        return nullptr;
    auto* e = static_cast<TDDEnum*>(GetRelation(TDDEnum::StaticClass(), slot));
    // The entry is looked up in the view's own dictionary, which has to be set before the read.
    e->SetDictionary(GetDictionary());
    // A missing entry is an engine error: no status is tolerated.
    e->SetKeyId(id);
    e->GetPB()->Get(5);
    return e;
}

// ---------------------------------------------------------------- TMandantVorbild

TMandantVorbild::TMandantVorbild() : fWerte(std::make_unique<TMandantVorbildRec>())
{
    // Needs fWerte to exist already, because Init copies into it.
    NeuLaden();
}

TMandantVorbild::~TMandantVorbild() { CleanUp(); }

void TMandantVorbild::NeuLaden()
{
    auto rec = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
    Init(rec.get());
}

// Expects a view bound to the database, since every related record is read through it; fWerte
// cannot do that. Record pointers obtained earlier from this object are invalid afterwards, so
// callers should fetch them anew instead of keeping them.
void TMandantVorbild::Init(TMandantVorbildRec* rec)
{
    CleanUp();
    std::memcpy(fWerte->fGenData, rec->fGenData, sizeof(fWerte->fGenData));
    auto kopie = [](TRecord* r) { return std::unique_ptr<TRecord>(r ? r->CreateCopy() : nullptr); };
#define QK_VORBILD_STAMM_INIT(Name, Cls, Off) fStamm[size_t(Stamm::Name)] = kopie(rec->L##Name());
    QK_VORBILD_STAMM(QK_VORBILD_STAMM_INIT)
#undef QK_VORBILD_STAMM_INIT
}

// Releases the related records only; the plain values in fWerte stay readable.
void TMandantVorbild::CleanUp()
{
    for (auto& r : fStamm)
        r.reset();
}

TMandantVorbild* CreateMandantVorbild()
{
    // Frees the old copy and clears the global before the new one loads, so pointers to the old
    // instance must not be kept.
    FreeMandantVorbild();
    mandantVorbild = new TMandantVorbild();
    return mandantVorbild;
}

void FreeMandantVorbild()
{
    delete mandantVorbild;
    mandantVorbild = nullptr;
}

// ---------------------------------------------------------------- TSharedMandantSysEinst

void TSharedMandantSysEinst::SWaehlPraefix(const QString& value)
{
    FWaehlPraefix = value;
    SetCustomPrefix(value);
}

TSharedMandantSysEinst* CreateSharedMandantSysEinst(std::unique_ptr<TSharedMandantSysEinst> einst)
{
    FreeSharedMandantSysEinst();
    // Takes over the passed object; from here on FreeSharedMandantSysEinst deletes it.
    sharedMandantSysEinst = einst ? einst.release() : new TSharedMandantSysEinst();
    return sharedMandantSysEinst;
}

void FreeSharedMandantSysEinst()
{
    delete sharedMandantSysEinst;
    sharedMandantSysEinst = nullptr;
}
