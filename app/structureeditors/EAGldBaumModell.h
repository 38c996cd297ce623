#pragma once
// The item model behind the trees of the structure editors: every node refers to one line of the
// structure (the tree owns no line). The editor says which lines a node has as children, what a
// cell shows and whether a drag or a drop is allowed; the model carries the dragged lines between
// the trees of one editor as a mime payload.

#include "app/structures/EAGliederungEx.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtGui/QIcon>

#include <functional>
#include <memory>
#include <vector>

inline constexpr char kEAGldMimeTyp[] = "application/x-qk-eagliederung-zeilen";

// Where dropped lines land relative to the target line.
enum TEAGldAnhaengen { eaVor, eaLetztesKind, eaNach };

struct TEAGldDrop {
    const QAbstractItemModel* quelle = nullptr;
    std::vector<TEAGliederungEx*> zeilen; // in the source's tree order
    TEAGliederungEx* ziel = nullptr;
    TEAGldAnhaengen modus = eaLetztesKind;
};

// The state images of a tree: one small square of each colour (transparent shows none); an
// image number outside the list shows the nearest one.
class TEAGldZustandsBilder {
public:
    TEAGldZustandsBilder(std::initializer_list<QColor> farben);
    const QIcon& Bild(int nr) const;

private:
    std::vector<QIcon> fBilder;
};

class TEAGldBaumModell : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TEAGldBaumModell(int spalten, QObject* parent = nullptr);
    ~TEAGldBaumModell() override;

    // The lines of the top nodes, and the child lines of a node's line.
    std::function<std::vector<TEAGliederungEx*>()> Wurzeln;
    std::function<std::vector<TEAGliederungEx*>(TEAGliederungEx*)> Kinder;
    std::function<QVariant(TEAGliederungEx*, int spalte, int rolle)> Daten;
    std::function<bool(TEAGliederungEx*)> Editierbar;
    std::function<void(TEAGliederungEx*, const QString&)> Umbenennen;
    std::function<bool(TEAGliederungEx*)> Ziehbar;
    std::function<bool(const TEAGldDrop&)> DropErlaubt;
    std::function<void(const TEAGldDrop&)> Drop;
    // A line with a replacement partner gets one more, last child node: the replacement node,
    // which refers to that line, has no children and is neither dragged nor renamed.
    std::function<bool(TEAGliederungEx*)> HatErsatz;
    std::function<QVariant(TEAGliederungEx*, int spalte, int rolle)> ErsatzDaten;
    QStringList Ueberschriften;

    // Builds every node again from the lines.
    void Neu();
    // Repaints without changing the nodes.
    void Neuzeichnen();
    // The lines copied to the clipboard are shown in italics until another copy replaces them;
    // a line whose node is gone loses its mark.
    void SetKopiert(const QSet<const TEAGliederungEx*>& zeilen);
    bool IstKopiert(const TEAGliederungEx* zeile) const { return fKopiert.contains(zeile); }
    QModelIndex IndexVon(const TEAGliederungEx* zeile) const;
    TEAGliederungEx* Zeile(const QModelIndex& index) const;
    bool IstErsatz(const QModelIndex& index) const;
    QModelIndex ErsatzIndexVon(const TEAGliederungEx* zeile) const;
    // The payload of a drag of these lines (used by the views and by callers that drop).
    QMimeData* MimeFuer(const std::vector<TEAGliederungEx*>& zeilen) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    struct TKnoten {
        TEAGliederungEx* zeile = nullptr;
        TKnoten* parent = nullptr;
        int reihe = 0;
        bool ersatz = false;
        std::vector<std::unique_ptr<TKnoten>> kinder;
    };
    void baue(TKnoten& k);
    TKnoten* knoten(const QModelIndex& i) const;
    bool dropAuslegen(const QMimeData* data, int row, const QModelIndex& parent, TEAGldDrop& drop) const;

    int fSpalten;
    TKnoten fWurzel;
    QHash<const TEAGliederungEx*, TKnoten*> fIndex;
    QSet<const TEAGliederungEx*> fKopiert;
};
