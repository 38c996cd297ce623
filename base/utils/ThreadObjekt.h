#pragma once
// A per-thread object that exit handlers may still use. A thread_local object's destructor runs
// at exit() before the exit handlers, so an amount read from a handler would touch freed memory:
// the main thread's object is kept to the end of the process, other threads' objects are freed
// when their thread ends.

#include <thread>

namespace qk_detail {
// Static initialisation runs on the main thread.
inline const std::thread::id threadObjektHauptThread = std::this_thread::get_id();
} // namespace qk_detail

// One object of type T per thread and per Tag (the tag keeps two users of one type apart).
template <class Tag, class T>
T& ThreadObjekt()
{
    // A plain pointer has no destructor: it is still valid while the exit handlers run.
    thread_local T* objekt = nullptr;
    // The main thread's object stays reachable from here, so leak checkers do not report it.
    static T* hauptObjekt = nullptr;
    struct TFreigabe {
        ~TFreigabe()
        {
            if (std::this_thread::get_id() != qk_detail::threadObjektHauptThread) {
                delete objekt;
                objekt = nullptr;
            }
        }
    };
    thread_local TFreigabe freigabe;
    (void)freigabe;
    if (!objekt) {
        objekt = new T();
        if (std::this_thread::get_id() == qk_detail::threadObjektHauptThread)
            hauptObjekt = objekt;
    }
    return *objekt;
}
