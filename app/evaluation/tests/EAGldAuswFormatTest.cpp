// The format sets of a computed evaluation: cell texts in their columns' formats, conditions
// decided with the cell's values (line matchcodes translated, again after the cache is
// invalidated), the sharing of current and heading sets, what rows derive from their cells
// (indentation, font size, border widths) and the border merging of the flat lines.

#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/evaluation/EAGldAuswDefinition.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/evaluation/tests/AuswertungsZeilen.h"
#include "app/evaluation/tests/FormatSaetze.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"

#include <map>
#include <tuple>

namespace {

// The fixture for tests that build a structure and its columns in memory, hand both to
// mgr.LoadGliederung() and then call rechnen(). From then on they find result rows by label
// through zeilen and columns by position through Item(). The tests that load a stored evaluation
// run the same calculation steps themselves and reach their rows by position instead.
class EAGldAuswFormat : public BuchenD {
protected:
    // Needs an evaluation already handed to mgr. Rows are loaded first, then the fixed date is
    // set, then the values are computed. The index is cleared and rebuilt at the end so that it
    // holds no pointer from an earlier run; a row pointer fetched before a further call has to be
    // looked up again.
    void rechnen()
    {
        mgr.LoadFromAuswertung();
        mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
        mgr.ReCalc();
        zeilen.clear();
        sammeln(mgr.Root());
    }
    // Walks the tree depth first and enters a row before its children. The row passed in is not
    // entered itself, so the root stays out of the index.
    void sammeln(TEAGldAuswResultRow* r)
    {
        for (int i = 0; i < r->SubRows().Count(); ++i) {
            TEAGldAuswResultRow* s = r->SubRows().GetItem(i);
            // The label is the key, so two lines with the same label would leave just the one
            // visited last. Lines within one test therefore need different labels.
            zeilen[s->gld()->Rec().LBezeichnung()] = s;
            sammeln(s);
        }
    }
    // A column whose stored format has these options.
    std::unique_ptr<TEAGldAuswSpalteEx> formatSpalte(const char* mc, int32_t code, std::initializer_list<TOpt> optionen, const char* formel = "")
    {
        // The first member of an option is its level and the optional fourth is its condition.
        // Plain column options are stored at level 1 in these tests, options of a row format that
        // apply without a format level at level 0.
        auto s = spalte(mc, formel);
        s->Rec.fEAFormatierung_ID = formatSatz(eafSpalte, code, optionen);
        return s;
    }
    TEAGldAuswResultMgr mgr;
    // Borrowed pointers into the tree of mgr. Looking up a label that is not there inserts a null
    // pointer, so a misspelt label shows up as a crash in the test and not as a failed comparison.
    std::map<QString, TEAGldAuswResultRow*> zeilen;
};

TEST_F(EAGldAuswFormat, CellsShowTheirValuesInTheFormatsOfTheirColumns)
{
    // Three values against five columns: zero tests the suppression, 0.5 the factor of the
    // percentages and -12.24 the sign and the rounding. The first column has no stored format and
    // shows what applies by default, two decimals.
    auto k = struktur("Kennzahlen");
    linie(k.get(), "Null", "=0");
    linie(k.get(), "Halb", "=0.5");
    linie(k.get(), "Minus", "=-12.24");
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("BETRAG"));
    spalten.push_back(formatSpalte("OHNENULL", 71, {{1, eaftKeineNullwerte, QStringLiteral("J")}}));
    spalten.push_back(formatSpalte("PROZENT", 72, {{1, eaftAnzeigeart, QStringLiteral("BP")}}));
    spalten.push_back(formatSpalte("EINS", 73, {{1, eaftZahlenformat, QStringLiteral("0.0")}}));
    // Both options work together: the display kind turns -12.24 into -1224 with a percent sign,
    // and the number format then takes away the two decimals that PROZENT shows.
    spalten.push_back(formatSpalte("PROMILLE", 74, {{1, eaftAnzeigeart, QStringLiteral("BR")}, {1, eaftZahlenformat, QStringLiteral("0")}}));
    mgr.LoadGliederung(*k, std::move(spalten));
    rechnen();
    const struct {
        const char* zeile;
        const char* texte[5];
    } faelle[] = {
        {"Null", {"0.00", "", "0.00 %", "0.0", "0 %"}},
        {"Halb", {"0.50", "0.50", "50.00 %", "0.5", "50 %"}},
        {"Minus", {"-12.24", "-12.24", "-1224.00 %", "-12.2", "-1224 %"}},
    };
    for (const auto& f : faelle)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(zeilen[QString::fromLatin1(f.zeile)]->Item(c)->GetasText(effDaten), zahlText(f.texte[c])) << f.zeile << " " << c;
    // This cell has just shown an empty text, because its value is 0 and its column suppresses
    // zeros. Setting StrWert without computing again is enough to make it show text, so the text
    // is looked at before the zero rule.
    TEAGldAuswResultItm* text = zeilen[QStringLiteral("Null")]->Item(1);
    text->StrWert = QStringLiteral("siehe Anhang");
    EXPECT_EQ(text->GetasText(effDaten), QStringLiteral("siehe Anhang")) << "a text value shows whatever the format";
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
}

