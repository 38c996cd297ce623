/*
 * Moves typed values and text through QIODevice streams and supplies file, folder, drive and path
 * helpers for Linux. The typed stream functions end in ReadBufferFromStream and
 * WriteBufferToStream, which turn short transfers into exceptions. TBufferStream lays a device
 * over caller memory, TStreamReaderEx decodes text with the codec named by a TTextEncoding, and
 * TStreamTextFile buffers ANSI lines once StreamForReset, StreamForRewrite or StreamForAppend has
 * bound it. The file helpers report mostly by bool, those that create temporary entries by
 * exception. The path-text functions near the end accept both slash styles, so Windows paths can
 * be handled as plain strings.
 */
#include "base/utils/PelkitIOUtils.h"

#include "base/utils/PelkitStrUtils.h"

#include "base/utils/QKBaseStr.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>

#include <cerrno>
#include <cstring>
#include <limits>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

[[noreturn]] void raiseReadError()
{
    throw EReadError(QStringLiteral("Stream-Lesefehler"));
}

// Fixes the byte order to little-endian whatever the machine uses: the int32_t 258 (0x00000102)
// goes out as 02 01 00 00. T also fixes the stored width, so changing a caller's type changes the
// stream format, and the matching read has to change with it.
template <typename T>
void writeLE(T value, QIODevice& stream)
{
    unsigned char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    WriteBufferToStream(stream, bytes, sizeof(T));
}

// Mirror of writeLE. A stream that ends early throws inside ReadBufferFromStream, so a value is
// never assembled from a partly filled array.
template <typename T>
T readLE(QIODevice& stream)
{
    unsigned char bytes[sizeof(T)];
    ReadBufferFromStream(stream, bytes, sizeof(T));
    return qFromLittleEndian<T>(bytes);
}

// Reads exactly count bytes; a count larger than what is left fails before any allocation.
QByteArray readExact(QIODevice& stream, qint64 count)
{
    // Zero and negative counts give an empty array without touching the stream; a negative length
    // prefix ends here too.
    if (count <= 0)
        return {};
    if (!stream.isSequential() && count > stream.size() - stream.pos())
        raiseReadError();
    QByteArray result;
    // A sequential device cannot tell its rest in advance: grow by chunks as bytes arrive.
    constexpr qint64 chunk = 1 << 20;
    // Memory runs at most 1 MiB ahead of the data, so a huge count on a sequential device costs
    // little until bytes really arrive. For 2.5 MiB the rounds ask for 1, 1 and 0.5 MiB.
    while (result.size() < count) {
        const qint64 want = std::min(chunk, count - result.size());
        const qsizetype old = result.size();
        result.resize(old + want);
        ReadBufferFromStream(stream, result.data() + old, want);
    }
    return result;
}

// The tolerant counterpart of readExact: a short stream gives a short result instead of an
// exception, so callers have to look at the size they get back.
QByteArray readUpTo(QIODevice& stream, qint64 count)
{
    if (count <= 0)
        return {};
    // Cutting count down to what is left avoids allocating for a count far beyond the end; the
    // inner max keeps a position past the end from making it negative.
    if (!stream.isSequential())
        count = std::min(count, std::max<qint64>(0, stream.size() - stream.pos()));
    QByteArray result = stream.read(count);
    return result;
}

// Length prefixes are stored as int32_t. A text above 2147483647 units throws before its prefix is
// written, as a wrapped prefix would make the rest of the stream unreadable.
int32_t lengthOf(qsizetype n)
{
    if (n > std::numeric_limits<int32_t>::max())
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return int32_t(n);
}

} // namespace

// Loops because a device may hand over fewer bytes than asked for. Either the whole buffer is
// filled or EReadError is thrown; in that case the bytes already taken are gone from the stream
// and the buffer is partly overwritten.
void ReadBufferFromStream(QIODevice& stream, void* buffer, qint64 count)
{
    if (count <= 0)
        return;
    char* p = static_cast<char*>(buffer);
    qint64 done = 0;
    // The 30 seconds below apply to one wait, not to the whole transfer: a slow device that keeps
    // delivering something may take longer in total. A negative result is a device error and fails
    // at once.
    while (done < count) {
        const qint64 got = stream.read(p + done, count - done);
        if (got <= 0) {
            // A sequential device may deliver its bytes late; give it a moment before failing.
            if (got == 0 && stream.isSequential() && stream.waitForReadyRead(30000))
                continue;
            raiseReadError();
        }
        done += got;
    }
}

// Makes a single write call and treats a short count as failure without retrying. Part of the data
// may already be in the stream when the exception arrives.
void WriteBufferToStream(QIODevice& stream, const void* buffer, qint64 count)
{
    if (count <= 0)
        return;
    const qint64 written = stream.write(static_cast<const char*>(buffer), count);
    if (written != count) {
        // A buffer stream refuses to grow past its maximum and names that in its error text.
        if (qobject_cast<TBufferStream*>(&stream) && stream.isOpen())
            throw EStreamError(stream.errorString());
        throw EWriteError(QStringLiteral("Stream-Schreibfehler"));
    }
}

void WriteByteToStream(uint8_t value, QIODevice& stream) { WriteBufferToStream(stream, &value, 1); }
uint8_t ReadByteFromStream(QIODevice& stream)
{
    uint8_t v;
    ReadBufferFromStream(stream, &v, 1);
    return v;
}

void WriteShortintToStream(int8_t value, QIODevice& stream) { WriteBufferToStream(stream, &value, 1); }
int8_t ReadShortintFromStream(QIODevice& stream)
{
    int8_t v;
    ReadBufferFromStream(stream, &v, 1);
    return v;
}

void WriteBooleanToStream(bool value, QIODevice& stream) { WriteByteToStream(value ? 1 : 0, stream); }
// Any non-zero byte counts as true, although the writer stores just 1 or 0.
bool ReadBooleanFromStream(QIODevice& stream) { return ReadByteFromStream(stream) != 0; }

void WriteSmallintToStream(int16_t value, QIODevice& stream) { writeLE(value, stream); }
int16_t ReadSmallintFromStream(QIODevice& stream) { return readLE<int16_t>(stream); }
void WriteLongintToStream(int32_t value, QIODevice& stream) { writeLE(value, stream); }
int32_t ReadLongintFromStream(QIODevice& stream) { return readLE<int32_t>(stream); }
void WriteCardinalToStream(uint32_t value, QIODevice& stream) { writeLE(value, stream); }
uint32_t ReadCardinalFromStream(QIODevice& stream) { return readLE<uint32_t>(stream); }
void WriteInt64ToStream(int64_t value, QIODevice& stream) { writeLE(value, stream); }
int64_t ReadInt64FromStream(QIODevice& stream) { return readLE<int64_t>(stream); }

// The bit pattern is copied with memcpy, as reading a double through an integer pointer is
// undefined in C++. The value 1.0 has the bits 0x3FF0000000000000 and is stored as 00 00 00 00 00
// 00 F0 3F.
void WriteDoubleToStream(double value, QIODevice& stream)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeLE(bits, stream);
}

