#pragma once
// The journal of cost-accounting movements of the evaluations window (list 56): the movements of
// a document-date range, or the budget bookings of a date range, and the pipeline factory that
// hands them to the journal's form.

#include <QtCore/QDate>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

class IPipelineFactory;
class TValueFilter;

namespace Auswertung {

inline constexpr int16_t kKoreJournal = 56;

struct TKoreJournalDaten {
    // An invalid date leaves the range open at that end.
    QDate von, bis;
    // The budget bookings instead of the movements.
    bool budget = false;
    // The user's stored filter of the movements; none lists every one.
    std::shared_ptr<TValueFilter> Filter;
    // Document date, document number, cost centre, cost unit, cost type, text and amount; by
    // document date (the budget bookings by their date).
    std::vector<QVariantList> Zeilen() const;
};

// The journal being printed; none outside a print.
const TKoreJournalDaten*& AktKoreJournal();

std::shared_ptr<IPipelineFactory> KoreJournalFabrik();

} // namespace Auswertung
