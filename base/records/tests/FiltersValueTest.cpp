// Value filters and the combined filter deliver exactly the records a plain scan selects, and
// their keys let the engine skip what cannot pass.

#include "base/records/tests/FiltersFixture.h"

#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccRecordSet.h"
#include "base/values/CTypInfo.h"
#include "base/values/Formula.h"
#include "base/values/Validators.h"

namespace {

// Gives up ownership and returns a raw pointer; the tests hand it straight to AddRange and do not
// delete it.
TValue* Int(int32_t v) { return TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), v).release(); }
TValue* Text(const QString& s) { return TValueStringWildCard::CreateAsCopy(s).release(); }

// Reads four bytes of the key in the machine's own byte order. With two 32-bit segments, offset 0
// is the first and offset 4 the second; memcpy avoids an unaligned read.
int32_t SegmentInt(const TKeyBuffer& kb, int offset)
{
    int32_t v = 0;
    std::memcpy(&v, kb.key + offset, 4);
    return v;
}

class ValueFilterTest : public FiltersFixture { };

} // namespace

// Checks the range in two ways: by walking whole indexes and counting reads, and by looking
// directly at the keys and the stop decision the filter gives the engine.
TEST_F(ValueFilterTest, RangeOnTheFirstSegmentBoundsTheScan)
{
    TValueFilter vf;
    vf.AddRange(QStringLiteral("Gruppe"), Int(10), Int(20), false);
    const auto expected = Reference([](const ArtikelRow& r) { return r.Gruppe >= 10 && r.Gruppe <= 20; });
    uint32_t reads = 0;
    EXPECT_EQ(expected, Walk(&vf, akGruppeNr, false, &reads));
    // One read per record delivered and one beyond the end: the engine starts at 10 and stops above 20.
    EXPECT_LE(reads, expected.size() + 2);
    EXPECT_EQ(expected, Walk(&vf, akGruppeNr, true));
    // On an index without the field every record is read and tested.
    EXPECT_EQ(expected, Walk(&vf, akNr, false, &reads));
    EXPECT_GE(reads, uint32_t(Count));

    TArtikel a;
    a.GetPB()->SetKeyNo(akGruppeNr);
    const TKeyBuffer start = vf.BuildStartKey(&a);
    const TKeyBuffer end = vf.BuildEndKey(&a);
    EXPECT_EQ(10, SegmentInt(start, 0));
    // Nr has no range here, so its segment takes the smallest value in the start key and the
    // largest in the end key. Otherwise rows of the border groups 10 and 20 would be cut off.
    EXPECT_EQ(INT32_MIN, SegmentInt(start, 4));
    EXPECT_EQ(20, SegmentInt(end, 0));
    EXPECT_EQ(INT32_MAX, SegmentInt(end, 4));
    ArtikelRow r = MakeRow(1);
    r.Gruppe = 20;
    // The upper bound belongs to the range: a key in group 20 reads on, and the first key in group
    // 21 ends the scan.
    EXPECT_FALSE(vf.StopFilter(&a, ArtikelKey(akGruppeNr, r)));
    r.Gruppe = 21;
    EXPECT_TRUE(vf.StopFilter(&a, ArtikelKey(akGruppeNr, r)));
}

TEST_F(ValueFilterTest, SeveralRangesOfOneFieldShareAHullButTestEachRange)
{
    TValueFilter vf;
    vf.AddRange(QStringLiteral("Gruppe"), Int(1), Int(3), true);
    // The last argument true adds the range to the entry that already exists for the field, and
    // the field name is matched without regard to case. That is why the count stays at 1.
    vf.AddRange(QStringLiteral("gruppe"), Int(5), Int(6), true);
    EXPECT_EQ(1, vf.Count());
    TValue* lo = nullptr;
    TValue* hi = nullptr;
    // The bounds returned are the hull of 1 to 3 and 5 to 6, that is 1 to 6. Group 4 lies inside
    // the hull, so the key range alone would let it through and the record test has to reject it.
    ASSERT_TRUE(vf.RangeAvailable(QStringLiteral("GRUPPE"), lo, hi));
    EXPECT_EQ(QStringLiteral("1"), lo->GetAsString());
    EXPECT_EQ(QStringLiteral("6"), hi->GetAsString());
    EXPECT_FALSE(vf.RangeAvailable(QStringLiteral("Nr"), lo, hi));
    const auto expected = Reference([](const ArtikelRow& r) { return (r.Gruppe >= 1 && r.Gruppe <= 3) || r.Gruppe == 5 || r.Gruppe == 6; });
    EXPECT_EQ(expected, Walk(&vf, akGruppeNr));
    EXPECT_EQ(expected, Walk(&vf, akGruppeNr, true));
    // Without reusing the validator a second entry is added and both must hold.
    vf.AddRange(QStringLiteral("Gruppe"), Int(2), Int(5), false);
    EXPECT_EQ(2, vf.Count());
    // The first entry allows 1, 2, 3, 5 and 6, the second 2 to 5. Both together leave 2, 3 and 5,
    // hence the exclusion of 4.
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Gruppe >= 2 && r.Gruppe <= 5 && r.Gruppe != 4; }),
              Walk(&vf, akGruppeNr));
}

