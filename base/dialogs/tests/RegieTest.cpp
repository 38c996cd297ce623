/*
 * Checks the window that mirrors a menu bar as tab pages with trees, one page for each top menu on
 * offer. The fixture builds a main form with a menu that mixes usable, hidden and disabled
 * entries, and two counters record which commands ran. The tests set the menu, call Loaded and
 * then activate the main form, since the mirror window is expected only after that. Commands
 * arrive by posted events, so the counters are read after processEvents.
 */
#include "base/controls/tests/ControlsTestSupport.h"
#include "base/dialogs/FRegie.h"

#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

class RegieTest : public ctltest::ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        main = TFormBase::CreateForm<TFormBase>();
        main->setObjectName(QStringLiteral("fmRegieMain"));
        main->resize(900, 600);
        menu = new QMenuBar(main);
        menu->setNativeMenuBar(false);
        QMenu* datei = menu->addMenu(QStringLiteral("&Datei"));
        // Only these two commands have a handler; a count in opened or exported therefore tells
        // exactly which entry was run.
        QObject::connect(datei->addAction(QStringLiteral("&Öffnen...")), &QAction::triggered, [this] { opened++; });
        datei->addSeparator();
        QMenu* exp = datei->addMenu(QStringLiteral("Ex&port"));
        QObject::connect(exp->addAction(QStringLiteral("&CSV...")), &QAction::triggered, [this] { exported++; });
        // This hidden entry and the disabled "Drucken" below must be missing from the tree, as the
        // next two menus must be missing from the pages.
        exp->addAction(QStringLiteral("Versteckt"))->setVisible(false);
        datei->addAction(QStringLiteral("Drucken"))->setEnabled(false);
        menu->addMenu(QStringLiteral("Unsichtbar"))->menuAction()->setVisible(false);
        menu->addMenu(QStringLiteral("Gesperrt"))->menuAction()->setEnabled(false);
        QMenu* stamm = menu->addMenu(QStringLiteral("&Stammdaten"));
        stamm->addAction(QStringLiteral("&Konten"));
        regie = new TRegie(main);
    }
    void TearDown() override
    {
        // The menu bar is a child of main and goes with it. A test that deletes the menu earlier
        // is fine too, as Qt then takes it off its parent's list.
        delete main;
        ControlsFixture::TearDown();
    }
    void ActivateMain()
    {
        main->Show();
        main->activateWindow();
        QApplication::setActiveWindow(main);
        // One handled event can post the next, so the queue is worked off in several rounds; the
        // fixed number keeps the loop from running endlessly.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    static QStringList TreeTexts(QTreeWidget* tree)
    {
        QStringList out;
        // The lambda calls itself, which it can do by name as a std::function captured by
        // reference. Parents come before their children, and each level adds two blanks, so CSV
        // below Export reads "  CSV".
        std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* it, const QString& indent) {
            out << indent + it->text(0);
            for (int i = 0; i < it->childCount(); ++i)
                walk(it->child(i), indent + QStringLiteral("  "));
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), QString());
        return out;
    }
    static void RegieKey(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }

    TFormBase* main = nullptr;
    QMenuBar* menu = nullptr;
    TRegie* regie = nullptr;
    int opened = 0;
    int exported = 0;
};

} // namespace

