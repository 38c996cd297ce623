// The folder side of the server mode: each engine file of a server folder has a placeholder
// under its name (so the program's existence checks, listings, renames and deletions work as
// in a local folder) and a second name of the same inode, its anchor, in ".mkengine.files".
// A file whose anchor is its last name was deleted or replaced by the program: the sweep drops
// its tables. The catalogue keeps the placeholder's inode, so a copy never opens the records.

#include "engine/Server.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace mke {

namespace {

constexpr const char kMagicLine[] = "mkengine server file\n";
constexpr off_t kMaxPlaceholder = 4096;

std::string anchorDir(const std::string& dir) { return dir + "/" + kAnchorDirName; }
std::string anchorPath(const std::string& dir, int64_t id) { return anchorDir(dir) + "/" + std::to_string(id); }

std::string placeholderText(const Placeholder& ph)
{
    char key[32];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(ph.token));
    return std::string(kMagicLine) +
           "# The records of this file are kept in the PostgreSQL database named by the folder's\n"
           "# .mkengine.server. A copy of this file is no copy of the records: the database's\n"
           "# backup (pg_dump) is the backup of a server folder.\n"
           "file = " + std::to_string(ph.id) + "\nkey = " + key + "\n";
}

bool parsePlaceholder(const std::string& text, Placeholder& ph)
{
    if (text.compare(0, sizeof kMagicLine - 1, kMagicLine) != 0)
        return false;
    ph = Placeholder{};
    bool haveId = false, haveKey = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        unsigned long long v = 0;
        char tail = 0;
        if (std::sscanf(line.c_str(), "file = %llu%c", &v, &tail) == 1) {
            ph.id = int64_t(v);
            haveId = ph.id > 0;
        } else if (std::sscanf(line.c_str(), "key = %llx%c", &v, &tail) == 1) {
            ph.token = uint64_t(v);
            haveKey = true;
        }
    }
    return haveId && haveKey;
}

bool readSmallFile(const std::string& path, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[kMaxPlaceholder];
    ssize_t n;
    do
        n = ::read(fd, buf, sizeof buf);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0)
        return false;
    out.assign(buf, size_t(n));
    return true;
}

}  // namespace

bool readPlaceholder(const std::string& path, const struct stat& st, Placeholder& ph)
{
    // Engine files are SQLite databases of several pages; a placeholder is a few lines.
    if (!S_ISREG(st.st_mode) || st.st_size < off_t(sizeof kMagicLine - 1) || st.st_size >= kMaxPlaceholder)
        return false;
    std::string text;
    return readSmallFile(path, text) && parsePlaceholder(text, ph);
}

bool linkAbove(const std::string& dir, ServerLink& link, std::string* linkDir, int16_t* status)
{
    std::string d = dir;
    for (;;) {
        if (serverLinkOf(d, link, status)) {
            *linkDir = d;
            return true;
        }
        const size_t slash = d.rfind('/');
        if (slash == std::string::npos || d.size() <= 1)
            return false;
        d = slash == 0 ? "/" : d.substr(0, slash);
    }
}

FolderLock::FolderLock(const std::string& dir)
{
    const std::string a = anchorDir(dir);
    if (::mkdir(a.c_str(), 0777) != 0 && errno != EEXIST)
        return;
    fd = ::open((a + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    int rc;
    do
        rc = ::fcntl(fd, F_SETLKW, &fl);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        fd = -1;
    }
}

FolderLock::~FolderLock()
{
    if (fd >= 0)
        ::close(fd);  // releases the lock
}

int16_t writeAnchor(const std::string& dir, const Placeholder& ph, uint64_t* ino)
{
    const std::string path = anchorPath(dir, ph.id);
    ::unlink(path.c_str());  // never write into an inode another name shares
    if (!writeFileSynced(path, placeholderText(ph)))
        return stCreateIo;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return stCreateIo;
    *ino = uint64_t(st.st_ino);
    return stOk;
}

int16_t publishAnchor(const std::string& dir, int64_t id, const std::string& path)
{
    const std::string tmp = path + ".mkcreate";
    ::unlink(tmp.c_str());
    if (::link(anchorPath(dir, id).c_str(), tmp.c_str()) != 0)
        return stCreateIo;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return stCreateIo;
    }
    // A local file replaced by the placeholder leaves no log beside the new name.
    ::unlink((path + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    const size_t slash = path.rfind('/');
    syncDir(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    return stOk;
}

void removeAnchor(const std::string& dir, int64_t id) { ::unlink(anchorPath(dir, id).c_str()); }

void removeAnchorDirIfEmpty(const std::string& dir)
{
    const std::string a = anchorDir(dir);
    DIR* d = ::opendir(a.c_str());
    if (!d)
        return;
    bool empty = true;
    while (dirent* e = ::readdir(d))
        empty = empty && (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..") || !std::strcmp(e->d_name, ".lock"));
    ::closedir(d);
    if (empty) {
        ::unlink((a + "/.lock").c_str());
        ::rmdir(a.c_str());
    }
}

namespace {

// Anchors that are the last name of their inode: files the program deleted or replaced.
std::vector<std::pair<int64_t, struct stat>> orphanedAnchors(const std::string& dir)
{
    std::vector<std::pair<int64_t, struct stat>> out;
    DIR* d = ::opendir(anchorDir(dir).c_str());
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        char* end = nullptr;
        const long long id = std::strtoll(e->d_name, &end, 10);
        if (id <= 0 || !end || *end)
            continue;
        struct stat st {};
        if (::stat(anchorPath(dir, id).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
            out.emplace_back(int64_t(id), st);
    }
    ::closedir(d);
    return out;
}

}  // namespace

int16_t sweepFolder(Session& s, const std::string& dir)
{
    for (const auto& [id, st] : orphanedAnchors(dir)) {
        Placeholder ph;
        ServerFileRow row;
        const bool mine = readPlaceholder(anchorPath(dir, id), st, ph) && ph.id == id;
        const int16_t rst = mine ? serverFileRow(s, id, row) : stFileNotFound;
        if (rst && rst != stFileNotFound)
            return rst;
        // An anchor naming no row (a create that died before its commit), or another inode than
        // the row's (a copied folder's anchor): not this file's, only the stray name goes.
        if (rst == stFileNotFound || row.token != ph.token || row.ino != uint64_t(st.st_ino)) {
            removeAnchor(dir, id);
            continue;
        }
        // Deleted while someone has it open: it goes at a later sweep, as an unlinked local
        // file lives on until its last close.
        bool got = false;
        if (int16_t lst = exclusiveOpenLock(s, id, true, &got))
            return lst;
        if (!got)
            continue;
        const int16_t dst = dropServerFile(s, id, row.spec);
        exclusiveOpenLock(s, id, false, nullptr);
        if (dst)
            return dst;
        removeAnchor(dir, id);
    }
    return stOk;
}

void sweepFolderIfNeeded(const std::string& conninfo, const std::string& dir)
{
    if (orphanedAnchors(dir).empty())
        return;
    FolderLock lock(dir);
    if (!lock.ok())
        return;
    Session s(conninfo, kDefaultTimeoutS * 1000);
    if (s.connect() == stOk)
        sweepFolder(s, dir);
}

}  // namespace mke
