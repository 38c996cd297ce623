// The depreciation run posting a fiscal year into the journal: monthly, quarterly, half-yearly
// shares of the rest, posting again books only the difference, a date's postings replaced in one
// transaction, and the cost parts of a posting.

#include "app/assets/tests/AfaFixture.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <QtCore/QScopeGuard>

#include <map>
#include <optional>
#include <set>

class AfaBuchen : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        afaSachkonto = sachkonto("7000", saAufwand);
        MandantDivEinstellung->SDefaultAfaAbschreibungsKonto_ID(afaSachkonto);
        // 2,000 a year from 2023 on.
        anlage = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        anlage->WriteToDB(true);
        lauf.SBuchungsjahr(&jahr2024);
        lauf.Belegart_ID = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
            r.fCode = 90;
            r.SBezeichnung(QStringLiteral("AF"));
        })->fID;
    }
    void TearDown() override
    {
        glbManyAfaManager = nullptr;
        AfaFixture::TearDown();
    }

    // Posts the configurations of the given months (1 = January of 2024).
    void buchen(std::initializer_list<int> monate, bool loeschen = false)
    {
        auto& liste = lauf.BuchenConfigList();
        for (auto& c : liste)
            c.Buchen = c.Loeschen = false;
        for (int m : monate) {
            liste[size_t(m - 1)].Buchen = true;
            liste[size_t(m - 1)].Loeschen = loeschen;
        }
        glbManyAfaManager = &lauf;
        lauf.BerechneKstAufteilungslisteZumBuchen();
        glbManyAfaManager = nullptr;
    }

    // What the depreciation account carries at a month end (all months for 0).
    Currency gebucht(int monat = 0) { return gebuchtAuf(afaSachkonto, monat ? monatsEnde(monat) : TDateTime(NullDateTime)); }
    TDateTime monatsEnde(int monat) const
    {
        const QDate d(2024, monat, 1);
        return datum(2024, monat, d.daysInMonth());
    }
    static int afaKoepfe()
    {
        int n = 0;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle().trimmed() == QLatin1String("Afa"))
                ++n;
        return n;
    }

    // Depreciation posted with cost accounting on cost centres: a cost type, a profit centre and
    // two cost centres.
    struct Kore {
        int32_t koart, pc;
        std::vector<int32_t> kst;
    };
    Kore koreAnlegen()
    {
        MandantDivEinstellung->SAFA_Kostenstelle(true);
        TBaseSachkonto sk;
        sk.SetKeyID(afaSachkonto);
        sk.GetPB()->Curr();
        sk.SKostenrechnung_Nr(kkKostenstellen);
        sk.GetPB()->Update();
        Kore k;
        k.koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
        k.pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
        for (const char* c : {"K1", "K2"})
            k.kst.push_back(qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) { r.SCode(QString::fromLatin1(c)); })->fID);
        return k;
    }

    // A percentage row of the asset's cost split.
    void splitZeile(int32_t kst, int32_t koart, int32_t pc, const char* prozent)
    {
        qktest::MandantTestDb::Insert<TBaseAnlagegutKst>([&](TBaseAnlagegutKst& r) {
            r.fAnlagegut_ID = anlage->Anlagegut()->fID;
            r.fKostenstelle_ID = kst;
            r.fKostenart_ID = koart;
            r.fProfitcenter_ID = pc;
            r.SAufteilungsart_Nr(atProzent);
            r.fWert = C(prozent);
        });
    }

    int32_t afaSachkonto = 0;
    std::unique_ptr<TAfaManager> anlage;
    TManyAfaManager lauf;
};

TEST_F(AfaBuchen, TheYearHasOnePostingDatePerMonthEnd)
{
    auto& liste = lauf.BuchenConfigList();
    ASSERT_EQ(liste.size(), 12u);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(liste[size_t(m - 1)].Belegdatum, monatsEnde(m)) << m;
        EXPECT_FALSE(liste[size_t(m - 1)].Buchungen);
    }
}

