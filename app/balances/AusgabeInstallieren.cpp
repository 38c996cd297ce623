#include "app/balances/AusgabeInstallieren.h"

#include "app/balances/FKontenNummernkreiseAendern.h"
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
}

void Entfernen()
{
    FMainFibuModulBefehle().remove(kNummernkreise);
    Ratenplan::Entfernen();
}

} // namespace BilanzAusgabe
