// The update's packages, service client and run: versions compare as numbers; a package counts
// only with a valid signature of the release key and the program's package name; the service's
// list and download (digest, resume, a file already there) against a loopback server; the run
// backs up into a folder of its own and hands the package to the install command as one
// argument, and a failing installer leaves state, lock file and data as they were.

#include "app/update/UpdateDienst.h"
#include "app/update/UpdateLauf.h"
#include "app/update/UpdatePaket.h"
#include "app/update/tests/UpdateTestPakete.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/utils/UpdateUtils.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace updatetest;

namespace {

// Runs the update from its smallest parts to the whole: version parsing and ordering, package
// checks, text scaling, the service client, then complete runs of TUpdateLauf. The fixtures give
// every test that touches files its own temporary folder, and a fresh key pair where packages are
// signed, so no state passes between tests. For a run, the public key and the install command must
// be in Bravell.ini before Durchfuehren is called. The install script logs its arguments, and that
// log tells the tests whether an installer was started and with what. A successful run stops at
// usStartFinalize with the lock file still there, and UpdateErgebnisAufraeumen then clears it.
TEST(UpdateVersion, TextsAndOrder)
{
    const struct {
        const char* text;
        VersionUtils::TVersion erwartet;
    } faelle[] = {
        {"0.1.0", VersionUtils::TVersion(0, 1, 0, 0)},
        {"2.1.3.17-1", VersionUtils::TVersion(2, 1, 3, 17)},
        {"1:2.0~rc1", VersionUtils::TVersion(2, 0, 0, 0)},
        {"5.03+deb12", VersionUtils::TVersion(5, 3, 0, 0)},
        {"65535.65535.65535.65535", VersionUtils::TVersion(0xFFFFFFFFFFFFFFFFull)},
        {"70000.1", VersionUtils::TVersion()},
        {"abc", VersionUtils::TVersion()},
        {"", VersionUtils::TVersion()},
        {"3.x", VersionUtils::TVersion(3, 0, 0, 0)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(UpdateVersionAusText(QString::fromLatin1(f.text)).Version, f.erwartet.Version);
    }
    // Unsigned 64-bit order, highest part first: a high build never outweighs a release.
    EXPECT_LT(VersionUtils::TVersion(0, 1, 9, 65535), VersionUtils::TVersion(0, 2, 0, 0));
    // The three lower parts at their maximum still stay below a single step of the highest part.
    EXPECT_LT(VersionUtils::TVersion(0, 65535, 65535, 65535), VersionUtils::TVersion(1, 0, 0, 0));
    // 32768 in the highest part sets bit 63. Compared as signed numbers it would turn negative and
    // sort below 32767, so this pair fails as soon as the comparison loses its unsignedness.
    EXPECT_LT(VersionUtils::TVersion(32767, 0, 0, 0), VersionUtils::TVersion(32768, 0, 0, 0));
    // The program's own version must agree with the macro text put through the same parser, so
    // both sides follow the same rules for suffixes and missing parts.
    EXPECT_EQ(UpdateProgrammVersion().Version, UpdateVersionAusText(QStringLiteral(QK_TEST_PROGRAMM_VERSION)).Version);
}

class UpdatePakete : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no package is built at a
    // path without a folder behind it.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString pfad(const QString& name) const { return tmp.filePath(name); }
    QTemporaryDir tmp;
    // A new key pair arises for each test; a signature made in one test does not verify with the
    // key of another.
    Schluessel key;
};

TEST_F(UpdatePakete, OnlySignedPackagesOfTheProgramCount)
{
    paketBauen(pfad(QStringLiteral("FB-00200.zap")), QStringLiteral("0.2.0"), key.geheim);
    const TUpdatePaketInfo gut = UpdatePaketLesen(pfad(QStringLiteral("FB-00200.zap")), key.oeffentlich);
    ASSERT_TRUE(gut.gueltig) << gut.grund.toStdString();
    EXPECT_EQ(gut.version, VersionUtils::TVersion(0, 2, 0, 0));

    // One byte changed after signing: refused before the package is read.
    QByteArray inhalt = lesen(pfad(QStringLiteral("FB-00200.zap")));
    // XOR with 0x20 flips exactly one bit, so the byte differs whatever it was while the length
    // stays the same. The file is written back without signing it anew, so the earlier signature
    // no longer fits.
    inhalt[inhalt.size() / 2] = char(inhalt[inhalt.size() / 2] ^ 0x20);
    schreiben(pfad(QStringLiteral("FB-00200.zap")), inhalt);
    const TUpdatePaketInfo verfaelscht = UpdatePaketLesen(pfad(QStringLiteral("FB-00200.zap")), key.oeffentlich);
    EXPECT_FALSE(verfaelscht.gueltig);
    EXPECT_TRUE(verfaelscht.grund.startsWith(QStringLiteral("Die Signatur des Aktualisierungspakets ist ungültig"))) << verfaelscht.grund.toStdString();

    // An empty secret key makes paketBauen leave out the signing; the package itself is well
    // formed, so the refusal can come from the missing signature alone.
    paketBauen(pfad(QStringLiteral("FB-00300.zap")), QStringLiteral("0.3.0"), QString());
    EXPECT_TRUE(UpdatePaketLesen(pfad(QStringLiteral("FB-00300.zap")), key.oeffentlich).grund.startsWith(QStringLiteral("Zum Aktualisierungspaket gibt es keine Signatur")));
    // Signed with the right key but built under another package name: a valid signature alone does
    // not make it a package of this program.
    paketBauen(pfad(QStringLiteral("FB-00400.zap")), QStringLiteral("0.4.0"), key.geheim, QStringLiteral("fremdes-paket"));
    EXPECT_EQ(UpdatePaketLesen(pfad(QStringLiteral("FB-00400.zap")), key.oeffentlich).grund,
              QStringLiteral("Das Paket fremdes-paket ist kein Paket von VELTARA Finanzbuchhaltung."));
    // Signed, but no Debian package at all.
    schreiben(pfad(QStringLiteral("FB-00500.zap")), "kein Paket");
    // The junk gets a real signature so that it passes that check and fails at the next one, the
    // reading of the package.
    UpdatePaketSignieren(pfad(QStringLiteral("FB-00500.zap")), key.geheim);
    EXPECT_TRUE(UpdatePaketLesen(pfad(QStringLiteral("FB-00500.zap")), key.oeffentlich).grund.contains(QStringLiteral("kein lesbares Installationspaket")));
}

TEST_F(UpdatePakete, PackageNamesOfTheServiceAreNamesNotPaths)
{
    // The pattern is FB-, five characters and .zap, without regard to case; the five may be
    // letters as well as digits.
    for (const char* gut : {"FB-26010.zap", "fb-ABCDE.ZAP"})
        EXPECT_TRUE(UpdatePaketNameGueltig(QString::fromLatin1(gut))) << gut;
    // Six or four characters, another ending and another prefix each fail. In the case with the
    // dots, the part between FB- and .zap is exactly five characters long (two dots, a backslash,
    // a slash and an a), so the length does not give it away and the characters themselves must be
    // checked.
    for (const char* schlecht : {"../FB-26010.zap", "x/FB-26010.zap", "FB-260100.zap", "FB-2601.zap", "FB-26010.deb", "XX-26010.zap",
                                 "FB-..\\/a.zap", ""})
        EXPECT_FALSE(UpdatePaketNameGueltig(QString::fromLatin1(schlecht))) << schlecht;
}

TEST_F(UpdatePakete, AFolderYieldsItsNewestSignedPackage)
{
    // The candidates are laid out so that each wrong choice would show up as another file name:
    // the highest version is unsigned, the next has six characters after FB-, and two packages tie
    // at 0.3.1.
    paketBauen(pfad(QStringLiteral("FB-00200.zap")), QStringLiteral("0.2.0"), key.geheim);
    paketBauen(pfad(QStringLiteral("FB-00900.zap")), QStringLiteral("0.9.0"), QString()); // newest, but unsigned
    paketBauen(pfad(QStringLiteral("FB-00310.zap")), QStringLiteral("0.3.1"), key.geheim);
    paketBauen(pfad(QStringLiteral("FB-10310.zap")), QStringLiteral("0.3.1"), key.geheim); // same version, found later
    paketBauen(pfad(QStringLiteral("FB-004000.zap")), QStringLiteral("0.4.0"), key.geheim); // name too long
    // The slash at the end marks the path as a folder; the same function takes a single file when
    // there is none, as in the table below.
    const TUpdateQuellPruefung r = UpdatePaketPruefen(tmp.path() + u'/', VersionUtils::TVersion(0, 1, 0, 0), key.oeffentlich);
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    // After 0.9.0 and 0.4.0 have dropped out, 0.3.1 beats 0.2.0, and of the two equal ones the
    // first found stays: a later package must be strictly newer to replace it.
    EXPECT_EQ(QFileInfo(r.paket.pfad).fileName(), QStringLiteral("FB-00310.zap"));
    EXPECT_EQ(r.text, QStringLiteral("Dieser Ordner enthält ein VELTARA-Aktualisierungspaket für VELTARA Finanzbuchhaltung 0.03 (Release 1 Build 0)."));

    const struct {
        const char* fall;
        QString pfad;
        // The installed version to compare with; the default version stands where the check fails
        // before it gets to a comparison.
        VersionUtils::TVersion aktuell;
        bool ok;
        // Compared as a beginning only, so a case can fix the decisive sentence and leave the rest
        // of the text open.
        QString textBeginn;
    } faelle[] = {
        {"same version passes", pfad(QStringLiteral("FB-00200.zap")), VersionUtils::TVersion(0, 2, 0, 0), true, QStringLiteral("Diese Datei ist ein VELTARA-Aktualisierungspaket")},
        {"lower version fails", pfad(QStringLiteral("FB-00200.zap")), VersionUtils::TVersion(0, 2, 0, 1), false,
         QStringLiteral("Diese Datei ist ein VELTARA-Aktualisierungspaket für VELTARA Finanzbuchhaltung 0.02 (Release 0 Build 0).\r\n\r\n"
                        "Die aktuelle Version ist 0.02 (Release 0 Build 1).\r\nEs kann nicht auf eine ältere Version aktualisiert werden.")},
        {"long name is no package", pfad(QStringLiteral("FB-004000.zap")), VersionUtils::TVersion(), false, QStringLiteral("Diese Datei ist kein VELTARA-Aktualisierungspaket.")},
        {"missing file", pfad(QStringLiteral("FB-77777.zap")), VersionUtils::TVersion(), false, QStringLiteral("Diese Datei existiert nicht.")},
        {"missing folder", pfad(QStringLiteral("fehlt/")), VersionUtils::TVersion(), false, QStringLiteral("Dieser Ordner existiert nicht.")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const TUpdateQuellPruefung e = UpdatePaketPruefen(f.pfad, f.aktuell, key.oeffentlich);
        EXPECT_EQ(e.ok, f.ok);
        EXPECT_TRUE(e.text.startsWith(f.textBeginn)) << e.text.toStdString();
    }
    // A medium holds the package under its Debian name.
    QDir().mkpath(pfad(QStringLiteral("medium")));
    // The folder exists but is empty, which is a failure too and not an empty success.
    EXPECT_FALSE(UpdateQuellordnerPruefen(pfad(QStringLiteral("medium")), VersionUtils::TVersion(), key.oeffentlich).ok);
    // This name would not pass the FB-xxxxx.zap pattern, so the medium's folder is searched by
    // other rules than a folder of service packages.
    paketBauen(pfad(QStringLiteral("medium/veltara-fibu_0.5.0_all.deb")), QStringLiteral("0.5.0"), key.geheim);
    const TUpdateQuellPruefung medium = UpdateQuellordnerPruefen(pfad(QStringLiteral("medium")), VersionUtils::TVersion(0, 1, 0, 0), key.oeffentlich);
    EXPECT_TRUE(medium.ok) << medium.text.toStdString();
    EXPECT_EQ(medium.text, QStringLiteral("In diesem Ordner befinden sich Installationsdaten für VELTARA Finanzbuchhaltung 0.05 (Release 0 Build 0) ."));
}

TEST(UpdateStatistik, ScaledTexts)
{
    // KB comes without decimals and is rounded, so 1536 bytes (1.5 KB) read as 2 KB, while GB
    // shows one decimal when there is one. The sign is kept and the unit chosen by the amount. The
    // cast in the last case makes the multiplication 64-bit; 1073741824 * 25 does not fit into an
    // int.
    const struct {
        int64_t n;
        const char* text;
    } bytes[] = {{0, "0 B"}, {1023, "1023 B"}, {1024, "1 KB"}, {1536, "2 KB"}, {-2048, "-2 KB"}, {1048576, "1 MB"},
                 {3 * 1048576, "3 MB"}, {1073741824, "1 GB"}, {int64_t(1073741824) * 25 / 10, "2.5 GB"}};
    for (const auto& b : bytes)
        EXPECT_EQ(BytesScaled(b.n), QString::fromLatin1(b.text)) << b.n;
    // The unit is chosen from the raw milliseconds and the seconds are rounded afterwards, so
    // 59999 stays in seconds and reads 60 s, and 3599999 reads 60 min 00 s. 1073741823 and not a
    // larger number is the first value tested as unknown; one less rounds to 1073742 s, which is
    // 298 h 15 min 42 s.
    const struct {
        int32_t ms;
        const char* text;
    } zeiten[] = {{0, "0 s"}, {59999, "60 s"}, {60000, "1 min 00 s"}, {61499, "1 min 01 s"}, {3599999, "60 min 00 s"},
                  {3600000, "1 h 00 min 00 s"}, {3725000, "1 h 02 min 05 s"}, {1073741822, "298 h 15 min 42 s"},
                  {1073741823, "Unbekannt"}};
    for (const auto& z : zeiten)
        EXPECT_EQ(MSScaled(z.ms), QString::fromLatin1(z.text)) << z.ms;

    TDownloadStatistic s;
    uint32_t uhr = 1000;
    // The clock is replaced by a variable captured by reference, so the test moves time forward by
    // adding milliseconds and the results do not depend on the machine's speed.
    s.Uhr = [&uhr] { return uhr; };
    // The download starts at 1024 of 4096, as after a resume. The bytes that were there before
    // must not count as work.
    s.StartTick(4096, 1024);
    s.SetPos(2048);
    uhr += 2000;
    // From 1024 to 2048 makes 1024 bytes in 2 s, hence 512 B/s. The estimate is for the whole
    // time: 2 s gone plus 2048 remaining bytes at 512 B/s, 4 s, gives 6000 ms. The summary shows
    // the remaining 4 s instead.
    EXPECT_EQ(s.WorkDone(), 1024);
    EXPECT_EQ(s.BytesPerSec(), 512);
    EXPECT_EQ(s.EstimatedMS(), 6000);
    EXPECT_EQ(s.Summary(), QStringLiteral("Fortschritt: 2 KB von 4 KB in 2 s mit 512 B/s | Restzeit: 4 s | Fehler: 0"));
    s.SetPos(4096);
    // EndTick stops the time: the clock runs on for 5 s afterwards, yet the result still says 2 s.
    s.EndTick(4096);
    uhr += 5000;
    EXPECT_EQ(s.Summary(), QStringLiteral("Ergebnis: 4 KB in 2 s mit 2 KB/s"));
}

// ------------------------------------------------------------------------------ service

class UpdateDienst : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString datei(const QString& name) const { return tmp.filePath(name); }
    // The digest in the form the download expects: SHA-256 as Base64 text, not as hex.
    static QString hash(const QByteArray& daten)
    {
        return QString::fromLatin1(QCryptographicHash::hash(daten, QCryptographicHash::Sha256).toBase64());
    }
    QTemporaryDir tmp;
};

TEST_F(UpdateDienst, TheListIsReadAsTheServiceServesIt)
{
    QByteArray typ = "text/xml; charset=utf-8";
    QByteArray body;
    // The handler reads body and typ by reference at the time of the request, so assigning to them
    // below changes the next reply without a new server.
    qktest::LoopbackHttpServer server([&](const qktest::HttpRequest&) { return qktest::HttpReply(200, body, typ); });
    const QString url = PaketlisteAdresse(server.address() + u'/', QStringLiteral("FB"), VersionUtils::TVersion(0, 1, 0, 0).Version);
    EXPECT_TRUE(url.endsWith(QStringLiteral("/FileList?Programmart=FB&Version=4294967296"))) << url.toStdString();

    const QString xml = QStringLiteral("<?xml version=\"1.0\"?><Antwort><Version>3</Version><ErrorCode>1</ErrorCode>"
                                       "<PackageInfo><Name>Fibu 0.2 (Ä)</Name><Filename>FB-00200.zap</Filename><FileSize>12</FileSize>"
                                       "<URL>./pakete/FB-00200.zap</URL><SHA256Hash>abc=</SHA256Hash><Version>8589934592</Version>"
                                       "</PackageInfo><PackageInfo><Name>Alt</Name><Filename>FB-00100.zap</Filename></PackageInfo></Antwort>");
    body = xml.toUtf8();
    EXPECT_EQ(GetDownloadsXML(url), xml);
    // One call makes two requests: a HEAD that checks what is served, then the GET for the body.
    EXPECT_EQ(server.requestLines().size(), 2);
    EXPECT_TRUE(server.requestLines().value(0).startsWith(QStringLiteral("HEAD ")));

    // UTF-16 with byte-order mark reads the same.
    body = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    // The header still says utf-8 here, so the byte-order mark must win over the declared charset.
    EXPECT_EQ(GetDownloadsXML(url), xml);

    // Served as HTML: no answer, and no GET after the HEAD.
    typ = "text/html";
    // The server keeps its request lines over the whole test; the count before the call is needed
    // to see what this call alone added.
    const qsizetype vorher = server.requestLines().size();
    EXPECT_TRUE(GetDownloadsXML(url).isEmpty());
    EXPECT_EQ(server.requestLines().size(), vorher + 1);

    const TPaketliste alle = PaketlisteLesen(xml, false);
    ASSERT_TRUE(alle.ok) << alle.fehler.toStdString(); // error code 1 is no error
    ASSERT_EQ(alle.pakete.size(), 2u);
    EXPECT_EQ(alle.pakete[0].FriendlyName, QStringLiteral("Fibu 0.2 (Ä)"));
    EXPECT_EQ(alle.pakete[0].Version, int64_t(VersionUtils::TVersion(0, 2, 0, 0).Version));
    // The relative link loses its leading "./" and is joined to the base with a single slash.
    EXPECT_EQ(ExpandLink(QStringLiteral("https://dienst/"), alle.pakete[0].Link), QStringLiteral("https://dienst/pakete/FB-00200.zap"));
    // The second entry has no size element; a missing number reads as 0 and does not make the list
    // fail.
    EXPECT_EQ(alle.pakete[1].FileSize, 0);
    // With the second argument true the sparse entry, which has no link, digest, size or version,
    // is left out; with false it stays in the list.
    EXPECT_EQ(PaketlisteLesen(xml, true).pakete.size(), 1u);
    // A missing version counts as 0, and 0 is refused. An error code other than the harmless 1
    // turns into the service's message with the code in brackets.
    const struct {
        const char* xml;
        const char* fehler;
    } falsch[] = {
        {"<A><Version>0</Version></A>", "Ungültige Version des ZAS: 0"},
        {"<A></A>", "Ungültige Version des ZAS: 0"},
        {"<A><Version>2</Version><ErrorCode>7</ErrorCode><ErrorMessage>Kein Vertrag</ErrorMessage></A>", "Kein Vertrag (7)"},
    };
    for (const auto& f : falsch) {
        const TPaketliste l = PaketlisteLesen(QString::fromUtf8(f.xml), false);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.fehler, QString::fromUtf8(f.fehler));
    }
    // Nobody listening: the service cannot be reached.
    EXPECT_THROW(GetDownloadsXML(QStringLiteral("http://127.0.0.1:1/FileList")), EUpdateDienstFehler);
}

