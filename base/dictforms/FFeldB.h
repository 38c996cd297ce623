#pragma once
// The property-path chooser: the properties of a class as a tree, the chosen path in an edit
// line that also looks a typed path up in the tree.

#include "base/dictforms/PropTree.h"
#include "base/forms/FBase.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

class TfmFeldB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmFeldB(QWidget* owner = nullptr);

    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;

    const TClassInfo* baseClass() const { return fBaseClass; }
    void SetBaseClass(const TClassInfo* cls) { fBaseClass = cls; }
    bool classPropMode() const { return fClassPropMode; }
    void SetClassPropMode(bool v) { fClassPropMode = v; }
    void SetProp(const QString& text) { edProp->setText(text); }
    QString GetProp() const { return edProp->text(); }

    QLineEdit* edProp = nullptr;
    QTreeWidget* tvProp = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

private:
    void NodeSelected();
    void PropEdited();
    void NodeDoubleClicked(QTreeWidgetItem* item);
    bool Acceptable(const TPropNode* node) const;
    const TPropNode* NodeOf(const QTreeWidgetItem* item) const;

    const TClassInfo* fBaseClass = nullptr;
    bool fClassPropMode = false;
    std::unique_ptr<TPropTree> fTree;
    QHash<const TPropNode*, QTreeWidgetItem*> fItems;
    bool fSyncing = false;
};
