#pragma once
// The wait indication that lower layers report their progress to. The form framework installs
// the real wait window; until then (and in tests) the calls go to a silent indicator.

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class TWaitIndicator {
public:
    virtual ~TWaitIndicator() = default;
    virtual void Start() { }
    virtual void Stop() { }
    // Progress range and caption; -1, -1 means no range.
    virtual void Init(int64_t low, int64_t high, const QString& text) { }
    // Position (-1 keeps it) and line text. May raise the abort of the user.
    virtual void Info(int64_t position, const QString& text) { }
    // Like Info, carried out at most every 500 ms.
    virtual void InfoLazy(const QString& text, int64_t position) { }
    // Like InfoLazy, with the text made only when it is shown (a row's text on every row of a
    // large run costs more than the row).
    virtual void InfoLazyText(int64_t position, const std::function<QString()>& text) { InfoLazy(text(), position); }
    virtual void EnableAbort() { }
    // The hourglass of a long step before any wait window shows; RestoreCursor puts back the
    // cursor it replaced.
    virtual void SetBusyCursor() { }
    virtual void RestoreCursor() { }
};

TWaitIndicator& WaitIndicator();

// Sets the hourglass through the indicator when asked and restores it on destruction, also on
// an exception.
class TBusyCursorScope {
public:
    TBusyCursorScope() = default;
    ~TBusyCursorScope() { Restore(); }
    void Restore()
    {
        if (m_on)
            WaitIndicator().RestoreCursor();
        m_on = false;
    }
    void Set()
    {
        if (!m_on)
            WaitIndicator().SetBusyCursor();
        m_on = true;
    }
    TBusyCursorScope(const TBusyCursorScope&) = delete;
    TBusyCursorScope& operator=(const TBusyCursorScope&) = delete;

private:
    bool m_on = false;
};

// The installed indicator (a silent one when none is installed).
TWaitIndicator& WaitIndicator();
// Installs an indicator (not owned); none restores the silent one. Returns the previous one.
TWaitIndicator* SetWaitIndicator(TWaitIndicator* indicator);

// Starts the indication on construction and stops it on destruction, also on an exception.
class TWaitScope {
public:
    TWaitScope() { WaitIndicator().Start(); }
    ~TWaitScope() { WaitIndicator().Stop(); }
    TWaitScope(const TWaitScope&) = delete;
    TWaitScope& operator=(const TWaitScope&) = delete;
};
