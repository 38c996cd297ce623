// The cost-balance rebuild of "Intern > Kore > Koresaldo": the month balances come back to the
// sums of their cost movements, counted here apart from the rebuild; a balance of an impossible
// year goes, a balance that holds only a budget keeps its budget and loses its stale actuals.

#include "app/kore/tests/KoreFixture.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/SicherungsPflicht.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKoreMonat.h"

#include "app/services/HBBase.h"

#include <QtCore/QScopeGuard>

#include <tuple>

#include <map>

class JournalKoreSaldo : public KoreBuchung {
protected:
    // A cost movement written through the record class (balances kept as posting keeps them).
    void kosten(const char* kstCode, const char* betrag, int monat, bool budget = false)
    {
        gebucht([&] {
            TKoreBewegung k;
            k.Init();
            k.SBuchungsart_Nr(kbHaendisch);
            k.SDatum(datum(2024, monat, 12));
            k.fBudgetbuchung = budget;
            k.fWaehrung_1_ID = mandantInland->WaehrungPrimaerID();
            k.SWaehrung_Auto_Nr(aeNicht);
            TBaseKostenstelle ks;
            ks.SetKeyID(kst[kstCode]);
            ks.GetPB()->Curr();
            k.SKostenstelle(&ks);
            TBaseKostenart ka;
            ka.SetKeyID(koart);
            ka.GetPB()->Curr();
            k.SKostenart(&ka);
            TBaseProfitcenter p;
            p.SetKeyID(pc);
            p.GetPB()->Curr();
            k.SProfitcenter(&p);
            k.SKoartTyp_Nr(kaFix);
            k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = C(betrag);
            k.GetPB()->Insert();
        });
    }
    // The actual sums of every stored balance by cost centre and month.
    static std::map<std::pair<int32_t, int>, Currency> istSalden()
    {
        std::map<std::pair<int32_t, int>, Currency> r;
        TBaseKoreSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKst_ID != 0)
                r[{m.fKst_ID, m.fJahr * 100 + m.fMonat}] += m.LSaldo_BF() + m.LSaldo_BV() + m.LSaldo_HF() + m.LSaldo_HV();
        return r;
    }
    // The same from the cost movements that are no budget bookings.
    static std::map<std::pair<int32_t, int>, Currency> bewegungsSummen()
    {
        std::map<std::pair<int32_t, int>, Currency> r;
        TBaseKoreBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            const QDate d = b.LDatum().ToDate();
            if (!b.fBudgetbuchung && b.fKostenstelle_ID != 0)
                r[{b.fKostenstelle_ID, d.year() * 100 + d.month()}] += Currency(b.fBetrag);
        }
        return r;
    }
    static int32_t saldoSatz(int jahr, int monat, const std::function<void(TBaseKoreSaldoMonat&)>& setzen)
    {
        int32_t id = 0;
        gebucht([&] {
            TBaseKoreSaldoMonat s;
            s.Init();
            s.fJahr = int16_t(jahr);
            s.fMonat = int16_t(monat);
            setzen(s);
            s.GetPB()->Insert();
            id = s.fID;
        });
        return id;
    }
};

