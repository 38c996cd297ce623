// The cost-accounting cross-table pages of the evaluations window as a user meets them: opened
// from the cost-accounting menu with the fiscal year and the edits of their kind of unit, the
// coupled allocation boxes, and a client's form printing balance and budget per unit to PDF.

#include "app/accountingreports/AuswertungKoreKreuz.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/FibuListenDaten.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/mainwindow/FMainFibu.h"

#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "report/ReportFormFile.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"
#include "report/ReportText.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include <functional>

namespace {

// Fixture of the cross-table tests. SetUp stores month amounts for three cost centres and one cost
// unit, and the printed figures the tests expect follow from those rows, so changing a row breaks
// expectations in several tests. The usual path through a test is to store a form if needed, open
// the page with oeffnen(), print with druckeNachPdf() and search the returned text with zeile() or
// plain substring checks.
class KoreKreuzSeite : public TAuswertungFenster<KoreBuchung> {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        // A fatal assertion inside the base SetUp leaves only that function, so without this check
        // the rows below would be built on a half-prepared client.
        if (HasFatalFailure())
            return;
        t1 = KoreStammAnlegen<TBaseKostentraeger>("T1", "Auftrag 1");
        // Each row names either a cost centre or a cost unit and leaves the other ID 0. K1 carries
        // both a balance and a budget, K2 a balance with a budget of 0, so the two printed columns
        // can be told apart.
        const struct {
            int32_t kst, ktr;
            int jahr;
            const char *betrag, *budget;
        } monate[] = {
            {kst["K1"], 0, 2024, "100", "40"},
            {kst["K2"], 0, 2024, "25", "0"},
            {kst["K3"], 0, 2022, "7", "0"}, // older than the one earlier year of a standard form
            {0, t1, 2024, "60", "10"},
        };
        // All rows share one cost type and one profit centre. The amount goes in ahead of the
        // empty Currency() and the budget after it; the export test relies on that placing, since
        // clearing cbKreuzFixe there must take the 100 of K1 away.
        for (const auto& m : monate)
            TKoreMonatTestdaten {m.kst, m.ktr, koart, pc, m.jahr, 5, C(m.betrag), Currency(), C(m.budget)}.Einfuegen();
        // The main window comes last, once the amounts are stored, because the tests reach their
        // pages through its menu.
        hauptfenster();
    }
    void TearDown() override
    {
        // The base fixture is torn down first, so the checks below look at what is left after it.
        // They are EXPECTs, so one failing does not hide the others.
        TAuswertungFenster<KoreBuchung>::TearDown();
        EXPECT_EQ(AktKoreSaldoBudgetData(), nullptr) << "the cross table outlived its print";
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // Counts messages announced with ExpectMessage that never appeared; a test that announces
        // a dialog therefore also fails when the dialog stays away.
        EXPECT_EQ(ui.services.Pending(), 0) << "dialogs expected but not shown";
    }
    // Walks the menu by its captions, mnemonic sign included, and then fetches the window for the
    // list number. The result may be null, which is why the callers assert it before use. After
    // AlleSchliessen() a test has to call this again for a new pointer.
    TfmBuchhaltungAuswertung* oeffnen(const char* eintrag, int16_t liste)
    {
        waehlen({"Kostenrechnung", "A&uswertungen", eintrag});
        return fenster(liste);
    }
    // A client's form of the list: one line per unit with its code, the balance and the budget of
    // the cost type KA1 over 2024.
    int32_t kreuzFormular(int16_t liste, const char* einheit)
    {
        // A cost centre's ID goes first, a cost unit's second.
        const QString einheiten = liste == Auswertung::kKostenstellenKreuz ? QStringLiteral("ID, 0") : QStringLiteral("0, ID");
        // Fills only %1 here and leaves %2 and %3 for the calls below. For a cost centre and a
        // cost type with ID 5, the balance field becomes KoreSaldo(ID, 0, 5, 1, 2024, 12, 2024,
        // Falsch, ...). The budget field differs only in having Wahr in that place.
        const QString saldo = QStringLiteral("KoreSaldo(%1, %2, 1, 2024, 12, 2024, %3, Wahr, Wahr, Wahr, Wahr, Wahr, Wahr)").arg(einheiten);
        // The unit's name serves as object name, UserName and DataPipeline reference at once, so
        // it must be a valid identifier and the name under which the list offers its data. The
        // three texts are passed in one arg() call, which replaces the markers in a single pass
        // and leaves any % inside the inserted texts alone.
        const QString text = QStringLiteral(R"(
object Kreuz: TPipelineMgr
  object %1: TObjectListPipeline
    UserName = '%1'
  end
  object Report: TMkReport
    DataPipeline = %1
    object Detail: TRDetailBand
      Height = 5.0
      object Code: TCppDBText
        Width = 20.0
        DataPipeline = %1
        DataField = 'Code'
      end
      object Saldo: TCppDBText
        Left = 30.0
        Width = 30.0
        DataPipeline = %1
        DataField = '%2'
      end
      object Budget: TCppDBText
        Left = 70.0
        Width = 30.0
        DataPipeline = %1
        DataField = '%3'
      end
    end
  end
end
)")
                                 .arg(QString::fromLatin1(einheit), saldo.arg(koart).arg(QStringLiteral("Falsch")),
                                      saldo.arg(koart).arg(QStringLiteral("Wahr")));
        auto root = ParseObjectText(text);
        // The static_cast holds because the text's outermost object is a TPipelineMgr. The 1 is
        // the form number that edFormular later proposes.
        return formular(liste, 1, "Kreuz", fhSpezifisch, 0, 0, WriteFormBody(*static_cast<TPipelineMgr*>(root.get())));
    }
    // Searches anywhere in the text, not just at a line start. In the patterns " +-100" means one
    // or more spaces followed by a minus sign, and [.,] accepts either decimal separator. The
    // pattern is read as Latin-1, so an umlaut in UTF-8 source would not match.
    static bool zeile(const QString& s, const char* muster) { return s.contains(QRegularExpression(QString::fromLatin1(muster))); }
    // ID of the cost unit "T1", valid only after SetUp has created it.
    int32_t t1 = 0;
    TScriptedUiScope ui;
    qktest::TempFolder tmp;
};

