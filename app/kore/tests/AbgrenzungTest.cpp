// Accruals and deferrals of a posted booking: the spread over months with its reversal, balanced
// for expense and revenue bookings, the cost movements travelling with the amounts, the rounding
// carried over the periods, the checks before spreading and the replacement of an earlier run.

#include "app/booking/FJournalSucheD.h"
#include "app/kore/AbgrenzungMgr.h"
#include "app/kore/FAbgrenzungsoption.h"
#include "app/masterdata/Kontoselector.h"
#include "app/masterdata/FibuBuchungsjahrSaver.h"
#include "app/kore/tests/KoreFixture.h"

#include "datamodel/records/DMandantKlSpender.h"
#include "tests/Zahlen.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/controls/MkCtrlsSpeed.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>

namespace {

// Stands in for the fixture's amount helper in the tests that run without a fixture. The text uses
// a decimal point, as in "0.01".
Currency cur(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

// One voucher as familie() gathers it from the journal tables. soll and haben are the unsigned
// totals of the two sides, so a balanced voucher has them equal, while konten and kore keep the
// sign per account.
struct AbgrBeleg {
    int32_t id = 0;
    QString quelle;
    TDateTime datum;
    Currency soll, haben;
    // Signed (debit positive) per account row, and the cost total per account movement's account.
    std::map<int32_t, Currency> konten;
    // Filled just for accounts that have cost movements. An account without them has no entry, so
    // at() on it throws instead of giving zero.
    std::map<int32_t, Currency> kore;
};

} // namespace

class Abgrenzung : public KoreBuchung {
protected:
    // Extends the base fixture with the accounts and the document type an accrual option refers
    // to.
    void SetUp() override
    {
        KoreBuchung::SetUp();
        // A failed ASSERT in the base SetUp leaves that function alone and control comes back
        // here. Without this return the accounts below would be created on a half-built client.
        if (HasFatalFailure())
            return;
        aufwand = konto("6000", saAufwand);
        aktiv = sachkonto("1800");
        passiv = sachkonto("3900");
        // The vouchers written by the spread get this document type. Validate() refuses an option
        // without one.
        abgrArt = belegart(9, "AB", opBildung);
    }

    // A booking of one line with the account's cost split written as the program writes it.
    int32_t buchung(int32_t soll, int32_t haben, const char* betrag, TDateTime d, int32_t bj = 0)
    {
        // One line gives one pair of ids, the debit movement first and the credit movement second.
        const auto ids = belegBuchen(rechnungArt, "B1", d, bj, {{soll, haben, betrag}});
        for (int32_t kb : {ids[0].first, ids[0].second}) {
            // Both sides are looked at because the profit-and-loss account stands on the debit of
            // an expense and on the credit of a revenue. A movement whose account keeps no cost
            // accounting (kkOhne) is passed over.
            auto m = kbLesen(kb);
            if (KoreModus(*m) != kkOhne)
                gebucht([&] { ExtRemoteKoreBuchung2(m.get(), true); });
        }
        // Callers need the journal header, not the movement, since the accrual manager and
        // familie() both work by header id.
        return kbLesen(ids[0].first)->fJouHead_ID;
    }
    static int KoreModus(TBaseKontoBewegung& m) { return Kore::KoreModus(m); }

    // Builds an option in memory that passes Validate() for a booking of early 2024. Both accrual
    // accounts are set whatever the booking is, because a missing one is refused even if the other
    // would be used. Nothing is stored here; vorlageMonatlich() passes empty dates and inserts the
    // record itself.
    std::unique_ptr<TAbgrenzungsoption> option(TDateTime von, TDateTime bis)
    {
        auto o = std::make_unique<TAbgrenzungsoption>();
        o->Init();
        o->fAktiv_ID = aktiv;
        o->fPassiv_ID = passiv;
        o->fBelegart_ID = abgrArt;
        o->SVon_Datum(von);
        o->SBis_Datum(bis);
        o->SBuchungstext(QStringLiteral("%ABGRNR% %TEXT%"));
        return o;
    }

    // One complete run in the order the manager needs: the booking is loaded first, then the two
    // checks, then the option, the account filter and the validation, and the posting last. A
    // booking with a processed accrual voucher makes CheckVerarbeiteteBuchungen() throw, so tests
    // that go on past that point drive a manager by hand.
    void abgrenzen(int32_t jh, const std::unique_ptr<TAbgrenzungsoption>& o)
    {
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(jh);
        mgr.LoadBuchung();
        mgr.CheckAbgrenzenErlaubt();
        mgr.CheckVerarbeiteteBuchungen();
        mgr.SetAbgrenzungsoption(*o);
        // Comes after the option is set, because the account filter is taken from the option and
        // changes the amount to be spread.
        mgr.UpdateFilter();
        mgr.Validate();
        mgr.StartAbgrenzen();
    }

