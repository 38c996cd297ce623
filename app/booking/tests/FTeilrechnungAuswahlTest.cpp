// The choice of down-payment invoices on a real root form, worked with keys as the window system
// delivers them: Space checks and unchecks a row and so chooses its invoice, F12 confirms, Escape
// cancels; the rows show number, type, date, amounts and text as designed.

#include "BuchenTasten.h"
#include "TeilrechnungFixture.h"

#include "app/booking/FTeilrechnungAuswahl.h"

#include "base/controls/CCtrlsLists.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"

#include <QtGui/QStandardItemModel>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <vector>

namespace {

// Puts scripted UI services and a real main form around each test, so that the selection window
// opens as it would inside the program while a callback works it. SetUp installs the services
// before it creates the form, and TearDown goes the other way: the form is deleted first, then the
// former services return, and the base fixture closes last.
class FTeilrechnungAuswahlTest : public TeilrechnungFixture {
protected:
    void SetUp() override
    {
        TeilrechnungFixture::SetUp();
        // A failed ASSERT in the base only returns from that function; without this test the setup
        // would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        previous = SetUiServices(&ui);
        mainForm = TFormBase::CreateForm<BuchenHauptform>();
        Application().SetMainForm(mainForm);
        mainForm->Show();
    }
    void TearDown() override
    {
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0) << "dialogs expected but not shown";
        // The application has to let go of the main form before it is deleted, or it would keep a
        // pointer to a destroyed window.
        Application().SetMainForm(nullptr);
        delete mainForm;
        // Objects released with deleteLater would otherwise wait for an event loop; here they go
        // while the scripted services are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetUiServices(previous);
        TeilrechnungFixture::TearDown();
    }

    static void key(QWidget* window, int k)
    {
        BuchenTaste(window, k, k == Qt::Key_Space ? QStringLiteral(" ") : QString());
    }
    static void activate(QWidget* window) { BuchenAktivieren(window); }

    TScriptedUiServices ui;
    BuchenHauptform* mainForm = nullptr;
    TUiServices* previous = nullptr;
};

} // namespace

TEST_F(FTeilrechnungAuswahlTest, RowsShowTheCandidates)
{
    rechnung(kundeKto, "A1", 2, "1234.5", "P1", true);
    const int32_t schluss = rechnung(kundeKto, "S1", 28, "5000", "P1", false);
    std::unique_ptr<TfmTeilrechnungAuswahl> f(TFormBase::CreateForm<TfmTeilrechnungAuswahl>());
    suche(*f->mgr(), schluss);
    ui.ExpectModal("fmTeilrechnungAuswahl", [&](TFormBase* form) {
        auto* d = static_cast<TfmTeilrechnungAuswahl*>(form);
        activate(d);
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Teilrechnungsauswahl"))) << d->windowTitle().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), d->vtTeilrechnungen);
        QStringList kopf;
        for (int c = 0; c < d->fModel->columnCount(); ++c)
            kopf << d->fModel->horizontalHeaderItem(c)->text();
        EXPECT_EQ(kopf.join(u'|'), QStringLiteral("Nummer|Art|Datum|Betrag|Offen|Text"));
        // S1 itself is no candidate: of the two invoices only A1 gets a row.
        ASSERT_EQ(d->fModel->rowCount(), 1);
        QStringList zeile;
        for (int c = 0; c < d->fModel->columnCount(); ++c)
            zeile << d->fModel->item(0, c)->text();
        // The amounts in the user's separators.
        const QString betrag = u'1' + FormatSettings().ThousandSeparator + QStringLiteral("234") + FormatSettings().DecimalSeparator + QStringLiteral("50");
        // With dot and comma as separators 1234.5 reads "1.234,50". Both %1 take that value, since
        // Offen equals Betrag here, and the closing bar stands before the empty Text column.
        EXPECT_EQ(zeile.join(u'|'), QStringLiteral("A1|AR|02.03.2024|%1|%1|").arg(betrag)) << zeile.join(u'|').toStdString();
        EXPECT_EQ(d->fModel->item(0, TfmTeilrechnungAuswahl::spBetrag)->textAlignment() & Qt::AlignHorizontal_Mask,
                  Qt::AlignRight);
        EXPECT_EQ(d->fModel->item(0, 0)->checkState(), Qt::Checked);
        key(d, Qt::Key_Escape);
    });
    EXPECT_EQ(f->ShowData(dmChange), mrCancel);
}

TEST_F(FTeilrechnungAuswahlTest, SpaceChoosesAndTheClosingKeyDecides)
{
    struct Fall {
        const char* name;
        std::vector<int> tasten; // keys in the list before closing
        int schliessen;
        int ergebnis;
        // Compared with the manager's list, not with the rows on screen. The escape case expects
        // the new check to remain there: cancelling takes nothing back, so a caller must go by the
        // result.
        std::vector<bool> gewaehlt; // after closing
    };
    // The sums 1000, 500, 1000 start as unchosen, chosen, unchosen.
    const Fall faelle[] = {
        {"untouched", {}, Qt::Key_F12, mrOk, {false, true, false}},
        {"first checked", {Qt::Key_Space}, Qt::Key_F12, mrOk, {true, true, false}},
        {"second unchecked, third checked", {Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space}, Qt::Key_F12, mrOk,
         {false, false, true}},
        {"checked twice", {Qt::Key_Space, Qt::Key_Space}, Qt::Key_F12, mrOk, {false, true, false}},
        {"escape", {Qt::Key_Space}, Qt::Key_Escape, mrCancel, {true, true, false}},
    };
    rechnung(kundeKto, "A1", 2, "1000", "P1", true);
    rechnung(kundeKto, "A2", 3, "500", "P1", true);
    rechnung(kundeKto, "A3", 4, "1000", "P1", true);
    const int32_t schluss = rechnung(kundeKto, "S1", 28, "5000", "P1", false);
    // Each case searches again with a new form over the same invoices and so starts from false,
    // true, false, whatever the case before it left.
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        std::unique_ptr<TfmTeilrechnungAuswahl> f(TFormBase::CreateForm<TfmTeilrechnungAuswahl>());
        suche(*f->mgr(), schluss);
        ui.ExpectModal("fmTeilrechnungAuswahl", [&](TFormBase* form) {
            auto* d = static_cast<TfmTeilrechnungAuswahl*>(form);
            activate(d);
            ASSERT_EQ(QApplication::focusWidget(), d->vtTeilrechnungen);
            // The first row is current on opening, so a lone Space turns A1. In the third case
            // Down and Space take A2 from true to false, then Down and Space take A3 from false to
            // true.
            for (int k : fall.tasten)
                key(d, k);
            key(d, fall.schliessen);
            if (fall.schliessen == Qt::Key_F12)
                EXPECT_EQ(QApplication::focusWidget(), d->btOk) << "OK takes the focus first";
        });
        EXPECT_EQ(f->ShowData(dmChange), fall.ergebnis);
        // A different count ends the test here, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(f->mgr()->TeilrechnungListe().Count(), int(fall.gewaehlt.size()));
        for (size_t i = 0; i < fall.gewaehlt.size(); ++i)
            EXPECT_EQ(f->mgr()->TeilrechnungListe().Items(int(i))->LAusgewaehlt(), fall.gewaehlt[i]) << i;
    }
}
