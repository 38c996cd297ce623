/*
 * Converts text between QString, Windows-1252 bytes and fixed-length record fields, and adds the
 * string, path, list, number and counter helpers built on that. The ANSI conversions rest on
 * ansiByteOf and kCp1252High: the field writers, the collating compare and the OEM mapping go
 * through them, while other code pages go through iconv. Field readers take the length after
 * trimming from trailingBlanks, so padding written by one method is removed by another. Two pieces
 * of state outlive a call: the number separators, either fixed or following the locale, and the
 * default text attributes, created on first request. LocaleThousandSeparator also keeps its
 * answers in a table guarded by a mutex.
 */
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>

#include <langinfo.h>
#include <locale.h>
#include "base/utils/NumberSeparators.h"

#include "base/utils/Collect.h"
#include "base/utils/MinMax.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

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
    // ASCII and 0xA0 to 0xFF have the same code in Unicode and Windows-1252, so they pass without
    // a search. Codes between them need the table.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    if (isUndefinedCp1252(u))
        return u;
    // The index in the table is the offset from 0x80: U+2019 stands at index 18 and gives 0x92. A
    // C1 control that is not one of the five undefined codes, such as U+0080, is not found and
    // gives -1.
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u && !isUndefinedCp1252(u))
            return 0x80 + i;
    }
    return -1;
}

// Just tab, LF, CR and blank count as white here; a no-break space or a NUL ends a trim.
// TrimControls uses a wider rule.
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

// Despite the name, the result is the length that remains without the trailing blanks, not their
// number. A field of 20 bytes holding "AB" goes 20, 12, 4 in steps of eight and then byte by byte
// to 2. An entirely blank field gives 0.
int trailingBlanks(const char* field, int n)
{
    // Long text fields are mostly blanks: eight at a time before the last few.
    constexpr uint64_t blanks = 0x2020202020202020ULL;
    int k = n;
    while (k >= 8) {
        uint64_t w;
        // The block may start at an odd address, so it is copied into w instead of being read
        // through a uint64_t pointer. All eight bytes are equal in the pattern, which makes the
        // comparison independent of byte order.
        std::memcpy(&w, field + k - 8, 8);
        if (w != blanks)
            break;
        k -= 8;
    }
    while (k > 0 && field[k - 1] == ' ')
        --k;
    return k;
}

// Same result as the byte form, counted in UTF-16 code units and tested one at a time.
int trailingBlanks(const char16_t* field, int n)
{
    int k = n;
    while (k > 0 && field[k - 1] == u' ')
        --k;
    return k;
}

// Writes exactly n bytes: longer input is cut without notice, shorter input is filled up. A
// negative n writes nothing, because the copy length is clamped to 0 and the fill loop does not
// start.
void copyBytes(const QByteArray& bytes, char* field, int n, char fill)
{
    const int k = int(std::min<qsizetype>(bytes.size(), std::max(n, 0)));
    if (k > 0)
        std::memcpy(field, bytes.constData(), size_t(k));
    for (int i = k; i < n; ++i)
        field[i] = fill;
}

// The counterpart of copyBytes for UTF-16 fields; n counts code units, not bytes.
void copyUnits(const QString& text, char16_t* field, int n, char16_t fill)
{
    const int k = int(std::min<qsizetype>(text.size(), std::max(n, 0)));
    for (int i = 0; i < k; ++i)
        field[i] = text.at(i).unicode();
    for (int i = k; i < n; ++i)
        field[i] = fill;
}

// Joins the numeric code with the C library's text for it, which arrives in the local 8-bit
// encoding and is therefore decoded with fromLocal8Bit.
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
    // Leaves room for four output bytes per input byte plus 16, so one input byte gets 20. Output
    // that did not fit would make iconv fail and end in false below, not in a cut result.
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // Unread input counts as failure too, so an incomplete character at the end is not dropped
    // silently. On false, out still has its full working size, and callers must not use it.
    if (r == size_t(-1) || srcLeft != 0)
        return false;
    // iconv lowers dstLeft by what it wrote, so this cuts the buffer to the bytes actually
    // produced.
    out.resize(out.size() - qsizetype(dstLeft));
    return true;
}

QByteArray codePageName(int codePage)
{
    return "CP" + QByteArray::number(codePage);
}

// Works on a copy with one table lookup per byte, so the length stays the same and the argument is
// untouched.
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

// Starts from the identity and then overwrites the listed pairs, so a byte without an entry maps
// to itself. Being constexpr, both tables below are built at compile time.
constexpr std::array<uint8_t, 256> makeTable(std::initializer_list<ByteMapping> pairs)
{
    std::array<uint8_t, 256> t {};
    for (int i = 0; i < 256; ++i)
        t[i] = uint8_t(i);
    for (const ByteMapping& p : pairs)
        t[p.from] = p.to;
    return t;
}

// Not an exact inverse of kAnsiToOem. 0x84 becomes 0xE4 and comes back, but 0xC0 and 0xC1 both
// become 0x41, which stays 0x41 on the way back.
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

// Has its own list of pairs, so a changed pair here has to be checked against kOemToAnsi as well
// if the byte is to survive both directions.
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

// The result has exactly 256 characters: a text of that length or more is cut, a shorter one is
// filled on the right.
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
    // A character outside Windows-1252 becomes '?', so the conversion loses it but the length of
    // the text does not change. Callers that must know beforehand can ask IsAnsiChar.
    const int b = ansiByteOf(c.unicode());
    return b < 0 ? '?' : char(b);
}

QChar AnsiToChar(char byte)
{
    // char may be signed, so without the cast a byte from 0x80 up could be negative and miss the
    // range test.
    const uint8_t b = uint8_t(byte);
    if (b >= 0x80 && b <= 0x9F)
        return QChar(kCp1252High[b - 0x80]);
    return QChar(char16_t(b));
}

bool IsAnsiChar(QChar c)
{
    return ansiByteOf(c.unicode()) >= 0;
}

// Changes case by Windows-1252 code, independent of the locale, and keeps one character for one.
// Characters outside the code page are returned unchanged.
QChar AnsiUpperChar(QChar c)
{
    const int b = ansiByteOf(c.unicode());
    if (b < 0)
        return c;
    int u = b;
    // In both ranges the capital lies 32 below the small letter: 0xE4 gives 0xC4. 0xF7 is left out
    // because it is the division sign, and 0xDF lies below the range and stays as it is.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        u = b - 32;
    else if (b == 0x9A || b == 0x9C || b == 0x9E)
        u = b - 0x10;
    else if (b == 0xFF)
        u = 0x9F;
    return AnsiToChar(char(u));
}

