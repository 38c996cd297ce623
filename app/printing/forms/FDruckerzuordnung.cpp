/*
 * Shows and stores, for one print form, the printer and trays of the users. The namespace
 * functions read, insert, update or remove a single assignment, and both windows get at the
 * assignments through them. The list and the detail are built on user records, so the printer data
 * is no field of their record: the detail loads it into its edits after a refresh and writes it
 * back after the user record is written, and the list reads it while drawing. SetFuerFormular has
 * to be called before records are shown, because the form ID is half of the key for reading and
 * writing.
 */
#include "app/printing/forms/FDruckerzuordnung.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlFormular.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

const QString kDZUCaption = QStringLiteral("Drucker je Benutzer");

// Both pointers are tested before use, so without system info or a logged-in user the answer is
// false and the rights stay closed.
bool administrator() { return systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator; }

} // namespace

namespace Druckerzuordnung {

// The caller owns the record returned. It is null for form ID 0, without touching the database,
// and for any read that ends with a status other than 0, so callers can't tell a missing
// assignment from a failed read.
std::unique_ptr<TDruckerzuordnung> Lesen(int32_t formularId, int32_t benutzerId)
{
    if (formularId == 0)
        return nullptr;
    auto z = std::make_unique<TDruckerzuordnung>();
    z->GetPB()->SetStatusFilter({4, 9});
    z->SetKeyFormularIDBenutzerID(formularId, benutzerId);
    z->GetPB()->Get(5);
    return z->GetPB()->status() == 0 ? std::move(z) : nullptr;
}

// Reads the assignment first, and what was found decides the write: an empty printer removes an
// existing record, an existing record is updated, otherwise one is inserted with the form and user
// as its key. Texts are trimmed, so a printer of blanks counts as empty.
void Schreiben(int32_t formularId, int32_t benutzerId, const QString& drucker, const QString& schacht1,
               const QString& schacht2)
{
    std::unique_ptr<TDruckerzuordnung> z = Lesen(formularId, benutzerId);
    const bool da = z != nullptr;
    if (drucker.trimmed().isEmpty()) {
        // A new assignment without printer is not stored.
        if (da)
            z->GetPB()->Remove();
        return;
    }
    if (!da) {
        z = std::make_unique<TDruckerzuordnung>();
        z->Init();
        z->fFormular_ID = formularId;
        z->fBenutzer_ID = benutzerId;
    }
    z->SFormulardrucker(drucker.trimmed());
    // The edits hold tray names while the record holds tray numbers. An empty name is stored as
    // -1, and a given one goes through the record's own setter for names.
    if (schacht1.trimmed().isEmpty())
        z->fSchacht_Erste_Seite = -1;
    else
        z->SSchacht_Erste_Seite_Bez(schacht1.trimmed());
    if (schacht2.trimmed().isEmpty())
        z->fSchacht_Folgeseite = -1;
    else
        z->SSchacht_Folgeseite_Bez(schacht2.trimmed());
    if (da)
        z->GetPB()->Update();
    else
        z->GetPB()->Insert();
}

} // namespace Druckerzuordnung

QString TFuerFormular::Zusatz() const { return QStringLiteral(" für %1 %2").arg(code).arg(variante.trimmed()); }

// ---------------------------------------------------------------- detail

TfmDruckerzuordnungD::TfmDruckerzuordnungD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmDruckerzuordnungD"));
    setWindowTitle(kDZUCaption);
    dsDataSource->SetDictionary(DSystemBase::dbSystem);
    dsDataSource->SetRecClass(TSBenutzer::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edAnmeldename = StammTextFeld<TMkEdit>(this, f, "Anmeldename", "edAnmeldename", "&Anmeldename:", 15);
    edName = StammTextFeld<TMkEdit>(this, f, "Name", "edName", "&Name:", 30);
    for (TMkEdit* e : {edAnmeldename, edName}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
    }
    auto feld = [this, f](const char* name, const char* caption) {
        auto* e = new TMkSpeedEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(QString::fromUtf8(caption), pnClient);
        l->setBuddy(e);
        f->addRow(l, e);
        return e;
    };
    edFormulardrucker1 = feld("edFormulardrucker1", "Drucker:");
    nbFormulardrucker1Loeschen = FehlenderTreiberKnopf(pnClient, QStringLiteral("nbFormulardrucker1Loeschen"));
    f->addRow(QString(), nbFormulardrucker1Loeschen);
    edFormularschacht11 = feld("edFormularschacht11", "Schacht 1. Seite:");
    edFormularschacht12 = feld("edFormularschacht12", "Schacht Folgeseite:");
    // The list takes ownership of the manager and hands back a plain pointer for the wiring, so
    // the manager must not be deleted here.
    TDivDruckerMgr* mgr = Fddm.Add(std::make_unique<TDivDruckerMgr>());
    mgr->Binden(edFormulardrucker1, edFormularschacht11, edFormularschacht12, nbFormulardrucker1Loeschen);
    mgr->onGeaendert = [this] { SetDirtyData(true); };
    // A user is never deleted here.
    if (nbDelete) {
        nbDelete->setVisible(false);
        nbDelete->setEnabled(false);
    }
    if (miDelete) {
        miDelete->setVisible(false);
        miDelete->setEnabled(false);
    }
    // The printer fields are not bound to the user record, so these hooks carry them: a refresh
    // loads the stored assignment, a new record empties the fields, and a written record stores
    // them.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject*) { zuordnungLesen(false); });
    dsDataSource->onAfterInit = TNotifyEvent(this, this, [this](QObject*) { zuordnungLesen(true); });
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) { zuordnungSchreiben(); });
    activeControls->activeAtChange = edFormulardrucker1;
    activeControls->activeAtNew = edFormulardrucker1;
    resize(420, 220);
}

