#pragma once
// The dialog that shows an unexpected exception: the message in a memo sized to its text, a
// system icon, and on demand the details (program, version and the recorded call stack).

#include "base/forms/FBase.h"

#include <QtWidgets/QStyle>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The code addresses of the call stack recorded for the last exception; empty when none was
// recorded (the program installs the recorder).
extern std::function<QList<const void*>()> LastExceptionStack;

// Appends the program line and one "[module:address]" line per recorded stack entry.
void GetExceptionInfos(QStringList& lines);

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
