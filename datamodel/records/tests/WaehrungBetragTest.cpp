// Currencies, the multi-currency amount and its rate routines over a real client database: a
// book currency ATS (euro zone, fixed rate 13.7603), the euro, USD, CHF and HUF (quoted per 100).

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/CTypInfo.h"
#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

namespace {

// Builds amounts from decimal text, so expected values do not pass through a binary floating-point
// number first.
Currency C(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

TDateTime D(int y, int m, int d) { return TDateTime::FromDate(QDate(y, m, d)); }

// The company as the currency context reads it: the two system currencies from the database.
class WBQuelle : public IMandantInlandQuelle {
public:
    // SetUp fills both IDs after the currencies are inserted and before the context is created
    // from this source.
    int32_t primaer = 0, sekundaer = 0;
    // Fetches both currencies from the database at each call, so a reload of the context sees a
    // changed currency row and not an old copy.
    std::optional<TFirmaDaten> Firma() override
    {
        TFirmaDaten f;
        f.Waehrung_Primaer = TMandantInlandDatenbank::Waehrung(primaer);
        f.Waehrung_Sekundaer = TMandantInlandDatenbank::Waehrung(sekundaer);
        return f;
    }
    TEuroUmstellungsLage EuroUmstellung() override { return {}; }
    std::optional<TSpracheDaten> FirmenstammSprache() override { return std::nullopt; }
};

// Each test gets five currencies and a client context with ATS as primary and EUR as secondary
// currency. Messages raised by the routines are collected in meldungen, where a test can compare
// them instead of having a dialog appear.
class WaehrungBetrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The insertion order fixes the codes: ATS 1, EUR 2, USD 3, CHF 4, HUF 5. A later test
        // expects "Code: 3" for USD, so a new currency belongs at the end.
        ats = neu("ATS", true, 13.7603, 0, 0, wfEins);
        eur = neu("EUR", true, 1.0, 1.0, 1.0, wfEins);
        usd = neu("USD", false, 0, 1.25, 1.30, wfEins);
        chf = neu("CHF", false, 0, 1.50, 1.60, wfEins);
        huf = neu("HUF", false, 0, 350.0, 360.0, wfHundert);
        quelle.primaer = ats;
        quelle.sekundaer = eur;
        // The context reads through the source, so the currencies must be stored and both IDs set
        // by now.
        CreateMandantInland(quelle);
        mandantInland->NeuLaden();
        // The message callback captures the fixture, so the hooks must be cleared before the
        // fixture is destroyed; TearDown does that first.
        SetVtlMessageHooks({[] { return false; },
                            [this](const QString& text, const QString& caption, int) {
                                meldungen << caption + QLatin1Char(':') + text;
                                return 1;
                            },
                            nullptr});
    }
    void TearDown() override
    {
        SetVtlMessageHooks({});
        ClearWehSnapshotList();
        FreeMandantInland();
    }

    // Returns the ID the database assigned, which is what the tests pass around; the code is just
    // a running number.
    int32_t neu(const char* code, bool eu, double eurokurs, double ankauf, double verkauf, TWEHFaktor faktor)
    {
        TWaehrung w;
        w.Init();
        w.fCode = ++codes;
        w.SBezeichnung(QString::fromLatin1(code));
        w.fEU_Waehrung = eu;
        w.fEurokurs = eurokurs;
        w.fAnkaufskurs = ankauf;
        w.fVerkaufskurs = verkauf;
        w.SFaktor_Nr(faktor);
        w.GetPB()->Insert();
        EXPECT_EQ(w.GetPB()->status(), 0);
        return w.fID;
    }
    // Uses one value for the buying and the selling rate and a quotation per single unit, so tests
    // with dated rows need not care which of the two is read.
    void kurs(int32_t waehrungID, TDateTime ab, double ankauf)
    {
        TWaehrungKurs k;
        k.Init();
        k.fWaehrung_ID = waehrungID;
        k.SAb_Datum(ab);
        k.fAnkaufskurs = ankauf;
        k.fVerkaufskurs = ankauf;
        k.SFaktor_Nr(wfEins);
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
    }
    // Throws if the currency does not exist, so a wrong ID stops the test here.
    static TWaehrungDaten daten(int32_t id) { return TMandantInlandDatenbank::Waehrung(id).value(); }
    std::unique_ptr<TWaehrung> lesen(int32_t id)
    {
        auto w = std::make_unique<TWaehrung>();
        w->GetPB();
        w->SetKeyID(id);
        w->GetPB()->Get(5);
        return w;
    }
    // The parts are taken in the order book, euro, transaction currency and are not checked
    // against each other. Some tests rely on this to build amounts whose parts disagree.
    TbetragRec betrag(int32_t waehrung, const char* pri, const char* euro, const char* f, TAutoEuro ae = aeAutomatisch)
    {
        const TWaehrungDaten w = daten(waehrung);
        return TbetragRec(&w, C(pri), C(euro), C(f), ae);
    }

