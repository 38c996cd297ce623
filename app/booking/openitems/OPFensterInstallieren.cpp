#include "app/booking/openitems/OPFensterInstallieren.h"

#include "app/booking/FJournalSucheD.h"
#include "app/booking/FJournalZeilenB.h"
#include "app/booking/openitems/FOPBewegungB.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/booking/openitems/SachkontoOPZusammenfuehren.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/forms/FBaseBrowse.h"

void OPFensterInstallieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miOPBearbeitung"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmOPHeaderEditorB>(), main);
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miJournal"), [](TfmMainFibu* main) { TfmJournalZeilenB::Oeffnen(main); });
    JournalSucheErgebnisInstallieren();
    OPBewegungJournalsuche = [](int32_t opHeaderID) { TfmJournalSucheD::ShowSingleOP(opHeaderID); };
    TfmSachkontoB::OPZusammenfuehren() = [](TKonto& konto, TfmSachkontoB*) { SachkontoOPZusammenfuehren(konto); };
}
