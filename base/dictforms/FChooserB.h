#pragma once
// The list choosers' common part on the framework's simple list window: columns, rows with their
// data, the preselection, and "Auswählen" and a double click choosing the selected entry.

#include "base/dictforms/DictChoices.h"
#include "base/forms/FBaseSimpleB.h"

#include <QtWidgets/QTreeWidget>

// The commands of a chooser's list: a popup menu on list with "Auswählen" (Enter) and
// "Schließen" (Esc, closes with Cancel); choose runs for "Auswählen" and a double click.
struct TChooseCommands {
    QMenu* menu = nullptr;
    QAction* choose = nullptr;
    QAction* close = nullptr;
};
TChooseCommands AddChooseCommands(TFormBase* form, QTreeWidget* list, const std::function<void()>& choose);

class TFormChooserB : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TFormChooserB(QWidget* owner = nullptr);
    bool ValidSelection() override { return lvData->currentItem() != nullptr; }
    // "Auswählen": closes with OK when the selection is valid.
    void Choose();

protected:
    // Sets the list's columns (caption, width).
    void SetColumns(const QList<QPair<QString, int>>& columns);
    // Fills the list in one batch; the row whose data is preselected (else the top one) is
    // selected, focused and scrolled into view.
    void ShowRows(const std::vector<TChoiceRow>& rows, const void* preselected);
    // The data of the selected row; none without selection.
    void* CurrentData() const;
};
