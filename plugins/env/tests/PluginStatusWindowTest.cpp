#include "plugins/env/forms/FPluginStatus.h"
#include "plugins/env/PluginEnv.h"

#include "base/forms/UiServices.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

QString pluginFile(const char* which)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libqk_testplugin_") + QLatin1String(which)
        + QStringLiteral(".so");
}

class PluginStatusWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SetUiServices(&ui);
        early = GetPluginEnvironment()->LoadModule(pluginFile("early"));
        late = GetPluginEnvironment()->LoadModule(pluginFile("late"));
        ASSERT_TRUE(early && late);
    }
    void TearDown() override
    {
        delete list.data();
        SetUiServices(m_previous);
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.Pending(), 0);
        early.reset();
        late.reset();
        FinalizePluginEnvironment();
    }
    static void Key(QWidget* form, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        form->activateWindow();
        QApplication::setActiveWindow(form);
        QWidget* target = form->focusWidget() ? form->focusWidget() : form;
        QTest::keyClick(target, Qt::Key(key), mods);
    }
    TfmPluginStatusB* OpenList()
    {
        list = TfmPluginStatusB::ShowPluginStatus();
        list->lvModules->setFocus();
        QApplication::processEvents();
        return list;
    }
    static QStringList Row(QTreeWidget* lv, int i)
    {
        QStringList r;
        for (int c = 0; c < lv->columnCount(); ++c)
            r << lv->topLevelItem(i)->text(c);
        return r;
    }

    TScriptedUiServices ui;
    TIntf<IModule> early;
    TIntf<IModule> late;
    QPointer<TfmPluginStatusB> list;

private:
    TUiServices* m_previous = nullptr;
};

TEST_F(PluginStatusWindowTest, ListShowsEveryRecordAndDetailStepsThroughThem)
{
    TfmPluginStatusB* b = OpenList();
    EXPECT_EQ(b->Caption(), QStringLiteral("Aktive Erweiterungsmodule"));
    ASSERT_EQ(b->lvModules->topLevelItemCount(), 2);
    EXPECT_EQ(Row(b->lvModules, 0),
        (QStringList { QStringLiteral("Test.Early"), QStringLiteral("Frühes Testmodul"), QStringLiteral("1"), QStringLiteral("zwingend") }));
    EXPECT_EQ(Row(b->lvModules, 1),
        (QStringList { QStringLiteral("Test.Late"), QStringLiteral("Spätes Testmodul"), QStringLiteral("0"), QStringLiteral("optional") }));
    // Modules without an icon of their own show the package's default.
    EXPECT_FALSE(b->lvModules->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(early->GetSmallIcon().availableSizes().value(0), QSize(16, 16));

    ui.ExpectModal(QStringLiteral("fmPluginStatusD"), [&](TFormBase* f) {
        auto* d = qobject_cast<TfmPluginStatusD*>(f);
        d->show();
        QApplication::processEvents();
        EXPECT_EQ(d->lbName->text(), QStringLiteral("Test.Early"));
        EXPECT_EQ(d->lbID->text(), QStringLiteral("{A1E0C1B2-3D4E-4F50-8A61-7B8C9D0E1F21}"));
        EXPECT_EQ(d->lbLoadPhase->text(), QStringLiteral("bald"));
        EXPECT_EQ(d->lbFile->text(), pluginFile("early"));
        EXPECT_FALSE(d->cbCanUnload->isChecked());  // the test holds it
        ASSERT_EQ(d->lvServices->topLevelItemCount(), 1);
        EXPECT_EQ(d->lvServices->topLevelItem(0)->text(0), QStringLiteral("{6B1D3E52-0A41-4F0B-9C55-1E7A3F9B2C11}"));
        EXPECT_FALSE(d->btnPrev->isEnabled());
        EXPECT_TRUE(d->btnNext->isEnabled());

        Key(d, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(d->lbName->text(), QStringLiteral("Test.Late"));
        EXPECT_FALSE(d->btnLast->isEnabled());
        ASSERT_EQ(d->lvDepends->topLevelItemCount(), 1);
        EXPECT_EQ(d->lvDepends->topLevelItem(0)->text(1), QStringLiteral("Test.Early"));
        Key(d, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(d->lbName->text(), QStringLiteral("Test.Early"));

        // The shown module goes while the window is open: refreshing closes the window.
        GetPluginEnvironment()->UnloadModule(early);
        ui.ExpectMessage(QStringLiteral("Das Erweiterungsmodul 'Test.Early' ist nicht mehr geladen!\nDas Deatailfenster wird geschlossen."), mrOk);
        d->btnRefresh->click();
    });
    Key(b, Qt::Key_Return);
    EXPECT_EQ(b->lvModules->topLevelItemCount(), 1);  // rebuilt after the detail closed
}

TEST_F(PluginStatusWindowTest, DetailsOfAModuleThatWentRebuildTheList)
{
    TfmPluginStatusB* b = OpenList();
    GetPluginEnvironment()->UnloadModule(early);
    ui.ExpectMessage(QStringLiteral("Das Erweiterungsmodul 'Test.Early' ist nicht mehr geladen!\nDie Übersicht wird aktualisiert."), mrOk);
    Key(b, Qt::Key_Return);
    ASSERT_EQ(b->lvModules->topLevelItemCount(), 1);
    EXPECT_EQ(b->lvModules->topLevelItem(0)->text(0), QStringLiteral("Test.Late"));
    GetPluginEnvironment()->LoadModule(pluginFile("early"));
    Key(b, Qt::Key_F5);
    EXPECT_EQ(b->lvModules->topLevelItemCount(), 2);
    EXPECT_EQ(TfmPluginStatusB::ShowPluginStatus(), b);  // one list at a time
}

}  // namespace
