// G/L budgets: the prior-year takeovers and the increase with rounding over the accounts of one
// kind of the open fiscal year.

#include "app/costtools/FBudget.h"
#include "app/costtools/KoreBudget.h"
#include "app/costtools/SachkontoBudget.h"
#include "app/costtools/tests/FensterTippen.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/tests/StammMdiHost.h"
#include "app/services/tests/StdWaitProtokoll.h"
#include "app/shell/FMainShared.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSaldo.h"

// Exercises the G/L budget functions and their windows on stored month balances and compares the
// twelve months read back. SetUp makes 2025 the current fiscal year through the global
// AktBuchungsJahr and adds two expense accounts and one balance-sheet account. Tests store months
// with schreiben or umsatz, act through SachkontoBudget or a list opened by liste, and check with
// lesen and zeile. A modal window or message is announced to ui.services before the action that
// raises it, since its handler runs inside that action. The main window is created by the first
// call of liste, so tests without a list have none to tear down.
class SachkontoBudget_ : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure is
        // asked for here; otherwise accounts would be created on a half-built fixture.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Kore::LiesID(jahr2025, j2025));
        // The global points at the fixture's own member, so the current year lives as long as the
        // test. Tests of other years point it at a record of their own.
        AktBuchungsJahr = &jahr2025;
        a4000 = konto("4711", saAufwand);
        a4100 = konto("4811", saAufwand);
        b2000 = konto("2711", saBestand);
    }
    void TearDown() override
    {
        if (host) {
            // Windows closed with deleteLater are still waiting for their deletion here.
            // Delivering those events first lets them go while their main window exists; after
            // that the application forgets the main form, and the host is deleted last.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Application().SetMainForm(nullptr);
            delete host;
        }
        KoreBuchung::TearDown();
    }
    // Element 0 is January, so month m stands at index m - 1. The result has twelve elements
    // whatever is stored, which lets it be compared with a whole expected year at once.
    static std::vector<Currency> lesen(int32_t konto, int y)
    {
        std::vector<Currency> r;
        for (int m = 1; m <= 12; ++m)
            r.push_back(SachkontoBudget::Lesen(konto, QDate(y, m, 1)));
        return r;
    }
    // Writes as many months as there are values, from January on, and leaves the rest of the year
    // as it was. A vector with the single value 1000 changes January and nothing else, so a test
    // that needs empty later months has to zero them first.
    static void schreiben(int32_t konto, int y, const std::vector<Currency>& werte)
    {
        for (size_t i = 0; i < werte.size(); ++i)
            SachkontoBudget::Schreiben(konto, QDate(y, int(i) + 1, 1), werte[i]);
    }
    // Builds the typical result of an even spread, where the last month takes the rounding rest:
    // 1000 / 12 gives 83.33, eleven of them make 916.63, and December gets 83.37.
    static std::vector<Currency> elfUnd(const char* elf, const char* letzter)
    {
        std::vector<Currency> r(11, C(elf));
        r.push_back(C(letzter));
        return r;
    }
    // Tells a missing month record from one with a budget of zero, which the amounts of lesen do
    // not show. The key is account, year, month and foreign currency 0, the same record that
    // Schreiben fills; status 0 after Curr means it was found.
    static bool hatMonat(int32_t konto, int y, int m)
    {
        TSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Konto(konto, int16_t(y), int16_t(m), 0);
        s.GetPB()->Curr();
        return s.GetPB()->status() == 0;
    }
    // A debit turnover of the account in a month, as a posting leaves it in the month balance.
    void umsatz(int32_t konto, int y, int m, const char* betrag)
    {
        // Looks for the month's record first, because schreiben may already have created it with a
        // budget. Then the record is updated and its budget stays; otherwise a new one is
        // initialised with its key fields and the client's primary currency. The turnover is set,
        // not added, so a second call for the same month replaces the first amount.
        gebucht([&] {
            TSaldoMonat s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyNach_Konto(konto, int16_t(y), int16_t(m), 0);
            s.GetPB()->Curr();
            const bool neu = s.GetPB()->status() != 0;
            if (neu) {
                s.Init();
                s.fKonto_ID = konto;
                s.fJahr = int16_t(y);
                s.fMonat = int16_t(m);
                s.fFremdwaehrung_ID = 0;
                s.fWaehrung_1_ID = mandantInland->Waehrung_Primaer()->ID;
            }
            s.fSoll_Umsatz = C(betrag);
            s.fSoll_Umsatz_Euro = C(betrag);
            if (neu)
                s.GetPB()->Insert();
            else
                s.GetPB()->Update();
        });
    }

    // The list the menu entry opened, as a child window of the main window.
    template <class B>
    B* liste(const char* befehl)
    {
        // One host serves the whole test, so a second list opens in the same main window. It has
        // to be the application's main form before the command runs.
        if (!host) {
            host = new stammtest::StammMdiHost;
            Application().SetMainForm(host);
            host->show();
        }
        auto b = FMainFibuModulBefehle().value(QString::fromLatin1(befehl));
        // Failures are recorded without a fatal assertion, since those need a function returning
        // void. The caller gets nullptr and has to check it before using the list.
        EXPECT_TRUE(bool(b)) << "installed by the program's start";
        if (!b)
            return nullptr;
        b(nullptr);
        QApplication::processEvents();
        // The exact type is compared because qobject_cast also accepts derived classes: a visible
        // TfmBudgetBestandB would otherwise pass for a TfmBudgetB. The first match is returned, so
        // an earlier list of the same type must be deleted before another is opened.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* l = qobject_cast<B*>(w); l && typeid(*l) == typeid(B) && l->isVisible())
                return l;
        ADD_FAILURE() << "no list of " << befehl;
        return nullptr;
    }
    // The list's rows as "number|kind|budget".
    static QStringList zeilen(TfmBudgetB* b)
    {
        QStringList r;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = b->lvData->topLevelItem(i);
            r << it->text(0).trimmed() + u'|' + it->text(2).trimmed() + u'|' + it->text(3).trimmed();
        }
        return r;
    }
    // The separator belongs to the searched prefix, so 471 does not match the row of 4711. An
    // account that is not listed gives an empty string, which the tests use to prove its absence.
    static QString zeile(TfmBudgetB* b, const QString& nr)
    {
        for (const QString& z : zeilen(b))
            if (z.startsWith(nr + u'|'))
                return z;
        return QString();
    }
    // Without a matching row the selection stays where it was, so a following Return would open
    // another account's budget.
    static void waehlen(TfmBudgetB* b, const QString& nr)
    {
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (b->lvData->topLevelItem(i)->text(0).trimmed() == nr)
                b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
    }
    // Reads the fields on screen, not the database, and takes their number from the window.
    // Comparing it with lesen shows whether something was typed or already stored.
    static std::vector<Currency> monateIm(TfmBudgetD* d)
    {
        std::vector<Currency> r;
        for (int i = 0; i < d->AnzahlMonate; ++i)
            r.push_back(d->edBudget[size_t(i)]->GetAsCurrency());
        return r;
    }

    // The client's marker option and its takeover from cost accounting, set back after the test.
    [[nodiscard]] static auto tvbMerken()
    {
        const bool tvb = MandantDivEinstellung->LTVB(), uebernahme = MandantDivEinstellung->LTVB_BudgetAusKoreKopieren();
        const int32_t ab = MandantDivEinstellung->LTVB_BudgetAusKoreKopierenBJ_ID();
        // The old values are captured by copy, and the guard restores them when it goes out of
        // scope, also after a fatal assertion. It must be held in a variable and taken before the
        // first option is set; a discarded result would restore at once.
        return qScopeGuard([=] {
            MandantDivEinstellung->STVB(tvb);
            MandantDivEinstellung->STVB_BudgetAusKoreKopieren(uebernahme);
            MandantDivEinstellung->STVB_BudgetAusKoreKopierenBJ_ID(ab);
        });
    }

    stammtest::StammMdiHost* host = nullptr;
    TBuchungsjahr jahr2025;
    int32_t a4000 = 0, a4100 = 0, b2000 = 0;
};