// The range is on Nr, but the indexes sort by Gruppe first, so the matches lie in a short run
// inside each group. The filter has to jump from run to run, and the read limit fails if it walks
// through the groups instead.
TEST_F(ValueFilterTest, RangesOnTheSecondSegmentMakeTheScanJump)
{
    TValueFilter vf;
    vf.AddRange(QStringLiteral("Nr"), Int(1000), Int(1100), false);
    const auto expected = Reference([](const ArtikelRow& r) { return r.Nr >= 1000 && r.Nr <= 1100; });
    for (int8_t key : {akGruppeNr, akGruppeNrDesc}) {
        for (bool backward : {false, true}) {
            SCOPED_TRACE(testing::Message() << "key " << int(key) << (backward ? " backward" : " forward"));
            uint32_t reads = 0;
            // The set of rows must not depend on direction or index; the read count is taken for
            // each combination separately.
            EXPECT_EQ(expected, Walk(&vf, key, backward, &reads));
            // About three reads per group instead of a read per record.
            EXPECT_LT(reads, expected.size() + 4 * 37);
        }
    }
    // Order follows the index, descending numbers inside a group on the descending index.
    const std::vector<int32_t> ordered = WalkInOrder(&vf, akGruppeNrDesc, false);
    ASSERT_EQ(expected.size(), ordered.size());
    for (size_t i = 1; i < ordered.size(); ++i) {
        // Nr counts from 1 and rows from 0, so the row with number n is found at n - 1.
        const ArtikelRow& p = rows[size_t(ordered[i - 1] - 1)];
        const ArtikelRow& c = rows[size_t(ordered[i] - 1)];
        EXPECT_TRUE(p.Gruppe < c.Gruppe || (p.Gruppe == c.Gruppe && p.Nr > c.Nr));
    }

    TArtikel a;
    a.GetPB()->SetKeyNo(akGruppeNr);
    ArtikelRow r = MakeRow(1);
    r.Gruppe = 5;
    // Here nr is the second segment of the key just read, op is the result expected from
    // BuildStepKey, and second is the value it must leave in that segment. For example, key (5,
    // 50) read forward lies below 1000 and becomes (5, 1000) with foMin.
    struct Case {
        int32_t nr;
        bool descending;
        TFillOp op;
        int32_t second;
    } cases[] = {
        {50, false, foMin, 1000},      // below: go to the lower bound
        {1200, false, foMax, INT32_MAX}, // above: jump past the rest of the group
        {1050, false, foNone, 1050},   // inside: read on
        {1200, true, foMin, 1100},     // backward from above: go to the upper bound
        {50, true, foMax, INT32_MIN},  // backward from below: jump before the group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nr);
        r.Nr = c.nr;
        // BuildStepKey changes the key in place, so each case starts from a fresh one.
        TKeyBuffer kb = ArtikelKey(akGruppeNr, r);
        EXPECT_EQ(c.op, vf.BuildStepKey(&a, kb, c.descending, c.descending ? 7 : 6));
        // The group stays 5 even when the rest of it is skipped. Leaving the group is expressed by
        // the extreme value in the second segment, not by counting the group up or down.
        EXPECT_EQ(5, SegmentInt(kb, 0));
        EXPECT_EQ(c.second, SegmentInt(kb, 4));
    }
}

