/*
 * Keeps just a root, a path and two flags, and creates a short-lived settings store for each
 * access, so no handle stays open between calls. Key names are first turned into a path from the
 * root; value access goes by the open key and needs OpenKey or OpenKeyReadOnly beforehand. The
 * typed readers and writers wrap two private methods that check state and data kind and raise
 * ERegistryException.
 */
#include "base/utils/Registry.h"

#include <cstring>

void TRegistry::SetRootKey(TRegRoot root)
{
    // The stored path belongs to the old root and would name a different key under the new one.
    CloseKey();
    m_root = root;
}

// With "Software\App" open, "Forms" means Software\App\Forms, while "\Forms" starts at the root.
// With no key open, both start at the root.
QString TRegistry::absolute(const QString& key) const
{
    if (key.startsWith(u'\\') || !m_open)
        return TSettingsStore::NormalizePath(key);
    return TSettingsStore::NormalizePath(m_path + u'\\' + key);
}

// Relative names nest: opening "A" and then "B" ends at A\B unless CloseKey comes between. On
// failure the key opened before stays open.
bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = absolute(key);
    TSettingsStore store(m_root);
    if (!store.KeyExists(path) && (!canCreate || !store.CreateKey(path)))
        return false;
    m_path = path;
    m_open = true;
    m_readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    const QString path = absolute(key);
    if (!TSettingsStore(m_root).KeyExists(path))
        return false;
    m_path = path;
    m_open = true;
    // From here on write raises and DeleteValue returns false, until another OpenKey or CloseKey
    // clears the flag.
    m_readOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    m_path.clear();
    m_open = false;
    m_readOnly = false;
}

bool TRegistry::KeyExists(const QString& key) const { return TSettingsStore(m_root).KeyExists(absolute(key)); }

// Does not open the new key. Failure is raised, so a return is always true.
bool TRegistry::CreateKey(const QString& key)
{
    const QString path = absolute(key);
    if (path.isEmpty() || !TSettingsStore(m_root).CreateKey(path))
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(key));
    return true;
}

bool TRegistry::DeleteKey(const QString& key) { return TSettingsStore(m_root).DeleteKey(absolute(key)); }

// Without an open key the path is empty, whereas GetValueNames then returns an empty list without
// asking the store.
QStringList TRegistry::GetKeyNames() const { return TSettingsStore(m_root).SubKeys(m_path); }

QStringList TRegistry::GetValueNames() const
{
    return m_open ? TSettingsStore(m_root).ValueNames(m_path) : QStringList();
}

bool TRegistry::ValueExists(const QString& name) const
{
    TRegValue v;
    return m_open && TSettingsStore(m_root).ReadValue(m_path, name, v);
}

bool TRegistry::DeleteValue(const QString& name)
{
    return m_open && !m_readOnly && TSettingsStore(m_root).DeleteValue(m_path, name);
}

TRegDataKind TRegistry::GetDataType(const QString& name) const
{
    TRegValue v;
    if (m_open && TSettingsStore(m_root).ReadValue(m_path, name, v))
        return v.kind;
    // Stands for both a missing value and no open key.
    return TRegDataKind::None;
}

// The two text kinds are interchangeable; any other kind must match exactly, so an Integer asked
// of a String value raises.
TRegValue TRegistry::read(const QString& name, TRegDataKind kind) const
{
    TRegValue v;
    if (!m_open || !TSettingsStore(m_root).ReadValue(m_path, name, v))
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    const bool textual = kind == TRegDataKind::String || kind == TRegDataKind::ExpandString;
    const bool isText = v.kind == TRegDataKind::String || v.kind == TRegDataKind::ExpandString;
    if (textual ? !isText : v.kind != kind)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v;
}

void TRegistry::write(const QString& name, const TRegValue& value)
{
    if (!m_open || m_readOnly || !TSettingsStore(m_root).WriteValue(m_path, name, value))
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

// Looks for the value first, because read would raise on a missing one. An existing value that is
// not text still raises through read.
QString TRegistry::ReadString(const QString& name) const
{
    TRegValue v;
    if (!m_open || !TSettingsStore(m_root).ReadValue(m_path, name, v))
        return QString();
    return read(name, TRegDataKind::String).text;
}

int TRegistry::ReadInteger(const QString& name) const { return read(name, TRegDataKind::Integer).integer; }

// Any number other than 0 is true, though WriteBool stores just 0 or 1.
bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

double TRegistry::ReadFloat(const QString& name) const
{
    const QByteArray b = read(name, TRegDataKind::Binary).bytes;
    // The length must be checked before the copy, which always takes sizeof(double) bytes. memcpy
    // is used because the buffer need not be aligned for a double.
    if (b.size() != int(sizeof(double)))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    double d;
    std::memcpy(&d, b.constData(), sizeof d);
    return d;
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const { return read(name, TRegDataKind::Binary).bytes; }

void TRegistry::WriteString(const QString& name, const QString& value)
{
    TRegValue v;
    v.kind = TRegDataKind::String;
    v.text = value;
    write(name, v);
}

void TRegistry::WriteExpandString(const QString& name, const QString& value)
{
    TRegValue v;
    v.kind = TRegDataKind::ExpandString;
    v.text = value;
    write(name, v);
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    TRegValue v;
    v.kind = TRegDataKind::Integer;
    v.integer = value;
    write(name, v);
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

// Stored as the raw bytes of the double in the machine's own byte order; ReadFloat expects exactly
// this form.
void TRegistry::WriteFloat(const QString& name, double value)
{
    TRegValue v;
    v.kind = TRegDataKind::Binary;
    v.bytes = QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    write(name, v);
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value)
{
    TRegValue v;
    v.kind = TRegDataKind::Binary;
    v.bytes = value;
    write(name, v);
}
