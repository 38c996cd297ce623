// Records created with a tolerated status set or with a shared block, the table field behind a
// property path, and the Enter-key setting of Tools.ini.

#include "base/records/tests/RecordsFixture.h"

#include "base/values/CTypInfo.h"

#include <QtCore/QFile>

#include <cstddef>

namespace {

// An account with published field properties, and a posting that reaches its account.
class TKontoFelder : public TKonto {
    QK_OBJECT(TKontoFelder, TKonto, TRecordClassInfo)
public:
    TKontoFelder() { Init(); }
    int32_t GetNummer() const { return d.Nummer; }
    QString GetName() const { return Name(); }
    int64_t GetSaldo() const { return d.Saldo; }
};

// Carries an account inside the posting, so that a property path can start at one table and end at
// a field of another.
class TBuchungMitKonto : public TBuchung {
    QK_OBJECT(TBuchungMitKonto, TBuchung, TRecordClassInfo)
public:
    TBuchungMitKonto() { Init(); }
    // Returns the address of a member: the pointer is valid as long as the posting and must not be
    // deleted by the caller.
    TKontoFelder* GetKontoRec() { return &fKonto; }
    int32_t GetKontoNr() const { return d.Konto; }

private:
    TKontoFelder fKonto;
};

} // namespace

QK_DEFINE_CLASS_EX(TKontoFelder, "RecordClassTest", [](auto& m) {
    // The last argument is the place of the field within the row. It ties the property to a table
    // field; a property registered without it, like the computed balance below, leads to none.
    m.AddProp(QStringLiteral("Nummer"), GetTypeInfoPP(tikLongint), QK_GETORD(TKontoFelder, GetNummer), nullptr,
              int32_t(offsetof(KontoRow, Nummer)));
    m.AddProp(QStringLiteral("Name"), GetTypeInfoPP(tikString), QK_GETSTR(TKontoFelder, GetName), nullptr,
              int32_t(offsetof(KontoRow, Name)));
    // A computed property has no bytes of its own.
    m.AddProp(QStringLiteral("SaldoBerechnet"), GetTypeInfoPP(tikInt64), QK_GETORD(TKontoFelder, GetSaldo), nullptr);
})
QK_DEFINE_CLASS_EX(TBuchungMitKonto, "RecordClassTest", [](auto& m) {
    // The class info given as the property's type is what lets a path go on behind the dot, as in
    // "KontoRec.Name".
    m.AddProp(QStringLiteral("KontoRec"), TKontoFelder::StaticClass()->ClassInfo(),
              QK_GETOBJ(TBuchungMitKonto, GetKontoRec), nullptr);
    // Property and field have different names here, KontoNr and Konto, so the field cannot be
    // found by the property's name.
    m.AddProp(QStringLiteral("KontoNr"), GetTypeInfoPP(tikLongint), QK_GETORD(TBuchungMitKonto, GetKontoNr), nullptr,
              int32_t(offsetof(BuchungRow, Konto)));
})

TEST_F(RecordsTest, ARecordCreatedWithAStatusFilterToleratesExactlyThose)
{
    // The record comes with its block and status set in place; OwnerPB below finds them without a
    // GetPB before it.
    std::unique_ptr<TRecord> rec(TKonto::StaticClass()->CreateWithStatusFilter({4, 9}));
    ASSERT_TRUE(dynamic_cast<TKonto*>(rec.get()));
    TMkPB* pb = rec->OwnerPB();
    ASSERT_NE(pb, nullptr);
    EXPECT_TRUE(rec->PBIsPrivate());
    ASSERT_NE(pb->StatusFilter(), nullptr);
    EXPECT_TRUE(pb->StatusFilter()->IsIn(4));
    EXPECT_TRUE(pb->StatusFilter()->IsIn(9));
    EXPECT_FALSE(pb->StatusFilter()->IsIn(5));
    pb->fKeyNo = 0;
    ClearKeyBuffer(*pb->fKeyBuffer);
    AddLongintKeySegment(*pb->fKeyBuffer, 4711);
    // The table is empty, so the number is not found. Status 4 is in the set and therefore stays
    // in fStatus instead of being raised.
    EXPECT_NO_THROW(pb->Curr());
    EXPECT_EQ(pb->fStatus, 4);
}

