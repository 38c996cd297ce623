/*
 * Runs the print dialogs for report structures: a code field selects a structure, and the print
 * step checks it before anything is printed. The chosen root record is held as an owned copy that
 * gliederungZeigen() replaces together with both text fields. FormShow() picks a default once, a
 * look-up or typed code replaces it, and VorDrucken() resolves the typed code again before
 * ValidateBeforePrint() and the print options use the copy. The E1a variant fixes the kind to the
 * basis structure and keeps one window, registered in Aktuell().
 */
#include "app/bwa/FDruckenEAGliederungD.h"

#include "app/evaluation/EAGliederungDruck.h"
#include "app/evaluation/EAGliederungValidator.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/structureeditors/FEAGliederungEditD.h"


#include "datamodel/records/DMandantKlFormular.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/utils/Rtl.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

// The root record of a structure, read by its key; none when it is no root of that kind.
std::unique_ptr<TEAGliederung> wurzel(TEAGliederungArt art, int32_t code)
{
    auto g = std::make_unique<TEAGliederung>();
    g->GetPB()->SetStatusFilter({4, 9});
    g->SetKeyCode(art, code, true);
    g->GetPB()->Curr();
    // A zero status alone is not enough: lines share the key of their structure, so the record
    // read must also be a root of the wanted kind.
    if (g->GetPB()->status() != 0 || !g->fIstRoot || g->LArt_Nr() != art)
        return nullptr;
    return g;
}

std::unique_ptr<TBaseDruckOptionen> gliederungOptionen() { return std::make_unique<TEAGliederungDruckOptionen>(); }

} // namespace

TfmBaseDruckenEAGliederungD::TfmBaseDruckenEAGliederungD(QWidget* owner) : TfmBaseDruckenEinAusD(owner)
{
    // A window of its own beside the main window; closing frees it.
    fIsModless = true;
    edEAGliederung = new TMkSpeedEdit(OptionsPanel());
    edEAGliederung->setObjectName(QStringLiteral("edEAGliederung"));
    edEAGliederung->setMaximumWidth(80);
    edEAGliederungBez = new QLineEdit(OptionsPanel());
    edEAGliederungBez->setObjectName(QStringLiteral("edEAGliederungBez"));
    edEAGliederungBez->setReadOnly(true);
    edEAGliederungBez->setFocusPolicy(Qt::NoFocus);
    QWidget* zeile = OptionsZeile(QStringLiteral("&Gliederung:"), {edEAGliederung, edEAGliederungBez}, "pnEAGliederung");
    // The structure comes first among the options.
    Optionen()->removeWidget(zeile);
    Optionen()->insertWidget(0, zeile);

    // The look-up lists the structures of the dialog's kind: the basis, or the P&L structures.
    edEAGliederung->onGetRecClass = [](QObject*, TRecordClass& c) { c = TEAGliederung::StaticClass(); };
    // Art() is pure virtual in this class, so the constructor may not call it. The lambda asks
    // when the look-up opens, once the derived object exists.
    edEAGliederung->onGetBrowseClass = [this](QObject*, TFormClass& c) {
        c = Art() == gtBasis ? TFormClass::Of<TfmKontozuordnungB>() : TFormClass::Of<TfmEAGliederungGuVB>();
    };
    edEAGliederung->onSelect = TNotifyEvent(edEAGliederung, edEAGliederung, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] {
            if (!edEAGliederung->SelectRecord(srSelectCombo))
                return;
            const auto* g = dynamic_cast<const TBaseEAGliederung*>(edEAGliederung->SelectedRecord());
            gliederungZeigen(g ? wurzel(Art(), g->fPosIndex) : nullptr);
        });
    });
    connect(edEAGliederung, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { GliederungSuchen(); }); });
    resize(480, 280);
}

TfmBaseDruckenEAGliederungD::~TfmBaseDruckenEAGliederungD() = default;

uint16_t TfmBaseDruckenEAGliederungD::FuerListe() const { return EAGliederungDruck::kListe; }

TEinAusDruckfilters TfmBaseDruckenEAGliederungD::SichtbareDruckfilter() const { return {eadBuchungsjahr, eadDatumVonBis, eadNettomethode}; }

TBaseDruckOptionenClass TfmBaseDruckenEAGliederungD::OptionenKlasse() const { return &gliederungOptionen; }

void TfmBaseDruckenEAGliederungD::FormShow()
{
    // Done at the first show because the default depends on Art(). Later shows keep the structure
    // chosen meanwhile.
    if (!fEingerichtet) {
        fEingerichtet = true;
        StandardGliederung();
    }
    TfmBaseDruckenEinAusD::FormShow();
}

void TfmBaseDruckenEAGliederungD::FormClose(TCloseAction& action)
{
    TfmBaseDruckenEinAusD::FormClose(action);
    action = caFree;
}

void TfmBaseDruckenEAGliederungD::gliederungZeigen(std::unique_ptr<TEAGliederung> g)
{
    // The copy and both fields change together; a null structure empties all three.
    fGliederung = std::move(g);
    edEAGliederung->setText(fGliederung ? QString::number(fGliederung->fPosIndex) : QString());
    edEAGliederungBez->setText(fGliederung ? fGliederung->LBezeichnung().trimmed() : QString());
}

