/*
 * Gives value-filter formulas a read-only view of the open client. The property names registered
 * at the end lead to getters that fetch the current pointer when a formula asks, so the object
 * keeps no copy of client, settings or year. One shared instance serves as the expression context
 * from SetupFilterSytem until FinalizeFilterSytem.
 */
#include "app/masterdata/FilterSytem.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"

#include "base/records/Filters.h"

#include <memory>

namespace {
std::unique_ptr<TFilterSytem>& filterSytemInstanz()
{
    static std::unique_ptr<TFilterSytem> instanz;
    return instanz;
}
} // namespace

// Without FibuInfo the result is null instead of a call through a null pointer.
DFibuKl::TMandant* TFilterSytem::LMandant() const { return FibuInfo ? FibuInfo->Mandant() : nullptr; }
TFirma* TFilterSytem::LFirmenStamm() const { return firmenStamm; }
TBuchungsjahr* TFilterSytem::LBuchungsjahr() const { return AktBuchungsJahr; }
TMandantDivEinstRec* TFilterSytem::LDiverseEinstellungen() const { return MandantDivEinstellung; }
TMandantDivEinst2Rec* TFilterSytem::LDiverseEinstellungen2() const { return MandantDivEinstellung2; }

void TFilterSytem::SetupFilterSytem()
{
    filterSytemInstanz() = std::make_unique<TFilterSytem>();
    TValueFilter::FExpressionContext() = TInstance(filterSytemInstanz().get());
}

void TFilterSytem::FinalizeFilterSytem()
{
    // The context lets go of the instance before it is freed, so that filters are not left with a
    // pointer to a destroyed object.
    TValueFilter::FExpressionContext() = TInstance();
    filterSytemInstanz().reset();
}

QK_DEFINE_CLASS_EX(TFilterSytem, "FilterSytem", [](auto& m) {
    m.AddProp(QStringLiteral("Mandant"), DFibuKl::TMandant::StaticClass()->ClassInfo(), QK_GETOBJ(TFilterSytem, LMandant), nullptr);
    m.AddProp(QStringLiteral("FirmenStamm"), TFirma::StaticClass()->ClassInfo(), QK_GETOBJ(TFilterSytem, LFirmenStamm), nullptr);
    m.AddProp(QStringLiteral("Buchungsjahr"), TBuchungsjahr::StaticClass()->ClassInfo(), QK_GETOBJ(TFilterSytem, LBuchungsjahr), nullptr);
    m.AddProp(QStringLiteral("DiverseEinstellungen"), TMandantDivEinstRec::StaticClass()->ClassInfo(),
              QK_GETOBJ(TFilterSytem, LDiverseEinstellungen), nullptr);
    m.AddProp(QStringLiteral("DiverseEinstellungen2"), TMandantDivEinst2Rec::StaticClass()->ClassInfo(),
              QK_GETOBJ(TFilterSytem, LDiverseEinstellungen2), nullptr);
})
