#include "datamodel/services/Anmeldeversuche.h"

#include "datamodel/core/DSystem.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/services/SharedExcLogger.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <algorithm>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace Anmeldeversuche {

namespace {

// A try being decided holds the name this long at most; a process that dies meanwhile leaves
// the name free again after it.
constexpr qint64 AnmeldeversucheReservierungMs = 15000;
// How often a waiting try looks whether its turn has come.
constexpr int AnmeldeversucheSchrittMs = 50;

qint64 AnmeldeversucheJetzt() { return Uhr()(); }

// The lock file beside the system database: held only while one process reads and writes a
// name's row, so that two tries never both find the name free.
class TAnmeldeversucheSperre {
public:
    TAnmeldeversucheSperre()
    {
        TDictionary* d = *DSystem::Unit().global;
        if (!d)
            return;
        const QString datei = QDir(d->fLocation).filePath(QStringLiteral("Anmeldung.lck"));
        fFd = ::open(QFile::encodeName(datei).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fFd >= 0)
            while (::flock(fFd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~TAnmeldeversucheSperre()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    TAnmeldeversucheSperre(const TAnmeldeversucheSperre&) = delete;
    TAnmeldeversucheSperre& operator=(const TAnmeldeversucheSperre&) = delete;

private:
    int fFd = -1;
};

QString AnmeldeversucheName(const QString& anmeldename) { return AnsiUpperCase(anmeldename.trimmed()).left(15); }

// The row of the name, read; false when it has none.
bool AnmeldeversucheLesen(DSystemBase::TBaseSAnmeldeversuch& r, const QString& name)
{
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyAnmeldename(name);
    r.GetPB()->Get(5);
    return r.GetPB()->status() == 0;
}

// Changes the name's row in one transaction of its own, under the lock; aendern answers whether
// the row is to stay (false removes it).
template <class Aendern>
void AnmeldeversucheSchreiben(const QString& name, Aendern aendern)
{
    const TAnmeldeversucheSperre sperre;
    BeginTransaction();
    try {
        DSystemBase::TBaseSAnmeldeversuch r;
        const bool da = AnmeldeversucheLesen(r, name);
        if (!da) {
            r.ReInit();
            r.SAnmeldename(name);
        }
        if (aendern(r))
            da ? r.GetPB()->Update() : r.GetPB()->Insert();
        else if (da)
            r.GetPB()->Remove();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// Waits until the name is free and takes it for this try.
void AnmeldeversucheWartenBisFrei(const QString& name)
{
    for (;;) {
        qint64 warten = 0;
        {
            const TAnmeldeversucheSperre sperre;
            BeginTransaction();
            try {
                DSystemBase::TBaseSAnmeldeversuch r;
                const bool da = AnmeldeversucheLesen(r, name);
                const qint64 jetzt = AnmeldeversucheJetzt();
                const qint64 naechster = da ? qint64(r.fNaechster_Versuch) : 0;
                // A clock put back never holds a name longer than the longest wait.
                const qint64 hoechstens = jetzt + 30000 + AnmeldeversucheReservierungMs;
                if (naechster > jetzt && naechster <= hoechstens) {
                    // The wait earned by wrong tries is known; a try still being decided elsewhere
                    // may end any moment.
                    const bool gesperrt = naechster == qint64(r.fLetzter_Fehlversuch) + Wartezeit(r.fFehlversuche);
                    warten = gesperrt ? naechster - jetzt : std::min<qint64>(naechster - jetzt, AnmeldeversucheSchrittMs);
                } else {
                    if (!da) {
                        r.ReInit();
                        r.SAnmeldename(name);
                    }
                    r.fNaechster_Versuch = double(jetzt + AnmeldeversucheReservierungMs);
                    da ? r.GetPB()->Update() : r.GetPB()->Insert();
                }
                EndTransaction();
            } catch (...) {
                AbortTransaction();
                throw;
            }
        }
        if (warten <= 0)
            return;
        Warten()(int(warten));
    }
}

QString AnmeldeversucheOsBenutzer()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        if (const passwd* pw = getpwuid(geteuid()))
            user = QString::fromLocal8Bit(pw->pw_name);
    return user;
}

} // namespace

int Wartezeit(int fehlversuche)
{
    if (fehlversuche <= 0)
        return 0;
    return fehlversuche > 5 ? 30000 : std::min(30000, 1000 << (fehlversuche - 1));
}

std::function<void(int)>& Warten()
{
    // A window keeps painting; what the user types meanwhile waits until the time is over.
    static std::function<void(int)> warten = [](int ms) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) {
            QThread::msleep(ulong(ms));
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
    return warten;
}

std::function<qint64()>& Uhr()
{
    static std::function<qint64()> uhr = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return uhr;
}

QString Arbeitsplatz() { return QSysInfo::machineHostName() + u'\\' + AnmeldeversucheOsBenutzer(); }

void Abgewiesen(const QString& text)
{
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QString zeile = text + QStringLiteral(" (Arbeitsplatz ") + Arbeitsplatz() + u')';
    StdLog().AddData(TDateTime::FromDateTime(jetzt), zeile);
    ProtokollEintrag(zeile);
}

bool Versuch(const QString& anmeldename, const QString& was, const std::function<bool()>& pruefen)
{
    const QString name = AnmeldeversucheName(anmeldename);
    if (name.isEmpty() || !*DSystem::Unit().global)
        return pruefen();
    AnmeldeversucheWartenBisFrei(name);
    bool passt = false;
    try {
        passt = pruefen();
    } catch (...) {
        // The try was not decided: the name is free for the next one at once.
        try {
            AnmeldeversucheSchreiben(name, [](DSystemBase::TBaseSAnmeldeversuch& r) {
                r.fNaechster_Versuch = 0;
                return r.fFehlversuche > 0;
            });
        } catch (...) {
        }
        throw;
    }
    int fehlversuche = 0;
    AnmeldeversucheSchreiben(name, [&](DSystemBase::TBaseSAnmeldeversuch& r) {
        if (passt)
            return false;
        const qint64 jetzt = AnmeldeversucheJetzt();
        fehlversuche = r.fFehlversuche = r.fFehlversuche + 1;
        r.fLetzter_Fehlversuch = double(jetzt);
        r.fNaechster_Versuch = double(jetzt + Wartezeit(fehlversuche));
        r.SArbeitsplatz(Arbeitsplatz().left(60));
        return true;
    });
    if (!passt)
        Abgewiesen(QStringLiteral("Anmeldung abgewiesen: falsches Passwort für Benutzer '%1' (%2. Fehlversuch, %3)")
                       .arg(name)
                       .arg(fehlversuche)
                       .arg(was));
    return passt;
}

int Fehlversuche(const QString& anmeldename)
{
    if (!*DSystem::Unit().global)
        return 0;
    DSystemBase::TBaseSAnmeldeversuch r;
    return AnmeldeversucheLesen(r, AnmeldeversucheName(anmeldename)) ? r.fFehlversuche : 0;
}

} // namespace Anmeldeversuche
