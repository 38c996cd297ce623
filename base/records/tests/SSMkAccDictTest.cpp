// Open dictionaries over a real catalogue: domains, record classes bound to catalogue tables,
// table checks, wait texts, notifications, the design-time helper and the load-failure notice.

#include "base/records/tests/RecordsFixture.h"
#include "base/records/tests/SSMkAccDDFixture.h"

#include "base/records/SSMkAccDictRead.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccStatus.h"
#include "platform/WaitIndicator.h"
#include "tests/Zahlen.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <functional>

namespace {

// The table info of the record class holds the address of this pointer, so a test chooses the
// dictionary by setting it before the class is first used.
TDictionary* g_catalogueTestDict = nullptr;

#pragma pack(push, 1)
// The struct has to match the columns of Konto byte for byte: Nr at 0, Name at 4, Saldo at 24, 28
// bytes in all. A change in BuildSample needs the same change here.
struct KontoCatRow {
    int32_t Nr;
    char Name[20];
    int32_t Saldo;
};
#pragma pack(pop)

// A record class of the sample's account table, bound when first used.
class TKontoCat : public TLayoutRecord<KontoCatRow> {
    QK_OBJECT(TKontoCat, TLayoutRecord<KontoCatRow>, TRecordClassInfo)
public:
    TKontoCat() { Init(); }
};

// The info lives as long as the program and keeps its binding from one test to the next unless
// TearDown resets it.
TTableInfo tiKontoCat {QStringLiteral("Konto"), {}, &g_catalogueTestDict};

// Records what the wait indication is told.
class TRecordingIndicator : public TWaitIndicator {
public:
    void Init(int64_t low, int64_t high, const QString& text) override
    {
        lines << QStringLiteral("Init %1-%2 %3").arg(low).arg(high).arg(text);
    }
    void Info(int64_t, const QString& text) override
    {
        // Calls that just move the progress carry no text and are left out, so the expected lists
        // hold texts alone.
        if (!text.isEmpty())
            lines << text;
    }
    QStringList lines;
};

// Captures the message boxes of the record layer.
struct ShownMessages {
    ShownMessages()
    {
        // The hooks keep a pointer to this object, so it must stay in place until its destructor
        // takes them away. The message hook answers 1 at once, and no test waits for a user.
        SetVtlMessageHooks({[] { return false; },
                            [this](const QString& text, const QString& caption, int flags) {
                                texts << text;
                                captions << caption;
                                lastFlags = flags;
                                return 1;
                            },
                            {}});
    }
    ~ShownMessages() { SetVtlMessageHooks({}); }
    QStringList texts;
    QStringList captions;
    int lastFlags = 0;
};

class TOpLog : public IDBOperationNotification {
public:
    // The dictionary is stored as a bare pointer. After it has been closed the pointer may be
    // compared but not followed.
    void Notification(TDBOp op, TDictionary* dict) override { ops.push_back({op, dict}); }
    std::vector<std::pair<TDBOp, TDictionary*>> ops;
};

} // namespace

QK_DEFINE_CLASS_EX(TKontoCat, "SSMkAccDictTest", [](auto& m) {
    m.SetTableInfo(&tiKontoCat);
    m.SetRowSize(sizeof(KontoCatRow));
})

class DictionaryTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // The sample is built for each test, so the ids named in the tests hold for all of them.
        // Opening is left to the test, which can add attributes or domains first.
        BuildSample();
    }
    void TearDown() override
    {
        // The binding and the pointer outlive the test, so both are cleared before the base class
        // deletes the dictionaries they refer to.
        tiKontoCat.info = nullptr;
        g_catalogueTestDict = nullptr;
        CatalogueTest::TearDown();
    }
    // Writes a row through a named access: field name -> text.
    void Insert(TDictionary* d, const QString& table, const std::vector<std::pair<QString, QString>>& values)
    {
        TNamedAccess na;
        na.SetDictionary(d);
        na.SetTableName(table);
        na.GetDataRec()->CleanUp();
        // The whole row is zeroed so that columns not named by the caller have a defined content.
        // InitNullChars has to follow, since zeroing would undo it, and the given values come
        // last.
        std::memset(na.GetDataRec()->GetDataPtr(), 0, size_t(na.GetDataRec()->recLen()));
        na.GetDataRec()->InitNullChars();
        for (const auto& v : values)
            na.CreateValue(v.first)->SetAsString(v.second);
        na.GetDataRec()->GetPB()->Insert();
    }
    // A domain takes two records with the same id: its description and an attribute record with
    // the flags. The flags are passed as two bytes, low byte first, and a final NUL.
    void AddDomain(int16_t id, const QString& name, const QByteArray& flags)
    {
        SetCatalogueDictionary(writer->Dict());
        TDDDomain dom;
        dom.d.Id = id;
        dom.SetName(name);
        dom.d.DataType = 1;
        dom.d.Size = 4;
        dom.SetOPTypeDef(QStringLiteral("Integer"));
        dom.GetPB()->Insert();
        TDDDAttrib a;
        a.d.Id = id;
        a.d.Type = AttribTypeToChar[atFlags];
        a.SetBuffer(flags);
        a.GetPB()->Insert();
        SetCatalogueDictionary(nullptr);
    }
};

