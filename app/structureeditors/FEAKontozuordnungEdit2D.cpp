/*
 * Edits the basis structure of the ledger accounts: the inherited tree on one side, a P&L and a
 * balance-sheet account list on the right, all showing the same line objects. An account line
 * directly beneath a group counts as unassigned; once its parent is another line it counts as
 * assigned. The right lists hold no lines themselves but call back into listenZeilen, which
 * applies the radio buttons and the account-class prefix. ClearRightTrees sets fLeer and so keeps
 * the lists empty until RefreshRightTrees resets it. FillRightLists must have run before the "all
 * accounts" display has anything to show.
 */
#include "app/structureeditors/FEAKontozuordnungEdit2D.h"

#include "app/structureeditors/FEAKostenartzuordnungEdit2D.h"

#include "base/controls/CCtrlsLists.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

namespace {

// Everything but these two sides yields false, gaAlle included; callers that must treat gaAlle
// differently test for it first, as SelVisible does.
bool istGuV(TEAGliederungSubAllowed s) { return s == gaAufwand || s == gaErtrag; }

} // namespace

// Returned by reference so that the opening code can fill it. The QPointer turns null by itself
// when the editor is destroyed.
QPointer<TfmEAKontozuordnungEdit2D>& TfmEAKontozuordnungEdit2D::AktKontozuordnung()
{
    static QPointer<TfmEAKontozuordnungEdit2D> p;
    return p;
}

// The tracked editor wins; otherwise the first visible editor whose kind is gtBasis. Hidden
// editors and those of other kinds do not count, and the result is null when there is none.
TfmEAKontozuordnungEdit2D* TfmEAKontozuordnungEdit2D::OffenAufBasis()
{
    if (AktKontozuordnung())
        return AktKontozuordnung();
    // A list's editor may stand inside the main window's client area.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* e = qobject_cast<TfmEAKontozuordnungEdit2D*>(w); e && e->isVisible() && e->Art_Nr == int(gtBasis))
            return e;
    return nullptr;
}

void TfmEAKontozuordnungEdit2D::Oeffnen(QWidget* owner)
{
    // Two editors of the basis would each store their own copy over the other's.
    if (TfmEAKontozuordnungEdit2D* ausListe = OffenAufBasis(); ausListe && !AktKontozuordnung()) {
        // Reached just for an untracked editor; a tracked one goes on to BasisEditorOeffnen, which
        // gets the pointer by reference.
        NachVorne(ausListe);
        return;
    }
    BasisEditorOeffnen(AktKontozuordnung(), owner, int(gtBasis), TfmEAKostenartBasiszuordnungEdit2D::AktKostenartBasis(),
                       QStringLiteral("Kostenarten-Basisgliederung bitte vorher schließen!"));
}

