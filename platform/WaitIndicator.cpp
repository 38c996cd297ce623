#include "platform/WaitIndicator.h"

#include <atomic>

namespace {

TWaitIndicator g_silent;
std::atomic<TWaitIndicator*> g_current{nullptr};

} // namespace

TWaitIndicator& WaitIndicator()
{
    TWaitIndicator* w = g_current.load();
    return w ? *w : g_silent;
}

TWaitIndicator* SetWaitIndicator(TWaitIndicator* indicator)
{
    TWaitIndicator* old = g_current.exchange(indicator);
    return old ? old : &g_silent;
}
