/*
 * Tests the data source on account records: links shared between controls, loading and saving,
 * event order, connectors that chain data sources, copying, and descriptors that show data of a
 * related record. The DataSource fixture stores the accounts 1000 and 2000; Relations adds a
 * second data source over customers whose KontoRel leads to those accounts. Data runs from Load
 * through the links into the controls, and back through Restore or Save. Both fixtures depend on
 * their teardown order: descriptors first, then controls and data sources, and the base
 * environment last.
 */
#include "ExampleForms.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/values/Formula.h"

#include <QtWidgets/QCheckBox>

namespace {

class DataSource : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber", "Graz");
        ds = new TMkDataSource(&owner);
        ds->SetDictionary(dict);
        ds->SetRecClass(TExKonto::StaticClass());
    }
    void TearDown() override
    {
        // the records of the data sources go before their dictionary
        qDeleteAll(owner.children());
        ExampleFormsTest::TearDown();
    }
    // Just the number is needed, as it makes up the key of index 0.
    TKeyBuffer KeyOf(int32_t nr)
    {
        TExKonto k;
        k.d.Nummer = nr;
        return k.ExtractToKeyBuffer(0);
    }
    QObject owner;
    TMkDataSource* ds = nullptr;
};

TEST_F(DataSource, WithoutRecordClassThereIsNoRecordAndNoDictionaryIsAnAssertion)
{
    TMkDataSource empty(nullptr);
    // Asking for the record without a class answers null, while GetPb asserts. GetDataRec is
    // therefore the call with which to find out whether there is a record.
    EXPECT_EQ(empty.GetDataRec(), nullptr);
    EXPECT_THROW(empty.GetPb(), EAssertionFailed);
    EXPECT_THROW(empty.SetRecClass(TExKonto::StaticClass()), EAssertionFailed);
}

TEST_F(DataSource, ControlsOnOneFieldShareOneLinkUntilTheLastUnbinds)
{
    QLineEdit a, b;
    TMkCDBinder* ba = ds->boundCtrls().Bind(&a, "Name");
    TMkCDBinder* bb = ds->boundCtrls().Bind(&b, "Name");
    EXPECT_EQ(ba->DataLink(), bb->DataLink());
    EXPECT_EQ(ds->LinkCount(), 1);
    ba->SetFieldName("Name");  // the same name again does not rebind
    ba->SetFieldName(QString());  // an empty name is ignored
    EXPECT_EQ(ba->DataLink(), bb->DataLink());
    // The link is counted by its users: b still holds it, so the count stays at 1 until b lets go
    // as well.
    ba->ClearDataLink();
    EXPECT_EQ(ds->LinkCount(), 1);
    bb->ClearDataLink();
    EXPECT_EQ(ds->LinkCount(), 0);
}

TEST_F(DataSource, LoadRefreshRestoreAndSave)
{
    QLineEdit name, ort;
    ds->boundCtrls().Bind(&name, "Name");
    ds->boundCtrls().Bind(&ort, "Ort");
    ds->Load(0, KeyOf(2000), false);
    EXPECT_FALSE(ds->insertAtSave());
    EXPECT_EQ(name.text(), "Huber");
    EXPECT_EQ(ort.text(), "Graz");
    ort.setText("Leoben");
    BeginTransaction();
    ds->Save();
    EndTransaction();
    // Reads the account again into a separate record, so the check sees the database and not the
    // data source's memory.
    TExKonto k;
    ASSERT_TRUE(ReadKonto(2000, k));
    EXPECT_EQ(k.Ort(), "Leoben");

    ds->Load(0, KeyOf(2000), true);  // a new record: the key is ignored
    EXPECT_TRUE(ds->insertAtSave());
    EXPECT_TRUE(name.text().isEmpty());
}

