#include "app/banking/BankingInstallieren.h"

#include "app/banking/SepaMgr.h"

namespace Banking {

void Installieren(const std::function<void(const QString&)>& nichtVerfuegbar)
{
    // The payment list of a file is printed by the list print of a later part.
    TZVtoSepaMgr::ZahlungslisteDrucken() = [nichtVerfuegbar](TZVtoSepaMgr&) {
        nichtVerfuegbar(QStringLiteral("Der Druck der Zahlungsliste einer Bankdatei"));
    };
}

void Entfernen() { TZVtoSepaMgr::ZahlungslisteDrucken() = nullptr; }

} // namespace Banking
