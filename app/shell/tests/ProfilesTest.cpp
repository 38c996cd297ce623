// Shortcuts, auto-start lists and favourites of program users: their stream formats, the
// merging of the two favourite scopes, and their storage in real databases across a restart.

#include "app/program/Programm.h"
#include "app/shell/ProgProfiles.h"
#include "app/shell/ProgUtilsUI.h"
#include "app/shell/SharedProfiles.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/ProfileMgr.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QBuffer>
#include <QtGui/QAction>

#include <gtest/gtest.h>

namespace {

// Keeps the list's own index order, so a comparison with a QStringList checks sorting as well as
// content.
QStringList ShortCutNames(const TMenuShortCuts& sc)
{
    QStringList names;
    for (int i = 0; i < sc.Count(); ++i)
        names << sc.Name(i);
    return names;
}

// Names come out as stored, including the leading "@" of a reference. The lists are unsorted, so
// position counts in the comparisons.
QStringList DisplayNames(const TMenuFavoriten& f)
{
    QStringList names;
    for (int i = 0; i < f.Count(); ++i)
        names << f.Name(i);
    return names;
}

// The stream holds a count and the names, then a second count and the values, paired by position.
// Reading sorts the names to miA, miM, miZ. If the values stayed in stream order, miZ would end up
// with 0x2042, the third value, instead of its own 0x4041.
TEST(ProfileLists, ShortCutValuesFollowTheirNamesThroughTheSortedStream)
{
    // Written in a foreign order: each value must come back with its own name.
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    WriteLongintToStream(3, b);
    for (const char* n : {"miZ", "miA", "miM"})
        WriteStringToStreamLen(QString::fromLatin1(n), b);
    WriteLongintToStream(3, b);
    for (int v : {0x4041 /* Ctrl+A */, 0x70 /* F1 */, 0x2042 /* Shift+B */})
        WriteLongintToStream(v, b);
    b.close();
    // Reopening puts the position back to 0, so reading starts at the first count.
    b.open(QIODevice::ReadOnly);
    TMenuShortCuts sc;
    sc.Read(b);
    EXPECT_EQ(ShortCutNames(sc), (QStringList {"miA", "miM", "miZ"}));
    EXPECT_EQ(sc.ShortCut(sc.IndexOf("miZ")), 0x4041);
    EXPECT_EQ(sc.ShortCut(sc.IndexOf("miA")), 0x70);
    EXPECT_EQ(sc.ShortCut(sc.IndexOf("miM")), 0x2042);
}

// One name is followed by two values. Values are matched to names by position, so unequal counts
// leave no valid pairing and Read throws.
TEST(ProfileLists, ShortCutStreamWithDifferentCountsFailsTheAssertion)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    WriteLongintToStream(1, b);
    WriteStringToStreamLen(QStringLiteral("miA"), b);
    WriteLongintToStream(2, b);
    WriteLongintToStream(1, b);
    WriteLongintToStream(2, b);
    b.close();
    b.open(QIODevice::ReadOnly);
    TMenuShortCuts sc;
    EXPECT_THROW(sc.Read(b), EAssertionFailed);
}

// The target wins on a clash: miA keeps 1 although the source offers 2 under MIA, while miB is new
// and arrives with 3. A null source is an assertion failure, not an empty merge.
TEST(ProfileLists, MergingKeepsOwnShortCutsAndAddsMissingOnes)
{
    TMenuShortCuts target, source;
    target.SetShortCut("miA", 1);
    source.SetShortCut("MIA", 2);  // the same entry: names compare without case
    source.SetShortCut("miB", 3);
    target.AddMenueShortCuts(&source);
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(target.ShortCut(target.IndexOf("miA")), 1);
    EXPECT_EQ(target.ShortCut(target.IndexOf("miB")), 3);
    EXPECT_THROW(target.AddMenueShortCuts(nullptr), EAssertionFailed);
}

// The action's object name is the key of the entry. Adding the same action again after its
// shortcut was cleared removes the entry instead of storing an empty value, so IndexOf answers -1.
TEST(ProfileLists, ActionWithoutShortCutDropsItsEntry)
{
    TMenuShortCuts sc;
    QAction a;
    a.setObjectName("miSachkonto");
    a.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    sc.AddMenuShortCut(&a);
    EXPECT_EQ(sc.ShortCut(sc.IndexOf("miSachkonto")), 0x4000 | 'K');
    a.setShortcut(QKeySequence());
    sc.AddMenuShortCut(&a);
    EXPECT_EQ(sc.IndexOf("miSachkonto"), -1);
}