TEST_F(EAGldAuswFormat, ConditionsAreDecidedWithTheValuesOfTheirCell)
{
    // Conditions sit in two places here: in the stored format of the line Plus, which follows it
    // into both columns, and in the format of the column WERT, which applies to both lines.
    auto k = struktur("Kennzahlen");
    TEAGliederungEx* plus = linie(k.get(), "Plus", "=5");
    TEAGliederungEx* minus = linie(k.get(), "Minus", "=-5");
    minus->Rec().SMatchcode(QStringLiteral("MINUS"));
    // The line's own stored format: bold above 3, a broken condition that leaves its option off.
    plus->Rec().fEAFormatierung_ID = formatSatz(eafReihe, 75,
                                                {{0, eaftFont_Bold, QStringLiteral("J"), QStringLiteral("=Wert > 3")},
                                                 {0, eaftFont_Underline, QStringLiteral("J"), QStringLiteral("=Wert +")}});
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    // The two conditions differ in what they read. "Wert" is taken from the line being computed,
    // so the colour changes from line to line. MINUS names one fixed line with the value -5, so
    // the italic condition holds in the row of Plus as well.
    spalten.push_back(formatSpalte("WERT", 76,
                                   {{1, eaftFont_Color, QStringLiteral("255"), QStringLiteral("=Wert < 0")},
                                    {1, eaftFont_Italic, QStringLiteral("J"), QStringLiteral("=MINUS < 0")}}));
    // The doubled value shows which number "Wert" means in a condition. For Plus this column gives
    // 5 * -2 = -10, and the line is still bold there, because 5 > 3 is tested and not -10 > 3.
    spalten.push_back(spalte("DOPPELT", "=Wert * -2"));
    mgr.LoadGliederung(*k, std::move(spalten));
    rechnen();
    const struct {
        const char* zeile;
        int spalte;
        int32_t farbe;
        bool fett;
    } faelle[] = {
        {"Plus", 0, EAFormatFarbeFensterText, true},
        {"Minus", 0, 255, false},
        // The second column has no format of its own; "Wert" is the line's value in every column.
        {"Plus", 1, EAFormatFarbeFensterText, true},
        {"Minus", 1, EAFormatFarbeFensterText, false},
    };
    for (const auto& f : faelle) {
        // This is the set resolved for one cell, with its conditions already decided: the options
        // of the line and of the column are read from the same object.
        TEAFormatMgr* fmt = zeilen[QString::fromLatin1(f.zeile)]->Item(f.spalte)->GetFormatierung(effDaten);
        EXPECT_EQ(fmt->GetColorOption(eaftFont_Color), f.farbe) << f.zeile << " " << f.spalte;
        EXPECT_EQ(fmt->GetBooleanOption(eaftFont_Bold), f.fett) << f.zeile << " " << f.spalte;
        EXPECT_FALSE(fmt->GetBooleanOption(eaftFont_Underline)) << f.zeile << " " << f.spalte;
    }
    EXPECT_TRUE(zeilen[QStringLiteral("Plus")]->Item(0)->GetFormatierung(effDaten)->GetBooleanOption(eaftFont_Italic))
        << "the matchcode of a line reads that line";
    // The line Plus has two cells that use the broken condition, yet one message is expected. A
    // condition that cannot be evaluated counts as not met, which is why underline was off in
    // every case above.
    ASSERT_EQ(mgr.Fehler().size(), 1) << mgr.Fehler().join(u'\n').toStdString();
    EXPECT_TRUE(mgr.Fehler().front().contains(QStringLiteral("=Wert +"))) << "the broken condition is logged once";

    // The matchcode moves to the positive line: once the cache is invalidated the condition
    // reads it.
    minus->Rec().SMatchcode(QString());
    plus->Rec().SMatchcode(QStringLiteral("MINUS"));
    // Computing again does not translate the condition again. MINUS still stands for the line it
    // was first resolved to, whose value is -5, so italic stays on although the matchcode now
    // belongs to Plus.
    mgr.ReCalc();
    EXPECT_TRUE(zeilen[QStringLiteral("Plus")]->Item(0)->GetFormatierung(effDaten)->GetBooleanOption(eaftFont_Italic))
        << "translations are kept until the cache is invalidated";
    // Dropping the cache also drops the translated conditions. The next calculation resolves MINUS
    // to Plus, and 5 < 0 is false.
    mgr.InvalidateFormatCache();
    mgr.ReCalc();
    EXPECT_FALSE(zeilen[QStringLiteral("Plus")]->Item(0)->GetFormatierung(effDaten)->GetBooleanOption(eaftFont_Italic));
    EXPECT_THROW(mgr.EvalBedingung(QStringLiteral("=Wert > 0")), EAssertionFailed) << "only while a column is computed";
}

