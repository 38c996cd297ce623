#include "base/utils/COMUtils.h"
#include "base/utils/Check.h"
#include "base/utils/FPUUtils.h"
#include "base/utils/PelkitDebugUtils.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/VersionUtils.h"
#include "base/utils/ZLibUtils.h"
#include "base/utils/Registry.h"
#include "tests/TestSupport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>

// This test program carries a version record like every binary of the suite.
QK_VERSION_RESOURCE(5, 3, 2, 117);

namespace {

using VersionUtils::TVersion;

template <typename T>
void put(QByteArray& b, qsizetype at, T v)
{
    qToLittleEndian(v, b.data() + at);
}

// A minimal 64-bit ELF file: header, the version record, the section-name table and three
// section headers (null, .shstrtab, .qk_version).
QByteArray elfWithVersion(TVersion fileVersion, TVersion productVersion)
{
    const QByteArray names("\0.shstrtab\0.qk_version\0", 23);
    QByteArray b(64, '\0');
    std::memcpy(b.data(), "\x7f" "ELF", 4);
    b[4] = 2;
    b[5] = 1;
    b[6] = 1;
    const qsizetype recAt = b.size();
    QByteArray rec(24, '\0');
    put<quint32>(rec, 0, 0xFEEF04BDu);
    put<quint32>(rec, 4, 0x00010000u);
    put<quint32>(rec, 8, fileVersion.VersionMS());
    put<quint32>(rec, 12, fileVersion.VersionLS());
    put<quint32>(rec, 16, productVersion.VersionMS());
    put<quint32>(rec, 20, productVersion.VersionLS());
    b += rec;
    const qsizetype namesAt = b.size();
    b += names;
    while (b.size() % 8)
        b += '\0';
    const qsizetype shoff = b.size();
    QByteArray sh(3 * 64, '\0');
    put<quint32>(sh, 64 + 0, 1);             // ".shstrtab"
    put<quint64>(sh, 64 + 0x18, namesAt);
    put<quint64>(sh, 64 + 0x20, names.size());
    put<quint32>(sh, 128 + 0, 11);           // ".qk_version"
    put<quint64>(sh, 128 + 0x18, recAt);
    put<quint64>(sh, 128 + 0x20, 24);
    b += sh;
    put<quint64>(b, 0x28, shoff);
    put<quint16>(b, 0x3A, 64);
    put<quint16>(b, 0x3C, 3);
    put<quint16>(b, 0x3E, 1);
    return b;
}

QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

} // namespace

TEST(Crc32, StandardCheckValuesAndStringForms)
{
    struct Case { QByteArray data; uint32_t crc; };
    const Case cases[] = {
        {QByteArray("123456789"), 0xCBF43926u},
        {QByteArray(), 0u},
        {QByteArray("a"), 0xE8B7BE43u},
        {QByteArray("The quick brown fox jumps over the lazy dog"), 0x414FA339u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CRC32Finalize(CRC32Add(CRC32Init(), c.data.constData(), c.data.size())), c.crc) << c.data.constData();
        EXPECT_EQ(CRC32Finalize(CRC32AddString(CRC32Init(), c.data)), c.crc);
    }
    // fed in pieces gives the same value
    uint32_t crc = CRC32Init();
    crc = CRC32Add(crc, "1234", 4);
    crc = CRC32Add(crc, "56789", 5);
    EXPECT_EQ(CRC32Finalize(crc), 0xCBF43926u);
    // a text feeds two bytes per character, little-endian
    const QString text = QStringLiteral("Aü");
    const QByteArray utf16("\x41\x00\xfc\x00", 4);
    EXPECT_EQ(CRC32AddString(CRC32Init(), text), CRC32Add(CRC32Init(), utf16.constData(), 4));
    EXPECT_THROW(throw ECheckError(QStringLiteral("x")), Exception);
}

