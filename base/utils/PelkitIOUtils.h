#pragma once
// Bytes on streams and files below any particular format: the binary stream primitives that
// every format of the base library shares, streams over caller memory, text over streams,
// file and folder handling, drives, and path texts.
//
// Byte layout of the primitives: little-endian integers, IEEE 754 doubles, no padding; strings
// carry a 4-byte length and are stored in Windows-1252. Every exact read raises EReadError when
// the stream ends early, so a damaged length never reads undefined bytes.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringConverter>
#include <QtCore/QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

// ---------------------------------------------------------------- stream primitives

// Exact transfers: raise EReadError / EWriteError on a short transfer.
void ReadBufferFromStream(QIODevice& stream, void* buffer, qint64 count);
void WriteBufferToStream(QIODevice& stream, const void* buffer, qint64 count);

void WriteByteToStream(uint8_t value, QIODevice& stream);
uint8_t ReadByteFromStream(QIODevice& stream);
void WriteShortintToStream(int8_t value, QIODevice& stream);
int8_t ReadShortintFromStream(QIODevice& stream);
void WriteBooleanToStream(bool value, QIODevice& stream);
bool ReadBooleanFromStream(QIODevice& stream);
void WriteSmallintToStream(int16_t value, QIODevice& stream);
int16_t ReadSmallintFromStream(QIODevice& stream);
void WriteLongintToStream(int32_t value, QIODevice& stream);
int32_t ReadLongintFromStream(QIODevice& stream);
void WriteCardinalToStream(uint32_t value, QIODevice& stream);
uint32_t ReadCardinalFromStream(QIODevice& stream);
void WriteInt64ToStream(int64_t value, QIODevice& stream);
int64_t ReadInt64FromStream(QIODevice& stream);
void WriteDoubleToStream(double value, QIODevice& stream);
double ReadDoubleFromStream(QIODevice& stream);
void WriteDateTimeToStream(TDateTime value, QIODevice& stream);
TDateTime ReadDateTimeFromStream(QIODevice& stream);
void WriteCurrencyToStream(Currency value, QIODevice& stream);
Currency ReadCurrencyFromStream(QIODevice& stream);

// Length (longint byte count) and Windows-1252 bytes; the byte-string form writes unconverted.
void WriteStringToStreamLen(const QString& text, QIODevice& stream);
void WriteStringToStreamLen(const QByteArray& ansi, QIODevice& stream);
// A length of 0 or below gives an empty result and reads nothing more.
QString ReadStringFromStreamLen(QIODevice& stream);
QByteArray ReadStringFromStreamLenAnsi(QIODevice& stream);
// Length in UTF-16 code units, then the code units little-endian. Written only.
void WriteUnicodeStringToStreamLen(const QString& text, QIODevice& stream);
// Byte count, then the UTF-8 bytes. Written only.
void WriteUTF8StringToStreamLen(const QByteArray& utf8, QIODevice& stream);

// Without length: the reader must know the count or a delimiter.
void WriteStringToStream(const QString& text, QIODevice& stream);
void WriteStringToStream(const QByteArray& ansi, QIODevice& stream);
QString ReadStringFromStream(QIODevice& stream, qint64 count);
QByteArray ReadStringFromStreamAnsi(QIODevice& stream, qint64 count);
// Up to count bytes; stops quietly at the end of the stream.
QString ReadStringFromStreamNoExc(QIODevice& stream, qint64 count);
QByteArray ReadStringFromStreamNoExcAnsi(QIODevice& stream, qint64 count);
// Up to the delimiter, which is consumed and not returned; EReadError when it never comes.
QByteArray ReadStringFromStreamDel(QIODevice& stream, char delimiter);
