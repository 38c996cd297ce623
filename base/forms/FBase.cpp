/*
 * Implements the common base window of the application's forms, from staged construction to
 * destruction. After the C++ constructor, RunConstruction calls the virtual steps, and
 * AfterConstruction fetches the stored form states that placement, column and action bar code
 * later read and write. Showing runs through FormShow, which applies rights, restores the action
 * bar and scales; closing runs through CloseQuery and FormClose to a close action. A form may be a
 * plain window, a modal dialog or an MDI child, and FrameWidget hides that difference from the
 * size and state code. File-wide settings and hooks are shared by all forms.
 */
#include "base/forms/FBase.h"

#include <unordered_map>

#include "base/forms/Application.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/FBaseDetail.h"
#include "base/forms/FCustomizeActionsDlg.h"
#include "base/forms/FormBaseUtils.h"
#include "base/forms/FormUtils.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/SSMkAccStatus.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTableView>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QHeaderView>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

// Indexed directly by glbUseFont, so the order of the names must follow the values of TUseFont.
const char* const useFontFontNames[3] = {"MS Sans Serif", "Tahoma", "Segoe UI"};
// The percentage wanted for all forms. Each form keeps the one it really has in FScaledPercent,
// and DoScaleMe brings the two together.
int glbScaledPrz = 100;
TUseFont glbUseFont = ufMSSansSerif;
bool glbReadOnlyMode = false;
std::function<bool(QWidget*)> WaitAllowedEnabled;
std::function<void(bool modal)> CalculatorHook;
// The global actions are QPointers, so they turn null when their owner destroys them; code here
// tests them before each use.
QPointer<QAction> GlobalPrintAction;
QPointer<QAction> GlobalCalculatorAction;
QPointer<QAction> GlobalMinimizeAction, GlobalRestoreAction, GlobalCloseAction;
// True only while DoScaleMe scales a form.
bool GlbLockLabelEx = false;
std::function<void(QWidget*)> ListViewRefreshHook;
std::function<void(QWidget*)> ListViewFitHook;
// Returning true means the hook has scaled the widget itself, and ScaleComponents then leaves it
// alone.
std::function<bool(QWidget*, int, int)> TreeScaleHook;
std::function<void(QWidget*, int)> TreeStoreUnscaledHook;

namespace {

bool s_enterAsTab = true;
bool s_showSizeGrip = true;
bool s_menuInvisible = false;
bool s_noErrMsg = false;
// Not owned: whoever registers a dispatcher must take it out again before destroying it.
IFormBaseNotification* s_dispatcher = nullptr;

// Header of a stored action bar. RestoreStdActionManager reads exactly 9 characters for it, so its
// length must stay the same.
const QByteArray kAMInfo = "AMInfo001";
// Stands in the stored name list for a separator, which has no object name worth storing. No
// action may carry this name.
const QString kSeparator = QStringLiteral("$$Separator$$");

// Rectangles the way placement reasons about them: right and bottom exclusive.
struct TRectL {
    int L, T, R, B;
    // QRect::right() is left + width - 1, so the edges are computed from the width: a rectangle at
    // 0 with width 100 gives R = 100, not 99.
    static TRectL Of(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    QRect ToQRect() const { return QRect(L, T, R - L, B - T); }
    int W() const { return R - L; }
    int H() const { return B - T; }
};

// Returns false when the rectangles merely touch, since the edges are exclusive. out is
// overwritten in either case and is meaningful as a rectangle only after true.
bool Intersect(const TRectL& a, const TRectL& b, TRectL& out)
{
    out = {std::max(a.L, b.L), std::max(a.T, b.T), std::min(a.R, b.R), std::min(a.B, b.B)};
    return out.L < out.R && out.T < out.B;
}

QList<QScreen*> Screens()
{
    return QGuiApplication::screens();
}

// Without a screen a fixed 1024 x 768 area stands in, so placement code needs no null check.
QRect WorkAreaOf(QScreen* s)
{
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Chooses the screen in three steps: the one whose work area holds the top left corner, else the
// one sharing the largest area with rect, else the one that needs the smallest rectangle to
// enclose both. For a window wholly off screen the last step finds a near neighbour.
QScreen* MonitorForRect(const QRect& rect, QScreen* own)
{
    const TRectL r = TRectL::Of(rect);
    const auto screens = Screens();
    for (QScreen* s : screens) {
        if (WorkAreaOf(s).contains(QPoint(r.L, r.T)))
            return s;
    }
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* s : screens) {
        TRectL i;
        // Areas are multiplied as 64 bit values, because the product of two int lengths can
        // overflow.
        if (Intersect(TRectL::Of(WorkAreaOf(s)), r, i) && qint64(i.W()) * i.H() > bestArea) {
            best = s;
            bestArea = qint64(i.W()) * i.H();
        }
    }
    if (best)
        return best;
    // own, or else the primary screen, remains the answer if no enclosing area lies below the
    // bound, or if there are no screens; the result may then even be null, which WorkAreaOf
    // accepts.
    best = own ? own : QGuiApplication::primaryScreen();
    qint64 bound = INT32_MAX;
    for (QScreen* s : screens) {
        const TRectL w = TRectL::Of(WorkAreaOf(s));
        const TRectL u{std::min(w.L, r.L), std::min(w.T, r.T), std::max(w.R, r.R), std::max(w.B, r.B)};
        const qint64 area = qint64(u.W()) * u.H();
        if (area < bound) {
            bound = area;
            best = s;
        }
    }
    return best;
}

// Tells widgets that merely hold or label others from real controls. DisableNotification leaves
// these enabled, because disabling a parent in Qt disables everything inside it.
bool IsContainer(QWidget* c)
{
    if (qobject_cast<QLabel*>(c) || qobject_cast<QGroupBox*>(c) || qobject_cast<QTabWidget*>(c)
        || qobject_cast<QTabBar*>(c) || qobject_cast<QStackedWidget*>(c))
        return true;
    // Compared for the exact class: a plain QWidget or QFrame is a container, a class derived from
    // them is not and gets treated as a control.
    const QMetaObject* m = c->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject;
}

// What an MDI child's frame adds to its form: borders and title bar.
QSize MdiRahmen(QMdiSubWindow* sub)
{
    const QMargins m = sub->contentsMargins();
    const int titel = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    return QSize(m.left() + m.right(), m.top() + m.bottom() + titel);
}

} // namespace

// Moves a top-level window onto the work area of the screen it mostly belongs to. Null and
// embedded widgets are ignored, and move is called only if the position really changes.
void FensterAufBildschirm(QWidget* fenster)
{
    if (!fenster || !fenster->isWindow())
        return;
    const QRect b = fenster->frameGeometry();
    // Moved only: the size is its form's; larger than the work area, its top left stays in sight.
    const QPoint p = GetRectPosInRect(b, WorkAreaOf(MonitorForRect(b, fenster->screen())));
    if (p != b.topLeft())
        fenster->move(p);
}

// ---------------------------------------------------------------- unit routines

void PostPrivateMessage(QObject* target, int msg, qintptr wParam, qintptr lParam)
{
    // The event must come from the heap, since postEvent takes ownership of it. It is delivered
    // later from the event loop, where TFormBase::event passes it to PrivateMessage; Qt drops it
    // if the target is destroyed first.
    if (target)
        QCoreApplication::postEvent(target, new TPrivateMessage(msg, wParam, lParam));
}

// Hands back the previous dispatcher, so that a caller can put it back later. Null switches the
// global notifications off.
IFormBaseNotification* SetNotificationDispatcher(IFormBaseNotification* dispatcher)
{
    IFormBaseNotification* previous = s_dispatcher;
    s_dispatcher = dispatcher;
    return previous;
}

bool TSystemProxy::GetNoErrMsg()
{
    return s_noErrMsg;
}

void TSystemProxy::SetNoErrMsg(bool value)
{
    s_noErrMsg = value;
}

// True for the very class only, while IsBaseOf also accepts derived classes. Both answer false for
// a null object or an empty class reference.
bool TFormClass::IsExactly(const QObject* o) const
{
    return o && m_meta && o->metaObject() == m_meta;
}

bool TFormClass::IsBaseOf(const QObject* o) const
{
    return o && m_meta && o->metaObject()->inherits(m_meta);
}

// ---------------------------------------------------------------- construction

TFormBase::TFormBase(QWidget* owner) : QWidget(owner, Qt::Window)
{
    // Called for its effect only: it makes sure the application object exists before the form uses
    // anything else.
    TApplication::Instance();
    FCenteredTop = INT32_MAX;
    // A starting size for forms that set none of their own.
    resize(240, 203);
    Security = new TSecurity(this);
    alStdCommand = new QObject(this);
    alStdCommand->setObjectName(QStringLiteral("alStdCommand"));
    acStdAktionsleisteAnpassen = NewAction(QStringLiteral("acStdAktionsleisteAnpassen"), QStringLiteral("Aktionsleiste anpassen..."));
    acStdAktionsleisteLoeschen = NewAction(QStringLiteral("acStdAktionsleisteLoeschen"), QStringLiteral("Aktionsleiste löschen"));
    pmStdAktionsleiste = new QMenu(this);
    pmStdAktionsleiste->setObjectName(QStringLiteral("pmStdAktionsleiste"));
    acStdAktionLoeschen = NewAction(QStringLiteral("acStdAktionLoeschen"), QStringLiteral("Aktion löschen"));
    acStdAktionsleisteAnpassenVeltara = NewAction(QStringLiteral("acStdAktionsleisteAnpassenVeltara"), QStringLiteral("Aktionsleiste anpassen..."));
    acDSBerechtigung = NewAction(QStringLiteral("acDSBerechtigung"), QStringLiteral("Datensatzberechtigungen..."));
    acDSBerechtigung->setToolTip(QStringLiteral("Datensatzberechtigungen"));
    acDSBerechtigung->setVisible(false);
    // The menu gets an entry of its own that triggers the shared action, so the entry is not
    // affected when FormShow hides or shows that action.
    QAction* mi2 = pmStdAktionsleiste->addAction(acStdAktionsleisteAnpassenVeltara->text());
    mi2->setObjectName(QStringLiteral("miStdAktionsleisteAnpassen2"));
    connect(mi2, &QAction::triggered, acStdAktionsleisteAnpassenVeltara, &QAction::trigger);
    pmStdAktionsleiste->addAction(acStdAktionLoeschen);
    connect(acStdAktionLoeschen, &QAction::triggered, this, [this] { DeleteActionFromBar(); });
    connect(acStdAktionsleisteAnpassenVeltara, &QAction::triggered, this,
            [this] { TApplication::Instance().Guard(this, [this] { CustomizeActionBar(); }); });
    connect(acStdAktionsleisteAnpassen, &QAction::triggered, this,
            [this] { TApplication::Instance().Guard(this, [this] { CustomizeActionBar(); }); });
    connect(acStdAktionsleisteLoeschen, &QAction::triggered, this, [this] { ClearActionBar(); });
    // The entry for deleting an action depends on what lies under the mouse, so it is worked out
    // anew each time the menu opens.
    connect(pmStdAktionsleiste, &QMenu::aboutToShow, this, [this] {
        QToolBar* bar = LStdAktionsleiste();
        QAction* under = nullptr;
        if (bar) {
            const QPoint p = bar->mapFromGlobal(QCursor::pos());
            under = bar->actionAt(p);
        }
        PreparePopupFor(under);
    });
}

// The actions belong to alStdCommand and die with the form. The object name matters, because
// stored action bars and their restoring go by it.
QAction* TFormBase::NewAction(const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, alStdCommand);
    a->setObjectName(name);
    return a;
}

