/*
 * Builds the model of a dictionary from its catalogue and avoids repeating that work.
 * LoadDictionary takes the packed bytes of "Schema.ddd", which is created when absent or outdated,
 * and first looks for a model parked from the same bytes; otherwise it unpacks them and lets
 * ReadSchema build the objects. Without the cache ReadSchema walks the catalogue files itself. On
 * closing, ParkSchemaModel keeps an unchanged model in a process-wide list, where a fingerprint
 * decides what counts as unchanged. WriteSchema and ReadSchema must agree on the order of
 * sections.
 */
#include "base/records/SSMkAccDictRead.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <zlib.h>

#include <sys/file.h>

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <unordered_map>

namespace {

// The messages are built only on failure: reading a schema passes here some hundred thousand times.
template <class T> T* slotOf(const std::vector<T*>& map, int id, const QString& what)
{
    // Ids start at 1 and id 7 is held in slot 6. Zero, negative ids, ids past the end and empty
    // slots all fail here, and the access below relies on a failed assertion not returning.
    if (!(id >= 1 && id <= int(map.size()) && map[size_t(id - 1)]))
        Assert(false, QStringLiteral("SSMkAcc.TDictionary.ReadSchema\r\n%1 %2 fehlt").arg(what).arg(id));
    return map[size_t(id - 1)];
}

template <class T> void putSlot(std::vector<T*>& map, int id, T* obj, const QString& what)
{
    // Ids are stored as int16_t, hence the upper limit of 32767.
    if (!(id >= 1 && id <= 32767))
        Assert(false, QStringLiteral("SSMkAcc.TDictionary.ReadSchema\r\n%1: ungültige Id %2").arg(what).arg(id));
    // Growing fills the gap with null: id 10 put into a list of 4 leaves slots 4 to 8 empty and
    // uses slot 9.
    if (int(map.size()) < id)
        map.resize(size_t(id), nullptr);
    map[size_t(id - 1)] = obj;
}

// The domains and their attributes always come from the folder's own catalogue files; the reader
// of the schema cache and a model taken over from a closed dictionary share this step.
void readDomains(TDictionary* dict)
{
    WalkCatalogueFile<TDDDomain>(1, [&](TDDDomain& r) {
        TDomain* d = dict->AddDomain(TDomain::CreateFromDDDomain(r));
        putSlot(dict->fDomainFixup, r.d.Id, d, QStringLiteral("Domäne"));
    });
}

// An attribute of a field or domain; a domain attribute refers to its domain when domains are read.
void attachAttrib(TDictionary* dict, TContainsAttribs* owner, const TDDAttrib& r, bool withDomains)
{
    // Held by a smart pointer, because the domain lookup can fail before the owner has taken the
    // attribute over.
    std::unique_ptr<TAttrib> attrib(r.CreateAttrib());
    // Without domains fDomain stays unset and only the stored fDomainId is known.
    if (withDomains)
        if (auto* da = dynamic_cast<TDomainAttrib*>(attrib.get()))
            da->fDomain = slotOf(dict->fDomainFixup, da->fDomainId, QStringLiteral("Domäne"));
    // The null text is refreshed after every attribute, so fNullStr matches the attributes
    // attached so far.
    owner->AddAttrib(attrib.release());
    if (auto* f = dynamic_cast<TField*>(owner))
        f->fNullStr = f->GetNullStr();
}

void readDomainAttribs(TDictionary* dict)
{
    // A domain's attributes may refer to another domain, so readDomains must have filled all the
    // slots before this runs.
    WalkCatalogueFile<TDDDAttrib>(0, [&](TDDDAttrib& r) {
        attachAttrib(dict, slotOf(dict->fDomainFixup, r.d.Id, QStringLiteral("Domäne")), r, true);
    });
}

// Catalogue classes looked their tables up while reading; only the enumeration class stays
// bound, so that referential checks recognise the enumeration table.
void bindEnumerationClass(TDictionary* dict)
{
    for (const auto& t : dict->fTables)
        if (t->fRecordClass && t->fRecordClass != TDDEnum::StaticClass() && t->GetDictionary())
            t->fRecordClass = nullptr;
    // Called for its effect, as the result is not used: the lookup binds the enumeration class to
    // its table.
    TDDEnum::StaticClass()->GetTable();
}

} // namespace

