// Cash-basis lines taking their defaults from master data on a real client database: the
// article's price at the rate its tax office applies, the goods group's account for the
// partner's country, the cost defaults of the account, VAT-payable lines, and the invoice sum
// that discount may be granted on.

#include "datamodel/posting/EARecordExJournal.h"

#include "datamodel/posting/tests/EAUvaFixture.h"
#include "datamodel/posting/tests/OPUtilsFixture.h"

namespace {

// Amounts are passed as text, so the expected values do not go through a floating-point number in
// the test.
Currency sdC(const char* text)
{
    return Currency::FromString(QString::fromLatin1(text));
}

class EAStammdaten : public OPUtilsFixture {
protected:
    void SetUp() override
    {
        OPUtilsFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function. Without this check the rows
        // below would be inserted on a fixture that is half set up.
        if (HasFatalFailure())
            return;
        heim = nation("Q1", true);
        eu = nation("Q2", true);
        dritt = nation("Q3", false);
        hfHeim = hausfinanzamt(heim, "Q1");
        hfEU = hausfinanzamt(eu, "Q2");
        // Home and EU country both have a rate with code 1, at 20 and 19 percent. The shared code
        // lets an article priced at the home rate find its counterpart at the other office. The
        // home id is kept because the article refers to it.
        satzHeim = satz(heim, "Q1", 1, "20");
        satz(eu, "Q2", 1, "19");
        erloesEU = konto("4020", saAufwand);
        erloesDritt = konto("4030", saAufwand);
    }

    // The helpers belong to EAUvaFixture, which is not a base of this class. They are static and
    // can therefore be called without an instance.
    static int32_t nation(const char* code, bool euLand) { return EAUvaFixture::ukNation(code, euLand); }
    static int32_t hausfinanzamt(int32_t nationID, const char* code, int32_t sachkonto = 0)
    {
        return EAUvaFixture::ukHausfinanzamt(nationID, code, sachkonto);
    }
    static int32_t satz(int32_t nationID, const char* code, int32_t satzCode, const char* prozent)
    {
        return EAUvaFixture::ukSatz(nationID, code, satzCode, prozent);
    }

    // A customer (or vendor) document of 2024 on the home tax office with one line.
    TEAOPBewegungEx& zeile(TEAOPHeaderEx& doc, int32_t mwstNation, TKontoart art = kaKundenkonto)
    {
        // The returned line belongs to doc, so doc has to outlive the reference. The office is set
        // to the home one here, and a test that needs another overwrites it after the call.
        doc.New();
        doc.GetRec().SKontoart_Nr(art);
        doc.GetRec().SDatum(datum(2024, 3, 5));
        doc.GetRec().fMwst_Hausf_ID = hfHeim;
        doc.GetRec().fMwst_Nation_ID = mwstNation;
        TEAOPBewegungEx& z = doc.AddBewegung();
        z.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
        z.GetRec().SBelegdatum(datum(2024, 3, 5));
        return z;
    }

public:
    // Public because the tests form pointers such as &EAStammdaten::heim. From a derived class,
    // which TEST_F creates, C++ refuses that for protected members. The pointers are resolved with
    // this->* at run time, after SetUp has filled the ids.
    int32_t heim = 0, eu = 0, dritt = 0, hfHeim = 0, hfEU = 0, satzHeim = 0, erloesEU = 0, erloesDritt = 0;
};

TEST_F(EAStammdaten, GoodsGroupAccountFollowsPartnerAndVatCountry)
{
    struct Fall {
        const char* name;
        int32_t EAStammdaten::*nation;
        bool mitEU, mitDritt;
        TKontoart art;
        // For a sale to the EU country with both special accounts present the EU account is
        // expected. If the group has no EU account, the result falls back to the base account and
        // not to the third-country one.
        int32_t EAStammdaten::*erwartet; // 0: the base account
    };
    const std::vector<Fall> faelle = {
        { "home country", &EAStammdaten::heim, true, true, kaKundenkonto, nullptr },
        { "EU country with EU account", &EAStammdaten::eu, true, true, kaKundenkonto, &EAStammdaten::erloesEU },
        { "EU country without EU account", &EAStammdaten::eu, false, true, kaKundenkonto, nullptr },
        { "third country with its account", &EAStammdaten::dritt, true, true, kaKundenkonto, &EAStammdaten::erloesDritt },
        { "third country without its account", &EAStammdaten::dritt, true, false, kaKundenkonto, nullptr },
        { "vendor, EU country", &EAStammdaten::eu, true, true, kaLieferantenkonto, &EAStammdaten::erloesEU },
    };
    int code = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const bool lief = f.art == kaLieferantenkonto;
        const int32_t gruppe = qktest::MandantTestDb::Insert<TBaseWarengruppe>([&](TBaseWarengruppe& g) {
            // Counts up from 501, so every case inserts a goods group with a code of its own.
            g.fCode = 500 + ++code;
            (lief ? g.fBuchKontoLI_ID : g.fBuchKontoKU_ID) = erloes;
            // Without the flag the field keeps its initial value, which is how the cases without a
            // special account are made.
            if (f.mitEU)
                (lief ? g.fBuchKontoLI_EU_ID : g.fBuchKontoKU_EU_ID) = erloesEU;
            if (f.mitDritt)
                (lief ? g.fBuchKontoLI_Dritt_ID : g.fBuchKontoKU_Dritt_ID) = erloesDritt;
            // the other side's accounts must never be taken
            (lief ? g.fBuchKontoKU_ID : g.fBuchKontoLI_ID) = bank;
        })->fID;
        TEAOPHeaderEx doc;
        TEAOPBewegungEx& z = zeile(doc, this->*f.nation, f.art);
        // Checked before the group is assigned, so the account found afterwards can come from
        // nowhere but the group.
        EXPECT_EQ(z.GetDefaultSachkonto(), 0) << "no goods group, no account";
        z.GetRec().fWarengruppe_ID = gruppe;
        const int32_t erwartet = f.erwartet ? this->*f.erwartet : erloes;
        EXPECT_EQ(z.GetDefaultSachkonto(), erwartet);
        // The getter above returns the account, while this call has to store it in the line's
        // record.
        z.InitDefaultSachkonto();
        EXPECT_EQ(int32_t(z.GetRec().fHauptkonto_ID), erwartet);
    }
}