    // The accrual vouchers of a booking in date order (reversals first on the same date).
    static std::vector<AbgrBeleg> familie(int32_t buchung)
    {
        // Reads the whole header table and keeps the headers that refer back to the booking, then
        // reads all movements once for each of them. The tables of a test are small enough for
        // that. A booking never spread gives an empty vector.
        std::vector<AbgrBeleg> r;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // h is the same record object for each row, so the values needed later are taken out
        // before Next() overwrites it. The source name is trimmed to compare equal to the plain
        // literals.
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.fRefJouHead_ID == buchung)
                r.push_back({h.fID, h.LQuelle().trimmed(), h.LBelegdatum(), {}, {}, {}, {}});
        for (AbgrBeleg& b : r) {
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
                // Tax movements are left out, so soll, haben and konten cover the main movements
                // alone. Vouchers spread with their tax are therefore checked through
                // steuerKonten().
                if (m.fJouHead_ID != b.id || m.LBuchungstyp_Nr() != btHaupt)
                    continue;
                (m.fSollbuchung ? b.soll : b.haben) += Currency(m.fNetto_KB);
                // Debit adds and credit subtracts: an expense period of 100 gives +100 on the
                // expense account and -100 on the accrual account.
                b.konten[m.fKonto_ID] += m.fSollbuchung ? Currency(m.fNetto_KB) : -Currency(m.fNetto_KB);
                for (const auto& k : bewegungen(m.fID))
                    b.kore[m.fKonto_ID] += k.betrag;
            }
        }
        // The second key is false for a reversal and true for a period, and false sorts first, so
        // a reversal precedes a period of the same date. The tests rely on this order: with a
        // booking of 15.01. and month-end periods, index 0 is the reversal and index i is the i-th
        // month.
        std::sort(r.begin(), r.end(), [](const AbgrBeleg& a, const AbgrBeleg& b) {
            return std::tuple(a.datum.Value(), a.quelle != QStringLiteral("AbgrenzungSTO"))
                < std::tuple(b.datum.Value(), b.quelle != QStringLiteral("AbgrenzungSTO"));
        });
        return r;
    }

    // Types text over an edit's content and leaves it by Tab, as a user does.
    static void tippen(QLineEdit* e, const QString& text)
    {
        // Keyboard focus in Qt needs an active window, and the events are processed before typing
        // so that whatever the edit does on entering is over before its content is selected.
        QApplication::setActiveWindow(e->window());
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, text);
        // Leaving the edit makes it take over the typed text. Without the Tab a following check
        // could still see the state from before the input.
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static void datumTippen(TMkDateEdit* e, const char* text) { tippen(e, QString::fromLatin1(text)); }
    // A click on the result window's first row, the voucher's header.
    static void kopfKlicken(TfmJournalSucheD* fenster)
    {
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not
        // to the list widget around it. The list must have at least one row.
        const QRect r = fenster->bxDaten->visualItemRect(fenster->bxDaten->item(0));
        QTest::mouseClick(fenster->bxDaten->viewport(), Qt::LeftButton, {}, QPoint(10, r.center().y()));
    }
    // The voucher in the journal search's window of its own, spread by "&Abgrenzen..." in the
    // accrual dialog the driver works (and closes).
    void imAbgrenzungsDialog(int32_t jh, const std::function<void(TfmAbgrenzungsoptionJournalD*)>& driver)
    {
        // The search window and the accrual dialog are modal, so their drivers are registered
        // before the call that opens them. The driver passed in has to close the dialog, otherwise
        // trigger() does not come back and the search window stays open.
        TJournalHeader h;
        ASSERT_TRUE(OPLiesID(h, jh));
        // The menu command is shown just for clients with this setting. It is put back below
        // because later steps of a test share the same settings object.
        MandantDivEinstellung->FAbgrenzenAktiv = true;
        ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
            auto* fenster = static_cast<TfmJournalSucheD*>(f);
            kopfKlicken(fenster);
            // Registered inside the outer driver, directly before the trigger that opens the
            // dialog, so that the two expectations are met in the order the windows appear.
            ui.services.ExpectModal(QStringLiteral("fmAbgrenzungsoptionJournalD"),
                                    [&](TFormBase* f) { driver(static_cast<TfmAbgrenzungsoptionJournalD*>(f)); });
            fenster->miAbgrenzen->trigger();
            // Runs after the accrual dialog has closed and ends the search window, which lets
            // ShowSingleJH() return.
            QTest::keyClick(fenster->bxDaten, Qt::Key_Escape);
        });
        TfmJournalSucheD::ShowSingleJH(h);
        MandantDivEinstellung->FAbgrenzenAktiv = false;
        // An expectation still pending would mean that a window never opened and that the checks
        // in its driver never ran.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // Signed (debit positive) per account of one voucher: the net amount of a main movement, the
    // tax of a tax movement.
    static std::map<int32_t, Currency> steuerKonten(int32_t beleg)
    {
        // Unlike familie(), this takes in tax movements, so the amounts of a taxed voucher add up
        // to zero: +1,000 expense, +200 input tax and -1,200 bank.
        std::map<int32_t, Currency> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fJouHead_ID == beleg) {
                // A main movement also carries its tax in fMwst_KB. Reading the net amount there
                // and the tax just from the tax movement keeps the 200 from being counted twice.
                const Currency b = m.LBuchungstyp_Nr() == btSteuer ? Currency(m.fMwst_KB) : Currency(m.fNetto_KB);
                r[m.fKonto_ID] += m.fSollbuchung ? b : -b;
            }
        return r;
    }
    // The VAT-return lines of one voucher's tax movements, each with its signed tax.
    static std::map<int32_t, Currency> steuerZeilen(int32_t beleg)
    {
        // Keyed by the return line and not by account, so that the input tax and the counter tax
        // of a reverse charge stay apart: +200 on one line and -200 on the other.
        std::map<int32_t, Currency> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fJouHead_ID == beleg && m.LBuchungstyp_Nr() == btSteuer)
                r[m.fUVA_Detail_ID] += m.fSollbuchung ? Currency(m.fMwst_KB) : -Currency(m.fMwst_KB);
        return r;
    }
    // Template 1, what a booking without its own settings starts from.
    void vorlageMonatlich()
    {
        // The dates stay empty, so a dialog that starts from this template still needs its period
        // typed in.
        auto v = option(TDateTime(), TDateTime());
        v->fIstVorlage = true;
        v->fCode = 1;
        v->SBezeichnung(QStringLiteral("Monatlich"));
        gebucht([&] { v->GetPB()->Insert(); });
    }

    // Record ids set in SetUp(). aufwand is already the id that movements carry in fKonto_ID,
    // while aktiv and passiv are the ids an option stores. They go through kontoVon() before they
    // are looked up in an account map.
    int32_t aufwand = 0, aktiv = 0, passiv = 0, abgrArt = 0;
};

