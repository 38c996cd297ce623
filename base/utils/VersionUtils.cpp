#include "base/utils/VersionUtils.h"

#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include <sys/stat.h>

#include <cstring>

namespace {

constexpr uint32_t ResourceSignature = 0xFEEF04BDu;

// Reads count bytes at offset; false when the file is shorter.
bool readAt(QFile& f, quint64 offset, void* buffer, qint64 count)
{
    if (offset > quint64(f.size()) || quint64(count) > quint64(f.size()) - offset)
        return false;
    return f.seek(qint64(offset)) && f.read(static_cast<char*>(buffer), count) == count;
}

template <typename T>
T le(const unsigned char* p)
{
    return qFromLittleEndian<T>(p);
}

// Finds the ".qk_version" section of a little-endian ELF file (32 or 64 bit); every offset is
// checked against the file, so a damaged file simply has no version.
bool readVersionRecord(const QString& file, TVersionResource& rec)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    unsigned char eh[64];
    if (!readAt(f, 0, eh, 52) || std::memcmp(eh, "\x7f" "ELF", 4) != 0 || eh[5] != 1)
        return false;
    const bool is64 = eh[4] == 2;
    if (!is64 && eh[4] != 1)
        return false;
    if (is64 && !readAt(f, 0, eh, 64))
        return false;
    const quint64 shoff = is64 ? le<quint64>(eh + 0x28) : le<quint32>(eh + 0x20);
    const quint16 shentsize = le<quint16>(eh + (is64 ? 0x3A : 0x2E));
    const quint16 shnum = le<quint16>(eh + (is64 ? 0x3C : 0x30));
    const quint16 shstrndx = le<quint16>(eh + (is64 ? 0x3E : 0x32));
    const quint16 minEnt = is64 ? 64 : 40;
    if (shoff == 0 || shnum == 0 || shentsize < minEnt || shstrndx >= shnum)
        return false;
    struct Section { quint32 name; quint64 offset, size; };
    auto section = [&](quint16 i, Section& s) {
        unsigned char sh[64];
        if (!readAt(f, shoff + quint64(i) * shentsize, sh, minEnt))
            return false;
        s.name = le<quint32>(sh);
        s.offset = is64 ? le<quint64>(sh + 0x18) : le<quint32>(sh + 0x10);
        s.size = is64 ? le<quint64>(sh + 0x20) : le<quint32>(sh + 0x14);
        return true;
    };
    Section names;
    if (!section(shstrndx, names))
        return false;
    static const char wanted[] = ".qk_version";
    for (quint16 i = 0; i < shnum; ++i) {
        Section s;
        if (!section(i, s) || s.name >= names.size || names.size - s.name < sizeof wanted)
            continue;
        char name[sizeof wanted];
        if (!readAt(f, names.offset + s.name, name, sizeof wanted) || std::memcmp(name, wanted, sizeof wanted) != 0)
            continue;
        unsigned char raw[sizeof(TVersionResource)];
        if (s.size < sizeof raw || !readAt(f, s.offset, raw, sizeof raw))
            return false;
        rec.Signature = le<quint32>(raw);
        rec.StrucVersion = le<quint32>(raw + 4);
        rec.FileVersionMS = le<quint32>(raw + 8);
        rec.FileVersionLS = le<quint32>(raw + 12);
        rec.ProductVersionMS = le<quint32>(raw + 16);
        rec.ProductVersionLS = le<quint32>(raw + 20);
        return rec.Signature == ResourceSignature;
    }
    return false;
}

} // namespace

bool GetFileVersions(const QString& file, uint32_t& fileVersionHigh, uint32_t& fileVersionLow,
                     uint32_t& productVersionHigh, uint32_t& productVersionLow)
{
    TVersionResource rec{};
    if (!readVersionRecord(file, rec))
        return false;
    fileVersionHigh = rec.FileVersionMS;
    fileVersionLow = rec.FileVersionLS;
    productVersionHigh = rec.ProductVersionMS;
    productVersionLow = rec.ProductVersionLS;
    return true;
}

bool GetFileVersions(const QString& file, uint64_t& fileVersion, uint64_t& productVersion)
{
    uint32_t fh, fl, ph, pl;
    if (!GetFileVersions(file, fh, fl, ph, pl))
        return false;
    fileVersion = uint64_t(fh) << 32 | fl;
    productVersion = uint64_t(ph) << 32 | pl;
    return true;
}

QString FormatInfoLong(VersionUtils::TVersion v)
{
    return QStringLiteral("%1.%2 (Release %3 Build %4)")
        .arg(v.Major())
        .arg(v.Minor(), 2, 10, QLatin1Char('0'))
        .arg(v.Release())
        .arg(v.Build());
}

QString FormatInfoShort(VersionUtils::TVersion v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v.Major()).arg(v.Minor(), 2, 10, QLatin1Char('0')).arg(v.Release()).arg(v.Build());
}

QString FormatVersion(VersionUtils::TVersion v)
{
    return QStringLiteral("%1.%2").arg(v.Major()).arg(v.Minor(), 2, 10, QLatin1Char('0'));
}

void TFileVersionInfo::Load(const QString& file)
{
    fVersion = VersionUtils::TVersion();
    fDateTime = TDateTime();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    uint64_t fileVersion = 0, productVersion = 0;
    if (GetFileVersions(file, fileVersion, productVersion))
        fVersion = VersionUtils::TVersion(fileVersion);
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        RaiseLastOSError();
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    fDateTime = TDateTime::FromDateTime(written);
}

const TFileVersionInfo& EXEVersionInfo()
{
    static const TFileVersionInfo info(GetModuleFileNameStr());
    return info;
}

bool FileVersionCheck(const QString& file1, const QString& file2)
{
    if (!QFileInfo::exists(file1))
        return false;
    if (!QFileInfo::exists(file2))
        return true;
    return TFileVersionInfo(file1).version().Version > TFileVersionInfo(file2).version().Version;
}
