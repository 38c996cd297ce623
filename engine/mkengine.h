#pragma once
// The one call boundary of the record manager: plain C ABI, every record packed little-endian.
// The record layer does not link this library; it loads it at run time and looks up these
// two exports by name.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MKENGINE_EXPORT __attribute__((visibility("default")))

// op: operation code (plus lock biases); pos: 128-byte position block; data/dataLen: the data
// buffer and, in, its size, out, the bytes returned; keyBuf/keyLen: the key buffer;
// keyNo: key number or sub-mode. Returns the engine status, never negative.
MKENGINE_EXPORT int16_t BTRCALL(int16_t op, void* pos, void* data, int32_t* dataLen,
                                void* keyBuf, uint8_t keyLen, int8_t keyNo);

// The same with a 16-byte client id: every process that sends the same id bytes is one
// client for transactions and locks; different ids are different clients.
MKENGINE_EXPORT int16_t BTRCALLID(int16_t op, void* pos, void* data, int32_t* dataLen,
                                  void* keyBuf, uint8_t keyLen, int8_t keyNo, void* clientId);

typedef int16_t (*TBtrCallFn)(int16_t, void*, void*, int32_t*, void*, uint8_t, int8_t);
typedef int16_t (*TBtrCallIdFn)(int16_t, void*, void*, int32_t*, void*, uint8_t, int8_t, void*);

// Packed layouts of the records that travel through the call (little-endian).
#pragma pack(push, 1)

typedef struct MkKeySpec {   // one key segment, 16 bytes
    uint16_t KeyPos;         // 1-based byte position in the record
    uint16_t KeyLen;
    uint16_t KeyFlags;
    int32_t KeyCount;        // distinct keys, filled by stat
    uint8_t KeyType;
    uint8_t NullValue;
    uint8_t Reserved[2];
    uint8_t KeyNo;
    uint8_t ACSNo;
} MkKeySpec;

typedef struct MkAcsSpec {   // alternate collating sequence, 265 bytes
    uint8_t signature;       // 0xAC
    char name[8];
    uint8_t map[256];        // character code -> weight
} MkAcsSpec;

typedef struct MkFileSpec {  // data buffer of create (14) and stat (15), 2185 bytes
    uint16_t RecordLen;
    uint16_t PageSize;
    uint16_t Indices;
    int32_t Records;
    uint16_t FileFlags;
    uint8_t DupPtrs;
    uint8_t Reserved;
    uint16_t FreePages;
    MkKeySpec KeyBuff[119];  // then the collating definitions directly behind the last segment
    MkAcsSpec Extra;
} MkFileSpec;

typedef struct MkVersion {   // 5 bytes; the version call fills one or three of them
    int16_t version;
    int16_t revision;
    char os;
} MkVersion;

typedef struct MkExtHeader { // extended get descriptor header, 8 bytes
    uint16_t dataBuffLen;
    char signature[2];       // "UC" start with the current record, "EG" with the next one
    uint16_t noOfMaxSkip;
    uint16_t noOfTerms;
} MkExtHeader;

typedef struct MkExtTerm {   // 7 bytes, followed by fieldLen constant bytes or a 2-byte offset
    uint8_t fieldType;
    uint16_t fieldLen;
    uint16_t fieldOffset;
    uint8_t comparisonCode;  // 1 = 2 > 3 < 4 <> 5 >= 6 <=; +32 no case, +64 second field, +128 ACS
    uint8_t connectingOp;    // 0 last, 1 AND, 2 OR
} MkExtTerm;

typedef struct MkChunkHeader {  // chunk descriptor header, 8 bytes; elements follow it
    uint32_t subFunction;      // MK_CHUNK plus the flags below
    int32_t numChunks;         // elements; rows of a rectangle; the offset of a truncate
} MkChunkHeader;

typedef struct MkChunk {       // one random chunk, 12 bytes
    int32_t chunkOfs;          // offset in the record (ignored with next-in-record or append)
    int32_t chunkLen;
    int32_t usersData;         // direct: offset of the chunk's bytes in the data buffer
} MkChunk;

typedef struct MkChunkRect {   // a rectangle of numChunks rows, 20 bytes
    int32_t chunkOfs;          // offset of the first row in the record
    int32_t chunkLen;          // bytes per row
    int32_t btrDistance;       // distance of the rows in the record
    int32_t usersData;         // direct: offset of the first row in the data buffer
    int32_t appDistance;       // direct: distance of the rows in the data buffer
} MkChunkRect;

