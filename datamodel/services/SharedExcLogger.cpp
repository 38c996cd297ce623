#include "datamodel/services/SharedExcLogger.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "base/utils/Ziputils.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryFile>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace {

QString& SharedExcLoggerName()
{
    static QString name;
    return name;
}

// Entries may come from several threads; the name is computed and switched under this.
std::mutex& SharedExcLoggerNameMutex()
{
    static std::mutex m;
    return m;
}

int& SharedExcLoggerHandle()
{
    static int handle = -1;
    return handle;
}

const QString SharedExcLoggerCrLf = QStringLiteral("\r\n");

QString SharedExcLoggerDemangle(const char* name)
{
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString out = QString::fromUtf8(status == 0 && d ? d : name);
    std::free(d);
    return out;
}

QString SharedExcLoggerProgramName()
{
    QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (path.isEmpty())
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return path;
}

QString SharedExcLoggerDefaultIniName()
{
    const QFileInfo prog(SharedExcLoggerProgramName());
    return prog.absolutePath() + u'/' + prog.completeBaseName() + QStringLiteral(".ini");
}

QString SharedExcLoggerFallbackName()
{
    const TExcLogContext& ctx = ExcLogContext();
    QString folder = ctx.FallbackFolder ? ctx.FallbackFolder() : QString();
    if (folder.isEmpty()) {
        const QString appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (appData.isEmpty())
            return QString();
        const QString product = QCoreApplication::applicationName().isEmpty()
            ? QFileInfo(SharedExcLoggerProgramName()).completeBaseName()
            : QCoreApplication::applicationName();
        folder = appData + QStringLiteral("/Veltara/") + product;
    }
    if (!QDir().mkpath(folder))
        return QString();
    return folder + u'/' + QFileInfo(SharedExcLoggerProgramName()).completeBaseName() + QStringLiteral(".log");
}

QString SharedExcLoggerUser()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        if (const passwd* pw = getpwuid(geteuid()))
            user = QString::fromLocal8Bit(pw->pw_name);
    }
    return user;
}

} // namespace

QString ArgumentOhneKennwort(const QString& arg)
{
    static const QString schalter = QStringLiteral("PASSWORT=");
    if ((arg.startsWith(u'-') || arg.startsWith(u'/')) && arg.mid(1).startsWith(schalter, Qt::CaseInsensitive))
        return arg.left(1 + schalter.size()) + QStringLiteral("*****");
    return arg;
}

