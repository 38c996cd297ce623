// The fixed-asset pages of the evaluations window as a user meets them: opened from the main
// menu, the depreciation list printed to PDF for a range of accounts with the asset register's
// figures, the option rules of the page, the valuation-reserve choice, and the partial values of
// the service menu's entry.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaTeilwert.h"
#include "app/assets/forms/AfaDruck.h"
#include "app/assets/tests/AfaFixture.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKore.h"

#include "base/controls/CCtrls.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/UiServices.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

#include <functional>

namespace {

// Each test fills the register, opens a list through oeffnen and presses keys as a user would.
// drucken then gives the printed PDF back as text, which is searched for names and figures. The
// lists are printed for 2024, so the figures expected in the tests are those of that year. Dialogs
// are announced to ui beforehand, and TearDown fails the test if one is left over.
class AnlagenSeiten : public TAuswertungFenster<AfaFixture> {
protected:
    // The second account is made before the main window is built, and the main window before any
    // test body runs, so tests can go straight to the menu.
    void SetUp() override
    {
        AfaFixture::SetUp();
        // A fatal assertion inside AfaFixture::SetUp returns from that function alone. Without
        // this check the window would be built on a half-made database, and the real cause would
        // be buried under later failures.
        if (HasFatalFailure())
            return;
        zweitesKonto = sachkonto("0500");
        hauptfenster();
    }
    void TearDown() override
    {
        // The cost split is a setting reached through a global pointer, not a member of the
        // fixture. Several tests switch it on, so it is switched off here before the base class
        // clears up, whether or not this test touched it.
        MandantDivEinstellung->SAFA_Kostenstelle(false);
        TAuswertungFenster<AfaFixture>::TearDown();
        // Checked after the base class has cleaned up, so a failure the dialog services record
        // during the closing is reported as well.
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << "dialogs expected but not shown";
    }

    // Needs zweitesKonto, which SetUp fills, so it can't be called earlier. The underscore is
    // there because register is a reserved word in C++.
    void register_() { beispielRegister(zweitesKonto); }
    // The register with the tax category made before it, so every asset gets it with its main
    // values; aendern changes the press's stored year 2024 there.
    void registerMitSteuerrecht(const std::function<void(TAnlagegutBeweg&)>& aendern)
    {
        // The category has to exist before register_ runs, since the assets take over the
        // categories present when they are made. In the other order the lookup of the press's
        // second category below would find nothing.
        const auto steuer = steuerKategorie();
        register_();
        TAnlagegutKateg k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyAnlagegutKategorie(anlage("Presse")->fID, steuer->fID);
        k.GetPB()->Curr();
        // Status 0 means the record was found. An assertion failing here leaves this helper but
        // not the test that called it, so callers must ask HasFatalFailure() afterwards.
        ASSERT_EQ(k.GetPB()->status(), 0) << "the asset has the second category";
        TAnlagegutBeweg b;
        b.GetPB()->SetStatusFilter({4});
        // The year is looked up under the id of the asset's category record, not of the asset. The
        // change therefore touches 2024 in the tax category alone, and the main category keeps its
        // figures.
        b.SetKeyBuchungsjahr(k.fID, j2024);
        b.GetPB()->Curr();
        ASSERT_EQ(b.GetPB()->status(), 0);
        // The callback changes the record just read, and Update then writes it back. The callback
        // need not save anything itself.
        aendern(b);
        b.GetPB()->Update();
    }

    // The register with an additional investment of the press: 1,000 from 1 May 2023 (200 a year).
    void registerMitZusatz()
    {
        register_();
        TAfaManager m;
        // The manager is given the stored press first, the investment is added to it, and
        // WriteToDB stores the result. All of it has to be done before the list is printed.
        m.SetAnlagegut(anlage("Presse").get());
        zusatz(m, datum(2023, 5, 1), "1000");
        m.WriteToDB(true);
    }
    // The entry must be written as it stands in the menu, with its dots, and liste is the number
    // under which the window is then looked up. Tests assert that the result is not null before
    // they use it.
    TfmBuchhaltungAuswertung* oeffnen(const char* eintrag, int16_t liste)
    {
        waehlen({"A&nlagenbuchhaltung", "A&uswertungen", eintrag});
        return fenster(liste);
    }
    // The key press takes the same way as a user's click, so the page's click rules run, which
    // setChecked() would not start. A disabled button ignores the key, and a ticked box is
    // unticked by it. That is why tests assert the state after clicking.
    static void klick(QAbstractButton* b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    // The text of the printed PDF comes back, empty if nothing was printed. Each print in a test
    // gets its own file name, so a later text can't come from an earlier file.
    QString drucken(TfmBuchhaltungAuswertung* f, const QString& name) { return druckeNachPdf(f, tmp.file(name)); }
    // The stored asset of that description.
    static std::unique_ptr<TAnlagegut> anlage(const char* bez)
    {
        // Walks the records from the first until the trimmed description matches or the status is
        // no longer 0. A missing asset fails the test without stopping it, and the caller still
        // gets a record, not null. The first match wins, so descriptions have to be unique in the
        // register.
        auto a = std::make_unique<TAnlagegut>();
        a->GetPB()->SetStatusFilter({4, 9});
        for (a->GetPB()->First(); a->GetPB()->status() == 0 && a->LBezeichnung1().trimmed() != QString::fromUtf8(bez);)
            a->GetPB()->Next();
        EXPECT_EQ(a->GetPB()->status(), 0) << bez;
        return a;
    }
    // Opens the named list from the field and picks the row with that code; a null code cancels
    // the list. The optional check sees the list while its opening row is still the current one,
    // before the choice is made.
    void ausListe(TfmBuchhaltungAuswertung* f, const char* liste, const char* code, QWidget* feld,
                  std::function<void(QTreeWidget*)> pruefe = {})
    {
        ausListeWaehlen(ui, f, liste, code, feld, std::move(pruefe));
    }

    // Account 0500, which holds the shelf. The other machines are on anlagenKonto, 0400, so the
    // register covers two accounts and filters, orders and sums can be told apart.
    int32_t zweitesKonto = 0;
    qktest::TempFolder tmp;
    // Stands in for the message boxes and modal dialogs, which would otherwise wait for a user. A
    // dialog that a test expects must be announced here before the action that raises it.
    TScriptedUiScope ui;
};

TEST_F(AnlagenSeiten, TheDepreciationListPrintsTheAssetsOfTheTypedAccountRangeWithTheirYearsFigures)
{
    // The register is stored before the window opens, as in the other tests that print.
    register_();
    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsAfa);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("AfA"));
    EXPECT_TRUE(f->pnAfaArt->isVisibleTo(f));
    EXPECT_FALSE(f->pnAfaBewRes->isVisibleTo(f));
    EXPECT_TRUE(f->rbAfaAlle->isChecked());
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the program's standard asset list is proposed";
    // The asset to start with is on the page, but hidden with its caption.
    EXPECT_FALSE(f->edAnlagegutVon->isVisibleTo(f));
    // The count makes sure the caption was found at all. With no label tied to the field, the
    // checks inside the loop would not run and the test would pass without having tested anything.
    int beschriftungen = 0;
    for (QLabel* l : f->tsAfa->findChildren<QLabel*>())
        if (l->buddy() == f->edAnlagegutVon) {
            ++beschriftungen;
            EXPECT_EQ(l->text(), QStringLiteral("&Anlagegut von:"));
            EXPECT_FALSE(l->isVisibleTo(f));
        }
    EXPECT_EQ(beschriftungen, 1);

