/*
 * Reads and writes a tree of TRComponent objects as a binary stream that starts with TPF0. An
 * object is stored as an optional flag byte, a class name, an object name, properties up to a zero
 * byte, then child objects up to another zero byte. TReader decodes the bytes and Convert fits
 * each value to the kind its property declares, while TWriter mirrors the layout on output. Broken
 * bytes throw EReportStreamError, but unknown classes, unknown properties and unfit types are
 * skipped and collected as messages. References are checked and Loaded is called only after the
 * whole tree has been read.
 */
#include "report/ReportStream.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QtEndian>

#include <cmath>
#include <cstring>

EReportStreamError::EReportStreamError(const QString& message) : std::runtime_error(message.toStdString()) {}

// Packs a double into ten little-endian bytes: a 64-bit mantissa with an explicit leading one,
// then 15 exponent bits with the sign on top. For 1.0, frexp gives m = 0.5 and e = 1, so the
// mantissa is 2^63 and the exponent field is 16383.
QByteArray EncodeExtended(double value)
{
    QByteArray out(10, '\0');
    uint64_t mant = 0;
    uint16_t se = 0;
    // signbit is used rather than a comparison with zero because it also catches -0.0, which then
    // keeps its sign with a zero mantissa.
    if (std::signbit(value))
        se = 0x8000;
    const double a = std::fabs(value);
    if (std::isnan(value)) {
        se |= 0x7FFF;
        mant = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        se |= 0x7FFF;
        mant = 0x8000000000000000ULL;
    } else if (a != 0) {
        int e = 0;
        const double m = std::frexp(a, &e); // a = m * 2^e, m in [0.5, 1)
        // m is at least 0.5, so the product lies in [2^63, 2^64): it fits 64 bits and its top bit
        // is set. Doubles carry 53 significant bits, so nothing is lost here.
        mant = uint64_t(std::ldexp(m, 64));
        se |= uint16_t(e - 1 + 16383);
    }
    qToLittleEndian(mant, out.data());
    qToLittleEndian(se, out.data() + 8);
    return out;
}

// Reverses EncodeExtended; b must point to at least ten readable bytes. Mantissa bits beyond what
// a double holds are rounded, and values too large for a double become infinite.
double DecodeExtended(const char* b)
{
    const uint64_t mant = qFromLittleEndian<uint64_t>(b);
    const uint16_t se = qFromLittleEndian<uint16_t>(b + 8);
    const bool neg = se & 0x8000;
    const int exp = se & 0x7FFF;
    double v;
    if (exp == 0 && mant == 0)
        v = 0;
    else if (exp == 0x7FFF)
        v = (mant << 1) ? std::nan("") : HUGE_VAL;
    else
        v = std::ldexp(double(mant), exp - 16383 - 63);
    return neg ? -v : v;
}

namespace {

using VT = TStreamValueType;
// Limits recursion on nested values and objects. The checks use depth > kMaxDepth with the
// outermost level at 0, so levels 0 to 64 are accepted.
constexpr int kMaxDepth = 64;

// The stream type is kept beside the variant because the variant alone cannot tell an identifier
// from a text, or a currency amount from a 64-bit integer. Convert depends on that difference.
struct TValue {
    VT type = VT::vaNull;
    QVariant v;
};

// Cursor over the stream bytes. It keeps a reference and no copy, so the array must outlive the
// reader. Reads go through Need before they touch the data, so a truncated stream ends in an
// exception.
class TReader {
public:
    explicit TReader(const QByteArray& b) : fB(b) {}

