// The year values of an asset in one depreciation category: stored amounts, the derived sums,
// half-year and year-end values, the printed register of transferred assets, the whole-movement
// operations and the fiscal-year stamps, over a real client database.

#include "AnlageFixture.h"

#include "datamodel/records/DMandantKlBetrag.h"

#include "base/records/SSMkAccDD.h"

#include <utility>
#include <vector>

namespace {

struct AfaWert {
    TAfaBewegBetrag betrag;
    const char* wert;
};

// One worked case: gespeichert is written straight into a fresh record's fields, erwartet is then
// read through Betrag(). Stored amounts that a case leaves out count as zero in its sums.
struct AfaFall {
    const char* name;
    std::vector<AfaWert> gespeichert;
    std::vector<AfaWert> erwartet;
};

} // namespace

// Adds what the tests on single movements need: creating one, loading one by ID, and reading or
// clearing the depreciation stamp of 2024. The stamp helpers work on j2024, the same year
// neueBewegung() books into, so the two belong together.
class AnlageBeweg : public AnlageFixture {
protected:
    // A movement of a fresh asset (counting for interest or not) in 2024.
    int32_t neueBewegung(bool zinsen, const std::vector<AfaWert>& werte, int32_t code = 1)
    {
        // The code also feeds the inventory number and UIDs, which have unique indexes, so two
        // movements in one test need different codes.
        const int32_t a = anlage(code, [&](TAnlagegut& r) { r.fIstZinsen = zinsen; });
        const int32_t k = kategorie(a, "0");
        // The amounts are set before the insert. AfaWert has no secondary value, so both currency
        // parts get the same number.
        return bewegung(k, j2024, [&](TAnlagegutBeweg& b) {
            for (const AfaWert& w : werte)
                setze(b, w.betrag, w.wert);
        });
    }
    // Reloads the object in place, which lets a test move one record object between rows.
    // ASSERT_EQ leaves only this helper on failure; the calling test goes on.
    static void lies(TAnlagegutBeweg& b, int32_t id)
    {
        b.SetKeyID(id);
        b.GetPB()->Curr();
        ASSERT_EQ(b.GetPB()->status(), 0);
    }
    // Loads the year into a new object instead of using jahr2024, which SetUp() read earlier and
    // which would not show a stamp written since.
    double afaStempel()
    {
        TBuchungsjahr j;
        j.SetKeyID(j2024);
        j.GetPB()->Curr();
        return j.LAenderungAfA().Value();
    }
    // Creating a movement already stamps the year. Clearing the stamp first means that a value
    // above 0.0 afterwards can only come from the write being tested.
    void afaStempelLoeschen()
    {
        TBuchungsjahr j;
        j.SetKeyID(j2024);
        j.GetPB()->Curr();
        j.SAenderungAfA(TDateTime());
        j.GetPB()->Update();
        ASSERT_EQ(j.GetPB()->status(), 0);
    }
};

