// Segment rows and the split long texts of extended structures over a real client database:
// streams of any length written and read back unchanged, segment numbering, the rows outside a
// stream, the removal of a master's segments and the texts split between node and segments.

#include "datamodel/records/DMandantKlErwGliederung.h"
#include "datamodel/records/DMandantKlSegment.h"

#include "base/records/BaseRecords.h"

#include "MandantFixture.h"

#include <memory>
#include <vector>

namespace {

// Byte patterns are pushed through TMultiRecStream for a master record, and the resulting rows are
// then either read back as a stream or listed straight from the table. The fixture's static
// helpers split that work: one produces the bytes, one writes them, one reads them, one lists the
// rows with their numbers and sizes. The later tests go through the text setters of TErwGliederung
// instead, where a first part stays in the node and the rest goes to segment rows. The two row
// classes are crossed against their names there: rich text overflows into TErwGliederungDaten, the
// data text into TErwGliederRTFDaten.
class Segment : public MandantFixture {
protected:
    // The pattern repeats only after 251 bytes, which shares no factor with 1024 or 4096, so
    // swapped or shifted segments do not compare equal. It does contain zero bytes, the first at
    // index 143 (143 * 7 + 3 = 1004 = 4 * 251).
    static QByteArray muster(int n)
    {
        QByteArray b(n, '\0');
        for (int i = 0; i < n; ++i)
            b[i] = char((i * 7 + 3) % 251);
        return b;
    }

    // The stream starts empty, so the bytes replace what the master had before. Save has to follow
    // Write, since the tests look at the stored rows right afterwards.
    static void schreiben(TRecord* master, TDataSegmentClass cls, const QByteArray& bytes, bool exakt)
    {
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(master, cls, exakt));
        s->Write(bytes.constData(), int(bytes.size()));
        s->Save();
    }

    // The buffer takes its length from the stream. With exakt set that is the length once written;
    // without it the tail of the last segment may be counted too, so callers cut the result
    // themselves.
    static QByteArray lesen(TRecord* master, TDataSegmentClass cls, bool exakt)
    {
        TMultiRecStream s(master, cls, exakt);
        QByteArray b(s.GetSize(), '\0');
        s.Read(b.data(), int(b.size()));
        return b;
    }

    // (segment number, used bytes up to the last non-zero byte) of every row of Seg.
    template <class Seg>
    static std::vector<std::pair<int, int>> zeilen()
    {
        // Trailing zeros are cut as padding, so data that really ends in zero would be reported
        // too short. The walk covers the whole table and not one master, which works as long as a
        // test fills it for a single master.
        std::vector<std::pair<int, int>> z;
        Seg s;
        s.GetPB()->SetStatusFilter({9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            QByteArray d = s.GetData();
            while (!d.isEmpty() && d.back() == '\0')
                d.chop(1);
            z.emplace_back(s.GetSegNo(), int(d.size()));
        }
        return z;
    }

    static std::unique_ptr<TBaseExport> export_()
    {
        return qktest::MandantTestDb::Insert<TBaseExport>([](TBaseExport&) {});
    }
    static std::unique_ptr<TErwGliederung> knoten()
    {
        return qktest::MandantTestDb::Insert<TErwGliederung>([](TErwGliederung& k) { k.SBezeichnung(QStringLiteral("K")); });
    }
};

TEST_F(Segment, ExportStreamIsCutIntoNumberedSegments)
{
    auto ex = export_();
    // Zero bytes are replaced because zeilen could not tell them from padding at the end of a
    // segment. 5000 bytes then give 4096 in segment 1 and 5000 - 4096 = 904 in segment 2.
    const QByteArray daten = muster(5000).replace('\0', 'x');
    schreiben(ex.get(), TExportdaten::StaticClass(), daten, false);
    EXPECT_EQ(zeilen<TExportdaten>(), (std::vector<std::pair<int, int>> {{1, 4096}, {2, 904}}));
    // Read without the exact length, the stream may be longer than what was written, hence the cut
    // to 5000.
    EXPECT_EQ(lesen(ex.get(), TExportdaten::StaticClass(), false).left(5000), daten);
}

TEST_F(Segment, SegmentSizesOfTheTables)
{
    struct Fall {
        TDataSegmentClass cls;
        int groesse;
    };
    const Fall faelle[] = {
        {TExportdaten::StaticClass(), 4096},        {TImportdaten::StaticClass(), 4096},
        {TBenutzerdaten::StaticClass(), 1024},      {TBFilterdaten::StaticClass(), 1024},
        {TErwGliederungDaten::StaticClass(), 1024}, {TErwGliederRTFDaten::StaticClass(), 1024},
        {TErwGldExportDaten::StaticClass(), 4096},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.groesse);
        // The class reference creates the record, and the cast then checks that it is a segment at
        // all before its size is asked for.
        std::unique_ptr<TRecord> r(f.cls->Create());
        auto* seg = dynamic_cast<TDataSegment*>(r.get());
        ASSERT_NE(seg, nullptr);
        EXPECT_EQ(seg->GetSegmentSize(), f.groesse);
    }
}