TEST_F(JournalKoreSaldo, TheMenuRebuildBringsEveryBalanceBackToItsMovementsAndKeepsBudgets)
{
    kosten("K1", "40.005", 3);
    kosten("K2", "60", 3);
    kosten("K1", "-15.50", 4);
    kosten("K2", "999", 4, true); // a budget booking counts for the budget only
    const auto sollSalden = bewegungsSummen();
    ASSERT_EQ(sollSalden.at({kst["K1"], 202403}), C("40.005"));
    ASSERT_EQ(istSalden(), sollSalden) << "the posting kept them";

    // Damage: a balance off, one of year 1899, one of May with a budget and a stale actual sum.
    gebucht([&] {
        TBaseKoreSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKst_Koart(kst["K1"], koart, 2024, 3, pc);
        s.GetPB()->Curr();
        ASSERT_EQ(s.GetPB()->status(), 0);
        s.fSaldo_HF_1 = C("33.33");
        s.fSaldo_HF_2 = C("33.33");
        s.GetPB()->Update();
    });
    const int32_t alt = saldoSatz(1899, 12, [&](TBaseKoreSaldoMonat& s) {
        s.fKst_ID = kst["K2"];
        s.fKoart_ID = koart;
        s.fSaldo_HF_1 = s.fSaldo_HF_2 = C("7");
        s.fBudget_1 = C("5");
    });
    const int32_t budget = saldoSatz(2024, 5, [&](TBaseKoreSaldoMonat& s) {
        s.fKst_ID = kst["K2"];
        s.fKoart_ID = koart;
        s.fProfitcenter_ID = pc;
        s.fSaldo_HF_1 = s.fSaldo_HF_2 = C("12");
        s.fBudget_1 = s.fBudget_2 = C("100");
    });
    ASSERT_NE(istSalden(), sollSalden);

    QStringList gefragt;
    SicherungVorLaufErsatz() = [&](const QString& werkzeug) {
        gefragt << werkzeug;
        return TSicherungsErgebnis {TSicherungsEntscheid::OhneSicherung, QString(), QStringLiteral("Ohne Sicherung ausgeführt: ") + werkzeug};
    };
    const auto ohneHook = qScopeGuard([] { SicherungVorLaufErsatz() = nullptr; });
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKoreSaldoNeu"));
    ASSERT_TRUE(befehl) << "installed by the program's start";
    befehl(nullptr);
    EXPECT_EQ(gefragt, QStringList {QStringLiteral("Koresaldo")});

    auto nachher = istSalden();
    nachher.erase({kst["K2"], 202405}); // the budget month, checked below
    EXPECT_EQ(nachher, sollSalden);
    TBaseKoreSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyID(alt);
    s.GetPB()->Curr();
    EXPECT_NE(s.GetPB()->status(), 0) << "the balance of 1899 is gone";
    s.SetKeyID(budget);
    s.GetPB()->Curr();
    ASSERT_EQ(s.GetPB()->status(), 0) << "a balance with a budget stays";
    EXPECT_EQ(Currency(s.fBudget_1), C("100"));
    EXPECT_EQ(Currency(s.fSaldo_HF_1), Currency());
}

// "KoreBudget Neu -> neu rechnen": refused while the year does not use the new cost budget; then
// the budgets of the year's months come back to what the budget bookings put there, and a month
// without budget booking loses its stray budget.
TEST_F(JournalKoreSaldo, TheBudgetRebuildTakesTheBudgetsFromTheBudgetBookingsOnly)
{
    // The year uses the new cost budget: only then do budget bookings count.
    ASSERT_NE(AktBuchungsJahr, nullptr);
    const bool vorher = AktBuchungsJahr->fKoreBudgetNeu;
    const auto zurueck = qScopeGuard([vorher] { AktBuchungsJahr->fKoreBudgetNeu = vorher; });
    gebucht([&] {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        bj.SetKeyID(AktBuchungsJahr->fID);
        bj.GetPB()->Curr();
        ASSERT_EQ(bj.GetPB()->status(), 0);
        bj.fKoreBudgetNeu = true;
        bj.GetPB()->Update();
    });
    AktBuchungsJahr->fKoreBudgetNeu = true;
    kosten("K1", "40", 3);
    kosten("K2", "999", 4, true);
    kosten("K2", "0.005", 4, true);
    std::map<int32_t, std::pair<Currency, Currency>> budgets;
    {
        TBaseKoreSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            budgets[m.fID] = {Currency(m.fBudget_1), Currency(m.fBudget_2)};
    }
    Currency budgetSumme;
    for (const auto& [id, b] : budgets)
        budgetSumme += b.first;
    ASSERT_EQ(budgetSumme, C("999.005")) << "the posting put the budget bookings into the budgets";
    gebucht([&] {
        TBaseKoreSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKst_Koart(kst["K2"], koart, 2024, 4, pc);
        s.GetPB()->Curr();
        ASSERT_EQ(s.GetPB()->status(), 0);
        s.fBudget_1 = C("5");
        s.GetPB()->Update();
    });
    const int32_t mai = saldoSatz(2024, 5, [&](TBaseKoreSaldoMonat& s) {
        s.fKst_ID = kst["K1"];
        s.fKoart_ID = koart;
        s.fProfitcenter_ID = pc;
        s.fBudget_1 = s.fBudget_2 = C("100");
    });

    QStringList gefragt;
    SicherungVorLaufErsatz() = [&](const QString& werkzeug) {
        gefragt << werkzeug;
        return TSicherungsErgebnis {TSicherungsEntscheid::OhneSicherung, QString(), QStringLiteral("Ohne Sicherung ausgeführt: ") + werkzeug};
    };
    const auto ohneHook = qScopeGuard([] { SicherungVorLaufErsatz() = nullptr; });
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKoreBudgetNeuneurechnen"));
    ASSERT_TRUE(befehl) << "installed by the program's start";
    AktBuchungsJahr->fKoreBudgetNeu = false;
    ui.services.ExpectMessage(QStringLiteral("Das aktuelle Buchungsjahr verwendet das neue Kore-Budget nicht."), mrOk);
    befehl(nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(gefragt.isEmpty()) << "refused before the backup question";

    AktBuchungsJahr->fKoreBudgetNeu = true;
    befehl(nullptr);
    EXPECT_EQ(gefragt, QStringList {QStringLiteral("KoreBudget Neu -> neu rechnen")});
    TBaseKoreSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        if (m.fID == mai) {
            EXPECT_EQ(Currency(m.fBudget_1), Currency()) << "no budget booking in May";
            continue;
        }
        ASSERT_TRUE(budgets.count(m.fID)) << m.fID;
        EXPECT_EQ(Currency(m.fBudget_1), budgets[m.fID].first) << m.fJahr << "/" << m.fMonat;
        EXPECT_EQ(Currency(m.fBudget_2), budgets[m.fID].second) << m.fJahr << "/" << m.fMonat;
    }
}