// The register's worked cases: every derived amount follows from the stored ones as designed.
TEST_F(AnlageBeweg, DerivedAmountsFollowTheWorkedCases)
{
    // First case: 1000 + 50 write-up = 1050, + 200 addition - 100 depreciation = 1150 at
    // half-year. The correction Korr1 of 10 belongs to the second half despite its digit: 100 + 10
    // = 110, so the year ends at 1150 - 110 = 1040. In the depreciation case a write-up lowers the
    // opening, 2000 - 30 = 1970, and disposals are subtracted: 1970 - 100 - 50 + 250 = 2070, then
    // 2070 - 20 + 235 = 2285. In the last case the reserve total spans the kinds: 150 + 1000 - 7 =
    // 1143.
    const std::vector<AfaFall> faelle = {
        {"book value with write-up and corrections",
         {{abBuchwert_Anfang, "1000"}, {abAbschr_Zuschr1, "50"}, {abBuchwert_Zugang1, "200"},
          {abAbschr_Aktuell1_Alleine, "100"}, {abAbschr_Aktuell2_Alleine, "100"}, {abAbschr_Korr1, "10"}},
         {{abBuchwert_AnfangMitZuschr, "1050"}, {abBuchwert_Halbjahr, "1150"}, {abAbschr_Aktuell2, "110"},
          {abBuchwert_Ende, "1040"}, {abAbschr_Aktuell, "210"}, {abAbschr_Aktuell_Alleine, "200"},
          {abAbschr_Aktuell1, "100"}, {abAbschr_Korr, "10"}, {abAbschr_Zuschr, "50"}, {abBuchwert_Zugang, "200"}}},
        {"additions and disposals of the asset value",
         {{abAnlagewert_Anfang, "5000"}, {abAnlagewert_Zugang1, "1200.50"}, {abAnlagewert_Abgang0, "300"},
          {abAnlagewert_Abgang1, "200"}, {abAnlagewert_Zugang2, "400"}, {abAnlagewert_Abgang2, "100.25"}},
         {{abAnlagewert_Zugang, "1600.50"}, {abAnlagewert_Abgang, "600.25"}, {abAnlagewert_Halbjahr, "5700.50"},
          {abAnlagewert_Ende, "6000.25"}}},
        {"depreciation with disposals",
         {{abAbschr_Anfang, "2000"}, {abAbschr_Zuschr2, "30"}, {abAbschr_Abgang0, "100"}, {abAbschr_Abgang1, "50"},
          {abAbschr_Aktuell1_Alleine, "250"}, {abAbschr_Abgang2, "20"}, {abAbschr_Aktuell2_Alleine, "240"},
          {abAbschr_Korr2, "-5"}},
         {{abAbschr_AnfangMitZuschr, "1970"}, {abAbschr_Abgang, "170"}, {abAbschr_Halbjahr, "2070"},
          {abAbschr_Aktuell2, "235"}, {abAbschr_Ende, "2285"}}},
        {"partial disposal of the book value",
         {{abBuchwert_Anfang, "800"}, {abBuchwert_Abgang0, "100"}, {abBuchwert_Abgang1, "200"},
          {abBuchwert_Zugang2, "50"}, {abBuchwert_Abgang2, "25"}, {abAbschr_Aktuell1_Alleine, "40"},
          {abAbschr_Aktuell2_Alleine, "45"}},
         {{abBuchwert_Abgang, "325"}, {abBuchwert_Halbjahr, "460"}, {abBuchwert_Ende, "440"}}},
        {"subsidies",
         {{abSubventionen_Anfang, "800"}, {abSubventionen_Zugang1, "200"}, {abSubventionen_Abgang1, "50"},
          {abSubventionen_Abgang2, "100"}, {abSubventionenInvP_Zugang2, "70"}},
         {{abSubventionen_Zugang, "200"}, {abSubventionen_Abgang, "150"}, {abSubventionen_Halbjahr, "950"},
          {abSubventionen_Ende, "850"}, {abSubventionenInvP_Ende, "70"}, {abSubventionenInvP_Halbjahr, "0"}}},
        {"hidden reserves and tax reliefs",
         {{abStille_Rueck_Anfang, "300"}, {abStille_Rueck_Zugang2, "120"}, {abStille_Rueck_Abgang1, "30"},
          {abSteuerbeg_Zugang1, "90"}, {abFbIGBetrag_Anfang, "13"}, {abFbIGBetrag_Abgang2, "3"}},
         {{abStille_Rueck_Halbjahr, "270"}, {abStille_Rueck_Ende, "390"}, {abSteuerbeg_Ende, "90"},
          {abFbIGBetrag_Ende, "10"}, {abFbIGBetrag_Abgang, "3"}}},
        {"valuation reserve with its use",
         {{abBewResGwg_Anfang, "100"}, {abBewResGwg_Zugang1, "50"}, {abBewResGwg_Abgang1, "10"},
          {abBewResGwg_Verbrauch1, "5"}, {abBewResGwg_Zugang2, "20"}, {abBewResGwg_Abgang2, "3"},
          {abBewResGwg_Verbrauch2, "2"}, {abBewResStille_Anfang, "1000"}, {abBewResSteuerbeg_Verbrauch2, "7"}},
         {{abBewResGwg_Zugang, "70"}, {abBewResGwg_Abgang, "13"}, {abBewResGwg_Verbrauch, "7"},
          {abBewResGwg_Halbjahr, "135"}, {abBewResGwg_Ende, "150"}, {abBewRes_Anfang, "1100"},
          {abBewRes_Verbrauch, "14"}, {abBewRes_Ende, "1143"}}},
    };
    for (const AfaFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new record for each case keeps amounts and cached sums of the previous case out of the
        // next one.
        TAnlagegutBeweg b;
        b.Init();
        for (const AfaWert& w : f.gespeichert)
            setze(b, w.betrag, w.wert);
        for (const AfaWert& w : f.erwartet) {
            SCOPED_TRACE(TAnlagegutBeweg::BetragName(w.betrag));
            // Both currency parts must give the same result because setze() copied the primary
            // value into the secondary field, so each sum has to be formed in both.
            EXPECT_EQ(pri(b, w.betrag), C(w.wert));
            EXPECT_EQ(sek(b, w.betrag), C(w.wert));
        }
    }
}

