// The engine's passes after the values: the zero filter with its marker lines, the rows it
// removes when the output honours it, text lines with their amounts, descriptions chosen by the
// sign of the main column, second formulas, and evaluations of several structures under a grand
// total.

#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/EAGldAuswResult.h"

#include "app/structures/EAGldFormeln.h"

#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/evaluation/EAGldResultSystem.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/evaluation/tests/AuswertungsZeilen.h"
#include "app/evaluation/tests/FormatSaetze.h"

#include "base/utils/MinMax.h"

#include <map>

namespace {

// Builds small evaluation structures in memory, calculates them as of 31 March 2024 and checks the
// resulting row tree, its cells and the print list made from it. A test makes its lines with
// struktur and linie and its columns with spalte, and hands them to a TEAGldAuswResultMgr.
// Loading, setting the date and recalculating follow in that order, mostly through rechnen, which
// also refills the shared map zeilen so that rows can be looked up by name. The map holds plain
// pointers into the manager's rows, so it serves only the latest calculation of a manager that
// still exists.
class EAGldAuswFilter : public BuchenD {
protected:
    // The computed rows by their lines' descriptions.
    static void namen(TEAGldAuswResultRow* r, std::map<QString, TEAGldAuswResultRow*>& out)
    {
        // The walk records the descendants of r but not r itself, so the root never appears in the
        // map. The key is the description stored in the structure line, not the row's computed
        // Bezeichnung: a row that ends up as "Verlust" is still found under "Gewinn". When two
        // lines share a description, the one visited last wins. Every row below r needs a
        // structure line, because gld() is dereferenced at once.
        for (int i = 0; i < r->SubRows().Count(); ++i) {
            TEAGldAuswResultRow* s = r->SubRows().GetItem(i);
            out[s->gld()->Rec().LBezeichnung()] = s;
            namen(s, out);
        }
    }
    void rechnen(TEAGldAuswResultMgr& mgr)
    {
        // Loading comes first because it takes over what a test has just changed in Auswertung(),
        // such as a row's selection. The date has to be set before ReCalc, since the columns'
        // periods depend on it.
        mgr.LoadFromAuswertung();
        mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
        mgr.ReCalc();
        // Without the clear, names from an earlier calculation would stay in the map. In the
        // filter test the entry "d11" from the first pass would survive into the second and hide
        // that the row has gone.
        zeilen.clear();
        namen(mgr.Root(), zeilen);
    }
    std::map<QString, TEAGldAuswResultRow*> zeilen;
};

// The value of a line and its filter state are checked apart: A is 5 and still filtered, because
// its child FILTER is 0. The same structure is calculated twice, and between the passes only the
// removal of rows may differ, not the flags.
TEST_F(EAGldAuswFilter, MarkerLinesDecideTheZeroFilterAndTheOutputDropsFilteredRowsBelowTheTop)
{
    auto k = struktur("Kennzahlen");
    TEAGliederungEx* a = linie(k.get(), "A", "=5");
    linie(a, "FILTER", "=0");
    // FILTERZEILE works as a marker name just like FILTER: B has the value 7 and is filtered
    // because the marker below it is 0.
    TEAGliederungEx* b = linie(k.get(), "B", "=7");
    linie(b, "FILTERZEILE", "=0");
    // C is 0 by its own formula but stays, since its child c2 is 4. E further down is also 0, has
    // no children and is filtered.
    TEAGliederungEx* c = linie(k.get(), "C", "=0");
    linie(c, "c1", "=0");
    linie(c, "c2", "=4");
    TEAGliederungEx* d = linie(k.get(), "D");
    // D1 adds a third level. Its zero line d11 is the row that disappears when the output uses the
    // filter, while d12 with 2 keeps D1 and D visible.
    TEAGliederungEx* d1 = linie(d, "D1");
    linie(d1, "d11", "=0");
    linie(d1, "d12", "=2");
    linie(d, "d2", "=0");
    linie(k.get(), "E", "=0");
    TEAGliederungEx* t = linie(k.get(), "T");
    t->Rec().SExtDatenArt_Nr(eaaText);
    // T takes over the filter state of the line before it. That line is E, which is zero and
    // filtered, so T is filtered too; moving T behind another line changes the expected result.
    t->Rec().fExtUsePrevFilter = true;
    TEAGliederungEx* u = linie(k.get(), "U");
    u->Rec().SExtDatenArt_Nr(eaaText);
    // A name in square brackets is replaced by the formatted amount of the child line with that
    // name. u1 turns 1234.5 into "1.234,50", while [nix] matches no child and stays in the text as
    // written.
    u->Beschreibung = QStringLiteral("Umsatz [u1] und [nix]");
    linie(u, "u1", "=1234.5");

    for (const bool ausgabe : {false, true}) {
        SCOPED_TRACE(ausgabe ? "the output uses the filter" : "the output shows every row");
        // A new manager for each pass keeps the rows of the first calculation out of the second.
        // The structure k is shared, the columns are built again because LoadGliederung takes them
        // over by move.
        TEAGldAuswResultMgr mgr;
        std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
        spalten.push_back(spalte("WERT"));
        mgr.LoadGliederung(*k, std::move(spalten));
        // The switch is set before the calculation because the rows are removed during it, not
        // when they are read.
        mgr.AusgabeUsesFilter = ausgabe;
        rechnen(mgr);
        const struct {
            const char* zeile;
            bool gefiltert;
        } erwartet[] = {{"A", true}, {"FILTER", true}, {"B", true}, {"C", false}, {"c2", false},
                        {"D", false}, {"D1", false}, {"d12", false}, {"d2", true}, {"E", true},  {"T", true},
                        {"U", false}};
        for (const auto& e : erwartet) {
            const QString n = QString::fromLatin1(e.zeile);
            // The row must exist before it is dereferenced, as operator[] would otherwise insert a
            // null pointer. The check also shows that FILTER and d2, filtered rows directly under
            // a top line, remain in both passes; d11 lies one level deeper.
            ASSERT_TRUE(zeilen.count(n)) << e.zeile;
            EXPECT_EQ(zeilen[n]->Filtered, e.gefiltert) << e.zeile;
        }
        EXPECT_EQ(zeilen.count(QStringLiteral("d11")), ausgabe ? 0u : 1u) << "a filtered row below the top level goes";
        EXPECT_EQ(zeilen[QStringLiteral("U")]->Text, QStringLiteral("Umsatz 1.234,50 und [nix]"));
        EXPECT_EQ(zeilen[QStringLiteral("U")]->Text_Unf, QStringLiteral("Umsatz 1.234,50 und [nix]"));
        EXPECT_EQ(zeilen[QStringLiteral("A")]->Text, QString());
        // Of the seven top lines A, B, E and T are filtered, which leaves three. The count is the
        // same in both passes, so it follows the flags and not the removal of rows.
        EXPECT_EQ(mgr.Root()->SubRows().GetVisibleCount(), 3) << "C, D and U";
    }
}

// One manager covers the text side of a row: description by sign, description by formula, second
// formula and column headings. Three lines with a negative, a zero and a positive main value keep
// the cases apart.
TEST_F(EAGldAuswFilter, DescriptionsFollowTheMainColumnAndSecondFormulasFillTheirColumns)
{
    auto k = struktur("Kennzahlen");
    TEAGliederungEx* ergebnis = linie(k.get(), "Gewinn", "=-12.5");
    ergebnis->Rec().SNegativBezeichnung(QStringLiteral("Verlust"));
    // The second formula can use the line's own value: Wert is -12.5, so Wert2 becomes -25. The
    // column ZWEI shows it only because its formula asks for Wert2.
    ergebnis->Formel2 = QStringLiteral("=Wert * 2");
    TEAGliederungEx* null = linie(k.get(), "Ergebnis", "=0");
    // Zero does not count as negative, so this line keeps "Ergebnis" although a negative
    // description is stored.
    null->Rec().SNegativBezeichnung(QStringLiteral("Fehlbetrag"));
    TEAGliederungEx* titel = linie(k.get(), "Titel", "=3");
    titel->Bezeichnung_Formel = QStringLiteral("=\"Drei Stück\"");
    titel->Formel2 = QStringLiteral("=\"drei\"");

    TEAGldAuswResultMgr mgr;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("WERT"));
    spalten.push_back(spalte("ZWEI", "= Wert2"));
    spalten.push_back(spalte("MAL", "=WERT * 10"));
    spalten.back()->Ueberschrift[0] = QStringLiteral("=\"Stand \" + System.SpalteInfo.DatumAlsBezeichnung");
    // The sum packs two facts into one number: the row's level in the units and the column's
    // number in the tens. For Gewinn at level 1 in the fourth column it gives 1 + 4 * 10 = 41, so
    // Nr counts from one while Item counts from zero.
    spalten.push_back(spalte("EBENE", "=System.ZeileInfo.Level + System.SpalteInfo.Nr * 10"));
    // This formula yields an empty text, so the column has no first heading line. The first
    // heading line still exists for the evaluation as a whole, because the column MAL fills it.
    spalten.back()->Ueberschrift[0] = QStringLiteral("=''");
    spalten.back()->Ueberschrift[1] = QStringLiteral("=System.AuswertungInfo.Bezeichnung + System.LeerStr");
    mgr.LoadGliederung(*k, std::move(spalten));
    rechnen(mgr);
    EXPECT_EQ(mgr.HauptSpalte(), 0);
    // Headings are evaluated for the row at level 0 and read the computation through "System".
    EXPECT_EQ(mgr.Root()->Item(2)->GetUeberschriftEff(1), QStringLiteral("Stand 1.-3.2024"));
    EXPECT_EQ(mgr.Root()->Item(3)->GetUeberschriftEff(1), QString());
    // System.LeerStr is not empty but a visible marker text, and the heading keeps it.
    // Ueberschrift is indexed from zero and GetUeberschriftEff from one, so Ueberschrift[1] is
    // read back as 2.
    EXPECT_EQ(mgr.Root()->Item(3)->GetUeberschriftEff(2), QStringLiteral("Kennzahlen###@###"));
    EXPECT_TRUE(mgr.GetHasHeader(1));
    EXPECT_TRUE(mgr.GetHasHeader(2));
    EXPECT_FALSE(mgr.GetHasHeader(3));
    EXPECT_EQ(mgr.HeaderCount(), 2);
    EXPECT_EQ(zeilen[QStringLiteral("Gewinn")]->Item(3)->Wert, C("41")) << "level 1 in column 4";
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
    TEAGldAuswResultRow* g = zeilen[QStringLiteral("Gewinn")];
    EXPECT_EQ(g->Bezeichnung, QStringLiteral("Verlust")) << "a negative main value takes the negative description";
    EXPECT_EQ(g->Item(1)->Wert, C("-25"));
    // MAL multiplies the first value, not the second: -12.5 * 10 = -125.
    EXPECT_EQ(g->Item(2)->Wert, C("-125"));
    EXPECT_EQ(zeilen[QStringLiteral("Ergebnis")]->Bezeichnung, QStringLiteral("Ergebnis"));
    TEAGldAuswResultRow* t = zeilen[QStringLiteral("Titel")];
    EXPECT_EQ(t->Bezeichnung, QStringLiteral("Drei Stück")) << "the caption formula's text";
    EXPECT_EQ(t->Item(1)->StrWert, QStringLiteral("drei")) << "a second formula's text shows in its column";
    // A cell with a plain number carries the marker kEAGldLeerStr in StrWert, not an empty string,
    // so a comparison with an empty string would not recognise it.
    EXPECT_EQ(t->Item(0)->StrWert, kEAGldLeerStr);
    EXPECT_EQ(t->Item(2)->Wert, C("30"));