TEST_F(EAStammdaten, ArticlePriceAtTheRateOfTheTaxOffice)
{
    // The stored VAT of 20.00 belongs to the home rate. At another office it must be worked out
    // again from the net: 100.00 at 19 percent gives 19.00.
    const int32_t artikel = qktest::MandantTestDb::Insert<TBaseArtikel>([&](TBaseArtikel& a) {
        a.SNummer(QStringLiteral("ART-1"));
        a.fNetto = sdC("100.00");
        a.fMwst = sdC("20.00");
        a.fPreisPro = Currency(1);
        a.fMwst_Prozent_ID = satzHeim;
    })->fID;
    struct Fall {
        const char* name;
        int32_t EAStammdaten::*hf;
        bool nichtSteuerbar;
        const char *netto, *mwst, *prozent;
    };
    const std::vector<Fall> faelle = {
        { "own country", &EAStammdaten::hfHeim, false, "100.00", "20.00", "20" },
        { "office where the code has 19 %", &EAStammdaten::hfEU, false, "100.00", "19.00", "19" },
        { "office not taxable that year", &EAStammdaten::hfEU, true, "100.00", "0.00", "0" },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The inserted row stays for the rest of the test and concerns the office that the second
        // case uses as well. The case that is not taxable therefore has to come last.
        if (f.nichtSteuerbar)
            qktest::MandantTestDb::Insert<TBaseHausfinanzamtBJ>([&](TBaseHausfinanzamtBJ& j) {
                j.fHausfinanzamt_ID = this->*f.hf;
                j.fBuchungsjahr_ID = j2024;
                j.fNichtSteuerbar = true;
            });
        TEAOPHeaderEx doc;
        TEAOPBewegungEx& z = zeile(doc, heim);
        // Replaces the home office that zeile has entered. It must happen before the price is
        // fetched, because the office decides the rate.
        doc.GetRec().fMwst_Hausf_ID = this->*f.hf;
        z.GetRec().fArtikel_ID = artikel;
        // Starts at 0, so the 1 expected below proves that the price unit was taken from the
        // article.
        z.GetRec().fPreisPro = Currency(0);
        z.GetPreisFromArtikel();
        EXPECT_EQ(z.GetNetto_Einzelpreis(), sdC(f.netto));
        EXPECT_EQ(z.GetMwst_Einzelpreis(), sdC(f.mwst));
        EXPECT_EQ(z.GetMwstProzent(), sdC(f.prozent));
        EXPECT_EQ(Currency(z.GetRec().fMwst_Einzel), sdC(f.mwst)) << "the record follows the splitter";
        EXPECT_EQ(Currency(z.GetRec().fPreisPro), Currency(1));
    }
}