TEST_F(AnlageBeweg, StoredAmountsKeepTheirSecondaryPartAndSettersReachTheTable)
{
    TAnlagegutBeweg b;
    b.Init();
    // A secondary value unlike the primary one shows that the two parts are stored separately and
    // not derived from each other.
    setze(b, abAnlagewert_Anfang, "1000", "1376.03");
    EXPECT_EQ(pri(b, abAnlagewert_Anfang), C("1000"));
    EXPECT_EQ(sek(b, abAnlagewert_Anfang), C("1376.03"));
    // The transaction part is a copy of the book part.
    EXPECT_EQ(b.LAnlagewert_Anfang()->InternBetragF(), C("1000"));

    // A setter is followed by every derived amount at the next read.
    EXPECT_EQ(pri(b, abAnlagewert_Ende), C("1000"));
    // Starting from a copy of an existing amount gives the record its currency data; only the
    // primary and secondary values are then replaced.
    TbetragRec zugang;
    zugang.Assign(*b.LAnlagewert_Anfang());
    zugang.SetInternBetragPri(C("250"));
    zugang.SetInternBetragEuro(C("344.01"));
    b.SAnlagewert_Zugang2(&zugang);
    // 1000 + 250. The year-end value was already read as 1000 before the setter ran, so a sum kept
    // in the cache would show up here.
    EXPECT_EQ(pri(b, abAnlagewert_Ende), C("1250"));
    EXPECT_EQ(sek(b, abAnlagewert_Zugang2), C("344.01"));

    // The amounts above work on a record in memory only. Category and year are set just before the
    // insert that links the row to them.
    const int32_t k = kategorie(anlage(1), "0");
    b.fAnlagegut_Kateg_ID = k;
    b.fBuchungsjahr_ID = j2024;
    b.GetPB()->Insert();
    ASSERT_EQ(b.GetPB()->status(), 0);
    // Reading through a second object proves that the values come from the table and not from the
    // memory of b.
    TAnlagegutBeweg gelesen;
    lies(gelesen, b.fID);
    EXPECT_EQ(pri(gelesen, abAnlagewert_Zugang2), C("250"));
    EXPECT_EQ(sek(gelesen, abAnlagewert_Zugang2), C("344.01"));

    // Derived amounts cannot be written.
    EXPECT_THROW(b.SetzeBetrag(abAnlagewert_Ende, &zugang), EValidationViolation);
}

TEST_F(AnlageBeweg, ReserveViewFollowsItsMode)
{
    TAnlagegutBeweg b;
    b.Init();
    // Each reserve fills its own decimal digit, so a total tells at once which reserves went into
    // it.
    setze(b, abBewResStille_Anfang, "1");
    setze(b, abBewResGwg_Anfang, "20");
    setze(b, abBewResSteuerbeg_Anfang, "300");
    setze(b, abBewResSubv_Anfang, "4000");
    setze(b, abBewResInvP_Anfang, "50000");
    // Mode 0 adds all five, 1 to 5 pick one each, and 6 combines 4000 + 50000. The values outside
    // that range, -1 and 7, fall back to the same reserve as mode 5.
    const std::vector<std::pair<int, const char*>> faelle = {{0, "54321"}, {1, "1"},        {2, "20"},  {3, "300"},
                                                             {4, "4000"}, {5, "50000"},   {6, "54000"}, {-1, "50000"},
                                                             {7, "50000"}};
    for (const auto& [modus, wert] : faelle) {
        SCOPED_TRACE(modus);
        // The same record is used for all modes and its cache is not cleared, so a changed mode
        // has to reach the next read by itself.
        b.BewResModus = modus;
        EXPECT_EQ(pri(b, abBewRes_Anfang), C(wert));
    }
}

