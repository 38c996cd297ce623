#include "app/shell/FMainSharedKomponenten.h"

#include "base/values/Validators.h"
#include "datamodel/services/SharedExcLogger.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainSharedBefehle.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedIdle.h"
#include "app/shell/FMainSharedStatus.h"
#include "app/shell/FMainSharedTree.h"
#include "app/shell/ProgProfiles.h"
#include "app/shell/SharedProfiles.h"
#include "app/shell/FibuParams.h"
#include "app/shell/UDPDebug.h"
#include "app/services/ProtokollBroadcast.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/LogUtils.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"
#include "base/forms/FormStates.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/services/DMandantEx.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/forms/DynImageStore.h"
#include "base/utils/VersionUtils.h"

#include <QtCore/QBuffer>
#include <QtGui/QCursor>
#include <QtGui/QScreen>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace {

std::function<QString()>& KomponentenEigenverwaltung()
{
    static std::function<QString()> fn;
    return fn;
}

void KomponentenStatusTexte(TfmMainShared& shell)
{
    TMainStatusBar* bar = FMainSharedKomponenten::Statusleiste(shell);
    if (!bar)
        return;
    const QString login = FibuInfo && FibuInfo->Angemeldet() && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename() : QString();
    const DFibuKl::TMandant* m = FibuInfo ? FibuInfo->Mandant() : nullptr;
    // Product name (text 1 of the brand's image group), the program and its version when known.
    QString name = TDynImageStore::GetGlb()->GetTextByID(2, 1, QStringLiteral("VELTARA")) + QStringLiteral(" Finanzbuchhaltung");
    if (const TFileVersionInfo& v = EXEVersionInfo(); v.major() > 0 || v.minor() > 0)
        name += u' ' + v.infoLong();
    bar->SetPanelText(0, name);
    bar->SetPanelText(3, FMainSharedStatus::MandantPanelText(m ? m->fCode : 0, m ? m->LMatchcode() : QString()));
    bar->SetPanelText(4, FMainSharedStatus::BenutzerPanelText(login));
    bar->ZeitAnzeigen(UiServices().Now());
}

// The logged-in user's display settings of the open client; null before his record exists.
const TMBenutzer* KomponentenClientBenutzer() { return mandantInfo ? mandantInfo->Benutzer() : nullptr; }

FMainSharedStatus::THintergrund KomponentenHintergrund()
{
    FMainSharedStatus::THintergrund h;
    if (const TMBenutzer* b = KomponentenClientBenutzer()) {
        h.FarbeAktiv = b->fHintergrundFarbeAktv;
        h.Farbe = ColorToQColor(b->fHintergrundFarbe);
        h.BildAktiv = b->fHintergrundBildAktiv;
        h.BildDarstellungsArt = b->LBildDarstellungsArt_Nr();
    }
    if (mandantFarben)
        h.Bild = mandantFarben->Bild();
    return h;
}

// The client's colours on the status bar and the background, after the client was opened.
void KomponentenDarstellung(TfmMainShared& shell)
{
    const TMBenutzer* b = KomponentenClientBenutzer();
    if (TMainStatusBar* bar = FMainSharedKomponenten::Statusleiste(shell))
        bar->SetMandantFarbe(b && b->fStatusBarFarbeAktiv ? ColorToQColor(b->fStatusBarFarbe) : QColor());
    if (mandantFarben)
        mandantFarben->refresh();
    shell.RefreshPanels();
    shell.RefreshBackground();
}

} // namespace

