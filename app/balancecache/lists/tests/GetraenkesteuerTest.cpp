// The beverage-tax list over revenue posted on the accounts of categories and businesses: the
// options are normalised, lines are formed per beverage kind and rate (or per category), and each
// rate's tax is computed once on its whole base.

#include "app/balancecache/lists/Getraenkesteuer.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

// Posts seven revenue receipts in SetUp and checks what the list makes of them. SetUp inserts four
// categories whose account prefix, followed by the business code, gives the revenue account (4400
// and 07 make 440007), and books through kontoNr, which opens an account on its first use and
// reuses it afterwards. Both tests use liste, which hands in reversed ranges and has them checked.
// Two postings, the 1000 of business 200 and the 999 of April, must not reach the totals.
class Getraenkesteuer : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so a failed base setup
        // has to be caught here before records are inserted.
        if (HasFatalFailure())
            return;
        limo1 = sparte(1, "4400", "Limo Saal", gaLimo, "10");
        limo2 = sparte(2, "4410", "Limo Terrasse", gaLimo, "10");
        sparte(3, "4420", "Wein", gaAlkohGetraenke, "20");
        sparte(4, "4430", "Eis", gaEis, "5");
        for (int code : {7, 123, 200})
            qktest::MandantTestDb::Insert<TBaseGSBetrieb>([&](TBaseGSBetrieb& b) { b.fCode = code; });
        const struct {
            const char* konto;
            const char* betrag;
            int tag;
            bool storno;
        } erloese[] = {
            {"440007", "100", 5, false}, {"4400123", "50", 6, false}, {"441007", "30", 7, false},  {"442007", "200", 8, false},
            {"442007", "20", 9, true},   {"4400200", "1000", 9, false}, {"440007", "999", 2 * 0 + 1, false},
        };
        // n numbers the receipts G1 to G7 and also picks the April row, so a row inserted before
        // the last one would pull the 999 into March and change the sums.
        int n = 0;
        for (const auto& e : erloese) {
            const int32_t k = kontoNr(e.konto);
            const QByteArray nr = "G" + QByteArray::number(++n);
            // The last one lies in April, outside the month of the range.
            const TDateTime d = n == 7 ? datum(2024, 4, e.tag) : datum(2024, 3, e.tag);
            // A reversal swaps the two accounts, so the 20 lowers the wine revenue of 200 to the
            // base of 180.
            if (e.storno)
                belegBuchen(rechnungArt, nr.constData(), d, 0, {{k, bank, e.betrag}});
            else
                belegBuchen(rechnungArt, nr.constData(), d, 0, {{bank, k, e.betrag}});
        }
    }
    int32_t kontoNr(const char* nr)
    {
        auto it = konten.find(nr);
        if (it == konten.end())
            it = konten.emplace(nr, konto(nr, saAufwand)).first;
        return it->second;
    }
    static int32_t sparte(int code, const char* prefix, const char* name, TGetraenkeart art, const char* satz)
    {
        return qktest::MandantTestDb::Insert<TBaseGSSparte>([&](TBaseGSSparte& s) {
                   s.fCode = code;
                   s.SErloes_Ktonr(QString::fromLatin1(prefix));
                   s.SBezeichnung(QString::fromLatin1(name));
                   s.SGetraenkeart_Nr(art);
                   s.fGetraenkesteuer = C(satz);
               })->fID;
    }
    TGetraenkesteuerStatic liste(bool details)
    {
        TGetraenkesteuerStatic g;
        g.BelegdatumVon = datum(2024, 3, 10);
        g.BelegdatumBis = datum(2024, 3, 1);
        g.BetriebVon = 123;
        g.BetriebBis = 1;
        g.MitDetails = details;
        g.pruefeFilter();
        return g;
    }
    std::map<std::string, int32_t> konten;
    int32_t limo1 = 0, limo2 = 0;
};

TEST_F(Getraenkesteuer, OptionsAreCheckedAndNormalised)
{
    TGetraenkesteuerStatic leer;
    try {
        leer.pruefeFilter();
        ADD_FAILURE() << "an empty document date is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Belegdatum darf nicht leer sein!"));
    }
    const TGetraenkesteuerStatic g = liste(false);
    // 10 March and 1 March come back as the whole month.
    EXPECT_EQ(g.BelegdatumVon.ToDate(), QDate(2024, 3, 1));
    EXPECT_EQ(g.BelegdatumBis.ToDate(), QDate(2024, 3, 31));
    EXPECT_EQ(g.BetriebVon, 1);
    EXPECT_EQ(g.BetriebBis, 123);
}

TEST_F(Getraenkesteuer, LinesPerKindAndRateOrPerCategoryWithTheTaxOncePerRate)
{
    struct Zeile {
        // -1 stands for limo1 and -2 for limo2.
        int32_t sparte; // 0: not checked
        const char* basis;
        const char* steuer;
    };
    // Limo posts 100 + 50 + 30 = 180 at 10 %, a tax of 18, and wine 180 at 20 %, a tax of 36. With
    // details limo splits into 150 and 30, and the 18 stands on the last line of the rate while
    // the first shows 0. Ice has no posting and gets no line.
    struct Fall {
        bool details;
        std::vector<Zeile> zeilen;
    } const faelle[] = {
        {false, {{0, "180", "18"}, {0, "180", "36"}}},
        {true, {{-1, "150", "0"}, {-2, "30", "18"}, {0, "180", "36"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.details);
        TGetraenkesteuerStatic g = liste(f.details);
        g.BerechneListe();
        // Fatal, because the loop below indexes Items by the expected count.
        ASSERT_EQ(g.Items.size(), f.zeilen.size());
        for (size_t i = 0; i < f.zeilen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(g.Items[i].Basis_Betrag, C(f.zeilen[i].basis));
            EXPECT_EQ(g.Items[i].Steuer_Summe, C(f.zeilen[i].steuer));
            if (f.zeilen[i].sparte == -1)
                EXPECT_EQ(g.Items[i].Sparte_ID, limo1);
            if (f.zeilen[i].sparte == -2)
                EXPECT_EQ(g.Items[i].Sparte_ID, limo2);
        }
        EXPECT_EQ(g.Steuer_Summe, C("54"));
        ASSERT_NE(g.Sparte(limo2), nullptr);
        EXPECT_EQ(g.Sparte(limo2)->LBezeichnung().trimmed(), QStringLiteral("Limo Terrasse"));
    }
}
