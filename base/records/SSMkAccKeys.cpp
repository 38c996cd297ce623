#include "base/records/SSMkAccKeys.h"

#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"

#include <cstring>

namespace {

[[noreturn]] void keyOverflow()
{
    throw ERangeError(QStringLiteral("Schlüsselpuffer: Bereichsüberschreitung"));
}

template <typename T>
void addLE(TKeyBuffer& kb, T v)
{
    // The host is little-endian like the engine's records.
    AddKeySegment(kb, &v, sizeof v);
}

template <typename T>
void setLE(TKeyBuffer& kb, uint8_t offset, T v)
{
    SetKeySegment(kb, &v, offset, sizeof v);
}

QByteArray fitAnsi(const QByteArray& s, int len, char pad)
{
    QByteArray r = s.left(len);
    if (r.size() < len)
        r.append(QByteArray(len - r.size(), pad));
    return r;
}

} // namespace

void ClearKeyBuffer(TKeyBuffer& kb) { std::memset(&kb, 0, sizeof kb); }

void AddKeySegment(TKeyBuffer& kb, const void* data, uint8_t len)
{
    if (int(kb.len) + int(len) > 255)
        keyOverflow();
    std::memcpy(kb.key + kb.len, data, len);
    kb.len = uint8_t(kb.len + len);
}

void AddShortintKeySegment(TKeyBuffer& kb, int8_t v) { addLE(kb, v); }
void AddByteKeySegment(TKeyBuffer& kb, uint8_t v) { addLE(kb, v); }
void AddCharKeySegment(TKeyBuffer& kb, char v) { addLE(kb, v); }
void AddBooleanKeySegment(TKeyBuffer& kb, bool v) { addLE(kb, uint8_t(v ? 1 : 0)); }
void AddSmallintKeySegment(TKeyBuffer& kb, int16_t v) { addLE(kb, v); }
void AddWordKeySegment(TKeyBuffer& kb, uint16_t v) { addLE(kb, v); }
void AddLongintKeySegment(TKeyBuffer& kb, int32_t v) { addLE(kb, v); }
void AddIntegerKeySegment(TKeyBuffer& kb, int32_t v) { addLE(kb, v); }
void AddCardinalKeySegment(TKeyBuffer& kb, uint32_t v) { addLE(kb, v); }
void AddCurrencyKeySegment(TKeyBuffer& kb, Currency v) { addLE(kb, v.Raw()); }

void AddDateKeySegment(TKeyBuffer& kb, TDateTime v)
{
    TSSDate d;
    DateTimeToSSDate(v, d);
    AddKeySegment(kb, &d, 4);
}

void AddTimeKeySegment(TKeyBuffer& kb, TDateTime v)
{
    TSSTime t;
    DateTimeToSSTime(v, t);
    AddKeySegment(kb, &t, 4);
}

void AddDateTimeKeySegment(TKeyBuffer& kb, TDateTime v)
{
    AddDateKeySegment(kb, v);
    AddTimeKeySegment(kb, v);
}

void AddAnsiStringKeySegment(TKeyBuffer& kb, const QByteArray& s, uint8_t len)
{
    const QByteArray b = fitAnsi(s, len, ' ');
    AddKeySegment(kb, b.constData(), len);
}

void AddStringKeySegment(TKeyBuffer& kb, const QString& s, uint8_t len)
{
    AddAnsiStringKeySegment(kb, StrToAnsi(s.left(len)), len);
}

void AddUnicodeStringKeySegment(TKeyBuffer& kb, const QString& s, uint8_t len)
{
    QString t = s.left(len);
    if (t.size() < len)
        t.append(QString(len - t.size(), QLatin1Char(' ')));
    if (int(kb.len) + 2 * int(len) > 255)
        keyOverflow();
    const char16_t* p = reinterpret_cast<const char16_t*>(t.utf16());
    for (int i = 0; i < len; ++i) {
        const uint16_t u = p[i];
        AddKeySegment(kb, &u, 2);
    }
}

void SetKeySegment(TKeyBuffer& kb, const void* data, uint8_t offset, uint8_t len)
{
    const int end = int(offset) + int(len);
    if (end > 255)
        keyOverflow();
    std::memcpy(kb.key + offset, data, len);
    if (end > kb.len)
        kb.len = uint8_t(end);
}

void SetShortintKeySegment(TKeyBuffer& kb, uint8_t offset, int8_t v) { setLE(kb, offset, v); }
void SetByteKeySegment(TKeyBuffer& kb, uint8_t offset, uint8_t v) { setLE(kb, offset, v); }
void SetCharKeySegment(TKeyBuffer& kb, uint8_t offset, char v) { setLE(kb, offset, v); }
void SetBooleanKeySegment(TKeyBuffer& kb, uint8_t offset, bool v) { setLE(kb, offset, uint8_t(v ? 1 : 0)); }
void SetSmallintKeySegment(TKeyBuffer& kb, uint8_t offset, int16_t v) { setLE(kb, offset, v); }
void SetWordKeySegment(TKeyBuffer& kb, uint8_t offset, uint16_t v) { setLE(kb, offset, v); }
void SetLongintKeySegment(TKeyBuffer& kb, uint8_t offset, int32_t v) { setLE(kb, offset, v); }
void SetIntegerKeySegment(TKeyBuffer& kb, uint8_t offset, int32_t v) { setLE(kb, offset, v); }
void SetCardinalKeySegment(TKeyBuffer& kb, uint8_t offset, uint32_t v) { setLE(kb, offset, v); }
void SetCurrencyKeySegment(TKeyBuffer& kb, uint8_t offset, Currency v) { setLE(kb, offset, v.Raw()); }

void SetDateKeySegment(TKeyBuffer& kb, uint8_t offset, TDateTime v)
{
    TSSDate d;
    DateTimeToSSDate(v, d);
    SetKeySegment(kb, &d, offset, 4);
}

void SetTimeKeySegment(TKeyBuffer& kb, uint8_t offset, TDateTime v)
{
    TSSTime t;
    DateTimeToSSTime(v, t);
    SetKeySegment(kb, &t, offset, 4);
}

void SetDateTimeKeySegment(TKeyBuffer& kb, uint8_t offset, TDateTime v)
{
    if (int(offset) + 8 > 255)
        keyOverflow();
    SetDateKeySegment(kb, offset, v);
    SetTimeKeySegment(kb, uint8_t(offset + 4), v);
}

void SetStringKeySegment(TKeyBuffer& kb, uint8_t offset, const QByteArray& s, uint8_t len)
{
    const QByteArray b = fitAnsi(s, len, '\0');
    SetKeySegment(kb, b.constData(), offset, len);
}

void SetStringKeySegment(TKeyBuffer& kb, uint8_t offset, const QString& s, uint8_t len)
{
    SetStringKeySegment(kb, offset, StrToAnsi(s.left(len)), len);
}

QByteArray KeyBufferBytes(const TKeyBuffer& kb)
{
    return QByteArray(reinterpret_cast<const char*>(kb.key), kb.len);
}

void SetKeyBufferBytes(TKeyBuffer& kb, const QByteArray& bytes)
{
    ClearKeyBuffer(kb);
    const int n = int(qMin<qsizetype>(bytes.size(), 255));
    std::memcpy(kb.key, bytes.constData(), n);
    kb.len = uint8_t(n);
}

bool SameKeyBuffer(const TKeyBuffer& a, const TKeyBuffer& b)
{
    return a.len == b.len && std::memcmp(a.key, b.key, a.len) == 0;
}
