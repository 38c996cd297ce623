/*
 * Deflates a byte stream on a second thread into a side file, then wraps the result in a zip
 * archive with one member. writeData fills 256 KiB chunks and Hand queues them; Run takes them in
 * order and updates CRC and sizes as it writes the deflated bytes. Finish hands over the rest,
 * joins the thread through Stop and lets libzip copy the side file through deflatedSource. The
 * lock covers queue, closing and failure, while crc, rawSize and packedSize belong to the thread
 * until it is joined. The calls run open, write, Finish; destroying the object earlier gives the
 * work up.
 */
#include "base/utils/ZipStream.h"

#include "base/utils/Rtl.h"
#include "base/utils/ZipStrs.h"
#include "base/utils/Ziputils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <utility>
#include <ctime>
#include <deque>
#include <mutex>
#include <vector>
#include <algorithm>
#include <cerrno>
#include <thread>

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace {

// What one hand-over to the deflate thread holds, and how many may wait.
constexpr qsizetype kZipChunk = 256 * 1024;
// 16 waiting chunks of 256 KiB cap the queue at 4 MiB; a writer that is faster than the deflate
// thread then blocks in Hand.
constexpr size_t kQueued = 16;

} // namespace

struct TZipStreamMember::TImpl {
    QString deflatedFile;
    std::FILE* out = nullptr;
    z_stream z {};
    bool zInit = false;
    uLong crc = crc32(0, nullptr, 0);
    quint64 rawSize = 0;
    quint64 packedSize = 0;
    mode_t mode = S_IFREG | 0644;

    // The chunk being filled: its bytes up to filled.
    QByteArray current;
    qsizetype filled = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<QByteArray> queue;
    bool closing = false;
    QString failure;
    std::thread worker;

