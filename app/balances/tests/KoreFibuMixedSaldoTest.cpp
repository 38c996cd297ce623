// The mixed cost-accounting and ledger balances over the cost movements of three vouchers and of
// pure cost bookings: grouping columns, period and range values, signs, group totals, the sources
// and filters, the public-sector account merge, and the print of list 105 by its public function
// with totals checked against an independent sum of the cost movements.

#include "app/balances/BilanzDruck.h"
#include "app/balances/BilanzHilfen.h"
#include "app/balances/KoreFibuMixedSaldo.h"
#include "app/balances/KoreFibuSaldoDruck.h"
#include "app/balances/Saldenliste.h"
#include "app/balances/tests/BilanzFixture.h"
#include "app/balances/tests/SaldenlisteExport.h"
#include "app/printing/ListenDruckLauf.h"

#include "plugins/actions/ActionMgr.h"
#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "app/printing/ListenDaten.h"
#include "report/ReportPipeline.h"

#include "base/values/Validators.h"
#include "tests/TestSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include "tests/PdfText.h"

namespace {

QDate d(int y, int m, int t) { return QDate(y, m, t); }

class KoreFibuSaldo_ : public BilanzFixture {
protected:
    void SetUp() override
    {
        BilanzFixture::SetUp();
        if (HasFatalFailure())
            return;
        a6000 = konto("6000", saAufwand);
        a6100 = konto("6100", saAufwand);
        ka1 = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) {
                  r.SCode(QStringLiteral("KA1"));
                  r.SBezeichnung(QStringLiteral("Material"));
              })->fID;
        k1 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
                 r.SCode(QStringLiteral("K1"));
                 r.SBezeichnung(QStringLiteral("Verwaltung"));
             })->fID;
        k2 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K2")); })->fID;
        t1 = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
        p2 = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P2")); })->fID;

        // January: 100 on 6000, split 60 / 40 on K1 / K2. March: 50 on 6000 for K1 and 10 for
        // the cost object T1 only; 30 credited on 6100 for K1.
        const auto v1 = belegBuchen(rechnungArt, "V1", tag(2024, 1, 10), 0, {{a6000, bank, "100"}});
        kore(v1[0].first, kbBuchhaltung, d(2024, 1, 10), k1, 0, "60");
        kore(v1[0].first, kbBuchhaltung, d(2024, 1, 10), k2, 0, "40");
        const auto v2 = belegBuchen(rechnungArt, "V2", tag(2024, 3, 5), 0, {{a6000, bank, "60"}});
        kore(v2[0].first, kbBuchhaltung, d(2024, 3, 5), k1, 0, "50");
        kore(v2[0].first, kbBuchhaltung, d(2024, 3, 5), 0, t1, "10");
        const auto v3 = belegBuchen(rechnungArt, "V3", tag(2024, 3, 20), 0, {{bank, a6100, "30"}});
        kore(v3[0].second, kbBuchhaltung, d(2024, 3, 20), k1, 0, "30");
        // Pure cost bookings: a manual one of 25 in March (profit centre P2), an allocation of 7
        // in February, and a manual budget booking that never counts.
        kore(0, kbHaendisch, d(2024, 3, 15), k2, 0, "25", p2);
        kore(0, kbUmlegen, d(2024, 2, 20), k1, 0, "7");
        kore(0, kbHaendisch, d(2024, 3, 16), k2, 0, "99", 0, true);
    }
    void kore(int32_t kontoBew, TKorebuchart art, const QDate& datum, int32_t kst, int32_t ktr, const char* betrag,
              int32_t profit = 0, bool budget = false)
    {
        qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
            k.fKontoBew_ID = kontoBew;
            k.SBuchungsart_Nr(art);
            k.SDatum(Bilanzlisten::Tdt(datum));
            k.fKostenstelle_ID = kst;
            k.fKostentraeger_ID = ktr;
            k.fKostenart_ID = ka1;
            k.fProfitcenter_ID = profit;
            k.fBetrag = C(betrag);
            k.fBudgetbuchung = budget;
            k.SKoartTyp_Nr(kaFix);
        });
    }
    // The first quarter with the given columns.
    static void quartal(TKoreFibuMixedSaldoCfg& c, std::initializer_list<TKoreFibuMixedSaldoDatentyp> spalten)
    {
        int i = 0;
        for (int s = 1; s <= 6; ++s)
            c.SetDatentyp_Spalte(s, kfOhne);
        for (auto t : spalten)
            c.SetDatentyp_Spalte(++i, t);
        c.Von_Datum = d(2024, 1, 1);
        c.SetBis_Datum(d(2024, 3, 31));
    }
    int32_t a6000 = 0, a6100 = 0, ka1 = 0, k1 = 0, k2 = 0, t1 = 0, p2 = 0;
};

