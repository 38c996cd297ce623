/*
 * Creates record browses, either as selection windows or as MDI children of the main form, and
 * pairs each with at most one current detail form. The creators set style and modeless flag
 * between the C++ constructor and the designed Create, because Create and the form state key read
 * them. Modeless browses share a count and a cascade position, which creation advances and
 * destruction takes back. A detail is made on demand by ShowDetail, follows the browse when it is
 * minimised or restored, and is closed with it.
 */
#include "base/forms/FBaseBrowse.h"

#include "base/forms/Application.h"
#include "base/forms/FormBaseUtils.h"

#include <QtGui/QCursor>
#include <QtGui/QWindowStateChangeEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

int BrowserCount = 0;
// One step of 14 by 30 before the origin, so the first browse, which advances before it is placed,
// lands at (0, 0).
int NewX = -14;
int NewY = -30;
std::function<void(TFormBaseBrowse*, const QString&, const QString&)> StdAddProfileForBrowser;

namespace {
// Hourglass for the scope; restored also when an exception leaves it.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TWaitCursor() { Restore(); }
    // Qt stacks override cursors, so every push needs exactly one pop. The flag lets a caller
    // restore early without the destructor popping a cursor that belongs to someone else.
    void Restore()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};
// Reports the window-state changes of a frame (an MDI sub-window tells no one otherwise).
class TWindowStateWatcher : public QObject {
public:
    using TChanged = std::function<void(Qt::WindowStates old, Qt::WindowStates now)>;
    // The frame becomes the parent, so the watcher lives as long as the frame and needs no other
    // owner.
    TWindowStateWatcher(QWidget* frame, TChanged changed) : QObject(frame), m_changed(std::move(changed))
    {
        frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            m_changed(static_cast<QWindowStateChangeEvent*>(event)->oldState(), static_cast<QWidget*>(watched)->windowState());
        // False lets the frame process the event itself; the filter just listens.
        return false;
    }

private:
    TChanged m_changed;
};
} // namespace

TFormBaseBrowse::TFormBaseBrowse(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("FormBaseBrowse"));
    setWindowTitle(QStringLiteral("FormBaseBrowse"));
    resize(367, 103);
    OnAdjustButtons = TNotifyEvent(this, &TFormBaseBrowse::AdjustButtonsHandler);
    acFilter = NewAction(QStringLiteral("acFilter"), QStringLiteral("&Filter..."));
    acFilter->setProperty("Category", QStringLiteral("Evidenz"));
    acFilter->setShortcut(QKeySequence(Qt::Key_F3));
    pmFilter = new QMenu(this);
    pmFilter->setObjectName(QStringLiteral("pmFilter"));
    miAktuellenFilterbearbeiten = pmFilter->addAction(QStringLiteral("Aktuellen &Filter bearbeiten..."));
    miAktuellenFilterbearbeiten->setObjectName(QStringLiteral("miAktuellenFilterbearbeiten"));
    miFilterSelect = pmFilter->addMenu(QStringLiteral("Filter &auswählen"));
    miFilterSelect->setObjectName(QStringLiteral("miFilterSelect"));
    miFilterdefinieren = pmFilter->addAction(QStringLiteral("Filter definieren..."));
    miFilterdefinieren->setObjectName(QStringLiteral("miFilterdefinieren"));
}

TFormBaseBrowse::~TFormBaseBrowse()
{
    if (RememberPosSize() || fStyle == bsSelect || fStyle == bsSelectOnly)
        StorePosSize();
    if (fDetailForm) {
        TFormBaseDetail* d = fDetailForm;
        // Cleared before Close, so code that runs during the closing and looks at this browse
        // finds no detail.
        fDetailForm = nullptr;
        d->Close();
    }
    if (fIsModless) {
        --BrowserCount;
        // With the last modeless browse gone the cascade starts over, and the next one opens at
        // (0, 0) again.
        if (BrowserCount <= 0) {
            BrowserCount = 0;
            NewX = -14;
            // The step is taken back when the newest position becomes free. With browses at (0, 0)
            // and (14, 30), closing the second makes the next open at (14, 30) again; closing the
            // first leaves the next one at (28, 60).
            NewY = -30;
        } else if (FrameWidget()->pos() == QPoint(NewX, NewY)) {
            NewX -= 14;
            NewY -= 30;
        }
    }
}