TEST_F(RecordsTest, ARecordCreatedWithABlockLeavesTheBlockToTheCaller)
{
    TMkPB* pb = nullptr;
    TRecord* rec = TKonto::StaticClass()->CreateWithPB(pb);
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(rec->OwnerPB(), pb);
    EXPECT_EQ(pb->Data(), rec);
    // The block is not private, so it is up to the caller to free it. FreeWithPB does this for
    // both, returns the block to the pool and sets the caller's pointer to null.
    EXPECT_FALSE(rec->PBIsPrivate());
    EXPECT_EQ(pb->fStatus, 0);
    EXPECT_EQ(dict->PBPool().LentCount(), 1);
    static_cast<TKonto*>(rec)->Set(3, QStringLiteral("geteilt"));
    pb->Insert();
    TRecord::FreeWithPB(rec, pb);
    EXPECT_EQ(pb, nullptr);
    EXPECT_EQ(dict->PBPool().LentCount(), 0);
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 1);

    // A block that cannot open its table takes its record with it.
    InjectStatus(0, 86, 2);
    TMkPB* failed = nullptr;
    EXPECT_THROW(TBuchung::StaticClass()->CreateWithPB(failed), EMkError);
    // The pointer stays null, which leaves the caller nothing to free after the exception.
    EXPECT_EQ(failed, nullptr);
}

TEST_F(RecordsTest, TheBaseFieldOfAPropertyPathAndItsDictionary)
{
    const struct {
        const TClassInfo* root;
        const char* path;
        const char* field; // none expected when null
    } cases[] = {
        {TKontoFelder::StaticClass(), "Name", "Name"},
        {TKontoFelder::StaticClass(), "Nummer", "Nummer"},
        {TBuchungMitKonto::StaticClass(), "KontoRec.Name", "Name"},
        {TBuchungMitKonto::StaticClass(), "KontoRec.Nummer", "Nummer"},
        {TBuchungMitKonto::StaticClass(), "KontoNr", "Konto"},
        {TKontoFelder::StaticClass(), "SaldoBerechnet", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TCPropInfoChain chain(c.root, QString::fromLatin1(c.path));
        TDictionary* d = reinterpret_cast<TDictionary*>(this); // must be overwritten
        TField* f = GetDictAndBaseField(&chain, d);
        if (c.field) {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->fName, QString::fromLatin1(c.field));
        } else {
            EXPECT_EQ(f, nullptr);
        }
        // The dictionary is reported even where no field is found, as for SaldoBerechnet.
        EXPECT_EQ(d, dict);
        EXPECT_EQ(GetBaseField(&chain), f);
    }

    // Starts as a real dictionary, so that null afterwards proves the parameter was reset and not
    // left alone. The empty chain below is checked in the same way.
    TDictionary* d = dict;
    EXPECT_EQ(GetDictAndBaseField(nullptr, d), nullptr);
    EXPECT_EQ(d, nullptr);
    TCPropInfoChain empty;
    d = dict;
    EXPECT_EQ(GetDictAndBaseField(&empty, d), nullptr);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(GetBaseField(nullptr), nullptr);
}

TEST_F(RecordsTest, TheEnterKeySettingComesFromToolsIni)
{
    std::vector<bool> applied;
    // Setting the handler calls it at once with the current value, hence one entry before any file
    // is read here.
    SetStdUIHandler([&](bool stdUI) { applied.push_back(stdUI); });
    ASSERT_EQ(applied.size(), 1u) << "the record layer has read Tools.ini already";
    SetToolsIniFolder(folder->path());
    // No file and a file without the [Config] section both give false, "1" and "true" both give
    // true, and the same key under another section does not count.
    const struct {
        const char* content; // none: no file
        bool stdUI;
    } cases[] = {
        {nullptr, false},
        {"[Config]\r\nStdUI=1\r\n", true},
        {"[Config]\r\nStdUI=0\r\n", false},
        {"[Config]\r\nStdUI=true\r\nLocalEngine=0\r\n", true},
        {"[Andere]\r\nStdUI=1\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        const QString path = folder->path() + QStringLiteral("/Tools.ini");
        // Removes the file of the case before, so that each case sees its own content or no file.
        QFile::remove(path);
        if (c.content) {
            // The file object ends with this block and closes the file, so the content is on disk
            // before the settings are read.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        applied.clear();
        ReadToolsIniSettings();
        EXPECT_EQ(GetStdUI(), c.stdUI);
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_EQ(applied[0], c.stdUI);
    }
    // The handler refers to the local vector and must be gone before the test returns. The read
    // that follows finds no file and puts the setting back to false for later tests.
    SetStdUIHandler(nullptr);
    QFile::remove(folder->path() + QStringLiteral("/Tools.ini"));
    ReadToolsIniSettings();
}
