#pragma once
// The employer-number list of the evaluations window (list 109): every vendor with an employer
// number and the social insurance's answer whether it is on the list of contractors exempt from
// contractor liability.

#include "base/values/TypInfo.h"

#include <cstdint>
#include <memory>

class IPipelineFactory;
class TSVAGHDARecMgr;

namespace Auswertung {

inline constexpr int16_t kDienstgebernummern = 109;

// The print options of list 109: the vendors and their answers the list prints, owned.
class TDienstgebernummernCustomPrintOptions : public TObject {
public:
    TDienstgebernummernCustomPrintOptions();
    ~TDienstgebernummernCustomPrintOptions() override;
    TSVAGHDARecMgr& mgr() { return *fMgr; }

private:
    std::unique_ptr<TSVAGHDARecMgr> fMgr;
};

std::shared_ptr<IPipelineFactory> DienstgebernummernFabrik();

} // namespace Auswertung