struct Eintrag {
    QString g1, g2;
    const char *betrag, *soll, *haben, *jahr, *g1Summe, *g1Jahr;
};

Currency betrag(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

// The period list against the expected entries, in this order.
void vergleichen(const TKoreFibuMixedSaldoMgr& m, const std::vector<Eintrag>& erwartet)
{
    ASSERT_EQ(m.Saldo().size(), erwartet.size());
    for (size_t i = 0; i < erwartet.size(); ++i) {
        const TKoreFibuMixedSaldo& e = *m.Saldo()[i];
        const Eintrag& z = erwartet[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.Gruppe_Code(1), z.g1);
        EXPECT_EQ(e.Gruppe_Code(2), z.g2);
        EXPECT_EQ(e.Betrag, betrag(z.betrag));
        EXPECT_EQ(e.Betrag_Soll, betrag(z.soll));
        EXPECT_EQ(e.Betrag_Haben, betrag(z.haben));
        EXPECT_EQ(e.BetragJahr, betrag(z.jahr));
        EXPECT_EQ(e.Gruppe_Summe(1), betrag(z.g1Summe));
        EXPECT_EQ(e.Gruppe_SummeJahr(1), betrag(z.g1Jahr));
    }
}

TEST_F(KoreFibuSaldo_, ThePeriodListHoldsTheLastMonthAndTheRangeValues)
{
    TKoreFibuMixedSaldoMgr m;
    quartal(m.Cfg(), {kfSachkonto, kfKostenstelle});
    m.Start();
    // Without a month column the period is March; a key of January only keeps an entry of 0
    // with its range value. A movement without cost centre counts negated.
    const std::vector<Eintrag> erwartet = {
        {"6000", "(ohne)", "-10", "-10", "0", "-10", "40", "140"},
        {"6000", "K1", "50", "50", "0", "110", "40", "140"},
        {"6000", "K2", "0", "0", "0", "40", "40", "140"},
        {"6100", "K1", "30", "0", "-30", "30", "30", "30"},
        {"E: KA1", "K1", "0", "0", "0", "7", "25", "32"},
        {"E: KA1", "K2", "25", "25", "0", "25", "25", "32"},
    };
    vergleichen(m, erwartet);
    for (size_t i = 0; i < m.Saldo().size(); ++i) {
        const TKoreFibuMixedSaldo& e = *m.Saldo()[i];
        SCOPED_TRACE(i);
        // The second level is the last: every entry its own group.
        EXPECT_EQ(e.Gruppe_Summe(2), e.Betrag);
        EXPECT_EQ(e.Gruppe_SummeJahr(2), e.BetragJahr);
        EXPECT_EQ(e.Gruppe_Code(3), QStringLiteral("(ohne)"));
        EXPECT_EQ(e.Monat, d(2024, 3, 31));
    }
    EXPECT_EQ(m.Saldo()[4]->Gruppe_Bezeichnung(1), QStringLiteral("Sachkontoersatz: Kostenart Material"));
    EXPECT_EQ(m.Saldo()[1]->Gruppe_Bezeichnung(2), QStringLiteral("Verwaltung"));
    EXPECT_EQ(m.Saldo()[0]->Gruppe_Bezeichnung(2), QStringLiteral("Kostenstelle"));
    EXPECT_EQ(m.Saldo()[1]->Gruppe_Summe_Soll(1), C("40"));
    EXPECT_EQ(m.Saldo()[3]->Gruppe_Summe_Haben(1), C("-30"));
    EXPECT_EQ(m.Cfg().MaxLevel(), 2);
    EXPECT_FALSE(m.IstMitKonto(a6000)) << "only a single account's run notes its accounts";
}

TEST_F(KoreFibuSaldo_, AMonthLevelSumsTheRangeValueOncePerMonth)
{
    TKoreFibuMixedSaldoMgr m;
    quartal(m.Cfg(), {kfSachkonto, kfMonat});
    EXPECT_FALSE(m.Cfg().JahreswerteImmer) << "months of their own over several months";
    EXPECT_EQ(m.Cfg().Von_DatumEff(), d(2024, 1, 1));
    m.Start();
    const std::vector<Eintrag> erwartet = {
        {"6000", "01.2024", "100", "100", "0", "140", "140", "280"},
        {"6000", "03.2024", "40", "40", "0", "140", "140", "280"},
        {"6100", "03.2024", "30", "0", "-30", "30", "30", "30"},
        {"E: KA1", "02.2024", "7", "7", "0", "32", "32", "64"},
        {"E: KA1", "03.2024", "25", "25", "0", "32", "32", "64"},
    };
    vergleichen(m, erwartet);
}

TEST_F(KoreFibuSaldo_, SourcesAndFiltersChooseTheMovements)
{
    struct Fall {
        const char* name;
        std::function<void(TKoreFibuMixedSaldoCfg&)> setzen;
        size_t eintraege;
        const char *betrag, *jahr;
    };
    const std::vector<Fall> faelle = {
        {"alle", [](auto&) { }, 6, "95", "202"},
        {"ohne Buchhaltung", [](auto& c) { c.Buchhaltung = false; }, 2, "25", "32"},
        {"ohne Händische", [](auto& c) { c.Haendisch = false; }, 5, "70", "177"},
        {"ohne Umlegen", [](auto& c) { c.Umlegen = false; }, 5, "95", "195"},
        {"ohne Kst/Ktr nicht drucken", [](auto& c) { c.LeereFiltern = true; }, 5, "105", "212"},
        {"nur Profitcenter P2", [](auto& c) { c.VonProfit = c.BisProfit = QStringLiteral("P2"); }, 1, "25", "25"},
        {"Profitcenter bis P1", [](auto& c) { c.BisProfit = QStringLiteral("P1"); }, 5, "70", "177"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TKoreFibuMixedSaldoMgr m;
        quartal(m.Cfg(), {kfSachkonto, kfKostenstelle});
        f.setzen(m.Cfg());
        m.Start();
        Currency betrag, jahr;
        for (const auto& e : m.Saldo()) {
            betrag += e->Betrag;
            jahr += e->BetragJahr;
        }
        EXPECT_EQ(m.Saldo().size(), f.eintraege);
        EXPECT_EQ(betrag, C(f.betrag));
        EXPECT_EQ(jahr, C(f.jahr));
    }
}

TEST_F(KoreFibuSaldo_, ColumnsCloseTheirGapsAndKeepUnknownTexts)
{
    {
        TKoreFibuMixedSaldoMgr m;
        EXPECT_EQ(m.Cfg().GetDatentyp_Spalte(1), kfSachkonto) << "a new configuration";
        EXPECT_EQ(m.Cfg().GetDatentyp_Spalte(2), kfKostenstelle);
        EXPECT_EQ(m.Cfg().GetDatentyp_Spalte(3), kfOhne);
        m.Cfg().SetDatentyp_SpalteAsText(2, QStringLiteral("Kostenträger"));
        m.Cfg().SetDatentyp_SpalteAsText(2, QStringLiteral("Abteilung"));
        EXPECT_EQ(m.Cfg().GetDatentyp_SpalteAsText(2), QStringLiteral("Kostenträger")) << "an unknown text changes nothing";
    }
    // The columns as given, as Start leaves them, and the number of levels.
    struct Fall {
        std::vector<const char*> texte;
        std::array<TKoreFibuMixedSaldoDatentyp, 6> danach;
        int maxLevel;
    };
    const std::vector<Fall> faelle = {
        {{"Sachkonto", "Keine", "Kostenstelle"}, {kfSachkonto, kfKostenstelle}, 2},
        {{"Sachkonto", "Keine", "Kostenstelle", "Keine", "Kostenträger"}, {kfSachkonto, kfKostenstelle, kfKostentraeger}, 3},
        // Of two empty columns in a row one closes.
        {{"Sachkonto", "Keine", "Keine", "Kostenstelle", "Kostenträger"}, {kfSachkonto, kfOhne, kfKostenstelle, kfKostentraeger}, 4},
        {{"Keine", "Monat"}, {kfMonat}, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.texte.size() * 10 + size_t(f.maxLevel));
        TKoreFibuMixedSaldoMgr m;
        TKoreFibuMixedSaldoCfg& c = m.Cfg();
        for (int s = 1; s <= 6; ++s)
            c.SetDatentyp_SpalteAsText(s, s <= int(f.texte.size()) ? QString::fromUtf8(f.texte[s - 1]) : QStringLiteral("Keine"));
        c.Von_Datum = d(2024, 1, 1);
        c.SetBis_Datum(d(2024, 3, 31));
        m.Start();
        for (int s = 1; s <= 6; ++s)
            EXPECT_EQ(c.GetDatentyp_Spalte(s), f.danach[s - 1]) << s;
        EXPECT_EQ(c.MaxLevel(), f.maxLevel);
        EXPECT_FALSE(m.Saldo().empty());
    }

    // With a cost-object column the object has its own code: T1's 10 of March, without centre.
    TKoreFibuMixedSaldoMgr m;
    quartal(m.Cfg(), {kfSachkonto, kfOhne, kfOhne, kfKostenstelle, kfKostentraeger});
    m.Start();
    EXPECT_TRUE(m.Cfg().KstAuswertung());
    EXPECT_TRUE(m.Cfg().KtrAuswertung());
    int t1Eintraege = 0;
    for (const auto& e : m.Saldo())
        if (e->Gruppe_Code(4) == QStringLiteral("T1")) {
            ++t1Eintraege;
            EXPECT_EQ(e->Betrag, C("-10"));
            EXPECT_EQ(e->Gruppe_Code(3), QStringLiteral("(ohne)")) << "no cost centre";
        }
    EXPECT_EQ(t1Eintraege, 1);

    TKoreFibuMixedSaldoMgr falsch;
    falsch.Cfg().Von_Datum = d(2024, 3, 1);
    falsch.Cfg().SetBis_Datum(d(2024, 1, 31));
    EXPECT_THROW(falsch.Start(), EValidationViolation);
}

TEST_F(KoreFibuSaldo_, OneAccountTakesTheOtherAccountsOfItsStateNumber)
{
    const int32_t a6010 = konto("6010", saAufwand);
    for (int32_t k : {a6000, a6010})
        sachkontoAendern(k, [](TBaseSachkonto& sk) {
            sk.fLand_Haushaltsstelle = 1;
            sk.fLand_Ansatz = 2000;
            sk.fLand_Finanzkz = 3;
            sk.fLand_Konto = 123;
        });
    const auto v4 = belegBuchen(rechnungArt, "V4", tag(2024, 3, 25), 0, {{a6010, bank, "5"}});
    kore(v4[0].first, kbBuchhaltung, d(2024, 3, 25), k1, 0, "5");

    TKoreFibuMixedSaldoMgr m;
    quartal(m.Cfg(), {kfSachkontoLand, kfKostenstelle});
    m.Cfg().Konto_ID = a6000;
    m.Cfg().Waelzen = m.Cfg().Umlegen = m.Cfg().Haendisch = false;
    m.Start();
    EXPECT_TRUE(m.IstMitKonto(a6000));
    EXPECT_TRUE(m.IstMitKonto(a6010));
    EXPECT_FALSE(m.IstMitKonto(a6100));
    // Both accounts share one state number: their K1 amounts meet in one entry.
    ASSERT_EQ(m.Saldo().size(), 3u);
    const TKoreFibuMixedSaldo& kst1 = *m.Saldo()[1];
    EXPECT_EQ(kst1.Gruppe_Code(1), QStringLiteral("1 - 020003 - 0000123"));
    EXPECT_EQ(kst1.Gruppe_Code(2), QStringLiteral("K1"));
    EXPECT_EQ(kst1.Betrag, C("55"));
    EXPECT_EQ(kst1.BetragJahr, C("115"));
    EXPECT_EQ(kst1.Gruppe_SummeJahr(1), C("145"));
}

// The cost movements' own sum over the first quarter, by the list's sign rule: a movement without
// cost centre counts negated; budget bookings never count.
std::pair<Currency, Currency> unabhaengig(const QDate& periode)
{
    Currency alles, zeitraum;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        const QDate datum = Bilanzlisten::Qd(k.LDatum());
        if (k.fBudgetbuchung || datum < QDate(2024, 1, 1) || datum > QDate(2024, 3, 31))
            continue;
        const Currency b = k.fKostenstelle_ID == 0 ? -Currency(k.fBetrag) : Currency(k.fBetrag);
        alles += b;
        if (datum >= periode)
            zeitraum += b;
    }
    return {alles, zeitraum};
}

TEST_F(KoreFibuSaldo_, ThePublicFunctionPrintsTheListWithItsTotals)
{
    const auto [alles, maerz] = unabhaengig(d(2024, 3, 1));
    ASSERT_EQ(alles, C("202"));
    ASSERT_EQ(maerz, C("95"));

    qktest::TempFolder tmp;
    const QString pdf = tmp.file(QStringLiteral("kore.pdf"));
    EXPECT_TRUE(glbActionMgr()
                    ->CallPublicFunction(QStringLiteral("KoreFibuSaldenDrucken"),
                                         {QStringLiteral("01.01.2024"), QStringLiteral("31.03.2024"), QStringLiteral("PDF"), pdf})
                    .toBool());
    const QString s = qktest::PdfText(pdf);
    EXPECT_TRUE(s.contains(QStringLiteral("Kore/Fibu Salden"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Sachkontoersatz: Kostenart Material")));
    // The grand total: debit, credit, period balance and range balance.
    auto zahl = [](Currency c) { return QString::number(c.ToDouble(), 'f', 2).replace(u'.', QStringLiteral("[.,]")); };
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Gesamtsumme +%1 +%2 +%3 +%4")
                                                  .arg(zahl(C("65")), zahl(C("-30")), zahl(maerz), zahl(alles)))))
        << s.toStdString();
    // The group of account 6000: its period and range balance.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe +40[.,]00 +0[.,]00 +40[.,]00 +140[.,]00")))) << s.toStdString();

    // The grouping columns by their texts: cost centres alone, to the preview.
    QStringList texte;
    ListenDruck::SetVorschauHook([&](TReportEngine& e, const QString&, QWidget*) {
        TMemoryDevice mem;
        if (!e.Print(mem).ok)
            return false;
        for (const auto& pg : mem.pages)
            for (const auto& c : pg.commands)
                texte << c.text;
        return true;
    });
    const auto zurueck = qScopeGuard([] { ListenDruck::SetVorschauHook({}); });
    EXPECT_TRUE(glbActionMgr()
                    ->CallPublicFunction(QStringLiteral("KoreFibuSaldenDrucken"),
                                         {QStringLiteral("01.01.2024"), QStringLiteral("31.03.2024"), QStringLiteral("Vorschau"),
                                          QString(), QStringLiteral("Kostenstelle")})
                    .toBool());
    EXPECT_TRUE(texte.contains(QStringLiteral("Verwaltung"))) << texte.join(u'|').toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("6000"))) << "no account column";
}

