/*
 * Keeps a map of attribute values for a client record and ties it to the record's life cycle.
 * TMandantBase creates its TMerkmale on first use; reading or setting a value first pulls the
 * stored row, or the description's default, into the map, and AfterChange writes the map back.
 * BeforeRemove clears the tasks and permissions that name the record, and AfterRemove deletes its
 * stored values. The descriptions are pointers owned by the cache behind mandantMerkmale, so that
 * cache must outlive every TMerkmale built from it. A state change or CleanUp drops the map
 * together with any unsaved values.
 */
#include "datamodel/core/DMandantBaseRec.h"

#include "datamodel/layouts/DMandantBase.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"

#include <algorithm>
#include <array>
#include <cstring>

IMandantMerkmale* mandantMerkmale = nullptr;

QK_DEFINE_CLASS(TMandantBase, "DMandantBaseRec")

namespace {

// Reads the row by the key its buffer holds; false when there is none.
bool mandantBaseLies(TRecord& rec, int16_t op)
{
    TMkPB* pb = rec.GetPB();
    pb->SetStatusFilter({4, 9});
    pb->Get(op);
    return pb->status() == 0;
}

// The record's identity in tasks and record permissions.
struct TMandantBaseIdentitaet {
    QString datenbank;
    QString tabelle;
    QString primarykey;
};

TMandantBaseIdentitaet mandantBaseIdentitaet(TRecord* rec)
{
    TMandantBaseIdentitaet id;
    TDictionary* dict = rec->GetDictionary();
    id.datenbank = dict ? dict->fName : QString();
    id.tabelle = rec->GetTableName();
    // The key goes into the text byte by byte, one character each, so a 4-byte binary key gives 4
    // characters before it passes through the task's field.
    const TKeyBuffer kb = rec->ExtractToKeyBuffer(0);
    // Through the task's own field, so the text compares as the stored rows hold it.
    TBaseAufgabe probe;
    probe.SPrimarykey(QString::fromLatin1(reinterpret_cast<const char*>(kb.key), kb.len));
    id.primarykey = probe.LPrimarykey();
    return id;
}

// Needed after each positioning read: greater or equal, and stepping on, can both land on a task
// of another record.
bool mandantBaseGleicheAufgabe(const TBaseAufgabe& a, const TMandantBaseIdentitaet& id)
{
    return a.LDatenbankname() == id.datenbank && a.LTabellenname() == id.tabelle && a.LPrimarykey() == id.primarykey;
}

// Positions on the first task of the record (get greater or equal); false when there is none.
bool mandantBaseErsteAufgabe(TBaseAufgabe& a, const TMandantBaseIdentitaet& id)
{
    a.GetPB();
    a.SetKeyDatensatzBenutzer(id.datenbank, id.tabelle, id.primarykey, QString(), 0);
    return mandantBaseLies(a, 9) && mandantBaseGleicheAufgabe(a, id);
}

} // namespace

// ---------------------------------------------------------------- TMerkmale

TMerkmale::TMerkmale(TRecord* dataRec) : FDataRec(dataRec)
{
    // Without a cache the descriptions stay empty: Load, Save and Remove then do nothing, and
    // asking for a value raises EMerkmal.
    if (!mandantMerkmale)
        return;
    for (const IMerkmalBeschreibung* b : mandantMerkmale->Beschreibungen(mandantMerkmale->MBTabellenname(dataRec)))
        FBeschreibungen.emplace(b->ID(), b);
}

const IMerkmalBeschreibung& TMerkmale::Beschreibung(int32_t mbid) const
{
    const auto it = FBeschreibungen.find(mbid);
    if (it == FBeschreibungen.end())
        throw EMerkmal(QStringLiteral("Das Merkmal %1 ist für die Tabelle %2 nicht beschrieben.")
                           .arg(mbid)
                           .arg(FDataRec->GetTableName()));
    return *it->second;
}

uint8_t TMerkmale::Diskriminante() const { return mandantMerkmale ? mandantMerkmale->MWDiskriminante(FDataRec) : 0; }