namespace {

QString SharedExcLoggerCommandLine()
{
    QFile f(QStringLiteral("/proc/self/cmdline"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray raw = f.readAll();
    if (raw.endsWith('\0'))
        raw.chop(1);
    QStringList args;
    for (const QByteArray& arg : raw.split('\0'))
        args << ArgumentOhneKennwort(QString::fromLocal8Bit(arg));
    return args.join(u' ');
}

// At least eight hexadecimal digits, as "%.8x" writes them; 64-bit addresses keep all of theirs.
QString SharedExcLoggerHex8(quintptr value) { return QString::number(qulonglong(value), 16).rightJustified(8, u'0'); }

// One line per frame, innermost first: module, map offset, module path, load address, address and
// the procedure name where the symbol table knows it.
QStringList SharedExcLoggerStack()
{
    void* frames[64];
    const int n = backtrace(frames, 64);
    QStringList lines;
    // The first frames are the logger's own.
    for (int i = 2; i < n; ++i) {
        const auto addr = reinterpret_cast<quintptr>(frames[i]);
        Dl_info info {};
        QString module, path, proc;
        quintptr base = 0;
        if (dladdr(frames[i], &info) != 0) {
            path = QString::fromLocal8Bit(info.dli_fname ? info.dli_fname : "");
            module = QFileInfo(path).completeBaseName();
            base = reinterpret_cast<quintptr>(info.dli_fbase);
            if (info.dli_sname)
                proc = SharedExcLoggerDemangle(info.dli_sname);
        }
        QString line = u'[' + module + u':' + SharedExcLoggerHex8(addr - 4096 - base) + u']' + path + u'('
            + SharedExcLoggerHex8(base) + u',' + QStringLiteral("0x") + QString::number(qulonglong(addr), 16) + u')';
        if (!proc.isEmpty())
            line += QStringLiteral(": ") + proc;
        lines << line;
    }
    return lines;
}

// Opens the file for appending, creating it when missing.
bool SharedExcLoggerOpen(QFile& f, const QString& name)
{
    f.setFileName(name);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    // The log tells command lines, users and refused log-ins: its owner alone reads it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Locks the log against writers of other processes; null when the lock cannot be taken.
std::unique_ptr<QLockFile> SharedExcLoggerLock(const QString& name)
{
    auto lock = std::make_unique<QLockFile>(name + QStringLiteral(".lck"));
    if (!lock->tryLock(30000))
        return nullptr;
    return lock;
}

void SharedExcLoggerWrite(const QString& entry)
{
    QString name = GetLogfilename();
    std::unique_ptr<QLockFile> lock = SharedExcLoggerLock(name);
    QFile f;
    if (!lock || !SharedExcLoggerOpen(f, name)) {
        lock.reset();
        const QString fallback = SharedExcLoggerFallbackName();
        if (!fallback.isEmpty()) {
            name = fallback;
            const std::lock_guard<std::mutex> guard(SharedExcLoggerNameMutex());
            SharedExcLoggerName() = fallback;
        }
        lock = SharedExcLoggerLock(name);
        if (!lock)
            throw EFOpenError(QStringLiteral("Die Datei %1 kann nicht gesperrt werden").arg(name));
        if (!SharedExcLoggerOpen(f, name))
            throw EFOpenError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden. %2").arg(name, f.errorString()));
    }
    if (f.size() >= ExcLogRotateSize) {
        f.close();
        const QString old = name + QStringLiteral(".old");
        // The full log becomes the rotated copy; if it cannot be moved, the entry still goes into
        // the full log rather than into a truncated one.
        if (QFile::exists(old))
            QFile::remove(old);
        QFile::rename(name, old);
        if (!SharedExcLoggerOpen(f, name))
            throw EFOpenError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden. %2").arg(name, f.errorString()));
    }
    const QByteArray bytes = StrToAnsi(entry + SharedExcLoggerCrLf);
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw EWriteError(QStringLiteral("Fehler beim Schreiben von %1. %2").arg(name, f.errorString()));
    f.close();
}

} // namespace

TExcLogContext& ExcLogContext()
{
    static TExcLogContext ctx;
    return ctx;
}

QString GetLogfilename()
{
    const std::lock_guard<std::mutex> guard(SharedExcLoggerNameMutex());
    QString& name = SharedExcLoggerName();
    if (name.isEmpty()) {
        const TExcLogContext& ctx = ExcLogContext();
        QString ini = ctx.ProgIniName ? ctx.ProgIniName() : QString();
        // The program names its installation once it knows it; until then nothing is kept.
        const bool behalten = !ctx.ProgIniName || !ini.isEmpty();
        if (ini.isEmpty())
            ini = SharedExcLoggerDefaultIniName();
        const QFileInfo fi(ini);
        const QString datei = fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".log");
        if (!behalten)
            return datei;
        name = datei;
    }
    return name;
}

void ForgetLogfilename()
{
    const std::lock_guard<std::mutex> guard(SharedExcLoggerNameMutex());
    SharedExcLoggerName().clear();
}

namespace {
// Builds the entry from a captured stack; with progress, reports the steps to the wait indication.
QString SharedExcLoggerEntry(const std::exception* e, const QString& extraText, const QStringList& stack, bool progress)
{
    if (progress) {
        WaitIndicator().Init(0, stack.size() + 5, QStringLiteral("Exception protokollieren:"));
        WaitIndicator().Info(1, QStringLiteral("Kontextinformationen"));
    }
    const TExcLogContext& ctx = ExcLogContext();
    QStringList lines;
    const QDateTime now = QDateTime::currentDateTime();
    lines << now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss ")) + QString(60, u'-');
    lines << QStringLiteral("OS: ") + QSysInfo::prettyProductName() + u' ' + QSysInfo::kernelType() + u' '
            + QSysInfo::kernelVersion();
    lines << QStringLiteral("OS Benutzer: ") + QSysInfo::machineHostName() + u'\\' + SharedExcLoggerUser();
    lines << QStringLiteral("Maschine: ") + QSysInfo::machineHostName();
    const QFileInfo prog(SharedExcLoggerProgramName());
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("0.0.0.0");
    lines << prog.fileName() + QStringLiteral(": ") + version + u' '
            + QLocale().toString(prog.lastModified(), QLocale::ShortFormat);
    lines << QStringLiteral("Kommandozeile: ") + SharedExcLoggerCommandLine();
    lines << QStringLiteral("Zeitpunkt: ") + now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss,zzz"))
            + QStringLiteral(" PID: %1 TID: %2 MTID: %3")
                  .arg(qint64(getpid()))
                  .arg(qint64(syscall(SYS_gettid)))
                  .arg(qint64(getpid()));
    if (ctx.LoggedInUser) {
        const QString user = ctx.LoggedInUser();
        if (!user.isEmpty())
            lines << QStringLiteral("Benutzer: ") + user;
    }
    int32_t code = 0;
    QString client;
    if (ctx.OpenClient && ctx.OpenClient(code, client))
        lines << QStringLiteral("Mandant: ") + QString::number(code) + u' ' + client;
    if (e) {
        lines << SharedExcLoggerDemangle(typeid(*e).name()) + u':';
        const auto* ex = dynamic_cast<const Exception*>(e);
        lines << (ex ? ex->Message() : QString::fromLocal8Bit(e->what()));
    } else {
        lines << QStringLiteral("Unbekannte Ursache");
    }
    lines << extraText;
    for (qsizetype i = 0; i < stack.size(); ++i) {
        if (progress)
            WaitIndicator().Info(i + 2, QStringLiteral("Callstack ermitteln..."));
        lines << stack[i];
    }
    return lines.join(SharedExcLoggerCrLf) + SharedExcLoggerCrLf;
}
} // namespace

QString ExcLogEntryText(const std::exception* e, const QString& extraText)
{
    return SharedExcLoggerEntry(e, extraText, SharedExcLoggerStack(), false);
}

namespace {
void SharedExcLoggerLog(const std::exception* e, const QString& extraText)
{
    const QStringList stack = SharedExcLoggerStack();
    const QString entry = SharedExcLoggerEntry(e, extraText, stack, true);
    WaitIndicator().Info(stack.size() + 2, QStringLiteral("Eintrag schreiben..."));
    SharedExcLoggerWrite(entry);
}
} // namespace

void ProtokollEintrag(const QString& text)
{
    try {
        SharedExcLoggerWrite(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss ")) + text);
    } catch (const std::exception& e) {
        if (ExcLogContext().ShowFailure)
            ExcLogContext().ShowFailure(QStringLiteral("Das Protokollieren ist gescheitert!") + SharedExcLoggerCrLf
                                        + QString::fromLocal8Bit(e.what()));
    }
}

void LogException(const std::exception* e, const QString& extraText)
{
    TWaitScope wait;
    try {
        if (!e && std::current_exception()) {
            try {
                std::rethrow_exception(std::current_exception());
            } catch (const std::exception& inFlight) {
                SharedExcLoggerLog(&inFlight, extraText);
                return;
            } catch (...) {
                // not an exception object of ours: logged as of unknown cause below
            }
        }
        SharedExcLoggerLog(e, extraText);
    } catch (const EAbort&) {
        throw;
    } catch (const EAbortWithTransaction&) {
        throw;
    } catch (const std::exception& failure) {
        const auto* ex = dynamic_cast<const Exception*>(&failure);
        const QString msg = ex ? ex->Message() : QString::fromLocal8Bit(failure.what());
        if (ExcLogContext().ShowFailure)
            ExcLogContext().ShowFailure(QStringLiteral("Das Protokollieren der Exception ist gescheitert!") + SharedExcLoggerCrLf + msg);
    } catch (...) {
        // a failure of the log must never take the program down
    }
}

bool SendLog(const QString& recipient, const QString& subject, const QString& body)
{
    TWaitScope wait;
    WaitIndicator().Init(-1, -1, QStringLiteral("Exceptionprotokoll komprimieren..."));
    QString zipName;
    {
        QTemporaryFile unique(QDir::tempPath() + QStringLiteral("/ExcXXXXXX"));
        if (!unique.open())
            throw EFCreateError(QStringLiteral("Die Datei %1 kann nicht erstellt werden. %2").arg(unique.fileTemplate(), unique.errorString()));
        zipName = unique.fileName();
    } // the unique name is taken, the file itself removed
    struct SharedExcLoggerZipRemover {
        QString name;
        ~SharedExcLoggerZipRemover() { QFile::remove(name); }
    } remover { zipName };
    const QString log = GetLogfilename();
    ZipFiles(zipName, QFileInfo(log).absolutePath(), QStringList { QFileInfo(log).absoluteFilePath() }, false, false);
    const QStringList files { zipName };
    const QStringList names { QStringLiteral("ExcLog.zip") };
    const TExcLogContext& ctx = ExcLogContext();
    if (ctx.EmailTo)
        return ctx.EmailTo(recipient, subject, body, files, names, true, true);
    return EMailToMAPI(recipient, subject, body, &files, &names, true, true);
}

void StartExcLogger()
{
    if (SharedExcLoggerHandle() >= 0)
        return;
    SharedExcLoggerHandle() = AddExceptionNotification([](void*, const std::exception& e, bool&) {
        const auto* mk = dynamic_cast<const EMkError*>(&e);
        LogException(&e, mk && mk->Context() ? mk->Context()->fExtendedInfo : QString());
    });
}

void StopExcLogger()
{
    if (SharedExcLoggerHandle() >= 0)
        RemoveExceptionNotification(SharedExcLoggerHandle());
    SharedExcLoggerHandle() = -1;
    ForgetLogfilename();
}
