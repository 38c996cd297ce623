#pragma once
// Follow-up work that must not run inside the transaction that made it necessary (recalculating
// opening balances after a fiscal year was inserted, re-checking an open item's reserved tax ...).
// A queued task is an activity record of kind 11 written inside the running transaction, so it is
// committed or rolled back with it; when the outermost transaction has ended the tasks of this
// process run and their records go. A process that ends first leaves its records unheld, and the
// next process that opens the client database runs them as crashed tasks.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

class TBaseBenutzerTaetigkeit;
class IDBChangeNotification;

// A task procedure; it receives the stored parameters (at least one, possibly empty, text).
using TAfterTransactionProc = std::function<void(const QStringList& params)>;

// One registered procedure or one queued task.
class TAfterTransactionTaetigkeit {
public:
    QString fProcName;
    TAfterTransactionProc fProc;
    QStringList fParamList;
    bool fBenutzerunabhaengig = false;
    // Shown and logged; one beginning with "-" is not logged.
    QString fbeschreibung;

    void Assign(const TAfterTransactionTaetigkeit& source);
    void AddParams(const QStringList& paramList);
    // Name and parameters joined by U+00FF, as the record stores them.
    QString GetasString() const;
    void SetasString(const QString& text);
    void Execute() const;
};

// The after-transaction half of the user-activity manager: the registry of task procedures, the
// queue of this process's task records, the transaction listener and the runs.
class TAfterTransactionMgr {
public:
    TAfterTransactionMgr();
    ~TAfterTransactionMgr();
    TAfterTransactionMgr(const TAfterTransactionMgr&) = delete;
    TAfterTransactionMgr& operator=(const TAfterTransactionMgr&) = delete;

    void RegisterProc(TAfterTransactionProc proc, const QString& procName, const QString& beschreibung,
                      bool benutzerunabhaengig);
    // A copy of the first entry of exactly that name, none when none.
    std::unique_ptr<TAfterTransactionTaetigkeit> FindRegisteredProc(const QString& procName) const;
    // A task whose work belongs to a part of the program not built yet: queued like any other, its
    // run says in the protocol that the work (was) is not available yet instead of passing for done.
    void RegisterNichtVerfuegbar(const QString& procName, const QString& beschreibung, bool benutzerunabhaengig,
                                 const QString& was);
    // Registered with work that runs (not one of the above).
    bool Verfuegbar(const QString& procName) const;
    // The message a task registered as not available gives; empty for any other.
    QString NichtVerfuegbarText(const QString& procName) const;
    // Every registered name, in registration order.
    QStringList RegisteredNames() const;

    // Queues a task inside the caller's transaction. Raises for a name nobody registered, and for
    // a user-independent task while another process holds the database lock.
    void AddAfterTransaction(const QString& procName, const QStringList& param);
    void AddAfterTransaction(const QString& procName, std::initializer_list<QString> param);

    // Runs the pending tasks now: this process's own, or (crashed) those ended processes left.
    void ExecuteLoggedAfterTransaction(bool crashed);
    // Describes the pending tasks without running them; info becomes info + the list, or empty.
    void GetAfterTransactionInfo(QString& info, bool alleBenutzer, bool showCrashed);

    void RegisterDBChangeNotification();
    void UnRegisterDBChangeNotification();
    bool Registered() const { return static_cast<bool>(fNotification); }

    // The transaction events the listener hands on.
    void OnEndTransaction();
    void OnAbortTransaction();

    // Task records this process holds and has not run yet.
    int QueuedCount() const { return int(fQueued.size()); }

    // What the manager needs of the program; each has a sound default.
    struct THookSet {
        // The owner of user-bound tasks: the logged-in user's system id (0: none).
        std::function<int32_t()> aktuellerBenutzer;
        // Marks the records of this process (also the activity manager's mark).
        std::function<int32_t()> processUID;
        // Runs the work under the logging wait window without showing the protocol.
        std::function<void(const QString& title, const std::function<void()>& work)> mitProtokoll;
        // A log message of the standard level, collected by the protocol; unset: none.
        std::function<void(const QString& text)> logMeldung;
        // The main window's failure hook: a failing task ends the application.
        std::function<void()> fehlerBeenden;
        // Pause before a live task of another process is looked for again.
        std::function<void()> warten;
    };
    THookSet Hooks;

private:
    struct TQueued;
    using TKey = std::tuple<int32_t, int32_t, int32_t>; // kind, task number, owner id
    void Run(bool crashed);
    void RunPass(bool crashed, int32_t owner);
    void ListPass(bool crashed, bool benutzerunabhaengig, int32_t owner, QStringList& lines);
    QString DescriptionOf(const QString& storedText) const;

    std::vector<TAfterTransactionTaetigkeit> fRegistredProcList;
    std::map<QString, QString> fNichtVerfuegbar;
    std::map<TKey, std::unique_ptr<TQueued>> fQueued;
    bool fhasAfterTransaction = false;
    bool fAfterTransactionActive = false;
    std::shared_ptr<IDBChangeNotification> fNotification;
};

// The program's manager, created on first use.
TAfterTransactionMgr& GlbAfterTransactionMgr();

// The database lock test of a user-independent task: raises "Datenbank ist gesperrt!" with the
// lock's text when another live process holds the user-independent kind-10 record number 1.
void AfterTransactionDBSperrePruefen(int32_t processUID);

// The mark this process writes into its activity records: the start time in days times 10^8,
// its low 32 bits, exclusive-or the process id.
int32_t AfterTransactionProcessUID();
