#include "app/masterdata/StammFensterInstallieren.h"

#include "app/masterdata/FMandant.h"
#include "app/masterdata/FRaten.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/shell/FMainShared.h"

#include "base/controls/MkCtrlsSpeed.h"

void StammFensterInstallieren()
{
    StammListeBefehl<TfmMandantB>("miStammdatenSystemeinstellungenMandanten");
    RegisterSpeedSelectKey(TFormClass::Of<TfmMandantB>(), MandantSpeedSelectKey);
    ShellHooks().MandantWaehlen = MandantWaehlen;
    StammListeBefehl<TfmKUZahlungsbedingungB>("miStammdatenKundenZahlungsbedingungen");
    StammListeBefehl<TfmLIZahlungsbedingungB>("miStammdatenLieferantenZahlungsbedingungen");
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesRatenBarwertrechner"), [](TfmMainFibu*) { RatenRechnerZeigen(); });
}
