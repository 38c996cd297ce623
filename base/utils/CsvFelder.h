#pragma once
// One line of a delimited text file.

#include <QtCore/QStringList>

// The fields joined with the separator, each quoted with '"' (quotes doubled) where a reader
// would otherwise split or misread it: the separator, a quote, a line break, a leading or
// trailing blank.
inline QString CsvFelder(const QStringList& felder, QChar trenner)
{
    QStringList r;
    r.reserve(felder.size());
    for (const QString& f : felder) {
        if (f.contains(trenner) || f.contains(u'"') || f.contains(u'\r') || f.contains(u'\n') || f.startsWith(u' ') || f.endsWith(u' '))
            r << u'"' + QString(f).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        else
            r << f;
    }
    return r.join(trenner);
}
