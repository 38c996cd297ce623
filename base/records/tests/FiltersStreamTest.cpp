// Stored filters: the byte layout of every filter class, reading it back, adapting a loaded
// filter to its record class, and the German texts that describe a value filter.

#include "base/records/tests/FiltersFixture.h"

#include "base/records/SSMkAccKeys.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/values/CTypInfo.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"

#include <QtCore/QBuffer>
#include <QtCore/QLocale>

namespace {

// Gives up ownership of the new value; the receiver of the pointer has to take it over.
TValue* Int(int32_t v) { return TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), v).release(); }
// Builds the wildcard text class even for plain text. Whether the text holds a pattern is kept in
// fWildcard, which the layout test sees as 1 for "A*" and 0 for "B".
TValue* Text(const QString& s) { return TValueStringWildCard::CreateAsCopy(s).release(); }

// Returns exactly what WriteData produces, with no header around it, so results can be compared
// byte for byte or joined.
QByteArray Bytes(TFilter& f)
{
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    f.WriteData(buf);
    return buf.data();
}

// Reads from the first byte and lets exceptions through, which the tests for damaged streams rely
// on.
void Load(TFilter& f, const QByteArray& data)
{
    QBuffer buf;
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    f.ReadData(buf);
}

// The layout written by hand, to pin the format down independently of the writer.
struct Writer {
    QBuffer buf;
    Writer() { buf.open(QIODevice::ReadWrite); }
    // The writing methods return the object itself, so a layout can be chained on a temporary and
    // read with data() in one expression.
    Writer& I(int32_t v)
    {
        WriteLongintToStream(v, buf);
        return *this;
    }
    // Writes a four-byte length before the text, so an empty string takes four zero bytes.
    Writer& S(const QString& s)
    {
        WriteStringToStreamLen(s, buf);
        return *this;
    }
    Writer& B(uint8_t b)
    {
        buf.write(reinterpret_cast<const char*>(&b), 1);
        return *this;
    }
    QByteArray data() const { return buf.data(); }
};

// Users of these texts work with German settings.
class FilterStreamTest : public FiltersFixture {
protected:
    void SetUp() override
    {
        // The locale is in place before the base SetUp runs, so everything created there already
        // sees German settings.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        FiltersFixture::SetUp();
    }
    void TearDown() override
    {
        // Fixture teardown still runs under the German locale; the old default returns last.
        FiltersFixture::TearDown();
        QLocale::setDefault(saved);
    }
    // A default-constructed QLocale takes the current default. The member is built with the test
    // object, before SetUp, and so holds the locale to restore.
    QLocale saved;
};

// A plain object with a date and a number property and no table behind them.
class TFilterProbe : public TPersistent {
    QK_OBJECT(TFilterProbe, TPersistent, TClassInfo)
public:
    // Held as a day count with the time as fraction, the form in which the date property hands it
    // out.
    double datum = 0;
    double wert = 0;
    double GetDatum() const { return datum; }
    double GetWert() const { return wert; }
};

} // namespace

// Both properties are read-only. They differ in type so that a date and an ordinary float take
// different paths in Explanation.
QK_DEFINE_CLASS_EX(TFilterProbe, "FiltersStreamTest", [](auto& m) {
    m.AddProp(QStringLiteral("Datum"), GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TFilterProbe, GetDatum), nullptr);
    m.AddProp(QStringLiteral("Wert"), GetTypeInfoPP(tikDouble), QK_GETFLOAT(TFilterProbe, GetWert), nullptr);
})

