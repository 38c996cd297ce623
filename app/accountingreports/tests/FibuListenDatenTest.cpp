// The balance functions of every formula, the report functions of the VAT lists' managers, the
// cross-table's result cache, and the log printed from the log dialog through list 10, all as the
// program's start installs them.

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungZahlungsanalyse.h"
#include "app/accountingreports/FibuListenDaten.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/balancecache/lists/KoreSaldoBudgetData.h"
#include "app/balancecache/lists/tests/ZahlungsanalyseFixture.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/printing/tests/FormelAuswerten.h"
#include "app/services/FProtokollD.h"
#include "app/vat/UVABerechnung.h"
#include "app/vat/UVADruck.h"

#include "datamodel/records/DMandantKlUVA.h"

#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "base/utils/LogUtils.h"

#include <QtCore/QScopeGuard>

namespace {
using Ergebnis = FormelErgebnis;
// Without a library the formula sees what the program's start installed, such as KontoSaldo.
// Functions that belong to one list's manager, such as BetragAlsText, need that manager's library
// as the second argument.
Ergebnis formel(const QString& text, TLibrary* vorne = nullptr) { return formelAuswerten(text, vorne); }
} // namespace

// Adds month balances to the cost accounting fixture and undoes the global state that the tests
// set: the preloaded cache, the current cross table and the print dialog's hook.
class FibuListenDaten : public KoreBuchung {
protected:
    // The cross table pointer and the hook refer to local variables of a test, which are gone by
    // now. Both are reset here so that the next test does not reach them, and before the base
    // class takes down the rest.
    void TearDown() override
    {
        UnloadKoreSaldoCache();
        AktKoreSaldoBudgetData() = nullptr;
        ListenDruck::SetDruckDialogHook({});
        KoreBuchung::TearDown();
    }
    // A month balance of a cost centre (or cost object) with a fixed booked amount and a budget.
    void monat(int32_t kstID, int32_t ktrID, int32_t koartID, int jahr, int monat, const char* betrag, const char* budget,
               int32_t profit)
    {
        // One row for one month. The calls give either a cost centre or a cost object and 0 for
        // the other, which decides the side from which KoreSaldo finds the row.
        TKoreMonatTestdaten d;
        d.Kst_ID = kstID;
        d.Ktr_ID = ktrID;
        d.Koart_ID = koartID;
        d.Profitcenter_ID = profit;
        d.Jahr = jahr;
        d.Monat = monat;
        d.Fix = C(betrag);
        d.Budget = C(budget);
        d.Einfuegen();
    }
    // Builds the formula's text. The period is passed as ready-made arguments, from-month,
    // from-year, to-month and to-year, so "3, 2024, 3, 2024" is March alone. The budget flag
    // follows, and the six switches after it stay on.
    static QString koreSaldo(int32_t kst, int32_t ktr, int32_t koart, const char* periode, bool budget)
    {
        return QStringLiteral("KoreSaldo(%1, %2, %3, %4, %5, Wahr, Wahr, Wahr, Wahr, Wahr, Wahr)")
            .arg(kst)
            .arg(ktr)
            .arg(koart)
            .arg(QString::fromLatin1(periode))
            .arg(budget ? QStringLiteral("Wahr") : QStringLiteral("Falsch"));
    }
};

