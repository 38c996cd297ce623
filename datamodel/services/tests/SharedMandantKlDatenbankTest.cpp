// The currency context over a real client database created from the schema resources: the
// company record with its country, language and currencies, and the dated rates of a currency.

#include "datamodel/services/SharedMandantKl.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/QKData.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

namespace {

// Builds a client database afresh for each test and fills it through the same record layouts the
// context reads. The helpers insert currencies, dated rates, countries with a language, the
// company and fiscal years, and hand back the IDs or records needed to link them. A test then
// opens the context with CreateMandantInland(quelle) and checks what arrives. TearDown closes the
// global objects again while the database member still exists.
class SharedMandantKlDatenbank : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The tests point AktBuchungsJahr at a record owned by a local variable of the test body.
        // That local is already destroyed when TearDown runs, so the pointer has to be cleared or
        // the next test would start with a dangling year.
        FreeMandantInland();
        AktBuchungsJahr = nullptr;
        FreeMandantEinstellungen();
        FreeFirmenStamm();
    }

    // Records are initialised (Init) before they are filled: a first use of an uninitialised
    // record would set its defaults over what was filled in.
    template <class Layout>
    static int32_t einfuegen(Layout& rec)
    {
        rec.GetPB()->Insert();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. On a failed insert the test goes on with whatever ID is in the record.
        EXPECT_EQ(rec.GetPB()->status(), 0);
        return rec.fID;
    }

    // A currency takes its euro rate as units per euro: 13.7603 for ATS turns 1000 ATS into
    // 72.6728 EUR. Buying and selling rates are given for one or for a hundred units of the
    // result, chosen by faktor: with 110 and wfHundert, 110 USD make 100 EUR. The tests leave at 0
    // the rates a currency doesn't use.
    int32_t waehrung(const char* code, bool eu, double eurokurs, double ankauf, double verkauf, TWEHFaktor faktor)
    {
        auto w = std::make_unique<TBaseWaehrung>();
        w->Init();
        // A running code, so that the currencies of one test differ in it. It starts at 1 in each
        // test, since the fixture object is new each time.
        w->fCode = ++codes;
        w->SBezeichnung(QString::fromLatin1(code));
        w->SBeschreibung(QString::fromLatin1(code));
        w->fEU_Waehrung = eu;
        w->fEurokurs = eurokurs;
        w->fAnkaufskurs = ankauf;
        w->fVerkaufskurs = verkauf;
        w->SFaktor_Nr(faktor);
        return einfuegen(*w);
    }

    // Adds a rate that applies from the day ab onwards, up to the next record of the same
    // currency. It has no end date of its own.
    void kurs(int32_t waehrungID, TDateTime ab, double ankauf, double verkauf)
    {
        auto k = std::make_unique<TBaseWaehrungKurs>();
        k->Init();
        k->fWaehrung_ID = waehrungID;
        k->SAb_Datum(ab);
        k->fAnkaufskurs = ankauf;
        k->fVerkaufskurs = verkauf;
        einfuegen(*k);
    }

    void firma(int32_t nation, int32_t prim, int32_t sek)
    {
        auto f = std::make_unique<TBaseFirma>();
        f->Init();
        // The company is stored under ID 0, the key by which it is read back later with
        // SetKeyID(0). The assignment comes after Init so that no default can replace it.
        f->fID = 0;
        f->fInlandNation_ID = nation;
        f->fWaehrung_Pri_ID = prim;
        f->fWaehrung_Sek_ID = sek;
        f->fPrim_Sek_tauschen = true;
        f->GetPB()->Insert();
        // A failed ASSERT here leaves only this helper. The calling test still continues, and then
        // meets a client without a company.
        ASSERT_EQ(f->GetPB()->status(), 0);
    }

    // The language is inserted first because the country record stores its ID. The defaults give
    // country "A" with language "D"; a second call with other texts adds a further pair.
    int32_t nationMitSprache(const char* nation = "A", const char* sprache = "D")
    {
        auto s = std::make_unique<TBaseSprache>();
        s->Init();
        s->SSprache(QString::fromLatin1(sprache));
        s->SBezeichnung(QString::fromLatin1(sprache));
        const int32_t spracheID = einfuegen(*s);
        auto n = std::make_unique<TBaseNation>();
        n->Init();
        n->SCode(QString::fromLatin1(nation));
        n->SISO_Code(QString::fromLatin1(nation));
        n->fSprache_ID = spracheID;
        return einfuegen(*n);
    }

    // The caller owns the returned year and must keep it alive for as long as AktBuchungsJahr or
    // the settings are used with it, since they are given the bare pointer.
    static std::unique_ptr<TBuchungsjahr> jahr(int y)
    {
        auto bj = std::make_unique<TBuchungsjahr>();
        bj->Init();
        bj->SVon_Datum(TDateTime::EncodeDate(y, 1, 1));
        bj->SBis_Datum(TDateTime::EncodeDate(y, 12, 31));
        bj->GetPB()->Insert();
        EXPECT_EQ(bj->GetPB()->status(), 0);
        return bj;
    }

    // The context keeps working with this object after it has been created: a hook set on it later
    // takes effect at the next question. It must therefore outlive the context, which TearDown
    // frees first.
    TMandantInlandDatenbank quelle;
    int32_t codes = 0;
    qktest::MandantTestDb db;
};

} // namespace

