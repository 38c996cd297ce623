/*
 * Builds a small database folder on disk and opens it as a dictionary for the tests. Key segments
 * are assembled into file specifications, and the engine creates the catalogue files from them.
 * The writer then enters tables, fields, indexes and relations as catalogue records through its
 * own empty dictionary, which it makes the catalogue dictionary for the length of each call. The
 * catalogue files must exist before the first entry is written. Table and field ids are handed out
 * in order of entry, so the tests can rely on fixed numbers.
 */
#include "base/records/tests/SSMkAccDDFixture.h"

#include "base/records/SSMkAccKeys.h"

#include <QtCore/QFile>

// The position counts from 1, so callers add one to a column offset. Bit 0x100 is set here for
// each segment and callers leave it out: flags 0x03 become 0x103.
TKeySpec KeySeg(uint16_t pos, uint16_t len, uint16_t flags, uint8_t type)
{
    TKeySpec k {};
    k.KeyPos = pos;
    k.KeyLen = len;
    k.KeyFlags = uint16_t(flags | 0x100);
    k.KeyType = type;
    return k;
}

// The segments of all keys come in one flat list, in key order. It has to fit into KeyBuff, as the
// loop does not check the length.
int16_t CreateEngineFile(const QString& fileName, uint16_t recordLen, const std::vector<TKeySpec>& segs)
{
    TFileSpec spec {};
    spec.RecordLen = recordLen;
    spec.PageSize = 4096;
    uint16_t keys = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
        spec.KeyBuff[i] = segs[i];
        // Flag 0x10 says that the key goes on in the next segment, so just the last segment of a
        // key is counted. Field.ddf passes eight segments, three of them with this flag, which
        // makes five keys.
        if (!(segs[i].KeyFlags & 0x10))
            ++keys;
    }
    spec.Indices = keys;
    return CreateFile(fileName, spec, -1);
}

namespace {
// These are the flag values of the engine's key segments. The Flags column of the index records
// uses another bit for ignoring case, see AddTable.
constexpr uint16_t DUP = 0x01, MOD = 0x02, SEG = 0x10, NOCASE = 0x400;
constexpr uint8_t STR = 0, INT = 1, UNS = 14;
} // namespace

CatalogueWriter::CatalogueWriter(const QString& f) : folder(f)
{
    fDict = TDictionary::CreateEmpty(QStringLiteral("Writer"), f, 0);
}

CatalogueWriter::~CatalogueWriter()
{
    // The catalogue dictionary is reset before the delete, so that it can't be left pointing to
    // the freed object.
    SetCatalogueDictionary(nullptr);
    delete fDict;
}

void CatalogueWriter::CreateCatalogueFiles()
{
    const QString d = fDict->fLocation;
    // ASSERT_EQ returns from the lambda and not from the method, so a file that fails is reported
    // and the following ones are still created.
    auto ok = [](int16_t st) { ASSERT_EQ(0, st); };
    ok(CreateEngineFile(d + "File.ddf", 97, {KeySeg(1, 2, 0, UNS), KeySeg(3, 20, MOD | NOCASE, STR)}));
    // Key numbers follow from the order of the segments. The last key joins positions 3, 26 and
    // 30, that is table, offset and decimals, and the tests search it with SetKeyFileOffsetDec.
    ok(CreateEngineFile(d + "Field.ddf", 32,
                        {KeySeg(1, 2, 0, UNS), KeySeg(3, 2, DUP, UNS), KeySeg(5, 20, DUP | MOD | NOCASE, STR),
                         KeySeg(3, 2, MOD | SEG, UNS), KeySeg(5, 20, MOD | NOCASE, STR),
                         KeySeg(3, 2, DUP | MOD | SEG, UNS), KeySeg(26, 2, DUP | MOD | SEG, UNS),
                         KeySeg(30, 1, DUP | MOD, UNS)}));
    ok(CreateEngineFile(d + "Index.ddf", 10,
                        {KeySeg(1, 2, DUP, UNS), KeySeg(3, 2, DUP, UNS), KeySeg(1, 2, MOD | SEG, UNS),
                         KeySeg(5, 2, MOD | SEG, UNS), KeySeg(7, 2, MOD, UNS)}));
    // The three attribute files share one layout: 2 bytes id, 1 byte type, 2 bytes size and 2048
    // bytes content give the length 2053. Their key over id and type has no DUP, so an id takes
    // one record of a type in each file.
    for (const char* f : {"Attrib.ddf", "EAttrib.ddd", "DAttrib.ddd"})
        ok(CreateEngineFile(d + f, 2053, {KeySeg(1, 2, MOD | SEG, UNS), KeySeg(3, 1, MOD, STR)}));
    ok(CreateEngineFile(d + "DIndex.ddd", 66,
                        {KeySeg(1, 2, MOD, UNS), KeySeg(3, 2, MOD | SEG, UNS), KeySeg(5, 2, MOD, UNS),
                         KeySeg(3, 2, MOD | SEG, UNS), KeySeg(7, 60, MOD | NOCASE, STR)}));
    ok(CreateEngineFile(d + "DRelate.ddd", 172,
                        {KeySeg(1, 2, 0, UNS), KeySeg(7, 2, MOD | SEG, UNS), KeySeg(11, 40, MOD | NOCASE, STR),
                         KeySeg(3, 2, MOD | SEG, UNS), KeySeg(51, 40, MOD | NOCASE, STR)}));
    ok(CreateEngineFile(d + "DOwner.ddd", 75, {KeySeg(1, 2, MOD, UNS), KeySeg(3, 64, MOD | NOCASE, STR)}));
    ok(CreateEngineFile(d + "Enum.ddd", 111,
                        {KeySeg(1, 4, MOD, INT), KeySeg(5, 4, MOD | SEG, INT), KeySeg(1, 4, MOD, INT)}));
    ok(CreateEngineFile(d + "Domain.ddd", 228, {KeySeg(1, 2, 0, 15), KeySeg(3, 20, MOD | NOCASE, STR)}));
}