// A condition names a line of the formula collection by the matchcode the condition editor
// offers: the evaluated structure does not hold the line, so its value comes from the collection.
TEST_F(EAGldAuswFormat, AConditionNamesALineOfTheFormulaCollectionByItsMatchcode)
{
    {
        // The collection lives in its own block and is gone before the manager loads anything.
        // What the condition finds later must therefore come from what Speichern() stored. The
        // group and the line are attached through their constructors, so the one call on the root
        // writes them too.
        TEAGliederungEx fs;
        fs.InitAsNewSumme(gtFormeln);
        fs.Rec().SBezeichnung(QStringLiteral("Formeln"));
        auto* gruppe = new TEAGliederungEx(&fs);
        gruppe->InitAsNewSumme(gtFormeln);
        gruppe->Rec().SBezeichnung(QStringLiteral("Benutzerfunktionen"));
        gruppe->Rec().fPosIndex = 20;
        gruppe->Rec().fIstEnduser = true;
        auto* grenze = new TEAGliederungEx(gruppe);
        grenze->InitAsNewSumme(gtFormeln);
        grenze->Rec().SBezeichnung(QStringLiteral("Grenze"));
        grenze->Rec().SMatchcode(QStringLiteral("GRENZE"));
        grenze->Formel = QStringLiteral("=4");
        fs.Speichern();
        // The rest of the test relies on the collection having been stored at this position, so a
        // different one stops the test here.
        ASSERT_EQ(fs.Rec().fPosIndex, 1);
    }
    auto k = struktur("Kennzahlen");
    linie(k.get(), "Fünf", "=5");
    linie(k.get(), "Drei", "=3");
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    // GRENZE is 4 in the stored collection: 5 > 4 makes the first line bold, 3 > 4 leaves the
    // second one plain.
    spalten.push_back(formatSpalte("WERT", 77, {{1, eaftFont_Bold, QStringLiteral("J"), QStringLiteral("=Wert > GRENZE")}}));
    mgr.LoadGliederung(*k, std::move(spalten));
    rechnen();
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
    EXPECT_TRUE(zeilen[QStringLiteral("Fünf")]->Item(0)->GetFormatierung(effDaten)->GetBooleanOption(eaftFont_Bold));
    EXPECT_FALSE(zeilen[QStringLiteral("Drei")]->Item(0)->GetFormatierung(effDaten)->GetBooleanOption(eaftFont_Bold));
    // Working out GRENZE for the condition brings a second value, 4, into the calculation of this
    // cell. It must not end up as the value of the cell.
    EXPECT_EQ(zeilen[QStringLiteral("Fünf")]->Item(0)->Wert, Currency::FromDouble(5)) << "the line keeps its own value";
}

