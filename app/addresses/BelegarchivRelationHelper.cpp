#include "app/addresses/BelegarchivRelationHelper.h"

#include "app/addresses/FBelegrelationB.h"
#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/Application.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>

// The archive symbol: a small filled folder, drawn once.
const QIcon& BelegarchivSymbol()
{
    static const QIcon icon = [] {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setPen(QColor(120, 90, 20));
        g.setBrush(QColor(230, 190, 80));
        g.drawRect(1, 4, 13, 10);
        g.drawRect(1, 2, 6, 2);
        return QIcon(p);
    }();
    return icon;
}

bool TBelegarchivRelationHelperB::Verfuegbar() { return glbBelegArchivAktiv; }

std::unique_ptr<TRecord> TBelegarchivRelationHelperB::AdresseStatt(TRecord* rec)
{
    if (!rec)
        return nullptr;
    const QString tabelle = rec->GetTableName();
    if (tabelle != u"Kunde" && tabelle != u"Lieferant" && tabelle != u"Eigenverwaltung")
        return nullptr;
    const TPropInfo* pi = GetPublishedPropInfo(rec->ClassType(), QStringLiteral("Adresse_ID"));
    return pi ? StammRecordZuID(TBaseAdresse::StaticClass(), int32_t(GetOrdProp(TInstance(rec), pi))) : nullptr;
}

int32_t TBelegarchivRelationHelperB::Anzahl(TRecord* rec)
{
    if (!rec)
        return 0;
    if (auto a = AdresseStatt(rec))
        return TBelegArchivRelation::BelegCountByRecord(a.get());
    const QString tabelle = rec->GetTableName();
    if (tabelle == u"Kunde" || tabelle == u"Lieferant" || tabelle == u"Eigenverwaltung")
        return 0;
    return TBelegArchivRelation::BelegCountByRecord(rec);
}

TBelegarchivRelationHelperB::TBelegarchivRelationHelperB(TMkCListView* list, QMenu* menu, TMkDataSource* ds)
    : QObject(list), fList(list)
{
    if (!list || !menu || !ds)
        throw Exception(QStringLiteral("Button oder Datasource nicht gesetzt"));
    // The row is known where the list asks for a cell's style; the symbol follows the count.
    const TGetTextColorEvent vorher = list->onGetTextColor;
    list->onGetTextColor = [this, vorher](QObject* sender, TRecord* instance, int col, int row, TColor& color, bool& bold) {
        if (vorher)
            vorher(sender, instance, col, row, color, bold);
        if (col != 0 || !fList || !Verfuegbar() || row < 0 || row >= fList->topLevelItemCount())
            return;
        QTreeWidgetItem* item = fList->topLevelItem(row);
        const bool mit = Anzahl(instance) > 0;
        if (mit != !item->icon(0).isNull())
            item->setIcon(0, mit ? BelegarchivSymbol() : QIcon());
    };
    if (!Verfuegbar())
        return;
    miBeleganzeigeTrenner = new QAction(menu);
    miBeleganzeigeTrenner->setSeparator(true);
    miBeleganzeigeTrenner->setObjectName(QStringLiteral("miBeleganzeigeTrenner"));
    miBeleganzeige = new QAction(QStringLiteral("Belegarchiv..."), menu);
    miBeleganzeige->setObjectName(QStringLiteral("miBeleganzeige"));
    miBeleganzeige->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
    // The short cut works in the list's window, not only while the menu is open.
    miBeleganzeige->setShortcutContext(Qt::WindowShortcut);
    list->addAction(miBeleganzeige);
    const QList<QAction*> vorhanden = menu->actions();
    QAction* vor = vorhanden.size() > 6 ? vorhanden.at(6) : nullptr;
    menu->insertAction(vor, miBeleganzeigeTrenner);
    menu->insertAction(vor, miBeleganzeige);
    connect(miBeleganzeige, &QAction::triggered, this, [this] { TApplication::Instance().Guard(nullptr, [this] { miBeleganzeigeClick(); }); });
    fViewport = list->viewport();
    fViewport->installEventFilter(this);
}

void TBelegarchivRelationHelperB::miBeleganzeigeClick()
{
    TRecord* zeile = fList ? fList->GetSelectedRec() : nullptr;
    if (!zeile)
        return;
    auto adresse = AdresseStatt(zeile);
    BelegrelationenZeigen(adresse ? adresse.get() : zeile, fList->mapToGlobal(QPoint(20, 20)));
    fList->viewport()->update();
}

bool TBelegarchivRelationHelperB::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a row's archive symbol opens its documents.
    if (event->type() == QEvent::MouseButtonPress && fViewport && watched == fViewport && fList) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        QTreeWidgetItem* item = fList->itemAt(p);
        if (item && !item->icon(0).isNull() && fList->columnAt(p.x()) == 0 && p.x() - fList->visualItemRect(item).left() < 20) {
            fList->setCurrentItem(item);
            if (Anzahl(fList->GetSelectedRec()) > 0)
                TApplication::Instance().Guard(nullptr, [this] { miBeleganzeigeClick(); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void BelegarchivRelationenInstallieren()
{
    BelegarchivRelationHooks().browse = [](TMkCListView* list, QMenu* menu, TMkDataSource* ds) -> std::unique_ptr<QObject> {
        auto h = std::make_unique<TBelegarchivRelationHelperB>(list, menu, ds);
        // The list owns the helper through the form's link; its parent stays the list.
        h->setParent(nullptr);
        return h;
    };
}
