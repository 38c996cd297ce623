/*
 * Loads the database engine as a shared library and routes calls to it through two global function
 * pointers. InitMkDBAPIW puts stubs there; the first call through a stub runs BindToLibrary, which
 * replaces both pointers with the engine's own functions, and the stub then forwards the call.
 * Optional engine functions are looked up by name when needed, so an engine that lacks them still
 * works for everything else. The binding lives in unguarded process-wide variables.
 */
#include "base/records/MkDBAPIW.h"

#include "base/records/SSMkAccDict.h"

#include "base/utils/Rtl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

// Null until InitMkDBAPIW or a successful BindToLibrary, and null again after DoneMkDBAPIW or a
// failed bind; InitMkDBAPIW must then run again before a call goes through them.
TBtrvCall BtrvCall = nullptr;
TBtrvCallID BtrvCallID = nullptr;

namespace {

using TReadScopeFn = void (*)(int32_t);
TReadScopeFn g_readScope = nullptr;

const char* const kCandidates[2] = {"W3BTRV7.DLL", "WBTRV32.DLL"};

void* g_handle = nullptr;
int g_which = 0; // 0 none, 1 = first candidate, 2 = second
QString g_folder;
// Kept apart from the text so that an empty folder can be set on purpose: loadCandidate then skips
// the folder and asks only the loader.
bool g_folderSet = false;
int g_lastError = 0;
QString g_lastErrorText;

QString programFolder()
{
    if (g_folderSet)
        return g_folder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object the folder comes from the link to the running executable, with
    // the last path part cut off.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

void* loadCandidate(const QString& candidate)
{
    const QString file = GlueFileName(candidate);
    const QString folder = programFolder();
    void* h = nullptr;
    // Never unmapped: the engine keeps its open files and state for the whole process (it may
    // still be called while the process exits), so an unload only drops the binding.
    const int mode = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
    if (!folder.isEmpty()) {
        const QString beside = QDir(folder).filePath(file);
        if (QFileInfo::exists(beside))
            h = dlopen(QFile::encodeName(beside).constData(), mode);
    }
    // A bare file name makes dlopen search the loader's own path. This is also reached when a file
    // beside the program exists but does not load.
    if (!h)
        h = dlopen(QFile::encodeName(file).constData(), mode);
    if (!h) {
        // ENOENT stands in when errno is zero, so a failed load never reports code 0.
        g_lastError = errno ? errno : ENOENT;
        const char* msg = dlerror();
        g_lastErrorText = msg ? QString::fromLocal8Bit(msg) : QString::fromLocal8Bit(std::strerror(g_lastError));
    }
    return h;
}

[[noreturn]] void raiseLoadError()
{
    const int code = g_lastError;
    const QString sysMsg = g_lastErrorText.isEmpty() ? QString::fromLocal8Bit(std::strerror(code)) : g_lastErrorText;
    DoneMkDBAPIW();
    NotifyLoadFailure(QStringLiteral("WBTRV32.DLL"), code, sysMsg);
    throw Exception(QStringLiteral("Fehler beim Laden von %1.").arg(QStringLiteral("WBTRV32.DLL")) + QStringLiteral("\r\n")
                    + QStringLiteral("%1 (%2)").arg(sysMsg).arg(code));
}

int16_t lazyCall(int16_t op, void* pos, void* data, int32_t* dataLen, void* kBuf, uint8_t keyLen, int8_t keyNo)
{
    // A successful bind has already replaced BtrvCall, so the call below reaches the engine and
    // not this stub again. On failure raiseLoadError throws, so no status is returned.
    if (!BindToLibrary())
        raiseLoadError();
    return BtrvCall(op, pos, data, dataLen, kBuf, keyLen, keyNo);
}

int16_t lazyCallID(int16_t op, void* pos, void* data, int32_t* dataLen, void* kBuf, uint8_t keyLen, int8_t keyNo,
                   void* clientID)
{
    if (!BindToLibrary())
        raiseLoadError();
    return BtrvCallID(op, pos, data, dataLen, kBuf, keyLen, keyNo, clientID);
}

} // namespace

// Compares without regard to case; a name that is neither candidate comes back unchanged.
QString GlueFileName(const QString& candidate)
{
    if (candidate.compare(QLatin1String(kCandidates[0]), Qt::CaseInsensitive) == 0)
        return QStringLiteral("libw3btrv7.so");
    if (candidate.compare(QLatin1String(kCandidates[1]), Qt::CaseInsensitive) == 0)
        return QStringLiteral("libmkengine.so");
    return candidate;
}

void SetGlueDLLFolder(const QString& folder)
{
    g_folder = folder;
    g_folderSet = true;
}

QString GetGlueDLLFolder() { return programFolder(); }

bool BoundToLibrary() { return g_handle != nullptr; }

bool BindToLibrary()
{
    if (g_handle)
        return true;
    try {
        g_lastError = 0;
        g_lastErrorText.clear();
        // Tries the candidates in order and stops at the first that loads; only that one is
        // checked for the entry points.
        for (int i = 0; i < 2 && !g_handle; ++i) {
            g_which = i + 1;
            g_handle = loadCandidate(QLatin1String(kCandidates[i]));
        }
        if (g_handle) {
            auto call = reinterpret_cast<TBtrvCall>(dlsym(g_handle, "BTRCALL"));
            auto callId = reinterpret_cast<TBtrvCallID>(dlsym(g_handle, "BTRCALLID"));
            // Both entry points must be present before either pointer is changed, so callers never
            // see a half-bound engine.
            if (call && callId) {
                BtrvCall = call;
                BtrvCallID = callId;
                // May stay null: read scopes are optional and do not decide whether the bind
                // succeeds.
                g_readScope = reinterpret_cast<TReadScopeFn>(dlsym(g_handle, "MkEngineReadScope"));
                return true;
            }
            g_lastError = ENOSYS;
            g_lastErrorText = QStringLiteral("BTRCALL/BTRCALLID nicht gefunden");
        }
        const int err = g_lastError;
        const QString text = g_lastErrorText;
        DoneMkDBAPIW();
        g_lastError = err;
        g_lastErrorText = text;
        return false;
    } catch (...) {
        DoneMkDBAPIW();
        throw;
    }
}

// False after installing the stubs is the normal answer, not a failure, since loading waits for
// the first call. A bound engine keeps its real entry points.
bool InitMkDBAPIW()
{
    if (!g_handle) {
        BtrvCall = &lazyCall;
        BtrvCallID = &lazyCallID;
    }
    return BoundToLibrary();
}

// Leaves the last error in place, so raiseLoadError can still report it after a failed bind has
// cleaned up.
void DoneMkDBAPIW(bool unload)
{
    BtrvCall = nullptr;
    BtrvCallID = nullptr;
    g_readScope = nullptr;
    if (g_handle && unload)
        dlclose(g_handle);
    g_handle = nullptr;
    g_which = 0;
}

QString GetGlueDLLName()
{
    // Gives the candidate's name, not the Linux file: with g_which 1 it is W3BTRV7.DLL.
    // GetGlueDLLPath tells the file actually loaded.
    return g_handle && g_which ? QLatin1String(kCandidates[g_which - 1]) : QString();
}

bool IsW3BTRV7GlueDLL() { return g_handle && g_which == 1; }
bool IsWBTRV32GlueDLL() { return g_handle && g_which == 2; }
void* GetGlueDLLHandle() { return g_handle; }

QString GetGlueDLLPath()
{
    if (!g_handle)
        return QString();
    link_map* map = nullptr;
    if (dlinfo(g_handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return QString();
    return QFile::decodeName(map->l_name);
}

// Only a bound engine has open files to scope; the library is never unmapped, so a scope opened
// before an unbinding still ends in it.
TEngineReadScope::TEngineReadScope()
{
    if (BoundToLibrary() && g_readScope) {
        // The object keeps its own copy of the function, so its end reaches the same engine even
        // if g_readScope has been cleared meanwhile.
        fScope = g_readScope;
        fScope(1);
    }
}

TEngineReadScope::~TEngineReadScope()
{
    if (fScope)
        fScope(0);
}

namespace {

template <class Fn>
Fn engineExport(const char* name)
{
    // Binds the engine if needed. Null means either that no engine could be loaded or that it
    // lacks the function; callers treat both alike. Fn must match the exported signature exactly,
    // as the cast checks nothing.
    return BindToLibrary() ? reinterpret_cast<Fn>(dlsym(g_handle, name)) : nullptr;
}

const QString KeinAufruf = QStringLiteral("Die Datenbank-Engine kennt diesen Aufruf nicht (zu alte Version).");

} // namespace

bool EngineServerOrdnerKopieren(const QString& ordner, const QString& ziel, QStringList& namen, QString& fehler)
{
    using Fn = int32_t (*)(const char*, const char*, char*, int32_t, char*, int32_t);
    // Cleared first, so a failure does not leave names from an earlier call.
    namen.clear();
    const auto fn = engineExport<Fn>("MkEngineFolderCopyOut");
    if (!fn) {
        fehler = KeinAufruf;
        return false;
    }
    // The engine writes into these zero-filled buffers and is told their sizes: 1,048,576 bytes
    // for the names and 4096 for the message.
    QByteArray liste(1 << 20, '\0');
    QByteArray text(4096, '\0');
    const int32_t rc = fn(QFile::encodeName(QDir::cleanPath(ordner)).constData(), QFile::encodeName(QDir::cleanPath(ziel)).constData(),
                          liste.data(), int32_t(liste.size()), text.data(), int32_t(text.size()));
    // Set on success as well, so the return value, not an empty text, tells whether the copy
    // worked.
    fehler = QString::fromUtf8(text.constData());
    if (rc != 0)
        return false;
    // The names arrive as one text separated by line feeds. "a\nb\n" splits into a, b and an empty
    // part, which is dropped.
    for (const QByteArray& n : QByteArray(liste.constData()).split('\n'))
        if (!n.isEmpty())
            namen << QFile::decodeName(n);
    return true;
}

bool EngineOrdnerAufServer(const QString& ordner, const QString& conninfo, const QString& name, QString& fehler)
{
    using Fn = int32_t (*)(const char*, const char*, const char*, char*, int32_t);
    const auto fn = engineExport<Fn>("MkEngineFolderToServer");
    if (!fn) {
        fehler = KeinAufruf;
        return false;
    }
    QByteArray text(4096, '\0');
    // The folder goes over in the file system's encoding, the connection text and name in UTF-8.
    // The temporary byte arrays live until the call returns, so their pointers stay valid during
    // it.
    const int32_t rc = fn(QFile::encodeName(QDir::cleanPath(ordner)).constData(), conninfo.toUtf8().constData(),
                          name.toUtf8().constData(), text.data(), int32_t(text.size()));
    fehler = QString::fromUtf8(text.constData());
    return rc == 0;
}

bool EngineServerOrdnerLoeschen(const QString& ordner, QString& fehler)
{
    using Fn = int32_t (*)(const char*, char*, int32_t);
    const auto fn = engineExport<Fn>("MkEngineFolderDrop");
    if (!fn) {
        fehler = KeinAufruf;
        return false;
    }
    QByteArray text(4096, '\0');
    // Zero is the engine's only success code here; any other value answers false with its message
    // in fehler.
    const int32_t rc = fn(QFile::encodeName(QDir::cleanPath(ordner)).constData(), text.data(), int32_t(text.size()));
    fehler = QString::fromUtf8(text.constData());
    return rc == 0;
}

bool EngineIstServerDatei(const QString& pfad)
{
    using Fn = int32_t (*)(const char*);
    const auto fn = engineExport<Fn>("MkEngineIsServerFile");
    // Only 1 counts as yes. No engine, or one without this function, also gives false, so false
    // does not prove that the file is local.
    return fn && fn(QFile::encodeName(pfad).constData()) == 1;
}
