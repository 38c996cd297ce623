// Key buffers in the engine's byte encodings.

#include "base/records/tests/RecordsFixture.h"

namespace {
QByteArray bytes(const TKeyBuffer& kb, int from, int n)
{
    return QByteArray(reinterpret_cast<const char*>(kb.key + from), n);
}
} // namespace

TEST(KeyBuffer, AppendAndWriteAtOffset)
{
    TKeyBuffer kb;
    ClearKeyBuffer(kb);
    AddLongintKeySegment(kb, 1);
    AddStringKeySegment(kb, QStringLiteral("AB"), 4);
    // The number takes four bytes, low byte first, and the text is padded with blanks from two
    // characters to its fixed four.
    EXPECT_EQ(kb.len, 8);
    EXPECT_EQ(bytes(kb, 0, 8), QByteArray("\x01\x00\x00\x00" "AB  ", 8));

    // Writing at an offset pads with zero bytes where appending pads with blanks. The write ends
    // at byte 8, so the length stays.
    SetStringKeySegment(kb, 4, QStringLiteral("AB"), 4);
    EXPECT_EQ(bytes(kb, 4, 4), QByteArray("AB\0\0", 4));
    EXPECT_EQ(kb.len, 8);

    // Offset 10 lies past the length of 8: bytes 8 and 9 read as zero, and the length grows to 10
    // + 2 = 12.
    SetSmallintKeySegment(kb, 10, -2);
    EXPECT_EQ(kb.len, 12);
    EXPECT_EQ(bytes(kb, 8, 4), QByteArray("\0\0\xFE\xFF", 4));
    SetByteKeySegment(kb, 0, 7);
    EXPECT_EQ(kb.len, 12);
}

TEST(KeyBuffer, TypedEncodings)
{
    TKeyBuffer kb;
    ClearKeyBuffer(kb);
    AddCurrencyKeySegment(kb, Currency::FromString(QStringLiteral("1.5")));
    // Currency is stored as an integer scaled by 10000: 1.5 becomes 15000, or 0x3A98, low byte
    // first.
    EXPECT_EQ(bytes(kb, 0, 8), QByteArray("\x98\x3A\0\0\0\0\0\0", 8));

    ClearKeyBuffer(kb);
    const TDateTime dt(TDateTime::EncodeDate(2024, 2, 29).Value() + TDateTime::EncodeTime(13, 45, 7, 890).Value());
    AddDateTimeKeySegment(kb, dt);
    // Day 29, month 2, year 0x07E8 = 2024, then hundredths 89 (from 890 ms), second 7, minute 45,
    // hour 13.
    EXPECT_EQ(bytes(kb, 0, 8), QByteArray("\x1D\x02\xE8\x07\x59\x07\x2D\x0D", 8));

    ClearKeyBuffer(kb);
    AddStringKeySegment(kb, QString(), 3);
    AddStringKeySegment(kb, QStringLiteral("Zürich"), 3);
    AddBooleanKeySegment(kb, true);
    AddUnicodeStringKeySegment(kb, QStringLiteral("é"), 2);
    // The empty text gives three blanks, the long one is cut to three single-byte characters, and
    // the last text takes two bytes per character, its padding blank included.
    EXPECT_EQ(bytes(kb, 0, 11), QByteArray("   Z\xFCr\x01\xE9\0 \0", 11));
}

TEST(KeyBuffer, NeverWritesPast255Bytes)
{
    TKeyBuffer kb;
    ClearKeyBuffer(kb);
    const QByteArray filler(253, 'x');
    AddKeySegment(kb, filler.constData(), 253);
    // 253 + 4 would end at 257. The refused append leaves the length at 253, so the two-byte
    // number below still fits exactly.
    EXPECT_THROW(AddLongintKeySegment(kb, 5), ERangeError);
    EXPECT_EQ(kb.len, 253);
    AddSmallintKeySegment(kb, 5);
    EXPECT_EQ(kb.len, 255);
    EXPECT_THROW(AddByteKeySegment(kb, 1), ERangeError);
    EXPECT_THROW(SetLongintKeySegment(kb, 253, 1), ERangeError);
    EXPECT_THROW(SetDateTimeKeySegment(kb, 250, TDateTime(1.0)), ERangeError);
    EXPECT_THROW(AddUnicodeStringKeySegment(kb, QStringLiteral("a"), 1), ERangeError);
}