TEST_F(DataSource, LoadOrInitDecidesBetweenInsertAndUpdate)
{
    struct Case {
        int32_t nr;
        bool force;
        bool insert;
    };
    // Account 1000 exists, so it is loaded for an update unless force asks for an insert. Account
    // 5555 does not exist, so it becomes an insert without force.
    for (const Case& c : {Case{1000, false, false}, Case{1000, true, true}, Case{5555, false, true}}) {
        ds->LoadOrInit(0, KeyOf(c.nr), c.force);
        EXPECT_EQ(ds->insertAtSave(), c.insert) << c.nr << c.force;
        // Passes when there is no filter or when the filter lacks 4. A filter left behind would
        // hide a missing record from later reads.
        EXPECT_FALSE(ds->GetPb()->StatusFilter() && ds->GetPb()->StatusFilter()->IsIn(4))
            << "status 4 is tolerated only during the read";
    }
}

TEST_F(DataSource, EventsRunInTheirOrder)
{
    QStringList log;
    // Each handler is given the address of its own element; the values of these integers are not
    // read here.
    int tags[6];
    auto ev = [&](int i, const char* name) {
        // The name is captured by value because the parameter is gone by the time the event fires;
        // log outlives the calls and can be captured by reference.
        return TNotifyEvent(&tags[i], &tags[i], [&log, name](QObject*) { log << name; });
    };
    ds->onBeforeRead = ev(0, "beforeRead");
    ds->onAfterRead = ev(1, "afterRead");
    ds->onBeforeRefresh = ev(2, "beforeRefresh");
    ds->onAfterRefresh = ev(3, "afterRefresh");
    ds->onBeforeInit = ev(4, "beforeInit");
    ds->onAfterInit = ev(5, "afterInit");
    ds->Load(0, KeyOf(1000), false);
    EXPECT_EQ(log, (QStringList{"beforeRead", "afterRead", "beforeRefresh", "afterRefresh"}));
    log.clear();
    // Init does no read, so the read events are missing, and its refresh runs between its own two
    // events.
    ds->Init();
    EXPECT_EQ(log, (QStringList{"beforeInit", "beforeRefresh", "afterRefresh", "afterInit"}));
    log.clear();
    ds->GetPb()->SetKeyNo(0);
    // Account 4711 was not inserted. Read takes the key buffer as it stands, so the failure comes
    // after onBeforeRead has already run.
    ds->GetPb()->keyBuffer() = KeyOf(4711);
    EXPECT_THROW(ds->Read(), EMkError);
    EXPECT_EQ(log, QStringList{"beforeRead"}) << "no after-event for a failed read";
}

TEST_F(DataSource, ConnectorsChainNewestFirstAndUnhookInReverseOrder)
{
    TMkDataSource slave1(&owner), slave2(&owner);
    for (TMkDataSource* s : {&slave1, &slave2}) {
        s->SetDictionary(dict);
        s->SetRecClass(TExKonto::StaticClass());
    }
    QStringList log;
    int t1 = 0, t2 = 0;
    slave1.onAfterRead = TNotifyEvent(&t1, &t1, [&](QObject*) { log << "slave1"; });
    slave2.onAfterRead = TNotifyEvent(&t2, &t2, [&](QObject*) { log << "slave2"; });
    // The slave is set before the master, since it is SetMaster that hooks the connector into the
    // master's notifications.
    auto* c1 = new TMkDSConnect(&owner);
    c1->SetSlave(&slave1);
    c1->SetFields({"Nummer"});
    c1->SetMaster(ds);
    auto* c2 = new TMkDSConnect(&owner);
    c2->SetSlave(&slave2);
    c2->SetFields({"Nummer"});
    c2->SetMaster(ds);
    // A single load of the master drives both slaves: its Nummer 2000 serves as their key and each
    // reads a record of its own.
    ds->Load(0, KeyOf(2000), false);
    EXPECT_EQ(log, (QStringList{"slave1", "slave2"})) << "the connector hooked last calls the earlier one first";
    EXPECT_EQ(static_cast<TExKonto*>(slave2.GetDataRec())->Name(), "Huber");
    EXPECT_FALSE(slave2.insertAtSave());
    // c2 was hooked last and still passes notifications on to c1. Taking c1 out first would leave
    // c2 calling a connector that has gone, so this is refused and c1 stays hooked.
    EXPECT_THROW(c1->SetMaster(nullptr), EAssertionFailed) << "connectors unhook in reverse order";
    c2->SetMaster(nullptr);
    c1->SetMaster(nullptr);
    EXPECT_FALSE(ds->fNotifyHook.Assigned());
}

