// The stored evaluation and its text file on a real client database: an evaluation with its
// head texts, columns and own format sets written to a file and read into a new one comes back
// equal; a file of only a head line deletes the columns; short head lines and broken numbers;
// the next free codes; a column definition keeps no rows.

#include "app/evaluation/EAGldAuswDefinition.h"
#include "app/evaluation/tests/FormatSaetze.h"

#include "app/structures/EAGliederungEx.h"

#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/tests/MandantFixture.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>

#include <iterator>
#include <optional>
#include <vector>

namespace {

// The tests share one pattern: `beispiel` builds an evaluation and saves it, and the test loads it
// by its ID, changes it, saves it and loads it into a fresh object. Comparing through a fresh
// object, or through the bare records, shows what was really stored and not what is still in
// memory. The structure and the column format set are inserted before each test, as the example
// refers to both by ID.
class EAGldAuswDefinitionTest : public MandantFixture {
protected:
    // The position index 2 serves as the code of the structure. The definitions carry it beside
    // the ID, and the look-up by GUID takes it as its second argument.
    std::unique_ptr<TEAGliederung> guv = qktest::MandantTestDb::Insert<TEAGliederung>([](TEAGliederung& g) {
        g.SArt_Nr(gtGuV);
        g.fPosIndex = 2;
        g.fIstRoot = true;
        g.SBezeichnung(QStringLiteral("GuV"));
        g.SGUID(QStringLiteral("{00000000-0000-0000-0000-0000000000A2}"));
    });
    // GUID and template GUID differ in their first digit, so a test can tell which of the two a
    // column line in the file carries.
    std::unique_ptr<TEAFormatierung> spaltenSatz = qktest::MandantTestDb::Insert<TEAFormatierung>([](TEAFormatierung& f) {
        f.SFormatGruppe_Nr(eafSpalte);
        f.fCode = 7;
        f.SGUID(QStringLiteral("{00000000-0000-0000-0000-0000000000F7}"));
        f.SBase_GUID(QStringLiteral("{10000000-0000-0000-0000-0000000000F7}"));
    });

    // Values are passed as text whatever the option's type, such as "J" for bold and "255" for a
    // colour.
    static void option(TEAFormatierungEx& f, int level, TEAFormatOptionType typ, const char* wert)
    {
        TEAFormatOptionEx* o = f.FormatOption().Add();
        o->New();
        o->Rec()->fFuerLevel = level;
        o->Rec()->fOption = typ;
        o->Rec()->SWert(QString::fromLatin1(wert));
    }

    // An evaluation of the P&L with a description column and two value columns, the second
    // with a format set of its own; its head texts hold a default, an emptied text, a line break
    // and a tab.
    int32_t beispiel()
    {
        TEAGldAuswDefinition d;
        // `New` already makes the description column. The two value columns added below therefore
        // stand at the live positions 1 and 2, and the tests address them that way.
        d.New();
        TEAGldAuswertung& a = d.Rec();
        a.fEAGliederung_ID = guv->fID;
        a.fEAGliederung_Code = guv->fPosIndex;
        // The structure has to be set before this call, because codes are counted per structure.
        // The first evaluation of the structure gets 1.
        a.fCode = d.GetNextCode();
        a.SBezeichnung(QStringLiteral("Monatsbericht"));
        a.SDruckBezeichnung(QStringLiteral("Monatsbericht (Druck)"));
        // Page heading 2 has a default, so an empty text must be told apart from an untouched one.
        // Heading 1 is left alone and keeps its default for the opposite case.
        a.SUeberschrift2(QString());
        // The text holds the very characters that separate lines and fields in the file. Written
        // as they are, they would break the head line into pieces.
        a.SUeberschrift3(QStringLiteral("= \"Zeile 1\" +\r\n\"Zeile\t2\""));
        a.SProfitSummeText(QStringLiteral("= \"Profitcenter\""));
        a.fFilterAktiv = false;
        // A head line without these flags reads active and total sum as on and heading 4 as off.
        // The example uses the opposite values, so that a flag lost on the way through the file is
        // noticed.
        a.fAktiv = false;
        a.fGesamtsummeBeiKore = false;
        a.fUeberschrift4 = true;
        // Most settings differ between the two columns, so a field that is written for one column
        // and read into the other, or swapped with its neighbour, shows up in the comparison.
        for (int i = 0; i < 2; ++i) {
            auto s = std::make_unique<TEAGldAuswDefinition::TSpalte>();
            s->Rec = std::make_unique<TEAGldAuswSpalte>();
            TEAGldAuswSpalte& r = *s->Rec;
            r.Init();
            r.SBezeichnung(i == 0 ? QStringLiteral("Aktuell") : QStringLiteral("Vorjahr"));
            r.SMatchcode(i == 0 ? QStringLiteral("AKT") : QStringLiteral("VJ"));
            r.SFormel(i == 0 ? QString() : QStringLiteral("= AKT - 1"));
            // Headings 1 and 4 are set to exactly the column defaults. They look like entered
            // texts but must be stored as defaults, without a text record.
            r.SUeberschrift1(QStringLiteral("System.SpalteInfo.Bezeichnung"));
            // The first column has an emptied heading 2 and the second one a text with a tab, so
            // both the mark for empty and the replacement of tabs are used in column lines too.
            r.SUeberschrift2(i == 0 ? QString() : QStringLiteral("= \"zweite\tZeile\""));
            r.SUeberschrift3(QStringLiteral("= \"3\""));
            r.SUeberschrift4(QStringLiteral("=\"\""));
            r.fRelMonat_Von = -2 - i;
            r.fRelMonat_Bis = 1;
            r.fRelJahr = -i;
            r.fQuartalsweise = i == 1;
            r.fDatumDrucken = true;
            r.fFuerDruck = true;
            r.fFuerBildschirm = i == 0;
            r.fFuerExport = true;
            r.fFuerDiagramm = i == 1;
            r.SDatenArt(i == 0 ? QString() : QStringLiteral("B"));
            r.fEB_Soll = r.fSoll = true;
            r.fEB_Haben = i == 0;
            r.fHaben = true;
            r.fUmsatzBeiBestand = i == 1;
            r.SUmNachbuchungen_Nr(i == 0 ? eauOhneUmNach : eauNurUmNach);
            r.fKore_Fix = r.fKore_Buchhaltung = r.fKore_Waelzen = true;
            r.fKore_Variabel = r.fKore_Umlegen = i == 0;
            r.fKore_Haendisch = i == 1;
            // The second column refers to the shared format set and also gets a set of its own
            // below. The two are kept in different fields, `fEAFormatierung_ID` and
            // `fEACstFormatierung_ID`.
            r.fEAFormatierung_ID = i == 1 ? spaltenSatz->fID : 0;
            r.fFilterSpalte = i == 0;
            r.fHauptSpalte = i == 0;
            r.SSpezialspalte_Nr(i == 0 ? essWerte : essFormel);
            r.SZeitModus_Von_Nr(i == 0 ? easRelMonat1 : easRelJaenner);
            r.SZeitModus_Bis_Nr(i == 0 ? easRelVonMonat : easRelBisMonat);
            // The width with three decimals checks that no digits are lost on the way.
            r.fSpaltenbreiteDruck = Currency::FromString(i == 0 ? QStringLiteral("25.125") : QStringLiteral("30"));
            r.fZeitAusserhalbJahr = i == 1;
            r.fVorjahrRelJahresanf = i == 1;
            r.fEinzelnDrucken = i == 0;
            r.fEinzelnMitSumme = i == 0;
            // The first column gets the levels 1, 3 and 4 and the second 2, 3 and 3, so exchanging
            // two of these fields changes the line.
            r.fExtKstDatenLevel = 1 + i;
            r.fExtKtrDatenLevel = 3;
            r.fExtPrfDatenLevel = 4 - i;
            r.SExtKoreAusZeile_Nr(i == 0 ? eskKst : eskAusZeile);
            r.fExtPrfAusZeile = i == 1;
            r.fExtPrfMitSumme = r.fExtKstQuer = r.fExtKtrMitSumme = i == 0;
            r.fExtPrfQuer = r.fExtKstMitSumme = r.fExtKtrQuer = i == 1;
            // Two options on different levels make the format block in the file five lines long:
            // start, head of the set, two options, end.
            if (i == 1) {
                s->Format = std::make_unique<TEAFormatierungEx>();
                s->Format->New(eafSpalte);
                option(*s->Format, 0, eaftFont_Bold, "J");
                option(*s->Format, 2, eaftFont_Color, "255");
            }
            d.Spalten().push_back(std::move(s));
        }
        // The row refers to the root of the structure. Rows are not written to the text file, so
        // they are checked through the definition or the records instead.
        auto zeile = std::make_unique<TEAGldAuswDefinition::TZeile>();
        zeile->Rec = std::make_unique<TEAGldAuswZeile>();
        zeile->Rec->Init();
        zeile->Rec->fEAGliederung_ID = guv->fID;
        d.Zeilen().push_back(std::move(zeile));
        d.Save();
        // The ID is there only after the save.
        return d.Rec().fID;
    }

