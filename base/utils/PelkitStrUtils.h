#pragma once
// Text helpers used everywhere: the fixed-length character fields that every record text is
// stored in, the Windows-1252 conversion (the only one in the code base), the collating
// compare of the databases, the old OEM and DATANORM code pages, and the general string helpers.
// Positions are 1-based like the designed routines; whitespace means tab, LF, CR and blank.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <cstring>
#include <functional>

// ------------------------------------------------------------------ Windows-1252

// The one conversion between texts and the byte texts of records and files. Each UTF-16 code
// unit becomes one byte, so lengths stay equal; characters Windows-1252 lacks become '?'.
// The five bytes the code page leaves undefined map to U+0081, U+008D ... and back, so
// reading bytes as text and writing them again is exact.
QByteArray StrToAnsi(const QString& text);
QString AnsiToStr(const QByteArray& bytes);
QString AnsiToStr(const char* bytes, qsizetype n);
char CharToAnsi(QChar c);     // '?' for a character the code page lacks
QChar AnsiToChar(char byte);
bool IsAnsiChar(QChar c);     // representable in Windows-1252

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
