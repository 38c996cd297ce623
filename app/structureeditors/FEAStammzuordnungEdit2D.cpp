/*
 * Provides a complete assignment editor for one sort of master data, steered by the TStammArt
 * record that the derived constructors pass in. The constructor turns that record into the list on
 * the right, its delete action and the show-all box. The list pulls its lines through callbacks:
 * listenZeilen chooses them from the structure and rechtsDaten supplies the cell contents. The
 * flag fLeer keeps the list empty between clearing and the next refresh, so the model does not
 * reach for lines that are going away. FillRightLists must have loaded the ids before the show-all
 * mode can list anything.
 */
#include "app/structureeditors/FEAStammzuordnungEdit2D.h"

#include "base/controls/CCtrlsLists.h"
#include "base/forms/Application.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

TfmEAStammzuordnungEdit2D::TfmEAStammzuordnungEdit2D(QWidget* owner, const TStammArt& art) : TfmEAGliederungBasisD(owner), fArt(art)
{
    setWindowTitle(QString::fromUtf8(art.titel));
    Art_Nr = int(art.art);

    cbAlleKontenAnzeigen = new QCheckBox(QString::fromUtf8(art.alleAnzeigen), pnOptions);
    cbAlleKontenAnzeigen->setObjectName(QStringLiteral("cbAlleKontenAnzeigen"));
    static_cast<QHBoxLayout*>(pnOptions->layout())->insertWidget(0, cbAlleKontenAnzeigen);

    const QString kurz = QString::fromLatin1(art.kurz);
    miStammLoeschen = new QAction(QStringLiteral("löschen"), this);
    miStammLoeschen->setObjectName(QStringLiteral("mi%1Loeschen").arg(kurz));
    miStammLoeschen->setShortcut(QKeySequence(Qt::Key_Delete));
    // l.name points into this byte array, so the array has to live until NeueRechteListe has been
    // called.
    const QByteArray name = "vtv" + kurz.toLatin1();
    TRechteListe l;
    l.name = name.constData();
    l.ueberschriften = {QString::fromUtf8(art.spalte), QStringLiteral("Betrag"), QStringLiteral("Info")};
    // Asked anew by the model; while fLeer is set it yields nothing and leaves the structure
    // untouched.
    l.zeilen = [this] { return fLeer ? std::vector<TEAGliederungEx*>() : listenZeilen(); };
    l.daten = [this](TEAGliederungEx* z, int spalte, int rolle) { return rechtsDaten(z, spalte, rolle); };
    // A pointer to the id field of this master data. The lambda below copies it, since the local
    // variable ends with the constructor.
    const auto feld = EAGldStammFeld(art.stamm);
    l.zurueck = [feld](const TEAGliederungEx* z) { return z->Rec().*feld != 0; };
    l.gruppe = [this] { return StammGruppe(); };
    l.aktionen = {miStammLoeschen};
    vtvStamm = NeueRechteListe(l, fStamm, pmStamm);
    (new QVBoxLayout(pnRight))->addWidget(vtvStamm);
    pnRight->layout()->setContentsMargins(0, 0, 0, 0);
    spSplitter->setSizes({520, 380});

    ConnectGuarded(miStammLoeschen, &QAction::triggered, [this] { Loeschen(); });
    ConnectGuarded(cbAlleKontenAnzeigen, &QCheckBox::toggled, [this] {
        // The old rows go first, because switching the box changes which lines listenZeilen
        // returns.
        ClearRightTrees();
        RefreshRightTrees();
    });
}

TfmEAStammzuordnungEdit2D::~TfmEAStammzuordnungEdit2D()
{
    // From here on rechtsDaten answers with empty values. The layout is saved in this destructor
    // because a base destructor would no longer reach this class's SaveLayout.
    fGoingDown = true;
    LayoutSpeichern();
    // Cuts the model off from the structure before the reset, so it cannot ask for lines of a
    // window being destroyed.
    fStamm->Wurzeln = nullptr;
    fStamm->Neu();
}

void TfmEAStammzuordnungEdit2D::ListenAktion(QAction* a)
{
    // The key works only while the list itself has the focus, so the same key in the structure
    // tree or an input field is not taken over.
    a->setShortcutContext(Qt::WidgetShortcut);
    vtvStamm->addAction(a);
    pmStamm->insertAction(miSpeichern, a);
}

TEAGliederungEx* TfmEAStammzuordnungEdit2D::StammGruppe() const
{
    // The basis keeps its unassigned cost types below the expense group, any other structure
    // below its first line.
    if (!EAGliederung())
        return nullptr;
    if (EAGliederung()->Art() == gtBasis)
        return Gruppe(gaAufwand);
    // The group at kGeloeschtePosIndex collects deleted lines and is passed over. A structure with
    // nothing else yields null, which the callers test.
    for (TEAGliederungEx* g : EAGliederung()->Lebende())
        if (g->Rec().fPosIndex != kGeloeschtePosIndex)
            return g;
    return nullptr;
}

std::vector<TEAGliederungEx*> TfmEAStammzuordnungEdit2D::listenZeilen() const
{
    std::vector<TEAGliederungEx*> r;
    const auto feld = EAGldStammFeld(fArt.stamm);
    // With the box checked the order follows fIDs, and a record without a line, or with a deleted
    // one, is left out.
    if (ShowAllInRightTrees()) {
        for (int32_t id : fIDs)
            if (TEAGliederungEx* z = EAGliederung()->SearchByStammID(fArt.stamm, id); z && !z->IstInGeloeschte())
                r.push_back(z);
        return r;
    }
    // Only direct children of the group count as unassigned: a record dragged into a sum further
    // down drops out of this list by itself.
    if (TEAGliederungEx* gruppe = StammGruppe())
        for (TEAGliederungEx* z : gruppe->Lebende())
            if (IstKontoZeile(z) && z->Rec().*feld && z->SelVisible)
                r.push_back(z);
    return r;
}

