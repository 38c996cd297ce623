// The brand modules of image group 2: colours and texts by id, pictures from the installation's
// folder, and the registration with the image store.

#include "datamodel/forms/FdmDynImage_Shared_Meroa.h"
#include "datamodel/forms/FdmDynImage_Shared_Veltara.h"

#include "base/utils/Rtl.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

namespace {

// One row holds what both brands must answer for the same id. The texts are compared after
// QString::fromUtf8, so "" stands for an empty text.
struct DynImageSharedCase {
    uint32_t id;
    TColor veltara;
    TColor meroa;
    const char* textVeltara;
    const char* textMeroa;
};

TEST(FdmDynImageShared, ColoursAndTextsByID)
{
    // The installation's values are static, one set per brand class, and have to be in place
    // before the modules are asked: the second argument comes back as the text of id 4.
    TdmDynImage_Shared_Veltara::SetInstallation(QString(), QStringLiteral("www.veltara.example"));
    TdmDynImage_Shared_MEROA::SetInstallation(QString(), QStringLiteral("www.meroa.example"));
    TdmDynImage_Shared_Veltara veltara;
    TdmDynImage_Shared_MEROA meroa;
    const DynImageSharedCase cases[] = {
        {1, DynImageSharedRGB(160, 0, 0), DynImageSharedRGB(255, 255, 255), "Veltara", "MEROA"},
        {2, DynImageSharedRGB(31, 67, 103), DynImageSharedRGB(21, 68, 142), "Veltara Finanzbuchhaltung", "MEROA Finanzbuchhaltung"},
        {3, DynImageSharedRGB(160, 0, 0), DynImageSharedRGB(143, 143, 143), "Veltara FIBU", "MEROA FIBU"},
        {4, DynImageSharedRGB(233, 236, 241), DynImageSharedRGB(240, 240, 240), "www.veltara.example", "www.meroa.example"},
        {5, DynImageSharedRGB(95, 121, 146), DynImageSharedRGB(199, 199, 198), "", ""},
        {6, DynImageSharedRGB(210, 210, 210), DynImageSharedRGB(199, 199, 198), "", ""},
        {7, DynImageSharedRGB(95, 121, 146), DynImageSharedRGB(199, 199, 198), "", ""},
        {8, DynImageSharedRGB(31, 67, 103), DynImageSharedRGB(167, 167, 166), "", ""},
        {9, 0, 0, "", ""},
        {0, 0, 0, "", ""},
        {10, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.veltara, veltara.GetColorByID(c.id)) << c.id;
        EXPECT_EQ(c.meroa, meroa.GetColorByID(c.id)) << c.id;
        EXPECT_EQ(QString::fromUtf8(c.textVeltara), veltara.GetTextByID(c.id)) << c.id;
        EXPECT_EQ(QString::fromUtf8(c.textMeroa), meroa.GetTextByID(c.id)) << c.id;
        // Ids 1 to 9 have a picture collection, even id 9 with colour 0 and no text. 0 and 10 lie
        // just outside the range and give a null pointer.
        EXPECT_EQ(c.id >= 1 && c.id <= 9, veltara.GetImageByID(c.id) != nullptr) << c.id;
    }
    // RGB 160, 0, 0 is stored as 0x00BBGGRR.
    EXPECT_EQ(0x0000A0, veltara.GetColorByID(1));
    // The static values would outlast this test's modules, so they are emptied again.
    TdmDynImage_Shared_Veltara::SetInstallation(QString(), QString());
    TdmDynImage_Shared_MEROA::SetInstallation(QString(), QString());
}

TEST(FdmDynImageShared, PicturesComeFromTheInstallationsFolder)
{
    qktest::TempFolder tmp;
    QImage banner(40, 10, QImage::Format_ARGB32);
    banner.fill(Qt::green);
    // The file is named after the id's number. Without it the module would answer with a plain
    // colour, so a failed save ends the test here.
    ASSERT_TRUE(banner.save(tmp.file(QStringLiteral("1.png"))));
    TdmDynImage_Shared_MEROA::SetInstallation(tmp.path(), QString());
    TdmDynImage_Shared_MEROA meroa;

    TImageCollection* c = meroa.GetImageByID(diSharedMenuBanner);
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(1, c->Count());
    EXPECT_EQ(QSize(40, 10), c->Image(0).size());
    EXPECT_EQ(QColor(Qt::green).rgb(), c->Image(0).pixel(0, 0));
    // A second request gives the same collection, not a freshly loaded one.
    EXPECT_EQ(c, meroa.GetImageByID(diSharedMenuBanner));
    // A picture the installation lacks shows the id's colour.
    TImageCollection* u = meroa.GetImageByID(diSharedMenuClose);
    ASSERT_NE(nullptr, u);
    ASSERT_EQ(1, u->Count());
    // This is MEROA's colour for id 2 in the table of the first test.
    EXPECT_EQ(QColor(21, 68, 142).rgb(), u->Image(0).pixel(0, 0));
    TdmDynImage_Shared_MEROA::SetInstallation(QString(), QString());
}

TEST(FdmDynImageShared, RegisteredOnceForGroupTwo)
{
    // Starts from an empty store: another brand left in the group would make the first RegisterMe
    // raise.
    TDynImageStore::FreeGlb();
    TdmDynImage_Shared_MEROA::RegisterMe();
    // Registering the same brand again raises nothing; a different brand is turned away below.
    TdmDynImage_Shared_MEROA::RegisterMe();
    // clNone and QString() differ from the expected values, so a match shows that the registered
    // module answered.
    EXPECT_EQ(DynImageSharedRGB(21, 68, 142), TDynImageStore::GetGlb()->GetColorByID(DynImageGroup_Shared, 2, clNone));
    EXPECT_EQ(QStringLiteral("MEROA FIBU"), TDynImageStore::GetGlb()->GetTextByID(DynImageGroup_Shared, 3, QString()));
    // A second brand cannot take the group.
    EXPECT_THROW(TdmDynImage_Shared_Veltara::RegisterMe(), EListError);
    // The store is freed first, then the modules. Veltara is freed too, although its registration
    // raised.
    TDynImageStore::FreeGlb();
    TdmDynImage_Shared_MEROA::FreeMe();
    TdmDynImage_Shared_Veltara::FreeMe();
}

} // namespace
