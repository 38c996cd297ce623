// Property persistence of DivUtils: registry keys, ini sections, binary streams and delimited
// property-path lines.

#include "base/utils/DivUtils.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Registry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaProperty>

#include <cmath>
#include <cstring>

namespace {

// Decides how a property is stored; the stream, registry and ini code all switch on it. Properties
// of group None are filtered out by publishedProperties, so the None cases in those switches do
// nothing.
enum class Group { None, Ordinal, Floating, Text };

Group groupOf(const QMetaProperty& p)
{
    // Asked first because an enumeration has a type id of its own that none of the cases below
    // would match.
    if (p.isEnumType())
        return Group::Ordinal;
    switch (p.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
    case QMetaType::QChar:
        return Group::Ordinal;
    case QMetaType::Double:
    case QMetaType::Float:
        return Group::Floating;
    case QMetaType::QString:
        return Group::Text;
    // 64-bit integers end up here too: ordinals are carried as int32_t and could not hold them.
    default:
        return Group::None;
    }
}

// The published properties below QObject's own, in declaration order.
QList<QMetaProperty> publishedProperties(const QObject& o)
{
    // Reading and writing share this list, and its order is the layout of the binary stream.
    // Adding, removing or moving a property shifts the values after it in streams already written;
    // the registry and ini forms go by name and do not depend on the order.
    QList<QMetaProperty> r;
    const QMetaObject* mo = o.metaObject();
    // Property indexes run from the base class to the derived one, so starting behind QObject's
    // count leaves out objectName and puts inherited settings before those of the class itself.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        // A read-only property is left out even for writing, since its value could not be restored
        // and both directions must see the same list.
        if (p.isReadable() && p.isWritable() && groupOf(p) != Group::None)
            r.append(p);
    }
    return r;
}

// Brings each ordinal type to one signed 32-bit number: a character becomes its UTF-16 code unit
// ('A' is 65), a boolean 0 or 1, an enumeration its numeric value. setOrdinal is the way back.
int32_t ordinalOf(const QMetaProperty& p, const QObject& o)
{
    const QVariant v = p.read(&o);
    if (p.metaType().id() == QMetaType::QChar)
        return int32_t(v.value<QChar>().unicode());
    if (p.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return int32_t(v.toLongLong());
}

void setOrdinal(const QMetaProperty& p, QObject& o, int32_t value)
{
    switch (p.metaType().id()) {
    case QMetaType::QChar: p.write(&o, QVariant::fromValue(QChar(char16_t(value)))); break;
    case QMetaType::Bool: p.write(&o, value != 0); break;
    default: {
        QVariant v(value);
        // The number is converted to the exact type, such as short or unsigned, before it is
        // written. Enumerations stay int, which QMetaProperty::write accepts for them.
        if (!p.isEnumType())
            v.convert(p.metaType());
        p.write(&o, v);
    }
    }
}

// 80-bit extended of the x87 unit: sign and 15-bit exponent (bias 16383), 64-bit mantissa with
// its integer bit, little-endian.
QByteArray toExtended(double d)
{
    // For 1.0, frexp gives m = 0.5 and exp = 1, so the mantissa is 2^63 and the exponent field
    // 16383 (0x3FFF). For -2.5 it gives 0.625 and 2, so the mantissa is 0xA000000000000000 and the
    // field 0x4000, or 0xC000 with the sign.
    QByteArray b(10, '\0');
    uint64_t mant = 0;
    uint16_t se = 0;
    // signbit also sees the sign of -0.0, which a comparison with 0 would lose.
    if (std::signbit(d))
        se = 0x8000;
    if (std::isnan(d)) {
        se |= 0x7FFF;
        mant = 0xC000000000000000ull;
    } else if (std::isinf(d)) {
        se |= 0x7FFF;
        mant = 0x8000000000000000ull;
    } else if (d != 0) {
        int exp = 0;
        const double m = std::frexp(std::fabs(d), &exp); // d = m * 2^exp, m in [0.5, 1)
        mant = uint64_t(std::ldexp(m, 64));               // exact: doubles have 53 bits
        // frexp puts m below 1 while the format counts from a leading 1, hence the exp - 1. Even
        // the smallest doubles fit as normal numbers, because the exponent has 15 bits.
        se |= uint16_t(exp - 1 + 16383);
    }
    for (int i = 0; i < 8; ++i)
        b[i] = char((mant >> (8 * i)) & 0xFF);
    b[8] = char(se & 0xFF);
    b[9] = char(se >> 8);
    return b;
}

// The reverse of toExtended; b must hold ten bytes. Doubles written by toExtended come back
// exactly, while extended values from elsewhere are rounded to 53 bits of mantissa.
double fromExtended(const QByteArray& b)
{
    uint64_t mant = 0;
    for (int i = 0; i < 8; ++i)
        mant |= uint64_t(uint8_t(b[i])) << (8 * i);
    const uint16_t se = uint16_t(uint8_t(b[8]) | (uint8_t(b[9]) << 8));
    const bool negative = se & 0x8000;
    const int exp = se & 0x7FFF;
    double d;
    // The shift drops the integer bit, so an empty fraction means infinity and anything else NaN.
    if (exp == 0x7FFF)
        d = (mant << 1) == 0 ? INFINITY : NAN;
    else if (exp == 0 && mant == 0)
        d = 0;
    else
        d = std::ldexp(double(mant), exp - 16383 - 63);
    return negative ? -d : d;
}

// One digit before and 17 after the point, enough for a double to come back from the text
// unchanged.
QString floatText(double d) { return QString::number(d, 'E', 17); }

} // namespace