QString AnsiUpperCase(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = AnsiUpperChar(text.at(i));
    return out;
}

// Writes one byte per UTF-16 code unit, so positions in text and bytes agree. A character stored
// as a surrogate pair therefore gives two question marks.
QByteArray StrToAnsi(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = CharToAnsi(text.at(i));
    return out;
}

// Converts exactly n bytes and does not stop at a NUL, which becomes a character of the text like
// the others.
QString AnsiToStr(const char* bytes, qsizetype n)
{
    QString out(n, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < n; ++i)
        d[i] = AnsiToChar(bytes[i]);
    return out;
}

// Looks for one well-formed multi-byte sequence and is content with the first: the bytes C3 A4
// give true. Pure ASCII gives false. It is a guess, since the same two bytes are also valid
// Windows-1252 characters.
bool SiehtNachUtf8Aus(const QByteArray& b)
{
    for (qsizetype i = 0; i + 1 < b.size(); ++i) {
        const auto c = uint8_t(b[i]);
        // 0xC2 to 0xF4 are the possible lead bytes of UTF-8; 0xC0, 0xC1 and the codes above 0xF4
        // do not occur in it.
        if (c < 0xC2 || c > 0xF4)
            continue;
        // The lead byte tells how many continuation bytes follow: 0xE2 needs two. A sequence cut
        // off by the end of the data does not count, which the bounds test below sees to before
        // the bytes are read.
        const int folge = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        bool utf8 = i + folge < b.size();
        for (int k = 1; utf8 && k <= folge; ++k)
            utf8 = (uint8_t(b[i + k]) & 0xC0) == 0x80;
        if (utf8)
            return true;
    }
    return false;
}

// Three signs speak against ANSI: a UTF-8 byte-order mark, a NUL byte as UTF-16 text usually has,
// or a UTF-8 sequence.
bool KeinAnsiText(const QByteArray& b) { return b.startsWith("\xEF\xBB\xBF") || b.contains('\0') || SiehtNachUtf8Aus(b); }

QString AnsiToStr(const QByteArray& bytes)
{
    return AnsiToStr(bytes.constData(), bytes.size());
}

// ------------------------------------------------------------------ Fixed-length fields

namespace {
// Every record write passes here: converts straight into the field without a temporary.
void copyAnsi(const QString& text, char* field, int n, char fill)
{
    // Clamps like copyBytes: the text is cut at n characters, which are also n bytes because
    // CharToAnsi gives one byte per character.
    const int k = int(std::min<qsizetype>(text.size(), std::max(n, 0)));
    const QChar* src = text.constData();
    for (int i = 0; i < k; ++i)
        field[i] = CharToAnsi(src[i]);
    for (int i = k; i < n; ++i)
        field[i] = fill;
}
} // namespace

void StrToChar(const QString& text, char* field, int n)
{
    copyAnsi(text, field, n, ' ');
}

void StrToChar(const QString& text, char16_t* field, int n)
{
    copyUnits(text, field, n, u' ');
}

void RawByteStrToChar(const QByteArray& bytes, char* field, int n)
{
    copyBytes(bytes, field, n, ' ');
}

// A text that fills the field leaves no room for a terminating NUL. Readers must therefore know n,
// as CharNullToStr does, and must not look for the NUL alone.
void StrToCharNull(const QString& text, char* field, int n)
{
    copyAnsi(text, field, n, '\0');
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
    // QChar has the layout of a 16-bit code unit, so the field is copied without conversion.
    // Embedded NULs and blanks are kept.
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
    // Trims blanks but converts nothing; for fields whose bytes must not pass through the code
    // page tables.
    return QByteArray(field, trailingBlanks(field, n));
}

QString CharNullToStr(const char* field, int n)
{
    // Stops at the first NUL or after n bytes, whichever comes first, so a completely filled field
    // without a NUL is read whole and not beyond.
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

// Packs lines into one field: each passes through the ANSI code page, is cut to 255 characters
// and, except for the last, gets CR LF. {"A", "B"} in a field of 8 gives A, CR, LF, B and four
// blanks. What no longer fits is cut.
void StringsToCharRTrim(const QStringList& lines, char16_t* field, int n)
{
    constexpr int kMaxLine = 255;
    int pos = 0;
    for (qsizetype i = 0; i < lines.size() && pos < n; ++i) {
        QString piece = throughAnsi(lines.at(i)).left(kMaxLine);
        // The break counts towards the 255 characters, so a line keeps its whole CR LF up to a
        // length of 253.
        if (i + 1 < lines.size())
            piece = (piece + QStringLiteral("\r\n")).left(kMaxLine);
        const int k = int(std::min<qsizetype>(piece.size(), n - pos));
        for (int j = 0; j < k; ++j)
            field[pos + j] = piece.at(j).unicode();
        pos += k;
    }
    // Moves back over trailing white space, breaks included, and the fill loop then overwrites it
    // with blanks. Empty lines at the end therefore do not survive in the field.
    while (pos > 0 && isWhite(QChar(field[pos - 1])))
        --pos;
    for (int i = pos; i < n; ++i)
        field[i] = u' ';
}

// The reverse of StringsToCharRTrim. CR ends a line and a following LF belongs to it; an LF on its
// own stays inside the line. Characters beyond 255 in a line are skipped up to the next CR.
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
    // The last piece holds the blank padding of the field. Trimming it and dropping it when empty
    // keeps a blank field from yielding a line; earlier lines keep their trailing blanks.
    line = rtrimWhite(throughAnsi(line));
    if (!line.isEmpty())
        lines.append(line);
}

// The first byte holds the length, the characters follow. Puts a NUL behind the last character and
// returns the address of that NUL, not of the text: with length 3 it is written to shortString[4].
char* StrToStrNull(uint8_t* shortString, int capacity)
{
    const int len = shortString[0];
    // The length must stay below the capacity so that the NUL still fits behind the characters.
    Assert(len < capacity && capacity <= 255);
    char* chars = reinterpret_cast<char*>(shortString + 1);
    chars[len] = '\0';
    return chars + len;
}

// ------------------------------------------------------------------ Collating compare

