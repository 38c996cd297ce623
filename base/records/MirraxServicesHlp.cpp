/*
 * Passes replication events on to a private record of the table's class, provided that class
 * implements the trigger interface. SetrecordClass decides this and creates the record,
 * SetCurrRecord copies each row into it, and the before and after calls then run on that copy. FOK
 * guards all forwarding: without a trigger the before calls answer true and the after calls do
 * nothing.
 */
#include "base/records/MirraxServicesHlp.h"

#include "base/utils/Rtl.h"

#include <cstring>
#include <map>
#include <mutex>

bool ImplementsDBRepTrigger(TRecordClass cls)
{
    if (!cls)
        return false;
    // The lock is not held while the probe is built, so two threads may both probe a new class;
    // they store the same answer.
    static std::mutex lock;
    static std::map<TRecordClass, bool> known;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = known.find(cls);
        if (it != known.end())
            return it->second;
    }
    // Implementing an interface is a property of the class; one probe object tells it.
    std::unique_ptr<TObject> probe(cls->NewInstance());
    const bool implements = dynamic_cast<IDBRepTrigger*>(probe.get()) != nullptr;
    std::lock_guard<std::mutex> guard(lock);
    known[cls] = implements;
    return implements;
}

TGenDBRepServiceTriggerRec::~TGenDBRepServiceTriggerRec() = default;

void TGenDBRepServiceTriggerRec::SetrecordClass(TRecordClass value)
{
    FRecordClass = value;
    FOK = false;
    if (!value)
        return;
    FOK = ImplementsDBRepTrigger(value);
    // A helper record of the same class is kept, so setting a class again does not discard its
    // state.
    if (FOK && (!FHlpRecord || FHlpRecord->ClassType() != value))
        FHlpRecord.reset(value->Create());
}

IDBRepTrigger* TGenDBRepServiceTriggerRec::Trigger() const { return dynamic_cast<IDBRepTrigger*>(FHlpRecord.get()); }

void TGenDBRepServiceTriggerRec::SetCurrRecord(TRecord* record)
{
    // Remembered even without a trigger, so GetCurrRecord still answers the row. The pointer is
    // not owned.
    FCurrRecord = record;
    if (!FOK || !record)
        return;
    const int32_t len = record->recLen();
    // A fixed-layout class cannot take a row longer than its layout; a variable one grows.
    if (!dynamic_cast<const TVarRecord*>(FHlpRecord.get()))
        Assert(len >= 0 && len <= FHlpRecord->GetSize(),
               QStringLiteral("MirraxServicesHlp.TGenDBRepServiceTriggerRec.SetCurrRecord\r\nrecLen : %1\r\nGröße : %2")
                   .arg(len)
                   .arg(FHlpRecord->GetSize()));
    // The length is set before the data pointer is taken, so a variable record has its room before
    // the copy. With a fixed layout of 100 bytes a row of 80 passes and one of 120 fails the
    // assertion above.
    FHlpRecord->SetRecLen(len);
    std::memcpy(FHlpRecord->GetDataPtr(), record->GetDataPtr(), size_t(len));
}

// FOK is tested first because Trigger() may be null without it; true lets the caller carry on with
// the operation.
bool TGenDBRepServiceTriggerRec::DBRepBeforeGet() { return !FOK || Trigger()->DBRepBeforeGet(); }
void TGenDBRepServiceTriggerRec::DBRepAfterGet(int16_t status)
{
    if (FOK)
        Trigger()->DBRepAfterGet(status);
}
bool TGenDBRepServiceTriggerRec::DBRepBeforeUpdate() { return !FOK || Trigger()->DBRepBeforeUpdate(); }
void TGenDBRepServiceTriggerRec::DBRepAfterUpdate(int16_t status)
{
    if (FOK)
        Trigger()->DBRepAfterUpdate(status);
}
bool TGenDBRepServiceTriggerRec::DBRepBeforeInsert() { return !FOK || Trigger()->DBRepBeforeInsert(); }
void TGenDBRepServiceTriggerRec::DBRepAfterInsert(int16_t status)
{
    if (FOK)
        Trigger()->DBRepAfterInsert(status);
}
bool TGenDBRepServiceTriggerRec::DBRepBeforeRemove() { return !FOK || Trigger()->DBRepBeforeRemove(); }
void TGenDBRepServiceTriggerRec::DBRepAfterRemove(int16_t status)
{
    if (FOK)
        Trigger()->DBRepAfterRemove(status);
}