TEST_F(AnlageBeweg, PrintedRegisterOfTransferredAssets)
{
    TAnlagegutBeweg b;
    b.Init();
    // Unprinted, the asset value runs 1000 + 300 - 100 = 1200 at half-year and 1200 + 40 = 1240 at
    // year-end.
    setze(b, abAnlagewert_Anfang, "1000");
    setze(b, abAnlagewert_Zugang1, "300");
    setze(b, abAnlagewert_Abgang1, "100");
    setze(b, abAnlagewert_Zugang2, "40");
    setze(b, abBuchwert_Anfang, "600");
    setze(b, abBuchwert_Zugang1, "300");
    setze(b, abAbschr_Anfang, "400");
    setze(b, abAbschr_Aktuell1_Alleine, "50");

    // Without printing the flags change nothing.
    b.SIstUmbuchenZu(true);
    b.SIstUmbuchenWeg(true);
    EXPECT_EQ(pri(b, abAnlagewert_Anfang), C("1000"));
    EXPECT_EQ(pri(b, abAbschr_Aktuell1), C("50"));

    {
        SCOPED_TRACE("received a transfer, none added");
        // The transfer-in flag is still set from above, so taking back the other one leaves the
        // pure receiving case.
        b.SIstUmbuchenWeg(false);
        b.SPrinting(true);
        // In this mode the additions show the transfer-in amounts instead of the stored 300 and
        // 40. None was added, hence zero.
        EXPECT_EQ(pri(b, abAnlagewert_Zugang1), C("0"));
        EXPECT_EQ(pri(b, abAnlagewert_Zugang2), C("0"));
        EXPECT_EQ(pri(b, abAnlagewert_Zugang), C("0"));
        // This compares pointers: a blank column is the record's own empty result object, which is
        // different from an amount that happens to be zero.
        EXPECT_EQ(b.Betrag(abAnlagewert_Anfang), b.EmptyResult());
        EXPECT_EQ(b.Betrag(abBuchwert_AnfangMitZuschr), b.EmptyResult());
        EXPECT_EQ(b.Betrag(abBuchwert_Zugang1), b.EmptyResult());
        // The totals still count the stored opening and additions, although their own columns are
        // blank or zero.
        EXPECT_EQ(pri(b, abAnlagewert_Halbjahr), C("1200"));
        EXPECT_EQ(pri(b, abAnlagewert_Ende), C("1240"));
    }
    {
        SCOPED_TRACE("gave a transfer away");
        TAnlagegutBeweg w;
        w.Init();
        // Takes over the stored amounts of b; the flags for this mode are then set on the copy.
        w.CopyDataFrom(&b);
        w.SPrinting(true);
        w.SIstUmbuchenWeg(true);
        EXPECT_EQ(pri(w, abAnlagewert_Anfang), C("1000"));
        EXPECT_EQ(pri(w, abAbschr_AnfangMitZuschr), C("400"));
        EXPECT_EQ(pri(w, abBuchwert_AnfangMitZuschr), C("600"));
        EXPECT_EQ(pri(w, abAnlagewert_Zugang1), C("300"));
        EXPECT_EQ(pri(w, abBuchwert_Zugang1), C("300"));
        // 1000 - 100: the addition of 300 is shown in its own column but does not count in this
        // half-year value.
        EXPECT_EQ(pri(w, abAnlagewert_Halbjahr), C("900"));
        // What follows the transfer is blank for the giving asset: disposals, depreciation, the
        // book value at half-year and the year-end value.
        EXPECT_EQ(w.Betrag(abAnlagewert_Abgang1), w.EmptyResult());
        EXPECT_EQ(w.Betrag(abAnlagewert_Ende), w.EmptyResult());
        EXPECT_EQ(w.Betrag(abAbschr_Aktuell1), w.EmptyResult());
        EXPECT_EQ(w.Betrag(abBuchwert_Halbjahr), w.EmptyResult());
    }
    {
        SCOPED_TRACE("transfer-in amounts add up and rebuild the sum");
        TbetragRec hundert;
        // The empty result serves only as a template. Assign() fills a separate record, so setting
        // 100 there leaves the shared object at zero, which the last check of this test confirms.
        hundert.Assign(*b.EmptyResult());
        hundert.SetInternBetragPri(C("100"));
        hundert.SetInternBetragEuro(C("100"));
        TbetragRec fuenfzig(hundert);
        fuenfzig.SetInternBetragPri(C("50"));
        fuenfzig.SetInternBetragEuro(C("50"));
        TAnlagegutBeweg z;
        z.Init();
        z.SPrinting(true);
        z.SIstUmbuchenZu(true);
        z.AddAnlagewert_ZugangNachUmbuchung1(&hundert);
        z.AddAnlagewert_ZugangNachUmbuchung2(&fuenfzig);
        // Reading the sum before the next amount is added matters: the later 200 is reached only
        // if adding drops the cached 150.
        EXPECT_EQ(pri(z, abAnlagewert_Zugang), C("150"));
        z.AddAnlagewert_ZugangNachUmbuchung1(&fuenfzig);
        EXPECT_EQ(pri(z, abAnlagewert_Zugang1), C("150"));
        EXPECT_EQ(pri(z, abAnlagewert_Zugang), C("200"));
        // Both flags: the half-year shows the value after the transfer-in.
        z.SIstUmbuchenWeg(true);
        setze(z, abAnlagewert_Anfang, "10");
        // setze() writes into the record's memory past the setters, so nothing discards values
        // cached by earlier reads. The half-year is then 10 + 150 = 160.
        z.ClearCache();
        EXPECT_EQ(pri(z, abAnlagewert_Halbjahr), C("160"));
    }
    EXPECT_EQ(b.EmptyResult()->InternBetragPri(), C("0"));
}

