// The workbook of an evaluation result from hand-made flat lines: the workbook names of heading
// and sum lines, page breaks between top-level lines, merged text lines, the print set-up, and
// the previous file kept as backup, and a failed write leaving nothing behind.

#include "app/bwa/ExportEAGldResultToXLS.h"

#include "app/balances/tests/XlsxLesen.h"
#include "app/bwa/tests/XlsxFormat.h"
#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/tests/FormatSaetze.h"
#include "app/program/Programm.h"
#include "tests/TestSupport.h"

#include <sys/file.h>
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

namespace {

// Builds small lists of flat evaluation lines by hand, exports them to a workbook in a temporary
// folder and checks the result by reading the XML parts, cell formats or raw bytes back. A test
// first fills the list, then writes it; a second write under the same name meets the file of the
// first, which is how backup, refusal and failure are provoked. Line n of a list lands on sheet
// row n + 1, because row 1 holds the headings. The description takes columns A (numbering) and B
// (text), the two values C and D.
struct TZeile {
    TIntMode mode;
    int level;
    const char* matchcode;
    const char* text;
    bool richText = false;
};

// The hand-made lines, on a plain fixture or on one with a client database for format sets.
template <class Basis>
class ExportXLSBasis : public Basis {
protected:
    // A list with a description column and two value columns "IST" and "VJ".
    void liste(std::initializer_list<TZeile> zeilen)
    {
        // A new call replaces the list, while the result rows in fZeilen are only added to. The
        // flat lines point at those rows without owning them, so the rows of an earlier list are
        // still there while that list is being destroyed.
        fListe = std::make_unique<TEAGldAuswLinearRowItmList>();
        fListe->HeaderCount = 1;
        for (const char* mc : {"", "IST", "VJ"}) {
            // Headers are addressed from 1, so with a HeaderCount of 1 the only one is
            // GetHeader(1). The matchcodes set here come back as the suffix of the cell names, for
            // example S_ERLS.IST.
            auto h = std::make_unique<TEAGldAuswLinearColItm>();
            h->Art = TEAGldAuswLinearColItm::lcUeberschrift;
            h->Text = QString::fromLatin1(mc);
            h->Matchcode = QString::fromLatin1(mc);
            fListe->GetHeader(1).push_back(std::move(h));
        }
        for (const TZeile& z : zeilen) {
            // The row belongs to fZeilen, and the line below takes only a raw pointer to it.
            // Growing the vector moves the unique_ptr but not the row, so pointers handed out
            // earlier stay valid.
            auto& r = fZeilen.emplace_back(std::make_unique<TEAGldAuswResultRow>(nullptr, nullptr));
            r->Level = z.level;
            auto l = std::make_unique<TEAGldAuswLinearRowItm>();
            l->Mode = z.mode;
            l->ResultItm = r.get();
            l->Matchcode = QString::fromLatin1(z.matchcode);
            auto bez = std::make_unique<TEAGldAuswLinearColItm>();
            bez->Art = TEAGldAuswLinearColItm::lcBezeichnung;
            bez->Text = QString::fromUtf8(z.text);
            bez->Nummerierung = QStringLiteral("1.");
            bez->RichText = z.richText;
            l->Col.push_back(std::move(bez));
            for (int i = 0; i < 2; ++i) {
                auto c = std::make_unique<TEAGldAuswLinearColItm>();
                c->IstZahl = true;
                // The same amounts on each line: 1234.5 in the first value column and 2469 in the
                // second.
                c->Wert = Currency::FromDouble(1234.5 * (i + 1));
                c->Width_mm = Currency::FromDouble(25);
                l->Col.push_back(std::move(c));
            }
            fListe->Add(std::move(l));
        }
        // One description column and two value columns; it has to match the entries pushed into
        // Col above.
        fListe->MaxColCount = 3;
    }
    QString schreiben(const char* name = "a.xlsx")
    {
        // A fresh manager for each export, so nothing but the files in the folder carries over
        // from one write to the next. Errors of the export pass through to the test.
        TExportEAGldResultToXLSMgr exp;
        exp.SetFileName(QDir(fOrdner.path()).filePath(QString::fromLatin1(name)));
        exp.StartQuickExport(*fListe);
        return exp.FileName();
    }
    static QStringList namen(const QString& datei)
    {
        QStringList r;
        // Takes the name and the reference of each defined name; other attributes such as a sheet
        // index may stand between them and are skipped. The results have the form
        // S_X=Sheet1!$A$6:$D$6.
        const QRegularExpression re(QStringLiteral("<definedName name=\"([^\"]+)\"[^>]*>([^<]+)</definedName>"));
        for (const auto& m : re.globalMatch(XlsxTeil(datei, "xl/workbook.xml")))
            r << m.captured(1) + QStringLiteral("=") + m.captured(2);
        return r;
    }

