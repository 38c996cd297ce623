// The settings-view base over a real client database: a view creates its row with its defaults
// when missing and reads it afterwards; the row tests and the byte layout of the data area.

#include "datamodel/records/DMandantKl.h"
#include "tests/MandantTestDb.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A view of its own kind and key, with two options and their defaults.
class TestEinstView : public TMandanteinstellungen {
public:
    // The hook runs inside ReInit, after the view has found no row and before it inserts its own;
    // the test of the lost insert stores a competing row in that gap.
    explicit TestEinstView(QString key = QStringLiteral("Test"), std::function<void()> hook = {})
        : vorDemEinfuegen(std::move(hook)), fKey(std::move(key))
    {
    }
    int8_t GetEinstellung() const override { return seAnzeige; }
    QString GetGenKey() const override { return fKey; }
    void ReInit() override
    {
        // The base runs first and the defaults are written last, so they end up on top of whatever
        // the base sets up.
        TMandanteinstellungen::ReInit();
        ++reInits;
        if (vorDemEinfuegen)
            vorDemEinfuegen();
        // The number takes bytes 0 to 3 and the text bytes 4 to 13, so the two options do not
        // overlap and byte 14 is the first one uncovered.
        SGenInt(0, 4711);
        SGenText(4, 10, QStringLiteral("Vorgabe"));
    }
    // Tells a created row from one that was read: 1 after the defaults were applied, 0 if the row
    // already existed.
    int reInits = 0;
    std::function<void()> vorDemEinfuegen;

private:
    QString fKey;
};

struct EinstZeile {
    int8_t einstellung;
    QString genKey;
    QByteArray genData;
};

std::vector<EinstZeile> einstZeilen()
{
    std::vector<EinstZeile> r;
    TBaseMandanteinstellungen z;
    z.GetPB()->SetStatusFilter({9});
    // The data area is copied with its full size, because it contains zero bytes at which a plain
    // C string would end.
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        r.push_back({z.fEinstellung, z.LGenKey(), QByteArray(z.fGenData, sizeof(z.fGenData))});
    return r;
}

// Stores a row of the given kind and key directly, as another process would.
void einstZeileSpeichern(int8_t einstellung, const QString& key)
{
    // The data area is not filled, so such a row can be told from one a view stored with its
    // defaults.
    TBaseMandanteinstellungen z;
    z.GetPB();
    z.fEinstellung = einstellung;
    z.SGenKey(key);
    z.GetPB()->Insert();
    ASSERT_EQ(z.GetPB()->status(), 0);
}

class Mandanteinstellungen : public ::testing::Test {
protected:
    // Each test has its own database, so the row counts start from an empty settings table.
    qktest::MandantTestDb db;
};

TEST_F(Mandanteinstellungen, AMissingRowIsStoredOnceWithTheDefaultsAndReadAfterwards)
{
    {
        auto v = TMandanteinstellungen::CreateAndInit<TestEinstView>();
        EXPECT_EQ(v->reInits, 1);
        EXPECT_EQ(v->LGenInt(0), 4711);
        EXPECT_EQ(TransactionCount(), 0) << "the insert's own transaction is closed";
        const auto zeilen = einstZeilen();
        ASSERT_EQ(zeilen.size(), 1u);
        EXPECT_EQ(zeilen[0].einstellung, seAnzeige);
        EXPECT_EQ(zeilen[0].genKey, QStringLiteral("Test"));
        // "Vorgabe" has seven characters and is filled up with three blanks to the ten bytes of
        // its option.
        EXPECT_EQ(zeilen[0].genData.mid(4, 10), QByteArray("Vorgabe   "));
        EXPECT_EQ(zeilen[0].genData.mid(14), QByteArray(TMandanteinstellungen::GenDataSize - 14, '\0'))
            << "bytes no option covers stay zero";
        // The view stands on its row: an update writes that row.
        v->SGenInt(0, 17);
        v->GetPB()->Update();
        ASSERT_EQ(v->GetPB()->status(), 0);
    }
    auto wieder = TMandanteinstellungen::CreateAndInit<TestEinstView>();
    EXPECT_EQ(wieder->reInits, 0) << "an existing row is read, not initialised";
    // 17 and not 4711: the defaults were not laid over the stored row.
    EXPECT_EQ(wieder->LGenInt(0), 17);
    EXPECT_EQ(einstZeilen().size(), 1u);

    // Another key of the same kind is a row of its own.
    auto anderer = TMandanteinstellungen::CreateAndInit<TestEinstView>(QStringLiteral("Zweiter"));
    EXPECT_EQ(anderer->LGenInt(0), 4711);
    EXPECT_EQ(einstZeilen().size(), 2u);
}

