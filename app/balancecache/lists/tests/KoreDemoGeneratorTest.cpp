// The internal menu's random cost-accounting data: units named "DEMO" and a number below their
// count, one cost booking per combination of the nested counts, amounts below 500.00 on days of
// the year's first 350, and cost units only as often as their percentage says.

#include "app/balancecache/lists/KoreDemoGenerator.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/mainwindow/FMainFibu.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"

#include <QtCore/QSet>

// Runs the generator twice on the same data and checks the lines it wrote by reading them back
// from the records. ziele collects the cost lines in reading order and demoCodes the unit codes of
// one record type, both keeping only codes that start with DEMO. Because the bookings of the first
// run stay, the test remembers how many lines it has seen and checks only the later ones. A
// separate test looks up the menu command.
class KoreDemoDaten : public KoreBuchung {
protected:
    struct Ziel {
        QString kst, ktr, koart;
        Currency betrag;
        QDate datum;
    };
    // The target lines of the generated bookings.
    static std::vector<Ziel> ziele()
    {
        std::vector<Ziel> r;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (!k.fVon_Buchung && k.LKoart_Code().trimmed().startsWith(QLatin1String("DEMO")))
                r.push_back({k.LKst_Code().trimmed(), k.LKtr_Code().trimmed(), k.LKoart_Code().trimmed(), Currency(k.fBetrag), k.LDatum().ToDate()});
        return r;
    }
    template <class R>
    static QSet<QString> demoCodes()
    {
        QSet<QString> r;
        R k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.LCode().trimmed().startsWith(QLatin1String("DEMO")))
                r.insert(k.LCode().trimmed());
        return r;
    }
};

TEST_F(KoreDemoDaten, TheProgramsStartOffersTheGeneratorInTheInternalMenu)
{
    EXPECT_TRUE(FMainFibuModulBefehle().contains(QStringLiteral("miInternVieleDemoDatenErstellen")));
}

TEST_F(KoreDemoDaten, OneBookingPerCombinationOnDemoUnitsBelowTheirCounts)
{
    const QSet<QString> zwei {QStringLiteral("DEMO0000"), QStringLiteral("DEMO0001")};
    // At 0 and 100 percent chance plays no part: either no line has a cost unit or each one has,
    // and with a count of 1 that can only be DEMO0000.
    struct Fall {
        int prozent;
        bool mitKtr;
    } const faelle[] = {{0, false}, {100, true}};
    size_t vorher = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.prozent);
        EXPECT_EQ(Kore::KoreDemoGenerator(2, 2, 2, 1, f.prozent), 8);
        const std::vector<Ziel> z = ziele();
        ASSERT_EQ(z.size(), vorher + 8) << "one target line per booking";
        const QDate erster = AktBuchungsJahr->LVon_Datum().ToDate();
        // New lines are expected behind the old ones, so the second run looks at indexes 8 to 15.
        for (size_t i = vorher; i < z.size(); ++i) {
            const Ziel& l = z[i];
            EXPECT_TRUE(zwei.contains(l.kst)) << l.kst.toStdString();
            EXPECT_TRUE(zwei.contains(l.koart)) << l.koart.toStdString();
            EXPECT_EQ(l.ktr, f.mitKtr ? QStringLiteral("DEMO0000") : QString());
            EXPECT_GE(l.betrag, Currency()) << "the whole amount goes to its one line";
            EXPECT_LT(l.betrag, Currency(int64_t(500)));
            EXPECT_GE(l.datum, erster);
            // Day offsets run from 0 to 349.
            EXPECT_LT(l.datum, erster.addDays(350));
        }
        vorher = z.size();
    }
    // contains with a set tests for a subset: no code beyond DEMO0001 may exist, whichever units
    // the runs have drawn.
    EXPECT_TRUE(zwei.contains(demoCodes<TBaseProfitcenter>()));
    EXPECT_TRUE(zwei.contains(demoCodes<TBaseKostenstelle>()));
    EXPECT_TRUE(zwei.contains(demoCodes<TBaseKostenart>()));
    EXPECT_EQ(demoCodes<TBaseKostentraeger>(), QSet<QString> {QStringLiteral("DEMO0000")});
}
