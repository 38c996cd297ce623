// The company record over a real client database: its derived values, relations, the tax-free
// checks of its accounts and the house tax office of a country rule.

#include "datamodel/records/DMandantKlFirma.h"

#include "MandantFixture.h"

#include "base/records/SSMkAccDD.h"
#include "base/values/CTypInfo.h"

namespace {

// Checks what the company record derives from its own fields and from records it refers to. Most
// tests store a company with id 0 and have CreateAndInit read it back as the object under test,
// then add countries, tax offices, accounts or currencies and set their ids in it. Many relations
// are followed from the fields in memory, so a changed id counts without saving. A global company
// record also exists, and the fixture releases it after each test.
class Firma : public MandantFixture {
protected:
    void TearDown() override
    {
        // Released before the base class cleans up, so that no test starts with the company record
        // of an earlier one.
        FreeFirmenStamm();
        MandantFixture::TearDown();
    }

    int32_t nation(const QString& code, const QString& iso, TLandesregel lr)
    {
        TBaseNation n;
        n.Init();
        n.SCode(code);
        n.SISO_Code(iso);
        n.SInterne_Zuordnung_Nr(lr);
        EXPECT_EQ(einfuegen(n), 0);
        return n.fID;
    }
    int32_t finanzamt(const QString& nationCode)
    {
        TBaseHausfinanzamt hf;
        hf.Init();
        hf.SNation_Code(nationCode);
        EXPECT_EQ(einfuegen(hf), 0);
        return hf.fID;
    }
    int32_t sachkonto(const QString& ktonr, TMwstart art)
    {
        TBaseSachkonto k;
        k.Init();
        k.SKtonr(ktonr);
        k.SMwst_Art_Nr(art);
        EXPECT_EQ(einfuegen(k), 0);
        return k.fID;
    }
    std::unique_ptr<TFirma> firma()
    {
        TBaseFirma f;
        f.Init();
        // Set after Init so that Init can't replace it. The company is stored under id 0, and the
        // tests expect CreateAndInit to return the record with that id.
        f.fID = 0;
        EXPECT_EQ(einfuegen(f), 0);
        return TFirma::CreateAndInit();
    }
};

TEST_F(Firma, CreateAndInitReadsTheCompanyRecordOrGivesNone)
{
    EXPECT_EQ(TFirma::CreateAndInit(), nullptr);
    // With an empty table this leaves the global pointer null instead of failing, just as
    // CreateAndInit returns null. Only the second call, after the insert, finds a company.
    CreateFirmenStamm();
    EXPECT_EQ(firmenStamm, nullptr);
    std::unique_ptr<TFirma> f = firma();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(int32_t(f->fID), 0);
    CreateFirmenStamm();
    EXPECT_NE(firmenStamm, nullptr);
}

TEST_F(Firma, HouseNumberIsTheTextAfterTheLastBlank)
{
    // The split goes by the last blank alone and doesn't look for digits: "Am Berg" gives the
    // number "Berg". Without a blank the whole text is the street, and an empty street gives two
    // empty parts.
    const struct {
        const char* strasse;
        const char* nummer;
        const char* ohne;
    } faelle[] = {
        {"Hauptstraße 12", "12", "Hauptstraße"},
        {"Hauptplatz", "", "Hauptplatz"},
        {"Am Berg", "Berg", "Am"},
        {"Linzer Straße 7a", "7a", "Linzer Straße"},
        {"", "", ""},
    };
    TFirma f;
    f.Init();
    for (const auto& fall : faelle) {
        f.SStrasse(QString::fromUtf8(fall.strasse));
        EXPECT_EQ(f.LHausnummer(), QString::fromUtf8(fall.nummer)) << fall.strasse;
        EXPECT_EQ(f.LStrasseOhneHausnummer(), QString::fromUtf8(fall.ohne)) << fall.strasse;
    }
}

TEST_F(Firma, SwappedCurrenciesExchangeHomeAndAlternativeCurrency)
{
    std::unique_ptr<TFirma> f = firma();
    TBaseWaehrung ats, eur;
    // The pairs hold pointers, so the loop fills and stores the two outer records although the
    // pairs themselves are copies. Afterwards both have the ids used below.
    for (auto [w, code] : {std::pair {&ats, 1}, std::pair {&eur, 2}}) {
        w->Init();
        w->fCode = code;
        w->SBezeichnung(QString::number(code));
        ASSERT_EQ(einfuegen(*w), 0);
    }
    f->fWaehrung_Pri_ID = ats.fID;
    f->fWaehrung_Sek_ID = eur.fID;
    EXPECT_EQ(f->LWaehrung_Inland_ID(), int32_t(ats.fID));
    EXPECT_EQ(f->LWaehrung_Alternativ_ID(), int32_t(eur.fID));
    EXPECT_EQ(int32_t(f->LWaehrung_Inland()->fID), int32_t(ats.fID));
    // Only the flag changes. The primary and secondary fields keep their ids, and the getters
    // exchange them on reading: the home currency turns from ats to eur.
    f->fPrim_Sek_tauschen = true;
    EXPECT_EQ(f->LWaehrung_Inland_ID(), int32_t(eur.fID));
    EXPECT_EQ(f->LWaehrung_Alternativ_ID(), int32_t(ats.fID));
    EXPECT_EQ(int32_t(f->LWaehrung_Inland()->fID), int32_t(eur.fID));
    EXPECT_EQ(int32_t(f->LWaehrung_Alternativ()->fID), int32_t(ats.fID));
    // Writing the home currency of a swapped client writes the secondary field.
    f->SWaehrung_Inland(nullptr);
    EXPECT_EQ(int32_t(f->fWaehrung_Sek_ID), 0);
    EXPECT_EQ(int32_t(f->fWaehrung_Pri_ID), int32_t(ats.fID));
    EXPECT_EQ(f->LWaehrung_Inland(), nullptr);
}

TEST_F(Firma, CountryAndPostcodeRelationsCopyTheirCodes)
{
    std::unique_ptr<TFirma> f = firma();
    EXPECT_EQ(f->LNation(), nullptr);
    EXPECT_EQ(f->LPostleitzahl(), nullptr) << "no postcode fields";
    const int32_t at = nation(QStringLiteral("A"), QStringLiteral("AT"), lrOesterreich);
    TBaseNation n;
    n.SetKeyID(at);
    n.GetPB()->Curr();
    // Sets two things, the id of the country and its code. The postcode lookup below uses the
    // code, not the id.
    f->SNation(&n);
    EXPECT_EQ(int32_t(f->fNation_ID), at);
    EXPECT_EQ(f->LNation_Code(), QStringLiteral("A"));
    f->SPlz(QStringLiteral("4020"));
    f->SOrt(QStringLiteral("Linz"));
    EXPECT_EQ(f->LPostleitzahl(), nullptr) << "no such postcode";
    TBasePostleitzahl p;
    p.Init();
    p.SNation_Code(QStringLiteral("A"));
    p.SPlz(QStringLiteral("4020"));
    p.SOrt(QStringLiteral("Linz"));
    ASSERT_EQ(einfuegen(p), 0);
    // Found now that country code "A", postcode 4020 and town Linz all match a stored row; before
    // the insert the same fields gave null.
    ASSERT_NE(f->LPostleitzahl(), nullptr);
    EXPECT_EQ(int32_t(f->LPostleitzahl()->fID), int32_t(p.fID));
    // Clearing the postcode empties the copied country code too, so for a while the code is empty
    // while the id still names the country.
    f->SPostleitzahl(nullptr);
    EXPECT_EQ(f->LPlz(), QString());
    EXPECT_EQ(f->LNation_Code(), QString());
    EXPECT_EQ(int32_t(f->fNation_ID), at) << "the postcode leaves the country reference alone";
    f->SNation(nullptr);
    EXPECT_EQ(int32_t(f->fNation_ID), 0);
}

TEST_F(Firma, AccountsOfOpeningBalancePAndLAndRoundingMustBeTaxFree)
{
    std::unique_ptr<TFirma> f = firma();
    const int32_t frei = sachkonto(QStringLiteral("9800"), maKeine);
    const int32_t vst = sachkonto(QStringLiteral("2500"), maVorsteuer);
    const struct {
        // A plain function pointer is enough, as the lambdas capture nothing. Each one writes a
        // different account field, which lets one loop test all three.
        void (*setze)(TFirma&, int32_t);
        const char* meldung;
    } faelle[] = {
        {[](TFirma& f, int32_t id) { f.fGuV_Konto_ID = id; }, "GuV-Konto muss Steuerfrei sein!"},
        {[](TFirma& f, int32_t id) { f.fEB_Konto_ID = id; }, "EB-Konto muss Steuerfrei sein!"},
        {[](TFirma& f, int32_t id) { f.fEuroDiv_Konto_ID = id; }, "(Euro)Rundungsdifferenzkonto muss Steuerfrei sein!"},
    };
    for (const auto& fall : faelle) {
        // An input-tax account makes Update throw, and the message must name the field set in this
        // round.
        fall.setze(*f, vst);
        try {
            f->GetPB()->Update();
            ADD_FAILURE() << fall.meldung;
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(fall.meldung));
        }
        // The refused id stays in the object after the exception. It has to be replaced here, or
        // the next round would fail on this account and not on its own.
        fall.setze(*f, frei);
        EXPECT_NO_THROW(f->GetPB()->Update()) << fall.meldung;
    }
    std::unique_ptr<TFirma> gelesen = TFirma::CreateAndInit();
    EXPECT_EQ(int32_t(gelesen->fGuV_Konto_ID), frei);
    EXPECT_EQ(int32_t(gelesen->fEuroDiv_Konto_ID), frei);
}

