#include "plugins/mirrax/core/DReplicationKl.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <cstring>

using namespace DReplicationBase;

namespace DReplicationKl {

namespace {

constexpr int kQueueWidth = 254;

// The row read by the key that setKey selects for ref; none when ref is 0 or no row has it.
template <class R, class SetKey>
R* ByKey(TRecord* owner, const int& slot, int32_t ref, SetKey setKey)
{
    if (ref == 0)
        return nullptr;
    owner->FixupRelations();
    auto* r = static_cast<R*>(owner->GetRelation(R::StaticClass(), slot));
    TMkPB* pb = r->GetPB();
    pb->SetStatusFilter({4, 9});
    (r->*setKey)(ref);
    pb->Curr();
    return pb->status() == 0 ? r : nullptr;
}

} // namespace

QString TSubscriber::LRep_Queue() const
{
    const size_t n = strnlen(fRep_Queue, kQueueWidth);
    QString s = AnsiToStr(fRep_Queue, int(n));
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

void TSubscriber::SRep_Queue(const QString& value)
{
    StrToCharNull(value.left(kQueueWidth - 1), fRep_Queue, kQueueWidth);
    fRep_Queue[kQueueWidth - 1] = 0;
}

TSubscriberProgress* TSubscriber::LProgress() { return ByKey<TSubscriberProgress>(this, rSubscriberProgress, fID, &TSubscriberProgress::SetKeyRSubscriber); }

bool TSubscriber::BeforeInsert()
{
    SRep_Queue(LRep_Queue());
    return TBaseSubscriber::BeforeInsert();
}

bool TSubscriber::BeforeUpdate()
{
    SRep_Queue(LRep_Queue());
    return TBaseSubscriber::BeforeUpdate();
}

void TSubscriber::AfterInsert(int16_t status)
{
    TBaseSubscriber::AfterInsert(status);
    if (status != 0)
        return;
    TSubscriberProgress p;
    p.Init();
    p.fSubscriber_ID = fID;
    p.fSent_Transaction_ID = 0;
    p.fAck_Transaction_ID = 0;
    p.fMessageCount = 0;
    p.GetPB()->Insert();
}

TSubscriber* TSubscriberProgress::LSubscriber()
{
    return ByKey<TSubscriber>(this, rSubscriberProgressSubscriber, fSubscriber_ID, &TSubscriber::SetKeyID);
}

TBaseTransaction* TSubscriberProgress::LSent_Transaction()
{
    return ByKey<TTransaction>(this, rSubscriberProgressSent_Transaction, fSent_Transaction_ID, &TTransaction::SetKeyID);
}

TBaseTransaction* TSubscriberProgress::LAck_Transaction()
{
    return ByKey<TTransaction>(this, rSubscriberProgressAck_Transaction, fAck_Transaction_ID, &TTransaction::SetKeyID);
}

TSubscriberProgress* TTransaction::LSubscribers_Sent()
{
    return qklayout::RelToMany<TSubscriberProgress>(this, rTransactionSubscribers_Sent, fID, 2);
}

TSubscriberProgress* TTransaction::LSubscribers_Ack()
{
    return qklayout::RelToMany<TSubscriberProgress>(this, rTransactionSubscribers_Ack, fID, 3);
}

QK_DEFINE_CLASS(TSubscriber, "DReplicationKl")
QK_DEFINE_CLASS(TSubscriberProgress, "DReplicationKl")
QK_DEFINE_CLASS(TTransaction, "DReplicationKl")

} // namespace DReplicationKl
