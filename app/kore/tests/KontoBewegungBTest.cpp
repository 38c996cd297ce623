// The movements of one account: the caller's date range or all of them, the row texts, the
// preselected movement, and the commands on a movement (journal search, no asset, posting data).

#include "app/booking/FJournalSucheD.h"
#include "app/kore/FKontoBewegungB.h"
#include "app/kore/FKoreJournalD.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/masterdata/FOenbKontoeinstellung.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/masterdata/tests/StammdatenTasten.h"

#include "base/controls/MkScroll.h"
#include "base/forms/FBaseBrowse.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlReferenz.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

namespace {

// Fixture for one movements window at a time. oeffnen builds and shows the window over an account,
// and nummern, zeile and gewaehlt then work on whatever window browse holds, so a test that opens
// a second window gets its answers from the new one.
class KontoBewegungB : public KoreBuchung {
protected:
    void TearDown() override
    {
        // The form is destroyed before the base fixture is taken down, and the posted
        // DeferredDelete events are then delivered by hand. Without that, objects released with
        // deleteLater would live on until some later event loop, after the fixture they belong to
        // is gone.
        browse.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KoreBuchung::TearDown();
    }

    // The browse over the account row kontoID, ranged when von is given.
    TfmKontoBewegungB* oeffnen(int32_t kontoID, TDateTime von = TDateTime(), TDateTime bis = TDateTime(),
                               const std::function<void(TfmKontoBewegungB*)>& vorher = {})
    {
        TKonto k;
        EXPECT_TRUE(OPLiesID(k, kontoID));
        // The new form is created first and the former one deleted afterwards, because reset gets
        // a finished object. A pointer returned by an earlier oeffnen dangles from here on, so
        // tests that open twice must take the new return value.
        browse.reset(TFormBase::CreateForm<TfmKontoBewegungB>());
        browse->SetFuerKonto(&k);
        // An empty von means no range. bis counts only together with von: given alone it is
        // ignored.
        if (von.Value() != 0.0) {
            browse->VonBelegDatum = von;
            browse->BisBelegDatum = bis;
        }
        // The hook runs after the account and the range are set but before Show, so that settings
        // such as FirstSelectID, StartID or SetMustBrowseLast are there when the list is first
        // shown.
        if (vorher)
            vorher(browse.get());
        browse->Show();
        // Qt matches shortcuts against the active window, and the tests send their keys to the
        // list or to the focus widget. Both are therefore set explicitly instead of relying on the
        // platform to activate the window.
        QApplication::setActiveWindow(browse.get());
        browse->lvData->setFocus();
        return browse.get();
    }
    // Collects column 2, the voucher number, in list order, so that one comparison checks which
    // rows are listed as well as their order.
    QStringList nummern()
    {
        QStringList r;
        for (int i = 0; i < browse->lvData->ItemCount(); ++i)
            r << browse->lvData->Item(i)->text(2);
        return r;
    }
    void zeile(int i) { browse->lvData->setCurrentItem(browse->lvData->topLevelItem(i)); }
    // Null when nothing is selected or the selected record is of another type. Tests check this
    // before they read the ID.
    TKontoBewegung* gewaehlt() { return dynamic_cast<TKontoBewegung*>(browse->lvData->GetSelectedRec()); }

