// Copy and reversal of a voucher from the journal search: the line editor gives date, number and
// text; the reversal negates every amount with its cost movements and "Storno: " texts, the copy
// of an invoice gets its own open item under the new number with the dates moved.

#include "app/booking/FJournalSucheD.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/kore/BelegKopie.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/masterdata/FJournalZeileD.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

// Books vouchers, runs the copy and reversal commands of the result window on them as a user
// would, and compares what is stored afterwards; one test calls Kore::BelegKopieren() directly
// instead. befehl() drives the window with its dialogs and returns the new voucher's id, and
// summen() reads a voucher back from storage, so that original and result can be set side by side.
// The derived fixtures add movements with VAT periods and a recorded archive call. A dialog's
// handler has to be queued before the step that opens the dialog, and the global switches the
// fixtures use are reset in TearDown.
class BelegKopie : public KoreBuchung {
protected:
    // The movements of a voucher: account row → signed net (debit positive), and their cost total.
    struct Summen {
        std::map<int32_t, Currency> konten;
        Currency kore;
        QStringList texte;
        int mwstPeriode = 0;
    };
    // Walks the whole movement and line tables and picks out the voucher by its header id, so the
    // result shows what is stored and not what a window holds. An account without a main movement
    // in the voucher has no entry in konten, which is why tests ask count() where an account may
    // be missing and at() where it must be there.
    static Summen summen(int32_t jh)
    {
        Summen s;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            if (m.fJouHead_ID != jh || m.LBuchungstyp_Nr() != btHaupt)
                continue;
            // Adds up per account, since several lines may share one: a voucher of 100 on 6000 and
            // 30 on 6100, both against the bank, gives 6000 → 100, 6100 → 30 and bank → -130.
            s.konten[m.fKonto_ID] += m.fSollbuchung ? Currency(m.fNetto_KB) : -Currency(m.fNetto_KB);
            s.kore += summe(bewegungen(m.fID));
            // The last main movement read wins, so the value speaks for the voucher only where its
            // main movements share one VAT month.
            s.mwstPeriode = m.fMwst_Periode;
        }
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.fJouHead_ID == jh)
                s.texte << z.LBuchungstext();
        return s;
    }
    // Runs a command of the result window on its only voucher, answering the line editor.
    // weitere queues what the command asks after the line editor.
    int32_t befehl(int32_t jh, const char* aktion, const char* datumText, const char* nummer,
                   const std::function<void()>& weitere = {})
    {
        TJournalHeader h;
        EXPECT_TRUE(OPLiesID(h, jh));
        // Stays 0 when the window lists no other voucher after the command; callers take 0 as
        // "nothing was written".
        int32_t neu = 0;
        // The voucher in a window of its own: a click on its header row, then the command.
        ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
            auto* fenster = static_cast<TfmJournalSucheD*>(f);
            // Queued before the command is triggered, because the line editor opens while
            // trigger() is still running. The outer handler in turn is queued before
            // ShowSingleJH() opens the window.
            ui.services.ExpectModal(QStringLiteral("fmJournalZeileD"), [&](TFormBase* f) {
                auto* d = static_cast<TfmJournalZeileD*>(f);
                // Types as a user does: setFocus() gives the keyboard focus only in the active
                // window, hence the activation first. Ctrl+A selects the old content so that the
                // typed text replaces it instead of being added to it, and Tab leaves the field
                // before the next one is filled.
                auto tippe = [](QWidget* e, const QString& text) {
                    QApplication::setActiveWindow(e->window());
                    e->setFocus(Qt::OtherFocusReason);
                    QApplication::processEvents();
                    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(e, text);
                    QTest::keyClick(e, Qt::Key_Tab);
                };
                tippe(d->edBelegdatum, QString::fromLatin1(datumText));
                tippe(d->edBelegnummer, QString::fromLatin1(nummer));
                d->edBuchungstext->setPlainText(QStringLiteral("Miete"));
                d->nbOk->click();
            });
            if (weitere)
                weitere();
            const QRect r = fenster->bxDaten->visualItemRect(fenster->bxDaten->item(0));
            // A real click at the height of the first row's centre, so the selection comes from
            // the window's own mouse handling. The check of tmpJHID below makes sure that the
            // click has hit the voucher before the command acts on it.
            QTest::mouseClick(fenster->bxDaten->viewport(), Qt::LeftButton, {}, QPoint(10, r.center().y()));
            EXPECT_EQ(fenster->tmpJHID, jh);
            fenster->findChild<QAction*>(QString::fromLatin1(aktion))->trigger();
            // The window starts with jh alone, so another id in its list is the voucher just
            // written.
            for (int32_t id : fenster->Belege())
                if (id != jh)
                    neu = id;
            // Closes the window from inside its handler; ShowSingleJH() below returns only then.
            QTest::keyClick(fenster->bxDaten, Qt::Key_Escape);
        });
        TfmJournalSucheD::ShowSingleJH(h);
        // A dialog that was queued but never appeared would still be pending. This also covers
        // what weitere has queued, so a VAT choice or question that is not asked fails the test.
        EXPECT_EQ(ui.services.Pending(), 0);
        return neu;
    }
};