TEST_F(Abgrenzung, ExpenseAndRevenueSpreadOverMonthsPostBalancedVouchersAndTheirReversal)
{
    // Shares that do not divide evenly put the rounding of the cost split to the test. A period of
    // 33.34 gives 11.11 three times, which is 33.33, so one cent is left and has to land on one of
    // the cost lines.
    koreVerteilung(aufwand, {"33.3333", "33.3333", "33.3334"});
    koreVerteilung(erloes, {"50", "50", "0"});
    // 100 over three months is 33.3333 each. The first period rounds to 33.33 and carries 0.0033
    // on, the second becomes 33.3367 and rounds to 33.34, and the last takes the remaining 33.33.
    const struct {
        const char* name;
        bool expense;
        const char* betrag;
        int monate;
        // A list with one entry stands for the same amount in each month; otherwise there is one
        // entry per month.
        std::vector<const char*> perioden;  // signed on the profit-and-loss account
    } faelle[] = {
        {"expense over a year", true, "1200", 12, {"100"}},
        {"revenue over three months", false, "100", 3, {"-33.33", "-33.34", "-33.33"}},
        {"expense over three months", true, "100", 3, {"33.33", "33.34", "33.33"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The account whose amount is spread. It is debited for an expense and credited for a
        // revenue, which is why the two sides swap in the booking below.
        const int32_t guv = f.expense ? aufwand : erloes;
        const int32_t jh = f.expense ? buchung(guv, bank, f.betrag, datum(2024, 1, 15)) : buchung(bank, guv, f.betrag, datum(2024, 1, 15));
        // Day 28 exists in each month and does not shorten the last period: unless the option is
        // day-exact the whole month counts and is posted at its end, as the check on daysInMonth()
        // shows.
        abgrenzen(jh, option(datum(2024, 1, 1), datum(2024, f.monate, 28)));
        const auto belege = familie(jh);
        // One reversal and one voucher per month. It is an ASSERT because the loop below indexes
        // the expected amounts by position.
        ASSERT_EQ(belege.size(), size_t(f.monate + 1));
        // An expense paid ahead waits on the asset account, a revenue received ahead on the
        // liability account.
        const int32_t bilanz = kontoVon(f.expense ? aktiv : passiv);
        Currency perioden, bilanzSaldo;
        for (size_t i = 0; i < belege.size(); ++i) {
            const AbgrBeleg& b = belege[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(b.soll, b.haben) << "every voucher balances";
            EXPECT_EQ(b.kore.at(guv), b.konten.at(guv)) << "the cost movements carry the amount to the cent";
            // For 1,200 over a year the reversal puts +1,200 on the accrual account and twelve
            // periods take 100 off each, which leaves zero.
            bilanzSaldo += b.konten.at(bilanz);
            if (i == 0) {
                EXPECT_EQ(b.quelle, QStringLiteral("AbgrenzungSTO"));
                EXPECT_EQ(b.datum, datum(2024, 1, 15)) << "the reversal at the booking's date";
                // The reversal has the opposite sign of the booking: an expense was a debit, so it
                // comes back as a negative amount, and a revenue as a positive one.
                EXPECT_EQ(b.konten.at(guv), f.expense ? -C(f.betrag) : C(f.betrag));
                continue;
            }
            EXPECT_EQ(b.quelle, QStringLiteral("Abgrenzung"));
            const QDate d = b.datum.ToDate();
            // The spread begins in January and index 0 is the reversal, so the position equals the
            // month number.
            EXPECT_EQ(d.month(), int(i));
            EXPECT_EQ(d.day(), d.daysInMonth()) << "a period at its month's end";
            EXPECT_EQ(b.konten.at(guv), C(f.perioden[f.perioden.size() == 1 ? 0 : i - 1]));
            perioden += b.konten.at(guv);
        }
        EXPECT_EQ(perioden, f.expense ? C(f.betrag) : -C(f.betrag)) << "the periods spread the whole amount";
        EXPECT_EQ(bilanzSaldo, Currency()) << "the accrual account is cleared once every period is posted";
    }
}

TEST_F(Abgrenzung, ARunAgainReplacesTheFamilyButKeepsWhatIsProcessed)
{
    const int32_t jh = buchung(aufwand, bank, "1200", datum(2024, 1, 15));
    auto o = option(datum(2024, 1, 1), datum(2024, 12, 31));
    abgrenzen(jh, o);
    auto erste = familie(jh);
    ASSERT_EQ(erste.size(), 13u);
    // A processed period stays as it is, and its date is not posted again.
    gebucht([&] {
        // Index 3 is the March voucher, since the reversal comes first. The flag is written
        // straight to the header record.
        TJournalHeader h;
        ASSERT_TRUE(OPLiesID(h, erste[3].id));
        h.fVerarbeitet = true;
        h.GetPB()->Update();
    });
    {
        // This check refuses the booking as soon as one of its accrual vouchers is processed. The
        // abgrenzen() helper would stop here too, so the second run below is driven step by step
        // and leaves the check out.
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(jh);
        mgr.LoadBuchung();
        EXPECT_THROW(mgr.CheckVerarbeiteteBuchungen(), EValidationViolation);
    }
    TAbgrenzungMgr mgr;
    mgr.SetBuchung(jh);
    mgr.LoadBuchung();
    // Takes the place of SetAbgrenzungsoption(): the settings come from the record stored by the
    // first run, so the second run covers the same twelve months.
    ASSERT_TRUE(mgr.TryLoadAbgrenzungsoption()) << "the option was stored with the booking";
    mgr.UpdateFilter();
    mgr.Validate();
    mgr.StartAbgrenzen();
    const auto zweite = familie(jh);
    // Twelve vouchers are written anew and the March voucher is kept. A second posting for March
    // would make it fourteen.
    ASSERT_EQ(zweite.size(), 13u);
    EXPECT_EQ(zweite[3].id, erste[3].id);
    // A new id is the proof that a voucher was deleted and posted again instead of being left in
    // place.
    for (size_t i = 0; i < zweite.size(); ++i)
        if (i != 3)
            EXPECT_NE(zweite[i].id, erste[i].id) << i;
    // An accrual voucher itself is not spread again.
    TAbgrenzungMgr nochmal;
    // Index 5 is the May voucher of the second run. This check needs just the booking's id, so
    // nothing is loaded before it.
    nochmal.SetBuchung(zweite[5].id);
    EXPECT_THROW(nochmal.CheckAbgrenzenErlaubt(), EValidationViolation);
}

TEST_F(Abgrenzung, SettingsThatCannotBeSpreadAreRefusedWithTheirMessages)
{
    // Booked in March, so that a case can limit the period to the booking's own month, which would
    // leave nothing to move.
    const int32_t jh = buchung(aufwand, bank, "1200", datum(2024, 3, 15));
    // Each case starts from a valid option and breaks one thing in the option or in the manager's
    // amounts. With 1,200 booked, 1,200 not spread leaves 0.00 to spread, and 1,300 lies outside
    // the booking for either amount.
    const struct {
        const char* name;
        // Takes the option and the manager, because the accounts and dates belong to the option
        // while the partial amounts are set on the manager.
        std::function<void(TAbgrenzungsoption&, TAbgrenzungMgr&)> aendern;
        const char* meldung;
    } faelle[] = {
        {"no document type", [](auto& o, auto&) { o.fBelegart_ID = 0; }, "Belegart fehlt!"},
        {"no asset account", [](auto& o, auto&) { o.fAktiv_ID = 0; }, "Aktiv Konto fehlt!"},
        {"no liability account", [](auto& o, auto&) { o.fPassiv_ID = 0; }, "Passiv Konto fehlt!"},
        {"the booking's month only", [this](auto& o, auto&) { o.SVon_Datum(datum(2024, 3, 1)); o.SBis_Datum(datum(2024, 3, 31)); },
         "Von- oder Bis-Monat muss sich vom Monat des Belegdatum unterscheiden!"},
        {"end before start", [this](auto& o, auto&) { o.SVon_Datum(datum(2024, 6, 1)); o.SBis_Datum(datum(2024, 2, 1)); },
         "Von-Datum muss vor dem Bis-Datum liegen!"},
        {"all of it not spread", [](auto&, auto& m) { m.SetNichtBetrag(C("1200")); }, "Abgrenzungsbetrag darf nicht 0,00 sein!"},
        {"more not spread than booked", [](auto&, auto& m) { m.SetNichtBetrag(C("1300")); },
         "Nicht-Betrag muss zwischen 0,00 und dem Gesamt-Betrag liegen!"},
        {"a first period beyond the amount", [](auto&, auto& m) { m.SetErstBetrag(C("1300")); },
         "Erst-Betrag muss zwischen 0,00 und dem Abgrenzungsbetrag liegen!"},
        {"first or last day within the year", [](auto& o, auto&) { o.fNurJanDez = true; },
         "Mit der Option \"ersten / letzten Tag des BJ\" mur das Von- oder Bis-Datum ausserhalb des Buchungsjahres der Buchung liegen!"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto o = option(datum(2024, 1, 1), datum(2024, 12, 31));
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(jh);
        mgr.LoadBuchung();
        mgr.SetAbgrenzungsoption(*o);
        // The change is made to the option obtained from the manager after SetAbgrenzungsoption(),
        // so it reaches what Validate() reads.
        TAbgrenzungsoption& eigene = *mgr.Abgrenzungsoption();
        f.aendern(eigene, mgr);
        try {
            // Has to throw. If it returns, ADD_FAILURE records the case and the loop goes on with
            // the next one.
            mgr.Validate();
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            // The text is compared in full, so a refusal for another reason than the one under
            // test does not pass.
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
    // StartAbgrenzen() is not called in this test, so this shows that validating alone writes no
    // voucher.
    EXPECT_TRUE(familie(jh).empty()) << "nothing posted";
}

TEST_F(Abgrenzung, AFirstPeriodAmountTheAccountFilterAndDayExactShares)
{
    const int32_t jh = buchung(aufwand, bank, "1200", datum(2024, 1, 15));
    {
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(jh);
        mgr.LoadBuchung();
        auto o = option(datum(2024, 1, 1), datum(2024, 12, 31));
        mgr.SetAbgrenzungsoption(*o);
        // The first amount is taken off before the split and the first month still gets its share
        // of the rest: (1,200 - 300) / 12 = 75, so January has 375 and eleven months have 75,
        // together 1,200.
        mgr.SetErstBetrag(C("300"));
        mgr.Validate();
        mgr.StartAbgrenzen();
        const auto& p = mgr.Abgrenzungsbuchungen();
        // The periods alone, without the reversal, which the manager keeps in Stornobuchungen().
        ASSERT_EQ(p.size(), 12u);
        EXPECT_EQ(p[0]->Items[1]->Netto.buch, C("375")) << "300 + 900 / 12";
        EXPECT_EQ(p[1]->Items[1]->Netto.buch, C("75"));
    }
    // Whole account numbers: "600" or "16000" do not leave out account 6000.
    for (const auto& [filter, gefiltert] : std::vector<std::pair<const char*, bool>> {{"600,16000", false}, {"4010, 6000", true}}) {
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(jh);
        mgr.LoadBuchung();
        auto o = option(datum(2024, 1, 1), datum(2024, 12, 31));
        o->SKonto_Filter(QString::fromLatin1(filter));
        mgr.SetAbgrenzungsoption(*o);
        // Applies the filter to the loaded booking. The filter leaves out the one expense account
        // of the booking in the second case, so nothing remains to be spread. The blank after the
        // comma does no harm.
        mgr.UpdateFilter();
        EXPECT_EQ(mgr.AbgrenzungsBetrag().buch, gefiltert ? Currency() : C("1200")) << filter;
    }
    // Day-exact over 15.01.-14.03.: every month touched gets its days (17 + 29 + 14 of 60).
    TAbgrenzungMgr mgr;
    // A fresh manager on a booking that was already spread above; the run replaces the earlier
    // vouchers.
    mgr.SetBuchung(jh);
    mgr.LoadBuchung();
    auto o = option(datum(2024, 1, 15), datum(2024, 3, 14));
    o->fTaggenau = true;
    mgr.SetAbgrenzungsoption(*o);
    // Of 1,200 the half stays unspread, and the other 600 over 60 days make 10 a day: 17 days give
    // 170, the 29 days of February 2024 give 290 and 14 days give 140.
    mgr.SetNichtBetrag(C("600"));
    mgr.Validate();
    mgr.StartAbgrenzen();
    const auto& p = mgr.Abgrenzungsbuchungen();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0]->Items[1]->Netto.buch, C("170"));
    EXPECT_EQ(p[1]->Items[1]->Netto.buch, C("290"));
    EXPECT_EQ(p[2]->Items[1]->Netto.buch, C("140"));
    // With day-exact shares the last voucher is dated at the end of the period and not at the end
    // of its month.
    EXPECT_EQ(p[2]->Belegdatum(), datum(2024, 3, 14));
}

// "nur Kostenrechnung": the reversal takes in every period of its group, whose cost lines move
// into it while the financial amounts net to zero; no period stays to be posted on its own.
TEST_F(Abgrenzung, OnlyForCostAccountingTheReversalTakesInThePeriodsOfItsGroup)
{
    // Two shares give two cost lines per amount, which the count at the end of the test builds on.
    koreVerteilung(aufwand, {"60", "40"});
    const int32_t jh = buchung(aufwand, bank, "1200", datum(2024, 1, 15));
    TAbgrenzungMgr mgr;
    mgr.SetBuchung(jh);
    mgr.LoadBuchung();
    auto o = option(datum(2024, 1, 1), datum(2024, 12, 31));
    o->fNurKostenrechnung = true;
    mgr.SetAbgrenzungsoption(*o);
    mgr.Validate();
    mgr.StartAbgrenzen();
    // The periods have moved into the reversal, so a caller that looks just at the period list
    // finds nothing, although the run did its work.
    EXPECT_TRUE(mgr.Abgrenzungsbuchungen().empty());
    ASSERT_EQ(mgr.Stornobuchungen().size(), 1u);
    const TAbgrenzungZeilen& sto = *mgr.Stornobuchungen().front();
    EXPECT_EQ(sto.PartInfo, QStringLiteral("KORE"));
    size_t kore = 0;
    Currency netto;
    // The cost lines hang below the rows of the voucher, so they are counted row by row: 2 + 12 *
    // 2 = 26.
    for (const auto& z : sto.Items) {
        kore += z->KoreZeilen.Items.size();
        netto += z->Netto.buch;
    }
    EXPECT_EQ(kore, 2u + 12u * 2u) << "its own cost lines and those of the twelve periods";
    EXPECT_EQ(netto, Currency()) << "the periods net the reversal's amount to zero";
}

// A group's view steps over the parts of other groups and gaps; the multi-list shows the
// reversals and the periods as one sequence and maps no index outside them.
TEST(AbgrenzungZeilenListe, AGroupsViewAndTheMultiListWalkThePartsInListOrder)
{
    // One list for the reversals and one for the periods, as the manager keeps them.
    TAbgrenzungZeilenListe sto, teile;
    // Appends a part that has nothing but its group and a label. The label identifies the part in
    // the checks below.
    auto teil = [](TAbgrenzungZeilenListe& l, TAbgrenzungGrp g, const char* info) {
        l.push_back(std::make_unique<TAbgrenzungZeilen>());
        l.back()->GrpIndex = g;
        l.back()->PartInfo = QString::fromLatin1(info);
    };
    teil(sto, agAJ, "STO");
    for (const auto& [g, info] : std::vector<std::pair<TAbgrenzungGrp, const char*>> {
             {agVJ, "1/4"}, {agAJ, "2/4"}, {agNJ, "3/4"}, {agAJ, "4/4"}})
        teil(teile, g, info);
    // Works for a filtered view and for the multi-list alike, as both can be walked with a
    // range-based for that yields part pointers.
    auto infos = [](const auto& folge) {
        QStringList r;
        for (TAbgrenzungZeilen* t : folge)
            r << t->PartInfo;
        return r;
    };
    const struct {
        TAbgrenzungGrp grp;
        QStringList erwartet;
    } faelle[] = {{agVJ, {"1/4"}}, {agAJ, {"2/4", "4/4"}}, {agNJ, {"3/4"}}};
    // agAJ is the telling case: its parts 2/4 and 4/4 are separated by one of agNJ, so the view
    // has to go on searching after a part that does not match.
    for (const auto& f : faelle)
        EXPECT_EQ(infos(teile.Filtered(f.grp)), f.erwartet) << int(f.grp);
    // Gives the first part of the group when there are several, and a null pointer when there is
    // none.
    EXPECT_EQ(teile.ItemByGrpIndex(agAJ)->PartInfo, QStringLiteral("2/4"));
    EXPECT_EQ(sto.ItemByGrpIndex(agNJ), nullptr);
    // The temporary list lives until the end of the full expression, so the view into it stays
    // valid while infos() walks it. An empty list has to end the walk at once.
    EXPECT_TRUE(infos(TAbgrenzungZeilenListe().Filtered(agAJ)).isEmpty());

    TMultiList<TAbgrenzungZeilen> alle;
    // The order of the AddList() calls sets the numbering: index 0 is the reversal and 1 to 4 are
    // the periods.
    alle.AddList(sto);
    alle.AddList(teile);
    EXPECT_EQ(alle.Count(), 5);
    EXPECT_EQ(infos(alle), (QStringList {"STO", "1/4", "2/4", "3/4", "4/4"}));
    EXPECT_EQ(alle.Item(1)->PartInfo, QStringLiteral("1/4")) << "the second list starts after the first";
    // Both ends are tested: -1 lies before the first part, and 5 is one past the last of the five.
    EXPECT_EQ(alle.Item(-1), nullptr);
    EXPECT_EQ(alle.Item(5), nullptr);
    // The enumerator starts in front of the first part, so MoveNext() has to be called before
    // GetCurrent() yields anything.
    auto e = alle.GetEnumerator();
    EXPECT_EQ(e.GetCurrent(), nullptr) << "before the first element";
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.GetCurrent()->PartInfo, QStringLiteral("STO"));
}

TEST(AbgrenzungVerteilen, TheCarryReachesTheMiddleAndTheLastTakesTheRest)
{
    // Spreads one cent over three equal weights with the total 3. The first share is 0.0033 and
    // rounds to 0, the carry makes the second 0.0067 and rounds it to 0.01, and the last gets what
    // is left, 0.
    const auto a = AbgrVerteilen({cur("0.01"), cur("0.01"), cur("0.01")}, {cur("1"), cur("1"), cur("1")}, cur("3"));
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].buch, cur("0"));
    EXPECT_EQ(a[1].buch, cur("0.01"));
    EXPECT_EQ(a[2].buch, cur("0"));
    // The result has one entry per weight even when the amount is empty, so a caller may index it
    // without a check.
    EXPECT_TRUE(AbgrVerteilen({}, {cur("1"), cur("2")}, cur("3"))[1].Null()) << "nothing to distribute";
    // Both weights and their total are zero, so no share can be computed. The whole amount goes to
    // the last entry and is not lost.
    const auto ohne = AbgrVerteilen({cur("5"), cur("5"), cur("5")}, {cur("0"), cur("0")}, cur("0"));
    EXPECT_EQ(ohne[0].buch, cur("0")) << "without a total the last entry takes it all";
    EXPECT_EQ(ohne[1].buch, cur("5"));
}

TEST_F(Abgrenzung, TheJournalSearchSpreadsAVoucherInTheAccrualDialogOfItsBooking)
{
    // The journal search calls the accrual dialog through a function that is set at start-up. An
    // empty one would leave the menu command without effect.
    ASSERT_TRUE(bool(JournalSucheAbgrenzen())) << "installed by the program's start";
    vorlageMonatlich();
    const int32_t jh = buchung(aufwand, bank, "1200", datum(2024, 1, 15));
    TJournalHeader h;
    ASSERT_TRUE(OPLiesID(h, jh));
    // The booking dialog open beside it shows the vouchers written at once.
    oeffnen();
    // Taken before the spread, because the last check on the booking dialog is just that its
    // journal has grown.
    const int imJournal = dialog->lvJournal->topLevelItemCount();
    // The driver runs while ShowSingleJH() below holds the window open, so the whole test of the
    // window, both runs included, happens inside it.
    ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
        auto* fenster = static_cast<TfmJournalSucheD*>(f);
        ASSERT_EQ(fenster->Belege(), std::vector<int32_t> {jh});
        // The command is offered only where the client spreads bookings.
        kopfKlicken(fenster);
        MandantDivEinstellung->FAbgrenzenAktiv = false;
        // The visibility is worked out when the menu is about to open. Emitting the signal brings
        // that about without popping up a menu that would wait for input.
        emit fenster->pmCommand->aboutToShow();
        EXPECT_FALSE(fenster->miAbgrenzen->isVisible());
        MandantDivEinstellung->FAbgrenzenAktiv = true;
        emit fenster->pmCommand->aboutToShow();
        EXPECT_TRUE(fenster->miAbgrenzen->isVisible());
        EXPECT_TRUE(fenster->miAbgrenzen->isEnabled());
        ui.services.ExpectModal(QStringLiteral("fmAbgrenzungsoptionJournalD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmAbgrenzungsoptionJournalD*>(f);
            EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Abgrenzung"))) << d->windowTitle().toStdString();
            // The booking has no settings of its own yet, so the dialog starts from template 1.
            EXPECT_EQ(d->edAbgrenzungsoption->text(), QStringLiteral("1"));
            EXPECT_EQ(d->edAbgrenzungsoptionBez->text(), QStringLiteral("Monatlich"));
            EXPECT_EQ(d->lbAufwandErtrag->text(), QStringLiteral("Aufwand"));
            EXPECT_EQ(d->edGesamtBetrag->text(), BetragString(C("1200")));
            // Month and year are enough for the edit: "012024" becomes 01.01.2024, as the second
            // opening of the dialog confirms.
            datumTippen(d->edVon_Datum, "012024");
            datumTippen(d->edBis_Datum, "122024");
            // Thousands points and the decimal comma read as the bookkeeper means them.
            d->edNicht_Betrag->setFocus();
            d->edNicht_Betrag->selectAll();
            // The input has to be read as one thousand, which leaves 1,200 - 1,000 = 200 to be
            // spread. A point taken for the decimal sign would give another remainder.
            QTest::keyClicks(d->edNicht_Betrag, QStringLiteral("1.000,00"));
            QTest::keyClick(d->edNicht_Betrag, Qt::Key_Tab);
            EXPECT_EQ(d->edAbgrBetrag->text(), BetragString(C("200")));
            d->nbOk->click();
        });
        // Returns after the dialog is closed by its OK button, so the vouchers can be read
        // directly afterwards.
        fenster->miAbgrenzen->trigger();
        const auto belege = familie(jh);
        ASSERT_EQ(belege.size(), 13u);
        Currency perioden;
        // Starts at 1 to leave out the reversal at index 0.
        for (size_t i = 1; i < belege.size(); ++i)
            perioden += belege[i].konten.at(aufwand);
        EXPECT_EQ(perioden, C("200")) << "the amount not spread stays at the booking's date";
        // The booking itself and its thirteen accrual vouchers.
        EXPECT_EQ(fenster->Belege().size(), 14u) << "the vouchers written join the list";
        EXPECT_GT(dialog->lvJournal->topLevelItemCount(), imJournal) << "the booking dialog's journal shows them";

        // Opened again, the dialog shows the booking's own settings, not the template's.
        ui.services.ExpectModal(QStringLiteral("fmAbgrenzungsoptionJournalD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmAbgrenzungsoptionJournalD*>(f);
            EXPECT_EQ(d->edAbgrBetrag->text(), BetragString(C("200")));
            EXPECT_EQ(d->edVon_Datum->GetAsDateTime(), datum(2024, 1, 1));
            d->nbOk->click();
        });
        // The list was rebuilt with the new vouchers, so the header row is chosen again before the
        // command is triggered a second time.
        kopfKlicken(fenster);
        fenster->miAbgrenzen->trigger();
        // The second run goes through unchanged settings and still ends with thirteen vouchers,
        // not twenty-six.
        EXPECT_EQ(familie(jh).size(), 13u) << "the earlier run replaced";
        EXPECT_EQ(fenster->Belege().size(), 14u) << "the replaced vouchers left the list, the new ones joined it";
        QTest::keyClick(fenster->bxDaten, Qt::Key_Escape);
    });
    TfmJournalSucheD::ShowSingleJH(h);
    MandantDivEinstellung->FAbgrenzenAktiv = false;
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(Abgrenzung, ATemplateTypedAfreshIsAppliedAgainAndTheDialogStandsInTheMiddleOfTheMainWindow)
{
    vorlageMonatlich();
    const int32_t jh = buchung(aufwand, bank, "1200", datum(2024, 1, 15));
    // A main window of known place and size, against which the position of the dialog can be
    // measured.
    auto host = std::make_unique<TFormBase>();
    host->setGeometry(100, 80, 1400, 1000);
    Application().SetMainForm(host.get());
    host->show();
    // Declared after host, so it runs before host is destroyed: the application never keeps a
    // pointer to a deleted main form, even if the test is left early.
    const auto ende = qScopeGuard([] { Application().SetMainForm(nullptr); });
    const auto tippe = [](QLineEdit* e, const char* text) { tippen(e, QString::fromLatin1(text)); };
    imAbgrenzungsDialog(jh, [&](TfmAbgrenzungsoptionJournalD* d) {
        // Halving odd widths and heights shifts a centre by a pixel, hence the small tolerance.
        const QPoint mitte = d->frameGeometry().center() - host->frameGeometry().center();
        EXPECT_LE(mitte.manhattanLength(), 2) << "centred on the main window";
        const QString vorlageText = d->edBuchungstext->text();
        EXPECT_EQ(vorlageText, QStringLiteral("%ABGRNR% %TEXT%")) << "template 1 filled in";
        // Text of the user's own, which shows below whether a template was applied: it survives an
        // unknown code and gives way to a template that is found.
        tippe(d->edBuchungstext, "Eigen");
        // A code without template clears the edit and leaves the settings as they are.
        tippe(d->edAbgrenzungsoption, "99");
        EXPECT_EQ(d->edAbgrenzungsoption->text(), QString());
        EXPECT_EQ(d->edAbgrenzungsoptionBez->text(), QString());
        EXPECT_EQ(d->edBuchungstext->text(), QStringLiteral("Eigen"));
        // Typed again into the emptied edit, template 1 is applied anew; the dates stay.
        datumTippen(d->edVon_Datum, "012024");
        datumTippen(d->edBis_Datum, "062024");
        // Kept for the comparison after the template is applied. The template's own dates are
        // empty, so copying them would clear this edit.
        const TDateTime bis = d->edBis_Datum->GetAsDateTime();
        tippe(d->edAbgrenzungsoption, "1");
        EXPECT_EQ(d->edAbgrenzungsoptionBez->text(), QStringLiteral("Monatlich"));
        EXPECT_EQ(d->edBuchungstext->text(), vorlageText);
        EXPECT_EQ(d->edBis_Datum->GetAsDateTime(), bis);
        // Guards the line before it, which would also hold if both dates were empty.
        EXPECT_NE(bis, TDateTime());
        // Entered and left unchanged, the template is not applied over the user's text.
        tippe(d->edBuchungstext, "Eigen");
        // The edit already holds 1, so typing the same code is no change. Without that
        // distinction, passing through the edit would wipe out the user's text.
        tippe(d->edAbgrenzungsoption, "1");
        EXPECT_EQ(d->edBuchungstext->text(), QStringLiteral("Eigen"));
        d->nbOk->click();
    });
    // The dates typed last run from January to June 2024.
    EXPECT_EQ(familie(jh).size(), 7u) << "the reversal and six months";
}