    // Owns the open window. The raw pointers that oeffnen hands out are borrowed from it.
    std::unique_ptr<TfmKontoBewegungB> browse;
};

TEST_F(KontoBewegungB, TheRangeListsTheAccountsMovementsOfItsDatesAndAllBookingsListsEveryOne)
{
    // In each triple the first account is debited and the second credited. The bank thus gets 100
    // debit, 30 credit and 5 debit, and X9 does not touch it at all, though its date lies in the
    // range asked for below.
    belegBuchen(rechnungArt, "B1", datum(2024, 1, 10), 0, {{bank, erloes, "100"}});
    belegBuchen(rechnungArt, "B2", datum(2024, 2, 10), 0, {{erloes, bank, "30"}});
    belegBuchen(rechnungArt, "B3", datum(2024, 3, 10), 0, {{bank, erloes, "5"}});
    belegBuchen(rechnungArt, "X9", datum(2024, 2, 11), 0, {{erloes, kundeKto, "7"}});
    auto* b = oeffnen(bank, datum(2024, 2, 1), datum(2024, 3, 31));
    EXPECT_TRUE(b->windowTitle().startsWith(QStringLiteral("Kontobewegungen 2800 "))) << b->windowTitle().toStdString();
    // The balance covers the whole account and not the listed range: 100 - 30 + 5 = 75, while the
    // two rows in the range alone would give -25.
    EXPECT_TRUE(b->windowTitle().contains(QStringLiteral("(Aktueller Saldo: 75")));
    EXPECT_TRUE(b->nbStammdaten->isEnabled());
    EXPECT_TRUE(b->cbAlleBuchungen->isVisible()) << "a range was given";
    EXPECT_EQ(nummern(), (QStringList {"B2", "B3"}));
    ASSERT_EQ(b->lvData->ItemCount(), 2);
    // Credit B2 and debit B3 in their own columns, the counter account beside them.
    EXPECT_EQ(b->lvData->Item(0)->text(0), QStringLiteral("10.02.2024"));
    EXPECT_EQ(b->lvData->Item(0)->text(1), QStringLiteral("AR"));
    EXPECT_EQ(b->lvData->Item(0)->text(5), QStringLiteral("4000"));
    EXPECT_EQ(b->lvData->Item(0)->text(7), QString());
    EXPECT_EQ(b->lvData->Item(0)->text(8), BetragString(C("30")));
    EXPECT_EQ(b->lvData->Item(1)->text(7), BetragString(C("5")));
    EXPECT_EQ(b->lvData->Item(1)->text(8), QString());
    // The first click lifts the range, which brings in B1 from January. The second one must
    // restore the range given by the caller. X9 stays out both times because it belongs to other
    // accounts.
    QTest::mouseClick(b->cbAlleBuchungen, Qt::LeftButton);
    EXPECT_EQ(nummern(), (QStringList {"B1", "B2", "B3"}));
    QTest::mouseClick(b->cbAlleBuchungen, Qt::LeftButton);
    EXPECT_EQ(nummern(), (QStringList {"B2", "B3"}));
}

// The counter bookings' list shows the set its movements were filled into: showing the window
// reads them no second time (the list's block is that set once filled).
TEST_F(KontoBewegungB, TheCounterBookingsListShowsTheSetItWasFilledWith)
{
    const int32_t aufwand = kontoVon(sachkonto("6810", saAufwand));
    std::vector<int32_t> gegen;
    // belegBuchen returns a pair of movement IDs per line, the debit side first. The expense
    // account is debited here, so second is the bank's movement, the counter side of the booking.
    for (const char* nr : {"G1", "G2"})
        gegen.push_back(belegBuchen(rechnungArt, nr, datum(2024, 3, 5), 0, {{aufwand, bank, "10"}})[0].second);
    // Declared before the browser and so destroyed after it: the form is given this record's
    // address.
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, aufwand));
    std::unique_ptr<TFormBaseBrowse> browser(TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmGKontoBewegungB>(), nullptr, bsSelectCombo));
    // The static cast relies on the form class passed to CreateAsSelect in the line above. Both
    // have to be changed together.
    auto* g = static_cast<TfmGKontoBewegungB*>(browser.get());
    g->SetFuerKonto(&k);
    // The set has to be filled before Show, since the test compares the list's block from before
    // showing with the one after it.
    g->SetBewegungen(gegen);
    ASSERT_NE(g->lvData->Scroll(), nullptr);
    TMkPB* gefuellt = g->lvData->Scroll()->PB();
    // Without this check two null pointers would compare equal further down and the test would
    // pass on a list that was never filled.
    ASSERT_NE(gefuellt, nullptr);
    g->Show();
    // Work that showing the window has posted runs here, so a second read triggered that way would
    // be noticed too.
    QApplication::processEvents();
    EXPECT_EQ(g->lvData->Scroll()->PB(), gefuellt) << "the set filled before";
    EXPECT_EQ(g->lvData->ItemCount(), 2);
    g->close();
}

