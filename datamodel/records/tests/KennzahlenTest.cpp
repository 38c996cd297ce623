// Small master records over a real client database: the copies of structure-key assignments,
// the identification of discount settings, the translated names of units and their removal,
// and the tax rule of beverage-tax divisions.

#include "datamodel/records/DMandantKlKennzahlen.h"

#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/records/tests/FremdtextHelfer.h"
#include "datamodel/records/tests/MandantFixture.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/values/Validators.h"

namespace {

// Runs the record classes against rows stored through the fixture's database, so that lookups by
// id, translations and removal are checked end to end, not on objects in memory alone. Tests
// insert the rows they depend on first, then set ids or pointers on the record under test and read
// the derived values back. The one state shared beyond the database is AnzeigeSprache, which the
// class saves on construction and puts back on destruction.
class KennzahlenTest : public MandantFixture {
protected:
    // The display language is process-wide: each test leaves it as it found it.
    TBaseSprache* const vorherigeSprache = AnzeigeSprache;
    // Restoring here instead of at the end of a test body also covers a body left early by a
    // failed ASSERT. It matters because AnzeigeSprache may point to a language record owned by the
    // test body, which is gone by now.
    ~KennzahlenTest() override { AnzeigeSprache = vorherigeSprache; }

    // The stored unit comes back owned by the caller, whose fID then serves as the key for
    // translations and references.
    std::unique_ptr<TMengeneinheit> einheit(int32_t code, const QString& kurz, const QString& name)
    {
        return qktest::MandantTestDb::Insert<TMengeneinheit>([&](TMengeneinheit& e) {
            e.fCode = code;
            e.SKurzbezeichnung(kurz);
            e.SBezeichnung(name);
        });
    }
};

TEST_F(KennzahlenTest, AnAssignmentCopiesAccountAndStructureKeyAndClearsThem)
{
    auto konto = qktest::MandantTestDb::Insert<TBaseSachkonto>([](TBaseSachkonto& k) {
        k.SKtonr(QStringLiteral("4000"));
        k.SArt_Nr(TSachkontoart(1));
    });
    auto gs = qktest::MandantTestDb::Insert<TBaseGliederschluessel>([](TBaseGliederschluessel& g) {
        g.fSubRoot = 17;
        g.fRoot = 5;
    });
    TSachkontoKennzahlen z;
    z.Init();
    z.SSachkonto(konto.get());
    z.SGliederschluessel(gs.get());
    // The copies must be readable straight after the setters, before the assignment itself is
    // stored.
    EXPECT_EQ(+z.fSachkonto_ID, +konto->fID);
    EXPECT_EQ(z.LSachkonto_Ktonr(), QStringLiteral("4000"));
    EXPECT_EQ(+z.fSachkonto_Art_ID, +konto->fArt_ID);
    // Without this check the comparison above would also pass if both sides held -1, the value for
    // no account type.
    EXPECT_NE(+z.fSachkonto_Art_ID, -1);
    EXPECT_EQ(+z.fGliederschl_SubRoot, 17);
    EXPECT_EQ(+z.fGliederschl_Root, 5);
    // The lookups below are reached only if the insert returns 0, and each pointer is asserted
    // before it is dereferenced.
    ASSERT_EQ(einfuegen(z), 0);
    ASSERT_NE(z.LSachkonto(), nullptr);
    EXPECT_EQ(z.LSachkonto()->LKtonr(), QStringLiteral("4000"));
    ASSERT_NE(z.LGliederschluessel(), nullptr);
    EXPECT_EQ(+z.LGliederschluessel()->fID, +gs->fID);
    ASSERT_NE(z.LSachkonto_Art(), nullptr);

    // Passing null must reset the copied values as well as the id. The empty values differ: ids
    // and structure keys go to 0, so root 5 becomes 0, while the account type goes to -1.
    z.SSachkonto(nullptr);
    z.SGliederschluessel(nullptr);
    EXPECT_EQ(+z.fSachkonto_ID, 0);
    EXPECT_EQ(z.LSachkonto_Ktonr(), QString());
    EXPECT_EQ(+z.fSachkonto_Art_ID, -1);
    EXPECT_EQ(z.LSachkonto_Art(), nullptr);
    EXPECT_EQ(+z.fGliederschl_SubRoot, 0);
    EXPECT_EQ(+z.fGliederschl_Root, 0);
    EXPECT_EQ(z.LSachkonto(), nullptr);
}

TEST_F(KennzahlenTest, DiscountSettingsNameTheirCodeAndArea)
{
    // With no area set, the text ends after the code.
    TBereichSkontoeinst ohne;
    ohne.Init();
    ohne.fCode = 3;
    EXPECT_EQ(ohne.IdText(), QStringLiteral("Skontoeinstellung '3'"));

    auto bereich = qktest::MandantTestDb::Insert<TBaseBereich>([](TBaseBereich& b) {
        b.fCode = 20;
        b.SBezeichnung(QStringLiteral("Inland"));
    });
    TBereichSkontoeinst mit;
    mit.Init();
    mit.fCode = 7;
    // Only the id is assigned, so the "20 Inland" in the text has to come from the stored area's
    // code and name.
    mit.fBereich_ID = bereich->fID;
    EXPECT_EQ(mit.IdText(), QStringLiteral("Skontoeinstellung '7' zu Bereich '20 Inland'"));
}

TEST_F(KennzahlenTest, UnitNamesFollowTheDisplayLanguage)
{
    auto en = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("EN")); });
    auto fr = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("FR")); });
    auto stk = einheit(1, QStringLiteral("Stk"), QStringLiteral("Stück"));
    auto kg = einheit(2, QStringLiteral("kg"), QStringLiteral("Kilogramm"));
    // Only the piece unit gets translations, and only in EN. FR and the kilogram unit stay without
    // any, which gives the fallback cases below.
    fremdtexttest::Einfuegen(fsMengeneinheitKurzbez, stk->fID, QStringLiteral("EN"), QStringLiteral("pcs"));
    fremdtexttest::Einfuegen(fsMengeneinheitBez, stk->fID, QStringLiteral("EN"), QStringLiteral("Piece"));

    struct Fall {
        TMengeneinheit* einheit;
        TBaseSprache* gesetzt;
        TBaseSprache* anzeige;
        const char* kurz;
        const char* name;
    };
    // In the fourth row the unit asks for FR while EN is displayed. No FR text exists, so the
    // result is the unit's own "Stk" and not the EN "pcs": a missing translation does not fall
    // through to the display language.
    const Fall faelle[] = {
        {stk.get(), nullptr, nullptr, "Stk", "Stück"},
        {stk.get(), en.get(), nullptr, "pcs", "Piece"},
        {stk.get(), nullptr, en.get(), "pcs", "Piece"},
        {stk.get(), fr.get(), en.get(), "Stk", "Stück"}, // the caller's language comes first
        {kg.get(), en.get(), nullptr, "kg", "Kilogramm"},
        {kg.get(), fr.get(), nullptr, "kg", "Kilogramm"},
    };
    for (const Fall& f : faelle) {
        AnzeigeSprache = f.anzeige;
        // The same unit object serves several rows, so its language is set even when null.
        // Otherwise EN from the second row would remain in the third, and "pcs" would no longer
        // prove that the display language was used.
        f.einheit->SSprache(f.gesetzt);
        EXPECT_EQ(f.einheit->LSprache(), f.gesetzt ? f.gesetzt : f.anzeige);
        EXPECT_EQ(f.einheit->LKurzbezeichnungInSprache(), QString::fromUtf8(f.kurz)) << f.name;
        EXPECT_EQ(f.einheit->LBezeichnungInSprache(), QString::fromUtf8(f.name)) << f.kurz;
    }
}