void TfmDruckerzuordnungD::SetFuerFormular(const TFuerFormular& f)
{
    fFuerFormular = f;
    // The caption the detail's mode is appended to.
    SetSaveCaption(kDZUCaption + f.Zusatz());
    setWindowTitle(saveCaption());
}

// For a new record, a missing user or form ID 0 the pointer stays null and the three edits are
// emptied, so nothing of the user shown before is left behind. The trays are set up last, from the
// texts already in place.
void TfmDruckerzuordnungD::zuordnungLesen(bool neu)
{
    auto* benutzer = static_cast<TSBenutzer*>(dsDataSource->GetDataRec());
    std::unique_ptr<TDruckerzuordnung> z = neu || !benutzer ? nullptr : Druckerzuordnung::Lesen(fFuerFormular.id, benutzer->fID);
    edFormulardrucker1->setText(z ? z->LFormulardrucker().trimmed() : QString());
    edFormularschacht11->setText(z ? z->LSchacht_Erste_Seite_Bez() : QString());
    edFormularschacht12->setText(z ? z->LSchacht_Folgeseite_Bez() : QString());
    Fddm.InitSchaechte();
}

void TfmDruckerzuordnungD::zuordnungSchreiben()
{
    auto* benutzer = static_cast<TSBenutzer*>(dsDataSource->GetDataRec());
    if (!benutzer || fFuerFormular.id == 0)
        return;
    Druckerzuordnung::Schreiben(fFuerFormular.id, benutzer->fID, edFormulardrucker1->text(), edFormularschacht11->text(),
                                edFormularschacht12->text());
}

// ---------------------------------------------------------------- list

TfmDruckerzuordnungB::TfmDruckerzuordnungB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmDruckerzuordnungB"));
    setWindowTitle(kDZUCaption);
    dsDataSource->SetDictionary(DSystemBase::dbSystem);
    dsDataSource->SetRecClass(TSBenutzer::StaticClass());
    lvData->AddColumn(QStringLiteral("Anmeldename"), 120, taLeftJustify, QStringLiteral("Anmeldename"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 200, taLeftJustify, QStringLiteral("Name"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Drucker"), 200, taLeftJustify, QStringLiteral("Anmeldename"), dsDataSource);
    // The third column is bound to the login name only to have a field; its text is replaced here.
    // An assignment is read from the database whenever the text is asked for, so changes made in
    // the detail show at the next drawing.
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& text) {
        if (col != 2)
            return;
        auto* b = static_cast<TSBenutzer*>(static_cast<TRecord*>(instance));
        std::unique_ptr<TDruckerzuordnung> z = Druckerzuordnung::Lesen(fFuerFormular.id, b->fID);
        text = z ? z->LFormulardrucker().trimmed() : QString();
    });
    lvData->Loaded();
}

void TfmDruckerzuordnungB::SetFuerFormular(const TFuerFormular& f)
{
    fFuerFormular = f;
    setWindowTitle(kDZUCaption + f.Zusatz());
}

// The detail gets its form before it is handed back, so its first refresh already reads the right
// assignment.
TFormBaseDetail* TfmDruckerzuordnungB::CreateDetail()
{
    TFormBaseDetail* d = TFormBaseGeloeschtB::CreateDetail();
    if (auto* z = qobject_cast<TfmDruckerzuordnungD*>(d))
        z->SetFuerFormular(fFuerFormular);
    return d;
}

void TfmDruckerzuordnungB::FormAdjustButtons(QObject* sender)
{
    // The base class sets the buttons first; whatever it enabled is taken back below. In the other
    // order its result would win.
    TFormBaseGeloeschtB::FormAdjustButtons(sender);
    // Users are neither made nor removed here; only administrators change their printers.
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        if (b) {
            b->setVisible(false);
            b->setEnabled(false);
        }
    for (QAction* a : {miNeu, miVorbild, miLoeschen})
        if (a) {
            a->setVisible(false);
            a->setEnabled(false);
        }
    if (!administrator()) {
        if (nbAendern)
            nbAendern->setEnabled(false);
        if (miAendern)
            miAendern->setEnabled(false);
    }
}