int ACSCompareStr(const QByteArray& a, const QByteArray& b)
{
    // The shorter text is compared as if filled with blanks, so "AB" and "AB  " are equal,
    // matching fields that are padded with blanks. Order comes from the weight table, not from
    // byte values.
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
    // Compares in Windows-1252, so characters that the code page lacks weigh as '?' and cannot be
    // told apart.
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
    // Uses the built-in table for 1252, so the five undefined bytes still give a character and no
    // iconv descriptor is opened for a single byte.
    if (codePage == 1252)
        return AnsiToChar(byte);
    QByteArray out;
    // Exactly one UTF-16 unit is accepted. A byte the code page does not define, or one that gives
    // more than one unit, raises EOSError with EILSEQ.
    if (!iconvConvert("UTF-16LE", codePageName(codePage).constData(), QByteArray(1, byte), out)
        || out.size() != 2)
        raiseOSError(EILSEQ);
    return QChar(char16_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8)));
}

QChar DatanormCharToChar(char c)
{
    // Two bytes have their own meaning, superscript two and three; the rest is read as code page
    // 852.
    switch (uint8_t(c)) {
    case 0xFD: return QChar(0x00B2);
    case 0xFE: return QChar(0x00B3);
    default: return AnsiCharToWideChar(c, 852);
    }
}

char CharToDatanormChar(QChar c)
{
    // The two superscripts must be tested before the conversion, because they follow
    // DatanormCharToChar and not code page 852.
    if (c.unicode() == 0x00B2)
        return char(0xFD);
    if (c.unicode() == 0x00B3)
        return char(0xFE);
    const char16_t u = c.unicode();
    // The low byte is put first by hand to match the "UTF-16LE" named below, whatever the byte
    // order of the machine.
    const char le[2] = {char(u & 0xFF), char(u >> 8)};
    const QByteArray in(le, 2);
    QByteArray out;
    if (!iconvConvert(codePageName(852).constData(), "UTF-16LE", in, out) || out.isEmpty())
        return '?';
    return out.at(0);
}

// ================================================================== General text helpers

namespace {

const QString kCRLF = QStringLiteral("\r\n");

bool inSet(QChar c, const QString& set)
{
    return set.contains(c);
}

} // namespace

// ------------------------------------------------------------------ Length, padding, trimming

int StrLength(const QString& text)
{
    // Length without trailing white space in the sense of isWhite; RTrim cuts at this value.
    int n = int(text.size());
    while (n > 0 && isWhite(text.at(n - 1)))
        --n;
    return n;
}

int StrLength(const QByteArray& text)
{
    int n = int(text.size());
    while (n > 0 && isWhite(QChar(uchar(text.at(n - 1)))))
        --n;
    return n;
}

QString LeftStr(const QString& text, int n)
{
    return n <= 0 ? QString() : text.left(n);
}

QString RightStr(const QString& text, int n)
{
    return n <= 0 ? QString() : text.right(n);
}

QString RepeatStr(int n, QChar c)
{
    return n <= 0 ? QString() : QString(n, c);
}

void FillStr(QString& text, QChar c)
{
    text.fill(c);
}

void SpaceStr(QString& text)
{
    text.fill(QLatin1Char(' '));
}

// The result has exactly n characters. "7" with 3 and '0' gives "007", while the longer "12345"
// keeps its right end, "345". FillRightStr keeps the left end instead.
QString FillLeftStr(const QString& text, int n, QChar c)
{
    if (text.size() >= n)
        return RightStr(text, n);
    return QString(n - text.size(), c) + text;
}

QByteArray FillLeftStr(const QByteArray& text, int n, char c)
{
    if (text.size() >= n)
        return n <= 0 ? QByteArray() : text.right(n);
    return QByteArray(n - text.size(), c) + text;
}

QString FillRightStr(const QString& text, int n, QChar c)
{
    if (text.size() >= n)
        return LeftStr(text, n);
    return text + QString(n - text.size(), c);
}

QByteArray FillRightStr(const QByteArray& text, int n, char c)
{
    if (text.size() >= n)
        return n <= 0 ? QByteArray() : text.left(n);
    return text + QByteArray(n - text.size(), c);
}

QString RTrim(const QString& text)
{
    return text.left(StrLength(text));
}

QString LTrim(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isWhite(text.at(i)))
        ++i;
    return text.mid(i);
}

// Cuts whatever lies at or below the blank, so NULs and other control characters go too, on both
// sides. The inner part stays unchanged.
QString TrimControls(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b).unicode() <= u' ')
        ++b;
    while (e > b && text.at(e - 1).unicode() <= u' ')
        --e;
    return text.mid(b, e - b);
}

QString RTrim(const QString& text, QChar c)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == c)
        --n;
    return text.left(n);
}

QString LTrim(const QString& text, QChar c)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == c)
        ++i;
    return text.mid(i);
}

QString SubstStr(const QString& text, const QString& sub, int pos)
{
    // pos counts from 1 and must lie within the text, so an empty text is not accepted and nothing
    // can be appended at size + 1.
    Assert(pos >= 1 && pos <= text.size());
    QString out = text;
    const qsizetype start = pos - 1;
    const qsizetype end = start + sub.size();
    // The overwritten part may run past the end: "ABC" with "XY" at 3 grows to 4 characters and
    // becomes "ABXY". The loop below fills the added places.
    if (end > out.size())
        out.resize(end);
    for (qsizetype i = 0; i < sub.size(); ++i)
        out[start + i] = sub.at(i);
    return out;
}