void TfmBaseDruckenEAGliederungD::StandardGliederung()
{
    // From code 0 on; the lines of a structure share its key but are no roots.
    TEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(Art(), 0, true);
    for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.LArt_Nr() == Art(); g.GetPB()->Next())
        if (g.fIstRoot) {
            gliederungZeigen(wurzel(Art(), g.fPosIndex));
            return;
        }
    gliederungZeigen(nullptr);
}

void TfmBaseDruckenEAGliederungD::GliederungSuchen()
{
    // Empty text selects the default, "12" looks for code 12, and "abc" clears the selection and,
    // through gliederungZeigen(), the typed text.
    bool zahl = false;
    const int32_t code = edEAGliederung->text().trimmed().toInt(&zahl);
    if (edEAGliederung->text().trimmed().isEmpty()) {
        StandardGliederung();
        return;
    }
    gliederungZeigen(zahl ? wurzel(Art(), code) : nullptr);
}

std::unique_ptr<TEAGliederungDruckOptionen> TfmBaseDruckenEAGliederungD::GliederungOptionen()
{
    // The qualified call avoids a loop, since this class's own CreateCustomPrintOptions() comes
    // back here. The unchecked cast requires the object to be of the type gliederungOptionen()
    // makes.
    std::unique_ptr<TObject> basis = TfmBaseDruckenEinAusD::CreateCustomPrintOptions();
    std::unique_ptr<TEAGliederungDruckOptionen> o(static_cast<TEAGliederungDruckOptionen*>(basis.release()));
    o->SetRootEA(fGliederung ? fGliederung->fID : 0);
    const QString bez = GetFormular() ? GetFormular()->LVariante().trimmed() : QString();
    // Both flags come from the variant text of the form: "Vorjahr und Budget" sets both, while
    // "vorjahr" in lower case sets neither.
    o->MitVorjahr = bez.contains(QStringLiteral("Vorjahr"), Qt::CaseSensitive);
    o->MitBudget = bez.contains(QStringLiteral("Budget"), Qt::CaseSensitive);
    return o;
}

std::unique_ptr<TObject> TfmBaseDruckenEAGliederungD::CreateCustomPrintOptions() { return GliederungOptionen(); }

void TfmBaseDruckenEAGliederungD::VorDrucken()
{
    TfmBaseDruckenEinAusD::VorDrucken();
    GliederungSuchen();
}

void TfmBaseDruckenEAGliederungD::ValidateBeforePrint()
{
    TfmBaseDruckenEinAusD::ValidateBeforePrint();
    if (!fGliederung)
        throw Exception(QStringLiteral("Sie müssen ein EARechnung auswählen!"));
    TEAGliederungEx baum;
    if (!baum.LadenID(fGliederung->fID))
        throw Exception(QStringLiteral("Sie müssen ein EARechnung auswählen!"));
    // The validator only points to the tree, so baum must outlive it. The log is shown with or
    // without errors; with errors an abort without text ends the print.
    TEAGliederungValidator v;
    v.EAGliederung = &baum;
    v.IstBasisgliederungMitKoarten = false;
    v.Validate();
    v.ShowLog();
    if (!v.ErrorList().empty())
        throw EAbort(QString());
}

TfmDruckenE1AD::TfmDruckenE1AD(QWidget* owner) : TfmBaseDruckenEAGliederungD(owner)
{
    setObjectName(QStringLiteral("fmDruckenE1AD"));
    // The tax form goes to the preview without asking for the medium.
    SetMitDruckenDialog(false);
}

TfmDruckenE1AD::~TfmDruckenE1AD()
{
    // A QPointer is cleared only in the QObject destructor. Clearing it here keeps Oeffnen() from
    // finding a window that is already being destroyed.
    if (Aktuell() == this)
        Aktuell() = nullptr;
}

QPointer<TfmDruckenE1AD>& TfmDruckenE1AD::Aktuell()
{
    static QPointer<TfmDruckenE1AD> offen;
    return offen;
}

TfmDruckenE1AD* TfmDruckenE1AD::Oeffnen(QWidget* owner)
{
    TfmDruckenE1AD* f = Aktuell();
    if (!f) {
        f = TFormBase::CreateForm<TfmDruckenE1AD>(owner);
        // Registered before ShowData(), so a call arriving while the window opens finds this one
        // and creates no second.
        Aktuell() = f;
        f->ShowData(dmChange);
    } else {
        f->Show();
    }
    f->raise();
    f->activateWindow();
    return f;
}

uint16_t TfmDruckenE1AD::FuerListe() const { return EAGliederungDruck::kListe2; }

void TfmDruckenE1AD::UpdateControls()
{
    // The tax form always prints the basis structure.
    edEAGliederung->setEnabled(false);
}

namespace DruckenEAGliederung {

void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("acAuswertungenE1a"), [](TfmMainFibu* main) { TfmDruckenE1AD::Oeffnen(main); });
}

void Entfernen()
{
    if (TfmDruckenE1AD* offen = TfmDruckenE1AD::Aktuell())
        delete offen;
    FMainFibuModulBefehle().remove(QStringLiteral("acAuswertungenE1a"));
}

} // namespace DruckenEAGliederung
