#pragma once
// Version information of program files. Linux binaries carry no version resource, so ours
// carry one of their own: QK_VERSION_RESOURCE puts a fixed version record into the ELF
// section ".qk_version", and GetFileVersions reads it back from any ELF file on disk.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>

namespace VersionUtils {

// Four 16-bit numbers in one 64-bit value, major in the highest bits, so versions compare as
// plain numbers. (The engine's own TVersion record lives in the record layer.)
struct TVersion {
    uint64_t Version = 0;

    constexpr TVersion() = default;
    constexpr explicit TVersion(uint64_t v) : Version(v) { }
    constexpr TVersion(uint16_t major, uint16_t minor, uint16_t release, uint16_t build)
        : Version(uint64_t(major) << 48 | uint64_t(minor) << 32 | uint64_t(release) << 16 | build)
    {
    }
    constexpr uint32_t VersionLS() const { return uint32_t(Version); }
    constexpr uint32_t VersionMS() const { return uint32_t(Version >> 32); }
    constexpr uint16_t Build() const { return uint16_t(Version); }
    constexpr uint16_t Release() const { return uint16_t(Version >> 16); }
    constexpr uint16_t Minor() const { return uint16_t(Version >> 32); }
    constexpr uint16_t Major() const { return uint16_t(Version >> 48); }
    constexpr auto operator<=>(const TVersion&) const = default;
};

} // namespace VersionUtils

// The record in ".qk_version", laid out like the fixed file information of a version resource:
// signature 0xFEEF04BD, structure version 0x00010000, then the file and product versions as
// high and low 32-bit halves, all little-endian.
struct TVersionResource {
    uint32_t Signature;
    uint32_t StrucVersion;
    uint32_t FileVersionMS;
    uint32_t FileVersionLS;
    uint32_t ProductVersionMS;
    uint32_t ProductVersionLS;
};
static_assert(sizeof(TVersionResource) == 24);

// Once per program or shared library, at namespace scope of one source file.
#define QK_VERSION_RESOURCE(major, minor, release, build)                                               \
    extern "C" __attribute__((section(".qk_version"), used, visibility("hidden")))                    \
    const TVersionResource qk_version_resource = {                                                     \
        0xFEEF04BDu, 0x00010000u, (uint32_t(major) << 16) | uint32_t(minor),                           \
        (uint32_t(release) << 16) | uint32_t(build), (uint32_t(major) << 16) | uint32_t(minor),        \
        (uint32_t(release) << 16) | uint32_t(build)}

// False when the file has no version record or cannot be read; never raises.
bool GetFileVersions(const QString& file, uint32_t& fileVersionHigh, uint32_t& fileVersionLow,
                     uint32_t& productVersionHigh, uint32_t& productVersionLow);
bool GetFileVersions(const QString& file, uint64_t& fileVersion, uint64_t& productVersion);

QString FormatInfoLong(VersionUtils::TVersion version);  // "5.03 (Release 2 Build 117)"
QString FormatInfoShort(VersionUtils::TVersion version); // "5.03.2.117"
QString FormatVersion(VersionUtils::TVersion version);   // "5.03"

class TFileVersionInfo {
public:
    TFileVersionInfo() = default;
    explicit TFileVersionInfo(const QString& file) { Load(file); }
    // Version 0 without version record; the last-write time, or 0 when the file is missing.
    // Raises EOSError when the time of an existing file cannot be read.
    void Load(const QString& file);

    VersionUtils::TVersion version() const { return fVersion; }
    uint16_t major() const { return fVersion.Major(); }
    uint16_t minor() const { return fVersion.Minor(); }
    uint16_t release() const { return fVersion.Release(); }
    uint16_t build() const { return fVersion.Build(); }
    TDateTime dateTime() const { return fDateTime; }
    QString infoLong() const { return FormatInfoLong(fVersion); }
    QString infoShort() const { return FormatInfoShort(fVersion); }
    QString versionStr() const { return FormatVersion(fVersion); }

private:
    VersionUtils::TVersion fVersion;
    TDateTime fDateTime;
};

// The running program's version information, read on first call.
const TFileVersionInfo& EXEVersionInfo();
// False when file1 is missing, true when file2 is missing, else whether file1 is newer.
bool FileVersionCheck(const QString& file1, const QString& file2);
