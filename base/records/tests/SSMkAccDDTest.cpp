// Catalogue records: layouts, text columns, attribute contents, key setters and stream forms.

#include "base/records/tests/SSMkAccDDFixture.h"

#include "base/values/SysFormat.h"

#include <QtCore/QBuffer>

namespace {
// Returns the raw bytes of the content area, also those beyond ASize, so that the fill behind a
// value can be tested.
QByteArray area(const TDDAttrib& a, int n) { return QByteArray(reinterpret_cast<const char*>(a.d.Attrs), n); }
} // namespace

TEST(DDAttribContent, ValuesAreStoredWithFinalNulAndBlankFill)
{
    TDDAttrib a;
    a.SetAttrs(QStringLiteral("10"));
    // ASize counts the two characters without the final NUL, which is stored behind them all the
    // same.
    EXPECT_EQ(2, int(a.d.ASize));
    EXPECT_EQ(QByteArray("10\0  ", 5), area(a, 5));
    EXPECT_EQ(QStringLiteral("10"), a.GetAttrs());

    // Empty content has size 0 but still yields one token, the empty one.
    a.SetAttrs(QString());
    EXPECT_EQ(0, int(a.d.ASize));
    EXPECT_EQ(QStringList {QString()}, a.GetTokens());

    // A value as long as the whole area leaves no room for a final NUL and is still stored and
    // returned complete.
    const QByteArray full(2048, 'x');
    a.SetBuffer(full);
    EXPECT_EQ(2048, int(a.d.ASize));
    EXPECT_EQ(full, a.GetBuffer());

    // A value that already ends with NUL gets no second one.
    a.SetBuffer(QByteArray("a\0b\0", 4));
    // Of the four bytes the last NUL is not counted, which leaves 3. The inner NUL separates the
    // two tokens.
    EXPECT_EQ(3, int(a.d.ASize));
    EXPECT_EQ((QStringList {QStringLiteral("a"), QStringLiteral("b")}), a.GetTokens());
}

