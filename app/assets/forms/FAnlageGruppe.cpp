/*
 * Shows one level of the group tree at a time and edits single groups. The list filters by its
 * parent and passes that parent on to each detail form it creates, where a new group is attached
 * to it and numbered. Both forms keep a copy of the parent, and none set means the root level. The
 * parent has to be set before the list is shown modally, because caption and data are prepared at
 * that moment.
 */
#include "app/assets/forms/FAnlageGruppe.h"

#include "datamodel/records/DMandantKlAnlage.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtWidgets/QFormLayout>

namespace {

std::unique_ptr<TAnlageGruppe> kopie(const TBaseAnlageGruppe* g)
{
    if (!g)
        return nullptr;
    auto k = std::make_unique<TAnlageGruppe>();
    k->Init();
    // Assign takes a non-const source, hence the cast.
    k->Assign(const_cast<TBaseAnlageGruppe*>(g));
    return k;
}

} // namespace

TfmAnlageGruppeD::TfmAnlageGruppeD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmAnlageGruppeD"));
    setWindowTitle(QStringLiteral("Anlagegut-Gruppe"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAnlageGruppe::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "&Code:", 9);
    edCode->SetDecimalLen(0);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 35);
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        // Under its parent, with the next code among its siblings.
        auto* g = static_cast<TAnlageGruppe*>(dsDataSource->GetDataRec());
        // The parent has to be entered before GetNextCode is called, because the code is sought
        // among that parent's children.
        g->fVorgaenger_ID = fVorgaenger ? fVorgaenger->fID : 0;
        g->fCode = g->GetNextCode();
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        // A root's code names its hierarchy.
        edCode->setEnabled(static_cast<TAnlageGruppe*>(dsDataSource->GetDataRec())->fVorgaenger_ID != 0);
    });
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(420, 180);
}

void TfmAnlageGruppeD::SVorgaenger(const TBaseAnlageGruppe* value) { fVorgaenger = kopie(value); }

TfmAnlageGruppeB::TfmAnlageGruppeB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmAnlageGruppeB"));
    setWindowTitle(QStringLiteral("Anlagegut-Gruppe"));
    fCaption = windowTitle();
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAnlageGruppe::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 240, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->Loaded();
    dsDataSource->SetFilter(fiStandard);
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& accept) {
        // The parent is read at each call, so a new one takes effect with the next refresh. With
        // parent ID 12 only groups whose fVorgaenger_ID is 12 pass, without a parent those with 0.
        auto* g = dynamic_cast<TBaseAnlageGruppe*>(instance);
        accept = !g || g->fVorgaenger_ID == (fVorgaenger ? fVorgaenger->fID : 0);
    };
    // Without a parent the roots of the four hierarchies are shown; they exist from the start.
    for (int h = 1; h <= 4; ++h)
        TAnlageGruppe::CreateRoot(h);
    resize(420, 320);
}

TfmAnlageGruppeB::~TfmAnlageGruppeB()
{
    // The position blocks of the list and the data source still point at the filter.
    dsDataSource->SetFilter(nullptr);
}

void TfmAnlageGruppeB::SVorgaenger(const TBaseAnlageGruppe* value) { fVorgaenger = kopie(value); }

void TfmAnlageGruppeB::InitFilter()
{
    // fCaption keeps the bare title, so repeated calls do not pile up suffixes. A parent with code
    // 3 and the name Maschinen gives "Anlagegut-Gruppe in 3 Maschinen".
    SetCaption(fVorgaenger ? fCaption + QStringLiteral(" in ") + QString::number(fVorgaenger->fCode) + u' '
                                 + fVorgaenger->LBezeichnung().trimmed()
                           : fCaption);
    RefreshDataFirst();
}

TFormBaseDetail* TfmAnlageGruppeB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    // The form needs the parent before it initialises a new record, since its onBeforeInit handler
    // reads it.
    if (auto* g = qobject_cast<TfmAnlageGruppeD*>(d))
        g->SVorgaenger(fVorgaenger.get());
    return d;
}

int TfmAnlageGruppeB::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    InitFilter();
    return TFormCustomBrowse::ShowModalEx(rect, byKey, covered);
}
