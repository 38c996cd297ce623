// The goods-receipt book on a real client database: the months' states and the proposal, only
// new movements numbered on from the month's last number, a month numbered anew in document-date
// order with goods group 998 leaving the book, other fiscal years untouched, the limit of 9998
// numbers a month, and the rows of the print of list 117.

#include "app/invoicing/WareneingangsbuchDruck.h"
#include "app/invoicing/WareneingangsbuchNummern.h"

#include "datamodel/posting/EinAusCustomDruckOptionen.h"
#include "datamodel/posting/tests/EAFixture.h"
#include "datamodel/records/DMandantKlBewegung.h"

#include "tests/MandantTestDb.h"

namespace {

// Writes goods movements directly and runs the numbering on them. A book number is the month times
// 10000 plus a running number, so 50003 is the third of May; 9999 as running number, as in 39999,
// is the placeholder of a movement not yet numbered.
class Wareneingangsbuch : public EAFixture {
protected:
    void SetUp() override
    {
        EAFixture::SetUp();
        // After a fatal failure in the base SetUp there is no database to insert the groups into.
        if (HasFatalFailure())
            return;
        waren = gruppe(10, "Waren", true);
        // This group is marked for the book like the other one, so that when its movement loses
        // its number, the code 998 is the reason and not the flag.
        ohneBuch = gruppe(998, "Nicht ins Buch", true);
    }
    static int32_t gruppe(int32_t code, const char* name, bool buch)
    {
        return qktest::MandantTestDb::Insert<TBaseWarengruppe>([&](TBaseWarengruppe& g) {
            g.fCode = code;
            g.SBezeichnung(QString::fromLatin1(name));
            g.fWareneingangsbuch = buch;
        })->fID;
    }
    // A goods movement as the posting writes it: the movement of a goods group of the book gets
    // its month's placeholder.
    int32_t eingang(const QDate& d, const char* beleg, int32_t warengruppe = 0, const char* netto = "100", int32_t nummer = 0)
    {
        TKontoBewegung b;
        b.Init();
        b.fKonto_ID = erloes;
        // The fiscal year follows the document date, which is how a movement of 2023 ends up
        // outside the year under test. A year has to exist for the date, as the result is used
        // unchecked.
        b.fBuchungsjahr_ID = TBuchungsjahr::CreateByDate(datum(d.year(), d.month(), d.day()))->fID;
        b.SBelegdatum(datum(d.year(), d.month(), d.day()));
        b.SBelegnummer_Alt(QString::fromLatin1(beleg));
        // 0 stands for the ordinary goods group.
        b.fWarengruppe_ID = warengruppe ? warengruppe : waren;
        b.fWaehrung_1_ID = eur;
        b.fSollbuchung = true;
        b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = Currency::FromString(QString::fromLatin1(netto));
        // 20 % VAT in whole-number steps: 100 × 2 / 10 = 20.
        b.fMwst_KB = b.fMwst_KB_Euro = b.fMwst_KB_Fremd = Currency::FromString(QString::fromLatin1(netto)) * int64_t(2) / int64_t(10);
        // Left at 0, the number is replaced by the month's placeholder on insert; a test that
        // wants a movement already numbered passes the number itself.
        b.fWEB_Nummer = nummer;
        gebucht([&] { b.GetPB()->Insert(); });
        return b.fID;
    }
    // Reads the movement afresh, so the result is the number stored in the database.
    static int32_t nummer(int32_t id)
    {
        TBaseKontoBewegung b;
        EXPECT_TRUE(OPLiesID(b, id));
        return b.fWEB_Nummer;
    }
    // Returns nothing because a fatal assertion needs a void function; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that they stop as well.
    void mgr(TWebNumMgr& m, int jahr = 2024)
    {
        std::unique_ptr<TBuchungsjahr> j = TBuchungsjahr::CreateByDate(datum(jahr, 6, 1));
        ASSERT_NE(j, nullptr);
        m.SetBuchungsjahr(j.get());
        m.Init();
    }
    int32_t waren = 0, ohneBuch = 0;
};

// Sets up one month of each state: March with a placeholder alone, May with one movement of two
// numbered, July fully numbered, and the rest without movements in 2024.
TEST_F(Wareneingangsbuch, TheStateOfEachMonthAndTheProposalFollowTheNumbers)
{
    const int32_t maerz = eingang(QDate(2024, 3, 4), "M1");
    ASSERT_EQ(nummer(maerz), 39999) << "the posting leaves the month's placeholder";
    eingang(QDate(2024, 5, 2), "E1", 0, "100", 50001);
    eingang(QDate(2024, 5, 9), "E2");
    eingang(QDate(2024, 7, 1), "J1", 0, "100", 70001);
    eingang(QDate(2023, 4, 1), "ALT"); // another fiscal year
    TWebNumMgr m;
    ASSERT_NO_FATAL_FAILURE(mgr(m));
    ASSERT_EQ(m.WebNums().size(), 12u);
    // Looks the month up in the manager at each call, so after the second Init the same lambda
    // shows the new states.
    const auto status = [&](int monat) { return m.GetItemByDate(QDate(2024, monat, 1))->StatusAsText(); };
    EXPECT_EQ(status(1), QStringLiteral("keine Buchungen"));
    EXPECT_EQ(status(3), QStringLiteral("noch nicht nummeriert"));
    EXPECT_EQ(status(4), QStringLiteral("keine Buchungen")) << "the movement of 2023 does not count";
    EXPECT_EQ(status(5), QStringLiteral("teilweise nummeriert"));
    EXPECT_EQ(status(7), QStringLiteral("alle nummeriert"));
    ASSERT_NE(m.Vorschlag(), nullptr);
    // March and May both have movements without a number; the earlier of them is proposed.
    EXPECT_EQ(m.Vorschlag()->Monat, QDate(2024, 3, 1));

    m.Nummerieren(QDate(2024, 3, 1), QDate(2024, 5, 31), true);
    // The states are read again after the numbering, before they are compared.
    m.Init();
    EXPECT_EQ(status(3), QStringLiteral("alle nummeriert"));
    EXPECT_EQ(status(5), QStringLiteral("alle nummeriert"));
    EXPECT_EQ(m.Vorschlag()->Monat, QDate(2024, 7, 1)) << "the last month all numbered";
    // The overview lists every month of the year, those without movements too.
    const QStringList zeilen = m.Uebersicht().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 12);
    EXPECT_EQ(zeilen[0], QStringLiteral("01.2024 keine Buchungen"));
    EXPECT_EQ(zeilen[2], QStringLiteral("03.2024 alle nummeriert"));
    EXPECT_EQ(zeilen[11], QStringLiteral("12.2024 keine Buchungen"));
}