TEST(FilterStream, EmptyFiltersHaveFixedLayouts)
{
    TValueFilter vf;
    // Six four-byte zeros: the counts of tests and references, then the empty texts for formulas,
    // condition, parameter names and parameter values.
    EXPECT_EQ(QByteArray(24, '\0'), Bytes(vf));
    TUniversalFilter uf;
    const QByteArray u = Bytes(uf);
    // The value filter's 24 bytes, four for the empty expression and two zero key lengths of four
    // bytes each.
    EXPECT_EQ(QByteArray(24 + 4 + 8, '\0'), u);
    TUniversalFilter back;
    Load(back, u);
    EXPECT_TRUE(back.GetIsEmpty());
    // Loading leaves a key filter object in place even when both keys are empty, so its presence
    // alone does not mean there is a key range.
    EXPECT_NE(nullptr, back.GetKeyFilter());
    EXPECT_FALSE(back.GetHasKeyFilter());
    TExpressionFilter ef(QStringLiteral("Konto.Gelöscht"));
    EXPECT_EQ(Writer().S(QStringLiteral("Konto.Gelöscht")).data(), Bytes(ef));
    // Index 13 is the four-byte length plus the nine characters of "Konto.Gel". In UTF-8 the
    // umlaut would take two bytes starting with 0xC3.
    EXPECT_EQ(char(0xF6), Bytes(ef).at(4 + 9)); // stored as Windows-1252
}

TEST(FilterStream, CombinedFiltersPublishTheirParts)
{
    TUniversalFilter uf;
    uf.exprFilter()->expression = QStringLiteral("=1");
    uf.valueFilter()->AddRange(QStringLiteral("Nr"), Int(1), Int(2), false);
    // The dotted path goes through the published exprFilter property to a property of the part, so
    // both levels must be published.
    std::unique_ptr<TValue> v = CreatePropValue(TInstance(&uf), QStringLiteral("exprFilter.expression"));
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(QStringLiteral("=1"), v->GetAsString());
    // The value filter's data goes into a component stream only with at least one test.
    EXPECT_TRUE(uf.valueFilter()->ValueFilterDataStored());
    TValueFilter condOnly;
    condOnly.SetExpression(QStringLiteral("=1"));
    EXPECT_FALSE(condOnly.ValueFilterDataStored());
}

TEST(FilterStream, KeyFiltersStoreTheirBytesWithoutLengthByte)
{
    TKeyBuffer s;
    ClearKeyBuffer(s);
    AddLongintKeySegment(s, 7);
    TKeyBuffer e;
    ClearKeyBuffer(e);
    AddLongintKeySegment(e, 9);
    // The text is padded with a blank to the segment length of 3, which brings the end key to 4 +
    // 3 = 7 bytes.
    AddStringKeySegment(e, QStringLiteral("ab"), 3);
    TKeyFilter kf(s, e);
    const QByteArray b = Bytes(kf);
    // The length is a four-byte integer here, and the key bytes follow without the length that the
    // buffer itself keeps.
    EXPECT_EQ(Writer().I(4).data() + QByteArray("\x07\0\0\0", 4) + Writer().I(7).data() + QByteArray("\x09\0\0\0ab ", 7), b);
    TKeyFilter back;
    Load(back, b);
    EXPECT_TRUE(SameKeyBuffer(s, back.startKey));
    EXPECT_TRUE(SameKeyBuffer(e, back.endKey));
    // More than 255 bytes are cut to what a key buffer holds.
    Writer w;
    w.I(300);
    w.buf.write(QByteArray(300, 'x'));
    w.I(0);
    Load(back, w.data());
    EXPECT_EQ(255, back.startKey.len);
    // Shows that the 45 surplus bytes were skipped as well. Left in the stream, they would be read
    // as the length of the end key.
    EXPECT_EQ(0, back.endKey.len);
    // A stream that ends inside an item.
    EXPECT_THROW(Load(back, b.left(b.size() - 1)), EReadError);
}

