// dbmove: moves a database folder between the local mode and a PostgreSQL server, keeping
// every record. The folder must not be in use while it moves.
//
//   dbmove to-server <folder> <connection string> <name in the database>
//   dbmove to-local <folder>
//   dbmove orphans [--drop] <folder>...   (every folder of the database in use)

#include "engine/Move.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string msg;
    int rc = 2;
    if (argc == 5 && !std::strcmp(argv[1], "to-server"))
        rc = mke::moveToServer(argv[2], argv[3], argv[4], msg);
    else if (argc == 3 && !std::strcmp(argv[1], "to-local"))
        rc = mke::moveToLocal(argv[2], msg);
    else if (argc >= 3 && !std::strcmp(argv[1], "orphans")) {
        const bool drop = !std::strcmp(argv[2], "--drop");
        rc = mke::sweepOrphans(std::vector<std::string>(argv + (drop ? 3 : 2), argv + argc), drop, msg);
    } else
        msg = "usage: dbmove to-server <folder> <connection string> <name>\n       dbmove to-local <folder>\n"
              "       dbmove orphans [--drop] <folder>...";
    std::fprintf(rc ? stderr : stdout, "%s\n", msg.c_str());
    return rc;
}
