/*
 * Lends out program instances by Mandant, login name and password and keeps returned ones for the
 * next matching request. FibuApp takes an idle match through Ausgeben, may wait for one, and
 * otherwise calls the creator; ReleaseFibuApp gives it back. WriteLockAndInfoFile lists the pool
 * in a file whose lock reserves this proxy's number. CS guards the item list and the log,
 * CS_Create lets one creation run at a time and is taken before CS. Removed items are moved out
 * under CS and destroyed after its release, so ending an instance holds up no other caller.
 */
#include "app/fernox/FibuPool.h"

#include "app/services/FibuProxyMgr.h"

#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Salt first, then the password as UTF-8. Setting and checking both go through here, so the order
// cannot drift apart between them.
QByteArray fibuPoolHash(const QByteArray& salz, const QString& passwort)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salz);
    h.addData(passwort.toUtf8());
    return h.result();
}

// Collects the differences of all bytes instead of stopping at the first, so the run time does not
// tell where two hashes part.
bool fibuPoolGleich(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char d = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

// Shows the seconds within the minute and the milliseconds: 5042 ms gives "05.042", 75250 ms gives
// "15.250". A negative span, as after the clock was set back, counts as 0.
QString fibuPoolDauer(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    return QStringLiteral("%1.%2").arg((ms / 1000) % 60, 2, 10, QLatin1Char('0')).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

void TFibuPoolItem::PasswortSetzen(const QString& passwort)
{
    // The 16 bytes are filled as four 32-bit numbers; size and count must change together. The
    // salt has to be in place before the hash is made from it.
    fSalz.resize(16);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(fSalz.data()), 4);
    fHash = fibuPoolHash(fSalz, passwort);
    fHatPasswort = !passwort.isEmpty();
}

bool TFibuPoolItem::PasswortPasst(const QString& passwort) const
{
    return fibuPoolGleich(fibuPoolHash(fSalz, passwort), fHash);
}

// Gives, for example, FIBU,1,999,ADMIN,"Kasse",1. The position is the running number within the
// file, not RefNr, and InfoBereinigt has already removed quotes that would end the quoted field
// early.
QString TFibuPoolItem::InfoString(int position) const
{
    return QStringLiteral("FIBU,%1,%2,%3,\"%4\",%5").arg(position).arg(Mandant).arg(Anmeldename, LastInfo).arg(RefCount);
}

TFibuPool::TFibuPool(TFibuErzeuger erzeuger) : fErzeuger(std::move(erzeuger)), fProxyMgr(std::make_unique<TFibuProxyMgr>())
{
    // The name becomes part of the info file's name, so it must not be empty.
    Computername = QSysInfo::machineHostName();
    if (Computername.isEmpty())
        Computername = QStringLiteral("localhost");
}

TFibuPool::~TFibuPool()
{
    fProxyMgr.reset();
    // Closing the descriptor gives up the file lock and with it the number. Removal is tried up to
    // 11 times with 500 ms after each failure, so it delays the end by at most about 5.5 seconds.
    if (fInfoFd >= 0) {
        ::close(fInfoFd);
        fInfoFd = -1;
        const QString datei = InfoDatei();
        for (int versuch = 0; versuch < 11 && QFileInfo::exists(datei); ++versuch) {
            if (QFile::remove(datei))
                break;
            QThread::msleep(500);
        }
    }
    // Declared outside the block so that the instances end after CS is released.
    std::vector<std::unique_ptr<TFibuPoolItem>> weg;
    {
        QMutexLocker lock(&CS);
        weg = std::move(fItems);
    }
}

// Control characters go because a line break would split the line in the info file, quotes because
// they delimit the field there. The limit of 200 applies to what is left.
QString TFibuPool::InfoBereinigt(const QString& info)
{
    QString t;
    t.reserve(info.size());
    for (QChar c : info)
        if (c != u'"' && c.unicode() >= 0x20 && c.unicode() != 0x7f)
            t += c;
    return t.left(200);
}

void TFibuPool::Pause(int ms)
{
    if (Warten)
        Warten(ms);
    else
        QThread::msleep(ulong(ms));
}

// Does not take CS itself; FibuApp and WriteLockAndInfoFile call it with CS held. Gesperrt asks
// the same manager without a Mandant and takes the lock on its own.
bool TFibuPool::IsLocked(int mandant)
{
    return fProxyMgr->IsLocked(QString::number(mandant), true);
}

bool TFibuPool::Gesperrt()
{
    QMutexLocker lock(&CS);
    return fProxyMgr->IsLocked(QString(), true);
}

// Keeps the latest 20 lines; the oldest makes room before the new one is added.
void TFibuPool::LogZeile(const QString& zeile)
{
    // Under CS.
    if (fLog.size() >= 20)
        fLog.removeFirst();
    fLog << zeile;
}

QStringList TFibuPool::Log() const
{
    QMutexLocker lock(&CS);
    return fLog;
}

TFibuHandle TFibuPool::DefaultFibuApp(const QString& info)
{
    return FibuApp(DefaultMandant, DefaultAnmeldename, DefaultPasswort, info);
}

// treffer counts all matches, busy ones included, and like erzeugend it is also set when nothing
// is handed out: FibuApp decides from the two whether and how long to wait.
bool TFibuPool::Ausgeben(int mandant, const QString& benutzer, const QString& passwort, const QString& info, qint64 ms,
                         TFibuHandle& ergebnis, int& treffer, bool& erzeugend)
{
    // Under CS.
    treffer = 0;
    TFibuPoolItem* wahl = nullptr;
    for (const auto& item : fItems) {
        if (item->Anmeldename != benutzer || item->Mandant != mandant || !item->PasswortPasst(passwort))
            continue;
        ++treffer;
        // Only an idle item qualifies, so an instance has one user at a time and RefCount moves
        // between 0 and 1. Among several the most recently used is taken; the others age and
        // become the candidates of CloseUnusedFibus.
        if (item->RefCount == 0 && (!wahl || item->LastAccess > wahl->LastAccess))
            wahl = item.get();
    }
    erzeugend = fIsCreating;
    if (!wahl)
        return false;
    // LastAccess is the time of handing out and is not renewed on return; ReleaseFibuApp computes
    // the length of use from it.
    wahl->LastAccess = Jetzt();
    wahl->LastInfo = info;
    ++wahl->RefCount;
    ergebnis = wahl->Instanz->Handle();
    LogZeile(QStringLiteral("->     : %1 %2 %3 %4 %5 ").arg(wahl->RefNr).arg(fibuPoolDauer(ms)).arg(wahl->Mandant).arg(wahl->Anmeldename, wahl->LastInfo));
    return true;
}

// A quick try that neither waits nor creates. False does not mean that no instance exists, just
// that the caller has to go through FibuApp.
bool TFibuPool::FibuAppOhneWarten(int mandant, const QString& benutzer, const QString& passwort, const QString& info, TFibuHandle& ergebnis)
{
    QElapsedTimer uhr;
    uhr.start();
    // Without a lock file nothing is locked, and nothing to read can make the caller wait.
    if (QFileInfo::exists(fProxyMgr->GetLockFileName()))
        return false;
    int treffer = 0;
    bool erzeugend = false;
    QMutexLocker lock(&CS);
    return Ausgeben(mandant, AnsiUpperCase(benutzer), passwort, InfoBereinigt(info), uhr.elapsed(), ergebnis, treffer, erzeugend);
}

TFibuHandle TFibuPool::FibuApp(int mandant, const QString& benutzerIn, const QString& passwort, const QString& infoIn)
{
    QElapsedTimer uhr;
    uhr.start();
    // The login name is matched without case as the log-in does; the password exactly as given.
    const QString benutzer = AnsiUpperCase(benutzerIn);
    const QString info = InfoBereinigt(infoIn);
    TFibuHandle ergebnis;
    int warte = 0;
    for (;;) {
        int treffer = 0;
        bool erzeugend = false;
        {
            QMutexLocker lock(&CS);
            // Checked again in each round, so a lock set while the request waits still stops it.
            if (IsLocked(mandant))
                throw Exception(QStringLiteral("Fibu ist z.Z. gesperrt"));
            if (Ausgeben(mandant, benutzer, passwort, info, uhr.elapsed(), ergebnis, treffer, erzeugend))
                return ergebnis;
        }
        // With no match or a single busy one a new instance is made at once; waiting starts at two
        // matches. The budget is 50: without a running creation each 100 ms costs 5, so about 1
        // second, and during one each 200 ms costs 2, so about 5 seconds.
        if (treffer <= 1 || warte >= 50)
            break;
        if (erzeugend) {
            Pause(200);
            warte += 2;
        } else {
            Pause(100);
            warte += 5;
        }
    }

    // A new instance, one creation at a time.
    QMutexLocker erzeugen(&CS_Create);
    // Declared after the CS_Create lock and so destroyed before it: a failed creation is cleared
    // away before the next one may start.
    auto item = std::make_unique<TFibuPoolItem>();
    {
        QMutexLocker lock(&CS);
        // Idle and busy instances both count. New items enter the list just at the end of this
        // method, under CS_Create, so the count cannot grow between this check and the insertion.
        if (int(fItems.size()) >= MaxInstanzen)
            throw Exception(QStringLiteral("Es laufen bereits %1 Fibu-Instanzen; mehr lässt dieser Proxy nicht zu (MaxInstanzen).").arg(fItems.size()));
        fIsCreating = true;
        item->RefNr = ++fLastRefNr;
    }
    // The flag goes with the creation, whether it succeeds or not: later requests do not wait
    // for a creation that failed.
    struct FlagWeg {
        // The destructor takes CS itself. It works because the lock further down is declared later
        // and thus released earlier; with the order reversed it would ask for CS while this thread
        // still holds it.
        TFibuPool* pool;
        ~FlagWeg()
        {
            QMutexLocker lock(&pool->CS);
            pool->fIsCreating = false;
        }
    } flagWeg{this};
    item->Anmeldename = benutzer;
    item->PasswortSetzen(passwort);
    item->Mandant = mandant;
    item->LastInfo = info;
    // The item enters the list already in use; with 0 another request could be given the same
    // instance.
    item->RefCount = 1;
    // Runs without CS, so other callers can take and return instances during a long start.
    item->Instanz = fErzeuger(TFibuAnforderung{mandant, benutzer, passwort, info});
    if (!item->Instanz)
        throw Exception(QStringLiteral("Die Fibu-Instanz konnte nicht erzeugt werden."));
    QMutexLocker lock(&CS);
    item->LastAccess = Jetzt();
    // Handle and log line are read before the move into the list, which leaves item empty.
    ergebnis = item->Instanz->Handle();
    LogZeile(QStringLiteral("-> NEW : %1 %2 %3 %4 %5 ").arg(item->RefNr).arg(fibuPoolDauer(uhr.elapsed())).arg(item->Mandant).arg(item->Anmeldename, item->LastInfo));
    fItems.push_back(std::move(item));
    return ergebnis;
}

// An unknown handle is ignored, so a second release after the item was dropped does nothing.
void TFibuPool::ReleaseFibuApp(const TFibuHandle& handle, bool noCache)
{
    std::shared_ptr<TFibuInstanz> instanz;
    std::unique_ptr<TFibuPoolItem> weg;
    {
        QMutexLocker lock(&CS);
        auto it = std::find_if(fItems.begin(), fItems.end(), [&](const auto& i) { return i->Instanz->Handle() == handle; });
        if (it == fItems.end())
            return;
        TFibuPoolItem& item = **it;
        // Stops at 0: a repeated release of a kept instance must not push the count below idle, or
        // Ausgeben would never choose it again.
        item.RefCount = std::max(0, item.RefCount - 1);
        // This second reference keeps the instance alive for the call to Freigeben, even if
        // another thread drops the item once CS is free.
        instanz = item.Instanz;
        // In proxy mode the upstream proxy keeps the idle instance: an idle item kept here would
        // hand out an instance the upstream may already have given to another caller.
        if ((noCache || ProxyMode) && item.RefCount == 0) {
            weg = std::move(*it);
            fItems.erase(it);
        } else {
            LogZeile(QStringLiteral("<-     : %1 %2 %3 %4 %5 ").arg(item.RefNr).arg(fibuPoolDauer(item.LastAccess.msecsTo(Jetzt()))).arg(item.Mandant).arg(item.Anmeldename, item.LastInfo));
        }
    }
    // The upstream proxy is called outside the lock: a slow upstream holds up no other caller.
    if (ProxyMode)
        instanz->Freigeben(noCache);
}

// erase returns the following element, so the iterator advances by itself only where an item
// stays.
std::vector<std::unique_ptr<TFibuPoolItem>> TFibuPool::Herausnehmen(const std::function<bool(const TFibuPoolItem&)>& weg)
{
    // Under CS; the items are freed by the caller after the lock.
    std::vector<std::unique_ptr<TFibuPoolItem>> raus;
    for (auto it = fItems.begin(); it != fItems.end();) {
        if (weg(**it)) {
            raus.push_back(std::move(*it));
            it = fItems.erase(it);
        } else {
            ++it;
        }
    }
    return raus;
}

// Drops at most one instance per call, the idle one handed out longest ago. With 12 idle and a
// limit of 10, one call leaves 11 and the next 10; instances in use do not count.
void TFibuPool::CloseUnusedFibus()
{
    std::unique_ptr<TFibuPoolItem> weg;
    QMutexLocker lock(&CS);
    int idle = 0;
    auto aeltestes = fItems.end();
    for (auto it = fItems.begin(); it != fItems.end(); ++it) {
        if ((*it)->RefCount != 0)
            continue;
        ++idle;
        if (aeltestes == fItems.end() || (*it)->LastAccess < (*aeltestes)->LastAccess)
            aeltestes = it;
    }
    // The second condition matters for a negative limit: there 0 idle instances already exceed it,
    // and no item was found to remove.
    if (idle > MaxOpenFibus && aeltestes != fItems.end()) {
        weg = std::move(*aeltestes);
        fItems.erase(aeltestes);
    }
    lock.unlock();
}

// Up to 100 rounds of ten 10 ms pauses, about 10 seconds in all, give users time to return their
// instances. What is still in use after that stays in the pool, without an error.
void TFibuPool::TryToCloseAll()
{
    for (int runde = 0; runde < 100; ++runde) {
        bool uebrig = false;
        {
            std::vector<std::unique_ptr<TFibuPoolItem>> weg;
            QMutexLocker lock(&CS);
            weg = Herausnehmen([](const TFibuPoolItem& i) { return i.RefCount == 0; });
            uebrig = !fItems.empty();
            lock.unlock();
        }
        if (!uebrig)
            return;
        for (int i = 0; i < 10; ++i) {
            Pause(10);
            if (Nachrichten)
                Nachrichten();
        }
    }
}

// False means that the number is unknown or its instance is in use.
bool TFibuPool::Entfernen(int refNr)
{
    std::vector<std::unique_ptr<TFibuPoolItem>> weg;
    QMutexLocker lock(&CS);
    weg = Herausnehmen([refNr](const TFibuPoolItem& i) { return i.RefNr == refNr && i.RefCount == 0; });
    lock.unlock();
    return !weg.empty();
}

// Drops every item, also those in use, which TryToCloseAll would leave alone.
void TFibuPool::Leeren()
{
    std::vector<std::unique_ptr<TFibuPoolItem>> weg;
    QMutexLocker lock(&CS);
    weg = std::move(fItems);
    // A vector that was moved from is valid, but its content is not specified; clear makes it
    // empty for certain.
    fItems.clear();
}

// Number 0 is the bare computer name, number 3 on "PC" gives "PC03".
QString TFibuPool::ProxyName() const
{
    return fProxyNr <= 0 ? Computername : Computername + QStringLiteral("%1").arg(fProxyNr, 2, 10, QLatin1Char('0'));
}

QString TFibuPool::InfoDatei() const
{
    return TFibuProxyMgr::ProxyOrdner() + ProxyName() + QStringLiteral(".txt");
}

namespace {

// The info file of a number is free when nobody holds its lock; the free file is removed.
bool fibuPoolNummerFrei(const QString& datei)
{
    // A missing file counts as free, any other failure to open as taken. flock belongs to the open
    // descriptor, so a file locked by this very process also counts as taken.
    const QByteArray pfad = QFile::encodeName(datei);
    const int fd = ::open(pfad.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool frei = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Removed while the lock is still held; closing the descriptor then releases it.
    if (frei)
        ::unlink(pfad.constData());
    ::close(fd);
    return frei;
}

} // namespace

void TFibuPool::ZahlBeanspruchen()
{
    const QString ordner = TFibuProxyMgr::ProxyOrdner();
    // Has to build the same names as ProxyName and InfoDatei, since the destructor finds the file
    // to remove through them.
    const auto datei = [&](int nr) {
        return ordner + (nr == 0 ? Computername : Computername + QStringLiteral("%1").arg(nr, 2, 10, QLatin1Char('0'))) + QStringLiteral(".txt");
    };
    // The results are not needed here: the calls clear away files left by proxies that have ended.
    for (int nr = 0; nr <= 10; ++nr)
        fibuPoolNummerFrei(datei(nr));
    // Pause and Nachrichten can run foreign code during the claim. If that calls
    // WriteLockAndInfoFile, it returns at once instead of starting a second claim. The guard
    // resets the flag on success and on exceptions.
    fUpdateLock = true;
    struct Frei {
        bool& f;
        ~Frei() { f = false; }
    } frei{fUpdateLock};
    if (!QDir().mkpath(ordner))
        throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ordner));
    for (int nr = 0; nr <= 9; ++nr) {
        // Each number gets three attempts with 500 ms after each, so with all ten taken the
        // exception comes after about 15 seconds.
        for (int versuch = 0; versuch < 3; ++versuch) {
            if (fibuPoolNummerFrei(datei(nr))) {
                const QByteArray pfad = QFile::encodeName(datei(nr));
                const int fd = ::open(pfad.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
                if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    // Another proxy may have claimed the same number meanwhile and replaced the file.
                    struct stat mein {}, jetzt {};
                    // Between open and flock another process may have unlinked the file. The lock
                    // would then sit on a file without a name, while others lock a new one; equal
                    // inode numbers show that the name still leads to the locked file.
                    if (::fstat(fd, &mein) == 0 && ::stat(pfad.constData(), &jetzt) == 0 && mein.st_ino == jetzt.st_ino) {
                        // The descriptor stays open as long as the number is held, since closing
                        // it ends the lock.
                        fInfoFd = fd;
                        fProxyNr = nr;
                        return;
                    }
                }
                if (fd >= 0)
                    ::close(fd);
            }
            for (int i = 0; i < 5; ++i) {
                Pause(100);
                if (Nachrichten)
                    Nachrichten();
            }
        }
    }
    throw Exception(QStringLiteral("Es sind bereits 10 FibuProxy gestartet!"));
}

