/*
 * Checks that InstallControlFormHooks makes the rights mode use the style's security colours and
 * the overlay pictures from the control resources.
 */
#include "base/controls/CCtrlsStyle.h"
#include "base/controls/FormHooks.h"
#include "base/forms/Security.h"

#include <gtest/gtest.h>

namespace {

TEST(FormHooks, RightsModeTakesTheStyleColoursAndOverlayPictures)
{
    InstallControlFormHooks();
    EXPECT_EQ(RestrictionColor(crNone), ColorToQColor(clSecEnabled()));
    EXPECT_EQ(RestrictionColor(crDisabled), ColorToQColor(clSecDisabled()));
    EXPECT_EQ(RestrictionColor(crHidden), ColorToQColor(clSecHidden()));
    EXPECT_EQ(RestrictionOfColor(ColorToQColor(clSecHidden())), crHidden);
    // A colour that belongs to no restriction reads as crNone.
    EXPECT_EQ(RestrictionOfColor(QColor(1, 2, 3)), crNone);
    for (TRightRestriction r : {crNone, crDisabled, crHidden}) {
        EXPECT_FALSE(SecurityOverlayPicture(r).isNull()) << int(r);
        EXPECT_EQ(SecurityOverlayPicture(r).size(), CCtrlsResourceBitmap(17 + int(r)).size());
    }
    // The hooks are global, so they are taken out again for the tests that follow.
    SecurityStyleColor = nullptr;
    SecurityOverlayPicture = nullptr;
}

} // namespace
