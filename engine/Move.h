#pragma once
// Moving a database folder from the local mode to a server database and back (tools/dbmove).

#include <string>
#include <vector>

namespace mke {

// Copies every engine file of `dir` into the database of `conninfo` as its folder `folder`,
// writes the connection file and removes the local files. 0 on success; `msg` says what happened.
int moveToServer(const std::string& dir, const std::string& conninfo, const std::string& folder, std::string& msg);
// Copies every file of the folder's server database back into `dir`, removes the connection
// file and then the server's copy.
int moveToLocal(const std::string& dir, std::string& msg);
// Lists (and with `drop` drops) the server files of the database of the given folders that no
// folder names any more: of a create that did not finish, and of folders that are not among the
// given ones. Every folder of the database in use must be given.
int sweepOrphans(const std::vector<std::string>& dirs, bool drop, std::string& msg);
// Copies every server file of `dir` into a new local file of the same name in `target`, all
// read in one server transaction, so the copies are the folder's state of one moment. `names`
// gets the names copied. The server's files stay as they are.
int copyOut(const std::string& dir, const std::string& target, std::vector<std::string>& names, std::string& msg);
// Removes the server files of `dir` and of its subfolders: their placeholders go, and the sweep
// drops the tables nobody has open.
int dropFolder(const std::string& dir, std::string& msg);
// Whether `path` is the placeholder of a server file.
bool isServerFile(const std::string& path);

}  // namespace mke
