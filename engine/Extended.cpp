// Extended reads (36 forward, 37 backward): a batch of records in key order, filtered by the
// conditions of the descriptor, returned with their positions in one buffer.

#include "engine/EngineState.h"
#include "engine/Storage.h"
#include "engine/mkengine.h"

#include <cstring>

namespace mke {

bool positionLogical(Handle& h, int keyNo);
bool placeOnRecord(Handle& h, int keyNo, int64_t recId, void* keyBuf, uint8_t keyLen);

namespace {

// One condition of the descriptor. The constant pointer leads into the copy of the descriptor that
// opExtended holds, so a term must not outlive that copy.
struct Term {
    uint8_t type;
    uint16_t len;
    uint16_t off;
    // The low bits pick the comparison (1 to 6, see evalTerm); 32 ignores case, 64 compares with a
    // second field and 128 applies the collating sequence.
    uint8_t cmp;
    uint8_t link;
    const uint8_t* constant;  // null when compared with a second field
    uint16_t off2;
    std::vector<uint8_t> constantKey;  // the constant in the key encoding, made once per read
};

struct Extractor {
    uint16_t len;
    uint16_t off;
};

uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The collating sequence a term compares with, if any.
const uint8_t* termAcs(const Term& t, const FileDef& def)
{
    return (t.cmp & 128) && !def.acs.empty() ? def.acs[0].data() : nullptr;
}

bool evalTerm(const Term& t, const uint8_t* rec, int n, const FileDef& def,
              std::vector<uint8_t>& a, std::vector<uint8_t>& b)
{
    // A field that reaches past the end of this record fails the term whatever the comparison is,
    // so even "not equal" is false for it.
    if (int(t.off) + t.len > n || (!t.constant && int(t.off2) + t.len > n))
        return false;
    const bool nocase = t.cmp & 32;
    const uint8_t* acs = termAcs(t, def);
    // Both sides in the key encoding, so one byte comparison orders them as the type does.
    uint8_t sa[64], sb[64];
    uint8_t* pa = sa;
    uint8_t* pb = sb;
    // Terms of up to 64 bytes stay on the stack. Longer ones use the two vectors of the caller,
    // which keep their memory from row to row.
    if (t.len > sizeof sa) {
        a.resize(t.len);
        b.resize(t.len);
        pa = a.data();
        pb = b.data();
    }
    encodeValue(t.type, t.len, nocase, acs, rec + t.off, pa);
    if (!t.constant)
        encodeValue(t.type, t.len, nocase, acs, rec + t.off2, pb);
    const int c = std::memcmp(pa, t.constant ? t.constantKey.data() : pb, t.len);
    switch (t.cmp & 7) {
    case 1: return c == 0;
    case 2: return c > 0;
    case 3: return c < 0;
    case 4: return c != 0;
    case 5: return c >= 0;
    case 6: return c <= 0;
    default: return false;
    }
}

}  // namespace

// Checks the whole descriptor and the room for the answer before it moves the cursor or writes to
// the buffer, so a refused call leaves data and dataLen as they were. Then one scan evaluates the
// terms on each row and packs the chosen fields behind a two-byte count.
int16_t opExtended(Handle& h, bool forward, void* data, int32_t* dataLen, void* keyBuf,
                   uint8_t keyLen, int keyNo)
{
    const FileDef& def = h.file->def;
    const KeyDef* k = def.key(keyNo);
    if (!k)
        return stInvalidKeyNo;
    if (!data || !dataLen || *dataLen < 8)
        return stInvalidDescriptor;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    const uint16_t total = rd16(in);
    if (total < 12 || total > *dataLen)
        return stInvalidDescriptor;
    // The descriptor is copied: the answer overwrites the buffer.
    std::vector<uint8_t> desc(in, in + total);
    const uint8_t* p = desc.data();
    // "UC" includes the row at the current position in the scan; "EG" starts with the row beyond
    // it.
    const bool startCurrent = p[2] == 'U' && p[3] == 'C';
    if (!startCurrent && !(p[2] == 'E' && p[3] == 'G'))
        return stInvalidDescriptor;
    uint32_t maxSkip = rd16(p + 4);
    if (maxSkip == 0)
        maxSkip = 4095;
    const uint16_t nTerms = rd16(p + 6);
    size_t at = 8;
    std::vector<Term> terms;
    for (uint16_t i = 0; i < nTerms; ++i) {
        if (at + 7 > total)
            return stInvalidDescriptor;
        Term t{};
        t.type = p[at];
        t.len = rd16(p + at + 1);
        t.off = rd16(p + at + 3);
        t.cmp = p[at + 5];
        t.link = p[at + 6];
        at += 7;
        if ((t.cmp & 0x1F) < 1 || (t.cmp & 0x1F) > 6 || t.len == 0 || uint32_t(t.off) + t.len > def.recLen)
            return stInvalidDescriptor;
        // The entry's length depends on this bit: a second field adds 2 bytes for its offset, a
        // constant adds t.len bytes. A 4-byte term thus takes 9 or 11 bytes.
        if (t.cmp & 64) {
            if (at + 2 > total)
                return stInvalidDescriptor;
            t.off2 = rd16(p + at);
            at += 2;
            if (uint32_t(t.off2) + t.len > def.recLen)
                return stInvalidDescriptor;
        } else {
            if (at + t.len > total)
                return stInvalidDescriptor;
            t.constant = p + at;
            at += t.len;
        }
        // Each term but the last must carry a link (1 and, 2 or) to the next one, and the last
        // must carry neither.
        if ((i + 1 < nTerms) != (t.link == 1 || t.link == 2))
            return stInvalidDescriptor;
        if (t.constant) {
            t.constantKey.resize(t.len);
            encodeValue(t.type, t.len, t.cmp & 32, termAcs(t, def), t.constant, t.constantKey.data());
        }
        terms.push_back(std::move(t));
    }
    if (at + 4 > total)
        return stInvalidDescriptor;
    const uint16_t nRecords = rd16(p + at);
    const uint16_t nFields = rd16(p + at + 2);
    at += 4;
    if (nRecords == 0 || nFields == 0 || at + size_t(nFields) * 4 > total)
        return stInvalidDescriptor;
    std::vector<Extractor> fields;
    size_t extractLen = 0;
    for (uint16_t i = 0; i < nFields; ++i) {
        Extractor x{rd16(p + at), rd16(p + at + 2)};
        at += 4;
        if (x.len == 0)
            return stInvalidDescriptor;
        extractLen += x.len;
        fields.push_back(x);
    }
    // Room is demanded for the full batch up front, so the scan can write without checking. 10
    // records with 20 extracted bytes need 2 + 10 * (6 + 20) = 262 bytes.
    if (2 + size_t(nRecords) * (6 + extractLen) > size_t(*dataLen))
        return stBufferTooSmall;
    if (!positionLogical(h, keyNo))
        return stInvalidPositioning;

    Conn& c = *h.conn;
    uint8_t* out = static_cast<uint8_t*>(data);
    size_t outAt = 2;
    uint16_t got = 0;
    uint32_t rejected = 0;
    int16_t st = stOk;
    std::vector<uint8_t> a, b;
    // Stays 0 until a row arrives; the cursor is then not placed on a record at the end.
    int64_t lastId = 0;
    // One scan steps through the key for the whole batch.
    const KeyQuery scan = startCurrent ? (forward ? qScanFrom : qScanTo) : (forward ? qScanAfter : qScanBefore);
    // The cursor's key is copied: the scan's rows may be taken from the handle's buffers.
    std::array<uint8_t, kMaxKey> from = h.cur.kb;
    // The rows' positions and bytes are all it needs: the cursor is placed on the last one after.
    const int16_t rst = c.store->scanData(keyNo, scan, from.data(), h.cur.kbLen, h.cur.seq, nRecords, [&](const Row& row) {
        const uint8_t* rec = row.data;
        const int n = row.dataLen;
        const int64_t recId = row.id;
        lastId = recId;
        // The short row ends the batch, but it is already in lastId, so the cursor comes to stand
        // on it.
        if (n < def.recLen) {
            st = stVarData;
            return false;
        }
        bool match = terms.empty();
        if (!terms.empty()) {
            // Terms combine strictly from left to right without precedence: A or B and C means (A
            // or B) and C.
            match = evalTerm(terms[0], rec, n, def, a, b);
            for (size_t i = 1; i < terms.size(); ++i) {
                const bool r = evalTerm(terms[i], rec, n, def, a, b);
                match = terms[i - 1].link == 1 ? (match && r) : (match || r);
            }
        }
        if (match) {
            const uint16_t len = uint16_t(extractLen);
            std::memcpy(out + outAt, &len, 2);
            const uint32_t pos = uint32_t(recId);
            std::memcpy(out + outAt + 2, &pos, 4);
            outAt += 6;
            for (const Extractor& x : fields) {
                // The part of a field that lies behind the record's end is filled with zeros. With
                // n = 100, a field at 96 of length 10 gives 4 bytes copied and 6 zeros, so entries
                // keep one size.
                const int avail = n - int(x.off);
                const int copy = avail <= 0 ? 0 : (avail < x.len ? avail : x.len);
                if (copy > 0)
                    std::memcpy(out + outAt, rec + x.off, size_t(copy));
                std::memset(out + outAt + copy, 0, size_t(x.len - copy));
                outAt += x.len;
            }
            ++got;
        } else {
            ++rejected;
        }
        if (got == nRecords)
            return false;
        // Rejected rows add up over the whole batch; a match in between does not reset them. With
        // maxSkip 2, the rows miss, hit, miss stop at the third.
        if (!match && rejected >= maxSkip) {
            st = stRejectLimit;
            return false;
        }
        return true;
    });
    // A failure of the scan itself outranks the status set inside it. Without either, a batch that
    // is not full means that the scan ran out of rows.
    if (rst)
        st = rst;
    else if (!st && got < nRecords)
        st = stEndOfFile;
    // The cursor stands on the last record examined.
    if (lastId && !placeOnRecord(h, keyNo, lastId, keyBuf, keyLen) && !st)
        st = stIoError;
    // The count goes in last, once it is known, and is written for a non-zero status too: rows
    // gathered before the stop are still returned. Without a match the answer is just these 2
    // bytes.
    std::memcpy(out, &got, 2);
    *dataLen = int32_t(outAt);
    return st;
}

}  // namespace mke
