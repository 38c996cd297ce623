// An incoming call resolved against a real client database: by the customer account number in
// the display text, by the caller-number index, and with the contact person of the address.

#include "datamodel/services/DMandantExTAPI.h"
#include "datamodel/services/PhoneLookup.h"

#include "tests/MandantTestDb.h"

#include "base/utils/Rtl.h"

namespace {

class DMandantExTAPITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(tmp.path(), false);
        TPhoneLookup::FreeGlbPhoneLookup();
    }
    void TearDown() override
    {
        TPhoneLookup::FreeGlbPhoneLookup();
        db.Close();
    }

    static int32_t adresse(const char* name, const char* telefon)
    {
        return qktest::MandantGlobalTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& a) {
                   // Number and match code are unique among the addresses.
                   a.SNummer(QString::fromLatin1(name));
                   a.SMatchcode(QString::fromLatin1(name));
                   a.SFirmenname_1(QString::fromLatin1(name));
                   // Blanks are the null value of the unique GLN index.
                   a.SGLN(QString());
                   a.STelefon_1(QString::fromLatin1(telefon));
               })->fID;
    }
    static int32_t ansprechpartner(int32_t adresseID, const char* nachname)
    {
        return qktest::MandantGlobalTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& a) {
                   a.fAdresse_ID = adresseID;
                   a.SNachname(QString::fromLatin1(nachname));
               })->fID;
    }
    static void kunde(int32_t adresseID, const char* ktonr)
    {
        qktest::MandantGlobalTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
            k.fAdresse_ID = adresseID;
            k.SKtonr(QString::fromLatin1(ktonr));
        });
    }

    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
};

TEST_F(DMandantExTAPITest, AccountNumberInTheDisplayNameIsAnExactHitWithoutPhoneNumber)
{
    const int32_t a = adresse("Kunde Eins", "");
    adresse("Andere", "");
    kunde(a, "200001");

    TTAPINummer n;
    n.SetNummer(QStringLiteral("0999 555555"));
    n.SetAnzeigename(QStringLiteral("Anrufer*200001"));
    ASSERT_TRUE(n.Lookup());
    ASSERT_NE(nullptr, n.GetAdresse());
    EXPECT_EQ(a, int32_t(n.GetAdresse()->fID));
    EXPECT_TRUE(n.GetGenauerTreffer());
    EXPECT_EQ(nullptr, n.GetAnsprechpartner());
    EXPECT_EQ(tnsFound, n.Status());
}

TEST_F(DMandantExTAPITest, CallerNumberFindsAddressAndItsContactPerson)
{
    const int32_t a = adresse("Firma", "0512 123456");
    const int32_t p = ansprechpartner(a, "Huber");
    glbPhoneLookup()->AddEx(QStringLiteral("0512 123456 12"), QString::number(a), QString::number(p), QString(),
                            QStringLiteral("Huber"), QString(), QString(), QString(), QString());

    TTAPINummer n;
    n.SetNummer(QStringLiteral("+43 512 123456 12"));
    ASSERT_NE(nullptr, n.GetAdresse());
    EXPECT_EQ(a, int32_t(n.GetAdresse()->fID));
    ASSERT_NE(nullptr, n.GetAnsprechpartner());
    EXPECT_EQ(p, int32_t(n.GetAnsprechpartner()->fID));
    EXPECT_TRUE(n.GetGenauerTreffer());

    // A caller behind an extension of the stored number is no exact hit.
    n.SetNummer(QStringLiteral("+43 512 123456 1234"));
    ASSERT_NE(nullptr, n.GetAdresse());
    EXPECT_FALSE(n.GetGenauerTreffer());
}

TEST_F(DMandantExTAPITest, ContactOfAnotherAddressIsNotTaken)
{
    const int32_t a = adresse("Firma", "");
    const int32_t b = adresse("Andere", "");
    const int32_t p = ansprechpartner(b, "Fremd");
    glbPhoneLookup()->Add(QStringLiteral("0512 777777"), QString::number(a), QString::number(p));

    TTAPINummer n;
    n.SetNummer(QStringLiteral("0512 777777"));
    ASSERT_NE(nullptr, n.GetAdresse());
    EXPECT_EQ(a, int32_t(n.GetAdresse()->fID));
    EXPECT_EQ(nullptr, n.GetAnsprechpartner());
}

TEST_F(DMandantExTAPITest, CustomerAddressStaysWhenThePhoneNumberNamesAnother)
{
    const int32_t a = adresse("Kunde", "");
    const int32_t b = adresse("Andere", "");
    kunde(a, "200002");
    glbPhoneLookup()->Add(QStringLiteral("0512 888888"), QString::number(b), QString());

    TTAPINummer n;
    n.SetNummer(QStringLiteral("0512 888888 9"));
    n.SetAnzeigename(QStringLiteral("X*200002"));
    ASSERT_NE(nullptr, n.GetAdresse());
    EXPECT_EQ(a, int32_t(n.GetAdresse()->fID));
    EXPECT_TRUE(n.GetGenauerTreffer());
}

TEST_F(DMandantExTAPITest, NothingFoundAndTheResultStandsUntilANewNumber)
{
    const int32_t a = adresse("Firma", "");
    TTAPINummer n;
    n.SetNummer(QStringLiteral("0512 444444"));
    n.SetAnzeigename(QStringLiteral("*999999"));
    EXPECT_FALSE(n.Lookup());
    EXPECT_EQ(tnsNotFound, n.Status());
    EXPECT_EQ(nullptr, n.GetAdresse());

    // Entries added later do not change an answered number; setting it again asks anew.
    glbPhoneLookup()->Add(QStringLiteral("0512 444444"), QString::number(a), QString());
    EXPECT_FALSE(n.Lookup());
    n.SetNummer(QStringLiteral("0512 444444"));
    EXPECT_TRUE(n.Lookup());
    EXPECT_TRUE(n.GetGenauerTreffer());
}

TEST_F(DMandantExTAPITest, MissingAddressOfAnIndexEntryIsTolerated)
{
    glbPhoneLookup()->Add(QStringLiteral("0512 666666"), QStringLiteral("4711"), QStringLiteral("4712"));
    TTAPINummer n;
    n.SetNummer(QStringLiteral("0512 666666"));
    EXPECT_FALSE(n.Lookup());
    EXPECT_EQ(nullptr, n.GetAnsprechpartner());
}

TEST_F(DMandantExTAPITest, NonNumericIndexEntryRaisesTheConversionError)
{
    glbPhoneLookup()->Add(QStringLiteral("0512 555555"), QStringLiteral("abc"), QString());
    TTAPINummer n;
    n.SetNummer(QStringLiteral("0512 555555"));
    EXPECT_THROW(n.Lookup(), EConvertError);
}

} // namespace
