#pragma once
// The root class of every window: one life cycle with notifications, the per-user form state,
// user rights on controls, dependent forms, placement and scaling, the standard action bar,
// Enter-as-Tab, the system-menu calculator, the MDI coordination with the main window through
// private messages, and the message dialogs that respect the no-error-message mode.
//
// Forms are built in two phases: the C++ constructor builds the widgets (the form resource),
// then the factory runs the designed Create body, Loaded and AfterConstruction, which call
// virtual operations of the finished object.

#include "base/forms/Application.h"
#include "base/forms/ChainMgr.h"
#include "base/forms/FormStates.h"
#include "base/forms/Security.h"
#include "base/forms/UiServices.h"
#include "base/records/PelkitServicesIntf.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMdiArea;
class QStyle;
class QMenu;
class QToolBar;
class QKeyEvent;
class TFormBase;
class TfmCustomizeActionsDlg;

// ---------------------------------------------------------------- private window messages

constexpr int PM_CONTROLEXIT = 36331;       // 0x8DEB a data-bound control lost the focus
constexpr int PM_AFTERSHOW = 36332;         // 0x8DEC posted by a form to itself after showing
constexpr int PM_BROWSEROWCHANGED = 36588;  // 0x8EEC selected row of a record browse changed
constexpr int FM_CLOSE = 36589;             // 0x8EED close request
constexpr int PM_FINDEDITLEFT = 36590;      // 0x8EEE find edit of a record browse left
constexpr int PM_MDICHILD = 36591;          // 0x8EEF MDI child shown (0) / closed (1) / deactivated (3)
constexpr int PM_SYSBUTTONS = 36592;        // 0x8EF0 system buttons of a maximised MDI child changed

// A private window message as a custom event keeping its designed number as event type.
class TPrivateMessage : public QEvent {
public:
    TPrivateMessage(int msg, qintptr wParam, qintptr lParam)
        : QEvent(QEvent::Type(msg)), WParam(wParam), LParam(lParam) { }
    int Msg() const { return int(type()); }
    qintptr WParam;
    qintptr LParam;
};
void PostPrivateMessage(QObject* target, int msg, qintptr wParam = 0, qintptr lParam = 0);

// System-menu command ids added to every form.
constexpr int SC_CALCULATOR = 8192;
constexpr int SC_RIGHTS_MODE = 4096;
constexpr int SC_RIGHTS_USERS = 4097;
constexpr int SC_CLOSE = 0xF060;
constexpr int SC_MINIMIZE = 0xF020;
constexpr int SC_MAXIMIZE = 0xF030;
constexpr int SC_RESTORE = 0xF120;

// ---------------------------------------------------------------- notifications and services

enum TFormBaseEvent { feShow, feHide, feActivate, feDeactivate };

// Installs the dispatcher that receives every form notification; returns the previous one.
IFormBaseNotification* SetNotificationDispatcher(IFormBaseNotification* dispatcher);

// The no-error-message mode of unattended runs: message dialogs log instead of showing.
class TSystemProxy {
public:
    static bool GetNoErrMsg();
    static void SetNoErrMsg(bool value);
};

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm };
enum TUseFont { ufMSSansSerif, ufTahoma, ufSegoeUI };
extern const char* const useFontFontNames[3];

extern int glbScaledPrz;
extern TUseFont glbUseFont;
extern bool glbReadOnlyMode;
// Installed by the wait proxy: may this window be enabled now?
extern std::function<bool(QWidget*)> WaitAllowedEnabled;
// The calculator of the system menu and Ctrl+R (the calculator dialog installs it): modal or as MDI child.
extern std::function<void(bool modal)> CalculatorHook;
// The global print action of the main window, enabled for printable forms; may be nil.
extern QPointer<QAction> GlobalPrintAction;
extern QPointer<QAction> GlobalCalculatorAction;
// The three actions through which the main window shows a maximised child's system buttons.
extern QPointer<QAction> GlobalMinimizeAction, GlobalRestoreAction, GlobalCloseAction;
// Set while a form rescales: labels do not move their edits and over edits do not widen (read
// by the control library).
extern bool GlbLockLabelEx;
// How a scaled form reaches the control library's list views: refresh header and row height,
// and fit the columns to the list's size. Each ignores the lists that are not of its kind.
extern std::function<void(QWidget* listView)> ListViewRefreshHook;
extern std::function<void(QWidget* listView)> ListViewFitHook;
// How a scaled form reaches the stored column widths of the library's record trees: scaled
// with the form (answers false for anything that is no such tree), and stored back at 100 %
// when the form closes.
extern std::function<bool(QWidget* tree, int percent, int oldPercent)> TreeScaleHook;
extern std::function<void(QWidget* tree, int scaledPercent)> TreeStoreUnscaledHook;

