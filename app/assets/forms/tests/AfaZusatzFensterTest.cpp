// Additional investments in the asset window: what they take from their main asset while they
// are entered, and how a change of the main asset's useful life or of an investment's date put
// into service carries over.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "app/assets/forms/FTeilwertabgangD2.h"

#include "datamodel/records/DMandantKlEinst.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

// Fixture for assets with additional investments. It adds a second asset account to change to, a
// saved machine with one investment, and short ways to the first investment and its category.
// Changes made in the window are checked on the managers in memory, so most tests end by
// discarding them.
class AfaZusatzFenster : public AfaAnlagenFensterFixture {
protected:
    void SetUp() override
    {
        AfaAnlagenFensterFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The ID is kept so that a test can check the account's ID as well as its number after a
        // change.
        konto0410 = sachkonto("0410");
    }
    int32_t konto0410 = 0;

    // A machine put into service on 15.03.2023, 10,000 over five years linear, with an
    // investment of 1,000 put into service a year later over the four years left; saved.
    void maschineMitErweiterung()
    {
        // The investment starts on 15.03.2024, one year after the machine, so four of the five
        // years are left for it. That is why the "4" below has to change whenever the dates or the
        // life given here do.
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        // A known code other than the 7 that a test types in later, so that the typed value really
        // is a change.
        m->Anlagegut()->fCode = 3;
        zusatz(*m, datum(2024, 3, 15), "1000", "4");
        m->WriteToDB(true);
    }

    // Gives the first investment, or null when there is none; the count is asked first because
    // element 0 of an empty list must not be accessed. The manager keeps ownership, so the pointer
    // must not be deleted or used once the window is closed.
    static TAfaZusatzinvestitionMgr* erste(TfmAnlagegutBuchen* d)
    {
        return d->AfaManager()->ZusatzinvestitionCount() ? d->AfaManager()->Zusatzinvestitionsliste()[0].get() : nullptr;
    }
    // Takes the common base class, so it serves the main asset and an investment alike. The
    // manager must already have a main category, as the result is dereferenced unchecked.
    static TAnlagegutKateg* kategorie(TAfaManager* m) { return m->HauptKategorie()->AnlagegutKategorie(); }

    // Leaves the window without saving.
    void verwerfen(TfmAnlagegutBuchen* d)
    {
        // The question appears while Escape is being handled and therefore has to be announced
        // first. It is expected only where something was changed; a test that merely looks closes
        // the window with Escape alone.
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    }
};

// Follows an investment from the menu command to the stored records. The fields are checked before
// and after the command, so that their locking is seen to come from the switch to the investment
// and not from the window's initial state.
TEST_F(AfaZusatzFenster, ANewInvestmentKeepsItsMainAssetsAccountAndRunsForTheRestOfItsLife)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [](TfmAnlagegutBuchen* d) {
        EXPECT_TRUE(d->edSachkontoNr->isEnabled());
        EXPECT_FALSE(d->edZusatzCode->isEnabled());
        EXPECT_TRUE(d->lbLautHauptanlagegut->isHidden());
        d->miNeueZusatzinvestition->trigger();
        ASSERT_NE(erste(d), nullptr);
        EXPECT_FALSE(d->edSachkontoNr->isEnabled()) << "the account is the main asset's";
        EXPECT_FALSE(d->edCode->isEnabled());
        EXPECT_TRUE(d->edZusatzCode->isEnabled());
        EXPECT_EQ(d->edZusatzCode->GetAsLongint(), 1);
        EXPECT_FALSE(d->lbLautHauptanlagegut->isHidden());
        for (QRadioButton* r : {d->rbLinear, d->rbDegressiv, d->rbLinearProzent})
            EXPECT_FALSE(r->isEnabled()) << r->objectName().toStdString();
        afaTippen(d->edBezeichnung1, QStringLiteral("Erweiterung"));
        // Only the acquisition date is typed; the date put into service takes it over, and the
        // remaining life is worked out from there.
        afaDatumTippen(d->edAnschaffungsdatum, QStringLiteral("15032024"));
        EXPECT_EQ(d->edInbetriebnahmedatum->GetAsDateTime(), datum(2024, 3, 15));
        // A year after its main asset: four of the five years are left, linear by the main asset.
        EXPECT_EQ(d->edGesamtNutzungsdauer->GetAsCurrency(), C("4"));
        // The rate follows from the remaining life: 100 % over four years is 25 % a year.
        EXPECT_EQ(d->edGesamtAbschreibungsProzentsatz->GetAsCurrency(), C("25"));
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("2000"));
        // Applying gives the new investment its main category, which the next check needs and the
        // save then writes.
        QTest::mouseClick(d->nbUebernehmen, Qt::LeftButton);
        ASSERT_NE(erste(d)->HauptKategorie(), nullptr);
        afaTaste(d->lvVorschau, Qt::Key_F12);
    });
    TAnlagegut a;
    // The loops below end at the first status other than 0, so the filter is set on each record
    // object before its first read.
    a.GetPB()->SetStatusFilter({4, 9});
    int gefunden = 0;
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        if (!a.fZusatzinvestition)
            continue;
        // Counted because a register without any investment would skip all checks in the loop and
        // still pass.
        ++gefunden;
        EXPECT_EQ(a.LSachkonto_Ktonr().trimmed(), QStringLiteral("0400"));
        EXPECT_EQ(a.fZusatzinv_Nummer, 1);
        EXPECT_EQ(a.LBezeichnung1().trimmed(), QStringLiteral("Erweiterung"));
        TAnlagegutKateg k;
        k.GetPB()->SetStatusFilter({4, 9});
        // Categories of both assets are in the table, so those of the investment are picked out by
        // its ID. The search uses a record object of its own, so the outer loop keeps its place.
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fAnlagegut_ID == a.fID) {
                EXPECT_EQ(Currency(k.fGesamtNutzungsdauer), C("4"));
                EXPECT_EQ(Currency(k.fAbschreibungsprozent), C("25"));
                EXPECT_EQ(Currency(k.fAnschaffungswert_1), C("2000"));
            }
    }
    EXPECT_EQ(gefunden, 1);
}

