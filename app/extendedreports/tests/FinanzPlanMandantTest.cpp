// The financial plan on a client, as the main menu's command runs it: open items, the money
// accounts of the standard basis structure and the monthly balances go into the exported plan,
// whose weeks agree with sums taken straight from the bookings.

#include "app/extendedreports/ErwAuswertungenInstallieren.h"
#include "app/structures/tests/StandardBasis.h"
#include "app/extendedreports/FinanzPlanRec.h"
#include "app/extendedreports/RecordCache.h"
#include "app/structures/StdGliederungen.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>

#include <map>

namespace {

class FinanzPlanMandant : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        kasse = konto("2700");
        miete = konto("7400", saAufwand);
        kapital = konto("9000");
        exportVorher = ProgExportOrdner;
        ProgExportOrdner = tmp.file(QStringLiteral("export")) + u'/';
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
        StandardBasisAnlegen();
    }
    void TearDown() override
    {
        ProgImportOrdnerSTD.clear();
        ProgExportOrdner = exportVorher;
        BuchenD::TearDown();
    }
    // An invoice to the customer with its open item, due after netto days.
    int32_t rechnung(const char* nr, const char* betragText, TDateTime d, int netto)
    {
        auto kb = buchen(kundeKto, erloes, betragText, rechnungArt, nr, d);
        const int32_t id = op(kundeKto, nr, d, [netto](TOPHeader& o) { o.fNettotage = int16_t(netto); });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto b = betrag(betragText);
        gebucht([&] { EXPECT_NE(ErstelleOPBewegungenDirekt(o, kb.get(), &b, nullptr, nullptr, nullptr), 0); });
        return id;
    }
    // The exported plan: (line, row) -> week -> amount.
    std::map<std::pair<QString, QString>, std::map<int, Currency>> lesen(const QString& datei) const
    {
        std::map<std::pair<QString, QString>, std::map<int, Currency>> plan;
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
        const QStringList zeilen = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            const QStringList t = zeilen[i].split(u';');
            EXPECT_EQ(t.size(), 5) << zeilen[i].toStdString();
            if (t.size() == 5)
                plan[{t[2], t[3]}][t[0].toInt()] = Currency::FromString(t[4]);
        }
        return plan;
    }
    qktest::TempFolder tmp;
    QString exportVorher;
    int32_t kasse = 0, miete = 0, kapital = 0;
};

TEST_F(FinanzPlanMandant, TheRecordCachesOfTheAccountingTablesAreRegisteredAtStart)
{
    const ErwAuswertung::TRecordCacheKlasse* k = ErwAuswertung::RecordCacheKlasseFuer(TKonto::StaticClass());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->name, QStringLiteral("TRecordCacheKonto"));
    EXPECT_EQ(k->erzeugen()->MaxCacheCount(), 1000);
    EXPECT_EQ(ErwAuswertung::RecordCacheKlassen().size(), 15u);
    EXPECT_EQ(ErwAuswertung::RecordCacheKlassen().front().name, QStringLiteral("TRecordCacheBelegart"));

    // A look-up is read once; the limit pushes out the record used longest ago.
    ErwAuswertung::TRecordCacheMgr mgr;
    TKonto* a = mgr.Get<TKonto>(bank);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->LKtonr(), QStringLiteral("2800"));
    const int gelesen = mgr.Lesevorgaenge();
    EXPECT_EQ(mgr.Get<TKonto>(bank), a);
    EXPECT_EQ(mgr.Lesevorgaenge(), gelesen) << "a cached record is not read again";
    EXPECT_EQ(mgr.Get<TKonto>(987654), nullptr);
    EXPECT_EQ(mgr.CacheFuer(TKonto::StaticClass()).CacheClassName(), QStringLiteral("TRecordCacheKonto"));
}

