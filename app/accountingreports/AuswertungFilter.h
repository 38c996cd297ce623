#pragma once
// The users' stored value filters of the evaluation lists: which filters a list offers, whether
// the user keeps any of them, and the loaded filters a print applies.

#include "app/services/ValFilter.h"
#include "base/records/Filters.h"

#include <QtCore/QList>

#include <cstdint>
#include <memory>

namespace Auswertung {

// The filters the list offers, in the order the editor shows them; empty for a list without.
QList<TFilterSpez> FilterSpezifikationen(int16_t listenId);

// Whether the user keeps at least one filter of the list that is not empty.
bool FilterVorhanden(int32_t userId, int16_t listenId);

// "&Filter...": the editor over all filters of the list for the user; false when the list has
// none or the user cancelled.
bool FilterBearbeiten(int32_t userId, int16_t listenId);

// The user's stored filter of the list under the name, adapted to its record class; none when
// the list has no such filter or the stored one is empty.
std::shared_ptr<TValueFilter> FilterLaden(int32_t userId, int16_t listenId, const QString& name);

// The user's filter of the list whose name ends with the suffix ("-OP-Filter", "Bew-Filter"...);
// none as above.
std::shared_ptr<TValueFilter> FilterMitEndung(int32_t userId, int16_t listenId, const QString& endung);
// The same filter for a caller that hands it over to a combined filter.
std::unique_ptr<TValueFilter> EigenerFilterMitEndung(int32_t userId, int16_t listenId, const QString& endung);

// The account filter of a list: its filter whose name names no other kind of record.
std::shared_ptr<TValueFilter> KontoFilter(int32_t userId, int16_t listenId);

// The list's first filter (the only one of the trial balances and cost-account sheets).
std::shared_ptr<TValueFilter> ErsterFilter(int32_t userId, int16_t listenId);

// The user id the stored filters belong to: the logged-in user of the client.
int32_t FilterBenutzer();

// A combined filter for reading the record along its current index from the key in its key
// buffer up to ende (none: to the index's end): a copy of the user's filter (none: no test), whose
// ranges on the index's leading field narrow the read further. The read sets it on the record's
// position block and starts at the key filter's start key.
std::unique_ptr<TUniversalFilter> LeseFilter(const TValueFilter* nutzer, TRecord& r, const TKeyBuffer* ende = nullptr);

} // namespace Auswertung
