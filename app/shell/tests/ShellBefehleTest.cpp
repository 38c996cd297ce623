// The shell's own commands on the program's main window (window arrangement, clipboard, exit, the
// administrators' table attributes) and the exit codes of failed command-line tasks.

#include "app/program/Programm.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedBefehle.h"
#include "app/shell/FibuParams.h"
#include "app/shell/tests/ShellInstallation.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/Validators.h"
#include "datamodel/core/DataModelUnits.h"
#include "plugins/env/PluginConfig.h"
#include "plugins/env/PluginEnv.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

// Triggers the shell's commands by name on a main window built as the program builds it, and
// checks what they do to child windows, the clipboard, the window itself and the scripted
// messages. SetUp resets the global shell state, installs the program and shows the window;
// TearDown takes this apart again and fails the test if the scripted UI recorded a failure.
// Ausloesen finds an action, triggers it and lets the event loop run, so a test can check the
// effect on the next line. The exit-code test at the end needs no window and works on the global
// run exit code alone.
class ShellBefehle : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        shelltest::InstallationAnlegen(tmp);
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        // Parameters and hooks are global to the test program, so they are put back to their
        // defaults before the main window is created and could pick up values of an earlier test.
        FibuParams() = TFibuParams();
        ShellHooks() = TShellHooks();
        InitializeDataModelUnits();
        // The commands come with the main window as the program's start creates it.
        Programm::Installieren();
        main = Programm::HauptfensterErzeugen();
        // The log-in of the start is past: showing the window starts nothing.
        SetShellState(ssRunning);
        main->show();
    }
    void TearDown() override
    {
        // The window is deleted while the data model units and the plug-in environment are still
        // there. After that the application must not keep a pointer to it as its main form.
        delete main;
        Application().SetMainForm(nullptr);
        AbortAnyTransaction();
        Programm::Entfernen();
        ShellHooks() = TShellHooks();
        FinalizeDataModelUnits();
        FinalizePluginConfig();
        FinalizePluginEnvironment();
        // InstallationAnlegen pointed the program folder into this fixture's temporary folder, so
        // the path must not reach the next test.
        ProgOrdnerINST.clear();
        ProgBasisOrdnerINST.clear();
        Application().ResetTerminated();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }
    // Puts a bare widget into an MDI child of 200 x 120. addSubWindow reparents the widget into
    // the returned sub window, which belongs to the MDI area, so tests do not delete either of
    // them.
    QMdiSubWindow* Kind(const char* name)
    {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        QMdiSubWindow* sub = main->MdiArea->addSubWindow(w);
        sub->resize(200, 120);
        sub->show();
        return sub;
    }
    // ASSERT_NE leaves this helper, not the calling test: with an unknown name the failure is
    // recorded and the test goes on without the command having run.
    void Ausloesen(const char* name)
    {
        QAction* a = FMainSharedBefehle::Befehl(*main, name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        QCoreApplication::processEvents();
    }

    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    TfmMainShared* main = nullptr;
};

TEST_F(ShellBefehle, CommandsCarryTheirCaptions)
{
    struct Case {
        const char* name;
        const char* caption;
    } cases[] = {
        {"acArrange", "&Symbole anordnen"},   {"acCascade", "Ü&berlappend"},
        {"acBeenden", "Beenden"},             {"acCopy", "Kopieren"},
        {"acCut", "Ausschneiden"},            {"acDBMerkmale", "DB Merkmale"},
        {"acErweiterungsmoduleKonfigurieren", "Konfigurieren..."},
        {"acErweiterungsmoduleStatus", "Status..."},
    };
    for (const Case& c : cases) {
        QAction* a = FMainSharedBefehle::Befehl(*main, c.name);
        ASSERT_NE(a, nullptr) << c.name;
        // The captions are UTF-8 in the source; read as Latin-1, the umlaut in "Ü&berlappend"
        // would become two characters. The ampersand belongs to the expected text because
        // QAction::text returns the mnemonic marker too.
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.name;
    }
}

