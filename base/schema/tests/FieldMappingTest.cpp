// Which old field feeds each new field, and how a record's values move across.

#include "base/records/SSMkAccConv.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccHelperDict.h"
#include "base/schema/DBUtils.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

namespace {

// The table infos below store the address of these two pointers, not a dictionary. SetUp can
// therefore open fresh dictionaries for each test while the infos and the classes tied to them
// stay the same objects.
TDictionary* g_src = nullptr;
TDictionary* g_dst = nullptr;
TTableInfo tiSrc {QStringLiteral("T"), {}, &g_src};
TTableInfo tiDst {QStringLiteral("T"), {}, &g_dst};

// Both record classes stand for a table named T and differ in the info they return, so one mapping
// can read the old layout through TMapSrc and write the new one through TMapDst.
class TMapSrc : public TGenRecord {
    QK_OBJECT(TMapSrc, TGenRecord, TRecordClassInfo)
public:
    TMapSrc() { Init(); }
    PTableInfo GetTableInfo() override { return &tiSrc; }
};
class TMapDst : public TGenRecord {
    QK_OBJECT(TMapDst, TGenRecord, TRecordClassInfo)
public:
    TMapDst() { Init(); }
    PTableInfo GetTableInfo() override { return &tiDst; }
};

} // namespace

QK_DEFINE_CLASS_EX(TMapSrc, "FieldMappingTest", [](auto& m) { m.SetTableInfo(&tiSrc); })
QK_DEFINE_CLASS_EX(TMapDst, "FieldMappingTest", [](auto& m) { m.SetTableInfo(&tiDst); })

namespace {

class FieldMappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString res = tmp.path() + QStringLiteral("/res/");
        QDir().mkpath(res);
        module = res.toUtf8();
        // Nr 4 + KUNDE_NR 4 + Bezeichnung 20 puts X at offset 28; in the new text KUNDENNR 4 + Nr
        // 4 + Bez 10 + Bezeich 10 puts Y there too. The offset match expected below rests on these
        // sizes, so changing the length of a field before X or Y breaks it.
        qktest::writeAll(res + QStringLiteral("sqlAlt"),
                         "--\r\nCREATE DICTIONARY USING DataDir;\r\n"
                         "CREATE TABLE T USING 'T.dat' (PRIMARY KEY (Nr), Nr INTEGER(4), KUNDE_NR INTEGER(4),"
                         " Bezeichnung CHAR(20), X INTEGER(4), Menge CHAR(8));\r\n");
        qktest::writeAll(res + QStringLiteral("sqlNeu"),
                         "--\r\nCREATE DICTIONARY USING DataDir;\r\n"
                         "CREATE TABLE T USING 'T.dat' (PRIMARY KEY (Nr), KUNDENNR INTEGER(4), Nr INTEGER(4),"
                         " Bez CHAR(10), Bezeich CHAR(10), Y INTEGER(4), Menge INTEGER(4), Notiz NOTE(12));\r\n"
                         "SET DEFAULT T.Notiz = 'ab';\r\n");
        MakeDict(module.constData(), QStringLiteral("Alt"), tmp.path() + QStringLiteral("/alt/"));
        MakeDict(module.constData(), QStringLiteral("Neu"), tmp.path() + QStringLiteral("/neu/"));
        src.reset(THelperDictionary::CreateEx(QStringLiteral("Src"), tmp.path() + QStringLiteral("/alt/"), 0, false, 0));
        dst.reset(THelperDictionary::CreateEx(QStringLiteral("Dst"), tmp.path() + QStringLiteral("/neu/"), 0, false, 0));
        g_src = src.get();
        g_dst = dst.get();
        // The infos outlive each test, so whatever was resolved against an earlier dictionary has
        // to be dropped before the new ones are used.
        tiSrc.info = tiDst.info = nullptr;
    }
    // The shared pointers are cleared before the dictionaries they point to are destroyed, so the
    // infos are not left with a dangling address.
    void TearDown() override
    {
        tiSrc.info = tiDst.info = nullptr;
        g_src = g_dst = nullptr;
        dst.reset();
        src.reset();
        AbortAnyTransaction();
    }
    // Writes each pair as new<old, with - where the source is null. The two lists run in parallel
    // and their order is kept, so comparing the string also checks the order in which the passes
    // found the pairs.
    static QString Pairs(const TFieldMapping& m)
    {
        QStringList out;
        for (size_t i = 0; i < m.destFields().size(); ++i)
            out.append(m.destFields()[i]->fName + u'<' + (m.sourceFields()[i] ? m.sourceFields()[i]->fName : QStringLiteral("-")));
        return out.join(u' ');
    }

    qktest::TempFolder tmp;
    QByteArray module;
    std::unique_ptr<THelperDictionary> src;
    std::unique_ptr<THelperDictionary> dst;
};

} // namespace

