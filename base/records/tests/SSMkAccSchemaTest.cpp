// The run-time schema model on its own: look-ups, logical unique keys, variable-length tables and
// cloned tables.

#include "base/records/tests/RecordsFixture.h"
#include "base/records/tests/SSMkAccDDFixture.h"

namespace {

// A table with the named 4-byte integer fields at consecutive offsets.
std::unique_ptr<TTable> intTable(const QStringList& names)
{
    auto t = std::make_unique<TTable>(int16_t(1), QStringLiteral("Tab"), QStringLiteral("Tab.dat"));
    int16_t id = 1;
    for (const QString& n : names) {
        t->AddField(new TField(id, n, 1, int16_t((id - 1) * 4), 4));
        ++id;
    }
    return t;
}

TIndex* addIndex(TTable* t, int no, std::initializer_list<const char*> fields, bool dup)
{
    auto* i = new TIndex(t, int16_t(no), QString(), dup ? 0x03 : 0x02);
    for (const char* f : fields)
        i->AddSegment(t->GetFieldByName(QLatin1String(f)));
    t->AddIndex(i);
    return i;
}

} // namespace

TEST(SchemaModel, FieldByPropertyName)
{
    auto t = intTable({"KONTONR", "Kunde", "Betrag", "Kunde_ID2"});
    struct Case {
        const char* prop;
        const char* field; // none: nullptr
    };
    for (const Case c : {Case {"KontoNr_Nr", "KONTONR"}, Case {"kontonr", "KONTONR"}, Case {"Kunde_ID", "Kunde"},
                         Case {"Kunde_Nr", "Kunde"}, Case {"Betrag_Euro", nullptr}, Case {"Kunde_id", nullptr},
                         Case {"Kunde_ID2", "Kunde_ID2"}, Case {"Lieferant_ID", nullptr}, Case {"_ID", nullptr}}) {
        TField* f = t->GetFieldByPropName(QLatin1String(c.prop));
        if (c.field) {
            ASSERT_TRUE(f) << c.prop;
            EXPECT_EQ(QLatin1String(c.field), f->fName) << c.prop;
        } else {
            EXPECT_EQ(nullptr, f) << c.prop;
        }
    }
}

// The look-up in capitals, for plain names and for names beyond ASCII, agrees with comparing
// both names' capitals.
TEST(SchemaModel, FieldByNameInCapitals)
{
    const QStringList namen {"Zeile", "zeile_2", "Straße", "ÄNDERBAR", "Größe", "A_z", "a@z"};
    auto t = intTable(namen);
    for (const char* frage : {"ZEILE", "zeile", "Zeile_2", "ZEILE_2", "STRASSE", "straße", "STRAßE", "änderbar", "Änderbar",
                              "GRÖSSE", "größe", "a_Z", "A@Z", "a`z", "A[z", "Zeil", "Zeilen", "", "ß"}) {
        const QString q = QString::fromUtf8(frage);
        TField* soll = nullptr;
        for (const QString& n : namen)
            if (!soll && n.toUpper() == q.toUpper())
                soll = t->GetFieldByName(n);
        EXPECT_EQ(t->GetFieldByUpcaseName(q), soll) << frage;
    }
    EXPECT_EQ(t->GetFieldByUpcaseName(QStringLiteral("STRASSE"))->fName, QStringLiteral("Straße"));
    EXPECT_EQ(t->GetFieldByUpcaseName(QStringLiteral("A@Z"))->fName, QStringLiteral("a@z"));
    EXPECT_EQ(t->GetFieldByUpcaseName(QStringLiteral("a`z")), nullptr) << "the sign before a is no capital";
}

TEST(SchemaModel, VariableLengthFieldComesLast)
{
    auto t = intTable({"A", "B"});
    EXPECT_FALSE(t->GetVarLen());
    t->AddField(new TField(3, QStringLiteral("Notiz"), 12, 8, 200));
    EXPECT_TRUE(t->GetVarLen());
    try {
        t->AddField(new TField(4, QStringLiteral("Danach"), 1, 208, 4));
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(QStringLiteral("TTable.AddField\r\nname : Tab\r\naField.name : Danach"), e.Message());
    }
    EXPECT_EQ(3, t->GetFieldCount());
}

TEST(SchemaModel, LogicalUniqueKey)
{
    auto t = intTable({"A", "B", "C"});
    addIndex(t.get(), 0, {"A"}, false);
    addIndex(t.get(), 1, {"A", "B"}, false);
    TIndex* c = addIndex(t.get(), 2, {"C"}, false);
    EXPECT_EQ(c, t->FindLUK(1));
    EXPECT_EQ(c, t->FDefaultLUKIndex); // cached for the default start
    EXPECT_EQ(c, t->FindLUK(2));
    EXPECT_THROW(t->FindLUK(0), EAssertionFailed);

    auto dup = intTable({"A", "B", "C"});
    addIndex(dup.get(), 0, {"A"}, false);
    addIndex(dup.get(), 1, {"A", "B"}, false);
    addIndex(dup.get(), 2, {"C"}, true);
    EXPECT_EQ(nullptr, dup->FindLUK(1));
    EXPECT_EQ(nullptr, dup->FDefaultLUKIndex);

    // A start behind the unique key finds nothing, and does not spoil the cached answer.
    auto late = intTable({"A", "B", "C"});
    addIndex(late.get(), 0, {"A"}, false);
    TIndex* b = addIndex(late.get(), 1, {"B"}, false);
    addIndex(late.get(), 2, {"C", "A"}, false);
    EXPECT_EQ(nullptr, late->FindLUK(2));
    EXPECT_EQ(b, late->FindLUK(1));
}