TEST_F(FibuListenDaten, TheVATListsManagersSpellAmountsInWords)
{
    // The VAT return's manager as the print chain loads it carries the report functions.
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, 40, nullptr);
    // The library is handed to each formula below; with a null pointer they would be evaluated
    // without the functions under test.
    ASSERT_NE(m->Library(), nullptr);
    // Amounts below one, negative ones included, give dashes, and decimals are dropped: 1000.75
    // reads as 1000. The words follow groups of three digits, so 2017080 is 2 million, 17 thousand
    // and 80. Cases such as 16 and 17 are here because their words are irregular.
    struct Fall {
        const char* betrag;
        const char* text;
    } const faelle[] = {
        {"0.99", "----"},
        {"-5", "----"},
        {"1", "Ein"},
        {"12", "Zwölf"},
        {"16", "Sechzehn"},
        {"17", "Siebzehn"},
        {"19", "Neunzehn"},
        {"21", "Einundzwanzig"},
        {"80", "Achtzig"},
        {"100", "Einhundert"},
        {"1000.75", "Eintausend"},
        {"1001", "Eintausendein"},
        {"123456", "Einhundertdreiundzwanzigtausendvierhundertsechsundfünfzig"},
        {"1000000", "Einemillion"},
        {"2000000", "Zweimillionen"},
        {"2017080", "Zweimillionensiebzehntausendachtzig"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.betrag);
        const Ergebnis e = formel(QStringLiteral("BetragAlsText(%1)").arg(QString::fromLatin1(f.betrag)), m->Library());
        ASSERT_FALSE(e.fehler) << e.meldung.toStdString();
        // The expected words contain umlauts and are read as UTF-8; the amounts are plain digits.
        EXPECT_EQ(e.text, QString::fromUtf8(f.text));
    }
    EXPECT_TRUE(formel(QStringLiteral("BetragAlsText(1000000000)"), m->Library()).fehler) << "no words beyond the millions";
    // Without a VAT return being printed its functions say so instead of printing nothing.
    const Ergebnis uva = formel(QStringLiteral("UVA_Kenz(Wahr, 22)"), m->Library());
    EXPECT_TRUE(uva.fehler);
    EXPECT_TRUE(uva.meldung.contains(QStringLiteral("keine UVA"))) << uva.meldung.toStdString();
    // A name that no component of the form bears gives an empty text; a label its caption.
    EXPECT_EQ(formel(QStringLiteral("FeldWert('GibtEsNicht')"), m->Library()).text, QString());
    // The label is added after the manager was loaded and is still found, so FeldWert looks
    // through the form when the formula runs and not when the library is made.
    auto* label = m->Report()->Add<TRLabel>(QStringLiteral("Ueberschrift"));
    label->SetProp(QStringLiteral("Caption"), QStringLiteral("Voranmeldung"));
    EXPECT_EQ(formel(QStringLiteral("FeldWert('Ueberschrift')"), m->Library()).text, QStringLiteral("Voranmeldung"));
    // Other lists have no such functions.
    std::unique_ptr<TPipelineMgr> andere = ListenDruck::LadePipelineMgr(nullptr, 56, nullptr);
    EXPECT_EQ(andere->Library(), nullptr);
}

// The payment-run forms (dunning list, payment and collection lists, transfer and cheque forms)
// spell amounts in words and read their fields by name; the VAT functions are no names there.
TEST_F(FibuListenDaten, ThePaymentRunFormsSpellAmountsInWordsWithoutTheVATFunctions)
{
    for (const uint16_t liste : {11, 34, 36, 37, 38, 39, 79}) {
        SCOPED_TRACE(liste);
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, liste, nullptr);
        ASSERT_NE(m->Library(), nullptr);
        const Ergebnis e = formel(QStringLiteral("BetragAlsText(350)"), m->Library());
        ASSERT_FALSE(e.fehler) << e.meldung.toStdString();
        EXPECT_EQ(e.text, QStringLiteral("Dreihundertfünfzig"));
        EXPECT_EQ(formel(QStringLiteral("FeldWert('GibtEsNicht')"), m->Library()).text, QString());
        const Ergebnis uva = formel(QStringLiteral("UVA_Kenz(Wahr, 22)"), m->Library());
        EXPECT_TRUE(uva.fehler);
        // The call must fail, but not with the text about a missing return: that text would mean
        // the VAT function is present in this library after all.
        EXPECT_FALSE(uva.meldung.contains(QStringLiteral("keine UVA"))) << uva.meldung.toStdString();
    }
}

