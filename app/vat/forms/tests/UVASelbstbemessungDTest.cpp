// The self-assessment dialog opened for an office's months without a return attached: the
// periods the office's return kind offers, the chamber levy handed in entered in the last one
// and locked there, the reset of the editable lines, and the lines saved into the periods.
#include "app/masterdata/tests/StammFenster.h"

#include "app/vat/UVAData.h"
#include "app/vat/forms/FUVASelbstbemessung.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

using stammtest::StammFenster;

// Fixture around one tax office with the months January to March 2024. A test first shapes a
// stored period with periode, then lets oeffnen prepare the dialog, calls InitFormular on it,
// types or clicks, saves with F12 and reads the records back through lies. What the dialog shows
// and what it stores are thus checked apart from each other.
class UVASelbstbemessungD : public StammFenster {
protected:
    // The records refer to each other by ID, so the order is fixed: the currency comes before the
    // nation, the nation before the office, and the periods last, because periode uses both amt
    // and eur.
    void SetUp() override
    {
        StammFenster::SetUp();
        eur = MandantMitEuro(quelle);
        TBaseNation n;
        n.Init();
        n.SCode(QStringLiteral("A"));
        n.SISO_Code(QStringLiteral("AT"));
        n.SInterne_Zuordnung_Nr(lrOesterreich);
        n.fWaehrung_ID = eur;
        n.fAktiv = true;
        n.GetPB()->Insert();
        TBaseHausfinanzamt h;
        h.Init();
        h.fNation_ID = n.fID;
        h.SNation_Code(QStringLiteral("A"));
        h.GetPB()->Insert();
        amt = h.fID;
        TBaseBuchungsjahr b;
        b.Init();
        b.SVon_Datum(TDateTime::EncodeDate(2024, 1, 1));
        b.SBis_Datum(TDateTime::EncodeDate(2024, 12, 31));
        b.GetPB()->Insert();
        jahr = b.fID;
        ku = kennzeichen("KU");
        db = kennzeichen("DB");
        // The quarter's periods exist from the start without any code, so a test only has to write
        // to the month it wants to differ.
        for (int32_t p : {202401, 202402, 202403})
            periode(p, {});
    }
    // Tidies up what lives outside the fixture object before the base class takes its own part
    // down.
    void TearDown() override
    {
        FreeMandantInland();
        ClearWehSnapshotList();
        StammFenster::TearDown();
    }
    // Inserts a levy code and returns its ID. The text is built from the short name, so KU becomes
    // "Abgabe KU", which the master-data test compares literally.
    static int32_t kennzeichen(const char* kurz)
    {
        TBaseSelbstbemkennzeichen k;
        k.Init();
        k.SShort(QString::fromLatin1(kurz));
        k.SText(QStringLiteral("Abgabe ") + QString::fromLatin1(kurz));
        k.GetPB()->Insert();
        return k.fID;
    }
    // A period of the office whose first lines carry these codes.
    void periode(int32_t p, std::initializer_list<int32_t> codes)
    {
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyPeriode(amt, p);
        u.GetPB()->Curr();
        // With the status filter set, a missing period shows as a nonzero status instead of ending
        // the test, and that decides between insert and update below.
        const bool neu = u.GetPB()->status() != 0;
        if (neu) {
            u.Init();
            u.fHausfinanzamt_ID = amt;
            u.fMwst_Periode = p;
            u.fWaehrung_1_ID = eur;
        }
        // The six code fields are separate members; the array makes them reachable by index. The
        // list may hold at most six codes, because i is not checked against the array's size.
        int32_t* kennz[] = {&u.fSelbstbemKennz1_ID, &u.fSelbstbemKennz2_ID, &u.fSelbstbemKennz3_ID,
                            &u.fSelbstbemKennz4_ID, &u.fSelbstbemKennz5_ID, &u.fSelbstbemKennz6_ID};
        int i = 0;
        for (int32_t c : codes)
            *kennz[i++] = c;
        if (neu)
            u.GetPB()->Insert();
        else
            u.GetPB()->Update();
    }
    // Reads the period anew on each call, so a test sees what is stored and not what the dialog
    // holds. The status is not checked here; callers ask for months that SetUp has inserted.
    std::unique_ptr<TBaseUVA> lies(int32_t p) const
    {
        auto u = std::make_unique<TBaseUVA>();
        u->GetPB()->SetStatusFilter({4, 9});
        u->SetKeyPeriode(amt, p);
        u->GetPB()->Curr();
        return u;
    }
    // The dialog for the first quarter with the chamber levy handed in (none for zero).
    std::unique_ptr<TfmUvaSelbstbemessungD> oeffnen(const char* kammerumlage)
    {
        // The dialog is only prepared here. The caller still has to run InitFormular, and may
        // change the months before doing so.
        auto d = std::make_unique<TfmUvaSelbstbemessungD>();
        THausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        hf.SetKeyID(amt);
        hf.GetPB()->Curr();
        d->SetHausfinanzamt(&hf);
        // As the computation hands it: an amount of the office's currency, here the book's.
        TbetragRec ku;
        // This ku is the amount handed over; inside this method it hides the fixture's member ku,
        // which is the ID of a code.
        ku.SWaehrungPrimaer(nullptr);
        const Currency wert = Currency::FromString(QString::fromLatin1(kammerumlage));
        // The primary, euro and foreign parts get the same number, since nothing needs converting
        // while the office and the books both use euro.
        ku.SetInternBetragPri(wert);
        ku.SetInternBetragEuro(wert);
        ku.SetInternBetragF(wert);
        d->SetKammerumlage(&ku);
        // Months are written as year times 100 plus month, and both ends count: 202401 to 202403
        // covers three periods.
        d->fvonMonat = 202401;
        d->fbisMonat = 202403;
        return d;
    }
    // Keeps the order of the combo box, so comparing the lists checks the sequence of the periods
    // as well as their texts.
    static QStringList perioden(const TfmUvaSelbstbemessungD& d)
    {
        QStringList r;
        for (int i = 0; i < d.cbPeriode->count(); ++i)
            r << d.cbPeriode->itemText(i);
        return r;
    }

