// The spreadsheet export of a customised list, as the user starts it with Ctrl+T in the G/L
// account list: the file lands in the export folder under the table's name (then "_1"), holds
// the list's captions and every account, and is opened with the desktop's program.

#include "app/balances/ListenExport.h"
#include "app/balances/XlsxMappe.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/tests/StammFenster.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkColumns.h"
#include "base/forms/FormStates.h"
#include "tests/ExportUmgebung.h"
#include "app/balances/tests/XlsxLesen.h"
#include "tests/TestSupport.h"

#include <QtCore/QFileInfo>
#include <optional>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

namespace {


// The fixture tests drive the real account list: they create accounts, open the list through its
// menu command, press the shortcut and then read the parts of the resulting xlsx. The remaining
// tests skip the window and fill a TXlsxMappe directly, or reach one through the export factory
// that ListenExport installs globally. Cells are kept by zero-based row and column; Setze and At
// take those indices, while AddCell counts from one. Speichern writes to a path and throws
// EInOutError on failure, whereas WriteToStream writes to a file the caller has opened.
class ListenExportTest : public stammtest::StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // The logged-in user's window states, which the lists keep their columns in.
        if (!PersistentFormStates) {
            // Created only when no states exist yet, so an object that was set up elsewhere is
            // neither replaced here nor deleted in TearDown.
            PersistentFormStates = new TFormStates;
            eigeneZustaende = true;
        }
        umgebung.emplace();
    }
    void TearDown() override
    {
        // Goes in the reverse order of SetUp: the export environment first, then the windows' base
        // fixture, and the window states last, so that the base teardown can still reach them.
        umgebung.reset();
        StammFenster::TearDown();
        if (eigeneZustaende) {
            delete PersistentFormStates;
            // The pointer is global and outlives this test; left dangling, it would make the next
            // SetUp skip creating new states.
            PersistentFormStates = nullptr;
        }
    }
    // Optional, so that the environment exists from the end of SetUp to the start of TearDown and
    // not for the fixture object's whole life.
    std::optional<qktest::ExportUmgebung> umgebung;
    // True when this fixture allocated PersistentFormStates and therefore has to delete it.
    bool eigeneZustaende = false;
};

