// The year dialog's amounts: which of them can be entered in the first year of an asset taken
// over from earlier books and in a later year, the year's disposals beside its first half-year,
// and the half-years' depreciation entered with the individual method.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "app/assets/forms/FAnlagegutB2.h"
#include "app/assets/forms/FAnlagegutbewegungD.h"
#include "app/assets/forms/FTeilwertabgangD2.h"

#include "datamodel/records/DMandantKlAnlageBeweg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

// Checks the year dialog by working through the real windows: each test saves one asset, opens it
// from the register's list and double-clicks a year in the preview. The work sits in nested
// callbacks, queued with `ExpectModal` before the key or signal that opens the window, so code
// inside a callback runs while that window is open. `jahr` ends its dialog with Cancel, so amounts
// typed in one call are gone in the next. A fatal assertion leaves just the callback it stands in,
// and the surrounding steps go on.
class AfaJahrDialog : public AfaAnlagenFensterFixture {
protected:
    // Formats the expected amount with the same function the windows' amounts are compared in, so
    // the tests don't fix separators or decimals themselves.
    static QString bt(const char* v) { return BetragString(C(v)); }
    // Double click on a year of the preview; `driver` works in the year dialog, which is
    // cancelled afterwards.
    void jahr(TfmAnlagegutBuchen* d, int zeile, const std::function<void(TfmAnlagegutbewegungD*)>& driver)
    {
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        // `zeile` counts from 0, so the list must hold more rows than its value before
        // `topLevelItem(zeile)` is used below.
        ASSERT_GT(d->lvVorschau->topLevelItemCount(), zeile);
        // Must be queued before the double click, which opens the dialog. `driver` is captured by
        // value, so the queued callback holds its own copy.
        ui.services.ExpectModal(QStringLiteral("fmAnlagegutbewegungD"), [driver](TFormBase* f) {
            auto* j = qobject_cast<TfmAnlagegutbewegungD*>(f);
            ASSERT_NE(j, nullptr);
            driver(j);
            // Reached even when a fatal assertion fails inside `driver`, since that returns from
            // `driver` alone; otherwise the modal dialog would stay open.
            QTest::mouseClick(j->nbCancel, Qt::LeftButton);
        });
        d->lvVorschau->setCurrentItem(d->lvVorschau->topLevelItem(zeile));
        // Emits the signal directly, so the row needs neither to be scrolled into view nor hit by
        // a mouse position.
        emit d->lvVorschau->itemDoubleClicked(d->lvVorschau->topLevelItem(zeile), 0);
        QApplication::processEvents();
    }
    static void eingeben(TfmAnlagegutbewegungD* j, TAfaBewegBetrag b, const char* wert)
    {
        // The amounts are spread over tab pages, and an edit on a hidden page can't take the focus
        // that typing needs. This relies on the edit's direct parent being the page itself.
        j->pcBetraege->setCurrentWidget(j->Betrag(b)->parentWidget());
        afaTippen(j->Betrag(b), QString::fromLatin1(wert));
    }
};