    // Loading anew before writing makes this the text of the stored evaluation. The load is
    // checked with EXPECT because ASSERT can stand only in functions that return nothing.
    static QStringList alsText(int32_t id)
    {
        TEAGldAuswDefinition d;
        EXPECT_TRUE(d.Load(id));
        return d.SaveToStrings();
    }

    qktest::TempFolder tmp;
};

TEST_F(EAGldAuswDefinitionTest, AnEvaluationWrittenToItsFileAndReadIntoANewOneComesBackEqual)
{
    const int32_t id = beispiel();
    TEAGldAuswDefinition quelle;
    ASSERT_TRUE(quelle.Load(id));
    ASSERT_EQ(quelle.Lebende().size(), 3u) << "the description column first, then the two columns";
    EXPECT_EQ(quelle.Lebende()[0]->Rec->LSpezialspalte_Nr(), essBezeichnung);
    // ASSERT, because the lines after it rely on the second value column having its own set.
    ASSERT_TRUE(quelle.Lebende()[2]->Format);
    EXPECT_EQ(optionenVon(quelle.Lebende()[2]->Rec->fEACstFormatierung_ID), 2) << "the own format set is stored with its options";
    const QString datei = tmp.file(QStringLiteral("spa.txt"));
    quelle.SaveToFile(datei);

    const QStringList text = quelle.SaveToStrings();
    ASSERT_EQ(text.size(), 1 + 3 + 5) << text.join(u'\n').toStdString();
    // Fields 2, 3 and 4 of the head line are the page headings 1, 2 and 3. They show the three
    // cases in turn: default, emptied, and a text with separators replaced.
    const QStringList kopf = text[0].split(u'\t');
    EXPECT_EQ(kopf[2], QString()) << "a text equal to its default is written empty";
    EXPECT_EQ(kopf[3], QStringLiteral("@EMPTY@")) << "an emptied text is marked";
    EXPECT_EQ(kopf[4], QStringLiteral("= \"Zeile 1\" +@@CRLF@@\"Zeile@@TAB@@2\""));
    EXPECT_EQ(text[4], QStringLiteral("@Start-CustomFormat"));
    EXPECT_EQ(text[8], QStringLiteral("@End-CustomFormat"));
    EXPECT_EQ(text[3].split(u'\t')[29], QStringLiteral("{10000000-0000-0000-0000-0000000000F7}")) << "a format set by its template";

    TEAGldAuswDefinition ziel;
    // The structure and the code are set by hand here before reading, since the target is a new
    // evaluation beside the example. The example holds code 1, so this one gets 2.
    ziel.New();
    ziel.Rec().fEAGliederung_ID = guv->fID;
    ziel.Rec().fEAGliederung_Code = guv->fPosIndex;
    ziel.Rec().fCode = ziel.GetNextCode();
    EXPECT_EQ(+ziel.Rec().fCode, 2);
    ziel.LoadFromFile(datei);
    ziel.Save();
    const QStringList wieder = alsText(ziel.Rec().fID);
    ASSERT_EQ(wieder.size(), text.size());
    // The own format set's head names its own GUID, which the copy's set does not share.
    for (qsizetype i = 0; i < text.size(); ++i)
        EXPECT_EQ(wieder[i].section(u'\t', i == 5 ? 1 : 0).toStdString(), text[i].section(u'\t', i == 5 ? 1 : 0).toStdString()) << "line " << i;
    // Equal texts alone could hide an error made the same way in both directions, so the loaded
    // values are also compared with what the example entered.
    TEAGldAuswDefinition gelesen;
    ASSERT_TRUE(gelesen.Load(ziel.Rec().fID));
    EXPECT_EQ(gelesen.Rec().LUeberschrift3(), QStringLiteral("= \"Zeile 1\" +\r\n\"Zeile\t2\"")) << "line break and tab survive";
    EXPECT_EQ(gelesen.Rec().LUeberschrift2(), QString());
    // The file carries the template GUID and reading turns it back into the ID of the format set
    // in this database.
    EXPECT_EQ(gelesen.Lebende()[2]->Rec->fEAFormatierung_ID, spaltenSatz->fID);
    EXPECT_NE(gelesen.Lebende()[2]->Rec->fEACstFormatierung_ID, quelle.Lebende()[2]->Rec->fEACstFormatierung_ID)
        << "the copy has a format set of its own";
    EXPECT_EQ(optionenVon(gelesen.Lebende()[2]->Rec->fEACstFormatierung_ID), 2);
}

TEST_F(EAGldAuswDefinitionTest, AFileOfOnlyAHeadLineDeletesTheColumnsAndKeepsTheHead)
{
    const int32_t id = beispiel();
    TEAGldAuswDefinition d;
    ASSERT_TRUE(d.Load(id));
    // The ID is kept before the columns go, as it could not be asked from the definition
    // afterwards.
    const int32_t eigenesFormat = d.Lebende()[2]->Rec->fEACstFormatierung_ID;
    // A file without column lines means no columns, not unchanged columns. Even the description
    // column is gone until the next load.
    d.LoadFromStrings({d.SaveToStrings().first()});
    EXPECT_TRUE(d.Lebende().empty());
    d.Save();
    TEAGldAuswDefinition wieder;
    ASSERT_TRUE(wieder.Load(id));
    // Loading supplies a description column when none is stored. Its ID 0 shows that it exists in
    // memory and has not been saved.
    ASSERT_EQ(wieder.Lebende().size(), 1u) << "only the description column an evaluation always has";
    EXPECT_EQ(wieder.Lebende()[0]->Rec->fID, 0) << "made anew, not stored";
    EXPECT_EQ(wieder.Rec().LBezeichnung(), QStringLiteral("Monatsbericht"));
    EXPECT_FALSE(wieder.Rec().fAktiv);
    EXPECT_EQ(optionenVon(eigenesFormat), 0) << "the removed column's own format set went with it";
}

// Returns the definition, so that making it new and reading the strings fit into one expression.
TEAGldAuswDefinition* neu(TEAGldAuswDefinition& d)
{
    d.New();
    return &d;
}

TEST_F(EAGldAuswDefinitionTest, AShortHeadLineReadsTheMissingFlagsAsTheirDefaults)
{
    struct Fall {
        const char* zeile;
        bool aktiv, summe, filter, ue4;
    };
    // The first line ends after field 4, so all four flags are missing. The second has Y in the
    // fields 5 and 15 and N in 10 and 14, which turns each of the four flags to the opposite. The
    // texts are empty in both lines, so the checks on them hold for both.
    const Fall faelle[] = {
        {"Y\tKurz\t\t\t", true, true, false, false},
        {"Y\tLang\t\t\t\tY\t\t\t\t\tN\t\t\t\tN\tY", false, false, true, true},
    };
    for (const Fall& f : faelle) {
        TEAGldAuswDefinition d;
        neu(d)->LoadFromStrings({QString::fromLatin1(f.zeile)});
        EXPECT_EQ(bool(d.Rec().fAktiv), f.aktiv) << f.zeile;
        EXPECT_EQ(bool(d.Rec().fGesamtsummeBeiKore), f.summe) << f.zeile;
        EXPECT_EQ(bool(d.Rec().fFilterAktiv), f.filter) << f.zeile;
        EXPECT_EQ(bool(d.Rec().fUeberschrift4), f.ue4) << f.zeile;
        EXPECT_TRUE(d.Rec().LUeberschrift1().startsWith(QStringLiteral("= System.AuswertungInfo.Bezeichnung"))) << "empty gives the default";
        EXPECT_EQ(d.Rec().LGesamtsummeText(), QStringLiteral("= \"Gesamtsumme\""));
        // The profit centre text has no default to fall back on, so an empty field stays empty
        // here.
        EXPECT_EQ(d.Rec().LProfitSummeText(), QString()) << "no default";
    }
}

TEST_F(EAGldAuswDefinitionTest, ABrokenNumberAbortsAndTheColumnsReadBeforeKeepTheirValues)
{
    TEAGldAuswDefinition d;
    ASSERT_TRUE(d.Load(beispiel()));
    QStringList text = d.SaveToStrings();
    QStringList f = text[2].split(u'\t');
    f[1] = QStringLiteral("Neu gelesen");
    text[2] = f.join(u'\t');
    // Each of these fields of the second value column holds a number. They are broken one at a
    // time, so that a field read without a check cannot hide behind another one that throws.
    for (int feld : {7, 8, 9, 35, 43, 47, 51}) {
        QStringList z = text;
        QStringList g = z[3].split(u'\t');
        g[feld] = QStringLiteral("x1");
        z[3] = g.join(u'\t');
        // A fresh definition for each field, loaded from the unchanged database. The failed
        // reading is never saved, so the next round starts from the stored columns again.
        TEAGldAuswDefinition e;
        ASSERT_TRUE(e.Load(d.Rec().fID));
        EXPECT_THROW(e.LoadFromStrings(z), EConvertError) << "field " << feld;
        // Reading does not roll back: the column before the broken line already has its new name
        // in memory. A caller that catches the error must not save the definition as if nothing
        // had been read.
        EXPECT_EQ(e.Lebende()[1]->Rec->LBezeichnung(), QStringLiteral("Neu gelesen")) << "field " << feld;
    }
    TEAGldAuswDefinition e;
    ASSERT_TRUE(e.Load(d.Rec().fID));
    // The block names no column itself and belongs to the column line before it. Directly after
    // the head line there is none, and the reading stops with the same kind of error as for a
    // broken number.
    EXPECT_THROW(e.LoadFromStrings({text[0], QStringLiteral("@Start-CustomFormat"), text[5], QStringLiteral("@End-CustomFormat")}),
                 EConvertError)
        << "a format block before any column";
}

TEST_F(EAGldAuswDefinitionTest, NextCodesCountPerStructureAndAmongColumnDefinitions)
{
    TEAGldAuswDefinition a;
    a.New();
    a.Rec().fEAGliederung_ID = guv->fID;
    a.Rec().fEAGliederung_Code = guv->fPosIndex;
    EXPECT_EQ(a.GetNextCode(), 1) << "a structure without evaluations";
    // A gap shows how the next code is found: with only code 5 stored the answer is 6, the highest
    // code plus one, and not the lowest free one.
    a.Rec().fCode = 5;
    a.Save();
    TEAGldAuswDefinition b;
    b.New();
    b.Rec().fEAGliederung_ID = guv->fID;
    b.Rec().fEAGliederung_Code = guv->fPosIndex;
    EXPECT_EQ(b.GetNextCode(), 6);
    TEAGldAuswDefinition s;
    s.New();
    // Column definitions have a count of their own. The codes 5 of the structure's evaluation do
    // not matter here, and the first one gets 1.
    s.InitSpaltendefinition();
    EXPECT_EQ(s.GetNextCode(), 1) << "the first column definition";
    s.Rec().fCode = 1;
    s.Save();
    TEAGldAuswDefinition t;
    t.New();
    t.InitSpaltendefinition();
    EXPECT_EQ(t.GetNextCode(), 2);
    // A column definition is found again by its GUID. An unknown GUID gives 0 and no error.
    EXPECT_EQ(TEAGldAuswDefinition::ImportItSpaltenDef(s.Rec().LGUID()), s.Rec().fID);
    EXPECT_EQ(TEAGldAuswDefinition::ImportItSpaltenDef(QStringLiteral("{NICHT-DA}")), 0);
}

TEST_F(EAGldAuswDefinitionTest, TextsAreStoredEmptyAsTheirDefaultAndMarkedWhenEmptied)
{
    const int32_t id = beispiel();
    // A new definition that is never saved supplies the default texts, so the test need not repeat
    // their wording.
    TEAGldAuswDefinition standard;
    standard.New();
    const TEAGldAuswDefinition::TSpalte& standardSpalte = *standard.Lebende()[0];

    // The database: a default keeps no text record, an emptied text is marked, others stay.
    {
        // The bare record is read instead of the definition, because loading a definition already
        // turns the marks and missing texts back.
        TEAGldAuswertung a;
        a.SetKeyID(id);
        a.GetPB()->Curr();
        // A text ID of 0 means that no text record is kept for the default.
        EXPECT_EQ(+a.fUeberschr1Daten_ID, 0);
        EXPECT_EQ(a.LUeberschrift2(), QStringLiteral("@EMPTY@"));
        EXPECT_EQ(a.LUeberschrift3(), QStringLiteral("= \"Zeile 1\" +\r\n\"Zeile\t2\""));
        EXPECT_EQ(+a.fGesamtsummeDaten_ID, 0);
        EXPECT_EQ(+a.fKoreInfoDaten_ID, 0);
        EXPECT_EQ(a.LProfitSummeText(), QStringLiteral("= \"Profitcenter\""));
        TEAGldAuswSpalte s;
        s.GetPB()->SetStatusFilter({4, 9});
        // Without this flag the test would pass if the loop never met the column, since the checks
        // inside it would not run.
        bool gefunden = false;
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (int32_t(s.fEAGldAuswertung_ID) == id && s.LMatchcode() == QLatin1String("AKT")) {
                gefunden = true;
                EXPECT_EQ(+s.fFormelDaten_ID, 0);
                EXPECT_EQ(+s.fUeberschr1Daten_ID, 0);
                EXPECT_EQ(s.LUeberschrift2(), QStringLiteral("@EMPTY@"));
                EXPECT_EQ(s.LUeberschrift3(), QStringLiteral("= \"3\""));
                EXPECT_EQ(+s.fUeberschr4Daten_ID, 0);
            }
        EXPECT_TRUE(gefunden);
    }

    // Loaded, the defaults are back and the emptied texts empty; the engine reads the same.
    TEAGldAuswDefinition d;
    ASSERT_TRUE(d.Load(id));
    EXPECT_EQ(d.Rec().LUeberschrift1(), standard.Rec().LUeberschrift1());
    EXPECT_EQ(d.Rec().LUeberschrift2(), QString());
    EXPECT_EQ(d.Rec().LGesamtsummeText(), standard.Rec().LGesamtsummeText());
    EXPECT_EQ(d.Rec().LKoreInfoText(), standard.Rec().LKoreInfoText());
    ASSERT_EQ(d.Lebende().size(), 3u);
    TEAGldAuswSpalte& akt = *d.Lebende()[1]->Rec;
    EXPECT_EQ(akt.LUeberschrift1(), standardSpalte.Rec->LUeberschrift1());
    EXPECT_EQ(akt.LUeberschrift2(), QString());
    EXPECT_EQ(akt.LUeberschrift4(), standardSpalte.Rec->LUeberschrift4());
    TEAGldAuswertungEx ex;
    ASSERT_TRUE(ex.Load(id));
    // The arrays count from 0, so heading 1 is at index 0 and the emptied heading 2 at index 1. A
    // mark left standing in either reader would be printed as text.
    EXPECT_EQ(ex.SeitenUeberschrift[0], standard.Rec().LUeberschrift1());
    EXPECT_EQ(ex.SeitenUeberschrift[1], QString());
    EXPECT_EQ(ex.GesamtsummeText, standard.Rec().LGesamtsummeText());
    ASSERT_EQ(ex.Spalten.size(), 3u);
    EXPECT_EQ(ex.Spalten[1]->Ueberschrift[0], standardSpalte.Rec->LUeberschrift1());
    EXPECT_EQ(ex.Spalten[1]->Ueberschrift[1], QString());

    // Saved again after a load nothing changes in the stored form; a heading set to its default
    // loses its text record.
    d.Rec().SUeberschrift3(standard.Rec().LUeberschrift3());
    d.Save();
    {
        TEAGldAuswertung a;
        a.SetKeyID(id);
        a.GetPB()->Curr();
        EXPECT_EQ(a.LUeberschrift2(), QStringLiteral("@EMPTY@"));
        EXPECT_EQ(+a.fUeberschr3Daten_ID, 0);
        // An evaluation of an earlier version holds the older default of page heading 3.
        a.SUeberschrift3(QStringLiteral("= System.ZeileInfo.ProfitcenterInfo | System.ZeileInfo.KoreInfo"));
        a.GetPB()->Update();
    }
    TEAGldAuswDefinition alt;
    ASSERT_TRUE(alt.Load(id));
    // Loading treats the older default like an untouched text and shows the current one. The next
    // save then stores it as a default, without a text record.
    EXPECT_EQ(alt.Rec().LUeberschrift3(), standard.Rec().LUeberschrift3());
    alt.Save();
    // Saving converts texts to their stored form, such as @EMPTY@ for heading 2. The definition
    // must go on holding the plain texts, or a user would see the mark and a second save would
    // write it as content.
    EXPECT_EQ(alt.Rec().LUeberschrift1(), standard.Rec().LUeberschrift1()) << "in memory the texts stay as edited";
    EXPECT_EQ(alt.Rec().LUeberschrift2(), QString());
    TEAGldAuswertung a;
    a.SetKeyID(id);
    a.GetPB()->Curr();
    EXPECT_EQ(+a.fUeberschr3Daten_ID, 0);
}

TEST_F(EAGldAuswDefinitionTest, AColumnDefinitionLosesTheRowsStoredWithIt)
{
    const int32_t id = beispiel();
    {
        TEAGldAuswertung a;
        a.SetKeyID(id);
        a.GetPB()->Curr();
        // The flag is set on the stored record, past the definition, so the row stays in the
        // database as it was. That gives a column definition that still has a row.
        a.fSpaltendefinition = true;
        a.GetPB()->Update();
    }
    TEAGldAuswDefinition d;
    ASSERT_TRUE(d.Load(id));
    // Loading already leaves the row out. The save after it has to remove the stored row as well,
    // although the definition no longer shows it, and the count over the bare records checks that.
    EXPECT_TRUE(d.Zeilen().empty());
    d.Save();
    TBaseEAGldAuswZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    // Goes through the records until the status is no longer 0 and counts those of this
    // evaluation.
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        n += z.fEAGldAuswertung_ID == id;
    EXPECT_EQ(n, 0);
}

TEST_F(EAGldAuswDefinitionTest, AModelCopyWritesTextsAndFormatSetsOfItsOwn)
{
    const int32_t id = beispiel();
    // Taken before the copy is made and compared after its save. If the copy still shared a text
    // record or the format set, the edits below would appear in the source.
    const QStringList quelleText = alsText(id);
    TEAGldAuswDefinition kopie;
    ASSERT_TRUE(kopie.Load(id));
    const QString guid = kopie.Rec().LGUID();
    const int32_t quellFormat = kopie.Lebende()[2]->Rec->fEACstFormatierung_ID;
    // After this call the loaded definition stands for a new evaluation: the save gives it another
    // ID, another GUID and the next code, here 2, and leaves the source where it is.
    kopie.PrepareModel();
    // The copy's texts are edited and emptied, and its format set loses an option.
    kopie.Rec().SUeberschrift3(QStringLiteral("= \"Kopie\""));
    // One text is replaced, one emptied in the head and one emptied in a column, so sharing would
    // show for changed as well as for removed texts.
    kopie.Rec().SProfitSummeText(QString());
    kopie.Lebende()[1]->Rec->SUeberschrift3(QString());
    // The set has two options. After the save the copy's set must have one and the source's still
    // two.
    kopie.Lebende()[2]->Format->FormatOption().GetItemAlive(0)->Delete();
    kopie.Save();
    EXPECT_NE(kopie.Rec().fID, id);
    EXPECT_NE(kopie.Rec().LGUID(), guid);
    EXPECT_EQ(+kopie.Rec().fCode, 2) << "the next code of the structure";
    EXPECT_EQ(alsText(id), quelleText) << "the source keeps its texts and format set";
    EXPECT_EQ(optionenVon(quellFormat), 2);
    TEAGldAuswDefinition wieder;
    ASSERT_TRUE(wieder.Load(kopie.Rec().fID));
    EXPECT_EQ(wieder.Rec().LUeberschrift3(), QStringLiteral("= \"Kopie\""));
    ASSERT_EQ(wieder.Lebende().size(), 3u);
    EXPECT_NE(wieder.Lebende()[2]->Rec->fEACstFormatierung_ID, quellFormat);
    EXPECT_EQ(optionenVon(wieder.Lebende()[2]->Rec->fEACstFormatierung_ID), 1);
    // The rows are copied too and keep their structure.
    ASSERT_EQ(wieder.Zeilen().size(), 1u);
    EXPECT_EQ(wieder.Zeilen()[0]->Rec->fEAGliederung_ID, guv->fID);
}

TEST_F(EAGldAuswDefinitionTest, AReferencedColumnDefinitionGivesItsColumnsAndItsProposals)
{
    const int32_t id = beispiel();
    TEAGldAuswDefinition def;
    ASSERT_TRUE(def.Load(id));
    // The stored example itself becomes the column definition, with its columns, texts and format
    // sets.
    def.InitSpaltendefinition();
    def.Rec().fCode = 1;
    def.Rec().SGesamtsummeText(QStringLiteral("= \"Summe aller\""));
    def.Save();
    // The head line is cut off, so what remains are the lines of the columns and their format
    // block.
    const QStringList spaltenDerDefinition = def.SaveToStrings().mid(1);

    TEAGldAuswDefinition a;
    a.New();
    a.Rec().fEAGliederung_ID = guv->fID;
    a.Rec().fEAGliederung_Code = guv->fPosIndex;
    a.Rec().fCode = 4;
    // The reference makes the definition with this ID the source for both copying steps below. The
    // flag is set to true to make its change to false visible.
    a.Rec().fSpaltenAusGldAusw_ID = id;
    a.Rec().fGesamtsummeBeiKore = true;
    a.Rec().SUeberschrift1(QStringLiteral("= \"eigene\""));
    // Flags are taken over in any case, texts only where the evaluation still has its default or
    // nothing. So the own heading 1 stays, while the total text and the empty profit centre text
    // are replaced.
    a.VorschlaegeAusSpaltenAusGldAuswertungKopieren();
    EXPECT_FALSE(a.Rec().fFilterAktiv);
    EXPECT_FALSE(a.Rec().fGesamtsummeBeiKore);
    EXPECT_EQ(a.Rec().LUeberschrift1(), QStringLiteral("= \"eigene\"")) << "a text of its own stays";
    EXPECT_EQ(a.Rec().LGesamtsummeText(), QStringLiteral("= \"Summe aller\"")) << "a default is taken over";
    EXPECT_EQ(a.Rec().LProfitSummeText(), QStringLiteral("= \"Profitcenter\""));
    // Must come after the proposals, because it brings the columns over and then sets the
    // reference to 0, which leaves nothing to take proposals from.
    a.SpaltenAusExtGldAuswertungKopieren();
    EXPECT_EQ(a.Rec().fSpaltenAusGldAusw_ID, 0);
    a.Save();
    TEAGldAuswDefinition wieder;
    ASSERT_TRUE(wieder.Load(a.Rec().fID));
    QStringList spalten = wieder.SaveToStrings().mid(1);
    // With the head line gone each line stands one place earlier than in the file, so the head of
    // the own format set is at 4. Its first field, the GUID, is left out of the comparison as the
    // sets are different ones.
    ASSERT_EQ(spalten.size(), spaltenDerDefinition.size()) << spalten.join(u'\n').toStdString();
    for (qsizetype i = 0; i < spalten.size(); ++i)
        EXPECT_EQ(spalten[i].section(u'\t', i == 4 ? 1 : 0).toStdString(), spaltenDerDefinition[i].section(u'\t', i == 4 ? 1 : 0).toStdString())
            << "line " << i;
    EXPECT_NE(wieder.Lebende()[2]->Rec->fEACstFormatierung_ID, def.Lebende()[2]->Rec->fEACstFormatierung_ID);
}

TEST_F(EAGldAuswDefinitionTest, TheColumnsSayWhichDimensionsTheyFix)
{
    // Two kinds of answers are tested. The first three say something about every column, so they
    // are true with no columns and one column can make them false. The last two ask whether there
    // is at least one such column, so they are false with no columns. One column on accounts and
    // one on eskKst thus gives `nurSachkonto` false but both of the last two true.
    struct Fall {
        std::vector<std::pair<TEAGldSpalteMitKstKtr, bool>> spalten; // dimension, profit centre from the row
        bool nurSachkonto, koreFix, profitFix, einSachkonto, einKore;
    };
    const Fall faelle[] = {
        {{}, true, true, true, false, false},
        {{{eskSachkonto, false}}, true, true, true, true, false},
        {{{eskSachkonto, false}, {eskKst, false}}, false, true, true, true, true},
        {{{eskKoart, true}}, false, true, false, false, true},
        {{{eskAusZeile, false}, {eskKtr, false}}, false, false, true, false, true},
    };
    for (size_t i = 0; i < std::size(faelle); ++i) {
        const Fall& f = faelle[i];
        TEAGldAuswDefinition d;
        d.New();
        // The description column reads nothing and counts for nothing.
        d.Lebende()[0]->Rec->SExtKoreAusZeile_Nr(eskKst);
        for (auto [art, prf] : f.spalten) {
            auto s = std::make_unique<TEAGldAuswDefinition::TSpalte>();
            s->Rec = std::make_unique<TEAGldAuswSpalte>();
            s->Rec->Init();
            s->Rec->SExtKoreAusZeile_Nr(art);
            s->Rec->fExtPrfAusZeile = prf;
            d.Spalten().push_back(std::move(s));
        }
        // The argument false asks for the definition's own columns, even when it refers to a
        // column definition.
        const auto k = d.FillHasFixKoreSachkontoProfitcenter(false);
        EXPECT_EQ(k.NurSachkonto, f.nurSachkonto) << i;
        EXPECT_EQ(k.KoreFix, f.koreFix) << i;
        EXPECT_EQ(k.ProfitFix, f.profitFix) << i;
        EXPECT_EQ(k.EinSachkontoFix, f.einSachkonto) << i;
        EXPECT_EQ(k.EinKoreFix, f.einKore) << i;
    }
    // An evaluation answers for the column definition whose columns it takes.
    TEAGldAuswDefinition def;
    def.New();
    def.InitSpaltendefinition();
    def.Rec().fCode = 1;
    auto s = std::make_unique<TEAGldAuswDefinition::TSpalte>();
    s->Rec = std::make_unique<TEAGldAuswSpalte>();
    s->Rec->Init();
    s->Rec->SExtKoreAusZeile_Nr(eskKtr);
    def.Spalten().push_back(std::move(s));
    // Has to be saved before the next definition can refer to it, as the reference is an ID and is
    // resolved from the database.
    def.Save();
    TEAGldAuswDefinition a;
    a.New();
    a.Rec().fSpaltenAusGldAusw_ID = def.Rec().fID;
    // With true the columns of the referenced definition answer, here the one on eskKtr. The
    // evaluation itself has its description column and nothing else.
    EXPECT_TRUE(a.FillHasFixKoreSachkontoProfitcenter(true).EinKoreFix);
    EXPECT_FALSE(a.FillHasFixKoreSachkontoProfitcenter(false).EinKoreFix) << "its own columns fix nothing";
}

TEST_F(EAGldAuswDefinitionTest, ARowReadsAccountsOrCostAccountingByItsColumnsAndItsDataSelection)
{
    // The row's selection counts only where the column leaves the dimension to the row. With
    // eskAusZeile and no selection accounts are read, with eskKst in the row it is cost
    // accounting. In the last case the column is fixed on eskKoart and the row's eskSachkonto
    // changes nothing.
    struct Fall {
        TEAGldSpalteMitKstKtr spalte;
        std::optional<TEAGldSpalteMitKstKtr> zeile; // the row's data selection
        const char* ue4;
        bool kore, sachkonto, ue4Gesetzt;
    };
    const Fall faelle[] = {
        {eskSachkonto, std::nullopt, "=\"\"", false, true, false},
        {eskAusZeile, std::nullopt, "", false, true, false},
        {eskAusZeile, eskKst, "= \"Kst\"", true, false, true},
        {eskKoart, eskSachkonto, "=\"\"", true, false, false},
    };
    for (size_t i = 0; i < std::size(faelle); ++i) {
        const Fall& f = faelle[i];
        TEAGldAuswDefinition d;
        d.New();
        // The description column has a heading 4 in all cases. If it were counted, the three cases
        // that expect none would fail.
        d.Lebende()[0]->Rec->SUeberschrift4(QStringLiteral("= \"nicht gezählt\""));
        auto s = std::make_unique<TEAGldAuswDefinition::TSpalte>();
        s->Rec = std::make_unique<TEAGldAuswSpalte>();
        s->Rec->Init();
        s->Rec->SExtKoreAusZeile_Nr(f.spalte);
        // An empty text and the formula for an empty text both count as no heading 4.
        s->Rec->SUeberschrift4(QString::fromUtf8(f.ue4));
        d.Spalten().push_back(std::move(s));
        TEAGldAuswDefinition::TZeile z;
        // `ZeilenDaten` makes the selection when it is first asked for. Calling it in the first
        // two cases would give the row a selection and spoil the case without one.
        if (f.zeile)
            d.ZeilenDaten(z).SExtKoreAusZeile_Nr(*f.zeile);
        const auto a = d.FillHasKoreSachkonto(z);
        EXPECT_EQ(a.hasKore, f.kore) << i;
        EXPECT_EQ(a.hasSachkonto, f.sachkonto) << i;
        EXPECT_EQ(a.hasUeberschrift4, f.ue4Gesetzt) << i;
    }
    TEAGldAuswDefinition d;
    d.New();
    TEAGldAuswDefinition::TZeile z;
    // The name is filled in when the selection is made. The second call must give the same object,
    // or settings made through the first one would be lost.
    EXPECT_EQ(d.ZeilenDaten(z).LBezeichnung(), QStringLiteral("Datenauswahl für Zeile"));
    EXPECT_EQ(&d.ZeilenDaten(z), z.Daten.get()) << "made once";
}

TEST_F(EAGldAuswDefinitionTest, AnEvaluationOfAStructureIsFoundByItsGUIDOrItsTemplate)
{
    const int32_t id = beispiel();
    TEAGldAuswertung a;
    a.SetKeyID(id);
    a.GetPB()->Curr();
    // Stored in lower case and searched in upper case, so the look-up must not depend on the
    // spelling.
    a.SGUID(QStringLiteral("{abcdef00-0000-0000-0000-000000000001}"));
    a.SBase_GUID(QStringLiteral("{abcdef00-0000-0000-0000-0000000000b1}"));
    a.GetPB()->Update();
    // The evaluation's own GUID and the GUID of its template both lead to it. The structure's code
    // is part of the search, and with another code the result is 0.
    EXPECT_EQ(TEAGldAuswDefinition::FindImportItSpalten(QStringLiteral("{ABCDEF00-0000-0000-0000-000000000001}"), guv->fPosIndex), id);
    EXPECT_EQ(TEAGldAuswDefinition::FindImportItSpalten(QStringLiteral("{ABCDEF00-0000-0000-0000-0000000000B1}"), guv->fPosIndex), id);
    EXPECT_EQ(TEAGldAuswDefinition::FindImportItSpalten(QStringLiteral("{ABCDEF00-0000-0000-0000-000000000001}"), guv->fPosIndex + 1), 0)
        << "another structure's evaluations";
    TEAGldAuswertung wieder;
    wieder.SetKeyID(id);
    wieder.GetPB()->Curr();
    EXPECT_EQ(wieder.LGUID(), QStringLiteral("{ABCDEF00-0000-0000-0000-000000000001}")) << "stored again in upper case";

    TEAGldAuswDefinition d;
    ASSERT_TRUE(d.Load(id));
    ASSERT_EQ(d.Zeilen().size(), 1u);
    // Simulates a row that has lost its structure. The update gives it the one named in the head
    // of the definition.
    d.Zeilen()[0]->Rec->fEAGliederung_ID = 0;
    d.UpdateEAGliederungToZeilen();
    EXPECT_EQ(d.Zeilen()[0]->Rec->fEAGliederung_ID, guv->fID);
}

TEST_F(EAGldAuswDefinitionTest, ThePrintFormTravelsByCodeAndOriginAndIsFoundDownToTheStandard)
{
    // Inserts a form and returns its ID. The record object is gone after the call, the stored form
    // stays.
    auto formular = [](int code, TFormularHerkunft h) {
        return qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                   f.fListen_ID = 108;
                   f.fCode = code;
                   f.SHerkunft_Nr(h);
                   f.SVariante(QStringLiteral("Form %1").arg(code));
               })->fID;
    };
    const int32_t standard = formular(5, fhStandard);
    const int32_t eigenes = formular(7, fhSpezifisch);
    TEAGldAuswDefinition d;
    ASSERT_TRUE(d.Load(beispiel()));
    d.Rec().fDruck_Formular_ID = eigenes;
    const QStringList kopf = d.SaveToStrings().first().split(u'\t');
    // Fields 6 and 7 carry the code and a short text for the origin in place of the ID.
    EXPECT_EQ(kopf[6], QStringLiteral("7"));
    EXPECT_EQ(kopf[7], QStringLiteral("Spe"));
    struct Fall {
        const char *code, *herkunft;
        int32_t erwartet;
    };
    // The search starts at the given origin and goes down to the standard: code 5 with Glo, or
    // without an origin, finds the standard form. It does not go up, so code 7 with Std misses the
    // specific form. A code that does not exist gives 0, and so does one that is no number, which
    // here does not abort the reading as it does in a column line.
    for (const Fall& f : {Fall {"7", "Spe", eigenes}, Fall {"5", "Glo", standard}, Fall {"5", "", standard}, Fall {"7", "Std", 0},
                          Fall {"9", "Spe", 0}, Fall {"x", "Spe", 0}}) {
        QStringList k = kopf;
        k[6] = QString::fromLatin1(f.code);
        k[7] = QString::fromLatin1(f.herkunft);
        TEAGldAuswDefinition e;
        e.New();
        e.LoadFromStrings({k.join(u'\t')});
        EXPECT_EQ(e.Rec().fDruck_Formular_ID, f.erwartet) << f.code << " " << f.herkunft;
    }
}

