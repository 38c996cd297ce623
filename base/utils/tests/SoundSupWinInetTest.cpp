/*
 * Checks the sound functions with a fake player program and the WinInet entries with a local
 * server socket, so neither needs sound hardware or a network. The fixture puts a script named
 * paplay at the front of PATH; the script notes its first argument in a text file, and the tests
 * compare that file with what should have been handed over. The WinInet test is one ordered
 * sequence, because the function pointers it looks at are global: they start mostly empty, are
 * bound by the first call and are emptied again by DoneWinInet.
 */
#include "base/utils/SoundSup.h"
#include "base/utils/WinInet_DYN.h"

#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QResource>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Carries the tags of a wave file, with filler where the format block would be. The explicit
// length of 4 is needed because the size field contains zero bytes, and a plain literal would end
// at the first of them.
QByteArray waveFile()
{
    QByteArray b("RIFF");
    b += QByteArray("\x24\0\0\0", 4) + "WAVEfmt " + QByteArray(24, '\x01') + "data" + QByteArray(4, '\0');
    return b;
}

// A stand-in player on the search path that notes what it was asked to play.
class FakePlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldPath = qgetenv("PATH");
        const QString script = dir.file(QStringLiteral("paplay"));
        // The script writes played.txt beside itself, which is the folder where played() looks. It
        // appends, so several calls leave several lines.
        qktest::writeAll(script, "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/played.txt\"\n");
        // Without the execute permission a search along PATH would pass the script over.
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        // In front, the script wins over an installed paplay. The old path must stay behind it,
        // since the script itself calls dirname.
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
    }
    // The environment belongs to the whole process, so a path left changed would reach the tests
    // that run later.
    void TearDown() override { qputenv("PATH", oldPath); }
    QByteArray played() const { return qktest::readAll(dir.file(QStringLiteral("played.txt"))); }
    qktest::TempFolder dir;
    QByteArray oldPath;
};

TEST_F(FakePlayer, PlaysWaveFilesOnly)
{
    const QString wav = dir.file(QStringLiteral("ding.wav"));
    qktest::writeAll(wav, waveFile());
    EXPECT_TRUE(PlayWaveFile(wav));
    // The log is read straight after the call, which works only because PlayWaveFile returns after
    // the player has finished. The newline is the one echo adds.
    EXPECT_EQ(played(), QFile::encodeName(wav) + "\n");
    EXPECT_FALSE(PlayWaveFile(dir.file(QStringLiteral("missing.wav"))));
    qktest::writeAll(dir.file(QStringLiteral("text.wav")), "no wave at all");
    EXPECT_FALSE(PlayWaveFile(dir.file(QStringLiteral("text.wav"))));
    EXPECT_FALSE(PlayWaveRes(QStringLiteral("no-such-sound")));
    EXPECT_FALSE(PlayWaveResAsync(QStringLiteral("../etc/passwd")));
    // nothing else was handed to the player
    EXPECT_EQ(played(), QFile::encodeName(wav) + "\n");
    // Stands last because the player may still be running when the call returns; its line in the
    // log could upset the comparisons above.
    EXPECT_TRUE(PlayWaveFileAsync(wav));
}

// A resource bundle in the binary format Qt registers at run time, holding one file at the
// root; the tests need no resource compiler.
QByteArray resourceBundle(const QString& name, const QByteArray& content)
{
    // Numbers are stored with the high byte first, so 20 becomes 00 00 00 14.
    auto u32 = [](QByteArray& b, quint32 v) { for (int s = 24; s >= 0; s -= 8) b.append(char((v >> s) & 0xff)); };
    auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v >> 8)); b.append(char(v & 0xff)); };
    quint32 hash = 0;
    // Must give the same hash that Qt computes for a name, or the lookup will not find the file.
    // For "ab" it runs 0x61, then 0x610 + 0x62 = 0x672; the top four bits are folded back in,
    // which leaves 28 bits.
    for (QChar c : name) {
        hash = (hash << 4) + c.unicode();
        hash ^= (hash & 0xf0000000) >> 23;
    }
    hash &= 0x0fffffff;
    QByteArray tree, data, names;
    // Both nodes take 14 bytes, so node 1 is found at offset 14 and the tree is 28 bytes long.
    u32(tree, 0), u16(tree, 2), u32(tree, 1), u32(tree, 1); // the root folder: one child, node 1
    u32(tree, 0), u16(tree, 0), u16(tree, 0), u16(tree, 1), u32(tree, 0); // the file: name 0, locale C, data 0
    u32(data, quint32(content.size()));
    data += content;
    u16(names, quint16(name.size()));
    u32(names, hash);
    for (QChar c : name)
        u16(names, c.unicode());
    QByteArray b("qres");
    u32(b, 1);
    // The header is 20 bytes: tag, version and three offsets of 4 bytes each. The tree therefore
    // starts at 20 and the data at 20 + 28 = 48, with the names behind it. The order has to match
    // the concatenation below.
    u32(b, 20), u32(b, quint32(20 + tree.size())), u32(b, quint32(20 + tree.size() + data.size()));
    return b + tree + data + names;
}