TEST_F(KontoBewegungB, MasterDataOfALedgerAccountOpenItsAccountForm)
{
    auto* b = oeffnen(bank);
    // The handler is registered before the click, because the click does not return until the
    // modal form is closed. An ASSERT in the handler leaves only the handler and not the test.
    ui.services.ExpectModal(QStringLiteral("fmSachkontoD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmSachkontoD*>(f);
        ASSERT_NE(d->LSachkonto(), nullptr);
        EXPECT_EQ(d->LSachkonto()->LKtonr().trimmed(), QStringLiteral("2800"));
        f->SetModalResult(mrCancel);
    });
    b->nbStammdaten->click();
    // Proves that the form was really opened. If it were not, the checks in the handler would not
    // run and the test would pass without testing anything.
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(KontoBewegungB, WithoutAnAccountTheCaptionStaysAndThereIsNoMasterData)
{
    // Built by hand instead of through oeffnen, which would set an account. The caption must stay
    // as designed and the range checkbox hidden.
    browse.reset(TFormBase::CreateForm<TfmKontoBewegungB>());
    browse->Show();
    EXPECT_EQ(browse->windowTitle(), QStringLiteral("Kontobewegungen"));
    EXPECT_FALSE(browse->nbStammdaten->isEnabled());
    EXPECT_FALSE(browse->cbAlleBuchungen->isVisible()) << "no range was given";
}

TEST_F(KontoBewegungB, APreselectedMovementIsFocusedAndAMissingOneOpensTheListAtItsEnd)
{
    std::vector<int32_t> bankBew;
    for (int m = 1; m <= 6; ++m) {
        // The temporary byte array lives until the end of the full expression, so the pointer from
        // constData stays valid for the whole call. Keeping that pointer in a variable of its own
        // would leave it dangling.
        const auto ids = belegBuchen(rechnungArt, QByteArray("N").append(QByteArray::number(m)).constData(), datum(2024, m, 3), 0,
                                     {{bank, erloes, "10"}});
        bankBew.push_back(ids[0].first);
    }
    oeffnen(bank, {}, {}, [&](TfmKontoBewegungB* b) {
        // Index 3 is the fourth voucher, N4 of 3 April. The list is also told to open at its end,
        // so this shows that a preselected movement that exists wins over the end position.
        b->FirstSelectID = bankBew[3];
        b->SetMustBrowseLast(true);
    });
    ASSERT_NE(gewaehlt(), nullptr);
    EXPECT_EQ(int32_t(gewaehlt()->fID), bankBew[3]);
    oeffnen(bank, {}, {}, [&](TfmKontoBewegungB* b) {
        // An ID that none of the six movements has. The preselection finds nothing and the end
        // position takes effect instead.
        b->FirstSelectID = 999999;
        b->SetMustBrowseLast(true);
    });
    // last() must not be called on an empty list, hence the fatal check first.
    ASSERT_GT(browse->lvData->ItemCount(), 0);
    EXPECT_EQ(nummern().last(), QStringLiteral("N6")) << "the list opens at the last movement";
}

TEST_F(KontoBewegungB, AStartMovementOpensTheListAtItWithThePreselectedOneFurtherDown)
{
    // As the booking-text pick opens it: the latest of 25 movements chosen, the ten before it above.
    std::vector<int32_t> bankBew;
    for (int t = 1; t <= 25; ++t) {
        // Adding 100 gives all numbers three digits, T101 to T125, so the texts sort like the
        // days.
        const auto ids = belegBuchen(rechnungArt, QByteArray("T").append(QByteArray::number(100 + t)).constData(), datum(2024, 1, t), 0,
                                     {{bank, erloes, "1"}});
        bankBew.push_back(ids[0].first);
    }
    oeffnen(bank, {}, {}, [&](TfmKontoBewegungB* b) {
        // Index 24 is T125, the latest movement, and index 14 is T115. The difference of 10 is the
        // row at which the chosen movement must stand when the list starts at T115.
        b->FirstSelectID = bankBew[24];
        b->StartID = bankBew[14];
        b->SetMustBrowseLast(true);
    });
    // More than ten rows are needed for topLevelItem(10) below to exist. With fewer it would
    // return null.
    ASSERT_GT(browse->lvData->ItemCount(), 10);
    EXPECT_EQ(nummern().first(), QStringLiteral("T115")) << "the list starts ten movements before the chosen one";
    ASSERT_NE(gewaehlt(), nullptr);
    EXPECT_EQ(int32_t(gewaehlt()->fID), bankBew[24]);
    EXPECT_EQ(browse->lvData->currentItem(), browse->lvData->topLevelItem(10));
}

TEST_F(KontoBewegungB, AMovementsVoucherOpensInTheJournalSearchAndItsAssetMarkToggles)
{
    const auto ids = belegBuchen(rechnungArt, "B1", datum(2024, 1, 10), 0, {{bank, erloes, "100"}});
    auto* b = oeffnen(bank);
    ASSERT_EQ(b->lvData->ItemCount(), 1);
    zeile(0);
    // The voucher's ID is read beforehand, so the search dialog can be checked for holding exactly
    // this one voucher and no others.
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmJournalSucheD*>(f);
        EXPECT_EQ(d->Belege(), std::vector<int32_t> {jh});
        d->nbSchliessen->click();
    });
    QTest::keyClick(b->lvData, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);

    EXPECT_FALSE(b->miKeinAnlagegut->isChecked());
    b->miKeinAnlagegut->trigger();
    // Read through kbLesen and not from the list's row, so the check is on the stored mark.
    EXPECT_TRUE(kbLesen(ids[0].first)->fKeinAnlagegut);
    zeile(0);
    // The check mark of the menu entry follows the selected row only when the buttons are
    // adjusted. The test asks for that directly after selecting the row again.
    b->FormAdjustButtons(nullptr);
    EXPECT_TRUE(b->miKeinAnlagegut->isChecked());
    b->miKeinAnlagegut->trigger();
    EXPECT_FALSE(kbLesen(ids[0].first)->fKeinAnlagegut);

    // Alt+B: the line editor on the movement's journal line.
    zeile(0);
    ui.services.ExpectModal(QStringLiteral("fmJournalZeileD"), [&](TFormBase* f) { f->SetModalResult(mrCancel); });
    // The modal search dialog was active in between. The key goes to the focus widget, which is
    // null while no widget has the focus, so window and list are activated again.
    QApplication::setActiveWindow(b);
    b->lvData->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "OeNB Dienstleistungsverkehr ändern..." (Alt and the key right of L): the national-bank data of