TEST_F(Wareneingangsbuch, OnlyNewMovementsAreNumberedOnFromTheMonthsLastNumber)
{
    eingang(QDate(2024, 5, 2), "E1", 0, "100", 50001);
    eingang(QDate(2024, 5, 3), "E2", 0, "100", 50003);
    const int32_t neu1 = eingang(QDate(2024, 5, 20), "E3");
    const int32_t neu2 = eingang(QDate(2024, 5, 4), "E4");
    // A month whose last number is from the month before starts with 1.
    eingang(QDate(2024, 4, 30), "A1", 0, "100", 40007);
    const int32_t juni = eingang(QDate(2024, 6, 1), "J1");
    TWebNumMgr m;
    ASSERT_NO_FATAL_FAILURE(mgr(m));
    // The range starts on 15 May, yet the movement of 4 May is numbered too: the dates choose
    // whole months, not days.
    m.Nummerieren(QDate(2024, 5, 15), QDate(2024, 6, 2), true);
    // May goes on after its highest number 50003, and the free 50002 is not filled. The sum of the
    // running numbers, 4 + 5, leaves open which of the two movements comes first.
    EXPECT_EQ(nummer(neu1) % 10000 + nummer(neu2) % 10000, 4 + 5) << "50004 and 50005";
    EXPECT_EQ(nummer(neu1) / 10000, 5);
    EXPECT_EQ(nummer(juni), 60001);
}

