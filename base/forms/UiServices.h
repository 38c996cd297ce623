#pragma once
// The one service object through which forms reach the user: modal loops, message dialogs,
// file and print dialogs, the clock and the processing of pending events. The program uses
// the standard implementation; tests install a scripted one that answers by script and fails
// on an unexpected dialog instead of waiting for a user who never comes.

#include "base/utils/Rtl.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <deque>
#include <functional>

class QPrinter;
class QWidget;
class TFormBase;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons MsgBtn(TMsgDlgBtn b) { return TMsgDlgButtons(1) << b; }
constexpr TMsgDlgButtons mbYesNo = MsgBtn(mbYes) | MsgBtn(mbNo);
constexpr TMsgDlgButtons mbYesNoCancel = MsgBtn(mbYes) | MsgBtn(mbNo) | MsgBtn(mbCancel);
constexpr TMsgDlgButtons mbOKCancel = MsgBtn(mbOK) | MsgBtn(mbCancel);
constexpr TMsgDlgButtons mbOKOnly = MsgBtn(mbOK);

// Modal results keep their designed numbers.
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13,
                       mrYesToAll = 14;

// Message-box flags and answers of the classic message box.
constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
                   MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
                   MB_ICONINFORMATION = 0x40, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

QString MsgDlgTypeName(TMsgDlgType type);
QString MsgDlgButtonsText(TMsgDlgButtons buttons);

struct TFileDialogRequest {
    bool save = false;
    QString title;
    QString filter;        // "Text (*.txt)|*.txt" style pairs or Qt filter text
    QString initialDir;
    QString fileName;      // in: proposal, out: chosen file (the first one with multiple)
    bool multiple = false;  // open dialog: several files may be chosen, all of them in fileNames
    QStringList fileNames;
    bool directory = false;      // choose an existing folder instead of a file
    bool allowNewFolder = false; // with directory: the user may create a folder in the dialog
};

class TUiServices {
public:
    virtual ~TUiServices();
    // The answer is a modal result (mrYes, mrNo ...); 0 when nothing was shown.
    virtual int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) = 0;
    // A single button value (mbOK) is no button set: MsgBtn(mbOK) or mbOKOnly is meant.
    int MessageDlg(const QString&, TMsgDlgType, TMsgDlgBtn, int) = delete;
    virtual int MessageBox(const QString& text, const QString& caption, unsigned flags) = 0;
    // A message dialog with a check box (caption haken) below the text: while it is ticked only
    // the buttons of mitHaken can be pressed; ticked tells how the user left it. Without a
    // window of its own the plain dialog is asked and the box counts as not ticked.
    virtual int MessageDlgHaken(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, const QString& haken,
                                TMsgDlgButtons mitHaken, bool& ticked)
    {
        Q_UNUSED(haken);
        Q_UNUSED(mitHaken);
        ticked = false;
        return MessageDlg(msg, type, buttons, 0);
    }
    // Runs the modal loop of a shown form until its modal result ends it (TFormBase::CheckModalEnd).
    virtual void RunModal(TFormBase* form) = 0;
    virtual bool FileDialog(TFileDialogRequest& request) = 0;
    virtual bool PrintDialog(QPrinter* printer, QWidget* parent) = 0;
    virtual QDateTime Now() = 0;
    // Milliseconds of a monotonic clock, wrapping at 32 bits like the classic tick count.
    virtual uint32_t TickCount() = 0;
    virtual void Sleep(int ms) = 0;
    virtual void ProcessMessages() = 0;
    virtual bool ShiftPressed() = 0;
    virtual void Beep(TMsgDlgType type) = 0;
};

// The installed service object (the standard one unless replaced).
TUiServices& UiServices();
// Installs a service object (not owned; nullptr restores the standard one); returns the previous.
TUiServices* SetUiServices(TUiServices* services);