    TMandantInlandDatenbank quelle;
    // IDs of the seeded records, zero until SetUp has run. The year is needed only where an office
    // gets a return kind of its own.
    int32_t eur = 0, amt = 0, jahr = 0, ku = 0, db = 0;
};

TEST_F(UVASelbstbemessungD, TheLastMonthTakesTheChamberLevyLockedAndTheOtherMonthsStayOpen)
{
    periode(202403, {db});
    auto d = oeffnen("50");
    ASSERT_TRUE(d->InitFormular());
    d->show();
    // Focus changes work only in an active window, and the keyboard steps further down rely on
    // them; the pending events are handled before anything is checked.
    QApplication::setActiveWindow(d.get());
    QApplication::processEvents();
    EXPECT_EQ(perioden(*d), (QStringList {QStringLiteral("1.2024"), QStringLiteral("2.2024"), QStringLiteral("3.2024")}))
        << "a monthly office offers every month";
    // The last period is the one selected after InitFormular, so the levy can be checked without
    // switching.
    EXPECT_EQ(d->cbPeriode->currentText(), QStringLiteral("3.2024"));
    // Line 1 carries another code: the levy goes into the first line without one.
    const auto& z = d->zeilen[1];
    EXPECT_EQ(z.edKennz->text(), QStringLiteral("KU"));
    EXPECT_EQ(z.edBetrag->GetAsCurrency(), Currency(50));
    EXPECT_EQ(z.edVon->GetAsDateTime().ToDate(), QDate(2024, 1, 1));
    // The levy runs from the first month to the last one, and the end date is the first day of
    // March, not its last.
    EXPECT_EQ(z.edBis->GetAsDateTime().ToDate(), QDate(2024, 3, 1));
    EXPECT_FALSE(z.edKennz->isEnabled());
    EXPECT_FALSE(z.edBetrag->isEnabled());
    EXPECT_TRUE(d->zeilen[0].edKennz->isEnabled());
    EXPECT_EQ(d->SummeAS30(), Currency(50)) << "line 1's code has no amount yet";
    // Without a return the totals stay empty and the credit locked.
    EXPECT_TRUE(d->lbU30->text().isEmpty());
    EXPECT_TRUE(d->lbGesamt->text().isEmpty());
    EXPECT_FALSE(d->cbGuthaben->isEnabled());
    EXPECT_FALSE(d->cbRueckzahlung->isEnabled());

    // The reset clears only what may be edited.
    QTest::mouseClick(d->nbZuruecksetzen, Qt::LeftButton);
    EXPECT_TRUE(d->zeilen[0].edKennz->text().isEmpty());
    EXPECT_EQ(d->zeilen[1].edKennz->text(), QStringLiteral("KU"));
    EXPECT_EQ(d->SummeAS30(), Currency(50));

    // February is open everywhere; a levy typed there is kept when switching back and forth.
    d->cbPeriode->setFocus();
    // The combo box is driven by keys: Up goes one entry back, from 3.2024 to 2.2024, and Down
    // returns.
    QTest::keyClick(d->cbPeriode, Qt::Key_Up);
    ASSERT_EQ(d->cbPeriode->currentText(), QStringLiteral("2.2024"));
    for (const auto& zeile : d->zeilen)
        EXPECT_TRUE(zeile.edKennz->isEnabled() && zeile.edBetrag->isEnabled());
    d->zeilen[0].edKennz->setFocus();
    // Typed in lower case on purpose; the line is expected to show DB in capitals when the period
    // is opened again further down.
    QTest::keyClicks(d->zeilen[0].edKennz, QStringLiteral("db"));
    // Leaving the field with Tab completes the entry, so each typed value is followed by it before
    // the total is read.
    QTest::keyClick(d->zeilen[0].edKennz, Qt::Key_Tab);
    QTest::keyClicks(d->zeilen[0].edBetrag, QStringLiteral("7"));
    QTest::keyClick(d->zeilen[0].edBetrag, Qt::Key_Tab);
    EXPECT_EQ(d->SummeAS30(), Currency(7));
    d->cbPeriode->setFocus();
    QTest::keyClick(d->cbPeriode, Qt::Key_Down);
    // The total belongs to the selected period: 50 for March, 7 for February, never 57.
    EXPECT_EQ(d->SummeAS30(), Currency(50));
    QTest::keyClick(d->cbPeriode, Qt::Key_Up);
    EXPECT_EQ(d->zeilen[0].edKennz->text(), QStringLiteral("DB"));
    // A code that finds nothing empties its line.
    d->zeilen[0].edKennz->setFocus();
    // End places the cursor behind the existing text, so the X turns DB into DBX, for which no
    // code was inserted.
    QTest::keyClick(d->zeilen[0].edKennz, Qt::Key_End);
    QTest::keyClicks(d->zeilen[0].edKennz, QStringLiteral("X"));
    QTest::keyClick(d->zeilen[0].edKennz, Qt::Key_Tab);
    EXPECT_TRUE(d->zeilen[0].edKennz->text().isEmpty());
    EXPECT_EQ(d->zeilen[0].edBetrag->GetAsCurrency(), Currency());
    EXPECT_EQ(d->SummeAS30(), Currency());
    // The failed code took the amount with it, so both are typed again to give February something
    // to save.
    d->zeilen[0].edKennz->setFocus();
    QTest::keyClicks(d->zeilen[0].edKennz, QStringLiteral("DB"));
    QTest::keyClick(d->zeilen[0].edKennz, Qt::Key_Tab);
    QTest::keyClicks(d->zeilen[0].edBetrag, QStringLiteral("7"));
    QTest::keyClick(d->zeilen[0].edBetrag, Qt::Key_Tab);
    EXPECT_EQ(d->SummeAS30(), Currency(7));

    // Saved with F12: every period keeps what was entered for it.
    QTest::keyClick(d->cbPeriode, Qt::Key_F12);
    EXPECT_EQ(d->ModalResult(), mrOk);
    // February was not the last month and got its line by hand, so this shows that saving covers
    // more than the period holding the levy.
    auto feb = lies(202402);
    EXPECT_EQ(int32_t(feb->fSelbstbemKennz1_ID), db);
    EXPECT_EQ(Currency(feb->fSelbstbem1), Currency(7));
    auto mar = lies(202403);
    EXPECT_EQ(int32_t(mar->fSelbstbemKennz1_ID), 0) << "cleared by the reset";
    EXPECT_EQ(int32_t(mar->fSelbstbemKennz2_ID), ku);
    EXPECT_EQ(Currency(mar->fSelbstbem2), Currency(50));
    EXPECT_EQ(qklayout::LDate(mar->fSelbstbem2_Von).ToDate(), QDate(2024, 1, 1));
}