TEST_F(KoreFibuSaldo_, TheDesignerGetsTheFieldsWithoutRows)
{
    std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgrMitVorlage(nullptr, KoreFibuSaldo::kListe, nullptr);
    ASSERT_NE(mgr, nullptr);
    auto* p = dynamic_cast<TObjectListPipeline*>(mgr->PipelineByName(QStringLiteral("KoreFibuSaldo")));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->FieldNames().contains(QStringLiteral("Gruppe5_SummeJahr")));
    EXPECT_EQ(p->RecordCount(), 0);

    // The list's own manager, with the class of its options standing in for them; so the
    // designer asks for no data.
    const std::unique_ptr<TPipelineMgr> eigen(TPipelineFactory::CreatePipelineMgr(nullptr, KoreFibuSaldo::kListe, nullptr));
    ASSERT_NE(eigen, nullptr);
    EXPECT_EQ(eigen->Name(), QStringLiteral("KoreFibuSaldoPipeline"));
    EXPECT_EQ(eigen->CustomPrintOptionsClass(), QStringLiteral("TKoreFibuMixedSaldoCfg"));
    ASSERT_EQ(eigen->GetPipelineCount(), 2);
    EXPECT_EQ(eigen->GetPipeline(1)->Name(), QStringLiteral("KoreFibuSaldo"));
    EXPECT_TRUE(eigen->GetPipeline(1)->FieldNames().contains(QStringLiteral("Gruppe5_SummeJahr")));
    EXPECT_EQ(eigen->GetPipeline(1)->RecordCount(), 0);
}

} // namespace

