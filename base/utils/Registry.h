#pragma once
// The registry as the system's units use it: keys opened below a root key, typed values read
// and written by name. The values live in the platform settings store.

#include "base/utils/Rtl.h"
#include "platform/SettingsStore.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

QK_DECLARE_EXCEPTION(ERegistryException, Exception);

constexpr TRegRoot HKEY_CLASSES_ROOT = TRegRoot::ClassesRoot;
constexpr TRegRoot HKEY_CURRENT_USER = TRegRoot::CurrentUser;
constexpr TRegRoot HKEY_LOCAL_MACHINE = TRegRoot::LocalMachine;
constexpr TRegRoot HKEY_USERS = TRegRoot::Users;
constexpr TRegRoot HKEY_CURRENT_CONFIG = TRegRoot::CurrentConfig;

class TRegistry {
public:
    TRegistry() = default;
    explicit TRegistry(TRegRoot root) : m_root(root) { }

    TRegRoot RootKey() const { return m_root; }
    // Changing the root closes the open key.
    void SetRootKey(TRegRoot root);
    // The path of the open key below the root; empty when none is open.
    QString CurrentPath() const { return m_path; }
    bool HasCurrentKey() const { return m_open; }

    // A key starting with '\' is taken from the root, any other below the open key.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool KeyExists(const QString& key) const;
    bool CreateKey(const QString& key);   // raises "Failed to create key %s"
    bool DeleteKey(const QString& key);
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    bool ValueExists(const QString& name) const;
    bool DeleteValue(const QString& name);
    TRegDataKind GetDataType(const QString& name) const;

    // A missing string value reads as the empty text; any other missing value raises.
    QString ReadString(const QString& name) const;
    int ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;
    double ReadFloat(const QString& name) const;
    QByteArray ReadBinaryData(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    void WriteExpandString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, double value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

private:
    QString absolute(const QString& key) const;
    TRegValue read(const QString& name, TRegDataKind kind) const;
    void write(const QString& name, const TRegValue& value);

    TRegRoot m_root = TRegRoot::CurrentUser;
    QString m_path;
    bool m_open = false;
    bool m_readOnly = false;
};
