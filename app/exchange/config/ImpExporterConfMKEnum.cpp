/*
 * Answers the import's repeated look-ups of enumeration values, nations, languages and currencies
 * from small lists in memory. An importer takes the key from the line, checks that the lists still
 * belong to the current snapshot, searches its list and goes to the database only on a miss,
 * keeping a copy of what it reads. The lists, the remembered snapshot and the read counter are
 * static and shared by every importer here. Pointers from a list stay valid only until that list
 * drops or clears its records, so the data is copied out at once.
 */
#include "app/exchange/config/ImpExporterConfMKEnum.h"

#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include <deque>

namespace ImpExporterConfMKEnum {

namespace {

// The limit holds for each list on its own, not for the four together.
constexpr size_t kGroesse = 20;

// The list owns its copies. A deque fits because records come in at the back and leave at the
// front.
struct TCache {
    std::deque<std::unique_ptr<TRecord>> liste;
};
// The order is also the index of the table names in CacheGroesse; caAnzahl must stay last, as it
// sizes the array.
enum TArt { caEnum, caNation, caSprache, caWaehrung, caAnzahl };
TCache& Cache(TArt a)
{
    static TCache caches[caAnzahl];
    return caches[a];
}
int& GemerkterSnapshot()
{
    static int id = -1;
    return id;
}

// A record read in another snapshot may be outdated: every cache starts afresh.
void SnapshotPruefen()
{
    // Called before every search, since a list filled under another snapshot must not answer. The
    // new ID is remembered only after the lists are empty.
    if (GetSnapshotID() != GemerkterSnapshot()) {
        EnumListenFreigeben();
        GemerkterSnapshot() = GetSnapshotID();
    }
}

void Merken(TArt a, TRecord* gelesen)
{
    TCache& c = Cache(a);
    // Makes room before adding, so a list never exceeds 20: the 21st record pushes out the oldest.
    // A hit does not renew a record's place, so even one in frequent use leaves in its turn.
    while (c.liste.size() >= kGroesse)
        c.liste.pop_front();
    // The record read stays with the caller; the list keeps its own copy, cut off from its
    // relations.
    std::unique_ptr<TRecord> kopie(gelesen->CreateCopy());
    kopie->ClearRelations();
    c.liste.push_back(std::move(kopie));
}

template <class Match>
TRecord* Suchen(TArt a, Match match)
{
    // Returns the list's own record, which the caller must neither free nor keep beyond the next
    // Merken.
    for (const auto& r : Cache(a).liste)
        if (match(r.get()))
            return r.get();
    return nullptr;
}

void Uebernehmen(TRecord* ziel, TRecord* quelle)
{
    // Copies the bare data block, up to the smaller of the two sizes. Both records must be of the
    // same kind, as nothing here checks the layout.
    std::memcpy(ziel->GetDataPtr(), quelle->GetDataPtr(), size_t(std::min(ziel->GetSize(), quelle->GetSize())));
}

// The key value of the record a line filled, and how a record of the table is read by it.
struct TNationArt {
    static constexpr TArt art = caNation;
    // A record of another class, or none, gives an empty key, and SearchRecord then skips both
    // list and database. The unchecked cast in SetzeSchluessel relies on this: it is reached only
    // with a key that came from a matching record.
    static QString Schluessel(TRecord* r) { auto* n = dynamic_cast<TBaseNation*>(r); return n ? n->LCode().trimmed() : QString(); }
    static void SetzeSchluessel(TRecord* r, const QString& k) { static_cast<TBaseNation*>(r)->SetKeyAlle_Nationen(k); }
    static constexpr bool tolerant = true;  // a missing nation is created by the engine
    static constexpr bool immerGefunden = false;
    static QString Name() { return QStringLiteral("Nation-Cached"); }
};
struct TSpracheArt {
    static constexpr TArt art = caSprache;
    static QString Schluessel(TRecord* r) { auto* s = dynamic_cast<TBaseSprache*>(r); return s ? s->LSprache().trimmed() : QString(); }
    static void SetzeSchluessel(TRecord* r, const QString& k) { static_cast<TBaseSprache*>(r)->SetKeySprache(k); }
    static constexpr bool tolerant = false; // a language that does not exist fails its line
    // Makes SearchRecord report a language as found even if the key is empty or the read fails.
    static constexpr bool immerGefunden = true;
    static QString Name() { return QStringLiteral("Sprache-Cached"); }
};
struct TWaehrungArt {
    static constexpr TArt art = caWaehrung;
    static QString Schluessel(TRecord* r) { auto* w = dynamic_cast<TBaseWaehrung*>(r); return w ? w->LBezeichnung().trimmed() : QString(); }
    static void SetzeSchluessel(TRecord* r, const QString& k) { static_cast<TBaseWaehrung*>(r)->SetKeyWaehrung(k); }
    static constexpr bool tolerant = false;
    static constexpr bool immerGefunden = false;
    static QString Name() { return QStringLiteral("Waehrung-Cached"); }
};

template <class A>
class TCachedLookup : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;

