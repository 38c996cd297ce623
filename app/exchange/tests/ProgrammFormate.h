#pragma once
// The number and date formats the program fixes at its start (decimal comma, thousands point,
// dd.mm.yyyy), for the time of a test; the previous settings come back afterwards.

#include "base/values/SysFormat.h"

struct ProgrammFormate {
    ProgrammFormate()
        : vorher(FormatSettings())
    {
        TFormatSettings s = vorher;
        s.DecimalSeparator = u',';
        s.ThousandSeparator = u'.';
        s.DateSeparator = u'.';
        s.TimeSeparator = u':';
        s.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        s.LongTimeFormat = QStringLiteral("hh:nn:ss");
        SetFormatSettings(s);
    }
    ~ProgrammFormate() { SetFormatSettings(vorher); }
    TFormatSettings vorher;
};
