#pragma once
// Small helpers that drive the engine through its exported call, as the record layer does.

#include "engine/mkengine.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace enginetest {

struct Seg {
    uint16_t pos;  // 1-based
    uint16_t len;
    uint16_t flags;
    uint8_t type;
    uint8_t nullValue = 0;
    uint8_t acs = 0;
};

// A create specification: keys are lists of segments; ACS tables go behind the segments.
inline std::vector<uint8_t> makeSpec(uint16_t recLen, const std::vector<std::vector<Seg>>& keys,
                                     uint16_t fileFlags = 0,
                                     const std::vector<std::vector<uint8_t>>& acs = {})
{
    std::vector<uint8_t> b(2185, 0);
    MkFileSpec s{};
    s.RecordLen = recLen;
    s.PageSize = 4096;
    s.Indices = uint16_t(keys.size());
    s.FileFlags = fileFlags;
    size_t n = 0;
    for (const auto& k : keys)
        for (size_t i = 0; i < k.size(); ++i) {
            MkKeySpec& ks = s.KeyBuff[n++];
            ks.KeyPos = k[i].pos;
            ks.KeyLen = k[i].len;
            ks.KeyFlags = uint16_t(k[i].flags | MK_KEY_EXTTYPE | (i + 1 < k.size() ? MK_KEY_SEGMENTED : 0));
            ks.KeyType = k[i].type;
            ks.NullValue = k[i].nullValue;
            ks.ACSNo = k[i].acs;
            ks.KeyNo = uint8_t(&k - &keys[0]);
        }
    std::memcpy(b.data(), &s, sizeof s);
    for (size_t a = 0; a < acs.size(); ++a) {
        uint8_t* d = b.data() + 16 + n * 16 + a * 265;
        d[0] = 0xAC;
        std::memcpy(d + 1, "TESTACS ", 8);
        std::memcpy(d + 9, acs[a].data(), 256);
    }
    return b;
}

// The folder's commit log file holds a log (it stays, ended, after a commit over several files).
inline bool holdsCommitLog(const QString& folder)
{
    QFile f(folder + "/.mkengine.clog");
    return f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray("MKCLOG01");
}

inline std::vector<uint8_t> quotedName(const QString& path)
{
    const QByteArray p = "\"" + path.toUtf8() + "\"";
    std::vector<uint8_t> k(p.begin(), p.end());
    k.push_back(0);
    return k;
}

struct Client {
    uint8_t id[16] = {};
    explicit Client(int16_t no = 1)
    {
        id[12] = 'M';
        id[13] = 'P';
        std::memcpy(id + 14, &no, 2);
    }
    int16_t call(int16_t op, void* pos, void* data, int32_t* len, void* key, uint8_t keyLen, int8_t keyNo)
    {
        return BTRCALLID(op, pos, data, len, key, keyLen, keyNo, id);
    }
    int16_t create(const QString& path, std::vector<uint8_t> spec, int8_t mode = 0)
    {
        auto k = quotedName(path);
        int32_t len = int32_t(spec.size());
        return call(14, nullptr, spec.data(), &len, k.data(), uint8_t(k.size()), mode);
    }
    int16_t begin() { int32_t l = 0; return call(1319, nullptr, nullptr, &l, nullptr, 0, 0); }
    int16_t end() { int32_t l = 0; return call(20, nullptr, nullptr, &l, nullptr, 0, 0); }
    int16_t abort() { int32_t l = 0; return call(21, nullptr, nullptr, &l, nullptr, 0, 0); }
    int16_t reset() { int32_t l = 0; return call(28, nullptr, nullptr, &l, nullptr, 0, 0); }
};

// One open file (position block) of a client.
struct File {
    Client* c;
    uint8_t pos[128] = {};
    uint8_t key[256] = {};
    std::vector<uint8_t> buf;
    int32_t len = 0;
    int8_t keyNo = 0;

