// The cost-accounting cross table's print data (lists 82 and 83) as the print chain loads them:
// the units shown only with data in the periods of the selection, the cost types of its range,
// the selection's own fields, and the balances a form reads per unit and cost type.

#include "app/accountingreports/AuswertungKoreKreuz.h"
#include "app/accountingreports/FibuListenDaten.h"
#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/balancecache/lists/KoreSaldoBudgetData.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/printing/ListenDruckLauf.h"

#include "report/ReportPipeline.h"
#include "tests/Zahlen.h"

#include <QtCore/QScopeGuard>

// Sets a selection as the current one through a global pointer, loads list 82 or 83 and reads its
// pipelines. The print options stay null, so the selection reaches the lists through that pointer
// alone.
class KoreKreuzDruck : public KoreBuchung {
protected:
    // The pointer refers to an object on a test's stack. Clearing it here covers a test left early
    // by an ASSERT.
    void TearDown() override
    {
        UnloadKoreSaldoCache();
        AktKoreSaldoBudgetData() = nullptr;
        KoreBuchung::TearDown();
    }
    // A month balance of May: booked amount and budget.
    void monat(int32_t kstID, int32_t ktrID, int32_t koartID, int jahr, const char* betrag, const char* budget)
    {
        // The month is fixed at 5 and the profit centre at that of the fixture. The amount between
        // the booked one and the budget stays zero. The tests pass ID 0 for the side a balance
        // does not have.
        TKoreMonatTestdaten {kstID, ktrID, koartID, pc, jahr, 5, C(betrag), Currency(), C(budget)}.Einfuegen();
    }
    // The codes a pipeline delivers, in order.
    static QStringList codes(TDataPipeline& p)
    {
        // Leaves the pipeline at its end, so a caller has to position it again before reading
        // fields.
        QStringList r;
        for (p.First(); !p.Eof(); p.Next())
            r << p.FieldValue(QStringLiteral("Code")).toString();
        return r;
    }
};

// K1 has data in 2025, K2 in 2024 and K3 in 2023. With one earlier year K1 and K2 appear, with two
// also K3.
TEST_F(KoreKreuzDruck, TheCostCentreListShowsTheCentresWithDataInThePeriodsAndTheCostTypesOfTheRange)
{
    const int32_t k1 = kst["K1"], k2 = kst["K2"], k3 = kst["K3"];
    const int32_t ka2 = KoreStammAnlegen<TBaseKostenart>("KA2", "Material");
    KoreStammAnlegen<TBaseKostenart>("XB");
    monat(k1, 0, koart, 2025, "100", "40");
    monat(k1, 0, ka2, 2025, "30", "0");
    monat(k2, 0, koart, 2024, "9", "0");  // one year back
    monat(k3, 0, koart, 2023, "7", "0");  // two years back
    struct Fall {
        int vorjahre;
        QStringList kst;
    } const faelle[] = {
        {1, {QStringLiteral("K1"), QStringLiteral("K2")}},
        {2, {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.vorjahre);
        TKoreSaldoBudgetData d;
        d.von = datum(2025, 1, 1);
        d.bis = datum(2025, 12, 31);
        // As an upper bound "KA" also admits the longer codes KA1 and KA2.
        d.BisKoart = QStringLiteral("KA");
        d.InitSaldoCacheFilter(f.vorjahre);
        AktKoreSaldoBudgetData() = &d;
        // Runs before d is destroyed, also when an ASSERT leaves the loop early, so the pointer
        // never outlives the selection.
        const auto weg = qScopeGuard([] { AktKoreSaldoBudgetData() = nullptr; });
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, Auswertung::kKostenstellenKreuz, nullptr);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Name(), QStringLiteral("Konto"));
        // The cost-centre list has no cost-unit pipeline, so null is the right answer here.
        EXPECT_EQ(m->PipelineByName(QStringLiteral("Kostentraeger")), nullptr);
        TDataPipeline* stelle = m->PipelineByName(QStringLiteral("Kostenstelle"));
        TDataPipeline* art = m->PipelineByName(QStringLiteral("Kostenart"));
        ASSERT_NE(stelle, nullptr);
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(codes(*stelle), f.kst);
        EXPECT_EQ(codes(*art), (QStringList {QStringLiteral("KA1"), QStringLiteral("KA2")})) << "\"XB\" lies past \"KA\"";

        // The balances a form reads for the current cost centre, as the report library gives
        // them: the credit side of the cost centre.
        PreLoadKoreSaldoCache(d.von, d.bis);
        // %1 takes the cost type's ID and %2 chooses between booked amount (Falsch) and budget
        // (Wahr). The leading ID is read from the current row of the pipeline handed to Evaluate.
        const QString ausdruck = QStringLiteral("KoreSaldo(ID, 0, %1, 1, 2025, 12, 2025, %2, Wahr, Wahr, Wahr, Wahr, Wahr, Wahr)");
        // K1's 100 and 40 come back negated. K2 gives zero because its 9 belongs to 2024 and the
        // expression covers months 1 to 12 of 2025.
        struct Wert {
            int32_t kst, koart;
            const char *saldo, *budget;
        } const werte[] = {{k1, koart, "-100.00", "-40.00"}, {k1, ka2, "-30.00", "0.00"}, {k2, koart, "0.00", "0.00"}};
        for (const Wert& w : werte) {
            // The empty loops move each pipeline to the wanted row. Reaching the end means that
            // the row is missing, which the two ASSERTs catch.
            for (stelle->First(); !stelle->Eof() && stelle->FieldValue(QStringLiteral("ID")).toInt() != w.kst; stelle->Next()) {
            }
            for (art->First(); !art->Eof() && art->FieldValue(QStringLiteral("ID")).toInt() != w.koart; art->Next()) {
            }
            ASSERT_FALSE(stelle->Eof());
            ASSERT_FALSE(art->Eof());
            const QString typ = art->FieldValue(QStringLiteral("ID")).toString();
            EXPECT_EQ(m->Evaluate(ausdruck.arg(typ, QStringLiteral("Falsch")), stelle), qktest::Zahl(w.saldo)) << w.kst << "/" << w.koart;
            EXPECT_EQ(m->Evaluate(ausdruck.arg(typ, QStringLiteral("Wahr")), stelle), qktest::Zahl(w.budget)) << w.kst << "/" << w.koart;
        }
        // Emptied on each pass, so the second case does not read balances cached for the first.
        UnloadKoreSaldoCache();
    }
}

