/*
 * Lays a user's saved column settings over the designed columns of a QTreeWidget. Anwenden merges
 * both and writes order, captions, widths and visibility to the header; StoreColumn takes the
 * visible widths back into the form state; Bearbeiten stores them, runs the column editor on the
 * shared entries and applies the result. Columns are identified throughout by their logical index,
 * OrigColumn, which stays the same when the user moves them.
 */
#include "base/controls/ListenSpalten.h"

#include "base/controls/CustomizedListView.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

TListenSpalten::TListenSpalten(TFormBase* form, QTreeWidget* liste, std::vector<TEntwurf> entwurf)
    : TBaseCustomizedListView(form, liste->objectName(), true, false), fListe(liste), fEntwurf(std::move(entwurf))
{
    // The titles start as the designed captions and may change later; fEntwurf keeps the
    // originals, by which a user's rename is recognised.
    for (const TEntwurf& e : fEntwurf)
        fTitel.push_back(e.titel);
}

// Has to run before a layout is applied, or changed captions and widths would be taken for the
// design.
std::vector<TListenSpalten::TEntwurf> TListenSpalten::EntwurfDer(QTreeWidget* liste)
{
    std::vector<TEntwurf> entwurf;
    for (int s = 0; s < liste->columnCount(); ++s)
        entwurf.push_back({liste->headerItem()->text(s), liste->columnWidth(s)});
    return entwurf;
}

void TListenSpalten::SetzeTitel(int spalte, const QString& titel)
{
    if (spalte < 0 || spalte >= int(fTitel.size()))
        return;
    fTitel[size_t(spalte)] = titel;
    // The header gets Titel() and not the new text directly, so a caption the user chose still
    // wins.
    if (fListe)
        fListe->headerItem()->setText(spalte, Titel(spalte));
}

// With the designed caption "Name", an entry "Kunde" is returned as it is, while an entry "Name"
// or an empty one gives the current program title. The column must be a designed one.
QString TListenSpalten::Titel(int spalte) const
{
    // An entry that still carries the designed caption was not renamed by the user.
    if (FFamilyFormstateLVI)
        for (const TMkCListViewColumn& c : FFamilyFormstateLVI->Columns)
            if (c.OrigColumn == spalte && !c.Caption.isEmpty() && c.Caption != fEntwurf[size_t(spalte)].titel)
                return c.Caption;
    return fTitel[size_t(spalte)];
}

TMkCListViewColumn TListenSpalten::Standardeintrag(int spalte) const
{
    TMkCListViewColumn c;
    c.Status = csOriginal;
    c.Caption = fEntwurf[size_t(spalte)].titel;
    // Without a designed width the header's default size serves, and 0 if the list is gone.
    c.Width = fEntwurf[size_t(spalte)].breite > 0 ? fEntwurf[size_t(spalte)].breite
                                                  : (fListe ? fListe->header()->defaultSectionSize() : 0);
    c.OrigColumn = spalte;
    return c;
}

void TListenSpalten::Anwenden()
{
    if (!fListe)
        return;
    const int anzahl = int(fEntwurf.size());
    // The entries in their order; a designed column the entries miss (a newer program) is shown
    // at the end, an entry of a column this list does not have is passed over.
    std::vector<TMkCListViewColumn> eintraege;
    // Marks the columns already taken, so a duplicate entry is dropped: with three columns,
    // entries 2, 0, 2, 7 give the order 2, 0, 1.
    std::vector<bool> drin(size_t(anzahl), false);
    if (FFamilyFormstateLVI)
        for (const TMkCListViewColumn& c : FFamilyFormstateLVI->Columns)
            if (c.OrigColumn >= 0 && c.OrigColumn < anzahl && !drin[size_t(c.OrigColumn)]) {
                drin[size_t(c.OrigColumn)] = true;
                eintraege.push_back(c);
            }
    for (int s = 0; s < anzahl; ++s)
        if (!drin[size_t(s)])
            eintraege.push_back(Standardeintrag(s));

    QHeaderView* kopf = fListe->header();
    for (int pos = 0; pos < int(eintraege.size()); ++pos) {
        const TMkCListViewColumn& c = eintraege[size_t(pos)];
        const int s = c.OrigColumn;
        // Positions are filled from the left and each column occurs once, so a move never disturbs
        // those already placed.
        kopf->moveSection(kopf->visualIndex(s), pos);
        fListe->headerItem()->setText(s, Titel(s));
        // The width stored for this form comes first, then the entry's, then the designed one.
        int breite = -1;
        if (!FFormStateLVI || !FFormStateLVI->GetFormColWidth(s, breite) || breite <= 0)
            breite = c.Width > 0 ? c.Width : Standardeintrag(s).Width;
        // The section is visible while it gets its width, so that a deleted column has this width
        // when it is shown again.
        kopf->setSectionHidden(s, false);
        fListe->setColumnWidth(s, breite);
        kopf->setSectionHidden(s, c.Status == csGeloescht);
    }
}

void TListenSpalten::AdjustColumns() { Anwenden(); }

void TListenSpalten::StoreColumn()
{
    if (!fListe || !FFormStateLVI)
        return;
    QHeaderView* kopf = fListe->header();
    // A hidden section reports size 0, which would overwrite the stored width.
    for (int s = 0; s < int(fEntwurf.size()); ++s)
        if (!kopf->isSectionHidden(s))
            FFormStateLVI->SetFormColWidth(s, kopf->sectionSize(s));
}

bool TListenSpalten::Bearbeiten()
{
    if (!fListe)
        return Bearbeiten(QRect());
    return Bearbeiten(QRect(fListe->mapToGlobal(QPoint(0, 0)), QSize(fListe->width(), fListe->header()->height())));
}

// False means only that no column editor is installed; with an editor but no saved state or no
// list the answer is true although nothing opens.
bool TListenSpalten::Bearbeiten(const QRect& anker)
{
    if (!TCustomizedListView::ColumnEditorHook)
        return false;
    if (!FFamilyFormstateLVI || !fListe)
        return true;
    // The widths the user sees go with their columns into the editor and back.
    StoreColumn();
    std::vector<TMkCListViewColumn>& eintraege = FFamilyFormstateLVI->Columns;
    // With no entries yet, the editor gets the columns in the order now on screen, by visual
    // position.
    if (eintraege.empty()) {
        QHeaderView* kopf = fListe->header();
        for (int pos = 0; pos < kopf->count(); ++pos)
            if (const int s = kopf->logicalIndex(pos); s >= 0 && s < int(fEntwurf.size()))
                eintraege.push_back(Standardeintrag(s));
    }
    // No record class: the editor offers no field to add a column for, this list has none.
    TCustomizedListView::ColumnEditorHook(nullptr, *FFamilyFormstateLVI, nullptr, anker);
    FFamilyFormstateLVI->SetTouched(true);
    // Form widths take precedence in Anwenden, so they must be cleared before it runs for the
    // designed ones to show.
    if (eintraege.empty() && FFormStateLVI)
        FFormStateLVI->ClearColWidths();  // "Standard": the designed widths too
    Anwenden();
    return true;
}