TEST_F(ShellBefehle, CascadeAndArrangeMoveTheChildWindows)
{
    QMdiSubWindow* a = Kind("fmA");
    QMdiSubWindow* b = Kind("fmB");
    // Both windows start on the same spot, so a difference in position afterwards can come from
    // the cascade alone. The window created first is expected nearer to the top left corner.
    a->move(300, 200);
    b->move(300, 200);
    Ausloesen("acCascade");
    EXPECT_LT(a->pos().x(), b->pos().x());
    EXPECT_LT(a->pos().y(), b->pos().y());

    // Arranging is checked on minimised children: they must stand in one row on the bottom edge,
    // the second beginning where the first ends.
    a->showMinimized();
    b->showMinimized();
    QCoreApplication::processEvents();
    Ausloesen("acArrange");
    const int bottom = main->MdiArea->viewport()->height();
    // QRect::bottom() is y + height - 1, hence the + 1: in a viewport 400 high the last row of the
    // window is 399.
    EXPECT_EQ(a->geometry().bottom() + 1, bottom);
    EXPECT_EQ(b->geometry().bottom() + 1, bottom);
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(b->x(), a->width());
}

TEST_F(ShellBefehle, ClipboardCommandsWorkOnTheFocusedEditOnly)
{
    QMdiSubWindow* sub = Kind("fmEdit");
    auto* ed = new QLineEdit(QStringLiteral("Buchungstext"), sub->widget());
    ed->show();
    // The clipboard commands go by the focused widget, so the edit needs the real focus. Its
    // window is activated first and the events are run; the assertion ends the test if the focus
    // did not arrive.
    sub->widget()->activateWindow();
    ed->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), ed);
    QApplication::clipboard()->setText(QStringLiteral("vorher"));

    // Start 0 and length 8 select "Buchungs", start 8 and length 4 select "text". Copying must
    // leave the edit unchanged, cutting must shorten it.
    ed->setSelection(0, 8);
    Ausloesen("acCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), "Buchungs");
    EXPECT_EQ(ed->text(), "Buchungstext");
    ed->setSelection(8, 4);
    Ausloesen("acCut");
    EXPECT_EQ(QApplication::clipboard()->text(), "text");
    EXPECT_EQ(ed->text(), "Buchungs");

    // Without an edit in focus the clipboard stays as it is.
    main->MdiArea->setFocus();
    QCoreApplication::processEvents();
    Ausloesen("acCut");
    EXPECT_EQ(QApplication::clipboard()->text(), "text");
}

TEST_F(ShellBefehle, ExitCommandClosesTheMainWindowThroughItsMessage)
{
    ASSERT_TRUE(main->isVisible());
    Ausloesen("acBeenden");
    // An event can post further events, so closing by message gets five rounds of the event loop
    // before the window is checked.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(main->isVisible());
}

TEST_F(ShellBefehle, TableAttributesAreForAdministratorsAndSayTheyAreNotThereYet)
{
    QAction* a = FMainSharedBefehle::Befehl(*main, "acDBMerkmale");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isEnabled());
    FMainSharedBefehle::AktionenFreigeben(*main, true);
    EXPECT_TRUE(a->isEnabled());
    // The answer must be scripted before the command runs, because the message comes up during the
    // trigger. The command is enabled at this point; Qt ignores the trigger of an action that was
    // explicitly disabled.
    ui.services.ExpectMessage(QStringLiteral("\"DB Merkmale\" ist in dieser Version noch nicht verfügbar."), mrOk);
    Ausloesen("acDBMerkmale");
    FMainSharedBefehle::AktionenFreigeben(*main, false);
    EXPECT_FALSE(a->isEnabled());
}

TEST(ShellBefehlRegeln, ExitCodeOfAFailedTask)
{
    // With a run exit code of 0 the kind of exception decides: both aborts give 1, a validation
    // error 2, other exceptions 32767, whether they come from the program's own class or from the
    // standard library.
    SetRunExitCode(0);
    EXPECT_EQ(FMainSharedBefehle::ExitCodeFuerFehler(EAbort(QString())), 1);
    EXPECT_EQ(FMainSharedBefehle::ExitCodeFuerFehler(EAbortWithTransaction(QString())), 1);
    EXPECT_EQ(FMainSharedBefehle::ExitCodeFuerFehler(EValidationViolation(QStringLiteral("x"))), 2);
    EXPECT_EQ(FMainSharedBefehle::ExitCodeFuerFehler(Exception(QStringLiteral("x"))), 32767);
    EXPECT_EQ(FMainSharedBefehle::ExitCodeFuerFehler(std::runtime_error("x")), 32767);
    // A code that is already set takes precedence over the 1 of an abort. It is global, so it goes
    // back to 0 for the tests that follow.
    SetRunExitCode(3);
    EXPECT_EQ(FMainSharedBefehle::ExitCodeFuerFehler(EAbort(QString())), 3);
    SetRunExitCode(0);
}

} // namespace
