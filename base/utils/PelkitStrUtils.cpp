#include "base/utils/PelkitStrUtils.h"

#include "base/utils/MinMax.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <iconv.h>

namespace {

// Windows-1252 bytes 0x80-0x9F; the five undefined bytes stand for the C1 control of the
// same code so that every byte survives a round trip through a text.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr bool isUndefinedCp1252(char16_t u)
{
    return u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
}

// Returns the byte, or -1 when Windows-1252 has no such character.
int ansiByteOf(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    if (isUndefinedCp1252(u))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u && !isUndefinedCp1252(u))
            return 0x80 + i;
    }
    return -1;
}

constexpr bool isWhite(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\t' || u == u'\n' || u == u'\r' || u == u' ';
}

QString rtrimWhite(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && isWhite(s.at(n - 1)))
        --n;
    return s.left(n);
}

// The text as it comes back after a trip through the ANSI code page.
QString throughAnsi(const QString& s)
{
    return AnsiToStr(StrToAnsi(s));
}

int trailingBlanks(const char* field, int n)
{
    int k = n;
    while (k > 0 && field[k - 1] == ' ')
        --k;
    return k;
}

int trailingBlanks(const char16_t* field, int n)
{
    int k = n;
    while (k > 0 && field[k - 1] == u' ')
        --k;
    return k;
}

void copyBytes(const QByteArray& bytes, char* field, int n, char fill)
{
    const int k = int(std::min<qsizetype>(bytes.size(), std::max(n, 0)));
    if (k > 0)
        std::memcpy(field, bytes.constData(), size_t(k));
    for (int i = k; i < n; ++i)
        field[i] = fill;
}

void copyUnits(const QString& text, char16_t* field, int n, char16_t fill)
{
    const int k = int(std::min<qsizetype>(text.size(), std::max(n, 0)));
    for (int i = 0; i < k; ++i)
        field[i] = text.at(i).unicode();
    for (int i = k; i < n; ++i)
        field[i] = fill;
}

[[noreturn]] void raiseOSError(int code)
{
    throw EOSError(QStringLiteral("Systemfehler. Code: %1.\r\n%2")
                       .arg(code)
                       .arg(QString::fromLocal8Bit(std::strerror(code))));
}

// Converts through the C library's code-page tables; false when a character is not
// representable. Raises EOSError when the code page is unknown.
bool iconvConvert(const char* to, const char* from, const QByteArray& in, QByteArray& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        raiseOSError(errno);
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == size_t(-1) || srcLeft != 0)
        return false;
    out.resize(out.size() - qsizetype(dstLeft));
    return true;
}

QByteArray codePageName(int codePage)
{
    return "CP" + QByteArray::number(codePage);
}

QByteArray mapBytes(const QByteArray& in, const std::array<uint8_t, 256>& table)
{
    QByteArray out = in;
    for (char& b : out)
        b = char(table[uint8_t(b)]);
    return out;
}

struct ByteMapping {
    uint8_t from, to;
};

constexpr std::array<uint8_t, 256> makeTable(std::initializer_list<ByteMapping> pairs)
{
    std::array<uint8_t, 256> t {};
    for (int i = 0; i < 256; ++i)
        t[i] = uint8_t(i);
    for (const ByteMapping& p : pairs)
        t[p.from] = p.to;
    return t;
}

constexpr std::array<uint8_t, 256> kOemToAnsi = makeTable({
    {0x15, 0xA7}, {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x83, 0xE2}, {0x84, 0xE4},
    {0x85, 0xE0}, {0x86, 0xE5}, {0x87, 0xE7}, {0x88, 0xEA}, {0x89, 0xEB}, {0x8A, 0xE8},
    {0x8E, 0xC4}, {0x8F, 0xC5}, {0x90, 0xC9}, {0x91, 0xE6}, {0x92, 0xC6}, {0x93, 0xF4},
    {0x94, 0xF6}, {0x95, 0xF2}, {0x96, 0xFB}, {0x97, 0xF9}, {0x98, 0xFF}, {0x99, 0xD6},
    {0x9A, 0xDC}, {0x9B, 0xA2}, {0x9C, 0xA3}, {0x9D, 0xA5}, {0x9F, 0x83}, {0xA0, 0xE1},
    {0xA2, 0xF3}, {0xA3, 0xFA}, {0xA4, 0xF1}, {0xA5, 0xD1}, {0xA8, 0xBF}, {0xAB, 0xBD},
    {0xAC, 0xBC}, {0xAD, 0xA1}, {0xAE, 0xAB}, {0xAF, 0xBB}, {0xC0, 0x41}, {0xC1, 0x41},
    {0xC4, 0x2D}, {0xE1, 0xDF}, {0xE6, 0xB5}, {0xED, 0xF8}, {0xF1, 0xB1}, {0xF6, 0xF7},
    {0xF8, 0xB0}, {0xFD, 0xB2},
});

