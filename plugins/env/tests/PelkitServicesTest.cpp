/*
 * Drives TPelkitServices from both sides: as a module found in the plug-in environment, and as the
 * hub that passes form, record and database events on to listeners and places actions in menus.
 * The fixture builds a new service object for each test and drops it before the environment is
 * finalized. Small recorders stand in for listeners, and the tests compare their logs after
 * sending events into the service itself, into the record layer's managers or through a real form.
 */
#include "plugins/env/forms/PelkitServicesImpl.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// A plain widget that offers the form service, which is enough to count as an open form. The tests
// never show it, so "open" here means that the object exists, not that it is visible.
class TStubForm : public QWidget, public IFormBaseService {
public:
    using QWidget::QWidget;
    QWidget* GetForm() override { return this; }
    QMenu* GetExtensiblePopupMenu() override { return nullptr; }
};

// Logs events in order of arrival. The service takes form listeners as raw pointers, so a test has
// to unregister its recorder before the recorder leaves scope.
struct TRecorder : IFormBaseNotification {
    void Notification(IFormBaseService* form, TFormNotification n) override { seen.emplace_back(form, n); }
    std::vector<std::pair<IFormBaseService*, TFormNotification>> seen;
};

class PelkitServicesTest : public ::testing::Test {
protected:
    void SetUp() override { services = TBasePlugin::Construct<TPelkitServices>(GetPluginEnvironment()); }
    void TearDown() override
    {
        // The fixture's reference goes first, because a module that somebody still holds counts as
        // in use when the environment wants to unload it.
        services.reset();
        FinalizePluginEnvironment();
    }
    TIntf<TPelkitServices> services;
};

TEST_F(PelkitServicesTest, RegistersItselfWithItsTwoServices)
{
    IPluginEnvironment* env = GetPluginEnvironment();
    ASSERT_EQ(env->GetModuleCount(), 1);
    EXPECT_TRUE(env->GetModuleInfo(0)->GetFilename().isEmpty());
    // The class has several interface bases whose addresses may differ, so the comparison goes
    // through the same base that the lookup returns.
    EXPECT_EQ(env->GetModuleByService(IID_IMenuService).get(), static_cast<IModule*>(services.get()));
    TIntf<IModule> provider;
    void* obj = nullptr;
    ASSERT_TRUE(env->QueryService(IID_IPelkitService, provider, &obj));
    // QueryService hands out obj with a reference already counted. adopt takes that reference over
    // and gives it back at the end of the scope; adding another would leave the module in use at
    // shutdown.
    auto menuService = TIntf<IPelkitService>::adopt(static_cast<IPelkitService*>(obj));
    EXPECT_EQ(menuService.get(), static_cast<IPelkitService*>(services.get()));
    EXPECT_EQ(services->GetLoadPhase(), lpEarly);
    EXPECT_TRUE(services->GetIsCritical());
    EXPECT_NE(services->GetModuleHnd(), nullptr);
}

TEST_F(PelkitServicesTest, NewFormListenerHearsOfOpenFormsFirst)
{
    TStubForm a, b, c;
    TRecorder rec;
    services->RegisterFormBaseNotification(&rec);
    // Registering replays the existing forms to the new listener before any live event: three
    // forms, three entries.
    ASSERT_EQ(rec.seen.size(), 3u);
    for (const auto& [form, n] : rec.seen)
        EXPECT_EQ(n, fnAlreadyExists);
    services->Notification(&b, fnShow);
    ASSERT_EQ(rec.seen.size(), 4u);
    EXPECT_EQ(rec.seen.back(), std::make_pair(static_cast<IFormBaseService*>(&b), fnShow));

    EXPECT_TRUE(services->UnregisterFormBaseNotification(&rec));
    // Leaving mirrors joining: each open form is reported once more as fnStillExists, so 4 entries
    // become 4 + 3 = 7.
    EXPECT_EQ(rec.seen.size(), 7u);
    EXPECT_EQ(rec.seen.back().second, fnStillExists);
    services->Notification(&a, fnHide);
    EXPECT_EQ(rec.seen.size(), 7u);

    // A listener that was never registered gets false and no farewell events.
    TRecorder never;
    EXPECT_FALSE(services->UnregisterFormBaseNotification(&never));
    EXPECT_TRUE(never.seen.empty());
}

