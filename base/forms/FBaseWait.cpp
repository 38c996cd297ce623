#include "base/forms/FBaseWait.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

TfmBaseWait::TfmBaseWait(QWidget* owner) : TWaitProxy(owner)
{
    setObjectName(QStringLiteral("fmBaseWait"));
    resize(292, 72);
    SetBorderStyle(bsNone);
    setEnabled(false);
    Security->active = false;
}

TfmBaseWait::~TfmBaseWait()
{
    // the descendant's display operations are gone: only unwind what this class set up
    if (FEnableCount > 0) {
        Application().OnRestore = RemoveNotifyHandler(Application().OnRestore, TNotifyHandler(this, &TfmBaseWait::ApplicationRestore));
        FEnableCount = 0;
    }
    EnableOtherWindows();
}

void TfmBaseWait::Start()
{
    FAbortProgress = apRunning;
    m_closeEnabled = false;
    fAbortEbene = 0;
    setEnabled(true);
    DoStart();
}

void TfmBaseWait::Stop()
{
    DoStop();
    if (Application().Minimized() && !GetWaitLocked())
        Application().Restore();
    EnableOtherWindows();
}

void TfmBaseWait::Init(int32_t min, int32_t max, const QString& text)
{
    DoInit(min, max, text);
    if (!isVisible()) {
        SetTopLeftCenteredToMainForm();
        Show();
    }
    repaint();
    CheckAbort();
}

void TfmBaseWait::Info(int32_t position, const QString& text)
{
    repaint();
    DoInfo(position, text);
    CheckAbort();
}

void TfmBaseWait::StepIt()
{
    repaint();
    DoStepIt();
    CheckAbort();
}

void TfmBaseWait::CheckAbort()
{
    if (!isVisible())
        return;
    // The events delivered here may free this window (the start's splash goes once the main window
    // stands); the wait proxy then drops it, and nothing of it may be read any more.
    const QPointer<TfmBaseWait> self(this);
    UiServices().ProcessMessages();
    if (!self)
        return;
    if (FAbortProgress == apAbortRequested || (Application().Terminated() && !Application().Destroying())) {
        FAbortProgress = apAborted;
        AbortWithTransaction(QString());
    }
}

void TfmBaseWait::FixHeight(bool fix)
{
    if (fix)
        setFixedHeight(height());
    else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TfmBaseWait::ApplicationRestore(QObject*, bool&)
{
    SetWindowState(wsNormal);
}

void TfmBaseWait::EnableBorder()
{
    if (FEnableCount > 0) {
        ++FEnableCount;
        return;
    }
    fSaveWidth = width();
    fSaveHeight = height();
    Application().OnRestore = AddNotifyHandler(Application().OnRestore, TNotifyHandler(this, &TfmBaseWait::ApplicationRestore));
    SetCaption(Application().Title());
    SetBorderStyle(bsSizeable);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    resize(fSaveWidth, fSaveHeight);
    FixHeight(true);
    RestorePosSize();
    m_closeEnabled = false;
    if (!FWindowList)
        DisableOtherWindows();
    FEnableCount = 1;
    DoEnableBorder();
}

void TfmBaseWait::DisableBorder()
{
    if (FEnableCount > 1) {
        --FEnableCount;
        return;
    }
    StorePosSize();
    Application().OnRestore = RemoveNotifyHandler(Application().OnRestore, TNotifyHandler(this, &TfmBaseWait::ApplicationRestore));
    SetCaption(QString());
    SetBorderStyle(bsNone);
    FEnableCount = 0;
    fAbortEbene = 0;
    DoDisableBorder();
}

void TfmBaseWait::EnableAbort()
{
    if (FEnableCount > 0) {
        ++FEnableCount;
        // A window that has its border already (the logging wait window) is closed to abort
        // from now on, until this level goes again.
        if (!m_closeEnabled) {
            m_closeEnabled = true;
            fAbortEbene = FEnableCount;
            FixHeight(false);
            DoEnableAbort();
            FixHeight(true);
        }
        return;
    }
    EnableBorder();
    m_closeEnabled = true;
    FixHeight(false);
    DoEnableAbort();
    FixHeight(true);
}

void TfmBaseWait::DisableAbort()
{
    if (fAbortEbene != 0 && FEnableCount == fAbortEbene) {
        fAbortEbene = 0;
        m_closeEnabled = false;
        FixHeight(false);
        DoDisableAbort();
        FixHeight(true);
        FAbortProgress = apRunning;
    }
    DisableBorder();
    if (FEnableCount > 0)
        return;
    m_closeEnabled = false;
    FixHeight(false);
    DoDisableAbort();
    resize(fSaveWidth, fSaveHeight);
    FixHeight(true);
    FAbortProgress = apRunning;
}

void TfmBaseWait::ForceDisableAbort()
{
    if (FEnableCount > 0) {
        FEnableCount = 1;
        DisableAbort();
    }
    EnableOtherWindows();
}

void TfmBaseWait::FormClose(TCloseAction& action)
{
    TWaitProxy::FormClose(action);
    const bool abort = FEnableCount > 0;
    if (abort)
        DoAbort();
    ForceDisableAbort();
    if (abort) {
        // the request must survive the unwinding of the border, and the window stays up so
        // that the running operation meets the abort at its next progress report
        FAbortProgress = apAbortRequested;
        action = caNone;
    }
}

void TfmBaseWait::SysCommand(int command)
{
    const int cmd = command & 0xFFF0;
    if (cmd == SC_CLOSE && !m_closeEnabled)
        return;  // Close is greyed while the operation may not be aborted
    TWaitProxy::SysCommand(command);
    if (cmd == SC_MINIMIZE) {
        if (TFormBase* main = Application().MainForm())
            main->setEnabled(true);
        Application().Minimize();
    }
}

void TfmBaseWait::DisableOtherWindows()
{
    FWindowList = new QList<QPointer<QWidget>>;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && w->isEnabled()) {
            w->setEnabled(false);
            FWindowList->append(w);
        }
    }
}

void TfmBaseWait::EnableOtherWindows()
{
    if (!FWindowList)
        return;
    for (const QPointer<QWidget>& w : *FWindowList) {
        if (w)
            w->setEnabled(true);
    }
    delete FWindowList;
    FWindowList = nullptr;
}

void TfmBaseWait::showEvent(QShowEvent* e)
{
    if (!FWindowList)
        DisableOtherWindows();
    TWaitProxy::showEvent(e);
}

void TfmBaseWait::hideEvent(QHideEvent* e)
{
    EnableOtherWindows();
    TWaitProxy::hideEvent(e);
}

void TfmBaseWait::mousePressEvent(QMouseEvent* e)
{
    m_dragStart = e->globalPosition().toPoint() - frameGeometry().topLeft();
    TWaitProxy::mousePressEvent(e);
}

void TfmBaseWait::mouseMoveEvent(QMouseEvent* e)
{
    // without a border the whole panel is the caption: it can be dragged
    if (FEnableCount == 0 && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - m_dragStart);
    TWaitProxy::mouseMoveEvent(e);
}
