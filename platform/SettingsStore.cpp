/*
 * Keeps a registry-like tree in ini files, one file per root. A key path such as A\B is a section
 * name, and each value is a line made of a type prefix and encoded data; the unnamed value uses
 * the name "@". Reads load the file anew each time, so nothing is cached between calls. Changes go
 * through modify, which takes a file lock, loads the current content, applies the change and
 * replaces the file. Paths pass through NormalizePath before they are compared with section names.
 * The folder is shared by all stores and guarded by a mutex.
 */
#include "platform/SettingsStore.h"

#include "platform/IniData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLockFile>
#include <QtCore/QMutex>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

#include <functional>

namespace {

QMutex g_folderLock;
QString g_folder;

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isBelow(const QString& section, const QString& path)
{
    // The backslash check keeps siblings apart: "A\B" is below "A", but "AB" is not. A path is not
    // below itself, and every section is below the empty path.
    return path.isEmpty() || (section.length() > path.length() && section.startsWith(path, Qt::CaseInsensitive)
                              && section[path.length()] == u'\\');
}

// Strings are stored quoted with C-like escapes so blanks, line breaks and quotes survive.
QString escape(const QString& s)
{
    QString r = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': r += QLatin1String("\\\\"); break;
        case '"': r += QLatin1String("\\\""); break;
        case '\r': r += QLatin1String("\\r"); break;
        case '\n': r += QLatin1String("\\n"); break;
        case '\t': r += QLatin1String("\\t"); break;
        default:
            // Other control characters become two hex digits, so U+0001 is stored as \x01;
            // unescape relies on that fixed width.
            if (c.unicode() < 0x20)
                r += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
            else
                r += c;
        }
    }
    return r + u'"';
}

