// The standard-data browse over a client's import definitions: which are listed, how they are
// checked, what the user may change with the keys and the mouse, and the order of the two parts.

#include "app/exchange/forms/FDefaultImportB.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the standard-data browse against a test client and notes which import definitions it
// starts, without importing anything. The set-up writes definition records and their files and
// puts a runner into StdDatenImportFuerCode that appends each code to gelaufen, so the tests can
// compare both the choice and the order of codes. The browse is either built directly, with flags,
// InitBrowser and StarteImport in that order, or opened through StandardDatenImportieren, for
// which a modal driver must be queued beforehand. The import folder and the runner are global, so
// the tear-down clears both.
class DefaultImportB : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The definitions' files are looked for in FBStdDAT below this global folder. Its name is
        // used as a prefix, hence the slash at the end.
        ProgImportOrdnerSTD = tmp.file(QStringLiteral("Import")) + u'/';
        QDir().mkpath(tmp.file(QStringLiteral("Import/FBStdDAT")));
        // standard definitions, one of each range, one beyond them, one without its file, and a
        // client definition in the base range
        const struct {
            bool standard;
            int code;
            const char* datei;
        } defs[] = {{true, 1250, "weitere.txt"}, {true, 1010, "basis.txt"},   {true, 1060, "basis2.txt"}, {true, 1120, "vorschlag.txt"},
                    {true, 1300, "zuweit.txt"},  {true, 1020, "fehlt.txt"},   {false, 1015, "basis.txt"}};
        BeginTransaction();
        // The codes come out of order, 1250 before 1010, so a list in code order cannot stem from
        // the order of insertion. 1015 shares basis.txt with 1010: its file exists and its code
        // lies in the base range, which leaves the standard flag alone to keep it out.
        for (const auto& d : defs) {
            TBaseImport i;
            i.Init();
            i.fStandard = d.standard;
            i.fCode = d.code;
            i.SBezeichnung(QStringLiteral("Definition %1").arg(d.code));
            i.SDateiname(QString::fromLatin1(d.datei));
            i.GetPB()->Insert();
            ASSERT_EQ(i.GetPB()->status(), 0);
            if (QLatin1String(d.datei) != QLatin1String("fehlt.txt"))
                qktest::writeAll(tmp.file(QStringLiteral("Import/FBStdDAT/") + QLatin1String(d.datei)), "x\r\n");
        }
        EndTransaction();
        FDefaultImportB::StdDatenImportFuerCode() = [this](int32_t code) { gelaufen << code; };
    }
    void TearDown() override
    {
        // The runner captured this fixture's this pointer. Left in place, it would write into a
        // destroyed gelaufen during a later test.
        FDefaultImportB::StdDatenImportFuerCode() = nullptr;
        ProgImportOrdnerSTD.clear();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }
    static QList<int> codes(const TfmDefaultImportB& b)
    {
        QList<int> r;
        for (const TDefaultImportListItem& z : b.Liste())
            r << z.fCode;
        return r;
    }

    qktest::MandantTestDb db;
    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    QList<int> gelaufen;
};

TEST_F(DefaultImportB, ListsTheStandardDefinitionsWithTheirFilesInCodeOrder)
{
    std::unique_ptr<TfmDefaultImportB> b(TFormBase::CreateForm<TfmDefaultImportB>());
    b->InitBrowser();
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Standarddaten Importieren"));
    // Of the seven definitions 1300 (beyond the ranges), 1020 (no file) and 1015 (not standard)
    // drop out, which leaves four.
    EXPECT_EQ(codes(*b), (QList<int> {1010, 1060, 1120, 1250}));
    EXPECT_EQ(b->fileCount(), 4);
    // 1010 and 1060 come checked and fixed, 1120 checked but open to change, 1250 unchecked.
    // fChecked has to agree with the mark on each line.
    const struct {
        int kreuz;
        bool checked;
    } erwartet[] = {{TfmDefaultImportB::kxFixGesetzt, true}, {TfmDefaultImportB::kxFixGesetzt, true},
                    {TfmDefaultImportB::kxGesetzt, true},    {TfmDefaultImportB::kxOffen, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b->Kreuz(i), erwartet[i].kreuz);
        EXPECT_EQ(b->Liste()[size_t(i)].fChecked, erwartet[i].checked);
    }
}

