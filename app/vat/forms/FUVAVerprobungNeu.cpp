/*
 * Shows a reconciliation as a lazy tree of three levels under an invisible root: fields, their tax
 * rates, and the single movements. The dialog owns the manager holding the figures, and the model
 * only wraps the manager's objects in nodes, so the manager must be started before the tree is
 * filled and must outlive its use by the view. Nodes are made when the view first asks for a
 * parent's rows, and movement data is read once per id and then kept. Sorting reorders the nodes
 * and never touches the manager's data.
 */
#include "app/vat/forms/FUVAVerprobungNeu.h"

#include "app/booking/FJournalSucheD.h"
#include "app/vat/UVABerechnung.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBewegung.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <array>
#include <set>

namespace {

// Markers that stand in Mwst_Prozent in place of a real rate. satzText turns them into "div" and
// "!!!", and text leaves the deviation of such a rate group blank.
const Currency kAlleSaetze(-1);
const Currency kAndereSaetze(-2);

QString betragText(Currency c) { return c == Currency() ? QStringLiteral("-") : FormatCurr(QStringLiteral("#,##0.00"), c); }

QString satzText(Currency p)
{
    if (p == kAndereSaetze)
        return QStringLiteral("!!!");
    if (p == kAlleSaetze)
        return QStringLiteral("div");
    return FormatCurr(QStringLiteral("#0.##"), p) + u'%';
}

// Right alignment makes plain whole numbers compare by value, as a space sorts before any digit: "
// 900" comes before "1000". Texts longer than 40 characters are left as they are.
QString rechts40(const QString& s) { return s.rightJustified(40, u' '); }

// Amounts compare as texts of equal length that order as the numbers do: a plain right-aligned
// text would put -30.00 between 10.00 and 100.00.
QString sortBetrag(Currency c)
{
    // Flipping the sign bit maps the signed range onto the unsigned one in the same order: raw -1
    // becomes 9223372036854775807, 0 becomes 9223372036854775808. Twenty digits hold the largest
    // 64-bit value, so zero padding gives every amount the same length.
    const int64_t raw = c.Raw();
    const uint64_t versetzt = uint64_t(raw) ^ (uint64_t(1) << 63);
    return QStringLiteral("%1").arg(versetzt, 20, 10, QLatin1Char('0')).rightJustified(40, u' ');
}

bool istBetragsspalte(int spalte)
{
    using M = TUVAVerprobungNeuModell;
    return spalte == M::Basis || spalte == M::Steuer || spalte == M::Prozentsatz || spalte == M::Abweichung;
}

} // namespace

TUVAVerprobungNeuModell::TUVAVerprobungNeuModell(const TUVAVerprobungNeuMgr& mgr, QObject* parent)
    : QAbstractItemModel(parent), FMgr(mgr)
{
}

// Until this runs the root reports no children, so the view cannot build nodes from a manager that
// is still empty. The reset signals are needed because existing indexes carry node pointers, which
// clearing FKnoten makes invalid; the fresh root also drops its child list and its kinderDa mark.
void TUVAVerprobungNeuModell::Aktivieren()
{
    beginResetModel();
    FAktiv = true;
    FKnoten.clear();
    FWurzel = Knoten();
    endResetModel();
}

TUVAVerprobungNeuModell::Knoten* TUVAVerprobungNeuModell::knoten(const QModelIndex& i) const
{
    return i.isValid() ? static_cast<Knoten*>(i.internalPointer()) : &FWurzel;
}

// Counts without making nodes, so the view can ask whether a row opens at little cost. For a rate
// group the stored Anzahl is used instead of calling Detail(); it must agree with the size of
// Detail(), because kinder reads that many elements.
int TUVAVerprobungNeuModell::anzahlKinder(const Knoten& k) const
{
    switch (k.art) {
    case aWurzel: return FAktiv ? int(FMgr.Kennzeichen().size()) : 0;
    case aKennz: return int(static_cast<const TUVAVerprobungNeuKennz*>(k.obj)->Proz.size());
    case aProz: return static_cast<const TUVAVerprobungNeuProz*>(k.obj)->Anzahl;
    case aDetail: return 0;
    }
    return 0;
}