    // Captions alone keep the cells.
    t->Bezeichnung.clear();
    mgr.ReCalc(true);
    EXPECT_EQ(t->Bezeichnung, QStringLiteral("Drei Stück"));
    EXPECT_EQ(t->Item(2)->Wert, C("30"));
}

// The grand total takes the first line under each structure and not the structure's own sum. The
// second line Kosten with 1 makes the two differ: the first lines give 10 + 20.5 - 3 = 27.5, the
// structure sums would give 30.5.
TEST_F(EAGldAuswFilter, SeveralStructuresStandUnderAGrandTotalOfTheirFirstLines)
{
    // The evaluation rows below hold plain pointers to these structures. Being declared before the
    // manager, the vector is destroyed after it, so the pointers stay valid for the manager's
    // whole life.
    std::vector<std::unique_ptr<TEAGliederungEx>> strukturen;
    const char* werte[] = {"10", "20.5", "-3"};
    TEAGldAuswResultMgr mgr;
    for (const char* w : werte) {
        strukturen.push_back(struktur("Filiale"));
        // The joined byte array is a temporary that lives until the call has returned, which is
        // long enough for constData().
        linie(strukturen.back().get(), "Umsatz", (QByteArray("=") + w).constData());
        linie(strukturen.back().get(), "Kosten", "=1");
        auto z = std::make_unique<TEAGldAuswZeileEx>();
        z->Gliederung = strukturen.back().get();
        mgr.Auswertung().Zeilen.push_back(std::move(z));
    }
    mgr.Auswertung().Spalten.push_back(spalte("WERT"));
    mgr.Auswertung().Spalten.push_back(spalte("HALB", "=WERT / 2"));
    // Nine years back there is no fiscal year: the column has no period.
    mgr.Auswertung().Spalten.push_back(spalte("ALT"));
    mgr.Auswertung().Spalten.back()->Rec.fRelJahr = -9;
    // The heading formula would give "nie" if it were evaluated. As the column has no period, its
    // heading stays empty, and since it is the only column with a heading formula, the whole
    // evaluation has no first heading line.
    mgr.Auswertung().Spalten.back()->Ueberschrift[0] = QStringLiteral("=\"nie\"");
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
    QStringList fortschritt;
    // The callback must be set before ReCalc, because the progress texts arrive during the
    // calculation. It captures the list by reference, so the list has to outlive that call.
    mgr.OnNewWaitText = [&](TEAGldAuswResultMgr& m) { fortschritt << m.CurrWaitText; };
    mgr.ReCalc();
    EXPECT_EQ(fortschritt.size(), 9);
    // value(4) is the fifth text. On a shorter list it returns an empty string, so a missing text
    // fails the comparison and does not stop the program.
    EXPECT_EQ(fortschritt.value(4), QStringLiteral("1/3 2/3"));
    ASSERT_TRUE(mgr.KoreGesamtsummeVorhanden());
    TEAGldAuswResultRow* root = mgr.Root();
    // The rows are reached by position here. The three structures use the same descriptions, so a
    // map by name would keep only one Umsatz and one Kosten row.
    ASSERT_EQ(root->SubRows().Count(), 1);
    TEAGldAuswResultRow* gesamt = root->SubRows().GetItem(0);
    EXPECT_EQ(gesamt->RowType, ertGesamtsumme);
    EXPECT_EQ(gesamt->FormatLevel(), 95);
    EXPECT_EQ(gesamt->Bezeichnung, QStringLiteral("Gesamtsumme"));
    ASSERT_EQ(gesamt->SubRows().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TEAGldAuswResultRow* r = gesamt->SubRows().GetItem(i);
        EXPECT_EQ(r->RowType, ertKoreInfo);
        EXPECT_EQ(r->FormatLevel(), 97);
        // The sums are 11, 21.5 and -2, each structure's first line plus its cost line of 1.
        EXPECT_EQ(r->Item(0)->Wert, C(werte[i]) + C("1")) << "the structure's root sums its lines";
    }
    ASSERT_EQ(gesamt->Items().size(), 3u);
    EXPECT_EQ(gesamt->Item(0)->Wert, C("27.5")) << "the first line under each evaluation row";
    // The column formula works on the total's own value: 27.5 / 2 = 13.75.
    EXPECT_EQ(gesamt->Item(1)->Wert, C("13.75"));
    EXPECT_FALSE(gesamt->Filtered);
    EXPECT_FALSE(mgr.Auswertung().Spalten[2]->GetisVisible());
    EXPECT_TRUE(mgr.Auswertung().Spalten[1]->GetisVisible());
    EXPECT_EQ(gesamt->SubRows().GetItem(0)->Item(2)->Wert, Currency());
    EXPECT_EQ(gesamt->SubRows().GetItem(0)->Item(2)->GetUeberschriftEff(1), QString()) << "no heading without a period";
    EXPECT_FALSE(mgr.GetHasHeader(1));
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
}

