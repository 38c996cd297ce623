#pragma once
// Date helpers shared by the balance cache's units.

#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDate>

namespace saldocache {

inline QDate qd(TDateTime d) { return d.ToDate(); }
inline TDateTime td(const QDate& d) { return TDateTime::FromDate(d); }
// The empty date of the record layer (or no date at all).
inline bool leer(TDateTime d) { return d.Value() <= NullDateTime + 1.0; }
inline QDate monatsEnde(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// A code range in collating order: an empty bound leaves its side open, and a "to" code admits
// every code that begins with it.
inline bool CodeImBereich(const QString& code, const QString& von, const QString& bis)
{
    return (von.isEmpty() || ACSCompareStr(code, von) >= 0) && (bis.isEmpty() || ACSCompareStr(code, FillRightMaxACSStr(bis)) <= 0);
}

} // namespace saldocache
