/*
 * Edits one user's printers and trays for five form groups on two pages, one kept in his program
 * user and one in his user record of the open client. Load fills the rows from both records, and
 * Save reads the records afresh and writes the rows back in one transaction. The location is held
 * just as the typed code: standortId looks it up whenever the label, Validate or Save needs it.
 * Without an open client the second page is hidden and its record left alone. The namespace at the
 * end offers the window and the printer editors to the user detail through hooks.
 */
#include "app/printing/forms/FPBenutzer.h"

#include "app/masterdata/FBenutzer.h"
#include "app/masterdata/FehlenderTreiber.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"
#include "base/values/Validators.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

bool mandantOffen() { return dbMandant != nullptr; }

// The five printers of a program or client user into the rows and back; the trays go by name.
template <class User>
void zeilenLesen(User& u, TfmPBenutzerD::TDruckerZeile (&zeilen)[TfmPBenutzerD::kGruppen])
{
    // The records count groups from 1, the array from 0. Trays share one numbering, first pages at
    // 1 to 5 and following pages at 6 to 10, so group 2 has the trays 2 and 7.
    for (int i = 1; i <= TfmPBenutzerD::kGruppen; ++i) {
        TfmPBenutzerD::TDruckerZeile& z = zeilen[i - 1];
        z.edDrucker->setText(u.LFormulardrucker(i).trimmed());
        z.edSchacht1->setText(u.LSchachtBez(i));
        z.edSchacht2->setText(u.LSchachtBez(i + TfmPBenutzerD::kGruppen));
    }
}

// The mirror of zeilenLesen: both must use the same tray numbers, or trays change places on
// saving.
template <class User>
void zeilenSchreiben(User& u, const TfmPBenutzerD::TDruckerZeile (&zeilen)[TfmPBenutzerD::kGruppen])
{
    for (int i = 1; i <= TfmPBenutzerD::kGruppen; ++i) {
        const TfmPBenutzerD::TDruckerZeile& z = zeilen[i - 1];
        u.SFormulardrucker(i, z.edDrucker->text().trimmed());
        u.SSchachtBez(i, z.edSchacht1->text().trimmed());
        u.SSchachtBez(i + TfmPBenutzerD::kGruppen, z.edSchacht2->text().trimmed());
    }
}

} // namespace