// The dates of a line must lie in one year, and within 15 years before and 10 after the year of
// the first month; OK refuses otherwise, names the line, focuses the date and stores nothing.
TEST_F(UVASelbstbemessungD, OkRefusesTheDatesOfALineOutsideOneYearOrTooFarFromTheReturnsYear)
{
    // Replaces the content of a field as a user would. Selecting and deleting first matters for an
    // empty text too: the field is then left blank instead of keeping an earlier value. Tab
    // completes the entry.
    const auto tippen = [](QWidget* feld, const QString& text) {
        feld->setFocus();
        QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(feld, Qt::Key_Delete);
        QTest::keyClicks(feld, text);
        QTest::keyClick(feld, Qt::Key_Tab);
    };
    // The first month is 202401, so the years 2009 to 2034 are allowed; 2008 and 2035 lie one year
    // outside. In the second case both years are allowed but differ, and the focus goes to the end
    // date. The line number counts from 1, as in the message, and vonFokus tells which of the two
    // dates gets the focus.
    const struct Fall {
        int zeile;
        const char *von, *bis, *meldung;
        bool vonFokus;
    } faelle[] = {
        {2, "01012008", "", "Zeile 2: Das Datum liegt zu weit in der Zukunft oder Vergangenheit!", true},
        {1, "01112024", "01012025", "Zeile 1: Von- und Bis-Datum muss in selben Jahr liegen!", false},
        {3, "", "01012035", "Zeile 3: Das Datum liegt zu weit in der Zukunft oder Vergangenheit!", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.meldung);
        // Each case gets a dialog of its own, so a refused entry cannot influence the next one.
        auto d = oeffnen("0");
        ASSERT_TRUE(d->InitFormular());
        d->show();
        QApplication::setActiveWindow(d.get());
        QApplication::processEvents();
        const auto& z = d->zeilen[f.zeile - 1];
        tippen(z.edKennz, QStringLiteral("DB"));
        tippen(z.edBetrag, QStringLiteral("9"));
        tippen(z.edVon, QString::fromLatin1(f.von));
        tippen(z.edBis, QString::fromLatin1(f.bis));
        // The message has to be announced before F12 is pressed, because the dialog brings it up
        // while that key is being handled.
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        QTest::keyClick(d->cbPeriode, Qt::Key_F12);
        EXPECT_NE(d->ModalResult(), mrOk) << "the dialog stays open";
        EXPECT_EQ(QApplication::focusWidget(), f.vonFokus ? static_cast<QWidget*>(z.edVon) : static_cast<QWidget*>(z.edBis));
        EXPECT_EQ(int32_t(lies(202403)->fSelbstbemKennz1_ID) + int32_t(lies(202403)->fSelbstbemKennz2_ID)
                      + int32_t(lies(202403)->fSelbstbemKennz3_ID),
                  0)
            << "nothing stored";
    }
    // Dates 15 years before and 10 after are still taken.
    auto d = oeffnen("0");
    ASSERT_TRUE(d->InitFormular());
    d->show();
    QApplication::setActiveWindow(d.get());
    QApplication::processEvents();
    tippen(d->zeilen[0].edKennz, QStringLiteral("DB"));
    tippen(d->zeilen[0].edVon, QStringLiteral("01012009"));
    tippen(d->zeilen[0].edBis, QStringLiteral("01122009"));
    tippen(d->zeilen[1].edKennz, QStringLiteral("DB"));
    tippen(d->zeilen[1].edVon, QStringLiteral("01012034"));
    QTest::keyClick(d->cbPeriode, Qt::Key_F12);
    EXPECT_EQ(d->ModalResult(), mrOk);
    EXPECT_EQ(qklayout::LDate(lies(202403)->fSelbstbem1_Von).ToDate(), QDate(2009, 1, 1));
    EXPECT_EQ(qklayout::LDate(lies(202403)->fSelbstbem2_Von).ToDate(), QDate(2034, 1, 1));
}

