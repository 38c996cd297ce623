#pragma once
// Text helpers used everywhere: the fixed-length character fields that every record text is
// stored in, the Windows-1252 conversion (the only one in the code base), the collating
// compare of the databases, the old OEM and DATANORM code pages, and the general string helpers.
// Positions are 1-based like the designed routines; whitespace means tab, LF, CR and blank.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>

// ------------------------------------------------------------------ Windows-1252

// The one conversion between texts and the byte texts of records and files. Each UTF-16 code
// unit becomes one byte, so lengths stay equal; characters Windows-1252 lacks become '?'.
// The five bytes the code page leaves undefined map to U+0081, U+008D ... and back, so
// reading bytes as text and writing them again is exact.
QByteArray StrToAnsi(const QString& text);
QString AnsiToStr(const QByteArray& bytes);
QString AnsiToStr(const char* bytes, qsizetype n);
// True for bytes that are no Windows-1252 text: a UTF-8 byte-order mark, a UTF-8 sequence of two
// or more bytes, or NUL bytes of a UTF-16 text (reading them as ANSI would store garbled texts).
bool KeinAnsiText(const QByteArray& bytes);
// True for bytes with a UTF-8 sequence of two or more bytes (a lead byte followed by its
// continuation bytes), which Windows-1252 text has only by rare chance.
bool SiehtNachUtf8Aus(const QByteArray& bytes);
char CharToAnsi(QChar c);     // '?' for a character the code page lacks
QChar AnsiToChar(char byte);
bool IsAnsiChar(QChar c);     // representable in Windows-1252
// Upper case as stored keys have it: each Windows-1252 character on its own, so lengths stay
// and letters without a single upper-case form ("ß", "µ") are kept; other characters unchanged.
QChar AnsiUpperChar(QChar c);
QString AnsiUpperCase(const QString& text);

// ------------------------------------------------------------------ Fixed-length fields
// A field is n characters without length or terminator: n bytes (ANSI) or n UTF-16 code
// units (wide). Shorter texts are padded, longer ones cut to n.

void StrToChar(const QString& text, char* field, int n);
void StrToChar(const QString& text, char16_t* field, int n);
void RawByteStrToChar(const QByteArray& bytes, char* field, int n);
void StrToCharNull(const QString& text, char* field, int n);
void StrToCharNull(const QString& text, char16_t* field, int n);
// One character: the low 8 bits of the first code unit (no code-page conversion); blank if empty.
void StrToChar(const QString& text, char& c);
void StrToChar(const QString& text, char16_t& c);

QString CharToStr(const char* field, int n);
QString CharToStr(const char16_t* field, int n);
// Drops trailing blanks only (tabs and line breaks stay).
QString CharToStrRTrim(const char* field, int n);
QString CharToStrRTrim(const char16_t* field, int n);
QByteArray CharToRawByteStrRTrim(const char* field, int n);
QString CharNullToStr(const char* field, int n);
QString CharNullToStr(const char16_t* field, int n);
int CharLength(const char16_t* field, int n);

void StrToBuffer(const QByteArray& bytes, void* field, int n);  // 0x00-filled
QByteArray BufferToStr(const void* field, int n);

// Lines into a wide field joined with CR LF, and back (each line at most 255 characters).
void StringsToCharRTrim(const QStringList& lines, char16_t* field, int n);
void CharToStrings(const char16_t* field, int n, QStringList& lines);

// A short string as stored in old records and headers: a length byte, then Capacity bytes.
template <int Capacity = 255>
struct TShortString {
    static_assert(Capacity >= 1 && Capacity <= 255);
    uint8_t len = 0;
    char chars[Capacity] = {};

    QByteArray Value() const { return QByteArray(chars, len); }
    void Assign(const QByteArray& v)
    {
        len = uint8_t(qMin<qsizetype>(v.size(), Capacity));
        std::memcpy(chars, v.constData(), len);
    }
};

// Writes a 0x00 after the content and returns its address; asserts there is room for it.
char* StrToStrNull(uint8_t* shortString, int capacity);
template <int Capacity>
char* StrToStrNull(TShortString<Capacity>& s) { return StrToStrNull(&s.len, Capacity); }
// The same, returning the first character: a terminated view of the short string.
template <int Capacity>
char* StrAsPChar(TShortString<Capacity>& s)
{
    StrToStrNull(s);
    return s.chars;
}

// ------------------------------------------------------------------ Collating compare

// -1, 0 or 1 in the engine's key order of alternate-collating segments; the shorter text
// counts as padded with blanks.
int ACSCompareStr(const QString& a, const QString& b);
int ACSCompareStr(const QByteArray& a, const QByteArray& b);
int ACSStringListSortCompare(const QStringList& list, int i, int j);

