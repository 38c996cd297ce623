/*
 * Mirrors the main menu as a searchable tree and manages what a user attaches to its entries:
 * favourites, shortcuts, autostart, colours and rights. The QAction objects of the menu are the
 * shared state; tree nodes, favourites menu and toolbar all point to the same actions. Changes to
 * the favourites go into the list behind ProgProfiles::MenuFavoritenProxy, after which
 * ApplyFavoriten sorts it, rebuilds the tree and then fills the toolbar from the tree's favourites
 * node. Positions in that list, not positions in the tree, identify a favourite. Shortcuts and
 * rights overwrite properties of the actions, whose earlier values are stored on the action so
 * that UnapplyProfile can put them back.
 */
#include "app/shell/FMainSharedTree.h"

#include "app/shell/FMainShared.h"
#include "app/shell/FTastenkombinationD.h"
#include "app/shell/ProgUtilsUI.h"
#include "app/shell/SharedProfiles.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/FormBaseUtils.h"
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"

#include <cmath>

#include <QtGui/QAction>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidgetAction>

namespace {

// The node holds a bare pointer to its action, so the tree has to be rebuilt before an action it
// shows is deleted.
constexpr int kMenuebaumAktion = Qt::UserRole;
// The favourite's position in the proxy's list, set only on the nodes below the favourites node.
constexpr int kMenuebaumFavorit = Qt::UserRole + 1;
// An entry's own shortcut, kept when a user's shortcut first replaces it.
constexpr const char* kEntwurfsKuerzel = "qkEntwurfsKuerzel";
// An entry's enabled and visible state before the logged-in user's right changed it.
constexpr const char* kVorDemRecht = "qkVorDemRecht";
const QString kMenuebaumStern = QStringLiteral("☆");
const QString kMenuebaumSternRot = QStringLiteral("★");

QString MenuebaumOhneKuerzel(QString text)
{
    text.remove(u'&');
    return text.trimmed();
}

// Expands node when it or a descendant contains text; the result tells whether it matched.
bool MenuebaumFilterKnoten(QTreeWidgetItem* node, const QString& text, bool immer)
{
    bool match = immer || node->text(0).contains(text, Qt::CaseInsensitive);
    bool below = false;
    // The recursive call stands left of the ||, so siblings after a hit are still visited and
    // expanded or collapsed themselves.
    for (int i = 0; i < node->childCount(); ++i)
        below = MenuebaumFilterKnoten(node->child(i), text, false) || below;
    // A matching node is not opened for its own sake, only the nodes above it; branches without a
    // hit are closed.
    node->setExpanded(below || (immer && match));
    return match || below;
}

// Searches depth first and ignores case. It can also return the action of a submenu, so callers
// that want to run or change an entry test a->menu() themselves.
QAction* MenuebaumSuchen(const QList<QAction*>& actions, const QString& name)
{
    for (QAction* a : actions) {
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
        if (a->menu())
            if (QAction* found = MenuebaumSuchen(a->menu()->actions(), name))
                return found;
    }
    return nullptr;
}

// The entries below the menus (each once: the favourites menu holds entries of the others).
void MenuebaumEintraege(const QList<QAction*>& actions, QList<QAction*>& eintraege, QSet<QAction*>& gesehen)
{
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        // Only entries without a submenu are collected, and only named ones, because the user's
        // settings are keyed by object name. Bulk steps such as MenueRechteAnwenden and
        // UnapplyProfile therefore leave submenus and unnamed entries alone.
        if (a->menu())
            MenuebaumEintraege(a->menu()->actions(), eintraege, gesehen);
        else if (!a->objectName().isEmpty() && !gesehen.contains(a)) {
            gesehen.insert(a);
            eintraege << a;
        }
    }
}

// The entry and every menu above it are enabled and visible.
bool MenuebaumErreichbar(QAction* entry)
{
    if (!entry->isEnabled() || !entry->isVisible())
        return false;
    // Follows the QObject parents, so it relies on an entry being a child of the menu that shows
    // it. An entry without a menu above it is judged by its own state alone.
    for (QObject* p = entry->parent(); p; p = p->parent())
        if (auto* m = qobject_cast<QMenu*>(p))
            if (m->menuAction() && (!m->menuAction()->isEnabled() || !m->menuAction()->isVisible()))
                return false;
    return true;
}

} // namespace