TEST_F(Firma, HouseTaxOfficeOfACountryRule)
{
    std::unique_ptr<TFirma> f = firma();
    const int32_t at = nation(QStringLiteral("A"), QStringLiteral("AT"), lrOesterreich);
    nation(QStringLiteral("D"), QStringLiteral("DE"), lrDeutschland);
    const int32_t hfAT = finanzamt(QStringLiteral("A"));
    const int32_t hfDE = finanzamt(QStringLiteral("D"));
    // The company's own country is Austria. The German office must be found as well, although
    // nothing in the company record refers to Germany.
    f->fNation_ID = at;
    ASSERT_NE(f->CreateHF(lrOesterreich), nullptr);
    EXPECT_EQ(int32_t(f->CreateHF(lrOesterreich)->fID), hfAT);
    ASSERT_NE(f->CreateHF(lrDeutschland), nullptr) << "an Austrian company without home country";
    EXPECT_EQ(int32_t(f->CreateHF(lrDeutschland)->fID), hfDE);
    // Neither a country with this rule nor an office for it is stored, and the answer is null, not
    // some other office.
    EXPECT_EQ(f->CreateHF(lrSchweiz), nullptr);
}

TEST_F(Firma, HouseTaxOfficeFallsBackToTheCountryCode)
{
    std::unique_ptr<TFirma> f = firma();
    // This country has no ISO code and carries the rule lrKeine, so only its code "D" can lead to
    // Germany.
    nation(QStringLiteral("D"), QString(), lrKeine);
    EXPECT_EQ(f->CreateHF(lrDeutschland), nullptr) << "a country without house tax office";
    // The office is added after the failed lookup, and the same company object finds it: the null
    // result isn't kept.
    const int32_t hfDE = finanzamt(QStringLiteral("D"));
    ASSERT_NE(f->CreateHF(lrDeutschland), nullptr);
    EXPECT_EQ(int32_t(f->CreateHF(lrDeutschland)->fID), hfDE);
    EXPECT_EQ(f->CreateHF(lrOesterreich), nullptr);
}

