#include "app/bwa/BWAInstallieren.h"

#include "app/bwa/FEAGldAuswResult.h"
#include "app/bwa/EAGldBerichtQuickPrint.h"
#include "app/bwa/FEAGldBericht.h"
#include "app/bwa/FEAGldBerichtZeileD.h"
#include "app/bwa/FErwGliederungExport.h"
#include "app/evaluation/EAGldAuswResultDruck.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/structures/StdGliederungen.h"

namespace BWA {

void Installieren(std::function<void(const QString&)> nichtVerfuegbar)
{
    TfmEAGldAuswResult::NichtVerfuegbar() = nichtVerfuegbar;
    TfmEAGldBerichtZeileD::NichtVerfuegbar() = nichtVerfuegbar;
    ErwGliederungExportFenster::Installieren(std::move(nichtVerfuegbar));
    EAGldAuswResultDruck::Installieren();
    // The standard structures first: an evaluation reads them.
    // The reports of evaluation selections.
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammFormulargestaltungBerichte"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmEAGldBerichtB>(), main);
    });
    // The quick print of the GL-account structures.
    FMainFibuModulBefehle().insert(QStringLiteral("acAuswertungenSachGLD"), [](TfmMainFibu*) { EAGldBerichtQuickPrint::QuickPrint(qpSachGld); });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWAAuswertungenRP"), [](TfmMainFibu* main) {
        StdGliederungen::UpdateStdGliederungen();
        TfmEAGldAuswResult::Oeffnen(main);
    });
}

void Entfernen()
{
    if (TfmEAGldAuswResult* offen = TfmEAGldAuswResult::Aktuell())
        delete offen;
    FMainFibuModulBefehle().remove(QStringLiteral("miBWAAuswertungenRP"));
    FMainFibuModulBefehle().remove(QStringLiteral("acAuswertungenSachGLD"));
    FMainFibuModulBefehle().remove(QStringLiteral("miBWASammFormulargestaltungBerichte"));
    TfmEAGldAuswResult::NichtVerfuegbar() = {};
    TfmEAGldBerichtZeileD::NichtVerfuegbar() = {};
    ErwGliederungExportFenster::Entfernen();
    EAGldAuswResultDruck::Entfernen();
}

} // namespace BWA