TEST_F(FakePlayer, ResourcesArePlayedFromAPrivateCopy)
{
    const QByteArray sound = waveFile() + "the program's own sound";
    // Qt keeps referring to these bytes after registration, so bundle must live until
    // unregisterResource, which is given the same pointer.
    const QByteArray bundle = resourceBundle(QStringLiteral("qk-probe-ding.wav"), sound);
    ASSERT_TRUE(QResource::registerResource(reinterpret_cast<const uchar*>(bundle.constData())));
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/qk-probe-ding.wav")));
    // another user's file under a name that could be foreseen in the shared temporary folder
    const QString planted = QDir::temp().filePath(
        QStringLiteral("qksound-%1-qk-probe-ding").arg(QCoreApplication::applicationPid()));
    qktest::writeAll(planted, waveFile() + "somebody else's sound");
    const bool ok = PlayWaveRes(QStringLiteral("qk-probe-ding"));
    QResource::unregisterResource(reinterpret_cast<const uchar*>(bundle.constData()));
    const QString copy = QString::fromLocal8Bit(played()).trimmed();
    // An empty log means that no player was started; then there is no path to read and heard stays
    // empty.
    const QByteArray heard = copy.isEmpty() ? QByteArray() : qktest::readAll(copy);
    QFile::remove(planted);
    EXPECT_TRUE(ok);
    EXPECT_EQ(heard, sound);
    // Group and others may neither list nor enter the folder of the copy, so masking its
    // permissions with these four bits must leave nothing.
    EXPECT_EQ(QFile::permissions(QFileInfo(copy).path()) & (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

// Port 0 from the zeroed address lets the system choose a free port, and getsockname then reports
// it in network byte order. The caller closes the socket.
int listeningSocket(quint16& port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(s, 4);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return s;
}

TEST(WinInet, EntriesAreBoundOnFirstUse)
{
    // at start only the loader of InternetOpen is there
    EXPECT_NE(InternetOpen, nullptr);
    EXPECT_EQ(InternetCheckConnection, nullptr);
    HINTERNET h = InternetOpen("Buchhaltung/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(h, nullptr);
    // The first call through InternetOpen has bound the other entries as well.
    ASSERT_NE(InternetQueryOption, nullptr);
    char agent[64];
    DWORD len = 4;
    EXPECT_FALSE(InternetQueryOption(h, INTERNET_OPTION_USER_AGENT, agent, &len));
    EXPECT_EQ(WinInetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The agent text has 15 characters, and the terminating zero makes 16. A buffer that is too
    // small gets the needed size back in len, so the caller can try again.
    EXPECT_EQ(len, 16u);
    len = sizeof agent;
    EXPECT_TRUE(InternetQueryOption(h, INTERNET_OPTION_USER_AGENT, agent, &len));
    EXPECT_STREQ(agent, "Buchhaltung/1.0");
    EXPECT_FALSE(InternetQueryOption(h, 9999, agent, &len));
    EXPECT_TRUE(InternetCloseHandle(h));

    quint16 port = 0;
    const int server = listeningSocket(port);
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(port) + "/";
    // No accept is needed: the system completes the connection from the listen queue. After the
    // close the same port refuses, which gives the failing case.
    EXPECT_TRUE(InternetCheckConnection(url.constData(), FLAG_ICC_FORCE_CONNECTION, 0));
    ::close(server);
    EXPECT_FALSE(InternetCheckConnection(url.constData(), FLAG_ICC_FORCE_CONNECTION, 0));
    EXPECT_EQ(WinInetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
    DWORD flags = 0;
    const BOOL connected = InternetGetConnectedState(&flags, 0);
    // The machine may be online or not. The test only asks that flags agree with the returned
    // value.
    EXPECT_EQ(flags, connected ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE);

    // without the library every entry stays empty, and each check tries again
    DoneWinInet();
    EXPECT_EQ(InternetOpen, nullptr);
    SetWinInetLibraryName(QStringLiteral("libdoes-not-exist.so"));
    EXPECT_FALSE(CheckWinINet());
    EXPECT_EQ(InternetOpen, nullptr);
    EXPECT_EQ(InternetQueryOption, nullptr);
    SetWinInetLibraryName(QStringLiteral("libcurl.so.4"));
    EXPECT_TRUE(CheckWinINet());
    EXPECT_NE(InternetAutodialHangup, nullptr);
    EXPECT_TRUE(InternetAutodialHangup(0));
}

} // namespace