TfmEAKontozuordnungEdit2D::TfmEAKontozuordnungEdit2D(QWidget* owner) : TfmEAGliederungBasisD(owner)
{
    setObjectName(QStringLiteral("fmEAKontozuordnungEdit2D"));
    setWindowTitle(QStringLiteral("Basisgliederung von Sachkonten"));

    cbE1Code->show();
    cbBMDCodes->setText(QStringLiteral("BMD"));
    cbBMDCodes->show();
    lbKontoklasse = new QLabel(QStringLiteral("Kontoklasse:"), pnOptions);
    edKontoklasse = new QLineEdit(pnOptions);
    edKontoklasse->setObjectName(QStringLiteral("edKontoklasse"));
    lbKontoklasse->setBuddy(edKontoklasse);
    // The cast is unchecked: pnOptions must carry a QHBoxLayout. With another layout type in the
    // base form, the insertWidget calls below would be undefined behaviour.
    auto* ol = static_cast<QHBoxLayout*>(pnOptions->layout());
    ol->insertWidget(0, lbKontoklasse);
    ol->insertWidget(1, edKontoklasse);
    rbAlleKontenAnzeigen = new QRadioButton(QStringLiteral("Alle Konten anzeigen"), pnOptions);
    rbAlleKontenAnzeigen->setObjectName(QStringLiteral("rbAlleKontenAnzeigen"));
    rbNichtZugeordnete = new QRadioButton(QStringLiteral("Nicht zugeordnete Konten anzeigen"), pnOptions);
    rbNichtZugeordnete->setObjectName(QStringLiteral("rbNichtZugeordnete"));
    rbNichtZugeordnete->setChecked(true);
    // Radio buttons exclude each other per parent widget. Adding these two to the layout of their
    // own container reparents them, so choosing a display mode does not uncheck the account-class
    // choice, which has its own panel too.
    auto* anzeige = new QWidget(pnOptions);
    auto* al = new QVBoxLayout(anzeige);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(rbAlleKontenAnzeigen);
    al->addWidget(rbNichtZugeordnete);
    ol->addWidget(anzeige);
    pnKontoklassenauswahl = new QWidget(pnOptions);
    pnKontoklassenauswahl->setObjectName(QStringLiteral("pnKontoklassenauswahl"));
    rbAlle = new QRadioButton(QStringLiteral("Alle Kontoklassen"), pnKontoklassenauswahl);
    rbAlle->setObjectName(QStringLiteral("rbAlle"));
    rbAlle->setChecked(true);
    rbAufwandErtrag = new QRadioButton(QStringLiteral("Aufwand/Ertrag"), pnKontoklassenauswahl);
    rbAufwandErtrag->setObjectName(QStringLiteral("rbAufwandErtrag"));
    rbAktivPassiv = new QRadioButton(QStringLiteral("Aktiv/Passiv"), pnKontoklassenauswahl);
    rbAktivPassiv->setObjectName(QStringLiteral("rbAktivPassiv"));
    auto* kl = new QVBoxLayout(pnKontoklassenauswahl);
    kl->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* b : {rbAlle, rbAufwandErtrag, rbAktivPassiv})
        kl->addWidget(b);
    ol->addWidget(pnKontoklassenauswahl);

    vtvGuV = neueListe("vtvGuV", QStringLiteral("Aufwand/Ertrag"), fGuV, true);
    vtvBilanz = neueListe("vtvBilanz", QStringLiteral("Aktiv/Passiv"), fBilanz, false);
    spSplitter2 = new QSplitter(Qt::Vertical, pnRight);
    spSplitter2->addWidget(vtvGuV);
    spSplitter2->addWidget(vtvBilanz);
    vtvGuV->setMinimumHeight(50);
    (new QVBoxLayout(pnRight))->addWidget(spSplitter2);
    pnRight->layout()->setContentsMargins(0, 0, 0, 0);
    spSplitter->setSizes({520, 380});

    mialleKontennachKontonummersortieren = new QAction(QStringLiteral("alle Konten nach Kontonummer sortieren"), this);
    mialleKontennachKontonummersortieren->setObjectName(QStringLiteral("mialleKontennachKontonummersortieren"));
    pmCommand->insertAction(miAlleaufklappen, mialleKontennachKontonummersortieren);
    ConnectGuarded(mialleKontennachKontonummersortieren, &QAction::triggered, [this] { AlleKontenSortieren(); });

    // clicked is emitted for user actions and not for setChecked. RefreshRightTrees calls
    // setChecked itself; with toggled it could start itself again through these connections.
    for (QRadioButton* b : {rbAlleKontenAnzeigen, rbNichtZugeordnete})
        ConnectGuarded(b, &QRadioButton::clicked, [this] { RefreshRightTrees(); });
    for (QRadioButton* b : {rbAlle, rbAufwandErtrag, rbAktivPassiv})
        ConnectGuarded(b, &QRadioButton::clicked, [this] { KontoklassenFilter(); });
    ConnectGuarded(edKontoklasse, &QLineEdit::textEdited, [this] {
        // setText puts the cursor at the end, so its position is kept across the change to upper
        // case; otherwise typing in the middle of the text would jump. textEdited is not emitted
        // by setText, so this does not recurse.
        const int pos = edKontoklasse->cursorPosition();
        edKontoklasse->setText(edKontoklasse->text().toUpper());
        edKontoklasse->setCursorPosition(pos);
        KontoklasseGeaendert();
    });
}

TfmEAKontozuordnungEdit2D::~TfmEAKontozuordnungEdit2D()
{
    // Must happen here: once this destructor has finished, a virtual call from the base class no
    // longer reaches this class's SaveLayout, and the widths of the right lists would be lost.
    LayoutSpeichern();
    // An editor that is not the tracked one must leave the pointer alone. For the tracked one it
    // is cleared now, because the QPointer would reset itself only in the Qt base destructors,
    // when this class's part is already gone.
    if (AktKontozuordnung() == this)
        AktKontozuordnung() = nullptr;
    // Both models lose their root source before Neu() renews them. The callbacks handed over in
    // neueListe capture this and read the filter controls, so they must not be asked during
    // destruction.
    fGuV->Wurzeln = nullptr;
    fBilanz->Wurzeln = nullptr;
    fGuV->Neu();
    fBilanz->Neu();
}

