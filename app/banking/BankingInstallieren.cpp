#include "app/banking/BankingInstallieren.h"

#include "app/banking/Bankverzeichnis.h"
#include "app/banking/EBDatei.h"
#include "app/banking/EBListe.h"
#include "app/banking/ZVListe.h"

namespace Banking {

void Installieren()
{
    // The payment and collection lists of the runs of a SEPA file.
    ZVListe::Installieren();
    // The payment list and the accompanying note of the older bank files print with the client's
    // forms of their lists.
    EB::EBListenInstallieren();
    EB::ListeDrucken() = [](int liste) { EB::DruckeEBFormular(liste); };
    // "Banken zusammenfassen..." merges the Austrian banks and reads the national bank lists.
    Bankverzeichnis::Installieren();
}

void Entfernen()
{
    Bankverzeichnis::Entfernen();
    ZVListe::Entfernen();
    EB::ListeDrucken() = nullptr;
    EB::EBListenEntfernen();
}

} // namespace Banking