TEST_F(EAStammdaten, CostDefaultsOnlyFromASingleAssignment)
{
    TBaseKonto k;
    // Read for its fSachkonto_ID: the cost assignments hang on the ledger account, whereas the
    // line and the goods group hold the id of the account row.
    ASSERT_TRUE(OPLiesID(k, erloes));
    const auto zuordnung = [&](int32_t kst) {
        qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& s) {
            s.fSachkonto_ID = k.fSachkonto_ID;
            // The four ids are consecutive numbers, so a mix-up of two fields shows. With kst 10
            // they are 10, 11, 12 and 13.
            s.fKostenstelle_ID = kst;
            s.fKostenart_ID = kst + 1;
            s.fKostentraeger_ID = kst + 2;
            s.fProfitcenter_ID = kst + 3;
        });
    };
    const int32_t gruppe = qktest::MandantTestDb::Insert<TBaseWarengruppe>([&](TBaseWarengruppe& g) {
        g.fCode = 601;
        g.fBuchKontoKU_ID = erloes;
    })->fID;
    // The assignments add up over the passes: none in the first, one based on 10 in the second,
    // and a further one based on 20 in the third. With two the choice is ambiguous, so the third
    // pass expects no cost defaults at all.
    for (const int anzahl : { 0, 1, 2 }) {
        SCOPED_TRACE(anzahl);
        if (anzahl > 0)
            zuordnung(10 * anzahl);
        TEAOPHeaderEx doc;
        TEAOPBewegungEx& z = zeile(doc, heim);
        z.GetRec().fWarengruppe_ID = gruppe;
        z.InitToDefaultSachkonto();
        // The main account is set in all three passes. The number of assignments affects just the
        // cost fields and GetSK.
        EXPECT_EQ(int32_t(z.GetRec().fHauptkonto_ID), erloes);
        EXPECT_EQ(z.GetSK() != nullptr, anzahl == 1);
        EXPECT_EQ(int32_t(z.GetRec().fKostenstelle_ID), anzahl == 1 ? 10 : 0);
        EXPECT_EQ(int32_t(z.GetRec().fKostenart_ID), anzahl == 1 ? 11 : 0);
        EXPECT_EQ(int32_t(z.GetRec().fKostentraeger_ID), anzahl == 1 ? 12 : 0);
        EXPECT_EQ(int32_t(z.GetRec().fProfitcenter_ID), anzahl == 1 ? 13 : 0);
    }
}

TEST_F(EAStammdaten, VatPayableLineIsOnTheTaxOfficesAccount)
{
    TBaseKonto zahllast;
    ASSERT_TRUE(OPLiesID(zahllast, bank));
    // The office is given the ledger account behind bank, not the account row's id, so
    // GetIstZahllastbuchung has to get from the line's main account to its ledger account to
    // compare them.
    const int32_t hf = hausfinanzamt(dritt, "Q3", zahllast.fSachkonto_ID);
    struct Fall {
        int32_t hauptkonto;
        int32_t hausfinanzamt;
        bool erwartet;
    };
    // Account and office have to match together. The second case has the right office with another
    // account, the third the right account with an office that was created without one, and the
    // fourth a line without main account.
    for (const Fall& f : std::vector<Fall> { { bank, hf, true }, { erloes, hf, false }, { bank, hfHeim, false }, { 0, hf, false } }) {
        TEAOPHeaderEx doc;
        TEAOPBewegungEx& z = zeile(doc, heim);
        doc.GetRec().fMwst_Hausf_ID = f.hausfinanzamt;
        z.GetRec().fHauptkonto_ID = f.hauptkonto;
        EXPECT_EQ(z.GetIstZahllastbuchung(), f.erwartet) << f.hauptkonto << " " << f.hausfinanzamt;
    }
}

