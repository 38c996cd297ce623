#pragma once
// The scrambler earlier versions stored credentials with, as they wrote it: the tests make the
// values such an installation left behind, which the program must still read and move into its
// encrypted store.

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QString>

#include <cstdint>

namespace qktest {

inline QString AltVerschleiert(const QString& text, int32_t startKey, int32_t multiplier, int32_t addend)
{
    if (text.isEmpty())
        return QString();
    const QByteArray ein = StrToAnsi(text);
    QByteArray aus(ein.size(), '\0');
    uint16_t key = uint16_t(startKey);
    for (qsizetype i = 0; i < ein.size(); ++i) {
        const uint8_t b = uint8_t(ein[i]) ^ uint8_t(key >> 8);
        aus[i] = char(b);
        key = uint16_t((uint32_t(b) + key) * uint32_t(multiplier) + uint32_t(addend));
    }
    return QString::fromLatin1(aus.toBase64());
}

// The key triples the earlier versions used without settings of their own.
inline QString AltFinanzOnline(const QString& t) { return AltVerschleiert(t, 17389, 26387, 9173); }
inline QString AltLSE(const QString& t) { return AltVerschleiert(t, 30851, 17713, 5279); }
inline QString AltAdressePDF(const QString& t) { return AltVerschleiert(t, 21517, 31337, 4711); }

} // namespace qktest
