#include "app/balances/AusgabeInstallieren.h"

#include "app/balances/FKontenNummernkreiseAendern.h"
#include "app/balances/KoreFibuSaldoDruck.h"
#include "app/balances/RatenplanDruck.h"
#include "app/balances/Saldenbestaetigung.h"
#include "app/balances/Saldenliste.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/forms/UiServices.h"
#include "platform/WaitIndicator.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace BilanzAusgabe {

namespace {
const QString kNummernkreise = QStringLiteral("miInternKontenNummernkreisAendern");
const QString kEinAusTest = QStringLiteral("miEinAusSaldo000Test1");

// The cash-basis diagnostic of the internal menu: the days on which the total of the evidence
// and clearing accounts changes, shown and put on the clipboard for the service staff.
void einAusSaldoTest()
{
    QString text;
    {
        TWaitScope warten;
        text = TSaldoListeStatic::TestEinAusKontenNull();
    }
    UiServices().MessageDlg(text, mtInformation, mbOKOnly, 0);
    QGuiApplication::clipboard()->setText(text);
}
} // namespace

void Installieren()
{
    FMainFibuModulBefehle().insert(kNummernkreise, [](TfmMainFibu*) { KontenNummernkreiseAendern(); });
    FMainFibuModulBefehle().insert(kEinAusTest, [](TfmMainFibu*) { einAusSaldoTest(); });
    SaldenlisteExportRegistrieren();
    Ratenplan::Installieren();
    KoreFibuSaldo::Installieren();
    Saldenbestaetigung::Installieren();
}

void Entfernen()
{
    FMainFibuModulBefehle().remove(kNummernkreise);
    FMainFibuModulBefehle().remove(kEinAusTest);
    Ratenplan::Entfernen();
    KoreFibuSaldo::Entfernen();
    Saldenbestaetigung::Entfernen();
}

} // namespace BilanzAusgabe