TEST_F(UpdateDienst, TheDownloadChecksTheDigestResumesAndKeepsAFinishedFile)
{
    QByteArray paket(300000, '\0');
    for (int i = 0; i < paket.size(); ++i)
        paket[i] = char((i * 7919) % 253);
    // What the server delivers is kept apart from what the test expects, so the delivered bytes
    // can be altered later while the digest still belongs to the right ones.
    QByteArray ausgeliefert = paket;
    // Three kinds of reply: a short fixed signature for a target ending in .sig, a 206 with the
    // tail of the file when a range is asked for, and otherwise the whole file with 200.
    qktest::LoopbackHttpServer server([&](const qktest::HttpRequest& r) {
        if (r.target.endsWith(".sig"))
            return qktest::HttpReply(200, "signatur\n", "application/octet-stream");
        const QByteArray range = r.Header("range");
        if (range.startsWith("bytes=")) {
            // From "bytes=100000-" the text between position 6 and the dash is taken, so von is
            // 100000; the reply then carries "bytes 100000-299999/300000".
            const qsizetype von = range.mid(6, range.indexOf('-') - 6).toLongLong();
            qktest::HttpReply a(206, ausgeliefert.mid(von), "application/octet-stream");
            a.headers.append({"Content-Range", "bytes " + QByteArray::number(von) + '-' + QByteArray::number(ausgeliefert.size() - 1) + '/'
                                                   + QByteArray::number(ausgeliefert.size())});
            return a;
        }
        return qktest::HttpReply(200, ausgeliefert, "application/octet-stream");
    });
    const QString url = server.address() + QStringLiteral("/FB-00200.zap");
    const QString ziel = datei(QStringLiteral("FB-00200.zap"));
    TDownloadStatistic stat;
    std::vector<int64_t> positionen;
    // The size and digest come from the caller, as they would from the service's list. The data
    // collect in a .tmp file beside the target, which must be gone once the target has its final
    // name.
    DateiHerunterladen(url, hash(paket), paket.size(), ziel, stat, [&](int64_t pos, int64_t) { positionen.push_back(pos); });
    EXPECT_EQ(lesen(ziel), paket);
    EXPECT_EQ(lesen(ziel + QStringLiteral(".sig")), QByteArray("signatur\n"));
    EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral(".tmp")));
    EXPECT_FALSE(positionen.empty());

    // Already complete with the right digest: only the signature is fetched again.
    qsizetype vorher = server.requestLines().size();
    DateiHerunterladen(url, hash(paket), paket.size(), ziel, stat, {});
    // The comparison covers the complete list of new requests, so even a HEAD for the package
    // would fail it.
    EXPECT_EQ(server.requestLines().mid(vorher), QStringList {QStringLiteral("GET /FB-00200.zap.sig")});

    // Partial data of the same digest: resumed with a range from its end.
    QFile::remove(ziel);
    // The first 100000 bytes are genuine, so the resumed file can only match the digest if the
    // rest is appended at exactly that place.
    schreiben(ziel + QStringLiteral(".tmp"), paket.left(100000));
    {
        // The .zrf file records which digest the partial data belong to; resuming depends on it.
        // The block ends the life of the ini object before the download looks at the file.
        TIniFile zrf(ziel + QStringLiteral(".zrf"));
        zrf.WriteString(QStringLiteral("ResumeInfo"), QStringLiteral("SHA256Hash"), hash(paket));
    }
    vorher = server.requestLines().size();
    DateiHerunterladen(url, hash(paket), paket.size(), ziel, stat, {});
    EXPECT_EQ(lesen(ziel), paket);
    bool mitBereich = false;
    for (const qktest::HttpRequest& r : server.requests().mid(vorher))
        mitBereich |= r.Header("range") == "bytes=100000-";
    EXPECT_TRUE(mitBereich);

    // Partial data of another digest is discarded: the whole file comes anew.
    QFile::remove(ziel);
    // The partial data are wrong as well as of another digest, so a mistaken resume would also
    // show in the content compared below.
    schreiben(ziel + QStringLiteral(".tmp"), QByteArray(100000, 'x'));
    {
        TIniFile zrf(ziel + QStringLiteral(".zrf"));
        zrf.WriteString(QStringLiteral("ResumeInfo"), QStringLiteral("SHA256Hash"), QStringLiteral("anders="));
    }
    DateiHerunterladen(url, hash(paket), paket.size(), ziel, stat, {});
    EXPECT_EQ(lesen(ziel), paket);

    // A server that delivers other bytes fails every round and leaves no file.
    QFile::remove(ziel);
    // One flipped bit leaves the length as it was, so the size cannot give the error away and the
    // digest has to.
    ausgeliefert[5] = char(ausgeliefert[5] ^ 1);
    try {
        DateiHerunterladen(url, hash(paket), paket.size(), ziel, stat, {});
        ADD_FAILURE() << "a wrong digest was accepted";
    } catch (EValidationViolation& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ZAS-Fehler: Herunterladen gescheitert!\r\n\r\n"))) << e.Message().toStdString();
        // The message gathers the error of each attempt; three entries mean that three rounds were
        // made before giving up.
        EXPECT_EQ(e.Message().count(QStringLiteral("ZAS-Fehler: SHA256-Hash falsch! (2)")), 3);
    }
    EXPECT_FALSE(QFileInfo::exists(ziel));
    // The bad data must not stay behind, or the next call could resume from them.
    EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral(".tmp")));

    // Without a digest from the list nothing is downloaded.
    EXPECT_THROW(DateiHerunterladen(url, QString(), paket.size(), ziel, stat, {}), EValidationViolation);

    // A cancel keeps the partial data for later.
    ausgeliefert = paket;
    // The callback is the way to cancel: an EAbort thrown in it passes through the download
    // unchanged and is not counted as a failed round. It waits for a position above 0 so that data
    // have arrived by then.
    EXPECT_THROW(DateiHerunterladen(url, hash(paket), paket.size(), ziel, stat, [](int64_t pos, int64_t) {
                     if (pos > 0)
                         throw EAbort(QString());
                 }),
                 EAbort);
    // Without this record a later call could not tell that the partial data fit the digest.
    EXPECT_TRUE(QFileInfo::exists(ziel + QStringLiteral(".zrf")));
    EXPECT_FALSE(QFileInfo::exists(ziel));
}

