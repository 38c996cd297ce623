/*
 * Routes the program's dialogs, modal loops and clock to one replaceable service object and
 * implements both kinds of it. The standard services show real Qt dialogs and tie each message box
 * and modal loop to the application's terminating signal, so that ending the program also ends
 * them with cancel. The scripted services show nothing: a dialog is logged, the front step of a
 * queue is taken, and its answer or driver stands in for the user. A step of the wrong kind or
 * with the wrong text raises EUnexpectedDialog, so expectations must be queued in the order in
 * which the dialogs appear.
 */
#include "base/forms/UiServices.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtPrintSupport/QPrintDialog>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {

// Built on first use, so it is also ready for callers that run during static initialisation. Its
// address serves SetUiServices as the mark of the standard object.
TStdUiServices& StdServices()
{
    static TStdUiServices services;
    return services;
}

// Null stands for the standard services; the pointer is not owned, so an installed object must
// outlive its installation.
TUiServices* s_current = nullptr;

// Ties a button of the set to its German caption, the modal result it answers and the Qt button
// that supplies its role.
struct ButtonInfo {
    TMsgDlgBtn btn;
    const char* text;
    int result;
    QMessageBox::StandardButton qt;
};
// The order of the rows is the order in which captions are listed and buttons are added, whatever
// order the caller combined the flags in.
const ButtonInfo kButtons[] = {
    {mbYes, "Ja", mrYes, QMessageBox::Yes},          {mbNo, "Nein", mrNo, QMessageBox::No},
    {mbOK, "OK", mrOk, QMessageBox::Ok},             {mbCancel, "Abbrechen", mrCancel, QMessageBox::Cancel},
    {mbAbort, "Abbrechen", mrAbort, QMessageBox::Abort}, {mbRetry, "Wiederholen", mrRetry, QMessageBox::Retry},
    {mbIgnore, "Ignorieren", mrIgnore, QMessageBox::Ignore}, {mbAll, "Alle", mrAll, QMessageBox::YesToAll},
    {mbNoToAll, "Alle Nein", mrNoToAll, QMessageBox::NoToAll}, {mbYesToAll, "Alle Ja", mrYesToAll, QMessageBox::YesToAll},
    {mbHelp, "Hilfe", mrHelp, QMessageBox::Help},    {mbClose, "Schließen", mrClose, QMessageBox::Close},
};

// Turns "Text|*.txt;*.csv" into "Text (*.txt *.csv)" and joins several pairs with ";;". Text
// without a bar passes unchanged as Qt filter text, and a last part without a partner is dropped.
QString FilterToQt(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + ")";
    return out.join(QStringLiteral(";;"));
}

} // namespace

QString MsgDlgTypeName(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Warnung");
    case mtError: return QStringLiteral("Fehler");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Bestätigen");
    case mtCustom: break;
    }
    return QString();
}

// Gives mbYesNo as "Ja,Nein". The scripted services put this text into their log and failure
// entries, so a changed caption changes those entries too.
QString MsgDlgButtonsText(TMsgDlgButtons buttons)
{
    QStringList names;
    for (const ButtonInfo& b : kButtons) {
        if (buttons & MsgBtn(b.btn))
            names << QString::fromUtf8(b.text);
    }
    return names.join(QLatin1Char(','));
}

TUiServices::~TUiServices() = default;

TUiServices& UiServices()
{
    return s_current ? *s_current : StdServices();
}

// Installing the standard object itself is stored as null. The returned pointer is never null and
// can be handed back later to restore the former state; nested replacements must therefore be
// undone in reverse order.
TUiServices* SetUiServices(TUiServices* services)
{
    TUiServices* previous = s_current ? s_current : &StdServices();
    s_current = services == &StdServices() ? nullptr : services;
    return previous;
}

// ---------------------------------------------------------------- standard services

