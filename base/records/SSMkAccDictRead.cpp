#include "base/records/SSMkAccDictRead.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <zlib.h>

#include <memory>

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

void attachFieldAttrib(TField* field, std::unique_ptr<TAttrib> attrib)
{
    field->AddAttrib(attrib.release());
    field->fNullStr = field->GetNullStr();
}

} // namespace

void ReadSchema(TDictionary* dict, QIODevice* s, bool withDomains)
{
    Q_UNUSED(withDomains);
    CatalogueScope scope(dict);
    std::vector<TTable*> tableMap;
    std::vector<TField*> fieldMap;

    EachCatalogueRecord<TDDTable>(s, 1, [&](TDDTable& r) {
        auto* t = new TTable(r.d.Id, r.GetName(), r.GetLocation(), r.d.Flags & DDFileFlagDictionary);
        putSlot(tableMap, r.d.Id, t, QStringLiteral("Tabelle"));
        dict->AddTable(t);
    });

    EachCatalogueRecord<TDDField>(s, 4, [&](TDDField& r) {
        if (r.d.DataType == 255)
            return;
        TTable* t = slotOf(tableMap, r.d.File, QStringLiteral("Tabelle"));
        Assert(r.d.Offset >= 0 && r.d.Size >= 0, QStringLiteral("SSMkAcc.TDictionary.ReadSchema\r\n") + r.IdText());
        auto* f = new TField(r.d.Id, r.GetName(), r.d.DataType, r.d.Offset, r.d.Size, r.d.Dec);
        t->AddField(f);
        putSlot(fieldMap, r.d.Id, f, QStringLiteral("Feld"));
    });

    // A catalogue made in compatibility mode declares no reserved column in its table list.
    if (TTable* xf = dict->GetTable(QStringLiteral("X$File")); xf && !xf->GetFieldByOffset(87))
        xf->AddField(new TField(-1, QStringLiteral("Reserved"), 0, 87, 10, 0));

    auto addAttrib = [&](TDDAttrib& r) {
        TField* f = slotOf(fieldMap, r.d.Id, QStringLiteral("Feld"));
        attachFieldAttrib(f, std::unique_ptr<TAttrib>(r.CreateAttrib()));
    };
    EachCatalogueRecord<TDDAttrib>(s, 0, addAttrib);
    EachCatalogueRecord<TDDEAttrib>(s, 0, addAttrib);

    struct IndexName {
        int16_t file, number;
        QString name;
    };
    std::vector<IndexName> names;
    EachCatalogueRecord<TDDDIndex>(s, 1, [&](TDDDIndex& r) { names.push_back({r.d.File, r.d.Number, r.GetName()}); });

    TIndex* current = nullptr;
    EachCatalogueRecord<TDDIndex>(s, 2, [&](TDDIndex& r) {
        TTable* t = slotOf(tableMap, r.d.File, QStringLiteral("Tabelle"));
        TField* f = slotOf(fieldMap, r.d.Field, QStringLiteral("Feld"));
        Assert(f->fTable == t, QStringLiteral("SSMkAcc.TDictionary.ReadSchema\r\n") + r.IdText());
        if (r.d.Part == 0) {
            QString name;
            for (const IndexName& n : names)
                if (n.file == r.d.File && n.number == r.d.Number)
                    name = n.name;
            Assert(r.d.Number >= 0 && r.d.Number < 119 && !t->GetIndexByNo(r.d.Number),
                   QStringLiteral("SSMkAcc.TDictionary.ReadSchema\r\n") + r.IdText());
            current = new TIndex(t, r.d.Number, name, uint16_t(r.d.Flags));
            t->AddIndex(current);
        }
        Assert(current && current->fTable == t && current->fNo == r.d.Number
                   && current->GetSegmentCount() == r.d.Part && (current->fFlags & 0x83) == (r.d.Flags & 0x83),
               QStringLiteral("SSMkAcc.TIndex.AddSegmentFromDDIndex\r\n") + r.IdText());
        current->AddSegment(f, uint16_t(r.d.Flags));
    });

    EachCatalogueRecord<TDDDRelate>(s, 0, [&](TDDDRelate& r) {
        TTable* pt = slotOf(tableMap, r.d.PID, QStringLiteral("Tabelle"));
        TTable* dt = slotOf(tableMap, r.d.FID, QStringLiteral("Tabelle"));
        TIndex* pi = pt->GetIndexByNo(r.d.PIndex);
        TIndex* di = dt->GetIndexByNo(r.d.FIndex);
        Assert(pi && di && r.d.Kind <= rkUnsafe && r.d.DeleteCascade <= drNullifyFK,
               QStringLiteral("SSMkAcc.TRelate.CreateFromDDRelate\r\n") + r.IdText());
        auto rel = std::make_unique<TRelate>(int16_t(r.d.ID), r.GetName(), pt, pi, dt, di, TRelationKind(r.d.Kind),
                                             TDeleteRule(r.d.DeleteCascade));
        rel->fInversename = r.GetInversename();
        for (int i = 0; i < r.GetDenCount(); ++i) {
            rel->AddDenField(slotOf(fieldMap, r.GetDenLeftId(i), QStringLiteral("Feld")));
            rel->AddDenField(slotOf(fieldMap, r.GetDenRightId(i), QStringLiteral("Feld")));
        }
        dict->AddRelation(rel.release());
    });

    // Catalogue classes looked their tables up while reading; only the enumeration class stays
    // bound, so that referential checks recognise the enumeration table.
    for (int i = 0; i < dict->GetTableCount(); ++i) {
        TTable* t = dict->GetTableI(i);
        if (t->fRecordClass && t->fRecordClass != TDDEnum::StaticClass() && t->GetDictionary())
            t->fRecordClass = nullptr;
    }
    TDDEnum::StaticClass()->GetTable();
}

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