TEST_F(EAGldAuswFormat, CellsOfOneRowFormatAndColumnShareOneResolutionWhereTheirConditionsAnswerAlike)
{
    // Six lines share three row formats: A and B the bold one, C the red one, D to F the
    // conditional one. With two columns this gives pairs of cells that agree in row format and
    // column, and pairs that differ in exactly one of them or in the answer of a condition.
    auto k = struktur("Kennzahlen");
    const int32_t fett = formatSatz(eafReihe, 81, {{0, eaftFont_Bold, QStringLiteral("J")}});
    const int32_t rot = formatSatz(eafReihe, 82, {{0, eaftFont_Color, QStringLiteral("255")}});
    // D with 4 and E with 5 meet this condition, F with 2 does not. The same stored format thus
    // leads to two different results within one column.
    const int32_t bedingt = formatSatz(eafReihe, 83, {{0, eaftFont_Italic, QStringLiteral("J"), QStringLiteral("=Wert > 3")}});
    const std::tuple<const char*, int32_t, const char*> linien[] = {{"A", fett, "=1"},    {"B", fett, "=2"},
                                                                     {"C", rot, "=3"},     {"D", bedingt, "=4"},
                                                                     {"E", bedingt, "=5"}, {"F", bedingt, "=2"}};
    for (const auto& [bez, format, formel] : linien)
        linie(k.get(), bez, formel)->Rec().fEAFormatierung_ID = format;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    // The font size tells the columns apart: 12 comes from this format, while WERT has none and
    // falls back to 10.
    spalten.push_back(formatSpalte("GROSS", 84, {{1, eaftFont_Size, QStringLiteral("12")}}));
    spalten.push_back(spalte("WERT"));
    mgr.LoadGliederung(*k, std::move(spalten));
    rechnen();
    const struct {
        const char* zeile;
        int spalte;
        bool fett, kursiv;
        int32_t farbe, groesse;
    } faelle[] = {
        {"A", 0, true, false, EAFormatFarbeFensterText, 12},  {"B", 0, true, false, EAFormatFarbeFensterText, 12},
        {"A", 1, true, false, EAFormatFarbeFensterText, 10},   {"B", 1, true, false, EAFormatFarbeFensterText, 10},
        {"C", 0, false, false, 255, 12},                      {"C", 1, false, false, 255, 10},
        {"D", 0, false, true, EAFormatFarbeFensterText, 12},  {"E", 0, false, true, EAFormatFarbeFensterText, 12},
        {"D", 1, false, true, EAFormatFarbeFensterText, 10},   {"E", 1, false, true, EAFormatFarbeFensterText, 10},
        {"F", 0, false, false, EAFormatFarbeFensterText, 12}, {"F", 1, false, false, EAFormatFarbeFensterText, 10},
    };
    // Read twice, and again after the cache was invalidated: answers drawn from the shared
    // resolution equal the first ones.
    for (int runde = 0; runde < 3; ++runde) {
        // The first round resolves the sets, the second reads them again, and the third starts
        // from an emptied cache without a new calculation. The expected values are the same for
        // all three.
        if (runde == 2)
            mgr.InvalidateFormatCache();
        for (const auto& f : faelle) {
            TEAFormatMgr* fmt = zeilen[QString::fromLatin1(f.zeile)]->Item(f.spalte)->GetFormatierung(effDaten);
            EXPECT_EQ(fmt->GetBooleanOption(eaftFont_Bold), f.fett) << f.zeile << " " << f.spalte;
            EXPECT_EQ(fmt->GetBooleanOption(eaftFont_Italic), f.kursiv) << f.zeile << " " << f.spalte;
            EXPECT_EQ(fmt->GetColorOption(eaftFont_Color), f.farbe) << f.zeile << " " << f.spalte;
            EXPECT_EQ(fmt->GetIntegerOption(eaftFont_Size), f.groesse) << f.zeile << " " << f.spalte;
        }
    }
    // Gives the address of the option object that answers for bold. Equal values would not prove
    // sharing, because two separate resolutions can agree; the same address does. The addresses
    // compared below are all taken after the last invalidation, so they belong to one state of the
    // cache.
    const auto antwort = [&](const char* zeile, int spalte) {
        return zeilen[QString::fromLatin1(zeile)]->Item(spalte)->GetFormatierung(effDaten)->GetFormatByOption(eaftFont_Bold);
    };
    EXPECT_EQ(antwort("A", 0), antwort("B", 0)) << "one row format and column resolve once";
    // Both cells are bold through the same row format, and still the option objects differ. A
    // resolution therefore has answers of its own and does not hand out the option of the stored
    // set.
    EXPECT_NE(antwort("A", 0), antwort("A", 1)) << "another column resolves on its own";
    EXPECT_NE(antwort("A", 0), antwort("C", 0)) << "another row format resolves on its own";
    // Bold is not set in the formats of D, E or F, so sharing is visible even on an option that
    // falls back to its default.
    EXPECT_EQ(antwort("D", 0), antwort("E", 0)) << "cells whose conditions answer alike resolve once";
    EXPECT_EQ(antwort("D", 1), antwort("E", 1));
    EXPECT_NE(antwort("D", 0), antwort("F", 0)) << "a condition answered otherwise resolves on its own";
    EXPECT_NE(antwort("D", 0), antwort("D", 1));

    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
}

TEST_F(EAGldAuswFormat, CurrentAndHeadingSetsAreSharedWhereTheirSourcesAgree)
{
    auto k = struktur("Kennzahlen");
    linie(k.get(), "Eins", "=1");
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("A"));
    spalten.push_back(spalte("B"));
    mgr.LoadGliederung(*k, std::move(spalten));
    rechnen();
    // This format is stored after the calculation and no column refers to it, so the manager has
    // to fetch it when it is first asked for.
    const int32_t id = formatSatz(eafSpalte, 77, {{1, eaftFont_Size, QStringLiteral("14")}});
    // Both sets are empty and differ in nothing but their names. Getting different results for
    // them below shows that equal content is not enough for sharing.
    TEAFormatMgr c1(efgiCustomSpalte, QStringLiteral("c1")), c2(efgiCustomSpalte, QStringLiteral("c2"));
    // Without a stored format and without an own set there is nothing to build from, and the
    // result is null. One of the two is enough: further down, ID 0 together with c1 does give a
    // set.
    EXPECT_EQ(mgr.GetCachedEAFormat(0, nullptr), nullptr);
    TEAFormatMgr* a = mgr.GetCachedEAFormat(id, &c1);
    EXPECT_EQ(mgr.GetCachedEAFormat(id, &c1), a);
    EXPECT_NE(mgr.GetCachedEAFormat(id, &c2), a);
    EXPECT_NE(mgr.GetCachedEAFormat(id, nullptr), a);
    EXPECT_EQ(a->GetIntegerOption(eaftFont_Size), 14) << "the current set reads its stored one";
    // The cached set refers to the very object it was given, not to a copy. An own set must
    // therefore live as long as the cached set is used.
    EXPECT_EQ(mgr.GetCachedEAFormat(0, &c1)->CustomFormat(), &c1);
    // Two columns are loaded, so -1 and 2 lie just outside the valid positions 0 and 1. A position
    // out of range gives null and does not throw.
    EXPECT_EQ(mgr.SpaltenEAFormatierung(-1), nullptr);
    EXPECT_EQ(mgr.SpaltenEAFormatierung(2), nullptr);

    // The arguments are the column, the number of the heading and the evaluation row. For heading
    // 1 the row does not matter, so rows 0 and 3 give the same object, while another column or
    // heading number gives a different one.
    TEAFormatMgr* h1 = mgr.SpaltenHeaderEAFormatierung(1, 1, 0);
    EXPECT_EQ(mgr.SpaltenHeaderEAFormatierung(1, 1, 3), h1) << "headings 1 to 3 are one per column";
    EXPECT_NE(mgr.SpaltenHeaderEAFormatierung(1, 2, 0), h1);
    EXPECT_NE(mgr.SpaltenHeaderEAFormatierung(0, 1, 0), h1);
    TEAFormatMgr* h4 = mgr.SpaltenHeaderEAFormatierung(1, 4, 0);
    EXPECT_EQ(mgr.SpaltenHeaderEAFormatierung(1, 4, 0), h4);
    EXPECT_NE(mgr.SpaltenHeaderEAFormatierung(1, 4, 1), h4) << "heading 4 is one per evaluation row";
    // Heading sets arrive with their levels already chosen, so a caller can read options at once.
    // For heading 4 the row level is the negative heading number.
    EXPECT_EQ(h4->CurrLevel, -4);
    EXPECT_EQ(h4->CurrColLevel, 6);
    EXPECT_EQ(h1->CurrColLevel, 2);
}

