// The record base class: blocks, copies, streams, re-initialisation and relation slots.

#include "base/records/tests/RecordsFixture.h"

#include "base/values/CTypInfo.h"

#include <QtCore/QBuffer>

// LentCount follows the blocks step by step: 1 for `other`, 2 once k has its private block, 1
// after SetPB drops that one, and 0 after `other` is deleted. A shared block outlives a record
// that merely borrowed it, and deleting the block clears the OwnerPB of the record it was made
// for.
TEST_F(RecordsTest, PrivateAndSharedBlocks)
{
    TKonto holder;
    auto* other = new TMkPB(&holder); // shared: its creator frees it
    {
        TKonto k;
        TMkPB* first = k.GetPB();
        EXPECT_EQ(k.GetPB(), first);
        EXPECT_TRUE(k.PBIsPrivate());
        EXPECT_EQ(dict->PBPool().LentCount(), 2);
        k.SetPB(other);
        EXPECT_FALSE(k.PBIsPrivate());
        EXPECT_EQ(dict->PBPool().LentCount(), 1); // the private block is gone
    }
    EXPECT_EQ(holder.OwnerPB(), other); // destroying k left the shared block alone
    EXPECT_EQ(dict->PBPool().LentCount(), 1);
    delete other;
    EXPECT_EQ(holder.OwnerPB(), nullptr);
    EXPECT_EQ(dict->PBPool().LentCount(), 0);
}

// The block changes hands without being rebuilt: r loses it, k gets the same pointer as a private
// block, and the read at the end works although r is already destroyed.
TEST_F(RecordsTest, OwnPBFromMovesTheBlock)
{
    InsertKonto(1, QStringLiteral("A"));
    auto r = std::make_unique<TKonto>();
    TMkPB* pb = r->GetPB();
    TKonto k;
    k.OwnPBFrom(r.get());
    EXPECT_EQ(r->OwnerPB(), nullptr);
    EXPECT_EQ(k.OwnerPB(), pb);
    EXPECT_TRUE(k.PBIsPrivate());
    // fData has to be redirected to k, otherwise the block would still point at r, which is
    // deleted on the next line.
    EXPECT_EQ(pb->fData, &k);
    r.reset();
    EXPECT_TRUE(ReadKonto(1, k));
}

// Deleting the record already brings LentCount to 0, while the TMkPB object itself stays with its
// creator. The later delete must therefore cope with a block whose record is gone.
TEST_F(RecordsTest, ARecordDestroyedBeforeItsSharedBlockLeavesNoDanglingUse)
{
    TMkPB* pb = nullptr;
    auto* rec = new TKonto();
    pb = new TMkPB(rec);
    EXPECT_EQ(dict->PBPool().LentCount(), 1);
    delete rec;
    EXPECT_EQ(dict->PBPool().LentCount(), 0);
    delete pb;
}

// CreateWithRec hands the new record back through its reference parameter. The block counts as
// shared, so the pair is released through FreeWithRec, which also sets the caller's block pointer
// to null.
TEST_F(RecordsTest, CreateWithRecAndFreeWithRec)
{
    TRecord* rec = nullptr;
    TMkPB* pb = TMkPB::CreateWithRec(rec, TKonto::StaticClass());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->OwnerPB(), pb);
    EXPECT_FALSE(rec->PBIsPrivate());
    TMkPB::FreeWithRec(pb);
    EXPECT_EQ(pb, nullptr);
    EXPECT_EQ(dict->PBPool().LentCount(), 0);
}

TEST_F(RecordsTest, ReInitBlanksTextsAndKeepsOnlyASharedBlock)
{
    TBuchung b;
    b.Set(5, 10, QStringLiteral("Kassa"));
    b.d.Id = 3;
    TMkPB* priv = b.GetPB();
    b.ReInit();
    EXPECT_EQ(b.OwnerPB(), nullptr);
    // The raw bytes are compared because KontoName() trims on the right and would hide the
    // padding. A blank text is 20 spaces, while the numbers go back to 0.
    EXPECT_EQ(QByteArray(b.d.KontoName, 20), QByteArray(20, ' '));
    EXPECT_EQ(int32_t(b.d.Id), 0);
    EXPECT_EQ(int32_t(b.d.Konto), 0);
    EXPECT_FALSE(b.AllowSetGeloescht());
    // A record without a block is still usable: the next GetPB supplies a new one.
    EXPECT_NE(b.GetPB(), nullptr);
    // priv is never dereferenced, since the private block no longer belongs to the record after
    // ReInit.
    Q_UNUSED(priv);

    TKonto k;
    auto* shared = new TMkPB(&k); // shared: created explicitly for the record
    k.Set(1, QStringLiteral("x"));
    k.ReInit();
    EXPECT_EQ(k.OwnerPB(), shared);
    EXPECT_EQ(k.Name(), QString());
    delete shared;
    EXPECT_EQ(k.OwnerPB(), nullptr);
}

