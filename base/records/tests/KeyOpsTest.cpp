// Keys of the record's indexes: extraction, bounds, comparison and readable forms.

#include "base/records/tests/RecordsFixture.h"


class KeyOpsTest : public RecordsTest {
protected:
    // The base set-up must run first, because the index is attached to the kontoTable it provides.
    void SetUp() override
    {
        RecordsTest::SetUp();
        // Key 2 of accounts: number descending, then the name case-sensitive.
        auto* k2 = new TIndex(kontoTable, 2, QStringLiteral("NrName"), 0x00);
        // Flag 0x40 makes this segment descending, which reverses both its bounds and its
        // comparisons in the tests below.
        k2->AddSegment(kontoTable->GetFieldByName(QStringLiteral("Nummer")), 0x40);
        k2->AddSegment(kontoTable->GetFieldByName(QStringLiteral("Name")), 0x00);
        kontoTable->AddIndex(k2);
    }
};

TEST_F(KeyOpsTest, TheKeyOfARowIsItsFieldBytes)
{
    TKonto k;
    k.Set(1200, QStringLiteral("Kasse"));
    const TKeyBuffer kb = k.ExtractToKeyBuffer(2);
    EXPECT_EQ(kb.len, 24);
    // 1200 is 0x04B0, stored low byte first in four bytes; the name follows, blank padded to 20,
    // which gives the length of 24.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kb.key), 24), QByteArray("\xB0\x04\0\0Kasse               ", 24));
    EXPECT_EQ(k.FriendlyKey(kb, 2), QStringLiteral("Nummer: 1200, Name: Kasse"));
    // The table has no key 7 to name the fields, so the bytes of the buffer are shown in
    // hexadecimal.
    EXPECT_EQ(k.FriendlyKey(LongKey(10), 7), QStringLiteral("0A000000"));

    TKonto empty;
    // The reverse of the extraction: each segment is copied back into its field, and the name
    // comes out without its padding.
    TransferKeyBufferToRec(&empty, kb, kontoTable->GetIndexByNo(2));
    EXPECT_EQ(int32_t(empty.d.Nummer), 1200);
    EXPECT_EQ(empty.Name(), QStringLiteral("Kasse"));
}

TEST_F(KeyOpsTest, ControlCharactersInKeyTextsAreShownAsCodes)
{
    TKonto k;
    k.Set(1, QStringLiteral("Kas\rse"));
    EXPECT_EQ(k.FriendlyKey(k.ExtractToKeyBuffer(1), 1), QStringLiteral("Name: 'Kas'#13'se'"));
}

TEST_F(KeyOpsTest, BoundsFollowTheSegmentDirection)
{
    const TKeyBuffer max = TKonto::StaticClass()->BuildMaxKeyBuffer(2);
    int32_t nr;
    std::memcpy(&nr, max.key, 4);
    // Number is descending in key 2, so the last key in index order holds the smallest number.
    EXPECT_EQ(nr, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(max.len, 24);
    const TKeyBuffer min = TKonto::StaticClass()->BuildMinKeyBuffer(0);
    std::memcpy(&nr, min.key, 4);
    EXPECT_EQ(nr, std::numeric_limits<int32_t>::min());

    TKeyBuffer kb;
    ClearKeyBuffer(kb);
    // Only segment 1 gets its largest value. Segment 0 before it is filled with its smallest, so
    // the buffer is a complete 24-byte key.
    TKonto::StaticClass()->BuildMinOrMaxKeyBufferSegment(2, 1, kb, true);
    EXPECT_EQ(kb.len, 24);
    std::memcpy(&nr, kb.key, 4);
    EXPECT_EQ(nr, std::numeric_limits<int32_t>::max()); // the smallest of a descending segment
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kb.key + 4), 20), MaxACSAnsiString().left(20));
}

TEST_F(KeyOpsTest, ComparisonByTypeCaseAndDirection)
{
    TRecordClass cls = TKonto::StaticClass();
    // The result describes the second key relative to the first: 7 comes after 5, hence coHigher.
    EXPECT_EQ(cls->CompareKeyBuffer(0, LongKey(5), LongKey(7)), coHigher);
    EXPECT_EQ(cls->CompareKeyBuffer(0, LongKey(-5), LongKey(7)), coHigher);
    EXPECT_EQ(cls->CompareKeyBuffer(0, LongKey(7), LongKey(5)), coLower);
    // The buffers hold only the four bytes of the number, so the first segment alone decides.
    // Descending order puts 7 before 5.
    EXPECT_EQ(cls->CompareKeyBuffer(2, LongKey(7), LongKey(5)), coHigher); // descending

    TKonto a;
    TKonto b;
    a.Set(1, QStringLiteral("kasse"));
    b.Set(1, QStringLiteral("KASSE"));
    // Key 1 ignores case, so the two names are equal there, while key 2 compares the same names
    // case-sensitively and tells them apart.
    EXPECT_EQ(cls->CompareKeyBuffer(1, a.ExtractToKeyBuffer(1), b.ExtractToKeyBuffer(1)), coEqual);
    EXPECT_NE(cls->CompareKeyBuffer(2, a.ExtractToKeyBuffer(2), b.ExtractToKeyBuffer(2)), coEqual);
    EXPECT_EQ(cls->CompareKeyBufferSegment(1, 0, a.ExtractToKeyBuffer(1), b.ExtractToKeyBuffer(1)), coEqual);

    // A prefix sorts before the full key; two empty keys are equal.
    const TKeyBuffer full = a.ExtractToKeyBuffer(2);
    TKeyBuffer part = full;
    // Four bytes keep just the number. It equals the one in the full key, so the missing name
    // segment decides the order.
    part.len = 4;
    EXPECT_EQ(cls->CompareKeyBuffer(2, part, full), coHigher);
    EXPECT_EQ(cls->CompareKeyBuffer(2, full, part), coLower);
    TKeyBuffer e1;
    TKeyBuffer e2;
    ClearKeyBuffer(e1);
    ClearKeyBuffer(e2);
    EXPECT_EQ(cls->CompareKeyBuffer(2, e1, e2), coEqual);

    TKeyBufferTraits traits(cls, 1);
    // The traits take keys as strings, one character per key byte, and compare them by the rules
    // of key 1, so case is ignored here too.
    EXPECT_EQ(traits.Compare(AnsiToStr(KeyBufferBytes(a.ExtractToKeyBuffer(1))),
                             AnsiToStr(KeyBufferBytes(b.ExtractToKeyBuffer(1)))), 0);
    EXPECT_EQ(traits.Hash(QStringLiteral("abc")), traits.Hash(QStringLiteral("abc")));
}

TEST_F(KeyOpsTest, IdTextNamesTheUniqueNamedKeys)
{
    TKonto k;
    k.Set(1200, QStringLiteral("Kasse"));
    EXPECT_EQ(k.IdText(), QStringLiteral("Konto 1200 Kasse")); // keys 0 and 2 are unique and named
    // Bit 0x01 makes key 2 count as not unique, so its name drops out of the text. The flags are
    // read again on the next call, without a new record.
    kontoTable->fIndexFixup[2]->fFlags |= 0x01;
    EXPECT_EQ(k.IdText(), QStringLiteral("Konto 1200"));
    TBuchung b;
    b.Set(3, 10);
    b.d.Id = 9;
    EXPECT_EQ(b.IdText(), QStringLiteral("Buchung 9")); // key 0 is unnamed and auto-increment: key 0 all the same
}
