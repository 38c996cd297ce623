#pragma once
// The relation-property chooser: the one-to-many relation properties reachable from a record
// class, as a tree whose class-typed nodes open one level at a time.

#include "base/dictforms/PropTree.h"
#include "base/forms/FBaseBrowse.h"
#include "base/records/SSMkAccRecord.h"

#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeWidget>

class TfmRelPropB : public TFormBaseBrowse {
    Q_OBJECT
public:
    explicit TfmRelPropB(QWidget* owner = nullptr);

    TFormClass GetDetailClass() override { return TFormClass(); }
    void SetupDetailForm() override { }
    bool ValidSelection() override { return TRelPropTree::SelectedText(SelectedNode()).size() > 0; }
    void FormShow() override;
    // The dotted path of the chosen relation property (it is kept as the new preset).
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override { fPreset = text; }
    static bool ValidateText(QString&) { return false; }
    void Choose();

    TRecordClass recordClass() const { return fRecordClass; }
    void SetRecordClass(TRecordClass cls) { fRecordClass = cls; }

    QTreeWidget* tvAltMultiRel = nullptr;
    QMenu* pmCommand = nullptr;
    QAction* miAuswaehlen = nullptr;
    QAction* miSchliessen = nullptr;
    QStatusBar* sbStatus = nullptr;

private:
    TPropNode* SelectedNode() const;
    void AddItems(TPropNode& node, QTreeWidgetItem* item);

    TRecordClass fRecordClass = nullptr;
    QString fPreset;
    std::unique_ptr<TRelPropTree> fTree;
    QHash<QTreeWidgetItem*, TPropNode*> fNodes;
};