// Builds one right list with its actions and callbacks; guv is captured by value and fixes the
// side for the list's lifetime. The callbacks look up structure, kind and filters when they are
// called, so the list can be built before a structure is loaded.
TCVirtualStringTree* TfmEAKontozuordnungEdit2D::neueListe(const char* name, const QString& titel, TEAGldBaumModell*& modell, bool guv)
{
    auto* loeschen = new QAction(QStringLiteral("löschen"), this);
    loeschen->setObjectName(guv ? QStringLiteral("miGuVLoeschen") : QStringLiteral("miBilanzLoeschen"));
    loeschen->setShortcut(QKeySequence(Qt::Key_Delete));
    auto* suchen = new QAction(QStringLiteral("suchen"), this);
    suchen->setObjectName(guv ? QStringLiteral("miGuVSuchen") : QStringLiteral("miBilanzSuchen"));
    suchen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    TRechteListe l;
    l.name = name;
    l.ueberschriften = {titel, QStringLiteral("Betrag"), QStringLiteral("Info")};
    l.zeilen = [this, guv] { return fLeer ? std::vector<TEAGliederungEx*>() : listenZeilen(guv); };
    l.daten = [this](TEAGliederungEx* z, int spalte, int rolle) { return rechtsDaten(z, spalte, rolle); };
    // Compares the line's side with the list's: for the P&L list a gaErtrag line gives true and a
    // gaAktiv line false. A gaAlle line matches the balance-sheet list.
    l.zurueck = [guv](const TEAGliederungEx* z) { return istGuV(z->Rec().LSubAllowed_Nr()) == guv; };
    l.gruppe = [this, guv] { return Gruppe(listenSeite(guv)); };
    l.aktionen = {loeschen, suchen};
    TCVirtualStringTree* v = NeueRechteListe(l, modell, guv ? pmCommandGuV : pmCommandBilanz);
    ConnectGuarded(loeschen, &QAction::triggered, [this, v] { Loeschen(v); });
    ConnectGuarded(suchen, &QAction::triggered, [this, v] { Suchen(v); });
    return v;
}

// For gtSaBilanz and gtSaGuV the parameter is ignored and the side of the first living top-level
// line counts, or gaAlle when there is none. For the other kinds gaAufwand stands for the whole
// P&L side and gaAktiv for the whole balance-sheet side.
TEAGliederungSubAllowed TfmEAKontozuordnungEdit2D::listenSeite(bool guv) const
{
    if (EAGliederung()->Art() == gtSaBilanz || EAGliederung()->Art() == gtSaGuV) {
        const auto gruppen = EAGliederung()->Lebende();
        return gruppen.empty() ? gaAlle : gruppen.front()->Rec().LSubAllowed_Nr();
    }
    return guv ? gaAufwand : gaAktiv;
}

// The lines of one right list, from two sources: the id lists of FillRightLists when all accounts
// are shown, else the direct children of the side's group. The list that does not fit a gtSaBilanz
// or gtSaGuV structure stays empty.
std::vector<TEAGliederungEx*> TfmEAKontozuordnungEdit2D::listenZeilen(bool guv) const
{
    std::vector<TEAGliederungEx*> r;
    const TEAGliederungArt art = EAGliederung()->Art();
    if ((guv && art == gtSaBilanz) || (!guv && art == gtSaGuV))
        return r;
    const QString klasse = edKontoklasse->text().trimmed();
    // Accepts null because an id may have no line in the structure. The class is a prefix of the
    // account number: "4" keeps 4000 and 4711 but not 1400; an empty class keeps every number.
    const auto passt = [&](TEAGliederungEx* z) {
        return z && SelVisible(z) && (klasse.isEmpty() || Ktonr(z->Rec().fKonto_ID).startsWith(klasse));
    };
    if (ShowAllInRightTrees()) {
        for (int32_t id : guv ? FGuVKonten : FBilanzKonten)
            if (TEAGliederungEx* z = EAGliederung()->SearchByKontoID(id); passt(z))
                r.push_back(z);
        return r;
    }
    TEAGliederungEx* gruppe = nullptr;
    if (art == gtSaBilanz || art == gtSaGuV) {
        const auto gruppen = EAGliederung()->Lebende();
        gruppe = gruppen.empty() ? nullptr : gruppen.front();
    } else {
        gruppe = Gruppe(guv ? gaAufwand : gaAktiv);
    }
    if (!gruppe)
        return r;
    // Children of the group itself are the unassigned accounts; deeper ones already belong to a
    // sum and are left out. The order is that of the structure, not of the account numbers as
    // above.
    for (TEAGliederungEx* z : gruppe->Lebende())
        if (IstKontoZeile(z) && passt(z))
            r.push_back(z);
    return r;
}