TEST_F(DictionaryTest, RecordClassesBindAndTablesAreReadAndWrittenByName)
{
    TDictionary* d = Open(true);
    // This has to be set before the first TKontoCat is used, because its table is looked up in
    // this dictionary.
    g_catalogueTestDict = d;
    Insert(d, QStringLiteral("Konto"), {{"Nr", "1200"}, {"Name", "Kasse"}, {"Saldo", "-50"}});
    Insert(d, QStringLiteral("Posten"), {{"Nr", "1"}, {"Konto", "1200"}, {"Text", "Einlage"}, {"Betrag", "75"}});

    {
        // The block ends the life of the records before their dictionary is deleted further down.
        TKontoCat k;
        TMkPB* pb = k.GetPB();
        pb->First();
        ASSERT_EQ(0, pb->status());
        EXPECT_EQ(1200, int32_t(k.d.Nr));
        EXPECT_EQ(-50, int32_t(k.d.Saldo));
        TTable* konto = d->GetTable(QStringLiteral("Konto"));
        // The use of the record above has entered its class in the table, and the dictionary now
        // finds the class by its name as well.
        EXPECT_EQ(TKontoCat::StaticClass(), konto->fRecordClass);
        EXPECT_EQ(TKontoCat::StaticClass(), d->GetRecordsByName(QStringLiteral("TKontoCat")));
        EXPECT_EQ(konto->GetField(1), k.GetFieldByPropName(QStringLiteral("Name")));
        // The field Nr is also found under the property name Nr_Nr.
        EXPECT_EQ(konto->GetField(0), k.GetFieldByPropName(QStringLiteral("Nr_Nr")));
        EXPECT_EQ(QStringLiteral("Kasse"), k.CreateValueOfField(QStringLiteral("Name"))->GetAsString());

        // Written through the class, read back by name.
        k.CreateValueOfField(QStringLiteral("Saldo"))->SetAsString(QStringLiteral("99"));
        pb->Update();
        TNamedAccess na;
        na.SetDictionary(d);
        na.SetTableName(QStringLiteral("Konto"));
        TMkPB* npb = na.GetDataRec()->GetPB();
        npb->First();
        EXPECT_EQ(QStringLiteral("99"), na.CreateValue(QStringLiteral("Saldo"))->GetAsString());
        // Follows the relation from the first posting to its account: Konto 1200 leads to the row
        // with the name Kasse. The text is returned by value, as the access ends with the lambda.
        auto parent = [&] {
            TNamedAccess posten;
            posten.SetDictionary(d);
            posten.SetTableName(QStringLiteral("Posten"));
            posten.GetDataRec()->GetPB()->First();
            return posten.CreateRel(QStringLiteral("KontoPosten"))->CreateValue(QStringLiteral("Name"))->GetAsString();
        };
        EXPECT_EQ(QStringLiteral("Kasse"), parent());
    }

    // Closing the dictionary unbinds the class, so another dictionary can take it.
    delete d;
    opened.clear();
    // The info is cleared by the deletion itself, not by the test. The next use of the class then
    // binds it to the table of the new dictionary.
    EXPECT_EQ(nullptr, tiKontoCat.info);
    TDictionary* again = Open(true);
    g_catalogueTestDict = again;
    EXPECT_EQ(again->GetTable(QStringLiteral("Konto")), TKontoCat::StaticClass()->GetTable());
}

