// The account panels of the booking dialog (balance, currency, budget line) and the cost fixing:
// the fixed codes reach the cost-accounting entry of each stored cost-accounting movement, a
// cancelled entry books nothing, and fixed codes follow an account's single full allocation.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/kore/FKoreJournalD.h"

#include "base/forms/GekuerzterText.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "tests/Zahlen.h"

#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>

#include <map>
#include <tuple>

// Drives the booking dialog through typed keys, mouse clicks and menu actions against a test
// database, then checks the account panels, the focus, the journal list and the stored cost
// movements. The helpers build on one another: bisSoll() leaves the focus in the debit field,
// which konto() then requires before it types a number. Accounts, cost centres and cost types are
// stored as records first, because the dialog reacts to an account's allocation and to codes it
// can find. Messages and modal forms are announced to ui.services before the key or command that
// brings them up.
class BuchenDKontoAnzeige : public BuchenD {
protected:
    // Voucher fields typed up to the debit field.
    void bisSoll()
    {
        // Three values are typed, each closed with Return, which carries the focus on to the next
        // field, so the order date, document type, voucher number is fixed.
        buchenDTaste(dialog, Qt::Key_Home);
        for (const char* t : {"15032024", "1", "K1"}) {
            buchenDTippen(dialog, QString::fromLatin1(t));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        // A failed ASSERT leaves just this helper, not the calling test; the focus check in
        // konto() then reports the wrong position again.
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    }
    void konto(QLineEdit* feld, const char* nr)
    {
        // The keys go to the dialog, not to the field passed in, so the focus decides where the
        // number lands; feld serves for this check alone.
        ASSERT_EQ(QApplication::focusWidget(), feld);
        buchenDTippen(dialog, QString::fromLatin1(nr));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // An expense account with cost accounting by cost centre; one allocation line when given.
    int32_t koreKonto(const char* nr, int32_t kst = 0, const char* wert = "100")
    {
        // Two IDs are in play: the caller gets the ID of the TBaseKonto record, while the cost
        // accounting setting and the allocation line hang on the fSachkonto_ID read from it.
        const int32_t kto = kontoVon(sachkonto(nr, saAufwand));
        TBaseKonto k;
        k.SetKeyKonto_ID(kto);
        k.GetPB()->Curr();
        gebucht([&] {
            TBaseSachkonto sk;
            sk.SetKeyID(k.fSachkonto_ID);
            sk.GetPB()->Curr();
            sk.SKostenrechnung_Nr(kkKostenstellen);
            sk.GetPB()->Update();
        });
        // With kst 0 the account has cost accounting but no allocation, so it can propose no cost
        // centre. Otherwise wert is a percentage: "100" is a full allocation to one cost centre,
        // "50" leaves half unassigned.
        if (kst != 0)
            qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& a) {
                a.fSachkonto_ID = k.fSachkonto_ID;
                a.fKostenstelle_ID = kst;
                // On the first call this may insert the cost type record while the allocation
                // record is still being filled.
                a.fKostenart_ID = kostenart();
                a.SAufteilungsart_Nr(atProzent);
                a.fWert = C(wert);
            });
        return kto;
    }
    // The one cost type of the allocations.
    static int32_t kostenart()
    {
        // Looks for an existing cost type first and inserts KA1 only when none is read (status
        // other than 0), so several koreKonto() calls in one test share a single cost type.
        TBaseKostenart r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.GetPB()->First();
        if (r.GetPB()->status() == 0)
            return r.fID;
        return qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& a) { a.SCode(QStringLiteral("KA1")); })->fID;
    }
    static int32_t kostenstelle(const char* code)
    {
        return qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) { r.SCode(QString::fromLatin1(code)); })->fID;
    }
    void fixierenAn()
    {
        // The menu item is a toggle: a second trigger hides the panel again, so this may be called
        // only while fixing is off.
        dialog->miKstKtrFixieren->trigger();
        ASSERT_TRUE(dialog->pnKoreFix->isVisible());
    }
    // Expected amounts are formatted by BuchenDBetragText instead of being written out, which
    // keeps the number format out of the tests.
    static QString betrag(const char* b) { return BuchenDBetragText(C(b)); }
};

