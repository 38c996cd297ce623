#pragma once
// The menu tree beside the main window's client area: it mirrors the main menu with a search
// field and favourite stars, shows the user's favourites first and carries the context menu of
// the entries; the favourites bar shows the same favourites as buttons.

#include "app/shell/ProgProfiles.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <climits>
#include <optional>

class QAction;
class TFormBase;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidgetAction;

namespace FMainSharedTree {
// Categories in the order favourites are sorted by.
const QStringList& KategorieListe();
// The category of a menu entry: its top-level menu's caption without accelerator (the first word).
QString Kategorie(const QAction* entry);
// Rank of a category in the list; -1 for one that is not listed.
int Rang(const QString& kategorie);
// Entries that never open automatically nor in a new window.
bool VomAutostartAusgenommen(const QString& name);

// The colour of a favourite button's mark (0 .. 4); invalid for -1 and anything else.
QColor Farbmarke(int index);
// The colour swatch of the pop-up's colour strip at x: the first swatch (no colour, -1) starts
// at the image width + 15 (3 without images) and is 13 wide; each next one starts 5 pixels after
// the previous end and is 12 wide. -2 where no swatch is hit.
int FarbfeldAn(int x, int bildBreite);
QRect Farbfeld(int farbe, int bildBreite, int hoehe);

// Dragging the tree's splitter by dx from a tree width: 351 or more gives 350; 5 or less hides the
// tree, which later opens 200 wide.
struct TSplitterErgebnis {
    bool sichtbar = true;
    int breite = 200;
};
TSplitterErgebnis SplitterZiehen(int baumBreite, int dx);

// The menu tree as the main window's profile keeps it (the first number of its own form data):
// -1 to -499 hidden with that width, below 6 or above 500 shown 200 wide, else shown at that
// width. Without restoring of positions the value counts as 200; on a screen at most 800 wide
// as -1.
TSplitterErgebnis BaumAusProfil(int gespeichert, bool wiederherstellen, int bildschirmBreite);
// The value stored for the tree: negative while it is hidden, at 100 % display scale.
int BaumFuerProfil(bool sichtbar, int breite, int scale);
} // namespace FMainSharedTree

class TMenuebaum : public QWidget {
    Q_OBJECT
public:
    TMenuebaum(QMenuBar* mmMain, QToolBar* atbFavoriten, QWidget* parent = nullptr);
    ~TMenuebaum() override;

    QLineEdit* edTreeSearch = nullptr;
    QTreeWidget* tvMainMenu = nullptr;
    QMenu* pmTreeMenu = nullptr;
    QAction* miTasten = nullptr;
    QAction* miAutostart = nullptr;
    QAction* miAddFavoriten = nullptr;
    QAction* miMenueSperren = nullptr;
    QAction* miInNeuemFensterOeffnen = nullptr;
    QAction* miFavoritenLoeschen = nullptr;
    QMenu* miKontextmenue = nullptr;
    QAction* miAddFavoritenGlobal = nullptr;
    // The pop-up of a favourite button (right click without moving it).
    QMenu* pmFavoriten = nullptr;
    QAction* miMenuebaumAnzeigen = nullptr;
    QAction* miFavAutostart = nullptr;
    QAction* miFavInNeuemFensterOeffnen = nullptr;
    QAction* miFavLoeschen = nullptr;
    // The colour strip: a click on a swatch gives the favourite's entry that colour mark.
    QWidgetAction* miFavKontextmenue = nullptr;

