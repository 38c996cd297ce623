#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <atomic>

namespace {

// Reports to nobody, so it makes no text either.
class TSilentIndicator : public TWaitIndicator {
public:
    void InfoLazyText(int64_t, const std::function<QString()>&) override { }
};

TSilentIndicator g_silent;
std::atomic<TWaitIndicator*> g_current{nullptr};

} // namespace

TWaitIndicator& WaitIndicator()
{
    // The wait window belongs to the main thread: work on another thread reports to nobody.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        return g_silent;
    TWaitIndicator* w = g_current.load();
    return w ? *w : g_silent;
}

TWaitIndicator* SetWaitIndicator(TWaitIndicator* indicator)
{
    TWaitIndicator* old = g_current.exchange(indicator);
    return old ? old : &g_silent;
}