TEST_F(FibuListenDaten, TheVATFunctionsSumTheReturnsRebookingLinesAndNameItsDetails)
{
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, 40, nullptr);
    ASSERT_NE(m->Library(), nullptr);
    // Filled by hand instead of being calculated from bookings, so the sums depend on nothing but
    // the lines below.
    TUVABerechnung b;
    // Adds one rebooking line to the list of its tax kind, which takes ownership of it. The three
    // amounts of a record are set alike, so the result does not depend on which of them the
    // function reads.
    const auto zeile = [&](TMwstart art, const char* nation, int code, const char* prozent, const char* basis, const char* steuer) {
        auto z = std::make_unique<TUmbuchungsDaten>(&weh);
        z->UVA_Detail = std::make_unique<TUVADetail>();
        z->UVA_Detail->fCode = code;
        z->UVA_Detail->SNation_Code(QString::fromLatin1(nation));
        z->MwstProzent = C(prozent);
        z->Basis = TbetragRec(&weh, C(basis), C(basis), C(basis), aeNicht);
        z->MwstBerechnet = TbetragRec(&weh, C(steuer), C(steuer), C(steuer), aeNicht);
        b.UmbuchungList(ulaAlle, art).push_back(std::move(z));
    };
    // Against the first line, the second differs in rate, the third in nation, the fourth in code
    // and the fifth in tax kind. A sum that ignored one of these would include a line too many and
    // give a wrong total.
    zeile(maUmsatzsteuer, "A", 22, "20", "1000", "200");
    zeile(maUmsatzsteuer, "A", 22, "10", "300", "30");
    zeile(maUmsatzsteuer, "D", 22, "20", "5000", "1000");
    zeile(maUmsatzsteuer, "A", 29, "20", "70", "14");
    zeile(maVorsteuer, "A", 22, "20", "400", "80");
    ListenUVABerechnung() = &b;
    // The global pointer refers to the local b. The guard is declared after b and so runs before b
    // is destroyed, also when an ASSERT leaves the test early.
    const auto zurueck = qScopeGuard([] { ListenUVABerechnung() = nullptr; });
    // 'N' sums the bases and 'S' the tax; the last argument picks a rate, and -1 takes them all.
    // For nation A, code 22 and output tax that is 1000 + 300 = 1300 net and 200 + 30 = 230 tax,
    // and with rate 10 just the 300.
    struct Fall {
        const char* formel;
        long double erwartet;
    } const faelle[] = {
        {"UVA_Summe('', 'N', 'A', 'U', 22, -1)", 1300},
        {"UVA_Summe('', 'S', 'A', 'U', 22, -1)", 230},
        {"UVA_Summe('', 'N', 'A', 'U', 22, 10)", 300},
        {"UVA_Summe('', 'N', 'D', 'U', 22, -1)", 5000},
        {"UVA_Summe('', 'N', 'A', 'U', 29, 20)", 70},
        // Any other kind is input tax.
        {"UVA_Summe('', 'S', 'A', 'V', 22, -1)", 80},
        {"UVA_Summe('', 'N', 'A', 'U', 99, -1)", 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.formel);
        const Ergebnis e = formel(QString::fromLatin1(f.formel), m->Library());
        ASSERT_FALSE(e.fehler) << e.meldung.toStdString();
        EXPECT_EQ(e.zahl, f.erwartet);
    }
    // The text comes from the table of details and not from the return's lines, whose details were
    // given no name above.
    qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
        d.SNation_Code(QStringLiteral("A"));
        d.SMwst_Art_Nr(maUmsatzsteuer);
        d.fCode = 22;
        d.SBezeichnung(QStringLiteral("Normalsteuersatz"));
    });
    EXPECT_EQ(formel(QStringLiteral("UVA_Detailtext('A', 'U', 22)"), m->Library()).text, QStringLiteral("Normalsteuersatz"));
    // Without a matching record the result is a single space, not an empty text.
    EXPECT_EQ(formel(QStringLiteral("UVA_Detailtext('A', 'V', 22)"), m->Library()).text, QStringLiteral(" "));
}

