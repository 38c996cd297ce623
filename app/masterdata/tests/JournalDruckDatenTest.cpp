// What the journal prints take: lines by voucher, account range and dates, the automatic
// open-item transfers, the overview of authors, and the vouchers of the booking journal.

#include "app/masterdata/JournalDruckDaten.h"
#include "app/settlement/tests/SaldenNeuFixture.h"

#include "base/records/SSMkAccPB.h"

namespace {

// Three vouchers are posted for each test and their header ids kept, so that the tests can name
// which of them a print takes. They differ in what the filters look at: 5 March on bank and
// revenue, 2 April on customer and revenue, 3 April between bank and customer with the text of an
// automatic transfer. The tests hand them to the print data by line, by overview or by voucher.
class JournalDruck : public SaldenNeuFixture {
protected:
    // A fatal assertion in the base set-up ends only that function. Without the check, posting
    // would go on with accounts that may not exist.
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
    // zeileBuchen hands back movement ids, while the prints are judged by voucher, so the header
    // id is read from the stored movement.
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
        // A set, because a voucher counts once however many of its lines are printed.
        std::set<int32_t> out;
        TJournalZeile z;
        z.GetPB()->SetStatusFilter({9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (d.ZeileDrucken(z))
                out.insert(z.fJouHead_ID);
        return out;
    }
    // Gives a voucher's lines their author and, with a moment, marks voucher and lines processed
    // then by verarbeiter, without any follow-up upkeep.
    void setzen(int32_t kopfID, int32_t autor, const QDateTime& moment = {}, int32_t verarbeiter = 0)
    {
        // The ids are gathered before anything is saved, so that the updates below cannot disturb
        // the position of this reading loop.
        std::vector<int32_t> zeilen;
        TJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRJournal_Header(kopfID);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopfID; z.GetPB()->Next())
            zeilen.push_back(z.fID);
        // A line keeps its processing moment in two fields, the day at midnight and the time of
        // day, whereas the header takes both in one. Neither value is used when no moment is
        // given.
        const TDateTime datum = TDateTime::FromDateTime(QDateTime(moment.date(), QTime(0, 0)));
        const TDateTime zeit = moment.isValid()
            ? TDateTime::EncodeTime(moment.time().hour(), moment.time().minute(), moment.time().second(), moment.time().msec())
            : TDateTime();
        // The voucher first: saving it hands its processing state on to its lines.
        beschaedigen<TJournalHeader>(kopfID, [&](TJournalHeader& h) {
            h.fBenutzer_ID = autor;
            h.fVerarbeitet = moment.isValid();
            h.fVerarbeitet_Von_ID = verarbeiter;
            if (moment.isValid())
                h.SVerarbeitungsDatumZeit(TDateTime::FromDateTime(moment));
        });
        // The lines come second so that their own author, state and time are what finally stands.
        // The processor is written to the header alone.
        for (int32_t id : zeilen)
            beschaedigen<TJournalZeile>(id, [&](TJournalZeile& l) {
                l.fBenutzer_ID = autor;
                l.fVerarbeitet = moment.isValid();
                if (moment.isValid()) {
                    l.SVerarbeitungsdatum(datum);
                    l.SVerarbeitungszeit(zeit);
                }
            });
    }
    // An overview row cut down to the two values the tests compare. The defaulted comparison lets
    // whole lists be checked at once, order included.
    struct TReihe {
        int32_t benutzer;
        QDateTime zeit;
        bool operator==(const TReihe&) const = default;
    };
    // Tests call this several times on one data object and expect just the rows of the latest
    // fill, so UebersichtFuellen has to start from an empty list each time.
    static std::vector<TReihe> reihen(TErfJournalStaticData& d, int32_t bj)
    {
        d.UebersichtFuellen(bj);
        std::vector<TReihe> r;
        for (const auto& e : d.VerarbListe)
            r.push_back({e->Benutzer_ID, e->DatumZeit});
        return r;
    }
    int32_t bankBeleg = 0, kundeBeleg = 0, umbuchung = 0;
};

TEST_F(JournalDruck, EntryJournalTakesWholeVouchersByAccountRangeAndDate)
{
    TErfJournalStaticData d;
    EXPECT_EQ(gedruckt(d), (std::set<int32_t> {bankBeleg, kundeBeleg})) << "an automatic transfer that moves money is left out";
    // Equal bounds select a single account. The transfer also touches the bank account but stays
    // out, which leaves the March voucher.
    d.VonKtoNr = QStringLiteral("2800");
    d.BisKtoNr = QStringLiteral("2800");
    EXPECT_EQ(gedruckt(d), std::set<int32_t> {bankBeleg});
    // The account range is opened to its widest again, so that the next result depends on the date
    // alone: 1 April drops the voucher of 5 March.
    d.VonKtoNr = TErfJournalStaticData::NiedrigsterText();
    d.BisKtoNr = TErfJournalStaticData::HoechsterText();
    d.VonDatum = QDate(2024, 4, 1);
    EXPECT_EQ(gedruckt(d), std::set<int32_t> {kundeBeleg});
}

TEST_F(JournalDruck, EntryOverviewHasOneRowPerAuthorInAuthorOrder)
{
    // Author 8 has two vouchers and 7 has one posted between them. Two rows are expected, 7 before
    // 8, and their times are empty because nothing is processed yet.
    setzen(bankBeleg, 8);
    setzen(kundeBeleg, 7);
    setzen(umbuchung, 8);
    TErfJournalStaticData d;
    EXPECT_EQ(reihen(d, j2024), (std::vector<TReihe> {{7, {}}, {8, {}}}));
    d.fuerBenutzer = 8;
    EXPECT_EQ(reihen(d, j2024), (std::vector<TReihe> {{8, {}}}));
    // Nobody with this number entered a line, so the list is empty. Zero, set below, lifts the
    // restriction again.
    d.fuerBenutzer = 9;
    EXPECT_TRUE(reihen(d, j2024).empty());
    d.fuerBenutzer = 0;
    EXPECT_TRUE(reihen(d, j2025).empty()) << "another fiscal year";
}

TEST_F(JournalDruck, ProcessingOverviewHasOneRowPerRunAndKeepsToItsRange)
{
    // The fraction matters: 10:00:00.200 and, half a second later, 10:00:00.700 fall in one second
    // and must give one row, shown with the time cut to 10:00:00.
    const QDateTime lauf1(QDate(2024, 5, 2), QTime(10, 0, 0, 200));
    const QDateTime lauf2(QDate(2024, 5, 3), QTime(9, 30, 0));
    setzen(bankBeleg, 7, lauf1, 3);
    setzen(kundeBeleg, 8, lauf1.addMSecs(500), 3); // the same second: the same run
    setzen(umbuchung, 8, lauf2, 4);
    const QDateTime sekunde1(lauf1.date(), QTime(10, 0, 0));
    TErfJournalStaticData d;
    d.Verarbeitet = true;
    EXPECT_EQ(reihen(d, j2024), (std::vector<TReihe> {{3, sekunde1}, {4, lauf2}}));
    // One second after the first run, so that run falls out. The upper bound further down is one
    // second before the second run and drops that one instead.
    d.VerarbeitetVon = QDateTime(QDate(2024, 5, 2), QTime(10, 0, 1));
    EXPECT_EQ(reihen(d, j2024), (std::vector<TReihe> {{4, lauf2}}));
    d.VerarbeitetVon = QDateTime();
    d.VerarbeitetBis = QDateTime(QDate(2024, 5, 3), QTime(9, 29, 59));
    EXPECT_EQ(reihen(d, j2024), (std::vector<TReihe> {{3, sekunde1}}));
    d.VerarbeitetBis = QDateTime();
    // The filter goes by the author, the row shows the processor: author 7 wrote the bank voucher,
    // which user 3 processed.
    d.fuerBenutzer = 7; // the lines this user entered, as the protocol's lines
    EXPECT_EQ(reihen(d, j2024), (std::vector<TReihe> {{3, sekunde1}}));
    d.Verarbeitet = false;
    d.fuerBenutzer = 0;
    EXPECT_TRUE(reihen(d, j2024).empty()) << "every voucher is processed";
}

TEST_F(JournalDruck, OverviewSeeksOncePerRowInsteadOfReadingEveryLine)
{
    const QDateTime lauf(QDate(2024, 6, 1), QTime(8, 0, 0));
    // With twelve more vouchers there are 15, all given the same author, processor and moment
    // below, so they form one run.
    std::vector<int32_t> koepfe {bankBeleg, kundeBeleg, umbuchung};
    for (int i = 0; i < 12; ++i)
        koepfe.push_back(kopfVon(zeileBuchen(bank, erloes, "1", datum(2024, 6, 1)).first));
    for (int32_t k : koepfe)
        setzen(k, 7, lauf, 3);
    TErfJournalStaticData d;
    d.Verarbeitet = true;
    // The counter runs on through the whole program, so only its growth during the fill is
    // measured. Reading each voucher's lines would need at least 15 reads, far above the limit of
    // 6.
    const uint32_t vorher = ssMKAccGetCount;
    EXPECT_EQ(reihen(d, j2024), (std::vector<TReihe> {{3, lauf}}));
    EXPECT_LE(ssMKAccGetCount - vorher, 6u) << "one run of 15 vouchers: a seek, the voucher and the seek past the run";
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
        // Even the April voucher, which lies in the range, is refused while it is unprocessed.
        EXPECT_FALSE(b.BelegDrucken(h, j2024)) << "not processed";
        // Set in the record in memory only. BelegDrucken judges the header it is handed, so
        // nothing needs saving.
        h.fVerarbeitet = true;
        // The sort order may change how the journal is read but not what belongs in it: 5 March is
        // outside the range and 2 April inside, under each of the three orders.
        for (int order : {1, 2, 3}) {
            b.IndexNo = order;
            EXPECT_EQ(b.BelegDrucken(h, j2024), id == kundeBeleg) << order;
        }
        b.IndexNo = 3;
        EXPECT_FALSE(b.BelegDrucken(h, j2025)) << "another fiscal year";
    }
}

} // namespace
