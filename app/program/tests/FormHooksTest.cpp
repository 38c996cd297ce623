// The rights mode of every window, as the program's start installs it: restricted components
// take the colours of the control style and its overlay pictures.

#include "app/program/Programm.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/controls/FormHooks.h"
#include "base/forms/Security.h"

#include <gtest/gtest.h>

namespace {

TEST(FormHooks, RightsModeTakesTheStyleColoursAndOverlayPictures)
{
    Programm::Installieren();
    ASSERT_TRUE(SecurityStyleColor) << "the start installs the style's colours";
    ASSERT_TRUE(SecurityOverlayPicture) << "the start installs the overlay pictures";
    EXPECT_EQ(RestrictionColor(crNone), ColorToQColor(clSecEnabled()));
    EXPECT_EQ(RestrictionColor(crDisabled), ColorToQColor(clSecDisabled()));
    EXPECT_EQ(RestrictionColor(crHidden), ColorToQColor(clSecHidden()));
    EXPECT_EQ(RestrictionOfColor(ColorToQColor(clSecHidden())), crHidden);
    EXPECT_EQ(RestrictionOfColor(QColor(1, 2, 3)), crNone);
    for (TRightRestriction r : {crNone, crDisabled, crHidden}) {
        EXPECT_FALSE(SecurityOverlayPicture(r).isNull()) << int(r);
        EXPECT_EQ(SecurityOverlayPicture(r).size(), CCtrlsResourceBitmap(17 + int(r)).size());
    }
    Programm::Entfernen();
    SecurityStyleColor = nullptr;
    SecurityOverlayPicture = nullptr;
}

} // namespace