    // The deflate thread's own work: every chunk in order, the end of the stream at closing.
    void Run()
    {
        std::vector<char> buffer(static_cast<size_t>(kZipChunk), '\0');
        for (;;) {
            QByteArray chunk;
            bool last = false;
            {
                std::unique_lock<std::mutex> l(lock);
                // closing alone does not end the work: last is set once the queue is empty, so
                // chunks queued before Stop are still deflated. A failure ends the thread at once.
                changed.wait(l, [&] { return !queue.empty() || closing || !failure.isEmpty(); });
                if (!failure.isEmpty())
                    return;
                if (!queue.empty()) {
                    chunk = std::move(queue.front());
                    queue.pop_front();
                } else
                    last = true;
            }
            // A slot in the queue is free now, and a writer blocked in Hand may be waiting for it.
            // The deflating below runs without the lock so that the writer can go on.
            changed.notify_all();
            // In the closing round chunk is empty, which leaves CRC and size as they are; that
            // round is there to call deflate with Z_FINISH.
            crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
            rawSize += quint64(chunk.size());
            z.next_in = reinterpret_cast<Bytef*>(chunk.data());
            z.avail_in = uInt(chunk.size());
            int rc = Z_OK;
            do {
                z.next_out = reinterpret_cast<Bytef*>(buffer.data());
                z.avail_out = uInt(buffer.size());
                rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                const size_t n = buffer.size() - z.avail_out;
                if (rc == Z_STREAM_ERROR || (n > 0 && std::fwrite(buffer.data(), 1, n, out) != n)) {
                    Fail(QStringLiteral("%1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(deflatedFile)));
                    return;
                }
                // A full buffer may hide more output, and the closing round must go on until
                // Z_STREAM_END, or the end of the stream would be missing from the file.
                packedSize += n;
            } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
            if (last)
                return;
        }
    }

    // Called by the thread on a write error and by the destructor to give up. Emptying the queue
    // drops the waiting chunks, and the wake-up reaches both sides: Run returns, Hand reports
    // false.
    void Fail(const QString& text)
    {
        std::lock_guard<std::mutex> l(lock);
        failure = text;
        queue.clear();
        changed.notify_all();
    }

    // False once the thread failed.
    bool Hand(QByteArray chunk)
    {
        std::unique_lock<std::mutex> l(lock);
        changed.wait(l, [&] { return queue.size() < kQueued || !failure.isEmpty(); });
        if (!failure.isEmpty())
            return false;
        queue.push_back(std::move(chunk));
        changed.notify_all();
        return true;
    }

    // May run twice, from Finish and again from the destructor: joinable, zInit and out tell what
    // is still to be released. The join comes first because the thread uses z and out.
    void Stop()
    {
        if (worker.joinable()) {
            {
                // Set under the lock, as otherwise the change could fall between the thread's
                // check and its wait, and the wake-up would be lost.
                std::lock_guard<std::mutex> l(lock);
                closing = true;
            }
            changed.notify_all();
            worker.join();
        }
        if (zInit)
            deflateEnd(&z);
        zInit = false;
        if (out)
            std::fclose(out);
        out = nullptr;
    }
};

namespace {

// libzip's source of the deflated bytes: it copies them as they are.
struct TSourceState {
    TZipStreamMember::TImpl* impl;
    std::FILE* in = nullptr;
    std::time_t mtime = 0;
    zip_error_t error;
};

zip_int64_t deflatedSource(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* s = static_cast<TSourceState*>(ud);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->in = std::fopen(QFile::encodeName(s->impl->deflatedFile).constData(), "rb");
        if (!s->in) {
            zip_error_set(&s->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const size_t n = std::fread(data, 1, size_t(len), s->in);
        // Fewer bytes than asked for are normal at the end of the file; ferror tells that apart
        // from a real read error.
        if (n < len && std::ferror(s->in)) {
            zip_error_set(&s->error, ZIP_ER_READ, errno);
            return -1;
        }
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        if (s->in)
            std::fclose(s->in);
        s->in = nullptr;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Naming ZIP_CM_DEFLATE together with both sizes and the CRC tells libzip that the data is
        // deflated already. The values must be final here, which the join in Finish ensures.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME
                    | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = s->impl->rawSize;
        st->comp_size = s->impl->packedSize;
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = zip_uint32_t(s->impl->crc);
        st->mtime = s->mtime;
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        // As the file route reports them: the file's mode, then the deflate layer's version and
        // level bits (none at level 5).
        if (len < sizeof(zip_file_attributes_t)) {
            zip_error_set(&s->error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* a = static_cast<zip_file_attributes_t*>(data);
        zip_file_attributes_init(a);
        a->valid = ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES
                   | ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        a->host_system = ZIP_OPSYS_UNIX;
        // The Unix mode goes into the upper 16 bits, the DOS read-only bit into bit 0. Mode
        // 0100644 (0x81A4) gives 0x81A40000; mode 0100444 (0x8124) has no owner write bit and
        // gives 0x81240001.
        a->external_file_attributes = (zip_uint32_t(s->impl->mode) << 16) | ((s->impl->mode & S_IWUSR) ? 0 : 1);
        a->version_needed = 20;
        a->general_purpose_bit_flags = 0;
        a->general_purpose_bit_mask = 0x0006; // the deflate level bits
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

TZipStreamMember::TZipStreamMember(const QString& deflatedFile) : d(std::make_unique<TImpl>())
{
    d->deflatedFile = deflatedFile;
}

TZipStreamMember::~TZipStreamMember()
{
    // A member not finished is given up: the thread stops without deflating the rest.
    if (d->worker.joinable())
        d->Fail(QStringLiteral("abgebrochen"));
    d->Stop();
}

bool TZipStreamMember::open(OpenMode mode)
{
    if (!(mode & WriteOnly) || (mode & ReadOnly))
        return false;
    {
        // Created as the file route creates its member, so the archive records the same mode.
        QFile f(d->deflatedFile);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // If stat fails, mode keeps its default of a regular file with 0644.
        struct stat sb {};
        if (::stat(QFile::encodeName(d->deflatedFile).constData(), &sb) == 0)
            d->mode = sb.st_mode;
    }
    d->out = std::fopen(QFile::encodeName(d->deflatedFile).constData(), "wb");
    if (!d->out)
        return false;
    // The parameters of libzip's deflate at level 5: raw stream, largest memory level.
    if (deflateInit2(&d->z, 5, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    d->zInit = true;
    d->current = QByteArray(kZipChunk, Qt::Uninitialized);
    d->worker = std::thread([this] { d->Run(); });
    return QIODevice::open(mode | Unbuffered);
}

qint64 TZipStreamMember::writeData(const char* data, qint64 len)
{
    qint64 done = 0;
    while (done < len) {
        // Takes what still fits the chunk. A write of 600 KiB into an empty chunk hands over two
        // chunks of 256 KiB and leaves 88 KiB in current for the next write or for Finish.
        const qint64 n = std::min<qint64>(len - done, qint64(kZipChunk - d->filled));
        std::memcpy(d->current.data() + d->filled, data + done, size_t(n));
        d->filled += n;
        done += n;
        if (d->filled == kZipChunk) {
            d->filled = 0;
            if (!d->Hand(std::exchange(d->current, QByteArray(kZipChunk, Qt::Uninitialized)))) {
                setErrorString(d->failure);
                return -1;
            }
        }
    }
    return len;
}

void TZipStreamMember::Finish(const QString& archive, const QString& memberName)
{
    // The last chunk is rarely full, so it is cut to the bytes really written; the rest of the
    // buffer is uninitialised.
    if (d->filled > 0) {
        d->current.truncate(d->filled);
        d->Hand(std::move(d->current));
    }
    d->filled = 0;
    // (a failure is read below, after the thread ended)
    d->current = QByteArray();
    d->Stop();
    QIODevice::close();
    if (!d->failure.isEmpty())
        throw EWriteError(d->failure);
    int errorCode = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!za) {
        zip_error_t err;
        zip_error_init_with_code(&err, errorCode);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&err));
        zip_error_fini(&err);
        throw EZipError(ZipMessage(600, QStringLiteral("Error opening zip file.")) + QStringLiteral("\r\n") + archive
                        + QStringLiteral("\r\n") + text);
    }
    // libzip keeps the pointer to state and calls deflatedSource as late as zip_close, so state
    // has to live until then.
    TSourceState state {d.get(), nullptr, 0, {}};
    state.mtime = std::time(nullptr);
    zip_error_init(&state.error);
    auto fail = [&]() {
        const QString text = ZipMessage(271, QStringLiteral("Error creating zip file!")) + QStringLiteral("\r\n") + archive
                             + QStringLiteral("\r\n") + QString::fromLocal8Bit(zip_error_strerror(zip_get_error(za)));
        // The text was copied above because the error belongs to za. Discarding comes before
        // zip_error_fini, as it may still call the source, which uses state.error.
        zip_discard(za);
        zip_error_fini(&state.error);
        throw EZipError(text);
    };
    zip_source_t* src = zip_source_function(za, deflatedSource, &state);
    if (!src)
        fail();
    if (zip_file_add(za, memberName.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // zip_file_add takes over src only when it succeeds; after a failure it has to be freed
        // here.
        zip_source_free(src);
        fail();
    }
    if (zip_close(za) < 0)
        fail();
    zip_error_fini(&state.error);
}
