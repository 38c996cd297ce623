/*
 * Merges open items of a G/L account: it asks for a date, lets the user pick items in the
 * settlement dialog and then has the dialog's merge object create the result. Cancelling either
 * dialog ends the run before that step.
 */
#include "app/booking/openitems/SachkontoOPZusammenfuehren.h"

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/FSachkontoOPZusInfo.h"
#include "app/settlement/OPAusgleich.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtWidgets/QCheckBox>

#include <memory>

void SachkontoOPZusammenfuehren(TKonto& konto)
{
    std::unique_ptr<TfmSachkontoOPZusInfo> info(TFormBase::CreateForm<TfmSachkontoOPZusInfo>(nullptr));
    if (info->ShowModal() != mrOk)
        return;
    const TDateTime datum = info->Datum();
    info.reset();
    std::unique_ptr<TfmOPAusgleich4> dlg(TFormBase::CreateForm<TfmOPAusgleich4>(nullptr));
    // The merge object is obtained from the dialog, so it is used only while dlg exists, including
    // the final call after ShowModal.
    TOPZusammenfuehrung* opz = dlg->OPZusammenfuehrung();
    opz->SKonto(&konto);
    // The payment side is never stored: it only carries account, currency and date to the engine.
    TKontoBewegung zahlung;
    zahlung.Init();
    zahlung.SKonto(&konto);
    zahlung.SWaehrung(konto.LWaehrung());
    zahlung.SBelegdatum(datum);
    opz->SZahlungsKB(&zahlung);
    dlg->SKontoBewegung(&zahlung);
    dlg->NichtBuchen = true;
    dlg->cbAutoClose->setChecked(false);
    dlg->cbAutoClose->setEnabled(false);
    if (dlg->ShowModal() == mrOk)
        opz->ErstelleSachkontoOPZusammenfuehrung();
}
