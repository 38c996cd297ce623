#pragma once
// Coordination with the remote-automation proxies through plain text files in the proxy folder:
// "lock.txt" (lock entries that forbid new instances), "close.txt" (the close request) and one
// info file per running proxy, held by the proxy for as long as it runs. The proxy program uses
// the same unit, so this file owns the formats for both sides.
//
// "Exclusive opening" of a file is an advisory whole-file lock (flock) taken without waiting:
// the proxy holds such a lock on its info file, and every rewrite of the lock file happens under
// it. A lock file that was replaced or removed while we waited for it is opened again.

#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <functional>
#include <memory>
#include <vector>

class TFibuProxyMgr;

// One instance line of an info file, as read.
class TFibuProxyInfo {
public:
    QString Programm() const { return FProgramm; }
    QString Nr() const { return FNr; }
    QString Mandant() const { return FMandant; }
    QString Anmeldename() const { return FAnmeldename; }
    QString LastInfo() const { return FLastInfo; }
    int RefCount() const { return FRefCount; }
    QString HostName() const { return FHostName; }
    QString DatumZeit() const { return FDatumZeit; }
    // "J" the proxy runs, "N" it has ended, "U" unknown, "?" not tested yet, "!" no test thread.
    QString Aktiv() const { return FAktiv; }

private:
    friend class TFibuProxyMgr;
    QString FProgramm, FNr, FMandant, FAnmeldename, FLastInfo;
    int FRefCount = 0;
    QString FHostName, FDatumZeit, FAktiv;
};
using TFibuProxyInfoList = std::vector<std::unique_ptr<TFibuProxyInfo>>;

// Watches one info file every second and keeps its activity status in the manager.
class TCheckActiveThread : public QThread {
public:
    TCheckActiveThread(const QString& fileName, TFibuProxyMgr* mgr);
    QString FileName() const { return FFN; }

protected:
    void run() override;

private:
    friend class TFibuProxyMgr;
    QString FFN;
    TFibuProxyMgr* FMgr;
    QString FLastStatus = QStringLiteral("?");
};

class TFibuProxyMgr {
public:
    TFibuProxyMgr();
    ~TFibuProxyMgr();
    TFibuProxyMgr(const TFibuProxyMgr&) = delete;
    TFibuProxyMgr& operator=(const TFibuProxyMgr&) = delete;

    // The program folder: the executable's folder, or the source installation's when
    // "Bravell.ini" there says [LAUNCH] SIDE=DESTINATION. The proxy folder is its subfolder
    // "Fernox.d" (the proxy's program file "Fernox" lies beside the main program), or the folder
    // [Fernox] Ordner of the program folder's "Bravell.ini" names (relative to the program
    // folder). Determined once per process; an explicit folder (tests, tools) determines it again.
    static void InitProgOrdner(const QString& exeFolder = QString());
    static QString ProgOrdner();
    static QString ProxyOrdner();

    int IncLock(const QString& text);
    // -1: the entry this manager added last; 0: every entry; else the entries with that id.
    void DecLock(int refId);
    bool IsLocked(const QString& text, bool eigenerLock);
    void CloseProxies(bool proxyOnly);
    void DeleteCloseFile();
    void Refresh();
    const TFibuProxyInfoList& GetProxyInfo() const { return FProxyInfo; }
    int GetActiveFibuCount(const QString& mandant);
    void TryToCloseAll(bool close, const QString& lockFileText);
    void AddSearchAktivThread(const QString& fileName);
    QString GetLockFileName();
    QString GetCloseFileName();

    // The pause between attempts (1000 ms); tests replace it.
    static std::function<void(int ms)>& Warten();

private:
    friend class TCheckActiveThread;
    enum class TLockAktion { Add, Remove, Test };
    int LockDateiBearbeiten(const QString& text, TLockAktion aktion, int refId, bool eigenerLock = false);
    QString Status(const QString& fileName);
    void SetStatus(TCheckActiveThread* thread, const QString& status);

    std::vector<std::unique_ptr<TCheckActiveThread>> FCheckActiveThreadList;
    TFibuProxyInfoList FProxyInfo;
    QString fn;
    QString FCloseFileName;
    QMutex CS;
    int FMyLockID = 0;
    QString fMyLockZeile;
};

// The activity test of an info file ("J", "N" or "U"), without a thread.
QString FibuProxyDateiStatus(const QString& fileName);