// Second stage of construction. Virtual calls made inside a C++ constructor would not reach the
// derived class, so these steps run once the whole object exists. They need this order: Create
// sets the basic state, Loaded follows, and AfterConstruction builds on both.
void TFormBase::RunConstruction()
{
    try {
        Create();
        Loaded();
        AfterConstruction();
        m_constructed = true;
    } catch (...) {
        // The form deletes itself on failure, so a caller that sees the exception must not touch
        // or delete it again.
        delete this;
        throw;
    }
}

void TFormBase::ConstructMDIChild(TFormBase* form)
{
    // Kept outside the try block: if this throws, the form is already deleted, and the handler
    // below would delete it a second time.
    form->RunConstruction();
    try {
        form->MakeMDIChild();
    } catch (...) {
        delete form;
        throw;
    }
}

void TFormBase::Create()
{
    // INT32_MAX marks a form that has not been placed centred; ForceBounds writes the real
    // position there, or this mark.
    FCenteredTop = INT32_MAX;
    DispatchNotification(fnConstruct);
    fAktiv = false;
    fControlsAreDisabled = false;
    FScaledPercent = 100;
}

// The form states are fetched before AfterCreate and AddCustomizedListView, because a customised
// list view copies the form's state pointers in its constructor and would otherwise keep null
// ones.
void TFormBase::AfterConstruction()
{
    CheckPreferredFont();
    InitFormState();
    if (!fDependents)
        fDependents = new QList<QPointer<TFormBase>>;
    DispatchNotification(fnCreate);
    fCalculator = false;
    AfterCreate();
    if (AddCustomizedListViewInCreate())
        AddCustomizedListView();
}

TFormBase::~TFormBase()
{
    // The form is a child of its MDI frame, so the frame must outlive this destructor; deleteLater
    // removes it once control is back in the event loop.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->deleteLater();
    // closing the form in the rights assignment mode stores the restrictions like leaving it
    Security->FormDestroying();
    TNotifyEvent onDestroy = OnDestroy;
    onDestroy(this);
    DispatchNotification(fnDestroy);
    // Takes the form out of its owner's list, so that the owner does not try to delete it again.
    if (fDependentOwner && fDependentOwner->fDependents)
        fDependentOwner->fDependents->removeAll(QPointer<TFormBase>(this));
    // Dependents are owned and die with this form. The list is copied and the member cleared
    // first, because destructors of the dependents may change the original while the loop runs.
    if (fDependents) {
        const auto deps = *fDependents;
        delete fDependents;
        fDependents = nullptr;
        for (const QPointer<TFormBase>& d : deps) {
            if (d) {
                // Cut off first, so that the dying dependent sends no notifications to an owner
                // that is itself half destroyed.
                d->fDependentOwner = nullptr;
                delete d.data();
            }
        }
    }
    // The list views hold pointers into the form states, so they go before the states are
    // released.
    FCustomizedListViews.reset();
    ClearFormState();
    DispatchNotification(fnDestruct);
    // The print action had been set for the form going away; if another printable form is active
    // by now, it is switched on again for that one.
    if (auto* active = qobject_cast<TFormBase*>(QApplication::activeWindow()); active && active != this && active->IsPrintable())
        EnableDisablePrintButton(true);
}

// The global dispatcher hears of the event first, then the form this one depends on, if there is
// one.
void TFormBase::DispatchNotification(TFormNotification kind)
{
    if (s_dispatcher)
        s_dispatcher->Notification(this, kind);
    if (fDependentOwner)
        fDependentOwner->DependentNotification(this, kind);
}

// ---------------------------------------------------------------- form state

QString TFormBase::GetFamilyFormStateKey()
{
    const QString key = GetFormStateKey();
    // Cuts the key at its last underscore, so that forms differing only in the last part share a
    // family: "List_A_1" gives "List_A". A key without an underscore is its own family, and both
    // states are then the same object.
    const int i = key.lastIndexOf(QLatin1Char('_'));
    return i < 0 ? key : key.left(i);
}

namespace {

// Open forms may share a state (two windows of one class, a form whose key is its family's): it
// stays active, and so survives a reload of the profiles, until the last of them lets go.
std::unordered_map<TFormState*, int>& formStateNutzer()
{
    // Maps each state in use to its number of users. Entries are erased at zero, so no pointer of
    // a released state stays behind.
    static std::unordered_map<TFormState*, int> nutzer;
    return nutzer;
}

// Each call must be matched by one formStateLassen. The state must not be null here, whereas
// formStateLassen accepts null.
void formStateNehmen(TFormState* s)
{
    ++formStateNutzer()[s];
    s->SetActive(true);
}

void formStateLassen(TFormState* s)
{
    if (!s)
        return;
    auto& nutzer = formStateNutzer();
    const auto it = nutzer.find(s);
    // Other users remain, so the state stays active. A form whose two keys are equal counts twice:
    // it takes the state from 0 to 2 and on release from 2 through 1 to 0, where it becomes
    // inactive.
    if (it != nutzer.end() && --it->second > 0)
        return;
    if (it != nutzer.end())
        nutzer.erase(it);
    s->SetActive(false);
}

} // namespace

void TFormBase::InitFormState()
{
    if (!PersistentFormStates)
        return;
    // States already held are released first, so a repeated call does not leave the use counts too
    // high.
    ClearFormState();
    fDFormState = PersistentFormStates->GetFormState(GetFormStateKey());
    fFamilyFormState = PersistentFormStates->GetFormState(GetFamilyFormStateKey());
    formStateNehmen(fDFormState);
    formStateNehmen(fFamilyFormState);
}

// May be called repeatedly, as the pointers are null afterwards. From then on storing and
// restoring do nothing until InitFormState fetches the states again.
void TFormBase::ClearFormState()
{
    formStateLassen(fDFormState);
    formStateLassen(fFamilyFormState);
    fDFormState = nullptr;
    fFamilyFormState = nullptr;
}

// ---------------------------------------------------------------- showing and closing

void TFormBase::Show()
{
    // An MDI child is fitted before it appears and not while it is already visible, so a place the
    // user chose is kept. A plain window is fitted afterwards instead, because its frame is known
    // only then.
    if (m_formStyle == fsMDIChild && FrameWidget() != this) {
        if (!FrameWidget()->isVisible())
            FensterEinpassen();
        // Stops showEvent from running FormShow as well. FormShow is called directly below, so it
        // runs once and its exceptions reach the caller of Show.
        m_apiShow = true;
        QWidget::show();
        FrameWidget()->show();
        m_apiShow = false;
        FormShow();
        return;
    }
    m_apiShow = true;
    QWidget::show();
    m_apiShow = false;
    FormShow();
    // After the form's own placement (a stored place, centring on its owner), with the frame it
    // got: only what sticks out of the screen is corrected.
    FensterEinpassen();
}

// Corrects size and place of a window in its normal state. The MDI main form and minimised or
// maximised windows are left alone.
void TFormBase::FensterEinpassen()
{
    if (m_formStyle == fsMDIForm || WindowState() != wsNormal)
        return;
    if (QWidget* sub = FrameWidget(); sub != this) {
        // An MDI child: never squeezed below what its controls need (the client area scrolls to
        // what does not fit), and inside the client area where it fits.
        if (QLayout* l = layout())
            l->activate();
        const QSize rahmen = MdiRahmen(static_cast<QMdiSubWindow*>(sub));
        // Size hints describe the form without its frame, so the frame is added before comparing.
        // expandedTo takes the larger value in each direction, so the window can grow here but not
        // shrink.
        const QSize groesse = sub->size().expandedTo(minimumSizeHint() + rahmen).expandedTo(minimumSize() + rahmen);
        if (groesse != sub->size())
            sub->resize(groesse);
        // Clamps the position to the client area. In an area 800 wide, a window 300 wide at x =
        // 600 moves to 500; one 900 wide would get -100 and is held at 0.
        if (QWidget* bereich = sub->parentWidget()) {
            // larger than the area: its top left corner stays in sight
            const QPoint p(qMax(0, qMin(sub->x(), bereich->width() - sub->width())),
                           qMax(0, qMin(sub->y(), bereich->height() - sub->height())));
            if (p != sub->pos())
                sub->move(p);
        }
        return;
    }
    if (!isWindow() || !isVisible())
        return;
    // A window nothing placed stands where the platform put it; a placed one may stick out by the
    // frame the window system gave it after its placement. Either is moved onto the work area. A
    // placed window larger than the work area keeps the place its form chose (centred on its
    // owner, say): no place would show it whole.
    const QRect b = frameGeometry();
    const QRect W = WorkAreaOf(MonitorForRect(b, screen()));
    if (!testAttribute(Qt::WA_Moved) || (b.width() <= W.width() && b.height() <= W.height()))
        FensterAufBildschirm(this);
}

// Spontaneous events come from the window system, for instance when a minimised window is
// restored, and are not a new showing. The m_apiShow case is left to Show; the rest covers code
// that shows the widget through Qt directly.
void TFormBase::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_apiShow)
        TApplication::Instance().Guard(this, [this] { FormShow(); });
}

void TFormBase::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        TApplication::Instance().Guard(this, [this] { FormHide(); });
}

void TFormBase::closeEvent(QCloseEvent* e)
{
    // Qt must not hide the window by itself: the event is always refused, and SysCommand leads to
    // Close, which asks CloseQuery and carries out the close action. Once m_closing is set the
    // form is on its way out and further requests are dropped.
    e->ignore();
    if (m_closing)
        return;
    TApplication::Instance().Guard(this, [this] { SysCommand(SC_CLOSE); });
}

void TFormBase::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // MDI children are left out, as their activation comes from the subWindowActivated signal
    // connected in MakeMDIChild. This event speaks only for the top-level window around them.
    if (e->type() == QEvent::ActivationChange && m_formStyle != fsMDIChild) {
        const bool active = isActiveWindow();
        TApplication::Instance().Guard(this, [this, active] { active ? FormActivate() : FormDeactivate(); });
    }
}

void TFormBase::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    TApplication::Instance().Guard(this, [this] { FormResize(); });
}

// The size grip is painted in the corner, so the whole form is repainted to wipe the old one and
// draw it in the new place.
void TFormBase::FormResize()
{
    if (s_showSizeGrip && SizeableBorder())
        update();
}

void TFormBase::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    if (s_showSizeGrip && WindowState() == wsNormal && SizeableBorder()) {
        QPainter p(this);
        QStyleOption opt;
        opt.initFrom(this);
        // A square of 16 pixels in the lower right corner; on a form of 240 x 203 it starts at
        // 224, 187.
        opt.rect = QRect(width() - 16, height() - 16, 16, 16);
        style()->drawControl(QStyle::CE_SizeGrip, &opt, &p, this);
    }
}

bool TFormBase::event(QEvent* e)
{
    // The cheap test on the event number comes first, so the dynamic_cast is spent only on user
    // events. An event that is not handled still goes to QWidget.
    if (e->type() >= QEvent::User) {
        if (auto* msg = dynamic_cast<TPrivateMessage*>(e)) {
            bool handled = false;
            TApplication::Instance().Guard(this, [&] { handled = PrivateMessage(msg); });
            if (handled)
                return true;
        }
    }
    return QWidget::event(e);
}

// FM_CLOSE is a way to close a form after the running call has returned, as ApplyRights needs for
// a locked modal form. True means handled and ends the processing.
bool TFormBase::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() == FM_CLOSE) {
        Close();
        return true;
    }
    return false;
}

TCloseAction TFormBase::DefaultCloseAction()
{
    return m_formStyle == fsMDIChild ? caMinimize : caHide;
}

bool TFormBase::CloseQuery()
{
    // Starts with consent; FormCloseQuery can withdraw it but cannot turn an earlier refusal
    // around.
    bool can = true;
    FormCloseQuery(can);
    return can;
}

