#pragma once
// The list window protocol ("browse form"): the browse styles (free list window, modal
// selection, drop-down selection), creation as cascading MDI children, the commands New,
// Change, Copy, Delete, View and Print as template operations, and the protocol with the detail
// form that shows one entry: its class, its place, how it is shown and how it reports back.

#include "base/forms/FBase.h"
#include "base/forms/FBaseDetail.h"

#include <QtWidgets/QMenu>

enum TBrowseStyle : uint8_t { bsBrowse, bsSelect, bsSelectCombo, bsSelectOnly, bsSelectOnlyCombo };
enum TBrowserFlag : uint8_t { bfBrowseAndSelect, bfAcceptSelection, bfModalBrowseLast, bfWithUnnamedIdcs, bfAlignCovered, bfByKey };

extern int BrowserCount;
extern int NewX;
extern int NewY;

class TFormBaseBrowse;
// Set by the main program: hands a browse's profile (family profile key, list name) to other users.
extern std::function<void(TFormBaseBrowse* browse, const QString& familyKey, const QString& listName)> StdAddProfileForBrowser;

class TFormBaseBrowse : public TFormBase {
    Q_OBJECT
public:
    static constexpr QPoint DetailPositionOffset{32, 32};

    explicit TFormBaseBrowse(QWidget* owner = nullptr);
    ~TFormBaseBrowse() override;

    // The designed constructors on a class reference.
    static TFormBaseBrowse* CreateAsSelect(const TFormClass& cls, QWidget* owner, TBrowseStyle style);
    static TFormBaseBrowse* CreateAsMDIChildInvisible(const TFormClass& cls, QWidget* owner);
    static TFormBaseBrowse* CreateAsMDIChild(const TFormClass& cls, QWidget* owner);
    static TFormBaseBrowse* CreateOrShowMDIChild(const TFormClass& cls, QWidget* owner);
    static TFormBaseBrowse* GetMDIChild(const TFormClass& cls);
    TFormBaseBrowse* GetPrevMDIChild();
    template <class T>
    static T* CreateAsSelect(QWidget* owner, TBrowseStyle style)
    {
        return static_cast<T*>(CreateAsSelect(TFormClass::Of<T>(), owner, style));
    }

    void Create() override;
    void AfterCreate() override;
    QString GetFormStateKey() override;
    QString GetFamilyFormStateKey() override;
    bool RememberPosSize() override { return fIsModless && fStyle == bsBrowse; }

    virtual void Init() { }
    virtual TFormClass GetDetailClass() = 0;
    virtual bool ValidSelection() = 0;
    virtual TFormBaseDetail* CreateDetail();
    virtual QPoint GetDetailPosition();
    virtual QPoint GetDetailPosScreen();
    virtual void SetupDetailForm() = 0;
    virtual int ShowDetail(TDetailMode mode);
    virtual QString GetSelectedText() { return QString(); }
    virtual void SetSelectedText(const QString&) { }
    virtual bool GetFiltern() { return false; }
    virtual QWidget* GetcbFilternControl() { return nullptr; }
    virtual QWidget* GetbbFilternameControl() { return nullptr; }
    virtual void AnzeigeFiltern() { }
    virtual int GetMinWidth() { return 0; }
    virtual void DoAdjustButtons();
    virtual void FormAdjustButtons(QObject*) { }
    virtual void Change() { ShowDetail(dmChange); }
    virtual void Model() { ShowDetail(dmModel); }
    virtual void New() { ShowDetail(fStyle == bsBrowse ? dmNew : dmNewAndGoBack); }
    virtual void Delete() { }
    virtual void View() { ShowDetail(dmView); }
    virtual void DoChange();
    virtual void DoModel();
    virtual void DoNew();
    virtual void DoDelete();
    virtual void DoPrint() { }
    virtual void DoView();
    virtual void NotifyDetailClose() { fDetailForm = nullptr; }
    virtual void NotifyDetailInsert() { }
    virtual void NotifyDetailChange() { }
    virtual void NotifyDetailGoto() { }
    virtual void SyncOnNewAndGoBack() { RefreshData(); }
    virtual void RefreshData() { }
    virtual void SyncWithDetail() { }
    static bool ValidateText(QString&) { return false; }
    // A record browse shows itself modally through its own positioning show.
    virtual bool IsRecordBrowse() const { return false; }
    virtual int ShowModalGen(const QRect&, bool, bool, bool) { return ShowModal(); }

    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormCloseQuery(bool& canClose) override;

    bool GetFlag(int flag) const { return flag >= 0 && flag <= 7 && (FFlags >> flag) & 1; }
    void SetFlag(int flag, bool value);
    TFormBaseDetail* detailForm() const { return fDetailForm; }
    void SetDetailForm(TFormBaseDetail* form) { fDetailForm = form; }
    bool isModless() const { return fIsModless; }
    TBrowseStyle style() const { return fStyle; }
    TNotifyEvent OnAdjustButtons;

    QMenu* pmFilter = nullptr;
    QAction* miAktuellenFilterbearbeiten = nullptr;
    QMenu* miFilterSelect = nullptr;
    QAction* miFilterdefinieren = nullptr;
    QAction* acFilter = nullptr;

protected:
    QPointer<TFormBaseDetail> fDetailForm;
    bool fIsModless = false;
    TBrowseStyle fStyle = bsBrowse;
    bool fFilterIstAktiv = false;
    uint8_t FFlags = 0;

private:
    void AdjustButtonsHandler(QObject* sender) { FormAdjustButtons(sender); }
    // An MDI browse takes its open detail form along when minimised or restored.
    void CarryDetail(Qt::WindowStates state);
};
