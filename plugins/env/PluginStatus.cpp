#include "plugins/env/PluginStatus.h"

#include "plugins/env/PluginEnv.h"

namespace {

QString idText(const TGUID& id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

}  // namespace

std::vector<TPluginStatusRow> PluginStatusRows()
{
    IPluginEnvironment* env = GetPluginEnvironment();
    std::vector<TPluginStatusRow> rows;
    for (int i = 0; i < env->GetModuleCount(); ++i) {
        TIntf<IModuleInfo> info = env->GetModuleInfo(i);
        TIntf<IModule> m = info->GetModule();
        TPluginStatusRow r;
        r.record = info;
        if (m) {
            r.name = OwnText(m->GetName());
            r.description = OwnText(m->GetDescription());
            r.services = m->GetServiceCount();
            r.critical = env->GetCriticalName(m->GetIsCritical());
            r.icon = m->GetSmallIcon().isNull() ? m->GetIcon() : m->GetSmallIcon();
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

int PluginStatusIndexOf(const TIntf<IModuleInfo>& record)
{
    IPluginEnvironment* env = GetPluginEnvironment();
    for (int i = 0; i < env->GetModuleCount(); ++i) {
        if (env->GetModuleInfo(i) == record)
            return i;
    }
    return -1;
}

TPluginStatusDetail PluginStatusDetail(int index)
{
    IPluginEnvironment* env = GetPluginEnvironment();
    TIntf<IModuleInfo> info = env->GetModuleInfo(index);
    TPluginStatusDetail d;
    d.id = idText(info->GetModuleID());
    d.file = info->GetFilename();
    // Held while asking, as the window holds the module it shows.
    TIntf<IModule> held = info->GetModule();
    IModule* m = held.get();
    if (!m)
        return d;
    d.name = OwnText(m->GetName());
    d.description = OwnText(m->GetDescription());
    d.loadPhase = env->GetLoadPhaseName(m->GetLoadPhase());
    d.critical = env->GetCriticalName(m->GetIsCritical());
    d.canUnload = m->CanUnload(false, 1);
    d.icon = m->GetIcon();
    for (int i = 0; i < m->GetServiceCount(); ++i)
        d.services << idText(m->GetService(i));
    for (int i = 0; i < m->GetDependsOnServiceCount(); ++i) {
        const TGUID s = m->GetDependsOnService(i);
        TIntf<IModule> provider = env->GetModuleByService(s);
        d.dependsOn.emplace_back(idText(s), provider ? OwnText(provider->GetName()) : QString());
    }
    return d;
}
