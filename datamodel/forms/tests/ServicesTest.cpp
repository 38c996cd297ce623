// The service providers for plug-ins: the notification lists and their order, the print-copy
// loop, named actions, the identity handed to the plug-in environment; the sales-document change
// broadcast; private messages to every form.

#include "datamodel/forms/FibuMessages.h"
#include "datamodel/forms/ProgServicesImpl.h"
#include "datamodel/forms/VeltaraServicesImpl.h"

#include "base/forms/Application.h"
#include "base/utils/Rtl.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>

#include <string>
#include <vector>

namespace {

// The listeners below write here in the order they are called, so one comparison checks who was
// told, what, and in which order. It is global: each user has to empty it first.
std::vector<std::string> ServicesLog;

// Gives a fixed answer to every parameter and logs that it was asked, so the log also shows who
// was not asked.
class LogCmdLine : public TInterfacedObject, public ICmdLineNotification {
public:
    LogCmdLine(std::string name, bool handles) : m_name(std::move(name)), m_handles(handles) { }
    bool QueryInterface(const TGUID&, void**) override { return false; }
    bool CmdLineNotification(const QString& p) override
    {
        ServicesLog.push_back(m_name + ":" + p.toStdString());
        return m_handles;
    }

private:
    std::string m_name;
    bool m_handles;
};

// A print-copy provider that treats the untyped job description as an int. Callers must therefore
// pass the address of an int.
class LogPrintCopy : public TInterfacedObject, public IPrintCopy {
public:
    LogPrintCopy(std::string name, bool wants) : m_name(std::move(name)), m_wants(wants) { }
    bool QueryPrintCopy(void*, void* info) override
    {
        // A provider that declines leaves the description untouched, so the next one asked still
        // sees the original.
        if (m_wants)
            *static_cast<int*>(info) += 100; // the provider changes the description of its copy
        return m_wants;
    }
    // Logs the description as it stands when the copy is printed, which shows whether the
    // provider's own change arrived.
    void CopyPrinted(void*, void* info) override { ServicesLog.push_back(m_name + ":" + std::to_string(*static_cast<int*>(info))); }
    bool QueryInterface(const TGUID&, void**) override { return false; }

private:
    std::string m_name;
    bool m_wants;
};

// Logs its tag together with the name it was called by, not its own name, so two actions whose
// names differ only in case can be told apart.
class LogAction : public TInterfacedObject, public IOEMAction {
public:
    LogAction(std::string tag, QString name) : m_tag(std::move(tag)), m_name(std::move(name)) { }
    bool QueryInterface(const TGUID&, void**) override { return false; }
    void Execute(const QString& name, const QString& param) override
    {
        ServicesLog.push_back(m_tag + ":" + name.toStdString() + "(" + param.toStdString() + ")");
    }
    QString GetName() override { return m_name; }

private:
    std::string m_tag;
    QString m_name;
};

class LogBeleg : public TInterfacedObject, public IBelegChangeNotification {
public:
    explicit LogBeleg(std::string name) : m_name(std::move(name)) { }
    bool QueryInterface(const TGUID&, void**) override { return false; }
    void VkPosInsertNotification(void*) override { ServicesLog.push_back(m_name + ":insert"); }
    void VkPosUpdateNotification(void*, void*) override { ServicesLog.push_back(m_name + ":update"); }
    void VkPosRemoveNotification(TBelegChangeOp op, void*, void*) override
    {
        // Any operation other than coBeforePosRemove is logged as after-remove.
        ServicesLog.push_back(m_name + (op == coBeforePosRemove ? ":before-remove" : ":after-remove"));
    }
    void VkKopfUpdateNotification(void*, void*) override { ServicesLog.push_back(m_name + ":kopf"); }
    void VkBelegVerwaltetNotification(void*) override { ServicesLog.push_back(m_name + ":verwaltet"); }
    void VkPosUebergeleitetNotification(void*, void*) override { ServicesLog.push_back(m_name + ":uebergeleitet"); }

private:
    std::string m_name;
};

// Runs the services against a recording plug-in host: registrations, removals and menu refreshes
// are collected in vectors instead of reaching a real plug-in environment.
class PluginServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServicesLog.clear();
        // The host's functions have to be set before Create, which registers the provider while it
        // runs.
        ServicePluginHost().Register = [this](IInterface* provider, const TServicePluginInfo& info) {
            registered.push_back(info);
            providers.push_back(provider);
        };
        ServicePluginHost().Unregister = [this](const TGUID& id) { unregistered.push_back(id); };
        services = TVeltaraServices::Create(&mainForm, [this](int item) { refreshed.push_back(item); }, &mainMenu);
    }
    void TearDown() override
    {
        // Free reports to Unregister, whose lambda uses this fixture, so the services go before
        // the host is reset. TProgServices::Free also runs after tests that never created that
        // service.
        TVeltaraServices::Free();
        TProgServices::Free();
        ServicePluginHost() = {};
    }
    QWidget mainForm;
    QWidget mainMenu;
    // Not deleted through this pointer; TVeltaraServices::Free ends the instance.
    TVeltaraServices* services = nullptr;
    std::vector<TServicePluginInfo> registered;
    // Plain pointers without a reference: they are usable only while the service itself exists.
    std::vector<IInterface*> providers;
    std::vector<TGUID> unregistered;
    std::vector<int> refreshed;
};

} // namespace