int32_t TMerkmale::GetPrimaryKey(TRecord* dataRec)
{
    const TKeyBuffer kb = dataRec->ExtractToKeyBuffer(0);
    Assert(kb.len == 4, QStringLiteral("Der Primärschlüssel von %1 ist nicht 4 Bytes lang.").arg(dataRec->GetTableName()));
    int32_t pk;
    // Copied rather than cast, because the key buffer need not be aligned for an int32_t.
    std::memcpy(&pk, kb.key, 4);
    return pk;
}

void TMerkmale::LoadMerkmal(int32_t mbid)
{
    // A value already in the map wins, so one that was set but not yet saved is not overwritten by
    // the stored row.
    if (FMerkmalwerte.count(mbid))
        return;
    const IMerkmalBeschreibung& b = Beschreibung(mbid);
    TBaseMerkmalWert w;
    w.GetPB();
    w.SetKeyMerkmal(mbid, Diskriminante(), GetPrimaryKey(FDataRec));
    // The map gets an entry whether or not a row exists, so LCount counts loaded values, not
    // stored ones.
    FMerkmalwerte[b.ID()] = mandantBaseLies(w, 5) ? w.LWert() : b.Defaultwert();
}

QString TMerkmale::LMerkmalwert(int32_t mbid)
{
    LoadMerkmal(mbid);
    return FMerkmalwerte[mbid];
}

void TMerkmale::SMerkmalwert(int32_t mbid, const QString& value)
{
    // Loading first makes an id without a description raise before anything enters the map.
    LoadMerkmal(mbid);
    FMerkmalwerte[mbid] = value;
}

void TMerkmale::Load()
{
    for (const auto& [id, b] : FBeschreibungen)
        LoadMerkmal(id);
}

void TMerkmale::Save()
{
    // Leaves before GetPrimaryKey, which raises for a key that is not 4 bytes long; a record with
    // nothing loaded needs no such key.
    if (FMerkmalwerte.empty())
        return;
    const int32_t pk = GetPrimaryKey(FDataRec);
    for (const auto& [id, wert] : FMerkmalwerte) {
        // Values equal to their default are never stored.
        const bool istDefault = Beschreibung(id).IstDefaultwert(wert);
        TBaseMerkmalWert w;
        w.GetPB();
        w.SetKeyMerkmal(id, Diskriminante(), pk);
        const bool vorhanden = mandantBaseLies(w, 5);
        // Set only after the read, which fills the same row buffer.
        w.SWert(wert);
        // With a default of "0" and a stored "1", a new "0" removes the row and a new "2" updates
        // it; with no row, "0" writes nothing and "2" inserts.
        if (vorhanden) {
            if (istDefault)
                w.GetPB()->Remove();
            else
                w.GetPB()->Update();
        } else if (!istDefault) {
            w.fMerkmal_ID = id;
            w.fDiskriminante = Diskriminante();
            w.fPK = pk;
            w.GetPB()->Insert();
        }
    }
}

void TMerkmale::Remove()
{
    // As in Save, a table without attributes must not reach the check of the key length.
    if (FBeschreibungen.empty())
        return;
    const int32_t pk = GetPrimaryKey(FDataRec);
    // Goes by the descriptions, not the map, so stored values that were never loaded are removed
    // too.
    for (const auto& [id, b] : FBeschreibungen) {
        TBaseMerkmalWert w;
        w.GetPB();
        w.SetKeyMerkmal(id, Diskriminante(), pk);
        if (mandantBaseLies(w, 5))
            w.GetPB()->Remove();
    }
}