TEST_F(FibuListenDaten, AccountBalancesFollowTheKindOfAccountAndThePeriod)
{
    // Four bookings in four months with amounts whose sums show which months were counted: 135 is
    // January to March, 1035 is February to April. The second lies on the leap day to test the
    // month's end.
    belegBuchen(rechnungArt, "B1", datum(2024, 1, 15), 0, {{bank, erloes, "100"}});
    belegBuchen(rechnungArt, "B2", datum(2024, 2, 29), 0, {{bank, erloes, "5"}});
    belegBuchen(rechnungArt, "B3", datum(2024, 3, 10), 0, {{bank, erloes, "30"}});
    belegBuchen(rechnungArt, "B4", datum(2024, 4, 2), 0, {{bank, erloes, "1000"}});
    // After the account come from-month and from-year, then the to-date as day, month and year. A
    // from-month of 0 means no lower limit for account 2800, even with a year beside it: to 31
    // January that gives 100. The same bookings carry the opposite sign on account 4000.
    struct Fall {
        const char* formel;
        long double erwartet;
    } const faelle[] = {
        // A balance-sheet account without a from-month: its balance on the to-date.
        {"KontoSaldo('2800', 0, 0, 0, 3, 2024, Falsch)", 135},
        {"KontoSaldo('2800', 0, 2024, 31, 1, 2024, Falsch)", 100},
        // Day 0 is the last day of the month, 29 February in 2024.
        {"KontoSaldo('2800', 0, 0, 0, 2, 2024, Falsch)", 105},
        // With a from-month only the months of the period.
        {"KontoSaldo('2800', 3, 2024, 0, 3, 2024, Falsch)", 30},
        {"KontoSaldo('2800', 2, 2024, 0, 4, 2024, Falsch)", 1035},
        // A P&L account counts the movements from the fiscal year's start.
        {"KontoSaldo('4000', 0, 0, 0, 3, 2024, Falsch)", -135},
        {"KontoSaldo('4000', 4, 2024, 0, 4, 2024, Falsch)", -1000},
        // No such account.
        {"KontoSaldo('9999', 0, 0, 0, 3, 2024, Falsch)", 0},
        {"KontoSaldo('2800', 0, 0, 0, 3, 2024, Wahr)", 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.formel);
        const Ergebnis e = formel(QString::fromLatin1(f.formel));
        ASSERT_FALSE(e.fehler) << e.meldung.toStdString();
        EXPECT_EQ(e.zahl, f.erwartet);
    }
    // A day that does not exist is an error of the formula, not another day.
    for (const char* falsch : {"KontoSaldo('2800', 0, 0, 30, 2, 2024, Falsch)", "KontoSaldo('2800', 13, 2024, 0, 3, 2024, Falsch)"}) {
        SCOPED_TRACE(falsch);
        const Ergebnis e = formel(QString::fromLatin1(falsch));
        EXPECT_TRUE(e.fehler);
        EXPECT_TRUE(e.meldung.contains(QStringLiteral("gibt es nicht"))) << e.meldung.toStdString();
    }
}

