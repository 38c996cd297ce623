/*
 * Connects the evaluation lists to the rest of the program and disconnects them again.
 * Installieren fills the hooks of the log dialog, the main window and the document archive and
 * adds the pipeline factories; from then on, a menu entry opens its window and a print finds its
 * rows through them. Entfernen closes the windows first and then takes back the hooks and
 * factories. Whatever is added in one function needs its counterpart in the other.
 */
#include "app/accountingreports/AuswertungInstallieren.h"

#include "app/accountingreports/AuswertungDienstgebernummern.h"
#include "app/accountingreports/AuswertungGetraenkesteuer.h"
#include "app/accountingreports/AuswertungJournal.h"
#include "app/accountingreports/AuswertungKonzernUmsatz.h"
#include "app/accountingreports/AuswertungKoreJournal.h"
#include "app/accountingreports/AuswertungMoss.h"
#include "app/accountingreports/AuswertungOPListe.h"
#include "app/accountingreports/AuswertungRaten.h"
#include "app/accountingreports/AuswertungZaehler.h"
#include "app/accountingreports/AuswertungZahlungsbilanz.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/FExportB.h"
#include "app/accountingreports/FGSBetrieb.h"
#include "app/accountingreports/FibuListenDaten.h"
#include "app/accountingreports/KoreKontoblattDruck.h"
#include "app/balances/Kontoblatt.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/StapelDruck.h"
#include "app/services/FProtokollD.h"

#include "plugins/actions/ActionMgr.h"

#include "base/values/Validators.h"

#include <QtCore/QScopeGuard>

namespace Auswertung {

void Installieren()
{
    FibuListenDatenInstallieren();
    // The log dialog prints its log through list 10 with the print dialog.
    FProtokollD::ProtokollDrucken = [](TLogHeader& log) {
        // List 10 finds its log through ListenProtokoll, so the pointer is set before the dialog
        // opens. The previous value is kept in case another log was already current.
        TLogHeader* vorher = ListenProtokoll();
        ListenProtokoll() = &log;
        // The guard restores the pointer on every way out, also when printing raises, so it does
        // not outlast the log of the dialog.
        const auto zurueck = qScopeGuard([vorher] { ListenProtokoll() = vorher; });
        // Start values for the print dialog: printer rather than screen, one copy.
        bool bildschirm = false;
        TDruckmedium medium = dmDrucker;
        ListenDruck::DruckeMitDialog(nullptr, 10, nullptr, bildschirm, medium, 1);
    };
    // A factory that is not added here leaves its list without the rows it would supply.
    TPipelineFactory::AddFactory(JournalFabrik());
    TPipelineFactory::AddFactory(OPListeFabrik());
    TPipelineFactory::AddFactory(BuchungszaehlerFabrik());
    TPipelineFactory::AddFactory(GetraenkesteuerFabrik());
    TPipelineFactory::AddFactory(MossFabrik());
    TPipelineFactory::AddFactory(DienstgebernummernFabrik());
    TPipelineFactory::AddFactory(ZahlungsbilanzFabrik());
    TPipelineFactory::AddFactory(KoreJournalFabrik());
    TPipelineFactory::AddFactory(KonzernkontoUmsatzFabrik());
    TPipelineFactory::AddFactory(RatenuebersichtFabrik());
    TPipelineFactory::AddFactory(KoreKontoblattFabrik());
    // The archive's documents of the cost-account sheets come through its public functions.
    BelegarchivBerechnen().Quelle = ArchivBelegAusCache;
    BelegarchivBerechnen().CacheLeeren = [] { glbActionMgr()->CallPublicFunction(QStringLiteral("PPClearBelegeCache")); };
    // The main window calls this with the list id of the chosen entry, and the evaluation window
    // opens with that window as its last argument.
    FMainFibuListenDruck() = [](TfmMainFibu* main, int16_t listenId, bool einKonto) {
        TfmBuchhaltungAuswertung::Oeffnen(listenId, einKonto, main);
    };
    FExportB::Installieren();
    GSBetrieb::Installieren();
}

void Entfernen()
{
    // Open windows can still print, so they have to go before the factories and hooks they use.
    TfmBuchhaltungAuswertung::AlleSchliessen();
    FExportB::Entfernen();
    GSBetrieb::Entfernen();
    // Emptied hooks keep the main window and the log dialog from calling into this module after
    // its removal.
    FMainFibuListenDruck() = nullptr;
    FProtokollD::ProtokollDrucken = nullptr;
    FibuListenDatenEntfernen();
    // The factory functions are called again to name what is to be removed. JournalFabrik, for
    // one, hands out the same instance each time, so this is the object added before.
    TPipelineFactory::RemoveFactory(JournalFabrik());
    TPipelineFactory::RemoveFactory(OPListeFabrik());
    TPipelineFactory::RemoveFactory(BuchungszaehlerFabrik());
    TPipelineFactory::RemoveFactory(GetraenkesteuerFabrik());
    TPipelineFactory::RemoveFactory(MossFabrik());
    TPipelineFactory::RemoveFactory(DienstgebernummernFabrik());
    TPipelineFactory::RemoveFactory(ZahlungsbilanzFabrik());
    TPipelineFactory::RemoveFactory(KoreJournalFabrik());
    TPipelineFactory::RemoveFactory(KonzernkontoUmsatzFabrik());
    TPipelineFactory::RemoveFactory(RatenuebersichtFabrik());
    TPipelineFactory::RemoveFactory(KoreKontoblattFabrik());
    BelegarchivBerechnen().Quelle = nullptr;
    BelegarchivBerechnen().CacheLeeren = nullptr;
    // Cleared last, when neither the source nor the hook for emptying the cache is set any more.
    BelegarchivBerechnen().ClearAllCache();
}

} // namespace Auswertung
