#pragma once
// The ordered lists of the column and colour-rule dialogs: one row per entry and a closing row
// "(...)" that stands for a new entry; entries are changed, added, deleted and moved one place
// (buttons, menu, Ctrl+Up/Down, dragging) in place in the caller's collection.

#include "base/forms/FBaseBrowse.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

class QTimer;

class TfmListDialogB : public TFormBaseBrowse {
    Q_OBJECT
public:
    explicit TfmListDialogB(QWidget* owner = nullptr);

    bool ValidSelection() override { return SelectedIndex() >= 0; }
    void RefreshData() override;
    void FormShow() override;

    // The entry of the selected row; -1 for the closing row or without selection.
    int SelectedIndex() const;
    int SelectedRow() const;
    void SelectRow(int row);
    // Moves the selected entry by offset places (never behind the last entry).
    void MoveSelected(int offset);
    // Moves entry from to the place of entry to (a drop on the closing row counts as the last).
    void MoveTo(int from, int to);
    // Double click and "Ändern..." of the menu: a new entry on the closing row, else a change.
    void ChangeOrNew();

    QTreeWidget* lvList;
    QPushButton* btnAendern;
    QPushButton* btnNeu;
    QPushButton* btnLoeschen;
    QPushButton* btnSchliessen;
    QToolButton* sbUp;
    QToolButton* sbDown;
    QMenu* pmList;
    QAction* miAendern = nullptr;
    QAction* miNeu = nullptr;
    QAction* miLoeschen = nullptr;
    QAction* miUp = nullptr;
    QAction* miDown = nullptr;
    QAction* miSchliessen = nullptr;
    QTimer* tiScroll;

protected:
    virtual int EntryCount() const = 0;
    virtual void FillRow(QTreeWidgetItem* row, int index) = 0;
    // Moves the entry within the collection (the rows follow).
    virtual void MoveEntry(int from, int to) = 0;
    // Enables the commands for the selected row.
    virtual void SelectionChanged();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A command of the list's pop-up menu, bound to the form.
    QAction* AddCommand(const QString& name, const QString& caption, const QKeySequence& key,
                        const std::function<void()>& handler, QAction* before = nullptr);
    void RefreshRow(int index);
    void ScrollTick();

    QAction* fFirstSeparator = nullptr;
    QHBoxLayout* fButtons;
    QHBoxLayout* fBottom;
    int FDraggedItem = -1;
    int fScrollDir = 0;
};