TEST_F(KoreKreuzSeite, EachMenuEntryOpensTheCrossTablePageWithTheEditsOfItsUnit)
{
    // The flag kst says which pair of range edits must show; the other pair must then be hidden,
    // so both entries run through the same checks.
    const struct {
        const char* eintrag;
        int16_t liste;
        const char* titel;
        bool kst;
    } faelle[] = {
        {"Kostenstellen Salden/Budget...", Auswertung::kKostenstellenKreuz, "Kostenstellen Salden/Budget", true},
        {"Kostenträger Salden/Budget...", Auswertung::kKostentraegerKreuz, "Kostenträger Salden/Budget", false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.titel);
        TfmBuchhaltungAuswertung* f = oeffnen(fall.eintrag, fall.liste);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->nbAll->currentWidget(), f->tsKoreKreuz);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(fall.titel));
        // The proposed period is the whole of 2024, which is also the year of the stored amounts.
        // Tests that print without typing dates depend on that.
        EXPECT_EQ(f->edKreuzVon->GetAsDateTime().ToDate(), QDate(2024, 1, 1));
        EXPECT_EQ(f->edKreuzBis->GetAsDateTime().ToDate(), QDate(2024, 12, 31));
        // isVisibleTo(f) asks whether the edit would show once the window does, so the answer does
        // not depend on the window itself being on screen.
        EXPECT_EQ(f->edKoreKreuzKSTVon->isVisibleTo(f), fall.kst);
        EXPECT_EQ(f->edKoreKreuzKSTBis->isVisibleTo(f), fall.kst);
        EXPECT_EQ(f->edKoreKreuzKTRVon->isVisibleTo(f), !fall.kst);
        EXPECT_EQ(f->edKoreKreuzKTRBis->isVisibleTo(f), !fall.kst);
        EXPECT_TRUE(f->edKoreKreuzKoartVon->isVisibleTo(f));
        EXPECT_FALSE(f->cbKreuzBuchhaltung->isVisibleTo(f));
        EXPECT_FALSE(f->cbKreuzHaendisch->isVisibleTo(f));
        // The two boxes just found hidden are included: they stay ticked although the user cannot
        // see or change them.
        for (QCheckBox* b : {f->cbKreuzVariable, f->cbKreuzFixe, f->cbKreuzUmlegen, f->cbKreuzWaelzen, f->cbKreuzBuchhaltung, f->cbKreuzHaendisch})
            EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
        // Closes the page so that the next case gets a freshly opened window and not the state of
        // this one.
        TfmBuchhaltungAuswertung::AlleSchliessen();
    }
}

