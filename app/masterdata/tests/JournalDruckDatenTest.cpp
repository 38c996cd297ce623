// What the journal prints take: lines by voucher, account range and dates, the automatic
// open-item transfers, the overview of authors, and the vouchers of the booking journal.

#include "app/masterdata/JournalDruckDaten.h"
#include "app/settlement/tests/SaldenNeuFixture.h"

namespace {

class JournalDruck : public SaldenNeuFixture {
protected:
    void SetUp() override
    {
        SaldenNeuFixture::SetUp();
        if (HasFatalFailure())
            return;
        bankBeleg = kopfVon(zeileBuchen(bank, erloes, "100", datum(2024, 3, 5)).first);
        kundeBeleg = kopfVon(zeileBuchen(kundeKto, erloes, "50", datum(2024, 4, 2)).first);
        umbuchung = kopfVon(zeileBuchen(bank, kundeKto, "20", datum(2024, 4, 3), [](TJournalZeile& z, TBaseKontoBewegung&, TBaseKontoBewegung&) {
            z.SBuchungstext(QStringLiteral("autom. Buchung für OP-Ausgleich R1"));
        }).first);
    }
    static int32_t kopfVon(int32_t bewegung)
    {
        TBaseKontoBewegung b;
        b.SetKeyID(bewegung);
        b.GetPB()->Get(5);
        return b.fJouHead_ID;
    }
    // The vouchers whose lines the entry journal prints.
    std::set<int32_t> gedruckt(TErfJournalStaticData& d)
    {
        std::set<int32_t> out;
        TJournalZeile z;
        z.GetPB()->SetStatusFilter({9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (d.ZeileDrucken(z))
                out.insert(z.fJouHead_ID);
        return out;
    }
    int32_t bankBeleg = 0, kundeBeleg = 0, umbuchung = 0;
};

TEST_F(JournalDruck, EntryJournalTakesWholeVouchersByAccountRangeAndDate)
{
    TErfJournalStaticData d;
    EXPECT_EQ(gedruckt(d), (std::set<int32_t> {bankBeleg, kundeBeleg})) << "an automatic transfer that moves money is left out";
    d.VonKtoNr = QStringLiteral("2800");
    d.BisKtoNr = QStringLiteral("2800");
    EXPECT_EQ(gedruckt(d), std::set<int32_t> {bankBeleg});
    d.VonKtoNr = TErfJournalStaticData::NiedrigsterText();
    d.BisKtoNr = TErfJournalStaticData::HoechsterText();
    d.VonDatum = QDate(2024, 4, 1);
    EXPECT_EQ(gedruckt(d), std::set<int32_t> {kundeBeleg});
}

TEST_F(JournalDruck, OverviewHasOneRowPerAuthor)
{
    TErfJournalStaticData d;
    d.UebersichtFuellen(j2024);
    ASSERT_EQ(d.VerarbListe.size(), 1u) << "every voucher was entered by the same user";
    EXPECT_FALSE(d.VerarbListe.front()->DatumZeit.isValid());
    d.Verarbeitet = true;
    d.UebersichtFuellen(j2024);
    EXPECT_TRUE(d.VerarbListe.empty()) << "nothing processed yet";
}

TEST_F(JournalDruck, BookingJournalKeepsToTheDateRangeInEveryOrder)
{
    TBuchungsjournalStatic b;
    b.Belegdatum_Von = QDate(2024, 4, 1);
    b.Belegdatum_Bis = QDate(2024, 12, 31);
    for (int32_t id : {bankBeleg, kundeBeleg}) {
        TJournalHeader h;
        h.SetKeyID(id);
        h.GetPB()->Get(5);
        EXPECT_FALSE(b.BelegDrucken(h, j2024)) << "not processed";
        h.fVerarbeitet = true;
        for (int order : {1, 2, 3}) {
            b.IndexNo = order;
            EXPECT_EQ(b.BelegDrucken(h, j2024), id == kundeBeleg) << order;
        }
        b.IndexNo = 3;
        EXPECT_FALSE(b.BelegDrucken(h, j2025)) << "another fiscal year";
    }
}

} // namespace
