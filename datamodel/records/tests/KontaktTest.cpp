// Contact persons and salutations: display name, short code, standard telephone number.

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "datamodel/records/tests/MandantFixture.h"
#include "datamodel/records/tests/RelationenHelfer.h"

#include "base/values/CTypInfo.h"

#include <tuple>

namespace {

class KontaktTest : public MandantFixture { };

// Bezeichnung strings together salutation text, title, first and last name with one blank between
// the parts that have text. An empty part must bring no blank with it: "Mag.", "Eva" and "Berger"
// without a salutation give "Mag. Eva Berger", and a record with nothing in it gives an empty
// string.
TEST_F(KontaktTest, DisplayNameJoinsTheGivenParts)
{
    auto herr = qktest::MandantTestDb::Insert<TAnrede>([](TAnrede& a) {
        a.fCode = 1;
        a.SAnrede(QStringLiteral("Herr"));
    });
    // A salutation row that exists but has no text is a different case from ID 0, where there is
    // no row to look up. Both must leave the name without a leading blank.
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

// Kuerzel is the department code, a slash and the contact code, with 0 for a missing department:
// code 3 alone gives "0/3", with department 12 it becomes "12/3". IdText adds a label and the
// quoted last name, and once an address is set also " zu " and the address text.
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
    // The bare ID is set instead of passing the record, so IdText has to find number and matchcode
    // through the inserted address row.
    p.fAdresse_ID = adr->fID;
    EXPECT_EQ(p.IdText(), QStringLiteral("Ansprechpartner 12/3 ") + InQuotes(QStringLiteral("Huber")) + " zu " + adr->IdText());
}

// The three numbers differ, so a kind mapped to the wrong field shows at once. With staKeine the
// answer is empty although numbers exist; none of them steps in.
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

// Newsletter is a second name for fMassenaussendung: writing the property by name changes that
// flag, and reading it returns the flag as a number. Telefon_mobil_komplett is likewise found by
// name and reads the mobile number.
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
    // Both globals outlive a test, so they are reset in the destructor, which also runs after an
    // ASSERT has left the test body early. A switch left at "1" or a kept account snapshot would
    // otherwise change the results of the next test.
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
        // Going through TAnsprechpartner matters, since saving by this class is what writes the
        // search words the tests look for. The contact code is fixed at 1, so call this once per
        // address: a second contact without department would get the same code.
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
        // EXPECT with a return of its own is used because ASSERT returns without a value and does
        // not compile in a function that returns bool.
        EXPECT_NE(konto, nullptr);
        if (!konto)
            return false;
        TBaseKontosuche s;
        s.GetPB()->SetStatusFilter({4, 9});
        // The walk starts at the account's key with 0 in the second segment and goes on until the
        // status is no longer 0 or a row of another account turns up. The comparison is
        // case-sensitive and the stored words are in capitals, so callers pass "BRANDSTETTER" for
        // the contact "Brandstetter".
        s.SetKeyKonto_ID(konto->fID, 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonto_ID == konto->fID; s.GetPB()->Next())
            if (s.LMatchcode().contains(text))
                return true;
        return false;
    }
};

// Takes one contact through its life under the active administration: saving writes its last name
// as a search word of the customer's account, renaming swaps the word, and removing throws
// ERIViolation and leaves the row in place.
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
        // Reached when Remove returns without throwing. The failure is recorded and the test goes
        // on to check the row; an exception of another type is not caught here and fails the test.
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
    // suchwortMit also expects the account to exist, so false means here that the account is there
    // but carries no word for the contact.
    EXPECT_FALSE(suchwortMit(adresse, QStringLiteral("BRANDSTETTER")));
    p->GetPB()->Remove();
    EXPECT_EQ(p->GetPB()->status(), 0);
}

// The switch alone does not block the removal. This address has neither a customer row nor
// fIst_Kunde set, and its contact goes with status 0, unlike the contact of the customer address
// above.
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
        // False is the opposite of what plain Init gives in StandardTelephoneNumberFollowsItsKind,
        // so it must come from the stored settings. The update has to precede
        // CreateMandantVorbild, or the template would be made without the new value.
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        v->SAdresseMassenaussendung(false);
        v->GetPB()->Update();
        ASSERT_EQ(v->GetPB()->status(), 0);
    }
    CreateMandantVorbild();
    TAnsprechpartner p;
    p.ReInit();
    EXPECT_FALSE(p.LNewsletter());
    // The template is shared, so it is released before the test ends. The check above is an
    // EXPECT, which lets the test come this far even when it fails.
    FreeMandantVorbild();
}

