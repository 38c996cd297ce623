// Monthly VAT returns: the months of a fiscal year, the next return to print, the sales list,
// the transfer office kept in an amount field and the currency of the office's nation; the
// proposal work list of open items.

#include "datamodel/records/DMandantKlUVAKopf.h"

#include "datamodel/records/DMandantKlFinanzamt.h"

#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

#include "datamodel/records/tests/MandantFixture.h"
#include "datamodel/records/tests/RelationenHelfer.h"
#include "datamodel/records/tests/SaldoFixture.h"

#include <vector>

namespace {

// Two groups of tests work on TUVA, the monthly return. The first builds an office and a fiscal
// year, lets TUVA create the missing months, marks months as printed and checks which return comes
// next. The second, on SaldoFixture, writes amounts in a foreign currency into the return's amount
// groups and reads them back as fields, as amount objects and by property name. Both rely on
// order: months must exist before they can be marked, and a return needs its currency before its
// amounts can be viewed.
class UVAKopfTest : public MandantFixture {
protected:
    void SetUp() override
    {
        // The inserts follow their references: the nation needs the id of the currency, the office
        // that of the nation. New returns find their currency along this chain.
        waehrung = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
            w.fCode = 1;
            w.SBezeichnung(QStringLiteral("EUR"));
        });
        oesterreich = qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
            n.SCode(QStringLiteral("A"));
            n.fWaehrung_ID = waehrung->fID;
        });
        hfa = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
            h.fNation_ID = oesterreich->fID;
            h.SNation_Code(QStringLiteral("A"));
        });
        // The fiscal year runs from July to June, so its months cross a calendar year: 202312 is
        // followed by 202401.
        jahr = qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([](TBaseBuchungsjahr& bj) {
            bj.SVon_Datum(datum(2023, 7, 1));
            bj.SBis_Datum(datum(2024, 6, 30));
        });
    }

    // The stored months of the office in key order.
    std::vector<int32_t> monate()
    {
        // The walk reads the returns of all offices and keeps those of hfa, so a duplicate month
        // would appear twice in the result.
        std::vector<int32_t> m;
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({9});
        u.GetPB()->SetKeyNo(1);
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            if (u.fHausfinanzamt_ID == hfa->fID)
                m.push_back(u.fMwst_Periode);
        return m;
    }

    // The month must already be stored, as the row is read and then updated. Both marks are
    // written each time, so a call for one list also resets the mark of the other unless it is
    // passed again.
    void drucke(int32_t periode, bool uva, bool zm)
    {
        TBaseUVA u;
        u.SetKeyPeriode(hfa->fID, periode);
        u.GetPB()->Curr();
        u.fGedruckt = uva;
        u.fZM_Gedruckt = zm;
        u.GetPB()->Update();
    }

    std::unique_ptr<TBaseWaehrung> waehrung;
    std::unique_ptr<TBaseNation> oesterreich;
    std::unique_ptr<TBaseHausfinanzamt> hfa;
    std::unique_ptr<TBaseBuchungsjahr> jahr;
};

TEST_F(UVAKopfTest, TheMonthsOfAFiscalYearAreCreatedOnce)
{
    // An existing month keeps its data.
    auto vorhanden = qktest::MandantTestDb::Insert<TUVA>([&](TUVA& u) {
        u.fHausfinanzamt_ID = hfa->fID;
        u.fMwst_Periode = 202312;
        u.fGedruckt = true;
        u.fUst_Betrag = Currency(250);
    });
    // With 0 as the starting month the search begins at the start of the fiscal year. Eleven
    // months are created around the stored 202312, and the first unprinted one, 202307, is
    // returned.
    auto erste = TUVA::CreateUngedruckteUVA(jahr.get(), hfa.get(), 0);
    const std::vector<int32_t> erwartet {202307, 202308, 202309, 202310, 202311, 202312,
                                         202401, 202402, 202403, 202404, 202405, 202406};
    EXPECT_EQ(monate(), erwartet);
    ASSERT_TRUE(erste);
    EXPECT_EQ(int32_t(erste->fMwst_Periode), 202307);
    TBaseUVA alt;
    alt.SetKeyPeriode(hfa->fID, 202312);
    alt.GetPB()->Curr();
    EXPECT_EQ(int32_t(alt.fID), int32_t(vorhanden->fID));
    EXPECT_EQ(Currency(alt.fUst_Betrag), Currency(250));
    EXPECT_TRUE(bool(alt.fGedruckt));
    // A new month takes the currency of the office's nation.
    EXPECT_EQ(int32_t(erste->fWaehrung_1_ID), int32_t(waehrung->fID));

    // A second call finds all twelve months and must add none.
    TUVA::CreateUngedruckteUVA(jahr.get(), hfa.get(), 0);
    EXPECT_EQ(monate(), erwartet);
}

