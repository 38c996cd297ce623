#pragma once
// The column editor ("Spalteneditor") of a list: its columns in order, each added, changed,
// marked deleted or restored, moved, or all dropped for the standard columns; the collection is
// changed in place and every column keeps a status the list applies afterwards.

#include "base/dialogs/FListDialogB.h"
#include "base/controls/MkColumns.h"
#include "base/forms/FormStates.h"
#include "base/records/SSMkAcc.h"

class TfmListviewColumnsB : public TfmListDialogB {
    Q_OBJECT
public:
    explicit TfmListviewColumnsB(QWidget* owner = nullptr);

    // Edits the columns modally, placed at anchor (screen); the modal result tells the list
    // what to apply (cancel after "Standard" on list columns).
    static int Execute(QWidget* over, std::vector<TMkCListViewColumn>& columns, TRecordClass classRef,
                       const QRect& anchor);

    TFormClass GetDetailClass() override;
    void SetupDetailForm() override;
    void New() override;
    void Change() override;
    void Delete() override;
    void FormShow() override;
    // "Standard": back to the designed columns after a confirmation.
    void Standard();

    bool EditTreeColumns = false;
    std::vector<TMkCListViewColumn>* columns = nullptr;
    TRecordClass classRef = nullptr;

    QPushButton* btnStandard;
    QAction* miStandard;

protected:
    int EntryCount() const override { return columns ? int(columns->size()) : 0; }
    void FillRow(QTreeWidgetItem* row, int index) override;
    void MoveEntry(int from, int to) override;
    void SelectionChanged() override;
};

// The definition texts of a column's colour rules: some rule colours, gives a hint, takes the row.
QString ColumnColorDefinition(const TMkCListViewColumn& column);
QString ColumnHintDefinition(const TMkCListViewColumn& column);
QString ColumnEntireRowDefinition(const TMkCListViewColumn& column);
