#include "datamodel/services/ListenIDs.h"

#include "base/utils/Rtl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TListenInfo ListenIDsTestInfo(int id, const char* name, int group, int kategorie, bool frei)
{
    TListenInfo info {};
    info.ID = int16_t(id);
    info.Bezeichnung.Assign(StrToAnsi(QString::fromUtf8(name)));
    info.Gruppe = int8_t(group);
    info.Kategorie = uint8_t(kategorie);
    info.Frei = frei;
    return info;
}

class ListenIDsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearListen();
        first = {ListenIDsTestInfo(1, "Buchungsbeleg", 1, 3, true), ListenIDsTestInfo(2, "Saldenliste", 2, 10, false),
                 ListenIDsTestInfo(3, "Offene Posten", 3, 10, true)};
        second = {ListenIDsTestInfo(200, "Adressetiketten", 4, 71, false),
                  ListenIDsTestInfo(201, "Mahnungsübersicht", 2, 72, true)};
    }
    void TearDown() override { ClearListen(); }

    TListenTable FirstTable() const { return {first.data(), int(first.size())}; }
    TListenTable SecondTable() const { return {second.data(), int(second.size())}; }

    std::vector<TListenInfo> first;
    std::vector<TListenInfo> second;
};

TEST_F(ListenIDsTest, TwoTablesAnswerTheirIdentifierRangesOnly)
{
    InitListen(FirstTable());
    EXPECT_EQ(2, AddListen(SecondTable()));
    EXPECT_EQ(5, ListAnz());

    for (int id : {1, 2, 3, 200, 201}) {
        const TListenInfo* info = ListInfoPtr(id);
        ASSERT_NE(nullptr, info) << id;
        EXPECT_EQ(id, info->ID);
    }
    for (int id : {0, 4, 100, 199, 202, -1})
        EXPECT_EQ(nullptr, ListInfoPtr(id)) << id;
}

TEST_F(ListenIDsTest, RegistryReferencesTheContributedTable)
{
    AddListen(FirstTable());
    first[1].Frei = true;
    bool frei = false;
    ASSERT_TRUE(ListeFrei(2, frei));
    EXPECT_TRUE(frei);
    EXPECT_EQ(&first[1], ListInfoPtr(2));
}

TEST_F(ListenIDsTest, FirstTableCoveringAnIdentifierWins)
{
    std::vector<TListenInfo> overlapping {ListenIDsTestInfo(2, "Andere Liste", 5, 0, false)};
    AddListen(FirstTable());
    AddListen({overlapping.data(), 1});
    EXPECT_EQ(&first[1], ListInfoPtr(2));
}

TEST_F(ListenIDsTest, LookupByPositionRunsAcrossTables)
{
    AddListen(FirstTable());
    AddListen(SecondTable());
    EXPECT_EQ(&first[0], ListInfoPtrByIdx(0));
    EXPECT_EQ(&first[2], ListInfoPtrByIdx(2));
    EXPECT_EQ(&second[0], ListInfoPtrByIdx(3));
    EXPECT_EQ(&second[1], ListInfoPtrByIdx(ListAnz() - 1));
    EXPECT_EQ(nullptr, ListInfoPtrByIdx(ListAnz()));
    EXPECT_EQ(nullptr, ListInfoPtrByIdx(-1));
}

TEST_F(ListenIDsTest, RemovingTheFirstTableKeepsTheSecond)
{
    AddListen(FirstTable());
    AddListen(SecondTable());
    RemoveListen(first.data());
    EXPECT_EQ(2, ListAnz());
    EXPECT_EQ(nullptr, ListInfoPtr(1));
    EXPECT_EQ(&second[1], ListInfoPtr(201));
    EXPECT_EQ(&second[0], ListInfoPtrByIdx(0));

    std::vector<TListenInfo> unknown {ListenIDsTestInfo(500, "Fremd", 1, 0, false)};
    RemoveListen(unknown.data());
    EXPECT_EQ(2, ListAnz());
}

TEST_F(ListenIDsTest, InitListenAssertsOnASecondRegistration)
{
    InitListen(FirstTable());
    EXPECT_THROW(InitListen(SecondTable()), EAssertionFailed);
    EXPECT_EQ(3, ListAnz());
}

TEST_F(ListenIDsTest, FieldLookupsAnswerKnownAndLeaveOutputsOfUnknownAlone)
{
    AddListen(FirstTable());
    AddListen(SecondTable());

    QString text = QStringLiteral("unverändert");
    EXPECT_TRUE(ListenBezeichnung(201, text));
    EXPECT_EQ(QStringLiteral("Mahnungsübersicht"), text);
    int8_t gruppe = -7;
    EXPECT_TRUE(ListenGruppe(200, gruppe));
    EXPECT_EQ(4, gruppe);
    TFormularKategorie kategorie = fkFKT;
    EXPECT_TRUE(ListenKategorie(2, kategorie));
    EXPECT_EQ(fkLIB, kategorie);
    bool frei = false;
    EXPECT_TRUE(ListeFrei(3, frei));
    EXPECT_TRUE(frei);

    text = QStringLiteral("unverändert");
    gruppe = -7;
    kategorie = fkFKT;
    frei = true;
    EXPECT_FALSE(ListenBezeichnung(150, text));
    EXPECT_FALSE(ListenGruppe(150, gruppe));
    EXPECT_FALSE(ListenKategorie(150, kategorie));
    EXPECT_FALSE(ListeFrei(150, frei));
    EXPECT_EQ(QStringLiteral("unverändert"), text);
    EXPECT_EQ(-7, gruppe);
    EXPECT_EQ(fkFKT, kategorie);
    EXPECT_TRUE(frei);
}

TEST_F(ListenIDsTest, CategoriesOfAFormGroupLeaveOutThoseAbove71)
{
    AddListen(FirstTable());
    AddListen(SecondTable());
    const TFormularKategorien auswertungen = KategorienFuerFGruppe(2);
    EXPECT_EQ(1u, auswertungen.count());
    EXPECT_TRUE(auswertungen.test(10));

    const TFormularKategorien etiketten = KategorienFuerFGruppe(4);
    EXPECT_EQ(1u, etiketten.count());
    EXPECT_TRUE(etiketten.test(71));

    EXPECT_TRUE(KategorienFuerFGruppe(5).none());
}

TEST_F(ListenIDsTest, MassMessageListsKeepTheirOrder)
{
    for (int id : {111, 88, 92})
        AddMassMessageListe(id);
    ASSERT_EQ(3, MassMessageAnz());
    EXPECT_EQ(111, MassMessageListenID(0));
    EXPECT_EQ(88, MassMessageListenID(1));
    EXPECT_EQ(92, MassMessageListenID(2));
    EXPECT_THROW(MassMessageListenID(3), EListError);
    ClearListen();
    EXPECT_EQ(0, MassMessageAnz());
}

TEST_F(ListenIDsTest, GroupNames)
{
    const QString names[] = {QStringLiteral("Belege"), QStringLiteral("Auswertungen"), QStringLiteral("Listen"),
                             QStringLiteral("Etiketten"), QString()};
    for (int g = 1; g <= 5; ++g)
        EXPECT_EQ(names[g - 1], Gruppen(g)) << g;
    EXPECT_THROW(Gruppen(6), EListError);
}

} // namespace