// Builds the nodes of one parent on first use and returns the same list afterwards.
const std::vector<TUVAVerprobungNeuModell::Knoten*>& TUVAVerprobungNeuModell::kinder(Knoten& k) const
{
    if (k.kinderDa)
        return k.kinder;
    k.kinderDa = true;
    const int n = anzahlKinder(k);
    k.kinder.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Nodes refer to each other by address, through eltern, kinder and the internal pointer of
        // each index, so adding one must not move those already made. This holds for k too, which
        // may itself live in FKnoten.
        Knoten& neu = FKnoten.emplace_back();
        neu.eltern = &k;
        switch (k.art) {
        case aWurzel:
            neu.art = aKennz;
            neu.obj = FMgr.Kennzeichen()[size_t(i)].get();
            break;
        case aKennz:
            neu.art = aProz;
            neu.obj = static_cast<const TUVAVerprobungNeuKennz*>(k.obj)->Proz[size_t(i)].get();
            break;
        default:
            // Only a rate group gets here, since a movement has no children and the loop does not
            // run for it. The node keeps the address of the element, so the list behind Detail()
            // must stay unchanged while nodes exist.
            neu.art = aDetail;
            neu.obj = &static_cast<const TUVAVerprobungNeuProz*>(k.obj)->Detail()[size_t(i)];
            break;
        }
        k.kinder.push_back(&neu);
    }
    // Rows made late take on the sort order already chosen. The call is needed without any sorting
    // as well, because it numbers the rows.
    kinderSortieren(k);
    return k.kinder;
}

void TUVAVerprobungNeuModell::kinderSortieren(Knoten& k) const
{
    if (FSort[0].spalte >= 0 && k.kinder.size() > 1) {
        // Each row's sort texts once; a movement's are read from the books on the first ask.
        std::vector<std::pair<Knoten*, std::array<QString, 3>>> zeilen;
        zeilen.reserve(k.kinder.size());
        for (Knoten* kind : k.kinder) {
            std::array<QString, 3> t;
            for (int s = 0; s < 3; ++s)
                if (FSort[s].spalte >= 0)
                    t[size_t(s)] = sortText(*kind, FSort[s].spalte);
            zeilen.emplace_back(kind, std::move(t));
        }
        // Compares by up to three columns, the latest chosen first, and stops at the first unused
        // key. Rows equal in all keys keep their present order, in descending direction too,
        // because only unequal texts are swapped.
        std::stable_sort(zeilen.begin(), zeilen.end(), [this](const auto& a, const auto& b) {
            for (int s = 0; s < 3 && FSort[s].spalte >= 0; ++s) {
                const int c = QString::compare(a.second[size_t(s)], b.second[size_t(s)], Qt::CaseSensitive);
                if (c != 0)
                    return FSort[s].aufsteigend ? c < 0 : c > 0;
            }
            return false;
        });
        for (size_t i = 0; i < zeilen.size(); ++i)
            k.kinder[i] = zeilen[i].first;
    }
    // index and parent rely on zeile being the node's place in its parent's list, so it is renewed
    // after every reordering.
    for (size_t i = 0; i < k.kinder.size(); ++i)
        k.kinder[i]->zeile = int(i);
}

