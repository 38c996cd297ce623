#pragma once
// The user's column layout of a form's plain tree list whose texts the form computes itself:
// which of the designed columns show, in which order, under which caption and how wide. The
// shared column editor edits entries that stand for the designed columns only; the layout is
// kept in the list's entry of the form family's state, the widths in the form's own state.

#include "base/forms/FBase.h"
#include "base/forms/FormStates.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <vector>

class QTreeWidget;

class TListenSpalten : public TBaseCustomizedListView {
public:
    // One designed column: caption and width as the list starts with them.
    struct TEntwurf {
        QString titel;
        int breite = 0;
    };
    TListenSpalten(TFormBase* form, QTreeWidget* liste, std::vector<TEntwurf> entwurf);
    // The designed columns as the list shows them now.
    static std::vector<TEntwurf> EntwurfDer(QTreeWidget* liste);

    // Applies the stored layout (the form calls it when it shows).
    void AdjustColumns() override;
    // Keeps the widths the user left (the form calls it when it closes).
    void StoreColumn() override;
    // "Spalteneditor...": edits the layout in the shared column editor and applies it; false when
    // no column editor is installed.
    bool Bearbeiten(const QRect& anker);
    // The same, placed over the list's header.
    bool Bearbeiten();
    // The caption the form gives a designed column while it shows (e.g. after a change of the
    // sort order); a column the user renamed keeps the user's caption.
    void SetzeTitel(int spalte, const QString& titel);

private:
    QString Titel(int spalte) const;
    TMkCListViewColumn Standardeintrag(int spalte) const;
    void Anwenden();
    QPointer<QTreeWidget> fListe;
    std::vector<TEntwurf> fEntwurf;
    // The captions the form shows now, by designed column.
    std::vector<QString> fTitel;
};
