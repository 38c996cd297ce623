/*
 * Puts handlers for the journal check, the conversion and the balance recomputations into the main
 * window's command table. Registration itself starts no work; a handler runs when its command is
 * called, and the recomputations hold a wait scope meanwhile.
 */
#include "JournalBefehle.h"

#include "FJournalKorrekturErgebnis.h"
#include "JournalKorrektur2.h"
#include "SaldenNeuBerechnen.h"

#include "app/mainwindow/FMainFibu.h"
#include "platform/WaitIndicator.h"

namespace {

// The gross test run: the switch holds only for this one recomputation, also when it fails.
void JournalBefehlSaldenBrutto()
{
    // Declared before the switch is set, so its destructor runs on every way out, after the wait
    // scope has ended. It sets false, not the earlier value.
    struct Zuruecksetzen {
        ~Zuruecksetzen() { glbEinAusBRUTTOtest = false; }
    } zuruecksetzen;
    glbEinAusBRUTTOtest = true;
    TWaitScope warten;
    SaldenNeuBerechnen(true);
}

} // namespace

void JournalBefehleInstallieren()
{
    auto& befehle = FMainFibuModulBefehle();
    // The first argument of JournalPruefen decides: false only checks, true converts.
    befehle.insert(QStringLiteral("miJournalPruefen2"), [](TfmMainFibu* main) { JournalPruefen(false, main); });
    befehle.insert(QStringLiteral("miJournalPruefen2Conver"), [](TfmMainFibu* main) { JournalPruefen(true, main); });
    befehle.insert(QStringLiteral("Saldenneuberechnen1"), [](TfmMainFibu*) {
        TWaitScope warten;
        SaldenNeuBerechnen(false);
    });
    befehle.insert(QStringLiteral("Saldenneuberechnenquick1"), [](TfmMainFibu*) {
        TWaitScope warten;
        SaldenNeuBerechnen(true);
    });
    befehle.insert(QStringLiteral("miInternEinAusSaldenneuberechnenquickBrutto"),
                   [](TfmMainFibu*) { JournalBefehlSaldenBrutto(); });
    befehle.insert(QStringLiteral("miZwischenkontoCheck"), [](TfmMainFibu*) { TJournalKorrektur2::CheckEAUmbKonten(); });
}