    void Need(qint64 n) const
    {
        if (n < 0 || fPos + n > fB.size())
            throw EReportStreamError(QStringLiteral("Lesefehler: der Komponentenstrom endet vor Byte %1 (%2 Bytes)")
                                         .arg(fPos + n).arg(fB.size()));
    }
    uint8_t Byte() { Need(1); return uint8_t(fB[fPos++]); }
    // Looks at the next byte without consuming it, which lets callers test for a closing zero. At
    // the end of the data it throws, so a list that lacks its terminator cannot loop forever.
    uint8_t Peek() const { Need(1); return uint8_t(fB[fPos]); }
    QByteArray Bytes(qint64 n) { Need(n); QByteArray r = fB.mid(fPos, n); fPos += n; return r; }
    template <class T> T Num() { Need(sizeof(T)); T v = qFromLittleEndian<T>(fB.constData() + fPos); fPos += sizeof(T); return v; }
    // Reads a 32-bit byte count and checks it against the remaining data at once, before a caller
    // copies that many bytes.
    int32_t Len()
    {
        const int32_t n = Num<int32_t>();
        if (n < 0)
            throw EReportStreamError(QStringLiteral("Lesefehler: negative Länge %1").arg(n));
        Need(n);
        return n;
    }
    QString Short() { const uint8_t n = Byte(); return AnsiToStr(Bytes(n)); }
    qint64 Pos() const { return fPos; }
    bool AtEnd() const { return fPos >= fB.size(); }

