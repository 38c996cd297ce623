#pragma once
// The detail form bound to one record through its data source: loading by key inside a read
// snapshot, saving inside a transaction with retries for duplicate keys and for records changed
// by another user, the saved state of its buttons, navigation through the records of its
// browse, the lock on unchangeable key fields and the user's record permissions.

#include "base/controls/FCustBrowse.h"
#include "base/forms/FBaseDetail.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

enum TSavedStatus { ssUnsaved, ssSaved };
enum TDetailOperation { opSave, opDelete, opPrev, opNext, opFirst, opLast, opRefresh };
using TDetailOperations = uint8_t;

class TFormCustomDetail : public TFormBaseDetail, public IFormDetailService {
    Q_OBJECT
public:
    explicit TFormCustomDetail(QWidget* owner = nullptr);
    ~TFormCustomDetail() override;

    void Create() override;

    // --- loading and saving
    void Load() override;
    void Save() override;
    void DoLoad() override;
    void DoSave() override;
    void DoDelete() override;
    void DoCancel() override;
    bool QueryAbort() override { return TFormBaseDetail::QueryAbort(); }
    int ShowData(TDetailMode aMode) override;
    virtual void ReRead();
    virtual void SetSaved();
    virtual void SetUnsaved();
    virtual void AfterCheckSavedModeNew();
    virtual void SetupFilter();
    virtual bool HandleConflictErrorAutomatic() { return true; }
    virtual void ModelInit() { }
    virtual void DoBeforeSave() { }
    virtual void RefreshData();
    bool CheckSaved();
    void SetHandleDuplicateKey(bool value) { FHandleDuplicateKey = value; }
    void DisableOK();
    bool HasParentBrowser() const;
    TRecord* GetDataRec() override { return dsDataSource->GetDataRec(); }
    TSavedStatus SavedStatus() const { return fSavedStatus; }
    void miAktualisierenClick();

    uint8_t keyNo = 0;
    TKeyBuffer keyBuffer{};
    TNotifyEvent OnBeforeDoSave, OnAfterDoSave, OnBeforeSave, OnAfterSave;

    // --- navigation, key lock, permissions
    void Init() override;
    void InitLockedOps();
    void DisableControls() override;
    void AdjustFormState() override;
    void ResetFormState() override;
    bool EnableDataRestrictions() override;
    virtual bool GotoPrev();
    virtual bool GotoNext();
    virtual bool GotoFirst();
    virtual bool GotoLast();
    virtual void DoGotoPrev();
    virtual void DoGotoNext();
    virtual void DoGotoFirst();
    virtual void DoGotoLast();
    void ApplyDataRestrictions();
    void acDSBerechtigungExecute();
    bool OpLocked(TDetailOperation op) const { return fLockedOps & (1u << op); }
    void FormShow() override;
    // Opens the pop-up that names the database field of the control under the context menu.
    void miDatanameClick();
    TFormBase* DatanamePopup() const { return fDatanamePopup; }

    // components of the form resource
    QWidget* pnClient = nullptr;
    QToolButton* sbPrev = nullptr;
    QToolButton* sbNext = nullptr;
    QPushButton* nbDelete = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    TMkDataSource* dsDataSource = nullptr;
    QMenu* pmDetail = nullptr;
    QAction *miFirst, *miPrev, *miNext, *miLast, *miDataname, *miAktualisieren, *miDelete, *miSave, *miAbbrechen, *miClose;

protected:
    void ShowAutoNumbers() override;
    void dsDataSourceAfterRead(QObject*);
    void dsDataSourceBeforeRefresh(QObject*);
    void dsDataSourceAfterRefresh(QObject*);

private:
    void AfterGoto();
    void DisableEntry(QObject* c);
    TFormCustomBrowse* ParentRecordBrowse() const;
    void RunSaveNotifications();

    struct TDisEntry {
        QPointer<QObject> component;
        bool madeReadOnly = false;
    };
    QList<TDisEntry>* fDisCtrlList = nullptr;
    TDetailOperations fLockedOps = 0;
    TSavedStatus fSavedStatus = ssUnsaved;
    QString fSaveCancelCaption;
    std::function<void()> m_cancelHandler;
    std::function<void()> m_savedCancelHandler;
    bool FHandleDuplicateKey = true;
    QPoint fPopupPos;
    QPointer<TFormBase> fDatanamePopup;
    bool FHasDataRestrictions = false;
};