// a movement on a ledger account that reports its services, written by the dialog's OK; on an
// account without such data the command is disabled and the key opens nothing.
TEST_F(KontoBewegungB, AltOeEditsTheNationalBankDataOfAMovementOnAReportingLedgerAccount)
{
    const int32_t ch = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                           n.SCode(QStringLiteral("CH"));
                           n.SISO_Code(QStringLiteral("CH"));
                       })->fID;
    const int32_t beratung = qktest::MandantTestDb::Insert<TBaseOeNBLeistungsart>([](TBaseOeNBLeistungsart& l) {
                                 l.fCode = 210;
                                 l.SBezeichnung(QStringLiteral("Beratung"));
                             })->fID;
    // The service type on the ledger account is what makes the command available for its
    // movements. The revenue account gets none and serves as the counter case.
    sachkontoAendern(bank, [&](TBaseSachkonto& sk) { sk.fOeNB_Leistungsart_ID = beratung; });
    const auto ids = belegBuchen(rechnungArt, "N1", datum(2024, 6, 3), 0, {{bank, erloes, "80"}});
    // Both accounts are tested with the same key path. The disabled case therefore fails to open
    // the dialog because of the account and not because of a missing focus.
    const auto taste = [](TfmKontoBewegungB* b) {
        QApplication::setActiveWindow(b);
        b->lvData->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Odiaeresis, Qt::AltModifier);
    };

    auto* b = oeffnen(bank);
    ASSERT_EQ(b->lvData->ItemCount(), 1);
    zeile(0);
    b->FormAdjustButtons(nullptr);
    EXPECT_TRUE(b->miOeNB->isEnabled());
    ui.services.ExpectModal(QStringLiteral("fmOenbKontoeinstellung"), [](TFormBase* f) {
        auto* d = static_cast<TfmOenbKontoeinstellung*>(f);
        EXPECT_EQ(d->edKonto->text().left(4), QStringLiteral("2800"));
        stammtest::Tippe(d->edLeistungsart->edit, QStringLiteral("210"));
        stammtest::Tippe(d->edNation->edit, QStringLiteral("CH"));
        d->rbExport->setChecked(true);
        stammtest::Ok(d->edLeistungsart->edit);
    });
    taste(b);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Read again after the dialog has closed, to see what its OK has written.
    const auto gemeldet = kbLesen(ids[0].first);
    EXPECT_EQ(int32_t(gemeldet->fOeNB_Leistungsart_ID), beratung);
    EXPECT_EQ(int32_t(gemeldet->fOeNB_Leist_Nation_ID), ch);
    EXPECT_TRUE(bool(gemeldet->fOeNB_IstExport));
    EXPECT_EQ(int32_t(kbLesen(ids[0].second)->fOeNB_Leistungsart_ID), 0) << "the counter movement keeps none";

    // The revenue account reports nothing.
    b = oeffnen(erloes);
    ASSERT_EQ(b->lvData->ItemCount(), 1);
    zeile(0);
    b->FormAdjustButtons(nullptr);
    EXPECT_FALSE(b->miOeNB->isEnabled());
    taste(b);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(int32_t(kbLesen(ids[0].second)->fOeNB_Leistungsart_ID), 0);
}

