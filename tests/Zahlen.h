#pragma once
// Numbers as the program writes and reads them: tests note a number as in C ("-1,234.56": ','
// groups thousands, '.' separates the decimals) and type or expect the text the program's format
// settings give for it ("-1.234,56" under a German locale, "-1 234,56" with a space as group
// separator). The settings are the program's own, fixed at its start from the user's locale, or
// the locale's while nothing fixed them.

#include "base/values/SysFormat.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <string>

namespace qktest {

// The number c in the program's format; every other character stays.
inline QString Zahl(QStringView c)
{
    const TFormatSettings& fs = FormatSettings();
    QString out;
    out.reserve(c.size());
    for (QChar ch : c) {
        if (ch == u'.')
            out += fs.DecimalSeparator;
        else if (ch == u',') {
            if (!fs.ThousandSeparator.isNull())
                out += fs.ThousandSeparator;
        } else
            out += ch;
    }
    return out;
}
inline QString Zahl(const char* c) { return Zahl(QString::fromUtf8(c)); }
inline QString Zahl(const QString& c) { return Zahl(QStringView(c)); }
inline std::string ZahlStd(const char* c) { return Zahl(c).toStdString(); }

// Every number of a longer text written as in C ("R1[R1 -1,033.33, R2 5.00]": digits with a
// decimal point, groups of three after a comma) in the program's format; the rest stays, commas
// between items and dates ("01.03.2024") included.
inline QString ZahlenIn(const QString& c)
{
    static const QRegularExpression zahl(QStringLiteral("(?<![\\d.])(?:\\d{1,3}(?:,\\d{3})+(?:\\.\\d+)?|\\d+\\.\\d+)(?![.\\d])"));
    QString out;
    qsizetype bis = 0;
    for (auto it = zahl.globalMatch(c); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += c.mid(bis, m.capturedStart() - bis) + Zahl(m.captured());
        bis = m.capturedEnd();
    }
    return out + c.mid(bis);
}
inline QString ZahlenIn(const char* c) { return ZahlenIn(QString::fromUtf8(c)); }

// An amount as windows and prints show it: rounded to cents (halves away from zero), thousands
// grouped, in the program's format; written out here digit by digit, apart from the program.
inline QString Betrag(Currency c)
{
    const int64_t raw = c.Raw();
    const int64_t schritt = Currency::Scale / 100;
    const uint64_t betrag = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    const uint64_t cent = (betrag + uint64_t(schritt) / 2) / uint64_t(schritt);
    QString ganz = QString::number(cent / 100);
    for (qsizetype i = ganz.size() - 3; i > 0; i -= 3)
        ganz.insert(i, u',');
    const QString text = (raw < 0 && cent != 0 ? QStringLiteral("-") : QString()) + ganz + u'.'
                         + QStringLiteral("%1").arg(cent % 100, 2, 10, QLatin1Char('0'));
    return Zahl(text);
}

} // namespace qktest