TEST_F(AfaBuchen, MonthlyPostingSpreadsTheYearAndPostingAgainBooksOnlyTheDifference)
{
    buchen({1});
    EXPECT_EQ(gebucht(1), C("166.67")) << "a twelfth of 2,000";
    ASSERT_EQ(afaKoepfe(), 1);
    {
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0 && h.LQuelle().trimmed() != QLatin1String("Afa"); h.GetPB()->Next()) { }
        EXPECT_EQ(h.LBelegnummer().trimmed(), QStringLiteral("202401"));
        EXPECT_EQ(h.LBelegdatum(), monatsEnde(1));
        EXPECT_EQ(int32_t(h.fBuchungsjahr_ID), j2024) << "the run's own fiscal year";
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDinSplittNummerID(h.fID, INT16_MIN, INT32_MIN);
        z.GetPB()->Get(9);
        ASSERT_EQ(z.GetPB()->status(), 0);
        EXPECT_EQ(z.LBuchungstext().trimmed(), QStringLiteral("autom. AfA-Buchung"));
    }
    EXPECT_EQ(zeilen<TAfaBuchung>(), 1);
    EXPECT_TRUE(lauf.BuchenConfigList()[0].Buchungen);
    // Nothing changed: posting January again books nothing.
    buchen({1});
    EXPECT_EQ(afaKoepfe(), 1);
    EXPECT_EQ(gebucht(), C("166.67"));
    buchen({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(gebucht(2), C("166.67")) << "an eleventh of the rest";
    EXPECT_EQ(gebucht(), C("2000")) << "December takes the whole rest";
    EXPECT_EQ(afaKoepfe(), 12);
    // The asset grows: December posts the difference.
    TAnlagegutKateg& k = *anlage->HauptKategorie()->AnlagegutKategorie();
    k.fAnschaffungswert_1 = C("12000");
    k.fAnschaffungswert_2 = C("12000");
    anlage->HauptKategNeuBerechnen(nullptr);
    anlage->WriteToDB(true);
    buchen({12});
    EXPECT_EQ(gebucht(), C("2400"));
    EXPECT_EQ(afaKoepfe(), 13);
}

TEST_F(AfaBuchen, IntraYearPostingsCreditTheIntraYearAccountAndTheLastMonthTheAssetAccount)
{
    const int32_t kalk = sachkonto("0390");
    MandantDivEinstellung->SUnterjaehrigAfaKonto_ID(kalk);
    const auto zurueck = qScopeGuard([] { MandantDivEinstellung->SUnterjaehrigAfaKonto_ID(0); });
    // The texts of the depreciation lines of a month end.
    const auto texte = [this](int monat) {
        QStringList t;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
            if (h.LQuelle().trimmed() != QLatin1String("Afa") || h.LBelegdatum() != monatsEnde(monat))
                continue;
            TBaseJournalZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyJouHeadIDinSplittNummerID(h.fID, INT16_MIN, INT32_MIN);
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == h.fID; z.GetPB()->Next())
                t << z.LBuchungstext().trimmed();
        }
        t.sort();
        return t;
    };
    buchen({1});
    EXPECT_EQ(gebucht(1), C("166.67"));
    EXPECT_EQ(gebuchtAuf(kalk), C("-166.67")) << "credited on the intra-year account";
    EXPECT_EQ(gebuchtAuf(anlagenKonto), Currency());
    EXPECT_EQ(texte(1), QStringList {QStringLiteral("autom. AfA-Buchung (0400)")});
    buchen({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(gebucht(), C("2000")) << "the year's depreciation once";
    // December credits the asset with the year and takes back what the intra-year account holds.
    EXPECT_EQ(gebuchtAuf(anlagenKonto), C("-2000"));
    EXPECT_EQ(gebuchtAuf(kalk), Currency());
    EXPECT_EQ(texte(12), (QStringList {QStringLiteral("autom. AfA-Buchung"), QStringLiteral("autom. AfA-Buchung (0400)")}));
}

TEST_F(AfaBuchen, QuarterlyAndHalfYearlySharesOfTheRest)
{
    const struct {
        TAfaBuchenModus modus;
        std::vector<std::pair<int, const char*>> monate;
    } faelle[] = {
        // Each quarter takes its three months of the rest, so the year's 2,000 go in even quarters.
        {abmQuartal, {{3, "500"}, {6, "500"}, {9, "500"}, {12, "500"}}},
        {abmHalbjaehrlich, {{6, "1000"}, {12, "1000"}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.modus));
        lauf.AfaBuchenModus = f.modus;
        for (const auto& [monat, betrag] : f.monate) {
            buchen({monat});
            EXPECT_EQ(gebucht(monat), C(betrag)) << monat;
        }
        EXPECT_EQ(gebucht(), C("2000"));
        // Every date removed again for the next mode.
        auto& liste = lauf.BuchenConfigList();
        for (auto& c : liste) {
            c.Buchen = false;
            c.Loeschen = true;
        }
        lauf.BerechneKstAufteilungslisteZumBuchen();
        EXPECT_EQ(afaKoepfe(), 0);
        EXPECT_EQ(zeilen<TAfaBuchung>(), 0);
        EXPECT_EQ(gebucht(), Currency());
    }
}

TEST_F(AfaBuchen, ReplacingADatesPostingsIsOneTransaction)
{
    buchen({1});
    ASSERT_EQ(afaKoepfe(), 1);
    buchen({1}, true);
    EXPECT_EQ(afaKoepfe(), 1) << "deleted and posted again";
    EXPECT_EQ(gebucht(), C("166.67"));
    // The new journal entry cannot be written: the deletion before it goes back too.
    injiziere(2, 5, 1);
    EXPECT_THROW(buchen({1}, true), Exception);
    injiziere(0, 0, 0);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(afaKoepfe(), 1);
    EXPECT_EQ(zeilen<TAfaBuchung>(), 1);
    EXPECT_EQ(gebucht(), C("166.67"));
}

TEST_F(AfaBuchen, ScalingKeepsAPostingTheExactSumOfItsCostParts)
{
    TAfaBuchungsDaten d;
    d.Betrag = {C("30"), C("30")};
    for (int32_t kst : {1, 2, 3})
        d.GetItemByKore(7, kst, 0, 1, 0, 0).Betrag = {C("10"), C("10")};
    EXPECT_EQ(d.KoreDaten.size(), 3u);
    EXPECT_EQ(&d.GetItemByKore(7, 2, 0, 1, 0, 0), &d.KoreDaten[1]) << "the same combination, the same part";
    EXPECT_NE(&d.GetItemByKore(7, 2, 5, 1, 0, 0), &d.KoreDaten[1]) << "a cost object makes another part";
    d.KoreDaten.pop_back();
    d.Multiplikation(1, 3);
    for (const auto& k : d.KoreDaten)
        EXPECT_EQ(k.Betrag.p, C("3.33"));
    EXPECT_EQ(d.Betrag.p, C("9.99"));
    // Parts that do not add up: each scaled by itself.
    TAfaBuchungsDaten e;
    e.Betrag = {C("30"), C("30")};
    e.GetItemByKore(7, 1, 0, 1, 0, 0).Betrag = {C("10"), C("10")};
    e.Multiplikation(1, 3);
    EXPECT_EQ(e.Betrag.p, C("10"));
    EXPECT_EQ(e.KoreDaten[0].Betrag.p, C("3.33"));
}

TEST_F(AfaBuchen, APostingCarriesItsCostPartsEachLineItsShare)
{
    const auto [koart, pc, kst] = koreAnlegen();
    splitZeile(kst[0], koart, pc, "60");
    splitZeile(kst[1], koart, pc, "40");
    buchen({1});
    EXPECT_EQ(gebucht(1), C("166.67"));
    std::map<int32_t, Currency> teile;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        teile[k.fKostenstelle_ID] += Currency(k.fBetrag);
    ASSERT_EQ(teile.size(), 2u);
    // 60 % and 40 % of the year, then a twelfth: the parts add up to the posting.
    EXPECT_EQ(teile[kst[0]], C("100"));
    EXPECT_EQ(teile[kst[1]], C("66.67"));
    // Posting again takes off what the cost parts already carry.
    buchen({1});
    EXPECT_EQ(afaKoepfe(), 1);
}

// A run restricted to cost centres or profit centres posts the split rows inside the filter with
// the shares the whole split gives them; a row without profit centre counts with the company's.
TEST_F(AfaBuchen, TheCostCentreAndProfitCentreFiltersPostOnlyTheirSplitRows)
{
    const auto [koart, pc, kst] = koreAnlegen();
    const int32_t pcStandard = firmenStamm ? int32_t(firmenStamm->fDefProfitcenter_ID) : 0;
    splitZeile(kst[0], koart, pc, "60");
    // The second row has no profit centre.
    splitZeile(kst[1], koart, 0, "40");
    using Filter = std::optional<std::set<int32_t>>;
    struct Fall {
        const char* name;
        Filter kst, pc;
        const char* summe;
        std::map<int32_t, const char*> teile;
    };
    const Fall faelle[] = {
        {"none", {}, {}, "2000", {{kst[0], "1200"}, {kst[1], "800"}}},
        {"second cost centre", std::set<int32_t> {kst[1]}, {}, "800", {{kst[1], "800"}}},
        {"both cost centres", std::set<int32_t> {kst[0], kst[1]}, {}, "2000", {{kst[0], "1200"}, {kst[1], "800"}}},
        {"own profit centre", {}, std::set<int32_t> {pc}, "1200", {{kst[0], "1200"}}},
        {"company's profit centre", {}, std::set<int32_t> {pcStandard}, "800", {{kst[1], "800"}}},
        {"filters that meet no row", std::set<int32_t> {kst[0]}, std::set<int32_t> {pcStandard}, "0", {}},
    };
    for (const Fall& f : faelle) {
        lauf.FilterKostenstelle = f.kst;
        lauf.FilterProfitcenter = f.pc;
        // December alone takes the year's whole rest; the month's earlier postings go first.
        buchen({12}, true);
        EXPECT_EQ(gebucht(12), C(f.summe)) << f.name;
        std::map<int32_t, Currency> teile;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            teile[k.fKostenstelle_ID] += Currency(k.fBetrag);
        std::erase_if(teile, [](const auto& t) { return t.second == Currency(); });
        std::map<int32_t, Currency> soll;
        for (const auto& [id, betrag] : f.teile)
            soll[id] = C(betrag);
        EXPECT_EQ(teile, soll) << f.name;
        EXPECT_EQ(afaKoepfe(), f.teile.empty() ? 0 : 1) << f.name;
    }
}

TEST_F(AfaBuchen, ACostSplitLineWithoutCostTypePostsTheCostTypeOfTheDepreciationAccountsOwnSplit)
{
    const auto [koart, pc, kst] = koreAnlegen();
    const int32_t kontoKoart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA2")); })->fID;
    qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& a) {
        a.fSachkonto_ID = afaSachkonto;
        a.fKostenstelle_ID = kst[0];
        a.fKostenart_ID = kontoKoart;
        a.fProfitcenter_ID = pc;
        a.SAufteilungsart_Nr(atProzent);
        a.fWert = C("100");
    });
    // The first line names its cost type, the second none.
    const int32_t arten[] = {koart, 0};
    for (size_t i = 0; i < 2; ++i)
        qktest::MandantTestDb::Insert<TBaseAnlagegutKst>([&](TBaseAnlagegutKst& r) {
            r.fAnlagegut_ID = anlage->Anlagegut()->fID;
            r.fKostenstelle_ID = kst[i];
            r.fKostenart_ID = arten[i];
            r.fProfitcenter_ID = pc;
            r.SAufteilungsart_Nr(atProzent);
            r.fWert = C("50");
        });
    EXPECT_NO_THROW(TManyAfaManager::CheckKore());
    buchen({1});
    // Two halves of 1,000.00, a twelfth each.
    EXPECT_EQ(gebucht(1), C("166.66"));
    std::map<int32_t, int32_t> kostenarten;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        kostenarten[k.fKostenstelle_ID] = k.fKostenart_ID;
    ASSERT_EQ(kostenarten.size(), 2u);
    EXPECT_EQ(kostenarten[kst[0]], koart);
    EXPECT_EQ(kostenarten[kst[1]], kontoKoart);
}