    // Declared before the other members, so the database is set up before them and destroyed after
    // them.
    qktest::MandantTestDb db;
    WBQuelle quelle;
    int32_t codes = 0;
    int32_t ats = 0, eur = 0, usd = 0, chf = 0, huf = 0;
    QStringList meldungen;
};

TEST_F(WaehrungBetrag, CurrencyRatesByDateAndPerUnit)
{
    kurs(usd, D(2026, 1, 1), 1.10);
    kurs(usd, D(2026, 7, 1), 1.20);
    auto w = lesen(usd);
    // The row that applies is the latest one starting on or before the date: 30 June still gives
    // 1.10, 1 July already 1.20. Before the first row there is none, so the result is null.
    ASSERT_NE(w->KursNachDatum(D(2026, 6, 30)), nullptr);
    EXPECT_DOUBLE_EQ(w->KursNachDatum(D(2026, 6, 30))->fAnkaufskurs, 1.10);
    EXPECT_DOUBLE_EQ(w->KursNachDatum(D(2026, 7, 1))->fAnkaufskurs, 1.20);
    EXPECT_EQ(w->KursNachDatum(D(2025, 12, 31)), nullptr);
    EXPECT_DOUBLE_EQ(w->AnkaufskursGerechnetAm(D(2026, 8, 1)), 1.20);
    EXPECT_DOUBLE_EQ(w->AnkaufskursGerechnetAm(D(2025, 8, 1)), 1.25) << "no row: the currency's own rate";
    EXPECT_EQ(w->GetAnzahlKurse(), 2);
    EXPECT_EQ(lesen(chf)->GetAnzahlKurse(), 0) << "the rows of the neighbour currency do not count";

    // A rate row of a lower currency id is no rate of this one.
    EXPECT_EQ(lesen(chf)->KursNachDatum(D(2026, 8, 1)), nullptr);

    auto h = lesen(huf);
    // Set in memory without an update. HUF is quoted per 100 units, so the rate for one unit is
    // 750.5 / 100 = 7.505.
    h->fAnkaufskurs = 750.5;
    EXPECT_DOUBLE_EQ(h->LAnkaufskursGerechnet(), 7.505);
    auto a = lesen(ats);
    a->fAnkaufskurs = 99;
    EXPECT_DOUBLE_EQ(a->LAnkaufskursGerechnet(), 13.7603) << "a euro-zone currency converts at its fixed rate";

    EXPECT_FALSE(lesen(ats)->LIstFremdwaehrung());
    EXPECT_FALSE(lesen(eur)->LIstFremdwaehrung());
    EXPECT_TRUE(lesen(usd)->LIstFremdwaehrung());
    EXPECT_EQ(lesen(usd)->IdText(), QStringLiteral("Währung 'USD' Code: 3"));

    int n = 0;
    // The named variable keeps the currency alive during the walk, since the rate pointer is
    // obtained from it; a temporary would be gone after the first statement.
    auto eigner = lesen(usd);
    for (TWaehrungKurs* k = eigner->LWaehrungKurse(); k && k->GetPB()->status() == 0; k->GetPB()->Next())
        ++n;
    EXPECT_EQ(n, 2);
}

TEST_F(WaehrungBetrag, ChangedCurrencyReloadsTheClientContext)
{
    auto w = lesen(ats);
    w->SBezeichnung(QStringLiteral("ATX"));
    w->GetPB()->Update();
    ASSERT_EQ(w->GetPB()->status(), 0);
    // The context learns of the change only through the record's after-change step.
    EXPECT_EQ(mandantInland->Waehrung_Primaer()->Bezeichnung, QStringLiteral("ATX"));
}

TEST_F(WaehrungBetrag, AmountWithoutCurrencyHasNoViews)
{
    TbetragRec a;
    // An amount without currency must answer its views with null and zero rather than fail.
    EXPECT_EQ(a.LWaehrungPrimaer(), nullptr);
    EXPECT_EQ(a.LWaehrungInland(), nullptr);
    EXPECT_EQ(a.LBetragPrimaer(), Currency());
    EXPECT_EQ(a.LBetragInland(), Currency());
    TbetragRec b;
    EXPECT_FALSE(a.Equals(&b)) << "amounts without currency are never equal";
    TbetragRec c(a);
    ASSERT_NE(c.InternFWaehrung(), nullptr) << "assigning from an amount without currency gives the book currency";
    EXPECT_EQ(c.InternFWaehrung()->ID, ats);
}

