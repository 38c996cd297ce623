#pragma once
// The dialog that shows an unexpected exception: the message in a memo sized to its text, a
// system icon, and on demand the details (program, version and the recorded call stack).

#include "base/forms/FBase.h"

#include <QtWidgets/QStyle>

#include <functional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The code addresses of the call stack recorded for the last exception; empty when none was
// recorded (the program installs the recorder).
extern std::function<QList<const void*>()> LastExceptionStack;

// Appends the program line and one "[module:address]" line per recorded stack entry.
void GetExceptionInfos(QStringList& lines);

// The details part the error windows share: the system and exception lines appended to the
// memo under the hourglass cursor, and the memo shown below `above` (the form grows by it) or
// hidden again (the form back to its minimum size, which is again its maximum height).
void AppendExceptionInfos(QPlainTextEdit* memo);
// The details speed button at its designed place on the panel.
QToolButton* NewDetailsButton(QWidget* panel);
// OK ends the window, and Escape (through the action esc) answers like OK.
void WireOkAndEscape(TFormBase* form, QPushButton* ok, QAction* esc);
void ShowOrHideDetails(QWidget* form, bool show, const QWidget* above, QPlainTextEdit* details, int stdDetailHeight);

class TfmException : public TFormBase {
    Q_OBJECT
public:
    explicit TfmException(QWidget* owner = nullptr);
    void FormShow() override;
    void sbDetailsClick();
    void LoadDetails();
    QStyle::StandardPixmap IconID = QStyle::SP_MessageBoxCritical;
    static constexpr int DesignedWidth = 392;

    QWidget* pnInfo;
    QLabel* imIcon;
    QToolButton* sbDetails;
    QPlainTextEdit* meMessage;
    QPlainTextEdit* meDetails;
    QPushButton* nbOk;
    QPushButton* nbHelp;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int fStdDetailHeight = 113;
};
