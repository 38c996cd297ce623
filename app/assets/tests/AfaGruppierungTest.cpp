// The group levels of an asset in a printed asset list: the account alone under sort key 1 or
// with the run's cost centre, and the asset's group path with the account behind or in front
// under the sort keys of the groups.

#include "app/assets/tests/AfaFixture.h"

#include "app/assets/AfaBuchen.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <QtCore/QScopeGuard>

namespace {

class AfaGruppierung : public AfaFixture {
protected:
    static int32_t gruppe(int32_t vorgaenger, int32_t code, const char* name)
    {
        return qktest::MandantTestDb::Insert<TBaseAnlageGruppe>([&](TBaseAnlageGruppe& g) {
                   g.fVorgaenger_ID = vorgaenger;
                   g.fCode = code;
                   g.SBezeichnung(QString::fromUtf8(name));
               })
            ->fID;
    }
    // The caption of the asset account 0400: number, two blanks, description.
    QString kontoText() const
    {
        TSachkonto sk;
        sk.SetKeyID(anlagenKonto);
        sk.GetPB()->Curr();
        return QStringLiteral("0400  ") + sk.LBezeichnung().trimmed();
    }
    // Cost centre 10 "Werk", read into kst.
    static void kostenstelle10(TBaseKostenstelle& kst)
    {
        kst.SetKeyID(qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
                         r.SCode(QStringLiteral("10"));
                         r.SBezeichnung(QStringLiteral("Werk"));
                     })->fID);
        kst.GetPB()->Curr();
    }
    // Unused levels repeat the deepest key, so a report sees no change of group there.
    struct Ebenen {
        QStringList keys, captions;
        int tiefe;
    };
    static Ebenen ebenen(const TAfaManager& m)
    {
        Ebenen e {{}, {}, m.GruppierungTiefe()};
        for (int i = 1; i <= 5; ++i) {
            e.keys << m.DruckGruppierung(i);
            e.captions << m.DruckGruppierung_Bez(i);
        }
        return e;
    }
};

} // namespace