TEST_F(DefaultImportB, TheFlagsOfTheCallersChangeWhatIsPreset)
{
    const struct {
        bool dos, ohneVorschlaege;
        QList<int> kreuze;
    } faelle[] = {{true, false, {TfmDefaultImportB::kxFixGesetzt, TfmDefaultImportB::kxFixOffen, TfmDefaultImportB::kxGesetzt, TfmDefaultImportB::kxOffen}},
                  {false, true, {TfmDefaultImportB::kxFixGesetzt, TfmDefaultImportB::kxFixGesetzt, TfmDefaultImportB::kxOffen, TfmDefaultImportB::kxOffen}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.dos ? "DOS takeover" : "without proposals");
        std::unique_ptr<TfmDefaultImportB> b(TFormBase::CreateForm<TfmDefaultImportB>());
        // Both flags must be set before InitBrowser, because that call builds the lines with their
        // preset marks.
        b->fIstDosImp = f.dos;
        b->SetOhneVorschlaege(f.ohneVorschlaege);
        b->InitBrowser();
        QList<int> kreuze;
        for (int i = 0; i < b->fileCount(); ++i)
            kreuze << b->Kreuz(i);
        EXPECT_EQ(kreuze, f.kreuze);
        gelaufen.clear();
        b->StarteImport(true);
        b->StarteImport(false);
        // gelaufen holds the codes of both parts one after the other. In the DOS case 1060 is
        // fixed as unchecked, so 1010 and the proposal 1120 run; without proposals 1120 starts
        // unchecked and 1010 and 1060 run.
        EXPECT_EQ(gelaufen, (f.dos ? QList<int> {1010, 1120} : QList<int> {1010, 1060}));
    }
}

TEST_F(DefaultImportB, TheUserChecksFurtherDataWithTheKeysAndTheBaseDataStay)
{
    // The driver is only queued here; it runs once StandardDatenImportieren opens the form further
    // down.
    ui.services.ExpectModal(QStringLiteral("fmDefaultImportB"), [](TFormBase* f) {
        auto* b = static_cast<TfmDefaultImportB*>(f);
        b->activateWindow();
        b->lvData->setFocus();
        // Space on a base-data line changes nothing; on the further data it checks them
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        QTest::keyClick(b->lvData, Qt::Key_Space);
        EXPECT_EQ(b->Kreuz(0), TfmDefaultImportB::kxFixGesetzt);
        b->lvData->setCurrentItem(b->lvData->topLevelItem(3));
        QTest::keyClick(b->lvData, Qt::Key_Space);
        EXPECT_EQ(b->Kreuz(3), TfmDefaultImportB::kxGesetzt);
        // a click on the proposal's check mark takes it out
        const QRect r = b->lvData->visualItemRect(b->lvData->topLevelItem(2));
        // The check mark sits at the left edge of the row, hence x = 5. visualItemRect gives
        // viewport coordinates, so the click must go to the viewport and not to the tree itself.
        QTest::mouseClick(b->lvData->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, r.center().y()));
        EXPECT_EQ(b->Kreuz(2), TfmDefaultImportB::kxOffen);
        QTest::mouseClick(b->nbOk, Qt::LeftButton);
    });
    // The result tells three outcomes apart: 1 after a run, 0 after "Abbrechen" and -1 when there
    // was nothing to list.
    EXPECT_EQ(FDefaultImportB::StandardDatenImportieren(false), 1);
    EXPECT_EQ(ui.services.Pending(), 0);
    // part one first, then the rest, each in code order
    EXPECT_EQ(gelaufen, (QList<int> {1010, 1060, 1250}));
}

TEST_F(DefaultImportB, ACancelledBrowseRunsNothingAndAnEmptyOneIsNotShown)
{
    ui.services.ExpectModal(QStringLiteral("fmDefaultImportB"), [](TFormBase* f) {
        QTest::mouseClick(static_cast<TfmDefaultImportB*>(f)->nbAbbrechen, Qt::LeftButton);
    });
    EXPECT_EQ(FDefaultImportB::StandardDatenImportieren(false), 0);
    EXPECT_TRUE(gelaufen.isEmpty());
    // without a dialog the checked lines run at once
    EXPECT_EQ(FDefaultImportB::StandardDatenImportieren(true), 1);
    // The presets alone decide here, so 1250 stays out. gelaufen was still empty before this call,
    // so the codes are those of this run.
    EXPECT_EQ(gelaufen, (QList<int> {1010, 1060, 1120}));
    // no definition file: nothing is listed, nothing is shown
    QDir(tmp.file(QStringLiteral("Import/FBStdDAT"))).removeRecursively();
    EXPECT_EQ(FDefaultImportB::StandardDatenImportieren(false), -1);
}

TEST_F(DefaultImportB, AFailingDefinitionStopsItsPartAndTheError)
{
    FDefaultImportB::StdDatenImportFuerCode() = [this](int32_t code) {
        // The code is noted before the throw, so the failing definition shows up as started while
        // 1060 and 1120 must not follow it.
        gelaufen << code;
        if (code == 1010)
            throw Exception(QStringLiteral("kaputt"));
    };
    EXPECT_THROW(FDefaultImportB::StandardDatenImportieren(true), Exception);
    EXPECT_EQ(gelaufen, QList<int> {1010});
    // without the configured imports' runner a definition says it is not there
    FDefaultImportB::StdDatenImportFuerCode() = nullptr;
    std::unique_ptr<TfmDefaultImportB> b(TFormBase::CreateForm<TfmDefaultImportB>());
    b->InitBrowser();
    try {
        // 1010 is the first checked definition of part one, so it is the one that meets the empty
        // runner and is named in the message.
        b->StarteImport(true);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Der Import der Standarddefinition 1010 ist in dieser Version noch nicht verfügbar."));
    }
}

} // namespace