// One control saved around a rescale: its size constraints and, for a record list, its column
// widths (Qt widgets have no anchors; layouts keep their own).
struct TAnchorListItem {
    QPointer<QWidget> FwinCtrl;
    int FMaxHeight = 0, FMinHeight = 0, FMaxWidth = 0, FMinWidth = 0;
    QList<int> fclWidth;
};

// A user-customisable list of a form: the list's profile entries in the form's own state and in
// its family's state. The form owns these objects, adjusts them on show and stores them on close.
class TBaseCustomizedListView {
public:
    TBaseCustomizedListView(TFormBase* form, const QString& name, bool storeColumns, bool useFormStateToRestoreColumns);
    virtual ~TBaseCustomizedListView();
    TBaseCustomizedListView(const TBaseCustomizedListView&) = delete;
    TBaseCustomizedListView& operator=(const TBaseCustomizedListView&) = delete;

    virtual void AdjustColumns() { }
    virtual void StoreColumn() { }

    TFormBase* Form() const { return FForm; }
    QString Name() const { return fsName; }
    TMkCListViewInfo* FamilyFormstateLVI() const { return FFamilyFormstateLVI; }
    TMkCListViewInfo* FormStateLVI() const { return FFormStateLVI; }

protected:
    TFormBase* FForm;
    bool FUseFormStateToRestoreColumns;
    bool FStoreColumns;
    QString fsName;
    TFormState* FFormState;
    TFormState* FFamilyFormstate;
    TMkCListViewInfo* FFamilyFormstateLVI = nullptr;
    TMkCListViewInfo* FFormStateLVI = nullptr;
};

// Name -> customised list view, owned by the form.
using TCustomizedListViewList = std::vector<std::pair<QString, std::unique_ptr<TBaseCustomizedListView>>>;

// A class reference of a form: identity by meta object, and phase one of construction.
class TFormClass {
public:
    TFormClass() = default;
    template <class T>
    static TFormClass Of()
    {
        return TFormClass(&T::staticMetaObject, [](QWidget* owner) -> TFormBase* { return new T(owner); });
    }
    bool IsNull() const { return m_meta == nullptr; }
    const QMetaObject* Meta() const { return m_meta; }
    // Phase one only: the C++ constructor; TFormBase::Construct runs phase two.
    TFormBase* NewInstance(QWidget* owner) const { return m_make(owner); }
    bool IsExactly(const QObject* o) const;
    bool IsBaseOf(const QObject* o) const;
    bool operator==(const TFormClass& o) const { return m_meta == o.m_meta; }

private:
    TFormClass(const QMetaObject* meta, std::function<TFormBase*(QWidget*)> make)
        : m_meta(meta), m_make(std::move(make)) { }
    const QMetaObject* m_meta = nullptr;
    std::function<TFormBase*(QWidget*)> m_make;
};

// A window moved onto the work area of its screen, its size kept (larger than the work area:
// its top left corner in sight). For windows that no form of the framework places.
void FensterAufBildschirm(QWidget* fenster);

class TFormBase : public QWidget, public IFormBaseService {
    Q_OBJECT
public:
    // Phase one: builds the widgets. `owner` becomes the Qt parent (the form stays a window).
    explicit TFormBase(QWidget* owner = nullptr);
    ~TFormBase() override;

    // Phase two on a form made by its C++ constructor; frees the form when a step raises.
    template <class T>
    static T* Construct(T* form)
    {
        form->RunConstruction();
        return form;
    }
    template <class T>
    static T* CreateForm(QWidget* owner = nullptr)
    {
        return Construct(new T(owner));
    }
    void RunConstruction();
    // Phase two, then the form becomes an MDI child of the main form; freed when either fails.
    static void ConstructMDIChild(TFormBase* form);