TEST_F(UVASelbstbemessungD, NoLevyIsEnteredWhenItIsZeroOrNoLineIsFree)
{
    {
        // The inner block destroys this dialog before March is rewritten for the second half of
        // the test.
        auto d = oeffnen("0");
        ASSERT_TRUE(d->InitFormular());
        EXPECT_EQ(d->SummeAS30(), Currency());
        for (const auto& z : d->zeilen)
            EXPECT_TRUE(z.edKennz->text().isEmpty() && z.edKennz->isEnabled());
    }
    // With all six lines taken there is no place for the 50: KU appears nowhere, and since no levy
    // was entered, no line is locked either.
    periode(202403, {db, db, db, db, db, db});
    auto d = oeffnen("50");
    ASSERT_TRUE(d->InitFormular());
    for (const auto& z : d->zeilen) {
        EXPECT_EQ(z.edKennz->text(), QStringLiteral("DB"));
        EXPECT_TRUE(z.edKennz->isEnabled());
    }
}

TEST_F(UVASelbstbemessungD, AQuarterlyOfficeOffersOnlyTheQuarterEndAndNoPeriodClosesTheDialog)
{
    // The return kind is stored per office and booking year. The other tests have no such record
    // and are offered every month.
    TBaseHausfinanzamtBJ bj;
    bj.Init();
    bj.fHausfinanzamt_ID = amt;
    bj.fBuchungsjahr_ID = jahr;
    bj.SUVA_Art_Nr(uaVierteljj);
    bj.GetPB()->Insert();
    ASSERT_EQ(bj.GetPB()->status(), 0);
    auto d = oeffnen("0");
    ASSERT_TRUE(d->InitFormular());
    // January to March contains one quarter end, so March is the only entry left.
    EXPECT_EQ(perioden(*d), QStringList {QStringLiteral("3.2024")});
    auto ohne = oeffnen("0");
    // The range is narrowed before InitFormular builds the list. January and February contain no
    // quarter end, so the list stays empty and InitFormular answers false.
    ohne->fvonMonat = 202401;
    ohne->fbisMonat = 202402;
    EXPECT_FALSE(ohne->InitFormular());
    EXPECT_EQ(ohne->PeriodenAnzahl(), 0);
}

