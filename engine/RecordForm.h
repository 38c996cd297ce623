#pragma once
// The stored form of a record and of its duplicate sequences (the rec table's data and seqs).
//
// A record with runs of blanks or zeros (at its end of any length, inside it from 4 bytes on)
// is stored without them: pieces of a variable-length number of bytes kept, those bytes, and
// the run that follows them (length * 2, + 1 for blanks; 0 for none, which ends the record).
// Such a row is stored with SQLite's text storage class, which tells it from a record stored as
// it is (a blob: any record that would not get shorter, and every row of a file before the
// form existed). Its bytes are never read as text: the files are UTF-8 databases, whose text
// values SQLite hands out byte for byte. A file
// that may hold short rows carries the magic "mkengine-2".
//
// Sequences: a row's sequences are variable-length numbers, one per duplicate key in key
// order (unique keys always have 0 and are left out). The older form holds 8 bytes per key;
// its length is a multiple of 8, which the new form never is (an empty list is 0 for every key
// in both; a list whose length would be a multiple of 8 gets one more 0 byte).

#include "engine/KeyCodec.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mke {

extern const char* const kMagicPlain;  // rows stored as they are only
extern const char* const kMagicShort;  // rows may be stored in the short form

// The stored form of `rec` (n bytes) in `out` when it is shorter; false: store `rec` as it is.
bool shortenRecord(const uint8_t* rec, int n, std::vector<uint8_t>& out);
// The record of a short row into `out`; false when the row is no short form of a record of at
// most `maxLen` bytes (damaged).
bool expandRecord(const uint8_t* stored, int n, int maxLen, std::vector<uint8_t>& out);

// The record bytes of a stored row's data value: the value itself when stored as it is, else
// its expansion in `buf`. A damaged short row gives length 0 (a record too short for any file).
const uint8_t* storedRecord(sqlite3_value* v, std::vector<uint8_t>& buf, int* len);
// Binds a record in its stored form; `scratch` must live until the statement has stepped.
void bindRecord(sqlite3_stmt* s, int col, const uint8_t* rec, int n, std::vector<uint8_t>& scratch);

void packSeqs(const FileDef& def, const std::vector<int64_t>& seqs, std::string& out);
void unpackSeqs(const FileDef& def, const void* blob, int len, std::vector<int64_t>& seqs);

}  // namespace mke