TEST_F(FibuListenDaten, CostBalancesReadTheMonthBalancesOfTheirCostCentreObjectOrType)
{
    const int32_t k1 = kst["K1"], k2 = kst["K2"];
    const int32_t ktr = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    const int32_t pc2 = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P2")); })->fID;
    // The amounts of K1 are powers of ten, so a sum tells its months: 1110 is February, March and
    // May. The rows of K2 and the cost object have other digits and would stand out if they were
    // counted by mistake.
    monat(k1, 0, koart, 2024, 2, "10", "4", pc);
    monat(k1, 0, koart, 2024, 3, "100", "40", pc);
    monat(k1, 0, koart, 2024, 5, "1000", "400", pc2);
    monat(k2, 0, koart, 2024, 3, "7", "0", pc);
    monat(0, ktr, koart, 2024, 3, "50", "20", pc);
    // The budget flag replaces the booked amount by the budget and does not add to it. For K1 from
    // March to April the only row is March, so the result is -40 instead of -100.
    struct Fall {
        int32_t kst, ktr;
        const char* periode;
        bool budget;
        long double erwartet;
    } const faelle[] = {
        // A cost centre's balance is its credit side: the booked amounts negated, the budget subtracted.
        {k1, 0, "3, 2024, 3, 2024", false, -100},
        {k1, 0, "2, 2024, 5, 2024", false, -1110},
        {k1, 0, "3, 2024, 4, 2024", true, -40},
        {k2, 0, "1, 2024, 12, 2024", false, -7},
        // A cost object's as they stand.
        {0, ktr, "3, 2024, 3, 2024", false, 50},
        {0, ktr, "3, 2024, 3, 2024", true, 20},
        // Outside the months.
        {k1, 0, "6, 2024, 12, 2024", false, 0},
    };
    for (const Fall& f : faelle) {
        // The trace names the arguments, since the cases have no names of their own.
        SCOPED_TRACE(QStringLiteral("%1/%2 %3 %4").arg(f.kst).arg(f.ktr).arg(QString::fromLatin1(f.periode)).arg(f.budget).toStdString());
        const Ergebnis e = formel(koreSaldo(f.kst, f.ktr, koart, f.periode, f.budget));
        ASSERT_FALSE(e.fehler) << e.meldung.toStdString();
        EXPECT_EQ(e.zahl, f.erwartet);
    }
    // Without a cost type nothing is read.
    EXPECT_EQ(formel(koreSaldo(k1, 0, 0, "1, 2024, 12, 2024", false)).zahl, 0);
    // While a cross table prints, only its profit centres count.
    TKoreSaldoBudgetData kreuz;
    // Only the May row belongs to P2, so the result is -1000; without the limit the same period
    // gives -1110, as checked above.
    kreuz.VonProfit = kreuz.BisProfit = QStringLiteral("P2");
    // The setting is global and stays until TearDown. Checks that expect every profit centre have
    // to come before this line.
    AktKoreSaldoBudgetData() = &kreuz;
    EXPECT_EQ(formel(koreSaldo(k1, 0, koart, "2, 2024, 5, 2024", false)).zahl, -1000);
}

TEST_F(FibuListenDaten, ThePreLoadedCacheGivesTheCostBalancesOfTheDirectRead)
{
    // The function is called directly on the library, without a formula, so direct and cached
    // reads go through the same entry with the same arguments.
    TFibuLibrary* lib = FibuLibrary();
    ASSERT_NE(lib, nullptr);
    const int32_t k1 = kst["K1"];
    const int32_t ktr = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    monat(k1, 0, koart, 2024, 3, "100", "40", pc);
    monat(0, ktr, koart, 2024, 3, "57", "20", pc);
    struct Fall {
        int32_t kst, ktr;
        bool budget;
        double erwartet;
    } const faelle[] = {
        {k1, 0, false, -100}, {k1, 0, true, -40}, {0, ktr, false, 57}, {0, ktr, true, 20},
    };
    // The period is the whole of 2024, the same range that is preloaded below, so the cache covers
    // what is asked.
    const auto rufe = [&](const Fall& f) {
        return double(lib->KoreSaldo(f.kst, f.ktr, koart, 1, 2024, 12, 2024, f.budget, true, true, true, true, true, true));
    };
    // No cache is loaded yet, so these calls read the month balances and confirm the expected
    // values before the cache is compared with them.
    for (const Fall& f : faelle)
        EXPECT_EQ(rufe(f), f.erwartet) << "direct " << f.kst << "/" << f.ktr << " budget " << f.budget;
    // A cross table without profit centre limits leaves no row out, so the cached values have to
    // equal the direct ones.
    TKoreSaldoBudgetData kreuz;
    AktKoreSaldoBudgetData() = &kreuz;
    PreLoadKoreSaldoCache(datum(2024, 1, 1), datum(2024, 12, 31));
    // Without this check the second loop could pass by reading directly again, and would prove
    // nothing about the cache.
    ASSERT_TRUE(lib->HatSaldoCache());
    for (const Fall& f : faelle)
        EXPECT_EQ(rufe(f), f.erwartet) << "cached " << f.kst << "/" << f.ktr << " budget " << f.budget;
}