TEST_F(PluginServices, TheProviderIsRegisteredOnceWithItsIdentityAndServices)
{
    ASSERT_EQ(registered.size(), size_t(1));
    // Refers into the vector, so nothing more may be registered while info is in use.
    const TServicePluginInfo& info = registered[0];
    EXPECT_EQ(info.ID, TGUID(QStringLiteral("{7DC73AD4-E65B-4BA4-B0BA-E615966BA02D}")));
    EXPECT_EQ(info.Name, QStringLiteral("Veltara.Services"));
    EXPECT_EQ(info.Description, QStringLiteral("Veltara Erweiterungsmoduldienste"));
    EXPECT_TRUE(info.Critical);
    EXPECT_EQ(info.LoadPhase, lpEarly);
    EXPECT_EQ(info.Services, (std::vector<TGUID> {IID_IMainFormService, IID_IMainMenuService, IID_IVeltaraService}));

    void* obj = nullptr;
    ASSERT_TRUE(providers[0]->QueryInterface(IID_IMainMenuService, &obj));
    // QueryInterface hands out a reference that is already counted; adopt takes it over without
    // counting again. The cast from void* must name the very interface that was asked for.
    TIntf<IMainMenuService> menu = TIntf<IMainMenuService>::adopt(static_cast<IMainMenuService*>(obj));
    EXPECT_EQ(menu->GetMainMenu(), &mainMenu);
    menu->RefreshMainMenu();
    // Refreshing the whole menu arrives at the callback as the largest 32-bit int, not as the
    // number of one item.
    EXPECT_EQ(refreshed, std::vector<int>({2147483647}));
    ASSERT_TRUE(providers[0]->QueryInterface(IID_IMainFormService, &obj));
    TIntf<IMainFormService> form = TIntf<IMainFormService>::adopt(static_cast<IMainFormService*>(obj));
    EXPECT_EQ(form->GetMainForm(), &mainForm);
    // This interface belongs to TProgServices, so the provider declines it.
    EXPECT_FALSE(providers[0]->QueryInterface(IID_IProgService, &obj));

    // SetUp's instance is still alive, and a further Create raises.
    EXPECT_THROW(TVeltaraServices::Create(nullptr, {}, nullptr), EAssertionFailed);
    TVeltaraServices::Free();
    EXPECT_EQ(unregistered, std::vector<TGUID>({info.ID}));
    EXPECT_EQ(TVeltaraServices::Instance(), nullptr);
    EXPECT_EQ(menu->GetMainMenu(), &mainMenu) << "a plug-in's reference keeps the object";
}

