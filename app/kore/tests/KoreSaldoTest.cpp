// Cost balances from movements by the dimensions asked for, and the check of the stored month
// balances with its report and repair, run as the main window's internal command.

#include "app/kore/tests/KoreFixture.h"
#include "app/kore/KoreSaldo.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FKoreJournalB.h"
#include "app/masterdata/StammLesen.h"

#include "datamodel/records/DMandantKlKoreMonat.h"

// Extends the booking fixture with helpers that write single cost movements and read balances
// computed from them. The tests compare these with literal sums.
class KoreSaldo : public KoreBuchung {
protected:
    // A cost movement of March written as the record class writes it (balances kept current).
    int32_t bewegung(const char* kstCode, const char* vonKst, int32_t ktr, const char* betrag,
                     TKoarttyp typ = kaFix, int tag = 10, int monat = 3, int32_t profit = 0, bool budget = false)
    {
        // Declared outside the lambda so that the ID assigned on insert is still there once
        // gebucht has returned.
        int32_t id = 0;
        gebucht([&] {
            TKoreBewegung k;
            k.Init();
            k.SBuchungsart_Nr(kbHaendisch);
            k.fJouHead_ID = belegKopf;
            k.SDatum(datum(2024, monat, tag));
            k.fBudgetbuchung = budget;
            k.fWaehrung_1_ID = mandantInland->WaehrungPrimaerID();
            k.SWaehrung_Auto_Nr(aeNicht);
            TBaseKostenstelle ks;
            // A null code leaves the movement without a cost centre, a case the first test relies
            // on. The record is read before it is handed over, as are the cost type and profit
            // centre below.
            if (kstCode) {
                ks.SetKeyID(kst[kstCode]);
                ks.GetPB()->Curr();
                k.SKostenstelle(&ks);
            }
            if (vonKst)
                k.fUmlageVonKst_ID = kst[vonKst];
            k.fKostentraeger_ID = ktr;
            TBaseKostenart ka;
            ka.SetKeyID(koart);
            ka.GetPB()->Curr();
            k.SKostenart(&ka);
            TBaseProfitcenter p;
            // 0 stands for the fixture's own profit centre, so only tests about profit centres
            // need to pass one.
            p.SetKeyID(profit ? profit : pc);
            p.GetPB()->Curr();
            k.SProfitcenter(&p);
            k.SKoartTyp_Nr(typ);
            // One value goes into all three amount fields, so expected sums need no conversion.
            k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = C(betrag);
            k.GetPB()->Insert();
            id = k.fID;
        });
        return id;
    }
    // The cost voucher the next movements belong to (0: none).
    int32_t belegKopf = 0;
    // Also leaves the new ID in belegKopf, so every later bewegung() call joins this voucher until
    // the next call here replaces it. Movements that belong to a voucher must therefore be written
    // after it.
    int32_t kostenBeleg()
    {
        gebucht([&] {
            TJournalHeader h;
            h.Init();
            h.SJournalart_Nr(jaKore);
            h.SBelegnummer_Alt(QStringLiteral("K1"));
            h.GetPB()->Insert();
            belegKopf = h.fID;
        });
        return belegKopf;
    }
    // March 2024 only, the month bewegung() uses by default. AddAll comes last, since it reads
    // with the period and switches set before it.
    static std::unique_ptr<Kore::TKoreSaldoAusBewegungMgr> mgr(bool umlage, bool waelzen, bool fix = true, bool var = true)
    {
        auto m = std::make_unique<Kore::TKoreSaldoAusBewegungMgr>();
        m->VonDatum = datum(2024, 3, 1);
        m->BisDatum = datum(2024, 3, 31);
        m->MitUmlage = umlage;
        m->MitWaelzen = waelzen;
        m->FixKosten = fix;
        m->VarKosten = var;
        m->KostenstelleEinzeln = m->KostentraegerEinzeln = m->KostenartEinzeln = true;
        m->AddAll();
        return m;
    }
    // The lines as "cost centre/cost object=amount".
    static std::map<QString, Currency> zeilen(Kore::TKoreSaldoAusBewegungMgr& m)
    {
        // Amounts are added per key, so several lines with the same pair end up as one entry. An
        // ID of 0 leaves its half of the key empty, as in "K1/" or "/T1".
        std::map<QString, Currency> r;
        for (const auto& z : m.Zeilen())
            r[m.Code(0, z->Kostenstelle) + u'/' + m.Code(1, z->Kostentraeger)] += z->Betrag;
        return r;
    }
    static int32_t kostentraeger(const char* code)
    {
        return qktest::MandantTestDb::Insert<TBaseKostentraeger>([&](TBaseKostentraeger& r) { r.SCode(QString::fromLatin1(code)); })->fID;
    }
};