// The contact carries the code of its kind next to the ID, and the setter must move both together:
// a kind fills both, nullptr sets the ID to 0 and empties the code, so no code is left for a kind
// that is gone.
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

namespace {

class KontaktRelationen : public MandantFixture { };

TEST_F(KontaktRelationen, ContactPropertiesKeepTheCodesAndReachTheRelatedRows)
{
    // Compares names and order, so a relation added to the class or moved within it has to be
    // entered here too.
    EXPECT_EQ(relationentest::Namen(TAnsprechpartner::StaticClass()),
              QStringList({"StdTelefonArt", "Adresse", "Abteilung", "Anrede", "Kontaktart", "Nation", "Nation_Postfach",
                           "Adresse_FuehrenderAnsprechpartner", "Kunde_RechnungAnsprechpartner", "Ausgabe_Ansprechpartner",
                           "Notizen"}));
    auto adr = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("9")); });
    auto abt = qktest::MandantTestDb::Insert<TBaseAbteilung>([](TBaseAbteilung& a) { a.fCode = 4; });
    auto art = qktest::MandantTestDb::Insert<TBaseKontaktart>([](TBaseKontaktart& k) { k.SCode(QStringLiteral("TEL")); });
    auto de = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("D")); });
    auto anrede = qktest::MandantTestDb::Insert<TBaseAnrede>([](TBaseAnrede& a) { a.fCode = 1; });
    TAnsprechpartner p;
    p.Init();
    p.fCode = 3;
    // Written through the properties, as the dialogs and imports do.
    struct Wert {
        const char* name;
        TRecord* ziel;
        int32_t id;
    };
    const Wert werte[] = {{"Adresse", adr.get(), adr->fID},      {"Abteilung", abt.get(), abt->fID},
                          {"Anrede", anrede.get(), anrede->fID}, {"Kontaktart", art.get(), art->fID},
                          {"Nation", de.get(), de->fID},         {"Nation_Postfach", de.get(), de->fID}};
    for (const Wert& w : werte)
        relationentest::Schreiben(p, QString::fromLatin1(w.name), w.ziel);
    EXPECT_EQ(int32_t(p.fAbteilung_Code), 4);
    EXPECT_EQ(p.LKontaktart_Code(), QStringLiteral("TEL"));
    EXPECT_EQ(p.LNation_Code(), QStringLiteral("D"));
    EXPECT_EQ(int32_t(p.fNationID_Postfach), int32_t(de->fID));
    // The reverse relations below look for rows that hold this contact's ID, so nothing after a
    // failed insert would mean anything.
    ASSERT_EQ(einfuegen(p), 0);
    for (const Wert& w : werte)
        EXPECT_EQ(relationentest::Gelesen(p, QString::fromLatin1(w.name)), w.id) << w.name;

    relationentest::Schreiben(p, QStringLiteral("Abteilung"), nullptr);
    EXPECT_EQ(int32_t(p.fAbteilung_ID), 0);
    EXPECT_EQ(int32_t(p.fAbteilung_Code), 0);

    // Taken before any row refers to the contact: 0 stands for no related row. The same p is asked
    // again further down, so an empty answer must not be kept.
    for (const char* name : {"Adresse_FuehrenderAnsprechpartner", "Kunde_RechnungAnsprechpartner", "Ausgabe_Ansprechpartner", "Notizen"})
        EXPECT_EQ(relationentest::Gelesen(p, QString::fromLatin1(name)), 0) << name;
    const int32_t id = p.fID;
    adr->fFuehrendAnsprechp_ID = id;
    adr->GetPB()->Update();
    ASSERT_EQ(adr->GetPB()->status(), 0);
    // The customer relation is expected to answer 821, the fAdresse_ID set here, and not a number
    // handed out by the insert.
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) { k.fAdresse_ID = 821; k.SKtonr(QStringLiteral("821")); k.fRechnungAnsprechp_ID = id; });
    auto ausgabe = qktest::MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& a) { a.fAnsprechpartner_ID = id; });
    auto notiz = qktest::MandantTestDb::Insert<TBaseNotiz>([&](TBaseNotiz& n) { n.fAnsprechpartner_ID = id; });
    EXPECT_EQ(relationentest::Gelesen(p, QStringLiteral("Adresse_FuehrenderAnsprechpartner")), int32_t(adr->fID));
    EXPECT_EQ(relationentest::Gelesen(p, QStringLiteral("Kunde_RechnungAnsprechpartner")), 821);
    EXPECT_EQ(relationentest::Gelesen(p, QStringLiteral("Ausgabe_Ansprechpartner")), int32_t(ausgabe->fID));
    EXPECT_EQ(relationentest::Gelesen(p, QStringLiteral("Notizen")), int32_t(notiz->fID));
}