QVariant TfmEAKontozuordnungEdit2D::rechtsDaten(TEAGliederungEx* z, int spalte, int rolle) const
{
    if (!z)
        return {};
    // The same rule as in listenZeilen: a parent that is not a group means the account is
    // assigned. It drives the "i", the colour and the tooltip.
    const bool zugeordnet = z->Vorgaenger() && !IstGruppe(z->Vorgaenger());
    switch (rolle) {
    case Qt::DisplayRole:
        if (spalte == 0)
            return IstKontoZeile(z) ? z->TextBildschirm() : QString();
        // The value is held in ten-thousandths; converting to Extended before dividing keeps the
        // decimals. 12345000 becomes 1234.5 and is shown with two decimals.
        if (spalte == 1)
            return FormatFloat(QStringLiteral("#,##0.00"), Extended(KontoWert(z->Rec().fKonto_ID)) / 10000);
        if (spalte == 2)
            return zugeordnet ? QStringLiteral("i") : QString();
        return {};
    case Qt::TextAlignmentRole:
        return spalte == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::ForegroundRole:
        return zugeordnet ? QVariant(QColor(0, 50, 200)) : QVariant();
    case Qt::ToolTipRole: {
        if (spalte != 2 || !zugeordnet)
            return {};
        // The sums above the account, from its top-level line down.
        QStringList pfad;
        // Walks upwards but prepends, so the topmost line ends up first. Each line is indented by
        // its level less one: none at level 1, two blanks at level 3. The root is left out.
        for (TEAGliederungEx* p = z->Vorgaenger(); p && !p->IstRoot(); p = p->Vorgaenger())
            pfad.prepend(QString(p->Level() - 1, u' ') + p->BezeichnungEff());
        return pfad.join(QStringLiteral("\r\n"));
    }
    default: return {};
    }
}

void TfmEAKontozuordnungEdit2D::ClearTrees()
{
    TfmEAGliederungBasisD::ClearTrees();
    ClearRightTrees();
}

void TfmEAKontozuordnungEdit2D::ClearRightTrees()
{
    // Set before the models are renewed, so that a request for their lines already gets an empty
    // list and no longer touches the structure.
    fLeer = true;
    fGuV->Neu();
    fBilanz->Neu();
}

void TfmEAKontozuordnungEdit2D::RefreshRightTrees()
{
    // Must precede the rebuild, otherwise the callbacks would still return no lines.
    fLeer = false;
    const TEAGliederungArt art = EAGliederung()->Art();
    // These kinds have one side only, so the matching class is checked and the other two choices
    // are disabled. SelVisible then filters by that class as well.
    if (art == gtSaGuV || art == gtSaBilanz) {
        (art == gtSaGuV ? rbAufwandErtrag : rbAktivPassiv)->setChecked(true);
        rbAlle->setEnabled(false);
        (art == gtSaGuV ? rbAktivPassiv : rbAufwandErtrag)->setEnabled(false);
    }
    RebuildTree(vtvGuV);
    RebuildTree(vtvBilanz);
}