// Upper ends of open text ranges: padded with U+00FF or with the last collating character
// (U+017D) to 256 characters, or cut to 256.
QString FillRightMaxStr(const QString& text);
QString FillRightMaxACSStr(const QString& text);

// ------------------------------------------------------------------ Code pages

QByteArray OemToAnsiStr(const QByteArray& oem);
QString OemToAnsiStr(const QString& text);
QByteArray AnsiToOemStr(const QByteArray& ansi);
QString AnsiToOemStr(const QString& text);
QChar DatanormCharToChar(char c);
char CharToDatanormChar(QChar c);
// The character of one byte in the given code page; raises EOSError when the code page is
// unknown or the byte gives anything but exactly one character.
QChar AnsiCharToWideChar(char byte, int codePage);

// ------------------------------------------------------------------ Length, padding, trimming

class TIntList;

int StrLength(const QString& text);     // without trailing whitespace
int StrLength(const QByteArray& text);
QString LeftStr(const QString& text, int n);
QString RightStr(const QString& text, int n);
QString RepeatStr(int n, QChar c);
void FillStr(QString& text, QChar c);  // every character overwritten, length kept
void SpaceStr(QString& text);
template <int Capacity>
void FillShortStr(TShortString<Capacity>& s, int n, char c)
{
    Assert(n >= 1 && n <= Capacity);
    std::memset(s.chars, c, size_t(n));
    s.len = uint8_t(n);
}
template <int Capacity>
void SpaceShortStr(TShortString<Capacity>& s, int n) { FillShortStr(s, n, ' '); }
// Padded on the left to n characters; a longer text keeps its last n.
QString FillLeftStr(const QString& text, int n, QChar c);
QByteArray FillLeftStr(const QByteArray& text, int n, char c);
// Padded on the right to n characters; a longer text keeps its first n.
QString FillRightStr(const QString& text, int n, QChar c);
QByteArray FillRightStr(const QByteArray& text, int n, char c);
QString RTrim(const QString& text);
QString LTrim(const QString& text);
// Without blanks and control characters (every character up to U+0020) at both ends.
QString TrimControls(const QString& text);
template <int Capacity>
TShortString<255> RTrim(const TShortString<Capacity>& s)
{
    int n = s.len;
    while (n > 0 && (s.chars[n - 1] == ' ' || s.chars[n - 1] == '\t' || s.chars[n - 1] == '\r'
                     || s.chars[n - 1] == '\n'))
        --n;
    TShortString<255> out;
    out.Assign(QByteArray(s.chars, n));
    return out;
}
QString RTrim(const QString& text, QChar c);
QString LTrim(const QString& text, QChar c);
// Overwrites from pos on with sub, growing the text where needed; asserts 1 <= pos <= length.
QString SubstStr(const QString& text, const QString& sub, int pos);

// ------------------------------------------------------------------ Character classes

bool IsDigit(QChar c);
bool IsAlpha(QChar c);          // A-Z, a-z and '_' only
bool IsAlphanumeric(QChar c);
bool IsNumericStr(const QString& text);       // false for an empty text
bool IsAlphaStr(const QString& text);         // true for an empty text
bool IsAlphanumericStr(const QString& text);  // true for an empty text
QString ExtractNumericStr(const QString& text);
int DigitToInt(QChar c);
QChar IntToDigit(int d);
bool IsValidOPIdentifier(const QString& text);
QString TranslateToOP(const QString& text);
bool ContainsChar(const QString& text, const QString& characters);
bool IsEmailAddress(const QString& text);

// ------------------------------------------------------------------ Path texts (backslash)

QString AddPathSep(const QString& path);
QString CutPathSep(const QString& path);
QString PathWithoutExt(const QString& path);
QString ExtractLastDir(const QString& path, QString& rest);
QString MakeShortPath(const QString& path);
QString ExpandEnvVars(const QString& text);

// ------------------------------------------------------------------ Splitting and joining
// Every routine that fills a list clears it first.

QString StringsToString(const QStringList& lines);
QString StringsToStringRTrim(const QStringList& lines);
QString StringsToStringSeparators(const QStringList& lines, const QString& sep);
QString StringsToStringSep(const QStringList& lines, QChar sep);
void StringToStrings(const QString& text, QStringList& lines);
void StringToStringsSeparators(const QString& text, QStringList& lines, const QString& separators);
void StringToStringsSeparators(const QString& text, QStringList& lines, const QStringList& separatorList);
void StringToStringsSep(const QString& text, QStringList& lines, QChar sep);
void StringToStringsEnclosed(const QString& text, QStringList& lines, QChar quote);
void StringToStringsEnclosed(const QString& text, QStringList& lines, QChar sep, QChar quote);
void QuotedStringToStringsSeparators(const QString& text, QStringList& lines,
                                     const QString& separators, QChar quote);