TEST(ZLibFiles, CompressAndDecompressRoundTrip)
{
    qktest::TempFolder tmp;
    struct Case { const char* name; QByteArray data; };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("Buchungsjournal 2024\r\n").repeated(1000)},
        {"random 3 MiB", randomBytes(3 * 1024 * 1024 + 17, 7)}, // several 1 MiB blocks
        {"one block", QByteArray(1 << 20, 'z')},
    };
    for (const auto& c : cases) {
        const QString src = tmp.file("src"), packed = tmp.file("packed"), back = tmp.file("back");
        qktest::writeAll(src, c.data);
        CompressFile(src, packed);
        const QByteArray z = qktest::readAll(packed);
        ASSERT_GE(z.size(), 2) << c.name;
        EXPECT_EQ(uchar(z[0]), 0x78) << c.name; // zlib header, default level
        EXPECT_EQ(((uchar(z[0]) << 8) | uchar(z[1])) % 31, 0) << c.name;
        DecompressFile(packed, back);
        EXPECT_EQ(qktest::readAll(back), c.data) << c.name;
    }
    // a missing source does nothing
    CompressFile(tmp.file("missing"), tmp.file("never"));
    DecompressFile(tmp.file("missing"), tmp.file("never"));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("never")));
    qktest::writeAll(tmp.file("src"), "abc");
    EXPECT_THROW(CompressFile(tmp.file("src"), tmp.file("no/dir/x")), EFCreateError);
}

TEST(ZLibFiles, DamagedAndTruncatedStreamsRaiseClearErrors)
{
    qktest::TempFolder tmp;
    const QByteArray data = randomBytes(20000, 3) + QByteArray(20000, 'a');
    qktest::writeAll(tmp.file("src"), data);
    CompressFile(tmp.file("src"), tmp.file("good"));
    const QByteArray good = qktest::readAll(tmp.file("good"));

    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    QByteArray badChecksum = good;
    badChecksum[badChecksum.size() - 1] = char(badChecksum[badChecksum.size() - 1] ^ 1);
    const QByteArray damaged[] = {
        good.left(good.size() / 2), // truncated
        good.left(1),
        QByteArray(),               // not a stream at all
        QByteArray("plain text, no zlib"),
        flipped,
        badChecksum,
    };
    int i = 0;
    for (const QByteArray& bytes : damaged) {
        qktest::writeAll(tmp.file("bad"), bytes);
        try {
            DecompressFile(tmp.file("bad"), tmp.file("out"));
            ADD_FAILURE() << "no error for case " << i;
        } catch (const EZDecompressionError& e) {
            EXPECT_TRUE(e.Message().contains(tmp.file("bad"))) << e.Message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(tmp.file("out"))) << "case " << i;
        ++i;
    }
}

TEST(Versions, FormatsAndLayout)
{
    const TVersion v(5, 3, 2, 117);
    EXPECT_EQ(FormatInfoLong(v), QStringLiteral("5.03 (Release 2 Build 117)"));
    EXPECT_EQ(FormatInfoShort(v), QStringLiteral("5.03.2.117"));
    EXPECT_EQ(FormatVersion(v), QStringLiteral("5.03"));
    EXPECT_EQ(FormatVersion(TVersion(12, 45, 0, 0)), QStringLiteral("12.45"));
    EXPECT_EQ(v.Version, 0x0005000300020075ull);
    EXPECT_EQ(v.VersionMS(), 0x00050003u);
    EXPECT_EQ(v.VersionLS(), 0x00020075u);
    // major first: 5.3.10.0 is newer than 5.3.2.117
    EXPECT_LT(v, TVersion(5, 3, 10, 0));
    EXPECT_GT(v, TVersion(5, 2, 65535, 65535));
}