TEST_F(ValueFilterTest, RangesOnBothSegmentsTogether)
{
    TValueFilter vf;
    vf.AddRange(QStringLiteral("Gruppe"), Int(3), Int(30), false);
    vf.AddRange(QStringLiteral("Nr"), Int(400), Int(2600), false);
    // With true this range joins the Nr entry made just before. The hull then runs from 400 to
    // 2950, and rows from 2601 to 2899 have to be dropped by the record test.
    vf.AddRange(QStringLiteral("Nr"), Int(2900), Int(2950), true);
    const auto expected = Reference([](const ArtikelRow& r) {
        return r.Gruppe >= 3 && r.Gruppe <= 30 && ((r.Nr >= 400 && r.Nr <= 2600) || (r.Nr >= 2900 && r.Nr <= 2950));
    });
    // Index and direction may change which keys are skipped but not which rows pass, so all eight
    // combinations share one expected list.
    for (int8_t key : {akGruppeNr, akGruppeNrDesc, akNr, akNameNr})
        for (bool backward : {false, true}) {
            SCOPED_TRACE(testing::Message() << "key " << int(key) << (backward ? " backward" : " forward"));
            EXPECT_EQ(expected, Walk(&vf, key, backward));
        }
}

TEST_F(ValueFilterTest, PatternsOnTextsGiveKeyRangesAndTestTheText)
{
    TValueFilter vf;
    // A pattern is given as both the lower and the upper bound of the range.
    vf.AddRange(QStringLiteral("Name"), Text(QStringLiteral("CB*")), Text(QStringLiteral("CB*")), false);
    const auto expected = Reference([](const ArtikelRow& r) { return QByteArray(r.Name, 2) == "CB"; });
    // Stops the test if the data holds no matching name, since the comparisons below would then
    // prove nothing.
    ASSERT_FALSE(expected.empty());
    uint32_t reads = 0;
    EXPECT_EQ(expected, Walk(&vf, akNameNr, false, &reads));
    EXPECT_LE(reads, expected.size() + 2);
    EXPECT_EQ(expected, Walk(&vf, akNameNr, true));
    EXPECT_EQ(expected, Walk(&vf, akNr));

    TArtikel a;
    a.GetPB()->SetKeyNo(akNameNr);
    const TKeyBuffer start = vf.BuildStartKey(&a);
    const TKeyBuffer end = vf.BuildEndKey(&a);
    // The prefix turns into a key range over the 20-byte name. The start is filled up with zero
    // bytes and the end with bytes above 0x7F, so names that begin with CB fall between the two.
    EXPECT_EQ(QByteArray("CB") + QByteArray(18, '\0'), QByteArray(reinterpret_cast<const char*>(start.key), 20));
    EXPECT_EQ("CB", QByteArray(reinterpret_cast<const char*>(end.key), 2));
    for (int i = 2; i < 20; ++i)
        EXPECT_GT(end.key[i], 0x7F) << i;

    // A text range and a pattern on a later segment of the name index.
    TValueFilter both;
    both.AddRange(QStringLiteral("Name"), Text(QStringLiteral("B")), Text(QStringLiteral("D")), false);
    both.AddRange(QStringLiteral("Nr"), Int(100), Int(900), false);
    EXPECT_EQ(Reference([](const ArtikelRow& r) {
                  // The length is passed because the name is compared as a fixed field of 20
                  // bytes, padding included.
                  const QByteArray n(r.Name, 20);
                  // The upper bound is padded with 19 blanks to the field width. A blank-padded D
                  // equals it and passes, while DA is greater in its second byte and does not.
                  return n >= QByteArray("B") && n <= QByteArray("D") + QByteArray(19, ' ') && r.Nr >= 100 && r.Nr <= 900;
              }),
              Walk(&both, akNameNr));
}