TEST_F(AnlageBeweg, InterestAmountsAskTheAssetAndAddUpPerMovement)
{
    const std::vector<AfaWert> werte = {{abAnlagewert_Anfang, "1000"}, {abAnlagewert_Zugang1, "200"}};
    const int32_t mitZinsen = neueBewegung(true, werte, 1);
    const int32_t ohneZinsen = neueBewegung(false, werte, 2);
    TAnlagegutBeweg m, o;
    lies(m, mitZinsen);
    lies(o, ohneZinsen);
    EXPECT_TRUE(m.GetIstZinsen());
    EXPECT_FALSE(o.GetIstZinsen());
    EXPECT_EQ(pri(m, abAnlagewert_Zinsen_Ende), C("1200"));
    EXPECT_EQ(pri(o, abAnlagewert_Zinsen_Ende), C("0"));
    EXPECT_EQ(pri(o, abAnlagewert_Ende), C("1200"));

    // A sum over both movements counts only the interest-bearing one for interest.
    TAnlagegutBeweg summe;
    summe.Init();
    // The sum has no category row and so no asset to ask. The interest amounts must therefore be
    // taken from each movement while it is added: 1200 from m, 0 from o.
    summe.AdditionBetraege(m);
    summe.AdditionBetraege(o);
    EXPECT_EQ(pri(summe, abAnlagewert_Zinsen_Ende), C("1200"));
    EXPECT_EQ(pri(summe, abAnlagewert_Zinsen_Zugang1), C("200"));
    EXPECT_EQ(pri(summe, abAnlagewert_Ende), C("2400"));

    // A handler decides before the asset's flag; without a category row nothing counts.
    TAnlagegutBeweg frei;
    frei.Init();
    // No asset can be reached from this record, so its interest flag falls back to false until a
    // handler is set.
    EXPECT_EQ(frei.LAnlagegut_Kateg(), nullptr);
    EXPECT_FALSE(frei.GetIstZinsen());
    frei.OnGetIstZinsen = [] { return true; };
    EXPECT_TRUE(frei.GetIstZinsen());
}