void TFormBase::Close()
{
    // A modal form is not closed here. The result merely asks the modal loop to end, and
    // CheckModalEnd then does the asking and closing.
    if (m_modal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    // FormClose receives the default action by reference and may replace it, with caNone to keep
    // the form open.
    TCloseAction action = DefaultCloseAction();
    FormClose(action);
    switch (action) {
    case caNone:
        break;
    case caHide:
        FrameWidget()->hide();
        hide();
        break;
    case caMinimize:
        FrameWidget()->showMinimized();
        break;
    case caFree:
        // Set before hiding, so that a close event arriving between now and the deletion is
        // ignored.
        m_closing = true;
        FrameWidget()->hide();
        // the form goes first, so its destructor still sees its frame (position, MDI client)
        deleteLater();
        break;
    }
}

void TFormBase::SetModalResult(TModalResult result)
{
    m_modalResult = result;
    // Without a modal loop nobody waits for the result, so it is only stored.
    if (m_modal)
        emit modalResultChanged();
}

// Decides whether a modal result may end the dialog. True means the loop can stop; false means
// that no result is set yet or that closing was refused.
bool TFormBase::CheckModalEnd()
{
    if (m_modalResult == mrNone)
        return false;
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        FormClose(action);
    }
    if (action == caNone) {
        // The refused result is cleared, otherwise the next check would try to close again at once
        // without the user having done anything.
        m_modalResult = mrNone;
        return false;
    }
    // Deletion is only noted here and left to ShowModal, which still needs the form to read its
    // result.
    if (action == caFree)
        m_freeAfterModal = true;
    return true;
}

// Shows the form, runs the modal loop and returns the result. m_modal must be set before Show,
// because FormShow and the rights check behave differently for modal forms.
int TFormBase::ShowModal()
{
    Assert(!isVisible() && m_formStyle != fsMDIChild, QStringLiteral("FBase.ShowModal: Fenster ist sichtbar oder MDI-Fenster"));
    // Code run inside the loop may destroy the form; self turns null then, and no member may be
    // touched any more.
    QPointer<TFormBase> self(this);
    m_modal = true;
    m_modalResult = mrNone;
    m_freeAfterModal = false;
    setWindowModality(Qt::ApplicationModal);
    // Undoes the modal state on the normal path and after an exception alike, so that the form can
    // be shown again in either way.
    auto finish = [&] {
        if (!self)
            return;
        hide();
        m_modal = false;
        setWindowModality(Qt::NonModal);
    };
    try {
        Show();
        UiServices().RunModal(this);
    } catch (...) {
        finish();
        throw;
    }
    if (!self)
        return mrCancel;
    // Taken before finish hides the form, because handlers that run on hiding could still change
    // the member.
    const TModalResult result = m_modalResult;
    finish();
    // deleteLater instead of delete, so the caller can still read the form's fields after
    // ShowModal until the event loop runs again.
    if (m_freeAfterModal)
        deleteLater();
    return result;
}

void TFormBase::FormShow()
{
    // Rights come first, since they may lock the form and close it again before anything else is
    // prepared.
    ApplyRights();
    DispatchNotification(fnShow);
    if (!m_modal) {
        if (WindowState() == wsMaximized)
            SetSysButtonsVisible();
        else if (!SizeableBorder())
            SetSysButtonsInvisible();
    }
    TFormBase* mainForm = TApplication::Instance().MainForm();
    // The second number tells the main form what happened to the child: 0 here on showing, 1 in
    // FormClose and 3 in FormDeactivate. Locked forms are not reported.
    if (mainForm && m_formStyle == fsMDIChild && !fLocked)
        PostPrivateMessage(mainForm, PM_MDICHILD, 0, qintptr(this));
    if (FCustomizedListViews) {
        for (auto& entry : *FCustomizedListViews)
            entry.second->AdjustColumns();
    }
    QToolBar* bar = LStdAktionsleiste();
    if (bar) {
        RestoreStdActionManager();
        bar->setToolTip(QStringLiteral("Verwenden Sie Rechte Maustaste \"Aktionsleiste anpassen...\" um Aktionen hinzuzufügen."));
        // FormShow runs at each showing, so an existing hint is refreshed rather than joined by a
        // second one.
        if (auto* hint = findChild<TStdAktionsleisteHint*>())
            hint->Update();
        else
            new TStdAktionsleisteHint(this, bar);
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        // Qt refuses unique connections to lambdas, so the previous one is dropped first.
        disconnect(bar, &QWidget::customContextMenuRequested, this, nullptr);
        connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint& p) {
            PreparePopupFor(bar->actionAt(p));
            pmStdAktionsleiste->popup(bar->mapToGlobal(p));
        });
    }
    // These actions make sense only with a bar. Going through the rights check keeps an action
    // hidden that the current user is not allowed to see.
    SecuritysafeSetVisible(acStdAktionsleisteAnpassenVeltara, bar != nullptr);
    SecuritysafeSetVisible(acStdAktionsleisteAnpassen, bar != nullptr);
    SecuritysafeSetVisible(acStdAktionsleisteLoeschen, bar != nullptr);
    SecuritysafeSetVisible(acDSBerechtigung, EnableDataRestrictions());
    // Scaling comes last, when the action bar and the list columns are in place.
    DoScaleMe();
}

// Creates the list at the first request. Code that only reads tests FCustomizedListViews instead,
// so forms without such views never get one.
TCustomizedListViewList& TFormBase::LCustomizedListViews()
{
    if (!FCustomizedListViews)
        FCustomizedListViews = std::make_unique<TCustomizedListViewList>();
    return *FCustomizedListViews;
}

// Compares names without regard to case and returns null if there is no match. The view still
// belongs to the form.
TBaseCustomizedListView* TFormBase::FindCustomizedListView(const QString& name) const
{
    if (FCustomizedListViews) {
        for (const auto& [key, clv] : *FCustomizedListViews)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return clv.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------- customised list views

namespace {

// The entry of the list in a state: the first with this name or with none (which takes the
// name), else a new one.
TMkCListViewInfo* ListViewEntry(TFormState* state, const QString& name)
{
    if (!state)
        return nullptr;
    TMkCListViewInfos& infos = state->GetListViewInfos();
    for (int i = 0; i < infos.Count(); ++i) {
        TMkCListViewInfo& info = infos.GetItem(i);
        if (info.Name.isEmpty() || info.Name == name) {
            info.Name = name;
            return &info;
        }
    }
    TMkCListViewInfo& info = infos.Add();
    info.Name = name;
    return &info;
}

} // namespace

// Copies the form's two state pointers now, so the form must have run InitFormState before.
// Without a form or a state the matching entry is null.
TBaseCustomizedListView::TBaseCustomizedListView(TFormBase* form, const QString& name, bool storeColumns,
                                                 bool useFormStateToRestoreColumns)
    : FForm(form), FUseFormStateToRestoreColumns(useFormStateToRestoreColumns), FStoreColumns(storeColumns), fsName(name),
      FFormState(form ? form->FormState() : nullptr), FFamilyFormstate(form ? form->FamilyFormState() : nullptr)
{
    FFormStateLVI = ListViewEntry(FFormState, name);
    FFamilyFormstateLVI = ListViewEntry(FFamilyFormstate, name);
}

TBaseCustomizedListView::~TBaseCustomizedListView() = default;

// The global print and calculator actions follow the active form. The calculator is blocked while
// a modal form is active, and FormDeactivate frees it again.
void TFormBase::FormActivate()
{
    EnableDisablePrintButton(IsPrintable());
    if (GlobalCalculatorAction)
        GlobalCalculatorAction->setEnabled(!m_modal);
}

void TFormBase::FormDeactivate()
{
    EnableDisablePrintButton(false);
    if (GlobalCalculatorAction)
        GlobalCalculatorAction->setEnabled(true);
    if (m_formStyle == fsMDIChild)
        PostPrivateMessage(TApplication::Instance().MainForm(), PM_MDICHILD, 3, 0);
}

void TFormBase::FormHide()
{
    DispatchNotification(fnHide);
}

// Puts everything away that belongs to closing, whatever the close action turns out to be. The
// form states must still be held here, because the action bar is written into the family state.
void TFormBase::FormClose(TCloseAction& action)
{
    Q_UNUSED(action);
    if (m_formStyle == fsMDIChild) {
        // A maximised child goes back to its normal size first, so that the main window stops
        // showing the buttons of a maximised child.
        if (WindowState() == wsMaximized) {
            SetWindowState(wsNormal);
            if (!m_modal)
                SetSysButtonsInvisible();
        }
        DispatchNotification(fnHide);
        TFormBase* mainForm = TApplication::Instance().MainForm();
        if (mainForm && !fLocked)
            PostPrivateMessage(mainForm, PM_MDICHILD, 1, qintptr(this));
    }
    // Dependents have already been asked by CloseQuery, so here they are simply closed, before the
    // form stores its own things.
    CloseAllDependents();
    if (FCustomizedListViews) {
        for (auto& entry : *FCustomizedListViews)
            entry.second->StoreColumn();
    }
    if (fFamilyFormState && LStdAktionsleiste())
        StoreStdActionManager();
    // Only a scaled form needs this: the hook gets the percentage in force together with each item
    // view.
    if (FScaledPercent != 100 && TreeStoreUnscaledHook) {
        for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
            TreeStoreUnscaledHook(view, FScaledPercent);
    }
}

void TFormBase::FormCloseQuery(bool& canClose)
{
    // If canClose is already false the dependents are not asked, so the user is spared questions
    // about a closing that will not take place.
    canClose = canClose && CloseQueryAllDependents();
}

// True means the key is used up. Ctrl+R must match exactly, while the keypad flag is ignored for
// the system menu, so that the minus key of the number block works with Alt too.
bool TFormBase::FormShortCut(QKeyEvent* key)
{
    if (key->key() == Qt::Key_R && key->modifiers() == Qt::ControlModifier) {
        InvokeCalculator();
        return true;
    }
    // the system menu's keys: Alt+Space, and Alt+- as for a child window
    if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Minus)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
        ShowSystemMenu();
        return true;
    }
    return false;
}

// Multi-line edits take Enter for a new line, as a memo does; the rich-text editor's inner
// editor is one of them.
bool TFormBase::WantsReturn(QWidget* control)
{
    return qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control);
}

// Makes Enter move the focus like Tab. False hands the key back to normal processing, which is
// what push buttons and multi-line edits need.
bool TFormBase::HandleDialogKey(QKeyEvent* key)
{
    if (!s_enterAsTab)
        return false;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QWidget* start = focusWidget();
    if (!start || qobject_cast<QPushButton*>(start) || WantsReturn(start))
        return false;
    QWidget* c = start;
    QWidget* found = nullptr;
    // Looks for the next control that is not a push button, so Enter runs through the input
    // fields. Arriving back at the start ends the search without a result.
    for (;;) {
        c = FindNextControl(c, true, true, false);
        if (!c || c == start)
            break;
        if (!qobject_cast<QPushButton*>(c)) {
            found = c;
            break;
        }
    }
    if (!found) {
        // only buttons are left: the key acts as Tab
        found = FindNextControl(start, true, true, false);
    }
    if (found)
        found->setFocus(Qt::TabFocusReason);
    // The key counts as used even if no control could take the focus, so Enter does not trigger
    // anything else.
    return true;
}

// Walks Qt's focus chain, which is a ring through the whole top-level window. Returning current
// means that the walk came round without a match; null comes from a null argument or from reaching
// the limit of 10000 steps.
QWidget* TFormBase::FindNextControl(QWidget* current, bool forward, bool checkTabStop, bool checkParent)
{
    Q_UNUSED(checkParent);
    if (!current)
        return nullptr;
    QWidget* w = current;
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == current)
            return current;
        // The chain also runs through widgets outside this form, such as other MDI children of the
        // same window, so they are skipped along with hidden and disabled ones.
        if (!isAncestorOf(w) || !w->isVisible() || !w->isEnabled())
            continue;
        if (checkTabStop && !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // Qt would pass the focus on to the proxy, so a widget with a proxy is no target of its
        // own.
        if (w->focusProxy())
            continue;
        return w;
    }
    return nullptr;
}