// The name is the second segment here and the index ignores case, while the bounds of the filter
// respect it. Keys must be built to suit the index without changing the bounds that the record
// test uses.
TEST_F(ValueFilterTest, TextRangesOnACaseInsensitiveLaterSegment)
{
    TValueFilter vf;
    vf.AddRange(QStringLiteral("Name"), Text(QStringLiteral("CB*")), Text(QStringLiteral("CB*")), false);
    for (bool backward : {false, true}) {
        uint32_t reads = 0;
        EXPECT_EQ(Reference([](const ArtikelRow& r) { return QByteArray(r.Name, 2) == "CB"; }),
                  Walk(&vf, akGruppeNameCI, backward, &reads))
            << backward;
        // A few reads per group: to the first name with the prefix and past the last one.
        EXPECT_LT(reads, uint32_t(Count) / 10) << backward;
    }
    // A second range widens the hull; the record test still holds each range.
    vf.AddRange(QStringLiteral("Name"), Text(QStringLiteral("X")), Text(QStringLiteral("XZ")), true);
    const auto expected = Reference([](const ArtikelRow& r) {
        const QByteArray n(r.Name, 20);
        // Two ranges remain after the second AddRange: the prefix CB, and X up to XZ. XZ is padded
        // with 18 blanks to the 20 bytes of the field.
        return n.startsWith("CB") || (n >= QByteArray("X") && n <= QByteArray("XZ") + QByteArray(18, ' '));
    });
    EXPECT_EQ(expected, Walk(&vf, akGruppeNameCI));
    EXPECT_EQ(expected, Walk(&vf, akGruppeNameCI, true));
    // The stored bounds stay case-sensitive for the record test.
    TValue* lo = nullptr;
    TValue* hi = nullptr;
    ASSERT_TRUE(vf.RangeAvailable(QStringLiteral("Name"), lo, hi));
    EXPECT_FALSE(static_cast<TValueText*>(lo)->fCaseIn);
    EXPECT_FALSE(static_cast<TValueText*>(hi)->fCaseIn);
}

// One stored field answers to two names: Art_ID takes the id itself, Art_Nr the number inside the
// enumeration. Number 2 stands for the stored id 1002.
TEST_F(ValueFilterTest, EnumerationIdsAreFoundUnderTheirIdAndNumberNames)
{
    TValueFilter byId;
    byId.AddRange(QStringLiteral("Art_ID"), Int(1001), Int(1001), false);
    const auto expected = Reference([](const ArtikelRow& r) { return r.Art == 1001; });
    uint32_t reads = 0;
    EXPECT_EQ(expected, Walk(&byId, akArtNr, false, &reads));
    EXPECT_LE(reads, expected.size() + 2);

    TValueFilter byNr;
    byNr.AddRange(QStringLiteral("Art_Nr"), Int(2), Int(2), false);
    TArtikel a;
    a.GetPB()->SetKeyNo(akArtNr);
    // The number has to be translated into the id before it goes into the key. With a plain 2 in
    // the segment the scan would start and end at the wrong place.
    EXPECT_EQ(1002, SegmentInt(byNr.BuildStartKey(&a), 0));
    EXPECT_EQ(1002, SegmentInt(byNr.BuildEndKey(&a), 0));
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Art == 1002; }), Walk(&byNr, akArtNr, false, &reads));
    EXPECT_LE(reads, expected.size() + 2);

}

