// The extended structure as an export run builds it: a classic balance sheet and P&L with their
// accounts turned into a tree, columns of formulas over the balances of the period, the previous
// and the next fiscal year, sums over the sub-lines, the functions of the cell formulas and the
// error marks of cells that cannot be computed.

#include "app/extendedstructures/ErwGliederung.h"

#include "app/structures/tests/KlassGliederungFixture.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/records/DMandantKlKore.h"

#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"

#include "base/values/SysFormat.h"
#include "tests/Zahlen.h"

#include <QtCore/QScopeGuard>

namespace {

TDateTime tag(int y, int m, int d) { return TDateTime::FromDate(QDate(y, m, d)); }

// Builds small structures in the test database and turns them into an export tree. A test first
// writes balances and structure records, then calls baue, adds further columns with spalte and
// reads cells with text and wert. Column 0 comes from baue, so columns added later start at index
// 1.
class ErwGliederung : public KlassGliederungD {
protected:
    void SetUp() override
    {
        KlassGliederungD::SetUp();
        // A failed ASSERT in the base SetUp merely returns from that function. Without this check
        // the account would be created on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        aufwand = konto("7400", saAufwand);
    }

    // Stores a line of the structure as the second base line in the head record. It has to run
    // before baue, which reads the head record and derives the variable Basis_2 from it.
    static void basis2(int32_t kopf, int32_t zeile)
    {
        gebucht([&] {
            TBaseGliederschluessel g;
            g.SetKeyID(kopf);
            g.GetPB()->Curr();
            g.fBasis_GS_2_ID = zeile;
            g.GetPB()->Update();
        });
    }
    // Creates a cost type and hangs it below the structure line key. The cost type is inserted
    // first because the assignment refers to its fID, which is also returned for writing cost
    // values.
    static int32_t kostenartZuordnen(int32_t key, const char* code, const char* bez)
    {
        int32_t id = 0;
        gebucht([&] {
            TBaseKostenart ka;
            ka.Init();
            ka.SCode(QString::fromLatin1(code));
            ka.SBezeichnung(QString::fromUtf8(bez));
            ka.GetPB()->Insert();
            TBaseKoartGliederung kg;
            kg.Init();
            kg.fGliederschl_ID = key;
            kg.fKostenart_ID = ka.fID;
            kg.fSortierung = 1;
            kg.GetPB()->Insert();
            id = ka.fID;
        });
        return id;
    }

    // The tree of a structure with one column, as an export run builds it.
    std::unique_ptr<TErwGliederungMgr> baue(int32_t kopf, TDateTime von, TDateTime bis, const QString& detail,
                                            const QString& summen, bool nullWerte = true, const QString& format = QString())
    {
        auto m = std::make_unique<TErwGliederungMgr>();
        m->SVonDatum(von);
        m->SBisDatum(bis);
        // The fiscal year is the one that contains the end of the period, so a test has to choose
        // dates within the years the fixture provides.
        m->SBuchungsjahr(m->Scm().JahrByDate(bis));
        m->New();
        TErwGliederungTreeItem* top = m->Root()->AddSubItem();
        TBaseGliederschluessel g;
        g.SetKeyID(kopf);
        g.GetPB()->Curr();
        top->SGliederschluessel(&g);
        // Expands the head into its lines, accounts and cost types. The column follows afterwards,
        // when the lines that need a cell exist.
        top->UpdateGliederschluessel();
        spalte(*m, detail, summen, nullWerte, format);
        return m;
    }
    // Appends a column to a finished tree and computes it. UpdateNewColumn comes before
    // UpdateFormula, so the lines have their cell when the formulas arrive.
    static TErwGliederungColumnItem* spalte(TErwGliederungMgr& m, const QString& detail, const QString& summen, bool nullWerte = true,
                                            const QString& format = QString(), const QString& ueberschrift = QString())
    {
        TErwGliederungColumnItem* c = m.Root()->AddColumn();
        c->SDaten(detail);
        m.Root()->UpdateNewColumn();
        // UpdateFormula takes the zero flags the other way round: true there suppresses zeros,
        // while nullWerte is true when they are shown.
        c->UpdateFormula(ueberschrift, detail, summen, format, !nullWerte, !nullWerte, 0);
        return c;
    }
    // Depth-first search that includes p itself and returns the first line with this name, or
    // null. Accounts and cost types are found as well, so a name should occur once below p.
    static TErwGliederungTreeItem* zeile(TErwGliederungTreeItem* p, const QString& name)
    {
        if (p->Bezeichnung == name)
            return p;
        for (const auto& s : p->SubItems())
            if (TErwGliederungTreeItem* f = zeile(s.get(), name))
                return f;
        return nullptr;
    }
    static QString text(TErwGliederungTreeItem* z, int spalte = 0) { return z->Columns()[size_t(spalte)]->CalcedDaten().ResultText(); }
    static double wert(TErwGliederungTreeItem* z, int spalte = 0) { return z->Columns()[size_t(spalte)]->CalcedDaten().Result().toDouble(); }