TEST_F(Firma, VatIdAndLanguageComeFromTheRelatedRecords)
{
    std::unique_ptr<TFirma> f = firma();
    EXPECT_EQ(f->LUID_Nummer(), QString());
    EXPECT_EQ(f->LSprache(), nullptr);
    TBaseHausfinanzamt hf;
    hf.Init();
    hf.SUID_Nummer(QStringLiteral("ATU12345678"));
    ASSERT_EQ(einfuegen(hf), 0);
    // Setting the id in memory is enough; the VAT id is read from the office without saving the
    // company.
    f->fHausfinanzamt_ID = hf.fID;
    EXPECT_EQ(f->LUID_Nummer(), QStringLiteral("ATU12345678"));
    TBaseSprache s;
    s.Init();
    s.SSprache(QStringLiteral("DE"));
    ASSERT_EQ(einfuegen(s), 0);
    TBaseNation n;
    n.Init();
    n.SCode(QStringLiteral("A"));
    n.fSprache_ID = s.fID;
    ASSERT_EQ(einfuegen(n), 0);
    // The language is reached in two steps, from the company to its country and from there to the
    // language. The company has no direct link to it in this test.
    f->fNation_ID = n.fID;
    ASSERT_NE(f->LSprache(), nullptr);
    EXPECT_EQ(int32_t(f->LSprache()->fID), int32_t(s.fID));
}

} // namespace

namespace {

// Property paths (forms, formulas) reach related records and derived values by their names.
TEST_F(Firma, PropertyPathsReachRelatedRecordsAndDerivedValues)
{
    std::unique_ptr<TFirma> f = firma();
    TBaseHausfinanzamt hf;
    hf.Init();
    hf.SUID_Nummer(QStringLiteral("ATU99999999"));
    ASSERT_EQ(einfuegen(hf), 0);
    f->fHausfinanzamt_ID = hf.fID;
    TBaseWaehrung w;
    w.Init();
    w.fCode = 7;
    w.SBezeichnung(QStringLiteral("EUR"));
    ASSERT_EQ(einfuegen(w), 0);
    // Only the secondary currency is set. With the swap flag on, the home currency is that same
    // record, so both currency paths must end at "EUR"; ignoring the flag would lead to an unset
    // primary currency.
    f->fWaehrung_Sek_ID = w.fID;
    f->fPrim_Sek_tauschen = true;
    const struct {
        const char* pfad;
        const char* wert;
    } faelle[] = {
        {"Hausfinanzamt.UID_Nummer", "ATU99999999"},
        {"Waehrung_Inland.Bezeichnung", "EUR"},
        {"Waehrung_Sekundaer.Bezeichnung", "EUR"},
    };
    for (const auto& fall : faelle) {
        TCPropInfoChain chain(TFirma::StaticClass(), QString::fromLatin1(fall.pfad));
        ASSERT_EQ(chain.Count(), 2) << fall.pfad;
        EXPECT_EQ(chain.CreateValue(TInstance(f.get()))->GetAsString(), QString::fromLatin1(fall.wert)) << fall.pfad;
    }
}

} // namespace
