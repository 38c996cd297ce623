/*
 * Hooks the year-end and repair tools into the main form by filling its table of module commands,
 * keyed by menu item name, and takes the same entries out again. The handlers capture nothing:
 * each gets the main form as its argument when the command runs and passes it on where the tool
 * takes an owner. Both directions use the same string constants, so a key cannot differ between
 * inserting and removing.
 */
#include "app/yearendtools/JahresWerkzeuge.h"

#include "app/yearendtools/FBelegnummernpruefung.h"
#include "app/yearendtools/FFremdwaehrungsbewertung.h"
#include "app/yearendtools/FPerssammZuordnen.h"
#include "app/yearendtools/KBWaehrungUmrechnen.h"
#include "app/yearendtools/MahnungRueckgaengig.h"
#include "app/yearendtools/NullOPAusgleich.h"
#include "app/yearendtools/OPDiffTage.h"
#include "app/yearendtools/UVAKorrektur.h"

#include "app/mainwindow/FMainFibu.h"

namespace JahresWerkzeuge {

namespace {

const QString kFremdwaehrung = QStringLiteral("miBuchenFremdwaehrungsbewertung");
const QString kOPSumme0 = QStringLiteral("miOPSumme0Ausgleichen");
const QString kBelegnummern = QStringLiteral("miAuswertungenJournaleBelegnummernpruefung");
const QString kUVAKorr = QStringLiteral("miMwstPeriodegedruckteUVA");
const QString kMahnung = QStringLiteral("miMahnungRckgngig");
const QString kSteuerkonto = QStringLiteral("miSteuerkontoWhrungumrechnen");
const QString kOPDiff = QStringLiteral("miSucheOPDiffTage");
const QString kBenford = QStringLiteral("miBetriebswirtschaftlicheAuswertungenAuswertungBA");

} // namespace

void Installieren()
{
    auto& befehle = FMainFibuModulBefehle();
    befehle.insert(kFremdwaehrung, [](TfmMainFibu* main) { TfmFremdwaehrungsbewertung::MenueBefehl(main); });
    befehle.insert(kOPSumme0, [](TfmMainFibu*) { NullOPAusgleich::MenueBefehl(); });
    befehle.insert(kBelegnummern, [](TfmMainFibu* main) { TfmBelegnummernpruefung::Oeffnen(main, false); });
    befehle.insert(kUVAKorr, [](TfmMainFibu* main) { UVAKorrektur::MenueBefehl(main); });
    befehle.insert(kMahnung, [](TfmMainFibu* main) { MahnungRueckgaengig::MenueBefehl(main); });
    befehle.insert(kSteuerkonto, [](TfmMainFibu* main) { KBWaehrungUmrechnen::MenueBefehl(main); });
    befehle.insert(kOPDiff, [](TfmMainFibu* main) { OPDiffTage::MenueBefehl(main); });
    // Opens the same dialog as kBelegnummern; the flag true is the one difference between the two
    // commands.
    befehle.insert(kBenford, [](TfmMainFibu* main) { TfmBelegnummernpruefung::Oeffnen(main, true); });
    TfmPerssammZuordnen::Installieren();
}

// Takes out the keys that Installieren put in, then undoes the installation of
// TfmPerssammZuordnen. A command added to Installieren needs its line here as well, or its handler
// stays in the table.
void Entfernen()
{
    auto& befehle = FMainFibuModulBefehle();
    befehle.remove(kFremdwaehrung);
    befehle.remove(kOPSumme0);
    befehle.remove(kBelegnummern);
    befehle.remove(kBenford);
    befehle.remove(kUVAKorr);
    befehle.remove(kMahnung);
    befehle.remove(kSteuerkonto);
    befehle.remove(kOPDiff);
    TfmPerssammZuordnen::Entfernen();
}

} // namespace JahresWerkzeuge