TEST_F(FibuListenDaten, TheCrossTablesResultCacheAsksOncePerArgumentsAndKeepsTwoGenerations)
{
    TFibuLibrary* lib = FibuLibrary();
    ASSERT_NE(lib, nullptr) << "the program's start chains the balance functions";
    monat(kst["K1"], 0, koart, 2024, 3, "100", "40", pc);
    const int32_t k1 = kst["K1"];
    // The calls differ in the cost type alone, which is enough to make them separate entries of
    // the result cache.
    const auto rufe = [&](int32_t art) { return lib->KoreSaldo(k1, 0, art, 1, 2024, 12, 2024, false, true, true, true, true, true, true); };
    // Outside a cross-table print every call reads.
    const int64_t a0 = lib->KoreSaldoAbfragen;
    rufe(koart);
    rufe(koart);
    EXPECT_EQ(lib->KoreSaldoAbfragen - a0, 2);
    EXPECT_EQ(lib->ResultCacheAnzahl(), 0);

    PreLoadKoreSaldoCache(datum(2024, 1, 1), datum(2024, 12, 31));
    ASSERT_TRUE(lib->HatSaldoCache());
    const int64_t a1 = lib->KoreSaldoAbfragen;
    // The first call after preloading finds nothing and counts as a query; the repeated one must
    // not.
    const Extended wert = rufe(koart);
    EXPECT_EQ(rufe(koart), wert);
    EXPECT_EQ(lib->KoreSaldoAbfragen - a1, 1) << "the second call is answered by the cache";
    // 5001 distinct calls fill the current generation; the next one rotates it into the older.
    for (int i = 1; i <= 5000; ++i)
        rufe(koart + 1000 + i);
    // One entry for the real cost type and 5000 for the others. Those have no month balances, so
    // empty results are kept like real ones.
    EXPECT_EQ(lib->ResultCacheAnzahl(), 5001);
    EXPECT_EQ(lib->ResultCache2Anzahl(), 0);
    rufe(koart + 20000);
    // The entry that did not fit starts a new current generation, and the 5001 before it become
    // the older one as a whole.
    EXPECT_EQ(lib->ResultCacheAnzahl(), 1);
    EXPECT_EQ(lib->ResultCache2Anzahl(), 5001);
    const int64_t a2 = lib->KoreSaldoAbfragen;
    // The value now sits in the older generation and is found there without a query.
    EXPECT_EQ(rufe(koart), wert);
    EXPECT_EQ(lib->KoreSaldoAbfragen, a2) << "a value survives one rotation";
    // After a second rotation it is gone and read again.
    for (int i = 1; i <= 5001; ++i)
        rufe(koart + 30000 + i);
    // The current generation began with one entry. 5000 calls fill it to 5001 and the last one
    // rotates it, which leaves 1. Had the hit in the older generation been copied into the current
    // one, 2 would stand here.
    EXPECT_EQ(lib->ResultCacheAnzahl(), 1);
    const int64_t a3 = lib->KoreSaldoAbfragen;
    // The generation that held this value was replaced by the second rotation. The result is the
    // same, but it costs a query again.
    EXPECT_EQ(rufe(koart), wert);
    EXPECT_EQ(lib->KoreSaldoAbfragen - a3, 1);

    // Unloading empties both generations, so results from one print cannot answer calls of the
    // next.
    UnloadKoreSaldoCache();
    EXPECT_FALSE(lib->HatSaldoCache());
    EXPECT_EQ(lib->ResultCacheAnzahl(), 0);
    EXPECT_EQ(lib->ResultCache2Anzahl(), 0);
}

TEST_F(FibuListenDaten, TheMainFactoryBuildsItsOwnListsAndSetsThePassOfEveryReport)
{
    std::shared_ptr<IPipelineFactory> f = FibuPipelineFactory();
    // The trial balance belongs to another factory.
    EXPECT_EQ(f->CreatePipelineMgr(nullptr, 43, nullptr), nullptr);
    std::unique_ptr<TPipelineMgr> rechnung(f->CreatePipelineMgr(nullptr, 5, nullptr));
    ASSERT_NE(rechnung, nullptr);
    EXPECT_EQ(rechnung->Name(), QStringLiteral("ppl"));
    // One check covers two cases: a missing pipeline and one of another type both give a null
    // pointer here.
    auto* w = dynamic_cast<TMkPipeline*>(rechnung->PipelineByName(QStringLiteral("Waehrung")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->RecordClass(), TWaehrung::StaticClass());

    const bool vorher = Auswertung::PassTwoEinstellung();
    // The setting is global. The guard holds its old value by copy and puts it back even when an
    // ASSERT ends the test early.
    const auto zurueck = qScopeGuard([vorher] { Auswertung::PassTwoEinstellung() = vorher; });
    for (bool zwei : {false, true}) {
        // Set before loading, because the report gets its pass setting while the manager is built;
        // each round therefore loads a new one.
        Auswertung::PassTwoEinstellung() = zwei;
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, 56, nullptr);
        ASSERT_NE(m->Report(), nullptr);
        EXPECT_EQ(m->Report()->Str(QStringLiteral("PassSetting")), zwei ? QStringLiteral("psTwoPass") : QStringLiteral("psOnePass"));
    }
}

