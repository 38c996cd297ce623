#pragma once
// The application object of the form layer: its events (exception, idle, restore, hint) that
// the chain manager chains, the main form, the title, termination, and the guard through which
// every event-loop call runs so that an exception reaches the exception-handler chain instead
// of unwinding through Qt.

#include "base/forms/ChainMgr.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

class QMouseEvent;
class TFormBase;

class TApplication : public QObject {
    Q_OBJECT
public:
    static TApplication& Instance();
    ~TApplication() override;

    TExceptionEvent OnException;
    TIdleEvent OnIdle;
    TNotifyEvent OnRestore;
    TNotifyEvent OnMinimize;
    TShowHintEvent OnShowHint;

    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    TFormBase* MainForm() const { return m_mainForm.data(); }
    void SetMainForm(TFormBase* form) { m_mainForm = form; }
    // The form that has the activation, or nil.
    TFormBase* ActiveForm() const;
    // The form that owns the focus widget (a child form of an MDI frame included), or nil.
    TFormBase* ActiveCustomForm() const;
    QWidget* ActiveControl() const;

    bool Terminated() const { return m_terminated; }
    // As the loops of modal dialogs watch the flag, open modal dialogs end with cancel and one
    // opened later returns at once, so a termination during the start ends it in order.
    void Terminate();
    void ResetTerminated() { m_terminated = false; }
    bool Destroying() const { return m_destroying; }

    // Runs the exception event (the handler chain), or shows the message when none is set.
    // Silent aborts (EAbort, EAbortWithTransaction) show nothing without a chain.
    void HandleException(QObject* sender, std::exception& e);
    // The default display of an exception that no handler took.
    void ShowException(std::exception& e);

    // Runs f; an exception it raises goes to HandleException. Answers whether f completed.
    template <class F>
    bool Guard(QObject* sender, F&& f)
    {
        try {
            f();
            return true;
        } catch (std::exception& e) {
            HandleException(sender, e);
        } catch (...) {
            Exception e(QStringLiteral("Unbekannte Ausnahme"));
            HandleException(sender, e);
        }
        return false;
    }

signals:
    void terminating();

public:
    // The body of QApplication::notify of the program's application class.
    bool GuardedNotify(QObject* receiver, QEvent* event, const std::function<bool()>& baseNotify);

    void ProcessMessages();
    void Minimize();
    void Restore();
    bool Minimized() const { return m_minimized; }
    // Runs the idle event once; answers Done.
    bool DoIdle();

private:
    TApplication();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A pop-up form that closes on leave closes when the user clicks into another form.
    void CloseOnLeave(QWidget* w, QMouseEvent* event);
    void OnAboutToBlock();

    QString m_title;
    QPointer<TFormBase> m_mainForm;
    bool m_terminated = false;
    bool m_destroying = false;
    bool m_minimized = false;
    bool m_inIdle = false;
    bool m_idleHooked = false;
};

TApplication& Application();

// The program's QApplication: every delivered event runs under the exception guard.
class TQKApplication : public QApplication {
public:
    TQKApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