// The tree becomes a flat list in which a line with children gives a heading, its children and a
// sum. The test first compares the list with and without stored row formats, then checks headings,
// positions and widths.
TEST_F(EAGldAuswFilter, TheResultFlattensIntoHeadingDataAndSumLinesWithWidthsFittedToThePage)
{
    auto k = struktur("Kennzahlen");
    // The sum line has its own formula with 101, while its only child is 100. This difference
    // shows later which of the two amounts a merged line carries.
    TEAGliederungEx* ertraege = linie(k.get(), "Erträge", "=101");
    linie(ertraege, "Umsatz", "=100");
    TEAGliederungEx* kosten = linie(k.get(), "Kosten");
    linie(kosten, "Miete", "=-30");
    linie(kosten, "Strom", "=-5");
    TEAGliederungEx* t = linie(k.get(), "Hinweis");
    t->Rec().SExtDatenArt_Nr(eaaText);
    t->Beschreibung = QStringLiteral("davon [t1]");
    linie(t, "t1", "=7");
    TEAGliederungEx* versteckt = linie(k.get(), "Versteckt", "=1");
    linie(versteckt, "v1", "=1");

    TEAGldAuswResultMgr mgr;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("TEXT"));
    spalten.back()->Rec.SSpezialspalte_Nr(essBezeichnung);
    spalten.push_back(spalte("WERT"));
    spalten.back()->Ueberschrift[0] = QStringLiteral("=\"Ist\"");
    spalten.push_back(spalte("VJ", "=Wert * 2"));
    spalten.back()->Rec.fSpaltenbreiteDruck = Currency(40);
    spalten.back()->Ueberschrift[0] = QStringLiteral("=\"Doppelt\"");
    mgr.LoadGliederung(*k, std::move(spalten));
    // With this setting the line comes out as one data row with its own value of 1, and its child
    // v1 does not appear in the list. It is set after LoadGliederung and before the calculation.
    mgr.SetAuswResultVisible(versteckt, eavVisible);
    rechnen(mgr);
    EXPECT_EQ(mgr.HauptSpalte(), 1) << "after the description column";
    // A calculated tree alone gives an empty list. Rows appear only after SetDruckFilterVisible
    // has chosen them for output.
    EXPECT_TRUE(EAGldAuswCreateLinearList(mgr, 0)->Count() == 0) << "no row is chosen for output yet";
    mgr.SetDruckFilterVisible(true);

    // The revenue sum only repeats its line and asks for no heading; the costs' heading is
    // left out and moves its page break to the next line. Both are told by the lines' stored
    // row formats.
    const int32_t nurZeile = formatSatz(eafReihe, 61,
                                        {{0, eaftMitUeberschrift, QStringLiteral("N")},
                                         {0, eaftMitSummentext, QStringLiteral("N")},
                                         {0, eaftKeineDoppelBetraege, QStringLiteral("J")}});
    const int32_t ohneKopf = formatSatz(eafReihe, 62,
                                        {{0, eaftMitUeberschrift, QStringLiteral("N"), {}, {effUeberschrift}},
                                         {0, eaftSeitenumbruch, QStringLiteral("J"), {}, {effUeberschrift}}});
    for (const bool mitFormat : {false, true}) {
        SCOPED_TRACE(mitFormat ? "with formats" : "with the default formats");
        ertraege->Rec().fEAFormatierung_ID = mitFormat ? nurZeile : 0;
        kosten->Rec().fEAFormatierung_ID = mitFormat ? ohneKopf : 0;
        // The lines have just been given other format IDs, so formats remembered from the pass
        // before must be dropped. No new calculation is needed, since the formats take effect when
        // the list is built.
        mgr.ClearEAFormatierungCache();
        auto liste = EAGldAuswCreateLinearList(mgr, 0);
        struct Erwartet {
            TIntMode mode;
            const char* text;
            const char* wert;
        };
        // With formats three rows fall away, nine becoming six. Heading, child and sum of Erträge
        // merge into one data row with the child's text "Umsatz" but the sum's amount 101.00, and
        // the heading of Kosten is left out while its sum stays.
        const std::vector<Erwartet> erwartet = mitFormat
            ? std::vector<Erwartet> {{imDaten, "Umsatz", "101.00"},  {imDaten, "Miete", "-30.00"},    {imDaten, "Strom", "-5.00"},
                                     {imSumme, "Kosten", "-35.00"},  {imUeberschrift, "davon 7,00", ""}, {imDaten, "Versteckt", "1.00"}}
            : std::vector<Erwartet> {{imUeberschrift, "Erträge", ""}, {imDaten, "Umsatz", "100.00"},     {imSumme, "Erträge", "101.00"},
                                     {imUeberschrift, "Kosten", ""},  {imDaten, "Miete", "-30.00"},      {imDaten, "Strom", "-5.00"},
                                     {imSumme, "Kosten", "-35.00"},   {imUeberschrift, "davon 7,00", ""}, {imDaten, "Versteckt", "1.00"}};
        // The count is asserted and not merely expected, because the loop uses the same index for
        // the list and for the table.
        ASSERT_EQ(liste->Count(), int(erwartet.size()));
        for (int i = 0; i < liste->Count(); ++i) {
            SCOPED_TRACE(i);
            const TEAGldAuswLinearRowItm& z = *liste->GetItem(i);
            ASSERT_EQ(z.Col.size(), 3u);
            EXPECT_EQ(z.Mode, erwartet[size_t(i)].mode);
            EXPECT_EQ(z.Col[0]->Text, QString::fromUtf8(erwartet[size_t(i)].text));
            EXPECT_EQ(z.Col[1]->Text, zahlText(erwartet[size_t(i)].wert));
            // A heading row has no number in its value column, and this includes the text line
            // "davon 7,00", whose amount is part of the text.
            EXPECT_EQ(z.Col[1]->IstZahl, z.Mode != imUeberschrift);
        }
        // The row Miete moves with the formats: three rows before it are gone, so index 4 becomes
        // 1. For the same reason the text line is found at 7 or at 4.
        const TEAGldAuswLinearRowItm& miete = *liste->GetItem(mitFormat ? 1 : 4);
        EXPECT_EQ(miete.Col[1]->Seitenumbruch, mitFormat) << "the page break of the left-out heading";
        EXPECT_EQ(miete.Col[1]->EAFormatMgr->GetBooleanOption(eaftSeitenumbruch), mitFormat) << "and in the cell's print format";
        EXPECT_EQ(miete.Col[2]->Wert, C("-60"));
        EXPECT_EQ(miete.Col[1]->Width_mm, C("30")) << "an empty print width is 30 mm";
        // The sum is 30 + 40, the two value columns; the description column adds nothing at this
        // point.
        EXPECT_EQ(miete.Width_mm_Sum(), C("70"));
        EXPECT_TRUE(liste->GetItem(mitFormat ? 4 : 7)->Col[0]->RichText);
        EXPECT_EQ(liste->MaxColCount, 3);
        EXPECT_EQ(liste->MaxLevel, 2) << "the lines under the top sums";
    }

    // The row formats of the last pass are still set, so this list has six rows and index 1 is
    // Miete.
    auto liste = EAGldAuswCreateLinearList(mgr, 0);
    EXPECT_EQ(liste->HeaderCount, 1);
    ASSERT_EQ(liste->GetHeader(1).size(), 3u);
    EXPECT_EQ(liste->GetHeader(1)[1]->Text, QStringLiteral("Ist"));
    EXPECT_EQ(liste->GetHeader(1)[2]->Text, QStringLiteral("Doppelt"));
    EXPECT_EQ(liste->GetHeader(1)[2]->Matchcode, QStringLiteral("VJ"));
    // Heading lines count from one. A line within the range that no column fills comes back empty,
    // while a number outside it throws.
    EXPECT_TRUE(liste->GetHeader(2).empty());
    EXPECT_THROW(liste->GetHeader(5), ERangeError);
    // The value columns take 30 + 40 = 70 of the 180 mm, so the description gets 110. The
    // positions follow from that: the first value column starts at 110, the second at 110 + 30 =
    // 140, and the headings are moved along with the cells.
    liste->UpdateBezColWidth(180);
    EXPECT_EQ(liste->MaxColCount, 3);
    const TEAGldAuswLinearRowItm& z = *liste->GetItem(1);
    EXPECT_EQ(z.Col[0]->Width_mm, C("110")) << "the description takes what the value columns leave";
    EXPECT_EQ(z.Col[1]->Left_mm, C("110"));
    EXPECT_EQ(z.Col[2]->Left_mm, C("140"));
    EXPECT_EQ(liste->GetHeader(1)[2]->Left_mm, C("140"));
    auto schmal = EAGldAuswCreateLinearList(mgr, 0);
    // On 100 mm the description keeps 100 - 70 = 30. The value columns reach 30 and then 70, so
    // the second one passes 50 and is still counted.
    schmal->UpdateBezColWidth(100);
    EXPECT_EQ(schmal->MaxColCount, 3) << "the column that crosses 50 mm is the last one";
    EXPECT_EQ(schmal->GetItem(1)->Col[0]->Width_mm, C("30"));
    auto ohneErste = EAGldAuswCreateLinearList(mgr, 2);
    EXPECT_EQ(ohneErste->MaxColCount, 1) << "columns from the third on";
}

