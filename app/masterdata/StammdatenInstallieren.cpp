/*
 * Installs the master-data part of the program and supplies the fiscal-year dialogs it hooks in.
 * StammdatenInstallieren runs the other install functions and then fills the command table and the
 * hooks; what it stores there runs later, when a command or dialog is called for. The fiscal-year
 * functions end in the detail window or the year editor, and hold a TMandantExklusiv object while
 * a change could affect the bookings of other users.
 */
#include "app/masterdata/StammdatenInstallieren.h"
#include "app/services/MandantExklusiv.h"

#include "app/masterdata/FBuchungsjahrB.h"
#include "app/masterdata/FBuchungsjahrD.h"
#include "app/masterdata/FBuchungsjahrEditorD.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FEB.h"
#include "app/masterdata/FKoreJournalB.h"
#include "app/masterdata/FMandantVorbildAdresseD.h"
#include "app/masterdata/FSystemeinstellungD.h"
#include "app/masterdata/FWaehrung.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/masterdata/VeltaraActionBarStyle.h"
#include "app/masterdata/FilterSytem.h"
#include "app/masterdata/FibuBuchungsjahrSaver.h"
#include "app/masterdata/FFirmaD.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/services/Taetigkeit.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedDatenbanken.h"

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/UiServices.h"

#include <QtWidgets/QApplication>

#include <memory>

// Shows one fiscal year and returns true only when the user closes the window with OK. A nonzero
// id edits that year, and then von and koreBudgetNeu are ignored; id 0 creates a new one from
// them. The window has no parent and belongs to the unique_ptr, so each return destroys it.
bool BuchungsjahrDetailZeigen(int32_t id, QDate von, bool koreBudgetNeu, bool belegdatumssperre)
{
    std::unique_ptr<TfmBuchungsjahrD> d(TFormBaseDetail::CreateForParent<TfmBuchungsjahrD>(nullptr, nullptr));
    // Set ahead of the branch because it applies to both cases, and ahead of ShowData because that
    // call returns only after the window is closed.
    d->SetBJSperrenModus(belegdatumssperre);
    if (id != 0) {
        int8_t k = 0;
        // MakeKeyID fills the window's key buffer and sets k to the matching key number. keyNo may
        // therefore be taken from k only afterwards; before the call it is just 0.
        TBaseBuchungsjahr::MakeKeyID(k, d->keyBuffer, id);
        d->keyNo = uint8_t(k);
        return d->ShowData(dmChange) == mrOk;
    }
    d->LockedVonDatum = von;
    d->SetKoreBudgetNeu(koreBudgetNeu);
    return d->ShowData(dmNewAndGoBack) == mrOk;
}

// Decides whether the detail window needs exclusive use of the client. Only id 0 together with a
// valid von does: id 7, or id 0 with a null date, opens the window directly, while id 0 with 1
// January as von takes the lock first.
bool BuchungsjahrDialog(int32_t id, QDate von, bool koreBudgetNeu, bool belegdatumssperre)
{
    if (id != 0 || !von.isValid())
        return BuchungsjahrDetailZeigen(id, von, koreBudgetNeu, belegdatumssperre);
    // A year behind existing ones changes what every other user's bookings may be assigned to.
    TMandantExklusiv exklusiv(QStringLiteral("Buchungsjahreditor bzw. Neuanlage"));
    // The return value is computed before exklusiv is destroyed, so the object exists for as long
    // as the window is open. An unnamed temporary would end before the window appears.
    return BuchungsjahrDetailZeigen(id, von, koreBudgetNeu, belegdatumssperre);
}

void BuchungsjahrEditorZeigen()
{
    // Nobody may book while the years beneath the bookings are reshaped.
    TMandantExklusiv exklusiv(QStringLiteral("Buchungsjahreditor"));
    TfmBuchungsjahrEditorD::Zeigen();
}

