// Opening balances on a client with posted vouchers: the dialog of one account worked with keys,
// the switch of a whole year between automatic and hand-kept balances, and the after-transaction
// task the browse queues.

#include "app/program/Programm.h"
#include "app/masterdata/FEB.h"
#include "app/services/AfterTransaction.h"
#include "app/settlement/tests/SaldenNeuFixture.h"

#include "base/controls/CCtrls.h"
#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"

#include "app/masterdata/tests/StammdatenTasten.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QRadioButton>

namespace {

// Fixture with 100 posted on the bank account in 2024 and 2025 as the current year, so the bank
// opens 2025 with a carried 100. Tests change balances through the dialog, the browse or the
// record classes and read them back from the year records.
class EB : public SaldenNeuFixture {
protected:
    void SetUp() override
    {
        SaldenNeuFixture::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it is asked for
        // here; the steps below need the accounts and years it creates.
        if (HasFatalFailure())
            return;
        GlbAfterTransactionMgr().RegisterDBChangeNotification();
        // What the program's start installs.
        Programm::Installieren();
        // The one posting of this set-up, and the source of the "100" the tests expect as the
        // bank's automatic opening balance.
        zeileBuchen(bank, erloes, "100", datum(2024, 3, 5));
        aktJahr.SetKeyID(j2025);
        aktJahr.GetPB()->Curr();
        // The global points at a member of this fixture, so TearDown must clear it before the
        // fixture goes.
        AktBuchungsJahr = &aktJahr;
    }
    void TearDown() override
    {
        // Checked while the manager is still registered: a task left in the queue is one the test
        // started and never saw run.
        EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0);
        GlbAfterTransactionMgr().UnRegisterDBChangeNotification();
        Programm::Entfernen();
        AktBuchungsJahr = nullptr;
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
        SaldenNeuFixture::TearDown();
    }
    // False has two meanings: the year record is automatic, or there is none for this account.
    static bool haendisch(int32_t bj, int32_t kto)
    {
        TBaseSaldoJahr r;
        return jahrSaldo(r, bj, kto) && !r.fEB_Automatisch;
    }
    // Tests hold account IDs while the dialog and the stored carry-forward account use the ledger
    // account's ID; this loads the account and returns the latter.
    static int32_t sachVon(int32_t kto)
    {
        TKonto k;
        k.SetKeyKonto_ID(kto);
        k.GetPB()->Curr();
        return k.fSachkonto_ID;
    }
    // The opening-balance dialog of the GL account behind kto, worked by driver.
    void dialog(int32_t kto, const std::function<void(TfmEBD*)>& driver)
    {
        // The driver is captured by reference, which holds because it runs inside ShowData below,
        // before this function returns.
        ui.services.ExpectModal(QStringLiteral("fmEBD"), [&](TFormBase* f) { driver(static_cast<TfmEBD*>(f)); });
        std::unique_ptr<TfmEBD> d(TFormBaseDetail::CreateForParent<TfmEBD>(nullptr, nullptr));
        int8_t k = 0;
        // Fills the key buffer and the key number by which the dialog finds its record, so both
        // must be set before ShowData.
        TBaseSachkonto::MakeKeyID(k, d->keyBuffer, sachVon(kto));
        d->keyNo = uint8_t(k);
        d->ShowData(dmChange);
    }

    TScriptedUiScope ui;
    TBuchungsjahr aktJahr;
};