TEST_F(Segment, StreamsOfAnyLengthReadBackUnchanged)
{
    auto einst = qktest::MandantTestDb::Insert<TBaseBenutzereinst>([](TBaseBenutzereinst&) {});
    // The lengths lie on both sides of the end of a 1024 byte segment, and 70000 needs at least 69
    // rows. One master serves all rounds, so each write also has to replace the rows of the round
    // before. The pattern holds zero bytes, so the length cannot be found by looking for a zero.
    for (int n : {0, 1, 1019, 1020, 1021, 1024, 2048, 5000, 70000}) {
        SCOPED_TRACE(n);
        const QByteArray daten = muster(n);
        schreiben(einst.get(), TBenutzerdaten::StaticClass(), daten, true);
        EXPECT_EQ(lesen(einst.get(), TBenutzerdaten::StaticClass(), true), daten);
    }
}

// The text ends exactly with the segment: no second, empty row may follow.
TEST_F(Segment, ASettingOf1024BytesFillsOneSegment)
{
    auto einst = qktest::MandantTestDb::Insert<TBaseBenutzereinst>([](TBaseBenutzereinst&) {});
    schreiben(einst.get(), TBenutzerdaten::StaticClass(), QByteArray(1024, 'a'), false);
    EXPECT_EQ(zeilen<TBenutzerdaten>(), (std::vector<std::pair<int, int>> {{1, 1024}}));
}

TEST_F(Segment, RowsNumberedZeroOrBelowAreNoPartOfTheStream)
{
    auto filter = qktest::MandantTestDb::Insert<TBaseBFilter>([](TBaseBFilter&) {});
    schreiben(filter.get(), TBFilterdaten::StaticClass(), QByteArray("abc"), false);
    // These rows carry the master's id like real segments, so their number alone must keep them
    // out. If they counted, UsedCount would be 3 and the stream would begin with the foreign
    // bytes.
    for (int16_t nr : {int16_t(0), int16_t(-1)})
        qktest::MandantTestDb::Insert<TBFilterdaten>([&](TBFilterdaten& s) {
            s.SBFilter(filter.get());
            s.SetSegNo(nr);
            s.SetData(QByteArray("fremd"));
        });
    TMultiRecStream s(filter.get(), TBFilterdaten::StaticClass(), false);
    EXPECT_EQ(s.UsedCount(), 1);
    QByteArray b(3, '\0');
    s.Read(b.data(), 3);
    EXPECT_EQ(b, QByteArray("abc"));
}

TEST_F(Segment, TheSegmentNamesItsMaster)
{
    auto ex = export_();
    TExportdaten s;
    s.Init();
    s.SExport(ex.get());
    EXPECT_EQ(int32_t(s.fExport_ID), int32_t(ex->fID));
    ASSERT_NE(s.LExport(), nullptr);
    EXPECT_EQ(s.LExport()->fID, int32_t(ex->fID));
    // Without a master the getter must return null and not the export it returned before.
    s.SExport(nullptr);
    EXPECT_EQ(s.LExport(), nullptr);
}

TEST_F(Segment, RemovingTheMasterRemovesItsSegments)
{
    auto exp = qktest::MandantTestDb::Insert<TErwGliederungExport>([](TErwGliederungExport& e) { e.fCode = 1; });
    // Two segments of 4096 bytes hold only 8192, so 9000 bytes take three.
    schreiben(exp.get(), TErwGldExportDaten::StaticClass(), muster(9000), true);
    EXPECT_EQ(zeilen<TErwGldExportDaten>().size(), 3u);
    std::vector<int> nummern;
    // The getter may return null when there is no segment. Otherwise the loop moves the returned
    // record itself from row to row until its status is no longer 0.
    for (TErwGldExportDaten* d = exp->LErwGldExportDaten_Segment(); d && d->GetPB()->status() == 0; d->GetPB()->Next())
        nummern.push_back(d->GetSegNo());
    EXPECT_EQ(nummern, (std::vector<int> {1, 2, 3}));
    exp->GetPB()->Remove();
    ASSERT_EQ(exp->GetPB()->status(), 0);
    EXPECT_TRUE(zeilen<TErwGldExportDaten>().empty());
}