namespace FMainSharedTree {

// The order is the sort order of the favourites, since Rang returns the position: Buchungsjahr is
// 0, Export 10, Import 11, Drucken 12. Inserting or moving a name regroups every user's
// favourites.
const QStringList& KategorieListe()
{
    static const QStringList list {
        "Buchungsjahr", "Buchen", "Fakturierung", "Stammdaten", "Auswertungen", "Steuern",
        "Kostenrechnung", "BWA", "AFA", "Listen", "Export", "Import", "Drucken", "Fenster",
        "Hilfe", "Eigenverwaltung", "Extras", "Beenden",
    };
    return list;
}

// The entry's own property wins; favourites outside the menu depend on it, as they have no menu
// above them. Otherwise the loop keeps the last menu found on the way up, the outermost one, and
// the first word of its title counts: "&Listen und mehr" gives "Listen".
QString Kategorie(const QAction* entry)
{
    if (!entry)
        return {};
    const QString own = entry->property("Kategorie").toString();
    if (!own.isEmpty())
        return own;
    QString top;
    for (QObject* p = entry->parent(); p; p = p->parent())
        if (auto* m = qobject_cast<QMenu*>(p))
            top = m->title();
    return MenuebaumOhneKuerzel(top).section(u' ', 0, 0);
}

// The comparison is exact. An unknown category gives -1 and so sorts before all known ones.
int Rang(const QString& kategorie)
{
    return int(KategorieListe().indexOf(kategorie));
}

// Matches the exact spelling. KontextmenueVorbereiten also uses it to hide the item for opening in
// a new window.
bool VomAutostartAusgenommen(const QString& name)
{
    static const QStringList names {"miEnde", "miAktualisieren", "miPCVisitGastmodulstarten",
                                    "miRecheckForUpdate", "miEMailExcLog"};
    return names.contains(name);
}

// The sign of the stored number carries the visibility, its amount the width. 260 gives a visible
// tree of 260, -260 a hidden one that remembers 260. Values such as 3, 900 or -500 are out of
// range and give a visible tree of 200.
TSplitterErgebnis BaumAusProfil(int gespeichert, bool wiederherstellen, int bildschirmBreite)
{
    int wert = wiederherstellen ? gespeichert : 200;
    // A narrow screen overrides both the stored value and the default: -1 leads to the hidden
    // result below.
    if (bildschirmBreite <= 800)
        wert = -1;
    if (wert <= -1 && wert >= -499)
        return {false, -wert};
    if (wert < 6 || wert > 500)
        return {true, 200};
    return {true, wert};
}

// The counterpart of BaumAusProfil: the width is stored as for scale 100, and negative when
// hidden. At scale 150 a visible 300 becomes 200, a hidden one -200. The product is formed in 64
// bits so that it cannot overflow.
int BaumFuerProfil(bool sichtbar, int breite, int scale)
{
    const int unskaliert = scale != 100 && scale != 0 ? int(qint64(breite) * 100 / scale) : breite;
    return sichtbar ? unskaliert : -unskaliert;
}

// Any index outside 0 to 4, including -1 for no colour, gives an invalid QColor;
// FavoritenLeisteFuellen tests for that to leave out the frame.
QColor Farbmarke(int index)
{
    static const QColor farben[] = {QColor(0xCE, 0xDB, 0x2D), QColor(0x0B, 0xA1, 0xE2), QColor(0x95, 0x09, 0x87),
                                    QColor(0xC3, 0x19, 0x24), QColor(0xEF, 0xD5, 0x22)};
    return index >= 0 && index < 5 ? farben[index] : QColor();
}

// The result stays between 6 and 350 while the tree is visible. Dragging a tree of 180 by -176
// leaves 4, which hides it and sets the width back to 200 for the next time it is shown.
TSplitterErgebnis SplitterZiehen(int baumBreite, int dx)
{
    const int w = baumBreite + dx;
    if (w >= 351)
        return {true, 350};
    if (w > 5)
        return {true, w};
    return {false, 200};
}

// Returns -2 for a gap, because -1 is itself a choice: the field that removes the colour.
int FarbfeldAn(int x, int bildBreite)
{
    for (int farbe = -1; farbe < 5; ++farbe) {
        const QRect r = Farbfeld(farbe, bildBreite, 1);
        if (x >= r.left() && x < r.left() + r.width())
            return farbe;
    }
    return -2;
}

// The single source of the swatch geometry, for painting and for hit testing. With bildBreite 0
// the field for no colour covers x 3 to 15, colour 0 starts at 21, and each further one starts 17
// pixels on, so colour 4 covers 89 to 100.
QRect Farbfeld(int farbe, int bildBreite, int hoehe)
{
    const int start = bildBreite > 0 ? bildBreite + 15 : 3;
    if (farbe < 0)
        return QRect(start, 0, 13, hoehe);
    return QRect(start + 13 + 5 + farbe * (12 + 5), 0, 12, hoehe);
}

} // namespace FMainSharedTree

