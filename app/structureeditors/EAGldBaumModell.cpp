/*
 * Shows lines of a structure as a tree and turns drags between trees into a drop order for the
 * editor. Neu() asks the callbacks for lines and builds a node for each; model indexes and the
 * line lookup then point at these nodes until the next build. A drag packs the addresses of the
 * lines into a payload, which the receiving model checks against the living models and their
 * nodes. The model moves nothing itself: it works out target and position and leaves the change to
 * the Drop callback.
 */
#include "app/structureeditors/EAGldBaumModell.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QSet>
#include <QtGui/QFont>
#include <QtGui/QPixmap>

#include <algorithm>

namespace {

// The models alive in this process: a payload names its source model, which must still exist.
QSet<const TEAGldBaumModell*>& lebendeModelle()
{
    // Created on first use, so it is ready for the first model. Constructor and destructor keep it
    // up to date.
    static QSet<const TEAGldBaumModell*> s;
    return s;
}

} // namespace

TEAGldZustandsBilder::TEAGldZustandsBilder(std::initializer_list<QColor> farben)
{
    for (const QColor& c : farben) {
        QPixmap p(10, 10);
        p.fill(c);
        fBilder.emplace_back(p);
    }
}

// With three images, number 7 shows the last and -1 the first. The list needs at least one colour.
const QIcon& TEAGldZustandsBilder::Bild(int nr) const { return fBilder[size_t(std::clamp(nr, 0, int(fBilder.size()) - 1))]; }

TEAGldBaumModell::TEAGldBaumModell(int spalten, QObject* parent) : QAbstractItemModel(parent), fSpalten(spalten)
{
    lebendeModelle().insert(this);
}

TEAGldBaumModell::~TEAGldBaumModell() { lebendeModelle().remove(this); }

// Adds the nodes below k, depth first. Each node is allocated on its own, so its address stays
// valid while the list of children grows; indexes, parent links and fIndex rely on that.
void TEAGldBaumModell::baue(TKnoten& k)
{
    if (!k.zeile || !Kinder)
        return;
    for (TEAGliederungEx* z : Kinder(k.zeile)) {
        auto n = std::make_unique<TKnoten>();
        n->zeile = z;
        n->parent = &k;
        n->reihe = int(k.kinder.size());
        fIndex.insert(z, n.get());
        baue(*n);
        k.kinder.push_back(std::move(n));
    }
    // The replacement node always comes last and is not entered in fIndex, so a lookup by line
    // finds the line's real node.
    if (HatErsatz && HatErsatz(k.zeile)) {
        auto n = std::make_unique<TKnoten>();
        n->zeile = k.zeile;
        n->parent = &k;
        n->reihe = int(k.kinder.size());
        n->ersatz = true;
        k.kinder.push_back(std::move(n));
    }
}

void TEAGldBaumModell::Neu()
{
    // The old nodes are destroyed here, and views still hold indexes that point at them. The reset
    // tells the views to drop those.
    beginResetModel();
    fWurzel.kinder.clear();
    fIndex.clear();
    if (Wurzeln) {
        for (TEAGliederungEx* z : Wurzeln()) {
            auto n = std::make_unique<TKnoten>();
            n->zeile = z;
            n->parent = &fWurzel;
            n->reihe = int(fWurzel.kinder.size());
            fIndex.insert(z, n.get());
            baue(*n);
            fWurzel.kinder.push_back(std::move(n));
        }
    }
    for (auto it = fKopiert.begin(); it != fKopiert.end();)
        it = fIndex.contains(*it) ? std::next(it) : fKopiert.erase(it);
    endResetModel();
}

void TEAGldBaumModell::SetKopiert(const QSet<const TEAGliederungEx*>& zeilen)
{
    if (zeilen == fKopiert)
        return;
    fKopiert = zeilen;
    Neuzeichnen();
}

void TEAGldBaumModell::Neuzeichnen()
{
    if (!fWurzel.kinder.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, fSpalten - 1));
    // Rows below the top level repaint with their view; a layout change reaches them all.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

