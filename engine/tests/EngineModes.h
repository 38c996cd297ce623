#pragma once
// The engine's tests run in both modes: a local folder, and a folder whose connection file
// points at a PostgreSQL server that the test program starts for itself (initdb into a
// temporary folder, a Unix socket only), once, with a new database per folder. Run as root,
// the server runs as the system's "postgres" user. A server that cannot start fails the test.

#include "engine/tests/TestServer.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>


#include <string>

namespace enginetest {

enum class Mode { Local, Server };

inline std::string modeName(const ::testing::TestParamInfo<Mode>& info)
{
    return info.param == Mode::Local ? "Local" : "Server";
}

// A temporary database folder in one mode; in the server mode its connection file points at a
// new database of the test server.
class ModeFolder {
public:
    explicit ModeFolder(Mode m) : mode(m)
    {
        if (mode == Mode::Server) {
            TestServer& s = TestServer::get();
            if (!s.ok()) {
                ADD_FAILURE() << "the test server is not running: " << s.error();
                return;
            }
            conninfo = s.newDatabase();
            if (conninfo.empty()) {
                ADD_FAILURE() << "no test database: " << s.error();
                return;
            }
            link(tmp.path(), "main");
        }
    }
    QString path() const { return tmp.path(); }
    QString file(const QString& name) const { return tmp.file(name); }
    // A folder beside the files; in the server mode a second folder of the same database.
    bool subfolder(const QString& name)
    {
        if (!QDir(tmp.path()).mkdir(name))
            return false;
        return mode == Mode::Local || link(tmp.file(name), name.toStdString());
    }
    bool server() const { return mode == Mode::Server; }
    const std::string& connection() const { return conninfo; }

    bool link(const QString& dir, const std::string& folder) const
    {
        QFile f(dir + "/.mkengine.server");
        if (!f.open(QIODevice::WriteOnly))
            return false;
        const std::string text = "# this folder's engine files live on the test server\nconninfo = " + conninfo +
                                 "\nfolder = " + folder + "\n";
        return f.write(text.data(), qint64(text.size())) == qint64(text.size());
    }

private:
    Mode mode;
    qktest::TempFolder tmp;
    std::string conninfo;
};

// Base of the tests that run in both modes.
struct ModeTest : ::testing::TestWithParam<Mode> {};

#define ENGINE_BOTH_MODES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Modes, Suite, ::testing::Values(Mode::Local, Mode::Server), modeName)

}  // namespace enginetest