QWidget* TFormBase::ActiveControl() const
{
    return focusWidget();
}

void TFormBase::SetActiveControl(QWidget* control)
{
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

// Asks for any focus policy, not just Tab: a control reachable by mouse click alone counts as
// well.
bool TFormBase::CanFocus(QWidget* control) const
{
    return control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

// ---------------------------------------------------------------- system menu

QMenu* TFormBase::SystemMenu()
{
    // Made at first use. The form's own entries are added by InitSystemMenu only when the menu is
    // about to open.
    if (!m_systemMenu) {
        m_systemMenu = new QMenu(this);
        m_systemMenu->setObjectName(QStringLiteral("SystemMenu"));
        connect(m_systemMenu, &QMenu::aboutToShow, this, [this] { InitSystemMenu(); });
    }
    return m_systemMenu;
}

void TFormBase::ShowSystemMenu()
{
    // For an MDI child the menu has been handed to the frame by MakeMDIChild, so the frame opens
    // it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->showSystemMenu();
        return;
    }
    SystemMenu()->popup(mapToGlobal(QPoint(0, 0)));
}

// Runs at each opening of the menu. fCalculator and the hooked state of Security remember what has
// been added, so entries do not double, and the rights entries can still join later if their
// conditions come true.
void TFormBase::InitSystemMenu()
{
    QMenu* menu = SystemMenu();
    // Adds an entry that sends its command through SysCommand. cmd is captured by value, because
    // the connection lives on long after this call.
    auto add = [&](const QString& text, int cmd) {
        QAction* a = menu->addAction(text);
        a->setData(cmd);
        connect(a, &QAction::triggered, this, [this, cmd] { TApplication::Instance().Guard(this, [&] { SysCommand(cmd); }); });
        return a;
    };
    if (!fCalculator) {
        fCalculator = true;
        menu->addSeparator();
        add(QStringLiteral("Taschenrechner...\t") + QKeySequence(Qt::CTRL | Qt::Key_R).toString(), SC_CALCULATOR);
    }
    if (CurrentUserIsAdmin && Security->active && !Security->GetHooked()) {
        menu->addSeparator();
        add(QStringLiteral("Rechtevergabe für Benutzer..."), SC_RIGHTS_USERS);
        QAction* on = add(QStringLiteral("Rechtevergabe einschalten"), SC_RIGHTS_MODE);
        on->setEnabled(RightsUserID != 0);
        Security->Hook();
    }
}

// Common target of menu entries and of the close event. Security gets the command first and may
// use it up, so its commands need no case here.
void TFormBase::SysCommand(int command)
{
    if (Security->SysCommand(command))
        return;
    if (command == SC_CALCULATOR) {
        InvokeCalculator();
        return;
    }
    // The low four bits are masked off, as Windows uses them internally in system commands: 0xF063
    // becomes 0xF060. The calculator command is compared before this, with all its bits.
    const int cmd = command & 0xFFF0;
    if (cmd == SC_CLOSE) {
        Close();
        return;
    }
    if (cmd == SC_MINIMIZE)
        SetWindowState(wsMinimized);
    else if (cmd == SC_MAXIMIZE)
        SetWindowState(wsMaximized);
    else if (cmd == SC_RESTORE)
        SetWindowState(wsNormal);
    // Modal forms and the main form itself have no part in the buttons that the main window shows
    // for a maximised child.
    if (!m_modal && this != TApplication::Instance().MainForm()) {
        if (cmd == SC_MAXIMIZE || (cmd == SC_RESTORE && WindowState() == wsMaximized))
            SetSysButtonsVisible();
    }
}

// The calculator is to open modally if the active form is modal or the focus is in a line edit,
// check box or spin box. Without an active form the answer is false.
bool TFormBase::CalculatorIsModal()
{
    TFormBase* active = TApplication::Instance().ActiveCustomForm();
    QWidget* control = QApplication::focusWidget();
    return active && (active->IsModal() || qobject_cast<QLineEdit*>(control) || qobject_cast<QCheckBox*>(control)
                      || qobject_cast<QAbstractSpinBox*>(control));
}

void TFormBase::InvokeCalculator()
{
    if (CalculatorHook)
        CalculatorHook(CalculatorIsModal());
}

// Brings an open calculator back to use before asking the hook for a new one. In the modal case
// the search is skipped, since a child window could not be reached behind a modal form.
void TFormBase::ShowOrInvokeCalculator()
{
    if (!CalculatorHook)
        return;
    const bool modal = CalculatorIsModal();
    TFormBase* mainForm = TApplication::Instance().MainForm();
    if (!modal && mainForm && mainForm->MdiClient()) {
        const auto subs = mainForm->MdiClient()->subWindowList(QMdiArea::CreationOrder);
        // Counts down through the creation order, so the newest match is found first. The class
        // name must match exactly; a derived class would not be found.
        for (auto i = subs.size(); i-- > 0;) {
            auto* f = qobject_cast<TFormBase*>(subs[i]->widget());
            if (f && qstrcmp(f->metaObject()->className(), "TfmCalculator") == 0) {
                TFormBaseRecycler::Recycle(f);
                return;
            }
        }
    }
    CalculatorHook(modal);
}

namespace {
// Calls f with the focused edit in its real type. The three classes share no base with copy, cut
// and paste, so the callers pass generic lambdas. With the focus elsewhere nothing happens.
template <class F>
void OnActiveEdit(F f)
{
    QWidget* c = QApplication::focusWidget();
    if (auto* e = qobject_cast<QLineEdit*>(c))
        f(e);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        f(p);
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        f(t);
}
} // namespace

void TFormBase::CopyToClipboard()
{
    OnActiveEdit([](auto* e) { e->copy(); });
}

void TFormBase::CutToClipboard()
{
    OnActiveEdit([](auto* e) { e->cut(); });
}

void TFormBase::PasteFromClipboard()
{
    OnActiveEdit([](auto* e) { e->paste(); });
}

void TFormBase::EnableDisablePrintButton(bool enabled)
{
    if (GlobalPrintAction)
        GlobalPrintAction->setEnabled(enabled);
}

// Shows or hides the buttons for a maximised child and tells the main form, but only on a real
// change. If one of the three actions is missing, nothing is done.
void TFormBase::VisInvisSysButtons(bool visible)
{
    if (!GlobalMinimizeAction || !GlobalRestoreAction || !GlobalCloseAction)
        return;
    // If s_menuInvisible is off, the actions are not hidden themselves, and the last state is read
    // from the "Tag" property instead. Before the first call it is unset, which reads as 0 and so
    // as not visible.
    const bool current = s_menuInvisible ? GlobalMinimizeAction->isVisible()
                                         : GlobalMinimizeAction->property("Tag").toInt() == 1;
    if (current != visible) {
        if (s_menuInvisible) {
            GlobalMinimizeAction->setVisible(visible);
            GlobalRestoreAction->setVisible(visible);
            GlobalCloseAction->setVisible(visible);
        }
        PostPrivateMessage(TApplication::Instance().MainForm(), PM_SYSBUTTONS, 0, 0);
    }
    GlobalMinimizeAction->setProperty("Tag", visible ? 1 : 0);
}

// proc sees the form first; setting its second argument to true there keeps the controls from
// being visited at all.
void TFormBase::ForSelfAndEachControl(const std::function<void(QWidget*, bool&)>& proc)
{
    bool stop = false;
    proc(this, stop);
    if (!stop)
        ForEachControl(this, proc);
}

// Returns the old value, so a caller can change the setting for a while and put it back.
bool TFormBase::SetEnterAsTab(bool on)
{
    return std::exchange(s_enterAsTab, on);
}

bool TFormBase::EnterAsTab()
{
    return s_enterAsTab;
}

bool TFormBase::SetShowSizeGrip(bool on)
{
    return std::exchange(s_showSizeGrip, on);
}

void TFormBase::SetMenuInvisible(bool on)
{
    s_menuInvisible = on;
}

int TFormBase::VtlMessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    // the record layer's dialog once it runs; before that (no engine object) the form layer's own
    if (MkDBEngineExists())
        return ::VtlMessageDlg(msg, int(type), buttons, helpCtx);
    // With messages suppressed the text goes to the log and 0 is returned, so callers must cope
    // with an answer that is none of the offered buttons.
    if (TSystemProxy::GetNoErrMsg()) {
        qWarning().noquote() << "VtlMessageDlg: " + msg;
        return 0;
    }
    return UiServices().MessageDlg(msg, type, buttons, helpCtx);
}

int TFormBase::VtlMessageBox(const QString& text, const QString& caption, unsigned flags)
{
    if (MkDBEngineExists())
        return ::VtlMessageBox(text, caption, int(flags));
    if (TSystemProxy::GetNoErrMsg()) {
        qWarning().noquote() << "VtlMessageBox: " + caption + " " + text;
        return 0;
    }
    return UiServices().MessageBox(text, caption, flags);
}

// ---------------------------------------------------------------- window state and MDI

QWidget* TFormBase::FrameWidget() const
{
    // An embedded form is moved, resized and minimised through its MDI frame, a plain one through
    // itself. Code that asks for window state or position has to go through here to work for both.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return const_cast<TFormBase*>(this);
}

void TFormBase::SetClientSize(const QSize& s)
{
    QWidget* frame = FrameWidget();
    if (frame == this) {
        resize(s);
        return;
    }
    // The difference between frame and form is kept: a frame of 408 x 334 around a form of 400 x
    // 300 becomes 508 x 434 for a new size of 500 x 400.
    const QSize extra = frame->size() - size();
    frame->resize(s + extra);
    resize(s);
}

void TFormBase::MakeMDIChild()
{
    // Remembered first, because the MDI area may give the form another size when it takes it in.
    const QSize designed = size();
    TFormBase* mainForm = TApplication::Instance().MainForm();
    Assert(mainForm && mainForm->MdiClient(), QStringLiteral("FBase.MakeMDIChild: kein MDI-Hauptfenster"));
    m_formStyle = fsMDIChild;
    QMdiArea* area = mainForm->MdiClient();
    QMdiSubWindow* sub = area->addSubWindow(this);
    // Qt sets this attribute on frames it creates itself. The form decides about its own end in
    // Close, so the frame must not delete itself and the form with it.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // the child window's title bar offers the form's system menu, with the window's own
    // entries (restore, move, size, close) in front
    QMenu* menu = SystemMenu();
    // The frame's own actions are given to the new menu as parent, because setSystemMenu deletes
    // the menu it replaces and would take them along. If the form's menu is still empty, value(0)
    // is null and the actions are simply appended.
    if (QMenu* own = sub->systemMenu()) {
        const QList<QAction*> actions = own->actions();
        for (QAction* a : actions)
            a->setParent(menu);
        menu->insertActions(menu->actions().value(0), actions);
    }
    // The popup flag is passed again, since setParent without flags would turn the menu into an
    // ordinary embedded widget.
    menu->setParent(sub, Qt::Popup);
    sub->setSystemMenu(menu);
    sub->hide();
    sub->ensurePolished();
    // At least what its controls need, before anything places it by its size.
    const QSize groesse = designed.expandedTo(minimumSizeHint()).expandedTo(minimumSize());
    resize(groesse);
    sub->resize(groesse + MdiRahmen(sub));
    // The signal reaches each child for each change in the area, and with null when no window is
    // active. m_mdiActive filters out repeats, so FormActivate and FormDeactivate run in
    // alternation.
    connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
        const bool active = (w == sub);
        if (active == m_mdiActive)
            return;
        m_mdiActive = active;
        TApplication::Instance().Guard(this, [this, active] { active ? FormActivate() : FormDeactivate(); });
    });
}