TEST_F(WaehrungBetrag, EuroChangeoverViews)
{
    struct Fall {
        int32_t waehrung;
        TAutoEuro ae;
        TPrimSekOverride tausch;
        bool umstellung;
    };
    // With aeAutomatisch the changeover follows the swap override. aeJetzt turns it on without the
    // override, aeNicht keeps it off despite it, and USD does not change over even with both set.
    const Fall faelle[] = {
        {ats, aeAutomatisch, poFalse, false},
        {ats, aeAutomatisch, poTrue, true},
        {ats, aeJetzt, poFalse, true},
        {ats, aeNicht, poTrue, false},
        {usd, aeJetzt, poTrue, false}, // outside the euro zone never
    };
    for (const Fall& f : faelle) {
        // Set before the amount is built, so creating the amount and reading its views happen
        // under the same override.
        mandantInland->Prim_Sek_tauschen_Override = f.tausch;
        TbetragRec b = betrag(f.waehrung, "100", "7.27", "100", f.ae);
        SCOPED_TRACE(testing::Message() << f.waehrung << ' ' << f.ae << ' ' << f.tausch);
        EXPECT_EQ(b.LEuroUmstellung(), f.umstellung);
        EXPECT_EQ(b.LWaehrungPrimaer()->ID, f.umstellung ? eur : f.waehrung);
        EXPECT_EQ(b.LBetragPrimaer(), f.umstellung ? C("7.27") : C("100"));
        EXPECT_EQ(b.LBetragAlternativ(), f.umstellung ? C("100") : C("7.27"));
        // The domestic views follow the override alone and ignore the mode of the amount. In the
        // third case the amount changes over, so its primary part is 7.27, yet its domestic part
        // is still 100.
        const bool getauscht = f.tausch == poTrue;
        EXPECT_EQ(b.LBetragInland(), getauscht ? C("7.27") : C("100"));
        EXPECT_EQ(b.LBetragInlandAlternativ(), getauscht ? C("100") : C("7.27"));
    }
    mandantInland->Prim_Sek_tauschen_Override = poStd;
}

TEST_F(WaehrungBetrag, PartwiseArithmeticMatchesByCurrency)
{
    TbetragRec chfBetrag = betrag(chf, "1000", "72.67", "110");
    const TbetragRec usdBetrag = betrag(usd, "500", "36.34", "45");
    // Book and euro parts share a currency and add up: 1000 + 500 = 1500 and 72.67 + 36.34 =
    // 109.01. The transaction parts are CHF and USD, so 110 stays.
    chfBetrag.Addition(&usdBetrag);
    EXPECT_EQ(chfBetrag.InternBetragPri(), C("1500"));
    EXPECT_EQ(chfBetrag.InternBetragEuro(), C("109.01"));
    EXPECT_EQ(chfBetrag.InternBetragF(), C("110")) << "a USD part never adds to a CHF part";

    // With the book currency as transaction currency one call reaches two parts.
    TbetragRec atsBetrag = betrag(ats, "100", "7.27", "100");
    const TWaehrungDaten buch = daten(ats);
    // ATS is both book and transaction currency here, so the 10 goes into both parts. The euro
    // part is not converted along and stays 7.27.
    atsBetrag.AddToWEH(C("10"), &buch);
    EXPECT_EQ(atsBetrag.InternBetragPri(), C("110"));
    EXPECT_EQ(atsBetrag.InternBetragF(), C("110"));
    EXPECT_EQ(atsBetrag.InternBetragEuro(), C("7.27"));

    // An amount in the book currency contributes its book part to a foreign amount's book part.
    TbetragRec u = betrag(usd, "0", "0", "0");
    TbetragRec atsNeu = betrag(ats, "200", "14.53", "200");
    u.Subtraktion(&atsNeu);
    EXPECT_EQ(u.InternBetragPri(), C("-200"));
    // The 200 ATS must not reach the USD part; it changes the book part alone, from 0 to -200.
    EXPECT_EQ(u.InternBetragF(), C("0"));

    TbetragRec leer = betrag(usd, "0", "0", "0");
    // The empty amount was in USD but ends up in CHF: it takes over the currency together with the
    // parts.
    leer.AddOrAssign(&chfBetrag);
    EXPECT_EQ(leer.InternFWaehrung()->ID, chf) << "an all-zero amount takes the other over";
    EXPECT_TRUE(leer.Equals(&chfBetrag));
}