TEST_F(BelegKopie, AReversalNegatesEveryAmountWithItsCostMovementsAndMarksTheTexts)
{
    ASSERT_TRUE(bool(JournalSucheKopieren())) << "installed by the program's start";
    const int32_t aufwand = konto("6000", saAufwand);
    // The three shares add up to 100, but on an amount of 100 none of them is a whole number of
    // cents. The reversal therefore has to give back the split including its rounding.
    koreVerteilung(aufwand, {"33.3333", "33.3333", "33.3334"});
    const auto ids = belegBuchen(rechnungArt, "B7", datum(2024, 3, 5), 0, {{aufwand, bank, "100"}});
    // Runs on the voucher's first movement before the totals are taken, so that vorher.kore
    // includes the cost movements it leaves behind.
    gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(ids[0].first).get(), true); });
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    // Taken before the command, both as the measure for the negated amounts and to show at the end
    // that the original has not changed.
    const Summen vorher = summen(jh);

    const int32_t storno = befehl(jh, "miStornieren", "20042024", "S7");
    ASSERT_NE(storno, 0) << "the reversal joins the list";
    const Summen s = summen(storno);
    EXPECT_EQ(s.konten.at(aufwand), -vorher.konten.at(aufwand));
    EXPECT_EQ(s.konten.at(bank), -vorher.konten.at(bank));
    EXPECT_EQ(s.kore, -vorher.kore) << "the cost split reversed to the cent";
    EXPECT_EQ(s.texte, QStringList {QStringLiteral("Storno: Miete")});
    // Year times 100 plus month: 20 April 2024 gives 202404. These movements carry no VAT detail,
    // so no month choice is queued for this command.
    EXPECT_EQ(s.mwstPeriode, 202404) << "the VAT month of the new date";
    TJournalHeader h;
    ASSERT_TRUE(OPLiesID(h, storno));
    EXPECT_EQ(h.LBelegnummer().trimmed(), QStringLiteral("S7"));
    EXPECT_EQ(h.LBelegdatum(), datum(2024, 4, 20));
    EXPECT_NO_THROW(h.PruefeAusgeglichen());
    EXPECT_EQ(summen(jh).konten, vorher.konten) << "the original stays as it was";
}

// The booking dialog open beside the journal search lists the reversal and the copy as soon as
// they are written, without being reopened.
TEST_F(BelegKopie, TheOpenBookingDialogsJournalShowsTheNewVoucherAtOnce)
{
    const int32_t aufwand = konto("6000", saAufwand);
    const auto ids = belegBuchen(rechnungArt, "B8", datum(2024, 3, 5), 0, {{aufwand, bank, "100"}});
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    oeffnen();
    // Reads the tree anew on each call, so the same lambda serves before and after the commands.
    auto texte = [&] {
        QStringList r;
        for (int i = 0; i < dialog->lvJournal->topLevelItemCount(); ++i)
            r << dialog->lvJournal->topLevelItem(i)->text(jsBuchungstext).trimmed();
        return r;
    };
    const int vorher = dialog->lvJournal->topLevelItemCount();
    // Counted beforehand because rows with this text may already be listed; the test looks at the
    // increase, not at the total.
    const int mieteVorher = int(texte().count(QStringLiteral("Miete")));
    ASSERT_FALSE(texte().contains(QStringLiteral("Storno: Miete")));
    // Both commands run on the same voucher with the same date and number S8: a reversed voucher
    // can still be copied, and a number already in use does not stop the second one.
    for (const char* aktion : {"miStornieren", "miKopieren"}) {
        SCOPED_TRACE(aktion);
        const int32_t neu = befehl(jh, aktion, "20032024", "S8");
        ASSERT_NE(neu, 0);
    }
    // Each new voucher has one line and so adds one row, two together.
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), vorher + 2);
    EXPECT_TRUE(texte().contains(QStringLiteral("Storno: Miete")));
    // count() compares whole strings, so "Storno: Miete" does not count as "Miete" and the
    // increase of 1 comes from the copy alone.
    EXPECT_EQ(int(texte().count(QStringLiteral("Miete"))), mieteVorher + 1) << "the copy";
}

