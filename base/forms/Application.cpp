#include "base/forms/Application.h"

#include "base/forms/FBase.h"
#include "base/forms/MkDBExceptionHandler.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccStatus.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

TApplication::TApplication()
{
    if (qApp)
        qApp->installEventFilter(this);
}

namespace {
TApplication* s_app = nullptr;
}

void TApplication::Terminate()
{
    m_terminated = true;
    emit terminating();
}

TApplication& TApplication::Instance()
{
    if (!s_app) {
        s_app = new TApplication;
        InstallDBExceptionHandler();
        InstallWaitProxyIndicator();
        // freed with the Qt application object, so nothing it holds outlives Qt
        qAddPostRoutine([] {
            RemoveWaitProxyIndicator();
            delete s_app;
            s_app = nullptr;
        });
    }
    if (!s_app->m_idleHooked && QAbstractEventDispatcher::instance()) {
        s_app->m_idleHooked = true;
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, s_app,
                [] { TApplication::Instance().OnAboutToBlock(); });
    }
    return *s_app;
}

TApplication::~TApplication()
{
    m_destroying = true;
    // chains still hooked into the events are freed with the application object
    OnException = RemoveAllExceptionHandler(OnException);
    OnIdle = RemoveAllIdleHandler(OnIdle);
    OnRestore = RemoveAllNotifyHandler(OnRestore);
    OnMinimize = RemoveAllNotifyHandler(OnMinimize);
    OnShowHint = RemoveAllHintHandler(OnShowHint);
}

TApplication& Application()
{
    return TApplication::Instance();
}

TFormBase* TApplication::ActiveForm() const
{
    return qobject_cast<TFormBase*>(QApplication::activeWindow());
}

TFormBase* TApplication::ActiveCustomForm() const
{
    QWidget* w = QApplication::focusWidget();
    while (w) {
        if (auto* f = qobject_cast<TFormBase*>(w))
            return f;
        w = w->parentWidget();
    }
    TFormBase* active = ActiveForm();
    if (active && active->MdiClient()) {
        if (QMdiSubWindow* sub = active->MdiClient()->activeSubWindow()) {
            if (auto* f = qobject_cast<TFormBase*>(sub->widget()))
                return f;
        }
    }
    return active;
}

QWidget* TApplication::ActiveControl() const
{
    return QApplication::focusWidget();
}

void TApplication::HandleException(QObject* sender, std::exception& e)
{
    if (dynamic_cast<EAbort*>(&e))
        return;  // the silent abort never reaches the handlers
    TExceptionEvent handler = OnException;
    if (handler.Assigned()) {
        handler(sender, e);
        return;
    }
    ShowException(e);
}

void TApplication::ShowException(std::exception& e)
{
    if (dynamic_cast<EAbort*>(&e) || dynamic_cast<EAbortWithTransaction*>(&e))
        return;
    QString msg;
    if (auto* ex = dynamic_cast<Exception*>(&e))
        msg = ex->Message();
    else
        msg = QString::fromLocal8Bit(e.what());
    UiServices().MessageDlg(msg, mtError, MsgBtn(mbOK), 0);
}

bool TApplication::GuardedNotify(QObject* receiver, QEvent* event, const std::function<bool()>& baseNotify)
{
    bool result = false;
    Guard(receiver, [&] { result = baseNotify(); });
    Q_UNUSED(event);
    return result;
}

void TApplication::ProcessMessages()
{
    UiServices().ProcessMessages();
}

void TApplication::Minimize()
{
    m_minimized = true;
    if (TFormBase* main = MainForm())
        main->showMinimized();
    TNotifyEvent ev = OnMinimize;
    ev(this);
}

void TApplication::Restore()
{
    m_minimized = false;
    if (TFormBase* main = MainForm())
        main->showNormal();
    TNotifyEvent ev = OnRestore;
    ev(this);
}

bool TApplication::DoIdle()
{
    bool done = true;
    TIdleEvent idle = OnIdle;
    if (!idle.Assigned() || m_inIdle)
        return done;
    m_inIdle = true;
    Guard(this, [&] { idle(this, done); });
    m_inIdle = false;
    return done;
}

void TApplication::OnAboutToBlock()
{
    if (!OnIdle.Assigned() || m_inIdle)
        return;
    if (!DoIdle())
        QTimer::singleShot(0, this, [] { });  // keep the loop running: the idle work is not done
}

namespace {

// The widget an event goes to, or null. Asked through the meta-object: receivers of libraries
// built without type information (the web engine's items) have no type the checked build's
// sanitizer could follow, and a call on them is reported.
QWidget* applicationWidgetOf(QObject* o)
{
    return static_cast<QWidget*>(QWidget::staticMetaObject.cast(o));
}

} // namespace

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        CloseOnLeave(applicationWidgetOf(watched), static_cast<QMouseEvent*>(event));
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = applicationWidgetOf(watched);
    // While a menu or a drop-down list is open the keys are its own (Enter chooses its item).
    if (!w || QApplication::activePopupWidget())
        return false;
    // The form of the key's own window only: a message box over a form (its parent) answers its
    // keys itself, Enter with its default button; so does a window of the main window's frame
    // that is no form (the report designer).
    TFormBase* form = nullptr;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if ((form = qobject_cast<TFormBase*>(p)) || p->isWindow() || qobject_cast<QMdiSubWindow*>(p))
            break;
    }
    if (!form)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    bool handled = false;
    Guard(form, [&] { handled = form->FormShortCut(key) || form->HandleDialogKey(key); });
    return handled;
}

void TApplication::CloseOnLeave(QWidget* w, QMouseEvent* event)
{
    if (!w || event->button() != Qt::LeftButton || !qobject_cast<TFormBase*>(w->window()))
        return;
    TFormBase* active = ActiveForm();
    if (!active || active == w->window() || !active->CloseOnLeave() || !active->isVisible())
        return;
    Guard(active, [active] { active->Close(); });
}

TQKApplication::TQKApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    TApplication::Instance();
}

bool TQKApplication::notify(QObject* receiver, QEvent* event)
{
    return TApplication::Instance().GuardedNotify(receiver, event, [&] { return QApplication::notify(receiver, event); });
}
