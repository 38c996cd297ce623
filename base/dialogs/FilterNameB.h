#pragma once
// The named filter profiles of one browse form: listed with their flags, renamed in place,
// created, changed, copied and deleted, each edited in the compact filter editor.

#include "base/forms/FBaseBrowse.h"
#include "base/records/FilterMgr.h"

#include <memory>
#include <vector>

class QMenu;
class QPushButton;
class QTreeWidgetItem;
class TCListView;
class TValueFilter;

class TfmFilterNameB : public TFormBaseBrowse {
    Q_OBJECT
public:
    explicit TfmFilterNameB(QWidget* owner = nullptr);
    ~TfmFilterNameB() override;

    TProfileScope scope = psCurrent;
    int8_t kind = -1;
    int32_t userId = 0;
    const TClassInfo* classRef = nullptr;
    QString herkunft;
    // The caller's profiles; new ones are appended, so the caller frees them too.
    std::vector<std::unique_ptr<TFilterMgr>>* filterMgrs = nullptr;

    TFormClass GetDetailClass() override { return {}; }
    bool ValidSelection() override;
    void SetupDetailForm() override { }
    QPoint GetDetailPosition() override;
    void Change() override;
    void New() override;
    void Model() override;
    void Delete() override;
    void FormShow() override;

    bool FilterDialog(QString& name, bool& temporary, TValueFilter* valueFilter);
    void FMtoLI(TFilterMgr* profile, QTreeWidgetItem* row);
    void GetExistingNames(QStringList& list) const;
    void SetButtonState();

    TCListView* lvFelder;
    QPushButton* nbAendern;
    QPushButton* nbNeu;
    QPushButton* nbKopieren;
    QPushButton* nbLoeschen;
    QPushButton* nbSchliessen;
    QMenu* pmCommand;
    QAction* miAendern;
    QAction* miNeu;
    QAction* miKopieren;
    QAction* miLoeschen;
    QAction* miSchliessen;

private:
    TFilterMgr* ProfileOf(QTreeWidgetItem* row) const;
    void AddProfile(const QString& name, bool temporary, TValueFilter* filter);
    void SelectRow(QTreeWidgetItem* row);
    QString fOldFilterName;
};