TEST_F(Mandanteinstellungen, TheBaseViewIsTheBlankRowOfKindZero)
{
    auto v = TMandanteinstellungen::CreateAndInit<TMandanteinstellungen>();
    const auto zeilen = einstZeilen();
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0].einstellung, seInland);
    EXPECT_EQ(zeilen[0].genKey, QString());
    EXPECT_EQ(v->LGenKey(), QString());
}

TEST_F(Mandanteinstellungen, RowTestsDeliverTheKeyOfTheRowWhetherItExistsOrNot)
{
    // Built directly and not with CreateAndInit, so no row is stored for it yet.
    TestEinstView view;
    int8_t keyNo = -1;
    TKeyBuffer key {};
    EXPECT_FALSE(view.GetRecExists(keyNo, key));
    // Starts at -1, so a key number that is never set would show in the comparison with 0.
    int8_t erwartetNo = -1;
    TKeyBuffer erwartet {};
    view.MakeKey(erwartetNo, erwartet);
    EXPECT_EQ(keyNo, 0);
    EXPECT_EQ(erwartetNo, 0);
    ASSERT_EQ(key.len, erwartet.len);
    // Only the first len bytes belong to the key; the rest of the buffer is not compared.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.key), key.len),
              QByteArray(reinterpret_cast<const char*>(erwartet.key), erwartet.len));
    EXPECT_EQ(key.len, 101) << "one byte of kind, the key's 100 characters";

    einstZeileSpeichern(seAnzeige, QStringLiteral("Test"));
    EXPECT_TRUE(view.GetRecExists(keyNo, key));
    EXPECT_TRUE(TMandanteinstellungen::GetEinstellungExists(keyNo, key, seAnzeige, QStringLiteral("Test")));
    // Kind and key must both match, and the key as a whole: the right key under another kind finds
    // nothing, nor does the beginning "Tes" of the stored "Test".
    EXPECT_FALSE(TMandanteinstellungen::GetEinstellungExists(keyNo, key, seVorbild, QStringLiteral("Test")));
    EXPECT_FALSE(TMandanteinstellungen::GetEinstellungExists(keyNo, key, seAnzeige, QStringLiteral("Tes")));
    EXPECT_EQ(view.reInits, 0) << "a row test reads nothing into the view";
}

TEST_F(Mandanteinstellungen, AnInsertLostToAnotherWriterRaisesAndLeavesNoTransactionOpen)
{
    // The other process stores the same row between our read and our insert.
    auto zwischendurch = [] { einstZeileSpeichern(seAnzeige, QStringLiteral("Test")); };
    try {
        // The view finds no row and calls ReInit, whose hook stores the same kind and key; the
        // view's own insert then meets the duplicate and raises with status 5.
        TMandanteinstellungen::CreateAndInit<TestEinstView>(QStringLiteral("Test"), zwischendurch);
        FAIL() << "the duplicate insert must raise";
    } catch (const EMkError& e) {
        EXPECT_EQ(e.GetStatus(), 5);
    }
    EXPECT_EQ(TransactionCount(), 0);
    const auto zeilen = einstZeilen();
    ASSERT_EQ(zeilen.size(), 1u);
    // Had the view's data replaced the row, the number 4711 would stand in these four bytes.
    EXPECT_EQ(zeilen[0].genData.left(4), QByteArray(4, '\0')) << "the other writer's row stays as it was";
}

// ---------------------------------------------------------------- the data area

TEST(MandanteinstellungenDaten, IntegersAreFourByteLittleEndian)
{
    // No database is needed here: the accessors work on the data area inside the record.
    TMandanteinstellungen v;
    const struct {
        int32_t wert;
        QByteArray bytes;
    } faelle[] = {
        {0, QByteArray("\x00\x00\x00\x00", 4)},
        {1, QByteArray("\x01\x00\x00\x00", 4)},
        {0x12345678, QByteArray("\x78\x56\x34\x12", 4)},
        {-1, QByteArray("\xff\xff\xff\xff", 4)},
        {INT32_MIN, QByteArray("\x00\x00\x00\x80", 4)},
    };
    for (const auto& f : faelle) {
        // Offset 3 is no multiple of four, so the value must be written byte by byte into 3 to 6;
        // bytes 2 and 7 are the neighbours checked after the loop.
        v.SGenInt(3, f.wert);
        EXPECT_EQ(QByteArray(v.fGenData + 3, 4), f.bytes) << f.wert;
        EXPECT_EQ(v.LGenInt(3), f.wert);
    }
    EXPECT_EQ(v.fGenData[2], 0) << "neighbours untouched";
    EXPECT_EQ(v.fGenData[7], 0);
}

