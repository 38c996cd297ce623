#pragma once
// Structured storage: one file holding a tree of storages and streams, opened with share modes
// and, when transacted, made durable only by a commit.
//
// File format (our own compound file; all integers little-endian):
//   0   8 bytes  signature "QKSTG\x001\r\n" (see kSignature)
//   8   2 slots of 32 bytes: generation (u64), image offset (u64), image length (u64),
//                CRC-32 of the image (u32), CRC-32 of the slot's first 28 bytes (u32)
//   72  images: the whole tree serialised; the valid slot with the higher generation names
//       the current image.
// A commit writes the new image beside the current one, flushes it, then writes the other slot
// with the next generation and flushes again, so a crash at any point leaves one complete image
// and the file is never replaced (share locks stay on the same file).
// Image: one element, recursively: type byte (1 storage, 2 stream), name (u32 length + UTF-8),
// creation, access and modification time (8-byte doubles, days since 1899-12-30), then for a
// stream its length (u64) and bytes, for a storage its child count (u32) and children.
// Transactions are per file: a commit or revert through any storage of the file covers the whole
// file. Share modes map to advisory locks on the file: share-exclusive takes an exclusive lock,
// share-deny-write a shared one; a conflict is the sharing violation 0x80030020.

#include "base/utils/Rtl.h"

#include <QtCore/QIODevice>
#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <vector>

class EStorageException : public Exception {
public:
    EStorageException(const QString& message, uint32_t ret) : Exception(message), fRet(ret) { }
    static EStorageException CreateWithRet(const QString& message, uint32_t ret) { return EStorageException(message, ret); }
    uint32_t ret() const { return fRet; }

private:
    uint32_t fRet;
};

enum TStorageType { stStorage, stStream, stLockBytes, stProperty };
using TStorageFinds = uint32_t;
constexpr TStorageFinds StorageFind(TStorageType t) { return 1u << t; }

// Mode flags (the published values).
constexpr uint32_t STGM_READ = 0x0;
constexpr uint32_t STGM_WRITE = 0x1;
constexpr uint32_t STGM_READWRITE = 0x2;
constexpr uint32_t STGM_SHARE_DENY_NONE = 0x40;
constexpr uint32_t STGM_SHARE_DENY_READ = 0x30;
constexpr uint32_t STGM_SHARE_DENY_WRITE = 0x20;
constexpr uint32_t STGM_SHARE_EXCLUSIVE = 0x10;
constexpr uint32_t STGM_CREATE = 0x1000;
constexpr uint32_t STGM_TRANSACTED = 0x10000;
constexpr uint32_t STGM_DELETEONRELEASE = 0x4000000;

// Status codes raised by this unit.
constexpr uint32_t STG_E_FILENOTFOUND = 0x80030002;
constexpr uint32_t STG_E_PATHNOTFOUND = 0x80030003;
constexpr uint32_t STG_E_ACCESSDENIED = 0x80030005;
constexpr uint32_t STG_E_INVALIDPARAMETER = 0x80030057;
constexpr uint32_t STG_E_WRITEFAULT = 0x8003001D;
constexpr uint32_t STG_E_READFAULT = 0x8003001E;
constexpr uint32_t STG_E_SHAREVIOLATION = 0x80030020;
constexpr uint32_t STG_E_LOCKVIOLATION = 0x80030021;
constexpr uint32_t STG_E_FILEALREADYEXISTS = 0x80030050;
constexpr uint32_t STG_E_INVALIDNAME = 0x800300FC;
constexpr uint32_t STG_E_REVERTED = 0x80030102;
constexpr uint32_t STG_E_DOCFILECORRUPT = 0x80030109;

struct TStatStg {
    QString name;
    TStorageType type = stStorage;
    uint64_t size = 0;
    TDateTime mtime, ctime, atime;
    uint32_t mode = 0;
};

class TStorageInfo {
public:
    TStorageType sType() const { return fInfo.type; }
    int32_t size() const;   // ERangeError above 2^31 - 1
    TDateTime lastModTime() const { return fInfo.mtime; }
    TDateTime createTime() const { return fInfo.ctime; }
    TDateTime lastAccessTime() const { return fInfo.atime; }
    QString name() const { return fInfo.name; }
    const TStatStg& info() const { return fInfo; }
    TStatStg fInfo;
};

namespace sstorage_detail {
struct Node;
struct File;
}

class TStorage;

class TStorageStream : public QIODevice {
public:
    ~TStorageStream() override;
    QString Name() const { return FName; }
    TStorage* parent() const { return fParent; }

