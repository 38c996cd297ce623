/*
 * Numbers clients from two process-wide statics; while a manager is installed the counter stands
 * still, and removing the manager resumes the count where it stopped.
 */
#include "base/records/MkIDProx.h"

#include "base/utils/Rtl.h"

#include <limits>

namespace {
TClientIDManager g_manager = nullptr;
int16_t g_counter = 0;
}

int16_t NewClientIDno()
{
    if (g_manager)
        return g_manager();
    if (g_counter == std::numeric_limits<int16_t>::max())
        throw EIntOverflow(QStringLiteral("Integer-Überlauf"));
    return ++g_counter;
}

void SetMkIDMgr(TClientIDManager manager) { g_manager = manager; }

bool ExtMkIDMgr() { return g_manager != nullptr; }