// ------------------------------------------------------------------ Character classes

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// ASCII letters and the underscore; umlauts are not letters here. IncStr and the identifier checks
// depend on these narrow classes.
bool IsAlpha(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool IsAlphanumeric(QChar c)
{
    return IsAlpha(c) || IsDigit(c);
}

bool IsNumericStr(const QString& text)
{
    // An empty text is not numeric, whereas IsAlphaStr and IsAlphanumericStr accept it.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsDigit);
}

bool IsAlphaStr(const QString& text)
{
    return std::all_of(text.begin(), text.end(), IsAlpha);
}

bool IsAlphanumericStr(const QString& text)
{
    return std::all_of(text.begin(), text.end(), IsAlphanumeric);
}

QString ExtractNumericStr(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (IsDigit(c))
            out.append(c);
    return out;
}

int DigitToInt(QChar c)
{
    // Does not check its argument: the caller must have tested it with IsDigit.
    return int(c.unicode()) - int(u'0');
}

QChar IntToDigit(int d)
{
    Assert(d >= 0 && d <= 9);
    return QChar(char16_t(u'0' + d));
}

bool IsValidOPIdentifier(const QString& text)
{
    if (text.isEmpty() || text.size() > 255 || !IsAlpha(text.at(0)))
        return false;
    return std::all_of(text.begin() + 1, text.end(), IsAlphanumeric);
}

// Keeps ASCII letters and digits and drops the underscore as well: "Art_Nr 1" becomes "ArtNr1".
// The result may be empty or start with a digit, so it need not pass IsValidOPIdentifier.
QString TranslateToOP(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            out.append(c);
    return out;
}

bool ContainsChar(const QString& text, const QString& characters)
{
    return std::any_of(characters.begin(), characters.end(), [&](QChar c) { return text.contains(c); });
}

bool IsEmailAddress(const QString& text)
{
    const qsizetype firstAt = text.indexOf(u'@');
    if (firstAt < 0)
        return false;
    static const QString specials = QStringLiteral("\"(),.:;<>@[\\]");
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        // Checks the form character by character. The specials contain '.' and '@', so these pass
        // just through their own tests: a dot not at either end, and the first '@', also not at an
        // end. A second '@' matches none of the three and is refused.
        const QChar c = text.at(i);
        const bool inner = i != 0 && i != last;
        const bool plain = c.unicode() >= 0x21 && c.unicode() <= 0x7E && !inSet(c, specials);
        const bool dot = c == u'.' && inner;
        const bool at = c == u'@' && i == firstAt && inner;
        if (!plain && !dot && !at)
            return false;
    }
    return true;
}

// ------------------------------------------------------------------ Path texts

QString AddPathSep(const QString& path)
{
    // An empty path becomes a single backslash.
    return path.endsWith(u'\\') ? path : path + u'\\';
}

QString CutPathSep(const QString& path)
{
    return path.endsWith(u'\\') ? path.left(path.size() - 1) : path;
}

QString PathWithoutExt(const QString& path)
{
    // Searches from the end and stops at a backslash or colon, so a dot in a folder name is no
    // extension: "a.b\c" stays whole. "x.tar.gz" loses just ".gz".
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'.')
            return path.left(i);
        if (c == u':' || c == u'\\')
            break;
    }
    return path;
}

QString ExtractLastDir(const QString& path, QString& rest)
{
    qsizetype i = path.size() - 1;
    while (i >= 0 && path.at(i) != u':' && path.at(i) != u'\\')
        --i;
    if (i < 0) {
        rest.clear();
        return path;
    }
    // The separator stays with rest when it belongs to a root. "C:\Data" is split into "C:\" and
    // "Data", while "C:\Data\Sub" gives "C:\Data" without the backslash, and "Sub".
    const bool keepSep = path.at(i) == u':' || (i > 0 && (path.at(i - 1) == u':' || path.at(i - 1) == u'\\'));
    rest = path.left(keepSep ? i + 1 : i);
    return path.mid(i + 1);
}

QString MakeShortPath(const QString& path)
{
    // Linux file systems have no separate short names: the long path is the short one.
    return path;
}

QString ExpandEnvVars(const QString& text)
{
    // As the system expansion does: %NAME% of a defined variable is replaced, anything else
    // (unknown names, a lone '%') stays as written.
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype close = text.at(i) == u'%' ? text.indexOf(u'%', i + 1) : -1;
        // At least one character must stand between the two signs, so "%%" is no name and stays as
        // written.
        if (close > i + 1) {
            const QByteArray name = text.mid(i + 1, close - i - 1).toLocal8Bit();
            if (qEnvironmentVariableIsSet(name.constData())) {
                out += qEnvironmentVariable(name.constData());
                i = close + 1;
                continue;
            }
        }
        // Copies just the opening '%' of an unknown name, so its closing sign can still open the
        // next one: in "%NO%HOME%" with NO undefined, HOME is replaced. Replaced values are
        // skipped and not expanded again.
        out += text.at(i++);
    }
    return out;
}

// ------------------------------------------------------------------ Splitting and joining

QString StringsToString(const QStringList& lines)
{
    return lines.join(kCRLF);
}

QString StringsToStringRTrim(const QStringList& lines)
{
    return RTrim(StringsToString(lines));
}

QString StringsToStringSeparators(const QStringList& lines, const QString& sep)
{
    return lines.join(sep);
}

QString StringsToStringSep(const QStringList& lines, QChar sep)
{
    return lines.join(sep);
}

// Splits at CR or CR LF; a lone LF remains in the line. A break at the end adds no empty line: "A"
// with one CR LF gives one line, with two it gives "A" and an empty one.
void StringToStrings(const QString& text, QStringList& lines)
{
    lines.clear();
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            lines.append(line);
            line.clear();
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
}