    // The from-account typed and left: the to-account, empty on entering, follows it.
    tippen(f, f->edAfaSachkonto, QStringLiteral("0500"));
    // Typing alone settles nothing; the account is looked up and the to-account filled when Tab
    // leaves the field.
    QTest::keyClick(f->edAfaSachkonto, Qt::Key_Tab);
    EXPECT_EQ(f->edAfaSachkonto_Bis->text(), QStringLiteral("0500"));
    EXPECT_FALSE(f->lbAfaSachkontoBez->text().isEmpty()) << "the account's description stands beside it";
    QString s = drucken(f, QStringLiteral("konto0500.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("AfA nach Anlagegütern"))) << s.toStdString();
    // The shelf cost 1,000 and is written off at 250 a year from 2023. For 2024 this gives 1,000
    // at the start, no addition, no disposal, 1,000 at the end, then 250 for the year, 500 in
    // total, and a book value going from 750 to 500. The pattern takes a point or a comma as
    // separator, so it doesn't hang on the number format.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("0500 .*Regal +02.05.2023 +1[.,]?000[.,]00 +0[.,]00 +0[.,]00 +1[.,]?000[.,]00 "
                                                             "+250[.,]00 +500[.,]00 +750[.,]00 +500[.,]00"))))
        << s.toStdString();
    for (const char* fehlt : {"Presse", "Fräse", "Bohrer"})
        EXPECT_FALSE(s.contains(QString::fromUtf8(fehlt))) << fehlt;

    // F4 chooses the account from the asset accounts' list; the to-account follows as when typed.
    ausListe(f, "fmAFASachkontoB", "0400", f->edAfaSachkonto);
    EXPECT_EQ(f->edAfaSachkonto->text(), QStringLiteral("0400"));
    EXPECT_EQ(f->edAfaSachkonto_Bis->text(), QStringLiteral("0400"));
    EXPECT_FALSE(f->lbAfaSachkontoBisBez->text().isEmpty());

    // An unknown account empties the edit; the whole register of the year then prints.
    tippen(f, f->edAfaSachkonto, QStringLiteral("0999"));
    // Both fields hold 0400 from the choice by F4 at this point. As the to-account equals the old
    // from-account, it is emptied along with it, and the print is no longer bounded by either.
    QTest::keyClick(f->edAfaSachkonto, Qt::Key_Tab);
    EXPECT_TRUE(f->edAfaSachkonto->text().isEmpty());
    EXPECT_TRUE(f->edAfaSachkonto_Bis->text().isEmpty()) << "the to-account still showed the old from-account";
    s = drucken(f, QStringLiteral("alle.pdf"));
    // The press was bought in 2023, so its 10,000 stand in the opening column. The mill came in
    // February 2024, so it opens with 0 and its 2,400 appear as an addition.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("0400 .*Presse +15.03.2023 +10[.,]?000[.,]00")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("0400 .*Fräse +10.02.2024 +0[.,]00 +2[.,]?400[.,]00")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Regal"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Bohrer"))) << "bought only in 2025\n" << s.toStdString();

    // Only the additions of the year.
    klick(f->rbAfaNurZugaenge);
    // Asserted, because with the radio button not set the next print would again be the whole
    // register and the failures would point to the wrong place.
    ASSERT_TRUE(f->rbAfaNurZugaenge->isChecked());
    s = drucken(f, QStringLiteral("zugaenge.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Fräse"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Presse"))) << s.toStdString();
    // The print works with a global manager while it runs. It has to be null again afterwards, or
    // the next run would meet the remains of this one.
    EXPECT_EQ(glbManyAfaManager, nullptr) << "the run in progress ends with the print";
}

TEST_F(AnlagenSeiten, ABalanceSheetStructureOrdersTheDepreciationList)
{
    register_();
    // Balance sheet 7 puts the equipment (0500) before the machines (0400).
    const int32_t sach = bilanzKnoten(bilanzKnoten(bilanzKnoten(0, "Bilanz 2024", 0, 7), "Aktiva", 1), "Sachanlagen", 1);
    // The number after the name gives the place among its siblings: equipment 1, machines 2. The
    // structure thus reverses the order of the account numbers, without which the two prints could
    // not be told apart.
    bilanzZuordnen(bilanzKnoten(sach, "Maschinen", 2), anlagenKonto);
    bilanzZuordnen(bilanzKnoten(sach, "Ausstattung", 1), zweitesKonto);
    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbBilanzGruppenOhneSachkonto->isVisibleTo(f)) << "no structure chosen";
    // indexOf gives -1 for a name that isn't there, and -1 would count as standing first. Both
    // names are therefore required before they are compared, and an incomplete print reports
    // "missing" instead of an order.
    const auto reihenfolge = [](const QString& s) {
        const qsizetype presse = s.indexOf(QStringLiteral("Presse")), regal = s.indexOf(QStringLiteral("Regal"));
        return presse >= 0 && regal >= 0 ? (regal < presse ? "structure" : "accounts") : "missing";
    };
    // Printed once without a structure, to show that the order by account is the starting point
    // and that the later change comes from the structure.
    QString s = drucken(f, QStringLiteral("konten.pdf"));
    EXPECT_STREQ(reihenfolge(s), "accounts") << s.toStdString();

    tippen(f, f->edAfaBilanz, QStringLiteral("7"));
    // Leaving the field looks the number up. A match shows the structure's name and brings out the
    // box for groups without an account, which has no meaning while no structure is chosen.
    QTest::keyClick(f->edAfaBilanz, Qt::Key_Tab);
    EXPECT_EQ(f->lbAfaBilanzBez->text(), QStringLiteral("Bilanz 2024"));
    EXPECT_TRUE(f->cbBilanzGruppenOhneSachkonto->isVisibleTo(f));
    s = drucken(f, QStringLiteral("bilanz.pdf"));
    EXPECT_STREQ(reihenfolge(s), "structure") << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("0500 .*Regal +02.05.2023 +1[.,]?000[.,]00")))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Bohrer"))) << s.toStdString();

    // F4 lists the balance-sheet structures, opened at the typed one.
    bilanzKnoten(0, "Bilanz 2025", 0, 9);
    ausListe(f, "fmBilanzKopfB", "9", f->edAfaBilanz, [](QTreeWidget* lv) {
        // The list is inspected before 9 is picked, so 7, the number still in the edit, must be
        // its current row. Structures 7 and 9 make two top rows; the nodes below 7, such as
        // "Aktiva", must not appear beside them.
        ASSERT_NE(lv->currentItem(), nullptr);
        EXPECT_EQ(lv->currentItem()->text(0).trimmed(), QStringLiteral("7"));
        EXPECT_EQ(lv->topLevelItemCount(), 2) << "the structures' heads only";
    });
    EXPECT_EQ(f->edAfaBilanz->text(), QStringLiteral("9"));
    EXPECT_EQ(f->lbAfaBilanzBez->text(), QStringLiteral("Bilanz 2025"));

    // A number without a structure empties the edit and takes the box away again.
    tippen(f, f->edAfaBilanz, QStringLiteral("8"));
    QTest::keyClick(f->edAfaBilanz, Qt::Key_Tab);
    EXPECT_TRUE(f->edAfaBilanz->text().isEmpty());
    EXPECT_TRUE(f->lbAfaBilanzBez->text().isEmpty());
    EXPECT_FALSE(f->cbBilanzGruppenOhneSachkonto->isVisibleTo(f));
    // Prints again after the number was refused. The order must fall back to the accounts, which
    // shows that the emptied edit counts and not the structure 9 chosen before.
    s = drucken(f, QStringLiteral("ohne.pdf"));
    EXPECT_STREQ(reihenfolge(s), "accounts") << s.toStdString();
}

