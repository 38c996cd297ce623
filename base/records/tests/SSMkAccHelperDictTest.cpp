// The helper dictionary: catalogue rows kept as records beside the run-time model, their look-ups
// and the compiler's hand-over of new rows.

#include "base/records/SSMkAccHelperDict.h"
#include "base/records/tests/SSMkAccDDFixture.h"

#include <QtCore/QFile>

#include <functional>

namespace {

QString assertionText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EAssertionFailed& e) {
        return e.Message();
    }
    return QStringLiteral("<no assertion>");
}

class HelperDictTest : public CatalogueTest {
protected:
    // The sample folder plus what only the helper lists show: an index-name entry in the field
    // file, one row in each attribute file and a domain; a third table has no owner row.
    void BuildHelperSample()
    {
        BuildSample();
        notiz = writer->AddTable(QStringLiteral("Notiz"), QStringLiteral("Notiz.dat"),
                                 {{QStringLiteral("Nr"), 1, 4}, {QStringLiteral("Text"), 0, 40}}, {{{0}, false, QString()}}, false);
        SetCatalogueDictionary(writer->Dict());
        TDDField indexName;
        indexName.d.Id = 50;
        indexName.d.File = 1;
        indexName.SetName(QStringLiteral("Kontonummer"));
        indexName.d.DataType = 255;
        indexName.GetPB()->Insert();
        ASSERT_EQ(0, indexName.GetPB()->status());
        TDDDomain domain;
        domain.d.Id = 1;
        domain.SetName(QStringLiteral("Betrag"));
        domain.d.DataType = 1;
        domain.d.Size = 4;
        domain.GetPB()->Insert();
        ASSERT_EQ(0, domain.GetPB()->status());
        TDDDAttrib dattrib;
        dattrib.d.Id = 1;
        dattrib.d.Type = 'D';
        dattrib.SetBuffer(QByteArrayLiteral("0"));
        dattrib.GetPB()->Insert();
        ASSERT_EQ(0, dattrib.GetPB()->status());
        SetCatalogueDictionary(nullptr);
        writer->AddAttrib(writer->FieldId(1, 1), 'H', QByteArrayLiteral("Kontoname"));
        writer->AddAttrib(writer->FieldId(2, 3), 'H', QByteArrayLiteral("Betrag"), true);
    }

    THelperDictionary* OpenHelper(bool cached)
    {
        THelperDictionary* d =
            THelperDictionary::CreateEx(QStringLiteral("Hilfe"), folder->path(), 0, cached, 0);
        opened.push_back(d);
        return d;
    }

    int16_t notiz = 0;
};

} // namespace

TEST_F(HelperDictTest, ReadsEveryCatalogueRowFromFilesAndFromTheCache)
{
    BuildHelperSample();
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "files");
        THelperDictionary* d = OpenHelper(cached);
        EXPECT_EQ(nullptr, CatalogueDictionary());

        ASSERT_EQ(3, d->GetDDTableCount());
        EXPECT_EQ(QStringLiteral("Konto"), d->GetDDTable(0)->GetName());
        EXPECT_EQ(QStringLiteral("Notiz.dat"), d->GetDDTable(1)->GetLocation());
        EXPECT_EQ(QStringLiteral("Posten"), d->GetDDTable(2)->GetName());
        // 3 + 4 + 2 fields; the index-name entry is dropped.
        ASSERT_EQ(9, d->GetDDFieldCount());
        for (int i = 0; i < d->GetDDFieldCount(); ++i)
            EXPECT_NE(255, d->GetDDField(i)->GetDataType());
        EXPECT_EQ(6, d->GetDDIndexCount());
        ASSERT_EQ(1, d->GetDDDIndexCount());
        EXPECT_EQ(QStringLiteral("Kontonummer"), d->GetDDDIndex(0)->GetName());
        ASSERT_EQ(1, d->GetDDRelationCount());
        EXPECT_EQ(QStringLiteral("KontoPosten"), d->GetDDRelation(0)->GetName());
        EXPECT_EQ(2, int(d->GetDDRelation(0)->d.FID));
        ASSERT_EQ(1, d->GetDDAttribCount());
        EXPECT_EQ(QStringLiteral("Kontoname"), d->GetDDAttrib(0)->GetAttrs());
        ASSERT_EQ(1, d->GetDDEAttribCount());
        EXPECT_EQ(writer->FieldId(2, 3), int(d->GetDDEAttrib(0)->d.Id));
        ASSERT_EQ(1, d->GetDDDomainCount());
        EXPECT_EQ(QStringLiteral("Betrag"), d->GetDDDomain(0)->GetName());
        EXPECT_EQ(1, d->GetDDDAttribCount());
        EXPECT_EQ(2, d->GetDDDOwnerCount());

        // The run-time model of the same dictionary still names the index from "D$Index".
        EXPECT_EQ(QStringLiteral("Kontonummer"), d->GetTable(QStringLiteral("Konto"))->GetIndexByNo(0)->fName);
        EXPECT_EQ(3, d->GetTableCount());
        EXPECT_EQ(d, Dictionaries()->GetDictByName(QStringLiteral("Hilfe")));
        delete d;
        opened.clear();
    }
}