TfmPBenutzerD::TfmPBenutzerD(QWidget* owner) : TFuerBenutzerD(owner)
{
    setObjectName(QStringLiteral("fmPBenutzerD"));
    setWindowTitle(QStringLiteral("Drucker"));
    auto* l = new QVBoxLayout(this);
    pcSeiten = new QTabWidget(this);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    l->addWidget(pcSeiten);
    tsAlleMandanten = BenutzerSeite(pcSeiten, "tsAlleMandanten", QStringLiteral("&Alle Mandanten"));
    const DFibuKl::TMandant* m = FibuInfo ? FibuInfo->Mandant() : nullptr;
    tsMandant = BenutzerSeite(pcSeiten, "tsMandant", QStringLiteral("&Mandant: ") + (m ? m->LMatchcode().trimmed() : QString()));
    zeilenAnlegen(tsAlleMandanten, alle, QStringLiteral("Alle"));
    zeilenAnlegen(tsMandant, mandant, QStringLiteral("Mandant"));
    {
        // The cast holds because zeilenAnlegen has just given the page a grid layout, so this
        // block must stay behind that call.
        auto* g = static_cast<QGridLayout*>(tsMandant->layout());
        // Headings take row 0 and printers rows 1 to 5, so the location lands in row 6 and row 7
        // takes up the spare height.
        const int zeile = g->rowCount();
        edStandort = new TMkEdit(tsMandant);
        edStandort->setObjectName(QStringLiteral("edStandort"));
        edStandort->setMaxLength(3);
        lbStandortName = new QLabel(tsMandant);
        lbStandortName->setObjectName(QStringLiteral("lbStandortName"));
        auto* label = new QLabel(QStringLiteral("Standort:"), tsMandant);
        label->setBuddy(edStandort);
        g->addWidget(label, zeile, 0);
        g->addWidget(edStandort, zeile, 1);
        g->addWidget(lbStandortName, zeile, 2, 1, 2);
        g->setRowStretch(zeile + 1, 1);
        // textEdited reports typing alone, so the setText in Load does not mark the data as
        // changed.
        connect(edStandort, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        // Opening the choice can take the focus from the field and raise this signal again.
        // fStandortWahl then keeps a second choice from opening over the first.
        connect(edStandort, &QLineEdit::editingFinished, this, [this] {
            // A code that names no location opens the locations to choose from.
            if (!fStandortWahl && mandantOffen() && standortId() < 0)
                Application().Guard(this, [this] { standortWaehlen(); });
            standortAnzeigen();
        });
        StammAuswahlTaste(edStandort, [this] { standortWaehlen(); });
    }
    // Waits until both pages have put their managers into the list, ten in all.
    Fddm.InitFormulargruppen();
    l->addLayout(BenutzerDialogKnoepfe(this, nbOk, nbAbbrechen));
    activeControls->activeAtChange = alle[0].edDrucker;
    resize(720, 300);
}

void TfmPBenutzerD::zeilenAnlegen(QWidget* seite, TDruckerZeile (&zeilen)[kGruppen], const QString& name)
{
    auto* g = new QGridLayout(seite);
    g->addWidget(new QLabel(QStringLiteral("Schacht 1. Seite:"), seite), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Schacht Folgeseite:"), seite), 0, 3);
    for (int i = 1; i <= kGruppen; ++i) {
        TDruckerZeile& z = zeilen[i - 1];
        // Builds the object name from kind, page and group, for example "edSchacht1Alle3" for the
        // first tray of group 3 on the page for all clients.
        auto feld = [&](const char* was) {
            auto* e = new TMkSpeedEdit(seite);
            e->setObjectName(QStringLiteral("ed%1%2%3").arg(QString::fromLatin1(was), name).arg(i));
            connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
            return e;
        };
        z.lbDrucker = new QLabel(QStringLiteral("Drucker für %s:"), seite);
        z.edDrucker = feld("Drucker");
        z.edDrucker->setMaxLength(50);
        z.lbDrucker->setBuddy(z.edDrucker);
        z.edSchacht1 = feld("Schacht1");
        z.edSchacht2 = feld("Schacht2");
        z.nbLoeschen = FehlenderTreiberKnopf(seite, QStringLiteral("nbLoeschen%1%2").arg(name).arg(i));
        g->addWidget(z.lbDrucker, i, 0);
        g->addWidget(z.edDrucker, i, 1);
        g->addWidget(z.edSchacht1, i, 2);
        g->addWidget(z.edSchacht2, i, 3);
        g->addWidget(z.nbLoeschen, i, 4);
        // The list takes ownership of the manager; the returned pointer serves to set it up here.
        TDivDruckerMgr* mgr = Fddm.Add(std::make_unique<TDivDruckerMgr>());
        mgr->Binden(z.edDrucker, z.edSchacht1, z.edSchacht2, z.nbLoeschen, z.lbDrucker);
        mgr->Gruppe = i;
        // Texts the manager puts in itself raise no textEdited, so it reports its changes this
        // way.
        mgr->onGeaendert = [this] { SetDirtyData(true); };
    }
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(3, 1);
}

void TfmPBenutzerD::Load()
{
    std::unique_ptr<DFibuKl::TPBenutzer> p = BenutzerDrucker::Lesen<DFibuKl::TPBenutzer>(fFuerBenutzer);
    zeilenLesen(*p, alle);
    const bool mitMandant = mandantOffen();
    pcSeiten->setTabVisible(pcSeiten->indexOf(tsMandant), mitMandant);
    if (mitMandant) {
        // Must come before Lesen, which asserts that the client user exists.
        BenutzerProfile::MandantBenutzerSicherstellen(fFuerBenutzer);
        std::unique_ptr<TMBenutzer> m = BenutzerDrucker::Lesen<TMBenutzer>(fFuerBenutzer);
        zeilenLesen(*m, mandant);
        QString code;
        // Id 0 stands for no location and leaves the field empty, just as standortId turns an
        // empty field back into 0.
        if (m->fStandortIntern_ID != 0) {
            TBaseStandort s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyID(m->fStandortIntern_ID);
            s.GetPB()->Get(5);
            if (s.GetPB()->status() == 0)
                code = s.LCode().trimmed();
        }
        edStandort->setText(code);
        standortAnzeigen();
    }
    // Runs after the printers and trays of the visible pages have been filled in.
    Fddm.InitSchaechte();
}

// Nothing is cached, so the answer fits the text as it stands. Callers test for a negative id to
// find a wrong code, and an empty field counts as valid.
int32_t TfmPBenutzerD::standortId() const
{
    const QString code = edStandort->text().trimmed();
    if (code.isEmpty())
        return 0;
    TBaseStandort s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyCode(code);
    s.GetPB()->Get(5);
    return s.GetPB()->status() == 0 ? s.fID : -1;
}

void TfmPBenutzerD::standortWaehlen()
{
    if (!mandantOffen() || !edStandort->isEnabled() || fStandortWahl)
        return;
    // The function is empty until the location windows install it. The test comes before
    // fStandortWahl is set, so the exception leaves no flag behind.
    if (!BenutzerDrucker::StandortWaehlen())
        throw EValidationViolation(QStringLiteral("Die Standorte sind in dieser Version noch nicht verfügbar."));
    fStandortWahl = true;
    // Resets the flag on every way out, including a cancelled choice and an exception. Otherwise
    // the choice could not be opened again.
    const auto zurueck = qScopeGuard([this] { fStandortWahl = false; });
    const QString vorher = edStandort->text().trimmed();
    if (!BenutzerDrucker::StandortWaehlen()(edStandort))
        return;
    // Choosing the location that was already there does not count as a change.
    if (edStandort->text().trimmed() != vorher)
        SetDirtyData(true);
    standortAnzeigen();
}

void TfmPBenutzerD::standortAnzeigen()
{
    QString name;
    // No client, an empty field and an unknown code all end with an empty label, and without a
    // client no lookup is made.
    if (const int32_t id = mandantOffen() ? standortId() : 0; id > 0) {
        TBaseStandort s;
        s.SetKeyID(id);
        s.GetPB()->Get(5);
        name = s.LBezeichnung().trimmed();
    }
    lbStandortName->setText(name);
}

void TfmPBenutzerD::Validate()
{
    if (mandantOffen() && standortId() < 0) {
        // The page comes to the front first, since a field on a hidden page cannot show the focus
        // to the user.
        pcSeiten->setCurrentWidget(tsMandant);
        edStandort->setFocus();
        throw EValidationViolation(QStringLiteral("Der Standort \"%1\" existiert nicht.").arg(edStandort->text().trimmed()));
    }
}

void TfmPBenutzerD::Save()
{
    const bool mitMandant = mandantOffen();
    RunInTransaction([this, mitMandant] {
        // Read again inside the transaction, so that Update writes the current values of the
        // fields this window does not show, not those from the time of loading.
        std::unique_ptr<DFibuKl::TPBenutzer> p = BenutzerDrucker::Lesen<DFibuKl::TPBenutzer>(fFuerBenutzer);
        zeilenSchreiben(*p, alle);
        p->GetPB()->Update();
        if (!mitMandant)
            return;
        std::unique_ptr<TMBenutzer> m = BenutzerDrucker::Lesen<TMBenutzer>(fFuerBenutzer);
        zeilenSchreiben(*m, mandant);
        // Relies on Validate having refused an unknown code, since standortId would deliver -1
        // here.
        m->fStandortIntern_ID = standortId();
        m->GetPB()->Update();
    });
    // The logged-in user prints with his new printers at once.
    if (FibuInfo && FibuInfo->SBenutzer() && FibuInfo->SBenutzer()->fID == fFuerBenutzer) {
        // Comes after the transaction, so the reload sees the stored printers. For another user
        // the session's own data has not changed.
        FibuInfo->NeuLaden();
        if (mitMandant && mandantInfo)
            mandantInfo->NeuLaden();
    }
}

namespace BenutzerDrucker {

void Installieren()
{
    TBenutzerDruckerHooks& h = BenutzerDruckerHooks();
    h.Binden = [](QWidget* form, TMkSpeedEdit* drucker, QAbstractButton* loeschen, std::function<void()> geaendert) {
        auto* mgr = new TDivDruckerMgr(form);
        // This editor has no tray fields, so null goes in their place.
        mgr->Binden(drucker, nullptr, nullptr, loeschen);
        mgr->onGeaendert = std::move(geaendert);
        // The function holds the bare manager pointer, so it may be called only as long as the
        // manager exists.
        return std::function<void()>([mgr] { mgr->DruckerInit(); });
    };
    h.DruckerOeffnen = [](QWidget* bei, int32_t sbenutzerId, const QString& anmeldename) {
        std::unique_ptr<TfmPBenutzerD> d(TFormBase::CreateForm<TfmPBenutzerD>());
        d->SetFuerBenutzer(sbenutzerId, anmeldename);
        // Puts the window's top left corner at the lower left corner of the control that opened
        // it.
        if (bei)
            d->move(bei->mapToGlobal(QPoint(0, bei->height())));
        d->ShowData(dmChange);
    };
}

void Entfernen() { BenutzerDruckerHooks() = {}; }

// Hands out a reference, so one function serves to install the choice and to call it. The static
// is created on first use and so does not depend on the order in which source files are
// initialised.
std::function<bool(QLineEdit* feld)>& StandortWaehlen()
{
    static std::function<bool(QLineEdit*)> waehlen;
    return waehlen;
}

} // namespace BenutzerDrucker