TEST_F(DictionaryTest, DomainsAreReadOnlyWhenAsked)
{
    // Flag 0x01 makes the domain not null and 0x08 hidden, as the checks below show. The ids 1 and
    // 3 leave a gap, so a look-up by position instead of id would be noticed.
    AddDomain(1, QStringLiteral("Betrag"), QByteArray("\x01\x00\x00", 3));
    AddDomain(3, QStringLiteral("Menge"), QByteArray("\x08\x00\x00", 3));
    // The field Saldo of Konto refers to domain 3.
    writer->AddAttrib(writer->FieldId(1, 2), AttribTypeToChar[atDomain], QByteArray("\x03\x00\x00", 3));

    // Without domains the open still succeeds, although a field refers to one; the field then
    // simply has no domain.
    TDictionary* plain = Open(true);
    EXPECT_EQ(0, plain->GetDomainCount());
    EXPECT_THROW(plain->GetDomainById(1), EAssertionFailed);
    TField* saldo = plain->GetTable(QStringLiteral("Konto"))->GetFieldByName(QStringLiteral("Saldo"));
    EXPECT_EQ(nullptr, saldo->GetDomain());

    // The last argument asks for the domains. They are found although the cache was written by an
    // open without them.
    TDictionary* d = CreateDictionaryEx(QStringLiteral("MitDomaenen"), folder->path(), 0, true, true);
    opened.push_back(d);
    ASSERT_EQ(2, d->GetDomainCount());
    TDomain* menge = d->GetDomainById(3);
    EXPECT_EQ(QStringLiteral("Menge"), menge->fName);
    EXPECT_EQ(QStringLiteral("Integer"), menge->fOPTypeDef);
    EXPECT_EQ(4, menge->GetSize());
    EXPECT_TRUE(menge->GetIsHidden());
    EXPECT_TRUE(d->GetDomainById(1)->GetIsNotNull());
    EXPECT_THROW(d->GetDomainById(2), EAssertionFailed);
    EXPECT_EQ(menge, d->GetTable(QStringLiteral("Konto"))->GetFieldByName(QStringLiteral("Saldo"))->GetDomain());

    // A domain attribute naming a domain that does not exist is refused.
    writer->AddAttrib(writer->FieldId(2, 3), AttribTypeToChar[atDomain], QByteArray("\x07\x00\x00", 3));
    try {
        // This open bypasses the cache, which was written before the attribute for domain 7 was
        // added. It throws, so there is no dictionary to put on the list.
        CreateDictionaryEx(QStringLiteral("Kaputt"), folder->path(), 0, false, true);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Domäne 7 fehlt"))) << e.Message().toStdString();
    }
}

TEST_F(DictionaryTest, AClosedDictionaryHandsItsUnchangedModelToTheNextOpenOfTheSameSchema)
{
    // Parked models outlive their dictionaries and could stem from an earlier test, so the test
    // starts by dropping them.
    DropParkedSchemaModels();
    TDictionary* first = Open(true);
    // After the delete this address serves for comparison alone. Finding it again in the second
    // dictionary shows that the model was handed on and not read anew.
    TTable* konto = first->GetTable(QStringLiteral("Konto"));
    const size_t model = SchemaModelFingerprint(first);
    delete first;
    opened.clear();

    TDictionary* second = Open(true);
    EXPECT_EQ(konto, second->GetTable(QStringLiteral("Konto")));
    EXPECT_EQ(model, SchemaModelFingerprint(second));
    // While it is open, another open of the schema reads a model of its own, equal to it.
    TDictionary* third = Open(true);
    EXPECT_NE(konto, third->GetTable(QStringLiteral("Konto")));
    EXPECT_EQ(model, SchemaModelFingerprint(third));
    CloseAll();

    // A changed schema cache is read afresh.
    writer->AddTable(QStringLiteral("Beleg"), QStringLiteral("Beleg.dat"), {{QStringLiteral("Nr"), 1, 4}}, {{{0}}});
    // The cache still describes the folder without Beleg. Removing it makes the next open build it
    // again from the catalogue files.
    QFile::remove(folder->file(QStringLiteral("Schema.ddd")));
    TDictionary* changed = Open(true);
    EXPECT_NE(nullptr, changed->GetTable(QStringLiteral("Beleg")));
    EXPECT_NE(model, SchemaModelFingerprint(changed));
}