namespace {

// The six swatches of the favourite pop-up, as one item of the menu.
class TMenuebaumFarbleiste : public QWidget {
public:
    // The callback receives the colour index, -1 for none up to 4. The minimum width follows from
    // the last swatch: its right edge 100 plus 8.
    TMenuebaumFarbleiste(std::function<void(int)> gewaehlt, QWidget* parent)
        : QWidget(parent), m_gewaehlt(std::move(gewaehlt))
    {
        setObjectName(QStringLiteral("miFavKontextmenueLeiste"));
        setMouseTracking(true);
        setMinimumSize(FMainSharedTree::Farbfeld(4, 0, 1).right() + 8, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect zeile = rect().adjusted(1, 1, -1, -1);
        if (underMouse()) {
            p.setBrush(palette().color(QPalette::Window));
            p.setPen(palette().color(QPalette::Highlight));
            p.drawRoundedRect(zeile, 3, 3);
        } else {
            p.fillRect(zeile, palette().color(QPalette::Window));
        }
        for (int farbe = -1; farbe < 5; ++farbe) {
            // Uses the same bildBreite of 0 as mouseReleaseEvent; different values would make the
            // clicks miss the painted fields.
            const QRect r = FMainSharedTree::Farbfeld(farbe, 0, 12).translated(0, (height() - 12 + 1) / 2);
            p.setPen(Qt::gray);
            if (farbe < 0) {
                p.setBrush(Qt::white);
                p.drawRect(r.adjusted(0, 0, -1, -1));
                p.drawLine(r.topLeft(), r.bottomRight());
            } else {
                p.setBrush(FMainSharedTree::Farbmarke(farbe));
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
    }
    // Moving and leaving only repaint, because paintEvent draws the highlight frame by
    // underMouse().
    void mouseMoveEvent(QMouseEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const int farbe = FMainSharedTree::FarbfeldAn(e->position().toPoint().x(), 0);
        // A release in a gap between the swatches chooses nothing and leaves the pop-up open.
        if (farbe >= -1)
            m_gewaehlt(farbe);
    }

private:
    std::function<void(int)> m_gewaehlt;
};

} // namespace

// Builds the widgets and both context menus and connects their items. The tree itself stays empty
// until MenuebaumAktualisieren runs. Both the menu bar and the toolbar belong to the caller.
TMenuebaum::TMenuebaum(QMenuBar* mmMain, QToolBar* atbFavoriten, QWidget* parent)
    : QWidget(parent)
    , m_menu(mmMain)
    , m_bar(atbFavoriten)
{
    setObjectName(QStringLiteral("pnMenuTree"));
    edTreeSearch = new QLineEdit(this);
    edTreeSearch->setObjectName(QStringLiteral("edTreeSearch"));
    edTreeSearch->setPlaceholderText(QStringLiteral("Suchen"));
    tvMainMenu = new QTreeWidget(this);
    tvMainMenu->setObjectName(QStringLiteral("tvMainMenu"));
    // Column 0 holds the caption, column 1 the favourite star that eventFilter makes clickable.
    tvMainMenu->setColumnCount(2);
    tvMainMenu->setHeaderHidden(true);
    tvMainMenu->header()->setStretchLastSection(false);
    tvMainMenu->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvMainMenu->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tvMainMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events of an item view arrive at its viewport, so the filter has to sit there and not
    // on the tree. Both child widgets exist by now, as eventFilter uses both pointers.
    tvMainMenu->viewport()->installEventFilter(this);
    edTreeSearch->installEventFilter(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edTreeSearch);
    l->addWidget(tvMainMenu);

    pmTreeMenu = new QMenu(this);
    pmTreeMenu->setObjectName(QStringLiteral("pmTreeMenu"));
    pmFavoriten = new QMenu(this);
    pmFavoriten->setObjectName(QStringLiteral("pmFavoriten"));
    auto itemIn = [](QMenu* menu, const char* name, const QString& caption, bool checkable) {
        auto* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        return a;
    };
    auto item = [this, itemIn](const char* name, const QString& caption, bool checkable) {
        return itemIn(pmTreeMenu, name, caption, checkable);
    };
    auto favItem = [this, itemIn](const char* name, const QString& caption, bool checkable) {
        return itemIn(pmFavoriten, name, caption, checkable);
    };
    miTasten = item("miTasten", QStringLiteral("Tastenkombination..."), false);
    miAutostart = item("miAutostart", QStringLiteral("Automatisch öffnen"), true);
    miAddFavoriten = item("miAddFavoriten", QStringLiteral("Favoriten"), true);
    miMenueSperren = item("miMenueSperren", QStringLiteral("Sperren"), true);
    miMenueSperren->setVisible(false);
    miInNeuemFensterOeffnen = item("miInNeuemFensterOeffnen", QStringLiteral("In neuem Fenster öffnen"), false);
    miFavoritenLoeschen = item("miFavoritenLoeschen", QStringLiteral("Löschen"), false);
    miKontextmenue = pmTreeMenu->addMenu(QStringLiteral("  Kontextmenü..."));
    miKontextmenue->setObjectName(QStringLiteral("miKontextmenue"));
    const QStringList farben {"Keine Farbe", "Gelbgrün", "Blau", "Purpur", "Rot", "Gelb"};
    // The captions run one ahead of the colour index: position 0, no colour, is passed on as -1
    // and the last one as 4.
    for (int i = 0; i < farben.size(); ++i) {
        QAction* a = miKontextmenue->addAction(farben.at(i));
        a->setObjectName(QStringLiteral("miFarbe%1").arg(i - 1));
        connect(a, &QAction::triggered, this, [this, i] { KontextFarbeSetzen(MenuItemFuerKontextmenue(), i - 1); });
    }
    miAddFavoritenGlobal = item("miAddFavoritenGlobal", QStringLiteral("Favoriten (global)"), true);

    miMenuebaumAnzeigen = favItem("miMenuebaumAnzeigen", QStringLiteral("Im Menübaum anzeigen"), false);
    miFavAutostart = favItem("miFavAutostart", QStringLiteral("Automatisch öffnen"), true);
    miFavInNeuemFensterOeffnen = favItem("miFavInNeuemFensterOeffnen", QStringLiteral("In neuem Fenster öffnen"), false);
    miFavLoeschen = favItem("miFavLoeschen", QStringLiteral("Löschen"), false);
    miFavKontextmenue = new QWidgetAction(pmFavoriten);
    miFavKontextmenue->setObjectName(QStringLiteral("miFavKontextmenue"));
    miFavKontextmenue->setText(QStringLiteral("  Kontextmenü"));
    miFavKontextmenue->setDefaultWidget(new TMenuebaumFarbleiste(
        [this](int farbe) {
            TApplication::Instance().Guard(this, [this, farbe] {
                // Clicking into an embedded widget does not close a menu by itself, so the pop-up
                // is closed here. fSelIndex survives this, and FavoritAktion still finds the
                // favourite.
                pmFavoriten->close();
                KontextFarbeSetzen(FavoritAktion(), farbe);
            });
        },
        pmFavoriten));
    pmFavoriten->addAction(miFavKontextmenue);

    // Some of these handlers can throw, for example KuerzelSetzen for a combination already taken.
    // Qt does not support exceptions passing out of a slot, so the work is handed to Guard.
    auto guarded = [this](QAction* a, std::function<void()> f) {
        connect(a, &QAction::triggered, this, [this, f] { TApplication::Instance().Guard(this, f); });
    };
    guarded(miTasten, [this] {
        QAction* e = MenuItemFuerKontextmenue();
        QTreeWidgetItem* node = tvMainMenu->currentItem();
        if (!e || !node)
            return;
        // The dialog is placed at the node, in screen coordinates. Only a confirmed choice reaches
        // KuerzelSetzen.
        const QPoint punkt = tvMainMenu->viewport()->mapToGlobal(tvMainMenu->visualItemRect(node).topLeft());
        int neu = 0;
        if (FTastenkombinationD::Waehlen(QStringLiteral("Menü: \"%1\"").arg(node->text(0)), KeySequenceToShortCut(e->shortcut()),
                                         punkt, neu))
            KuerzelSetzen(e, neu);
    });
    guarded(miMenueSperren, [this] {
        QAction* e = MenuItemFuerKontextmenue();
        TFormBase* form = Formular();
        if (!e || !form || !RechteModus())
            return;
        // Toggles between two states: any existing restriction is lifted, an unrestricted entry is
        // set to crDisabled.
        form->AddRight(e, form->QueryRight(e) != crNone ? crNone : crDisabled);
    });
    guarded(miAutostart, [this] {
        if (QAction* e = MenuItemFuerKontextmenue(); e && SharedProfiles::AutoStart())
            SharedProfiles::AutoStart()->ToggleAutoStart(e->objectName());
    });
    guarded(miAddFavoriten, [this] {
        if (QAction* e = MenuItemFuerKontextmenue())
            FavoritUmschalten(e->objectName(), faMenu, false, 0);
    });
    guarded(miAddFavoritenGlobal, [this] {
        if (QAction* e = MenuItemFuerKontextmenue())
            FavoritUmschalten(e->objectName(), faMenu, true, 0);
    });
    // A second window of the same kind: recycling is off while the entry runs.
    auto inNeuemFenster = [](QAction* e) {
        if (!e)
            return;
        // The flag is global, so its former value is restored on both ways out; otherwise an entry
        // that throws would leave recycling off for every later window.
        const bool recycle = TFormBaseRecycler::FRecycleWindow;
        TFormBaseRecycler::FRecycleWindow = false;
        try {
            e->trigger();
        } catch (...) {
            TFormBaseRecycler::FRecycleWindow = recycle;
            throw;
        }
        TFormBaseRecycler::FRecycleWindow = recycle;
    };
    guarded(miInNeuemFensterOeffnen, [this, inNeuemFenster] { inNeuemFenster(MenuItemFuerKontextmenue()); });
    guarded(miFavInNeuemFensterOeffnen, [this, inNeuemFenster] { inNeuemFenster(FavoritAktion()); });
    guarded(miMenuebaumAnzeigen, [this] {
        // The pop-up belongs to a favourite, but this looks for the entry's node in the regular
        // menu part of the tree.
        QTreeWidgetItem* node = KnotenZuAktion(FavoritAktion());
        if (!node)
            return;
        // The parent is shown first, because a child of a hidden widget stays invisible even after
        // its own show().
        if (!isVisible()) {
            if (parentWidget())
                parentWidget()->show();
            show();
        }
        tvMainMenu->setCurrentItem(node);
        tvMainMenu->scrollToItem(node);
    });
    guarded(miFavAutostart, [this] {
        if (QAction* e = FavoritAktion(); e && SharedProfiles::AutoStart())
            SharedProfiles::AutoStart()->ToggleAutoStart(e->objectName());
    });
    guarded(miFavLoeschen, [this] {
        // The index is taken and cleared before the removal, since all later positions in the list
        // move down by one.
        const int index = fSelIndex;
        fSelIndex = -1;
        if (index < 0 || index >= ProgProfiles::MenuFavoritenProxy()->Count())
            return;
        ProgProfiles::MenuFavoritenProxy()->RemoveMenuByIndex(index);
        ApplyFavoriten();
    });
    guarded(miFavoritenLoeschen, [this] {
        QTreeWidgetItem* node = tvMainMenu->currentItem();
        if (!node || !IstFavoritKnoten(node))
            return;
        // the node's place in the favourites list: the tree leaves out favourites it cannot reach
        const int index = FavoritIndex(node);
        if (index < 0)
            return;
        ProgProfiles::MenuFavoritenProxy()->RemoveMenuByIndex(index);
        ApplyFavoriten();
    });
    connect(tvMainMenu, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        KontextmenueVorbereiten();
        pmTreeMenu->popup(tvMainMenu->viewport()->mapToGlobal(p));
    });
    connect(tvMainMenu, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* node, int) { KnotenAusfuehren(node); });
    connect(edTreeSearch, &QLineEdit::textChanged, this, [this] { MenuebaumFiltern(); });
    // Lets code outside the tree toggle favourites. Note the argument order: id comes before
    // global here, but after it in FavoritUmschalten.
    ProgUtilsUI::SetFavoritUmschalten([this](const QString& text, TFavoritenart art, int32_t id, bool global) {
        return FavoritUmschalten(text, art, global, id);
    });
}

TMenuebaum::~TMenuebaum()
{
    // The callback holds this, so it must be withdrawn before the object is gone.
    ProgUtilsUI::SetFavoritUmschalten({});
}

// Adds the entries of one menu below parent, recursively. Disabled entries are included, hidden
// ones are not; the tree is a snapshot and needs a rebuild when visibility changes. The star is
// filled when the entry is a favourite in either the personal or the global list.
void TMenuebaum::Knoten(QTreeWidgetItem* parent, QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || a->property("tag").toInt() == 98)
            continue;
        auto* node = new QTreeWidgetItem(parent, {MenuebaumOhneKuerzel(a->text())});
        node->setData(0, kMenuebaumAktion, QVariant::fromValue<QObject*>(a));
        if (a->menu())
            Knoten(node, a->menu());
        else
            node->setText(1, ProgProfiles::MenuFavoritenProxy()->IsChecked(KennungZu(a), false)
                                     || ProgProfiles::MenuFavoritenProxy()->IsChecked(KennungZu(a), true)
                                 ? kMenuebaumSternRot
                                 : kMenuebaumStern);
    }
}

