#include "app/banking/BankingInstallieren.h"

#include "app/banking/EBDatei.h"
#include "app/banking/EBListe.h"
#include "app/banking/SepaMgr.h"

namespace Banking {

void Installieren(const std::function<void(const QString&)>& nichtVerfuegbar)
{
    // The payment list of a file is printed by the list print of a later part.
    TZVtoSepaMgr::ZahlungslisteDrucken() = [nichtVerfuegbar](TZVtoSepaMgr&) {
        nichtVerfuegbar(QStringLiteral("Der Druck der Zahlungsliste einer Bankdatei"));
    };
    // The payment list and the accompanying note of the older bank files print with the client's
    // forms of their lists.
    EB::EBListenInstallieren();
    EB::ListeDrucken() = [](int liste) { EB::DruckeEBFormular(liste); };
}

void Entfernen()
{
    TZVtoSepaMgr::ZahlungslisteDrucken() = nullptr;
    EB::ListeDrucken() = nullptr;
    EB::EBListenEntfernen();
}

} // namespace Banking
