#include "app/services/FibuProxyMgr.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int proxyMgrLockVersuche = 10;
constexpr int proxyMgrCloseVersuche = 11;
constexpr int proxyMgrPause = 1000;
const char* const proxyMgrDatumFormat = "dd.MM.yyyy hh:mm:ss";

struct ProxyMgrProzess {
    QMutex mutex;
    bool initialised = false;
    QString progOrdner;
    QString proxyOrdner;
    // The entries this process wrote, as whole lines: an id alone is reused as soon as its entry
    // is gone, by any program, and must not make another program's entry look like our own.
    std::set<QString> eigeneEintraege;
};

ProxyMgrProzess& proxyMgrProzess()
{
    static ProxyMgrProzess p;
    return p;
}

QString proxyMgrMitTrenner(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// A file opened for reading and writing and held with an exclusive whole-file lock.
class ProxyMgrExklusiv {
public:
    ~ProxyMgrExklusiv() { Close(); }
    // False when the file does not exist or another holder has it.
    bool Open(const QString& fileName)
    {
        const QByteArray path = QFile::encodeName(fileName);
        m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (m_fd < 0)
            return false;
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            Close();
            return false;
        }
        // The previous holder may have removed or replaced the file meanwhile: then this lock
        // guards nothing.
        struct stat mine {}, now {};
        if (::fstat(m_fd, &mine) != 0 || ::stat(path.constData(), &now) != 0 || mine.st_ino != now.st_ino ||
            mine.st_dev != now.st_dev) {
            Close();
            return false;
        }
        return true;
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QByteArray ReadAll()
    {
        QByteArray data;
        ::lseek(m_fd, 0, SEEK_SET);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        return data;
    }
    bool Rewrite(const QByteArray& data)
    {
        if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
            return false;
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

private:
    int m_fd = -1;
};

QStringList proxyMgrZeilen(const QByteArray& data)
{
    QString text = AnsiToStr(data);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

struct ProxyMgrEintrag {
    int id = 0;
    QString zeile;
    QString text;
    // The process that wrote the entry, when this program wrote it; 0 when unknown.
    qint64 pid = 0;
};

// Beside "lock.txt", whose lines the proxies read as they are, this program notes which process
// wrote each of its entries ("pid<TAB>line"): the entry of a process that has ended is dropped at
// once instead of keeping the proxies out for the rest of the day.
QString proxyMgrPidDatei(const QString& lockDatei) { return lockDatei.left(lockDatei.size() - 3) + QStringLiteral("pid"); }

QHash<QString, qint64> proxyMgrPidsLesen(const QString& datei)
{
    QHash<QString, qint64> pids;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return pids;
    for (const QByteArray& zeile : f.readAll().split('\n')) {
        const QString z = QString::fromUtf8(zeile).trimmed();
        const qsizetype tab = z.indexOf(u'\t');
        bool ok = false;
        const qint64 pid = tab > 0 ? z.left(tab).toLongLong(&ok) : 0;
        if (ok && pid > 0)
            pids.insert(z.mid(tab + 1), pid);
    }
    return pids;
}

bool proxyMgrProzessBeendet(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

// An entry whose time cannot be read counts as written at the start of today.
TDateTime proxyMgrZeitpunkt(const QString& value)
{
    if (!value.contains(u'|'))
        return TDateTime::Today();
    const QDateTime dt = QDateTime::fromString(value.left(19), QString::fromLatin1(proxyMgrDatumFormat));
    return dt.isValid() ? TDateTime::FromDateTime(dt) : TDateTime::Today();
}

} // namespace

// ---- test thread --------------------------------------------------------------------------------

QString FibuProxyDateiStatus(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return QStringLiteral("U");
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("U");
    // Only a lock held by another says the proxy runs; a failing test says nothing either way.
    const int rc = ::flock(fd, LOCK_EX | LOCK_NB);
    const int err = errno;
    ::close(fd);
    if (rc == 0)
        return QStringLiteral("N");
    return err == EWOULDBLOCK ? QStringLiteral("J") : QStringLiteral("U");
}

TCheckActiveThread::TCheckActiveThread(const QString& fileName, TFibuProxyMgr* mgr) : FFN(fileName), FMgr(mgr) { }

void TCheckActiveThread::run()
{
    while (!isInterruptionRequested()) {
        FMgr->SetStatus(this, FibuProxyDateiStatus(FFN));
        for (int i = 0; i < 20 && !isInterruptionRequested(); ++i)
            QThread::msleep(50);
    }
}

// ---- manager --------------------------------------------------------------------------------------

TFibuProxyMgr::TFibuProxyMgr() = default;

TFibuProxyMgr::~TFibuProxyMgr()
{
    for (auto& t : FCheckActiveThreadList)
        t->requestInterruption();
    for (auto& t : FCheckActiveThreadList)
        t->wait();
}

std::function<void(int)>& TFibuProxyMgr::Warten()
{
    static std::function<void(int)> warten = [](int ms) { QThread::msleep(ulong(ms)); };
    return warten;
}

void TFibuProxyMgr::InitProgOrdner(const QString& exeFolder)
{
    ProxyMgrProzess& p = proxyMgrProzess();
    QMutexLocker lock(&p.mutex);
    if (p.initialised && exeFolder.isEmpty())
        return;
    const QString exe = proxyMgrMitTrenner(exeFolder.isEmpty() ? QCoreApplication::applicationDirPath() : exeFolder);
    QString ordner = exe;
    const QString ini = exe + QStringLiteral("Bravell.ini");
    if (QFileInfo::exists(ini)) {
        const TIniFile launch(ini);
        if (launch.ReadString(QStringLiteral("LAUNCH"), QStringLiteral("SIDE"), QString())
                .compare(QLatin1String("DESTINATION"), Qt::CaseInsensitive) == 0)
        {
            // An empty source would put the proxy folder at the root of the file system.
            const QString source = launch.ReadString(QStringLiteral("LAUNCH"), QStringLiteral("SOURCE"), QString()).trimmed();
            ordner = source.isEmpty() ? exe : proxyMgrMitTrenner(QDir(exe).absoluteFilePath(source));
        }
    }
    p.progOrdner = ordner;
    // The coordination files lie below the program folder unless the installation names a
    // folder of its own (a program folder of the package is not writable).
    p.proxyOrdner = ordner + QStringLiteral("Fernox.d/");
    const QString progIni = ordner + QStringLiteral("Bravell.ini");
    if (QFileInfo::exists(progIni)) {
        const QString eigener = TIniFile(progIni).ReadString(QStringLiteral("Fernox"), QStringLiteral("Ordner"), QString()).trimmed();
        if (!eigener.isEmpty())
            p.proxyOrdner = proxyMgrMitTrenner(QDir(ordner).absoluteFilePath(eigener));
    }
    p.initialised = true;
}

QString TFibuProxyMgr::ProgOrdner()
{
    InitProgOrdner();
    ProxyMgrProzess& p = proxyMgrProzess();
    QMutexLocker lock(&p.mutex);
    return p.progOrdner;
}

QString TFibuProxyMgr::ProxyOrdner()
{
    InitProgOrdner();
    ProxyMgrProzess& p = proxyMgrProzess();
    QMutexLocker lock(&p.mutex);
    return p.proxyOrdner;
}

QString TFibuProxyMgr::GetLockFileName()
{
    if (fn.isEmpty())
        fn = ProxyOrdner() + QStringLiteral("lock.txt");
    return fn;
}

QString TFibuProxyMgr::GetCloseFileName()
{
    if (FCloseFileName.isEmpty())
        FCloseFileName = ProxyOrdner() + QStringLiteral("close.txt");
    return FCloseFileName;
}

int TFibuProxyMgr::LockDateiBearbeiten(const QString& textIn, TLockAktion aktion, int refId, bool eigenerLock)
{
    const QString text = textIn.isEmpty() ? (aktion == TLockAktion::Test && eigenerLock ? QStringLiteral("ANY")
                                                                                          : QStringLiteral("ALL"))
                                          : textIn;
    const QString name = GetLockFileName();
    ProxyMgrExklusiv file;
    bool open = false;
    for (int attempt = 0; attempt < proxyMgrLockVersuche; ++attempt) {
        // Another program may remove the emptied file while we wait for it: an add creates it
        // again.
        if (aktion == TLockAktion::Add && !QFileInfo::exists(name)) {
            if (!QDir().mkpath(ProxyOrdner()))
                throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ProxyOrdner()));
            QFile create(name);
            create.open(QIODevice::Append);
        }
        if (!QFileInfo::exists(name))
            return 0;
        if ((open = file.Open(name)))
            break;
        if (attempt + 1 < proxyMgrLockVersuche)
            Warten()(proxyMgrPause);
    }
    if (!open)
        return 1;

    const TDateTime now = TDateTime::Now();
    const QString pidDatei = proxyMgrPidDatei(name);
    const QHash<QString, qint64> pids = proxyMgrPidsLesen(pidDatei);
    std::vector<ProxyMgrEintrag> entries;
    for (const QString& line : proxyMgrZeilen(file.ReadAll())) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString value = line.mid(eq + 1);
        if (now.Value() - proxyMgrZeitpunkt(value).Value() >= 1.0)
            continue;
        const qint64 pid = pids.value(line.trimmed());
        if (proxyMgrProzessBeendet(pid))
            continue;
        int32_t id = 0;
        TryStrToInt(line.left(eq), id);
        const qsizetype bar = value.indexOf(u'|');
        entries.push_back({ id, line, bar < 0 ? QString() : value.mid(bar + 1), pid });
    }

    ProxyMgrProzess& p = proxyMgrProzess();
    int result = 0;
    if (aktion == TLockAktion::Test) {
        QMutexLocker lock(&p.mutex);
        for (const ProxyMgrEintrag& e : entries) {
            const bool match = text == QLatin1String("ANY") || e.text == QLatin1String("ALL") || e.text == text;
            if (match && (eigenerLock || !p.eigeneEintraege.contains(e.zeile)))
                return 1;
        }
        return 0;
    }
    if (aktion == TLockAktion::Add) {
        int id = 1;
        while (std::any_of(entries.begin(), entries.end(), [id](const ProxyMgrEintrag& e) { return e.id == id; }))
            ++id;
        const QString zeile =
            QString::number(id) + u'=' + now.ToDateTime().toString(QString::fromLatin1(proxyMgrDatumFormat)) + u'|' + text;
        entries.push_back({ id, zeile, text, qint64(::getpid()) });
        FMyLockID = id;
        fMyLockZeile = zeile;
        QMutexLocker lock(&p.mutex);
        p.eigeneEintraege.insert(zeile);
        result = id;
    } else {
        // -1 removes this manager's last entry only, never one that took its id meanwhile.
        auto weg = [&](const ProxyMgrEintrag& e) {
            return refId == 0 || (refId == -1 ? e.zeile == fMyLockZeile : e.id == refId);
        };
        QMutexLocker lock(&p.mutex);
        for (const ProxyMgrEintrag& e : entries)
            if (weg(e))
                p.eigeneEintraege.erase(e.zeile);
        std::erase_if(entries, weg);
    }
    QByteArray data, pidDaten;
    for (const ProxyMgrEintrag& e : entries) {
        data += StrToAnsi(e.zeile) + "\r\n";
        if (e.pid > 0)
            pidDaten += QByteArray::number(e.pid) + '\t' + e.zeile.trimmed().toUtf8() + '\n';
    }
    // Written before the lines, while the lock file is still held: no reader sees a line of ours
    // without its process.
    if (pidDaten.isEmpty()) {
        QFile::remove(pidDatei);
    } else {
        QFile pf(pidDatei);
        if (pf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            pf.write(pidDaten);
    }
    file.Rewrite(data);
    if (entries.empty())
        QFile::remove(name);   // still under the lock, so a waiting process sees the file gone
    return result;
}

int TFibuProxyMgr::IncLock(const QString& text)
{
    return LockDateiBearbeiten(text, TLockAktion::Add, 0);
}

void TFibuProxyMgr::DecLock(int refId)
{
    LockDateiBearbeiten(QString(), TLockAktion::Remove, refId);
}

bool TFibuProxyMgr::IsLocked(const QString& text, bool eigenerLock)
{
    return LockDateiBearbeiten(text, TLockAktion::Test, 0, eigenerLock) == 1;
}

void TFibuProxyMgr::CloseProxies(bool proxyOnly)
{
    if (!proxyOnly)
        IncLock(QString());
    const QString name = GetCloseFileName();
    if (QFileInfo::exists(name))
        return;
    if (!QDir().mkpath(ProxyOrdner()))
        throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ProxyOrdner()));
    QFile f(name);
    f.open(QIODevice::WriteOnly);
}