TEST(MandanteinstellungenDaten, TextsArePaddedCutTrimmedAndWindows1252)
{
    TMandanteinstellungen v;
    // Width is 8 bytes throughout. Longer text is cut, shorter text padded with blanks; reading
    // drops the trailing blanks but keeps a leading one. In "Grüße€" each character is one byte,
    // six in all plus two blanks. Its literal is split before the "e", which would otherwise count
    // as another hex digit of the escape.
    const struct {
        QString geschrieben;
        QByteArray bytes;
        QString gelesen;
    } faelle[] = {
        {QStringLiteral("200000"), QByteArray("200000  "), QStringLiteral("200000")},
        {QString(), QByteArray("        "), QString()},
        {QStringLiteral("zu langer Text"), QByteArray("zu lange"), QStringLiteral("zu lange")},
        {QStringLiteral(" a b"), QByteArray(" a b    "), QStringLiteral(" a b")},
        {QStringLiteral("Grüße€"), QByteArray("Gr\xfc\xdf" "e\x80  "), QStringLiteral("Grüße€")},
    };
    for (const auto& f : faelle) {
        v.SGenText(10, 8, f.geschrieben);
        EXPECT_EQ(QByteArray(v.fGenData + 10, 8), f.bytes) << f.geschrieben.toStdString();
        EXPECT_EQ(v.LGenText(10, 8), f.gelesen);
    }
    EXPECT_EQ(v.fGenData[18], 0);
    // An area never written is no text of blanks.
    EXPECT_TRUE(v.GenIstLeer(100));
    // An empty text is stored as four blanks, not as zero bytes, so the area counts as written
    // from now on.
    v.SGenText(100, 4, QString());
    EXPECT_FALSE(v.GenIstLeer(100));
}

TEST(MandanteinstellungenDaten, CodesFlagsAndCountsAreSingleBytes)
{
    TMandanteinstellungen v;
    // Only the first character is kept, "BC" becoming "B". An empty code is stored as a blank and
    // read back as a blank, not trimmed away as in texts.
    const struct {
        QString geschrieben;
        char byte;
        QString gelesen;
    } codes[] = {
        {QStringLiteral("A"), 'A', QStringLiteral("A")},
        {QStringLiteral("BC"), 'B', QStringLiteral("B")},
        {QString(), ' ', QStringLiteral(" ")},
        {QStringLiteral("Ä"), char(0xc4), QStringLiteral("Ä")},
    };
    for (const auto& c : codes) {
        v.SGenChar(48, c.geschrieben);
        EXPECT_EQ(v.fGenData[48], c.byte) << c.geschrieben.toStdString();
        EXPECT_EQ(v.LGenChar(48), c.gelesen);
    }
    v.SGenFlag(49, true);
    EXPECT_EQ(v.fGenData[49], 1);
    EXPECT_TRUE(v.LGenFlag(49));
    v.fGenData[49] = char(0x80);
    EXPECT_TRUE(v.LGenFlag(49)) << "any byte but 0 is true";
    v.SGenFlag(49, false);
    EXPECT_EQ(v.fGenData[49], 0);
    // A signed byte: -3 is stored as 256 - 3 = 253, which is 0xfd, and must come back negative.
    v.SGenShortint(70, -3);
    EXPECT_EQ(v.fGenData[70], char(0xfd));
    EXPECT_EQ(v.LGenShortint(70), -3);
}

TEST(MandanteinstellungenDaten, AnOptionOutsideTheDataAreaRaises)
{
    TMandanteinstellungen v;
    // What counts is the last byte touched, offset plus width. Four bytes from GenDataSize - 4
    // just fit, from GenDataSize - 3 they reach one byte too far. The text raises although "x" is
    // a single character, because its width of 3 is checked.
    EXPECT_NO_THROW(v.SGenInt(TMandanteinstellungen::GenDataSize - 4, 1));
    EXPECT_THROW(v.SGenInt(TMandanteinstellungen::GenDataSize - 3, 1), ERangeError);
    EXPECT_THROW(v.LGenInt(-1), ERangeError);
    EXPECT_THROW(v.SGenText(TMandanteinstellungen::GenDataSize - 2, 3, QStringLiteral("x")), ERangeError);
    EXPECT_THROW(v.LGenFlag(TMandanteinstellungen::GenDataSize), ERangeError);
}

} // namespace
