/*
 * Checks which answer the standard message boxes and dialogs return when a key is pressed, a check
 * box is ticked or the program is told to end. A shown dialog blocks in its own event loop, so the
 * helpers queue a zero-delay timer first; it fires inside that loop, finds the active modal widget
 * and acts on it. Tables of cases run through these helpers and compare the returned codes. The
 * termination test changes the application-wide terminated flag and the installed services, and
 * puts both back when it ends.
 */
#include "base/forms/UiServices.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>

#include <functional>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Enter on the shown message box answers with its default button.
int uiServicesEnterAuf(unsigned flags)
{
    // The timer must be queued before MessageBox is called, since that call does not return until
    // the box is answered.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    TStdUiServices services;
    return services.MessageBox(QStringLiteral("Wirklich?"), QStringLiteral("Frage"), flags);
}

TEST(StdUiServices, EnterAnswersTheMessageBoxWithItsDefaultButton)
{
    struct Fall {
        unsigned flags;
        int antwort;
    };
    // MB_DEFBUTTON2 and MB_DEFBUTTON3 count in the order the buttons are named: with Yes and No
    // the second is No, so Enter gives IDNO. Without such a flag the first button answers.
    const Fall faelle[] = {
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_OK, IDOK},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.flags);
        EXPECT_EQ(uiServicesEnterAuf(f.flags), f.antwort);
    }
}

// The key pressed on the shown message dialog, after act ran on it.
int uiServicesTasteAufDlg(TMsgDlgButtons buttons, Qt::Key key, const std::function<void(QWidget*)>& act = {},
                          bool* ticked = nullptr, TMsgDlgButtons mitHaken = 0)
{
    QTimer::singleShot(0, [key, act] {
        QWidget* box = QApplication::activeModalWidget();
        // ASSERT_NE leaves just the lambda, so without a box neither act nor the key press gets a
        // null pointer.
        ASSERT_NE(box, nullptr);
        if (act)
            act(box);
        QTest::keyClick(box, key);
    });
    TStdUiServices services;
    // A non-null ticked selects the dialog with the check box; otherwise mitHaken goes unused.
    if (ticked)
        return services.MessageDlgHaken(QStringLiteral("Wirklich?"), mtConfirmation, buttons,
                                        QStringLiteral("Diesen Dialog nicht mehr anzeigen!"), mitHaken, *ticked);
    return services.MessageDlg(QStringLiteral("Wirklich?"), mtConfirmation, buttons, 0);
}

TEST(StdUiServices, EnterAndEscapeAnswerTheMessageDialogWithItsDefaultAndCancelButtons)
{
    struct Fall {
        TMsgDlgButtons buttons;
        Qt::Key key;
        int antwort;
    };
    // Escape takes Cancel where there is one, else No, and a lone OK button answers it with OK.
    const Fall faelle[] = {
        {mbYesNo, Qt::Key_Return, mrYes},
        {mbYesNo, Qt::Key_Escape, mrNo},
        {mbYesNoCancel, Qt::Key_Enter, mrYes},
        {mbYesNoCancel, Qt::Key_Escape, mrCancel},
        {mbOKCancel, Qt::Key_Return, mrOk},
        {mbOKCancel, Qt::Key_Escape, mrCancel},
        {mbOKOnly, Qt::Key_Return, mrOk},
        {mbOKOnly, Qt::Key_Escape, mrOk},
        {MsgBtn(mbRetry) | MsgBtn(mbCancel), Qt::Key_Return, mrRetry},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(f.buttons).arg(int(f.key)).toStdString());
        EXPECT_EQ(uiServicesTasteAufDlg(f.buttons, f.key), f.antwort);
    }
}

// A single button value is no button set: mbOK as the set would be MsgBtn(mbNo), a "Nein" button.
template <class U, class F, class B>
concept MitKnoepfen = requires(U& u, B b) {
    u.MessageDlg(QString(), mtInformation, b, 0);
    F::VtlMessageDlg(QString(), mtInformation, b, 0);
};
// The negated check holds as soon as one of the two calls refuses a single button. The check after
// it proves that both calls compile for a set, so the refusal comes from the argument type and not
// from another mistake in the expressions.
static_assert(!MitKnoepfen<TUiServices, TFormBase, TMsgDlgBtn>);
static_assert(MitKnoepfen<TUiServices, TFormBase, TMsgDlgButtons>);
static_assert(MsgBtn(mbOK) == mbOKOnly && TMsgDlgButtons(mbOK) == MsgBtn(mbNo));