TEST_F(BuchenDKontoAnzeige, EachSideShowsItsAccountsBalanceAndCurrencyAndTheSavedLineMovesIt)
{
    const int32_t kasse = kontoVon(sachkonto("2700"));
    // This voucher debits the bank account with 80 and credits 2700 with 80, which gives the
    // balances 80 and -80 seen below. The 20 booked later turns them into 100 and -100, and makes
    // two voucher heads in all.
    belegGespeichert("A1", {{bank, kasse, "80.00"}});
    oeffnen();
    bisSoll();
    konto(dialog->edSoll, "2800");
    EXPECT_EQ(dialog->edSSaldo->text(), betrag("80")) << "the voucher stored before";
    EXPECT_EQ(dialog->lbSWaehrung->text(), QStringLiteral("EUR"));
    EXPECT_EQ(dialog->lbSBudget->text(), QStringLiteral("Sachkonto")) << "without a budget display the account kind";
    EXPECT_TRUE(dialog->edHSaldo->text().isEmpty());
    // The debit account is fixed, so the next line shows it with the new balance.
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    buchenDKurzwahl(dialog, Qt::Key_F);
    // konto() insists on the focus being in its field, and the step before worked in the debit
    // field, so the credit field is clicked first.
    QTest::mouseClick(dialog->edHaben, Qt::LeftButton);
    konto(dialog->edHaben, "2700");
    EXPECT_EQ(dialog->edHSaldo->text(), betrag("-80"));
    buchenDTippen(dialog, QStringLiteral("20,00"));
    buchenDTaste(dialog, Qt::Key_Return);
    buchenDTippen(dialog, QStringLiteral("Text"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().koepfe, 2);
    // 80 from the stored voucher plus the 20 just saved; the panel has to be read anew after
    // saving, not kept from the moment the account was entered.
    EXPECT_EQ(dialog->edSSaldo->text(), betrag("100"));
    EXPECT_EQ(dialog->edHSaldo->text(), betrag("-100")) << "carried over into the next line";
}

TEST_F(BuchenDKontoAnzeige, TheBudgetLineFollowsTheChosenDisplay)
{
    const int32_t aufwand = kontoVon(sachkonto("7000", saAufwand));
    // The amount of 100 counts as already used, together with the March turnover of 300 - 50 =
    // 250, so 350 is used. The budget up to March is 100 + 150 = 250 and for the year 250 + 750 =
    // 1000. That leaves 250 - 350 = -100 up to March and 1000 - 350 = 650 for the year.
    jahrSaldoSchreiben(j2024, aufwand, C("100"), false);
    // Budget 1000 over the year, 250 of it up to March; turnovers 300 debit and 50 credit in March.
    const struct {
        int monat;
        const char *budget, *soll, *haben;
    } monate[] = {{1, "100", "0", "0"}, {3, "150", "300", "50"}, {12, "750", "0", "0"}};
    for (const auto& m : monate) {
        TSaldoMonat r;
        monatFuellen(r, aufwand, 2024, m.monat, C(m.soll), C(m.haben));
        // Both budget fields carry the same value, so the expected texts hold whichever of the two
        // the display reads.
        r.fBudget_1 = C(m.budget);
        r.fBudget_2 = C(m.budget);
        gebucht([&] { r.GetPB()->Insert(); });
    }
    oeffnen();
    const struct {
        QAction* item;
        const char* text;
    } faelle[] = {{dialog->miAktuellesBudget, "Bud.:250.00 EUR"},
                  {dialog->miJahresBudget, "Bud.:1,000.00 EUR"},
                  {dialog->miRestBudget, "Bud.:-100.00 EUR"},
                  {dialog->miRestJahresBudget, "Bud.:650.00 EUR"},
                  {dialog->miKeinBudget, "Sachkonto"}};
    bisSoll();
    konto(dialog->edSoll, "7000");
    for (const auto& f : faelle) {
        // The account is entered once before the loop, so switching the display must rewrite the
        // label by itself, without the account being typed again. The last case goes back to the
        // account kind.
        f.item->trigger();
        EXPECT_TRUE(f.item->isChecked());
        EXPECT_EQ(dialog->lbSBudget->text(), qktest::ZahlenIn(f.text)) << f.item->text().toStdString();
    }
}

// "Zurücksetzen" empties the fixed cost centre, cost unit and profit centre.
TEST_F(BuchenDKontoAnzeige, ResetEmptiesTheFixedCostCodes)
{
    kostenstelle("K20");
    oeffnen();
    fixierenAn();
    buchenDUeberschreiben(dialog, dialog->edKstXChg, QStringLiteral("K20"));
    // Clicking into another field makes the cost centre field lose the focus, which is when a
    // typed code is checked and taken over.
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    // Without a filled field beforehand, the check for empty fields after the reset would prove
    // nothing.
    ASSERT_EQ(dialog->edKstXChg->text(), QStringLiteral("K20"));
    // No cost unit or profit centre record is stored here, so these two codes are set directly
    // instead of being typed and checked.
    dialog->edKtrXChg->setText(QStringLiteral("T1"));
    dialog->edProfitXChg->setText(QStringLiteral("P1"));
    QTest::mouseClick(dialog->nbReset, Qt::LeftButton);
    for (QLineEdit* e : {dialog->edKstXChg, dialog->edKtrXChg, dialog->edProfitXChg})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_TRUE(dialog->pnKoreFix->isVisible()) << "fixing stays on";
}

TEST_F(BuchenDKontoAnzeige, FixedCostCodesReachTheCostEntryOfEachCostMovementAndACancelBooksNothing)
{
    const int32_t kst = kostenstelle("K10");
    kostenstelle("K20");
    // The account has no allocation of its own, so the K20 that reaches the cost entry below can
    // come only from the fixed code.
    koreKonto("6000");
    oeffnen();
    std::vector<std::pair<int32_t, QString>> erfasst;
    bool ok = true;
    // Stands in for the cost entry form: it records the account and the proposed cost centre and
    // answers with ok. Since ok is captured by reference, changing it later turns the same
    // callback into a cancel. The callback refers to locals of this test and must not be called
    // after its body ends.
    BuchenDDialoge().KoreErfassen = [&](TBaseKontoBewegung& kb, const TBuchenDKoreVorgabe& v) {
        erfasst.emplace_back(int32_t(kb.fKonto_ID), v.Kostenstelle);
        return ok;
    };
    Q_UNUSED(kst);
    fixierenAn();
    // An unknown code is not kept; a known one stands in its table's spelling.
    const struct {
        const char* getippt;
        const char* bleibt;
    } codes[] = {{"XX", ""}, {"k20", "K20"}};
    // The order matters: "XX" is emptied and "k20" becomes "K20", and that last value stays in the
    // field for the booking that follows.
    for (const auto& c : codes) {
        buchenDUeberschreiben(dialog, dialog->edKstXChg, QString::fromLatin1(c.getippt));
        QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
        EXPECT_EQ(dialog->edKstXChg->text(), QString::fromLatin1(c.bleibt));
    }
    buchenDTaste(dialog, Qt::Key_Home);
    tippen({"15032024", "1", "K1", "6000", "2800", "50,00", "Miete"});
    ASSERT_EQ(erfasst.size(), 1u) << "the bank side has no cost accounting";
    EXPECT_EQ(erfasst[0].first, steuerKontoVon("6000"));
    EXPECT_EQ(erfasst[0].second, QStringLiteral("K20"));
    EXPECT_EQ(dialog->edKstXChg->text(), QStringLiteral("K20")) << "fixed for the next line";

    // Taken after the successful booking, so the comparison at the end shows that the cancelled
    // one added nothing to the counted records.
    const BuchenDBestand vorher = buchenDBestand();
    ok = false;
    ui.services.ExpectMessage(QStringLiteral("Abbruch durch Kore-Buchung!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    tippen({"15032024", "1", "K2", "6000", "2800", "70,00", "Miete"});
    EXPECT_EQ(buchenDBestand(), vorher);
}

TEST_F(BuchenDKontoAnzeige, FixedCostCentreFollowsASingleFullAllocationAndIsClearedAfterTheBooking)
{
    const int32_t k10 = kostenstelle("K10");
    koreKonto("6000", k10);
    koreKonto("6100", kostenstelle("K30"), "50");
    oeffnen();
    fixierenAn();
    // Called directly to bring the enabled states up to date, as if the options menu had been
    // opened. At this point the reset item is still off, so the jump item must be disabled.
    dialog->pmOptionsPopup();
    EXPECT_TRUE(dialog->mifixierteKstKtrZuruecksetzen->isEnabled());
    EXPECT_FALSE(dialog->mifixierteKstKtrAnspringen->isEnabled()) << "only with the reset item";
    dialog->mifixierteKstKtrZuruecksetzen->trigger();
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    bisSoll();
    konto(dialog->edSoll, "6100");
    // 6100 assigns just 50 percent to K30, so no single cost centre stands for the whole amount
    // and the field stays empty.
    EXPECT_EQ(dialog->edKstXChg->text(), QString()) << "a half allocation names no cost centre";
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    // Selects the old number, so that typing 6000 replaces 6100 instead of being added to it.
    buchenDStrg(dialog, Qt::Key_A);
    konto(dialog->edSoll, "6000");
    EXPECT_EQ(dialog->edKstXChg->text(), QStringLiteral("K10"));
    konto(dialog->edHaben, "2800");
    buchenDTippen(dialog, QStringLiteral("50,00"));
    buchenDTaste(dialog, Qt::Key_Return);
    buchenDTippen(dialog, QStringLiteral("Miete"));
    // The profit centre has to exist before its code is typed, because the following assertion
    // expects the code to survive leaving the field.
    qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); });
    buchenDUeberschreiben(dialog, dialog->edProfitXChg, QStringLiteral("P1"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    ASSERT_EQ(dialog->edProfitXChg->text(), QStringLiteral("P1"));
    // "Miete" was typed before the detour to the profit centre. End moves the cursor without
    // changing the text, and Return then completes the booking from the text field.
    buchenDTaste(dialog, Qt::Key_End);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    {
        // The cost posting of the program's start books the allocation with the fixed profit centre.
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.GetPB()->First();
        ASSERT_EQ(k.GetPB()->status(), 0);
        EXPECT_EQ(k.LKst_Code().trimmed(), QStringLiteral("K10"));
        // The allocation is 100 percent, so the cost movement carries the full 50 of the line.
        EXPECT_EQ(Currency(k.fBetrag), C("50"));
        EXPECT_EQ(k.LProfitC_Code().trimmed(), QStringLiteral("P1"));
    }
    EXPECT_EQ(dialog->edProfitXChg->text(), QString()) << "cleared after the booking";
    EXPECT_EQ(dialog->edKstXChg->text(), QStringLiteral("K10")) << "proposed again by the carried-over account";

    // The second trigger of the toggle that fixierenAn() switched on.
    dialog->miKstKtrFixieren->trigger();
    EXPECT_FALSE(dialog->pnKoreFix->isVisible());
}

// A split's main line on a cost account keeps its cost lines through a correction: they come
// back in the cost booking form and are booked once, as before.
TEST_F(BuchenDKontoAnzeige, ACorrectedMainLineOnACostAccountBooksItsCostLinesAgainOnce)
{
    koreKonto("6000", kostenstelle("K10"));
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
    oeffnen();
    const auto feld = [this](const char* text) {
        buchenDTippen(dialog, QString::fromLatin1(text));
        buchenDTaste(dialog, Qt::Key_Return);
    };
    const auto bisText = [this] {
        // The number of stops between the amount and the text is left open; eight Returns are the
        // limit, so a focus that never arrives fails the test instead of looping forever. The
        // ASSERT leaves just this lambda, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        for (int i = 0; i < 8 && QApplication::focusWidget() != dialog->edText; ++i)
            buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    };
    const auto zurueck = [this] {
        // After the modal cost form has closed, the dialog has to be the active window again;
        // without an active window Qt reports no focus widget and the focus checks would fail.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
    };
    const auto kosten = [] {
        // Returns cost centre code, profit centre ID and amount for the movements in reading
        // order, so two states can be compared as a whole, including their number.
        std::vector<std::tuple<QString, int32_t, Currency>> r;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            r.emplace_back(k.LKst_Code().trimmed(), int32_t(k.fProfitcenter_ID), Currency(k.fBetrag));
        return r;
    };
    // The main line on the cost account, its counter line on the bank.
    for (const char* f : {"15032024", "1", "S1"})
        feld(f);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    // F2 moves from the debit to the credit field, so the main line is a credit of 300 on 6000 and
    // the counter line will be the debit on the bank.
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    feld("6000");
    buchenDTippen(dialog, QStringLiteral("300"));
    ASSERT_NO_FATAL_FAILURE(bisText());
    // Has to come before the text is confirmed, because that Return saves the line and opens the
    // cost form. The check for nothing pending afterwards proves that the form did appear.
    koreFormularMitProfitcenter(QStringLiteral("K10"));
    feld("Aufteilung");
    ASSERT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(dialog->SplitEroeffnet());
    zurueck();
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    feld("2800");
    // No amount is typed for the counter line: the Returns accept what the dialog proposes, and
    // the split closing afterwards shows that it balanced the voucher.
    ASSERT_NO_FATAL_FAILURE(bisText());
    feld("Bank");
    ASSERT_FALSE(dialog->SplitEroeffnet());
    const auto vorher = kosten();
    ASSERT_EQ(vorher.size(), 1u);
    EXPECT_EQ(std::get<0>(vorher[0]), QStringLiteral("K10"));
    EXPECT_EQ(std::get<1>(vorher[0]), pc);

    zurueck();
    QTreeWidget* lv = dialog->lvJournal;
    // The main line was entered first and stands at the top of the list; correcting it deletes it
    // and opens the split again.
    lv->setCurrentItem(lv->topLevelItem(0));
    ui.services.ExpectMessage(QStringLiteral("Split-Zeile wird vor der Korrektur (inkl. OP und Korezeilen) gelöscht, "
                                             "Split wird wiedereröffnet!\r\nZeile korrigieren?"),
                              mrYes);
    dialog->miKorrigiereZeile->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->IstKorrektur());
    EXPECT_TRUE(kosten().empty()) << "the main line's cost lines went with its movement";

    // Saved again, the cost booking form shows the line's split as it was.
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        ASSERT_EQ(f->lvZeilen->rowCount(), 1);
        EXPECT_EQ(f->lvZeilen->item(0, TfmKoreJournalD::spKostenstelle)->text().trimmed(), QStringLiteral("K10"));
        EXPECT_EQ(f->lvZeilen->item(0, TfmKoreJournalD::spProfitcenter)->text().trimmed(), QStringLiteral("P1"));
        f->nbOk->click();
    });
    zurueck();
    // Nothing but the text field is entered again, so the other values have to come from the line
    // being corrected.
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->IstKorrektur());
    // Comparing the whole list shows that the cost line is there once, neither missing nor
    // doubled, with its former cost centre, profit centre and amount.
    EXPECT_EQ(kosten(), vorher);
}

