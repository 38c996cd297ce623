#pragma once
// The record classes of the replication database: a receiving installation, what it has been
// sent, and the header of one transaction file.

#include "datamodel/layouts/DReplicationBase.h"

namespace DReplicationKl {

class TSubscriberProgress;

class TSubscriber : public DReplicationBase::TBaseSubscriber {
    QK_OBJECT(TSubscriber, DReplicationBase::TBaseSubscriber, TRecordClassInfo)
public:
    // The queue name is a zero-terminated text of at most 253 characters.
    QString LRep_Queue() const;
    void SRep_Queue(const QString& value);
    // The progress row of this subscriber; none without an ID or when it is missing.
    TSubscriberProgress* LProgress();
    // The queue name is stored zero-terminated whoever filled the field (a form writes it
    // padded with blanks).
    bool BeforeInsert() override;
    bool BeforeUpdate() override;
    // A new subscriber gets its progress row (nothing sent yet) in the same transaction.
    void AfterInsert(int16_t status) override;
};

class TSubscriberProgress : public DReplicationBase::TBaseSubscriberProgress {
    QK_OBJECT(TSubscriberProgress, DReplicationBase::TBaseSubscriberProgress, TRecordClassInfo)
public:
    TSubscriber* LSubscriber();
    void SSubscriber(TSubscriber* value) { fSubscriber_ID = value ? value->fID : 0; }
    DReplicationBase::TBaseTransaction* LSent_Transaction();
    void SSent_Transaction(DReplicationBase::TBaseTransaction* value) { fSent_Transaction_ID = value ? value->fID : 0; }
    DReplicationBase::TBaseTransaction* LAck_Transaction();
    void SAck_Transaction(DReplicationBase::TBaseTransaction* value) { fAck_Transaction_ID = value ? value->fID : 0; }
};

class TTransaction : public DReplicationBase::TBaseTransaction {
    QK_OBJECT(TTransaction, DReplicationBase::TBaseTransaction, TRecordClassInfo)
public:
    // The progress rows that name this transaction as sent or as acknowledged.
    TSubscriberProgress* LSubscribers_Sent();
    TSubscriberProgress* LSubscribers_Ack();
    void ClearID() { fID = 0; }
};

} // namespace DReplicationKl