TEST_F(Abgrenzung, TemplatesAreKeptByCodeFromTheMasterDataMenu)
{
    // value() gives an empty function when the key is missing, so the next line reports a command
    // that was never registered before it is called.
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("acAbgrenzungsoptionen"));
    ASSERT_TRUE(bool(befehl)) << "installed by the program's start";
    for (int code : {1, 2}) {
        auto v = option(TDateTime(), TDateTime());
        v->fIstVorlage = true;
        v->fCode = code;
        gebucht([&] { v->GetPB()->Insert(); });
    }
    // A booking's option is no template and never shows among them.
    const int32_t jh = buchung(aufwand, bank, "1200", datum(2024, 1, 15));
    // Spreading a booking stores its option in the same table, which now holds three records, two
    // of them templates.
    abgrenzen(jh, option(datum(2024, 1, 1), datum(2024, 3, 31)));
    // The main window's client area carries the list.
    auto host = std::make_unique<TFormBase>();
    auto* area = new QMdiArea(host.get());
    (new QVBoxLayout(host.get()))->addWidget(area);
    // The command opens its list inside the main window, so the MDI area has to be known before
    // the command runs.
    host->SetMdiClient(area);
    host->resize(1000, 800);
    Application().SetMainForm(host.get());
    host->show();
    befehl(nullptr);
    QApplication::processEvents();
    // A QPointer, as the form is deleted by hand at the end and would otherwise leave a dangling
    // pointer behind.
    QPointer<TfmAbgrenzungsoptionB> b = host->findChild<TfmAbgrenzungsoptionB*>();
    ASSERT_NE(b.data(), nullptr) << "the menu command opens the list of templates";
    EXPECT_EQ(b->lvData->ItemCount(), 2) << "templates only, by code";
    // A typed text finds a template by its code; what is no number is code 0.
    for (auto [text, code] : {std::pair {"2", 2}, std::pair {" 1 ", 1}, std::pair {"x", 0}}) {
        // Key number and key buffer are filled by GetSpeedSelectKey(). The start value -1 makes a
        // call that sets nothing stand out.
        int8_t k = -1;
        TKeyBuffer key {};
        GetSpeedSelectKey(TFormClass::Of<TfmAbgrenzungsoptionB>(), QString::fromLatin1(text), k, key);
        TAbgrenzungsoption gefunden;
        gefunden.GetPB()->SetStatusFilter({4, 9});
        gefunden.GetPB()->SetKeyNo(k);
        gefunden.GetPB()->keyBuffer() = key;
        gefunden.GetPB()->Get(5);
        // A search without a hit counts as code 0, which is what the text "x" is expected to give.
        // The text " 1 " shows that blanks around the number do not matter.
        EXPECT_EQ(gefunden.GetPB()->status() == 0 ? int(gefunden.fCode) : 0, code) << text;
    }
    const auto tippe = [](QLineEdit* e, const QString& text) { tippen(e, text); };
    QApplication::setActiveWindow(b->window());
    b->lvData->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(b->lvData, Qt::Key_Insert);
    QApplication::processEvents();
    // The cast gives a null pointer if no detail form opened or if it is of another type, and the
    // ASSERT then stops before the first use.
    auto* o = qobject_cast<TfmAbgrenzungsoptionD*>(b->detailForm());
    ASSERT_NE(o, nullptr) << "Ins opens a new template";
    EXPECT_EQ(o->edCode->text().trimmed(), QStringLiteral("3")) << "the highest template code + 1";
    // "nur Kostenrechnung" clears and locks tax and the first/last day; unticking frees them.
    o->cbNurJanDez->click();
    EXPECT_TRUE(o->cbNurJanDez_KoreAuft->isEnabled()) << "the cost lines may follow the first/last day";
    // Ticked while the first/last day is still set, so the test sees it being cleared and not just
    // staying empty.
    o->cbNurKostenrechnung->click();
    EXPECT_FALSE(o->cbNurJanDez->isChecked());
    EXPECT_FALSE(o->cbNurJanDez->isEnabled());
    EXPECT_FALSE(o->cbMitSteuer->isEnabled());
    EXPECT_TRUE(o->cbNurJanDez_KoreAuft->isChecked()) << "without the first/last day the cost lines stay monthly";
    o->cbNurKostenrechnung->click();
    EXPECT_TRUE(o->cbNurJanDez->isEnabled());
    // Unticking unlocks the box but does not bring back the tick it had before.
    EXPECT_FALSE(o->cbNurJanDez->isChecked());
    tippe(o->edBezeichnung, QStringLiteral("Quartal"));
    tippe(o->edBelegart->edit, QStringLiteral("AB"));
    // Accrual accounts are balance-sheet accounts, the replacement accounts profit and loss.
    const auto kontoNr = [](int32_t id) {
        TKonto k;
        EXPECT_TRUE(OPLiesID(k, id));
        return k.LKtonr().trimmed();
    };
    // The typed number exists, but the selector refuses it for its kind and holds no account. The
    // same number is accepted two lines further on, in a field for profit-and-loss accounts.
    tippe(o->edKonten[TfmAbgrenzungsoptionD::ksAktiv], kontoNr(aufwand));
    EXPECT_EQ(o->FKS[TfmAbgrenzungsoptionD::ksAktiv]->Konto(), nullptr) << "no expense account as accrual account";
    tippe(o->edKonten[TfmAbgrenzungsoptionD::ksAufwand_NJ], kontoNr(aufwand));
    ASSERT_NE(o->FKS[TfmAbgrenzungsoptionD::ksAufwand_NJ]->Konto(), nullptr);
    // aktiv has to pass kontoVon() first, because kontoNr() reads the account by the id that
    // movements use.
    tippe(o->edKonten[TfmAbgrenzungsoptionD::ksErtrag], kontoNr(kontoVon(aktiv)));
    EXPECT_EQ(o->FKS[TfmAbgrenzungsoptionD::ksErtrag]->Konto(), nullptr) << "no balance-sheet account as revenue account";
    tippe(o->edKonten[TfmAbgrenzungsoptionD::ksAktiv], QStringLiteral("1800"));
    tippe(o->edKonten[TfmAbgrenzungsoptionD::ksPassiv], QStringLiteral("3900"));
    // F12 saves the form. The template is then read back from the table, so the checks below do
    // not depend on what the form shows.
    QTest::keyClick(o->edKonten[TfmAbgrenzungsoptionD::ksPassiv], Qt::Key_F12);
    QApplication::processEvents();
    TAbgrenzungsoption t;
    t.GetPB()->SetStatusFilter({4, 9});
    t.SetKeyCode(3, true);
    t.GetPB()->Curr();
    ASSERT_EQ(t.GetPB()->status(), 0);
    EXPECT_TRUE(t.fIstVorlage);
    EXPECT_EQ(t.LBezeichnung().trimmed(), QStringLiteral("Quartal"));
    EXPECT_EQ(t.fAktiv_ID, aktiv);
    EXPECT_EQ(t.fPassiv_ID, passiv);
    EXPECT_EQ(t.fBelegart_ID, abgrArt);
    EXPECT_TRUE(t.fNurJanDez_KoreAuft);
    // The list behind the form took up the new template without being reopened.
    EXPECT_EQ(b->lvData->ItemCount(), 3);
    delete b.data();
    // Objects marked with deleteLater() go away here, while the host and its MDI area still exist,
    // and not at some later moment in another test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Application().SetMainForm(nullptr);
}

