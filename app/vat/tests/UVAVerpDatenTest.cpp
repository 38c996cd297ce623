// The reconciliation entries of a computed return: one per tax kind, period, VAT account, line
// and rate with booked and computed tax and the movements behind it, the names of the form
// fields each entry flows into, and the tree that regroups them by field and rate.
#include "app/vat/UVAVerprobungNeuMgr.h"
#include "app/vat/tests/UVAFixture.h"

// Bookings in these tests go through buchen, then verarbeiten up to a date, and only then uva. u1
// is the default output tax line and v1 the default input tax line. Both have code 1, so they
// differ by tax kind alone.
class UVAVerpDatenTest : public UVAFixture {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // detail() would run on a half-built fixture and bury the first error under later ones.
        if (HasFatalFailure())
            return;
        u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
        v1 = detail(maVorsteuer, svVorsteuer, 1);
    }
    // Finds the first entry of a tax line. A negative periode means any period. Zero cannot serve
    // for that, since 0 is the real period of an entry that sums several months. The pointer
    // belongs to b, and callers must test for nullptr.
    static const TUVAVerpDaten* eintrag(const TUVABerechnung& b, int32_t detailID, int32_t periode = -1)
    {
        for (const auto& e : b.UVAVerpDaten)
            if (e->UVA_Detail_ID == detailID && (periode < 0 || e->Mwst_Periode == periode))
                return e.get();
        return nullptr;
    }
    int32_t u1 = 0, v1 = 0;
};

TEST_F(UVAVerpDatenTest, MonthSumsKeepTheMonthsApartOtherwiseOneEntrySumsThem)
{
    // A tax line lists account, tax line ID, rate, net and tax, followed by an optional flag for a
    // credit note.
    buchen("1", tag(2024, 1, 5), {{ust, u1, "20", "100", "20"}});
    buchen("2", tag(2024, 2, 5), {{ust, u1, "20", "50", "10"}});
    verarbeiten(tag(2024, 2, 29));
    const struct {
        bool monatssumme;
        std::vector<std::pair<int32_t, const char*>> eintraege; // period, net
    } faelle[] = {{true, {{202401, "100"}, {202402, "50"}}}, {false, {{0, "150"}}}};
    // Both cases compute a new return from the same two bookings. With Monatssumme on, 100 and 50
    // stay in 202401 and 202402. With it off, one entry of period 0 holds 100 + 50 = 150.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.monatssumme);
        auto b = uva(202401, 202402, false, [&](TUVAData& d) { d.Monatssumme = f.monatssumme; });
        ASSERT_EQ(b->UVAVerpDaten.size(), f.eintraege.size());
        // Starting at 0 makes the first comparison require a positive number. Each later entry
        // must exceed the one before it, so gaps would pass but repeated or falling numbers would
        // not.
        int32_t uid = 0;
        for (size_t i = 0; i < f.eintraege.size(); ++i) {
            const TUVAVerpDaten& e = *b->UVAVerpDaten[i];
            EXPECT_EQ(e.Mwst_Periode, f.eintraege[i].first);
            EXPECT_EQ(e.SummeNetto.InternBetragPri(), C(f.eintraege[i].second));
            EXPECT_EQ(e.Mwst_Art, QStringLiteral("U"));
            EXPECT_EQ(e.Mwst_Prozent, C("20"));
            EXPECT_NE(e.Konto_ID, 0) << "the VAT account of the movements";
            EXPECT_FALSE(e.Ktonr.isEmpty());
            EXPECT_GT(e.UID, uid) << "running numbers from 1";
            uid = e.UID;
        }
        EXPECT_EQ(b->UVAVerpDaten.front()->UID, 1);
    }
}