void TDictionary::ReadSchema(QIODevice* s, bool withDomains)
{
    // The model about to be built has no known origin yet. LoadDictionary sets one afterwards, and
    // only for a read through the cache.
    fModelOrigin.reset();
    TWaitScope wait;
    WaitIndicator().Init(0, 7, QStringLiteral("Öffne Datenbank:"));
    WaitIndicator().Info(0, fLocation);
    CatalogueScope scope(this);
    int64_t progress = 0;
    // Seven calls follow, matching the 7 given to Init. The step for domains is counted even when
    // they are not read, so the display still reaches its end.
    auto advance = [&progress] { WaitIndicator().Info(++progress, QString()); };

    // Tables come first, since every later section looks them up by id. A stream is read strictly
    // in sequence, so the sections must stand in the order in which WriteSchema puts them.
    EachCatalogueRecord<TDDTable>(s, 1, [&](TDDTable& r) {
        TTable* t = TTable::CreateFromDDTable(r);
        putSlot(fTableFixup, r.d.Id, t, QStringLiteral("Tabelle"));
        AddTable(t);
    });
    advance();

    EachCatalogueRecord<TDDField>(s, 4, [&](TDDField& r) {
        // Such rows produce no field and no slot, so an index or attribute that names their id
        // fails in slotOf.
        if (r.d.DataType == 255)
            return;
        TTable* t = slotOf(fTableFixup, r.d.File, QStringLiteral("Tabelle"));
        TField* f = TField::CreateFromDDField(r, t);
        t->AddField(f);
        putSlot(fFieldFixup, r.d.Id, f, QStringLiteral("Feld"));
    });
    // A catalogue made in compatibility mode declares no reserved column in its table list.
    if (TTable* xf = GetTable(QStringLiteral("X$File")); xf && !xf->GetFieldByOffset(87)) {
        // The class binding is saved and put back around AddField, so that adding the column
        // leaves it as it was.
        const TRecordClassInfo* bound = xf->fRecordClass;
        // Offset 87 is 2 + 20 + 64 + 1, and 10 bytes complete the 97 of DDTableRow. Id -1 marks a
        // field without a catalogue entry, and it gets no slot in fFieldFixup.
        xf->AddField(new TField(-1, QStringLiteral("Reserved"), 0, 87, 10, 0));
        xf->fRecordClass = bound;
    }
    advance();

    // Has to precede the attributes, because attachAttrib resolves domain ids at once.
    if (withDomains)
        readDomains(this);
    advance();

    auto fieldAttrib = [&](TDDAttrib& r) {
        attachAttrib(this, slotOf(fFieldFixup, r.d.Id, QStringLiteral("Feld")), r, withDomains);
    };
    EachCatalogueRecord<TDDAttrib>(s, 0, fieldAttrib);
    EachCatalogueRecord<TDDEAttrib>(s, 0, fieldAttrib);
    if (withDomains)
        readDomainAttribs(this);
    advance();

    // Index names by table and index number; a later entry of the same index wins.
    std::unordered_map<int64_t, std::unique_ptr<TDDDIndex>> names;
    // Puts the table in the upper half and the number in the lower: table 3, index 2 gives 3 *
    // 4294967296 + 2 = 12884901890. The cast to unsigned stops a negative number from spreading
    // its sign bits over the table half.
    auto nameKey = [](int32_t file, int32_t number) { return (int64_t(file) << 32) | uint32_t(number); };
    EachCatalogueRecord<TDDDIndex>(s, 2, [&](TDDDIndex& r) {
        // The row is copied because the names are needed in the next section, when the walk has
        // long moved on from r.
        auto copy = std::make_unique<TDDDIndex>();
        copy->d = r.d;
        names[nameKey(r.d.File, r.d.Number)] = std::move(copy);
    });
    advance();

    // Carried from row to row: a row with part 0 opens an index and the following rows extend it.
    // The segments of an index must therefore arrive together, with part 0 first.
    TIndex* current = nullptr;
    EachCatalogueRecord<TDDIndex>(s, 2, [&](TDDIndex& r) {
        TTable* t = slotOf(fTableFixup, r.d.File, QStringLiteral("Tabelle"));
        TField* f = slotOf(fFieldFixup, r.d.Field, QStringLiteral("Feld"));
        // The messages are built only on failure: reading a large schema passes here thousands of times.
        if (f->fTable != t)
            Assert(false, QStringLiteral("SSMkAcc.TDictionary.ReadSchema\r\n") + r.IdText());
        if (r.d.Part == 0) {
            const auto found = names.find(nameKey(r.d.File, r.d.Number));
            const TDDDIndex* name = found != names.end() ? found->second.get() : nullptr;
            // Numbers 0 to 118 are accepted, and each only once within its table.
            if (!(r.d.Number >= 0 && r.d.Number < 119 && !t->GetIndexByNo(r.d.Number)))
                Assert(false, QStringLiteral("SSMkAcc.TDictionary.ReadSchema\r\n") + r.IdText());
            current = TIndex::CreateFromDDIndex(r, t, name);
            t->AddIndex(current);
        }
        // Catches a segment that does not continue the open index. After part 0 of index 1, part 1
        // of index 1 passes, whereas part 1 of index 2 fails because no part 0 has opened that
        // index.
        if (!(current && current->fTable == t && current->fNo == r.d.Number))
            Assert(false, QStringLiteral("SSMkAcc.TIndex.AddSegmentFromDDIndex\r\n") + r.IdText());
        current->AddSegmentFromDDIndex(r, f);
    });
    advance();

    EachCatalogueRecord<TDDDRelate>(s, 0, [&](TDDDRelate& r) {
        TTable* pt = slotOf(fTableFixup, r.d.PID, QStringLiteral("Tabelle"));
        TTable* dt = slotOf(fTableFixup, r.d.FID, QStringLiteral("Tabelle"));
        // GetIndexByNo answers null for a number the table does not have, and the relation then
        // receives null for that side. The smart pointer frees the relation if one of the field
        // ids below is missing.
        std::unique_ptr<TRelate> rel(
            TRelate::CreateFromDDRelate(r, dt->GetIndexByNo(r.d.FIndex), dt, pt->GetIndexByNo(r.d.PIndex), pt));
        // Left and right fields are added in turn, so two pairs give the list left 0, right 0,
        // left 1, right 1.
        for (int i = 0; i < r.GetDenCount(); ++i) {
            rel->AddDenField(slotOf(fFieldFixup, r.GetDenLeftId(i), QStringLiteral("Feld")));
            rel->AddDenField(slotOf(fFieldFixup, r.GetDenRightId(i), QStringLiteral("Feld")));
        }
        AddRelation(rel.release());
    });
    advance();

    bindEnumerationClass(this);
}

