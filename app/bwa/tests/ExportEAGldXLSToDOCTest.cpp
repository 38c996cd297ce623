// The year-end document from a workbook: every range over its placeholder, in the order the
// ranges were given, cells shown as the sheet formats them.

#include "app/bwa/ExportEAGldXLSToDOC.h"
#include "app/bwa/tests/JahresabschlussDokument.h"

#include "base/utils/Rtl.h"
#include "base/values/SysFormat.h"

#include "tests/TestSupport.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace jahresabschluss;

// Copies ranges of a small workbook into a year-end document and compares the result block by
// block. The fixture writes a new workbook for each test, the helper turns the ranges into
// configurations, runs the export and returns the document as a list of short strings.
// Expectations start from the block list of the document without any range and change only the
// entries a range should replace. A range is given as first column, first row, width and height,
// counted from 1.
struct TCfg {
    const char* blatt;
    const char* platzhalter;
    int x, y, breite, hoehe;
};

class XlsToDoc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Cells are given here as row, then column, the reverse of TCfg: {3, 2, ...} is B3. The
        // entries at D1 and A27 lie just outside the range of 3 columns and 26 rows and must not
        // reach the document.
        MappeSchreiben(mappe(), {{"Deckblatt",
                                  {{1, 1, "Jahresabschluss 2024"},
                                   {2, 1, "Muster GmbH"},
                                   {3, 2, TZahl {1234.5, "#,##0.00"}},
                                   {4, 3, TDatum {2024, 12, 31}},
                                   {1, 4, "rechts daneben"},
                                   {27, 1, "darunter"}}},
                                 {"GuV", {{1, 1, "Erlöse"}, {1, 2, TZahl {-250, "#,##0.00"}}, {2, 1, "Gewinn"}, {2, 2, TZahl {3, "0"}}}}});
    }
    QString mappe() const { return tmp.filePath(QStringLiteral("Abschluss.xlsx")); }
    QString dokument() const { return tmp.filePath(QStringLiteral("Abschluss.docx")); }
    QStringList schreiben(const std::vector<TCfg>& cfgs, const QString& datei = QString())
    {
        TExportEAGldXLSToDOCMgr m;
        m.FileName = datei.isEmpty() ? mappe() : datei;
        m.DocFileName = dokument();
        for (const TCfg& c : cfgs)
            m.AddConfig(TExportEACopyConfig::QuickCreate(QString::fromUtf8(c.blatt), QString::fromUtf8(c.platzhalter), c.x, c.y, c.breite,
                                                         c.hoehe));
        // The configurations are added before the start and in the order given, which decides
        // where ranges without a placeholder end up.
        m.Start();
        return Bloecke(dokument());
    }
    // Formats the expected number with the program's own routine, so the tests do not depend on
    // particular separators.
    static QString zahl(double v) { return FormatFloat(QStringLiteral("#,##0.00"), Extended(v)); }

    QTemporaryDir tmp;
};

// Content is at the even indexes, with -- between. The tests rely on index 0 for the cover sheet,
// 4 for GuV and 6 for the table with the two balance sheet halves.
const QStringList kLeer = {QStringLiteral("<Deckblatt>"), QStringLiteral("--"), QStringLiteral("<Inhalt>"), QStringLiteral("--"),
                           QStringLiteral("<GuV>"), QStringLiteral("--"), QStringLiteral("[1x2 A1=<Aktiv>;B1=<Passiv>]"),
                           QStringLiteral("--"), QStringLiteral("<Anhang>"), QStringLiteral("--")};

TEST_F(XlsToDoc, EachRangeReplacesItsPlaceholderAndTheRestOfTheDocumentStays)
{
    // The size is rows by columns, so a width of 3 and a height of 26 give 26x3. Empty cells are
    // left out of the string.
    const QString deckblatt = QStringLiteral("[26x3 A1=Jahresabschluss 2024;A2=Muster GmbH;B3=%1;C4=31.12.2024]").arg(zahl(1234.5));
    const QString guv = QStringLiteral("[2x2 A1=Erlöse;B1=%1;A2=Gewinn;B2=3]").arg(zahl(-250));
    struct Fall {
        const char* was;
        std::vector<TCfg> cfgs;
        QStringList erwartet;
    };
    QStringList beide = kLeer;
    beide[0] = deckblatt;
    beide[4] = guv;
    QStringList nurGuv = kLeer;
    nurGuv[4] = guv;
    QStringList aktiv = kLeer;
    // This placeholder sits in a table cell, so the range becomes a table inside that cell, and
    // the neighbouring cell keeps its own placeholder.
    aktiv[6] = QStringLiteral("[1x2 A1=%1;B1=<Passiv>]").arg(guv);
    // In the second case no sheet matches the lower-case name: that range is skipped without an
    // error, its placeholder stays, and the next range is still written.
    const std::vector<Fall> faelle = {
        {"the window's two ranges: A1 to C26 and A1 to B2", {{"Deckblatt", "Deckblatt", 1, 1, 3, 26}, {"GuV", "GuV", 1, 1, 2, 2}}, beide},
        {"sheet names are compared with their case", {{"deckblatt", "Deckblatt", 1, 1, 3, 26}, {"GuV", "GuV", 1, 1, 2, 2}}, nurGuv},
        {"no configuration: the empty document", {}, kLeer},
        {"a range beside the balance sheet's other half", {{"GuV", "Aktiv", 1, 1, 2, 2}}, aktiv},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(schreiben(f.cfgs), f.erwartet) << f.was;
}

TEST_F(XlsToDoc, ARangeWhosePlaceholderIsGoneGoesToTheStartInTheOrderTheRangesCame)
{
    // The first range names a placeholder the document does not have, and the third one that the
    // second has already used up. Both go to the very start, so the later one stands in front of
    // the earlier one.
    const QStringList b = schreiben({{"GuV", "Bilanz", 1, 1, 1, 1},
                                     {"Deckblatt", "Deckblatt", 1, 2, 1, 1},
                                     {"Deckblatt", "Deckblatt", 1, 1, 1, 1},
                                     {"GuV", "GuV", 2, 2, 1, 1}});
    // The replaced entries are set first, because each prepend shifts the indexes by one.
    QStringList erwartet = kLeer;
    erwartet[0] = QStringLiteral("[1x1 A1=Muster GmbH]");
    erwartet[4] = QStringLiteral("[1x1 A1=3]");
    erwartet.prepend(QStringLiteral("[1x1 A1=Erlöse]"));
    erwartet.prepend(QStringLiteral("[1x1 A1=Jahresabschluss 2024]"));
    EXPECT_EQ(b, erwartet);
}

TEST_F(XlsToDoc, AFileThatIsNoWorkbookIsRefusedAndNoDocumentWritten)
{
    const QString text = tmp.filePath(QStringLiteral("kein.xlsx"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text under a workbook's extension, so only the content can give it away. The second
    // file of the loop does not exist at all.
    f.write("Konto;Saldo\n");
    f.close();
    for (const QString& datei : {text, tmp.filePath(QStringLiteral("fehlt.xlsx"))}) {
        try {
            schreiben({{"GuV", "GuV", 1, 1, 1, 1}}, datei);
            ADD_FAILURE() << "no error for " << datei.toStdString();
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.Message().contains(datei)) << e.Message().toStdString();
        }
        // The temporary folder is new for each test, so a document found here could only come from
        // the refused export.
        EXPECT_FALSE(QFile::exists(dokument()));
    }
}

} // namespace
