// A cash-basis customer document saved with a new customer: the billing address becomes an
// address, a customer and its account, filed under the logged-in user, with matching payment terms.

#include "datamodel/posting/tests/EAFixture.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "tests/DataModelDatabases.h"

namespace {

// Saves documents that have no account but carry the request for a new customer, then checks which
// rows the save created. The global database and one user row are made once for the suite, and
// each test's set-up hands that user to FibuInfo before anything is saved. A builder method fills
// the document, the save runs inside gebucht, and the tests then follow IDs from the document to
// its account, from there to the address, and by the address to the customer and its payment term.
// Tear-down takes the user out of FibuInfo again before the base fixture is torn down.
class EANeuerKunde : public EAFixture {
protected:
    static void SetUpTestSuite()
    {
        // The client template is compiled first: compiling clears every open dictionary.
        qktest::MandantTestDb::Vorlage();
        nkGlobal = std::make_unique<qktest::GlobalDatabases>(true);
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QStringLiteral("BUCHHALTERIN"));
        s.GetPB()->Insert();
        // Only the ID is kept; SetUp reads the row anew for each test, so no user object outlives
        // this function.
        nkBenutzer = s.fID;
    }
    // The databases are closed here and not left to the destruction of statics at program exit.
    static void TearDownTestSuite() { nkGlobal.reset(); }

    void SetUp() override
    {
        EAFixture::SetUp();
        // A fatal assertion in the base set-up leaves only that function, so without this check
        // the code below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        ASSERT_NE(FibuInfo, nullptr);
        ASSERT_NE(nkBenutzer, 0);
        TSBenutzer s;
        s.SetKeyID(nkBenutzer);
        s.GetPB()->Get(5);
        FibuInfo->SSBenutzer(&s);
        ASSERT_NE(FibuInfo->SBenutzer(), nullptr);
        ASSERT_EQ(FibuInfo->SBenutzer()->fID, nkBenutzer);
        // The client's defaults for new customers name the area of the fixture's customer.
        vorbildMitKundenBereich();
        // The logged-in user's row in the client, as the log-in leaves it.
        qktest::MandantTestDb::Insert<TBaseMBenutzer>([&](TBaseMBenutzer& m) { m.fSBenutzer_ID = nkBenutzer; });
    }
    void TearDown() override
    {
        // Tear-down also runs after a failed set-up, when FibuInfo may still be null.
        if (FibuInfo)
            FibuInfo->SSBenutzer(nullptr);
        FreeMandantVorbild();
        EAFixture::TearDown();
    }

    // A customer invoice without account, billed to "Neu GmbH", one line of 100 on the revenue account.
    void nkBeleg(TEAOPHeaderEx& doc, int netto, int skontoTage, const char* skontoProzent)
    {
        belegKopf(doc, QStringLiteral("R-900"));
        TEAOPHeader& r = doc.GetRec();
        // Without an account here, the ID found after saving can only come from the save itself.
        r.fKonto_ID = 0;
        // Nation and language are inserted at the first call and reused by later ones in the same
        // test, so a test that builds several documents does not insert the code "NK" twice. Each
        // test has its own fixture object and starts at 0 again.
        if (nkNation == 0)
            nkNation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                n.SCode(QStringLiteral("NK"));
                n.SISO_Code(QStringLiteral("NK"));
            })->fID;
        r.fR_Nation_ID = nkNation;
        if (nkSprache == 0)
            nkSprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("DE")); })->fID;
        r.fSprache_ID = nkSprache;
        // The billing nation is also the VAT nation; the first test expects it in both the address
        // and the new customer.
        r.fMwst_Nation_ID = nkNation;
        r.SR_Name_1(QStringLiteral("Neu GmbH"));
        r.SR_Name_2(QStringLiteral("Zweigstelle"));
        r.SR_Strasse(QStringLiteral("Hauptstraße 1"));
        r.SR_Plz(QStringLiteral("1010"));
        r.SR_Ort(QStringLiteral("Wien"));
        r.fNettoTage = netto;
        r.fSkontoTage = skontoTage;
        r.fSkontoProzent = Currency::FromString(QString::fromLatin1(skontoProzent));
        TEAOPBewegungEx& b = doc.AddBewegung();
        b.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
        b.GetRec().fPosIndex = 1;
        b.GetRec().fHauptkonto_ID = erloes;
        b.GetRec().fPreisPro = Currency(1);
        b.GetRec().SBelegdatum(datum(2024, 3, 5));
        b.SetMwstProzent(Currency(0));
        b.SetNetto_Einzelpreis(Currency(100));
        doc.SetNeuenKundenAnlegen(true);
    }
    static inline std::unique_ptr<qktest::GlobalDatabases> nkGlobal;
    static inline int32_t nkBenutzer = 0;
    int32_t nkNation = 0, nkSprache = 0, nkNummer = 0;

    static int32_t nkZahlungsbedingung(int32_t code, int32_t netto, int32_t skontoTage, const char* prozent)
    {
        return qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([&](TBaseZahlungsbedingung& z) {
            z.fCode = code;
            z.fNettotage = netto;
            z.fSkontotage_1 = skontoTage;
            z.fSkontoprozent_1 = Currency::FromString(QString::fromLatin1(prozent));
        })->fID;
    }
};

