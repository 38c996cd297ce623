// The execution-date dialog as the user meets it: dates before today become today, a date too far
// ahead is refused with the focus kept in the field, Escape aborts silently, F12 confirms.

#include "BankingFixture.h"

#include "app/banking/FDatumAuswahl.h"

#include "base/controls/CCtrls.h"
#include "base/records/SSMkAccRecord.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

using DatumAuswahl = banktest::BankingFixture;

// Key presses and focus queries need an active window, and activation arrives as an event. The
// loop therefore pumps events for up to 50 rounds of at most 10 ms and ends early once the window
// is active.
void aktiv(TFormBase* f)
{
    f->activateWindow();
    QApplication::setActiveWindow(f);
    for (int i = 0; i < 50 && !f->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Home puts the cursor at the start of the field, so the eight digits fill it from the left
// without separators: 5 March 2025 is typed as 05032025.
void datumTippen(TfmDatumAuswahl* f, const QDate& d)
{
    f->edDatum->setFocus();
    QApplication::processEvents();
    QTest::keyClick(f->edDatum, Qt::Key_Home);
    QTest::keyClicks(f->edDatum, d.toString(QStringLiteral("ddMMyyyy")));
}

TEST_F(DatumAuswahl, ADateBeforeTodayBecomesTodayAndTheUrgencyFollowsTheChoice)
{
    for (bool dringend : {false, true}) {
        // The handler is queued before the call under test, because the dialog runs inside
        // FrageDurchfuehrungsdatum and control returns here after F12.
        ui.services.ExpectModal(QStringLiteral("fmDatumAuswahl"), [dringend](TFormBase* form) {
            auto* f = qobject_cast<TfmDatumAuswahl*>(form);
            ASSERT_NE(f, nullptr);
            aktiv(f);
            EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Eingabe")));
            EXPECT_EQ(f->edDatum->GetAsDateTime().DatePart(), TDateTime::Today().DatePart());
            EXPECT_EQ(f->gxDurchfuehrungsArt->isEnabled(), dringend);
            EXPECT_TRUE(f->rbDurchfuehrungsArt1->isChecked());
            // Alt+D leads back to the date from anywhere in the dialog.
            f->nbOk->setFocus();
            QApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), f->edDatum);
            if (dringend) {
                f->rbDurchfuehrungsArt2->setFocus();
                QTest::keyClick(f->rbDurchfuehrungsArt2, Qt::Key_Space);
                EXPECT_TRUE(f->rbDurchfuehrungsArt2->isChecked());
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        });
        // Yesterday goes in. The dialog opens with today, and the reference parameter comes back
        // as today.
        TDateTime d(TDateTime::Today().DatePart() - 1);
        // The return value reports the urgent choice. The second radio button is chosen in the
        // pass where urgency is offered, so the result equals dringend in both passes.
        EXPECT_EQ(EB::FrageDurchfuehrungsdatum(dringend, d, 15), dringend);
        EXPECT_EQ(d.DatePart(), TDateTime::Today().DatePart());
    }
}

TEST_F(DatumAuswahl, ADateTooFarAheadIsRefusedAndEscapeAbortsSilently)
{
    const QDate heute = TDateTime::Today().ToDate();
    ui.services.ExpectModal(QStringLiteral("fmDatumAuswahl"), [this, heute](TFormBase* form) {
        auto* f = qobject_cast<TfmDatumAuswahl*>(form);
        aktiv(f);
        datumTippen(f, heute.addDays(16));
        // Queued before F12, since the refusal appears while that key press is handled.
        ui.services.ExpectMessage(QStringLiteral("höchstens 15 Tage über dem Erstellungsdatum"), mrOk);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f->edDatum);
        // Exactly 15 days ahead is still accepted, so the limit is inclusive; 16 was the first
        // refused value.
        datumTippen(f, heute.addDays(15));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    TDateTime d = TDateTime::Today();
    EB::FrageDurchfuehrungsdatum(false, d, 15);
    EXPECT_EQ(d.ToDate(), heute.addDays(15));

    ui.services.ExpectModal(QStringLiteral("fmDatumAuswahl"), [](TFormBase* form) {
        aktiv(form);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Escape leaves through an exception instead of a return value, so callers cannot mistake an
    // abort for "not urgent".
    EXPECT_THROW(EB::FrageDurchfuehrungsdatum(true, d, 15), ESilentRIViolation);
}

} // namespace