TFormBaseBrowse* TFormBaseBrowse::CreateAsSelect(const TFormClass& cls, QWidget* owner, TBrowseStyle style)
{
    auto* f = dynamic_cast<TFormBaseBrowse*>(cls.NewInstance(owner));
    Assert(f != nullptr, QStringLiteral("FBaseBrowse.CreateAsSelect: keine Browseklasse"));
    f->fStyle = style;
    return Construct(f);
}

TFormBaseBrowse* TFormBaseBrowse::CreateAsMDIChildInvisible(const TFormClass& cls, QWidget* owner)
{
    auto* f = dynamic_cast<TFormBaseBrowse*>(cls.NewInstance(owner));
    Assert(f != nullptr, QStringLiteral("FBaseBrowse.CreateAsMDIChildInvisible: keine Browseklasse"));
    ++BrowserCount;
    NewX += 14;
    NewY += 30;
    // Set before construction: if that fails the form is freed, and its destructor then takes the
    // count back.
    f->fIsModless = true;
    f->fStyle = bsBrowse;
    ConstructMDIChild(f);
    // cascade inside the main window's client area, wrapping to 0 on an axis that would leave it
    TFormBase* mainForm = TApplication::Instance().MainForm();
    const QSize size = f->FrameWidget()->size();
    if (mainForm) {
        // Each axis wraps on its own. With a client width of 1000, a frame width of 900 and NewX
        // at 112, the sum 1012 does not fit, so NewX becomes 0 while NewY keeps its step.
        if (mainForm->GetClientWidthEx() < size.width() + NewX)
            NewX = 0;
        if (mainForm->GetClientHeightEx() < size.height() + NewY)
            NewY = 0;
    }
    f->FrameWidget()->move(NewX, NewY);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->FrameWidget())) {
        new TWindowStateWatcher(sub, [f](Qt::WindowStates old, Qt::WindowStates now) {
            const Qt::WindowStates sizeStates = Qt::WindowMinimized | Qt::WindowMaximized;
            if ((old & sizeStates) != (now & sizeStates))  // not a mere activation change
                TApplication::Instance().Guard(f, [f, now] { f->CarryDetail(now); });
        });
    }
    return f;
}

// An MDI detail is minimised along with the browse; a detail in a window of its own is hidden
// instead. Any other state, maximised included, brings an MDI detail back to normal size.
void TFormBaseBrowse::CarryDetail(Qt::WindowStates state)
{
    TFormBaseDetail* d = fDetailForm;
    if (!d)
        return;
    const bool mdi = d->FormStyle() == fsMDIChild;
    if (state & Qt::WindowMinimized) {
        if (mdi)
            d->SetWindowState(wsMinimized);
        else
            d->FrameWidget()->hide();
    } else if (mdi) {
        d->SetWindowState(wsNormal);
    } else if (!d->FrameWidget()->isVisible()) {
        // Shows the frame as a plain widget, so the placement done by the form's own Show does not
        // run again.
        d->FrameWidget()->show();
    }
}

TFormBaseBrowse* TFormBaseBrowse::CreateAsMDIChild(const TFormClass& cls, QWidget* owner)
{
    TFormBaseBrowse* f = CreateAsMDIChildInvisible(cls, owner);
    f->Show();
    return f;
}

TFormBaseBrowse* TFormBaseBrowse::CreateOrShowMDIChild(const TFormClass& cls, QWidget* owner)
{
    return static_cast<TFormBaseBrowse*>(TFormBaseRecycler::CreateOrShowMDIChild(cls, owner, {}, {}));
}