TEST_F(PelkitServicesTest, ActionListEntriesKeepListOrderAfterTheReference)
{
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("Datei"));
    QAction* open = file->addAction(QStringLiteral("Öffnen"));
    open->setObjectName(QStringLiteral("miOpen"));
    QAction* close = file->addAction(QStringLiteral("Schließen"));
    close->setObjectName(QStringLiteral("miClose"));
    // Declared after the menu bar, so the entries it owns are destroyed before the menus that show
    // them.
    QObject owner;
    QAction a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
    a.setObjectName(QStringLiteral("actA"));
    b.setObjectName(QStringLiteral("actB"));
    c.setObjectName(QStringLiteral("actC"));
    const QList<QAction*> list { &a, &b, &c };

    const auto names = [&] {
        QStringList r;
        for (QAction* e : file->actions())
            r << e->objectName();
        return r;
    };
    EXPECT_EQ(services->FindMenuItem(&bar, QStringLiteral("miClose")), close);
    services->AddActionList(mpAfter, open, list, 3, &owner);  // start index at the end: nothing
    EXPECT_EQ(names().size(), 2);

    services->AddActionList(mpAfter, open, list, 0, &owner);
    // An entry is named miQKS plus the objectName of its action, so actA gives miQKSactA. Putting
    // each one directly behind miOpen would end in C, B, A; the insertion point has to move along
    // to keep list order.
    EXPECT_EQ(names(), (QStringList { QStringLiteral("miOpen"), QStringLiteral("miQKSactA"), QStringLiteral("miQKSactB"),
                           QStringLiteral("miQKSactC"), QStringLiteral("miClose") }));
    int runs = 0;
    QObject::connect(&b, &QAction::triggered, [&] { ++runs; });
    // The entry is a separate QAction, so triggering it must reach the plug-in's own action, and
    // exactly once.
    services->FindMenuItem(&bar, QStringLiteral("miQKSactB"))->trigger();
    EXPECT_EQ(runs, 1);
    // Later changes to the action have to show in the entry too, not just the text it had when it
    // was added.
    b.setText(QStringLiteral("B neu"));
    EXPECT_EQ(services->FindMenuItem(&bar, QStringLiteral("miQKSactB"))->text(), QStringLiteral("B neu"));

    // Removal is given the same reference item and list as the insertion and leaves the menu's own
    // two entries alone.
    services->RemoveActionList(open, list);
    EXPECT_EQ(names(), (QStringList { QStringLiteral("miOpen"), QStringLiteral("miClose") }));

    // miClose has no submenu yet, so mpChild has to create one. Start index 1 skips A, which
    // leaves B and C.
    services->AddActionList(mpChild, close, list, 1, &owner);
    ASSERT_NE(close->menu<QMenu*>(), nullptr);
    EXPECT_EQ(close->menu<QMenu*>()->actions().size(), 2);
    EXPECT_EQ(close->menu<QMenu*>()->actions().at(0)->objectName(), QStringLiteral("miQKSactB"));
}

TEST_F(PelkitServicesTest, AddedActionTakesPlaceAndCategoryOfTheReference)
{
    QAction a, b, added;
    a.setProperty("category", QStringLiteral("Buchen"));
    b.setProperty("category", QStringLiteral("Drucken"));
    QList<QAction*> list { &a, &b };
    // The new action lands directly behind the reference, [a, added, b], and takes over the
    // category of a, not that of b.
    services->AddAction(apAfter, list, &a, &added);
    EXPECT_EQ(list, (QList<QAction*> { &a, &added, &b }));
    EXPECT_EQ(added.property("category").toString(), QStringLiteral("Buchen"));
    // The action is already in the list, so adding it again moves it: [a, added, b] becomes
    // [added, a, b], with no second copy.
    services->AddAction(apBefore, list, &a, &added);
    EXPECT_EQ(list, (QList<QAction*> { &added, &a, &b }));
}

}  // namespace

#include "base/records/SSMkAccNotify.h"