// Matchcodes in column formulas are replaced by identifiers built from the lines' GUIDs,
// regardless of upper and lower case. The negative matchcode becomes the same identifier with _N
// at the end.
TEST_F(EAGldAuswFilter, ColumnFormulasNameLinesByTheirMatchcodes)
{
    auto k = struktur("Kennzahlen");
    TEAGliederungEx* umsatz = linie(k.get(), "Umsatz", "=200");
    umsatz->Rec().SMatchcode(QStringLiteral("UMSATZ"));
    umsatz->Rec().SNegativMatchcode(QStringLiteral("MINUSUMSATZ"));
    TEAGliederungEx* kosten = linie(k.get(), "Kosten", "=50");
    // This line's matchcode is the same as the name of the first column, which forces a choice. In
    // the formula WERT must stay the column.
    kosten->Rec().SMatchcode(QStringLiteral("WERT"));

    TEAGldAuswResultMgr mgr;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("WERT"));
    // The second term multiplies by zero, so it tests the translation of the negative matchcode
    // without changing the result.
    spalten.push_back(spalte("ANTEIL", "=Wert / umsatz * 100 + MinusUmsatz * 0"));
    spalten.back()->Ueberschrift[0] = QStringLiteral("=\"Anteil am UMSATZ\" + System.SpalteInfo.Bezeichnung");
    mgr.LoadGliederung(*k, std::move(spalten));
    mgr.LoadFromAuswertung();
    // The translation needs the loaded evaluation and must be finished before ReCalc. It therefore
    // stands between two steps of rechnen, which is why these steps are written out here.
    mgr.TranslateSpaltenformelnMatchcodeToGUID();
    const QString id = EAGldGUIDIdentifier(umsatz->MyGUID());
    // arg replaces both places marked %1, so one identifier serves the line and its negative form.
    EXPECT_EQ(mgr.Auswertung().Spalten[1]->Formel, QStringLiteral("=Wert / %1 * 100 + %1_N * 0").arg(id));
    EXPECT_EQ(mgr.Auswertung().Spalten[1]->Ueberschrift[0], QStringLiteral("=\"Anteil am UMSATZ\" + System.SpalteInfo.Bezeichnung"))
        << "texts and properties stay";
    mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
    mgr.ReCalc();
    zeilen.clear();
    namen(mgr.Root(), zeilen);
    EXPECT_EQ(zeilen[QStringLiteral("Kosten")]->Item(1)->Wert, C("25")) << "a column's own name is not a line";
    // This row tells the two readings of Wert apart: the column gives 200 / 200 * 100 = 100,
    // whereas the line Kosten would give 50 / 200 * 100 = 25. The row Kosten shows 25 either way.
    EXPECT_EQ(zeilen[QStringLiteral("Umsatz")]->Item(1)->Wert, C("100"));
    EXPECT_EQ(mgr.Root()->Item(1)->GetUeberschriftEff(1), QStringLiteral("Anteil am UMSATZANTEIL"));
}

