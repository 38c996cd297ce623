/*
 * Supplies the grid's numeric cell editor and the name-to-factory table from which columns create
 * their editors. The delegate creates a TNumericEditLinkEdit, fills it from the cell's edit role
 * and writes its text back to the same role. The table is shared by the whole program and is
 * filled through RegisterEditLinkClass before CreateEditLink can find a name.
 */
#include "app/extendedreports/NumericEditLink.h"

#include "base/controls/CCtrls.h"

#include <QtCore/QHash>

namespace {

// Enter and Esc are the grid's: the edit's base never takes them.
class TNumericEditLinkEdit : public TNumericEdit {
public:
    using TNumericEdit::TNumericEdit;

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override
    {
        const bool hoch = key == Qt::Key_Up, runter = key == Qt::Key_Down;
        if (!hoch && !runter) {
            TNumericEdit::KeyDown(key, shift);
            return;
        }
        // Up and Down are Left and Right to the edit, with its own caret rules first.
        key = hoch ? Qt::Key_Left : Qt::Key_Right;
        // The base gets the translated key first and sets it to 0 when it has dealt with it; only
        // an untouched key moves the caret here, with Shift extending the selection.
        TNumericEdit::KeyDown(key, shift);
        if (key != 0)
            hoch ? cursorBackward(shift & Qt::ShiftModifier) : cursorForward(shift & Qt::ShiftModifier);
        // Cleared in either case, so that Up and Down are not processed further as arrow keys.
        key = 0;
    }
};

QHash<QString, TEditLinkFactory>& klassen()
{
    // Created on first use, so registering does not depend on the order in which static objects
    // are initialised.
    static QHash<QString, TEditLinkFactory> k;
    return k;
}

} // namespace

TNumericEditLink::TNumericEditLink(bool readOnly, QObject* parent) : QStyledItemDelegate(parent), fReadOnly(readOnly) { }

QWidget* TNumericEditLink::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* e = new TNumericEditLinkEdit(parent);
    e->setObjectName(QStringLiteral("NumericEditLink"));
    QFont f = e->font();
    f.setBold(true);
    f.setPointSize(9);
    e->setFont(f);
    e->setReadOnly(fReadOnly);
    return e;
}

void TNumericEditLink::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(index.data(Qt::EditRole).toString());
}

void TNumericEditLink::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        model->setData(index, e->text(), Qt::EditRole);
}

// Registering a name again replaces its earlier factory.
void RegisterEditLinkClass(const QString& name, TEditLinkFactory factory) { klassen().insert(name, std::move(factory)); }

void UnregisterEditLinkClass(const QString& name) { klassen().remove(name); }

QStyledItemDelegate* CreateEditLink(const QString& name, QObject* parent)
{
    const auto it = klassen().constFind(name);
    return it == klassen().constEnd() ? nullptr : (*it)(parent);
}