TEST_F(BelegKopie, ACopiedInvoiceGetsItsOwnOpenItemUnderTheNewNumber)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t op = rechnungMitOP(kundeKto, "R1", "120", rechnung);
    const int32_t jh = rechnung->fJouHead_ID;
    const int32_t kopie = befehl(jh, "miKopieren", "15042024", "R2");
    ASSERT_NE(kopie, 0);
    const Summen s = summen(kopie);
    EXPECT_EQ(s.konten, summen(jh).konten) << "a copy books the same amounts";
    EXPECT_EQ(s.texte, QStringList {QStringLiteral("Miete")});
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    int32_t neuesOP = 0;
    // The way from the new voucher to its open item leads through the account movement: an
    // open-item movement names its movement, the movement its journal header. An open-item
    // movement whose account movement can't be read is passed over.
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        TBaseKontoBewegung kb;
        if (OPLiesID(kb, b.fKontoBew_ID) && kb.fJouHead_ID == kopie)
            neuesOP = b.fOPHeader_ID;
    }
    ASSERT_NE(neuesOP, 0) << "the copy's customer movement has its open-item movement";
    EXPECT_NE(neuesOP, op);
    TBaseOPHeader o;
    ASSERT_TRUE(OPLiesID(o, neuesOP));
    EXPECT_EQ(o.LOP_Nummer().trimmed(), QStringLiteral("R2"));
    TBaseOPHeader alt;
    ASSERT_TRUE(OPLiesID(alt, op));
    // Compares the shift and not the date itself: from 1 March to 15 April 2024 are 45 days, and
    // the copy's open item has to lie that many days after the original's.
    EXPECT_EQ(o.LOP_Datum().Value() - alt.LOP_Datum().Value(), datum(2024, 4, 15).Value() - datum(2024, 3, 1).Value());
}

TEST_F(BelegKopie, NoFiscalYearForTheNewDateIsRefusedBeforeAnythingIsWritten)
{
    const auto ids = belegBuchen(rechnungArt, "B8", datum(2024, 3, 5), 0, {{erloes, bank, "50"}});
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    // Calls the copy function without window or line editor, so the refusal is shown to come from
    // the function itself.
    Kore::TBelegKopieVorgabe v;
    v.belegnummer = QStringLiteral("X");
    v.belegdatum = datum(2031, 1, 1);
    v.mwstDatum = datum(2031, 1, 31);
    try {
        Kore::BelegKopieren(jh, Kore::TBelegKopieArt::Stornieren, v);
        // Reached only when nothing was thrown. ADD_FAILURE() does not end the test, so the
        // headers below are counted in either case.
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Für Belegdatum 01.01.2031 existiert kein Buchungsjahr!"));
    }
    int n = 0;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        n += h.LBelegnummer_Alt().trimmed() == QStringLiteral("X");
    EXPECT_EQ(n, 0);
}

