// The client password dialog on a real root form, worked with keys as the window system delivers
// them (so that the dialog's shortcuts take part): the right password in any case of its letters
// is accepted, a wrong one and Escape are not.

#include "datamodel/forms/FMandantenpasswort.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <gtest/gtest.h>

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The smallest root form the fixture needs: one MDI area laid out over the window and named as the
// form's MDI client.
class MandantenpasswortMain : public TFormBase {
public:
    explicit MandantenpasswortMain(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmMain"));
        auto* area = new QMdiArea(this);
        auto* l = new QVBoxLayout(this);
        l->addWidget(area);
        SetMdiClient(area);
        resize(900, 600);
    }
};

// Feeds press and release in at the window instead of calling a widget, so Qt looks for a matching
// shortcut before the focused widget gets the key. The window must have been shown, because a
// widget without a native window has no windowHandle. The ASSERT leaves only this helper, not the
// calling test.
void MandantenpasswortKey(QWidget* window, int key, const QString& text = QString())
{
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::NoModifier, text);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::processEvents();
}

void MandantenpasswortType(QWidget* window, const QString& text)
{
    // Works for the letters A to Z only: the key code is counted from Qt::Key_A, so 'g' becomes
    // Key_A + 6, which is Key_G. The text handed along keeps the case as typed.
    for (QChar c : text)
        MandantenpasswortKey(window, Qt::Key_A + (c.toUpper().unicode() - u'A'), QString(c));
}

void MandantenpasswortActivate(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // Activation arrives through the event loop. At most 50 rounds of up to 10 ms are spent on it,
    // and running out of them is not reported here; the focus check in the dialog's handler would
    // show it.
    for (int i = 0; i < 50 && !window->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ClientPassword : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scripted services are in place before the main form is created; the earlier ones are
        // kept for TearDown.
        previous = SetUiServices(&ui);
        mainForm = TFormBase::CreateForm<MandantenpasswortMain>();
        Application().SetMainForm(mainForm);
        mainForm->Show();
    }
    void TearDown() override
    {
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0) << "dialogs expected but not shown";
        // The application lets go of the form before it is deleted, and deferred deletions run
        // while the scripted services are still installed.
        Application().SetMainForm(nullptr);
        delete mainForm;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetUiServices(previous);
    }
    TScriptedUiServices ui;
    MandantenpasswortMain* mainForm = nullptr;
    TUiServices* previous = nullptr;
};

} // namespace

TEST_F(ClientPassword, TheEntryIsCheckedWhateverTheCaseOfItsLetters)
{
    struct Case {
        const char* typed;
        const char* stored;
        int key; // 0: the OK button
        bool accepted;
    };
    const Case cases[] = {
        {"geheim", "GeHeim", Qt::Key_Return, true},
        {"GEHEIM", "geheim", Qt::Key_F12, true},
        {"geheim", "geheim", 0, true},
        {"falsch", "geheim", Qt::Key_Return, false},
        {"geheim", "geheim", Qt::Key_Escape, false},
        {"", "geheim", Qt::Key_F12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " / " << c.stored << " key " << c.key);
        // The handler is only queued here. It runs while MandantenpasswortAbfragen below shows the
        // dialog, so c is still alive when it is used by reference.
        ui.ExpectModal("fmMandantenpasswort", [&](TFormBase* f) {
            auto* d = static_cast<TfmMandantenpasswort*>(f);
            MandantenpasswortActivate(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Passwortabfrage"));
            EXPECT_EQ(d->edPasswort->echoMode(), QLineEdit::Password);
            // Focus starts in the entry, so the typed keys reach it without a click.
            EXPECT_EQ(QApplication::focusWidget(), d->edPasswort);
            MandantenpasswortType(d, QString::fromLatin1(c.typed));
            EXPECT_EQ(d->edPasswort->text(), QString::fromLatin1(c.typed));
            if (c.key)
                MandantenpasswortKey(d, c.key);
            else
                Application().Guard(d->btOk, [&] { d->btOk->click(); });
            // Refused rows must end the dialog as well: a wrong password closes it with false
            // instead of asking again.
            EXPECT_NE(d->ModalResult(), mrNone) << "the dialog ends";
        });
        EXPECT_EQ(MandantenpasswortAbfragen(QString::fromLatin1(c.stored)), c.accepted);
    }
}
