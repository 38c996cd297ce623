#include "app/bwa/BWAInstallieren.h"

#include "app/bwa/FDruckenEAGliederungD.h"
#include "app/bwa/FEAFormelEditD.h"
#include "app/bwa/FEAGldAuswResult.h"
#include "app/bwa/EAGldAuswVorbild.h"
#include "app/bwa/EAGldBerichtQuickPrint.h"
#include "app/bwa/FEAGldBericht.h"
#include "app/bwa/FEAGldBerichtZeileD.h"
#include "app/bwa/FEAGldAuswertungB.h"
#include "app/bwa/FErwGliederungExport.h"
#include "app/evaluation/EAGldAuswResultDruck.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/structureeditors/FEAGldAuswZeilenD.h"
#include "app/structureeditors/FEAGliederungEditD.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlFirma.h"

namespace BWA {

namespace {

bool einAusMandant() { return firmenStamm && firmenStamm->fEinAus_Modus; }

// A cash-basis client prints its P&L and its balance sheet as structure evaluations, without an
// evaluation window: those two list entries start the quick print; every other list opens as
// the lists' own module says.
struct TEinAusListen {
    std::function<void(TfmMainFibu*, int16_t, bool)> vorher;
    void operator()(TfmMainFibu* main, int16_t listenId, bool einKonto) const
    {
        if ((listenId == 21 || listenId == 22) && einAusMandant())
            return EAGldBerichtQuickPrint::QuickPrint(listenId == 21 ? qpGuV : qpBilanz);
        if (vorher)
            vorher(main, listenId, einKonto);
    }
};

} // namespace

void Installieren(std::function<void(const QString&)> nichtVerfuegbar)
{
    TfmEAGldBerichtZeileD::NichtVerfuegbar() = nichtVerfuegbar;
    ErwGliederungExportFenster::Installieren();
    EAGldAuswResultDruck::Installieren();
    // A form layout moving onto a successor template takes the successor's evaluations; a
    // template brought up to date is stored again with its evaluations.
    LayoutAuswertungen() = {&EAGldAuswVorbild::DeleteOldAuswertungenBeforeSync, &EAGldAuswVorbild::SyncItAuswertungen,
                            [](TEAGliederungEx& root) { EAGldAuswVorbild::GliederungAlsVorbild(root, true); },
                            [](const QString& guid) { TEAGldAuswDefinition::ImportItSpaltenDef(guid); },
                            &EAGldAuswVorbild::AuswertungenEntfernen, &EAGldAuswVorbild::AuswertungenAusArchiv};
    // An evaluation that is a template of its own writes its saved row format to the template.
    EAGldAuswVorbildSchreiben() = [](TEAGldAuswDefinition& def, const QString& ordner) { EAGldAuswVorbild::AuswertungSchreiben(def, ordner); };
    // The standard structures first: an evaluation reads them.
    // The reports of evaluation selections.
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammFormulargestaltungBerichte"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmEAGldBerichtB>(), main);
    });
    // The lists of the evaluations and of the column definitions.
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammTestsonstigesKennzahlenauswertungen"), [](TfmMainFibu* main) {
        TfmEAGldAuswertungB::Oeffnen(main, false);
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammFormulargestaltungSpaltendefinitionen"), [](TfmMainFibu* main) {
        StdGliederungen::UpdateStdGliederungen();
        TfmEAGldAuswertungB::Oeffnen(main, true);
    });
    // The structures built from formulas: the formula collection and the form layouts.
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammTestsonstigesFormelsammlung"), [](TfmMainFibu* main) {
        StdGliederungen::UpdateStdGliederungen();
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmEAFormelnB>(), main);
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammFormulargestaltungFormularlayout"), [](TfmMainFibu* main) {
        StdGliederungen::UpdateStdGliederungen();
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmEAAuswertungB>(), main);
    });
    // The rows of an evaluation choose their form layout in its list.
    TfmEAGldAuswZeilenD::AuswahlBrowse() = TFormClass::Of<TfmEAAuswertungB>();
    // A number typed into a look-up edit of these lists finds the root of its kind.
    RegisterSpeedSelectKey(TFormClass::Of<TfmEAFormelnB>(), [](const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer) {
        TfmBaseEAGliederungB::SchnellwahlSchluessel(gtFormeln, text, keyNo, keyBuffer);
    });
    RegisterSpeedSelectKey(TFormClass::Of<TfmEAAuswertungB>(), [](const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer) {
        TfmBaseEAGliederungB::SchnellwahlSchluessel(gtAuswertung, text, keyNo, keyBuffer);
    });
    // The quick print of the GL-account structures.
    // The tax form E1a from the basis structure.
    DruckenEAGliederung::Installieren();
    FMainFibuModulBefehle().insert(QStringLiteral("acAuswertungenSachGLD"), [](TfmMainFibu*) { EAGldBerichtQuickPrint::QuickPrint(qpSachGld); });
    FMainFibuModulBefehle().insert(QStringLiteral("acAuswertungEAKostenstellen"),
                                   [](TfmMainFibu*) { EAGldBerichtQuickPrint::QuickPrint(qpSachGld_KST); });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWAAuswertungenRP"), [](TfmMainFibu* main) {
        StdGliederungen::UpdateStdGliederungen();
        TfmEAGldAuswResult::Oeffnen(main);
    });
    // After the lists' own module: it opens every other list (without it the main window says
    // that the lists are not available).
    if (FMainFibuListenDruck())
        FMainFibuListenDruck() = TEinAusListen {FMainFibuListenDruck()};
}

void Entfernen()
{
    if (const auto* listen = FMainFibuListenDruck().target<TEinAusListen>())
        FMainFibuListenDruck() = listen->vorher;
    if (TfmEAGldAuswResult* offen = TfmEAGldAuswResult::Aktuell())
        delete offen;
    FMainFibuModulBefehle().remove(QStringLiteral("miBWAAuswertungenRP"));
    FMainFibuModulBefehle().remove(QStringLiteral("miBWASammTestsonstigesFormelsammlung"));
    FMainFibuModulBefehle().remove(QStringLiteral("miBWASammFormulargestaltungFormularlayout"));
    FMainFibuModulBefehle().remove(QStringLiteral("acAuswertungenSachGLD"));
    FMainFibuModulBefehle().remove(QStringLiteral("acAuswertungEAKostenstellen"));
    FMainFibuModulBefehle().remove(QStringLiteral("miBWASammFormulargestaltungBerichte"));
    FMainFibuModulBefehle().remove(QStringLiteral("miBWASammTestsonstigesKennzahlenauswertungen"));
    FMainFibuModulBefehle().remove(QStringLiteral("miBWASammFormulargestaltungSpaltendefinitionen"));
    TfmEAGldAuswZeilenD::AuswahlBrowse() = TFormClass();
    TfmEAGldBerichtZeileD::NichtVerfuegbar() = {};
    ErwGliederungExportFenster::Entfernen();
    DruckenEAGliederung::Entfernen();
    EAGldAuswResultDruck::Entfernen();
    LayoutAuswertungen() = {};
    EAGldAuswVorbildSchreiben() = {};
}

} // namespace BWA
