#include "ExampleForms.h"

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
    for (const Case& c : {Case{1000, false, false}, Case{1000, true, true}, Case{5555, false, true}}) {
        ds->LoadOrInit(0, KeyOf(c.nr), c.force);
        EXPECT_EQ(ds->insertAtSave(), c.insert) << c.nr << c.force;
        EXPECT_FALSE(ds->GetPb()->StatusFilter() && ds->GetPb()->StatusFilter()->IsIn(4))
            << "status 4 is tolerated only during the read";
    }
}

TEST_F(DataSource, EventsRunInTheirOrder)
{
    QStringList log;
    int tags[6];
    auto ev = [&](int i, const char* name) {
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
    ds->Init();
    EXPECT_EQ(log, (QStringList{"beforeInit", "beforeRefresh", "afterRefresh", "afterInit"}));
    log.clear();
    ds->GetPb()->SetKeyNo(0);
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
    auto* c1 = new TMkDSConnect(&owner);
    c1->SetSlave(&slave1);
    c1->SetFields({"Nummer"});
    c1->SetMaster(ds);
    auto* c2 = new TMkDSConnect(&owner);
    c2->SetSlave(&slave2);
    c2->SetFields({"Nummer"});
    c2->SetMaster(ds);
    ds->Load(0, KeyOf(2000), false);
    EXPECT_EQ(log, (QStringList{"slave1", "slave2"})) << "the connector hooked last calls the earlier one first";
    EXPECT_EQ(static_cast<TExKonto*>(slave2.GetDataRec())->Name(), "Huber");
    EXPECT_FALSE(slave2.insertAtSave());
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
    label.setBuddy(&edit);
    TMkCDBinder* b = ds->boundCtrls().Bind(&edit, "Ort");
    int tag = 0;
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
    b->SetData();
    EXPECT_EQ(b->Value()->GetAsString().trimmed(), "2");
    b->Clear();
    EXPECT_FALSE(box.isChecked());
}

} // namespace
