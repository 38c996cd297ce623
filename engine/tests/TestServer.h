#pragma once
// A PostgreSQL server of the test or benchmark program's own: initdb into a temporary folder,
// a Unix socket only, started once and stopped at exit. Run as root, it runs as the system's
// "postgres" user (initdb and the server refuse root), as the current user otherwise.

#include <libpq-fe.h>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace enginetest {

class TestServer {
public:
    static TestServer& get()
    {
        static TestServer* s = new TestServer;  // stopped at exit, never destroyed
        return *s;
    }
    bool ok() const { return running; }
    const std::string& error() const { return why; }
    const std::string& socketDir() const { return sock; }
    const std::string& binDir() const { return bin; }
    // A folder of the server's own, readable by it.
    const std::string& baseDir() const { return base; }

    // A new, empty database; its connection string.
    std::string newDatabase()
    {
        const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++databases);
        PGconn* c = PQconnectdb(("host=" + sock + " dbname=postgres").c_str());
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").c_str());
        const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!made)
            why = PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        return made ? "host=" + sock + " dbname=" + name : std::string();
    }

    // Stops the server at once (no shutdown checkpoint), as a crash or a pulled cable would.
    bool stop() { return runAsServer({bin + "/pg_ctl", "-D", data, "-m", "immediate", "-w", "stop"}) == 0; }
    // `options` go to the server's command line, `env` ("NAME=value") into its environment.
    bool start(const std::string& options = {}, const std::vector<std::string>& env = {})
    {
        std::vector<std::string> argv{"/usr/bin/env"};
        argv.insert(argv.end(), env.begin(), env.end());
        argv.insert(argv.end(), {bin + "/pg_ctl", "-D", data, "-w", "-t", "60", "-l", sock + "/server.log", "-o",
                                 "-k " + sock + " -c listen_addresses='' -c fsync=off "
                                 "-c full_page_writes=off -c max_connections=300 -c shared_buffers=32MB " + options,
                                 "start"});
        running = runAsServer(argv) == 0;
        if (!running)
            why = "the server did not start (see " + sock + "/server.log)";
        return running;
    }

private:
    TestServer()
    {
        bin = findBinaries();
        if (bin.empty()) {
            why = "no PostgreSQL server under /usr/lib/postgresql (scripts/install-deps installs it)";
            return;
        }
        // TMPDIR may put the server on a memory file system, away from a busy disk.
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/mkpg-XXXXXX";
        if (!::mkdtemp(tmpl.data())) {
            why = "no temporary folder";
            return;
        }
        base = tmpl;
        data = base + "/data";
        sock = base + "/sock";
        // The server's own user needs to reach its data and socket folders.
        ::chmod(base.c_str(), 0755);
        ::mkdir(data.c_str(), 0700);
        ::mkdir(sock.c_str(), 0755);
        if (::geteuid() == 0) {
            passwd* pw = ::getpwnam("postgres");
            if (!pw) {
                why = "running as root, but there is no postgres user to run the server";
                return;
            }
            serverUid = pw->pw_uid;
            (void)!::chown(data.c_str(), pw->pw_uid, pw->pw_gid);
            (void)!::chown(sock.c_str(), pw->pw_uid, pw->pw_gid);
        }
        const passwd* me = ::getpwuid(::geteuid());
        const std::string role = me ? me->pw_name : "postgres";
        // Peer authentication: the client's system user is its role, no password anywhere.
        if (runAsServer({bin + "/initdb", "-D", data, "-U", role, "-E", "UTF8", "--locale=C", "--auth-local=peer",
                         "--auth-host=reject", "-N"}) != 0) {
            why = "initdb failed";
            return;
        }
        if (start())
            std::atexit([] {
                TestServer& s = get();
                if (::getpid() != s.owner)
                    return;
                s.stop();
                std::string rm = "rm -rf '" + s.base + "'";
                (void)!std::system(rm.c_str());
            });
    }

    static std::string findBinaries()
    {
        std::string best;
        int bestVersion = -1;
        if (DIR* d = ::opendir("/usr/lib/postgresql")) {
            while (dirent* e = ::readdir(d)) {
                const int v = std::atoi(e->d_name);
                const std::string b = std::string("/usr/lib/postgresql/") + e->d_name + "/bin";
                if (v > bestVersion && ::access((b + "/initdb").c_str(), X_OK) == 0) {
                    bestVersion = v;
                    best = b;
                }
            }
            ::closedir(d);
        }
        return best;
    }

    // initdb and the server refuse to run as root: they run as the postgres user then.
    int runAsServer(std::vector<std::string> argv)
    {
        if (serverUid != uid_t(-1))
            argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> args;
            for (auto& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }

    std::string bin, base, data, sock, why;
    uid_t serverUid = uid_t(-1);
    pid_t owner = ::getpid();
    bool running = false;
    int databases = 0;
};

}  // namespace enginetest
