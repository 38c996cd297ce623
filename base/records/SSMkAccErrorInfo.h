#pragma once
// What the central exception handler decides and what the database error window shows, as
// plain logic; the window itself belongs to the form framework, which fills its memos from here.

#include "base/records/SSMkAccStatus.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <exception>
#include <functional>

enum class TExceptionAction {
    Silent,           // refused removal marked deleted, abort with transaction: nothing shown
    LogOnly,          // no-error-message mode: notify the listeners and log
    ShowViolation,    // validation or referential violation: warning with the message
    ShowGenericError, // the framework's exception window
    ShowDBError,      // the database error window
    ShowLockedRecord, // the database error window for a record locked by somebody else
    PassOn            // left to the next handler of the chain
};

// The handler's case for an exception; handledIn: the chain passed Handled already true.
TExceptionAction ClassifyException(const std::exception& e, bool noErrMsgMode, bool handledIn);

// The texts of the database error window for an engine error.
struct TMkDBErrorTexts {
    QString statusText;   // meStatusText
    QString fileName;     // meFilename
    QStringList details;  // meDetails lines
    int helpContext = 0;
    bool taller = false;  // the status memo grows by one line (status 161)
};

TMkDBErrorTexts DBErrorTexts(const EMkError& e);
TMkDBErrorTexts LockedRecordTexts(const EMkError& e);

// The system's message box and message dialog: they never block an unattended run. The form
// framework installs what shows them and what tells the no-error-message mode.
struct TVtlMessageHooks {
    std::function<bool()> noErrMsg;
    std::function<int(const QString& text, const QString& caption, int flags)> messageBox;
    std::function<int(const QString& msg, int dlgType, uint32_t buttons, int helpCtx)> messageDlg;
};
void SetVtlMessageHooks(TVtlMessageHooks hooks);
const TVtlMessageHooks& VtlMessageHooks();
// 0 without engine object, and in the no-error-message mode (after a log line and a notice to
// the exception listeners); otherwise the answer of the shown box.
int VtlMessageBox(const QString& text, const QString& caption, int flags);
int VtlMessageDlg(const QString& msg, int dlgType, uint32_t buttons, int helpCtx);
