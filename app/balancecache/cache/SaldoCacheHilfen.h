#pragma once
// Date helpers shared by the balance cache's units.

#include "base/records/SSTypes.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDate>

namespace saldocache {

inline QDate qd(TDateTime d) { return d.ToDate(); }
inline TDateTime td(const QDate& d) { return TDateTime::FromDate(d); }
// The empty date of the record layer (or no date at all).
inline bool leer(TDateTime d) { return d.Value() <= NullDateTime + 1.0; }
inline QDate monatsEnde(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

} // namespace saldocache
