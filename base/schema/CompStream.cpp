/*
 * Writes and reads a binary stream of tagged values: a type byte, then the payload, with numbers
 * in little-endian order. Writer and reader hold just a reference to the caller's device, so its
 * position is their shared state and reads must follow the order of the writes. Names carry no
 * tag, only a length byte, and a zero byte closes a list. The writer picks the shortest suitable
 * form of a value, while the reader accepts several forms and raises EReadError on an unexpected
 * tag or missing bytes. Properties are dispatched by name through a table of callbacks, which the
 * helper functions at the end fill.
 */
#include "base/schema/CompStream.h"

#include <QtCore/QtEndian>

#include <algorithm>

namespace {

// Four characters without a terminating zero, which is why the length 4 is passed wherever it is
// used.
const char Signature[4] = {'T', 'P', 'F', '0'};

// The position in this array is the numeric value of TExImEncoding, so both orders must stay the
// same. The texts themselves are stored, so a changed spelling makes existing streams unreadable.
const char* const EncodingIdents[] = {"encANSI",           "encASCII", "encUTF16_LE_BOM", "encUTF16_LE_NOBOM",
                                      "encUTF16_BE_BOM",   "encUTF16_BE_NOBOM", "encUTF7", "encUTF8_BOM",
                                      "encUTF8_NOBOM"};

// The type of the argument decides how many bytes are stored, so callers cast first: int16_t(200)
// gives C8 00, int32_t(200) gives C8 00 00 00.
template <class T> QByteArray LittleEndian(T v)
{
    QByteArray b(int(sizeof(T)), Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace

// ---------------------------------------------------------------- writer

void TCompWriter::WriteBytes(const QByteArray& b)
{
    // A partial write counts as a failure too, since the reader could not find the next value
    // after it.
    if (fStream.write(b) != b.size())
        throw EWriteError(QStringLiteral("Stream-Schreibfehler"));
}

void TCompWriter::WriteValueType(TValueType t) { WriteBytes(QByteArray(1, char(t))); }

void TCompWriter::WriteStr(const QString& s)
{
    // Names are short strings: a length byte, at most 255 bytes.
    const QByteArray u = s.toUtf8().left(255);
    // An empty string becomes a single zero byte, the same byte as vaNull. That is why a property
    // name must not be empty: EndOfList would take it for the end of the list.
    WriteBytes(QByteArray(1, char(u.size())) + u);
}

void TCompWriter::WriteSignature() { WriteBytes(QByteArray(Signature, 4)); }

void TCompWriter::WriteObjectBegin(const QString& className, const QString& objectName)
{
    WriteStr(className);
    WriteStr(objectName);
}

void TCompWriter::WriteInteger(int64_t v)
{
    // Tested from the narrowest range upwards. 127 still fits vaInt8, while 128 goes out as
    // vaInt16 with the bytes 80 00.
    if (v >= INT8_MIN && v <= INT8_MAX) {
        WriteValueType(vaInt8);
        WriteBytes(LittleEndian(int8_t(v)));
    } else if (v >= INT16_MIN && v <= INT16_MAX) {
        WriteValueType(vaInt16);
        WriteBytes(LittleEndian(int16_t(v)));
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        WriteValueType(vaInt32);
        WriteBytes(LittleEndian(int32_t(v)));
    } else {
        WriteValueType(vaInt64);
        WriteBytes(LittleEndian(v));
    }
}

void TCompWriter::WriteIdent(const QString& ident)
{
    WriteValueType(vaIdent);
    WriteStr(ident);
}

void TCompWriter::WriteString(const QString& s)
{
    const QByteArray u = s.toUtf8();
    // UTF-8 is used only when it is shorter than UTF-16. "abc" has 3 < 6 bytes and becomes
    // vaString; "äb" has 3 < 4 and becomes vaUTF8String; "ä" has 2 bytes on both sides and becomes
    // vaWString. An empty string also fails the test (0 < 0) and is stored as vaWString with count
    // 0.
    if (u.size() < 2 * s.size()) {
        const bool ascii = std::all_of(u.begin(), u.end(), [](char c) { return uint8_t(c) < 128; });
        if (ascii && u.size() <= 255) {
            WriteValueType(vaString);
            WriteBytes(QByteArray(1, char(u.size())) + u);
        } else {
            // These two tags take a four-byte length, so a short text that is not ASCII gets one
            // as well.
            WriteValueType(ascii ? vaLString : vaUTF8String);
            WriteBytes(LittleEndian(int32_t(u.size())) + u);
        }
        return;
    }
    WriteValueType(vaWString);
    QByteArray w(int(s.size()) * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        qToLittleEndian(s[i].unicode(), w.data() + 2 * i);
    // The count is in UTF-16 units, not bytes; ReadString doubles it again.
    WriteBytes(LittleEndian(int32_t(s.size())) + w);
}

void TCompWriter::WriteSet(const QStringList& elements)
{
    WriteValueType(vaSet);
    for (const QString& e : elements)
        WriteStr(e);
    // The empty name ends the set, so an empty element would cut it short for ReadSet.
    WriteStr(QString());
}

void TCompWriter::WriteStrings(const QStringList& list)
{
    WriteListBegin();
    for (const QString& s : list)
        WriteString(s);
    WriteListEnd();
}

void TCompWriter::WriteStringProp(const char* name, const QString& value)
{
    // A property left out here has no callback run on reading, so the target keeps the value it
    // had before; readers must start from the defaults.
    if (value.isEmpty())
        return;
    WritePropName(QString::fromLatin1(name));
    WriteString(value);
}

void TCompWriter::WriteBooleanProp(const char* name, bool value)
{
    if (!value)
        return;
    WritePropName(QString::fromLatin1(name));
    WriteBoolean(true);
}

// ---------------------------------------------------------------- reader

uint8_t TCompReader::ReadByte()
{
    char c = 0;
    if (!fStream.getChar(&c))
        throw EReadError(QStringLiteral("Stream-Lesefehler"));
    return uint8_t(c);
}

QByteArray TCompReader::ReadBytes(qint64 n)
{
    // Checked before reading, so a negative or oversized length from a damaged stream raises here
    // instead of asking for a huge buffer. The device must therefore report its available bytes.
    if (n < 0 || n > fStream.bytesAvailable())
        throw EReadError(QStringLiteral("Stream-Lesefehler"));
    const QByteArray b = fStream.read(n);
    if (b.size() != n)
        throw EReadError(QStringLiteral("Stream-Lesefehler"));
    return b;
}

int32_t TCompReader::ReadInt32() { return qFromLittleEndian<int32_t>(ReadBytes(4).constData()); }

QString TCompReader::ReadStr() { return QString::fromUtf8(ReadBytes(ReadByte())); }

TValueType TCompReader::ReadValueType() { return TValueType(ReadByte()); }

TValueType TCompReader::NextValue()
{
    // Peeking leaves the tag in the stream, so the caller can choose a read method by it.
    char c = 0;
    if (fStream.peek(&c, 1) != 1)
        throw EReadError(QStringLiteral("Stream-Lesefehler"));
    return TValueType(uint8_t(c));
}

void TCompReader::Expect(TValueType t)
{
    // The tag is consumed even when it does not match; use NextValue where the type is still open.
    if (ReadValueType() != t)
        throw EReadError(QStringLiteral("Ungültiger Eigenschaftswert"));
}

void TCompReader::ReadSignature()
{
    if (ReadBytes(4) != QByteArray(Signature, 4))
        throw EReadError(QStringLiteral("Ungültiges Stream-Format"));
}

void TCompReader::ReadObjectBegin(QString& className, QString& objectName)
{
    // An optional prefix of filer flags; a child position follows its flag.
    if ((uint8_t(NextValue()) & 0xF0) == 0xF0) {
        // The low four bits are the flags. F2, for example, sets 0x02, so an integer follows,
        // which is read and dropped. A first byte below F0 is already the length of the class name
        // and stays in the stream.
        const uint8_t flags = ReadByte() & 0x0F;
        if (flags & 0x02)
            ReadInteger();
    }
    className = ReadStr();
    objectName = ReadStr();
}

bool TCompReader::EndOfList()
{
    // Nothing is consumed unless the list ends, so the method can serve as a loop condition before
    // each element.
    if (NextValue() != vaNull)
        return false;
    ReadByte();
    return true;
}

void TCompReader::ReadListEnd() { Expect(vaNull); }

void TCompReader::ReadItemBegin()
{
    const TValueType t = NextValue();
    // The order number is read and dropped; items keep the order of the stream.
    if (t == vaInt8 || t == vaInt16 || t == vaInt32)
        ReadInteger();
    ReadListBegin();
}

int64_t TCompReader::ReadInteger()
{
    switch (ReadValueType()) {
    case vaInt8: return qFromLittleEndian<int8_t>(ReadBytes(1).constData());
    case vaInt16: return qFromLittleEndian<int16_t>(ReadBytes(2).constData());
    case vaInt32: return ReadInt32();
    case vaInt64: return qFromLittleEndian<int64_t>(ReadBytes(8).constData());
    default: throw EReadError(QStringLiteral("Ungültiger Eigenschaftswert"));
    }
}

bool TCompReader::ReadBoolean()
{
    const TValueType t = ReadValueType();
    if (t != vaFalse && t != vaTrue)
        throw EReadError(QStringLiteral("Ungültiger Eigenschaftswert"));
    return t == vaTrue;
}

QString TCompReader::ReadIdent()
{
    // A few fixed words have tags of their own and carry no text, so their spelling is supplied
    // here.
    switch (ReadValueType()) {
    case vaIdent: return ReadStr();
    case vaFalse: return QStringLiteral("False");
    case vaTrue: return QStringLiteral("True");
    case vaNil: return QStringLiteral("nil");
    case vaNull: return QStringLiteral("Null");
    default: throw EReadError(QStringLiteral("Ungültiger Eigenschaftswert"));
    }
}

QString TCompReader::ReadString()
{
    switch (ReadValueType()) {
    case vaString: return QString::fromUtf8(ReadBytes(ReadByte()));
    case vaLString:
    case vaUTF8String: return QString::fromUtf8(ReadBytes(ReadInt32()));
    case vaWString: {
        const int32_t n = ReadInt32();
        if (n < 0)
            throw EReadError(QStringLiteral("Stream-Lesefehler"));
        // Widened before doubling so that a large count cannot overflow. ReadBytes also raises on
        // a short stream before the string of n characters is allocated.
        const QByteArray w = ReadBytes(qint64(n) * 2);
        QString s(n, Qt::Uninitialized);
        for (int32_t i = 0; i < n; ++i)
            s[i] = QChar(qFromLittleEndian<char16_t>(w.constData() + 2 * i));
        return s;
    }
    default: throw EReadError(QStringLiteral("Ungültiger Eigenschaftswert"));
    }
}

QChar TCompReader::ReadChar()
{
    const TValueType t = NextValue();
    // A character may be stored as a number or as a string of at most one character; WriteChar
    // uses the string form. An empty string gives the null character.
    if (t == vaInt8 || t == vaInt16 || t == vaInt32)
        return QChar(char16_t(ReadInteger()));
    const QString s = ReadString();
    if (s.size() > 1)
        throw EReadError(QStringLiteral("Ungültiger Eigenschaftswert"));
    return s.isEmpty() ? QChar() : s[0];
}

QStringList TCompReader::ReadSet()
{
    Expect(vaSet);
    QStringList r;
    for (QString e = ReadStr(); !e.isEmpty(); e = ReadStr())
        r.append(e);
    return r;
}

QStringList TCompReader::ReadStrings()
{
    ReadListBegin();
    QStringList r;
    while (!EndOfList())
        r.append(ReadString());
    return r;
}

void TCompReader::ReadProperties(const QString& objectName, const QHash<QString, std::function<void()>>& readers)
{
    // Each callback must consume exactly the value of its property, or the next name is read from
    // the wrong place. On an error, properties read earlier keep their new values.
    while (!EndOfList()) {
        const QString name = ReadPropName();
        const auto it = readers.constFind(name);
        if (it == readers.constEnd())
            throw EReadError(QStringLiteral("Fehler beim Lesen von %1.%2: Eigenschaft %2 existiert nicht")
                                 .arg(objectName, name));
        (*it)();
    }
}

// ---------------------------------------------------------------- shared properties

QString ExImEncodingIdent(TExImEncoding e)
{
    Assert(int(e) >= 0 && size_t(e) < std::size(EncodingIdents), QStringLiteral("CompStream.ExImEncodingIdent"));
    return QString::fromLatin1(EncodingIdents[e]);
}

TExImEncoding ExImEncodingFromIdent(const QString& ident)
{
    // The match is exact, including case, and the index found is the enum value.
    for (size_t i = 0; i < std::size(EncodingIdents); ++i)
        if (ident == QLatin1String(EncodingIdents[i]))
            return TExImEncoding(i);
    throw EReadError(QStringLiteral("Ungültiger Eigenschaftswert: %1").arg(ident));
}

void WriteTextLayout(TCompWriter& w, const TTextLayoutProps& p)
{
    // Written even when false or default, unlike the values passed to WriteBooleanProp.
    w.WritePropName(QStringLiteral("seperator"));
    w.WriteChar(p.seperator);
    w.WritePropName(QStringLiteral("inQuotes"));
    w.WriteBoolean(p.inQuotes);
    w.WritePropName(QStringLiteral("fixed"));
    w.WriteBoolean(p.fixed);
    w.WritePropName(QStringLiteral("colNames"));
    w.WriteBoolean(p.colNames);
}

void AddTextLayoutReaders(TCompReader& r, const TTextLayoutProps& p, QHash<QString, std::function<void()>>& readers)
{
    // The callbacks hold references to the reader and to the variables behind p, not to p itself.
    // The struct may be a temporary, but the reader and those variables must live as long as the
    // table is used.
    readers.insert(QStringLiteral("seperator"), [&r, &c = p.seperator] { c = r.ReadChar(); });
    readers.insert(QStringLiteral("inQuotes"), [&r, &b = p.inQuotes] { b = r.ReadBoolean(); });
    readers.insert(QStringLiteral("fixed"), [&r, &b = p.fixed] { b = r.ReadBoolean(); });
    readers.insert(QStringLiteral("colNames"), [&r, &b = p.colNames] { b = r.ReadBoolean(); });
}

void WriteParamLists(TCompWriter& w, const QStringList& names, const QStringList& values)
{
    if (!names.isEmpty()) {
        w.WritePropName(QStringLiteral("paramNames.Strings"));
        w.WriteStrings(names);
    }
    if (!values.isEmpty()) {
        w.WritePropName(QStringLiteral("paramValues.Strings"));
        w.WriteStrings(values);
    }
}

void AddParamListReaders(TCompReader& r, QStringList& names, QStringList& values,
                         QHash<QString, std::function<void()>>& readers)
{
    // Reading replaces the whole list. An empty list is not written, so the target then stays as
    // it was.
    readers.insert(QStringLiteral("paramNames.Strings"), [&r, &names] { names = r.ReadStrings(); });
    readers.insert(QStringLiteral("paramValues.Strings"), [&r, &values] { values = r.ReadStrings(); });
}