// The value is a key code in the low byte plus modifier bits: 0x2000 for Shift, 0x4000 for Ctrl,
// 0x8000 for Alt. Shift+Ctrl+Delete is thus 0x2000 + 0x4000 + 0x2E = 0x602E. Stored shortcuts use
// this form, so both directions have to agree.
TEST(ProfileLists, ShortCutValuesConvertBothWays)
{
    struct Case {
        QKeySequence seq;
        int value;
    };
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_R), 0x4052},
        {QKeySequence(Qt::ALT | Qt::Key_F10), 0x8079},
        {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Delete), 0x602E},
        {QKeySequence(Qt::Key_F12), 0x7B},
        {QKeySequence(Qt::CTRL | Qt::Key_5), 0x4035},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeySequenceToShortCut(c.seq), c.value) << c.seq.toString().toStdString();
        EXPECT_EQ(ShortCutToKeySequence(c.value), c.seq) << c.value;
    }
}

// The result of a toggle is the new state: true after adding, false after removing. Names compare
// without case.
TEST(ProfileLists, AutoStartToggles)
{
    TFormAutoStart as;
    EXPECT_TRUE(as.ToggleAutoStart("miB"));
    EXPECT_TRUE(as.ToggleAutoStart("miA"));
    EXPECT_TRUE(as.IsChecked("MIA"));
    EXPECT_FALSE(as.ToggleAutoStart("miA"));
    EXPECT_FALSE(as.IsChecked("miA"));
    TFormAutoStart other;
    other.ToggleAutoStart("miB");
    other.ToggleAutoStart("miC");
    // At this point the list holds miB alone. Merging miB and miC gives two entries, since the
    // shared name is not added twice.
    as.AddFormAutoStart(&other);
    EXPECT_EQ(as.Count(), 2);
}

// An identifier is a letter for the kind, the number for kinds other than menu, an "F", and then
// the name: faExport with 12 and "Lohn" gives "E12FLohn".
TEST(FavouriteIdentifiers, KeyAndDisplayName)
{
    EXPECT_EQ(ProgUtilsUI::MenuPunktKennung("miSachkonto", faMenu, 0), "MFmiSachkonto");
    EXPECT_EQ(ProgUtilsUI::MenuPunktKennung("Lohn", faExport, 12), "E12FLohn");
    EXPECT_EQ(ProgUtilsUI::MenuPunktKennung("Bank", faImport, 3), "I3FBank");
    EXPECT_EQ(ProgUtilsUI::MenuPunktKennung("Standard", faDrucken, 7), "D7FStandard");
    // The prefix is cut off when it is complete. "EFx" lacks the number, "E12x" lacks the "F", and
    // "M" ends too early, so these come back unchanged.
    const std::pair<const char*, const char*> names[] = {
        {"MFmiSachkonto", "miSachkonto"}, {"E12FLohn", "Lohn"}, {"D7FStandard", "Standard"},
        {"EFx", "EFx"}, {"E12x", "E12x"}, {"Xyz", "Xyz"}, {"M", "M"},
    };
    for (const auto& [id, name] : names)
        EXPECT_EQ(ProgUtilsUI::MenuPunktName(id), name) << id;
}

// With no handler set the call reports false. Once one is set, it receives the text and its own
// result is passed back.
TEST(FavouriteIdentifiers, ToggleGoesToTheRegisteredMainWindowOnly)
{
    EXPECT_FALSE(ProgUtilsUI::MenuPunktAusfuehren("x", faExport, 1, false));
    QString seen;
    ProgUtilsUI::SetFavoritUmschalten([&](const QString& t, TFavoritenart, int32_t, bool) {
        seen = t;
        return true;
    });
    EXPECT_TRUE(ProgUtilsUI::MenuPunktAusfuehren("x", faExport, 1, false));
    EXPECT_EQ(seen, "x");
    // The handler outlives this function if left in place, and it holds a reference to the local
    // variable seen. It has to be taken out before that variable goes away.
    ProgUtilsUI::SetFavoritUmschalten({});
}

