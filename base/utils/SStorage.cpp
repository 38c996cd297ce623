/*
 * Keeps a tree of named storages and streams in memory and saves it whole into one file behind a
 * header with two slots. open() locks the file and loads or creates the tree; storage and stream
 * objects then work on shared Node objects and one shared File. In direct mode an edit rewrites
 * the image at once through writeImage, while in transacted mode it waits in memory for CommitEx,
 * and Revert reads the last written image back. Parents own the objects opened through them and
 * delete them in their destructor, so the root must outlive its elements.
 */
#include "base/utils/SStorage.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace sstorage_detail {

// One element of the tree, either a storage with children or a stream with data. It is held by
// shared_ptr, so an open object keeps its node alive after the node has left the tree.
struct Node {
    bool isStream = false;
    QString name;
    // Day counts as in TDateTime. A new element gets ctime and mtime, while atime stays 0 until
    // SetElementTimes sets it.
    double ctime = 0, atime = 0, mtime = 0;
    QByteArray data;                              // stream contents
    std::vector<std::shared_ptr<Node>> children;  // storage elements in creation order
    bool detached = false;                        // destroyed while a stream object still used it
};

// One open compound file, shared by its root storage and every element opened through it.
struct File {
    QString path;
    int fd = -1;
    bool writable = false;
    bool transacted = false;
    bool deleteOnRelease = false;
    // Number of the last written image; 0 means that nothing has been written yet and the header
    // must still be laid down.
    uint64_t generation = 0;
    // Place of the current image in the file. writeImage needs it to keep the next image from
    // overwriting this one.
    uint64_t imageOffset = 0;
    uint64_t imageLength = 0;
    std::shared_ptr<Node> root;
    // Runs when the last storage sharing the file is gone. Closing the descriptor also gives up
    // the flock taken in open().
    ~File()
    {
        if (fd >= 0)
            ::close(fd);
        if (deleteOnRelease)
            QFile::remove(path);
    }
};

} // namespace sstorage_detail

using sstorage_detail::File;
using sstorage_detail::Node;