double ReadDoubleFromStream(QIODevice& stream)
{
    const uint64_t bits = readLE<uint64_t>(stream);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void WriteDateTimeToStream(TDateTime value, QIODevice& stream) { WriteDoubleToStream(value.Value(), stream); }
TDateTime ReadDateTimeFromStream(QIODevice& stream) { return TDateTime(ReadDoubleFromStream(stream)); }

// The amount travels as its raw 64-bit integer and not as a double, so no rounding creeps in on
// the way.
void WriteCurrencyToStream(Currency value, QIODevice& stream) { writeLE(value.Raw(), stream); }
Currency ReadCurrencyFromStream(QIODevice& stream) { return Currency::FromRaw(readLE<int64_t>(stream)); }

// The conversion comes first because the prefix has to count the ANSI bytes that follow, not the
// characters of the QString.
void WriteStringToStreamLen(const QString& text, QIODevice& stream)
{
    WriteStringToStreamLen(StrToAnsi(text), stream);
}

void WriteStringToStreamLen(const QByteArray& ansi, QIODevice& stream)
{
    WriteLongintToStream(lengthOf(ansi.size()), stream);
    WriteBufferToStream(stream, ansi.constData(), ansi.size());
}

QString ReadStringFromStreamLen(QIODevice& stream)
{
    return AnsiToStr(ReadStringFromStreamLenAnsi(stream));
}

// Takes the int32_t prefix, then exactly that many bytes. On a device of known size, a prefix
// larger than the rest throws in readExact before memory is reserved.
QByteArray ReadStringFromStreamLenAnsi(QIODevice& stream)
{
    const int32_t n = ReadLongintFromStream(stream);
    return readExact(stream, n);
}

// The prefix counts UTF-16 units, not bytes: "Abc" is stored as 3 followed by 6 bytes.
// ReadStringFromStreamLen takes its prefix as a byte count and would stop after half of the text,
// so the two do not form a pair.
void WriteUnicodeStringToStreamLen(const QString& text, QIODevice& stream)
{
    WriteLongintToStream(lengthOf(text.size()), stream);
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    WriteBufferToStream(stream, bytes.constData(), bytes.size());
}

// Here the prefix counts UTF-8 bytes, so a single "ä" is stored with the length 2.
void WriteUTF8StringToStreamLen(const QByteArray& utf8, QIODevice& stream)
{
    WriteLongintToStream(lengthOf(utf8.size()), stream);
    WriteBufferToStream(stream, utf8.constData(), utf8.size());
}

void WriteStringToStream(const QString& text, QIODevice& stream)
{
    WriteStringToStream(StrToAnsi(text), stream);
}

// No length is stored. The reader has to know the byte count from elsewhere and pass it to
// ReadStringFromStream.
void WriteStringToStream(const QByteArray& ansi, QIODevice& stream)
{
    WriteBufferToStream(stream, ansi.constData(), ansi.size());
}

QString ReadStringFromStream(QIODevice& stream, qint64 count) { return AnsiToStr(readExact(stream, count)); }
QByteArray ReadStringFromStreamAnsi(QIODevice& stream, qint64 count) { return readExact(stream, count); }
QString ReadStringFromStreamNoExc(QIODevice& stream, qint64 count) { return AnsiToStr(readUpTo(stream, count)); }
QByteArray ReadStringFromStreamNoExcAnsi(QIODevice& stream, qint64 count) { return readUpTo(stream, count); }

// Reads byte by byte so that the stream stands directly behind the delimiter afterwards; reading
// ahead would swallow data meant for the next call. The delimiter is consumed but not returned. If
// the stream ends first, EReadError is thrown and the bytes gathered so far are lost.
QByteArray ReadStringFromStreamDel(QIODevice& stream, char delimiter)
{
    QByteArray result;
    for (;;) {
        char c;
        ReadBufferFromStream(stream, &c, 1);
        if (c == delimiter)
            return result;
        result.append(c);
    }
}

// ---------------------------------------------------------------- TBufferStream

TBufferStream::TBufferStream(void* buffer, qint64 size, QObject* parent)
    : QIODevice(parent)
{
    // The memory is set before open(), so SetBuffer still finds the device closed and skips its
    // seek. Unbuffered keeps QIODevice from holding its own copy of bytes that the caller can
    // change in memory at any time.
    SetBuffer(buffer, size);
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

std::unique_ptr<TBufferStream> TBufferStream::CreateFromBuffer(void* buffer, qint64 size)
{
    return std::make_unique<TBufferStream>(buffer, size);
}

// Points the device at memory that stays the caller's: nothing here allocates or frees it, so it
// has to outlive its use by the stream. Size, capacity and maximum all start at size, which limits
// writes to the given block until setMaxCapacity is called.
void TBufferStream::SetBuffer(void* buffer, qint64 size)
{
    // The upper limit is there because fMaxCapacity is set through an int. A null buffer is
    // accepted just for size 0.
    Assert(size >= 0 && size <= std::numeric_limits<int>::max() && (buffer != nullptr || size == 0));
    fMemory = static_cast<char*>(buffer);
    fSize = size;
    fCapacity = size;
    fMaxCapacity = int(size);
    if (isOpen())
        QIODevice::seek(0);
}

// Raising the limit is a promise that the caller's block really has that many bytes, since
// writeData copies there without allocating. Lowering it cuts off contents and pulls the position
// back, so neither fSize nor pos() stays beyond the new end.
void TBufferStream::setMaxCapacity(int value)
{
    Assert(value >= 0);
    fMaxCapacity = value;
    fCapacity = value;
    if (fSize > fCapacity)
        fSize = fCapacity;
    if (pos() > fSize)
        QIODevice::seek(fSize);
}

// Allows positions past the contents up to the maximum. A write there raises fSize to its end, and
// the bytes in between keep whatever the caller's memory holds.
bool TBufferStream::seek(qint64 pos)
{
    if (pos < 0 || pos > fMaxCapacity)
        return false;
    return QIODevice::seek(pos);
}

// Gives 0 at or behind the end of the contents. ReadBufferFromStream turns that 0 into EReadError,
// as this device is not sequential.
qint64 TBufferStream::readData(char* data, qint64 maxSize)
{
    const qint64 n = std::min(maxSize, fSize - pos());
    if (n <= 0)
        return 0;
    std::memcpy(data, fMemory + pos(), size_t(n));
    return n;
}

// Writes everything or nothing. With a maximum of 10 and the position at 8, two bytes end at 10
// and fit; three would end at 11, so -1 is returned and the memory stays as it was.
qint64 TBufferStream::writeData(const char* data, qint64 maxSize)
{
    const qint64 end = pos() + maxSize;
    if (end > fCapacity) {
        if (end > fMaxCapacity) {
            // WriteBufferToStream passes this text on as the message of its EStreamError.
            setErrorString(QStringLiteral("TBufferStream.Realloc"));
            return -1;
        }
        fCapacity = end; // the caller's memory is large enough: keep it
    }
    std::memcpy(fMemory + pos(), data, size_t(maxSize));
    fSize = std::max(fSize, end);
    return maxSize;
}

// ---------------------------------------------------------------- encodings

TTextEncoding::TTextEncoding(const char* codecName, QByteArray preamble, bool singleByte)
    : fCodecName(codecName)
    , fPreamble(std::move(preamble))
    , fSingleByte(singleByte)
{
}

TTextEncoding::~TTextEncoding() = default;

// Returns the encoded text without the preamble; whoever writes a file has to put GetPreamble() in
// front. The windows-1252 case uses StrToAnsi, so its bytes agree with those of the ANSI stream
// functions.
QByteArray TTextEncoding::GetBytes(const QString& text) const
{
    if (std::strcmp(fCodecName, "windows-1252") == 0)
        return StrToAnsi(text);
    QStringEncoder enc(fCodecName);
    if (std::strcmp(fCodecName, "UTF-7") != 0)
        return enc.encode(text);
    // The converter keeps a final base64 run open; a trailing direct 'A' forces it closed.
    QByteArray bytes = enc.encode(text + u'A');
    // The 'A' is itself a base64 character, so the encoder has to close an open run with '-'
    // before it. For "ä" the converter gives "+AOQ-A", and cutting one byte leaves the complete
    // "+AOQ-".
    bytes.chop(1);
    return bytes;
}

QString TTextEncoding::GetString(const QByteArray& bytes) const
{
    if (std::strcmp(fCodecName, "windows-1252") == 0)
        return AnsiToStr(bytes);
    // With default flags the decoder drops a leading byte-order mark, unlike TStreamReaderEx,
    // which asks to keep it and skips the preamble itself.
    QStringDecoder dec(fCodecName);
    return dec.decode(bytes);
}

std::unique_ptr<TTextEncoding> TTextEncoding::Ansi()
{
    return std::make_unique<TTextEncoding>("windows-1252", QByteArray(), true);
}
std::unique_ptr<TTextEncoding> TTextEncoding::CodePage852()
{
    return std::make_unique<TTextEncoding>("IBM852", QByteArray(), true);
}
std::unique_ptr<TTextEncoding> TTextEncoding::Unicode()
{
    return std::make_unique<TTextEncoding>("UTF-16LE", QByteArray("\xFF\xFE", 2), false);
}
std::unique_ptr<TTextEncoding> TTextEncoding::BigEndianUnicode()
{
    return std::make_unique<TTextEncoding>("UTF-16BE", QByteArray("\xFE\xFF", 2), false);
}
std::unique_ptr<TTextEncoding> TTextEncoding::UTF7()
{
    return std::make_unique<TTextEncoding>("UTF-7", QByteArray(), false);
}
std::unique_ptr<TTextEncoding> TTextEncoding::UTF8()
{
    return std::make_unique<TTextEncoding>("UTF-8", QByteArray("\xEF\xBB\xBF", 3), false);
}

// These three differ from their counterparts with a mark just by the empty preamble.
// TStreamReaderEx then has nothing to skip, and a mark found in the data reaches the caller as
// U+FEFF.
TUnicodeEncodingNOBOM::TUnicodeEncodingNOBOM() : TTextEncoding("UTF-16LE", QByteArray(), false) { }
TBigEndianUnicodeEncodingNOBOM::TBigEndianUnicodeEncodingNOBOM() : TTextEncoding("UTF-16BE", QByteArray(), false) { }
TUTF8EncodingNOBOM::TUTF8EncodingNOBOM() : TTextEncoding("UTF-8", QByteArray(), false) { }

TEncodingData::TEncodingData(TExImEncoding encoding, const QString& name, std::unique_ptr<TTextEncoding> obj)
    : FEncoding(encoding)
    , FName(name)
    , FEncodingObj(std::move(obj))
{
}

// Builds the table from encoding key to codec and display name. Assigning by key means that a
// second add with the same key would replace the first entry.
TEncDataDict::TEncDataDict()
{
    auto add = [this](TExImEncoding e, const char* name, std::unique_ptr<TTextEncoding> obj) {
        fItems[e] = std::make_unique<TEncodingData>(e, QString::fromUtf8(name), std::move(obj));
    };
    add(encANSI, "ANSI", TTextEncoding::Ansi());
    // The entry shown as "ASCII" uses code page 852, not 7-bit ASCII.
    add(encASCII, "ASCII", TTextEncoding::CodePage852());
    add(encUTF16_LE_BOM, "UTF16 LE mit BOM", TTextEncoding::Unicode());
    add(encUTF16_LE_NOBOM, "UTF16 LE ohne BOM", std::make_unique<TUnicodeEncodingNOBOM>());
    add(encUTF16_BE_BOM, "UTF16 BE mit BOM", TTextEncoding::BigEndianUnicode());
    add(encUTF16_BE_NOBOM, "UTF16 BE ohne BOM", std::make_unique<TBigEndianUnicodeEncodingNOBOM>());
    add(encUTF7, "UTF7", TTextEncoding::UTF7());
    add(encUTF8_BOM, "UTF8 mit BOM", TTextEncoding::UTF8());
    add(encUTF8_NOBOM, "UTF8 ohne BOM", std::make_unique<TUTF8EncodingNOBOM>());
    // Catches a key added twice, which would leave fewer than nine entries. A new encoding needs
    // this number raised as well.
    Assert(fItems.size() == 9);
}

// The table is built on the first call, and the language makes that step thread-safe. The
// reference stays valid until the program's static objects are destroyed.
TEncDataDict& TEncDataDict::EncodingData()
{
    static TEncDataDict instance;
    return instance;
}

// An unknown key throws rather than adding an empty entry. The returned reference belongs to the
// table.
const TEncodingData& TEncDataDict::operator[](TExImEncoding key) const
{
    const auto it = fItems.find(key);
    if (it == fItems.end())
        throw EListError(QStringLiteral("Element nicht gefunden"));
    return *it->second;
}

// ---------------------------------------------------------------- TStreamReaderEx

TStreamReaderEx::TStreamReaderEx(QIODevice& stream, const TTextEncoding& encoding)
    : fStream(&stream)
    // Only the encoding's own byte-order mark is skipped (see fill); any other stays U+FEFF.
    , fDecoder(encoding.CodecName(), QStringConverter::Flag::ConvertInitialBom)
    , fPreamble(encoding.GetPreamble())
    , FBytesPerChar(encoding.IsSingleByte() ? 1 : 2)
{
    // Codecs outside Qt's built-in set, such as UTF-7 and IBM852, depend on the Qt build, so a
    // missing one is reported here instead of yielding unusable text later.
    Assert(fDecoder.isValid(), QStringLiteral("TStreamReaderEx: Codierung nicht verfügbar"));
}

// Makes sure that at least one decoded character waits at fPendingPos; false means the end. The
// reading methods rely on this before they index fPending. A call may read from the stream, and
// once it has returned true, positions taken from the earlier contents of fPending no longer hold.
bool TStreamReaderEx::fill()
{
    // One read may decode to nothing, for example when it holds just the preamble or the first
    // half of a character, so the loop goes on until text appears or the stream ends.
    while (fPendingPos >= fPending.size()) {
        if (fEof || !fStream)
            return false;
        char buf[4096];
        const qint64 n = fStream->read(buf, sizeof buf);
        qsizetype skip = 0;
        // The preamble is looked for once, in the first chunk that brings data; the same bytes
        // further on are ordinary text. With an empty preamble the test succeeds and skip stays 0.
        if (!fPreambleChecked && n > 0) {
            fPreambleChecked = true;
            if (QByteArrayView(buf, n).startsWith(fPreamble))
                skip = fPreamble.size();
        }
        // The same decoder serves the whole stream because it remembers a character split between
        // two chunks. A fresh one per chunk would damage text at the 4096-byte borders.
        fPending = n > 0 ? fDecoder.decode(QByteArrayView(buf + skip, n - skip)) : QString();
        fPendingPos = 0;
        // A read error counts as the end here: n is negative then and no exception is thrown.
        if (n <= 0) {
            fEof = true;
            // a sequence cut off at the end still yields its replacement character
            fPending = fDecoder.decode(QByteArrayView());
        }
    }
    return true;
}

// Returns one UTF-16 unit without consuming it, or -1 at the end. A character outside the basic
// plane arrives as two units in two reads.
int TStreamReaderEx::Peek()
{
    return fill() ? fPending.at(fPendingPos).unicode() : -1;
}

int TStreamReaderEx::Read()
{
    if (!fill())
        return -1;
    consumed(1);
    return fPending.at(fPendingPos++).unicode();
}

// Fills buffer from index onwards, so the caller needs room for index + count characters. It
// crosses chunk borders and returns less than count just at the end of the text.
int TStreamReaderEx::Read(QChar* buffer, int index, int count)
{
    int done = 0;
    while (done < count && fill()) {
        const qsizetype n = std::min<qsizetype>(count - done, fPending.size() - fPendingPos);
        std::copy_n(fPending.constData() + fPendingPos, n, buffer + index + done);
        fPendingPos += n;
        done += int(n);
    }
    consumed(done);
    return done;
}

// Ends a line at LF, CR or CRLF and returns it without the break. An empty result may be an empty
// line or the end of the text, so callers ask EndOfStream() first.
QString TStreamReaderEx::ReadLine()
{
    QString line;
    while (fill()) {
        const QChar c = fPending.at(fPendingPos++);
        if (c == u'\n')
            break;
        if (c == u'\r') {
            // fill() has to run again before looking for the LF, since a CR can be the last
            // character of a chunk. Without it such a CRLF would count as two breaks.
            if (fill() && fPending.at(fPendingPos) == u'\n')
                ++fPendingPos;
            break;
        }
        line += c;
    }
    // Just the characters of the line are counted, not its break, one reason why the position is
    // approximate.
    consumed(line.size());
    return line;
}

QString TStreamReaderEx::ReadToEnd()
{
    QString rest;
    while (fill()) {
        rest += QStringView(fPending).mid(fPendingPos);
        fPendingPos = fPending.size();
    }
    // With everything read, the estimate is replaced by the real size of the stream.
    FApproximatePosition = fStream ? fStream->size() : 0;
    return rest;
}

// Reserves count characters and shrinks to the number really read. A negative count reserves
// nothing and gives an empty string.
QString TStreamReaderEx::ReadStr(int count)
{
    QString s(std::max(count, 0), Qt::Uninitialized);
    s.resize(Read(s.data(), 0, count));
    return s;
}

// Has to try decoding to know the answer, so it can read from the stream.
bool TStreamReaderEx::EndOfStream() { return !fill(); }

// Lets go of the stream without closing it, as the reader does not own it. Later reads see fEof
// and report the end.
void TStreamReaderEx::Close()
{
    fStream = nullptr;
    fPending.clear();
    fPendingPos = 0;
    fEof = true;
    FApproximatePosition = 0;
}

// ---------------------------------------------------------------- text file over a stream

TStreamTextFile::~TStreamTextFile()
{
    try {
        Close();
    } catch (const Exception&) {
        // the owner closes explicitly when it wants write errors; a destructor must not throw
    }
}

void TStreamTextFile::Open(const QString&)
{
    Assert(false, QStringLiteral("IOUtils.TSOpen"));
}

// Closing first flushes output that still belongs to the previous stream. The new stream is merely
// borrowed and has to stay alive until Close() has run, since Close() may still write to it.
void TStreamTextFile::bind(QIODevice& stream, Mode mode)
{
    Close();
    fStream = &stream;
    fMode = mode;
    fBufPos = fBufEnd = 0;
}

// Input side of the shared buffer, where fBufPos to fBufEnd holds unread bytes. In output mode
// fBufEnd is the fill level instead, so the mode test keeps pending output from being overwritten
// by a read.
bool TStreamTextFile::fillBuffer()
{
    if (fBufPos < fBufEnd)
        return true;
    if (!fStream || fMode != Mode::Input)
        return false;
    const qint64 n = fStream->read(fBuf, BufSize);
    fBufPos = 0;
    fBufEnd = n > 0 ? int(n) : 0;
    return fBufEnd > 0;
}

// The cast to unsigned char keeps a byte such as 0xFF at 255; as a signed char it would be -1 and
// look like the end.
int TStreamTextFile::peekByte() { return fillBuffer() ? static_cast<unsigned char>(fBuf[fBufPos]) : -1; }

bool TStreamTextFile::Eof() { return peekByte() < 0; }

// Returns false just when nothing is left. A last line without a break still counts, while a break
// at the very end opens no further line: "a\r\nb\r\n" gives "a", then "b", then false.
bool TStreamTextFile::ReadLn(QString& line)
{
    QByteArray bytes;
    line.clear();
    if (Eof())
        return false;
    for (int c = peekByte(); c >= 0; c = peekByte()) {
        ++fBufPos;
        if (c == '\n')
            break;
        if (c == '\r') {
            // peekByte refills the buffer when the CR was its last byte, so a CRLF split between
            // two reads is still one break.
            if (peekByte() == '\n')
                ++fBufPos;
            break;
        }
        bytes.append(char(c));
    }
    line = AnsiToStr(bytes);
    return true;
}

// Converts to ANSI and fills the buffer, flushing when it is full. The end of the text may stay in
// memory until Flush() or Close(), so write errors can surface there.
void TStreamTextFile::Write(const QString& text)
{
    Assert(fStream && fMode == Mode::Output);
    const QByteArray bytes = StrToAnsi(text);
    for (qsizetype i = 0; i < bytes.size();) {
        if (fBufEnd == BufSize)
            Flush();
        const qsizetype n = std::min<qsizetype>(BufSize - fBufEnd, bytes.size() - i);
        std::memcpy(fBuf + fBufEnd, bytes.constData() + i, size_t(n));
        fBufEnd += int(n);
        i += n;
    }
}

void TStreamTextFile::WriteLn(const QString& text) { Write(text + QStringLiteral("\r\n")); }

void TStreamTextFile::Flush()
{
    if (fStream && fMode == Mode::Output && fBufEnd > 0) {
        const int n = fBufEnd;
        // The level is reset before writing. If the write throws, a later Close() or the
        // destructor then does not send the same bytes a second time.
        fBufEnd = 0;
        WriteBufferToStream(*fStream, fBuf, n);
    }
}

// Flushes while fStream and fMode are still set, as Flush() does nothing without them. The stream
// itself stays open, and a second call returns at once.
void TStreamTextFile::Close()
{
    if (!fStream)
        return;
    Flush();
    fStream = nullptr;
    fMode = Mode::Closed;
    fBufPos = fBufEnd = 0;
}

// bind comes before seek because it may still flush pending output to this same stream, which has
// to land at the old position.
void StreamForReset(QIODevice& stream, TStreamTextFile& textFile)
{
    textFile.bind(stream, TStreamTextFile::Mode::Input);
    stream.seek(0);
}

// Pending output of an earlier binding is flushed by bind before the file is cut to zero, so it
// cannot reappear in the new contents. A stream that is no QFile is just set back to its start and
// keeps its length.
void StreamForRewrite(QIODevice& stream, TStreamTextFile& textFile)
{
    textFile.bind(stream, TStreamTextFile::Mode::Output);
    if (auto* file = qobject_cast<QFile*>(&stream)) {
        if (!file->resize(0))
            throw EWriteError(QStringLiteral("Stream-Schreibfehler"));
    }
    stream.seek(0);
}

// bind flushes first, so stream.size() already includes output that was pending for the same
// stream.
void StreamForAppend(QIODevice& stream, TStreamTextFile& textFile)
{
    textFile.bind(stream, TStreamTextFile::Mode::Output);
    stream.seek(stream.size());
}

// ---------------------------------------------------------------- system errors

QString ErrorStr(int code)
{
    char buf[256];
    // The GNU form of strerror_r returns the text and may leave buf untouched, so the returned
    // pointer is what counts.
    const char* text = strerror_r(code, buf, sizeof buf);
    return QString::fromLocal8Bit(text);
}

void RaiseOSError(int code)
{
    throw EOSError(SOSErrorText().arg(code).arg(ErrorStr(code)));
}

// Call it directly after the failing system call, since other calls in between may change errno.
void RaiseLastOSError() { RaiseOSError(errno); }

// ---------------------------------------------------------------- files and folders

namespace {

bool isSep(QChar c) { return c == u'/' || c == u'\\'; }

// Strips one separator but leaves a lone "/" as it is, since that is the root and not an ending.
QString withoutTrailingSep(const QString& path)
{
    return path.size() > 1 && isSep(path.back()) ? path.left(path.size() - 1) : path;
}

// An empty name is a deliberate use: joinPath("/tmp", "") gives "/tmp/", which is how other
// helpers add the final slash. An empty folder gives the bare name, so no "/" appears that would
// point to the root.
QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return isSep(folder.back()) ? folder + name : folder + u'/' + name;
}

// A Windows mask: "*.*" and "*" take everything; matching ignores case as the masks were
// written for file names whose case the program never relied on.
bool maskMatches(const QString& mask, const QString& name)
{
    // Taken literally, "*.*" would need a dot in the name and miss entries such as "README".
    if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
        return true;
    // The unanchored conversion gets its own ^ and $, so the mask has to cover the whole name:
    // "*.txt" does not match "a.txt.bak".
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask, QRegularExpression::UnanchoredWildcardConversion).prepend(u'^').append(u'$'),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

// The entries of folder that the mask finds, sorted by name; false when the folder cannot be read.
bool listMatches(const QString& folder, const QString& mask, QFileInfoList& out, bool withDots = false)
{
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!dir.exists())
        return false;
    // System also brings in dangling links and special files, which deleting needs to see, or the
    // folder would not become empty.
    QDir::Filters filters = QDir::AllEntries | QDir::Hidden | QDir::System;
    if (!withDots)
        filters |= QDir::NoDotAndDotDot;
    const QFileInfoList all = dir.entryInfoList(filters, QDir::Name);
    for (const QFileInfo& fi : all)
        if (maskMatches(mask, fi.fileName()))
            out.append(fi);
    return true;
}

void splitMask(const QString& mask, QString& folder, QString& pattern)
{
    const qsizetype slash = mask.lastIndexOf(u'/');
    folder = slash < 0 ? QString() : mask.left(slash == 0 ? 1 : slash);
    pattern = mask.mid(slash + 1);
}

// Read-only means that the owner's write bit is missing. Links are left out because lstat shows
// the link's own mode bits, which do not protect anything. An entry that cannot be examined counts
// as not read-only.
bool isReadOnly(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode)
        && (st.st_mode & S_IWUSR) == 0;
}

