/*
 * Packs a generated text through the zlib and bzip2 packing streams and reads it back in several
 * ways: with the whole-file unpacker, with the bzip2 library and with the unpacking stream. The
 * tests share the sample text and the packing helper, so a fault in the helper shows up in all of
 * them.
 */
#include "base/utils/CompressionStreams.h"

#include "base/utils/PelkitIOUtils.h"
#include "base/utils/ZLibUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include <bzlib.h>
#include <gtest/gtest.h>

namespace {

QByteArray pack(const QByteArray& data, TCompressionFormat format)
{
    QByteArray packed;
    QBuffer buf(&packed);
    buf.open(QIODevice::WriteOnly);
    TCompressionStream out(buf, format);
    int64_t lastProgress = 0;
    out.OnProgress = [&](int64_t p) { lastProgress = p; };
    // written in uneven pieces
    for (qsizetype pos = 0; pos < data.size(); pos += 7777)
        WriteBufferToStream(out, data.constData() + pos, qMin<qsizetype>(7777, data.size() - pos));
    // The compressor may hold data back until it is told that the input has ended, so packed is
    // complete only after this call. The progress value counts unpacked bytes.
    out.Finish();
    EXPECT_EQ(lastProgress, data.size());
    return packed;
}

QByteArray sample()
{
    QByteArray d;
    // The numbers repeat after 1000 entries, starting 0;919;838; so the text packs well. It has
    // 194500 bytes, which leaves a last piece of 75 bytes in pack.
    for (int i = 0; i < 50000; ++i)
        d += QByteArray::number(i * 7919 % 1000) + ';';
    return d;
}

TEST(CompressionStreams, ZlibStreamsAreStandardZlib)
{
    const QByteArray data = sample();
    const QByteArray packed = pack(data, cfZlib);
    EXPECT_LT(packed.size(), data.size() / 2);
    // the whole-file unpacker reads what the packing stream wrote
    qktest::TempFolder dir;
    qktest::writeAll(dir.file(QStringLiteral("p.z")), packed);
    DecompressFile(dir.file(QStringLiteral("p.z")), dir.file(QStringLiteral("p.txt")));
    EXPECT_EQ(qktest::readAll(dir.file(QStringLiteral("p.txt"))), data);
}

TEST(CompressionStreams, Bzip2StreamsAreStandardBzip2)
{
    const QByteArray data = sample();
    QByteArray packed = pack(data, cfBzip2);
    EXPECT_TRUE(packed.startsWith("BZh9"));
    QByteArray out(data.size() + 10, '\0');
    // Passed in as the room available, returned as the length written. The ten spare bytes let an
    // overlong result show up in the comparison.
    unsigned int outLen = unsigned(out.size());
    ASSERT_EQ(BZ2_bzBuffToBuffDecompress(out.data(), &outLen, packed.data(), unsigned(packed.size()), 0, 0), BZ_OK);
    EXPECT_EQ(out.left(int(outLen)), data);
}

TEST(CompressionStreams, UnpackingReadsExactlyAndReportsDamage)
{
    const QByteArray data = sample();
    for (TCompressionFormat f : {cfZlib, cfBzip2}) {
        // The unpacker has to find the end of the packed data by itself, as the buffer goes on
        // after it.
        QByteArray packed = pack(data, f) + QByteArray("trailing bytes of the next entry");
        {
            QBuffer buf(&packed);
            buf.open(QIODevice::ReadOnly);
            TDecompressionStream in(buf, f);
            EXPECT_EQ(ReadStringFromStreamAnsi(in, data.size()), data);
            char c;
            EXPECT_EQ(in.read(&c, 1), 0);
            EXPECT_FALSE(in.CompressionError());
        }
        QByteArray cut = packed.left(packed.size() / 2);
        {
            QBuffer buf(&cut);
            buf.open(QIODevice::ReadOnly);
            TDecompressionStream in(buf, f);
            EXPECT_THROW(ReadStringFromStreamAnsi(in, data.size()), EReadError);
            EXPECT_TRUE(in.CompressionError());
        }
        // Changes bytes 20 to 59 only, so the format's signature at the front stays intact and the
        // error arises further in.
        QByteArray damaged = packed;
        for (int i = 20; i < 60; ++i)
            damaged[i] = char(damaged[i] ^ 0xA5);
        {
            QBuffer buf(&damaged);
            buf.open(QIODevice::ReadOnly);
            TDecompressionStream in(buf, f);
            EXPECT_THROW(ReadStringFromStreamAnsi(in, data.size()), EReadError);
            EXPECT_TRUE(in.CompressionError());
            EXPECT_FALSE(in.ErrorText().isEmpty());
        }
    }
}

} // namespace