TEST_F(KontoBewegungB, TheVatMonthFilterListsTheMovementsWhoseVatPeriodLiesInTheRangesMonths)
{
    std::vector<int32_t> ids;
    // Document month and VAT month differ on purpose. For February to March the filter must take
    // 202402 and 202403, so B1 comes in despite its January date, B2 drops out despite its
    // February date because of 202405, and B3 fits both ways.
    for (auto [nr, monat, periode] : {std::tuple {"B1", 1, 202402}, std::tuple {"B2", 2, 202405}, std::tuple {"B3", 3, 202403}}) {
        const int32_t kb = belegBuchen(rechnungArt, nr, datum(2024, monat, 10), 0, {{bank, erloes, "10"}})[0].first;
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, kb));
        // The period is set afterwards on the stored movement, which is read by its ID and updated
        // within a write.
        m.fMwst_Periode = periode;
        gebucht([&] { m.GetPB()->Update(); });
    }
    // A reference to a switch shared by all windows of this class. It has to be set before the
    // window is opened.
    TfmKontoBewegungB::NachUVAMonatFiltern() = true;
    struct Aus {
        // Switches the filter off on every way out of the test, also when an ASSERT returns early.
        // Otherwise later tests would list by VAT month.
        ~Aus() { TfmKontoBewegungB::NachUVAMonatFiltern() = false; }
    } aus;
    auto* b = oeffnen(bank, datum(2024, 2, 1), datum(2024, 3, 31));
    EXPECT_TRUE(b->windowTitle().contains(QStringLiteral("gefiltert nach UVA-Monat "))) << b->windowTitle().toStdString();
    // B1's document lies in January, its VAT month in the range.
    EXPECT_EQ(nummern(), (QStringList {"B1", "B3"}));
    // Showing all bookings also lifts the month filter, so B2 appears.
    QTest::mouseClick(b->cbAlleBuchungen, Qt::LeftButton);
    EXPECT_EQ(nummern(), (QStringList {"B1", "B2", "B3"}));
}