    bool SearchRecord() override
    {
        TRecord* rec = Created();
        // The line's values must be in the record first, because the key is read from there and
        // not from the line.
        InsertData();
        const QString key = A::Schluessel(rec);
        bool gefunden = false;
        if (!key.isEmpty()) {
            SnapshotPruefen();
            // A record that is changed or removed must stand on its own position: only look-ups
            // take the cached copy.
            const bool nurNachschlagen = DataLine.Mode == dlmSearch || DataLine.Mode == dlmSimpleImpExport;
            // Keys are compared trimmed but with case, so "at" does not find a cached "AT".
            TRecord* treffer = nurNachschlagen ? Suchen(A::art, [&](TRecord* r) { return A::Schluessel(r) == key; }) : nullptr;
            if (treffer) {
                Uebernehmen(rec, treffer);
                gefunden = true;
            } else {
                // Counts every attempt, including those that find nothing. A miss is not
                // remembered, so an unknown key is read again each time.
                ++DatenbankLesungen();
                TMkPB* pb = rec->GetPB();
                if (A::tolerant)
                    pb->SetStatusFilter({4});
                else
                    pb->SetStatusFilter({});
                A::SetzeSchluessel(rec, key);
                pb->Get(5);
                gefunden = pb->status() == 0;
                // Kept in every mode: a read made for a change also serves later look-ups.
                if (gefunden)
                    Merken(A::art, rec);
            }
        }
        // Nations and currencies not found go on with a new record and report false. For languages
        // neither happens, and the record keeps what the line filled in.
        if (!gefunden && !A::immerGefunden)
            NewRecord();
        return gefunden || A::immerGefunden;
    }

};

// An enumeration value by its base id and short code; a line without either, or a value that
// does not exist, gives no record.
class TConfMKImpexpEnum : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;

    // The enumeration rows publish no base: it comes as the enumeration's identifier (or number)
    // from the referring field's override "base", else from the configuration's field "base".
    int32_t KonfigurierteBasis() const
    {
        // The referring field's override goes before the configuration's own field. Text that is
        // no known identifier is read as a number, so "17" gives 17; anything else gives 0, which
        // CreateRecord treats as no base.
        QString text = GetStaticOverrideData(QStringLiteral("base"));
        if (text.isEmpty())
            if (const TImpExporterFieldConfig* f = Configuration().GetFieldInfoByName(QStringLiteral("base")))
                text = f->StaticData;
        int32_t base = 0;
        if (!IdentToEnumID(text.trimmed(), base))
            base = text.trimmed().toInt();
        return base;
    }