void WriteObjectToStream(QIODevice& stream, const QObject& object)
{
    // Neither names, types nor a count are written, so the stream can be read back just by an
    // object with the same property list.
    for (const QMetaProperty& p : publishedProperties(object)) {
        switch (groupOf(p)) {
        case Group::Ordinal: WriteLongintToStream(ordinalOf(p, object), stream); break;
        case Group::Floating: {
            const QByteArray ext = toExtended(p.read(&object).toDouble());
            WriteBufferToStream(stream, ext.constData(), ext.size());
            break;
        }
        case Group::Text: WriteStringToStreamLen(p.read(&object).toString(), stream); break;
        case Group::None: break;
        }
    }
}

void ReadObjectFromStream(QIODevice& stream, QObject& object)
{
    // Each value is set as soon as it is read. If a read raises midway, the properties before it
    // already have their new values.
    for (const QMetaProperty& p : publishedProperties(object)) {
        switch (groupOf(p)) {
        case Group::Ordinal: setOrdinal(p, object, ReadLongintFromStream(stream)); break;
        case Group::Floating: {
            QByteArray ext(10, '\0');
            ReadBufferFromStream(stream, ext.data(), 10);
            p.write(&object, fromExtended(ext));
            break;
        }
        case Group::Text: p.write(&object, ReadStringFromStreamLen(stream)); break;
        case Group::None: break;
        }
    }
}

// ---------------------------------------------------------------- registry

void TRegPersistent::Read()
{
    // Must come first: it supplies the key that is opened next and the defaults that missing
    // values fall back on. It also discards changes made to the object since the last Read.
    InitValues();
    TRegistry reg(fRootKey);
    // The key is created when it is absent, so reading leaves a key behind. Ask Exists before Read
    // to learn whether settings were stored.
    if (!reg.OpenKey(fBaseKey, true))
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(fBaseKey));
    for (const QMetaProperty& p : publishedProperties(*this)) {
        const QString name = QString::fromLatin1(p.name());
        // Stands inside the loop so that one missing value does not keep the properties after it
        // from being read.
        try {
            switch (groupOf(p)) {
            case Group::Ordinal: setOrdinal(p, *this, reg.ReadInteger(name)); break;
            case Group::Floating: p.write(this, reg.ReadFloat(name)); break;
            case Group::Text: p.write(this, reg.ReadString(name)); break;
            case Group::None: break;
            }
        } catch (const ERegistryException&) {
            // a missing or mistyped value keeps the default of InitValues
        }
    }
}

// Does not call InitValues, since that would replace the current values by defaults. The key must
// therefore be set already, by CreatePersistent or an earlier Read.
void TRegPersistent::Write()
{
    TRegistry reg(fRootKey);
    if (!reg.OpenKey(fBaseKey, true))
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(fBaseKey));
    for (const QMetaProperty& p : publishedProperties(*this)) {
        const QString name = QString::fromLatin1(p.name());
        switch (groupOf(p)) {
        case Group::Ordinal: reg.WriteInteger(name, ordinalOf(p, *this)); break;
        case Group::Floating: reg.WriteFloat(name, p.read(this).toDouble()); break;
        case Group::Text: reg.WriteString(name, p.read(this).toString()); break;
        case Group::None: break;
        }
    }
}