    // --- designed virtual operations (base behaviour in the comments)
    virtual void Create();              // the designed constructor body after the resource
    virtual void Loaded() { }
    virtual void AfterConstruction();
    virtual void ControlIsDisabled(QWidget*) { }
    virtual QRect GetClientRectEx();
    int GetClientWidthEx() { return GetClientRectEx().width(); }
    int GetClientHeightEx() { return GetClientRectEx().height(); }
    virtual void RestorePosSize();
    virtual void StorePosSize();
    void RestoreHeightWidth(bool height, bool width);
    virtual void RestoreSize() { RestoreHeightWidth(true, true); }
    virtual void RestoreHeight() { RestoreHeightWidth(true, false); }
    virtual void RestoreWidth() { RestoreHeightWidth(false, true); }
    virtual void ReLoadDynImages() { }
    QWidget* GetForm() override { return this; }
    QMenu* GetExtensiblePopupMenu() override { return fPopupMenu; }
    virtual QWidget* FindNextControl(QWidget* current, bool forward, bool checkTabStop, bool checkParent);
    virtual void DependentNotification(TFormBase*, TFormNotification) { }
    virtual QString GetFormStateKey() { return GetName(); }
    virtual QString GetFamilyFormStateKey();
    virtual bool RememberPosSize() { return false; }
    virtual bool AddCustomizedListViewInCreate() { return true; }
    virtual void AddCustomizedListView() { }
    virtual void AfterCreate() { }
    virtual void DisableNotification(QWidget* control, bool& stop);
    virtual void RecurseNotification(QWidget* control, bool& skip);
    virtual bool ScaleMe(int percent);
    virtual QToolBar* LStdAktionsleiste() { return nullptr; }
    virtual QObject* LStdAktionsListe() { return alStdCommand; }
    virtual bool IsTouchForm() { return false; }
    virtual bool HasNumericKeyboard() { return false; }
    virtual bool EnableDataRestrictions() { return false; }
    virtual void SetTopLeft(const QRect& anchor);
    virtual void SetTopLeftCovered(const QRect& anchor);
    virtual void SetTopLeftPt(const QPoint& pt) { SetTopLeftCovered(QRect(pt, QSize(1, 1))); }
    virtual void SetTopLeftComponent(QObject* component, bool covered);
    virtual void InitFormState();
    virtual void ChangeDependent(TFormBase*) { }
    virtual QString GetName() { return objectName(); }
    virtual void DisableControls();
    virtual bool RefreshScale() { DoScaleMe(); return true; }
    virtual bool IsPrintable() { return false; }

    // --- published handlers; descendants that handle an event themselves call these
    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormDeactivate();
    virtual void FormHide();
    virtual void FormClose(TCloseAction& action);
    virtual void FormCloseQuery(bool& canClose);
    virtual void FormResize();
    // Ctrl+R opens the calculator; answers whether the key was handled.
    virtual bool FormShortCut(QKeyEvent* key);
    TNotifyEvent OnDestroy;

