/*
 * Sends objects with Qt properties through four kinds of storage: a binary stream, the settings
 * store, an INI file and delimited text lines. The helper classes only declare properties and
 * defaults; the code under test finds the values through Qt's meta-object data, so a property's
 * name and type are part of what is stored. Most tests write with one object and read into
 * another, so a value that was never stored can't pass unnoticed. The moc include at the end is
 * needed because the Q_OBJECT classes are declared in a source file.
 */
#include "base/utils/DivUtils.h"

#include "base/utils/IniFiles.h"
#include "base/utils/Registry.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

// The properties stand in the order in which the stream test expects their bytes: Count, Rate,
// Name. Reordering them changes the layout.
class TThreeProps : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER m_count)
    Q_PROPERTY(double Rate MEMBER m_rate)
    Q_PROPERTY(QString Name MEMBER m_name)
public:
    int m_count = 0;
    double m_rate = 0;
    QString m_name;
};

// Covers one property of each kind the settings store meets here: integer, floating point, text,
// boolean, enumeration, character and 64-bit integer.
class TSettings : public TRegPersistent {
    Q_OBJECT
public:
    enum TMode { moNone, moFast, moSafe };
    Q_ENUM(TMode)
    Q_PROPERTY(int Count MEMBER m_count)
    Q_PROPERTY(double Rate MEMBER m_rate)
    Q_PROPERTY(QString Name MEMBER m_name)
    Q_PROPERTY(bool Flag MEMBER m_flag)
    Q_PROPERTY(TMode Mode MEMBER m_mode)
    Q_PROPERTY(QChar Letter MEMBER m_letter)
    Q_PROPERTY(qint64 Big MEMBER m_big)
public:
    // Sets the key and the defaults that Read falls back on. They differ from the member
    // initialisers (7 against 0 for m_count), so a test can tell the two apart. m_letter and m_big
    // are not set here and keep their initialisers.
    void InitValues() override
    {
        fBaseKey = QStringLiteral("Software\\Test\\Settings");
        m_count = 7;
        m_rate = 0.25;
        m_name = QStringLiteral("Vorgabe");
        m_flag = true;
        m_mode = moSafe;
    }
    int m_count = 0;
    double m_rate = 0;
    QString m_name;
    bool m_flag = false;
    TMode m_mode = moNone;
    QChar m_letter = u'x';
    qint64 m_big = 5;
};

class TIniSettings : public TIniPersistent {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER m_count)
    Q_PROPERTY(double Rate MEMBER m_rate)
    Q_PROPERTY(QString Name MEMBER m_name)
public:
    // The file name arrives through CreatePersistent, which passes its argument on to this
    // constructor; the section comes from InitValues.
    explicit TIniSettings(const QString& file) { fIniFile = file; }
    void InitValues() override { fSection = QStringLiteral("Optionen"); }
    int m_count = 3;
    double m_rate = 1.5;
    QString m_name = QStringLiteral("Start");
};

class TAddress : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString City MEMBER m_city)
public:
    QString m_city = QStringLiteral("Graz");
};

class TCustomer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER m_name)
    Q_PROPERTY(int Amount MEMBER m_amount)
    Q_PROPERTY(TAddress* Address READ address)
public:
    // The property is a read-only pointer to a member, so the customer keeps ownership. A path
    // such as "Address.City" can still change the city, because City itself is writable.
    TAddress* address() { return &m_address; }
    QString m_name = QStringLiteral("Müller");
    int m_amount = 12;
    TAddress m_address;
};

namespace {

TEST(PropertyPersistence, StreamLayoutAndRoundTrip)
{
    TThreeProps o;
    o.m_count = -2;
    o.m_rate = 1.5;
    o.m_name = QStringLiteral("Öl");
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    WriteObjectToStream(buf, o);
    // Four bytes for the integer, ten for the extended number, four for the text length and two
    // for the characters: values only, with no names or separators.
    ASSERT_EQ(bytes.size(), 4 + 10 + 4 + 2);
    EXPECT_EQ(bytes.left(4), QByteArray("\xfe\xff\xff\xff", 4));
    // 1.5 as an 80-bit extended number, low byte first: the mantissa 0xC000000000000000 has its
    // leading one stored explicitly, and 0x3FFF is the exponent bias, which means a power of zero.
    EXPECT_EQ(bytes.mid(4, 10), QByteArray("\0\0\0\0\0\0\0\xc0\xff\x3f", 10));
    // The length 2 comes first, then one byte per character, with Ö as 0xD6.
    EXPECT_EQ(bytes.mid(14), QByteArray("\x02\0\0\0\xd6l", 6));
    TThreeProps back;
    buf.seek(0);
    ReadObjectFromStream(buf, back);
    EXPECT_EQ(back.m_count, -2);
    EXPECT_EQ(back.m_rate, 1.5);
    EXPECT_EQ(back.m_name, QStringLiteral("Öl"));
    // extended values keep every double exactly
    for (double d : {0.1, -1e300, 5e-324, 123456789.125, 0.0}) {
        // The values include the smallest positive double, 5e-324, and a very large one. The
        // extended format has more mantissa and exponent bits than a double, so none of them may
        // change.
        o.m_rate = d;
        bytes.clear();
        buf.seek(0);
        WriteObjectToStream(buf, o);
        buf.seek(0);
        ReadObjectFromStream(buf, back);
        EXPECT_EQ(back.m_rate, d);
    }
    // a short stream raises the read error
    QByteArray cut = bytes.left(10);
    QBuffer shortBuf(&cut);
    shortBuf.open(QIODevice::ReadOnly);
    EXPECT_THROW(ReadObjectFromStream(shortBuf, back), EReadError);
}

// Points the settings store at a temporary folder. googletest builds a new fixture for each test,
// so each starts with an empty store, and TearDown resets the folder setting before m_dir deletes
// the directory.
class RegistryFolder : public ::testing::Test {
protected:
    void SetUp() override { TSettingsStore::SetFolder(m_dir.path()); }
    void TearDown() override { TSettingsStore::SetFolder(QString()); }
    QTemporaryDir m_dir;
};

TEST_F(RegistryFolder, RegistryKeepsTypedValues)
{
    auto s = CreatePersistent<TSettings>();
    EXPECT_FALSE(s->Exists());
    s->m_count = 42;
    s->m_rate = 2.5;
    s->m_name = QStringLiteral("Wert");
    s->m_flag = false;
    s->m_mode = TSettings::moFast;
    s->m_letter = u'Z';
    s->Write();
    EXPECT_TRUE(s->Exists());
    auto r = CreatePersistent<TSettings>();
    r->Read();
    EXPECT_EQ(r->m_count, 42);
    EXPECT_EQ(r->m_rate, 2.5);
    EXPECT_EQ(r->m_name, QStringLiteral("Wert"));
    EXPECT_FALSE(r->m_flag);
    EXPECT_EQ(r->m_mode, TSettings::moFast);
    EXPECT_EQ(r->m_letter, QChar(u'Z'));
    // Looks at the stored values themselves: the floating point number is kept as binary data, and
    // the 64-bit property was not written at all.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Test\\Settings"), false));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Rate")), TRegDataKind::Binary);
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Big")));
}

TEST_F(RegistryFolder, MissingValuesKeepDefaultsButEmptyTexts)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Test\\Settings"), true));
        reg.WriteString(QStringLiteral("Count"), QStringLiteral("not an integer"));
    }
    auto r = CreatePersistent<TSettings>();
    // Neither this text nor the default "Vorgabe" may survive, so an empty result proves that Read
    // cleared it.
    r->m_name = QStringLiteral("changed");
    r->Read();
    EXPECT_EQ(r->m_count, 7);       // mistyped: default of InitValues
    EXPECT_EQ(r->m_rate, 0.25);     // missing: default
    EXPECT_TRUE(r->m_name.isEmpty()); // a missing text empties the property
}