TEST_F(EAGldAuswDefinitionTest, ACostTypeFilterNeedsACostTypeLineInTheFirstRowsStructure)
{
    TEAGldAuswDefinition d;
    ASSERT_TRUE(d.Load(beispiel()));
    // The structure has just its root so far. The same definition is asked again after each insert
    // without being loaded anew, so the answer has to come from the stored structure at that
    // moment.
    EXPECT_FALSE(d.KoartFilterErlaubt());
    const auto summe = qktest::MandantTestDb::Insert<TEAGliederung>([&](TEAGliederung& g) {
        g.SArt_Nr(gtGuV);
        g.fRoot_ID = guv->fID;
        g.fVorgaenger_ID = guv->fID;
        g.fPosIndex = 101;
        g.SGUID(QStringLiteral("{00000000-0000-0000-0000-000000000101}"));
        g.SLinearSort(QStringLiteral("0101"));
        g.SBezeichnung(QStringLiteral("Summe"));
    });
    EXPECT_FALSE(d.KoartFilterErlaubt());
    qktest::MandantTestDb::Insert<TEAGliederung>([&](TEAGliederung& g) {
        g.SArt_Nr(gtGuV);
        g.fRoot_ID = guv->fID;
        // The line hangs below the sum and not directly below the root, so a search through the
        // root's children alone would miss it.
        g.fVorgaenger_ID = summe->fID;
        g.SExtDatenArt_Nr(eaaKoartGld);
        g.fPosIndex = 102;
        g.SGUID(QStringLiteral("{00000000-0000-0000-0000-000000000102}"));
        g.SLinearSort(QStringLiteral("01010102"));
        g.SBezeichnung(QStringLiteral("Kostenarten"));
    });
    EXPECT_TRUE(d.KoartFilterErlaubt()) << "at any depth";
    // Without a row there is no structure to look in, and the answer is no.
    TEAGldAuswDefinition ohneZeilen;
    ohneZeilen.New();
    EXPECT_FALSE(ohneZeilen.KoartFilterErlaubt());
}

} // namespace

