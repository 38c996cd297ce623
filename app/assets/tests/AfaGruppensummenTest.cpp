// The group sums of an asset list (the rows of a group of the list's grouping carry its keys and
// values, which the printed list adds per group), its balance-sheet order and its cost-split list.

#include "app/assets/tests/AfaFixture.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaGruppensummen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/forms/tests/AfaWarten.h"

#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

namespace {

class AfaGruppensummen : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        zweitesKonto = sachkonto("0500");
        lauf.SBuchungsjahr(AktBuchungsJahr);
    }
    // One group of the list as the print closes it: the rows that follow each other with the same
    // first grouping key, their keys and captions, and the sums of their values.
    struct TGruppe {
        QString konto, schluessel1, bez1;
        Currency awEnde, zugang, afa, bwEnde;
    };
    std::vector<TGruppe> gruppen()
    {
        std::vector<TGruppe> g;
        for (const TAfaListenZeile& z : AfaAnlagenliste(lauf)) {
            if (g.empty() || g.back().schluessel1 != z.DruckGruppierung[0])
                g.push_back({z.Sachkonto, z.DruckGruppierung[0], z.DruckGruppierung_Bez[0], {}, {}, {}, {}});
            TGruppe& e = g.back();
            e.awEnde += z.AnlagewertEnde;
            e.zugang += z.Zugang;
            e.afa += z.AfaJahr;
            e.bwEnde += z.BuchwertEnde;
        }
        return g;
    }
    int32_t zweitesKonto = 0;
    TManyAfaManager lauf;
};

} // namespace

TEST_F(AfaGruppensummen, EachAccountOfTheListSumsItsAssets)
{
    beispielRegister(zweitesKonto);
    TWarteProtokoll warten;
    const auto liste = gruppen();
    EXPECT_EQ(warten.texte, QStringList {QStringLiteral("Berechne Daten.../4")}) << "over the register's four assets";
    ASSERT_EQ(liste.size(), 2u) << "the asset of 2025 has no year in 2024";
    const struct {
        const char* konto;
        const char *awEnde, *zugang, *afa, *bwEnde;
    } soll[] = {
        // The press (10,000 over five years since 2023) and the mill bought in 2024 (2,400 over three).
        {"0400", "12400", "2400", "2800", "7600"},
        {"0500", "1000", "0", "250", "500"},
    };
    for (size_t i = 0; i < liste.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(liste[i].konto, QString::fromLatin1(soll[i].konto));
        EXPECT_EQ(liste[i].schluessel1, QStringLiteral("S") + QString::fromLatin1(soll[i].konto));
        EXPECT_EQ(liste[i].awEnde, C(soll[i].awEnde));
        EXPECT_EQ(liste[i].zugang, C(soll[i].zugang));
        EXPECT_EQ(liste[i].afa, C(soll[i].afa));
        EXPECT_EQ(liste[i].bwEnde, C(soll[i].bwEnde));
    }
}

