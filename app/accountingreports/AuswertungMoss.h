#pragma once
// The one-stop-shop return of the evaluations window (list 119): the return being printed, the
// pipeline factory that hands its sums to the return's form, and the period the page proposes.

#include <QtCore/QDate>

#include <memory>
#include <utility>

class IPipelineFactory;
class TMossMgr;

namespace Auswertung {

inline constexpr int16_t kMoss = 119;

// The return being printed; none outside a print.
TMossMgr*& AktMoss();

// The calendar quarter that holds the day 88 days before today: the quarter whose return is due.
std::pair<QDate, QDate> OSSQuartal(const QDate& heute);

std::shared_ptr<IPipelineFactory> MossFabrik();

} // namespace Auswertung