TEST_F(FieldMappingTest, NamesThenSimilarNamesThenOffsetsDecide)
{
    TFieldMapping m;
    // Starts as true so that the expectation below proves Setup writes the flag.
    bool second = true;
    m.Setup(TMapSrc::StaticClass(), TMapDst::StaticClass(), second);
    EXPECT_FALSE(second);
    // exact names first (Nr moved, Menge changed its type), then in order of the passes: Bez
    // contains in Bezeichnung, KUNDENNR shares five letters with KUNDE_NR, Y sits where X sat;
    // Bezeich lost the competition for Bezeichnung and the note has no source at all
    EXPECT_EQ(Pairs(m), QStringLiteral("Nr<Nr Menge<Menge Bez<Bezeichnung KUNDENNR<KUNDE_NR Y<X Bezeich<- Notiz<-"));
    m.SetDefault(QStringLiteral("menge")); // exact comparison: nothing changes
    EXPECT_EQ(m.sourceFields()[1]->fName, QStringLiteral("Menge"));
    m.SetDefault(QStringLiteral("Menge"));
    EXPECT_EQ(m.sourceFields()[1], nullptr);
    EXPECT_THROW(m.AddTriple(nullptr, m.destFields()[0], nullptr), EAssertionFailed);
}

TEST_F(FieldMappingTest, TransferCutsConvertsAndFillsDefaults)
{
    TFieldMapping m;
    bool second = false;
    m.Setup(TMapSrc::StaticClass(), TMapDst::StaticClass(), second);
    TMapSrc s;
    TMapDst d;
    TTable* st = s.GetTable();
    // CreateValue returns an object bound to a field of record s, and the unique_ptr deletes it at
    // the end of the statement, after SetAsString has run.
    auto set = [&](const char* f, const QString& v) { std::unique_ptr<TValue>(st->GetFieldByName(QString::fromLatin1(f))->CreateValue(&s))->SetAsString(v); };
    set("Nr", QStringLiteral("5"));
    set("KUNDE_NR", QStringLiteral("4711"));
    set("Bezeichnung", QStringLiteral("Eine lange Bezeichnung"));
    set("X", QStringLiteral("-3"));
    set("Menge", QStringLiteral("zwölf"));
    m.Transfer(&s, &d);
    TTable* dt = d.GetTable();
    auto get = [&](const char* f) { return std::unique_ptr<TValue>(dt->GetFieldByName(QString::fromLatin1(f))->CreateValue(&d))->GetAsString(); };
    EXPECT_EQ(get("Nr"), QStringLiteral("5"));
    EXPECT_EQ(get("KUNDENNR"), QStringLiteral("4711"));
    // The text has 22 characters, the old field holds 20 and the new one 10, so what arrives is
    // the first ten: Eine lange.
    EXPECT_EQ(get("Bez").trimmed(), QStringLiteral("Eine lange"));
    EXPECT_EQ(get("Y"), QStringLiteral("-3"));
    EXPECT_EQ(get("Menge"), QStringLiteral("0")); // no number: the field's default
    // the note's default is padded with blanks to the field size
    TField* notiz = dt->GetFieldByName(QStringLiteral("Notiz"));
    // Read as raw bytes because the trimmed text checked next would hide the ten blanks after ab.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(notiz->FieldPtr(&d)), 12), QByteArray("ab") + QByteArray(10, ' '));
    EXPECT_EQ(get("Notiz").trimmed(), QStringLiteral("ab"));
}