void ReadSchema(TDictionary* dict, QIODevice* stream, bool withDomains) { dict->ReadSchema(stream, withDomains); }

namespace {
// A section is the number of records followed by the records. The number is known only after the
// walk, so the records are collected in memory first; an empty file yields just the count 0.
template <class R> void writeSection(QIODevice& s, int8_t keyNo, const std::function<void(R&)>& adjust = {})
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    int32_t count = 0;
    WalkCatalogueFile<R>(keyNo, [&](R& r) {
        // The change is made to the record in memory just before it is written to the buffer, and
        // nothing here stores it back in the catalogue.
        if (adjust)
            adjust(r);
        r.Write(buf);
        ++count;
    });
    WriteLongintToStream(count, s);
    WriteBufferToStream(s, buf.data().constData(), buf.data().size());
}
} // namespace

void TDictionary::WriteSchema(QIODevice& s, bool narrowTypes)
{
    TWaitScope wait;
    WaitIndicator().Init(0, 6, QStringLiteral("Initialisiere Schema-Cache"));
    WaitIndicator().Info(0, fLocation);
    CatalogueScope scope(this);
    int64_t progress = 0;
    auto advance = [&progress] { WaitIndicator().Info(++progress, QString()); };
    // Nothing but the counts separates the sections, so their order is the format. A section added
    // or moved here needs the same change in ReadSchema. The display has six steps for seven
    // sections, as none follows the last.
    writeSection<TDDTable>(s, 1);
    advance();
    writeSection<TDDField>(s, 4, [&](TDDField& r) {
        if (!narrowTypes)
            return;
        // Types 25 and 26 become 0 and 11 at half the size: a field of type 25 with 40 bytes is
        // written as type 0 with 20. MakeSchemaCache passes false, so the folder's own cache keeps
        // the wide types.
        if (r.d.DataType == 25 || r.d.DataType == 26) {
            r.d.DataType = r.d.DataType == 25 ? 0 : 11;
            r.d.Size = int16_t(r.d.Size / 2);
        }
    });
    advance();
    writeSection<TDDAttrib>(s, 0);
    advance();
    writeSection<TDDEAttrib>(s, 0);
    advance();
    writeSection<TDDDIndex>(s, 1);
    advance();
    writeSection<TDDIndex>(s, 2);
    advance();
    writeSection<TDDDRelate>(s, 0);
}

