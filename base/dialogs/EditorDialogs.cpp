#include "base/dialogs/EditorDialogs.h"

#include "base/controls/CCtrls.h"
#include "base/dialogs/FKeyboardAlphanumD.h"
#include "base/dialogs/FKeyboardNumericD.h"
#include "base/dialogs/Hunspellchecker.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

namespace {

template <class T>
T* KeyboardInstance(QPointer<T>& slot)
{
    if (!slot) {
        slot = new T(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, slot.data(), &QObject::deleteLater);
    }
    return slot.data();
}

QPointer<TfmKeyboardNumericD> gKeyboardNumericD;
QPointer<TfmKeyboardAlphanumD> gKeyboardAlphanumD;

// Opens the keyboard when an editable over edit is touched on a touch terminal: in a touch
// application always, else on a touch form (numeric edits only when the form has no keypad).
class TTerminalKeyboardOpener : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        auto* edit = qobject_cast<TCustomOverEdit*>(watched);
        if (!edit || edit->isReadOnly() || !edit->isEnabled())
            return false;
        auto* form = qobject_cast<TFormBase*>(edit->window());
        const bool numeric = edit->IsNumDateTimeEdit() || (edit->editOptions() & EditOpt(eoNumOnly));
        if (!IsTouchApp() && !(form && form->IsTouchForm() && !(numeric && form->HasNumericKeyboard())))
            return false;
        // After the edit has taken the click, as the click's own consequence.
        QPointer<TCustomOverEdit> target(edit);
        QMetaObject::invokeMethod(this, [target] {
            if (target)
                TApplication::Instance().Guard(qobject_cast<TFormBase*>(target->window()),
                                               [target] { ShowTerminalKeyboardFor(target); });
        }, Qt::QueuedConnection);
        return false;
    }
};

void InstallWithApplication()
{
    static QPointer<TTerminalKeyboardOpener> opener;
    if (!opener) {
        opener = new TTerminalKeyboardOpener(qApp);
        qApp->installEventFilter(opener);
        // The checker is let go while the wait window still exists.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, opener.data(), [] { THunspellchecker::Finit(); });
    }
}

} // namespace

TfmKeyboardNumericD* KeyboardNumericD() { return KeyboardInstance(gKeyboardNumericD); }
TfmKeyboardAlphanumD* KeyboardAlphanumD() { return KeyboardInstance(gKeyboardAlphanumD); }

QRect KeyboardPlacement(const QRect& edit, const QSize& size, const QRect& workArea)
{
    int left = edit.left();
    if (left + size.width() > workArea.right() + 1)
        left -= left + size.width() - (workArea.right() + 1);
    int top = edit.bottom() + 1 - 2;
    if (top + size.height() > workArea.bottom() + 1) {
        top = edit.top() - size.height();
        if (top < workArea.top()) {
            const int above = edit.top() - workArea.top();
            const int below = workArea.bottom() + 1 - (edit.bottom() + 1);
            top = above < below ? workArea.bottom() + 1 - size.height() : 0;
        }
    }
    return QRect(QPoint(left, top), size);
}

void ShowTerminalKeyboardFor(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->selectAll();
    auto* ex = qobject_cast<TCustomEditEx*>(edit);
    const bool numeric = ex && (ex->IsNumDateTimeEdit() || (ex->editOptions() & EditOpt(eoNumOnly)));
    TfmKeyboardBaseD* kbd = numeric ? static_cast<TfmKeyboardBaseD*>(KeyboardNumericD())
                                    : static_cast<TfmKeyboardBaseD*>(KeyboardAlphanumD());
    kbd->FCtrlForInput = edit;
    kbd->FForm = qobject_cast<TFormBase*>(edit->window()) ? edit->window() : nullptr;
    if (!numeric)
        kbd->FOldText = edit->text();
    kbd->adjustSize();
    const QRect screenRect(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    QScreen* screen = edit->screen() ? edit->screen() : QGuiApplication::primaryScreen();
    kbd->move(KeyboardPlacement(screenRect, kbd->size(), screen->availableGeometry()).topLeft());
    kbd->ShowModal();
}

void InstallEditorDialogs(const QString& globalDatabaseFolder)
{
    // Until the program's database folder is handed in, the user dictionary stays with the
    // program's own data.
    THunspellchecker::Init(globalDatabaseFolder);
    // Called before the application object exists, the opener follows once it does.
    if (QCoreApplication::instance())
        InstallWithApplication();
    else
        qAddPreRoutine(InstallWithApplication);
}
