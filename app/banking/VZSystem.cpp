/*
 * Hands formula text six objects of the open client under property names, one getter behind each.
 * Two are wrappers that this object creates on first request and owns; the other four are pointers
 * held elsewhere and looked up anew at each call, so they follow the program's current client.
 */
#include "app/banking/VZSystem.h"

#include "app/printing/ListenDaten.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"

// The unique_ptr members point to types that the header only forward-declares, so constructor and
// destructor are defined here, where those types are complete.
TVZSystem::TVZSystem() = default;
TVZSystem::~TVZSystem() = default;

// The currency records are read on first use and kept while the formulas of one text run.
TDruckMandantInland* TVZSystem::LMandantInland()
{
    if (!fMandantInland)
        fMandantInland = std::make_unique<TDruckMandantInland>();
    return fMandantInland.get();
}

TDruckMandantInfo* TVZSystem::LMandantInfo()
{
    if (!fMandantInfo)
        fMandantInfo = std::make_unique<TDruckMandantInfo>();
    return fMandantInfo.get();
}

// Null while no FibuInfo exists.
DFibuKl::TMandant* TVZSystem::LMandant() const { return FibuInfo ? FibuInfo->Mandant() : nullptr; }
TFirma* TVZSystem::LFirmenStamm() const { return firmenStamm; }
TMandantDivEinstRec* TVZSystem::LDiverseEinstellungen() const { return MandantDivEinstellung; }
TMandantDivEinst2Rec* TVZSystem::LDiverseEinstellungen2() const { return MandantDivEinstellung2; }

// The property names are what formula texts refer to; renaming one breaks texts that users have
// stored.
QK_DEFINE_CLASS_EX(TVZSystem, "VZOptionenHlp", [](auto& m) {
    m.AddProp(QStringLiteral("MandantInland"), TDruckMandantInland::StaticClass()->ClassInfo(), QK_GETOBJ(TVZSystem, LMandantInland),
              nullptr);
    m.AddProp(QStringLiteral("MandantInfo"), TDruckMandantInfo::StaticClass()->ClassInfo(), QK_GETOBJ(TVZSystem, LMandantInfo), nullptr);
    m.AddProp(QStringLiteral("Mandant"), DFibuKl::TMandant::StaticClass()->ClassInfo(), QK_GETOBJ(TVZSystem, LMandant), nullptr);
    m.AddProp(QStringLiteral("FirmenStamm"), TFirma::StaticClass()->ClassInfo(), QK_GETOBJ(TVZSystem, LFirmenStamm), nullptr);
    m.AddProp(QStringLiteral("DiverseEinstellungen"), TMandantDivEinstRec::StaticClass()->ClassInfo(),
              QK_GETOBJ(TVZSystem, LDiverseEinstellungen), nullptr);
    m.AddProp(QStringLiteral("DiverseEinstellungen2"), TMandantDivEinst2Rec::StaticClass()->ClassInfo(),
              QK_GETOBJ(TVZSystem, LDiverseEinstellungen2), nullptr);
})
