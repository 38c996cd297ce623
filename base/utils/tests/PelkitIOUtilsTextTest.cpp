/*
 * Checks the stream helpers, the encoding table, the decoding reader and the buffered text file
 * with small in-memory data and one temporary file. Data goes in through one call and is compared
 * as raw bytes or read back through its counterpart, so byte order, limits and positions are
 * pinned together. The steps inside a test build on each other, because each call moves the
 * position that the next one starts from. The caller owns the memory or device underneath and
 * keeps it alive while the stream, reader or text file uses it.
 */
#include "base/utils/PelkitIOUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cstring>

TEST(BufferStream, WritesIntoCallerMemoryUpToTheMaximum)
{
    char memory[16];
    std::memset(memory, 'x', sizeof memory);
    TBufferStream s(memory, 0);
    // The limit has to match the length of memory, since the stream writes straight into that
    // array.
    s.setMaxCapacity(16);
    EXPECT_EQ(s.size(), 0);
    // The low byte goes first: the 64-bit value is stored as 01 to 08, -1 as four ff and 0x0a09 as
    // 09 0a. That makes 8 + 4 + 2 + 1 + 1 = 16 bytes.
    WriteInt64ToStream(0x0807060504030201LL, s);
    WriteLongintToStream(-1, s);
    WriteSmallintToStream(0x0a09, s);
    WriteByteToStream(0x0b, s);
    WriteByteToStream(0x0c, s); // the 16th byte still fits
    EXPECT_EQ(s.size(), 16);
    EXPECT_EQ(QByteArray(memory, 16).toHex(), QByteArray("0102030405060708ffffffff090a0b0c"));
    try {
        WriteByteToStream(0x0d, s); // the 17th does not
        ADD_FAILURE() << "no error";
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TBufferStream.Realloc"));
    }
    EXPECT_EQ(s.size(), 16);
    EXPECT_EQ(s.pos(), 16);
    // a write that would cross the end leaves everything as it was
    s.seek(14);
    // From offset 14 only two of the four bytes would fit. A partial write would turn 0b 0c into
    // zeros, which the next comparison would show.
    EXPECT_THROW(WriteLongintToStream(0, s), EStreamError);
    EXPECT_EQ(QByteArray(memory, 16).toHex(), QByteArray("0102030405060708ffffffff090a0b0c"));
    s.seek(0);
    EXPECT_EQ(ReadInt64FromStream(s), 0x0807060504030201LL);
}

TEST(BufferStream, ReadsTheCallerBufferAndEndsCleanly)
{
    // A four-byte length of 5, low byte first, stands before the text, so 4 + 5 = 9 bytes form the
    // string. The last two bytes lie outside that size and are read later as 0x000a = 10.
    char memory[] = {'\x05', '\0', '\0', '\0', 'H', 'a', 'l', 'l', 'o', '\x0a', '\0'};
    auto s = TBufferStream::CreateFromBuffer(memory, 9);
    EXPECT_EQ(s->size(), 9);
    EXPECT_EQ(s->maxCapacity(), 9);
    EXPECT_EQ(ReadStringFromStreamLen(*s), QStringLiteral("Hallo"));
    EXPECT_THROW(ReadByteFromStream(*s), EReadError); // bytes beyond the given size stay unread
    s->SetBuffer(memory + 9, 2);
    EXPECT_EQ(s->pos(), 0);
    EXPECT_EQ(ReadSmallintFromStream(*s), 10);
}

