#pragma once
// The stored form of a record and of its duplicate sequences (the rec table's data and seqs).
//
// A record of exactly the fixed length whose tail is a run of blanks and zeros is stored
// without that tail: its leading bytes, then the tail as run lengths (each a variable-length
// number: length * 2, + 1 for a blank run), then one byte with the number of run bytes. Such a
// row is shorter than the fixed length, which tells it from a row stored as it is (any other
// record, and every row of a file before the form existed); a file that may hold short rows
// carries the magic "mkengine-2".
//
// Sequences: a row's sequences are variable-length numbers, one per duplicate key in key
// order (unique keys always have 0 and are left out). The older form holds 8 bytes per key;
// its length is a multiple of 8, which the new form never is (an empty list is 0 for every key
// in both; a list whose length would be a multiple of 8 gets one more 0 byte).

#include "engine/KeyCodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mke {

extern const char* const kMagicPlain;  // rows stored as they are only
extern const char* const kMagicShort;  // rows may be stored in the short form

// The stored form of `rec` (n bytes) in `out` when it is shorter; false: store `rec` as it is.
bool shortenRecord(const uint8_t* rec, int n, int fixedLen, std::vector<uint8_t>& out);
// The record of a short row (n < fixedLen) into `out` (fixedLen bytes); false when the row
// is no short form of a record of that length (damaged).
bool expandRecord(const uint8_t* stored, int n, int fixedLen, uint8_t* out);

// The record bytes of a stored row: the row itself when stored as it is, else its expansion
// in `buf` (def.recLen bytes); null for a row too short to be either.
const uint8_t* recordOf(const FileDef& def, const void* stored, int n, std::vector<uint8_t>& buf);

void packSeqs(const FileDef& def, const std::vector<int64_t>& seqs, std::string& out);
void unpackSeqs(const FileDef& def, const void* blob, int len, std::vector<int64_t>& seqs);

}  // namespace mke