TEST_F(AfaJahrDialog, WithTheWindowsSecondCurrencyTheYearShowsAndTakesItsAmountsInIt)
{
    drehbankZweiWaehrungen();
    const AfaZweiteWaehrung zweite;
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // With one currency the year offers no other.
    zweite.setzen("", false);
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        // `isHidden` asks whether the box itself was hidden, whatever the state of its parents.
        jahr(d, 0, [&](TfmAnlagegutbewegungD* j) { EXPECT_TRUE(j->cbAlternativWaehrung->isHidden()); });
    });
    zweite.setzen("CHF", false);
    // The helper's Escape has closed the first asset window, so this one is opened with CHF
    // already set.
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        // Switches the asset window before the year is opened; the year dialog is expected to
        // start with the same choice.
        afaTaste(d->cbAlternativWaehrung, Qt::Key_Space);
        jahr(d, 0, [&](TfmAnlagegutbewegungD* j) {
            ASSERT_FALSE(j->cbAlternativWaehrung->isHidden());
            EXPECT_EQ(j->cbAlternativWaehrung->text(), QStringLiteral("CHF"));
            EXPECT_TRUE(j->cbAlternativWaehrung->isChecked()) << "as in the asset window";
            // Bought for 5,000 in it, a fifth of that depreciated.
            EXPECT_EQ(j->Betrag(abAnlagewert_Zugang1)->GetAsCurrency(), C("5000"));
            EXPECT_EQ(j->Betrag(abBuchwert_Ende)->GetAsCurrency(), C("4000"));
            // A correction typed in it is converted into the book currency at its rate.
            eingeben(j, abAbschr_Korr1, "100");
            const TbetragRec& korr = *j->fFuerAnlagegutBewMgr->AnlagegutBewegung()->Betrag(abAbschr_Korr1);
            EXPECT_EQ(korr.InternBetragEuro(), C("100"));
            // The two amounts stand at 1 to 2, like the purchase's 5,000 to 10,000: 100 typed in
            // CHF gives 200 in the book currency.
            EXPECT_EQ(korr.InternBetragPri(), C("200"));
            afaTaste(j->cbAlternativWaehrung, Qt::Key_Space);
            EXPECT_EQ(j->Betrag(abAnlagewert_Zugang1)->GetAsCurrency(), C("10000")) << "back in the book currency";
            EXPECT_EQ(j->Betrag(abAbschr_Korr1)->GetAsCurrency(), C("200"));
        });
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("Schließen")) << "the cancelled year is put back";
    });
}

// The year's three edits each have their label, and its access key takes the cursor into the
// edit (before, one label named all three and led nowhere).
TEST_F(AfaJahrDialog, TheYearsEditsHaveTheirLabelsAndAccessKeys)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        jahr(d, 0, [&](TfmAnlagegutbewegungD* j) {
            // Each entry holds the access key, the label's full text with `&` before the key's
            // letter, and the edit it must lead to.
            const std::pair<Qt::Key, std::pair<const char*, QWidget*>> felder[] = {
                {Qt::Key_R, {"&Restnutzungsdauer:", j->edRestNutzungsdauer}},
                {Qt::Key_G, {"&Gesamtnutzungsdauer:", j->edNutzungsdauer}},
                {Qt::Key_A, {"&Abschreibungsprozent:", j->edAbschreibungsprozent}},
            };
            for (const auto& [taste, feld] : felder) {
                SCOPED_TRACE(feld.first);
                QStringList beschriftung;
                for (QLabel* l : j->findChildren<QLabel*>())
                    if (l->buddy() == feld.second)
                        beschriftung << l->text();
                // Comparing the whole list fails both when no label belongs to the edit and when
                // more than one does.
                EXPECT_EQ(beschriftung, QStringList {QString::fromUtf8(feld.first)});
                // Sending the key from the OK button puts the focus outside the three edits first,
                // so a focus found on the edit comes from the access key and not from the previous
                // round.
                afaTaste(j->nbOK, taste, Qt::AltModifier);
                EXPECT_EQ(QApplication::focusWidget(), feld.second);
            }
        });
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
}