void WriteSchema(TDictionary* dict, QIODevice& s, bool narrowTypes) { dict->WriteSchema(s, narrowTypes); }

namespace {
QString cacheFileName(TDictionary* dict) { return dict->fLocation + QStringLiteral("Schema.ddd"); }

QByteArray zlibPack(const QByteArray& raw)
{
    // compressBound gives the largest size the result can have, so compress2 cannot run out of
    // room. It then sets n to the length really used, and the buffer is cut to that.
    uLongf n = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.constData()),
                  uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw EWriteError(QStringLiteral("Schema-Cache kann nicht komprimiert werden"));
    out.truncate(qsizetype(n));
    return out;
}

QByteArray zlibUnpack(const QByteArray& packed)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        throw EReadError(QStringLiteral("Schema-Cache kann nicht gelesen werden"));
    // The unpacked length is not stored in the cache, so the output grows in pieces of at most
    // 65536 bytes.
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    int rc = Z_OK;
    char chunk[65536];
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        // avail_out tells what was left free: with 5536 remaining, 60000 bytes are appended.
        out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    // Only this code shows that the stream is complete and its checksum correct. The inflate state
    // has been released before, so the exception does not leak it.
    if (rc != Z_STREAM_END)
        throw EReadError(QStringLiteral("Schema-Cache beschädigt"));
    return out;
}

// The header is valid when its text matches and its build is the one expected (0 adopts it).
bool headerValid(QFile& f, TDictionary* dict)
{
    // The signature takes 22 bytes and the build number 4, so after a successful check the file
    // stands at byte 26, where the packed data begins.
    if (f.read(22) != SchemaCacheSignature())
        return false;
    int32_t build = 0;
    if (f.read(reinterpret_cast<char*>(&build), 4) != 4)
        return false;
    // With fBuild 0 and 37 in the file, fBuild becomes 37 and the cache is accepted. With fBuild
    // 38 the same file is refused and CreateSchemaCache writes it again.
    if (dict->fBuild == 0)
        dict->fBuild = build;
    return build == dict->fBuild;
}
} // namespace

namespace {
// Readers share the cache; a dictionary opened exclusively holds it alone. A rebuild needs it
// free of holders. Advisory locks serve as the file's sharing mode.
bool lockFile(QFile& f, int how) { return ::flock(f.handle(), how | LOCK_NB) == 0; }

QString heldText(const QString& name)
{
    return QStringLiteral("Datei %1 kann nicht geöffnet werden: sie wird von einem anderen Programm verwendet.").arg(name);
}
} // namespace