TEST_F(AnlagenSeiten, TheSortIndexOrdersTheListAndTheCostSplitTakesIndexOne)
{
    register_();
    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edAfaIndex->text(), QStringLiteral("1"));
    // The shelf and the mill are compared because the two orders disagree on them: by account the
    // mill (0400) comes before the shelf (0500), by date the shelf (May 2023) before the mill
    // (February 2024). The press would prove nothing, as it precedes the shelf in both.
    const auto reihenfolge = [](const QString& s) {
        const qsizetype regal = s.indexOf(QStringLiteral("Regal")), fraese = s.indexOf(QStringLiteral("Fräse"));
        return regal >= 0 && fraese >= 0 ? (regal < fraese ? "date" : "account") : "missing";
    };
    QString s = drucken(f, QStringLiteral("index1.pdf"));
    EXPECT_STREQ(reihenfolge(s), "account") << s.toStdString();
    // The additional investments' index and the unique numbers' are not offered; neither is one
    // the table lacks.
    for (const char* nein : {"2", "4", "99", "x"}) {
        SCOPED_TRACE(nein);
        tippen(f, f->edAfaIndex, QString::fromLatin1(nein));
        // A refused index is noticed on leaving the field, and both the number and its name go.
        // Every value of the loop starts from an edit emptied by the one before or holding the
        // proposed 1, which tippen replaces.
        QTest::keyClick(f->edAfaIndex, Qt::Key_Tab);
        EXPECT_TRUE(f->edAfaIndex->text().isEmpty());
        EXPECT_TRUE(f->lbAfaIndexName->text().isEmpty());
    }
    tippen(f, f->edAfaIndex, QStringLiteral("13"));
    QTest::keyClick(f->edAfaIndex, Qt::Key_Tab);
    EXPECT_EQ(f->edAfaIndex->text(), QStringLiteral("13"));
    EXPECT_FALSE(f->lbAfaIndexName->text().isEmpty()) << "the index's name stands beside it";
    s = drucken(f, QStringLiteral("index13.pdf"));
    EXPECT_STREQ(reihenfolge(s), "date") << s.toStdString();

    // The split by cost centre prints in the order of account and code.
    TfmBuchhaltungAuswertung::AlleSchliessen();
    // Qt carries out a deferred deletion when its event is delivered. Sending the posted events
    // here removes the old window at once, so the next one is built anew and not found among the
    // leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Switched on between closing and reopening, so that the new page starts with the split
    // allowed.
    MandantDivEinstellung->SAFA_Kostenstelle(true);
    f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    // 13 is entered first so that the jump to 1 can be seen when the split is ticked. Starting
    // from the proposed 1, the test could not tell a reset from a field left alone.
    tippen(f, f->edAfaIndex, QStringLiteral("13"));
    QTest::keyClick(f->edAfaIndex, Qt::Key_Tab);
    klick(f->cbAfaKstAufteilung);
    ASSERT_TRUE(f->cbAfaKstAufteilung->isChecked());
    EXPECT_EQ(f->edAfaIndex->text(), QStringLiteral("1"));
    EXPECT_FALSE(f->edAfaIndex->isEnabled());
    // Unticking the split releases the index again. Which index then stands there is left open by
    // this test.
    klick(f->cbAfaKstAufteilung);
    EXPECT_TRUE(f->edAfaIndex->isEnabled());
}

TEST_F(AnlagenSeiten, TheFirstHalfYearAndTheTransfersOnlyRestrictTheList)
{
    register_();
    // Bought in the second half of 2024.
    benannteAnlage({"1200", datum(2024, 9, 10), datum(2024, 9, 10), aaLinearAnlage, "3"}, "Hobel");
    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cbAfaHalbjahr1->toolTip(), QStringLiteral("Nur das 1. Halbjahr berücksichtigen"));
    QString s = drucken(f, QStringLiteral("ganz.pdf"));
    // Over the whole year the planer opens with 0 and shows its 1,200 as an addition. This is the
    // comparison for the half-year print below, where the same row has to stay with zeros in place
    // of the 1,200.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Hobel +10.09.2024 +0[.,]00 +1[.,]?200[.,]00")))) << s.toStdString();
    klick(f->cbAfaHalbjahr1);
    ASSERT_TRUE(f->cbAfaHalbjahr1->isChecked());
    s = drucken(f, QStringLiteral("hj1.pdf"));
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Hobel +10.09.2024 +0[.,]00 +0[.,]00 +0[.,]00 +0[.,]00 +0[.,]00"))))
        << "no addition and no depreciation in the first half\n" << s.toStdString();
    // The mill was bought on 10 February, inside the first half, so its addition stays. The option
    // must cut by date and not drop additions altogether.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Fräse +10.02.2024 +0[.,]00 +2[.,]?400[.,]00")))) << s.toStdString();
    // Unticked again, so that the next print tests the transfers alone and not together with the
    // half-year.
    klick(f->cbAfaHalbjahr1);

    // The register holds no transfer: nothing to list.
    klick(f->rbAfaNurUmbuchungen);
    ASSERT_TRUE(f->rbAfaNurUmbuchungen->isChecked());
    s = drucken(f, QStringLiteral("umbuchungen.pdf"));
    for (const char* fehlt : {"Presse", "Fräse", "Regal", "Hobel"})
        EXPECT_FALSE(s.contains(QString::fromUtf8(fehlt))) << fehlt << "\n" << s.toStdString();
}

TEST_F(AnlagenSeiten, TheOptionBoxesExcludeEachOtherAsThePageRules)
{
    // No register is needed here, since the test ticks boxes and prints nothing.
    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    // Box clicked, with the boxes checked before; the box that must be unchecked after it.
    const struct {
        const char* name;
        QCheckBox* TfmBuchhaltungAuswertung::*vorher;
        QCheckBox* TfmBuchhaltungAuswertung::*geklickt;
        QCheckBox* TfmBuchhaltungAuswertung::*aus;
    } faelle[] = {
        {"allowance then profit allowance", &TfmBuchhaltungAuswertung::cbAfaNurIFB, &TfmBuchhaltungAuswertung::cbAfaNurFBiG,
         &TfmBuchhaltungAuswertung::cbAfaNurIFB},
        {"profit allowance then allowance", &TfmBuchhaltungAuswertung::cbAfaNurFBiG, &TfmBuchhaltungAuswertung::cbAfaNurIFB,
         &TfmBuchhaltungAuswertung::cbAfaNurFBiG},
        {"premium only then without", &TfmBuchhaltungAuswertung::cbAfaNurInvP, &TfmBuchhaltungAuswertung::cbAfaOhneInvP,
         &TfmBuchhaltungAuswertung::cbAfaNurInvP},
        {"without then premium only", &TfmBuchhaltungAuswertung::cbAfaOhneInvP, &TfmBuchhaltungAuswertung::cbAfaNurInvP,
         &TfmBuchhaltungAuswertung::cbAfaOhneInvP},
    };
    // The table holds pointers to members, so one loop runs every pair on the open window through
    // f->*. Both directions of each pair are listed, because a rule could work one way and be
    // missing the other way.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Cleared with setChecked(), which sends no click and so starts none of the page's rules.
        // Each case begins with four empty boxes, whatever the one before left.
        for (QCheckBox* cb : {f->cbAfaNurIFB, f->cbAfaNurFBiG, f->cbAfaNurInvP, f->cbAfaOhneInvP})
            cb->setChecked(false);
        klick(f->*fall.vorher);
        ASSERT_TRUE((f->*fall.vorher)->isChecked());
        klick(f->*fall.geklickt);
        EXPECT_TRUE((f->*fall.geklickt)->isChecked());
        EXPECT_FALSE((f->*fall.aus)->isChecked());
    }
    // The declining method runs the allowance's rule: the profit allowance goes.
    for (QCheckBox* cb : {f->cbAfaNurIFB, f->cbAfaNurFBiG, f->cbAfaNurDegr})
        cb->setChecked(false);
    // Set by code, both boxes can be ticked together, which clicking would not allow. Only from
    // this state does the click on the declining method show which of the two it removes.
    f->cbAfaNurIFB->setChecked(true);
    f->cbAfaNurFBiG->setChecked(true);
    klick(f->cbAfaNurDegr);
    EXPECT_TRUE(f->cbAfaNurIFB->isChecked());
    EXPECT_FALSE(f->cbAfaNurFBiG->isChecked());

    // Without the client's cost split of depreciation there is no split by cost centre.
    EXPECT_FALSE(f->cbAfaKstAufteilung->isEnabled());
    EXPECT_FALSE(f->cbAfaKstAufteilung->isChecked());
    EXPECT_FALSE(f->edAfaKostenstelle->isEnabled());
}

