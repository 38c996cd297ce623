// What every window gets from the program's start: restricted components take the colours of
// the control style and its overlay pictures, and the rich-text controls one spell checker.

#include "app/program/Programm.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/controls/FormHooks.h"
#include "base/dialogs/Hunspellchecker.h"
#include "base/forms/Security.h"

#include <QtCore/QCoreApplication>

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

TEST(FormHooks, TheStartInstallsOneSpellCheckerForTheRichTextControls)
{
    Programm::Installieren();
    auto installed = std::dynamic_pointer_cast<THunspellchecker>(TSpellchecker::GetIt());
    ASSERT_NE(installed, nullptr);
    Programm::Entfernen();
    Programm::Installieren();
    EXPECT_EQ(TSpellchecker::GetIt(), installed) << "one checker per process";
    QString aff, dic;
    if (THunspellchecker::FindDictionary(QCoreApplication::applicationDirPath(), {QStringLiteral("/usr/share/hunspell")}, aff, dic)) {
        EXPECT_TRUE(installed->IsReady());
        EXPECT_FALSE(installed->CheckWord(QStringLiteral("Buchhaltnug")));
    }
    Programm::Entfernen();
    THunspellchecker::Finit();
    EXPECT_EQ(TSpellchecker::GetIt(), nullptr);
}

} // namespace