// Each character of separators splits by itself, and n separators give n + 1 items, empty ones
// included. Even an empty text gives one empty item.
void StringToStringsSeparators(const QString& text, QStringList& lines, const QString& separators)
{
    lines.clear();
    if (separators.isEmpty()) {
        lines.append(text);
        return;
    }
    QString item;
    for (QChar c : text) {
        if (inSet(c, separators)) {
            lines.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    lines.append(item);
}

void StringToStringsSeparators(const QString& text, QStringList& lines, const QStringList& separatorList)
{
    // Takes just the first character of each entry; a longer separator does not act as a sequence.
    QString separators;
    for (const QString& s : separatorList)
        if (!s.isEmpty())
            separators.append(s.at(0));
    StringToStringsSeparators(text, lines, separators);
}

void StringToStringsSep(const QString& text, QStringList& lines, QChar sep)
{
    StringToStringsSeparators(text, lines, QString(sep));
}

// Collects what stands between pairs of quotes and ignores the rest, including a quote that is not
// closed. A doubled quote is no escape here: 'a''b' gives the items a and b.
void StringToStringsEnclosed(const QString& text, QStringList& lines, QChar quote)
{
    lines.clear();
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(quote, from);
        if (open < 0)
            return;
        const qsizetype close = text.indexOf(quote, open + 1);
        if (close < 0)
            return;
        lines.append(text.mid(open + 1, close - open - 1));
        from = close + 1;
    }
}

// Reads what StringsToStringSepEnc writes. With ';' and '"' the text a;"b;""c""";d gives a, then
// b;"c", then d. Quotes may open in the middle of an item, a separator at the end adds an empty
// item, and an empty text gives none.
void StringToStringsEnclosed(const QString& text, QStringList& lines, QChar sep, QChar quote)
{
    lines.clear();
    QString item;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == quote) {
            if (!quoted) {
                quoted = true;
            } else if (i + 1 < text.size() && text.at(i + 1) == quote) {
                item.append(quote);
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == sep && !quoted) {
            lines.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    if (!text.isEmpty())
        lines.append(item);
}

void QuotedStringToStringsSeparators(const QString& text, QStringList& lines,
                                     const QString& separators, QChar quote)
{
    lines.clear();
    QString item;
    bool quoted = false;
    const bool quoteIsSeparator = inSet(quote, separators);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == quote) {
                if (i + 1 < text.size() && text.at(i + 1) == quote) {
                    item.append(quote);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                item.append(c);
            }
        } else if (c == quote && item.isEmpty() && !quoteIsSeparator) {
            quoted = true;
        } else if (inSet(c, separators)) {
            lines.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    // Unlike StringToStringsSeparators, an empty last item is dropped: "a;" gives one item.
    if (!item.isEmpty())
        lines.append(item);
}

QString StringsToStringSepEnc(const QStringList& lines, QChar sep, QChar quote)
{
    QStringList parts;
    parts.reserve(lines.size());
    for (const QString& line : lines) {
        // Quotes an item just when the separator or the quote occurs in it, so plain lists stay
        // readable and StringToStringsEnclosed can still split the result.
        if (line.contains(sep) || line.contains(quote))
            parts.append(MakeQuotedStr(line, quote));
        else
            parts.append(line);
    }
    return parts.join(sep);
}

// Joins lines and shortens runs of consecutive numbers: A1, A2, A3, A5 with ", " and "-" gives
// "A1-A3, A5". Two neighbours alone stay a list. Order is taken as given; nothing is sorted.
QString CompactNumbers(const QStringList& lines, const QString& sep, const QString& rangeSep)
{
    if (lines.isEmpty())
        return QString();
    // Compares what remains behind the common prefix: A9 and A10 leave 9 and 10 and follow each
    // other. If one text is the start of the other, a remainder is empty and not numeric, so the
    // two do not follow. The maximum test keeps va + 1 from overflowing.
    const auto follows = [](const QString& prev, const QString& cur) {
        const QString prefix = CommonPrefix(prev, cur);
        const QString a = prev.mid(prefix.size());
        const QString b = cur.mid(prefix.size());
        if (!IsNumericStr(a) || !IsNumericStr(b))
            return false;
        bool okA = false;
        bool okB = false;
        const qlonglong va = a.toLongLong(&okA);
        const qlonglong vb = b.toLongLong(&okB);
        return okA && okB && va < std::numeric_limits<qlonglong>::max() && vb == va + 1;
    };
    QString out = lines.first();
    int run = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& prev = lines.at(i - 1);
        const QString& cur = lines.at(i);
        if (follows(prev, cur)) {
            ++run;
            continue;
        }
        // run counts steps, not items: 2 means three lines in a row. The first of them is already
        // in out, so the last one, prev, is added before cur.
        if (run >= 2)
            out += rangeSep + prev + sep + cur;
        else if (run == 1)
            out += sep + prev + sep + cur;
        else
            out += sep + cur;
        run = 0;
    }
    if (run > 1)
        out += rangeSep + lines.last();
    else if (run == 1)
        out += sep + lines.last();
    return out;
}

// Finds parts enclosed in single delimiters; a doubled delimiter is an escape. Positions count
// from 1 and refer to the returned text, from which escapes may have been removed. With efText,
// "50%% %x%" returns "50% %x%", the positions 5 and 7 and the section x.
QString FindSections(const QString& text, QChar delim, TIntList& positions, QStringList& sections,
                     TSectionEscapeFlags flags)
{
    QString w = text;
    positions.Clear();
    sections.clear();
    // Index (0-based) of the next single delimiter from `from`, escapes handled; -1 if none.
    const auto search = [&](qsizetype from, bool closing) -> qsizetype {
        qsizetype i = from;
        while ((i = w.indexOf(delim, i)) >= 0) {
            if (i + 1 < w.size() && w.at(i + 1) == delim) {
                // The flags decide separately for text outside and inside sections whether a
                // doubled delimiter shrinks to one. Without the flag both characters stay and the
                // search goes on behind them.
                const bool unescape = closing ? (flags & efSection) != 0 : (flags & efText) != 0;
                if (unescape) {
                    w.remove(i, 1);
                    i += 1;
                } else {
                    i += 2;
                }
                continue;
            }
            return i;
        }
        return -1;
    };
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = search(from, false);
        if (open < 0)
            break;
        // An opening delimiter without a closing one ends the search and is not reported, so
        // positions holds exactly two entries per section.
        const qsizetype close = search(open + 1, true);
        if (close < 0)
            break;
        positions.Add(int32_t(open + 1));
        positions.Add(int32_t(close + 1));
        sections.append(w.mid(open + 1, close - open - 1));
        from = close + 1;
    }
    return w;
}

// Puts new texts in place of the sections, delimiters included. The text must be the one
// FindSections returned, since the positions belong to it, and they must ascend.
QString ReplaceSections(const QString& text, const TIntList& positions, const QStringList& sections)
{
    Assert(positions.Count() == 2 * sections.size());
    QString w = text;
    qsizetype shift = 0;
    for (qsizetype k = 0; k < sections.size(); ++k) {
        const qsizetype open = positions.Get(int(2 * k)) - 1 + shift;
        const qsizetype close = positions.Get(int(2 * k + 1)) - 1 + shift;
        Assert(open >= 0 && close >= open && close < w.size());
        w.replace(open, close - open + 1, sections.at(k));
        // Later positions move by the difference in length. In "a%b%c" with positions 2 and 4, the
        // new text "WXYZ" replaces three characters, so shift becomes 1.
        shift += sections.at(k).size() - (close - open + 1);
    }
    return w;
}

QString BreakToLineWidth(const QString& text, int width)
{
    if (text.size() <= width)
        return text;
    QString w = text;
    int count = 0;
    qsizetype breakAt = -1;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QChar c = w.at(i);
        if (c == u'\r' || c == u'\n') {
            count = 0;
            breakAt = -1;
            continue;
        }
        ++count;
        if (c == u'\t' || c == u' ')
            breakAt = i + 1;
        if (count > width) {
            // Breaks behind the last blank seen in the line. "aaa bbb" with width 5 exceeds it at
            // index 5; the break goes in at 4, and count restarts with the 2 characters already
            // carried over.
            if (breakAt >= 0) {
                w.insert(breakAt, kCRLF);
                count = int(i - breakAt + 1);
                // Two characters were inserted before the current one, so the index moves with it;
                // otherwise it would be read again.
                i += 2;
            } else {
                w.insert(i + 1, kCRLF);
                count = 0;
                i += 2;
            }
            breakAt = -1;
        }
    }
    return w;
}

