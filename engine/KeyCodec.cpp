/*
 * Turns a binary file specification into key definitions, and record bytes into keys that sort
 * correctly under plain byte comparison. parseSpec builds a FileDef from scratch and addIndexSpec
 * extends one; both hand the segments of a key to buildKey for checking. For a record, extractKey
 * gathers the raw segment bytes, keyIsNull must judge those raw bytes, and encodeKey converts them
 * segment by segment through encodeValue. A segment keeps its length when encoded, so raw and
 * encoded keys have the same size and segment offsets.
 */
#include "engine/KeyCodec.h"

#include "engine/mkengine.h"

#include <cstring>

namespace mke {

namespace {

uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Keeps key segments to the lengths their encoders handle: dates and times are four bytes
// rearranged, and an odd length would leave the last byte of a wide text unwritten.
bool validTypeLen(uint8_t type, uint16_t len)
{
    switch (type) {
    case 1: case 14: case 15: case 7:
        return len == 1 || len == 2 || len == 4 || len == 8;
    case 2:
        return len == 4 || len == 8;
    case 3: case 4:
        return len == 4;
    case 6: case 19: case 20:
        return len == 8;
    case 25: case 26:
        return len % 2 == 0;
    default:
        return len > 0;
    }
}

// The type the engine compares a segment by: the extended type when flagged, the legacy
// binary flag otherwise, and a plain string as the last resort.
uint8_t effectiveType(const MkKeySpec& s)
{
    if (s.KeyFlags & MK_KEY_EXTTYPE)
        return s.KeyType;
    // Type 14 sorts as an unsigned integer, so a segment with the legacy flag must be 1, 2, 4 or 8
    // bytes long.
    if (s.KeyFlags & MK_KEY_BINARY)
        return 14;
    return s.KeyType;
}

int16_t buildKey(const MkKeySpec* segs, size_t n, int specIndex, const FileDef& def,
                 KeyDef& k)
{
    k.segs.clear();
    k.size = 0;
    k.firstSpec = specIndex;
    // Whether duplicates and changes are allowed is taken from the first segment alone; the null
    // flags below count from whichever segment carries them.
    const uint16_t flags0 = segs[0].KeyFlags;
    k.dup = flags0 & MK_KEY_DUP;
    k.modifiable = flags0 & MK_KEY_MODIFIABLE;
    k.nullAll = false;
    k.nullAny = false;
    k.autoSeg = -1;
    for (size_t i = 0; i < n; ++i) {
        const MkKeySpec& s = segs[i];
        Segment g;
        // KeyPos counts from 1. KeyPos 11 with KeyLen 4 covers the offsets 10 to 13 and needs a
        // fixed record part of at least 14 bytes.
        if (s.KeyPos == 0 || uint32_t(s.KeyPos - 1) + s.KeyLen > def.recLen)
            return stKeyPosition;
        g.off = uint16_t(s.KeyPos - 1);
        g.len = s.KeyLen;
        g.flags = s.KeyFlags;
        g.type = effectiveType(s);
        if (!validTypeLen(g.type, g.len))
            return stKeyLength;
        g.nullValue = s.NullValue;
        g.desc = s.KeyFlags & MK_KEY_DESCENDING;
        g.nocase = s.KeyFlags & MK_KEY_NOCASE;
        if (s.KeyFlags & MK_KEY_ACS) {
            // The collating sequences must be in def before its keys are built, which is why
            // parseSpec reads them first.
            if (s.ACSNo >= def.acs.size())
                return stKeyLength;
            g.acsNo = s.ACSNo;
        }
        if (s.KeyFlags & MK_KEY_NULL_ANY)
            k.nullAny = true;
        else if (s.KeyFlags & MK_KEY_NULL_ALL)
            k.nullAll = true;
        // Only the first segment of type 15 is remembered; -1 means the key has none.
        if (g.type == 15 && k.autoSeg < 0)
            k.autoSeg = int(i);
        if (uint32_t(k.size) + g.len > kMaxKey)
            return stKeyLength;
        k.size = uint16_t(k.size + g.len);
        k.segs.push_back(g);
    }
    return stOk;
}

// Walks the segment entries and groups them into keys (a key ends at a segment without the
// "next segment" flag). Returns the number of segment entries used, or -1.
int countSegments(const MkKeySpec* segs, size_t maxSegs, int keys)
{
    int used = 0;
    for (int k = 0; k < keys; ++k) {
        for (;;) {
            if (size_t(used) >= maxSegs)
                return -1;
            const bool more = segs[used].KeyFlags & MK_KEY_SEGMENTED;
            ++used;
            if (!more)
                break;
        }
    }
    return used;
}

}  // namespace

uint8_t upper1252(uint8_t c)
{
    if (c >= 'a' && c <= 'z')
        return uint8_t(c - 32);
    // In this range capitals lie 32 below their small letters, except that 0xF7 is the division
    // sign and has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return uint8_t(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

int16_t parseSpec(const uint8_t* p, size_t len, FileDef& def)
{
    def = FileDef{};
    def.keyIndex.fill(-1);
    if (len < 16)
        return stDataBufferShort;
    def.recLen = rd16(p);
    def.pageSize = rd16(p + 2);
    const uint16_t indices = rd16(p + 4);
    def.fileFlags = rd16(p + 10);
    def.variable = def.fileFlags & MK_FILE_VARIABLE;
    if (def.recLen < 1)
        return stRecordLength;
    if (indices > 119)
        return stNumberOfKeys;
    // This is only an upper bound, as collating definitions behind the segments are counted too. A
    // 329-byte specification with 3 segments and one definition gives (329 - 16) / 16 = 19;
    // countSegments then finds the 3.
    const size_t maxSegs = (len - 16) / 16 < 119 ? (len - 16) / 16 : 119;
    // Copies keep the segment records aligned for reading.
    MkKeySpec segs[119];
    std::memcpy(segs, p + 16, maxSegs * 16);
    const int nseg = countSegments(segs, maxSegs, indices);
    if (nseg < 0)
        return stNumberOfKeys;
    def.segCount = nseg;
    // The collating definitions stand directly behind the last segment.
    int acsCount = 0;
    // The highest number in use decides how many definitions must follow: a single segment with
    // ACSNo 2 requires three.
    for (int i = 0; i < nseg; ++i)
        if ((segs[i].KeyFlags & MK_KEY_ACS) && segs[i].ACSNo + 1 > acsCount)
            acsCount = segs[i].ACSNo + 1;
    const size_t acsAt = 16 + size_t(nseg) * 16;
    if (acsAt + size_t(acsCount) * 265 > len)
        return stKeyLength;
    for (int a = 0; a < acsCount; ++a) {
        const uint8_t* d = p + acsAt + size_t(a) * 265;
        // A definition takes 265 bytes: the marker 0xAC, 8 bytes that are skipped here, and a
        // table of 256 bytes that maps each character to its sort weight.
        if (d[0] != 0xAC)
            return stKeyLength;
        std::array<uint8_t, 256> m;
        std::memcpy(m.data(), d + 9, 256);
        def.acs.push_back(m);
    }
    int at = 0;
    for (int k = 0; k < indices; ++k) {
        int n = 1;
        // Needs no bound of its own, since countSegments has walked the same flags and found an
        // end for every key.
        while (segs[at + n - 1].KeyFlags & MK_KEY_SEGMENTED)
            ++n;
        KeyDef key;
        if (int16_t st = buildKey(segs + at, size_t(n), at, def, key))
            return st;
        key.no = uint8_t(k);
        def.keyIndex[size_t(k)] = int16_t(def.keys.size());
        def.keys.push_back(std::move(key));
        at += n;
    }
    // Bytes behind the last collating definition are dropped, so addIndexSpec can rely on the
    // layout header, segments, definitions.
    def.spec.assign(reinterpret_cast<const char*>(p), acsAt + size_t(acsCount) * 265);
    // Counts are the engine's to fill; they are not part of what was created.
    std::memset(def.spec.data() + 6, 0, 4);
    for (int i = 0; i < nseg; ++i)
        std::memset(def.spec.data() + 16 + i * 16 + 6, 0, 4);
    return stOk;
}

// Adds one key made of count segments; p must hold count * 16 bytes. All checks come before the
// first change to def, so a refused key leaves the definition untouched.
int16_t addIndexSpec(const uint8_t* p, size_t count, FileDef& def)
{
    if (count == 0 || count + size_t(def.segCount) > 119)
        return stNumberOfKeys;
    std::vector<MkKeySpec> segs(count);
    std::memcpy(segs.data(), p, count * 16);
    // The entries are forced into a single key: every one but the last gets the "next segment"
    // flag, whatever the caller set.
    for (size_t i = 0; i + 1 < count; ++i)
        segs[i].KeyFlags |= MK_KEY_SEGMENTED;
    segs[count - 1].KeyFlags &= uint16_t(~MK_KEY_SEGMENTED);
    int no = -1;
    // The high bit of KeyNo asks for a specific number, which must be free: 0x85 asks for key 5.
    // Without it the lowest free number is taken.
    if (segs[0].KeyNo & 0x80) {
        no = segs[0].KeyNo & 0x7F;
        if (def.key(no))
            return stInvalidKeyNo;
    } else {
        for (int i = 0; i < 128 && no < 0; ++i)
            if (!def.key(i))
                no = i;
    }
    if (no < 0)
        return stNumberOfKeys;
    // The stored segments remember the number, so the key keeps it when the file is reopened.
    for (auto& sg : segs)
        sg.KeyNo = uint8_t(no | 0x80);
    KeyDef key;
    if (int16_t st = buildKey(segs.data(), count, def.segCount, def, key))
        return st;
    key.no = uint8_t(no);
    // The new segments go behind the existing ones, in front of the collating definitions.
    std::string added(reinterpret_cast<const char*>(segs.data()), count * 16);
    for (size_t i = 0; i < count; ++i)
        std::memset(added.data() + i * 16 + 6, 0, 4);
    // Must use the old segCount: with 3 segments present, the new ones go in at byte 16 + 3 * 16 =
    // 64.
    def.spec.insert(16 + size_t(def.segCount) * 16, added);
    const uint16_t indices = uint16_t(def.keys.size() + 1);
    def.spec[4] = char(indices & 0xFF);
    def.spec[5] = char(indices >> 8);
    def.segCount += int(count);
    // Maps the key number to its place in def.keys; the two can differ when a number was chosen by
    // the caller.
    def.keyIndex[size_t(no)] = int16_t(def.keys.size());
    def.keys.push_back(std::move(key));
    return stOk;
}

void extractKey(const KeyDef& k, const uint8_t* rec, uint8_t* raw)
{
    for (const Segment& s : k.segs) {
        std::memcpy(raw, rec + s.off, s.len);
        raw += s.len;
    }
}

// A segment is null when all its bytes equal its null value. With one null segment out of two,
// nullAny makes the key null and nullAll does not; when both are set, nullAny decides.
bool keyIsNull(const KeyDef& k, const uint8_t* raw)
{
    if (!k.nullAll && !k.nullAny)
        return false;
    bool anyNull = false;
    bool allNull = true;
    for (const Segment& s : k.segs) {
        bool segNull = true;
        for (uint16_t i = 0; i < s.len && segNull; ++i)
            segNull = raw[i] == s.nullValue;
        anyNull = anyNull || segNull;
        allNull = allNull && segNull;
        raw += s.len;
    }
    return k.nullAny ? anyNull : allNull;
}

namespace {

inline uint8_t foldChar(uint8_t c, bool nocase, const uint8_t* acs)
{
    // Case is folded first, so the collating table is looked up with the capital letter.
    if (nocase)
        c = upper1252(c);
    return acs ? acs[c] : c;
}

void encodeInt(const uint8_t* src, uint16_t len, bool isSigned, uint8_t* out)
{
    // The most significant byte moves to the front, and flipping the sign bit puts negatives
    // first. In two bytes, -1 (FF FF) becomes 7F FF and 1 (01 00) becomes 80 01.
    for (uint16_t i = 0; i < len; ++i)
        out[i] = src[len - 1 - i];
    if (isSigned)
        out[0] ^= 0x80;
}

void encodeFloat(const uint8_t* src, uint16_t len, uint8_t* out)
{
    uint8_t b[8];
    for (uint16_t i = 0; i < len; ++i)
        b[i] = src[len - 1 - i];
    bool zero = true;  // -0 and +0 are one value
    for (uint16_t i = 0; i < len; ++i)
        zero = zero && (b[i] == 0 || (i == 0 && b[i] == 0x80));
    if (zero) {
        std::memset(out, 0, len);
        out[0] = 0x80;
        return;
    }
    // A larger negative number has larger bits, so all of them are inverted; positives only get
    // the sign bit set. As 4-byte floats, -2 gives 3FFFFFFF, -1 gives 407FFFFF, zero 80000000 and
    // 1 gives BF800000.
    if (b[0] & 0x80) {
        for (uint16_t i = 0; i < len; ++i)
            out[i] = uint8_t(~b[i]);
    } else {
        std::memcpy(out, b, len);
        out[0] ^= 0x80;
    }
}

// Upper case of the characters that Windows-1252 knows, in UTF-16.
uint16_t upperWide(uint16_t u)
{
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return uint16_t(u - 32);
    // These pairs are not 32 apart in UTF-16; they match the special cases of upper1252, so both
    // text forms fold alike.
    switch (u) {
    case 0xFF: return 0x178;
    case 0x161: return 0x160;
    case 0x153: return 0x152;
    case 0x17E: return 0x17D;
    default: return u;
    }
}

// Wide text in big-endian code units; trailing blanks (fixed fields) or everything from the
// first zero unit on (zero-terminated fields) becomes zero, so shorter texts sort first.
void encodeWide(const uint8_t* src, uint16_t len, bool zterm, bool nocase, uint8_t* out)
{
    const uint16_t units = len / 2;
    uint16_t end = units;
    if (zterm) {
        for (uint16_t i = 0; i < units; ++i)
            if (src[2 * i] == 0 && src[2 * i + 1] == 0) {
                end = i;
                break;
            }
    } else {
        while (end > 0 && src[2 * (end - 1)] == 0x20 && src[2 * (end - 1) + 1] == 0)
            --end;
    }
    for (uint16_t i = 0; i < units; ++i) {
        uint16_t u = i < end ? uint16_t(src[2 * i] | (src[2 * i + 1] << 8)) : 0;
        if (nocase)
            u = upperWide(u);
        out[2 * i] = uint8_t(u >> 8);
        out[2 * i + 1] = uint8_t(u & 0xFF);
    }
}

}  // namespace

// Writes a form of one value that memcmp orders as its type does. src and out must not overlap,
// because several types are written in reverse byte order.
void encodeValue(uint8_t type, uint16_t len, bool nocase, const uint8_t* acs,
                 const uint8_t* src, uint8_t* out)
{
    switch (type) {
    case 0:  // fixed text
        for (uint16_t i = 0; i < len; ++i)
            out[i] = foldChar(src[i], nocase, acs);
        break;
    case 11: {  // zero-terminated text: the end pads like blanks, as the record layer compares
        // Whatever stands behind the terminator is ignored, so leftovers there cannot make equal
        // texts differ.
        uint16_t end = 0;
        while (end < len && src[end] != 0)
            ++end;
        const uint8_t pad = foldChar(' ', nocase, acs);
        for (uint16_t i = 0; i < len; ++i)
            out[i] = i < end ? foldChar(src[i], nocase, acs) : pad;
        break;
    }
    case 10: {  // length-prefixed text
        // A length byte too large for the field is cut to len - 1. The prefix is left out of the
        // encoding, or shorter texts would sort first regardless of their letters; a zero at the
        // end makes up the length. In 5 bytes, 2 "AB" becomes "AB", two pads and 0.
        uint16_t n = src[0] < len ? src[0] : uint16_t(len - 1);
        const uint8_t pad = foldChar(' ', nocase, acs);
        for (uint16_t i = 0; i + 1 < len; ++i)
            out[i] = i < n ? foldChar(src[i + 1], nocase, acs) : pad;
        out[len - 1] = 0;
        break;
    }
    case 1: case 15:
        encodeInt(src, len, true, out);
        break;
    case 6: case 19:
        encodeInt(src, len, true, out);
        break;
    case 14: case 7:
        encodeInt(src, len, false, out);
        break;
    case 2: case 20:
        encodeFloat(src, len, out);
        break;
    case 3:  // day, month, year -> year, month, day
        // 24 December 2021 is stored as 18 0C E5 07 and becomes 07 E5 0C 18.
        out[0] = src[3];
        out[1] = src[2];
        out[2] = src[1];
        out[3] = src[0];
        break;
    case 4:  // hundredths, seconds, minutes, hours -> hours first
        out[0] = src[3];
        out[1] = src[2];
        out[2] = src[1];
        out[3] = src[0];
        break;
    case 25:
        encodeWide(src, len, false, nocase, out);
        break;
    case 26:
        encodeWide(src, len, true, nocase, out);
        break;
    default:
        std::memcpy(out, src, len);
        break;
    }
}

void encodeKey(const FileDef& def, const KeyDef& k, const uint8_t* raw, uint8_t* out)
{
    for (const Segment& s : k.segs) {
        const uint8_t* acs = s.acsNo >= 0 ? def.acs[size_t(s.acsNo)].data() : nullptr;
        encodeValue(s.type, s.len, s.nocase, acs, raw, out);
        // Inverting the finished bytes reverses the order of this segment alone, so ascending and
        // descending segments can share a key: 05 becomes FA and 06 becomes F9, which sorts before
        // it.
        if (s.desc)
            for (uint16_t i = 0; i < s.len; ++i)
                out[i] = uint8_t(~out[i]);
        raw += s.len;
        out += s.len;
    }
}

}  // namespace mke