// Vouchers with VAT details: the VAT month of the new voucher comes from the VAT returns' choice.
class BelegKopieSteuer : public BelegKopie {
protected:
    void SetUp() override
    {
        BelegKopie::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function. Without this check
        // the VAT master data would be written on a half-built fixture.
        if (HasFatalFailure())
            return;
        steuerStammdaten();
        detail = vorsteuerDetail(65);
    }
    void TearDown() override
    {
        // InternerAdmin is global and the test of the internal VAT reversal leaves it true; unless
        // it is reset, later tests would run as internal administrator.
        InternerAdmin = false;
        BelegKopie::TearDown();
    }
    // A voucher of 100 on 6000 reported in March 2024 with a VAT detail.
    int32_t steuerBeleg(const char* nr)
    {
        aufwand = konto("6000", saAufwand);
        const auto ids = belegBuchen(rechnungArt, nr, datum(2024, 3, 5), 0, {{aufwand, bank, "100"}});
        // The voucher is booked first and its first movement is then given the VAT fields in
        // storage. The other movement stays without a detail, so perioden() finds exactly one
        // period per voucher.
        gebucht([&] {
            TBaseKontoBewegung m;
            ASSERT_TRUE(OPLiesID(m, ids[0].first));
            m.fUVA_Detail_ID = detail;
            m.fMwst_Hausf_ID = steuerFinanzamt;
            m.fMwst_Periode = 202403;
            m.fUID_Periode = 202403;
            m.GetPB()->Update();
        });
        return kbLesen(ids[0].first)->fJouHead_ID;
    }
    // The VAT returns' choice: its text is recorded, the proposal moved by weiter months down,
    // then F12 or Esc.
    void monatWaehlen(int weiter, Qt::Key taste)
    {
        // weiter and taste are captured by value because the handler runs long after this method
        // has returned. Call it from the weitere argument of befehl(), so that it is queued behind
        // the line editor.
        ui.services.ExpectModal(QStringLiteral("fmUVASelect"), [this, weiter, taste](TFormBase* f) {
            QApplication::setActiveWindow(f);
            auwahlText = f->findChild<QLabel*>(QStringLiteral("lbText"))->text();
            auto* periode = f->findChild<QComboBox*>(QStringLiteral("cbPeriode"));
            periode->setFocus();
            // One key press is one month: from a proposal of April 2024, weiter = 2 ends at
            // 202406.
            for (int i = 0; i < weiter; ++i)
                QTest::keyClick(periode, Qt::Key_Down);
            QTest::keyClick(periode, taste);
        });
    }
    // The VAT periods of a voucher's main movements and the VAT payment dates of its lines.
    static std::pair<std::vector<int32_t>, std::vector<TDateTime>> perioden(int32_t jh)
    {
        std::pair<std::vector<int32_t>, std::vector<TDateTime>> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fJouHead_ID == jh && m.fUVA_Detail_ID != 0) {
                r.first.push_back(m.fMwst_Periode);
                // The two period fields must agree on each movement with a VAT detail, so
                // returning one of them is enough for the callers.
                EXPECT_EQ(m.fUID_Periode, m.fMwst_Periode);
            }
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.fJouHead_ID == jh)
                r.second.push_back(z.LUST_Entrichtdatum());
        return r;
    }
    // Compared before and after a command, this shows that no header was added, even one that the
    // window does not list.
    static int kopfAnzahl()
    {
        int n = 0;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            ++n;
        return n;
    }
    // aufwand is set by steuerBeleg() and is 0 until then, so a test may use it only after booking
    // its voucher.
    int32_t detail = 0, aufwand = 0;
    QString auwahlText;
};

TEST_F(BelegKopieSteuer, AReversalReportsInTheChosenVatMonthAndEscWritesNothing)
{
    ASSERT_TRUE(bool(Kore::UVAMonatWaehlen())) << "installed by the program's start";
    const int32_t jh = steuerBeleg("V1");
    const int vorher = kopfAnzahl();
    EXPECT_EQ(befehl(jh, "miStornieren", "20042024", "S1", [&] { monatWaehlen(0, Qt::Key_Escape); }), 0);
    EXPECT_EQ(auwahlText, QStringLiteral("UVA-Monat für Storno Buchung:"));
    EXPECT_EQ(kopfAnzahl(), vorher) << "cancelling the choice writes nothing";

    // S1 can be used again, as the cancelled run before it has written no voucher.
    const int32_t storno = befehl(jh, "miStornieren", "20042024", "S1", [&] { monatWaehlen(2, Qt::Key_F12); });
    ASSERT_NE(storno, 0);
    const auto p = perioden(storno);
    EXPECT_EQ(p.first, std::vector<int32_t> {202406}) << "the month chosen, later than the new date's";
    // The lines' payment date follows the chosen month too: its last day, 30 June for 202406, and
    // not the voucher date of 20 April.
    EXPECT_EQ(p.second, std::vector<TDateTime> {datum(2024, 6, 30)});
    EXPECT_EQ(summen(storno).konten.at(aufwand), -summen(jh).konten.at(aufwand));
}

