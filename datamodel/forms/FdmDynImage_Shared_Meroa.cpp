/*
 * Supplies one brand's fixed table of colours and texts and passes it, with the installation's
 * picture folder and web address, to the shared base, which does all the look-ups.
 */
#include "datamodel/forms/FdmDynImage_Shared_Meroa.h"

namespace {

// The position is the key: id n reads entry n - 1, so the order must not change.
const std::array<TdmDynImageSharedBrand::TEintrag, DynImageSharedCount> kDynImageSharedMeroa = {{
    {DynImageSharedRGB(255, 255, 255), "MEROA"},
    {DynImageSharedRGB(21, 68, 142), "MEROA Finanzbuchhaltung"},
    {DynImageSharedRGB(143, 143, 143), "MEROA FIBU"},
    {DynImageSharedRGB(240, 240, 240), nullptr},
    {DynImageSharedRGB(199, 199, 198), ""},
    {DynImageSharedRGB(199, 199, 198), ""},
    {DynImageSharedRGB(199, 199, 198), ""},
    {DynImageSharedRGB(167, 167, 166), ""},
    {0, ""},
}};

} // namespace

TdmDynImage_Shared_MEROA::TdmDynImage_Shared_MEROA(QObject* owner)
    : TdmDynImageSharedModule(kDynImageSharedMeroa, BildOrdner(QStringLiteral("MEROA")), WebAdresse(), owner)
{
    setObjectName(QStringLiteral("dmDynImage_Shared_MEROA"));
}