TEST_F(DataSource, ValidationFailureNamesTheControlByItsLabel)
{
    QWidget form;
    QLineEdit edit(&form);
    QLabel label("&Ort:", &form);
    // The buddy relation ties the label to the edit; "&Ort:" gives the name "Ort" in the message.
    label.setBuddy(&edit);
    TMkCDBinder* b = ds->boundCtrls().Bind(&edit, "Ort");
    int tag = 0;
    // The text begins with a blank because the control's name is put in front of it: "Ort" and "
    // ist ungültig." make the full sentence.
    b->onValidate = TNotifyEvent(&tag, &tag, [](QObject*) { throw EValidationViolation(" ist ungültig."); });
    ds->Load(0, KeyOf(1000), false);
    try {
        ds->Restore();
        FAIL() << "no validation error";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), "Ort ist ungültig.");
        EXPECT_EQ(e.fControl.data(), &edit);
    }
}

TEST_F(DataSource, GeneralBinderKeepsGrayedCheckBoxState)
{
    QCheckBox box;
    box.setTristate(true);
    TMkCDBinder* b = ds->boundCtrls().Bind(&box, "Nummer");
    ds->Load(0, KeyOf(1000), false);
    box.setCheckState(Qt::PartiallyChecked);
    // Stores the control's state in the field directly, without the validation that goes with
    // Restore.
    b->SetData();
    // The grayed state is stored as 2. Qt's own enumeration has 1 for PartiallyChecked and 2 for
    // Checked, so casting Qt's state to a number would give a different result.
    EXPECT_EQ(b->Value()->GetAsString().trimmed(), "2");
    b->Clear();
    EXPECT_FALSE(box.isChecked());
}

// A relation descriptor over a plain edit, as a selection edit uses it.
class TEditRelation : public TMkCDRelation {
public:
    explicit TEditRelation(QLineEdit* edit) : TMkCDRelation(edit) { }
    void GetData() override
    {
        TMkCDRelation::GetData();
        // Without a link there may be no value, and the edit then keeps its text.
        if (TValue* v = Value())
            static_cast<QLineEdit*>(Control())->setText(v->GetAsString());
    }
    void Clear() override { static_cast<QLineEdit*>(Control())->clear(); }
    void InitDefault() override { }
    // Stands for the result of the selection edit's search; the test sets it in place of a real
    // lookup.
    bool valid = false;

protected:
    bool EditIsValid() override { return valid; }
};

class Relations : public DataSource {
protected:
    void SetUp() override
    {
        DataSource::SetUp();
        kunden = new TMkDataSource(&form);
        kunden->SetDictionary(dict);
        kunden->SetRecClass(TExKunde::StaticClass());
        edit = new QLineEdit(&form);
        // The descriptor is held by the fixture and not by the edit, as a plain QLineEdit knows
        // nothing of data links.
        rel = std::make_unique<TEditRelation>(edit);
        rel->SetDataSource(kunden);
        rel->SetFieldName("Konto");
        // Must follow SetFieldName, because binding to a different field clears the relation name.
        rel->SetRelPropName("KontoRel");
        kontoName = new TMkLabel(&form);
        Bind(kontoName, "KontoRel.Name");
        kontoOrt = new TMkLabel(&form);
        // Written in lower case on purpose, to show that the relation is found all the same.
        Bind(kontoOrt, "kontorel.Ort");
        whole = new TMkLabel(&form);
        Bind(whole, "KontoRel");
        name = new TMkEdit(&form);
        name->Data()->SetDataSource(kunden);
        name->Data()->SetFieldName("Name");
    }
    void TearDown() override
    {
        // The descriptor refers to the edit and to the data source, both children of the form, so
        // it has to go before them.
        rel.reset();
        qDeleteAll(form.children());
        DataSource::TearDown();
    }
    void Bind(TMkLabel* l, const QString& path)
    {
        l->Data()->SetDataSource(kunden);
        l->Data()->SetPropName(path);
    }
    TExKunde* Kunde() { return static_cast<TExKunde*>(kunden->GetDataRec()); }
    QWidget form;
    TMkDataSource* kunden = nullptr;
    QLineEdit* edit = nullptr;
    std::unique_ptr<TEditRelation> rel;
    TMkLabel* kontoName = nullptr;
    TMkLabel* kontoOrt = nullptr;
    TMkLabel* whole = nullptr;
    TMkEdit* name = nullptr;
};