TEAGldBaumModell::TKnoten* TEAGldBaumModell::knoten(const QModelIndex& i) const
{
    // An invalid index stands for the invisible root, which lets the callers treat top nodes like
    // all others.
    return i.isValid() ? static_cast<TKnoten*>(i.internalPointer()) : const_cast<TKnoten*>(&fWurzel);
}

QModelIndex TEAGldBaumModell::IndexVon(const TEAGliederungEx* zeile) const
{
    TKnoten* k = fIndex.value(zeile);
    return k ? createIndex(k->reihe, 0, k) : QModelIndex();
}

TEAGliederungEx* TEAGldBaumModell::Zeile(const QModelIndex& index) const { return index.isValid() ? knoten(index)->zeile : nullptr; }

bool TEAGldBaumModell::IstErsatz(const QModelIndex& index) const { return index.isValid() && knoten(index)->ersatz; }

QModelIndex TEAGldBaumModell::ErsatzIndexVon(const TEAGliederungEx* zeile) const
{
    TKnoten* k = fIndex.value(zeile);
    return k && !k->kinder.empty() && k->kinder.back()->ersatz ? createIndex(k->kinder.back()->reihe, 0, k->kinder.back().get())
                                                               : QModelIndex();
}

QModelIndex TEAGldBaumModell::index(int row, int column, const QModelIndex& parent) const
{
    const TKnoten* p = knoten(parent);
    if (row < 0 || column < 0 || column >= fSpalten || row >= int(p->kinder.size()))
        return {};
    return createIndex(row, column, p->kinder[size_t(row)].get());
}

QModelIndex TEAGldBaumModell::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    TKnoten* p = knoten(child)->parent;
    // Top nodes hang below fWurzel, which no view sees, so their parent is the invalid index.
    if (!p || p == &fWurzel)
        return {};
    return createIndex(p->reihe, 0, p);
}

int TEAGldBaumModell::rowCount(const QModelIndex& parent) const
{
    // Only the first column carries children, as Qt's tree views expect.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(knoten(parent)->kinder.size());
}

int TEAGldBaumModell::columnCount(const QModelIndex&) const { return fSpalten; }

QVariant TEAGldBaumModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !Daten)
        return {};
    const TEAGliederungEx* z = knoten(index)->zeile;
    if (knoten(index)->ersatz)
        return ErsatzDaten ? ErsatzDaten(knoten(index)->zeile, index.column(), role) : QVariant();
    QVariant v = Daten(knoten(index)->zeile, index.column(), role);
    if (role == Qt::FontRole && fKopiert.contains(z)) {
        // The font from the callback is kept and only made italic, so bold or coloured settings of
        // the editor survive.
        QFont f = v.canConvert<QFont>() ? v.value<QFont>() : QFont();
        f.setItalic(true);
        return f;
    }
    return v;
}

bool TEAGldBaumModell::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != 0 || !Umbenennen || knoten(index)->ersatz)
        return false;
    TEAGliederungEx* z = knoten(index)->zeile;
    if (Editierbar && !Editierbar(z))
        return false;
    Umbenennen(z, value.toString());
    // The index is used after the callback, so Umbenennen must not rebuild the nodes.
    emit dataChanged(index, index);
    return true;
}

QVariant TEAGldBaumModell::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < Ueberschriften.size())
        return Ueberschriften[section];
    return {};
}

Qt::ItemFlags TEAGldBaumModell::flags(const QModelIndex& index) const
{
    // The empty area and the gaps between top nodes have an invalid index, and drops there need
    // this flag.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (knoten(index)->ersatz)
        return f;
    TEAGliederungEx* z = knoten(index)->zeile;
    if (Ziehbar && Ziehbar(z))
        f |= Qt::ItemIsDragEnabled;
    if (index.column() == 0 && Editierbar && Editierbar(z))
        f |= Qt::ItemIsEditable;
    return f;
}

QStringList TEAGldBaumModell::mimeTypes() const { return {QString::fromLatin1(kEAGldMimeTyp)}; }

QMimeData* TEAGldBaumModell::MimeFuer(const std::vector<TEAGliederungEx*>& zeilen) const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // The payload holds the address of this model, the number of lines, then their addresses. It
    // means something only within this process.
    s << quintptr(this) << quint32(zeilen.size());
    for (TEAGliederungEx* z : zeilen)
        s << quintptr(z);
    auto* m = new QMimeData;
    m->setData(QString::fromLatin1(kEAGldMimeTyp), bytes);
    return m;
}