    // Rebuilds the tree from the menu; INT_MAX keeps the current top node, a negative value none.
    void MenuebaumAktualisieren(int topIndex = INT_MAX);
    int TopIndex() const;
    // Expands exactly the branches whose text (or a descendant's) contains the search text.
    void MenuebaumFiltern();
    // The menu entry of that component name below root (the whole menu for null), or null.
    QAction* MenueItemSuchen(const QString& name) const;
    // Toggles a favourite; returns whether it is one (in either scope) afterwards. Registered
    // as the process-wide toggle while the tree lives.
    bool FavoritUmschalten(const QString& name, TFavoritenart art, bool global, int32_t id);
    // The favourites bar and the favourites node rebuilt from the lists.
    void ApplyFavoriten();
    // Entries of the auto-start list run in list order; names without an entry are dropped.
    void AutostartFormulareOeffnen();
    // Shortcuts of the user's list are put on their entries; names without an entry are dropped.
    void ApplyMenuShortCuts();
    // The logged-in user's locked entries disabled, his hidden ones hidden.
    void MenueRechteAnwenden();
    // The program's own state of an entry (visibility kept when not given): it is what unloading
    // the profile restores, and the logged-in user's right is laid over it again.
    void ZustandSetzen(QAction* entry, bool enabled, std::optional<bool> visible = std::nullopt);
    // Takes the user's shortcuts and rights off their entries (the designed shortcuts and states
    // come back) and empties the favourites bar and menu, so that the next user's profile starts
    // clean.
    void UnapplyProfile();
    // Gives the entry the shortcut (0: none) and keeps it in the user's list; refused when another
    // entry answers to that combination.
    void KuerzelSetzen(QAction* entry, int shortCut);
    // Every entry of the menu, once.
    QList<QAction*> Eintraege() const;

    // The node of an entry, or null; the entry of a node, or null.
    QTreeWidgetItem* KnotenZuAktion(const QAction* entry) const;
    QAction* AktionZuKnoten(const QTreeWidgetItem* node) const;
    // The entry the context menu works on: the selected node's.
    QAction* MenuItemFuerKontextmenue() const;
    // Prepares the context menu's items for the selected node (visibility and checks).
    void KontextmenueVorbereiten();
    bool IstFavoritKnoten(const QTreeWidgetItem* node) const;
    // The favourite being moved with the mouse (its display index), -1 when none.
    int SelIndex() const { return fSelIndex; }
    // Moves favourite cur onto the place of favourite neu when both are menu entries of one
    // category; the list, the tree and the bar follow. False when refused.
    bool FavoritVerschieben(int cur, int neu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The logged-in user's right laid over the entry's state, which is kept for unloading.
    void RechtAnwenden(QAction* entry);
    // The window whose entries these are; rights are stored under its name.
    TFormBase* Formular() const;
    // An administrator edits another user's rights: entries can be locked for him.
    bool RechteModus() const;
    void Knoten(QTreeWidgetItem* parent, QMenu* menu);
    void StarClick(QTreeWidgetItem* node);
    void KnotenAusfuehren(QTreeWidgetItem* node);
    // The action of an export, import or print-form favourite in alFavoriten, made on first use.
    QAction* FavoritenAktion(const QString& kennung, const QString& text, const TFavoritenEintrag& e);
    static void FavoritAusfuehren(TFavoritenart art, int32_t id);
    void FavoritenLeisteFuellen();
    void KontextFarbeSetzen(QAction* entry, int farbe);
    QString KennungZu(const QAction* entry) const;
    // The display index of a favourite node or of the bar button of a favourite; -1 otherwise.
    int FavoritIndex(const QTreeWidgetItem* node) const;
    int FavoritIndexDerSchaltflaeche(QObject* button) const;
    bool TreeMaus(QEvent* event);
    bool LeisteMaus(QObject* button, QEvent* event);
    void ZiehenAbbrechen();
    // The pop-up of the favourite at fSelIndex, under its button.
    void FavoritenPopup(QWidget* button);
    // The favourite's entry at fSelIndex (its button's action), or null.
    QAction* FavoritAktion() const;

    int fSelIndex = -1;
    bool FBeginDrag = false;
    bool FDraggingFavorits = false;
    bool FAccept = false;
    int fZielIndex = -1;
    QPoint FCursorPos;

    QPointer<QMenuBar> m_menu;
    QPointer<QToolBar> m_bar;
    // The actions of the favourites that are no menu entries (exports, imports, print forms).
    QObject* alFavoriten = nullptr;
    QTreeWidgetItem* m_favoriten = nullptr;
};