TEST_F(ListenExportTest, CtrlTWritesTheListIntoANewSpreadsheetAndOpensIt)
{
    Sachkonto("2700");
    Sachkonto("2710");
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->acExportInTabelle, nullptr);
    EXPECT_TRUE(b->acExportInTabelle->isEnabled());
    // Taken from the live list, so the check below follows whatever column stands first instead of
    // a fixed caption.
    const QString ersteSpalte = b->lvData->ListColumns().at(0).Caption;

    // The key goes to the list control itself, so the test covers the shortcut's way to the action
    // and not just the action.
    Taste(b->lvData, Qt::Key_T, Qt::ControlModifier);
    const QString datei = QDir(umgebung->tmp.path()).filePath(QStringLiteral("Sachkonto.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(datei)) << QDir(umgebung->tmp.path()).entryList().join(u' ').toStdString();
    // Must stop the test on failure, because the next line reads the first call. A count of one
    // also shows that one key press starts one program.
    ASSERT_EQ(umgebung->desktop.calls.size(), 1);
    EXPECT_EQ(umgebung->desktop.calls[0], (QStringList {QStringLiteral("xdg-open"), datei}));

    // Texts are stored once in the workbook's shared string table, and the sheet refers to them by
    // index; so texts are looked up here and rows in the sheet part.
    const QString texte = XlsxTeil(datei, "xl/sharedStrings.xml");
    // The angle brackets tie the match to a whole text element: "2700" inside a longer text such
    // as "27001" would not pass.
    EXPECT_TRUE(texte.contains(QStringLiteral(">2700<"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral(">2710<")));
    // The caption is escaped as it is in XML; one containing "&" would otherwise not be found.
    EXPECT_TRUE(texte.contains(QStringLiteral(">") + ersteSpalte.toHtmlEscaped() + QStringLiteral("<"))) << ersteSpalte.toStdString();
    const QString blatt = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
    // One caption row plus the two accounts created above gives 3, so an additional or a missing
    // record fails here.
    EXPECT_EQ(blatt.count(QRegularExpression(QStringLiteral("<row "))), 3) << "the captions and both accounts";

    // A second export keeps the first file.
    Taste(b->lvData, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(QDir(umgebung->tmp.path()).filePath(QStringLiteral("Sachkonto_1.xlsx"))));
    EXPECT_TRUE(QFileInfo::exists(datei));
}

// A column the user made of an expression exports each record's own value, not the value of the
// record selected in the list.
TEST_F(ListenExportTest, AnExpressionColumnExportsEachRecordsValue)
{
    Sachkonto("2700");
    Sachkonto("2710");
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    TMkCListViewColumnDef spalte;
    spalte.Caption = QStringLiteral("Formel");
    spalte.width = 80;
    // The leading "=" marks the property as an expression instead of a field name. For account
    // 2700 it yields "K2700".
    spalte.SPropName(QStringLiteral("= 'K' + Sachkonto.Ktonr"));
    // Inserting at the current column count appends the column behind the existing ones.
    b->lvData->InsertColumn(b->lvData->ActualColumnCount(), spalte, b->lvData->GetDataSource());
    b->lvData->FixupColumns();
    b->lvData->UpdateList();

    Taste(b->lvData, Qt::Key_T, Qt::ControlModifier);
    const QString datei = QDir(umgebung->tmp.path()).filePath(QStringLiteral("Sachkonto.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(datei));
    const QString texte = XlsxTeil(datei, "xl/sharedStrings.xml");
    EXPECT_TRUE(texte.contains(QStringLiteral(">Formel<"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral(">K2700<"))) << texte.toStdString();
    // Both values have to appear: if the expression were evaluated on the selected record for
    // every row, one of the two would be missing.
    EXPECT_TRUE(texte.contains(QStringLiteral(">K2710<"))) << texte.toStdString();
}

TEST(XlsxMappe, CellsComeBackAsWrittenAndAFailedWriteKeepsTheOldFile)
{
    qktest::TempFolder tmp;
    TXlsxMappe m;
    m.Setze(0, 0, QStringLiteral("Konto"));
    m.Setze(1, 0, 1234.5, QStringLiteral("#0.00"));
    // Assigns the whole cell at once: the text, no number format, the link target, then the
    // appearance.
    m.At(1, 1) = {QStringLiteral("Seite"), QString(), QStringLiteral("https://example.at/"), false, true, QColor(0, 0, 255)};
    m.Setze(2, 0, QDate(2024, 3, 15));
    const QString datei = tmp.file(QStringLiteral("t.xlsx"));
    m.Speichern(datei);
    const QString blatt = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>1234.5</v>"))) << blatt.toStdString();
    // Dates are stored as day numbers: 1 January 2024 is 45292, and 15 March lies 74 days later
    // (31 + 29 + 14), which gives 45366.
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>45366</v>"))) << "15 March 2024 as a serial day";
    // The sheet part does not hold an external link's address; that stands in the sheet's
    // relationships part.
    EXPECT_TRUE(XlsxTeil(datei, "xl/worksheets/_rels/sheet1.xml.rels").contains(QStringLiteral("https://example.at/")));
    EXPECT_TRUE(XlsxTeil(datei, "xl/styles.xml").contains(QStringLiteral("formatCode=\"#0.00\"")));

    // A folder where the file should be: the write fails and says so.
    const QString ordner = tmp.file(QStringLiteral("ordner.xlsx"));
    // A directory of that name cannot be opened or replaced as a file, which forces the failure
    // without relying on access rights.
    QDir().mkpath(ordner);
    EXPECT_THROW(m.Speichern(ordner), EInOutError);
    EXPECT_TRUE(QFileInfo(ordner).isDir());
}

// What the file format cannot hold (a text over 32,767 characters, a row past 1,048,576, a
// column past 16,384, a number that is none) is an error naming the cell, and the file that was
// there stays; the largest cells the format holds are written.
TEST(XlsxMappe, ACellTheFormatCannotHoldIsAnErrorAndTheOldFileStays)
{
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("t.xlsx"));
    {
        TXlsxMappe grenze;
        grenze.Setze(0, 0, QString(32767, u'x'));
        // Zero-based indices of the last row and column, which the file names XFD1048576: 24·676 +
        // 6·26 + 4 = 16384.
        grenze.Setze(1048575, 16383, 7.0);
        grenze.Speichern(datei);
    }
    const QString blatt = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(blatt.contains(QStringLiteral("<c r=\"XFD1048576\"><v>7</v></c>"))) << "the last cell of a sheet";
    EXPECT_TRUE(XlsxTeil(datei, "xl/sharedStrings.xml").contains(QString(32767, u'x')));
    // The exact bytes of the valid file, against which each failed save below is compared.
    const QByteArray vorher = qktest::readAll(datei);

    // Row and column are zero-based here, but the messages count from one: {4, 2} is cell C5, and
    // row 1048576 is reported as 1048577. The 40000 accented letters show that characters are
    // counted, not their UTF-8 bytes, which would be 80000.
    const struct {
        int row, col;
        QVariant wert;
        const char* meldung;
    } faelle[] = {
        {0, 0, QString(32768, u'x'), "Der Text der Zelle A1 hat 32768 Zeichen; eine Zelle fasst höchstens 32767."},
        {4, 2, QString(40000, u'\u00e9'), "Der Text der Zelle C5 hat 40000 Zeichen; eine Zelle fasst höchstens 32767."},
        {1048576, 0, 1.0, "Zeile 1048577 liegt außerhalb der Tabelle: ein Blatt fasst höchstens 1048576 Zeilen."},
        {0, 16384, QStringLiteral("x"), "Spalte 16385 liegt außerhalb der Tabelle: ein Blatt fasst höchstens 16384 Spalten."},
        {2, 1, std::numeric_limits<double>::quiet_NaN(), "Die Zelle B3 soll keine Zahl halten (NaN); die Tabelle kann sie nicht speichern."},
        {2, 1, std::numeric_limits<double>::infinity(), "Die Zelle B3 soll keine Zahl halten (unendlich); die Tabelle kann sie nicht speichern."},
        {2, 1, -std::numeric_limits<double>::infinity(), "Die Zelle B3 soll keine Zahl halten (unendlich); die Tabelle kann sie nicht speichern."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.meldung);
        TXlsxMappe m;
        // A valid cell stands beside the bad one, so there would be something to write if saving
        // did not refuse the whole workbook. In the first case the long text replaces it, as both
        // are A1.
        m.Setze(0, 0, QStringLiteral("Konto"));
        m.Setze(f.row, f.col, f.wert);
        // Stays empty if nothing is thrown, so a save that wrongly succeeds fails the comparison
        // of messages.
        QString meldung;
        try {
            m.Speichern(datei);
        } catch (const EInOutError& e) {
            meldung = e.Message();
        }
        EXPECT_EQ(meldung, QString::fromUtf8(f.meldung));
        EXPECT_EQ(qktest::readAll(datei), vorher) << "the old file stays";
    }
}

TEST(XlsxMappe, TheRecordExportWritesThroughTheInstalledFactory)
{
    ListenExport::Installieren();
    ASSERT_NE(glbXLSExportFactory(), nullptr);
    auto x = glbXLSExportFactory()->CreateXlsExport();
    x->AddCell(1, 1, QStringLiteral("Name"), QString());
    // AddCell takes the row first and counts from one, so (2, 1) becomes A2.
    x->AddCell(2, 1, 42, QString());
    qktest::TempFolder tmp;
    QFile f(tmp.file(QStringLiteral("e.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    x->WriteToStream(f);
    // Closing flushes the buffered bytes; the file is opened again by name for the check.
    f.close();
    EXPECT_TRUE(XlsxTeil(f.fileName(), "xl/worksheets/sheet1.xml").contains(QStringLiteral("<c r=\"A2\"><v>42</v></c>")));
    // The factory is global, so it is taken out again to leave later tests without it.
    ListenExport::Entfernen();
}

// The record export's cells: texts become text cells, link markup a linked, underlined blue
// cell showing its text, numbers and dates keep the caller's format, other kinds get none.
TEST(XlsxMappe, TheRecordExportsCellsFollowTheirKindAndTheirLinkMarkup)
{
    struct Fall {
        const char* name;
        QVariant wert;
        QString format;
        QVariant gezeigt;
        QString link, zellFormat;
    };
    const QString geld = QStringLiteral("#,##0.00");
    // The first case is given a money format, yet as text it ends with "@", and the word after the
    // closing tag is dropped. The markup matches in either case but counts only from the first
    // character on. Without a closing tag the rest is shown, including "[x]". A 64-bit integer
    // loses the format that a 32-bit one keeps, and the minutes "nn" turn into "mm".
    const std::vector<Fall> faelle {
        {"lower-case markup with a closing tag and a further word", QStringLiteral("[url=https://a.example/x]Beleg 7[/url] weiter"), geld,
         QStringLiteral("Beleg 7"), QStringLiteral("https://a.example/x"), QStringLiteral("@")},
        {"an empty link", QStringLiteral("[URL=]Beleg"), QString(), QStringLiteral("Beleg"), QString(), QStringLiteral("@")},
        {"no closing tag", QStringLiteral("[URL=https://b.example]Rest [x]"), QString(), QStringLiteral("Rest [x]"),
         QStringLiteral("https://b.example"), QStringLiteral("@")},
        {"no bracket at all", QStringLiteral("[URL=https://c.example"), QString(), QStringLiteral("[URL=https://c.example"), QString(),
         QStringLiteral("@")},
        {"markup after the first character", QStringLiteral(" [URL=https://d.example]x"), QString(), QStringLiteral(" [URL=https://d.example]x"),
         QString(), QStringLiteral("@")},
        {"a currency amount", QVariant(1234.5), geld, QVariant(1234.5), QString(), geld},
        {"a 32-bit integer", QVariant(int32_t(42)), QStringLiteral("0"), QVariant(int32_t(42)), QString(), QStringLiteral("0")},
        {"a 64-bit integer", QVariant(qlonglong(42)), geld, QVariant(qlonglong(42)), QString(), QString()},
        {"a date and time in the program's format", QVariant(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
         QStringLiteral("dd.mm.yyyy hh:nn:ss"), QVariant(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), QString(),
         QStringLiteral("dd.mm.yyyy hh:mm:ss")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TXlsxMappe m;
        m.AddCell(1, 1, QStringLiteral("vorher"), QString());
        m.AddCell(3, 2, f.wert, f.format);
        // The gap between the two cells stays unfilled: (1, 1) and (3, 2) give the keys {0, 0} and
        // {2, 1} and nothing else.
        ASSERT_EQ(m.Zellen().size(), 2u);
        EXPECT_EQ(m.Zellen().at({0, 0}).wert, QVariant(QStringLiteral("vorher")));
        const TXlsxMappe::Zelle& z = m.Zellen().at({2, 1});
        EXPECT_EQ(z.wert, f.gezeigt);
        EXPECT_EQ(z.link, f.link);
        EXPECT_EQ(z.unterstrichen, !f.link.isEmpty());
        // A cell without a link keeps the invalid default colour, meaning that none was set.
        EXPECT_EQ(z.farbe, f.link.isEmpty() ? QColor() : TXlsxMappe::LinkFarbe());
        EXPECT_EQ(z.format, f.zellFormat);
    }
}

TEST(XlsxMappe, TheRecordExportsLinksReachTheFileAndAnExportWithoutCellsWritesNothing)
{
    ListenExport::Installieren();
    qktest::TempFolder tmp;
    {
        auto leer = glbXLSExportFactory()->CreateXlsExport();
        QFile f(tmp.file(QStringLiteral("leer.xlsx")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Content already in the stream shows the difference between writing nothing and writing
        // an empty workbook.
        f.write("alt");
        leer->WriteToStream(f);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("alt"));
    }
    auto x = glbXLSExportFactory()->CreateXlsExport();
    x->AddCell(1, 1, QStringLiteral("[URL=https://a.example/b]Beleg[/URL]"), QString());
    // Digits passed as text remain text despite the number format "0", so the leading zero is not
    // lost.
    x->AddCell(1, 2, QStringLiteral("0815"), QStringLiteral("0"));
    QFile f(tmp.file(QStringLiteral("e.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    x->WriteToStream(f);
    f.close();
    const QString texte = XlsxTeil(f.fileName(), "xl/sharedStrings.xml");
    EXPECT_TRUE(texte.contains(QStringLiteral(">Beleg<"))) << texte.toStdString();
    // The markup is taken apart before saving: its label goes to the shared texts and its address
    // to the relationships.
    EXPECT_FALSE(texte.contains(QStringLiteral("URL")));
    EXPECT_TRUE(XlsxTeil(f.fileName(), "xl/worksheets/_rels/sheet1.xml.rels").contains(QStringLiteral("https://a.example/b")));
    const QString stile = XlsxTeil(f.fileName(), "xl/styles.xml");
    EXPECT_TRUE(stile.contains(QStringLiteral("formatCode=\"@\""))) << stile.toStdString();
    EXPECT_TRUE(stile.contains(QStringLiteral("<u/>")));
    ListenExport::Entfernen();
}

} // namespace
