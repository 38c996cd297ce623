#pragma once
// Numbers as the program writes and reads them: tests note a number as in C ("-1,234.56": ','
// groups thousands, '.' separates the decimals) and type or expect the text the program's format
// settings give for it ("-1.234,56" under a German locale, "-1 234,56" with a space as group
// separator). The settings are the program's own, fixed at its start from the user's locale, or
// the locale's while nothing fixed them.

#include "base/values/SysFormat.h"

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

} // namespace qktest