TEST_F(KoreKreuzSeite, RollingOnNeedsTheAllocation)
{
    // Both boxes start ticked, as the test above checks, so the first key press unticks the
    // allocation.
    TfmBuchhaltungAuswertung* f = oeffnen("Kostenstellen Salden/Budget...", Auswertung::kKostenstellenKreuz);
    ASSERT_NE(f, nullptr);
    f->cbKreuzUmlegen->setFocus();
    // The boxes are worked by key as a user would do it. Clearing the allocation must clear the
    // rolling-on with it.
    QTest::keyClick(f->cbKreuzUmlegen, Qt::Key_Space);
    EXPECT_FALSE(f->cbKreuzUmlegen->isChecked());
    EXPECT_FALSE(f->cbKreuzWaelzen->isChecked());
    f->cbKreuzWaelzen->setFocus();
    // The coupling in the other direction: both boxes are off now, and ticking the rolling-on must
    // bring the allocation back.
    QTest::keyClick(f->cbKreuzWaelzen, Qt::Key_Space);
    EXPECT_TRUE(f->cbKreuzWaelzen->isChecked());
    EXPECT_TRUE(f->cbKreuzUmlegen->isChecked());
}

TEST_F(KoreKreuzSeite, TheCostCentreRangeAndTheCostUnitsPrintTheirBalanceAndBudget)
{
    // Both forms are stored before a page opens, so that each page already finds a client's form
    // to propose.
    kreuzFormular(Auswertung::kKostenstellenKreuz, "Kostenstelle");
    kreuzFormular(Auswertung::kKostentraegerKreuz, "Kostentraeger");
    TfmBuchhaltungAuswertung* f = oeffnen("Kostenstellen Salden/Budget...", Auswertung::kKostenstellenKreuz);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the client's form is proposed";
    QString s = druckeNachPdf(f, tmp.file(QStringLiteral("kst.pdf")));
    // K1 was stored as 100 with a budget of 40 and prints as -100 and -40, since both columns of a
    // cost centre come out negated.
    EXPECT_TRUE(zeile(s, "K1 +-100[.,]00 +-40[.,]00")) << s.toStdString();
    EXPECT_TRUE(zeile(s, "K2 +-25[.,]00 +0[.,]00")) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("K3"))) << "no data in the periods of a client's form's years either\n" << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("T1"))) << s.toStdString();

    // The range, typed in lower case, keeps only K2.
    tippen(f, f->edKoreKreuzKSTVon, QStringLiteral("k2"));
    // Leaving the edit triggers the lookup, which turns "k2" into the stored code "K2" and carries
    // it into the to-edit. The range is then K2 to K2, so K1 must drop out of the next print.
    QTest::keyClick(f->edKoreKreuzKSTVon, Qt::Key_Tab);
    EXPECT_EQ(f->edKoreKreuzKSTBis->text(), QStringLiteral("K2")) << "the to-edit follows";
    s = druckeNachPdf(f, tmp.file(QStringLiteral("k2.pdf")));
    EXPECT_TRUE(zeile(s, "K2 +-25[.,]00")) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("K1"))) << s.toStdString();
    // The next page is a different list, so the window with the typed cost-centre range is closed
    // before it opens.
    TfmBuchhaltungAuswertung::AlleSchliessen();

    f = oeffnen("Kostenträger Salden/Budget...", Auswertung::kKostentraegerKreuz);
    ASSERT_NE(f, nullptr);
    s = druckeNachPdf(f, tmp.file(QStringLiteral("ktr.pdf")));
    // A month balance of a cost unit keeps its stored sign, a cost centre's comes negated.
    EXPECT_TRUE(zeile(s, "T1 +60[.,]00 +10[.,]00")) << s.toStdString();
    // A plain substring search is enough here: the cost type's code "KA1" does not contain "K1".
    EXPECT_FALSE(s.contains(QStringLiteral("K1"))) << s.toStdString();
}