// The overview tree names each node as its manager does: the asset; "K: " and the category,
// with its partial disposals, subsidies and hidden reserves by kind and name; "Z: " and the
// investment; beside the asset the node of its sums.
TEST_F(AfaZusatzFenster, TheOverviewTreeNamesEachNodeByItsKind)
{
    // Builds one node of each kind in memory: a partial disposal, a subsidy, a hidden reserve and
    // an investment. The category's years are then recalculated from its first movement on, before
    // everything is written and read again by the window.
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    haupt(*m).NeuerTeilwertabgang(datum(2024, 5, 1), C("2000"), false)->Record()->SBezeichnung(QStringLiteral("Teilverkauf"));
    haupt(*m).NeueSubvention(datum(2023, 3, 15), C("1000"), false)->Record()->SBezeichnung(QStringLiteral("Landesförderung"));
    haupt(*m).NeueStilleRuecklage(C("500"))->Record()->SBezeichnung(QStringLiteral("Übertragung"));
    zusatz(*m, datum(2024, 3, 15), "1000", "4")->Anlagegut()->SBezeichnung1(QStringLiteral("Erweiterung"));
    haupt(*m).NeuberechnungAb(haupt(*m).GetErsteBewegung(), false, false, false, false);
    m->WriteToDB(true);
    // The category's name is taken from the client's settings, so the expected tree holds whatever
    // name is set there.
    const QString k = QStringLiteral("K: ") + MandantDivEinstellung->LAFA_Kategorie()->LBezeichnung().trimmed();
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        QStringList baum;
        // The function calls itself for the child nodes and so needs a std::function that can be
        // captured by reference. The depth becomes leading blanks: the asset has none, its
        // category one, and the disposal below that two.
        std::function<void(QTreeWidgetItem*, int)> zeilen = [&](QTreeWidgetItem* n, int tiefe) {
            baum << QString(tiefe, u' ') + n->text(0);
            for (int i = 0; i < n->childCount(); ++i)
                zeilen(n->child(i), tiefe + 1);
        };
        for (int i = 0; i < d->tvUebersicht->topLevelItemCount(); ++i)
            zeilen(d->tvUebersicht->topLevelItem(i), 0);
        EXPECT_EQ(baum, (QStringList {QStringLiteral("Maschine"), u' ' + k, QStringLiteral("  AB: Teilverkauf (01.05.2024)"),
                                      QStringLiteral("  SUB: Landesförderung"), QStringLiteral("  ST: Übertragung"),
                                      QStringLiteral(" Z: Erweiterung"), QStringLiteral("  ") + k, QStringLiteral("Summe von: Maschine"),
                                      u' ' + k}))
            << baum.join(u'|').toStdString();
        // Nothing was changed, so no question about saving is expected here.
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
}

