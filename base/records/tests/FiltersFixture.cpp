/*
 * Describes one packed row layout three times: as class properties, as dictionary fields and
 * indexes, and as key segments of the table file. SetUp needs the base fixture's dictionary first,
 * then registers the table, creates the file and inserts generated rows, keeping a copy of each in
 * memory. The walking methods scan the table through a record object with a filter attached, while
 * Reference applies a plain predicate to the copies, so a test can compare both number lists. The
 * three descriptions must agree on offsets, lengths and index order.
 */
#include "base/records/tests/FiltersFixture.h"

#include "base/records/SSMkAccKeys.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/PseudoProp.h"

#include <algorithm>
#include <cstring>

namespace {
// Static, so it outlives a single test; TearDown clears its info pointer because the dictionary
// objects are built anew by SetUp.
TTableInfo tiArtikel {QStringLiteral("Artikel"), {}, &g_testDict};

// Position is one-based, unlike the offsets given to TField. Members not named here stay zero.
TKeySpec keySeg(uint16_t pos, uint16_t len, uint16_t flags, uint8_t type)
{
    TKeySpec k {};
    k.KeyPos = pos;
    k.KeyLen = len;
    k.KeyFlags = flags;
    k.KeyType = type;
    return k;
}
} // namespace

// The function-local static gives every caller the same type info. The list order fixes the
// ordinals: 0 is aaEinkauf, 1 aaVerkauf, 2 aaLager.
PTypeInfo ArtikelArtTypeInfo()
{
    static TSyntheticEnumTI ti(QStringLiteral("TArtikelArt"),
                               {QStringLiteral("aaEinkauf"), QStringLiteral("aaVerkauf"), QStringLiteral("aaLager")});
    return ti.GetPPTI();
}

QK_DEFINE_CLASS_EX(TArtikel, "FiltersFixture", [](auto& m) {
    m.SetTableInfo(&tiArtikel);
    m.SetRowSize(sizeof(ArtikelRow));
    m.AddProp(QStringLiteral("Nr"), GetTypeInfoPP(tikInteger), QK_GETORD(TArtikel, GetNr), QK_SETORD(TArtikel, SetNr),
              offsetof(ArtikelRow, Nr));
    m.AddProp(QStringLiteral("Gruppe"), GetTypeInfoPP(tikInteger), QK_GETORD(TArtikel, GetGruppe),
              QK_SETORD(TArtikel, SetGruppe), offsetof(ArtikelRow, Gruppe));
    m.AddProp(QStringLiteral("Name"), GetTypeInfoPP(tikString), QK_GETSTR(TArtikel, GetName),
              QK_SETSTR(TArtikel, SetName), offsetof(ArtikelRow, Name));
    // The setter is written out because the value arrives as a raw float and SetDatum takes a
    // TDateTime.
    m.AddProp(QStringLiteral("Datum"), GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TArtikel, GetDatum().Value),
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TArtikel>(i)->SetDatum(double(v.Float)); },
              offsetof(ArtikelRow, Datum));
    m.AddProp(QStringLiteral("Betrag"), GetTypeInfoPP(tikCurrency), QK_GETCURR(TArtikel, GetBetrag),
              QK_SETCURR(TArtikel, SetBetrag), offsetof(ArtikelRow, Betrag));
    // Art_ID and Art_Nr share one field. Art_ID shows the stored id, Art_Nr the ordinal above the
    // base: a stored 1002 reads as 1002 and as 2.
    m.AddProp(QStringLiteral("Art_ID"), GetTypeInfoPP(tikInteger), QK_GETORD(TArtikel, GetArtID),
              QK_SETORD(TArtikel, SetArtID), offsetof(ArtikelRow, Art));
    m.AddProp(QStringLiteral("Art_Nr"), ArtikelArtTypeInfo(), QK_GETORD(TArtikel, GetArtNr),
              QK_SETORD(TArtikel, SetArtNr), offsetof(ArtikelRow, Art));
    m.AddProp(QStringLiteral("Gesperrt"), GetTypeInfoPP(tikBoolean), QK_GETORD(TArtikel, GetGesperrt),
              QK_SETORD(TArtikel, SetGesperrt), offsetof(ArtikelRow, Gesperrt));
    // Without a field behind it: its texts come from the enumeration type.
    m.AddProp(QStringLiteral("Stufe"), ArtikelArtTypeInfo(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<TArtikel>(i)->d.Nr % 3; }, nullptr);
})

QString TArtikel::GetName() const { return CharToStrRTrim(d.Name, 20); }
void TArtikel::SetName(const QString& v) { StrToChar(v, d.Name, 20); }