namespace {

TKontoSaldoDaten linie(int32_t kontoID, TSachkontoart art)
{
    TKontoSaldoDaten z;
    z.Konto_ID = kontoID;
    z.SachkontoArt = art;
    return z;
}

// The cost detail of trial-balance lines: made when first read, for a profit-and-loss account only,
// from the from date to the end of the to date's month; the details of the last two accounts are
// kept.
TEST_F(KoreFibuSaldo_, ATrialBalanceLinesCostDetailIsMadeOnReadAndKeptForTwoAccounts)
{
    const int32_t a6200 = konto("6200", saAufwand);
    Bilanzlisten::TSaldenlisteKore kore(d(2024, 1, 1), d(2024, 3, 15));
    EXPECT_EQ(kore.NeedNewKoreList(linie(bank, saBestand)), nullptr) << "a balance-sheet line has none";
    EXPECT_EQ(kore.Zeilen(linie(bank, saBestand)), nullptr);
    EXPECT_EQ(kore.AnzahlKorezeilen(linie(bank, saBestand)), 0);
    EXPECT_EQ(kore.NeedNewKoreList(linie(0, saAufwand)), nullptr) << "a group line has no account";
    EXPECT_EQ(kore.Berechnungen(), 0);

    const TKoreFibuMixedSaldoMgr* m = kore.NeedNewKoreList(linie(a6000, saAufwand));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Cfg().Bis_Datum(), d(2024, 3, 31)) << "the whole month of the to date";
    Currency jahr, maerz;
    for (const auto& e : m->Saldo()) {
        EXPECT_EQ(e->Konto_ID, a6000);
        jahr += e->BetragJahr;
        maerz += e->Betrag;
    }
    EXPECT_EQ(jahr, C("140")) << "60 and 40 in January, 50 and less 10 without cost centre in March";
    EXPECT_EQ(maerz, C("40"));
    EXPECT_EQ(kore.AnzahlKorezeilen(linie(a6000, saAufwand)), int(m->Saldo().size()));
    ASSERT_NE(kore.Zeilen(linie(a6000, saAufwand)), nullptr);
    EXPECT_EQ(kore.Zeilen(linie(a6000, saAufwand))->size(), m->Saldo().size());
    EXPECT_EQ(kore.Berechnungen(), 1) << "read again, not made again";

