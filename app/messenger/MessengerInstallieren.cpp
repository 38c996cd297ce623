/*
 * Connects the mass mailings to the program: the lists are registered first, then the window
 * commands and the typed-number search over the output media are set up. Removal takes the
 * settings command out before it removes the lists.
 */
#include "app/messenger/MessengerInstallieren.h"

#include "app/masterdata/StammFensterInstallieren.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/messenger/FAusgabeTree.h"
#include "app/messenger/FAusgabemedium.h"
#include "app/messenger/MassMessenger.h"

#include "base/controls/MkCtrlsSpeed.h"

void MassMessengerInstallieren()
{
    MassMessageListenRegistrieren();
    StammListeBefehl<TfmAusgabemediumB>("miExtrasImportFormularverwaltungAusgabemedien");
    FMainFibuModulBefehle().insert(QStringLiteral("miMassMessageEinstellungen"), [](TfmMainFibu*) { MassenversandEinstellungen(true); });
    // A typed number finds the medium of that code; anything else reads as 0.
    RegisterSpeedSelectKey(TFormClass::Of<TfmAusgabemediumB>(), [](const QString& text, int8_t& keyNo, TKeyBuffer& key) {
        // Surrounding blanks are trimmed first, so " 50 " looks for code 50.
        TBaseAusgabemedium::MakeKeyCode(keyNo, key, text.trimmed().toInt());
    });
}

void MassMessengerEntfernen()
{
    FMainFibuModulBefehle().remove(QStringLiteral("miMassMessageEinstellungen"));
    MassMessageListenEntfernen();
}