TWindowState TFormBase::WindowState() const
{
    // Minimised is tested first, because Qt can keep the maximised bit set on a minimised window.
    const Qt::WindowStates s = FrameWidget()->windowState();
    if (s & Qt::WindowMinimized)
        return wsMinimized;
    if (s & Qt::WindowMaximized)
        return wsMaximized;
    return wsNormal;
}

// Clears the opposing bit and leaves the other state bits, such as the active one, as they are.
void TFormBase::SetWindowState(TWindowState state)
{
    QWidget* f = FrameWidget();
    switch (state) {
    case wsNormal:
        f->setWindowState(f->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case wsMinimized:
        f->setWindowState((f->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case wsMaximized:
        f->setWindowState((f->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    }
}

void TFormBase::SetBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
    Qt::WindowFlags flags = windowFlags();
    flags &= ~(Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    if (style == bsNone)
        flags |= Qt::FramelessWindowHint;
    else if (!SizeableBorder())
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    // setWindowFlags hides a window, so the visibility is noted first and a visible form is shown
    // again.
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible)
        QWidget::show();
}

// ---------------------------------------------------------------- rights

void TFormBase::ApplyRights()
{
    // A form that is already locked returns here, so the message below appears once and not at
    // every showing.
    if (!Security->active || fLocked)
        return;
    // fLocked was false up to here, so a locked form after this call means that the rights manager
    // has locked it.
    if (RightsMgr)
        RightsMgr->ApplyRights(this, fLocked);
    if (!fLocked)
        return;
    VtlMessageDlg(QStringLiteral("Das Fenster ist gesperrt!"), mtInformation, MsgBtn(mbOK), 0);
    if (m_modal) {
        // Posted rather than closed directly, as the form is still in the middle of being shown;
        // the message arrives through event later.
        PostPrivateMessage(this, FM_CLOSE);
        AbortWithTransaction(QString());
    }
    Close();
}

void TFormBase::AddRight(QObject* component, TRightRestriction restriction)
{
    // Remembered answers may be out of date once a restriction changes, so all of them are
    // dropped.
    m_rechte.clear();
    if (Security->active && RightsMgr)
        RightsMgr->AddRight(this, component, restriction);
}

TRightRestriction TFormBase::QueryRight(QObject* component)
{
    return RightsMgr ? RightsMgr->QueryRight(this, component) : crNone;
}

// Answers crNone if there is no rights manager. While RechteMerken is on, each pair of component
// and user is looked up once and then served from the map.
TRightRestriction TFormBase::QueryRightByUserID(QObject* component, int userID)
{
    if (!RightsMgr)
        return crNone;
    if (!m_rechteMerken)
        return RightsMgr->QueryRightByUserID(this, component, userID);
    const auto schluessel = std::make_pair(static_cast<const QObject*>(component), userID);
    if (const auto it = m_rechte.find(schluessel); it != m_rechte.end())
        return it->second;
    const TRightRestriction r = RightsMgr->QueryRightByUserID(this, component, userID);
    m_rechte.emplace(schluessel, r);
    return r;
}

void TFormBase::RechteMerken(bool an)
{
    m_rechteMerken = an;
    // Emptied on switching on as well as off. The keys are plain addresses, and a component
    // deleted in between could otherwise pass its old answer on to a new one at the same address.
    m_rechte.clear();
}

void TFormBase::SetRight(QWidget* control, bool enabled, bool visible)
{
    control->setEnabled(enabled);
    control->setVisible(visible);
    // A control taken away by rights is reported, so a derived form can react to it.
    if (!enabled || !visible)
        ControlIsDisabled(control);
    control->update();
}

void TFormBase::SetMenuRight(QAction* item, bool enabled, bool visible)
{
    item->setEnabled(enabled);
    item->setVisible(visible);
}

// Rights can only narrow the request: any restriction at all keeps the control disabled, while
// SecuritysafeSetVisible hides it for crHidden alone. A control with a lesser restriction is
// therefore seen but greyed.
void TFormBase::SecuritysafeSetEnabled(QWidget* control, bool enabled)
{
    control->setEnabled(enabled && QueryRightByUserID(control, CurrentUserID) == crNone);
}

void TFormBase::SecuritysafeSetEnabled(QAction* action, bool enabled)
{
    action->setEnabled(enabled && QueryRightByUserID(action, CurrentUserID) == crNone);
}

void TFormBase::SecuritysafeSetVisible(QWidget* control, bool visible)
{
    control->setVisible(visible && QueryRightByUserID(control, CurrentUserID) != crHidden);
}

void TFormBase::SecuritysafeSetVisible(QAction* action, bool visible)
{
    action->setVisible(visible && QueryRightByUserID(action, CurrentUserID) != crHidden);
}

// ---------------------------------------------------------------- read-only view

void TFormBase::DisableControls()
{
    fControlsAreDisabled = true;
    ForEachControlEx(
        this, [this](QWidget* c, bool& stop) { DisableNotification(c, stop); },
        [this](QWidget* c, bool& skip) { RecurseNotification(c, skip); });
}

// Turns one control into its reading form. Edits become read-only instead of disabled, so their
// text can still be selected, copied and scrolled; most other controls are disabled.
void TFormBase::DisableNotification(QWidget* control, bool& stop)
{
    Q_UNUSED(stop);
    if (IsContainer(control))
        return;
    // Gives the field the button colour as background, since a read-only line edit would otherwise
    // look ready for input.
    auto greyOut = [](QWidget* w) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        w->setPalette(pal);
    };
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->setReadOnly(true);
        greyOut(e);
        return;
    }
    if (auto* t = qobject_cast<QTextEdit*>(control)) {
        t->setReadOnly(true);
        return;
    }
    if (auto* t = qobject_cast<QPlainTextEdit*>(control)) {
        t->setReadOnly(true);
        greyOut(t);
        return;
    }
    if (control->parentWidget() && qobject_cast<QAbstractScrollArea*>(control->parentWidget()))
        return;  // viewport and scroll bars of a list stay usable for reading
    control->setEnabled(false);
}

// Keeps the walk out of the inner parts of edits, whose scroll bars and viewport must go on
// working for reading.
void TFormBase::RecurseNotification(QWidget* control, bool& skip)
{
    if (qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QLineEdit*>(control))
        skip = true;
}

// ---------------------------------------------------------------- dependent forms

QList<TFormBase*> TFormBase::Dependents() const
{
    // Returns a copy without the entries whose form is gone, so callers can loop over it while
    // closing forms changes the real list.
    QList<TFormBase*> result;
    if (fDependents) {
        for (const auto& d : *fDependents) {
            if (d)
                result << d.data();
        }
    }
    return result;
}

void TFormBase::AddDependentChild(TFormBase* form)
{
    if (!fDependents)
        fDependents = new QList<QPointer<TFormBase>>;
    // From now on this form owns the other: it closes it in FormClose and deletes it in its
    // destructor. The back pointer carries the dependent's notifications here.
    fDependents->append(form);
    form->fDependentOwner = this;
}

TFormBase* TFormBase::FindDependentChild(const TFormClass& formClass)
{
    for (TFormBase* d : Dependents()) {
        if (formClass.IsBaseOf(d))
            return d;
    }
    return nullptr;
}

void TFormBase::CloseAllDependents()
{
    if (!fDependents)
        return;
    for (TFormBase* d : Dependents()) {
        // The link is cut before closing, so the dependent sends no more notifications here. Close
        // itself frees a form only through deleteLater, which keeps the remaining pointers of the
        // loop valid.
        d->fDependentOwner = nullptr;
        d->Close();
    }
    // Tested again, because closing the dependents runs foreign code that may have changed the
    // list.
    if (fDependents)
        fDependents->clear();
}

// Stops at the first refusal; the dependents after it are not asked.
bool TFormBase::CloseQueryAllDependents()
{
    for (TFormBase* d : Dependents()) {
        if (!d->CloseQuery())
            return false;
    }
    return true;
}

// A modal form needs a free-standing browser that can be shown modally in turn, since ShowModal
// refuses MDI children. Otherwise the browser becomes an MDI child, still invisible so it can be
// placed first.
TFormBase* TFormBase::CreateDependentBrowser(const TFormClass& browseClass)
{
    if (m_modal)
        return Construct(browseClass.NewInstance(nullptr));
    return TFormBaseBrowse::CreateAsMDIChildInvisible(browseClass, nullptr);
}

TFormBase* TFormBase::CreateDependentDetail(const TFormClass& detailClass)
{
    if (m_modal)
        return Construct(detailClass.NewInstance(nullptr));
    return TFormBaseDetail::CreateModless(detailClass, nullptr, nullptr);
}

// In the modal case the call returns only after the browser has been closed, and the registration
// follows then. Otherwise it returns at once and the browser becomes a dependent.
void TFormBase::ShowDependentBrowser(TFormBase* form, const QRect& rect, bool byKey, bool asSelect, bool covered)
{
    if (!m_modal)
        form->Show();
    else if (auto* browse = dynamic_cast<TFormBaseBrowse*>(form); browse && browse->IsRecordBrowse())
        browse->ShowModalGen(rect, byKey, asSelect, covered);
    else
        form->ShowModal();
    AddOrChangeDependent(form);
}

void TFormBase::AddOrChangeDependent(TFormBase* form)
{
    if (m_modal)
        ChangeDependent(form);
    else
        AddDependentChild(form);
}

void TFormBase::FreeDependent(TFormBase* form)
{
    // Only the modal case deletes here; a modeless dependent is owned through the list and freed
    // with its owner.
    if (m_modal)
        delete form;
}

// ---------------------------------------------------------------- placement

QRect TFormBase::BoundsRect() const
{
    QWidget* f = FrameWidget();
    if (f != this)
        return f->geometry();
    // The outer frame is known only once the native window exists; before that the plain geometry
    // has to do.
    return isWindow() && testAttribute(Qt::WA_WState_Created) ? frameGeometry() : geometry();
}

QRect TFormBase::GetClientRectEx()
{
    // The area in which MDI children live, in the coordinates they are placed in, so it starts at
    // 0, 0 and not at a screen position.
    if (m_formStyle == fsMDIForm && m_mdiClient && WindowState() != wsMinimized)
        return m_mdiClient->viewport()->rect();
    return rect();
}

// Sets the outer bounds, frame included. Placement code ends up here, and the flag records whether
// the place counts as centred.
void TFormBase::ForceBounds(const QRect& rect, bool centered)
{
    QWidget* f = FrameWidget();
    const QRect frame = BoundsRect();
    const QRect client = f->geometry();
    // resize counts without the window frame, so the frame's share is taken off: with a frame of
    // 416 x 339 around 400 x 300, asking for 516 x 439 resizes to 500 x 400. For an MDI child both
    // rectangles are equal and nothing is taken off.
    const int dw = frame.width() - client.width();
    const int dh = frame.height() - client.height();
    f->move(rect.topLeft());
    f->resize(std::max(0, rect.width() - dw), std::max(0, rect.height() - dh));
    if (centered) {
        FCenteredTop = rect.top();
        FCenteredLeft = rect.left();
    } else {
        FCenteredTop = INT32_MAX;
    }
}

void TFormBase::SetTopLeftCentered(const QRect& r)
{
    const QRect b = BoundsRect();
    const TRectL a = TRectL::Of(r);
    // A form of 400 x 300 in a work area of 1920 x 1040 goes to 760, 370.
    const int left = (a.L + a.R - b.width()) / 2;
    const int top = (a.T + a.B - b.height()) / 2;
    ForceBoundsInWorkArea(QRect(left, top, b.width(), b.height()), true);
}

void TFormBase::SetTopLeftCenteredToMainForm()
{
    TFormBase* mainForm = TApplication::Instance().MainForm();
    if (m_formStyle != fsMDIChild && mainForm && mainForm != this) {
        QScreen* s = mainForm->screen();
        const QRect b = BoundsRect();
        // Brought to the main form's screen first, so that what follows and asks for the form's
        // screen works with that one.
        ForceBounds(QRect(WorkAreaOf(s).topLeft(), b.size()), false);
    }
    SetTopLeftCentered();
}

// MDI children get the client area of the main form, other forms the work area of their screen.
// The result is thus in the coordinates in which the form itself is positioned.
QRect TFormBase::GetCurrMonitorClientRect()
{
    TFormBase* mainForm = TApplication::Instance().MainForm();
    if (m_formStyle == fsMDIChild && mainForm)
        return mainForm->GetClientRectEx();
    return WorkAreaOf(screen());
}

QRect TFormBase::GetWorkAreaForRect(const QRect& rect)
{
    TFormBase* mainForm = TApplication::Instance().MainForm();
    if (m_formStyle != fsMDIChild)
        return WorkAreaOf(MonitorForRect(rect, screen()));
    if (mainForm)
        return mainForm->GetClientRectEx();
    return WorkAreaOf(screen());
}

// Brings an anchor into the work area, so a form can be placed beside it. The visible part is used
// if there is one; otherwise the anchor is pressed onto the edge or corner it lies beyond.
QRect TFormBase::CalcEffectiveAnchorRect(const QRect& anchor, const QRect& workArea)
{
    const TRectL a = TRectL::Of(anchor);
    const TRectL w = TRectL::Of(workArea);
    TRectL i;
    auto line = [](int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); };
    if (Intersect(a, w, i))
        return i.ToQRect();
    // The four strips beside the work area are tried in turn, open-ended to the outside. With an
    // area of 1920 x 1040, an anchor from 100 to 200 across and 1045 to 1065 down becomes the flat
    // line from 100 to 200 at height 1040.
    if (Intersect(a, {w.L, INT32_MIN, w.R, w.T}, i))
        return line(i.L, w.T, i.R, w.T);
    if (Intersect(a, {INT32_MIN, w.T, w.L, w.B}, i))
        return line(w.L, i.T, w.L, i.B);
    if (Intersect(a, {w.R, w.T, INT32_MAX, w.B}, i))
        return line(w.R, i.T, w.R, i.B);
    if (Intersect(a, {w.L, w.B, w.R, INT32_MAX}, i))
        return line(i.L, w.B, i.R, w.B);
    // Beyond two edges at once the anchor shrinks to the corner between them.
    if (a.R < w.L && a.B < w.T)
        return line(w.L, w.T, w.L, w.T);
    if (a.L > w.R && a.B < w.T)
        return line(w.R, w.T, w.R, w.T);
    if (a.R < w.L && a.T > w.B)
        return line(w.L, w.B, w.L, w.B);
    if (a.L > w.R && a.T > w.B)
        return line(w.R, w.B, w.R, w.B);
    const int cx = (w.L + w.R) / 2, cy = (w.T + w.B) / 2;
    return line(cx, cy, cx, cy);
}

// Places the form below the anchor, flush with its left side, and falls back step by step where
// there is no room.
void TFormBase::SetTopLeft(const QRect& anchorRect)
{
    const TRectL W = TRectL::Of(GetWorkAreaForRect(anchorRect));
    const TRectL R = TRectL::Of(CalcEffectiveAnchorRect(anchorRect, W.ToQRect()));
    const QRect b = BoundsRect();
    int left = R.L, top = R.B;
    // First the right edges are aligned, and if that sticks out on the left, the form goes to the
    // right end of the area. An anchor from 1800 to 1880 and a form 300 wide in an area ending at
    // 1920 give 1880 - 300 = 1580.
    if (left + b.width() > W.R) {
        left = R.R - b.width();
        if (left < W.L)
            left = W.R - b.width();
    }
    // Without room below, the form goes above the anchor, and if that fails too, to the lower end
    // of the area, where a form taller than the area sticks out at the top.
    if (top + b.height() > W.B) {
        top = R.T - b.height();
        if (top < W.T)
            top = W.B - b.height();
    }
    ForceBounds(QRect(left, top, b.width(), b.height()), false);
}

// Like SetTopLeft, but the form starts at the anchor's top and covers it. Without room it ends at
// the anchor's bottom instead of above it.
void TFormBase::SetTopLeftCovered(const QRect& anchorRect)
{
    const TRectL W = TRectL::Of(GetWorkAreaForRect(anchorRect));
    const TRectL R = TRectL::Of(CalcEffectiveAnchorRect(anchorRect, W.ToQRect()));
    const QRect b = BoundsRect();
    int left = R.L, top = R.T;
    if (left + b.width() > W.R) {
        left = R.R - b.width();
        if (left < W.L)
            left = W.R - b.width();
    }
    if (top + b.height() > W.B) {
        top = R.B - b.height();
        if (top < W.T)
            top = W.B - b.height();
    }
    ForceBounds(QRect(left, top, b.width(), b.height()), false);
}

// Finds the screen rectangle of a menu entry through the menus and menu bars that hold the action.
// Leaving the loop by break means the entry is not on screen, and the exception reports it by
// object name.
QRect TFormBase::MenuItemAnchor(QAction* item)
{
    for (QObject* o : item->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            QWidget* p = menu->parentWidget();
            if (!qobject_cast<QMenu*>(p) && !qobject_cast<QMenuBar*>(p))
                return QRect(menu->pos(), QSize(0, 0));  // an item of a pop-up: where it popped up
            const QRect r = menu->actionGeometry(item);
            if (r.isEmpty() || !menu->isVisible())
                break;
            return QRect(menu->mapToGlobal(r.topLeft()), r.size());
        }
        if (auto* bar = qobject_cast<QMenuBar*>(o)) {
            const QRect r = bar->actionGeometry(item);
            if (r.isEmpty() || !bar->isVisible())
                break;
            return QRect(bar->mapToGlobal(r.topLeft()), r.size());
        }
    }
    throw EOSError(QStringLiteral("Systemfehler: Menüeintrag \"%1\" hat kein Rechteck").arg(item->objectName()));
}

