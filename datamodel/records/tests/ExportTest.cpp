// Export and import definitions over a real client database: their identification, the filters
// that go with a removed definition, the slots of batch imports and the rollback records.

#include "datamodel/records/DMandantKlExport.h"

#include "datamodel/records/tests/MandantFixture.h"

#include <set>
#include <tuple>

namespace {

// Checks export and import definitions together with the records that depend on them: filters,
// batch imports and rollback changes. Filters have no ID field for their definition here; they are
// tied to it by an origin text built from its ID, and by a kind that separates export from import.
// The removal tests insert filters with one overload of filter, remove the definition and compare
// what the other overload still finds. That comparison covers the whole filter table, so a test
// must account for each filter it inserted.
class ExportTest : public MandantFixture {
protected:
    using FilterKey = std::tuple<int32_t, int, QString>;

    static void filter(int32_t benutzer, int8_t art, const QString& herkunft, const QString& name = QStringLiteral("F"))
    {
        qktest::MandantTestDb::Insert<TBaseBFilter>([&](TBaseBFilter& f) {
            f.fSBenutzer_ID = benutzer;
            f.fArt = art;
            f.SHerkunft(herkunft);
            f.SName(name);
        });
    }
    // The name is not part of the key, so filters that differ only by name collapse into one
    // entry. The set shows which combinations are left, not how many rows.
    static std::set<FilterKey> filter()
    {
        std::set<FilterKey> result;
        TBaseBFilter f;
        f.GetPB()->SetStatusFilter({9});
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            result.insert({int32_t(f.fSBenutzer_ID), int(f.fArt), f.LHerkunft()});
        return result;
    }
    template <class Def>
    static std::unique_ptr<Def> definition(int32_t code, bool standard)
    {
        return qktest::MandantTestDb::Insert<Def>([&](Def& d) {
            d.fCode = code;
            d.fStandard = standard;
            d.SBezeichnung(QStringLiteral("Kunden"));
        });
    }
};

TEST_F(ExportTest, DefinitionsNameTheirKindCodeAndName)
{
    struct Fall {
        bool standard;
        const char* exportText;
        const char* importText;
    };
    const Fall faelle[] = {
        {true, "Exportkonfiguration Std. 12 Kunden", "Importkonfiguration Std. 12 Kunden"},
        {false, "Exportkonfiguration Spez. 12 Kunden", "Importkonfiguration Spez. 12 Kunden"},
    };
    for (const Fall& f : faelle) {
        TExport e;
        e.Init();
        e.fStandard = f.standard;
        e.fCode = 12;
        e.SBezeichnung(QStringLiteral("Kunden"));
        EXPECT_EQ(e.IdText(), QString::fromLatin1(f.exportText));
        TImport i;
        i.Init();
        i.fStandard = f.standard;
        i.fCode = 12;
        i.SBezeichnung(QStringLiteral("Kunden"));
        EXPECT_EQ(i.IdText(), QString::fromLatin1(f.importText));
    }
}

TEST_F(ExportTest, TheOriginOfADefinitionsFiltersIsItsIdInHex)
{
    // Eight digits in upper case with leading zeros. The fixed width keeps one ID from being the
    // beginning of another, which matters because origins are also matched with a suffix.
    const std::pair<int32_t, const char*> faelle[] = {{255, "000000FF"}, {1, "00000001"}, {0x1A2B3C4D, "1A2B3C4D"}};
    for (const auto& [id, text] : faelle)
        EXPECT_EQ(TBFilter::DefinitionsHerkunft(id), QString::fromLatin1(text));
}

TEST_F(ExportTest, RemovingADefinitionRemovesItsUserIndependentFilters)
{
    // Export and import definitions until the export definition gets an ID above 255.
    std::unique_ptr<TExport> ex;
    int code = 0;
    // Each pass inserts another row and frees only the previous record object, so the earlier
    // definitions stay in the table. An ID of this size needs more than one byte of the origin for
    // its neighbour: 255 is 000000FF and 256 is 00000100.
    do
        ex = definition<TExport>(++code, false);
    while (ex->fID < 255);
    ASSERT_EQ(ex->GetPB()->status(), 0);
    const QString eigen = TBFilter::DefinitionsHerkunft(ex->fID);
    const QString andere = TBFilter::DefinitionsHerkunft(ex->fID + 1);
    // The first three filters belong to the definition and must go: user 0, export kind, and an
    // origin that is the ID alone or the ID followed by "|" and a suffix.
    filter(0, TBFilter::ArtExport, eigen + QStringLiteral("|Liste"), QStringLiteral("A"));
    filter(0, TBFilter::ArtExport, eigen + QStringLiteral("|Liste"), QStringLiteral("B"));
    filter(0, TBFilter::ArtExport, eigen, QStringLiteral("C"));
    // Each of the four from here on misses in one respect only and must stay: another definition's
    // origin, the import kind, kind 1, and a filter owned by user 7.
    filter(0, TBFilter::ArtExport, andere);
    filter(0, TBFilter::ArtImport, eigen);
    filter(0, 1, eigen);
    filter(7, TBFilter::ArtExport, eigen);

    ex->GetPB()->Remove();
    ASSERT_EQ(ex->GetPB()->status(), 0);
    EXPECT_EQ(filter(), (std::set<FilterKey> {{0, TBFilter::ArtExport, andere},
                                              {0, TBFilter::ArtImport, eigen},
                                              {0, 1, eigen},
                                              {7, TBFilter::ArtExport, eigen}}));
}

TEST_F(ExportTest, AnImportDefinitionInABatchIsNotRemovedNorAreItsFilters)
{
    auto im = definition<TImport>(1, true);
    const QString eigen = TBFilter::DefinitionsHerkunft(im->fID);
    filter(0, TBFilter::ArtImport, eigen);
    auto sammel = qktest::MandantTestDb::Insert<TSammelimport>([&](TSammelimport& s) {
        s.fCode = 1;
        // Slot 3 is used so that a check looking only at the first slot would not be enough to
        // block the removal.
        s.fStammimport_3_ID = im->fID;
    });
    EXPECT_ANY_THROW(im->GetPB()->Remove());
    // The exception can leave a transaction open, so it is ended before the table is read. The
    // filter must then be there, whether its removal was never begun or has been undone.
    AbortAnyTransaction();
    EXPECT_EQ(filter(), (std::set<FilterKey> {{0, TBFilter::ArtImport, eigen}}));

    ASSERT_NE(im->LSammelimporte_3(), nullptr);
    EXPECT_EQ(+im->LSammelimporte_3()->fID, +sammel->fID);
    // Each slot has a relation of its own, so the batch is found through slot 3 and not through
    // slot 1.
    EXPECT_EQ(im->LSammelimporte_1(), nullptr);

    // The batch has to go first. Once nothing refers to the definition, its removal succeeds and
    // takes the filter along.
    sammel->GetPB()->Remove();
    im->GetPB()->Remove();
    ASSERT_EQ(im->GetPB()->status(), 0);
    EXPECT_TRUE(filter().empty());
}

TEST_F(ExportTest, BatchImportSlotsBeyondFourAreSlotFive)
{
    std::vector<std::unique_ptr<TImport>> defs;
    for (int i = 1; i <= 5; ++i)
        defs.push_back(definition<TImport>(i, false));
    auto s = qktest::MandantTestDb::Insert<TSammelimport>([&](TSammelimport& r) {
        r.fCode = 1;
        r.fStammimport_1_ID = defs[0]->fID;
        r.fStammimport_2_ID = defs[1]->fID;
        r.fStammimport_3_ID = defs[2]->fID;
        r.fStammimport_4_ID = defs[3]->fID;
        r.fStammimport_5_ID = defs[4]->fID;
    });
    // Slots 1 to 4 map to their own definition, and everything else, including 0 and negative
    // numbers, ends at index 4. A caller therefore gets no null for a slot out of range while slot
    // five is filled.
    const std::pair<int, int> faelle[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, 4}, {9, 4}, {-1, 4}};
    for (const auto& [slot, index] : faelle) {
        TImport* i = s->LStammimport(slot);
        ASSERT_NE(i, nullptr) << slot;
        EXPECT_EQ(+i->fID, +defs[index]->fID) << slot;
    }
}

