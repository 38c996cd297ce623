/*
 * Packs or unpacks data on its way through another QIODevice, with zlib or bzip2 chosen at
 * construction. On the packing side writeData hands input to Impl::run, which passes the output to
 * the target chunk by chunk; Finish must come last, because it writes the end of the packed
 * stream. On the unpacking side readData has refill fetch packed chunks from the source, decodes
 * straight into the caller's buffer and keeps a failure in the damaged flag and its text. Both
 * sides hold a plain pointer to the other device, which must outlive their use of it.
 */
#include "base/utils/CompressionStreams.h"

#include <bzlib.h>
#include <zlib.h>

#include <cstring>

namespace {

constexpr int kChunk = 65536;

} // namespace

// ---------------------------------------------------------------- packing

struct TCompressionStream::Impl {
    QIODevice* target = nullptr;
    TCompressionFormat format = cfZlib;
    // Zeroed because deflateInit reads the allocator fields, where null selects the library's own.
    // The library state points back to this struct, so it must not move; the heap-held Impl keeps
    // its address.
    z_stream z{};
    bz_stream bz{};
    bool initialised = false;
    bool finished = false;
    int64_t total = 0;
    QByteArray out = QByteArray(kChunk, Qt::Uninitialized);

    bool flushOut(size_t produced)
    {
        // A short write counts as failure; producing nothing does not, as the packer often only
        // gathers input.
        return produced == 0 || target->write(out.constData(), qint64(produced)) == qint64(produced);
    }

    // One step of the packer; false on a write or packer failure.
    bool run(const char* data, size_t len, bool finish, bool& done)
    {
        done = false;
        if (format == cfZlib) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            z.avail_in = uInt(len);
            // A full chunk may mean more output is waiting, so deflate runs again until it leaves
            // room. If the output ended exactly at 65536 bytes, the extra call returns
            // Z_BUF_ERROR, which is no failure.
            do {
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = uInt(kChunk);
                const int rc = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
                if (rc == Z_STREAM_ERROR)
                    return false;
                if (!flushOut(size_t(kChunk) - z.avail_out))
                    return false;
                if (rc == Z_STREAM_END)
                    done = true;
            } while (z.avail_out == 0 || (finish && !done));
            return true;
        }
        bz.next_in = const_cast<char*>(data);
        bz.avail_in = unsigned(len);
        for (;;) {
            bz.next_out = out.data();
            bz.avail_out = unsigned(kChunk);
            const int rc = BZ2_bzCompress(&bz, finish ? BZ_FINISH : BZ_RUN);
            if (rc < 0)
                return false;
            if (!flushOut(size_t(kChunk) - bz.avail_out))
                return false;
            if (rc == BZ_STREAM_END) {
                done = true;
                return true;
            }
            // The input is used up; what bzip2 still holds comes out in a later call or at the
            // finish.
            if (!finish && bz.avail_in == 0)
                return true;
        }
    }
};

