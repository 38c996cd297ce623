#pragma once
// The one-stop-shop return of the evaluations window (list 119): the pipeline factory that hands
// the sums of the print options' return to the return's form, and the period the page proposes.

#include <QtCore/QDate>

#include <memory>
#include <utility>

class IPipelineFactory;

namespace Auswertung {

inline constexpr int16_t kMoss = 119;

// The calendar quarter that holds the day 88 days before today: the quarter whose return is due.
std::pair<QDate, QDate> OSSQuartal(const QDate& heute);

std::shared_ptr<IPipelineFactory> MossFabrik();

} // namespace Auswertung