    // Connects a signal to a handler of this form that runs under the exception guard: Qt's
    // own code is not exception-safe, so no exception may unwind through a signal emission.
    template <class Sender, class Signal, class F>
    QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, F f)
    {
        return QObject::connect(sender, signal, this, [this, f](auto&&...) { TApplication::Instance().Guard(this, f); });
    }

    // --- window behaviour
    int ShowModal();
    bool IsModal() const { return m_modal; }
    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result);
    // Called by the modal loop while a result is set: runs close query and close; a refusal
    // resets the result. Answers whether the modal phase ends.
    bool CheckModalEnd();
    // The designed Close: close query, close handler, then the close action.
    void Close();
    // Asks the close handlers without closing.
    bool CloseQuery();
    // Shows the form (modeless); for an MDI child its frame.
    void Show();
    // Called by Show. An MDI child before its frame first shows: at least the size its layout
    // needs, its top left corner inside the client area. A window after its show (and the
    // placement of the form or its caller): moved onto its screen's work area where nothing
    // placed it or its frame pushed it over the edge; a placed window larger than the work area
    // keeps its place.
    void FensterEinpassen();
    void Release() { deleteLater(); }
    TFormStyle FormStyle() const { return m_formStyle; }
    // Makes the form an MDI child of the application's main form (which must have a client).
    void MakeMDIChild();
    // The frame that positions the window: the MDI sub-window or the form itself.
    QWidget* FrameWidget() const;
    // Sets the size of the form's own area; an MDI frame grows or shrinks with it.
    void SetClientSize(const QSize& size);
    // An MDI frame form names its client area here.
    void SetMdiClient(QMdiArea* client) { m_mdiClient = client; m_formStyle = fsMDIForm; }
    QMdiArea* MdiClient() const { return m_mdiClient; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    bool SizeableBorder() const { return m_borderStyle == bsSizeable || m_borderStyle == bsSizeToolWin; }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QWidget* ActiveControl() const;
    void SetActiveControl(QWidget* control);
    bool CanFocus(QWidget* control) const;
    // The system menu (created on first use); InitSystemMenu is the designed WMInitMenu.
    QMenu* SystemMenu();
    // Opens the system menu: Alt+Space or Alt+-, or the title bar of a child window.
    void ShowSystemMenu();
    void InitSystemMenu();
    virtual void SysCommand(int command);

    // --- small operations
    void InvokeCalculator();
    // As InvokeCalculator, but an open calculator window comes to the front instead of a new one.
    static void ShowOrInvokeCalculator();
    // Whether the calculator opens modally for the active control.
    static bool CalculatorIsModal();
    // Act on the active control when it is an edit.
    static void CopyToClipboard();
    static void CutToClipboard();
    static void PasteFromClipboard();
    // The anchor rectangle of a menu item: the pop-up point of a pop-up menu's item, the
    // item's own rectangle in a menu bar or submenu; EOSError when it has none.
    static QRect MenuItemAnchor(QAction* item);
    static void EnableDisablePrintButton(bool enabled);
    static void SetSysButtonsVisible() { VisInvisSysButtons(true); }
    static void SetSysButtonsInvisible() { VisInvisSysButtons(false); }
    static void VisInvisSysButtons(bool visible);
    void ForSelfAndEachControl(const std::function<void(QWidget*, bool&)>& proc);
    bool GetIsCentered() const { return FCenteredTop != INT32_MAX; }
    bool GetIsView() const { return fControlsAreDisabled; }
    bool Locked() const { return fLocked; }
    void SetLocked() { fLocked = true; }
    bool CloseOnLeave() const { return fCloseOnLeave; }
    void SetCloseOnLeave(bool value) { fCloseOnLeave = value; }
    // The customised list views of the form (created on first use).
    TCustomizedListViewList& LCustomizedListViews();
    TBaseCustomizedListView* FindCustomizedListView(const QString& name) const;
    TFormState* FormState() const { return fDFormState; }
    TFormState* FamilyFormState() const { return fFamilyFormState; }
    void ClearFormState();
    int ScaledPercent() const { return FScaledPercent; }
    int ScaleDimension(int measure) const;

    static int VtlMessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx);
    static int VtlMessageDlg(const QString&, TMsgDlgType, TMsgDlgBtn, int) = delete;
    static int VtlMessageBox(const QString& text, const QString& caption, unsigned flags);

    static bool SetEnterAsTab(bool on);
    static bool SetShowSizeGrip(bool on);
    static void SetMenuInvisible(bool on);
    static bool EnterAsTab();

    // --- rights (applied when shown)
    void ApplyRights();
    void AddRight(QObject* component, TRightRestriction restriction);
    TRightRestriction QueryRight(QObject* component);
    TRightRestriction QueryRightByUserID(QObject* component, int userID);
    // A form driven line by line (an import) asks the same controls' rights for every record:
    // while on, each control's right is read once for this form (its own AddRight forgets them).
    void RechteMerken(bool an);
    void SetRight(QWidget* control, bool enabled, bool visible);
    static void SetMenuRight(QAction* item, bool enabled, bool visible);
    void SecuritysafeSetEnabled(QWidget* control, bool enabled);
    void SecuritysafeSetEnabled(QAction* action, bool enabled);
    void SecuritysafeSetVisible(QWidget* control, bool visible);
    void SecuritysafeSetVisible(QAction* action, bool visible);

    // --- dependent forms
    void AddDependentChild(TFormBase* form);
    TFormBase* FindDependentChild(const TFormClass& formClass);
    void CloseAllDependents();
    bool CloseQueryAllDependents();
    TFormBase* CreateDependentBrowser(const TFormClass& browseClass);
    TFormBase* CreateDependentDetail(const TFormClass& detailClass);
    void ShowDependentBrowser(TFormBase* form, const QRect& rect, bool byKey, bool asSelect, bool covered);
    void AddOrChangeDependent(TFormBase* form);
    void FreeDependent(TFormBase* form);
    TFormBase* DependentOwner() const { return fDependentOwner; }
    QList<TFormBase*> Dependents() const;

    // --- placement and scaling
    void ForceBounds(const QRect& rect, bool centered);
    void ForceBoundsInWorkArea(const QRect& rect, bool centered) { ForceBounds(FitRectToWorkArea(rect), centered); }
    void SetTopLeftCentered(const QRect& rect);
    void SetTopLeftCentered() { SetTopLeftCentered(GetCurrMonitorClientRect()); }
    void SetTopLeftCenteredToMainForm();
    QRect GetCurrMonitorClientRect();
    QRect GetWorkAreaForRect(const QRect& rect);
    static QRect CalcEffectiveAnchorRect(const QRect& anchor, const QRect& workArea);
    QRect FitRectToWorkArea(const QRect& bounds);
    void FitToRect(const QRect& rect);
    void FitToWorkArea() { FitToRect(GetCurrMonitorClientRect()); }
    void SetPosInRect(const QPoint& pt, const QRect& rect);
    void SetBoundsInRect(const QRect& bounds, const QRect& rect);
    // The frame rectangle in the coordinates placement works in (screen, or the MDI client).
    QRect BoundsRect() const;
    static int GetScaledPercent(int percent);
    static void SetGlbScaledPercentAndFont(TUseFont useFont, int percent);
    static TUseFont LUseFont() { return glbUseFont; }
    void DoScaleMe();
    void SaveAnchors();
    void RestoreAnchors(int percent);
    void ScaleComponents(int percent);
    // Item height of owner-drawn pop-up items of a scaled form: caption height plus margin.
    void MeasureMI(QObject* sender, const QFontMetrics& canvas, int& height, int& width);
    int ScaledMargin() const { return FScaledMargin; }
    // Whether "Segoe UI" is installed: 0 not yet known, 1 installed, 2 missing.
    static int PreferredFontAvailable();

    // --- standard action bar
    void RestoreStdActionManager();
    void StoreStdActionManager();
    // The action under the pop-up point (nil on an empty part of the bar); prepares "Aktion löschen".
    void PreparePopupFor(QAction* barItem);
    void DeleteActionFromBar();
    void ClearActionBar();
    // "Aktionsleiste anpassen...": the open customise dialog to the front, or a new one.
    TfmCustomizeActionsDlg* CustomizeActionBar();
    void UpdateBarHint();

    // components of the form resource
    TSecurity* Security = nullptr;
    QObject* alStdCommand = nullptr;
    QAction* acStdAktionsleisteLoeschen = nullptr;
    QAction* acStdAktionsleisteAnpassen = nullptr;
    QMenu* pmStdAktionsleiste = nullptr;
    QAction* acStdAktionLoeschen = nullptr;
    QAction* acStdAktionsleisteAnpassenVeltara = nullptr;
    QAction* acDSBerechtigung = nullptr;