TEST_F(BuchenDKontoAnzeige, EnterIntoTheAmountsStopsFirstAtTheEmptyFixedCostCodesWhenTheyAreToBeTyped)
{
    koreKonto("6000");
    koreKonto("6100", kostenstelle("K20"));
    oeffnen();
    fixierenAn();
    // The jump item is enabled only together with the reset item, so the reset item has to be
    // switched on first.
    dialog->mifixierteKstKtrZuruecksetzen->trigger();
    dialog->mifixierteKstKtrAnspringen->trigger();
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    struct Fall {
        const char *name, *soll;
        bool anspringen;
        bool zurKore;
    } faelle[] = {
        {"cost account, codes empty", "6000", true, true},
        {"no cost account", "4000", true, false},
        {"the account proposes its cost centre", "6100", true, false},
        {"the jump option off", "6000", false, false},
    };
    // One case for each condition of the stop: the account has cost accounting, the codes are
    // still empty and the jump option is on. In the third case the allocation names just a cost
    // centre, yet that is enough to send the focus straight to the amounts.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The item is a toggle, so it is triggered only if its state differs from the one wanted;
        // the first three cases leave it on and the fourth switches it off.
        if (dialog->mifixierteKstKtrAnspringen->isChecked() != f.anspringen)
            dialog->mifixierteKstKtrAnspringen->trigger();
        // Each case starts from reset input, since a code left over from the case before would
        // influence where the focus goes.
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        bisSoll();
        konto(dialog->edSoll, f.soll);
        konto(dialog->edHaben, "2800");
        // The stop is expected in the profit centre field; otherwise the focus goes on to the line
        // edit of the gross amount.
        QLineEdit* erwartet = f.zurKore ? dialog->edProfitXChg : buchenDZeile(dialog->beBrutto);
        EXPECT_EQ(QApplication::focusWidget(), erwartet);
    }
}

