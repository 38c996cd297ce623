/*
 * Takes one record of any generated class through its life on the engine and prepares the database
 * folders that such tests run on. ExpectRoundTrip gets the field descriptor from DescOf, has
 * FillGenerically write a row from it, and reads that row back with ReadByKey through each index
 * of the table. LeftOutByNullValue asks the created file whether a key should list the row at all.
 * CompileTemplateDatabase builds a database and CopyDatabase duplicates its files, so the compile
 * has to be finished before the copy.
 */
#include "datamodel/layouts/tests/LayoutRoundTrip.h"

#include "base/records/SSMkAccEngine.h"
#include "datamodel/layouts/SchemaFiles.h"

#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTime>

#include <algorithm>
#include <cstring>
#include <memory>

// Values are written at the descriptor's offsets, mostly with memcpy because a packed row need not
// align its numbers.
void FillGenerically(TRecord& rec, const TLayoutDesc& desc, int seed)
{
    uint8_t* data = rec.GetDataPtr();
    for (int i = 0; i < desc.fieldCount; ++i) {
        const TLayoutField& f = desc.fields[i];
        uint8_t* p = data + f.offset;
        // Field 0 gets 101 with seed 1 and 201 with seed 2, field 1 gets 102 and 202.
        const int v = seed * 100 + i + 1;
        switch (f.kind) {
        // Left alone because the engine assigns this number on insert; the later refill thus keeps
        // the record's identity.
        case TLayoutKind::AutoInc: break;
        case TLayoutKind::Int8:
        // Stays within 1 to 100, which fits a signed byte and is never zero: 101 gives 2.
        case TLayoutKind::UInt8: *p = uint8_t(v % 100 + 1); break;
        case TLayoutKind::Logical: *p = 1; break;
        case TLayoutKind::Int16: {
            const int16_t x = int16_t(v);
            std::memcpy(p, &x, 2);
            break;
        }
        case TLayoutKind::Int32: std::memcpy(p, &v, 4); break;
        case TLayoutKind::EnumId: {
            // The ID must be a member of the enumeration: with base 700 and count 3, seed 1 gives
            // 701 and seed 2 gives 702.
            const int32_t x = f.enumeration ? f.enumeration->base + (seed % f.enumeration->count) : v;
            std::memcpy(p, &x, 4);
            break;
        }
        case TLayoutKind::Float8: {
            const double x = v + 0.5;
            std::memcpy(p, &x, 8);
            break;
        }
        case TLayoutKind::Curr: {
            // Scaled by 10000, so 101 is stored as 1010025 and reads as 101.0025, using all four
            // decimals.
            const int64_t x = int64_t(v) * 10000 + 25;
            std::memcpy(p, &x, 8);
            break;
        }
        case TLayoutKind::Date: qklayout::SDate(*reinterpret_cast<TSSDate*>(p), TDateTime::FromDate(QDate(2020, 1, 1).addDays(v))); break;
        case TLayoutKind::Time: qklayout::STime(*reinterpret_cast<TSSTime*>(p), TDateTime::FromTime(QTime(10, 0).addSecs(v))); break;
        // The upper-case letter keeps the text unchanged in fields that are upper-cased on write.
        case TLayoutKind::Char: qklayout::SChar(reinterpret_cast<char*>(p), f.size, QStringLiteral("W%1").arg(v)); break;
        case TLayoutKind::Bytes:
        case TLayoutKind::Rtf: qklayout::SBytes(reinterpret_cast<char*>(p), f.size, QByteArray::number(v)); break;
        }
    }
}

QByteArray Bytes(TRecord& rec) { return QByteArray(reinterpret_cast<const char*>(rec.GetDataPtr()), rec.GetSize()); }

// The reference is used after r is destroyed, so LayoutDesc has to answer a descriptor that does
// not live inside the record.
const TLayoutDesc& DescOf(const TRecordClassInfo* cls)
{
    std::unique_ptr<TRecord> r(cls->Create());
    auto* layout = dynamic_cast<ILayoutRecord*>(r.get());
    if (!layout)
        throw Exception(cls->ClassName() + QStringLiteral(": no layout"));
    return layout->LayoutDesc();
}

// The key must be in the position block beforehand. The filter lets status 4, "not found", come
// back as a status to test.
bool ReadByKey(TRecord& rec)
{
    TMkPB* pb = rec.GetPB();
    pb->SetStatusFilter({4});
    pb->Get(5);
    return pb->status() == 0;
}