TEST_F(SharedMandantKlDatenbank, ReadsTheCompanyCurrenciesCountryAndLanguage)
{
    const int32_t ats = waehrung("ATS", true, 13.7603, 0, 0, wfEins);
    const int32_t eur = waehrung("EUR", true, 1, 0, 0, wfEins);
    const int32_t nation = nationMitSprache();
    firma(nation, ats, eur);

    TMandantInland& k = *CreateMandantInland(quelle);
    ASSERT_NE(k.Waehrung_Primaer(), nullptr);
    ASSERT_NE(k.Waehrung_Sekundaer(), nullptr);
    EXPECT_EQ(k.Waehrung_Primaer()->ID, ats);
    EXPECT_EQ(k.Waehrung_Primaer()->Bezeichnung, QStringLiteral("ATS"));
    EXPECT_TRUE(k.Waehrung_Primaer()->EU_Waehrung);
    EXPECT_EQ(k.Waehrung_Sekundaer()->ID, eur);
    ASSERT_NE(k.Nation(), nullptr);
    EXPECT_EQ(k.Nation()->Code, QStringLiteral("A"));
    ASSERT_TRUE(k.Sprache().has_value());
    EXPECT_EQ(k.Sprache()->Sprache, QStringLiteral("D"));
    EXPECT_TRUE(k.FirmaPrimSekTauschen());
    EXPECT_TRUE(k.zweiSystemwaehrungen());

    // No changeover known yet: ATS is home. The client settings switch it on from 2002.
    EXPECT_FALSE(k.Prim_Sek_tauschen());
    // Home is ATS, so the amount is divided by the euro rate: 1000 / 13.7603 = 72.6728.
    EXPECT_EQ(BetragAlternativ(Currency(1000)), Currency::FromString(QStringLiteral("72.6728")));
    // The hook is set after the context was opened and no reload follows, so the changeover state
    // is asked for at each call and not kept from loading. Both years end on the same day, which
    // shows that the changeover year itself already counts.
    quelle.EuroUmstellungLesen = [] {
        return TEuroUmstellungsLage {TDateTime::EncodeDate(2002, 12, 31), true, TDateTime::EncodeDate(2002, 12, 31), true};
    };
    EXPECT_TRUE(k.Prim_Sek_tauschen());
    EXPECT_EQ(k.Waehrung_Inland()->ID, eur);
    // Home is now the euro, and the same call converts the other way: 100 * 13.7603 = 1376.03.
    EXPECT_EQ(BetragAlternativ(Currency(100)), Currency::FromString(QStringLiteral("1376.03")));
}

TEST_F(SharedMandantKlDatenbank, DatedConversionReadsTheRateRecordsOfTheCurrency)
{
    const int32_t eur = waehrung("EUR", true, 1, 0, 0, wfEins);
    const int32_t usd = waehrung("USD", false, 0, 110, 120, wfHundert);
    const int32_t chf = waehrung("CHF", false, 0, 150, 160, wfEins);
    kurs(usd, TDateTime::EncodeDate(2024, 1, 1), 200, 250);
    kurs(usd, TDateTime::EncodeDate(2024, 6, 1), 400, 500);
    // A later currency's record must not answer for an earlier date of this one.
    kurs(chf, TDateTime::EncodeDate(2000, 1, 1), 1, 1);

    const std::optional<TWaehrungDaten> dollar = TMandantInlandDatenbank::Waehrung(usd);
    const std::optional<TWaehrungDaten> euro = TMandantInlandDatenbank::Waehrung(eur);
    // The conversions below take pointers into these two optionals, so both must hold a value
    // before they are dereferenced.
    ASSERT_TRUE(dollar && euro);
    EXPECT_EQ(dollar->Faktor, wfHundert);
    const Currency hundert(100);
    // On 1 March the record of 1 January applies: 100 USD / 200 * 100 = 50 EUR.
    EXPECT_EQ(WaehrungUmrechnenAnkauf(hundert, &*dollar, &*euro, TDateTime::EncodeDate(2024, 3, 1)), Currency(50));
    // A rate applies from its first day on. On 1 June the second record is used, with its selling
    // rate: 100 / 500 * 100 = 20.
    EXPECT_EQ(WaehrungUmrechnenVerkauf(hundert, &*dollar, &*euro, TDateTime::EncodeDate(2024, 6, 1)), Currency(20));
    // The last record has no end, so it still answers years later: 100 / 400 * 100 = 25.
    EXPECT_EQ(WaehrungUmrechnenAnkauf(hundert, &*dollar, &*euro, TDateTime::EncodeDate(2030, 1, 1)), Currency(25));
    // Before the first record, and without a date, the current rates apply.
    EXPECT_EQ(WaehrungUmrechnenAnkauf(Currency(110), &*dollar, &*euro, TDateTime::EncodeDate(2023, 12, 31)), hundert);
    // Leaving out the date skips the dated records and uses the selling rate of the currency
    // itself: 120 / 120 * 100 = 100.
    EXPECT_EQ(WaehrungUmrechnenVerkauf(Currency(120), &*dollar, &*euro), hundert);
    // The euro has no rate records, although other currencies do. The lookup must come back empty
    // and not pick up a neighbour's record.
    EXPECT_FALSE(TMandantInlandDatenbank::KursNachDatum(eur, TDateTime::EncodeDate(2030, 1, 1)).has_value());
    // Neither ID 0 nor an ID that isn't stored is treated as an error; both read as no currency.
    EXPECT_FALSE(TMandantInlandDatenbank::Waehrung(0).has_value());
    EXPECT_FALSE(TMandantInlandDatenbank::Waehrung(9999).has_value());
}

