// The export of a structure with its values: the print list with its numbering, headings, sums
// and underlines, the tab-separated text file an office reads back, and the runs that fail.

#include "app/extendedstructures/ErwGliederungExport.h"

#include "app/structures/tests/KlassGliederungFixture.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "tests/MandantTestDb.h"
#include "app/services/tests/StdWaitProtokoll.h"

#include "base/forms/WaitProxy.h"

#include "base/values/SysFormat.h"

#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <zip.h>

namespace {

// A small balance sheet for the export tests: under Bilanz stand Aktiva with two accounts, Ohne
// Werte with an account that has no postings, and Passiva with Eigenkapital and the equally empty
// Rücklagen. Debits of 250 and 750 face a credit of 1000, so the total is 0. The tests change exp
// as they go, and a setting stays in force for the later runs of the same test.
class ErwGliederungExport : public KlassGliederungD {
protected:
    void SetUp() override
    {
        KlassGliederungD::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would work on accounts that were not made.
        if (HasFatalFailure())
            return;
        leer = konto("9100");
        leer2 = konto("9200");
        monat(kasse, 2024, 3, Currency(250), Currency());
        monat(bank, 2024, 3, Currency(750), Currency());
        monat(kapital, 2024, 3, Currency(), Currency(1000));

        kopf = schluessel(0, "Bilanz", 0);
        // The top key carries the number format of the first two levels, a number followed by a
        // point, from which headings such as 2.1.Eigenkapital come.
        gebucht([&] {
            TBaseGliederschluessel g;
            g.SetKeyID(kopf);
            g.GetPB()->Curr();
            g.SFormat00_Nr(gfNumerisch);
            g.SFormat01_Nr(gfNumerisch);
            g.SFormatDel00(QStringLiteral("."));
            g.SFormatDel01(QStringLiteral("."));
            g.GetPB()->Update();
        });
        // The last argument orders the lines under their parent. Ohne Werte stands between the two
        // lines with data, so a numbering that counted it would make Passiva number 3.
        const int32_t aktiva = schluessel(kopf, "Aktiva", 1);
        const int32_t ohne = schluessel(kopf, "Ohne Werte", 2);
        const int32_t passiva = schluessel(kopf, "Passiva", 3);
        const int32_t ek = schluessel(passiva, "Eigenkapital", 1);
        const int32_t ohne2 = schluessel(passiva, "Rücklagen", 2);
        zuordnen(aktiva, kasse, gsNormal, 1);
        zuordnen(aktiva, bank, gsNormal, 2);
        zuordnen(ohne, leer, gsNormal, 1);
        zuordnen(ek, kapital, gsNormal, 1);
        zuordnen(ohne2, leer2, gsNormal, 1);

        exp.SGliederschluessel(kopf);
        exp.VonDatum = TDateTime::FromDate(QDate(2024, 1, 1));
        exp.BisDatum = TDateTime::FromDate(QDate(2024, 12, 31));
        TErwGliederungExportColumnConfigItem text;
        text.PredefinedIndex = 0;
        text.Breite = Currency(5);
        text.TextSpalte = true;
        text.DetailFormel = QStringLiteral("Daten.Konto.Ktonr");
        text.SummenFormel = QStringLiteral("Daten.Gliederschluessel.Bezeichnung");
        text.UeberschriftFormel = QStringLiteral("=Daten.Nummerierung + Daten.Gliederschluessel.Bezeichnung");
        // A copy of the text column with width 0, which hides it: the rows are expected to hold
        // two items, not three. Its detail formula divides by zero, so the runs must get through
        // with such a formula in a hidden column.
        TErwGliederungExportColumnConfigItem versteckt = text;
        versteckt.Breite = Currency();
        versteckt.DetailFormel = QStringLiteral("=1/0");
        TErwGliederungExportColumnConfigItem saldo;
        saldo.PredefinedIndex = 0;
        saldo.Breite = Currency(3);
        saldo.DetailFormel = QStringLiteral("=Daten.Saldo.Betrag_Inland");
        saldo.SummenFormel = QStringLiteral("Daten.Summe");
        saldo.UeberschriftFormel = QStringLiteral("=\"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"yyyy\", Konfiguration.BisDatum)");
        saldo.Formatierung = QStringLiteral("0.00");
        // Zeros stay blank in details and sums, so the total 250 + 750 - 1000 = 0 is expected as
        // an empty cell in the sum row of Bilanz.
        saldo.NullWerteBeiDetails = saldo.NullWerteBeiSummen = false;
        exp.ColumnConfig = {text, versteckt, saldo};
    }

    // The expected amounts go through FormatFloat with the column's own pattern, so no decimal
    // separator is written into the tests.
    static QString z(double v) { return FormatFloat(QStringLiteral("0.00"), Extended(v)); }