// The cost lines of an expense typed through the booking entry, checked by the journal run
// against their account movement: a euro part a cent off is named by the check and moved onto the
// last line by the repair; lines whose sign turned are named and turned back.
TEST_F(JournalKoreSaldo, TheRunNamesAndMendsTheCostLinesOfAMovementThatNoLongerAddUp)
{
    const int32_t konto = kontoVon(sachkonto("6000", saAufwand));
    koreVerteilung(konto, {"60", "40"});
    oeffnen();
    tippen({"15032024", "1", "B1", "6000", "2800", "100,00", "Aufwand"});
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    std::vector<int32_t> linien;
    {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fKontoBew_ID == kbs[0])
                linien.push_back(k.fID);
    }
    ASSERT_EQ(linien.size(), 2u);
    auto lauf = [](bool korr) {
        TSammelBroadcastRecv empfaenger(TJHMsg::Klasse, 7);
        TJournalKorrektur k;
        k.SetOldDBVersion(0); // the selection after imports: the cost-line check only
        korr ? k.StarteKorrektur() : k.StartePruefen();
        return empfaenger.Texte();
    };
    auto linie = [](int32_t id, const std::function<void(TBaseKoreBewegung&)>& aendern) {
        gebucht([&] {
            TBaseKoreBewegung k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyID(id);
            k.GetPB()->Curr();
            ASSERT_EQ(k.GetPB()->status(), 0);
            aendern(k);
            k.GetPB()->Update();
        });
    };
    auto teile = [](int32_t id) {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyID(id);
        k.GetPB()->Curr();
        return std::tuple {Currency(k.fBetrag), Currency(k.fBetrag_Euro), Currency(k.fBetrag_Fremd)};
    };
    const auto erste = teile(linien[0]), zweite = teile(linien[1]);
    ASSERT_EQ(std::get<0>(erste) + std::get<0>(zweite), C("100"));
    EXPECT_TRUE(lauf(false).isEmpty()) << "an expense as typed";

    // a euro part a cent off on the first line
    linie(linien[0], [](TBaseKoreBewegung& k) { k.fBetrag_Euro = Currency(k.fBetrag_Euro) - C("0.01"); });
    EXPECT_EQ(lauf(false).filter(QStringLiteral("KoreRundungsdiff!")).size(), 1);
    EXPECT_EQ(lauf(true).filter(QStringLiteral("KoreRundungsdiff-Korrektur!")).size(), 1);
    EXPECT_EQ(std::get<1>(teile(linien[1])), std::get<1>(zweite) + C("0.01")) << "onto the last line";
    EXPECT_EQ(std::get<1>(teile(linien[0])) + std::get<1>(teile(linien[1])), C("100"));
    EXPECT_TRUE(lauf(false).isEmpty());

    // both lines with the opposite sign
    for (const int32_t id : linien)
        linie(id, [](TBaseKoreBewegung& k) {
            k.fBetrag = -Currency(k.fBetrag);
            k.fBetrag_Euro = -Currency(k.fBetrag_Euro);
            k.fBetrag_Fremd = -Currency(k.fBetrag_Fremd);
        });
    EXPECT_EQ(lauf(false).filter(QStringLiteral("Korevorzeichen Falsch!")).size(), 1);
    EXPECT_EQ(lauf(true).filter(QStringLiteral("KoreVorzeichen-Korrektur!")).size(), 1);
    EXPECT_EQ(std::get<0>(teile(linien[0])), std::get<0>(erste));
    EXPECT_EQ(std::get<0>(teile(linien[1])), std::get<0>(zweite));
    EXPECT_TRUE(lauf(false).isEmpty());
}

