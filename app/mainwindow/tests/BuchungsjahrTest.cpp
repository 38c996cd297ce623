// The fiscal year of a user in a real client database: quick actions, the bar's text, the
// change that open windows may refuse, and the euro set-up of a new client.

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/shell/FMainShared.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/UiServices.h"

#include <QtGui/QAction>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace FMainFibuBJ;

namespace {

// A window that answers the fiscal-year questions.
class Fenster : public QWidget {
public:
    bool verweigern = false;
    // Makes the window delete itself on the next fiscal-year message; such a window has to be
    // created with new.
    bool schliessen = false;
    QList<int> erhalten;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Type(WM_BJWECHSELANFRAGE) || e->type() == QEvent::Type(WM_BJGEWECHSELT)) {
            // Messages are logged in order of arrival, so a test can compare the whole sequence a
            // window saw.
            erhalten << int(e->type());
            if (e->type() == QEvent::Type(WM_BJWECHSELANFRAGE) && verweigern)
                static_cast<TShellMessageEvent*>(e)->Result = BJWechselVerweigert;
            if (schliessen) {
                schliessen = false;
                deleteLater();
                // Runs the deferred deletion at once, so the window is already gone when the
                // sender gets control back. Nothing after this line may touch a member.
                QCoreApplication::sendPostedEvents(this, QEvent::DeferredDelete);
            }
            return true;
        }
        return QWidget::event(e);
    }
};

class Buchungsjahre : public shelltest::ShellDatabases {
protected:
    // Inserts a fiscal year and returns its ID, which is read from the record after the insert.
    static int32_t Jahr(QDate von, QDate bis)
    {
        TBaseBuchungsjahr r;
        r.Init();
        r.SVon_Datum(TDateTime::FromDate(von));
        r.SBis_Datum(TDateTime::FromDate(bis));
        r.GetPB()->Insert();
        return r.fID;
    }
    TScriptedUiScope ui;
};

TEST_F(Buchungsjahre, QuickActionsFollowTheYoungestYears)
{
    QAction j, vj, vvj;
    Jahr(QDate(2025, 1, 1), QDate(2025, 12, 31));
    ReInitBJWechselActions(&j, &vj, &vvj);
    EXPECT_EQ(j.text(), "2025");
    EXPECT_FALSE(vj.isVisible());
    EXPECT_FALSE(vj.isEnabled());
    EXPECT_EQ(vj.text(), "Vorjahr");
    EXPECT_FALSE(vvj.isVisible());
    EXPECT_EQ(vvj.text(), "-");
    // The years go in as 2025, 2026, 2024, so the expected order 2026, 2025, 2024 can come neither
    // from the insertion order nor from the IDs.
    Jahr(QDate(2026, 1, 1), QDate(2026, 12, 31));
    Jahr(QDate(2024, 1, 1), QDate(2024, 12, 31));
    ReInitBJWechselActions(&j, &vj, &vvj);
    EXPECT_EQ(j.text(), "2026");
    EXPECT_EQ(vj.text(), "2025");
    EXPECT_TRUE(vvj.isVisible());
    EXPECT_EQ(vvj.text(), "2024");
}

TEST(BuchungsjahrBalken, Texts)
{
    const TBJ kalender {1, QDate(2025, 1, 1), QDate(2025, 12, 31)};
    const TBJ abweichend {2, QDate(2025, 7, 1), QDate(2026, 6, 30)};
    // A full calendar year shrinks to its number, any other range shows both dates. EUR is left
    // out of the text, while CHF is named; the last argument adds "EA".
    EXPECT_EQ(BalkenText(kalender, "EUR", false), "2025");
    EXPECT_EQ(BalkenText(abweichend, "EUR", false), "01.07.2025 - 30.06.2026");
    EXPECT_EQ(BalkenText(kalender, "CHF", true), "2025 in CHF EA");
}

TEST_F(Buchungsjahre, UserStartsInTheYoungestYearAndKeepsHisChoice)
{
    const int32_t alt = Jahr(QDate(2024, 1, 1), QDate(2024, 12, 31));
    const int32_t neu = Jahr(QDate(2025, 1, 1), QDate(2025, 12, 31));
    // User 5 has chosen nothing yet, so the youngest year is taken.
    EXPECT_EQ(checkAktBuchungsjahr(5), neu);
    Fenster a, b;
    EXPECT_TRUE(ChangeBJTo(5, alt, {&a, &b}));
    // The question comes first and the notice follows once both windows have agreed.
    EXPECT_EQ(a.erhalten, (QList<int> {WM_BJWECHSELANFRAGE, WM_BJGEWECHSELT}));
    EXPECT_EQ(checkAktBuchungsjahr(5), alt);
    // The current year again: nobody is asked.
    a.erhalten.clear();
    EXPECT_TRUE(ChangeBJTo(5, alt, {&a}));
    EXPECT_TRUE(a.erhalten.isEmpty());
}

TEST_F(Buchungsjahre, RefusingWindowKeepsThePreviousYear)
{
    const int32_t alt = Jahr(QDate(2024, 1, 1), QDate(2024, 12, 31));
    const int32_t neu = Jahr(QDate(2025, 1, 1), QDate(2025, 12, 31));
    ASSERT_EQ(checkAktBuchungsjahr(5), neu);
    Fenster a, b;
    // The refusing window stands second in the list, so the first one has already agreed when the
    // change is called off.
    b.verweigern = true;
    ui.services.ExpectMessage("Buchungsjahr konnte nicht gewechselt werden!", mrOk);
    EXPECT_FALSE(ChangeBJTo(5, alt, {&a, &b}));
    EXPECT_EQ(checkAktBuchungsjahr(5), neu);
    EXPECT_EQ(a.erhalten, QList<int> {WM_BJWECHSELANFRAGE}) << "nobody hears of a change that did not happen";
}