TEST_F(SharedMandantKlDatenbank, ClientWithoutCompanyKeepsAnEmptyContext)
{
    // A currency alone is not enough. Without a company record nothing says which one is primary,
    // so the context opens but its accessors return null, and a conversion that needs a home
    // currency throws.
    waehrung("EUR", true, 1, 0, 0, wfEins);
    TMandantInland& k = *CreateMandantInland(quelle);
    EXPECT_EQ(k.Waehrung_Primaer(), nullptr);
    EXPECT_EQ(k.Waehrung_Inland(), nullptr);
    EXPECT_FALSE(k.Sprache().has_value());
    EXPECT_THROW(BetragInlandAufAlternativ(Currency(1)), EAssertionFailed);
}

// Nobody fills the source's hooks here: the open client's own fiscal year, settings and company
// record must be what the context reads.
TEST_F(SharedMandantKlDatenbank, TheOpenClientsChangeoverSettingAndCompanyLanguageReachTheContext)
{
    const int32_t ats = waehrung("ATS", true, 13.7603, 0, 0, wfEins);
    const int32_t eur = waehrung("EUR", true, 1, 0, 0, wfEins);
    firma(nationMitSprache(), ats, eur);
    auto bj2001 = jahr(2001);
    auto bj2002 = jahr(2002);

    TMandantInland& k = *CreateMandantInland(quelle);
    // The current year alone doesn't swap the currencies: the settings are created only
    // afterwards, and until then the answer is no.
    AktBuchungsJahr = bj2002.get();
    EXPECT_FALSE(k.Prim_Sek_tauschen()) << "no client settings yet";

    CreateMandantEinstellungen();
    MandantDivEinstellung->SEuroUmstBuchungsjahr(bj2002.get());
    MandantDivEinstellung->SEuroUmstellung(true);
    MandantDivEinstellung->GetPB()->Update();
    ASSERT_EQ(MandantDivEinstellung->GetPB()->status(), 0);
    EXPECT_TRUE(k.Prim_Sek_tauschen());
    EXPECT_EQ(k.Waehrung_Inland()->ID, eur);
    EXPECT_EQ(BetragAlternativ(Currency(100)), Currency::FromString(QStringLiteral("1376.03")));

    // Before the changeover year the old currency stays home.
    AktBuchungsJahr = bj2001.get();
    // Fiscal year 2001 ends before the changeover year 2002 does, so ATS is home although the
    // switch is on.
    EXPECT_FALSE(k.Prim_Sek_tauschen());
    EXPECT_EQ(k.Waehrung_Inland()->ID, ats);
    AktBuchungsJahr = nullptr;
    EXPECT_FALSE(k.Prim_Sek_tauschen()) << "no current fiscal year";
    // The year is put back to 2002 first, so that the switch alone explains the next answer. The
    // switch is changed without an Update, which shows that the context reads the live settings
    // object and not the stored row.
    AktBuchungsJahr = bj2002.get();
    MandantDivEinstellung->SEuroUmstellung(false);
    EXPECT_FALSE(k.Prim_Sek_tauschen()) << "changeover switched off";

    // The copied language is the home country's; the loaded company record speaks for its own
    // country as soon as it is there.
    ASSERT_TRUE(k.Sprache().has_value());
    EXPECT_EQ(k.Sprache()->Sprache, QStringLiteral("D"));
    const int32_t gb = nationMitSprache("GB", "E");
    {
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4});
        f.SetKeyID(0);
        f.GetPB()->Get(5);
        ASSERT_EQ(f.GetPB()->status(), 0);
        // Only the company's own country changes to GB. The home country in fInlandNation_ID stays
        // "A", and that is where the copied language "D" comes from.
        f.fNation_ID = gb;
        f.GetPB()->Update();
        ASSERT_EQ(f.GetPB()->status(), 0);
    }
    CreateFirmenStamm();
    ASSERT_NE(firmenStamm, nullptr);
    ASSERT_TRUE(k.Sprache().has_value());
    EXPECT_EQ(k.Sprache()->Sprache, QStringLiteral("E"));
    // With the company record gone, the context falls back to the language it copied when it was
    // loaded, without a reload.
    FreeFirmenStamm();
    EXPECT_EQ(k.Sprache()->Sprache, QStringLiteral("D"));
}