// Changes permissions through a link to its target; the callers test isReadOnly first, which is
// false for links.
void clearReadOnlyFlag(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

[[noreturn]] void raiseCannotDelete(const QString& path, int err)
{
    throw Exception(SDirKannNichtGeloeschtWerden().arg(QLatin1Char('\'') + path + QLatin1Char('\''))
                    + QStringLiteral("\r\n") + QStringLiteral("%1.(%2)").arg(ErrorStr(err)).arg(err));
}

// The entry vanished in the meantime. DeleteFiles and RemoveDirComplete then return false but do
// not throw.
bool isGoneError(int err) { return err == ENOENT || err == ENOTDIR; }

// Separates folders to descend into from links to folders, which are handled as single entries so
// that their targets stay untouched.
bool isRealDir(const QFileInfo& fi) { return fi.isDir() && !fi.isSymLink(); }

} // namespace

// Deletes what the masks match. With recurse, a folder whose name matches is removed with its
// whole contents; without it folders are skipped. The masks are not searched for inside
// subfolders. Work goes on after a failure unless raiseOnError throws, and a folder that cannot be
// listed does not change the result.
bool DeleteFiles(const QString& folder, const QStringList& masks, bool recurse, bool raiseOnError,
                 bool clearReadOnly, bool shellForSubFolders)
{
    bool result = true;
    for (QString mask : masks) {
        mask = withoutTrailingSep(mask);
        if (!mask.contains(u'/'))
            mask = joinPath(folder, mask);
        QString dir, pattern;
        splitMask(mask, dir, pattern);
        QFileInfoList entries;
        listMatches(dir, pattern, entries);
        for (const QFileInfo& fi : entries) {
            const QString path = fi.filePath();
            if (isRealDir(fi)) {
                // The call stands left of && so that it still runs after an earlier failure.
                if (recurse)
                    result = RemoveDirComplete(path, raiseOnError, clearReadOnly, shellForSubFolders) && result;
                continue;
            }
            int err = 0;
            // On Linux the folder's permissions decide whether unlink works, not those of the
            // file, so the protection has to be tested here by hand.
            if (isReadOnly(path)) {
                // a read-only file is protected unless the caller asks to clear the flag
                if (clearReadOnly)
                    clearReadOnlyFlag(path);
                else
                    err = EACCES;
            }
            if (err == 0 && ::unlink(QFile::encodeName(path).constData()) != 0)
                err = errno;
            if (err != 0) {
                result = false;
                if (raiseOnError && !isGoneError(err))
                    raiseCannotDelete(path, err);
            }
        }
    }
    return result;
}