TEST_F(DictionaryTest, AModelChangedWhileOpenGoesWithItsDictionary)
{
    DropParkedSchemaModels();
    // The fingerprint of the untouched sample is the measure for all rounds below.
    const size_t pristine = SchemaModelFingerprint(Open(true));
    CloseAll();
    // Each entry changes another part of the model: a field text, an attribute, the flags, an
    // index and a relation. A new part of the model that can be changed while open should get its
    // entry here, so that the fingerprint is shown to cover it.
    const std::vector<std::pair<const char*, std::function<void(TDictionary*)>>> changes {
        {"null text", [](TDictionary* d) {
             d->GetTable(QStringLiteral("Konto"))->GetFieldByName(QStringLiteral("Name"))->fNullStr = QStringLiteral("-");
         }},
        {"attribute", [](TDictionary* d) {
             auto a = std::make_unique<TDefaultAttrib>();
             a->fAttribType = atDefault;
             a->fTokens = QStringList {QStringLiteral("7")};
             // The field takes over the attribute, hence the release.
             d->GetTable(QStringLiteral("Konto"))->GetFieldByName(QStringLiteral("Saldo"))->AddAttrib(a.release());
         }},
        {"flags", [](TDictionary* d) {
             d->GetTable(QStringLiteral("Posten"))->GetFieldByName(QStringLiteral("Text"))->fFlags |= AttribFlag(afUpCase);
         }},
        {"segment", [](TDictionary* d) {
             TTable* posten = d->GetTable(QStringLiteral("Posten"));
             posten->GetIndexByNo(2)->AddSegment(posten->GetFieldByName(QStringLiteral("Nr")));
         }},
        {"relation", [](TDictionary* d) { d->fRelations.front()->fDeleteRule = drCascade; }},
    };
    for (const auto& [what, change] : changes) {
        TDictionary* d = Open(true);
        change(d);
        // The fingerprint has to notice the change, since otherwise a changed model could pass for
        // an unchanged one.
        EXPECT_NE(pristine, SchemaModelFingerprint(d)) << what;
        CloseAll();
        TDictionary* again = Open(true);
        // The changed model is gone with its dictionary: the next open builds the model as the
        // folder holds it. (The address of the freed table may well be handed out again.)
        EXPECT_EQ(pristine, SchemaModelFingerprint(again)) << what;
        CloseAll();
    }
}

TEST_F(DictionaryTest, AHandedOnModelTakesTheDomainsOfItsOwnFolder)
{
    DropParkedSchemaModels();
    AddDomain(3, QStringLiteral("Menge"), QByteArray("\x08\x00\x00", 3));
    writer->AddAttrib(writer->FieldId(1, 2), AttribTypeToChar[atDomain], QByteArray("\x03\x00\x00", 3));
    // This dictionary is deleted below by the test itself and so is never put on the list.
    TDictionary* first = CreateDictionaryEx(QStringLiteral("MitDomaenen"), folder->path(), 0, true, true);
    TTable* konto = first->GetTable(QStringLiteral("Konto"));
    EXPECT_EQ(1, first->GetDomainCount());
    delete first;

    // The domain is added between the two opens. The second open gets the same tables but both
    // domains, so the domains are read again even when the model is reused.
    AddDomain(1, QStringLiteral("Betrag"), QByteArray("\x01\x00\x00", 3));
    TDictionary* d = CreateDictionaryEx(QStringLiteral("MitDomaenen"), folder->path(), 0, true, true);
    opened.push_back(d);
    EXPECT_EQ(konto, d->GetTable(QStringLiteral("Konto")));
    ASSERT_EQ(2, d->GetDomainCount());
    EXPECT_TRUE(d->GetDomainById(1)->GetIsNotNull());
    // The field has to point to the domain of the dictionary that is open now, not to that of the
    // closed one.
    EXPECT_EQ(d->GetDomainById(3), konto->GetFieldByName(QStringLiteral("Saldo"))->GetDomain());
    // An open without domains is not given a model with them, nor the other way round.
    TDictionary* plain = Open(true);
    EXPECT_EQ(nullptr, plain->GetTable(QStringLiteral("Konto"))->GetFieldByName(QStringLiteral("Saldo"))->GetDomain());
}

