#pragma once
// The program's wait window: title, info line, an animation, a progress bar and, on request, a
// cancel button. Callers drive it through the wait routines of the form framework only.

#include "base/forms/FBaseWait.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TfmStdWait : public TfmBaseWait {
    Q_OBJECT
public:
    explicit TfmStdWait(QWidget* owner = nullptr);

    QLabel* lbTitle = nullptr;
    QLabel* lbInfo = nullptr;
    QLabel* imWait = nullptr;
    QProgressBar* pbWait = nullptr;
    QPushButton* nbCancel = nullptr;
    // Takes the picture again from the program's image store (another image set).
    void BildLaden();
    // Whether the animation runs.
    bool AnimationAktiv() const { return fAnimation; }

protected:
    void DoStart() override;
    void DoStop() override;
    void DoInit(int32_t min, int32_t max, const QString& text) override;
    void DoInfo(int32_t position, const QString& text) override;
    void DoStepIt() override;
    void DoEnableAbort() override;
    void DoDisableAbort() override;
    void DoEnableBorder() override { }
    void DoDisableBorder() override { }
    void paintEvent(QPaintEvent* e) override;

    QWidget* fInhalt = nullptr;

private:
    bool fAnimation = false;
};