TEST(DDAttribContent, FlagsAndSuffixRecordsMakeTheirObjects)
{
    TDDEAttrib a;
    a.d.Type = AttribTypeToChar[atFlags];
    // The flags take two bytes, low byte first, and the third byte is the final NUL, hence the
    // size 2.
    a.SetBuffer(QByteArray("\x01\x00\x00", 3));
    EXPECT_EQ(2, int(a.d.ASize));
    EXPECT_EQ(QByteArray("\x01\x00\x00", 3), area(a, 3));
    std::unique_ptr<TAttrib> plain(a.CreateAttrib());
    ASSERT_TRUE(dynamic_cast<TFlagsAttrib*>(plain.get()));
    EXPECT_FALSE(dynamic_cast<TSFXAttrib*>(plain.get()));
    EXPECT_EQ(AttribFlag(afNotNull), static_cast<TFlagsAttrib*>(plain.get())->fFlags);

    // The literal is split because the B of BINARY is a hex digit and would otherwise be read as
    // part of the escape before it. Two flag bytes, a NUL and six letters make the size 9.
    a.SetBuffer(QByteArray("\x40\x00\x00" "BINARY\x00", 10));
    EXPECT_EQ(9, int(a.d.ASize));
    std::unique_ptr<TAttrib> sfx(a.CreateAttrib());
    auto* s = dynamic_cast<TSFXAttrib*>(sfx.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(QStringLiteral("BINARY"), s->fName);

    // Plain flags of another size are malformed.
    a.SetBuffer(QByteArray("\x01\x00\x07\x00", 4));
    // The four bytes give the size 3 instead of 2, without the flag value that announced a name
    // above. The unique_ptr would free the object if none were refused.
    EXPECT_THROW(std::unique_ptr<TAttrib>(a.CreateAttrib()), EAssertionFailed);
}

TEST(DDAttribContent, UnknownTypeCodeIsAnAssertionWithTheCode)
{
    try {
        CharToAttribType('Z');
        // FAIL returns from the test without throwing, so the handler below can't hide it.
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(QStringLiteral("SSMkAcc.CharToAttribType\r\ntypeChar: Z"), e.Message());
    }
    // Each of the twelve type codes has to lead back to its own position in the table, so no code
    // may occur twice.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(k, int(CharToAttribType(AttribTypeToChar[k])));
}

TEST(DDAttribContent, StreamFormCarriesOnlyTheContentInUse)
{
    TDDAttrib a;
    a.d.Id = 7;
    a.d.Type = 'D';
    a.SetAttrs(QStringLiteral("abc"));
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    a.Write(buf);
    // The head takes 5 bytes: id 2, type 1 and size 2. The content follows with its final NUL, 3 +
    // 1 bytes, and the unused rest of the area is not written.
    EXPECT_EQ(5 + 4, buf.size());
    buf.seek(0);
    TDDAttrib b;
    // The area is filled with other bytes first, to show that Read replaces what is not in the
    // stream too.
    std::memset(b.d.Attrs, 'q', sizeof b.d.Attrs);
    b.Read(buf);
    EXPECT_EQ(7, int(b.d.Id));
    EXPECT_EQ(QStringLiteral("abc"), b.GetAttrs());
    EXPECT_EQ(' ', char(b.d.Attrs[100])); // the rest of the area is blank filled

    // A damaged size is a read error, not a read past the area.
    QBuffer bad;
    bad.open(QIODevice::ReadWrite);
    // The size bytes ff 7f mean 32767, far more than the 2048 bytes of the area, and no content
    // follows.
    bad.write(QByteArray("\x01\x00" "D" "\xff\x7f", 5));
    bad.seek(0);
    EXPECT_THROW(b.Read(bad), EReadError);
}

TEST(DDRecords, TextColumnsAreCutAndTrimmed)
{
    TDDTable t;
    // The 25 letters are cut to the 20 bytes of the column.
    t.SetName(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    EXPECT_EQ(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), t.GetName());
    t.SetName(QStringLiteral("Konto"));
    EXPECT_EQ(QStringLiteral("Konto"), t.GetName());
    // Short text is filled up with blanks in the record; reading trims them again.
    EXPECT_EQ(' ', t.d.Name[5]);
    t.d.Id = 3;
    EXPECT_EQ(QStringLiteral("Tabelle 3: Konto"), t.IdText());

    TDDDRelate r;
    EXPECT_EQ(0, r.GetDenCount());
    for (int i = 0; i < 20; ++i) {
        r.SetDenLeftId(i, int16_t(i + 1));
        r.SetDenRightId(i, int16_t(i + 100));
    }
    EXPECT_EQ(20, r.GetDenCount());
    // The count ends at the first pair with a missing side. Pairs 6 to 19 are still filled but no
    // longer counted.
    r.SetDenRightId(5, 0);
    EXPECT_EQ(5, r.GetDenCount());
    // Pairs are numbered from 0 to 19, so 20 is the first index out of range.
    EXPECT_THROW(r.SetDenLeftId(20, 1), ERangeError);
    r.SetName(QStringLiteral("KontoPosten"));
    r.SetInversename(QStringLiteral("PostenKonto"));
    EXPECT_EQ(QStringLiteral("Beziehung: PostenKonto:KontoPosten"), r.IdText());

    TDDRelate x;
    EXPECT_FALSE(x.GetDeleteRule());
    EXPECT_FALSE(x.GetUpdateRule());
    x.SetDeleteRule(true);
    // The rule is stored as 2 for true, not as 1.
    EXPECT_EQ(2, int(x.d.DeleteRule));
    EXPECT_TRUE(x.GetDeleteRule());

    TDDEnum e;
    e.SetShort(QString());
    // An empty short text is stored as three NULs, while the key built below fills a short text
    // with blanks.
    EXPECT_EQ(QByteArray(3, '\0'), QByteArray(e.d.Short, 3));
    e.d.Id = 105;
    e.d.Base = 100;
    // The ordinal is the distance from the base: 105 - 100 = 5.
    EXPECT_EQ(5, e.GetOrdinal());
    int8_t keyNo = -1;
    TKeyBuffer kb;
    TDDEnum::MakeKeyBaseShort(keyNo, kb, QStringLiteral("N"), 100);
    EXPECT_EQ(2, keyNo);
    // The key is made of the 4 bytes of the base and the 3 characters of the short text.
    EXPECT_EQ(7, kb.len);
    EXPECT_EQ(QByteArray("N  ", 3), QByteArray(reinterpret_cast<const char*>(kb.key) + 4, 3));
}

TEST(DDRecords, GenericFieldAccessByFieldRecord)
{
    TDDAttrib host; // any record serves as the described row
    TDDField f;
    struct Case {
        uint8_t type;
        int16_t offset, size;
        QString text;
        QString expected;
    };
    // The first case shows that empty text in a number column is stored as 0. The number cases
    // reuse offset 10 with different sizes, so each one is written and read before the next.
    const Case cases[] = {
        {1, 10, 2, QString(), QStringLiteral("0")},
        {1, 10, 4, QStringLiteral("-123456"), QStringLiteral("-123456")},
        {1, 10, 1, QStringLiteral("-5"), QStringLiteral("-5")},
        {0, 20, 20, QStringLiteral("abc"), QStringLiteral("abc")},
    };
    for (const Case& c : cases) {
        f.d.DataType = c.type;
        f.d.Offset = c.offset;
        f.d.Size = c.size;
        f.SetStrVal(c.text, &host);
        EXPECT_EQ(c.expected, f.GetStrVal(&host)) << int(c.type) << " " << c.size;
    }
    // The 3-character text is blank padded to the 20 bytes of the field.
    EXPECT_EQ(QByteArray("abc") + QByteArray(17, ' '), QByteArray(reinterpret_cast<const char*>(host.GetDataPtr()) + 20, 20));

    // The type alone does not decide: a number of size 8 is refused where 1, 2 and 4 are accepted.
    f.d.DataType = 1;
    f.d.Size = 8;
    EXPECT_THROW(f.GetStrVal(&host), EAssertionFailed);
    f.d.DataType = 9;
    EXPECT_THROW(f.SetStrVal(QStringLiteral("1"), &host), EAssertionFailed);
    EXPECT_THROW(f.GetBoolVal(&host), EAssertionFailed);
    f.d.DataType = 7;
    f.d.Size = 1;
    f.SetBoolVal(true, &host);
    EXPECT_TRUE(f.GetBoolVal(&host));
}

TEST_F(CatalogueTest, CatalogueRecordsAreWrittenAndFoundByTheirKeys)
{
    BuildSample();
    // Records created from here on search the catalogue of the writer, until the reset at the end
    // of the test.
    SetCatalogueDictionary(writer->Dict());
    TDDTable t;
    t.SetKeyName(QStringLiteral("POSTEN")); // the name key ignores case
    t.GetPB()->Curr();
    EXPECT_EQ(0, t.GetPB()->status());
    EXPECT_EQ(QStringLiteral("Posten.dat"), t.GetLocation());

    TDDField f;
    // Text lies behind two columns of 4 bytes, hence offset 8. The table id comes from the record
    // found just before.
    f.SetKeyFileOffsetDec(t.d.Id, 8, 0);
    f.GetPB()->Curr();
    EXPECT_EQ(QStringLiteral("Text"), f.GetName());
    EXPECT_EQ(QStringLiteral("Feld %1: Text").arg(f.d.Id), f.IdText());

    TDDDIndex n;
    n.SetKeyFileName(1, QStringLiteral("kontonummer"));
    n.GetPB()->Curr();
    EXPECT_EQ(0, int(n.d.Number));

    TDDDOwner o;
    // Status 4 means that the key was not found. The filter lets it come back as a status, where
    // the test can read it, instead of as an exception.
    o.GetPB()->SetStatusFilter({4});
    o.SetKeyLocation(QStringLiteral("Fehlt.dat"));
    o.GetPB()->Curr();
    EXPECT_EQ(4, o.GetPB()->status());
    EXPECT_TRUE(o.GetFileName().endsWith(QStringLiteral("/DOwner.ddd")));
    SetCatalogueDictionary(nullptr);
}