TEST_F(EB, HandEnteredBalanceIsKeptCarriedAndClearedOnlyWhenTheUserAgrees)
{
    // Nothing is posted on this account, so its automatic opening balance is zero and the 100
    // below can come only from typing.
    const int32_t kasse = konto("2700");
    dialog(kasse, [&](TfmEBD* d) {
        EXPECT_EQ(d->windowTitle().left(2), QStringLiteral("EB"));
        ASSERT_EQ(d->SaldoListe().size(), 1u) << "an automatic home-currency row is created";
        EXPECT_TRUE(d->SaldoListe().front()->fEB_Automatisch);
        EXPECT_TRUE(d->rbEBAutomatisch->isChecked());
        EXPECT_FALSE(d->edEUR[1]->isEnabled());
        EXPECT_FALSE(d->edATS[1]->isVisibleTo(d)) << "one home currency: no primary column";
        d->rbEBHaendisch->click();
        EXPECT_TRUE(d->edEUR[1]->isEnabled());
        stammtest::Tippe(d->edEUR[1], QStringLiteral("100,00"));
        // The typed amount reaches the row in memory and the sum before anything is saved.
        EXPECT_EQ(Currency(d->SaldoListe().front()->fEB), C("100"));
        EXPECT_EQ(d->edEUR_Summe->GetAsCurrency(), C("100"));
        stammtest::Ok(d->edEUR[1]);
    });
    EXPECT_TRUE(haendisch(j2025, kasse));
    EXPECT_EQ(eb(j2025, kasse), C("100"));
    // switching back asks first: No keeps the hand-entered balance
    dialog(kasse, [&](TfmEBD* d) {
        EXPECT_TRUE(d->rbEBHaendisch->isChecked());
        EXPECT_EQ(d->edEUR[1]->GetAsCurrency(), C("100"));
        // Queued before the click, since the click itself brings up the question. After No the
        // choice jumps back to hand-kept, and saving then leaves the 100 alone.
        ui.services.ExpectMessage(QStringLiteral("die händisch eingetragenen EB-Salden werden dabei gelöscht!"), mrNo);
        d->rbEBAutomatisch->click();
        EXPECT_TRUE(d->rbEBHaendisch->isChecked());
        stammtest::Ok(d->edEUR[1]);
    });
    EXPECT_TRUE(haendisch(j2025, kasse));
    EXPECT_EQ(eb(j2025, kasse), C("100"));
    dialog(kasse, [&](TfmEBD* d) {
        ui.services.ExpectMessage(QStringLiteral("die händisch eingetragenen EB-Salden werden dabei gelöscht!"), mrYes);
        d->rbEBAutomatisch->click();
        EXPECT_FALSE(d->edEUR[1]->isEnabled());
        stammtest::Ok(d->nbOk);
    });
    EXPECT_FALSE(haendisch(j2025, kasse));
    // Zero and not 100, because 2024 has nothing to carry for this account.
    EXPECT_EQ(eb(j2025, kasse), Currency());
}

TEST_F(EB, OnlyBalanceSheetAccountsTakeAHandKeptBalanceOrItsCarryForward)
{
    const int32_t aufwand = konto("7200", saAufwand);
    dialog(aufwand, [&](TfmEBD* d) {
        EXPECT_FALSE(d->rbEBHaendisch->isEnabled());
        EXPECT_FALSE(d->edSachEB->isEnabled());
        stammtest::Ok(d->nbOk);
    });
    dialog(bank, [&](TfmEBD* d) {
        EXPECT_EQ(d->edEUR[1]->GetAsCurrency(), C("100")) << "the carried balance of 2024";
        // The refused account brings the message and empties the field, so Ok afterwards saves no
        // carry-forward account.
        ui.services.ExpectMessage(QStringLiteral("EB-Vortrag ist auf das Sachkonto 7200 nicht möglich!"), mrOk);
        stammtest::Tippe(d->edSachEB, QStringLiteral("7200"));
        EXPECT_TRUE(d->edSachEB->text().isEmpty());
        stammtest::Ok(d->nbOk);
    });
    EXPECT_FALSE(haendisch(j2025, aufwand));
}

// F4 on the carry-forward account lists only the ledger accounts that take a hand-kept opening
// balance; the chosen one is stored with the home-currency row.
TEST_F(EB, TheCarryForwardAccountIsChosenAmongTheAccountsThatTakeAHandKeptBalance)
{
    const int32_t kasse = konto("2700");
    konto("7200", saAufwand);
    // Lives outside the drivers, so the listed numbers can still be checked after both windows
    // have closed.
    QStringList gezeigt;
    dialog(bank, [&](TfmEBD* d) {
        ui.services.ExpectModal(QStringLiteral("fmSachkontoB"), [&](TFormBase* f) {
            auto* l = static_cast<TFormCustomBrowse*>(f);
            QApplication::processEvents();
            for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
                gezeigt << l->lvData->topLevelItem(i)->text(0).trimmed();
            const int zeile = int(gezeigt.indexOf(QStringLiteral("2700")));
            // Leaves only this lambda, not the test; the pending checks and the field's text
            // further down still run.
            ASSERT_GE(zeile, 0) << gezeigt.join(u'|').toStdString();
            l->lvData->setCurrentItem(l->lvData->topLevelItem(zeile));
            // Qt gives a widget the keyboard focus only in the active window, and this list has
            // opened above the dialog.
            QApplication::setActiveWindow(l);
            l->lvData->setFocus();
            QTest::keyClick(l->lvData, Qt::Key_Return);
        });
        d->edSachEB->setFocus();
        QTest::keyClick(d->edSachEB, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edSachEB->text(), QStringLiteral("2700"));
        EXPECT_FALSE(d->lbSachEB->text().isEmpty()) << "the account's name beside it";
        stammtest::Ok(d->nbOk);
    });
    for (const char* nr : {"2700", "2800"})
        EXPECT_TRUE(gezeigt.contains(QString::fromLatin1(nr))) << nr << ": " << gezeigt.join(u'|').toStdString();
    for (const char* nr : {"4000", "7200"})
        EXPECT_FALSE(gezeigt.contains(QString::fromLatin1(nr))) << nr << " takes no hand-kept balance";
    TBaseSaldoJahr r;
    ASSERT_TRUE(jahrSaldo(r, j2025, bank));
    // The record stores the ledger account's ID, so the account ID must be translated before
    // comparing.
    EXPECT_EQ(int32_t(r.fSach_EBKonto_ID), sachVon(kasse));
}