TEST_F(EANeuerKunde, SavingCreatesAddressCustomerAndAccountUnderTheLoggedInUser)
{
    // Counts are compared with their values before the save, because the fixture already brings a
    // customer of its own.
    const int adressenVorher = anzahl<TBaseAdresse>();
    const int kundenVorher = anzahl<TBaseKunde>();
    TEAOPHeaderEx doc;
    nkBeleg(doc, 30, 10, "2");
    gebucht([&] { doc.Save(); });

    EXPECT_EQ(anzahl<TBaseAdresse>(), adressenVorher + 1);
    EXPECT_EQ(anzahl<TBaseKunde>(), kundenVorher + 1);
    const int32_t kto = doc.GetRec().fKonto_ID;
    ASSERT_NE(kto, 0);
    TBaseKonto konto;
    ASSERT_TRUE(OPLiesID(konto, kto));
    EXPECT_EQ(konto.LKontoart_Nr(), kaKundenkonto);
    TBaseAdresse adresse;
    ASSERT_TRUE(OPLiesID(adresse, konto.fKunde_Adresse_ID));
    EXPECT_EQ(adresse.LFirmenname_1(), QStringLiteral("Neu GmbH"));
    EXPECT_EQ(adresse.LFirmenname_2(), QStringLiteral("Zweigstelle"));
    EXPECT_EQ(adresse.LStrasse(), QStringLiteral("Hauptstraße 1"));
    EXPECT_EQ(adresse.LPlz(), QStringLiteral("1010"));
    EXPECT_EQ(adresse.LOrt(), QStringLiteral("Wien"));
    // The match code is the first name line in capitals; the second line, "Zweigstelle", does not
    // enter it.
    EXPECT_EQ(adresse.LMatchcode(), QStringLiteral("NEU GMBH"));
    EXPECT_TRUE(adresse.fIst_Kunde);
    EXPECT_EQ(int32_t(adresse.fBenutzer_ID), nkBenutzer);
    EXPECT_EQ(int32_t(adresse.fNation_ID), nkNation);
    TBaseKunde kunde;
    // The customer is looked up by its address, not by an ID of its own; status 0 means that the
    // row was found.
    kunde.SetKeyAdresseID(adresse.fID);
    kunde.GetPB()->Curr();
    ASSERT_EQ(kunde.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(kunde.fMwst_Nation_ID), nkNation);
    EXPECT_FALSE(kunde.fGeloescht);

    // The saved document points at the new account, so reading it back finds the customer.
    TEAOPHeader gelesen;
    ASSERT_TRUE(OPLiesID(gelesen, doc.GetRec().fID));
    EXPECT_EQ(gelesen.fKonto_ID, kto);
}

// An equal payment term is reused; otherwise one with the code after the last is created.
TEST_F(EANeuerKunde, PaymentTermsAreReusedOrCreatedWithTheNextCode)
{
    const int32_t passend = nkZahlungsbedingung(3, 30, 10, "2");
    // The highest code is 5 while 4 is free, so the 6 expected below tells "last plus one" from
    // filling a gap (4) or counting rows.
    nkZahlungsbedingung(5, 14, 0, "0");
    struct Fall {
        int netto, tage;
        const char* prozent;
        bool neu;
    };
    // The cases differ only in the discount percentage: 2 matches the term with code 3 in full,
    // while 3 matches none although both day counts agree.
    for (const Fall f : { Fall { 30, 10, "2", false }, Fall { 30, 10, "3", true } }) {
        SCOPED_TRACE(f.prozent);
        const int vorher = anzahl<TBaseZahlungsbedingung>();
        TEAOPHeaderEx doc;
        nkBeleg(doc, f.netto, f.tage, f.prozent);
        // The builder gives every document the number R-900, so each round replaces it: R-91, then
        // R-92.
        doc.GetRec().SNummer(QStringLiteral("R-9%1").arg(++nkNummer));
        gebucht([&] { doc.Save(); });
        TBaseKonto konto;
        ASSERT_TRUE(OPLiesID(konto, doc.GetRec().fKonto_ID));
        TBaseKunde kunde;
        kunde.SetKeyAdresseID(konto.fKunde_Adresse_ID);
        kunde.GetPB()->Curr();
        ASSERT_EQ(kunde.GetPB()->status(), 0);
        TBaseZahlungsbedingung zb;
        ASSERT_TRUE(OPLiesID(zb, kunde.fZahlungsbed_ID));
        EXPECT_EQ(int32_t(zb.fNettotage), f.netto);
        EXPECT_EQ(int32_t(zb.fSkontotage_1), f.tage);
        EXPECT_EQ(Currency(zb.fSkontoprozent_1), Currency::FromString(QString::fromLatin1(f.prozent)));
        if (f.neu) {
            EXPECT_EQ(anzahl<TBaseZahlungsbedingung>(), vorher + 1);
            EXPECT_EQ(int32_t(zb.fCode), 6);
        } else {
            EXPECT_EQ(anzahl<TBaseZahlungsbedingung>(), vorher);
            EXPECT_EQ(zb.fID, passend);
        }
    }
}

} // namespace