TEST_F(BelegKopieSteuer, TheInternalVatReversalKeepsTheOriginalsVatPeriodsAndIsForInternalAdministratorsOnly)
{
    const int32_t jh = steuerBeleg("V2");
    TJournalHeader h;
    ASSERT_TRUE(OPLiesID(h, jh));
    // The order matters: the loop ends with InternerAdmin set to true, and the reversal further
    // down runs under that setting.
    for (bool intern : {false, true}) {
        InternerAdmin = intern;
        ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
            auto* fenster = static_cast<TfmJournalSucheD*>(f);
            const QRect r = fenster->bxDaten->visualItemRect(fenster->bxDaten->item(0));
            QTest::mouseClick(fenster->bxDaten->viewport(), Qt::LeftButton, {}, QPoint(10, r.center().y()));
            EXPECT_EQ(fenster->tmpJHID, jh);
            // Sends the menu's signal by hand, so that the entries are brought up to date without
            // a menu open on the screen. isVisible() of an action tells its setting, not whether
            // it is being shown.
            emit fenster->pmCommand->aboutToShow();
            EXPECT_EQ(fenster->miStornierenUst->isVisible(), intern);
            if (intern)
                EXPECT_TRUE(fenster->miStornierenUst->isEnabled()) << "with a voucher selected";
            QTest::keyClick(fenster->bxDaten, Qt::Key_Escape);
        });
        TfmJournalSucheD::ShowSingleJH(h);
    }
    const auto original = perioden(jh);
    // The choice is moved one month off the proposal on purpose: had it been applied to the
    // periods, they could not equal the original's 202403 below.
    const int32_t storno = befehl(jh, "miStornierenUst", "20042024", "S2", [&] { monatWaehlen(1, Qt::Key_F12); });
    ASSERT_NE(storno, 0);
    EXPECT_EQ(auwahlText, QStringLiteral("UVA-Monat für kopierte Buchung:"));
    EXPECT_EQ(perioden(storno), original) << "VAT periods and payment dates stay the original's";
    const Summen s = summen(storno);
    EXPECT_EQ(s.konten.at(aufwand), -summen(jh).konten.at(aufwand));
    EXPECT_EQ(s.texte, QStringList {QStringLiteral("Storno: Miete")});
}

// The result window's tax row: the VAT period and each side's mark of tax office nation, VAT
// kind and the return line's number, in parentheses for input tax that may not be deducted.
TEST_F(BelegKopieSteuer, TheTaxRowMarksTheVatByTheReturnLinesNumber)
{
    const int32_t jh = steuerBeleg("V5");
    TJournalHeader h;
    ASSERT_TRUE(OPLiesID(h, jh));
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    std::vector<int32_t> ids;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fJouHead_ID == jh && m.fUVA_Detail_ID != 0)
            ids.push_back(m.fID);
    ASSERT_EQ(ids.size(), 1u);
    const struct {
        bool nichtAbzugsfaehig;
        const char* erwartet;
    } faelle[] = {{false, "A V 65"}, {true, "(A V 65)"}};
    for (const auto& fall : faelle) {
        gebucht([&] {
            // Read again in each round, so that the update changes the record as it is stored now.
            // The window is opened after the update and thus builds its rows from the new mark.
            ASSERT_TRUE(OPLiesID(m, ids[0]));
            m.SMwst_Art_Nr(maVorsteuer);
            m.fNichtVstAbzugsberch = fall.nichtAbzugsfaehig;
            m.GetPB()->Update();
        });
        ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
            auto* fenster = static_cast<TfmJournalSucheD*>(f);
            const auto& rows = fenster->listBoxItemList();
            const auto steuer = std::find_if(rows.begin(), rows.end(), [](const auto& z) { return z->fListBoxItemType == ltJournalZeileSteuer; });
            ASSERT_NE(steuer, rows.end());
            const QStringList& t = (*steuer)->fTexte;
            ASSERT_EQ(t.size(), 10);
            EXPECT_EQ(t[0], QStringLiteral("Steuer"));
            // The stored period 202403 is shown as month, dot and year, the month without a
            // leading zero.
            EXPECT_EQ(t[7], QStringLiteral("3.2024"));
            EXPECT_EQ(t[8], QString::fromLatin1(fall.erwartet));
            // The VAT detail sits on the debit movement of 6000 alone, so one side has a mark and
            // the other stays empty.
            EXPECT_EQ(t[9], QString());
            QTest::keyClick(fenster->bxDaten, Qt::Key_Escape);
        });
        TfmJournalSucheD::ShowSingleJH(h);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
}