QString FormatText(const QString& text, int width)
{
    if (text.isEmpty())
        return QString();
    QString out;
    int count = 0;
    const qsizetype last = text.size() - 1;
    qsizetype i = 0;
    while (i < last) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out += kCRLF;
            count = 0;
            // Reading i + 1 is allowed because the loop stops before the last character, which is
            // handled after it. CR LF and a lone CR both become CR LF.
            i += text.at(i + 1) == u'\n' ? 2 : 1;
            continue;
        }
        out += c;
        ++count;
        // No break is added when the text has one of its own at this place, which would otherwise
        // leave an empty line.
        if (count >= width && text.at(i + 1) != u'\r') {
            out += kCRLF;
            count = 0;
        }
        ++i;
    }
    if (i == last) {
        const QChar c = text.at(last);
        if (c == u'\r')
            out += kCRLF;
        else if (c != u'\n')
            out += c + kCRLF;
    }
    return out;
}

// ------------------------------------------------------------------ Quoting and replacing

QString InQuotes(const QString& text)
{
    return u'\'' + text + u'\'';
}

QString InDblQuotes(const QString& text)
{
    return u'"' + text + u'"';
}

QString MakeQuotedStr(const QString& text, QChar quote)
{
    // Inner quotes are doubled before the outer ones are added, so the readers above can tell them
    // apart: a"b becomes "a""b".
    QString out = text;
    out.replace(quote, QString(2, quote));
    return quote + out + quote;
}

