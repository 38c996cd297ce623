// The menu tree and the favourites bar on a root window with a real main menu, driven by keys
// and mouse clicks.

#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedTree.h"
#include "app/shell/ProgProfiles.h"
#include "app/shell/ProgUtilsUI.h"
#include "app/shell/SharedProfiles.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/FBase.h"
#include "base/forms/FormBaseUtils.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidgetAction>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Puts a TMenuebaum on a real form with a small main menu and drives it by simulated clicks and
// keys. A favourite shows in several places at once: as a node in the tree, as a button in the bar
// and as an entry in the stored profile. The tests change it in one place and compare the others
// through favouriteNodes, barActions and the profile objects. The list ran collects the menu
// entries that were triggered, which also proves that dragging or choosing a colour runs none. The
// top nodes are the program, the favourites and then the menus in their order.
class Menuebaum : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        // The user must exist and be current before the favourites and shortcuts are loaded,
        // because both belong to a user.
        CurrentUserID = AddUser("ANNA");
        ProgProfiles::FavoritenLaden();
        SharedProfiles::ShortCutsLadenFuer(CurrentUserID, false);
        form.reset(TFormBase::CreateForm<TFormBase>());
        form->setObjectName("fmTest");
        auto* l = new QVBoxLayout(form.get());
        menu = new QMenuBar(form.get());
        bar = new QToolBar(form.get());
        l->addWidget(menu);
        l->addWidget(bar);
        QMenu* buchen = menu->addMenu("&Buchen");
        // The object name, not the caption, is what favourites, shortcuts and the automatic start
        // refer to.
        entry(buchen, "miBuchenBuchungserfassung", "&Buchungserfassung...");
        entry(buchen, "miBuchenBankautomatik", "Bankautomatik...");
        QMenu* stamm = menu->addMenu("&Stammdaten");
        QMenu* sach = stamm->addMenu("&Sachkonten");
        entry(sach, "miStammdatenSachkontenSachkontenstamm", "Sachkontenstamm...");
        QMenu* extras = menu->addMenu("&Extras");
        entry(extras, "miExtrasDatenbankSchnellSichern", "Schnell sichern");
        entry(extras, "miEnde", "&Beenden");
        // Created after the menu is filled. MenuebaumAktualisieren then builds the nodes that the
        // tests look up.
        tree = new TMenuebaum(menu, bar, form.get());
        l->addWidget(tree);
        tree->MenuebaumAktualisieren();
        form->resize(500, 700);
        // The form must be shown and active: clicks are aimed at real item rectangles, and keys go
        // to the widget with the focus.
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        // The form takes the tree and the bar with it, and must go while the profile lists still
        // exist.
        form.reset();
        ProgProfiles::FavoritenFreigeben();
        SharedProfiles::FreeLists();
        CurrentUserID = 0;
        ShellDatabases::TearDown();
    }
    QAction* entry(QMenu* m, const char* name, const char* caption)
    {
        QAction* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        // Keeping the bare pointer is enough here because the names passed in are string literals,
        // which live as long as the program.
        connect(a, &QAction::triggered, [this, name] { ran << QString::fromLatin1(name); });
        return a;
    }
    // Drops the checked flag that triggered carries, so that entry can pass a function without
    // parameters. The fixture is no QObject and has no connect of its own.
    static void connect(QAction* a, void (QAction::*sig)(bool), std::function<void()> f)
    {
        QObject::connect(a, sig, [f](bool) { f(); });
    }
    // Goes from the name to the action and from there to its node. The node is looked up on each
    // call, so no test holds on to one across a rebuild.
    QTreeWidgetItem* node(const char* name) { return tree->KnotenZuAktion(tree->MenueItemSuchen(QString::fromLatin1(name))); }
    void clickStar(QTreeWidgetItem* n)
    {
        // Scrolled into view first, since a click on a row outside the viewport would miss. The
        // star stands in the second column, and the click lands two pixels inside its left edge at
        // the middle of the row.
        tree->tvMainMenu->scrollToItem(n);
        const QRect r = tree->tvMainMenu->visualItemRect(n);
        const int x = tree->tvMainMenu->columnViewportPosition(1) + 2;
        QTest::mouseClick(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
    }
    QStringList favouriteNodes() const
    {
        QStringList names;
        // The favourites are the second top node, and their children are read in the order shown.
        QTreeWidgetItem* fav = tree->tvMainMenu->topLevelItem(1);
        for (int i = 0; i < fav->childCount(); ++i)
            names << tree->AktionZuKnoten(fav->child(i))->objectName();
        return names;
    }
    QStringList barActions() const
    {
        QStringList names;
        // Separators have no useful name, so they appear as "|" and the expected lists can show
        // where one category ends.
        for (QAction* a : bar->actions())
            names << (a->isSeparator() ? QString("|") : a->objectName());
        return names;
    }

    std::unique_ptr<TFormBase> form;
    QMenuBar* menu = nullptr;
    QToolBar* bar = nullptr;
    TMenuebaum* tree = nullptr;
    QStringList ran;
    TScriptedUiScope ui;
};