// Two accounts, each one group of the run: on each an asset of its own, one transferred in and one
// transferred away in 2024 (0400 also a mill bought in 2024), so each group gives three summaries,
// in the order of their transfer links; the list stays with the run.
TEST_F(AfaGruppensummen, EachGroupGivesASummaryPerKindOfTransferInThatOrder)
{
    TSachkonto k0500;
    k0500.SetKeyID(zweitesKonto);
    k0500.GetPB()->Curr();
    TSachkonto k0400;
    k0400.SetKeyID(anlagenKonto);
    k0400.GetPB()->Curr();
    TBuchungsjahr bj2024;
    bj2024.SetKeyID(j2024);
    bj2024.GetPB()->Curr();
    const auto anlage = [&](const Anlage& d, const char* name, TSachkonto* konto, TSachkonto* umbuchenNach) {
        auto m = neu(d);
        m->Anlagegut()->SBezeichnung1(QString::fromUtf8(name));
        m->Anlagegut()->SSachkonto(konto);
        haupt(*m).NeuberechnungAb(haupt(*m).GetErsteBewegung(), false, false, false, false);
        m->WriteToDB(true);
        if (umbuchenNach) {
            ASSERT_TRUE(m->Umbuchen(&bj2024, umbuchenNach));
            m->HauptKategNeuBerechnenKette(nullptr);
            m->WriteToDB(true);
        }
    };
    anlage({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"}, "Presse", &k0400, nullptr);
    anlage({"2400", datum(2024, 2, 10), datum(2024, 2, 10), aaLinearAnlage, "3"}, "Fräse", &k0400, nullptr);
    anlage({"6000", datum(2023, 1, 10), datum(2023, 1, 10), aaLinearAnlage, "3"}, "Drehbank", &k0400, &k0500);
    anlage({"1000", datum(2023, 5, 2), datum(2023, 5, 2), aaLinearAnlage, "4"}, "Regal", &k0500, nullptr);
    anlage({"2000", datum(2023, 6, 1), datum(2023, 6, 1), aaLinearAnlage, "4"}, "Säge", &k0500, &k0400);
    ASSERT_FALSE(HasFatalFailure());

    const auto verliehen = [] {
        int n = 0;
        for (TDictionary* d : Dictionaries()->fList)
            n += d->PBPool().LentCount();
        return n;
    };
    const int vorher = verliehen();
    TWarteProtokoll warten;
    const auto& liste = lauf.BerechneGruppensummenliste();
    EXPECT_EQ(warten.texte, QStringList {QStringLiteral("Berechne Summen.../7")}) << "over the asset table's seven records";
    EXPECT_EQ(verliehen(), vorher) << "the summaries hold no position blocks";
    EXPECT_EQ(&lauf.BerechneGruppensummenliste(), &liste) << "built once";
    EXPECT_EQ(warten.texte.size(), 1);

    const struct {
        const char* konto;
        bool vorgaenger, nachfolger;
        // The summed year 2024: value at start, additions, transferred in, value and book value at
        // the end, depreciation.
        const char *anfang, *zugang, *ende, *bwEnde, *afa;
    } soll[] = {
        // The press and the mill.
        {"0400", false, false, "10000", "2400", "12400", "7600", "2800"},
        // The saw arriving: its value comes in from the start.
        {"0400", true, false, "2000", "0", "2000", "1000", "500"},
        // The lathe leaving.
        {"0400", false, true, "6000", "0", "6000", "2000", "2000"},
        {"0500", false, false, "1000", "0", "1000", "500", "250"},
        {"0500", true, false, "6000", "0", "6000", "2000", "2000"},
        {"0500", false, true, "2000", "0", "2000", "1000", "500"},
    };
    ASSERT_EQ(liste.size(), std::size(soll));
    for (size_t i = 0; i < liste.size(); ++i) {
        SCOPED_TRACE(i);
        TManagedAnlagegut2& e = *liste[i];
        EXPECT_EQ(e.LSachkonto_Ktonr().trimmed(), QString::fromLatin1(soll[i].konto));
        TAfaManager* m = e.AfaManager();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Anlagegut()->fID, e.fID) << "the entry holds its manager's asset";
        EXPECT_EQ(m->Vorgaenger() != nullptr, soll[i].vorgaenger);
        EXPECT_EQ(m->Nachfolger() != nullptr, soll[i].nachfolger);
        TAfaAnlagegutKategMgr* k = m->AfaSumme()->AnlagegutKateg(0);
        TAfaAnlagegutBewMgr* j = k->GetAnlagegutBewegungBj(&bj2024);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->AbgangsArt, aaOhne);
        TAnlagegutBeweg& b = *j->AnlagegutBewegung();
        EXPECT_EQ(wert(b, abAnlagewert_Anfang) + wert(b, abAnlagewert_Zugang), C(soll[i].anfang) + C(soll[i].zugang));
        EXPECT_EQ(wert(b, abAnlagewert_Zugang), C(soll[i].zugang));
        EXPECT_EQ(wert(b, abAnlagewert_Ende), C(soll[i].ende));
        EXPECT_EQ(wert(b, abBuchwert_Ende), C(soll[i].bwEnde));
        EXPECT_EQ(wert(b, abAbschr_Aktuell), C(soll[i].afa));
        EXPECT_EQ(j->IstUmbuchenZu(), soll[i].vorgaenger);
        EXPECT_EQ(j->IstUmbuchenWeg(), soll[i].nachfolger);
    }
}

