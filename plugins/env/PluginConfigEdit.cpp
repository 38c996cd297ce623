#include "plugins/env/PluginConfigEdit.h"

#include "plugins/env/PluginEnv.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

TPluginConfigEdit::TPluginConfigEdit(TPluginConfig& cfg) : m_cfg(cfg)
{
    for (int i = 0; i < cfg.GetCount(); ++i) {
        if (!cfg.GetIsInternal(i))
            m_rows.push_back(Row { cfg.GetFilename(i), cfg.GetActive(i) });
    }
}

TIntf<IModule> TPluginConfigEdit::loadedModule(int row) const
{
    return GetPluginEnvironment()->GetModuleByFilename(TPluginConfig::MakeAbsolute(m_rows.at(size_t(row)).name));
}

TPluginConfigEdit::TSwitchOff TPluginConfigEdit::CheckSwitchOff(int row, QString& message) const
{
    message.clear();
    TIntf<IModule> module = loadedModule(row);
    if (!module)
        return soAllowed;
    IModule* m = module.get();
    module.reset();  // the question must not count our own look-up as a user
    if (!m->CanUnload(false, 1)) {
        message = QStringLiteral("Das Erweiterungsmodul '%1' kann nicht entladen werden, da es in Verwendung ist.").arg(m->GetName());
        return soRefused;
    }
    if (m->GetIsCritical()) {
        message = QStringLiteral("Das Erweiterungsmodul '%1' ist als 'zwingend zu laden' markiert.\nSoll es trotzdem entladen werden?")
                      .arg(m->GetName());
        return soAskCritical;
    }
    return soAllowed;
}

int TPluginConfigEdit::AddFile(const QString& fileName)
{
    QString name = fileName;
    if (!TPluginConfig::FBaseDir.isEmpty()) {
        const QString rel = QDir(TPluginConfig::FBaseDir).relativeFilePath(fileName);
        if (!rel.startsWith(QStringLiteral("..")))
            name = rel;
    }
    m_rows.push_back(Row { name, true });
    return int(m_rows.size()) - 1;
}

int TPluginConfigEdit::MoveUp(int row)
{
    std::swap(m_rows.at(size_t(row)), m_rows.at(size_t(row - 1)));
    return row - 1;
}

int TPluginConfigEdit::MoveDown(int row)
{
    std::swap(m_rows.at(size_t(row)), m_rows.at(size_t(row + 1)));
    return row + 1;
}

void TPluginConfigEdit::Save()
{
    m_cfg.Clear();
    for (const Row& r : m_rows)
        m_cfg.Add(r.name, r.checked, false);
}