// The names are added out of alphabetical order, so sorting them without their colours would show
// up as a swap of 4 and 1. Setting miM to -1 takes its mark away; -1 is also the answer for a name
// with no mark.
TEST(FavouriteLists, ColourMarksKeepTheirNamesAcrossTheStream)
{
    TKontextMenu km;
    km.AddMenuColor("miZ", 4);
    km.AddMenuColor("miA", 1);
    km.AddMenuColor("miM", 0);
    km.AddMenuColor("miM", -1);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    km.Write(b);
    b.close();
    b.open(QIODevice::ReadOnly);
    TKontextMenu back;
    back.Read(b);
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.FindColorByName("miZ"), 4);
    EXPECT_EQ(back.FindColorByName("miA"), 1);
    EXPECT_EQ(back.FindColorByName("miM"), -1);
}

// ToggleFavoriten reports the place of the new entry through idx, 1 for the second one. Moving
// takes the old index, then the new one. With two entries the valid targets are 0 and 1, so 2
// asserts, whereas removing at index 5 is silently ignored.
TEST(FavouriteLists, MovingOutsideTheListFailsTheAssertion)
{
    TMenuFavoriten f;
    int idx = -1;
    f.ToggleFavoriten("MFa", faMenu, idx, 0);
    f.ToggleFavoriten("MFb", faMenu, idx, 0);
    EXPECT_EQ(idx, 1);
    f.EintragVerschieben(1, 0);
    EXPECT_EQ(DisplayNames(f), (QStringList {"MFb", "MFa"}));
    EXPECT_THROW(f.EintragVerschieben(0, 2), EAssertionFailed);
    f.RemoveMenuByIndex(5);
    EXPECT_EQ(f.Count(), 2);
}

// A leading "@" marks a reference to a favourite of the other scope. The source's plain MFa turns
// the target's @MFa into an own entry at the same place, @MFx is skipped because references are
// not carried over, and E4FLohn is appended with its number 4.
TEST(FavouriteLists, MergingTurnsReferencesIntoOwnEntries)
{
    TMenuFavoriten target, source;
    target.Append("@MFa", {faMenu, 0});
    target.Append("MFb", {faMenu, 0});
    source.Append("MFa", {faMenu, 0});
    source.Append("@MFx", {faMenu, 0});
    source.Append("E4FLohn", {faExport, 4});
    target.AddMenuFavoriten(&source);
    EXPECT_EQ(DisplayNames(target), (QStringList {"MFa", "MFb", "E4FLohn"}));
    EXPECT_EQ(target.Entry(2).fID, 4);
}

// The proxy over the two scopes of a logged-in user.
class FavouriteProxy : public shelltest::ShellDatabases {
protected:
    // The order matters: the user is added to the databases the base class prepares, and
    // FavoritenLaden loads for CurrentUserID, so that has to be set first.
    void SetUp() override
    {
        ShellDatabases::SetUp();
        CurrentUserID = AddUser("ANNA");
        ProgProfiles::FavoritenLaden();
    }
    // Undoes SetUp in reverse, releasing the lists while the databases are still there.
    // CurrentUserID is global and would otherwise carry over into the next test.
    void TearDown() override
    {
        ProgProfiles::FavoritenFreigeben();
        CurrentUserID = 0;
        ShellDatabases::TearDown();
    }
    // The client's list; like prog() it dereferences a pointer and is valid between FavoritenLaden
    // and FavoritenFreigeben.
    TMenuFavoriten& client() { return *ProgProfiles::Favoriten(psCurrent); }
    TMenuFavoriten& prog() { return *ProgProfiles::Favoriten(psApp); }
    TMenuFavoritenProxy& proxy() { return *ProgProfiles::MenuFavoritenProxy(); }
    // True means the mark was newly set in the chosen scope. Dropping a mark gives false, and so
    // does turning an own entry into a reference or back. The index is not needed here.
    bool toggle(const QString& n, bool global)
    {
        int index = -1;
        return proxy().ToggleFavoriten(n, faMenu, index, global, 0);
    }
};

