/*
 * Shows a form at 125 percent and checks that edits too narrow for their scaled mask get a font
 * one point smaller, while a wide one keeps the form's.
 */
#include "base/controls/CCtrls.h"
#include "base/controls/tests/ControlsTestSupport.h"
#include "base/forms/FBase.h"

namespace {

class FormScaling : public ctltest::ControlsFixture {
protected:
    void TearDown() override
    {
        // The percentage is global and would otherwise scale the forms of later tests.
        glbScaledPrz = 100;
        ControlsFixture::TearDown();
    }
};

// A date, time or week edit whose mask no longer fits after scaling takes a point less.
TEST_F(FormScaling, NarrowDateAndTimeEditsTakeASmallerFont)
{
    std::unique_ptr<TFormBase> f(TFormBase::CreateForm<TFormBase>());
    QFont designed = f->font();
    designed.setPointSize(9);
    f->setFont(designed);
    auto* narrow = new TDateEdit(f.get());
    narrow->setGeometry(10, 10, 30, 22);
    auto* wide = new TDateEdit(f.get());
    wide->setGeometry(10, 40, 300, 22);
    auto* time = new TTimeEdit(f.get());
    time->setGeometry(10, 70, 20, 22);
    // Set before Show, as the form takes up the scaling when shown.
    glbScaledPrz = 125;
    f->Show();
    ASSERT_EQ(f->ScaledPercent(), 125);
    const qreal scaled = f->font().pointSizeF();
    EXPECT_GT(scaled, 9.0);
    EXPECT_DOUBLE_EQ(narrow->font().pointSizeF(), scaled - 1);
    EXPECT_DOUBLE_EQ(time->font().pointSizeF(), scaled - 1);
    EXPECT_DOUBLE_EQ(wide->font().pointSizeF(), scaled) << "an edit that still fits keeps its font";
    // 300 * 125 / 100 = 375.
    EXPECT_EQ(wide->width(), 375);
}

} // namespace