// Collects the account ids for the "all accounts" display, split by side. Ids are stored instead
// of line pointers; listenZeilen looks up the line each time, so moving a line does not make the
// lists stale.
void TfmEAKontozuordnungEdit2D::FillRightLists()
{
    FGuVKonten.clear();
    FBilanzKonten.clear();
    if (!fKontenGeradeGelesen)
        LeseKonten();
    // Every ledger account of the client in account order.
    std::vector<std::pair<QString, int32_t>> konten;
    // Descends through the whole structure, so assigned and unassigned accounts are both found.
    // Lines without an account id are skipped.
    std::function<void(TEAGliederungEx*)> sammle = [&](TEAGliederungEx* z) {
        for (TEAGliederungEx* k : z->Lebende()) {
            if (IstKontoZeile(k) && k->Rec().fKonto_ID)
                konten.emplace_back(Ktonr(k->Rec().fKonto_ID), k->Rec().fKonto_ID);
            sammle(k);
        }
    };
    sammle(EAGliederung());
    // Pairs compare by account number first, then by id. The numbers are text, so "10000" comes
    // before "2000".
    std::sort(konten.begin(), konten.end());
    // The list is chosen by the kind of account, not by the side stored in the line, which is what
    // RightTreeFor uses.
    for (const auto& [nr, id] : konten)
        (IstBestandskonto(id) ? FBilanzKonten : FGuVKonten).push_back(id);
}

void TfmEAKontozuordnungEdit2D::SaveLayout(QStringList& liste) const
{
    // Keys G0 to G2 and B0 to B2 hold the column widths of the two lists, GH the height of the
    // upper one. LoadLayout reads the same keys, so both must change together.
    TfmEAGliederungBasisD::SaveLayout(liste);
    for (int i = 0; i < 3; ++i) {
        liste << QStringLiteral("G%1=%2").arg(i).arg(vtvGuV->header()->sectionSize(i));
        liste << QStringLiteral("B%1=%2").arg(i).arg(vtvBilanz->header()->sectionSize(i));
    }
    liste << QStringLiteral("GH=%1").arg(vtvGuV->height());
}

void TfmEAKontozuordnungEdit2D::LoadLayout(const QHash<QString, QString>& werte)
{
    TfmEAGliederungBasisD::LoadLayout(werte);
    for (int i = 0; i < 3; ++i) {
        vtvGuV->header()->resizeSection(i, Mass(werte, QStringLiteral("G%1").arg(i), vtvGuV->header()->sectionSize(i)));
        vtvBilanz->header()->resizeSection(i, Mass(werte, QStringLiteral("B%1").arg(i), vtvBilanz->header()->sectionSize(i)));
    }
    const QList<int> groessen = spSplitter2->sizes();
    if (groessen.size() == 2) {
        // The total height is kept and the lower list gets the rest: with sizes 300 and 200, a
        // stored 350 gives 350 and 150, while 600 gives 600 and 0 instead of a negative size.
        const int gh = Mass(werte, QStringLiteral("GH"), groessen[0]);
        spSplitter2->setSizes({gh, std::max(0, groessen[0] + groessen[1] - gh)});
    }
}

bool TfmEAKontozuordnungEdit2D::ShowAllInRightTrees() const { return rbAlleKontenAnzeigen->isChecked(); }

bool TfmEAKontozuordnungEdit2D::IsRightTree(const QTreeView* view) const { return view == vtvGuV || view == vtvBilanz; }

QTreeView* TfmEAKontozuordnungEdit2D::RightTreeFor(const TEAGliederungEx* zeile) const
{
    // A null line and a gaAlle line both lead to the balance-sheet list.
    return zeile && istGuV(zeile->Rec().LSubAllowed_Nr()) ? vtvGuV : vtvBilanz;
}

void TfmEAKontozuordnungEdit2D::SelectInRightTrees(TEAGliederungEx* zeile)
{
    // Takes the first list that currently shows the line. If the filters hide it in both,
    // selection and focus stay as they are.
    for (TCVirtualStringTree* v : {vtvGuV, vtvBilanz}) {
        if (ModellVon(v)->IndexVon(zeile).isValid()) {
            Markieren(v, zeile);
            v->setFocus();
            return;
        }
    }
}

// Lines of gaAlle skip the class choice. The account prefix is tested on account lines alone, so a
// sum stays visible even when none of its accounts match.
bool TfmEAKontozuordnungEdit2D::SelVisible(const TEAGliederungEx* z) const
{
    const TEAGliederungSubAllowed s = z->Rec().LSubAllowed_Nr();
    if (s != gaAlle) {
        const bool guv = istGuV(s);
        if (guv && !(rbAufwandErtrag->isChecked() || rbAlle->isChecked()))
            return false;
        if (!guv && !(rbAktivPassiv->isChecked() || rbAlle->isChecked()))
            return false;
    }
    const QString klasse = edKontoklasse->text().trimmed();
    if (IstKontoZeile(z) && !klasse.isEmpty())
        return Ktonr(z->Rec().fKonto_ID).startsWith(klasse);
    return true;
}