TEST_F(BuchenDKontoAnzeige, ASplitLineOnACostAccountBooksItsAllocationAndTheListsCostCommandOpensItsCostBooking)
{
    koreKonto("6000", kostenstelle("K10"));
    qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); });
    oeffnen();
    const auto feld = [this](const char* text) {
        buchenDTippen(dialog, QString::fromLatin1(text));
        buchenDTaste(dialog, Qt::Key_Return);
    };
    // The main line on the bank, then two cost lines against it; the second balances the voucher.
    for (const char* f : {"15032024", "1", "S1"})
        feld(f);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    // Moves to the credit field, so the bank takes the main line of 300 and the cost lines of 100
    // and 200 are debits that add up to it.
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    for (const char* f : {"2800", "300", "Aufteilung"})
        feld(f);
    ASSERT_TRUE(dialog->SplitEroeffnet());
    const struct {
        const char* betrag;
        // A running total: one movement after the first line, two after the second, as nothing is
        // deleted in between.
        size_t bewegungen;
    } zeilen[] = {{"100", 1u}, {"200", 2u}};
    for (const auto& z : zeilen) {
        // Back in the dialog after the cost booking form of the line before closed.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
        feld("6000");
        buchenDTippen(dialog, QString::fromLatin1(z.betrag));
        for (int i = 0; i < 8 && QApplication::focusWidget() != dialog->edText; ++i)
            buchenDTaste(dialog, Qt::Key_Return);
        // Set up before the text is confirmed, since that Return saves the line and brings up the
        // cost form.
        koreFormularMitProfitcenter(QStringLiteral("K10"));
        feld("Teil");
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        std::vector<Currency> betraege;
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            EXPECT_EQ(k.LKst_Code().trimmed(), QStringLiteral("K10"));
            betraege.push_back(Currency(k.fBetrag));
        }
        ASSERT_EQ(betraege.size(), z.bewegungen) << z.betrag;
        // Relies on the newest movement being read last. The amount must be 100 or 200, that of
        // the split line itself, and not the 300 of the main line.
        EXPECT_EQ(betraege.back(), C(z.betrag)) << "the split line's own amount";
    }
    EXPECT_FALSE(dialog->SplitEroeffnet()) << "the second cost line balanced the voucher";

    // The list's "Kostenrechnung bearbeiten..." by the menu key on a cost line opens the cost booking
    // form on that line's cost movement.
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    dialog->miKorr->trigger();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), dialog->lvJournal);
    // The last entry of the list is the second cost line; the first line belongs to the bank and
    // has no cost movement.
    QTreeWidgetItem* kostenZeile = dialog->lvJournal->topLevelItem(dialog->lvJournal->topLevelItemCount() - 1);
    dialog->lvJournal->setCurrentItem(kostenZeile);
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        ASSERT_EQ(f->lvZeilen->rowCount(), 1);
        EXPECT_EQ(f->lvZeilen->item(0, TfmKoreJournalD::spProfitcenter)->text().trimmed(), QStringLiteral("P1"));
        f->nbOk->click();
    });
    // A context menu event with the keyboard as its reason. Its point lies near the top left
    // corner while the current item is the last one, so the command has to go by the current item.
    QContextMenuEvent taste(QContextMenuEvent::Keyboard, QPoint(5, 5), dialog->lvJournal->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dialog->lvJournal->viewport(), &taste);
    // sendEvent() returns once the event is handled, so the menu must still be open at this point;
    // a menu that blocked until it closed would leave no active popup here.
    auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menue, dialog->pmDetail);
    // Walks down with the arrow key until the wanted command is active; 60 steps are the limit, so
    // a disabled or missing command ends in the assertion below.
    for (int i = 0; i < 60 && menue->activeAction() != dialog->miKoreBearbeiten; ++i)
        QTest::keyClick(menue, Qt::Key_Down);
    ASSERT_EQ(menue->activeAction(), dialog->miKoreBearbeiten);
    QTest::keyClick(menue, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The texts beside the fields are cut, never the fields moved: a document type and two accounts
// with the longest names their records hold leave every field and button where the dialog opened
// them; the whole text stays the label's, the label inside its group.
TEST_F(BuchenDKontoAnzeige, LongAccountAndDocumentTypeTextsLeaveTheFieldsInPlace)
{
    // The text has 84 characters and the record holds 80, so storing it cuts it. The second name
    // keeps the first 79 and ends in M, which makes the two accounts distinguishable by their last
    // character.
    const QString lang = QStringLiteral("Wertberichtigungen zu Forderungen aus Lieferungen und Leistungen gegenüber WWWWWWWWW");
    ASSERT_GE(lang.size(), 80);
    const auto benannt = [&](const char* nr, const QString& name) {
        const int32_t sach = sachkonto(nr);
        gebucht([&] {
            TBaseSachkonto sk;
            sk.SetKeyID(sach);
            sk.GetPB()->Curr();
            sk.SBezeichnung(name);
            sk.GetPB()->Update();
        });
        // Read back through a fresh record, because the labels have to show the name as stored,
        // not the longer one that was passed in.
        TBaseSachkonto gelesen;
        gelesen.SetKeyID(sach);
        gelesen.GetPB()->Curr();
        return gelesen.LBezeichnung().trimmed();
    };
    const QString sollText = benannt("2850", lang);
    const QString habenText = benannt("4850", lang.left(79) + u'M');
    EXPECT_EQ(sollText.size(), 80) << "the name as long as the record holds it";
    belegart(3, "WWW", opBildung);
    oeffnen();
    QTreeWidget* liste = dialog->lvJournal;
    // Collects the visible, named line edits, buttons and group boxes with their place and size,
    // leaving out what lies inside the journal list. Positions are mapped to the dialog, so a
    // field is also noticed as moved when its group moves and its place within the group stays the
    // same.
    const auto felder = [&] {
        std::map<QString, QRect> orte;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            if (!(qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w))
                || !w->isVisible() || liste->isAncestorOf(w) || w->objectName().isEmpty())
                continue;
            orte[w->objectName()] = QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
        }
        return orte;
    };
    const std::map<QString, QRect> vorher = felder();
    // Makes sure the main fields were captured at all; a field missing from the first snapshot
    // would never be compared.
    for (const char* name : {"edBelegart", "edBelegnummer", "edSoll", "edHaben", "edText", "gbSoll", "gbHaben", "nbOk"})
        EXPECT_TRUE(vorher.count(QString::fromLatin1(name))) << name;
    buchenDTaste(dialog, Qt::Key_Home);
    for (const char* t : {"15032024", "3", "L1"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // The external voucher number may or may not come next in the sequence; if it does, it is
    // passed over empty so that konto() finds the focus in the debit field.
    if (QApplication::focusWidget() == dialog->edExtBelegnummer)
        buchenDTaste(dialog, Qt::Key_Return);
    konto(dialog->edSoll, "2850");
    konto(dialog->edHaben, "4850");
    EXPECT_EQ(dialog->lbBelegart->text(), QStringLiteral("WWW"));
    EXPECT_EQ(dialog->lbKurzSoll->text(), sollText);
    EXPECT_EQ(dialog->lbKurzHaben->text(), habenText);
    const std::map<QString, QRect> nachher = felder();
    // Compares positions as text, so that a failure prints readable coordinates and sizes.
    const auto text = [](const QRect& r) {
        return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    // Goes through the fields seen at the start: one still visible must have exactly its old
    // rectangle, one that has vanished must be a net or VAT input.
    for (const auto& [name, ort] : vorher) {
        const auto n = nachher.find(name);
        if (n != nachher.end())
            EXPECT_EQ(text(n->second), text(ort)) << name.toStdString();
        else  // accounts without VAT: the net and VAT inputs go, nothing else
            EXPECT_TRUE(name.startsWith(QLatin1String("beNetto")) || name.startsWith(QLatin1String("beMwst"))) << name.toStdString();
    }
    for (QLabel* l : {dialog->lbKurzSoll, dialog->lbKurzHaben}) {
        SCOPED_TRACE(l->objectName().toStdString());
        // The cast gives null if the label is not a TGekuerzterText, and the ASSERT stops before
        // the pointer is used.
        auto* kurz = qobject_cast<TGekuerzterText*>(l);
        ASSERT_NE(kurz, nullptr);
        EXPECT_TRUE(kurz->GezeigterText().endsWith(u'…')) << "cut: " << kurz->GezeigterText().toStdString();
        // Without its final ellipsis the shown text must be the beginning of the full one: the end
        // was cut and nothing else changed.
        EXPECT_TRUE(kurz->text().startsWith(kurz->GezeigterText().chopped(1)));
        // geometry() is relative to the parent, so it can be compared directly with the parent's
        // own rectangle.
        EXPECT_TRUE(kurz->parentWidget()->rect().contains(kurz->geometry()));
        EXPECT_GT(kurz->width(), kurz->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWW"))) << "a useful part of it";
    }
}
