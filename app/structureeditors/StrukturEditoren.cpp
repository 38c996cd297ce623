/*
 * Fills the main window's command table so that each menu item name leads to a function opening
 * the matching structure editor or list. Most of the lists go through one helper, which brings the
 * standard structures up to date before the window appears. The same pass registers, per list
 * class, the function that turns typed text into a search key, and sets up the format sets with
 * their option frames and synchronisation. Entfernen deletes the two basis editors if they are
 * open, then resets the hooks and the synchronisation.
 */
#include "app/structureeditors/StrukturEditoren.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/structureeditors/EAFormatVorbild.h"
#include "app/structureeditors/FEAFormatOptionFrames.h"
#include "app/structureeditors/FEAFormatierungD.h"
#include "app/structureeditors/FEAGliederungEditD.h"
#include "app/structureeditors/FEAKontozuordnungEdit2D.h"
#include "app/structureeditors/FEAKostenartzuordnungEdit2D.h"
#include "app/structureeditors/FGliederkopf.h"
#include "app/structures/StdGliederungen.h"

#include "base/controls/MkCtrlsSpeed.h"

namespace StrukturEditoren {

namespace {

// B only selects the window class the callback is registered under; the key itself comes from the
// shared SchnellwahlSchluessel, steered by art. The kind is captured by value because the callback
// runs long after this function has returned.
template <class B>
void schnellwahl(TEAGliederungArt art)
{
    RegisterSpeedSelectKey(TFormClass::Of<B>(), [art](const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer) {
        TfmBaseEAGliederungB::SchnellwahlSchluessel(art, text, keyNo, keyBuffer);
    });
}

// The update sits inside the command, so it runs at every click and not once at installation. It
// comes before the window is created or shown, so the list does not open on structures that are
// still out of date.
template <class B>
void gliederungsListe(const char* befehl)
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(befehl), [](TfmMainFibu* main) {
        StdGliederungen::UpdateStdGliederungen();
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<B>(), main);
    });
}

} // namespace

void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miBWAStFinanzbuchhaltungBasisgliederungSachkonten"),
                                   [](TfmMainFibu* main) { TfmEAKontozuordnungEdit2D::Oeffnen(main); });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammKostenrechnungBasisgliederungKostenarten"),
                                   [](TfmMainFibu* main) { TfmEAKostenartBasiszuordnungEdit2D::Oeffnen(main); });
    // The lists of the classic structure heads, one per kind.
    StammListeBefehl<TfmBilanzKopfB>("miStammdatenSachkontenBilanzen");
    StammListeBefehl<TfmGuVKopfB>("miStammdatenSachkontenGuV");
    StammListeBefehl<TfmKennzahlenKopfB>("miStammdatenSachkontenKennzahlen");
    StammListeBefehl<TfmSuKstKopfB>("miKostenrechnungStammdatenSummenkostenstellen");
    StammListeBefehl<TfmSuKtrKopfB>("miKostenrechnungStammdatenSummenkostentraeger");
    StammListeBefehl<TfmKoartKopfB>("miKostenrechnungStammdatenKostenartengliederungen");
    // The lists of the key-figure, P&L, balance-sheet and cost-type structures with their editor.
    // The standard structures are brought up to date first, as for the basis editor.
    gliederungsListe<TfmEAGliederungGuVB>("miBWAStFinanzbuchhaltungGuVKERF");
    gliederungsListe<TfmEAGliederungBilanzB>("miBWAStFinanzbuchhaltungBilanz");
    gliederungsListe<TfmEAGliederungKennzB>("miBWAStFinanzbuchhaltungKennzahlen");
    gliederungsListe<TfmEAGliederungGuVKoreB>("miBWASammKostenrechnungGuVKERF");
    gliederungsListe<TfmEAGliederungKennzNurKoreB>("miBWASammKostenrechnungKennzahlen");
    gliederungsListe<TfmEAGliederungKoartB>("miBWASammKostenrechnungKostenartengliederungen");
    gliederungsListe<TfmEAGliederungSaGuVB>("miBWAStFinanzbuchhaltungSAGuV");
    gliederungsListe<TfmEAGliederungSaBilanzB>("miBWAStFinanzbuchhaltungSABilanz");
    gliederungsListe<TfmEASummenKostenstellenB>("miBWASammKostenrechnungSummenkostenstellen");
    gliederungsListe<TfmEASummenKostentraegerB>("miBWASammKostenrechnungSummenkostentraeger");
    gliederungsListe<TfmEASummenProfitcenterB>("miBWASammKostenrechnungSummenprofitcenter");
    // A number typed into a look-up edit of a structure list finds the root of its kind.
    schnellwahl<TfmKontozuordnungB>(gtBasis);
    schnellwahl<TfmEAGliederungKennzB>(gtKennzahlen);
    schnellwahl<TfmEAGliederungGuVB>(gtGuV);
    // Both P&L lists, that of financial accounting and that of cost accounting, search by the same
    // kind, so a typed number is looked up among the gtGuV roots in either.
    schnellwahl<TfmEAGliederungGuVKoreB>(gtGuV);
    schnellwahl<TfmEAGliederungBilanzB>(gtBilanz);
    schnellwahl<TfmEAGliederungKoartB>(gtKoart);
    schnellwahl<TfmEASummenKostenstellenB>(gtSuKst);
    schnellwahl<TfmEASummenKostentraegerB>(gtSuKtr);
    schnellwahl<TfmEASummenProfitcenterB>(gtSuPrf);
    schnellwahl<TfmEAGliederungSaGuVB>(gtSaGuV);
    schnellwahl<TfmEAGliederungSaBilanzB>(gtSaBilanz);
    // The format sets: option frames, template synchronisation, their lists and the basic format.
    // The lists bring the standard structures up to date first, like the structure lists.
    EAFormatOptionFramesRegistrieren();
    // Entfernen later overwrites this registration with an empty function.
    RegisterSyncEAFormat(&EAFormatVorbildSynchronisieren);
    gliederungsListe<TfmEAFormatierungReihenB>("miBWASammFormulargestaltungFormatierungenZeilen");
    gliederungsListe<TfmEAFormatierungSpaltenB>("miBWASammFormulargestaltungFormatierungenSpalten");
    // This command opens the base format itself, without a list in between, so it needs neither
    // the main window nor the update of the standard structures.
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammFormulargestaltungFormatierungBasisformat"),
                                   [](TfmMainFibu*) { FEAFormatierungD::StandardformatBearbeiten(efgiBasis); });
}

void Entfernen()
{
    // Null means that no such editor is open. The windows are deleted before the hooks are reset,
    // so whatever their destruction runs still finds the hooks in place.
    if (TfmEAKontozuordnungEdit2D* offen = TfmEAKontozuordnungEdit2D::AktKontozuordnung())
        delete offen;
    if (TfmEAKostenartBasiszuordnungEdit2D* offen = TfmEAKostenartBasiszuordnungEdit2D::AktKostenartBasis())
        delete offen;
    // The call returns a reference, so assigning a default-constructed value clears all hooks at
    // once.
    StrukturEditorHooks() = TStrukturEditorHooks();
    RegisterSyncEAFormat({});
}

} // namespace StrukturEditoren