// Without a form of its own the client prints the program's standard forms: a block per cost
// centre or cost unit with a row per cost type, its balance and budget of the year, their
// difference, the balance of the year before and the budget of the next, each as the report
// function gives it (a cost centre's month balance of 100 is 100 of costs, a debit of the result).
TEST_F(KoreKreuzSeite, TheStandardFormsPrintEachUnitsCostTypesWithBalanceBudgetAndTheirDifference)
{
    // The five figures of a row are balance, budget, difference, last year's balance and next
    // year's budget. For K1 the difference is -100 - (-40) = -60, for T1 it is 60 - 10 = 50. The
    // last two are 0 because nothing is stored for 2023 or 2025; K3 has only its 7 of 2022 and
    // must not appear at all.
    const struct {
        const char* eintrag;
        int16_t liste;
        const char* formular;
        QStringList zeilen, ohne;
    } faelle[] = {
        {"Kostenstellen Salden/Budget...", Auswertung::kKostenstellenKreuz, "Kostenstellen Salden/Budget",
         {QStringLiteral("^K1\\b"), QStringLiteral("^\\s*KA1\\s+-100[.,]00\\s+-40[.,]00\\s+-60[.,]00\\s+0[.,]00\\s+0[.,]00$"),
          QStringLiteral("^K2\\b"), QStringLiteral("^\\s*KA1\\s+-25[.,]00\\s+0[.,]00\\s+-25[.,]00\\s+0[.,]00\\s+0[.,]00$")},
         {QStringLiteral("K3"), QStringLiteral("T1")}},
        {"Kostenträger Salden/Budget...", Auswertung::kKostentraegerKreuz, "Kostenträger Salden/Budget",
         {QStringLiteral("^T1\\b.*Auftrag 1"), QStringLiteral("^\\s*KA1\\s+60[.,]00\\s+10[.,]00\\s+50[.,]00\\s+0[.,]00\\s+0[.,]00$")},
         {QStringLiteral("K1"), QStringLiteral("K2")}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.formular);
        TfmBuchhaltungAuswertung* f = oeffnen(fall.eintrag, fall.liste);
        ASSERT_NE(f, nullptr);
        // This test stores no client's form, so the proposal has to be the standard form,
        // recognised by its description.
        EXPECT_EQ(f->edFormularBez->text(), QString::fromUtf8(fall.formular)) << "the standard form is proposed";
        // The list number goes into the file name, so the two cases write separate files.
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("standard%1.pdf").arg(fall.liste)));
        EXPECT_TRUE(s.contains(QString::fromUtf8(fall.formular))) << s.toStdString();
        EXPECT_TRUE(s.contains(QStringLiteral("Seite 1 von 1"))) << s.toStdString();
        EXPECT_FALSE(s.contains(QStringLiteral("#Fehler"))) << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Zeitraum:\\s+01\\.01\\.2024\\s+bis\\s+31\\.12\\.2024")))) << s.toStdString();
        // MultilineOption lets ^ and $ match at each line of the text. Without it they would match
        // only at its very start and end, and the row patterns would find nothing.
        for (const QString& z : fall.zeilen)
            EXPECT_TRUE(s.contains(QRegularExpression(z, QRegularExpression::MultilineOption))) << z.toStdString() << "\n" << s.toStdString();
        for (const QString& o : fall.ohne)
            EXPECT_FALSE(s.contains(o)) << o.toStdString() << "\n" << s.toStdString();
        TfmBuchhaltungAuswertung::AlleSchliessen();
    }
}

