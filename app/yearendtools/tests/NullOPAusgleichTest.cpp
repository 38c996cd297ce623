// Settlement of open items that cancel out: runs of consecutive items with the sum 0, pairs less
// than 60 days apart, foreign items never, listed items only get their net days, and a client
// without the document type "BB" is left as it is.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/yearendtools/NullOPAusgleich.h"

#include "datamodel/records/LiesID.h"

#include <QtCore/QFile>

namespace {

// The fixture books every item on one customer account, so the items of a test form one sequence
// by date, and the passes are judged by the closing movements they leave there.
class NullOP : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Both passes throw without the type "BB", so every test starts with it; the last test
        // removes it again by this ID.
        bb = belegart(7, "BB", opAusgleich);
    }
    // An item of the customer over the amount, dated tag days after 1 March 2024.
    int32_t posten(const char* nr, const char* betrag, int tag, int32_t waehrung = 0)
    {
        // A date value counts days, so adding tag moves the date: 5 gives 6 March 2024.
        const TDateTime d(datum(2024, 3, 1).Value() + tag);
        const int32_t id = op(kundeKto, nr, d, [&](TOPHeader& o) {
            if (waehrung)
                o.fWaehrung_ID = waehrung;
        });
        // The movement is filled here and not booked through the fixture's short form, because its
        // currency must match the item's before the insert. A waehrung of 0 leaves both as the
        // fixture sets them.
        TOPBewegung m;
        bewFuellen(m, id, Bew(C(betrag), bvOhneZahlung, opBildung, zsGebucht, nr, d));
        if (waehrung)
            m.fWaehrung_1_ID = waehrung;
        m.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        gebucht([&] { m.GetPB()->Insert(); });
        return id;
    }
    // The closing movements of an item: number and amount.
    static std::vector<std::pair<QString, Currency>> ausgleiche(int32_t id)
    {
        std::vector<std::pair<QString, Currency>> r;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(id, 0, 0);
        // The key starts at the item's first movement and the loop ends at the first one of
        // another item. The letter A picks the closing movements, as no item number in these tests
        // begins with it.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == id; b.GetPB()->Next())
            if (b.LBelegnummer().trimmed().startsWith(u'A')) {
                EXPECT_EQ(b.fBelegart_ID, bbID());
                r.emplace_back(b.LBelegnummer().trimmed(), Currency(b.fBetrag));
            }
        return r;
    }
    // A missing type gives -1 and not 0, so a closing movement without a document type would not
    // pass the comparison in ausgleiche.
    static int32_t bbID()
    {
        TBaseBelegart a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyMatchcode(QStringLiteral("BB"));
        a.GetPB()->Curr();
        return a.GetPB()->status() == 0 ? int32_t(a.fID) : -1;
    }
    int32_t bb = 0;
};

TEST_F(NullOP, ARunOfItemsWithTheSumZeroIsSettledWithNumberedClosingMovements)
{
    // 100 - 30 - 70 is 0 on the days 0, 3 and 5. The dollar item and the 40 after them belong to
    // no sum of 0.
    const int32_t a = posten("R1", "100", 0), b = posten("G1", "-30", 3), c = posten("G2", "-70", 5);
    const int32_t fremd = posten("U1", "50", 6, usd);
    const int32_t offen = posten("R2", "40", 8);
    // The result counts the items settled, not the runs: one run of three items gives 3.
    EXPECT_EQ(NullOPAusgleich::OPSummeNullAusgleichen(nullptr), 3);
    // Each closing movement carries the item's amount with the opposite sign, and the numbers go
    // up from A9000 in the order of the items.
    EXPECT_EQ(ausgleiche(a), (std::vector<std::pair<QString, Currency>> {{QStringLiteral("A9000"), C("-100")}}));
    EXPECT_EQ(ausgleiche(b), (std::vector<std::pair<QString, Currency>> {{QStringLiteral("A9001"), C("30")}}));
    EXPECT_EQ(ausgleiche(c), (std::vector<std::pair<QString, Currency>> {{QStringLiteral("A9002"), C("70")}}));
    for (const int32_t id : {a, b, c})
        EXPECT_TRUE(bezahlt(id)) << id;
    EXPECT_TRUE(ausgleiche(fremd).empty());
    EXPECT_TRUE(ausgleiche(offen).empty());
    EXPECT_FALSE(bezahlt(offen));
    EXPECT_FALSE(TransactionActive());
}