    // Reads one type byte and the payload that belongs to it. Lists and collections call back into
    // this method with depth + 1 and consume their own closing zero, so on return the cursor
    // stands just after the value.
    TValue Value(int depth = 0)
    {
        if (depth > kMaxDepth)
            throw EReportStreamError(QStringLiteral("Lesefehler: zu tief verschachtelte Werte"));
        TValue r;
        const uint8_t t = Byte();
        if (t > uint8_t(VT::vaDouble))
            throw EReportStreamError(QStringLiteral("Lesefehler: unbekannter Werttyp %1 an Byte %2").arg(t).arg(fPos - 1));
        r.type = VT(t);
        switch (r.type) {
        case VT::vaNull: case VT::vaNil: break;
        case VT::vaList: {
            QVariantList l;
            while (Peek() != 0)
                l << Value(depth + 1).v;
            Byte();
            r.v = l;
            break;
        }
        case VT::vaInt8: r.v = int(Num<int8_t>()); break;
        case VT::vaInt16: r.v = int(Num<int16_t>()); break;
        case VT::vaInt32: r.v = int(Num<int32_t>()); break;
        case VT::vaInt64: r.v = qlonglong(Num<int64_t>()); break;
        case VT::vaExtended: { Need(10); r.v = DecodeExtended(fB.constData() + fPos); fPos += 10; break; }
        case VT::vaSingle: { const uint32_t u = Num<uint32_t>(); float f; std::memcpy(&f, &u, 4); r.v = f; break; }
        case VT::vaDouble: case VT::vaDate: { const uint64_t u = Num<uint64_t>(); double d; std::memcpy(&d, &u, 8); r.v = d; break; }
        // The raw integer is kept, counted in ten-thousandths of a unit; Convert passes it on
        // unscaled.
        case VT::vaCurrency: r.v = qlonglong(Num<int64_t>()); break;
        case VT::vaString: { const uint8_t n = Byte(); r.v = AnsiToStr(Bytes(n)); break; }
        case VT::vaLString: { const int32_t n = Len(); r.v = AnsiToStr(Bytes(n)); break; }
        case VT::vaUTF8String: { const int32_t n = Len(); r.v = QString::fromUtf8(Bytes(n)); break; }
        case VT::vaWString: {
            const int32_t n = Num<int32_t>();
            // The count is in 16-bit units. Dividing the remaining bytes by two avoids overflow
            // from doubling n and rejects a bad count before the string is allocated: with 10
            // bytes left, n may be at most 5.
            if (n < 0 || n > (fB.size() - fPos) / 2)
                throw EReportStreamError(QStringLiteral("Lesefehler: Textlänge %1 über das Ende des Stroms").arg(n));
            const QByteArray raw = Bytes(qint64(n) * 2);
            QString s(n, Qt::Uninitialized);
            for (int i = 0; i < n; ++i)
                s[i] = QChar(qFromLittleEndian<uint16_t>(raw.constData() + 2 * i));
            r.v = s;
            break;
        }
        case VT::vaIdent: r.v = Short(); break;
        case VT::vaFalse: r.v = false; break;
        case VT::vaTrue: r.v = true; break;
        case VT::vaBinary: { const int32_t n = Len(); r.v = Bytes(n); break; }
        case VT::vaSet: {
            QStringList l;
            // A set is a run of short strings closed by an empty one, whose length byte is the
            // terminating zero.
            for (QString s = Short(); !s.isEmpty(); s = Short())
                l << s;
            r.v = l;
            break;
        }
        // Yields a list of maps, one per item. Each item is an optional integer followed by a list
        // marker, then name and value pairs up to a zero; a further zero closes the collection.
        case VT::vaCollection: {
            QVariantList items;
            while (Peek() != 0) {
                QVariantMap item;
                const uint8_t k = Peek();
                // An integer before the list marker is the item's order number. It is stored under
                // the key @Order, which TWriter::Value looks for to put it back in the same place.
                if (k == uint8_t(VT::vaInt8) || k == uint8_t(VT::vaInt16) || k == uint8_t(VT::vaInt32))
                    item.insert(QStringLiteral("@Order"), Value(depth + 1).v);
                if (Byte() != uint8_t(VT::vaList))
                    throw EReportStreamError(QStringLiteral("Lesefehler: Sammlungseintrag ohne Liste an Byte %1").arg(fPos - 1));
                while (Peek() != 0) {
                    const QString pn = Short();
                    item.insert(pn, Value(depth + 1).v);
                }
                Byte();
                items << item;
            }
            Byte();
            r.v = items;
            break;
        }
        }
        return r;
    }

private:
    const QByteArray& fB;
    qint64 fPos = 0;
};

bool IsIntType(VT t) { return t == VT::vaInt8 || t == VT::vaInt16 || t == VT::vaInt32 || t == VT::vaInt64; }
// Integer types count as well, so a whole number stored in its short form can fill a
// floating-point property. Currency is left out because its raw value is scaled by 10000.
bool IsFloatType(VT t) { return t == VT::vaExtended || t == VT::vaSingle || t == VT::vaDouble || t == VT::vaDate || IsIntType(t); }
bool IsStrType(VT t) { return t == VT::vaString || t == VT::vaLString || t == VT::vaWString || t == VT::vaUTF8String; }

// Converts a read value to a property kind; false when the types do not fit.
bool Convert(TPropKind kind, const TValue& val, QVariant& out)
{
    const VT t = val.type;
    switch (kind) {
    // A vaInt64 value is refused whatever its size. TWriter::Int uses that type only for numbers
    // outside the 32-bit range, so integers it wrote that fit are accepted.
    case TPropKind::Integer: if (!IsIntType(t) || t == VT::vaInt64) return false; out = val.v.toInt(); return true;
    case TPropKind::Int64: if (!IsIntType(t)) return false; out = val.v.toLongLong(); return true;
    case TPropKind::Boolean: if (t != VT::vaTrue && t != VT::vaFalse) return false; out = val.v.toBool(); return true;
    case TPropKind::Single: if (!IsFloatType(t)) return false; out = val.v.toFloat(); return true;
    case TPropKind::Double: case TPropKind::Extended: case TPropKind::Date:
        if (!IsFloatType(t)) return false; out = val.v.toDouble(); return true;
    case TPropKind::Currency:
        if (t == VT::vaCurrency) { out = val.v.toLongLong(); return true; }
        // Plain numbers are scaled to ten-thousandths and rounded: 12.5 becomes 125000 and the
        // integer 3 becomes 30000.
        if (IsFloatType(t)) { out = qlonglong(std::llround(val.v.toDouble() * 10000.0)); return true; }
        return false;
    case TPropKind::String: if (!IsStrType(t)) return false; out = val.v.toString(); return true;
    case TPropKind::Ident: case TPropKind::Reference:
        // A nil value becomes an empty string, which ResolveAndLoad treats as a reference that is
        // not set.
        if (t == VT::vaNil) { out = QString(); return true; }
        if (t != VT::vaIdent && !IsStrType(t)) return false; out = val.v.toString(); return true;
    case TPropKind::Set: if (t != VT::vaSet) return false; out = val.v.toStringList(); return true;
    case TPropKind::Binary: if (t != VT::vaBinary) return false; out = val.v.toByteArray(); return true;
    case TPropKind::Strings: {
        if (t != VT::vaList) return false;
        QStringList l;
        for (const QVariant& x : val.v.toList()) {
            // One element that is not text rejects the whole list, and out stays unchanged.
            if (x.typeId() != QMetaType::QString) return false;
            l << x.toString();
        }
        out = l;
        return true;
    }
    case TPropKind::Collection: if (t != VT::vaCollection) return false; out = val.v.toList(); return true;
    }
    return false;
}

// Collects the problems that do not stop reading. Errors after which the position in the stream
// can no longer be relied on are thrown instead.
struct TReadState {
    QStringList errors;
};

void SkipObject(TReader& r, int depth);

// Moves past the properties and children of an object whose head has already been read. The format
// stores no object size, so every value has to be decoded just to find where it ends.
void SkipBody(TReader& r, int depth)
{
    while (r.Peek() != 0) {
        r.Short();
        r.Value();
    }
    r.Byte();
    while (r.Peek() != 0)
        SkipObject(r, depth + 1);
    r.Byte();
}

// Reads what precedes the properties. flags and childPos are set to 0 first, since the stream may
// omit both.
void ReadHead(TReader& r, uint8_t& flags, int32_t& childPos, QString& cls, QString& name)
{
    flags = 0;
    childPos = 0;
    // A high nibble of F marks a flag byte; otherwise the byte is the length of the class name,
    // which must therefore be below 240. For example, 0xF2 gives flags 2, and bit 2 means a child
    // position follows.
    if ((r.Peek() & 0xF0) == 0xF0) {
        flags = r.Byte() & 0x0F;
        if (flags & 2) {
            const TValue v = r.Value();
            if (!IsIntType(v.type))
                throw EReportStreamError(QStringLiteral("Lesefehler: Kindposition ist keine Zahl"));
            childPos = v.v.toInt();
        }
    }
    cls = r.Short();
    name = r.Short();
    // Child loops stop at a zero byte before coming here, so an empty class name can only turn up
    // at the root or after a flag byte.
    if (cls.isEmpty())
        throw EReportStreamError(QStringLiteral("Lesefehler: Objekt ohne Klassennamen an Byte %1").arg(r.Pos()));
}

void SkipObject(TReader& r, int depth)
{
    if (depth > kMaxDepth)
        throw EReportStreamError(QStringLiteral("Lesefehler: zu tief verschachtelte Objekte"));
    uint8_t f; int32_t cp; QString c, n;
    ReadHead(r, f, cp, c, n);
    SkipBody(r, depth);
}

// Applies properties up to and including the closing zero. An entry that cannot be used adds a
// message and the loop goes on with the next one.
void ReadProps(TReader& r, TRComponent& comp, TReadState& st)
{
    while (r.Peek() != 0) {
        const QString pn = r.Short();
        // The value is read before the property is looked up, so the cursor is already at the next
        // entry when this one gets skipped.
        const TValue val = r.Value();
        QString key = pn;
        const TPropDef* d = comp.ClassInfo()->Find(key);
        // TWriter::Object adds .Strings to the name of string list properties. If the full name
        // does not lead to such a property, the 8-character suffix is cut and the rest tried, so
        // Lines.Strings is looked up as Lines.
        if ((!d || d->kind != TPropKind::Strings) && pn.endsWith(QLatin1String(".Strings"), Qt::CaseInsensitive)) {
            const TPropDef* s = comp.ClassInfo()->Find(pn.left(pn.size() - 8));
            if (s && s->kind == TPropKind::Strings) {
                d = s;
                key = s->name;
            }
        }
        if (!d || d->readOnly) {
            st.errors << QStringLiteral("%1.%2: unbekannte Eigenschaft der Klasse %3 übersprungen")
                             .arg(comp.Name(), pn, comp.ClassInfo()->Name());
            continue;
        }
        QVariant v;
        if (!Convert(d->kind, val, v)) {
            st.errors << QStringLiteral("%1.%2: Wert vom falschen Typ übersprungen").arg(comp.Name(), pn);
            continue;
        }
        comp.SetProp(key, v);
    }
    r.Byte();
}

// Reads one object with its subtree. With into set, that component is filled and the result is
// null; otherwise a new component is created and handed to the caller, or null is returned when
// its class is unknown or cannot be created.
std::unique_ptr<TRComponent> ReadObject(TReader& r, TReadState& st, int depth, TRComponent* into)
{
    if (depth > kMaxDepth)
        throw EReportStreamError(QStringLiteral("Lesefehler: zu tief verschachtelte Objekte"));
    uint8_t flags; int32_t childPos; QString cls, name;
    ReadHead(r, flags, childPos, cls, name);
    const TRClassInfo* info = TRClassRegistry::Instance().Find(cls);
    std::unique_ptr<TRComponent> owned;
    TRComponent* comp = into;
    if (into) {
        // The stream may name a class derived from that of into. ReadProps still looks in the
        // class of into, so properties known only to the derived class are reported and skipped.
        if (!info || !info->InheritsFrom(into->ClassInfo()))
            throw EReportStreamError(QStringLiteral("Lesefehler: Wurzelobjekt %1 ist keine %2").arg(cls, into->ClassInfo()->Name()));
    } else {
        if (!info || !(owned = info->Create())) {
            st.errors << QStringLiteral("%1: unbekannte Klasse %2 übersprungen").arg(name, cls);
            // The whole subtree is dropped, known classes inside it included. The head is already
            // consumed, so SkipBody leaves the cursor at the next sibling.
            SkipBody(r, depth);
            return nullptr;
        }
        comp = owned.get();
    }
    // The name is set before ReadProps because the messages there quote it.
    comp->SetName(name);
    comp->SetStreamFlags(flags, childPos);
    ReadProps(r, *comp, st);
    // A null child has already been reported and skipped, so the remaining siblings are still
    // read.
    while (r.Peek() != 0)
        if (auto child = ReadObject(r, st, depth + 1, nullptr))
            comp->AddChild(std::move(child));
    r.Byte();
    return owned;
}

// Runs once over the finished tree, because a reference may name an object that comes later in the
// stream. An unresolved reference is only reported; its stored text is left as it is.
void ResolveAndLoad(TRComponent& root, TReadState& st)
{
    root.ForEach([&](TRComponent* c) {
        const auto& props = c->ClassInfo()->Props();
        for (int i = 0; i < int(props.size()); ++i)
            if (props[size_t(i)].kind == TPropKind::Reference && !c->PropAt(i).toString().isEmpty() && !c->RefTarget(props[size_t(i)].name))
                st.errors << QStringLiteral("%1.%2: Verweis auf %3 nicht gefunden")
                                 .arg(c->Name(), props[size_t(i)].name, c->PropAt(i).toString());
    });
    // A second pass, so that no component gets Loaded before the references of the whole tree have
    // been checked.
    root.ForEach([](TRComponent* c) { c->Loaded(); });
}

// ---------------------------------------------------------------- writing

class TWriter {
public:
    QByteArray out;
    void Byte(uint8_t b) { out.append(char(b)); }
    template <class T> void Num(T v) { char b[sizeof(T)]; qToLittleEndian(v, b); out.append(b, sizeof(T)); }
    void Short(const QString& s)
    {
        // The limit applies to the encoded bytes, because the length has to fit the single byte
        // written ahead of them.
        const QByteArray a = StrToAnsi(s);
        if (a.size() > 255)
            throw EReportStreamError(QStringLiteral("Name länger als 255 Zeichen: %1").arg(s.left(40)));
        Byte(uint8_t(a.size()));
        out.append(a);
    }
    // Picks the smallest type that holds the number: 127 takes vaInt8, 200 takes vaInt16 and 40000
    // takes vaInt32.
    void Int(qint64 v)
    {
        if (v >= -128 && v <= 127) { Byte(uint8_t(VT::vaInt8)); Num<int8_t>(int8_t(v)); }
        else if (v >= -32768 && v <= 32767) { Byte(uint8_t(VT::vaInt16)); Num<int16_t>(int16_t(v)); }
        else if (v >= INT32_MIN && v <= INT32_MAX) { Byte(uint8_t(VT::vaInt32)); Num<int32_t>(int32_t(v)); }
        else { Byte(uint8_t(VT::vaInt64)); Num<int64_t>(v); }
    }
    // Text that fits the ANSI code page is written with a one-byte length up to 255 bytes and a
    // four-byte length beyond that. A single character outside the code page switches the whole
    // text to UTF-8.
    void Str(const QString& s)
    {
        bool ansi = true;
        for (QChar c : s)
            if (!IsAnsiChar(c)) { ansi = false; break; }
        if (ansi) {
            const QByteArray a = StrToAnsi(s);
            if (a.size() <= 255) { Byte(uint8_t(VT::vaString)); Byte(uint8_t(a.size())); }
            else { Byte(uint8_t(VT::vaLString)); Num<int32_t>(int32_t(a.size())); }
            out.append(a);
        } else {
            const QByteArray u = s.toUtf8();
            Byte(uint8_t(VT::vaUTF8String));
            Num<int32_t>(int32_t(u.size()));
            out.append(u);
        }
    }
    void Double(VT t, double d) { Byte(uint8_t(t)); uint64_t u; std::memcpy(&u, &d, 8); Num<uint64_t>(u); }
    // Writes values inside collection items, where no property kind is at hand, so the stream type
    // follows from the type the variant holds. Floating-point numbers go out as vaExtended, and
    // types without a case of their own as text.
    void Generic(const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::Bool: Byte(uint8_t(v.toBool() ? VT::vaTrue : VT::vaFalse)); break;
        case QMetaType::Int: case QMetaType::LongLong: Int(v.toLongLong()); break;
        case QMetaType::Double: case QMetaType::Float: Byte(uint8_t(VT::vaExtended)); out.append(EncodeExtended(v.toDouble())); break;
        case QMetaType::QByteArray: Byte(uint8_t(VT::vaBinary)); Num<int32_t>(int32_t(v.toByteArray().size())); out.append(v.toByteArray()); break;
        case QMetaType::QStringList: case QMetaType::QVariantList:
            Byte(uint8_t(VT::vaList));
            for (const QVariant& x : v.toList()) Generic(x);
            Byte(0);
            break;
        default: Str(v.toString()); break;
        }
    }
    void Value(TPropKind kind, const QVariant& v)
    {
        switch (kind) {
        case TPropKind::Integer: case TPropKind::Int64: Int(v.toLongLong()); break;
        case TPropKind::Boolean: Byte(uint8_t(v.toBool() ? VT::vaTrue : VT::vaFalse)); break;
        case TPropKind::Single: { Byte(uint8_t(VT::vaSingle)); const float f = v.toFloat(); uint32_t u; std::memcpy(&u, &f, 4); Num<uint32_t>(u); break; }
        case TPropKind::Double: Double(VT::vaDouble, v.toDouble()); break;
        case TPropKind::Date: Double(VT::vaDate, v.toDouble()); break;
        case TPropKind::Extended: Byte(uint8_t(VT::vaExtended)); out.append(EncodeExtended(v.toDouble())); break;
        case TPropKind::Currency: Byte(uint8_t(VT::vaCurrency)); Num<int64_t>(v.toLongLong()); break;
        case TPropKind::String: Str(v.toString()); break;
        case TPropKind::Ident: case TPropKind::Reference: Byte(uint8_t(VT::vaIdent)); Short(v.toString()); break;
        case TPropKind::Set:
            Byte(uint8_t(VT::vaSet));
            for (const QString& s : v.toStringList()) Short(s);
            Byte(0);
            break;
        case TPropKind::Binary: Byte(uint8_t(VT::vaBinary)); Num<int32_t>(int32_t(v.toByteArray().size())); out.append(v.toByteArray()); break;
        case TPropKind::Strings:
            Byte(uint8_t(VT::vaList));
            for (const QString& s : v.toStringList()) Str(s);
            Byte(0);
            break;
        case TPropKind::Collection:
            Byte(uint8_t(VT::vaCollection));
            for (const QVariant& it : v.toList()) {
                const QVariantMap m = it.toMap();
                // The order number must come before the list marker, where the reader looks for
                // it, and is left out of the pairs below. QVariantMap sorts by key, so those pairs
                // are written in key order rather than in the order they were read.
                if (m.contains(QStringLiteral("@Order")))
                    Int(m.value(QStringLiteral("@Order")).toLongLong());
                Byte(uint8_t(VT::vaList));
                for (auto p = m.begin(); p != m.end(); ++p)
                    if (p.key() != QLatin1String("@Order")) { Short(p.key()); Generic(p.value()); }
                Byte(0);
            }
            Byte(0);
            break;
        }
    }
    // Writes head, properties and children recursively, in the order ReadObject consumes them. The
    // two zero bytes are needed even when there are no properties or children.
    void Object(const TRComponent& c)
    {
        if (c.StreamFlags()) {
            Byte(uint8_t(0xF0 | (c.StreamFlags() & 0x0F)));
            if (c.StreamFlags() & 2)
                Int(c.ChildPos());
        }
        Short(c.ClassInfo()->Name());
        Short(c.Name());
        const auto& props = c.ClassInfo()->Props();
        for (int i = 0; i < int(props.size()); ++i) {
            const TPropDef& d = props[size_t(i)];
            // Default values are left out, so a reader gets them from the newly created component
            // and not from the stream.
            if (d.readOnly || c.IsDefault(i))
                continue;
            Short(d.kind == TPropKind::Strings ? d.name + QStringLiteral(".Strings") : d.name);
            Value(d.kind, c.PropAt(i));
        }
        Byte(0);
        for (const auto& ch : c.Children())
            Object(*ch);
        Byte(0);
    }
};

} // namespace