TEST(FilterStream, ValueFilterLayoutMatchesTheFormat)
{
    TValueFilter vf;
    vf.AddRange(QStringLiteral("Nr"), Int(1), Int(5), false);
    vf.AddRange(QStringLiteral("Name"), Text(QStringLiteral("A*")), Text(QStringLiteral("B")), false);
    // The empty first formula must survive storing, as it holds the place of the first range while
    // "=3" belongs to the second.
    vf.exprList = {QString(), QStringLiteral("=3")};
    vf.SetExpression(QStringLiteral("=1"));
    *vf.GetParamNames() = {QStringLiteral("p")};
    *vf.GetParamValues() = {QStringLiteral("x"), QStringLiteral("y")};
    Writer w;
    w.I(2);
    // The leading 1 says that the test has a validator; a test without one stores 0 there. The
    // second 1 counts the ranges inside the validator.
    w.I(1).S(QStringLiteral("TRangeValidator")).I(1).S(QStringLiteral("TRange"));
    w.S(QStringLiteral("TValueLongint")).S(QStringLiteral("1")).S(QStringLiteral("TValueLongint")).S(QStringLiteral("5"));
    w.I(1).S(QStringLiteral("TRangeValidator")).I(1).S(QStringLiteral("TRange"));
    // Each wildcard text is followed by a flag byte; the integer bounds above have none.
    w.S(QStringLiteral("TValueStringWildCard")).S(QStringLiteral("A*")).B(1);
    w.S(QStringLiteral("TValueStringWildCard")).S(QStringLiteral("B")).B(0);
    // References follow after all tests, with their own count, and are matched to them by
    // position. AddRange was given "Nr", but the path is stored in upper case.
    w.I(2).S(QStringLiteral("TPropRef")).S(QStringLiteral("NR")).S(QStringLiteral("TPropRef")).S(QStringLiteral("NAME"));
    // Lists are stored as one text with a line break after every entry, so an empty first entry
    // shows as a leading break.
    w.S(QStringLiteral("\r\n=3\r\n")).S(QStringLiteral("=1")).S(QStringLiteral("p\r\n")).S(QStringLiteral("x\r\ny\r\n"));
    EXPECT_EQ(w.data(), Bytes(vf));

    TValueFilter back;
    Load(back, w.data());
    EXPECT_EQ(w.data(), Bytes(back));
    EXPECT_EQ(QStringList({QString(), QStringLiteral("=3")}), back.exprList);
    EXPECT_EQ(QStringList({QStringLiteral("x"), QStringLiteral("y")}), *back.GetParamValues());
    TValue* lo = nullptr;
    TValue* hi = nullptr;
    // The path was stored as "NAME"; lookup ignores case.
    ASSERT_TRUE(back.RangeAvailable(QStringLiteral("name"), lo, hi));
    EXPECT_TRUE(static_cast<TValueStringWildCard*>(lo)->fWildcard);
    EXPECT_FALSE(static_cast<TValueStringWildCard*>(hi)->fWildcard);

    // Without condition the parameter lists are not written.
    vf.SetExpression(QString());
    TValueFilter noCond;
    Load(noCond, Bytes(vf));
    EXPECT_TRUE(noCond.GetParamNames()->isEmpty());
}

TEST(FilterStream, OlderAndShorterValueFilterStoresStillLoad)
{
    Writer w;
    // This validator lists single values instead of ranges, so the 2 counts the values 3 and 4. A
    // group of 4 passes below and 5 does not.
    w.I(1).I(1).S(QStringLiteral("TValueValidator")).I(2);
    w.S(QStringLiteral("TValueLongint")).S(QStringLiteral("3")).S(QStringLiteral("TValueLongint")).S(QStringLiteral("4"));
    w.I(1).S(QStringLiteral("TPropRef")).S(QStringLiteral("GRUPPE"));
    TValueFilter onlyList;
    // Filled beforehand to show that loading resets these parts even when the stream ends before
    // reaching them.
    onlyList.exprList = {QStringLiteral("a"), QStringLiteral("b")};
    onlyList.SetExpression(QStringLiteral("=1"));
    Load(onlyList, w.data());
    EXPECT_EQ(1, onlyList.Count());
    EXPECT_TRUE(onlyList.exprList.isEmpty());
    EXPECT_TRUE(onlyList.Expression.isEmpty());
    TArtikel a;
    a.d.Gruppe = 4;
    EXPECT_TRUE(onlyList.Filter(&a));
    a.d.Gruppe = 5;
    EXPECT_FALSE(onlyList.Filter(&a));

    // Bound formulas and condition, no parameter lists.
    w.S(QString()).S(QStringLiteral("=Artikel.Nr = 0"));
    TValueFilter withCond;
    Load(withCond, w.data());
    EXPECT_EQ(QStringLiteral("=Artikel.Nr = 0"), withCond.Expression);
    a.d.Gruppe = 4;
    // Range test and condition must both hold. The test does not set Nr, so the condition relies
    // on a new record starting with 0.
    EXPECT_TRUE(withCond.Filter(&a));

    Writer odd;
    // One formula line without any test it could belong to. This is reported as an assertion, not
    // as a read error.
    odd.I(0).I(0).S(QStringLiteral("=1\r\n"));
    TValueFilter oddFilter;
    EXPECT_THROW(Load(oddFilter, odd.data()), EAssertionFailed);
}

