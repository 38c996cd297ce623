// The update package's signature: a key pair made here signs a package; the check accepts it,
// refuses one changed byte anywhere, another key, a missing or garbled signature, and reads the
// public key from the ini file with the shipped key as its default.

#include "app/update/UpdateSignatur.h"
#include "app/update/tests/UpdateTestPakete.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sodium.h>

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

} // namespace
