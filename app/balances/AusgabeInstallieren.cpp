#include "app/balances/AusgabeInstallieren.h"

#include "app/balances/FKontenNummernkreiseAendern.h"
#include "app/balances/KoreFibuSaldoDruck.h"
#include "app/balances/RatenplanDruck.h"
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
}

void Entfernen()
{
    FMainFibuModulBefehle().remove(kNummernkreise);
    Ratenplan::Entfernen();
    KoreFibuSaldo::Entfernen();
}

} // namespace BilanzAusgabe