TEST_F(HelperDictTest, CachedRowsComeFromTheSchemaCache)
{
    BuildHelperSample();
    delete OpenHelper(true);
    opened.clear();
    // With the field file gone only the cache can deliver the field rows; build -1 adopts the
    // cache's build.
    ASSERT_TRUE(QFile::rename(folder->file(QStringLiteral("Field.ddf")), folder->file(QStringLiteral("Field.bak"))));
    THelperDictionary* d = THelperDictionary::CreateEx(QStringLiteral("Hilfe"), folder->path(), 0, true, -1);
    opened.push_back(d);
    EXPECT_EQ(9, d->GetDDFieldCount());
    EXPECT_EQ(QStringLiteral("Betrag"), d->GetDDFieldById(int16_t(writer->FieldId(2, 3)))->GetName());
    EXPECT_EQ(1, d->GetDDDomainCount());
    EXPECT_EQ(0, d->GetBuild());
}

TEST_F(HelperDictTest, LooksUpTablesFieldsAndOwners)
{
    BuildHelperSample();
    THelperDictionary* d = OpenHelper(false);
    EXPECT_EQ(QStringLiteral("Posten"), d->GetDDTableById(2)->GetName());
    EXPECT_EQ(int(notiz), int(d->GetDDTableByName(QStringLiteral("Notiz"))->d.Id));
    EXPECT_EQ(QStringLiteral("Saldo"), d->GetDDFieldById(writer->FieldId(1, 2))->GetName());

    // "Nr" exists in all three tables: the table name decides.
    TDDField* nr = d->GetDDFieldByName(QStringLiteral("Posten"), QStringLiteral("Nr"));
    EXPECT_EQ(writer->FieldId(2, 0), int(nr->d.Id));
    EXPECT_EQ(2, int(nr->d.File));
    EXPECT_EQ(writer->FieldId(notiz, 0), int(d->GetDDFieldByName(QStringLiteral("Notiz"), QStringLiteral("Nr"))->d.Id));

    ASSERT_NE(nullptr, d->GetOwnerById(1));
    EXPECT_EQ(QStringLiteral("Konto.dat"), d->GetOwnerById(1)->GetLocation());
    EXPECT_EQ(QString(), d->GetOwnerNamesById(1));
    EXPECT_EQ(nullptr, d->GetOwnerById(notiz));
    EXPECT_EQ(QString(), d->GetOwnerNamesById(notiz));
    EXPECT_EQ(QString(), d->GetOwnerNamesByTable(QStringLiteral("Notiz")));
    EXPECT_EQ(QString(), d->GetOwnerNamesById(77));

    const QString failed = QStringLiteral("Assertion fehlgeschlagen");
    const std::vector<std::pair<const char*, std::function<void()>>> misses = {
        {"unknown table id", [&] { d->GetDDTableById(9); }},
        {"name in other case", [&] { d->GetDDTableByName(QStringLiteral("konto")); }},
        {"name prefix", [&] { d->GetDDTableByName(QStringLiteral("Kont")); }},
        {"unknown field id", [&] { d->GetDDFieldById(99); }},
        {"field of another table", [&] { d->GetDDFieldByName(QStringLiteral("Konto"), QStringLiteral("Betrag")); }},
        {"field name in other case", [&] { d->GetDDFieldByName(QStringLiteral("Konto"), QStringLiteral("nr")); }},
        {"unknown table of field", [&] { d->GetDDFieldByName(QStringLiteral("Nix"), QStringLiteral("Nr")); }},
        {"owner of unknown table", [&] { d->GetOwnerNamesByTable(QStringLiteral("Nix")); }},
    };
    for (const auto& [what, call] : misses)
        EXPECT_EQ(failed, assertionText(call)) << what;
}