TEST(StdUiServices, TheDoNotShowAgainBoxLeavesOnlyItsButtonsUsableAndIsReported)
{
    // Starts as true so that the later EXPECT_FALSE proves that the call wrote the result.
    bool ticked = true;
    // untouched: every button answers, the box is reported unticked
    EXPECT_EQ(uiServicesTasteAufDlg(mbYesNo, Qt::Key_Escape, {}, &ticked, MsgBtn(mbYes)), mrNo);
    EXPECT_FALSE(ticked);
    // ticked: No cannot be pressed, Enter answers Yes, the box is reported ticked
    QStringList gesperrt;
    EXPECT_EQ(uiServicesTasteAufDlg(
                  mbYesNo, Qt::Key_Return,
                  [&gesperrt](QWidget* box) {
                      auto* cb = box->findChild<QCheckBox*>();
                      ASSERT_NE(cb, nullptr);
                      EXPECT_EQ(cb->text(), QStringLiteral("Diesen Dialog nicht mehr anzeigen!"));
                      cb->setChecked(true);
                      // Collected after the tick and before the key press, so the list shows what
                      // the tick itself disabled.
                      for (QPushButton* b : box->findChildren<QPushButton*>())
                          if (!b->isEnabled())
                              gesperrt << b->text();
                  },
                  &ticked, MsgBtn(mbYes)),
              mrYes);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(gesperrt, QStringList {QStringLiteral("Nein")});
}

} // namespace

// A form that refuses to close while it is asked.
class TUiServicesZaeherDialog : public TFormBase {
public:
    void FormCloseQuery(bool& canClose) override { canClose = false; }
};

// The program told to end (SIGTERM during the start): the open message dialog, message box or
// modal form ends with cancel, a form's close query not asked, and a dialog opened afterwards
// returns at once with cancel.
TEST(StdUiServices, TerminationEndsTheOpenDialogsWithCancelAndAsksNothingMore)
{
    Application().ResetTerminated();
    const auto danach = qScopeGuard([] { Application().ResetTerminated(); });
    TStdUiServices services;
    const auto beendenWennOffen = [] {
        QTimer::singleShot(0, [] {
            EXPECT_NE(QApplication::activeModalWidget(), nullptr);
            Application().Terminate();
        });
    };
    beendenWennOffen();
    // mbYesNo has no Cancel button and Escape would give mrNo, so mrCancel tells termination apart
    // from a user's answer.
    EXPECT_EQ(services.MessageDlg(QStringLiteral("Soll es erstellt werden?"), mtConfirmation, mbYesNo, 0), mrCancel);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // No timer is queued for these two calls: the flag is still set, and a dialog that did open
    // would wait for an answer.
    EXPECT_EQ(services.MessageDlg(QStringLiteral("Nicht angelegt!"), mtError, MsgBtn(mbOK), 0), mrCancel);
    EXPECT_EQ(services.MessageBox(QStringLiteral("Wirklich?"), QStringLiteral("Frage"), MB_YESNO), IDCANCEL);

    // Without this reset the box would return at once and the timer would find no modal widget.
    Application().ResetTerminated();
    beendenWennOffen();
    EXPECT_EQ(services.MessageBox(QStringLiteral("Wirklich?"), QStringLiteral("Frage"), MB_YESNO), IDCANCEL);

    Application().ResetTerminated();
    const TUiServices* vorher = SetUiServices(&services);
    // Declared after services, so this guard runs first and the former services are back before
    // the local object is destroyed.
    const auto zurueck = qScopeGuard([vorher] { SetUiServices(const_cast<TUiServices*>(vorher)); });
    auto* dialog = new TUiServicesZaeherDialog;
    beendenWennOffen();
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    delete dialog;
}