TEST_F(EAGldAuswFormat, RowsTakeIndentationFontSizeAndBordersFromTheirCells)
{
    auto k = struktur("Kennzahlen");
    // One format serves all three lines, and the line decides which level applies. Indentations
    // add up along the nesting: A takes 5, B below it 5 + 3 = 8, and D below B 5 + 3 + 2.5 = 10.5.
    const int32_t ebenen = formatSatz(eafReihe, 78,
                                      {{1, eaftEinruecken, zahlText("5")},
                                       {2, eaftEinruecken, zahlText("3")},
                                       {99, eaftEinruecken, zahlText("2.5")}});
    TEAGliederungEx* a = linie(k.get(), "A");
    TEAGliederungEx* b = linie(a, "B");
    TEAGliederungEx* d = linie(b, "D", "=4");
    a->Rec().fFormatLevel = 1;
    b->Rec().fFormatLevel = 2;
    // D gets no format level. Being marked as a data line is what makes it take the entry of level
    // 99.
    d->Rec().fIstDaten = true;
    for (TEAGliederungEx* g : {a, b, d})
        g->Rec().fEAFormatierung_ID = ebenen;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    // The two columns set borders on different sides, so the flags of GetMaxLineCnt can be told
    // apart. The second column has the larger font but shows a graphic.
    spalten.push_back(formatSpalte("GROSS", 79,
                                   {{1, eaftFont_Size, QStringLiteral("12")},
                                    {1, eaftLineBottom_Cnt, QStringLiteral("2")},
                                    {1, eaftLineBottom_Width, zahlText("0.5")}}));
    spalten.push_back(formatSpalte("GRAFIK", 80,
                                   {{1, eaftFont_Size, QStringLiteral("20")},
                                    {1, eaftAnzeigeart, QStringLiteral("GP")},
                                    {1, eaftLineRight_Cnt, QStringLiteral("1")},
                                    {1, eaftLineRight_Width, zahlText("0.25")}}));
    mgr.LoadGliederung(*k, std::move(spalten));
    rechnen();
    const struct {
        const char* zeile;
        const char* einruecken;
    } faelle[] = {{"A", "5"}, {"B", "8"}, {"D", "10.5"}};
    for (const auto& f : faelle)
        EXPECT_EQ(zeilen[QString::fromLatin1(f.zeile)]->Einruecken(), C(f.einruecken)) << f.zeile;

    const TEAGldAuswResultRow* r = zeilen[QStringLiteral("B")];
    EXPECT_EQ(r->GetMaxFontSize(effSumme), 12) << "graphic cells do not count";
    EXPECT_EQ(r->GetMaxFontSize(effUeberschrift), 9);
    // The second flag stands for the bottom border. Its width is count times line width, doubled:
    // 2 * 0.5 * 2 = 2.
    EXPECT_EQ(r->GetMaxLineCnt(effSumme, false, true, false, false), C("2"));
    // With every side asked for, the right border of the other column is added: 1 * 0.25 * 2 =
    // 0.5, together 2.5. The graphic column is left out for the font size but counts for borders.
    EXPECT_EQ(r->GetMaxLineCnt(effSumme, true, true, true, true), C("2.5"));
    // The first and third flags stand for sides without a border in either column, so nothing is
    // added up.
    EXPECT_EQ(r->GetMaxLineCnt(effSumme, true, false, true, false), Currency());
    EXPECT_EQ(r->GetMaxLineCnt(effUeberschrift, true, true, true, true), Currency());
    // A row without cells has nothing to take a maximum from. It gives the font size 9 and no
    // border width.
    TEAGldAuswResultRow leer(nullptr, &mgr);
    EXPECT_EQ(leer.GetMaxFontSize(effDaten), 9);
    EXPECT_EQ(leer.GetMaxLineCnt(effDaten, true, true, true, true), Currency());
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();

    // The column's template edited in the result window: font size and border widths of the row
    // follow once the window invalidated the format cache, as each cell's format does.
    auto* vorlage = dynamic_cast<TEAFormatMgr*>(mgr.SpaltenEAFormatierung(0)->Vorgaenger());
    // The set of the column hands back its predecessor under a more general type, so the cast has
    // to succeed before the options can be edited.
    ASSERT_NE(vorlage, nullptr);
    TEAFormatOptionList* stufe1 = vorlage->Level().GetItemsByLevel(1);
    ASSERT_NE(stufe1, nullptr);
    // Counts the options that were found and changed. Without it, an option missing from the list
    // would leave the template unedited, and the checks below would fail for a misleading reason.
    int geaendert = 0;
    for (int i = 0; i < stufe1->Count(); ++i) {
        TEAFormatOptionBase* o = stufe1->Items(i);
        if (o->formatOptionType() == eaftFont_Size)
            o->SetWertAsString(QStringLiteral("14")), ++geaendert;
        else if (o->formatOptionType() == eaftLineBottom_Cnt)
            o->SetWertAsString(QStringLiteral("3")), ++geaendert;
    }
    ASSERT_EQ(geaendert, 2);
    mgr.InvalidateFormatCache();
    // Checked first and as a precondition: if the cell itself did not see the edit, the row values
    // below would say nothing about how the row derives them.
    ASSERT_EQ(r->Item(0)->GetFormatierung(effSumme)->GetIntegerOption(eaftFont_Size), 14) << "the cell reads the edit";
    EXPECT_EQ(r->GetMaxFontSize(effSumme), 14);
    EXPECT_EQ(r->GetMaxLineCnt(effSumme, false, true, false, false), C("3")) << "3 lines of 0.5, twice";
    // Computed again, the rows take the edit as well.
    rechnen();
    EXPECT_EQ(zeilen[QStringLiteral("B")]->GetMaxFontSize(effSumme), 14);
    EXPECT_EQ(zeilen[QStringLiteral("B")]->GetMaxLineCnt(effSumme, false, true, false, false), C("3"));
}

