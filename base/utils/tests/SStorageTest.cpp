/*
 * Exercises TStorage and TStorageStream on real files, in a temporary folder that each test makes
 * for itself. A typical test writes through one root object, releases it, and opens the same path
 * again to see what reached the disk. The release matters, because an open root holds a share lock
 * on its file. Roots opened with STGM_TRANSACTED keep changes back until Commit, while CreateNew
 * and CreateExisting work in direct mode. Raw edits of the file's bytes between two openings play
 * the part of damage and of a commit that was cut short.
 */
#include "base/utils/SStorage.h"

#include "tests/TestSupport.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// Writes at the stream's current position, so a caller that wants to append or overwrite has to
// seek first.
void writeText(TStorageStream& s, const QByteArray& text) { s.Write(text.constData(), int(text.size())); }

// Rewinds first, so the result does not depend on where an earlier write left the position.
// Afterwards the position is at the end of the stream, which StreamPositionsAndSizes relies on.
QByteArray readAllOf(TStorageStream& s)
{
    s.Seek(0, 0);
    QByteArray b(int(s.size()), '\0');
    EXPECT_EQ(s.Read(b.data(), int(b.size())), int(b.size()));
    return b;
}

TEST(SStorage, TreeOfStoragesAndStreamsSurvivesReopening)
{
    // Declared before the storages, so it is destroyed after them and the folder outlives the
    // files they hold open.
    qktest::TempFolder dir;
    const QString file = dir.file(QStringLiteral("State.ddd"));
    {
        auto root = TStorage::CreateNew(file);
        TStorageStream* s = root->CreateStream(QStringLiteral("DBState"));
        writeText(*s, "hello");
        TStorage* sub = root->CreateStorage(QStringLiteral("Sub"));
        TStorageStream* inner = sub->CreateStream(QStringLiteral("Inner"));
        writeText(*inner, QByteArray(100000, 'x'));
        root->Commit();
    }
    // The block above has ended and released the file. With the first root still alive this call
    // would throw STG_E_SHAREVIOLATION, as ShareModesExcludeOtherOpeners shows.
    auto root = TStorage::CreateExisting(file);
    EXPECT_TRUE(root->IsRootStorage());
    // The stream was created as DBState, so this also checks that OpenStream ignores case. A
    // caller may free a child itself, as the unique_ptr does here; sub and inner below are left
    // for the root to free.
    std::unique_ptr<TStorageStream> s(root->OpenStream(QStringLiteral("dbstate")));
    EXPECT_EQ(readAllOf(*s), QByteArray("hello"));
    TStorage* sub = root->OpenStorage(QStringLiteral("Sub"));
    EXPECT_FALSE(sub->IsRootStorage());
    EXPECT_EQ(sub->parent(), root.get());
    TStorageStream* inner = sub->OpenStream(QStringLiteral("Inner"));
    EXPECT_EQ(readAllOf(*inner), QByteArray(100000, 'x'));
    EXPECT_EQ(inner->GetInfo()->size(), 100000);
    EXPECT_EQ(inner->GetInfo()->sType(), stStream);
}

// Three stages on one file: B is lost because its root goes without a Commit, C is taken back
// inside a living root, and direct mode then appends to A. The final text committed+more needs
// both the committed A and the append that had no Commit.
TEST(SStorage, TransactedChangesNeedACommit)
{
    qktest::TempFolder dir;
    const QString file = dir.file(QStringLiteral("Update.ddd"));
    const uint32_t mode = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    {
        auto root = TStorage::CreateNewEx(file, mode);
        writeText(*root->CreateStream(QStringLiteral("A")), "committed");
        root->Commit();
        writeText(*root->CreateStream(QStringLiteral("B")), "lost");
    }
    {
        auto root = TStorage::CreateExistingEx(file, mode);
        EXPECT_TRUE(root->StreamExists(QStringLiteral("A")));
        EXPECT_FALSE(root->StreamExists(QStringLiteral("B")));
        writeText(*root->CreateStream(QStringLiteral("C")), "x");
        // Revert goes back to the last committed image without closing the root, so the same
        // object no longer finds C.
        root->Revert();
        EXPECT_FALSE(root->StreamExists(QStringLiteral("C")));
    }
    // direct mode writes at once
    {
        auto root = TStorage::CreateExisting(file);
        TStorageStream* a = root->OpenStream(QStringLiteral("A"));
        // Origin 2 counts from the end: the position becomes 9, the length of "committed", and the
        // new text lands behind it.
        a->Seek(0, 2);
        writeText(*a, "+more");
    }
    auto root = TStorage::CreateExistingEx(file, STGM_READ | STGM_SHARE_DENY_WRITE);
    EXPECT_EQ(readAllOf(*root->OpenStreamEx(QStringLiteral("A"), STGM_READ)), QByteArray("committed+more"));
}