TEST_F(UVAKopfTest, TheNextReturnToPrintSkipsPrintedMonths)
{
    TUVA::CreateUngedruckteUVA(jahr.get(), hfa.get(), 0);
    for (int32_t m : {202307, 202308, 202310})
        drucke(m, true, false);
    struct Fall {
        int32_t ab, erwartet;
    };
    // From 0 the search passes the printed 202307 and 202308 and stops at 202309. A starting month
    // that is not printed is returned itself; the printed 202310 leads on to 202311.
    for (const Fall& f : {Fall {0, 202309}, Fall {202309, 202309}, Fall {202310, 202311}, Fall {202312, 202312}}) {
        auto u = TUVA::CreateUngedruckteUVA(jahr.get(), hfa.get(), f.ab);
        ASSERT_TRUE(u) << f.ab;
        EXPECT_EQ(int32_t(u->fMwst_Periode), f.erwartet) << f.ab;
    }
    // Periods are year * 100 + month, so December needs a larger step: 202312 + 89 = 202401. The
    // other months go on by 1.
    for (int32_t m = 202307; m <= 202406; m = m % 100 == 12 ? m + 89 : m + 1)
        drucke(m, true, false);
    // All printed: the last month of the year.
    auto letzte = TUVA::CreateUngedruckteUVA(jahr.get(), hfa.get(), 0);
    ASSERT_TRUE(letzte);
    EXPECT_EQ(int32_t(letzte->fMwst_Periode), 202406);
}

TEST_F(UVAKopfTest, APrintedSalesListIsNoneToPrint)
{
    TUVA::CreateUngedruckteUVA(jahr.get(), hfa.get(), 0);
    // Only the sales list is marked, not the return, which shows that the two are tracked apart.
    drucke(202308, false, true);
    // A month asked for by number is not passed over in favour of a later one: if its list is
    // printed, the result is null. Only 0 searches from the start of the year.
    EXPECT_FALSE(TUVA::CreateUngedruckteZM(jahr.get(), hfa.get(), 202308));
    auto offen = TUVA::CreateUngedruckteZM(jahr.get(), hfa.get(), 202309);
    ASSERT_TRUE(offen);
    EXPECT_EQ(int32_t(offen->fMwst_Periode), 202309);
    auto erste = TUVA::CreateUngedruckteZM(jahr.get(), hfa.get(), 0);
    ASSERT_TRUE(erste);
    EXPECT_EQ(int32_t(erste->fMwst_Periode), 202307);
    // A month outside any stored return is none.
    EXPECT_FALSE(TUVA::CreateUngedruckteZM(jahr.get(), hfa.get(), 203001));
}

TEST_F(UVAKopfTest, ReturnsAreFoundByDate)
{
    TUVA::CreateUngedruckteUVA(jahr.get(), hfa.get(), 0);
    // The last day of a leap February must still belong to 202402. A date for which no return is
    // stored gives null and creates nothing.
    auto u = TUVA::CreateUVAByDate(hfa.get(), datum(2024, 2, 29));
    ASSERT_TRUE(u);
    EXPECT_EQ(int32_t(u->fMwst_Periode), 202402);
    EXPECT_FALSE(TUVA::CreateUVAByDate(hfa.get(), datum(2025, 1, 1)));
}