constexpr std::array<uint8_t, 256> kAnsiToOem = makeTable({
    {0x83, 0x9F}, {0xA1, 0xAD}, {0xA2, 0x9B}, {0xA3, 0x9C}, {0xA5, 0x9D}, {0xA7, 0x15},
    {0xAB, 0xAE}, {0xB0, 0xF8}, {0xB1, 0xF1}, {0xB2, 0xFD}, {0xB5, 0xE6}, {0xBB, 0xAF},
    {0xBC, 0xAC}, {0xBD, 0xAB}, {0xBF, 0xA8}, {0xC0, 0x41}, {0xC1, 0x41}, {0xC4, 0x8E},
    {0xC5, 0x8F}, {0xC6, 0x92}, {0xC7, 0x80}, {0xC9, 0x90}, {0xD1, 0xA5}, {0xD6, 0x99},
    {0xDC, 0x9A}, {0xDF, 0xE1}, {0xE0, 0x85}, {0xE1, 0xA0}, {0xE2, 0x83}, {0xE4, 0x84},
    {0xE5, 0x86}, {0xE6, 0x91}, {0xE7, 0x87}, {0xE8, 0x8A}, {0xE9, 0x82}, {0xEA, 0x88},
    {0xEB, 0x89}, {0xF1, 0xA4}, {0xF2, 0x95}, {0xF3, 0xA2}, {0xF4, 0x93}, {0xF6, 0x94},
    {0xF7, 0xF6}, {0xF8, 0xED}, {0xF9, 0x97}, {0xFA, 0xA3}, {0xFB, 0x96}, {0xFC, 0x81},
    {0xFF, 0x98},
});

QString fillRightTo256(const QString& text, QChar fill)
{
    constexpr int kLen = 256;
    if (text.size() >= kLen)
        return text.left(kLen);
    return text + QString(kLen - text.size(), fill);
}

} // namespace

// ------------------------------------------------------------------ Windows-1252

char CharToAnsi(QChar c)
{
    const int b = ansiByteOf(c.unicode());
    return b < 0 ? '?' : char(b);
}

QChar AnsiToChar(char byte)
{
    const uint8_t b = uint8_t(byte);
    if (b >= 0x80 && b <= 0x9F)
        return QChar(kCp1252High[b - 0x80]);
    return QChar(char16_t(b));
}

bool IsAnsiChar(QChar c)
{
    return ansiByteOf(c.unicode()) >= 0;
}

QByteArray StrToAnsi(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = CharToAnsi(text.at(i));
    return out;
}

QString AnsiToStr(const char* bytes, qsizetype n)
{
    QString out(n, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < n; ++i)
        d[i] = AnsiToChar(bytes[i]);
    return out;
}

QString AnsiToStr(const QByteArray& bytes)
{
    return AnsiToStr(bytes.constData(), bytes.size());
}

// ------------------------------------------------------------------ Fixed-length fields

void StrToChar(const QString& text, char* field, int n)
{
    copyBytes(StrToAnsi(text.left(std::max(n, 0))), field, n, ' ');
}

void StrToChar(const QString& text, char16_t* field, int n)
{
    copyUnits(text, field, n, u' ');
}

void RawByteStrToChar(const QByteArray& bytes, char* field, int n)
{
    copyBytes(bytes, field, n, ' ');
}

void StrToCharNull(const QString& text, char* field, int n)
{
    copyBytes(StrToAnsi(text.left(std::max(n, 0))), field, n, '\0');
}

void StrToCharNull(const QString& text, char16_t* field, int n)
{
    copyUnits(text, field, n, u'\0');
}

void StrToChar(const QString& text, char& c)
{
    c = text.isEmpty() ? ' ' : char(text.at(0).unicode() & 0xFF);
}

void StrToChar(const QString& text, char16_t& c)
{
    c = text.isEmpty() ? u' ' : text.at(0).unicode();
}

QString CharToStr(const char* field, int n)
{
    return AnsiToStr(field, std::max(n, 0));
}

QString CharToStr(const char16_t* field, int n)
{
    return QString(reinterpret_cast<const QChar*>(field), std::max(n, 0));
}

QString CharToStrRTrim(const char* field, int n)
{
    return AnsiToStr(field, trailingBlanks(field, n));
}

QString CharToStrRTrim(const char16_t* field, int n)
{
    return CharToStr(field, trailingBlanks(field, n));
}

QByteArray CharToRawByteStrRTrim(const char* field, int n)
{
    return QByteArray(field, trailingBlanks(field, n));
}

QString CharNullToStr(const char* field, int n)
{
    const int k = n > 0 ? int(qstrnlen(field, uint(n))) : 0;
    return AnsiToStr(field, k);
}

QString CharNullToStr(const char16_t* field, int n)
{
    int k = 0;
    while (k < n && field[k] != 0)
        ++k;
    return CharToStr(field, k);
}

