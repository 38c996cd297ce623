/*
 * Keeps the ordered list of plugin modules with their active flag, load phase and critical flag,
 * and brings the loaded modules in line with it. Entries come from an ini section or from Add, and
 * are matched by absolute path, so one file has one place however its path is written. Internal
 * entries are left out of the ini file and survive Clear. The plugin environment does the loading
 * and unloading; afterwards phase and critical flag are taken over from the modules themselves.
 */
#include "plugins/env/PluginConfig.h"

#include "base/utils/IniFiles.h"
#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"
#include "plugins/env/PluginEnv.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

// Shared base for relative names. Paths are worked out at each lookup and not stored, so a change
// here affects entries already in the list.
QString TPluginConfig::FBaseDir;

namespace {

std::unique_ptr<TPluginConfig>& configHolder()
{
    static std::unique_ptr<TPluginConfig> cfg;
    return cfg;
}

// With base /opt/app the name ../ext/a becomes /opt/ext/a. Absolute names, and any name while the
// base is empty, are left to the plugin environment's own rule.
QString absoluteAgainst(const QString& base, const QString& name)
{
    if (QFileInfo(name).isAbsolute() || base.isEmpty())
        return TPluginEnvironment::AbsoluteModuleFile(name);
    return QDir::cleanPath(QDir(base).absoluteFilePath(name));
}

}  // namespace

TPluginConfig* GetPluginConfig()
{
    auto& h = configHolder();
    if (!h)
        h = std::make_unique<TPluginConfig>();
    return h.get();
}

void FinalizePluginConfig()
{
    // Ends the pointers handed out so far; a later GetPluginConfig creates a new object.
    configHolder().reset();
}

TPluginConfig::Entry& TPluginConfig::at(int index)
{
    if (index < 0 || index >= GetCount())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return m_entries[size_t(index)];
}

const TPluginConfig::Entry& TPluginConfig::at(int index) const
{
    return const_cast<TPluginConfig*>(this)->at(index);
}

QString TPluginConfig::MakeAbsolute(const QString& name)
{
    return absoluteAgainst(FBaseDir, name);
}

QString TPluginConfig::AbsoluteFilename(int index) const
{
    // Internal names are returned as they stand, without being resolved against the base folder.
    const Entry& e = at(index);
    return e.item->FIsInternal ? e.name : MakeAbsolute(e.name);
}

