// The library's controls on a real root form with the hooks the program's start installs, driven
// by keys sent through the application, so that shortcuts, the form's own keys and Enter-as-Tab
// all take part as they do for a user.

#include "app/program/Programm.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkVirtualTree.h"
#include "base/controls/tests/ControlsTestSupport.h"
#include "base/forms/FBase.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// An entry form with single-line, multi-line and rich-text edits, selection and date edits, a
// save action on Ctrl+Enter and an OK button.
class TEntryForm : public TFormBase {
public:
    explicit TEntryForm(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmErfassung"));
        m_layout = new QVBoxLayout(this);
        edName = Add(new TOverEdit(this), "edName");
        meNotiz = Add(new TOverMemo(this), "meNotiz");
        meText = Add(new QTextEdit(this), "meText");
        reBrief = Add(new TCRichEditor(this), "reBrief");
        reBrief->setMinimumHeight(200);
        edKonto = Add(new TSpeedEdit(this), "edKonto");
        edKonto->onSelect = TNotifyEvent(this, this, [this](QObject*) { ++selections; });
        edDatum = Add(new TDateEditEx(this), "edDatum");
        edWoche = Add(new TWeekEdit(this), "edWoche");
        edWoche->SetCalendar(true);
        edDatum->SetAsDateTime(TDateTime::EncodeDate(2024, 5, 3));
        edWoche->SetAsDateTime(TDateTime::EncodeDate(2024, 5, 3));
        edOrt = Add(new QLineEdit(this), "edOrt");
        btnOk = Add(new QPushButton(QStringLiteral("OK"), this), "btnOk");
        acSpeichern = new QAction(QStringLiteral("Speichern"), this);
        acSpeichern->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
        addAction(acSpeichern);
        QObject::connect(acSpeichern, &QAction::triggered, this, [this] { ++saves; });
        resize(500, 700);
    }
    template <class W>
    W* Add(W* w, const char* name)
    {
        w->setObjectName(QString::fromLatin1(name));
        m_layout->addWidget(w);
        return w;
    }
    QVBoxLayout* m_layout;
    TOverEdit* edName;
    TOverMemo* meNotiz;
    QTextEdit* meText;
    TCRichEditor* reBrief;
    TSpeedEdit* edKonto;
    TDateEditEx* edDatum;
    TWeekEdit* edWoche;
    QLineEdit* edOrt;
    QPushButton* btnOk;
    QAction* acSpeichern;
    int selections = 0;
    int saves = 0;
};

class RootFormControls : public ctltest::ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        // The controls' hooks as the program's start installs them.
        Programm::Installieren();
        form.reset(TFormBase::CreateForm<TEntryForm>());
        form->reBrief->Loaded();
        form->Show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        form.reset();
        glbScaledPrz = 100;
        Programm::Entfernen();
        ControlsFixture::TearDown();
    }
    void FocusOn(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    // A key as the user presses it: to the control that has the focus.
    static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }
    static void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    std::unique_ptr<TEntryForm> form;
};

// Enter in a memo, a text edit or the rich-text editor starts a new line and keeps the focus;
// Ctrl+Enter still reaches the form's shortcut.
TEST_F(RootFormControls, EnterStartsANewLineInMultiLineEdits)
{
    struct Case {
        const char* name;
        QWidget* focus;
        std::function<QString()> text;
    };
    const Case cases[] = {
        {"memo", form->meNotiz, [&] { return form->meNotiz->toPlainText(); }},
        {"text edit", form->meText, [&] { return form->meText->toPlainText(); }},
        {"rich-text editor", form->reBrief->ReEdit(), [&] { return form->reBrief->ReEdit()->toPlainText(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusOn(c.focus);
        Type(QStringLiteral("Zeile 1"));
        Press(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << "Enter stays in the edit";
        Type(QStringLiteral("Zeile 2"));
        Press(Qt::Key_Enter, Qt::KeypadModifier);
        Type(QStringLiteral("Zeile 3"));
        EXPECT_EQ(c.text(), QStringLiteral("Zeile 1\nZeile 2\nZeile 3"));

        const int saves = form->saves;
        Press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(form->saves, saves + 1) << "Ctrl+Enter is the form's shortcut";
        EXPECT_EQ(c.text(), QStringLiteral("Zeile 1\nZeile 2\nZeile 3"));
    }
}

// Enter in a single-line edit moves on to the next control that is no button.
TEST_F(RootFormControls, EnterInSingleLineEditsMovesOn)
{
    FocusOn(form->edName);
    Type(QStringLiteral("Huber"));
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->meNotiz);
    EXPECT_EQ(form->edName->text(), QStringLiteral("Huber"));
    EXPECT_TRUE(form->meNotiz->toPlainText().isEmpty());
    FocusOn(form->edOrt);
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->edName) << "the button is passed over";
}

// A read-only view lets neither F4 nor the buttons of selection, date and week edits pick a
// value; before the view they do.
TEST_F(RootFormControls, ReadOnlyViewPicksNoValues)
{
    FocusOn(form->edKonto);
    Press(Qt::Key_F4);
    EXPECT_EQ(form->selections, 1);
    ui.ExpectModal(QStringLiteral("frmCalPop"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
    FocusOn(form->edDatum);
    Press(Qt::Key_F4);
    EXPECT_EQ(ui.Pending(), 0) << "F4 opens the calendar";

    form->DisableControls();
    struct Case {
        const char* name;
        QLineEdit* edit;
        QToolButton* button;
    };
    const Case cases[] = {
        {"selection edit", form->edKonto, form->edKonto->Button()},
        {"date edit", form->edDatum, form->edDatum->Button()},
        {"week edit", form->edWoche, form->edWoche->fSbSelect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.button);
        EXPECT_TRUE(c.edit->isReadOnly());
        FocusOn(c.edit);
        Press(Qt::Key_F4);
        Press(Qt::Key_Down, Qt::AltModifier);
        EXPECT_FALSE(c.button->isEnabled());
        QTest::mouseClick(c.button, Qt::LeftButton);
    }
    EXPECT_EQ(form->selections, 1) << "nothing selected in the view";
    EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(u'\n').toStdString();
}

// A record tree on a form scaled to 125 % shows its columns scaled and stores them at 100 % on
// close, so that they keep their size from session to session.
TEST_F(RootFormControls, TreeColumnWidthsAreStoredUnscaled)
{
    form.reset();
    glbScaledPrz = 125;
    TIntList stored;
    stored.Add(99);
    stored.Add(150);
    for (int session = 0; session < 3; ++session) {
        SCOPED_TRACE(session);
        std::unique_ptr<TFormBase> f(TFormBase::CreateForm<TFormBase>());
        f->resize(500, 300);
        auto* tree = new TMkCVirtualStringTree(f.get());
        tree->setGeometry(0, 0, 480, 280);
        tree->LData()->HeaderWidths().Assign(stored);
        tree->UpdateHeader();
        f->Show();
        ASSERT_EQ(f->ScaledPercent(), 125);
        EXPECT_EQ(tree->header()->sectionSize(0), 124);
        EXPECT_EQ(tree->header()->sectionSize(1), 188);
        f->Close();
        stored.Assign(tree->LData()->HeaderWidths());
        ASSERT_EQ(stored.Count(), 2);
        EXPECT_EQ(stored.Get(0), 99);
        EXPECT_EQ(stored.Get(1), 150);
    }
}

} // namespace