TEST_F(KennzahlenTest, RemovingAUnitRemovesItsTranslationsOnly)
{
    auto stk = einheit(1, QStringLiteral("Stk"), QStringLiteral("Stück"));
    auto kg = einheit(2, QStringLiteral("kg"), QStringLiteral("Kilogramm"));
    // Two languages times two text kinds give four rows for this unit, so a removal that handled
    // just one language or one kind would leave a count above 0.
    for (const char* sprache : {"EN", "FR"}) {
        fremdtexttest::Einfuegen(fsMengeneinheitKurzbez, stk->fID, QString::fromLatin1(sprache), QStringLiteral("x"));
        fremdtexttest::Einfuegen(fsMengeneinheitBez, stk->fID, QString::fromLatin1(sprache), QStringLiteral("y"));
    }
    // This row shares kind and language with a removed one and differs only in the unit's id.
    fremdtexttest::Einfuegen(fsMengeneinheitBez, kg->fID, QStringLiteral("EN"), QStringLiteral("Kilogram"));
    // A country with the same id keeps its translation.
    fremdtexttest::Einfuegen(fsNationBez, stk->fID, QStringLiteral("EN"), QStringLiteral("Austria"));

    stk->GetPB()->Remove();
    ASSERT_EQ(stk->GetPB()->status(), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsMengeneinheitKurzbez, stk->fID), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsMengeneinheitBez, stk->fID), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsMengeneinheitBez, kg->fID), 1);
    EXPECT_EQ(fremdtexttest::Anzahl(fsNationBez, stk->fID), 1);
}