TEST_F(Menuebaum, SearchFiltersFromThreeCharactersOn)
{
    tree->edTreeSearch->setFocus();
    // Keys go to the widget that really has the focus, which need not be edTreeSearch itself.
    QTest::keyClicks(QApplication::focusWidget(), "sa");
    EXPECT_FALSE(tree->tvMainMenu->topLevelItem(3)->isExpanded()) << "two characters do not filter";
    QTest::keyClicks(QApplication::focusWidget(), "c");
    // The hit lies two levels deep, so both the submenu and its top node must be open for it to be
    // seen.
    EXPECT_TRUE(node("miStammdatenSachkontenSachkontenstamm")->parent()->isExpanded());
    EXPECT_TRUE(tree->tvMainMenu->topLevelItem(3)->isExpanded()) << "Stammdaten holds the hit";
    EXPECT_FALSE(tree->tvMainMenu->topLevelItem(2)->isExpanded()) << "Buchen has none";
    EXPECT_TRUE(tree->tvMainMenu->topLevelItem(0)->isExpanded()) << "the program node always matches";
}

TEST_F(Menuebaum, StarClickTogglesTheClientFavouriteAndItsButton)
{
    clickStar(node("miExtrasDatenbankSchnellSichern"));
    EXPECT_EQ(favouriteNodes(), QStringList {"miExtrasDatenbankSchnellSichern"});
    EXPECT_EQ(node("miExtrasDatenbankSchnellSichern")->text(1), "★");
    // The stored key is "MF" followed by the entry's name. The second argument picks the list:
    // false for the client's own favourites, true for the program-wide ones.
    EXPECT_TRUE(ProgProfiles::MenuFavoritenProxy()->IsChecked("MFmiExtrasDatenbankSchnellSichern", false));
    clickStar(node("miBuchenBankautomatik"));
    // Buchen ranks before Extras, in the tree and in the bar with a separator between them.
    EXPECT_EQ(favouriteNodes(), (QStringList {"miBuchenBankautomatik", "miExtrasDatenbankSchnellSichern"}));
    // Bankautomatik was added second but stands first, so the order comes from the menu and not
    // from the time of adding. The separator appears only now that there are two categories.
    EXPECT_EQ(barActions(), (QStringList {"miBuchenBankautomatik", "|", "miExtrasDatenbankSchnellSichern"}));
    clickStar(node("miExtrasDatenbankSchnellSichern"));
    EXPECT_EQ(favouriteNodes(), QStringList {"miBuchenBankautomatik"});
    EXPECT_EQ(node("miExtrasDatenbankSchnellSichern")->text(1), "☆");
    EXPECT_EQ(barActions(), QStringList {"miBuchenBankautomatik"});
}