TEST_F(AfaJahrDialog, StartValuesAreEnteredOnlyInTheFirstYearOfATakenOverAssetLaterYearsTakeCorrections)
{
    // Bought in 2020, before the register's first year 2023.
    neu({"10000", datum(2020, 5, 1), datum(2020, 5, 1), aaLinearAnlage, "10"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // The start values open in the first year. `abBewResGwg_Anfang` and `abFbIGBetrag_Anfang` are
    // not among them; they are checked as closed below.
    const TAfaBewegBetrag anfang[] = {abAnlagewert_Anfang, abBuchwert_Anfang, abStille_Rueck_Anfang, abSubventionen_Anfang,
                                      abSubventionenInvP_Anfang, abSteuerbeg_Anfang, abBewResStille_Anfang, abBewResSubv_Anfang,
                                      abBewResInvP_Anfang, abBewResSteuerbeg_Anfang};
    // A subset of `anfang`. Of the four left out, only `abAnlagewert_Anfang` is checked again
    // after the write-up; the test says nothing about the other three.
    const TAfaBewegBetrag nachZuschreibung[] = {abSubventionen_Anfang, abSubventionenInvP_Anfang, abSteuerbeg_Anfang,
                                                abBewResSteuerbeg_Anfang, abBewResSubv_Anfang, abBewResInvP_Anfang};
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        jahr(d, 0, [&](TfmAnlagegutbewegungD* j) {
            for (TAfaBewegBetrag x : anfang)
                EXPECT_TRUE(j->Betrag(x)->isEnabled()) << TAnlagegutBeweg::BetragName(x);
            for (TAfaBewegBetrag x : {abAbschr_Korr1, abAbschr_Korr2, abAbschr_Zuschr2})
                EXPECT_TRUE(j->Betrag(x)->isEnabled()) << TAnlagegutBeweg::BetragName(x);
            EXPECT_FALSE(j->Betrag(abBewResGwg_Anfang)->isEnabled()) << "no valuation reserve";
            EXPECT_FALSE(j->Betrag(abFbIGBetrag_Anfang)->isEnabled());
            EXPECT_FALSE(j->Betrag(abAnlagewert_Ende)->isEnabled()) << "computed values are shown only";
            // A start book value of 6,000 loses the year's 1,000 at once.
            eingeben(j, abBuchwert_Anfang, "6000");
            EXPECT_EQ(j->Betrag(abBuchwert_Anfang)->text(), bt("6000"));
            // The 1,000 equals a tenth of the purchase value of 10,000, the asset being spread
            // over ten years: 6,000 - 1,000 = 5,000.
            EXPECT_EQ(j->Betrag(abBuchwert_Ende)->text(), bt("5000"));
        });
        jahr(d, 1, [&](TfmAnlagegutbewegungD* j) {
            for (TAfaBewegBetrag x : anfang)
                EXPECT_FALSE(j->Betrag(x)->isEnabled()) << TAnlagegutBeweg::BetragName(x);
            for (TAfaBewegBetrag x : {abAbschr_Korr1, abAbschr_Korr2, abAbschr_Zuschr2})
                EXPECT_TRUE(j->Betrag(x)->isEnabled()) << TAnlagegutBeweg::BetragName(x);
            // A write-up opens the start values it brings back.
            eingeben(j, abAbschr_Zuschr2, "100");
            // Leaving the edit with Tab is enough to open these; the dialog has not been
            // confirmed.
            for (TAfaBewegBetrag x : nachZuschreibung)
                EXPECT_TRUE(j->Betrag(x)->isEnabled()) << TAnlagegutBeweg::BetragName(x);
            EXPECT_FALSE(j->Betrag(abAnlagewert_Anfang)->isEnabled());
        });
        // No save question is expected here although amounts were typed, because both year dialogs
        // were cancelled.
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
}

TEST_F(AfaJahrDialog, AStartBookValueConfirmedInTheFirstYearIsShownAsTheAssetsStartValue)
{
    neu({"10000", datum(2020, 5, 1), datum(2020, 5, 1), aaLinearAnlage, "10"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        ASSERT_GT(d->lvVorschau->topLevelItemCount(), 0);
        // Queued by hand instead of through `jahr`, which would cancel the dialog; here OK must
        // carry the value into the asset.
        ui.services.ExpectModal(QStringLiteral("fmAnlagegutbewegungD"), [this](TFormBase* f) {
            auto* j = qobject_cast<TfmAnlagegutbewegungD*>(f);
            ASSERT_NE(j, nullptr);
            eingeben(j, abBuchwert_Anfang, "6000");
            QTest::mouseClick(j->nbOK, Qt::LeftButton);
        });
        d->lvVorschau->setCurrentItem(d->lvVorschau->topLevelItem(0));
        emit d->lvVorschau->itemDoubleClicked(d->lvVorschau->topLevelItem(0), 0);
        QApplication::processEvents();
        ASSERT_NE(d->AfaManager()->BuchwertAnfang(), nullptr);
        EXPECT_EQ(d->AfaManager()->BuchwertAnfang()->InternBetragPri(), C("6000"));
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beBuchwertanfang)->GetAsCurrency(), C("6000"));
        // Compared with the manager's own value rather than a fixed number: what matters is that
        // the window shows the remaining life the manager now holds.
        EXPECT_EQ(d->edRestnutzungsdauer->GetAsCurrency(), d->AfaManager()->RestnutzungsdauerAnfang);
        // The confirmed year leaves the asset changed, so Escape asks whether to save. The answer
        // must be queued before the key is sent.
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
}

TEST_F(AfaJahrDialog, TheYearShowsItsDisposalsAndTakesTheHalfYearsDepreciationWithTheIndividualMethod)
{
    // 1,000 over five years is 200 a year. A full year's depreciation in 2023 leaves the book
    // value of 800 that 2024 starts with.
    neu({"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        // 400 of the 1,000 leave on 20.03.2024 without depreciation.
        ui.services.ExpectModal(QStringLiteral("fmTeilwertabgangD2"), [](TFormBase* f) {
            auto* t = qobject_cast<TfmTeilwertabgangD2*>(f);
            ASSERT_NE(t, nullptr);
            afaDatumTippen(t->edDatum, QStringLiteral("20032024"));
            QTest::mouseClick(t->rbTeilwertabgang, Qt::LeftButton);
            afaTippen(t->beBetrag, QStringLiteral("400"));
            afaTaste(t->cbOhneAbschreibung, Qt::Key_Space);
            // The figures below hold only for a disposal without depreciation, so the test stops
            // filling in the dialog if the box did not switch on.
            ASSERT_TRUE(t->cbOhneAbschreibung->isChecked());
            QTest::mouseClick(t->nbOk, Qt::LeftButton);
        });
        afaTaste(d->bnAbgang, Qt::Key_Space);
        jahr(d, 0, [](TfmAnlagegutbewegungD* j) {
            // The labels must be empty, not show a zero amount.
            for (QLabel* l : {j->lbAnlagewertAbgang0, j->lbAbschrAbgang0, j->lbBuchwertAbgang0})
                EXPECT_EQ(l->text(), QString()) << "no disposal in 2023";
        });
        // 2024 starts with 1,000 at a book value of 800: the 400 take 320 of book value and 80
        // of depreciation with them.
        jahr(d, 1, [](TfmAnlagegutbewegungD* j) {
            // The share is that of the purchase value, 400 of 1,000. The same 40% of the book
            // value of 800 gives the 320 below, and 400 - 320 the 80.
            EXPECT_EQ(j->lbAnlagewertAbgang0->text(), QStringLiteral("40%  ") + bt("400"));
            EXPECT_EQ(j->lbBuchwertAbgang0->text(), bt("320"));
            EXPECT_EQ(j->lbAbschrAbgang0->text(), bt("80"));
            EXPECT_FALSE(j->Betrag(abAbschr_Aktuell1_Alleine)->isEnabled()) << "the method computes it";
            // Choosing the individual method is what opens the half-years' depreciation, closed
            // just before.
            afaTaste(j->rbIndividuell, Qt::Key_Space);
            ASSERT_TRUE(j->rbIndividuell->isChecked());
            EXPECT_TRUE(j->Betrag(abAbschr_Aktuell1_Alleine)->isEnabled());
            EXPECT_TRUE(j->Betrag(abAbschr_Aktuell2_Alleine)->isEnabled());
            eingeben(j, abAbschr_Aktuell1_Alleine, "100");
            EXPECT_EQ(j->Betrag(abAbschr_Aktuell1_Alleine)->text(), bt("100"));
            // The disposal of March falls in the first half-year, so both reductions count: 800 -
            // 320 - 100 = 380.
            EXPECT_EQ(j->Betrag(abBuchwert_Halbjahr)->text(), bt("380"));
        });
        // The year dialogs were cancelled, but the disposal was confirmed with OK, so the asset
        // still counts as changed.
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
}

} // namespace
