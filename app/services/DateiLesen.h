#pragma once
// Reading exchange files that come from outside: every length and count is bounded by the bytes
// left, so a forged prefix never allocates or reads past the end; a short file raises
// EValidationViolation "Lesefehler!".

#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include <cstdint>

namespace DateiLesen {

inline const QString& Lesefehler()
{
    static const QString text = QStringLiteral("Lesefehler!");
    return text;
}
[[noreturn]] inline void lesefehler() { throw EValidationViolation(Lesefehler()); }

inline qint64 rest(QIODevice& in) { return in.size() - in.pos(); }
inline bool amEnde(QIODevice& in) { return rest(in) <= 0; }

inline QByteArray bytes(QIODevice& in, qint64 n)
{
    if (n < 0 || n > rest(in))
        lesefehler();
    const QByteArray b = in.read(n);
    if (b.size() != n)
        lesefehler();
    return b;
}
inline uint8_t byte(QIODevice& in) { return uint8_t(bytes(in, 1).at(0)); }
inline bool boolean(QIODevice& in)
{
    const uint8_t b = byte(in);
    if (b > 1)
        lesefehler();
    return b == 1;
}
inline int16_t smallint(QIODevice& in) { return qFromLittleEndian<int16_t>(bytes(in, 2).constData()); }
inline int32_t longint(QIODevice& in) { return qFromLittleEndian<int32_t>(bytes(in, 4).constData()); }
// A longint byte count, then the text in the ANSI code page.
inline QString text(QIODevice& in) { return AnsiToStr(bytes(in, longint(in))); }

// A count of entries each at least minBytes long must fit into what is left.
inline int anzahl(QIODevice& in, qint64 minBytes)
{
    const int16_t n = smallint(in);
    if (n < 0 || qint64(n) * minBytes > rest(in))
        lesefehler();
    return n;
}

} // namespace DateiLesen
