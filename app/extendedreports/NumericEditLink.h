#pragma once
// The numeric cell editor of editable grid columns and the registry through which a column names
// its editor by class name ("TNumericEditLink"); the program registers the editors at its start.

#include <QtWidgets/QStyledItemDelegate>

#include <functional>

// Edits a cell in a numeric edit in bold 9 point. Enter and Esc never reach the edit (the grid
// ends or cancels the edit with them); Up and Down move the caret like Left and Right.
class TNumericEditLink : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TNumericEditLink(bool readOnly = false, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The cell's text goes into the edit and back unchanged.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    bool fReadOnly;
};

// Editor classes by name: a column that names a class gets a new editor of it.
using TEditLinkFactory = std::function<QStyledItemDelegate*(QObject* parent)>;
void RegisterEditLinkClass(const QString& name, TEditLinkFactory factory);
void UnregisterEditLinkClass(const QString& name);
// A new editor of the named class, or none when no such class is registered.
QStyledItemDelegate* CreateEditLink(const QString& name, QObject* parent);