void MakeSchemaCache(TDictionary* dict)
{
    const QString name = cacheFileName(dict);
    QBuffer raw;
    raw.open(QIODevice::WriteOnly);
    // The catalogue is read and packed before the file is touched, so a failure up to here leaves
    // an existing cache as it was.
    dict->WriteSchema(raw, false);
    const QByteArray packed = zlibPack(raw.data());
    QFile f(name);
    // This mode does not empty the file. That happens through resize only once the exclusive lock
    // is held, so a cache that others are reading keeps its content.
    if (!f.open(QIODevice::ReadWrite))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(name, f.errorString()));
    // The attempt does not wait. A lock belongs to the open file, not to the process, so a cache
    // held by another dictionary of this same program also makes it fail.
    if (!lockFile(f, LOCK_EX))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden: sie wird von einem anderen Programm verwendet.")
                                .arg(name));
    try {
        const int32_t build = dict->fBuild;
        if (!f.resize(0) || f.write(SchemaCacheSignature()) != 22 || f.write(reinterpret_cast<const char*>(&build), 4) != 4
            || f.write(packed) != packed.size() || !f.flush())
            throw EWriteError(QStringLiteral("Datei %1 kann nicht geschrieben werden. %2").arg(name, f.errorString()));
        f.close();
    } catch (...) {
        // A half-written file is removed, so the next open finds no cache and builds a new one.
        f.close();
        QFile::remove(name);
        throw;
    }
}

std::unique_ptr<QFile> CreateSchemaCache(TDictionary* dict)
{
    const QString name = cacheFileName(dict);
    const int how = dict->fOpenMode == -4 ? LOCK_EX : LOCK_SH;
    // Answers null when the file cannot be opened, which leads to a rebuild, but throws when
    // someone else holds it, since a rebuild could not get the lock either.
    auto open = [&]() -> std::unique_ptr<QFile> {
        auto f = std::make_unique<QFile>(name);
        if (!f->open(QIODevice::ReadOnly))
            return nullptr;
        if (!lockFile(*f, how))
            throw EFOpenError(heldText(name));
        return f;
    };
    std::unique_ptr<QFile> f;
    if (QFile::exists(name)) {
        f = open();
        // Closing the file here also gives up its lock. If it were kept, it would block the
        // exclusive lock that MakeSchemaCache needs on the same file.
        if (f && !headerValid(*f, dict))
            f.reset();
    }
    if (!f) {
        MakeSchemaCache(dict);
        f = open();
        // The check is needed for the new file too, because it moves the read position past the
        // header.
        Assert(f && headerValid(*f, dict), QStringLiteral("SSMkAcc.TDictionary.CreateSchemaCache"));
    }
    return f;
}