TEST_F(RecordsTest, CopiesAndStreams)
{
    InsertKonto(1, QStringLiteral("Kassa"), 5);
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    std::unique_ptr<TRecord> copy(k.CreateCopy());
    EXPECT_EQ(copy->ClassType(), TKonto::StaticClass());
    EXPECT_TRUE(copy->Equals(&k));
    EXPECT_EQ(copy->GetDictionary(), dict);

    std::unique_ptr<TRecord> reloaded(k.CreateAndReload(0));
    EXPECT_TRUE(reloaded->Equals(&k));

    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    k.Write(buf);
    // The stream holds just the packed row, 4 + 20 + 8 + 1 = 33 bytes, with no header or class
    // name. Changing KontoRow therefore changes the stream format as well.
    EXPECT_EQ(buf.size(), qint64(sizeof(KontoRow)));
    buf.seek(0);
    TKonto fresh;
    fresh.Read(buf);
    EXPECT_TRUE(fresh.Equals(&k));
    // Position 30 leaves 3 of the 33 bytes, and a short read must raise instead of filling part of
    // the row.
    buf.seek(sizeof(KontoRow) - 3);
    EXPECT_THROW(fresh.Read(buf), EReadError);

    TBuchung b;
    // Assign insists on matching classes; a row of another layout would not fit.
    EXPECT_THROW(b.Assign(&k), EAssertionFailed);
}

// The row is removed through a different record, so k and fresh still hold its contents in memory.
// Both ways of reloading must raise EMkError and not quietly keep the old data.
TEST_F(RecordsTest, ReloadOfADeletedRowIsAnEngineError)
{
    InsertKonto(1, QStringLiteral("Kassa"));
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    TKonto other;
    ASSERT_TRUE(ReadKonto(1, other));
    other.GetPB()->Remove();
    TKonto fresh;
    fresh.Assign(&k);
    EXPECT_THROW(fresh.Reload(0), EMkError);
    // The unique_ptr would free the record should the call return one after all.
    EXPECT_THROW(std::unique_ptr<TRecord>(k.CreateAndReload(0)), EMkError);
}

TEST_F(RecordsTest, RelationSlotsHoldOneObjectOfTheAskedClass)
{
    TKonto k;
    // FixupRelations has to come before the first AddRelation; the record `fresh` below skips it
    // and gets the assertion.
    k.FixupRelations();
    const int slot = k.AddRelation();
    TRecord* r1 = k.GetRelation(TBuchung::StaticClass(), slot);
    EXPECT_EQ(k.GetRelation(TBuchung::StaticClass(), slot), r1);
    // Asking the same slot for another class gives an object of that class in place of the earlier
    // one, so r1 must not be used from here on.
    TRecord* r2 = k.GetRelation(TKonto::StaticClass(), slot);
    EXPECT_EQ(r2->ClassType(), TKonto::StaticClass());
    k.ClearRelations();
    TKonto fresh;
    try {
        fresh.AddRelation();
        FAIL();
    } catch (const EAssertionFailed& e) {
        // The whole text is compared, including the CR LF and the name of the concrete class,
        // which EXPECT_THROW could not do.
        EXPECT_EQ(e.Message(), QStringLiteral("SSMkAcc.TRecord.AddRelation\r\nClassName : TKonto"));
    }
}

TEST_F(RecordsTest, PublishedPropertiesOfTheBaseComeFirst)
{
    InsertKonto(1, QStringLiteral("Kassa"));
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    const TPropInfo* len = GetPublishedPropInfo(TKonto::StaticClass(), QStringLiteral("_satzLaenge"));
    ASSERT_NE(len, nullptr);
    EXPECT_EQ(len->NameIndex, 3);
    EXPECT_EQ(GetOrdProp(TInstance(&k), len), int64_t(sizeof(KontoRow)));
    EXPECT_EQ(GetStrProp(TInstance(&k), GetPublishedPropInfo(TKonto::StaticClass(), QStringLiteral("_IdText"))),
              QStringLiteral("Konto 1"));
    // `_satzLaenge` has name index 3 and the indexes of TKonto itself start at 4, so a further
    // published property in the base would shift both numbers.
    EXPECT_EQ(TKonto::StaticClass()->PropDecoIndexBase(), 4);
    std::unique_ptr<TValue> v = k.CreateValueOfField(QStringLiteral("Name"));
    ASSERT_NE(v, nullptr);
    // trimmed() is needed because the value may carry the blank padding of the 20-character field.
    EXPECT_EQ(v->GetAsString().trimmed(), QStringLiteral("Kassa"));
    // An unknown field name gives null and no exception, so callers have to test the result.
    EXPECT_EQ(k.CreateValueOfField(QStringLiteral("Fehlt")), nullptr);
}