TEST_F(Wareneingangsbuch, AMonthNumberedAnewFollowsTheDocumentDatesAndGroup998LeavesTheBook)
{
    const int32_t c = eingang(QDate(2024, 5, 20), "C", 0, "100", 50001);
    const int32_t a = eingang(QDate(2024, 5, 2), "A", 0, "100", 50007);
    const int32_t x = eingang(QDate(2024, 5, 10), "X", ohneBuch);
    const int32_t b = eingang(QDate(2024, 5, 10), "B");
    const int32_t juni = eingang(QDate(2024, 6, 1), "J", 0, "100", 60005);
    // Before the numbering, the movement of group 998 has a placeholder like the others.
    ASSERT_EQ(nummer(x), 59999);
    TWebNumMgr m;
    ASSERT_NO_FATAL_FAILURE(mgr(m));
    // With false as the last argument, existing numbers are given anew: C held 50001 and A 50007,
    // but by date A comes first, then B, then C. X uses up no number, so B gets 50002.
    m.Nummerieren(QDate(2024, 5, 1), QDate(2024, 5, 31), false);
    EXPECT_EQ(nummer(a), 50001);
    EXPECT_EQ(nummer(x), 0) << "goods group 998 is not in the book";
    EXPECT_EQ(nummer(b), 50002);
    EXPECT_EQ(nummer(c), 50003);
    EXPECT_EQ(nummer(juni), 60005) << "June was not chosen";
    // The month balances were left alone: the movement is the same but for its number.
    TBaseKontoBewegung r;
    ASSERT_TRUE(OPLiesID(r, c));
    EXPECT_EQ(Currency(r.fNetto_KB), Currency(100));
}

TEST_F(Wareneingangsbuch, NumberingStopsBeforeThePlaceholderAndKeepsTheNumbersWrittenBefore)
{
    eingang(QDate(2024, 8, 1), "V", 0, "100", 89997);
    const int32_t a = eingang(QDate(2024, 8, 2), "A");
    const int32_t b = eingang(QDate(2024, 8, 3), "B");
    TWebNumMgr m;
    ASSERT_NO_FATAL_FAILURE(mgr(m));
    // After 89997 there is one number left, 89998, since 89999 is the placeholder. The first of
    // the two movements gets it and the second makes the call throw.
    EXPECT_THROW(m.Nummerieren(QDate(2024, 8, 1), QDate(2024, 8, 1), true), EValidationViolation);
    // The sum is the same whichever movement was numbered, and it shows that the number written
    // before the exception remains stored.
    EXPECT_EQ(nummer(a) + nummer(b), 89998 + 89999) << "one gets the last number, the other stays new";
}

TEST_F(Wareneingangsbuch, ThePrintListsTheNumberedMovementsOfThePeriodWithTheirSumsByGroup)
{
    const int32_t andere = gruppe(20, "Rohstoffe", true);
    eingang(QDate(2024, 5, 2), "A", 0, "100.005", 50001);
    eingang(QDate(2024, 5, 3), "B", andere, "20", 50002);
    eingang(QDate(2024, 5, 4), "C", 0, "30", 50003);
    // Numbered, but dated in June, so it must be absent from the three rows expected for May.
    eingang(QDate(2024, 6, 4), "D", 0, "40", 60001);
    TWEBDruckOptionen o;
    std::unique_ptr<TBuchungsjahr> j = TBuchungsjahr::CreateByDate(datum(2024, 5, 1));
    o.SetBuchungsjahr(j.get());
    o.SetVon_Datum(datum(2024, 5, 1));
    o.SetBis_Datum(datum(2024, 5, 31));
    auto zeilen = WareneingangsbuchDruck::Zeilen(o);
    ASSERT_EQ(zeilen.size(), 3u);
    EXPECT_EQ(zeilen[0].nummer, 50001);
    EXPECT_EQ(zeilen[1].beleg, QStringLiteral("B"));
    EXPECT_EQ(zeilen[2].nummer, 50003);
    EXPECT_TRUE(zeilen[0].gruppe.isEmpty());
    EXPECT_TRUE(zeilen[0].opNummer.isEmpty() && !zeilen[0].opDatum.isValid()) << "a movement without counter-movement has no open item";
    // With sums by group the rows are ordered by group first: A and C of group 10, then B of group
    // 20, although B lies between them by date and number.
    o.Warengruppensummen = true;
    zeilen = WareneingangsbuchDruck::Zeilen(o);
    ASSERT_EQ(zeilen.size(), 3u);
    EXPECT_EQ(zeilen[0].gruppe, QStringLiteral("10 Waren"));
    EXPECT_EQ(zeilen[1].gruppe, QStringLiteral("10 Waren"));
    EXPECT_EQ(zeilen[2].gruppe, QStringLiteral("20 Rohstoffe"));
    // 100.005 + 30 = 130.005: the amounts reach the print rows with their third decimal, not
    // rounded to the cent.
    EXPECT_EQ(zeilen[0].netto + zeilen[1].netto, Currency::FromString(QStringLiteral("130.005")));
}

} // namespace
