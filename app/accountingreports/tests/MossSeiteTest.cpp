// The one-stop-shop page of the evaluations window as a user meets it: the quarter it proposes,
// the return of a typed quarter printed to PDF with its sums per member state and rate, a trial
// print that writes nothing, and the real print that writes the authority's file and names it.

#include "app/accountingreports/AuswertungMoss.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/vat/tests/MossFixture.h"
#include "app/vat/MossDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/balances/BilanzHilfen.h"
#include "report/ReportPipeline.h"

#include "base/controls/CCtrls.h"
#include "tests/RecordingWait.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>

namespace {

// The quarter is the one containing today less 88 days. From 15 April 2024 that leads to 18
// January, hence the first quarter; from 10 January 2024 to 14 October 2023, hence the last
// quarter of the year before; from 31 December 2024 to 4 October, hence the running quarter.
TEST(OSSQuartal, IsTheQuarterOfTheDay88DaysBefore)
{
    const struct {
        QDate heute, von, bis;
    } faelle[] = {
        {QDate(2024, 4, 15), QDate(2024, 1, 1), QDate(2024, 3, 31)},
        {QDate(2024, 1, 10), QDate(2023, 10, 1), QDate(2023, 12, 31)},
        // 88 days before 30 March is 2 January; before 28 March it is still 31 December.
        {QDate(2024, 3, 30), QDate(2024, 1, 1), QDate(2024, 3, 31)},
        {QDate(2024, 3, 28), QDate(2023, 10, 1), QDate(2023, 12, 31)},
        {QDate(2024, 12, 31), QDate(2024, 10, 1), QDate(2024, 12, 31)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.heute.toString(Qt::ISODate).toStdString());
        const auto [von, bis] = Auswertung::OSSQuartal(f.heute);
        EXPECT_EQ(von, f.von);
        EXPECT_EQ(bis, f.bis);
    }
}

// Fixture of the page tests. It stores no sales itself: each test adds its own with verkauf(), so
// the sums can be read off within the test.
class MossSeite : public TAuswertungFenster<MossFixture> {
protected:
    void SetUp() override
    {
        MossFixture::SetUp();
        if (HasFatalFailure())
            return;
        hauptfenster();
    }
    TfmBuchhaltungAuswertung* oeffnen()
    {
        waehlen({"Steuern und &Meldungen", "Steuermeldungen", "&Moss..."});
        return fenster(Auswertung::kMoss);
    }
    // Drops the time of day, so that the edits can be compared with plain dates.
    static QDate datumIn(TDateEdit* e) { return e->GetAsDateTime().ToDate(); }
    qktest::TempFolder tmp;
};

TEST_F(MossSeite, ThePageProposesTheQuarterWhoseReturnIsDue)
{
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsMoss);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Moss"));
    // The expected quarter is worked out from today's date, as the page's proposal depends on the
    // day the test runs. The rule itself is checked with fixed dates in the OSSQuartal test.
    const auto [von, bis] = Auswertung::OSSQuartal(QDate::currentDate());
    EXPECT_EQ(datumIn(f->edMossVonDatum), von);
    EXPECT_EQ(datumIn(f->edMossBisDatum), bis);
    EXPECT_FALSE(f->edMossDateiName->isVisibleTo(f)) << "no file written yet";
    EXPECT_FALSE(f->cbMossProbedruck->isChecked());
}

// The return's form reads the sums of the return its print job's options carry; without options
// (the form designer) it has none, and options of another list are refused.
TEST_F(MossSeite, TheReturnsFormReadsTheSumsOfItsPrintOptions)
{
    // No period is given here, yet the sale is expected in the January to March return, so the
    // fixture's default period lies within that quarter.
    verkauf({de, "1000", "190", "19"});
    verkauf({gr, "100", "24", "24", 202403});
    TMOSSCustomPrintOptions o;
    o.mgr().Von_Datum = Bilanzlisten::Tdt(QDate(2024, 1, 1));
    o.mgr().Bis_Datum = Bilanzlisten::Tdt(QDate(2024, 3, 31));
    // The sums are computed here, after both dates are set; the form loaded below only reads what
    // the options already hold.
    o.mgr().Start();
    const auto zeilen = [](TObject* optionen) {
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, Auswertung::kMoss, optionen);
        TDataPipeline* p = m->PipelineByName(QStringLiteral("Moss"));
        QStringList r;
        // A missing pipeline yields a marker row instead of an empty list. Otherwise the check
        // without options, which expects no rows, would also pass if the pipeline were not there
        // at all.
        if (!p)
            return QStringList {QStringLiteral("<keine Pipeline>")};
        for (p->First(); !p->Eof(); p->Next())
            r << p->FieldValue(QStringLiteral("Nation")).toString() + u' ' + p->FieldValue(QStringLiteral("Netto")).toString();
        return r;
    };
    EXPECT_EQ(zeilen(&o), (QStringList {QStringLiteral("DE 1000"), QStringLiteral("GR 100")}));
    EXPECT_TRUE(zeilen(nullptr).isEmpty());
    // A bare TObject stands in for the options of another list. Loading must end in an
    // EConvertError and not read the object as if it were a return.
    TObject fremd;
    EXPECT_THROW(zeilen(&fremd), EConvertError);
}