TEST(Encodings, TableHasTheNineEntriesInOrder)
{
    const TEncDataDict& dict = TEncDataDict::EncodingData();
    ASSERT_EQ(dict.Count(), 9);
    EXPECT_EQ(&dict, &TEncDataDict::EncodingData());
    struct Case { TExImEncoding key; const char* name; const char* bom; bool singleByte; };
    const Case cases[] = {
        {encANSI, "ANSI", "", true},
        {encASCII, "ASCII", "", true},
        {encUTF16_LE_BOM, "UTF16 LE mit BOM", "fffe", false},
        {encUTF16_LE_NOBOM, "UTF16 LE ohne BOM", "", false},
        {encUTF16_BE_BOM, "UTF16 BE mit BOM", "feff", false},
        {encUTF16_BE_NOBOM, "UTF16 BE ohne BOM", "", false},
        {encUTF7, "UTF7", "", false},
        {encUTF8_BOM, "UTF8 mit BOM", "efbbbf", false},
        {encUTF8_NOBOM, "UTF8 ohne BOM", "", false},
    };
    for (const auto& c : cases) {
        const TEncodingData& e = dict[c.key];
        EXPECT_EQ(e.Encoding(), c.key);
        EXPECT_EQ(e.Name(), QString::fromUtf8(c.name));
        EXPECT_EQ(e.EncodingObj()->GetPreamble().toHex(), QByteArray(c.bom)) << c.name;
        EXPECT_EQ(e.EncodingObj()->IsSingleByte(), c.singleByte) << c.name;
        // every encoding carries German umlauts both ways
        const QString text = QStringLiteral("Größe Ä");
        EXPECT_EQ(e.EncodingObj()->GetString(e.EncodingObj()->GetBytes(text)), text) << c.name;
    }
    EXPECT_EQ(dict[encANSI].EncodingObj()->GetBytes(QStringLiteral("ä€")).toHex(), QByteArray("e480"));
    // encASCII is an OEM code page here, not 7-bit ASCII: ä becomes 84, where encANSI gives e4.
    EXPECT_EQ(dict[encASCII].EncodingObj()->GetBytes(QStringLiteral("äÄ")).toHex(), QByteArray("848e"));
    EXPECT_EQ(dict[encUTF16_BE_NOBOM].EncodingObj()->GetBytes(QStringLiteral("A")).toHex(), QByteArray("0041"));
    EXPECT_EQ(dict[encUTF7].EncodingObj()->GetBytes(QStringLiteral("A")), QByteArray("A"));
    // In UTF-7 a plus opens a Base64 run, so a literal one is written "+-". Ä is 00C4, whose bits
    // fall into the groups 0, 12 and 16, giving "AMQ".
    EXPECT_EQ(dict[encUTF7].EncodingObj()->GetBytes(QStringLiteral("a+Ä")), QByteArray("a+-+AMQ-"));
}

TEST(StreamReaderEx, LinesCharactersAndPositionEstimate)
{
    QByteArray data = QByteArray("Zeile eins\r\nzwei\nDrei\rvier");
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    TStreamReaderEx r(buf, *TEncDataDict::EncodingData()[encANSI].EncodingObj());
    EXPECT_EQ(r.ApproximatePosition(), 0);
    EXPECT_EQ(r.Peek(), 'Z');
    EXPECT_EQ(r.ApproximatePosition(), 0);
    EXPECT_EQ(r.ReadLine(), QStringLiteral("Zeile eins"));
    EXPECT_EQ(r.ApproximatePosition(), 10); // the line break is not counted
    EXPECT_EQ(r.Read(), 'z');
    EXPECT_EQ(r.ReadStr(3), QStringLiteral("wei"));
    // Read and ReadStr have already taken all of "zwei", so only its line break is left and the
    // line is empty.
    EXPECT_EQ(r.ReadLine(), QString());
    QChar part[8];
    // The characters land at part[2] to part[4]; the return value is the number read.
    EXPECT_EQ(r.Read(part, 2, 3), 3);
    EXPECT_EQ(QString(part + 2, 3), QStringLiteral("Dre"));
    // The true byte offset is 20 here; the estimate of 17 lacks the three break characters of the
    // first two lines.
    EXPECT_EQ(r.ApproximatePosition(), 10 + 1 + 3 + 3);
    EXPECT_EQ(r.ReadLine(), QStringLiteral("i"));
    EXPECT_EQ(r.ReadToEnd(), QStringLiteral("vier"));
    // Adding up characters would give 22. Once the data is used up, the estimate equals its full
    // 26 bytes.
    EXPECT_EQ(r.ApproximatePosition(), data.size());
    EXPECT_TRUE(r.EndOfStream());
    EXPECT_EQ(r.Read(), -1);
    r.Close();
    EXPECT_EQ(r.ApproximatePosition(), 0);
}

