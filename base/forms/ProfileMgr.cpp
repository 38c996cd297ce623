/*
 * Keeps one replaceable profile factory and calls it on request; SetProfileClass must run before
 * CreateProfile can return anything but null.
 */
#include "base/forms/ProfileMgr.h"

#include "base/utils/Rtl.h"

int CurrentUserID = 0;
bool CurrentUserIsAdmin = false;

namespace {
TProfileClass& RegisteredClass()
{
    static TProfileClass cls;
    return cls;
}
} // namespace

TProfile::~TProfile() = default;

void SetProfileClass(TProfileClass profileClass)
{
    RegisteredClass() = std::move(profileClass);
}

TProfile* CreateProfile(TProfileScope scope, int kind, int userID, const QString& name)
{
    if (!RegisteredClass())
        return nullptr;
    try {
        return RegisteredClass()(scope, kind, userID, name);
    } catch (const EAbort&) {
        // Exceptions other than EAbort go on to the caller.
        return nullptr;
    }
}