// The program takes the year as its current one before the windows hear of it, and takes the
// previous one back when a window refuses: what a window reads on the messages is the year named.
TEST_F(Buchungsjahre, WindowsReadTheYearTheyAreToldOf)
{
    const int32_t alt = Jahr(QDate(2024, 1, 1), QDate(2024, 12, 31));
    const int32_t neu = Jahr(QDate(2025, 1, 1), QDate(2025, 12, 31));
    ASSERT_EQ(checkAktBuchungsjahr(5), neu);
    int32_t aktuell = neu;
    QList<int32_t> gesehen;
    // Notes what the program holds as its current year at the moment the notice arrives. It reads
    // the value before passing the event on to Fenster.
    struct Leser : Fenster {
        int32_t* aktuell = nullptr;
        QList<int32_t>* gesehen = nullptr;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::Type(WM_BJGEWECHSELT))
                gesehen->append(*aktuell);
            return Fenster::event(e);
        }
    } a;
    a.aktuell = &aktuell;
    a.gesehen = &gesehen;
    QList<int32_t> gesetzt;
    // Stands in for the program's setter: it logs each call and moves the current year that Leser
    // reads.
    auto setzen = [&](int32_t id) {
        gesetzt << id;
        aktuell = id;
    };
    EXPECT_TRUE(ChangeBJTo(5, alt, {&a}, setzen));
    // Had the setter run after the notice, the window would have read neu here.
    EXPECT_EQ(gesehen, QList<int32_t> {alt});
    EXPECT_EQ(gesetzt, QList<int32_t> {alt});

    Fenster b;
    b.verweigern = true;
    gesetzt.clear();
    ui.services.ExpectMessage("Buchungsjahr konnte nicht gewechselt werden!", mrOk);
    EXPECT_FALSE(ChangeBJTo(5, neu, {&b}, setzen));
    // User 5 is in alt since the first change. The attempt sets neu, the window refuses, and a
    // second setter call brings alt back.
    EXPECT_EQ(gesetzt, (QList<int32_t> {neu, alt}));
    EXPECT_EQ(aktuell, alt);
}

TEST_F(Buchungsjahre, WindowClosingOnTheQuestionRestartsTheRound)
{
    const int32_t alt = Jahr(QDate(2024, 1, 1), QDate(2024, 12, 31));
    Jahr(QDate(2025, 1, 1), QDate(2025, 12, 31));
    // Puts user 5 into the 2025 year first, so that the move to alt is a real change and the
    // windows are asked.
    checkAktBuchungsjahr(5);
    Fenster a;
    auto* b = new Fenster;
    b->schliessen = true;
    EXPECT_TRUE(ChangeBJTo(5, alt, {&a, b}));
    // The first round asks a, then b, which deletes itself while answering. The list has changed,
    // so a is asked a second time before the notice goes out: three messages in all. Closing does
    // not count as refusing.
    EXPECT_EQ(a.erhalten, (QList<int> {WM_BJWECHSELANFRAGE, WM_BJWECHSELANFRAGE, WM_BJGEWECHSELT}));
}

TEST_F(Buchungsjahre, CashBasisTakeoverStartsWithTheCalendarYear)
{
    // Any day may be passed in: 17 May 2026 gives the year from 1 January to 31 December 2026,
    // with 30 June as its half-year date.
    const TBJ bj = Buchungsjahr(KalenderjahrAnlegen(QDate(2026, 5, 17)));
    EXPECT_EQ(bj.Von, QDate(2026, 1, 1));
    EXPECT_EQ(bj.Bis, QDate(2026, 12, 31));
    TBaseBuchungsjahr r;
    r.SetKeyID(bj.ID);
    r.GetPB()->Get(5);
    EXPECT_EQ(r.LHalbjahresdatum().ToDate(), QDate(2026, 6, 30));
}

TEST_F(Buchungsjahre, EuroInitOnlyForAClientWithoutCurrencies)
{
    EuroInit();
    TBaseWaehrung w;
    w.SetKeyWaehrung("EUR");
    w.GetPB()->Get(5);
    EXPECT_EQ(w.fCode, 1);
    EXPECT_TRUE(w.fEU_Waehrung);
    const double kurs = w.fEurokurs;
    EXPECT_EQ(kurs, 1.0);
    // The same call also creates a first profit centre, "01", so a new client starts with one of
    // each.
    TBaseProfitcenter p;
    p.GetPB()->First();
    EXPECT_EQ(p.LCode(), "01");
    EXPECT_EQ(p.LBezeichnung(), "Allgemein");
    EXPECT_EQ(p.GetPB()->GetRecCount(), 1);
    // The second run finds EUR already there and has to leave the record count at 1.
    EuroInit();
    EXPECT_EQ(w.GetPB()->GetRecCount(), 1);
}

TEST_F(Buchungsjahre, EuroInitLeavesAClientWithOtherCurrencies)
{
    TBaseWaehrung usd;
    usd.Init();
    // One currency of any kind is enough to stop the set-up; USD gets a code other than the 1 that
    // EuroInit gives to EUR.
    usd.fCode = 5;
    usd.SBezeichnung("USD");
    usd.GetPB()->Insert();
    EuroInit();
    EXPECT_EQ(usd.GetPB()->GetRecCount(), 1) << "no EUR is added";
}

} // namespace