// INT_MAX asks to keep the present scroll position, which therefore has to be read before the tree
// is cleared.
void TMenuebaum::MenuebaumAktualisieren(int topIndex)
{
    const int top = topIndex == INT_MAX ? TopIndex() : topIndex;
    tvMainMenu->clear();
    // clear() deletes the node, so the pointer must not outlive it; the other methods treat null
    // as no favourites.
    m_favoriten = nullptr;
    if (!m_menu)
        return;
    auto* programm = new QTreeWidgetItem(tvMainMenu, {QStringLiteral("Finanzbuchhaltung")});
    programm->setExpanded(true);
    m_favoriten = new QTreeWidgetItem(tvMainMenu, {QStringLiteral("Favoriten")});
    // The main window's favourites menu holds the same entries as the favourites node.
    QMenu* favoritenMenue = m_menu->findChild<QMenu*>(QStringLiteral("miFavoriten"));
    // QMenu::clear deletes only actions the menu itself owns. The favourites belong to other menus
    // or to alFavoriten and survive.
    if (favoritenMenue)
        favoritenMenue->clear();
    TMenuFavoritenProxy* proxy = ProgProfiles::MenuFavoritenProxy();
    for (int i = 0; i < proxy->Count(); ++i) {
        const TFavoritenEintrag e = proxy->ItemEntry(i);
        const QString name = ProgUtilsUI::MenuPunktName(proxy->ItemName(i));
        QAction* a = e.fArt == faMenu ? MenueItemSuchen(name) : FavoritenAktion(proxy->ItemName(i), name, e);
        // A favourite whose menu entry is gone or cannot be reached gets no node but stays in the
        // list.
        if (e.fArt == faMenu && (!a || !MenuebaumErreichbar(a)))
            continue;
        auto* node = new QTreeWidgetItem(m_favoriten, {MenuebaumOhneKuerzel(a->text())});
        node->setData(0, kMenuebaumAktion, QVariant::fromValue<QObject*>(a));
        // The list position is stored because nodes can be missing: of three favourites with the
        // second unreachable, the two nodes carry 0 and 2.
        node->setData(0, kMenuebaumFavorit, i);
        if (favoritenMenue && a)
            favoritenMenue->addAction(a);
    }
    m_favoriten->setExpanded(true);
    for (QAction* a : m_menu->actions()) {
        if (!a->menu() || !a->isVisible() || a->menu() == favoritenMenue)
            continue;
        auto* node = new QTreeWidgetItem(tvMainMenu, {MenuebaumOhneKuerzel(a->text())});
        node->setData(0, kMenuebaumAktion, QVariant::fromValue<QObject*>(a));
        Knoten(node, a->menu());
    }
    // The negative results of TopIndex fail this test, so the tree then stays at its start.
    if (top > 0 && top < tvMainMenu->topLevelItemCount())
        tvMainMenu->scrollToItem(tvMainMenu->topLevelItem(top), QAbstractItemView::PositionAtTop);
    // The new nodes are collapsed, so a search still in the box is applied again.
    if (edTreeSearch->text().size() > 2)
        MenuebaumFiltern();
}

