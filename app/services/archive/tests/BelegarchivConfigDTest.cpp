#include "app/services/archive/BelegarchivConfig.h"
#include "app/services/archive/FBelegarchivConfigD.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

class BelegarchivConfigDTest : public ::testing::Test {
protected:
    static QWidget* focus() { return QApplication::focusWidget(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }
    // Replaces the focused field's text by typing.
    static void retype(const QString& text)
    {
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        QTest::keyClicks(focus(), text);
    }
    static void activate(TFormBase* f)
    {
        f->activateWindow();
        QApplication::setActiveWindow(f);
    }
    QString ini() const { return tmp.file(QStringLiteral("Belegarchiv.ini")); }

    qktest::TempFolder tmp;
    TScriptedUiScope ui;
};

TEST_F(BelegarchivConfigDTest, KeysEditTheSettingsAndF12WritesThem)
{
    TBelegarchivConfiguration config(ini());
    ui.services.ExpectModal(QStringLiteral("fmBelegarchivConfigD"), [](TFormBase* f) {
        activate(f);
        auto* d = static_cast<TfmBelegarchivConfigD*>(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Belegarchiv-Plugin Konfiguration - Ändern")) << "the detail form names its mode";
        EXPECT_EQ(d->edBaseURL->text(), QStringLiteral("http://localhost/perl/avclient"));
        EXPECT_EQ(d->edConnectionTimeout->text(), QStringLiteral("2000"));
        d->edArchiv->setFocus();
        retype(QStringLiteral("belege"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        ASSERT_EQ(focus(), d->edConnectionTimeout);
        retype(QStringLiteral("45x00"));
        // The letter is refused with its hint, and so are the digits after it: "45x00" is no 4500.
        EXPECT_EQ(d->edConnectionTimeout->text(), QStringLiteral("45")) << "the numeric edit takes no letter";
        EXPECT_FALSE(d->edConnectionTimeout->Hinweis().isEmpty());
        key(Qt::Key_Tab);
        ASSERT_EQ(focus(), d->cbBelegarchivLog);
        key(Qt::Key_Space);
        key(Qt::Key_F12);
    });
    config.ShowConfigUI();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(config.Log());
    const TIniFile file(ini());
    EXPECT_EQ(file.ReadString(QStringLiteral("Default"), QStringLiteral("Archiv"), QString()), QStringLiteral("belege"));
    EXPECT_EQ(file.ReadInteger(QStringLiteral("Default"), QStringLiteral("ConnectionTimeout"), 0), 45);
    EXPECT_FALSE(file.ValueExists(QStringLiteral("Default"), QStringLiteral("BasisURL"))) << "an unchanged default is not written";
}

TEST_F(BelegarchivConfigDTest, EscapeLeavesTheFileAlone)
{
    TBelegarchivConfiguration config(ini());
    ui.services.ExpectModal(QStringLiteral("fmBelegarchivConfigD"), [](TFormBase* f) {
        activate(f);
        static_cast<TfmBelegarchivConfigD*>(f)->edArchiv->setFocus();
        retype(QStringLiteral("anders"));
        key(Qt::Key_Escape);
    });
    config.ShowConfigUI();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(QFile::exists(ini()));
    EXPECT_EQ(config.Archiv(), QStringLiteral("archivista"));
}

TEST_F(BelegarchivConfigDTest, TimeoutThatIsNoNumberIsReportedAfterTheFileWasWritten)
{
    TBelegarchivConfiguration config(ini());
    config.SetConnectionTimeout(3000);
    ui.services.ExpectModal(QStringLiteral("fmBelegarchivConfigD"), [this](TFormBase* f) {
        activate(f);
        auto* d = static_cast<TfmBelegarchivConfigD*>(f);
        d->edArchiv->setFocus();
        retype(QStringLiteral("belege"));
        d->edConnectionTimeout->setText(QStringLiteral("12a"));
        ui.services.ExpectMessage(QStringLiteral("'12a' ist kein gültiger Integerwert"), mrOk);
        key(Qt::Key_F12);
        EXPECT_EQ(f->ModalResult(), mrNone) << "the dialog stays open";
        key(Qt::Key_Escape);
    });
    config.ShowConfigUI();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(QLatin1Char('\n')).toStdString();
    const TIniFile file(ini());
    EXPECT_EQ(file.ReadString(QStringLiteral("Default"), QStringLiteral("Archiv"), QString()), QStringLiteral("belege"));
    EXPECT_EQ(file.ReadInteger(QStringLiteral("Default"), QStringLiteral("ConnectionTimeout"), 0), 3000);
}