TEST(PropertyPersistence, IniSections)
{
    qktest::TempFolder dir;
    const QString file = dir.file(QStringLiteral("app.ini"));
    auto s = CreatePersistent<TIniSettings>(file);
    s->m_count = 9;
    s->m_rate = 0.1;
    s->m_name = QStringLiteral("Äpfel");
    s->Write();
    TIniFile ini(file);
    // 0.1 has no exact binary form. Eighteen significant digits show its nearest double, and that
    // is more than enough to read the same double back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Optionen"), QStringLiteral("Rate"), QString()),
              QStringLiteral("1.00000000000000006E-01"));
    auto r = CreatePersistent<TIniSettings>(file);
    r->Read();
    EXPECT_EQ(r->m_count, 9);
    EXPECT_EQ(r->m_rate, 0.1);
    EXPECT_EQ(r->m_name, QStringLiteral("Äpfel"));

    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("Rate"), QStringLiteral("abc"));
    ini.DeleteKey(QStringLiteral("Optionen"), QStringLiteral("Count"));
    // 55 differs from the initial 3 and from the 9 stored earlier, so the later check shows which
    // value was kept.
    r->m_count = 55;
    r->Read();
    EXPECT_EQ(r->m_rate, 0.0);  // letters read as 0
    EXPECT_EQ(r->m_count, 55);  // a missing key keeps the current value
}

TEST(PropertyPersistence, ImportExportLines)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    TCustomer c;
    TImportExport ie(buf, c);
    ie.PcList() << QStringLiteral("Name") << QStringLiteral("Amount");
    ie.HeaderStart();
    ie.Header();
    ie.ExportNewLine();
    // The two header calls write the names twice in one line. The row then begins with a
    // separator, texts stand in single quotes, numbers do not, and ü is the single byte 0xFC.
    EXPECT_EQ(bytes, QByteArray("Name;Amount;Name;Amount\r\n;'M\xfcller';12"));
    ie.PcList() << QStringLiteral("Address.City");
    // The dotted path is followed through the Address pointer to the property of the inner object;
    // an unknown last part raises an error.
    EXPECT_EQ(ie.ValueText(QStringLiteral("Address.City")), QStringLiteral("'Graz'"));
    EXPECT_THROW(ie.ValueText(QStringLiteral("Address.Nope")), EConvertError);

    // Imported fields end with a bar, while the export separates with semicolons. After the three
    // fields the stream stands at the line break, so the first SkipNewLine succeeds and the second
    // meets the X and throws.
    QByteArray input("Meier|99|Wien|\r\nX");
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    TImportExport im(in, c);
    im.PcList() << QStringLiteral("Name") << QStringLiteral("Amount") << QStringLiteral("Address.City");
    im.Import();
    EXPECT_EQ(c.m_name, QStringLiteral("Meier"));
    EXPECT_EQ(c.m_amount, 99);
    EXPECT_EQ(c.m_address.m_city, QStringLiteral("Wien"));
    im.SkipNewLine();
    EXPECT_THROW(im.SkipNewLine(), Exception);

    // Amount is an integer property, so a word in its field has to raise a conversion error.
    QByteArray bad("Meier|zwölf|");
    QBuffer badIn(&bad);
    badIn.open(QIODevice::ReadOnly);
    TImportExport imBad(badIn, c);
    imBad.PcList() << QStringLiteral("Name") << QStringLiteral("Amount");
    EXPECT_THROW(imBad.Import(), EConvertError);
}

} // namespace

#include "DivUtilsPersistenceTest.moc"