TEST_F(KontoBewegungB, AMovementWithCostMovementsIsMarkedAndItsHintNamesEachOfThem)
{
    const int32_t aufwand = konto("6000", saAufwand);
    // Two shares of 50 percent turn the 80 into twice 40, which is the amount looked for in the
    // hint below.
    koreVerteilung(aufwand, {"50", "50"});
    const auto ids = belegBuchen(rechnungArt, "K1", datum(2024, 3, 5), 0, {{aufwand, bank, "80"}});
    // The cost split is posted explicitly on the stored expense movement. The bank's side gets
    // none, which the last hint check relies on.
    gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(ids[0].first).get(), true); });
    auto* b = oeffnen(aufwand);
    ASSERT_EQ(b->lvData->ItemCount(), 1);
    EXPECT_EQ(b->lvData->Item(0)->text(3), QStringLiteral("K"));
    auto kb = kbLesen(ids[0].first);
    const QString hint = TfmKontoBewegungB::KoreHint(*kb);
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Sachkonto: "))) << hint.toStdString();
    EXPECT_EQ(hint.count(QStringLiteral(" Kst: K")), 2) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral(" Koart: KA1"))) << hint.toStdString();
    // The separator is taken from the program's settings, so the check does not depend on the
    // locale of the machine.
    EXPECT_TRUE(hint.contains(QStringLiteral("40") + FormatSettings().DecimalSeparator + QStringLiteral("00"))) << hint.toStdString();
    // Without cost movements the hint is the account alone.
    auto bankKb = kbLesen(ids[0].second);
    // A line break would mean that a cost row follows the account.
    EXPECT_FALSE(TfmKontoBewegungB::KoreHint(*bankKb).contains(u'\n'));

    // Ctrl+K: the movement's split in the cost booking form, its two rows.
    zeile(0);
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        // The checked cast gives null if another form opens under this name, so the test fails
        // cleanly instead of reading a wrong object.
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Fibu-Kostenrechnungsbuchung"))) << f->windowTitle().toStdString();
        EXPECT_EQ(f->lvZeilen->rowCount(), 2);
        f->nbOk->click();
    });
    QTest::keyClick(b->lvData, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Steuer": the line's VAT rate and the return line's tax kind for a movement with a return line,
// in parentheses when it is marked not deductible; empty without a return line.
TEST_F(KontoBewegungB, TheTaxCellShowsTheRateAndTaxKindOfAMovementWithAReturnLine)
{
    const int32_t detail = qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
                               d.SNation_Code(QStringLiteral("A"));
                               d.SSteuer_Art_Nr(svVorsteuer);
                               d.fCode = 60;
                           })->fID;
    // All three lines get a rate of 20 percent. T3 has no return line and must stay empty in spite
    // of its rate, which shows that the rate alone does not fill the cell.
    const struct {
        const char* nr;
        bool mitDetail, nichtAbzugsfaehig;
        const char* erwartet;
    } faelle[] = {{"T1", true, false, "20% V"}, {"T2", true, true, "(20% V)"}, {"T3", false, false, ""}};
    for (const auto& fall : faelle) {
        const int32_t kb = belegBuchen(rechnungArt, fall.nr, datum(2024, 1, 10), 0, {{bank, erloes, "120"}})[0].first;
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, kb));
        TBaseJournalZeile z;
        ASSERT_TRUE(OPLiesID(z, m.fJouZeile_ID));
        // The cell draws on two records: return line and deductibility are on the movement, the
        // rate is on its journal line. Both are changed in one write.
        gebucht([&] {
            m.fUVA_Detail_ID = fall.mitDetail ? detail : 0;
            m.fNichtVstAbzugsberch = fall.nichtAbzugsfaehig;
            m.GetPB()->Update();
            z.fMwst_Prozent = C("20");
            z.GetPB()->Update();
        });
    }
    auto* b = oeffnen(bank);
    // The loop below pairs row i with case i, so the order is checked first.
    ASSERT_EQ(nummern(), (QStringList {"T1", "T2", "T3"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b->lvData->Item(i)->text(6), QString::fromUtf8(faelle[i].erwartet)) << faelle[i].nr;
}

// A voucher with a document in the archive: its number is blue with the id as its hint, and while
// the archive is active the row carries the archive's mark, which shows the document when pressed
// (or says the user may not see it).
class KontoBewegungBArchiv : public KontoBewegungB {
protected:
    void SetUp() override
    {
        KontoBewegungB::SetUp();
        // A fatal failure in the base SetUp only ends that function. Without this check the rest
        // would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        TCustomActionExItm* item = archivPlugin.AddAction();
        item->SetName(QStringLiteral("PPDokumentAnzeigen"));
        // Stands in for the archive's viewer. It only notes the document id it is called with, so
        // a test can tell which document was asked for and how often.
        item->SetPublicFunction([this](const QVariantList& p, QVariant& r) {
            gezeigt << p.value(0).toString();
            r = true;
        });
    }
    void TearDown() override
    {
        // The switch is global and would otherwise stay on for the next test.
        glbBelegArchivAktiv = false;
        KontoBewegungB::TearDown();
    }
    // A voucher on the bank account with its archive id (empty: none), booked by user wer (0: the
    // logged-in user).
    void beleg(const char* nr, int tag, const char* uid, int32_t wer = 0)
    {
        const int32_t kb = belegBuchen(rechnungArt, nr, datum(2024, 1, tag), 0, {{bank, erloes, "10"}})[0].first;
        TJournalHeader jh;
        ASSERT_TRUE(OPLiesID(jh, kbLesen(kb)->fJouHead_ID));
        jh.SExterneUID(QString::fromLatin1(uid));
        // The user who booked the voucher decides whether its document may be shown, so it is
        // written explicitly instead of being left to the booking helper.
        jh.fBenutzer_ID = wer != 0 ? wer : int32_t(FibuInfo->SBenutzer()->fID);
        gebucht([&] { jh.GetPB()->Update(); });
    }
    // The point of row i's archive mark.
    QPoint marke(int i)
    {
        // Six pixels from the left edge lies on the archive mark. The test of a press beside the
        // mark uses 60 pixels in the same row.
        const QRect r = browse->lvData->visualItemRect(browse->lvData->topLevelItem(i));
        return QPoint(r.left() + 6, r.center().y());
    }
    QString hinweis(int i, int spalte)
    {
        QString text;
        // Calls the list's hint handler directly, without moving a mouse. The text stays empty if
        // the handler sets none.
        browse->lvData->onGetHintText(browse->lvData, browse->lvData->Scroll()->GetRecord(i), spalte, text);
        return text;
    }
    bool blau(int i)
    {
        QColor farbe;
        bool fett = false, kursiv = false;
        // True only if the list gives the cell a style of its own and that style is blue. A cell
        // without one counts as not blue.
        return browse->lvData->CellStyle(i, 2, false, farbe, fett, kursiv) && farbe == ColorToQColor(clBlue);
    }
    TCustomActionListEx archivPlugin;
    QStringList gezeigt;
};

TEST_F(KontoBewegungBArchiv, AVoucherWithADocumentIsBlueMarkedAndShowsItsDocumentWhenItsMarkIsPressed)
{
    const int32_t andere = DSystemKl_Benutzer("KOLLEGE", true);
    // Three cases: the user's own document, no document, and a document booked by a colleague.
    beleg("A1", 10, "DOK1");
    beleg("A2", 11, "");
    beleg("A3", 12, "DOK3", andere);

    // Without an active archive: the numbers only.
    auto* b = oeffnen(bank);
    ASSERT_EQ(nummern(), (QStringList {"A1", "A2", "A3"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(b->lvData->Item(i)->icon(0).isNull()) << i;
    EXPECT_TRUE(blau(0));
    EXPECT_FALSE(blau(1)) << "no document, no colour";
    EXPECT_TRUE(blau(2));
    EXPECT_EQ(hinweis(0, 2), QStringLiteral("DOK1"));
    EXPECT_EQ(hinweis(1, 2), QString());
    QTest::mouseClick(b->lvData->viewport(), Qt::LeftButton, {}, marke(0));
    EXPECT_TRUE(gezeigt.isEmpty()) << "no mark, nothing to press";
    // The window is closed before the archive is switched on, so the marks are judged in a window
    // opened under the new state.
    browse.reset();

    glbBelegArchivAktiv = true;
    b = oeffnen(bank);
    ASSERT_EQ(b->lvData->ItemCount(), 3);
    // The user's own document and another user's, each with its mark; none without a document.
    EXPECT_EQ(b->lvData->Item(0)->icon(0).cacheKey(), BelegarchivIcon(true).cacheKey());
    EXPECT_TRUE(b->lvData->Item(1)->icon(0).isNull());
    // QIcon has no comparison operator. Copies of one icon share their cacheKey, so the keys tell
    // the two marks apart.
    EXPECT_EQ(b->lvData->Item(2)->icon(0).cacheKey(), BelegarchivIcon(false).cacheKey());

    QTest::mouseClick(b->lvData->viewport(), Qt::LeftButton, {}, marke(0));
    EXPECT_EQ(gezeigt, QStringList {QStringLiteral("DOK1")});
    // The refusal is expected before the press. The document list must then still have one entry,
    // from the press on the first row.
    ui.services.ExpectMessage(QStringLiteral("Sie sind nicht berechtigt Belege anzusehen, die von anderen Benutzern verbucht wurden."), mrOk);
    QTest::mouseClick(b->lvData->viewport(), Qt::LeftButton, {}, marke(2));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gezeigt.size(), 1) << "another user's document stays hidden";
    EXPECT_EQ(gewaehlt()->LBelegnummer_Alt().trimmed(), QStringLiteral("A3")) << "the pressed row is selected";
    // The menu's command on the selected row: enabled only for a document the user may see.
    b->FormAdjustButtons(nullptr);
    // Visible because the archive is active, but disabled because the selected row A3 belongs to
    // the colleague.
    EXPECT_TRUE(b->miBelegarchiv->isVisible());
    EXPECT_FALSE(b->miBelegarchiv->isEnabled());
    zeile(0);
    b->FormAdjustButtons(nullptr);
    ASSERT_TRUE(b->miBelegarchiv->isEnabled());
    // Ctrl+B must reach the same viewer as the press on the mark, so DOK1 is noted a second time.
    QTest::keyClick(b->lvData, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("DOK1"), QStringLiteral("DOK1")}));
    // Beside the mark, a press only selects the row.
    const QRect r = b->lvData->visualItemRect(b->lvData->topLevelItem(1));
    QTest::mouseClick(b->lvData->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    EXPECT_EQ(gezeigt.size(), 2);
    EXPECT_EQ(gewaehlt()->LBelegnummer_Alt().trimmed(), QStringLiteral("A2"));
}

} // namespace