// A favourite moves onto the place of another favourite of its category: dragged with the left
// button in the tree, with the right button (at least 10 pixels sideways) in the bar.
TEST_F(Menuebaum, FavouritesMoveWithinTheirCategoryInTheTree)
{
    clickStar(node("miBuchenBuchungserfassung"));
    clickStar(node("miBuchenBankautomatik"));
    clickStar(node("miExtrasDatenbankSchnellSichern"));
    ASSERT_EQ(favouriteNodes(), (QStringList {"miBuchenBuchungserfassung", "miBuchenBankautomatik", "miExtrasDatenbankSchnellSichern"}));
    QTreeWidgetItem* fav = tree->tvMainMenu->topLevelItem(1);
    // Works out the position at the moment of the call, so it stays right after the nodes have
    // moved.
    const auto mitte = [this](QTreeWidgetItem* n) { return tree->tvMainMenu->visualItemRect(n).center(); };

    QTest::mousePress(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, mitte(fav->child(1)));
    // The press alone picks the favourite up and notes its index. The release decides what
    // happens, and the index is back at -1 afterwards.
    EXPECT_EQ(tree->SelIndex(), 1);
    QTest::mouseRelease(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, mitte(fav->child(0)));
    EXPECT_EQ(favouriteNodes(), (QStringList {"miBuchenBankautomatik", "miBuchenBuchungserfassung", "miExtrasDatenbankSchnellSichern"}));
    EXPECT_EQ(barActions(), (QStringList {"miBuchenBankautomatik", "miBuchenBuchungserfassung", "|", "miExtrasDatenbankSchnellSichern"}));
    // The new order reaches the stored list too, not only the display.
    EXPECT_EQ(ProgProfiles::Favoriten(psCurrent)->Name(0), "MFmiBuchenBankautomatik");
    EXPECT_EQ(tree->SelIndex(), -1);

    // Onto a favourite of another category: refused.
    fav = tree->tvMainMenu->topLevelItem(1);
    // Index 2 is the Extras favourite and index 0 belongs to Buchen. The nodes are fetched again
    // above because the move before may have rebuilt them.
    QTest::mousePress(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, mitte(fav->child(2)));
    QTest::mouseRelease(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, mitte(fav->child(0)));
    EXPECT_EQ(favouriteNodes(), (QStringList {"miBuchenBankautomatik", "miBuchenBuchungserfassung", "miExtrasDatenbankSchnellSichern"}));
    // A plain click on a favourite moves nothing.
    fav = tree->tvMainMenu->topLevelItem(1);
    // Press and release hit the same node, so the favourite is dropped on its own place and the
    // order stays.
    QTest::mouseClick(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, mitte(fav->child(0)));
    EXPECT_EQ(favouriteNodes().first(), "miBuchenBankautomatik");
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(Menuebaum, FavouritesMoveWithTheRightButtonInTheBar)
{
    clickStar(node("miBuchenBuchungserfassung"));
    clickStar(node("miBuchenBankautomatik"));
    clickStar(node("miExtrasDatenbankSchnellSichern"));
    ASSERT_EQ(barActions(), (QStringList {"miBuchenBuchungserfassung", "miBuchenBankautomatik", "|", "miExtrasDatenbankSchnellSichern"}));
    // The button is looked up on each use, since a change to the bar can replace it.
    const auto knopf = [this](const char* name) { return bar->widgetForAction(tree->MenueItemSuchen(QString::fromLatin1(name))); };
    // Drags the button von onto the button nach. Without a target button it moves dx pixels
    // sideways instead, and with one dx has no effect.
    const auto ziehen = [&](const char* von, const char* nach, int dx) {
        QWidget* a = knopf(von);
        QWidget* b = knopf(nach);
        const QPoint start = a->rect().center();
        QTest::mousePress(a, Qt::RightButton, {}, start);
        // The events go to the pressed button throughout, so the centre of the target is converted
        // from the bar's coordinates into those of that button.
        const QPoint ziel = b ? a->mapFrom(bar, b->geometry().center()) : start + QPoint(dx, 0);
        QTest::mouseMove(a, ziel);
        QTest::mouseRelease(a, Qt::RightButton, {}, ziel);
        // Lets work that the drop has queued run before the bar is read.
        QCoreApplication::processEvents();
    };

    // Five pixels are no drag.
    ziehen("miBuchenBankautomatik", nullptr, 5);
    EXPECT_EQ(barActions(), (QStringList {"miBuchenBuchungserfassung", "miBuchenBankautomatik", "|", "miExtrasDatenbankSchnellSichern"}));
    ziehen("miBuchenBankautomatik", "miBuchenBuchungserfassung", 0);
    EXPECT_EQ(barActions(), (QStringList {"miBuchenBankautomatik", "miBuchenBuchungserfassung", "|", "miExtrasDatenbankSchnellSichern"}));
    EXPECT_EQ(favouriteNodes(), (QStringList {"miBuchenBankautomatik", "miBuchenBuchungserfassung", "miExtrasDatenbankSchnellSichern"}));
    // Another category refuses the drop.
    ziehen("miExtrasDatenbankSchnellSichern", "miBuchenBankautomatik", 0);
    EXPECT_EQ(barActions(), (QStringList {"miBuchenBankautomatik", "miBuchenBuchungserfassung", "|", "miExtrasDatenbankSchnellSichern"}));
    // The drag must take its cursor off again, even after the drop that was refused.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The right button never ran an entry.
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(Menuebaum, RightClickWithoutDragOpensTheFavouritePopUp)
{
    clickStar(node("miBuchenBuchungserfassung"));
    clickStar(node("miBuchenBankautomatik"));
    const auto knopf = [this](const char* name) { return bar->widgetForAction(tree->MenueItemSuchen(QString::fromLatin1(name))); };
    // A right click, then Enter on the item chosen with the keys.
    const auto waehlen = [&](const char* name, QAction* item) {
        QWidget* b = knopf(name);
        // Inside a lambda an ASSERT leaves only the lambda, so it must return nothing, and the
        // test itself goes on after a failure.
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::RightButton, {}, b->rect().center());
        QCoreApplication::processEvents();
        ASSERT_TRUE(tree->pmFavoriten->isVisible());
        // The pop-up opens 10 pixels in from the button's left edge and 10 above its lower edge.
        // For a button 30 pixels high that is the point (10, 20) inside it.
        EXPECT_EQ(tree->pmFavoriten->pos(), b->mapToGlobal(QPoint(10, b->height() - 10)));
        ASSERT_TRUE(item->isVisible());
        // Choosing by key lets the pop-up close by itself, as it would for a user.
        tree->pmFavoriten->setActiveAction(item);
        QTest::keyClick(tree->pmFavoriten, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(tree->pmFavoriten->isVisible());
    };

    // Shown in the tree, which comes back when it was hidden.
    tree->hide();
    QCoreApplication::processEvents();
    waehlen("miBuchenBankautomatik", tree->miMenuebaumAnzeigen);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(tree->tvMainMenu->currentItem(), node("miBuchenBankautomatik"));

    waehlen("miBuchenBankautomatik", tree->miFavAutostart);
    EXPECT_TRUE(SharedProfiles::AutoStart()->IsChecked("miBuchenBankautomatik"));
    EXPECT_FALSE(SharedProfiles::AutoStart()->IsChecked("miBuchenBuchungserfassung"));
    // Opens the pop-up again without choosing, because the check mark is brought up to date when
    // it opens.
    QWidget* b = knopf("miBuchenBankautomatik");
    QTest::mouseClick(b, Qt::RightButton, {}, b->rect().center());
    EXPECT_TRUE(tree->miFavAutostart->isChecked());
    // Nothing was chosen, so the pop-up is closed by hand before the next right click.
    tree->pmFavoriten->hide();

    waehlen("miBuchenBuchungserfassung", tree->miFavLoeschen);
    EXPECT_EQ(barActions(), QStringList {"miBuchenBankautomatik"});
    EXPECT_EQ(favouriteNodes(), QStringList {"miBuchenBankautomatik"});
    EXPECT_TRUE(ran.isEmpty()) << "the right button never runs the entry";
}

TEST_F(Menuebaum, ColourStripOfTheFavouritePopUpMarksTheFavourite)
{
    clickStar(node("miBuchenBuchungserfassung"));
    QAction* entry = tree->MenueItemSuchen("miBuchenBuchungserfassung");
    // Opens the pop-up of the favourite and returns its colour strip, or null when the button, the
    // pop-up or the strip isn't there, so that the caller can assert instead of using a bad
    // pointer.
    const auto streifen = [this, entry]() -> QWidget* {
        QWidget* b = bar->widgetForAction(entry);
        if (!b)
            return nullptr;
        QTest::mouseClick(b, Qt::RightButton, {}, b->rect().center());
        QCoreApplication::processEvents();
        if (!tree->pmFavoriten->isVisible() || !tree->miFavKontextmenue->isVisible())
            return nullptr;
        return tree->pmFavoriten->findChild<QWidget*>("miFavKontextmenueLeiste");
    };
    QWidget* s = streifen();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isVisible());
    // Swatches from the left: none at 3..15, then 21..32, 38..49, ...: the third is blue.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(40, s->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree->pmFavoriten->isVisible());
    // The click at 40 falls into 38..49. The first swatch stands for "none" and the next for index
    // 0, so the third has index 1.
    EXPECT_EQ(ProgProfiles::KontextMenuProxy()->FindColorByName("miBuchenBuchungserfassung"), 1);
    QWidget* b = bar->widgetForAction(entry);
    ASSERT_NE(b, nullptr);
    // The button carries the index as a property and the colour in its style sheet, and both must
    // agree with the stored mark.
    EXPECT_EQ(b->property("FarbIndex").toInt(), 1);
    EXPECT_TRUE(b->styleSheet().contains(QColor(0x0B, 0xA1, 0xE2).name())) << b->styleSheet().toStdString();

    // A click between two swatches picks nothing and leaves the pop-up open.
    s = streifen();
    ASSERT_NE(s, nullptr);
    // 18 lies in the gap between 15 and 21.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(18, s->height() / 2));
    EXPECT_TRUE(tree->pmFavoriten->isVisible());
    EXPECT_EQ(ProgProfiles::KontextMenuProxy()->FindColorByName("miBuchenBuchungserfassung"), 1);
    // The first swatch takes the mark away again.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(5, s->height() / 2));
    // -1 stands for no mark. The strip from the last opening can still be used, because the click
    // into the gap left the pop-up open.
    EXPECT_EQ(ProgProfiles::KontextMenuProxy()->FindColorByName("miBuchenBuchungserfassung"), -1);
    // Fetched again, since a change of colour may have given the entry a new button.
    b = bar->widgetForAction(entry);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->styleSheet().isEmpty());
    EXPECT_TRUE(ran.isEmpty()) << "choosing a colour never runs the entry";
}

