#pragma once
// A text cell of a CSV text that a spreadsheet opens (not a file whose layout another program
// fixes): a text that the spreadsheet would take for a formula, because it begins with "=", "+",
// "-", "@", a tab or a carriage return, gets a leading apostrophe and shows as the text it is.
// Numbers, also negative ones with separators, stay numbers.

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

inline QString TabellenZelle(const QString& text)
{
    static const QRegularExpression zahl(QStringLiteral("^\\s*[-+]?(\\d[\\d.,\\s]*|[.,]\\d+)%?\\s*$"));
    if (text.isEmpty() || !QStringLiteral("=+-@\t\r").contains(text.front()) || zahl.match(text).hasMatch())
        return text;
    return u'\'' + text;
}