namespace {

// Lists the live columns in their order, the description column included. Deleted columns do not
// appear.
QStringList matchcodes(const TEAGldAuswDefinition& d)
{
    QStringList m;
    for (const TEAGldAuswDefinition::TSpalte* s : d.Lebende())
        m << s->Rec->LMatchcode();
    return m;
}

} // namespace

TEST_F(EAGldAuswDefinitionTest, CopiedColumnsFollowTheLastChosenWithMatchcodesAndTextsOfTheirOwn)
{
    const int32_t id = beispiel();
    // `auswahl` holds live positions in the order they were chosen, `kopien` the positions of the
    // copies. The copies go behind the rearmost chosen column, in the order of the choice. For 2,
    // 1 that is behind position 2, with VJ_2 at 3 and AKT_2 at 4. VJ_2 is made first there, before
    // AKT_2 exists, and its formula goes on naming AKT.
    struct Fall {
        std::vector<int> auswahl;
        std::vector<int> kopien;
        QStringList danach;
        QString formelVJ2;
    };
    // Copies refer to the copies made before them in the same action, not to later ones.
    const Fall faelle[] = {
        {{1, 2}, {3, 4}, {"BEZEICHNUNG", "AKT", "VJ", "AKT_2", "VJ_2"}, "= AKT_2 - 1"},
        {{2, 1}, {3, 4}, {"BEZEICHNUNG", "AKT", "VJ", "VJ_2", "AKT_2"}, "= AKT - 1"},
        {{2}, {3}, {"BEZEICHNUNG", "AKT", "VJ", "VJ_2"}, "= AKT - 1"},
        {{1}, {2}, {"BEZEICHNUNG", "AKT", "AKT_2", "VJ"}, QString()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.danach.join(u' ').toStdString());
        TEAGldAuswDefinition d;
        ASSERT_TRUE(d.Load(id));
        EXPECT_EQ(d.Kopieren(f.auswahl), f.kopien);
        EXPECT_EQ(matchcodes(d), f.danach);
        // The last case makes no VJ_2, so its empty formula is never compared.
        for (const TEAGldAuswDefinition::TSpalte* s : d.Lebende())
            if (s->Rec->LMatchcode() == QLatin1String("VJ_2"))
                EXPECT_EQ(s->Rec->LFormel(), f.formelVJ2);
        EXPECT_TRUE(d.Kopieren({7}).empty()) << "no live column there";
    }
    // A trailing number is counted up past every live matchcode; a free one stays.
    TEAGldAuswDefinition d;
    ASSERT_TRUE(d.Load(id));
    // With U1 and U2 both in use, a copy of U1 skips U2 and becomes U3. A matchcode without a
    // number gets _2. Upper and lower case count as equal in the comparison, yet the copy keeps
    // the spelling it was given.
    d.GetItemAlive(1)->Rec->SMatchcode(QStringLiteral("U1"));
    d.GetItemAlive(2)->Rec->SMatchcode(QStringLiteral("U2"));
    EXPECT_EQ(EAGldKopieMatchcode(d, QStringLiteral("U1")), QStringLiteral("U3"));
    EXPECT_EQ(EAGldKopieMatchcode(d, QStringLiteral("bezeichnung")), QStringLiteral("bezeichnung_2"));
    EXPECT_EQ(EAGldKopieMatchcode(d, QStringLiteral("NEU")), QStringLiteral("NEU"));
    // The second argument is the column to leave out of the search. With null each live column
    // counts.
    EXPECT_TRUE(d.MatchcodeVergeben(QStringLiteral("u2"), nullptr));
    EXPECT_FALSE(d.MatchcodeVergeben(QStringLiteral("U2"), d.GetItemAlive(2))) << "a column is not its own rival";

    // Stored, the copy's formula and headings are its own: changing them leaves the original.
    TEAGldAuswDefinition k;
    ASSERT_TRUE(k.Load(id));
    k.Kopieren({2});
    k.Save();
    TEAGldAuswDefinition aendern;
    ASSERT_TRUE(aendern.Load(id));
    ASSERT_EQ(aendern.CountAlive(), 4);
    TEAGldAuswSpalte& kopie = *aendern.GetItemAlive(3)->Rec;
    EXPECT_EQ(kopie.LMatchcode(), QStringLiteral("VJ_2"));
    // Different text IDs are the condition for the edits below. With a shared record the new
    // formula of the copy would also replace the one of VJ.
    EXPECT_NE(kopie.fFormelDaten_ID, aendern.GetItemAlive(2)->Rec->fFormelDaten_ID);
    kopie.SFormel(QStringLiteral("= 2"));
    kopie.SUeberschrift2(QStringLiteral("= \"Kopie\""));
    aendern.Save();
    TEAGldAuswDefinition wieder;
    ASSERT_TRUE(wieder.Load(id));
    EXPECT_EQ(wieder.GetItemAlive(2)->Rec->LFormel(), QStringLiteral("= AKT - 1"));
    EXPECT_EQ(wieder.GetItemAlive(2)->Rec->LUeberschrift2(), QStringLiteral("= \"zweite\tZeile\""));
    EXPECT_EQ(wieder.GetItemAlive(3)->Rec->LFormel(), QStringLiteral("= 2"));
    EXPECT_EQ(optionenVon(wieder.GetItemAlive(3)->Rec->fEACstFormatierung_ID), 2) << "the copy's own format set";
    EXPECT_NE(wieder.GetItemAlive(3)->Rec->fEACstFormatierung_ID, wieder.GetItemAlive(2)->Rec->fEACstFormatierung_ID);
}