// Builds a new tree and returns it together with the messages. A null expectedRoot accepts any
// root class.
TStreamReadResult ReadComponentStream(const QByteArray& bytes, const TRClassInfo* expectedRoot)
{
    // The classes have to be registered before ReadObject looks up names in the registry.
    RegisterReportClasses();
    TReader r(bytes);
    if (r.Bytes(4) != "TPF0")
        throw EReportStreamError(QStringLiteral("Lesefehler: der Komponentenstrom beginnt nicht mit TPF0"));
    TReadState st;
    TStreamReadResult res;
    res.root = ReadObject(r, st, 0, nullptr);
    // The root's class was unknown or could not be created. That message is the first one
    // recorded, so it becomes the text of the exception.
    if (!res.root)
        throw EReportStreamError(QStringLiteral("Lesefehler: %1").arg(st.errors.value(0)));
    if (expectedRoot && !res.root->Is(expectedRoot))
        throw EReportStreamError(QStringLiteral("Lesefehler: Wurzelobjekt %1 ist keine %2")
                                     .arg(res.root->ClassInfo()->Name(), expectedRoot->Name()));
    ResolveAndLoad(*res.root, st);
    res.errors = st.errors;
    return res;
}

// Fills an existing component instead of creating the root. Values are applied as they are read,
// so an exception can leave root partly filled, and ReadObject does not reset properties that the
// stream omits.
QStringList ReadComponentStreamInto(const QByteArray& bytes, TRComponent& root)
{
    RegisterReportClasses();
    TReader r(bytes);
    if (r.Bytes(4) != "TPF0")
        throw EReportStreamError(QStringLiteral("Lesefehler: der Komponentenstrom beginnt nicht mit TPF0"));
    TReadState st;
    ReadObject(r, st, 0, &root);
    ResolveAndLoad(root, st);
    return st.errors;
}

QByteArray WriteComponentStream(const TRComponent& root)
{
    TWriter w;
    w.out = "TPF0";
    w.Object(root);
    return w.out;
}