TEST_F(AnlagenSeiten, WithTheClientsCostSplitTheCostCentreFilterComesWithTheSplit)
{
    MandantDivEinstellung->SAFA_Kostenstelle(true);
    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    // The client's setting frees the split box and nothing more. The cost centre filter stays
    // locked until the split itself is ticked.
    ASSERT_TRUE(f->cbAfaKstAufteilung->isEnabled());
    EXPECT_FALSE(f->edAfaKostenstelle->isEnabled());
    klick(f->cbAfaKstAufteilung);
    ASSERT_TRUE(f->cbAfaKstAufteilung->isChecked());
    EXPECT_TRUE(f->edAfaKostenstelle->isEnabled());
    // The text is put in so that unticking has something to remove. A cost centre left in a locked
    // field would be one the user could no longer take out.
    tippen(f, f->edAfaKostenstelle, QStringLiteral("100"));
    klick(f->cbAfaKstAufteilung);
    EXPECT_FALSE(f->edAfaKostenstelle->isEnabled());
    EXPECT_TRUE(f->edAfaKostenstelle->text().isEmpty()) << "the cost centre goes with the split";
}

TEST_F(AnlagenSeiten, TheCostSplitOrdersByCostCentreOrByAccountAndTakesOneProfitCentreOrAll)
{
    register_();
    // The assets of 0400 go wholly to K2, the shelf (0500) and the drill to K1.
    const int32_t k1 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
    const int32_t k2 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K2")); })->fID;
    const int32_t ka = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
    // The cost centres run against the accounts: K1 holds the shelf of 0500, K2 the assets of
    // 0400. Sorting by cost centre therefore puts the shelf before the press, and sorting by
    // account puts it after.
    for (const auto& [bez, kst] : {std::pair {"Presse", k2}, std::pair {"Fräse", k2}, std::pair {"Regal", k1}, std::pair {"Bohrer", k1}}) {
        TAfaManager m;
        m.SetAnlagegut(anlage(bez).get());
        // One line of 100 gives the asset wholly to a single cost centre, so each asset prints in
        // one group with its full figures.
        m.NeueKoreZeile(kst, ka, 0, C("100"));
        m.WriteToDB(true);
    }
    // P1 exists but no asset is given to it. That makes it a valid choice further down which must
    // still list nothing.
    qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); });
    MandantDivEinstellung->SAFA_Kostenstelle(true);
    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    // The split is checked under the logging wait window first: the mill without a split stops
    // the print with the protocol.
    {
        TAfaManager m;
        m.SetAnlagegut(anlage("Fräse").get());
        // Asserted before front() is called, which is undefined on an empty list. A single line
        // also means that removing it leaves the mill with no split at all.
        ASSERT_EQ(m.KoreCount(), 1);
        // The line is only marked here; it goes when WriteToDB stores the asset.
        m.KoreListe().front()->DataMode = dmRemove;
        m.WriteToDB(true);
    }
    klick(f->cbAfaKstAufteilung);
    // Message and protocol are both announced before the print is started, since the print runs
    // through them without returning to the test. The protocol is closed with Escape once its
    // title has been checked.
    ui.services.ExpectMessage(QStringLiteral("Buchungen werden nicht durchgeführt. Kore-Aufteilung bei Anlagegütern fehlt"), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* p) {
        auto* titel = p->findChild<QPlainTextEdit*>(QStringLiteral("meTitel"));
        ASSERT_NE(titel, nullptr);
        EXPECT_TRUE(titel->toPlainText().contains(QStringLiteral("Überprüfe Kore-Aufteilung")));
        // Key events need a target, so the protocol is made the active window and given the focus,
        // and the pending events are handled before Escape is sent.
        QApplication::setActiveWindow(p);
        p->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(p, Qt::Key_Escape);
    });
    EXPECT_TRUE(drucken(f, QStringLiteral("ohne.pdf")).isEmpty()) << "nothing printed";
    EXPECT_EQ(ui.services.Pending(), 0);
    // Unticks the split, so that the loop below finds the order boxes in their locked state. The
    // mill gets its line for K2 back in between, and the next print can go through.
    klick(f->cbAfaKstAufteilung);
    {
        TAfaManager m;
        m.SetAnlagegut(anlage("Fräse").get());
        m.NeueKoreZeile(k2, ka, 0, C("100"));
        m.WriteToDB(true);
    }
    for (QWidget* w : std::initializer_list<QWidget*> {f->cbAfaKstNachSachkonto, f->cbAfaKstNachAnschaffung, f->cbAfaKstNachProfitcenter,
                                                       f->edAfaProfitcenter})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f->edAfaProfitcenter->text(), QStringLiteral("ALLE"));
    klick(f->cbAfaKstAufteilung);
    ASSERT_TRUE(f->cbAfaKstAufteilung->isChecked());
    EXPECT_TRUE(f->cbAfaKstNachSachkonto->isEnabled());
    EXPECT_FALSE(f->edAfaProfitcenter->isEnabled()) << "only with the split by profit centre";
    // Returns "missing" unless both names are printed, since a position of -1 would otherwise pass
    // for the first place.
    const auto reihenfolge = [](const QString& s) {
        const qsizetype presse = s.indexOf(QStringLiteral("Presse")), regal = s.indexOf(QStringLiteral("Regal"));
        return presse >= 0 && regal >= 0 ? (presse < regal ? "account" : "cost centre") : "missing";
    };
    // Each row is grouped by its own cost centre: K1 holds the shelf, K2 the press and the mill.
    const auto zeileNach = [](const QString& s, const QString& kopf, const char* was) {
        // The heading must fill a line of its own, which the anchors with MultilineOption ensure;
        // a sum line naming the same cost centre doesn't count. The name must then come after it.
        // Headings in between are not looked at, so this shows the order and not the exact group.
        const qsizetype k = s.indexOf(QRegularExpression(QStringLiteral("^ *") + kopf + QStringLiteral(" *$"), QRegularExpression::MultilineOption));
        return k >= 0 && s.indexOf(QString::fromUtf8(was), k) > k;
    };
    QString s = drucken(f, QStringLiteral("kst.pdf"));
    EXPECT_STREQ(reihenfolge(s), "cost centre") << s.toStdString();
    EXPECT_TRUE(zeileNach(s, QStringLiteral("Kst: K1"), "Regal")) << s.toStdString();
    EXPECT_TRUE(zeileNach(s, QStringLiteral("Kst: K2"), "Presse")) << s.toStdString();
    // K2 holds the press and the mill: 10,000 at the start from the press, 2,400 added by the
    // mill.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe +Kst: K2 +10[.,]?000[.,]00 +2[.,]?400[.,]00")))) << s.toStdString();
    klick(f->cbAfaKstNachSachkonto);
    s = drucken(f, QStringLiteral("sachkonto.pdf"));
    EXPECT_STREQ(reihenfolge(s), "account") << s.toStdString();
    EXPECT_TRUE(zeileNach(s, QStringLiteral("Konto: 0400 +Konto 0400"), "Presse")) << s.toStdString();

    // By profit centre: the rows without one take the company's default, none here; a chosen
    // profit centre therefore takes no row, "ALLE" every one.
    klick(f->cbAfaKstNachProfitcenter);
    ASSERT_TRUE(f->edAfaProfitcenter->isEnabled());
    tippen(f, f->edAfaProfitcenter, QStringLiteral("p9"));
    // On leaving the field an unknown code falls back to "ALLE", while a known one is put into its
    // stored spelling, as p1 becomes P1 below.
    QTest::keyClick(f->edAfaProfitcenter, Qt::Key_Tab);
    EXPECT_EQ(f->edAfaProfitcenter->text(), QStringLiteral("ALLE")) << "no such profit centre";
    s = drucken(f, QStringLiteral("alle.pdf"));
    // The order by account is still ticked at this point, so the accounts lead although the profit
    // centre was added.
    EXPECT_STREQ(reihenfolge(s), "account") << s.toStdString();
    // By cost centre first, the profit centre (none here) leads the group.
    klick(f->cbAfaKstNachSachkonto);
    ASSERT_FALSE(f->cbAfaKstNachSachkonto->isChecked());
    s = drucken(f, QStringLiteral("prf.pdf"));
    EXPECT_TRUE(zeileNach(s, QStringLiteral("Prf: +/ Kst: K2"), "Presse")) << s.toStdString();
    tippen(f, f->edAfaProfitcenter, QStringLiteral("p1"));
    QTest::keyClick(f->edAfaProfitcenter, Qt::Key_Tab);
    EXPECT_EQ(f->edAfaProfitcenter->text(), QStringLiteral("P1"));
    s = drucken(f, QStringLiteral("p1.pdf"));
    // "missing" is the expected answer here: the rows have no profit centre, so the choice of P1
    // leaves out both the press and the shelf.
    EXPECT_STREQ(reihenfolge(s), "missing") << s.toStdString();

    // Without the split the order boxes go.
    klick(f->cbAfaKstAufteilung);
    // The order boxes have to be unticked as well as locked, or an order chosen earlier would come
    // back unseen with the next split.
    for (QCheckBox* cb : {f->cbAfaKstNachSachkonto, f->cbAfaKstNachAnschaffung, f->cbAfaKstNachProfitcenter}) {
        EXPECT_FALSE(cb->isChecked()) << cb->objectName().toStdString();
        EXPECT_FALSE(cb->isEnabled()) << cb->objectName().toStdString();
    }
    EXPECT_FALSE(f->edAfaProfitcenter->isEnabled());
}