    TErwGliederungExportMgr exp;
    int32_t leer = 0, leer2 = 0, kopf = 0;
};

// One expected print row: U for a heading, D for a detail or S for a sum, then the level counted
// from 0, the two visible cells and the underline of the amount cell.
struct Zeile {
    const char* art;
    int level;
    QString text, wert;
    TUnterstrichenModus um;
};

void vergleiche(const TErwGliederungDruckItemList& ist, const std::vector<Zeile>& soll)
{
    // Stops before an index could run past the shorter list. ASSERT leaves only this function, so
    // the calling test goes on.
    ASSERT_EQ(ist.size(), soll.size());
    for (size_t i = 0; i < soll.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ist[i].Art, QString::fromLatin1(soll[i].art));
        EXPECT_EQ(ist[i].Level, soll[i].level);
        ASSERT_EQ(ist[i].Items.size(), 2u);
        EXPECT_EQ(ist[i].Items[0].Text, soll[i].text);
        EXPECT_EQ(ist[i].Items[1].Text, soll[i].wert);
        // The text cell shares the amount's underline only in a sum row, and only if that is
        // neither umOhne nor umDuenn. The sum of Aktiva with umNormal is underlined in both cells,
        // the detail 2800 with umDuenn only under its amount.
        EXPECT_EQ(ist[i].Items[0].Unterstrichen, ist[i].Art == QLatin1String("S") && soll[i].um != umOhne && soll[i].um != umDuenn ? soll[i].um : umOhne);
        EXPECT_EQ(ist[i].Items[1].Unterstrichen, soll[i].um);
    }
}

TEST_F(ErwGliederungExport, PrintListNumbersHeadsSumsAndUnderlinesTheLinesWithData)
{
    const std::unique_ptr<TErwGliederungMgr> lauf = exp.ErstelleGliederung();
    TErwGliederungMgr& m = *lauf;
    const QString saldo = QStringLiteral("Saldo\r\n2024");
    // Lines without data are left out and not counted: "Passiva" is number 2.
    vergleiche(ErwGliederungCreateDruckItemList(m), {
                                                        {"U", 0, QStringLiteral("Bilanz"), saldo, umOhne},
                                                        {"U", 1, QStringLiteral("1.Aktiva"), saldo, umOhne},
                                                        {"D", 2, QStringLiteral("2700"), z(250), umOhne},
                                                        {"D", 2, QStringLiteral("2800"), z(750), umDuenn},
                                                        {"S", 1, QStringLiteral("Aktiva"), z(1000), umNormal},
                                                        {"U", 1, QStringLiteral("2.Passiva"), saldo, umOhne},
                                                        {"U", 2, QStringLiteral("2.1.Eigenkapital"), saldo, umOhne},
                                                        {"D", 3, QStringLiteral("9000"), z(-1000), umDuenn},
                                                        {"S", 2, QStringLiteral("Eigenkapital"), z(-1000), umNormal},
                                                        {"S", 1, QStringLiteral("Passiva"), z(-1000), umNormal},
                                                        {"S", 0, QStringLiteral("Bilanz"), QString(), umDoppelt},
                                                    });
    // The first child of the root is Bilanz. The index is 2 because the tree keeps Ohne Werte,
    // although Passiva is printed as number 2.
    const auto& passiva = m.Root()->SubItems().front()->SubItems()[2];
    ASSERT_EQ(passiva->SubItems()[1]->Bezeichnung, QStringLiteral("Rücklagen"));
    EXPECT_EQ(passiva->SubItems()[1]->Nummerierung, QString()) << "a line without data is not numbered";

    // Without details the heading rows of lines holding only accounts become their sum rows.
    m.DruckOhneDetails = true;
    m.Root()->UnCacheResults(true);
    // Aktiva still counts as number 1 although its row is now a sum without a number, hence
    // 2.Passiva. The thin underline marks the last amount above a sum; with the details gone it
    // falls to Eigenkapital, the row before the sum of Passiva.
    vergleiche(ErwGliederungCreateDruckItemList(m), {
                                                        {"U", 0, QStringLiteral("Bilanz"), saldo, umOhne},
                                                        {"S", 1, QStringLiteral("Aktiva"), z(1000), umOhne},
                                                        {"U", 1, QStringLiteral("2.Passiva"), saldo, umOhne},
                                                        {"S", 2, QStringLiteral("Eigenkapital"), z(-1000), umDuenn},
                                                        {"S", 1, QStringLiteral("Passiva"), z(-1000), umNormal},
                                                        {"S", 0, QStringLiteral("Bilanz"), QString(), umDoppelt},
                                                    });
    // Without headings there are no "U" rows at all.
    m.DruckOhneDetails = false;
    m.DruckOhneUeberschriften = true;
    const TErwGliederungDruckItemList ohne = ErwGliederungCreateDruckItemList(m);
    // The first list had 11 rows, 4 of them headings.
    EXPECT_EQ(ohne.size(), 7u);
    EXPECT_TRUE(std::none_of(ohne.begin(), ohne.end(), [](const TErwGliederungDruckItem& r) { return r.Art == QLatin1String("U"); }));
}

