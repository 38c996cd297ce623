/*
 * Pins down the exact bytes that the stream helpers of PelkitIOUtils write, and checks that the
 * matching readers take them back. written() captures a writer's output in memory, and ReadStream
 * feeds bytes, either captured or typed in as hex, to a reader. Since the expected bytes are
 * spelled out, a change made to a writer and its reader alike still fails here, although the round
 * trip would pass. The remaining tests cover damaged, truncated and delimited input and streams
 * that cannot be written.
 */
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Runs a writer on a fresh memory stream and returns the bytes it produced.
QByteArray written(const std::function<void(QIODevice&)>& write)
{
    // Declared before buf, which writes into it through a pointer and so must be destroyed first.
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    write(buf);
    return data;
}

// Keeps its own copy of the bytes next to the device that reads them, so a temporary can be passed
// in. Tests use buf directly, and its position shows how much a reader consumed.
struct ReadStream {
    explicit ReadStream(const QByteArray& bytes)
        : data(bytes), buf(&data)
    {
        buf.open(QIODevice::ReadOnly);
    }
    // Has to stay ahead of buf: members are built in this order, and buf is given the address of
    // data.
    QByteArray data;
    QBuffer buf;
};

} // namespace

TEST(StreamPrimitives, ScalarByteLayoutsAndRoundTrip)
{
    struct Case {
        const char* name;
        std::function<void(QIODevice&)> write;
        const char* bytes;
        // The comparison sits inside the function, which lets one table hold readers of different
        // result types.
        std::function<bool(QIODevice&)> readsBack;
    };
    // Numbers are stored with the lowest byte first: 0x1234 gives 34 12, and -32768, which is
    // 0x8000, gives 00 80. The floating-point samples are exact in binary, so comparing them with
    // == is sound. For the currency, 123456 is 0x1E240 and appears as 40 e2 01.
    const Case cases[] = {
        {"byte 255", [](QIODevice& s) { WriteByteToStream(255, s); }, "ff",
         [](QIODevice& s) { return ReadByteFromStream(s) == 255; }},
        {"shortint -2", [](QIODevice& s) { WriteShortintToStream(-2, s); }, "fe",
         [](QIODevice& s) { return ReadShortintFromStream(s) == -2; }},
        {"boolean true", [](QIODevice& s) { WriteBooleanToStream(true, s); }, "01",
         [](QIODevice& s) { return ReadBooleanFromStream(s); }},
        {"boolean false", [](QIODevice& s) { WriteBooleanToStream(false, s); }, "00",
         [](QIODevice& s) { return !ReadBooleanFromStream(s); }},
        {"smallint -32768", [](QIODevice& s) { WriteSmallintToStream(-32768, s); }, "0080",
         [](QIODevice& s) { return ReadSmallintFromStream(s) == -32768; }},
        {"smallint 0x1234", [](QIODevice& s) { WriteSmallintToStream(0x1234, s); }, "3412",
         [](QIODevice& s) { return ReadSmallintFromStream(s) == 0x1234; }},
        {"longint -1", [](QIODevice& s) { WriteLongintToStream(-1, s); }, "ffffffff",
         [](QIODevice& s) { return ReadLongintFromStream(s) == -1; }},
        {"longint 0x01020304", [](QIODevice& s) { WriteLongintToStream(0x01020304, s); }, "04030201",
         [](QIODevice& s) { return ReadLongintFromStream(s) == 0x01020304; }},
        {"cardinal max", [](QIODevice& s) { WriteCardinalToStream(0xFFFFFFFEu, s); }, "feffffff",
         [](QIODevice& s) { return ReadCardinalFromStream(s) == 0xFFFFFFFEu; }},
        {"int64 min", [](QIODevice& s) { WriteInt64ToStream(std::numeric_limits<int64_t>::min(), s); },
         "0000000000000080",
         [](QIODevice& s) { return ReadInt64FromStream(s) == std::numeric_limits<int64_t>::min(); }},
        {"double 1.0", [](QIODevice& s) { WriteDoubleToStream(1.0, s); }, "000000000000f03f",
         [](QIODevice& s) { return ReadDoubleFromStream(s) == 1.0; }},
        {"double -2.5", [](QIODevice& s) { WriteDoubleToStream(-2.5, s); }, "00000000000004c0",
         [](QIODevice& s) { return ReadDoubleFromStream(s) == -2.5; }},
        // 1899-12-31 12:00 is day 1.5
        {"date-time 1.5", [](QIODevice& s) { WriteDateTimeToStream(TDateTime::EncodeDate(1899, 12, 31) + 0.5, s); },
         "000000000000f83f", [](QIODevice& s) { return ReadDateTimeFromStream(s).Value() == 1.5; }},
        {"date-time before epoch", [](QIODevice& s) { WriteDateTimeToStream(TDateTime(-1.25), s); },
         "000000000000f4bf", [](QIODevice& s) { return ReadDateTimeFromStream(s).Value() == -1.25; }},
        // 12.3456 is stored as the integer 123456
        {"currency 12.3456", [](QIODevice& s) { WriteCurrencyToStream(Currency::FromString("12.3456"), s); },
         "40e2010000000000",
         [](QIODevice& s) { return ReadCurrencyFromStream(s) == Currency::FromString("12.3456"); }},
        {"currency -0.0001", [](QIODevice& s) { WriteCurrencyToStream(Currency::FromRaw(-1), s); },
         "ffffffffffffffff", [](QIODevice& s) { return ReadCurrencyFromStream(s).Raw() == -1; }},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = written(c.write);
        EXPECT_EQ(bytes.toHex(), QByteArray(c.bytes)) << c.name;
        ReadStream in(bytes);
        EXPECT_TRUE(c.readsBack(in.buf)) << c.name;
        // The reader must use up exactly what the writer produced; a leftover byte would shift
        // every field after it in a longer record.
        EXPECT_TRUE(in.buf.atEnd()) << c.name;
    }
}