// Removes a folder and its contents, working with DeleteFiles in mutual recursion: that one
// empties a level and calls back for subfolders, this one removes the emptied folder. A path that
// does not exist or is no folder returns true and is left alone.
bool RemoveDirComplete(const QString& folder, bool raiseOnError, bool clearReadOnly, bool useShell)
{
    Assert(!folder.isEmpty(), QStringLiteral("IOUtils.RemoveDirComplete"));
    // With a trailing slash the system would resolve a link to its target, so the slash goes
    // before the link test and the unlink.
    const QString dir = withoutTrailingSep(folder);
    const QFileInfo fi(dir);
    if (fi.isSymLink())
        return ::unlink(QFile::encodeName(dir).constData()) == 0; // the link, never its target
    if (!fi.isDir())
        return true;
    // The external command can neither report single errors nor keep to the read-only rule, so it
    // is used just when the caller asks for neither. The result then speaks of the start of the
    // command, not of a finished deletion. "--" keeps a name beginning with '-' from being read as
    // an option.
    if (useShell && !raiseOnError && !clearReadOnly)
        return DesktopLauncher().StartDetached(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), dir},
                                               QString());
    // Linux needs a writable folder to delete its entries, so the flag goes before the contents.
    if (clearReadOnly && isReadOnly(dir))
        clearReadOnlyFlag(dir);
    // The last argument keeps subfolders away from the detached command; they have to be gone
    // before rmdir below can succeed.
    if (!DeleteFiles(dir, {QStringLiteral("*.*")}, true, raiseOnError, clearReadOnly, false))
        return false;
    if (::rmdir(QFile::encodeName(dir).constData()) == 0)
        return true;
    // errno is saved before further calls can overwrite it.
    const int err = errno;
    if (raiseOnError && !isGoneError(err))
        raiseCannotDelete(dir, err);
    return false;
}