TEST_F(ExportTest, TheInfosOfAnExportReadEmpty)
{
    auto e = definition<TExport>(1, false);
    // A null and an empty QString compare equal, so either result passes.
    for (const QString& info : {e->LPipelineInfo(), e->LFieldInfo1(), e->LFieldInfo5(), e->LParamInfo2()})
        EXPECT_EQ(info, QString());
}

TEST_F(ExportTest, ARollbackListsItsChangesByIdAndTakesThemWithIt)
{
    auto r = qktest::MandantTestDb::Insert<TImportRueck>([](TImportRueck& i) { i.SBezeichnung(QStringLiteral("Import")); });
    EXPECT_EQ(r->LImportaenderungen(), nullptr);
    std::vector<int32_t> ids;
    // The keys are out of order while the IDs follow insertion. Reading by ID must give ids
    // unchanged, whereas sorting by key would give ids[1], ids[2], ids[0].
    for (int pk : {30, 10, 20})
        ids.push_back(qktest::MandantTestDb::Insert<TImportaenderung>([&](TImportaenderung& a) {
                          a.fImport_Rueck_ID = r->fID;
                          a.SPK(QString::number(pk));
                      })->fID);
    std::vector<int32_t> gelesen;
    for (TImportaenderung* a = r->LImportaenderungen_ID(); a && a->GetPB()->status() == 0; a->GetPB()->Next()) {
        gelesen.push_back(a->fID);
        ASSERT_NE(a->LImportruecknahme(), nullptr);
        EXPECT_EQ(+a->LImportruecknahme()->fID, +r->fID);
    }
    EXPECT_EQ(gelesen, ids);

    r->GetPB()->Remove();
    ASSERT_EQ(r->GetPB()->status(), 0);
    TBaseImportaenderung a;
    a.GetPB()->SetStatusFilter({9});
    a.GetPB()->First();
    // Status 9 on the very first read means that the table holds no change at all, so all three
    // went with the rollback record.
    EXPECT_EQ(a.GetPB()->status(), 9);
}

} // namespace