TEST_F(Relations, ChosenRecordIsWrittenIntoTheRelationAndItsControlsRefresh)
{
    kunden->Init();
    TExKonto konto;
    ASSERT_TRUE(ReadKonto(2000, konto));
    // A marker text: a refresh of this label would overwrite it.
    whole->setText("unverändert");
    // Takes the key of the account into the customer's Konto, then refreshes the edit and the
    // labels that show fields of the relation.
    rel->SetForeignRecord(&konto);
    EXPECT_EQ(Kunde()->d.Konto, 2000);
    EXPECT_EQ(edit->text(), "2000");
    EXPECT_EQ(kontoName->text(), "Huber");
    EXPECT_EQ(kontoOrt->text(), "Graz") << "the relation name matches in any letter case";
    EXPECT_EQ(whole->text(), "unverändert") << "a link on the relation itself is not refreshed";

    rel->SetForeignRecord(nullptr);  // the relation is mandatory: it keeps its record
    EXPECT_EQ(Kunde()->d.Konto, 2000);
    // Record and display part here: Konto keeps 2000 while the edit and the dependent label are
    // emptied.
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(kontoName->text().isEmpty());
}

TEST_F(Relations, MissingRelatedRecordShowsTheOtherControlsAndFailsValidation)
{
    TExKunde k;
    k.SetDictionary(dict);
    StrToChar("Ohne Konto", k.d.Name, 30);
    k.d.Konto = 4711;
    // Inserting through the record itself bypasses the controls, so the unknown account 4711 gets
    // into the table.
    k.GetPB()->Insert();
    kunden->Load(0, k.ExtractToKeyBuffer(0), false);
    EXPECT_EQ(name->text(), "Ohne Konto") << "status 4 of the relation is tolerated";
    EXPECT_EQ(edit->text(), "4711");
    whole->Data()->ClearDataLink();  // the relation itself would be written back
    auto* caption = new QLabel("&Konto:", &form);
    caption->setBuddy(edit);
    try {
        kunden->Restore();
        FAIL() << "a missing mandatory account passed";
    } catch (const EValidationViolation& e) {
        // The message is made up of the buddy label's text and the number shown in the edit.
        EXPECT_EQ(e.Message(), "Konto '4711' existiert nicht.");
        EXPECT_EQ(e.fControl.data(), edit);
    }
    // Account 4711 is still missing from the table; it is the answer of EditIsValid that now lets
    // the same record pass.
    rel->valid = true;  // the selection edit found its record
    EXPECT_NO_THROW(kunden->Restore());
}

TEST_F(Relations, ChangingTheFieldForgetsTheRelationName)
{
    rel->SetFieldName("Konto");
    EXPECT_EQ(rel->relPropName(), "KontoRel") << "the same name does not rebind";
    rel->SetPropName("Nummer");
    // KontoRel belonged to Konto and would be meaningless for Nummer, so it is dropped together
    // with the old field.
    EXPECT_TRUE(rel->relPropName().isEmpty());
    EXPECT_THROW(kunden->RefreshRelation("Unbekannt"), EAssertionFailed);
}

TEST_F(Relations, FormulaLabelsSeeTheSystemObjectAndShowErrors)
{
    TExKunde system;
    system.d.Anrede = 4;
    // The system object has to be set while the formulas are bound. It is withdrawn right
    // afterwards, yet the later refreshes still use it, so a formula keeps the object it was bound
    // with.
    SetFormulaSystemObject(TInstance(&system));
    auto* sum = new TMkLabel(&form);
    Bind(sum, "=System.Anrede * 10 + ExKunde.Anrede");
    auto* broken = new TMkLabel(&form);
    Bind(broken, "=1 / ExKunde.Anrede");
    SetFormulaSystemObject(TInstance());
    kunden->Init();
    // Set after Init, which prepares a new record and would discard an earlier value. Refresh then
    // evaluates the formula: 4 * 10 + 2 = 42.
    Kunde()->d.Anrede = 2;
    kunden->Refresh();
    EXPECT_EQ(sum->text(), "42");
    // Makes the second formula divide by zero, an error that appears in the label's text instead
    // of being thrown.
    Kunde()->d.Anrede = 0;
    kunden->Refresh();
    EXPECT_FALSE(broken->text().isEmpty());
    EXPECT_NE(broken->text(), "0") << "the evaluation's error message is shown: " << broken->text().toStdString();
    // A formula that cannot be parsed fails at binding, not at refresh. The label is already a
    // child of the form, so it is freed in spite of the exception.
    EXPECT_THROW(Bind(new TMkLabel(&form), "=1 +"), EFormulaError);
}