TEST_F(ErwGliederungExport, TextExportWritesOneCleanRowPerPrintRow)
{
    QTemporaryDir dir;
    exp.ExportArt = egeaText;
    exp.ExportFileName = dir.filePath(QStringLiteral("neu/unter/Bilanz Vermögen.txt"));
    exp.StarteExportVonKonfig();
    QFile f(exp.ExportFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the missing folders are created";
    const QByteArray inhalt = f.readAll();
    const QList<QByteArray> zeilen = inhalt.split('\n');
    // Eleven rows ending in a line feed split into 12 pieces, the last one empty. A line feed left
    // inside a cell would raise the count.
    ASSERT_EQ(zeilen.size(), 12) << inhalt.constData();
    EXPECT_TRUE(zeilen.last().isEmpty());
    for (qsizetype i = 0; i + 1 < zeilen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(zeilen[i].endsWith('\r'));
        EXPECT_EQ(zeilen[i].count('\t'), 3) << "letter, level and the two visible columns, nothing split by a line break";
    }
    // The file counts levels from 1, so print level 0 becomes 1, and the line break in the heading
    // becomes a blank.
    EXPECT_EQ(zeilen[0], QByteArray("U\t1\tBilanz\tSaldo 2024\r"));
    EXPECT_EQ(zeilen[2], QByteArray("D\t3\t2700\t") + z(250).toLatin1() + "\r");
    // The zero total leaves its cell empty, but the tab before it stays, so the row keeps its four
    // fields.
    EXPECT_EQ(zeilen[10], QByteArray("S\t1\tBilanz\t\r"));

    // Umlauts are written in Windows-1252.
    exp.ColumnConfig[0].SummenFormel = QStringLiteral("=\"Vermögen\"");
    exp.StarteExportVonKonfig();
    QFile g(exp.ExportFileName);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // In Windows-1252 the ö is the single byte F6, where UTF-8 would take two. The escape ends
    // before the g, which is no hex digit. Level 2 in the file is print level 1, the sum row of
    // Aktiva.
    EXPECT_TRUE(g.readAll().contains("S\t2\tVerm\xf6gen\t"));

    // A tab, a lone LF and a lone CR become one blank each, and the pair CR LF also gives one, not
    // two.
    EXPECT_EQ(ErwGliederungTextZelle(QStringLiteral("a\tb\r\nc\nd\re")), QStringLiteral("a b c d e"));
}

TEST_F(ErwGliederungExport, AnAccountOpenedSinceTheStructureWasEditedIsTakenInBeforeTheRun)
{
    // Opened after SetUp and assigned nowhere, so it can reach the output only if the run itself
    // takes it into the structure.
    const int32_t neu = konto("2750");
    monat(neu, 2024, 3, Currency(40), Currency());
    QTemporaryDir dir;
    exp.ExportArt = egeaText;
    exp.ExportFileName = dir.filePath(QStringLiteral("Bilanz.txt"));
    exp.StarteExportVonKonfig();
    QFile f(exp.ExportFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    // Starts at the tab before the account number, which leaves open the letter and level of the
    // row.
    EXPECT_TRUE(inhalt.contains(QByteArray("\t2750\t") + z(40).toLatin1() + "\r")) << inhalt.constData();
    // The assignment is looked up by the account's fSachkonto_ID, not by the id that konto
    // returned, so the account is read first.
    TBaseKonto k;
    k.SetKeyKonto_ID(neu);
    k.GetPB()->Curr();
    TBaseSachkontoGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyGliederschlroot(kopf, k.fSachkonto_ID, gsNormal);
    g.GetPB()->Get(9);
    ASSERT_EQ(g.GetPB()->status(), 0);
    EXPECT_EQ(g.fGliederschl_ID, kopf) << "under the structure's head, to be placed by the user";
}

TEST_F(ErwGliederungExport, FailingRunsSayWhyAndLeaveNoFile)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("datei")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    exp.ExportArt = egeaText;
    exp.ExportFileName = dir.filePath(QStringLiteral("datei/Bilanz.txt"));
    EXPECT_THROW(exp.StarteExportVonKonfig(), EFCreateError) << "a folder cannot be made where a file stands";
    EXPECT_FALSE(QFile::exists(exp.ExportFileName));

    // Columns wider than the page stop the Word export before anything is written.
    exp.ExportArt = egeaWord;
    exp.ExportFileName = dir.filePath(QStringLiteral("Bilanz.docx"));
    // 5 cm of text, 0 for the hidden column and 14 for the amount make 19 cm, one more than the 18
    // the page offers.
    exp.ColumnConfig[2].Breite = Currency(14);
    // Caught by hand rather than with EXPECT_THROW because the message is compared. ADD_FAILURE
    // records the failure of a run that gets through and does not lead into the catch.
    try {
        exp.StarteExportVonKonfig();
        ADD_FAILURE() << "19 cm do not fit on a portrait page";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Gesamtbreite (") + FormatFloat(QStringLiteral("0.00"), 19) + QStringLiteral(") größer Maximalbreite (") +
                                   FormatFloat(QStringLiteral("0.00"), 18) + QStringLiteral(")"));
    }
    EXPECT_FALSE(QFile::exists(exp.ExportFileName));
    // The pattern matches the temporary name that OfficePaket::Schreiben uses. It starts with a
    // dot, so on Unix the search would miss it without QDir::Hidden.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral(".docx_*")}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(exp.ErwGliederungMgr(), nullptr) << "the run's structure is gone after a failure";

    exp.SGliederschluessel(kopf + 1000);
    // The amount column is still 14 cm wide, which stops the Word export. Back on text, the
    // exception has to come from the key set above.
    exp.ExportArt = egeaText;
    EXPECT_THROW(exp.StarteExportVonKonfig(), Exception);
}

// The parts of a .docx, read back as a word processor opens them.
std::map<QString, QByteArray> teile(const QString& datei)
{
    std::map<QString, QByteArray> r;
    int err = 0;
    // ZIP_CHECKCONS makes libzip check the package's consistency on opening and refuse it if that
    // fails. The map is then empty, so a test's count check fails or its at() throws.
    zip_t* za = zip_open(QFile::encodeName(datei).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za)
        return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        QByteArray b(qsizetype(st.size), '\0');
        zip_fread(f, b.data(), st.size);
        zip_fclose(f);
        r[QString::fromUtf8(st.name)] = b;
    }
    zip_close(za);
    return r;
}