// Both bookings are one cent off so that booked and computed tax can be told apart. For output
// tax, 20 % of 100 gives 20 although 19.99 was booked. For input tax, 20 % of 40 would be 8, but
// the computed tax repeats the booked 7.99.
TEST_F(UVAVerpDatenTest, OutputTaxIsComputedFromTheBaseOrdinaryInputTaxStaysAsBooked)
{
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "19.99"}});
    buchen("2", tag(2024, 3, 9), {{vst, v1, "20", "40", "7.99"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    const TUVAVerpDaten* u = eintrag(*b, u1);
    const TUVAVerpDaten* v = eintrag(*b, v1);
    ASSERT_TRUE(u && v);
    EXPECT_EQ(u->SummeMwst.InternBetragPri(), C("19.99"));
    EXPECT_EQ(u->SummeMwstBerechnet(), C("20"));
    EXPECT_EQ(v->Mwst_Art, QStringLiteral("V"));
    EXPECT_EQ(v->SummeNetto.InternBetragPri(), C("40")) << "input tax on the debit side counts positive";
    EXPECT_EQ(v->SummeMwstBerechnet(), C("7.99"));
}

TEST_F(UVAVerpDatenTest, InTheTaxOfficesOwnCurrencyAnEntryTakesTheMonthsClosingRateTheRebookingTheMovementsOwn)
{
    // The books keep euro, the tax office's nation CZK: 24 at the end of January, 25 at the end
    // of February, 26 today.
    nationMitEigenerWaehrung();
    buchen("1", tag(2024, 1, 10), {{ust, u1, "20", "100", "20"}});
    buchen("2", tag(2024, 2, 5), {{ust, u1, "20", "50", "10"}});
    verarbeiten(tag(2024, 2, 29));
    auto b = uva(202401, 202402, false, [](TUVAData& d) { d.MitDetails = true; });
    const struct {
        int32_t periode;
        const char *netto, *mwst, *nettoCzk, *mwstCzk;
    } faelle[] = {{202401, "100", "20", "2400", "480"}, {202402, "50", "10", "1250", "250"}};
    // Monatssumme is left alone here and the entries still come out per month. u1 therefore has
    // two entries, and only the period tells them apart.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.periode);
        const TUVAVerpDaten* e = eintrag(*b, u1, f.periode);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->SummeNetto.InternBetragF(), C(f.nettoCzk));
        EXPECT_EQ(e->SummeMwst.InternBetragF(), C(f.mwstCzk));
        EXPECT_EQ(e->SummeNetto.InternBetragPri(), C(f.netto)) << "the primary part stays";
        EXPECT_EQ(e->SummeMwst.InternBetragPri(), C(f.mwst));
        // January: 100 x 24 = 2400, and 20 % of that is 480. February: 50 x 25 = 1250, and 20 % is
        // 250.
        EXPECT_EQ(e->SummeMwstBerechnet(), C(f.mwstCzk)) << "computed on the CZK base";
        ASSERT_EQ(e->DetailListe().size(), 1u);
        // The movement as the return counts it: in the office's currency, at its month's rate.
        EXPECT_EQ(e->DetailListe()[0].Netto, C(f.nettoCzk));
        EXPECT_EQ(e->DetailListe()[0].Mwst, C(f.mwstCzk));
    }
    // The rebooking converts by the rate the movement's own amount has today.
    const auto& alle = b->UmbuchungList(ulaAlle, maUmsatzsteuer);
    ASSERT_EQ(alle.size(), 1u);
    EXPECT_EQ(alle[0]->Basis.InternBetragPri(), C("150"));
    // 150 x 26 = 3900. Adding up the months' closing rates would give 2400 + 1250 = 3650 instead,
    // so this figure shows which of the two conversions the rebooking used.
    EXPECT_EQ(alle[0]->Basis.InternBetragF(), C("3900"));
}

TEST_F(UVAVerpDatenTest, WithDetailsEachMovementIsListedUnderItsEntry)
{
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    buchen("2", tag(2024, 3, 9), {{ust, u1, "20", "30", "6", true}});
    verarbeiten(tag(2024, 3, 31));
    // The same bookings are computed with and without details. The sums, 100 - 30 = 70 net and 20
    // - 6 = 14 tax, must not depend on the flag; only the list of movements does.
    for (bool mitDetails : {true, false}) {
        SCOPED_TRACE(mitDetails);
        auto b = uva(202403, 202403, false, [&](TUVAData& d) { d.MitDetails = mitDetails; });
        const TUVAVerpDaten* e = eintrag(*b, u1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->SummeNetto.InternBetragPri(), C("70")) << "the credit note counts negative";
        EXPECT_EQ(e->SummeMwst.InternBetragPri(), C("14"));
        if (!mitDetails) {
            EXPECT_TRUE(e->DetailListe().empty());
            continue;
        }
        ASSERT_EQ(e->DetailListe().size(), 2u);
        // Sorting the pairs keeps the test independent of the order in which the movements are
        // listed. The negative credit note then comes first.
        std::vector<std::pair<Currency, Currency>> werte;
        for (const TUVAVerpDatenDetail& d : e->DetailListe()) {
            EXPECT_NE(d.KontoBewegung_ID, 0);
            werte.emplace_back(d.Netto, d.Mwst);
        }
        std::sort(werte.begin(), werte.end());
        EXPECT_EQ(werte[0], std::make_pair(C("-30"), C("-6")));
        EXPECT_EQ(werte[1], std::make_pair(C("100"), C("20")));
    }
}