TEST_F(AfaBuchen, ATripleNoAssetUsesAnyMoreHasItsEarlierPostingsReversed)
{
    buchen({1, 2});
    const Currency p = gebucht();
    ASSERT_EQ(p, C("333.34"));
    anlage->Delete();
    // March: a tenth of the rest goes back (n = 9); December reverses what is left.
    buchen({3});
    EXPECT_EQ(gebucht(3), C("-33.33"));
    buchen({12});
    EXPECT_EQ(gebucht(), Currency());
}

TEST_F(AfaBuchen, TheCostSplitIsCheckedBeforeAPostingWithCostAccounting)
{
    MandantDivEinstellung->SAFA_Kostenstelle(true);
    auto pruefen = [] {
        TSammelBroadcastRecv r(TBroadcastKlasse::Log, 7);
        QString fehler;
        try {
            TManyAfaManager::CheckKore();
        } catch (const Exception& e) {
            fehler = e.Message();
        }
        return std::make_pair(r.Texte().join(u'|'), fehler);
    };
    auto [texte, fehler] = pruefen();
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Kore-Aufteilung fehlt bei "))) << texte.toStdString();
    EXPECT_EQ(fehler, QStringLiteral("Buchungen werden nicht durchgeführt. Kore-Aufteilung bei Anlagegütern fehlt oder ist nicht zu 100% aufgeteilt!"));
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
    std::vector<int32_t> zeilenIDs;
    for (const char* w : {"60", "39.9999"}) {
        const int32_t k = qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) { r.SCode(QString::fromLatin1(w).left(2)); })->fID;
        zeilenIDs.push_back(qktest::MandantTestDb::Insert<TBaseAnlagegutKst>([&](TBaseAnlagegutKst& r) {
            r.fAnlagegut_ID = anlage->Anlagegut()->fID;
            r.fKostenstelle_ID = k;
            r.fKostenart_ID = koart;
            r.SAufteilungsart_Nr(atProzent);
            r.fWert = C(w);
        })->fID);
    }
    std::tie(texte, fehler) = pruefen();
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Kore-Aufteilung nicht 100% bei "))) << texte.toStdString();
    EXPECT_FALSE(fehler.isEmpty());
    TBaseAnlagegutKst z;
    z.SetKeyID(zeilenIDs[1]);
    z.GetPB()->Curr();
    z.fWert = C("40");
    z.GetPB()->Update();
    std::tie(texte, fehler) = pruefen();
    EXPECT_TRUE(texte.isEmpty()) << texte.toStdString();
    EXPECT_TRUE(fehler.isEmpty());
}