TEST_F(DictionaryTest, TableCheckFindsRowsThatBreakTheRules)
{
    // Konto.Name must not be empty; Posten must point at an existing Konto.
    writer->AddAttrib(writer->FieldId(1, 1), AttribTypeToChar[atFlags], QByteArray("\x01\x00\x00", 3));
    // The attribute was written before this open, and the open reads the catalogue itself without
    // the cache.
    TDictionary* d = Open(false);
    Insert(d, QStringLiteral("Konto"), {{"Nr", "1"}, {"Name", "Kasse"}});
    // The insert accepts the row without a name; it is the check that finds it later. The same
    // holds for the posting that names the missing account 7.
    Insert(d, QStringLiteral("Konto"), {{"Nr", "2"}});
    Insert(d, QStringLiteral("Posten"), {{"Nr", "1"}, {"Konto", "1"}});
    Insert(d, QStringLiteral("Posten"), {{"Nr", "2"}, {"Konto", "7"}});
    TTable* konto = d->GetTable(QStringLiteral("Konto"));
    TTable* posten = d->GetTable(QStringLiteral("Posten"));

    // Without handler the first finding is raised.
    try {
        konto->Check(CheckOption(coPhysical) | CheckOption(coAttribs), d);
        FAIL();
    } catch (const EValidationViolation& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\r\n'Name' darf nicht leer sein."))) << e.Message().toStdString();
    }
    // The check binds a general record class to the table for its walk. The binding must be gone
    // even though the check ended with an exception.
    EXPECT_EQ(nullptr, konto->fRecordClass); // the generic binding is undone
    EXPECT_EQ(nullptr, CheckRecordTableInfo().info);
    EXPECT_TRUE(CheckRecordTableInfo().name.isEmpty());
    EXPECT_THROW(posten->Check(CheckOption(coPrimary) | CheckOption(coRI), d), ERIViolation);
    // Without coRI the missing account is not looked for, and the same rows pass.
    EXPECT_NO_THROW(posten->Check(CheckOption(coPrimary) | CheckOption(coSecondary) | CheckOption(coAttribs), d));

    // A handler that lets findings pass sees each of them; its message names the row and its key.
    QStringList seen;
    // The handler leaves both flags as they are, which means that the check goes on. Of the two
    // postings just the one with Nr 2 is reported.
    TCheckEvent goOn = [&](TRecord*, Exception& e, bool&, bool&) { seen << e.Message(); };
    EXPECT_NO_THROW(posten->Check(CheckOption(coPrimary) | CheckOption(coRI), d, goOn));
    ASSERT_EQ(1, seen.size());
    EXPECT_TRUE(seen[0].contains(QStringLiteral("\r\nNr: 2\r\n"))) << seen[0].toStdString();
    EXPECT_TRUE(seen[0].contains(QStringLiteral("nicht existiert"))) << seen[0].toStdString();

    // A handler that asks to stop lets the finding reach the caller.
    TCheckEvent stop = [&](TRecord*, Exception&, bool&, bool& s) { s = true; };
    // The handler sets the stop flag, and the finding is thrown to the caller as if there were no
    // handler.
    EXPECT_THROW(konto->Check(CheckOption(coSecondary) | CheckOption(coAttribs), d, stop), EValidationViolation);
}

TEST_F(DictionaryTest, PhysicalCountMismatchIsOneFinding)
{
    TDictionary* d = Open(false);
    TNamedAccess na;
    na.SetDictionary(d);
    na.SetTableName(QStringLiteral("Konto"));
    // All 1234 rows go into one transaction. The number is above a thousand so that the message
    // also shows its digit grouping.
    BeginTransaction();
    for (int i = 1; i <= 1234; ++i) {
        na.GetDataRec()->CleanUp();
        na.CreateValue(QStringLiteral("Nr"))->SetAsString(QString::number(i));
        na.CreateValue(QStringLiteral("Name"))->SetAsString(QStringLiteral("K%1").arg(i));
        na.GetDataRec()->GetPB()->Insert();
    }
    EndTransaction();
    na.ReleaseDataRec();
    TTable* konto = d->GetTable(QStringLiteral("Konto"));

    InjectStatus(24, 9, 1); // the physical walk ends after its first row
    QStringList seen;
    konto->Check(CheckOption(coPhysical) | CheckOption(coPrimary), d,
                 [&](TRecord*, Exception& e, bool&, bool&) { seen << e.Message(); });
    // The count is compared after the physical walk: 1234 rows expected and 1 read. The walk by
    // the primary key that follows is not disturbed and adds no finding.
    EXPECT_EQ((QStringList {qktest::Zahl("1,234") + QStringLiteral(" Datensätze in Tabelle 'Konto' erwartet, 1 gelesen.")}), seen);
    InjectStatus(24, 9, 1);
    EXPECT_THROW(konto->Check(CheckOption(coPhysical), d), EValidationViolation);
    // The injected status was used up by the check before, so the same check now passes.
    EXPECT_NO_THROW(konto->Check(CheckOption(coPhysical), d));

    // An engine error ends the check of the table quietly when the handler asks for nothing more.
    InjectStatus(6, 2, 1);
    int errors = 0;
    konto->Check(CheckOption(coPrimary), d, [&](TRecord*, Exception& e, bool& skip, bool&) {
        errors += dynamic_cast<EMkError*>(&e) != nullptr;
        // For an engine error the handler is called with skip already set. A handler that changes
        // nothing therefore ends the walk of this table.
        EXPECT_TRUE(skip);
    });
    EXPECT_EQ(1, errors);
}

