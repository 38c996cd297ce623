/*
 * Packs a whole file into one zlib stream and unpacks it again, block by block, so memory use does
 * not grow with the file. openFiles opens both ends first; CompressFile or DecompressFile then
 * loops between a read buffer, a z_stream and an output buffer that goes to the target. Failures
 * leave as exceptions, and a guard ends the z_stream on the way out. No state is kept between
 * calls.
 */
#include "base/utils/ZLibUtils.h"

#include "base/utils/PelkitIOUtils.h"
#include "base/utils/QKBaseStr.h"

#include <QtCore/QFile>

#include <zlib.h>

#include <memory>
#include <vector>

namespace {

constexpr qint64 CompressBlock = 1 << 20;
constexpr int DecompressBlock = 4816;

// False when the source is missing (nothing to do); open and create failures raise.
bool openFiles(QFile& in, QFile& out)
{
    // The order matters: a missing or unreadable source returns or throws before the target is
    // opened, so an existing target is not truncated for nothing.
    if (!in.exists())
        return false;
    if (!in.open(QIODevice::ReadOnly))
        throw EFOpenError(SFileCannotOpen().arg(in.fileName()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(SFileCannotCreate().arg(out.fileName()));
    return true;
}

QString zlibMessage(const z_stream& z, int rc)
{
    if (z.msg)
        return QString::fromLatin1(z.msg);
    return QString::fromLatin1(zError(rc));
}

} // namespace

void CompressFile(const QString& source, const QString& target)
{
    QFile in(source);
    QFile out(target);
    if (!openFiles(in, out))
        return;

    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EZCompressionError(zlibMessage(z, Z_STREAM_ERROR));
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, deflateEnd);
    std::vector<char> inBuf(CompressBlock);
    std::vector<char> outBuf(CompressBlock / 4);
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = in.read(inBuf.data(), CompressBlock);
        if (n < 0)
            throw EReadError(QStringLiteral("Stream-Lesefehler"));
        // atEnd spots the last block early, so a file of exactly 1 MiB takes one pass. An empty
        // file reads 0 bytes and still reaches Z_FINISH, which yields a valid empty stream.
        flush = in.atEnd() || n == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(inBuf.data());
        z.avail_in = uInt(n);
        // A full outBuf may mean that deflate holds more output, so it is called again. If nothing
        // was left, it returns Z_BUF_ERROR, which is no failure and ends the loop.
        do {
            z.next_out = reinterpret_cast<Bytef*>(outBuf.data());
            z.avail_out = uInt(outBuf.size());
            const int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR)
                throw EZCompressionError(zlibMessage(z, rc));
            WriteBufferToStream(out, outBuf.data(), qint64(outBuf.size() - z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
}

void DecompressFile(const QString& source, const QString& target)
{
    QFile in(source);
    QFile out(target);
    if (!openFiles(in, out))
        return;

    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw EZDecompressionError(zlibMessage(z, Z_STREAM_ERROR));
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
    auto fail = [&](const QString& why) {
        out.close();
        out.remove(); // never leave a half-unpacked file that looks complete
        throw EZDecompressionError(SZLibDamaged().arg(source, why));
    };
    std::vector<char> inBuf(64 * 1024);
    char outBuf[DecompressBlock];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const qint64 n = in.read(inBuf.data(), qint64(inBuf.size()));
            if (n < 0)
                fail(in.errorString());
            // Input that runs out before Z_STREAM_END was cut short; an empty source ends here
            // too.
            if (n == 0)
                fail(QStringLiteral("unerwartetes Dateiende"));
            z.next_in = reinterpret_cast<Bytef*>(inBuf.data());
            z.avail_in = uInt(n);
        }
        z.next_out = reinterpret_cast<Bytef*>(outBuf);
        z.avail_out = DecompressBlock;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
            fail(zlibMessage(z, rc == Z_NEED_DICT ? Z_DATA_ERROR : rc));
        // inflate may fill just part of outBuf: with avail_out at 816, 4000 bytes are written.
        WriteBufferToStream(out, outBuf, DecompressBlock - qint64(z.avail_out));
    }
}
