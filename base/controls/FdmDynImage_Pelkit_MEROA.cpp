/*
 * Creates one module of this style on demand and registers it as an image source.
 */
#include "base/controls/FdmDynImage_Pelkit_MEROA.h"

#include <memory>

namespace {

std::unique_ptr<TdmDynImage_Pelkit_MEROA> gInstance;

} // namespace

TdmDynImage_Pelkit_MEROA::TdmDynImage_Pelkit_MEROA(QObject* owner) : TdmDynImagePelkitStyle(0x8F412D, 0xFFFFFF, owner)
{
    setObjectName(QStringLiteral("dmDynImage_Pelkit_MEROA"));
}

void TdmDynImage_Pelkit_MEROA::RegisterMe()
{
    if (!gInstance)
        gInstance = std::make_unique<TdmDynImage_Pelkit_MEROA>();
    // The store gets a plain pointer, so gInstance has to keep the module alive.
    TDynImageStore::GetGlb()->RegisterGroup(DynImageGroup_Pelkit, gInstance.get());
}