TEST_F(Abgrenzung, PeriodsOfAFiscalYearNotYetOpenArePostedWhenTheYearIsCreated)
{
    ASSERT_TRUE(bool(TBJWartung::AbgrenzungNachbuchen)) << "installed by the program's start";
    // The booking in the client's last fiscal year, spread into the next one, which does not exist yet.
    int jahr = 2024;
    // Moves jahr forward as long as the following year exists, so the test does not depend on how
    // many fiscal years the fixture has. Afterwards jahr + 1 is missing for certain, and 30 June
    // lies well inside a calendar year.
    while (TBuchungsjahr::CreateByDate(datum(jahr + 1, 6, 30)))
        ++jahr;
    // The fiscal year is passed explicitly, as it need not be 2024 any more.
    const int32_t jh = buchung(aufwand, bank, "600", datum(jahr, 10, 15), TBuchungsjahr::CreateByDate(datum(jahr, 10, 15))->fID);
    // Six months at 100 each, three on either side of the turn of the year.
    abgrenzen(jh, option(datum(jahr, 10, 1), datum(jahr + 1, 3, 31)));
    EXPECT_EQ(familie(jh).size(), 4u) << "the reversal and October to December; the next year waits for its year";
    // Stays 0 if the insert below fails, since the ASSERT in the lambda leaves just the lambda.
    int32_t neu = 0;
    gebucht([&] {
        TBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(datum(jahr + 1, 1, 1));
        bj.SBis_Datum(datum(jahr + 1, 12, 31));
        bj.SatBJEditor(true);
        bj.GetPB()->Insert();
        ASSERT_EQ(bj.GetPB()->status(), 0);
        neu = bj.fID;
    });
    const auto vorher = familie(jh);
    // Called by hand after the year's record exists; it finds the waiting periods by the id of the
    // new year.
    gebucht([&] { TBJWartung::AbgrenzungNachbuchen(neu); });
    const auto belege = familie(jh);
    ASSERT_EQ(belege.size(), 7u) << "January to March of the new year follow";
    // The new vouchers have later dates, so the four earlier ones keep their positions in the
    // sorted family and can be compared by index.
    for (size_t i = 0; i < vorher.size(); ++i)
        EXPECT_EQ(belege[i].id, vorher[i].id) << "the members of the booking's year stay as they are";
    Currency perioden;
    for (size_t i = 1; i < belege.size(); ++i) {
        // Checked for the periods of both years, so the vouchers posted later have to balance as
        // well.
        EXPECT_EQ(belege[i].soll, belege[i].haben);
        perioden += belege[i].konten.at(aufwand);
    }
    EXPECT_EQ(perioden, C("600"));
}