TEST(StreamPrimitives, BooleanReadsAnyNonZeroAsTrue)
{
    // The writer produces just 00 and 01, but the reader takes other values too: 02 and 80 are
    // true, and only 00 is false.
    ReadStream in(hex("020080"));
    EXPECT_TRUE(ReadBooleanFromStream(in.buf));
    EXPECT_FALSE(ReadBooleanFromStream(in.buf));
    EXPECT_TRUE(ReadBooleanFromStream(in.buf));
}

TEST(StreamPrimitives, LengthPrefixedStringsInWindows1252)
{
    struct Case { QString text; const char* bytes; };
    // The prefix is a 4-byte count of encoded bytes. In Windows-1252 each of these characters
    // takes one byte, € being 80 and ü being fc, so "Müller" has length 6.
    const Case cases[] = {
        {QStringLiteral("Müller"), "060000004dfc6c6c6572"},
        {QString(), "00000000"},
        {QStringLiteral("€ 5"), "0300000080 2035"},
        {QStringLiteral("ÄÖÜß"), "04000000c4d6dcdf"},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = written([&](QIODevice& s) { WriteStringToStreamLen(c.text, s); });
        // The blank in one of the samples is only there for the eye and is taken out before
        // decoding.
        EXPECT_EQ(bytes, QByteArray::fromHex(QByteArray(c.bytes).replace(' ', ""))) << c.text.toStdString();
        ReadStream in(bytes);
        EXPECT_EQ(ReadStringFromStreamLen(in.buf), c.text);
        EXPECT_TRUE(in.buf.atEnd());
        ReadStream raw(bytes);
        // The Ansi reader skips the conversion and returns the stored bytes, that is everything
        // after the 4-byte prefix.
        EXPECT_EQ(ReadStringFromStreamLenAnsi(raw.buf), bytes.mid(4));
    }
    // the byte-string form writes unconverted
    EXPECT_EQ(written([](QIODevice& s) { WriteStringToStreamLen(QByteArray("\xfc\x01", 2), s); }),
              hex("02000000fc01"));
}