// For a cell in which no bottom border is found, rand and randSz stay empty.
struct TWordZelle {
    QString stil, text, rand, randSz;
};

// The rows of the first table of a part: per cell its paragraph style, text and bottom border.
std::vector<std::vector<TWordZelle>> tabelle(const QByteArray& xml, std::vector<int>* spalten = nullptr)
{
    std::vector<std::vector<TWordZelle>> rows;
    QXmlStreamReader x(xml);
    // Depth of nested tables. Only what stands at depth 1 is taken, so text outside a table (0)
    // and in a table within a cell (2) is passed over.
    int tiefe = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // A view into the reader that holds until the reader moves on. readElementText below
            // moves it, but the else-if chain does not look at n after that.
            const QStringView n = x.name();
            if (n == u"tbl")
                ++tiefe;
            if (tiefe != 1)
                continue;
            if (n == u"gridCol" && spalten)
                spalten->push_back(x.attributes().value(QStringLiteral("w:w")).toInt());
            else if (n == u"tr")
                rows.emplace_back();
            else if (n == u"tc")
                rows.back().emplace_back();
            else if (n == u"pStyle" && !rows.empty() && !rows.back().empty())
                rows.back().back().stil = x.attributes().value(QStringLiteral("w:val")).toString();
            else if (n == u"bottom" && !rows.empty() && !rows.back().empty()) {
                // The check for an open row and cell matters here: the borders of the table as a
                // whole also have a bottom element, and it comes before the first row.
                rows.back().back().rand = x.attributes().value(QStringLiteral("w:val")).toString();
                rows.back().back().randSz = x.attributes().value(QStringLiteral("w:sz")).toString();
            } else if (n == u"t" && !rows.empty() && !rows.back().empty())
                rows.back().back().text += x.readElementText();
            else if (n == u"br" && !rows.empty() && !rows.back().empty())
                rows.back().back().text += u'\n';
        } else if (x.isEndElement() && x.name() == u"tbl") {
            // Reading ends with the first table, so later ones are ignored and the error check
            // below covers the XML only up to this point.
            if (--tiefe == 0)
                break;
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return rows;
}

