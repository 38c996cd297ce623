// The spreadsheet export of a customised list, as the user starts it with Ctrl+T in the G/L
// account list: the file lands in the export folder under the table's name (then "_1"), holds
// the list's captions and every account, and is opened with the desktop's program.

#include "app/balances/ListenExport.h"
#include "app/balances/XlsxMappe.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/tests/StammFenster.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/FormStates.h"
#include "tests/ExportUmgebung.h"
#include "app/balances/tests/XlsxLesen.h"
#include "tests/TestSupport.h"

#include <QtCore/QFileInfo>
#include <optional>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

namespace {


class ListenExportTest : public stammtest::StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // The logged-in user's window states, which the lists keep their columns in.
        if (!PersistentFormStates) {
            PersistentFormStates = new TFormStates;
            eigeneZustaende = true;
        }
        umgebung.emplace();
    }
    void TearDown() override
    {
        umgebung.reset();
        StammFenster::TearDown();
        if (eigeneZustaende) {
            delete PersistentFormStates;
            PersistentFormStates = nullptr;
        }
    }
    std::optional<qktest::ExportUmgebung> umgebung;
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
    const QString ersteSpalte = b->lvData->ListColumns().at(0).Caption;

    Taste(b->lvData, Qt::Key_T, Qt::ControlModifier);
    const QString datei = QDir(umgebung->tmp.path()).filePath(QStringLiteral("Sachkonto.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(datei)) << QDir(umgebung->tmp.path()).entryList().join(u' ').toStdString();
    ASSERT_EQ(umgebung->desktop.calls.size(), 1);
    EXPECT_EQ(umgebung->desktop.calls[0], (QStringList {QStringLiteral("xdg-open"), datei}));

    const QString texte = XlsxTeil(datei, "xl/sharedStrings.xml");
    EXPECT_TRUE(texte.contains(QStringLiteral(">2700<"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral(">2710<")));
    EXPECT_TRUE(texte.contains(QStringLiteral(">") + ersteSpalte.toHtmlEscaped() + QStringLiteral("<"))) << ersteSpalte.toStdString();
    const QString blatt = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(blatt.count(QRegularExpression(QStringLiteral("<row "))), 3) << "the captions and both accounts";

    // A second export keeps the first file.
    Taste(b->lvData, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(QDir(umgebung->tmp.path()).filePath(QStringLiteral("Sachkonto_1.xlsx"))));
    EXPECT_TRUE(QFileInfo::exists(datei));
}

TEST(XlsxMappe, CellsComeBackAsWrittenAndAFailedWriteKeepsTheOldFile)
{
    qktest::TempFolder tmp;
    TXlsxMappe m;
    m.Setze(0, 0, QStringLiteral("Konto"));
    m.Setze(1, 0, 1234.5, QStringLiteral("#0.00"));
    m.At(1, 1) = {QStringLiteral("Seite"), QString(), QStringLiteral("https://example.at/"), false, true, QColor(0, 0, 255)};
    m.Setze(2, 0, QDate(2024, 3, 15));
    const QString datei = tmp.file(QStringLiteral("t.xlsx"));
    m.Speichern(datei);
    const QString blatt = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>1234.5</v>"))) << blatt.toStdString();
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>45366</v>"))) << "15 March 2024 as a serial day";
    EXPECT_TRUE(XlsxTeil(datei, "xl/worksheets/_rels/sheet1.xml.rels").contains(QStringLiteral("https://example.at/")));
    EXPECT_TRUE(XlsxTeil(datei, "xl/styles.xml").contains(QStringLiteral("formatCode=\"#0.00\"")));

    // A folder where the file should be: the write fails and says so.
    const QString ordner = tmp.file(QStringLiteral("ordner.xlsx"));
    QDir().mkpath(ordner);
    EXPECT_THROW(m.Speichern(ordner), EInOutError);
    EXPECT_TRUE(QFileInfo(ordner).isDir());
}

TEST(XlsxMappe, TheRecordExportWritesThroughTheInstalledFactory)
{
    ListenExport::Installieren();
    ASSERT_NE(glbXLSExportFactory(), nullptr);
    auto x = glbXLSExportFactory()->CreateXlsExport();
    x->AddCell(1, 1, QStringLiteral("Name"), QString());
    x->AddCell(2, 1, 42, QString());
    qktest::TempFolder tmp;
    QFile f(tmp.file(QStringLiteral("e.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    x->WriteToStream(f);
    f.close();
    EXPECT_TRUE(XlsxTeil(f.fileName(), "xl/worksheets/sheet1.xml").contains(QStringLiteral("<c r=\"A2\"><v>42</v></c>")));
    ListenExport::Entfernen();
}

} // namespace