// The root from CreateNew shuts out a writer and a reader alike. Once it is released, two readers
// with STGM_SHARE_DENY_WRITE can share the file, but together they keep out an opener that wants
// to write.
TEST(SStorage, ShareModesExcludeOtherOpeners)
{
    qktest::TempFolder dir;
    const QString file = dir.file(QStringLiteral("s.ddd"));
    auto first = TStorage::CreateNew(file);
    try {
        TStorage::CreateExisting(file);
        // FAIL records the failure and returns from the test, so getting here means that no
        // exception came.
        FAIL();
    } catch (const EStorageException& e) {
        EXPECT_EQ(e.ret(), STG_E_SHAREVIOLATION);
        // The message has three parts joined by CR LF: the path, the German system text, and the
        // failed call with its result code in hexadecimal. The path must come first and unchanged.
        EXPECT_EQ(e.Message(), file + QStringLiteral("\r\nDie Datei wird von einem anderen Prozess verwendet.\r\n(StgOpenStorage 80030020)"));
    }
    EXPECT_THROW(TStorage::CreateExistingEx(file, STGM_READ | STGM_SHARE_DENY_WRITE), EStorageException);
    // Gives up the exclusive lock; the two readers below would otherwise be refused like the one
    // above.
    first.reset();
    auto r1 = TStorage::CreateExistingEx(file, STGM_READ | STGM_SHARE_DENY_WRITE);
    auto r2 = TStorage::CreateExistingEx(file, STGM_READ | STGM_SHARE_DENY_WRITE);
    EXPECT_THROW(TStorage::CreateExisting(file), EStorageException);
    try {
        // The refusal comes from r1's own STGM_READ mode, so the code is STG_E_ACCESSDENIED and
        // not the share violation that r2 might suggest.
        r1->CreateStream(QStringLiteral("X"));
        FAIL();
    } catch (const EStorageException& e) {
        EXPECT_EQ(e.ret(), STG_E_ACCESSDENIED);
    }
}

// An absent file, a file of other content, a single changed byte and a cut-off end must each lead
// to an EStorageException or to readable data, never to some other exception.
TEST(SStorage, DamagedAndMissingFilesGiveClearErrors)
{
    qktest::TempFolder dir;
    try {
        TStorage::CreateExisting(dir.file(QStringLiteral("none.ddd")));
        FAIL();
    } catch (const EStorageException& e) {
        EXPECT_EQ(e.ret(), STG_E_FILENOTFOUND);
    }
    const QString junk = dir.file(QStringLiteral("junk.ddd"));
    qktest::writeAll(junk, "this is no compound file at all, just text with enough length to look at it");
    try {
        TStorage::CreateExisting(junk);
        FAIL();
    } catch (const EStorageException& e) {
        EXPECT_EQ(e.ret(), STG_E_DOCFILECORRUPT);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("beschädigt")));
    }
    // IsFileStorage answers false both for foreign content and for an absent path, so it can be
    // asked without a try block.
    EXPECT_FALSE(IsFileStorage(junk));
    EXPECT_FALSE(IsFileStorage(dir.file(QStringLiteral("none.ddd"))));

    const QString file = dir.file(QStringLiteral("ok.ddd"));
    {
        auto root = TStorage::CreateNew(file);
        writeText(*root->CreateStream(QStringLiteral("S")), QByteArray(50, 'a'));
    }
    EXPECT_TRUE(IsFileStorage(file));
    // Flip bytes in every part of the file in turn: either the older image is used or a clean error.
    const QByteArray good = qktest::readAll(file);
    for (int pos = 0; pos < good.size(); pos += 7) {
        QByteArray bad = good;
        // Each round starts from the intact bytes, so exactly one byte differs. XOR with a value
        // other than zero changes the byte whatever it held: 0x00 becomes 0x5A and 0x5A becomes
        // 0x00.
        bad[pos] = char(bad[pos] ^ 0x5A);
        qktest::writeAll(file, bad);
        try {
            auto root = TStorage::CreateExisting(file);
            std::unique_ptr<TStorageStream> s(root->OpenStream(QStringLiteral("S")));
            // a damaged newest slot falls back to the image of the previous commit
            const QByteArray data = readAllOf(*s);
            // An empty stream is a valid result, because an older image may stem from the moment
            // when S existed but nothing had been written to it.
            EXPECT_TRUE(data == QByteArray(50, 'a') || data.isEmpty()) << pos;
        } catch (const EStorageException& e) {
            // STG_E_FILENOTFOUND is accepted as well, since the file itself exists and an older
            // image may not hold S yet; then OpenStream is the call that throws.
            EXPECT_TRUE(e.ret() == STG_E_DOCFILECORRUPT || e.ret() == STG_E_FILENOTFOUND) << pos;
        }
    }
    // a truncated file
    qktest::writeAll(file, good.left(good.size() - 10));
    EXPECT_THROW(TStorage::CreateExisting(file), EStorageException);
}

