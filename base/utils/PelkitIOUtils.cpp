#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QtEndian>

#include <cstring>
#include <limits>

namespace {

// PROVISIONAL: replaced by the shared Windows-1252 routines of PelkitStrUtils once they land.
QByteArray ansiFromText(const QString& text)
{
    QStringEncoder enc("windows-1252");
    return enc.encode(text);
}

QString textFromAnsi(const QByteArray& bytes)
{
    QStringDecoder dec("windows-1252");
    return dec.decode(bytes);
}

[[noreturn]] void raiseReadError()
{
    throw EReadError(QStringLiteral("Stream-Lesefehler"));
}

template <typename T>
void writeLE(T value, QIODevice& stream)
{
    unsigned char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    WriteBufferToStream(stream, bytes, sizeof(T));
}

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
    if (count <= 0)
        return {};
    if (!stream.isSequential() && count > stream.size() - stream.pos())
        raiseReadError();
    QByteArray result;
    // A sequential device cannot tell its rest in advance: grow by chunks as bytes arrive.
    constexpr qint64 chunk = 1 << 20;
    while (result.size() < count) {
        const qint64 want = std::min(chunk, count - result.size());
        const qsizetype old = result.size();
        result.resize(old + want);
        ReadBufferFromStream(stream, result.data() + old, want);
    }
    return result;
}

QByteArray readUpTo(QIODevice& stream, qint64 count)
{
    if (count <= 0)
        return {};
    if (!stream.isSequential())
        count = std::min(count, std::max<qint64>(0, stream.size() - stream.pos()));
    QByteArray result = stream.read(count);
    return result;
}

int32_t lengthOf(qsizetype n)
{
    if (n > std::numeric_limits<int32_t>::max())
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return int32_t(n);
}

} // namespace

void ReadBufferFromStream(QIODevice& stream, void* buffer, qint64 count)
{
    if (count <= 0)
        return;
    char* p = static_cast<char*>(buffer);
    qint64 done = 0;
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

void WriteBufferToStream(QIODevice& stream, const void* buffer, qint64 count)
{
    if (count <= 0)
        return;
    const qint64 written = stream.write(static_cast<const char*>(buffer), count);
    if (written != count) {
        // Devices that refuse to grow say why in their error text (the buffer stream does).
        const QString reason = stream.errorString();
        if (reason.startsWith(QLatin1String("TBufferStream.")))
            throw EStreamError(reason);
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
bool ReadBooleanFromStream(QIODevice& stream) { return ReadByteFromStream(stream) != 0; }

void WriteSmallintToStream(int16_t value, QIODevice& stream) { writeLE(value, stream); }
int16_t ReadSmallintFromStream(QIODevice& stream) { return readLE<int16_t>(stream); }
void WriteLongintToStream(int32_t value, QIODevice& stream) { writeLE(value, stream); }
int32_t ReadLongintFromStream(QIODevice& stream) { return readLE<int32_t>(stream); }
void WriteCardinalToStream(uint32_t value, QIODevice& stream) { writeLE(value, stream); }
uint32_t ReadCardinalFromStream(QIODevice& stream) { return readLE<uint32_t>(stream); }
void WriteInt64ToStream(int64_t value, QIODevice& stream) { writeLE(value, stream); }
int64_t ReadInt64FromStream(QIODevice& stream) { return readLE<int64_t>(stream); }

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

void WriteCurrencyToStream(Currency value, QIODevice& stream) { writeLE(value.Raw(), stream); }
Currency ReadCurrencyFromStream(QIODevice& stream) { return Currency::FromRaw(readLE<int64_t>(stream)); }

void WriteStringToStreamLen(const QString& text, QIODevice& stream)
{
    WriteStringToStreamLen(ansiFromText(text), stream);
}

void WriteStringToStreamLen(const QByteArray& ansi, QIODevice& stream)
{
    WriteLongintToStream(lengthOf(ansi.size()), stream);
    WriteBufferToStream(stream, ansi.constData(), ansi.size());
}

QString ReadStringFromStreamLen(QIODevice& stream)
{
    return textFromAnsi(ReadStringFromStreamLenAnsi(stream));
}

QByteArray ReadStringFromStreamLenAnsi(QIODevice& stream)
{
    const int32_t n = ReadLongintFromStream(stream);
    return readExact(stream, n);
}

void WriteUnicodeStringToStreamLen(const QString& text, QIODevice& stream)
{
    WriteLongintToStream(lengthOf(text.size()), stream);
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    WriteBufferToStream(stream, bytes.constData(), bytes.size());
}

void WriteUTF8StringToStreamLen(const QByteArray& utf8, QIODevice& stream)
{
    WriteLongintToStream(lengthOf(utf8.size()), stream);
    WriteBufferToStream(stream, utf8.constData(), utf8.size());
}

void WriteStringToStream(const QString& text, QIODevice& stream)
{
    WriteStringToStream(ansiFromText(text), stream);
}

void WriteStringToStream(const QByteArray& ansi, QIODevice& stream)
{
    WriteBufferToStream(stream, ansi.constData(), ansi.size());
}

QString ReadStringFromStream(QIODevice& stream, qint64 count) { return textFromAnsi(readExact(stream, count)); }
QByteArray ReadStringFromStreamAnsi(QIODevice& stream, qint64 count) { return readExact(stream, count); }
QString ReadStringFromStreamNoExc(QIODevice& stream, qint64 count) { return textFromAnsi(readUpTo(stream, count)); }
QByteArray ReadStringFromStreamNoExcAnsi(QIODevice& stream, qint64 count) { return readUpTo(stream, count); }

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