// The return is computed under the wait window, which is closed again afterwards.
TEST_F(MossSeite, TheReturnIsComputedUnderTheWaitWindow)
{
    verkauf({de, "1000", "190", "19"});
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    tippen(f, f->edMossVonDatum, QStringLiteral("01012024"));
    tippen(f, f->edMossBisDatum, QStringLiteral("31032024"));
    // A trial print is enough to have the return computed, and it saves announcing the message
    // that the real print shows.
    f->cbMossProbedruck->setFocus();
    QTest::keyClick(f->cbMossProbedruck, Qt::Key_Space);
    // The recorder has to be in place before the print starts, so that it catches the titles of
    // the wait windows opened on the way.
    qktest::RecordingWait warten;
    const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("probe.pdf")));
    EXPECT_TRUE(s.contains(QStringLiteral("OSS-Meldung"))) << s.toStdString();
    EXPECT_TRUE(warten.titel.contains(QStringLiteral("Berechne Daten..."))) << warten.titel.join(u'|').toStdString();
    // Counts the wait windows still open; 0 means each one opened was closed.
    EXPECT_EQ(warten.laufend, 0) << "closed again";
}

TEST_F(MossSeite, TheRealPrintWritesTheQuartersFileAndATrialPrintWritesNothing)
{
    // Three sales inside the quarter that differ in member state, kind or rate, so none is added
    // to another and each gets a row. The one marked lkReverseCharge is expected as
    // "Dienstleistung", the others as "Lieferung".
    verkauf({de, "1000", "190", "19"});
    verkauf({de, "200", "14", "7", 202401, lkReverseCharge});
    verkauf({gr, "100", "24", "24", 202403});
    // Outside the quarter.
    verkauf({de, "777", "147.63", "19", 202404});
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    tippen(f, f->edMossVonDatum, QStringLiteral("01012024"));
    tippen(f, f->edMossBisDatum, QStringLiteral("31032024"));

    // The list, then the file, shown and named in the message.
    const QString name = QStringLiteral("FBMOSS/") + mandantCode() + QStringLiteral("/EUOSS_202401-202403.xml");
    // Only the fixed beginning of the message is given, since the file's full path is not known
    // yet. The complete text is checked in the log after the print.
    ui.services.ExpectMessage(QStringLiteral("XML Datei für Finanzonline erstellt: \n"), mrOk);
    QString s = druckeNachPdf(f, tmp.file(QStringLiteral("meldung.pdf")));
    EXPECT_TRUE(s.contains(QStringLiteral("OSS-Meldung"))) << s.toStdString();
    // Each pattern runs from member state and kind over rate and net sum to the tax, which appears
    // twice. The thousands separator in 1000 is optional.
    const char* zeilen[] = {
        "DE +Lieferung +19[.,]00 +1[.,]?000[.,]00 +190[.,]00 +190[.,]00",
        "DE +Dienstleistung +7[.,]00 +200[.,]00 +14[.,]00 +14[.,]00",
        "GR +Lieferung +24[.,]00 +100[.,]00 +24[.,]00 +24[.,]00",
    };
    for (const char* z : zeilen)
        EXPECT_TRUE(s.contains(QRegularExpression(QString::fromUtf8(z)))) << z << "\n" << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("777"))) << "April is outside the quarter\n" << s.toStdString();
    const QString datei = f->edMossDateiName->text();
    EXPECT_TRUE(datei.endsWith(name)) << datei.toStdString();
    EXPECT_TRUE(f->edMossDateiName->isVisibleTo(f));
    EXPECT_TRUE(f->lbMossDateiname->isVisibleTo(f));
    // Needed before last(), which must not be called on an empty list.
    ASSERT_FALSE(ui.services.Log().isEmpty());
    EXPECT_TRUE(ui.services.Log().last().contains(QStringLiteral("erstellt: \n") + datei)) << ui.services.Log().last().toStdString();
    ASSERT_TRUE(QFile::exists(datei));
    // The line breaks and indentation are part of the comparison, so a change in the file's layout
    // fails here too. The net sum is written with two decimals, the rate without.
    EXPECT_TRUE(lesen(datei).contains("<mscon>DE</mscon>\n    <taxable>1000.00</taxable>\n    <vatRate>19</vatRate>"))
        << lesen(datei).constData();

    // A trial print prints the same list and writes no file.
    ASSERT_TRUE(QFile::remove(datei));
    // The file of the real print has just been deleted, so a file found at the end could only come
    // from the trial print. No message is announced for this print.
    f->cbMossProbedruck->setFocus();
    QTest::keyClick(f->cbMossProbedruck, Qt::Key_Space);
    ASSERT_TRUE(f->cbMossProbedruck->isChecked());
    s = druckeNachPdf(f, tmp.file(QStringLiteral("probe.pdf")));
    EXPECT_TRUE(s.contains(QRegularExpression(QString::fromUtf8(zeilen[0])))) << s.toStdString();
    EXPECT_FALSE(QFile::exists(datei)) << "a trial print writes no file";
}

} // namespace