void TMerkmale::Assign(TMerkmale& source)
{
    // Of the same class, or the layout and the class its table declares: the same descriptions.
    TRecord* q = source.FDataRec;
    TTable* t = q->GetTable();
    // Two different classes pass only if they share a table and one of them is the class that
    // table declares; two other classes on the same table are refused.
    const bool tabellenKlasse = t && t == FDataRec->GetTable()
                                && (q->ClassType() == t->fRecordClass || FDataRec->ClassType() == t->fRecordClass);
    if (q->ClassType() != FDataRec->ClassType() && !tabellenKlasse)
        throw EConvertError(QStringLiteral("Die Merkmale von %1 können nicht zu %2 zugewiesen werden.")
                                .arg(q->ClassName(), FDataRec->ClassName()));
    // Reading through the source loads its missing values, defaults included, so the next Save
    // also removes target rows for which the source has the default.
    for (const auto& [id, b] : source.FBeschreibungen)
        SMerkmalwert(id, source.LMerkmalwert(id));
}

bool TMerkmale::IdentischVorhandenIn(TMerkmale& ziel)
{
    if (FMerkmalwerte.empty())
        return false;
    // Compares only the values loaded here, while ziel loads its own on demand and so may grow.
    for (const auto& [id, wert] : FMerkmalwerte)
        if (!Beschreibung(id).GleicherWert(wert, ziel.LMerkmalwert(id)))
            return false;
    return true;
}

QString TMerkmale::MerkmalString()
{
    // Ordered by the eight-digit hexadecimal text of each description's place.
    std::vector<std::pair<QString, int32_t>> folge;
    // The fixed width makes text order equal to unsigned number order: 16 becomes 00000010 and
    // sorts before 255 as 000000FF. A negative place sorts last.
    for (const auto& [id, b] : FBeschreibungen)
        folge.emplace_back(QStringLiteral("%1").arg(uint32_t(b->Ordnung()), 8, 16, QLatin1Char('0')).toUpper(), id);
    std::sort(folge.begin(), folge.end());
    QString s;
    for (const auto& [schluessel, id] : folge)
        s += Beschreibung(id).FormatOldStyle(LMerkmalwert(id));
    return s;
}

namespace {

// Indexed by TMerkmalTyp; an enumeration keeps no values of one run-time type.
const std::array<PTypeInfo, 6>& mandantBaseMerkmalTypen()
{
    static const std::array<PTypeInfo, 6> typen = {GetTypeInfoPP(tikBoolean), nullptr, GetTypeInfoPP(tikInteger),
                                                   GetTypeInfoPP(tikExtended), GetTypeInfoPP(tikString),
                                                   GetTypeInfoPP(tikTDateTime)};
    return typen;
}

} // namespace

PTypeInfo TMerkmale::MerkmalTypZuTypeInfo(TMerkmalTyp typ)
{
    // The range is checked first because typ is used directly as the array index.
    Assert(typ >= mtBoolean && typ <= mtDatum, QStringLiteral("TMerkmale.MerkmalTypZuTypeInfo"));
    return mandantBaseMerkmalTypen()[size_t(typ)];
}

TMerkmalTyp TMerkmale::TypeInfoZuMerkmalTyp(PTypeInfo typeInfo)
{
    const auto& typen = mandantBaseMerkmalTypen();
    // Matches by type name, not by pointer. The empty slot is skipped, so mtEnum is never
    // returned, and a null typeInfo ends in the exception.
    for (size_t i = 0; i < typen.size(); ++i)
        if (typen[i] && typeInfo && typen[i]->Name == typeInfo->Name)
            return TMerkmalTyp(i);
    throw EAssertionFailed(QStringLiteral("TMerkmale.TypeInfoZuMerkmalTyp: %1")
                               .arg(typeInfo ? typeInfo->Name : QStringLiteral("nil")));
}

int32_t TMerkmale::GetMerkmalBeschreibungID(const QString& bezeichnung) const
{
    // The map is ordered by id, so of several descriptions with the same name the lowest id is
    // returned.
    for (const auto& [id, b] : FBeschreibungen)
        if (b->Bezeichnung() == bezeichnung)
            return id;
    return 0;
}

// ---------------------------------------------------------------- TMandantBase

TMandantBase::TMandantBase() = default;
TMandantBase::~TMandantBase() = default;