TEST_F(PluginServices, OnlyTheFirstNotifierThatHandlesAParameterIsAsked)
{
    TIntf<ICmdLineNotification> a(new LogCmdLine("a", false)), b(new LogCmdLine("b", true)), c(new LogCmdLine("c", true));
    // Registration returns the position in the list, which is also the order of asking.
    EXPECT_EQ(services->RegisterCmdLineNotification(a.get()), 0);
    EXPECT_EQ(services->RegisterCmdLineNotification(b.get()), 1);
    EXPECT_EQ(services->RegisterCmdLineNotification(c.get()), 2);
    EXPECT_TRUE(services->CmdLineNotification(QStringLiteral("X")));
    // a declines, b handles the parameter, and c is not asked any more.
    EXPECT_EQ(ServicesLog, (std::vector<std::string> {"a:X", "b:X"}));
    EXPECT_TRUE(services->UnregisterCmdLineNotification(b.get()));
    // Removing a notifier that is no longer listed answers false and raises nothing.
    EXPECT_FALSE(services->UnregisterCmdLineNotification(b.get()));
    services->UnregisterCmdLineNotification(c.get());
    ServicesLog.clear();
    // Only a is left and it declines, so the whole call reports the parameter as not handled.
    EXPECT_FALSE(services->CmdLineNotification(QStringLiteral("Y")));
    EXPECT_EQ(ServicesLog, (std::vector<std::string> {"a:Y"}));
}

TEST_F(PluginServices, ThePrintLoopMakesOneCopyPerProviderThatWantsOne)
{
    TIntf<IPrintCopy> p1(new LogPrintCopy("1", false)), p2(new LogPrintCopy("2", true)), p3(new LogPrintCopy("3", true));
    for (const auto& p : {p1, p2, p3})
        services->RegisterPrintCopy(p.get());
    // The printing pipeline's loop: the description as the provider left it, then restored.
    const int jobDescription = 7;
    int description = jobDescription;
    int copies = 0;
    // The loop has no step of its own: QueryPrintCopy takes i by reference and moves it past
    // providers that decline and past the one that accepts. Here "1" is skipped, then "2" and "3"
    // make a copy each, and the next query finds nobody and ends the loop.
    for (int i = 0; services->QueryPrintCopy(i, nullptr, &description);) {
        ++copies;
        services->CopyPrinted(i, nullptr, &description);
        // Without this line the second provider would add its 100 to 107, and the log would read
        // 3:207.
        description = jobDescription;
    }
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(ServicesLog, (std::vector<std::string> {"2:107", "3:107"}));
    int beyond = 5;
    EXPECT_FALSE(services->QueryPrintCopy(beyond, nullptr, &description));
    // An index past the end is left as it was.
    EXPECT_EQ(beyond, 5);
    // CopyPrinted expects the index as an accepting query left it; 0 is the value before any query
    // and names no provider.
    EXPECT_THROW(services->CopyPrinted(0, nullptr, &description), EListError);
}

TEST_F(PluginServices, NamedActionsRunByTheirExactName)
{
    TIntf<IOEMAction> export1(new LogAction("e1", QStringLiteral("Export"))),
        other(new LogAction("o", QStringLiteral("Import"))), export2(new LogAction("e2", QStringLiteral("EXPORT")));
    services->RegisterOEMAction(export1.get());
    services->RegisterOEMAction(other.get());
    // The list of names ignores case, so EXPORT counts as a duplicate of Export and the call
    // raises. The log below shows that e2 is nevertheless found under its own spelling, as actions
    // are looked up by exact name.
    EXPECT_THROW(services->RegisterOEMAction(export2.get()), EListError) << "a name already listed";
    services->OEMAction(QStringLiteral("Export"), QStringLiteral("p"));
    services->OEMAction(QStringLiteral("EXPORT"), QStringLiteral("q"));
    // An unknown name runs nothing and raises nothing.
    services->OEMAction(QStringLiteral("Unbekannt"), QString());
    EXPECT_EQ(ServicesLog, (std::vector<std::string> {"e1:Export(p)", "e2:EXPORT(q)"}));
    EXPECT_TRUE(services->UnregisterOEMAction(other.get()));
    // Unregistering takes the name out of the list together with the action.
    EXPECT_EQ(services->OEMNameList().IndexOf(QStringLiteral("Import")), -1);
    EXPECT_FALSE(services->UnregisterOEMAction(other.get()));
}

