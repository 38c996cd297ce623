#pragma once
// The instalment overview of the evaluations window (list 100): the instalments of open items
// with an instalment plan in a date range, of customers, vendors or both, optionally only the
// unpaid ones, and the pipeline factory that hands them to the overview's form.

#include <QtCore/QDate>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

class IPipelineFactory;

namespace Auswertung {

inline constexpr int16_t kRatenuebersicht = 100;

struct TRatenuebersicht {
    // An invalid date leaves the range open at that end.
    QDate VonDatum, BisDatum;
    bool Kunden = true, Lieferanten = false, NurOffeneRaten = false;
    // Date, item number, account, amount and "J"/"N" for paid, by instalment date.
    std::vector<QVariantList> Zeilen() const;
};

// The overview being printed; none outside a print.
const TRatenuebersicht*& AktRatenuebersicht();

std::shared_ptr<IPipelineFactory> RatenuebersichtFabrik();

} // namespace Auswertung