// Appends matching folders to lines, a parent before its children. The pattern applies to the
// first level; below it the recursion takes every real folder. False means that some level could
// not be listed or, on the first one, that nothing matched.
bool BuildFolderList(const QString& mask, QStringList& lines, bool recursive)
{
    QString dir, pattern;
    splitMask(mask, dir, pattern);
    QFileInfoList entries;
    // The dot entries are requested so that an empty but readable folder still yields something
    // under "*.*" and is not mistaken for a failure. The loop then leaves them out.
    if (!listMatches(dir, pattern, entries, true) || entries.isEmpty())
        return false;
    bool result = true;
    for (const QFileInfo& fi : entries) {
        if (!isRealDir(fi) || fi.fileName() == QLatin1String(".") || fi.fileName() == QLatin1String(".."))
            continue;
        const QString path = joinPath(dir, fi.fileName());
        lines.append(path);
        if (recursive)
            result = BuildFolderList(joinPath(path, QStringLiteral("*.*")), lines, true) && result;
    }
    return result;
}

bool MakeDir(const QString& path)
{
    QDir().mkpath(path);
    return true;
}

namespace {

// The added slash keeps "/database" from counting as below "/data".
bool isSameOrBelow(const QString& root, const QString& path)
{
    return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

} // namespace

// Tells whether folder lies inside root, also after links are resolved, and with create makes the
// missing parts. The cleaned texts are compared first: for root "/data", "/data/../etc" becomes
// "/etc" and is refused before anything is created.
bool MakeDirInside(const QString& root, const QString& folder, bool create)
{
    const QString cleanRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString cleanFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!isSameOrBelow(cleanRoot, cleanFolder))
        return false;
    if (create)
        QDir().mkpath(cleanRoot);
    const QString canonicalRoot = QFileInfo(cleanRoot).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return !create; // nothing below a missing root can lead out of it
    QString at = cleanRoot;
    // Goes down one part at a time, for "/data/a/b" first "/data/a", then "/data/a/b". A single
    // mkpath would create folders through a link before its target had been compared with the
    // root.
    for (const QString& part : cleanFolder.mid(cleanRoot.size()).split(u'/', Qt::SkipEmptyParts)) {
        at += (at.endsWith(u'/') ? QString() : QStringLiteral("/")) + part;
        const QFileInfo fi(at);
        // Without create the first missing part ends the check, as nothing below it can exist
        // either. With create, EEXIST is tolerated because another process may have been faster;
        // whatever stands there still has to pass the test below.
        if (!fi.exists() && !fi.isSymLink()) {
            if (!create)
                return true;
            if (::mkdir(QFile::encodeName(at).constData(), 0777) != 0 && errno != EEXIST)
                return false;
        }
        // a dangling link has no canonical path and is refused as well
        const QString canonical = QFileInfo(at).canonicalFilePath();
        if (canonical.isEmpty() || !isSameOrBelow(canonicalRoot, canonical) || !QFileInfo(canonical).isDir())
            return false;
    }
    return true;
}

// An existing file of that name is emptied.
void CreateNullFile(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(SFileCannotCreate().arg(QDir::toNativeSeparators(name)));
}

// Copies contents and times but not permissions. The whole file is held in memory, so its size
// matters to the caller.
void FileCopyWOAttr(const QString& source, const QString& target)
{
    QFile src(source);
    if (!src.open(QIODevice::ReadOnly))
        throw EFOpenError(SFileCannotOpen().arg(source));
    const QByteArray data = src.readAll();
    const QDateTime accessed = src.fileTime(QFileDevice::FileAccessTime);
    const QDateTime modified = src.fileTime(QFileDevice::FileModificationTime);
    src.close();
    QFile dst(target);
    if (!dst.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(SFileCannotCreate().arg(target));
    WriteBufferToStream(dst, data.constData(), data.size());
    // The flush has to come before the times are set, because a later write of buffered data would
    // move the modification time again.
    dst.flush();
    // Linux keeps no settable creation time; access and modification times are carried over.
    dst.setFileTime(accessed, QFileDevice::FileAccessTime);
    dst.setFileTime(modified, QFileDevice::FileModificationTime);
}

namespace {

// Copies one entry, folders with everything in them. A failure is remembered in the result but
// does not stop the entries beside it.
bool copyTree(const QFileInfo& from, const QString& to)
{
    if (isRealDir(from)) {
        if (!QDir().mkpath(to))
            return false;
        bool ok = true;
        const QFileInfoList entries = QDir(from.filePath()).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& fi : entries)
            ok = copyTree(fi, joinPath(to, fi.fileName())) && ok;
        return ok;
    }
    // QFile::copy does not overwrite, so an existing target is removed first. If the copy then
    // fails, the old target is gone.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from.filePath(), to);
}

} // namespace