int16_t CatalogueWriter::AddTable(const QString& name, const QString& location, const std::vector<ColDef>& cols,
                                  const std::vector<IdxDef>& idx, bool withOwner)
{
    // The records below are given no dictionary of their own; they are written through the one set
    // here until it is reset at the end.
    SetCatalogueDictionary(fDict);
    const int16_t id = nextTable++;
    TDDTable t;
    t.d.Id = id;
    t.SetName(name);
    t.SetLocation(location);
    t.SetReserved(QString());
    t.GetPB()->Insert();

    std::vector<int16_t> ids;
    std::vector<int16_t> offsets;
    int16_t offset = 0;
    // Columns lie one after the other without gaps. The sizes 4, 4, 20 and 4 of Posten give the
    // offsets 0, 4, 8 and 28, and the final sum 32 is the record length of the data file.
    for (const ColDef& c : cols) {
        TDDField f;
        f.d.Id = nextField++;
        f.d.File = id;
        f.SetName(c.name);
        f.d.DataType = c.type;
        f.d.Offset = offset;
        f.d.Size = c.size;
        f.GetPB()->Insert();
        ids.push_back(int16_t(f.d.Id));
        offsets.push_back(offset);
        offset = int16_t(offset + c.size);
    }
    // Table ids start at 1 and the list at 0, so the fields of table 2 are kept in slot 1.
    if (int(fieldIds.size()) < id)
        fieldIds.resize(size_t(id));
    fieldIds[size_t(id - 1)] = ids;

    std::vector<TKeySpec> segs;
    for (size_t k = 0; k < idx.size(); ++k) {
        const IdxDef& ix = idx[k];
        for (size_t p = 0; p < ix.cols.size(); ++p) {
            const ColDef& c = cols[size_t(ix.cols[p])];
            // Each part but the last one of an index is marked as continued, in the catalogue
            // record and in the engine segment alike.
            const bool more = p + 1 < ix.cols.size();
            TDDIndex x;
            x.d.File = id;
            x.d.Field = ids[size_t(ix.cols[p])];
            x.d.Number = int16_t(k);
            x.d.Part = int16_t(p);
            // The catalogue marks an index that ignores case with 0x20, the engine with NOCASE.
            // The name index of Konto, with duplicates and without a name, gets 0x01 + 0x02 + 0x20
            // = 0x23 here and 0x403 in the flags below, which KeySeg turns into 0x503.
            x.d.Flags = int16_t((ix.dup ? 0x01 : 0) | 0x02 | (more ? 0x10 : 0) | (ix.caseIn ? 0x20 : 0)
                                | (ix.name.isEmpty() ? 0 : 0x80));
            x.GetPB()->Insert();
            const uint16_t flags = uint16_t((ix.dup ? DUP : 0) | MOD | (more ? SEG : 0) | (ix.caseIn ? NOCASE : 0));
            segs.push_back(KeySeg(uint16_t(offsets[size_t(ix.cols[p])] + 1), uint16_t(c.size), flags,
                                  c.type == 0 ? STR : c.type));
        }
        // A name is entered once for the whole index, not for each part. An index without a name
        // gets no such record.
        if (!ix.name.isEmpty()) {
            TDDDIndex n;
            n.d.Id = nextDIndex++;
            n.d.File = id;
            n.d.Number = int16_t(k);
            n.SetName(ix.name);
            n.GetPB()->Insert();
        }
    }
    if (withOwner) {
        TDDDOwner o;
        o.d.File = id;
        o.SetLocation(location);
        o.SetName(QString());
        o.GetPB()->Insert();
    }
    // An existing file is kept, so a catalogue file can itself be entered as a table, as is done
    // for File.ddf. The location is appended directly, so fLocation has to end with a separator.
    if (!QFile::exists(fDict->fLocation + location))
        EXPECT_EQ(0, CreateEngineFile(fDict->fLocation + location, uint16_t(offset), segs));
    SetCatalogueDictionary(nullptr);
    return id;
}