TEST(FilterStream, DamagedStoresGiveClearErrors)
{
    TValueFilter vf;
    // An unknown reference class: the read stops, what was read stays.
    Writer unknown;
    // Two tests without validators, then two references, of which the second names a class that is
    // not registered.
    unknown.I(2).I(0).I(0).I(2).S(QStringLiteral("TPropRef")).S(QStringLiteral("NR")).S(QStringLiteral("TFremdRef"));
    EXPECT_THROW(Load(vf, unknown.data()), EClassNotFound);
    // The first pair was complete before the error and is kept; the caller gets a partly filled
    // filter along with the exception.
    EXPECT_EQ(1, vf.Count());
    // A registered class that is no reference.
    Writer wrongClass;
    // TRange can be found by name, as the stored ranges use it, so the error comes from the check
    // of its kind and not from the lookup.
    wrongClass.I(1).I(0).I(1).S(QStringLiteral("TRange")).S(QStringLiteral("NR"));
    EXPECT_THROW(Load(vf, wrongClass.data()), EReadError);
    // Counts that do not match, negative counts, a truncated stream.
    EXPECT_THROW(Load(vf, Writer().I(1).I(0).I(0).data()), EReadError);
    EXPECT_THROW(Load(vf, Writer().I(-1).data()), EReadError);
    // Five ranges are announced and the stream ends before the first.
    EXPECT_THROW(Load(vf, Writer().I(1).I(1).S(QStringLiteral("TRangeValidator")).I(5).data()), EReadError);
    // Both counts are zero and agree; the 1000 is then taken as the length of the formula text,
    // for which no bytes follow.
    EXPECT_THROW(Load(vf, Writer().I(0).I(0).I(1000).data()), EReadError);
    // An unknown validator class.
    EXPECT_THROW(Load(vf, Writer().I(1).I(1).S(QStringLiteral("TGibtsNicht")).data()), EClassNotFound);
}

// TFieldRef is the other stored kind of reference beside TPropRef. It must filter alike and be
// written back under its own class, not converted.
TEST_F(FilterStreamTest, StoredFieldReferencesSelectTheSameRecords)
{
    Writer w;
    w.I(1).I(1).S(QStringLiteral("TRangeValidator")).I(1).S(QStringLiteral("TRange"));
    w.S(QStringLiteral("TValueLongint")).S(QStringLiteral("100")).S(QStringLiteral("TValueLongint")).S(QStringLiteral("199"));
    w.I(1).S(QStringLiteral("TFieldRef")).S(QStringLiteral("Nr"));
    w.S(QString()).S(QString()).S(QString()).S(QString());
    TValueFilter vf;
    Load(vf, w.data());
    ASSERT_EQ(1, vf.Count());
    EXPECT_EQ(TFieldRef::StaticClass(), vf.Reference(0)->ClassType());
    // The scan runs over the group index, where numbers 100 to 199 are scattered, so the filter
    // has to test records and cannot rely on a contiguous key range.
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Nr >= 100 && r.Nr <= 199; }), Walk(&vf, akGruppeNr));
    EXPECT_EQ(w.data(), Bytes(vf));
}