namespace {

template <class B>
void stammListe(const char* befehl)
{
    StammListeBefehl<B>(befehl);
}

// Branches, areas, groups, delivery terms and shipping methods each have two classes, KU under a
// customer command and LI under a supplier command. A change to one of a pair usually concerns its
// partner too.
void codeTabellenInstallieren()
{
    stammListe<TfmKUBrancheB>("miStammdatenKundenBranchen");
    stammListe<TfmLIBrancheB>("miStammdatenLieferantenBranchen");
    stammListe<TfmKUGebietB>("miStammdatenKundenGebiete");
    stammListe<TfmLIGebietB>("miStammdatenLieferantenGebiete");
    stammListe<TfmKUGruppeB>("miStammdatenKundenGruppen");
    stammListe<TfmLIGruppeB>("miStammdatenLieferantenGruppen");
    stammListe<TfmKULieferbedingungB>("miStammdatenKundenLieferbedingungen");
    stammListe<TfmLILieferbedingungB>("miStammdatenLieferantenLieferbedingungen");
    stammListe<TfmKUVersandartB>("miKUVersandart");
    stammListe<TfmLIVersandartB>("miStammdatenLieferantenVersandart");
    stammListe<TfmTourB>("miStammdatenKundenTouren");
    stammListe<TfmPreislisteB>("miStammdatenKundenPreislisten");
    stammListe<TfmAbteilungB>("miStammdatenTabellenallgemeinAbteilungen");
    stammListe<TfmSpracheB>("miStammdatenTabellenallgemeinSprachen");
    stammListe<TfmMengeneinheitB>("miFakturierungMengeneinheit");
    stammListe<TfmHierarchieB>("miHierarchie");
    stammListe<TfmKoreZusatzfeld1B>("miKostenrechnungStammdatenZusatzfeld1");
    stammListe<TfmKoreZusatzfeld2B>("miKostenrechnungStammdatenZusatzfeld2");
    stammListe<TfmKoreZusatzfeld3B>("acKoreZusatzfeld3");
    stammListe<TfmKoreZusatzfeld4B>("acKoreZusatzfeld4");
    // For VAT areas, profit centres and currencies this adds just the command; their quick-search
    // keys are registered in StammFensterInstallieren.
    stammListe<TfmMwstBereichB>("miStammdatenSachkontenMwstBereiche");
    stammListe<TfmOeNBLeistungsartB>("miStammdatenSachkontenDienstleistungsartenOenb");
    stammListe<TfmProfitcenterB>("miKostenrechnungStammdatenProfitcenter");
    stammListe<TfmWaehrungB>("miStammdatenTabellenallgemeinWaehrungen");
}

} // namespace

// May run before the application object exists, and Qt cannot create widgets at that point.
// Windows therefore belong inside the stored handlers, not in the body of this function.
void StammdatenInstallieren()
{
    codeTabellenInstallieren();
    StammFensterInstallieren();
    FibuBuchungsjahrSaverInstallieren();
    EBInstallieren();
    TFilterSytem::SetupFilterSytem();
    // The program's menu and tool bars take its own style; the program installs its parts before
    // the application exists, so there the style waits for the shell window.
    if (qApp)
        VeltaraActionBarStyleInstallieren();
    else
        ShellHooks().Created.push_back([](TfmMainShared&) { VeltaraActionBarStyleInstallieren(); });
    FMainFibuBJ::BuchungsjahrDialoge().Editor = BuchungsjahrEditorZeigen;
    // The hook passes the mode as a plain int, which is cast without a check, so callers must pass
    // a TDetailMode value.
    DatenbankenHooks().FirmaDialog = [](int modus) { return TfmFirmaD::Zeigen(TDetailMode(modus), false); };
    // The hook gets BuchungsjahrDialog and not BuchungsjahrDetailZeigen, so that its callers pass
    // through the decision about exclusive use.
    FMainFibuBJ::BuchungsjahrDialoge().Dialog = BuchungsjahrDialog;
    FMainFibuModulBefehle().insert(QStringLiteral("miStammdatenSystemeinstellungenVorbildadresse"),
                                   [](TfmMainFibu*) { TfmMandantVorbildAdresseD::Zeigen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miStammdatenSystemeinstellungenDiverseEinstellungen"),
                                   [](TfmMainFibu*) { TfmSystemeinstellungD::Zeigen(); });
    // The cost bookings are listed under "Buchen..." of cost accounting.
    stammListe<TfmKoreJournalB>("miKostenrechnungKostenerfassungBuchen");
    // Does not use StammListeBefehl because the window is needed afterwards. The cast holds since
    // the class requested is the one cast to. The window may already have been open, so the
    // current year is selected explicitly on every call, after the flag is set.
    FMainFibuModulBefehle().insert(QStringLiteral("miStammdatenFirmendatenBuchungsjahr"), [](TfmMainFibu* main) {
        auto* b = static_cast<TfmBuchungsjahrB*>(TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmBuchungsjahrB>(), main));
        b->SelectAktBuchungsjahr = true;
        b->AktJahrWaehlen();
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miStammdatenFirmendatenFirmenstamm"), [](TfmMainFibu* main) {
        // The year display is refreshed only after OK; a cancelled dialog leaves the main window
        // as it was.
        if (TfmFirmaD::Zeigen(dmChange, true) == mrOk)
            main->BuchungsjahrAnzeigen(true);
    });
}