TEST(StreamPrimitives, DamagedLengthPrefixes)
{
    // length 10 with only 4 bytes following
    {
        ReadStream in(hex("0a00000041424344"));
        EXPECT_THROW(ReadStringFromStreamLen(in.buf), EReadError);
    }
    // a huge length fails without trying to allocate it
    {
        // The prefix reads as 0x7fffffff, about 2 GB, with a single byte behind it.
        ReadStream in(hex("ffffff7f41"));
        EXPECT_THROW(ReadStringFromStreamLenAnsi(in.buf), EReadError);
    }
    // negative length: empty text, 4 bytes consumed
    {
        // ffffffff is -1 as a signed number. The 41 behind it stays unread, as the position check
        // shows.
        ReadStream in(hex("ffffffff41"));
        EXPECT_EQ(ReadStringFromStreamLen(in.buf), QString());
        EXPECT_EQ(in.buf.pos(), 4);
    }
    // a truncated length itself
    {
        // Two of the four prefix bytes are there.
        ReadStream in(hex("0500"));
        EXPECT_THROW(ReadStringFromStreamLen(in.buf), EReadError);
    }
}

TEST(StreamPrimitives, ShortReadsOfEveryScalarRaiseReadError)
{
    const std::function<void(QIODevice&)> readers[] = {
        [](QIODevice& s) { ReadByteFromStream(s); },     [](QIODevice& s) { ReadShortintFromStream(s); },
        [](QIODevice& s) { ReadBooleanFromStream(s); },  [](QIODevice& s) { ReadSmallintFromStream(s); },
        [](QIODevice& s) { ReadLongintFromStream(s); },  [](QIODevice& s) { ReadCardinalFromStream(s); },
        [](QIODevice& s) { ReadInt64FromStream(s); },    [](QIODevice& s) { ReadDoubleFromStream(s); },
        [](QIODevice& s) { ReadDateTimeFromStream(s); }, [](QIODevice& s) { ReadCurrencyFromStream(s); },
    };
    for (const auto& read : readers) {
        // Braces are needed: with round brackets this would declare a function named empty.
        ReadStream empty{QByteArray()};
        EXPECT_THROW(read(empty.buf), EReadError);
    }
    // An empty stream only proves the case of no data at all. Here some bytes arrive, 3 of 4 and 7
    // of 8, and a partly filled value must not be returned.
    ReadStream threeBytes(hex("010203"));
    EXPECT_THROW(ReadLongintFromStream(threeBytes.buf), EReadError);
    ReadStream sevenBytes(hex("01020304050607"));
    EXPECT_THROW(ReadCurrencyFromStream(sevenBytes.buf), EReadError);
}

TEST(StreamPrimitives, WideAndUtf8StringsWithLength)
{
    // The length counts 16-bit units, not bytes: 3 is followed by 6 bytes, each unit with its low
    // byte first.
    EXPECT_EQ(written([](QIODevice& s) { WriteUnicodeStringToStreamLen(QStringLiteral("Aü€"), s); }),
              hex("030000004100fc00ac20"));
    EXPECT_EQ(written([](QIODevice& s) { WriteUnicodeStringToStreamLen(QString(), s); }), hex("00000000"));
    // Here the length counts bytes. "Aü" is two characters but three UTF-8 bytes, so the prefix is
    // 3.
    EXPECT_EQ(written([](QIODevice& s) { WriteUTF8StringToStreamLen(QStringLiteral("Aü").toUtf8(), s); }),
              hex("0300000041c3bc"));
}