class TStdUiServices : public TUiServices {
public:
    int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) override;
    int MessageDlgHaken(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, const QString& haken,
                        TMsgDlgButtons mitHaken, bool& ticked) override;
    int MessageBox(const QString& text, const QString& caption, unsigned flags) override;
    void RunModal(TFormBase* form) override;
    bool FileDialog(TFileDialogRequest& request) override;
    bool PrintDialog(QPrinter* printer, QWidget* parent) override;
    QDateTime Now() override;
    uint32_t TickCount() override;
    void Sleep(int ms) override;
    void ProcessMessages() override;
    bool ShiftPressed() override;
    void Beep(TMsgDlgType type) override;
};

// Raised when a dialog is shown that the script did not expect.
QK_DECLARE_EXCEPTION(EUnexpectedDialog, Exception);

// Answers dialogs from a script, in order. Every dialog shown is logged; a dialog without a
// matching expectation is recorded as a failure and raises EUnexpectedDialog. The clock is
// virtual: Sleep advances it at once.
class TScriptedUiServices : public TUiServices {
public:
    using TModalDriver = std::function<void(TFormBase*)>;
    TScriptedUiServices();
    ~TScriptedUiServices() override;

    // The next message dialog must contain `text` and gets `answer`.
    TScriptedUiServices& ExpectMessage(const QString& text, int answer);
    // The next modal form must have this object name or class name; the driver works it and
    // must end it (set its modal result or close it).
    TScriptedUiServices& ExpectModal(const QString& formName, TModalDriver driver);
    // The same before every dialog expected so far: for a driver that opens one more dialog.
    TScriptedUiServices& ExpectModalFirst(const QString& formName, TModalDriver driver);
    TScriptedUiServices& ExpectFileDialog(const QString& fileName, bool accept = true);
    // An open dialog with several files chosen at once.
    TScriptedUiServices& ExpectFileDialog(const QStringList& fileNames);
    TScriptedUiServices& ExpectPrintDialog(bool accept);
    // The same with a driver that changes the printer's settings as the user would.
    TScriptedUiServices& ExpectPrintDialog(bool accept, std::function<void(QPrinter*)> driver);

    const QStringList& Log() const { return m_log; }
    const QStringList& Failures() const { return m_failures; }
    int Pending() const { return int(m_expected.size()); }
    void ClearLog() { m_log.clear(); }

    // Runs at every ProcessMessages: the place where a test acts "while" an operation runs.
    std::function<void()> OnProcessMessages;
    bool Shift = false;
    int ProcessMessagesCount = 0;

    void SetNow(const QDateTime& now) { m_now = now; }
    void Advance(int ms);

    int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) override;
    int MessageBox(const QString& text, const QString& caption, unsigned flags) override;
    void RunModal(TFormBase* form) override;
    bool FileDialog(TFileDialogRequest& request) override;
    bool PrintDialog(QPrinter* printer, QWidget* parent) override;
    QDateTime Now() override;
    uint32_t TickCount() override;
    void Sleep(int ms) override;
    void ProcessMessages() override;
    bool ShiftPressed() override { return Shift; }
    void Beep(TMsgDlgType) override { }

private:
    enum Kind { kMessage, kModal, kFile, kPrint };
    struct Step {
        Kind kind;
        QString match;
        int answer = 0;
        TModalDriver driver;
        bool accept = true;
        std::function<void(QPrinter*)> printerDriver;
        QStringList files;
    };
    [[noreturn]] void Unexpected(const QString& what);
    Step Take(Kind kind, const QString& what);

    std::deque<Step> m_expected;
    QStringList m_log;
    QStringList m_failures;
    QDateTime m_now;
    uint64_t m_ticks = 1000;
};

// Installs a scripted service object for the lifetime of a scope.
class TScriptedUiScope {
public:
    TScriptedUiScope() : m_previous(SetUiServices(&services)) { }
    ~TScriptedUiScope() { SetUiServices(m_previous); }
    TScriptedUiServices services;

private:
    TUiServices* m_previous;
};
