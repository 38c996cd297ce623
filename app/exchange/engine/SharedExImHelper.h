#pragma once
// What the callers of the record exchange share: every problem of a run is written into the
// program's standard log with its time, a missing client user is taken as the user at work,
// and a customer, vendor or prospect that comes in marks its address for its role.

#include <QtCore/QString>

class TBaseExImError;
class TBaseMgr;
class TLogHeader;
class TRecord;

class TSharedExImHelper {
public:
    // Takes the process's standard log.
    TSharedExImHelper();
    virtual ~TSharedExImHelper() = default;
    TSharedExImHelper(const TSharedExImHelper&) = delete;
    TSharedExImHelper& operator=(const TSharedExImHelper&) = delete;

    // Remembers the manager, hands it the after-insert and error handlers below, and clears the
    // log, stamped now.
    virtual void ApplyTo(TBaseMgr* mgr);
    // A missing client user is the logged-in one; any other missing record is not recovered.
    // Other errors are recovered only when they are mere texts. Every explanation is logged.
    virtual void ErrorHandler(TBaseExImError* error, bool& recover, bool& abort);
    virtual void ErrorMsg(const QString& msg, bool abort);
    // After a record went in (status 0): a customer, vendor or prospect sets its address's role
    // flag to its own "not deleted" and updates the address.
    void ImportAfterInsert(TBaseMgr* mgr, TRecord* rec);

    TLogHeader& Log() const { return *fLog; }
    TBaseMgr* Mgr() const { return fMgr; }

private:
    TLogHeader* fLog;
    TBaseMgr* fMgr = nullptr;
};
