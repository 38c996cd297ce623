// Two small plug-ins for the loader tests, built from this file: an early one that publishes a
// service and a late one that depends on it and holds the early plug-in while it is there.

#include "plugins/actions/ActionMgr.h"
#include "plugins/env/PluginEnv.h"

#include <memory>

namespace {

const TGUID kLedgerService { "{6B1D3E52-0A41-4F0B-9C55-1E7A3F9B2C11}" };

// The plug-in's public function, registered with the action manager while the plug-in lives.
std::unique_ptr<TCustomActionListEx> publicFunction(const QString& name, TActionExFunction fn)
{
    auto list = std::make_unique<TCustomActionListEx>();
    TCustomActionExItm* item = list->AddAction();
    item->SetName(name);
    item->SetPublicFunction(std::move(fn));
    return list;
}

#if defined(QK_TEST_PLUGIN_early)
class TTestPlugin : public TBasePlugin {
public:
    explicit TTestPlugin(IPluginEnvironment* pe) : TBasePlugin(pe)
    {
        AddService(kLedgerService);
        m_actions = publicFunction(QStringLiteral("TestEarly.Double"),
            [](const QVariantList& p, QVariant& r) { r = p.value(0).toInt() * 2; });
    }
    TCustomActionListEx* GetActionList() override { return m_actions.get(); }
    QString GetName() override { return QStringLiteral("Test.Early"); }
    QString GetDescription() override { return QStringLiteral("Frühes Testmodul"); }
    TGUID GetID() override { return TGUID("{A1E0C1B2-3D4E-4F50-8A61-7B8C9D0E1F21}"); }
    TLoadPhase GetLoadPhase() override { return lpEarly; }
    bool GetIsCritical() override { return true; }

private:
    std::unique_ptr<TCustomActionListEx> m_actions;
};
#else
class TTestPlugin : public TBasePlugin {
public:
    explicit TTestPlugin(IPluginEnvironment* pe) : TBasePlugin(pe)
    {
        AddDependsOnService(kLedgerService);
        // Reaches the early plug-in's function by name only; empty while that one is not loaded.
        m_actions = publicFunction(QStringLiteral("TestLate.Quadruple"), [](const QVariantList& p, QVariant& r) {
            const QVariant twice = glbActionMgr()->CallPublicFunction(QStringLiteral("testearly.double"), p);
            if (twice.isValid())
                r = glbActionMgr()->CallPublicFunction(QStringLiteral("TESTEARLY.DOUBLE"), { twice });
        });
    }
    TCustomActionListEx* GetActionList() override { return m_actions.get(); }
    QString GetName() override { return QStringLiteral("Test.Late"); }
    QString GetDescription() override { return QStringLiteral("Spätes Testmodul"); }
    TGUID GetID() override { return TGUID("{B2F1D2C3-4E5F-4061-9B72-8C9D0E1F2A32}"); }
    TLoadPhase GetLoadPhase() override { return lpLate; }
    void Notification(TModuleOperation op, IModule* module) override
    {
        bool provides = false;
        for (int i = 0; i < module->GetServiceCount(); ++i)
            provides = provides || module->GetService(i) == kLedgerService;
        if (op == moRegister && provides)
            m_held = TIntf<IModule>(module);
        else if (op == moUnregister && m_held.get() == module)
            m_held.reset();
    }

private:
    TIntf<IModule> m_held;
    std::unique_ptr<TCustomActionListEx> m_actions;
};
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) void PelkitPluginInit(IPluginEnvironment* env, TGUID envGUID)
{
    if (envGUID == GetEnvGUID())
        TBasePlugin::Construct<TTestPlugin>(env);
}