// The switch of a year: automatic sets every eligible account to automatic (values cleared);
// the hand-kept modes turn only automatic accounts, keeping or clearing their values. An automatic
// balance is carried from the year before again.
TEST_F(EB, SwitchOfAYearFollowsTheMode)
{
    // This account is set to hand-kept 55 in each case, to show what a switch does to a balance
    // that is not automatic.
    const int32_t fest = konto("2900");
    const int32_t aufwand = konto("7200", saAufwand);
    struct Fall {
        TEBModus modus;
        bool bankHaendisch;
        const char* bankEB;
        bool festHaendisch;
        const char* festEB;
    };
    // The bank starts each case automatic with 100. Switching with values keeps the 100, switching
    // to null makes it 0, and both leave the 55 of the other account alone. Automatic turns both:
    // the bank gets its 100 from 2024 again, the other account 0, as nothing was posted there.
    const Fall faelle[] = {
        {ebHaendischMitWerten, true, "100", true, "55"},
        {ebHaendischNull, true, "0", true, "55"},
        {ebAutomatisch, false, "100", false, "0"}, // automatic again: carried from 2024
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(int(f.modus));
        // Undoes the case before, which may have left the bank hand-kept at 0. The year must be
        // automatic and the balances carried anew before the one account is made hand-kept, or the
        // 55 would be cleared again.
        TfmEBB::EBAutomaticAendern(j2025, ebAutomatisch);
        SaldenEBVortragen();
        // Called with false, this turns the account to hand-kept despite the method's name.
        TSaldoJahr::MakeAutomatic(j2025, fest, false, true);
        {
            TSaldoJahr r;
            r.SetKeyNach_Konto(fest, j2025, 0);
            r.GetPB()->Curr();
            r.fEB = C("55");
            r.fEB_Euro = C("55");
            gebucht([&] { r.GetPB()->Update(); });
        }
        // Confirms the common start; without it a wrong result could stem from the previous case.
        ASSERT_EQ(eb(j2025, bank), C("100"));
        TfmEBB::EBAutomaticAendern(j2025, f.modus);
        EXPECT_EQ(haendisch(j2025, bank), f.bankHaendisch);
        EXPECT_EQ(eb(j2025, bank), C(f.bankEB));
        EXPECT_EQ(haendisch(j2025, fest), f.festHaendisch);
        EXPECT_EQ(eb(j2025, fest), C(f.festEB));
        EXPECT_FALSE(haendisch(j2025, aufwand)) << "an expense account never becomes hand-kept";
        EXPECT_FALSE(haendisch(j2024, bank)) << "other years stay";
    }
}

// The browse's bulk switch runs as an after-transaction task once the user agrees.
TEST_F(EB, BulkSwitchOfTheBrowseRunsAfterItsTransaction)
{
    std::unique_ptr<TfmEBB> b(TFormBaseBrowse::CreateAsSelect<TfmEBB>(nullptr, bsBrowse));
    ui.services.ExpectMessage(QStringLiteral("Sollen alle EB dieses Buchungsjahres auf automatische Berechnung gestellt werden?"), mrNo);
    b->miAutomatisch->trigger();
    // No question is scripted for this direction. The bank was automatic with a carried 100, so
    // the same amount stays as its hand-kept value.
    b->miHaendischMitWerten->trigger();
    EXPECT_TRUE(haendisch(j2025, bank));
    EXPECT_EQ(eb(j2025, bank), C("100"));
    ui.services.ExpectMessage(QStringLiteral("Sollen alle EB dieses Buchungsjahres auf automatische Berechnung gestellt werden?"), mrYes);
    b->miAutomatisch->trigger();
    // Read straight after the trigger with no events processed between, so the queued task must
    // have finished by the time trigger returns.
    EXPECT_FALSE(haendisch(j2025, bank));
}

} // namespace