TEST_F(ValueFilterTest, ConditionsParametersAndFormulaBounds)
{
    TValueFilter vf;
    // The two zeros only hold the places of the bounds; the entries of exprList replace them in
    // the same order, low bound first.
    vf.AddRange(QStringLiteral("Gruppe"), Int(0), Int(0), false);
    vf.exprList = {QStringLiteral("=2+3"), QStringLiteral("=Filterparameter(\"bis\")")};
    // Without a leading equals sign the text is a property path, here a boolean one. Conditions
    // that start with the sign are evaluated as formulas.
    vf.SetExpression(QStringLiteral("Artikel.Gesperrt"));
    *vf.GetParamNames() = {QStringLiteral("von"), QStringLiteral("bis")};
    *vf.GetParamValues() = {QStringLiteral("1"), QStringLiteral("9")};
    // Has to run before the walk, because it computes the bounds: 2+3 gives 5 as the low one, and
    // the parameter bis gives 9 as the high one.
    vf.Resolve();
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Gruppe >= 5 && r.Gruppe <= 9 && r.Gesperrt; }),
              Walk(&vf, akGruppeNr));

    TFormula* f = vf.GetFormula();
    // Parameters are found by position, counted from 1, or by name. Position 0, a position past
    // the last one and an unknown name give an empty text instead of an error.
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"=Filterparameter(1)", "1"},   {"=Filterparameter(2)", "9"},   {"=Filterparameter(3)", ""},
        {"=Filterparameter(0)", ""},    {"=Filterparameter(\"von\")", "1"}, {"=Filterparameter(\"x\")", ""},
    };
    for (const Case& c : cases) {
        f->SetPropPathOrExpr(QString::fromUtf8(c.text));
        f->Eval();
        EXPECT_EQ(QString::fromUtf8(c.result), f->Result()->GetAsString()) << c.text;
    }

    // A condition alone makes the filter non-empty; the value test then passes everything.
    TValueFilter cond;
    EXPECT_TRUE(cond.GetIsEmpty());
    cond.SetExpression(QStringLiteral("=Artikel.Nr > 2990"));
    EXPECT_FALSE(cond.GetIsEmpty());
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Nr > 2990; }), Walk(&cond, akNr));

    // The process-wide context object is offered as "System".
    TArtikel context;
    // System.Gruppe in the formula below takes its value from this object, so the condition comes
    // down to Gruppe = 7.
    context.d.Gruppe = 7;
    TValueFilter::FExpressionContext() = TInstance(&context);
    TValueFilter sys;
    sys.SetExpression(QStringLiteral("=Artikel.Gruppe = System.Gruppe"));
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Gruppe == 7; }), Walk(&sys, akNr));
    // The context is shared by the whole process. It is reset before the local object goes out of
    // scope, so that later filters do not evaluate against it.
    TValueFilter::FExpressionContext() = TInstance();

    TValueFilter odd;
    odd.AddRange(QStringLiteral("Gruppe"), Int(0), Int(0), false);
    // A range needs one expression for each bound; a list with a single entry makes Resolve throw.
    odd.exprList = {QStringLiteral("=1")};
    EXPECT_THROW(odd.Resolve(), EAssertionFailed);
    TValueFilter bad;
    // The incomplete formula is accepted here without an error; the exception comes only when the
    // walk uses the filter.
    bad.SetExpression(QStringLiteral("=Artikel.Nr >"));
    EXPECT_THROW(Walk(&bad, akNr), EFormulaError);
}

TEST_F(ValueFilterTest, SecondaryFiltersNestAndRestore)
{
    TValueFilter primary;
    primary.AddRange(QStringLiteral("Gruppe"), Int(1), Int(10), false);
    TValueFilter user;
    user.AddRange(QStringLiteral("Nr"), Int(1), Int(1500), false);
    // The parameter holds LB37, the name of row 37, so the condition removes just that row from
    // the range. It is looked up in the lists of this filter, which must still work after the
    // filter is attached to another one.
    user.SetExpression(QStringLiteral("=Artikel.Name <> Filterparameter(1)"));
    *user.GetParamNames() = {QStringLiteral("a")};
    *user.GetParamValues() = {QStringLiteral("LB37")};
    TValueFilter more;
    more.AddRange(QStringLiteral("Gesperrt"), TValueBoolean::CreateAsCopy(true).release(),
                  TValueBoolean::CreateAsCopy(true).release(), false);

    // The primary filter has no condition of its own and takes over that of the added filter,
    // along with its range entry. The count therefore rises from 1 to 2.
    primary.AddSecondaryFilter(&user);
    EXPECT_EQ(2, primary.Count());
    EXPECT_EQ(user.Expression, primary.Expression);
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Gruppe >= 1 && r.Gruppe <= 10 && r.Nr <= 1500 && r.Nr != 37; }),
              Walk(&primary, akGruppeNr));
    primary.AddSecondaryFilter(&more);
    EXPECT_EQ(3, primary.Count());
    EXPECT_EQ(Reference([](const ArtikelRow& r) {
                  return r.Gruppe >= 1 && r.Gruppe <= 10 && r.Nr <= 1500 && r.Nr != 37 && r.Gesperrt;
              }),
              Walk(&primary, akGruppeNr));
    // Two calls take back the two additions: the count falls from 3 to 1 and the borrowed
    // condition disappears. A further call does nothing.
    primary.RemoveSecondaryFilter();
    primary.RemoveSecondaryFilter();
    primary.RemoveSecondaryFilter(); // nothing left to remove
    EXPECT_EQ(1, primary.Count());
    EXPECT_TRUE(primary.Expression.isEmpty());
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Gruppe >= 1 && r.Gruppe <= 10; }), Walk(&primary, akGruppeNr));
    // The borrowed entries still belong to their filters.
    EXPECT_EQ(1, user.Count());
    EXPECT_EQ(1, more.Count());

    TValueFilter withCond;
    withCond.SetExpression(QStringLiteral("=1"));
    // This filter brings a range but no condition, so it can be added although withCond has a
    // condition already. The next one brings a second condition, and that is refused.
    withCond.AddSecondaryFilter(&more);
    EXPECT_THROW(withCond.AddSecondaryFilter(&user), EAssertionFailed);
    // Clear drops the filter's own condition and the borrowed entry, but leaves the entry in the
    // filter that lent it.
    withCond.Clear();
    EXPECT_TRUE(withCond.GetIsEmpty());
    EXPECT_EQ(1, more.Count());
}

