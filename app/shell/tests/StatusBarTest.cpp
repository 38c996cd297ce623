// Layout rules of the status bar, the title texts and the fitting of the background picture.

#include "app/shell/FMainSharedStatus.h"

#include <gtest/gtest.h>

using namespace FMainSharedStatus;

TEST(StatusBarLayout, NarrowBarShrinksPanelsOneFourAndFiveEquallyNeverTwoAndThree)
{
    TPanelWidths w {215, 130, 96, 200, 200, 200};
    // Others take 826; a bar of 886 leaves 60, 60 short of 120.
    PanelNullAnpassen(w, 886, 100);
    EXPECT_EQ(w, (TPanelWidths {120, 110, 96, 200, 180, 180}));
}

TEST(StatusBarLayout, PanelNullTakesTheFreeWidthAndNeverLessThanHundred)
{
    struct Case {
        TPanelWidths in;
        int bar;
        int scale;
        TPanelWidths out;
    };
    const Case cases[] = {
        {{0, 0, 96, 200, 200, 0}, 1000, 100, {504, 0, 96, 200, 200, 0}},
        // Nothing to shrink: the shortfall stays, panel 0 gets its minimum.
        {{0, 0, 96, 200, 0, 0}, 300, 100, {120, 0, 96, 200, 0, 0}},
        // Scaled minimum 150 at 125 %: panel 4 gives the 46 missing pixels.
        {{0, 0, 96, 200, 200, 0}, 600, 125, {150, 0, 96, 200, 154, 0}},
        // At 50 % the minimum is 60, but panel 0 never gets less than 100.
        {{0, 0, 96, 200, 200, 0}, 400, 50, {100, 0, 96, 200, 44, 0}},
    };
    for (const Case& c : cases) {
        TPanelWidths w = c.in;
        PanelNullAnpassen(w, c.bar, c.scale);
        EXPECT_EQ(w, c.out) << c.bar << " " << c.scale;
    }
}

TEST(StatusBarLayout, UpdateTextOffsetFollowsTheScale)
{
    EXPECT_EQ(UpdateTextOffset(100), QPoint(20, 1));
    EXPECT_EQ(UpdateTextOffset(0), QPoint(20, 1));
    EXPECT_EQ(UpdateTextOffset(125), QPoint(25, 1));
    EXPECT_EQ(UpdateTextOffset(200), QPoint(40, 2));
}

TEST(StatusBarLayout, TimePanelIsWrittenOnlyWhenTheMinuteChanges)
{
    TMainStatusBar bar;
    const QDateTime t(QDate(2026, 3, 9), QTime(8, 5, 1));
    EXPECT_TRUE(bar.ZeitAnzeigen(t));
    EXPECT_EQ(bar.PanelText(2), "09.03.2026 08:05");
    EXPECT_FALSE(bar.ZeitAnzeigen(t.addSecs(30)));
    EXPECT_EQ(bar.ZeitSchreibvorgaenge(), 1);
    EXPECT_TRUE(bar.ZeitAnzeigen(t.addSecs(60)));
    EXPECT_EQ(bar.ZeitSchreibvorgaenge(), 2);
}

TEST(StatusBarLayout, DoubleClicksByPanel)
{
    TMainStatusBar bar;
    bar.resize(1000, 20);
    bar.show();
    // 504, 0, 96, 200, 200, 0
    EXPECT_EQ(bar.DoppelklickAuf(10), TMainStatusBar::dkSystemInfo);
    EXPECT_EQ(bar.DoppelklickAuf(550), TMainStatusBar::dkNeuAnmeldenMandant);
    EXPECT_EQ(bar.DoppelklickAuf(700), TMainStatusBar::dkNeuAnmeldenMandant);
    EXPECT_EQ(bar.DoppelklickAuf(850), TMainStatusBar::dkNeuAnmelden);
    EXPECT_EQ(bar.DoppelklickAuf(1500), TMainStatusBar::dkNeuAnmelden);
}

TEST(StatusBarTexts, TitleAndPanels)
{
    EXPECT_EQ(AnwendungsTitel("Bravell", 12, "MUSTER", "ADMIN"), "Bravell [12 MUSTER | ADMIN]");
    EXPECT_EQ(MandantPanelText(0, ""), "Mandant: 0 ");
    EXPECT_EQ(BenutzerPanelText("ANNA"), "Benutzer: ANNA");
}

TEST(BackgroundPicture, FittingKinds)
{
    struct Case {
        QSize pic;
        QSize area;
        int kind;
        QRect out;
    };
    const Case cases[] = {
        // A portrait picture fitted into a landscape window: full height, centred horizontally.
        {{100, 200}, {800, 400}, 1, QRect(300, 0, 200, 400)},
        // Landscape picture in a narrower area: full width.
        {{400, 100}, {200, 200}, 1, QRect(0, 75, 200, 50)},
        // Covering: the portrait picture takes the full width.
        {{100, 200}, {800, 400}, 2, QRect(0, -600, 800, 1600)},
        // Unscaled: centred, odd remainders rounded up.
        {{101, 51}, {200, 100}, 0, QRect(50, 25, 101, 51)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BildRechteck(c.pic, c.area, c.kind), c.out) << c.kind;
}
