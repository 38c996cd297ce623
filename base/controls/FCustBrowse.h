#pragma once
// The record-bound browse: its list over a position block, keys, sort order and find,
// commands, marked records and deleting.

#include "base/controls/CustomizedListView.h"
#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/BrowseUserFilter.h"
#include "base/forms/FBaseBrowse.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>

#include <functional>

class QResizeEvent;
class QMoveEvent;
class TFormCustomBrowse;

// Scoped: the detail form has operations of the same names.
enum class TBrowserOperation : uint8_t { opChange, opNew, opModel, opDelete };

// The list printing of the main program: browse, preview, variant text.
using TStdPrintForBrowser = std::function<void(TFormCustomBrowse* browse, bool preview, const QString& variant)>;
extern TStdPrintForBrowser StdPrintForBrowser;

// The handler of a menu extension; the sender is the browse's own copy of the item.
using TBrowserMenuExtensionClick = std::function<void(QAction* sender)>;
// A menu item copied into every record browse created later, after the item of its command
// menu named insertAfter. The registered item is owned by the unit.
struct TBrowserMenuExtension {
    QAction* menuItem = nullptr;
    QString insertAfter;
    TBrowserMenuExtensionClick onClick;
};

// The edge a window is dragged at while the user sizes it.
enum TSizingEdge { seLeft = 1, seRight, seTop, seTopLeft, seTopRight, seBottom, seBottomLeft, seBottomRight };

class TFormCustomBrowse : public TFormBaseBrowse, public IFormBrowseService {
    Q_OBJECT
public:
    explicit TFormCustomBrowse(QWidget* owner = nullptr);
    ~TFormCustomBrowse() override;
    bool IsRecordBrowse() const override { return true; }
    // The selected record of the list.
    TRecord* GetDataRec() override { return lvData->GetSelectedRec(); }

    void Create() override;
    void AfterCreate() override;
    void Init() override;
    void ControlIsDisabled(QWidget* control) override;
    bool ValidSelection() override;
    TFormBaseDetail* CreateDetail() override;
    QPoint GetDetailPosition() override;
    QMenu* GetExtensiblePopupMenu() override { return pmCommand; }
    bool ScaleMe(int percent) override;
    bool EnableDataRestrictions() override;
    bool IsPrintable() override { return ValidSelection(); }
    void DoPrint() override;
    virtual QString GetPrintCaption() { return Caption(); }
    // The text handed to the list printing: the caption up to its first blank when that blank
    // stands after the third character, "%20" read as a blank.
    static QString PrintVariant(const QString& caption);
    virtual TRecord* GetAlignDataRec();
    bool FormShortCut(QKeyEvent* key) override;

    // User filters.
    bool GetFiltern() override { return true; }
    QWidget* GetcbFilternControl() override { return cbFiltern; }
    QWidget* GetbbFilternameControl() override { return bbFiltername; }
    void AnzeigeFiltern() override;
    virtual const TClassInfo* FilterRecordclass();
    virtual QString FilterHerkunft();
    virtual TValueFilter* GetPrimaryFilter();
    int GetMinWidth() override;
    TBrowseUserFilter* UserFilter() const { return fUserFilter.get(); }
    void cbFilternClick();
    // A click on the disabled filter check box opens the filter menu.
    void pnEingabekontrolsMouseUp(const QPoint& pos);

    // Record permissions.
    bool HasDataRestrictions() const { return FHasDataRestrictions; }
    void acDSBerechtigungExecute();
    void acDSBerechtigungHinzufuegenExecute();
    void miProfilUebertragenClick();

    // A record class that replaces the one of the form resource; set it in the constructor.
    void SetrecClassUpgrade(TRecordClass cls) { FrecClassUpgrade = cls; }
    TRecordClass recClassUpgrade() const { return FrecClassUpgrade; }
    static void AddBrowserMenuExtension(const QString& insertAfter, QAction* miNew, TBrowserMenuExtensionClick onClick = {});
    // Frees the registered extensions (unit finalisation, tests).
    static void ClearBrowserMenuExtensions();
    void SetupDetailForm() override;
    int ShowDetail(TDetailMode mode) override;
    void SyncWithDetail() override;
    void NotifyDetailClose() override;
    void RefreshData() override;
    void FormAdjustButtons(QObject* sender) override;
    void Delete() override;
    void DoChange() override;
    void DoModel() override;
    void DoNew() override;
    void DoDelete() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    int ShowModalGen(const QRect& rect, bool byKey, bool asSelect, bool covered) override;
    // The list is customised once the browse's style and data source are known (AfterCreate).
    bool AddCustomizedListViewInCreate() override { return false; }
    void AddCustomizedListView() override;
    virtual TCustomizedListViewClass GetCustomizedListViewClass();