TEST_F(ValueFilterTest, UniversalFilterCombinesItsParts)
{
    TUniversalFilter uf;
    EXPECT_TRUE(uf.GetIsEmpty());
    uf.valueFilter()->AddRange(QStringLiteral("Gruppe"), Int(2), Int(30), false);
    uf.exprFilter()->expression = QStringLiteral("=Artikel.Betrag > 0");
    ArtikelRow lo = MakeRow(1);
    // Together the two keys span the whole groups 5 to 40, since Nr runs from the smallest to the
    // largest integer.
    lo.Gruppe = 5;
    lo.Nr = INT32_MIN;
    ArtikelRow hi = lo;
    hi.Gruppe = 40;
    hi.Nr = INT32_MAX;
    uf.SetKeyFilter(new TKeyFilter(ArtikelKey(akGruppeNr, lo), ArtikelKey(akGruppeNr, hi)));
    int events = 0;
    // The handler gets the record and decides through displayIf. Its answer is combined with the
    // other parts by a logical and, so it can remove rows but not bring back rejected ones.
    uf.onFilter = [&](TObject* sender, TObject* instance, bool& displayIf) {
        EXPECT_EQ(&uf, sender);
        ++events;
        displayIf = static_cast<TArtikel*>(instance)->d.Nr % 2 == 0;
    };
    uf.SetAnyFilter(new TExpressionFilter(QStringLiteral("=Artikel.Art_Nr <> 1")));
    EXPECT_FALSE(uf.GetIsEmpty());
    const auto expected = Reference([](const ArtikelRow& r) {
        // Groups 5 to 30 are what the value filter (2 to 30) and the key filter (5 to 40) have in
        // common. Art 1001 is the stored id for number 1 in the expression.
        return r.Gruppe >= 5 && r.Gruppe <= 30 && r.Betrag > 0 && r.Nr % 2 == 0 && r.Art != 1001;
    });
    uint32_t reads = 0;
    EXPECT_EQ(expected, Walk(&uf, akGruppeNr, false, &reads));
    EXPECT_GT(events, 0);
    EXPECT_EQ(expected, Walk(&uf, akGruppeNr, true));

    TArtikel a;
    a.GetPB()->SetKeyNo(akGruppeNr);
    EXPECT_EQ(5, SegmentInt(uf.BuildStartKey(&a), 0)); // the key filter's start is higher
    EXPECT_EQ(30, SegmentInt(uf.BuildEndKey(&a), 0));  // the value filter's end is lower
    // The key events may only narrow.
    uf.OnStartKey = [](TObject*, TObject*, TKeyBuffer& kb) { SetLongintKeySegment(kb, 0, 1); };
    uf.OnEndKey = [](TObject*, TObject*, TKeyBuffer& kb) { SetLongintKeySegment(kb, 0, 12); };
    // The start event proposes 1, which is below 5 and would widen the range, so 5 stays. The end
    // event proposes 12, which is below 30 and takes effect.
    EXPECT_EQ(5, SegmentInt(uf.BuildStartKey(&a), 0));
    EXPECT_EQ(12, SegmentInt(uf.BuildEndKey(&a), 0));
    EXPECT_EQ(Reference([](const ArtikelRow& r) {
                  return r.Gruppe >= 5 && r.Gruppe <= 12 && r.Betrag > 0 && r.Nr % 2 == 0 && r.Art != 1001;
              }),
              Walk(&uf, akGruppeNr));

    uf.Clear();
    EXPECT_FALSE(uf.GetIsEmpty()); // events stay
    uf.onFilter = nullptr;
    uf.OnStartKey = nullptr;
    uf.OnEndKey = nullptr;
    EXPECT_TRUE(uf.GetIsEmpty());
    // GetKeyFilter returns an object even after Clear, so a non-null pointer does not show that a
    // key range is set. Ask GetHasKeyFilter for that.
    EXPECT_NE(nullptr, uf.GetKeyFilter());
    EXPECT_FALSE(uf.GetHasKeyFilter());
    EXPECT_EQ(uint32_t(Count), Walk(&uf, akGruppeNr).size());
}