TEST(SStorage, AnInterruptedCommitKeepsThePreviousImage)
{
    qktest::TempFolder dir;
    const QString file = dir.file(QStringLiteral("t.ddd"));
    const uint32_t mode = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    {
        auto root = TStorage::CreateNewEx(file, mode);
        writeText(*root->CreateStream(QStringLiteral("S")), "first");
        root->Commit();
    }
    const QByteArray committed = qktest::readAll(file);
    {
        auto root = TStorage::CreateExistingEx(file, mode);
        writeText(*root->CreateStream(QStringLiteral("S")), "second version, longer");
        root->Commit();
    }
    // the second commit's slot never reached the disk: the file has the new image but the old slots
    QByteArray torn = qktest::readAll(file);
    // Bytes 8 to 71 hold the slots that tell which image is current. Putting back those of the
    // first commit makes the file refer to "first" again, although the second image is in it too.
    // This holds only as long as Commit leaves the bytes of the previous image in place.
    torn.replace(8, 64, committed.mid(8, 64));
    qktest::writeAll(file, torn);
    auto root = TStorage::CreateExisting(file);
    EXPECT_EQ(readAllOf(*root->OpenStream(QStringLiteral("S"))), QByteArray("first"));
}

TEST(SStorage, ElementsAreEnumeratedRenamedAndDestroyed)
{
    qktest::TempFolder dir;
    auto root = TStorage::CreateNew(dir.file(QStringLiteral("e.ddd")));
    root->CreateStream(QStringLiteral("One"));
    root->CreateStorage(QStringLiteral("Folder"));
    root->CreateStream(QStringLiteral("Two"));
    TStorageSearchRec rec;
    QStringList streams;
    // The filter passes streams only, so Folder, created between One and Two, does not appear. The
    // order is that of creation.
    for (bool ok = root->FindFirst(StorageFind(stStream), rec); ok; ok = root->FindNext(rec))
        streams.append(rec.info->name());
    // Asking again after the end must still give false. FindClose comes after the last use of rec.
    EXPECT_FALSE(root->FindNext(rec));
    root->FindClose(rec);
    EXPECT_EQ(streams, QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_TRUE(root->ElemExists(QStringLiteral("One"), stStream));
    // ElemExists compares the name exactly, unlike OpenStream, which found DBState as dbstate in
    // the first test.
    EXPECT_FALSE(root->ElemExists(QStringLiteral("one"), stStream));
    EXPECT_FALSE(root->ElemExists(QStringLiteral("Folder"), stStream));
    EXPECT_TRUE(root->StorageExists(QStringLiteral("Folder")));

    root->RenameElement(QStringLiteral("One"), QStringLiteral("Uno"));
    // The target name clashes with the existing Two although the case differs: no two elements of
    // a storage may differ by case alone.
    EXPECT_THROW(root->RenameElement(QStringLiteral("Uno"), QStringLiteral("two")), EStorageException);
    EXPECT_THROW(root->CreateStream(QStringLiteral("a/b")), EStorageException);
    // Element names in a compound file have at most 31 characters, so 32 is the shortest length
    // that must be refused.
    EXPECT_THROW(root->CreateStream(QString(32, u'x')), EStorageException);
    root->DestroyElement(QStringLiteral("Two"));
    EXPECT_FALSE(root->StreamExists(QStringLiteral("Two")));
    EXPECT_THROW(root->OpenStream(QStringLiteral("Two")), EStorageException);
    TStorage* folder = root->OpenStorage(QStringLiteral("Folder"));
    // Moves and renames in one call; the source name must then be gone from the root.
    root->MoveElementTo(QStringLiteral("Uno"), *folder, QStringLiteral("Moved"));
    EXPECT_TRUE(folder->StreamExists(QStringLiteral("Moved")));
    EXPECT_FALSE(root->StreamExists(QStringLiteral("Uno")));

    auto other = TStorage::CreateNew(dir.file(QStringLiteral("copy.ddd")));
    // CopyTo takes sub-storages along with their contents, so the stream moved into Folder has to
    // turn up in the copy.
    root->CopyTo(*other);
    EXPECT_TRUE(other->OpenStorage(QStringLiteral("Folder"))->StreamExists(QStringLiteral("Moved")));
}

TEST(SStorage, StreamPositionsAndSizes)
{
    qktest::TempFolder dir;
    auto root = TStorage::CreateNew(dir.file(QStringLiteral("p.ddd")));
    TStorageStream* s = root->CreateStream(QStringLiteral("S"));
    writeText(*s, "0123456789");
    EXPECT_EQ(s->Seek(4, 0), 4);
    EXPECT_EQ(s->Seek(2, 1), 6);
    EXPECT_EQ(s->Seek(0, 2), 10);
    // A negative offset is refused even where the sum would be valid: from position 10 this one
    // would lead to 9.
    EXPECT_THROW(s->Seek(-1, 1), ERangeError);
    // 0x80000000 is 2147483648, one more than a signed 32-bit number can hold.
    EXPECT_THROW(s->Seek(0x80000000LL, 0), ERangeError);
    // The position stood at 10, behind the new end, so SetSize has to pull it back to 3.
    s->SetSize(3);
    EXPECT_EQ(s->pos(), 3);
    EXPECT_EQ(readAllOf(*s), QByteArray("012"));
    char buf[8];
    // readAllOf left the position at the end. Reading there gives 0 bytes and is no error, while a
    // negative count is one.
    EXPECT_EQ(s->Read(buf, 8), 0);
    EXPECT_THROW(s->Read(buf, -1), ERangeError);
    std::unique_ptr<TStorageStream> clone(s->CreateClone());
    EXPECT_EQ(clone->Name(), QStringLiteral("S"));
    EXPECT_EQ(clone->parent(), root.get());
    clone->Seek(0, 0);
    // The clone has its own object but shares the data: Z replaces the 0 of "012", and s reads
    // Z12.
    writeText(*clone, "Z");
    EXPECT_EQ(readAllOf(*s), QByteArray("Z12"));
    // a destroyed stream cannot be used through an old object
    root->DestroyElement(QStringLiteral("S"));
    EXPECT_THROW(s->Read(buf, 1), EStorageException);
}

TEST(SStorage, FreeingARootFreesItsOpenChildren)
{
    qktest::TempFolder dir;
    auto root = TStorage::CreateNew(dir.file(QStringLiteral("c.ddd")));
    TStorage* sub = root->CreateStorage(QStringLiteral("Sub"));
    sub->CreateStream(QStringLiteral("A"));
    root->CreateStream(QStringLiteral("B"));
    // A child freed by hand must leave its root's list of children, or the reset below would free
    // it a second time.
    delete root->OpenStream(QStringLiteral("B"));
    root.reset(); // leak checking of the sanitizer build proves the children went with it
    SUCCEED();
}

TEST(SStorage, TemporaryStorageIsDeletedOnRelease)
{
    qktest::TempFolder dir;
    const QString file = dir.file(QStringLiteral("tmp.ddd"));
    // Leaves an ordinary file at the path, so CreateTemporary starts from an existing file and its
    // deletion on release can be seen.
    TStorage::CreateNew(file).reset();
    ASSERT_TRUE(QFile::exists(file));
    TStorage::CreateTemporary(file).reset();
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