namespace {
// The compressed stream behind the header of dict's cache, which dict holds open from then on.
QByteArray packedSchemaCache(TDictionary* dict)
{
    // The file is opened once and stays in fSchemaCache, so its lock lasts as long as the
    // dictionary keeps it there.
    if (!dict->fSchemaCache)
        dict->fSchemaCache = CreateSchemaCache(dict);
    QFile& f = *dict->fSchemaCache;
    // 22 bytes of signature and 4 of build number are skipped. The position is set explicitly,
    // because an earlier call may have read the file to its end.
    if (!f.seek(26))
        throw EReadError(QStringLiteral("Schema-Cache beschädigt"));
    return f.readAll();
}

// A closed dictionary's model kept for the next open of the same schema: reading a large schema
// is most of the time of opening a client, and a program opens the same clients again and again.
struct TParkedModel {
    std::shared_ptr<TSchemaModelOrigin> origin;
    // Moving these lists moves only the pointers and not the objects, so the slot lists and the
    // links between tables, fields and relations stay valid.
    std::vector<std::unique_ptr<TTable>> tables;
    std::vector<std::unique_ptr<TRelate>> relations;
    std::vector<TTable*> tableFixup;
    std::vector<TField*> fieldFixup;
};

// A few schemas at once: a client with the system and program-global databases beside it.
constexpr size_t ParkedModelLimit = 4;

// A dictionary closed while the process ends, after the kept models are gone, keeps nothing.
bool g_parkingClosed = false;

// Its destructor runs at process end and sets the flag. The flag is a plain bool outside the
// object, so it can still be read after the list is gone.
struct TParkedModels {
    std::vector<TParkedModel> models;
    ~TParkedModels() { g_parkingClosed = true; }
};

std::vector<TParkedModel>& parkedModels()
{
    static TParkedModels parked;
    return parked.models;
}

// Takes over the parked model read from the same stream for the same build and kind of open;
// false when there is none. The domains are read from the folder anew.
bool adoptParkedModel(TDictionary* dict, const QByteArray& packed, bool withDomains)
{
    if (g_parkingClosed)
        return false;
    std::vector<TParkedModel>& models = parkedModels();
    const auto found = std::find_if(models.begin(), models.end(), [&](const TParkedModel& m) {
        // The two cheap comparisons come first and the packed bytes last. dict->fBuild is already
        // final, as checking the cache header may have replaced a 0 by the stored number.
        return m.origin->withDomains == withDomains && m.origin->build == dict->fBuild && m.origin->packed == packed;
    });
    if (found == models.end())
        return false;
    TParkedModel model = std::move(*found);
    // Taken out of the list, since a model can serve one dictionary at a time. A second open of
    // the same schema meanwhile reads it anew.
    models.erase(found);
    dict->fTables = std::move(model.tables);
    dict->fRelations = std::move(model.relations);
    dict->fTableFixup = std::move(model.tableFixup);
    dict->fFieldFixup = std::move(model.fieldFixup);
    dict->fModelOrigin = std::move(model.origin);
    // The user sees the open as a read of the schema.
    TWaitScope wait;
    WaitIndicator().Init(0, 7, QStringLiteral("Öffne Datenbank:"));
    WaitIndicator().Info(0, dict->fLocation);
    CatalogueScope scope(dict);
    // Domain objects are not parked and ParkSchemaModel clears the links to them, so each domain
    // attribute of a field is tied to the newly read domain by its stored id.
    if (withDomains) {
        readDomains(dict);
        readDomainAttribs(dict);
        for (TField* f : dict->fFieldFixup)
            if (f)
                for (const auto& a : f->fAttributes)
                    if (auto* da = dynamic_cast<TDomainAttrib*>(a.get()))
                        da->fDomain = slotOf(dict->fDomainFixup, da->fDomainId, QStringLiteral("Domäne"));
    }
    bindEnumerationClass(dict);
    WaitIndicator().Info(7, QString());
    return true;
}
} // namespace

QByteArray LoadSchemaCache(TDictionary* dict) { return zlibUnpack(packedSchemaCache(dict)); }

void LoadDictionary(TDictionary* dict, bool cached, bool withDomains)
{
    if (cached) {
        QByteArray packed = packedSchemaCache(dict);
        if (!adoptParkedModel(dict, packed, withDomains)) {
            QBuffer schema;
            schema.setData(zlibUnpack(packed));
            schema.open(QIODevice::ReadOnly);
            dict->ReadSchema(&schema, withDomains);
            // Set after ReadSchema, which clears fModelOrigin at its start. The fingerprint is
            // taken before the listeners hear of the opening, so anything they change in the model
            // counts as a change.
            auto origin = std::make_shared<TSchemaModelOrigin>();
            origin->packed = std::move(packed);
            origin->build = dict->fBuild;
            origin->withDomains = withDomains;
            origin->fingerprint = SchemaModelFingerprint(dict);
            dict->fModelOrigin = std::move(origin);
        }
    } else {
        // No origin is recorded on this way, so the model is not parked when the dictionary
        // closes.
        dict->ReadSchema(nullptr, withDomains);
    }
    dict->BroadCastDBOperation(doOpen);
}