TEST_F(RegieTest, MirrorsTheMenuAndRunsCommandsByKeyAndDoubleClick)
{
    regie->SetMirrorMenu(menu);
    regie->SetCaption(QStringLiteral("Regie der Buchhaltung"));
    regie->Loaded();
    EXPECT_EQ(regie->formRegie(), nullptr) << "not while the main window is being built";
    ActivateMain();
    TfmRegie* f = regie->formRegie();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), QStringLiteral("Regie der Buchhaltung"));
    ASSERT_EQ(f->pcMain->count(), 2) << "hidden and disabled entries get no page";
    EXPECT_EQ(f->pcMain->tabText(0), QStringLiteral("&Datei"));
    EXPECT_EQ(f->pcMain->tabText(1), QStringLiteral("&Stammdaten"));
    EXPECT_EQ(f->pcMain->currentIndex(), 0);
    QTreeWidget* tree = f->TreeOfPage(0);
    // Tree texts lose the "&" and the trailing dots, while the tab texts above keep their "&".
    EXPECT_EQ(TreeTexts(tree), (QStringList{QStringLiteral("Öffnen"), QStringLiteral("Export"), QStringLiteral("  CSV")}));

    // Down from the page control goes into the tree; Enter runs the command.
    f->pcMain->tabBar()->setFocus();
    RegieKey(f->pcMain->tabBar(), Qt::Key_Down);
    ASSERT_EQ(f->focusWidget(), tree);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    RegieKey(tree, Qt::Key_Return);
    EXPECT_EQ(opened, 0) << "posted like a menu command";
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f->selectedNode(), tree->topLevelItem(0));

    // Enter on a node with children opens it; a double click on a command runs it.
    RegieKey(tree, Qt::Key_Down);
    RegieKey(tree, Qt::Key_Return);
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    QApplication::processEvents();
    // The sum is still 1 from the first command: Enter on "Export" has opened the node and run
    // nothing.
    EXPECT_EQ(opened + exported, 1);
    QApplication::processEvents();
    // The rectangle of CSV is empty while its parent is collapsed, so this needs the expansion
    // above. It is in viewport coordinates, which is why the clicks go to the viewport.
    const QRect csv = tree->visualItemRect(tree->topLevelItem(1)->child(0));
    ASSERT_FALSE(csv.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, csv.center());
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1)->child(0));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, csv.center());
    QApplication::processEvents();
    EXPECT_EQ(exported, 1);

    // Up on the first node goes back to the page control; Escape closes the window.
    tree->setCurrentItem(tree->topLevelItem(0));
    RegieKey(tree, Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->pcMain->tabBar());
    RegieKey(f->pcMain->tabBar(), Qt::Key_Escape);
    // No event loop runs here to carry out a deferred deletion, so it is delivered by hand. After
    // this f and tree must not be used any more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(regie->formRegie(), nullptr);

    // Active again after a deactivation: a new window.
    regie->SetActive(false);
    // The main window is already active, so switching on shows the window at once, without another
    // activation.
    regie->SetActive(true);
    ASSERT_NE(regie->formRegie(), nullptr);
}

TEST_F(RegieTest, RefreshInactiveStartAndRemovedMenu)
{
    regie->SetActive(false);
    regie->SetMirrorMenu(menu);
    regie->Loaded();
    EXPECT_FALSE(regie->Hooked());
    ActivateMain();
    EXPECT_EQ(regie->formRegie(), nullptr) << "inactive: nothing shown";
    regie->SetActive(true);
    TfmRegie* f = regie->formRegie();
    ASSERT_NE(f, nullptr);

    // Leaves the first page, so that the later index 0 proves that RefreshMenu selects the first
    // page anew.
    f->pcMain->setCurrentIndex(1);
    QMenu* extra = new QMenu(QStringLiteral("E&xtras"), menu);
    extra->addAction(QStringLiteral("Optionen..."));
    menu->insertMenu(menu->actions().first(), extra);
    regie->RefreshMenu();
    ASSERT_EQ(f->pcMain->count(), 3);
    EXPECT_EQ(f->pcMain->tabText(0), QStringLiteral("E&xtras"));
    EXPECT_EQ(f->pcMain->currentIndex(), 0);
    EXPECT_EQ(TreeTexts(f->TreeOfPage(0)), QStringList{QStringLiteral("Optionen")});

    delete menu;
    // Keeps the fixture from holding a dangling pointer; extra was a child of the menu and is gone
    // with it.
    menu = nullptr;
    EXPECT_EQ(regie->formRegie(), nullptr) << "removing the mirrored menu frees the window";
    EXPECT_EQ(regie->mirrorMenu(), nullptr);
}