    TImpExpObject CreateRecord() override
    {
        if (!FreeCreatedRecs)
            CreatedRecord = {};
        NewRecord();
        InsertData();
        auto* e = dynamic_cast<TDDEnum*>(Created());
        // A base already in the record wins over the configured one.
        const int32_t base = e ? (e->d.Base != 0 ? e->d.Base : KonfigurierteBasis()) : 0;
        if (!e || base == 0 || e->GetShort().trimmed().isEmpty()) {
            CreatedRecord.destroy();
            return {};
        }
        const QString kurz = e->GetShort().trimmed();
        SnapshotPruefen();
        // Base and code must both match, because the same short code may occur under several
        // bases. The cast needs no check: only this method adds to the enumeration list, and it
        // adds only TDDEnum records.
        TRecord* treffer = Suchen(caEnum, [&](TRecord* r) {
            auto* x = static_cast<TDDEnum*>(r);
            return x->d.Base == base && x->GetShort().trimmed() == kurz;
        });
        if (!treffer) {
            ++DatenbankLesungen();
            // Reads into a separate record of the same class, so the one filled from the line
            // stays untouched until a match is certain.
            std::unique_ptr<TRecord> lesen(Created()->RecClassType()->Create());
            lesen->ReInit();
            lesen->GetPB()->SetStatusFilter({4});
            static_cast<TDDEnum*>(lesen.get())->SetKeyBaseShort(base, kurz);
            lesen->GetPB()->Get(5);
            if (lesen->GetPB()->status() == 0) {
                Merken(caEnum, lesen.get());
                // lesen is freed at the end of this block, so treffer must point to the copy that
                // Merken has just put at the back.
                treffer = Cache(caEnum).liste.back().get();
            }
        }
        if (!treffer) {
            CreatedRecord.destroy();
            return {};
        }
        Uebernehmen(Created(), treffer);
        // Hands the record to the caller and empties the member, so that this importer does not
        // destroy it later.
        TImpExpObject r = CreatedRecord;
        CreatedRecord = {};
        return r;
    }

};

} // namespace

void Registrieren()
{
    // Enumeration values are read from the open client's enumeration table.
    RegisterImpExpTabellenKlasse(DMandant::TDEnum::StaticClass());
    RegisterConfMKImpExporter(QStringLiteral("Enum-Cached"), KonfigurierteKlasse<TConfMKImpexpEnum>(QStringLiteral("TConfMKImpexpEnum")));
    // The class name is built from the registered name, here "TConfMKImpexpNation-Cached".
    RegisterConfMKImpExporter(TNationArt::Name(), KonfigurierteKlasse<TCachedLookup<TNationArt>>(QStringLiteral("TConfMKImpexp") + TNationArt::Name()));
    RegisterConfMKImpExporter(TSpracheArt::Name(), KonfigurierteKlasse<TCachedLookup<TSpracheArt>>(QStringLiteral("TConfMKImpexp") + TSpracheArt::Name()));
    RegisterConfMKImpExporter(TWaehrungArt::Name(), KonfigurierteKlasse<TCachedLookup<TWaehrungArt>>(QStringLiteral("TConfMKImpexp") + TWaehrungArt::Name()));
}

void EnumListenFreigeben()
{
    // Clears all four lists, not only the enumerations, and frees their records. The next look-up
    // simply reads again.
    for (int a = 0; a < caAnzahl; ++a)
        Cache(TArt(a)).liste.clear();
}

int CacheGroesse(const QString& tabelle)
{
    // The position in this list is cast to TArt, so the names must follow that order: "Nation" at
    // 1 is caNation. An unknown name gives 0, the same as an empty list.
    static const QStringList namen {QStringLiteral("Enum"), QStringLiteral("Nation"), QStringLiteral("Sprache"), QStringLiteral("Waehrung")};
    const int i = namen.indexOf(tabelle);
    return i < 0 ? 0 : int(Cache(TArt(i)).liste.size());
}

// Returned by reference, so a caller can reset the count as well as read it.
int& DatenbankLesungen()
{
    static int n = 0;
    return n;
}

} // namespace ImpExporterConfMKEnum
