// The group levels of an asset in a printed asset list: the account alone under sort key 1 or
// with the run's cost centre, and the asset's group path with the account behind or in front
// under the sort keys of the groups.

#include "app/assets/tests/AfaFixture.h"

#include "app/assets/AfaBuchen.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"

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
    TSachkonto sk;
    sk.SetKeyID(anlagenKonto);
    sk.GetPB()->Curr();
    const QString konto = QStringLiteral("0400  ") + sk.LBezeichnung().trimmed();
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
    const int32_t id = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
                           r.SCode(QStringLiteral("10"));
                           r.SBezeichnung(QStringLiteral("Werk"));
                       })->fID;
    TBaseKostenstelle kst;
    kst.SetKeyID(id);
    kst.GetPB()->Curr();
    TSachkonto sk;
    sk.SetKeyID(anlagenKonto);
    sk.GetPB()->Curr();
    const QString konto = QStringLiteral("Konto: 0400  ") + sk.LBezeichnung().trimmed();
    TManyAfaManager lauf;
    lauf.Kostenstelle = &kst;
    glbManyAfaManager = &lauf;
    auto m = neu({"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    for (const bool nachSachkonto : {false, true}) {
        SCOPED_TRACE(nachSachkonto);
        lauf.KstAufteilungNachSachkonto = nachSachkonto;
        m->BerechnugGruppen(1, 0);
        const Ebenen e = ebenen(*m);
        EXPECT_EQ(e.tiefe, 2);
        EXPECT_EQ(e.keys, nachSachkonto ? QStringList({"S0400", "S0400K10", "", "", ""}) : QStringList({"K10", "K10S0400", "", "", ""}));
        EXPECT_EQ(e.captions, nachSachkonto ? QStringList({konto, "Kst: 10  Werk", "", "", ""})
                                            : QStringList({"Kst: 10  Werk", konto, "", "", ""}));
    }
    // Without the split the cost centre plays no part.
    lauf.KostenstellenAufteilung = false;
    m->BerechnugGruppen(1, 0);
    EXPECT_EQ(m->GruppierungTiefe(), 1);
    EXPECT_EQ(m->DruckGruppierung(1), QStringLiteral("S0400"));
    EXPECT_EQ(m->DruckGruppierung(2), QString());
    glbManyAfaManager = nullptr;
}