// A client's form with a block of cost types under each cost centre: the block is left out while
// the cost-type range admits no cost type (no heading of an empty block), and printed with its
// heading and rows when it admits some.
TEST_F(KoreKreuzSeite, ABlockOfCostTypesIsLeftOutWhileTheRangeAdmitsNone)
{
    // The cost types sit in a sub-report with a pipeline and a title band of its own, nested in
    // the cost centre's detail band. The caption "Kostenarten:" thus appears once per printed
    // block, which makes counting it a count of the blocks.
    auto root = ParseObjectText(QStringLiteral(R"(
object Kreuz: TPipelineMgr
  object Kostenstelle: TObjectListPipeline
    UserName = 'Kostenstelle'
  end
  object Kostenart: TObjectListPipeline
    UserName = 'Kostenart'
  end
  object Report: TMkReport
    DataPipeline = Kostenstelle
    object Detail: TRDetailBand
      Height = 5.0
      object Stelle: TCppDBText
        Width = 20.0
        DataPipeline = Kostenstelle
        DataField = 'Code'
      end
      object Arten: TRSubReport
        Top = 5.0
        Width = 100.0
        Height = 5.0
        PrintBehavior = pbChild
        object ArtenBericht: TMkReport
          DataPipeline = Kostenart
          object ArtenTitel: TRTitleBand
            Height = 5.0
            object Kopf: TRLabel
              Left = 10.0
              Width = 40.0
              Caption = 'Kostenarten:'
            end
          end
          object ArtenDetail: TRDetailBand
            Height = 5.0
            object Art: TCppDBText
              Left = 10.0
              Width = 20.0
              DataPipeline = Kostenart
              DataField = 'Code'
            end
          end
        end
      end
    end
  end
end
)"));
    // Stops the test here if the text did not parse, since root is dereferenced when the form is
    // stored.
    ASSERT_TRUE(root);
    // A second cost type without any amounts. Its code sorts after "KA1", which makes a reversed
    // range possible below.
    KoreStammAnlegen<TBaseKostenart>("ZZ");
    formular(Auswertung::kKostenstellenKreuz, 1, "Kreuz", fhSpezifisch, 0, 0, WriteFormBody(*static_cast<TPipelineMgr*>(root.get())));
    TfmBuchhaltungAuswertung* f = oeffnen("Kostenstellen Salden/Budget...", Auswertung::kKostenstellenKreuz);
    ASSERT_NE(f, nullptr);
    QString s = druckeNachPdf(f, tmp.file(QStringLiteral("mit.pdf")));
    // K3 prints no block because its only amount is from 2022, which leaves K1 and K2.
    EXPECT_EQ(s.count(QStringLiteral("Kostenarten:")), 2) << "a block under K1 and one under K2\n" << s.toStdString();
    EXPECT_EQ(s.count(QStringLiteral("KA1")), 2) << s.toStdString();
    // "ZZ" has no amounts and is still listed under both cost centres: the block follows the
    // cost-type range, not the bookings.
    EXPECT_EQ(s.count(QStringLiteral("ZZ")), 2) << s.toStdString();

    // The edits take only existing codes: a range from "ZZ" back to "KA1" holds none.
    for (const auto& [ed, code] : {std::pair {f->edKoreKreuzKoartVon, "ZZ"}, std::pair {f->edKoreKreuzKoartBis, "KA1"}}) {
        // The from-edit is filled before the to-edit, as entering a from-code can also change the
        // to-edit. The second entry then sets the final end of the range.
        tippen(f, ed, QString::fromLatin1(code));
        QTest::keyClick(ed, Qt::Key_Tab);
    }
    // Confirms that both edits kept their codes. If one had been emptied or corrected, the range
    // would not be the reversed one, and the missing block below would prove nothing about it.
    ASSERT_EQ(f->edKoreKreuzKoartVon->text(), QStringLiteral("ZZ"));
    ASSERT_EQ(f->edKoreKreuzKoartBis->text(), QStringLiteral("KA1"));
    s = druckeNachPdf(f, tmp.file(QStringLiteral("ohne.pdf")));
    // Only the block may disappear; the cost centres above it still print.
    EXPECT_TRUE(s.contains(QStringLiteral("K1"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("K2"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Kostenarten:"))) << "no heading of an empty block\n" << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("KA1"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("ZZ"))) << s.toStdString();
}

// A cross table wider than its page: the cost centres as columns of a page that holds one beside
// the row labels. The print goes once per column page, each into its own file.
TEST_F(KoreKreuzSeite, ACrossTableWiderThanThePagePrintsEachColumnPageIntoItsOwnFile)
{
    // The paper is 65 wide and two margins of 10 leave 45. Two columns of 20 would leave just 5
    // for the row labels, so the second cost centre moves to a further column page. The cost types
    // drive the detail band and form the rows, the cost centres form the columns.
    auto root = ParseObjectText(QStringLiteral(R"(
object Kreuz: TPipelineMgr
  object Kostenstelle: TObjectListPipeline
    UserName = 'Kostenstelle'
  end
  object Kostenart: TObjectListPipeline
    UserName = 'Kostenart'
  end
  object Report: TMkReport
    DataPipeline = Kostenart
    PrinterSetup.PaperWidth = 65.0
    PrinterSetup.MarginLeft = 10.0
    PrinterSetup.MarginRight = 10.0
    object Detail: TRDetailBand
      Height = 5.0
      PrintHeight = phDynamic
      object Tabelle: TCppRegionCT
        Width = 20.0
        Height = 5.0
        DataPipeline = Kostenstelle
        MasterDataPipeline = Kostenart
        MainCT = True
        LabelFieldX = 'Code'
        LabelFieldY = 'Code'
        object Zelle: TCppDBText
          Width = 20.0
          Height = 5.0
          DataPipeline = Kostenstelle
          DataField = 'Code'
        end
      end
    end
  end
end
)"));
    formular(Auswertung::kKostenstellenKreuz, 1, "Kreuz", fhSpezifisch, 0, 0, WriteFormBody(*static_cast<TPipelineMgr*>(root.get())));
    TfmBuchhaltungAuswertung* f = oeffnen("Kostenstellen Salden/Budget...", Auswertung::kKostenstellenKreuz);
    ASSERT_NE(f, nullptr);
    // The returned text is that of the named file alone, here the first column page. The later
    // pages are read from their own files.
    const QString erste = druckeNachPdf(f, tmp.file(QStringLiteral("kst.pdf")));
    EXPECT_TRUE(erste.contains(QStringLiteral("K1"))) << erste.toStdString();
    EXPECT_TRUE(erste.contains(QStringLiteral("KA1"))) << "the row labels\n" << erste.toStdString();
    EXPECT_FALSE(erste.contains(QStringLiteral("K2"))) << "the second column needs a page of its own\n" << erste.toStdString();
    // The pass number is appended to a name without a number, so the second pass of kst.pdf lands
    // in kst2.pdf. This is an ASSERT because the file is read next.
    ASSERT_TRUE(QFile::exists(tmp.file(QStringLiteral("kst2.pdf")))) << "the second column page has no file";
    const QString zweite = pdfText(tmp.file(QStringLiteral("kst2.pdf")));
    EXPECT_TRUE(zweite.contains(QStringLiteral("K2"))) << zweite.toStdString();
    // K3 has no data in the printed periods and must not cause a third pass.
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("kst3.pdf")))) << "two cost centres with data, two passes";
    // The manager is a single shared instance, so a column offset left in it would still be there
    // for whatever prints next.
    EXPECT_EQ(TCppRegionCTMgr::Instance().XOffset, 0) << "the passes outlived the print";
}

// The tables behind the cross table go to the export folder from the page's "Export", which only
// the internal administration sees.
TEST_F(KoreKreuzSeite, TheInternalAdministrationExportsTheCostTablesFromThePage)
{
    // First the page as an ordinary user sees it, with the flag still off. It is closed and
    // reopened once the flag is set.
    TfmBuchhaltungAuswertung* f = oeffnen("Kostenstellen Salden/Budget...", Auswertung::kKostenstellenKreuz);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->nbKoreTest->isVisibleTo(f));
    TfmBuchhaltungAuswertung::AlleSchliessen();

    InternerAdmin = true;
    const QString exportVorher = ProgExportOrdner;
    // The folder is set with its closing slash; the message expected below names the subfolder
    // "Kore" directly after it.
    ProgExportOrdner = tmp.path() + u'/';
    // InternerAdmin and ProgExportOrdner are globals that other tests share. The guard restores
    // them on each way out, including the early return of a failed ASSERT. It holds its own copy
    // of the old folder.
    const auto zurueck = qScopeGuard([exportVorher] {
        InternerAdmin = false;
        ProgExportOrdner = exportVorher;
    });
    f = oeffnen("Kostenstellen Salden/Budget...", Auswertung::kKostenstellenKreuz);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->nbKoreTest->isVisibleTo(f));
    ASSERT_TRUE(f->nbKoreTest->isEnabled());
    // "Export" by key, its message, the cost centres' balance table it wrote.
    const auto exportieren = [&] {
        // The message has to be announced before the key press, because it comes up while the key
        // press is still being handled. Each call announces one, so the helper can be used
        // repeatedly.
        ui.services.ExpectMessage(QStringLiteral("Die export Files wurden im Ordner \"") + tmp.path() + QStringLiteral("/Kore/\" erstellt."), mrOk);
        f->nbKoreTest->setFocus();
        QTest::keyClick(f->nbKoreTest, Qt::Key_Space);
        return QString::fromLatin1(qktest::readAll(tmp.file(QStringLiteral("Kore/KSTSaldo.txt"))));
    };
    const QString saldo = exportieren();
    // Code and amount are neighbouring columns parted by a tab. The optional minus leaves the sign
    // of the exported amount open; only its size is checked.
    EXPECT_TRUE(zeile(saldo, "K1\t-?100[.,]00")) << saldo.toStdString();
    EXPECT_TRUE(zeile(saldo, "K2\t-?25[.,]00")) << saldo.toStdString();
    EXPECT_FALSE(saldo.contains(QStringLiteral("K3"))) << "2022 lies before the page's year\n" << saldo.toStdString();
    // A sample of the other files one export writes, covering cost units as well as cost centres
    // and both file types.
    for (const char* datei : {"KTRSaldo.txt", "KSTMonat.xlsx", "KTRVergl.xlsx"})
        EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("Kore/") + QString::fromLatin1(datei)))) << datei;

    // The page's kinds count: without the fixed part nothing of the booked amounts is left.
    f->cbKreuzFixe->setFocus();
    QTest::keyClick(f->cbKreuzFixe, Qt::Key_Space);
    // Makes sure the box really changed, otherwise the second export would merely repeat the
    // first.
    ASSERT_FALSE(f->cbKreuzFixe->isChecked());
    const QString ohneFixe = exportieren();
    // Rules out only the old amount of 100 for K1; whether a row for K1 remains is left open.
    EXPECT_FALSE(zeile(ohneFixe, "K1\t-?100[.,]00")) << ohneFixe.toStdString();
}

