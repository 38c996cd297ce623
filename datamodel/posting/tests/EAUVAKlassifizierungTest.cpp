// Cash-basis lines classifying themselves for VAT on a real client database: a home tax office
// with domestic, EU and third-country determinations of delivery type "W", revenue and input-tax
// accounts, the VAT-return line, the flags derived from it, the rate after a change of tax office,
// the VAT-payment date and the correction account.

#include "datamodel/posting/tests/EAUvaFixture.h"
#include "datamodel/records/DMandantKlUVAKopf.h"


namespace {

using EAUvaKlasse = EAUvaFixture;

TEST_F(EAUvaKlasse, LineClassifiesItselfByAccountAndVatCountry)
{
    struct Fall {
        const char* name;
        // With nullptr the line is put on erloes. This is the case in which no delivery type is
        // allowed and no detail is found.
        int32_t EAUvaKlasse::*konto; // nullptr: the fixture's account without VAT kind
        int32_t EAUvaKlasse::*nation;
        bool lieferartErlaubt;
        int32_t EAUvaKlasse::*detail; // nullptr: none
        bool mwstErlaubt, einfuhr, gegen;
    };
    const std::vector<Fall> faelle = {
        { "domestic sale", &EAUvaKlasse::ustKonto, &EAUvaKlasse::heim, true, &EAUvaKlasse::ust22, true, false, false },
        { "EU sale is tax-free", &EAUvaKlasse::ustKonto, &EAUvaKlasse::eu, true, &EAUvaKlasse::ust17, false, false, false },
        { "export is tax-free", &EAUvaKlasse::ustKonto, &EAUvaKlasse::dritt, true, &EAUvaKlasse::ust44, false, false, false },
        { "domestic purchase", &EAUvaKlasse::vstKonto, &EAUvaKlasse::heim, true, &EAUvaKlasse::vst60, true, false, false },
        { "EU acquisition owes counter VAT", &EAUvaKlasse::vstKonto, &EAUvaKlasse::eu, true, &EAUvaKlasse::vst65, true, false, true },
        { "import VAT", &EAUvaKlasse::vstKonto, &EAUvaKlasse::dritt, true, &EAUvaKlasse::vst61, true, true, false },
        { "account without VAT", nullptr, &EAUvaKlasse::heim, false, nullptr, false, false, false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TEAOPHeaderEx doc;
        TEAOPBewegungEx& z = ukZeile(doc, f.konto ? this->*f.konto : erloes, this->*f.nation);
        // The rate is set before the net price, and all cases start from 100.00 plus 20.00 VAT.
        // Amounts that differ after InitLieferart are therefore the work of the classification.
        z.SetMwstProzent(Currency(20));
        z.SetNetto_Einzelpreis(ukC("100.00"));
        // These questions are asked before InitLieferart, so the answers have to follow from the
        // line's account and the document's VAT country without a stored result.
        EXPECT_EQ(z.GetLieferartErlaubt(), f.lieferartErlaubt);
        EXPECT_EQ(ukDetail(z), f.detail ? this->*f.detail : 0);
        EXPECT_EQ(z.GetMwstErlaubt(), f.mwstErlaubt);
        EXPECT_EQ(z.GetIstEUstbuchung(), f.einfuhr);
        TLieferartHlpInfo info;
        z.GetLieferartHlpInfo(info);
        // From here on the classification is applied to the amounts. For an EU sale the rate drops
        // from 20 to 0 while the net stays at 100.00. For import VAT the net becomes 0 as well and
        // the rate is fixed.
        z.InitLieferart(false);
        EXPECT_EQ(bool(z.GetRec().fMitGegenUVADetail), f.gegen);
        // In these cases the flag in the record and the acquisition query go together: both are
        // true for the purchase from the EU country and false for the others.
        EXPECT_EQ(z.GetIstErwerb(), f.gegen);
        // VAT stays only where it is allowed; an import line carries no net price.
        const bool mitMwst = f.mwstErlaubt && !f.einfuhr;
        EXPECT_EQ(z.GetMwstProzent(), mitMwst ? Currency(20) : Currency(0));
        EXPECT_EQ(z.GetMwst_Einzelpreis(), mitMwst ? ukC("20.00") : Currency(0));
        EXPECT_EQ(z.GetNetto_Einzelpreis(), f.einfuhr ? Currency(0) : ukC("100.00"));
        EXPECT_EQ(z.GetNettoMwstMgr().GetMwstProzentFix(), f.einfuhr);
        EXPECT_EQ(Currency(z.GetRec().fMwst_Einzel), z.GetMwst_Einzelpreis()) << "the record follows the splitter";
    }
}

TEST_F(EAUvaKlasse, LineOfAnOfficeNotTaxableThatYearAllowsNoDeliveryType)
{
    // One row is enough to switch off the taxable status, and it applies to this pair of office
    // and year.
    qktest::MandantTestDb::Insert<TBaseHausfinanzamtBJ>([&](TBaseHausfinanzamtBJ& j) {
        j.fHausfinanzamt_ID = hfHeim;
        j.fBuchungsjahr_ID = j2024;
        j.fNichtSteuerbar = true;
    });
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& z = ukZeile(doc, ustKonto, heim);
    z.SetMwstProzent(Currency(20));
    z.SetNetto_Einzelpreis(ukC("50.00"));
    EXPECT_FALSE(z.GetLieferartErlaubt());
    EXPECT_FALSE(z.GetMwstErlaubt());
    z.InitLieferart(false);
    EXPECT_EQ(z.GetMwstProzent(), Currency(0));
    // The VAT is dropped and not moved into the net: 50.00 net with 10.00 VAT becomes 50.00 gross.
    EXPECT_EQ(z.GetBrutto_Einzelpreis(), ukC("50.00"));
    // the year before is taxable
    z.GetRec().SBelegdatum(datum(2023, 12, 30));
    // The line's document date selects the year. The row above is for 2024, so in 2023 the same
    // line at the same office allows a delivery type again.
    EXPECT_TRUE(z.GetLieferartErlaubt());
}

TEST_F(EAUvaKlasse, SwitchingToCounterVatKeepsTheAmountTheUserSees)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& z = ukZeile(doc, vstKonto, heim, kaLieferantenkonto);
    z.SetMwstProzent(Currency(20));
    // The user enters gross here: 100.00 / 1.20 gives a net of 83.33.
    z.SetBrutto_Einzelpreis(ukC("100.00"));
    ASSERT_EQ(z.GetNetto_Einzelpreis(), ukC("83.33"));
    // The country is still the domestic one. Calling with true must not shift anything unless the
    // line changes to or from counter VAT.
    z.InitLieferart(true);
    EXPECT_FALSE(z.GetIstErwerb());
    EXPECT_EQ(z.GetBrutto_Einzelpreis(), ukC("100.00")) << "no change, no shift";

    // On an acquisition the VAT comes on top of the amount entered. The 100.00 that was gross
    // becomes the net, and 20.00 VAT is computed on it.
    doc.GetRec().fMwst_Nation_ID = eu;
    z.InitLieferart(true);
    EXPECT_TRUE(z.GetIstErwerb());
    EXPECT_EQ(z.GetNetto_Einzelpreis(), ukC("100.00"));
    EXPECT_EQ(z.GetMwst_Einzelpreis(), ukC("20.00"));

    // The way back turns the net of 100.00 into the gross again, so switching to and fro returns
    // to 83.33 net without a rounding difference.
    doc.GetRec().fMwst_Nation_ID = heim;
    z.InitLieferart(true);
    EXPECT_FALSE(z.GetIstErwerb());
    EXPECT_EQ(z.GetBrutto_Einzelpreis(), ukC("100.00"));
    EXPECT_EQ(z.GetNetto_Einzelpreis(), ukC("83.33"));

    // without the flag the amounts stay where they are
    doc.GetRec().fMwst_Nation_ID = eu;
    // The line becomes an acquisition as before, but its net stays at 83.33 instead of being
    // raised to 100.00.
    z.InitLieferart(false);
    EXPECT_TRUE(z.GetIstErwerb());
    EXPECT_EQ(z.GetNetto_Einzelpreis(), ukC("83.33"));
}

TEST_F(EAUvaKlasse, VatPayableLineGetsNoAmountAndAFixedRate)
{
    TBaseKonto zahllast;
    ASSERT_TRUE(OPLiesID(zahllast, vstKonto));
    // The office's account is the ledger account behind vstKonto, the account the line is booked
    // on. That match makes it a VAT-payable line once the document uses this office.
    const int32_t hf = ukHausfinanzamt(dritt, "Q3", zahllast.fSachkonto_ID);
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& z = ukZeile(doc, vstKonto, heim);
    doc.GetRec().fMwst_Hausf_ID = hf;
    z.SetMwstProzent(Currency(20));
    // Rate and net are set to values other than 0 first, so the zeros below show that
    // UVADetailChanged has cleared them.
    z.SetNetto_Einzelpreis(ukC("300.00"));
    ASSERT_TRUE(z.GetIstZahllastbuchung());
    z.UVADetailChanged();
    EXPECT_EQ(z.GetMwstProzent(), Currency(0));
    EXPECT_EQ(z.GetNetto_Einzelpreis(), Currency(0));
    EXPECT_EQ(z.GetMwst_Einzelpreis(), Currency(0));
    EXPECT_TRUE(z.GetNettoMwstMgr().GetMwstProzentFix());
    // The record has to be cleared along with the splitter, because both hold the net unit price.
    EXPECT_EQ(Currency(z.GetRec().fNetto_Einzel), Currency(0));

    // on another account the rate is free again and recomputes the VAT
    z.GetRec().fHauptkonto_ID = ustKonto;
    // Account and office are both changed, so the line is no longer VAT-payable.
    doc.GetRec().fMwst_Hausf_ID = hfHeim;
    z.SetNetto_Einzelpreis(ukC("10.00"));
    // Fixed on purpose, so that the check below shows UVADetailChanged releasing the rate.
    z.GetNettoMwstMgr().SetMwstProzentFix(true);
    z.SetMwstProzent(Currency(-1));
    z.UVADetailChanged();
    EXPECT_FALSE(z.GetNettoMwstMgr().GetMwstProzentFix());
    EXPECT_EQ(z.GetMwstProzent(), Currency(0)) << "a rate of -1 becomes 0";
}

TEST_F(EAUvaKlasse, RateFollowsTheNewTaxOfficesCountry)
{
    // The article refers to the home rate row. Its counterpart at the new office is expected to be
    // 19 percent.
    const int32_t artikel = qktest::MandantTestDb::Insert<TBaseArtikel>([&](TBaseArtikel& a) {
        a.SNummer(QStringLiteral("UK-1"));
        a.fNetto = ukC("100.00");
        a.fMwst = ukC("20.00");
        a.fPreisPro = Currency(1);
        a.fMwst_Prozent_ID = satzHeim;
    })->fID;
    const int32_t gruppe = qktest::MandantTestDb::Insert<TBaseWarengruppe>([&](TBaseWarengruppe& g) {
        g.fCode = 811;
        g.fBuchKontoKU_ID = ustKonto;
    })->fID;
    // This group has no account. The case that uses it cannot get a rate from the group and has to
    // go by the line's former rate.
    const int32_t gruppeOhne = qktest::MandantTestDb::Insert<TBaseWarengruppe>([&](TBaseWarengruppe& g) { g.fCode = 812; })->fID;
    struct Fall {
        const char* name;
        bool mitArtikel;
        int32_t gruppe;
        const char* alt;
        // Code of the country whose office the line had before. A rate is looked up there first
        // and then carried over to the new country. For instance, 10 matches the reduced rate in
        // Q1, whose counterpart is 7.
        const char* nationCode;
        const char* erwartet;
    };
    const std::vector<Fall> faelle = {
        { "article's rate code", true, 0, "20", "Q1", "19" },
        { "goods group's account rate", false, gruppe, "20", "Q1", "19" },
        { "reduced rate found by the former country", false, 0, "10", "Q1", "7" },
        { "reduced rate found within half a percent", false, gruppeOhne, "10.40", "Q1", "7" },
        { "no rate of the former country matches", false, 0, "13", "Q1", "13" },
        { "former country unknown", false, 0, "10", "X", "10" },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TEAOPHeaderEx doc;
        TEAOPBewegungEx& z = ukZeile(doc, ustKonto, heim);
        z.GetRec().fArtikel_ID = f.mitArtikel ? artikel : 0;
        z.GetRec().fWarengruppe_ID = f.gruppe;
        z.SetMwstProzent(ukC(f.alt));
        z.SetNetto_Einzelpreis(ukC("100.00"));
        // Fixed beforehand, so the check further down can tell a replaced rate from a kept one.
        // When 13 stays 13 the fix remains, and when 20 becomes 19 it is released.
        z.GetNettoMwstMgr().SetMwstProzentFix(true);
        doc.GetRec().fMwst_Hausf_ID = hfEU;
        // The new office has to be in the document already. The argument supplies just the former
        // country, which can no longer be read from the document.
        z.UpdateMwstProzentHF(QString::fromLatin1(f.nationCode));
        // 10.40 is 0.40 away from 10 and still counts as the reduced rate, so 7 is expected. 13 is
        // too far from the former country's rates and is kept.
        EXPECT_EQ(z.GetMwstProzent(), ukC(f.erwartet));
        EXPECT_EQ(Currency(z.GetRec().fMwstProzent), ukC(f.erwartet));
        EXPECT_EQ(z.GetNettoMwstMgr().GetMwstProzentFix(), ukC(f.erwartet) == ukC(f.alt)) << "a new rate is not fixed";
        // the VAT of the unit price follows the new rate on the net of 100.00
        EXPECT_EQ(z.GetMwst_Einzelpreis(), ukC(f.erwartet));
    }
    // a line without main account keeps its rate
    TEAOPHeaderEx doc;
    // The article alone would lead to 19 percent, as in the first case above. The missing main
    // account has to prevent that.
    TEAOPBewegungEx& z = ukZeile(doc, 0, heim);
    z.GetRec().fArtikel_ID = artikel;
    z.SetMwstProzent(Currency(20));
    doc.GetRec().fMwst_Hausf_ID = hfEU;
    z.UpdateMwstProzentHF(QStringLiteral("Q1"));
    EXPECT_EQ(z.GetMwstProzent(), Currency(20));
}

TEST_F(EAUvaKlasse, VatPaymentDateIsTheEndOfTheFirstUnprintedReturn)
{
    // Builds a new document for each question, so a date set by one call cannot influence the
    // next.
    const auto entr = [&](int32_t konto, int32_t nation, TFakturierungArt art) {
        TEAOPHeaderEx doc;
        TEAOPBewegungEx& z = ukZeile(doc, konto, nation, kaLieferantenkonto);
        doc.GetRec().SArt_Nr(art);
        z.UVAEntrNaechsteOffene();
        const TDateTime d = z.GetRec().LUVAEntrDatum();
        // A date at or before NullDateTime counts as not set and is returned as an invalid QDate,
        // which the isValid check relies on.
        return d.Value() <= NullDateTime ? QDate() : d.ToDate();
    };
    EXPECT_EQ(entr(vstKonto, heim, faRechnung), QDate(2024, 3, 31));
    EXPECT_EQ(entr(vstKonto, dritt, faRechnung), QDate(2024, 3, 31)) << "import VAT: 26 March, in March";
    // An import line starts from 26 March. On an invoice it is moved to the end of the open
    // return, 31 March, while on an offer the day itself stays.
    EXPECT_EQ(entr(vstKonto, dritt, faAngebot), QDate(2024, 3, 26)) << "not an invoice: not moved";
    EXPECT_FALSE(entr(erloes, heim, faRechnung).isValid()) << "no delivery type, no date";

    // March printed: the next open return is April
    TUVA uva;
    uva.GetPB()->SetStatusFilter({ 4, 9 });
    bool gefunden = false;
    for (uva.GetPB()->First(); uva.GetPB()->status() == 0; uva.GetPB()->Next())
        if (uva.fHausfinanzamt_ID == hfHeim && uva.fMwst_Periode == 202403) {
            gefunden = true;
            // Leaving the loop here keeps uva on the row found, and the Update below then writes
            // the printed flag to exactly that month.
            break;
        }
    ASSERT_TRUE(gefunden) << "the months of the year exist";
    uva.fGedruckt = true;
    gebucht([&] { uva.GetPB()->Update(); });
    EXPECT_EQ(entr(vstKonto, heim, faRechnung), QDate(2024, 4, 30));
    // 26 March lies in the printed return, so the import line has to move on to the end of April
    // as well.
    EXPECT_EQ(entr(vstKonto, dritt, faRechnung), QDate(2024, 4, 30));
}

TEST_F(EAUvaKlasse, CorrectionAccountIsCreatedOnceAndKept)
{
    const auto anzahl9989 = [] {
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({ 4, 9 });
        int n = 0;
        // Goes through all ledger accounts that the filter lets pass and adds 1 for each match, so
        // an account created twice would be noticed.
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            n += s.LKtonr() == QLatin1String("9989");
        return n;
    };
    // The account must not exist yet, otherwise the first Kto9989 call would find it and its
    // creation would go untested.
    ASSERT_EQ(anzahl9989(), 0);
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& a = ukZeile(doc, ustKonto, heim);
    TSachkonto* k = nullptr;
    // The first call writes a new account and therefore runs inside gebucht. The later calls find
    // it and need no such wrapper.
    gebucht([&] { k = a.Kto9989(); });
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LKtonr(), QStringLiteral("9989"));
    EXPECT_EQ(k->LBezeichnung(), QStringLiteral("EAKorrektur"));
    EXPECT_EQ(k->LMatchcode(), QStringLiteral("EAKORREKTUR")) << "match codes are kept in capitals";
    EXPECT_EQ(k->LEAGliederungWieKtonr(), QStringLiteral("9996"));
    EXPECT_NE(int32_t(k->fID), 0);
    EXPECT_EQ(a.Kto9989(), k) << "kept by the line";

