/*
 * Forwards database events to the listeners of two process-wide managers that are created on first
 * use. The four calls that end or abort a transaction share one guard, so a listener that starts
 * another of them meets the assertion.
 */
#include "base/records/SSMkAccNotify.h"

#include "base/utils/Rtl.h"

namespace {
TDBChangeMgr* g_changeMgr = nullptr;
TDBOperationMgr* g_operationMgr = nullptr;
}

void TDBChangeMgr::Notification(TDBChangeOp op, TRecord* rec)
{
    DispatchEventToAll([&](IDBChangeNotification& l) { l.Notification(op, rec); });
}

void TDBChangeMgr::BeginTransaction()
{
    DispatchEventToAll([](IDBChangeNotification& l) { l.BeginTransaction(); });
}

void TDBChangeMgr::AfterEndTransaction()
{
    DispatchEventToAll([](IDBChangeNotification& l) { l.AfterEndTransaction(); });
}

void TDBChangeMgr::Guarded(void (IDBChangeNotification::*op)())
{
    // The check comes before the flag is set, so a refused call leaves the running one's flag
    // alone.
    Assert(!FBlockTxRecursion, QStringLiteral("SSMkAcc.TDBChangeMgr: Transaktionsbenachrichtigung läuft bereits"));
    FBlockTxRecursion = true;
    // The destructor clears the flag even when a listener throws; otherwise the next commit or
    // abort would be refused.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset {FBlockTxRecursion};
    DispatchEventToAll([op](IDBChangeNotification& l) { (l.*op)(); });
}

void TDBChangeMgr::PrepareEndTransaction() { Guarded(&IDBChangeNotification::PrepareEndTransaction); }
void TDBChangeMgr::EndTransaction() { Guarded(&IDBChangeNotification::EndTransaction); }
void TDBChangeMgr::PrepareAbortTransaction() { Guarded(&IDBChangeNotification::PrepareAbortTransaction); }
void TDBChangeMgr::AbortTransaction() { Guarded(&IDBChangeNotification::AbortTransaction); }

void TDBOperationMgr::Notification(TDBOp op, TDictionary* dict)
{
    DispatchEventToAll([&](IDBOperationNotification& l) { l.Notification(op, dict); });
}

TDBChangeMgr* GetDBChangeMgr()
{
    if (!g_changeMgr)
        g_changeMgr = new TDBChangeMgr();
    return g_changeMgr;
}

TDBOperationMgr* GetDBOperationMgr()
{
    if (!g_operationMgr)
        g_operationMgr = new TDBOperationMgr();
    return g_operationMgr;
}

TDBChangeMgr* DBChangeMgrIfExists() { return g_changeMgr; }
TDBOperationMgr* DBOperationMgrIfExists() { return g_operationMgr; }

void FreeDBManagers()
{
    // Nulling the pointers makes the IfExists functions report none again and lets the next Get
    // call build a manager without listeners. Pointers that callers have kept dangle from here on.
    delete g_changeMgr;
    g_changeMgr = nullptr;
    delete g_operationMgr;
    g_operationMgr = nullptr;
}