    // Keys.
    virtual int8_t GetKeyNo();
    virtual TKeyBuffer GetKeyBuffer();
    virtual void SetKeyNo(int8_t keyNo);
    virtual void SetKeyBuffer(const TKeyBuffer& key);
    // Sort orders.
    void BuildIndexMenu();
    virtual void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault);
    virtual void SetIndex(int indexNo);
    void SetIndexItem(QAction* item);
    // Where the sort-order menu opens: below its button, or below the list's row.
    QPoint IndexMenuPoint();
    virtual void miIndexClick(QObject* sender);
    void InitIndexMenu();
    int GetSelectedIndexNo() const;
    virtual void StoreIndex();
    virtual void RestoreIndex();
    void lvDataColumnClick(int column);
    QAction* ColumnToIndex(int column);
    void InitSortVisual();
    static bool SetShowIndexDiamonds(bool value);
    bool withUnnamedIdcs() const { return GetFlag(bfWithUnnamedIdcs); }
    void SetWithUnnamedIdcs(bool value);
    // Find.
    void SetupFind();
    virtual void EvalFind(QWidget* control, bool force);
    virtual void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer);
    void IndexInfoEx(int keyNo, int& startSeg, TKeyBuffer& keyBuffer, int& segCount);
    virtual bool FindIsSegmented() { return false; }
    virtual void FindSegStrInfo(QString& text, int segment);
    virtual void InitKey(int keyNo, TKeyBuffer& key, bool& found);
    virtual bool BrowseFirstOnRefreshDataFirst() { return true; }
    virtual void RefreshDataFirst();
    virtual void SetupFindAndIndizes();
    // Window.
    virtual int GetHeightForLines(int lines);
    virtual int AdjustedClientWidth();
    // The height rule while the user drags an edge: whole rows, the other edge stays.
    void WMSizing(TSizingEdge edge, QRect& rect);
    QRect AlignRect() const { return FAlignRect; }
    void SetAlignRect(const QRect& rect) { FAlignRect = rect; }
    void Align();
    virtual void ValidateDelete(TRecord* record);
    virtual void ValidateDelete(int keyNo, const TKeyBuffer& keyBuffer);
    virtual QString DeleteMessage();
    std::unique_ptr<TRecord> CreateSelectedRec();
    virtual void DisableIfSelectOnly(bool printEnabled);
    // A list without a detail form: the record commands are switched off and hidden, buttons and menu.
    void DatensatzBefehleVerbergen();
    int ShowModalAndSelect(const QRect& rect) { return ShowModalGen(rect, false, true, false); }
    int ShowModalByKeySelect(const QRect& rect) { return ShowModalGen(rect, true, true, false); }
    int ShowModalAndBrowse(const QRect& rect) { return ShowModalGen(rect, false, false, false); }
    int ShowModalByKeyBrowse(const QRect& rect) { return ShowModalGen(rect, true, false, false); }
    virtual int ShowModalEx(const QRect& rect, bool byKey, bool covered);
    virtual int ShowModalSelect(const QRect& rect, bool byKey) { return ShowModalGen(rect, byKey, true, false); }
    virtual int ShowModalBrowse(const QRect& rect, bool byKey) { return ShowModalGen(rect, byKey, false, false); }
    void miMarkierenClick();
    void miMarkierungLoeschenClick();
    bool OpLocked(TBrowserOperation op) const { return fLockedOps & (1u << int(op)); }
    QMenu* IndexMenu() const { return pmIndex; }
    QLineEdit* FindEdit() const { return edFind; }

    QWidget* pnData = nullptr;
    QWidget* pnCommand = nullptr;
    QWidget* pnEingabekontrols = nullptr;
    QWidget* pnAktionsleiste = nullptr;
    QToolBar* atbAktionsleiste = nullptr;
    QWidget* pnButtonContainer = nullptr;
    QWidget* pnButtons = nullptr;
    TMkDataSource* dsDataSource = nullptr;
    TMkFilter* fiStandard = nullptr;
    TMkCListView* lvData = nullptr;
    QMenu* pmCommand = nullptr;
    QMenu* pmIndex = nullptr;
    QAction* miAendern = nullptr;
    QAction* miAuswaehlen = nullptr;
    QAction* miNeu = nullptr;
    QAction* miVorbild = nullptr;
    QAction* miLoeschen = nullptr;
    QAction* miDrucken = nullptr;
    QAction* miDSBerechtigung = nullptr;
    QAction* miDatensatzberechtigunghinzufuegen = nullptr;
    QAction* N2 = nullptr;
    QAction* miAktualisieren = nullptr;
    QAction* miFilter = nullptr;
    QAction* miSuchen = nullptr;
    QAction* miSortierenNach = nullptr;
    QAction* miMarkieren = nullptr;
    QAction* miMarkierungLoeschen = nullptr;
    QAction* miProfilUebertragen = nullptr;
    QAction* miStdAktionsleisteAnpassen = nullptr;
    QAction* miStdAktionsleisteLoeschen = nullptr;
    QAction* N1 = nullptr;
    QAction* miSchliessen = nullptr;
    QAction* acAktualisieren = nullptr;
    QAction* acSuchen = nullptr;
    QAction* acSortierenNach = nullptr;
    QAction* acMarkieren = nullptr;
    QAction* acMarkierungLoeschen = nullptr;
    QAction* acProfilUebertragen = nullptr;
    QAction* acDSBerechtigungHinzufuegen = nullptr;
    QAction* miColumnEdit = nullptr;
    QAction* miExportInTabelle = nullptr;
    QAction* miExportInTabelleFormatiert = nullptr;
    QAction* acColumnEdit = nullptr;
    QAction* acExportInTabelle = nullptr;
    QAction* acExportInTabelleFormatiert = nullptr;
    QLabel* lbIndex = nullptr;
    QCheckBox* cbFiltern = nullptr;
    QPushButton* bbFiltername = nullptr;
    QPushButton* bbIndex = nullptr;
    QLineEdit* edFind = nullptr;
    QPushButton* nbAendern = nullptr;
    QPushButton* nbNeu = nullptr;
    QPushButton* nbVorbild = nullptr;
    QPushButton* nbLoeschen = nullptr;
    QPushButton* nbSchliessen = nullptr;
    QPushButton* nbDrucken = nullptr;

