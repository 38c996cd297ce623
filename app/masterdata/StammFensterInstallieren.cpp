#include "app/masterdata/StammFensterInstallieren.h"

#include "app/masterdata/FMandant.h"
#include "app/shell/FMainShared.h"

#include "base/controls/MkCtrlsSpeed.h"

void StammFensterInstallieren()
{
    StammListeBefehl<TfmMandantB>("miStammdatenSystemeinstellungenMandanten");
    RegisterSpeedSelectKey(TFormClass::Of<TfmMandantB>(), MandantSpeedSelectKey);
    ShellHooks().MandantWaehlen = MandantWaehlen;
}
