/*
 * Runs the plug-in configuration dialog on a four-entry configuration, with key presses and
 * scripted answers in place of a user. Each test queues a handler for the modal dialog and then
 * calls ShowPluginConfig, which runs that handler while the dialog is open. Expected message and
 * file boxes are queued just before the key that raises them. Results are checked in the rows of
 * the open dialog and, after it closes, in the configuration.
 */
#include "plugins/env/forms/FPluginConfigD.h"
#include "plugins/env/PluginEnv.h"

#include "base/forms/UiServices.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

class PluginConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SetUiServices(&ui);
        TPluginConfig::FBaseDir = QCoreApplication::applicationDirPath();
        // Entry 0 is internal and gets no row in the dialog, so row n stands for entry n + 1 at
        // the start.
        cfg.Add(QStringLiteral("/opt/host/own.so"), true, true);
        cfg.Add(QStringLiteral("libqk_testplugin_early.so"), true, false);
        cfg.Add(QStringLiteral("libqk_testplugin_late.so"), true, false);
        cfg.Add(QStringLiteral("other.so"), false, false);
    }
    void TearDown() override
    {
        SetUiServices(m_previous);
        // Fails the test on anything the script recorded as wrong, and also when a queued dialog
        // or message never came up.
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.Pending(), 0);
        // References to modules have to go before the environment is finalized, since a held
        // module counts as in use.
        held.clear();
        FinalizePluginEnvironment();
        TPluginConfig::FBaseDir.clear();
    }
    // Keys go to the focused widget of the active dialog, so its shortcuts take part.
    static void Key(QWidget* form, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::setActiveWindow(form);
        QWidget* target = form->focusWidget() ? form->focusWidget() : form;
        QTest::keyClick(target, Qt::Key(key), mods);
    }
    // Puts check state and name into one string for each row, so a single comparison covers order,
    // names and check marks.
    static QStringList Rows(TfmPluginConfigD* d)
    {
        QStringList r;
        for (int i = 0; i < d->lvModules->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = d->lvModules->topLevelItem(i);
            r << (it->checkState(0) == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + it->text(0);
        }
        return r;
    }
    // The list gets the focus because the keys are meant for its rows, and pending events are
    // processed so that activation has taken effect before the first key.
    static TfmPluginConfigD* Open(TFormBase* f)
    {
        auto* d = qobject_cast<TfmPluginConfigD*>(f);
        d->show();
        d->activateWindow();
        QApplication::setActiveWindow(d);
        d->lvModules->setFocus();
        QApplication::processEvents();
        return d;
    }

    TScriptedUiServices ui;
    TPluginConfig cfg;
    std::vector<TIntf<IModule>> held;
    qktest::TempFolder tmp;

private:
    TUiServices* m_previous = nullptr;
};

TEST_F(PluginConfigDialogTest, SwitchingOffAskedForCriticalAndRefusedWhileInUse)
{
    cfg.LoadActivePlugins(lpLate);  // both test modules sit in the list's default phase
    TIntf<IModule> late = GetPluginEnvironment()->GetModuleByFilename(cfg.AbsoluteFilename(2));
    ASSERT_TRUE(late);
    held = { late, late };  // two users besides the environment: it cannot go
    late.reset();

    ui.ExpectModal(QStringLiteral("fmPluginConfigD"), [&](TFormBase* f) {
        TfmPluginConfigD* d = Open(f);
        // The detail framework names the mode after the caption.
        EXPECT_EQ(d->Caption(), QStringLiteral("Erweiterungsmodule konfigurieren - Ändern"));
        // Four entries give three rows, because the internal one is left out.
        EXPECT_EQ(Rows(d), (QStringList { QStringLiteral("[x] libqk_testplugin_early.so"),
                               QStringLiteral("[x] libqk_testplugin_late.so"), QStringLiteral("[ ] other.so") }));
        // The first row is current at the start, so it can move down but not up.
        EXPECT_FALSE(d->btnUp->isEnabled());
        EXPECT_TRUE(d->btnDown->isEnabled());

        // Unchecking a module marked critical asks first: "no" leaves the check mark, "yes"
        // removes it. The second expectation gives only part of the text, which is enough to match
        // the message.
        ui.ExpectMessage(QStringLiteral("Das Erweiterungsmodul 'Test.Early' ist als 'zwingend zu laden' markiert.\nSoll es trotzdem entladen werden?"), mrNo);
        Key(d, Qt::Key_Space);
        EXPECT_EQ(Rows(d).at(0), QStringLiteral("[x] libqk_testplugin_early.so"));
        ui.ExpectMessage(QStringLiteral("zwingend zu laden"), mrYes);
        Key(d, Qt::Key_Space);
        EXPECT_EQ(Rows(d).at(0), QStringLiteral("[ ] libqk_testplugin_early.so"));

        Key(d, Qt::Key_Down);
        // No question here, only a refusal: the references in held keep the module in use, so the
        // row stays checked.
        ui.ExpectMessage(QStringLiteral("Das Erweiterungsmodul 'Test.Late' kann nicht entladen werden, da es in Verwendung ist."), mrOk);
        Key(d, Qt::Key_Space);
        EXPECT_EQ(Rows(d).at(1), QStringLiteral("[x] libqk_testplugin_late.so"));
        // Deleting the row would also mean unloading the module, so it is refused in the same way
        // and all three rows remain.
        ui.ExpectMessage(QStringLiteral("kann nicht entladen werden"), mrOk);
        Key(d, Qt::Key_Delete);
        EXPECT_EQ(Rows(d).size(), 3);

        Key(d, Qt::Key_Down);  // other.so: not loaded, switched on and off freely
        Key(d, Qt::Key_Space);
        Key(d, Qt::Key_Space);
        EXPECT_EQ(Rows(d).at(2), QStringLiteral("[ ] other.so"));
        // F12 accepts the dialog and makes ShowPluginConfig return true.
        Key(d, Qt::Key_F12);
    });
    EXPECT_TRUE(TfmPluginConfigD::ShowPluginConfig(cfg));
    ASSERT_EQ(cfg.GetCount(), 4);
    EXPECT_TRUE(cfg.GetIsInternal(0));
    // Only the confirmed change got through: early is off, late stayed on after the refusal, and
    // other.so is back where it started.
    EXPECT_FALSE(cfg.GetActive(1));
    EXPECT_TRUE(cfg.GetActive(2));
    EXPECT_FALSE(cfg.GetActive(3));
}

