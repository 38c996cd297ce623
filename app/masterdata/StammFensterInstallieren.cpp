#include "app/masterdata/StammFensterInstallieren.h"

#include "app/masterdata/FBank.h"
#include "app/masterdata/FBereich.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FMahnungText.h"
#include "app/masterdata/FMandant.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FRaten.h"
#include "app/masterdata/FVZOptionen.h"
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
    StammListeBefehl<TfmNationB>("miStammdatenTabellenallgemeinNationen");
    StammListeBefehl<TfmAnredeB>("miStammdatenTabellenallgemeinAnreden");
    StammListeBefehl<TfmBankB>("miStammdatenTabellenallgemeinBanken");
    StammListeBefehl<TfmPlzB>("miStammdatenTabellenallgemeinPostleitzahlen");
    StammListeBefehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
    StammListeBefehl<TfmKostenartB>("miKostenart");
    StammListeBefehl<TfmKUBereichB>("miStammdatenKundenBereiche");
    StammListeBefehl<TfmLIBereichB>("miStammdatenLieferantenBereiche");
    StammListeBefehl<TfmVZOptionenB>("miStammdatenTabellenAllgemeinSEPAVerwendungszweckOptionen");
    for (auto [befehl, stufe] : {std::pair {"miStammdatenKundenTextefuerSaldenbestaetigung", 999},
                                 std::pair {"miStammdatenKundenTextefuerBankeinzugsmitteilung", 998},
                                 std::pair {"miStammdatenLieferantenTextefuerUeberweisungsmitt", 997}})
        FMainFibuModulBefehle().insert(QString::fromLatin1(befehl), [stufe = stufe](TfmMainFibu*) { MahnungTexteZeigen(stufe); });
    FremdsprachenOeffnen() = [](TFormCustomDetail* form, QWidget* button, int art, const QString& label, int32_t tabID) {
        TFremdsprachenTextConfig c;
        c.items.push_back({art, label.isEmpty() ? QStringLiteral("Bezeichnung:") : label, false});
        FremdsprachenTexteZeigen(form, button, c, tabID);
    };
}