TEST_F(RecordsTest, BulkWritesOfARecordList)
{
    TRecordList list(TKonto::StaticClass(), true);
    for (int i = 1; i <= 3; ++i) {
        auto* k = new TKonto();
        k->Set(i, QStringLiteral("K%1").arg(i));
        // The test keeps no pointer to these records; after Add they are reachable through the
        // list alone.
        list.Add(k);
    }
    TBuchung foreign;
    // The list accepts records of its own class only, and a TBuchung is turned away when it is
    // added, before any write.
    EXPECT_THROW(list.Add(&foreign), Exception);
    list.InsertAllRecords();
    // CountRecords asks the engine through a new record, so the number describes the file and not
    // the list.
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 3);
    list.RemoveAllRecords();
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 0);
}

TEST_F(RecordsTest, PropertiesGiveValuesAndTheirFields)
{
    TKonto k;
    k.Set(1, QStringLiteral("Kassa"));
    k.SetGeloescht(true);
    std::unique_ptr<TValue> v = k.CreateValueOfProp(QStringLiteral("Geloescht"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetAsVariant().toBool(), true);
    std::unique_ptr<TValue> no = TValueBoolean::CreateAsCopy(false);
    // The value is written back through the property's setter, turning Geloescht from 1 to 0. The
    // caller keeps ownership of the value.
    k.SaveValueOfProp(QStringLiteral("Geloescht"), no.get());
    EXPECT_FALSE(k.GetGeloescht());
    EXPECT_EQ(k.CreateValueOfProp(QStringLiteral("Fehlt")), nullptr);
    EXPECT_EQ(k.GetBaseField(nullptr), nullptr);
    EXPECT_EQ(k.GetFieldByPropNameIdx(0), nullptr); // no decorations on this class
}

TEST_F(RecordsTest, ForceCloseClosesOnlyAPrivateBlock)
{
    TKonto k;
    k.GetPB();
    EXPECT_TRUE(k.ForceClose());
    EXPECT_EQ(k.OwnerPB(), nullptr);
    // Lent and free blocks together are 0, so ForceClose does not park the block in the pool for
    // reuse.
    EXPECT_EQ(dict->PBPool().LentCount() + dict->PBPool().FreeCount(), 0);
    TKonto s;
    auto* shared = new TMkPB(&s);
    EXPECT_FALSE(s.ForceClose());
    EXPECT_EQ(s.OwnerPB(), shared);
    delete shared;
}

// The offset is found from the class alone and must agree with what an instance reports. TVarText
// is a record class too, but it has no row struct as a member and so gives -1, just like a value
// class.
TEST(RecordDataOffset, RecordClassesOnly)
{
    MkDBEngine();
    const int offset = GetRecDataOffset(TKonto::StaticClass());
    TKonto k;
    EXPECT_EQ(offset, k.RecDataOffset());
    EXPECT_GT(offset, 0);
    EXPECT_EQ(GetRecDataOffset(TVarText::StaticClass()), -1);
    EXPECT_EQ(GetRecDataOffset(TValueLongint::StaticClass()), -1);
}

// A field that must be upper case follows the rule of the stored keys: each Windows-1252
// character upper-cased on its own, so "ß" and "µ" stay and the text keeps its length.
TEST_F(RecordsTest, UpperCaseFieldsFollowTheStoredKeysRule)
{
    // Full Unicode rules would turn "ß" into "SS" and "µ" into a Greek capital that Windows-1252
    // lacks. "ÿ" does change, because "Ÿ" exists in that code page.
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("straße äöü œšžÿ µ é")), QStringLiteral("STRAßE ÄÖÜ ŒŠŽŸ µ É"));
    TField* name = kontoTable->GetFieldByName(QStringLiteral("Name"));
    // The flag is set on the field object of this test's own dictionary, so it does not reach
    // other tests.
    name->fFlags |= AttribFlag(afUpCase);
    // A text is valid when upper-casing would leave it unchanged. "GRÜße" fails through its last
    // letter alone; its "ß" would be accepted.
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {QStringLiteral("STRAßE"), true},
        {AnsiUpperCase(QStringLiteral("Hauptstraße")), true},
        {QStringLiteral("MAß µ"), true},
        {QStringLiteral("ÄÖÜ ŒŠŽŸ"), true},
        {QStringLiteral("Straße"), false},
        {QStringLiteral("GRÜße"), false},
        {QStringLiteral("ÿ"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TKonto k;
        k.Set(1, c.text);
        if (c.valid)
            EXPECT_NO_THROW(name->Validate(&k));
        else
            EXPECT_THROW(name->Validate(&k), EValidationViolation);
    }
}