TEST_F(FavouriteProxy, GlobalMarkOnAnOwnFavouriteKeepsOneEntryAndLaterBecomesAReference)
{
    EXPECT_TRUE(toggle("MFa", false));
    EXPECT_TRUE(toggle("MFa", true));
    // The own entry already shows the favourite, so the global mark adds no @MFa beside it.
    EXPECT_EQ(DisplayNames(client()), QStringList {"MFa"});
    EXPECT_EQ(DisplayNames(prog()), QStringList {"MFa"});
    // Toggled as client favourite afterwards: the plain entry turns into the reference.
    EXPECT_FALSE(toggle("MFa", false));
    // The global mark still stands, so the favourite must stay visible and cannot simply disappear
    // from the client's list.
    EXPECT_EQ(DisplayNames(client()), QStringList {"@MFa"});
    EXPECT_TRUE(proxy().IsChecked("MFa", true));
    // And back: the reference becomes the client's own entry at the same place.
    EXPECT_FALSE(toggle("MFa", false));
    EXPECT_EQ(DisplayNames(client()), QStringList {"MFa"});
    // Dropping the global mark leaves the own entry.
    EXPECT_FALSE(toggle("MFa", true));
    EXPECT_EQ(DisplayNames(client()), QStringList {"MFa"});
    EXPECT_EQ(prog().Count(), 0);
}

// Here the client has no entry of its own, so the global mark places a reference in its list and
// takes it out again when dropped. ItemName hides the "@" that the stored name carries.
TEST_F(FavouriteProxy, GlobalFavouriteAppearsAsReferenceAndGoesWithIt)
{
    EXPECT_TRUE(toggle("MFg", true));
    EXPECT_EQ(DisplayNames(client()), QStringList {"@MFg"});
    EXPECT_EQ(proxy().ItemName(0), "MFg");
    EXPECT_FALSE(toggle("MFg", true));
    EXPECT_EQ(client().Count(), 0);
}

TEST_F(FavouriteProxy, RemovingFromTheDisplayNeverRemovesAReference)
{
    toggle("MFa", false);
    toggle("MFa", true);
    toggle("MFb", true);  // reference @MFb
    toggle("MFc", false);
    ASSERT_EQ(DisplayNames(client()), (QStringList {"MFa", "@MFb", "MFc"}));
    // Index 1 is @MFb and stays. Index 0 is the own MFa, which is still marked globally and so
    // becomes @MFa. The list therefore keeps its three entries and index 2 is still MFc, which has
    // no global mark and goes.
    proxy().RemoveMenuByIndex(1);
    proxy().RemoveMenuByIndex(0);
    proxy().RemoveMenuByIndex(2);
    EXPECT_EQ(DisplayNames(client()), (QStringList {"@MFa", "@MFb"}));
}

// Appending directly to the lists bypasses the proxy and creates the mismatch. @MFgone has no
// global counterpart and is dropped, @MFown goes because the own MFown already stands for it, and
// MFnew is missing and gets a reference at the end.
TEST_F(FavouriteProxy, ReconcilingDropsStaleReferencesAndAppendsMissingOnes)
{
    client().Append("@MFgone", {faMenu, 0});
    client().Append("MFown", {faMenu, 0});
    client().Append("@MFown", {faMenu, 0});
    prog().Append("MFown", {faMenu, 0});
    prog().Append("MFnew", {faMenu, 0});
    proxy().Abgleichen();
    EXPECT_EQ(DisplayNames(client()), (QStringList {"MFown", "@MFnew"}));
}

// Storage in the databases.
class StoredProfiles : public shelltest::ShellDatabases {
protected:
    // The tests load different lists, so both groups are released here, before the databases go.
    void TearDown() override
    {
        ProgProfiles::FavoritenFreigeben();
        SharedProfiles::FreeLists();
        CurrentUserID = 0;
        ShellDatabases::TearDown();
    }
};