TEST_F(KoreSaldo, LinesFollowAllocationsAndChargeOffsOnlyWhenAskedFor)
{
    const int32_t t1 = kostentraeger("T1");
    // Allocated from K1 to K2. With allocations off, the 100 stays at K1; with them on, K1 gets
    // 100 - 100 = 0 and K2 gets 100. The 30 below moves the same way from K3 to T1 when
    // charge-offs are followed.
    bewegung("K2", "K1", 0, "100");
    bewegung("K3", nullptr, t1, "30", kaVariabel);
    // Has neither cost centre nor cost object and must not show up in any case: the maps are
    // compared whole, so an extra "/" entry would fail.
    bewegung(nullptr, nullptr, 0, "7");
    using Z = std::map<QString, Currency>;
    EXPECT_TRUE(mgr(true, true, false, false)->Zeilen().empty()) << "neither fixed nor variable costs: nothing read";
    const struct {
        bool umlage, waelzen, fix, var;
        Z erwartet;
    } faelle[] = {
        {false, false, true, true, Z {{"K1/", C("100")}, {"K3/", C("30")}}},
        {true, false, true, true, Z {{"K1/", C("0")}, {"K2/", C("100")}, {"K3/", C("30")}}},
        {false, true, true, true, Z {{"K1/", C("100")}, {"K3/", C("0")}, {"/T1", C("30")}}},
        {false, false, true, false, Z {{"K1/", C("100")}}},
    };
    for (const auto& f : faelle) {
        auto m = mgr(f.umlage, f.waelzen, f.fix, f.var);
        // Lines that cancel out are still expected, with amount 0. The four flags printed on
        // failure identify the case.
        EXPECT_EQ(zeilen(*m), f.erwartet) << f.umlage << f.waelzen << f.fix << f.var;
    }
}

// A filter on the evaluation kind's first field reads that field's movements of every profit
// centre, within the period and without budget movements, as the read of the whole period does.
TEST_F(KoreSaldo, AFilteredReadTakesThePeriodOfEveryProfitCentreAndNoBudget)
{
    const int32_t t1 = kostentraeger("T1");
    const int32_t pc2 = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P2")); })->fID;
    // Of these, 100 + 40 + 20 = 160 count: 100 on the fixture's profit centre and 60 on P2. The
    // first and last day of March are inside the period, 29 February and 1 April outside. The 1000
    // lies inside it but is a budget movement.
    const struct {
        const char* betrag;
        int tag, monat;
        int32_t profit;
        bool budget;
    } bewegungen[] = {
        {"100", 10, 3, pc, false}, {"40", 31, 3, pc2, false}, {"20", 1, 3, pc2, false}, {"5", 29, 2, pc, false},
        {"9", 1, 4, pc, false},    {"11", 1, 4, pc2, false}, {"13", 28, 2, pc2, false}, {"1000", 15, 3, pc, true},
    };
    for (const auto& b : bewegungen)
        bewegung("K2", "K1", t1, b.betrag, kaFix, b.tag, b.monat, b.profit, b.budget);
    // Neither K2, K1 nor T1 is touched here, so the 7 appears only in unfiltered reads: 160 + 7 =
    // 167 overall, and 100 + 7 = 107 for the fixture's profit centre.
    bewegung("K3", "K3", 0, "7");
    enum Filter { keiner, nachKst, vonKst, ktr };
    const struct {
        Kore::TKoreSaldoAuswertungsart art;
        bool nachVorVon;
        Filter filter;
        int32_t profit;
        Currency summe;
    } faelle[] = {
        {Kore::ksaKst, true, keiner, 0, C("167")},  {Kore::ksaKst, true, nachKst, 0, C("160")},
        {Kore::ksaKst, true, nachKst, pc2, C("60")}, {Kore::ksaKst, false, vonKst, 0, C("160")},
        {Kore::ksaKst, false, vonKst, pc, C("100")}, {Kore::ksaKtr, false, ktr, 0, C("160")},
        {Kore::ksaKtr, false, ktr, pc2, C("60")},    {Kore::ksaKtr, false, keiner, pc, C("107")},
    };
    for (const auto& f : faelle) {
        Kore::TKoreSaldoAusBewegungMgr m;
        m.VonDatum = datum(2024, 3, 1);
        m.BisDatum = datum(2024, 3, 31);
        m.FixKosten = m.VarKosten = true;
        m.Auswertungsart = f.art;
        // In the cost centre cases this goes with the filter: true when filtering by the receiving
        // centre K2, false when filtering by the sending centre K1.
        m.NachVorVon = f.nachVorVon;
        if (f.filter == nachKst)
            m.SetKostenstelle(kst["K2"]);
        else if (f.filter == vonKst)
            m.SetVonKostenstelle(kst["K1"]);
        else if (f.filter == ktr)
            m.SetKostentraeger(t1);
        // 0 means no restriction, which is why those cases expect the sums of both profit centres.
        m.SetProfitcenter(f.profit);
        m.AddAll();
        Currency summe;
        for (const auto& z : m.Zeilen())
            summe += z->Betrag;
        EXPECT_EQ(summe, f.summe) << int(f.art) << f.nachVorVon << int(f.filter) << f.profit;
    }
}

