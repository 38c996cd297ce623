#include "base/forms/FBaseDetail.h"

#include "base/forms/Application.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/FormBaseUtils.h"

TDetailModes InsertModes{dmNew, dmNewAndGoBack, dmModel};
TDetailModes ChangeModes{dmChange, dmView, dmViewDis};

TFormBaseDetail::TFormBaseDetail(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("FormBaseDetail"));
    setWindowTitle(QStringLiteral("FormBaseDetail"));
    SetBorderStyle(bsSingle);
    resize(321, 424);
    activeControls = new TFormDetailActiveControls(this);
}

TFormBaseDetail::~TFormBaseDetail()
{
    if (RememberPosSize())
        StorePosSize();
}

TFormBaseDetail* TFormBaseDetail::CreateForParent(const TFormClass& cls, QWidget* owner, TFormBase* parent)
{
    auto* f = dynamic_cast<TFormBaseDetail*>(cls.NewInstance(owner));
    Assert(f != nullptr, QStringLiteral("FBaseDetail.CreateForParent: keine Detailklasse"));
    f->fParentForm = parent;
    return Construct(f);
}

TFormBaseDetail* TFormBaseDetail::CreateModless(const TFormClass& cls, QWidget* owner, TFormBase* parent)
{
    auto* f = dynamic_cast<TFormBaseDetail*>(cls.NewInstance(owner));
    Assert(f != nullptr, QStringLiteral("FBaseDetail.CreateModless: keine Detailklasse"));
    f->fIsModless = true;
    f->fParentForm = parent;
    ConstructMDIChild(f);
    return f;
}

TFormBaseDetail* TFormBaseDetail::CreateOrShowModeless(const TFormClass& cls, QWidget* owner, TFormBase* parent)
{
    return TFormBaseRecycler::CreateOrShowModeless(cls, owner, parent, {}, {});
}

void TFormBaseDetail::Create()
{
    TFormBase::Create();
    fSaveCaption = windowTitle() + fSaveCaption;
    if (!fIsModless)
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
}

void TFormBaseDetail::Init()
{
    ResetFormState();
    switch (fMode) {
    case dmNew:
    case dmNewAndGoBack:
        SetCaption(fSaveCaption + QStringLiteral(" - Neu"));
        break;
    case dmModel:
        SetCaption(fSaveCaption + QStringLiteral(" - Kopie"));
        break;
    case dmChange:
        SetCaption(fSaveCaption + QStringLiteral(" - Ändern"));
        break;
    case dmView:
        SetCaption(fSaveCaption);
        break;
    case dmViewDis:
        SetCaption(fSaveCaption);
        DisableControls();
        break;
    }
}

void TFormBaseDetail::LoadData(TDetailMode aMode)
{
    if (fDirtyData && !QueryAbort())
        DoSave();
    fDirtyData = false;
    fMode = aMode;
    Init();
    if (fMode == dmView || fMode == dmViewDis)
        fMode = dmChange;
    DoLoad();
    if (fMode == dmChange)
        AdjustFormState();
    else if (fMode == dmModel)
        ShowAutoNumbers();
    fDirtyData = false;
    setWindowFlag(Qt::WindowMinimizeButtonHint, fIsModless);
}

void TFormBaseDetail::DoLoad()
{
    Load();
}

void TFormBaseDetail::DoValidate()
{
    Validate();
}

void TFormBaseDetail::DoSave()
{
    DoValidate();
    Save();
    fDirtyData = false;
    if (fDependentOwner)
        fDependentOwner->ChangeDependent(this);
}

void TFormBaseDetail::DoDelete()
{
    if (auto* browse = qobject_cast<TFormBaseBrowse*>(fParentForm.data()))
        browse->DoDelete();
    else
        Delete();
}

QWidget* TFormBaseDetail::FirstTabControl()
{
    QWidget* w = this;
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == this)
            return nullptr;
        if (isAncestorOf(w) && CanFocus(w) && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

void TFormBaseDetail::DoOk()
{
    try {
        DoSave();
    } catch (...) {
        SetModalResult(mrNone);
        throw;
    }
    if (fMode == dmNew) {
        QWidget* target = activeControls->activeAtNew;
        if (target && CanFocus(target))
            SetActiveControl(target);
        else if (QWidget* first = FirstTabControl())
            SetActiveControl(first);
        DoLoad();
        SetModalResult(mrNone);
        return;
    }
    if (fIsModless)
        Close();
    else
        SetModalResult(mrOk);
}

void TFormBaseDetail::DoCancel()
{
    if (fIsModless)
        Close();
    else
        SetModalResult(mrCancel);
}

bool TFormBaseDetail::QueryAbort()
{
    QString what;
    if (InsertModes.Contains(fMode))
        what = QStringLiteral("Neuanlage ");
    else if (fMode == dmChange)
        what = QStringLiteral("Änderung ");
    const QString text = QStringLiteral("%1 speichern?").arg(what);
    return VtlMessageDlg(text, mtConfirmation, mbYesNo, 0) == mrNo;
}

int TFormBaseDetail::ShowData(TDetailMode aMode)
{
    LoadData(aMode);
    if (!fIsModless)
        return ShowModal();
    Show();
    return mrCancel;
}

void TFormBaseDetail::FormShow()
{
    if (RememberPosSize())
        RestorePosSize();
    QWidget* target = nullptr;
    if (fMode == dmNew || fMode == dmNewAndGoBack)
        target = activeControls->activeAtNew;
    else if (fMode == dmModel || fMode == dmChange)
        target = activeControls->activeAtChange;
    if (target && CanFocus(target))
        SetActiveControl(target);
    TFormBase::FormShow();
}

void TFormBaseDetail::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    if (canClose && fDirtyData && !QueryAbort())
        canClose = false;
}

void TFormBaseDetail::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    action = caHide;
    if (fIsModless) {
        if (auto* browse = qobject_cast<TFormBaseBrowse*>(fParentForm.data()))
            browse->NotifyDetailClose();
        action = caFree;
    }
}

void TFormBaseDetail::SysCommand(int command)
{
    if ((command & 0xFFF0) == SC_CLOSE) {
        DoCancel();
        return;
    }
    TFormBase::SysCommand(command);
}
