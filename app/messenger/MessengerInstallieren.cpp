#include "app/messenger/MessengerInstallieren.h"

#include "app/masterdata/StammFensterInstallieren.h"
#include "app/messenger/FAusgabemedium.h"
#include "app/messenger/MassMessenger.h"

#include "base/controls/MkCtrlsSpeed.h"

void MassMessengerInstallieren()
{
    MassMessageListenRegistrieren();
    StammListeBefehl<TfmAusgabemediumB>("miExtrasImportFormularverwaltungAusgabemedien");
    // A typed number finds the medium of that code; anything else reads as 0.
    RegisterSpeedSelectKey(TFormClass::Of<TfmAusgabemediumB>(), [](const QString& text, int8_t& keyNo, TKeyBuffer& key) {
        TBaseAusgabemedium::MakeKeyCode(keyNo, key, text.trimmed().toInt());
    });
}

void MassMessengerEntfernen() { MassMessageListenEntfernen(); }
