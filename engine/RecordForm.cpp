// Short rows and short sequence lists of the local store (see RecordForm.h).

#include "engine/RecordForm.h"

#include <cstring>

namespace mke {

const char* const kMagicPlain = "mkengine-1";
const char* const kMagicShort = "mkengine-2";

namespace {

int varLen(uint64_t v)
{
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

void putVar(uint64_t v, uint8_t*& p)
{
    while (v >= 0x80) {
        *p++ = uint8_t(v | 0x80);
        v >>= 7;
    }
    *p++ = uint8_t(v);
}

void appendVar(uint64_t v, std::string& out)
{
    while (v >= 0x80) {
        out += char(uint8_t(v | 0x80));
        v >>= 7;
    }
    out += char(uint8_t(v));
}

// The next number at p (before end); false when it runs past end or past 64 bits.
bool takeVar(const uint8_t*& p, const uint8_t* end, uint64_t* v)
{
    *v = 0;
    for (int shift = 0; p < end && shift < 64; shift += 7) {
        const uint8_t b = *p++;
        *v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return true;
    }
    return false;
}

bool isPad(uint8_t b) { return b == 0 || b == ' '; }

}  // namespace

bool shortenRecord(const uint8_t* rec, int n, std::vector<uint8_t>& out)
{
    if (n < 4)
        return false;
    // Pieces: the length of the bytes kept, the bytes, the run after them (0 for none, only at
    // the end). A run inside the record pays for its two numbers from 4 bytes on.
    constexpr int kMinInnerRun = 4;
    out.resize(size_t(n) + 16);
    uint8_t* o = out.data();
    uint8_t* const limit = out.data() + n - 1;
    int lit = 0;
    for (int i = 0; i < n;) {
        int j = i;
        if (isPad(rec[i]))
            while (j < n && rec[j] == rec[i])
                ++j;
        const int run = j - i;
        if (run == 0 || (run < kMinInnerRun && j < n)) {
            ++i;
            continue;
        }
        // Bytes kept since the last run, then this run.
        putVar(uint64_t(i - lit), o);
        if (o + (i - lit) + 5 > limit)
            return false;
        std::memcpy(o, rec + lit, size_t(i - lit));
        o += i - lit;
        putVar(uint64_t(run) * 2 + (rec[i] == ' ' ? 1 : 0), o);
        lit = i = j;
    }
    if (lit < n) {
        putVar(uint64_t(n - lit), o);
        if (o + (n - lit) + 1 > limit)
            return false;
        std::memcpy(o, rec + lit, size_t(n - lit));
        o += n - lit;
        *o++ = 0;
    }
    if (o > limit)
        return false;
    out.resize(size_t(o - out.data()));
    return true;
}

bool expandRecord(const uint8_t* stored, int n, int maxLen, std::vector<uint8_t>& out)
{
    if (!stored || n < 2)
        return false;
    out.clear();
    const uint8_t* p = stored;
    const uint8_t* const end = stored + n;
    while (p < end) {
        uint64_t lit = 0, run = 0;
        if (!takeVar(p, end, &lit) || lit > uint64_t(end - p) || lit > uint64_t(maxLen) - out.size())
            return false;
        out.insert(out.end(), p, p + lit);
        p += lit;
        if (!takeVar(p, end, &run) || run == 1 || run / 2 > uint64_t(maxLen) - out.size())
            return false;
        if (run == 0 && p != end)
            return false;  // a piece without a run ends the record
        out.resize(out.size() + size_t(run / 2), run & 1 ? ' ' : 0);
    }
    return true;
}

// Records of variable length go up to the engine's largest record.
constexpr int kMaxStoredRecord = 16 * 1024 * 1024;

const uint8_t* storedRecord(sqlite3_value* v, std::vector<uint8_t>& buf, int* len)
{
    // The type first: a value's type may read otherwise once its bytes were taken.
    const bool isShort = sqlite3_value_type(v) == SQLITE_TEXT;
    const uint8_t* p = static_cast<const uint8_t*>(sqlite3_value_blob(v));
    *len = sqlite3_value_bytes(v);
    if (!isShort)
        return p;
    if (!expandRecord(p, *len, kMaxStoredRecord, buf)) {
        *len = 0;
        return p;
    }
    *len = int(buf.size());
    return buf.data();
}

void bindRecord(sqlite3_stmt* s, int col, const uint8_t* rec, int n, std::vector<uint8_t>& scratch)
{
    if (shortenRecord(rec, n, scratch))
        sqlite3_bind_text(s, col, reinterpret_cast<const char*>(scratch.data()), int(scratch.size()), SQLITE_STATIC);
    else
        sqlite3_bind_blob(s, col, rec, n, SQLITE_STATIC);
}

void packSeqs(const FileDef& def, const std::vector<int64_t>& seqs, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < def.keys.size() && i < seqs.size(); ++i)
        if (def.keys[i].dup)
            appendVar(uint64_t(seqs[i]), out);
    if (!out.empty() && out.size() % 8 == 0)
        out += '\0';
}

void unpackSeqs(const FileDef& def, const void* blob, int len, std::vector<int64_t>& seqs)
{
    const size_t keys = def.keys.size();
    seqs.assign(keys, 0);
    const uint8_t* p = static_cast<const uint8_t*>(blob);
    if (!p || len <= 0)
        return;
    if (len % 8 == 0) {
        for (size_t i = 0; i < keys && int(i * 8 + 8) <= len; ++i) {
            uint64_t v = 0;
            for (int b = 0; b < 8; ++b)
                v |= uint64_t(p[i * 8 + size_t(b)]) << (8 * b);
            seqs[i] = int64_t(v);
        }
        return;
    }
    // An index added after the row was written finds no number of its own: 0 until the
    // index's build writes it.
    const uint8_t* end = p + len;
    for (size_t i = 0; i < keys && p < end; ++i) {
        if (!def.keys[i].dup)
            continue;
        uint64_t v = 0;
        if (!takeVar(p, end, &v))
            return;
        seqs[i] = int64_t(v);
    }
}

}  // namespace mke
