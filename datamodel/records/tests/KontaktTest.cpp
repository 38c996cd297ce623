// Contact persons and salutations: display name, short code, standard telephone number.

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "datamodel/records/tests/MandantFixture.h"

#include "base/values/CTypInfo.h"

#include <tuple>

namespace {

class KontaktTest : public MandantFixture { };

TEST_F(KontaktTest, DisplayNameJoinsTheGivenParts)
{
    auto herr = qktest::MandantTestDb::Insert<TAnrede>([](TAnrede& a) {
        a.fCode = 1;
        a.SAnrede(QStringLiteral("Herr"));
    });
    auto leer = qktest::MandantTestDb::Insert<TAnrede>([](TAnrede& a) { a.fCode = 2; });
    const std::tuple<int32_t, QString, QString, QString, QString> faelle[] = {
        // salutation ID, title, first, last -> name
        {herr->fID, "Dr.", "Hans", "Huber", "Herr Dr. Hans Huber"},
        {0, "Mag.", "Eva", "Berger", "Mag. Eva Berger"},
        {leer->fID, "", "", "Berger", "Berger"},
        {0, "", "Eva", "", "Eva"},
        {0, "", "", "", ""},
    };
    for (const auto& [anrede, titel, vorname, nachname, name] : faelle) {
        TAnsprechpartner p;
        p.Init();
        p.fAnrede_ID = anrede;
        p.STitel(titel);
        p.SVorname(vorname);
        p.SNachname(nachname);
        EXPECT_EQ(p.Bezeichnung(), name);
    }
}

TEST_F(KontaktTest, ShortCodeAndIdTextWithAndWithoutAddress)
{
    TAnsprechpartner p;
    p.Init();
    p.fCode = 3;
    p.SNachname(QStringLiteral("Huber"));
    EXPECT_EQ(p.Kuerzel(), QStringLiteral("0/3"));
    EXPECT_EQ(p.IdText(), QStringLiteral("Ansprechpartner 0/3 ") + InQuotes(QStringLiteral("Huber")));
    auto abt = qktest::MandantTestDb::Insert<TAbteilung>([](TAbteilung& a) { a.fCode = 12; });
    p.SAbteilung(abt.get());
    EXPECT_EQ(int32_t(p.fAbteilung_ID), int32_t(abt->fID));
    EXPECT_EQ(p.Kuerzel(), QStringLiteral("12/3"));
    auto adr = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) {
        a.SNummer(QStringLiteral("7"));
        a.SMatchcode(QStringLiteral("HUBER"));
    });
    p.fAdresse_ID = adr->fID;
    EXPECT_EQ(p.IdText(), QStringLiteral("Ansprechpartner 12/3 ") + InQuotes(QStringLiteral("Huber")) + " zu " + adr->IdText());
}

TEST_F(KontaktTest, StandardTelephoneNumberFollowsItsKind)
{
    TAnsprechpartner p;
    p.Init();
    p.STelefon(QStringLiteral("1"));
    p.STelefon_mobil(QStringLiteral("2"));
    p.STelefon_privat(QStringLiteral("3"));
    const std::pair<TStdTelefonart, QString> faelle[] = {
        {staKeine, ""}, {staTelefon, "1"}, {staMobil, "2"}, {staPrivat, "3"}};
    for (const auto& [art, nummer] : faelle) {
        p.SStdTelefonArt_Nr(art);
        EXPECT_EQ(p.StdTelefonnummer(), nummer) << int(art);
    }
    EXPECT_TRUE(p.LNewsletter());
}

TEST_F(KontaktTest, NewsletterIsTheMassMailingFlagAlsoAsPseudoProperty)
{
    const TPropInfo* p = TypInfoProxy::GetPropInfo(TAnsprechpartner::StaticClass(), QStringLiteral("Newsletter"));
    ASSERT_NE(p, nullptr);
    const TPropInfo* tel = TypInfoProxy::GetPropInfo(TAnsprechpartner::StaticClass(), QStringLiteral("Telefon_mobil_komplett"));
    ASSERT_NE(tel, nullptr);
    TAnsprechpartner a;
    a.Init();
    a.STelefon_mobil(QStringLiteral("0664 1"));
    EXPECT_EQ(GetStrProp(TInstance(&a), tel), QStringLiteral("0664 1"));
    SetOrdProp(TInstance(&a), p, 0);
    EXPECT_FALSE(bool(a.fMassenaussendung));
    SetOrdProp(TInstance(&a), p, 1);
    EXPECT_TRUE(bool(a.fMassenaussendung));
    EXPECT_EQ(GetOrdProp(TInstance(&a), p), 1);
}

TEST_F(KontaktTest, SalutationIdText)
{
    TAnrede a;
    a.Init();
    a.fCode = 4;
    a.SAnrede(QStringLiteral("Frau"));
    EXPECT_EQ(a.IdText(), QStringLiteral("Anrede 4 ") + InQuotes(QStringLiteral("Frau")));
}