TEST_F(UVASelbstbemessungD, AnOlderPeriodHoldingOnlyTheBookFieldShowsAndKeepsThatAmount)
{
    {
        // Written field by field and not through UVASatzBetragSchreiben, so that only the book
        // amount is filled and its foreign counterpart is left alone.
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyPeriode(amt, 202403);
        u.GetPB()->Curr();
        u.fSelbstbemKennz1_ID = db;
        u.fSelbstbem1 = Currency(12);
        u.GetPB()->Update();
        ASSERT_EQ(u.GetPB()->status(), 0);
    }
    // A levy of zero keeps the line free of anything but the stored 12.
    auto d = oeffnen("0");
    ASSERT_TRUE(d->InitFormular());
    d->show();
    QApplication::setActiveWindow(d.get());
    QApplication::processEvents();
    EXPECT_EQ(d->zeilen[0].edBetrag->GetAsCurrency(), Currency(12));
    EXPECT_EQ(d->SummeAS30(), Currency(12));
    // Saved without typing anything, so the foreign part checked below can only come from the
    // dialog's own handling of the old amount.
    QTest::keyClick(d->cbPeriode, Qt::Key_F12);
    ASSERT_EQ(d->ModalResult(), mrOk);
    auto mar = lies(202403);
    EXPECT_EQ(Currency(mar->fSelbstbem1), Currency(12));
    EXPECT_EQ(Currency(mar->fSelbstbem1_Fremd), Currency(12)) << "now a full amount";
}