TEST(Versions, ReadFromFilesAndCompared)
{
    qktest::TempFolder tmp;
    qktest::writeAll(tmp.file("a117"), elfWithVersion(TVersion(5, 3, 2, 117), TVersion(5, 3, 0, 0)));
    qktest::writeAll(tmp.file("a116"), elfWithVersion(TVersion(5, 3, 2, 116), TVersion(5, 3, 0, 0)));
    qktest::writeAll(tmp.file("b"), elfWithVersion(TVersion(5, 3, 10, 0), TVersion(6, 0, 0, 0)));
    qktest::writeAll(tmp.file("plain"), "no program");

    uint32_t fh = 0, fl = 0, ph = 0, pl = 0;
    ASSERT_TRUE(GetFileVersions(tmp.file("b"), fh, fl, ph, pl));
    EXPECT_EQ(fh, 0x00050003u);
    EXPECT_EQ(fl, 0x000A0000u);
    EXPECT_EQ(ph, 0x00060000u);
    EXPECT_EQ(pl, 0u);
    uint64_t f64 = 0, p64 = 0;
    ASSERT_TRUE(GetFileVersions(tmp.file("a117"), f64, p64));
    EXPECT_EQ(f64, TVersion(5, 3, 2, 117).Version);
    EXPECT_EQ(p64, TVersion(5, 3, 0, 0).Version);
    EXPECT_FALSE(GetFileVersions(tmp.file("plain"), f64, p64));
    EXPECT_FALSE(GetFileVersions(tmp.file("missing"), f64, p64));

    EXPECT_TRUE(FileVersionCheck(tmp.file("a117"), tmp.file("a116")));
    EXPECT_FALSE(FileVersionCheck(tmp.file("a117"), tmp.file("b")));
    EXPECT_FALSE(FileVersionCheck(tmp.file("a117"), tmp.file("a117")));
    EXPECT_TRUE(FileVersionCheck(tmp.file("a117"), tmp.file("missing")));
    EXPECT_FALSE(FileVersionCheck(tmp.file("missing"), tmp.file("a117")));

    TFileVersionInfo info(tmp.file("a117"));
    EXPECT_EQ(info.infoLong(), QStringLiteral("5.03 (Release 2 Build 117)"));
    EXPECT_EQ(info.major(), 5);
    EXPECT_EQ(info.build(), 117);
    EXPECT_NEAR(info.dateTime().Value(), TDateTime::Now().Value(), 1.0 / 24);
    info.Load(tmp.file("plain"));
    EXPECT_EQ(info.version().Version, 0u);
    EXPECT_GT(info.dateTime().Value(), 0.0);
    info.Load(tmp.file("missing"));
    EXPECT_EQ(info.dateTime().Value(), 0.0);
}

TEST(Versions, DamagedProgramFilesHaveNoVersion)
{
    qktest::TempFolder tmp;
    const QByteArray good = elfWithVersion(TVersion(1, 2, 3, 4), TVersion(1, 2, 3, 4));
    struct Damage { const char* what; qsizetype at; int size; quint64 value; };
    const Damage damages[] = {
        {"section table beyond the end", 0x28, 8, 0xFFFFFFFFFFFF0000ull},
        {"name table index out of range", 0x3E, 2, 7},
        {"entry size too small", 0x3A, 2, 8},
        {"record offset beyond the end", 64 + 24 + 23 + 1 + 128 + 0x18, 8, 0x7FFFFFFFFFFFFFFFull},
        {"name offset beyond the table", 64 + 24 + 23 + 1 + 128, 4, 0xFFFFFFF0u},
    };
    for (const auto& d : damages) {
        QByteArray b = good;
        if (d.size == 8)
            put<quint64>(b, d.at, d.value);
        else if (d.size == 4)
            put<quint32>(b, d.at, quint32(d.value));
        else
            put<quint16>(b, d.at, quint16(d.value));
        qktest::writeAll(tmp.file("x"), b);
        uint64_t f = 0, p = 0;
        EXPECT_FALSE(GetFileVersions(tmp.file("x"), f, p)) << d.what;
    }
    // a section count far beyond the file still finds the record and reads nothing outside
    {
        QByteArray b = good;
        put<quint16>(b, 0x3C, 0xFFFF);
        put<quint32>(b, 64 + 24 + 23 + 1 + 128, 1); // the record's name now reads ".shstrtab"
        qktest::writeAll(tmp.file("many"), b);
        uint64_t f = 0, p = 0;
        EXPECT_FALSE(GetFileVersions(tmp.file("many"), f, p));
    }
    for (qsizetype cut = 0; cut < good.size(); cut += 7) {
        qktest::writeAll(tmp.file("cut"), good.left(cut));
        uint64_t f = 0, p = 0;
        EXPECT_FALSE(GetFileVersions(tmp.file("cut"), f, p)) << "cut at " << cut;
    }
}

TEST(Versions, RunningProgramCarriesItsRecord)
{
    const TFileVersionInfo& exe = EXEVersionInfo();
    EXPECT_EQ(&exe, &EXEVersionInfo());
    EXPECT_EQ(exe.infoShort(), QStringLiteral("5.03.2.117"));
    EXPECT_GT(exe.dateTime().Value(), 0.0);
}

