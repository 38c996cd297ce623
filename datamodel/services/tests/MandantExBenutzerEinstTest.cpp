// The per-user settings row of the open client and its mail option in the platform settings
// store.

#include "datamodel/services/DMandantEx.h"
#include "tests/MandantTestDb.h"

#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

// Checks that a user's settings row is keyed by user id and kind, and that the Outlook mail option
// is kept in the platform settings store. The fixture redirects the store to a temporary folder,
// anmelden puts a user id into the global system info from which the keys are built, and
// gespeichert reads the stored option back past the record's own accessor. The settings object,
// the system info, the mail client hook and the store folder are global, so TearDown resets them
// before the next test.
class MandantBenutzerEinst : public ::testing::Test {
protected:
    void SetUp() override
    {
        vorher = TSettingsStore::Folder();
        TSettingsStore::SetFolder(einstellungen.path());
    }
    void TearDown() override
    {
        FreeMandantBenutzerEinstOutlook();
        FreeSystemInfo();
        TMandantBenutzerEinstRec::OutlookIstStandardMailclient = nullptr;
        TSettingsStore::SetFolder(vorher);
    }
    // Sets the id directly on the user object in memory. A test may call it again to switch users.
    static void anmelden(int32_t id)
    {
        CreateSystemInfo(QStringLiteral("/nirgends/System"));
        systemInfo->Benutzer()->fID = id;
    }
    static TRegValue gespeichert()
    {
        TRegValue v;
        TSettingsStore(TRegRoot::CurrentUser)
            .ReadValue(TMandantBenutzerEinstRec::MailSchluessel(), TMandantBenutzerEinstRec::MailWertname(), v);
        return v;
    }

    QString vorher;
    qktest::TempFolder einstellungen;
    qktest::MandantTestDb db;
};

TEST_F(MandantBenutzerEinst, TheRowOfTheLoggedInUserIsKeyedByUserAndKind)
{
    anmelden(17);
    TMandantBenutzerEinstOutlook* e = CreateMandantBenutzerEinstOutlook();
    ASSERT_EQ(e, mandantBenutzerEinstOutlook);
    // The key is the prefix, then the user id, then the kind, with no separator: 17 and
    // beaOutlook, which is 0, give 170.
    EXPECT_EQ(e->LGenKey(), QStringLiteral("Benutzereinstellungen170"));
    EXPECT_EQ(e->LSBenutzerID(), 17);
    EXPECT_EQ(e->LArt(), beaOutlook);

    int8_t keyNo = -1;
    TKeyBuffer key {};
    EXPECT_TRUE(TMandanteinstellungen::GetEinstellungExists(keyNo, key, seVOZIDivEinst, QStringLiteral("Benutzereinstellungen170")));
    int8_t makeNo = -1;
    TKeyBuffer make {};
    // MakeKeyBenutzerArt has to arrive at the same key as the lookup by text, in both key number
    // and bytes. The comparison stops at len, the used part of each buffer.
    TMandantBenutzerEinstRec::MakeKeyBenutzerArt(makeNo, make, beaOutlook, systemInfo->Benutzer());
    EXPECT_EQ(makeNo, keyNo);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(make.key), make.len),
              QByteArray(reinterpret_cast<const char*>(key.key), key.len));

    // Another user gets a row of his own; the first one's stays.
    anmelden(11);
    // No free comes in between: creating again must move the global object to the new user.
    CreateMandantBenutzerEinstOutlook();
    EXPECT_EQ(mandantBenutzerEinstOutlook->LGenKey(), QStringLiteral("Benutzereinstellungen110"));
    EXPECT_TRUE(TMandanteinstellungen::GetEinstellungExists(keyNo, key, seVOZIDivEinst, QStringLiteral("Benutzereinstellungen170")));
}

TEST_F(MandantBenutzerEinst, KeysWithAndWithoutAUser)
{
    TMandantBenutzerEinstRec r;
    r.Init();
    EXPECT_EQ(r.fEinstellung, seVOZIDivEinst);
    EXPECT_EQ(r.LGenKey(), QString());
    anmelden(17);
    // Setting the user builds the key at once, with the kind 0 that Init left.
    r.SBenutzer(systemInfo->Benutzer());
    EXPECT_EQ(r.LGenKey(), QStringLiteral("Benutzereinstellungen170"));
    r.SArt(3);
    EXPECT_EQ(r.LGenKey(), QStringLiteral("Benutzereinstellungen173"));
    EXPECT_EQ(r.LArt(), 3);
    // A null user is allowed. The key shrinks to the bare prefix although the kind is still 3.
    r.SBenutzer(nullptr);
    EXPECT_EQ(r.LSBenutzerID(), 0);
    EXPECT_EQ(r.LGenKey(), QStringLiteral("Benutzereinstellungen"));
    EXPECT_EQ(r.LBenutzer(), nullptr) << "id 0 names no user";
    r.SArt(0);
    EXPECT_EQ(r.LGenKey(), QStringLiteral("Benutzereinstellungen")) << "no user: the kind joins no key";
    // The logged-in user's view keys itself without a row being read.
    TMandantBenutzerEinstOutlook o;
    EXPECT_EQ(o.GetGenKey(), QStringLiteral("Benutzereinstellungen170"));
    FreeSystemInfo();
    // The same object now gives the bare prefix, so its key follows the current system info
    // instead of being remembered.
    EXPECT_EQ(o.GetGenKey(), QStringLiteral("Benutzereinstellungen"));
}

TEST_F(MandantBenutzerEinst, TheMailOptionIsStoredOnFirstReadAndFollowsWrites)
{
    TMandantBenutzerEinstRec r;
    EXPECT_FALSE(r.LMailMitOutlookVersenden()) << "no Outlook on this machine";
    // The read alone must have written the value: an integer 0 is there although no setter was
    // called.
    EXPECT_EQ(gespeichert().kind, TRegDataKind::Integer);
    EXPECT_EQ(gespeichert().integer, 0);
    // Once stored, the value counts, whatever the mail client is now.
    TMandantBenutzerEinstRec::OutlookIstStandardMailclient = [] { return true; };
    EXPECT_FALSE(r.LMailMitOutlookVersenden());
    r.SMailMitOutlookVersenden(true);
    EXPECT_TRUE(r.LMailMitOutlookVersenden());
    EXPECT_EQ(gespeichert().integer, 1);
}

TEST_F(MandantBenutzerEinst, AFirstReadWithOutlookAsDefaultClientStoresTrue)
{
    TMandantBenutzerEinstRec::OutlookIstStandardMailclient = [] { return true; };
    TMandantBenutzerEinstRec r;
    EXPECT_TRUE(r.LMailMitOutlookVersenden());
    EXPECT_EQ(gespeichert().integer, 1);
}

TEST_F(MandantBenutzerEinst, AStoreThatCannotBeWrittenReadsFalseAndIgnoresWrites)
{
    // A file where the store's folder would be.
    const QString blockiert = einstellungen.file(QStringLiteral("blockiert"));
    qktest::writeAll(blockiert, "x");
    // A plain file cannot have a subfolder, so the store can never create this path.
    TSettingsStore::SetFolder(blockiert + QStringLiteral("/innen"));
    TMandantBenutzerEinstRec::OutlookIstStandardMailclient = [] { return true; };
    TMandantBenutzerEinstRec r;
    // The hook reports Outlook, so false here shows that a failed store outweighs the detected
    // mail client.
    EXPECT_FALSE(r.LMailMitOutlookVersenden());
    r.SMailMitOutlookVersenden(true);
    EXPECT_FALSE(r.LMailMitOutlookVersenden());
}

} // namespace