// Whether the run's selection keeps the stored asset.
static bool behaelt(const TManyAfaManager& lauf, int32_t id)
{
    TAnlagegut a;
    a.SetKeyID(id);
    a.GetPB()->Curr();
    bool keep = true;
    lauf.AnlagegutFilter(a, keep);
    return keep;
}

// Three assets for the selection of a run over 2024: A (0400, linear, from 2023), B (0600,
// declining, acquired in February 2024, an investment premium, investment allowance) and C (0400,
// a subsidy, a partial disposal in 2024, an allowance for invested profits).
class AfaAuswahl : public AfaBuchen {
protected:
    void SetUp() override
    {
        AfaBuchen::SetUp();
        if (HasFatalFailure())
            return;
        konto0600 = sachkonto("0600");
        b = neu({"5000", datum(2024, 2, 10), datum(2024, 2, 10), aaDegressiv, "10", "20"},
                [](TAnlagegutKateg& r) { r.SSteuerbeguenstArt_Nr(saIFB); });
        b->Anlagegut()->fSachkonto_ID = konto0600;
        b->Anlagegut()->SSachkonto_Ktonr(QStringLiteral("0600"));
        haupt(*b).NeueSubvention(datum(2024, 2, 10), C("500"), true);
        b->WriteToDB(true);
        c = neu({"8000", datum(2023, 5, 1), datum(2023, 5, 1), aaLinearAnlage, "8"}, [](TAnlagegutKateg& r) {
            r.fFbIGBetrag_1 = r.fFbIGBetrag_2 = C("100");
        });
        haupt(*c).NeueSubvention(datum(2023, 5, 1), C("1000"), false);
        haupt(*c).NeuerTeilwertabgang(datum(2024, 5, 1), C("2000"), false);
        haupt(*c).NeuberechnungAb(haupt(*c).GetErsteBewegung(), false, false, false, false);
        c->WriteToDB(true);
    }