// Year 0 marks an unset date and reads as 0.0, so EncodeDate is not called with zero parts.
TDateTime TArtikel::GetDatum() const
{
    return d.Datum.year == 0 ? TDateTime(0.0) : TDateTime::EncodeDate(d.Datum.year, d.Datum.month, d.Datum.day);
}

// Keeps the calendar date; a time of day in v is lost.
void TArtikel::SetDatum(TDateTime v)
{
    const QDate q = v.ToDate();
    d.Datum.day = uint8_t(q.day());
    d.Datum.month = uint8_t(q.month());
    d.Datum.year = uint16_t(q.year());
}

// Depends on i alone, so tests can rebuild a stored row at will. The different moduli spread the
// field values independently of one another.
ArtikelRow FiltersFixture::MakeRow(int i)
{
    ArtikelRow r {};
    r.Nr = i;
    r.Gruppe = i % 37;
    // Two letters and a number: 28 gives C (28 % 26 = 2), B (28 / 26 = 1) and 28, so "CB28". The
    // second letter is A for 1 to 25 and again from 676 to 701.
    const QString name = QString(QChar(u'A' + i % 26)) + QChar(u'A' + (i / 26) % 26) + QString::number(i % 97);
    StrToChar(name, r.Name, 20);
    // 2024 has 366 days, so the remainder 0 to 365 stays within that year.
    const QDate date = QDate(2024, 1, 1).addDays(i % 366);
    r.Datum.day = uint8_t(date.day());
    r.Datum.month = uint8_t(date.month());
    r.Datum.year = uint16_t(date.year());
    // Raw currency with four decimals, of either sign: for i = 1 this is (7919 - 100000) * 100 =
    // -9208100, or -920.81. At i = 3000 the product is 23757000, which still fits an int.
    r.Betrag = int64_t((i * 7919) % 200000 - 100000) * 100;
    r.Art = 1000 + i % 3;
    r.Gesperrt = i % 5 == 0 ? 1 : 0;
    return r;
}

void FiltersFixture::SetUp()
{
    RecordsTest::SetUp();
    // A fatal assertion in the base SetUp leaves that function only, so the failure has to be
    // checked here before dict is used.
    if (HasFatalFailure())
        return;
    artikelTable = dict->AddTable(new TTable(10, QStringLiteral("Artikel"), QStringLiteral("Artikel.dat")));
    auto* fNr = new TField(30, QStringLiteral("Nr"), 1, offsetof(ArtikelRow, Nr), 4);
    auto* fGruppe = new TField(31, QStringLiteral("Gruppe"), 1, offsetof(ArtikelRow, Gruppe), 4);
    auto* fName = new TField(32, QStringLiteral("Name"), 0, offsetof(ArtikelRow, Name), 20);
    auto* fDatum = new TField(33, QStringLiteral("Datum"), 3, offsetof(ArtikelRow, Datum), 4);
    auto* fBetrag = new TField(34, QStringLiteral("Betrag"), 19, offsetof(ArtikelRow, Betrag), 8);
    auto* fArt = new TField(35, QStringLiteral("Art"), 1, offsetof(ArtikelRow, Art), 4);
    auto* fGesperrt = new TField(36, QStringLiteral("Gesperrt"), 7, offsetof(ArtikelRow, Gesperrt), 1);
    auto* enumAttrib = new TEnumIDAttrib;
    enumAttrib->fAttribType = atEnumID;
    enumAttrib->fBase = 1000;
    // Tokens come in pairs of ordinal and text, counted from fBase: a stored 1001 is ordinal 1,
    // "Verkauf".
    enumAttrib->fTokens = {QStringLiteral("0"), QStringLiteral("Einkauf"), QStringLiteral("1"),
                           QStringLiteral("Verkauf"), QStringLiteral("2"), QStringLiteral("Lager")};
    fArt->AddAttrib(enumAttrib);
    for (TField* f : {fNr, fGruppe, fName, fDatum, fBetrag, fArt, fGesperrt})
        artikelTable->AddField(f);
    // Indexes are added in the order of TArtikelKey. That order and the segment list given to
    // CreateTableFile must change together, since scans address an index by its number.
    auto* k0 = new TIndex(artikelTable, akNr, QStringLiteral("Nr"), 0x02);
    k0->AddSegment(fNr);
    artikelTable->AddIndex(k0);
    auto* k1 = new TIndex(artikelTable, akGruppeNr, QStringLiteral("GruppeNr"), 0x03);
    k1->AddSegment(fGruppe);
    k1->AddSegment(fNr);
    artikelTable->AddIndex(k1);
    auto* k2 = new TIndex(artikelTable, akNameNr, QStringLiteral("NameNr"), 0x03);
    k2->AddSegment(fName);
    k2->AddSegment(fNr);
    artikelTable->AddIndex(k2);
    auto* k3 = new TIndex(artikelTable, akArtNr, QStringLiteral("ArtNr"), 0x03);
    k3->AddSegment(fArt);
    k3->AddSegment(fNr);
    artikelTable->AddIndex(k3);
    auto* k4 = new TIndex(artikelTable, akGruppeNrDesc, QStringLiteral("GruppeNrAb"), 0x03);
    k4->AddSegment(fGruppe);
    // Flag 0x40 makes the number descend within a group. The file's key list repeats it as 0x143
    // against 0x103.
    k4->AddSegment(fNr, 0x40);
    artikelTable->AddIndex(k4);
    auto* k5 = new TIndex(artikelTable, akGruppeNameCI, QStringLiteral("GruppeName"), 0x03);
    k5->AddSegment(fGruppe);
    k5->AddSegment(fName, 0x20);
    artikelTable->AddIndex(k5);
    TArtikel::StaticClass()->GetTable();

    // Key positions count from 1: Nr at offset 0 becomes 1, Gruppe 5, Name 9 and Art 41.
    const uint16_t nr = offsetof(ArtikelRow, Nr) + 1;
    const uint16_t gr = offsetof(ArtikelRow, Gruppe) + 1;
    const uint16_t na = offsetof(ArtikelRow, Name) + 1;
    const uint16_t art = offsetof(ArtikelRow, Art) + 1;
    // Eleven segments form six keys. The first segment of each two-segment key carries 0x10 in its
    // flags (0x113), the closing one does not.
    ASSERT_EQ(0, CreateTableFile(QStringLiteral("Artikel.dat"), sizeof(ArtikelRow),
                                 {keySeg(nr, 4, 0x102, 1),
                                  keySeg(gr, 4, 0x113, 1), keySeg(nr, 4, 0x103, 1),
                                  keySeg(na, 20, 0x113, 0), keySeg(nr, 4, 0x103, 1),
                                  keySeg(art, 4, 0x113, 1), keySeg(nr, 4, 0x103, 1),
                                  keySeg(gr, 4, 0x113, 1), keySeg(nr, 4, 0x143, 1),
                                  keySeg(gr, 4, 0x113, 1), keySeg(na, 20, 0x503, 0)}));
    rows.clear();
    BeginTransaction();
    for (int i = 1; i <= Count; ++i) {
        rows.push_back(MakeRow(i));
        TArtikel a;
        // Copies the whole row past the setters, so the record inserted has the same bytes as the
        // copy in rows.
        a.d = rows.back();
        a.GetPB()->Insert();
    }
    EndTransaction();
}

