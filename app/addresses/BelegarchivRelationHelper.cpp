/*
 * Ties master-data lists and detail forms to the documents related to their records. The list
 * helper chains into the list's text colour callback to set or clear a symbol per row, and opens
 * the documents from a menu entry, a shortcut or a click on that symbol. The detail helper chains
 * into the data source's notify hook and counts again on each refresh. Both use AdresseStatt where
 * a record's documents hang on an address, and ask Verfuegbar whether to show anything. The
 * install function at the end puts a factory for each helper into the hooks.
 */
#include "app/addresses/BelegarchivRelationHelper.h"

#include "app/addresses/FBelegrelationB.h"
#include "app/addresses/FBelegrelationD.h"
#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBaseStamm.h"

#include "app/services/archive/IGenericBelegArchivInfo.h"

#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/Application.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

// The archive symbol: a small filled folder, drawn once.
const QIcon& BelegarchivSymbol()
{
    // Built on the first call rather than at program start, because a QPixmap needs a running
    // QGuiApplication.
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

bool TBelegarchivRelationHelperB::Verfuegbar()
{
    // An active glbVOZeraMgr is enough by itself; the plug-in question below is then not asked.
    if (glbVOZeraMgr().Aktiv())
        return true;
    if (!glbBelegArchivAktiv)
        return false;
    // An archive server keeps documents of master data only where its plug-in says so.
    IGenericArchivInfo* info = IGenericBelegArchivInfo::ArchivInfo();
    return info && info->GetHasPluginFunction(bcsfStammdatenbelege);
}

// Null has two meanings: the table is not one of the three, or it is but no address was found. A
// caller that needs the difference must look at the table name again, as Anzahl does. The caller
// owns the returned record.
std::unique_ptr<TRecord> TBelegarchivRelationHelperB::AdresseStatt(TRecord* rec)
{
    if (!rec)
        return nullptr;
    const QString tabelle = rec->GetTableName();
    if (tabelle != u"Kunde" && tabelle != u"Lieferant" && tabelle != u"Eigenverwaltung")
        return nullptr;
    // the in-house record names its customer's address as Kunde_ID
    const TPropInfo* pi = GetPublishedPropInfo(rec->ClassType(), tabelle == u"Eigenverwaltung" ? QStringLiteral("Kunde_ID") : QStringLiteral("Adresse_ID"));
    return pi ? StammRecordZuID(TBaseAdresse::StaticClass(), int32_t(GetOrdProp(TInstance(rec), pi))) : nullptr;
}

int32_t TBelegarchivRelationHelperB::Anzahl(TRecord* rec)
{
    if (!rec)
        return 0;
    if (auto a = AdresseStatt(rec))
        return TBelegArchivRelation::BelegCountByRecord(a.get());
    // Reached only without a substitute address. A customer whose address can't be loaded counts 0
    // here, since its own record is not what its documents are counted on; a record of another
    // table goes on to its own count.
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
    // The handler found here runs first, so its colours stay in force. The callback is set whether
    // or not the archive is available and asks on each call, whereas the menu entry and the click
    // filter below depend on the answer at construction.
    list->onGetTextColor = [this, vorher](QObject* sender, TRecord* instance, int col, int row, TColor& color, bool& bold) {
        if (vorher)
            vorher(sender, instance, col, row, color, bold);
        // Limiting this to column 0 keeps the count to one per drawn row instead of one per cell.
        if (col != 0 || !fList || !Verfuegbar() || row < 0 || row >= fList->topLevelItemCount())
            return;
        QTreeWidgetItem* item = fList->topLevelItem(row);
        const bool mit = Anzahl(instance) > 0;
        // The icon is touched only on a change, because setting it makes the tree repaint and so
        // run this callback again. With 3 documents and no icon it is set; on the next pass both
        // sides are true and nothing happens.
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
    // A window shortcut needs its action on a widget of that window, and the menu is a popup
    // window of its own.
    list->addAction(miBeleganzeige);
    const QList<QAction*> vorhanden = menu->actions();
    // With eight entries the new ones go before the seventh (index 6); with six or fewer, vor is
    // null and insertAction appends them.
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
    // The local pointer keeps the address alive while the raw pointer is in use below.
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
        // The hit area ends 20 pixels right of the row's left edge: with the edge at 16, a click
        // at x 35 counts and one at 36 does not.
        if (item && !item->icon(0).isNull() && fList->columnAt(p.x()) == 0 && p.x() - fList->visualItemRect(item).left() < 20) {
            // The row must become current first, because miBeleganzeigeClick works on the selected
            // record and not on the clicked item.
            fList->setCurrentItem(item);
            // Counted afresh, since the icon only shows the state at the last drawing. The press
            // is swallowed even when the count is now 0.
            if (Anzahl(fList->GetSelectedRec()) > 0)
                TApplication::Instance().Guard(nullptr, [this] { miBeleganzeigeClick(); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Has no QObject parent, as the unique_ptr made by the factory owns it.
TBelegarchivRelationHelperD::TBelegarchivRelationHelperD(QPushButton* button, TMkDataSource* ds)
    : QObject(nullptr), FButton(button), FDatasource(ds)
{
    if (!button || !ds)
        throw Exception(QStringLiteral("Button oder Datasource nicht gesetzt"));
    button->setIcon(BelegarchivSymbol());
    button->setText(QString());
    button->setVisible(TBelegarchivRelationHelperB::Verfuegbar());
    connect(button, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(nullptr, [this] { ButtonClick(); }); });
    // Every refresh of the form's record counts its documents again, after the form's own handlers.
    fVorher = ds->fNotifyHook;
    ds->fNotifyHook = TSynchronizeEvent(this, this, [this](QObject* sender, TSyncType kind) {
        if (fVorher.Assigned())
            fVorher(sender, kind);
        notify(sender, int(kind));
    });
    FPopupMenu = new QMenu(button);
    FPopupMenu->setObjectName(QStringLiteral("pmBelegarchiv"));
    FEntry1 = FPopupMenu->addAction(QStringLiteral("Beleg zuordnen..."));
    FEntry1->setObjectName(QStringLiteral("miBelegInsert"));
    connect(FEntry1, &QAction::triggered, this, [this] { TApplication::Instance().Guard(nullptr, [this] { miBelegInsertClick(); }); });
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is a child of the button and dies with it, so testing FButton covers both pointers.
    connect(button, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (FButton)
            FPopupMenu->popup(FButton->mapToGlobal(p));
    });
}

// The hook's lambda captures this object and must not outlive it. FDatasource is null here if the
// data source went first.
TBelegarchivRelationHelperD::~TBelegarchivRelationHelperD()
{
    // The data source's hook goes back to the one before, when it is still there.
    if (FDatasource)
        FDatasource->fNotifyHook = fVorher;
}

void TBelegarchivRelationHelperD::notify(QObject*, int kind)
{
    if (kind == syRefresh)
        UpdateLabel();
}

// The result is borrowed, either from the data source or from adresse, so the caller's adresse
// must live as long as the result is used. Null comes back without a record or when an in-house
// record has no address.
TRecord* TBelegarchivRelationHelperD::relationRecord(std::unique_ptr<TRecord>& adresse)
{
    TRecord* rec = FDatasource ? FDatasource->GetDataRec() : nullptr;
    if (!rec || rec->GetTableName() != u"Eigenverwaltung")
        return rec;
    adresse = TBelegarchivRelationHelperB::AdresseStatt(rec);
    return adresse.get();
}

void TBelegarchivRelationHelperD::UpdateLabel()
{
    if (!FButton || !FDatasource)
        return;
    // A record still to be inserted has nothing stored to relate documents to.
    if (FDatasource->insertAtSave()) {
        FButton->setVisible(false);
        return;
    }
    FButton->setVisible(TBelegarchivRelationHelperB::Verfuegbar());
    std::unique_ptr<TRecord> adresse;
    TRecord* rec = relationRecord(adresse);
    if (!rec)
        return;
    const int32_t n = TBelegArchivRelation::BelegCountByRecord(rec);
    FButton->setText(n > 0 ? QString::number(n) : QString());
}

void TBelegarchivRelationHelperD::ButtonClick()
{
    std::unique_ptr<TRecord> adresse;
    TRecord* rec = relationRecord(adresse);
    if (!rec || !FButton)
        return;
    BelegrelationenZeigen(rec, FButton->mapToGlobal(QPoint(0, FButton->height())));
    UpdateLabel();
}

void TBelegarchivRelationHelperD::miBelegInsertClick()
{
    std::unique_ptr<TRecord> adresse;
    TRecord* rec = relationRecord(adresse);
    // The static type is only TRecord, so the ID is read as a published property; a class without
    // one ends the command.
    const TPropInfo* pi = rec ? GetPublishedPropInfo(rec->ClassType(), QStringLiteral("ID")) : nullptr;
    if (!pi)
        return;
    std::unique_ptr<TfmBelegrelationD> d(TFormBaseDetail::CreateForParent<TfmBelegrelationD>(FButton ? FButton->window() : nullptr, nullptr));
    // Table name and ID together identify the related record and must be set before ShowData opens
    // the dialog.
    d->fTabellen_Name = rec->GetTableName();
    d->fTabellen_ID = int32_t(GetOrdProp(TInstance(rec), pi));
    d->ShowData(dmNew);
    d.reset();
    UpdateLabel();
}

void BelegarchivRelationenInstallieren()
{
    BelegarchivRelationHooks().detail = [](QPushButton* button, TMkDataSource* ds) -> std::unique_ptr<QObject> {
        return std::make_unique<TBelegarchivRelationHelperD>(button, ds);
    };
    BelegarchivRelationHooks().browse = [](TMkCListView* list, QMenu* menu, TMkDataSource* ds) -> std::unique_ptr<QObject> {
        // The constructor makes the list the parent, and a parent deletes its children. Left in
        // place beside the unique_ptr, a list destroyed first would lead to a second deletion.
        auto h = std::make_unique<TBelegarchivRelationHelperB>(list, menu, ds);
        // The list owns the helper through the form's link; its parent stays the list.
        h->setParent(nullptr);
        return h;
    };
}