TMerkmale* TMandantBase::LMerkmale()
{
    // The descriptions are fetched at this moment; an object made while no cache was open keeps
    // none until it is dropped and made again.
    if (!FMerkmale)
        FMerkmale = std::make_unique<TMerkmale>(this);
    return FMerkmale.get();
}

void TMandantBase::Assign(TPersistent* source)
{
    inherited::Assign(source);
    // The fields are already copied when the attribute check can raise. A source that is no
    // TMandantBase hands over its fields only.
    if (auto* quelle = dynamic_cast<TMandantBase*>(source); quelle && quelle != this)
        LMerkmale()->Assign(*quelle->LMerkmale());
}

void TMandantBase::TouchMerkmale()
{
    // One loaded value is enough to skip the full load; the others still come on demand.
    if (!FMerkmale || FMerkmale->LCount() == 0)
        LMerkmale()->Load();
}

bool TMandantBase::HatMerkmal(const QString& bezeichnung) { return LMerkmale()->GetMerkmalBeschreibungID(bezeichnung) != 0; }

int32_t TMandantBase::LOffeneAufgabenanzahl()
{
    const TMandantBaseIdentitaet id = mandantBaseIdentitaet(this);
    TBaseAufgabe a;
    int32_t n = 0;
    for (bool da = mandantBaseErsteAufgabe(a, id); da; da = mandantBaseLies(a, 6) && mandantBaseGleicheAufgabe(a, id))
        if (!a.fErledigt)
            ++n;
    return n;
}

bool TMandantBase::BeforeRemove()
{
    // Checked before the first task goes: a refused removal keeps tasks and permissions.
    RICheckRemoveFirst();
    const TMandantBaseIdentitaet id = mandantBaseIdentitaet(this);
    TBaseAufgabe a;
    // Each removal is followed by a new search from the record's first task, so no position has to
    // survive the removal.
    while (mandantBaseErsteAufgabe(a, id))
        a.GetPB()->Remove();

    // Permissions are keyed by a 4-byte primary key; a table with another key has none, and its
    // records must stay removable.
    if (ExtractToKeyBuffer(0).len != 4)
        return inherited::BeforeRemove();
    TBaseDSBerechtigung r;
    r.GetPB();
    const int32_t pk = TMerkmale::GetPrimaryKey(this);
    auto gleich = [&] { return r.LDatenbankname() == id.datenbank && r.LTabellenname() == id.tabelle && r.fPrimarykey == pk; };
    // Greater or equal: a permission of the lowest group and kind belongs to the record as well.
    for (;;) {
        // The key is set again on every pass, since the read replaces it with the row it found.
        r.SetKeyDatensatz(id.datenbank, id.tabelle, pk, 0, braKeine);
        if (!mandantBaseLies(r, 9) || !gleich())
            break;
        r.GetPB()->Remove();
    }
    return inherited::BeforeRemove();
}

void TMandantBase::AfterRemove(int16_t status)
{
    inherited::AfterRemove(status);
    // A failed removal keeps the record, and so its values.
    if (status != 0 || !mandantMerkmale || !mandantMerkmale->HatMerkmale(mandantMerkmale->MBTabellenname(this)))
        return;
    // Only the class that owns the value key deletes; a class whose values are kept under another
    // class leaves them in place.
    if (mandantMerkmale->MWRC(ClassType(), 0) == ClassType())
        LMerkmale()->Remove();
}

void TMandantBase::AfterChange()
{
    inherited::AfterChange();
    // No object means no value was read or set, so there is nothing to write.
    if (FMerkmale)
        FMerkmale->Save();
}

void TMandantBase::AfterStateChange()
{
    inherited::AfterStateChange();
    // The values belong to the previous state of the record; the next access reads them afresh.
    // Pointers obtained from LMerkmale end here.
    FMerkmale.reset();
}

void TMandantBase::CleanUp()
{
    inherited::CleanUp();
    FMerkmale.reset();
}

void TMandantBase::DetailModelLoad()
{
    inherited::DetailModelLoad();
    TouchMerkmale();
}