// Returns the action for a favourite that is no menu entry, making it on first use and finding it
// by name afterwards. Reusing it keeps tree, menu and toolbar on one object with a single
// connection, so one click runs the favourite once.
QAction* TMenuebaum::FavoritenAktion(const QString& kennung, const QString& text, const TFavoritenEintrag& e)
{
    if (!alFavoriten) {
        alFavoriten = new QObject(this);
        alFavoriten->setObjectName(QStringLiteral("alFavoriten"));
    }
    QString name = kennung;
    // Everything but letters, digits and underscores is replaced to form the object name: "a-b 7"
    // becomes "aca_b_7".
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != u'_')
            c = u'_';
    name.prepend(QStringLiteral("ac"));
    auto* a = alFavoriten->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    if (!a) {
        a = new QAction(alFavoriten);
        a->setObjectName(name);
        a->setData(e.fID);
        const QString kategorie = e.fArt == faExport ? QStringLiteral("Export")
            : e.fArt == faImport                     ? QStringLiteral("Import")
                                                     : QStringLiteral("Drucken");
        a->setProperty("Kategorie", kategorie);
        connect(a, &QAction::triggered, this, [this, a, art = e.fArt] {
            TApplication::Instance().Guard(this, [a, art] { FavoritAusfuehren(art, a->data().toInt()); });
        });
    }
    // Refreshed on each call, also for an existing action, and prefixed with the category, as in
    // "Export: " followed by the text.
    a->setText(FMainSharedTree::Kategorie(a) + QStringLiteral(": ") + text);
    // The record may have been renamed or deleted since the action was made: the hint follows.
    a->setStatusTip(ProgProfiles::FavoritBeschreibung(e.fArt, e.fID));
    return a;
}

// Chooses the shell hook by kind; everything that is neither export nor import goes to printing. A
// missing hook raises a message for the user, so call this within Guard, as the action made in
// FavoritenAktion does.
void TMenuebaum::FavoritAusfuehren(TFavoritenart art, int32_t id)
{
    // A favourite without a record does nothing; the runs read the record and skip a deleted one.
    if (id < 1)
        return;
    const auto& hook = art == faExport ? ShellHooks().FavoritExportieren
        : art == faImport              ? ShellHooks().FavoritImportieren
                                       : ShellHooks().FavoritDrucken;
    if (!hook)
        throw Exception(art == faDrucken ? QStringLiteral("Das Drucken von Formularen ist in dieser Version noch nicht verfügbar.")
            : art == faExport            ? QStringLiteral("Der Export über eine Exportdefinition ist in dieser Version noch nicht verfügbar.")
                                         : QStringLiteral("Der Import über eine Importdefinition ist in dieser Version noch nicht verfügbar."));
    hook(id);
}

// Gives the index of the top-level node at the upper edge. The result is negative when the tree is
// empty there and also when a child node is at the edge, since indexOfTopLevelItem then returns
// -1.
int TMenuebaum::TopIndex() const
{
    QTreeWidgetItem* top = tvMainMenu->itemAt(0, 0);
    if (!top)
        return int(0xC0000000);
    return tvMainMenu->indexOfTopLevelItem(top);
}

// Texts of up to two characters leave the tree as it is, including what an earlier search
// expanded. Nothing is hidden; the search only opens and closes branches.
void TMenuebaum::MenuebaumFiltern()
{
    const QString text = edTreeSearch->text();
    if (text.size() <= 2)
        return;
    // Keeps the tree from repainting for every node that is opened or closed.
    tvMainMenu->setUpdatesEnabled(false);
    for (int i = 0; i < tvMainMenu->topLevelItemCount(); ++i)
        MenuebaumFilterKnoten(tvMainMenu->topLevelItem(i), text, i == 0);
    tvMainMenu->setUpdatesEnabled(true);
}

QAction* TMenuebaum::MenueItemSuchen(const QString& name) const
{
    return m_menu ? MenuebaumSuchen(m_menu->actions(), name) : nullptr;
}

QString TMenuebaum::KennungZu(const QAction* entry) const
{
    return ProgUtilsUI::MenuPunktKennung(entry->objectName(), faMenu, 0);
}

// Toggles one list, personal or global, but reports whether the entry is a favourite in any form
// afterwards. Taking it out of the personal list still returns true while it is in the global one.
bool TMenuebaum::FavoritUmschalten(const QString& name, TFavoritenart art, bool global, int32_t id)
{
    TMenuFavoritenProxy* proxy = ProgProfiles::MenuFavoritenProxy();
    const QString key = ProgUtilsUI::MenuPunktKennung(name, art, id);
    int index = -1;
    proxy->ToggleFavoriten(key, art, index, global, id);
    const bool nachher = proxy->IsChecked(key, false) || proxy->IsChecked(key, true)
        || proxy->IsChecked(QStringLiteral("@") + key, false);
    // Rebuilds the tree, so node pointers held by a caller are invalid after this method.
    ApplyFavoriten();
    return nachher;
}

// Has to follow every change to the list, because nodes and buttons refer to list positions. Does
// nothing until the favourites are loaded.
void TMenuebaum::ApplyFavoriten()
{
    TMenuFavoritenProxy* proxy = ProgProfiles::MenuFavoritenProxy();
    if (!proxy->Loaded())
        return;
    // Stable bubble sort by rank: equal ranks keep the user's order.
    auto rang = [this, proxy](int i) {
        const TFavoritenEintrag e = proxy->ItemEntry(i);
        if (e.fArt == faExport)
            return FMainSharedTree::Rang(QStringLiteral("Export"));
        if (e.fArt == faImport)
            return FMainSharedTree::Rang(QStringLiteral("Import"));
        if (e.fArt == faDrucken)
            return FMainSharedTree::Rang(QStringLiteral("Drucken"));
        QAction* a = MenueItemSuchen(ProgUtilsUI::MenuPunktName(proxy->ItemName(i)));
        // Entries no longer found in the menu go to the end; an entry with an unknown category has
        // rank -1 and goes to the front.
        return a ? FMainSharedTree::Rang(FMainSharedTree::Kategorie(a)) : INT_MAX;
    };
    // Sorts the proxy's own list by moving entries in it. The strict comparison matters: swapping
    // equal ranks would lose the user's order and never end.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < proxy->Count(); ++i)
            if (rang(i + 1) < rang(i)) {
                proxy->EintragVerschieben(i + 1, i);
                swapped = true;
            }
    }
    // The toolbar is filled from the favourites node, so the tree has to be rebuilt first.
    MenuebaumAktualisieren();
    FavoritenLeisteFuellen();
}