TEST_F(UVAVerpDatenTest, EntriesAreSortedByKindLineCodePeriodAndRate)
{
    const int32_t u11 = detail(maUmsatzsteuer, suUmsatzsteuer, 11);
    // Booked out of order: the line of code 11 first, the later month first, 10 % before 20 %.
    buchen("1", tag(2024, 2, 5), {{ust, u11, "20", "10", "2"}});
    buchen("2", tag(2024, 2, 6), {{ust, u1, "20", "20", "4"}});
    buchen("3", tag(2024, 1, 7), {{vst, v1, "20", "30", "6"}});
    buchen("4", tag(2024, 1, 8), {{ust, u1, "20", "40", "8"}});
    buchen("5", tag(2024, 1, 9), {{ust, u1, "10", "50", "5"}});
    verarbeiten(tag(2024, 2, 29));
    auto b = uva(202401, 202402);
    // Each entry is flattened to kind and code, period and rate, as in U1/202401/10, so that one
    // comparison of the whole sequence shows a misplaced entry at once.
    std::vector<QString> reihe;
    for (const auto& e : b->UVAVerpDaten)
        reihe.push_back(QStringLiteral("%1%2/%3/%4").arg(e->Mwst_Art).arg(e->UVA_Detail_Code).arg(e->Mwst_Periode).arg(e->Mwst_Prozent.ToString()));
    const std::vector<QString> erwartet = {QStringLiteral("U1/202401/10"), QStringLiteral("U1/202401/20"), QStringLiteral("U1/202402/20"),
                                           QStringLiteral("U11/202402/20"), QStringLiteral("V1/202401/20")};
    EXPECT_EQ(reihe, erwartet);
}