TEST_F(AnlagenSeiten, AComparisonCategoryListsOnlyTheAssetsWhoseYearDiffersInIt)
{
    // The press's year 2024 differs there.
    registerMitSteuerrecht([](TAnlagegutBeweg& b) { setze(b, abBuchwert_Anfang, "7000"); });
    // The helper's assertions end the helper only. Without this check the test would go on with a
    // register whose tax category was never changed.
    ASSERT_FALSE(HasFatalFailure());

    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbVergleichskategorie->toolTip(), QStringLiteral("Vergleichskategorie"));
    // The press opens 2024 with a book value of 8,000 in the main category (10,000 less 2,000 for
    // 2023) and 7,000 in the tax category. That difference is what the comparison must find. This
    // helper picks the comparison category by code, or cancels the list when given null.
    const auto waehlen_ = [&](const char* code) { ausListe(f, "fmAFAKategorieB", code, f->nbVergleichskategorie); };
    waehlen_("2");
    // The button has no field beside it, so the chosen category shows in its tooltip and in bold
    // type. Both must go back when the comparison is dropped, which is checked further down.
    EXPECT_EQ(f->nbVergleichskategorie->toolTip(), QStringLiteral("Vergleichskategorie 2 Steuerrecht"));
    EXPECT_TRUE(f->nbVergleichskategorie->font().bold());
    QString s = drucken(f, QStringLiteral("vergleich.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Presse"))) << s.toStdString();
    for (const char* gleich : {"Regal", "Fräse"})
        EXPECT_FALSE(s.contains(QString::fromUtf8(gleich))) << gleich << "\n" << s.toStdString();

    // The category chosen by F4 as the comparison one drops the comparison.
    ausListe(f, "fmAFAKategorieB", "2", f->edAfaKategorie);
    // Category 2 is now the list's own category and was also the one compared with. A category
    // can't differ from itself, so the comparison is lifted.
    EXPECT_EQ(f->edAfaKategorie->text(), QStringLiteral("2"));
    EXPECT_EQ(f->lbAfaKategorieBez->text(), QStringLiteral("Steuerrecht"));
    EXPECT_EQ(f->nbVergleichskategorie->toolTip(), QStringLiteral("Vergleichskategorie"));
    EXPECT_FALSE(f->nbVergleichskategorie->font().bold());
    // An empty category means the main one. With no comparison left, the list must be complete
    // again.
    tippen(f, f->edAfaKategorie, QString());
    QTest::keyClick(f->edAfaKategorie, Qt::Key_Tab);
    s = drucken(f, QStringLiteral("ohne.pdf"));
    for (const char* alle : {"Presse", "Regal", "Fräse"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(alle))) << alle << "\n" << s.toStdString();

    // Cancelling the list drops a comparison too.
    waehlen_("2");
    EXPECT_TRUE(f->nbVergleichskategorie->font().bold());
    waehlen_(nullptr);
    EXPECT_EQ(f->nbVergleichskategorie->toolTip(), QStringLiteral("Vergleichskategorie"));
}