// The table counts from 1 and the column from 0: FieldId(1, 2) is the third column of the first
// table. Neither is checked.
int16_t CatalogueWriter::FieldId(int16_t table, int col) const { return fieldIds[size_t(table - 1)][size_t(col)]; }

// The caller chooses the id; no counter is kept for relations. pIndex and fIndex are index numbers
// from 0 within their tables.
void CatalogueWriter::AddRelation(int16_t id, const QString& name, const QString& inverse, int16_t pTable,
                                  int16_t pIndex, int16_t fTable, int16_t fIndex, TRelationKind kind, TDeleteRule rule,
                                  const std::vector<std::pair<int16_t, int16_t>>& den)
{
    SetCatalogueDictionary(fDict);
    TDDDRelate r;
    r.d.ID = id;
    r.d.PID = pTable;
    r.d.PIndex = pIndex;
    r.d.FID = fTable;
    r.d.FIndex = fIndex;
    r.SetName(name);
    r.SetInversename(inverse);
    r.d.Kind = kind;
    r.d.DeleteCascade = rule;
    for (size_t i = 0; i < den.size(); ++i) {
        r.SetDenLeftId(int(i), den[i].first);
        r.SetDenRightId(int(i), den[i].second);
    }
    r.GetPB()->Insert();
    SetCatalogueDictionary(nullptr);
}

void CatalogueWriter::AddAttrib(int16_t fieldId, char type, const QByteArray& content, bool extended)
{
    SetCatalogueDictionary(fDict);
    // The extended form is held and filled through the base class; which of the two was created
    // decides where the record is inserted.
    std::unique_ptr<TDDAttrib> a(extended ? new TDDEAttrib : new TDDAttrib);
    a->d.Id = fieldId;
    a->d.Type = type;
    a->SetBuffer(content);
    a->GetPB()->Insert();
    SetCatalogueDictionary(nullptr);
}

void CatalogueTest::SetUp()
{
    // The folder comes first, because the writer takes its path and puts the catalogue files
    // there.
    folder = std::make_unique<qktest::TempFolder>();
    writer = std::make_unique<CatalogueWriter>(folder->path());
    writer->CreateCatalogueFiles();
}

void CatalogueTest::CloseAll()
{
    // The list owns its dictionaries. A test that deletes one itself has to take it off the list,
    // or it would be deleted twice.
    for (TDictionary* d : opened)
        delete d;
    opened.clear();
}

void CatalogueTest::TearDown()
{
    // The opened dictionaries go first, then the writer with its own dictionary, and the folder
    // they all work in goes last.
    CloseAll();
    writer.reset();
    folder.reset();
}

void CatalogueTest::BuildSample()
{
    // As the first entries of a fresh writer, Konto becomes table 1 with the fields 1 to 3 and
    // Posten table 2 with the fields 4 to 7. The tests use these numbers directly, so the order
    // must stay.
    const int16_t konto = writer->AddTable(
        QStringLiteral("Konto"), QStringLiteral("Konto.dat"),
        {{QStringLiteral("Nr"), 1, 4}, {QStringLiteral("Name"), 0, 20}, {QStringLiteral("Saldo"), 1, 4}},
        {{{0}, false, QStringLiteral("Kontonummer")}, {{1}, true, QString(), true}});
    const int16_t posten = writer->AddTable(QStringLiteral("Posten"), QStringLiteral("Posten.dat"),
                                            {{QStringLiteral("Nr"), 1, 4},
                                             {QStringLiteral("Konto"), 1, 4},
                                             {QStringLiteral("Text"), 0, 20},
                                             {QStringLiteral("Betrag"), 1, 4}},
                                            {{{0}}, {{1}, true}, {{3}, true}});
    // The relation joins index 0 of Konto, over Nr, with index 1 of Posten, over Konto, which
    // allows duplicates.
    writer->AddRelation(1, QStringLiteral("KontoPosten"), QStringLiteral("PostenKonto"), konto, 0, posten, 1, rkN1,
                        drRestrict);
}

TDictionary* CatalogueTest::Open(bool cached)
{
    TDictionary* d = CreateDictionaryEx(QStringLiteral("Daten"), folder->path(), 0, cached, false);
    // The dictionary is listed after a successful open; when the open throws, nothing has to be
    // taken off the list.
    opened.push_back(d);
    return d;
}
