#pragma once
// The settings store that stands in for the Windows registry: one ini file per root key under
// the user's XDG config folder. Key paths are backslash-separated and compare without regard
// to case; every value keeps its registry type. Writers lock the file and replace it
// atomically, so several processes may share it.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>

enum class TRegDataKind { None, String, ExpandString, Integer, Binary };

struct TRegValue {
    TRegDataKind kind = TRegDataKind::None;
    QString text;      // String, ExpandString
    int32_t integer = 0;
    QByteArray bytes;  // Binary
};

enum class TRegRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

class TSettingsStore {
public:
    explicit TSettingsStore(TRegRoot root);

    // The folder that holds the store files; the default is <XDG config>/Bravell.
    static QString Folder();
    // Points every store of the process at another folder (tests, portable installations).
    static void SetFolder(const QString& folder);
    // The file of a root key.
    QString FileName() const;

    bool KeyExists(const QString& path) const;
    // Creates the key and its parents; false when the store cannot be written.
    bool CreateKey(const QString& path);
    // Deletes the key with all its sub-keys and values; false when it did not exist.
    bool DeleteKey(const QString& path);
    QStringList SubKeys(const QString& path) const;
    QStringList ValueNames(const QString& path) const;
    bool ReadValue(const QString& path, const QString& name, TRegValue& out) const;
    bool WriteValue(const QString& path, const QString& name, const TRegValue& value);
    bool DeleteValue(const QString& path, const QString& name);

    // The canonical form of a key path: no leading, trailing or doubled separators.
    static QString NormalizePath(const QString& path);

private:
    TRegRoot m_root;
};
