#include "base/forms/MkDBExceptionHandler.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"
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
    if (MkDBEngineExists())
        MkDBEngine()->AbortForException(ex);
    if (dynamic_cast<ESilentRIViolation*>(&e) || dynamic_cast<EAbortWithTransaction*>(&e) || dynamic_cast<EAbort*>(&e)) {
        handled = true;
        return;
    }
    const QString message = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
    auto notify = [&] {
        if (MkDBEngineExists())
            MkDBEngine()->NotifyException(e);
    };
    if (TSystemProxy::GetNoErrMsg()) {
        handled = true;
        notify();
        qWarning().noquote() << QString::fromLatin1(typeid(e).name()) + ": " + message;
        return;
    }
    if (auto* v = dynamic_cast<EValidationViolation*>(&e)) {
        UiServices().Beep(mtWarning);
        TFormBase::VtlMessageDlg(message, mtWarning, MsgBtn(mbOK) | (v->HelpContext ? MsgBtn(mbHelp) : 0), v->HelpContext);
        if (auto* w = qobject_cast<QWidget*>(v->fControl.data()); w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            w->setFocus(Qt::OtherFocusReason);
        handled = true;
        return;
    }
    if (auto* mk = dynamic_cast<EMkError*>(&e)) {
        UiServices().Beep(mtError);
        QString text = message;
        if (mk->GetStatus() == 78)
            text = QStringLiteral("Ein Datensatz ist vorübergehend gesperrt.\r\nBitte wiederholen Sie den Vorgang.");
        TFormBase::VtlMessageDlg(text, mtError, MsgBtn(mbOK), mk->GetStatus() == 78 ? 0 : mk->GetStatus());
        notify();
        handled = true;
        return;
    }
    if (handled) {
        TFormBase::VtlMessageDlg(message, mtError, MsgBtn(mbOK), 0);
        notify();
    }
}

void InstallDBExceptionHandler()
{
    TApplication& app = TApplication::Instance();
    app.OnException = AddExceptionHandler(app.OnException, TExceptionHandler(&kHandlerTag, &kHandlerTag, HandleDBException));
}
