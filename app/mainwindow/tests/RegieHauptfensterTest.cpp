// The control centre on the accounting main window: off until switched on, then a window of
// the main menu inside the main window, whose commands run by keys as from the menu.

#include "app/mainwindow/FMainFibu.h"

#include "base/dialogs/FRegie.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

int RegieHfSeite(TfmRegie* f, const QString& caption)
{
    for (int i = 0; i < f->pcMain->count(); ++i)
        if (f->pcMain->tabText(i) == caption)
            return i;
    return -1;
}

TEST(RegieHauptfenster, OpensOverTheMainMenuAndRunsACommandByKeys)
{
    TScriptedUiScope ui;
    auto* main = new TfmMainFibu;
    Application().SetMainForm(main);
    ASSERT_NE(main->Regie1, nullptr);
    EXPECT_FALSE(main->Regie1->active()) << "off unless switched on";
    EXPECT_EQ(main->Regie1->mirrorMenu(), main->mmMain);
    // Shown as a running program, without the start-up and its log-in.
    SetShellState(ssRunning);
    main->Show();
    QApplication::processEvents();
    EXPECT_EQ(main->Regie1->formRegie(), nullptr);

    main->Regie1->SetActive(true);
    TfmRegie* f = main->Regie1->formRegie();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), QStringLiteral("VELTARA Finanzbuchhaltung"));
    bool imHauptfenster = false;
    for (QMdiSubWindow* s : main->MdiArea->subWindowList())
        imHauptfenster = imHauptfenster || s->widget() == f;
    EXPECT_TRUE(imHauptfenster) << "a window inside the main window";
    EXPECT_EQ(RegieHfSeite(f, QStringLiteral("Intern")), -1) << "hidden menu entries get no page";
    const int fenster = RegieHfSeite(f, QStringLiteral("&Fenster"));
    ASSERT_GE(fenster, 0);

    // To the window menu's page with the arrow keys, down into its tree and to "Überlappend".
    QTabBar* tabs = f->pcMain->tabBar();
    tabs->setFocus();
    while (f->pcMain->currentIndex() < fenster)
        QTest::keyClick(tabs, Qt::Key_Right);
    ASSERT_EQ(f->pcMain->currentIndex(), fenster);
    QTest::keyClick(tabs, Qt::Key_Down);
    QTreeWidget* tree = f->TreeOfPage(fenster);
    ASSERT_EQ(f->focusWidget(), tree);
    for (int i = 0; i < 30 && tree->currentItem() && tree->currentItem()->text(0) != QStringLiteral("Überlappend"); ++i)
        QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_TRUE(tree->currentItem());
    ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("Überlappend"));

    // The command runs as from the menu: the child windows, the control centre's among them, cascade.
    QMdiSubWindow* rahmen = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(rahmen, nullptr);
    rahmen->move(60, 40);
    QTest::keyClick(tree, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(rahmen->pos(), QPoint(0, 0)) << "the first window of the cascade";
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();

    // Closing all windows leaves the switched-on control centre (the main window itself, never
    // created as the program's shell, is hidden so that it is not among them).
    main->hide();
    main->CloseAllForms();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->Regie1->formRegie(), f);

    // Switched off, the window goes.
    main->Regie1->SetActive(false);
    EXPECT_EQ(main->Regie1->formRegie(), nullptr);
    Application().SetMainForm(nullptr);
    delete main;
    SetShellState(ssNotShown);
}

} // namespace