TEST_F(EAStammdaten, DiscountableSumLeavesOutAccountsBarredFromDiscount)
{
    const int32_t gesperrt = konto("4090", saAufwand);
    {
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, gesperrt));
        TBaseSachkonto s;
        ASSERT_TRUE(OPLiesID(s, k.fSachkonto_ID));
        // The bar is a field of the ledger account, so the account row is read first to find it.
        // It is saved before the document is built, so that the sums are computed with the bar in
        // place.
        s.fSkontosperre = true;
        gebucht([&] { s.GetPB()->Update(); });
    }
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& a = zeile(doc, heim);
    a.GetRec().fHauptkonto_ID = erloes;
    a.GetRec().fPreisPro = Currency(1);
    a.SetMwstProzent(Currency(20));
    a.SetNetto_Einzelpreis(sdC("100.00"));
    TEAOPBewegungEx& b = doc.AddBewegung();
    // AddBewegung is called directly here, without zeile, so the kind has to be set by hand.
    // GetSumme is asked for invoice lines by this kind.
    b.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
    b.GetRec().fHauptkonto_ID = gesperrt;
    b.GetRec().fPreisPro = Currency(1);
    b.SetMwstProzent(Currency(20));
    b.SetNetto_Einzelpreis(sdC("50.00"));
    EXPECT_EQ(doc.GetRechnungssumme_Brutto(), sdC("180.00"));
    EXPECT_EQ(doc.GetRechnungssumme_Skontierbar(), sdC("120.00"));
    EXPECT_EQ(doc.GetSumme({ oaRechnung }, true, false, true), sdC("100.00"));
}

TEST_F(EAStammdaten, DefaultTaxOfficeIsTheCompanysElseItsDomesticCountrys)
{
    struct Fall {
        const char* name;
        // In the first case the company's office and that of its domestic country differ, so the
        // result shows which one takes precedence. In the last case the domestic country has no
        // office, since SetUp creates none for dritt, and 0 is expected.
        int32_t EAStammdaten::*firmenHF; // nullptr: none
        int32_t EAStammdaten::*inland;
        int32_t EAStammdaten::*erwartet;
    };
    const std::vector<Fall> faelle = {
        { "company's own", &EAStammdaten::hfEU, &EAStammdaten::heim, &EAStammdaten::hfEU },
        { "domestic country's", nullptr, &EAStammdaten::heim, &EAStammdaten::hfHeim },
        { "none", nullptr, &EAStammdaten::dritt, nullptr },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TBaseFirma firma;
        firma.GetPB()->SetStatusFilter({ 4, 9 });
        firma.GetPB()->First();
        // Status 0 means that a row was read. Without one the Update below would have no company
        // to change.
        ASSERT_EQ(firma.GetPB()->status(), 0);
        // Both fields are written in every pass, so nothing from the previous case is left in the
        // row.
        firma.fHausfinanzamt_ID = f.firmenHF ? this->*f.firmenHF : 0;
        firma.fInlandNation_ID = this->*f.inland;
        gebucht([&] { firma.GetPB()->Update(); });
        // The company data is freed and created again after the Update, so that the static
        // DefaultHausfinanzamt works on the changed row.
        FreeFirmenStamm();
        CreateFirmenStamm();
        EXPECT_EQ(TEAOPHeaderEx::DefaultHausfinanzamt(), f.erwartet ? this->*f.erwartet : 0);
    }
}

TEST_F(EAStammdaten, PaymentTermsOfThePartnerOrNone)
{
    const int32_t zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& z) {
        z.fCode = 77;
        z.fNettotage = 30;
        z.fSkontotage_1 = 10;
        z.fSkontoprozent_1 = sdC("2");
        // The second discount step differs from the first in days and percentage, so taking the
        // wrong one would show in the values below.
        z.fSkontotage_2 = 20;
        z.fSkontoprozent_2 = sdC("1");
    })->fID;
    for (const bool mitBedingung : { true, false }) {
        SCOPED_TRACE(mitBedingung);
        TBaseKunde k;
        kundeVon(kundeKto, k);
        // The same customer is changed in both passes. The second one removes the terms again by
        // writing 0.
        k.fZahlungsbed_ID = mitBedingung ? zb : 0;
        gebucht([&] { k.GetPB()->Update(); });
        TEAOPHeaderEx doc;
        zeile(doc, heim);
        doc.GetRec().fKonto_ID = kundeKto;
        // The fields start at 99, a value that occurs in neither case. The expected zeros thus
        // prove that a partner without terms clears the fields and does not just leave them alone.
        doc.GetRec().fNettoTage = 99;
        doc.GetRec().fSkontoTage = 99;
        doc.GetRec().fSkontoProzent = Currency(99);
        doc.InitZahlungsbedingungen();
        EXPECT_EQ(int32_t(doc.GetRec().fNettoTage), mitBedingung ? 30 : 0);
        EXPECT_EQ(int32_t(doc.GetRec().fSkontoTage), mitBedingung ? 10 : 0);
        EXPECT_EQ(Currency(doc.GetRec().fSkontoProzent), mitBedingung ? sdC("2") : Currency(0));
    }
}

} // namespace