    TEAOPBewegungEx& b = doc.AddBewegung();
    TSachkonto* k2 = b.Kto9989();
    ASSERT_NE(k2, nullptr);
    // Compares ids and not pointers, because another line may hold an object of its own for the
    // same account.
    EXPECT_EQ(k2->fID, k->fID) << "an existing account is found, not created again";
    EXPECT_EQ(anzahl9989(), 1);
}

TEST_F(EAUvaKlasse, ReverseChargeTextCollectsEachTaxFreeNoteOnce)
{
    // Creates a delivery type with one determination for the EU country, which points to the given
    // return detail and carries the note text.
    const auto lieferartMit = [&](const char* code, int32_t detail, const char* text) {
        const int32_t l = ukLieferart(code);
        ukBestimmung(ukLieferartZeile(l, code), beEU, detail, vst65, 0, text);
        return l;
    };
    const int32_t dreieck = lieferartMit("G", ukUva(maUmsatzsteuer, 18, suSteuerfrei), "Dreieck");
    // Differs from the note expected for the first line just in its capitals, so it must not
    // appear as a second note.
    const int32_t gross = lieferartMit("X", ukUva(maUmsatzsteuer, 19, suSteuerfrei), "STEUERFREI IGL");
    // Its detail is taxed, so its text must stay out although the line is otherwise like the
    // others.
    const int32_t besteuert = lieferartMit("Y", ukUva(maUmsatzsteuer, 23, suUmsatzsteuer), "Nie gedruckt");
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& a = ukZeile(doc, ustKonto, eu);
    // The return type is spelled out because a lambda without it would return by value, and the
    // changes made by the callers would not reach the document's line.
    const auto weitere = [&](int32_t lieferart) -> TEAOPBewegungEx& {
        TEAOPBewegungEx& z = doc.AddBewegung();
        z.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
        z.GetRec().SBelegdatum(datum(2024, 3, 5));
        z.GetRec().fHauptkonto_ID = ustKonto;
        z.GetRec().fLieferart_ID = lieferart;
        return z;
    };
    weitere(dreieck);
    weitere(gross);
    weitere(besteuert).SetMwstProzent(Currency(20));
    weitere(0).GetRec().fHauptkonto_ID = erloes; // no delivery type on an account without VAT
    a.SetMwstProzent(Currency(0));
    // The notes follow the order of the lines and are separated by a line break. The first
    // spelling wins over the one in capitals, and neither the taxed line nor the one without
    // delivery type adds anything.
    EXPECT_EQ(doc.GetUebergangSteuerschuldText(),
        QStringLiteral("Steuerfrei igL\r\nDreieck"));

    doc.GetRec().fMwst_Hausf_ID = 0;
    EXPECT_TRUE(doc.GetUebergangSteuerschuldText().isEmpty()) << "no tax office";
    // The office is restored first, so the empty text below is due to the vendor account alone.
    doc.GetRec().fMwst_Hausf_ID = hfHeim;
    doc.GetRec().SKontoart_Nr(kaLieferantenkonto);
    EXPECT_TRUE(doc.GetUebergangSteuerschuldText().isEmpty()) << "vendor document";
}