// A record object that moves to another row must show that row's values throughout, also the
// interest amounts and the transfer-in amounts of the printed register.
TEST_F(AnlageBeweg, CachesFollowAMoveToAnotherRow)
{
    const int32_t erste = neueBewegung(true, {{abAnlagewert_Anfang, "1000"}}, 1);
    const int32_t zweite = neueBewegung(true, {{abAnlagewert_Anfang, "300"}}, 2);
    TAnlagegutBeweg b;
    lies(b, erste);
    // This read fills the interest cache from the first row; without it the check after the move
    // would prove nothing.
    EXPECT_EQ(pri(b, abAnlagewert_Zinsen_Anfang), C("1000"));
    // A copy, because the record it comes from is about to be reloaded.
    TbetragRec zu(*b.LAnlagewert_Anfang());
    b.AddAnlagewert_ZugangNachUmbuchung1(&zu);
    // Loading the second row has to discard both the cached amounts and the transfer-in amount,
    // which would otherwise still show 1000 in the register.
    lies(b, zweite);
    EXPECT_EQ(pri(b, abAnlagewert_Anfang), C("300"));
    EXPECT_EQ(pri(b, abAnlagewert_Zinsen_Anfang), C("300"));
    b.SPrinting(true);
    b.SIstUmbuchenZu(true);
    EXPECT_EQ(pri(b, abAnlagewert_Zugang1), C("0"));
}

TEST_F(AnlageBeweg, AssigningAddsTheTransferInAmounts)
{
    TAnlagegutBeweg quelle, ziel;
    quelle.Init();
    ziel.Init();
    setze(quelle, abAnlagewert_Anfang, "70");
    TbetragRec zu(*quelle.LAnlagewert_Anfang());
    quelle.AddAnlagewert_ZugangNachUmbuchung1(&zu);
    quelle.AssignTo(&ziel);
    // Assigning twice separates the two behaviours: the transfer-in amount accumulates to 70 + 70
    // = 140, while the stored opening is replaced and stays 70.
    quelle.AssignTo(&ziel);
    ziel.SPrinting(true);
    ziel.SIstUmbuchenZu(true);
    EXPECT_EQ(pri(ziel, abAnlagewert_Zugang1), C("140"));
    // Printing must be off to read the opening, since the register blanks it for an asset that
    // received a transfer.
    ziel.SPrinting(false);
    EXPECT_EQ(pri(ziel, abAnlagewert_Anfang), C("70"));
}

TEST_F(AnlageBeweg, AddingCopiesEveryAmountFieldAndNothingElse)
{
    TAnlagegutBeweg quelle, summe;
    quelle.Init();
    summe.Init();
    // Values of the sum's own that adding must leave alone; the source gets a different useful
    // life below.
    summe.fNutzungsdauer = C("8");
    summe.fAnlagegut_Kateg_ID = 77;
    // Every stored amount gets its own pair of values, i + 1 and 1000 + i, so a field that is
    // skipped or mixed up with another cannot pass. Derived amounts have no field to write.
    for (int i = 0; i < abAnzahl; ++i)
        if (TAnlagegutBeweg::BetragGespeichert(TAfaBewegBetrag(i)))
            setze(quelle, TAfaBewegBetrag(i), QByteArray::number(i + 1).constData(), QByteArray::number(1000 + i).constData());
    quelle.fNutzungsdauer = C("5");
    summe.AdditionBetraege(quelle);
    int gespeichert = 0;
    for (int i = 0; i < abAnzahl; ++i) {
        const auto b = TAfaBewegBetrag(i);
        if (!TAnlagegutBeweg::BetragGespeichert(b))
            continue;
        ++gespeichert;
        SCOPED_TRACE(TAnlagegutBeweg::BetragName(b));
        EXPECT_EQ(pri(summe, b), Currency::FromRaw(int64_t(i + 1) * Currency::Scale));
        EXPECT_EQ(sek(summe, b), Currency::FromRaw(int64_t(1000 + i) * Currency::Scale));
    }
    // Guards the loop against silently covering fewer fields. Adding or removing a stored amount
    // means changing this number.
    EXPECT_EQ(gespeichert, 82);
    EXPECT_EQ(Currency(summe.fNutzungsdauer), C("8"));
    EXPECT_EQ(int32_t(summe.fAnlagegut_Kateg_ID), 77);
    EXPECT_TRUE(summe.EqualsBetraege(quelle));

    // Adding again doubles every field.
    summe.AdditionBetraege(quelle);
    EXPECT_EQ(sek(summe, abSubventionenInvP_Abgang2),
              Currency::FromRaw(int64_t(2 * (1000 + abSubventionenInvP_Abgang2)) * Currency::Scale));
}