// Combines all four parts, value, expression, key and any filter, each of which must restrict the
// result by itself before and after storing.
TEST_F(FilterStreamTest, UniversalFiltersRoundTripWithAllParts)
{
    TUniversalFilter uf;
    uf.valueFilter()->AddRange(QStringLiteral("Gruppe"), Int(3), Int(8), false);
    // The question mark stands for exactly one character, so the pattern asks for A as second
    // letter, the check on Name[1] below.
    uf.valueFilter()->AddRange(QStringLiteral("Name"), Text(QStringLiteral("?A*")), Text(QStringLiteral("?A*")), false);
    uf.exprFilter()->expression = QStringLiteral("=Artikel.Gesperrt");
    ArtikelRow lo = MakeRow(1);
    lo.Gruppe = 4;
    lo.Nr = 0;
    ArtikelRow hi = lo;
    hi.Gruppe = 6;
    hi.Nr = 2000;
    // The bounds are the composite keys (4, 0) and (6, 2000), not separate limits for group and
    // number.
    uf.SetKeyFilter(new TKeyFilter(ArtikelKey(akGruppeNr, lo), ArtikelKey(akGruppeNr, hi)));
    uf.SetAnyFilter(new TExpressionFilter(QStringLiteral("=Artikel.Nr > 10")));
    const auto expected = Reference([](const ArtikelRow& r) {
        // Compares like the two-segment key: the number counts only at the border groups. Row 2003
        // in group 5 is inside, row 2004 in group 6 is outside.
        const bool inKey = (r.Gruppe > 4 || (r.Gruppe == 4 && r.Nr >= 0)) && (r.Gruppe < 6 || (r.Gruppe == 6 && r.Nr <= 2000));
        return r.Gruppe >= 3 && r.Gruppe <= 8 && r.Name[1] == 'A' && r.Gesperrt && inKey && r.Nr > 10;
    });
    // An empty list would let the comparisons pass without proving anything. The conditions leave
    // three rows: 1375, 2040 and 2705.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, Walk(&uf, akGruppeNr));
    const QByteArray stored = Bytes(uf);

    TUniversalFilter back;
    // The loading side supplies the object for this part beforehand. An empty universal filter
    // stores nothing for it, so the stream gives no hint that one is expected.
    back.SetAnyFilter(new TExpressionFilter);
    Load(back, stored);
    EXPECT_EQ(stored, Bytes(back));
    EXPECT_EQ(expected, Walk(&back, akGruppeNr));
    // Backward gives the same list because Walk sorts the numbers.
    EXPECT_EQ(expected, Walk(&back, akGruppeNr, true));

    // An expression filter behind a value filter without condition keeps its place.
    TUniversalFilter exprOnly;
    exprOnly.exprFilter()->expression = QStringLiteral("=Artikel.Nr < 50");
    TUniversalFilter exprBack;
    // The empty value filter still writes all four of its texts, so its reader stops exactly where
    // the expression begins.
    Load(exprBack, Bytes(exprOnly));
    EXPECT_EQ(exprOnly.exprFilter()->expression, exprBack.exprFilter()->expression);
    EXPECT_FALSE(exprBack.GetHasKeyFilter());
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Nr < 50; }), Walk(&exprBack, akNr));
}