TEST(Diagnostics, AddressesAndModules)
{
    EXPECT_EQ(ConvertAddr(reinterpret_cast<const void*>(uintptr_t(0x00401234))),
              reinterpret_cast<const void*>(uintptr_t(0x00400234)));
    EXPECT_EQ(ConvertAddr(nullptr), nullptr);

    QString module;
    uint32_t section = 99;
    uintptr_t offset = 0;
    const void* code = reinterpret_cast<const void*>(&CRC32Init);
    ASSERT_TRUE(GetLogicalAddress(code, module, section, offset));
    EXPECT_EQ(module, GetModuleFileNameStr());
    EXPECT_GE(section, 1u);
    // a second address a little further lies in the same segment, the same distance further
    QString module2;
    uint32_t section2 = 0;
    uintptr_t offset2 = 0;
    ASSERT_TRUE(GetLogicalAddress(static_cast<const char*>(code) + 16, module2, section2, offset2));
    EXPECT_EQ(section2, section);
    EXPECT_EQ(offset2, offset + 16);
    EXPECT_TRUE(GetLogicalAddress(reinterpret_cast<const void*>(&qVersion), module, section, offset));
    EXPECT_TRUE(module.contains(QLatin1String("Qt6Core")));
    int onStack = 0;
    EXPECT_THROW(GetLogicalAddress(&onStack, module, section, offset), EOSError); // the stack is no module
}

TEST(Diagnostics, SafeMemoryAccess)
{
    char src[8] = "abcdefg";
    char dst[8] = {};
    EXPECT_TRUE(ReadMem(src, dst, sizeof src));
    EXPECT_STREQ(dst, "abcdefg");
    EXPECT_TRUE(WriteMem(dst, "XY", 2));
    EXPECT_EQ(dst[0], 'X');
    EXPECT_FALSE(ReadMem(nullptr, dst, 1));
    EXPECT_FALSE(ReadMem(src, nullptr, 1));
    EXPECT_FALSE(WriteMem(nullptr, src, 1));
    const void* unmapped = reinterpret_cast<const void*>(uintptr_t(16));
    EXPECT_FALSE(ReadMem(unmapped, dst, 4));
    EXPECT_FALSE(WriteMem(const_cast<void*>(unmapped), src, 4));

    // an indirect jump through a cell resolves to the cell's content
    alignas(8) unsigned char stub[16] = {0xFF, 0x25};
#if defined(__x86_64__)
    const int32_t disp = 2; // cell at stub + 6 + 2
    std::memcpy(stub + 2, &disp, 4);
    const void* target = &dst;
    std::memcpy(stub + 8, &target, sizeof target);
    EXPECT_EQ(TranslateProcAddr(stub), target);
#endif
    unsigned char plain[8] = {0x55, 0x48, 0x89, 0xE5, 0, 0, 0, 0};
    EXPECT_EQ(TranslateProcAddr(plain), plain);
    EXPECT_EQ(TranslateProcAddr(unmapped), nullptr);
    unsigned char wild[6] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x80}; // cell far outside any mapping
    EXPECT_EQ(TranslateProcAddr(wild), nullptr);
}

namespace {
__attribute__((noinline)) int walkFromHere(std::vector<uintptr_t>& pcs)
{
    TStackFrame frame;
    InitStackFrame(reinterpret_cast<uintptr_t>(&walkFromHere),
                   reinterpret_cast<uintptr_t>(__builtin_frame_address(0)),
                   reinterpret_cast<uintptr_t>(__builtin_frame_address(0)), frame);
    while (pcs.size() < 64 && StackWalk(frame))
        pcs.push_back(frame.AddrPC);
    return int(pcs.size());
}
__attribute__((noinline)) int walkOneDeeper(std::vector<uintptr_t>& pcs) { return walkFromHere(pcs) + 0; }
} // namespace

TEST(Diagnostics, StackWalkFollowsTheCallers)
{
    std::vector<uintptr_t> pcs;
    ASSERT_GE(walkOneDeeper(pcs), 3);
    // every frame found lies in a loaded module, the first ones in this program
    for (size_t i = 0; i < 3; ++i) {
        QString module;
        uint32_t section = 0;
        uintptr_t offset = 0;
        EXPECT_TRUE(GetLogicalAddress(reinterpret_cast<const void*>(pcs[i]), module, section, offset));
        EXPECT_EQ(module, GetModuleFileNameStr()) << i;
    }
    TStackFrame none;
    InitStackFrame(0, 0, 0, none);
    EXPECT_FALSE(StackWalk(none));
}