TEST_F(UVAVerpDatenTest, EachFormFieldNamesTheEntriesItTakesOnce)
{
    const int32_t u5 = detail(maUmsatzsteuer, suUmsatzsteuer, 5);
    // Adds a 5 % rate for the fixture's nation, used by the second line of the voucher below.
    qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& m) {
        m.fCode = 9;
        m.fNation_ID = nation;
        m.SNation_Code(QStringLiteral("A"));
        m.fProzentsatz = C("5");
    });
    // One voucher gives three entries: u1 at 20 %, u1 at 5 % and u5 at 20 %. The tax line alone
    // does not identify an entry here, so the lookup below also compares the rate.
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}, {ust, u1, "5", "10", "0.5"}, {ust, u5, "20", "30", "6"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    // Returns a copy of the names as they stand at the time of the call, so it must be called
    // again after every computed field. The text "(none)" tells a missing entry from an entry
    // without names.
    auto kennzeichen = [&](int32_t detailID, const char* prozent) {
        for (const auto& e : b->UVAVerpDaten)
            if (e->UVA_Detail_ID == detailID && e->Mwst_Prozent == Currency::FromString(QString::fromLatin1(prozent)))
                return e->UVA_Kennzeichen;
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(kennzeichen(u1, "20"), QString()) << "nothing before a field is computed";
    // The twin first: its name holds the field's as a part, and the field is still registered.
    d.BerechneUVAKennzeichen(true, 8022);
    // Names consist of field number, B for base or S for tax, and rate. 22B20 is also the tail of
    // 8022B20, so a plain substring search would take it for already registered. The repeated call
    // must add nothing.
    d.BerechneUVAKennzeichen(true, 22);
    d.BerechneUVAKennzeichen(true, 22);
    d.BerechneUVAKennzeichen(false, 22);
    EXPECT_EQ(kennzeichen(u1, "20"), QStringLiteral("8022B20,22B20,22S20"));
    // Other rates carry the entry's own rate and "!"; the sum field over them names its own.
    d.BerechneUVAKennzeichen(false, 998);
    d.BerechneUVAKennzeichen(false, 998);
    d.BerechneUVAKennzeichen(false, 999);
    EXPECT_EQ(kennzeichen(u1, "5"), QStringLiteral("998S!5,999S5"));
    // Any rate: registered with the rate text of -1.
    EXPECT_EQ(d.BerechneUVAKennzeichen(true, 11), C("30"));
    EXPECT_EQ(kennzeichen(u5, "20"), QStringLiteral("11B-1"));
    // A nested field registers under the outermost one.
    d.BerechneUVAKennzeichen(true, 0);
    // Field 0 takes both entries through nested fields, but the number recorded is 0. The rate
    // part stays that of the nested field: -1 for u5, which arrives through field 11, and 20 for
    // u1.
    EXPECT_EQ(kennzeichen(u5, "20"), QStringLiteral("11B-1,0B-1"));
    EXPECT_EQ(kennzeichen(u1, "20"), QStringLiteral("8022B20,22B20,22S20,0B20"));
    for (const auto& e : b->UVAVerpDaten)
        EXPECT_FALSE(e->UVA_Kennzeichen.contains(QLatin1String("@@@"))) << e->UVA_Kennzeichen.toStdString();
}

TEST_F(UVAVerpDatenTest, TheInnerFieldsOfTheDeductionFieldsRegisterNothing)
{
    const int32_t v10 = detail(maVorsteuer, svErwerb, 10);
    const int32_t v27 = detail(maVorsteuer, svVorsteuer, 27);
    buchen("1", tag(2024, 3, 5), {{vst, v10, "20", "100", "20"}, {vst, v27, "20", "50", "10"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    // The input tax of 10 on v27 is returned as -10. Computing 027 also asks for 065, which takes
    // v10, so this call could leave a name on both entries.
    EXPECT_EQ(d.BerechneUVAKennzeichen(false, 27), C("-10"));
    const TUVAVerpDaten* e10 = eintrag(*b, v10);
    const TUVAVerpDaten* e27 = eintrag(*b, v27);
    ASSERT_TRUE(e10 && e27);
    EXPECT_EQ(e27->UVA_Kennzeichen, QStringLiteral("27S-1"));
    EXPECT_EQ(e10->UVA_Kennzeichen, QString()) << "065 asked inside 027 names nothing";
    // Asked for directly, 065 is the outermost field and does register. The missing name above
    // therefore comes from the nesting and not from an entry that 065 fails to find.
    d.BerechneUVAKennzeichen(false, 65);
    EXPECT_EQ(e10->UVA_Kennzeichen, QStringLiteral("65S-1"));
}

TEST_F(UVAVerpDatenTest, WritingTheFilesOfTheReturnNamesEveryFieldOfTheEntries)
{
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    verarbeiten(tag(2024, 3, 31));
    finanzamtZuordnen();
    auto b = uva(202403, 202403, false, [](TUVAData& d) { d.IstVerprobung = true; });
    ASSERT_TRUE(b->ErstelleExportFiles());
    const TUVAVerpDaten* e = eintrag(*b, u1);
    ASSERT_NE(e, nullptr);
    // Splitting at the commas compares whole names, so 22B20 is not found merely because 8022B20
    // contains it. Other names may be present as well; only these two are required.
    QStringList namen = e->UVA_Kennzeichen.split(u',');
    for (const char* n : {"22B20", "0B20"})
        EXPECT_TRUE(namen.contains(QString::fromLatin1(n))) << n << " in " << e->UVA_Kennzeichen.toStdString();
    // removeDuplicates returns how many elements it took out, so 0 means that no name occurred
    // twice.
    EXPECT_EQ(namen.removeDuplicates(), 0) << "every name once";
}

// The reconciliation tree regroups the entries by form field and rate down to their movements.
namespace {

// Looks up by tax line and rate, for tests that book one line at two rates. The entry is returned
// non-const because a test below overwrites its names.
TUVAVerpDaten* eintragZumSatz(TUVABerechnung& b, int32_t detailID, const char* prozent)
{
    for (const auto& e : b.UVAVerpDaten)
        if (e->UVA_Detail_ID == detailID && e->Mwst_Prozent == Currency::FromString(QString::fromLatin1(prozent)))
            return e.get();
    return nullptr;
}

// The key is the field number together with its letter, such as 22B. Base and tax of one field are
// separate nodes of the tree. A field without entries has no node and gives nullptr.
const TUVAVerprobungNeuKennz* feld(const TUVAVerprobungNeuMgr& m, const char* key)
{
    for (const auto& k : m.Kennzeichen())
        if (k->UVA_Kennzeichen == QLatin1String(key))
            return k.get();
    return nullptr;
}

QStringList felder(const TUVAVerprobungNeuMgr& m)
{
    QStringList r;
    for (const auto& k : m.Kennzeichen())
        r << k->UVA_Kennzeichen;
    return r;
}

} // namespace

// The 20 % group adds 100 - 30 = 70 net and 20.01 - 6 = 14.01 tax. 20 % of 70 is 14, which leaves
// a deviation of 0.01. That cent comes from the sale alone, as the credit note was booked exactly.
TEST_F(UVAVerpDatenTest, TreeEachFieldOfAnEntryShowsItsMovementsSignedWithTheDeviationOfTheBookedTax)
{
    // A sale booked with one cent too much tax, a credit note (output tax on the debit side), a
    // sale at 10 % that no field takes and a purchase on the debit side.
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20.01"}});
    buchen("2", tag(2024, 3, 6), {{ust, u1, "20", "30", "6", true}});
    buchen("3", tag(2024, 3, 7), {{ust, u1, "10", "50", "5"}});
    buchen("4", tag(2024, 3, 8), {{vst, v1, "20", "40", "8"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403, false, [](TUVAData& d) { d.MitDetails = true; });
    TUVAData& d = b->UVARecord();
    // Only field 22 is computed, so only the 20 % entry of u1 receives names. The 10 % sale and
    // the purchase stay without any and must end up under NOTB.
    d.BerechneUVAKennzeichen(true, 22);
    d.BerechneUVAKennzeichen(false, 22);
    ASSERT_NE(eintragZumSatz(*b, u1, "20"), nullptr);
    ASSERT_EQ(eintragZumSatz(*b, u1, "20")->UVA_Kennzeichen, QStringLiteral("22B20,22S20"));

    TUVAVerprobungNeuMgr m;
    // The tree works on the return through a raw pointer, and its details point back to the
    // return's entries. b must therefore outlive m, which the order of declaration ensures.
    m.UVABerechnung = b.get();
    m.Start();
    // In the entries' order: the 10 % sale's entry comes first, and with it NOTB.
    EXPECT_EQ(felder(m), (QStringList {QStringLiteral("NOTB"), QStringLiteral("22B"), QStringLiteral("22S")}));
    for (const char* key : {"22B", "22S"}) {
        SCOPED_TRACE(key);
        const TUVAVerprobungNeuKennz* k = feld(m, key);
        ASSERT_NE(k, nullptr);
        ASSERT_EQ(k->Proz.size(), 1u);
        const TUVAVerprobungNeuProz& p = *k->Proz[0];
        EXPECT_EQ(p.Mwst_Prozent, C("20"));
        EXPECT_EQ(p.Netto, C("70"));
        EXPECT_EQ(p.Mwst, C("14.01"));
        EXPECT_EQ(p.Abw(), C("0.01"));
        EXPECT_EQ(k->SummeNetto, C("70"));
        EXPECT_EQ(k->SummeMwst, C("14.01"));
        EXPECT_EQ(k->SummeAbw, C("0.01"));
        ASSERT_EQ(p.Detail().size(), 2u) << "the same movements under both fields";
        // VZ is compared together with the amounts: -1 for the credit note and 1 for the sale.
        // Sorting puts the negative row first whatever the order in the tree.
        std::vector<std::tuple<Currency, Currency, Currency, int>> zeilen;
        for (const TUVAVerprobungNeuDetail& det : p.Detail())
            zeilen.emplace_back(det.Netto(), det.Mwst(), det.Abw(), det.VZ);
        std::sort(zeilen.begin(), zeilen.end());
        EXPECT_EQ(zeilen[0], std::make_tuple(C("-30"), C("-6"), C("0"), -1)) << "output tax on the debit side";
        EXPECT_EQ(zeilen[1], std::make_tuple(C("100"), C("20.01"), C("0.01"), 1));
    }
    // The 10 % sale and the purchase reached no field: NOTB's group of all rates.
    const TUVAVerprobungNeuKennz* notb = feld(m, "NOTB");
    ASSERT_NE(notb, nullptr);
    ASSERT_EQ(notb->Proz.size(), 1u);
    const TUVAVerprobungNeuProz& alle = *notb->Proz[0];
    // NOTB does not split by rate. The 10 % sale and the 20 % purchase share the group -1, with 50
    // + 40 = 90 net and 5 + 8 = 13 tax.
    EXPECT_EQ(alle.Mwst_Prozent, C("-1"));
    EXPECT_EQ(alle.Abw(), C("0")) << "no deviation for the markers";
    EXPECT_EQ(alle.Netto, C("90")) << "the debit purchase counts positive";
    EXPECT_EQ(alle.Mwst, C("13"));
    ASSERT_EQ(alle.Detail().size(), 2u);
    for (const TUVAVerprobungNeuDetail& det : alle.Detail())
        EXPECT_FALSE(det.UVAVerpDaten->aufUVA);
    EXPECT_TRUE(eintragZumSatz(*b, u1, "20")->aufUVA) << "on the return";
}

TEST_F(UVAVerpDatenTest, TreeTheTokensOfAnEntryChooseItsFieldAndRateGroup)
{
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    verarbeiten(tag(2024, 3, 31));
    // A rate after "!" leads to group -2, a plain rate to the group of that rate. The name 998S!20
    // on its own does not put the entry on the return, so it appears under NOTB too. With 999S20
    // beside it, it does not.
    const struct {
        const char* kennzeichen;
        std::vector<std::pair<const char*, const char*>> gruppen; // field, rate group
        bool notb;
    } faelle[] = {
        {"998S!20,999S20", {{"998S", "-2"}, {"999S", "20"}}, false},
        {"998S!20", {{"998S", "-2"}, {"NOTB", "-1"}}, true},
        {"11B-1", {{"11B", "-1"}}, false},
        {"0B-2", {{"0B", "-2"}}, false},
        // The base wins over the tax letter; a token with neither goes to an empty key.
        {"1S0B20", {{"1S0B", "20"}}, false},
        {"X20", {{"", "20"}}, false},
        {"", {{"NOTB", "-1"}}, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.kennzeichen);
        // Every case needs a new return, because the names and aufUVA are stored on the entry and
        // would carry over to the next case.
        auto b = uva(202403, 202403, false, [](TUVAData& d) { d.MitDetails = true; });
        TUVAVerpDaten* e = eintragZumSatz(*b, u1, "20");
        ASSERT_NE(e, nullptr);
        // The names are written by hand instead of by computing fields. This lets the test feed
        // the tree combinations such as 1S0B20 or X20.
        e->UVA_Kennzeichen = QString::fromLatin1(f.kennzeichen);
        TUVAVerprobungNeuMgr m;
        m.UVABerechnung = b.get();
        m.Start();
        ASSERT_EQ(m.Kennzeichen().size(), f.gruppen.size());
        for (size_t i = 0; i < f.gruppen.size(); ++i) {
            const TUVAVerprobungNeuKennz& k = *m.Kennzeichen()[i];
            EXPECT_EQ(k.UVA_Kennzeichen, QString::fromLatin1(f.gruppen[i].first));
            ASSERT_EQ(k.Proz.size(), 1u);
            EXPECT_EQ(k.Proz[0]->Mwst_Prozent, C(f.gruppen[i].second));
            EXPECT_EQ(k.SummeNetto, C("100"));
        }
        EXPECT_EQ(e->aufUVA, !f.notb);
    }
}

// Numbers are cut or padded to three digits, so 1022B and 8022S read 022 like field 22 itself. The
// shown text is not unique and cannot serve as a key.
TEST(UVAVerpDatenTexte, TreeFieldsShowTheirLastThreeDigitsAndKindTaxKindsTheirShortCode)
{
    const std::pair<const char*, const char*> felder[] = {
        {"22B", "022 Ba"}, {"22S", "022 St"}, {"NOTB", "NOT Ba"}, {"1022B", "022 Ba"}, {"0B", "000 Ba"}, {"8022S", "022 St"}};
    for (const auto& [key, text] : felder)
        EXPECT_EQ(UVAVerprobungFeldText(QString::fromLatin1(key)), QString::fromLatin1(text)) << key;
    const std::pair<int, const char*> arten[] = {{svVorsteuer, "V"},         {svEinfuhr, "VU"},        {suUmsatzsteuer, "U"},
                                                  {suSteuerfrei, "US"},      {svNichtVSTabzugsb, "VN"}, {svNichtSteuerbar, "VS"},
                                                  {suSicherungseigentum, "UI"}, {99, ""}};
    for (const auto& [art, kurz] : arten)
        EXPECT_EQ(UVASteuerArtKurz(art), QString::fromLatin1(kurz)) << art;
}

