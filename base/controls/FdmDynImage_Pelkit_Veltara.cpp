/*
 * Creates this style's single module on first use and registers it under the group constant.
 */
#include "base/controls/FdmDynImage_Pelkit_Veltara.h"

#include <memory>

namespace {

std::unique_ptr<TdmDynImage_Pelkit_Veltara> gInstance;

} // namespace

TdmDynImage_Pelkit_Veltara::TdmDynImage_Pelkit_Veltara(QObject* owner) : TdmDynImagePelkitStyle(0x67431F, 0x67431F, owner)
{
    setObjectName(QStringLiteral("dmDynImage_Pelkit_Veltara"));
}

void TdmDynImage_Pelkit_Veltara::RegisterMe()
{
    if (!gInstance)
        gInstance = std::make_unique<TdmDynImage_Pelkit_Veltara>();
    // Ownership stays with gInstance; a repeated call registers the same module again.
    TDynImageStore::GetGlb()->RegisterGroup(DynImageGroup_Pelkit, gInstance.get());
}