// Two columns without any selection behave differently. The one fixed to cost centres reports an
// error and stays at zero, the one that takes its kind from the row falls back to the ledger and
// shows 200.
TEST_F(EAGldAuswFilter, AColumnOfCostCentresWithoutItsSelectionSaysSoInsteadOfShowingLedgerValues)
{
    auto k = struktur("Kennzahlen");
    linie(k.get(), "Umsatz", "=200");
    TEAGldAuswResultMgr mgr;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("WERT"));
    spalten.push_back(spalte("KST"));
    spalten.back()->Rec.SExtKoreAusZeile_Nr(eskKst);
    spalten.back()->Rec.SBezeichnung(QStringLiteral("Kostenstellen"));
    spalten.push_back(spalte("ZEILE"));
    spalten.back()->Rec.SExtKoreAusZeile_Nr(eskAusZeile);
    mgr.LoadGliederung(*k, std::move(spalten));
    rechnen(mgr);
    const TEAGldAuswResultRow* r = zeilen[QStringLiteral("Umsatz")];
    EXPECT_EQ(r->Item(0)->Wert, C("200"));
    EXPECT_EQ(r->Item(1)->Wert, Currency());
    const QString meldung = QStringLiteral("Die Auswahl der Kostenstellen und Kostenträger der Spalte \"Kostenstellen\" ist in dieser Version noch nicht verfügbar.");
    EXPECT_EQ(r->Item(1)->Fehler, meldung);
    EXPECT_EQ(EAGldAuswZellText(*r->Item(1)), QStringLiteral("#Fehler"));
    EXPECT_EQ(r->Item(2)->Wert, C("200")) << "a row without its own selection reads G/L accounts";
    // Comparing the whole list proves that there is exactly one entry, although the message is
    // also stored in the cell.
    EXPECT_EQ(mgr.Fehler(), QStringList {meldung}) << "logged once for the column";
}