bool unescape(const QString& s, QString& out)
{
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (s.length() < 2 || !s.startsWith(u'"') || !s.endsWith(u'"'))
        return false;
    out.clear();
    for (int i = 1; i < s.length() - 1; ++i) {
        QChar c = s[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        // The last character is the closing quote, so a backslash right before it has nothing to
        // escape and the text is rejected.
        if (++i >= s.length() - 1)
            return false;
        switch (s[i].unicode()) {
        case '\\': out += u'\\'; break;
        case '"': out += u'"'; break;
        case 'r': out += u'\r'; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'x': {
            bool ok = false;
            const ushort code = s.mid(i + 1, 2).toUShort(&ok, 16);
            // Both digits must lie before the closing quote. In "\x1f" with its quotes, i is 2 at
            // the x and the last digit is at 4, below the quote at 5, so it passes.
            if (!ok || i + 2 >= s.length() - 1)
                return false;
            out += QChar(code);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

QString encode(const TRegValue& v)
{
    switch (v.kind) {
    case TRegDataKind::String: return QLatin1String("sz:") + escape(v.text);
    case TRegDataKind::ExpandString: return QLatin1String("expand_sz:") + escape(v.text);
    case TRegDataKind::Integer: return QLatin1String("dword:") + QString::number(v.integer);
    case TRegDataKind::Binary: return QLatin1String("hex:") + QString::fromLatin1(v.bytes.toHex());
    case TRegDataKind::None: break;
    }
    // The empty result carries no prefix and decode would reject it; WriteValue refuses this kind
    // before it gets here.
    return QString();
}

bool decode(const QString& raw, TRegValue& v)
{
    v = TRegValue();
    auto rest = [&](const char* prefix) { return raw.mid(int(qstrlen(prefix))); };
    if (raw.startsWith(QLatin1String("sz:"))) {
        v.kind = TRegDataKind::String;
        return unescape(rest("sz:"), v.text);
    }
    if (raw.startsWith(QLatin1String("expand_sz:"))) {
        v.kind = TRegDataKind::ExpandString;
        return unescape(rest("expand_sz:"), v.text);
    }
    if (raw.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        v.kind = TRegDataKind::Integer;
        // The number is read as signed decimal, matching encode: "dword:-1" is accepted and
        // "dword:ff" is not.
        v.integer = rest("dword:").toInt(&ok);
        return ok;
    }
    if (raw.startsWith(QLatin1String("hex:"))) {
        const QString hex = rest("hex:");
        v.kind = TRegDataKind::Binary;
        v.bytes = QByteArray::fromHex(hex.toLatin1());
        // fromHex skips characters that are not hex digits, so the length is compared to detect
        // them. An odd count fails too: "abc" gives 2 bytes, and 4 is not 3.
        return v.bytes.size() * 2 == hex.length();
    }
    return false;
}

QString rootFileName(TRegRoot root)
{
    switch (root) {
    case TRegRoot::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT.ini");
    case TRegRoot::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER.ini");
    case TRegRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE.ini");
    case TRegRoot::Users: return QStringLiteral("HKEY_USERS.ini");
    case TRegRoot::CurrentConfig: return QStringLiteral("HKEY_CURRENT_CONFIG.ini");
    }
    return QStringLiteral("HKEY_CURRENT_USER.ini");
}

TIniData load(const QString& file)
{
    // A file that cannot be opened, such as one not written yet, gives empty data rather than an
    // error.
    TIniData data;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        data.Parse(QString::fromUtf8(f.readAll()));
    return data;
}

// Runs a change under the file lock on a freshly read copy and replaces the file atomically.
bool modify(const QString& file, const std::function<bool(TIniData&)>& change)
{
    // The folder has to exist before the lock file can be created in it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The lock is a file of its own because commit puts a new file in place of the data file.
    QLockFile lock(file + QLatin1String(".lock"));
    lock.setStaleLockTime(30000);
    // Waits up to 10 seconds for another holder, then gives up without changing anything.
    if (!lock.tryLock(10000))
        return false;
    TIniData data = load(file);
    // A change that returns false leaves the file as it was.
    if (!change(data))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(data.Text().toUtf8());
    // commit also reports a failed write before it, so the result of write needs no check of its
    // own.
    return out.commit();
}

// Section name as stored: the path in its first-written spelling when the key exists already.
QString storedSection(const TIniData& data, const QString& path)
{
    for (const QString& s : data.Sections())
        if (sameName(s, path))
            return s;
    return path;
}

} // namespace

TSettingsStore::TSettingsStore(TRegRoot root) : m_root(root) { }

QString TSettingsStore::Folder()
{
    QMutexLocker lock(&g_folderLock);
    // Empty means no folder was set; the default is then worked out on each call, and SetFolder
    // with an empty string returns to it.
    if (g_folder.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/Bravell");
    return g_folder;
}

void TSettingsStore::SetFolder(const QString& folder)
{
    QMutexLocker lock(&g_folderLock);
    g_folder = folder;
}

QString TSettingsStore::FileName() const { return Folder() + u'/' + rootFileName(m_root); }

QString TSettingsStore::NormalizePath(const QString& path)
{
    // Dropping empty parts removes leading, trailing and doubled backslashes: "\A\\B\" becomes
    // "A\B".
    QStringList parts;
    for (const QString& p : path.split(u'\\', Qt::SkipEmptyParts))
        parts.append(p);
    return parts.join(u'\\');
}

bool TSettingsStore::KeyExists(const QString& path) const
{
    const QString p = NormalizePath(path);
    // The empty path is the root itself, which exists even without a file.
    if (p.isEmpty())
        return true;
    const TIniData data = load(FileName());
    for (const QString& s : data.Sections())
        if (sameName(s, p) || isBelow(s, p))
            return true;
    return false;
}

bool TSettingsStore::CreateKey(const QString& path)
{
    const QString p = NormalizePath(path);
    if (p.isEmpty() || KeyExists(p))
        return true;
    return modify(FileName(), [&](TIniData& data) {
        // An empty section is written by setting and removing a placeholder key.
        data.SetValue(p, QStringLiteral("@"), QString());
        data.DeleteKey(p, QStringLiteral("@"));
        return true;
    });
}

bool TSettingsStore::DeleteKey(const QString& path)
{
    const QString p = NormalizePath(path);
    if (p.isEmpty() || !KeyExists(p))
        return false;
    return modify(FileName(), [&](TIniData& data) {
        // Sections() returns a copy of the names, so erasing from data does not disturb the loop.
        for (const QString& s : data.Sections())
            if (sameName(s, p) || isBelow(s, p))
                data.EraseSection(s);
        return true;
    });
}

QStringList TSettingsStore::SubKeys(const QString& path) const
{
    const QString p = NormalizePath(path);
    const TIniData data = load(FileName());
    QStringList r;
    for (const QString& s : data.Sections()) {
        if (!isBelow(s, p))
            continue;
        // Cuts off the path and its backslash, then keeps the first part: for section "A\B\C" and
        // path "A", mid(2) gives "B\C" and the name is "B".
        const QString name = s.mid(p.isEmpty() ? 0 : p.length() + 1).section(u'\\', 0, 0);
        bool seen = false;
        for (const QString& k : r)
            seen = seen || sameName(k, name);
        // Several sections can lie below the same child, so each name is listed once, ignoring
        // case.
        if (!seen)
            r.append(name);
    }
    return r;
}

QStringList TSettingsStore::ValueNames(const QString& path) const
{
    const TIniData data = load(FileName());
    QStringList r;
    for (const QString& k : data.Keys(NormalizePath(path)))
        r.append(k == QLatin1String("@") ? QString() : k);
    return r;
}

bool TSettingsStore::ReadValue(const QString& path, const QString& name, TRegValue& out) const
{
    const TIniData data = load(FileName());
    bool found = false;
    const QString raw = data.Value(NormalizePath(path), name.isEmpty() ? QStringLiteral("@") : name, &found);
    // decode may have set the kind or part of the text before failing, so out is reset and the
    // caller sees an empty value.
    if (!found || !decode(raw, out)) {
        out = TRegValue();
        return false;
    }
    return true;
}

bool TSettingsStore::WriteValue(const QString& path, const QString& name, const TRegValue& value)
{
    const QString p = NormalizePath(path);
    // These names would not come back from Parse unchanged: '=' would split the name, a line break
    // would end the line, ';' would make it a comment, '[' could open a section, and outer blanks
    // are trimmed.
    if (p.isEmpty() || value.kind == TRegDataKind::None || name.contains(u'=') || name.contains(u'\n')
        || name.contains(u'\r') || name.startsWith(u';') || name.startsWith(u'[') || name != name.trimmed())
        return false;
    return modify(FileName(), [&](TIniData& data) {
        data.SetValue(storedSection(data, p), name.isEmpty() ? QStringLiteral("@") : name, encode(value));
        return true;
    });
}

bool TSettingsStore::DeleteValue(const QString& path, const QString& name)
{
    const QString p = NormalizePath(path);
    const QString key = name.isEmpty() ? QStringLiteral("@") : name;
    // A missing value is answered here, without taking the lock or rewriting the file.
    if (!load(FileName()).ValueExists(p, key))
        return false;
    return modify(FileName(), [&](TIniData& data) {
        data.DeleteKey(p, key);
        return true;
    });
}