    // The assets of A, B and C the selection keeps, as a string of their letters.
    QString behalten()
    {
        QString s;
        for (auto [name, m] : {std::pair {'A', anlage.get()}, std::pair {'B', b.get()}, std::pair {'C', c.get()}})
            if (behaelt(lauf, m->Anlagegut()->fID))
                s += QChar::fromLatin1(name);
        return s;
    }

    int32_t konto0600 = 0;
    std::unique_ptr<TAfaManager> b, c;
};

TEST_F(AfaAuswahl, TheRunKeepsTheAssetsOfItsAccountRangeAndRestrictingOptions)
{
    TSachkonto k0400, k0500, k0600;
    k0400.SetKeyID(anlagenKonto);
    k0400.GetPB()->Curr();
    k0500.Init();
    k0500.SKtonr(QStringLiteral("0500"));
    k0600.SetKeyID(konto0600);
    k0600.GetPB()->Curr();
    struct Fall {
        const char* name;
        const TSachkonto* von;
        const TSachkonto* bis;
        bool TManyAfaManager::*option;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"alle", nullptr, nullptr, nullptr, "ABC"},
        {"0400 bis 0400", &k0400, &k0400, nullptr, "AC"},
        {"ab 0500", &k0500, nullptr, nullptr, "B"},
        {"bis 0500", nullptr, &k0500, nullptr, "AC"},
        {"0600 bis 0400", &k0600, &k0400, nullptr, ""},
        {"nur Zugaenge", nullptr, nullptr, &TManyAfaManager::NurZugaenge, "B"},
        {"nur Abgaenge", nullptr, nullptr, &TManyAfaManager::NurAbgaenge, "C"},
        {"nur degressiv", nullptr, nullptr, &TManyAfaManager::NurDegrAfa, "B"},
        {"nur Investitionspraemie", nullptr, nullptr, &TManyAfaManager::NurIVB, "B"},
        {"ohne Investitionspraemie", nullptr, nullptr, &TManyAfaManager::OhneIVB, "AC"},
        {"nur Subventionen", nullptr, nullptr, &TManyAfaManager::NurSubv, "BC"},
        {"nur IFB", nullptr, nullptr, &TManyAfaManager::NurIFB, "B"},
        {"nur Freibetrag", nullptr, nullptr, &TManyAfaManager::NurFIG, "C"},
        {"0400 und nur Abgaenge", &k0400, &k0400, &TManyAfaManager::NurAbgaenge, "C"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        lauf.Sachkonto = f.von;
        lauf.Sachkonto_Bis = f.bis;
        if (f.option)
            lauf.*f.option = true;
        EXPECT_EQ(behalten(), QString::fromLatin1(f.erwartet));
        if (f.option)
            lauf.*f.option = false;
    }
}