int TPluginConfig::IndexOf(const QString& fileName) const
{
    const QString wanted = QDir::cleanPath(fileName);
    for (int i = 0; i < GetCount(); ++i) {
        // Cleaning both sides and ignoring case makes /p/x/../A equal to /p/a.
        if (QDir::cleanPath(AbsoluteFilename(i)).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TPluginConfig::Add(const QString& fileName, bool active, bool internal)
{
    const TLoadPhase phase = internal ? lpInternal : lpLate;
    const int i = IndexOf(fileName);
    if (i >= 0) {
        // A known file keeps its index, but its settings are replaced as a whole: the critical
        // flag is cleared and the phase goes back to the default.
        m_entries[size_t(i)].name = fileName;
        *m_entries[size_t(i)].item = TPluginConfigItem(active, phase, false, internal);
        return i;
    }
    m_entries.push_back(Entry { fileName, std::make_unique<TPluginConfigItem>(active, phase, false, internal) });
    return GetCount() - 1;
}

void TPluginConfig::Delete(int index)
{
    // Called for its range check alone, which raises before erase could get an invalid position.
    at(index);
    m_entries.erase(m_entries.begin() + index);
}

int TPluginConfig::Remove(const QString& fileName)
{
    const int i = IndexOf(fileName);
    if (i >= 0)
        Delete(i);
    return i;
}

void TPluginConfig::Swap(int index1, int index2)
{
    std::swap(at(index1), at(index2));
}

void TPluginConfig::Clear()
{
    std::erase_if(m_entries, [](const Entry& e) { return !e.item->FIsInternal; });
}

void TPluginConfig::ReadFromIniSection(const TIniFile& ini, const QString& section)
{
    Clear();
    const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        const QString name = ini.ReadString(section, QStringLiteral("Filename") + n, QString());
        if (name.isEmpty())
            continue;
        // The index can differ from i: with two internal entries kept and Filename0 empty, a new
        // Filename1 lands at index 2.
        const int idx = Add(name, ini.ReadBool(section, QStringLiteral("Active") + n, false), false);
        const int phase = ini.ReadInteger(section, QStringLiteral("LoadPhase") + n, 2);
        // A phase outside the four known ones is read as the default.
        SetLoadPhase(idx, phase >= lpEarly && phase <= lpInternal ? TLoadPhase(phase) : lpLate);
        SetIsCritical(idx, ini.ReadBool(section, QStringLiteral("IsCritical") + n, false));
    }
}

void TPluginConfig::WriteToIniSection(TIniFile& ini, const QString& section) const
{
    ini.EraseSection(section);
    ini.WriteInteger(section, QStringLiteral("Count"), 0);
    int n = 0;
    for (const Entry& e : m_entries) {
        if (e.item->FIsInternal)
            continue;
        // Counts written entries only, so the numbers have no gaps: with an internal entry between
        // two others, the keys end in 0 and 1 and Count becomes 2.
        const QString k = QString::number(n++);
        ini.WriteString(section, QStringLiteral("Filename") + k, u'"' + e.name + u'"');
        ini.WriteBool(section, QStringLiteral("Active") + k, e.item->FActive);
        ini.WriteInteger(section, QStringLiteral("LoadPhase") + k, int(e.item->FLoadPhase));
        ini.WriteBool(section, QStringLiteral("IsCritical") + k, e.item->FIsCritical);
    }
    ini.WriteInteger(section, QStringLiteral("Count"), n);
}

void TPluginConfig::LoadActivePlugins(TLoadPhase phase)
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Erweiterungsmodul laden:"));
    IPluginEnvironment* env = GetPluginEnvironment();
    // Loads in list order, so Swap also changes the order of loading.
    for (int i = 0; i < GetCount(); ++i) {
        if (!GetActive(i) || GetLoadPhase(i) != phase)
            continue;
        const QString file = AbsoluteFilename(i);
        WaitIndicator().Info(-1, file);
        env->LoadModule(file);
    }
}

void TPluginConfig::AdjustLoadedPlugins()
{
    IPluginEnvironment* env = GetPluginEnvironment();
    WaitIndicator().Init(-1, -1, QStringLiteral("Erweiterungsmodul entladen:"));
    // Unloading one module may take others with it. If five modules shrink to two at i = 4, the
    // next index is min(3, 1) = 1 and not one past the end.
    for (int i = env->GetModuleCount() - 1; i >= 0; i = std::min(i - 1, env->GetModuleCount() - 1)) {
        TIntf<IModuleInfo> info = env->GetModuleInfo(i);
        const QString file = info->GetFilename();
        if (file.isEmpty())
            continue;
        // Internal modules stay loaded even when inactive; a file that is not in the list is
        // unloaded.
        const int c = IndexOf(file);
        if (c >= 0 && (GetActive(c) || GetIsInternal(c)))
            continue;
        TIntf<IModule> module = info->GetModule();
        info.reset();
        WaitIndicator().Info(-1, OwnText(module->GetDescription()));  // shown after the module went
        // Has to be sent before the unloading, while the module can still react.
        module->HostNotification(hoRemoveFromConfig);
        env->UnloadModule(module);
    }
    WaitIndicator().Init(-1, -1, QStringLiteral("Erweiterungsmodul laden:"));
    // Runs parallel to the entries by index; a slot stays null for an inactive entry or a failed
    // load.
    std::vector<TIntf<IModule>> plugins(static_cast<size_t>(GetCount()));
    for (int i = 0; i < GetCount(); ++i) {
        if (!GetActive(i))
            continue;
        const QString file = AbsoluteFilename(i);
        TIntf<IModuleInfo> info = env->GetModuleInfoByFilename(file);
        // Already loaded modules are only noted for the last pass; hoAddToConfig goes to those
        // loaded just now. A failed load switches its entry off.
        if (info) {
            plugins[size_t(i)] = info->GetModule();
            continue;
        }
        WaitIndicator().Info(-1, file);
        plugins[size_t(i)] = env->LoadModule(file);
        if (plugins[size_t(i)])
            plugins[size_t(i)]->HostNotification(hoAddToConfig);
        else
            SetActive(i, false);
    }
    // Entries without a module keep the phase and critical flag they had.
    for (int i = 0; i < GetCount(); ++i) {
        if (plugins[size_t(i)]) {
            SetLoadPhase(i, plugins[size_t(i)]->GetLoadPhase());
            SetIsCritical(i, plugins[size_t(i)]->GetIsCritical());
        }
    }
}