TEST(SchemaModel, FriendlyKeyShowsSegmentsByName)
{
    auto t = std::make_unique<TTable>(int16_t(1), QStringLiteral("Tab"), QStringLiteral("Tab.dat"));
    TField* konto = new TField(1, QStringLiteral("Konto"), 1, 0, 4);
    TField* text = new TField(2, QStringLiteral("Text"), 0, 4, 10);
    t->AddField(konto);
    t->AddField(text);
    auto* i = new TIndex(t.get(), 0, QString(), 0x02);
    i->AddSegment(konto);
    i->AddSegment(text);
    t->AddIndex(i);
    TKeyBuffer kb;
    ClearKeyBuffer(kb);
    AddLongintKeySegment(kb, 1200);
    AddStringKeySegment(kb, QStringLiteral("Kasse"), 10);
    EXPECT_EQ(QStringLiteral("Konto: 1200, Text: Kasse"), t->FriendlyKey(kb, 0));
    ClearKeyBuffer(kb);
    AddLongintKeySegment(kb, 1200);
    AddStringKeySegment(kb, QStringLiteral("Kas\rse"), 10);
    EXPECT_EQ(QStringLiteral("Konto: 1200, Text: 'Kas'#13'se'"), t->FriendlyKey(kb, 0));
    TKeyBuffer raw;
    ClearKeyBuffer(raw);
    AddWordKeySegment(raw, 0x0AFF);
    EXPECT_EQ(QStringLiteral("FF0A"), t->FriendlyKey(raw, 5));
}

TEST_F(CatalogueTest, ClonedTableAddsFieldsAndIndexesInMemory)
{
    BuildSample();
    TDictionary* d = Open(false);
    TTable* konto = d->GetTable(QStringLiteral("Konto"));
    const int tables = d->GetTableCount();
    TTableInfo description {QStringLiteral("KontoSortiert"), {}, nullptr};
    description.db = &d;
    auto* clone = new TClonedTable(konto, &description);
    EXPECT_EQ(tables + 1, d->GetTableCount());
    EXPECT_EQ(clone, d->GetTable(QStringLiteral("KontoSortiert")));
    EXPECT_EQ(konto, d->GetTable(QStringLiteral("Konto")));
    EXPECT_EQ(konto, d->GetTableById(konto->fId));
    EXPECT_EQ(konto->fLocation, clone->fLocation);
    EXPECT_EQ(konto->GetField(1), clone->GetFieldByName(QStringLiteral("Name")));
    EXPECT_EQ(konto->GetIndexByNo(1), clone->GetIndexByNo(1));

    TField* sort = clone->AddAdditionalField(QStringLiteral("CustomSort"), 1, 4, 28);
    EXPECT_EQ(-1, sort->fId);
    EXPECT_EQ(clone, sort->fTable);
    EXPECT_EQ(sort, clone->GetFieldByName(QStringLiteral("CustomSort")));
    EXPECT_EQ(3, konto->GetFieldCount()); // the original keeps its fields
    EXPECT_EQ(2, clone->AddAdditionalIndexSegment(QStringLiteral("Spezial"), QStringLiteral("CustomSort"), false, true));
    EXPECT_EQ(2, clone->AddAdditionalIndexSegment(QStringLiteral("Spezial"), QStringLiteral("Name"), true, false));
    TIndex* spezial = clone->GetIndexByNo(2);
    ASSERT_TRUE(spezial);
    EXPECT_EQ(2, spezial->GetSegmentCount());
    EXPECT_TRUE(spezial->GetSegment(0)->GetDescending());
    EXPECT_TRUE(spezial->GetSegment(1)->GetCaseIn());
    EXPECT_EQ(24, spezial->fSize);
    EXPECT_EQ(3, clone->AddAdditionalIndexSegment(QStringLiteral("Zweit"), QStringLiteral("Nr"), false, false));
    EXPECT_EQ(nullptr, konto->GetIndexByNo(2));
    EXPECT_THROW(clone->AddAdditionalIndexSegment(QStringLiteral("X"), QStringLiteral("Fehlt"), false, false),
                 EAssertionFailed);
    // The dictionary frees the clone without touching the shared objects (checked by the sanitizer).
}

TEST_F(RecordsTest, NoteValuesAreBinaryWhenTheirSuffixSaysSo)
{
    TField* text = varTable->GetFieldByName(QStringLiteral("Text"));
    TVarText rec;
    rec.SetRecLen(4 + 10);
    std::unique_ptr<TValue> plain(text->CreateValue(&rec));
    auto* blob = dynamic_cast<TValueBLOB*>(plain.get());
    ASSERT_TRUE(blob);
    EXPECT_FALSE(blob->FBinary);
    EXPECT_EQ(10, blob->GetSize());

    TDDAttrib sfx;
    sfx.d.Type = AttribTypeToChar[atFlags];
    sfx.SetBuffer(QByteArray("\x40\x00\x00" "BINARY\x00", 10));
    text->AddAttrib(sfx.CreateAttrib());
    std::unique_ptr<TValue> binary(text->CreateValue(&rec));
    EXPECT_TRUE(static_cast<TValueBLOB*>(binary.get())->FBinary);

    rec.SetRecLen(4 + 4001); // longer than the declared size
    EXPECT_THROW(std::unique_ptr<TValue>(text->CreateValue(&rec)), EAssertionFailed);
}