    int Read(void* buffer, int count);
    int Write(const void* buffer, int count);
    // Origin 0 = from the start, 1 = from the position, 2 = from the end.
    int64_t Seek(int64_t offset, int origin);
    void SetSize(int64_t newSize);
    TStorageInfo* GetInfo();
    TStorageStream* CreateClone();

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    friend class TStorage;
    TStorageStream(TStorage* parent, std::shared_ptr<sstorage_detail::Node> node, const QString& name, bool writable);
    void check() const;

    std::shared_ptr<sstorage_detail::Node> fIStream;
    QString FName;
    TStorage* fParent;
    std::unique_ptr<TStorageInfo> fInfo;
    bool fWritable;
};

struct TStorageSearchRec {
    TStorageInfo* info = nullptr;
    TStorageFinds findSet = 0;
    // the enumeration: a snapshot of the element names and the next index
    std::vector<std::shared_ptr<sstorage_detail::Node>> items;
    size_t next = 0;
};

class TStorage {
public:
    static std::unique_ptr<TStorage> CreateNew(const QString& aPathName);
    static std::unique_ptr<TStorage> CreateExisting(const QString& aPathName);
    static std::unique_ptr<TStorage> CreateTemporary(const QString& aPathName);
    static std::unique_ptr<TStorage> CreateNewEx(const QString& aPathName, uint32_t aMode);
    static std::unique_ptr<TStorage> CreateExistingEx(const QString& aPathName, uint32_t aMode);
    // Closes the element; a root storage frees every child still open first.
    ~TStorage();

    QString Name() const { return FName; }
    TStorage* parent() const { return fParent; }

    // The returned objects belong to this storage until the caller deletes them.
    TStorageStream* CreateStream(const QString& aName, bool afOverwrite = true);
    TStorageStream* OpenStream(const QString& aName);
    TStorageStream* CreateStreamEx(const QString& aName, uint32_t aMode);
    TStorageStream* OpenStreamEx(const QString& aName, uint32_t aMode);
    TStorage* CreateStorage(const QString& aName, bool afOverwrite = true);
    TStorage* OpenStorage(const QString& aName);
    TStorage* CreateStorageEx(const QString& aName, uint32_t aMode);
    TStorage* OpenStorageEx(const QString& aName, uint32_t aMode);
    TStorage* Clone() { return nullptr; }
    void CopyTo(TStorage& aDestination);
    void MoveElementTo(const QString& aToMove, TStorage& aDest, const QString& aNewName);
    void DestroyElement(const QString& aName);
    void RenameElement(const QString& aOldName, const QString& aNewName);
    void SetElementTimes(const QString& aName, TDateTime createTime, TDateTime accessTime, TDateTime modTime);
    void Commit() { CommitEx(0); }
    void CommitEx(uint32_t opt);
    void Revert();
    bool IsRootStorage() const { return fParent == nullptr; }
    TStorageInfo* GetInfo();
    TStorageInfo* info() { return GetInfo(); }

    bool FindFirst(TStorageFinds aSet, TStorageSearchRec& searchRec);
    bool FindNext(TStorageSearchRec& searchRec);
    void FindClose(TStorageSearchRec& searchRec);
    bool ElemExists(const QString& aName, TStorageType sType);
    bool StreamExists(const QString& aName) { return ElemExists(aName, stStream); }
    bool StorageExists(const QString& aName) { return ElemExists(aName, stStorage); }

    // Children bookkeeping of opened sub-storages and streams.
    void AddChild(void* child, bool isStream);
    void RemoveChild(void* child);

private:
    friend class TStorageStream;
    TStorage(std::shared_ptr<sstorage_detail::File> file, std::shared_ptr<sstorage_detail::Node> node,
             const QString& name, TStorage* parent, bool writable);
    static std::unique_ptr<TStorage> open(const QString& path, uint32_t mode);
    std::shared_ptr<sstorage_detail::Node> element(const QString& name, const char* operation) const;
    void requireWritable(const char* operation) const;
    std::shared_ptr<sstorage_detail::Node> insertElement(const QString& aName, bool isStream, const char* operation);
    void changed();
    [[noreturn]] void raise(const char* operation, uint32_t code) const;

    std::shared_ptr<sstorage_detail::File> fFile;
    std::shared_ptr<sstorage_detail::Node> fIStorage;
    QString FName;
    TStorage* fParent;
    std::unique_ptr<TStorageInfo> fInfo;
    struct Child { void* ptr; bool isStream; };
    std::vector<Child> fChildren;
    bool fWritable;
};

// The system's message for a status code; empty when it has none.
QString HResultToStr(uint32_t code);
// True when the file exists and is one of our compound files.
bool IsFileStorage(const QString& path);