TEST_F(EAGldAuswFilter, TheEvaluationInfoNamesTheCostSelectionOfTheRow)
{
    // A single code is shown with its name, so K1 and P1 need records. The other codes, such as
    // K3, T1 and P9, have none, because a range is described by its codes alone.
    qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
        r.SCode(QStringLiteral("K1"));
        r.SBezeichnung(QStringLiteral("Verwaltung"));
    });
    qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) {
        r.SCode(QStringLiteral("P1"));
        r.SBezeichnung(QStringLiteral("Vertrieb"));
    });
    auto k = struktur("Kennzahlen");
    linie(k.get(), "Umsatz", "=200");
    TEAGldAuswResultMgr mgr;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("WERT"));
    mgr.LoadGliederung(*k, std::move(spalten));
    // These two values stand for the open ends of a range. Both together read as "Alle
    // Kostenstellen", one alone as (Anfang) or (Ende).
    const QString anfang = MinString(), ende = MaxString();
    struct Fall {
        const char* name;
        QString kstVon, kstBis, ktrVon, ktrBis, prfVon, prfBis;
        TEAGldSpalteMitKstKtr art;
        const char* kore;
        const char* profit;
    } const faelle[] = {
        {"a range of cost centres", "K1", "K3", {}, {}, {}, {}, eskKst, "Kostenstelle von K1 bis K3", ""},
        {"every cost centre", anfang, ende, {}, {}, {}, {}, eskKst, "Alle Kostenstellen", ""},
        {"an open start", anfang, "K3", {}, {}, {}, {}, eskKst, "Kostenstelle von (Anfang) bis K3", ""},
        {"one cost centre", "K1", "K1", {}, {}, {}, {}, eskKst, "K1 Verwaltung", ""},
        {"cost objects", {}, {}, "T1", ende, {}, {}, eskKtr, "Kostenträger von T1 bis (Ende)", ""},
        {"one profit centre", {}, {}, {}, {}, "P1", "P1", eskSachkonto, "", "P1 Vertrieb"},
        {"profit centres beside cost centres", "K1", "K1", {}, {}, "P1", "P9", eskKst, "K1 Verwaltung", ""},
        {"by cost type", {}, {}, {}, {}, {}, {}, eskKoart, "Kostenartenauswertung", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto d = spalte("AUSWAHL");
        d->Rec.SExtKoreAusZeile_Nr(f.art);
        d->Auswahl_KstVonCode = f.kstVon;
        d->Auswahl_KstBisCode = f.kstBis;
        d->Auswahl_KtrVonCode = f.ktrVon;
        d->Auswahl_KtrBisCode = f.ktrBis;
        d->Auswahl_PrfVonCode = f.prfVon;
        d->Auswahl_PrfBisCode = f.prfBis;
        // The selection of a row is stored in a column object that belongs to the row. Each case
        // replaces the one before, and rechnen loads the evaluation again so that the new
        // selection takes effect.
        mgr.Auswertung().Zeilen.front()->ZeilenDaten = std::move(d);
        rechnen(mgr);
        EXPECT_EQ(mgr.System().AuswertungInfo()->KoreBezeichnung, QString::fromUtf8(f.kore));
        // The profit centre is named only where the row itself reads G/L accounts. Beside a
        // cost-centre selection the text stays empty, even though a range from P1 to P9 is set.
        EXPECT_EQ(mgr.System().AuswertungInfo()->ProfitcenterBezeichnung, QString::fromUtf8(f.profit));
    }
}

TEST_F(EAGldAuswFilter, WidenedRowsAndColumnsNameTheirCostUnitsInTheInfosAndThePageHeading)
{
    auto k = struktur("Kennzahlen");
    linie(k.get(), "Umsatz", "=200");
    TEAGldAuswResultMgr mgr;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("WERT"));
    spalten.back()->KoreCode = QStringLiteral("K1");
    spalten.back()->Bezeichnung2 = QStringLiteral("zweite");
    // The heading joins two values of the column with one of the row, so a single comparison shows
    // that all three reach the formula: "K1/zweite/Auftrag".
    spalten.back()->Ueberschrift[0] = QStringLiteral(
        "=System.SpalteInfo.KoreCode + \"/\" + System.SpalteInfo.ZusatzBezeichnung + \"/\" + System.ZeileInfo.KoreBezeichnung");
    mgr.LoadGliederung(*k, std::move(spalten));
    TEAGldAuswZeileEx& zeile = *mgr.Auswertung().Zeilen.front();
    zeile.KoreCode = QStringLiteral("T1");
    zeile.KoreBezeichnung = QStringLiteral("Auftrag");
    for (const bool ueberschrift4 : {false, true}) {
        SCOPED_TRACE(ueberschrift4);
        mgr.Auswertung().Ueberschrift4 = ueberschrift4;
        rechnen(mgr);
        EXPECT_EQ(mgr.Root()->Item(0)->GetUeberschriftEff(1), QStringLiteral("K1/zweite/Auftrag"));
        // The fourth page heading, index 3, is the row's code and name, and it appears only while
        // Ueberschrift4 is set. The column's K1 plays no part in it.
        EXPECT_EQ(zeilen[QStringLiteral("Umsatz")]->SeitenUeberschrift[3], ueberschrift4 ? QStringLiteral("T1 Auftrag") : QString());
    }
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
}

