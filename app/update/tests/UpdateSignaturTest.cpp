// The update package's signature: a key pair made here signs a package; the check accepts it,
// refuses one changed byte anywhere, another key, a missing or garbled signature, and reads the
// public key from the ini file with the shipped key as its default.

#include "app/update/UpdateSignatur.h"
#include "app/update/tests/UpdateTestPakete.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sodium.h>

#include <vector>

namespace {

using updatetest::Schluessel;

class UpdateSignatur : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        paket = tmp.filePath(QStringLiteral("FB-26010.zap"));
        // More than one read block, so that a byte past the first block is checked as well.
        QByteArray inhalt((1 << 20) + 4099, '\0');
        for (int i = 0; i < inhalt.size(); ++i)
            inhalt[i] = char((i * 131) % 251);
        schreiben(paket, inhalt);
        UpdatePaketSignieren(paket, key.geheim);
    }
    static void schreiben(const QString& pfad, const QByteArray& daten) { updatetest::schreiben(pfad, daten); }
    static QByteArray lesen(const QString& pfad) { return updatetest::lesen(pfad); }
    QTemporaryDir tmp;
    Schluessel key;
    QString paket;
};

TEST_F(UpdateSignatur, AGoodSignatureIsAcceptedAndTheCheckChangesNoFile)
{
    const QByteArray vorher = lesen(paket);
    const TUpdateSignaturErgebnis e = UpdatePaketSignaturPruefen(paket, QString(), key.oeffentlich);
    EXPECT_TRUE(e.gueltig) << e.grund.toStdString();
    EXPECT_TRUE(e.grund.isEmpty());
    EXPECT_EQ(lesen(paket), vorher);
}

TEST_F(UpdateSignatur, OneChangedByteAnywhereIsRefused)
{
    const QByteArray original = lesen(paket);
    for (qsizetype stelle : {qsizetype(0), qsizetype(1 << 20) + 17, original.size() - 1}) {
        SCOPED_TRACE(stelle);
        QByteArray geaendert = original;
        geaendert[stelle] = char(geaendert[stelle] ^ 0x01);
        schreiben(paket, geaendert);
        const TUpdateSignaturErgebnis e = UpdatePaketSignaturPruefen(paket, QString(), key.oeffentlich);
        EXPECT_FALSE(e.gueltig);
        EXPECT_TRUE(e.grund.startsWith(QStringLiteral("Die Signatur des Aktualisierungspakets ist ungültig"))) << e.grund.toStdString();
    }
    // An appended byte changes the package as well.
    schreiben(paket, original + QByteArray(1, '\0'));
    EXPECT_FALSE(UpdatePaketSignaturPruefen(paket, QString(), key.oeffentlich).gueltig);
    schreiben(paket, original);
    EXPECT_TRUE(UpdatePaketSignaturPruefen(paket, QString(), key.oeffentlich).gueltig);
}

TEST_F(UpdateSignatur, AnotherKeyAMissingOrGarbledSignatureAndABadKeyAreRefused)
{
    const Schluessel fremd;
    const struct {
        const char* fall;
        std::function<void()> vorbereiten;
        QString schluessel;
        QString grundBeginn;
    } faelle[] = {
        {"foreign key", [] {}, fremd.oeffentlich, QStringLiteral("Die Signatur des Aktualisierungspakets ist ungültig")},
        {"bad key", [] {}, QStringLiteral("kein-schluessel"), QStringLiteral("Der Signaturschlüssel der Aktualisierung ist ungültig.")},
        {"garbled signature", [this] { schreiben(paket + QStringLiteral(".sig"), "nicht base64 !"); }, key.oeffentlich,
         QStringLiteral("Die Signatur des Aktualisierungspakets ist unlesbar.")},
        {"no signature", [this] { QFile::remove(paket + QStringLiteral(".sig")); }, key.oeffentlich,
         QStringLiteral("Zum Aktualisierungspaket gibt es keine Signatur")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        f.vorbereiten();
        const TUpdateSignaturErgebnis e = UpdatePaketSignaturPruefen(paket, QString(), f.schluessel);
        EXPECT_FALSE(e.gueltig);
        EXPECT_TRUE(e.grund.startsWith(f.grundBeginn)) << e.grund.toStdString();
    }
    const TUpdateSignaturErgebnis fehlt = UpdatePaketSignaturPruefen(tmp.filePath(QStringLiteral("FB-99999.zap")),
                                                                     tmp.filePath(QStringLiteral("x.sig")), key.oeffentlich);
    EXPECT_FALSE(fehlt.gueltig);
}

TEST_F(UpdateSignatur, ThePublicKeyIsASettingWithTheShippedKeyAsDefault)
{
    const QString ini = tmp.filePath(QStringLiteral("Bravell.ini"));
    EXPECT_EQ(UpdateSignaturSchluessel(ini), QString::fromLatin1(kUpdateSchluesselStandard));
    {
        TIniFile f(ini);
        f.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kUpdateIniSchluessel), key.oeffentlich);
        f.UpdateFile();
    }
    EXPECT_EQ(UpdateSignaturSchluessel(ini), key.oeffentlich);
    EXPECT_TRUE(UpdatePaketSignaturPruefen(paket, QString(), UpdateSignaturSchluessel(ini)).gueltig);
    // The shipped key did not sign this package.
    EXPECT_FALSE(UpdatePaketSignaturPruefen(paket, QString(), QString::fromLatin1(kUpdateSchluesselStandard)).gueltig);
}

