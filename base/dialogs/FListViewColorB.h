#pragma once
// The colour rules of one list column ("Farben"): the rules in the order they are tried, changed
// in place in the column's collection.

#include "base/dialogs/FListDialogB.h"
#include "base/forms/FormStates.h"
#include "base/records/SSMkAcc.h"

class TfmListViewColorB : public TfmListDialogB {
    Q_OBJECT
public:
    explicit TfmListViewColorB(QWidget* owner = nullptr);

    // Shows the rules of a column modally over anchor; the rules are edited in place.
    static int Execute(std::vector<TMkColorRule>& rules, TRecordClass classRef, QWidget* over);

    TFormClass GetDetailClass() override;
    void SetupDetailForm() override;
    void New() override { ShowDetail(dmNewAndGoBack); }
    void Delete() override;
    void NotifyDetailClose() override;

    std::vector<TMkColorRule>* ColorList = nullptr;
    TRecordClass ClassRef = nullptr;

    QPushButton* btnKopieren;
    QAction* miKopieren;

protected:
    int EntryCount() const override { return ColorList ? int(ColorList->size()) : 0; }
    void FillRow(QTreeWidgetItem* row, int index) override;
    void MoveEntry(int from, int to) override;
    void SelectionChanged() override;
};