void TUVAVerprobungNeuModell::Sortieren(int spalte)
{
    if (spalte < 0 || spalte >= Spalten)
        return;
    // A second click on the leading column turns its direction; another column moves to the front
    // and pushes the older keys back. Clicking Konto and then Basis sorts by Basis, and by Konto
    // where Basis is equal. A column may stand twice, but the later entry can no longer decide
    // anything.
    if (FSort[0].spalte == spalte) {
        FSort[0].aufsteigend = !FSort[0].aufsteigend;
    } else {
        FSort[2] = FSort[1];
        FSort[1] = FSort[0];
        FSort[0] = {spalte, true};
    }
    WaitStart();
    const auto warten = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Sortieren..."));
    // Views may save their selection and open rows as persistent indexes in answer to this signal,
    // so the list is fetched only afterwards. The nodes are remembered because they stay the same
    // while their row numbers change.
    emit layoutAboutToBeChanged();
    const QModelIndexList vorher = persistentIndexList();
    std::vector<Knoten*> knotenVorher;
    knotenVorher.reserve(size_t(vorher.size()));
    for (const QModelIndex& i : vorher)
        knotenVorher.push_back(knoten(i));
    // Only rows made so far are sorted now; the others sort when the tree first asks for them.
    if (FWurzel.kinderDa)
        kinderSortieren(FWurzel);
    // Sorting makes no new nodes, so FKnoten does not grow during this loop.
    for (Knoten& k : FKnoten)
        if (k.kinderDa)
            kinderSortieren(k);
    // Must match vorher entry by entry: same node and column, new row. Without this the selection
    // and the open branches would stick to row positions instead of following their rows.
    QModelIndexList nachher;
    nachher.reserve(vorher.size());
    for (int i = 0; i < vorher.size(); ++i)
        nachher << createIndex(knotenVorher[size_t(i)]->zeile, vorher[i].column(), knotenVorher[size_t(i)]);
    changePersistentIndexList(vorher, nachher);
    emit layoutChanged();
}

// Appends the movement ids below a row of any level; the root adds none. Ids can repeat, for
// instance when a field and one of its movements are both selected, and the caller has to remove
// the duplicates.
void TUVAVerprobungNeuModell::BewegungenSammeln(const QModelIndex& i, std::vector<int32_t>& ids) const
{
    const Knoten* k = knoten(i);
    const auto proz = [&ids](const TUVAVerprobungNeuProz& p) {
        for (const TUVAVerprobungNeuDetail& d : p.Detail())
            ids.push_back(d.UVAVerpDatenDetail->KontoBewegung_ID);
    };
    switch (k->art) {
    case aKennz:
        for (const auto& p : static_cast<const TUVAVerprobungNeuKennz*>(k->obj)->Proz)
            proz(*p);
        break;
    case aProz: proz(*static_cast<const TUVAVerprobungNeuProz*>(k->obj)); break;
    case aDetail: ids.push_back(static_cast<const TUVAVerprobungNeuDetail*>(k->obj)->UVAVerpDatenDetail->KontoBewegung_ID); break;
    case aWurzel: break;
    }
}

// Reads a movement on the first request and keeps it by id. A failed read is kept too, as an entry
// with empty texts, so it is not tried again for each repaint.
const TUVAVerprobungNeuModell::Bewegung& TUVAVerprobungNeuModell::bewegung(int32_t id) const
{
    auto it = FBewegungen.find(id);
    if (it != FBewegungen.end())
        return it->second;
    Bewegung b;
    TKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyID(id);
    kb.GetPB()->Curr();
    if (kb.GetPB()->status() == 0) {
        // Two forms of the date: as shown, 03.02.2024 would sort before 15.01.2024, while 20240203
        // and 20240115 compare correctly.
        const QDate datum = kb.LBelegdatum().ToDate();
        b.datum = datum.toString(QStringLiteral("dd.MM.yyyy"));
        b.datumSort = datum.toString(QStringLiteral("yyyyMMdd"));
        b.nummer = kb.LBelegnummer().trimmed();
        // The stored copy is padded so that numeric numbers sort by value.
        b.nummerAlt = kb.LBelegnummer_Alt();
        // The period is a number of the form yyyymm: 202403 gives 03 from the remainder and 2024
        // from the division, shown as "03.2024". Zero or less leaves both texts empty.
        const int32_t p = kb.fMwst_Periode;
        if (p > 0) {
            b.periode = QStringLiteral("%1.%2").arg(p % 100, 2, 10, QLatin1Char('0')).arg(p / 100, 4, 10, QLatin1Char('0'));
            b.periodeSort = QString::number(p);
        }
    }
    return FBewegungen.emplace(id, std::move(b)).first->second;
}