namespace {

// The message dialog with its buttons in German; Enter answers the default button (OK, else Yes,
// else Retry) and Escape the cancel button (Cancel, else No, else OK), as users of the program expect.
int stdMessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, const QString* haken,
                  TMsgDlgButtons mitHaken, bool* ticked)
{
    // A program told to end asks nothing more: the question is answered with cancel.
    if (ticked)
        *ticked = false;
    if (Application().Terminated())
        return mrCancel;
    // With no active window the parent is null and the box stands on its own.
    QMessageBox box(QApplication::activeWindow());
    box.setText(msg);
    box.setWindowTitle(MsgDlgTypeName(type));
    switch (type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: break;
    }
    // Pairs each button really added with its answer, because the row of kButtons cannot be
    // recovered from the clicked button alone.
    struct TKnopf {
        QAbstractButton* button;
        int result;
        TMsgDlgBtn btn;
    };
    std::vector<TKnopf> map;
    for (const ButtonInfo& b : kButtons) {
        if (buttons & MsgBtn(b.btn)) {
            // The standard button brings its role; its caption is then replaced by the German one.
            QPushButton* button = box.addButton(b.qt);
            button->setText(QString::fromUtf8(b.text));
            map.push_back({button, b.result, b.btn});
        }
    }
    // Gives null for a button that was not requested, which lets the choices below fall through to
    // the next candidate.
    const auto knopf = [&map](TMsgDlgBtn btn) -> QAbstractButton* {
        for (const TKnopf& k : map)
            if (k.btn == btn)
                return k.button;
        return nullptr;
    };
    // For mbYesNo there is no OK, so Enter answers Yes. If none of the three candidates is
    // present, the first button added becomes the default.
    QAbstractButton* vorgabe = knopf(mbOK) ? knopf(mbOK) : knopf(mbYes) ? knopf(mbYes) : knopf(mbRetry);
    if (!vorgabe && !map.empty())
        vorgabe = map.front().button;
    if (auto* p = qobject_cast<QPushButton*>(vorgabe))
        box.setDefaultButton(p);
    // For mbYesNo Escape answers No, and a box with only OK is closed by it with mrOk. Without any
    // of the three, the escape button is left to Qt.
    if (QAbstractButton* abbruch = knopf(mbCancel) ? knopf(mbCancel) : knopf(mbNo) ? knopf(mbNo) : knopf(mbOK))
        box.setEscapeButton(abbruch);
    QCheckBox* cb = nullptr;
    if (haken) {
        cb = new QCheckBox(*haken, &box);
        cb->setObjectName(QStringLiteral("cbNichtMehrAnzeigen"));
        box.setCheckBox(cb);
        // With the buttons Yes and No and mitHaken = MsgBtn(mbNo), ticking disables Yes and leaves
        // No; unticking enables both again. The list is captured by reference, which holds because
        // it lives until the box has finished.
        QObject::connect(cb, &QCheckBox::toggled, &box, [&map, mitHaken](bool an) {
            for (const TKnopf& k : map)
                k.button->setEnabled(!an || (mitHaken & MsgBtn(k.btn)));
        });
    }
    // Rejecting the box makes exec return when the program is told to end while the question is
    // open. The check after exec then answers cancel before any button is looked at, and ticked
    // stays false.
    QObject::connect(&Application(), &TApplication::terminating, &box, &QDialog::reject);
    box.exec();
    if (Application().Terminated())
        return mrCancel;
    if (ticked)
        *ticked = cb && cb->isChecked();
    for (const TKnopf& k : map) {
        if (box.clickedButton() == k.button)
            return k.result;
    }
    // Reached when the box ended without one of the listed buttons: cancel if it was offered, else
    // no result.
    return buttons & MsgBtn(mbCancel) ? mrCancel : mrNone;
}

} // namespace

int TStdUiServices::MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    Q_UNUSED(helpCtx);
    return stdMessageDlg(msg, type, buttons, nullptr, 0, nullptr);
}

int TStdUiServices::MessageDlgHaken(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, const QString& haken,
                                    TMsgDlgButtons mitHaken, bool& ticked)
{
    return stdMessageDlg(msg, type, buttons, &haken, mitHaken, &ticked);
}