TEST_F(KontaktRelationen, SalutationStoresTheLanguageNameAndListsItsUsers)
{
    EXPECT_EQ(relationentest::Namen(TAnrede::StaticClass()),
              QStringList({"Sprache", "Adressen", "Ansprechpartner", "EAOPHeader_R_Anrede", "EAOPHeader_L_Anrede",
                           "Spender_Anrede"}));
    auto en = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("EN")); });
    TAnrede a;
    a.Init();
    a.fCode = 2;
    relationentest::Schreiben(a, QStringLiteral("Sprache"), en.get());
    EXPECT_EQ(a.LSprache_Sprache(), QStringLiteral("EN"));
    ASSERT_EQ(einfuegen(a), 0);
    EXPECT_EQ(relationentest::Gelesen(a, QStringLiteral("Sprache")), int32_t(en->fID));
    const int32_t id = a.fID;
    for (const char* name : {"Adressen", "Ansprechpartner", "EAOPHeader_R_Anrede", "EAOPHeader_L_Anrede", "Spender_Anrede"})
        EXPECT_EQ(relationentest::Gelesen(a, QString::fromLatin1(name)), 0) << name;
    auto adr = qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) { r.SNummer(QStringLiteral("1")), r.fAnrede_ID = id; });
    // One header fills the R field and the other the L field, so a relation that searched the
    // wrong field would return the other header's ID.
    auto rechnung = qktest::MandantTestDb::Insert<TBaseEAOPHeader>([&](TBaseEAOPHeader& h) { h.SNummer(QStringLiteral("R1")), h.fR_Anrede_ID = id; });
    auto liefer = qktest::MandantTestDb::Insert<TBaseEAOPHeader>([&](TBaseEAOPHeader& h) { h.SNummer(QStringLiteral("L1")), h.fL_Anrede_ID = id; });
    EXPECT_EQ(relationentest::Gelesen(a, QStringLiteral("Adressen")), int32_t(adr->fID));
    EXPECT_EQ(relationentest::Gelesen(a, QStringLiteral("EAOPHeader_R_Anrede")), int32_t(rechnung->fID));
    EXPECT_EQ(relationentest::Gelesen(a, QStringLiteral("EAOPHeader_L_Anrede")), int32_t(liefer->fID));
}

// Mayer, Berger and Huber are saved in this order and must come back as Berger, Huber, Mayer.
// Aigner belongs to the other department and would sort first, so a missing filter shows at the
// head of the list.
TEST_F(KontaktRelationen, DepartmentListsItsContactsByLastName)
{
    EXPECT_EQ(relationentest::Namen(TAbteilung::StaticClass()), QStringList({"Ansprechpartner", "Ansprechpartner_Nachname_ID"}));
    auto abt = qktest::MandantTestDb::Insert<TAbteilung>([](TAbteilung& a) { a.fCode = 1; });
    auto andere = qktest::MandantTestDb::Insert<TAbteilung>([](TAbteilung& a) { a.fCode = 2; });
    EXPECT_EQ(abt->LAnsprechpartner_Nachname_ID(), nullptr);
    int32_t code = 0;
    for (const char* name : {"Mayer", "Berger", "Huber"})
        qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& p) {
            p.fAdresse_ID = 1;
            p.fCode = ++code;
            p.fAbteilung_ID = abt->fID;
            p.SNachname(QString::fromLatin1(name));
        });
    qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& p) {
        p.fAdresse_ID = 1;
        p.fCode = ++code;
        p.fAbteilung_ID = andere->fID;
        p.SNachname(QStringLiteral("Aigner"));
    });
    QStringList namen;
    auto* p = static_cast<TBaseAnsprechpartner*>(relationentest::Objekt(*abt, QStringLiteral("Ansprechpartner_Nachname_ID")));
    ASSERT_NE(p, nullptr);
    // Objekt hands over the first row already read, so the loop uses it before calling Next. There
    // is no test for the department here: the relation itself has to end the walk with a non-zero
    // status after its last contact.
    for (; p->GetPB()->status() == 0; p->GetPB()->Next())
        namen << p->LNachname();
    EXPECT_EQ(namen, QStringList({"Berger", "Huber", "Mayer"}));
}

} // namespace