// Contacts of customer addresses while the in-house customer administration is (not) active.
class KontaktEigenverwaltungTest : public MandantFixture {
protected:
    ~KontaktEigenverwaltungTest() override
    {
        EigenverwaltungActiv.clear();
        ClearKtoSnapshotList();
    }

    // A customer address with its customer (and so its account); returns the address ID.
    static int32_t kundenadresse()
    {
        auto a = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& r) {
            r.SNummer(QStringLiteral("70"));
            r.SMatchcode(QStringLiteral("FIRMA"));
            r.fIst_Kunde = true;
        });
        qktest::MandantTestDb::Insert<TKunde>([&](TKunde& k) {
            k.fAdresse_ID = a->fID;
            k.SAdresse_Matchcode(QStringLiteral("FIRMA"));
            k.SKtonr(QStringLiteral("10070"));
        });
        return a->fID;
    }
    static std::unique_ptr<TAnsprechpartner> kontakt(int32_t adresseID, const QString& nachname)
    {
        return qktest::MandantTestDb::Insert<TAnsprechpartner>([&](TAnsprechpartner& p) {
            p.fAdresse_ID = adresseID;
            p.fCode = 1;
            p.SNachname(nachname);
        });
    }
    // Whether a search word of the customer's account of the address mentions text.
    static bool suchwortMit(int32_t adresseID, const QString& text)
    {
        TKunde k;
        k.SetKeyAdresseID(adresseID);
        k.GetPB()->Curr();
        TKonto* konto = k.LKonto();
        EXPECT_NE(konto, nullptr);
        if (!konto)
            return false;
        TBaseKontosuche s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKonto_ID(konto->fID, 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonto_ID == konto->fID; s.GetPB()->Next())
            if (s.LMatchcode().contains(text))
                return true;
        return false;
    }
};

TEST_F(KontaktEigenverwaltungTest, ActiveAdministrationKeepsContactsAsSearchWordsAndRefusesTheirRemoval)
{
    EigenverwaltungActiv = QStringLiteral("1");
    const int32_t adresse = kundenadresse();
    auto p = kontakt(adresse, QStringLiteral("Brandstetter"));
    EXPECT_TRUE(suchwortMit(adresse, QStringLiteral("BRANDSTETTER")));

    p->SNachname(QStringLiteral("Zauner"));
    p->GetPB()->Update();
    ASSERT_EQ(p->GetPB()->status(), 0);
    EXPECT_TRUE(suchwortMit(adresse, QStringLiteral("ZAUNER")));
    EXPECT_FALSE(suchwortMit(adresse, QStringLiteral("BRANDSTETTER")));

    try {
        p->GetPB()->Remove();
        ADD_FAILURE() << "a contact of the in-house administration was removed";
    } catch (const ERIViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ansprechpartner in Eigenverwaltung kann nicht gelöscht werden!"));
    }
    TBaseAnsprechpartner noch;
    noch.GetPB()->SetStatusFilter({4});
    noch.SetKeyID(p->fID);
    noch.GetPB()->Curr();
    EXPECT_EQ(noch.GetPB()->status(), 0);
}

TEST_F(KontaktEigenverwaltungTest, WithoutTheAdministrationContactsGoAndNoSearchWordsAreWritten)
{
    const int32_t adresse = kundenadresse();
    auto p = kontakt(adresse, QStringLiteral("Brandstetter"));
    EXPECT_FALSE(suchwortMit(adresse, QStringLiteral("BRANDSTETTER")));
    p->GetPB()->Remove();
    EXPECT_EQ(p->GetPB()->status(), 0);
}

TEST_F(KontaktEigenverwaltungTest, ContactsOfAddressesWithoutCustomerGoEvenInTheAdministration)
{
    EigenverwaltungActiv = QStringLiteral("1");
    auto a = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& r) { r.SNummer(QStringLiteral("71")); });
    auto p = kontakt(a->fID, QStringLiteral("Huber"));
    p->GetPB()->Remove();
    EXPECT_EQ(p->GetPB()->status(), 0);
}

TEST_F(KontaktTest, NewContactTakesTheMassMailingDefaultOfTheClient)
{
    {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        v->SAdresseMassenaussendung(false);
        v->GetPB()->Update();
        ASSERT_EQ(v->GetPB()->status(), 0);
    }
    CreateMandantVorbild();
    TAnsprechpartner p;
    p.ReInit();
    EXPECT_FALSE(p.LNewsletter());
    FreeMandantVorbild();
}

TEST_F(KontaktTest, WritersKeepTheDenormalisedCodes)
{
    auto art = qktest::MandantTestDb::Insert<TBaseKontaktart>([](TBaseKontaktart& k) { k.SCode(QStringLiteral("TEL")); });
    TAnsprechpartner p;
    p.Init();
    p.SKontaktart(art.get());
    EXPECT_EQ(int32_t(p.fKontaktart_ID), art->fID);
    EXPECT_EQ(p.LKontaktart_Code(), QStringLiteral("TEL"));
    p.SKontaktart(nullptr);
    EXPECT_EQ(int32_t(p.fKontaktart_ID), 0);
    EXPECT_EQ(p.LKontaktart_Code(), QString());
}

} // namespace