// The order numbers of the allocation sources: the check names a step numbered 5, 9, 9 (two
// groups of one cost centre and month), the repair numbers it 1, 2, 3 in the user's order and
// another cost centre's step again from 1; a second check finds nothing.
TEST_F(JournalKoreSaldo, TheAllocationSourcesOfAStepAreNumberedFromOneInTheirOrder)
{
    kosten("K1", "10", 3); // a client that uses cost accounting
    auto quelle = [&](const char* gruppe, const char* kstCode, int sortierung) {
        return qktest::MandantTestDb::Insert<TBaseWaelzenUmlegenVon>([&](TBaseWaelzenUmlegenVon& w) {
                   w.fUmlegen = true;
                   w.fJahr = 2024;
                   w.fMonat = 3;
                   w.SGruppe(QString::fromLatin1(gruppe));
                   w.fKostenstelle_ID = kst[kstCode];
                   w.fSortierung = sortierung;
               })->fID;
    };
    const int32_t a = quelle("A", "K1", 9), b = quelle("A", "K1", 5), c = quelle("B", "K1", 9), d = quelle("C", "K2", 7);
    auto lauf = [](bool korr) {
        TSammelBroadcastRecv empfaenger(TJHMsg::Klasse, 7);
        TJournalKorrektur k;
        korr ? k.StarteKorrektur() : k.StartePruefen();
        return empfaenger.Texte();
    };
    auto sortierung = [](int32_t id) {
        TBaseWaelzenUmlegenVon w;
        w.GetPB()->SetStatusFilter({4, 9});
        w.SetKeyID(id);
        w.GetPB()->Curr();
        return int(w.fSortierung);
    };
    EXPECT_EQ(lauf(false).filter(QStringLiteral("Sortierung der Umlage-/Wälzquellen falsch: 4 Quellen")).size(), 1);
    EXPECT_EQ(sortierung(a), 9) << "the check writes nothing";
    lauf(true);
    EXPECT_EQ(sortierung(b), 1);
    EXPECT_EQ(sortierung(a), 2);
    EXPECT_EQ(sortierung(c), 3) << "another group of the same step goes on";
    EXPECT_EQ(sortierung(d), 1) << "another cost centre starts again";
    EXPECT_TRUE(lauf(false).filter(QStringLiteral("Umlage")).isEmpty());
}

// "Händische buchungen vor 1. buchungsjahr löschen": a cost entry dated the day before the first
// fiscal year goes; one dated on the year's first day stays.
TEST_F(JournalKoreSaldo, CostEntriesBeforeTheFirstFiscalYearGoAndTheYearsOwnStay)
{
    QDate erster;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            if (!erster.isValid() || bj.LVon_Datum().ToDate() < erster)
                erster = bj.LVon_Datum().ToDate();
    }
    ASSERT_TRUE(erster.isValid());
    auto beleg = [&](const QDate& d, const char* nr) {
        int32_t id = 0;
        gebucht([&] {
            TJournalHeader h;
            h.Init();
            h.SJournalart_Nr(jaKore);
            h.SBelegnummer_Alt(QString::fromLatin1(nr));
            h.SBelegdatum(TDateTime::FromDate(d));
            h.GetPB()->Insert();
            id = h.fID;
        });
        return id;
    };
    const int32_t vorher = beleg(erster.addDays(-1), "K0"), imJahr = beleg(erster, "K1");
    auto da = [](int32_t id) {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        return h.GetPB()->status() == 0;
    };
    QStringList gefragt;
    SicherungVorLaufErsatz() = [&](const QString& werkzeug) {
        gefragt << werkzeug;
        return TSicherungsErgebnis {TSicherungsEntscheid::OhneSicherung, QString(), QStringLiteral("Ohne Sicherung ausgeführt: ") + werkzeug};
    };
    const auto ohneHook = qScopeGuard([] { SicherungVorLaufErsatz() = nullptr; });
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miHndischebuchungenvor1buchungsjahrlschen"));
    ASSERT_TRUE(befehl) << "installed by the program's start";
    befehl(nullptr);
    EXPECT_EQ(gefragt, QStringList {QStringLiteral("Händische buchungen vor 1. buchungsjahr löschen")});
    EXPECT_FALSE(da(vorher));
    EXPECT_TRUE(da(imJahr));
}