TEST_F(AfaAuswahl, AnAdditionalInvestmentsReliefOrPremiumKeepsItsAssetInTheSelection)
{
    // A's additional investment of 2024 carries an investment allowance and a premium.
    TAfaZusatzinvestitionMgr* z = zusatz(*anlage, datum(2024, 3, 1), "1000");
    ASSERT_NE(z, nullptr);
    haupt(*z).AnlagegutKategorie()->SSteuerbeguenstArt_Nr(saIFB);
    haupt(*z).NeueSubvention(datum(2024, 3, 1), C("100"), true);
    anlage->WriteToDB(true);
    const struct {
        const char* name;
        bool TManyAfaManager::*option;
        const char* erwartet;
    } faelle[] = {
        {"nur IFB", &TManyAfaManager::NurIFB, "AB"},
        {"nur Investitionspraemie", &TManyAfaManager::NurIVB, "AB"},
        {"ohne Investitionspraemie", &TManyAfaManager::OhneIVB, "C"},
        {"nur Freibetrag", &TManyAfaManager::NurFIG, "C"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        lauf.*f.option = true;
        EXPECT_EQ(behalten(), QString::fromLatin1(f.erwartet));
        lauf.*f.option = false;
    }
    EXPECT_TRUE(haupt(*anlage).HatInvP());
    EXPECT_FALSE(haupt(*anlage).HatSubV());
    EXPECT_FALSE(haupt(*z).HatSubV());
}

TEST_F(AfaAuswahl, AnAssetWithoutAYearRecordOfTheRunIsLeftOutUnlessTheTestIsSwitchedOff)
{
    TBuchungsjahr jahr2023;
    jahr2023.SetKeyID(j2023);
    jahr2023.GetPB()->Curr();
    lauf.SBuchungsjahr(&jahr2023);
    EXPECT_EQ(behalten(), QStringLiteral("AC")) << "B was acquired in 2024";
    lauf.BMDModus = true;
    EXPECT_EQ(behalten(), QStringLiteral("ABC"));
}

TEST_F(AfaAuswahl, APostingRunBooksOnlyTheSelectedAssets)
{
    TSachkonto k0600;
    k0600.SetKeyID(konto0600);
    k0600.GetPB()->Curr();
    lauf.Sachkonto = lauf.Sachkonto_Bis = &k0600;
    buchen({12});
    // B alone: 20 % of 5,000 for a whole year (acquired in the first half).
    EXPECT_EQ(gebucht(12), C("1000"));
    EXPECT_EQ(afaJahr(*b, 0), C("1000"));
}

TEST_F(AfaAuswahl, ACostCentreKeepsTheAssetsWithASplitRowOfIt)
{
    auto kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); });
    c->NeueKoreZeile(kst->fID, 0, 0, C("100"));
    c->WriteToDB(true);
    lauf.Kostenstelle = kst.get();
    EXPECT_EQ(behalten(), QStringLiteral("C"));
}

TEST_F(AfaAuswahl, AHiddenReserveListKeepsEveryLinkOfAChainWhereOneLinkOrItsAdditionalInvestmentHasOne)
{
    haupt(*anlage).NeueStilleRuecklage(C("300"));
    anlage->WriteToDB(true);
    lauf.BewResModus = 1;
    EXPECT_EQ(behalten(), QStringLiteral("A"));

    // An additional investment of B with a hidden reserve of its own.
    auto z = neu({"1000", datum(2024, 3, 1), datum(2024, 3, 1), aaLinearAnlage, "5"});
    z->Anlagegut()->fZusatzinvestition = true;
    z->Anlagegut()->fHauptanlagegut_ID = b->Anlagegut()->fID;
    haupt(*z).NeueStilleRuecklage(C("100"));
    z->WriteToDB(true);
    EXPECT_EQ(behalten(), QStringLiteral("AB"));

    // A later link of a chain counts by its first link's reserve.
    lauf.BMDModus = true;
    for (auto [vorgaenger, erwartet] : {std::pair {anlage.get(), true}, std::pair {c.get(), false}}) {
        const int32_t d = AnlageFixture::anlage(90 + int32_t(erwartet), [&](TAnlagegut& r) { r.fVorgaenger_ID = vorgaenger->Anlagegut()->fID; });
        EXPECT_EQ(behaelt(lauf, d), erwartet) << vorgaenger->Anlagegut()->fID;
    }
}

// Stored asset records before a run over 2024 that selects without asking for a year record.
class AfaAuswahlSaetze : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        lauf.SBuchungsjahr(&jahr2024);
        lauf.BMDModus = true;
    }
    TManyAfaManager lauf;
};