TEST_F(StoredProfiles, ShortCutsAutoStartAndFavouritesSurviveARestart)
{
    const int anna = AddUser("ANNA");
    const int bert = AddUser("BERT");
    CurrentUserID = anna;
    SharedProfiles::ShortCutsLaden();
    ASSERT_NE(SharedProfiles::ShortCuts(), nullptr);
    SharedProfiles::ShortCuts()->SetShortCut("miSachkonto", 0x4000 | 'K');
    SharedProfiles::AutoStart()->ToggleAutoStart("miBuchenBuchungserfassung");
    SharedProfiles::ShortCutsSpeichern();
    ProgProfiles::FavoritenLaden();
    int idx = -1;
    ProgProfiles::MenuFavoritenProxy()->ToggleFavoriten("MFmiSachkonto", faMenu, idx, false, 0);
    ProgProfiles::MenuFavoritenProxy()->ToggleFavoriten("MFmiEnde", faMenu, idx, true, 0);
    ProgProfiles::KontextMenuProxy()->AddMenuColor("miSachkonto", 2);
    ProgProfiles::FavoritenSpeichern();
    // Both groups of lists are released so that the values checked after the restart come from
    // storage and not from memory.
    ProgProfiles::FavoritenFreigeben();
    SharedProfiles::FreeLists();

    Restart();

    SharedProfiles::ShortCutsLaden();
    EXPECT_EQ(SharedProfiles::ShortCuts()->ShortCut(SharedProfiles::ShortCuts()->IndexOf("miSachkonto")), 0x4000 | 'K');
    EXPECT_TRUE(SharedProfiles::AutoStart()->IsChecked("miBuchenBuchungserfassung"));
    ProgProfiles::FavoritenLaden();
    EXPECT_EQ(DisplayNames(*ProgProfiles::Favoriten(psCurrent)), (QStringList {"MFmiSachkonto", "@MFmiEnde"}));
    EXPECT_TRUE(ProgProfiles::MenuFavoritenProxy()->IsChecked("MFmiEnde", true));
    EXPECT_EQ(ProgProfiles::KontextMenuProxy()->FindColorByName("miSachkonto"), 2);

    // Another user has none of it.
    ProgProfiles::FavoritenFreigeben();
    CurrentUserID = bert;
    SharedProfiles::ShortCutsLaden();
    EXPECT_EQ(SharedProfiles::ShortCuts()->Count(), 0);
    ProgProfiles::FavoritenLaden();
    // The global mark on miEnde is kept per user as well. If it were shared, it could turn up here
    // as a reference.
    EXPECT_EQ(ProgProfiles::MenuFavoritenProxy()->Count(), 0);
}

// Forty long entries make a large profile, which is then overwritten by a single short one. Old
// bytes left behind the new end would be taken for auto-start data on the next load.
TEST_F(StoredProfiles, ShorterListLeavesNoStaleBytes)
{
    CurrentUserID = AddUser("ANNA");
    SharedProfiles::ShortCutsLaden();
    for (int i = 0; i < 40; ++i)
        SharedProfiles::ShortCuts()->SetShortCut(QStringLiteral("miEintragMitLangemNamen%1").arg(i), 0x4041 + i % 20);
    SharedProfiles::AutoStart()->ToggleAutoStart("miA");
    SharedProfiles::ShortCutsSpeichern();
    SharedProfiles::ShortCuts()->Clear();
    SharedProfiles::ShortCuts()->SetShortCut("miB", 0x70);
    SharedProfiles::AutoStart()->Clear();
    SharedProfiles::ShortCutsSpeichern();
    {
        // A name takes a four-byte length and its characters, so the sum is 4 + 7 + 4 + 4 + 4 = 23
        // bytes.
        TSharedProfile p(psApp, SharedProfiles::KindShortCuts, CurrentUserID, QString());
        // count + name + count + value + empty auto-start count
        EXPECT_EQ(p.stream()->size(), 4 + (4 + 3) + 4 + 4 + 4);
    }
    SharedProfiles::ShortCutsLaden();
    EXPECT_EQ(SharedProfiles::ShortCuts()->Count(), 1);
    EXPECT_EQ(SharedProfiles::AutoStart()->Count(), 0);
}

// The stream ends right after the shortcuts, 19 bytes without the auto-start count that
// ShortCutsSpeichern writes. Loading has to treat the missing part as an empty list.
TEST_F(StoredProfiles, ProfileHoldingOnlyShortCutsLoadsWithEmptyAutoStart)
{
    CurrentUserID = AddUser("ANNA");
    {
        TSharedProfile p(psApp, SharedProfiles::KindShortCuts, CurrentUserID, QString());
        TMenuShortCuts sc;
        sc.SetShortCut("miA", 0x70);
        // No save call follows: the stream must be stored by the time p is destroyed at the end of
        // the block, because ShortCutsLaden then reads the same profile.
        sc.Write(*p.stream());
    }
    SharedProfiles::ShortCutsLaden();
    EXPECT_EQ(SharedProfiles::ShortCuts()->Count(), 1);
    EXPECT_EQ(SharedProfiles::AutoStart()->Count(), 0);
}