TEST_F(DictionaryTest, DictionaryCheckGoesOnAfterAFailingTable)
{
    // Zahl becomes table 3, behind the two of the sample. Its range goes from 1 to 9, so both
    // values entered below, 20 and 30, lie outside.
    writer->AddTable(QStringLiteral("Zahl"), QStringLiteral("Zahl.dat"), {{QStringLiteral("Wert"), 1, 4}}, {{{0}}});
    writer->AddAttrib(writer->FieldId(2, 2), AttribTypeToChar[atFlags], QByteArray("\x01\x00\x00", 3));
    writer->AddAttrib(writer->FieldId(3, 0), AttribTypeToChar[atRange], QByteArray("1\0" "9\0", 4));
    TDictionary* d = Open(false);
    Insert(d, QStringLiteral("Konto"), {{"Nr", "1"}, {"Name", "Kasse"}});
    // Two failing rows are entered for each table, so that one message per table can be told from
    // one message per row.
    for (const char* nr : {"1", "2"})
        Insert(d, QStringLiteral("Posten"), {{"Nr", nr}, {"Konto", "1"}});
    for (const char* wert : {"20", "30"})
        Insert(d, QStringLiteral("Zahl"), {{"Wert", wert}});
    TTableInfo description {QStringLiteral("PostenKopie"), {}, nullptr};
    description.db = &d;
    // The clone of Posten is added to show that it brings no findings of its own: the lists below
    // name just Posten and Zahl.
    new TClonedTable(d->GetTable(QStringLiteral("Posten")), &description);

    const TCheckOptions options = CheckOption(coPhysical) | CheckOption(coAttribs);
    {
        // The block ends this capture before another one is set up below, because the destructor
        // clears the hooks for everyone.
        ShownMessages shown;
        d->Check(options);
        // Posten and Zahl fail; each failing table is shown once and the next one still checked.
        ASSERT_EQ(2, shown.texts.size());
        EXPECT_TRUE(shown.texts[0].contains(QStringLiteral("'Text' darf nicht leer sein."))) << shown.texts[0].toStdString();
        EXPECT_TRUE(shown.texts[1].contains(QStringLiteral("Wert"))) << shown.texts[1].toStdString();
        EXPECT_EQ(QCoreApplication::applicationName(), shown.captions[0]);
    }

    // A handler that skips the table sees one finding per failing table.
    QStringList tables;
    // With skip set the rest of the table is passed over, so the second failing row of Posten is
    // not reported and the check moves on to Zahl.
    d->CheckEx(options, [&](TRecord* r, Exception&, bool& skip, bool&) {
        tables << r->GetTableName();
        skip = true;
    });
    EXPECT_EQ((QStringList {QStringLiteral("Posten"), QStringLiteral("Zahl")}), tables);

    // One that stops ends the whole check at the first finding.
    tables.clear();
    // Stop ends the check of the dictionary and not just that of the table, so Zahl is never
    // reached.
    EXPECT_THROW(d->CheckEx(options,
                            [&](TRecord* r, Exception&, bool&, bool& stop) {
                                tables << r->GetTableName();
                                stop = true;
                            }),
                 EValidationViolation);
    EXPECT_EQ(QStringList {QStringLiteral("Posten")}, tables);

    // An engine error of one table is shown, and the other tables are still checked.
    InjectStatus(12, 2, 1);
    ShownMessages shown;
    EXPECT_NO_THROW(d->Check(CheckOption(coPrimary)));
    EXPECT_EQ(1, shown.texts.size()); // the engine error of the first table, then on with the others
}