int CharLength(const char16_t* field, int n)
{
    return std::max(trailingBlanks(field, n), 0);
}

void StrToBuffer(const QByteArray& bytes, void* field, int n)
{
    copyBytes(bytes, static_cast<char*>(field), n, '\0');
}

QByteArray BufferToStr(const void* field, int n)
{
    return QByteArray(static_cast<const char*>(field), std::max(n, 0));
}

void StringsToCharRTrim(const QStringList& lines, char16_t* field, int n)
{
    constexpr int kMaxLine = 255;
    int pos = 0;
    for (qsizetype i = 0; i < lines.size() && pos < n; ++i) {
        QString piece = throughAnsi(lines.at(i)).left(kMaxLine);
        if (i + 1 < lines.size())
            piece = (piece + QStringLiteral("\r\n")).left(kMaxLine);
        const int k = int(std::min<qsizetype>(piece.size(), n - pos));
        for (int j = 0; j < k; ++j)
            field[pos + j] = piece.at(j).unicode();
        pos += k;
    }
    while (pos > 0 && isWhite(QChar(field[pos - 1])))
        --pos;
    for (int i = pos; i < n; ++i)
        field[i] = u' ';
}

void CharToStrings(const char16_t* field, int n, QStringList& lines)
{
    constexpr int kMaxLine = 255;
    lines.clear();
    QString line;
    for (int i = 0; i < n; ++i) {
        const char16_t c = field[i];
        if (c == u'\r') {
            lines.append(throughAnsi(line));
            line.clear();
            if (i + 1 < n && field[i + 1] == u'\n')
                ++i;
        } else if (line.size() < kMaxLine) {
            line.append(QChar(c));
        }
    }
    line = rtrimWhite(throughAnsi(line));
    if (!line.isEmpty())
        lines.append(line);
}

char* StrToStrNull(uint8_t* shortString, int capacity)
{
    const int len = shortString[0];
    Assert(len < capacity && capacity <= 255);
    char* chars = reinterpret_cast<char*>(shortString + 1);
    chars[len] = '\0';
    return chars + len;
}

// ------------------------------------------------------------------ Collating compare

int ACSCompareStr(const QByteArray& a, const QByteArray& b)
{
    const uint8_t pad = ACSCharsWeight[uint8_t(' ')];
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uint8_t wa = i < a.size() ? ACSCharsWeight[uint8_t(a.at(i))] : pad;
        const uint8_t wb = i < b.size() ? ACSCharsWeight[uint8_t(b.at(i))] : pad;
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return 0;
}

int ACSCompareStr(const QString& a, const QString& b)
{
    return ACSCompareStr(StrToAnsi(a), StrToAnsi(b));
}

int ACSStringListSortCompare(const QStringList& list, int i, int j)
{
    return ACSCompareStr(list.at(i), list.at(j));
}

QString FillRightMaxStr(const QString& text)
{
    return fillRightTo256(text, AnsiToChar(MaxChar));
}

QString FillRightMaxACSStr(const QString& text)
{
    return fillRightTo256(text, AnsiToChar(MaxACSChar));
}

// ------------------------------------------------------------------ Code pages

QByteArray OemToAnsiStr(const QByteArray& oem)
{
    return mapBytes(oem, kOemToAnsi);
}

QString OemToAnsiStr(const QString& text)
{
    return AnsiToStr(OemToAnsiStr(StrToAnsi(text)));
}

QByteArray AnsiToOemStr(const QByteArray& ansi)
{
    return mapBytes(ansi, kAnsiToOem);
}

QString AnsiToOemStr(const QString& text)
{
    return AnsiToStr(AnsiToOemStr(StrToAnsi(text)));
}

QChar AnsiCharToWideChar(char byte, int codePage)
{
    if (codePage == 1252)
        return AnsiToChar(byte);
    QByteArray out;
    if (!iconvConvert("UTF-16LE", codePageName(codePage).constData(), QByteArray(1, byte), out)
        || out.size() != 2)
        raiseOSError(EILSEQ);
    return QChar(char16_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8)));
}

QChar DatanormCharToChar(char c)
{
    switch (uint8_t(c)) {
    case 0xFD: return QChar(0x00B2);
    case 0xFE: return QChar(0x00B3);
    default: return AnsiCharToWideChar(c, 852);
    }
}

char CharToDatanormChar(QChar c)
{
    if (c.unicode() == 0x00B2)
        return char(0xFD);
    if (c.unicode() == 0x00B3)
        return char(0xFE);
    const char16_t u = c.unicode();
    const char le[2] = {char(u & 0xFF), char(u >> 8)};
    const QByteArray in(le, 2);
    QByteArray out;
    if (!iconvConvert(codePageName(852).constData(), "UTF-16LE", in, out) || out.isEmpty())
        return '?';
    return out.at(0);
}