// The mask selects entries of the top level; a matching subfolder is copied whole, whatever its
// files are called. Existing target files are replaced.
bool FileCopyDir(const QString& sourceFolder, const QString& targetFolder, const QString& mask)
{
    QFileInfoList entries;
    if (!listMatches(sourceFolder, mask, entries))
        return false;
    if (!QDir().mkpath(targetFolder))
        return false;
    bool ok = true;
    for (const QFileInfo& fi : entries)
        ok = copyTree(fi, joinPath(targetFolder, fi.fileName())) && ok;
    return ok;
}

// The answer is a snapshot that may be outdated as soon as it is returned. A missing file is not
// locked, while one that cannot be opened for reading and writing counts as locked, missing
// permission included.
bool isFileLocked(const QString& name)
{
    if (!QFileInfo::exists(name))
        return false;
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    // Linux has no share modes: a whole-file lock held by another open (flock or a record
    // lock of another process) is what marks a file as in use.
    bool locked = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        locked = true;
    else
        ::flock(fd, LOCK_UN);
    if (!locked) {
        // The zeroed start and length mean the whole file. A write lock is asked about because it
        // conflicts with both read and write locks. F_GETLK reports the conflict without taking a
        // lock and does not see record locks of this process.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK)
            locked = true;
    }
    ::close(fd);
    return locked;
}

// Polls with doubling pauses and returns true if the file was locked at each test. The budget is
// charged with the next pause: 100 ms gives sleeps of 5, 10, 20 and 40 ms while the budget falls
// to 90, 70, 30 and -50. A budget of 0 or less returns true without a test.
bool isFileLockedWait(const QString& name, int budgetMs)
{
    int pause = 5;
    while (budgetMs > 0) {
        if (!isFileLocked(name))
            return false;
        QThread::msleep(pause);
        pause *= 2;
        budgetMs -= pause;
    }
    return true;
}

bool OpenFolderAndSelectFile(const QString& name)
{
    const QFileInfo fi(name);
    if (name.isEmpty() || !fi.exists())
        return false;
    // The file manager interface expects URIs, so the path becomes a fully encoded file URL.
    const QString uri = QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded);
    // The desktop's file manager selects the file; without one the folder is opened plainly.
    if (DesktopLauncher().StartDetached(QStringLiteral("dbus-send"),
                                        {QStringLiteral("--session"), QStringLiteral("--type=method_call"),
                                         QStringLiteral("--dest=org.freedesktop.FileManager1"),
                                         QStringLiteral("/org/freedesktop/FileManager1"),
                                         QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                                         QStringLiteral("array:string:") + uri, QStringLiteral("string:")},
                                        QString()))
        return true;
    return DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {fi.absolutePath()}, QString());
}

namespace {

// Carries the wanted address into findModule and the result back, as dl_iterate_phdr passes just
// one untyped pointer.
struct ModuleSearch {
    uintptr_t address = 0;
    bool found = false;
    bool isProgram = false;
    QString name;
};

// Called once per loaded module; returning 1 ends the iteration. An address belongs to a segment
// from its start up to, but not including, start + p_memsz. With load address 0x1000, p_vaddr
// 0x200 and p_memsz 0x100 that is 0x1200 to 0x12FF.
int findModule(dl_phdr_info* info, size_t, void* data)
{
    auto* s = static_cast<ModuleSearch*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (s->address >= start && s->address < start + ph.p_memsz) {
            s->found = true;
            // The main program is listed with an empty name, so its path has to come from
            // programFile().
            s->isProgram = info->dlpi_name == nullptr || info->dlpi_name[0] == 0;
            s->name = s->isProgram ? QString() : QFile::decodeName(info->dlpi_name);
            return 1;
        }
    }
    return 0;
}

QString programFile()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

} // namespace

// module may be any address inside the loaded library, such as that of one of its functions. Null
// stands for the program itself, and an address in no module raises an OS error.
QString GetModuleFileNameStr(const void* module)
{
    if (module == nullptr)
        return programFile();
    ModuleSearch s;
    s.address = reinterpret_cast<uintptr_t>(module);
    dl_iterate_phdr(findModule, &s);
    if (!s.found)
        RaiseOSError(ENOENT);
    return s.isProgram ? programFile() : QFileInfo(s.name).absoluteFilePath();
}

// ---------------------------------------------------------------- temporary files and folders

namespace {

// QTemporaryDir creates the folder with mode 0700 under a name nobody can guess beforehand.
struct PrivateTemp {
    // The destructor body below runs before this member is destroyed, so the auto-remove setting
    // is in place when QTemporaryDir decides about deleting the folder.
    QTemporaryDir dir{QDir::temp().filePath(QStringLiteral("qk-XXXXXX"))};
    pid_t owner = ::getpid();
    // a forked child that ends through exit() leaves its parent's folder alone
    ~PrivateTemp() { dir.setAutoRemove(::getpid() == owner); }
};

// Created on first use and destroyed at program exit, so the folder is shared by the whole
// process.
Q_GLOBAL_STATIC(PrivateTemp, g_privateTemp)

} // namespace

// Returns the folder with a trailing slash, or an empty string if it could not be created. Callers
// have to test for that, or a file name appended to it would end up in the current folder.
QString PrivateTempDir()
{
    if (!g_privateTemp()->dir.isValid())
        return QString();
    return joinPath(g_privateTemp()->dir.path(), QString());
}

QString GetTempDir()
{
    return joinPath(QDir::tempPath(), QString());
}

// Creates the file and returns its name, so the name is already taken when the caller gets it. The
// file is empty and closed, and removing it is left to the caller. The folder has to exist.
QString BuildTempFileInDir(const QString& folder, const QString& prefix)
{
    QByteArray name = QFile::encodeName(joinPath(folder, prefix + QStringLiteral("XXXXXX.tmp")));
    // mkstemps replaces the six X in place, which is why name has to be writable. The 4 is the
    // length of ".tmp" and has to follow any change of that suffix.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0)
        RaiseLastOSError();
    ::close(fd);
    return QFile::decodeName(name);
}

QString BuildTempFilePath(const QString& prefix) { return BuildTempFileInDir(GetTempDir(), prefix); }

// Unlike BuildTempFileInDir this creates missing parent folders first. The result ends with a
// slash, so a file name can be appended directly.
QString BuildTempSubDir(const QString& folder, const QString& prefix)
{
    QDir().mkpath(folder);
    // Created in one step, so no other process can slip a file or link in under the name.
    QByteArray name = QFile::encodeName(joinPath(folder, prefix + QStringLiteral("XXXXXX")));
    if (::mkdtemp(name.data()) == nullptr)
        RaiseLastOSError();
    return QFile::decodeName(name) + u'/';
}

QString BuildTempDir(const QString& prefix) { return BuildTempSubDir(GetTempDir(), prefix); }

// ---------------------------------------------------------------- drives and volumes

namespace {

// One line of /proc/mounts, with the escapes of device and mount point already undone.
struct MountEntry {
    QString device;
    QString mountPoint;
    QString fsType;
};

// Undoes the escapes of /proc/mounts (\ooo, octal) and of udev's label links (\xHH).
QByteArray unescapeBytes(const QByteArray& in, bool hex)
{
    constexpr qsizetype width = 3; // "xHH" or "ooo" after the backslash
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // The size test makes sure that three characters follow the backslash. In "My\040Disk" the
        // octal 040 is 32, a space; i moves over the three digits and the loop's own step
        // completes the escape. Text that does not parse is copied unchanged.
        if (in[i] == '\\' && i + width < in.size() && (!hex || in[i + 1] == 'x')) {
            bool ok = false;
            const int v = hex ? in.mid(i + 2, 2).toInt(&ok, 16) : in.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(v));
                i += width;
                continue;
            }
        }
        out.append(in[i]);
    }
    return out;
}

