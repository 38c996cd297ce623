// The asset list shows the values of a fiscal year chosen in it; a fixed year stays when the
// user's current fiscal year changes, else the list follows the change, and it comes back when
// the list is opened again.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/FBuchungsjahrB.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/PropCollector.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "tests/DataModelDatabases.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

// Checks the year chosen in the asset list with one asset of 10,000 written off over five years,
// so that the book value tells which year is shown: 8,000 for 2023, 6,000 for 2024, 4,000 for
// 2025. The first test scripts the year dialog, then swaps the global AktBuchungsJahr and runs the
// main window's year change with and without the fixing check box. The derived fixture adds a
// system user and the global database, which the second test needs to close the list and find its
// settings on reopening.
class AfaListeJahr : public AfaAnlagenFensterFixture {
protected:
    // Reads column 7 of the first row without a null check, so the list must hold at least one
    // row.
    static QString buchwert(TfmAnlagegutB2* b) { return b->lvData->topLevelItem(0)->text(7).trimmed(); }
    // One arg() fills both places of %1: 2024 gives "01.01.2024 - 31.12.2024". This fits only
    // fiscal years that are calendar years.
    static QString jahrText(int y) { return QStringLiteral("01.01.%1 - 31.12.%1").arg(y); }
};

TEST_F(AfaListeJahr, AChosenYearShowsItsValuesAndOnlyAFixedOneStaysWhenTheCurrentYearChanges)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    b->RefreshDataFirst();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(b->edBuchungsjahr->text(), jahrText(2024)) << "the user's current year";
    EXPECT_EQ(buchwert(b), BetragString(C("6000")));

    // Queued before F4 is sent, because the dialog runs within that key press. An ASSERT in the
    // lambda leaves only the lambda, not the test.
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrB"), [](TFormBase* f) {
        auto* l = qobject_cast<TfmBuchungsjahrB*>(f);
        ASSERT_NE(l, nullptr);
        ASSERT_NE(l->lvData->currentItem(), nullptr);
        EXPECT_TRUE(l->lvData->currentItem()->text(1).contains(QStringLiteral("2024"))) << "the list opens at the year shown";
        // If no row names 2025 the selection stays on 2024, and the year checks after the dialog
        // fail.
        for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
            if (l->lvData->topLevelItem(i)->text(1).contains(QStringLiteral("2025")))
                l->lvData->setCurrentItem(l->lvData->topLevelItem(i));
        afaTaste(l->lvData, Qt::Key_Return);
    });
    afaTaste(b->edBuchungsjahr, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(b->edBuchungsjahr->text(), jahrText(2025));
    EXPECT_EQ(b->edBJID->text(), QString::number(j2025));
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(buchwert(b), BetragString(C("4000")));
    EXPECT_EQ(b->FormBuchungsjahr()->fID, j2025);

    // The user's year changes as the main window changes it: the fixed year stays.
    afaTaste(b->cbBJFixiert, Qt::Key_Space);
    ASSERT_TRUE(b->cbBJFixiert->isChecked());
    TBuchungsjahr j2023bj;
    j2023bj.SetKeyID(j2023);
    j2023bj.GetPB()->Curr();
    // Puts the global pointer back on every way out, a failed ASSERT included. It is declared
    // after j2023bj and so destroyed before it, and the global never points to a dead record.
    struct Zurueck {
        TBuchungsjahr* alt;
        ~Zurueck() { AktBuchungsJahr = alt; }
    } zurueck {AktBuchungsJahr};
    AktBuchungsJahr = &j2023bj;
    // The global already points to 2023 here; j2024 is the year that was current until now.
    ASSERT_TRUE(FMainFibuBJ::BJWechselAnfragen({b}, j2024));
    // Lets queued events run first, or the check for an unchanged list could pass before a posted
    // refresh arrives.
    QApplication::processEvents();
    EXPECT_EQ(b->edBuchungsjahr->text(), jahrText(2025));
    EXPECT_EQ(buchwert(b), BetragString(C("4000")));

    // Not fixed, the list follows.
    afaTaste(b->cbBJFixiert, Qt::Key_Space);
    ASSERT_FALSE(b->cbBJFixiert->isChecked());
    // The same change once more, with 2023 still current: only the cleared check box differs, and
    // the list goes from 2025 to 2023.
    ASSERT_TRUE(FMainFibuBJ::BJWechselAnfragen({b}, j2024));
    QApplication::processEvents();
    EXPECT_EQ(b->edBuchungsjahr->text(), jahrText(2023));
    // The id is filled only for a year chosen in the list; empty means the list goes with the
    // current year.
    EXPECT_TRUE(b->edBJID->text().isEmpty());
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(buchwert(b), BetragString(C("8000")));
}