QString StringsToStringSepEnc(const QStringList& lines, QChar sep, QChar quote);
QString CompactNumbers(const QStringList& lines, const QString& sep, const QString& rangeSep);

enum TSectionEscapeFlag { efText = 0x1, efSection = 0x2 };
using TSectionEscapeFlags = int; // or-combination of TSectionEscapeFlag
// Sections between delimiters; positions (1-based, opening and closing delimiter of each
// section) refer to the returned text, in which escaped doubled delimiters are made single.
QString FindSections(const QString& text, QChar delim, TIntList& positions, QStringList& sections,
                     TSectionEscapeFlags flags);
QString ReplaceSections(const QString& text, const TIntList& positions, const QStringList& sections);

QString BreakToLineWidth(const QString& text, int width);
QString FormatText(const QString& text, int width);

// ------------------------------------------------------------------ Quoting and replacing

QString InQuotes(const QString& text);
QString InDblQuotes(const QString& text);
QString MakeQuotedStr(const QString& text, QChar quote);
QString EncodedStrToStr(const QString& text);
QString FilterChars(const QString& text, const QString& characters);
QString ReplaceChars(const QString& text, const QString& searchSet, const QString& replaceSet);
QString ReplaceStr(const QString& text, const QString& oldText, const QString& newText);
int RightPos(const QString& sub, const QString& text);
QString CleanName(const QString& text);
QString NameSuffix(const QString& text);
QString CleanFloat(const QString& text);
QString CutFrac(const QString& text);
QString ConcatWith(const QString& a, const QString& b, const QString& sep);
QString ConcatWithBlank(const QString& a, const QString& b);
QString ConcatWithCRLF(const QString& a, const QString& b);
QString CommonPrefix(const QString& a, const QString& b);

// ------------------------------------------------------------------ Numbers and counters

QString StrToHexStr(const QString& text);
uint8_t HexToByte(const QString& text);
QString HexStrToStr(const QString& hex);
// Counts the number at the end of a code or document number up or down by n.
QString IncStr(const QString& text, int32_t n);
QString IncAlphaStr(const QString& text, int32_t n);
QString DecToRoman(int n);
QString FormatInt(int64_t v);
QString FormatInt(int32_t v);
// The pattern, as a text value with wildcards, compared with the text as the typed values
// compare (a TCompare: 0 pattern greater, 1 equal or fitting, 2 pattern smaller, 3 unequal).
// Lives beside the typed values it uses, so only their users link it.
int CompareStrWildcard(const QString& pattern, const QString& text);
// Whether the text fits a pattern of '*' and '?' (first occurrence of each literal taken).
bool FitToWildcard(const QString& text, const QString& pattern);

// ------------------------------------------------------------------ Yes/no and text attributes

// "Nein" for false, "Ja" for true, in the library's language.
struct TBooleanToNoYes {
    QString operator[](bool b) const;
};
inline constexpr TBooleanToNoYes BooleanToNoYes {};

// Font styles as a set (bit i stands for the style of ordinal i).
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
struct TFontStyles {
    uint8_t Bits = 0;
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            Bits |= uint8_t(1u << s);
    }
    constexpr bool Contains(TFontStyle s) const { return (Bits >> s) & 1u; }
    constexpr bool IsEmpty() const { return Bits == 0; }
    constexpr bool operator==(const TFontStyles&) const = default;
};

// Font name, point size and styles of rich text; published for property persistence.
class TTextAttr : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Style READ StyleBits WRITE SetStyleBits)
public:
    explicit TTextAttr(QObject* parent = nullptr);
    TTextAttr(const QString& name, int32_t size, TFontStyles style);

    QString fName;
    int32_t fSize = 0;
    TFontStyles fStyle;

    QString Name() const { return fName; }
    void SetName(const QString& name) { fName = name; }
    int Size() const { return fSize; }
    void SetSize(int size) { fSize = size; }
    TFontStyles Style() const { return fStyle; }
    void SetStyle(TFontStyles style) { fStyle = style; }
    int StyleBits() const { return fStyle.Bits; }
    void SetStyleBits(int bits) { fStyle.Bits = uint8_t(bits & 0x0F); }

    // Copies the three fields into another attribute.
    void AssignTo(TTextAttr& dest) const;
    void Assign(const TTextAttr& source) { source.AssignTo(*this); }
};

// The process-wide default attribute of rich-text editors, made on first request as
// "Arial", 10, no styles; setting none frees it so that the next request makes it again.
TTextAttr* GetDefRETextAttr();
void SetDefRETextAttr(const TTextAttr* attr);
