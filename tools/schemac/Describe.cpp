#include "tools/schemac/Describe.h"

#include "base/records/MkTypes.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccHelperDict.h"
#include "base/records/SSMkAccPool.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTextStream>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr uint8_t IndexNameEntry = 255; // X$Field rows that name an index, no field

QJsonObject Segment(const TKeySpec& s, const std::vector<const TDDField*>& fields)
{
    const int offset = s.KeyPos - 1;
    QString name;
    for (const TDDField* f : fields)
        if (f->d.Offset == offset && (name.isEmpty() || f->d.Size == s.KeyLen))
            name = f->GetName();
    QJsonObject seg {{QStringLiteral("field"), name},
                     {QStringLiteral("offset"), offset},
                     {QStringLiteral("length"), s.KeyLen},
                     {QStringLiteral("flags"), s.KeyFlags},
                     {QStringLiteral("options"), QJsonArray::fromStringList(KeyOptionWords(s.KeyFlags))}};
    if (s.KeyFlags & (0x0008 | 0x0200))
        seg.insert(QStringLiteral("nullValue"), s.NullValue);
    return seg;
}

// The engine's own statistics of the file: fixed record length, page size and key segments.
TFileSpec StatFile(const QString& path, const QString& owner)
{
    TMkPBInfo file;
    if (const int st = file.Open(path, owner, -2, true); st != 0)
        throw EInOutError(QStringLiteral("%1 cannot be opened (status %2)").arg(path).arg(st));
    struct Closer {
        TMkPBInfo& f;
        ~Closer() { f.Close(); }
    } closer {file};
    TFileSpec spec {};
    int32_t len = int32_t(sizeof spec);
    uint8_t key[256] = {};
    MkDBEngine()->Call(nullptr, 15, &file.fPB, &spec, len, key, 0, 0);
    return spec;
}

QJsonArray Keys(const TFileSpec& spec, const std::vector<const TDDField*>& fields)
{
    QJsonArray keys;
    int segment = 0;
    for (int k = 0; k < spec.Indices && segment < 119; ++k) {
        const int first = segment;
        QJsonArray segs;
        while (segment < 119) {
            const TKeySpec& s = spec.KeyBuff[segment++];
            segs.append(Segment(s, fields));
            if (!(s.KeyFlags & 0x0010))
                break;
        }
        // Keys added after creation carry their number; the others are numbered in order.
        const uint8_t no = spec.KeyBuff[first].KeyNo;
        keys.append(QJsonObject {{QStringLiteral("number"), (no & 0x80) ? int(no & 0x7F) : k},
                                 {QStringLiteral("flags"), spec.KeyBuff[first].KeyFlags},
                                 {QStringLiteral("segments"), segs}});
    }
    return keys;
}

// Relation slots in the order of the layouts: the enumeration fields first, in field order, then
// every foreign key naming the table, in compile order (one to itself gives both of its ends).
QJsonArray Slots(const THelperDictionary& d, const TDDTable& t, int16_t enumTable,
                 const std::vector<const TDDField*>& fields)
{
    std::vector<const TDDDRelate*> rels;
    for (int i = 0; i < d.GetDDRelationCount(); ++i)
        rels.push_back(d.GetDDRelation(i));
    std::stable_sort(rels.begin(), rels.end(), [](auto* a, auto* b) { return a->d.ID < b->d.ID; });
    QJsonArray out;
    for (const TDDField* f : fields)
        for (const TDDDRelate* r : rels)
            if (r->d.FID == t.d.Id && r->d.PID == enumTable && r->GetName() == f->GetName())
                out.append(r->GetName());
    for (const TDDDRelate* r : rels) {
        if (r->d.PID == enumTable)
            continue;
        if (r->d.FID == t.d.Id)
            out.append(r->GetName());
        if (r->d.PID == t.d.Id)
            out.append(r->GetInversename());
    }
    return out;
}

} // namespace

QStringList KeyOptionWords(uint16_t f)
{
    // UNIQUE is the absence of the duplicates flag; every other word is its flag.
    static const struct {
        uint16_t mask;
        const char* word;
    } words[] = {{0x0002, "MOD"}, {0x0010, "SEG"}, {0x0040, "DESC"}, {0x0400, "CASE"}, {0x0008, "NULL"}, {0x0200, "ANYNULL"}};
    QStringList w;
    if (!(f & 0x0001))
        w << QStringLiteral("UNIQUE");
    for (const auto& x : words)
        if (f & x.mask)
            w << QLatin1String(x.word);
    return w;
}

QJsonObject DescribeDatabase(const QString& folderIn)
{
    const QString folder = folderIn.endsWith(u'/') ? folderIn : folderIn + u'/';
    std::unique_ptr<THelperDictionary> d(THelperDictionary::CreateEx(QStringLiteral("Describe"), folder, -2, false, -1));
    int16_t enumTable = -1;
    for (int i = 0; i < d->GetDDTableCount(); ++i)
        if (d->GetDDTable(i)->GetName() == QLatin1String(EnumTableName()))
            enumTable = d->GetDDTable(i)->d.Id;
    QJsonArray tables;
    for (int i = 0; i < d->GetDDTableCount(); ++i) {
        const TDDTable* t = d->GetDDTable(i);
        if ((t->d.Flags & DDFileFlagDictionary) || t->d.Id == enumTable)
            continue;
        std::vector<const TDDField*> fields;
        for (int k = 0; k < d->GetDDFieldCount(); ++k) {
            const TDDField* f = d->GetDDField(k);
            if (f->d.File == t->d.Id && f->d.DataType != IndexNameEntry)
                fields.push_back(f);
        }
        std::stable_sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->d.Offset < b->d.Offset; });
        int recordLength = 0;
        for (const TDDField* f : fields)
            recordLength = std::max(recordLength, f->d.Offset + f->d.Size);
        const TFileSpec spec = StatFile(folder + t->GetLocation(), d->GetOwnerNamesById(t->d.Id));
        tables.append(QJsonObject {{QStringLiteral("name"), t->GetName()},
                                   {QStringLiteral("file"), t->GetLocation()},
                                   {QStringLiteral("recordLength"), recordLength},
                                   {QStringLiteral("fixedLength"), spec.RecordLen},
                                   {QStringLiteral("pageSize"), spec.PageSize},
                                   {QStringLiteral("keys"), Keys(spec, fields)},
                                   {QStringLiteral("slots"), Slots(*d, *t, enumTable, fields)}});
    }
    return QJsonObject {{QStringLiteral("folder"), folder}, {QStringLiteral("tables"), tables}};
}

int DescribeCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1) {
        err << "usage: schemac describe FOLDER\n";
        return 2;
    }
    try {
        out << QString::fromUtf8(QJsonDocument(DescribeDatabase(args[0])).toJson(QJsonDocument::Indented));
        return 0;
    } catch (const Exception& e) {
        err << args[0] << ": " << e.Message() << '\n';
        return 1;
    }
}