int TStdUiServices::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The low four bits choose the buttons and the next four the icon. MB_YESNO | MB_ICONQUESTION
    // | MB_DEFBUTTON2 is 0x124: 0x4 gives Yes and No, 0x20 the question icon. An unlisted value
    // leaves OK alone or no icon.
    switch (flags & 0xF) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    default: break;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    if (Application().Terminated())
        return IDCANCEL;
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    QObject::connect(&Application(), &TApplication::terminating, &box, &QDialog::reject);
    // A question whose safe answer is No must not be answered Yes by a hasty Enter.
    QList<QAbstractButton*> inOrder;
    // Collects the buttons in a fixed order, as the position Qt gives them on screen differs by
    // platform. For 0x124 the list is Yes, No, and index 1 makes No the default.
    for (QMessageBox::StandardButton b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (QAbstractButton* button = box.button(b))
            inOrder << button;
    const int defaultIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    // An index beyond the list, such as MB_DEFBUTTON2 with OK alone, leaves the default to Qt.
    if (defaultIndex < inOrder.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(inOrder.at(defaultIndex)));
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

void TStdUiServices::RunModal(TFormBase* form)
{
    // The form may be deleted while the loop runs, so after the loop it is reached only through
    // this guard.
    QPointer<TFormBase> guard(form);
    QEventLoop loop;
    auto check = [&] {
        if (!guard || guard->CheckModalEnd())
            loop.quit();
    };
    // Queued, so that the check runs from the loop after the code that set the result has
    // returned, and not in the middle of it. When CheckModalEnd refuses, the loop goes on and
    // waits for the next change.
    QObject::connect(form, &TFormBase::modalResultChanged, &loop, check, Qt::QueuedConnection);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Termination ends the dialog with cancel, its close query not asked.
    QObject::connect(&Application(), &TApplication::terminating, &loop, &QEventLoop::quit);
    if (!Application().Terminated()) {
        // A result set before the connection was made sends no further signal, so it is checked
        // once here; otherwise the loop would wait for a change that has already happened.
        if (form->ModalResult() != mrNone && form->CheckModalEnd())
            return;
        loop.exec(QEventLoop::DialogExec);
    }
    if (guard && Application().Terminated())
        guard->SetModalResult(mrCancel);
}

bool TStdUiServices::FileDialog(TFileDialogRequest& request)
{
    if (request.directory) {
        QFileDialog dlg(QApplication::activeWindow(), request.title, request.initialDir);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        // Read-only: no button that creates a folder.
        dlg.setOption(QFileDialog::ReadOnly, !request.allowNewFolder);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return false;
        request.fileName = dlg.selectedFiles().constFirst();
        return true;
    }
    // A proposed file name takes precedence over the starting folder. On cancel the request keeps
    // its values in each branch.
    const QString start = request.fileName.isEmpty() ? request.initialDir : request.fileName;
    const QString filter = FilterToQt(request.filter);
    // Multiple choice applies only to opening; with save set the flag is ignored and one name is
    // asked for.
    if (request.multiple && !request.save) {
        const QStringList chosen = QFileDialog::getOpenFileNames(QApplication::activeWindow(), request.title, start, filter);
        if (chosen.isEmpty())
            return false;
        request.fileNames = chosen;
        request.fileName = chosen.constFirst();
        return true;
    }
    const QString chosen = request.save
        ? QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title, start, filter)
        : QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title, start, filter);
    if (chosen.isEmpty())
        return false;
    request.fileName = chosen;
    return true;
}

