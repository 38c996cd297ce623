/*
 * Switches the process-wide print settings for the lifetime of one TDruckRahmen and undoes the
 * switch in its destructor. The constructor sets currency, second pass and snapshot; Belegarchiv
 * and SetzeBuchungsjahr are optional steps after it. Lists read the state through DruckWaehrung,
 * PassTwoEinstellung and AktBuchungsJahr, so the frame must outlive the print.
 */
#include "app/accountingreports/AuswertungDruckRahmen.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "plugins/actions/ActionMgr.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

namespace Auswertung {

TDruckWaehrung& DruckWaehrung()
{
    static TDruckWaehrung w = TDruckWaehrung::keine;
    return w;
}

bool& PassTwoEinstellung()
{
    // Every report prints in two passes until a print of the evaluations window says otherwise.
    static bool an = true;
    return an;
}

TDruckRahmen::TDruckRahmen(bool sekundaer, bool passTwo)
    : fAltePassTwoEinstellung(PassTwoEinstellung()), fAltesBuchungsjahr(AktBuchungsJahr)
{
    DruckWaehrung() = sekundaer ? TDruckWaehrung::sekundaer : TDruckWaehrung::primaer;
    PassTwoEinstellung() = passTwo;
    // The print reads one state of the books; inside a caller's snapshot or transaction it
    // already does.
    if (!SnapshotActive()) {
        BeginSnapshot();
        fSnapshot = true;
    }
}

TDruckRahmen::~TDruckRahmen()
{
    // The archive goes back to fixed values, not to remembered ones, and only if this frame had
    // switched it.
    if (fBelegarchiv) {
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegSetVerknuepfteMitDrucken"), {QString()});
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegSetZFlowProtokoll"), {true});
        BelegarchivDruckModusOhneVertraulich = false;
    }
    // The print's snapshot ends with it, also when the print failed inside it.
    if (fSnapshot)
        AbortAnySnapshot();
    // This runs before the member fBuchungsjahr is destroyed, so the global never points to a
    // freed year.
    AktBuchungsJahr = fAltesBuchungsjahr;
    DruckWaehrung() = TDruckWaehrung::keine;
    PassTwoEinstellung() = fAltePassTwoEinstellung;
}

void TDruckRahmen::Belegarchiv(bool workflow, bool hausintern)
{
    // Set before the calls below, so that the destructor resets the archive even when one of them
    // raises.
    fBelegarchiv = true;
    BelegarchivDruckModusOhneVertraulich = !hausintern;
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegSetZFlowProtokoll"), {workflow});
    const QString verknuepfte = MandantDivEinstellung2 ? MandantDivEinstellung2->LVerknuepfteBelegeDrucken().trimmed() : QString();
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegSetVerknuepfteMitDrucken"), {verknuepfte});
}

TBuchungsjahr& TDruckRahmen::SetzeBuchungsjahr(int32_t buchungsjahrID)
{
    auto bj = std::make_unique<TBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4});
    bj->SetKeyID(buchungsjahrID);
    bj->GetPB()->Curr();
    // A zero id or a failed read raises before the global is touched, and the previous year stays
    // current.
    if (buchungsjahrID == 0 || bj->GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Bitte ein Buchungsjahr auswählen!"));
    // The frame owns the year. A second call replaces it, yet the destructor still restores the
    // year from before the frame.
    fBuchungsjahr = std::move(bj);
    AktBuchungsJahr = fBuchungsjahr.get();
    return *fBuchungsjahr;
}

} // namespace Auswertung