TEST_F(PluginConfigDialogTest, RowsAreAddedMovedRemovedAndSavedInOrder)
{
    // The file lies below the base folder, so the dialog shows and stores it relative to that
    // folder, as sub/new.so.
    const QString chosen = QCoreApplication::applicationDirPath() + QStringLiteral("/sub/new.so");
    ui.ExpectModal(QStringLiteral("fmPluginConfigD"), [&](TFormBase* f) {
        TfmPluginConfigD* d = Open(f);
        // Ctrl+Down moves the row and keeps it current: early, late, other becomes late, early,
        // other.
        Key(d, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(d->lvModules->currentItem()->text(0), QStringLiteral("libqk_testplugin_early.so"));
        EXPECT_TRUE(d->btnUp->isEnabled());
        ui.ExpectFileDialog(chosen);
        // Insert appends the chosen file as the last row and makes it current, so it cannot move
        // further down.
        Key(d, Qt::Key_Insert);
        EXPECT_EQ(d->lvModules->currentItem()->text(0), QStringLiteral("sub/new.so"));
        EXPECT_FALSE(d->btnDown->isEnabled());
        // Moves sub/new.so above other.so; the plain Down key then selects other.so for deletion.
        Key(d, Qt::Key_Up, Qt::ControlModifier);
        Key(d, Qt::Key_Down);
        EXPECT_EQ(d->lvModules->currentItem()->text(0), QStringLiteral("other.so"));
        Key(d, Qt::Key_Delete);  // other.so goes without a question: it is not checked
        EXPECT_EQ(Rows(d), (QStringList { QStringLiteral("[x] libqk_testplugin_late.so"),
                               QStringLiteral("[x] libqk_testplugin_early.so"), QStringLiteral("[x] sub/new.so") }));
        Key(d, Qt::Key_F12);
    });
    EXPECT_TRUE(TfmPluginConfigD::ShowPluginConfig(cfg));
    // The internal entry at index 0 plus the three rows in their new order.
    ASSERT_EQ(cfg.GetCount(), 4);
    EXPECT_EQ(cfg.GetFilename(1), QStringLiteral("libqk_testplugin_late.so"));
    EXPECT_EQ(cfg.GetFilename(2), QStringLiteral("libqk_testplugin_early.so"));
    EXPECT_EQ(cfg.GetFilename(3), QStringLiteral("sub/new.so"));
    EXPECT_TRUE(cfg.GetActive(3));
}

TEST_F(PluginConfigDialogTest, EscapeDiscardsTheChanges)
{
    ui.ExpectModal(QStringLiteral("fmPluginConfigD"), [&](TFormBase* f) {
        TfmPluginConfigD* d = Open(f);
        // Nothing is loaded in this test, so even a checked row goes without a question.
        Key(d, Qt::Key_Delete);
        EXPECT_EQ(Rows(d).size(), 2);
        Key(d, Qt::Key_Escape);
    });
    // False means cancelled: the row deleted in the dialog is still in the configuration.
    EXPECT_FALSE(TfmPluginConfigD::ShowPluginConfig(cfg));
    EXPECT_EQ(cfg.GetCount(), 4);
    EXPECT_EQ(cfg.GetFilename(1), QStringLiteral("libqk_testplugin_early.so"));
}

}  // namespace