TEST(MenuebaumFarbleiste, SwatchUnderThePointer)
{
    // The result is -2 for no swatch, -1 for the one that removes the mark and 0 to 4 for the
    // colours. Without a picture the first covers 3..15 and the colours start at 21 + 17 * index,
    // each 12 pixels wide: index 4 covers 89..100. With a picture 16 wide everything moves right
    // by 28, so 31 counts as 3 and 49 as 21.
    struct Case {
        int x;
        int bildBreite;
        int farbe;
    } cases[] = {
        {2, 0, -2}, {3, 0, -1}, {15, 0, -1}, {16, 0, -2}, {20, 0, -2}, {21, 0, 0}, {32, 0, 0}, {33, 0, -2},
        {38, 0, 1}, {55, 0, 2}, {72, 0, 3}, {89, 0, 4}, {100, 0, 4}, {101, 0, -2}, {30, 16, -2}, {31, 16, -1},
        {49, 16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FMainSharedTree::FarbfeldAn(c.x, c.bildBreite), c.farbe) << c.x << " / " << c.bildBreite;
}

TEST_F(Menuebaum, OpeningInANewWindowRunsTheEntryWithoutRecycling)
{
    clickStar(node("miBuchenBankautomatik"));
    QList<bool> recycling;
    // A second listener on the same entry notes the recycling flag at the moment the entry runs,
    // since the flag is already back afterwards.
    QObject::connect(tree->MenueItemSuchen("miBuchenBankautomatik"), &QAction::triggered,
                     [&recycling] { recycling << TFormBaseRecycler::FRecycleWindow; });
    const bool saved = TFormBaseRecycler::FRecycleWindow;
    // Set to true so that the false seen by the entry must come from the command itself.
    TFormBaseRecycler::FRecycleWindow = true;
    // From the favourite's pop-up.
    QWidget* b = bar->widgetForAction(tree->MenueItemSuchen("miBuchenBankautomatik"));
    QTest::mouseClick(b, Qt::RightButton, {}, b->rect().center());
    ASSERT_TRUE(tree->miFavInNeuemFensterOeffnen->isVisible());
    tree->pmFavoriten->setActiveAction(tree->miFavInNeuemFensterOeffnen);
    QTest::keyClick(tree->pmFavoriten, Qt::Key_Return);
    // From the tree's context menu.
    tree->tvMainMenu->setCurrentItem(node("miBuchenBankautomatik"));
    // Fits the context menu to the current node, so the node has to be chosen before this call.
    // The command can then be triggered without opening the menu.
    tree->KontextmenueVorbereiten();
    tree->miInNeuemFensterOeffnen->trigger();
    // Read before the saved value goes back, otherwise the last check would see the test's own
    // assignment.
    const bool after = TFormBaseRecycler::FRecycleWindow;
    TFormBaseRecycler::FRecycleWindow = saved;
    EXPECT_EQ(recycling, (QList<bool> {false, false}));
    EXPECT_TRUE(after) << "recycling is back on";
}

TEST_F(Menuebaum, DoubleClickOnANodeRunsItsEntryAndClearsTheSearch)
{
    tree->edTreeSearch->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "buchung");
    QTreeWidgetItem* n = node("miBuchenBuchungserfassung");
    tree->tvMainMenu->scrollToItem(n);
    // Keeps the click on the left half of the row: with a width of 200 the centre at 100 moves to
    // 50.
    const QPoint p = tree->tvMainMenu->visualItemRect(n).center() - QPoint(tree->tvMainMenu->visualItemRect(n).width() / 4, 0);
    // A real double click: press and release, then the double-click press.
    QTest::mouseClick(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, p);
    QTest::mousePress(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, p);
    // Exactly one entry, although the events contain a single click and a double click: only the
    // double click runs it.
    EXPECT_EQ(ran, QStringList {"miBuchenBuchungserfassung"});
    EXPECT_TRUE(tree->edTreeSearch->text().isEmpty());
}