TEST_F(ErwGliederungExport, WordExportWritesAPackageWithStylesHeaderFooterAndTheTable)
{
    QTemporaryDir dir;
    exp.ExportArt = egeaWord;
    exp.ExportFileName = dir.filePath(QStringLiteral("Bilanz.docx"));
    // Only the amount column asks for underlines, which is why the text cells are expected without
    // a border even in sum rows.
    exp.ColumnConfig[2].Unterstreichen = true;
    exp.ColumnConfig[2].TabellenueberschriftFormel = QStringLiteral("=\"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"yyyy\", Konfiguration.BisDatum)");
    // A width of -1 asks for the space the other columns leave.
    exp.ColumnConfig[0].Breite = Currency(-1);
    exp.StarteExportVonKonfig();

    const std::map<QString, QByteArray> p = teile(exp.ExportFileName);
    for (const char* n : {"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels", "word/document.xml", "word/styles.xml",
                          "word/header1.xml", "word/footer1.xml"}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(p.count(QString::fromLatin1(n)), 1u);
        // Reading the part through shows that it is well-formed to its end; tabelle cannot show
        // that, as it stops after the first table.
        QXmlStreamReader x(p.at(QString::fromLatin1(n)));
        while (!x.atEnd())
            x.readNext();
        EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    }

    std::vector<int> spalten;
    const auto rows = tabelle(p.at(QStringLiteral("word/document.xml")), &spalten);
    // The description column takes what the 3 cm amount column leaves of 18 cm.
    EXPECT_EQ(spalten, (std::vector<int>{8505, 1701}));
    ASSERT_EQ(rows.size(), 12u) << "the heading row and one row per print row";
    EXPECT_EQ(rows[0][1].text, QStringLiteral("Saldo\n2024"));
    EXPECT_EQ(rows[0][1].stil, QStringLiteral("Veltara_Tabellen_Ueberschrift_1b"));
    EXPECT_EQ(rows[0][0].stil, QStringLiteral("Veltara_Tabellen_Ueberschrift_1a"));
    // The heading row is row 0, so row 4 is the fourth print row, the account 2800. An empty rand
    // stands for no border, since Qt compares a null and an empty string as equal.
    struct Z {
        size_t row;
        const char* stil0;
        QString text0;
        const char* stil1;
        QString text1;
        const char* rand;
    } const erwartet[] = {
        {1, "Veltara_Uebersch_1", QStringLiteral("Bilanz"), "Veltara_Daten_Betraege", QStringLiteral("Saldo\n2024"), ""},
        {3, "Veltara_DatenBez_3", QStringLiteral("2700"), "Veltara_Daten_Betraege", z(250), ""},
        {4, "Veltara_DatenBez_3", QStringLiteral("2800"), "Veltara_Daten_Betraege", z(750), "single"},
        {5, "Veltara_SummenBez_2", QStringLiteral("Aktiva"), "Veltara_Summen_2", z(1000), "single"},
        {7, "Veltara_Uebersch_3", QStringLiteral("2.1.Eigenkapital"), "Veltara_Daten_Betraege", QStringLiteral("Saldo\n2024"), ""},
        {11, "Veltara_SummenBez_1", QStringLiteral("Bilanz"), "Veltara_Summen_1", QString(), "double"},
    };
    // The number at the end of a data, heading or sum style is the print level plus 1: the details
    // at level 2 have Veltara_DatenBez_3. A thin and a normal underline both come out as single,
    // that of the grand total as double.
    for (const Z& e : erwartet) {
        SCOPED_TRACE(e.row);
        ASSERT_EQ(rows[e.row].size(), 2u);
        EXPECT_EQ(rows[e.row][0].stil, QString::fromLatin1(e.stil0));
        EXPECT_EQ(rows[e.row][0].text, e.text0);
        EXPECT_EQ(rows[e.row][1].stil, QString::fromLatin1(e.stil1));
        EXPECT_EQ(rows[e.row][1].text, e.text1);
        EXPECT_EQ(rows[e.row][1].rand, QString::fromLatin1(e.rand));
        EXPECT_EQ(rows[e.row][0].rand, QString()) << "the text column is not underlined";
    }

    // Numeric levels 1 and 2 with "." from the top key, none below.
    const QByteArray num = p.at(QStringLiteral("word/numbering.xml"));
    // ilvl counts from 0, so 1 is the second level. Its text puts a point after each of the two
    // numbers, as in the 2.1. of Eigenkapital.
    EXPECT_TRUE(num.contains("<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.%2.\"/>")) << num.constData();
    const QByteArray styles = p.at(QStringLiteral("word/styles.xml"));
    for (const char* s : {"Veltara_Basis", "Veltara_Uebersch_9", "Veltara_Summen_1", "Veltara_Kopftext_1", "Veltara_Fusstext_1c"})
        EXPECT_TRUE(styles.contains(QByteArray("w:styleId=\"") + s + "\"")) << s;
    const auto fuss = tabelle(p.at(QStringLiteral("word/footer1.xml")));
    ASSERT_EQ(fuss.size(), 1u);
    EXPECT_EQ(fuss[0][2].text, QStringLiteral("Seite 1 von 1")) << "odd pages: the page text on the right";
    // The text Seite 1 von 1 only holds stored field results; the NUMPAGES instruction is what
    // lets a word processor put in the real page count.
    EXPECT_TRUE(p.at(QStringLiteral("word/footer1.xml")).contains("w:instr=\" NUMPAGES \""));
    EXPECT_FALSE(p.at(QStringLiteral("word/document.xml")).contains("w:type=\"even\"")) << "one-sided: no even-page parts in use";
    // Hides the fixture's kopf, the id of the top key, for the rest of this test.
    const auto kopf = tabelle(p.at(QStringLiteral("word/header1.xml")));
    ASSERT_EQ(kopf.size(), 2u);
    EXPECT_EQ(kopf[1][2].text, QStringLiteral("Alle Beträge in : EUR"));
    EXPECT_EQ(kopf[1][0].rand, QStringLiteral("single"));
    // tabelle puts nothing between the paragraphs of a cell, so the title runs straight into the
    // period.
    EXPECT_EQ(kopf[0][1].text, QStringLiteral("Bilanz") + QStringLiteral("von ") + FormatDateTime(QStringLiteral("dd. mmmm yyyy"), exp.VonDatum) +
                                   QStringLiteral(" bis ") + FormatDateTime(QStringLiteral("dd. mmmm yyyy"), exp.BisDatum));

    // With the headings in the page header the body has one row per print row.
    exp.UeberschriftImKopf = true;
    exp.StarteExportVonKonfig();
    const std::map<QString, QByteArray> p2 = teile(exp.ExportFileName);
    EXPECT_EQ(tabelle(p2.at(QStringLiteral("word/document.xml"))).size(), 11u);
    EXPECT_TRUE(p2.at(QStringLiteral("word/header1.xml")).contains("Veltara_Tabellen_Ueberschrift_1b"));

    // Two-sided: even pages carry the page number on the left, the margins mirror.
    exp.DoppelseitigDrucken = true;
    exp.StarteExportVonKonfig();
    const std::map<QString, QByteArray> p3 = teile(exp.ExportFileName);
    const auto gerade = tabelle(p3.at(QStringLiteral("word/footer2.xml")));
    ASSERT_EQ(gerade.size(), 1u);
    EXPECT_EQ(gerade[0][0].text, QStringLiteral("Seite 1 von 1"));
    EXPECT_EQ(gerade[0][2].text, QStringLiteral(" "));
    EXPECT_TRUE(p3.at(QStringLiteral("word/document.xml")).contains("w:type=\"even\""));
    // A word processor uses the even-page parts only when the settings carry evenAndOddHeaders, so
    // the references in the document alone would not be enough.
    EXPECT_TRUE(p3.at(QStringLiteral("word/settings.xml")).contains("evenAndOddHeaders"));
    EXPECT_TRUE(p3.at(QStringLiteral("word/settings.xml")).contains("mirrorMargins"));
}

