#pragma once
// CRC-32 as zlib and ZIP compute it (reflected polynomial 0xEDB88320). The state stays with
// the caller: CRC32Init, any number of CRC32Add calls, then CRC32Finalize.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>

QK_DECLARE_EXCEPTION(ECheckError, Exception); // a checksum that does not match

uint32_t CRC32Init();
uint32_t CRC32Add(uint32_t crc, const void* data, qsizetype length);
// A text feeds its UTF-16 code units, two bytes each, little-endian.
uint32_t CRC32AddString(uint32_t crc, const QString& text);
// ANSI and UTF-8 strings feed their bytes as they are.
uint32_t CRC32AddString(uint32_t crc, const QByteArray& bytes);
uint32_t CRC32Finalize(uint32_t crc);