size_t SchemaModelFingerprint(const TDictionary* dict)
{
    size_t h = 0;
    // Each value is mixed into the state left by the ones before it, so the order of fields or
    // segments counts as well. List lengths are mixed in ahead of most lists, so an element moving
    // from one list to its neighbour shows.
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    auto text = [&mix](const QString& s) { mix(qHash(s)); };
    auto fieldRef = [&mix](const TField* f) {
        // References are expressed by ids and not by addresses. Going through uint16_t turns -1
        // into 65535 instead of a value with all upper bits set.
        mix(f ? size_t(uint16_t(f->fId)) : 0);
        mix(f && f->fTable ? size_t(uint16_t(f->fTable->fId)) : 0);
    };
    auto indexRef = [&mix](const TIndex* i) {
        // Index number 0 is valid, so a missing index needs a value of its own.
        mix(i ? size_t(uint16_t(i->fNo)) : 0xffff);
        mix(i && i->fTable ? size_t(uint16_t(i->fTable->fId)) : 0);
    };
    auto tableRef = [&mix](const TTable* t) { mix(t ? size_t(uint16_t(t->fId)) : 0); };
    auto attribs = [&](const TContainsAttribs* owner) {
        mix(owner->fFlags);
        mix(owner->fAttributes.size());
        // Walked at every closing: the class is told by its type, without allocating.
        for (const auto& a : owner->fAttributes) {
            // Dereferencing gives the class of the actual object. The comparisons below match
            // exactly that class, while the cast for token attributes also accepts derived ones,
            // among which TEnumIDAttrib adds its base. An attribute class with further data needs
            // a branch here, or changes to that data go unnoticed.
            const std::type_info& type = typeid(*a);
            mix(type.hash_code());
            mix(a->fAttribType);
            mix(size_t(uint16_t(a->fId)));
            if (type == typeid(TSFXAttrib)) {
                mix(static_cast<const TSFXAttrib*>(a.get())->fFlags);
                text(static_cast<const TSFXAttrib*>(a.get())->fName);
            } else if (type == typeid(TFlagsAttrib)) {
                mix(static_cast<const TFlagsAttrib*>(a.get())->fFlags);
            } else if (type == typeid(TDomainAttrib)) {
                // The domain's id is used and not the fDomain pointer, so linked and unlinked
                // domains give the same result.
                mix(size_t(uint16_t(static_cast<const TDomainAttrib*>(a.get())->fDomainId)));
            } else if (const auto* t = dynamic_cast<const TTokenAttrib*>(a.get())) {
                mix(t->fTokens.size());
                for (const QString& token : t->fTokens)
                    text(token);
                if (type == typeid(TEnumIDAttrib))
                    mix(size_t(uint32_t(static_cast<const TEnumIDAttrib*>(a.get())->fBase)));
            }
        }
    };
    // Cloned tables are left out of the count and the content, so cloning a table does not make
    // the model look changed.
    size_t tables = 0;
    for (const auto& t : dict->fTables) {
        if (t->IsCloned())
            continue;
        ++tables;
        tableRef(t.get());
        text(t->fName);
        text(t->fLocation);
        mix(t->fFlags);
        mix(t->fFields.size());
        for (const TField* f : t->fFields) {
            fieldRef(f);
            text(f->fName);
            mix(f->fDataType);
            mix(size_t(uint16_t(f->fOffset)));
            mix(size_t(uint16_t(f->fSize)));
            mix(f->fDec);
            text(f->fNullStr);
            attribs(f);
        }
        mix(t->fIndices.size());
        for (const TIndex* i : t->fIndices) {
            indexRef(i);
            text(i->fName);
            mix(i->fFlags);
            mix(size_t(uint16_t(i->fSize)));
            mix(i->fSegments.size());
            for (const auto& seg : i->fSegments) {
                mix(size_t(uint16_t(seg->fPart)));
                fieldRef(seg->fField);
                mix(seg->fFlags);
            }
        }
        mix(t->fIndexFixup.size());
        for (const TIndex* i : t->fIndexFixup)
            indexRef(i);
        mix(t->fRelations.size());
        for (const TRelate* r : t->fRelations)
            mix(size_t(uint16_t(r->fId)));
    }
    mix(tables);
    mix(dict->fRelations.size());
    for (const auto& r : dict->fRelations) {
        mix(size_t(uint16_t(r->fId)));
        text(r->fName);
        text(r->fInversename);
        tableRef(r->fPTable);
        indexRef(r->fPIndex);
        tableRef(r->fDTable);
        indexRef(r->fDIndex);
        mix(r->fDeleteRule);
        mix(r->fRelKind);
        mix(r->fDenFields.size());
        for (const TField* f : r->fDenFields)
            fieldRef(f);
    }
    // The slot lists are walked with their gaps, and an empty table slot contributes 0, so a
    // shifted entry changes the result.
    mix(dict->fTableFixup.size());
    for (const TTable* t : dict->fTableFixup)
        tableRef(t);
    mix(dict->fFieldFixup.size());
    for (const TField* f : dict->fFieldFixup)
        fieldRef(f);
    return h;
}