// Searches from the newest child to the oldest and matches the exact class, not descendants. The
// cast relies on the caller passing a browse class.
TFormBaseBrowse* TFormBaseBrowse::GetMDIChild(const TFormClass& cls)
{
    TFormBase* mainForm = TApplication::Instance().MainForm();
    if (!mainForm || !mainForm->MdiClient())
        return nullptr;
    const auto subs = mainForm->MdiClient()->subWindowList(QMdiArea::CreationOrder);
    for (auto i = subs.size(); i-- > 0;) {
        if (cls.IsExactly(subs[i]->widget()))
            return static_cast<TFormBaseBrowse*>(subs[i]->widget());
    }
    return nullptr;
}

TFormBaseBrowse* TFormBaseBrowse::GetPrevMDIChild()
{
    TFormBase* mainForm = TApplication::Instance().MainForm();
    if (!mainForm || !mainForm->MdiClient() || FormStyle() != fsMDIChild)
        return nullptr;
    // Stacking order runs from bottom to top, so counting down from the own index finds the
    // nearest window of the same class below this one. For A1, B, A2 with A2 asking, B is passed
    // over and A1 returned. If the own window is not in the list, the index stays -1 and the loop
    // does not run.
    const auto subs = mainForm->MdiClient()->subWindowList(QMdiArea::StackingOrder);
    int own = -1;
    for (int i = 0; i < subs.size(); ++i) {
        if (subs[i]->widget() == this)
            own = i;
    }
    for (int i = own - 1; i >= 0; --i) {
        QWidget* w = subs[i]->widget();
        if (w && w->metaObject() == metaObject())
            return static_cast<TFormBaseBrowse*>(w);
    }
    return nullptr;
}

void TFormBaseBrowse::Create()
{
    TFormBase::Create();
    if (!fIsModless)
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    // The combo styles act like a drop-down list: no border, no caption, and closing on leave.
    if (fStyle == bsSelectCombo || fStyle == bsSelectOnlyCombo) {
        SetCloseOnLeave(true);
        SetBorderStyle(bsNone);
        SetCaption(QString());
    } else if (fStyle == bsSelect || fStyle == bsSelectOnly) {
        SetCaption(Caption() + QStringLiteral(" - Auswahl"));
    }
}

void TFormBaseBrowse::AfterCreate()
{
    Init();
    TFormBase::AfterCreate();
}

// The "!" prefix keeps the stored state of a selection window apart from that of the same class
// used as a browse.
QString TFormBaseBrowse::GetFormStateKey()
{
    const QString key = TFormBase::GetFormStateKey();
    return fStyle == bsBrowse ? key : QStringLiteral("!") + key;
}

// Cuts the name at its last underscore: "Kunde_Liste_1" gives "Kunde_Liste". It starts from the
// inherited key without the "!", so browse and selection windows share one family state.
QString TFormBaseBrowse::GetFamilyFormStateKey()
{
    const QString key = TFormBase::GetFormStateKey();
    const int i = key.lastIndexOf(QLatin1Char('_'));
    return i < 0 ? key : key.left(i);
}

// Flags are the bits 0 to 7 of one byte; other numbers are ignored. Setting flag 3 turns 0x05 into
// 0x0D, clearing it gives 0x05 again.
void TFormBaseBrowse::SetFlag(int flag, bool value)
{
    if (flag < 0 || flag > 7)
        return;
    if (value)
        FFlags |= uint8_t(1u << flag);
    else
        FFlags &= uint8_t(~(1u << flag));
}