// A clearing voucher ("OPZ") of several lines: its reversal takes the first line away from the
// original and reverses the rest; a copy leaves the original whole.
TEST_F(BelegKopie, TheReversalOfAClearingVoucherRemovesItsFirstLineAndACopyKeepsIt)
{
    const int32_t opz = belegart(7, "OPZ", opAusgleich);
    const int32_t aufwand = konto("6000", saAufwand);
    const int32_t zweites = konto("6100", saAufwand);
    const struct {
        const char* aktion;
        const char* nr;
        bool ersteZeileBleibt;
    } faelle[] = {{"miKopieren", "Z1", true}, {"miStornieren", "Z2", false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.aktion);
        // Each round books a voucher of its own, so the line taken away by the reversal cannot
        // affect the copy's round.
        const auto ids = belegBuchen(opz, fall.nr, datum(2024, 3, 5), 0, {{aufwand, bank, "100"}, {zweites, bank, "30"}});
        const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
        const int32_t neu = befehl(jh, fall.aktion, "20042024", "N1");
        ASSERT_NE(neu, 0);
        // Read after the command, unlike in the other tests, because the reversal changes the
        // original itself.
        const Summen orig = summen(jh);
        const Summen s = summen(neu);
        EXPECT_EQ(orig.konten.count(aufwand), fall.ersteZeileBleibt ? 1u : 0u);
        EXPECT_EQ(orig.texte.size(), fall.ersteZeileBleibt ? 2 : 1);
        EXPECT_EQ(kontoBewegungen(aufwand, jh).size(), fall.ersteZeileBleibt ? 1u : 0u) << "the line goes with its movements";
        if (fall.ersteZeileBleibt) {
            EXPECT_EQ(s.konten, orig.konten);
        } else {
            EXPECT_EQ(s.konten.count(aufwand), 0u) << "the removed line is not reversed";
            EXPECT_EQ(s.konten.at(zweites), -orig.konten.at(zweites));
            // The original held -130 on the bank. With the first line gone, 30 of it remains to be
            // reversed, so the new voucher has 30 there and not 130.
            EXPECT_EQ(s.konten.at(bank), Currency(30));
        }
    }
}

// The archived document of the voucher: a document type that lets it stand at one voucher only
// asks before the copy takes it too; the archive is told the new voucher.
class BelegKopieArchiv : public BelegKopie {
protected:
    void SetUp() override
    {
        BelegKopie::SetUp();
        if (HasFatalFailure())
            return;
        glbBelegArchivAktiv = true;
        TCustomActionExItm* item = archivPlugin.AddAction();
        item->SetName(QStringLiteral("PPDokumentStatusAendern"));
        // Takes the archive's place: each call appends its parameter list as one entry, so the
        // size of statusAufrufe is the number of calls.
        item->SetPublicFunction([this](const QVariantList& p, QVariant&) { statusAufrufe << p; });
    }
    void TearDown() override
    {
        // The switch is global like InternerAdmin and would otherwise stay on for the tests that
        // follow.
        glbBelegArchivAktiv = false;
        BelegKopie::TearDown();
    }
    TCustomActionListEx archivPlugin;
    QList<QVariantList> statusAufrufe;
};

TEST_F(BelegKopieArchiv, ACopyOfAnArchivedDocumentAsksAndTellsTheArchiveTheNewVoucher)
{
    const int32_t aufwand = konto("6000", saAufwand);
    const auto ids = belegBuchen(rechnungArt, "A1", datum(2024, 3, 5), 0, {{aufwand, bank, "40"}});
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    gebucht([&] {
        TJournalHeader h;
        ASSERT_TRUE(OPLiesID(h, jh));
        h.SExterneUID(QStringLiteral("DOK1"));
        h.GetPB()->Update();
    });
    const QString frage = QStringLiteral("Der Beleg ist bereits bei mindestens einer anderen Buchung hinterlegt.\r\n"
                                         "Laut Belegart ist die mehrfache Zuordnung nicht erlaubt!\r\n"
                                         "Buchung trotzdem durchführen und Beleg mehrfach zuordnen?");
    EXPECT_EQ(befehl(jh, "miKopieren", "20042024", "A2", [&] { ui.services.ExpectMessage(frage, mrNo); }), 0);
    EXPECT_TRUE(statusAufrufe.isEmpty()) << "no means nothing is written";

    const int32_t neu = befehl(jh, "miKopieren", "20042024", "A2", [&] { ui.services.ExpectMessage(frage, mrYes); });
    ASSERT_NE(neu, 0);
    // The list is not cleared between the two runs, so one entry means one call for the accepted
    // copy and none for the refused one.
    ASSERT_EQ(statusAufrufe.size(), 1);
    // The first parameter is the id of the new voucher, not that of the original.
    EXPECT_EQ(statusAufrufe[0], (QVariantList {neu, 2, QString(), false, false, true}));
    TJournalHeader h;
    ASSERT_TRUE(OPLiesID(h, neu));
    // The copy carries the same document id as the original, so both vouchers now point to DOK1.
    EXPECT_EQ(h.LExterneUID().trimmed(), QStringLiteral("DOK1"));
}