TEST_F(SachkontoBudget_, TheIncreaseRaisesEachSeriesRoundsAndGivesTheLastMonthTheRest)
{
    // The initialisers of Erhoehung are, in order, the percentage, the even spread over the year,
    // the lower and upper account, the rounding step and whether months are rounded too. The
    // year's total is rounded from the raised sum: 12 * 1234 * 1.05 = 15548.40 becomes 15500. With
    // months rounded to 1300, December gets 15500 - 14300 = 1200; with months left at 1295.70 it
    // gets 15500 - 14252.70 = 1247.30.
    const struct {
        const char* fall;
        std::vector<Currency> vorher;
        SachkontoBudget::Erhoehung e;
        std::vector<Currency> nachher;
    } faelle[] = {
        {"10 % per month", std::vector<Currency>(12, C("100")), {C("10")}, std::vector<Currency>(12, C("110"))},
        {"a lowering", std::vector<Currency>(12, C("100")), {C("-10")}, std::vector<Currency>(12, C("90"))},
        {"the year evenly", {C("1000")}, {C("0"), true}, elfUnd("83.33", "83.37")},
        {"rounded to 100 each month and in total", std::vector<Currency>(12, C("1234")), {C("5"), false, {}, {}, C("100"), true},
         elfUnd("1300", "1200")},
        {"the total rounded, the months not", std::vector<Currency>(12, C("1234")), {C("5"), false, {}, {}, C("100"), false},
         elfUnd("1295.70", "1247.30")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Clears what the previous case left. The case of the year spread evenly supplies January
        // alone, and old amounts in the other months would otherwise enter its total.
        schreiben(a4000, 2025, std::vector<Currency>(12, Currency()));
        schreiben(a4000, 2025, f.vorher);
        SachkontoBudget::Erhoehung e = f.e;
        e.kontoVon = e.kontoBis = QStringLiteral("4711");
        EXPECT_EQ(SachkontoBudget::Erhoehen(true, e), 1);
        EXPECT_EQ(lesen(a4000, 2025), f.nachher);
    }
    // The increase has to close its own transaction; one left open would also enclose whatever is
    // written next.
    EXPECT_FALSE(TransactionActive());
}

TEST_F(SachkontoBudget_, TheIncreaseTakesTheAccountsOfItsKindInTheRange)
{
    for (int32_t k : {a4000, a4100, b2000})
        schreiben(k, 2025, std::vector<Currency>(12, C("100")));
    // Both bounds are the prefix 48. Account 4811 lies above 48 as a text and is still included,
    // because the upper bound covers numbers that start with it; 4711 sorts below the lower bound.
    SachkontoBudget::Erhoehung e {C("10")};
    e.kontoVon = QStringLiteral("48");
    e.kontoBis = QStringLiteral("48");
    EXPECT_EQ(SachkontoBudget::Erhoehen(true, e), 1);
    EXPECT_EQ(lesen(a4000, 2025), std::vector<Currency>(12, C("100"))) << "outside the range";
    EXPECT_EQ(lesen(a4100, 2025), std::vector<Currency>(12, C("110"))) << "an upper bound takes the numbers beginning with it";
    EXPECT_EQ(lesen(b2000, 2025), std::vector<Currency>(12, C("100"))) << "a balance-sheet account is not of the kind";
    // Assigning a new aggregate also clears both bounds, so they are set again. The argument false
    // then selects the balance-sheet accounts, and -50 percent turns 100 into 50.
    e = {C("-50")};
    e.kontoVon = QStringLiteral("2711");
    e.kontoBis = QStringLiteral("2711");
    EXPECT_EQ(SachkontoBudget::Erhoehen(false, e), 1);
    EXPECT_EQ(lesen(b2000, 2025), std::vector<Currency>(12, C("50")));
}

TEST_F(SachkontoBudget_, ThePriorYearGivesItsBudgetsItsMonthlyBalancesOrItsBalanceSpread)
{
    // Each month gets a different amount, 10 to 120, so a takeover that shifted or evened out the
    // months would be noticed.
    std::vector<Currency> budget2024;
    for (int m = 1; m <= 12; ++m)
        budget2024.push_back(Currency(int64_t(m * 10)));
    schreiben(a4000, 2024, budget2024);
    umsatz(a4000, 2024, 3, "1000");
    // The balance-sheet account gets a turnover too. If the takeover ignored the kind of account,
    // its 2025 budget would no longer be zero at the end.
    umsatz(b2000, 2024, 3, "500");

    SachkontoBudget::VomVorjahrUebernehmen(true, SachkontoBudget::Quelle::VorjahresBudget);
    EXPECT_EQ(lesen(a4000, 2025), budget2024);

    // The three sources run one after the other on the same account, so each call also proves that
    // it overwrites the result before it. Here March's 1000 is the whole balance of 2024 and is
    // spread as 83.33 and 83.37.
    SachkontoBudget::VomVorjahrUebernehmen(true, SachkontoBudget::Quelle::VorjahresUmsatz);
    EXPECT_EQ(lesen(a4000, 2025), elfUnd("83.33", "83.37"));

    schreiben(a4100, 2025, std::vector<Currency>(12, Currency()));
    SachkontoBudget::VomVorjahrUebernehmen(true, SachkontoBudget::Quelle::VorjahresUmsatzMonatlich);
    // Index 2 is March, the one month with a turnover. The other eleven months held 83.33 or 83.37
    // from the step before, so zero has to be written over existing records, while an account
    // without records gets no new ones.
    std::vector<Currency> maerz(12, Currency());
    maerz[2] = C("1000");
    EXPECT_EQ(lesen(a4000, 2025), maerz);
    EXPECT_FALSE(hatMonat(a4100, 2025, 1)) << "a month without a record and a budget of zero gets none";
    EXPECT_EQ(lesen(b2000, 2025), std::vector<Currency>(12, Currency())) << "balance-sheet accounts stay";
    EXPECT_FALSE(TransactionActive());
}

TEST_F(SachkontoBudget_, WithoutAPriorYearNothingIsTakenOver)
{
    TBuchungsjahr jahr2023;
    ASSERT_TRUE(Kore::LiesID(jahr2023, j2023));
    AktBuchungsJahr = &jahr2023;
    // Stored amounts make the last check meaningful: the refused takeover must leave them at 7 and
    // not clear them before it finds that the prior year is missing.
    schreiben(a4000, 2023, std::vector<Currency>(12, C("7")));
    try {
        SachkontoBudget::VomVorjahrUebernehmen(true, SachkontoBudget::Quelle::VorjahresBudget);
        ADD_FAILURE() << "no prior year";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Es gibt kein Vorjahr!!"));
    }
    EXPECT_EQ(lesen(a4000, 2023), std::vector<Currency>(12, C("7")));
}

TEST_F(SachkontoBudget_, AMonthsBudgetKeepsItsAlternativeValueAndTheKindIsKeptPerYear)
{
    SachkontoBudget::Schreiben(a4000, QDate(2025, 5, 1), C("12.34"));
    TSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    // The record is read directly by its key with foreign currency 0, because Lesen returns a
    // single amount and the converted value stands in a second field.
    s.SetKeyNach_Konto(a4000, 2025, 5, 0);
    s.GetPB()->Curr();
    ASSERT_EQ(s.GetPB()->status(), 0);
    EXPECT_EQ(Currency(s.fBudget_1), C("12.34"));
    EXPECT_NE(Currency(s.fBudget_2), Currency()) << "the alternative currency holds the converted value";
    EXPECT_EQ(SachkontoBudget::Aufteilung(a4000, jahr2025), baZwoelftel);
    // Before this call the account reports baZwoelftel although the test has set no kind. Setting
    // 2025 must not reach 2024, which is why the other year is asked afterwards.
    SachkontoBudget::AufteilungSetzen(a4000, jahr2025, baVorjahr);
    EXPECT_EQ(SachkontoBudget::Aufteilung(a4000, jahr2025), baVorjahr);
    TBuchungsjahr jahr2024;
    ASSERT_TRUE(Kore::LiesID(jahr2024, j2024));
    EXPECT_EQ(SachkontoBudget::Aufteilung(a4000, jahr2024), baZwoelftel) << "another year keeps its own";
}

TEST_F(SachkontoBudget_, TheListShowsTheAccountsOfItsKindAndTheBudgetWindowSpreadsTheYearAsTyped)
{
    schreiben(a4000, 2025, std::vector<Currency>(12, C("100")));
    // The balance-sheet account has a budget as well, so its absence from the list comes from its
    // kind and not from empty months.
    schreiben(b2000, 2025, std::vector<Currency>(12, C("5")));
    QPointer<TfmBudgetB> b = liste<TfmBudgetB>("miBuchenBudgeterfassenGuV");
    ASSERT_NE(b.data(), nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Budget Sachkonten"));
    EXPECT_EQ(zeile(b, QStringLiteral("4711")), QStringLiteral("4711||") + FormatCurr(QStringLiteral("#,##0.00"), C("1200.00")));
    EXPECT_TRUE(zeile(b, QStringLiteral("2711")).isEmpty()) << "a balance-sheet account is not listed";
    EXPECT_FALSE(b->nbNeu->isEnabled());
    EXPECT_FALSE(b->nbLoeschen->isEnabled());

    waehlen(b, QStringLiteral("4711"));
    aktivieren(b);
    // The handler runs while the Return key below is being processed. The key call comes back
    // after the window has closed, so the stored amounts can be checked directly behind it.
    ui.services.ExpectModal(QStringLiteral("fmBudgetD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmBudgetD*>(form);
        aktivieren(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Budget"));
        EXPECT_EQ(QApplication::focusWidget(), d->edJahresBudget);
        EXPECT_EQ(d->AnzahlMonate, 12);
        EXPECT_EQ(d->edJahresBudget->GetAsCurrency(), C("1200"));
        EXPECT_TRUE(d->rbZwoelftel->isChecked());
        EXPECT_EQ(d->lbJahresBudget->text(), QStringLiteral("&Jahresbudget: (Aufwand)"));
        EXPECT_EQ(d->lbBudget[0]->text(), QStringLiteral("01. 2025"));

        feldTippen(d, d->edJahresBudget, dez("1000,00"));
        EXPECT_EQ(monateIm(d), elfUnd("83.33", "83.37"));
        EXPECT_TRUE(d->rbZwoelftel->isChecked()) << "a difference of four cents in the last month is still even";
        // Changing one month recalculates the year from the months: 100 + 10 * 83.33 + 83.37 =
        // 1016.67. January now differs by far more than a rounding rest, so the kind of spread
        // switches to by hand.
        feldTippen(d, d->edBudget[0], dez("100,00"));
        EXPECT_TRUE(d->rbHaendisch->isChecked());
        EXPECT_EQ(d->edJahresBudget->GetAsCurrency(), C("1016.67"));

        // Händisch keeps each month's share when the year changes; the last takes the rest.
        feldTippen(d, d->edJahresBudget, dez("-2033,34"));
        // The typed year is 1016.67 doubled and with its sign turned, so January's 100 becomes
        // -200. The negative total also changes the caption from expense to income.
        EXPECT_EQ(d->edBudget[0]->GetAsCurrency(), C("-200"));
        EXPECT_EQ(d->lbJahresBudget->text(), QStringLiteral("&Jahresbudget: (Ertrag)"));
        Currency summe;
        for (Currency c : monateIm(d))
            summe += c;
        EXPECT_EQ(summe, C("-2033.34"));
        feldTippen(d, d->edJahresBudget, dez("1000,00"));
        // F12 closes the window and stores the months together with the kind of spread; Escape,
        // used further down, drops both.
        QTest::keyClick(d, Qt::Key_F12);
    });
    QTest::keyClick(b->lvData, Qt::Key_Return);
    ASSERT_FALSE(b.isNull());
    // Declared outside the block because the same months are compared again after the cancelled
    // second visit.
    std::vector<Currency> erwartet(12, Currency());
    {
        // what the window showed is what is stored
        erwartet = lesen(a4000, 2025);
        Currency summe;
        for (Currency c : erwartet)
            summe += c;
        EXPECT_EQ(summe, C("1000"));
        EXPECT_EQ(erwartet[0], C("98.36")) << "month 1 keeps its share of 100 in 1,016.67";
    }
    EXPECT_EQ(SachkontoBudget::Aufteilung(a4000, jahr2025), baHaendisch);
    EXPECT_EQ(zeile(b, QStringLiteral("4711")), QStringLiteral("4711||") + FormatCurr(QStringLiteral("#,##0.00"), C("1000.00"))) << "the list shows the new budget";

    // Cancel writes nothing; rounding and the copy of the prior year's budget act on the months.
    schreiben(a4000, 2024, std::vector<Currency>(12, C("7")));
    ui.services.ExpectModal(QStringLiteral("fmBudgetD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmBudgetD*>(form);
        aktivieren(d);
        feldTippen(d, d->edBudget[0], dez("1234,56"));
        feldTippen(d, d->edBudget[1], dez("1250,00"));
        // Rounding goes to whole hundreds, and a half goes up: 1234.56 becomes 1200 and 1250
        // becomes 1300.
        d->nbRunden->click();
        EXPECT_EQ(d->edBudget[0]->GetAsCurrency(), C("1200"));
        EXPECT_EQ(d->edBudget[1]->GetAsCurrency(), C("1300"));
        EXPECT_EQ(d->edBudget[2]->GetAsCurrency(), C("100")) << "a month of 98.36 rounds to 100";
        d->nbBudgetVonVorjahr->click();
        EXPECT_EQ(monateIm(d), std::vector<Currency>(12, C("7")));
        EXPECT_EQ(d->edJahresBudget->GetAsCurrency(), C("84"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(b->lvData, Qt::Key_Return);
    // The second visit rounded the months and replaced them by the prior year's 7, but all of that
    // happened in the fields; the database still holds the first visit's result.
    EXPECT_EQ(lesen(a4000, 2025), erwartet);
    delete b.data();
}

TEST_F(SachkontoBudget_, TheListsIncreaseDialogRaisesTheChosenAccountsWithRounding)
{
    schreiben(a4000, 2025, std::vector<Currency>(12, C("1234")));
    schreiben(a4100, 2025, std::vector<Currency>(12, C("1234")));
    QPointer<TfmBudgetB> b = liste<TfmBudgetB>("miBuchenBudgeterfassenGuV");
    ASSERT_NE(b.data(), nullptr);
    // The backup warning comes before the dialog, and both are announced ahead of the trigger
    // further down, which raises them in this order.
    ui.services.ExpectMessage(QStringLiteral("Erstellen Sie bitte unbedingt eine Sicherung bevor Sie das Budget automatisch erhöhen!"), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmBudgetErhoehung"), [&](TFormBase* form) {
        auto* d = static_cast<TfmBudgetErhoehung*>(form);
        aktivieren(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Budgeterhöhung"));
        feldTippen(d, d->edProzent, dez("5,00"));
        feldTippen(d, d->edKtoVon, QStringLiteral("4711"));
        EXPECT_EQ(d->edKtoBis->text(), QStringLiteral("4711")) << "the upper bound follows the lower one";
        EXPECT_EQ(d->lbKtoVon->text(), QStringLiteral("Konto 4711"));
        // The upper bound looked up in the G/L accounts: chosen there, it names the account.
        for (const char* nr : {"4811", "4711"}) {
            ui.services.ExpectModal(QStringLiteral("fmSachkontoB"), [nr](TFormBase* lf) {
                auto* l = qobject_cast<TFormCustomBrowse*>(lf);
                ASSERT_NE(l, nullptr);
                for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
                    if (l->lvData->topLevelItem(i)->text(0).trimmed() == QString::fromLatin1(nr))
                        l->lvData->setCurrentItem(l->lvData->topLevelItem(i));
                l->lvData->setFocus();
                QTest::keyClick(l->lvData, Qt::Key_Return);
            });
            d->edKtoBis->setFocus();
            QTest::keyClick(d->edKtoBis, Qt::Key_F4);
            EXPECT_EQ(ui.services.Pending(), 0) << "the list was shown";
            aktivieren(d);
            EXPECT_EQ(d->edKtoBis->text(), QString::fromLatin1(nr));
            // The focus leaves the field before its label is checked, while the number itself is
            // checked before that.
            d->edRunden->setFocus();
            EXPECT_EQ(d->lbKtoBis->text(), QStringLiteral("Konto ") + QString::fromLatin1(nr));
        }
        feldTippen(d, d->edRunden, dez("100,00"));
        // The checked box decides the expected result: with rounded months the year is 11 * 1300
        // and 1200, without them it would be 11 * 1295.70 and 1247.30.
        ASSERT_TRUE(d->cbMonateRunden->isChecked());
        d->nbOk->click();
    });
    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    {
        // The protocol is unplugged before it is deleted, so the wait proxy never keeps a pointer
        // to a deleted form, even if the triggered command ends in an exception.
        const auto aufraeumen = qScopeGuard([&] {
            PlugOutWaitForm(warten);
            delete warten;
        });
        b->miErhoehen->trigger();
        // The walk over the accounts names each one in the wait window.
        EXPECT_TRUE(warten->infos.contains(QStringLiteral("4711"))) << warten->infos.join(u'|').toStdString();
        // 4811 is named although it lies outside the range: the walk covers the accounts of the
        // kind, and the range is applied along the way.
        EXPECT_TRUE(warten->infos.contains(QStringLiteral("4811"))) << "every account of the kind is walked";
        EXPECT_EQ(GetWaitCount(), 0) << "closed again";
    }
    EXPECT_EQ(lesen(a4000, 2025), elfUnd("1300", "1200"));
    EXPECT_EQ(lesen(a4100, 2025), std::vector<Currency>(12, C("1234"))) << "outside the range";
    EXPECT_EQ(zeile(b, QStringLiteral("4711")), QStringLiteral("4711||") + FormatCurr(QStringLiteral("#,##0.00"), C("15500.00")));
    delete b.data();

    // The balance-sheet list derives from the other list, so a pointer to the base type can hold
    // it; liste still searches for the exact type.
    QPointer<TfmBudgetB> bilanz = liste<TfmBudgetBestandB>("miBuchenBudgeterfassenBilanz");
    ASSERT_NE(bilanz.data(), nullptr);
    EXPECT_TRUE(zeile(bilanz, QStringLiteral("4711")).isEmpty());
    EXPECT_FALSE(zeile(bilanz, QStringLiteral("2711")).isEmpty());
    ui.services.ExpectMessage(QStringLiteral("Sicherung"), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmBudgetErhoehung"), [&](TFormBase* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Budgeterhöhung - Bestandskonten"));
        aktivieren(form);
        QTest::keyClick(form, Qt::Key_Escape);
    });
    bilanz->miErhoehen->trigger();
    delete bilanz.data();
}

TEST_F(SachkontoBudget_, ThePriorYearsBudgetIsTakenOverFromTheListAfterTheQuestion)
{
    schreiben(a4000, 2024, std::vector<Currency>(12, C("10")));
    schreiben(a4000, 2025, std::vector<Currency>(12, C("1")));
    QPointer<TfmBudgetB> b = liste<TfmBudgetB>("miBuchenBudgeterfassenGuV");
    ASSERT_NE(b.data(), nullptr);
    // The answer No comes first, while 2025 still holds 1; had the question been ignored, the
    // months would already be 10.
    ui.services.ExpectMessage(QStringLiteral("ACHTUNG! Alle Budgetwerte werden überschrieben!"), mrNo);
    b->miVorjahresbudget->trigger();
    EXPECT_EQ(lesen(a4000, 2025), std::vector<Currency>(12, C("1"))) << "No keeps the budget";
    ui.services.ExpectMessage(QStringLiteral("ACHTUNG! Alle Budgetwerte werden überschrieben!"), mrYes);
    b->miVorjahresbudget->trigger();
    EXPECT_EQ(lesen(a4000, 2025), std::vector<Currency>(12, C("10")));
    EXPECT_EQ(zeile(b, QStringLiteral("4711")), QStringLiteral("4711||") + FormatCurr(QStringLiteral("#,##0.00"), C("120.00")));
    delete b.data();
}

TEST_F(SachkontoBudget_, UnderTheMarkerOptionAnIncomeAccountIsShownPositiveAndTheTakeoverFromCostAccountingLocksTheList)
{
    ASSERT_NE(MandantDivEinstellung, nullptr);
    const auto zurueck = tvbMerken();
    const int32_t einnahme = konto("471+1", saAufwand);
    schreiben(einnahme, 2025, std::vector<Currency>(12, C("-100")));
    MandantDivEinstellung->STVB(true);
    MandantDivEinstellung->STVB_BudgetAusKoreKopieren(true);
    // The takeover is tied to a fiscal year by its id. With the current year entered here, opening
    // the list asks the question, so the message is expected before liste is called.
    MandantDivEinstellung->STVB_BudgetAusKoreKopierenBJ_ID(j2025);
    ASSERT_EQ(BudgetKennzeichen(QStringLiteral("471+1")), -1);

    ui.services.ExpectMessage(QStringLiteral("Wollen Sie die aktuellen Budgetwerte aus der Kostenrechnung übernehmen?"), mrNo);
    QPointer<TfmBudgetB> b = liste<TfmBudgetB>("miBuchenBudgeterfassenGuV");
    ASSERT_NE(b.data(), nullptr);
    // The stored months sum to -1200, and the marker -1 turns that into 1200 for display. The
    // second column shows E for this account.
    EXPECT_EQ(zeile(b, QStringLiteral("471+1")), QStringLiteral("471+1|E|") + FormatCurr(QStringLiteral("#,##0.00"), C("1200")));
    waehlen(b, QStringLiteral("471+1"));
    aktivieren(b);
    ui.services.ExpectMessage(QStringLiteral("Um das Budget zu ändern muss das Kostenrechnungsbudget korrigiert werden!"), mrOk);
    QTest::keyClick(b->lvData, Qt::Key_Return);
    ui.services.ExpectMessage(QStringLiteral("Die Funktion steht deshalb nicht zur verfügung!"), mrOk);
    b->miVorjahresbudget->trigger();
    // Neither the Return key nor the takeover command changed the months: both ended in their
    // message.
    EXPECT_EQ(lesen(einnahme, 2025), std::vector<Currency>(12, C("-100")));

    // Without the takeover the income account's budget is typed as a positive amount.
    MandantDivEinstellung->STVB_BudgetAusKoreKopieren(false);
    // The list opened earlier is used again, so the option is looked at when the budget is opened
    // and not just when the list is created.
    ui.services.ExpectModal(QStringLiteral("fmBudgetD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmBudgetD*>(form);
        aktivieren(d);
        EXPECT_EQ(d->edBudget[0]->GetAsCurrency(), C("100"));
        EXPECT_EQ(d->edJahresBudget->GetAsCurrency(), C("1200"));
        EXPECT_EQ(d->lbJahresBudget->text(), QStringLiteral("&Jahresbudget (Einnahme):"));
        feldTippen(d, d->edJahresBudget, QStringLiteral("-600"));
        EXPECT_EQ(d->edJahresBudget->GetAsCurrency(), C("600")) << "a negative amount becomes its absolute value";
        // 600 / 12 = 50 without a rest, shown positive here and stored as -50 once F12 has saved
        // it.
        EXPECT_EQ(monateIm(d), std::vector<Currency>(12, C("50")));
        QTest::keyClick(d, Qt::Key_F12);
    });
    QTest::keyClick(b->lvData, Qt::Key_Return);
    EXPECT_EQ(lesen(einnahme, 2025), std::vector<Currency>(12, C("-50"))) << "stored negated";
    delete b.data();
}

// Both takeovers of the cost budgets, the question when the list opens and the command of the
// balance-sheet list, run under the wait window: it shows the reading and the writing pass and
// closes again, and the cost type's budget is the account's.
TEST_F(SachkontoBudget_, TheTakeoversFromCostAccountingRunUnderTheWaitWindow)
{
    ASSERT_NE(MandantDivEinstellung, nullptr);
    const auto zurueck = tvbMerken();
    MandantDivEinstellung->STVB(true);
    // The cost type carries the same number as the account 4711; through this number its budget
    // reaches the account.
    const int32_t kostenart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("4711")); })->fID;
    const QStringList paesse {QStringLiteral("Koresaldo lesen (12.2025)..."), QStringLiteral("Sachkontosaldo Schreiben (12.2025)...")};
    struct Fall {
        const char* budget;
        bool beimOeffnen;
    };
    // The amounts differ, 30 and 45, so the second round cannot pass on what the first one left in
    // the account.
    for (const Fall& fall : {Fall {"30", true}, Fall {"45", false}}) {
        SCOPED_TRACE(fall.beimOeffnen ? "question on opening" : "command of the list");
        for (int m = 1; m <= 12; ++m)
            KoreBudget::Schreiben({kst["K1"], 0, kostenart, pc}, QDate(2025, m, 1), {C(fall.budget), C(fall.budget)});
        // In the second round the option is off and the year id is 0, so the list opens without a
        // question and the takeover has to come from the menu command.
        MandantDivEinstellung->STVB_BudgetAusKoreKopieren(fall.beimOeffnen);
        MandantDivEinstellung->STVB_BudgetAusKoreKopierenBJ_ID(fall.beimOeffnen ? j2025 : 0);
        // A new protocol for each round keeps the titles apart; they are compared as a complete
        // list, so a pass shown twice or left out would fail.
        auto* warten = new TStdWaitProtokoll;
        PlugInWaitForm(warten);
        const auto aufraeumen = qScopeGuard([&] {
            PlugOutWaitForm(warten);
            delete warten;
        });
        QPointer<TfmBudgetB> b;
        if (fall.beimOeffnen) {
            ui.services.ExpectMessage(QStringLiteral("Wollen Sie die aktuellen Budgetwerte aus der Kostenrechnung übernehmen?"), mrYes);
            b = liste<TfmBudgetB>("miBuchenBudgeterfassenGuV");
        } else {
            b = liste<TfmBudgetB>("miBuchenBudgeterfassenGuV");
            ui.services.ExpectMessage(QStringLiteral("Achtung es werden ALLE Budgeteingaben des aktuellen Buchungsjahres (01.2025 - 12.2025)\r\n"
                                                     "durch die Budgetwerte aus der Kostenrechnung überschrieben!\r\n\r\nWollen Sie das wirklich?"),
                                      mrYes);
            // The command offered in the list's menu under the client option.
            emit b->pmCommand->aboutToShow();
            ASSERT_TRUE(b->miKostenstellenbudget->isVisible() && b->miKostenstellenbudget->isEnabled());
            b->miKostenstellenbudget->trigger();
        }
        ASSERT_NE(b.data(), nullptr);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(warten->titel, paesse) << warten->titel.join(u'|').toStdString();
        EXPECT_EQ(GetWaitCount(), 0) << "closed again";
        EXPECT_EQ(lesen(a4000, 2025), std::vector<Currency>(12, C(fall.budget)));
        // Deleted within the loop, so that the next round's search cannot return this list in
        // place of the one it opens.
        delete b.data();
    }
}

TEST_F(SachkontoBudget_, AChangeOfTheFiscalYearIsLetThroughAndTheListShowsTheNewYearsBudgets)
{
    schreiben(a4000, 2025, std::vector<Currency>(12, C("1")));
    schreiben(a4000, 2024, std::vector<Currency>(12, C("2")));
    QPointer<TfmBudgetB> b = liste<TfmBudgetB>("miBuchenBudgeterfassenGuV");
    ASSERT_NE(b.data(), nullptr);
    EXPECT_EQ(zeile(b, QStringLiteral("4711")), QStringLiteral("4711||") + FormatCurr(QStringLiteral("#,##0.00"), C("12")));
    TShellMessageEvent frage(FMainFibuBJ::WM_BJWECHSELANFRAGE, 0, 0);
    QCoreApplication::sendEvent(b, &frage);
    // The list answers the request with 1 and so permits the change. The global year is switched
    // after that, and the second event makes the list read again: twelve months of 2 give 24 where
    // 12 stood.
    EXPECT_EQ(frage.Result, 1);
    TBuchungsjahr jahr2024;
    ASSERT_TRUE(Kore::LiesID(jahr2024, j2024));
    AktBuchungsJahr = &jahr2024;
    TShellMessageEvent gewechselt(FMainFibuBJ::WM_BJGEWECHSELT, 0, 0);
    QCoreApplication::sendEvent(b, &gewechselt);
    EXPECT_EQ(zeile(b, QStringLiteral("4711")), QStringLiteral("4711||") + FormatCurr(QStringLiteral("#,##0.00"), C("24")));
    delete b.data();
}

// The budget window shows another fiscal year chosen from the list; the budget shown is written to
// its own year first, and Cancel writes nothing of the year chosen.
TEST_F(SachkontoBudget_, AnotherFiscalYearIsChosenInTheBudgetWindowAfterTheYearShownIsWritten)
{
    schreiben(a4000, 2024, std::vector<Currency>(12, C("7")));
    QPointer<TfmBudgetB> b = liste<TfmBudgetB>("miBuchenBudgeterfassenGuV");
    ASSERT_NE(b.data(), nullptr);
    waehlen(b, QStringLiteral("4711"));
    aktivieren(b);
    TBuchungsjahr jahr2024;
    ASSERT_TRUE(Kore::LiesID(jahr2024, j2024));
    ui.services.ExpectModal(QStringLiteral("fmBudgetD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmBudgetD*>(form);
        aktivieren(d);
        EXPECT_EQ(d->edBuchungsjahr->text(), TBuchungsjahr::LBuchungsjahrVonBis(&jahr2025));
        feldTippen(d, d->edJahresBudget, dez("1200,00"));
        // This expectation is set inside the running handler because the list of years opens on
        // top of the budget window, within the F4 key press below.
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrB"), [&](TFormBase* lf) {
            auto* l = qobject_cast<TfmBuchungsjahrB*>(lf);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(gezeigtesJahr(l), QStringLiteral("2025")) << "the list opens at the year shown";
            jahrWaehlen(l, 2024);
        });
        d->edBuchungsjahr->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        aktivieren(d);
        EXPECT_EQ(d->edBuchungsjahr->text(), TBuchungsjahr::LBuchungsjahrVonBis(&jahr2024));
        EXPECT_EQ(d->lbBudget[0]->text(), QStringLiteral("01. 2024"));
        EXPECT_EQ(monateIm(d), std::vector<Currency>(12, C("7")));
        // Checked while the budget window is still open: 1200 typed for 2025 must already be
        // stored as twelve times 100, since the fields now show 2024.
        EXPECT_EQ(lesen(a4000, 2025), std::vector<Currency>(12, C("100"))) << "written before the other year was loaded";
        feldTippen(d, d->edJahresBudget, dez("2400,00"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(lesen(a4000, 2024), std::vector<Currency>(12, C("7"))) << "Cancel writes nothing";
    // Escape drops the 2400 typed for 2024 but does not take back 2025, which was stored when the
    // year was changed.
    EXPECT_EQ(lesen(a4000, 2025), std::vector<Currency>(12, C("100")));
    delete b.data();
}
