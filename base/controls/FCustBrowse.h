#pragma once
// The record-bound browse: its list over a position block, keys, sort order and find,
// commands, marked records and deleting.

#include "base/controls/CustomizedListView.h"
#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/FBaseBrowse.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// Scoped: the detail form has operations of the same names.
enum class TBrowserOperation : uint8_t { opChange, opNew, opModel, opDelete };

class TFormCustomBrowse : public TFormBaseBrowse, public IFormBrowseService {
    Q_OBJECT
public:
    explicit TFormCustomBrowse(QWidget* owner = nullptr);
    ~TFormCustomBrowse() override;
    bool IsRecordBrowse() const override { return true; }
    // The selected record of the list.
    TRecord* GetDataRec() override { return lvData->GetSelectedRec(); }

    void AfterCreate() override;
    void Init() override;
    void ControlIsDisabled(QWidget* control) override;
    bool ValidSelection() override;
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
    bool FormShortCut(QKeyEvent* key) override;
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
    virtual void ValidateDelete(TRecord* record);
    virtual void ValidateDelete(int keyNo, const TKeyBuffer& keyBuffer);
    virtual QString DeleteMessage();
    std::unique_ptr<TRecord> CreateSelectedRec();
    virtual void DisableIfSelectOnly(bool printEnabled);
    int ShowModalAndSelect(const QRect& rect) { return ShowModalGen(rect, false, true, false); }
    int ShowModalByKeySelect(const QRect& rect) { return ShowModalGen(rect, true, true, false); }
    int ShowModalAndBrowse(const QRect& rect) { return ShowModalGen(rect, false, false, false); }
    int ShowModalByKeyBrowse(const QRect& rect) { return ShowModalGen(rect, true, false, false); }
    virtual int ShowModalEx(const QRect& rect, bool byKey, bool covered);
    void miMarkierenClick();
    void miMarkierungLoeschenClick();
    bool OpLocked(TBrowserOperation op) const { return fLockedOps & (1u << int(op)); }
    QMenu* IndexMenu() const { return pmIndex; }
    QLineEdit* FindEdit() const { return edFind; }

    QWidget* pnData = nullptr;
    QWidget* pnCommand = nullptr;
    QWidget* pnEingabekontrols = nullptr;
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
    QAction* miAktualisieren = nullptr;
    QAction* miSuchen = nullptr;
    QAction* miSortierenNach = nullptr;
    QAction* miMarkieren = nullptr;
    QAction* miMarkierungLoeschen = nullptr;
    QAction* miSchliessen = nullptr;
    QAction* acAktualisieren = nullptr;
    QAction* acSuchen = nullptr;
    QAction* acSortierenNach = nullptr;
    QAction* acMarkieren = nullptr;
    QAction* acMarkierungLoeschen = nullptr;
    QAction* miColumnEdit = nullptr;
    QAction* miExportInTabelle = nullptr;
    QAction* miExportInTabelleFormatiert = nullptr;
    QAction* acColumnEdit = nullptr;
    QAction* acExportInTabelle = nullptr;
    QAction* acExportInTabelleFormatiert = nullptr;
    QLabel* lbIndex = nullptr;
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void lvDataKeyPress(QKeyEvent* e, bool& handled);
    // Deletes one record by key number and key (a mark or the selected row).
    void DeleteOne(int keyNo, const TKeyBuffer& key, bool asMark, int step);
    TIndex* CurrentIndex();
    void SetupIndexCaption(QAction* item);
    void InitLockedOps();
    void LockOp(TBrowserOperation op) { fLockedOps = uint8_t(fLockedOps | (1u << int(op))); }
    void Accept();

    bool fMarkerList = false;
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
