// The engine's key order against a reference comparison of decoded values, for every key type
// and flag, over random rows; and a cursor model test against a reference model.

#include "engine/tests/EngineModes.h"
#include "engine/tests/EngineTestUtil.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>

using namespace enginetest;

namespace {

// Upper case in code page 1252. Most letters lie 32 above their capital, as 0xE4 does above 0xC4;
// 0xF7 is the division sign and stays, and the letters in the switch have their capitals at other
// distances.
uint8_t upper1252(uint8_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return uint8_t(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

// Describes a field once for three uses: the key specification, the random data and the reference
// comparison. off counts from 0, and acs matters only when flags include MK_KEY_ACS.
struct Field {
    uint16_t off;
    uint16_t len;
    uint8_t type;
    uint16_t flags;  // descending, no case, ACS
    uint8_t acs;
};

// The order a reader of the decoded values expects: -1, 0, 1.
template <typename T> int cmp3(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Decodes a signed little-endian integer of 1 to 8 bytes, the lowest byte first.
int64_t sle(const uint8_t* p, int n)
{
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    // Fills the upper bits with the sign: the single byte 0xFF becomes -1. Eight bytes need no
    // filling and must be left out, because a shift by 64 is undefined.
    if (n < 8 && (v >> (8 * n - 1)) & 1)
        v |= ~uint64_t(0) << (8 * n);
    return int64_t(v);
}

uint64_t ule(const uint8_t* p, int n)
{
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    return v;
}

// Compares raw records by decoding their fields, with no use of the engine, so an error in the
// engine's ordering cannot hide in the expectation.
struct Reference {
    std::vector<std::vector<uint8_t>> acs;

    int textCompare(const uint8_t* a, const uint8_t* b, int n, bool zterm, const Field& f) const
    {
        // Texts pad with blanks (zero-terminated ones from their end), fold case, weigh by ACS.
        auto at = [&](const uint8_t* s, int i) {
            // For zero-terminated text the first zero ends the value and everything behind it
            // reads as a blank, so leftover bytes there have no influence.
            int end = n;
            if (zterm)
                for (int k = 0; k < n; ++k)
                    if (!s[k]) { end = k; break; }
            uint8_t c = i < end ? s[i] : ' ';
            // Folding comes before weighing: the table is looked up with the capital, so "a" and
            // "A" get the same weight in any table.
            if (f.flags & MK_KEY_NOCASE)
                c = upper1252(c);
            return (f.flags & MK_KEY_ACS) ? acs[f.acs][c] : c;
        };
        for (int i = 0; i < n; ++i)
            if (int r = cmp3(at(a, i), at(b, i)))
                return r;
        return 0;
    }

    int wideCompare(const uint8_t* a, const uint8_t* b, int n, bool zterm, bool nocase) const
    {
        // Brings each text into a comparable form first. Zero-terminated text stops at the first
        // zero unit; the other kind loses trailing blanks, so "A" and "A" padded with blanks are
        // equal.
        auto text = [&](const uint8_t* s) {
            std::u16string t;
            for (int i = 0; i + 1 < n; i += 2) {
                char16_t u = char16_t(s[i] | (s[i + 1] << 8));
                if (zterm && u == 0)
                    break;
                t += u;
            }
            if (!zterm)
                while (!t.empty() && t.back() == u' ')
                    t.pop_back();
            // Folds ASCII and the Latin-1 letters, again except the division sign; other
            // characters, such as the euro sign, stay as they are.
            if (nocase)
                for (auto& u : t)
                    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
                        u = char16_t(u - 32);
            return t;
        };
        return cmp3(text(a), text(b));
    }

    // Compares one field of two records by the key type's meaning. A result of 0 makes them
    // duplicates, whose order is then left to the caller.
    int compareField(const std::vector<uint8_t>& ra, const std::vector<uint8_t>& rb, const Field& f) const
    {
        const uint8_t* a = ra.data() + f.off;
        const uint8_t* b = rb.data() + f.off;
        int r = 0;
        switch (f.type) {
        case 1: case 15: case 6: case 19: r = cmp3(sle(a, f.len), sle(b, f.len)); break;
        case 14: case 7: r = cmp3(ule(a, f.len), ule(b, f.len)); break;
        case 2: case 20:
            // Comparing decoded numbers makes 0.0 and -0.0 equal although their bytes differ, so
            // such rows must come out in order of insertion.
            if (f.len == 4) {
                float x, y;
                std::memcpy(&x, a, 4);
                std::memcpy(&y, b, 4);
                r = cmp3(x, y);
            } else {
                double x, y;
                std::memcpy(&x, a, 8);
                std::memcpy(&y, b, 8);
                r = cmp3(x, y);
            }
            break;
        case 3:
            // A date is stored as day, month, year, with the year in the last two bytes, so it is
            // compared from the back.
            r = cmp3(std::make_tuple(ule(a + 2, 2), a[1], a[0]), std::make_tuple(ule(b + 2, 2), b[1], b[0]));
            break;
        case 4:
            // A time is stored with its smallest unit first, so the last byte, the hour, weighs
            // most.
            r = cmp3(std::make_tuple(a[3], a[2], a[1], a[0]), std::make_tuple(b[3], b[2], b[1], b[0]));
            break;
        case 0: r = textCompare(a, b, f.len, false, f); break;
        case 11: r = textCompare(a, b, f.len, true, f); break;
        case 25: r = wideCompare(a, b, f.len, false, f.flags & MK_KEY_NOCASE); break;
        case 26: r = wideCompare(a, b, f.len, true, f.flags & MK_KEY_NOCASE); break;
        default: break;
        }
        // Negation turns the order round but leaves 0 alone, so duplicates keep their order of
        // insertion in descending keys too.
        return (f.flags & MK_KEY_DESCENDING) ? -r : r;
    }
};

// Writes one field's value. Small sets of repeated values are mixed with free random ones: the
// first produce duplicates and edge cases, the second spread over the range.
void randomField(std::mt19937& rng, uint8_t* p, const Field& f)
{
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    const int choice = pick(rng);
    switch (f.type) {
    case 2: case 20: {
        static const double vals[] = {0.0, -0.0, 1.5, -1.5, 1e-300, -1e300, 3.25, 42.0};
        // Six of ten draws come from the list, so both zeros and equal numbers occur often.
        double v = choice < 6 ? vals[choice % 8] : std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
        if (f.len == 4) {
            const float x = float(v);
            std::memcpy(p, &x, 4);
        } else {
            std::memcpy(p, &v, 8);
        }
        break;
    }
    case 3:
        // Days stop at 28, so every date exists whatever the month.
        p[0] = uint8_t(1 + byte(rng) % 28);
        p[1] = uint8_t(1 + byte(rng) % 12);
        // The year's high byte is 7 or 8, which gives 1792 to 2303. With the low byte varying
        // freely, a comparison that weighed the two bytes in the wrong order would be noticed.
        p[2] = uint8_t(byte(rng) % 4 == 0 ? 0x07 : byte(rng));
        p[3] = uint8_t(byte(rng) % 3 ? 0x07 : 0x08);
        break;
    case 4:
        p[0] = uint8_t(byte(rng) % 100);
        p[1] = uint8_t(byte(rng) % 60);
        p[2] = uint8_t(byte(rng) % 60);
        p[3] = uint8_t(byte(rng) % 24);
        break;
    case 0: case 11: {
        // The words differ in case, umlauts and trailing blanks. The last one is split into two
        // literals because a hex escape would otherwise take the following "e" as another digit.
        static const char* words[] = {"Apfel", "apfel", "\xC4pfel", "\xE4pfel", "Birne", "birne ", "Zebra", "", "A", "Stra\xDF" "e"};
        const char* w = words[choice];
        // The padding depends on the type: blanks for plain text, zeros for the zero-terminated
        // kind.
        std::memset(p, f.type == 0 ? ' ' : 0, f.len);
        std::memcpy(p, w, std::min<size_t>(std::strlen(w), f.len));
        if (choice == 9 && f.type == 0)
            p[f.len - 1] = uint8_t(byte(rng));  // any byte at the end
        break;
    }
    case 25: case 26: {
        static const char16_t* words[] = {u"Apfel", u"apfel", u"\u00C4pfel", u"\u00E4pfel", u"Birne", u"birne ", u"Zebra", u"", u"A", u"\u20ACuro"};
        const std::u16string w = words[choice];
        // Works in 16-bit units, six for a field of 12 bytes, and writes the low byte first as
        // wideCompare reads it.
        for (size_t i = 0; i < size_t(f.len / 2); ++i) {
            const char16_t u = i < w.size() ? w[i] : (f.type == 25 ? u' ' : u'\0');
            p[2 * i] = uint8_t(u & 0xFF);
            p[2 * i + 1] = uint8_t(u >> 8);
        }
        break;
    }
    default:
        // Integers: small values repeat, extremes appear.
        if (choice < 4) {
            // Gives -2 to 1. Cut to the field's length, the negative ones are large numbers for
            // unsigned types: -2 in one byte reads as 254.
            const int64_t v = choice - 2;
            for (int i = 0; i < f.len; ++i)
                p[i] = uint8_t((uint64_t(v) >> (8 * i)) & 0xFF);
        } else if (choice == 4) {
            // The largest signed value, all bits set but the highest; the next branch builds the
            // smallest, with just the highest bit set.
            std::memset(p, 0xFF, f.len);
            p[f.len - 1] = 0x7F;
        } else if (choice == 5) {
            std::memset(p, 0, f.len);
            p[f.len - 1] = 0x80;
        } else {
            for (int i = 0; i < f.len; ++i)
                p[i] = uint8_t(byte(rng));
        }
        break;
    }
}

struct EngineKeyOrder : ModeTest {};
ENGINE_BOTH_MODES(EngineKeyOrder);

TEST_P(EngineKeyOrder, EveryTypeAndFlagSortsLikeTheDecodedValues)
{
    ModeFolder tmp{GetParam()};
    Client client(1);
    // The fixed seed gives the same rows on every run of a build, so a failing key can be
    // reproduced.
    std::mt19937 rng(20261217);
    Reference ref;
    // A shuffled permutation gives every byte its own weight, unrelated to its code, so ignoring
    // the table would change the order. The second table gives small letters the weight of their
    // capitals.
    std::vector<uint8_t> perm(256);
    for (int i = 0; i < 256; ++i)
        perm[size_t(i)] = uint8_t(i);
    std::shuffle(perm.begin(), perm.end(), rng);
    std::vector<uint8_t> ci(256);
    for (int c = 0; c < 256; ++c)
        ci[size_t(c)] = perm[upper1252(uint8_t(c))];
    // The order must match the tables passed to makeSpec below, because a field's acs number
    // selects from both.
    ref.acs = {perm, ci};

    std::vector<Field> fields;
    uint16_t off = 4;
    // Packs the fields one behind another after the 4-byte id. The final offset is the record
    // length, 190 for the present list.
    auto add = [&](uint8_t type, uint16_t len, uint16_t flags = 0, uint8_t acs = 0) {
        fields.push_back({off, len, type, flags, acs});
        off = uint16_t(off + len);
    };
    // These eight entries make the type 15 field number 8, an index used further down; an entry
    // added before it would shift that.
    for (uint16_t len : {1, 2, 4, 8}) {
        add(1, len);
        add(14, len, MK_KEY_DESCENDING);
    }
    add(15, 4);
    add(7, 2);
    add(2, 4);
    add(2, 8, MK_KEY_DESCENDING);
    add(20, 8);
    add(3, 4);
    add(4, 4, MK_KEY_DESCENDING);
    add(6, 8);
    add(19, 8, MK_KEY_DESCENDING);
    add(0, 10);
    add(0, 10, MK_KEY_ACS);
    add(0, 10, MK_KEY_ACS | MK_KEY_NOCASE, 1);
    add(0, 10, MK_KEY_NOCASE);
    add(0, 10, MK_KEY_ACS | MK_KEY_DESCENDING);
    add(11, 10, MK_KEY_ACS);
    add(11, 10);
    add(25, 12);
    add(25, 12, MK_KEY_NOCASE);
    add(26, 12, MK_KEY_DESCENDING);
    const uint16_t recLen = off;

    // Key 0: the unique row number; then one duplicate key per field; last a two-segment key.
    std::vector<std::vector<Seg>> keys = {{{1, 4, 0, 1}}};
    for (const Field& f : fields)
        keys.push_back({{uint16_t(f.off + 1), f.len, uint16_t(f.flags | MK_KEY_DUP), f.type, 0, f.acs}});
    // Counted from the end, this is the case-folding text field with the second table. Adding a
    // field behind it makes the index point to another one.
    const Field& textF = fields[fields.size() - 8];
    const Field& intF = fields[0];
    // Few different texts occur, so many rows tie in the first segment and the descending integer
    // behind it decides.
    keys.push_back({{uint16_t(textF.off + 1), textF.len, uint16_t(textF.flags | MK_KEY_DUP), textF.type, 0, textF.acs},
                    {uint16_t(intF.off + 1), intF.len, uint16_t(MK_KEY_DUP | MK_KEY_DESCENDING), intF.type}});
    const QString path = tmp.file("ORDER.DAT");
    ASSERT_EQ(client.create(path, makeSpec(recLen, keys, 0, {perm, ci})), 0);
    File f(client);
    ASSERT_EQ(f.open(path), 0);

    std::vector<std::vector<uint8_t>> rows;
    ASSERT_EQ(client.begin(), 0);
    for (int32_t id = 1; id <= 400; ++id) {
        auto r = rec(recLen, id);
        // Each field draws from the same generator in turn, so adding or moving a field changes
        // the values of the others as well.
        for (const Field& fl : fields)
            randomField(rng, r.data() + fl.off, fl);
        // Zero is a frequent draw, and the engine would store another number in its place. The
        // kept row would then differ from the record in the file.
        if (fields[8].type == 15 && sle(r.data() + fields[8].off, 4) == 0)
            r[fields[8].off] = 5;  // auto-increment would replace a zero
        ASSERT_EQ(f.insert(r), 0);
        // Row number i holds id i + 1, a relation the sort below relies on.
        rows.push_back(r);
    }
    ASSERT_EQ(client.end(), 0);

    for (int8_t k = 1; k < int8_t(keys.size()); ++k) {
        SCOPED_TRACE(testing::Message() << "key " << int(k));
        std::vector<Field> segs;
        // Key 0 is the row number, so key k tests field k - 1. The last key has no field of its
        // own and gets its two segments by hand.
        if (size_t(k) <= fields.size())
            segs = {fields[size_t(k) - 1]};
        else
            segs = {textF, Field{intF.off, intF.len, intF.type, MK_KEY_DESCENDING, 0}};
        // Expected: stable sort of the insertion order by the reference comparison.
        std::vector<int32_t> expect(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            expect[i] = int32_t(i + 1);
        // The sort has to be stable: rows equal in all segments must stay in the order of
        // insertion, as the engine keeps duplicates.
        std::stable_sort(expect.begin(), expect.end(), [&](int32_t a, int32_t b) {
            for (const Field& s : segs)
                if (int r = ref.compareField(rows[size_t(a - 1)], rows[size_t(b - 1)], s))
                    return r < 0;
            return false;
        });
        f.keyNo = k;
        std::vector<int32_t> got;
        for (int16_t st = f.get(12); st == 0; st = f.get(6))
            got.push_back(i32(f.data(), 0));
        EXPECT_EQ(got, expect);
        std::vector<int32_t> back;
        // Walking back must give the exact reverse, duplicates included, so the reversed list is
        // held against the same expectation.
        for (int16_t st = f.get(13); st == 0; st = f.get(7))
            back.push_back(i32(f.data(), 0));
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expect);
    }
}

// ---- cursor model -------------------------------------------------------------------

struct ModelRec {
    // seq numbers the entries into key 1 and orders records of equal k1. pos stays 0 until the
    // engine has told the record's position.
    int32_t id;
    int32_t k1;
    int64_t seq;
    uint32_t pos = 0;
};

// A plain imitation of the file and its cursor. The test carries out each operation on both and
// compares; the model moves only through land, the updates and the removals.
struct Model {
    std::map<int32_t, ModelRec> recs;
    int64_t nextSeq = 1;
    // Cursor: key number, position (key value, seq), on a record or in a gap.
    int keyNo = 0;
    // After a removal positioned stays true and onRecord turns false: the cursor is then in the
    // gap, and at still tells where.
    bool positioned = false;
    bool onRecord = false;
    int32_t curId = 0;
    std::pair<int32_t, int64_t> at{0, 0};

    // Ids are unique and need no second part. For key 1 the pair (k1, seq) puts duplicates in the
    // order they entered the group.
    std::pair<int32_t, int64_t> keyOf(const ModelRec& r, int k) const
    {
        return k == 0 ? std::make_pair(r.id, int64_t(0)) : std::make_pair(r.k1, r.seq);
    }
    // Sorted anew on every call, which is slow but leaves no index to keep in step. The pointers
    // refer into recs and hold until that record is erased.
    std::vector<const ModelRec*> ordered(int k) const
    {
        std::vector<const ModelRec*> v;
        for (const auto& kv : recs)
            v.push_back(&kv.second);
        std::sort(v.begin(), v.end(), [&](auto a, auto b) { return keyOf(*a, k) < keyOf(*b, k); });
        return v;
    }
    void land(const ModelRec& r, int k)
    {
        keyNo = k;
        positioned = onRecord = true;
        curId = r.id;
        at = keyOf(r, k);
    }
    // Reads by key value; returns the record or nothing.
    const ModelRec* find(int op, int k, int32_t v)
    {
        auto o = ordered(k);
        const ModelRec* hit = nullptr;
        auto val = [&](const ModelRec* r) { return keyOf(*r, k).first; };
        switch (op) {
        case 5: case 9: case 8: case 12:
            // Scanning upward makes the first hit the earliest duplicate: equal, greater or equal,
            // greater and first all land at the start of a group.
            for (auto r : o)
                if (op == 12 || (op == 5 && val(r) == v) || (op == 9 && val(r) >= v) || (op == 8 && val(r) > v)) {
                    hit = r;
                    break;
                }
            if (op == 5 && hit && val(hit) != v)
                hit = nullptr;
            break;
        case 10: case 13:
            // Scanning downward makes "less" and "last" land on the latest duplicate of their
            // group.
            for (auto it = o.rbegin(); it != o.rend(); ++it)
                if (op == 13 || val(*it) < v) {
                    hit = *it;
                    break;
                }
            break;
        case 11:
            // "Less or equal" takes the first duplicate of an equal value. Only without one does
            // it act as "less", and then it gets the last duplicate of the next lower value.
            for (auto r : o)
                if (val(r) == v) {
                    hit = r;
                    break;
                }
            if (!hit)
                return find(10, k, v);
            break;
        case 6: case 7: {
            if (op == 6) {
                // Compares with the stored place instead of looking for the current record, so
                // next and previous also work when that record has been removed.
                for (auto r : o)
                    if (keyOf(*r, k) > at) { hit = r; break; }
            } else {
                for (auto it = o.rbegin(); it != o.rend(); ++it)
                    if (keyOf(**it, k) < at) { hit = *it; break; }
            }
            break;
        }
        default: break;
        }
        return hit;
    }
};

struct EngineCursor : ModeTest {};
ENGINE_BOTH_MODES(EngineCursor);

TEST_P(EngineCursor, RandomOperationsFollowTheReferenceModel)
{
    ModeFolder tmp{GetParam()};
    Client client(1);
    const QString path = tmp.file("MODEL.DAT");
    // Record: id (unique, key 0), k1 (duplicates, modifiable, key 1), payload.
    ASSERT_EQ(client.create(path, makeSpec(16, {{{1, 4, 0, 1}}, {{5, 4, MK_KEY_DUP | MK_KEY_MODIFIABLE, 1}}})), 0);
    File f(client);
    ASSERT_EQ(f.open(path), 0);
    Model m;
    std::mt19937 rng(4711);
    // Takes the remainder directly: the generator's sequence is set by the standard, whereas a
    // distribution could vary between libraries.
    auto rnd = [&](int n) { return int(rng() % uint32_t(n)); };
    int32_t nextId = 1;
    auto makeRow = [](int32_t id, int32_t k1) {
        auto r = rec(16, id);
        std::memcpy(r.data() + 4, &k1, 4);
        std::memcpy(r.data() + 8, &id, 4);
        return r;
    };
    ASSERT_EQ(client.begin(), 0);
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        const int what = rnd(100);
        // A fifth of the steps insert, and so does every step while fewer than five records exist,
        // so the later branches have something to work on.
        if (what < 20 || m.recs.size() < 5) {
            const int32_t k1 = rnd(8);
            const int8_t kn = int8_t(rnd(3) - 1);  // -1: no currency change
            const int32_t id = nextId++;
            ASSERT_EQ(f.insert(makeRow(id, k1), kn), 0);
            ModelRec r{id, k1, m.nextSeq++};
            m.recs[id] = r;
            // With key number -1 the cursor must stay where it was, so the model does not move and
            // the position remains unknown until a later read.
            if (kn >= 0) {
                m.land(m.recs[id], kn);
                m.recs[id].pos = f.position();
            }
            continue;
        }
        if (what < 30 && m.onRecord) {
            const int32_t k1 = rnd(8);
            ASSERT_EQ(f.update(makeRow(m.curId, k1), int8_t(m.keyNo)), 0);
            ModelRec& r = m.recs[m.curId];
            // A changed k1 puts the record at the end of its new group, hence the new seq. The
            // same value again leaves it in its place.
            if (r.k1 != k1) {
                r.k1 = k1;
                r.seq = m.nextSeq++;
            }
            // The cursor goes with the record. If k1 went from 2 to 6 under key 1, the next step
            // continues from the new place.
            m.at = m.keyOf(r, m.keyNo);
            continue;
        }
        if (what < 38 && m.onRecord) {
            f.keyNo = int8_t(m.keyNo);
            ASSERT_EQ(f.remove(), 0);
            m.recs.erase(m.curId);
            // at is kept on purpose, because a following next or previous starts from the place of
            // the removed record.
            m.onRecord = false;
            continue;
        }
        if (what < 45) {
            std::vector<const ModelRec*> known;
            for (const auto& kv : m.recs)
                if (kv.second.pos)
                    known.push_back(&kv.second);
            if (known.empty())
                continue;
            // A position alone brings the cursor to the record, under whichever key is drawn here;
            // next and previous then follow that key.
            const ModelRec r = *known[size_t(rnd(int(known.size())))];
            f.keyNo = int8_t(rnd(2));
            ASSERT_EQ(f.getDirect(r.pos), 0);
            EXPECT_EQ(i32(f.data(), 0), r.id);
            m.land(m.recs[r.id], f.keyNo);
            continue;
        }
        // Next and previous appear three times each, so nearly half of the reads are steps from
        // the cursor, where errors after updates and removals would show.
        static const int ops[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 6, 7, 6, 7};
        const int op = ops[rnd(13)];
        // Steps have to stay on the cursor's key; the other reads may choose either one.
        int k = m.keyNo;
        if (op != 6 && op != 7)
            k = rnd(2);
        // The range goes beyond the stored data: ids from 0 to one past the next free id, and -1
        // for k1, whose stored values are 0 to 7.
        const int32_t v = k == 0 ? rnd(nextId + 2) : rnd(9) - 1;
        if ((op == 6 || op == 7) && !m.positioned)
            continue;
        const ModelRec* hit = m.find(op, k, v);
        f.keyNo = int8_t(k);
        std::memset(f.key, 0, 256);
        std::memcpy(f.key, &v, 4);
        const int16_t st = f.get(int16_t(op));
        // A failed read does not move the model's cursor. If it moved the engine's, a later next
        // or previous would disagree. Only "equal" reports 4 for a missing key; the others run out
        // with 9.
        if (!hit) {
            EXPECT_EQ(st, op == 5 ? 4 : 9) << "op " << op;
            continue;
        }
        ASSERT_EQ(st, 0) << "op " << op << " key " << k << " value " << v;
        ASSERT_EQ(i32(f.data(), 0), hit->id) << "op " << op << " key " << k << " value " << v;
        m.land(*hit, k);
        // Each successful read makes the position known for later reads by position.
        m.recs[hit->id].pos = f.position();
    }
    ASSERT_EQ(client.end(), 0);
    EXPECT_EQ(f.records(), int32_t(m.recs.size()));
}

}  // namespace