TEST_F(UVAKopfTest, TheTransferOfficeIsKeptAsWholeUnits)
{
    auto fa = qktest::MandantTestDb::Insert<TFinanzamt>([](TFinanzamt& f) { f.SFA_Nummer(QStringLiteral("09")); });
    TUVA u;
    u.Init();
    EXPECT_EQ(u.LUebertragung_Finanzamt(), nullptr);
    u.SUebertragung_Finanzamt(fa.get());
    // The office's id is stored as a whole amount, so an office with id 3 appears as the amount 3.
    // The getter turns the amount back into an id and looks up the row.
    EXPECT_EQ(Currency(u.fUebertragung_Betrag), Currency(int(fa->fID)));
    ASSERT_NE(u.LUebertragung_Finanzamt(), nullptr);
    EXPECT_EQ(int32_t(u.LUebertragung_Finanzamt()->fID), int32_t(fa->fID));
    u.SUebertragung_Finanzamt(nullptr);
    EXPECT_EQ(u.LUebertragung_Finanzamt(), nullptr);
    // An office that is gone reads as none.
    u.fUebertragung_Betrag = Currency(int(fa->fID) + 100);
    EXPECT_EQ(u.LUebertragung_Finanzamt(), nullptr);
}

TEST_F(UVAKopfTest, TheWorkListTakesItemAndAccountTogether)
{
    auto op = qktest::MandantTestDb::Insert<TBaseOPHeader>([](TBaseOPHeader& h) {
        h.fKonto_ID = 12;
        h.SOP_Nummer(QStringLiteral("R1"));
    });
    TTmpLieferantOP t;
    t.Init();
    // The item brings its account along, so both fields are filled from one call and cleared
    // together by null.
    t.SOP_Header(op.get());
    EXPECT_EQ(int32_t(t.fOP_Header_ID), int32_t(op->fID));
    EXPECT_EQ(int32_t(t.fKonto_ID), 12);
    t.SOP_Header(nullptr);
    EXPECT_EQ(int32_t(t.fOP_Header_ID), 0);
    EXPECT_EQ(int32_t(t.fKonto_ID), 0);
    t.SZVModus_Nr(zvMahnung);
    ASSERT_NE(t.LZVModus(), nullptr);
    EXPECT_EQ(t.LZVModus()->GetText(), QStringLiteral("Mahnung"));
    // No mode is stored as -1 here, unlike the relations above, where 0 means none.
    t.SZVModus(nullptr);
    EXPECT_EQ(int32_t(t.fZVModus_ID), -1);
    EXPECT_EQ(t.LZVModus(), nullptr);
}


// Amount views need the client's currencies: EUR is book and secondary currency (one euro
// client), so returns in EUR change over automatically.
class UVAKopfBetragTest : public SaldoFixture {
protected:
    // A return in US dollars, never changed over.
    void uvaInDollar(TUVA& u)
    {
        // Init comes first, because it would reset the fields set after it.
        u.Init();
        u.fWaehrung_1_ID = usd;
        u.SWaehrung_Auto_Nr(aeNicht);
        // The currency data is kept in a member, so the pointers to it that the tests hand to
        // amounts stay valid for the whole test.
        dollar = WehForBetragRec(usd)->Daten();
    }
    TWaehrungDaten dollar;
};

