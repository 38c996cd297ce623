// Opening a folder as a dictionary from its catalogue files and from the schema cache.

#include "base/records/tests/SSMkAccDDFixture.h"

#include "base/records/SSMkAccNamed.h"

#include <QtCore/QFile>

namespace {
// An ASSERT in here leaves the helper but not the calling test, which goes on after a failure.
void expectSampleModel(TDictionary* d)
{
    TTable* konto = d->GetTable(QStringLiteral("Konto"));
    TTable* posten = d->GetTable(QStringLiteral("Posten"));
    ASSERT_TRUE(konto && posten);
    EXPECT_EQ(QStringLiteral("Posten.dat"), posten->fLocation);
    ASSERT_EQ(4, posten->GetFieldCount());
    EXPECT_EQ(QStringLiteral("Nr"), posten->GetField(0)->fName);
    EXPECT_EQ(QStringLiteral("Betrag"), posten->GetField(3)->fName);
    // 4 + 4 + 20 bytes lie before Betrag.
    EXPECT_EQ(28, posten->GetField(3)->fOffset);
    ASSERT_EQ(3, posten->GetIndexCount());
    TIndex* k1 = posten->GetIndexByNo(1);
    ASSERT_EQ(1, k1->GetSegmentCount());
    EXPECT_EQ(QStringLiteral("Konto"), k1->GetSegment(0)->fField->fName);
    EXPECT_EQ(4, k1->fSize);
    EXPECT_FALSE(k1->GetUnique());
    EXPECT_TRUE(posten->GetIndexByNo(0)->GetUnique());
    EXPECT_FALSE(posten->GetIndexByNo(2)->GetUnique());
    EXPECT_EQ(QStringLiteral("Kontonummer"), konto->GetIndexByNo(0)->fName);
    EXPECT_TRUE(konto->GetIndexByNo(1)->GetSegment(0)->GetCaseIn());
    // The name is found without regard to case. Both tables lead to the same relation object, as
    // the last line shows.
    TRelate* rel = posten->GetRelationByName(QStringLiteral("kontoposten"));
    ASSERT_TRUE(rel);
    EXPECT_EQ(konto, rel->fPTable);
    EXPECT_EQ(posten, rel->fDTable);
    EXPECT_EQ(k1, rel->fDIndex);
    EXPECT_EQ(QStringLiteral("PostenKonto"), rel->fInversename);
    EXPECT_EQ(rkN1, rel->fRelKind);
    EXPECT_EQ(rel, konto->GetRelationByName(QStringLiteral("KontoPosten")));
}
} // namespace

TEST_F(CatalogueTest, OpensFromTheCatalogueFiles)
{
    BuildSample();
    TDictionary* d = Open(false);
    EXPECT_EQ(d, Dictionaries()->GetDictByName(QStringLiteral("Daten")));
    expectSampleModel(d);
    // An open without the cache neither needs nor leaves a cache file.
    EXPECT_FALSE(QFile::exists(folder->file(QStringLiteral("Schema.ddd"))));
}

TEST_F(CatalogueTest, SchemaCacheIsWrittenReadAndRebuilt)
{
    BuildSample();
    TDictionary* first = Open(true);
    expectSampleModel(first);
    const QString cache = folder->file(QStringLiteral("Schema.ddd"));
    ASSERT_TRUE(QFile::exists(cache));
    QByteArray bytes = qktest::readAll(cache);
    EXPECT_TRUE(bytes.startsWith(SchemaCacheSignature()));
    // The dictionary is deleted by hand, so the list has to be emptied as well; otherwise TearDown
    // would delete it again.
    delete first;
    opened.clear();

    // The cache alone suffices: with the field file gone the cached open still succeeds.
    QFile::rename(folder->file(QStringLiteral("Field.ddf")), folder->file(QStringLiteral("Field.bak")));
    // This dictionary stays open on purpose: the next steps need someone who holds the cache.
    TDictionary* holder = Open(true);
    expectSampleModel(holder);
    QFile::rename(folder->file(QStringLiteral("Field.bak")), folder->file(QStringLiteral("Field.ddf")));

    // While a dictionary holds the cache, readers share it but nobody rebuilds it.
    expectSampleModel(Open(true));
    try {
        // Build 78 differs from the stored one and asks for a rebuild, which fails as long as the
        // cache is held. The comparison below shows that the attempt left the file unchanged.
        CreateDictionaryEx(QStringLiteral("Build"), folder->path(), 0, true, false, 78);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Schema.ddd"))) << e.Message().toStdString();
    }
    EXPECT_EQ(bytes, qktest::readAll(cache));
    CloseAll();

    // A damaged header is rebuilt silently from the catalogue.
    bytes[3] = 'X';
    qktest::writeAll(cache, bytes);
    expectSampleModel(Open(true));
    EXPECT_TRUE(qktest::readAll(cache).startsWith(SchemaCacheSignature()));
    CloseAll();

    // Another expected build rebuilds the cache and stores the new build.
    TDictionary* d = CreateDictionaryEx(QStringLiteral("Build"), folder->path(), 0, true, false, 77);
    opened.push_back(d);
    EXPECT_EQ(77, d->fBuild);
    const QByteArray again = qktest::readAll(cache);
    int32_t stored = 0;
    // The build number is stored as four bytes at offset 22, behind the signature. A change of the
    // header layout has to be followed here.
    std::memcpy(&stored, again.constData() + 22, 4);
    EXPECT_EQ(77, stored);
    // Opening without an expected build adopts the stored one.
    EXPECT_EQ(77, Open(true)->fBuild);
}