TEST_F(DataSource, ConnectorResolvesItsFieldsOnceLoaded)
{
    TMkDSConnect c(&owner);
    c.SetFields({"Nummer"});
    EXPECT_THROW(c.Loaded(), EStringListError) << "no master";
    c.SetMaster(ds);
    c.SetFields({"Nummer"});
    c.Loaded();
    // The first name is valid and the second is not. The list is checked as a whole before it is
    // taken over, so no partial list remains.
    EXPECT_THROW(c.SetFields({"Nummer", "Gibtsnicht"}), EAssertionFailed);
    EXPECT_EQ(c.fields(), QStringList{"Nummer"}) << "a failed assignment leaves the list";
    c.SetMaster(nullptr);
    EXPECT_TRUE(c.fields().isEmpty()) << "a new master starts without fields";
}

TEST_F(DataSource, AssignedCopyOwnsItsOwnRecordAndLinks)
{
    QLineEdit name;
    ds->boundCtrls().Bind(&name, "Name");
    ds->Load(0, KeyOf(1000), false);
    TMkDataSource copy(&owner);
    // Takes over the settings but neither the record nor the bindings, so changes in the copy's
    // record do not reach the original.
    copy.Assign(*ds);
    EXPECT_EQ(copy.Dictionary(), dict);
    EXPECT_EQ(copy.RecClass(), TExKonto::StaticClass());
    EXPECT_NE(copy.GetDataRec(), ds->GetDataRec());
    EXPECT_EQ(copy.LinkCount(), 0);
    EXPECT_EQ(copy.boundCtrls().Count(), 0);
}

TEST_F(DataSource, ColumnListsOwnTheirDescriptors)
{
    QWidget view;
    TMkHintCompoDataList columns(&view);
    for (const char* f : {"Nummer", "Name"}) {
        TMkCDColumn* c = columns.Add()->compoData();
        c->SetDataSource(ds);
        c->SetFieldName(f);
    }
    columns.GetHintItem(1)->showHint = true;
    columns.GetHintItem(1)->hintPropList = "Ort";
    // An arbitrary value that can be recognised again in the copy.
    columns.GetItem(0)->compoData()->fOrigColumn = 3;
    EXPECT_EQ(columns.GetItem(1)->GetDisplayName(), "TExKonto.Name (Fld)");
    EXPECT_EQ(ds->LinkCount(), 2);

    TMkHintCompoDataList copy(nullptr);
    // The copy was created without an owner and receives the one of the source list along with the
    // items.
    copy.Assign(columns);
    EXPECT_EQ(copy.GetOwner(), &view);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetItem(0)->compoData()->fOrigColumn, 3);
    EXPECT_TRUE(copy.GetHintItem(1)->showHint);
    EXPECT_EQ(copy.GetHintItem(1)->hintPropList, "Ort");
    EXPECT_EQ(copy.GetItem(1)->compoData()->DataLink(), nullptr);
    // As with a single descriptor, links are not copied but fetched on request, and are then
    // shared with the original column.
    copy.GetDataLink();
    EXPECT_EQ(copy.GetItem(1)->compoData()->DataLink(), columns.GetItem(1)->compoData()->DataLink());
    // Both lists hold the two links, so both have to release them before the count reaches 0.
    copy.ClearDataLink();
    columns.ClearDataLink();
    EXPECT_EQ(ds->LinkCount(), 0);
}

} // namespace