    QTemporaryDir fOrdner;
    std::unique_ptr<TEAGldAuswLinearRowItmList> fListe;
    std::vector<std::unique_ptr<TEAGldAuswResultRow>> fZeilen;
};
using ExportXLS = ExportXLSBasis<::testing::Test>;

// Adds format sets loaded from a client database to the hand-made lines. The sets are attached to
// single cells after the list is built, since the lines themselves come without any.
class ExportXLSFormat : public ExportXLSBasis<MandantFixture> {
protected:
    void SetUp() override { Programm::Installieren(); }
    // The stored column set of that code, at a value cell of a data line of level 1.
    static std::unique_ptr<TEAFormatMgr> formatSet(int32_t code, std::initializer_list<TOpt> optionen)
    {
        auto m = std::make_unique<TEAFormatMgr>(efgiSpalte, QStringLiteral("Test"));
        m->LoadFromDB(formatSatz(eafSpalte, code, optionen));
        // The position the set is asked for is fixed here, whatever cell the set is later attached
        // to. A description cell or a line of level 2 therefore gets the same formats as a value
        // cell of a data line of level 1.
        m->CurrLevel = 1;
        m->CurrFuer = effDaten;
        m->CurrColLevel = 1;
        m->CurrFuer2 = ef2Werte;
        return m;
    }
};

TEST_F(ExportXLS, HeadingAndSumLinesAreNamedOnceALineOfTheirLevelHadAMatchcode)
{
    liste({{imUeberschrift, 1, "ERL", "Erlöse"},
           {imDaten, 2, "UMS", "Umsatz"},
           {imSumme, 1, "ERLS", "Summe Erlöse"},
           {imUeberschrift, 1, "", "Ohne Code"},
           {imSumme, 2, "X", "Summe ohne Vorgänger"}});
    const QString datei = schreiben();
    const QStringList n = namen(datei);
    // Row 4 of the sheet holds the third line: the first heading recorded its matchcode; the
    // last sum follows the data line of its level.
    for (const char* erwartet :
         {"S_ERLS=Sheet1!$A$4:$D$4", "S_ERLS.Bezeichnung=Sheet1!$B$4", "S_ERLS.IST=Sheet1!$C$4", "S_ERLS.VJ=Sheet1!$D$4", "S_X=Sheet1!$A$6:$D$6"})
        EXPECT_TRUE(n.contains(QString::fromLatin1(erwartet))) << erwartet << "\n" << n.join(u'\n').toStdString();
    // None of these may appear: the first heading has no earlier line of its level with a
    // matchcode, a data line gets no name, and a heading without a matchcode must not produce a
    // bare prefix.
    for (const char* fehlt : {"U_ERL", "D_UMS", "U_="})
        EXPECT_FALSE(n.join(u' ').contains(QString::fromLatin1(fehlt))) << fehlt;
    EXPECT_TRUE(n.join(u' ').contains(QStringLiteral("_xlnm.Print_Titles=Sheet1!$1:$1")));
    const QString blatt = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(blatt.contains(QStringLiteral("paperSize=\"9\""))) << "A4";
    // The pattern leaves the style index open but wants the value directly after it. A cell
    // written as text would carry a type attribute and not match.
    EXPECT_TRUE(blatt.contains(QRegularExpression(QStringLiteral("<c r=\"C2\" s=\"\\d+\"><v>1234.5</v></c>")))) << "a number";
    EXPECT_TRUE(XlsxTeil(datei, "xl/styles.xml").contains(QStringLiteral("formatCode=\"#,##0.00\"")));
}

TEST_F(ExportXLS, ConsecutiveTopLevelLinesBreakThePageAndATextLineIsOneMergedCell)
{
    liste({{imDaten, 1, "A", "Eins"},
           {imDaten, 1, "B", "Zwei"},
           {imDaten, 2, "C", "Drei"},
           {imDaten, 1, "D", "Vier"},
           {imDaten, 2, "E", "Ein Text", true}});
    const QString blatt = XlsxTeil(schreiben(), "xl/worksheets/sheet1.xml");
    // The id of a break is the row above it, so a break between sheet rows 2 and 3 has the id 2.
    const QRegularExpression brk(QStringLiteral("<brk id=\"(\\d+)\""));
    QStringList umbrueche;
    for (const auto& m : brk.globalMatch(blatt))
        umbrueche << m.captured(1);
    // The fourth line is of level 1 too, but follows a line of level 2 and so gets no break.
    // Comparing the whole list also rules out a break before the first line.
    EXPECT_EQ(umbrueche, QStringList {QStringLiteral("2")}) << "only between the first two lines, above sheet row 3";
    // The fifth line is on row 6. Its text starts in column 2, and 2 + 3 cells + 1 gives column 6,
    // hence B6:F6.
    EXPECT_TRUE(blatt.contains(QStringLiteral("<mergeCell ref=\"B6:F6\"/>"))) << "from the text on, the line's count of cells and one more";
    EXPECT_FALSE(blatt.contains(QStringLiteral("<c r=\"C6\" s=\"2\">"))) << "the rest of a text line is not written";
    // Shows that style 2 really is the one a value cell carries here. Without this the check above
    // would also pass if the style numbers had shifted.
    EXPECT_TRUE(blatt.contains(QStringLiteral("<c r=\"C5\" s=\"2\">"))) << "a value cell of a line before";
}

TEST_F(ExportXLS, ThePreviousFileBecomesTheBackupAndAFailedWriteLeavesNothing)
{
    liste({{imDaten, 1, "A", "Eins"}});
    const QString datei = schreiben();
    // The bytes have to be read before the second export, which moves this file to the backup
    // name.
    const QByteArray erste = [&] {
        QFile f(datei);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    schreiben();
    // The backup replaces the extension rather than adding to it: a.xlsx becomes a.bak.
    QFile bak(QDir(fOrdner.path()).filePath(QStringLiteral("a.bak")));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_EQ(bak.readAll(), erste);

    // A target that cannot be written raises the reason and leaves nothing behind.
    TExportEAGldResultToXLSMgr exp;
    // The folder fehlt does not exist, so the file cannot be created there.
    exp.SetFileName(QDir(fOrdner.path()).filePath(QStringLiteral("fehlt/b.xlsx")));
    EXPECT_THROW(exp.StartQuickExport(*fListe), EInOutError);
    // Hidden files are counted as well, so a leftover temporary file with a leading dot would show
    // up.
    EXPECT_EQ(QDir(fOrdner.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the workbook and its backup only";
}

// A description longer than a cell holds stops the export with the cell's name; the workbook
// written before stays, and no half-written file is left beside it.
TEST_F(ExportXLS, ADescriptionLongerThanACellHoldsStopsTheExportAndKeepsTheOldFile)
{
    liste({{imDaten, 1, "A", "Eins"}});
    const QString datei = schreiben();
    const QByteArray vorher = qktest::readAll(datei);
    // One character more than the 32767 a cell can hold, so the limit itself is what is tested.
    const QByteArray lang = QByteArray(32768, 'y');
    for (bool text : {false, true}) {
        SCOPED_TRACE(text);
        // The long text is on the second line, so the first has already been handled when the
        // export stops, and the cell named is B3. Both a plain and a rich-text description have to
        // be refused.
        liste({{imDaten, 1, "A", "Eins"}, {imDaten, 1, "B", lang.constData(), text}});
        QString meldung;
        try {
            schreiben();
        } catch (const EInOutError& e) {
            meldung = e.Message();
        }
        // If nothing is thrown, the message stays empty and this comparison fails, so no separate
        // check for the exception is needed.
        EXPECT_EQ(meldung, QStringLiteral("Der Text der Zelle B3 hat 32768 Zeichen; eine Zelle fasst höchstens 32767."));
        EXPECT_EQ(qktest::readAll(datei), vorher);
        // A count of 1 also means that no backup was made: the old file may be moved only once the
        // new content is complete.
        EXPECT_EQ(QDir(fOrdner.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "the old workbook only";
    }
}

TEST_F(ExportXLS, ATargetAnotherProgramHoldsOpenIsRefusedAndStaysAsItWas)
{
    liste({{imDaten, 1, "A", "Eins"}});
    const QString datei = schreiben();
    // The second export creates the backup, so that the test can watch both files.
    schreiben();
    const auto inhalt = [](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString bakName = QDir(fOrdner.path()).filePath(QStringLiteral("a.bak"));
    const QByteArray vorher = inhalt(datei), bakVorher = inhalt(bakName);
    // The reader returns empty bytes when a file cannot be opened. Without these two checks, a
    // missing file would compare equal to itself later on.
    ASSERT_FALSE(vorher.isEmpty());
    ASSERT_FALSE(bakVorher.isEmpty());
    const QString meldung = QStringLiteral("Die Datei \r\n") + datei
                            + QStringLiteral("\r\nkann nicht überschrieben werden!\r\n\r\nMöglicherweise ist sie bereits in Microsoft Excel geöffnet.");
    // Runs a real export and returns whether it was refused. When it returns false, the workbook
    // has been written and the old one has moved to the backup.
    const auto abgelehnt = [&] {
        TExportEAGldResultToXLSMgr exp;
        exp.SetFileName(datei);
        try {
            exp.StartQuickExport(*fListe);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), meldung);
            return true;
        }
        return false;
    };
    {
        // Another holder of an exclusive lock on the file.
        QFile offen(datei);
        ASSERT_TRUE(offen.open(QIODevice::ReadOnly));
        // A flock lock belongs to the open file, not to the process, so the export's own open of
        // the same path runs into it even within this test. It is released when offen goes out of
        // scope at the end of the block.
        ASSERT_EQ(::flock(offen.handle(), LOCK_EX | LOCK_NB), 0);
        EXPECT_TRUE(abgelehnt());
    }
    {
        // An office suite's mark beside the file.
        QFile marke(QDir(fOrdner.path()).filePath(QStringLiteral(".~lock.a.xlsx#")));
        ASSERT_TRUE(marke.open(QIODevice::WriteOnly));
        // The mark stays empty; its being there under this name is enough for the refusal.
        marke.close();
        EXPECT_TRUE(abgelehnt());
        // Has to go before the last export below, which would otherwise be refused too.
        marke.remove();
    }
    EXPECT_EQ(inhalt(datei), vorher) << "the file stays";
    EXPECT_EQ(inhalt(bakName), bakVorher) << "so does its backup";
    // Released, the export writes again.
    EXPECT_FALSE(abgelehnt());
    // The successful export just above moved the workbook to the backup, so the backup now holds
    // what the workbook held before.
    EXPECT_EQ(inhalt(bakName), vorher);
}

TEST_F(ExportXLSFormat, CellsTakeFillBordersAndFontOfTheirSetAndTheDescriptionIsOneGroup)
{
    liste({{imDaten, 1, "A", "Eins"}, {imDaten, 2, "B", "Ein Text", true}});
    // Red single lines of one pixel on every side, a bold italic green Arial of 12 points on a
    // white background; the second value cell in yellow with a line of width 3 below.
    const std::initializer_list<TOpt> rot = {
        {1, eaftLineTop_Cnt, QStringLiteral("1")},       {1, eaftLineTop_Width, QStringLiteral("1")},
        {1, eaftLineTop_Color, QStringLiteral("255")},   {1, eaftLineBottom_Cnt, QStringLiteral("1")},
        {1, eaftLineBottom_Width, QStringLiteral("1")},  {1, eaftLineBottom_Color, QStringLiteral("255")},
        {1, eaftLineLeft_Cnt, QStringLiteral("1")},      {1, eaftLineLeft_Width, QStringLiteral("1")},
        {1, eaftLineLeft_Color, QStringLiteral("255")},  {1, eaftLineRight_Cnt, QStringLiteral("1")},
        {1, eaftLineRight_Width, QStringLiteral("1")},   {1, eaftLineRight_Color, QStringLiteral("255")},
        {1, eaftFont_Name, QStringLiteral("Arial")},     {1, eaftFont_Size, QStringLiteral("12")},
        {1, eaftFont_Bold, QStringLiteral("J")},         {1, eaftFont_Italic, QStringLiteral("J")},
        {1, eaftFont_Color, QStringLiteral("65280")},    {1, eaftBackground_Color, QStringLiteral("16777215")}};
    for (int z = 0; z < 2; ++z) {
        // Col[0] covers sheet columns A and B, Col[1] is C and Col[2] is D. Each cell gets a set
        // of its own.
        fListe->GetItem(z)->Col[0]->EAFormatMgr = formatSet(90, rot);
        fListe->GetItem(z)->Col[1]->EAFormatMgr = formatSet(90, rot);
        fListe->GetItem(z)->Col[2]->EAFormatMgr = formatSet(91, {{1, eaftBackground_Color, QStringLiteral("65535")},
                                                                 {1, eaftLineBottom_Cnt, QStringLiteral("1")},
                                                                 {1, eaftLineBottom_Width, QStringLiteral("3")}});
    }
    const QString datei = schreiben();
    const XlsxRand linie {QStringLiteral("thin"), QStringLiteral("FFFF0000")};
    const struct {
        const char* zelle;
        std::initializer_list<const char*> seiten;
    } raender[] = {
        // The numbering and the description text are one group: left on the first, right on the last.
        {"A2", {"left", "top", "bottom"}},
        {"B2", {"right", "top", "bottom"}},
        {"C2", {"left", "right", "top", "bottom"}},
    };
    for (const auto& r : raender) {
        SCOPED_TRACE(r.zelle);
        const XlsxZellFormat f = XlsxFormat(datei, QString::fromLatin1(r.zelle));
        ASSERT_TRUE(f.gefunden);
        // The count matters as much as the sides themselves: it catches an inner line between A2
        // and B2, which the loop below would not notice.
        EXPECT_EQ(f.rand.size(), qsizetype(r.seiten.size()));
        for (const char* seite : r.seiten)
            EXPECT_EQ(f.rand.value(QString::fromLatin1(seite)), linie) << seite;
        EXPECT_EQ(f.fuellung, QString()) << "white gives no fill";
        EXPECT_EQ(f.fontName, QStringLiteral("Arial"));
        EXPECT_EQ(f.fontGroesse, 12);
        EXPECT_EQ(f.fontFarbe, QStringLiteral("FF00FF00"));
        EXPECT_TRUE(f.fett && f.kursiv);
        EXPECT_FALSE(f.unter || f.durch);
    }
    const XlsxZellFormat gelb = XlsxFormat(datei, QStringLiteral("D2"));
    EXPECT_EQ(gelb.fuellung, QStringLiteral("FFFFFF00"));
    EXPECT_EQ(gelb.rand.value(QStringLiteral("bottom")).art, QStringLiteral("thick")) << "a width other than 1 or 2";
    // The set gives only a bottom line, so the other three sides must stay without one.
    EXPECT_EQ(gelb.rand.size(), 1);
    // A rich-text line keeps fill and borders but not the set's font.
    const XlsxZellFormat text = XlsxFormat(datei, QStringLiteral("B3"));
    // B3 is the last cell of the description group on the rich-text line, so it carries the right
    // border.
    EXPECT_EQ(text.rand.value(QStringLiteral("right")), linie);
    EXPECT_NE(text.fontName, QStringLiteral("Arial"));
    EXPECT_FALSE(text.fett);
}

} // namespace