TEST_F(EAGldAuswFilter, CostColumnsReadTheCostTypesOfTheirCostCentresCostObjectsAndProfitCentres)
{
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
    const auto profitcenter = [](const char* code) {
        return qktest::MandantTestDb::Insert<TBaseProfitcenter>([&](TBaseProfitcenter& r) { r.SCode(QString::fromLatin1(code)); })->fID;
    };
    const int32_t pc = profitcenter("P1"), pc2 = profitcenter("P2");
    const auto kostenstelle = [](const char* code) {
        return qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) { r.SCode(QString::fromLatin1(code)); })->fID;
    };
    const int32_t k1 = kostenstelle("K1"), k2 = kostenstelle("K2");
    const int32_t t1 = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    const auto monat = [&](int32_t kst, int32_t ktr, int32_t prf, int m, const char* fix, const char* var) {
        TKoreMonatTestdaten {kst, ktr, koart, prf, 2024, m, C(fix), C(var), Currency()}.Einfuegen();
    };
    // The four records are chosen so that each selection gives its own sum. The second one splits
    // its amount into 5 fixed and 1 variable to show that both count, and the fourth lies in
    // April, outside the period; if it were read, the column K1 would show 110.
    monat(k1, 0, pc, 1, "10", "0");
    monat(k2, 0, pc2, 2, "5", "1");
    monat(0, t1, pc, 3, "7", "0");
    monat(k1, 0, pc, 4, "100", "0");

    auto k = struktur("Kennzahlen");
    // The account text names the cost type by its database ID after "@K", so it has to be built at
    // run time from the inserted record.
    const QString kosten = QStringLiteral("=Saldo(\"@K%1\")").arg(koart);
    linie(k.get(), "Kosten", kosten.toLatin1().constData());
    linie(k.get(), "Umsatz", "=200");
    TEAGldAuswResultMgr mgr;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    const auto kore = [&](const char* mc, TEAGldSpalteMitKstKtr art, QStringList kst, QStringList ktr, QStringList prf) {
        spalten.push_back(spalte(mc));
        spalten.back()->Rec.SExtKoreAusZeile_Nr(art);
        // The lists hold database IDs as text, not codes.
        spalten.back()->KstIDListe = kst;
        spalten.back()->KtrIDListe = ktr;
        spalten.back()->PrfIDListe = prf;
    };
    const QString s1 = QString::number(k1), s2 = QString::number(k2), st = QString::number(t1), sp = QString::number(pc);
    spalten.push_back(spalte("GL"));
    kore("K1", eskKst, {s1}, {}, {});
    kore("BEIDE", eskKst, {s1, s2}, {}, {});
    kore("TRAEGER", eskKtr, {}, {st}, {});
    kore("ARTEN", eskKoart, {}, {}, {});
    kore("PROFIT", eskKst, {s1, s2}, {}, {sp});
    kore("ZEILE", eskAusZeile, {}, {}, {});
    mgr.LoadGliederung(*k, std::move(spalten));
    // The row's own selection: the second cost centre.
    auto zeilenDaten = spalte("AUSWAHL");
    // This selection concerns only the column ZEILE, the one that takes its kind from the row. It
    // reads 5 + 1 = 6, while the other columns keep their own selection.
    zeilenDaten->Rec.SExtKoreAusZeile_Nr(eskKst);
    zeilenDaten->KstIDListe = {s2};
    mgr.Auswertung().Zeilen.front()->ZeilenDaten = std::move(zeilenDaten);
    rechnen(mgr);

    // Column by column, January to March: the ledger knows no cost types, a cost column no
    // ledger accounts; cost objects carry their credit sign as the cache keeps it.
    const TEAGldAuswResultRow* kostenZeile = zeilen[QStringLiteral("Kosten")];
    const TEAGldAuswResultRow* umsatz = zeilen[QStringLiteral("Umsatz")];
    const struct {
        const char* spalte;
        const char* kosten;
    } faelle[] = {{"GL", "0"}, {"K1", "10"}, {"BEIDE", "16"}, {"TRAEGER", "-7"}, {"ARTEN", "9"}, {"PROFIT", "10"}, {"ZEILE", "6"}};
    for (int c = 0; c < int(std::size(faelle)); ++c) {
        SCOPED_TRACE(faelle[c].spalte);
        EXPECT_EQ(kostenZeile->Item(c)->Wert, C(faelle[c].kosten));
        EXPECT_TRUE(kostenZeile->Item(c)->Fehler.isEmpty()) << kostenZeile->Item(c)->Fehler.toStdString();
        EXPECT_EQ(umsatz->Item(c)->Wert, C("200")) << "a formula line stays itself";
    }
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
}

