/*
 * Keeps listeners as shared pointers in one list per phase, allocated when the first one is added,
 * and lets the two manager classes put their typed events on top of the common dispatch loops.
 */
#pragma once
// The process-wide dispatchers of record-change and dictionary-operation notifications, with
// listeners in three phases (every early listener before any normal one, normal before late).

#include "base/records/PelkitServicesIntf.h"

#include <functional>
#include <memory>
#include <vector>

class THooks {
public:
    // The values index FInterfaces, so their order is the dispatch order and their count must
    // match the array's size.
    enum TPhase : uint8_t { phEarly, phNormal, phLate };
};

template <class I>
class THookInterfaces : public THooks {
public:
    using Ptr = std::shared_ptr<I>;
    virtual ~THookInterfaces() { Clear(); }

    void AddInterface(const Ptr& intf, bool asFirst, TPhase phase)
    {
        auto& list = GetInterfaces(phase);
        if (asFirst)
            list.insert(list.begin(), intf);
        else
            list.push_back(intf);
    }
    // Takes out the first match in each phase. A listener added twice to the same phase therefore
    // needs two removals.
    void RemoveInterface(const Ptr& intf)
    {
        for (auto& list : FInterfaces) {
            if (!list)
                continue;
            for (auto it = list->begin(); it != list->end(); ++it)
                if (*it == intf) {
                    list->erase(it);
                    break;
                }
        }
    }
    int GetCount(TPhase phase) const { return FInterfaces[phase] ? int(FInterfaces[phase]->size()) : 0; }
    // Unchecked: the phase must already have a list and index must lie below GetCount(phase).
    const Ptr& GetIntf(TPhase phase, int index) const { return (*FInterfaces[phase])[size_t(index)]; }
    std::vector<Ptr>& GetInterfaces(TPhase phase)
    {
        if (!FInterfaces[phase])
            FInterfaces[phase] = std::make_unique<std::vector<Ptr>>();
        return *FInterfaces[phase];
    }
    // The size is read anew on each step, so a listener appended to the running phase still gets
    // this event. Removing an entry at or before the current index shifts the next one down, and
    // it is passed over.
    void DispatchEventToAll(const std::function<void(I&)>& action)
    {
        for (auto& list : FInterfaces)
            if (list)
                for (size_t i = 0; i < list->size(); ++i)
                    action(*(*list)[i]);
    }
    // The first listener answering true ends the dispatch for the later phases too.
    void DispatchEventUntil(const std::function<bool(I&)>& predicate)
    {
        for (auto& list : FInterfaces)
            if (list)
                for (size_t i = 0; i < list->size(); ++i)
                    if (predicate(*(*list)[i]))
                        return;
    }
    void Clear()
    {
        for (auto& list : FInterfaces)
            list.reset();
    }

protected:
    std::unique_ptr<std::vector<Ptr>> FInterfaces[3];
};

class TDBChangeMgr : public THookInterfaces<IDBChangeNotification> {
public:
    void Notification(TDBChangeOp op, TRecord* rec);
    void BeginTransaction();
    void AfterEndTransaction();
    // These four refuse to be re-entered from a listener.
    void PrepareEndTransaction();
    void EndTransaction();
    void PrepareAbortTransaction();
    void AbortTransaction();

    // Shared by the four guarded calls: while one of them runs, the other three are refused as
    // well.
    bool FBlockTxRecursion = false;

private:
    void Guarded(void (IDBChangeNotification::*op)());
};

class TDBOperationMgr : public THookInterfaces<IDBOperationNotification> {
public:
    void Notification(TDBOp op, TDictionary* dict);
};

// Created on first call.
TDBChangeMgr* GetDBChangeMgr();
TDBOperationMgr* GetDBOperationMgr();
// None until someone asked for the manager: no dispatch cost without listeners.
TDBChangeMgr* DBChangeMgrIfExists();
TDBOperationMgr* DBOperationMgrIfExists();
void FreeDBManagers();