TEST_F(EAGldAuswDefinitionTest, LiveColumnsMoveAndDeleteAndTheSaveKeepsTheirOrder)
{
    const int32_t id = beispiel();
    TEAGldAuswDefinition d;
    ASSERT_TRUE(d.Load(id));
    // The pointer follows the column through the moves, so its new position can be asked
    // afterwards.
    TEAGldAuswDefinition::TSpalte* akt = d.GetItemAlive(1);
    // The second value is the position the column has after the move, not the gap it is put into:
    // from 1 to 2 changes places with VJ.
    d.MoveAlive(1, 2);
    EXPECT_EQ(matchcodes(d), (QStringList {"BEZEICHNUNG", "VJ", "AKT"}));
    EXPECT_EQ(d.IndexOfAlive(akt), 2);
    // The description column may lose its first place, and the save below has to keep it that way.
    d.MoveAlive(2, 0);
    EXPECT_EQ(matchcodes(d), (QStringList {"AKT", "BEZEICHNUNG", "VJ"}));
    d.MoveAlive(0, 5);
    EXPECT_EQ(matchcodes(d), (QStringList {"AKT", "BEZEICHNUNG", "VJ"})) << "no place there";
    TEAGldAuswDefinition::TSpalte* vj = d.GetItemAlive(2);
    // The column leaves the live list at once, so its position becomes -1 and the count falls to
    // 2, before anything is saved.
    d.DeleteAlive(2);
    EXPECT_EQ(d.CountAlive(), 2);
    EXPECT_EQ(d.IndexOfAlive(vj), -1);
    EXPECT_EQ(d.GetItemAlive(2), nullptr);
    EXPECT_FALSE(d.MatchcodeVergeben(QStringLiteral("VJ"), nullptr)) << "a deleted column frees its matchcode";
    d.Save();
    TEAGldAuswDefinition wieder;
    ASSERT_TRUE(wieder.Load(id));
    EXPECT_EQ(matchcodes(wieder), (QStringList {"AKT", "BEZEICHNUNG"}));
    // Saving numbers the live columns anew from 1 without a gap, in the order they have in memory.
    EXPECT_EQ(wieder.GetItemAlive(0)->Rec->fPosIndex, 1);
    EXPECT_EQ(wieder.GetItemAlive(1)->Rec->fPosIndex, 2);
}