// Tests without creating the key, but needs fBaseKey and fRootKey to be set by InitValues
// beforehand.
bool TRegPersistent::Exists() { return TRegistry(fRootKey).KeyExists(TSettingsStore::NormalizePath(fBaseKey).prepend(u'\\')); }

// ---------------------------------------------------------------- ini file

TIniPersistent::TIniPersistent()
{
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QFileInfo fi(program);
    // An existing suffix is replaced, not extended: "/opt/app/tool.exe" and "/opt/app/tool" both
    // lead to "/opt/app/tool.ini", and "tool.2.bin" to "tool.2.ini". InitValues can still choose
    // another file, as Read opens it afterwards.
    fIniFile = fi.suffix().isEmpty() ? program + QStringLiteral(".ini")
                                     : fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".ini");
}

void TIniPersistent::Read()
{
    InitValues();
    TIniFile ini(fIniFile);
    for (const QMetaProperty& p : publishedProperties(*this)) {
        const QString name = QString::fromLatin1(p.name());
        switch (groupOf(p)) {
        // The current value, set by InitValues just before, serves as the default, so an absent
        // entry leaves the property as it was.
        case Group::Ordinal: setOrdinal(p, *this, ini.ReadInteger(fSection, name, ordinalOf(p, *this))); break;
        case Group::Floating: {
            const QString text = ini.ReadString(fSection, name, QString());
            // An absent or empty entry keeps the default, whereas text that is no number sets 0.
            // The number needs a decimal point: "0,5" is not accepted and gives 0.
            if (text.isEmpty())
                break;
            bool ok = false;
            const double d = text.trimmed().toDouble(&ok);
            p.write(this, ok ? d : 0.0);
            break;
        }
        case Group::Text: p.write(this, ini.ReadString(fSection, name, p.read(this).toString())); break;
        case Group::None: break;
        }
    }
}

void TIniPersistent::Write()
{
    TIniFile ini(fIniFile);
    for (const QMetaProperty& p : publishedProperties(*this)) {
        const QString name = QString::fromLatin1(p.name());
        switch (groupOf(p)) {
        case Group::Ordinal: ini.WriteInteger(fSection, name, ordinalOf(p, *this)); break;
        // Goes through floatText as text, so the full precision is kept and the decimal point does
        // not depend on the locale.
        case Group::Floating: ini.WriteString(fSection, name, floatText(p.read(this).toDouble())); break;
        case Group::Text: ini.WriteString(fSection, name, p.read(this).toString()); break;
        case Group::None: break;
        }
    }
}

// ---------------------------------------------------------------- property paths

namespace {

// The object and property a dotted path ends in; raises EConvertError for an unknown part.
QMetaProperty resolve(QObject& root, const QString& path, QObject*& holder)
{
    // Walks the path from object to object and leaves in holder the one that owns the last
    // property; callers must read and write on it, not on root. For "Adresse.Ort" the first round
    // moves holder to the object in Adresse and the second returns Ort.
    holder = &root;
    const QStringList parts = path.split(u'.');
    for (int i = 0; i < parts.size(); ++i) {
        const QMetaObject* mo = holder->metaObject();
        const int idx = mo->indexOfProperty(parts[i].toLatin1().constData());
        if (idx < 0)
            throw EConvertError(QStringLiteral("Unbekannte Eigenschaft %1").arg(path));
        const QMetaProperty p = mo->property(idx);
        if (i == parts.size() - 1)
            return p;
        // A middle part must hold a live object. A null pointer or a plain value gives null here
        // and raises like an unknown name.
        QObject* next = p.read(holder).value<QObject*>();
        if (!next)
            throw EConvertError(QStringLiteral("Unbekannte Eigenschaft %1").arg(path));
        holder = next;
    }
    // split returns at least one part, even for an empty path, so the loop ends by returning or
    // raising before this.
    throw EConvertError(QStringLiteral("Unbekannte Eigenschaft %1").arg(path));
}

} // namespace

// Both are kept as references, so the stream and the object must outlive this one.
TImportExport::TImportExport(QIODevice& stream, QObject& persistent) : fStream(stream), fPersistent(persistent) { }

