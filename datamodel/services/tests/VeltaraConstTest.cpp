#include "datamodel/services/VeltaraConst.h"

#include "base/forms/DynImageStore.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <functional>
#include <set>

using namespace VeltaraConst;

namespace {

struct VeltaraConstCase {
    const char* name;
    std::function<QString()> routine;
    QString expected;
};

TEST(VeltaraConstTest, TextsOfTheEdition)
{
    const VeltaraConstCase cases[] = {
        {"ProductShortName", ProductShortName, "FIBU"},
        {"ProductPrefix", ProductPrefix, "FB"},
        {"ProductSubDir", ProductSubDir, "RADare\\"},
        {"ProductSystemSubDir", ProductSystemSubDir, "FBSystem\\"},
        {"ProductDataSubDir", ProductDataSubDir, "FBDaten\\"},
        {"ProductDocSubDir", ProductDocSubDir, "Doku\\Fibu\\"},
        {"ProductExe", ProductExe, "Bravell.exe"},
        {"BackupSubDir", BackupSubDir, "FBBackup\\"},
        {"ZASSubDir", ZASSubDir, "FBZAS\\"},
        {"ProductSourceSignature", ProductSourceSignature, "VELTARA Finanzbuchhaltung.txt"},
        {"ProductIniPath", ProductIniPath, "RADare\\Bravell.ini"},
        {"ProductManual", ProductManual, "Handbuch.pdf"},
        {"XMLConfigBaseDir", XMLConfigBaseDir, "FBXML\\"},
        {"HelpNavAppID", HelpNavAppID, "Fibu"},
        {"ProductSourceDir", ProductSourceDir, "DudIvar\\Veltara\\RADare\\"},
        {"ProductSourceDemoData", ProductSourceDemoData, "DudIvar\\Veltara\\FBDaten\\999\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.routine()) << c.name;
    EXPECT_EQ(2, ProductNr());
    EXPECT_EQ(QStringLiteral("TfmMainFibu"), QString::fromUtf16(ProductWndClass()));
}

// The medium's folders are derived, so they must always agree with the folder routines.
TEST(VeltaraConstTest, SourceFoldersFollowTheProgramAndDataFolders)
{
    EXPECT_EQ(QStringLiteral("DudIvar\\Veltara\\") + ProductSubDir(), ProductSourceDir());
    EXPECT_EQ(QStringLiteral("DudIvar\\Veltara\\") + ProductDataSubDir() + QStringLiteral("999\\"),
              ProductSourceDemoData());
}

TEST(VeltaraConstTest, VersionsCompareAsNumbers)
{
    using VersionUtils::TVersion;
    const TVersion v = ProductVersionNew();
    EXPECT_EQ((uint64_t(2001) << 48) | (uint64_t(8) << 32) | (uint64_t(5) << 16) | 202u, v.Version);
    EXPECT_LT(v.Version, TVersion(2001, 9, 0, 0).Version);
    EXPECT_GT(v.Version, TVersion(2001, 8, 4, 999).Version);
    const TVersion v2 = ProductVersionNew2();
    EXPECT_EQ(2004, v2.Major());
    EXPECT_EQ(1, v2.Minor());
    EXPECT_EQ(5, v2.Release());
    EXPECT_EQ(359, v2.Build());
    EXPECT_LT(v.Version, v2.Version);
}

TEST(VeltaraConstTest, ProductCodesAreTenDistinctBracedGuids)
{
    std::set<QString> seen;
    for (const QString& code : ProductCodes) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                        .match(code)
                        .hasMatch())
            << code.toStdString();
        seen.insert(code);
    }
    EXPECT_EQ(std::size_t(VeltaraConstProductCodeCount), seen.size());
}

class VeltaraConstNameSource : public IDynImageSource {
public:
    TImageCollection* GetImageByID(uint32_t) override { return nullptr; }
    TColor GetColorByID(uint32_t) override { return TColor(0); }
    QString GetTextByID(uint32_t id) override
    {
        asked = id;
        return QStringLiteral("Marke %1").arg(id);
    }
    uint32_t asked = 0;
};

TEST(VeltaraConstTest, ProductNameComesFromTheRegisteredSourceOfGroupTwo)
{
    TDynImageStore::FreeGlb();
    EXPECT_EQ(QStringLiteral("VELTARA Finanzbuchhaltung"), ProductName());

    VeltaraConstNameSource other;
    TDynImageStore::GetGlb()->RegisterGroup(3, &other);
    EXPECT_EQ(QStringLiteral("VELTARA Finanzbuchhaltung"), ProductName());

    VeltaraConstNameSource source;
    TDynImageStore::GetGlb()->RegisterGroup(2, &source);
    EXPECT_EQ(QStringLiteral("Marke 2"), ProductName());
    EXPECT_EQ(2u, source.asked);
    EXPECT_EQ(0u, other.asked);
    TDynImageStore::FreeGlb();
}

} // namespace