TEST_F(UVAKopfBetragTest, AmountGroupsAreWrittenAndViewedByChangeover)
{
    TUVA u;
    u.Init();
    u.fWaehrung_1_ID = usd;
    u.SWaehrung_Auto_Nr(aeAutomatisch);
    EXPECT_FALSE(u.LWaehrung_Auto_Umstellung()) << "a currency outside the EU is never changed over";
    // The rate is passed as 0 and the euro amount is still worked out: 125 dollars at 1.25 give
    // 100 euros.
    double kurs = 0;
    const TWaehrungDaten dollar = WehForBetragRec(usd)->Daten();
    u.SchreibeBetrag(QStringLiteral("Selbstbem3"), &dollar, nullptr, C("125"), Currency(), kurs, true);
    EXPECT_EQ(Currency(u.fSelbstbem3_Fremd), C("125"));
    EXPECT_EQ(Currency(u.fSelbstbem3_Euro), C("100"));
    EXPECT_EQ(u.LSelbstbem3_Primaer(), C("125"));
    EXPECT_EQ(u.LSelbstbem3_Alternativ(), C("100"));
    // The domestic view and its alternative agree because the euro is both the book currency and
    // the secondary currency of this client.
    EXPECT_EQ(u.LSelbstbem3_Inland(), C("100"));
    EXPECT_EQ(u.LSelbstbem3_Inland_Alternativ(), C("100"));
    ASSERT_NE(u.LWaehrung(), nullptr);
    EXPECT_EQ(u.LWaehrung()->ID, usd);
    // Other groups stay untouched.
    EXPECT_EQ(u.LSelbstbem2_Primaer(), Currency());
    EXPECT_EQ(u.LUserBetrag_Alternativ(), Currency());

    const TWaehrungDaten euro = WehForBetragRec(eur)->Daten();
    // With the euro as its currency the return counts as changed over, which the dollar did not
    // allow.
    u.SWaehrung(&euro);
    EXPECT_TRUE(u.LWaehrung_Auto_Umstellung());
    kurs = 0;
    u.SchreibeBetrag(QStringLiteral("UserBetrag"), &euro, nullptr, C("40"), Currency(), kurs, false);
    EXPECT_EQ(u.LUserBetrag_Primaer(), C("40"));
    EXPECT_EQ(u.LWaehrung()->ID, eur);
    // Choosing a currency outside the euro zone also sets the changeover mode to never.
    u.SWaehrung(&dollar);
    EXPECT_EQ(u.LWaehrung_Auto_Nr(), aeNicht);
}

TEST_F(UVAKopfBetragTest, EachAmountObjectReadsAndWritesItsOwnGroup)
{
    TUVA u;
    uvaInDollar(u);
    // Each case ties together three ways to the same group: the enum value, the name used for
    // writing and the getter of the amount object.
    struct Fall {
        TUVABetragObjekt objekt;
        const char* gruppe;
        TbetragRec* (TUVA::*lies)();
    };
    const Fall faelle[] = {
        {TUVABetragObjekt::Selbstbemessung1, "Selbstbem1", &TUVA::LSelbstbemessung1Rec},
        {TUVABetragObjekt::Selbstbemessung2, "Selbstbem2", &TUVA::LSelbstbemessung2Rec},
        {TUVABetragObjekt::Selbstbemessung3, "Selbstbem3", &TUVA::LSelbstbemessung3Rec},
        {TUVABetragObjekt::Selbstbemessung4, "Selbstbem4", &TUVA::LSelbstbemessung4Rec},
        {TUVABetragObjekt::Selbstbemessung5, "Selbstbem5", &TUVA::LSelbstbemessung5Rec},
        {TUVABetragObjekt::UserBetrag, "UserBetrag", &TUVA::LUserBetragRec},
        {TUVABetragObjekt::Selbstbemessung6, "Selbstbem6", &TUVA::LSelbstbemessung6Rec},
    };
    // Every group gets its own amount, so that a mix-up of groups shows.
    int n = 1;
    // The amounts are 10, 20, 30 and so on in table order, so UserBetrag gets 60 and Selbstbem6
    // gets 70. All groups are written before the first is read, so that a later write into a wrong
    // group is noticed.
    for (const Fall& f : faelle) {
        double kurs = 0;
        u.SchreibeBetrag(QString::fromLatin1(f.gruppe), &dollar, nullptr, Currency(n * 10), Currency(), kurs, true);
        ++n;
    }
    n = 1;
    for (const Fall& f : faelle) {
        TbetragRec* b = (u.*f.lies)();
        ASSERT_NE(b, nullptr) << f.gruppe;
        // Both ways must return the same object, not two with equal amounts.
        EXPECT_EQ(b, u.LBetragObjekt(f.objekt)) << f.gruppe;
        EXPECT_EQ(b->InternBetragF(), Currency(n * 10)) << f.gruppe;
        // The euro amount is the dollar amount divided by 1.25, so 10 gives 8 and 70 gives 56.
        EXPECT_EQ(b->InternBetragEuro(), Currency(n * 8)) << f.gruppe;
        ASSERT_NE(b->InternFWaehrung(), nullptr);
        EXPECT_EQ(b->InternFWaehrung()->ID, usd) << f.gruppe;
        ++n;
    }

    // The setter writes into the group; the kept object follows the record on the next read.
    TbetragRec* vier = u.LSelbstbemessung4Rec();
    TbetragRec neu(&dollar, C("7.5"), C("6"), C("7.5"), aeNicht);
    u.SSelbstbemessung4Rec(&neu);
    EXPECT_EQ(Currency(u.fSelbstbem4_Fremd), C("7.5"));
    EXPECT_EQ(Currency(u.fSelbstbem4_Euro), C("6"));
    EXPECT_EQ(Currency(u.fSelbstbem4), C("7.5"));
    // This read comes before the check of vier on purpose: the getter is what brings the kept
    // object up to date with the fields.
    EXPECT_EQ(u.LSelbstbemessung4Rec(), vier);
    EXPECT_EQ(vier->InternBetragF(), C("7.5"));
    EXPECT_EQ(Currency(u.fSelbstbem3_Fremd), Currency(30)) << "the neighbour group stays";
    double kurs = 0;
    u.SchreibeSelbstbem7(&dollar, nullptr, C("2.5"), Currency(), kurs, true);
    EXPECT_EQ(Currency(u.fSelbstbem7_Fremd), C("2.5"));
    u.SchreibeUserBetrag(&dollar, nullptr, C("5"), Currency(), kurs, true);
    EXPECT_EQ(u.LUserBetragRec()->InternBetragF(), C("5"));

    // No amount clears the group and keeps the return's currency.
    u.SSelbstbemessung6Rec(nullptr);
    EXPECT_EQ(Currency(u.fSelbstbem6_Fremd), Currency());
    EXPECT_EQ(Currency(u.fSelbstbem6_Euro), Currency());
    EXPECT_EQ(int32_t(u.fWaehrung_1_ID), usd);
    EXPECT_EQ(Currency(u.fSelbstbem5_Fremd), Currency(50));
}