    // Three accounts in turn: the first one's detail is gone.
    kore.NeedNewKoreList(linie(a6100, saAufwand));
    EXPECT_EQ(kore.AnzahlKorezeilen(linie(a6200, saAufwand)), 0) << "no cost movements";
    EXPECT_EQ(kore.Berechnungen(), 3);
    EXPECT_FALSE(kore.Haelt(a6000));
    EXPECT_TRUE(kore.Haelt(a6100));
    EXPECT_TRUE(kore.Haelt(a6200));
    EXPECT_GT(kore.AnzahlKorezeilen(linie(a6100, saAufwand)), 0);
    EXPECT_EQ(kore.AnzahlKorezeilen(linie(a6200, saAufwand)), 0);
    EXPECT_EQ(kore.Berechnungen(), 3) << "both kept, the empty one too";
}

// The list export reads each line's number of cost-detail periods through the current
// computation, which keeps the details for the print as well: a profit and loss account its
// detail's, any other line none; a new run starts without the details of the last.
TEST_F(KoreFibuSaldo_, TheListExportReadsEachLinesCostDetailCount)
{
    TSaldenlisteBerechnung b;
    b.StaticData().VonDatum = d(2024, 1, 1);
    b.StaticData().BisDatum = d(2024, 3, 31);
    b.BerechneSaldenListe();
    const auto exportieren = [] {
        return saldenlisteExport({{"Konto", "Saldenliste.Konto.Ktonr"}, {"Kore", "Saldenliste.AnzahlKorezeilen"}});
    };
    // Outside a print the run's own trial balance of the year gives the counts, and ends with it.
    {
        const QStringList zeilen = exportieren();
        EXPECT_EQ(glbSaldenlisteBerechnung(), nullptr);
        EXPECT_GT(zeilen.filter(QRegularExpression(QStringLiteral("^\\s*6000\\s*;\\s*[1-9]"))).size(), 0) << zeilen.join(u'\n').toStdString();
    }
    glbSaldenlisteBerechnung() = &b;
    const auto zurueck = qScopeGuard([] { glbSaldenlisteBerechnung() = nullptr; });
    const QStringList zeilen = exportieren();
    ASSERT_EQ(zeilen.size(), int(b.SaldenListe().size())) << zeilen.join(u'\n').toStdString();
    // The same details made alone, line by line in the list's order.
    Bilanzlisten::TSaldenlisteKore allein(d(2024, 1, 1), d(2024, 3, 31));
    std::map<QString, int> anzahl;
    for (size_t i = 0; i < b.SaldenListe().size(); ++i) {
        const TKontoSaldoDaten& z = b.SaldenListe()[i];
        SCOPED_TRACE(z.Ktonr.toStdString());
        const QStringList felder = zeilen[int(i)].split(u';');
        ASSERT_EQ(felder.size(), 2);
        EXPECT_EQ(felder[0].trimmed(), z.Ktonr);
        EXPECT_EQ(felder[1].trimmed().toInt(), allein.AnzahlKorezeilen(z));
        anzahl[z.Ktonr] = felder[1].trimmed().toInt();
    }
    ASSERT_EQ(anzahl.count(QStringLiteral("2800")) + anzahl.count(QStringLiteral("6000")) + anzahl.count(QStringLiteral("6100")), 3u);
    EXPECT_GT(anzahl[QStringLiteral("6000")], 0);
    EXPECT_GT(anzahl[QStringLiteral("6100")], 0);
    EXPECT_EQ(anzahl[QStringLiteral("2800")], 0) << "a balance-sheet account has no detail";
    EXPECT_EQ(b.Kore().Berechnungen(), allein.Berechnungen()) << "each detail made once";
    EXPECT_GT(b.Kore().Berechnungen(), 0);
    b.BerechneSaldenListe();
    EXPECT_EQ(b.Kore().Berechnungen(), 0);
}

} // namespace

