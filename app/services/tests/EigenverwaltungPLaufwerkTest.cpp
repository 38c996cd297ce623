// The months of a customer's working folders on the customer drive and the folder of a month,
// on a real folder tree.

#include "app/services/EigenverwaltungPLaufwerk.h"

#include "base/forms/UiServices.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace {

class EVPLaufwerkTest : public ::testing::Test {
protected:
    void SetUp() override { ui.services.SetNow(QDateTime(QDate(2023, 5, 17), QTime(10, 0))); }
    void ordner(const QString& relativ) { ASSERT_TRUE(QDir().mkpath(tmp.path() + QLatin1Char('/') + relativ)); }

    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    const TEVPLaufwerkEintrag huber {QStringLiteral("12"), QStringLiteral("Huber GmbH")};
};

} // namespace

TEST_F(EVPLaufwerkTest, GroupFolderNamesByCategory)
{
    const struct {
        int kategorie;
        const char* name;
    } faelle[] = {{0, "FIBU"}, {1, "FIBU"}, {2, "FIBU"}, {3, "VOZI"}, {4, "LOHN"}, {5, "EINAUS"}, {6, "FIBU"},
                  {7, "BMD"},  {8, "FIBU"}, {11, "FIBU"}, {12, ""},   {20, ""}};
    for (const auto& f : faelle)
        EXPECT_EQ(TEVPLaufwerk::GetGruppenName(f.kategorie), QString::fromLatin1(f.name)) << f.kategorie;
}

TEST_F(EVPLaufwerkTest, MonthsOfACustomerThenTheNewMonth)
{
    ordner(QStringLiteral("202301/FIBU/Huber GmbH 12/orig"));
    ordner(QStringLiteral("202303/FIBUALT/Huber GmbH 12/orig"));
    ordner(QStringLiteral("202302/LOHN/Huber GmbH 12/orig"));
    ordner(QStringLiteral("202304/FIBU/Maier KG 123/orig")); // another customer whose number starts alike
    ordner(QStringLiteral("2023-1/FIBU/Huber GmbH 12/orig")); // not a month folder
    ordner(QStringLiteral("201212/FIBU/Berger 2012/orig"));   // the number in the month belongs to nobody

    TEVPLaufwerk p(tmp.path());
    const struct {
        const char* name;
        TEVPLaufwerkEintrag ev;
        int kategorie;
        QStringList monate;
    } faelle[] = {
        {"group FIBU matches FIBUALT too", huber, 0, {"202301", "202303", "NEU"}},
        {"payroll", huber, 4, {"202302", "NEU"}},
        {"a category without group matches every group", huber, 12, {"202301", "202302", "202303", "NEU"}},
        {"the longer number", {QStringLiteral("123"), QStringLiteral("Maier KG")}, 0, {"202304", "NEU"}},
        {"a number that is part of a month", {QStringLiteral("2012"), QStringLiteral("X")}, 0, {"201212", "NEU"}},
        {"a number part of a year only", {QStringLiteral("2023"), QStringLiteral("X")}, 0, {"NEU"}},
        {"no folder", {QStringLiteral("99"), QStringLiteral("Niemand")}, 0, {"NEU"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(p.GetListeFuer(f.ev, f.kategorie), f.monate);
    }
}

TEST_F(EVPLaufwerkTest, TheNewMonthIsCreatedAndListedFromThenOn)
{
    ordner(QStringLiteral("202301/FIBU/Huber GmbH 12/orig"));
    ordner(QStringLiteral("202303/FIBU/Huber GmbH 12/orig"));
    TEVPLaufwerk p(tmp.path());
    EXPECT_EQ(p.GetListeFuer(huber, 0), (QStringList {"202301", "202303", "NEU"}));
    const QString alt = p.GetDirFuer(huber, 0, QStringLiteral("202301"));
    EXPECT_EQ(alt, tmp.path() + QStringLiteral("/202301/FIBU/Huber GmbH 12/orig"));
    const QString neu = p.GetDirFuer(huber, 0, QStringLiteral("NEU"));
    EXPECT_EQ(neu, tmp.path() + QStringLiteral("/202305/FIBU/Huber GmbH 12/orig"));
    EXPECT_TRUE(QFileInfo(neu).isDir());
    EXPECT_EQ(p.GetListeFuer(huber, 0), (QStringList {"202301", "202303", "202305"}));
    // A fresh reading of the drive finds it too.
    TEVPLaufwerk neuGelesen(tmp.path());
    EXPECT_EQ(neuGelesen.GetListeFuer(huber, 0), (QStringList {"202301", "202303", "202305"}));
}

TEST_F(EVPLaufwerkTest, AMissingDriveGivesOnlyTheNewMonth)
{
    TEVPLaufwerk p(tmp.path() + QStringLiteral("/fehlt"));
    EXPECT_EQ(p.GetListeFuer(huber, 0), QStringList {QStringLiteral("NEU")});
}

TEST_F(EVPLaufwerkTest, NamesAreCleanedSoNoPathLeavesTheMonthFolder)
{
    TEVPLaufwerk p(tmp.path());
    const TEVPLaufwerkEintrag boese {QStringLiteral("../../x"), QStringLiteral("A/B: C")};
    const QString pfad = p.GetDirFuer(boese, 0, QStringLiteral("NEU"));
    EXPECT_EQ(QFileInfo(pfad).absolutePath(), QDir(tmp.path() + QStringLiteral("/202305/FIBU")).absolutePath()
                                                  + QStringLiteral("/A,B, C ..,..,x"));
    EXPECT_TRUE(QFileInfo(pfad).isDir());
    EXPECT_EQ(p.GetListeFuer(boese, 0), QStringList {QStringLiteral("202305")});
}
