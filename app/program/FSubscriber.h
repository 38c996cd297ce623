#pragma once
// "Abonnenten": the installations that receive this client's replication, each with the name of
// its queue and its requests for a full copy and for the program files. The list reads the
// client's replication database, which it opens beside the client when nothing else has.

#include "app/masterdata/FBaseStamm.h"

class QLineEdit;
class TMkCheckBox;
class TfmMainFibu;
class TfmMainShared;

class TfmSubscriberD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmSubscriberD(QWidget* owner = nullptr);

    QLineEdit* edRep_Queue = nullptr;
    TMkCheckBox* cbBootstrap = nullptr;
    TMkCheckBox* cbTransferBinaries = nullptr;
};

class TfmSubscriberB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmSubscriberB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmSubscriberD>(); }
};

namespace Replikation {

// Whether the open client replicates (its level is not "Keine").
bool Aktiv();
// "Replikation" is usable for an administrator of a replicating client; the internal
// administrator counts as one.
void EintragFreigeben(TfmMainShared& shell);
// The list of subscribers as a child of the main window (brought to the front when open).
void AbonnentenOeffnen(TfmMainFibu* main);
// Closes the replication database the list opened; nothing when it opened none.
void DatenbankSchliessen();

} // namespace Replikation