TEST_F(HelperDictTest, EngineErrorEndsConstructionAndLeavesNothingBehind)
{
    BuildHelperSample();
    ASSERT_TRUE(QFile::remove(folder->file(QStringLiteral("DOwner.ddd"))));
    const int before = Dictionaries()->GetDictCount();
    try {
        THelperDictionary::CreateEx(QStringLiteral("Hilfe"), folder->path(), 0, false, 0);
        FAIL() << "no engine error";
    } catch (const EMkError& e) {
        EXPECT_EQ(12, e.GetStatus());
    }
    EXPECT_EQ(before, Dictionaries()->GetDictCount());
    EXPECT_EQ(nullptr, CatalogueDictionary());
}

namespace {

class HelperAddTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<qktest::TempFolder>();
        dict.reset(THelperDictionary::CreateEmpty(QStringLiteral("Neu"), 0, folder->path()));
    }
    void TearDown() override
    {
        dict.reset();
        folder.reset();
    }

    static TDDTable* newTable(int16_t id, const QString& name)
    {
        auto* t = new TDDTable;
        t->d.Id = id;
        t->SetName(name);
        t->SetLocation(name + QStringLiteral(".dat"));
        return t;
    }
    template <class R> static std::unique_ptr<TTypedList<TRecord>> listOf(int count)
    {
        auto list = std::make_unique<TTypedList<TRecord>>(ClassOf<R>(), true);
        for (int i = 0; i < count; ++i)
            list->Add(new R);
        return list;
    }

    std::unique_ptr<qktest::TempFolder> folder;
    std::unique_ptr<THelperDictionary> dict;
};

} // namespace

TEST_F(HelperAddTest, EmptyDictionaryStartsWithEmptyListsAndCanBeRenamed)
{
    EXPECT_EQ(0, dict->GetDDTableCount());
    EXPECT_EQ(0, dict->GetDDFieldCount());
    EXPECT_EQ(0, dict->GetDDDOwnerCount());
    EXPECT_EQ(0, dict->GetTableCount());
    EXPECT_EQ(dict.get(), Dictionaries()->GetDictByName(QStringLiteral("Neu")));
    dict->SetName(QStringLiteral("Umbenannt"));
    EXPECT_EQ(dict.get(), Dictionaries()->GetDictByName(QStringLiteral("Umbenannt")));
    dict->SetBuild(4711);
    EXPECT_EQ(4711, dict->GetBuild());
}

