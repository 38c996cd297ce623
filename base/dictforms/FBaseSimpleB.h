#pragma once
// The simple list window: one list view and the commands "Auswählen" (Enter) and "Schließen"
// (Esc); choosing closes the window with OK when the list has a selected entry.

#include "base/dictforms/DictChoices.h"
#include "base/forms/FBaseBrowse.h"

#include <QtWidgets/QTreeWidget>

// The commands of a chooser's list: a popup menu on list with "Auswählen" (Enter) and
// "Schließen" (Esc, closes with Cancel); choose runs for "Auswählen" and a double click.
struct TChooseCommands {
    QMenu* menu = nullptr;
    QAction* choose = nullptr;
    QAction* close = nullptr;
};
TChooseCommands AddChooseCommands(TFormBase* form, QTreeWidget* list, const std::function<void()>& choose);

class TFormBaseSimpleB : public TFormBaseBrowse {
    Q_OBJECT
public:
    explicit TFormBaseSimpleB(QWidget* owner = nullptr);

    TFormClass GetDetailClass() override { return TFormClass(); }
    void SetupDetailForm() override { }
    bool ValidSelection() override { return lvData->currentItem() != nullptr; }
    // "Auswählen": closes with OK when the selection is valid.
    void Choose();

    QTreeWidget* lvData = nullptr;
    QMenu* pmCommand = nullptr;
    QAction* miAuswaehlen = nullptr;
    QAction* miSchliessen = nullptr;

protected:
    // Sets the list's columns (caption, width).
    void SetColumns(const QList<QPair<QString, int>>& columns);
    // Fills the list in one batch; the row whose data is preselected (else the top one) is
    // selected, focused and scrolled into view.
    void ShowRows(const std::vector<TChoiceRow>& rows, const void* preselected);
    // The data of the selected row; none without selection.
    void* CurrentData() const;
};
