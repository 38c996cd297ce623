/*
 * Drives one progress window for the whole program through free functions that share a single
 * state object. WaitStart makes the newest registration the current form, WaitInit and the
 * WaitInfo family pass range, position and text on through its interface, and the WaitStop that
 * brings the count to zero lets go of it. 64-bit ranges are shifted down to 32 bits on the way.
 * While a lock is held or no form is current, ranges, positions and steps are dropped. The
 * indicator class near the end feeds reports from the lower layers into the same functions. The
 * state has no mutex and the form is a widget, so calls belong on the GUI thread.
 */
#include "base/forms/WaitProxy.h"

#include "platform/WaitIndicator.h"

#include "base/forms/UiServices.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>

#include <cmath>
#include <vector>

// Counts the WaitStart calls that found no current form; a call nested under a current form leaves
// it alone, and WaitProxyReset does not clear it.
int32_t WaitStartCount = 0;

namespace {

// One registration, of which fIsForm says whether waitForm or waitFormClass counts. The QPointer
// turns null when the form is destroyed elsewhere, which is how WaitStart recognises a dead entry.
struct TWaitRegInfo {
    QPointer<TFormBase> waitForm;
    TFormClass waitFormClass;
    bool fIsForm = false;
};

struct TWaitState {
    std::vector<TWaitRegInfo> stack;
    QPointer<TFormBase> current;
    // True only for a form that WaitStart built from a class; such a form is deleted at the end,
    // while a registered instance stays with whoever registered it.
    bool owned = false;
    int waitCount = 0;
    int lockCount = 0;
    // INT32_MAX stands for "nothing reported yet", so that the next WaitInfo reaches the form even
    // if its text equals lastText.
    int32_t lastPos = INT32_MAX;
    QString lastText;
    uint32_t lastLazyTick = 0;
    int64_t offset = 0;
    int shift = 0;
    QString staticText;
    bool cursorSaved = false;
};

TWaitState& S()
{
    static TWaitState state;
    return state;
}

// The two faces below the root-form face: every wait form here implements the interfaces.
IWaitForm* Face(TFormBase* f)
{
    // A cross cast between unrelated bases, so it must be dynamic. A null form yields a null face,
    // which lets callers test the result alone.
    return dynamic_cast<IWaitForm*>(f);
}
IWaitFormAbortable* AbortFace(TFormBase* f)
{
    return dynamic_cast<IWaitFormAbortable*>(f);
}

// Gate for Init, Info and StepIt only: starting, stopping, showing and the abort switches work
// under a lock as well.
bool Active()
{
    return S().lockCount <= 0 && S().current;
}

void UnhookDestroy(TFormBase* f);

void OnWaitFormDestroyed(QObject* sender, bool& stop)
{
    Q_UNUSED(stop);
    // Unhooked here too: a window freed while it shows would otherwise keep its handler chain
    // (the chain frees itself once this dispatch ends).
    UnhookDestroy(static_cast<TFormBase*>(sender));
    // Clearing both fields keeps a later WaitStop from stopping or deleting a form that is already
    // going away.
    if (S().current.data() == sender) {
        S().current = nullptr;
        S().owned = false;
    }
}

// Only the address is used. Each call of DestroyHandler builds a new handler around the same two
// pointers, so the one given for removal carries the same keys as the one added.
const int kDestroyTag = 0;
TNotifyHandler DestroyHandler()
{
    return TNotifyHandler(&kDestroyTag, &kDestroyTag, [](QObject* s, bool& stop) { OnWaitFormDestroyed(s, stop); });
}

void HookDestroy(TFormBase* f)
{
    f->OnDestroy = AddNotifyHandler(f->OnDestroy, DestroyHandler());
}

void UnhookDestroy(TFormBase* f)
{
    if (f)
        f->OnDestroy = RemoveNotifyHandler(f->OnDestroy, DestroyHandler());
}

// A console run (the command line, the benchmarks) has no GUI application and no cursor.
bool hatCursor()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void SetCursorShape(Qt::CursorShape shape)
{
    if (!hatCursor())
        return;
    // Changing the top cursor instead of pushing another keeps Qt's override stack at the same
    // depth, so the single restore in WaitStop also covers the switches between busy and wait
    // cursor.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
}

// Searches from the newest entry down and removes the first match only; an older duplicate stays
// registered.
void PlugOut(const std::function<bool(const TWaitRegInfo&)>& match)
{
    auto& st = S().stack;
    for (auto i = st.size(); i-- > 0;) {
        if (match(st[i])) {
            st.erase(st.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

// Its constructor runs during static initialisation and sets the hook. The answer is worked out at
// each call: while a visible wait form is running unlocked, only that form itself gets true.
struct InstallAllowedEnabled {
    InstallAllowedEnabled()
    {
        WaitAllowedEnabled = [](QWidget* w) {
            TFormBase* f = S().current.data();
            return !(f && f->isVisible() && S().waitCount > 0 && S().lockCount <= 0 && w != f);
        };
    }
} s_install;

} // namespace

void PlugInWaitFormClass(const TFormClass& formClass)
{
    S().stack.push_back({nullptr, formClass, false});
}

void PlugInWaitForm(TFormBase* form)
{
    S().stack.push_back({form, TFormClass(), true});
}

void PlugOutWaitFormClass(const TFormClass& formClass)
{
    PlugOut([&](const TWaitRegInfo& r) { return !r.fIsForm && r.waitFormClass == formClass; });
}

void PlugOutWaitForm(TFormBase* form)
{
    // Unplugging a form in use also ends its role as current form, whereas unplugging a class
    // leaves a form already built from it running.
    PlugOut([&](const TWaitRegInfo& r) { return r.fIsForm && r.waitForm.data() == form; });
    UnhookDestroy(form);
    if (S().current.data() == form) {
        S().current = nullptr;
        S().owned = false;
    }
}

void ForceWaitFormClass(const TFormClass& formClass)
{
    // Removing first moves an existing registration to the top instead of stacking it twice.
    PlugOutWaitFormClass(formClass);
    PlugInWaitFormClass(formClass);
}

void ForceWaitForm(TFormBase* form)
{
    PlugOutWaitForm(form);
    PlugInWaitForm(form);
}

void WaitStart()
{
    TWaitState& s = S();
    if (!s.current) {
        ++WaitStartCount;
        s.waitCount = 0;
        // registrations of forms destroyed meanwhile are skipped
        while (!s.stack.empty() && s.stack.back().fIsForm && !s.stack.back().waitForm)
            s.stack.pop_back();
        // Only dead entries at the top have been dropped; one further down stays until it
        // surfaces. With no registration left the wait runs without a form and just sets the
        // cursor.
        if (!s.stack.empty()) {
            const TWaitRegInfo& top = s.stack.back();
            if (top.fIsForm) {
                s.current = top.waitForm;
                s.owned = false;
            } else {
                s.current = TFormBase::Construct(top.waitFormClass.NewInstance(nullptr));
                s.owned = true;
            }
            // From here on the destruction of the form by others resets the current form through
            // OnWaitFormDestroyed.
            HookDestroy(s.current);
            s.current->SetTopLeftCenteredToMainForm();
        }
    }
    if (s.waitCount <= 0) {
        s.lastPos = INT32_MAX;
        if (s.current) {
            if (IWaitForm* face = Face(s.current))
                face->Start();
        }
        s.waitCount = 0;
        if (!s.cursorSaved) {
            SetCursorShape(Qt::WaitCursor);
            s.cursorSaved = true;
        }
    }
    ++s.waitCount;
}

void WaitStop()
{
    TWaitState& s = S();
    --s.waitCount;
    // Inner stops end here. A surplus stop takes the count below zero and falls through to the
    // cleanup, which sets it back to 0.
    if (s.waitCount > 0)
        return;
    s.waitCount = 0;
    // A static text belongs to the operation that set it: the next one starts without it.
    s.staticText.clear();
    if (s.current) {
        TFormBase* f = s.current;
        s.lastPos = INT32_MAX;
        if (IWaitForm* face = Face(f))
            face->Stop();
        // Stop may have led to the destruction of the form, which nulls the QPointer; the raw
        // pointer f must not be touched then.
        if (s.current) {
            UnhookDestroy(f);
            if (s.owned)
                delete f;
        }
        s.current = nullptr;
        s.owned = false;
    }
    if (s.cursorSaved && hatCursor() && QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
    s.cursorSaved = false;
}

int GetWaitCount()
{
    return S().waitCount;
}

TFormBase* GetWaitForm()
{
    return S().current;
}

void WaitInit(int32_t min, int32_t max, const QString& text)
{
    if (!Active())
        return;
    if (max < min)
        std::swap(min, max);
    // Lets the first report after a new range through even if it repeats the last position and
    // text.
    S().lastPos = INT32_MAX;
    if (IWaitForm* face = Face(S().current))
        face->Init(min, max, S().staticText + text);
}

void WaitInit(int64_t min, int64_t max, const QString& text)
{
    if (!Active())
        return;
    if (max < min)
        std::swap(min, max);
    S().offset = -min;
    // Unsigned, because the width can exceed the signed 64-bit maximum: from -6e18 to 6e18 it is
    // 12e18.
    const uint64_t range = uint64_t(max) - uint64_t(min);
    int shift = 0;
    // Halves the range until it is below INT32_MAX, so the scaled upper bound never equals the
    // marker in lastPos. For 0 to 4294967296 this takes two steps: shift is 2 and the form sees 0
    // to 1073741824.
    if (range >= uint64_t(INT32_MAX)) {
        uint64_t r = range;
        while (r >= uint64_t(INT32_MAX)) {
            r >>= 1;
            ++shift;
        }
    }
    S().shift = shift;
    // The casts select the 32-bit overload; without them this would call itself.
    WaitInit(int32_t(0), int32_t((uint64_t(max) + uint64_t(S().offset)) >> shift), text);
}

void WaitInfo(int32_t position, const QString& text)
{
    if (!Active())
        return;
    TWaitState& s = S();
    // A repeated report is not redrawn, but an abortable form still gets its chance to notice an
    // abort in a tight loop.
    if (position == s.lastPos && text == s.lastText) {
        if (IWaitFormAbortable* abortable = AbortFace(s.current))
            abortable->CheckAbort();
        return;
    }
    s.lastPos = position;
    s.lastText = text;
    if (IWaitForm* face = Face(s.current))
        face->Info(position, text);
}

void WaitInfo(int32_t position, const QByteArray& ansiText)
{
    WaitInfo(position, AnsiToStr(ansiText));
}

void WaitInfo(int64_t position, const QString& text)
{
    // Applies the offset and shift of the last 64-bit WaitInit: with offset 0 and shift 2,
    // position 2147483648 becomes 536870912.
    WaitInfo(int32_t((uint64_t(position) + uint64_t(S().offset)) >> S().shift), text);
}

void WaitInfoLazy(int32_t position, const QString& text)
{
    WaitInfoLazy2(position, [&] { return text; });
}

void WaitInfoLazy(int64_t position, const QString& text)
{
    WaitInfoLazy2(position, [&] { return text; });
}

// Lets a report through at most every 500 ms and calls getText only then, so costly texts belong
// in the callback. Both overloads share lastLazyTick and so throttle each other.
void WaitInfoLazy2(int32_t position, const std::function<QString()>& getText)
{
    const uint32_t now = UiServices().TickCount();
    // unsigned subtraction stays right across the 32-bit wrap of the tick count
    if (S().lastLazyTick != 0 && uint32_t(now - S().lastLazyTick) < 500)
        return;
    S().lastLazyTick = now;
    WaitInfo(position, getText());
}

void WaitInfoLazy2(int64_t position, const std::function<QString()>& getText)
{
    const uint32_t now = UiServices().TickCount();
    if (S().lastLazyTick != 0 && uint32_t(now - S().lastLazyTick) < 500)
        return;
    S().lastLazyTick = now;
    WaitInfo(position, getText());
}

void StepIt()
{
    if (!Active())
        return;
    S().lastPos = INT32_MAX;
    if (IWaitForm* face = Face(S().current))
        face->StepIt();
}

// Prefixed to the text of each following WaitInit, not to WaitInfo texts, until the outermost
// WaitStop clears it.
void WaitSetStaticText(const QString& text)
{
    S().staticText = text;
}

void WaitEnableAbort()
{
    SetCursorShape(Qt::BusyCursor);
    if (IWaitFormAbortable* a = AbortFace(S().current))
        a->EnableAbort();
}

void WaitDisableAbort()
{
    if (IWaitFormAbortable* a = AbortFace(S().current))
        a->DisableAbort();
    SetCursorShape(Qt::WaitCursor);
}

void WaitEnableBorder()
{
    SetCursorShape(Qt::BusyCursor);
    if (IWaitFormAbortable* a = AbortFace(S().current))
        a->EnableBorder();
}

void WaitDisableBorder()
{
    if (IWaitFormAbortable* a = AbortFace(S().current))
        a->DisableBorder();
    SetCursorShape(Qt::WaitCursor);
}

// True only says that there was a form to close; the wait count is unchanged, so the operation
// must still call WaitStop.
bool WaitSignalAbort()
{
    if (!S().current)
        return false;
    S().current->Close();
    return true;
}

void WaitShow()
{
    if (S().current)
        S().current->Show();
}

void WaitHide()
{
    if (!S().current)
        return;
    if (auto* p = dynamic_cast<TWaitProxy*>(S().current.data()))
        p->WaitHide();
    else
        S().current->hide();
}

void WaitBringToFront()
{
    if (S().current)
        S().current->raise();
}

void WaitLock()
{
    ++S().lockCount;
}

void WaitUnlock()
{
    if (S().lockCount > 0)
        --S().lockCount;
}

bool GetWaitLocked()
{
    return S().lockCount > 0;
}

void ResponsiveSleep(int milliseconds, TDateTime time)
{
    QString text = QStringLiteral("Leerlauf");
    if (time.Value() == 0 || time.Value() == -693593.0) {
        text += QStringLiteral("...");
    } else {
        // the date and time separators of the German locale the program runs in
        text += QStringLiteral(": ") + time.ToDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    // Sleeps in whole slices of 100 ms, so 250 becomes 300; zero or less returns at once.
    while (milliseconds > 0) {
        WaitInfoLazy(int32_t(-1), text);
        UiServices().Sleep(100);
        milliseconds -= 100;
    }
}

void WaitSomeSeconds(int n)
{
    const bool silent = n < 0;
    if (silent) {
        WaitLock();
        n = -n;
    }
    // Releases the lock on every way out, including an exception thrown while messages are
    // processed.
    struct Unlock {
        bool on;
        ~Unlock()
        {
            if (on)
                WaitUnlock();
        }
    } unlock{silent};
    if (n <= 0)
        return;
    WaitInit(int32_t(0), int32_t(100), QStringLiteral("Warten..."));
    for (int i = n; i >= 1; --i) {
        // Counts down: for n = 4 the positions passed are 100, 75, 50 and 25, with the texts 4 to
        // 1.
        WaitInfo(int64_t(std::llround(double(i) / n * 100)), QString::number(i));
        for (int k = 0; k < 10; ++k) {
            UiServices().Sleep(100);
            UiServices().ProcessMessages();
        }
    }
}

void WaitProxyReset()
{
    TWaitState& s = S();
    if (s.current) {
        // Unhooked first so that the deletion does not call back into the state being reset. A
        // form that is not owned stays alive.
        UnhookDestroy(s.current);
        if (s.owned)
            delete s.current.data();
    }
    if (s.cursorSaved && hatCursor() && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    s = TWaitState();
}

namespace {

// The lower layers speak in 64-bit ranges and use -1 for "no range" and "keep the position";
// ranges that fit 32 bits pass through unscaled so those markers keep their meaning.
class TWaitProxyIndicator : public TWaitIndicator {
public:
    void Start() override { WaitStart(); }
    void Stop() override { WaitStop(); }
    void Init(int64_t low, int64_t high, const QString& text) override
    {
        // One bound outside 32 bits is enough for scaling, and the choice holds until the next
        // Init. The marker -1 takes the 32-bit path even then, since offset and shift would
        // distort it.
        m_scaled = !fits(low) || !fits(high);
        if (m_scaled)
            WaitInit(low, high, text);
        else
            WaitInit(int32_t(low), int32_t(high), text);
    }
    void Info(int64_t position, const QString& text) override
    {
        if (m_scaled && position != -1)
            WaitInfo(position, text);
        else
            WaitInfo(int32_t(fits(position) ? position : -1), text);
    }
    void InfoLazy(const QString& text, int64_t position) override
    {
        if (m_scaled && position != -1)
            WaitInfoLazy(position, text);
        else
            WaitInfoLazy(int32_t(fits(position) ? position : -1), text);
    }
    void InfoLazyText(int64_t position, const std::function<QString()>& text) override
    {
        if (m_scaled && position != -1)
            WaitInfoLazy2(position, text);
        else
            WaitInfoLazy2(int32_t(fits(position) ? position : -1), text);
    }
    void EnableAbort() override { WaitEnableAbort(); }
    // without a GUI application (command-line runs) there is no cursor to change
    void SetBusyCursor() override
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    // Pops one cursor, the counterpart of the one SetBusyCursor pushes, so the two must be paired.
    void RestoreCursor() override
    {
        if (hatCursor() && QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

private:
    static bool fits(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
    bool m_scaled = false;
};

TWaitProxyIndicator s_indicator;
TWaitIndicator* s_previousIndicator = nullptr;
bool s_indicatorInstalled = false;

} // namespace

void InstallWaitProxyIndicator()
{
    // A repeated installation would overwrite the remembered indicator that
    // RemoveWaitProxyIndicator puts back.
    if (s_indicatorInstalled)
        return;
    s_previousIndicator = SetWaitIndicator(&s_indicator);
    s_indicatorInstalled = true;
}

void RemoveWaitProxyIndicator()
{
    if (!s_indicatorInstalled)
        return;
    SetWaitIndicator(s_previousIndicator);
    s_previousIndicator = nullptr;
    s_indicatorInstalled = false;
}
