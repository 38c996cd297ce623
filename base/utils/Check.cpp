/*
 * Computes CRC-32 one byte at a time from a table built at compile time. The caller carries the
 * running state from call to call, so data fed in several pieces gives the same sum as in one.
 */
#include "base/utils/Check.h"

#include <QtCore/QtEndian>

#include <array>

namespace {

constexpr std::array<uint32_t, 256> makeTable()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> CrcTable = makeTable();

} // namespace

uint32_t CRC32Init() { return 0xFFFFFFFFu; }

uint32_t CRC32Add(uint32_t crc, const void* data, qsizetype length)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < length; ++i)
        crc = CrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t CRC32AddString(uint32_t crc, const QString& text)
{
    // Fixing the byte order keeps the sum independent of the machine; the letter A feeds 41 00 in
    // hexadecimal.
    for (QChar c : text) {
        unsigned char le[2];
        qToLittleEndian<char16_t>(c.unicode(), le);
        crc = CRC32Add(crc, le, 2);
    }
    return crc;
}

uint32_t CRC32AddString(uint32_t crc, const QByteArray& bytes) { return CRC32Add(crc, bytes.constData(), bytes.size()); }

uint32_t CRC32Finalize(uint32_t crc) { return crc ^ 0xFFFFFFFFu; }