TEST(Diagnostics, DebuggerOutputOneMessagePerWrite)
{
    QStringList got;
    SetDebuggerReceiver([&](const QString& m) { got << m; });
    DebugOutput().WriteLn(QStringLiteral("Satz 1"));
    DebugOutput().Write(QStringLiteral("ohne Umbruch"));
    DebugOutput().Write(QStringLiteral("mit CR\r"));
    DebugOutput().WriteLn();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([t] {
            for (int i = 0; i < 50; ++i)
                DebugOutput().WriteLn(QStringLiteral("T%1-%2").arg(t).arg(i));
        }));
        threads.back()->start();
    }
    for (auto& th : threads)
        th->wait();
    SetDebuggerReceiver({});
    ASSERT_EQ(got.size(), 3 + 200);
    EXPECT_EQ(got[0], QStringLiteral("Satz 1"));
    EXPECT_EQ(got[1], QStringLiteral("ohne Umbruch"));
    EXPECT_EQ(got[2], QStringLiteral("mit CR"));
    for (int i = 3; i < got.size(); ++i)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^T\\d-\\d+$")).match(got[i]).hasMatch()) << got[i].toStdString();
}

TEST(FloatingPoint, FPUInitRestoresTheStartupState)
{
    const int startRounding = std::fegetround();
    std::fesetround(FE_UPWARD);
#if defined(__x86_64__) || defined(__i386__)
    uint16_t cw = GetDefault8087CW() & ~uint16_t(0x0300); // x87 precision down to single
    __asm__ __volatile__("fldcw %0" : : "m"(cw));
#endif
    volatile double one = 1.0;
    volatile double third = one / 3.0;
    EXPECT_GT(third * 3.0, 1.0); // rounded upwards
    FPUInit();
    EXPECT_EQ(std::fegetround(), startRounding);
#if defined(__x86_64__) || defined(__i386__)
    uint16_t now = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(now));
    EXPECT_EQ(now, GetDefault8087CW());
#endif
}

TEST(ComClasses, RegisteredClassesAreFoundInTheRegistry)
{
    qktest::TempFolder store;
    TSettingsStore::SetFolder(store.path());
    const QUuid word = QUuid::fromString(QStringLiteral("{000209FF-0000-0000-C000-000000000046}"));
    const QUuid other = QUuid::fromString(QStringLiteral("{12345678-1234-1234-1234-123456789ABC}"));
    {
        TRegistry reg(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\CLSID\\{000209FF-0000-0000-C000-000000000046}\\ProgID"), true));
        reg.WriteString(QString(), QStringLiteral("Word.Application.16"));
    }
    std::fesetround(FE_DOWNWARD);
    EXPECT_EQ(CLSIDToProgID(word), QStringLiteral("Word.Application.16"));
    EXPECT_EQ(std::fegetround(), FE_TONEAREST); // floating-point state restored afterwards
    EXPECT_TRUE(IsCLSIDRegistered(word));
    std::fesetround(FE_DOWNWARD);
    EXPECT_EQ(CLSIDToProgID(other), QString());
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_FALSE(IsCLSIDRegistered(other));
    EXPECT_FALSE(IsCLSIDRegistered(QUuid()));
    TSettingsStore::SetFolder(QString());
}

TEST(Versions, RandomlyDamagedHeadersNeverReadOutside)
{
    qktest::TempFolder tmp;
    const QByteArray good = elfWithVersion(TVersion(1, 2, 3, 4), TVersion(1, 2, 3, 4));
    QRandomGenerator gen(99);
    int found = 0;
    for (int round = 0; round < 200; ++round) {
        QByteArray b = good;
        bool versionHit = false;
        for (int k = 0; k < 2; ++k) {
            const int at = gen.bounded(int(b.size()));
            versionHit = versionHit || (at >= 64 + 8 && at < 64 + 16); // the file version itself
            b[at] = char(gen.bounded(256));
        }
        qktest::writeAll(tmp.file("r"), b);
        uint64_t f = 0, p = 0;
        if (GetFileVersions(tmp.file("r"), f, p)) {
            ++found;
            if (!versionHit) {
                EXPECT_EQ(f, TVersion(1, 2, 3, 4).Version) << round;
            }
        }
    }
    EXPECT_GT(found, 0);
}