TEST_F(RecordsTest, RecordCheckUsesItsOwnTable)
{
    AddKontoRelation(rkN1, drRestrict, false);
    InsertKonto(1, QStringLiteral("Kasse"));
    InsertBuchung(1, 10);
    TBuchung b;
    // The check is given no dictionary or table; the record finds its own. The posting for account
    // 1 passes, and the one for account 5, which does not exist, breaks the relation.
    EXPECT_NO_THROW(b.Check(CheckOption(coPrimary) | CheckOption(coRI) | CheckOption(coSecondary)));
    InsertBuchung(5, 10);
    EXPECT_THROW(b.Check(CheckOption(coPrimary) | CheckOption(coRI)), ERIViolation);
}

TEST_F(DictionaryTest, OpeningAndClosingAreReportedAndNotified)
{
    auto log = std::make_shared<TOpLog>();
    GetDBOperationMgr()->AddInterface(log, false, THooks::phNormal);
    TRecordingIndicator wait;
    TWaitIndicator* previous = SetWaitIndicator(&wait);
    // The indicator also serves as the module argument, so that Module can be compared with a
    // known object. The dictionary is deleted in the test and stays off the list.
    TDictionary* d = TDictionary::CreateEx(QStringLiteral("Daten"), folder->path(), 0, true, false, &wait);
    EXPECT_EQ(&wait, d->Module());
    d->BroadCastAfterOpen();
    d->BroadCastBeforeClose();
    delete d;
    // The indicator is a local object, so the previous one has to be put back before it goes out
    // of scope.
    SetWaitIndicator(previous);
    GetDBOperationMgr()->RemoveInterface(log);

    // Opening and deleting report themselves; the two entries between them come from the broadcast
    // calls above.
    ASSERT_EQ(4u, log->ops.size());
    EXPECT_EQ(doOpen, log->ops[0].first);
    EXPECT_EQ(d, log->ops[0].second);
    EXPECT_EQ(doAfterOpen, log->ops[1].first);
    EXPECT_EQ(doBeforeClose, log->ops[2].first);
    EXPECT_EQ(doClose, log->ops[3].first);
    const QString location = folder->path() + QLatin1Char('/');
    // This is the first cached open of the folder, so the cache is built on the way. Its own Init
    // line stands between the two that announce the opening.
    EXPECT_EQ((QStringList {QStringLiteral("Init 0-0 Öffne Datenbank:"), QStringLiteral("Init 0-6 Initialisiere Schema-Cache"),
                            location, QStringLiteral("Init 0-7 Öffne Datenbank:"), location,
                            QStringLiteral("Schließe Datenbank: Daten")}),
              wait.lines);

    // Ending the record layer's dictionaries closes the last one first.
    Open(false)->fName = QStringLiteral("Erste");
    Open(false)->fName = QStringLiteral("Zweite");
    TRecordingIndicator end;
    previous = SetWaitIndicator(&end);
    // Clear deletes what is in the list. The writer's dictionary belongs to the fixture and would
    // be deleted twice, so it is taken out first and put back afterwards.
    Dictionaries()->Remove(writer->Dict()); // the fixture's own, freed by the fixture
    Dictionaries()->Clear();
    Dictionaries()->Add(writer->Dict());
    SetWaitIndicator(previous);
    // Clear has already deleted these dictionaries. The list is emptied so that TearDown does not
    // touch them again.
    opened.clear();
    // The range 0-2 counts the two dictionaries to be closed, and the one opened last goes first.
    EXPECT_EQ((QStringList {QStringLiteral("Init 0-2 %1 wird beendet.").arg(QCoreApplication::applicationName()),
                            QStringLiteral("Zweite"), QStringLiteral("Schließe Datenbank: Zweite"),
                            QStringLiteral("Erste"), QStringLiteral("Schließe Datenbank: Erste")}),
              end.lines);
    EXPECT_EQ(1, Dictionaries()->GetDictCount()); // the fixture's writer only
    EXPECT_EQ(writer->Dict(), Dictionaries()->GetDictionary(0));
}