TEST_F(PluginServices, DocumentChangesReachEveryListenerInOrder)
{
    // TearDown frees this instance.
    TProgServices* prog = TProgServices::Create();
    // The fixture's Veltara.Services was registered first, so this one is the last entry.
    EXPECT_EQ(registered.back().Name, QStringLiteral("Prog.Services"));
    EXPECT_EQ(registered.back().Services, std::vector<TGUID>({IID_IProgService}));
    TIntf<IBelegChangeNotification> a(new LogBeleg("a")), b(new LogBeleg("b"));
    EXPECT_EQ(prog->RegisterBelegChangeNotification(a.get()), 0);
    EXPECT_EQ(prog->RegisterBelegChangeNotification(b.get()), 1);
    // The listeners here never look at the documents, so null pointers will do.
    prog->VkPosRemoveNotification(coBeforePosRemove, nullptr, nullptr);
    prog->VkKopfUpdateNotification(nullptr, nullptr);
    EXPECT_TRUE(prog->UnregisterBelegChangeNotification(a.get()));
    prog->VkPosInsertNotification(nullptr);
    EXPECT_EQ(ServicesLog, (std::vector<std::string> {"a:before-remove", "b:before-remove", "a:kopf", "b:kopf", "b:insert"}));
    EXPECT_THROW(TProgServices::Create(), EAssertionFailed);

    struct Case {
        const char* file;
        bool internal;
    };
    // The folder is cut off before the comparison, which respects case: /opt/prog/Mirrax.bpl is
    // internal, prolat.bpl is not.
    for (const Case& c : {Case {"Prolat.bpl", true}, Case {"/opt/prog/Mirrax.bpl", true}, Case {"Quorvel.bpl", true},
                          Case {"prolat.bpl", false}, Case {"Fremd.bpl", false}})
        EXPECT_EQ(TProgServices::IsInternalPlugin(QString::fromLatin1(c.file)), c.internal) << c.file;
}

namespace {

// A form that logs one particular private message under its object name and answers with a fixed
// number.
class AnsweringForm : public TFormBase {
public:
    AnsweringForm(const char* name, qintptr answer) : TFormBase(nullptr), m_answer(answer) { setObjectName(QString::fromLatin1(name)); }
    QMdiArea* area = nullptr;

protected:
    bool PrivateMessage(TPrivateMessage* msg) override
    {
        // Every other message has to go on to the base class, or the form would swallow messages
        // TFormBase handles itself.
        if (msg->Msg() != QEvent::User + 77)
            return TFormBase::PrivateMessage(msg);
        ServicesLog.push_back(objectName().toStdString() + ":" + std::to_string(msg->WParam));
        // Only a TFibuMessage has a Result to write; a message of another class is logged without
        // an answer.
        if (auto* m = dynamic_cast<FibuMessages::TFibuMessage*>(msg))
            m->Result = m_answer;
        return true;
    }

private:
    qintptr m_answer;
};

} // namespace

TEST(FibuMessagesToAll, EveryFormIsToldAndTheLastAnswerComesBack)
{
    ServicesLog.clear();
    auto* main = TFormBase::Construct(new AnsweringForm("main", 1));
    main->area = new QMdiArea(main);
    (new QVBoxLayout(main))->addWidget(main->area);
    main->SetMdiClient(main->area);
    main->Show();
    auto* child = TFormBase::Construct(new AnsweringForm("child", 2));
    main->area->addSubWindow(child);
    child->show();
    // Main is told first and answers 1, then the child answers 2. Each answer replaces the one
    // before, so 2 comes back.
    EXPECT_EQ(FibuMessages::SendMessageToAll(QEvent::User + 77, 5, 0), 2);
    EXPECT_EQ(ServicesLog, (std::vector<std::string> {"main:5", "child:5"}));
    // The child sits in main's MDI area and goes with it; deletions Qt has put off are then
    // carried out before the next test.
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
