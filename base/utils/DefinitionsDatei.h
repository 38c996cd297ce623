#pragma once
// The length-prefixed fields of the definition files (import and export definitions): 32-bit
// little-endian counts and Windows-1252 texts. Every length is checked against the bytes left, so a
// damaged file fails with the exception E naming the file kind instead of reading past its end.

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QtEndian>

#include <cstdint>
#include <memory>

namespace DefinitionsDatei {

template <class E>
QByteArray lesen(QIODevice& s, qint64 n, const char* was, const QString& dateiArt)
{
    if (n < 0 || n > s.size() - s.pos())
        throw E(QStringLiteral("Die %1 ist beschädigt: %2 reicht über das Ende der Datei.").arg(dateiArt, QString::fromLatin1(was)));
    QByteArray b = s.read(n);
    if (b.size() != n)
        throw E(QStringLiteral("Die %1 ist nicht vollständig lesbar.").arg(dateiArt));
    return b;
}

template <class E>
int32_t int32(QIODevice& s, const char* was, const QString& dateiArt)
{
    return qFromLittleEndian<int32_t>(lesen<E>(s, 4, was, dateiArt).constData());
}

template <class E>
QString text(QIODevice& s, const char* was, int maxLaenge, const QString& dateiArt)
{
    const int32_t n = int32<E>(s, was, dateiArt);
    // A text longer than its field could hold is no definition of ours.
    if (n < 0 || n > maxLaenge)
        throw E(QStringLiteral("Die %1 ist beschädigt: %2 hat die Länge %3.").arg(dateiArt, QString::fromLatin1(was)).arg(n));
    return AnsiToStr(lesen<E>(s, n, was, dateiArt));
}

inline void schreibe(QIODevice& s, int32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    s.write(b, 4);
}

inline void schreibeText(QIODevice& s, const QString& t)
{
    const QByteArray b = StrToAnsi(t);
    schreibe(s, int32_t(b.size()));
    s.write(b);
}

// A definition's manager filled from the component after a stored stream's signature and length
// (none: the manager as constructed), and a manager written as such a component.
template <class TMgr>
std::unique_ptr<TMgr> ausStrom(const QByteArray& strom, int signaturLaenge)
{
    auto m = std::make_unique<TMgr>();
    QByteArray komponente = strom.mid(signaturLaenge + 4);
    if (!komponente.isEmpty()) {
        QBuffer b(&komponente);
        b.open(QIODevice::ReadOnly);
        m->ReadComponent(b);
    }
    return m;
}

template <class TMgr>
QByteArray alsKomponente(const TMgr& mgr)
{
    QByteArray komponente;
    QBuffer b(&komponente);
    b.open(QIODevice::WriteOnly);
    mgr.WriteComponent(b);
    b.close();
    return komponente;
}

} // namespace DefinitionsDatei