TEST_F(UVASelbstbemessungD, InTheOfficesOwnCurrencyWhatIsShownAndTypedIsStoredAsTheOwnPartTheBookPartAtTheRate)
{
    // The books keep euro, the office's nation CZK at 26 today; March holds 10 euro from before.
    TBaseWaehrung czk;
    czk.Init();
    czk.fCode = 77;
    czk.SBezeichnung(QStringLiteral("CZK"));
    czk.fEU_Waehrung = false;
    // Buying and selling rate are equal, so the figures do not depend on which one is used: 10
    // euro times 26 is 260, and 520 divided by 26 is 20.
    czk.fAnkaufskurs = 26.0;
    czk.fVerkaufskurs = 26.0;
    czk.SFaktor_Nr(wfEins);
    czk.GetPB()->Insert();
    ASSERT_EQ(czk.GetPB()->status(), 0);
    // SetUp keeps no ID of the nation, so the office is read first to find it.
    TBaseHausfinanzamt h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyID(amt);
    h.GetPB()->Curr();
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyID(h.fNation_ID);
    n.GetPB()->Curr();
    n.fWaehrung_ID = czk.fID;
    n.GetPB()->Update();
    ASSERT_EQ(n.GetPB()->status(), 0);
    // Emptied after the nation has its new currency and before the first amount is written or a
    // dialog opened; keep this order.
    ClearWehSnapshotList();
    {
        TUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyPeriode(amt, 202403);
        u.GetPB()->Curr();
        u.fSelbstbemKennz1_ID = db;
        UVASatzBetragSchreiben(u, UVASatzGruppe(0), Currency(10));
        u.GetPB()->Update();
        ASSERT_EQ(Currency(lies(202403)->fSelbstbem1), Currency(10));
    }

    auto d = oeffnen("0");
    ASSERT_TRUE(d->InitFormular());
    const auto& z = d->zeilen[0];
    EXPECT_EQ(z.edBetrag->GetAsCurrency(), Currency(260)) << "10 euro in the office's currency";
    d->show();
    QApplication::setActiveWindow(d.get());
    QApplication::processEvents();
    EXPECT_EQ(z.edBetrag->GetAsCurrency(), Currency(260)) << "showing the dialog changes no amount";
    EXPECT_EQ(d->SummeAS30(), Currency(260));

    // Typed over with 520 and saved.
    z.edBetrag->setFocus();
    // Selecting everything makes the typed digits replace the 260 instead of joining them.
    z.edBetrag->selectAll();
    QTest::keyClicks(z.edBetrag, QStringLiteral("520"));
    QTest::keyClick(z.edBetrag, Qt::Key_Tab);
    EXPECT_EQ(d->SummeAS30(), Currency(520));
    QTest::keyClick(d->cbPeriode, Qt::Key_F12);
    ASSERT_EQ(d->ModalResult(), mrOk);
    auto mar = lies(202403);
    EXPECT_EQ(int32_t(mar->fWaehrung_1_ID), int32_t(czk.fID)) << "the period now keeps the office's currency";
    EXPECT_EQ(Currency(mar->fSelbstbem1_Fremd), Currency(520));
    EXPECT_EQ(Currency(mar->fSelbstbem1), Currency(20)) << "the book part at today's rate";
    EXPECT_EQ(Currency(mar->fSelbstbem1_Euro), Currency(20));
    // Nothing was entered for January, yet it takes the office's currency too: saving writes the
    // untouched periods as well.
    auto jan = lies(202401);
    EXPECT_EQ(int32_t(jan->fWaehrung_1_ID), int32_t(czk.fID));

    // Opened again, the line shows what was entered.
    auto wieder = oeffnen("0");
    ASSERT_TRUE(wieder->InitFormular());
    wieder->show();
    QApplication::processEvents();
    EXPECT_EQ(wieder->zeilen[0].edBetrag->GetAsCurrency(), Currency(520));
    EXPECT_EQ(wieder->zeilen[0].edKennz->text(), QStringLiteral("DB"));
}