namespace {

// Counts record changes only; the transaction callbacks are required by the interface and do
// nothing.
struct TChangeCounter : IDBChangeNotification {
    void Notification(TDBChangeOp, TRecord*) override { ++changes; }
    void BeginTransaction() override { }
    void EndTransaction() override { }
    void PrepareEndTransaction() override { }
    void AfterEndTransaction() override { }
    void AbortTransaction() override { }
    void PrepareAbortTransaction() override { }
    int changes = 0;
};

TEST_F(PelkitServicesTest, RecordChangeListenersJoinTheRecordLayersNormalPhase)
{
    auto listener = std::make_shared<TChangeCounter>();
    // The manager is shared by the process and may already have listeners, so the counts are
    // compared with this starting value.
    const int before = GetDBChangeMgr()->GetCount(THooks::phNormal);
    services->RegisterDBChangeNotification(listener);
    ASSERT_EQ(GetDBChangeMgr()->GetCount(THooks::phNormal), before + 1);
    // Sent through the record layer's manager and not the service, which shows where the listener
    // really sits. The counter never looks at the record, so null will do.
    GetDBChangeMgr()->Notification(coInsert, nullptr);
    EXPECT_EQ(listener->changes, 1);
    EXPECT_TRUE(services->UnregisterDBChangeNotification(listener));
    GetDBChangeMgr()->Notification(coInsert, nullptr);
    EXPECT_EQ(listener->changes, 1);
    EXPECT_EQ(GetDBChangeMgr()->GetCount(THooks::phNormal), before);
}

}  // namespace

#include "base/records/SSMkAccDict.h"
#include "tests/TestSupport.h"

namespace {

struct TOperationRecorder : IDBOperationNotification {
    void Notification(TDBOp op, TDictionary* dict) override { seen.emplace_back(op, dict); }
    std::vector<std::pair<TDBOp, TDictionary*>> seen;
};

TEST_F(PelkitServicesTest, DatabaseListenersHearOfOpenDictionariesOnBothEnds)
{
    qktest::TempFolder folder;
    std::unique_ptr<TDictionary> first(TDictionary::CreateEmpty(QStringLiteral("EINS"), folder.path(), 0));
    std::unique_ptr<TDictionary> second(TDictionary::CreateEmpty(QStringLiteral("ZWEI"), folder.path(), 0));
    // A snapshot of the open dictionaries in list order. Others may be open besides the two
    // created here, so the checks use this list and not a fixed number.
    std::vector<TDictionary*> open(Dictionaries()->fList.begin(), Dictionaries()->fList.end());
    ASSERT_GE(open.size(), 2u);

    auto rec = std::make_shared<TOperationRecorder>();
    services->RegisterDBOperationNotification(rec);
    ASSERT_EQ(rec->seen.size(), open.size());
    for (size_t i = 0; i < open.size(); ++i)
        EXPECT_EQ(rec->seen[i], std::make_pair(doAlreadyOpen, open[i]));
    // Live events come from the manager itself; the service only enters the listener there.
    GetDBOperationMgr()->Notification(doAfterOpen, first.get());
    EXPECT_EQ(rec->seen.back(), std::make_pair(doAfterOpen, first.get()));

    // Cleared so that the log then holds only the farewell events, one for each open dictionary
    // and again in list order.
    rec->seen.clear();
    EXPECT_TRUE(services->UnregisterDBOperationNotification(rec));
    ASSERT_EQ(rec->seen.size(), open.size());
    EXPECT_EQ(rec->seen.back(), std::make_pair(doStillOpen, open.back()));
    GetDBOperationMgr()->Notification(doBeforeClose, first.get());
    EXPECT_EQ(rec->seen.size(), open.size());
}

}  // namespace

#include "base/forms/FBase.h"

namespace {

TEST_F(PelkitServicesTest, AsTheFormDispatcherItPassesEveryFormEventOn)
{
    // The dispatcher is process-wide and set as a raw pointer. The previous one is put back at the
    // end, before TearDown drops the service, so no later form event reaches a dead object.
    IFormBaseNotification* previous = SetNotificationDispatcher(services.get());
    TRecorder rec;
    services->RegisterFormBaseNotification(&rec);
    // Drops the replay for forms that may already exist, so the log starts with the form created
    // next.
    rec.seen.clear();
    TFormBase* form = TFormBase::CreateForm<TFormBase>();
    const std::vector<std::pair<IFormBaseService*, TFormNotification>> created {
        { form, fnConstruct }, { form, fnCreate } };
    EXPECT_EQ(rec.seen, created);
    delete form;
    // The two creation events plus at least two on deletion. Only the last one is pinned:
    // fnDestruct has to close the sequence.
    ASSERT_GE(rec.seen.size(), 4u);
    EXPECT_EQ(rec.seen.back().second, fnDestruct);
    services->UnregisterFormBaseNotification(&rec);
    SetNotificationDispatcher(previous);
}

}  // namespace