// A stored evaluation of a key figure whose one row is marked as having an own set (rows and
// columns so marked get an empty one when written): the evaluation and the row's set.
std::pair<int32_t, int32_t> auswertungMitZeilensatz(int32_t code, const char* bez)
{
    // The order is fixed by the keys: the structure is stored first because the row needs its ID,
    // then the evaluation because the row belongs to it. The objects end with this function and
    // the caller works with the IDs alone.
    auto kennz = struktur("Kennzahlen");
    linie(kennz.get(), "Umsatz", "=7");
    kennz->Speichern();
    const int32_t auswID = qktest::MandantTestDb::Insert<TEAGldAuswertung>([&](TEAGldAuswertung& a) {
                               a.fCode = code;
                               a.SBezeichnung(QString::fromUtf8(bez));
                           })->fID;
    // The ID of the row's set is not assigned here but read from the record after it was written.
    // Callers check that it is not 0 before they append options to it.
    const int32_t zeilenFormat = qktest::MandantTestDb::Insert<TEAGldAuswZeile>([&](TEAGldAuswZeile& z) {
                                     z.fEAGldAuswertung_ID = auswID;
                                     z.fPosIndex = 1;
                                     z.fEAGliederung_ID = kennz->Rec().fID;
                                     z.SHasCustomEAFormatierungAusw(true);
                                 })->fEACstAuswFormat_ID;
    return {auswID, zeilenFormat};
}

