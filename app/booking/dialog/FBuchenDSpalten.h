#pragma once
// The user's column layout of the booking dialog's journal list: which of the designed columns
// show, in which order, under which caption and how wide. The list computes its texts itself,
// so the shared column editor edits entries that stand for the designed columns only; the layout
// is kept in the list's entry of the form family's state, the widths in the form's own state.

#include "base/forms/FBase.h"
#include "base/forms/FormStates.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <vector>

class QTreeWidget;

class TBuchenDJournalSpalten : public TBaseCustomizedListView {
public:
    // One designed column: caption and width as the list starts with them.
    struct TEntwurf {
        QString titel;
        int breite = 0;
    };
    TBuchenDJournalSpalten(TFormBase* form, QTreeWidget* liste, std::vector<TEntwurf> entwurf);

    // Applies the stored layout (the form calls it when it shows).
    void AdjustColumns() override;
    // Keeps the widths the user left (the form calls it when it closes).
    void StoreColumn() override;
    // "Spalteneditor...": edits the layout in the shared column editor and applies it; false when
    // no column editor is installed.
    bool Bearbeiten(const QRect& anker);

private:
    TMkCListViewColumn Standardeintrag(int spalte) const;
    void Anwenden();
    QPointer<QTreeWidget> fListe;
    std::vector<TEntwurf> fEntwurf;
};