signals:
    void modalResultChanged();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Private messages arriving as custom events; answers whether handled.
    virtual bool PrivateMessage(TPrivateMessage* msg);
    // An action of the form resource; owned by alStdCommand.
    QAction* NewAction(const QString& name, const QString& caption);
    void DispatchNotification(TFormNotification kind);
    // Default close action of this kind of window.
    virtual TCloseAction DefaultCloseAction();

    bool fAktiv = false;
    bool fLocked = false;
    bool fCloseOnLeave = false;
    TFormState* fDFormState = nullptr;
    TFormState* fFamilyFormState = nullptr;
    QList<QPointer<TFormBase>>* fDependents = nullptr;
    QPointer<TFormBase> fDependentOwner;
    bool fCalculator = false;
    bool fControlsAreDisabled = false;
    int FScaledPercent = 100;
    int FScaledMargin = 6;
    bool FAMStdCommand = false;
    QPointer<QAction> FActionToDelete;
    int FCenteredTop = INT32_MAX;
    int FCenteredLeft = 0;
    int FDynImgScaledPercent = 100;
    QList<TAnchorListItem> FAnchorSave;
    QPointer<QStyle> fMenuStyle;
    QMenu* fPopupMenu = nullptr;
    std::unique_ptr<TCustomizedListViewList> FCustomizedListViews;

private:
    friend class TApplication;
    void CheckPreferredFont();
    static int s_preferredFontAvailable;
    bool HandleDialogKey(QKeyEvent* key);
    static bool WantsReturn(QWidget* control);
    bool m_modal = false;
    bool m_rechteMerken = false;
    std::map<std::pair<const QObject*, int>, TRightRestriction> m_rechte;
    TModalResult m_modalResult = mrNone;
    TFormStyle m_formStyle = fsNormal;
    TFormBorderStyle m_borderStyle = bsSizeable;
    QMdiArea* m_mdiClient = nullptr;
    QPointer<QMenu> m_systemMenu;
    bool m_constructed = false;
    bool m_closing = false;
    bool m_freeAfterModal = false;
    bool m_apiShow = false;
    bool m_mdiActive = false;
    bool m_shownOnce = false;
};