// "mit Steuer": the periods and the reversal carry their share of the booking's input tax, each
// voucher balanced with the tax on the accrual account.
TEST_F(Abgrenzung, AnExpenseSpreadWithItsTaxPostsTheVatShareInEveryPeriodAndReversesIt)
{
    steuerStammdaten();
    const int32_t detail = vorsteuerDetail(66);
    const int32_t vst = steuerKonto("6010", maVorsteuer, false);
    // 1,200.00 gross at 20 %: 1,000.00 expense and 200.00 input tax.
    int32_t jh = 0;
    // The booking is put together record by record: the header is inserted first because the line
    // refers to it, and DoAdd() then writes the line with its two movements.
    gebucht([&] {
        TJournalHeader kopf;
        kopf.Init();
        kopf.SJournalart_Nr(jaFibu);
        kopf.fBelegart_ID = rechnungArt;
        kopf.fBuchungsjahr_ID = j2024;
        kopf.SBelegdatum(datum(2024, 1, 15));
        kopf.SBelegnummer(QStringLiteral("S1"));
        kopf.GetPB()->Insert();
        auto soll = seite(vst, C("1000"));
        // The three fields take the same amount, so no currency conversion enters the test.
        soll->fMwst_KB = soll->fMwst_KB_Euro = soll->fMwst_KB_Fremd = C("200");
        soll->SMwst_Art_Nr(maVorsteuer);
        soll->fMwst_Hausf_ID = steuerFinanzamt;
        soll->fUVA_Detail_ID = detail;
        soll->fMwst_Bereich_ID = steuerBereich;
        soll->fMwst_Prozent = C("20");
        auto haben = seite(bank, C("1200"));
        TJournalZeile zeile;
        zeile.Init();
        zeile.SJournal_Header(&kopf);
        zeile.fhauptZeileSort = 1;
        zeile.finSplitt_Nummer = 1;
        zeile.fMwst_Prozent = C("20");
        zeile.SUST_Entrichtdatum(datum(2024, 1, 15));
        zeile.SBuchungstext(QStringLiteral("Wartung"));
        zeile.DoAdd(soll.get(), haben.get(), true);
        jh = kopf.fID;
    });
    const int32_t vstKonto = steuerSammelKonto(maVorsteuer);
    const auto konten = &Abgrenzung::steuerKonten;
    // Makes sure the booking has its tax on the tax account, since the amounts expected of the
    // reversal are derived from it.
    const auto original = konten(jh);
    ASSERT_EQ(original.at(vst), C("1000")) << "the booking's expense is net";
    ASSERT_EQ(original.at(vstKonto), C("200")) << "and its tax on the input-tax account";

    // From the journal search: the dialog shows the tax, "mit &Steuer" is ticked by its key.
    vorlageMonatlich();
    imAbgrenzungsDialog(jh, [&](TfmAbgrenzungsoptionJournalD* d) {
        EXPECT_EQ(d->edGesamtBetrag->text(), BetragString(C("1000")));
        EXPECT_EQ(d->edGesamtMwst->text(), BetragString(C("200")));
        datumTippen(d->edVon_Datum, "012024");
        datumTippen(d->edBis_Datum, "122024");
        // Alt+S reaches the box through the mnemonic in its label, wherever the focus is in the
        // dialog.
        QTest::keyClick(d->edBis_Datum, Qt::Key_S, Qt::AltModifier);
        // Qt answers a button's mnemonic with an animated click whose release, and with it the
        // tick, comes a moment later. Without the wait the box would still be unticked.
        QTest::qWait(250);
        EXPECT_TRUE(d->cbMitSteuer->isChecked());
        d->nbOk->click();
    });
    const auto belege = familie(jh);
    ASSERT_EQ(belege.size(), 13u);
    const int32_t bilanz = kontoVon(aktiv);
    Currency steuerPerioden, aufwandPerioden, bilanzSaldo;
    for (size_t i = 0; i < belege.size(); ++i) {
        SCOPED_TRACE(i);
        const auto k = konten(belege[i].id);
        Currency saldo;
        // Adds up all accounts of the voucher, tax included, where familie() would see the main
        // movements alone.
        for (const auto& [konto, betrag] : k)
            saldo += betrag;
        EXPECT_EQ(saldo, Currency()) << "every voucher balances with its tax";
        bilanzSaldo += k.at(bilanz);
        if (i == 0) {
            EXPECT_EQ(k.at(vst), -C("1000"));
            EXPECT_EQ(k.at(vstKonto), -C("200")) << "the reversal takes the whole tax back";
            EXPECT_EQ(k.at(bilanz), C("1200"));
            continue;
        }
        // 1,000 / 12 is 83.3333, so the carry yields 83.34 in four months and 83.33 in eight:
        // 333.36 + 666.64 = 1,000.00. Which months get the extra cent is left open.
        EXPECT_TRUE(k.at(vst) == C("83.33") || k.at(vst) == C("83.34")) << "a twelfth of the expense: " << k.at(vst).ToString().toStdString();
        EXPECT_TRUE(k.at(vstKonto) == C("16.67") || k.at(vstKonto) == C("16.66")) << "a twelfth of the tax: " << k.at(vstKonto).ToString().toStdString();
        // For 83.33 of expense and 16.67 of tax the accrual account gets -100.00.
        EXPECT_EQ(k.at(bilanz), -(k.at(vst) + k.at(vstKonto))) << "the accrual account takes the gross period";
        aufwandPerioden += k.at(vst);
        steuerPerioden += k.at(vstKonto);
    }
    EXPECT_EQ(aufwandPerioden, C("1000")) << "the periods spread the whole expense";
    EXPECT_EQ(steuerPerioden, C("200")) << "and the whole tax";
    // The 1,200 gross put on the accrual account by the reversal are used up by the twelve gross
    // periods.
    EXPECT_EQ(bilanzSaldo, Currency());
}