TEST_F(WaehrungBetrag, ScalingRoundsHalfAwayFromZero)
{
    TbetragRec b = betrag(ats, "0.01", "-0.01", "0.01");
    // Without rounding the half cent is kept as 0.005. With rounding it becomes 0.01, and the
    // negative part becomes -0.01, so the direction is away from zero and not upwards.
    TbetragRec* r = b.MultiplikationRec(0.5, false);
    EXPECT_EQ(r->InternBetragPri(), C("0.005"));
    r = b.MultiplikationRec(0.5, true);
    EXPECT_EQ(r->InternBetragPri(), C("0.01"));
    EXPECT_EQ(r->InternBetragEuro(), C("-0.01"));
    EXPECT_EQ(b.InternBetragPri(), C("0.01")) << "the Rec variants leave the amount alone";
    EXPECT_THROW(b.Division(0.0, true), EZeroDivide);
    // 0.01 / 3 is about 0.0033, which rounds to 0. Unlike the Rec variants, this call changes the
    // amount itself.
    b.Division(3.0, true);
    EXPECT_EQ(b.InternBetragPri(), C("0"));
}

TEST_F(WaehrungBetrag, CompareAgreesOrWarns)
{
    const TbetragRec a = betrag(ats, "100", "7.27", "100");
    EXPECT_EQ(a.Compare(&a), 0.0);
    EXPECT_TRUE(meldungen.isEmpty());
    const TbetragRec kleiner = betrag(ats, "50", "3.63", "50");
    // The result is the difference of the euro parts, 7.27 - 3.63 = 3.64, and swapping the two
    // amounts flips its sign.
    EXPECT_DOUBLE_EQ(a.Compare(&kleiner), 3.64);
    EXPECT_DOUBLE_EQ(kleiner.Compare(&a), -3.64);
    // Parts that disagree are never reported as equal amounts.
    const TbetragRec quer = betrag(ats, "50", "8", "50");
    // The book parts say larger (100 against 50), the euro parts say smaller (7.27 - 8 = -0.73).
    // The euro difference is returned, with a warning.
    EXPECT_DOUBLE_EQ(a.Compare(&quer), -0.73);
    EXPECT_EQ(meldungen, QStringList {QStringLiteral("Warning:Compare-result undefined")});
    const TbetragRec gleicherEuro = betrag(ats, "50", "7.27", "50");
    // The euro parts are equal, so their difference of 0 would claim equality. The result is then
    // the difference of the other parts, 100 - 50 = 50, and a second warning joins the first in
    // the list.
    EXPECT_DOUBLE_EQ(a.Compare(&gleicherEuro), 50.0);
    EXPECT_EQ(meldungen.size(), 2);
}

TEST_F(WaehrungBetrag, CurrencyCacheRefusesAMissingCurrencyAndKeepsWhatCallersHold)
{
    // Asked twice on purpose: if the first failure left an entry in the cache, the second lookup
    // would return it instead of throwing.
    EXPECT_THROW(WehForBetragRec(9999), EMkError);
    EXPECT_THROW(WehForBetragRec(9999), EMkError) << "no empty record left behind";
    BeginTransaction();
    EXPECT_THROW(WehForBetragRec(9998), EMkError);
    EXPECT_THROW(WehForBetragRec(9998), EMkError) << "not inside a snapshot either";
    AbortTransaction();

    // Outside a snapshot every lookup reads anew, and the currencies handed out earlier stay valid.
    TWaehrung* dollar = WehForBetragRec(usd);
    TWaehrung* franken = WehForBetragRec(chf);
    TWaehrung* euro = WehForBetragRec(eur);
    EXPECT_DOUBLE_EQ(dollar->fAnkaufskurs, 1.25);
    EXPECT_DOUBLE_EQ(franken->fAnkaufskurs, 1.50);
    EXPECT_EQ(euro->LBezeichnung(), QStringLiteral("EUR"));
    // Although the currency is read anew, the lookup returns the same address as before, so a
    // pointer already handed out and the cache refer to one object.
    EXPECT_EQ(WehForBetragRec(usd), dollar);
}