TEST_F(FinanzPlanMandant, TheMenuCommandExportsThePlanOfOpenItemsBankBookingsAndMonthValues)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    // Start: Wednesday 10 April 2024; day 0 is Monday 8 April.
    ui.services.SetNow(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    rechnung("R1", "120", tag(2024, 3, 1), 60);      // due 30 April: week 3
    rechnung("R2", "480", tag(2024, 4, 2), 30);      // due 2 May: week 3
    belegBuchen(zahlungArt, "B1", tag(2024, 4, 15), 0, {{bank, erloes, "1000"}});     // week 1
    belegBuchen(zahlungArt, "B2", tag(2024, 4, 24), 0, {{miete, bank, "300"}, {kapital, bank, "700"}}); // week 2
    belegBuchen(zahlungArt, "K1", tag(2024, 5, 6), 0, {{miete, kasse, "50"}});         // week 4
    belegBuchen(zahlungArt, "B3", tag(2023, 1, 10), 0, {{bank, kapital, "5"}});        // outside the window

    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miFinanzplanTest"));
    ASSERT_TRUE(befehl) << "installed by the program's start";
    befehl(nullptr);
    const auto plan = lesen(ErwAuswertungen::FinanzPlanDatei());
    ASSERT_FALSE(plan.empty());

    // The independent sums of the next 12 weeks: per account, the bank and cash movements of
    // its contra side, debit positive, by the week of their document date.
    std::map<QString, std::map<int, Currency>> erwartetZ;
    {
        const QDate tag0(2024, 4, 8);
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            if (b.fKonto_ID == bank || b.fKonto_ID == kasse || b.fKonto_ID == kundeKto)
                continue;
            // Only vouchers that touch a money account.
            TBaseKontoBewegung g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyRJournal_Zeile(b.fJouZeile_ID);
            bool geld = false;
            for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fJouZeile_ID == b.fJouZeile_ID; g.GetPB()->Next())
                geld = geld || g.fKonto_ID == bank || g.fKonto_ID == kasse;
            const qint64 d = tag0.daysTo(b.LBelegdatum().ToDate());
            if (!geld || d < 0 || d >= 12 * 7)
                continue;
            TBaseKonto k;
            k.SetKeyKonto_ID(b.fKonto_ID);
            k.GetPB()->Curr();
            erwartetZ[k.LKtonr()][int(d / 7)] += b.fSollbuchung ? buchenDBetragVon(b) : -buchenDBetragVon(b);
        }
    }
    ASSERT_EQ(erwartetZ.size(), 3u) << "revenue, rent and capital";
    for (const auto& [konto, wochen] : erwartetZ)
        for (int w = 0; w < 12; ++w) {
            const auto it = wochen.find(w);
            EXPECT_EQ(plan.at({konto, QStringLiteral("Z")}).at(w), it == wochen.end() ? Currency() : it->second)
                << konto.toStdString() << " week " << w;
        }
    EXPECT_EQ(plan.at({QStringLiteral("9000"), QStringLiteral("Z")}).at(2), Currency(700)) << "each split line its own share: the withdrawal debits the capital";
    EXPECT_EQ(plan.at({QStringLiteral("7400"), QStringLiteral("Z")}).at(4), Currency(50)) << "the cash account counts too";

    // The open items are expected on their revenue line at their net days, with the sign of a payment.
    Currency offen;
    for (int w = 0; w < 12; ++w)
        offen += plan.at({QStringLiteral("4000"), QStringLiteral("G")}).at(w);
    EXPECT_EQ(offen, Currency(-600));
    EXPECT_EQ(plan.at({QStringLiteral("4000"), QStringLiteral("G")}).at(3), Currency(-600));

    // March's revenue balance, spread over its days, is row B of the weeks before.
    Currency maerz;
    for (int w = -6; w <= 0; ++w)
        maerz += plan.at({QStringLiteral("4000"), QStringLiteral("B")}).at(w);
    EXPECT_LE((maerz - Currency(-120)).Raw(), Currency::FromString(QStringLiteral("0,01")).Raw());
    EXPECT_GE((maerz - Currency(-120)).Raw(), -Currency::FromString(QStringLiteral("0,01")).Raw());
}

TEST_F(FinanzPlanMandant, CurrentMonthsTakeTheBudgetOrLastYearsResultRaisedByTwoPerCent)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    ui.services.SetNow(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    const int32_t werbung = konto("6000", saAufwand);
    // Last May: rent 310 and advertising 620; this year the advertising has a budget of 300 for June.
    belegBuchen(zahlungArt, "V1", tag(2023, 5, 10), j2023, {{miete, bank, "310"}, {werbung, bank, "620"}});
    qktest::MandantTestDb::Insert<TBaseSaldoMonat>([&](TBaseSaldoMonat& s) {
        s.fKonto_ID = werbung;
        s.fJahr = 2024;
        s.fMonat = 6;
        s.fWaehrung_1_ID = eur;
        s.fBudget_1 = Currency(300);
    });
    // Both accounts take part through this year's bank bookings.
    belegBuchen(zahlungArt, "B1", tag(2024, 4, 15), 0, {{miete, bank, "50"}, {werbung, bank, "20"}});

    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miFinanzplanTest"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    const auto plan = lesen(ErwAuswertungen::FinanzPlanDatei());
    // Weeks 3 to 7 hold 29 April to 2 June: all of May, no other month with values.
    const auto mai = [&](const char* konto) {
        Currency c;
        for (int w = 3; w <= 7; ++w)
            c += plan.at({QString::fromLatin1(konto), QStringLiteral("B")}).at(w);
        return c;
    };
    EXPECT_EQ(mai("7400"), Currency::FromString(QStringLiteral("316,2"))) << "310 of last May and 2 %";
    Currency werbungMai;
    for (int w = 3; w <= 6; ++w)
        werbungMai += plan.at({QStringLiteral("6000"), QStringLiteral("B")}).at(w);
    EXPECT_EQ(werbungMai, Currency()) << "an account with a budget this year takes no values of last year";
    EXPECT_EQ(mai("6000"), Currency(20)) << "of those weeks only 1 and 2 June, from June's budget";
    // June's budget of 300: 10.00 a day, 3 to 9 June is week 8.
    EXPECT_EQ(plan.at({QStringLiteral("6000"), QStringLiteral("B")}).at(8), Currency(70));
}