void TFibuProxyMgr::DeleteCloseFile()
{
    const QString name = GetCloseFileName();
    for (int attempt = 0; attempt < proxyMgrCloseVersuche; ++attempt) {
        QFile::remove(name);
        if (!QFileInfo::exists(name))
            return;
        if (attempt + 1 < proxyMgrCloseVersuche)
            Warten()(proxyMgrPause);
    }
}

void TFibuProxyMgr::AddSearchAktivThread(const QString& fileName)
{
    QMutexLocker lock(&CS);
    for (const auto& t : FCheckActiveThreadList)
        if (t->FFN == fileName)
            return;
    FCheckActiveThreadList.push_back(std::make_unique<TCheckActiveThread>(fileName, this));
    FCheckActiveThreadList.back()->start(QThread::LowPriority);
}

void TFibuProxyMgr::SetStatus(TCheckActiveThread* thread, const QString& status)
{
    QMutexLocker lock(&CS);
    thread->FLastStatus = status;
}

QString TFibuProxyMgr::Status(const QString& fileName)
{
    QMutexLocker lock(&CS);
    for (const auto& t : FCheckActiveThreadList)
        if (t->FFN == fileName)
            return t->FLastStatus;
    return QStringLiteral("!");
}

void TFibuProxyMgr::Refresh()
{
    FProxyInfo.clear();
    const QDir dir(ProxyOrdner());
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString upper = info.fileName().toUpper();
        if (upper == QLatin1String("CLOSE.TXT") || upper == QLatin1String("LOCK.TXT") || upper == QLatin1String("LOCK.PID"))
            continue;
        const QString file = info.absoluteFilePath();
        AddSearchAktivThread(file);
        const QString status = Status(file);
        QFile f(file);
        const QStringList lines = f.open(QIODevice::ReadOnly) ? proxyMgrZeilen(f.readAll()) : QStringList();
        if (lines.isEmpty())
            continue;
        QStringList head;
        QuotedStringToStringsSeparators(lines.first(), head, QStringLiteral(", "), u'"');
        if (head.value(0) != QLatin1String("PROXYINFO"))
            continue;
        auto add = [&](const QStringList& fields) {
            auto p = std::make_unique<TFibuProxyInfo>();
            p->FProgramm = fields.value(0);
            p->FNr = fields.value(1);
            p->FMandant = fields.value(2);
            p->FAnmeldename = fields.value(3);
            p->FLastInfo = fields.value(4);
            int32_t ref = 0;
            p->FRefCount = TryStrToInt(fields.value(5), ref) ? ref : 0;
            p->FHostName = head.value(1);
            p->FDatumZeit = head.value(2);
            p->FAktiv = status;
            FProxyInfo.push_back(std::move(p));
        };
        if (lines.size() == 1) {
            add({ QString(), QString(), QString(), QString(), QStringLiteral("KEINE"), QStringLiteral("0") });
            continue;
        }
        for (int i = 1; i < lines.size(); ++i) {
            QStringList fields;
            QuotedStringToStringsSeparators(lines.at(i), fields, QStringLiteral(", "), u'"');
            add(fields);
        }
    }
}