namespace {

const char kSignature[8] = {'Q', 'K', 'S', 'T', 'G', '\0', '1', '\n'};
// 8 signature bytes plus two slots of 32 bytes. Images start right behind, so changing either size
// breaks existing files.
constexpr uint64_t kHeaderSize = 72;
constexpr uint64_t kSlotSize = 32;

// Puts name, text, operation and the code as eight hex digits into separate lines. A code without
// a text in HResultToStr gets the shorter form.
QString storageMessage(const QString& name, const char* operation, uint32_t code)
{
    const QString text = HResultToStr(code);
    const QString hex = QStringLiteral("%1").arg(code, 8, 16, QChar(u'0'));
    if (!text.isEmpty())
        return QStringLiteral("%1\r\n%2\r\n(%3 %4)").arg(name, text, QString::fromLatin1(operation), hex);
    return QStringLiteral("%1\r\n%2 %3").arg(name, QString::fromLatin1(operation), hex);
}

[[noreturn]] void raiseFor(const QString& name, const char* operation, uint32_t code)
{
    throw EStorageException(storageMessage(name, operation, code), code);
}

// Low byte first whatever the machine: 0x01020304 is stored as 04 03 02 01. Reader::u reverses
// this.
void put32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

void put64(QByteArray& b, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Stores the bit pattern of the double, so a time comes back exactly as it was written.
void putDouble(QByteArray& b, double d)
{
    uint64_t v;
    std::memcpy(&v, &d, 8);
    put64(b, v);
}

uint32_t crcOf(const char* data, size_t n)
{
    uLong c = crc32(0L, Z_NULL, 0);
    while (n > 0) {
        // zlib takes the length as a 32-bit uInt, so longer data is fed in pieces of at most 1 GiB
        // with the running sum carried along.
        const uInt chunk = uInt(std::min<size_t>(n, 1u << 30));
        c = crc32(c, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        n -= chunk;
    }
    return uint32_t(c);
}

// Writes an element and then, depth first, its children. The layout is a type byte, name length,
// name, three times, then data or a child count. A stream "a" with 3 bytes takes 1 + 4 + 1 + 24 +
// 8 + 3 = 41 bytes. deserialise reads the same fields in the same order, so both must change
// together.
void serialise(const Node& n, QByteArray& out)
{
    out.append(char(n.isStream ? 2 : 1));
    const QByteArray name = n.name.toUtf8();
    put32(out, uint32_t(name.size()));
    out.append(name);
    putDouble(out, n.ctime);
    putDouble(out, n.atime);
    putDouble(out, n.mtime);
    if (n.isStream) {
        put64(out, uint64_t(n.data.size()));
        out.append(n.data);
    } else {
        put32(out, uint32_t(n.children.size()));
        for (const auto& c : n.children)
            serialise(*c, out);
    }
}

// Reads forward through a byte array and throws an int when the data runs out; loadImage catches
// it and turns it into false. Only a reference is held, so the array must outlive the reader.
class Reader {
public:
    explicit Reader(const QByteArray& b) : m_b(b) { }
    // Compares with the bytes left instead of adding n to m_pos, because a huge length read from
    // the file could make that sum wrap. m_pos can't pass the end, so the subtraction can't go
    // negative.
    bool need(uint64_t n) const { return uint64_t(m_b.size()) - m_pos >= n; }
    uint64_t u(int bytes)
    {
        if (!need(uint64_t(bytes)))
            throw 0;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(uint8_t(m_b[qsizetype(m_pos + uint64_t(i))])) << (8 * i);
        m_pos += uint64_t(bytes);
        return v;
    }
    double d()
    {
        const uint64_t v = u(8);
        double r;
        std::memcpy(&r, &v, 8);
        return r;
    }
    QByteArray bytes(uint64_t n)
    {
        if (!need(n))
            throw 0;
        QByteArray r = m_b.mid(qsizetype(m_pos), qsizetype(n));
        m_pos += n;
        return r;
    }
    bool atEnd() const { return m_pos == uint64_t(m_b.size()); }

private:
    const QByteArray& m_b;
    uint64_t m_pos = 0;
};

// Rebuilds one element and its subtree from the layout of serialise. The root has depth 0, and the
// limit keeps a damaged file from exhausting the stack.
std::shared_ptr<Node> deserialise(Reader& r, int depth)
{
    if (depth > 256)
        throw 0;
    auto n = std::make_shared<Node>();
    const uint64_t type = r.u(1);
    if (type != 1 && type != 2)
        throw 0;
    n->isStream = type == 2;
    n->name = QString::fromUtf8(r.bytes(r.u(4)));
    n->ctime = r.d();
    n->atime = r.d();
    n->mtime = r.d();
    if (n->isStream) {
        n->data = r.bytes(r.u(8));
    } else {
        // Nothing is reserved from the count, so a wrong huge value simply fails at the first
        // child that reads past the end.
        const uint64_t count = r.u(4);
        for (uint64_t i = 0; i < count; ++i)
            n->children.push_back(deserialise(r, depth + 1));
    }
    return n;
}

std::shared_ptr<Node> deepCopy(const Node& n)
{
    auto c = std::make_shared<Node>(n);
    // The copy constructor copied the pointers to the original children. They must go before the
    // real copies are added, or both trees would share nodes.
    c->children.clear();
    for (const auto& ch : n.children)
        c->children.push_back(deepCopy(*ch));
    return c;
}

// Reads exactly n bytes or fails. Short reads continue where they stopped, an interrupted call is
// repeated, and reaching the end of the file early counts as failure.
bool preadAll(int fd, char* buf, uint64_t n, uint64_t off)
{
    while (n > 0) {
        const ssize_t r = ::pread(fd, buf, size_t(std::min<uint64_t>(n, 1u << 30)), off_t(off));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        buf += r;
        n -= uint64_t(r);
        off += uint64_t(r);
    }
    return true;
}

// Counterpart of preadAll: continues after partial writes and returns true only when all n bytes
// were taken. On failure, part of the data may already be in the file.
bool pwriteAll(int fd, const char* buf, uint64_t n, uint64_t off)
{
    while (n > 0) {
        const ssize_t r = ::pwrite(fd, buf, size_t(std::min<uint64_t>(n, 1u << 30)), off_t(off));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        buf += r;
        n -= uint64_t(r);
        off += uint64_t(r);
    }
    return true;
}

// Header entry that points to an image: generation, offset, length and image checksum, followed in
// the file by a checksum of the slot itself.
struct Slot {
    uint64_t generation = 0, offset = 0, length = 0;
    uint32_t crc = 0;
    bool valid = false;
};

Slot readSlot(const char* p)
{
    Slot s;
    QByteArray b(p, int(kSlotSize));
    Reader r(b);
    s.generation = r.u(8);
    s.offset = r.u(8);
    s.length = r.u(8);
    s.crc = uint32_t(r.u(4));
    const uint32_t slotCrc = uint32_t(r.u(4));
    // The slot checksum covers the 28 bytes before it (3 * 8 + 4). Requiring a generation above 0
    // keeps an unused slot from being taken for an image.
    s.valid = slotCrc == crcOf(p, 28) && s.generation > 0;
    return s;
}

// Loads the current image; false when the file is no intact compound file.
bool loadImage(File& f)
{
    struct stat st;
    if (::fstat(f.fd, &st) != 0 || uint64_t(st.st_size) < kHeaderSize)
        return false;
    char header[kHeaderSize];
    if (!preadAll(f.fd, header, kHeaderSize, 0) || std::memcmp(header, kSignature, 8) != 0)
        return false;
    Slot candidates[2] = {readSlot(header + 8), readSlot(header + 8 + kSlotSize)};
    // Puts the newer of two intact slots first. If only the second is intact, the loop below skips
    // the first and reaches it anyway.
    if (candidates[0].valid && candidates[1].valid && candidates[1].generation > candidates[0].generation)
        std::swap(candidates[0], candidates[1]);
    // Only a torn slot (a commit interrupted while writing it) falls back to the previous image;
    // a damaged image behind an intact slot is damage and must not silently turn back time.
    for (const Slot& s : candidates) {
        if (!s.valid)
            continue;
        if (s.offset < kHeaderSize || s.offset + s.length > uint64_t(st.st_size) || s.length > (1ull << 40))
            return false;
        QByteArray image(qsizetype(s.length), Qt::Uninitialized);
        // The checksum is tested before decoding, so deserialise normally sees only bytes that
        // writeImage produced.
        if (!preadAll(f.fd, image.data(), s.length, s.offset) || crcOf(image.constData(), image.size()) != s.crc)
            return false;
        try {
            Reader r(image);
            auto root = deserialise(r, 0);
            // The top element must be a storage, and bytes left over after the tree mean that the
            // image does not match its length.
            if (root->isStream || !r.atEnd())
                return false;
            // File changes only after the whole image has been decoded, so a failed load leaves
            // the previous tree and image position in place.
            f.root = root;
            f.generation = s.generation;
            f.imageOffset = s.offset;
            f.imageLength = s.length;
            return true;
        } catch (int) {
            return false;
        }
    }
    return false;
}

// Writes the tree as the new current image (see the format in the header).
bool writeImage(File& f)
{
    QByteArray image;
    serialise(*f.root, image);
    const uint64_t len = uint64_t(image.size());
    uint64_t offset = kHeaderSize;
    // The new image goes to the start only if it ends before the current one begins, otherwise
    // behind it. With the current image at 72 and 100 bytes long, a new one of 120 bytes goes to
    // 172. A following one of 90 bytes ends at 162, fits in front again, and the file shrinks to
    // 162 bytes.
    if (f.generation > 0 && f.imageOffset < kHeaderSize + len)
        offset = std::max(kHeaderSize, f.imageOffset + f.imageLength);
    // A new file gets its signature and two empty slots first, so that reading the slot not yet
    // used finds defined bytes that are no valid slot.
    if (f.generation == 0) {
        if (!pwriteAll(f.fd, kSignature, 8, 0))
            return false;
        QByteArray empty(int(2 * kSlotSize), '\0');
        if (!pwriteAll(f.fd, empty.constData(), uint64_t(empty.size()), 8))
            return false;
    }
    // The image must be on disk before the slot that points to it. Otherwise a crash could leave
    // an intact slot in front of missing data.
    if (!pwriteAll(f.fd, image.constData(), len, offset) || ::fdatasync(f.fd) != 0)
        return false;
    QByteArray slot;
    put64(slot, f.generation + 1);
    put64(slot, offset);
    put64(slot, len);
    put32(slot, crcOf(image.constData(), image.size()));
    put32(slot, crcOf(slot.constData(), 28));
    // Generations alternate between the slots: 1 goes to offset 40, 2 to offset 8, 3 to 40 again.
    // The slot of the current image stays untouched, so an interrupted write here still leaves it
    // to load.
    const uint64_t slotPos = 8 + ((f.generation + 1) % 2) * kSlotSize;
    if (!pwriteAll(f.fd, slot.constData(), kSlotSize, slotPos) || ::fdatasync(f.fd) != 0)
        return false;
    // Advanced only after both syncs. If one of the steps before fails, File still describes the
    // old image, and a repeated commit picks the same slot again.
    f.generation += 1;
    f.imageOffset = offset;
    f.imageLength = len;
    // The previous image is no longer needed; a new image at the start lets the file shrink.
    if (::ftruncate(f.fd, off_t(offset + len)) != 0)
        return false;
    return true;
}

// Applied to new names of elements, up to 31 UTF-16 units without path characters or control
// codes. The root node has an empty name and doesn't come through here.
bool validName(const QString& n)
{
    if (n.isEmpty() || n.length() > 31)
        return false;
    for (QChar c : n)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c.unicode() < 32)
            return false;
    return true;
}

double now() { return TDateTime::Now().Value(); }

} // namespace

// ---------------------------------------------------------------- TStorageInfo

int32_t TStorageInfo::size() const
{
    // Streams are sized in 64 bits internally, but this interface returns 32, so a larger value
    // raises instead of turning negative.
    if (fInfo.size > 0x7FFFFFFFull)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return int32_t(fInfo.size);
}

// ---------------------------------------------------------------- TStorage

TStorage::TStorage(std::shared_ptr<File> file, std::shared_ptr<Node> node, const QString& name, TStorage* parent,
                   bool writable)
    : fFile(std::move(file)), fIStorage(std::move(node)), FName(name), fParent(parent), fWritable(writable)
{
    if (fParent)
        fParent->AddChild(this, false);
}

TStorage::~TStorage()
{
    // Deletes from the back until the list is empty. The entry is copied first because the child's
    // destructor erases it from the vector. Since the list stores void pointers, isStream decides
    // the type for the delete.
    while (!fChildren.empty()) {
        const Child c = fChildren.back();
        // Each child removes itself from the list in its destructor.
        if (c.isStream)
            delete static_cast<TStorageStream*>(c.ptr);
        else
            delete static_cast<TStorage*>(c.ptr);
    }
    if (fParent)
        fParent->RemoveChild(this);
}

void TStorage::AddChild(void* child, bool isStream) { fChildren.push_back(Child{child, isStream}); }

// Called from a child's destructor, so a caller may delete an element itself before the parent
// goes, without a second delete later.
void TStorage::RemoveChild(void* child)
{
    fChildren.erase(std::remove_if(fChildren.begin(), fChildren.end(), [&](const Child& c) { return c.ptr == child; }),
                    fChildren.end());
}

std::unique_ptr<TStorage> TStorage::CreateNew(const QString& aPathName)
{
    return open(aPathName, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
}

std::unique_ptr<TStorage> TStorage::CreateExisting(const QString& aPathName)
{
    return open(aPathName, STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
}

std::unique_ptr<TStorage> TStorage::CreateTemporary(const QString& aPathName)
{
    return open(aPathName, STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
}

std::unique_ptr<TStorage> TStorage::CreateNewEx(const QString& aPathName, uint32_t aMode)
{
    return open(aPathName, aMode | STGM_CREATE);
}

std::unique_ptr<TStorage> TStorage::CreateExistingEx(const QString& aPathName, uint32_t aMode)
{
    return open(aPathName, aMode);
}

std::unique_ptr<TStorage> TStorage::open(const QString& path, uint32_t mode)
{
    const char* op = "StgOpenStorage";
    auto f = std::make_shared<File>();
    f->path = path;
    f->writable = (mode & (STGM_READWRITE | STGM_WRITE)) != 0;
    f->transacted = (mode & STGM_TRANSACTED) != 0;
    const bool create = (mode & STGM_CREATE) != 0;
    const QByteArray native = QFile::encodeName(path);
    // Creating needs write access whatever the mode says, because the empty tree is written
    // straight away.
    int flags = (f->writable || create) ? O_RDWR : O_RDONLY;
    if (create)
        flags |= O_CREAT;
    f->fd = ::open(native.constData(), flags | O_CLOEXEC, 0666);
    if (f->fd < 0) {
        const int e = errno;
        // A missing file and a missing folder both arrive as ENOENT; looking for the folder tells
        // them apart. Other errors are reported as access denied.
        raiseFor(path, op, e == ENOENT ? (QFileInfo(path).absoluteDir().exists() ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND)
                                       : STG_E_ACCESSDENIED);
    }
    // Isolates the share bits. Deny-read and exclusive take an exclusive lock, deny-write a shared
    // one, and a reader without a share mode takes none.
    const uint32_t share = mode & 0x70;
    int lockOp = 0;
    if (share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ)
        lockOp = LOCK_EX;
    else if (share == STGM_SHARE_DENY_WRITE)
        lockOp = LOCK_SH;
    else if (f->writable)
        lockOp = LOCK_SH; // writers without a share mode still exclude exclusive openers
    // Does not wait: a conflicting lock raises at once. The exception releases the File, whose
    // destructor closes the descriptor.
    if (lockOp && ::flock(f->fd, lockOp | LOCK_NB) != 0)
        raiseFor(path, op, STG_E_SHAREVIOLATION);
    // The file is emptied only now that the lock is held. Truncating while opening would destroy
    // contents that another process has locked.
    if (create) {
        // Replacing a file that another process merely reads would be a sharing violation too.
        if (::ftruncate(f->fd, 0) != 0)
            raiseFor(path, op, STG_E_ACCESSDENIED);
        f->root = std::make_shared<Node>();
        f->root->ctime = f->root->mtime = now();
        f->writable = true;
        if (!writeImage(*f))
            raiseFor(path, op, STG_E_WRITEFAULT);
    } else if (!loadImage(*f)) {
        raiseFor(path, op, STG_E_DOCFILECORRUPT);
    }
    // Set last, so an open that fails on the way here does not delete the file.
    f->deleteOnRelease = (mode & STGM_DELETEONRELEASE) != 0;
    auto root = f->root;
    return std::unique_ptr<TStorage>(new TStorage(f, root, path, nullptr, f->writable));
}

void TStorage::raise(const char* operation, uint32_t code) const { raiseFor(FName, operation, code); }

// Needs both the storage's own flag and that of the file, since an element may be opened read-only
// inside a writable file.
void TStorage::requireWritable(const char* operation) const
{
    if (!fWritable || !fFile->writable)
        raise(operation, STG_E_ACCESSDENIED);
}

// Called after an edit to this storage's children. Stamps this storage alone, not its parents. In
// direct mode the entire tree is written again, so many small edits to a large file are costly; a
// transacted file defers that to CommitEx.
void TStorage::changed()
{
    fIStorage->mtime = now();
    if (!fFile->transacted && !writeImage(*fFile))
        raise("IStorage.Commit", STG_E_WRITEFAULT);
}

// Looks through direct children only and ignores case, so "DATA" finds "Data". The error names the
// element that was looked for, not this storage.
std::shared_ptr<Node> TStorage::element(const QString& name, const char* operation) const
{
    for (const auto& c : fIStorage->children)
        if (c->name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    raiseFor(name, operation, STG_E_FILENOTFOUND);
}

TStorageStream* TStorage::CreateStream(const QString& aName, bool)
{
    return CreateStreamEx(aName, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
}

TStorageStream* TStorage::OpenStream(const QString& aName)
{
    return OpenStreamEx(aName, STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
}

// Name and access are checked before the tree is touched, so a refused call changes nothing.
std::shared_ptr<Node> TStorage::insertElement(const QString& aName, bool isStream, const char* operation)
{
    if (!validName(aName))
        raiseFor(aName, operation, STG_E_INVALIDNAME);
    requireWritable(operation);
    auto n = std::make_shared<Node>();
    n->isStream = isStream;
    n->name = aName;
    n->ctime = n->mtime = now();
    // An element of the same name is replaced; objects still open on it see it as reverted.
    auto& ch = fIStorage->children;
    // A replacement takes over the old position among the children; a new name goes to the end.
    // Enumeration follows this order.
    auto it = std::find_if(ch.begin(), ch.end(), [&](const auto& c) { return c->name.compare(aName, Qt::CaseInsensitive) == 0; });
    if (it != ch.end()) {
        (*it)->detached = true;
        *it = n;
    } else {
        ch.push_back(n);
    }
    changed();
    return n;
}

TStorageStream* TStorage::CreateStreamEx(const QString& aName, uint32_t aMode)
{
    // Always writable, because insertElement has already raised if this storage or the file is
    // not. The new stream registers with this storage, which then owns it.
    return new TStorageStream(this, insertElement(aName, true, "IStorage.CreateStream"), aName, true);
}

TStorageStream* TStorage::OpenStreamEx(const QString& aName, uint32_t aMode)
{
    auto n = element(aName, "IStorage.OpenStream");
    if (!n->isStream)
        raiseFor(aName, "IStorage.OpenStream", STG_E_FILENOTFOUND);
    const bool writable = (aMode & (STGM_READWRITE | STGM_WRITE)) != 0;
    if (writable)
        requireWritable("IStorage.OpenStream");
    // Passes on the stored spelling, so a stream opened as "DATA" reports "Data" if it was created
    // that way.
    return new TStorageStream(this, n, n->name, writable);
}

TStorage* TStorage::CreateStorage(const QString& aName, bool)
{
    return CreateStorageEx(aName, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
}

TStorage* TStorage::OpenStorage(const QString& aName)
{
    return OpenStorageEx(aName, STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
}

TStorage* TStorage::CreateStorageEx(const QString& aName, uint32_t aMode)
{
    return new TStorage(fFile, insertElement(aName, false, "IStorage.CreateStorage"), aName, this, true);
}

TStorage* TStorage::OpenStorageEx(const QString& aName, uint32_t aMode)
{
    auto n = element(aName, "IStorage.OpenStorage");
    if (n->isStream)
        raiseFor(aName, "IStorage.OpenStorage", STG_E_FILENOTFOUND);
    const bool writable = (aMode & (STGM_READWRITE | STGM_WRITE)) != 0;
    if (writable)
        requireWritable("IStorage.OpenStorage");
    // The new storage shares the File, so its edits reach the same image and its life keeps the
    // file open.
    return new TStorage(fFile, n, n->name, this, writable && fWritable);
}

// Merges the children into the destination: equal names, ignoring case, are replaced and others
// appended. Whole subtrees are copied, so later edits on one side don't show on the other. In
// direct mode the destination is written once, after all children are in.
void TStorage::CopyTo(TStorage& aDestination)
{
    aDestination.requireWritable("IStorage.CopyTo");
    for (const auto& c : fIStorage->children) {
        auto copy = deepCopy(*c);
        auto& dst = aDestination.fIStorage->children;
        auto it = std::find_if(dst.begin(), dst.end(), [&](const auto& d) { return d->name.compare(c->name, Qt::CaseInsensitive) == 0; });
        if (it != dst.end())
            *it = copy;
        else
            dst.push_back(copy);
    }
    aDestination.changed();
}

void TStorage::MoveElementTo(const QString& aToMove, TStorage& aDest, const QString& aNewName)
{
    const char* op = "IStorage.MoveElementTo";
    auto n = element(aToMove, op);
    requireWritable(op);
    aDest.requireWritable(op);
    if (!validName(aNewName))
        raiseFor(aNewName, op, STG_E_INVALIDNAME);
    // The element itself is exempt from the name test, so it can be moved within its storage under
    // the same name or with only its case changed.
    for (const auto& d : aDest.fIStorage->children)
        if (d->name.compare(aNewName, Qt::CaseInsensitive) == 0 && d != n)
            raiseFor(aNewName, op, STG_E_FILEALREADYEXISTS);
    auto& ch = fIStorage->children;
    // n still holds the node after it leaves the list, so streams open on it stay connected
    // through the move.
    ch.erase(std::remove(ch.begin(), ch.end(), n), ch.end());
    n->name = aNewName;
    aDest.fIStorage->children.push_back(n);
    changed();
    // Within one file the image just written already contains both sides; only a different file
    // needs its own write.
    if (aDest.fFile != fFile)
        aDest.changed();
}

void TStorage::DestroyElement(const QString& aName)
{
    const char* op = "IStorage.DestroyElement";
    auto n = element(aName, op);
    requireWritable(op);
    // Streams still open on the node keep it alive and find this mark: check() raises
    // STG_E_REVERTED, and readData and writeData return -1.
    n->detached = true;
    auto& ch = fIStorage->children;
    ch.erase(std::remove(ch.begin(), ch.end(), n), ch.end());
    changed();
}

void TStorage::RenameElement(const QString& aOldName, const QString& aNewName)
{
    const char* op = "IStorage.RenameElement";
    auto n = element(aOldName, op);
    requireWritable(op);
    if (!validName(aNewName))
        raiseFor(aNewName, op, STG_E_INVALIDNAME);
    // Skipping the element itself allows a rename that only changes case, such as "data" to
    // "Data".
    for (const auto& c : fIStorage->children)
        if (c != n && c->name.compare(aNewName, Qt::CaseInsensitive) == 0)
            raiseFor(aNewName, op, STG_E_FILEALREADYEXISTS);
    n->name = aNewName;
    changed();
}

void TStorage::SetElementTimes(const QString& aName, TDateTime createTime, TDateTime accessTime, TDateTime modTime)
{
    const char* op = "IStorage.SetElementTimes";
    auto n = element(aName, op);
    requireWritable(op);
    n->ctime = createTime;
    n->atime = accessTime;
    n->mtime = modTime;
    // Writes directly instead of calling changed(), which would also stamp the modification time
    // of this storage.
    if (!fFile->transacted && !writeImage(*fFile))
        raise(op, STG_E_WRITEFAULT);
}

// Writes the tree of the whole file, including pending edits in other storages and streams,
// whichever storage it is called on. On a read-only file it does nothing.
void TStorage::CommitEx(uint32_t)
{
    if (!fFile->writable)
        return;
    if (!writeImage(*fFile))
        raise("IStorage.Commit", STG_E_WRITEFAULT);
}

// Does nothing in direct mode, where edits have already been written. A failed load raises and
// leaves the uncommitted tree in use.
void TStorage::Revert()
{
    if (!fFile->transacted)
        return;
    // Open elements keep their old objects; only the file's committed tree comes back.
    if (!loadImage(*fFile))
        raise("IStorage.Revert", STG_E_DOCFILECORRUPT);
    if (IsRootStorage())
        fIStorage = fFile->root;
}

// The returned object belongs to this storage and is filled again by the next call, so a caller
// must not delete it or expect it to keep old values.
TStorageInfo* TStorage::GetInfo()
{
    if (!fInfo)
        fInfo = std::make_unique<TStorageInfo>();
    fInfo->fInfo.name = FName;
    fInfo->fInfo.type = stStorage;
    fInfo->fInfo.size = 0;
    fInfo->fInfo.ctime = fIStorage->ctime;
    fInfo->fInfo.atime = fIStorage->atime;
    fInfo->fInfo.mtime = fIStorage->mtime;
    return fInfo.get();
}

// Starts a search over a snapshot of the children, so elements created or destroyed meanwhile
// don't disturb it. The info object allocated here is freed by FindClose, which is therefore
// needed even when false is returned.
bool TStorage::FindFirst(TStorageFinds aSet, TStorageSearchRec& searchRec)
{
    searchRec.info = new TStorageInfo();
    searchRec.findSet = aSet;
    searchRec.items = fIStorage->children;
    searchRec.next = 0;
    return FindNext(searchRec);
}

bool TStorage::FindNext(TStorageSearchRec& searchRec)
{
    while (searchRec.next < searchRec.items.size()) {
        // The position advances before the type filter, so skipped elements aren't visited again
        // by the next call.
        const auto& n = searchRec.items[searchRec.next++];
        const TStorageType t = n->isStream ? stStream : stStorage;
        if (!(searchRec.findSet & StorageFind(t)))
            continue;
        if (searchRec.info) {
            TStatStg& s = searchRec.info->fInfo;
            s.name = n->name;
            s.type = t;
            s.size = n->isStream ? uint64_t(n->data.size()) : 0;
            s.ctime = n->ctime;
            s.atime = n->atime;
            s.mtime = n->mtime;
        }
        return true;
    }
    return false;
}

void TStorage::FindClose(TStorageSearchRec& searchRec)
{
    delete searchRec.info;
    searchRec.info = nullptr;
    searchRec.items.clear();
    searchRec.next = 0;
}

bool TStorage::ElemExists(const QString& aName, TStorageType sType)
{
    TStorageSearchRec rec;
    bool found = false;
    for (bool ok = FindFirst(StorageFind(sType), rec); ok && !found; ok = FindNext(rec))
        found = rec.info->name() == aName;
    FindClose(rec);
    return found;
}

// ---------------------------------------------------------------- TStorageStream

TStorageStream::TStorageStream(TStorage* parent, std::shared_ptr<Node> node, const QString& name, bool writable)
    : fIStream(std::move(node)), FName(name), fParent(parent), fWritable(writable)
{
    // Unbuffered, because several streams may share one node: a private read buffer in QIODevice
    // could return bytes that another stream has since overwritten.
    QIODevice::open(writable ? QIODevice::ReadWrite | QIODevice::Unbuffered : QIODevice::ReadOnly | QIODevice::Unbuffered);
    fParent->AddChild(this, true);
}

TStorageStream::~TStorageStream()
{
    if (fParent)
        fParent->RemoveChild(this);
}

void TStorageStream::check() const
{
    if (fIStream->detached)
        raiseFor(FName, "IStream.Read", STG_E_REVERTED);
}

qint64 TStorageStream::size() const { return fIStream->data.size(); }

bool TStorageStream::seek(qint64 pos)
{
    // Positions stay within 31 bits, the same limit that writeData and SetSize put on the
    // contents.
    if (pos < 0 || pos > 0x7FFFFFFF)
        return false;
    return QIODevice::seek(pos);
}

qint64 TStorageStream::readData(char* data, qint64 maxSize)
{
    if (fIStream->detached)
        return -1;
    const qint64 p = pos();
    // With 100 bytes of data, reading 20 at position 90 gives 10. A position behind the end gives
    // a negative rest, which becomes 0.
    const qint64 n = qBound<qint64>(0, fIStream->data.size() - p, maxSize);
    if (n > 0)
        std::memcpy(data, fIStream->data.constData() + p, size_t(n));
    return n;
}

qint64 TStorageStream::writeData(const char* data, qint64 maxSize)
{
    if (fIStream->detached || !fWritable || !fParent->fFile->writable)
        return -1;
    const qint64 p = pos();
    if (p + maxSize > 0x7FFFFFFF)
        return -1;
    QByteArray& d = fIStream->data;
    // A write that starts behind the end fills the gap with zeros; one inside the contents
    // overwrites and extends only as far as needed.
    if (p + maxSize > d.size())
        d.resize(p + maxSize, '\0');
    std::memcpy(d.data() + p, data, size_t(maxSize));
    fIStream->mtime = TDateTime::Now().Value();
    if (!fParent->fFile->transacted && !writeImage(*fParent->fFile))
        return -1;
    return maxSize;
}

int TStorageStream::Read(void* buffer, int count)
{
    if (count < 0)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    // Raises for a removed element before reading, since readData could only answer -1 and the
    // error would appear as a read fault.
    check();
    const qint64 n = read(static_cast<char*>(buffer), count);
    if (n < 0)
        raiseFor(FName, "IStream.Read", STG_E_READFAULT);
    return int(n);
}

int TStorageStream::Write(const void* buffer, int count)
{
    if (count < 0)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    check();
    // Tested up front so that missing access is reported as such; from writeData it would come
    // back as the same -1 as a failed write.
    if (!fWritable || !fParent->fFile->writable)
        raiseFor(FName, "IStream.Write", STG_E_ACCESSDENIED);
    const qint64 n = write(static_cast<const char*>(buffer), count);
    if (n != count)
        raiseFor(FName, "IStream.Write", STG_E_WRITEFAULT);
    return int(n);
}

int64_t TStorageStream::Seek(int64_t offset, int origin)
{
    check();
    int64_t base = 0;
    if (origin == 1)
        base = pos();
    else if (origin == 2)
        base = size();
    else if (origin != 0)
        raiseFor(FName, "IStream.Seek", STG_E_INVALIDPARAMETER);
    const int64_t target = base + offset;
    if (offset < 0 || target > 0x7FFFFFFF)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    if (!seek(target))
        raiseFor(FName, "IStream.Seek", STG_E_INVALIDPARAMETER);
    return target;
}

// Growing appends zeros and shrinking cuts the end off. A position beyond the new end is pulled
// back to it, so the next write leaves no gap.
void TStorageStream::SetSize(int64_t newSize)
{
    check();
    if (newSize < 0 || newSize > 0x7FFFFFFF)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    if (!fWritable || !fParent->fFile->writable)
        raiseFor(FName, "IStream.SetSize", STG_E_ACCESSDENIED);
    fIStream->data.resize(qsizetype(newSize), '\0');
    fIStream->mtime = TDateTime::Now().Value();
    if (pos() > newSize)
        QIODevice::seek(newSize);
    if (!fParent->fFile->transacted && !writeImage(*fParent->fFile))
        raiseFor(FName, "IStream.SetSize", STG_E_WRITEFAULT);
}

TStorageInfo* TStorageStream::GetInfo()
{
    check();
    if (!fInfo)
        fInfo = std::make_unique<TStorageInfo>();
    TStatStg& s = fInfo->fInfo;
    s.name = FName;
    s.type = stStream;
    s.size = uint64_t(fIStream->data.size());
    s.ctime = fIStream->ctime;
    s.atime = fIStream->atime;
    s.mtime = fIStream->mtime;
    return fInfo.get();
}

// The clone starts at the same position and then moves independently, but it shares the node, so
// writes through either stream are seen by both. The parent owns it like any other stream.
TStorageStream* TStorageStream::CreateClone()
{
    check();
    auto* c = new TStorageStream(fParent, fIStream, FName, fWritable);
    c->seek(pos());
    return c;
}

// ---------------------------------------------------------------- routines

QString HResultToStr(uint32_t code)
{
    switch (code) {
    case STG_E_FILENOTFOUND: return QStringLiteral("Die Datei oder das Element wurde nicht gefunden.");
    case STG_E_PATHNOTFOUND: return QStringLiteral("Der Pfad wurde nicht gefunden.");
    case STG_E_ACCESSDENIED: return QStringLiteral("Zugriff verweigert.");
    case STG_E_INVALIDPARAMETER: return QStringLiteral("Ungültiger Parameter.");
    case STG_E_WRITEFAULT: return QStringLiteral("Fehler beim Schreiben auf den Datenträger.");
    case STG_E_READFAULT: return QStringLiteral("Fehler beim Lesen vom Datenträger.");
    case STG_E_SHAREVIOLATION: return QStringLiteral("Die Datei wird von einem anderen Prozess verwendet.");
    case STG_E_LOCKVIOLATION: return QStringLiteral("Die Datei ist von einem anderen Prozess gesperrt.");
    case STG_E_FILEALREADYEXISTS: return QStringLiteral("Das Element existiert bereits.");
    case STG_E_INVALIDNAME: return QStringLiteral("Ungültiger Name.");
    case STG_E_REVERTED: return QStringLiteral("Das Element wurde inzwischen entfernt oder ersetzt.");
    case STG_E_DOCFILECORRUPT: return QStringLiteral("Die Datei ist beschädigt oder keine Strukturdatei.");
    default: return QString();
    }
}

// Reads and decodes the complete image rather than just the signature, so a damaged file gives
// false and a large one takes time. It takes no lock, and the local File closes the descriptor on
// return.
bool IsFileStorage(const QString& path)
{
    File f;
    f.path = path;
    f.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    return f.fd >= 0 && loadImage(f);
}