TEST_F(FibuListenDaten, TheLogDialogPrintsItsLogThroughTheLogList)
{
    qktest::TempFolder tmp;
    const QString pdf = tmp.file(QStringLiteral("protokoll.pdf"));
    TLogHeader log;
    log.setBezeichnung(QStringLiteral("Import der Kostenstellen"));
    log.AddData(TDateTime::Now(), QStringLiteral("Kostenstelle K7 übernommen"));
    log.AddData(TDateTime::Now(), QStringLiteral("Kostenstelle K8 abgelehnt"));
    // Counts how often the print dialog is asked for. More than one would mean that a key press
    // started a second print.
    int dialoge = 0;
    // Takes the place of the user in the print dialog: output to a file, PDF as its format, then
    // the path. The hook refers to local variables of this test and is removed in TearDown.
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        ++dialoge;
        d.rbDatei->click();
        d.rbPDF->click();
        d.edAdressierung->setText(pdf);
        return true;
    });
    // Key presses go to the widget with the focus, as from a keyboard. The window is activated and
    // pending events are processed first, since otherwise there may be no such widget. The ASSERT
    // leaves only this lambda, not the test.
    const auto taste = [](TFormBase* f, Qt::Key k) {
        f->activateWindow();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), k);
    };
    // Registered before the dialog opens, because the call below does not return while the dialog
    // is up. F12 starts the print and Escape ends the dialog; without Escape the test would wait
    // in it.
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
        taste(f, Qt::Key_F12);
        taste(f, Qt::Key_Escape);
    });
    FProtokollD::ProtokollAnzeigen(log);
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(ListenProtokoll(), nullptr) << "the print's log is dropped afterwards";
    // The text is taken from the finished PDF, so the checks cover the whole way from the log
    // through the list to the file. The title and both entries have to be there.
    const QString s = pdfText(pdf);
    EXPECT_TRUE(s.contains(QStringLiteral("Import der Kostenstellen"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Kostenstelle K7 übernommen"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Kostenstelle K8 abgelehnt"))) << s.toStdString();
}

using ZahlungsanalyseDruck = ZahlungsanalyseVorschau;

