// Short rows and short sequence lists of the local store (see RecordForm.h).

#include "engine/RecordForm.h"

#include <cstring>

namespace mke {

const char* const kMagicPlain = "mkengine-1";
const char* const kMagicShort = "mkengine-2";

namespace {

constexpr int kMaxRunBytes = 255;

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
    if (n < 3 || !isPad(rec[n - 1]))
        return false;
    // Runs from the end, as long as their lengths fit the count byte.
    struct Run {
        int len;
        bool blank;
    };
    Run runs[kMaxRunBytes];
    int nRuns = 0, codeBytes = 0, start = n;
    while (start > 0 && isPad(rec[start - 1]) && nRuns < kMaxRunBytes) {
        const uint8_t b = rec[start - 1];
        int i = start - 1;
        while (i > 0 && rec[i - 1] == b)
            --i;
        const int len = start - i;
        const int code = varLen(uint64_t(len) * 2 + 1);
        if (codeBytes + code > kMaxRunBytes)
            break;
        runs[nRuns++] = {len, b == ' '};
        codeBytes += code;
        start = i;
    }
    const int size = start + codeBytes + 1;
    if (size >= n)
        return false;
    out.resize(size_t(size));
    uint8_t* p = out.data();
    std::memcpy(p, rec, size_t(start));
    p += start;
    for (int r = nRuns - 1; r >= 0; --r)
        putVar(uint64_t(runs[r].len) * 2 + (runs[r].blank ? 1 : 0), p);
    *p = uint8_t(codeBytes);
    return true;
}

bool expandRecord(const uint8_t* stored, int n, int maxLen, std::vector<uint8_t>& out)
{
    if (!stored || n < 2)
        return false;
    const int codeBytes = stored[n - 1];
    const int body = n - 1 - codeBytes;
    if (codeBytes == 0 || body < 0 || body > maxLen)
        return false;
    const uint8_t* p = stored + body;
    const uint8_t* end = stored + n - 1;
    uint64_t total = uint64_t(body);
    while (p < end) {
        uint64_t code = 0;
        if (!takeVar(p, end, &code) || code < 2 || code / 2 > uint64_t(maxLen) - total)
            return false;
        total += code / 2;
    }
    out.resize(size_t(total));
    std::memcpy(out.data(), stored, size_t(body));
    size_t at = size_t(body);
    for (p = stored + body; p < end;) {
        uint64_t code = 0;
        takeVar(p, end, &code);
        std::memset(out.data() + at, code & 1 ? ' ' : 0, size_t(code / 2));
        at += size_t(code / 2);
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