TEST_F(Menuebaum, ContextMenuOfEntries)
{
    tree->tvMainMenu->setCurrentItem(node("miEnde"));
    // What the menu offers depends on the current node, so the test chooses a node and prepares
    // the menu anew for each case.
    tree->KontextmenueVorbereiten();
    EXPECT_FALSE(tree->miAutostart->isVisible()) << "never opened automatically";
    EXPECT_FALSE(tree->miInNeuemFensterOeffnen->isVisible());
    EXPECT_TRUE(tree->miAddFavoriten->isVisible());
    tree->tvMainMenu->setCurrentItem(node("miBuchenBankautomatik"));
    tree->KontextmenueVorbereiten();
    ASSERT_TRUE(tree->miAutostart->isVisible());
    tree->miAutostart->trigger();
    EXPECT_TRUE(SharedProfiles::AutoStart()->IsChecked("miBuchenBankautomatik"));
    tree->miAddFavoritenGlobal->trigger();
    // Asked with true, because this command puts the favourite into the program-wide list. The
    // tree shows it among the others all the same.
    EXPECT_TRUE(ProgProfiles::MenuFavoritenProxy()->IsChecked("MFmiBuchenBankautomatik", true));
    EXPECT_EQ(favouriteNodes(), QStringList {"miBuchenBankautomatik"});
    // The favourite node offers deleting and the colour marks.
    tree->tvMainMenu->setCurrentItem(tree->tvMainMenu->topLevelItem(1)->child(0));
    tree->KontextmenueVorbereiten();
    EXPECT_TRUE(tree->miFavoritenLoeschen->isVisible());
    EXPECT_TRUE(tree->miKontextmenue->menuAction()->isVisible());
    // The colour commands are found by name, miFarbe followed by the index, and miFarbe-1 removes
    // the mark.
    tree->miKontextmenue->findChild<QAction*>("miFarbe2")->trigger();
    EXPECT_EQ(ProgProfiles::KontextMenuProxy()->FindColorByName("miBuchenBankautomatik"), 2);
    QWidget* button = bar->widgetForAction(tree->MenueItemSuchen("miBuchenBankautomatik"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->styleSheet().contains("#950987")) << "a purple frame";
    // The favourite is chosen again before each command, because the command works on the current
    // node and the change before may have rebuilt it.
    tree->tvMainMenu->setCurrentItem(tree->tvMainMenu->topLevelItem(1)->child(0));
    tree->miKontextmenue->findChild<QAction*>("miFarbe-1")->trigger();
    button = bar->widgetForAction(tree->MenueItemSuchen("miBuchenBankautomatik"));
    EXPECT_TRUE(button->styleSheet().isEmpty()) << "no mark, no frame";
    tree->tvMainMenu->setCurrentItem(tree->tvMainMenu->topLevelItem(1)->child(0));
    // Deleting a program-wide favourite from the client display keeps the reference.
    tree->miFavoritenLoeschen->trigger();
    // The node showed a program-wide favourite, so deleting it in the client's display must not
    // remove it for everyone.
    EXPECT_TRUE(ProgProfiles::MenuFavoritenProxy()->IsChecked("MFmiBuchenBankautomatik", true));
}

// Exports, imports and print forms among the favourites stand as actions of their own category
// ("Export: ...") after the menu entries, in the tree, the favourites menu and the bar, and run
// their record through the hook of their kind.
TEST_F(Menuebaum, ExportImportAndPrintFavouritesRunTheirRecordFromTreeAndBar)
{
    // The fixture has no favourites menu. The tree finds this one by its object name and fills it.
    QMenu* favoritenMenue = menu->addMenu("&Favoriten");
    favoritenMenue->setObjectName("miFavoriten");
    QStringList gelaufen;
    // The hooks are global and the functions set here refer to the local list gelaufen, so the old
    // ones must be back before the test ends.
    TShellHooks vorher = ShellHooks();
    ShellHooks().FavoritExportieren = [&](int32_t id) { gelaufen << QString("E%1").arg(id); };
    ShellHooks().FavoritImportieren = [&](int32_t id) { gelaufen << QString("I%1").arg(id); };
    // An empty hook stands for a program without the printing part.
    ShellHooks().FavoritDrucken = {};
    // Stored in the order print, import, export, while the display below has export, import,
    // print. The id 0 stands for a favourite without a record.
    ProgUtilsUI::MenuPunktAusfuehren("Drucken Kassa", faDrucken, 5, false);
    ProgUtilsUI::MenuPunktAusfuehren("Bank", faImport, 3, false);
    ProgUtilsUI::MenuPunktAusfuehren("Kassa", faExport, 7, false);
    ProgUtilsUI::MenuPunktAusfuehren("Ohne", faExport, 0, false);
    clickStar(node("miBuchenBankautomatik"));
    // The action's name is built from "ac", a letter for the kind, the id, "F" and the caption
    // with blanks turned into underscores: the print form 5 "Drucken Kassa" becomes
    // acD5FDrucken_Kassa.
    EXPECT_EQ(favouriteNodes(), (QStringList {"miBuchenBankautomatik", "acE7FKassa", "acE0FOhne", "acI3FBank", "acD5FDrucken_Kassa"}));
    QTreeWidgetItem* fav = tree->tvMainMenu->topLevelItem(1);
    EXPECT_EQ(fav->child(1)->text(0), "Export: Kassa");
    EXPECT_EQ(fav->child(3)->text(0), "Import: Bank");
    EXPECT_EQ(fav->child(4)->text(0), "Drucken: Drucken Kassa");
    EXPECT_EQ(barActions(), (QStringList {"miBuchenBankautomatik", "|", "acE7FKassa", "acE0FOhne", "|", "acI3FBank", "|", "acD5FDrucken_Kassa"}));
    QStringList imMenue;
    for (QAction* a : favoritenMenue->actions())
        imMenue << a->objectName();
    // The menu holds the same actions in the same order as the tree, without the separators of the
    // bar.
    EXPECT_EQ(imMenue, favouriteNodes());

    // A real double click on the favourite's node: press and release, then the double-click press.
    const auto doppelklick = [this](int favorit) {
        // Fetches the node by its index on each call, so a rebuild between two double clicks does
        // no harm.
        QTreeWidgetItem* n = tree->tvMainMenu->topLevelItem(1)->child(favorit);
        tree->tvMainMenu->scrollToItem(n);
        const QPoint p = tree->tvMainMenu->visualItemRect(n).center();
        QTest::mouseClick(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, p);
        QTest::mousePress(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(tree->tvMainMenu->viewport(), Qt::LeftButton, {}, p);
    };
    // The node runs the export; its button runs the import; one without a record nothing.
    doppelklick(1);
    // Child 3 is the import "Bank" with id 3, which gives I3. The double click after it hits child
    // 2, the export with id 0, and adds nothing to the list.
    QTest::mouseClick(bar->widgetForAction(tree->AktionZuKnoten(fav->child(3))), Qt::LeftButton);
    doppelklick(2);
    EXPECT_EQ(gelaufen, (QStringList {"E7", "I3"}));
    // Without the printing part the print form's favourite says so.
    ui.services.ExpectMessage("Das Drucken von Formularen ist in dieser Version noch nicht verfügbar.", mrOk);
    doppelklick(4);
    // Zero left over means that the announced message was really shown.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ran.isEmpty());

    // Their pop-up offers neither the tree nor the colours.
    QWidget* b = bar->widgetForAction(tree->AktionZuKnoten(tree->tvMainMenu->topLevelItem(1)->child(1)));
    // Child 1 is the export "Kassa". It has no menu entry behind it that the tree could show.
    QTest::mouseClick(b, Qt::RightButton, {}, b->rect().center());
    EXPECT_FALSE(tree->miMenuebaumAnzeigen->isVisible());
    EXPECT_FALSE(tree->miFavKontextmenue->isVisible());
    tree->pmFavoriten->hide();
    ShellHooks() = vorher;
}

// "Löschen" on a favourite node removes that favourite even when one before it is not shown
// (its entry hidden): the hidden one stays stored.
TEST_F(Menuebaum, DeletingAFavouriteNodeBehindAHiddenOneRemovesThatNode)
{
    clickStar(node("miBuchenBuchungserfassung"));
    clickStar(node("miBuchenBankautomatik"));
    // The favourite stays stored but loses its node. The first node shown now belongs to the
    // second stored favourite, so the position in the tree is no longer the position in the list.
    tree->MenueItemSuchen("miBuchenBuchungserfassung")->setVisible(false);
    tree->ApplyFavoriten();
    ASSERT_EQ(favouriteNodes(), QStringList {"miBuchenBankautomatik"});
    tree->tvMainMenu->setCurrentItem(tree->tvMainMenu->topLevelItem(1)->child(0));
    tree->KontextmenueVorbereiten();
    tree->miFavoritenLoeschen->trigger();
    // Both are checked: a deletion by the node's position would have removed the hidden favourite
    // and kept this one.
    EXPECT_FALSE(ProgProfiles::MenuFavoritenProxy()->IsChecked("MFmiBuchenBankautomatik", false));
    EXPECT_TRUE(ProgProfiles::MenuFavoritenProxy()->IsChecked("MFmiBuchenBuchungserfassung", false));
}

TEST_F(Menuebaum, AutoStartRunsListedEntriesAndDropsMissingOnes)
{
    // Toggling a name that isn't listed yet adds it, so the list starts with two names.
    SharedProfiles::AutoStart()->ToggleAutoStart("miBuchenBankautomatik");
    SharedProfiles::AutoStart()->ToggleAutoStart("miGibtEsNicht");
    tree->AutostartFormulareOeffnen();
    EXPECT_EQ(ran, QStringList {"miBuchenBankautomatik"});
    // The name without an entry is removed from the list for good, so only one of the two is left.
    EXPECT_EQ(SharedProfiles::AutoStart()->Count(), 1);
    // With Shift held nothing opens.
    ran.clear();
    // Makes the scripted services report Shift as held down, without a real key.
    ui.services.Shift = true;
    tree->AutostartFormulareOeffnen();
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(Menuebaum, ShortCutsOfMissingEntriesAreDropped)
{
    TMenuShortCuts* sc = SharedProfiles::ShortCuts();
    // Seven different names, since the first stands at the end again. With miWeg3 below, eight
    // shortcuts are set, and three of them belong to entries that don't exist.
    const char* names[] = {"miBuchenBuchungserfassung", "miBuchenBankautomatik", "miStammdatenSachkontenSachkontenstamm",
                           "miExtrasDatenbankSchnellSichern", "miEnde", "miWeg1", "miWeg2", "miBuchenBuchungserfassung"};
    int v = 0x4041;
    for (const char* n : names)
        sc->SetShortCut(QString::fromLatin1(n), v++);
    sc->SetShortCut("miWeg3", 0x70);
    tree->ApplyMenuShortCuts();
    // Five are left: the three missing names are dropped, and the name set twice counts once.
    EXPECT_EQ(sc->Count(), 5);
    // The codes count up from 0x4041, so the fifth name, miEnde, gets 0x4045, which is Ctrl and
    // the letter E.
    EXPECT_EQ(tree->MenueItemSuchen("miEnde")->shortcut(), ShortCutToKeySequence(0x4045));
    // The shortcut works through the window.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(ran, QStringList {"miEnde"});
}

// At a change of user the old profile comes off before the next one is applied: no shortcut or
// favourite of the one user is left for the other, and entries get their own shortcuts back.
TEST_F(Menuebaum, UnapplyingTheProfileLeavesNothingForTheNextUser)
{
    QMenu* favoritenMenue = menu->addMenu("&Favoriten");
    favoritenMenue->setObjectName("miFavoriten");
    QAction* erfassung = tree->MenueItemSuchen("miBuchenBuchungserfassung");
    // Set before the profile is applied, so it is the entry's own shortcut, which must come back
    // later.
    erfassung->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    SharedProfiles::ShortCuts()->SetShortCut("miBuchenBuchungserfassung", 0x4000 | 'Q');
    SharedProfiles::ShortCuts()->SetShortCut("miEnde", 0x4000 | 'E');
    int idx = -1;
    ProgProfiles::MenuFavoritenProxy()->ToggleFavoriten("MFmiEnde", faMenu, idx, false, 0);
    tree->ApplyMenuShortCuts();
    tree->ApplyFavoriten();
    // Proves that the profile really took effect; without that the empty results after
    // UnapplyProfile would say nothing.
    ASSERT_EQ(erfassung->shortcut(), ShortCutToKeySequence(0x4000 | 'Q'));
    ASSERT_EQ(barActions(), QStringList {"miEnde"});
    ASSERT_EQ(favoritenMenue->actions().size(), 1);

    tree->UnapplyProfile();
    EXPECT_EQ(erfassung->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B)) << "the entry's own shortcut is back";
    // miEnde had no shortcut of its own, so none is left.
    EXPECT_TRUE(tree->MenueItemSuchen("miEnde")->shortcut().isEmpty());
    EXPECT_TRUE(bar->actions().isEmpty());
    EXPECT_TRUE(favoritenMenue->actions().isEmpty());
    QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(ran.isEmpty()) << "the former user's shortcut no longer runs the entry";

    // A second user's profile applies only its own entries.
    ProgProfiles::FavoritenFreigeben();
    // The old user's favourites are freed before the user changes, and the lists are then loaded
    // for the new id.
    CurrentUserID = AddUser("BERT");
    ProgProfiles::FavoritenLaden();
    SharedProfiles::ShortCutsLadenFuer(CurrentUserID, false);
    tree->ApplyMenuShortCuts();
    tree->ApplyFavoriten();
    // BERT has no shortcut stored for this entry, so applying his profile leaves the entry's own
    // in place.
    EXPECT_EQ(erfassung->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_TRUE(bar->actions().isEmpty());
}

TEST(MenuebaumSplitter, WidthRules)
{
    struct Case {
        int breite, dx;
        bool sichtbar;
        int ergebnis;
    };
    // The width stops at 350: 200 + 200 gives 350, while 200 + 149 gives 349. At the lower end 200
    // - 194 leaves 6 and the tree stays visible. One pixel less hides it, and the result is then
    // the old width of 200, so it isn't lost.
    const Case cases[] = {{200, 200, true, 350}, {200, 150, true, 350}, {200, 150 - 1, true, 349},
                          {200, -100, true, 100}, {200, -194, true, 6}, {200, -195, false, 200}, {200, -400, false, 200}};
    for (const Case& c : cases) {
        const auto r = FMainSharedTree::SplitterZiehen(c.breite, c.dx);
        EXPECT_EQ(r.sichtbar, c.sichtbar) << c.dx;
        EXPECT_EQ(r.breite, c.ergebnis) << c.dx;
    }
    // No mark gives an invalid colour, which is not the same as black.
    EXPECT_FALSE(FMainSharedTree::Farbmarke(-1).isValid());
    EXPECT_EQ(FMainSharedTree::Farbmarke(2), QColor(0x95, 0x09, 0x87));
}

} // namespace