TEST_F(AfaAuswahlSaetze, TheValuationReserveListsTestTheirKindOfReserveInTheRunsYear)
{
    const struct {
        const char* name;
        int modus;
        bool gwg, mitBewRes;
        TSteuerbeguenstigungsart art;
        bool mitBewegung;
        TAfaBewegBetrag feld;
        bool erwartet;
    } faelle[] = {
        {"GWG mit Bewertungsreserve", 2, true, true, saKeine, true, abAnzahl, true},
        {"GWG ohne Bewertungsreserve", 2, true, false, saKeine, true, abAnzahl, false},
        {"vorzeitig mit Verbrauch", 3, false, false, saVorzeitig, true, abBewResSteuerbeg_Verbrauch2, true},
        {"vorzeitig ohne Werte", 3, false, false, saVorzeitig, true, abAnzahl, false},
        {"IFB mit Werten", 3, false, false, saIFB, true, abBewResSteuerbeg_Anfang, false},
        {"Subvention am Anfang", 4, false, false, saKeine, true, abBewResSubv_Anfang, true},
        {"Subvention als Zugang (am Ende)", 4, false, false, saKeine, true, abBewResSubv_Zugang1, true},
        {"nur Praemie bei Subventionen", 4, false, false, saKeine, true, abBewResInvP_Anfang, false},
        {"Praemie verbraucht", 5, false, false, saKeine, true, abBewResInvP_Verbrauch1, true},
        {"Praemie in beiden", 6, false, false, saKeine, true, abBewResInvP_Verbrauch1, true},
        {"Subvention in beiden", 6, false, false, saKeine, true, abBewResSubv_Verbrauch2, true},
        {"beide ohne Werte", 6, false, false, saKeine, true, abAnzahl, false},
        {"Subvention ohne Jahr", 4, false, false, saKeine, false, abAnzahl, false},
    };
    int32_t code = 100;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const int32_t id = anlage(++code);
        const int32_t k = kategorie(id, "1000");
        {
            TAnlagegutKateg r;
            r.SetKeyID(k);
            r.GetPB()->Curr();
            r.fGWG = f.gwg;
            r.fMitBewertungsreserve = f.mitBewRes;
            r.SSteuerbeguenstArt_Nr(f.art);
            r.GetPB()->Update();
        }
        if (f.mitBewegung)
            bewegung(k, j2024, [&](TAnlagegutBeweg& b) {
                if (f.feld != abAnzahl)
                    setze(b, f.feld, "50");
            });
        lauf.BewResModus = f.modus;
        EXPECT_EQ(behaelt(lauf, id), f.erwartet);
    }
}

TEST_F(AfaAuswahlSaetze, AComparisonCategoryKeepsTheAssetsWhoseYearDiffersBetweenTheTwoCategories)
{
    const auto steuer = steuerKategorie();
    TAFAKategorie haupt;
    haupt.SetKeyID(hauptKategorie);
    haupt.GetPB()->Curr();
    const struct {
        const char* name;
        bool mitHaupt;
        const char* hauptWert; // book value at the start in the main category; none: no year
        const char* vergleichWert; // in the comparison category; none: no category record
        bool vergleichIstHaupt;
        bool erwartet;
        // The selection reads the second category and compares it with the main one.
        bool liestSteuer = false;
    } faelle[] = {
        {"gleich", true, "100", "100", false, false},
        {"verschieden", true, "100", "90", false, true},
        {"ohne Satz der Vergleichskategorie", true, "100", nullptr, false, true},
        {"ohne Jahr in der Hauptkategorie", true, nullptr, "100", false, false},
        {"ohne Hauptkategorie", false, nullptr, "100", false, true},
        {"Vergleich mit sich selbst", true, "100", "100", true, true},
        {"Steuerrecht gegen Hauptkategorie ohne Jahr", true, nullptr, "100", true, true, true},
        {"Steuerrecht gegen gleiche Hauptkategorie", true, "100", "100", true, false, true},
    };
    int32_t code = 200;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const int32_t id = anlage(++code);
        if (f.mitHaupt) {
            const int32_t k = kategorie(id, "1000");
            if (f.hauptWert)
                bewegung(k, j2024, [&](TAnlagegutBeweg& b) { setze(b, abBuchwert_Anfang, f.hauptWert); });
        }
        if (f.vergleichWert) {
            const int32_t k2 = kategorie(id, "1000", steuer->fID);
            bewegung(k2, j2024, [&](TAnlagegutBeweg& b) { setze(b, abBuchwert_Anfang, f.vergleichWert); });
        }
        lauf.SKategorie(f.liestSteuer ? steuer.get() : nullptr);
        lauf.SVergleichsKategorie(f.vergleichIstHaupt ? static_cast<TBaseAFAKategorie*>(&haupt) : steuer.get());
        EXPECT_EQ(behaelt(lauf, id), f.erwartet);
    }
}

