#pragma once
// Text ranges in the engine's collating order of case-insensitive key segments, the order the
// account numbers and matchcodes of the account keys sort in: a letter and its capital alike,
// an umlaut next to its letter, the shorter text padded with blanks.

#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QString>

#include <algorithm>

// -1, 0 or 1.
inline int ACSCompareTextCaseIn(const QString& a, const QString& b)
{
    const QByteArray x = StrToAnsi(a), y = StrToAnsi(b);
    const uint8_t pad = CaseInACSCharsWeight[uint8_t(' ')];
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uint8_t wx = i < x.size() ? CaseInACSCharsWeight[uint8_t(x.at(i))] : pad;
        const uint8_t wy = i < y.size() ? CaseInACSCharsWeight[uint8_t(y.at(i))] : pad;
        if (wx != wy)
            return wx < wy ? -1 : 1;
    }
    return 0;
}

// Whether the value lies in the range from von (followed by the lowest collating character) to
// bis; an empty end is open.
inline bool ACSImBereich(const QString& wert, const QString& von, const QString& bis)
{
    return (von.isEmpty() || ACSCompareTextCaseIn(wert, von + MinACSString()) >= 0)
           && (bis.isEmpty() || ACSCompareTextCaseIn(wert, bis) <= 0);
}
