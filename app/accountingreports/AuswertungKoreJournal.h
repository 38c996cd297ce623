#pragma once
// The journal of cost-accounting movements of the evaluations window (list 56): the movements of
// a document-date range, or the budget bookings of a date range, and the pipeline factory that
// hands them to the journal's form as a record pipeline of the cost movements.

#include "base/values/TypInfo.h"

#include <QtCore/QDate>

#include <cstdint>
#include <memory>
#include <vector>

class IPipelineFactory;
class TUniversalFilter;
class TValueFilter;

namespace Auswertung {

inline constexpr int16_t kKoreJournal = 56;

// The print options of list 56: whether the budget bookings print, and the key range of the
// movements' index (budget bookings: index 17, else index 1) with the user's stored filter in
// place of its value filter.
class TKoreJournalCustomPrintOptions : public TObject {
public:
    TKoreJournalCustomPrintOptions();
    ~TKoreJournalCustomPrintOptions() override;

    bool KoreBudgetNeu = false;
    // An invalid date leaves the range open at that end; reversed dates are turned round. The
    // user's filter (none: every movement of the range) is copied.
    void Bereich(QDate von, QDate bis, const TValueFilter* nutzer);
    // Owned; none before Bereich.
    TUniversalFilter* KoreJournalFilter() const { return fFilter.get(); }
    // The index the journal reads: 17 for the budget bookings, else 1.
    int8_t KeyNo() const { return KoreBudgetNeu ? 17 : 1; }
    // The record positions of the movements the journal prints, in index order; read once.
    const std::vector<int32_t>& Positionen();

private:
    QDate fBis;
    std::unique_ptr<TUniversalFilter> fFilter;
    std::vector<int32_t> fPositionen;
    bool fGelesen = false;
};

std::shared_ptr<IPipelineFactory> KoreJournalFabrik();

} // namespace Auswertung