// What a column shows depends on the level. A field row shows only its code; its sums stay hidden,
// though sortText does order fields by them. Date, number and period of a movement trigger the
// read in bewegung, so showing a row may access the database.
QString TUVAVerprobungNeuModell::text(const Knoten& k, int spalte) const
{
    switch (k.art) {
    case aKennz: {
        const auto& f = *static_cast<const TUVAVerprobungNeuKennz*>(k.obj);
        return spalte == Kennzeichen ? UVAVerprobungFeldText(f.UVA_Kennzeichen) : QString();
    }
    case aProz: {
        const auto& p = *static_cast<const TUVAVerprobungNeuProz*>(k.obj);
        const bool marke = p.Mwst_Prozent == kAlleSaetze || p.Mwst_Prozent == kAndereSaetze;
        switch (spalte) {
        case Kennzeichen: case Prozentsatz: return satzText(p.Mwst_Prozent);
        case Basis: return betragText(p.Netto);
        case Steuer: return betragText(p.Mwst);
        case Abweichung: return marke ? QString() : betragText(p.Abw());
        default: return QString();
        }
    }
    case aDetail: {
        const auto& d = *static_cast<const TUVAVerprobungNeuDetail*>(k.obj);
        const TUVAVerpDaten& e = *d.UVAVerpDaten;
        switch (spalte) {
        case Kennzeichen: return UVASteuerArtKurz(e.UVA_Detail_Steuer_Art) + QString::number(e.UVA_Detail_Code);
        case Basis: return betragText(d.Netto());
        case Steuer: return betragText(d.Mwst());
        case Prozentsatz: return satzText(e.Mwst_Prozent);
        case Abweichung: return betragText(d.Abw());
        case Belegdatum: return bewegung(d.UVAVerpDatenDetail->KontoBewegung_ID).datum;
        case Belegnummer: return bewegung(d.UVAVerpDatenDetail->KontoBewegung_ID).nummer;
        case MwstPeriode: return bewegung(d.UVAVerpDatenDetail->KontoBewegung_ID).periode;
        case Konto: return e.Ktonr;
        default: return QString();
        }
    }
    case aWurzel: break;
    }
    return QString();
}

// Gives the text by which siblings are compared. A column without meaning at a level returns an
// empty text, so its rows tie and keep their order: sorting by Belegdatum rearranges movements but
// neither fields nor rates.
QString TUVAVerprobungNeuModell::sortText(const Knoten& k, int spalte) const
{
    if (k.art == aKennz) {
        const auto& f = *static_cast<const TUVAVerprobungNeuKennz*>(k.obj);
        switch (spalte) {
        // Padded so that a field "22" comes before "100".
        case Kennzeichen: return f.UVA_Kennzeichen.rightJustified(10, u' ');
        case Basis: return sortBetrag(f.SummeNetto);
        case Steuer: return sortBetrag(f.SummeMwst);
        case Abweichung: return sortBetrag(f.SummeAbw);
        default: return QString();
        }
    }
    if (k.art == aProz) {
        const auto& p = *static_cast<const TUVAVerprobungNeuProz*>(k.obj);
        switch (spalte) {
        case Kennzeichen: return satzText(p.Mwst_Prozent);
        case Basis: return sortBetrag(p.Netto);
        case Steuer: return sortBetrag(p.Mwst);
        // The negative markers come before every rate from zero upwards.
        case Prozentsatz: return sortBetrag(p.Mwst_Prozent);
        case Abweichung: return sortBetrag(p.Abw());
        default: return QString();
        }
    }
    if (k.art == aDetail) {
        const auto& d = *static_cast<const TUVAVerprobungNeuDetail*>(k.obj);
        switch (spalte) {
        case Basis: return sortBetrag(d.Netto());
        case Steuer: return sortBetrag(d.Mwst());
        case Prozentsatz: return sortBetrag(d.UVAVerpDaten->Mwst_Prozent);
        case Abweichung: return sortBetrag(d.Abw());
        case Belegdatum: return bewegung(d.UVAVerpDatenDetail->KontoBewegung_ID).datumSort;
        case Belegnummer: return bewegung(d.UVAVerpDatenDetail->KontoBewegung_ID).nummerAlt;
        case MwstPeriode: return bewegung(d.UVAVerpDatenDetail->KontoBewegung_ID).periodeSort;
        case Konto: return rechts40(d.UVAVerpDaten->Ktonr);
        default: return text(k, spalte);
        }
    }
    return QString();
}

