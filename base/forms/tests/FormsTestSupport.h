/*
 * Gives the form tests synthetic key input, small concrete forms to work on and a fixture to run
 * in. The forms override virtual methods of their base classes with counters, flags and string
 * lists, so a test can read afterwards which calls arrived. FormsTest holds the shared state:
 * SetUp installs the scripted services and shows a main form, and TearDown checks the script and
 * takes both down again. A derived fixture that overrides these two has to call them itself.
 */
#pragma once
// Small forms and a main window shared by the form tests.

#include "base/forms/Application.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/FBaseDetail.h"
#include "base/forms/FBaseWait.h"
#include "base/forms/UiServices.h"

#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

// Types text into a widget as key events, as a user would.
inline void TypeText(QWidget* w, const QString& text)
{
    // Every character goes out with key code 0, so the widget sees text but no recognisable key;
    // Return or a shortcut needs PressKey instead. sendEvent delivers at once, so the text has
    // been handled on return.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

// Sends a press without text or release. The event starts at w whether or not w has the focus, and
// climbs to its parents while nobody accepts it.
inline void PressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
}

// The MDI frame the browse windows open in.
class TTestMainForm : public TFormBase {
    Q_OBJECT
public:
    explicit TTestMainForm(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmMain"));
        auto* area = new QMdiArea(this);
        area->setObjectName(QStringLiteral("MDIClient"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(area);
        SetMdiClient(area);
        resize(1000, 700);
    }
    QList<TPrivateMessage> received;

protected:
    bool PrivateMessage(TPrivateMessage* msg) override
    {
        // Copies the number and both parameters before the base class sees the message, so the
        // list shows them as they arrived.
        received.append(TPrivateMessage(msg->Msg(), msg->WParam, msg->LParam));
        return TFormBase::PrivateMessage(msg);
    }
};

// A detail form with two edits that counts its template calls.
class TTestDetail : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TTestDetail(QWidget* owner = nullptr) : TFormBaseDetail(owner)
    {
        setObjectName(QStringLiteral("fmTestDetail"));
        setWindowTitle(QStringLiteral("Testdetail"));
        edName = new QLineEdit(this);
        edName->setObjectName(QStringLiteral("edName"));
        edCity = new QLineEdit(this);
        edCity->setObjectName(QStringLiteral("edCity"));
        btnOk = new QPushButton(QStringLiteral("&OK"), this);
        btnOk->setObjectName(QStringLiteral("nbOk"));
        auto* l = new QVBoxLayout(this);
        l->addWidget(edName);
        l->addWidget(edCity);
        l->addWidget(btnOk);
        // textEdited reports typing but not setText(), so a test that needs a dirty form must type
        // into edName. edCity has no such connection.
        connect(edName, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    }
    void Load() override { ++loads; }
    void Save() override
    {
        // Throws before anything is recorded, so saved lists just the saves that went through.
        if (failSave)
            throw Exception(QStringLiteral("Speichern fehlgeschlagen"));
        saved << edName->text();
    }
    void Delete() override { ++deletes; }
    // Children of the form, which deletes them with itself.
    QLineEdit* edName;
    QLineEdit* edCity;
    QPushButton* btnOk;
    int loads = 0;
    int deletes = 0;
    bool failSave = false;
    QStringList saved;
};

// A browse over a string list, opening TTestDetail.
class TTestBrowse : public TFormBaseBrowse {
    Q_OBJECT
public:
    explicit TTestBrowse(QWidget* owner = nullptr) : TFormBaseBrowse(owner)
    {
        setObjectName(QStringLiteral("fmTestBrowse"));
        setWindowTitle(QStringLiteral("Testliste"));
        resize(300, 200);
    }
    TFormClass GetDetailClass() override { return TFormClass::Of<TTestDetail>(); }
    bool ValidSelection() override { return selected >= 0; }
    void SetupDetailForm() override { ++setups; }
    void Delete() override { ++deletes; }
    void NotifyDetailGoto() override { ++gotos; }
    // -1 means that nothing is selected; a test sets 0 or more to make ValidSelection() true.
    int selected = -1;
    int setups = 0;
    int deletes = 0;
    int gotos = 0;
};

// A plain wait window: caption line, progress bar and a Cancel button.
class TTestWait : public TfmBaseWait {
    Q_OBJECT
public:
    explicit TTestWait(QWidget* owner = nullptr) : TfmBaseWait(owner)
    {
        label = new QLabel(this);
        bar = new QProgressBar(this);
        cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
        // Hidden explicitly, because a child would otherwise appear together with the window.
        cancel->hide();
        auto* l = new QVBoxLayout(this);
        l->addWidget(label);
        l->addWidget(bar);
        l->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, [this] { DoAbort(); });
    }
    QLabel* label;
    QProgressBar* bar;
    QPushButton* cancel;
    // Start, stop, init, info and step in the order they came; the abort and border calls leave no
    // entry.
    QStringList calls;

protected:
    void DoStart() override { calls << "start"; }
    void DoStop() override { calls << "stop"; }
    void DoInit(int32_t min, int32_t max, const QString& text) override
    {
        // The text is filled in last, so a percent sign in it is not taken for a placeholder.
        // Range 0 to 10 with text "Lesen" gives "init 0..10 Lesen".
        calls << QString("init %1..%2 %3").arg(min).arg(max).arg(text);
        bar->setRange(min, max);
        label->setText(text);
    }
    void DoInfo(int32_t position, const QString& text) override
    {
        calls << QString("info %1 %2").arg(position).arg(text);
        // A negative position is logged but leaves the bar where it stands.
        if (position >= 0)
            bar->setValue(position);
    }
    // QProgressBar ignores values outside its range: with 0..10 a step at 10 is logged and the bar
    // stays at 10.
    void DoStepIt() override { calls << "step"; bar->setValue(bar->value() + 1); }
    void DoEnableAbort() override { cancel->show(); }
    void DoDisableAbort() override { cancel->hide(); }
    void DoEnableBorder() override { }
    void DoDisableBorder() override { }
};

// A form with an action bar whose arrangement is kept in the family state.
class TBarForm : public TFormBase {
    Q_OBJECT
public:
    explicit TBarForm(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmBar_1"));
        bar = new QToolBar(this);
        // The actions belong to the form but are not put on the bar, so the bar starts empty.
        a = NewAction(QStringLiteral("acA"), QStringLiteral("Aktion A"));
        b = NewAction(QStringLiteral("acB"), QStringLiteral("Aktion B"));
    }
    QToolBar* LStdAktionsleiste() override { return bar; }
    QToolBar* bar;
    QAction* a;
    QAction* b;
};

// Installs a scripted service object and a main form; checks that the script was used up.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous object is kept for TearDown. The services must be in place before the first
        // form is created.
        m_previous = SetUiServices(&ui);
        mainForm = TFormBase::CreateForm<TTestMainForm>();
        Application().SetMainForm(mainForm);
        mainForm->Show();
    }
    void TearDown() override
    {
        // EXPECT rather than ASSERT, so the cleanup below runs even when a check fails.
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0) << "dialogs expected but not shown";
        // The application lets go of the form before it is deleted, so it keeps no pointer to a
        // dead window.
        Application().SetMainForm(nullptr);
        delete mainForm;
        // No event loop runs between tests, so objects waiting for deleteLater() are removed here,
        // while the scripted services are still installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetUiServices(m_previous);
    }
    // A click as the user makes it: exceptions go to the application's exception handling.
    static void Click(QAbstractButton* button)
    {
        Application().Guard(button, [&] { button->click(); });
    }
    TScriptedUiServices ui;
    TTestMainForm* mainForm = nullptr;

private:
    TUiServices* m_previous = nullptr;
};