QMimeData* TEAGldBaumModell::mimeData(const QModelIndexList& indexes) const
{
    // Tree order: depth-first position of every selected node, one entry per line.
    std::vector<std::pair<std::vector<int>, TEAGliederungEx*>> sortiert;
    QSet<TEAGliederungEx*> gesehen;
    for (const QModelIndex& i : indexes) {
        TKnoten* k = knoten(i);
        // A replacement node is no line of its own.
        if (!i.isValid() || k->ersatz || gesehen.contains(k->zeile))
            continue;
        gesehen.insert(k->zeile);
        // The path lists the positions from the top: the second child of the first top node is {0,
        // 1}. Compared element by element it sorts after {0} and before {1}, which is the order on
        // screen. A row selected in several columns is taken once.
        std::vector<int> pfad;
        for (TKnoten* p = k; p && p != &fWurzel; p = p->parent)
            pfad.insert(pfad.begin(), p->reihe);
        sortiert.emplace_back(std::move(pfad), k->zeile);
    }
    std::sort(sortiert.begin(), sortiert.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TEAGliederungEx*> zeilen;
    for (const auto& [pfad, z] : sortiert)
        zeilen.push_back(z);
    return MimeFuer(zeilen);
}

bool TEAGldBaumModell::dropAuslegen(const QMimeData* data, int row, const QModelIndex& parent, TEAGldDrop& drop) const
{
    if (!data || !data->hasFormat(QString::fromLatin1(kEAGldMimeTyp)))
        return false;
    QDataStream s(data->data(QString::fromLatin1(kEAGldMimeTyp)));
    quintptr quelle = 0;
    quint32 anzahl = 0;
    s >> quelle >> anzahl;
    // The address is only compared with the living models at first; it is followed only after it
    // was found there.
    const auto* modell = reinterpret_cast<const TEAGldBaumModell*>(quelle);
    if (s.status() != QDataStream::Ok || !lebendeModelle().contains(modell) || anzahl == 0 || anzahl > 1000000)
        return false;
    drop.quelle = modell;
    for (quint32 i = 0; i < anzahl; ++i) {
        quintptr p = 0;
        s >> p;
        auto* z = reinterpret_cast<TEAGliederungEx*>(p);
        // Only lines the source still shows: a stale payload moves nothing.
        if (s.status() != QDataStream::Ok || !modell->fIndex.contains(z))
            return false;
        drop.zeilen.push_back(z);
    }
    const TKnoten* p = knoten(parent);
    // A row below 0 means the drop hit the node itself. On a replacement node the lines go to the
    // line it refers to.
    if (row < 0 || p->kinder.empty()) {
        if (!parent.isValid())
            return false;
        drop.ziel = p->zeile;
        drop.modus = eaLetztesKind;
    } else if (row >= int(p->kinder.size() - 1) && p->kinder.back()->ersatz) {
        // Beside the replacement node: the lines go last among the line's own children.
        drop.ziel = p->zeile;
        drop.modus = eaLetztesKind;
    } else if (row < int(p->kinder.size())) {
        // With three ordinary children, row 1 means before the second and row 3 after the last.
        drop.ziel = p->kinder[size_t(row)]->zeile;
        drop.modus = eaVor;
    } else {
        drop.ziel = p->kinder.back()->zeile;
        drop.modus = eaNach;
    }
    return true;
}

bool TEAGldBaumModell::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) const
{
    TEAGldDrop d;
    // Uses the same interpretation as the drop itself, so the view offers only places that
    // dropMimeData would accept too.
    return dropAuslegen(data, row, parent, d) && (!DropErlaubt || DropErlaubt(d));
}

bool TEAGldBaumModell::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    TEAGldDrop d;
    if (!dropAuslegen(data, row, parent, d) || (DropErlaubt && !DropErlaubt(d)) || !Drop)
        return false;
    Q_UNUSED(column);
    Drop(d);
    // The editor rebuilt the trees; the view must not remove the dragged rows itself.
    return false;
}
