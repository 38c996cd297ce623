#pragma once
// The recorder of a replicating client: it follows every record operation and transaction of the
// process (registered in the late phase) and writes each committed database transaction of the
// tracked dictionaries into one transaction file of the store, inside the caller's engine
// transaction.

#include "plugins/mirrax/core/RepStore.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"

#include <algorithm>
#include <map>
#include <vector>

struct TDBRepConfigItem {
    bool Exclude = false;
    bool ExcludeBootStrap = false;
};

// Follows every record operation and transaction of the process (late phase) while recording.
class TMirraxRecorder : public IDBChangeNotification {
public:
    std::vector<TDictionary*>* Tracked = nullptr;
    std::map<TTable*, TDBRepConfigItem>* Config = nullptr;
    TRepStore* Store = nullptr;
    int16_t Build = 0;

    void Notification(TDBChangeOp op, TRecord* rec) override
    {
        if (!Store || !rec || (op != coInsert && op != coUpdate && op != coRemove))
            return;
        TDictionary* dict = rec->GetDictionary();
        if (!dict || std::find(Tracked->begin(), Tracked->end(), dict) == Tracked->end())
            return;
        TTable* table = rec->GetTable();
        if (!table)
            return;
        const auto it = Config->find(table);
        if (it != Config->end() && it->second.Exclude)
            return;
        QByteArray data;
        if (op == coRemove) {
            const TKeyBuffer kb = rec->ExtractToKeyBuffer(0);
            data = QByteArray(reinterpret_cast<const char*>(kb.key), kb.len);
        } else {
            data = QByteArray(reinterpret_cast<const char*>(rec->GetDataPtr()), rec->recLen());
        }
        if (TransactionActive()) {
            if (Store->header().fID == 0)
                Store->NewTransaction(Build, false, ckTransaction);
            Store->WriteChange(dict->fName, table->fId, uint8_t(op), data);
            return;
        }
        // A change outside any database transaction is finished before the engine call returns:
        // collected for a time-out it would be lost to replication by a crash the books survive.
        Store->NewTransaction(Build, false, ckTransaction);
        try {
            Store->WriteChange(dict->fName, table->fId, uint8_t(op), data);
            Store->Commit();
        } catch (...) {
            Store->AbortTransaction();
            throw;
        }
    }
    void BeginTransaction() override { }
    void EndTransaction() override { }
    // The file is finished and its header updated inside the database transaction, just before
    // the engine commits: the booking and its transaction file are kept together or not at all.
    void PrepareEndTransaction() override
    {
        if (Store && Store->header().fID != 0)
            Store->Commit();
    }
    void AfterEndTransaction() override { }
    void AbortTransaction() override { }
    void PrepareAbortTransaction() override
    {
        if (Store && Store->header().fID != 0)
            Store->AbortTransaction();
    }
};