TEST_F(CatalogueTest, DamagedCatalogueGivesAClearError)
{
    BuildSample();
    // A damaged packed part of the cache: clear read error, no dictionary left open.
    {
        delete Open(true);
        opened.clear();
        const QString cache = folder->file(QStringLiteral("Schema.ddd"));
        QByteArray bytes = qktest::readAll(cache);
        // The damage begins at offset 40 and leaves signature and build number intact. The header
        // is therefore accepted and the error shows when the contents are read, in contrast to a
        // damaged signature, which leads to a rebuild.
        for (int i = 40; i < bytes.size(); i += 3)
            bytes[i] = char(bytes[i] ^ 0x5A);
        qktest::writeAll(cache, bytes);
        // The count includes the writer's own dictionary, so it is compared with its earlier value
        // and not with 0.
        const int before = Dictionaries()->GetDictCount();
        EXPECT_THROW(Open(true), EReadError);
        EXPECT_EQ(before, Dictionaries()->GetDictCount());
    }
    // A missing catalogue file is the engine's error naming the file.
    QFile::remove(folder->file(QStringLiteral("Index.ddf")));
    try {
        // The open goes without the cache, so the damage done above plays no part here.
        Open(false);
        FAIL();
    } catch (const EMkError& e) {
        EXPECT_EQ(12, e.GetStatus());
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Index.ddf"))) << e.Message().toStdString();
    }
}

TEST_F(CatalogueTest, InconsistentCatalogueRecordsAreRefused)
{
    BuildSample();
    // A field of a table that the catalogue does not list.
    SetCatalogueDictionary(writer->Dict());
    TDDField f;
    // The id lies well above the seven handed out by the sample, so the record collides with none
    // of them. The sample has just the tables 1 and 2.
    f.d.Id = 500;
    f.d.File = 42;
    f.SetName(QStringLiteral("Waise"));
    f.GetPB()->Insert();
    SetCatalogueDictionary(nullptr);
    try {
        Open(false);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Tabelle 42 fehlt"))) << e.Message().toStdString();
    }
}

TEST_F(CatalogueTest, CompatibilityCatalogueGetsTheReservedColumn)
{
    writer->AddTable(QStringLiteral("X$File"), QStringLiteral("File.ddf"),
                     {{QStringLiteral("Xf$Id"), 14, 2}, {QStringLiteral("Xf$Name"), 0, 20},
                      {QStringLiteral("Xf$Loc"), 0, 64}, {QStringLiteral("Xf$Flags"), 14, 1}},
                     {}, false);
    TDictionary* d = Open(false);
    TTable* xf = d->GetTable(QStringLiteral("X$File"));
    ASSERT_TRUE(xf);
    // The four columns take 2 + 20 + 64 + 1 = 87 bytes, while File.ddf was created with 97. The
    // added column covers the remaining 10 and has the id -1, as no field record stands behind it.
    TField* reserved = xf->GetFieldByOffset(87);
    ASSERT_TRUE(reserved);
    EXPECT_EQ(QStringLiteral("Reserved"), reserved->fName);
    EXPECT_EQ(10, reserved->fSize);
    EXPECT_EQ(-1, reserved->fId);
}

TEST_F(CatalogueTest, DesignedConstructorsAndLookUps)
{
    BuildSample();
    TDictionary* d = TDictionary::CreateWithBuild(QStringLiteral("Mandant"), folder->path(), 0, 12);
    opened.push_back(d);
    EXPECT_EQ(12, d->fBuild);
    // Posten was entered second and so has the id 2.
    EXPECT_EQ(QStringLiteral("Posten"), d->GetTableById(2)->fName);
    EXPECT_THROW(d->GetTableById(99), EAssertionFailed);
    EXPECT_EQ(d, Dictionaries()->GetDictByName(QStringLiteral("Daten")));
    // The file is found by its full path, without regard to case.
    EXPECT_EQ(d->GetTable(QStringLiteral("Konto")), d->LookForTable(folder->path() + QStringLiteral("/KONTO.DAT")));
    TDictionary* again = TDictionary::Create(QStringLiteral("Zweit"), folder->path(), 0);
    opened.push_back(again);
    EXPECT_EQ(12, again->fBuild); // the cache's build is adopted
}