TEST(StreamPrimitives, StringsWithoutLengthAndDelimited)
{
    // Nothing marks the end of such a text, so whoever reads it has to know the byte count.
    EXPECT_EQ(written([](QIODevice& s) { WriteStringToStream(QStringLiteral("Grüße"), s); }), hex("4772fcdf65"));
    EXPECT_EQ(written([](QIODevice& s) { WriteStringToStream(QString(), s); }), QByteArray());

    // The calls below share one position. The first takes 4 of the 9 bytes, counts of 0 and -3
    // take none, and the request for 10 then fails with 5 left.
    ReadStream in(hex("4772fc64653b78797a"));
    EXPECT_EQ(ReadStringFromStream(in.buf, 4), QStringLiteral("Grüd"));
    EXPECT_EQ(ReadStringFromStreamAnsi(in.buf, 0), QByteArray());
    EXPECT_EQ(ReadStringFromStreamAnsi(in.buf, -3), QByteArray());
    EXPECT_THROW(ReadStringFromStream(in.buf, 10), EReadError);

    // The NoExc readers return what there is: "ABC", then the single remaining "D" although 100
    // were asked for, then an empty text at the end.
    ReadStream noExc(hex("41424344"));
    EXPECT_EQ(ReadStringFromStreamNoExcAnsi(noExc.buf, 3), QByteArray("ABC"));
    EXPECT_EQ(ReadStringFromStreamNoExc(noExc.buf, 100), QStringLiteral("D"));
    EXPECT_EQ(ReadStringFromStreamNoExc(noExc.buf, 100), QString());

    // The delimiter is consumed but not returned, so the second read starts at "value". "rest" has
    // no closing semicolon, and reaching the end without one is an error.
    ReadStream del(QByteArray("key=value;rest"));
    EXPECT_EQ(ReadStringFromStreamDel(del.buf, '='), QByteArray("key"));
    EXPECT_EQ(ReadStringFromStreamDel(del.buf, ';'), QByteArray("value"));
    EXPECT_THROW(ReadStringFromStreamDel(del.buf, ';'), EReadError);
}

TEST(StreamPrimitives, MixedRecordReadsBackThroughItsTwins)
{
    // The format holds no field names or types, so the readers have to be called in exactly this
    // order.
    const QByteArray bytes = written([](QIODevice& s) {
        WriteLongintToStream(3, s);
        WriteStringToStreamLen(QStringLiteral("Konto"), s);
        WriteCurrencyToStream(Currency::FromString("-1234.56"), s);
        WriteDateTimeToStream(TDateTime::EncodeDate(2024, 3, 15), s);
        WriteBooleanToStream(true, s);
        WriteStringToStreamLen(QString(), s);
    });
    // Number 4, "Konto" with prefix 4 + 5, currency 8, date 8, boolean 1 and the empty text's
    // prefix 4 make 34 bytes.
    EXPECT_EQ(bytes.size(), 4 + 4 + 5 + 8 + 8 + 1 + 4);
    ReadStream in(bytes);
    EXPECT_EQ(ReadLongintFromStream(in.buf), 3);
    EXPECT_EQ(ReadStringFromStreamLen(in.buf), QStringLiteral("Konto"));
    EXPECT_EQ(ReadCurrencyFromStream(in.buf), Currency::FromString("-1234.56"));
    // The date is stored as the double itself, so exact equality is expected.
    EXPECT_EQ(ReadDateTimeFromStream(in.buf).Value(), TDateTime::EncodeDate(2024, 3, 15).Value());
    EXPECT_TRUE(ReadBooleanFromStream(in.buf));
    EXPECT_EQ(ReadStringFromStreamLen(in.buf), QString());
    EXPECT_TRUE(in.buf.atEnd());
    // every truncation of the record fails cleanly with the read error
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        // The cuts run from 0 to 33 of the 34 bytes, so some read always falls short. A cut at 10,
        // for instance, leaves "Ko" behind a length of 5. The full size is left out because it
        // would read without an error.
        ReadStream part(bytes.left(cut));
        EXPECT_THROW(
            {
                ReadLongintFromStream(part.buf);
                ReadStringFromStreamLen(part.buf);
                ReadCurrencyFromStream(part.buf);
                ReadDateTimeFromStream(part.buf);
                ReadBooleanFromStream(part.buf);
                ReadStringFromStreamLen(part.buf);
            },
            EReadError)
            << "cut at " << cut;
    }
}

TEST(StreamPrimitives, WritingToAClosedStreamRaisesWriteError)
{
    QByteArray data;
    // This buffer is never opened, and the one below is opened for reading only. Qt refuses the
    // write in both cases, and the helper has to turn that into EWriteError instead of losing the
    // data silently.
    QBuffer closed(&data);
    EXPECT_THROW(WriteLongintToStream(1, closed), EWriteError);
    QByteArray src("abcd");
    QBuffer readOnly(&src);
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(WriteStringToStreamLen(QStringLiteral("x"), readOnly), EWriteError);
}