TEST_F(AnlagenSeiten, TheDetailedAdditionalInvestmentsPrintUnderTheirAssetAndTheHeadingNamesCategoryAndYear)
{
    registerMitZusatz();
    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->cbZusatzinv->isChecked()) << "the asset list starts with the investments in detail";
    EXPECT_EQ(f->cbZusatzinv->text(), QStringLiteral("&Zusatzinvestitionen detailliert"));
    // The investment of 1,000 at 200 a year from 2023 gives for 2024: 1,000 at the start and end,
    // 200 for the year, 400 in total, and a book value going from 800 to 600. The points of the
    // caption and the date are escaped, so they match nothing but points.
    const QString zeile = QStringLiteral("Zusatzinv\\. +1 .*01\\.05\\.2023 +1[.,]?000[.,]00 +0[.,]00 +0[.,]00 +1[.,]?000[.,]00 +200[.,]00 "
                                         "+400[.,]00 +800[.,]00 +600[.,]00");
    QString s = drucken(f, QStringLiteral("detailliert.pdf"));
    EXPECT_TRUE(s.contains(QRegularExpression(zeile))) << s.toStdString();
    EXPECT_EQ(s.count(QStringLiteral("Zusatzinv.")), 1) << "only the press has one\n" << s.toStdString();
    EXPECT_LT(s.indexOf(QStringLiteral("Presse")), s.indexOf(QStringLiteral("Zusatzinv.")));
    EXPECT_LT(s.indexOf(QStringLiteral("Zusatzinv.")), s.indexOf(QStringLiteral("Fräse"))) << "right under its asset";
    // The name is taken from the client's main category and not written out, so the test holds
    // whatever that category is called.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Kategorie: +%1").arg(MandantDivEinstellung->LAFA_Kategorie()->LBezeichnung().trimmed()))))
        << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Buchungsjahr: +01\\.01\\.2024 +- +31\\.12\\.2024")))) << s.toStdString();

    // Unticking hides the investment's row but not its asset. The list is then opened a second
    // time for the reserves, to see whether the box keeps this state.
    klick(f->cbZusatzinv);
    ASSERT_FALSE(f->cbZusatzinv->isChecked());
    s = drucken(f, QStringLiteral("ohne.pdf"));
    EXPECT_FALSE(s.contains(QStringLiteral("Zusatzinv."))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Presse"))) << s.toStdString();

    // The valuation reserves keep the box as the user left it.
    TfmBuchhaltungAuswertung* b = oeffnen("Bewertungsreserven...", 84);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->cbZusatzinv->isChecked());
}

TEST_F(AnlagenSeiten, TheListGroupsByItsFirstLevelDropsItsHeadingsAndStartsAPagePerGroupWhenAsked)
{
    register_();
    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbAfaKeinUeberschriften->isChecked());
    EXPECT_FALSE(f->cbAfaSeitenwechsel->isChecked());
    // The pages of the print: a page holding the press holds the shelf only without page breaks.
    const auto seiteMit = [](const QString& s, const char* was) {
        for (const QString& seite : s.split(u'\f'))
            if (seite.contains(QString::fromUtf8(was)))
                return seite;
        return QString();
    };
    QString s = drucken(f, QStringLiteral("normal.pdf"));
    // Each account's assets under its caption.
    const QRegularExpression konto0400(QStringLiteral("^ *0400 Konto 0400 *$"), QRegularExpression::MultilineOption);
    const QRegularExpression konto0500(QStringLiteral("^ *0500 Konto 0500 *$"), QRegularExpression::MultilineOption);
    EXPECT_LT(s.indexOf(konto0400), s.indexOf(QStringLiteral("Presse"))) << s.toStdString();
    EXPECT_LT(s.indexOf(QStringLiteral("Fräse")), s.indexOf(konto0500)) << s.toStdString();
    EXPECT_LT(s.indexOf(konto0500), s.indexOf(QStringLiteral("Regal"))) << s.toStdString();
    // Completes the comparisons above: a caption that is missing would have position -1 and still
    // count as standing before the press.
    EXPECT_GE(s.indexOf(konto0400), 0);
    for (const char* kopf : {"AW Anfang", "BW Ende", "Bezeichnung"})
        EXPECT_TRUE(s.contains(QString::fromLatin1(kopf))) << kopf;
    EXPECT_TRUE(seiteMit(s, "Presse").contains(QStringLiteral("Regal"))) << s.toStdString();

    klick(f->cbAfaKeinUeberschriften);
    ASSERT_TRUE(f->cbAfaKeinUeberschriften->isChecked());
    s = drucken(f, QStringLiteral("ohneKopf.pdf"));
    for (const char* kopf : {"AW Anfang", "BW Ende", "Bezeichnung"})
        EXPECT_FALSE(s.contains(QString::fromLatin1(kopf))) << kopf << "\n" << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("AfA nach Anlagegütern"))) << "the title stays";
    EXPECT_TRUE(s.contains(QStringLiteral("Presse")));

    // The headings stay switched off for this print, as only the page breaks matter now. The mill
    // on the press's page shows that a break comes per account and not per asset; it also proves
    // that the page was found before the shelf is said to be absent from it.
    klick(f->cbAfaSeitenwechsel);
    ASSERT_TRUE(f->cbAfaSeitenwechsel->isChecked());
    s = drucken(f, QStringLiteral("seiten.pdf"));
    const QString presse = seiteMit(s, "Presse");
    EXPECT_TRUE(presse.contains(QStringLiteral("Fräse"))) << "one account, one page\n" << s.toStdString();
    EXPECT_FALSE(presse.contains(QStringLiteral("Regal"))) << s.toStdString();
    // The new page must carry the caption of its group, not just the rows.
    EXPECT_TRUE(seiteMit(s, "Regal").contains(konto0500)) << s.toStdString();
}

TEST_F(AnlagenSeiten, EachGroupEndsWithItsSumsInvestmentsIncludedAndOnlyTheSumsPrintWhenAsked)
{
    registerMitZusatz();
    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cbAfaNurGruppensummen->text(), QStringLiteral("Nur &Gruppensummen"));
    EXPECT_FALSE(f->cbAfaNurGruppensummen->isChecked());
    // Account 0400: the press (10,000, 2,000 a year) with its investment (1,000, 200 a year) and
    // the mill bought in 2024 (2,400, 800); account 0500 the shelf alone.
    const QString summe0400 = QStringLiteral("Summe +0400 Konto 0400 +11[.,]?000[.,]00 +2[.,]?400[.,]00 +0[.,]00 +13[.,]?400[.,]00 "
                                             "+3[.,]?000[.,]00 +5[.,]?200[.,]00 +8[.,]?800[.,]00 +8[.,]?200[.,]00");
    // For 0500 the sums equal the shelf's own row. For 0400 they add up: 10,000 and 1,000 at the
    // start make 11,000, depreciation of 2,000, 200 and 800 makes 3,000, and the closing book
    // values of 6,000, 600 and 1,600 make 8,200.
    const QString summe0500 = QStringLiteral("Summe +0500 Konto 0500 +1[.,]?000[.,]00 +0[.,]00 +0[.,]00 +1[.,]?000[.,]00 "
                                             "+250[.,]00 +500[.,]00 +750[.,]00 +500[.,]00");
    const struct {
        bool detailliert, nurSummen;
    } faelle[] = {{true, false}, {false, false}, {false, true}};
    // The same two sums are expected in all three cases. The investment of 1,000 must stay in the
    // sum of 0400 even where its own row is not printed.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(testing::Message() << "detailed " << fall.detailliert << ", sums only " << fall.nurSummen);
        // klick toggles, so it is used only where the box differs from what the case asks for. The
        // boxes carry over from one case to the next.
        if (f->cbZusatzinv->isChecked() != fall.detailliert)
            klick(f->cbZusatzinv);
        if (f->cbAfaNurGruppensummen->isChecked() != fall.nurSummen)
            klick(f->cbAfaNurGruppensummen);
        ASSERT_EQ(f->cbAfaNurGruppensummen->isChecked(), fall.nurSummen);
        const QString s = drucken(f, QStringLiteral("summen%1%2.pdf").arg(fall.detailliert).arg(fall.nurSummen));
        EXPECT_TRUE(s.contains(QRegularExpression(summe0400))) << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(summe0500))) << s.toStdString();
        // The sum of 0400 must stand before the caption of 0500. Sums gathered at the end of the
        // list would contain the right figures but fail here.
        EXPECT_LT(s.indexOf(QRegularExpression(summe0400)), s.indexOf(QRegularExpression(QStringLiteral("^ *0500 Konto 0500 *$"),
                                                                                       QRegularExpression::MultilineOption)))
            << "the sums close their group\n" << s.toStdString();
        for (const char* bez : {"Presse", "Fräse", "Regal"})
            EXPECT_EQ(s.contains(QString::fromUtf8(bez)), !fall.nurSummen) << bez << "\n" << s.toStdString();
        // The investment's row needs both: details asked for, and rows printed at all.
        EXPECT_EQ(s.contains(QStringLiteral("Zusatzinv.")), fall.detailliert && !fall.nurSummen) << s.toStdString();
    }
}