// Clearing the bar discards its buttons, so the marking property, the event filter and the frame
// are set again on the new ones. Separators stand where the category changes, which works because
// the list is sorted by category.
void TMenuebaum::FavoritenLeisteFuellen()
{
    if (!m_bar || !m_favoriten)
        return;
    m_bar->clear();
    QString vorher;
    for (int i = 0; i < m_favoriten->childCount(); ++i) {
        auto* a = qobject_cast<QAction*>(m_favoriten->child(i)->data(0, kMenuebaumAktion).value<QObject*>());
        if (!a)
            continue;
        const QString kat = FMainSharedTree::Kategorie(a);
        if (i > 0 && kat != vorher)
            m_bar->addSeparator();
        vorher = kat;
        m_bar->addAction(a);
        if (QWidget* b = m_bar->widgetForAction(a)) {
            // By this property eventFilter recognises the buttons whose mouse events go to
            // LeisteMaus.
            b->setProperty("FavoritSchaltflaeche", true);
            b->installEventFilter(this);
        }
        const int farbe = ProgProfiles::KontextMenuProxy()->FindColorByName(a->objectName());
        if (QWidget* b = m_bar->widgetForAction(a)) {
            b->setProperty("FarbIndex", farbe);
            // The mark: a one-pixel frame in its colour; no mark, no frame.
            const QColor c = FMainSharedTree::Farbmarke(farbe);
            b->setStyleSheet(c.isValid() ? QStringLiteral("QToolButton { border: 1px solid %1; }").arg(c.name()) : QString());
        }
    }
}

// Favourite nodes are passed over, as they share their action with the node in the menu part.
QTreeWidgetItem* TMenuebaum::KnotenZuAktion(const QAction* entry) const
{
    QTreeWidgetItemIterator it(tvMainMenu);
    for (; *it; ++it)
        if (!IstFavoritKnoten(*it) && AktionZuKnoten(*it) == entry)
            return *it;
    return nullptr;
}

// Null for the two heading nodes, which carry no action.
QAction* TMenuebaum::AktionZuKnoten(const QTreeWidgetItem* node) const
{
    return node ? qobject_cast<QAction*>(node->data(0, kMenuebaumAktion).value<QObject*>()) : nullptr;
}

bool TMenuebaum::IstFavoritKnoten(const QTreeWidgetItem* node) const
{
    return node && m_favoriten && node->parent() == m_favoriten;
}

// Submenu nodes give null, so the context menu handlers work on runnable entries only.
QAction* TMenuebaum::MenuItemFuerKontextmenue() const
{
    QAction* a = AktionZuKnoten(tvMainMenu->currentItem());
    return a && !a->menu() ? a : nullptr;
}

// Hides every item first and then shows what suits the current node. Heading and submenu nodes end
// with nothing visible. A favourite node offers deletion and colours; a node of the menu part
// offers shortcut, autostart and the two favourite toggles.
void TMenuebaum::KontextmenueVorbereiten()
{
    QTreeWidgetItem* node = tvMainMenu->currentItem();
    QAction* e = MenuItemFuerKontextmenue();
    const bool fav = IstFavoritKnoten(node);
    for (QAction* a : pmTreeMenu->actions())
        a->setVisible(false);
    if (!e)
        return;
    const QString name = e->objectName();
    const bool ausgenommen = FMainSharedTree::VomAutostartAusgenommen(name);
    miFavoritenLoeschen->setVisible(fav);
    // shortcuts live in the user's list, which is there once a client was opened
    miTasten->setVisible(!fav && SharedProfiles::ShortCuts());
    miAutostart->setVisible(!fav && !ausgenommen);
    miAutostart->setChecked(SharedProfiles::AutoStart() && SharedProfiles::AutoStart()->IsChecked(name));
    const bool rechte = RechteModus();
    miMenueSperren->setVisible(rechte);
    miMenueSperren->setEnabled(rechte);
    // Formular() can be dereferenced here because RechteModus is true only with a form.
    miMenueSperren->setChecked(rechte && Formular()->QueryRight(e) != crNone);
    const QString key = KennungZu(e);
    miAddFavoriten->setVisible(!fav);
    miAddFavoriten->setChecked(ProgProfiles::MenuFavoritenProxy()->IsChecked(key, false));
    miAddFavoritenGlobal->setVisible(!fav);
    miAddFavoritenGlobal->setChecked(ProgProfiles::MenuFavoritenProxy()->IsChecked(key, true));
    miKontextmenue->menuAction()->setVisible(fav);
    miInNeuemFensterOeffnen->setVisible(!ausgenommen);
}

int TMenuebaum::FavoritIndex(const QTreeWidgetItem* node) const
{
    return IstFavoritKnoten(node) ? node->data(0, kMenuebaumFavorit).toInt() : -1;
}

// The way back from a button to its list position: button, default action, favourite node, stored
// index. This works because button and node share the action. Other widgets give -1.
int TMenuebaum::FavoritIndexDerSchaltflaeche(QObject* button) const
{
    auto* b = qobject_cast<QToolButton*>(button);
    if (!b || !b->defaultAction() || !m_favoriten)
        return -1;
    for (int i = 0; i < m_favoriten->childCount(); ++i)
        if (AktionZuKnoten(m_favoriten->child(i)) == b->defaultAction())
            return FavoritIndex(m_favoriten->child(i));
    return -1;
}

// Both arguments are positions in the proxy's list. Returns false and changes nothing for a
// position out of range, equal positions or different categories.
bool TMenuebaum::FavoritVerschieben(int cur, int neu)
{
    TMenuFavoritenProxy* proxy = ProgProfiles::MenuFavoritenProxy();
    if (cur < 0 || neu < 0 || cur >= proxy->Count() || neu >= proxy->Count() || cur == neu)
        return false;
    const auto aktion = [this, proxy](int i) {
        const QString name = ProgUtilsUI::MenuPunktName(proxy->ItemName(i));
        const TFavoritenEintrag e = proxy->ItemEntry(i);
        return e.fArt == faMenu ? MenueItemSuchen(name) : FavoritenAktion(proxy->ItemName(i), name, e);
    };
    QAction* von = aktion(cur);
    QAction* nach = aktion(neu);
    // A favourite keeps to its category: the sorting by rank would move it back anyway.
    if (!von || !nach || FMainSharedTree::Kategorie(von) != FMainSharedTree::Kategorie(nach))
        return false;
    proxy->EintragVerschieben(cur, neu);
    ApplyFavoriten();
    return true;
}

// Ends a drag and also clears fSelIndex, so a caller that still needs the indices has to copy them
// first.
void TMenuebaum::ZiehenAbbrechen()
{
    fSelIndex = -1;
    FBeginDrag = FDraggingFavorits = FAccept = false;
    fZielIndex = -1;
    QGuiApplication::restoreOverrideCursor();
}

// Moves a favourite by pressing on one node and releasing on another. The press is passed on so
// that the tree still selects the node. The release is consumed once it joins two different
// favourites, even if FavoritVerschieben refuses the move, so it never counts as a star click.
bool TMenuebaum::TreeMaus(QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    QTreeWidgetItem* node = tvMainMenu->itemAt(me->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress) {
        fSelIndex = AktionZuKnoten(node) ? FavoritIndex(node) : -1;
        return false;
    }
    const int cur = fSelIndex;
    // Cleared on every left release, so an old press cannot combine with a later release.
    fSelIndex = -1;
    const int neu = FavoritIndex(node);
    if (cur < 0 || neu < 0 || cur == neu)
        return false;
    FavoritVerschieben(cur, neu);
    return true;
}