// "mit Steuer" of a purchase whose input tax carries the output tax beside it (reverse charge),
// typed in the booking dialog and spread from the journal search: every period posts its share of
// the input tax and of the counter tax on their return lines, the two net to nothing, so the
// accrual account takes the net period; the reversal takes both back whole.
TEST_F(Abgrenzung, AReverseChargeSpreadWithItsTaxPostsInputAndCounterTaxInEveryPeriod)
{
    steuerStammdaten();
    // Gives the delivery type a return line for the counter tax. This has to be in place before
    // the booking is typed, as the dialog then adds the output tax beside the input tax.
    lieferartWAendern([&](TBaseLieferartBestimmung& b) { b.fGG_UVA_Detail_ID = uvaUmsatzsteuer; });
    const int32_t einkauf = steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    // 1,000.01 net at 20 %: a cent that does not divide by twelve, and 200.00 of each tax.
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    // Date, document type, number, debit account and credit account in the order of the dialog's
    // fields. The amount follows on the next line.
    felderTippen({"15012024", "1", "R7", "7000", "2800"});
    buchenDTippen(dialog, qktest::Zahl("1000.01"));
    // Enter goes on through the tax amounts the rate gives to the text.
    for (int i = 0; i < 6 && QApplication::focusWidget() != dialog->edText; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    buchenDTippen(dialog, QStringLiteral("Lizenz"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    // The booking is the one voucher in the journal, as checked just above, so the first line read
    // belongs to it.
    TJournalZeile zeile;
    zeile.GetPB()->SetStatusFilter({4, 9});
    zeile.GetPB()->First();
    ASSERT_EQ(zeile.GetPB()->status(), 0);
    ASSERT_NE(zeile.FastSollKontoRec(), nullptr);
    // Without the counter tax the remaining checks would test an ordinary purchase, so the test
    // stops here if the dialog did not book it.
    ASSERT_TRUE(bool(zeile.FastSollKontoRec()->fMitGegenUVADetail)) << "the dialog booked the reverse charge";
    const int32_t jh = zeile.fJouHead_ID;
    const int32_t vstKonto = steuerSammelKonto(maVorsteuer), ustKonto = steuerSammelKonto(maUmsatzsteuer);
    const auto original = steuerKonten(jh);
    ASSERT_EQ(original.at(einkauf), C("1000.01"));
    ASSERT_EQ(original.at(vstKonto), C("200"));
    ASSERT_EQ(original.at(ustKonto), -C("200"));
    // The reference for the vouchers below: the same return lines have to turn up there with the
    // shares of these amounts.
    const auto originalZeilen = steuerZeilen(jh);
    ASSERT_EQ(originalZeilen.at(uvaVorsteuer), C("200"));
    ASSERT_EQ(originalZeilen.at(uvaUmsatzsteuer), -C("200"));

    vorlageMonatlich();
    imAbgrenzungsDialog(jh, [&](TfmAbgrenzungsoptionJournalD* d) {
        EXPECT_EQ(d->edGesamtBetrag->text(), qktest::Zahl("1,000.01"));
        // The sum of the two taxes is zero, yet "mit Steuer" has to stay available and post both
        // shares.
        EXPECT_EQ(d->edGesamtMwst->text(), QStringLiteral("-")) << "no tax to spread: the counter tax nets the input tax away";
        datumTippen(d->edVon_Datum, "012024");
        datumTippen(d->edBis_Datum, "122024");
        QTest::keyClick(d->edBis_Datum, Qt::Key_S, Qt::AltModifier);
        QTest::qWait(250);
        ASSERT_TRUE(d->cbMitSteuer->isChecked());
        d->nbOk->click();
    });
    const auto belege = familie(jh);
    ASSERT_EQ(belege.size(), 13u) << "the reversal and twelve periods: nothing refused";
    const int32_t bilanz = kontoVon(aktiv);
    Currency netto, vst, ust;
    std::map<int32_t, Currency> zeilen;
    for (size_t i = 0; i < belege.size(); ++i) {
        SCOPED_TRACE(i);
        const auto k = steuerKonten(belege[i].id);
        Currency saldo;
        for (const auto& [konto, betrag] : k)
            saldo += betrag;
        EXPECT_EQ(saldo, Currency()) << "every voucher balances";
        // The comparison also fails if one of the two taxes is rounded differently from the other,
        // for instance 16.67 against 16.66.
        EXPECT_EQ(k.at(vstKonto), -k.at(ustKonto)) << "input and counter tax of a voucher net to nothing";
        // Differs from the ordinary input tax, where the accrual account takes net plus tax. Here
        // +16.67 and -16.67 cancel and 83.33 is left.
        EXPECT_EQ(k.at(bilanz), -k.at(einkauf)) << "the accrual account takes the net amount alone";
        const auto z = steuerZeilen(belege[i].id);
        // The account alone does not prove the return line, so both are compared. With the lines
        // mixed up the voucher would still balance.
        EXPECT_EQ(z.at(uvaVorsteuer), k.at(vstKonto)) << "the input tax on its return line";
        EXPECT_EQ(z.at(uvaUmsatzsteuer), k.at(ustKonto)) << "the counter tax on the counter line";
        if (i == 0) {
            EXPECT_EQ(k.at(einkauf), -C("1000.01"));
            EXPECT_EQ(k.at(vstKonto), -C("200")) << "the reversal takes the whole input tax back";
            continue;
        }
        // 1,000.01 / 12 is 83.3342: twelve times 83.33 is 999.96, so five periods have to take a
        // cent more.
        EXPECT_TRUE(k.at(einkauf) == C("83.33") || k.at(einkauf) == C("83.34")) << k.at(einkauf).ToString().toStdString();
        EXPECT_TRUE(k.at(vstKonto) == C("16.67") || k.at(vstKonto) == C("16.66")) << k.at(vstKonto).ToString().toStdString();
        netto += k.at(einkauf);
        vst += k.at(vstKonto);
        ust += k.at(ustKonto);
    }
    // The sums are built from the periods alone, since the loop leaves the reversal before adding.
    // Together they have to give the booking back to the cent.
    EXPECT_EQ(netto, C("1000.01")) << "the periods spread the whole purchase";
    EXPECT_EQ(vst, C("200")) << "and the whole input tax";
    EXPECT_EQ(ust, -C("200")) << "and the whole counter tax";
}