TEST_F(WaehrungBetrag, AmountGroupsOfRecordsRoundTrip)
{
    TBaseSaldoJahr saldo;
    saldo.Init();
    const TbetragRec usdBetrag = betrag(usd, "1375.98", "100", "125", aeNicht);
    // The two names are the prefixes of the property group: the currency goes to fWaehrung_1_ID
    // and the transaction part to fEB_Fremd.
    usdBetrag.SaveToRecord(saldo, QStringLiteral("Waehrung"), QStringLiteral("EB"));
    EXPECT_EQ(saldo.fWaehrung_1_ID, usd);
    EXPECT_EQ(Currency(saldo.fEB_Fremd), C("125"));

    auto gelesen = TbetragRec::CreateFromRecord(saldo, QStringLiteral("Waehrung"), QStringLiteral("EB"));
    EXPECT_TRUE(gelesen->Equals(&usdBetrag));
    EXPECT_EQ(gelesen->AutoEuro_Nr(), aeNicht);
    EXPECT_EQ(gelesen->InternFWaehrung()->Bezeichnung, QStringLiteral("USD"));

    // The older two-currency pair: book and euro part only, the transaction part follows the book.
    TBaseSubvention sub;
    sub.Init();
    // With an empty currency prefix there is no place for the currency, so USD and the 125 are
    // lost. Reading back gives the book currency, and its transaction part repeats the book part
    // of 1375.98.
    usdBetrag.SaveToRecord(sub, QString(), QStringLiteral("Betrag"));
    TbetragRec paar;
    paar.ReadFromRecord(sub, QString(), QStringLiteral("Betrag"));
    EXPECT_EQ(paar.InternFWaehrung()->ID, ats);
    EXPECT_EQ(paar.InternBetragPri(), C("1375.98"));
    EXPECT_EQ(paar.InternBetragEuro(), C("100"));
    EXPECT_EQ(paar.InternBetragF(), C("1375.98"));

    // A missing property reads as 0 but a write to it names the table and the property.
    TbetragRec fehlt;
    fehlt.ReadFromRecord(sub, QString(), QStringLiteral("Gibtsnicht"));
    EXPECT_EQ(fehlt.InternBetragPri(), Currency());
    try {
        usdBetrag.SaveToRecord(sub, QString(), QStringLiteral("Gibtsnicht"));
        // Reached if the write goes through. The expected message names the property with the
        // suffix _1, because the prefix passed in is completed to a property name before the
        // write.
        FAIL() << "write to a missing property";
    } catch (const EAccessViolation& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Can not write to Subvention Gibtsnicht_1\r\n")))
            << e.Message().toStdString();
    }
}

