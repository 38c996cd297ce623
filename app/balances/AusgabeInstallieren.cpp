#include "app/balances/AusgabeInstallieren.h"

#include "app/balances/FKontenNummernkreiseAendern.h"
#include "app/balances/KoreFibuSaldoDruck.h"
#include "app/balances/RatenplanDruck.h"
#include "app/balances/Saldenbestaetigung.h"
#include "app/mainwindow/FMainFibu.h"

namespace BilanzAusgabe {

namespace {
const QString kNummernkreise = QStringLiteral("miInternKontenNummernkreisAendern");
}

void Installieren()
{
    FMainFibuModulBefehle().insert(kNummernkreise, [](TfmMainFibu*) { KontenNummernkreiseAendern(); });
    Ratenplan::Installieren();
    KoreFibuSaldo::Installieren();
    Saldenbestaetigung::Installieren();
}

void Entfernen()
{
    FMainFibuModulBefehle().remove(kNummernkreise);
    Ratenplan::Entfernen();
    KoreFibuSaldo::Entfernen();
    Saldenbestaetigung::Entfernen();
}

} // namespace BilanzAusgabe