bool TStdUiServices::PrintDialog(QPrinter* printer, QWidget* parent)
{
    QPrintDialog dlg(printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

QDateTime TStdUiServices::Now()
{
    return QDateTime::currentDateTime();
}

uint32_t TStdUiServices::TickCount()
{
    static QElapsedTimer timer;
    // The clock starts with the first call, which therefore gives about 0. The value wraps after
    // some 49.7 days, so compare times by unsigned subtraction and not by size.
    if (!timer.isValid())
        timer.start();
    return uint32_t(timer.elapsed());
}

void TStdUiServices::Sleep(int ms)
{
    // A negative value cast to an unsigned type would become an enormous wait, so it is dropped
    // together with zero.
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

void TStdUiServices::ProcessMessages()
{
    QCoreApplication::processEvents();
}

bool TStdUiServices::ShiftPressed()
{
    // Asks for the present state of the keyboard; the modifiers known from the last processed
    // event could be out of date during a long operation.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

void TStdUiServices::Beep(TMsgDlgType)
{
    QApplication::beep();
}

// ---------------------------------------------------------------- scripted services

TScriptedUiServices::TScriptedUiServices() : m_now(QDate(2026, 1, 15), QTime(10, 0)) { }

TScriptedUiServices::~TScriptedUiServices() = default;

TScriptedUiServices& TScriptedUiServices::ExpectMessage(const QString& text, int answer)
{
    // The values follow the member order of Step: kind, match, answer, driver, accept. Moving a
    // member there means changing every such list here.
    m_expected.push_back({kMessage, text, answer, {}, true});
    return *this;
}

TScriptedUiServices& TScriptedUiServices::ExpectModal(const QString& formName, TModalDriver driver)
{
    m_expected.push_back({kModal, formName, 0, std::move(driver), true});
    return *this;
}

TScriptedUiServices& TScriptedUiServices::ExpectModalFirst(const QString& formName, TModalDriver driver)
{
    // A running driver's own step has already left the queue, so the front is the place for a
    // dialog that this driver is about to open.
    m_expected.push_front({kModal, formName, 0, std::move(driver), true});
    return *this;
}

TScriptedUiServices& TScriptedUiServices::ExpectFileDialog(const QString& fileName, bool accept)
{
    m_expected.push_back({kFile, fileName, 0, {}, accept});
    return *this;
}

TScriptedUiServices& TScriptedUiServices::ExpectFileDialog(const QStringList& fileNames)
{
    // The first name is also the match, and value(0) gives an empty string for an empty list
    // instead of reading past its end.
    Step s {kFile, fileNames.value(0), 0, {}, true};
    s.files = fileNames;
    m_expected.push_back(std::move(s));
    return *this;
}

TScriptedUiServices& TScriptedUiServices::ExpectPrintDialog(bool accept)
{
    m_expected.push_back({kPrint, QString(), 0, {}, accept});
    return *this;
}

TScriptedUiServices& TScriptedUiServices::ExpectPrintDialog(bool accept, std::function<void(QPrinter*)> driver)
{
    m_expected.push_back({kPrint, QString(), 0, {}, accept, std::move(driver)});
    return *this;
}

// Records the failure before throwing, so it stays in the list even if the code under test catches
// the exception.
void TScriptedUiServices::Unexpected(const QString& what)
{
    m_failures << what;
    throw EUnexpectedDialog(QStringLiteral("Unerwarteter Dialog: ") + what);
}

// A step of the wrong kind stays in the queue and still counts as pending. One of the right kind
// is removed before its text is compared, so a text mismatch uses it up.
TScriptedUiServices::Step TScriptedUiServices::Take(Kind kind, const QString& what)
{
    if (m_expected.empty() || m_expected.front().kind != kind)
        Unexpected(what);
    Step step = m_expected.front();
    m_expected.pop_front();
    return step;
}

int TScriptedUiServices::MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    Q_UNUSED(helpCtx);
    const QString what = MsgDlgTypeName(type) + ": " + msg + " [" + MsgDlgButtonsText(buttons) + "]";
    // Logged before the step is taken, so the log also shows the dialog that fails.
    m_log << what;
    Step step = Take(kMessage, what);
    // A part of the message is enough: the step "speichern" matches "Änderungen speichern?". The
    // comparison is case-sensitive.
    if (!msg.contains(step.match))
        Unexpected(what + QStringLiteral(" (erwartet: ") + step.match + ")");
    return step.answer;
}

int TScriptedUiServices::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    Q_UNUSED(flags);
    const QString what = QStringLiteral("MessageBox: ") + caption + " " + text;
    m_log << what;
    Step step = Take(kMessage, what);
    // Here the expected text may stand in the caption as well as in the message.
    if (!text.contains(step.match) && !caption.contains(step.match))
        Unexpected(what + QStringLiteral(" (erwartet: ") + step.match + ")");
    return step.answer;
}

void TScriptedUiServices::RunModal(TFormBase* form)
{
    const QString name = form->objectName();
    const QString cls = QString::fromLatin1(form->metaObject()->className());
    const QString what = QStringLiteral("Modal: ") + (name.isEmpty() ? cls : name);
    m_log << what;
    Step step = Take(kModal, what);
    if (step.match != name && step.match != cls)
        Unexpected(what + QStringLiteral(" (erwartet: ") + step.match + ")");
    QPointer<TFormBase> guard(form);
    // like the real loop: a modal result set while the script works ends the form at once,
    // unless its close query refuses
    bool ended = false;
    // Unlike the queued check of the standard loop, this one runs inside the call that sets the
    // result. A refusal leaves ended false, so the driver can set a result again.
    QMetaObject::Connection c = QObject::connect(form, &TFormBase::modalResultChanged, form, [&] {
        if (!ended && guard && guard->ModalResult() != mrNone && guard->CheckModalEnd())
            ended = true;
    });
    // The slot refers to local variables, and the form may live longer than this call. The
    // destructor cuts the connection on every way out, including an exception from the driver.
    struct Disconnect {
        QMetaObject::Connection& c;
        ~Disconnect() { QObject::disconnect(c); }
    } disconnect{c};
    if (step.driver)
        step.driver(form);
    // Lets events posted by the driver take effect before the form is judged; they may still end
    // or delete it.
    QCoreApplication::processEvents();
    if (!guard || ended)
        return;
    // A result whose close query refused earlier gets one more try. A form still open after that
    // is a failure, as nobody is left to close it.
    if (guard->ModalResult() == mrNone || !guard->CheckModalEnd()) {
        m_failures << what + QStringLiteral(": nicht beendet");
        throw EUnexpectedDialog(QStringLiteral("Modales Fenster nicht beendet: ") + what);
    }
}

bool TScriptedUiServices::FileDialog(TFileDialogRequest& request)
{
    const QString what = (request.directory ? QStringLiteral("FolderDialog: ") : QStringLiteral("FileDialog: "))
        + request.title;
    m_log << what;
    Step step = Take(kFile, what);
    if (step.accept) {
        // A step with several files cannot answer a dialog that allows only one.
        if (step.files.size() > 1 && !request.multiple)
            throw EUnexpectedDialog(QStringLiteral("Mehrere Dateien in einem Dialog ohne Mehrfachauswahl: ") + what);
        request.fileName = step.match;
        // A step made from a single name fills the list with that one name, so callers may read
        // either field. A refused dialog leaves the request untouched.
        request.fileNames = step.files.isEmpty() ? QStringList {step.match} : step.files;
    }
    return step.accept;
}

bool TScriptedUiServices::PrintDialog(QPrinter* printer, QWidget*)
{
    m_log << QStringLiteral("PrintDialog");
    Step step = Take(kPrint, QStringLiteral("PrintDialog"));
    // The driver runs even if the step then answers false, but not without a printer.
    if (step.printerDriver && printer)
        step.printerDriver(printer);
    return step.accept;
}

// Moves both clocks together: from the starting values, Advance(500) gives tick 1500 and the time
// 10:00:00.500. Negative values count as 0, so neither clock runs backwards here.
void TScriptedUiServices::Advance(int ms)
{
    m_ticks += uint64_t(std::max(0, ms));
    m_now = m_now.addMSecs(std::max(0, ms));
}

QDateTime TScriptedUiServices::Now()
{
    return m_now;
}

uint32_t TScriptedUiServices::TickCount()
{
    return uint32_t(m_ticks);
}

void TScriptedUiServices::Sleep(int ms)
{
    Advance(ms);
}

void TScriptedUiServices::ProcessMessages()
{
    ++ProcessMessagesCount;
    if (OnProcessMessages) {
        // The hook is called through a copy, so it may replace or clear OnProcessMessages while it
        // runs. The counter is raised first, so the hook sees the number of the current call.
        auto f = OnProcessMessages;
        f();
    }
    QCoreApplication::processEvents();
}