#pragma pack(pop)

// Chunk sub-functions: every one has MK_CHUNK. Get chunk (23, key number -2): the data buffer
// holds the 4-byte position, the header and the elements; indirect chunks come back one after
// another from the start of the data buffer. Update chunk (53) works on the current record: the
// data buffer holds the header, the elements and then the bytes of indirect chunks one after
// another. A process of 64 bits has no 32-bit addresses, so direct chunks name their place in
// the data buffer by offset.
#define MK_CHUNK 0x80000000u
#define MK_CHUNK_DIRECT 0x00000001u
#define MK_CHUNK_RECTANGLE 0x00000002u
#define MK_CHUNK_TRUNCATE 0x00000004u        // update only: the record ends at numChunks
#define MK_CHUNK_NEXT_IN_RECORD 0x40000000u  // start where the handle's last chunk (or read) ended
#define MK_CHUNK_APPEND 0x20000000u          // update only: each chunk goes behind the record's end

// File flags and key flags the engine honours.
#define MK_FILE_VARIABLE 0x0001
#define MK_KEY_DUP 0x0001
#define MK_KEY_MODIFIABLE 0x0002
#define MK_KEY_BINARY 0x0004
#define MK_KEY_NULL_ALL 0x0008
#define MK_KEY_SEGMENTED 0x0010
#define MK_KEY_ACS 0x0020
#define MK_KEY_DESCENDING 0x0040
#define MK_KEY_EXTTYPE 0x0100
#define MK_KEY_NULL_ANY 0x0200
#define MK_KEY_NOCASE 0x0400

// Test hook for the crash tests and for the layers above (never used by the program itself).
// Also reachable by environment: MKENGINE_FAULT="op:status" and MKENGINE_CRASH_POINT="name[:n]",
// read at the first call of the process.
//
// The next call with operation `op` (base operation without lock bias; -1 = any call) answers
// `status` without doing anything. `count` calls are affected (0 clears every injection).
MKENGINE_EXPORT void MkEngineInjectStatus(int16_t op, int16_t status, int32_t count);
// At the `hit`-th time (1 = first) the named point is reached, the process kills itself with
// SIGKILL (-hit: stops itself with SIGSTOP). Points: "commit.logged", "commit.partial", "commit.committed",
// "recover.partial", "recover.applied", "write.applied". An empty or null name clears it.
MKENGINE_EXPORT void MkEngineSetCrashPoint(const char* name, int32_t hit);
// Server mode: commits whose answer was lost and whose outcome the process read back from the
// server after reconnecting.
MKENGINE_EXPORT uint64_t MkEngineCommitsResolved(void);
// A read scope of the process: between a call with `enter` 1 and the matching one with 0
// (scopes nest), every local read of a file without a lock reads one snapshot of it, taken at
// the scope's first read of the file and again after a write of this process to the file or a
// commit over several files in its folder; commits of other processes are seen after the scope.
// Server files are read as outside a scope.
MKENGINE_EXPORT void MkEngineReadScope(int32_t enter);
// How long a wait lock or a write blocked by another process waits (milliseconds).
MKENGINE_EXPORT void MkEngineSetLockWait(int32_t milliseconds);
// Folders in the server mode, for the program's backup and restore (0 = done, else 1; `msg`
// gets what happened, cut to `msgLen` bytes with its terminating zero):
// every server file of `dir` copied into a local file of the same name in `target`, all read in
// one server transaction; `names` gets the copied names, one a line.
MKENGINE_EXPORT int32_t MkEngineFolderCopyOut(const char* dir, const char* target, char* names, int32_t namesLen,
                                              char* msg, int32_t msgLen);
// The local engine files of `dir` moved into the database of `conninfo` as its folder `folder`
// (as `dbmove to-server`): one server transaction, then each file's placeholder in its place.
MKENGINE_EXPORT int32_t MkEngineFolderToServer(const char* dir, const char* conninfo, const char* folder, char* msg,
                                               int32_t msgLen);
// The server files of `dir` and its subfolders removed: placeholders, then their tables.
MKENGINE_EXPORT int32_t MkEngineFolderDrop(const char* dir, char* msg, int32_t msgLen);
// 1 when `path` is the placeholder of a server file, else 0.
MKENGINE_EXPORT int32_t MkEngineIsServerFile(const char* path);

#ifdef __cplusplus
}
#endif