TEST_F(WaehrungBetrag, RatesAndPartsFromGivenAmounts)
{
    const TWaehrungDaten a = daten(ats), e = daten(eur), u = daten(usd), h = daten(huf);
    // A zero amount on either side gives rate 0 instead of a division by zero; callers have to
    // treat 0 as "no rate".
    EXPECT_EQ(BerechneKurs2(&u, &a, Currency(), C("10")), 0.0);
    EXPECT_EQ(BerechneKurs2(&u, &a, C("10"), Currency()), 0.0);
    EXPECT_DOUBLE_EQ(BerechneKurs2(&e, &u, C("100"), C("125")), 1.25);
    // 350 HUF for 100 EUR is 3.5 per euro, and the quotation per 100 units makes it 350.
    EXPECT_DOUBLE_EQ(BerechneKurs2(&e, &h, C("100"), C("350")), 350.0) << "a rate per 100 units";
    EXPECT_DOUBLE_EQ(BerechneKurs(&a, &e, true), 13.7603);
    EXPECT_DOUBLE_EQ(BerechneKurs(&u, &u, true), 1.0);
    // With false the selling rate 1.30 is used, not the buying rate 1.25. The fixed rate and the
    // rate of a currency to itself come first in the checks above.
    EXPECT_DOUBLE_EQ(BerechneKurs(&u, &e, false), 1.30);

    // Only the book currency given: the euro part is converted, the transaction part is the book part.
    Currency p, eu, f;
    double kurs = 0;
    // The euro part is 1000 / 13.7603 = 72.673, rounded to 72.67.
    BerechneBetraege(&a, nullptr, C("1000"), Currency(), kurs, true, &a, p, eu, f, WaehrungLeeresDatum);
    EXPECT_EQ(p, C("1000"));
    EXPECT_EQ(eu, C("72.67"));
    EXPECT_EQ(f, C("1000"));

    // USD and the book currency: the rate comes from the pair, the euro part is USD / rate.
    kurs = 0;
    // The 1375.98 ATS are first turned into 99.9964 euro, and the rate is 125 / 99.9964, slightly
    // above 1.25. Dividing 125 by it gives 99.9964 again, which rounds to a euro part of 100. A
    // rate of 0 going in asks for this calculation.
    BerechneBetraege(&u, &a, C("125"), C("1375.98"), kurs, true, &u, p, eu, f, WaehrungLeeresDatum);
    EXPECT_DOUBLE_EQ(kurs, 125.0 / 99.9964) << "the book amount in euro to four decimals";
    EXPECT_EQ(p, C("1375.98"));
    EXPECT_EQ(eu, C("100"));
    EXPECT_EQ(f, C("125"));

    // Without a target currency nothing is touched.
    p = C("1");
    kurs = 7;
    BerechneBetraege(&u, &a, C("125"), C("1375.98"), kurs, true, nullptr, p, eu, f, WaehrungLeeresDatum);
    EXPECT_EQ(p, C("1"));
    EXPECT_EQ(kurs, 7);

    // SchreibeBetraege fills the rate when the caller has none.
    TbetragRec b = betrag(usd, "0", "0", "0");
    kurs = 0;
    // From 100 EUR and the buying rate 1.25 come 125 USD, and from the fixed rate 100 * 13.7603 =
    // 1376.03 ATS. The rate used is also written back into kurs.
    b.SchreibeBetraege(&e, nullptr, C("100"), Currency(), kurs, true, WaehrungLeeresDatum);
    EXPECT_EQ(b.InternBetragEuro(), C("100"));
    EXPECT_EQ(b.InternBetragF(), C("125"));
    EXPECT_EQ(b.InternBetragPri(), C("1376.03"));
    EXPECT_DOUBLE_EQ(kurs, 1.25);
    EXPECT_EQ(b.LKurs(), C("1.25"));

    // Moving an amount into another currency keeps its book and euro parts.
    b.Umrechnen(&a);
    EXPECT_EQ(b.InternFWaehrung()->ID, ats);
    EXPECT_EQ(b.AutoEuro_Nr(), aeNicht);
    EXPECT_EQ(b.InternBetragPri(), C("1376.03"));
    EXPECT_EQ(b.InternBetragEuro(), C("100"));
    EXPECT_EQ(b.InternBetragF(), C("1376.03"));

    // Clearing one part and recalculating it shows the direction: EuroReCalc derives 100 from the
    // remaining parts, and ATSReCalc derives 1376.03 from the euro part. In an ATS amount the
    // transaction part must match the book part.
    b.SetInternBetragEuro(Currency());
    b.EuroReCalc();
    EXPECT_EQ(b.InternBetragEuro(), C("100"));
    b.SetInternBetragPri(Currency());
    b.ATSReCalc();
    EXPECT_EQ(b.InternBetragPri(), C("1376.03"));
    EXPECT_EQ(b.InternBetragF(), C("1376.03"));
    EXPECT_THROW(RechenBetragAufAlternativ(C("1"), nullptr), EAssertionFailed);
}

