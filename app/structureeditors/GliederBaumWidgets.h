#pragma once
// The two views of a structure tree editor: the row list whose selection is dragged, and the key
// tree that takes the rows onto the key under the pointer.

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtWidgets/QTreeWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace gliederbaum {

inline constexpr int kIdRolle = Qt::UserRole + 1;

// What a drag from the row list carries: the IDs of its selected rows.
inline QString ZeilenFormat() { return QStringLiteral("application/x-qk-gliederungszeilen"); }
// What a drag of a key within the tree carries: the key's ID.
inline QString SchluesselFormat() { return QStringLiteral("application/x-qk-gliederschluessel"); }

} // namespace gliederbaum

class TZeilenListe : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {gliederbaum::ZeilenFormat()}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        QStringList ids;
        for (const QTreeWidgetItem* i : items)
            ids << QString::number(i->data(0, gliederbaum::kIdRolle).toInt());
        auto* m = new QMimeData;
        m->setData(gliederbaum::ZeilenFormat(), ids.join(u',').toLatin1());
        return m;
    }
};

class TSchluesselBaum : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidgetItem* ziel, const std::vector<int32_t>& zeilen)> fallen;
    // A key dropped below another one.
    std::function<void(QTreeWidgetItem* ziel, int32_t schluessel)> schluesselFallen;
    // Before the tree's items go.
    void Vergessen() { fZiel = nullptr; }

protected:
    // The key the rows would drop onto is drawn white on navy; none when nothing would drop.
    void markieren(QTreeWidgetItem* i)
    {
        if (i == fZiel)
            return;
        if (fZiel) {
            fZiel->setForeground(0, fFarbe);
            fZiel->setBackground(0, fHintergrund);
        }
        fZiel = i;
        if (i) {
            fFarbe = i->foreground(0);
            fHintergrund = i->background(0);
            i->setForeground(0, QBrush(Qt::white));
            i->setBackground(0, QBrush(QColor(0, 0, 128)));
        }
    }
    QTreeWidgetItem* fZiel = nullptr;
    QBrush fFarbe, fHintergrund;

    QStringList mimeTypes() const override { return {gliederbaum::SchluesselFormat()}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto* m = new QMimeData;
        m->setData(gliederbaum::SchluesselFormat(), QByteArray::number(items.front()->data(0, gliederbaum::kIdRolle).toInt()));
        return m;
    }
    static bool unter(const QTreeWidgetItem* i, const QTreeWidgetItem* oben)
    {
        for (; i; i = i->parent())
            if (i == oben)
                return true;
        return false;
    }
    // Rows go onto a key other than the one whose rows the list shows; a key (the selected one)
    // goes below a key outside its own branch other than its parent.
    QTreeWidgetItem* ziel(const QDropEvent* e) const
    {
        QTreeWidgetItem* i = itemAt(e->position().toPoint());
        if (!i || i == currentItem())
            return nullptr;
        if (e->mimeData()->hasFormat(gliederbaum::ZeilenFormat()))
            return i;
        if (e->mimeData()->hasFormat(gliederbaum::SchluesselFormat()) && schluesselFallen && currentItem()
            && currentItem()->parent() && !unter(i, currentItem()) && i != currentItem()->parent())
            return i;
        return nullptr;
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasFormat(gliederbaum::ZeilenFormat()) || (schluesselFallen && e->mimeData()->hasFormat(gliederbaum::SchluesselFormat())))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        QTreeWidgetItem* i = ziel(e);
        markieren(i);
        if (i)
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { markieren(nullptr); }
    void dropEvent(QDropEvent* e) override
    {
        markieren(nullptr);
        QTreeWidgetItem* i = ziel(e);
        if (i && e->mimeData()->hasFormat(gliederbaum::SchluesselFormat())) {
            const int32_t key = e->mimeData()->data(gliederbaum::SchluesselFormat()).toInt();
            // The move is the window's: the tree is built again from the stored keys.
            e->setDropAction(Qt::IgnoreAction);
            e->accept();
            schluesselFallen(i, key);
            return;
        }
        if (!i || !fallen) {
            e->ignore();
            return;
        }
        std::vector<int32_t> zeilen;
        for (const QByteArray& id : e->mimeData()->data(gliederbaum::ZeilenFormat()).split(','))
            if (!id.isEmpty())
                zeilen.push_back(id.toInt());
        e->acceptProposedAction();
        fallen(i, zeilen);
    }
};
