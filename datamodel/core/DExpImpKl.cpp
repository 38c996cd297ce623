#include "datamodel/core/DExpImpKl.h"

#include "datamodel/core/DKlRelations.h"

namespace DExpImpKl {

void TExpImpKopf::AutoInit()
{
    DExpImpBase::TBaseExpImpKopf::AutoInit();
    SExportart_Nr(DExpImpBase::eaSignatur);
}

TDDEnum* TExpImpKopf::LExportart()
{
    return DKlRel::EnumRel(this, DExpImpBase::rExpImpKopfExportart, fExportart_ID, DExpImpBase::dbExpImp);
}

TExpImpDaten* TExpImpKopf::LExpImpDaten()
{
    return DKlRel::ToMany<TExpImpDaten>(this, DExpImpBase::rExpImpKopfExpImpDaten, fID, 1);
}

TExpImpDaten* TExpImpKopf::LExpImpDaten_Segment()
{
    return DKlRel::ToMany<TExpImpDaten>(this, DExpImpBase::rExpImpKopfExpImpDaten, fID, 0);
}

TExpImpKopf* TExpImpDaten::LExpImpKopf()
{
    return DKlRel::ToOne<TExpImpKopf>(this, DExpImpBase::rExpImpDatenExpImpKopf, fExpImp_ID, &TExpImpKopf::SetKeyID);
}

void TExpImpDaten::SExpImpKopf(TExpImpKopf* value) { fExpImp_ID = value ? value->fID : 0; }

QK_DEFINE_CLASS(TExpImpKopf, "DExpImpKl")
QK_DEFINE_CLASS(TExpImpDaten, "DExpImpKl")

} // namespace DExpImpKl