TEST_F(ValueFilterTest, UniversalFilterStopsWhenItsHandlerSaysSo)
{
    TUniversalFilter uf;
    int seen = 0;
    uf.onFilterStop = [&](TObject*, TObject*, bool& displayWhile) {
        ++seen;
        displayWhile = false;
    };
    EXPECT_TRUE(Walk(&uf, akNr).empty());
    // A single call proves that the scan ended at the first record. If the handler merely rejected
    // rows, it would have been called for the others too.
    EXPECT_EQ(1, seen);
    uf.onFilterStop = [&](TObject*, TObject* instance, bool& displayWhile) {
        displayWhile = static_cast<TArtikel*>(instance)->d.Nr < 100;
    };
    // Stopping at the first failing record equals the condition only because this index delivers
    // Nr ascending. On an index sorted by something else, rows below 100 could follow later.
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Nr < 100; }), Walk(&uf, akNr));
}

// Forms attach a combined filter to every list whether or not anything is in it: empty, it must
// step exactly like no filter (same rows, no extra reads, step operations allowed), and its key
// events alone still narrow the range.
TEST_F(ValueFilterTest, AnEmptyUniversalFilterStepsLikeNone)
{
    TUniversalFilter empty;
    uint32_t plainReads = 0, emptyReads = 0;
    // The walk without a filter sets the standard for both the order of rows and the number of
    // reads.
    const auto plain = WalkInOrder(nullptr, akGruppeNr, false, &plainReads);
    EXPECT_EQ(plain, WalkInOrder(&empty, akGruppeNr, false, &emptyReads));
    EXPECT_EQ(plainReads, emptyReads);
    EXPECT_EQ(WalkInOrder(nullptr, akNr, true), WalkInOrder(&empty, akNr, true));

    TArtikel a;
    a.GetPB()->SetFilter(&empty);
    EXPECT_NO_THROW(a.GetPB()->Get(33)) << "step first";
    EXPECT_EQ(a.GetPB()->status(), 0);
    a.GetPB()->SetFilter(nullptr);

    ArtikelRow from = MakeRow(1);
    from.Nr = 2990;
    empty.OnStartKey = [&](TObject*, TObject*, TKeyBuffer& key) { key = ArtikelKey(akNr, from); };
    // A start key event does not count as content, so the filter still reports itself empty
    // although it narrows the walk to 2990 and above. An empty filter must therefore still be
    // asked for its keys.
    EXPECT_TRUE(empty.GetIsEmpty());
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Nr >= 2990; }), Walk(&empty, akNr));
}

TEST_F(ValueFilterTest, AnEmptyKeyFilterIsLikeNone)
{
    TUniversalFilter plain;
    plain.valueFilter()->AddRange(QStringLiteral("Nr"), Int(10), Int(30), false);
    TUniversalFilter withEmpty;
    withEmpty.valueFilter()->AddRange(QStringLiteral("Nr"), Int(10), Int(30), false);
    // Called only for its effect: the filter now has a key filter without keys. Its empty buffers
    // must not be merged as bounds, or the range 10 to 30 would be lost.
    withEmpty.GetKeyFilter();
    TArtikel a;
    a.GetPB()->SetKeyNo(akNr);
    EXPECT_TRUE(SameKeyBuffer(plain.BuildStartKey(&a), withEmpty.BuildStartKey(&a)));
    EXPECT_TRUE(SameKeyBuffer(plain.BuildEndKey(&a), withEmpty.BuildEndKey(&a)));
    EXPECT_EQ(Walk(&plain, akNr), Walk(&withEmpty, akNr));
    EXPECT_EQ(Reference([](const ArtikelRow& r) { return r.Nr >= 10 && r.Nr <= 30; }), Walk(&withEmpty, akNr));
}

