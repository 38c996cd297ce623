#include "app/services/archive/BelegarchivConfig.h"

#include "base/utils/IniFiles.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

class BelegarchivConfigTest : public ::testing::Test {
protected:
    QString ini() const { return tmp.file(QStringLiteral("Belegarchiv.ini")); }
    void write(const QString& text)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toLatin1());
    }
    QString read() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    qktest::TempFolder tmp;
};


TEST_F(BelegarchivConfigTest, MissingFileGivesTheDefaults)
{
    TBelegarchivConfiguration config(ini());
    EXPECT_EQ(config.BasisURL(), QStringLiteral("http://localhost/perl/avclient"));
    EXPECT_EQ(config.Archiv(), QStringLiteral("archivista"));
    EXPECT_EQ(config.Belvu(), QStringLiteral("Belvu.exe"));
    EXPECT_EQ(config.pf(), QString());
    EXPECT_EQ(config.ConnectionTimeout(), 2000);
    EXPECT_TRUE(config.Aktiv());
    EXPECT_EQ(config.Host(), QStringLiteral("localhost"));
    config.WriteConfig();
    EXPECT_FALSE(QFile::exists(ini())) << "nothing to write, so no file is created";
}

TEST_F(BelegarchivConfigTest, ReadsTheFileLazilyAndAnInvalidTimeoutGivesTheDefault)
{
    write(QStringLiteral("[Default]\r\nBasisURL=https://archiv.example:8443/perl/avclient\r\nArchiv=belege\r\n"
                         "Prefix=EXT\r\nConnectionTimeout=12a\r\n"));
    TBelegarchivConfiguration config(ini());
    EXPECT_EQ(config.Archiv(), QStringLiteral("belege"));
    EXPECT_EQ(config.Belvu(), QStringLiteral("Belvu.exe"));
    EXPECT_EQ(config.ConnectionTimeout(), 2000);
    EXPECT_EQ(config.Host(), QStringLiteral("archiv.example"));
    EXPECT_EQ(config.GetArchivAnbindung(), D3_ARCHIV);
}

TEST_F(BelegarchivConfigTest, DefaultValuesRemoveTheirKeys)
{
    write(QStringLiteral("[Default]\r\nBasisURL=http://alt/perl\r\nArchiv=alt\r\nBelvu=alt.exe\r\nPrefix=EXT\r\nConnectionTimeout=5000\r\n"));
    TBelegarchivConfiguration config(ini());
    config.SetBasisURL(QStringLiteral("http://localhost/perl/avclient"));
    config.SetArchiv(QStringLiteral("archivista"));
    config.SetBelvu(QStringLiteral("Belvu.exe"));
    config.Setpf(QString());
    config.SetConnectionTimeout(2000);
    config.WriteConfig();
    const TIniFile file(ini());
    for (const char* key : { "BasisURL", "Archiv", "Belvu", "Prefix", "ConnectionTimeout" })
        EXPECT_FALSE(file.ValueExists(QStringLiteral("Default"), QString::fromLatin1(key))) << key;
}

TEST_F(BelegarchivConfigTest, WritesChangedValuesButNeverTheSecrets)
{
    TBelegarchivConfiguration config(ini());
    config.SetArchiv(QStringLiteral("belege"));
    config.SetConnectionTimeout(4500);
    config.SetFTPPasswort(QStringLiteral("geheim-ftp"));
    config.SetLog(true);
    config.WriteConfig();
    TBelegarchivConfiguration again(ini());
    EXPECT_EQ(again.Archiv(), QStringLiteral("belege"));
    EXPECT_EQ(again.ConnectionTimeout(), 4500);
    EXPECT_FALSE(again.Log());
    EXPECT_FALSE(read().contains(QStringLiteral("geheim-ftp")));
}

TEST_F(BelegarchivConfigTest, DeactivatedConfigurationWritesNothing)
{
    write(QStringLiteral("[Default]\r\nArchiv=belege\r\n"));
    const QString before = read();
    TBelegarchivConfiguration config(ini());
    config.DeActivate();
    EXPECT_FALSE(config.Aktiv());
    config.SetBasisURL(QStringLiteral("http://anders/perl"));
    config.WriteConfig();
    EXPECT_EQ(read(), before);
}

TEST_F(BelegarchivConfigTest, RequestAddressesOfBothConnections)
{
    TBelegarchivConfiguration config(ini());
    config.SetBasisURL(QStringLiteral("http://host/perl/avclient"));
    struct Case {
        int index;
        const char* archivista;
        const char* d3; // null: not served
    };
    const Case cases[] = {
        { AV_URL_BELEGINFO, "http://host/perl/avclient/BelegInfo.pl?", "http://host/perl/avclient&trans=BelegInfo&" },
        { AV_URL_BELEGUPDATE, "http://host/perl/avclient/BelegUpdate.pl?", "http://host/perl/avclient&trans=BelegUpdate&" },
        { AV_URL_BELEGSUCHE, "http://host/perl/avclient/BelegSuche.pl?", "http://host/perl/avclient&trans=BelegSuche&" },
        { AV_URL_BELEGBILD, "http://host/perl/avclient/BelegBild.pl?", nullptr },
        { AV_URL_ARCHIVINFO, "http://host/perl/avclient/ArchivInfo____.pl?", nullptr },
        { AV_URL_WFRESETBELEG, "http://host/perl/avclient/WFResetBeleg.pl?", nullptr },
    };
    for (const char* prefix : { "", "ext", "EXT" }) {
        config.Setpf(QString::fromLatin1(prefix));
        const bool d3 = QString::fromLatin1(prefix) == QLatin1String("EXT");
        for (const Case& c : cases) {
            if (!d3) {
                EXPECT_EQ(config.GetByIndex(c.index), QString::fromLatin1(c.archivista)) << prefix << c.index;
            } else if (c.d3) {
                EXPECT_EQ(config.GetByIndex(c.index), QString::fromLatin1(c.d3)) << c.index;
            } else {
                try {
                    config.GetByIndex(c.index);
                    ADD_FAILURE() << "D3 served " << c.index;
                } catch (const Exception& e) {
                    EXPECT_EQ(e.Message(), QStringLiteral("Veltara Belegarchiv: diese Funktion wird von diesem Archivtyp nicht unterstützt! (%1)").arg(c.index));
                }
            }
        }
    }
}

TEST_F(BelegarchivConfigTest, ReadableListingShowsNoSecrets)
{
    TBelegarchivConfiguration config(ini());
    config.SetBasisURL(QStringLiteral("http://archivuser:archivpass@host/perl/avclient"));
    config.SetFTPPasswort(QStringLiteral("ftp-secret"));
    config.SetLog(true);
    const QString text = config.NiceString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n\rBasisURL: http://host/perl/avclient\n\rBelvu: Belvu.exe\n\rArchiv: archivista\n\rLog: 1\n\rpf: \n\rAV_URL_BELEGINFO: ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\rAktiv: 1\n\rConnectionTimeout: 2000\n\rHost: host"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n\rAV_URL_WFRESETBELEG: http://host/perl/avclient/WFResetBeleg.pl?")));
    EXPECT_FALSE(text.contains(QStringLiteral("archivpass")));
    EXPECT_FALSE(text.contains(QStringLiteral("ftp-secret")));
    EXPECT_FALSE(text.contains(QStringLiteral("ArchivAnbindung")));
    config.Setpf(QStringLiteral("EXT"));
    EXPECT_THROW(config.NiceString(), Exception);
}
