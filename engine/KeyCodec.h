#pragma once
// File definitions parsed from the create specification, and the key encoding: every key is
// turned into a byte string whose memcmp order is the engine's key order, so SQLite's
// BLOB order on the key tables is the index order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mke {

constexpr int16_t
    stOk = 0, stInvalidOp = 1, stIoError = 2, stNotOpen = 3, stKeyNotFound = 4, stDuplicate = 5,
    stInvalidKeyNo = 6, stDifferentKeyNo = 7, stInvalidPositioning = 8, stEndOfFile = 9,
    stNotModifiable = 10, stInvalidFileName = 11, stFileNotFound = 12, stDiskFull = 18,
    stKeyBufferShort = 21, stDataBufferShort = 22, stPageSize = 24, stCreateIo = 25,
    stNumberOfKeys = 26, stKeyPosition = 27, stRecordLength = 28, stKeyLength = 29,
    stTxnActive = 37, stNoTxn = 39, stInvalidPosition = 43, stAccessDenied = 46,
    stOwnerSet = 50, stInvalidOwner = 51, stVarData = 54, stFileExists = 59, stRejectLimit = 60,
    stInvalidDescriptor = 62, stWaitError = 77, stDeadlock = 78, stConflict = 80,
    stRecordLocked = 84, stFileLocked = 85, stTooManyFiles = 86, stIncompatibleMode = 88,
    stBufferTooSmall = 97, stChunkOffset = 103;

constexpr size_t kMaxKey = 255;

struct Segment {
    uint16_t off = 0;         // 0-based offset in the record
    uint16_t len = 0;
    uint16_t flags = 0;
    uint8_t type = 0;         // effective data type
    uint8_t nullValue = 0;
    int16_t acsNo = -1;       // collating sequence of the file, -1 none
    bool desc = false;
    bool nocase = false;
};

struct KeyDef {
    uint8_t no = 0;
    std::vector<Segment> segs;
    uint16_t size = 0;
    bool dup = false;
    bool modifiable = false;
    bool nullAll = false;
    bool nullAny = false;
    int autoSeg = -1;         // segment index of an auto-increment field
    int firstSpec = 0;        // index of the first segment in the stored specification
};

struct FileDef {
    uint16_t recLen = 0;
    uint16_t pageSize = 0;
    uint16_t fileFlags = 0;
    bool variable = false;
    std::vector<KeyDef> keys;             // in specification order
    std::array<int16_t, 128> keyIndex{};  // key number -> index in keys, -1 = none
    std::vector<std::array<uint8_t, 256>> acs;
    std::string spec;                     // specification bytes as stored (counts zeroed)
    int segCount = 0;

    const KeyDef* key(int keyNo) const
    {
        if (keyNo < 0 || keyNo >= 128 || keyIndex[size_t(keyNo)] < 0)
            return nullptr;
        return &keys[size_t(keyIndex[size_t(keyNo)])];
    }
};

// Parses a create specification (the meaningful prefix of the 2185-byte buffer). Returns a
// status; on success `def` holds the file and `def.spec` the bytes to store.
int16_t parseSpec(const uint8_t* p, size_t len, FileDef& def);
// Parses key specifications of an index added later (`count` segments forming one key) and
// appends the key to `def`, with its number chosen as the engine does.
int16_t addIndexSpec(const uint8_t* p, size_t count, FileDef& def);

// Raw key bytes (segments back to back) of a record.
void extractKey(const KeyDef& k, const uint8_t* rec, uint8_t* raw);
// Encoded form of raw key bytes; the result has exactly k.size bytes.
void encodeKey(const FileDef& def, const KeyDef& k, const uint8_t* raw, uint8_t* out);
// True when the key of this record is not indexed (null key rules).
bool keyIsNull(const KeyDef& k, const uint8_t* raw);
// Encodes one value of a data type (used for the extended-read conditions).
void encodeValue(uint8_t type, uint16_t len, bool nocase, const uint8_t* acs,
                 const uint8_t* src, uint8_t* out);
// Windows-1252 upper case, as the record layer folds case.
uint8_t upper1252(uint8_t c);

}  // namespace mke