TCompressionStream::TCompressionStream(QIODevice& target, TCompressionFormat format) : d(std::make_unique<Impl>())
{
    d->target = &target;
    d->format = format;
    const bool ok = format == cfZlib ? deflateInit(&d->z, Z_DEFAULT_COMPRESSION) == Z_OK
                                     : BZ2_bzCompressInit(&d->bz, 9, 0, 0) == BZ_OK;
    if (!ok)
        throw ECompressionStreamError(QStringLiteral("Der Kompressor kann nicht gestartet werden."));
    d->initialised = true;
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// Frees the packer but writes nothing, so without Finish the target is left with an incomplete
// stream.
TCompressionStream::~TCompressionStream()
{
    if (d->initialised) {
        if (d->format == cfZlib)
            deflateEnd(&d->z);
        else
            BZ2_bzCompressEnd(&d->bz);
    }
}

qint64 TCompressionStream::writeData(const char* data, qint64 len)
{
    if (d->finished)
        return -1;
    qint64 done = 0;
    while (done < len) {
        // The libraries count input in an unsigned int, so a 3 GiB write goes through as three
        // parts of 1 GiB.
        const size_t part = size_t(qMin<qint64>(len - done, 1 << 30));
        bool end = false;
        if (!d->run(data + done, part, false, end))
            return -1;
        done += qint64(part);
    }
    d->total += len;
    if (OnProgress)
        OnProgress(d->total);
    return len;
}

// A second call after success does nothing. With no data written before, this still yields a valid
// packed stream of zero bytes.
void TCompressionStream::Finish()
{
    if (d->finished)
        return;
    bool end = false;
    if (!d->run(nullptr, 0, true, end) || !end)
        throw EWriteError(QStringLiteral("Die komprimierten Daten können nicht geschrieben werden: %1")
                              .arg(d->target->errorString()));
    d->finished = true;
}

// ---------------------------------------------------------------- unpacking

struct TDecompressionStream::Impl {
    QIODevice* source = nullptr;
    TCompressionFormat format = cfZlib;
    z_stream z{};
    bz_stream bz{};
    bool initialised = false;
    bool ended = false;
    bool damaged = false;
    QString error;
    int64_t total = 0;
    QByteArray in = QByteArray(kChunk, Qt::Uninitialized);
    // inAvail and inNext mark the packed bytes not yet used; they carry over from one readData
    // call to the next.
    size_t inAvail = 0;
    const char* inNext = nullptr;
    bool sourceEnd = false;

    // Reads only when the last chunk is used up. At the end of the source it returns true with
    // inAvail 0 and leaves the judgement to readData; false means a read error.
    bool refill()
    {
        if (inAvail > 0 || sourceEnd)
            return true;
        const qint64 n = source->read(in.data(), kChunk);
        if (n < 0) {
            damaged = true;
            error = QStringLiteral("Lesefehler: %1").arg(source->errorString());
            return false;
        }
        if (n == 0)
            sourceEnd = true;
        inAvail = size_t(n);
        inNext = in.constData();
        return true;
    }
};

TDecompressionStream::TDecompressionStream(QIODevice& source, TCompressionFormat format) : d(std::make_unique<Impl>())
{
    d->source = &source;
    d->format = format;
    // 15 window bits make inflate expect a zlib header and accept windows up to 32 KiB.
    const bool ok = format == cfZlib ? inflateInit2(&d->z, 15) == Z_OK : BZ2_bzDecompressInit(&d->bz, 0, 0) == BZ_OK;
    if (!ok)
        throw ECompressionStreamError(QStringLiteral("Der Dekompressor kann nicht gestartet werden."));
    d->initialised = true;
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TDecompressionStream::~TDecompressionStream()
{
    if (d->initialised) {
        if (d->format == cfZlib)
            inflateEnd(&d->z);
        else
            BZ2_bzDecompressEnd(&d->bz);
    }
}

bool TDecompressionStream::CompressionError() const { return d->damaged; }

QString TDecompressionStream::ErrorText() const { return d->error; }

// Can still be false after the last byte was delivered, if the end mark has not been decoded yet;
// the next read then returns 0.
bool TDecompressionStream::atEnd() const { return d->ended || d->damaged; }

qint64 TDecompressionStream::readData(char* data, qint64 maxSize)
{
    if (d->damaged)
        return -1;
    qint64 produced = 0;
    while (produced < maxSize && !d->ended) {
        if (!d->refill())
            return -1;
        // The packed stream carries its own end mark, so a source that ends before it was cut
        // short. Bytes unpacked in this call are delivered first, and the next call returns -1.
        if (d->inAvail == 0 && d->sourceEnd) {
            d->damaged = true;
            d->error = QStringLiteral("Unerwartetes Ende der komprimierten Daten.");
            return produced > 0 ? produced : -1;
        }
        const size_t want = size_t(qMin<qint64>(maxSize - produced, 1 << 30));
        size_t before = d->inAvail;
        size_t made = 0;
        int rc;
        bool bad;
        if (d->format == cfZlib) {
            d->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d->inNext));
            d->z.avail_in = uInt(d->inAvail);
            d->z.next_out = reinterpret_cast<Bytef*>(data + produced);
            d->z.avail_out = uInt(want);
            rc = inflate(&d->z, Z_NO_FLUSH);
            made = want - d->z.avail_out;
            d->inAvail = d->z.avail_in;
            d->inNext = reinterpret_cast<const char*>(d->z.next_in);
            // Z_BUF_ERROR is left out, since it only means inflate needs more input or room.
            // Z_NEED_DICT counts as damage because no dictionary is supplied here.
            bad = rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR;
            if (rc == Z_STREAM_END)
                d->ended = true;
        } else {
            d->bz.next_in = const_cast<char*>(d->inNext);
            d->bz.avail_in = unsigned(d->inAvail);
            d->bz.next_out = data + produced;
            d->bz.avail_out = unsigned(want);
            rc = BZ2_bzDecompress(&d->bz);
            made = want - d->bz.avail_out;
            d->inAvail = d->bz.avail_in;
            d->inNext = d->bz.next_in;
            // bzip2 reports failures as negative codes; BZ_OK is 0 and BZ_STREAM_END is positive.
            bad = rc < 0;
            if (rc == BZ_STREAM_END)
                d->ended = true;
        }
        if (bad) {
            d->damaged = true;
            d->error = QStringLiteral("Die komprimierten Daten sind beschädigt (%1).").arg(rc);
            return produced > 0 ? produced : -1;
        }
        produced += qint64(made);
        // Used-up input is excluded, because the next round refills it. With 500 bytes before and
        // after the call and nothing made, the loop would otherwise never end.
        if (made == 0 && before == d->inAvail && !d->ended && d->inAvail > 0) {
            // no progress although input is there: the packer is stuck on damaged data
            d->damaged = true;
            d->error = QStringLiteral("Die komprimierten Daten sind beschädigt.");
            return produced > 0 ? produced : -1;
        }
    }
    d->total += produced;
    if (OnProgress && produced > 0)
        OnProgress(d->total);
    return produced;
}