TEST(StreamReaderEx, MultiByteEncodingsAcrossBufferBoundaries)
{
    // 3000 'ü' in UTF-8 are 6000 bytes: a sequence is split at the 4096-byte boundary
    const QString text = QString(3000, QChar(0xFC)) + QStringLiteral("\nEnde");
    QByteArray data = text.toUtf8();
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    TStreamReaderEx r(buf, *TEncDataDict::EncodingData()[encUTF8_NOBOM].EncodingObj());
    EXPECT_EQ(r.ReadLine(), QString(3000, QChar(0xFC)));
    EXPECT_EQ(r.ApproximatePosition(), 6000); // characters times two for a multi-byte encoding
    EXPECT_EQ(r.ReadLine(), QStringLiteral("Ende"));

    QByteArray wide = QByteArray::fromHex("4100e4000a00"); // "Aä\n" UTF-16 LE, then a cut code unit
    wide.append('\x42');
    QBuffer wbuf(&wide);
    wbuf.open(QIODevice::ReadOnly);
    TStreamReaderEx w(wbuf, *TEncDataDict::EncodingData()[encUTF16_LE_NOBOM].EncodingObj());
    EXPECT_EQ(w.ReadLine(), QStringLiteral("Aä"));
    const QString rest = w.ReadToEnd(); // the damaged tail becomes a replacement, never a crash
    EXPECT_LE(rest.size(), 1);
}

TEST(StreamReaderEx, OnlyTheEncodingsOwnByteOrderMarkIsSkipped)
{
    struct Case { TExImEncoding enc; const char* hex; const char16_t* first; };
    // encUTF8_NOBOM has an empty preamble, so ef bb bf is decoded to U+FEFF and stays in the text.
    // That literal is split in two because "\xFEFFA" would be read as one longer hex escape.
    const Case cases[] = {
        {encUTF8_BOM, "efbbbf41", u"A"},
        {encUTF8_NOBOM, "efbbbf41", u"\xFEFF" "A"},
        {encUTF16_LE_BOM, "fffe4100", u"A"},
        {encUTF16_LE_NOBOM, "4100", u"A"},
    };
    for (const auto& c : cases) {
        QByteArray data = QByteArray::fromHex(c.hex);
        QBuffer buf(&data);
        buf.open(QIODevice::ReadOnly);
        TStreamReaderEx r(buf, *TEncDataDict::EncodingData()[c.enc].EncodingObj());
        EXPECT_EQ(r.ReadToEnd(), QStringView(c.first).toString()) << c.hex << " " << int(c.enc);
    }
}

TEST(StreamTextFile, WritesAndReadsLinesThroughA128ByteBuffer)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::ReadWrite);
    TStreamTextFile tf;
    StreamForRewrite(buf, tf);
    // 300 characters exceed twice the 128-byte buffer, so this line has to be written out in
    // several parts.
    const QString longLine(300, u'x');
    tf.WriteLn(QStringLiteral("Müller"));
    EXPECT_EQ(data.size(), 0); // still in the buffer
    tf.WriteLn(longLine);
    tf.Write(QStringLiteral("ohne Umbruch"));
    tf.Close();
    EXPECT_EQ(data, QByteArray("M\xfcller\r\n") + QByteArray(300, 'x') + "\r\nohne Umbruch");

    // Appending continues the unfinished last line, so "ohne Umbruch" and "!" come back as one
    // line below.
    StreamForAppend(buf, tf);
    tf.WriteLn(QStringLiteral("!"));
    tf.Close();

    StreamForReset(buf, tf);
    QString line;
    QStringList lines;
    while (tf.ReadLn(line))
        lines << line;
    EXPECT_EQ(lines, QStringList({QStringLiteral("Müller"), longLine, QStringLiteral("ohne Umbruch!")}));
    EXPECT_TRUE(tf.Eof());
    // A text file set up on a stream cannot be opened by name.
    EXPECT_THROW(tf.Open(QStringLiteral("x.txt")), EAssertionFailed);
}

TEST(StreamTextFile, RewriteCutsAFileStreamFirst)
{
    qktest::TempFolder tmp;
    const QString name = tmp.file(QStringLiteral("t.txt"));
    // The old content is longer than the new five bytes; without the cut, 495 old bytes would
    // remain behind them.
    qktest::writeAll(name, QByteArray(500, 'a'));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    TStreamTextFile tf;
    StreamForRewrite(f, tf);
    tf.WriteLn(QStringLiteral("neu"));
    // Closing the text file writes out its buffer, so it must come before f.close().
    tf.Close();
    f.close();
    EXPECT_EQ(qktest::readAll(name), QByteArray("neu\r\n"));
}