// The signature library's own Ed25519ph over the file, hashed by its own SHA-512: the check
// stands apart from the program's way of hashing.
namespace eigen {

std::vector<unsigned char> bin(const QString& b64, size_t n)
{
    std::vector<unsigned char> out(n);
    const QByteArray t = b64.toLatin1();
    size_t gelesen = 0;
    EXPECT_EQ(sodium_base642bin(out.data(), n, t.constData(), size_t(t.size()), nullptr, &gelesen, nullptr, sodium_base64_VARIANT_ORIGINAL), 0);
    EXPECT_EQ(gelesen, n);
    return out;
}

QString signieren(const QByteArray& daten, const QString& geheim)
{
    crypto_sign_state st;
    crypto_sign_init(&st);
    crypto_sign_update(&st, reinterpret_cast<const unsigned char*>(daten.constData()), static_cast<unsigned long long>(daten.size()));
    unsigned char sig[crypto_sign_BYTES];
    std::vector<unsigned char> sk = bin(geheim, crypto_sign_SECRETKEYBYTES);
    crypto_sign_final_create(&st, sig, nullptr, sk.data());
    return updatetest::base64(sig, sizeof sig);
}

bool pruefen(const QByteArray& daten, const QString& signatur, const QString& oeffentlich)
{
    crypto_sign_state st;
    crypto_sign_init(&st);
    crypto_sign_update(&st, reinterpret_cast<const unsigned char*>(daten.constData()), static_cast<unsigned long long>(daten.size()));
    std::vector<unsigned char> sig = bin(signatur.trimmed(), crypto_sign_BYTES);
    std::vector<unsigned char> pk = bin(oeffentlich, crypto_sign_PUBLICKEYBYTES);
    return crypto_sign_final_verify(&st, sig.data(), pk.data()) == 0;
}

} // namespace eigen

// Sizes around the read blocks: the check and the signing agree with the signature library's
// own Ed25519ph both ways, and the SHA-256 taken from the same read is the file's.
TEST_F(UpdateSignatur, TheOneReadCheckAgreesWithTheSignatureLibraryAndGivesTheFilesSha256)
{
    const qsizetype mb = qsizetype(1) << 20;
    for (qsizetype groesse : {qsizetype(0), qsizetype(1), qsizetype(127), qsizetype(128), mb - 1, mb, mb + 1, 3 * mb + 17}) {
        SCOPED_TRACE(groesse);
        QByteArray inhalt(groesse, '\0');
        for (qsizetype i = 0; i < groesse; ++i)
            inhalt[i] = char((i * 7919 + groesse) % 253);
        schreiben(paket, inhalt);
        const QString erwartet = QString::fromLatin1(QCryptographicHash::hash(inhalt, QCryptographicHash::Sha256).toBase64());

        // Signed by the library's own way: accepted, with and without the SHA-256 beside.
        schreiben(paket + QStringLiteral(".sig"), eigen::signieren(inhalt, key.geheim).toLatin1());
        QString digest = QStringLiteral("alt");
        TUpdateSignaturErgebnis e = UpdatePaketSignaturPruefen(paket, QString(), key.oeffentlich, &digest);
        EXPECT_TRUE(e.gueltig) << e.grund.toStdString();
        EXPECT_EQ(digest, erwartet);
        EXPECT_TRUE(UpdatePaketSignaturPruefen(paket, QString(), key.oeffentlich).gueltig);

        // Signed by the program: the library's own check accepts it.
        UpdatePaketSignieren(paket, key.geheim);
        EXPECT_TRUE(eigen::pruefen(inhalt, QString::fromLatin1(lesen(paket + QStringLiteral(".sig"))), key.oeffentlich));

        // One byte changed: refused, and the digest is that of the changed bytes.
        if (groesse > 0) {
            QByteArray geaendert = inhalt;
            geaendert[groesse / 2] = char(geaendert[groesse / 2] ^ 0x40);
            schreiben(paket, geaendert);
            e = UpdatePaketSignaturPruefen(paket, QString(), key.oeffentlich, &digest);
            EXPECT_FALSE(e.gueltig);
            EXPECT_EQ(digest, QString::fromLatin1(QCryptographicHash::hash(geaendert, QCryptographicHash::Sha256).toBase64()));
        }
    }
    // A package that cannot be read gives no digest.
    QString digest = QStringLiteral("alt");
    EXPECT_FALSE(UpdatePaketSignaturPruefen(tmp.filePath(QStringLiteral("fehlt.zap")), paket + QStringLiteral(".sig"), key.oeffentlich, &digest).gueltig);
    EXPECT_TRUE(digest.isEmpty());
}

} // namespace