TEST(KoreKreuzDateien, ALaterColumnPageCountsOnFromTheNumberOfTheFirstFile)
{
    // A number at the end of the name counts as that of the first pass, so pass 2 of 01 gives 1 +
    // 2 - 1 = 2, written with the same two digits.
    EXPECT_EQ(Auswertung::DateiDesDurchgangs(QStringLiteral("/x/Kreuz01.pdf"), 2), QStringLiteral("/x/Kreuz02.pdf"));
    // The count carries over the tens: 9 + 3 - 1 = 11.
    EXPECT_EQ(Auswertung::DateiDesDurchgangs(QStringLiteral("/x/Kreuz09.pdf"), 3), QStringLiteral("/x/Kreuz11.pdf"));
    // Without a number at the end the pass number itself is appended, before the extension. The
    // dot in the folder name "x.y" must not be taken for the start of one, and the next case has
    // no extension at all.
    EXPECT_EQ(Auswertung::DateiDesDurchgangs(QStringLiteral("/x.y/kst.pdf"), 2), QStringLiteral("/x.y/kst2.pdf"));
    EXPECT_EQ(Auswertung::DateiDesDurchgangs(QStringLiteral("/x/liste"), 3), QStringLiteral("/x/liste3"));
}

TEST_F(KoreKreuzSeite, PostedCostsShowWithTheSameSignOnACostCentreAndOnACostUnit)
{
    // The postings store a cost unit's expense negated against a cost centre's, so both lists show
    // an expense as a debit of the result (negative) and a revenue positive.
    const int32_t t2 = KoreStammAnlegen<TBaseKostentraeger>("T2", "Auftrag 2");
    // K3 is used because its only stored amount lies in 2022, so its 2024 balance comes from the
    // posting alone. T2 is new for the same reason. It receives an expense of 60 and a revenue of
    // 15, giving -60 + 15 = -45.
    const struct {
        const char* ktonr;
        TKoreKonto modus;
        int32_t kst, ktr;
        bool aufwand;
        const char* betrag;
    } buchungen[] = {
        {"6000", kkKostenstellen, kst["K3"], 0, true, "100"},
        {"6100", kkKostentraeger, 0, t2, true, "60"},
        {"4100", kkKostentraeger, 0, t2, false, "15"},
    };
    int nr = 0;
    for (const auto& b : buchungen) {
        SCOPED_TRACE(b.ktonr);
        // All three accounts are created with saAufwand, 4100 included. What makes 4100 a revenue
        // here is the side it is posted on.
        const int32_t konto = kontoVon(sachkonto(b.ktonr, saAufwand));
        // Sets the account's cost-accounting mode and adds its allocation row before anything is
        // posted to it.
        sachkontoAendern(konto, [&](TBaseSachkonto& sk) {
            sk.SKostenrechnung_Nr(b.modus);
            qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& a) {
                a.fSachkonto_ID = sk.fID;
                a.fKostenstelle_ID = b.kst;
                a.fKostentraeger_ID = b.ktr;
                a.fKostenart_ID = koart;
                a.fProfitcenter_ID = pc;
                // Split by percent with a value of 100, so the whole amount goes to the single
                // unit named in the row.
                a.SAufteilungsart_Nr(atProzent);
                a.fWert = C("100");
            });
        });
        // The counter gives each posting its own voucher number, KK1 to KK3.
        const QByteArray beleg = "KK" + QByteArray::number(++nr);
        // The account takes the first place for an expense and the second for a revenue, with the
        // bank opposite.
        const auto ids = belegBuchen(zahlungArt, beleg.constData(), datum(2024, 6, 10), 0,
                                     {{b.aufwand ? konto : bank, b.aufwand ? bank : konto, b.betrag}});
        ASSERT_EQ(ids.size(), 1u);
        // Hands the posting to cost accounting, choosing the pair's entry on the account and not
        // the one on the bank. The choice must mirror the order used when posting, hence the same
        // condition on aufwand.
        gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(b.aufwand ? ids[0].first : ids[0].second).get(), true); });
    }
    kreuzFormular(Auswertung::kKostenstellenKreuz, "Kostenstelle");
    kreuzFormular(Auswertung::kKostentraegerKreuz, "Kostentraeger");
    TfmBuchhaltungAuswertung* f = oeffnen("Kostenstellen Salden/Budget...", Auswertung::kKostenstellenKreuz);
    ASSERT_NE(f, nullptr);
    QString s = druckeNachPdf(f, tmp.file(QStringLiteral("kst.pdf")));
    // The budget is 0 because the postings bring actual amounts only.
    EXPECT_TRUE(zeile(s, "K3 +-100[.,]00 +0[.,]00")) << s.toStdString();
    TfmBuchhaltungAuswertung::AlleSchliessen();
    f = oeffnen("Kostenträger Salden/Budget...", Auswertung::kKostentraegerKreuz);
    ASSERT_NE(f, nullptr);
    s = druckeNachPdf(f, tmp.file(QStringLiteral("ktr.pdf")));
    EXPECT_TRUE(zeile(s, "T2 +-45[.,]00 +0[.,]00")) << "60 of costs less 15 of revenue\n" << s.toStdString();
}