namespace {

// Whether the engine leaves rec out of key keyNo by the key's null value (all segments null, or
// with ANYNULL any segment), as its file was created.
bool LeftOutByNullValue(TRecord& rec, int keyNo)
{
    TFileSpec spec;
    rec.GetPB()->Stat(spec);
    bool all = true, any = false;
    uint16_t flags = 0;
    // KeyBuff holds one entry per segment, not per key. Flag 0x10 says that the key goes on in the
    // next entry, so k advances only after a key's last segment: flags 0x10, 0, 0 belong to keys
    // 0, 0, 1.
    for (int i = 0, k = 0; k < spec.Indices && i < 119; ++i) {
        const TKeySpec& s = spec.KeyBuff[i];
        if (k == keyNo) {
            flags |= s.KeyFlags;
            // KeyPos counts from 1.
            const uint8_t* p = rec.GetDataPtr() + s.KeyPos - 1;
            const bool isNull = std::all_of(p, p + s.KeyLen, [&](uint8_t b) { return b == s.NullValue; });
            all = all && isNull;
            any = any || isNull;
        }
        if (!(s.KeyFlags & 0x10))
            ++k;
    }
    // With one of two segments null, a key flagged 0x200 omits the record, while one flagged only
    // 0x08 still lists it.
    if (flags & 0x200)
        return any;
    if (flags & 0x08)
        return all;
    return false;
}

} // namespace

void ExpectRoundTrip(const TRecordClassInfo* cls)
{
    SCOPED_TRACE(cls->ClassName().toStdString());
    const TLayoutDesc& desc = DescOf(cls);
    std::unique_ptr<TRecord> rec(cls->Create());
    FillGenerically(*rec, desc, 1);
    rec->GetPB()->Insert();
    ASSERT_EQ(rec->GetPB()->status(), 0);
    TTable* t = rec->GetTable();
    for (int k = 0; k < t->GetIndexCount(); ++k) {
        const int no = t->GetIndex(k)->fNo;
        std::unique_ptr<TRecord> probe(cls->Create());
        probe->CopyDataFrom(rec.get());
        // The key is built from the copied data, so the row can be zeroed only afterwards. The
        // zeroing ensures that matching bytes come from the engine.
        qklayout::SelectKey(probe.get(), int8_t(no));
        std::memset(probe->GetDataPtr(), 0, size_t(probe->GetSize()));
        // A key whose null value the record holds does not list it.
        const bool listed = !LeftOutByNullValue(*rec, no);
        ASSERT_EQ(ReadByKey(*probe), listed) << "key " << no;
        if (listed) {
            EXPECT_EQ(Bytes(*probe), Bytes(*rec)) << "key " << no;
        }
    }
    // A new value in every field that no unmodifiable key covers.
    const QByteArray before = Bytes(*rec);
    // The snapshot above has to precede this refill, because the fields of unmodifiable keys are
    // restored from it.
    FillGenerically(*rec, desc, 2);
    for (int k = 0; k < t->GetIndexCount(); ++k) {
        const TIndex* index = t->GetIndex(k);
        if (index->GetModifiable())
            continue;
        for (int s = 0; s < index->GetSegmentCount(); ++s) {
            const TField* f = index->GetSegment(s)->fField;
            std::memcpy(rec->GetDataPtr() + f->fOffset, before.constData() + f->fOffset, size_t(f->fSize));
        }
    }
    rec->GetPB()->Update();
    std::unique_ptr<TRecord> again(cls->Create());
    again->CopyDataFrom(rec.get());
    qklayout::SelectKey(again.get(), 0);
    ASSERT_TRUE(ReadByKey(*again));
    EXPECT_EQ(Bytes(*again), Bytes(*rec));
    // The read has positioned again on the row, which is what Remove deletes; a fresh record then
    // confirms that key 0 no longer finds it.
    again->GetPB()->Remove();
    std::unique_ptr<TRecord> gone(cls->Create());
    gone->CopyDataFrom(rec.get());
    qklayout::SelectKey(gone.get(), 0);
    EXPECT_FALSE(ReadByKey(*gone));
}

QString CopyDatabase(const QString& from, const QString& target)
{
    QDir().mkpath(target);
    for (const QString& f : QDir(from).entryList(QDir::Files)) {
        // QFile::copy does not overwrite, so a file already in target is reported as a failure.
        // Subfolders are not copied.
        const bool copied = QFile::copy(QDir(from).filePath(f), QDir(target).filePath(f));
        EXPECT_TRUE(copied) << f.toStdString();
    }
    return QDir(target).absolutePath() + u'/';
}

QString CompileTemplateDatabase(const QString& schemaFile, const QString& folder)
{
    // The setting is process-wide, so it is removed on success and on an exception alike;
    // otherwise the tests themselves would run with it.
    qputenv("MKENGINE_SYNC", "0");
    QString db;
    try {
        db = CompileSchemaFile(schemaFile, folder);
    } catch (...) {
        qunsetenv("MKENGINE_SYNC");
        throw;
    }
    AbortAnyTransaction();
    Dictionaries()->Clear();
    qunsetenv("MKENGINE_SYNC");
    return db;
}