namespace FMainSharedKomponenten {

TMenuebaum* Menuebaum(const TfmMainShared& shell)
{
    return shell.findChild<TMenuebaum*>(QStringLiteral("pnMenuTree"));
}

TMainStatusBar* Statusleiste(const TfmMainShared& shell)
{
    return shell.findChild<TMainStatusBar*>(QStringLiteral("stInfoPanels"));
}

TEVUDPListener* Listener(const TfmMainShared& shell)
{
    return shell.findChild<TEVUDPListener*>(QStringLiteral("idEVUDP"));
}

void SetEigenverwaltung(std::function<QString()> wert)
{
    KomponentenEigenverwaltung() = std::move(wert);
}

namespace {
// Set on the shell window once it started its update check.
constexpr const char* UpdatePruefungGestartet = "FProgUpdate";
} // namespace

bool FehlerBehandeln(std::exception& e)
{
    const bool noErrMsg = TSystemProxy::GetNoErrMsg();
    QString text = QString::fromUtf8(e.what());
    if (auto* ex = dynamic_cast<Exception*>(&e))
        text = ex->Message();
    UDPDebug::DebugSenden(text);
    if (noErrMsg)
        StdLog().AddData(TDateTime::FromDateTime(UiServices().Now()), text);
    else if (auto* v = dynamic_cast<EValidationViolation*>(&e); v && v->fWriteToLog)
        LogException(&e, QStringLiteral("EValidationViolation.WriteToLog"));
    if (FMainSharedIdle::FehlerWeiterreichen(e, noErrMsg))
        return false;
    AbortAnyTransaction();
    TFormBase::VtlMessageDlg(text, mtError, mbOKOnly, 0);
    return true;
}

void MenuebaumAusProfil(TfmMainShared& shell, int bildschirmBreite)
{
    shell.InitFormState();
    TFormState* state = shell.FormState();
    const bool erlaubt = !PositionenWiederherstellenErlaubt() || PositionenWiederherstellenErlaubt()();
    int gespeichert = 200;
    bool maximiert = false;
    // The window's own place and size first, so that a maximised window goes back there.
    if (shell.WindowState() == wsMaximized)
        shell.SetWindowState(wsNormal);
    shell.RestorePosSize();
    const bool mitDaten = state && state->CustomInfoBytes().size() >= 4;
    if (mitDaten) {
        QBuffer& info = state->GetCustomInfo();
        info.seek(0);
        gespeichert = ReadLongintFromStream(info);
        char byte = 0;
        if (info.getChar(&byte))
            maximiert = byte == 1;
    }
    if (bildschirmBreite < 0)
        bildschirmBreite = shell.screen() ? shell.screen()->geometry().width() : 1024;
    const FMainSharedTree::TSplitterErgebnis baum = FMainSharedTree::BaumAusProfil(gespeichert, erlaubt, bildschirmBreite);
    const int gesamt = shell.spMenuTree->width();
    shell.pnMenuTree->setVisible(baum.sichtbar);
    shell.spMenuTree->setSizes({baum.breite, qMax(gesamt - baum.breite, 1)});
    shell.pnMenuTree->setProperty("BaumBreite", baum.breite);
    shell.SetStoredMenuTreeWidth(
        baum.breite >= 6 ? baum.breite
                         : (glbScaledPrz != 100 && glbScaledPrz > 0 ? shell.pnMenuTree->width() * 100 / glbScaledPrz
                                                                  : shell.pnMenuTree->width()));
    if (maximiert && erlaubt)
        shell.SetWindowState(wsMaximized);
    if (mitDaten)
        shell.NachAnmeldung(state->GetCustomInfo());
}

void MenuebaumInsProfil(TfmMainShared& shell)
{
    TFormState* state = shell.FormState();
    if (!state)
        return;
    // The tree's own state: at the end of the program the window itself is hidden already.
    const bool sichtbar = !shell.pnMenuTree->isHidden();
    const int breite = sichtbar ? shell.pnMenuTree->width() : shell.pnMenuTree->property("BaumBreite").toInt();
    QBuffer& info = state->GetCustomInfo();
    info.seek(0);
    WriteLongintToStream(FMainSharedTree::BaumFuerProfil(sichtbar, breite, glbScaledPrz), info);
    shell.MainFormInstanz(info);
    info.buffer().truncate(int(info.pos()));
    // Its place and size go with the profile; storing lets go of the form state, the window
    // keeps working with it until the end.
    shell.StorePosSize();
    shell.InitFormState();
}

namespace {

// The wait window shows the text while the profile is loaded or saved.
class TProfilWarten {
public:
    explicit TProfilWarten(const QString& text)
    {
        WaitStart();
        WaitInfo(int32_t(-1), text);
    }
    ~TProfilWarten() { WaitStop(); }
    TProfilWarten(const TProfilWarten&) = delete;
    TProfilWarten& operator=(const TProfilWarten&) = delete;
};

} // namespace

void ProfilLaden(TfmMainShared& shell)
{
    if (shell.ProfileLockCount != 0)
        return;
    ++shell.ProfileLoadCount;
    const TProfilWarten warten(QStringLiteral("Lade Profile"));
    if (TMenuebaum* tree = Menuebaum(shell))
        tree->UnapplyProfile();
    if (FibuInfo && FibuInfo->SBenutzer()) {
        CurrentUserID = FibuInfo->SBenutzer()->fID;
        // the rights mode of the windows is offered to administrators
        CurrentUserIsAdmin = FibuInfo->SBenutzer()->fAdministrator;
    }
    ProgProfiles::FavoritenLaden();
    SharedProfiles::ShortCutsLaden();
    SharedProfiles::DeleteScaledProfiles();
    MenuebaumAusProfil(shell);
    if (TMenuebaum* tree = Menuebaum(shell)) {
        tree->ApplyMenuShortCuts();
        tree->MenueRechteAnwenden();
        if (!UiServices().ShiftPressed()) {
            tree->ApplyFavoriten();
            tree->AutostartFormulareOeffnen();
        } else {
            tree->MenuebaumAktualisieren();
        }
    }
    KomponentenStatusTexte(shell);
}

void ProfilSpeichern(TfmMainShared& shell)
{
    if (shell.ProfileLoadCount <= 0 || shell.ProfileLockCount != 0 || !SharedProfileScopeOpen(psApp))
        return;
    const TProfilWarten warten(QStringLiteral("Speichere Profile"));
    MenuebaumInsProfil(shell);
    BeginTransaction();
    try {
        ProgProfiles::FavoritenSpeichern();
        SharedProfiles::ShortCutsSpeichern();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

void Installieren()
{
    SharedProfiles::RegisterProfileClass();
    SharedProfiles::RegisterFormRightsMgr();
    DFibuKl::TFibuInfoHooks& info = DFibuKl::FibuInfoHooks();
    if (!info.Bestaetigen)
        info.Bestaetigen = [](const QString& text) {
            return TFormBase::VtlMessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes;
        };
    TShellHooks& hooks = ShellHooks();
    hooks.MandantAnmelden = [](QString& name, QString& pw, int& mandant, bool, bool interaktiv, int modus) {
        return FAnmeldung::MandantAnmelden(name, pw, mandant, false, interaktiv, modus);
    };
    hooks.Created.push_back([](TfmMainShared& shell) {
        FMainSharedBefehle::Anlegen(shell);
        auto* tree = new TMenuebaum(shell.mmMain, shell.atbFavoriten, shell.pnMenuTree);
        if (QVBoxLayout* l = shell.MenuTreeLayout())
            l->addWidget(tree);
        if (shell.stInfo) {
            auto* bar = new TMainStatusBar(shell.stInfo);
            bar->setObjectName(QStringLiteral("stInfoPanels"));
            shell.stInfo->addWidget(bar, 1);
            QObject::connect(bar, &TMainStatusBar::Doppelklick, &shell, [&shell](int panel) {
                TApplication::Instance().Guard(&shell, [&] { shell.stInfoDblClick(panel); });
            });
        }
        auto* listener = new TEVUDPListener(&shell);
        listener->setObjectName(QStringLiteral("idEVUDP"));
    });
    if (!FMainSharedStatus::HintergrundQuelle())
        FMainSharedStatus::HintergrundQuelle() = KomponentenHintergrund;
    if (!TMandantFarben::BenutzerNeuLaden)
        TMandantFarben::BenutzerNeuLaden = []() -> std::optional<TMandantFarben::THintergrund> {
            const TMBenutzer* b = KomponentenClientBenutzer();
            if (!b)
                return std::nullopt;
            return TMandantFarben::THintergrund {b->LHintergrundBildPfad(), bool(b->fHintergrundBildAktiv)};
        };
    hooks.MandantGeoeffnet.push_back([](TfmMainShared& shell) {
        ProfilLaden(shell);
        KomponentenDarstellung(shell);
        FMainSharedBefehle::AktionenFreigeben(
            shell, shell.BenutzerAngemeldet() && systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator);
    });
    hooks.VorShutdown.push_back([](TfmMainShared& shell) { ProfilSpeichern(shell); });
    hooks.EVUDPStarten = [](TfmMainShared& shell) {
        TEVUDPListener* l = Listener(shell);
        if (!l || !KomponentenEigenverwaltung())
            return;
        FMainSharedIdle::EVUDPStarten(*l, KomponentenEigenverwaltung()(), TfmMainShared::WindowsBenutzername());
    };
    hooks.MandantDarstellungAktualisieren = [](TfmMainShared& shell) { KomponentenDarstellung(shell); };
    hooks.MenueAktualisieren = [](TfmMainShared& shell, int) {
        if (TMenuebaum* tree = Menuebaum(shell))
            tree->MenuebaumAktualisieren();
    };
    hooks.AppIdle = [](TfmMainShared& shell, bool& done) {
        done = true;
        if (TMainStatusBar* bar = Statusleiste(shell))
            bar->ZeitAnzeigen(UiServices().Now());
        // The same user active at another workstation ends this session.
        shell.SitzungUeberwachen();
        // The update check is a part of its own that is not there yet: the first idle tick that
        // would start it says so in the protocol, once for the window.
        if (std::uncaught_exceptions() == 0 && mandantSystemeinstellung && mandantSystemeinstellung->LUpdatePruefungGLB()
            && !TSystemProxy::GetNoErrMsg() && !shell.property(UpdatePruefungGestartet).toBool()) {
            shell.setProperty(UpdatePruefungGestartet, true);
            ProtokollLogMeldung(QStringLiteral("Die Prüfung auf ein Online-Update ist in dieser Version noch nicht verfügbar."),
                                ProtokollStufeStandard);
        }
        // In test mode the first panel names the control under the mouse.
        if (FibuParams().Test && std::uncaught_exceptions() == 0)
            if (TMainStatusBar* bar = Statusleiste(shell))
                bar->SetPanelText(0, FMainSharedIdle::ControlText(FMainSharedIdle::ControlUnterMaus(QCursor::pos())));
    };
    hooks.AppException = [](TfmMainShared&, std::exception& e) { return FehlerBehandeln(e); };
}

} // namespace FMainSharedKomponenten