// The levy codes from the master-data menu: a standard code shipped with the program can be
// neither changed nor deleted, a copy of it is the user's own, and the user's codes go.
TEST_F(UVASelbstbemessungD, AStandardLevyCodeStaysAsShippedAndACopyOfItIsTheUsersOwn)
{
    // Finds a code by its short name and hides the fixture's lies, which finds a period by month.
    // A code that does not exist leaves a nonzero status in the returned record.
    const auto lies = [](const char* kurz) {
        auto k = std::make_unique<TBaseSelbstbemkennzeichen>();
        k->GetPB()->SetStatusFilter({4, 9});
        k->SetKeyShort(QString::fromLatin1(kurz));
        k->GetPB()->Curr();
        return k;
    };
    {
        // Makes KU a standard code through its fIntern flag. The second flag gives the copy made
        // later something to carry over.
        auto k = lies("KU");
        k->fIntern = true;
        k->fXMLNull = true;
        k->GetPB()->Update();
    }
    auto* b = Befehl<TfmSelbstbemB>("miStammdatenSachkontenSelbstbemessungskennzeichen");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Selbstbemessungskennzeichen"));
    // The list is sorted by code, so DB is row 0 and KU row 1; the rows picked below rest on this.
    EXPECT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("DB"), QStringLiteral("KU")}));
    EXPECT_EQ(Spalte(b, 1), (QStringList {QStringLiteral("Abgabe DB"), QStringLiteral("Abgabe KU")}));
    EXPECT_EQ(Spalte(b, 3), (QStringList {QStringLiteral("N"), QStringLiteral("J")})) << "may be zero";
    EXPECT_EQ(Spalte(b, 4), (QStringList {QStringLiteral("N"), QStringLiteral("N")})) << "may be negative";

    // The standard code is not deleted.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(1));
    // Both messages are queued in the order they appear: the question comes first even for a
    // standard code, and the refusal follows the yes.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Standard Selbstbemessungskennzeichen KU kann nicht gelöscht werden!"), mrOk);
    Taste(b->lvData, Qt::Key_Delete);
    // Nothing left pending means that both messages really came up.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(lies("KU")->GetPB()->status(), 0);
    EXPECT_FALSE(bool(lies("KU")->fGeloescht));

    // Nor changed: its detail is locked, the box "Intern" belongs to the internal administrator.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(1));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmSelbstbemD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edShort->text().trimmed(), QStringLiteral("KU"));
    EXPECT_FALSE(d->edShort->isEnabled());
    EXPECT_FALSE(d->edText->isEnabled());
    EXPECT_FALSE(d->cbXMLNull->isEnabled());
    EXPECT_FALSE(d->cbIntern->isEnabled());
    EXPECT_TRUE(d->cbIntern->isChecked());
    d->nbCancel->click();
    QApplication::processEvents();

    // A copy of it starts as the user's own code, open to edit.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(1));
    // Shift and Insert opens the detail for a copy of the selected row, whereas Return above
    // opened the row itself.
    Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    d = Detail<TfmSelbstbemD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cbIntern->isChecked());
    EXPECT_TRUE(d->edShort->isEnabled());
    EXPECT_TRUE(d->cbXMLNull->isChecked()) << "the rest is copied";
    FeldTippe(d->edShort, QStringLiteral("ku2"));
    EXPECT_EQ(d->edShort->text(), QStringLiteral("KU2"));
    Ok();
    // The detail is still open after Ok has saved the copy; Cancel closes it and leaves the saved
    // code in place.
    d->nbCancel->click();
    QApplication::processEvents();
    auto kopie = lies("KU2");
    ASSERT_EQ(kopie->GetPB()->status(), 0);
    EXPECT_FALSE(bool(kopie->fIntern));
    EXPECT_TRUE(bool(kopie->fXMLNull));
    EXPECT_EQ(kopie->LText().trimmed(), QStringLiteral("Abgabe KU"));

    // A code of the user's goes.
    ASSERT_EQ(Spalte(b, 0).value(0), QStringLiteral("DB"));
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    // Only the question is expected here; a code without the fIntern flag meets no refusal.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    Taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    auto weg = lies("DB");
    // Either outcome counts as deleted, a record that is gone or one marked by fGeloescht. The
    // list must not show the code in either case.
    EXPECT_TRUE(weg->GetPB()->status() != 0 || bool(weg->fGeloescht));
    EXPECT_FALSE(Spalte(b, 0).contains(QStringLiteral("DB")));
}

} // namespace
