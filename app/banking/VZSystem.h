#pragma once
// The object that purpose-text formulas see as "System": the open client's currency context,
// client information, client record, company record and settings, as the program holds them.

#include "base/values/TypInfo.h"

#include <memory>

namespace DFibuKl {
class TMandant;
}
class TDruckMandantInfo;
class TDruckMandantInland;
class TFirma;
class TMandantDivEinstRec;
class TMandantDivEinst2Rec;

class TVZSystem : public TPersistent {
    QK_OBJECT(TVZSystem, TPersistent, TClassInfo)
public:
    TVZSystem();
    ~TVZSystem() override;
    TVZSystem(const TVZSystem&) = delete;
    TVZSystem& operator=(const TVZSystem&) = delete;

    TDruckMandantInland* LMandantInland();
    TDruckMandantInfo* LMandantInfo();
    DFibuKl::TMandant* LMandant() const;
    TFirma* LFirmenStamm() const;
    TMandantDivEinstRec* LDiverseEinstellungen() const;
    TMandantDivEinst2Rec* LDiverseEinstellungen2() const;

private:
    std::unique_ptr<TDruckMandantInland> fMandantInland;
    std::unique_ptr<TDruckMandantInfo> fMandantInfo;
};
