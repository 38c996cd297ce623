#pragma once
// The date of a date edit of the structure windows; an empty edit gives a null date.

#include "base/controls/CCtrls.h"

#include <QtCore/QDate>

inline QDate DatumIn(TDateEdit* e)
{
    const TDateTime d = e->GetAsDateTime();
    return d.DatePart() == 0 ? QDate() : d.ToDate();
}