QString TImportExport::ValueText(const QString& path) const
{
    QObject* holder = nullptr;
    const QMetaProperty p = resolve(fPersistent, path, holder);
    const QVariant v = p.read(holder);
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        // Qt joins the names of set flags with '|', which is turned into a bracketed list: "A|B"
        // becomes "[A,B]" and an empty set "[]". A plain enumeration value without a name gives an
        // empty text.
        const QByteArray key = p.isFlagType() ? e.valueToKeys(v.toInt()) : QByteArray(e.valueToKey(v.toInt()));
        return p.isFlagType() ? u'[' + QString::fromLatin1(key).replace(u'|', u',') + u']' : QString::fromLatin1(key);
    }
    switch (p.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return InQuotes(v.toString());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen digits hide the binary remainder, so 0.1 + 0.2 is written as 0.3. For exact
        // storage the ini code uses floatText instead.
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

void TImportExport::HeaderStart() { WriteStringToStream(fPcList.join(fSepChar), fStream); }

// Continues a line already begun: the separator goes first, so the columns of several objects can
// follow a HeaderStart in one line. Export relates to ExportStart in the same way.
void TImportExport::Header()
{
    WriteStringToStream(QString(fSepChar), fStream);
    HeaderStart();
}

void TImportExport::HeaderNewLine()
{
    Header();
    NewLine();
}

void TImportExport::ExportStart()
{
    // The values are gathered before anything is written, so an unknown path raises without
    // leaving half a record in the stream.
    QStringList values;
    for (const QString& path : fPcList)
        values.append(ValueText(path));
    WriteStringToStream(values.join(fSepChar), fStream);
}

void TImportExport::Export()
{
    WriteStringToStream(QString(fSepChar), fStream);
    ExportStart();
}

// The break comes before the values here, while HeaderNewLine writes it after the names. Because
// Export is used, the new line begins with a separator.
void TImportExport::ExportNewLine()
{
    NewLine();
    Export();
}

void TImportExport::NewLine() { WriteStringToStream(QByteArray("\r\n"), fStream); }

void TImportExport::SkipNewLine()
{
    // Two statements fix the order of the reads. Both bytes are consumed even when the assertion
    // then fails.
    const uint8_t cr = ReadByteFromStream(fStream);
    const uint8_t lf = ReadByteFromStream(fStream);
    Assert(cr == 13 && lf == 10, QStringLiteral("DivUtils.TImportExport.SkipNewLine"));
}

void TImportExport::Import()
{
    // Values are matched to paths by position alone and set one by one, so an error leaves the
    // earlier properties changed. Paths do not pass through publishedProperties, so types that the
    // other stores skip can be filled here.
    for (const QString& path : fPcList) {
        const QString text = AnsiToStr(ReadStringFromStreamDel(fStream, '|'));
        QObject* holder = nullptr;
        const QMetaProperty p = resolve(fPersistent, path, holder);
        bool ok = true;
        QVariant v;
        if (p.isEnumType()) {
            const int value = p.isFlagType() ? p.enumerator().keysToValue(text.toLatin1(), &ok)
                                             : p.enumerator().keyToValue(text.toLatin1(), &ok);
            v = value;
        } else {
            switch (p.metaType().id()) {
            case QMetaType::QString: v = text; break;
            case QMetaType::QChar:
                // Exactly one UTF-16 unit is accepted. The first character is touched just in that
                // case, since empty text has none.
                ok = text.length() == 1;
                v = QVariant::fromValue(ok ? text[0] : QChar());
                break;
            case QMetaType::Bool:
                // True and False in any case and the digits 1 and 0 are valid; anything else is an
                // error and does not count as false.
                ok = text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")
                     || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0");
                v = text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
                break;
            case QMetaType::Double:
            case QMetaType::Float: v = text.trimmed().toDouble(&ok); break;
            default: {
                // The whole text must be a number, so "12a" fails at this step, before the
                // conversion to the property's own type.
                const qlonglong n = text.trimmed().toLongLong(&ok);
                v = n;
                ok = ok && v.convert(p.metaType());
            }
            }
        }
        // Checked before the write, so a value that cannot be converted leaves its property
        // untouched.
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Wert für %2").arg(text, path));
        p.write(holder, v);
    }
}
