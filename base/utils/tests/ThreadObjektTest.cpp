/*
 * Checks that ThreadObjekt gives each thread its own object per tag, frees it when a thread ends,
 * and keeps the main thread's object usable in exit handlers. TZaehler counts constructions and
 * destructions in two atomic globals, since both threads change them.
 */
#include "base/utils/ThreadObjekt.h"

#include <gtest/gtest.h>

#include <QtCore/QHash>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

struct TExitTag;
struct TZaehlerTag;
struct TAndererTag;

std::atomic<int> g_erzeugt {0};
std::atomic<int> g_zerstoert {0};

struct TZaehler {
    TZaehler() { ++g_erzeugt; }
    ~TZaehler() { ++g_zerstoert; }
    int wert = 0;
};

QHash<int, double>& exitKurse() { return ThreadObjekt<TExitTag, QHash<int, double>>(); }
TZaehler& zaehler() { return ThreadObjekt<TZaehlerTag, TZaehler>(); }
TZaehler& andererZaehler() { return ThreadObjekt<TAndererTag, TZaehler>(); }

void exitHandlerLiest()
{
    // Under the address sanitizer a destroyed hash reports a use after free here.
    std::_Exit(exitKurse().value(978) == 1.2345 ? 0 : 3);
}

} // namespace

TEST(ThreadObjekt, AnExitHandlerStillReadsTheMainThreadsObject)
{
    // The statement runs in a child process. std::exit destroys the main thread's thread_local
    // objects before it calls atexit handlers, so an ordinary thread_local hash would be gone by
    // then.
    EXPECT_EXIT(
        {
            exitKurse().insert(978, 1.2345);
            std::atexit(exitHandlerLiest);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ThreadObjekt, EachThreadHasItsOwnObjectFreedWhenTheThreadEnds)
{
    zaehler().wert = 7;
    // Taken after the main thread's first access, so its object is not counted.
    const int erzeugtVorher = g_erzeugt, zerstoertVorher = g_zerstoert;
    int imThread = -1;
    std::thread t([&] {
        imThread = zaehler().wert;
        zaehler().wert = 9;
    });
    t.join();
    EXPECT_EQ(imThread, 0);
    EXPECT_EQ(g_erzeugt - erzeugtVorher, 1);
    EXPECT_EQ(g_zerstoert - zerstoertVorher, 1);
    EXPECT_EQ(zaehler().wert, 7);
    // Another tag of the same type is another object.
    EXPECT_EQ(andererZaehler().wert, 0);
}