void ParkSchemaModel(TDictionary* dict) noexcept
{
    // Nothing is kept for a model that was not read through the cache, or once the parked list has
    // been destroyed.
    if (!dict->fModelOrigin || g_parkingClosed)
        return;
    try {
        // Cloned tables belong to their record classes' run, not to the schema.
        std::erase_if(dict->fTables, [](const std::unique_ptr<TTable>& t) { return t->IsCloned(); });
        // Bindings and default indexes are not part of the fingerprint, so they would pass the
        // comparison unnoticed and reach the next dictionary if they were not cleared here.
        for (const auto& t : dict->fTables) {
            t->fRecordClass = nullptr;
            t->FDefaultLUKIndex = nullptr;
        }
        // A model changed while it was open is not the schema's any more: it goes with its dictionary.
        if (SchemaModelFingerprint(dict) != dict->fModelOrigin->fingerprint)
            return;
        // The domains are destroyed with this dictionary, so pointers to them must not stay in a
        // parked model.
        for (TField* f : dict->fFieldFixup)
            if (f)
                for (const auto& a : f->fAttributes)
                    if (auto* da = dynamic_cast<TDomainAttrib*>(a.get()))
                        da->fDomain = nullptr;
        TParkedModel model;
        model.origin = std::move(dict->fModelOrigin);
        model.tables = std::move(dict->fTables);
        model.relations = std::move(dict->fRelations);
        model.tableFixup = std::move(dict->fTableFixup);
        model.fieldFixup = std::move(dict->fFieldFixup);
        std::vector<TParkedModel>& models = parkedModels();
        // The front is the model parked longest ago, because adopting removes an entry and closing
        // appends it again. With four models kept, a fifth pushes out the first.
        if (models.size() >= ParkedModelLimit)
            models.erase(models.begin());
        models.push_back(std::move(model));
    } catch (...) {
    }
}

void DropParkedSchemaModels()
{
    // After the list's destruction at process end it must not be touched again.
    if (!g_parkingClosed)
        parkedModels().clear();
}

TDictionary* CreateDictionaryEx(const QString& name, const QString& location, int8_t openMode, bool cached,
                                bool withDomains, int32_t build, void* module)
{
    TWaitScope wait;
    WaitIndicator().Init(0, 0, QStringLiteral("Öffne Datenbank:"));
    // The dictionary is already in the process-wide list here. If loading fails, the smart pointer
    // destroys it and its destructor takes it out of that list.
    std::unique_ptr<TDictionary> dict(TDictionary::CreateEmpty(name, location, openMode));
    dict->FModule = module;
    // Must be set before loading, because the check of the cache header compares against it.
    dict->fBuild = build;
    LoadDictionary(dict.get(), cached, withDomains);
    return dict.release();
}
