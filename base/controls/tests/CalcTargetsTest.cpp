/*
 * Runs the calculator on a focused edit and checks both directions: the text the calculator starts
 * with and the value the edit holds after OK. The fixture registers the control targets, and its
 * Calculate scripts the modal form before showing it, so the driver lambda works while the dialog
 * is up. Each edit gets the focus first, because ShowModalCalc receives no control as an argument.
 */
#include "base/controls/CalcTargets.h"
#include "base/controls/CCtrls.h"
#include "base/controls/tests/ControlsTestSupport.h"
#include "base/forms/FCalculator.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QPushButton>

namespace {

class CalculatorTargets : public ctltest::ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        RegisterControlCalcTargets();
    }
    void TearDown() override
    {
        // The scripted services only collect their failures, so they are turned into test failures
        // here; a pending count above zero would mean that an expected calculator did not appear.
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0);
        ControlsFixture::TearDown();
    }
    // Runs the calculator for the focused control: the driver works the shown calculator.
    void Calculate(const std::function<void(TfmCalculator*)>& driver)
    {
        ui.ExpectModal("fmCalculator", [&](TFormBase* f) { driver(static_cast<TfmCalculator*>(f)); });
        TfmCalculator::ShowModalCalc();
    }
};

TEST_F(CalculatorTargets, NumericEditStartsWithPointNumberAndTakesTheDoubledValue)
{
    auto* e = new TNumericEdit(host.get());
    e->SetPunctuated(true);
    e->SetAsCurrency(Currency::FromString("1234.56"));
    ASSERT_EQ(e->text(), "1.234,56");
    Focus(e);
    Calculate([](TfmCalculator* calc) {
        EXPECT_EQ(calc->edResult->text(), "1234.56") << "decimal point, no separators";
        calc->edResult->setText(calc->edResult->text() + "*2");
        calc->PressButton("=");
        EXPECT_EQ(calc->edResult->text(), "2469.12");
        calc->btOk->click();
    });
    EXPECT_EQ(e->GetAsCurrency(), Currency::FromString("2469.12"));
    EXPECT_EQ(e->text(), "2.469,12");

    auto* n = new TNumericEdit(host.get());
    n->SetDecimalLen(0);
    n->SetAsLongint(7);
    QApplication::setActiveWindow(host.get());  // back from the calculator
    Focus(n);
    Calculate([](TfmCalculator* calc) {
        EXPECT_EQ(calc->edResult->text(), "7");
        calc->edResult->setText("7 \\ 2");
        calc->btOk->click();
    });
    EXPECT_EQ(n->GetAsLongint(), 3);
}

TEST_F(CalculatorTargets, DateEditTakesTheDateOfTheResultText)
{
    auto* d = new TDateEdit(host.get());
    d->SetAsDateTime(StrToDate("01.03.2024"));
    Focus(d);
    Calculate([](TfmCalculator* calc) {
        EXPECT_EQ(calc->edResult->text(), "'01.03.2024'") << "a date edit hands its text";
        calc->edResult->setText("'15.04.2024'");
        calc->btOk->click();
    });
    EXPECT_EQ(d->GetAsDateTime(), StrToDate("15.04.2024"));
}

} // namespace
