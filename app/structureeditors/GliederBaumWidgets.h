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

    // Rows go onto a key other than the one whose rows the list shows.
    QTreeWidgetItem* ziel(const QDropEvent* e) const
    {
        if (!e->mimeData()->hasFormat(gliederbaum::ZeilenFormat()))
            return nullptr;
        QTreeWidgetItem* i = itemAt(e->position().toPoint());
        return i && i != currentItem() ? i : nullptr;
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasFormat(gliederbaum::ZeilenFormat()))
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