void TFormBase::SetTopLeftComponent(QObject* component, bool covered)
{
    // Stays empty for an object that is neither an action nor a widget.
    QRect anchor(0, 0, 0, 0);
    if (auto* item = qobject_cast<QAction*>(component))
        anchor = MenuItemAnchor(item);
    else if (auto* w = qobject_cast<QWidget*>(component))
        anchor = QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    covered ? SetTopLeftCovered(anchor) : SetTopLeft(anchor);
}

QRect TFormBase::FitRectToWorkArea(const QRect& bounds)
{
    const QRect W = GetWorkAreaForRect(bounds);
    // A form with a sizeable border has position and size fitted; any other keeps its size and is
    // only moved.
    if (SizeableBorder())
        return GetRectBoundsInRect(bounds, W);
    return QRect(GetRectPosInRect(bounds, W), bounds.size());
}

void TFormBase::FitToRect(const QRect& rect)
{
    if (SizeableBorder())
        SetBoundsInRect(BoundsRect(), rect);
    else
        SetPosInRect(BoundsRect().topLeft(), rect);
}

void TFormBase::SetPosInRect(const QPoint& pt, const QRect& rect)
{
    const QRect b = BoundsRect();
    // The centred mark is passed on, so a correction of the place does not make a centred form
    // count as freely placed.
    ForceBounds(QRect(GetRectPosInRect(QRect(pt, b.size()), rect), b.size()), GetIsCentered());
}

void TFormBase::SetBoundsInRect(const QRect& bounds, const QRect& rect)
{
    ForceBounds(GetRectBoundsInRect(bounds, rect), GetIsCentered());
}

// ---------------------------------------------------------------- stored position and size

void TFormBase::RestorePosSize()
{
    // Only a form in its normal state takes stored values, as they would otherwise break the
    // maximised or minimised state.
    if (WindowState() != wsNormal || !fDFormState)
        return;
    const QRect b = BoundsRect();
    const QSize client = size();
    QRect target;
    bool stored = false;
    if (SizeableBorder()) {
        TStateRect r;
        if (fDFormState->GetFormPosSize(r)) {
            // Right and Bottom hold the client width and height, not edges, just as StorePosSize
            // writes them. The frame is added: with a frame 16 wider than the client area, a
            // stored 500 gives a width of 516.
            target = QRect(r.Left, r.Top, b.width() - client.width() + r.Right, b.height() - client.height() + r.Bottom);
            stored = true;
        }
    } else {
        QPoint p;
        if (fDFormState->GetFormPos(p)) {
            target = QRect(p, b.size());
            stored = true;
        }
    }
    // Below 100 percent the stored place is left out.
    if (stored && glbScaledPrz >= 100)
        ForceBounds(FitRectToWorkArea(target), GetIsCentered());
}

// Stores the outer position with the client size, brought back to 100 percent, so that the values
// fit whatever scaling is in force next time.
void TFormBase::StorePosSize()
{
    if (!fDFormState)
        return;
    const QRect b = BoundsRect();
    int left = b.left(), top = b.top(), cw = width(), ch = height();
    // The size of a maximised form would fill the screen on restoring, so it is stored moved in by
    // 20 and 20 smaller.
    if (WindowState() == wsMaximized) {
        left += 20;
        top += 20;
        cw -= 20;
        ch -= 20;
    }
    // At 125 percent a width of 500 is stored as 400. A centred form also moves in by half the
    // difference, here 50, so that its middle stays put.
    if (FScaledPercent != 100) {
        const int uw = cw * 100 / FScaledPercent;
        const int uh = ch * 100 / FScaledPercent;
        if (GetIsCentered()) {
            left += (cw - uw) / 2;
            top += (ch - uh) / 2;
        }
        cw = uw;
        ch = uh;
    }
    if (SizeableBorder())
        fDFormState->SetFormPosSize({left, top, cw, ch});
    else
        fDFormState->SetFormPos(QPoint(left, top));
    // Releases both states, so this has to be the last access to them: after it fFamilyFormState
    // is null and FormClose would no longer store the action bar.
    ClearFormState();
}

// Takes over the stored height, width or both and leaves the position, apart from what fitting to
// the work area changes.
void TFormBase::RestoreHeightWidth(bool height, bool width)
{
    if (!SizeableBorder() || WindowState() == wsMaximized || !fDFormState)
        return;
    TStateRect r;
    if (!fDFormState->GetFormPosSize(r))
        return;
    QRect b = BoundsRect();
    const int fw = b.width() - this->width(), fh = b.height() - this->height();
    if (width)
        b.setWidth(r.Right + fw);
    if (height)
        b.setHeight(r.Bottom + fh);
    if (glbScaledPrz >= 100)
        ForceBounds(FitRectToWorkArea(b), GetIsCentered());
}

// ---------------------------------------------------------------- scaling

int TFormBase::GetScaledPercent(int p)
{
    // Rounds to the steps for which the limits below are set: 120 gives 125, 140 gives 138, and
    // anything above 193 gives 200. Zero and negative values mean no scaling.
    if (p <= 0)
        return 100;
    if (p < 94)
        return 88;
    if (p <= 106)
        return 100;
    if (p <= 118)
        return 112;
    if (p <= 131)
        return 125;
    if (p <= 143)
        return 138;
    if (p <= 156)
        return 150;
    if (p <= 168)
        return 162;
    if (p <= 181)
        return 175;
    if (p <= 193)
        return 188;
    return 200;
}

