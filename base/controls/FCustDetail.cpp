#include "base/controls/FCustDetail.h"

#include "base/controls/FDatanameD.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/RecordStepButtons.h"
#include "base/forms/Application.h"
#include "base/forms/FormUtils.h"

#include <QtGui/QCursor>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Hourglass for a scope, restored also when an exception leaves it.
struct THourglass {
    THourglass() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~THourglass() { QApplication::restoreOverrideCursor(); }
};

QString ConcatWithCRLFParts(const QStringList& parts)
{
    QStringList nonEmpty;
    for (const QString& p : parts) {
        if (!p.isEmpty())
            nonEmpty << p;
    }
    return nonEmpty.join(QStringLiteral("\r\n"));
}

} // namespace

QToolButton* NewRecordStepButton(QWidget* parent, bool next)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(next ? QStringLiteral("sbNext") : QStringLiteral("sbPrev"));
    b->setArrowType(next ? Qt::RightArrow : Qt::LeftArrow);
    b->setToolTip(next ? QStringLiteral("Nächster") : QStringLiteral("Vorhergehender"));
    return b;
}

// ---------------------------------------------------------------- construction

TFormCustomDetail::TFormCustomDetail(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("FormCustomDetail"));
    setWindowTitle(QStringLiteral("FormCustomDetail"));
    resize(428, 283);
    auto* layout = new QVBoxLayout(this);
    pnClient = new QWidget(this);
    pnClient->setObjectName(QStringLiteral("pnClient"));
    layout->addWidget(pnClient, 1);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    sbPrev = NewRecordStepButton(this, false);
    sbNext = NewRecordStepButton(this, true);
    nbDelete = new QPushButton(QStringLiteral("&Löschen"), this);
    nbDelete->setObjectName(QStringLiteral("nbDelete"));
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    // The cancel button: a selection edit left by clicking it does not check its text.
    nbCancel->setProperty("cancel", true);
    nbCancel->setProperty("modalResult", int(mrCancel));
    buttons->addWidget(sbPrev);
    buttons->addWidget(sbNext);
    buttons->addStretch(1);
    buttons->addWidget(nbDelete);
    buttons->addWidget(nbOk);
    buttons->addWidget(nbCancel);

    dsDataSource = new TMkDataSource(this);
    dsDataSource->setObjectName(QStringLiteral("dsDataSource"));
    dsDataSource->onAfterRead = TNotifyEvent(this, &TFormCustomDetail::dsDataSourceAfterRead);
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, &TFormCustomDetail::dsDataSourceBeforeRefresh);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TFormCustomDetail::dsDataSourceAfterRefresh);

    pmDetail = new QMenu(this);
    pmDetail->setObjectName(QStringLiteral("pmDetail"));
    auto item = [&](const char* name, const QString& caption, const QKeySequence& key, auto handler) {
        QAction* a = pmDetail->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, handler);
        return a;
    };
    miFirst = item("miFirst", QStringLiteral("Erster"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { DoGotoFirst(); });
    miPrev = item("miPrev", QStringLiteral("Vorhergehender"), QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { DoGotoPrev(); });
    miNext = item("miNext", QStringLiteral("Nächster"), QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { DoGotoNext(); });
    miLast = item("miLast", QStringLiteral("Letzter"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { DoGotoLast(); });
    miDataname = item("miDataname", QStringLiteral("Datenfeldbezeichnung anzeigen"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] { miDatanameClick(); });
    pmDetail->addAction(acDSBerechtigung);
    pmDetail->addSeparator();
    miAktualisieren = item("miAktualisieren", QStringLiteral("Aktualisieren..."), QKeySequence(Qt::Key_F5), [this] { miAktualisierenClick(); });
    miDelete = item("miDelete", QStringLiteral("Löschen"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { DoDelete(); });
    pmDetail->addSeparator();
    miSave = item("miSave", QStringLiteral("Speichern"), QKeySequence(Qt::Key_F12), [this] { DoOk(); });
    miAbbrechen = item("miAbbrechen", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape), [this] { m_cancelHandler(); });
    miClose = item("miClose", QStringLiteral("Schließen"), QKeySequence(Qt::ALT | Qt::Key_F4), [this] { nbCancel->click(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        fPopupPos = mapToGlobal(p);  // the field-name pop-up names the control under it
        pmDetail->popup(fPopupPos);
    });

    m_cancelHandler = [this] { DoCancel(); };
    ConnectGuarded(sbPrev, &QToolButton::clicked, [this] { DoGotoPrev(); });
    ConnectGuarded(sbNext, &QToolButton::clicked, [this] { DoGotoNext(); });
    ConnectGuarded(nbDelete, &QPushButton::clicked, [this] { DoDelete(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { m_cancelHandler(); });
    connect(acDSBerechtigung, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { acDSBerechtigungExecute(); }); });
}

TFormCustomDetail::~TFormCustomDetail()
{
    delete fDisCtrlList;
}

void TFormCustomDetail::Create()
{
    TMkDataControl::LoadAll(this);  // the bound controls obtain their links
    TFormBaseDetail::Create();
    FHandleDuplicateKey = true;
    fSavedStatus = ssUnsaved;
    FHasDataRestrictions = false;
    if (DataRestrictionsMgr && dsDataSource->RecClass())
        FHasDataRestrictions = DataRestrictionsMgr->TableHasRestrictions(dsDataSource->GetDictName(), dsDataSource->GetTableName());
}

TFormCustomBrowse* TFormCustomDetail::ParentRecordBrowse() const
{
    return qobject_cast<TFormCustomBrowse*>(fParentForm.data());
}

bool TFormCustomDetail::HasParentBrowser() const
{
    return ParentRecordBrowse() != nullptr;
}

// ---------------------------------------------------------------- loading

void TFormCustomDetail::Load()
{
    const bool isNew = fMode == dmNew || fMode == dmNewAndGoBack;
    try {
        dsDataSource->Load(keyNo, keyBuffer, isNew);
        if (fMode == dmModel)
            dsDataSource->GetDataRec()->DetailModelLoad();
    } catch (const EMkError& e) {
        if (e.GetStatus() != 4) {
            DoCancel();
            throw;
        }
        QString fmt = QStringLiteral("%1 existiert nicht mehr oder wurde geändert!");
        if (ParentRecordBrowse())
            fmt += QStringLiteral("\r\nDie Übersicht wird aktualisiert.");
        VtlMessageDlg(fmt.arg("'" + dsDataSource->GetTableName() + "'"), mtConfirmation, MsgBtn(mbOK), 0);
        if (TFormCustomBrowse* browse = ParentRecordBrowse())
            browse->RefreshData();
        DoCancel();
        AbortWithTransaction(QString());
    } catch (...) {
        DoCancel();
        throw;
    }
    dsDataSource->SetInsertAtSave(InsertModes.Contains(fMode));
}

void TFormCustomDetail::DoLoad()
{
    {
        THourglass cursor;
        BeginSnapshot();
        TFormBaseDetail::DoLoad();
        EndSnapshot();
    }
    SetUnsaved();
}

void TFormCustomDetail::ReRead()
{
    TMkPB* pb = dsDataSource->GetPb();
    const int8_t remembered = pb->keyNo();
    try {
        pb->SetKeyNo(0);
        pb->keyBuffer() = dsDataSource->GetDataRec()->ExtractToKeyBuffer(0);
        dsDataSource->Read();
    } catch (const EMkError& e) {
        pb->SetKeyNo(remembered);
        pb->keyBuffer() = dsDataSource->GetDataRec()->ExtractToKeyBuffer(remembered);
        if (e.GetStatus() != 4)
            throw;
        const QString q = QStringLiteral("%1 existiert nicht mehr!").arg("'" + dsDataSource->GetTableName() + "'")
                          + QStringLiteral("\r\n") + QStringLiteral("Wieder neu anlegen?");
        if (VtlMessageDlg(q, mtConfirmation, mbYesNo, 0) == mrYes) {
            fMode = dmModel;
            dsDataSource->SetInsertAtSave(true);
            Init();
            return;
        }
        AbortWithTransaction(QString());
    }
    pb->SetKeyNo(remembered);
    pb->keyBuffer() = dsDataSource->GetDataRec()->ExtractToKeyBuffer(remembered);
    if (pb->status() == 0)
        dsDataSource->Read();
}

void TFormCustomDetail::RefreshData()
{
    if (miAktualisieren->isEnabled() && miAktualisieren->isVisible()) {
        ReRead();
        dsDataSource->Refresh();
    }
}

void TFormCustomDetail::miAktualisierenClick()
{
    if (VtlMessageDlg(QStringLiteral("Achtung: Bereits erfolgte Eingaben werden verworfen!\r\nTrotzdem aktualisieren?"),
                      mtConfirmation, mbYesNo, 0) == mrYes)
        RefreshData();
}

// ---------------------------------------------------------------- saving

void TFormCustomDetail::Save()
{
    for (;;) {
        try {
            TNotifyEvent before = OnBeforeSave;
            before(nullptr);
            dsDataSource->Save();
            TNotifyEvent after = OnAfterSave;
            after(nullptr);
            return;
        } catch (const EMkError& e) {
            if (e.GetStatus() == 5) {
                TRecord* rec = dsDataSource->GetDataRec();
                if (GetPublishedPropInfo(rec->ClassType(), QStringLiteral("Geloescht")) || !FHandleDuplicateKey)
                    throw;
                const TMkContext* ctx = e.Context();
                const TRecordClassInfo* failing = ctx && ctx->fTable ? ctx->fTable->fRecordClass : nullptr;
                TMkDataSource* found = nullptr;
                for (TMkDataSource* ds : findChildren<TMkDataSource*>()) {
                    if (ds->RecClass() && ds->RecClass() == failing) {
                        found = ds;
                        break;
                    }
                }
                if (!found)
                    throw;
                throw EValidationViolation(ConcatWithCRLFParts(
                    {found->GetDataRec()->IdText(), ctx ? ctx->fExtendedInfo : QString(), QStringLiteral("existiert bereits.")}));
            }
            if (e.GetStatus() == 80) {
                if (!HandleConflictErrorAutomatic())
                    throw;
                AbortTransaction();
                const QString q = QStringLiteral("%1  wurde geändert.\r\nTrotzdem speichern?").arg(dsDataSource->GetDataRec()->IdText());
                const int answer = VtlMessageDlg(q, mtConfirmation, mbYesNoCancel, 0);
                if (answer == mrYes) {
                    ReRead();
                    BeginTransaction();
                    continue;
                }
                if (answer == mrNo) {
                    BeginTransaction();
                    return;
                }
                AbortWithTransaction(QString());
            }
            throw;
        }
    }
}

void TFormCustomDetail::DisableOK()
{
    nbOk->setEnabled(false);
    miSave->setEnabled(false);
}

void TFormCustomDetail::RunSaveNotifications()
{
    if (auto* browse = qobject_cast<TFormBaseBrowse*>(fParentForm.data())) {
        if (InsertModes.Contains(fMode))
            browse->NotifyDetailInsert();
        else
            browse->NotifyDetailChange();
        if (fMode == dmNew)
            browse->SyncWithDetail();
        else if (fMode == dmNewAndGoBack)
            browse->SyncOnNewAndGoBack();
    }
    SetSaved();
    TNotifyEvent after = OnAfterDoSave;
    after(nullptr);
}

void TFormCustomDetail::DoSave()
{
    if ((!ControlEnabled(nbOk) || !ControlVisible(nbOk)) && fSavedStatus != ssSaved)
        return;
    QPointer<QWidget> previous;
    QWidget* active = focusWidget();
    if (active != nbOk && CanFocus(nbOk)) {
        previous = active;
        nbOk->setFocus(Qt::OtherFocusReason);
    }
    TNotifyEvent before = OnBeforeDoSave;
    before(nullptr);
    DoBeforeSave();
    const bool insertAtSave = dsDataSource->insertAtSave();
    try {
        BeginTransaction();
        DoValidate();
        {
            THourglass cursor;
            Save();
        }
        try {
            EndTransaction();
        } catch (...) {
            DisableOK();
            throw;
        }
    } catch (...) {
        dsDataSource->SetInsertAtSave(insertAtSave);
        throw;
    }
    fDirtyData = false;
    TApplication::Instance().Guard(this, [this] { RunSaveNotifications(); });
    if (previous && CanFocus(previous))
        previous->setFocus(Qt::OtherFocusReason);
    if (fDependentOwner)
        TApplication::Instance().Guard(this, [this] { fDependentOwner->ChangeDependent(this); });
}

bool TFormCustomDetail::CheckSaved()
{
    const bool wasChange = fMode == dmChange;
    DoSave();
    if (!wasChange)
        AfterCheckSavedModeNew();
    return true;
}

void TFormCustomDetail::AfterCheckSavedModeNew()
{
    dsDataSource->SetInsertAtSave(false);
    fMode = dmChange;
}

void TFormCustomDetail::SetSaved()
{
    if (fSavedStatus == ssSaved)
        return;
    fSavedStatus = ssSaved;
    fSaveCancelCaption = nbCancel->text();
    m_savedCancelHandler = m_cancelHandler;
    nbCancel->setText(QStringLiteral("Schließen"));
    m_cancelHandler = [this] { DoOk(); };
}

void TFormCustomDetail::SetUnsaved()
{
    if (fSavedStatus != ssSaved)
        return;
    fSavedStatus = ssUnsaved;
    nbCancel->setText(fSaveCancelCaption);
    m_cancelHandler = m_savedCancelHandler;
}

void TFormCustomDetail::DoCancel()
{
    if (fMode == dmNew)
        dsDataSource->GetDataRec()->ReInit();
    TFormBaseDetail::DoCancel();
}

void TFormCustomDetail::DoDelete()
{
    if (!ControlEnabled(nbDelete) || !ControlVisible(nbDelete))
        return;
    if (TFormCustomBrowse* browse = ParentRecordBrowse()) {
        browse->SyncWithDetail();
        browse->DoDelete();
        fDirtyData = false;
        Close();
        return;
    }
    TFormBaseDetail::DoDelete();
}

int TFormCustomDetail::ShowData(TDetailMode aMode)
{
    SetupFilter();
    return TFormBaseDetail::ShowData(aMode);
}

void TFormCustomDetail::SetupFilter()
{
    TFormCustomBrowse* browse = ParentRecordBrowse();
    if (browse && browse->dsDataSource->RecClass() == dsDataSource->RecClass())
        dsDataSource->SetFilter(browse->dsDataSource->filter());
}

// ---------------------------------------------------------------- modes and key lock

void TFormCustomDetail::InitLockedOps()
{
    fLockedOps = 0;
    auto lockedIf = [&](TDetailOperation op, bool enabled, bool visible) {
        if (!enabled || !visible)
            fLockedOps |= uint8_t(1u << op);
    };
    lockedIf(opSave, ControlEnabled(nbOk), ControlVisible(nbOk));
    lockedIf(opDelete, ControlEnabled(nbDelete), ControlVisible(nbDelete));
    lockedIf(opPrev, ControlEnabled(sbPrev), ControlVisible(sbPrev));
    lockedIf(opNext, ControlEnabled(sbNext), ControlVisible(sbNext));
    lockedIf(opFirst, miFirst->isEnabled(), miFirst->isVisible());
    lockedIf(opLast, miLast->isEnabled(), miLast->isVisible());
    lockedIf(opRefresh, miAktualisieren->isEnabled(), miAktualisieren->isVisible());
}

void TFormCustomDetail::DisableEntry(QObject* c)
{
    fDisCtrlList->append({c, false});
}

void TFormCustomDetail::Init()
{
    TFormBaseDetail::Init();  // runs ResetFormState first
    fDisCtrlList = new QList<TDisEntry>;
    InitLockedOps();
    const bool browseMode = fMode == dmChange || fMode == dmView || fMode == dmViewDis;
    struct Nav {
        QWidget* w;
        QAction* a;
        TDetailOperation op;
    };
    for (Nav n : {Nav{sbPrev, nullptr, opPrev}, Nav{sbNext, nullptr, opNext}}) {
        if (ControlEnabled(n.w) && !OpLocked(n.op))
            DisableEntry(n.w);
        n.w->setEnabled(!OpLocked(n.op) && browseMode);
    }
    for (Nav n : {Nav{nullptr, miFirst, opFirst}, Nav{nullptr, miLast, opLast}}) {
        if (n.a->isEnabled() && !OpLocked(n.op))
            DisableEntry(n.a);
        n.a->setEnabled(!OpLocked(n.op) && browseMode);
    }
    miPrev->setEnabled(sbPrev->isEnabled());
    miNext->setEnabled(sbNext->isEnabled());
    if (ControlEnabled(nbDelete) && !OpLocked(opDelete))
        DisableEntry(nbDelete);
    nbDelete->setEnabled(!OpLocked(opDelete) && fMode == dmChange);
    miDelete->setEnabled(nbDelete->isEnabled());
}

void TFormCustomDetail::ResetFormState()
{
    if (!fDisCtrlList)
        return;
    for (const TDisEntry& e : *fDisCtrlList) {
        if (!e.component)
            continue;
        if (auto* ex = qobject_cast<TCustomEditEx*>(e.component.data()); ex && e.madeReadOnly) {
            ex->setReadOnly(false);
            ex->SwapColorEnDis();
        } else if (auto* edit = qobject_cast<QLineEdit*>(e.component.data()); edit && e.madeReadOnly) {
            edit->setReadOnly(false);
            edit->setPalette(QPalette());
        } else if (auto* w = qobject_cast<QWidget*>(e.component.data())) {
            w->setEnabled(true);
        } else if (auto* a = qobject_cast<QAction*>(e.component.data())) {
            a->setEnabled(true);
        }
    }
    delete fDisCtrlList;
    fDisCtrlList = nullptr;
}

namespace {

// The field of a table a control is bound to: data-bound controls of the kinds whose fields
// may be key fields, and general binders; none for any other control.
TField* KeyLockField(QWidget* control, const QList<TMkDataSource*>& sources)
{
    TMkCompoData* data = nullptr;
    if (TMkDataControl* dc = TMkDataControl::Of(control)) {
        // labels, group boxes and time edits never hold key fields
        if (!qobject_cast<TMkLabel*>(control) && !qobject_cast<TMkGroupBox*>(control) && !qobject_cast<TMkTimeEdit*>(control))
            data = dc->data();
    } else {
        for (TMkDataSource* ds : sources) {
            for (int i = 0; i < ds->boundCtrls().Count() && !data; ++i) {
                if (ds->boundCtrls().GetItem(i)->Control() == control)
                    data = ds->boundCtrls().GetItem(i);
            }
        }
    }
    auto* link = data ? dynamic_cast<TMkDataLinkField*>(data->DataLink()) : nullptr;
    return link ? link->Field() : nullptr;
}

// The field is a segment of an index whose keys may not change.
bool InUnchangeableKey(TField* field)
{
    TTable* table = field->fTable;
    if (!table)
        return false;
    for (int k = 0; k < table->GetIndexCount(); ++k) {
        TIndex* index = table->GetIndex(k);
        if (index->GetModifiable())
            continue;
        for (int s = 0; s < index->GetSegmentCount(); ++s) {
            if (index->GetSegment(s)->fField == field)
                return true;
        }
    }
    return false;
}

} // namespace

void TFormCustomDetail::AdjustFormState()
{
    if (!fDisCtrlList)
        fDisCtrlList = new QList<TDisEntry>;
    const QList<TMkDataSource*> sources = findChildren<TMkDataSource*>();
    ForEachControl(this, [&](QWidget* control, bool&) {
        TField* field = KeyLockField(control, sources);
        if (!field || !InUnchangeableKey(field))
            return;
        if (auto* ex = qobject_cast<TCustomEditEx*>(control)) {
            if (!ex->isReadOnly()) {
                fDisCtrlList->append({ex, true});
                ex->setReadOnly(true);
                ex->SwapColorEnDis();
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            if (!edit->isReadOnly()) {
                fDisCtrlList->append({edit, true});
                edit->setReadOnly(true);
                QPalette pal = edit->palette();
                pal.setColor(QPalette::Base, pal.color(QPalette::Button));
                edit->setPalette(pal);
            }
        } else if (ControlEnabled(control)) {
            fDisCtrlList->append({control, false});
            control->setEnabled(false);
        }
    });
}

void TFormCustomDetail::ShowAutoNumbers()
{
    for (TMkOverEdit* e : findChildren<TMkOverEdit*>()) {
        if (e->autoIncrement())
            e->setText(QStringLiteral("AUTO"));
    }
}

void TFormCustomDetail::DisableControls()
{
    TFormBaseDetail::DisableControls();
    sbPrev->hide();
    sbNext->hide();
    nbCancel->setEnabled(true);
    nbCancel->setDefault(true);
    miSave->setEnabled(nbOk->isEnabled());
    miAktualisieren->setEnabled(false);
}

bool TFormCustomDetail::EnableDataRestrictions()
{
    return FHasDataRestrictions && DataRestrictionsMgr && DataRestrictionsMgr->CanEditRecordRestrictions(GetDataRec());
}

// ---------------------------------------------------------------- navigation

namespace {
// Steps the data source tolerating the end of the file; answers whether it moved.
template <class F>
bool Step(TFormCustomDetail* form, F step)
{
    TMkPB* pb = form->dsDataSource->GetPb();
    pb->InclStatusFilter({9});
    try {
        step();
    } catch (...) {
        pb->ExclStatusFilter({9});
        throw;
    }
    pb->ExclStatusFilter({9});
    if (pb->status() != 0)
        return false;
    form->keyNo = uint8_t(pb->keyNo());
    form->keyBuffer = pb->keyBuffer();
    return true;
}
} // namespace

bool TFormCustomDetail::GotoPrev()
{
    return Step(this, [this] { dsDataSource->Prev(); });
}

bool TFormCustomDetail::GotoNext()
{
    return Step(this, [this] { dsDataSource->Next(); });
}

bool TFormCustomDetail::GotoFirst()
{
    return Step(this, [this] { dsDataSource->First(); });
}

bool TFormCustomDetail::GotoLast()
{
    return Step(this, [this] { dsDataSource->Last(); });
}

void TFormCustomDetail::AfterGoto()
{
    SetUnsaved();
    if (TFormCustomBrowse* browse = ParentRecordBrowse())
        browse->SyncWithDetail();
    dsDataSource->Refresh();
}

void TFormCustomDetail::DoGotoPrev()
{
    if (ControlVisible(sbPrev) && ControlEnabled(sbPrev)) {
        if (fMode != dmView && fMode != dmViewDis)
            DoSave();
        if (GotoPrev()) {
            AfterGoto();
            sbNext->setEnabled(!OpLocked(opNext));
        } else {
            sbPrev->setEnabled(false);
        }
        miPrev->setEnabled(sbPrev->isEnabled());
        miNext->setEnabled(sbNext->isEnabled());
    }
    if (auto* browse = qobject_cast<TFormBaseBrowse*>(fParentForm.data()))
        browse->NotifyDetailGoto();
}

void TFormCustomDetail::DoGotoNext()
{
    if (ControlVisible(sbNext) && ControlEnabled(sbNext)) {
        if (fMode != dmView && fMode != dmViewDis)
            DoSave();
        if (GotoNext()) {
            AfterGoto();
            sbPrev->setEnabled(!OpLocked(opPrev));
        } else {
            sbNext->setEnabled(false);
        }
        miPrev->setEnabled(sbPrev->isEnabled());
        miNext->setEnabled(sbNext->isEnabled());
    }
    if (auto* browse = qobject_cast<TFormBaseBrowse*>(fParentForm.data()))
        browse->NotifyDetailGoto();
}

void TFormCustomDetail::DoGotoFirst()
{
    if (miFirst->isEnabled() && miFirst->isVisible()) {
        if (fMode != dmView && fMode != dmViewDis)
            DoSave();
        if (GotoFirst()) {
            AfterGoto();
            sbPrev->setEnabled(false);
            sbNext->setEnabled(!OpLocked(opNext));
        }
        miPrev->setEnabled(sbPrev->isEnabled());
        miNext->setEnabled(sbNext->isEnabled());
    }
    if (auto* browse = qobject_cast<TFormBaseBrowse*>(fParentForm.data()))
        browse->NotifyDetailGoto();
}

void TFormCustomDetail::DoGotoLast()
{
    if (miLast->isEnabled() && miLast->isVisible()) {
        if (fMode != dmView && fMode != dmViewDis)
            DoSave();
        if (GotoLast()) {
            AfterGoto();
            sbNext->setEnabled(false);
            sbPrev->setEnabled(!OpLocked(opPrev));
        }
        miPrev->setEnabled(sbPrev->isEnabled());
        miNext->setEnabled(sbNext->isEnabled());
    }
    if (auto* browse = qobject_cast<TFormBaseBrowse*>(fParentForm.data()))
        browse->NotifyDetailGoto();
}

// ---------------------------------------------------------------- record permissions

void TFormCustomDetail::ApplyDataRestrictions()
{
    Assert(DataRestrictionsMgr != nullptr && FHasDataRestrictions);
    bool hidden = false, readOnly = false;
    DataRestrictionsMgr->GetRecordRestriction(GetDataRec(), hidden, readOnly);
    if (hidden) {
        SetLocked();
        VtlMessageBox(QStringLiteral("Der Datensatz ist gesperrt!"), QString(), MB_OK | MB_ICONINFORMATION);
        if (IsModal()) {
            PostPrivateMessage(this, FM_CLOSE);
            AbortWithTransaction(QString());
        }
        Close();
        return;
    }
    if (readOnly)
        DisableControls();
}

void TFormCustomDetail::acDSBerechtigungExecute()
{
    Assert(DataRestrictionsMgr != nullptr);
    CheckSaved();
    DataRestrictionsMgr->EditRestrictions(dsDataSource->GetDictName(), dsDataSource->GetTableName(), this);
}

void TFormCustomDetail::dsDataSourceAfterRead(QObject*)
{
    if (FHasDataRestrictions)
        ApplyDataRestrictions();
}

void TFormCustomDetail::dsDataSourceBeforeRefresh(QObject*)
{
    if (fMode == dmModel)
        ModelInit();
}

void TFormCustomDetail::dsDataSourceAfterRefresh(QObject*)
{
    TFormCustomBrowse* browse = ParentRecordBrowse();
    if (!browse)
        return;
    SecuritysafeSetEnabled(nbDelete, ControlEnabled(browse->nbLoeschen) && fMode == dmChange && !OpLocked(opDelete));
    miDelete->setEnabled(nbDelete->isEnabled());
}

void TFormCustomDetail::FormShow()
{
    TFormBaseDetail::FormShow();
    // Alt plus the accelerator of a tab's caption switches to that page from anywhere
    for (QTabWidget* tabs : findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            const QString caption = tabs->tabText(i);
            const int amp = caption.indexOf(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= caption.size() || page->property("qkTabShortcut").toBool())
                continue;
            page->setProperty("qkTabShortcut", true);
            auto* a = new QShortcut(QKeySequence(QStringLiteral("Alt+") + caption.at(amp + 1).toUpper()), this);
            a->setObjectName(page->objectName());
            connect(a, &QShortcut::activated, this, [tabs, page] {
                const int index = tabs->indexOf(page);
                if (index >= 0 && tabs->isTabVisible(index))
                    tabs->setCurrentIndex(index);
            });
        }
    }
}

void TFormCustomDetail::miDatanameClick()
{
    auto* popup = TFormBaseDetail::CreateModless<TfmDatanameD>(this, nullptr);
    fDatanamePopup = popup;
    popup->MousePos = fPopupPos;
    popup->ActiveControl = focusWidget();
    // below the detail form, or above it when it would reach below the main form
    const int height = ScaleDimension(popup->height());
    const QRect frame = FrameWidget()->frameGeometry();
    int top = frame.bottom() + 1;
    QWidget* main = Application().MainForm();
    if (main && top + height > main->frameGeometry().bottom() - ScaleDimension(25))
        top = frame.top() - height;
    popup->SetTopLeftCovered(QRect(frame.left(), top, 5, 5));
    popup->ShowData(dmChange);
    fPopupPos = QPoint();
}
