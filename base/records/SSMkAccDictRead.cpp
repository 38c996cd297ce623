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

#include <memory>
#include <unordered_map>

namespace {

template <class T> T* slotOf(const std::vector<T*>& map, int id, const QString& what)
{
    Assert(id >= 1 && id <= int(map.size()) && map[size_t(id - 1)],
           QStringLiteral("SSMkAcc.TDictionary.ReadSchema\r\n%1 %2 fehlt").arg(what).arg(id));
    return map[size_t(id - 1)];
}

template <class T> void putSlot(std::vector<T*>& map, int id, T* obj, const QString& what)
{
    Assert(id >= 1 && id <= 32767, QStringLiteral("SSMkAcc.TDictionary.ReadSchema\r\n%1: ungültige Id %2").arg(what).arg(id));
    if (int(map.size()) < id)
        map.resize(size_t(id), nullptr);
    map[size_t(id - 1)] = obj;
}


} // namespace

void TDictionary::ReadSchema(QIODevice* s, bool withDomains)
{
    TWaitScope wait;
    WaitIndicator().Init(0, 7, QStringLiteral("Öffne Datenbank:"));
    WaitIndicator().Info(0, fLocation);
    CatalogueScope scope(this);
    int64_t progress = 0;
    auto advance = [&progress] { WaitIndicator().Info(++progress, QString()); };

    EachCatalogueRecord<TDDTable>(s, 1, [&](TDDTable& r) {
        TTable* t = TTable::CreateFromDDTable(r);
        putSlot(fTableFixup, r.d.Id, t, QStringLiteral("Tabelle"));
        AddTable(t);
    });
    advance();

    EachCatalogueRecord<TDDField>(s, 4, [&](TDDField& r) {
        if (r.d.DataType == 255)
            return;
        TTable* t = slotOf(fTableFixup, r.d.File, QStringLiteral("Tabelle"));
        TField* f = TField::CreateFromDDField(r, t);
        t->AddField(f);
        putSlot(fFieldFixup, r.d.Id, f, QStringLiteral("Feld"));
    });
    // A catalogue made in compatibility mode declares no reserved column in its table list.
    if (TTable* xf = GetTable(QStringLiteral("X$File")); xf && !xf->GetFieldByOffset(87)) {
        const TRecordClassInfo* bound = xf->fRecordClass;
        xf->AddField(new TField(-1, QStringLiteral("Reserved"), 0, 87, 10, 0));
        xf->fRecordClass = bound;
    }
    advance();

    if (withDomains) {
        WalkCatalogueFile<TDDDomain>(1, [&](TDDDomain& r) {
            TDomain* d = AddDomain(TDomain::CreateFromDDDomain(r));
            putSlot(fDomainFixup, r.d.Id, d, QStringLiteral("Domäne"));
        });
    }
    advance();

    auto attach = [&](TContainsAttribs* owner, const TDDAttrib& r) {
        std::unique_ptr<TAttrib> attrib(r.CreateAttrib());
        if (withDomains)
            if (auto* da = dynamic_cast<TDomainAttrib*>(attrib.get()))
                da->fDomain = slotOf(fDomainFixup, da->fDomainId, QStringLiteral("Domäne"));
        owner->AddAttrib(attrib.release());
        if (auto* f = dynamic_cast<TField*>(owner))
            f->fNullStr = f->GetNullStr();
    };
    auto fieldAttrib = [&](TDDAttrib& r) { attach(slotOf(fFieldFixup, r.d.Id, QStringLiteral("Feld")), r); };
    EachCatalogueRecord<TDDAttrib>(s, 0, fieldAttrib);
    EachCatalogueRecord<TDDEAttrib>(s, 0, fieldAttrib);
    if (withDomains)
        WalkCatalogueFile<TDDDAttrib>(0, [&](TDDDAttrib& r) {
            attach(slotOf(fDomainFixup, r.d.Id, QStringLiteral("Domäne")), r);
        });
    advance();

    // Index names by table and index number; a later entry of the same index wins.
    std::unordered_map<int64_t, std::unique_ptr<TDDDIndex>> names;
    auto nameKey = [](int32_t file, int32_t number) { return (int64_t(file) << 32) | uint32_t(number); };
    EachCatalogueRecord<TDDDIndex>(s, 2, [&](TDDDIndex& r) {
        auto copy = std::make_unique<TDDDIndex>();
        copy->d = r.d;
        names[nameKey(r.d.File, r.d.Number)] = std::move(copy);
    });
    advance();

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
            if (!(r.d.Number >= 0 && r.d.Number < 119 && !t->GetIndexByNo(r.d.Number)))
                Assert(false, QStringLiteral("SSMkAcc.TDictionary.ReadSchema\r\n") + r.IdText());
            current = TIndex::CreateFromDDIndex(r, t, name);
            t->AddIndex(current);
        }
        if (!(current && current->fTable == t && current->fNo == r.d.Number))
            Assert(false, QStringLiteral("SSMkAcc.TIndex.AddSegmentFromDDIndex\r\n") + r.IdText());
        current->AddSegmentFromDDIndex(r, f);
    });
    advance();

    EachCatalogueRecord<TDDDRelate>(s, 0, [&](TDDDRelate& r) {
        TTable* pt = slotOf(fTableFixup, r.d.PID, QStringLiteral("Tabelle"));
        TTable* dt = slotOf(fTableFixup, r.d.FID, QStringLiteral("Tabelle"));
        std::unique_ptr<TRelate> rel(
            TRelate::CreateFromDDRelate(r, dt->GetIndexByNo(r.d.FIndex), dt, pt->GetIndexByNo(r.d.PIndex), pt));
        for (int i = 0; i < r.GetDenCount(); ++i) {
            rel->AddDenField(slotOf(fFieldFixup, r.GetDenLeftId(i), QStringLiteral("Feld")));
            rel->AddDenField(slotOf(fFieldFixup, r.GetDenRightId(i), QStringLiteral("Feld")));
        }
        AddRelation(rel.release());
    });
    advance();

    // Catalogue classes looked their tables up while reading; only the enumeration class stays
    // bound, so that referential checks recognise the enumeration table.
    for (const auto& t : fTables)
        if (t->fRecordClass && t->fRecordClass != TDDEnum::StaticClass() && t->GetDictionary())
            t->fRecordClass = nullptr;
    TDDEnum::StaticClass()->GetTable();
}