TEST_F(Segment, RichTextSplitsAtTheFirstPart)
{
    auto k = knoten();
    struct Fall {
        int laenge;
        int ueberlauf;
    };
    // The node itself takes 2048 bytes, the rows take the rest: 2048 leaves nothing over, 2049
    // leaves 1 and 5000 leaves 5000 - 2048 = 2952. The node is the same in each round, so the
    // overflow is replaced each time.
    for (const Fall& f : {Fall {100, 0}, Fall {2048, 0}, Fall {2049, 1}, Fall {5000, 2952}}) {
        SCOPED_TRACE(f.laenge);
        // Five bytes are replaced by five, so the length under test stays as it is while the text
        // begins like rich text.
        const QByteArray rtf = QByteArray(f.laenge, 'r').replace(0, 5, "{\\rtf");
        k->SRTFText(rtf);
        k->GetPB()->Update();
        EXPECT_EQ(lesen(k.get(), TErwGliederungDaten::StaticClass(), true).size(), f.ueberlauf);
        // A new object loads the node by its id, so the text must come from the database and not
        // from what k still holds.
        TErwGliederung neu;
        neu.SetKeyID(k->fID);
        neu.GetPB()->Curr();
        EXPECT_EQ(neu.LRTFText(), rtf);
    }
    // The data text's rows stay untouched by the rich text.
    EXPECT_TRUE(zeilen<TErwGliederRTFDaten>().empty());
}

TEST_F(Segment, AShorterRichTextLeavesNoTraceOfALongerOne)
{
    auto k = knoten();
    // The long text is replaced before any Update. Its 6000 - 2048 = 3952 bytes beyond the first
    // part must not turn up as rows when the short one is stored.
    k->SRTFText(QByteArray(6000, 'a'));
    k->SRTFText(QByteArray("{\\rtf kurz}"));
    k->GetPB()->Update();
    EXPECT_TRUE(zeilen<TErwGliederungDaten>().empty());
    EXPECT_EQ(k->LRTFText(), QByteArray("{\\rtf kurz}"));
}

TEST_F(Segment, DataTextReadsBackWhole)
{
    auto k = knoten();
    // 300 characters go beyond the first part of 254, and the umlauts replace three characters by
    // three, so the length stays 300.
    const QString lang = QString(300, QLatin1Char('d')).replace(10, 3, QStringLiteral("äöü"));
    k->SDaten(lang);
    k->GetPB()->Update();
    EXPECT_EQ(k->LDaten(), lang);
    EXPECT_TRUE(zeilen<TErwGliederungDaten>().empty());

    // Exactly 254 characters fit into the node. The rows that the longer text before it needed
    // must be gone after the update.
    const QString genau(254, QLatin1Char('e'));
    k->SDaten(genau);
    k->GetPB()->Update();
    EXPECT_EQ(k->LDaten(), genau);
    EXPECT_TRUE(zeilen<TErwGliederRTFDaten>().empty());
}

TEST_F(Segment, ABlankAtTheEndOfTheFirstPartIsKept)
{
    auto k = knoten();
    // The blank is character 254, the last one of the first part. If trailing blanks were trimmed
    // from the node's field, the parts would join without it.
    const QString text = QString(253, QLatin1Char('f')) + QStringLiteral(" weiter");
    k->SDaten(text);
    k->GetPB()->Update();
    TErwGliederung neu;
    neu.SetKeyID(k->fID);
    neu.GetPB()->Curr();
    EXPECT_EQ(neu.LDaten(), text);
}

TEST_F(Segment, TextsOfANewNodeAreStoredWithItsInsert)
{
    const QString daten = QString(400, QLatin1Char('n'));
    const QByteArray rtf(3000, 'q');
    TErwGliederung k;
    k.Init();
    k.SDaten(daten);
    k.SRTFText(rtf);
    EXPECT_EQ(k.LDaten(), daten);
    // Before the insert the node has no id that a row could refer to, so the overflow has to wait
    // in the object; the text can be read from there already.
    EXPECT_TRUE(zeilen<TErwGliederRTFDaten>().empty());
    k.GetPB()->Insert();
    ASSERT_EQ(k.GetPB()->status(), 0);
    TErwGliederung neu;
    neu.SetKeyID(k.fID);
    neu.GetPB()->Curr();
    EXPECT_EQ(neu.LDaten(), daten);
    EXPECT_EQ(neu.LRTFText(), rtf);
    // No row names the node id 0.
    for (const auto& z : zeilen<TErwGliederRTFDaten>())
        EXPECT_GT(int32_t(z.first), 0);
    // Segment 1 of node 0 is looked up by its key: status 4 says that no such row was written
    // before the node got its id.
    TErwGliederRTFDaten s;
    s.SetKeyErwGliederungIDSegment(0, 1);
    s.GetPB()->SetStatusFilter({4});
    s.GetPB()->Curr();
    EXPECT_EQ(s.GetPB()->status(), 4);
}

TEST_F(Segment, PlainRichTextRoundTrip)
{
    auto k = knoten();
    // Plain text goes in and comes out, while the stored form is rich text. The umlaut shows that
    // the conversion works in both directions.
    k->SRTFText_Unf(QStringLiteral("Umsatzerlöse gesamt"));
    k->GetPB()->Update();
    EXPECT_EQ(k->LRTFText_Unf(), QStringLiteral("Umsatzerlöse gesamt"));
    EXPECT_TRUE(k->LRTFText().startsWith("{\\rtf"));
}

} // namespace