void TfmEAKontozuordnungEdit2D::KontoklassenFilter()
{
    vtvGuV->setVisible(rbAlle->isChecked() || rbAufwandErtrag->isChecked());
    vtvBilanz->setVisible(rbAlle->isChecked() || rbAktivPassiv->isChecked());
    // Both sides are rebuilt, since the radio buttons also decide what SelVisible lets through,
    // not just which list is shown.
    RefreshLeftTree();
    RefreshRightTrees();
}

void TfmEAKontozuordnungEdit2D::KontoklasseGeaendert()
{
    // Fetched before the refresh, because the rebuild renews the models and their old indexes are
    // no use afterwards; the line pointers serve to find the new ones.
    const auto vorherGuV = Markierte(vtvGuV);
    const auto vorherBilanz = Markierte(vtvBilanz);
    RefreshLeftTree();
    RefreshRightTrees();
    if (!edKontoklasse->text().isEmpty())
        vtvGliederung->expandAll();
    const std::pair<TCVirtualStringTree*, const std::vector<TEAGliederungEx*>*> listen[] = {{vtvGuV, &vorherGuV}, {vtvBilanz, &vorherBilanz}};
    // Only the first formerly marked line matters: if it still passes the filter it is scrolled to
    // the centre, otherwise the list goes to its first row. An empty list is left alone.
    for (const auto& [v, vorher] : listen) {
        const QModelIndex i = vorher->empty() ? QModelIndex() : ModellVon(v)->IndexVon(vorher->front());
        if (i.isValid())
            v->scrollTo(i, QAbstractItemView::PositionAtCenter);
        else if (v->model()->rowCount() > 0)
            v->scrollTo(v->model()->index(0, 0));
    }
}

void TfmEAKontozuordnungEdit2D::AlleKontenSortieren()
{
    // The lists are emptied before any line is moved, so they do not show positions that are just
    // changing.
    ClearRightTrees();
    // Every sum's accounts in account order, the unassigned ones too.
    std::function<void(TEAGliederungEx*)> sortiere = [&](TEAGliederungEx* p) {
        // The accounts are gathered first and moved only after the loop over the children; sums
        // are descended into and are not themselves reordered.
        std::vector<TEAGliederungEx*> konten;
        for (TEAGliederungEx* k : p->Lebende()) {
            if (IstKontoZeile(k))
                konten.push_back(k);
            else
                sortiere(k);
        }
        std::vector<TEAGliederungEx*> sortiert = konten;
        std::stable_sort(sortiert.begin(), sortiert.end(), [this](TEAGliederungEx* a, TEAGliederungEx* b) {
            return Ktonr(a->Rec().fKonto_ID) < Ktonr(b->Rec().fKonto_ID);
        });
        // A parent already in order is not touched. For 3000, 1000, 2000 all three are
        // transferred, in the order 1000, 2000, 3000. The stable sort keeps equal numbers in
        // place, so they alone never cause a move.
        if (sortiert != konten)
            for (TEAGliederungEx* k : sortiert)
                k->TransferTo(p);
    };
    sortiere(EAGliederung());
    LoadBalances();
    RefreshLeftTree();
    RefreshRightTrees();
}

void TfmEAKontozuordnungEdit2D::Loeschen(QTreeView* liste)
{
    // The command's "löschen" takes the marked accounts out of their assignment; the side passed
    // along is gaAufwand for vtvGuV and gaAktiv for vtvBilanz, except in the one-sided kinds.
    UnassignSelected(liste, listenSeite(liste == vtvGuV));
}

void TfmEAKontozuordnungEdit2D::Suchen(QTreeView* liste)
{
    const auto sel = Markierte(liste);
    // None or several marked lines end the command with a message. The search below relies on the
    // abort leaving this method, as front() needs an element.
    if (sel.size() != 1) {
        EAGldKatalogMeldung(3310, QStringLiteral("Es muss genau EIN Datensatz markiert sein!"));
        AbortWithTransaction(QStringLiteral("TfmEAKontozuordnungEdit2D.SearchSelected"));
    }
    SuchenNachKonto(vtvGliederung, sel.front()->Rec().fKonto_ID);
}