TEST_F(HelperAddTest, TableWithListsGetsExactlyOneOwnerAfterAllRecords)
{
    auto fields = listOf<TDDField>(2);
    TRecord* firstField = fields->Get(0);
    auto indices = listOf<TDDIndex>(1);
    auto dIndices = listOf<TDDDIndex>(1);
    auto attribs = listOf<TDDAttrib>(1);
    auto domains = listOf<TDDDomain>(1);
    auto dAttribs = listOf<TDDDAttrib>(1);
    auto eAttribs = listOf<TDDEAttrib>(3);
    TDDTable* table = newTable(7, QStringLiteral("Beleg"));
    dict->AddDDForTable(table, QStringLiteral("Chef"), fields.get(), indices.get(), dIndices.get(), attribs.get(),
                        domains.get(), dAttribs.get(), eAttribs.get());
    EXPECT_EQ(table, dict->GetDDTableById(7));
    EXPECT_EQ(table, dict->GetDDTableByName(QStringLiteral("Beleg")));
    ASSERT_EQ(2, dict->GetDDFieldCount());
    EXPECT_EQ(firstField, dict->GetDDField(0));
    EXPECT_EQ(1, dict->GetDDIndexCount());
    EXPECT_EQ(1, dict->GetDDDIndexCount());
    EXPECT_EQ(1, dict->GetDDAttribCount());
    EXPECT_EQ(1, dict->GetDDDomainCount());
    EXPECT_EQ(1, dict->GetDDDAttribCount());
    EXPECT_EQ(3, dict->GetDDEAttribCount());
    ASSERT_EQ(1, dict->GetDDDOwnerCount());
    TDDDOwner* owner = dict->GetOwnerById(7);
    ASSERT_NE(nullptr, owner);
    EXPECT_EQ(QStringLiteral("Beleg.dat"), owner->GetLocation());
    EXPECT_EQ(0, int(owner->d.Access));
    EXPECT_EQ(QStringLiteral("Chef"), dict->GetOwnerNamesByTable(QStringLiteral("Beleg")));
    // The records now belong to the dictionary: destroying the caller's lists must not free them.
    fields.reset();
    eAttribs.reset();
    EXPECT_EQ(0, int(dict->GetDDField(1)->d.Id));
    EXPECT_EQ(0, int(dict->GetDDEAttrib(2)->d.Id));
}

TEST_F(HelperAddTest, AttributesAloneCreateNoOwner)
{
    auto attribs = listOf<TDDAttrib>(2);
    dict->AddDDForTable(nullptr, QStringLiteral("Chef"), nullptr, nullptr, nullptr, attribs.get(), nullptr, nullptr,
                        nullptr);
    EXPECT_EQ(2, dict->GetDDAttribCount());
    EXPECT_EQ(0, dict->GetDDTableCount());
    EXPECT_EQ(0, dict->GetDDDOwnerCount());
}

TEST_F(HelperAddTest, ListOfTheWrongClassIsRefusedBeforeItsRecords)
{
    struct Case {
        int n;
        const char* name;
    };
    const Case cases[] = {{1, "aFields"},  {2, "aIndices"}, {3, "aDDDIndices"}, {4, "aAttribs"},
                          {5, "aDomains"}, {6, "aDAttribs"}, {7, "aEAttribs"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dict.reset(THelperDictionary::CreateEmpty(QStringLiteral("Neu"), 0, folder->path()));
        // A field list leads the arguments unless the field list itself is the wrong one.
        auto goodFields = listOf<TDDField>(1);
        // A derived attribute class is not the attribute class itself.
        auto wrong = c.n == 4 ? listOf<TDDDAttrib>(2) : listOf<TDDEnum>(2);
        std::vector<TTypedList<TRecord>*> args(7, nullptr);
        if (c.n != 1)
            args[0] = goodFields.get();
        args[size_t(c.n - 1)] = wrong.get();
        const QString text = assertionText([&] {
            dict->AddDDForTable(newTable(3, QStringLiteral("Kasse")), QStringLiteral("X"), args[0], args[1], args[2],
                                args[3], args[4], args[5], args[6]);
        });
        const QString cls = c.n == 4 ? QStringLiteral("TDDDAttrib") : QStringLiteral("TDDEnum");
        EXPECT_EQ(QStringLiteral("SSMkAcc.THelperDictionary.AddDDForTable %1\r\n%2.itemType.ClassName : %3")
                      .arg(c.n)
                      .arg(QLatin1String(c.name), cls),
                  text);
        // The table and earlier lists are in; nothing of the wrong list and no owner.
        EXPECT_EQ(1, dict->GetDDTableCount());
        EXPECT_EQ(c.n == 1 ? 0 : 1, dict->GetDDFieldCount());
        EXPECT_EQ(0, dict->GetDDAttribCount() + dict->GetDDDAttribCount() + dict->GetDDEAttribCount()
                         + dict->GetDDIndexCount() + dict->GetDDDIndexCount() + dict->GetDDDomainCount());
        EXPECT_EQ(0, dict->GetDDDOwnerCount());
        EXPECT_EQ(2, wrong->Count());
        EXPECT_TRUE(wrong->OwnsObjects());
    }
}