TEST_F(FilterStreamTest, AdjustForClassConvertsBoundsAndDropsUnknownPaths)
{
    Writer w;
    // Appends one complete test whose bounds are plain texts, whatever the type of the property
    // they are meant for. AdjustForClass has to convert them.
    const auto range = [&](const QString& from, const QString& to) {
        w.I(1).S(QStringLiteral("TRangeValidator")).I(1).S(QStringLiteral("TRange"));
        w.S(QStringLiteral("TValueStringWildCard")).S(from).B(0);
        w.S(QStringLiteral("TValueStringWildCard")).S(to).B(0);
    };
    // Dates as the user's settings write them.
    const QString feb1 = FormatDateTime(FormatSettings().ShortDateFormat, TDateTime::EncodeDate(2024, 2, 1));
    const QString mar31 = FormatDateTime(FormatSettings().ShortDateFormat, TDateTime::EncodeDate(2024, 3, 31));
    w.I(5);
    range(QStringLiteral("5"), QStringLiteral("9"));
    range(QStringLiteral("1"), QStringLiteral("2"));
    range(feb1, mar31);
    range(QStringLiteral("kein Datum"), mar31);
    range(QStringLiteral("B"), QStringLiteral("C"));
    w.I(5);
    // Names pair with the ranges above by position. "Fehlt" is no property of the class, and the
    // second "Datum" gets the bound that is not a date.
    for (const char* n : {"Gruppe", "Fehlt", "Datum", "Datum", "Name"})
        w.S(QStringLiteral("TPropRef")).S(QString::fromLatin1(n));
    TValueFilter vf;
    Load(vf, w.data());
    ASSERT_EQ(5, vf.Count());
    vf.AdjustForClass(TArtikel::StaticClass());
    // Two of five are dropped: the unknown path and the range whose text cannot be converted. A
    // failed conversion removes the test instead of raising an error.
    ASSERT_EQ(3, vf.Count());
    EXPECT_EQ(QStringLiteral("Gruppe"), vf.Reference(0)->name);
    EXPECT_EQ(QStringLiteral("Datum"), vf.Reference(1)->name);
    // The remaining tests close up with their references, so Name moves from position 4 to 2.
    EXPECT_EQ(QStringLiteral("Name"), vf.Reference(2)->name);
    TValue* lo = nullptr;
    TValue* hi = nullptr;
    ASSERT_TRUE(vf.RangeAvailable(QStringLiteral("Gruppe"), lo, hi));
    EXPECT_TRUE(lo->InheritsFrom(TValueOrd::StaticClass()));
    EXPECT_EQ(9, static_cast<TValueOrd*>(hi)->GetAsInteger());
    ASSERT_TRUE(vf.RangeAvailable(QStringLiteral("Datum"), lo, hi));
    ASSERT_TRUE(lo->InheritsFrom(TValueDateTime::StaticClass()));
    EXPECT_EQ(TDateTime::EncodeDate(2024, 2, 1).Value(), static_cast<TValueDateTime*>(lo)->GetAsDateTime().Value());
    ASSERT_TRUE(vf.RangeAvailable(QStringLiteral("Name"), lo, hi));
    EXPECT_EQ(TValueStringWildCard::StaticClass(), lo->ClassType()); // a text path keeps its wildcard texts
    const QDate from(2024, 2, 1);
    const QDate to(2024, 3, 31);
    EXPECT_EQ(Reference([&](const ArtikelRow& r) {
                  const QDate d(r.Datum.year, r.Datum.month, r.Datum.day);
                  // Takes all 20 bytes, as the upper bound is "C" filled with blanks to full
                  // width. "CB28" sorts after it and is out, while names starting with B are in.
                  const QByteArray n(r.Name, 20);
                  return r.Gruppe >= 5 && r.Gruppe <= 9 && d >= from && d <= to && n >= QByteArray("B")
                      && n <= QByteArray("C") + QByteArray(19, ' ');
              }),
              Walk(&vf, akNameNr));
}

