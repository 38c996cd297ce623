// The date dialog worked with keys: a range in whole months, a single date, cancel keeping the
// dates, and a range that is empty or runs backwards refused until the user corrects it.

#include "app/balances/FDatumVonBis.h"
#include "app/balances/tests/FensterAktiv.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/controls/CCtrls.h"

namespace {

// Types digits into a date field from its start.
void datumTippen(TfmDatumVonBisEingabeD* f, TDateEdit* feld, const QString& ziffern)
{
    // The keys below go to the form, so the focus decides which field receives them; the pending
    // events are processed first so that the focus change has taken effect.
    feld->setFocus();
    QApplication::processEvents();
    // Home puts the cursor before the first digit; without it the digits would start wherever the
    // cursor happened to stand.
    buchenDTaste(f, Qt::Key_Home);
    buchenDTippen(f, ziffern);
}

using DatumVonBis = BuchenD;

TEST_F(DatumVonBis, WholeMonthsRunFromTheFirstToTheLastDay)
{
    // Registered before the call further down, because the dialog runs modally inside
    // DatumVonBisEingeben and this handler has to work it from there.
    ui.services.ExpectModal(QStringLiteral("fmDatumVonBisEingabeD"), [](TFormBase* form) {
        auto* f = qobject_cast<TfmDatumVonBisEingabeD*>(form);
        ASSERT_NE(f, nullptr);
        fensterAktiv(f);
        EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Datumseingabe")));
        EXPECT_EQ(f->lbInfo->text(), QStringLiteral("Vergleichszeitraum"));
        // With whole months asked for (third argument true) a field takes month and year only:
        // 032024 becomes 1 March as the start, 052024 becomes 31 May as the end.
        datumTippen(f, f->edVon, QStringLiteral("032024"));
        datumTippen(f, f->edBis, QStringLiteral("052024"));
        buchenDTaste(f, Qt::Key_F12);
    });
    QDate von(2023, 1, 1), bis(2023, 12, 31);
    EXPECT_TRUE(DatumVonBisEingeben(von, bis, true, QStringLiteral("Vergleichszeitraum")));
    EXPECT_EQ(von, QDate(2024, 3, 1));
    EXPECT_EQ(bis, QDate(2024, 5, 31));

    // Escape keeps the dates.
    ui.services.ExpectModal(QStringLiteral("fmDatumVonBisEingabeD"), [](TFormBase* form) {
        auto* f = qobject_cast<TfmDatumVonBisEingabeD*>(form);
        fensterAktiv(f);
        // January 2020 differs from the March 2024 left by the first run, so a date taken over
        // despite Escape would show in the check of von.
        datumTippen(f, f->edVon, QStringLiteral("012020"));
        buchenDTaste(f, Qt::Key_Escape);
    });
    EXPECT_FALSE(DatumVonBisEingeben(von, bis, true, QString()));
    EXPECT_EQ(von, QDate(2024, 3, 1));
}

TEST_F(DatumVonBis, ASingleDateShowsOnlyItsField)
{
    ui.services.ExpectModal(QStringLiteral("fmDatumVonBisEingabeD"), [](TFormBase* form) {
        auto* f = qobject_cast<TfmDatumVonBisEingabeD*>(form);
        fensterAktiv(f);
        EXPECT_FALSE(f->edVon->isVisible());
        // The single date is entered in the end field, which is relabelled; the start field stays
        // hidden.
        EXPECT_EQ(f->lbBis->text(), QStringLiteral("&Datum"));
        datumTippen(f, f->edBis, QStringLiteral("15032024"));
        buchenDTaste(f, Qt::Key_F12);
    });
    // Starts as a null date, so the value checked below can only come from the dialog.
    QDate d;
    EXPECT_TRUE(DatumEingeben(d, false, QString()));
    EXPECT_EQ(d, QDate(2024, 3, 15));
}

TEST_F(DatumVonBis, AnEmptyOrBackwardRangeIsRefusedUntilCorrected)
{
    ui.services.ExpectModal(QStringLiteral("fmDatumVonBisEingabeD"), [this](TFormBase* form) {
        auto* f = qobject_cast<TfmDatumVonBisEingabeD*>(form);
        fensterAktiv(f);
        // A zero date stands for an empty field and draws the first refusal.
        f->edVon->SetAsDateTime(TDateTime(0));
        // The answer has to be registered before F12, since the message appears while that key is
        // handled.
        ui.services.ExpectMessage(QStringLiteral("Bitte Von- und Bis-Datum eingeben!"), mrOk);
        buchenDTaste(f, Qt::Key_F12);
        EXPECT_TRUE(f->isVisible()) << "still open";
        fensterAktiv(f);
        // 1 June lies after the end date of 31 March passed in below, so the range now runs
        // backwards.
        datumTippen(f, f->edVon, QStringLiteral("01062024"));
        ui.services.ExpectMessage(QStringLiteral("Das Von-Datum liegt nach dem Bis-Datum!"), mrOk);
        buchenDTaste(f, Qt::Key_F12);
        EXPECT_TRUE(f->isVisible());
        fensterAktiv(f);
        datumTippen(f, f->edVon, QStringLiteral("01012024"));
        buchenDTaste(f, Qt::Key_F12);
    });
    QDate von(2024, 1, 1), bis(2024, 3, 31);
    EXPECT_TRUE(DatumVonBisEingeben(von, bis, false, QString()));
    EXPECT_EQ(von, QDate(2024, 1, 1));
    EXPECT_EQ(bis, QDate(2024, 3, 31));
}

} // namespace
