// The date prompt worked with keys: one date or two, and cancelling keeps the defaults.

#include "app/masterdata/FDatum.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "app/masterdata/tests/StammdatenTasten.h"

#include <gtest/gtest.h>

namespace {


// Each ExpectModal is registered before the call that opens the dialog, because its lambda plays
// the user while DatumAbfragen is still running. The results can be checked only after that call
// returns.
TEST(DatumAbfrage, OneOrTwoDatesAndCancelKeepsTheDefaults)
{
    TScriptedUiScope ui;
    // one date: the upper line is hidden and the typed date comes back
    ui.services.ExpectModal(QStringLiteral("fmDatum"), [](TFormBase* f) {
        auto* d = static_cast<TfmDatum*>(f);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Datum"));
        EXPECT_EQ(d->lbTitel->text(), QStringLiteral("ab Stichtag:"));
        // isVisibleTo asks whether the field would show together with the dialog, so the answer
        // does not depend on the dialog being on screen.
        EXPECT_FALSE(d->edDatum2->isVisibleTo(d));
        EXPECT_EQ(d->edDatum->text(), QStringLiteral("01.03.2026"));
        stammtest::Tippe(d->edDatum, QStringLiteral("15.04.2026"));
        d->nbOk->click();
    });
    bool ok = false;
    EXPECT_EQ(TfmDatum::DatumAbfragen(QStringLiteral("ab Stichtag:"), QDate(2026, 3, 1), ok), QDate(2026, 4, 15));
    EXPECT_TRUE(ok);

    // two dates
    ui.services.ExpectModal(QStringLiteral("fmDatum"), [](TFormBase* f) {
        auto* d = static_cast<TfmDatum*>(f);
        EXPECT_TRUE(d->edDatum2->isVisibleTo(d));
        EXPECT_EQ(d->lbTitel2->text(), QStringLiteral("Von Datum"));
        // The second field holds the "from" date and the first the date that is returned.
        stammtest::Tippe(d->edDatum2, QStringLiteral("01.01.2026"));
        stammtest::Tippe(d->edDatum, QStringLiteral("31.01.2026"));
        d->nbOk->click();
    });
    // Passed by reference and overwritten on Ok: the call returns 31.01.2026 while this variable
    // changes from 01.01.2025 to 01.01.2026.
    QDate von(2025, 1, 1);
    EXPECT_EQ(TfmDatum::DatumAbfragen(QStringLiteral("Bis Datum"), QDate(2025, 12, 31), ok, QStringLiteral("Von Datum"), von),
              QDate(2026, 1, 31));
    EXPECT_TRUE(ok);
    EXPECT_EQ(von, QDate(2026, 1, 1));

    // closed by the window's close box: the defaults stay
    ui.services.ExpectModal(QStringLiteral("fmDatum"), [](TFormBase* f) {
        auto* d = static_cast<TfmDatum*>(f);
        // Typed before closing, so the test shows that an edited value is dropped and not merely
        // that an untouched one stays.
        stammtest::Tippe(d->edDatum2, QStringLiteral("05.05.2030"));
        f->close();
    });
    QDate von2(2025, 1, 1);
    EXPECT_EQ(TfmDatum::DatumAbfragen(QStringLiteral("Bis Datum"), QDate(2025, 12, 31), ok, QStringLiteral("Von Datum"), von2),
              QDate(2025, 12, 31));
    // The flag was true after the call before, so the cancelled call must have reset it.
    EXPECT_FALSE(ok);
    EXPECT_EQ(von2, QDate(2025, 1, 1));

    ui.services.ExpectModal(QStringLiteral("fmDatum"), [](TFormBase* f) { f->close(); });
    // With no default given, cancelling yields an invalid date.
    EXPECT_FALSE(TfmDatum::DatumAbfragen().isValid());
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

} // namespace