TEST_F(ErwGliederungExport, AStylesTemplateBesideTheDocumentIsMadeOnceAndItsStylesAreUsed)
{
    QTemporaryDir dir;
    exp.ExportArt = egeaWord;
    exp.ExportFileName = dir.filePath(QStringLiteral("Bilanz.docx"));
    exp.UseDotFile = true;
    const QString vorlage = dir.filePath(QStringLiteral("VtlGlExp.dotx"));
    exp.StarteExportVonKonfig();
    ASSERT_TRUE(QFile::exists(vorlage)) << "made when missing";
    const std::map<QString, QByteArray> t = teile(vorlage);
    ASSERT_EQ(t.count(QStringLiteral("word/styles.xml")), 1u);
    EXPECT_TRUE(t.at(QStringLiteral("[Content_Types].xml")).contains("wordprocessingml.template.main+xml"));
    const std::map<QString, QByteArray> p = teile(exp.ExportFileName);
    EXPECT_EQ(p.at(QStringLiteral("word/styles.xml")), t.at(QStringLiteral("word/styles.xml")));
    EXPECT_TRUE(p.at(QStringLiteral("word/settings.xml")).contains("attachedTemplate"));
    // linkStyles has a word processor load the template's styles again when it opens the document.
    EXPECT_TRUE(p.at(QStringLiteral("word/settings.xml")).contains("linkStyles"));
    ASSERT_EQ(p.count(QStringLiteral("word/_rels/settings.xml.rels")), 1u);
    EXPECT_TRUE(p.at(QStringLiteral("word/_rels/settings.xml.rels")).contains("VtlGlExp.dotx"));

    // The user's change of the template's styles reaches the next document.
    {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(vorlage).constData(), 0, &err);
        ASSERT_NE(za, nullptr);
        const QByteArray geaendert = QByteArray(t.at(QStringLiteral("word/styles.xml"))).replace("Arial", "Courier New");
        // The last argument 0 leaves the buffer with this test, so geaendert must live until
        // zip_close, which is when libzip reads it.
        zip_source_t* src = zip_source_buffer(za, geaendert.constData(), zip_uint64_t(geaendert.size()), 0);
        ASSERT_GE(zip_file_add(za, "word/styles.xml", src, ZIP_FL_OVERWRITE), 0);
        ASSERT_EQ(zip_close(za), 0);
    }
    // The template exists by now, so the run must read it and not make it anew, or the changed
    // font would be lost.
    exp.StarteExportVonKonfig();
    EXPECT_TRUE(teile(exp.ExportFileName).at(QStringLiteral("word/styles.xml")).contains("Courier New"));
    // Renewed, the template has the system's styles again.
    exp.RenewDotFile = true;
    // One run both rewrites the template and uses the result, so neither file may keep the changed
    // font.
    exp.StarteExportVonKonfig();
    EXPECT_FALSE(teile(vorlage).at(QStringLiteral("word/styles.xml")).contains("Courier New"));
    EXPECT_FALSE(teile(exp.ExportFileName).at(QStringLiteral("word/styles.xml")).contains("Courier New"));

    // A template that is no package stops the run before a document is written.
    exp.RenewDotFile = false;
    // Removed so that the existence check after the failure speaks of this run and not of the one
    // before.
    QFile::remove(exp.ExportFileName);
    {
        // The end of the block closes the file, so its text is on disk before the run reads it.
        QFile kaputt(vorlage);
        ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kaputt.write("kein Paket");
    }
    EXPECT_THROW(exp.StarteExportVonKonfig(), EReadError);
    EXPECT_FALSE(QFile::exists(exp.ExportFileName));

    // Without a template the document keeps its own styles and names none.
    exp.UseDotFile = false;
    exp.StarteExportVonKonfig();
    const std::map<QString, QByteArray> ohne = teile(exp.ExportFileName);
    EXPECT_FALSE(ohne.at(QStringLiteral("word/settings.xml")).contains("attachedTemplate"));
    EXPECT_EQ(ohne.count(QStringLiteral("word/_rels/settings.xml.rels")), 0u);
}

