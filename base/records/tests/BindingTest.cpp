// The engine binding, the engine's date and time, data types and client numbers.

#include "base/records/tests/RecordsFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

// Rebinds from a folder of our choice and puts the program folder back afterwards.
struct FolderScope {
    explicit FolderScope(const QString& folder)
    {
        DoneMkDBAPIW();
        SetGlueDLLFolder(folder);
    }
    ~FolderScope()
    {
        DoneMkDBAPIW();
        SetGlueDLLFolder(QCoreApplication::applicationDirPath());
        InitMkDBAPIW();
        BindToLibrary();
    }
};

QString systemLibrary(const char* soname)
{
    void* h = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        h = dlopen(soname, RTLD_NOW);
    if (!h)
        return {};
    link_map* map = nullptr;
    dlinfo(h, RTLD_DI_LINKMAP, &map);
    return map ? QString::fromLocal8Bit(map->l_name) : QString();
}

} // namespace

TEST(Binding, CandidateNamesMapToLinuxFiles)
{
    EXPECT_EQ(GlueFileName(QStringLiteral("W3BTRV7.DLL")), QStringLiteral("libw3btrv7.so"));
    EXPECT_EQ(GlueFileName(QStringLiteral("WBTRV32.DLL")), QStringLiteral("libmkengine.so"));
}

TEST(Binding, TheEngineBesideTheProgramIsTheSecondCandidate)
{
    InitMkDBAPIW();
    ASSERT_TRUE(BindToLibrary());
    EXPECT_TRUE(BoundToLibrary());
    EXPECT_TRUE(IsWBTRV32GlueDLL());
    EXPECT_FALSE(IsW3BTRV7GlueDLL());
    EXPECT_EQ(GetGlueDLLName(), QStringLiteral("WBTRV32.DLL"));
    EXPECT_TRUE(GetGlueDLLPath().endsWith(QStringLiteral("libmkengine.so"))) << GetGlueDLLPath().toStdString();
    EXPECT_NE(GetGlueDLLHandle(), nullptr);
}

TEST(Binding, BothPresentTheFirstCandidateWins)
{
    qktest::TempFolder tmp;
    const QString engine = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libmkengine.so"));
    ASSERT_TRUE(QFile::copy(engine, tmp.file(QStringLiteral("libw3btrv7.so"))));
    ASSERT_TRUE(QFile::copy(engine, tmp.file(QStringLiteral("libmkengine.so"))));
    FolderScope scope(tmp.path());
    ASSERT_TRUE(BindToLibrary());
    EXPECT_TRUE(IsW3BTRV7GlueDLL());
    EXPECT_EQ(GetGlueDLLName(), QStringLiteral("W3BTRV7.DLL"));
    EXPECT_TRUE(GetGlueDLLPath().startsWith(tmp.path()));
}

TEST(Binding, AFirstLibraryWithoutTheExportsLeavesTheLayerUnbound)
{
    const QString other = systemLibrary("libz.so.1");
    ASSERT_FALSE(other.isEmpty());
    qktest::TempFolder tmp;
    ASSERT_TRUE(QFile::copy(other, tmp.file(QStringLiteral("libw3btrv7.so"))));
    FolderScope scope(tmp.path());
    EXPECT_FALSE(BindToLibrary());
    EXPECT_FALSE(BoundToLibrary());
    EXPECT_EQ(GetGlueDLLName(), QString());
    EXPECT_EQ(BtrvCallID, nullptr);
    // The lazy stubs bind again on the next call and raise the loading error while it fails.
    InitMkDBAPIW();
    int32_t len = 0;
    uint8_t buf[8] = {};
    QStringList notices; // the load-failure notice is told before the error is raised
    TLoadFailureHandler before = SetLoadFailureHandler([&](const QString& module, int, const QString&) {
        notices << module;
        return intptr_t(0);
    });
    try {
        BtrvCallID(26, buf, buf, &len, buf, 0, 0, buf);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Fehler beim Laden von WBTRV32.DLL.\r\n")))
            << e.Message().toStdString();
    }
    SetLoadFailureHandler(before);
    EXPECT_EQ(QStringList {QStringLiteral("WBTRV32.DLL")}, notices);
    EXPECT_FALSE(BoundToLibrary());
}

