#include "base/utils/FPUUtils.h"

#include <cfenv>

namespace {

struct SavedControl {
    uint16_t x87 = 0;
    uint32_t mxcsr = 0;
    std::fenv_t env{};

    SavedControl()
    {
#if defined(__x86_64__) || defined(__i386__)
        __asm__ __volatile__("fnstcw %0" : "=m"(x87));
        __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr));
        // pending exception flags are not part of the control state
        mxcsr &= ~uint32_t(0x3F);
#endif
        std::fegetenv(&env);
    }
};

// Taken during static initialisation, before any foreign code ran.
const SavedControl& saved()
{
    static const SavedControl s;
    return s;
}

[[maybe_unused]] const SavedControl& g_takeAtStartup = saved();

} // namespace

uint16_t GetDefault8087CW() { return saved().x87; }

void FPUInit()
{
#if defined(__x86_64__) || defined(__i386__)
    uint16_t cw = saved().x87;
    uint32_t mxcsr = saved().mxcsr;
    __asm__ __volatile__("fninit\n\tfldcw %0" : : "m"(cw));
    __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr));
#else
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(&saved().env);
#endif
}