TEST_F(KoreKreuzDruck, TheCostUnitListAndTheSelectionsFields)
{
    const int32_t t1 = KoreStammAnlegen<TBaseKostentraeger>("T1", "Auftrag 1");
    KoreStammAnlegen<TBaseKostentraeger>("T2");
    const int32_t t3 = KoreStammAnlegen<TBaseKostentraeger>("T3");
    const int32_t p2 = KoreStammAnlegen<TBaseProfitcenter>("P2", "Zweig");
    monat(0, t1, koart, 2024, "57", "0");
    monat(0, t3, koart, 2024, "5", "0");
    TKoreSaldoBudgetData d;
    d.von = datum(2024, 1, 1);
    d.bis = datum(2024, 12, 31);
    d.BisKtr = QStringLiteral("T2");
    // A from-code without a to-code leaves the range open upwards, so P2 is included as well.
    d.VonProfit = QStringLiteral("P1");
    d.Variable = false;
    d.InitSaldoCacheFilter(1);
    AktKoreSaldoBudgetData() = &d;
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, Auswertung::kKostentraegerKreuz, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->PipelineByName(QStringLiteral("Kostenstelle")), nullptr);
    TDataPipeline* traeger = m->PipelineByName(QStringLiteral("Kostentraeger"));
    ASSERT_NE(traeger, nullptr);
    EXPECT_EQ(codes(*traeger), QStringList {QStringLiteral("T1")}) << "T2 has no data, T3 lies past the range";
    traeger->First();
    EXPECT_EQ(traeger->FieldValue(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("Auftrag 1"));

    TDataPipeline* statisch = m->PipelineByName(QStringLiteral("Statisch"));
    ASSERT_NE(statisch, nullptr);
    statisch->First();
    ASSERT_FALSE(statisch->Eof());
    // Dates are expected as formatted text and the switches as booleans. P1 appears by its code
    // and P2 by its name. The ID list has a comma at both ends, so a search for ",12," cannot hit
    // 112.
    struct Feld {
        const char* name;
        QVariant wert;
    } const felder[] = {
        {"von", QStringLiteral("01.01.2024")},
        {"bis", QStringLiteral("31.12.2024")},
        {"Fixe", true},
        {"Variable", false},
        {"BisKtr", QStringLiteral("T2")},
        {"Profitcenter_Bezeichnungen", QStringLiteral("P1, Zweig")},
        {"Profitcenter_VonBis", QStringLiteral("P1 bis Zweig")},
        {"Profitcenter_DruckInfo", QStringLiteral("P1, Zweig")},
        {"ProfitIDListe", QStringLiteral(",%1,%2,").arg(pc).arg(p2)},
    };
    for (const Feld& f : felder)
        EXPECT_EQ(statisch->FieldValue(QString::fromLatin1(f.name)), f.wert) << f.name;

    // Without a cross table being printed (the designer's preview) every unit is listed.
    AktKoreSaldoBudgetData() = nullptr;
    // The manager is the one loaded before, so the pipelines look at the current selection when
    // they are started and not just at load time: T2 without data and T3 past the range now appear
    // too.
    EXPECT_EQ(codes(*traeger), (QStringList {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")}));
    // The selection's own fields have no row once there is no selection.
    statisch->First();
    EXPECT_TRUE(statisch->Eof());
}