TEST_F(AfaGruppensummen, TheCostSplitListHoldsOneRowPerAssetAndCostCentreInTheChosenOrder)
{
    std::vector<int32_t> kst;
    for (const char* c : {"K1", "K2"})
        kst.push_back(qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) { r.SCode(QString::fromLatin1(c)); })->fID);
    const auto k0500 = [this] {
        auto s = std::make_unique<TSachkonto>();
        s->SetKeyID(zweitesKonto);
        s->GetPB()->Curr();
        return s;
    }();
    // The press on 0400 split over both centres, the shelf on 0500 and the gate on 0400 (bought
    // before the press) on K1 only.
    std::vector<int32_t> ids;
    const auto anlage = [&](const char* name, TDateTime d, const TSachkonto* konto, std::vector<int> zeilen) {
        auto m = neu({"1000", d, d, aaLinearAnlage, "5"});
        m->Anlagegut()->SBezeichnung1(QString::fromLatin1(name));
        if (konto)
            m->Anlagegut()->SSachkonto(const_cast<TSachkonto*>(konto));
        for (int k : zeilen)
            m->NeueKoreZeile(kst[size_t(k)], 0, 0, C(zeilen.size() == 1 ? "100" : "50"));
        m->WriteToDB(true);
        ids.push_back(m->Anlagegut()->fID);
    };
    anlage("Presse", datum(2023, 5, 1), nullptr, {0, 1});
    anlage("Regal", datum(2023, 4, 1), k0500.get(), {0});
    anlage("Tor", datum(2023, 2, 1), nullptr, {0});
    const int32_t presse = ids[0], regal = ids[1], tor = ids[2];
    const auto zeilen = [&] {
        std::vector<std::pair<int32_t, int32_t>> z;
        for (const TAnlagegutIDObject& e : BerechneKstAufteilungsliste(lauf))
            z.emplace_back(e.AnlagegutID, e.KostenstelleID);
        return z;
    };
    using Z = std::vector<std::pair<int32_t, int32_t>>;
    const int32_t k1 = kst[0], k2 = kst[1];
    // Codes: the press took 1 on 0400, the gate 2.
    EXPECT_EQ(zeilen(), (Z {{presse, k1}, {tor, k1}, {regal, k1}, {presse, k2}})) << "cost centre, account, code";
    lauf.KstAufteilungNachSachkonto = true;
    EXPECT_EQ(zeilen(), (Z {{presse, k1}, {tor, k1}, {presse, k2}, {regal, k1}})) << "account, cost centre, code";
    lauf.KstAufteilungNachAnlagedatum = true;
    EXPECT_EQ(zeilen(), (Z {{tor, k1}, {presse, k1}, {presse, k2}, {regal, k1}})) << "account, cost centre, date";
    lauf.FilterKostenstelle = std::set<int32_t> {k2};
    EXPECT_EQ(zeilen(), (Z {{presse, k2}}));
    lauf.FilterKostenstelle.reset();
    // Without the split by profit centre no row has one for the filter to take.
    lauf.FilterProfitcenter = std::set<int32_t> {0};
    EXPECT_EQ(zeilen(), (Z {{tor, k1}, {presse, k1}, {presse, k2}, {regal, k1}}));
    lauf.FilterProfitcenter = std::set<int32_t> {4711};
    EXPECT_EQ(zeilen(), Z {});
}

namespace {

// Balance sheet 7: assets > tangible assets (1) > equipment (1) holding 0500 and machines (2)
// holding 0400, so the structure lists 0500 before 0400, against the order of the accounts.
class AfaBilanzListe : public AfaGruppensummen {
protected:
    void SetUp() override
    {
        AfaGruppensummen::SetUp();
        if (HasFatalFailure())
            return;
        beispielRegister(zweitesKonto);
        const int32_t sach = bilanzKnoten(bilanzKnoten(bilanzKnoten(0, "Bilanz", 0, 7), "Aktiva", 1), "Sachanlagen", 1);
        // The machines come first in the table, but second in the structure's order.
        bilanzZuordnen(bilanzKnoten(sach, "Maschinen", 2), anlagenKonto);
        bilanzZuordnen(bilanzKnoten(sach, "Ausstattung", 1), zweitesKonto);
        lauf.BilanzGliederung = 7;
    }
    // The descriptions of the listed assets.
    static QStringList namen(const std::vector<int32_t>& ids)
    {
        QStringList l;
        for (const int32_t id : ids) {
            TAnlagegut a;
            a.SetKeyID(id);
            a.GetPB()->Curr();
            l << a.LBezeichnung1().trimmed();
        }
        return l;
    }
    // Puts the asset into the second group hierarchy's top-level group of that code.
    void inGruppe(const char* bez, int32_t gruppe)
    {
        TAnlagegut a;
        a.SetKeyID(anlageNamens(bez));
        a.GetPB()->Curr();
        a.fAnlageGruppe2_ID = gruppe;
        a.GetPB()->Update();
    }
};

} // namespace