TEST_F(KoreSaldo, TheCheckReportsADamagedBalanceWithItsMovementsAndRepairsIt)
{
    const int32_t id = bewegung("K1", nullptr, 0, "40");
    bewegung("K2", nullptr, 0, "60");
    {
        // Baseline: balances written along with the movements give an empty report, so whatever is
        // reported later comes from the damage.
        Kore::TKoreSaldoCheck c;
        c.Start();
        EXPECT_TRUE(c.ResultLog.isEmpty()) << c.ResultLog.toStdString();
    }
    // A stored balance that no longer matches its movements.
    auto beschaedigen = [&] {
        // Changes only the stored March balance of K1, from 40 to 33.33, and leaves the movements
        // alone. The status must be 0 first, so that the update hits a record that was really
        // found.
        gebucht([&] {
            TBaseKoreSaldoMonat s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyKst_Koart(kst["K1"], koart, 2024, 3, pc);
            s.GetPB()->Curr();
            ASSERT_EQ(s.GetPB()->status(), 0);
            s.fSaldo_HF_1 = C("33.33");
            s.fSaldo_HF_2 = C("33.33");
            s.GetPB()->Update();
        });
    };
    beschaedigen();
    Kore::TKoreSaldoCheck c;
    c.Start();
    // The report writes amounts with the configured decimal separator, so the expected text is
    // built with it. The line reads movements 40, stored 33.33, difference 6.67.
    const QString sep = FormatSettings().DecimalSeparator;
    EXPECT_TRUE(c.ResultLog.contains(QStringLiteral("03.2024 Kst:K1 Koart:KA1 40 33%1") .arg(sep + QStringLiteral("33 6") + sep + QStringLiteral("67\r\n"))))
        << c.ResultLog.toStdString();
    EXPECT_TRUE(c.ResultLog.contains(QStringLiteral("03.2024 Kst:K1 Koart:KA1 40 0 40\r\n"))) << "listed again without stored amount";
    // The movement is read back so that its own IdText() can be looked for in the report.
    TKoreBewegung k;
    k.SetKeyID(id);
    k.GetPB()->Curr();
    EXPECT_TRUE(c.ResultLog.contains(k.IdText())) << "the movement involved is named";
    // The movements add up to 40 + 60 = 100; with the damage still in place the total would be
    // 93.33.
    EXPECT_EQ(monatsSalden(), C("100")) << "repaired";
    {
        // A fresh object with its own log: the second run finds nothing left to report.
        Kore::TKoreSaldoCheck wieder;
        wieder.Start();
        EXPECT_TRUE(wieder.ResultLog.isEmpty()) << wieder.ResultLog.toStdString();
    }
    // The main window's internal command runs the same check and shows its report.
    beschaedigen();
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKoreSaldoCheck"));
    ASSERT_TRUE(befehl) << "installed by the program's start";
    // This line of the report holds whole amounts only and so does not depend on the decimal
    // separator. It has to be announced before the command runs, as the message appears during
    // that call.
    ui.services.ExpectMessage(QStringLiteral("03.2024 Kst:K1 Koart:KA1 40 0 40"), mrOk);
    befehl(nullptr);
    EXPECT_EQ(monatsSalden(), C("100"));
}

TEST_F(KoreSaldo, RemovingACostVoucherOrItsMovementsGivesTheirAmountsBackToTheMonthBalances)
{
    // Through the cost journal's delete: the movements of the voucher and then the voucher go.
    const int32_t eins = kostenBeleg();
    const int32_t a = bewegung("K1", nullptr, 0, "40");
    bewegung("K2", nullptr, 0, "60");
    ASSERT_EQ(monatsSalden(), C("100"));
    // One movement's ID is enough: the 60 on K2 goes as well, which brings the total to 0, and the
    // voucher can no longer be read.
    TfmKoreJournalB::Loeschen(a);
    EXPECT_EQ(monatsSalden(), C("0"));
    EXPECT_FALSE(StammLiesID<TBaseJournalHeader>(eins));
    // Removing the voucher itself takes its movements with it.
    const int32_t zwei = kostenBeleg();
    bewegung("K1", nullptr, 0, "25");
    bewegung("K2", nullptr, 0, "5");
    ASSERT_EQ(monatsSalden(), C("30"));
    // The second way goes through the voucher record itself, with no form code involved. The
    // record must be read before it can be removed, and the status is checked after both steps.
    gebucht([&] {
        TJournalHeader h;
        h.SetKeyID(zwei);
        h.GetPB()->Curr();
        ASSERT_EQ(h.GetPB()->status(), 0);
        h.GetPB()->Remove();
        ASSERT_EQ(h.GetPB()->status(), 0);
    });
    EXPECT_EQ(monatsSalden(), C("0"));
    // monatsSalden() is a single total, in which errors of opposite sign, such as +5 and -5, would
    // cancel out. The check compares the balances one by one.
    Kore::TKoreSaldoCheck c;
    c.Start();
    EXPECT_TRUE(c.ResultLog.isEmpty()) << c.ResultLog.toStdString();
}