TEST_F(AfaAuswahlSaetze, ARunOverOneCategoryLoadsAndSelectsByThatCategoryAlone)
{
    const auto steuer = steuerKategorie();
    TAFAKategorie haupt;
    haupt.SetKeyID(hauptKategorie);
    haupt.GetPB()->Curr();
    // Linear in the main category, declining in the tax one; so is its additional investment.
    const auto beideKategorien = [&](int32_t id) {
        bewegung(kategorie(id, "1000"), j2024, [](TAnlagegutBeweg& b) { b.SAbschreibungsart_Nr(aaLinear); });
        bewegung(kategorie(id, "1000", steuer->fID), j2024, [](TAnlagegutBeweg& b) { b.SAbschreibungsart_Nr(aaDegressiv); });
    };
    const int32_t id = anlage(301);
    beideKategorien(id);
    beideKategorien(AnlageFixture::anlage(302, [&](TAnlagegut& r) {
        r.fZusatzinvestition = true;
        r.fHauptanlagegut_ID = id;
        r.fZusatzinv_Nummer = 1;
    }));

    const struct {
        const char* name;
        const TBaseAFAKategorie* kategorie;
        int kategorien; // category managers loaded for the run
        const char* bezeichnung; // of the first one
        bool degressiv; // kept by "only declining depreciation"
    } faelle[] = {
        {"ohne Kategorie", nullptr, 2, nullptr, false},
        {"Hauptkategorie", &haupt, 1, nullptr, false},
        {"Steuerrecht", steuer.get(), 1, "Steuerrecht", true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        lauf.SKategorie(f.kategorie);
        lauf.NurDegrAfa = true;
        EXPECT_EQ(behaelt(lauf, id), f.degressiv);
        lauf.NurDegrAfa = false;
        const std::unique_ptr<TAfaManager> m = AfaAnlageLaden(lauf, id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->FuerKategorie() != nullptr, f.kategorie != nullptr);
        ASSERT_EQ(m->ZusatzinvestitionCount(), 1);
        for (TAfaManager* t : {m.get(), static_cast<TAfaManager*>(m->Zusatzinvestitionsliste()[0].get())}) {
            ASSERT_EQ(t->AnlagegutKategCount(), f.kategorien);
            TAfaAnlagegutKategMgr& k = *t->AnlagegutKateg(0);
            ASSERT_NE(k.AFA_Kategorie(), nullptr);
            EXPECT_EQ(k.AFA_Kategorie()->fID, f.kategorie ? f.kategorie->fID : hauptKategorie);
            if (f.bezeichnung)
                EXPECT_EQ(k.AFA_Kategorie()->LBezeichnung().trimmed(), QString::fromLatin1(f.bezeichnung));
            ASSERT_NE(k.GetAnlagegutBewegungBj(&jahr2024), nullptr);
            EXPECT_EQ(k.GetAnlagegutBewegungBj(&jahr2024)->AnlagegutBewegung()->LAbschreibungsart_Nr(), f.degressiv ? aaDegressiv : aaLinear);
        }
    }
}

// A transferred asset: 2,000 a year, moved to 0410 from 2024 on.
TEST_F(AfaBuchen, ATransferYearIsPostedOnceOnTheAccountTheAssetMovedTo)
{
    TSachkonto neu;
    neu.SetKeyID(sachkonto("0410"));
    neu.GetPB()->Curr();
    ASSERT_TRUE(anlage->Umbuchen(&jahr2024, &neu));
    anlage->HauptKategNeuBerechnenKette(nullptr);
    anlage->WriteToDB(true);
    buchen({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(gebucht(), C("2000")) << "the year's depreciation, not once per record";
    // All of it against the new asset account.
    Currency aufNeu;
    TKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
        if (kb.fKonto_ID == kontoVon(neu.fID)) {
            const Currency b = kb.LKonto_Betrag()->InternBetragPri();
            aufNeu += kb.fSollbuchung ? -b : b;
        }
    EXPECT_EQ(aufNeu, C("2000"));
}

TEST_F(AfaBuchen, OnlyTransfersKeepsTheRecordsOfATransferInTheRunsYear)
{
    auto anderes = neu({"5000", datum(2023, 6, 1), datum(2023, 6, 1), aaLinearAnlage, "5"});
    anderes->WriteToDB(true);
    TSachkonto k;
    k.SetKeyID(sachkonto("0410"));
    k.GetPB()->Curr();
    ASSERT_TRUE(anlage->Umbuchen(&jahr2024, &k));
    anlage->HauptKategNeuBerechnenKette(nullptr);
    anlage->WriteToDB(true);
    const int32_t alt = anlage->Anlagegut()->fID, nachher = anlage->Nachfolger()->Anlagegut()->fID;
    lauf.NurUmbuchungen = true;
    EXPECT_TRUE(behaelt(lauf, alt)) << "leaves in 2024";
    EXPECT_TRUE(behaelt(lauf, nachher)) << "arrives in 2024";
    EXPECT_FALSE(behaelt(lauf, anderes->Anlagegut()->fID));
    lauf.NurUmbuchungen = false;
    EXPECT_TRUE(behaelt(lauf, anderes->Anlagegut()->fID));
}

TEST_F(AfaBuchen, OnlyAdditionsKeepsBothRecordsOfAnAssetAcquiredAndTransferredInTheRunsYear)
{
    auto zugang = neu({"6000", datum(2024, 2, 1), datum(2024, 2, 1), aaLinearAnlage, "5"});
    TSachkonto k;
    k.SetKeyID(sachkonto("0410"));
    k.GetPB()->Curr();
    ASSERT_TRUE(zugang->Umbuchen(&jahr2024, &k));
    zugang->HauptKategNeuBerechnenKette(nullptr);
    zugang->WriteToDB(true);
    lauf.NurZugaenge = true;
    EXPECT_TRUE(behaelt(lauf, zugang->Anlagegut()->fID));
    EXPECT_TRUE(behaelt(lauf, zugang->Nachfolger()->Anlagegut()->fID));
    EXPECT_FALSE(behaelt(lauf, anlage->Anlagegut()->fID)) << "acquired in 2023";
}