void ReadSchema(TDictionary* dict, QIODevice* stream, bool withDomains) { dict->ReadSchema(stream, withDomains); }

namespace {
template <class R> void writeSection(QIODevice& s, int8_t keyNo, const std::function<void(R&)>& adjust = {})
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    int32_t count = 0;
    WalkCatalogueFile<R>(keyNo, [&](R& r) {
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
    writeSection<TDDTable>(s, 1);
    advance();
    writeSection<TDDField>(s, 4, [&](TDDField& r) {
        if (!narrowTypes)
            return;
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
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    int rc = Z_OK;
    char chunk[65536];
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw EReadError(QStringLiteral("Schema-Cache beschädigt"));
    return out;
}

// The header is valid when its text matches and its build is the one expected (0 adopts it).
bool headerValid(QFile& f, TDictionary* dict)
{
    if (f.read(22) != SchemaCacheSignature())
        return false;
    int32_t build = 0;
    if (f.read(reinterpret_cast<char*>(&build), 4) != 4)
        return false;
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
    dict->WriteSchema(raw, false);
    const QByteArray packed = zlibPack(raw.data());
    QFile f(name);
    if (!f.open(QIODevice::ReadWrite))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(name, f.errorString()));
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
        f.close();
        QFile::remove(name);
        throw;
    }
}

std::unique_ptr<QFile> CreateSchemaCache(TDictionary* dict)
{
    const QString name = cacheFileName(dict);
    const int how = dict->fOpenMode == -4 ? LOCK_EX : LOCK_SH;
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
        if (f && !headerValid(*f, dict))
            f.reset();
    }
    if (!f) {
        MakeSchemaCache(dict);
        f = open();
        Assert(f && headerValid(*f, dict), QStringLiteral("SSMkAcc.TDictionary.CreateSchemaCache"));
    }
    return f;
}

QByteArray LoadSchemaCache(TDictionary* dict)
{
    if (!dict->fSchemaCache)
        dict->fSchemaCache = CreateSchemaCache(dict);
    QFile& f = *dict->fSchemaCache;
    if (!f.seek(26))
        throw EReadError(QStringLiteral("Schema-Cache beschädigt"));
    return zlibUnpack(f.readAll());
}

void LoadDictionary(TDictionary* dict, bool cached, bool withDomains)
{
    if (cached) {
        QBuffer schema;
        schema.setData(LoadSchemaCache(dict));
        schema.open(QIODevice::ReadOnly);
        dict->ReadSchema(&schema, withDomains);
    } else {
        dict->ReadSchema(nullptr, withDomains);
    }
    dict->BroadCastDBOperation(doOpen);
}

TDictionary* CreateDictionaryEx(const QString& name, const QString& location, int8_t openMode, bool cached,
                                bool withDomains, int32_t build, void* module)
{
    TWaitScope wait;
    WaitIndicator().Init(0, 0, QStringLiteral("Öffne Datenbank:"));
    std::unique_ptr<TDictionary> dict(TDictionary::CreateEmpty(name, location, openMode));
    dict->FModule = module;
    dict->fBuild = build;
    LoadDictionary(dict.get(), cached, withDomains);
    return dict.release();
}
