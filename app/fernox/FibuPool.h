#pragma once
// The instance pool of the proxy Fernox: logged-in instances of the main program kept for the
// callers that ask for a client, handed out, given back and trimmed, and the proxy's info file
// in the proxy folder that the main program's proxy manager reads (app/services/FibuProxyMgr).
// An instance is handed out as its handle on the session bus (the instance's unique bus name and
// the path of its application object); the caller then talks to the instance directly.

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>

#include <functional>
#include <memory>
#include <vector>

class TFibuProxyMgr;

struct TFibuHandle {
    QString Dienst;
    QString Pfad;
    bool operator==(const TFibuHandle& o) const { return Dienst == o.Dienst && Pfad == o.Pfad; }
};

// One main-program instance (or, in proxy mode, one obtained from an upstream proxy). Destroying
// it ends the pool's hold of it.
class TFibuInstanz {
public:
    virtual ~TFibuInstanz() = default;
    virtual TFibuHandle Handle() const = 0;
    // Proxy mode passes every release on to the upstream proxy; nothing otherwise.
    virtual void Freigeben(bool noCache) { (void)noCache; }
};

struct TFibuAnforderung {
    int Mandant = 0;
    QString Benutzer;
    QString Passwort;
    QString Info;
};
// Creates and logs in a new instance; raises with the reason when it cannot.
using TFibuErzeuger = std::function<std::unique_ptr<TFibuInstanz>(const TFibuAnforderung&)>;

class TFibuPoolItem {
public:
    int Mandant = 0;
    QString Anmeldename;
    QString LastInfo;
    QDateTime LastAccess;
    int RefCount = 0;
    int RefNr = 0;
    std::shared_ptr<TFibuInstanz> Instanz;

    // The password is kept as a salted hash only and compared in constant time.
    void PasswortSetzen(const QString& passwort);
    bool PasswortPasst(const QString& passwort) const;
    bool HatPasswort() const { return fHatPasswort; }
    // The item's line of the info file (1-based position in the pool).
    QString InfoString(int position) const;

private:
    QByteArray fSalz, fHash;
    bool fHatPasswort = false;
};

// A row of the window's list, copied under the pool's lock.
struct TFibuPoolZeile {
    int RefNr = 0;
    int Mandant = 0;
    QString Anmeldename;
    bool Passwort = false;
    int RefCount = 0;
    QDateTime LastAccess;
    QString LastInfo;
};

class TFibuPool {
public:
    explicit TFibuPool(TFibuErzeuger erzeuger);
    ~TFibuPool();
    TFibuPool(const TFibuPool&) = delete;
    TFibuPool& operator=(const TFibuPool&) = delete;

    // Settings (read at start, Fernox.ini [default]).
    int DefaultMandant = 999;
    QString DefaultAnmeldename = QStringLiteral("ADMIN");
    QString DefaultPasswort;
    bool ProxyMode = false;
    QString RemoteHost;
    int MaxOpenFibus = 10;
    // The most instances the pool holds at all, busy ones included; a request beyond is refused.
    int MaxInstanzen = 50;
    QTime AutoCloseFrom = QTime(21, 0);
    QTime AutoCloseTo = QTime(6, 0);
    // This computer's name (the info file's name); the files lie in the proxy folder of the
    // proxy manager (TFibuProxyMgr::ProxyOrdner).
    QString Computername;

    TFibuHandle DefaultFibuApp(const QString& info);
    TFibuHandle FibuApp(int mandant, const QString& benutzer, const QString& passwort, const QString& info);
    void ReleaseFibuApp(const TFibuHandle& handle, bool noCache);
    // The hand-out of an idle match when it needs no wait and no lock file to read; false when
    // FibuApp has to decide (a lock file exists, no idle match).
    bool FibuAppOhneWarten(int mandant, const QString& benutzer, const QString& passwort, const QString& info, TFibuHandle& ergebnis);

    void CloseUnusedFibus();
    void TryToCloseAll();
    void WriteLockAndInfoFile();
    bool MustClose();
    // Removes one idle item (the window's double click); false when it is busy or gone.
    bool Entfernen(int refNr);
    // Every instance released (the session's end).
    void Leeren();

    QString ProxyName() const;
    int ProxyNr() const { return fProxyNr; }
    QString InfoDatei() const;
    bool UpdateLock() const { return fUpdateLock; }
    QStringList Log() const;
    std::vector<TFibuPoolZeile> Zeilen() const;
    bool IrgendeinerInBenutzung() const;
    // "GESPERRT": the lock file holds any valid entry.
    bool Gesperrt();
    int Anzahl() const;

    // The caller's info text as the info file and the log take it: no line breaks, no quotes,
    // at most 200 characters.
    static QString InfoBereinigt(const QString& info);

    // Hooks of the process: the clock, the pauses (with the window's messages processed).
    std::function<QDateTime()> Jetzt = [] { return QDateTime::currentDateTime(); };
    std::function<void(int ms)> Warten;
    std::function<void()> Nachrichten;

private:
    bool IsLocked(int mandant);
    bool Ausgeben(int mandant, const QString& benutzer, const QString& passwort, const QString& info, qint64 ms, TFibuHandle& ergebnis,
                  int& treffer, bool& erzeugend);
    void LogZeile(const QString& zeile);
    void ZahlBeanspruchen();
    void InfoSchreiben(const QByteArray& daten);
    std::vector<std::unique_ptr<TFibuPoolItem>> Herausnehmen(const std::function<bool(const TFibuPoolItem&)>& weg);
    void Pause(int ms);

    TFibuErzeuger fErzeuger;
    std::vector<std::unique_ptr<TFibuPoolItem>> fItems;
    QStringList fLog;
    mutable QMutex CS;
    QMutex CS_Create;
    bool fIsCreating = false;
    int fErzeugend = 0;
    int fLastRefNr = 0;
    bool fUpdateLock = false;
    int fProxyNr = -1;
    int fInfoFd = -1;
    std::unique_ptr<TFibuProxyMgr> fProxyMgr;
};
