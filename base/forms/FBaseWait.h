#pragma once
// Base of the wait windows the wait proxy drives: a small borderless, disabled panel centred
// on the main window while work runs; on request a normal window that the user may move,
// minimise with the application, or close to abort the operation. The abort is raised inside
// the running operation the next time it reports progress. What the window shows is left to
// descendants.

#include "base/forms/WaitProxy.h"

enum TAbortProgress { apRunning, apAbortRequested, apAborted };

class TfmBaseWait : public TWaitProxy {
    Q_OBJECT
public:
    explicit TfmBaseWait(QWidget* owner = nullptr);
    ~TfmBaseWait() override;

    void CheckAbort() override;
    void Start() override;
    void Stop() override;
    void Init(int32_t min, int32_t max, const QString& text) override;
    void Info(int32_t position, const QString& text) override;
    void StepIt() override;
    void EnableAbort() override;
    void DisableAbort() override;
    void EnableBorder() override;
    void DisableBorder() override;
    void ForceDisableAbort();

    void FormClose(TCloseAction& action) override;
    void SysCommand(int command) override;

    TAbortProgress AbortProgress() const { return FAbortProgress; }
    int EnableCount() const { return FEnableCount; }
    bool CloseEnabled() const { return m_closeEnabled; }
    bool HoldsDisabledWindows() const { return FWindowList != nullptr; }

protected:
    virtual void DoStart() = 0;
    virtual void DoStop() = 0;
    virtual void DoInit(int32_t min, int32_t max, const QString& text) = 0;
    virtual void DoInfo(int32_t position, const QString& text) = 0;
    virtual void DoStepIt() = 0;
    virtual void DoEnableAbort() = 0;
    virtual void DoDisableAbort() = 0;
    virtual void DoEnableBorder() = 0;
    virtual void DoDisableBorder() = 0;
    // Descendants' Cancel buttons call it.
    virtual void DoAbort() { FAbortProgress = apAbortRequested; }

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

    TAbortProgress FAbortProgress = apRunning;
    int FEnableCount = 0;
    QList<QPointer<QWidget>>* FWindowList = nullptr;
    int fSaveWidth = 0;
    int fSaveHeight = 0;

private:
    void DisableOtherWindows();
    void EnableOtherWindows();
    void FixHeight(bool fix);
    void ApplicationRestore(QObject* sender, bool& stop);
    bool m_closeEnabled = false;
    // The level at which the abort came to a window that had its border already; 0 for none.
    int fAbortEbene = 0;
    QPoint m_dragStart;
};
