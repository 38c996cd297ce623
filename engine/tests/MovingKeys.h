#pragma once
// Transactions that move keys around: unique keys passed along a chain of records or swapped,
// a key deleted and inserted again, records trading duplicate chains. The choices depend on the
// transaction's number and the file's state only, so the same transactions on equal files
// leave equal files; `snapshot` is what a reader sees of one.

#include "engine/tests/EngineTestUtil.h"

#include <cstring>
#include <vector>

namespace enginetest {

// Record: id (unique key 0), group (duplicate key 1), value.
inline std::vector<uint8_t> item(int32_t id, int32_t group, int32_t value)
{
    std::vector<uint8_t> r(16, 0);
    std::memcpy(r.data(), &id, 4);
    std::memcpy(r.data() + 4, &group, 4);
    std::memcpy(r.data() + 8, &value, 4);
    return r;
}

inline std::vector<uint8_t> itemSpec()
{
    return makeSpec(16, {{{1, 4, MK_KEY_MODIFIABLE, 1}}, {{5, 4, MK_KEY_MODIFIABLE | MK_KEY_DUP, 1}}});
}

// Ids 1 to 9 hold six records, the free ones are room to move into; id 0 counts the
// transactions, and each transaction adds the record 1000 + its number.
constexpr int32_t kMovingSlots = 9;

inline bool createItems(Client& c, const QString& path)
{
    File f(c);
    bool ok = c.create(path, itemSpec()) == 0 && f.open(path) == 0 && f.insert(item(0, 0, 0)) == 0;
    for (int32_t id = 1; id <= 6 && ok; ++id)
        ok = f.insert(item(id, id % 3 + 1, 0)) == 0;
    return f.close() == 0 && ok;
}

enum class Move { Chain, Swap, Reinsert, Regroup };

// The record with key `from` gets key `to`, the group `group` (-1: unchanged) and `value`.
inline bool rekey(File& f, int32_t from, int32_t to, int32_t group, int32_t value)
{
    if (getEqual(f, from) != 0)
        return false;
    auto r = f.data();
    std::memcpy(r.data(), &to, 4);
    if (group >= 0)
        std::memcpy(r.data() + 4, &group, 4);
    std::memcpy(r.data() + 8, &value, 4);
    return f.update(r) == 0;
}

inline bool applyMove(File& f, Move m, int32_t n)
{
    std::vector<int32_t> used, unused, groups(kMovingSlots + 1, 0);
    for (int32_t id = 1; id <= kMovingSlots; ++id) {
        const int16_t st = getEqual(f, id);
        if (st == 0) {
            used.push_back(id);
            groups[size_t(id)] = i32(f.data(), 4);
        } else if (st == 4) {
            unused.push_back(id);
        } else {
            return false;
        }
    }
    if (used.size() < 2 || unused.empty())
        return false;
    const size_t nu = used.size();
    const size_t at = size_t(n);
    switch (m) {
    case Move::Chain:
        // Record k takes key k+1 while record k+1 takes key k+2 (written from the top down).
        for (size_t i = 0; i < unused.size(); ++i) {
            const int32_t top = unused[(at + i) % unused.size()];
            if (top == 1 || !groups[size_t(top - 1)])
                continue;
            for (int32_t k = top - 1, steps = 0; k >= 1 && groups[size_t(k)] && steps < 3; --k, ++steps)
                if (!rekey(f, k, k + 1, -1, n))
                    return false;
            return true;
        }
        return true;
    case Move::Swap: {
        const int32_t a = used[at % nu], b = used[(at + 2) % nu], t = unused[0];
        return rekey(f, a, t, -1, n) && rekey(f, b, a, -1, n) && rekey(f, t, b, -1, n);
    }
    case Move::Reinsert: {
        const int32_t d = used[at * 5 % nu];
        return getEqual(f, d) == 0 && f.remove() == 0 && f.insert(item(d, groups[size_t(d)] % 3 + 1, n)) == 0;
    }
    case Move::Regroup: {
        // Each goes to the end of the other's chain, the first one often from the end of its own.
        const size_t xi = (nu - 1 + at - 1) % nu;
        const int32_t x = used[xi];
        for (size_t i = 1; i < nu; ++i) {
            const int32_t y = used[(xi + i) % nu];
            if (groups[size_t(y)] != groups[size_t(x)])
                return rekey(f, x, x, groups[size_t(y)], n) && rekey(f, y, y, groups[size_t(x)], n);
        }
        return true;
    }
    }
    return false;
}

// One transaction over `count` files: the counter, a new record and the moves, in each file.
inline bool runMovingTransaction(Client& c, File* files, size_t count, const std::vector<Move>& moves)
{
    if (c.begin() != 0)
        return false;
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i) {
        File& f = files[i];
        ok = getEqual(f, 0) == 0;
        const int32_t n = ok ? i32(f.data(), 8) + 1 : 0;
        ok = ok && f.update(item(0, 0, n)) == 0 && f.insert(item(1000 + n, n % 3 + 1, n)) == 0;
        for (Move m : moves)
            ok = ok && applyMove(f, m, n);
    }
    if (!ok) {
        c.abort();
        return false;
    }
    return c.end() == 0;
}

inline int32_t transactionsIn(File& f) { return getEqual(f, 0) == 0 ? i32(f.data(), 8) : -1; }

// Both key orders with the records' contents, the physical count and the stat count.
inline std::vector<int32_t> snapshot(File& f)
{
    std::vector<int32_t> s;
    for (int8_t key : {0, 1}) {
        f.keyNo = key;
        int16_t st = f.get(12);
        for (; st == 0; st = f.get(6)) {
            const auto d = f.data();
            for (size_t off : {0, 4, 8})
                s.push_back(i32(d, off));
        }
        s.push_back(-1000 - st);
    }
    int32_t physical = 0;
    for (int16_t st = f.get(33); st == 0; st = f.get(24))
        ++physical;
    s.push_back(physical);
    s.push_back(f.records());
    f.keyNo = 0;
    return s;
}

}  // namespace enginetest