QString unescapeMount(const QByteArray& field) { return QFile::decodeName(unescapeBytes(field, false)); }

QString labelFromLink(const QString& linkName)
{
    return QString::fromUtf8(unescapeBytes(QFile::encodeName(linkName), true));
}

QList<MountEntry> mounts()
{
    QList<MountEntry> result;
    QFile f(QStringLiteral("/proc/mounts"));
    if (!f.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Splitting comes before unescaping: spaces inside a name are still written as \040 here
        // and cannot be taken for separators. The empty piece after the last newline falls out
        // through the size test.
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() >= 3)
            result.append({unescapeMount(parts[0]), unescapeMount(parts[1]), QString::fromLatin1(parts[2])});
    }
    return result;
}

// Follows links such as those under /dev/disk to the real device and reads the kernel's removable
// flag. Whatever does not resolve to something under /dev/ counts as not removable.
bool isRemovableDevice(const QString& device)
{
    const QString real = QFileInfo(device).canonicalFilePath();
    if (!real.startsWith(QLatin1String("/dev/")))
        return false;
    QString name = real.mid(5);
    // a partition (sdb1, mmcblk0p1) belongs to its disk's entry
    QString block = QStringLiteral("/sys/class/block/") + name;
    // For "sdb1" the entry resolves to a folder inside that of "sdb", so ".." leads to the disk,
    // which has the removable file.
    if (QFileInfo::exists(block + QStringLiteral("/partition")))
        block = QFileInfo(block).canonicalFilePath() + QStringLiteral("/..");
    QFile f(block + QStringLiteral("/removable"));
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
}

// The file system type decides first, since network, memory and kernel file systems have no disk
// behind them. For the rest the device is asked, and a removable one is reported as dtFloppy, USB
// sticks included.
TDriveType typeOfMount(const MountEntry& m)
{
    static const QStringList network = {
        QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"), QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("ncpfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("sshfs"),
        QStringLiteral("9p"), QStringLiteral("afs"), QStringLiteral("ceph"), QStringLiteral("glusterfs"),
        QStringLiteral("fuse.glusterfs"), QStringLiteral("davfs"), QStringLiteral("fuse.davfs2")};
    static const QStringList optical = {QStringLiteral("iso9660"), QStringLiteral("udf")};
    static const QStringList ram = {QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    static const QStringList pseudo = {
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devpts"), QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"), QStringLiteral("mqueue"), QStringLiteral("debugfs"), QStringLiteral("securityfs"),
        QStringLiteral("pstore"), QStringLiteral("bpf"), QStringLiteral("tracefs"), QStringLiteral("hugetlbfs"),
        QStringLiteral("configfs"), QStringLiteral("fusectl"), QStringLiteral("autofs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("devtmpfs"), QStringLiteral("efivarfs"),
        QStringLiteral("nsfs"), QStringLiteral("rpc_pipefs")};
    if (network.contains(m.fsType))
        return dtNetwork;
    if (optical.contains(m.fsType))
        return dtCDROM;
    if (ram.contains(m.fsType))
        return dtRAM;
    if (pseudo.contains(m.fsType))
        return dtUnknown;
    return isRemovableDevice(m.device) ? dtFloppy : dtFixed;
}

// The mount that holds the path: the longest mount point that is a prefix of it.
const MountEntry* mountOf(const QList<MountEntry>& all, const QString& path)
{
    const MountEntry* best = nullptr;
    for (const MountEntry& m : all) {
        const QString mp = m.mountPoint;
        const bool below = path == mp || mp == QLatin1String("/")
            || (path.startsWith(mp) && path.size() > mp.size() && path[mp.size()] == u'/');
        // With >= the later of two equal mount points wins, as a newer mount hides the older one.
        // The pointer returned leads into the caller's list, which has to stay alive and unchanged
        // while it is used.
        if (below && (!best || mp.size() >= best->mountPoint.size()))
            best = &m;
    }
    return best;
}

} // namespace

TDriveType GetDriveTypeEx(QChar)
{
    return dtNoDrive; // no drive letters on Linux
}

// A single letter is taken as a drive letter and gives dtNoDrive, as does a path that does not
// exist. Links are resolved first, so the answer describes the place where the data really lies.
TDriveType GetDriveTypeEx(const QString& root)
{
    if (root.size() == 1 && root[0].isLetter())
        return GetDriveTypeEx(root[0]);
    QString path = QFileInfo(root).absoluteFilePath();
    if (!QFileInfo::exists(path))
        return dtNoDrive;
    const QString real = QFileInfo(path).canonicalFilePath();
    const QList<MountEntry> all = mounts();
    const MountEntry* m = mountOf(all, real.isEmpty() ? path : real);
    return m ? typeOfMount(*m) : dtUnknown;
}

// Judges by the form of the text first: a leading "\\" or "//" is a network share, "C:" goes to
// the drive letter case, and a relative path gives dtUnknown. Just an absolute Linux path leads to
// a look at the disk.
TDriveType GetDriveTypeForPath(const QString& path)
{
    if (path.size() >= 2 && isSep(path[0]) && isSep(path[1]))
        return dtNetwork;
    if (path.size() >= 2 && path[1] == u':')
        return GetDriveTypeEx(path[0]);
    if (path.startsWith(u'/')) {
        // the folder of the path, or the nearest existing folder above it
        QString folder = QFileInfo(path).path();
        // Allows paths that are yet to be created: for "/media/new/a.txt" without "new" the search
        // ends at "/media". The size test ends the loop at "/".
        while (!QFileInfo::exists(folder) && folder.size() > 1)
            folder = QFileInfo(folder).path();
        return GetDriveTypeEx(folder);
    }
    return dtUnknown;
}

// Appends mount points with a trailing slash, in the order of /proc/mounts. A maxCount of 0 or
// less means no limit.
void GetPathListForDriveType(TDriveType type, QStringList& lines, int maxCount)
{
    int count = 0;
    for (const MountEntry& m : mounts()) {
        if (typeOfMount(m) != type)
            continue;
        lines.append(joinPath(m.mountPoint, QString()));
        if (maxCount > 0 && ++count >= maxCount)
            break;
    }
}

QString GetPathForDriveType(TDriveType type)
{
    QStringList lines;
    GetPathListForDriveType(type, lines, 1);
    return lines.isEmpty() ? QString() : lines.first();
}

// A successful call alone is not enough: a file system that reports no blocks at all counts as
// having no disk.
bool DiskInDrive(const QString& root)
{
    Assert(!root.isEmpty());
    struct statvfs st;
    return ::statvfs(QFile::encodeName(root).constData(), &st) == 0 && st.f_blocks > 0;
}

// Gives the space open to ordinary users; freeBytes is 0 when the call fails.
bool GetDiskFreeSpaceSafe(const QString& path, int64_t& freeBytes)
{
    int64_t available = 0, total = 0, totalFree = 0;
    const bool ok = GetDiskSpace(path, available, total, totalFree);
    freeBytes = available;
    return ok;
}

bool GetDiskSpace(const QString& path, int64_t& available, int64_t& total, int64_t& totalFree)
{
    available = total = totalFree = 0;
    struct statvfs st;
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Block counts are in units of f_frsize, not f_bsize: 1000 blocks of 4096 are 4096000 bytes.
    // Both factors are widened first so that the product cannot overflow a 32-bit type. f_bavail
    // leaves out blocks reserved for privileged users, f_bfree includes them.
    available = int64_t(st.f_bavail) * int64_t(st.f_frsize);
    total = int64_t(st.f_blocks) * int64_t(st.f_frsize);
    totalFree = int64_t(st.f_bfree) * int64_t(st.f_frsize);
    return true;
}