TEST_F(EAGldAuswFormat, AStoredEvaluationReadsTheOwnSetsOfItsColumnAndRowAndKeepsTheRowsSet)
{
    const auto [auswID, zeilenFormat] = auswertungMitZeilensatz(8, "Formatiert");
    const int32_t spaltenFormat = qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
                                      r.fEAGldAuswertung_ID = auswID;
                                      r.fPosIndex = 1;
                                      r.SMatchcode(QStringLiteral("WERT"));
                                      r.SHasCustomEAFormatierung(true);
                                  })->fEACstFormatierung_ID;
    ASSERT_NE(zeilenFormat, 0);
    ASSERT_NE(spaltenFormat, 0);
    // The options go into the stored sets before mgr.Load(), which reads the sets along with the
    // evaluation. The column takes its option at level 1, the row at level 0.
    optionenAnfuegen(spaltenFormat, {{1, eaftFont_Size, QStringLiteral("14")}});
    optionenAnfuegen(zeilenFormat, {{0, eaftFont_Bold, QStringLiteral("J")}});
    ASSERT_TRUE(mgr.Load(auswID));
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
    mgr.ReCalc();
    // The key figures are the base ones: their P&L group follows as a second row.
    ASSERT_EQ(mgr.Root()->SubRows().Count(), 2);
    TEAFormatMgr* zelle = mgr.Root()->SubRows().GetItem(0)->Item(0)->GetFormatierung(effDaten);
    EXPECT_EQ(zelle->GetIntegerOption(eaftFont_Size), 14) << "the column's own set";
    EXPECT_TRUE(zelle->GetBooleanOption(eaftFont_Bold)) << "the row's own set";

    // The row's set, changed in the result, is written back.
    TEAFormatMgr* custom = mgr.Auswertung().Zeilen.front()->CustomFormat.get();
    ASSERT_NE(custom, nullptr);
    // The set still belongs to the row of the manager and is changed in place. Nothing reaches the
    // database until SaveCustomEAFormatierungen() is called.
    custom->Level().GetItemsByLevel(0)->New(eaftFont_Italic)->SetWertAsString(QStringLiteral("J"));
    mgr.SaveCustomEAFormatierungen();
    // A separate set read by its ID shows what was stored and not what the manager holds in
    // memory. Its level has to be chosen before options are read. Bold must still be there, since
    // saving adds the new option to the stored ones.
    TEAFormatMgr gelesen(efgiCustomReihe, QStringLiteral("gelesen"));
    gelesen.LoadFromDB(zeilenFormat);
    gelesen.CurrLevel = 0;
    EXPECT_TRUE(gelesen.GetBooleanOption(eaftFont_Italic));
    EXPECT_TRUE(gelesen.GetBooleanOption(eaftFont_Bold));
}

// The row's set is stored by reading the evaluation afresh and writing it whole: its columns stay
// as stored, and a set emptied on screen leaves the row without a set of its own, the old record
// gone.
TEST_F(EAGldAuswFormat, SavingTheRowsSetWritesTheEvaluationReadAfreshAndAnEmptiedSetLeavesTheRowWithoutOne)
{
    const auto [auswID, zeilenFormat] = auswertungMitZeilensatz(9, "Zeilenformat");
    ASSERT_NE(zeilenFormat, 0);
    optionenAnfuegen(zeilenFormat, {{0, eaftFont_Bold, QStringLiteral("J")}});
    qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
        r.fEAGldAuswertung_ID = auswID;
        r.fPosIndex = 1;
        r.SMatchcode(QStringLiteral("WERT"));
        r.SZeitModus_Von_Nr(easRelMonat1);
        r.fFuerBildschirm = r.fFuerDruck = r.fFuerExport = true;
    });
    // Loads a new definition from the database on each call, so the count reflects what is stored
    // and not what mgr holds. It is taken once before the manager loads and compared after both
    // saves.
    const auto gespeicherteSpalten = [auswID] {
        TEAGldAuswDefinition d;
        EXPECT_TRUE(d.Load(auswID));
        return d.Lebende().size();
    };
    const size_t vorher = gespeicherteSpalten();
    ASSERT_TRUE(mgr.Load(auswID));
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
    mgr.ReCalc();

    TEAFormatMgr* custom = mgr.Auswertung().Zeilen.front()->CustomFormat.get();
    ASSERT_NE(custom, nullptr);
    custom->Level().GetItemsByLevel(0)->New(eaftFont_Italic)->SetWertAsString(QStringLiteral("J"));
    mgr.SaveCustomEAFormatierungen();
    EXPECT_EQ(gespeicherteSpalten(), vorher);
    // Reads the ID of the row's set straight from the stored rows. It gives -1 when the evaluation
    // has no row, which keeps a lost row apart from a row without a set, where the ID is 0.
    const auto zeilenSatz = [auswID] {
        TBaseEAGldAuswZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (int32_t(z.fEAGldAuswertung_ID) == auswID)
                return int32_t(z.fEACstAuswFormat_ID);
        return -1;
    };
    // The same ID as before means that the set was updated under its old record and not replaced
    // by a new one.
    EXPECT_EQ(zeilenSatz(), zeilenFormat) << "the row keeps its set";
    {
        // A second manager has none of the first one's state, so both options must come from the
        // database. It is gone again before the next save.
        TEAGldAuswResultMgr wieder;
        ASSERT_TRUE(wieder.Load(auswID));
        TEAFormatMgr* gelesen = wieder.Auswertung().Zeilen.front()->CustomFormat.get();
        ASSERT_NE(gelesen, nullptr);
        gelesen->CurrLevel = 0;
        EXPECT_TRUE(gelesen->GetBooleanOption(eaftFont_Italic));
        EXPECT_TRUE(gelesen->GetBooleanOption(eaftFont_Bold));
    }

    // Every option taken out on screen: the row has no set of its own any more.
    TEAFormatOptionList* optionen = custom->Level().GetItemsByLevel(0);
    // The list shrinks with every deletion, so removing the first entry until none is left reaches
    // all of them. The pointer taken before the first save still leads to the set that mgr saves
    // next.
    while (optionen->Count() > 0)
        optionen->Delete(0);
    mgr.SaveCustomEAFormatierungen();
    EXPECT_EQ(zeilenSatz(), 0);
    TEAFormatierung alt;
    alt.GetPB()->SetStatusFilter({4, 9});
    // The record is looked up directly by its old key. A status other than 0 after Curr() means
    // that no such record was found.
    alt.SetKeyID(zeilenFormat);
    alt.GetPB()->Curr();
    EXPECT_NE(alt.GetPB()->status(), 0) << "the emptied set's record is gone";
    EXPECT_EQ(gespeicherteSpalten(), vorher);
}