TEST_F(AfaGruppierung, TheLevelsFollowTheSortKey)
{
    std::unique_ptr<TAnlageGruppe> wurzel = TAnlageGruppe::CreateRoot(2);
    const int32_t g1 = gruppe(wurzel->fID, 1, "Gebäude");
    const int32_t g2 = gruppe(g1, 2, "Halle");
    const QString konto = kontoText();
    const QString k1 = QStringLiteral("1 Gebäude"), k2 = QStringLiteral("2 Halle");

    const struct {
        const char* name;
        int index;
        int32_t gruppe2;
        QStringList keys, captions;
        int tiefe;
    } faelle[] = {
        {"account", 1, g2, {"S0400", "", "", "", ""}, {konto, "", "", "", ""}, 1},
        {"groups, then the account", 6, g2, {"1", "12", "12S0400", "12S0400", "12S0400"}, {k1, k2, konto, "", ""}, 3},
        {"the account, then the groups", 10, g2, {"S0400", "S04001", "S040012", "S040012", "S040012"}, {konto, k1, k2, "", ""}, 3},
        {"no group", 6, 0, {"0", "0S0400", "0S0400", "0S0400", "0S0400"}, {"0 Keine", konto, "", "", ""}, 2},
        // Sort key 5 reads the first hierarchy, in which the asset has no group.
        {"another hierarchy", 5, g2, {"0", "0S0400", "0S0400", "0S0400", "0S0400"}, {"0 Keine", konto, "", "", ""}, 2},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto m = neu({"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        m->Anlagegut()->fAnlageGruppe2_ID = f.gruppe2;
        m->BerechnugGruppen(f.index, 0);
        const Ebenen e = ebenen(*m);
        EXPECT_EQ(e.keys, f.keys);
        EXPECT_EQ(e.captions, f.captions);
        EXPECT_EQ(e.tiefe, f.tiefe);
    }
}

TEST_F(AfaGruppierung, AListSplitByCostCentreGroupsByTheRunsCostCentre)
{
    TBaseKostenstelle kst;
    kostenstelle10(kst);
    const QString konto = QStringLiteral("Konto: ") + kontoText();
    TManyAfaManager lauf;
    lauf.Kostenstelle = &kst;
    glbManyAfaManager = &lauf;
    TBaseProfitcenter prf;
    prf.SetKeyID(qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) {
                     r.SCode(QStringLiteral("P1"));
                     r.SBezeichnung(QStringLiteral("Nord"));
                 })->fID);
    prf.GetPB()->Curr();
    lauf.Profitcenter = &prf;
    auto m = neu({"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    const struct {
        bool nachSachkonto, nachProfitcenter;
        QStringList keys, captions;
    } faelle[] = {
        {false, false, {"K10", "K10S0400", "", "", ""}, {"Kst: 10  Werk", konto, "", "", ""}},
        {true, false, {"S0400", "S0400K10", "", "", ""}, {konto, "Kst: 10  Werk", "", "", ""}},
        // The profit centre goes before the cost centre; by account first the account's key
        // comes once more in front of it.
        {false, true, {"PP1/K10", "PP1/K10S0400", "", "", ""}, {"Prf: P1  Nord / Kst: 10  Werk", konto, "", "", ""}},
        {true, true, {"S0400", "S0400S0400PP1/K10", "", "", ""}, {konto, "Prf: P1  Nord / Kst: 10  Werk", "", "", ""}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "by account " << f.nachSachkonto << ", by profit centre " << f.nachProfitcenter);
        lauf.KstAufteilungNachSachkonto = f.nachSachkonto;
        lauf.KstAufteilungNachProfitcenter = f.nachProfitcenter;
        m->BerechnugGruppen(1, 0);
        const Ebenen e = ebenen(*m);
        EXPECT_EQ(e.tiefe, 2);
        EXPECT_EQ(e.keys, f.keys);
        EXPECT_EQ(e.captions, f.captions);
    }
    // Without the split the cost centre plays no part.
    lauf.KostenstellenAufteilung = false;
    m->BerechnugGruppen(1, 0);
    EXPECT_EQ(m->GruppierungTiefe(), 1);
    EXPECT_EQ(m->DruckGruppierung(1), QStringLiteral("S0400"));
    EXPECT_EQ(m->DruckGruppierung(2), QString());
    glbManyAfaManager = nullptr;
}

namespace {

class AfaBilanzGruppierung : public AfaGruppierung {
protected:
    static int32_t knoten(int32_t vorgaenger, const char* bez, int sortierung, int32_t rootCode = 0)
    {
        return bilanzKnoten(vorgaenger, bez, sortierung, rootCode);
    }
    static void zuordnen(int32_t knotenID, int32_t sachkontoID, TGliederschlArt art) { bilanzZuordnen(knotenID, sachkontoID, art); }
};

} // namespace

// A balance sheet 7: assets (a branch, no group of the list) > fixed assets (3) > buildings (2)
// holding account 0400.
TEST_F(AfaBilanzGruppierung, TheLevelsFollowTheBalanceSheetStructure)
{
    const int32_t kopf = knoten(0, "Bilanz", 0, 7);
    const int32_t aktiva = knoten(kopf, "Aktiva", 1);
    const int32_t av = knoten(aktiva, "Anlagevermögen", 3);
    const int32_t geb = knoten(av, "Gebäude", 2);
    std::unique_ptr<TAnlageGruppe> wurzel = TAnlageGruppe::CreateRoot(2);
    const int32_t g1 = gruppe(wurzel->fID, 1, "Werk");
    const int32_t g2 = gruppe(g1, 2, "Halle");
    const QString konto = kontoText();
    TBaseKostenstelle kst;
    kostenstelle10(kst);
    TManyAfaManager lauf;
    glbManyAfaManager = &lauf;
    const auto zurueck = qScopeGuard([] { glbManyAfaManager = nullptr; });
    auto m = neu({"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->Anlagegut()->fAnlageGruppe2_ID = g2;

    // Without an assignment the asset still gets a group, one that shows the fault.
    m->BerechnugGruppen(1, 7);
    EXPECT_EQ(m->DruckGruppierung_1(), QStringLiteral("1"));
    EXPECT_EQ(m->DruckGruppierung_Bez_1(), QStringLiteral("!!FEHLER!!"));
    EXPECT_EQ(m->GruppierungTiefe(), 1);
    // The negative part of a split account is no assignment for the list; its positive part is.
    zuordnen(geb, anlagenKonto, gsNegativ);
    m->BerechnugGruppen(1, 7);
    EXPECT_EQ(m->DruckGruppierung_Bez_1(), QStringLiteral("!!FEHLER!!"));
    zuordnen(geb, anlagenKonto, gsPositiv);

    // Structure 9 lies three levels deep, which with the cost centre and the group fills more
    // than the five levels.
    const int32_t c = knoten(knoten(knoten(knoten(knoten(0, "Bilanz tief", 0, 9), "Aktiva", 1), "A", 1), "B", 2), "C", 3);
    zuordnen(c, anlagenKonto, gsNormal);

    const struct {
        const char* name;
        int index;
        int32_t struktur;
        bool kst, kstNachSachkonto, ohneSachkonto;
        QStringList keys, captions;
    } faelle[] = {
        {"structure, then the account", 1, 7, false, false, false, {"3", "32", "32S0400", "32S0400", "32S0400"},
         {"Anlagevermögen", "Gebäude", konto, "", ""}},
        {"without account groups", 1, 7, false, false, true, {"3", "32", "32", "32", "32"}, {"Anlagevermögen", "Gebäude", "", "", ""}},
        {"cost centre outside", 1, 7, true, false, false, {"K10", "K103", "K1032", "K1032S0400", "K1032S0400"},
         {"10  Werk", "Anlagevermögen", "Gebäude", konto, ""}},
        {"cost centre inside the account", 1, 7, true, true, false, {"3", "32", "32S0400", "32S0400K10", "32S0400K10"},
         {"Anlagevermögen", "Gebäude", konto, "10  Werk", ""}},
        {"top group outside", 6, 7, false, false, false, {"1", "13", "132", "132S0400", "132S0400"},
         {"1 Werk", "Anlagevermögen", "Gebäude", konto, ""}},
        {"top group inside", 10, 7, false, false, false, {"3", "32", "32S0400", "32S04001", "32S04001"},
         {"Anlagevermögen", "Gebäude", konto, "1 Werk", ""}},
        {"top group inside, five levels", 10, 7, true, false, false, {"K10", "K103", "K1032", "K1032S0400", "K1032S04001"},
         {"10  Werk", "Anlagevermögen", "Gebäude", konto, "1 Werk"}},
        // More than five: the group stays the innermost level, the account gives way.
        {"top group inside, more than five", 10, 9, true, false, false, {"K10", "K101", "K1012", "K10123", "K101231"},
         {"10  Werk", "A", "B", "C", "1 Werk"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        lauf.KostenstellenAufteilung = f.kst;
        lauf.Kostenstelle = f.kst ? &kst : nullptr;
        lauf.KstAufteilungNachSachkonto = f.kstNachSachkonto;
        lauf.KeineSachkontoGruppensummen = f.ohneSachkonto;
        auto n = neu({"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        n->Anlagegut()->fAnlageGruppe2_ID = g2;
        n->BerechnugGruppen(f.index, f.struktur);
        const Ebenen e = ebenen(*n);
        EXPECT_EQ(e.keys, f.keys);
        EXPECT_EQ(e.captions, f.captions);
        int gefuellt = 0;
        for (const QString& c : f.captions)
            gefuellt += c.isEmpty() ? 0 : 1;
        EXPECT_EQ(e.tiefe, gefuellt);
    }
    // A structure number without a structure has no assignment of the account.
    m->BerechnugGruppen(1, 8);
    EXPECT_EQ(m->DruckGruppierung_Bez_1(), QStringLiteral("!!FEHLER!!"));
}