// Each typed value has to reach the investment as soon as its field is left. The apply button is
// deliberately not pressed between typing and checking.
TEST_F(AfaZusatzFenster, AccountCodeAndNameOfTheMainAssetReachItsInvestmentWhenLeft)
{
    maschineMitErweiterung();
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        ASSERT_NE(erste(d), nullptr);
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        afaTippen(d->edCode, QStringLiteral("7"));
        EXPECT_EQ(erste(d)->Anlagegut()->fCode, 7);
        afaTippen(d->edSachkontoNr, QStringLiteral("0410"));
        EXPECT_EQ(erste(d)->Anlagegut()->LSachkonto_Ktonr().trimmed(), QStringLiteral("0410"));
        // Number and ID are stored side by side and both have to follow, or the investment would
        // show one account and refer to another.
        EXPECT_EQ(erste(d)->Anlagegut()->fSachkonto_ID, konto0410);
        afaTippen(d->edBezeichnung1, QStringLiteral("Presse"));
        EXPECT_EQ(d->tvUebersicht->topLevelItem(0)->text(0), QStringLiteral("Presse")) << "the tree names the asset at once";
        verwerfen(d);
    });
}

// Checks the remaining life from both sides. First the main asset's life grows from five to six
// years, then the investment's date moves by a year; each time its life has to be the main asset's
// life less the years already gone.
TEST_F(AfaZusatzFenster, TheMainAssetsNewUsefulLifeAndAnInvestmentsNewDateGiveTheInvestmentItsRestOfLife)
{
    maschineMitErweiterung();
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        TAfaZusatzinvestitionMgr* z = erste(d);
        ASSERT_NE(z, nullptr);
        afaTippen(d->edGesamtNutzungsdauer, QStringLiteral("6"));
        // Unlike the account, code and name, the useful life is checked on the investment after
        // Apply.
        QTest::mouseClick(d->nbUebernehmen, Qt::LeftButton);
        EXPECT_EQ(Currency(kategorie(d->AfaManager())->fGesamtNutzungsdauer), C("6"));
        EXPECT_EQ(Currency(kategorie(z)->fGesamtNutzungsdauer), C("5")) << "six years less the one before the investment";
        // Five years left give 100 / 5 = 20 % a year.
        EXPECT_EQ(Currency(kategorie(z)->fAbschreibungsprozent), C("20"));
        // Its years are computed anew: a fifth of 1,000 in its first year.
        TAfaAnlagegutBewMgr* j = z->HauptKategorie()->GetErsteBewegung();
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->Buchungsjahr()->fID, j2024);
        EXPECT_EQ(j->AnlagegutBewegung()->Betrag(abAbschr_Aktuell)->InternBetragPri(), C("200"));

        // The investment's date put into service a year later leaves four years.
        QTreeWidgetItem* knoten = d->tvUebersicht->topLevelItem(0)->child(1);
        // Below the asset its own category comes first, at index 0, and the investment follows at
        // index 1.
        ASSERT_NE(knoten, nullptr);
        d->tvUebersicht->setCurrentItem(knoten);
        afaTaste(d->tvUebersicht, Qt::Key_Return);
        // The same object as before is expected: the recalculation changes the investment's
        // manager and does not replace it, so z may still be used.
        ASSERT_EQ(d->AktAfaManager(), z);
        EXPECT_EQ(d->pcAll->currentWidget(), d->tsStammdaten);
        afaDatumTippen(d->edInbetriebnahmedatum, QStringLiteral("15032025"));
        // From 15.03.2023 to 15.03.2025 two of the six years are gone, which leaves four and again
        // a rate of 25 %.
        EXPECT_EQ(d->edGesamtNutzungsdauer->GetAsCurrency(), C("4"));
        EXPECT_EQ(d->edGesamtAbschreibungsProzentsatz->GetAsCurrency(), C("25"));
        verwerfen(d);
    });
}

// The node of the sums has a manager of its own, which adds up the asset and its investments. It
// can be applied like an asset, but a disposal entered on it has to be stored with the main asset.
TEST_F(AfaZusatzFenster, TheSumsAreSummedAfreshOnApplyAndTakeADisposalForTheirMainAsset)
{
    maschineMitErweiterung();
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        ASSERT_EQ(d->tvUebersicht->topLevelItemCount(), 2) << "the asset and the sums of its investment";
        // The second top-level node is the one of the sums; Return shows it in the window.
        d->tvUebersicht->setCurrentItem(d->tvUebersicht->topLevelItem(1));
        afaTaste(d->tvUebersicht, Qt::Key_Return);
        TAfaManager* summen = d->AktAfaManager();
        // The type is checked first, since the later comparisons with this pointer mean something
        // only if the sums are really shown.
        ASSERT_NE(dynamic_cast<TAfaSummenMgr*>(summen), nullptr);
        afaTaste(d->nbUebernehmen, Qt::Key_Space);
        EXPECT_EQ(d->AktAfaManager(), summen) << "applying the sums shows them again";
        ASSERT_NE(d->AktKateg(), nullptr);
        // Row 1 is read next, so at least two rows have to be there.
        ASSERT_GE(d->lvVorschau->topLevelItemCount(), 2);
        EXPECT_EQ(d->lvVorschau->topLevelItem(1)->text(5).trimmed(), BetragString(C("1000"))) << "the investment's addition of 2024";
        // A disposal entered on the sums is the main asset's.
        ui.services.ExpectModal(QStringLiteral("fmTeilwertabgangD2"), [](TFormBase* f) {
            auto* t = qobject_cast<TfmTeilwertabgangD2*>(f);
            ASSERT_NE(t, nullptr);
            afaDatumTippen(t->edDatum, QStringLiteral("20032025"));
            // The partial disposal is chosen explicitly before the amount is typed, as the 4,000
            // are only part of the 10,000 the machine cost.
            afaTaste(t->rbTeilwertabgang, Qt::Key_Space);
            afaTippen(t->beBetrag, QStringLiteral("4000"));
            afaTaste(t->nbOk, Qt::Key_Space);
        });
        afaTaste(d->bnAbgang, Qt::Key_Space);
        // The disposal is found on the main asset's category, while the window goes on showing the
        // sums.
        EXPECT_EQ(d->AfaManager()->HauptKategorie()->TeilwertabgangListe().size(), 1u);
        EXPECT_EQ(d->AktAfaManager(), summen);
        verwerfen(d);
    });
}