TEST_F(FilterStreamTest, ExplanationsDescribeEveryRangeInGerman)
{
    TValueFilter vf;
    vf.AddRange(QStringLiteral("Gruppe"), Int(1), Int(5), false);
    vf.AddRange(QStringLiteral("Gesperrt"), TValueBoolean::CreateAsCopy(false).release(),
                TValueBoolean::CreateAsCopy(true).release(), false);
    vf.AddRange(QStringLiteral("Art_Nr"), Int(0), Int(2), false);
    // Stufe has no dictionary field, so ordinal 1 takes its text from the enumeration name
    // aaVerkauf, shown without the prefix.
    vf.AddRange(QStringLiteral("Stufe"), Int(1), Int(1), false);
    // The upper bound carries noon as half a day. The field behind this property is a date, so the
    // text must show the day alone.
    vf.AddRange(QStringLiteral("Datum"), TValueDateTime::CreateAsCopy(TDateTime::EncodeDate(2024, 3, 5)).release(),
                TValueDateTime::CreateAsCopy(TDateTime::EncodeDate(2024, 12, 31).Value() + 0.5).release(), false);
    // Raw values have four decimals: 15000 is 1.5 and -1234567 is -123.4567. The texts are
    // right-aligned to ten characters, which explains the leading blanks.
    vf.AddRange(QStringLiteral("Betrag"), TValueCurrency::CreateAsCopy(Currency::FromRaw(15000)).release(),
                TValueCurrency::CreateAsCopy(Currency::FromRaw(-1234567)).release(), false);
    // An empty lower bound gives an empty line in the list of Explanation, but "[leer]" in
    // SimpleExplanation.
    vf.AddRange(QStringLiteral("Name"), Text(QString()), Text(QStringLiteral("M*")), false);
    QString names;
    QString from;
    QString to;
    // Taken from the active settings, so the expected texts follow whatever decimal separator is
    // in force.
    const std::string sep(1, char(FormatSettings().DecimalSeparator.unicode()));
    vf.Explanation(TArtikel::StaticClass(), names, from, to);
    EXPECT_EQ(std::string("\tGRUPPE\r\n\tGESPERRT\r\n\tART_NR\r\n\tSTUFE\r\n\tDATUM\r\n\tBETRAG\r\n\tNAME\r\n"), names.toStdString());
    EXPECT_EQ(std::string("1\r\nNein\r\nEinkauf\r\nVerkauf\r\n05.03.2024\r\n    1" + sep + "5000\r\n\r\n"), from.toStdString());
    EXPECT_EQ(std::string("5\r\nJa\r\nLager\r\nVerkauf\r\n31.12.2024\r\n -123" + sep + "4567\r\nM*\r\n"), to.toStdString());

    EXPECT_EQ(std::string("GRUPPE  von  \"1\"  bis  \"5\"\r\n"
                             "GESPERRT  von  \"Nein\"  bis  \"Ja\"\r\n"
                             "ART_NR  von  \"Einkauf\"  bis  \"Lager\"\r\n"
                             "STUFE  von  \"Verkauf\"  bis  \"Verkauf\"\r\n"
                             "DATUM  von  \"05.03.2024\"  bis  \"31.12.2024\"\r\n"
                             "BETRAG  von  \"    1" + sep + "5000\"  bis  \" -123" + sep + "4567\"\r\n"
                             "NAME  von  [leer]  bis  \"M*\""),
              vf.SimpleExplanation(TArtikel::StaticClass()).toStdString());

    // Without a date field behind it the time is shown too; other floats with six decimals.
    TValueFilter other;
    // Three quarters of a day is 18:00. The upper bound is midnight and still shows its time.
    other.AddRange(QStringLiteral("Datum"), TValueDateTime::CreateAsCopy(TDateTime::EncodeDate(2024, 3, 5).Value() + 0.75).release(),
                   TValueDateTime::CreateAsCopy(TDateTime::EncodeDate(2024, 3, 6)).release(), false);
    other.AddRange(QStringLiteral("Wert"), TValueDouble::CreateAsCopy(2.5).release(), TValueDouble::CreateAsCopy(10).release(), false);
    other.Explanation(TFilterProbe::StaticClass(), names, from, to);
    EXPECT_EQ(std::string("05.03.2024 18:00:00\r\n2" + sep + "500000\r\n"), from.toStdString());
    EXPECT_EQ(std::string("06.03.2024 00:00:00\r\n10" + sep + "000000\r\n"), to.toStdString());
    // Value tests through property paths work on any object.
    TFilterProbe probe;
    // 0.8 of a day lies just after the lower bound of 0.75, so the time of day takes part in the
    // comparison. The number 3 lies within 2.5 to 10, and 11 then fails although the date still
    // fits.
    probe.datum = TDateTime::EncodeDate(2024, 3, 5).Value() + 0.8;
    probe.wert = 3;
    EXPECT_TRUE(other.ValueTest(&probe));
    probe.wert = 11;
    EXPECT_FALSE(other.ValueTest(&probe));

    // An ordinal outside the enumeration's texts.
    TValueFilter outside;
    // The dictionary has texts for ordinals 0 to 2. Asking for 7 raises a list error and does not
    // fall back to showing the number.
    outside.AddRange(QStringLiteral("Art_Nr"), Int(0), Int(7), false);
    EXPECT_THROW(outside.SimpleExplanation(TArtikel::StaticClass()), EListError);
}