TEST_F(AnlageBeweg, ComparingLooksAtBothCurrencyPartsOnly)
{
    TAnlagegutBeweg a, b;
    a.Init();
    b.Init();
    setze(a, abBuchwert_Abgang2, "10", "11");
    setze(b, abBuchwert_Abgang2, "10", "11");
    EXPECT_TRUE(a.EqualsBetraege(a));
    EXPECT_TRUE(a.EqualsBetraege(b));
    // The useful life is not an amount, so a difference there must not affect the result.
    b.fNutzungsdauer = C("3");
    EXPECT_TRUE(a.EqualsBetraege(b));
    // Only the secondary part differs now, which has to be enough to make the records unequal.
    setze(b, abBuchwert_Abgang2, "10", "12");
    EXPECT_FALSE(a.EqualsBetraege(b));
}

TEST_F(AnlageBeweg, ComparingWithAnotherDepreciationCategory)
{
    const int32_t a = anlage(1);
    const int32_t k1 = kategorie(a, "100");
    auto steuer = qktest::MandantTestDb::Insert<TBaseAFAKategorie>([](TBaseAFAKategorie& r) { r.fCode = 2; });
    // The asset gets no category row here, so there is nothing to compare with and the answer is
    // false.
    auto ohneZeile = qktest::MandantTestDb::Insert<TBaseAFAKategorie>([](TBaseAFAKategorie& r) { r.fCode = 3; });
    const int32_t k2 = kategorie(a, "100", steuer->fID);
    // The movement under test belongs to the main category; its opening depreciation of 5 is what
    // the other category has to match.
    const int32_t id = bewegung(k1, j2024, [&](TAnlagegutBeweg& b) { setze(b, abAbschr_Anfang, "5"); });
    TAnlagegutBeweg b;
    lies(b, id);
    // The other category has a row but no movement for the year, then another movement, then the same.
    EXPECT_FALSE(b.EqualsBetraegeKateg(*steuer));
    EXPECT_FALSE(b.EqualsBetraegeKateg(*ohneZeile));
    // Same asset and year in the other category, but 6 instead of 5, so finding a movement alone
    // is not enough.
    const int32_t id2 = bewegung(k2, j2024, [&](TAnlagegutBeweg& x) { setze(x, abAbschr_Anfang, "6"); });
    EXPECT_FALSE(b.EqualsBetraegeKateg(*steuer));
    TAnlagegutBeweg andere;
    lies(andere, id2);
    setze(andere, abAbschr_Anfang, "5");
    andere.GetPB()->Update();
    ASSERT_EQ(andere.GetPB()->status(), 0);
    // The same b answered false just before, so the comparison has to see the other movement's new
    // value and may not rely on an earlier result.
    EXPECT_TRUE(b.EqualsBetraegeKateg(*steuer));
}

