/*
 * Builds a row of step, delete and attribute buttons into a detail form and keeps their enabled
 * state in line with the list behind the form. The record shown is known by its id alone; zeile()
 * looks up its row afresh whenever one is needed, and knoepfe() derives the buttons from that row
 * and the two mode flags. Stepping saves through one callback, refreshes the list and loads the
 * neighbour through another, while deleting is left to the list's callback. Attribute values are
 * edited in a separate record held by fMerkmale and reach the real one when the form calls
 * MerkmaleUebernehmen() before writing.
 */
#include "app/costtools/KoreDetailLeiste.h"

#include "app/masterdata/FBaseStamm.h"

#include "datamodel/core/DMandantBaseRec.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/controls/MkCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/FensterAktion.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

namespace CostTools {

TDetailLeiste::TDetailLeiste(TFormBase* form, QBoxLayout* zeile, QWidget* vor, TRecordClass cls, std::function<void(int32_t)> laden,
                             std::function<void()> speichern)
    : QObject(form), fForm(form), fLaden(std::move(laden)), fSpeichern(std::move(speichern))
{
    auto pfeil = [&](const char* name, Qt::ArrowType richtung, const QString& hinweis, int stelle) {
        auto* b = new QToolButton(form);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(richtung);
        b->setToolTip(hinweis);
        zeile->insertWidget(stelle, b);
        return b;
    };
    sbPrev = pfeil("sbPrev", Qt::LeftArrow, QStringLiteral("Vorhergehender"), 0);
    sbNext = pfeil("sbNext", Qt::RightArrow, QStringLiteral("Nächster"), 1);
    nbDelete = new QPushButton(QStringLiteral("&Löschen"), form);
    nbDelete->setObjectName(QStringLiteral("nbDelete"));
    nbMerkmale = new QPushButton(QStringLiteral("&Merkmale..."), form);
    nbMerkmale->setObjectName(QStringLiteral("nbMerkmale"));
    // Looked up after the arrows are in, since they shift the row: if vor stood at 0 it is now at
    // 2, nbDelete goes to 2, nbMerkmale to 3, and vor ends at 4. Without vor, or when it is not in
    // this row, both buttons are appended.
    const int vorStelle = vor ? zeile->indexOf(vor) : -1;
    zeile->insertWidget(vorStelle < 0 ? zeile->count() : vorStelle, nbDelete);
    zeile->insertWidget(vorStelle < 0 ? zeile->count() : vorStelle + 1, nbMerkmale);
    form->ConnectGuarded(sbPrev, &QToolButton::clicked, [this] { Vorheriger(); });
    form->ConnectGuarded(sbNext, &QToolButton::clicked, [this] { Naechster(); });
    form->ConnectGuarded(nbDelete, &QPushButton::clicked, [this] { Loeschen(); });
    form->ConnectGuarded(nbMerkmale, &QPushButton::clicked, [this] { MerkmaleBearbeiten(); });
    // The detail forms' keys: Ctrl+PgUp and Ctrl+PgDn step, Ctrl+Del deletes.
    auto taste = [&](const char* name, const QString& text, const QKeySequence& k, QAbstractButton* b) {
        // The key clicks the button instead of calling the method, so it obeys the same enabled
        // state and runs through the same guarded handler.
        connect(FensterAktion(form, form, nullptr, name, text, k), &QAction::triggered, b, [b] {
            if (b->isEnabled() && b->isVisible())
                b->click();
        });
    };
    taste("miPrev", QStringLiteral("Vorhergehender"), QKeySequence(Qt::CTRL | Qt::Key_PageUp), sbPrev);
    taste("miNext", QStringLiteral("Nächster"), QKeySequence(Qt::CTRL | Qt::Key_PageDown), sbNext);
    taste("miDelete", QStringLiteral("Löschen"), QKeySequence(Qt::CTRL | Qt::Key_Delete), nbDelete);
    fMerkmale = new TMkDataSource(this);
    fMerkmale->setObjectName(QStringLiteral("dsMerkmale"));
    fMerkmale->SetDictionary(dbMandant);
    fMerkmale->SetRecClass(cls);
    // Has to come last: knoepfe() uses all four buttons and asks fMerkmale for its record class.
    knoepfe();
}

TDetailLeiste::~TDetailLeiste() = default;

// May come before or after Zeigen(): the row depends on both the list and the id, and each call
// brings the buttons up to date.
void TDetailLeiste::ListeSetzen(QTableWidget* liste, std::function<void()> aktualisieren, std::function<void()> loeschen)
{
    fListe = liste;
    fAktualisieren = std::move(aktualisieren);
    fListeLoeschen = std::move(loeschen);
    knoepfe();
}

void TDetailLeiste::SetAnsehen(bool an)
{
    fAnsehen = an;
    knoepfe();
}

// Without a record the id passed is ignored and 0 is kept, which zeile() takes as "not in the
// list". Clearing fMerkmaleGeaendert keeps attribute values entered for the previous record from
// being written into this one.
void TDetailLeiste::Zeigen(const TRecord* rec, int32_t id)
{
    fID = rec ? id : 0;
    fMerkmaleGeaendert = false;
    TRecord* m = fMerkmale->GetDataRec();
    if (rec)
        m->Assign(const_cast<TRecord*>(rec));
    else
        m->Init();
    knoepfe();
}

// Kept apart from fAnsehen, so lifting the lock brings back what the row and the view mode allow.
void TDetailLeiste::Sperren(bool an)
{
    fGesperrt = an;
    knoepfe();
}

int TDetailLeiste::zeile() const
{
    if (!fListe || fID == 0)
        return -1;
    // Compares ids, not positions, so the record is still found after the list was sorted or read
    // again. A row without a first cell is passed over.
    for (int r = 0; r < fListe->rowCount(); ++r)
        if (fListe->item(r, 0) && fListe->item(r, 0)->data(Qt::UserRole).toInt() == fID)
            return r;
    return -1;
}

// A row of -1 turns off both steps and the delete. With three rows, row 0 allows only the next
// step and row 2 only the previous one, as 2 + 1 is no longer below 3. fListe is used only behind
// r >= 0, which implies that the list exists.
void TDetailLeiste::knoepfe()
{
    const int r = zeile();
    sbPrev->setEnabled(!fGesperrt && r > 0);
    sbNext->setEnabled(!fGesperrt && r >= 0 && r + 1 < fListe->rowCount());
    nbDelete->setEnabled(!fGesperrt && r >= 0 && !fAnsehen);
    TMandantMerkmale* mm = MandantMerkmale();
    nbMerkmale->setVisible(mm && mm->MerkmaleAnzeigen(fMerkmale->RecClass()));
}

void TDetailLeiste::gehe(int richtung)
{
    if (fGesperrt || zeile() < 0)
        return;
    // The record shown is written first; the list then shows it as written.
    if (!fAnsehen) {
        // If saving throws, the method is left here and the form stays on its record.
        fSpeichern();
        if (fAktualisieren)
            fAktualisieren();
    }
    // Saving and refreshing may have moved the record, so its row is searched again. If it went
    // from row 4 to row 2, the next record is the one in row 3.
    const int r = zeile();
    const int n = r + richtung;
    if (r < 0 || n < 0 || n >= fListe->rowCount()) {
        knoepfe();
        return;
    }
    fListe->selectRow(n);
    // fID is not changed here; it follows when the loaded record is passed to Zeigen().
    fLaden(fListe->item(n, 0)->data(Qt::UserRole).toInt());
}

void TDetailLeiste::Loeschen()
{
    const int r = zeile();
    if (r < 0 || fAnsehen || !fListeLoeschen)
        return;
    // The list deletes its selected record: the one shown.
    fListe->selectRow(r);
    fListeLoeschen();
    // The row tells whether the delete took place: if the record is still listed the form stays
    // open, otherwise there is nothing left to show and it ends as cancelled.
    if (zeile() < 0) {
        fID = 0;
        fForm->SetModalResult(mrCancel);
    }
}

void TDetailLeiste::MerkmaleBearbeiten()
{
    if (!nbMerkmale->isVisible())
        return;
    std::unique_ptr<TfmMerkmalD> d(TFormBaseDetail::CreateForParent<TfmMerkmalD>(nullptr, nullptr));
    d->SetDataSource(fMerkmale);
    d->SetTopLeftComponent(nbMerkmale, false);
    // When only looking, the dialog's buttons other than nbAbbrechen are disabled, so it can be
    // left but not confirmed with a button.
    if (fAnsehen)
        for (QWidget* w : d->findChildren<QWidget*>())
            if (w != d->nbAbbrechen && qobject_cast<QAbstractButton*>(w))
                w->setEnabled(false);
    if (d->ShowData(dmChange) == mrOk && !fAnsehen)
        fMerkmaleGeaendert = true;
}

// Changes nothing unless the dialog was confirmed for this record and both records are
// TMandantBase, the type that carries the attributes.
void TDetailLeiste::MerkmaleUebernehmen(TRecord& rec) const
{
    auto* ziel = dynamic_cast<TMandantBase*>(&rec);
    auto* quelle = dynamic_cast<TMandantBase*>(fMerkmale->GetDataRec());
    if (fMerkmaleGeaendert && ziel && quelle)
        ziel->LMerkmale()->Assign(*quelle->LMerkmale());
}

} // namespace CostTools