// Finds the device behind the path and searches /dev/disk/by-label for a link that leads to the
// same device. An empty result covers a missing path, a file system without a device and a disk
// without a label.
QString GetVolName(const QString& root)
{
    const QString real = QFileInfo(root).canonicalFilePath();
    if (real.isEmpty())
        return {};
    const QList<MountEntry> all = mounts();
    const MountEntry* m = mountOf(all, real);
    if (!m)
        return {};
    const QString device = QFileInfo(m->device).canonicalFilePath();
    if (device.isEmpty())
        return {};
    const QDir labels(QStringLiteral("/dev/disk/by-label"));
    // System is needed because these links lead to block devices, which Files alone would leave
    // out.
    for (const QFileInfo& fi : labels.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fi.canonicalFilePath() == device)
            return labelFromLink(fi.fileName());
    return {};
}

// ---------------------------------------------------------------- path texts

namespace {

bool hasDriveLetter(const QString& path)
{
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter();
}

bool isShare(const QString& path) { return path.size() >= 2 && isSep(path[0]) && isSep(path[1]); }

// Windows-form texts (drive letter or share) compare without case like their file system.
Qt::CaseSensitivity caseOf(const QString& path)
{
    return hasDriveLetter(path) || isShare(path) ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// The first separator found sets the style for the whole text, so "C:\a/b" counts as a backslash
// path.
QChar sepStyleOf(const QString& path)
{
    for (QChar c : path)
        if (isSep(c))
            return c;
    return u'/';
}

// Resolves "." and ".." and doubled separators below the root of the path.
QString canonicalizePath(const QString& path)
{
    const QChar sep = sepStyleOf(path);
    QString root;
    qsizetype i = 0;
    // Shares have to be tested before the last branch, which would take their first separator for
    // a Linux root. For "\\srv\data\x" the loop stops at the separator before "x", so no ".." can
    // climb out of "\\srv\data".
    if (isShare(path)) {
        // \\server\share is the root
        qsizetype seps = 0;
        i = 2;
        while (i < path.size() && !(isSep(path[i]) && ++seps == 2))
            ++i;
        root = path.left(i);
    } else if (hasDriveLetter(path)) {
        root = path.left(2);
        i = 2;
        if (i < path.size() && isSep(path[i])) {
            root += sep;
            ++i;
        }
    } else if (!path.isEmpty() && isSep(path[0])) {
        root = sep;
        i = 1;
    }
    QStringList parts;
    const QStringList raw = path.mid(i).split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString& p : raw) {
        if (p.isEmpty() || p == QLatin1String("."))
            continue;
        // A ".." removes the part before it. Below a root with nothing left to remove it is
        // dropped, while in a relative path it is kept, so "../../x" stays as it is and "a/.."
        // ends as ".".
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty() && parts.last() != QLatin1String(".."))
                parts.removeLast();
            else if (root.isEmpty())
                parts.append(p);
            continue;
        }
        parts.append(p);
    }
    QString result = root;
    if (isShare(path) && !parts.isEmpty())
        result += sep;
    // For "C:\a\.\b\..\c\" the root is "C:\" and the parts end as "a" and "c", giving "C:\a\c\"
    // with the final separator kept.
    result += parts.join(sep);
    if (!parts.isEmpty() && isSep(path.back()))
        result += sep;
    return result.isEmpty() ? QStringLiteral(".") : result;
}

// Treats '/' and '\' as equal and takes the case rule from the prefix. It compares characters, not
// whole path parts, so a prefix without a trailing separator also matches longer names.
bool startsWithPath(const QString& path, const QString& prefix)
{
    if (path.size() < prefix.size())
        return false;
    const Qt::CaseSensitivity cs = caseOf(prefix);
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const QChar a = path[i], b = prefix[i];
        if (isSep(a) && isSep(b))
            continue;
        if (QStringView(&a, 1).compare(QStringView(&b, 1), cs) != 0)
            return false;
    }
    return true;
}

QString withTrailingSep(const QString& path)
{
    return path.isEmpty() || isSep(path.back()) ? path : path + sepStyleOf(path);
}

} // namespace

// "C:" and "C:file" count as relative because they depend on the current folder of the drive;
// "C:\file" does not. The size test protects the access to path[2]. An empty path is relative.
bool IsRelPath(const QString& path)
{
    if (isShare(path))
        return false;
    if (hasDriveLetter(path))
        return path.size() == 2 || !isSep(path[2]);
    // a Linux absolute path; a single '\' from a Windows text has no drive and stays relative
    return !path.startsWith(u'/');
}

// Pure text work apart from asking for the current folder when base is empty. With base "/data",
// "../x.txt" becomes "/data/../x.txt" and then "/x.txt". A path with a single leading backslash is
// relative for IsRelPath, yet it is taken as it stands and not appended to base.
QString MakeAbsPath(const QString& base, const QString& path)
{
    const QString b = base.isEmpty() ? QDir::currentPath() : base;
    QString combined;
    if (path.isEmpty())
        combined = b;
    else if (!IsRelPath(path) || isSep(path[0]))
        combined = path;
    else
        combined = withTrailingSep(b) + path;
    return canonicalizePath(combined);
}

// "/data/a/b" with base "/data" gives "a/b" and "/data/" gives ".". A path outside the base comes
// back unchanged, as does "/data" itself, being shorter than the base with its separator.
QString MakeRelPathIfBelow(const QString& base, const QString& path)
{
    if (base.isEmpty())
        return path;
    const QString b = withTrailingSep(base);
    if (!startsWithPath(path, b))
        return path;
    const QString rest = path.mid(b.size());
    return rest.isEmpty() ? QStringLiteral(".") : rest;
}

QString ExtractRelativePathIfSubDir(const QString& base, const QString& path) { return MakeRelPathIfBelow(base, path); }

bool PathIsBelowOf(const QString& folder, const QString& path)
{
    if (folder.isEmpty())
        return false;
    // With the separator, so "/DataX" is not below "/Data"; the folder itself counts as below.
    const QString f = withoutTrailingSep(folder);
    // The folder itself, with or without a final separator, is compared without one; the longer
    // form would be too long a prefix for "/Data".
    if (path.size() == f.size() || (path.size() == f.size() + 1 && isSep(path.back())))
        return startsWithPath(path, f);
    return startsWithPath(path, withTrailingSep(f));
}

// Splits a path for a file dialog. If it names an existing folder, fileName stays empty. Otherwise
// the last part becomes fileName, whether the file exists or not, and initialDir falls back to
// base when the parent folder is missing.
void DetermineInitialDirAndFileName(const QString& path, const QString& base, QString& initialDir, QString& fileName)
{
    fileName.clear();
    initialDir = MakeAbsPath(base, path);
    if (QFileInfo(initialDir).isDir())
        return;
    const QString full = withoutTrailingSep(initialDir);
    qsizetype cut = full.size();
    while (cut > 0 && !isSep(full[cut - 1]))
        --cut;
    fileName = full.mid(cut);
    // For "/data/new.txt" cut is 6, which gives "new.txt" and "/data". For "/x" cut is 1, and the
    // slash is kept so that the folder is "/" and not empty.
    initialDir = cut > 1 ? full.left(cut - 1) : full.left(cut);
    if (!QFileInfo(initialDir).isDir())
        initialDir = base;
}

// Removes one enclosing pair of quotes. Two quotes with nothing between them come back unchanged.
QString TrimQuotesFromPath(const QString& path)
{
    if (path.size() > 2 && path.front() == u'"' && path.back() == u'"')
        return path.mid(1, path.size() - 2);
    return path;
}

// Replaces characters one for one, so the length stays: a<b>:c? becomes a[b],c_. Separators are
// replaced too, so pass a bare name and not a path. Different names can end up the same.
QString CleanFilename(const QString& name)
{
    QString result = name;
    for (QChar& c : result) {
        switch (c.unicode()) {
        case u'<': c = u'['; break;
        case u'>': c = u']'; break;
        case u':': case u'"': case u'/': case u'\\': case u'|': c = u','; break;
        case u'?': case u'*': c = u'_'; break;
        case u'\'': c = u' '; break;
        default: break;
        }
    }
    return result;
}

// The extension is appended as given and has to bring its own dot: "list" with ".txt" gives
// "list.txt". A name that already contains a dot is left alone.
QString AddDefaultFileExt(const QString& name, const QString& extension)
{
    return name.contains(u'.') ? name : name + extension;
}
