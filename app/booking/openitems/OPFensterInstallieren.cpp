/*
 * Connects main window commands and hooks of other windows to the open-item and journal windows,
 * by storing lambdas that run when the user triggers them. Nothing is opened here, and the call
 * has to come before the commands are used.
 */
#include "app/booking/openitems/OPFensterInstallieren.h"

#include "app/booking/FJournalSucheD.h"
#include "app/booking/FJournalZeilenB.h"
#include "app/booking/openitems/FOPBewegungB.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/booking/openitems/FSachkontoOPZusInfo.h"
#include "app/booking/openitems/SachkontoOPZusammenfuehren.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/forms/FBaseBrowse.h"

#include <memory>

void OPFensterInstallieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miOPBearbeitung"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmOPHeaderEditorB>(), main);
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miJournal"), [](TfmMainFibu* main) { TfmJournalZeilenB::Oeffnen(main); });
    JournalSucheErgebnisInstallieren();
    OPBewegungJournalsuche = [](int32_t opHeaderID) { TfmJournalSucheD::ShowSingleOP(opHeaderID); };
    TfmSachkontoB::OPZusammenfuehren() = [](TKonto& konto, TfmSachkontoB*) { SachkontoOPZusammenfuehren(konto); };
    // The answer tells whether the user confirmed. On cancel datum stays untouched, so the caller
    // must not read it after false. The unique_ptr frees the dialog on both paths.
    TfmSachkontoB::OPNummernDatum() = [](TDateTime& datum) {
        std::unique_ptr<TfmSachkontoOPZusInfo> info(TFormBase::CreateForm<TfmSachkontoOPZusInfo>(nullptr));
        if (info->ShowModal() != mrOk)
            return false;
        datum = info->Datum();
        return true;
    };
}