QVariant TfmEAStammzuordnungEdit2D::rechtsDaten(TEAGliederungEx* z, int spalte, int rolle) const
{
    if (!z || fGoingDown)
        return {};
    // "i": the record stands deeper in the structure than its unassigned place.
    const bool tiefer = z->Vorgaenger() && !IstGruppe(z->Vorgaenger());
    switch (rolle) {
    case Qt::DisplayRole:
        if (spalte == 0)
            return IstKontoZeile(z) ? z->TextBildschirm() : QString();
        if (spalte == 1)
            return Betrag(z);
        if (spalte == 2)
            return tiefer ? QStringLiteral("i") : QString();
        return {};
    case Qt::TextAlignmentRole:
        return spalte == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default: return {};
    }
}

void TfmEAStammzuordnungEdit2D::ClearTrees()
{
    TfmEAGliederungBasisD::ClearTrees();
    ClearRightTrees();
}

void TfmEAStammzuordnungEdit2D::ClearRightTrees()
{
    // Set before the reset, so that a model asking for its rows during Neu already gets none.
    fLeer = true;
    fStamm->Neu();
}

void TfmEAStammzuordnungEdit2D::RefreshRightTrees()
{
    // Must be cleared before the rebuild, or listenZeilen would not be asked and the list would
    // stay empty.
    fLeer = false;
    RebuildTree(vtvStamm);
}

void TfmEAStammzuordnungEdit2D::FillRightLists()
{
    // Read again on each fill, so records created or removed in the meantime are reflected in the
    // show-all list.
    fIDs = EAGldStammIDs(fArt.stamm);
    // Records new since the last load stand unassigned in the structure; the basis takes its
    // cost types when it is completed.
    if (EAGliederung() && EAGliederung()->Art() != gtBasis && EAGliederung()->SucheFehlendeStammdaten(fArt.stamm) > 0)
        ReSortKonten();
}

void TfmEAStammzuordnungEdit2D::SaveLayout(QStringList& liste) const
{
    TfmEAGliederungBasisD::SaveLayout(liste);
    // The widths of the three columns are stored as G0 to G2; LoadLayout reads the same keys.
    for (int i = 0; i < 3; ++i)
        liste << QStringLiteral("G%1=%2").arg(i).arg(vtvStamm->header()->sectionSize(i));
}

void TfmEAStammzuordnungEdit2D::LoadLayout(const QHash<QString, QString>& werte)
{
    TfmEAGliederungBasisD::LoadLayout(werte);
    // The present width is handed over as the fallback for a key the stored layout lacks.
    for (int i = 0; i < 3; ++i)
        vtvStamm->header()->resizeSection(i, Mass(werte, QStringLiteral("G%1").arg(i), vtvStamm->header()->sectionSize(i)));
}

bool TfmEAStammzuordnungEdit2D::ShowAllInRightTrees() const { return cbAlleKontenAnzeigen->isChecked(); }

bool TfmEAStammzuordnungEdit2D::IsRightTree(const QTreeView* view) const { return view == vtvStamm; }

QTreeView* TfmEAStammzuordnungEdit2D::RightTreeFor(const TEAGliederungEx*) const { return vtvStamm; }

void TfmEAStammzuordnungEdit2D::SelectInRightTrees(TEAGliederungEx* zeile)
{
    // Cleared even when the line is not in this list, so no stale selection remains; the focus
    // moves only when the line was found.
    vtvStamm->selectionModel()->clearSelection();
    if (!fStamm->IndexVon(zeile).isValid())
        return;
    Markieren(vtvStamm, zeile);
    vtvStamm->setFocus();
}

void TfmEAStammzuordnungEdit2D::Loeschen()
{
    // The group's own side is passed on, so the records return to where listenZeilen looks for
    // unassigned ones.
    if (TEAGliederungEx* gruppe = StammGruppe())
        UnassignSelected(vtvStamm, gruppe->Rec().LSubAllowed_Nr());
}

// ------------------------------------------------------------------------------ the sum structures

TfmEASummenKostenstellenEdit2D::TfmEASummenKostenstellenEdit2D(QWidget* owner)
    : TfmEAStammzuordnungEdit2D(owner, {TEAGldStamm::Kostenstelle, gtSuKst, "Kst", "Kostenstelle", "Alle Kostenstellen anzeigen", "Summenkostenstelle"})
{
    setObjectName(QStringLiteral("fmEASummenKostenstellenEdit2D"));
    vtvKst = vtvStamm;
}

TfmEASummenKostentraegerEdit2D::TfmEASummenKostentraegerEdit2D(QWidget* owner)
    : TfmEAStammzuordnungEdit2D(owner, {TEAGldStamm::Kostentraeger, gtSuKtr, "Ktr", "Kostenträger", "Alle Kostenträger anzeigen", "Summenkostenträger"})
{
    setObjectName(QStringLiteral("fmEASummenKostentraegerEdit2D"));
    vtvKtr = vtvStamm;
}

TfmEASummenProfitcenterEdit2D::TfmEASummenProfitcenterEdit2D(QWidget* owner)
    : TfmEAStammzuordnungEdit2D(owner, {TEAGldStamm::Profitcenter, gtSuPrf, "Profit", "Profitcenter", "Alle Profitcenter anzeigen", "Summenprofitcenter"})
{
    setObjectName(QStringLiteral("fmEASummenProfitcenterEdit2D"));
    vtvProfit = vtvStamm;
}