TEST_F(EAUvaKlasse, LinesFollowANewTaxOffice)
{
    const int32_t gruppe = qktest::MandantTestDb::Insert<TBaseWarengruppe>([&](TBaseWarengruppe& g) {
        g.fCode = 821;
        g.fBuchKontoKU_ID = ustKonto;
    })->fID;
    struct Fall {
        const char* name;
        const char* origCode;
        const char* erwartet;
    };
    for (const Fall& f : std::vector<Fall> { { "from another country", "Q2", "20" }, { "same country", "Q1", "19" }, { "no former office", "", "19" } }) {
        SCOPED_TRACE(f.name);
        TEAOPHeaderEx doc;
        // The line has no main account at first. InitAllUVADetails has to fetch it from the goods
        // group, as the check of fHauptkonto_ID shows.
        TEAOPBewegungEx& z = ukZeile(doc, 0, heim);
        z.GetRec().fWarengruppe_ID = gruppe;
        z.SetMwstProzent(Currency(19));
        z.SetNetto_Einzelpreis(ukC("100.00"));
        TEAOPBewegungEx& zahlung = doc.AddBewegung();
        zahlung.GetRec().SEAOPBewegungArt_Nr(oaZahlung);
        // The payment gets the same group as the invoice line, so an account of 0 afterwards means
        // that the line was skipped and not that no account could be found.
        zahlung.GetRec().fWarengruppe_ID = gruppe;
        doc.InitAllUVADetails(QString::fromLatin1(f.origCode));
        EXPECT_EQ(int32_t(z.GetRec().fHauptkonto_ID), ustKonto);
        // 19 is the normal rate of Q2 and becomes 20 at the home office. With Q1 as the former
        // country, or with none, there is nothing to carry over and 19 stays.
        EXPECT_EQ(z.GetMwstProzent(), ukC(f.erwartet));
        EXPECT_EQ(z.GetMwst_Einzelpreis(), ukC(f.erwartet));
        EXPECT_EQ(int32_t(zahlung.GetRec().fHauptkonto_ID), 0) << "only invoice lines";
    }
}

} // namespace