TEST_F(AnlagenSeiten, TheChosenCategorySelectsTheAssetsByItsOwnYears)
{
    // The press depreciates declining under tax law only.
    registerMitSteuerrecht([](TAnlagegutBeweg& b) { b.SAbschreibungsart_Nr(aaDegressiv); });
    ASSERT_FALSE(HasFatalFailure());

    TfmBuchhaltungAuswertung* f = oeffnen("AfA nach Anlagegütern...", 81);
    ASSERT_NE(f, nullptr);
    klick(f->cbAfaNurDegr);
    ASSERT_TRUE(f->cbAfaNurDegr->isChecked());
    // The box for the declining method is ticked for both prints, and only the category changes.
    // In the main category the press is depreciated evenly, so it must not be listed although its
    // tax category says otherwise.
    const QString h = drucken(f, QStringLiteral("haupt.pdf"));
    EXPECT_FALSE(h.contains(QStringLiteral("Presse"))) << "nothing declining in the main category\n" << h.toStdString();
    ausListe(f, "fmAFAKategorieB", "2", f->edAfaKategorie);
    EXPECT_EQ(f->lbAfaKategorieBez->text(), QStringLiteral("Steuerrecht"));
    const QString s = drucken(f, QStringLiteral("steuer.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Presse"))) << s.toStdString();
    // The shelf and the mill have the tax category too, but with the method they were made with.
    // They must stay out, or the list would be ignoring the box.
    for (const char* linear : {"Regal", "Fräse"})
        EXPECT_FALSE(s.contains(QString::fromUtf8(linear))) << linear << "\n" << s.toStdString();
}

TEST_F(AnlagenSeiten, TheValuationReservesChooseTheirListByTheRadiosAndBoxes)
{
    TfmBuchhaltungAuswertung* f = oeffnen("Bewertungsreserven...", 84);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsAfa);
    EXPECT_FALSE(f->pnAfaArt->isVisibleTo(f)) << "the reserves have no additions or disposals to choose";
    EXPECT_FALSE(f->rbAfaNurUmbuchungen->isVisibleTo(f));
    EXPECT_TRUE(f->pnAfaBewRes->isVisibleTo(f));
    EXPECT_TRUE(f->rbBewResStilleRuecklagen->isChecked());
    EXPECT_FALSE(f->cbBewResNurInvP->isEnabled());
    EXPECT_FALSE(f->cbBewResNurSubv->isEnabled());
    // Each row names a radio button, a box to tick in addition, or null for none, and the mode
    // expected from AfaBewResModus(). The subsidies need three rows: mode 6 with no box, 4 and 5
    // with one each. The order matters, because boxes ticked in one row are still ticked in the
    // next.
    const struct {
        const char* name;
        QRadioButton* TfmBuchhaltungAuswertung::*radio;
        QCheckBox* TfmBuchhaltungAuswertung::*box;
        int modus;
    } faelle[] = {
        {"hidden reserves", &TfmBuchhaltungAuswertung::rbBewResStilleRuecklagen, nullptr, 1},
        {"low-value items", &TfmBuchhaltungAuswertung::rbBewResGWG, nullptr, 2},
        {"early depreciation", &TfmBuchhaltungAuswertung::rbBewResVorzeitig, nullptr, 3},
        {"subsidies, both kinds", &TfmBuchhaltungAuswertung::rbBewResSubventionen, nullptr, 6},
        {"subsidies only", &TfmBuchhaltungAuswertung::rbBewResSubventionen, &TfmBuchhaltungAuswertung::cbBewResNurSubv, 4},
        {"investment premiums only", &TfmBuchhaltungAuswertung::rbBewResSubventionen, &TfmBuchhaltungAuswertung::cbBewResNurInvP, 5},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The subsidies are clicked three times running. A radio button that is already set stays
        // set when clicked, so the repeated click does no harm.
        klick(f->*fall.radio);
        ASSERT_TRUE((f->*fall.radio)->isChecked());
        const bool subventionen = fall.radio == &TfmBuchhaltungAuswertung::rbBewResSubventionen;
        EXPECT_EQ(f->cbBewResNurInvP->isEnabled(), subventionen);
        if (fall.box)
            klick(f->*fall.box);
        // In the last row the box from the row before is still ticked when the premiums are
        // clicked. Mode 5 comes out only if that click removes the other box.
        EXPECT_EQ(f->AfaBewResModus(), fall.modus);
    }
    // The two boxes exclude each other; leaving the subsidies clears them.
    EXPECT_TRUE(f->cbBewResNurInvP->isChecked());
    // Leaves the subsidies box ticked on purpose, so that the change to the low-value items has
    // something to clear.
    klick(f->cbBewResNurSubv);
    EXPECT_FALSE(f->cbBewResNurInvP->isChecked());
    klick(f->rbBewResGWG);
    EXPECT_FALSE(f->cbBewResNurSubv->isChecked());
    EXPECT_FALSE(f->cbBewResNurSubv->isEnabled());
}

TEST_F(AnlagenSeiten, TheValuationReservesPrintTheReserveOfTheChosenKindOnTheirOwnLayout)
{
    register_();
    {
        // Hidden reserves of 300 and 200 taken over by the press (10,000 over five years from
        // 15 March 2023): released with it, 100 a year.
        TAfaManager m;
        // Both reserves go to the press's main category, which is then recalculated so that its
        // years take the release into account, and stored last. Together they make 500, or 100 a
        // year over five years.
        m.SetAnlagegut(anlage("Presse").get());
        m.HauptKategorie()->NeueStilleRuecklage(C("300"));
        m.HauptKategorie()->NeueStilleRuecklage(C("200"));
        m.HauptKategNeuBerechnen(nullptr);
        m.WriteToDB(true);
    }
    TfmBuchhaltungAuswertung* f = oeffnen("Bewertungsreserven...", 84);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the program's standard list of the reserves is proposed";
    const QString s = drucken(f, QStringLiteral("reserven.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("AfA Bewertungsreserven"))) << s.toStdString();
    for (const char* kopf : {"Res. Anfang", "Verbrauch", "Res. Ende"})
        EXPECT_TRUE(s.contains(QString::fromLatin1(kopf))) << kopf << "\n" << s.toStdString();
    // 2024: 400 at the start, 100 used, 300 at the end; only the press holds a hidden reserve.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Presse +15.03.2023 +400[.,]00 +0[.,]00 +0[.,]00 +100[.,]00 +300[.,]00"))))
        << s.toStdString();
    // Only the press has a reserve, so the sum repeats its row. A larger figure would mean that
    // assets without a reserve were counted in.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe .*400[.,]00 +0[.,]00 +0[.,]00 +100[.,]00 +300[.,]00")))) << s.toStdString();
    for (const char* ohne : {"Regal", "Fräse"})
        EXPECT_FALSE(s.contains(QString::fromUtf8(ohne))) << ohne << "\n" << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("AW Anfang"))) << "not the asset list's layout";
}

