#pragma once
// The print of the one-stop-shop return (list 119): its line items and its sums as two lists of
// the print forms, read from the manager the print options carry.

#include "app/vat/MossMgr.h"
#include "base/values/TypInfo.h"

#include <memory>

class TPipelineMgr;

class TMOSSCustomPrintOptions : public TObject {
public:
    TMOSSCustomPrintOptions();
    ~TMOSSCustomPrintOptions() override;
    TMossMgr& mgr() { return *FMgr; }
    TDateTime Von_Datum() const { return FMgr->Von_Datum; }
    TDateTime Bis_Datum() const { return FMgr->Bis_Datum; }

private:
    std::unique_ptr<TMossMgr> FMgr;
};

namespace MossListe {
constexpr uint16_t kMOSS = 119;
}

// The pipelines "MOSS" (user name "MossBewegung") over the line items and "MOSSSum" ("MossSumme")
// over the sums; without options (the form designer) the lists are empty.
std::unique_ptr<TPipelineMgr> ErzeugeMossPipelines(TMOSSCustomPrintOptions* optionen);

// The factory of list 119, once per process.
void MossDruckInstallieren();
void MossDruckEntfernen();