TEST_F(StoredProfiles, MergeKeepsTheTargetsShortCutAndCopyReplacesIt)
{
    const int anna = AddUser("ANNA");
    const int bert = AddUser("BERT");
    // Loads, changes and saves, so a second call for the same user adds to what is stored.
    auto store = [](int user, const char* name, int value) {
        SharedProfiles::ShortCutsLadenFuer(user, true);
        SharedProfiles::ShortCuts()->SetShortCut(QString::fromLatin1(name), value);
        SharedProfiles::ShortCutsSpeichernFuer(user, true);
    };
    // Loads anew each time, because ShortCuts() refers to the user loaded last. A missing name
    // gives -1.
    auto valueOf = [](int user, const char* name) {
        SharedProfiles::ShortCutsLadenFuer(user, true);
        const int i = SharedProfiles::ShortCuts()->IndexOf(QString::fromLatin1(name));
        return i < 0 ? -1 : SharedProfiles::ShortCuts()->ShortCut(i);
    };
    store(anna, "miA", 0x70);
    store(anna, "miB", 0x71);
    store(bert, "miA", 0x72);
    // Distributing merges: bert keeps 0x72 for miA and gains miB.
    SharedProfiles::ShortCutsVerteilen(anna, bert, true, false, false);
    EXPECT_EQ(valueOf(bert, "miA"), 0x72);
    EXPECT_EQ(valueOf(bert, "miB"), 0x71);
    store(bert, "miC", 0x73);
    // Copying replaces bert's whole list: miA takes anna's 0x70, and miC, which anna lacks, is
    // gone.
    SharedProfiles::ShortCutsKopieren(anna, bert, true, false, false);
    EXPECT_EQ(valueOf(bert, "miA"), 0x70);
    EXPECT_EQ(valueOf(bert, "miC"), -1);
}

TEST_F(StoredProfiles, ImportForNoUserChangesNothing)
{
    const int anna = AddUser("ANNA");
    SharedProfiles::ShortCutsLadenFuer(anna, true);
    SharedProfiles::ShortCuts()->SetShortCut("miA", 0x70);
    SharedProfiles::ShortCutsSpeichernFuer(anna, true);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    SharedProfiles::ShortCutsExportieren(anna, b);
    b.close();
    const int bert = AddUser("BERT");
    b.open(QIODevice::ReadOnly);
    // User 0 stands for nobody, so the import must not reach bert or fail.
    SharedProfiles::ShortCutsImportieren(0, b, true, true, true);
    SharedProfiles::ShortCutsLadenFuer(bert, true);
    EXPECT_EQ(SharedProfiles::ShortCuts()->Count(), 0);
    // Rewinds the buffer, as the first import may have read from it. The import for bert then
    // shows that the data itself was usable.
    b.seek(0);
    SharedProfiles::ShortCutsImportieren(bert, b, true, false, true);
    SharedProfiles::ShortCutsLadenFuer(bert, true);
    EXPECT_EQ(SharedProfiles::ShortCuts()->IndexOf("miA"), 0);
}

// psCurrent needs dbMandant. Opening a profile directly throws without it, whereas FavoritenLaden
// returns quietly and leaves a proxy that can still be asked whether it is loaded.
TEST_F(StoredProfiles, ProfileOfAClosedScopeAbortsTheTransaction)
{
    delete dbMandant;
    dbMandant = nullptr;
    EXPECT_THROW(TSharedProfile(psCurrent, 100, 1, QString()), EAbortWithTransaction);
    // Without a client nothing is loaded.
    ProgProfiles::FavoritenLaden();
    EXPECT_FALSE(ProgProfiles::MenuFavoritenProxy()->Loaded());
}

// CreateProfile must deliver the registered TSharedProfile. The first object is destroyed at the
// end of its block, which stores the 77 before the second one reads it.
TEST_F(StoredProfiles, RegisteredClassServesTheFormFramework)
{
    // The program's start registers the class.
    Programm::Installieren();
    const int anna = AddUser("ANNA");
    {
        std::unique_ptr<TProfile> p(CreateProfile(psApp, 255, anna, QString()));
        ASSERT_NE(p, nullptr);
        ASSERT_NE(dynamic_cast<TSharedProfile*>(p.get()), nullptr);
        WriteLongintToStream(77, *p->stream());
    }
    std::unique_ptr<TProfile> again(CreateProfile(psApp, 255, anna, QString()));
    EXPECT_EQ(ReadLongintFromStream(*again->stream()), 77);
    Programm::Entfernen();
    // The registration is global, so it is cleared for the tests that follow.
    SetProfileClass({});
}

} // namespace