TEST_F(FinanzPlanMandant, APaidItemTeachesItsDelayAndItsBankBookingCountsOnce)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    ui.services.SetNow(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    // Invoiced on 1 March, paid through the bank 40 days later, on 10 April (week 0).
    const int32_t bezahlt = rechnung("R1", "120", tag(2024, 3, 1), 14);
    const auto zahlung = belegBuchen(zahlungArt, "Z1", tag(2024, 4, 10), 0, {{bank, kundeKto, "120"}});
    {
        TOPBewegung b;
        bewFuellen(b, bezahlt, Bew(C("-120"), bvZahlung, opAusgleich, zsGebucht, "Z1", tag(2024, 4, 10)));
        b.fKontoBew_ID = zahlung[0].second;
        gebucht([&] { b.GetPB()->Insert(); });
        TOPHeader h;
        ASSERT_TRUE(lies(h, bezahlt));
        if (h.UpdateBezahlt(true, false))
            gebucht([&] { h.GetPB()->Update(); });
        ASSERT_TRUE(h.fBezahlt);
    }
    // An open invoice of 15 April is expected after the same delay: 25 May, week 6.
    rechnung("R2", "60", tag(2024, 4, 15), 14);

    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miFinanzplanTest"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    const auto plan = lesen(ErwAuswertungen::FinanzPlanDatei());
    EXPECT_EQ(plan.at({QStringLiteral("4000"), QStringLiteral("Z")}).at(0), Currency(-120)) << "the payment on the revenue line";
    Currency kunde;
    const auto it = plan.find({QStringLiteral("20001"), QStringLiteral("Z")});
    if (it != plan.end())
        for (const auto& [w, b] : it->second)
            kunde += b;
    EXPECT_EQ(kunde, Currency()) << "the bank booking of the item's payment is not counted again on the customer";
    EXPECT_EQ(plan.at({QStringLiteral("4000"), QStringLiteral("G")}).at(6), Currency(-60)) << "planned along the learnt delay";
    EXPECT_EQ(plan.at({QStringLiteral("4000"), QStringLiteral("G")}).at(3), Currency()) << "not at its 14 net days (29 April)";
}

TEST_F(FinanzPlanMandant, TheTurnoverDetailModeWalksTheItemsOfTheStartDatesYearAndPlansNoRows)
{
    ui.services.SetNow(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    rechnung("R0", "30", tag(2023, 12, 20), 14);
    rechnung("R1", "120", tag(2024, 3, 1), 14);
    rechnung("R2", "60", tag(2024, 4, 15), 14);
    const auto planen = [&](std::set<TFinanzPlanMgrDaten> daten, QStringList& fortschritt) {
        TFinanzPlanMgrRec plan;
        plan.Fortschritt = [&](const QString& t) { fortschritt << t; };
        plan.SetStartDatum(QDate(2024, 4, 10));
        plan.SetFinanzPlanDaten(std::move(daten));
        plan.Start();
        TFinanzPlanMgrExport exp;
        exp.SetMgr(&plan);
        const QString datei = tmp.file(QStringLiteral("details.csv"));
        exp.SetFileName(datei);
        exp.Start();
        return lesen(datei);
    };
    QStringList details, liquiditaet;
    EXPECT_TRUE(planen({fpOPUmsatzDetails}, details).empty()) << "no rows of their own";
    EXPECT_EQ(details, (QStringList {QStringLiteral("Rechnungsdetails 1"), QStringLiteral("Rechnungsdetails 2")}))
        << "the two items of 2024, not the one of 2023";
    EXPECT_FALSE(planen({fpLiquiditaet}, liquiditaet).empty());
    EXPECT_FALSE(liquiditaet.contains(QStringLiteral("Rechnungsdetails 1")));
}

} // namespace

// What the plan cannot spread is named to the user after the export, not only kept in its
// protocol: an item whose invoice amount is 0 but which is still open (a payment of 50 on it),
// so neither its payment nor its open rest can be spread over the accounts of the invoice.
TEST_F(FinanzPlanMandant, TheMenuCommandNamesWhatThePlanLeftOut)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    ui.services.SetNow(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    const int32_t null = rechnung("R0", "0", tag(2024, 4, 2), 30);
    {
        TOPBewegung b;
        bewFuellen(b, null, Bew(C("-50"), bvZahlung, opAusgleich, zsGebucht, "Z0", tag(2024, 4, 5)));
        gebucht([&] { b.GetPB()->Insert(); });
    }
    TOPHeader h;
    ASSERT_TRUE(lies(h, null));
    ASSERT_NE(h.LSummeOffen()->LBetragInland(), Currency()) << "the item is still open";
    ui.services.ExpectMessage(QStringLiteral("Im Finanzplan ") + ErwAuswertungen::FinanzPlanDatei() + QStringLiteral(" nicht enthalten:\r\n")
                                  + QStringLiteral("OP 20001 R0: Betrag bei Entstehung 0, Zahlungen nicht verteilt\r\n")
                                  + QStringLiteral("OP 20001 R0: Betrag bei Entstehung 0, nicht geplant"),
                              mrOk);
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miFinanzplanTest"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    EXPECT_TRUE(QFileInfo::exists(ErwAuswertungen::FinanzPlanDatei())) << "the plan is written all the same";
}
