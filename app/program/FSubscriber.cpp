/*
 * Shows the subscribers of a client's replication database in a list and an entry form, and
 * controls when that list can be reached. The list's constructor opens the database if nobody else
 * has, and a file-wide flag remembers this, so that DatenbankSchliessen closes only what was
 * opened here. Both windows read TSubscriber records through the dictionary of that database.
 * Aktiv is the common condition behind the menu entry and the opening of the list.
 */
#include "app/program/FSubscriber.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/shell/FMainShared.h"
#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/DReplicationKl.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DReplicationBase.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/values/SysFormat.h"

#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

using namespace DReplicationKl;

namespace {

// The replication database was opened by the list (and is closed with the client).
bool gSelbstGeoeffnet = false;

// Leaves a database that is already open, and the flag, untouched, so closing it stays with
// whoever opened it. Throws when no client is open, because the folder is derived from the
// client's location.
void DatenbankBereitstellen()
{
    if (DReplication::IsOpen())
        return;
    if (!dbMandant)
        throw Exception(QStringLiteral("Die Replikation braucht einen geöffneten Mandanten."));
    DReplication::OpenDB(DReplication::RepFolder(dbMandant->fLocation));
    // Set only after OpenDB returned: a failed opening leaves nothing to close later.
    gSelbstGeoeffnet = true;
}

} // namespace

TfmSubscriberD::TfmSubscriberD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmSubscriberD"));
    setWindowTitle(QStringLiteral("Abonnent"));
    dsDataSource->SetDictionary(DReplicationBase::dbReplication);
    dsDataSource->SetRecClass(TSubscriber::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edRep_Queue = StammTextFeld<TMkEdit>(this, f, "Rep_Queue", "edRep_Queue", "&Replikationswarteschlange:", 253);
    cbBootstrap = StammHaken(this, f, "Bootstrap", "cbBootstrap", "Replikation initiieren");
    cbTransferBinaries = StammHaken(this, f, "TransferBinaries", "cbTransferBinaries", "Replikat aktualisieren");
    activeControls->activeAtNew = edRep_Queue;
    activeControls->activeAtChange = edRep_Queue;
    resize(520, 150);
}

TfmSubscriberB::TfmSubscriberB(QWidget* owner) : TFormCustomBrowse(owner)
{
    // Has to come first, since the lines below use the replication database's dictionary. If it
    // throws, the window is not created.
    DatenbankBereitstellen();
    setObjectName(QStringLiteral("fmSubscriberB"));
    setWindowTitle(QStringLiteral("Abonnenten"));
    dsDataSource->SetDictionary(DReplicationBase::dbReplication);
    dsDataSource->SetRecClass(TSubscriber::StaticClass());
    lvData->AddColumn(QStringLiteral("Replikationswarteschlange"), 300, taLeftJustify, QStringLiteral("Rep_Queue"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Init."), 50, taLeftJustify, QStringLiteral("Bootstrap"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Akt."), 50, taLeftJustify, QStringLiteral("TransferBinaries"), dsDataSource);
    lvData->AddColumn(QStringLiteral("letzte Init."), 90, taLeftJustify, QStringLiteral("LastBootstrap"), dsDataSource);
    // Supplies the text of each cell; the column numbers follow the order of the AddColumn calls
    // above, so a column inserted there shifts the cases here.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        // The void pointer is turned back into TRecord* first, and only then into the derived
        // class, so that the compiler can adjust the address if the two differ.
        auto* s = static_cast<TSubscriber*>(static_cast<TRecord*>(instance));
        if (col == 0)
            text = s->LRep_Queue();
        else if (col == 1)
            text = s->fBootstrap ? QStringLiteral("Ja") : QString();
        else if (col == 2)
            text = s->fTransferBinaries ? QStringLiteral("Ja") : QString();
        else if (col == 3)
            // A subscriber that never had a full copy has no date.
            text = s->fLastBootstrap.year == 0 ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), s->LLastBootstrap());
    });
    lvData->Loaded();
}

namespace Replikation {

bool Aktiv()
{
    // The settings are read only after both pointers were tested; without an open client the
    // answer is false.
    return dbMandant && mandantSystemeinstellung && mandantSystemeinstellung->LReplikationsStufe() != rsKeine;
}

void EintragFreigeben(TfmMainShared& shell)
{
    const bool admin = InternerAdmin || (systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator);
    const bool frei = Aktiv() && admin;
    // Sets the state in both directions, so changing from a replicating client to one without
    // replication disables the entry again.
    for (QAction* a : shell.findChildren<QAction*>(QStringLiteral("acReplikation")))
        a->setEnabled(frei);
}

void AbonnentenOeffnen(TfmMainFibu* main)
{
    // Refused before the window is created, as its constructor would otherwise open the
    // replication database.
    if (!Aktiv())
        throw Exception(QStringLiteral("Für diesen Mandanten ist keine Replikation eingerichtet."));
    TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmSubscriberB>(), main);
}

void DatenbankSchliessen()
{
    if (!gSelbstGeoeffnet)
        return;
    // Cleared before closing, so a second call does nothing, even if CloseDB throws.
    gSelbstGeoeffnet = false;
    DReplication::CloseDB();
}

} // namespace Replikation