void FiltersFixture::TearDown()
{
    RecordsTest::TearDown();
    tiArtikel.info = nullptr;
}

// Rows were generated with ascending numbers, so the result needs no sorting to match Walk.
std::vector<int32_t> FiltersFixture::Reference(const std::function<bool(const ArtikelRow&)>& pass) const
{
    std::vector<int32_t> nrs;
    for (const ArtikelRow& r : rows)
        if (pass(r))
            nrs.push_back(int32_t(r.Nr));
    return nrs;
}

// Numbers come in index order, reversed when backward is set. The scan ends at the first nonzero
// status.
std::vector<int32_t> FiltersFixture::WalkInOrder(TFilter* filter, int8_t keyNo, bool backward, uint32_t* reads)
{
    std::vector<int32_t> nrs;
    TArtikel a;
    TMkPB* pb = a.GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(keyNo);
    pb->SetFilter(filter);
    // The read counter is global and keeps running, so the cost of this scan is the difference,
    // including the first positioning.
    const uint32_t before = ssMKAccGetCount;
    if (backward)
        for (pb->Last(); pb->status() == 0; pb->Prev())
            nrs.push_back(int32_t(a.d.Nr));
    else
        for (pb->First(); pb->status() == 0; pb->Next())
            nrs.push_back(int32_t(a.d.Nr));
    if (reads)
        *reads = ssMKAccGetCount - before;
    // The filter belongs to the caller and is detached before the local record goes away.
    pb->SetFilter(nullptr);
    return nrs;
}

// Sorting removes the influence of index and direction, so one reference list serves every key.
std::vector<int32_t> FiltersFixture::Walk(TFilter* filter, int8_t keyNo, bool backward, uint32_t* reads)
{
    std::vector<int32_t> nrs = WalkInOrder(filter, keyNo, backward, reads);
    std::sort(nrs.begin(), nrs.end());
    return nrs;
}

// Only the fields that make up the chosen index matter in row; the others may hold anything.
TKeyBuffer ArtikelKey(int8_t keyNo, const ArtikelRow& row)
{
    TArtikel a;
    a.d = row;
    return a.ExtractToKeyBuffer(keyNo);
}