TEST(Binding, LazyStubsBindOnFirstCallAndPassArgumentsThrough)
{
    DoneMkDBAPIW();
    EXPECT_FALSE(InitMkDBAPIW());
    ASSERT_NE(BtrvCallID, nullptr);
    TVersion v {};
    int32_t len = sizeof v;
    uint8_t key[4] = {};
    TPosBlk pos {};
    TClientID id {};
    EXPECT_EQ(BtrvCallID(26, &pos, &v, &len, key, 0, 0, &id), 0);
    EXPECT_TRUE(BoundToLibrary());
    EXPECT_EQ(len, 5);
    EXPECT_GT(v.version, 0);
}

struct DateCase {
    int y, m, d, h, mi, s, ms;
    uint8_t date[4];
    uint8_t time[4];
};

TEST(SSTypes, DatesAndTimesInEngineBytes)
{
    const DateCase cases[] = {
        {2024, 2, 29, 13, 45, 7, 891, {29, 2, 232, 7}, {89, 7, 45, 13}},
        {1999, 12, 31, 23, 59, 59, 999, {31, 12, 0xCF, 0x07}, {99, 59, 59, 23}},
        {1, 1, 2, 0, 0, 0, 0, {2, 1, 1, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const TDateTime dt(TDateTime::EncodeDate(c.y, c.m, c.d).Value() + TDateTime::EncodeTime(c.h, c.mi, c.s, c.ms).Value());
        TSSDate d;
        TSSTime t;
        DateTimeToSSDateTime(dt, d, t);
        EXPECT_EQ(0, std::memcmp(&d, c.date, 4)) << c.y;
        EXPECT_EQ(0, std::memcmp(&t, c.time, 4)) << c.y;
        const TDateTime back = SSDateTimeToDateTime(d, t);
        EXPECT_EQ(back.ToDate(), QDate(c.y, c.m, c.d));
        EXPECT_EQ(back.ToTime().msec(), (c.ms / 10) * 10);
    }
}

TEST(SSTypes, EmptyDateAndImpossibleValues)
{
    TSSDate d {1, 1, 1};
    DateTimeToSSDate(TDateTime(NullDateTime), d);
    const uint8_t zero[4] = {};
    EXPECT_EQ(0, std::memcmp(&d, zero, 4));
    EXPECT_EQ(SSDateToDateTime(d).Value(), NullDateTime);
    EXPECT_THROW(SSDateToDateTime(TSSDate {30, 2, 2023}), EConvertError);
    EXPECT_THROW(SSTimeToDateTime(TSSTime {0, 61, 0, 0}), EConvertError);
    EXPECT_STREQ(tyStrMap[25], "WString");
    EXPECT_STREQ(tyStrMap[22], "22?");
}

TEST(SSTypes, ValueClassesOfDataTypes)
{
    EXPECT_EQ(ValueClassOfDataType(1, 4), TValueLongint::StaticClass());
    EXPECT_EQ(ValueClassOfDataType(14, 2), TValueWord::StaticClass());
    EXPECT_EQ(ValueClassOfDataType(7, 1), TValueBoolean::StaticClass());
    EXPECT_EQ(ValueClassOfDataType(19, 8), TValueCurrency::StaticClass());
    EXPECT_EQ(ValueClassOfDataType(0, 30), TValueChar::StaticClass());
    try {
        ValueClassOfDataType(1, 8);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("SSMkAcc.ValueClassOfDataType ")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\r\nsize : 8")));
    }
    try {
        ValueClassOfDataType(5, 10);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\r\ndataType : 5")));
    }
}

namespace {
int16_t fixedManager() { return 4711; }
} // namespace

TEST(MkIDProx, NumbersFollowEachOtherUnlessAManagerHandsThemOut)
{
    const int16_t a = NewClientIDno();
    EXPECT_EQ(NewClientIDno(), a + 1);
    EXPECT_EQ(NewClientIDno(), a + 2);
    EXPECT_FALSE(ExtMkIDMgr());
    SetMkIDMgr(&fixedManager);
    EXPECT_TRUE(ExtMkIDMgr());
    EXPECT_EQ(NewClientIDno(), 4711);
    SetMkIDMgr(nullptr);
    EXPECT_EQ(NewClientIDno(), a + 3);
}