int TFibuProxyMgr::GetActiveFibuCount(const QString& mandantIn)
{
    const QString mandant = mandantIn.isEmpty() ? QStringLiteral("ALL") : mandantIn;
    int n = 0;
    for (const auto& p : FProxyInfo) {
        if (p->FAktiv == QLatin1String("N") || p->FProgramm.isEmpty())
            continue;
        if (mandant == QLatin1String("ALL") || p->FMandant.isEmpty() || p->FMandant == mandant)
            ++n;
    }
    return n;
}

void TFibuProxyMgr::TryToCloseAll(bool close, const QString& lockFileText)
{
    struct DecLockOnExit {
        TFibuProxyMgr* mgr;
        ~DecLockOnExit() { mgr->DecLock(-1); }
    } decLock{ this };
    WaitIndicator().Init(0, 14, QStringLiteral("Versuche alle Fernox zu schließen..."));
    WaitIndicator().Info(0, QString());
    Refresh();
    int i = 0;
    auto warteRunde = [&] {
        WaitIndicator().Info(i + 1, QString());
        Warten()(proxyMgrPause);
        Refresh();
        ++i;
    };
    if (close) {
        CloseProxies(false);
    } else {
        CloseProxies(true);
        try {
            while (i < 3 && GetActiveFibuCount(lockFileText) > 0)
                warteRunde();
        } catch (...) {
            DeleteCloseFile();
            throw;
        }
        DeleteCloseFile();
        IncLock(lockFileText);
    }
    while (i < 10 && GetActiveFibuCount(lockFileText) > 0)
        warteRunde();
}