TEST_F(UVAKopfBetragTest, AReturnWithoutCurrencyNeverShowsTheAmountsOfAnother)
{
    const TWaehrungDaten dollar = WehForBetragRec(usd)->Daten();
    TUVA u;
    u.Init();
    u.fWaehrung_1_ID = usd;
    double kurs = 0;
    u.SchreibeSelbstbem1(&dollar, nullptr, C("125"), Currency(), kurs, true);
    // This read makes the record create and fill its amount object; without it there would be no
    // old amount that could show up later.
    ASSERT_EQ(u.LSelbstbemessung1Rec()->InternBetragF(), C("125"));
    // The same object now holds a return without currency (as after reading another row).
    u.fWaehrung_1_ID = 0;
    // The getter still returns an object and not null, but its amounts must be zero. Neither the
    // 125 it held before nor the amount still standing in the record's fields may show.
    TbetragRec* b = u.LSelbstbemessung1Rec();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->InternBetragF(), Currency());
    EXPECT_EQ(b->InternBetragPri(), Currency());
    EXPECT_EQ(b->InternBetragEuro(), Currency());
}

TEST_F(UVAKopfBetragTest, AmountsAreReachedByPropertyPaths)
{
    TUVA u;
    uvaInDollar(u);
    double kurs = 0;
    u.SchreibeSelbstbem2(&dollar, nullptr, C("125"), Currency(), kurs, true);
    // The path is resolved by name from the return, through the amount object where there is one,
    // to a numeric value. On a failed cast the result is -1 and not 0, because 0 is an expected
    // amount in one of the checks.
    auto betrag = [&](const char* pfad) {
        auto v = TCPropInfoChain(TUVA::StaticClass(), QString::fromLatin1(pfad)).CreateValue(TInstance(&u));
        auto* f = dynamic_cast<TValueFloat*>(v.get());
        EXPECT_TRUE(f) << pfad;
        return f ? f->GetAsCurr() : Currency(-1);
    };
    EXPECT_EQ(betrag("Selbstbemessung2Rec.InternBetragF"), C("125"));
    EXPECT_EQ(betrag("Selbstbemessung2Rec.InternBetragEuro"), C("100"));
    EXPECT_EQ(betrag("Selbstbem2_Primaer"), C("125"));
    EXPECT_EQ(betrag("Selbstbem2_Inland_Alternativ"), C("100"));
    EXPECT_EQ(betrag("UserBetrag_Alternativ"), Currency());

    const TPropInfo* user = TypInfoProxy::GetPropInfo(TUVA::StaticClass(), QStringLiteral("UserBetragRec"));
    // The property must exist and have a setter before SetObjProp may use it, so the test stops
    // here otherwise.
    ASSERT_TRUE(user && user->SetProc);
    TbetragRec zehn(&dollar, C("10"), C("8"), C("10"), aeNicht);
    SetObjProp(TInstance(&u), user, TInstance(&zehn));
    EXPECT_EQ(Currency(u.fUserBetrag_Fremd), C("10"));
    // The amount written through the object property is read back through a different one, so both
    // must reach the same group: 10 dollars, 8 euros.
    EXPECT_EQ(betrag("UserBetrag_Alternativ"), C("8"));
}

