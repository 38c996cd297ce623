#pragma once
// The single place through which all code reports that a long operation runs and how far it
// got. The routines never name a form: the program registers a wait form (instance or class),
// and the proxy creates, drives and removes it. Calls nest, are cheap when nothing is
// registered, can be silenced, and throttle themselves in tight loops.

#include "base/forms/FBase.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <functional>

// The plain face of a wait form.
class IWaitForm {
public:
    virtual ~IWaitForm() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Init(int32_t min, int32_t max, const QString& text) = 0;
    virtual void Info(int32_t position, const QString& text) = 0;
    virtual void StepIt() = 0;
};

// A wait form that can show a border and be aborted by the user.
class IWaitFormAbortable : public IWaitForm {
public:
    virtual void EnableAbort() = 0;
    virtual void DisableAbort() = 0;
    virtual void EnableBorder() = 0;
    virtual void DisableBorder() = 0;
    virtual void CheckAbort() = 0;
};

// Base of wait forms derived from the root form.
class TWaitProxy : public TFormBase, public IWaitFormAbortable {
    Q_OBJECT
public:
    explicit TWaitProxy(QWidget* owner = nullptr) : TFormBase(owner) { }
    void EnableAbort() override { }
    void DisableAbort() override { }
    void EnableBorder() override { }
    void DisableBorder() override { }
    void CheckAbort() override { }
    virtual void WaitHide() { hide(); }
};

void PlugInWaitFormClass(const TFormClass& formClass);
void PlugInWaitForm(TFormBase* form);
void PlugOutWaitFormClass(const TFormClass& formClass);
void PlugOutWaitForm(TFormBase* form);
void ForceWaitFormClass(const TFormClass& formClass);
void ForceWaitForm(TFormBase* form);

void WaitStart();
void WaitStop();
int GetWaitCount();
TFormBase* GetWaitForm();
extern int32_t WaitStartCount;

void WaitInit(int32_t min, int32_t max, const QString& text);
void WaitInit(int64_t min, int64_t max, const QString& text);
void WaitInfo(int32_t position, const QString& text);
void WaitInfo(int32_t position, const QByteArray& ansiText);
void WaitInfo(int64_t position, const QString& text);
void WaitInfoLazy(int32_t position, const QString& text);
void WaitInfoLazy(int64_t position, const QString& text);
void WaitInfoLazy2(int32_t position, const std::function<QString()>& getText);
void WaitInfoLazy2(int64_t position, const std::function<QString()>& getText);
void StepIt();
void WaitSetStaticText(const QString& text);

void WaitEnableAbort();
void WaitDisableAbort();
void WaitEnableBorder();
void WaitDisableBorder();
bool WaitSignalAbort();
void WaitShow();
void WaitHide();
void WaitBringToFront();

void WaitLock();
void WaitUnlock();
bool GetWaitLocked();

void ResponsiveSleep(int milliseconds, TDateTime time);
void WaitSomeSeconds(int n);

// Forgets every registration and the current form (program end, tests).
void WaitProxyReset();

// Routes the progress reports of the lower layers (record layer, utilities) into this proxy.
// The application object installs it once; tests may install it themselves.
void InstallWaitProxyIndicator();
void RemoveWaitProxyIndicator();