// ------------------------------------------------------------------------------ run

class UpdateLauf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // A blank in the installation's folder: the package path must reach the installer whole.
        basis = tmp.filePath(QStringLiteral("Meine Installation/"));
        // The folders end in a slash because paths are formed by plain appending.
        ein.basisOrdner = basis;
        ein.exeOrdner = basis + QStringLiteral("RADare/");
        ein.maintenanceLockFile = basis + QStringLiteral("FBSystem/Maintenance.lck");
        ein.aktuelleVersion = VersionUtils::TVersion(0, 1, 0, 0);
        // System files are given as full patterns, the client files as a bare pattern that is
        // applied within each folder of mandantDBs.
        ein.systemdateien = {basis + QStringLiteral("RADare/*.ini"), basis + QStringLiteral("FBSystem/*.*")};
        ein.mandantendateien = {QStringLiteral("*.*")};
        ein.mandantDBs = {basis + QStringLiteral("FBDaten/001/")};
        schreiben(basis + QStringLiteral("FBSystem/System.dat"), "System");
        schreiben(basis + QStringLiteral("FBDaten/001/Buch.dat"), "Buchungen 1234,56");
        protokoll = tmp.filePath(QStringLiteral("installiert.txt"));
        // The package lies outside the installation's folder, so a path below that folder in the
        // installer's log proves that a copy was handed over.
        paket = tmp.filePath(QStringLiteral("quelle/FB-00200.zap"));
        paketBauen(paket, QStringLiteral("0.2.0"), key.geheim);
        // Exit code 0 is the normal case; tests of a failure call einstellen again with another
        // script before the run.
        einstellen(installationsSkript(tmp.path(), protokoll, 0));
    }
    // Writes the public key and the install command to the ini file in the program's folder. A
    // second call replaces the command and leaves the key the same. The quotes keep the script's
    // path together as one word when the command is split.
    void einstellen(const QString& skript)
    {
        TIniFile ini(ein.exeOrdner + QStringLiteral("Bravell.ini"));
        ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kUpdateIniSchluessel), key.oeffentlich);
        ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kInstallationsbefehlSchluessel), u'"' + skript + u'"');
    }
    // Built anew on each call, so a test gets the paths as they are at that moment. neueVersion
    // must agree with the 0.2.0 the package was built with in SetUp.
    TUpdateLaufOptionen optionen() const
    {
        TUpdateLaufOptionen o;
        o.paket = paket;
        o.neueVersion = VersionUtils::TVersion(0, 2, 0, 0);
        o.sicherungsOrdner = basis + QStringLiteral("FBBackup/");
        o.datenPruefen = false;
        return o;
    }
    // The logged arguments, one per line, so a path cut at its blank would appear as two entries.
    // If the script never ran there is no log, lesen returns nothing and the list is empty. The
    // script appends, so several runs in one test add up unless the log is removed in between.
    QStringList installiert() const
    {
        return QString::fromUtf8(lesen(protokoll)).split(u'\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir tmp;
    Schluessel key;
    QString basis, protokoll, paket;
    TUpdateEingaben ein;
    // Questions of the run are answered from a script through this scope and no dialog opens; an
    // answer must be registered before the run that asks.
    TScriptedUiScope ui;
};

TEST_F(UpdateLauf, BacksUpIntoItsOwnFolderAndHandsTheCheckedCopyToTheInstaller)
{
    // Something of the user's own in the chosen backup folder stays untouched.
    schreiben(basis + QStringLiteral("FBBackup/eigene.txt"), "meins");
    TUpdateLauf lauf(ein, optionen());
    QStringList zeilen;
    ASSERT_TRUE(lauf.Durchfuehren([&](const QString& t) { zeilen << t; }));

    const QStringList args = installiert();
    // The path contains "Meine Installation", so exactly one entry means the blank did not split
    // it.
    ASSERT_EQ(args.size(), 1) << args.join(u'|').toStdString();
    EXPECT_TRUE(args[0].startsWith(basis + QStringLiteral("FBZAS/ZAP"))) << args[0].toStdString();
    EXPECT_TRUE(args[0].endsWith(QStringLiteral("/veltara-fibu_0.02.0.0.deb"))) << args[0].toStdString();
    // The copy must be byte for byte the package that was signed, although its name now follows
    // the Debian pattern.
    EXPECT_EQ(lesen(args[0]), lesen(paket));

    EXPECT_TRUE(lauf.sicherungsLauf().startsWith(basis + QStringLiteral("FBBackup/Aktualisierung-")));
    EXPECT_EQ(lesen(basis + QStringLiteral("FBBackup/eigene.txt")), QByteArray("meins"));
    // A new object reads the state from the program's folder, so this checks what the run has
    // stored for the next start and not what it holds in memory.
    TUpdateState st(ein.exeOrdner);
    EXPECT_EQ(st.state(), usStartFinalize);
    EXPECT_EQ(st.backupDir(), lauf.sicherungsLauf());
    // The order is part of the expectation: the system archive comes first, then the clients'
    // data.
    EXPECT_EQ(st.archiveNames(), (QStringList {QStringLiteral("System.zav"), QStringLiteral("Daten.zav")}));
    // The client's data are in the backup: restored over a changed file they come back.
    schreiben(basis + QStringLiteral("FBDaten/001/Buch.dat"), "verdorben");
    {
        // The archive knows where its files came from, so restoring needs no target folder and
        // overwrites the spoiled file in place.
        TArchive a(lauf.sicherungsLauf() + QStringLiteral("Daten.zav"), true, true);
        a.RestoreFiles();
        a.Close();
    }
    EXPECT_EQ(lesen(basis + QStringLiteral("FBDaten/001/Buch.dat")), QByteArray("Buchungen 1234,56"));
    // The other users stay out until the first start of the new version finishes the update.
    EXPECT_TRUE(QFileInfo::exists(ein.maintenanceLockFile));
    EXPECT_FALSE(QFileInfo::exists(lauf.sicherungsLauf() + QStringLiteral("System.zav.tmp")));

    // Plays the part of the new version's first start: it lifts the lock and removes the folder
    // with the package copy. That folder has to last until then, as the assertions above still
    // read from it.
    UpdateErgebnisAufraeumen(ein);
    EXPECT_FALSE(QFileInfo::exists(ein.maintenanceLockFile));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(args[0]).absolutePath()));
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(UpdateLauf, AFailingInstallerLeavesEverythingAsItWas)
{
    // The script logs to the same file as before but ends with 3, so the run gets as far as the
    // installer and fails there.
    einstellen(installationsSkript(tmp.path(), protokoll, 3));
    TUpdateLauf lauf(ein, optionen());
    try {
        lauf.Durchfuehren([](const QString&) {});
        ADD_FAILURE() << "a failed installation was reported as success";
    } catch (Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Installation des Aktualisierungspakets ist gescheitert (Rückgabewert 3)."));
    }
    // One logged argument proves that the failure came from the installer and not from an earlier
    // step.
    EXPECT_EQ(installiert().size(), 1);
    // Either no state was stored or it is back at usFine. Exists is asked first, so the state is
    // opened only if there is one.
    EXPECT_TRUE(!TUpdateState::Exists(ein.exeOrdner) || TUpdateState(ein.exeOrdner).state() == usFine);
    EXPECT_FALSE(QFileInfo::exists(ein.maintenanceLockFile));
    EXPECT_EQ(lesen(basis + QStringLiteral("FBDaten/001/Buch.dat")), QByteArray("Buchungen 1234,56"));

    // An installer that cannot be started is a failure as well.
    QFile::remove(protokoll);
    einstellen(tmp.filePath(QStringLiteral("gibt-es-nicht")));
    EXPECT_THROW(TUpdateLauf(ein, optionen()).Durchfuehren([](const QString&) {}), Exception);
    EXPECT_TRUE(installiert().isEmpty());
}