TEST_F(ZahlungsanalyseDruck, ThePaymentAnalysisPrintsItsAccountsRunsAndItemsAndSumsRunsByDays)
{
    // Two open items of the same customer with 120 each. R2 has the shorter run but is created
    // second, so the expected order shows that the runs are sorted by days and not by creation.
    posten("R1", 30, 0, "0");
    posten("R2", 14, 0, "0");
    TZahlungsanalyseStatic z = vorschau(0);
    // The lists have to be calculated before the analysis is made the current one, because
    // pipelines and formulas read its finished results.
    z.BerechneListe();
    Auswertung::AktZahlungsanalyse() = &z;
    // Runs before z is destroyed and clears the pointer, also when an ASSERT ends the test early.
    const auto zurueck = qScopeGuard([] { Auswertung::AktZahlungsanalyse() = nullptr; });
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, 72, nullptr);
    TDataPipeline* konten = m->PipelineByName(QStringLiteral("KontoListe"));
    TDataPipeline* summen = m->PipelineByName(QStringLiteral("SummenListe"));
    TDataPipeline* ops = m->PipelineByName(QStringLiteral("OPListe"));
    // Checks the four names together, because the loops below use the pointers without a further
    // test.
    ASSERT_TRUE(konten && summen && ops && m->PipelineByName(QStringLiteral("Statisch")));
    QStringList gedruckt;
    // Walks the lists the way the report does. The inner lists start again for each outer row and
    // show only what belongs to it: R2 under 14 days and R1 under 35, not both items under both
    // runs.
    for (konten->First(); !konten->Eof(); konten->Next()) {
        gedruckt << konten->FieldValue(QStringLiteral("Ktonr")).toString() + QStringLiteral(" ") + konten->FieldValue(QStringLiteral("Betrag")).toString();
        for (summen->First(); !summen->Eof(); summen->Next()) {
            gedruckt << summen->FieldValue(QStringLiteral("RelTage")).toString() + QStringLiteral(" ") + summen->FieldValue(QStringLiteral("Betrag")).toString();
            for (ops->First(); !ops->Eof(); ops->Next())
                gedruckt << ops->FieldValue(QStringLiteral("OP_Nummer")).toString() + QStringLiteral(" ") + ops->FieldValue(QStringLiteral("Datum")).toString();
        }
    }
    // The account number is read from the record, so the expected text does not depend on the
    // number the fixture assigned.
    TBaseKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    EXPECT_EQ(gedruckt, (QStringList {k.LKtonr().trimmed() + QStringLiteral(" 240"), QStringLiteral("14 120"), QStringLiteral("R2 15.03.2024"),
                                      QStringLiteral("35 120"), QStringLiteral("R1 31.03.2024")}));
    // From 0 to 20 days only the run of 14 counts, which gives 120. From 40 to 0, with the larger
    // limit first, both runs count: 120 + 120 = 240. Account 0 gives 0 without an error.
    struct Fall {
        const char* formel;
        long double erwartet;
    } const faelle[] = {
        {"ZABetragVonBis(1, 0, 20, Falsch, Falsch)", 120},
        {"ZABetragVonBis(1, 40, 0, Falsch, Falsch)", 240},
        {"ZABetragVonBis(1, 0, 40, Wahr, Falsch)", 0},
        {"ZABetragVonBis(0, 0, 40, Falsch, Falsch)", 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.formel);
        const Ergebnis e = formel(QString::fromLatin1(f.formel), m->Library());
        ASSERT_FALSE(e.fehler) << e.meldung.toStdString();
        EXPECT_EQ(e.zahl, f.erwartet);
    }
    // Accounts are numbered from 1 and the analysis holds one. A number beyond that is an error,
    // unlike 0, which merely yields nothing.
    EXPECT_TRUE(formel(QStringLiteral("ZABetragVonBis(2, 0, 40, Falsch, Falsch)"), m->Library()).fehler) << "no second account";
    EXPECT_TRUE(formel(QStringLiteral("ZABetragVonBis2(1, 0, 40, Falsch, Falsch, 'K')"), m->Library()).fehler)
        << "an analysis per account has no totals";

    // The totals of customers and vendors.
    TZahlungsanalyseStatic proArt = vorschau(0);
    proArt.NachKonten = false;
    proArt.BerechneListe();
    // The manager loaded earlier is used again. Its functions look up the current analysis when
    // they are called, so exchanging the pointer is enough.
    Auswertung::AktZahlungsanalyse() = &proArt;
    // 'K' stands for customers and repeats the sums of the single account, 120 and 240. 'L' stands
    // for vendors and gives 0, because both items belong to a customer.
    const Fall summenFaelle[] = {
        {"ZABetragVonBis2(1, 0, 20, Falsch, Falsch, 'K')", 120},
        {"ZABetragVonBis2(1, 40, 0, Falsch, Falsch, 'K')", 240},
        {"ZABetragVonBis2(1, 0, 40, Falsch, Falsch, 'L')", 0},
        {"ZABetragVonBis2(0, 0, 40, Falsch, Falsch, 'K')", 0},
    };
    for (const Fall& f : summenFaelle) {
        SCOPED_TRACE(f.formel);
        const Ergebnis e = formel(QString::fromLatin1(f.formel), m->Library());
        ASSERT_FALSE(e.fehler) << e.meldung.toStdString();
        EXPECT_EQ(e.zahl, f.erwartet);
    }
}
