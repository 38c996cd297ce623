/*
 * Hands out the texts, folder names, versions and installer codes of the running edition. The
 * accessors look up the constexpr record for ProductNr() and convert its UTF-16 literal to a new
 * QString on each call. The window class and the versions are returned without conversion.
 * ProductName additionally goes through the image store. ProductCodes is converted just once,
 * during static initialization, and is a writable global from then on.
 */
#include "datamodel/services/VeltaraConst.h"

#include "base/forms/DynImageStore.h"

namespace VeltaraConst {

namespace {

// The image group whose source may rename the product (a branded build registers one).
constexpr int VeltaraConstNameGroup = 2;
constexpr uint32_t VeltaraConstNameText = 2;

// One edition's values. Only this program's edition is carried; the family's other editions
// are not part of it.
struct TVeltaraConstEdition {
    // Plain literals instead of QString keep the record a compile-time constant, so it is ready
    // before ProductCodes is filled during dynamic initialization.
    const char16_t* DefaultName;
    const char16_t* ShortName;
    const char16_t* Prefix;
    const char16_t* SubDir;
    const char16_t* SystemSubDir;
    const char16_t* DataSubDir;
    const char16_t* DocSubDir;
    const char16_t* Exe;
    const char16_t* BackupSubDir;
    const char16_t* ZASSubDir;
    const char16_t* WndClass;
    VersionUtils::TVersion VersionNew;
    VersionUtils::TVersion VersionNew2;
    const char16_t* SourceSignature;
    // The value repeats the folder of SubDir literally, so a renamed program folder has to be
    // changed in both fields.
    const char16_t* IniPath;
    const char16_t* Manual;
    const char16_t* XMLConfigBaseDir;
    const char16_t* HelpNavAppID;
    // A list with fewer codes than the array holds would still compile and leave null pointers at
    // its end, which become null strings in ProductCodes.
    std::array<const char16_t*, VeltaraConstProductCodeCount> ProductCodes;
};

// The values are matched to the fields by position. Most neighbours share one type, so two swapped
// lines would compile without a message.
constexpr TVeltaraConstEdition VeltaraConstFibu {
    u"VELTARA Finanzbuchhaltung",
    u"FIBU",
    u"FB",
    u"RADare\\",
    u"FBSystem\\",
    u"FBDaten\\",
    u"Doku\\Fibu\\",
    u"Bravell.exe",
    u"FBBackup\\",
    u"FBZAS\\",
    u"TfmMainFibu",
    VersionUtils::TVersion(2001, 8, 5, 202),
    VersionUtils::TVersion(2004, 1, 5, 359),
    u"VELTARA Finanzbuchhaltung.txt",
    u"RADare\\Bravell.ini",
    u"Handbuch.pdf",
    u"FBXML\\",
    u"Fibu",
    {u"{6FA070ED-FC71-4C2A-BA59-CEA5AE8ECEE6}", u"{03166AD4-D249-4E35-B08B-C0A804D18FD9}",
     u"{C0C5C5A7-2A1C-4422-A214-996C644166E1}", u"{4FCCCB51-1E06-447F-90C7-AD4DCFE5383C}",
     u"{61ACC2CB-181E-43E0-92FD-B9174D7F8FC5}", u"{8E466B5A-DEEB-42AE-A0B0-A8631A391B17}",
     u"{89AE676D-F781-4C44-AC49-3663BF108DD7}", u"{B140F552-EC28-4D92-AC2B-6AC07D8B1A15}",
     u"{FF7C6418-2837-4403-9770-A657508EAD17}", u"{DD0ABEEB-E658-48B9-93C4-8805789C8B36}"},
};

// The table is indexed by edition number; this program fills its own slot only.
const TVeltaraConstEdition& VeltaraConstEditionOf(int edition)
{
    // Checked in debug builds only; in a release build any other number would get this same
    // record.
    Q_ASSERT(edition == 2);
    (void)edition;
    return VeltaraConstFibu;
}

const TVeltaraConstEdition& VeltaraConstCurrent() { return VeltaraConstEditionOf(ProductNr()); }

// Copies up to the terminating zero, so the literal must not contain an embedded one.
QString VeltaraConstText(const char16_t* s) { return QString::fromUtf16(s); }

std::array<QString, VeltaraConstProductCodeCount> VeltaraConstInitialCodes()
{
    std::array<QString, VeltaraConstProductCodeCount> codes;
    for (int i = 0; i < VeltaraConstProductCodeCount; ++i)
        codes[i] = VeltaraConstText(VeltaraConstCurrent().ProductCodes[i]);
    return codes;
}

} // namespace

// Static objects of other source files may be constructed earlier and would then still see empty
// strings here.
std::array<QString, VeltaraConstProductCodeCount> ProductCodes = VeltaraConstInitialCodes();

int ProductNr() { return 2; }

QString ProductName()
{
    // The store is asked on every call with the built-in name passed along, so the result can
    // differ from DefaultName.
    return TDynImageStore::GetGlb()->GetTextByID(VeltaraConstNameGroup, VeltaraConstNameText,
                                                 VeltaraConstText(VeltaraConstCurrent().DefaultName));
}

QString ProductShortName() { return VeltaraConstText(VeltaraConstCurrent().ShortName); }
QString ProductPrefix() { return VeltaraConstText(VeltaraConstCurrent().Prefix); }
QString ProductSubDir() { return VeltaraConstText(VeltaraConstCurrent().SubDir); }
QString ProductSystemSubDir() { return VeltaraConstText(VeltaraConstCurrent().SystemSubDir); }
QString ProductDataSubDir() { return VeltaraConstText(VeltaraConstCurrent().DataSubDir); }
QString ProductDocSubDir() { return VeltaraConstText(VeltaraConstCurrent().DocSubDir); }
QString ProductExe() { return VeltaraConstText(VeltaraConstCurrent().Exe); }
QString BackupSubDir() { return VeltaraConstText(VeltaraConstCurrent().BackupSubDir); }
QString ZASSubDir() { return VeltaraConstText(VeltaraConstCurrent().ZASSubDir); }
// Points straight at the literal, so the caller must not free it.
const char16_t* ProductWndClass() { return VeltaraConstCurrent().WndClass; }
VersionUtils::TVersion ProductVersionNew() { return VeltaraConstCurrent().VersionNew; }
VersionUtils::TVersion ProductVersionNew2() { return VeltaraConstCurrent().VersionNew2; }
QString ProductSourceSignature() { return VeltaraConstText(VeltaraConstCurrent().SourceSignature); }
QString ProductIniPath() { return VeltaraConstText(VeltaraConstCurrent().IniPath); }
QString ProductManual() { return VeltaraConstText(VeltaraConstCurrent().Manual); }
QString XMLConfigBaseDir() { return VeltaraConstText(VeltaraConstCurrent().XMLConfigBaseDir); }
QString HelpNavAppID() { return VeltaraConstText(VeltaraConstCurrent().HelpNavAppID); }

// The medium keeps every edition below one vendor folder.
QString ProductSourceDir() { return QStringLiteral("DudIvar\\Veltara\\") + ProductSubDir(); }
QString ProductSourceDemoData()
{
    return QStringLiteral("DudIvar\\Veltara\\") + ProductDataSubDir() + QStringLiteral("999\\");
}

} // namespace VeltaraConst
