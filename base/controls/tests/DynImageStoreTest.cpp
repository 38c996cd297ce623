/*
 * Checks the process-wide image store, the style colours that query it, and two style modules that
 * both register as its group 1, followed by the unit pictures and the spell checker slot. A source
 * registers under a group number and from then on answers the requests for images, colours and
 * texts of that group; without a source the caller's default comes back. Because the store is
 * shared by the whole process, the fixture frees it around each test so that registrations do not
 * carry over.
 */
#include "base/controls/CCtrlsStyle.h"
#include "base/controls/DynImageConsts_Pelkit.h"
#include "base/controls/DynImageStore.h"
#include "base/controls/FdmDynImage_Pelkit_MEROA.h"
#include "base/controls/FdmDynImage_Pelkit_Veltara.h"
#include "base/utils/Rtl.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with an empty process-wide store and leaves one behind.
class DynImageStoreTest : public ::testing::Test {
protected:
    void SetUp() override { TDynImageStore::FreeGlb(); }
    void TearDown() override { TDynImageStore::FreeGlb(); }
    // Asks for the store on every call, since a pointer kept across FreeGlb would be stale; GetGlb
    // provides a new store after one was freed.
    TDynImageStore* Store() { return TDynImageStore::GetGlb(); }
};

// Knows a single id of each kind and answers null, 0 or an empty text for the rest, so its answers
// can be told from the defaults passed by the tests.
class FixedSource : public IDynImageSource {
public:
    TImageCollection* GetImageByID(uint32_t id) override { return id == 7 ? &collection : nullptr; }
    TColor GetColorByID(uint32_t id) override { return id == 1 ? 0x123456 : 0; }
    QString GetTextByID(uint32_t id) override { return id == 1 ? QStringLiteral("eins") : QString(); }
    TImageCollection collection;
};

