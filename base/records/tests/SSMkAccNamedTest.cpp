// Tables read and written field by field by name, and relations followed by name.

#include "base/records/tests/SSMkAccDDFixture.h"

#include "base/records/SSMkAccNamed.h"

namespace {
void setField(TNamedAccess& na, const QString& field, const QString& text)
{
    std::unique_ptr<TValue> v = na.CreateValue(field);
    ASSERT_TRUE(v) << field.toStdString();
    v->SetAsString(text);
}
QString fieldText(TNamedAccess& na, const QString& field) { return na.CreateValue(field)->GetAsString(); }
} // namespace

TEST_F(CatalogueTest, AnyTableIsWrittenAndReadFieldByFieldByName)
{
    BuildSample();
    TDictionary* d = Open();
    TNamedAccess konto;
    konto.SetDictName(QStringLiteral("Daten"));
    konto.SetTableName(QStringLiteral("Konto"));
    for (int nr : {2000, 1000, 3000}) {
        konto.GetDataRec()->CleanUp();
        setField(konto, QStringLiteral("Nr"), QString::number(nr));
        setField(konto, QStringLiteral("Name"), QStringLiteral("Konto %1").arg(nr));
        konto.GetDataRec()->GetPB()->Insert();
    }
    TNamedAccess posten;
    posten.SetDictionary(d);
    posten.SetTableName(QStringLiteral("Posten"));
    for (int i = 1; i <= 4; ++i) {
        posten.GetDataRec()->CleanUp();
        setField(posten, QStringLiteral("Nr"), QString::number(i));
        setField(posten, QStringLiteral("Konto"), i == 4 ? QStringLiteral("0") : QStringLiteral("2000"));
        setField(posten, QStringLiteral("Betrag"), QString::number(i * 10));
        posten.GetDataRec()->GetPB()->Insert();
    }

    // Reading the accounts back in key order.
    TMkPB* pb = konto.GetDataRec()->GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(0);
    pb->First();
    QStringList names;
    while (pb->status() == 0) {
        names << fieldText(konto, QStringLiteral("Name"));
        pb->Next();
    }
    EXPECT_EQ((QStringList {QStringLiteral("Konto 1000"), QStringLiteral("Konto 2000"), QStringLiteral("Konto 3000")}),
              names);
    EXPECT_EQ(9, pb->status()); // end of file is tolerated
    EXPECT_FALSE(konto.CreateValue(QStringLiteral("Gibtsnicht")));

    // Following the relation to the parent row, and copying a field over it.
    TMkPB* ppb = posten.GetDataRec()->GetPB();
    ppb->SetKeyNo(0);
    ppb->First();
    std::unique_ptr<TNamedAccess> parent = posten.CreateRel(QStringLiteral("KontoPosten"));
    ASSERT_TRUE(parent);
    EXPECT_EQ(0, parent->GetDataRec()->GetPB()->status());
    EXPECT_EQ(QStringLiteral("Konto 2000"), fieldText(*parent, QStringLiteral("Name")));
    posten.AssignFieldViaRel(QStringLiteral("Text"), QStringLiteral("Name"), QStringLiteral("KontoPosten"));
    EXPECT_EQ(QStringLiteral("Konto 2000"), fieldText(posten, QStringLiteral("Text")));
    posten.GetDataRec()->GetPB()->Update();

    // An empty foreign key has no parent; the copy changes nothing.
    ppb = posten.GetDataRec()->GetPB();
    ppb->SetStatusFilter({9});
    ppb->Last();
    EXPECT_EQ(QStringLiteral("4"), fieldText(posten, QStringLiteral("Nr")));
    EXPECT_FALSE(posten.CreateRel(QStringLiteral("KontoPosten")));
    const QString before = fieldText(posten, QStringLiteral("Text"));
    posten.AssignFieldViaRel(QStringLiteral("Text"), QStringLiteral("Name"), QStringLiteral("KontoPosten"));
    EXPECT_EQ(before, fieldText(posten, QStringLiteral("Text")));

    // A missing parent gives an access whose record stands at status 4.
    setField(posten, QStringLiteral("Konto"), QStringLiteral("9999"));
    std::unique_ptr<TNamedAccess> missing = posten.CreateRel(QStringLiteral("KontoPosten"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(4, missing->GetDataRec()->GetPB()->status());

    // The relation must lead from this table to its primary table.
    EXPECT_THROW(konto.CreateRelNew(QStringLiteral("KontoPosten")), EAssertionFailed);

    // The written row is there for a fresh access too.
    TNamedAccess check;
    check.SetDictionary(d);
    check.SetTableName(QStringLiteral("Posten"));
    TMkPB* cpb = check.GetDataRec()->GetPB();
    cpb->SetKeyNo(0);
    cpb->First();
    EXPECT_EQ(QStringLiteral("Konto 2000"), fieldText(check, QStringLiteral("Text")));
}

TEST_F(CatalogueTest, NamedAccessStateChanges)
{
    BuildSample();
    TDictionary* d = Open();
    TNamedAccess na;
    na.SetDictName(QStringLiteral("NichtOffen"));
    EXPECT_EQ(nullptr, na.GetDictionary());
    na.SetDictionary(d);
    na.SetTableName(QStringLiteral("Konto"));
    TRecord* rec = na.GetDataRec();
    na.SetTableName(QStringLiteral("Konto")); // the same name keeps the record
    EXPECT_EQ(rec, na.GetDataRec());
    na.SetTableName(QStringLiteral("Posten"));
    EXPECT_EQ(nullptr, na.fRecord);
    EXPECT_EQ(QStringLiteral("Posten"), na.GetTableName());

    // A handed-in record survives the access.
    std::unique_ptr<TRecord> own;
    {
        TNamedAccess other;
        other.SetDictionary(d);
        other.SetTableName(QStringLiteral("Konto"));
        own.reset(other.GetDataRec()->CreateNew());
        TNamedAccess borrower;
        borrower.SetDataRec(own.get());
        EXPECT_EQ(d, borrower.GetDictionary());
        EXPECT_EQ(QStringLiteral("Konto"), borrower.GetTableName());
    }
    EXPECT_EQ(d, own->GetDictionary());
}

TEST_F(CatalogueTest, TableWithoutOwnerEntryCannotBeReached)
{
    writer->AddTable(QStringLiteral("Ohne"), QStringLiteral("Ohne.dat"), {{QStringLiteral("Id"), 1, 4}}, {{{0}}},
                     false);
    TNamedAccess na;
    na.SetDictionary(Open());
    na.SetTableName(QStringLiteral("Ohne"));
    try {
        na.GetDataRec();
        FAIL();
    } catch (const EMkError& e) {
        EXPECT_EQ(4, e.GetStatus());
    }
    EXPECT_EQ(nullptr, na.fRecord);
}

// A named access binds the table to the generic record only while it works on it: afterwards
// the table's own record class (or none) is back, so relation reads create the right records.
TEST_F(CatalogueTest, NamedAccessGivesTheTableItsRecordClassBack)
{
    BuildSample();
    TDictionary* d = Open();
    TTable* konto = d->GetTableByName(QStringLiteral("Konto"));
    const TRecordClassInfo* const own = TCheckRecord::StaticClass();
    for (const TRecordClassInfo* before : {static_cast<const TRecordClassInfo*>(nullptr), own}) {
        SCOPED_TRACE(before ? "with a record class" : "without a record class");
        konto->fRecordClass = before;
        {
            TNamedAccess na;
            na.SetDictionary(d);
            na.SetTableName(QStringLiteral("Konto"));
            na.GetDataRec();
            EXPECT_EQ(TNamedRecord::StaticClass(), konto->fRecordClass);
        }
        EXPECT_EQ(before, konto->fRecordClass);

        // Turning the access to another table gives the first one back at once.
        TNamedAccess na;
        na.SetDictionary(d);
        na.SetTableName(QStringLiteral("Konto"));
        na.GetDataRec();
        na.SetTableName(QStringLiteral("Posten"));
        na.GetDataRec();
        EXPECT_EQ(before, konto->fRecordClass);
    }
}