TEST_F(AnlagenSeiten, TheDepreciationPreviewListsEachAssetsYearsFromTheChosenOneOnTheProjectedOnesIncluded)
{
    register_();
    TfmBuchhaltungAuswertung* f = oeffnen("Abschreibungsvorschau...", 85);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Abschreibungsvorschau"));
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the program's standard preview is proposed";
    // Counts the stored year records straight from the table. It is called before and after the
    // print to show that projecting further years leaves the table as it was.
    const auto gespeicherteJahre = [] {
        TAnlagegutBeweg b;
        b.GetPB()->SetStatusFilter({4, 9});
        return b.GetPB()->GetRecCount();
    };
    const auto vorher = gespeicherteJahre();
    const QString s = drucken(f, QStringLiteral("vorschau.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Abschreibungsvorschau"))) << s.toStdString();
    // The client keeps the years up to 2025; the later ones are projected. Value at the end,
    // depreciation of the year, book value at the end.
    const char* zeilen[] = {
        "Presse +31.12.2024 +10[.,]?000[.,]00 +2[.,]?000[.,]00 +6[.,]?000[.,]00",
        "Presse +31.12.2025 +10[.,]?000[.,]00 +2[.,]?000[.,]00 +4[.,]?000[.,]00",
        "Presse +31.12.2026 +10[.,]?000[.,]00 +2[.,]?000[.,]00 +2[.,]?000[.,]00",
        "Presse +31.12.2027 +10[.,]?000[.,]00 +2[.,]?000[.,]00 +0[.,]00",
        // Written off, the press stays in the register.
        "Presse +31.12.2028 +10[.,]?000[.,]00 +0[.,]00 +0[.,]00",
        "Fräse +31.12.2026 +2[.,]?400[.,]00 +800[.,]00 +0[.,]00",
        "Regal +31.12.2026 +1[.,]?000[.,]00 +250[.,]00 +0[.,]00",
        // The coming depreciation of each account.
        "Summe .*10[.,]?400[.,]00",
        "Summe .*750[.,]00",
    };
    // The sums cover what is still to come from 2024 on. For 0400 that is four years of the press
    // at 2,000 and three of the mill at 800, together 10,400; for 0500 three years of the shelf at
    // 250, together 750.
    for (const char* z : zeilen)
        EXPECT_TRUE(s.contains(QRegularExpression(QString::fromUtf8(z)))) << z << "\n" << s.toStdString();
    // 2023 lies before the chosen year and must not appear, although the press and the shelf have
    // figures for it.
    for (const char* nicht : {"31.12.2023", "Bohrer"})
        EXPECT_FALSE(s.contains(QRegularExpression(QString::fromUtf8(nicht)))) << nicht << "\n" << s.toStdString();
    EXPECT_EQ(gespeicherteJahre(), vorher) << "no projected year is written";
}

// The depreciation lists show the document-archive panel without documents above "Weiter" while
// the archive is on; "PDF mit Verknüpfung erzeugen" prints through the PDF device with links and
// reaches a form as the run's option under "Statisch".
TEST_F(AnlagenSeiten, TheListsShowTheArchivePanelWithoutDocumentsAndAFormReadsTheLinkedPdf)
{
    register_();
    const TArchivMitLinks archiv;
    // The list's form is taken over with two changes: the header band grows from 18 to 26, and a
    // field for the link option is placed at 19, in the strip gained. Without the extra height the
    // field would lie below the band's edge.
    const QByteArray body =
        geaendertesFormular(81, {{QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 18.0\n"),
                                  QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 26.0\n")
                                      + felderText({{"Statisch", "BelegArchivPDFMitLinks", ""}}, 19)}});
    // An empty body would mean there is no form to test with, so the test stops here and not at
    // the first print.
    ASSERT_FALSE(body.isEmpty());
    // The same body is stored as form 7 for all three lists, so one field shows whether the option
    // reaches each of them.
    for (const int16_t liste : {int16_t(81), int16_t(84), int16_t(85)})
        formular(liste, 7, "Archiv", fhSpezifisch, 0, 81, body);
    const struct {
        const char* eintrag;
        int16_t liste;
        bool archiv, mitLinks;
    } faelle[] = {
        {"AfA nach Anlagegütern...", 81, true, true}, {"AfA nach Anlagegütern...", 81, true, false},
        {"AfA nach Anlagegütern...", 81, false, false}, {"Bewertungsreserven...", 84, true, true},
        {"Abschreibungsvorschau...", 85, true, true},
    };
    // Numbers the files, because list 81 is printed three times and the number of the list would
    // not tell the prints apart.
    int gedruckt = 0;
    for (const auto& c : faelle) {
        SCOPED_TRACE(testing::Message() << c.liste << c.archiv << c.mitLinks);
        // Set before the window opens, since it decides whether the page shows the archive panel.
        // With the archive off, the links can't be asked for either, hence the single case with
        // both false.
        glbBelegArchivAktiv = c.archiv;
        TfmBuchhaltungAuswertung* f = oeffnen(c.eintrag, c.liste);
        ASSERT_NE(f, nullptr);
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        archivPanelPruefen(f, c.archiv, f->tsAfa, f->nbAfaDruck, c.mitLinks);
        const QString s = druckeMitLinks(f, tmp.file(QStringLiteral("afa-archiv%1.pdf").arg(++gedruckt)), c.mitLinks);
        // The run's flag prints as a number.
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("BelegArchivPDFMitLinks +%1\\b").arg(c.mitLinks ? 1 : 0))))
            << s.toStdString();
        // The box is kept for the user: left as it was found.
        if (c.mitLinks)
            f->cbBelegArchivPDFMitLinks->setChecked(false);
        // Closed and deleted after each case. The next case may need the same list with a
        // different archive state, and must not be handed the old window.
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AnlagenSeiten, ThePartialValuesOfTheServiceMenuPrintTheChosenYear)
{
    register_();
    // The service mode makes the hidden entries of the internal menu reachable.
    TfmMainFibu::EnableMenu(main->HauptMenue(QStringLiteral("Intern")));
    waehlen({"Intern", "drucken (alt)", "Teilwertberechnung..."});
    TfmBuchhaltungAuswertung* f = fenster(102);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsAfaTeilwert);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("AfA Teilwertberechnung"));
    // The figures the register's own computation gives for the year chosen.
    TAfaTeilwertMgr soll;
    // Runs the same computation directly, so the expected account comes from the register and no
    // figure is written into the test.
    soll.Start();
    // Asserted before the first item is taken, because the reference below needs an item to refer
    // to. It points into soll, which lives until the end of the test.
    ASSERT_GT(soll.TeilwertListe().Count(), 0);
    const TAfaTeilwertSachkontosumme& erste = *soll.TeilwertListe().GetItem(0);
    const QString s = drucken(f, QStringLiteral("teilwert.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Teilwert"))) << s.toStdString();
    EXPECT_TRUE(s.contains(erste.Sachkonto().LKtonr().trimmed())) << s.toStdString();
    EXPECT_EQ(AfaDruck::AktuellerTeilwert(), nullptr) << "the computation ends with the print";
}

} // namespace