TEST_F(NullOP, PairsLessThanSixtyDaysApartAreSettled)
{
    struct Fall {
        int abstand;
        bool ausgeglichen;
    };
    // The two cases stand on either side of the limit. The second starts at day 200, far from the
    // items the first round leaves in the account.
    for (const Fall f : {Fall {59, true}, Fall {60, false}}) {
        SCOPED_TRACE(f.abstand);
        const int base = f.abstand == 59 ? 0 : 200;
        const QByteArray n = QByteArray::number(f.abstand);
        // The 50 between them keeps the two from forming a run of their own.
        const int32_t r = posten(("P" + n).constData(), "200", base);
        const int32_t zwischen = posten(("Z" + n).constData(), "50", base + 10);
        const int32_t g = posten(("N" + n).constData(), "-200", base + f.abstand);
        // 200 + 50 - 200 leaves 50, so the run pass must find nothing and the pair is left to the
        // second pass, which counts both of its items.
        EXPECT_EQ(NullOPAusgleich::OPSummeNullAusgleichen(nullptr), 0);
        EXPECT_EQ(NullOPAusgleich::OPPaareAusgleichen(nullptr), f.ausgeglichen ? 2 : 0);
        EXPECT_EQ(bezahlt(r), f.ausgeglichen);
        EXPECT_EQ(bezahlt(g), f.ausgeglichen);
        EXPECT_FALSE(bezahlt(zwischen));
    }
}

TEST_F(NullOP, AListedItemGetsItsNetDaysAndStaysOpen)
{
    // Without the list these two would be settled as a run: 100 - 100 is 0, one day apart. Listing
    // only the first must keep its partner open too.
    const int32_t a = posten("R123456789012", "100", 0);
    const int32_t b = posten("G1", "-100", 1);
    TOPInfos infos;
    // Keyed by the whole number: an item number longer than nine characters is still found.
    TOPInfo i;
    i.Nummer = QStringLiteral("R123456789012");
    i.Ktonr = QStringLiteral("20001");
    i.Datum = datum(2024, 3, 1);
    i.Faellig = datum(2024, 3, 31);
    infos[NullOPAusgleich::Schluessel(i.Ktonr, i.Datum, i.Nummer)] = i;
    EXPECT_EQ(NullOPAusgleich::OPSummeNullAusgleichen(&infos), 0);
    EXPECT_EQ(NullOPAusgleich::OPPaareAusgleichen(&infos), 0);
    TOPHeader o;
    ASSERT_TRUE(lies(o, a));
    // From 1 to 31 March are 30 days.
    EXPECT_EQ(o.fNettotage, 30);
    EXPECT_FALSE(bezahlt(a));
    EXPECT_FALSE(bezahlt(b));
}

TEST_F(NullOP, TheListFileIsReadByItsHeaderLine)
{
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("ignore.csv"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Windows code page, columns in another order, amounts in the German form.
    f.write(QStringLiteral("Konto;Beleg;Datum;F\u00e4ll.Dat;BK;Soll;Haben\r\n"
                           "20001;R1;01.03.2024;15.03.2024;AR;1.200,50;\r\n"
                           "20001;R1;01.03.2024;15.03.2024;AR;;200,25\r\n"
                           "20001;R2;02.03.24;02.04.24;AR;x;\r\n")
                .toLatin1());
    f.close();
    const TOPInfos infos = NullOPAusgleich::ListeLesen(datei);
    // Three lines give two entries, because the two lines of R1 share account, date and number and
    // are added up: 1200.50 debit less 200.25 credit is 1000.25.
    ASSERT_EQ(infos.size(), 2u);
    const TOPInfo& r1 = infos.at(QStringLiteral("20001#010324#R1"));
    EXPECT_EQ(r1.Offen, C("1000.25"));
    EXPECT_EQ(r1.Faellig, datum(2024, 3, 15));
    EXPECT_EQ(r1.Belegart, QStringLiteral("AR"));
    const TOPInfo& r2 = infos.at(QStringLiteral("20001#020324#R2"));
    EXPECT_EQ(r2.Offen, Currency()) << "an invalid number counts as 0";
    EXPECT_EQ(r2.Faellig, datum(2024, 4, 2));
    // A missing file gives an empty list, not an exception.
    EXPECT_TRUE(NullOPAusgleich::ListeLesen(tmp.file(QStringLiteral("fehlt.csv"))).empty());
}

TEST_F(NullOP, WithoutTheDocumentTypeBBNothingChanges)
{
    gebucht([&] {
        TBaseBelegart a;
        ASSERT_TRUE(LiesID(a, bb));
        a.GetPB()->Remove();
    });
    const int32_t a = posten("R1", "100", 0), b = posten("G1", "-100", 1);
    // Each pass is called on its own, as each must refuse by itself and before it settles
    // anything; the two items would otherwise cancel out.
    for (const auto& pass : {NullOPAusgleich::OPSummeNullAusgleichen, NullOPAusgleich::OPPaareAusgleichen}) {
        try {
            pass(nullptr);
            ADD_FAILURE() << "a pass ran without the type";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Es muss eine Belegart \"BB\" existieren!"));
        }
    }
    EXPECT_FALSE(bezahlt(a));
    EXPECT_FALSE(bezahlt(b));
}

} // namespace
