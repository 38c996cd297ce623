// "Intern > intern > QxrBrowser": hidden outside the service mode and refused to anyone but the
// internal administrator; in service mode it opens the table browser over the installation's
// system database, which lists that database's tables and pages through one of them.

#include "app/devtools/QxrMainBrowser.h"
#include "app/program/tests/ProgrammStart.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QEnterEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>

namespace {

// Checks the menu entry and its command in a started program: each test sets up a client, starts
// the program with starten and works on the main window inside the lambda, where 0 is the expected
// result of the run. The two service-mode tests need an earlier run that switches the mode on, and
// a guard takes the global administrator flags back afterwards. As triggering the entry returns no
// window, offenerBrowser looks for it among the top-level widgets.
class TabellenBrowserMenue : public ErsterTag {};

// Takes the first visible browser and passes over a hidden one, so null means that none is on the
// screen.
TfmQxrMainBrowser* offenerBrowser()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TfmQxrMainBrowser*>(w); b && b->isVisible())
            return b;
    return nullptr;
}

TEST_F(TabellenBrowserMenue, OutsideTheServiceModeTheEntryIsHiddenAndTheCommandRefused)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  QAction* a = main.Aktion(QStringLiteral("QxrBrowser1"));
                  ASSERT_NE(a, nullptr);
                  EXPECT_FALSE(a->isEnabled());
                  EXPECT_FALSE(a->isVisible());
                  ASSERT_FALSE(InternerAdmin);
                  ui.services.ExpectMessage(QStringLiteral("nur dem internen Administrator"), mrOk);
                  // Called straight from the command table, because triggering a disabled action
                  // does nothing and the refusal would never be reached.
                  FMainFibuModulBefehle().value(QStringLiteral("QxrBrowser1"))(&main);
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_EQ(offenerBrowser(), nullptr);
              }),
              0);
}

TEST_F(TabellenBrowserMenue, InServiceModeTheEntryOpensTheBrowserOverTheSystemDatabase)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    // The flags are globals and outlast the program run. The guard clears them even when an ASSERT
    // leaves the test early, so that a later test does not start as the internal administrator.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  QAction* a = main.Aktion(QStringLiteral("QxrBrowser1"));
                  ASSERT_NE(a, nullptr);
                  ASSERT_TRUE(a->isEnabled()) << "the service mode's entry";
                  a->trigger();
                  TfmQxrMainBrowser* b = offenerBrowser();
                  ASSERT_NE(b, nullptr);
                  EXPECT_EQ(b->windowTitle(), QStringLiteral("Qxr - bTrieve bRowser V0.19ß"));
                  // Canonical paths make a relative part, a trailing separator or a symbolic link
                  // irrelevant to the comparison.
                  EXPECT_EQ(QDir(b->edDatabaseDir->text()).canonicalPath(), QDir(main.SystemOrdner()).canonicalPath());
                  b->nbOpenDict->click();
                  ASSERT_NE(b->Dictionary(), nullptr);
                  QStringList tabellen;
                  for (int i = 0; i < b->lbAllTables->count(); ++i)
                      tabellen << b->lbAllTables->item(i)->text();
                  ASSERT_TRUE(tabellen.contains(QStringLiteral("SBenutzer"))) << tabellen.join(u',').toStdString();
                  b->OpenTable(QStringLiteral("SBenutzer"));
                  EXPECT_GE(b->lvDaten->topLevelItemCount(), 1) << "the users of the installation";
                  b->close();
              }),
              0);
}

// The browser the menu opens is a window of its own beside the main window (the desktop gives it
// a task-bar button), its editors' tool-tips come at once, and it ends with the program.
TEST_F(TabellenBrowserMenue, TheBrowserIsAWindowBesideTheMainWindowAndEndsWithTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    // Declared outside the lambda to outlive the run. A QPointer turns null when its object is
    // destroyed, which is how the last line sees that the browser is gone.
    QPointer<TfmQxrMainBrowser> offen;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  main.Aktion(QStringLiteral("QxrBrowser1"))->trigger();
                  offen = offenerBrowser();
                  ASSERT_FALSE(offen.isNull());
                  ASSERT_TRUE(QTest::qWaitForWindowExposed(offen));
                  EXPECT_EQ(offen->parentWidget(), nullptr);
                  ASSERT_NE(offen->windowHandle(), nullptr);
                  // A missing parent widget is not enough: the native window could still be tied
                  // to the main window as a transient one, so both are checked. The native handle
                  // exists only once the window has been created.
                  EXPECT_EQ(offen->windowHandle()->transientParent(), nullptr);
                  offen->nbOpenDict->click();
                  offen->OpenTable(QStringLiteral("SBenutzer"));
                  ASSERT_GE(offen->lvDaten->topLevelItemCount(), 1);
                  offen->lvDaten->setCurrentItem(offen->lvDaten->topLevelItem(0));
                  // Must be registered before EditRecord, which returns only after the modal
                  // editor is closed. The driver runs while the editor is open and ends it with
                  // btCancel.
                  ui.services.ExpectModal(QStringLiteral("fmTheEditor"), [&](TFormBase* f) {
                      auto* e = static_cast<TfmTheEditor*>(f);
                      QLineEdit* feld = e->findChild<QLineEdit*>();
                      ASSERT_NE(feld, nullptr);
                      ASSERT_FALSE(feld->toolTip().isEmpty());
                      // No event loop runs between the synthetic enter event and the check, so a
                      // tool-tip that waits for a delay would fail here.
                      QEnterEvent rein(QPointF(2, 2), QPointF(2, 2), feld->mapToGlobal(QPointF(2, 2)));
                      QApplication::sendEvent(feld, &rein);
                      EXPECT_TRUE(QToolTip::isVisible());
                      EXPECT_EQ(QToolTip::text(), feld->toolTip());
                      QToolTip::hideText();
                      e->btCancel->click();
                  });
                  offen->EditRecord();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  // left open: the program's end closes it
              }),
              0);
    EXPECT_TRUE(offen.isNull());
}

} // namespace