void TFormBase::SetGlbScaledPercentAndFont(TUseFont useFont, int percent)
{
    glbUseFont = useFont;
    glbScaledPrz = percent;
}

int TFormBase::ScaleDimension(int measure) const
{
    // Multiplied in 64 bits and cut off, not rounded: 33 at 125 percent gives 41.
    return FScaledPercent == 100 ? measure : int(qint64(measure) * FScaledPercent / 100);
}

// Brings the form from FScaledPercent to the global percentage, and to the global font. Called at
// each showing, it does nothing much once both already match.
void TFormBase::DoScaleMe()
{
    FScaledMargin = 6;
    const bool changed = FScaledPercent != glbScaledPrz;
    const bool fonts = glbUseFont != ufMSSansSerif;
    // A changed percentage of 0 or 100 does not scale; a font other than the default always
    // enters, even with an unchanged percentage.
    if ((changed && glbScaledPrz != 0 && glbScaledPrz != 100) || fonts) {
        int target = glbScaledPrz;
        // A modal form that the user cannot resize must fit the screen, so a smaller step is
        // chosen. At 125 percent a form of 1800 x 900 would need 2250 x 1125; in 1920 x 1040 that
        // allows 106 and 115, and the smaller one rounds to 100.
        if (changed && m_modal && m_borderStyle != bsSizeable) {
            const QRect work = GetCurrMonitorClientRect();
            const int sw = int(qint64(width()) * target / FScaledPercent);
            const int sh = int(qint64(height()) * target / FScaledPercent);
            if (sw > work.width() || sh > work.height()) {
                target = GetScaledPercent(std::min(int(qint64(work.width()) * target / std::max(1, sw)),
                                                   int(qint64(work.height()) * target / std::max(1, sh))));
            }
        }
        if (changed)
            FitToWorkArea();
        bool scaled = false;
        {
            // labels keep still while the whole form changes
            struct LabelLock {
                LabelLock() { GlbLockLabelEx = true; }
                ~LabelLock() { GlbLockLabelEx = false; }
            } lock;
            scaled = ScaleMe(target);
            if (scaled) {
                FScaledMargin = int(qint64(FScaledMargin) * target / FScaledPercent);
                ScaleComponents(target);
                // Changed only now, because ScaleMe and ScaleComponents both compute with the
                // ratio of target to the old value and would otherwise scale by 1.
                FScaledPercent = target;
            } else {
                FScaledPercent = 100;
            }
        }
        FitToWorkArea();
    }
    if (glbScaledPrz < 100 && WindowState() == wsNormal && fDFormState)
        ForceBounds(FitRectToWorkArea(BoundsRect()), false);
    // Images are loaded again only when the percentage differs from the one they were last loaded
    // for.
    if (FScaledPercent != FDynImgScaledPercent) {
        ReLoadDynImages();
        FDynImgScaledPercent = FScaledPercent;
    }
}

namespace {

// The measure of owner-drawn menu items of a scaled form: the form's MeasureMI decides.
class TMenuMeasureStyle : public QProxyStyle {
public:
    // The style is a child of the form and is deleted with it.
    explicit TMenuMeasureStyle(TFormBase* form) : fForm(form) { setParent(form); }
    QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size, const QWidget* w) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, opt, size, w);
        auto* menu = qobject_cast<const QMenu*>(w);
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
        if (type != CT_MenuItem || !fForm || !menu || !mi)
            return s;
        // The style option carries no action, so the entry is found by its text; the part after
        // the tab is the shortcut and is cut off first.
        const QString caption = mi->text.section(u'\t', 0, 0);
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() != (mi->menuItemType == QStyleOptionMenuItem::Separator))
                continue;
            if (!a->isSeparator() && a->text() != caption)
                continue;
            int h = s.height(), width = s.width();
            fForm->MeasureMI(a, mi->fontMetrics, h, width);
            return QSize(width, h);
        }
        return s;
    }

private:
    QPointer<TFormBase> fForm;
};

// setStyle works on one widget, so submenus are visited one by one. The menus do not take
// ownership of the style.
void ApplyMenuStyle(QMenu* menu, QStyle* style)
{
    menu->setStyle(style);
    for (QAction* a : menu->actions()) {
        if (a->menu())
            ApplyMenuStyle(a->menu(), style);
    }
}

// Keeps the 64 bit product and cuts off the fraction, so 8 scaled from 100 to 125 gives 10. A zero
// divisor returns the value unchanged.
int MulDiv(int v, int num, int den)
{
    return den == 0 ? v : int(qint64(v) * num / den);
}

// Scaling rules that the control library's classes opt into by publishing a property.
void ScaleIntProperty(QWidget* w, const char* name, int num, int den)
{
    // Tests for a declared property first, since setProperty would otherwise create a new dynamic
    // one on a widget that knows nothing of it.
    if (w->metaObject()->indexOfProperty(name) >= 0)
        w->setProperty(name, MulDiv(w->property(name).toInt(), num, den));
}

int IntProperty(QWidget* w, const char* name)
{
    return w->metaObject()->indexOfProperty(name) >= 0 ? w->property(name).toInt() : 0;
}

void DropFontPoint(QWidget* w)
{
    QFont f = w->font();
    // A font given in pixels reports a negative point size and is therefore left as it is, and no
    // font falls to zero.
    if (f.pointSizeF() > 1)
        f.setPointSizeF(f.pointSizeF() - 1);
    w->setFont(f);
}

bool IsRichEdit(QWidget* w)
{
    return qobject_cast<QTextEdit*>(w) != nullptr;
}

} // namespace

// 0 means not yet looked up, 1 available, 2 missing. The font database is asked once per process.
int TFormBase::s_preferredFontAvailable = 0;

int TFormBase::PreferredFontAvailable()
{
    if (s_preferredFontAvailable == 0)
        s_preferredFontAvailable = QFontDatabase::hasFamily(QStringLiteral("Segoe UI")) ? 1 : 2;
    return s_preferredFontAvailable;
}

void TFormBase::CheckPreferredFont()
{
    // A form designed in "Segoe UI" on a system without it takes the system's font family
    // at its designed size, instead of whatever substitute the font matcher picks.
    if (PreferredFontAvailable() == 2 && font().family() == QLatin1String("Segoe UI")) {
        QFont f = font();
        f.setFamily(QApplication::font().family());
        setFont(f);
    }
}

// Sets the height of an entry to the font height plus the scaled margin. Separators keep the
// height the style gave them, and the width is left alone throughout.
void TFormBase::MeasureMI(QObject* sender, const QFontMetrics& canvas, int& height, int& width)
{
    Q_UNUSED(width);
    auto* item = qobject_cast<QAction*>(sender);
    Assert(item != nullptr, QStringLiteral("FBase.MeasureMI: kein Menüeintrag"));
    if (item->isSeparator())
        return;
    height = canvas.height() + FScaledMargin;
}

// Notes the size limits of all controls and lifts them, so that scaling can set any size;
// RestoreAnchors puts them back scaled. It also changes the font family on the way, since this
// walk visits each control anyway.
void TFormBase::SaveAnchors()
{
    FAnchorSave.clear();
    const bool replace = glbUseFont != ufMSSansSerif;
    std::function<void(QWidget*)> walk = [&](QWidget* container) {
        for (QWidget* c : ChildControls(container)) {
            walk(c);  // the children of a windowed control before the control itself
            if (replace && !IsRichEdit(c)) {
                QFont f = c->font();
                if (f.family() == QLatin1String("MS Sans Serif") || f.family() == QLatin1String("Segoe UI")) {
                    f.setFamily(QString::fromLatin1(useFontFontNames[glbUseFont]));
                    if (glbUseFont == ufSegoeUI && f.pointSize() == 8)
                        f.setPointSize(9);
                    c->setFont(f);
                }
            }
            TAnchorListItem item;
            item.FwinCtrl = c;
            item.FMinWidth = c->minimumWidth();
            item.FMinHeight = c->minimumHeight();
            // Qt's maximum stands for no limit and is stored as 0, so that it does not get scaled
            // like a real one.
            item.FMaxWidth = c->maximumWidth() == QWIDGETSIZE_MAX ? 0 : c->maximumWidth();
            item.FMaxHeight = c->maximumHeight() == QWIDGETSIZE_MAX ? 0 : c->maximumHeight();
            // The column widths are kept as well, because a changed font can make the list resize
            // them.
            if (auto* view = qobject_cast<QTreeView*>(c); view && c->inherits("TMkCListView")) {
                for (int i = 0; i < view->header()->count(); ++i)
                    item.fclWidth.append(view->header()->sectionSize(i));
            }
            // Lifting the limits can make a control change its size, so the old geometry is set
            // again.
            const QRect g = c->geometry();
            c->setMinimumSize(0, 0);
            c->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            if (c->geometry() != g)
                c->setGeometry(g);
            FAnchorSave.append(item);
        }
    };
    walk(this);
}

void TFormBase::RestoreAnchors(int percent)
{
    // Limits are scaled from the old percentage to the new one: a minimum width of 80 going from
    // 100 to 125 becomes 100. Controls destroyed in the meantime are skipped.
    for (const TAnchorListItem& item : FAnchorSave) {
        QWidget* c = item.FwinCtrl;
        if (!c)
            continue;
        if (item.FMinWidth > 0 || item.FMinHeight > 0)
            c->setMinimumSize(MulDiv(item.FMinWidth, percent, FScaledPercent), MulDiv(item.FMinHeight, percent, FScaledPercent));
        if (item.FMaxWidth > 0)
            c->setMaximumWidth(MulDiv(item.FMaxWidth, percent, FScaledPercent));
        if (item.FMaxHeight > 0)
            c->setMaximumHeight(MulDiv(item.FMaxHeight, percent, FScaledPercent));
        // Column widths return unscaled, as ScaleComponents, which DoScaleMe calls afterwards,
        // takes care of scaling the lists.
        if (auto* view = qobject_cast<QTreeView*>(c); view && !item.fclWidth.isEmpty()) {
            for (int i = 0; i < item.fclWidth.size() && i < view->header()->count(); ++i)
                view->header()->resizeSection(i, item.fclWidth[i]);
        }
    }
    FAnchorSave.clear();
}