    int32_t aufwand = 0;
};

TEST_F(ErwGliederung, DerivedPeriodsFollowTheNeighbouringFiscalYears)
{
    struct Fall {
        const char* name;
        TDateTime von, bis;
        // Empty dates stand for a neighbouring year that does not exist.
        TDateTime vonVJ, bisVJ, vonNJ, bisNJ;
        // What the manager returns as its own period once it has been widened to whole months. 10
        // to 15 February 2024 becomes 1 to 29 February, and 1 to 28 February in 2023 and 2025,
        // each year with its own month end.
        TDateTime von0, bis0;
    } const faelle[] = {
        {"part of a year", tag(2024, 3, 1), tag(2024, 5, 31), tag(2023, 3, 1), tag(2023, 5, 31), tag(2025, 3, 1), tag(2025, 5, 31),
         tag(2024, 3, 1), tag(2024, 5, 31)},
        {"days inside months widen to whole months", tag(2024, 2, 10), tag(2024, 2, 15), tag(2023, 2, 1), tag(2023, 2, 28),
         tag(2025, 2, 1), tag(2025, 2, 28), tag(2024, 2, 1), tag(2024, 2, 29)},
        {"the whole year", tag(2024, 1, 1), tag(2024, 12, 31), tag(2023, 1, 1), tag(2023, 12, 31), tag(2025, 1, 1), tag(2025, 12, 31),
         tag(2024, 1, 1), tag(2024, 12, 31)},
        {"the first year has no previous one", tag(2023, 4, 1), tag(2023, 6, 30), TDateTime(), TDateTime(), tag(2024, 4, 1),
         tag(2024, 6, 30), tag(2023, 4, 1), tag(2023, 6, 30)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new manager for each case, so that no derived date survives from the period before.
        TErwGliederungMgr m;
        m.SVonDatum(f.von);
        m.SBisDatum(f.bis);
        m.SBuchungsjahr(m.Scm().JahrByDate(f.bis));
        EXPECT_EQ(m.VonVorjahrDatum().Value(), f.vonVJ.Value());
        EXPECT_EQ(m.BisVorjahrDatum().Value(), f.bisVJ.Value());
        EXPECT_EQ(m.VonNaechstesjahrDatum().Value(), f.vonNJ.Value());
        EXPECT_EQ(m.BisNaechstesjahrDatum().Value(), f.bisNJ.Value());
        EXPECT_EQ(m.VonDatum().Value(), f.von0.Value());
        EXPECT_EQ(m.BisDatum().Value(), f.bis0.Value());
    }
}

TEST_F(ErwGliederung, TreeMirrorsTheStructureAndSumsFollowTheAccountsPerYear)
{
    // Cash ends 2024 with 200 + 80 + 20 = 300, the bank with 1000 and capital with -1100. The 5 of
    // February 2025 must show up in the column for the next year and nowhere else.
    monat(kasse, 2023, 6, Currency(200), Currency());
    monat(kasse, 2024, 3, Currency(80), Currency());
    monat(kasse, 2024, 5, Currency(20), Currency());
    monat(bank, 2024, 3, Currency(1000), Currency());
    monat(kapital, 2024, 3, Currency(), Currency(1100));
    monat(kasse, 2025, 2, Currency(5), Currency());

    const int32_t kopf = bilanz(kasse, bank, kapital).kopf;

    auto m = baue(kopf, tag(2024, 1, 1), tag(2024, 12, 31), QStringLiteral("=Daten.Saldo.Betrag_Inland"), QStringLiteral("Daten.Summe"));
    TErwGliederungTreeItem* top = m->Root()->SubItems().front().get();
    EXPECT_EQ(top->Bezeichnung, QStringLiteral("Bilanz"));
    ASSERT_EQ(top->SubItems().size(), 2u);
    TErwGliederungTreeItem* a = top->SubItems()[0].get();
    TErwGliederungTreeItem* u = zeile(top, QStringLiteral("Umlaufvermögen"));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(a->Art, ezGliederung);
    ASSERT_EQ(u->SubItems().size(), 2u);
    EXPECT_EQ(u->SubItems()[0]->Art, ezKonto);
    // The bank is assigned to both sides of the balance sheet; this is its line for a debit
    // balance.
    EXPECT_EQ(u->SubItems()[1]->KippKontoart, gsPositiv);
    EXPECT_EQ(u->Columns().size(), 1u);
    EXPECT_TRUE(m->Root()->Columns().size() == 1u);

    // The period from the first day of the year includes the opening balance carried from 2023.
    EXPECT_DOUBLE_EQ(wert(u->SubItems()[0].get()), 300);
    EXPECT_DOUBLE_EQ(wert(u->SubItems()[1].get()), 1000) << "the bank is positive: it counts on the assets side";
    EXPECT_DOUBLE_EQ(wert(u), 1300);
    EXPECT_DOUBLE_EQ(wert(a), 1300);
    TErwGliederungTreeItem* p = zeile(top, QStringLiteral("Passiva"));
    EXPECT_DOUBLE_EQ(wert(p->SubItems()[0].get()), 0) << "the bank's negative part is empty";
    // Credit balances stay negative in a balance sheet, unlike in the profit and loss test below.
    EXPECT_DOUBLE_EQ(wert(p), -1100);
    // 1300 - 1100. The 200 left over are the cash entry of 2023, which has no counter entry; the
    // entries of 2024 cancel out.
    EXPECT_DOUBLE_EQ(wert(top), 200);

    // The amount properties of the other years, on detail and sum lines alike.
    struct Fall {
        const char* formel;
        // Expected values for the cash account and for the sum line above it. The next year gives
        // 300 + 5 = 305 for cash and 305 + 1000 = 1305 for the sum. The month balance is 0 because
        // the period ends in December, where nothing is posted.
        double kasse, umlauf;
    } const faelle[] = {
        {"=Daten.SaldoVorjahr.Betrag_Inland", 200, 200},
        {"=Daten.SaldoNaechstesjahr.Betrag_Inland", 305, 1305},
        {"=Daten.JahresSaldo.Betrag_Inland", 300, 1300},
        {"=Daten.MonatsSaldo.Betrag_Inland", 0, 0},
        {"=Daten.Budget.Betrag_Inland", 0, 0},
    };
    for (size_t i = 0; i < std::size(faelle); ++i) {
        SCOPED_TRACE(faelle[i].formel);
        // The same formula serves as detail and as sum formula, so the sum line has to resolve the
        // property itself instead of adding up its cells through Daten.Summe.
        spalte(*m, QString::fromUtf8(faelle[i].formel), QString::fromUtf8(faelle[i].formel));
        EXPECT_DOUBLE_EQ(wert(u->SubItems()[0].get(), int(i) + 1), faelle[i].kasse);
        EXPECT_DOUBLE_EQ(wert(u, int(i) + 1), faelle[i].umlauf);
    }
}

TEST_F(ErwGliederung, PeriodsAfterTheFirstMonthAndSplitAccountsUseTheBalanceUpToThePeriodEnd)
{
    // An opening balance of 50 and three different monthly amounts, so that the opening balance,
    // the time before the period and the period itself can be told apart.
    jahrSaldoSchreiben(j2024, kasse, Currency(50), false);
    monat(kasse, 2024, 1, Currency(10), Currency());
    monat(kasse, 2024, 2, Currency(20), Currency());
    monat(kasse, 2024, 3, Currency(40), Currency());
    // The bank is in credit until March and overdrawn by a payment in November.
    monat(bank, 2024, 2, Currency(300), Currency());
    // 300 - 900 leaves the bank at -600 at the end of the year. If the side were chosen by the
    // year-end balance, the account would move to the liabilities.
    monat(bank, 2024, 11, Currency(), Currency(900));

    const int32_t kopf = schluessel(0, "Bilanz", 0);
    const int32_t aktiva = schluessel(kopf, "Aktiva", 1);
    const int32_t passiva = schluessel(kopf, "Passiva", 2);
    zuordnen(aktiva, kasse, gsNormal, 1);
    // The same account is assigned twice, once for a debit and once for a credit balance. At most
    // one of the two lines may show an amount, otherwise the bank would count on both sides.
    zuordnen(aktiva, bank, gsPositiv, 2);
    zuordnen(passiva, bank, gsNegativ, 1);

    auto m = baue(kopf, tag(2024, 2, 1), tag(2024, 3, 31), QStringLiteral("=Daten.Saldo.Betrag_Inland"), QStringLiteral("Daten.Summe"));
    // Columns 1 and 2 stand next to the period balance of column 0: what was there before the
    // period, and the opening balance of the year alone.
    spalte(*m, QStringLiteral("=Daten.AnfangsSaldo.Betrag_Inland"), QStringLiteral("Daten.Summe"));
    spalte(*m, QStringLiteral("=Daten.EB.Betrag_Inland"), QStringLiteral("Daten.Summe"));
    TErwGliederungTreeItem* top = m->Root()->SubItems().front().get();
    TErwGliederungTreeItem* a = zeile(top, QStringLiteral("Aktiva"));
    TErwGliederungTreeItem* p = zeile(top, QStringLiteral("Passiva"));
    TErwGliederungTreeItem* k = a->SubItems()[0].get();
    // 20 + 40.
    EXPECT_DOUBLE_EQ(wert(k, 0), 60) << "February and March only, without the opening balance";
    // 50 + 10.
    EXPECT_DOUBLE_EQ(wert(k, 1), 60) << "the opening balance and January";
    EXPECT_DOUBLE_EQ(wert(k, 2), 50);
    // At the end of March the bank is in credit: it stays on the assets side, whatever happens
    // after the period.
    EXPECT_DOUBLE_EQ(wert(a->SubItems()[1].get()), 300);
    EXPECT_DOUBLE_EQ(wert(p->SubItems()[0].get()), 0);
    // 60 of cash and 300 of the bank. The later payment of 900 lies outside the period and has no
    // influence.
    EXPECT_DOUBLE_EQ(wert(a), 360);
}

TEST_F(ErwGliederung, ProfitAndLossAmountsAreNegatedAndCostTypeLinesReadTheirCostValues)
{
    // The expense is a debit of 30, the revenue a credit of 120. Structures of the kind gkGuV turn
    // the sign, so revenue reads 120 and expense -30.
    monat(aufwand, 2024, 6, Currency(30), Currency());
    monat(erloes, 2024, 6, Currency(), Currency(120));
    const int32_t kopf = schluessel(0, "GuV", 0, gkGuV);
    const int32_t ertrag = schluessel(kopf, "Erträge", 1, gkGuV);
    const int32_t kosten = schluessel(kopf, "Aufwände", 2, gkGuV);
    zuordnen(ertrag, erloes, gsNormal, 1);
    zuordnen(kosten, aufwand, gsNormal, 1);
    // The cost type hangs below the same line as the expense account, so the sum line has to
    // combine two sources with different sign rules.
    const int32_t personal = kostenartZuordnen(kosten, "K100", "Personal");
    // Costs of one cost centre and profit centre in the year before, before, in and after the
    // period; a budget.
    const int32_t kst = KoreStammAnlegen<TBaseKostenstelle>("100");
    const int32_t pc = KoreStammAnlegen<TBaseProfitcenter>("P1");
    TKoreMonatTestdaten {kst, 0, personal, pc, 2023, 5, Currency(7), Currency(), Currency()}.Einfuegen();
    // The last amount is the budget: 15 in April, which is before the period but inside the year.
    TKoreMonatTestdaten {kst, 0, personal, pc, 2024, 4, Currency(40), Currency(), Currency(15)}.Einfuegen();
    // The one entry within May to July. Its two amounts, 6 and 4, add up to the 10 expected below.
    TKoreMonatTestdaten {kst, 0, personal, pc, 2024, 6, Currency(6), Currency(4), Currency()}.Einfuegen();
    TKoreMonatTestdaten {kst, 0, personal, pc, 2024, 9, Currency(100), Currency(), Currency()}.Einfuegen();

    auto m = baue(kopf, tag(2024, 5, 1), tag(2024, 7, 31), QStringLiteral("=Daten.Saldo.Betrag_Inland"), QStringLiteral("Daten.Summe"));
    TErwGliederungTreeItem* top = m->Root()->SubItems().front().get();
    TErwGliederungTreeItem* e = zeile(top, QStringLiteral("Erträge"));
    TErwGliederungTreeItem* k = zeile(top, QStringLiteral("Aufwände"));
    EXPECT_DOUBLE_EQ(wert(e->SubItems()[0].get()), 120);
    // The account comes first, the cost type after it; the indexes below depend on this order.
    ASSERT_EQ(k->SubItems().size(), 2u);
    EXPECT_DOUBLE_EQ(wert(k->SubItems()[0].get()), -30);
    TErwGliederungTreeItem* koart = k->SubItems()[1].get();
    EXPECT_EQ(koart->Art, ezKore);
    EXPECT_EQ(koart->Bezeichnung, QStringLiteral("Personal"));
    EXPECT_FALSE(koart->Columns()[0]->CalcedDaten().Fehler());
    // The costs of the period as the evaluations read them, not negated; the sum holds them.
    EXPECT_DOUBLE_EQ(wert(koart), 10);
    // -30 of the account plus 10 of the cost type.
    EXPECT_DOUBLE_EQ(wert(k), -20);

    struct Fall {
        const char* name;
        const char* formel;
        // The year's costs are 40 + 10 + 100 = 150, and with the expense of -30 the sum is 120.
        // MonatsWert starts in May and takes in four further months up to September: 10 + 100 =
        // 110, and 80 on the sum line.
        double koart, summe;
    } const faelle[] = {
        {"the months before the period", "=Daten.AnfangsSaldo.Betrag_Inland", 40, 40},
        {"the period's last month", "=Daten.MonatsSaldo.Betrag_Inland", 0, 0},
        {"the whole fiscal year", "=Daten.JahresSaldo.Betrag_Inland", 150, 120},
        {"the same period a year before", "=Daten.SaldoVorjahr.Betrag_Inland", 7, 7},
        {"cost values have no opening balance", "=Daten.EB.Betrag_Inland", 0, 0},
        {"the year's budget", "=Daten.JahresBudget.Betrag_Inland", 15, 15},
        {"no budget in the period", "=Daten.Budget.Betrag_Inland", 0, 0},
        {"months read by function, also after the period", "=MonatsWert(Konfiguration.VonDatum, Falsch, 4)", 110, 80},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString formel = QString::fromLatin1(f.formel);
        // The number of columns before the new one is added is the index it will get.
        const int i = int(m->Root()->Columns().size());
        spalte(*m, formel, formel);
        // The error state is checked before the value because several expected values are 0. On
        // failure the cell text is printed.
        EXPECT_FALSE(koart->Columns()[size_t(i)]->CalcedDaten().Fehler()) << text(koart, i).toStdString();
        EXPECT_DOUBLE_EQ(wert(koart, i), f.koart);
        EXPECT_DOUBLE_EQ(wert(k, i), f.summe);
    }
}

TEST_F(ErwGliederung, CellTextsFormatsZerosVariablesAndErrors)
{
    monat(kasse, 2024, 3, Currency(250), Currency());
    monat(bank, 2024, 3, Currency(750), Currency());
    const int32_t kopf = schluessel(0, "Bilanz", 0);
    const int32_t aktiva = schluessel(kopf, "Aktiva", 1);
    const int32_t leer = schluessel(kopf, "Leer", 2);
    zuordnen(aktiva, kasse, gsNormal, 1);
    zuordnen(aktiva, bank, gsNormal, 2);
    // No amounts are posted to this account, so the line "Leer" has a sum of exactly zero.
    zuordnen(leer, kapital, gsNormal, 1);
    // Has to be stored before the tree is built, otherwise the formulas below would find no
    // Basis_2.
    basis2(kopf, aktiva);

    // Column 0 is built without zero values, which the checks on the line "Leer" depend on.
    auto m = baue(kopf, tag(2024, 1, 1), tag(2024, 12, 31), QStringLiteral("=Daten.Saldo.Betrag_Inland"), QStringLiteral("Daten.Summe"),
                  false, QStringLiteral("#,##0.00"));
    TErwGliederungTreeItem* top = m->Root()->SubItems().front().get();
    TErwGliederungTreeItem* a = zeile(top, QStringLiteral("Aktiva"));
    TErwGliederungTreeItem* l = zeile(top, QStringLiteral("Leer"));
    ASSERT_EQ(m->VariableList().size(), 1u);
    // The first cell of the base line carries the variable name. Formulas in other columns reach
    // the balances of that line through it.
    EXPECT_EQ(a->Columns()[0]->Variablenname(), QStringLiteral("Basis_2"));

    // Later columns of the named line get no name; they read the variable.
    struct Fall {
        const char* name;
        const char* detail;
        const char* summe;
        bool nullWerte;
        const char* format;
        QString kasse, aktiva, leer;
    } const faelle[] = {
        {"a property path", "Daten.Konto.Ktonr", "Daten.Gliederschluessel.Bezeichnung", true, "", QStringLiteral("2700"), QStringLiteral("Aktiva"),
         QStringLiteral("Leer")},
        {"a share of the variable's line", "=QuotientEx(Daten.Saldo.Betrag_Inland, Basis_2.Saldo.Betrag_Inland, 0)",
         "=QuotientEx(Daten.Saldo.Betrag_Inland, Basis_2.Saldo.Betrag_Inland, 0)", true, "0.0", FormatFloat(QStringLiteral("0.0"), 25),
         FormatFloat(QStringLiteral("0.0"), 100), FormatFloat(QStringLiteral("0.0"), 0)},
        {"a zero without zero values shows nothing", "=Daten.Saldo.Betrag_Inland * 0", "=0", false, "", QString(), QString(), QString()},
        {"a text zero is shown", "=\"0\"", "=\"0\"", false, "", QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")},
        {"a syntax error is marked", "=Daten.Saldo.Betrag_Inland +", "=(", true, "", QStringLiteral("#Fehler"), QStringLiteral("#Fehler"),
         QStringLiteral("#Fehler")},
        {"an unknown property is marked", "Daten.Unbekannt", "=Daten.Saldo.Nichts", true, "", QStringLiteral("#Fehler"),
         QStringLiteral("#Fehler"), QStringLiteral("#Fehler")},
        {"a wrong argument count is marked", "=QuotientEx(1, 2)", "=AenderungInProzent(1)", true, "", QStringLiteral("#Fehler"),
         QStringLiteral("#Fehler"), QStringLiteral("#Fehler")},
    };
    // Expected texts go through FormatFloat as well, so the separators of the running system do
    // not matter.
    EXPECT_EQ(text(a->SubItems()[0].get()), FormatFloat(QStringLiteral("#,##0.00"), Extended(250)));
    EXPECT_EQ(text(a), FormatFloat(QStringLiteral("#,##0.00"), Extended(1000)));
    EXPECT_EQ(text(l), QString()) << "a zero sum is not shown without zero values";
    // Checked while the tree has its single column. The loop below adds columns that put text into
    // this line too.
    EXPECT_FALSE(l->ResultDataAvailable());
    EXPECT_TRUE(a->ResultDataAvailable());
    for (size_t i = 0; i < std::size(faelle); ++i) {
        const Fall& f = faelle[i];
        SCOPED_TRACE(f.name);
        // Broken formulas must not throw out of this call. They are marked in their own cells, and
        // the columns added after them still have to compute.
        spalte(*m, QString::fromUtf8(f.detail), QString::fromUtf8(f.summe), f.nullWerte, QString::fromLatin1(f.format));
        const int s = int(i) + 1;
        EXPECT_EQ(a->Columns()[size_t(s)]->Variablenname(), QString());
        EXPECT_EQ(text(a->SubItems()[0].get(), s), f.kasse);
        EXPECT_EQ(text(a, s), f.aktiva);
        EXPECT_EQ(text(l, s), f.leer);
    }
    // Seven more columns were added, and the variable is still registered once.
    EXPECT_EQ(m->VariableList().size(), 1u);
}

TEST_F(ErwGliederung, FunctionsOfTheCellFormulas)
{
    const int32_t kopf = schluessel(0, "Bilanz", 0);
    const int32_t aktiva = schluessel(kopf, "Aktiva", 1);
    zuordnen(aktiva, kasse, gsNormal, 1);
    // Each amount is twice the one before, so any sum tells which months went into it: 140 can be
    // nothing but 20 + 40 + 80.
    monat(kasse, 2024, 2, Currency(10), Currency());
    monat(kasse, 2024, 3, Currency(20), Currency());
    monat(kasse, 2024, 4, Currency(40), Currency());
    monat(kasse, 2024, 5, Currency(80), Currency());
    // Column 0 stays without formulas; it just brings the tree into being. The period is March,
    // and its first day is the reference date of the cases below.
    auto m = baue(kopf, tag(2024, 3, 1), tag(2024, 3, 31), QString(), QString());
    TErwGliederungTreeItem* a = zeile(m->Root(), QStringLiteral("Aktiva"));
    TErwGliederungTreeItem* k = a->SubItems()[0].get();
    // Both percentage functions return 0 where the result grows too large: 2000 against 100 would
    // be 1900 percent, 20 / 2 would be 1000 and 99999 / 10000 would be 999.99. A zero base gives 0
    // in AenderungInProzent, while QuotientEx uses its third argument as the quotient, so 3
    // becomes 300. Fourteen months before 1 March 2024 is 1 January 2023, 425 days earlier.
    struct Fall {
        const char* formel;
        double erwartet;
    } const faelle[] = {
        {"=AenderungInProzent(150, 100)", 50},
        {"=AenderungInProzent(0, 0)", 0},
        {"=AenderungInProzent(5, 0)", 0},
        {"=AenderungInProzent(2000, 100)", 0},
        {"=QuotientEx(50, 200, 0)", 25},
        {"=QuotientEx(1, 0, 3)", 300},
        {"=QuotientEx(20, 2, 0)", 0},
        {"=QuotientEx(99999, 10000, 0)", 0},
        {"=DatumAddition(Konfiguration.VonDatum, 0, -14, 0) - Konfiguration.VonDatum", -425},
        {"=MonatsWert(Konfiguration.VonDatum, Falsch, 2)", 140},
        {"=MonatsWert(Konfiguration.VonDatum, Falsch, 0)", 20},
    };
    for (size_t i = 0; i < std::size(faelle); ++i) {
        SCOPED_TRACE(faelle[i].formel);
        spalte(*m, QString::fromUtf8(faelle[i].formel), QString::fromUtf8(faelle[i].formel));
        // Several cases expect 0, so a cell that failed must be ruled out before its number is
        // compared.
        EXPECT_FALSE(k->Columns()[i + 1]->CalcedDaten().Fehler());
        EXPECT_NEAR(wert(k, int(i) + 1), faelle[i].erwartet, 1e-9);
    }
    // On a sum line the month values add up over the sub-lines.
    EXPECT_NEAR(wert(a, int(std::size(faelle)) - 1), 140, 1e-9);

    // A day missing in the target month is drawn back to the month's end: 31 January plus one
    // month is 29 February 2024. Months and years carry over together, so 30 November 2024 plus
    // three months and one year lands in February 2026, on the 28th.
    struct Datum {
        QDate von;
        int tage, monate, jahre;
        QDate erwartet;
    } const daten[] = {
        {QDate(2024, 1, 31), 0, 1, 0, QDate(2024, 2, 29)},
        {QDate(2024, 1, 31), 1, 1, 0, QDate(2024, 3, 1)},
        {QDate(2024, 3, 15), 0, -14, 0, QDate(2023, 1, 15)},
        {QDate(2024, 11, 30), 0, 3, 1, QDate(2026, 2, 28)},
    };
    for (const Datum& d : daten)
        EXPECT_EQ(ErwGliederungFunktionen::DatumAddition(d.von, d.tage, d.monate, d.jahre), d.erwartet) << d.von.toString(Qt::ISODate).toStdString();
    // The year would be 11024, past the last year a TDateTime can hold. The function has to throw
    // instead of returning an invalid date.
    EXPECT_THROW(ErwGliederungFunktionen::DatumAddition(QDate(2024, 1, 1), 0, 0, 9000), Exception);
}

TEST_F(ErwGliederung, HeadingsAreEvaluatedWithTheirLineBreaks)
{
    const int32_t kopf = schluessel(0, "Bilanz", 0);
    auto m = baue(kopf, tag(2024, 3, 1), tag(2024, 5, 31), QString(), QString());
    // Zeilenwechsel yields carriage return and line feed. In the date pattern mm means the month,
    // here March from the start of the period.
    EXPECT_EQ(m->EvalUeberschrift(QStringLiteral("=\"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.VonDatum)")),
              QStringLiteral("Saldo\r\n03.2024"));
    // An empty formula is a valid empty heading, not an error.
    EXPECT_EQ(m->EvalUeberschrift(QString()), QString());
    // The failure comes back as the error mark. EvalUeberschrift does not throw, so one bad
    // heading does not end the run.
    EXPECT_EQ(m->EvalUeberschrift(QStringLiteral("=Daten.Saldo")), QStringLiteral("#Fehler")) << "no cell data in a heading";
    // Headings of a column are the second text of each cell.
    TErwGliederungColumnItem* c = spalte(*m, QStringLiteral("=1"), QStringLiteral("=2"), true, QString(),
                                         QStringLiteral("=FormatDatumZeit(\"yyyy\", Konfiguration.BisVorjahrDatum)"));
    TErwGliederungTreeItem* top = m->Root()->SubItems().front().get();
    EXPECT_EQ(top->Columns()[1]->CalcedDaten().ResultText2(), QStringLiteral("2023"));
    // The head has no lines below it here and is still treated as a sum line.
    EXPECT_EQ(top->Columns()[1]->CalcedDaten().ResultText(), QStringLiteral("2")) << "a sum line takes the sum text";
    // The column keeps the formula itself, while the cells hold its result.
    EXPECT_EQ(c->Daten2(), QStringLiteral("=FormatDatumZeit(\"yyyy\", Konfiguration.BisVorjahrDatum)"));
}

TEST_F(ErwGliederung, TheSystemObjectNamesTheClientItsCompanySettingsCurrenciesUserAndTheFiscalYear)
{
    const int32_t kopf = schluessel(0, "Bilanz", 0);
    // The structure needs no lines: headings are evaluated by the manager, and the System object
    // does not depend on a cell.
    auto m = baue(kopf, tag(2024, 3, 1), tag(2024, 5, 31), QString(), QString());
    DFibuKl::TMandant mandant;
    mandant.Init();
    mandant.fCode = 815;
    mandant.SBezeichnung(QStringLiteral("Muster GmbH"));
    FibuInfo->SMandant(&mandant);
    // FibuInfo outlives this test and would keep pointing to the local mandant. The guard also
    // runs when an ASSERT below returns early, and because it is declared after mandant it runs
    // before that object is destroyed.
    const auto ohneMandant = qScopeGuard([] { FibuInfo->SMandant(nullptr); });
    // The table below reads these objects while it is being built, so a missing one has to end the
    // test here.
    ASSERT_NE(firmenStamm, nullptr);
    ASSERT_NE(MandantDivEinstellung, nullptr);
    ASSERT_TRUE(mandantInland && mandantInland->Waehrung_Primaer());
    // The primary currency is read straight from its table by ID. The expected name thus comes
    // from another path than the property chain in the formula.
    TWaehrung primaer;
    primaer.GetPB()->SetStatusFilter({4, 9});
    primaer.SetKeyID(mandantInland->Waehrung_Primaer()->ID);
    primaer.GetPB()->Get(5);
    ASSERT_EQ(primaer.GetPB()->status(), 0);
    TMandantInfo info;
    TBaseMBenutzer benutzer;
    benutzer.Init();
    benutzer.SHintergrundBildPfad(QStringLiteral("hintergrund.png"));
    info.SBenutzer(&benutzer);
    // Options the settings view carries, as the client stored them.
    MandantDivEinstellung->STVB(true);
    MandantDivEinstellung->STVB_Verbandsnummer(QStringLiteral("VB-4711"));
    MandantDivEinstellung->SAFA_StartDatum(TDateTime::EncodeDate(2019, 3, 1));
    // Swaps the global pointer to the local object and remembers the former one. The guard puts it
    // back before info, declared earlier, goes out of scope.
    TMandantInfo* vorher = std::exchange(mandantInfo, &info);
    const auto infoZurueck = qScopeGuard([vorher] { mandantInfo = vorher; });
    // The expected texts are computed when the table is built, from the same objects the formulas
    // read, so values the test did not set itself are not written down here. Code 815 plus 1 gives
    // 816, which shows that the property arrives as a number and not as text.
    const struct {
        const char* formel;
        QString erwartet;
    } faelle[] = {
        // The settings view is the client's row of the various settings.
        {"=System.DiverseEinstellungen.Einstellung", QString::number(MandantDivEinstellung->GetEinstellung())},
        // Its options by name, of every kind they are stored in.
        {"=System.DiverseEinstellungen.AFA_AktZeilen", QString::number(MandantDivEinstellung->LAFA_AktZeilen())},
        {"=System.DiverseEinstellungen.TVB_Verbandsnummer", QStringLiteral("VB-4711")},
        {"=Wenn(System.DiverseEinstellungen.TVB, 1, 2)", qktest::Zahl("1.00")},
        {"=System.DiverseEinstellungen.AFA_Steuerbeguenstigung * 2", qktest::Zahl("18.00")},
        {"=FormatDatumZeit(\"yyyy\", System.DiverseEinstellungen.AFA_StartDatum)", QStringLiteral("2019")},
        {"=System.MandantInland.Waehrung_Primaer.Bezeichnung", primaer.LBezeichnung().trimmed()},
        {"=System.MandantInfo.Benutzer.HintergrundBildPfad", QStringLiteral("hintergrund.png")},
        {"=System.Mandant.Bezeichnung", QStringLiteral("Muster GmbH")},
        {"=System.Mandant.Code + 1", QStringLiteral("816")},
        {"=System.Firmenstamm.Name_1", firmenStamm->LName_1().trimmed()},
        {"=System.Firmenstamm.Ort", firmenStamm->LOrt().trimmed()},
        {"=FormatDatumZeit(\"yyyy\", System.Buchungsjahr.Bis_Datum)", QStringLiteral("2024")},
    };
    // Stored texts may be padded with blanks, so the result is trimmed just like the names in the
    // table.
    for (const auto& f : faelle)
        EXPECT_EQ(m->EvalUeberschrift(QString::fromLatin1(f.formel)).trimmed(), f.erwartet) << f.formel;
}

} // namespace