TEST_F(ValueFilterTest, ReferencesByFieldAndByPath)
{
    TArtikel a;
    a.d = MakeRow(28);
    TFieldRef byField(QStringLiteral("Name"));
    EXPECT_EQ(TValueStringWildCard::StaticClass(), byField.ValueClass(TArtikel::StaticClass()));
    std::unique_ptr<TValue> v = byField.CreateValue(&a);
    EXPECT_EQ(TValueStringWildCard::StaticClass(), v->ClassType());
    // The value read by field keeps the padding of the fixed-width text, so it is trimmed here.
    // The value read by path further down compares equal as it is.
    EXPECT_EQ(a.GetName(), v->GetAsString().trimmed());
    TFieldRef betrag(QStringLiteral("Betrag"));
    EXPECT_EQ(TValueCurrency::StaticClass(), betrag.ValueClass(TArtikel::StaticClass()));
    // Compares the raw integer amounts, so no rounding can hide a difference.
    EXPECT_EQ(int64_t(a.d.Betrag), static_cast<TValueCurrency*>(betrag.CreateValue(&a).get())->GetAsCurr().Raw());

    TPropRef byPath(QStringLiteral("Name"));
    EXPECT_EQ(TValueStringWildCard::StaticClass(), byPath.ValueClass(TArtikel::StaticClass()));
    EXPECT_EQ(a.GetName(), byPath.CreateValue(&a)->GetAsString());
    TPropRef gruppe(QStringLiteral("GRUPPE"));
    EXPECT_EQ(int32_t(a.d.Gruppe), static_cast<TValueOrd*>(gruppe.CreateValue(&a).get())->GetAsInteger());

    // An unknown name is accepted when the reference is created and fails only when a value is
    // requested. Field and path references throw different exceptions.
    TFieldRef missing(QStringLiteral("Fehlt"));
    EXPECT_THROW(missing.CreateValue(&a), EAssertionFailed);
    TPropRef noPath(QStringLiteral("Fehlt"));
    EXPECT_THROW(noPath.CreateValue(&a), EPropInfoError);
    EXPECT_THROW(byField.CreateValue(nullptr), EAssertionFailed);

    TInternalValueFilter ivf;
    TKeyFilter kf;
    EXPECT_THROW(ivf.Assign(&kf), EConvertError);
    TUniversalFilter u1;
    TUniversalFilter u2;
    // Assign is refused even between two combined filters, not just for a foreign type.
    EXPECT_THROW(u1.Assign(&u2), EConvertError);
    EXPECT_THROW(kf.Filter(nullptr), EAssertionFailed);
    TValueFilter vf;
    vf.AddRange(QStringLiteral("Nr"), Int(1), Int(2), false);
    EXPECT_THROW(vf.BuildStartKey(nullptr), EAssertionFailed);
}

TEST_F(ValueFilterTest, ExtendedReadsStopAtTheKeyPartOfACombinedFilter)
{
    TUniversalFilter uf;
    ArtikelRow lo = MakeRow(1);
    lo.Gruppe = 5;
    lo.Nr = INT32_MIN;
    ArtikelRow hi = lo;
    hi.Gruppe = 6;
    hi.Nr = INT32_MAX;
    uf.SetKeyFilter(new TKeyFilter(ArtikelKey(akGruppeNr, lo), ArtikelKey(akGruppeNr, hi)));
    // This part shapes only where First lands. It is not applied by the extended read that
    // follows.
    uf.exprFilter()->expression = QStringLiteral("=Artikel.Nr > 500");
    TArtikel a;
    TMkPB* pb = a.GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(akGruppeNr);
    pb->SetFilter(&uf);
    pb->First();
    ASSERT_EQ(0, pb->status());
    const int32_t first = a.d.Nr; // the first of group 5 above 500
    std::vector<TRecord*> list;
    // Without the other filter only the key part bounds the read.
    IntNextExtended(pb, nullptr, 100000, list, 36, true, false);
    pb->SetFilter(nullptr);
    std::vector<int32_t> got;
    for (TRecord* r : list) {
        got.push_back(int32_t(static_cast<TArtikel*>(r)->d.Nr));
        // The read fills the list with records that the caller has to delete.
        delete r;
    }
    std::sort(got.begin(), got.end());
    // The read includes the current record and goes on to the end of group 6. Group 6 arrives
    // complete, with its numbers up to 500, because only the key range was in force.
    EXPECT_EQ(Reference([&](const ArtikelRow& r) { return (r.Gruppe == 5 && r.Nr >= first) || r.Gruppe == 6; }), got);
}
