// Chunk descriptors: every piece is checked against the record and the data buffer before a
// byte moves, so a bad descriptor changes nothing and never writes outside the buffer.

#include "engine/Chunks.h"

#include "engine/KeyCodec.h"
#include "engine/mkengine.h"

#include <cstring>

namespace mke {

namespace {

struct Piece {
    int64_t ofs;  // in the record; -1: at the record's end (append)
    int64_t len;
    int64_t at;   // in the data buffer
};

int32_t rd32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The pieces of the elements behind the header at `desc`; `avail` bytes of the buffer follow
// the header. Indirect pieces are placed one after another from `indirectAt`.
int16_t parsePieces(uint32_t sub, int32_t count, const uint8_t* desc, int64_t avail, int64_t indirectAt,
                    std::vector<Piece>& out, int64_t* descEnd)
{
    const bool rect = sub & MK_CHUNK_RECTANGLE;
    const bool direct = sub & MK_CHUNK_DIRECT;
    if (count < 1)
        return stInvalidDescriptor;
    if (rect && count > avail)
        return stBufferTooSmall;  // more rows than the buffer has bytes
    const int64_t elems = rect ? 1 : count;
    const int64_t size = elems * int64_t(rect ? sizeof(MkChunkRect) : sizeof(MkChunk));
    if (size > avail)
        return stBufferTooSmall;
    *descEnd = size;
    int64_t at = indirectAt;
    auto add = [&](int64_t ofs, int64_t len, int64_t userAt) {
        out.push_back({ofs, len, direct ? userAt : at});
        at += len;
    };
    if (rect) {
        MkChunkRect r;
        std::memcpy(&r, desc, sizeof r);
        if (r.chunkOfs < 0 || r.chunkLen < 0 || r.btrDistance < 0 || (direct && (r.usersData < 0 || r.appDistance < 0)))
            return stInvalidDescriptor;
        for (int64_t i = 0; i < count; ++i)
            add(r.chunkOfs + i * r.btrDistance, r.chunkLen, r.usersData + i * int64_t(r.appDistance));
        return stOk;
    }
    for (int64_t i = 0; i < count; ++i) {
        MkChunk c;
        std::memcpy(&c, desc + i * int64_t(sizeof c), sizeof c);
        if (c.chunkOfs < 0 || c.chunkLen < 0 || (direct && c.usersData < 0))
            return stInvalidDescriptor;
        add(c.chunkOfs, c.chunkLen, c.usersData);
    }
    return stOk;
}

// With next-in-record every piece starts where the one before it ended (a rectangle keeps its
// row distance from the first row).
void placeNext(uint32_t sub, int64_t next, std::vector<Piece>& pieces)
{
    if (!(sub & MK_CHUNK_NEXT_IN_RECORD) || pieces.empty())
        return;
    if (sub & MK_CHUNK_RECTANGLE) {
        const int64_t shift = next - pieces.front().ofs;
        for (Piece& p : pieces)
            p.ofs += shift;
        return;
    }
    for (Piece& p : pieces) {
        p.ofs = next;
        next += p.len;
    }
}

bool known(uint32_t sub, uint32_t allowed)
{
    return (sub & MK_CHUNK) && !(sub & ~(allowed | MK_CHUNK));
}

}  // namespace

int16_t readChunks(const uint8_t* rec, int32_t n, uint8_t* data, int32_t* dataLen, int32_t next,
                   int32_t* end)
{
    constexpr int64_t head = 4 + sizeof(MkChunkHeader);
    const int64_t cap = *dataLen;
    if (cap < head)
        return stBufferTooSmall;
    MkChunkHeader h;
    std::memcpy(&h, data + 4, sizeof h);
    if (!known(h.subFunction, MK_CHUNK_DIRECT | MK_CHUNK_RECTANGLE | MK_CHUNK_NEXT_IN_RECORD))
        return stInvalidDescriptor;
    std::vector<Piece> pieces;
    int64_t descEnd = 0;
    if (int16_t st = parsePieces(h.subFunction, h.numChunks, data + head, cap - head, 0, pieces, &descEnd))
        return st;
    placeNext(h.subFunction, next, pieces);
    int64_t total = 0;
    int64_t last = 0;
    for (Piece& p : pieces) {
        if (p.ofs > n)
            return stChunkOffset;
        // A chunk reaching over the record's end returns what there is.
        p.len = p.len < n - p.ofs ? p.len : n - p.ofs;
        if (!(h.subFunction & MK_CHUNK_DIRECT))
            p.at = total;
        if (p.at + p.len > cap)
            return stBufferTooSmall;
        total += p.len;
        last = p.ofs + p.len;
    }
    for (const Piece& p : pieces)
        std::memmove(data + p.at, rec + p.ofs, size_t(p.len));
    *dataLen = int32_t(total);
    *end = int32_t(last);
    return stOk;
}

int16_t writeChunks(std::vector<uint8_t>& rec, int32_t minLen, int32_t maxLen, const uint8_t* data,
                    int32_t dataLen, int32_t next, int32_t* end)
{
    constexpr int64_t head = sizeof(MkChunkHeader);
    if (dataLen < head)
        return stBufferTooSmall;
    MkChunkHeader h;
    std::memcpy(&h, data, sizeof h);
    const uint32_t sub = h.subFunction;
    if (sub & MK_CHUNK_TRUNCATE) {
        if (!known(sub, MK_CHUNK_TRUNCATE | MK_CHUNK_NEXT_IN_RECORD))
            return stInvalidDescriptor;
        const int64_t at = (sub & MK_CHUNK_NEXT_IN_RECORD) ? next : h.numChunks;
        if (at < minLen)
            return stInvalidDescriptor;  // the fixed part stays whole
        if (at > int64_t(rec.size()))
            return stChunkOffset;
        rec.resize(size_t(at));
        *end = int32_t(at);
        return stOk;
    }
    if (!known(sub, MK_CHUNK_DIRECT | MK_CHUNK_RECTANGLE | MK_CHUNK_NEXT_IN_RECORD | MK_CHUNK_APPEND) ||
        ((sub & MK_CHUNK_APPEND) && (sub & (MK_CHUNK_NEXT_IN_RECORD | MK_CHUNK_RECTANGLE))))
        return stInvalidDescriptor;
    std::vector<Piece> pieces;
    int64_t descEnd = 0;
    if (int16_t st = parsePieces(sub, h.numChunks, data + head, dataLen - head, 0, pieces, &descEnd))
        return st;
    placeNext(sub, next, pieces);
    // Indirect bytes follow the descriptor.
    int64_t at = head + descEnd;
    int64_t size = int64_t(rec.size());
    for (Piece& p : pieces) {
        if (!(sub & MK_CHUNK_DIRECT)) {
            p.at = at;
            at += p.len;
        }
        if (p.at + p.len > dataLen)
            return stBufferTooSmall;
        if (sub & MK_CHUNK_APPEND)
            p.ofs = size;
        if (p.ofs > size)
            return stChunkOffset;  // no holes
        if (p.ofs + p.len > maxLen)
            return stChunkOffset;
        size = p.ofs + p.len > size ? p.ofs + p.len : size;
    }
    rec.resize(size_t(size));
    int64_t last = 0;
    for (const Piece& p : pieces) {
        std::memcpy(rec.data() + p.ofs, data + p.at, size_t(p.len));
        last = p.ofs + p.len;
    }
    *end = int32_t(last);
    return stOk;
}

}  // namespace mke