QModelIndex TUVAVerprobungNeuModell::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= Spalten || row < 0)
        return {};
    // Asking for one index makes the nodes of all rows under that parent, in sorted order.
    Knoten* k = knoten(parent);
    const auto& liste = kinder(*k);
    return size_t(row) < liste.size() ? createIndex(row, column, liste[size_t(row)]) : QModelIndex();
}

QModelIndex TUVAVerprobungNeuModell::parent(const QModelIndex& child) const
{
    // An invalid index leads to the root, which has no parent. Fields hang directly under the root
    // and therefore also report an invalid parent, as Qt expects for top-level rows.
    const Knoten* k = knoten(child);
    if (!child.isValid() || !k->eltern || k->eltern == &FWurzel)
        return {};
    return createIndex(k->eltern->zeile, 0, k->eltern);
}

int TUVAVerprobungNeuModell::rowCount(const QModelIndex& parent) const
{
    // By Qt convention only column 0 carries children. The invalid root index has column -1 and
    // passes this check.
    if (parent.column() > 0)
        return 0;
    return anzahlKinder(*knoten(parent));
}

int TUVAVerprobungNeuModell::columnCount(const QModelIndex&) const { return Spalten; }

bool TUVAVerprobungNeuModell::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TUVAVerprobungNeuModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(*knoten(index), index.column());
    if (role == Qt::TextAlignmentRole && istBetragsspalte(index.column()))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TUVAVerprobungNeuModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Indexed by column number, so the order must follow the column enum, and a new column needs
    // its title here.
    static const char* const titel[] = {"Kennzeichen", "Basis",        "Steuer", "Prozentsatz", "Abweichung",
                                        "Belegdatum",  "Belegnummer", "Mwst-Periode", "Konto"};
    if (orientation != Qt::Horizontal || section < 0 || section >= Spalten)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(titel[section]);
    if (role == Qt::TextAlignmentRole && istBetragsspalte(section))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

TfmUVAVerprobungNeu::TfmUVAVerprobungNeu(QWidget* owner) : TFormBase(owner), FMgr(std::make_unique<TUVAVerprobungNeuMgr>())
{
    setObjectName(QStringLiteral("fmUVAVerprobungNeu"));
    setWindowTitle(QStringLiteral("UVA Verprobung"));
    resize(900, 600);
    auto* v = new QVBoxLayout(this);
    FModell = new TUVAVerprobungNeuModell(*FMgr, this);
    tvVerprobung = new QTreeView(this);
    tvVerprobung->setObjectName(QStringLiteral("tvVerprobung"));
    // Equal rows let the tree ask only the rows it shows.
    tvVerprobung->setUniformRowHeights(true);
    tvVerprobung->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvVerprobung->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvVerprobung->setModel(FModell);
    // Stays disabled until baumFuellen has activated the model.
    tvVerprobung->setEnabled(false);
    tvVerprobung->header()->setSectionsClickable(true);
    tvVerprobung->header()->setSortIndicatorShown(true);
    tvVerprobung->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // The model keeps the sort keys itself, so the click goes to Sortieren instead of the tree's
    // own sorting. The indicator is then set from the model, because the header switches its arrow
    // on its own at a click.
    connect(tvVerprobung->header(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        TApplication::Instance().Guard(this, [this, spalte] {
            FModell->Sortieren(spalte);
            tvVerprobung->header()->setSortIndicator(FModell->SortSpalte(0),
                                                     FModell->SortAufsteigend(0) ? Qt::AscendingOrder : Qt::DescendingOrder);
        });
    });
    v->addWidget(tvVerprobung, 1);

    miJournalsuche = new QAction(QStringLiteral("in Journalsuche anzeigen..."), this);
    miJournalsuche->setObjectName(QStringLiteral("miJournalsuche"));
    miJournalsuche->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    miJournalsuche->setShortcutContext(Qt::WindowShortcut);
    miSchliessen = new QAction(QStringLiteral("Schließen"), this);
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    miSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    miSchliessen->setShortcutContext(Qt::WindowShortcut);
    // Added to the form so the shortcuts work in the whole window, and to the tree because its
    // context menu is made up of the tree's own actions.
    addAction(miJournalsuche);
    addAction(miSchliessen);
    tvVerprobung->setContextMenuPolicy(Qt::ActionsContextMenu);
    tvVerprobung->addAction(miJournalsuche);
    tvVerprobung->addAction(miSchliessen);
    connect(miJournalsuche, &QAction::triggered, this,
            [this] { TApplication::Instance().Guard(this, [this] { inJournalsucheAnzeigen(); }); });
    connect(miSchliessen, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });

    auto* knoepfe = new QHBoxLayout;
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(nbSchliessen);
    v->addLayout(knoepfe);
    connect(nbSchliessen, &QPushButton::clicked, miSchliessen, &QAction::trigger);
}