TEST_F(AnlageBeweg, ZeroingOpeningsOrHalfYears)
{
    // The first two members are the arguments of NulleBetraege(); the others say which group of
    // amounts must survive the call.
    struct Fall {
        bool anfang, nurHJ2;
        bool anfangBleibt, hj1Bleibt, hj2Bleibt;
    };
    // With anfang set only the openings are cleared and nurHJ2 has no effect. Without it the
    // openings stay, and nurHJ2 decides whether just the second half-year or both are cleared.
    const std::vector<Fall> faelle = {{true, false, false, true, true},
                                      {true, true, false, true, true},
                                      {false, true, true, true, false},
                                      {false, false, true, false, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.anfang << f.nurHJ2);
        TAnlagegutBeweg b;
        b.Init();
        // The amounts ending in 0 count as first half-year. So does Korr1 here, although it enters
        // the depreciation of the second half when sums are derived.
        for (TAfaBewegBetrag x : {abBuchwert_Anfang, abSubventionen_Anfang, abAnlagewert_Abgang0, abAbschr_Korr1,
                                  abStille_Rueck_Zugang1, abBewResInvP_Verbrauch1, abAbschr_Aktuell2_Alleine,
                                  abSubventionenInvP_Abgang2, abBewResStille_Verbrauch2})
            setze(b, x, "9", "8");
        b.fNutzungsdauer = C("4");
        b.NulleBetraege(f.anfang, f.nurHJ2);
        // Checks both parts of each amount; 9 and 8 differ so that one part cannot stand in for
        // the other.
        auto pruefe = [&](std::initializer_list<TAfaBewegBetrag> betraege, bool bleibt) {
            for (TAfaBewegBetrag x : betraege) {
                SCOPED_TRACE(TAnlagegutBeweg::BetragName(x));
                EXPECT_EQ(pri(b, x), bleibt ? C("9") : C("0"));
                EXPECT_EQ(sek(b, x), bleibt ? C("8") : C("0"));
            }
        };
        pruefe({abBuchwert_Anfang, abSubventionen_Anfang}, f.anfangBleibt);
        pruefe({abAnlagewert_Abgang0, abAbschr_Korr1, abStille_Rueck_Zugang1, abBewResInvP_Verbrauch1}, f.hj1Bleibt);
        pruefe({abAbschr_Aktuell2_Alleine, abSubventionenInvP_Abgang2, abBewResStille_Verbrauch2}, f.hj2Bleibt);
        EXPECT_EQ(Currency(b.fNutzungsdauer), C("4"));
    }
}

// Every write of a movement changes the year's fixed-asset register, so each one stamps the year.
TEST_F(AnlageBeweg, InsertUpdateAndRemoveStampTheFiscalYear)
{
    afaStempelLoeschen();
    const int32_t id = neueBewegung(false, {{abAnlagewert_Anfang, "10"}});
    EXPECT_GT(afaStempel(), 0.0);

    afaStempelLoeschen();
    TAnlagegutBeweg b;
    // Loading comes after the clearing and before the update, so the stamp checked next belongs to
    // the update.
    lies(b, id);
    setze(b, abAnlagewert_Zugang1, "5");
    b.GetPB()->Update();
    ASSERT_EQ(b.GetPB()->status(), 0);
    EXPECT_GT(afaStempel(), 0.0);

    afaStempelLoeschen();
    // Removes the row that b has loaded and updated; the stamp goes to the year, which outlives
    // the movement.
    b.GetPB()->Remove();
    ASSERT_EQ(b.GetPB()->status(), 0);
    EXPECT_GT(afaStempel(), 0.0);
}

TEST_F(AnlageBeweg, EnumerationAndEmptyResult)
{
    TAnlagegutBeweg b;
    b.Init();
    b.fAbschreibungsart_ID = -1;
    EXPECT_EQ(b.LAbschreibungsart(), nullptr);
    // Setting no entry has to leave the ID at -1, the value that reads back as null.
    b.SAbschreibungsart(nullptr);
    EXPECT_EQ(int32_t(b.fAbschreibungsart_ID), -1);
    // The number is translated into the ID of the matching entry, and the field stores that ID,
    // not the number.
    b.SAbschreibungsart_Nr(aaDegressiv);
    TDDEnum* e = b.LAbschreibungsart();
    ASSERT_NE(e, nullptr);
    const int32_t id = b.fAbschreibungsart_ID;
    // Resetting to -1 makes sure that the ID checked next was written by the setter taking the
    // entry itself.
    b.fAbschreibungsart_ID = -1;
    b.SAbschreibungsart(e);
    EXPECT_EQ(int32_t(b.fAbschreibungsart_ID), id);
    EXPECT_EQ(b.LAbschreibungsart_Nr(), aaDegressiv);

    TbetragRec* leer = b.EmptyResult();
    setze(b, abAnlagewert_Anfang, "5");
    b.ClearCache();
    // The object must survive clearing the cache: blank columns are recognised by comparing with
    // this very pointer.
    EXPECT_EQ(b.EmptyResult(), leer);
    EXPECT_EQ(leer->InternBetragPri(), C("0"));
    // Even the empty amount carries a currency, the client's EUR, so it can serve as a template
    // for other amounts.
    ASSERT_NE(leer->InternFWaehrung(), nullptr);
    EXPECT_EQ(leer->InternFWaehrung()->ID, eur);
}
