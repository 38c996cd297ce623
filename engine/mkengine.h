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

#ifdef __cplusplus
}
#endif