protected:
    bool PrivateMessage(TPrivateMessage* msg) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    // Ends a user's drag of the top or bottom edge on whole rows; `before` is the geometry the
    // drag started from (the top was dragged when only the top moved).
    void SnapHeightToRows(const QRect& before);
    // Size hints for the window manager: the height steps by rows.
    void UpdateSizingHints();
    bool IsDropDown() const { return fStyle == bsSelectCombo || fStyle == bsSelectOnlyCombo; }
    int DataBorder() const;
    int ListClientHeight() const;
    int ButtonsWidth() const;
    int ColumnsWidth() const;
    void InsertMenuExtensions();
    void ApplyRecClassUpgrade();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void lvDataKeyPress(QKeyEvent* e, bool& handled);
    // Deletes one record by key number and key (a mark or the selected row).
    void DeleteOne(int keyNo, const TKeyBuffer& key, bool asMark, int step);
    TIndex* CurrentIndex();
    void SetupIndexCaption(QAction* item);
    void InitLockedOps();
    void LockOp(TBrowserOperation op) { fLockedOps = uint8_t(fLockedOps | (1u << int(op))); }
    void Accept();
    // Enter or a double click on the list: selects in a selection window, else changes.
    void SelectOrChange();

    bool FHasDataRestrictions = false;
    TRecordClass FrecClassUpgrade = nullptr;
    std::unique_ptr<TBrowseUserFilter> fUserFilter;
    QRect fSettledGeometry;
    bool fSnapPending = false;
    bool fMarkerList = false;
    // While set, a record another user removed meanwhile ends its deletion without an error (a
    // mark is skipped); a browse that wants this sets it around the base delete.
    bool fDeleteGoneTolerated = false;
    int fIndexMI = -1;
    uint8_t fLockedOps = 0;
    int FDefFindWidth = 120;
    QRect FAlignRect {QPoint(-2, -2), QPoint(-2, -2)};
    TValueClass fFindClass = nullptr;
    bool fSuspendFindExit = false;
    std::vector<QAction*> fIndexItems;

private:
    // The column editor and list export commands of the menu and the action list.
    void CreateColumnCommands();
};