TEST_F(UpdateLauf, AFailedBackupRemovesOnlyItsOwnArchives)
{
    schreiben(basis + QStringLiteral("FBBackup/eigene.txt"), "meins");
    // The client backup breaks off (a full disk, say) after the system backup was written.
    struct TBricht : TWaitIndicator {
        // The run announces each stage through Init, so throwing here breaks it off at a chosen
        // point. Only the text of the client backup triggers it; the system backup before it goes
        // through and leaves an archive to clean up.
        void Init(int64_t, int64_t, const QString& text) override
        {
            if (text.startsWith(QStringLiteral("Sichern der Mandantendaten")))
                throw Exception(QStringLiteral("Auf dem Datenträger ist kein Platz mehr."));
        }
    } bricht;
    // The call returns the indicator that was set before. bricht lives on this function's stack,
    // so the former one must be put back before the test ends.
    TWaitIndicator* vorher = SetWaitIndicator(&bricht);
    TUpdateLauf lauf(ein, optionen());
    try {
        lauf.Durchfuehren([](const QString&) {});
        ADD_FAILURE() << "a failed backup went on";
    } catch (Exception& e) {
        // The message puts the original cause after the run's own sentence, so the user learns
        // both that the backup was deleted and why it failed.
        EXPECT_EQ(e.Message(), QStringLiteral("Das Sichern des Vorzustandes ist gescheitert. Die unvollständige Sicherung wurde "
                                              "gelöscht!\r\n\r\nAuf dem Datenträger ist kein Platz mehr."));
    }
    SetWaitIndicator(vorher);
    // The run still knows its folder after deleting it. An empty path would let the next check
    // pass without having tested anything.
    EXPECT_FALSE(lauf.sicherungsLauf().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(lauf.sicherungsLauf()));
    // The user's file lies in the parent of the run's folder, so it would be lost if the clean-up
    // took the chosen backup folder itself.
    EXPECT_EQ(lesen(basis + QStringLiteral("FBBackup/eigene.txt")), QByteArray("meins"));
    EXPECT_EQ(lesen(basis + QStringLiteral("FBDaten/001/Buch.dat")), QByteArray("Buchungen 1234,56"));
    EXPECT_TRUE(!TUpdateState::Exists(ein.exeOrdner) || TUpdateState(ein.exeOrdner).state() == usFine);
    EXPECT_TRUE(installiert().isEmpty());
}