TEST_F(EAGldAuswFormat, FlatLinesMergeTheBordersOfNeighboursAndAlignTheirCells)
{
    // LINKS and RECHTS both set a border on the edge they share, and LINKS has borders above and
    // below, so its cells also meet between the two lines. That gives a doubled border in both
    // directions.
    auto k = struktur("Kennzahlen");
    TEAGliederungEx* a = linie(k.get(), "A", "=1");
    linie(k.get(), "B", "=2");
    a->Rec().fEAFormatierung_ID = formatSatz(eafReihe, 81, {{0, eaftEinruecken, zahlText("4")}});
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("TEXT"));
    spalten.back()->Rec.SSpezialspalte_Nr(essBezeichnung);
    spalten.push_back(formatSpalte("LINKS", 82,
                                   {{1, eaftLineRight_Cnt, QStringLiteral("1")},
                                    {1, eaftLineRight_Width, zahlText("0.5")},
                                    {1, eaftLineTop_Cnt, QStringLiteral("1")},
                                    {1, eaftLineTop_Width, zahlText("0.5")},
                                    {1, eaftLineBottom_Cnt, QStringLiteral("1")},
                                    {1, eaftLineBottom_Width, zahlText("0.5")}}));
    spalten.push_back(formatSpalte("RECHTS", 83,
                                   {{1, eaftLineLeft_Cnt, QStringLiteral("1")},
                                    {1, eaftLineLeft_Width, zahlText("0.5")},
                                    {1, eaftAusrichtung, QStringLiteral("Z")}}));
    mgr.LoadGliederung(*k, std::move(spalten));
    rechnen();
    mgr.SetDruckFilterVisible(true);
    // Both passes read the same computed result. The unmerged pass comes first and shows the
    // borders as they were set, which makes the zeros of the second pass the effect of merging.
    for (const bool mischen : {false, true}) {
        SCOPED_TRACE(mischen ? "merged" : "as the result has them");
        auto liste = EAGldAuswCreateLinearList(mgr, 0, mischen);
        ASSERT_EQ(liste->Count(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const TEAGldAuswLinearColItmList& z = liste->GetItem(i)->Col;
            ASSERT_EQ(z.size(), 3u);
            EXPECT_EQ(z[2]->EAFormatMgr->GetIntegerOption(eaftLineLeft_Cnt), mischen ? 0 : 1) << "the left neighbour's right border stays";
            // The upper line keeps its top border even when merged, as no line stands above it. In
            // the second line it drops to 0, because the bottom border of the first already draws
            // that edge.
            EXPECT_EQ(z[1]->EAFormatMgr->GetIntegerOption(eaftLineTop_Cnt), mischen && i == 1 ? 0 : 1) << "the bottom border above stays";
            EXPECT_EQ(z[1]->EAFormatMgr->GetIntegerOption(eaftLineBottom_Cnt), 1);
            if (mischen) {
                // Merging also fills in alignments that the columns leave open: the label column
                // goes left, the value column right. RECHTS has a setting of its own, and that is
                // kept.
                EXPECT_EQ(z[0]->EAFormatMgr->GetAusrichtungOption(eaftAusrichtung), fauLinks);
                EXPECT_EQ(z[1]->EAFormatMgr->GetAusrichtungOption(eaftAusrichtung), fauRechts);
                EXPECT_EQ(z[2]->EAFormatMgr->GetAusrichtungOption(eaftAusrichtung), fauZentriert) << "an alignment of its own stays";
            }
        }
        // The result's own sets keep their borders.
        EXPECT_EQ(zeilen[QStringLiteral("B")]->Item(2)->GetFormatierung(effDaten)->GetIntegerOption(eaftLineLeft_Cnt), 1);
        // The indentation of the label cells is read after this call. Line A has 4 from its row
        // format, while B has no format and gets zero.
        liste->UpdateBezColWidth(180);
        EXPECT_EQ(liste->GetItem(0)->Col[0]->Einruecken_mm, C("4"));
        EXPECT_EQ(liste->GetItem(1)->Col[0]->Einruecken_mm, Currency());
    }
}

} // namespace
