#pragma once
// Small helpers the balance lists share: the home currency and the date conversions.

#include "datamodel/services/SharedMandantKl.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDate>

namespace Bilanzlisten {

inline const TWaehrungDaten* HeimWaehrung() { return mandantInland ? mandantInland->Waehrung_Primaer() : nullptr; }
inline TDateTime Tdt(const QDate& d) { return TDateTime::EncodeDate(d.year(), d.month(), d.day()); }
inline QDate Qd(TDateTime d) { return d.ToDate(); }

} // namespace Bilanzlisten