TEST_F(AfaBilanzListe, TheBalanceSheetListFollowsTheStructureAndRegroupsByTopGroup)
{
    // The drill of 2025 has no year in 2024 and drops out of the run's selection.
    EXPECT_EQ(namen(BerechneAnlNachBilanzListe(lauf, 1)), QStringList({"Regal", "Presse", "Fräse"}));
    std::unique_ptr<TAnlageGruppe> wurzel = TAnlageGruppe::CreateRoot(2);
    const int32_t werk = qktest::MandantTestDb::Insert<TBaseAnlageGruppe>([&](TBaseAnlageGruppe& g) {
                             g.fVorgaenger_ID = wurzel->fID;
                             g.fCode = 1;
                         })->fID;
    inGruppe("Regal", werk);
    inGruppe("Presse", werk);
    const struct {
        int index;
        QStringList namen;
    } faelle[] = {
        // Group before account: the assets without group first, then those of group 1, each in
        // the structure's order.
        {6, {"Fräse", "Regal", "Presse"}},
        // Account before group: inside machines the mill (no group) before the press.
        {10, {"Regal", "Fräse", "Presse"}},
        // Another hierarchy, in which no asset has a group: the structure's order.
        {5, {"Regal", "Presse", "Fräse"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.index);
        EXPECT_EQ(namen(BerechneAnlNachBilanzListe(lauf, f.index)), f.namen);
    }
    // An account left out of the structure leaves its assets out of the list.
    TBaseSachkontoGliederung z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        if (z.fSachkonto_ID == zweitesKonto)
            break;
    ASSERT_EQ(z.GetPB()->status(), 0);
    z.GetPB()->Remove();
    EXPECT_EQ(namen(BerechneAnlNachBilanzListe(lauf, 1)), QStringList({"Presse", "Fräse"}));
    lauf.BilanzGliederung = 8;
    EXPECT_TRUE(BerechneAnlNachBilanzListe(lauf, 1).empty()) << "no structure 8";
}

TEST_F(AfaBilanzListe, GroupSumsFollowTheStructure)
{
    TWarteProtokoll warten;
    const std::vector<TAfaListenZeile> zeilen = AfaAnlagenliste(lauf);
    EXPECT_EQ(warten.texte, QStringList {QStringLiteral("Berechne Daten.../3")}) << "over the structure's three assets of the year";
    // Each row carries the levels of its account's place in the structure.
    const struct {
        const char *name, *gruppe3, *bez2;
    } soll[] = {
        {"Regal", "11S0500", "Ausstattung"},
        {"Presse", "12S0400", "Maschinen"},
        {"Fräse", "12S0400", "Maschinen"},
    };
    ASSERT_EQ(zeilen.size(), std::size(soll));
    for (size_t i = 0; i < zeilen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(zeilen[i].Bezeichnung, QString::fromUtf8(soll[i].name));
        EXPECT_EQ(zeilen[i].DruckGruppierung[2], QString::fromLatin1(soll[i].gruppe3));
        EXPECT_EQ(zeilen[i].DruckGruppierung_Bez[0], QStringLiteral("Sachanlagen"));
        EXPECT_EQ(zeilen[i].DruckGruppierung_Bez[1], QString::fromLatin1(soll[i].bez2));
        EXPECT_EQ(zeilen[i].GruppierungTiefe, 3);
    }
    // The printed list closes its first level: both accounts lie under the tangible assets.
    const auto liste = gruppen();
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0].bez1, QStringLiteral("Sachanlagen"));
    EXPECT_EQ(liste[0].awEnde, C("13400"));
    EXPECT_EQ(liste[0].afa, C("3050"));
}