QString EncodedStrToStr(const QString& text)
{
    // The first token of the class library's text parser: a literal of quoted parts and
    // #code characters is decoded, any other token is returned as written.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).unicode() <= u' ')
        ++i;
    if (i >= n)
        return QString();
    const QChar first = text.at(i);
    // Quoted parts and #codes may follow each other directly: 'It''s'#13 gives It's and a CR. The
    // first character that starts neither ends the literal.
    if (first == u'\'' || first == u'#') {
        QString out;
        while (i < n) {
            const QChar c = text.at(i);
            if (c == u'\'') {
                ++i;
                for (;;) {
                    if (i >= n)
                        return out; // unterminated literal: what was read
                    if (text.at(i) == u'\'') {
                        if (i + 1 < n && text.at(i + 1) == u'\'') {
                            out += u'\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    out += text.at(i++);
                }
            } else if (c == u'#') {
                ++i;
                uint code = 0;
                const qsizetype start = i;
                // Stops taking digits once the code exceeds 16 bits, so a long row of digits
                // cannot overflow it.
                while (i < n && IsDigit(text.at(i)) && code <= 0xFFFF)
                    code = code * 10 + uint(DigitToInt(text.at(i++)));
                if (i == start)
                    return out;
                out += QChar(char16_t(code & 0xFFFF));
            } else {
                break;
            }
        }
        return out;
    }
    const qsizetype start = i;
    if (IsAlpha(first)) {
        while (i < n && IsAlphanumeric(text.at(i)))
            ++i;
    } else if (IsDigit(first) || ((first == u'-' || first == u'+') && i + 1 < n && IsDigit(text.at(i + 1)))) {
        ++i;
        while (i < n && (IsDigit(text.at(i)) || text.at(i) == u'.' || text.at(i) == u'e' || text.at(i) == u'E'))
            ++i;
    } else {
        ++i;
    }
    return text.mid(start, i - start);
}

QString FilterChars(const QString& text, const QString& characters)
{
    QString out;
    for (QChar c : text)
        if (!inSet(c, characters))
            out.append(c);
    return out;
}

QString ReplaceChars(const QString& text, const QString& searchSet, const QString& replaceSet)
{
    Assert(replaceSet.size() >= searchSet.size());
    QString out = text;
    // Runs once over the text, so a replaced character is not replaced again: swapping a and b
    // with "ab" and "ba" works.
    for (QChar& c : out) {
        const qsizetype k = searchSet.indexOf(c);
        if (k >= 0)
            c = replaceSet.at(k);
    }
    return out;
}

QString ReplaceStr(const QString& text, const QString& oldText, const QString& newText)
{
    // An empty search text would match between the characters, so it leaves the text unchanged.
    if (oldText.isEmpty())
        return text;
    QString out = text;
    out.replace(oldText, newText, Qt::CaseSensitive);
    return out;
}

int RightPos(const QString& sub, const QString& text)
{
    // Positions count from 1 and 0 means not found. The empty text is answered here, because
    // lastIndexOf would report a hit for it.
    if (sub.isEmpty())
        return 0;
    return int(text.lastIndexOf(sub)) + 1;
}

// Cuts at the last underscore: "Edit_Name_12" gives "Edit_Name" here and "12" from NameSuffix.
// Without an underscore both return the whole text.
QString CleanName(const QString& text)
{
    const qsizetype k = text.lastIndexOf(u'_');
    return k < 0 ? text : text.left(k);
}

QString NameSuffix(const QString& text)
{
    const qsizetype k = text.lastIndexOf(u'_');
    return k < 0 ? text : text.mid(k + 1);
}

namespace {

// While fixed is false, the two characters are not used and the locale is asked on each call.
struct TNumberSeparatorsState {
    bool fixed = false;
    QChar decimal;
    QChar thousand;
};

TNumberSeparatorsState& numberSeparatorsState()
{
    static TNumberSeparatorsState state;
    return state;
}

} // namespace

void SetNumberSeparators(QChar decimal, QChar thousand)
{
    numberSeparatorsState() = {true, decimal, thousand};
}

// Assigning the default state clears fixed, and with it the characters set before.
void FollowLocaleNumberSeparators() { numberSeparatorsState() = {}; }

// Following the locale, its first character, as the format settings take it.
QChar NumberDecimalSeparator()
{
    const TNumberSeparatorsState& state = numberSeparatorsState();
    if (state.fixed)
        return state.decimal;
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

QChar NumberThousandSeparator()
{
    const TNumberSeparatorsState& state = numberSeparatorsState();
    if (state.fixed)
        return state.thousand;
    return LocaleThousandSeparator(QLocale());
}

QChar LocaleThousandSeparator(const QLocale& locale)
{
    const QString group = locale.groupSeparator();
    const QChar qt = group.isEmpty() ? QChar() : group.at(0);
    // Only a blank-like separator is looked up further; an ordinary one, or none at all, is taken
    // from Qt at once, without the lock.
    if (qt != QChar(0x00A0) && qt != QChar(0x202F) && qt != QChar(u' '))
        return qt;
    // Asked once per locale: the C library's locale data of the same name, when generated.
    static QHash<QString, QChar> gefragt;
    static QMutex sperre;
    const QMutexLocker halten(&sperre);
    const QString name = locale.name();
    if (const auto it = gefragt.constFind(name); it != gefragt.constEnd())
        return it.value();
    QChar ergebnis = qt;
    const QString dezimal = locale.decimalPoint();
    // The same locale may be installed under different spellings. The first name that opens ends
    // the search, even if its separator is not usable; then the one from Qt stays.
    for (const char* suffix : {".UTF-8", ".utf8", ""}) {
        const QByteArray posix = name.toLatin1() + suffix;
        const locale_t l = newlocale(LC_NUMERIC_MASK, posix.constData(), locale_t(0));
        if (!l)
            continue;
        const QString c = QString::fromUtf8(nl_langinfo_l(THOUSANDS_SEP, l));
        freelocale(l);
        // Takes the C library's character just when it is a single one and differs from the
        // decimal point, since numbers could not be read back otherwise.
        if (c.size() == 1 && c != dezimal)
            ergebnis = c.at(0);
        break;
    }
    gefragt.insert(name, ergebnis);
    return ergebnis;
}

QString CleanFloat(const QString& text)
{
    QString out = text;
    // A null character means that there is no thousands separator, so there is nothing to remove.
    if (const QChar sep = NumberThousandSeparator(); !sep.isNull())
        out.remove(sep);
    return out;
}

QString CutFrac(const QString& text)
{
    // Cuts without rounding: with ',' as the decimal separator "12,50" becomes "12".
    const qsizetype k = text.indexOf(NumberDecimalSeparator());
    return k < 0 ? text : text.left(k);
}

QString ConcatWith(const QString& a, const QString& b, const QString& sep)
{
    // The separator appears just between two non-empty parts, so lists can be built up in a loop
    // without a special first step.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + sep + b;
}

QString ConcatWithBlank(const QString& a, const QString& b)
{
    return ConcatWith(a, b, QStringLiteral(" "));
}

QString ConcatWithCRLF(const QString& a, const QString& b)
{
    return ConcatWith(a, b, kCRLF);
}

QString CommonPrefix(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a.at(i) != b.at(i))
            return a.left(i);
    return a;
}

// ------------------------------------------------------------------ Numbers and counters

namespace {

constexpr int base36Value(QChar c)
{
    // Digits are 0 to 9, capital letters 10 to 35. Small letters give -1, which ends a counter in
    // IncAlphaStr; HexToByte therefore changes case first.
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A' + 10;
    return -1;
}

QChar base36Digit(int v)
{
    return QChar(char16_t(v < 10 ? u'0' + v : u'A' + v - 10));
}

[[noreturn]] void intOverflow()
{
    throw EIntOverflow(QStringLiteral("Integer-Überlauf"));
}

QString int128ToString(__int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    const bool negative = v < 0;
    // The smallest value has no positive counterpart in the signed type, so the sign is removed
    // one step short of it and the missing 1 is added as unsigned.
    unsigned __int128 u = negative ? (unsigned __int128)(-(v + 1)) + 1 : (unsigned __int128)v;
    QString digits;
    while (u > 0) {
        digits.prepend(QChar(char16_t(u'0' + int(u % 10))));
        u /= 10;
    }
    return negative ? u'-' + digits : digits;
}

} // namespace

QString StrToHexStr(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += QStringLiteral("%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

uint8_t HexToByte(const QString& text)
{
    Assert(text.size() == 2);
    int v = 0;
    for (QChar c : text) {
        const int d = base36Value(c.toUpper());
        if (d < 0 || d > 15)
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(u'$' + text));
        v = v * 16 + d;
    }
    return uint8_t(v);
}

QString HexStrToStr(const QString& hex)
{
    Assert(hex.size() % 2 == 0);
    QString out;
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2)
        out += QChar(char16_t(HexToByte(hex.mid(i, 2))));
    return out;
}


// Adds n to the number at the end of a text and keeps its width: "R099" plus 1 gives "R100",
// "R999" grows to "R1000". A text ending in a capital letter counts in base 36; one ending in
// another non-digit is returned unchanged.
QString IncStr(const QString& text, int32_t n)
{
    QString prefix;
    QString digits;
    if (!text.isEmpty() && text.at(0).unicode() == 0) {
        digits = text; // an unfilled field: its whole width is the counter
    } else {
        if (!text.isEmpty() && !IsDigit(text.back())) {
            if (text.back() >= u'A' && text.back() <= u'Z')
                return IncAlphaStr(text, n);
            return text;
        }
        qsizetype k = text.size();
        while (k > 0 && IsDigit(text.at(k - 1)))
            --k;
        prefix = text.left(k);
        digits = text.mid(k);
    }
    const qsizetype w = digits.size();
    bool ok = false;
    qlonglong d = IsNumericStr(digits) ? digits.toLongLong(&ok) : 0;
    if (!ok)
        d = 0;
    // Wider arithmetic, so neither a counter near the 64-bit limit nor a negative step overflows.
    __int128 v = __int128(d) + n;
    if (v < 0) {
        // Counting below zero wraps within the width: "000" minus 1 becomes -1 + 1000 = "999". The
        // bound in the loop keeps the power of ten itself from overflowing for very wide counters.
        __int128 p = 1;
        for (qsizetype i = 0; i < w && p <= __int128(1) << 100; ++i)
            p *= 10;
        v += p;
    }
    const QString number = int128ToString(v);
    const qsizetype zeros = w - number.size();
    return prefix + (zeros > 0 ? QString(zeros, QLatin1Char('0')) : QString()) + number;
}

QString IncAlphaStr(const QString& text, int32_t n)
{
    if (n >= 0) {
        // Adds digit by digit from the right, so the length of the counter is not limited by an
        // integer type. "AZ" plus 1 gives 0 and carries 1, then A plus 1 gives B: "B0".
        int64_t addend = n;
        qsizetype pos = text.size(); // text before pos is not consumed yet
        bool consuming = true;
        QString out;
        do {
            const int64_t d = addend % 36;
            addend /= 36;
            int c = 0;
            // Once a character is no base 36 digit or the text is used up, missing digits count as
            // 0. "Z" plus 1 thus grows to "10", and a prefix before the counter stays in front.
            if (consuming && pos > 0 && base36Value(text.at(pos - 1)) >= 0) {
                c = base36Value(text.at(pos - 1));
                --pos;
            } else {
                consuming = false;
            }
            out.prepend(base36Digit(int((c + d) % 36)));
            addend += (c + d) / 36;
        } while (addend != 0);
        return text.left(pos) + out;
    }
    // A negative step needs the whole value at once, and the width is kept: "10" minus 1 gives
    // "0Z".
    qsizetype k = text.size();
    while (k > 0 && base36Value(text.at(k - 1)) >= 0)
        --k;
    const qsizetype w = text.size() - k;
    int64_t v = 0;
    for (qsizetype i = k; i < text.size(); ++i) {
        if (__builtin_mul_overflow(v, int64_t(36), &v) || __builtin_add_overflow(v, base36Value(text.at(i)), &v))
            intOverflow();
    }
    v -= -int64_t(n);
    // span is 36 to the power of the width. It fits in 64 bits up to 12 digits; a wider counter
    // raises EIntOverflow here, even when it starts with zeros.
    int64_t span = 1;
    for (qsizetype i = 0; i < w; ++i)
        if (__builtin_mul_overflow(span, int64_t(36), &span))
            intOverflow();
    // Wraps below zero: "00" minus 1 is -1 + 1296 = 1295, written "ZZ".
    if (v < 0)
        v += span;
    // A step larger than the width can hold still gives w digits: the value modulo 36^w.
    v = ((v % span) + span) % span;
    QString out(w, QLatin1Char('0'));
    for (qsizetype i = w - 1; i >= 0; --i) {
        out[i] = base36Digit(int(v % 36));
        v /= 36;
    }
    return text.left(k) + out;
}

QString DecToRoman(int n)
{
    // The order from large to small and the subtractive pairs make the simple loop correct: 1994
    // gives M, CM, XC, IV. A number of 0 or less gives an empty text.
    static const struct { int value; const char* symbol; } table[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"},
        {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"},
    };
    QString out;
    for (const auto& e : table) {
        while (n >= e.value) {
            out += QLatin1String(e.symbol);
            n -= e.value;
        }
    }
    return out;
}

QString FormatInt(int64_t v)
{
    // The 128-bit path also covers the smallest 64-bit value. The sign is taken off so that it
    // does not count in the grouping.
    const QString digits = int128ToString(__int128(v));
    const bool negative = v < 0;
    const QString plain = negative ? digits.mid(1) : digits;
    QString out;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // A dot goes where the number of digits left is a multiple of three: 1234567 gives
        // "1.234.567". The dot is fixed and does not follow NumberThousandSeparator.
        if (i > 0 && (plain.size() - i) % 3 == 0)
            out += u'.';
        out += plain.at(i);
    }
    return negative ? u'-' + out : out;
}

QString FormatInt(int32_t v)
{
    return FormatInt(int64_t(v));
}

// Consumes the pattern from left to right and cuts the matched part off rest. Comparison is
// case-sensitive, and a pattern without wildcards must equal the text.
bool FitToWildcard(const QString& text, const QString& pattern)
{
    const auto nextWildcard = [](const QString& p) {
        for (qsizetype i = 0; i < p.size(); ++i)
            if (p.at(i) == u'*' || p.at(i) == u'?')
                return i;
        return qsizetype(-1);
    };
    if (nextWildcard(pattern) < 0)
        return pattern == text;
    QString rest = text;
    QString p = pattern;
    QChar prev; // none at the start
    for (;;) {
        const qsizetype k = nextWildcard(p);
        if (k < 0)
            break;
        const QString literal = p.left(k);
        const QChar wildcard = p.at(k);
        if (!literal.isEmpty()) {
            qsizetype at = 0;
            // Behind '*' the literal may stand anywhere and its first occurrence is taken;
            // otherwise it must stand at the start of rest.
            if (prev == u'*') {
                at = rest.indexOf(literal);
                if (at < 0)
                    return false;
            } else if (!rest.startsWith(literal)) {
                return false;
            }
            rest = rest.mid(at + literal.size());
            if (wildcard == u'?')
                rest = rest.mid(1);
        }
        prev = wildcard;
        p = p.mid(k + 1);
    }
    if (prev == u'?')
        return p == rest;
    // The literal behind a last '*' must end the text: "a*c" against "abbc" leaves "bbc", which
    // ends in "c". Nothing behind the '*' accepts whatever is left.
    return p.isEmpty() || rest.endsWith(p);
}

// ------------------------------------------------------------------ Yes/no

QString TBooleanToNoYes::operator[](bool b) const
{
    // Looked up on each call, so a translation installed later takes effect without a restart.
    return b ? QCoreApplication::translate("PelkitStrUtils", "Ja")
             : QCoreApplication::translate("PelkitStrUtils", "Nein");
}

// ------------------------------------------------------------------ Text attributes

TTextAttr::TTextAttr(QObject* parent)
    : QObject(parent)
{
}

TTextAttr::TTextAttr(const QString& name, int32_t size, TFontStyles style)
    : fName(name)
    , fSize(size)
    , fStyle(style)
{
}

// Copies the three values; the QObject parent of dest stays as it is.
void TTextAttr::AssignTo(TTextAttr& dest) const
{
    dest.fName = fName;
    dest.fSize = fSize;
    dest.fStyle = fStyle;
}

namespace {
// Used from the main thread only, like the editors that read it.
std::unique_ptr<TTextAttr>& defRETextAttr()
{
    static std::unique_ptr<TTextAttr> attr;
    return attr;
}
} // namespace

// Creates Arial 10 without styles on first use. The pointer remains owned here, so callers must
// not delete it, and it is valid until SetDefRETextAttr(nullptr).
TTextAttr* GetDefRETextAttr()
{
    auto& attr = defRETextAttr();
    if (!attr)
        attr = std::make_unique<TTextAttr>(QStringLiteral("Arial"), 10, TFontStyles());
    return attr.get();
}

void SetDefRETextAttr(const TTextAttr* attr)
{
    // Null discards the object, so the next request creates the default again, and pointers handed
    // out before must no longer be used.
    if (!attr) {
        defRETextAttr().reset();
        return;
    }
    // Assigns into the existing object instead of replacing it, so pointers obtained earlier stay
    // valid. The argument is not stored and remains with the caller.
    GetDefRETextAttr()->Assign(*attr);
}