// The list's settings belong to the system user of the installation, kept in the program-global
// database.
class AfaListeProfil : public AfaListeJahr {
protected:
    static void SetUpTestSuite()
    {
        // The client template is compiled first: compiling clears every open dictionary.
        qktest::MandantTestDb::Vorlage();
        global = std::make_unique<qktest::GlobalDatabases>(true);
    }
    static void TearDownTestSuite() { global.reset(); }
    void SetUp() override
    {
        AfaListeJahr::SetUp();
        // A fatal failure in the base SetUp ends only that call, so it has to be asked for here.
        if (HasFatalFailure())
            return;
        ASSERT_NE(systemInfo, nullptr);
        benutzer.Init();
        benutzer.SAnmeldename(QStringLiteral("ANLAGEN"));
        benutzer.fFibu = true;
        benutzer.GetPB()->Insert();
        ASSERT_EQ(benutzer.GetPB()->status(), 0);
        systemInfo->SBenutzer(&benutzer);
    }
    // Handed to systemInfo by address, hence a member that lives as long as the test and not a
    // local of SetUp.
    TSBenutzer benutzer;
    static inline std::unique_ptr<qktest::GlobalDatabases> global;
};

TEST_F(AfaListeProfil, AFixedYearIsShownAgainInTheNextSessionWhileItExists)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->cbBJFixiert->isChecked()) << "nothing kept yet";
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrB"), [](TFormBase* f) {
        auto* l = qobject_cast<TfmBuchungsjahrB*>(f);
        ASSERT_NE(l, nullptr);
        for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
            if (l->lvData->topLevelItem(i)->text(1).contains(QStringLiteral("2025")))
                l->lvData->setCurrentItem(l->lvData->topLevelItem(i));
        afaTaste(l->lvData, Qt::Key_Return);
    });
    afaTaste(b->edBuchungsjahr, Qt::Key_F4);
    afaTaste(b->cbBJFixiert, Qt::Key_Space);
    b->close();
    // Carries out pending deferred deletes now, so that a closed window is gone before liste()
    // opens the next one. The old pointer must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->cbBJFixiert->isChecked());
    EXPECT_EQ(b->edBuchungsjahr->text(), jahrText(2025));
    EXPECT_EQ(b->FormBuchungsjahr()->fID, j2025);
    b->RefreshDataFirst();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(buchwert(b), BetragString(C("4000")));
    b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A fixed year that is gone: the list shows the current year.
    {
        // Written after the list has closed, so its own saving cannot replace these values. The
        // name must be spelled as the list stores it, or 2025 would come back below. The getters
        // supply what Save writes; no setter is needed as nothing is loaded.
        TPropCollector p(QStringLiteral("AlagegutBrowser"), true);
        p.Add(QStringLiteral("cbBJFixiert"), [] { return QStringLiteral("1"); }, nullptr);
        p.Add(QStringLiteral("edBJID"), [] { return QStringLiteral("999999"); }, nullptr);
        p.Save();
    }
    b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->FormBuchungsjahr()->fID, j2024);
    EXPECT_EQ(b->edBuchungsjahr->text(), jahrText(2024));
    // The id without a year is dropped, not kept beside the current year's text.
    EXPECT_TRUE(b->edBJID->text().isEmpty());
}
