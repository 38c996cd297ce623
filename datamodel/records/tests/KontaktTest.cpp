// Contact persons and salutations: display name, short code, standard telephone number.

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "datamodel/records/tests/MandantFixture.h"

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

TEST_F(KontaktTest, SalutationIdText)
{
    TAnrede a;
    a.Init();
    a.fCode = 4;
    a.SAnrede(QStringLiteral("Frau"));
    EXPECT_EQ(a.IdText(), QStringLiteral("Anrede 4 ") + InQuotes(QStringLiteral("Frau")));
}

} // namespace