// The profit-centre range of each cost-accounting page: an edit shows the profit centre it finds
// or is emptied, and the "to" edit follows the "from" edit while it still shows the old code; F4
// chooses from the list.
TEST_F(KoreKreuzSeite, TheProfitCentreRangesLookTheirCodesUpAndTheToEditFollows)
{
    // Beside the fixture's "P1".
    qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P2")); });
    // Pointers to members name the from- and to-edit without needing a window. That lets one loop
    // run the same steps on three pages whose edits have different names.
    struct Seite {
        const char* name;
        std::function<TfmBuchhaltungAuswertung*()> oeffnen;
        QLineEdit* TfmBuchhaltungAuswertung::* von;
        QLineEdit* TfmBuchhaltungAuswertung::* bis;
    };
    const Seite seiten[] = {
        {"cross table", [this] { return oeffnen("Kostenstellen Salden/Budget...", Auswertung::kKostenstellenKreuz); },
         &TfmBuchhaltungAuswertung::edKoreKreuzProfitVon, &TfmBuchhaltungAuswertung::edKoreKreuzProfitBis},
        {"cost-account sheet", [this] { return oeffnen("Kostenstellenkontoblatt...", Auswertung::kKostenstellenkontoblatt); },
         &TfmBuchhaltungAuswertung::edKoreKontoblattProfitVon, &TfmBuchhaltungAuswertung::edKoreKontoblattProfitBis},
        {"cost and G/L balances",
         [this] {
             // This page is opened through the list-printing hook with its list number and not
             // through the menu. The lambda runs only inside the loop, after the ASSERT below has
             // confirmed that the hook is set.
             FMainFibuListenDruck()(main, 105, false);
             return fenster(105);
         },
         &TfmBuchhaltungAuswertung::edKoreMixProfitVon, &TfmBuchhaltungAuswertung::edKoreMixProfitBis},
    };
    ASSERT_TRUE(FMainFibuListenDruck());
    for (const Seite& seite : seiten) {
        SCOPED_TRACE(seite.name);
        TfmBuchhaltungAuswertung* f = seite.oeffnen();
        ASSERT_NE(f, nullptr);
        QLineEdit* von = f->*seite.von;
        QLineEdit* bis = f->*seite.bis;
        // The lookup happens on leaving the edit, so each entry ends with a Tab.
        const auto eingeben = [&](QLineEdit* ed, const char* code) {
            tippen(f, ed, QString::fromLatin1(code));
            QTest::keyClick(ed, Qt::Key_Tab);
        };
        eingeben(von, "P1");
        EXPECT_EQ(von->text(), QStringLiteral("P1"));
        EXPECT_EQ(bis->text(), QStringLiteral("P1")) << "the empty to-edit follows";
        // The to-edit still reads "P1", the from-edit's previous code, and therefore moves along
        // to "P2".
        eingeben(von, "P2");
        EXPECT_EQ(bis->text(), QStringLiteral("P2")) << "the to-edit still showed the old code";
        eingeben(bis, "X9");
        EXPECT_TRUE(bis->text().isEmpty()) << "no such profit centre";
        // The to-edit now differs from the from-edit ("P1" against "P2"). When the from-edit is
        // emptied by the unknown code, the to-edit no longer matches its old value and is left
        // alone.
        eingeben(bis, "P1");
        eingeben(von, "X9");
        EXPECT_TRUE(von->text().isEmpty()) << "no such profit centre";
        EXPECT_EQ(bis->text(), QStringLiteral("P1")) << "a to-edit the user set stays";
        // F4 chooses from the profit centres' list as if typed; cancelling the list keeps the code.
        ausListeWaehlen(ui, f, "fmProfitcenterB", "P2", von);
        EXPECT_EQ(von->text(), QStringLiteral("P2"));
        // The from-edit was empty before the choice while the to-edit held "P1", so the to-edit
        // does not follow here either.
        EXPECT_EQ(bis->text(), QStringLiteral("P1"));
        // A null code stands for cancelling the list.
        ausListeWaehlen(ui, f, "fmProfitcenterB", nullptr, bis);
        EXPECT_EQ(bis->text(), QStringLiteral("P1"));
        ausListeWaehlen(ui, f, "fmProfitcenterB", "P2", bis);
        EXPECT_EQ(bis->text(), QStringLiteral("P2"));
        TfmBuchhaltungAuswertung::AlleSchliessen();
    }
}

} // namespace