TFormBaseDetail* TFormBaseBrowse::CreateDetail()
{
    // Position and limit must use the same coordinates: the main form's client area for a modeless
    // browse, the screen for others.
    const QPoint pos = GetDetailPosition();
    TFormBaseDetail* detail = nullptr;
    QRect limit;
    if (fIsModless) {
        detail = TFormBaseDetail::CreateModless(GetDetailClass(), this, this);
        TFormBase* mainForm = TApplication::Instance().MainForm();
        limit = QRect(0, 0, mainForm->GetClientWidthEx(), mainForm->GetClientHeightEx());
    } else {
        detail = TFormBaseDetail::CreateForParent(GetDetailClass(), nullptr, this);
        limit = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    detail->SetPosInRect(pos, limit);
    return detail;
}

QPoint TFormBaseBrowse::GetDetailPosition()
{
    return BoundsRect().topLeft() + DetailPositionOffset;
}

QPoint TFormBaseBrowse::GetDetailPosScreen()
{
    const QPoint p = GetDetailPosition();
    // MDI children are placed relative to the viewport. With the viewport at (100, 200) on the
    // screen, a position of (50, 40) becomes (150, 240).
    if (fIsModless && TApplication::Instance().MainForm() && TApplication::Instance().MainForm()->MdiClient())
        return TApplication::Instance().MainForm()->MdiClient()->viewport()->mapToGlobal(p);
    return p;
}

int TFormBaseBrowse::ShowDetail(TDetailMode mode)
{
    TWaitCursor cursor;
    if (!fDetailForm)
        fDetailForm = CreateDetail();
    SetupDetailForm();
    // A guarded pointer, because the detail may be destroyed while ShowData runs; the later checks
    // then see null.
    QPointer<TFormBaseDetail> detail = fDetailForm;
    const bool modal = !detail->isModless();
    // Frees a modal detail on every way out, exceptions included, and first clears the member that
    // would otherwise dangle. It refers to the local pointer above and so must be declared after
    // it.
    struct FreeModal {
        QPointer<TFormBaseDetail>& d;
        bool modal;
        TFormBaseBrowse* browse;
        ~FreeModal()
        {
            if (modal && d) {
                if (browse->fDetailForm == d)
                    browse->fDetailForm = nullptr;
                delete d.data();
            }
        }
    } freeModal{detail, modal, this};
    // A modal detail waits for the user, so the hourglass ends before it opens; for a modeless one
    // it stays until the return.
    if (modal)
        cursor.Restore();
    const int result = detail->ShowData(mode);
    // Runs while the modal detail still exists, since the guard deletes it on return.
    if (detail && modal)
        NotifyDetailClose();
    return result;
}

void TFormBaseBrowse::DoAdjustButtons()
{
    // Calls a copy, so a handler may assign OnAdjustButtons while it runs.
    TNotifyEvent ev = OnAdjustButtons;
    ev(this);
}

void TFormBaseBrowse::DoChange()
{
    if (ValidSelection())
        Change();
}

void TFormBaseBrowse::DoModel()
{
    if (ValidSelection())
        Model();
}

void TFormBaseBrowse::DoNew()
{
    // Needs no valid selection, unlike the operations on an existing record.
    New();
}

void TFormBaseBrowse::DoDelete()
{
    if (ValidSelection())
        Delete();
}

void TFormBaseBrowse::DoView()
{
    if (ValidSelection())
        View();
}

void TFormBaseBrowse::FormShow()
{
    // Restored before the inherited show handling. Selection windows get their size back but not
    // their position; the combo styles get neither unless RememberPosSize asks for it.
    if (RememberPosSize())
        RestorePosSize();
    else if (fStyle == bsSelect || fStyle == bsSelectOnly)
        RestoreSize();
    TFormBase::FormShow();
}

void TFormBaseBrowse::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    // Overrides the inherited choice: a browse closed outside a modal run and without a result is
    // freed.
    if (ModalResult() == mrNone && !IsModal())
        action = caFree;
    if (fDependentOwner)
        fDependentOwner->ChangeDependent(this);
}

void TFormBaseBrowse::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    // The detail answers through the same flag, so its refusal keeps the browse open too.
    if (fDetailForm)
        fDetailForm->FormCloseQuery(canClose);
}
