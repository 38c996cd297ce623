#pragma once
// The ordered list of configured module files with their flags, kept in one section of the
// host's ini file, and the loading of its active entries.

#include "plugins/env/PluginIntf.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class TIniFile;

class TPluginConfigItem {
public:
    TPluginConfigItem(bool active, TLoadPhase loadPhase, bool critical, bool internal)
        : FActive(active), FLoadPhase(loadPhase), FIsCritical(critical), FIsInternal(internal) { }
    bool FActive;
    TLoadPhase FLoadPhase;
    bool FIsCritical;
    bool FIsInternal;
};

class TPluginConfig {
public:
    TPluginConfig() = default;
    TPluginConfig(const TIniFile& ini, const QString& section) { ReadFromIniSection(ini, section); }

    void ReadFromIniSection(const TIniFile& ini, const QString& section);
    void WriteToIniSection(TIniFile& ini, const QString& section) const;

    int GetCount() const { return int(m_entries.size()); }
    const QString& GetFilename(int index) const { return at(index).name; }
    void SetFilename(int index, const QString& v) { at(index).name = v; }
    TPluginConfigItem& GetConfigItem(int index) { return *at(index).item; }
    bool GetActive(int index) const { return at(index).item->FActive; }
    void SetActive(int index, bool v) { at(index).item->FActive = v; }
    TLoadPhase GetLoadPhase(int index) const { return at(index).item->FLoadPhase; }
    void SetLoadPhase(int index, TLoadPhase v) { at(index).item->FLoadPhase = v; }
    bool GetIsCritical(int index) const { return at(index).item->FIsCritical; }
    void SetIsCritical(int index, bool v) { at(index).item->FIsCritical = v; }
    bool GetIsInternal(int index) const { return at(index).item->FIsInternal; }

    int Add(const QString& fileName, bool active, bool internal);
    void Delete(int index);
    int Remove(const QString& fileName);
    int IndexOf(const QString& fileName) const;
    void Swap(int index1, int index2);
    void Clear();

    // The entry's file as the loader gets it: absolute against the base folder unless internal.
    QString AbsoluteFilename(int index) const;
    // A configured name made absolute against the base folder.
    static QString MakeAbsolute(const QString& name);

    // Loads the active entries of one phase in configuration order; the first error ends it.
    void LoadActivePlugins(TLoadPhase phase);
    // Brings the loaded modules in line with the list after the user changed it.
    void AdjustLoadedPlugins();

    // Folder against which relative file names of non-internal entries are made absolute.
    static QString FBaseDir;

private:
    struct Entry {
        QString name;
        std::unique_ptr<TPluginConfigItem> item;
    };
    Entry& at(int index);
    const Entry& at(int index) const;
    std::vector<Entry> m_entries;
};

TPluginConfig* GetPluginConfig();
void FinalizePluginConfig();
