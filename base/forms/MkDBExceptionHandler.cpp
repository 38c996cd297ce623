/*
 * Turns an uncaught exception into an engine abort, then a log entry, a message or silence, as
 * ClassifyException decides. InstallDBExceptionHandler connects this function to the application's
 * chain and routes the message hooks to UiServices.
 */
#include "base/forms/MkDBExceptionHandler.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/FMkDBError.h"
#include "base/records/SSMkAcc.h"
#include "base/values/Validators.h"

#include <QtWidgets/QWidget>

namespace {
const int kHandlerTag = 0;
}

void HandleDBException(QObject* sender, std::exception& e, bool& handled)
{
    Q_UNUSED(sender);
    auto* ex = dynamic_cast<Exception*>(&e);
    // The abort comes before any dialog, so no transaction stays open while the user reads; ex is
    // null for exceptions outside the Exception hierarchy.
    if (MkDBEngineExists())
        MkDBEngine()->AbortForException(ex);
    const QString message = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
    auto notify = [&] {
        if (MkDBEngineExists())
            MkDBEngine()->NotifyException(e);
    };
    switch (ClassifyException(e, TSystemProxy::GetNoErrMsg(), handled)) {
    case TExceptionAction::Silent:
        handled = true;
        return;
    case TExceptionAction::LogOnly:
        handled = true;
        notify();
        qWarning().noquote() << QString::fromLatin1(typeid(e).name()) + ": " + message;
        return;
    case TExceptionAction::ShowViolation: {
        auto* v = dynamic_cast<EValidationViolation*>(&e);
        const int help = v ? v->HelpContext : 0;
        UiServices().Beep(mtWarning);
        TFormBase::VtlMessageDlg(message, mtWarning, MsgBtn(mbOK) | (help ? MsgBtn(mbHelp) : 0), help);
        // Focus moves after the dialog closes, and only to a widget that is enabled and accepts
        // it; v is null for other exception types.
        if (auto* w = v ? qobject_cast<QWidget*>(v->fControl.data()) : nullptr; w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            w->setFocus(Qt::OtherFocusReason);
        handled = true;
        return;
    }
    case TExceptionAction::ShowDBError:
    case TExceptionAction::ShowLockedRecord: {
        // The reference cast throws std::bad_cast for another type, so this classification must
        // mean an EMkError. The status, not the action, picks the dialog.
        const auto& mk = dynamic_cast<const EMkError&>(e);
        if (mk.GetStatus() == 78)
            ShowLockedRecord(mk);
        else
            ShowDBError(mk);
        notify();
        handled = true;
        return;
    }
    case TExceptionAction::ShowGenericError:
        UiServices().Beep(mtError);
        TFormBase::VtlMessageDlg(message, mtError, MsgBtn(mbOK), 0);
        notify();
        handled = true;
        return;
    case TExceptionAction::PassOn:
        // handled is not set here, which leaves the exception to the rest of the chain.
        return;
    }
}

void InstallDBExceptionHandler()
{
    TApplication& app = TApplication::Instance();
    TVtlMessageHooks hooks;
    hooks.noErrMsg = [] { return TSystemProxy::GetNoErrMsg(); };
    hooks.messageBox = [](const QString& text, const QString& caption, int flags) {
        return UiServices().MessageBox(text, caption, unsigned(flags));
    };
    hooks.messageDlg = [](const QString& msg, int dlgType, uint32_t buttons, int helpCtx) {
        return UiServices().MessageDlg(msg, TMsgDlgType(dlgType), buttons, helpCtx);
    };
    SetVtlMessageHooks(std::move(hooks));
    // Standard UI and Enter-as-Tab exclude each other, hence the negation.
    SetStdUIHandler([](bool stdUI) { TFormBase::SetEnterAsTab(!stdUI); });
    app.OnException = AddExceptionHandler(app.OnException, TExceptionHandler(&kHandlerTag, &kHandlerTag, HandleDBException));
}