// Scales the form, its fonts and its controls relative to FScaledPercent, which it reads but does
// not change.
bool TFormBase::ScaleMe(int percent)
{
    // With an equal percentage only the font changes. SaveAnchors and RestoreAnchors then work at
    // a ratio of 1 and serve to pass the font on to the controls.
    if (percent == FScaledPercent) {
        if (glbUseFont != ufMSSansSerif) {
            QFont f = font();
            f.setFamily(QString::fromLatin1(useFontFontNames[glbUseFont]));
            if (glbUseFont == ufSegoeUI && f.pointSize() == 8)
                f.setPointSize(9);
            setFont(f);
        }
        SaveAnchors();
        RestoreAnchors(FScaledPercent);
        return true;
    }
    // Size and limits are read before the limits are lifted, since everything set at the end is
    // computed from these original values.
    const QSize client = size();
    const QSize minS = minimumSize(), maxS = maximumSize();
    const TFormBorderStyle border = m_borderStyle;
    const bool maximized = WindowState() == wsMaximized;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto scale = [&](int v) { return MulDiv(v, percent, FScaledPercent); };
    // Runs after success and after an exception, so the border style and the limits come back
    // either way. The size is set before the form's own limits return, or they could cut it.
    auto finish = [&] {
        m_borderStyle = border;
        if (!maximized) {
            SetClientSize(QSize(scale(client.width()), scale(client.height())));
            // A centred form grows to all sides: from 400 to 500 wide it moves left by 50.
            if (GetIsCentered()) {
                const QRect b = BoundsRect();
                ForceBounds(b.translated(-(width() - client.width()) / 2, -(height() - client.height()) / 2), true);
            }
        }
        RestoreAnchors(percent);
        if (minS.width() > 0 || minS.height() > 0)
            setMinimumSize(minS.width() > 0 ? scale(minS.width()) : 0, minS.height() > 0 ? scale(minS.height()) : 0);
        if (maxS.width() < QWIDGETSIZE_MAX || maxS.height() < QWIDGETSIZE_MAX)
            setMaximumSize(maxS.width() < QWIDGETSIZE_MAX ? scale(maxS.width()) : QWIDGETSIZE_MAX,
                           maxS.height() < QWIDGETSIZE_MAX ? scale(maxS.height()) : QWIDGETSIZE_MAX);
    };
    try {
        SaveAnchors();
        m_borderStyle = bsSizeable;
        auto scaleFont = [&](QWidget* w) {
            QFont f = w->font();
            if (glbUseFont != ufMSSansSerif && w == this)
                f.setFamily(QString::fromLatin1(useFontFontNames[glbUseFont]));
            if (f.pointSizeF() > 0)
                f.setPointSizeF(f.pointSizeF() * percent / FScaledPercent);
            w->setFont(f);
        };
        scaleFont(this);
        // A control without a font of its own takes the form's, which is already scaled, and would
        // be scaled twice here.
        ForEachControl(this, [&](QWidget* c, bool&) {
            if (c->testAttribute(Qt::WA_SetFont) && !IsRichEdit(c))
                scaleFont(c);  // a control with a font of its own does not follow the form's
            // Inside a layout the layout computes the places, so only freely placed controls are
            // scaled by hand.
            if (!c->parentWidget()->layout())
                c->setGeometry(scale(c->x()), scale(c->y()), scale(c->width()), scale(c->height()));
        });
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return true;
}

// Scales what ScaleMe cannot reach through geometry: menus, headers, list columns and special
// properties. It must run while FScaledPercent still holds the old value.
void TFormBase::ScaleComponents(int percent)
{
    auto ratio = [&](int v) { return MulDiv(v, percent, FScaledPercent); };
    const bool fontsOnly = glbUseFont != ufMSSansSerif && percent == 100;
    if (!fMenuStyle)
        fMenuStyle = new TMenuMeasureStyle(this);
    for (QObject* o : findChildren<QObject*>()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            continue;
        if (fontsOnly) {
            // only the record lists follow the new font: header, rows and columns
            if (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w)) {
                if (ListViewRefreshHook)
                    ListViewRefreshHook(w);
                if (ListViewFitHook)
                    ListViewFitHook(w);
            }
            continue;
        }
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            // Only the topmost menus are started from here, as ApplyMenuStyle goes down into the
            // submenus itself.
            if (!qobject_cast<QMenu*>(menu->parentWidget()) && menu != m_systemMenu)
                ApplyMenuStyle(menu, fMenuStyle);
            continue;
        }
        if (auto* header = qobject_cast<QHeaderView*>(w)) {
            if (qobject_cast<QAbstractItemView*>(header->parentWidget()))
                continue;  // the header of a list, scaled with the list
            if (header->maximumSectionSize() > 0)
                header->setMaximumSectionSize(ratio(header->maximumSectionSize()));
            if (header->minimumSectionSize() > 0)
                header->setMinimumSectionSize(ratio(header->minimumSectionSize()));
            for (int i = 0; i < header->count(); ++i)
                header->resizeSection(i, ratio(header->sectionSize(i)));
            continue;
        }
        if (TreeScaleHook && TreeScaleHook(w, percent, FScaledPercent))
            continue;
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            QHeaderView* header = nullptr;
            if (auto* tree = qobject_cast<QTreeView*>(view))
                header = tree->header();
            else if (auto* table = qobject_cast<QTableView*>(view))
                header = table->horizontalHeader();
            if (!header)
                continue;
            // The view is refreshed before its columns are scaled and fitted after it.
            if (ListViewRefreshHook)
                ListViewRefreshHook(view);
            int total = 0;
            for (int i = 0; i < header->count(); ++i) {
                header->resizeSection(i, ratio(header->sectionSize(i)));
                total += header->sectionSize(i);
            }
            if (ListViewFitHook) {
                ListViewFitHook(view);
                // Fitting may have changed the columns, so the sum is taken again.
                total = 0;
                for (int i = 0; i < header->count(); ++i)
                    total += header->sectionSize(i);
            }
            if (view->inherits("TMkCListView") && FScaledPercent < 100 && header->count() > 0) {
                const int last = header->count() - 1;
                // The last column gives up what does not fit beside a vertical scroll bar. With
                // 510 in total, a viewport of 520 and a bar of 17, the overflow is 7; it is taken
                // only if the column stays wider than 0.
                const int overflow = total - (view->viewport()->width() - VertScrollbarWidth);
                if (overflow >= 1 && overflow < header->sectionSize(last))
                    header->resizeSection(last, header->sectionSize(last) - overflow);
            }
            continue;
        }
        if (IsRichEdit(w)) {
            QFont f = w->font();
            if (f.pointSizeF() > 0)
                f.setPointSizeF(f.pointSizeF() * FScaledPercent / 100);
            w->setFont(f);
            continue;
        }
        ScaleIntProperty(w, "ItemHeight", percent, FScaledPercent);
        ScaleIntProperty(w, "GlyphWidth", percent, FScaledPercent);
        // date, time and week edits take a smaller font when their mask no longer fits
        QString sample;
        int extra = 0;
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (edit && w->inherits("TCustomDateEdit")) {
            // Seven characters are a month and year such as 03.2024; otherwise room for a full
            // date is needed.
            const bool monthYear = edit->text().size() == 7;
            sample = monthYear ? QStringLiteral("00.0000") : QStringLiteral("00.00.0000");
            if (w->inherits("TCustomDateEditEx"))
                extra = IntProperty(w, "GlyphWidth") + (w->inherits("TMkDateEditEx") ? 2 : 0);
        } else if (edit && w->inherits("TCustomTimeEdit")) {
            sample = edit->text().size() >= 8 ? QStringLiteral("00:00:00") : QStringLiteral("00:00");
        } else if (edit && w->inherits("TCustomWeekEdit")) {
            sample = QStringLiteral("00");
            extra = IntProperty(w, "GlyphWidth") + 2;
        }
        // The widest text is measured in the current font together with the button; if it does not
        // fit, the font goes down by one point.
        if (!sample.isEmpty() && w->contentsRect().width() < w->fontMetrics().horizontalAdvance(sample) + extra)
            DropFontPoint(w);
    }
}

// ---------------------------------------------------------------- standard action bar

void TFormBase::RestoreStdActionManager()
{
    QToolBar* bar = LStdAktionsleiste();
    if (!bar || FAMStdCommand)
        return;
    // Set even if nothing was stored: the bar is filled once per form, and StoreStdActionManager
    // writes an arrangement only after this.
    FAMStdCommand = true;
    if (!fFamilyFormState)
        return;
    const QByteArray data = fFamilyFormState->ActionManagerBytes();
    // Data without the expected header is ignored, which leaves the bar as the form built it.
    if (data.isEmpty() || !data.startsWith(kAMInfo))
        return;
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    try {
        // Skips the header just tested. After it come the number of entries and the names, each
        // with its length, in the order StoreStdActionManager writes them.
        ReadStringFromStreamAnsi(in, 9);
        const int32_t n = ReadLongintFromStream(in);
        const QList<QAction*> actions = LStdAktionsListe()->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
        for (int32_t i = 0; i < n; ++i) {
            const QString name = ReadStringFromStreamLen(in);
            if (name == kSeparator) {
                bar->addSeparator();
                continue;
            }
            // A stored name that no longer matches an action is passed over without a message, so
            // actions can be removed from a form without spoiling old arrangements.
            for (QAction* a : actions) {
                if (a->objectName() == name)
                    bar->addAction(a);
            }
        }
    } catch (const EReadError&) {
        // a damaged arrangement keeps what could be read
    }
}

void TFormBase::StoreStdActionManager()
{
    if (!fFamilyFormState)
        return;
    QBuffer& stream = fFamilyFormState->GetActionManagerInfo();
    stream.buffer().clear();
    stream.seek(0);
    QToolBar* bar = LStdAktionsleiste();
    if (!FAMStdCommand || !bar || bar->actions().isEmpty())
        return;
    // Written to a separate buffer first, so a failure halfway leaves the stored data empty rather
    // than cut short.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    try {
        WriteStringToStream(QString::fromLatin1(kAMInfo), out);
        WriteLongintToStream(int32_t(bar->actions().size()), out);
        for (QAction* a : bar->actions())
            WriteStringToStreamLen(a->isSeparator() ? kSeparator : a->objectName(), out);
    } catch (const std::exception&) {
        return;
    }
    stream.buffer() = out.data();
    stream.seek(0);
}

// Sets the delete entry of the popup for the action under the mouse. Empty space and separators
// hide it and clear FActionToDelete, so that no target of an earlier opening remains.
void TFormBase::PreparePopupFor(QAction* barItem)
{
    acStdAktionLoeschen->setVisible(false);
    acStdAktionLoeschen->setEnabled(false);
    FActionToDelete = nullptr;
    if (barItem && !barItem->isSeparator()) {
        acStdAktionLoeschen->setText(QStringLiteral("\"%1\" löschen").arg(barItem->text()));
        acStdAktionLoeschen->setVisible(true);
        acStdAktionLoeschen->setEnabled(true);
        FActionToDelete = barItem;
    }
}

void TFormBase::DeleteActionFromBar()
{
    QToolBar* bar = LStdAktionsleiste();
    if (!FActionToDelete || !bar)
        return;
    for (QAction* a : bar->actions()) {
        // The target is compared by object name, and only the first match goes. The action merely
        // leaves the bar; it still exists and can be added again.
        if (!a->isSeparator() && a->objectName() == FActionToDelete->objectName()) {
            bar->removeAction(a);
            break;
        }
    }
    UpdateBarHint();
    bar->update();
}

void TFormBase::ClearActionBar()
{
    if (QToolBar* bar = LStdAktionsleiste()) {
        bar->clear();
        UpdateBarHint();
    }
}

void TFormBase::UpdateBarHint()
{
    if (auto* hint = findChild<TStdAktionsleisteHint*>())
        hint->Update();
}

// Opens the dialog for arranging the bar and returns it, or null if the form has no bar. The
// dialog is modeless and depends on this form.
TfmCustomizeActionsDlg* TFormBase::CustomizeActionBar()
{
    QToolBar* bar = LStdAktionsleiste();
    if (!bar)
        return nullptr;
    // One dialog per form: an open one is brought to the front instead of creating a second.
    for (TFormBase* d : Dependents()) {
        if (auto* open = qobject_cast<TfmCustomizeActionsDlg*>(d)) {
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    auto* dlg = CreateForm<TfmCustomizeActionsDlg>(this);
    dlg->SetCaption(QStringLiteral("Aktionsleiste anpassen"));
    dlg->SetTopLeftCenteredToMainForm();
    dlg->SetActionManager(this);
    // above the bar, its bottom touching the bar's top, never above the screen
    const QRect b = dlg->BoundsRect();
    const int barTop = bar->mapToGlobal(QPoint(0, 0)).y();
    // With the bar at height 500 a dialog 300 high goes to 200; with the bar at 40 the result
    // would be -260 and is held at 0.
    dlg->ForceBounds(QRect(b.left(), std::max(0, barTop - b.height()), b.width(), b.height()), false);
    // Registered before showing, so the dialog is closed and deleted along with this form.
    AddDependentChild(dlg);
    dlg->Show();
    return dlg;
}
