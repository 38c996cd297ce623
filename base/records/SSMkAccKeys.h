#pragma once
// Key buffers built segment by segment in the engine's byte encodings (little-endian, text
// fields in Windows-1252 padded to their length).

#include "base/records/MkTypes.h"
#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

void ClearKeyBuffer(TKeyBuffer& kb);
// Appends len raw bytes; ERangeError when the key would pass 255 bytes.
void AddKeySegment(TKeyBuffer& kb, const void* data, uint8_t len);
void AddShortintKeySegment(TKeyBuffer& kb, int8_t v);
void AddByteKeySegment(TKeyBuffer& kb, uint8_t v);
void AddCharKeySegment(TKeyBuffer& kb, char v);
void AddBooleanKeySegment(TKeyBuffer& kb, bool v);
void AddSmallintKeySegment(TKeyBuffer& kb, int16_t v);
void AddWordKeySegment(TKeyBuffer& kb, uint16_t v);
void AddLongintKeySegment(TKeyBuffer& kb, int32_t v);
void AddIntegerKeySegment(TKeyBuffer& kb, int32_t v);
void AddCardinalKeySegment(TKeyBuffer& kb, uint32_t v);
void AddCurrencyKeySegment(TKeyBuffer& kb, Currency v);
void AddDateKeySegment(TKeyBuffer& kb, TDateTime v);
void AddTimeKeySegment(TKeyBuffer& kb, TDateTime v);
void AddDateTimeKeySegment(TKeyBuffer& kb, TDateTime v);
void AddAnsiStringKeySegment(TKeyBuffer& kb, const QByteArray& s, uint8_t len);
void AddStringKeySegment(TKeyBuffer& kb, const QString& s, uint8_t len);
void AddUnicodeStringKeySegment(TKeyBuffer& kb, const QString& s, uint8_t len);

// Writes at key byte offset; the length grows to cover the write, never shrinks.
void SetKeySegment(TKeyBuffer& kb, const void* data, uint8_t offset, uint8_t len);
void SetShortintKeySegment(TKeyBuffer& kb, uint8_t offset, int8_t v);
void SetByteKeySegment(TKeyBuffer& kb, uint8_t offset, uint8_t v);
void SetCharKeySegment(TKeyBuffer& kb, uint8_t offset, char v);
void SetBooleanKeySegment(TKeyBuffer& kb, uint8_t offset, bool v);
void SetSmallintKeySegment(TKeyBuffer& kb, uint8_t offset, int16_t v);
void SetWordKeySegment(TKeyBuffer& kb, uint8_t offset, uint16_t v);
void SetLongintKeySegment(TKeyBuffer& kb, uint8_t offset, int32_t v);
void SetIntegerKeySegment(TKeyBuffer& kb, uint8_t offset, int32_t v);
void SetCardinalKeySegment(TKeyBuffer& kb, uint8_t offset, uint32_t v);
void SetCurrencyKeySegment(TKeyBuffer& kb, uint8_t offset, Currency v);
void SetDateKeySegment(TKeyBuffer& kb, uint8_t offset, TDateTime v);
void SetTimeKeySegment(TKeyBuffer& kb, uint8_t offset, TDateTime v);
void SetDateTimeKeySegment(TKeyBuffer& kb, uint8_t offset, TDateTime v);
// Both forms write 8-bit text, padded with zero bytes.
void SetStringKeySegment(TKeyBuffer& kb, uint8_t offset, const QByteArray& s, uint8_t len);
void SetStringKeySegment(TKeyBuffer& kb, uint8_t offset, const QString& s, uint8_t len);

// The key bytes in use as a byte string, and back (cut to 255 bytes).
QByteArray KeyBufferBytes(const TKeyBuffer& kb);
void SetKeyBufferBytes(TKeyBuffer& kb, const QByteArray& bytes);
bool SameKeyBuffer(const TKeyBuffer& a, const TKeyBuffer& b);