// Selections given as a structure or a code range end up as lists of cost-centre IDs, and columns
// with a level are replaced by several new ones. The amounts 10, 5 and 100 are chosen so that a
// sum reveals which cost centres were read.
TEST_F(EAGldAuswFilter, ACostColumnNamingACostCentreStructureOrACodeRangeReadsItsCostCentres)
{
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
    const auto kostenstelle = [](const char* code) {
        return qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) { r.SCode(QString::fromLatin1(code)); })->fID;
    };
    const int32_t k1 = kostenstelle("K1"), k2 = kostenstelle("K2"), k3 = kostenstelle("K3");
    TKoreMonatTestdaten {k1, 0, koart, pc, 2024, 1, C("10"), Currency(), Currency()}.Einfuegen();
    TKoreMonatTestdaten {k2, 0, koart, pc, 2024, 2, C("5"), Currency(), Currency()}.Einfuegen();
    TKoreMonatTestdaten {k3, 0, koart, pc, 2024, 3, C("100"), Currency(), Currency()}.Einfuegen();
    const int32_t t1 = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    TKoreMonatTestdaten {0, t1, koart, pc, 2024, 2, C("7"), Currency(), Currency()}.Einfuegen();
    // Cost-centre structure: K1 as a data line, a sum line holding K2, and an empty sum line.
    const auto gldLinie = [](int32_t vorgaenger, int32_t pos, int32_t kst) {
        return qktest::MandantTestDb::Insert<TBaseEAGliederung>([&](TBaseEAGliederung& r) {
                   r.fVorgaenger_ID = vorgaenger;
                   r.fPosIndex = pos;
                   // A line counts as data exactly when it names a cost centre; with 0 it is a sum
                   // line.
                   r.fIstDaten = kst != 0;
                   r.fKostenstelle_ID = kst;
                   r.SLinearSort(QStringLiteral("KST%1.%2").arg(vorgaenger).arg(pos));
               })->fID;
    };
    const int32_t wurzel = gldLinie(0, 1, 0);
    gldLinie(wurzel, 20, k1);
    // This sum line is inserted after the line of K1 but has the smaller position, 10 against 20.
    // That lets the later check tell position order from the order of insertion.
    const int32_t summe = gldLinie(wurzel, 10, 0);
    gldLinie(summe, 11, k2);
    const int32_t leer = gldLinie(wurzel, 30, 0);

    auto k = struktur("Kennzahlen");
    linie(k.get(), "Kosten", QStringLiteral("=Saldo(\"@K%1\")").arg(koart).toLatin1().constData());
    TEAGldAuswResultMgr mgr;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    const auto kore = [&](const char* mc, int32_t gld, const char* von, const char* bis, int32_t level) {
        spalten.push_back(spalte(mc));
        spalten.back()->Rec.SExtKoreAusZeile_Nr(eskKst);
        spalten.back()->Rec.fExtKstGliederung_ID = gld;
        spalten.back()->Rec.fExtKstDatenLevel = level;
        spalten.back()->Auswahl_KstVonCode = QString::fromLatin1(von);
        spalten.back()->Auswahl_KstBisCode = QString::fromLatin1(bis);
    };
    kore("STRUKTUR", wurzel, "", "", 0);
    kore("LEER", leer, "", "", 0);
    kore("CODES", 0, "K2", "K3", 0);
    // An empty upper code leaves the range open, so the result equals that of K2 to K3: 5 + 100 =
    // 105.
    kore("BIS_ENDE", 0, "K2", "", 0);
    kore("SUMMEN", wurzel, "", "", 1);
    kore("DETAILS", wurzel, "", "", -1);
    // Cost centres and cost objects at once: the cost-centre columns, then the cost-object ones.
    kore("BEIDE", wurzel, "", "", -1);
    // The two lines add the cost-object side to the column created last, so they must follow
    // directly after the call for BEIDE.
    spalten.back()->Rec.fExtKtrDatenLevel = -1;
    spalten.back()->Auswahl_KtrVonCode = spalten.back()->Auswahl_KtrBisCode = QStringLiteral("T1");
    mgr.LoadGliederung(*k, std::move(spalten));
    rechnen(mgr);

    const TEAGldAuswResultRow* kosten = zeilen[QStringLiteral("Kosten")];
    const struct {
        const char* spalte;
        const char* wert;
        bool fehler;
    } faelle[] = {{"STRUKTUR", "15", false}, {"LEER", "0", false},   {"CODES", "105", false},  {"BIS_ENDE", "105", false},
                  {"SUMMEN", "5", false},     {"SUMMEN", "0", false}, {"Kst: K1", "10", false}, {"Kst: K2", "5", false}};
    for (int c = 0; c < int(std::size(faelle)); ++c) {
        SCOPED_TRACE(faelle[c].spalte);
        EXPECT_EQ(kosten->Item(c)->Wert, C(faelle[c].wert));
        EXPECT_EQ(!kosten->Item(c)->Fehler.isEmpty(), faelle[c].fehler) << kosten->Item(c)->Fehler.toStdString();
    }
    // The sums column gave way to one column per sum line below its structure line (the empty
    // one matching nothing), the details column to one per cost centre of its structure, by code.
    const auto& s = mgr.Auswertung().Spalten;
    // Four columns stay as they are, SUMMEN and DETAILS become two each and BEIDE becomes three,
    // which makes eleven. The assertion protects the fixed indices up to 10 used below.
    ASSERT_EQ(s.size(), std::size(faelle) + 3);
    for (size_t c = 4; c < std::size(faelle); ++c)
        EXPECT_EQ(c <= 5 ? s[c]->Rec.LMatchcode() : s[c]->Bezeichnung2, QString::fromLatin1(faelle[c].spalte));
    // A column made from a sum line points to that line as its structure. The columns made from
    // single cost centres have no structure any more and carry only an ID list.
    EXPECT_EQ(s[4]->Rec.fExtKstGliederung_ID, summe);
    EXPECT_EQ(s[5]->KstIDListe, QStringList {QStringLiteral("-2")});
    for (size_t c : {8u, 9u, 10u})
        EXPECT_EQ(s[c]->Bezeichnung2, QString::fromLatin1(c == 8 ? "Kst: K1" : c == 9 ? "Kst: K2" : "Ktr: T1"));
    EXPECT_EQ(s[10]->KtrIDListe, QStringList {QString::number(t1)});
    EXPECT_TRUE(s[10]->KstIDListe.isEmpty() && s[9]->KtrIDListe.isEmpty()) << "no cross product";
    EXPECT_EQ(s[6]->KoreCode, QStringLiteral("K1"));
    EXPECT_EQ(s[7]->KstIDListe, QStringList {QString::number(k2)});
    EXPECT_EQ(s[7]->Rec.fExtKstGliederung_ID, 0);
    EXPECT_EQ(s[7]->ErweitertVonParent, nullptr) << "its column is gone";
    // The sum line at position 10 comes before K1 at position 20, so its K2 is listed first,
    // against the order of the codes.
    EXPECT_EQ(s[0]->KstIDListe, QStringList({QString::number(k2), QString::number(k1)})) << "depth first, lines in position order";
    EXPECT_EQ(s[1]->KstIDListe, QStringList {QStringLiteral("-2")}) << "a structure without data lines matches nothing";
}

} // namespace
