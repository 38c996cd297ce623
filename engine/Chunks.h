#pragma once
// Chunk descriptors of get chunk (23 with key number -2) and update chunk (53): reading parts
// of a record into the data buffer and changing parts of a record, without the database.

#include <cstdint>
#include <vector>

namespace mke {

// Reads the chunks that the descriptor in `data` (position, header, elements) asks for out of
// the record `rec` of `n` bytes into `data`; `*dataLen` is the buffer's size in, the bytes
// returned out. `next` is where a next-in-record chunk starts; `*end` gets the end of the last
// chunk. Nothing is written on an error.
int16_t readChunks(const uint8_t* rec, int32_t n, uint8_t* data, int32_t* dataLen, int32_t next,
                   int32_t* end);

// Applies the update-chunk descriptor in `data` (header, elements, then the bytes of indirect
// chunks) of `dataLen` bytes to `rec`. The record stays between `minLen` and `maxLen` bytes.
int16_t writeChunks(std::vector<uint8_t>& rec, int32_t minLen, int32_t maxLen, const uint8_t* data,
                    int32_t dataLen, int32_t next, int32_t* end);

}  // namespace mke