TEST_F(ErwGliederungExport, WordHeaderAndFooterNameTheTaxOfficeAndTheClientAndStartACentimetreFromTheEdge)
{
    QTemporaryDir dir;
    exp.ExportArt = egeaWord;
    exp.ExportFileName = dir.filePath(QStringLiteral("Bilanz.docx"));
    // Runs the export and returns the texts of the header's top right cell and the footer's middle
    // cell. As the lambda returns a value, ASSERT cannot be used in it; the EXPECT checks go on
    // after a failure, and the empty() tests keep a missing table from being indexed.
    const auto kopfUndFuss = [&] {
        exp.StarteExportVonKonfig();
        const std::map<QString, QByteArray> p = teile(exp.ExportFileName);
        const auto kopf = tabelle(p.at(QStringLiteral("word/header1.xml")));
        const auto fuss = tabelle(p.at(QStringLiteral("word/footer1.xml")));
        EXPECT_EQ(kopf.size(), 2u);
        EXPECT_EQ(fuss.size(), 1u);
        return std::pair {kopf.empty() ? QString() : kopf[0][2].text, fuss.empty() ? QString() : fuss[0][1].text};
    };
    // tabelle joins the lines of a cell without a separator: the first ends with the two dashes
    // for the missing office, and Steuer-Nr starts the next.
    EXPECT_EQ(kopfUndFuss(), std::pair(QStringLiteral("Finanzamt: --Steuer-Nr: ---"), QStringLiteral("Mandant 7 Musterbuchhaltung")))
        << "no home tax office, the client of the log-in";

    // The header's data hangs on a chain: the company record names a home tax office, which holds
    // the tax number and in turn names the tax office with the title Graz-Stadt.
    const int32_t fa = qktest::MandantTestDb::Insert<TBaseFinanzamt>([](TBaseFinanzamt& f) { f.SBezeichnung(QStringLiteral("Graz-Stadt")); })->fID;
    const int32_t hf = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([fa](TBaseHausfinanzamt& h) {
                           h.fFinanzamt_ID = fa;
                           h.SSteuernummer(QStringLiteral("68 123/4567"));
                       })->fID;
    gebucht([&] {
        TBaseFirma firma;
        firma.SetKeyID(0);
        firma.GetPB()->Curr();
        // ASSERT leaves only this lambda: the update is skipped, but the test goes on.
        ASSERT_EQ(firma.GetPB()->status(), 0);
        firma.fHausfinanzamt_ID = hf;
        firma.GetPB()->Update();
    });
    DFibuKl::TMandant m;
    m.Init();
    m.fCode = 4711;
    m.SBezeichnung(QStringLiteral("Muster GmbH"));
    FibuInfo->SMandant(&m);
    // Logs in again however the test ends, so that the client set here does not carry over to
    // later tests. Declared after m, the guard runs while m still exists.
    const auto ohneMandant = qScopeGuard([] { anmelden("BUCHHALTER"); });
    EXPECT_EQ(kopfUndFuss(), std::pair(QStringLiteral("Finanzamt: Graz-StadtSteuer-Nr: 68 123/4567"), QStringLiteral("Mandant 4711 Muster GmbH")));

    // The head and foot tables start 1 cm from the paper: 1 cm into the 2 cm left margin, and on
    // the even pages of a two-sided layout right at the 1 cm margin.
    const std::map<QString, QByteArray> p = teile(exp.ExportFileName);
    // The indent of -567 twentieths of a point moves the table 1 cm to the left of the text
    // margin.
    for (const char* teil : {"word/header1.xml", "word/footer1.xml"})
        EXPECT_TRUE(p.at(QString::fromLatin1(teil)).contains("<w:tblInd w:w=\"-567\" w:type=\"dxa\"/>")) << teil;
    EXPECT_TRUE(p.at(QStringLiteral("word/footer1.xml")).contains("<w:top w:val=\"single\"")) << "a rule above the footer";
    exp.DoppelseitigDrucken = true;
    exp.StarteExportVonKonfig();
    const std::map<QString, QByteArray> p2 = teile(exp.ExportFileName);
    EXPECT_TRUE(p2.at(QStringLiteral("word/header1.xml")).contains("w:tblInd w:w=\"-567\""));
    for (const char* teil : {"word/header2.xml", "word/footer2.xml"})
        EXPECT_FALSE(p2.at(QString::fromLatin1(teil)).contains("w:tblInd")) << teil;
}

