#pragma once
// A forked child process for the tests of several processes on the same files, with a pipe in
// each direction for short messages.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace enginetest {

struct Child {
    pid_t pid = -1;
    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};

    // Runs `body` in a forked process; the parent holds no engine state while forking.
    explicit Child(const std::function<void(Child&)>& body)
    {
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        pid = ::fork();
        // Each side keeps only its own ends, so a dead peer reads as end of file.
        const bool inChild = pid == 0;
        closeEnd(inChild ? toChild[1] : toChild[0]);
        closeEnd(inChild ? fromChild[0] : fromChild[1]);
        if (inChild) {
            body(*this);
            ::_exit(0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    static void closeEnd(int& fd)
    {
        ::close(fd);
        fd = -1;
    }
    ~Child()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            if (fd >= 0)
                ::close(fd);
    }
    void send(char c) { (void)!::write(pid == 0 ? fromChild[1] : toChild[1], &c, 1); }
    char receive()
    {
        char c = 0;
        return ::read(pid == 0 ? toChild[0] : fromChild[0], &c, 1) == 1 ? c : 0;
    }
    int wait()
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    void killNow()
    {
        ::kill(pid, SIGKILL);
        wait();
    }
};

// Kills, not power losses, are tested with children: the page cache survives them, so the
// engine skips fsync to keep the tests fast. The order of writes is the same either way.
struct NoSync {
    NoSync() { ::setenv("MKENGINE_SYNC", "0", 1); }
    ~NoSync() { ::unsetenv("MKENGINE_SYNC"); }
    NoSync(const NoSync&) = delete;
    NoSync& operator=(const NoSync&) = delete;
};

}  // namespace enginetest