TEST_F(UpdateLauf, APackageChangedAfterItsCheckIsNeverInstalled)
{
    QByteArray inhalt = lesen(paket);
    // SetUp signed the package; this flips one bit near its end afterwards. The run is expected to
    // verify the signature itself and not to rely on a check made when the package was chosen.
    inhalt[inhalt.size() - 3] = char(inhalt[inhalt.size() - 3] ^ 0x40);
    schreiben(paket, inhalt);
    try {
        TUpdateLauf(ein, optionen()).Durchfuehren([](const QString&) {});
        ADD_FAILURE() << "a changed package went on";
    } catch (EValidationViolation& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Signatur des Aktualisierungspakets ist ungültig"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(installiert().isEmpty());
    // A refusal must not lock out the other users: either the lock was not set yet or it was taken
    // back.
    EXPECT_FALSE(QFileInfo::exists(ein.maintenanceLockFile));
}

TEST_F(UpdateLauf, TheSameVersionAsksFirstAndNoTouchesNothing)
{
    // Installed and new version are now equal, which the run treats as a question and not as an
    // error.
    ein.aktuelleVersion = VersionUtils::TVersion(0, 2, 0, 0);
    // The answer has to be in place before Durchfuehren is called; mrNo ends the run with EAbort,
    // which stands for a user's cancel rather than a failure.
    ui.services.ExpectMessage(QStringLiteral("Es ist bereits VELTARA Finanzbuchhaltung 0.02 (Release 0 Build 0) installiert."), mrNo);
    EXPECT_THROW(TUpdateLauf(ein, optionen()).Durchfuehren([](const QString&) {}), EAbort);
    EXPECT_FALSE(TUpdateState::Exists(ein.exeOrdner));
    // The folder itself must be missing, so the question comes before anything is created for the
    // backup.
    EXPECT_FALSE(QFileInfo::exists(basis + QStringLiteral("FBBackup")));
    EXPECT_TRUE(installiert().isEmpty());
}

TEST_F(UpdateLauf, AnUnfinishedUpdateIsNotOverrun)
{
    {
        // Leaves behind the stored state of an update that broke off midway: prepared, moved on to
        // usUpdating and committed. The block closes the object before the run opens the same
        // state.
        TUpdateState st(ein.exeOrdner);
        st.Prepare(basis + QStringLiteral("alt/"));
        st.Update();
        st.Commit();
    }
    EXPECT_THROW(TUpdateLauf(ein, optionen()).Durchfuehren([](const QString&) {}), EValidationViolation);
    // The old state must survive the refusal, since it still names the backup folder of the
    // interrupted update.
    EXPECT_EQ(TUpdateState(ein.exeOrdner).state(), usUpdating);
    EXPECT_TRUE(installiert().isEmpty());
}

TEST(UpdatePlatz, TheEstimateFollowsTheBackup)
{
    // A fixed 524288000 bytes (500 MiB) is part of each result. Here 250 bytes come on top of it.
    EXPECT_EQ(TUpdateLauf::Platzbedarf(800, 100, true, 0, false), 524288000 + 100 + 150);
    EXPECT_EQ(TUpdateLauf::Platzbedarf(800, 100, false, 40, false), 524288000 + 60);
    // With the last argument true the small amounts no longer show: the addition is a flat
    // 104857600 bytes (100 MiB), where the same numbers with false gave 60.
    EXPECT_EQ(TUpdateLauf::Platzbedarf(800, 100, false, 40, true), 524288000 + 104857600);
}

} // namespace