// Handles a favourite's button on the toolbar: the right button drags it or opens the pop-up, the
// left button stays with the button itself. Returns true when the event must not reach the button.
bool TMenuebaum::LeisteMaus(QObject* button, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // A button treats a double click as another press and would start the entry a second time.
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::RightButton)
            return false;
        ZiehenAbbrechen();
        FCursorPos = me->globalPosition().toPoint();
        fSelIndex = FavoritIndexDerSchaltflaeche(button);
        FBeginDrag = fSelIndex >= 0;
        return true;
    }
    case QEvent::MouseMove: {
        if (!FBeginDrag)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = me->globalPosition().toPoint();
        // Only the horizontal distance counts: up to 10 pixels remain a click, 11 start a drag.
        // Once started, a drag continues even when the mouse returns to its origin.
        if (!FDraggingFavorits && std::abs(p.x() - FCursorPos.x()) <= 10)
            return true;
        // One override cursor is set per drag and afterwards only changed, so the single restore
        // in ZiehenAbbrechen removes it.
        if (!FDraggingFavorits)
            QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
        FDraggingFavorits = true;
        QWidget* ziel = m_bar ? m_bar->childAt(m_bar->mapFromGlobal(p)) : nullptr;
        fZielIndex = ziel ? FavoritIndexDerSchaltflaeche(ziel) : -1;
        const TMenuFavoritenProxy* proxy = ProgProfiles::MenuFavoritenProxy();
        const auto kategorie = [this, proxy](int i) {
            QAction* a = MenueItemSuchen(ProgUtilsUI::MenuPunktName(proxy->ItemName(i)));
            return a ? FMainSharedTree::Kategorie(a) : QString();
        };
        // Decides the cursor and whether the release attempts a move; FavoritVerschieben checks
        // the category again before moving.
        FAccept = fZielIndex >= 0 && fZielIndex != fSelIndex && kategorie(fZielIndex) == kategorie(fSelIndex);
        QGuiApplication::changeOverrideCursor(FAccept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::RightButton)
            return false;
        // Copied before ZiehenAbbrechen resets all of these fields.
        const bool verschieben = FDraggingFavorits && FAccept;
        const int cur = fSelIndex, neu = fZielIndex;
        const bool gezogen = FDraggingFavorits;
        ZiehenAbbrechen();
        if (!gezogen && cur >= 0) {
            // Put back for a plain click, because the pop-up's handlers find their favourite
            // through FavoritAktion, which reads fSelIndex.
            fSelIndex = cur;
            FavoritenPopup(qobject_cast<QWidget*>(button));
        }
        if (verschieben)
            // The bar is rebuilt: its buttons go after the event has been handled.
            QTimer::singleShot(0, this, [this, cur, neu] { FavoritVerschieben(cur, neu); });
        return true;
    }
    default:
        return false;
    }
}

// Compares the stored list positions instead of using fSelIndex as a child number; the two differ
// as soon as a favourite has no node.
QAction* TMenuebaum::FavoritAktion() const
{
    if (!m_favoriten || fSelIndex < 0)
        return nullptr;
    for (int i = 0; i < m_favoriten->childCount(); ++i)
        if (FavoritIndex(m_favoriten->child(i)) == fSelIndex)
            return AktionZuKnoten(m_favoriten->child(i));
    return nullptr;
}

// Adapts the pop-up to the selected favourite and opens it. popup() returns at once, so fSelIndex
// has to stay set until one of the handlers runs.
void TMenuebaum::FavoritenPopup(QWidget* button)
{
    QAction* e = FavoritAktion();
    if (!button || !e)
        return;
    // Exports, imports and print forms are no entries of the menu: no tree node, no colour.
    const QString kat = FMainSharedTree::Kategorie(e);
    const bool menuEintrag = kat != QLatin1String("Export") && kat != QLatin1String("Import") && kat != QLatin1String("Drucken");
    const bool ausfuehrbar = e->objectName() != QLatin1String("acBeenden");
    miMenuebaumAnzeigen->setVisible(menuEintrag);
    miFavKontextmenue->setVisible(menuEintrag);
    miFavAutostart->setVisible(ausfuehrbar);
    miFavInNeuemFensterOeffnen->setVisible(ausfuehrbar);
    miFavAutostart->setChecked(SharedProfiles::AutoStart() && SharedProfiles::AutoStart()->IsChecked(e->objectName()));
    pmFavoriten->popup(button->mapToGlobal(QPoint(10, button->height() - 10)));
}

void TMenuebaum::KontextFarbeSetzen(QAction* e, int farbe)
{
    if (!e)
        return;
    ProgProfiles::KontextMenuProxy()->AddMenuColor(e->objectName(), farbe);
    // The colours appear only on the toolbar, so the tree needs no rebuild.
    FavoritenLeisteFuellen();
}

// Acts on entries in the menu part only, and on the personal list. The toggle rebuilds the tree,
// so node must not be used afterwards.
void TMenuebaum::StarClick(QTreeWidgetItem* node)
{
    QAction* a = AktionZuKnoten(node);
    if (!a || a->menu() || IstFavoritKnoten(node) || !ProgProfiles::MenuFavoritenProxy()->Loaded())
        return;
    tvMainMenu->setCurrentItem(node);
    FavoritUmschalten(a->objectName(), faMenu, false, 0);
}

void TMenuebaum::KnotenAusfuehren(QTreeWidgetItem* node)
{
    // Emits textChanged, but MenuebaumFiltern returns early for an empty text, so node is still
    // valid on the next line.
    edTreeSearch->clear();
    QAction* a = AktionZuKnoten(node);
    if (a && !a->menu() && a->isEnabled())
        TApplication::Instance().Guard(this, [a] { a->trigger(); });
}

// Runs backwards because names without a runnable menu entry are removed from the list on the way.
void TMenuebaum::ApplyMenuShortCuts()
{
    TMenuShortCuts* sc = SharedProfiles::ShortCuts();
    if (!sc)
        return;
    for (int i = sc->Count() - 1; i >= 0; --i) {
        const QString name = sc->Name(i);
        if (QAction* a = MenueItemSuchen(name); a && !a->menu()) {
            // Saved only the first time; a second run would otherwise record the user's shortcut
            // as the entry's own.
            if (!a->property(kEntwurfsKuerzel).isValid())
                a->setProperty(kEntwurfsKuerzel, a->shortcut());
            a->setShortcut(ShortCutToKeySequence(sc->ShortCut(i)));
        } else {
            sc->RemoveMenuByName(name);
        }
    }
}

