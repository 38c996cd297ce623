#pragma once
// The employer-number list of the evaluations window (list 109): every vendor with an employer
// number and the social insurance's answer whether it is on the list of contractors exempt from
// contractor liability.

#include <cstdint>
#include <memory>

class IPipelineFactory;
class TSVAGHDARecMgr;

namespace Auswertung {

inline constexpr int16_t kDienstgebernummern = 109;

// The vendors being printed; none outside a print.
TSVAGHDARecMgr*& AktDienstgebernummern();

std::shared_ptr<IPipelineFactory> DienstgebernummernFabrik();

} // namespace Auswertung