TEST_F(EAGldAuswDefinitionTest, ANewDefinitionIsMadeForAStructureOrAsColumnDefinitionAndATakenCodeIsRefused)
{
    beispiel();
    TEAGldAuswDefinition fuer;
    // With a structure given, `New` fills in its ID and code, proposes the next code and adds a
    // first row on that structure.
    fuer.New(false, guv->fID);
    EXPECT_EQ(fuer.Rec().fEAGliederung_ID, guv->fID);
    EXPECT_EQ(fuer.Rec().fEAGliederung_Code, guv->fPosIndex);
    EXPECT_EQ(+fuer.Rec().fCode, 2) << "the next code of the structure";
    ASSERT_EQ(fuer.CountZeilenAlive(), 1);
    EXPECT_EQ(fuer.GetZeileAlive(0)->Rec->fEAGliederung_ID, guv->fID);
    EXPECT_EQ(fuer.GetZeileAlive(0)->Rec->fPosIndex, 1);
    EXPECT_EQ(fuer.GetZeileAlive(1), nullptr);
    EXPECT_EQ(matchcodes(fuer), (QStringList {"BEZEICHNUNG"}));

    TEAGldAuswDefinition spalten;
    // As a column definition the structure passed along is ignored, and no row is made. The code
    // comes from the column definitions, so it is 1 although the structure already has an
    // evaluation.
    spalten.New(true, guv->fID);
    EXPECT_TRUE(spalten.Rec().fSpaltendefinition);
    EXPECT_EQ(spalten.Rec().fEAGliederung_ID, 0) << "a column definition belongs to no structure";
    EXPECT_EQ(spalten.CountZeilenAlive(), 0);
    EXPECT_EQ(+spalten.Rec().fCode, 1);

    // Counts all evaluations through the bare records, column definitions included, because both
    // are kept in the same records.
    const auto anzahl = [] {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            ++n;
        return n;
    };
    // Code 1 is the example's in the structure; among column definitions it is still free.
    fuer.Rec().fCode = 1;
    const int vorher = anzahl();
    // Written out with try and catch instead of EXPECT_THROW, since the wording of the message is
    // checked too. The failure line catches a save that goes through.
    try {
        fuer.Save();
        ADD_FAILURE() << "a taken code was written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Code 1 existiert bereits."));
    }
    // The code has to be checked before the first record is written, so that a refused save leaves
    // no half-stored evaluation.
    EXPECT_EQ(anzahl(), vorher) << "nothing written";
    spalten.Rec().fCode = 1;
    spalten.Save();
    EXPECT_EQ(anzahl(), vorher + 1);
    TEAGldAuswDefinition zweite;
    zweite.New(true, 0);
    // Overwrites the proposed code to force the clash. The same code 1 was accepted just before,
    // while the example in the structure already had it.
    zweite.Rec().fCode = 1;
    EXPECT_THROW(zweite.Save(), Exception) << "a second column definition with the code";
}