// Two steps on the same machine: a new acquisition date that brings up a warning because of the
// investment, then a total disposal that is passed on to it. The disposal passed on can be opened
// from the tree, but everything except its proceeds stays locked.
TEST_F(AfaZusatzFenster, ANewDateOfAMainAssetWarnsOfItsInvestmentsAndTheirTotalDisposalKeepsAllButItsProceeds)
{
    maschineMitErweiterung();
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        afaDatumTippen(d->edAnschaffungsdatum, QStringLiteral("10032023"));
        // Apply asks about the changed date and also warns of the investments. Both are announced
        // before the key is sent, because they appear while it is being handled.
        ui.services.ExpectMessage(QStringLiteral("Inbetriebnahme- bzw. Anschaffungsdatum wurde geändert!"), mrYes);
        ui.services.ExpectMessage(QStringLiteral("Achtung: Es existieren Zusatzinvestitionen."), mrOk);
        afaTaste(d->nbUebernehmen, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        // A total disposal of the main asset gives its investment one of the same date.
        ui.services.ExpectModal(QStringLiteral("fmTeilwertabgangD2"), [](TFormBase* f) {
            auto* t = qobject_cast<TfmTeilwertabgangD2*>(f);
            ASSERT_NE(t, nullptr);
            // The dialog comes up with the total disposal already chosen, so the handler needs to
            // enter only the date.
            ASSERT_TRUE(t->rbTotalabgang->isChecked());
            afaDatumTippen(t->edDatum, QStringLiteral("20032025"));
            afaTaste(t->nbOk, Qt::Key_Space);
        });
        afaTaste(d->bnAbgang, Qt::Key_Space);
        TAfaZusatzinvestitionMgr* z = erste(d);
        ASSERT_NE(z, nullptr);
        // The disposal was entered on the main asset only, so the one found here was passed on by
        // the program.
        ASSERT_EQ(z->HauptKategorie()->TeilwertabgangListe().size(), 1u);
        // Its node below the investment's category: only the proceeds may change.
        QTreeWidgetItem* zn = d->tvUebersicht->topLevelItem(0)->child(1);
        // The way down the tree is asset, investment (index 1), its category (index 0), disposal
        // (index 0). Each level is checked before it is used, as a missing child would be a null
        // pointer.
        ASSERT_NE(zn, nullptr);
        ASSERT_GE(zn->childCount(), 1);
        ASSERT_GE(zn->child(0)->childCount(), 1);
        d->tvUebersicht->setCurrentItem(zn->child(0)->child(0));
        // Opening the node gives a notice and then the dialog, so both are announced before Return
        // is sent.
        ui.services.ExpectMessage(QStringLiteral("Der Abgang der Zusatzinvestition kann nicht geändert werden"), mrOk);
        ui.services.ExpectModal(QStringLiteral("fmTeilwertabgangD2"), [](TFormBase* f) {
            auto* t = qobject_cast<TfmTeilwertabgangD2*>(f);
            ASSERT_NE(t, nullptr);
            EXPECT_FALSE(t->beBetrag->isEnabled());
            EXPECT_FALSE(t->edCode->isEnabled());
            EXPECT_FALSE(t->edDatum->isEnabled());
            EXPECT_TRUE(t->beErloes->isEnabled());
            // Escape goes to the proceeds field because it is the one still enabled, and it closes
            // the dialog without a change.
            afaTaste(t->beErloes, Qt::Key_Escape);
        });
        afaTaste(d->tvUebersicht, Qt::Key_Return);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The new date and the disposals are still unsaved, so the question about saving appears
        // and is answered with no.
        verwerfen(d);
    });
}
