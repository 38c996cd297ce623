#include "app/accountingreports/AuswertungInstallieren.h"

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/mainwindow/FMainFibu.h"

namespace Auswertung {

void Installieren()
{
    FMainFibuListenDruck() = [](TfmMainFibu* main, int16_t listenId, bool einKonto) {
        TfmBuchhaltungAuswertung::Oeffnen(listenId, einKonto, main);
    };
}

void Entfernen()
{
    TfmBuchhaltungAuswertung::AlleSchliessen();
    FMainFibuListenDruck() = nullptr;
}

} // namespace Auswertung