// The wait window's texts of a run, and the user's cancel taking effect at the next of them.
class ErwGliederungExportWarten : public ErwGliederungExport {
protected:
    // Presses the wait window's cancel button when it shows `bei`.
    struct Protokoll : TStdWaitProtokoll {
        QString bei;
        void DoInfo(int32_t position, const QString& text) override
        {
            // Called first, so the text at which the cancel is pressed is still recorded in infos.
            TStdWaitProtokoll::DoInfo(position, text);
            if (!bei.isEmpty() && text == bei) {
                // A space presses a button only while it has the keyboard focus, and focus needs
                // an active window, hence this order.
                activateWindow();
                QApplication::setActiveWindow(this);
                nbCancel->setFocus();
                QTest::keyClick(nbCancel, Qt::Key_Space);
            }
        }
    };
    void SetUp() override
    {
        ErwGliederungExport::SetUp();
        warten = new Protokoll;
        // Plugged in before WaitStart, so that the wait begins on this form and its texts are
        // recorded from the start.
        PlugInWaitForm(warten);
        WaitStart();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the wait ends and the form is unplugged before it is deleted,
        // which is left to this class.
        WaitStop();
        PlugOutWaitForm(warten);
        delete warten;
        ErwGliederungExport::TearDown();
    }
    Protokoll* warten = nullptr;
};

TEST_F(ErwGliederungExportWarten, EachStepOfARunShowsInTheWaitWindow)
{
    // The run's own texts, in order, among those the balance cache shows while it loads.
    const QStringList schritte {QStringLiteral("Stammdatenänderungen Suchen..."), QStringLiteral("Daten lesen..."), QStringLiteral("Spalten einfügen..."), QStringLiteral("Liste berechnen..."),
                                QStringLiteral("Txt Export..."), QStringLiteral("Word Export..."), QStringLiteral("Daten..."),
                                QStringLiteral("Speichern...")};
    // Keeps the order and the repeats, so the Daten... steps can be counted below.
    const auto eigene = [&](const QStringList& alle) {
        QStringList r;
        for (const QString& t : alle)
            if (schritte.contains(t))
                r << t;
        return r;
    };
    QTemporaryDir dir;
    exp.ExportArt = egeaText;
    exp.ExportFileName = dir.filePath(QStringLiteral("Bilanz.txt"));
    exp.StarteExportVonKonfig();
    ASSERT_FALSE(warten->titel.isEmpty());
    EXPECT_EQ(warten->titel.front(), QStringLiteral("Berechne..."));
    // isVisibleTo asks whether the button would show if the window did; this test does not show
    // the window itself.
    EXPECT_TRUE(warten->nbCancel->isVisibleTo(warten)) << "the run can be cancelled";
    EXPECT_EQ(eigene(warten->infos), (QStringList {QStringLiteral("Stammdatenänderungen Suchen..."), QStringLiteral("Daten lesen..."),
                                                   QStringLiteral("Spalten einfügen..."), QStringLiteral("Liste berechnen..."),
                                                   QStringLiteral("Txt Export...")}));

    // The form goes on recording from run to run, so the lists are emptied to see the Word export
    // alone.
    warten->titel.clear();
    warten->infos.clear();
    exp.ExportArt = egeaWord;
    exp.ExportFileName = dir.filePath(QStringLiteral("Bilanz.docx"));
    exp.StarteExportVonKonfig();
    ASSERT_FALSE(warten->titel.isEmpty());
    EXPECT_EQ(warten->titel.front(), QStringLiteral("Berechne..."));
    // With three titles or more, the last two compared below cannot include the front one.
    ASSERT_GE(warten->titel.size(), 3);
    EXPECT_EQ(warten->titel.mid(warten->titel.size() - 2), (QStringList {QStringLiteral("Daten..."), QStringLiteral("Berechne...")}))
        << "the rows count on the wait window, then the document is saved";
    // Daten... is expected 11 times, once for each print row of the unchanged fixture: 4 headings,
    // 3 details and 4 sums.
    EXPECT_EQ(eigene(warten->infos), QStringList({QStringLiteral("Stammdatenänderungen Suchen..."), QStringLiteral("Daten lesen..."),
                                                  QStringLiteral("Spalten einfügen..."), QStringLiteral("Liste berechnen..."),
                                                  QStringLiteral("Word Export...")})
                                         + QStringList(11, QStringLiteral("Daten...")) + QStringList {QStringLiteral("Speichern...")})
        << "one step per print row";
}

TEST_F(ErwGliederungExportWarten, CancelInTheWaitWindowEndsTheRunWithoutAFile)
{
    QTemporaryDir dir;
    exp.ExportArt = egeaText;
    exp.ExportFileName = dir.filePath(QStringLiteral("Bilanz.txt"));
    // Shown, unlike in the test above, so that the cancel button can take the focus and the key.
    warten->show();
    // The third step of a text run. Calculating the list would come next and the export only after
    // that, so neither the text Txt Export... nor a file may appear.
    warten->bei = QStringLiteral("Spalten einfügen...");
    EXPECT_ANY_THROW(exp.StarteExportVonKonfig());
    EXPECT_EQ(warten->AbortProgress(), apAborted);
    EXPECT_FALSE(warten->infos.contains(QStringLiteral("Txt Export...")));
    EXPECT_FALSE(QFile::exists(exp.ExportFileName));
}

} // namespace