void WriteSchema(TDictionary* dict, QIODevice& s, bool narrowTypes)
{
    CatalogueScope scope(dict);
    writeSection<TDDTable>(s, 1);
    writeSection<TDDField>(s, 4, [&](TDDField& r) {
        if (!narrowTypes)
            return;
        if (r.d.DataType == 25 || r.d.DataType == 26) {
            r.d.DataType = r.d.DataType == 25 ? 0 : 11;
            r.d.Size = int16_t(r.d.Size / 2);
        }
    });
    writeSection<TDDAttrib>(s, 0);
    writeSection<TDDEAttrib>(s, 0);
    writeSection<TDDDIndex>(s, 1);
    writeSection<TDDIndex>(s, 2);
    writeSection<TDDDRelate>(s, 0);
}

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

void MakeSchemaCache(TDictionary* dict)
{
    const QString name = cacheFileName(dict);
    QBuffer raw;
    raw.open(QIODevice::WriteOnly);
    WriteSchema(dict, raw, false);
    QFile f(name);
    try {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(name, f.errorString()));
        const int32_t build = dict->fBuild;
        const QByteArray packed = zlibPack(raw.data());
        if (f.write(SchemaCacheSignature()) != 22 || f.write(reinterpret_cast<const char*>(&build), 4) != 4
            || f.write(packed) != packed.size() || !f.flush())
            throw EWriteError(QStringLiteral("Datei %1 kann nicht geschrieben werden. %2").arg(name, f.errorString()));
        f.close();
    } catch (...) {
        f.close();
        QFile::remove(name);
        throw;
    }
}

QByteArray LoadSchemaCache(TDictionary* dict)
{
    QFile f(cacheFileName(dict));
    bool valid = f.open(QIODevice::ReadOnly) && headerValid(f, dict);
    if (!valid) {
        f.close();
        MakeSchemaCache(dict);
        Assert(f.open(QIODevice::ReadOnly) && headerValid(f, dict), QStringLiteral("SSMkAcc.TDictionary.CreateSchemaCache"));
    }
    return zlibUnpack(f.readAll());
}

void LoadDictionary(TDictionary* dict, bool cached, bool withDomains)
{
    if (cached) {
        QBuffer schema;
        schema.setData(LoadSchemaCache(dict));
        schema.open(QIODevice::ReadOnly);
        ReadSchema(dict, &schema, withDomains);
    } else {
        ReadSchema(dict, nullptr, withDomains);
    }
    if (TDBOperationMgr* mgr = DBOperationMgrIfExists())
        mgr->Notification(doOpen, dict);
}

TDictionary* CreateDictionaryEx(const QString& name, const QString& location, int8_t openMode, bool cached,
                                bool withDomains, int32_t build)
{
    std::unique_ptr<TDictionary> dict(TDictionary::CreateEmpty(name, location, openMode));
    dict->fBuild = build;
    LoadDictionary(dict.get(), cached, withDomains);
    return dict.release();
}