// FMgr is destroyed right after this body, whereas the model and the tree are child objects that
// Qt deletes later, in the base class. Detaching the model here keeps the view from reaching freed
// data in between.
TfmUVAVerprobungNeu::~TfmUVAVerprobungNeu()
{
    // The tree's rows point into the manager's tree.
    tvVerprobung->setModel(nullptr);
}

void TfmUVAVerprobungNeu::showEvent(QShowEvent* e)
{
    TFormBase::showEvent(e);
    // The rows come after the window stands, from the event loop.
    if (!FGefuellt)
        QTimer::singleShot(0, this, [this] { baumFuellen(); });
}

void TfmUVAVerprobungNeu::baumFuellen()
{
    // Several show events may each queue a call before the first one runs; only the first fills
    // the tree.
    if (FGefuellt)
        return;
    FGefuellt = true;
    // Has to come before rowCount, which would otherwise return 0 and leave nothing to expand.
    // Likewise the tree is enabled before it is given the focus, as a disabled widget does not
    // accept it.
    FModell->Aktivieren();
    tvVerprobung->setEnabled(true);
    // The fields stand open with their rate groups; the movements show on demand.
    for (int i = 0, n = FModell->rowCount(); i < n; ++i)
        tvVerprobung->expand(FModell->index(i, 0));
    if (FModell->rowCount() > 0)
        tvVerprobung->setCurrentIndex(FModell->index(0, 0));
    tvVerprobung->setFocus();
}

void TfmUVAVerprobungNeu::inJournalsucheAnzeigen()
{
    // The inner block ends the wait display before the journal search opens, even if collecting
    // throws.
    std::vector<int32_t> ids;
    {
        WaitStart();
        const auto warten = qScopeGuard([] { WaitStop(); });
        WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Auswahl anzeigen..."));
        for (const QModelIndex& i : tvVerprobung->selectionModel()->selectedRows())
            FModell->BewegungenSammeln(i, ids);
        // A movement stands under every field of its entry: once in the list is enough.
        std::set<int32_t> gesehen;
        // insert reports false for an id already seen, so the first occurrence stays in its place:
        // 5, 7, 5, 9 becomes 5, 7, 9.
        ids.erase(std::remove_if(ids.begin(), ids.end(), [&gesehen](int32_t id) { return !gesehen.insert(id).second; }),
                  ids.end());
    }
    if (!ids.empty())
        TfmJournalSucheD::ShowSingleKBList(ids);
}

void UVAVerprobungNeuZeigen(TUVABerechnung& b)
{
    TfmUVAVerprobungNeu f;
    // The manager only borrows the return, which must live until the modal dialog closes. Start
    // has to run before ShowModal, since the tree reads the manager's fields soon after the window
    // appears.
    f.Mgr().UVABerechnung = &b;
    f.Mgr().Start();
    f.ShowModal();
}