    explicit File(Client& client) : c(&client) {}
    int16_t open(const QString& path, int8_t mode = 0, const std::string& owner = {})
    {
        auto k = quotedName(path);
        std::vector<uint8_t> d(owner.begin(), owner.end());
        d.resize(owner.size() + 1, 0);
        int32_t l = int32_t(owner.size());
        return c->call(0, pos, d.data(), &l, k.data(), uint8_t(k.size()), mode);
    }
    int16_t close() { int32_t l = 0; return c->call(1, pos, nullptr, &l, nullptr, 0, 0); }
    int16_t insert(std::vector<uint8_t> rec, int8_t kn = 0)
    {
        buf = std::move(rec);
        len = int32_t(buf.size());
        return c->call(2, pos, buf.data(), &len, key, 255, kn);
    }
    int16_t update(std::vector<uint8_t> rec, int8_t kn = 0)
    {
        buf = std::move(rec);
        len = int32_t(buf.size());
        return c->call(3, pos, buf.data(), &len, key, 255, kn);
    }
    int16_t remove() { int32_t l = 0; return c->call(4, pos, nullptr, &l, key, 255, keyNo); }
    // A read: `op` with the key buffer as it stands; the record lands in buf.
    int16_t get(int16_t op, int32_t size = 4096)
    {
        buf.assign(size_t(size), 0);
        len = size;
        return c->call(op, pos, buf.data(), &len, key, 255, keyNo);
    }
    int16_t getByKey(int16_t op, const void* k, size_t n, int32_t size = 4096)
    {
        std::memset(key, 0, sizeof key);
        std::memcpy(key, k, n);
        return get(op, size);
    }
    uint32_t position()
    {
        uint32_t p = 0;
        int32_t l = 4;
        const int16_t st = c->call(22, pos, &p, &l, key, 255, keyNo);
        return st ? 0xFFFFFFFFu : p;
    }
    int16_t getDirect(uint32_t p, int32_t size = 4096)
    {
        buf.assign(size_t(size), 0);
        std::memcpy(buf.data(), &p, 4);
        len = size;
        return c->call(23, pos, buf.data(), &len, key, 255, keyNo);
    }
    std::vector<uint8_t> stat()
    {
        std::vector<uint8_t> s(2185, 0);
        int32_t l = 2185;
        if (c->call(15, pos, s.data(), &l, key, 0, 0) != 0)
            return {};
        s.resize(size_t(l));
        return s;
    }
    int32_t records()
    {
        auto s = stat();
        int32_t r = -1;
        if (s.size() >= 10)
            std::memcpy(&r, s.data() + 6, 4);
        return r;
    }
    std::vector<uint8_t> data() const { return {buf.begin(), buf.begin() + len}; }
};

// Creates a file with a client of its own, which then closes everything again: the file stands
// alone before a child process or another client opens it.
inline int16_t createAlone(const QString& path, std::vector<uint8_t> spec)
{
    Client c(1);
    const int16_t st = c.create(path, std::move(spec));
    c.reset();
    return st;
}

// Get equal (5, plus a lock bias) on an int32 in key 0.
inline int16_t getEqual(File& f, int32_t id, int16_t bias = 0)
{
    f.keyNo = 0;
    return f.getByKey(int16_t(5 + bias), &id, 4);
}

inline int32_t i32(const std::vector<uint8_t>& r, size_t off)
{
    int32_t v;
    std::memcpy(&v, r.data() + off, 4);
    return v;
}

// Adds a duplicate, modifiable index (key 1) on the value of id/value records.
inline int16_t addValueIndex(Client& c, File& f)
{
    MkKeySpec k{};
    k.KeyPos = 5;
    k.KeyLen = 4;
    k.KeyFlags = MK_KEY_DUP | MK_KEY_MODIFIABLE | MK_KEY_EXTTYPE;
    k.KeyType = 1;
    int32_t len = 16;
    return c.call(31, f.pos, &k, &len, nullptr, 0, 0);
}

// The ids of a fresh handle's walk over key 1, in key order.
inline std::vector<int32_t> idsByValue(Client& c, const QString& path)
{
    File g(c);
    std::vector<int32_t> ids;
    if (g.open(path) != 0)
        return ids;
    g.keyNo = 1;
    for (int16_t st = g.get(12); st == 0; st = g.get(6))
        ids.push_back(i32(g.data(), 0));
    return ids;
}

inline std::vector<uint8_t> rec(size_t size, int32_t a, const char* text = "", size_t textOff = 4)
{
    std::vector<uint8_t> r(size, 0);
    std::memcpy(r.data(), &a, 4);
    const size_t n = std::strlen(text);
    for (size_t i = textOff; i < size && i - textOff < n; ++i)
        r[i] = uint8_t(text[i - textOff]);
    return r;
}

// Record of 8 bytes: id (int32), value (int32).
inline std::vector<uint8_t> idValue(int32_t id, int32_t value)
{
    auto r = rec(8, id);
    std::memcpy(r.data() + 4, &value, 4);
    return r;
}

}  // namespace enginetest