TEST_F(KennzahlenTest, AUnitInUseIsNotRemovedAndKeepsItsTranslations)
{
    auto stk = einheit(1, QStringLiteral("Stk"), QStringLiteral("Stück"));
    fremdtexttest::Einfuegen(fsMengeneinheitBez, stk->fID, QStringLiteral("EN"), QStringLiteral("Piece"));
    // The returned object is dropped at once. The stored reference in fMengeneinheit_ID is what
    // puts the unit in use.
    qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& k) {
        k.SCode(QStringLiteral("1"));
        k.fMengeneinheit_ID = stk->fID;
    });
    EXPECT_ANY_THROW(stk->GetPB()->Remove());
    // The exception may leave a transaction open, so it is ended first and the count then shows
    // what remains after the refused removal.
    AbortAnyTransaction();
    EXPECT_EQ(fremdtexttest::Anzahl(fsMengeneinheitBez, stk->fID), 1);
}

TEST_F(KennzahlenTest, ADivisionIsTaxedOnBeveragesOrOnIceNeverOnBoth)
{
    struct Fall {
        int getraenke;
        int eis;
        bool gueltig;
    };
    // Having neither tax is valid too; only the pair 10 and 5 is refused.
    const Fall faelle[] = {{10, 0, true}, {0, 0, true}, {0, 5, true}, {10, 5, false}};
    int code = 0;
    for (const Fall& f : faelle) {
        TGSSparte s;
        s.Init();
        // Each row gets its own code and account, from 1 with 4001 to 4 with 4004, so the two
        // taxes are the only difference that should matter to Validate. The record is never
        // inserted.
        s.fCode = ++code;
        s.SErloes_Ktonr(QString::number(4000 + code));
        s.fGetraenkesteuer = Currency(f.getraenke);
        s.fEissteuer = Currency(f.eis);
        if (f.gueltig) {
            EXPECT_NO_THROW(s.Validate()) << f.getraenke << "/" << f.eis;
        } else {
            // Catching by hand gives access to the message text. An exception of another type is
            // not caught here and fails the test.
            try {
                s.Validate();
                ADD_FAILURE() << "both taxes accepted";
            } catch (const EValidationViolation& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Getränkesteuer-Sparte kann nicht mit Eis- und Getränkesteuer sein!"));
            }
        }
    }
}

} // namespace