// Rewrites the file in place, because a replacement file would not carry the lock. pwrite gets its
// offset explicitly, so the position left by earlier writes plays no part.
void TFibuPool::InfoSchreiben(const QByteArray& daten)
{
    if (::ftruncate(fInfoFd, 0) != 0)
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(InfoDatei()));
    qsizetype fertig = 0;
    while (fertig < daten.size()) {
        const ssize_t n = ::pwrite(fInfoFd, daten.constData() + fertig, size_t(daten.size() - fertig), off_t(fertig));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written is treated as a failure too; otherwise the loop could run forever. A
        // partial write goes on at the next offset.
        if (n <= 0)
            throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(InfoDatei()));
        fertig += n;
    }
}

void TFibuPool::WriteLockAndInfoFile()
{
    if (fUpdateLock)
        return;
    // The first call claims the number, which may take seconds or raise; it is done before CS is
    // taken.
    if (fInfoFd < 0)
        ZahlBeanspruchen();
    std::vector<std::unique_ptr<TFibuPoolItem>> weg;
    QMutexLocker lock(&CS);
    QString text = QStringLiteral("PROXYINFO,%1,\"%2\"\r\n").arg(ProxyName(), Jetzt().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    int position = 0;
    for (auto it = fItems.begin(); it != fItems.end();) {
        // Writing also tidies up: idle instances of a locked Mandant leave the pool, those in use
        // stay and are listed. The position counts just the listed ones, so it has no gaps.
        if ((*it)->RefCount == 0 && IsLocked((*it)->Mandant)) {
            weg.push_back(std::move(*it));
            it = fItems.erase(it);
            continue;
        }
        text += (*it)->InfoString(++position) + QStringLiteral("\r\n");
        ++it;
    }
    InfoSchreiben(StrToAnsi(text));
    lock.unlock();
}

// Two reasons to close: the close file, or the daily time window. The file is asked first and
// applies even with the window switched off.
bool TFibuPool::MustClose()
{
    const QString datei = fProxyMgr->GetCloseFileName();
    const QDateTime jetzt = Jetzt();
    QFileInfo close(datei);
    if (close.exists()) {
        // Up to 24 hours old the file is an order to close; a modification time in the future
        // gives a negative age and counts as well. An older file is taken as left behind and
        // removed.
        if (close.lastModified().msecsTo(jetzt) <= 24LL * 3600 * 1000)
            return true;
        QFile::remove(datei);
        // Asks the file system anew, as the QFileInfo object above may answer from its cache. A
        // file that also survives the second removal counts as an order to close.
        if (QFileInfo::exists(datei)) {
            Pause(2000);
            QFile::remove(datei);
            if (QFileInfo::exists(datei))
                return true;
        }
    }
    // Midnight as the start switches the window off, whatever AutoCloseTo says.
    if (AutoCloseFrom == QTime(0, 0))
        return false;
    const QTime t = jetzt.time();
    if (AutoCloseTo > AutoCloseFrom)
        return AutoCloseFrom <= t && t <= AutoCloseTo;
    // The window runs over midnight: for 21:00 to 06:00, 23:30 meets the first condition, 05:00
    // the second and 12:00 neither. Equal times also end up here and cover the whole day.
    return AutoCloseFrom <= t || t <= AutoCloseTo;
}

// Returns copies, so the caller can show them without holding CS; of the password it passes on
// merely whether there is one.
std::vector<TFibuPoolZeile> TFibuPool::Zeilen() const
{
    std::vector<TFibuPoolZeile> z;
    QMutexLocker lock(&CS);
    for (const auto& i : fItems)
        z.push_back({i->RefNr, i->Mandant, i->Anmeldename, i->HatPasswort(), i->RefCount, i->LastAccess, i->LastInfo});
    return z;
}

bool TFibuPool::IrgendeinerInBenutzung() const
{
    QMutexLocker lock(&CS);
    return std::any_of(fItems.begin(), fItems.end(), [](const auto& i) { return i->RefCount > 0; });
}

// Counts idle and busy instances alike, the same figure that MaxInstanzen limits.
int TFibuPool::Anzahl() const
{
    QMutexLocker lock(&CS);
    return int(fItems.size());
}