TEST_F(WaehrungBetrag, AmountTextsFollowTheLocale)
{
    // Holds the default locale in force so far. The default applies to the whole process, so it is
    // put back before the locale-independent trimming checks, or later tests would format in
    // German.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Zero is shown as a dash, and the reverse function reads a dash as zero, so a displayed text
    // can be read back. An empty text also means zero, whereas trailing letters raise an error.
    EXPECT_EQ(BetragString(Currency()), QStringLiteral("-"));
    EXPECT_EQ(BetragString(C("1234567.891")), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(BetragString(C("-0.5")), QStringLiteral("-0,50"));
    EXPECT_EQ(BetragToFloat(QStringLiteral("1.234.567,89")), C("1234567.89"));
    EXPECT_EQ(BetragToFloat(QStringLiteral("-")), Currency());
    EXPECT_EQ(BetragToFloat(QString()), Currency());
    EXPECT_THROW(BetragToFloat(QStringLiteral("12x")), EConvertError);
    QLocale::setDefault(vorher);
    EXPECT_EQ(LTrimChar(QStringLiteral("000120"), QLatin1Char('0')), QStringLiteral("120"));
    // A text made up entirely of the trimmed character becomes empty; no last zero is kept.
    EXPECT_EQ(LTrimChar(QStringLiteral("000"), QLatin1Char('0')), QString());
    EXPECT_EQ(LTrimChar(QStringLiteral("120"), QLatin1Char('0')), QStringLiteral("120"));
}

TEST_F(WaehrungBetrag, CurrencyCacheHoldsWithinOneSnapshot)
{
    EXPECT_DOUBLE_EQ(WehForBetragRec(usd)->fAnkaufskurs, 1.25);
    auto w = lesen(usd);
    w->fAnkaufskurs = 1.5;
    w->GetPB()->Update();
    ASSERT_EQ(w->GetPB()->status(), 0);
    EXPECT_DOUBLE_EQ(WehForBetragRec(usd)->fAnkaufskurs, 1.5) << "outside a snapshot every lookup reads anew";

    // Between begin and abort, repeated lookups share one read. A missing currency must still be
    // refused there, even after a successful lookup has filled the cache.
    BeginTransaction();
    TWaehrung* erst = WehForBetragRec(usd);
    EXPECT_EQ(WehForBetragRec(usd), erst) << "one read per snapshot";
    EXPECT_THROW(WehForBetragRec(9999), EMkError);
    AbortTransaction();
}

// Property paths reach the quotation unit, the rate rows and the foreign-currency test by name.
TEST_F(WaehrungBetrag, PseudoPropertiesReadAndWriteThroughTheirAccessors)
{
    const TClassInfo* cls = TWaehrung::StaticClass();
    // Reports a missing name but still returns null, so callers that go on to use the property
    // assert it first.
    auto prop = [&](const char* name) {
        const TPropInfo* p = TypInfoProxy::GetPropInfo(cls, QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    };
    for (const char* name : {"FirmaPrimaerW", "Nationen", "WaehrungKurse_Waehrung_Datum", "Sachkonto_Waehrung_1",
                             "ZahlungseingangOP_Waehrung_1", "OP_Bewegungen", "Salden_Monate"})
        prop(name);

    // HUF has a unit other than the wfEins of USD, so the two reads cannot both pass on a fixed
    // answer.
    auto w = lesen(huf);
    const TPropInfo* faktor = prop("Faktor");
    ASSERT_TRUE(faktor && faktor->SetProc);
    auto* e = static_cast<TDDEnum*>(GetObjProp(TInstance(w.get()), faktor).AsObject());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetOrdinal(), int32_t(wfHundert));
    ASSERT_NE(lesen(usd)->LFaktor(), nullptr);
    EXPECT_EQ(lesen(usd)->LFaktor()->GetOrdinal(), int32_t(wfEins));
    // Writing null through the property must go through the accessor, which stores -1 as "no
    // unit"; reading it back then gives null.
    SetObjProp(TInstance(w.get()), faktor, TInstance(nullptr));
    EXPECT_EQ(int32_t(w->fFaktor_ID), -1);
    EXPECT_EQ(GetObjProp(TInstance(w.get()), faktor).AsObject(), nullptr);

    const TPropInfo* fremd = prop("IstFremdwaehrung");
    ASSERT_NE(fremd, nullptr);
    // No setter, since the value is derived from the currency and cannot be assigned.
    EXPECT_EQ(fremd->SetProc, nullptr);
    EXPECT_EQ(GetOrdProp(TInstance(w.get()), fremd), 1);
    EXPECT_EQ(GetOrdProp(TInstance(lesen(eur).get()), fremd), 0);

    // The row is added after w was read and is still found, so the relation is looked up on
    // access. USD has no rows and gives null, not the HUF row.
    kurs(huf, D(2026, 1, 1), 340);
    const TPropInfo* kurse = prop("WaehrungKurse");
    auto* k = static_cast<TWaehrungKurs*>(GetObjProp(TInstance(w.get()), kurse).AsObject());
    ASSERT_NE(k, nullptr);
    EXPECT_DOUBLE_EQ(k->fAnkaufskurs, 340.0);
    EXPECT_EQ(GetObjProp(TInstance(lesen(usd).get()), kurse).AsObject(), nullptr);
}

// An amount publishes its parts and currencies, so paths through records end in it; the
// internal parts, the mode and the primary currency are writable, the views are not.
TEST_F(WaehrungBetrag, AnAmountPublishesItsPartsAndCurrencies)
{
    const TClassInfo* cls = TbetragRec::StaticClass();
    auto prop = [&](const char* name) {
        const TPropInfo* p = GetPublishedPropInfo(cls, QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    };
    TbetragRec b = betrag(ats, "100", "7.27", "100", aeJetzt);
    // Refers to b itself, so writes through the properties show in b and the other way round.
    const TInstance i(&b);
    auto weh = [&](const char* name) {
        auto* w = static_cast<TWaehrung*>(GetObjProp(i, prop(name)).AsObject());
        return w ? int32_t(w->fID) : 0;
    };
    EXPECT_EQ(GetOrdProp(i, prop("EuroUmstellung")), 1);
    EXPECT_EQ(GetCurrPropRaw(i, prop("Betrag_Primaer")), C("7.27"));
    EXPECT_EQ(GetCurrPropRaw(i, prop("Betrag_Alternativ")), C("100"));
    // aeJetzt puts the changeover into effect, so the primary currency is the euro and ATS moves
    // to the alternative. The domestic currency stays ATS because the override is not set.
    EXPECT_EQ(weh("Waehrung_Primaer"), eur);
    EXPECT_EQ(weh("Waehrung_Alternativ"), ats);
    EXPECT_EQ(weh("Waehrung_Inland"), ats);
    EXPECT_EQ(weh("InternFWaehrung"), ats);
    EXPECT_EQ(prop("Betrag_Primaer")->SetProc, nullptr);
    EXPECT_EQ(prop("Waehrung_Alternativ")->SetProc, nullptr);

    SetOrdProp(i, prop("AutoEuro_Nr"), aeNicht);
    EXPECT_EQ(b.AutoEuro_Nr(), aeNicht);
    EXPECT_EQ(GetOrdProp(i, prop("EuroUmstellung")), 0);
    // Three different values that do not match by any rate, so each view reveals which part it
    // reads.
    SetCurrPropRaw(i, prop("InternBetragEuro"), C("8"));
    SetCurrPropRaw(i, prop("InternBetragF"), C("110"));
    SetCurrPropRaw(i, prop("InternBetragPri"), C("120"));
    EXPECT_EQ(GetCurrPropRaw(i, prop("Betrag_Primaer")), C("110")) << "without changeover the own-currency part";
    EXPECT_EQ(GetCurrPropRaw(i, prop("Betrag_Alternativ")), C("8"));
    EXPECT_EQ(GetCurrPropRaw(i, prop("Betrag_Inland")), C("120"));

    auto dollar = lesen(usd);
    SetObjProp(i, prop("Waehrung_Primaer"), TInstance(dollar.get()));
    ASSERT_NE(b.InternFWaehrung(), nullptr);
    EXPECT_EQ(b.InternFWaehrung()->ID, usd);
    EXPECT_EQ(GetCurrPropRaw(i, prop("InternBetragF")), C("110")) << "a new currency keeps the parts";

    // Assigning through the persistent base copies an amount and refuses anything else.
    TbetragRec kopie;
    // The cast selects the assignment through the base class, which has to recognise the amount by
    // its actual type.
    kopie.Assign(static_cast<TPersistent*>(&b));
    EXPECT_TRUE(kopie.Equals(&b));
    EXPECT_EQ(kopie.InternFWaehrung()->ID, usd);
    // A plain object cannot take over an amount, so the assignment in this direction ends in a
    // conversion error.
    TPersistent fremd;
    EXPECT_THROW(fremd.Assign(&b), EConvertError);
}

TEST_F(WaehrungBetrag, ARateNamesItsCurrencyAndDateAndReachesItsCurrency)
{
    kurs(usd, D(2026, 1, 1), 1.3);
    TWaehrungKurs k;
    // Currency and start date together form the key, and the same pair was used for the insert.
    k.SetKeyWaehrung_Datum(usd, D(2026, 1, 1));
    k.GetPB()->Curr();
    ASSERT_EQ(k.GetPB()->status(), 0);
    EXPECT_EQ(k.IdText(), QStringLiteral("Währung Kurs'USD' Ab-Datum: 01.01.2026"));

    const TPropInfo* waehrung = TypInfoProxy::GetPropInfo(TWaehrungKurs::StaticClass(), QStringLiteral("Waehrung"));
    ASSERT_TRUE(waehrung && waehrung->SetProc);
    // The dynamic cast checks that the relation yields the derived currency class and not just its
    // base record.
    auto* w = dynamic_cast<TWaehrung*>(GetObjProp(TInstance(&k), waehrung).AsObject());
    ASSERT_TRUE(w);
    EXPECT_EQ(int32_t(w->fID), usd);
    auto euro = lesen(eur);
    SetObjProp(TInstance(&k), waehrung, TInstance(euro.get()));
    EXPECT_EQ(int32_t(k.fWaehrung_ID), eur);
    const TPropInfo* faktor = TypInfoProxy::GetPropInfo(TWaehrungKurs::StaticClass(), QStringLiteral("Faktor"));
    ASSERT_TRUE(faktor && faktor->SetProc);
    auto* e = dynamic_cast<TDDEnum*>(GetObjProp(TInstance(&k), faktor).AsObject());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetOrdinal(), int32_t(wfEins));

    // Without a currency the quoted name is left out and two blanks remain before the date label;
    // the text must not fail on the missing relation.
    TWaehrungKurs ohne;
    ohne.Init();
    ohne.SAb_Datum(D(2026, 2, 3));
    EXPECT_EQ(ohne.IdText(), QStringLiteral("Währung Kurs  Ab-Datum: 03.02.2026"));
}

} // namespace
