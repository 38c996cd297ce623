/*
 * Fixes the byte layout of the records exchanged with the engine, as plain structs without methods
 * or pointers. Small records nest inside larger ones: a file spec ends in 119 key specs and one
 * ACS spec. One-byte packing spans all the structs, and the assertions at the end pin the size of
 * every struct but TSignature, which is covered through TExtendedHeader.
 */
#pragma once
// The fixed-layout records that travel through the engine call unchanged: packed,
// little-endian, byte for byte as the engine expects them.

#include <cstdint>

#pragma pack(push, 1)

// The engine's cursor and file state; opaque to the program.
struct TPosBlk {
    uint8_t bytes[128];
};
using PPosBlk = TPosBlk*;

// A length byte followed by up to 255 key bytes.
struct TKeyBuffer {
    uint8_t len;
    uint8_t key[255];
};
using PKeyBuffer = TKeyBuffer*;

struct TClientID {
    uint8_t reserved[12];
    char charID[2];
    int16_t noID;
};

// KeyCount starts at offset 6, which ordinary alignment would move to 8; access it through the
// struct, not through a plain int32_t pointer.
struct TKeySpec {
    uint16_t KeyPos;
    uint16_t KeyLen;
    uint16_t KeyFlags;
    int32_t KeyCount;
    uint8_t KeyType;
    uint8_t NullValue;
    uint8_t Reserved[2];
    uint8_t KeyNo;
    uint8_t ACSNo;
};

using TKeySpecArray = TKeySpec[119];

// name has no room for a terminator when all eight bytes are used, so it must be read with its
// length.
struct TACSSpec {
    uint8_t signature;
    char name[8];
    uint8_t map[256];
};

// The leading fields take 16 bytes, so KeyBuff starts at 16 and Extra at 16 + 119 * 16 = 1920,
// which gives 1920 + 265 = 2185 in all.
struct TFileSpec {
    uint16_t RecordLen;
    uint16_t PageSize;
    uint16_t Indices;
    int32_t Records;
    uint16_t FileFlags;
    uint8_t DupPtrs;
    uint8_t Reserved;
    uint16_t FreePages;
    TKeySpecArray KeyBuff;
    TACSSpec Extra;
};

struct TVersion {
    int16_t version;
    int16_t revision;
    char os;
};

struct TVersionEx {
    TVersion v[3];
};

struct TChunkHeader {
    int32_t subFunction;
    int32_t numChunks;
};

struct TChunkElem {
    int32_t chunkOfs;
    int32_t chunkLen;
    int32_t usersData;
};

struct TChunkRect {
    int32_t chunkOfs;
    int32_t chunkLen;
    int32_t btrDistance;
    int32_t usersData;
    int32_t appDistance;
};

struct TSingleCunk {
    int32_t position;
    TChunkHeader header;
    TChunkElem chunk1;
};

struct TSignature {
    char first;
    char second;
};

struct TExtendedHeader {
    uint16_t dataBuffLen;
    TSignature GetExtSignature;
    uint16_t noOfMaxSkip;
    uint16_t noOfTerms;
};

struct TLogicalTerm {
    uint8_t fieldType;
    uint16_t fieldLen;
    uint16_t fieldOffset;
    uint8_t comparisonCode;
    uint8_t connectingOp;
};

struct TLogicalConstTerm {
    TLogicalTerm firstOperand;
};

// Its own fieldOffset lies at byte 7, apart from the one inside firstOperand at byte 3.
struct TLogicalFieldTerm {
    TLogicalTerm firstOperand;
    uint16_t fieldOffset;
};

struct TExtendedExtractorHeader {
    uint16_t noOfRecords;
    uint16_t noOfFields;
};

struct TExtendedExtractor {
    uint16_t fieldLen;
    uint16_t fieldOffset;
};

struct TExtendedDataHeader {
    uint16_t noOfRecords;
};

struct TExtendedData {
    uint16_t recordLen;
    int32_t positon;
};

struct TInsertExtendedData {
    uint16_t recordLen;
};

#pragma pack(pop)

// Only sizes are checked: exchanging two fields of equal width would still compile. Without
// packing TVersion would grow from 5 to 6 bytes and shift the later entries of TVersionEx.
static_assert(sizeof(TPosBlk) == 128);
static_assert(sizeof(TKeyBuffer) == 256);
static_assert(sizeof(TClientID) == 16);
static_assert(sizeof(TKeySpec) == 16);
static_assert(sizeof(TKeySpecArray) == 1904);
static_assert(sizeof(TACSSpec) == 265);
static_assert(sizeof(TFileSpec) == 2185);
static_assert(sizeof(TVersion) == 5);
static_assert(sizeof(TVersionEx) == 15);
static_assert(sizeof(TChunkHeader) == 8);
static_assert(sizeof(TChunkElem) == 12);
static_assert(sizeof(TChunkRect) == 20);
static_assert(sizeof(TSingleCunk) == 24);
static_assert(sizeof(TExtendedHeader) == 8);
static_assert(sizeof(TLogicalTerm) == 7);
static_assert(sizeof(TLogicalConstTerm) == 7);
static_assert(sizeof(TLogicalFieldTerm) == 9);
static_assert(sizeof(TExtendedExtractorHeader) == 4);
static_assert(sizeof(TExtendedExtractor) == 4);
static_assert(sizeof(TExtendedDataHeader) == 2);
static_assert(sizeof(TExtendedData) == 6);
static_assert(sizeof(TInsertExtendedData) == 2);

// Hands out client numbers in place of the process counter (see MkIDProx).
using TClientIDManager = int16_t (*)();
