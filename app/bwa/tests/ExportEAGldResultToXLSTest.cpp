// The workbook of an evaluation result from hand-made flat lines: the workbook names of heading
// and sum lines, page breaks between top-level lines, merged text lines, the print set-up, and
// the previous file kept as backup, and a failed write leaving nothing behind.

#include "app/bwa/ExportEAGldResultToXLS.h"

#include "app/balances/tests/XlsxLesen.h"
#include "app/evaluation/EAGldAuswLinear.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

namespace {

struct TZeile {
    TIntMode mode;
    int level;
    const char* matchcode;
    const char* text;
    bool richText = false;
};

class ExportXLS : public ::testing::Test {
protected:
    // A list with a description column and two value columns "IST" and "VJ".
    void liste(std::initializer_list<TZeile> zeilen)
    {
        fListe = std::make_unique<TEAGldAuswLinearRowItmList>();
        fListe->HeaderCount = 1;
        for (const char* mc : {"", "IST", "VJ"}) {
            auto h = std::make_unique<TEAGldAuswLinearColItm>();
            h->Art = TEAGldAuswLinearColItm::lcUeberschrift;
            h->Text = QString::fromLatin1(mc);
            h->Matchcode = QString::fromLatin1(mc);
            fListe->GetHeader(1).push_back(std::move(h));
        }
        for (const TZeile& z : zeilen) {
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
                c->Wert = Currency::FromDouble(1234.5 * (i + 1));
                c->Width_mm = Currency::FromDouble(25);
                l->Col.push_back(std::move(c));
            }
            fListe->Add(std::move(l));
        }
        fListe->MaxColCount = 3;
    }
    QString schreiben(const char* name = "a.xlsx")
    {
        TExportEAGldResultToXLSMgr exp;
        exp.SetFileName(QDir(fOrdner.path()).filePath(QString::fromLatin1(name)));
        exp.StartQuickExport(*fListe);
        return exp.FileName();
    }
    static QStringList namen(const QString& datei)
    {
        QStringList r;
        const QRegularExpression re(QStringLiteral("<definedName name=\"([^\"]+)\"[^>]*>([^<]+)</definedName>"));
        for (const auto& m : re.globalMatch(XlsxTeil(datei, "xl/workbook.xml")))
            r << m.captured(1) + QStringLiteral("=") + m.captured(2);
        return r;
    }

    QTemporaryDir fOrdner;
    std::unique_ptr<TEAGldAuswLinearRowItmList> fListe;
    std::vector<std::unique_ptr<TEAGldAuswResultRow>> fZeilen;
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
    for (const char* fehlt : {"U_ERL", "D_UMS", "U_="})
        EXPECT_FALSE(n.join(u' ').contains(QString::fromLatin1(fehlt))) << fehlt;
    EXPECT_TRUE(n.join(u' ').contains(QStringLiteral("_xlnm.Print_Titles=Sheet1!$1:$1")));
    const QString blatt = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(blatt.contains(QStringLiteral("paperSize=\"9\""))) << "A4";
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
    const QRegularExpression brk(QStringLiteral("<brk id=\"(\\d+)\""));
    QStringList umbrueche;
    for (const auto& m : brk.globalMatch(blatt))
        umbrueche << m.captured(1);
    EXPECT_EQ(umbrueche, QStringList {QStringLiteral("2")}) << "only between the first two lines, above sheet row 3";
    EXPECT_TRUE(blatt.contains(QStringLiteral("<mergeCell ref=\"B6:F6\"/>"))) << "from the text on, the line's count of cells and one more";
    EXPECT_FALSE(blatt.contains(QStringLiteral("<c r=\"C6\" s=\"2\">"))) << "the rest of a text line is not written";
    EXPECT_TRUE(blatt.contains(QStringLiteral("<c r=\"C5\" s=\"2\">"))) << "a value cell of a line before";
}

TEST_F(ExportXLS, ThePreviousFileBecomesTheBackupAndAFailedWriteLeavesNothing)
{
    liste({{imDaten, 1, "A", "Eins"}});
    const QString datei = schreiben();
    const QByteArray erste = [&] {
        QFile f(datei);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    schreiben();
    QFile bak(QDir(fOrdner.path()).filePath(QStringLiteral("a.bak")));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_EQ(bak.readAll(), erste);

    // A target that cannot be written raises the reason and leaves nothing behind.
    TExportEAGldResultToXLSMgr exp;
    exp.SetFileName(QDir(fOrdner.path()).filePath(QStringLiteral("fehlt/b.xlsx")));
    EXPECT_THROW(exp.StartQuickExport(*fListe), EInOutError);
    EXPECT_EQ(QDir(fOrdner.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the workbook and its backup only";
}

} // namespace
