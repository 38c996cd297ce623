#pragma once
// The database error window: what failed in plain words and the file, and on demand the details
// (table, operation, key, database, the message) with the system and exception information.

#include "base/forms/FBase.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class EMkError;

class TfmMkDBError : public TFormBase {
    Q_OBJECT
public:
    explicit TfmMkDBError(QWidget* owner = nullptr);
    void FormShow() override;
    // The status memo grows by inc, the memos below move down, the form grows; then its size
    // is frozen (the details button alone changes the height).
    void UpdateHeights(int incStatusHeight);
    void LoadDetails();
    void sbDetailsClick();

    QWidget* pnInfo;
    QLabel* Image1;
    QToolButton* sbDetails;
    QPlainTextEdit* meStatusText;
    QPlainTextEdit* meFilename;
    QPlainTextEdit* meDetails;
    QPushButton* nbOk;
    int HelpContext = 0;

    static constexpr int DesignedWidth = 437;
    static constexpr int DesignedHeight = 168;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int fStdDetailHeight = 113;
    bool fDetailsLoaded = false;
    bool fDetailsAnchored = false; // anchored on all four sides while shown
};

// Shows the window for an engine error (ShowLockedRecord for status 78, else ShowDBError).
void ShowDBError(const EMkError& e);
void ShowLockedRecord(const EMkError& e);
