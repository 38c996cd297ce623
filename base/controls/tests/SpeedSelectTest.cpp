#include "ExampleForms.h"

#include "base/controls/MkCtrlsSpeed.h"

namespace {

class SpeedSelect : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber", "Graz");
        InsertKonto(2100, "Hubmann", "Salzburg");
        InsertKonto(3000, "Gruber", "Linz");
    }
    static TKeyBuffer NameKey(const QString& text)
    {
        TExKonto k;
        k.Set(0, text, QString());
        return k.ExtractToKeyBuffer(1);
    }
};

TEST_F(SpeedSelect, TypedKeysFindExactlyOneRecordOrNone)
{
    struct Case {
        QString typed;
        int16_t status;
        int32_t found;
    };
    const Case cases[] = {
        {"Meier", 0, 1000},    // the complete key
        {"Mei", 0, 1000},      // the beginning only one record has
        {"Huber", 0, 2000},    // complete, although another key begins the same way
        {"Hub", 4, 0},         // shared by two records
        {"Hubm", 0, 2100},     // only one record, although others follow in key order
        {"Gru", 0, 3000},      // the first key, with others after it
        {"Hx", 4, 0},          // between two keys
        {"Xaver", 4, 0},       // no record
        {"", 4, 0},            // an empty key never matches
    };
    for (const Case& c : cases) {
        TExKonto k;
        k.SetDictionary(dict);
        EXPECT_EQ(ReadSelectRecord(&k, 1, NameKey(c.typed)), c.status) << c.typed.toStdString();
        if (c.status == 0)
            EXPECT_EQ(int(k.d.Nummer), c.found) << c.typed.toStdString();
        EXPECT_TRUE(k.GetPB()->StatusFilter()->IsIn(4) && k.GetPB()->StatusFilter()->IsIn(9));
    }
}

TEST_F(SpeedSelect, OnlyKeysOfFullLengthAreShortened)
{
    TTable* table = TExKonto::StaticClass()->GetTable();
    const TKeyBuffer shortened = ShortenSelectKey(table, 1, NameKey("Hub"));
    EXPECT_EQ(shortened.len, 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(shortened.key), shortened.len), "Hub");
    TKeyBuffer partial = shortened;
    EXPECT_EQ(ShortenSelectKey(table, 1, partial).len, 3) << "a shorter key stays as it is";
    EXPECT_EQ(ShortenSelectKey(table, 1, NameKey("")).len, 0);

    // a number key is not a string: 2500 is no beginning of 3000
    TExKonto k;
    k.SetDictionary(dict);
    TExKonto key;
    key.d.Nummer = 2500;
    EXPECT_EQ(ReadSelectRecord(&k, 0, key.ExtractToKeyBuffer(0)), 4);
    key.d.Nummer = 3000;
    EXPECT_EQ(ReadSelectRecord(&k, 0, key.ExtractToKeyBuffer(0)), 0);
    EXPECT_EQ(k.Name(), "Gruber");
}

} // namespace