void TMenuebaum::KuerzelSetzen(QAction* entry, int shortCut)
{
    const QKeySequence neu = ShortCutToKeySequence(shortCut);
    // Two entries on one combination would both stop answering to it.
    if (!neu.isEmpty())
        for (QAction* a : Eintraege())
            if (a != entry && a->shortcut() == neu)
                throw Exception(QStringLiteral("Die Tastenkombination %1 ist bereits dem Menüpunkt \"%2\" zugeordnet.")
                                    .arg(neu.toString(QKeySequence::NativeText), MenuebaumOhneKuerzel(a->text())));
    if (!entry->property(kEntwurfsKuerzel).isValid())
        entry->setProperty(kEntwurfsKuerzel, entry->shortcut());
    entry->setShortcut(neu);
    // The list receives just the entry, without the number, so the new shortcut has to be set on
    // the action before.
    if (TMenuShortCuts* sc = SharedProfiles::ShortCuts())
        sc->AddMenuShortCut(entry);
}

QList<QAction*> TMenuebaum::Eintraege() const
{
    QList<QAction*> eintraege;
    QSet<QAction*> gesehen;
    if (m_menu)
        MenuebaumEintraege(m_menu->actions(), eintraege, gesehen);
    return eintraege;
}

// Null when the tree stands in a window that is no TFormBase.
TFormBase* TMenuebaum::Formular() const { return dynamic_cast<TFormBase*>(window()); }

bool TMenuebaum::RechteModus() const
{
    // Whose entries are locked is the administrator's choice alone.
    TFormBase* form = Formular();
    // The form is tested before Security is read; callers rely on true meaning that there is a
    // form.
    return RightsUserID != 0 && CurrentUserIsAdmin && form && form->Security->active;
}

void TMenuebaum::MenueRechteAnwenden()
{
    for (QAction* a : Eintraege())
        RechtAnwenden(a);
}

// Applies the logged-in user's right to one entry. crNone leaves it untouched and does not undo an
// earlier restriction; that is done by UnapplyProfile or ZustandSetzen.
void TMenuebaum::RechtAnwenden(QAction* a)
{
    TFormBase* form = Formular();
    if (!form || !form->Security->active)
        return;
    const TRightRestriction r = form->QueryRightByUserID(a, CurrentUserID);
    if (r == crNone)
        return;
    // Only the first state is kept, since a second run would store the already restricted one.
    if (!a->property(kVorDemRecht).isValid())
        a->setProperty(kVorDemRecht, QVariantList {a->isEnabled(), a->isVisible()});
    TFormBase::SetMenuRight(a, false, r != crHidden);
}

// The way to change an entry's state without losing the right on it. Example: an entry hidden by a
// right has {true, true} stored; disabling it here without a visibility stores {false, true} and
// hides it again, so UnapplyProfile later leaves it disabled but visible.
void TMenuebaum::ZustandSetzen(QAction* entry, bool enabled, std::optional<bool> visible)
{
    const QVariantList vorher = entry->property(kVorDemRecht).toList();
    entry->setEnabled(enabled);
    // Without a given visibility the one from before the right counts; isVisible() would mistake
    // the right's hiding for the program's own.
    entry->setVisible(visible ? *visible : vorher.size() == 2 ? vorher.at(1).toBool() : entry->isVisible());
    // An invalid value removes the property, so that RechtAnwenden records the state just set.
    entry->setProperty(kVorDemRecht, QVariant());
    RechtAnwenden(entry);
}

// Puts the menu back to its state without a user. The saved shortcut stays on the action, as it
// remains the entry's own for the next user; the state saved before the right is dropped, because
// the next user's right has to record it anew.
void TMenuebaum::UnapplyProfile()
{
    for (QAction* a : Eintraege()) {
        if (const QVariant k = a->property(kEntwurfsKuerzel); k.isValid())
            a->setShortcut(k.value<QKeySequence>());
        if (const QVariantList vorher = a->property(kVorDemRecht).toList(); vorher.size() == 2) {
            a->setEnabled(vorher.at(0).toBool());
            a->setVisible(vorher.at(1).toBool());
            a->setProperty(kVorDemRecht, QVariant());
        }
    }
    if (m_bar)
        m_bar->clear();
    if (QMenu* favoriten = m_menu ? m_menu->findChild<QMenu*>(QStringLiteral("miFavoriten")) : nullptr)
        favoriten->clear();
}

// Starts the user's autostart entries in list order; holding Shift skips them all. Names without a
// runnable entry are deleted from the list, while a disabled entry is only passed over and keeps
// its place.
void TMenuebaum::AutostartFormulareOeffnen()
{
    TFormAutoStart* as = SharedProfiles::AutoStart();
    if (!as || UiServices().ShiftPressed())
        return;
    // The names are copied first, because the loop below removes from the list.
    QStringList namen;
    for (int i = 0; i < as->Count(); ++i)
        namen << as->Name(i);
    for (const QString& name : namen) {
        QAction* a = MenueItemSuchen(name);
        if (!a || a->menu()) {
            as->RemoveMenuByName(name);
            continue;
        }
        if (a->isEnabled())
            TApplication::Instance().Guard(this, [a] { a->trigger(); });
    }
}

bool TMenuebaum::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the search box empties it; the event still goes on, so the box gets its focus as
    // usual.
    if (watched == edTreeSearch && event->type() == QEvent::FocusIn)
        edTreeSearch->clear();
    if (watched->property("FavoritSchaltflaeche").toBool() && LeisteMaus(watched, event))
        return true;
    // Comes before the star, so that dropping a favourite on the star column moves it and does not
    // toggle anything. The tree may have been rebuilt by then, and returning at once avoids
    // touching old nodes.
    if (watched == tvMainMenu->viewport() && TreeMaus(event))
        return true;
    if (watched == tvMainMenu->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* node = tvMainMenu->itemAt(me->position().toPoint());
        // Only a left release in the star column counts. It is consumed even where StarClick does
        // nothing, for example on a favourite node.
        if (node && me->button() == Qt::LeftButton
            && tvMainMenu->columnAt(int(me->position().x())) == 1) {
            StarClick(node);
            return true;
        }
    }
    if (watched == tvMainMenu->viewport() && event->type() == QEvent::MouseButtonDblClick)
        edTreeSearch->clear();
    return QWidget::eventFilter(watched, event);
}