TEST_F(DynImageStoreTest, UnregisteredGroupAnswersTheDefaults)
{
    EXPECT_EQ(Store()->GetColorByID(1, 2, 0x0A0B0C), 0x0A0B0C);
    EXPECT_EQ(Store()->GetTextByID(1, 5, QStringLiteral("Vorgabe")), QStringLiteral("Vorgabe"));
    // Images have no default that the caller could pass, so a missing group is an assertion here.
    EXPECT_THROW(Store()->GetImageByID(1, 1, 16, 16), EAssertionFailed);
    EXPECT_THROW(Store()->GetImageCollectionByID(1, 1), EAssertionFailed);

    // The style colours fall back to their built-in values.
    struct Case {
        // The routines are kept as pointers and called in the loop, while the store has no source
        // registered.
        TColor (*routine)();
        TColor expected;
    };
    const Case cases[] = {
        {clVeltaraRot, 0x0000A0},           {clVeltaraBlauDunkel, 0x67431F},
        {clVeltaraZeileHell, clWindow},     {clVeltaraZeileDunkel, 0xF8F6F5},
        {clVeltaraProgressbarBackground, cl3DLight}, {clVeltaraProgressbarBorder, clActiveBorder},
        {clVeltaraSuchenFocused, 0x00FFFF}, {clSecEnabled, 0x008000},
        {clSecDisabled, 0x00C0FF},          {clSecHidden, 0x0000FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.routine(), c.expected);
}

TEST_F(DynImageStoreTest, RegisteredSourceAnswersEvenForUnknownIds)
{
    FixedSource source;
    Store()->RegisterGroup(5, &source);
    EXPECT_EQ(Store()->GetColorByID(5, 1, 0x999999), 0x123456);
    // Id 2 is unknown to the source, yet its 0 counts as the answer and 0x999999 is not used.
    // Defaults apply to a missing group, not to a missing id.
    EXPECT_EQ(Store()->GetColorByID(5, 2, 0x999999), 0);
    EXPECT_EQ(Store()->GetTextByID(5, 1, QStringLiteral("x")), QStringLiteral("eins"));
    EXPECT_EQ(Store()->GetTextByID(5, 2, QStringLiteral("x")), QString());
    EXPECT_EQ(Store()->GetImageCollectionByID(5, 7), &source.collection);
    EXPECT_EQ(Store()->GetImageCollectionByID(5, 8), nullptr);
    // An empty collection or an unknown image cannot be rendered.
    EXPECT_THROW(Store()->GetImageByID(5, 7, 4, 4), EAssertionFailed);
    EXPECT_THROW(Store()->GetImageByID(5, 8, 4, 4), EAssertionFailed);
    QImage red(2, 2, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The image is added after registration and after a failed request. The store works on the
    // source's own collection, so the next request finds it.
    source.collection.Add(red);
    TPicture* p = Store()->GetImageByID(5, 7, 4, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->size(), QSize(4, 4));
    // The source image is 2 by 2, so pixel (3, 3) is red only if the image was scaled to 4 by 4
    // and not merely placed in a corner.
    EXPECT_EQ(p->toImage().pixelColor(3, 3), QColor(Qt::red));
}

TEST_F(DynImageStoreTest, SecondRegistrationFailsAndKeepsTheFirst)
{
    FixedSource first, second;
    second.collection.Add(QImage(1, 1, QImage::Format_ARGB32));
    Store()->RegisterGroup(3, &first);
    EXPECT_THROW(Store()->RegisterGroup(3, &second), EListError);
    EXPECT_EQ(Store()->GetImageCollectionByID(3, 7), &first.collection);
}

TEST_F(DynImageStoreTest, MeroaStyle)
{
    TdmDynImage_Pelkit_MEROA::RegisterMe();
    EXPECT_EQ(Store()->GetColorByID(1, 16, 0x777777), 0);
    EXPECT_EQ(Store()->GetColorByID(1, 23, 0x777777), 0xFFFFFF);
    EXPECT_EQ(Store()->GetColorByID(1, 2, 0), 0x8F412D);
    EXPECT_EQ(Store()->GetColorByID(1, 22, 0), 0x8F412D);
    EXPECT_EQ(Store()->GetColorByID(1, 99, 0x777777), 0);
    EXPECT_EQ(Store()->GetTextByID(1, 1, QStringLiteral("x")), QString());
    EXPECT_EQ(clVeltaraBlauDunkel(), 0x8F412D);
    EXPECT_EQ(clVeltaraZeileHell(), clWindow);
    EXPECT_THROW(TdmDynImage_Pelkit_MEROA::RegisterMe(), EListError);
    // Both modules claim group 1, so the other style is refused as well, and the colour checked
    // below is still the first one's.
    EXPECT_THROW(TdmDynImage_Pelkit_Veltara::RegisterMe(), EListError);
    EXPECT_EQ(Store()->GetColorByID(1, 2, 0), 0x8F412D);
}

TEST_F(DynImageStoreTest, VeltaraStyleAndPictureCache)
{
    TdmDynImage_Pelkit_Veltara::RegisterMe();
    // Ids 23 and 2 have the same colour in this style; in the other one they differ, 0xFFFFFF
    // against 0x8F412D.
    EXPECT_EQ(Store()->GetColorByID(1, 23, 0), Store()->GetColorByID(1, 2, 0));
    EXPECT_EQ(Store()->GetColorByID(1, 2, 0), 0x67431F);

    // Pictures are cached by id and size: a repeated request gives the same pointer and another
    // size a picture of its own. Callers can thus share a picture and must not delete it.
    TPicture* a = Store()->GetImageByID(1, 4, 6, 37);
    TPicture* b = Store()->GetImageByID(1, 4, 6, 37);
    TPicture* c = Store()->GetImageByID(1, 4, 12, 74);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->size(), QSize(6, 37));
    EXPECT_EQ(c->size(), QSize(12, 74));
    for (uint32_t id = 1; id <= 4; ++id)
        EXPECT_NE(Store()->GetImageCollectionByID(1, id), nullptr) << id;
    EXPECT_EQ(Store()->GetImageCollectionByID(1, 5), nullptr);
    EXPECT_THROW(Store()->GetImageByID(1, 5, 16, 16), EAssertionFailed);
}

TEST(CCtrlsPictures, UnitPicturesAreLoadedOnce)
{
    CCtrlsInitialize();
    ASSERT_NE(bmpVeltaraStyleTreeMenue, nullptr);
    ASSERT_NE(bmpVeltaraSeparator, nullptr);
    EXPECT_EQ(bmpVeltaraSeparator->size(), QSize(6, 37));
    // Kept to show that a second initialisation leaves the loaded picture in place; a reload would
    // put a new pointer here.
    QPixmap* menu = bmpVeltaraStyleTreeMenue;
    CCtrlsInitialize();
    EXPECT_EQ(bmpVeltaraStyleTreeMenue, menu);
    InitVeltaraStyleImages();
    EXPECT_NE(bmpVeltaraStyleTreePlus, nullptr);
    EXPECT_NE(bmpVeltaraStyleTreeMinus, nullptr);
    for (int r = 0; r < 3; ++r)
        EXPECT_NE(CCtrlsRestrictionOverlay(r), nullptr);
    // The overlays are numbered 0 to 2; a number beyond them gives null and no exception.
    EXPECT_EQ(CCtrlsRestrictionOverlay(3), nullptr);
    EXPECT_EQ(bmTSpeedEdit1ID, 23);
    EXPECT_EQ(bmTSpeedEdit2ID, 24);
    EXPECT_FALSE(CCtrlsResourceBitmap(23).isNull());
    EXPECT_TRUE(CCtrlsResourceBitmap(99).isNull());
}

class FakeChecker : public ISpellchecker {
public:
    bool IsReady() override { return true; }
    // Rejects one word and accepts all others, enough to show that the call reaches this object.
    bool CheckWord(const QString& w) override { return w != QStringLiteral("Fehlr"); }
    void IgnoreWord(const QString&) override { }
    void AddWord(const QString&) override { }
    void GetSuggestions(const QString&, QStringList& s) override { s << QStringLiteral("Fehler"); }
};

TEST(CCtrlsSpellchecker, ProcessWideCheckerIsSetAndCleared)
{
    EXPECT_EQ(TSpellchecker::GetIt(), nullptr);
    auto checker = std::make_shared<FakeChecker>();
    TSpellchecker::SetIt(checker);
    EXPECT_EQ(TSpellchecker::GetIt().get(), checker.get());
    EXPECT_FALSE(TSpellchecker::GetIt()->CheckWord(QStringLiteral("Fehlr")));
    // The checker is shared by the process, so it is cleared again; otherwise the first
    // expectation would fail on a repeated run.
    TSpellchecker::SetIt(nullptr);
    EXPECT_EQ(TSpellchecker::GetIt(), nullptr);
}

} // namespace