// The wait window answers a program that is ending with an abort; closing a dictionary then
// still closes it and passes nothing out of the destructor.
TEST_F(DictionaryTest, ClosingWhileTheProgramEndsTakesNoAbortOutOfTheDestructor)
{
    class TAbortingIndicator : public TWaitIndicator {
    public:
        void Info(int64_t, const QString&) override { throw EAbortWithTransaction(QStringLiteral("Programm endet")); }
    } ending;
    TDictionary* d = TDictionary::CreateEx(QStringLiteral("Endet"), folder->path(), 0, true, false, nullptr);
    // The aborting indicator is installed after the open, so that it is met by the closing alone.
    TWaitIndicator* previous = SetWaitIndicator(&ending);
    // A destructor lets no exception out by default; one that escaped would end the whole program,
    // not just fail this test.
    EXPECT_NO_THROW(delete d);
    SetWaitIndicator(previous);
    // The dictionary must be gone from the list as well, which shows that the abort did not cut
    // the closing short.
    EXPECT_EQ(Dictionaries()->GetDictByName(QStringLiteral("Endet")), nullptr);
}

TEST_F(DictionaryTest, LookUpsOfTheDictionaryList)
{
    TDictionary* d = Open(false);
    TKontoCat probe;
    // The record already exists, but the pointer is set in time, since the table is first needed
    // by the look-up below.
    g_catalogueTestDict = d;
    TMkPB* pb = probe.GetPB();
    const QString file = Dictionaries()->LookForFileName2(pb);
    EXPECT_TRUE(file.endsWith(QStringLiteral("Konto.dat"))) << file.toStdString();
    EXPECT_EQ(QStringLiteral("Konto"), Dictionaries()->LookForTableName(file));
    // Without a position block the answer is an empty name and not an error.
    EXPECT_TRUE(Dictionaries()->LookForFileName2(nullptr).isEmpty());
}

TEST(DictListHelper, DesignTimeUsersAreCounted)
{
    TDictListHelper* helper = DictListHelper();
    int asked = 0;
    helper->onNeedDDL = [&](TDictListHelper* sender) {
        EXPECT_EQ(helper, sender);
        ++asked;
    };
    QObject a, b;
    EXPECT_TRUE(helper->GetSafeToUnload());
    MkDBEngine();
    EXPECT_EQ(Dictionaries(), helper->SafeRefLink(&a));
    EXPECT_EQ(Dictionaries(), helper->SafeRefLink(&b));
    // The same object links a second time. The callback is asked on each link, three times in all,
    // but the user is counted once.
    EXPECT_EQ(Dictionaries(), helper->SafeRefLink(&a));
    EXPECT_EQ(3, asked);
    EXPECT_EQ(2, helper->GetUsingObjCount());
    EXPECT_EQ(&b, helper->GetUsingObjs(1));
    EXPECT_FALSE(helper->GetSafeToUnload());
    // One unlink is enough, although this object was linked twice.
    helper->SafeRefUnlink(&a);
    helper->SafeRefUnlink(&b);
    EXPECT_TRUE(helper->GetSafeToUnload());
    // The callback refers to local variables of the test, so it must not stay in the shared
    // helper.
    helper->onNeedDDL = nullptr;
}

TEST(LoadFailureNotice, ShowsTheModuleAndPassesTheNoticeOn)
{
    MkDBEngine();
    ShownMessages shown;
    QStringList chain;
    // The earlier handler is kept in order to restore it. The new one does not call it, so no
    // message box appears for the first notice.
    TLoadFailureHandler before = SetLoadFailureHandler([&](const QString& module, int code, const QString&) {
        chain << QStringLiteral("%1 %2").arg(module).arg(code);
        return intptr_t(0);
    });
    // A handler installed later answers first; this one does not pass the notice on.
    EXPECT_EQ(0, NotifyLoadFailure(QStringLiteral("libw3btrv7.so"), 2, QStringLiteral("Datei fehlt")));
    EXPECT_EQ(QStringList {QStringLiteral("libw3btrv7.so 2")}, chain);
    EXPECT_TRUE(shown.texts.isEmpty());
    // This has to happen before the end of the test, as the handler refers to the local list. The
    // second notice then reaches the earlier handler, which shows the text and the code in one
    // message.
    SetLoadFailureHandler(before);
    EXPECT_EQ(0, NotifyLoadFailure(QStringLiteral("libw3btrv7.so"), 2, QStringLiteral("Datei fehlt")));
    EXPECT_EQ((QStringList {QStringLiteral("Fehler beim Laden von libw3btrv7.so.\r\nDatei fehlt (2)")}), shown.texts);
    EXPECT_EQ(QCoreApplication::applicationName(), shown.captions[0]);
    EXPECT_EQ(0x10, shown.lastFlags);
}