TEST_F(UVAKopfBetragTest, RelationsAndCurrencyViewsAreReachedByName)
{
    auto hfa = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([](TBaseHausfinanzamt& h) { h.SNation_Code(QStringLiteral("A")); });
    auto kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([](TBaseJournalHeader&) {});
    // The vector owns the two marks, so the pointers and ids taken from it stay usable to the end
    // of the test.
    std::vector<std::unique_ptr<TBaseSelbstbemkennzeichen>> kennz;
    for (int i = 0; i < 2; ++i)
        kennz.push_back(qktest::MandantTestDb::Insert<TBaseSelbstbemkennzeichen>([&](TBaseSelbstbemkennzeichen& k) { k.SShort(QStringLiteral("K%1").arg(i)); }));
    TUVA u;
    uvaInDollar(u);
    u.fHausfinanzamt_ID = hfa->fID;
    u.fKam_Umb_JouHead_ID = kopf->fID;
    u.fSelbstbemKennz3_ID = kennz[0]->fID;

    using namespace relationentest;
    // The relations are read by name and compared by id, where 0 stands for a relation that is not
    // set.
    EXPECT_EQ(Gelesen(u, QStringLiteral("Hausfinanzamt")), int32_t(hfa->fID));
    EXPECT_EQ(Gelesen(u, QStringLiteral("Kammer_Umb_Journal_Header")), int32_t(kopf->fID));
    EXPECT_EQ(Gelesen(u, QStringLiteral("Vst_Umb_Journal_Header")), 0);
    EXPECT_EQ(Gelesen(u, QStringLiteral("SelbstbemKennz3")), int32_t(kennz[0]->fID));
    EXPECT_EQ(Gelesen(u, QStringLiteral("SelbstbemKennz4")), 0);
    EXPECT_EQ(Gelesen(u, QStringLiteral("Waehrung")), usd);
    EXPECT_EQ(Gelesen(u, QStringLiteral("Waehrung_Alternativ")), eur);
    EXPECT_EQ(Gelesen(u, QStringLiteral("Waehrung_Inland")), eur);
    // Each mark writes its own field.
    Schreiben(u, QStringLiteral("SelbstbemKennz8"), kennz[1].get());
    EXPECT_EQ(int32_t(u.fSelbstbemKennz8_ID), int32_t(kennz[1]->fID));
    EXPECT_EQ(int32_t(u.fSelbstbemKennz3_ID), int32_t(kennz[0]->fID));
    Schreiben(u, QStringLiteral("SelbstbemKennz3"), nullptr);
    EXPECT_EQ(int32_t(u.fSelbstbemKennz3_ID), 0);

    // The designed order of the names: currency views, amount views, relations, amount
    // objects, the transfer office.
    const QStringList namen = Namen(TUVA::StaticClass());
    const QStringList folge {"Waehrung", "Selbstbem1_Primaer", "UserBetrag_Inland_Alternativ", "Hausfinanzamt",
                             "SelbstbemKennz8", "Rueck_Kontoverbinung", "Selbstbemessung1Rec", "Uebertragung_Finanzamt"};
    for (int i = 1; i < folge.size(); ++i)
        EXPECT_LT(namen.indexOf(folge[i - 1]), namen.indexOf(folge[i])) << folge[i].toStdString();
    EXPECT_EQ(namen.last(), QStringLiteral("Uebertragung_Finanzamt"));
}

} // namespace
