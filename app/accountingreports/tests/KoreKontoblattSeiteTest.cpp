// The cost-account sheet pages of the evaluations window as a user meets them: opened from the
// cost-accounting menu, the range edits looking their codes up, the fiscal year proposed, the
// movements of a range printed to PDF, and the monthly lines that take no filter.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/KoreKontoblattDruck.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/kore/tests/KoreFixture.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

namespace {

// Drives the evaluations window from the menu to the finished PDF. SetUp books a small set of
// movements, the tests type into the range edits and print, and the text read back from the PDF is
// compared with the sums of those movements. Dialogs are answered through the scripted services,
// which TearDown checks for leftovers.
class KoreKontoblattSeite : public TAuswertungFenster<KoreBuchung> {
protected:
    void SetUp() override
    {
        // Calls the data fixture directly and opens the main window itself at the end, so that the
        // movements are already there when the window comes up.
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        // K4 brings a name for the range edits to show, and a movement outside the range K1 to K2
        // that the print tests use.
        qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
            r.SCode(QStringLiteral("K4"));
            r.SBezeichnung(QStringLiteral("Lager"));
        });
        // The amounts are chosen so that each sum tells which movements are in it: K1 has 120 + 30
        // = 150 in 2024, with K2's 80 it is 230, and with K1's 33 of 2023 it is 263. The 999 and
        // the 44 lie on other cost centres.
        const struct {
            const char* kst;
            TDateTime tag;
            const char *nr, *text, *betrag;
        } bewegungen[] = {
            {"K1", datum(2024, 3, 10), "B1", "Miete Buero", "120"},
            {"K1", datum(2024, 3, 20), "B2", "Strom Buero", "30"},
            {"K2", datum(2024, 4, 5), "B3", "Reinigung", "80"},
            {"K3", datum(2024, 4, 6), "B4", "Fremd", "999"},
            {"K4", datum(2024, 5, 7), "B5", "Regale", "44"},
            {"K1", datum(2023, 5, 5), "B0", "Vorjahr", "33"},
        };
        // Each movement gets a journal entry of its own, because two movements sharing one entry
        // would also share the text the tests search for.
        for (const auto& b : bewegungen) {
            // A movement's booking text is its journal entry's cost-accounting text.
            const int32_t kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                                     h.SKore_Buchungstext(QString::fromLatin1(b.text));
                                 })->fID;
            qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
                k.fJouHead_ID = kopf;
                k.fKostenstelle_ID = kst[b.kst];
                k.SKst_Code(QString::fromLatin1(b.kst));
                k.fKostenart_ID = koart;
                k.SKoart_Code(QStringLiteral("KA1"));
                k.fProfitcenter_ID = pc;
                k.SProfitC_Code(QStringLiteral("P1"));
                k.SDatum(b.tag);
                k.SBelegdatum(b.tag);
                k.SBelegnummer(QString::fromLatin1(b.nr));
                k.fBetrag = k.fBetrag_Euro = C(b.betrag);
            });
        }
        hauptfenster();
    }
    void TearDown() override
    {
        // The checks come after the base has cleaned up, so that a failure reported during that
        // step is still counted.
        TAuswertungFenster<KoreBuchung>::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << "dialogs expected but not shown";
    }
    // Goes through the menu as a user would and returns the window found for the list number. The
    // tests check the result for null before using it.
    TfmBuchhaltungAuswertung* oeffnen(const char* eintrag, int16_t liste)
    {
        waehlen({"Kostenrechnung", "A&uswertungen", eintrag});
        return fenster(liste);
    }
    // Typed into the edit and left with Tab, as a user does.
    static void eingeben(TfmBuchhaltungAuswertung* f, QLineEdit* e, const QString& s)
    {
        // Leaving the edit is part of the input: the tests expect the corrected code, its name and
        // the following to-edit right after the Tab.
        tippen(f, e, s);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Returns the text of the printed PDF. Each print of a test gets its own file name in the
    // temporary folder.
    QString drucken(TfmBuchhaltungAuswertung* f, const QString& name) { return druckeNachPdf(f, tmp.file(name)); }
    // A regular expression is used because the gaps between the columns vary in the PDF's text.
    // The patterns accept a point or a comma before the decimals.
    static bool zeile(const QString& s, const char* muster) { return s.contains(QRegularExpression(QString::fromLatin1(muster))); }
    // A member of the fixture and not of a test, so its records can still be read in TearDown.
    TScriptedUiScope ui;
    qktest::TempFolder tmp;
};

// The three sheets share one page of the window and differ in list number and title, so both are
// checked for each menu entry.
TEST_F(KoreKontoblattSeite, EachMenuEntryOpensTheSheetPageWithTheFiscalYear)
{
    const struct {
        const char* eintrag;
        int16_t liste;
        const char* titel;
    } faelle[] = {
        {"Kostenstellenkontoblatt...", Auswertung::kKostenstellenkontoblatt, "Kostenstellen Kontoblatt"},
        {"Kostenträgerkontoblatt...", Auswertung::kKostentraegerkontoblatt, "Kostenträger Kontoblatt"},
        {"Kostenartenkontoblatt...", Auswertung::kKostenartenkontoblatt, "Kostenarten Kontoblatt"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.titel);
        // The list number is passed along with the entry, so an entry that opened a different list
        // would not deliver the window expected here.
        TfmBuchhaltungAuswertung* f = oeffnen(fall.eintrag, fall.liste);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->nbAll->currentWidget(), f->tsKoreKontoblatt);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(fall.titel));
        // The proposed period runs from the first to the last day of the fiscal year 2024.
        EXPECT_EQ(f->edKoreKontoVon->GetAsDateTime().ToDate(), QDate(2024, 1, 1));
        EXPECT_EQ(f->edKoreKontoBis->GetAsDateTime().ToDate(), QDate(2024, 12, 31));
        EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the standard form of the list is proposed";
        // Closed on each pass, so that the next entry is tested without the window of the previous
        // list.
        TfmBuchhaltungAuswertung::AlleSchliessen();
    }
}

// The to-edit follows the from-edit as long as it shows the same as the from-edit did before the
// change. Both empty counts as the same. The steps below take this rule through equal, different
// and emptied edits.
TEST_F(KoreKontoblattSeite, TheRangeEditsShowTheCodeAndItsNameAndTheToEditFollows)
{
    TfmBuchhaltungAuswertung* f = oeffnen("Kostenstellenkontoblatt...", Auswertung::kKostenstellenkontoblatt);
    ASSERT_NE(f, nullptr);
    // The name labels are looked up by object name, which returns null if no such label exists,
    // hence the two checks before they are used.
    auto* vonBez = f->findChild<QLabel*>(QStringLiteral("edKstVonBez"));
    auto* bisBez = f->findChild<QLabel*>(QStringLiteral("edKstBisBez"));
    ASSERT_NE(vonBez, nullptr);
    ASSERT_NE(bisBez, nullptr);
    // Typed in lower case on purpose: the edit shows the code as it is stored, K4, and the name
    // comes from that record.
    eingeben(f, f->edKstVon, QStringLiteral("k4"));
    EXPECT_EQ(f->edKstVon->text(), QStringLiteral("K4"));
    EXPECT_EQ(vonBez->text(), QStringLiteral("Lager"));
    EXPECT_EQ(f->edKstBis->text(), QStringLiteral("K4")) << "the empty to-edit showed the from-code as it was";
    EXPECT_EQ(bisBez->text(), QStringLiteral("Lager"));
    // A to-edit the user changed stays when the from-edit changes again.
    eingeben(f, f->edKstBis, QStringLiteral("K2"));
    // The to-edit holds K2 while the from-edit held K4, so they differ and the change to K1 does
    // not carry over.
    eingeben(f, f->edKstVon, QStringLiteral("K1"));
    EXPECT_EQ(f->edKstBis->text(), QStringLiteral("K2"));
    // A code that does not exist empties the edit and its name.
    eingeben(f, f->edKstVon, QStringLiteral("X9"));
    // With the from-edit empty, the to-edit still shows K2. It has to be emptied as well before it
    // follows again.
    EXPECT_EQ(f->edKstVon->text(), QString());
    EXPECT_EQ(vonBez->text(), QString());
    // F4 chooses from the cost centres' list as if typed: name shown, the to-edit that showed the
    // emptied from-code follows.
    eingeben(f, f->edKstBis, QString());
    // Both edits are empty at this point, so the chosen K4 appears in both of them.
    ausListeWaehlen(ui, f, "fmKostenstelleB", "K4", f->edKstVon);
    EXPECT_EQ(f->edKstVon->text(), QStringLiteral("K4"));
    EXPECT_EQ(vonBez->text(), QStringLiteral("Lager"));
    EXPECT_EQ(f->edKstBis->text(), QStringLiteral("K4"));
    // Cost units and cost types have their own lists.
    ausListeWaehlen(ui, f, "fmKostenartB", "KA1", f->edKoreKontoKoartBis);
    EXPECT_EQ(f->edKoreKontoKoartBis->text(), QStringLiteral("KA1"));
    // No code is passed for the cost units, so nothing is taken over and the edit stays empty.
    ausListeWaehlen(ui, f, "fmKostentraegerB", nullptr, f->edKtrVon);
    EXPECT_EQ(f->edKtrVon->text(), QString());
}

// Follows the sums from one cost centre to the whole sheet, first for the proposed fiscal year and
// then without a period.
TEST_F(KoreKontoblattSeite, TheMovementsOfTheRangeAndPeriodPrintPerCostCentre)
{
    TfmBuchhaltungAuswertung* f = oeffnen("Kostenstellenkontoblatt...", Auswertung::kKostenstellenkontoblatt);
    ASSERT_NE(f, nullptr);
    // The order matters: K1 in the from-edit also fills the empty to-edit with K1, and the next
    // line then replaces that with K2.
    eingeben(f, f->edKstVon, QStringLiteral("K1"));
    eingeben(f, f->edKstBis, QStringLiteral("K2"));
    QString s = drucken(f, QStringLiteral("kst.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Kostenstellen Kontoblatt"))) << s.toStdString();
    // One pattern covers a whole printed line: date, document number, cost centre, cost type, text
    // and amount. This ties the amount to its movement, which separate searches would not do.
    EXPECT_TRUE(zeile(s, "10.03.2024 +B1 +K1 +KA1 +Miete Buero +120[.,]00")) << s.toStdString();
    EXPECT_TRUE(zeile(s, "20.03.2024 +B2 +K1 +KA1 +Strom Buero +30[.,]00")) << s.toStdString();
    EXPECT_TRUE(zeile(s, "05.04.2024 +B3 +K2 +KA1 +Reinigung +80[.,]00")) << s.toStdString();
    // The capital S keeps this pattern from matching inside "Gesamtsumme", so it really finds the
    // sum of a single cost centre: 120 + 30 = 150.
    EXPECT_TRUE(zeile(s, "Summe +150[.,]00")) << "K1's sum\n" << s.toStdString();
    // K1's 150 and K2's 80.
    EXPECT_TRUE(zeile(s, "Gesamtsumme +230[.,]00")) << s.toStdString();
    // Each of the three is left out for its own reason: Fremd is on K3, Regale on K4, and Vorjahr
    // is on K1 but dated 2023.
    for (const char* fehlt : {"Fremd", "Regale", "Vorjahr"})
        EXPECT_FALSE(s.contains(QString::fromLatin1(fehlt))) << fehlt << "\n" << s.toStdString();

    // Without dates every year's movements come.
    tippen(f, f->edKoreKontoVon, QString());
    // Both dates are now empty while the code range K1 to K2 stays as it was, so the amounts of K3
    // and K4 remain out.
    tippen(f, f->edKoreKontoBis, QString());
    s = drucken(f, QStringLiteral("alle.pdf"));
    EXPECT_TRUE(zeile(s, "05.05.2023 +B0 +K1 +KA1 +Vorjahr +33[.,]00")) << s.toStdString();
    // The 230 from before plus the 33 of 2023.
    EXPECT_TRUE(zeile(s, "Gesamtsumme +263[.,]00")) << s.toStdString();
}

// K1 alone is printed, with 120 and 30 in March 2024. A total of 30 therefore means that the
// filter worked and 150 that it did not.
TEST_F(KoreKontoblattSeite, TheStoredFilterPicksTheMovementsAndMonthlySumsTakeNone)
{
    TfmBuchhaltungAuswertung* f = oeffnen("Kostenstellenkontoblatt...", Auswertung::kKostenstellenkontoblatt);
    ASSERT_NE(f, nullptr);
    eingeben(f, f->edKstVon, QStringLiteral("K1"));
    eingeben(f, f->edKstBis, QStringLiteral("K1"));
    // No stored filter of the cost-centre sheet yet: nothing to use.
    EXPECT_FALSE(f->cbUserKoreKontoblattFilter->isEnabled());
    // Collects the filter pages the dialog showed. The single name expected shows that the
    // cost-centre sheet opens its own filter and not that of another sheet.
    QStringList seiten;
    filterTippen(ui, f->nbKoreKontoFilter, {{{QStringLiteral("Belegnummer"), QStringLiteral("B2"), QStringLiteral("B2")}}}, &seiten);
    EXPECT_EQ(seiten, QStringList {QStringLiteral("KoreKontoKst-Filter")});
    // The box has become available by storing a filter. An ASSERT, since ticking a disabled box
    // would make the rest of the test pointless.
    ASSERT_TRUE(f->cbUserKoreKontoblattFilter->isEnabled());
    ankreuzen(f->cbUserKoreKontoblattFilter, true);
    const QString gefiltert = drucken(f, QStringLiteral("filter.pdf"));
    EXPECT_TRUE(gefiltert.contains(QStringLiteral("Strom Buero"))) << gefiltert.toStdString();
    EXPECT_FALSE(gefiltert.contains(QStringLiteral("Miete Buero"))) << gefiltert.toStdString();
    EXPECT_TRUE(zeile(gefiltert, "Gesamtsumme +30[.,]00")) << gefiltert.toStdString();

    // Pressed by key and not set with setChecked, which would not emit the clicked signal that a
    // user's press does.
    f->cbKoreKontoMonatssummen->setFocus();
    QTest::keyClick(f->cbKoreKontoMonatssummen, Qt::Key_Space);
    ASSERT_TRUE(f->cbKoreKontoMonatssummen->isChecked());
    // Switching to monthly sums unticks the filter as well as disabling it, unlike the link box of
    // the archive panel, which keeps its tick.
    EXPECT_FALSE(f->cbUserKoreKontoblattFilter->isChecked());
    EXPECT_FALSE(f->cbUserKoreKontoblattFilter->isEnabled());
    EXPECT_FALSE(f->nbKoreKontoFilter->isEnabled());
    const QString s = drucken(f, QStringLiteral("monate.pdf"));
    // 120 + 30 on the last day of March. Document B2 alone would give 30, so the stored filter has
    // had no effect.
    EXPECT_TRUE(zeile(s, "31.03.2024 +150[.,]00")) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Miete Buero"))) << s.toStdString();
    EXPECT_TRUE(zeile(s, "Gesamtsumme +150[.,]00")) << s.toStdString();

    // The second press switches the sums off again. What is expected back is that the filter can
    // be chosen, not that it is ticked.
    QTest::keyClick(f->cbKoreKontoMonatssummen, Qt::Key_Space);
    EXPECT_TRUE(f->cbUserKoreKontoblattFilter->isEnabled()) << "the stored filter is there again";
    EXPECT_TRUE(f->nbKoreKontoFilter->isEnabled());
}

// The cost-account sheets show the document-archive panel with documents above "Weiter": a user
// who works with the archive prints the archive documents of the sheet's movements through the
// PDF device with links; the monthly sums have no documents and take neither documents nor
// linked PDFs.
TEST_F(KoreKontoblattSeite, TheSheetPrintsItsMovementsArchiveDocumentsWhenChosenOnItsPanel)
{
    {
        // Steps through the movements until B1 is found. A status other than 0 ends the loop when
        // no further record comes, and the ASSERT below then stops the test. The number is trimmed
        // so that padding does not spoil the comparison.
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0 && k.LBelegnummer().trimmed() != QLatin1String("B1");)
            k.GetPB()->Next();
        ASSERT_EQ(k.GetPB()->status(), 0);
        TBaseJournalHeader h;
        // The external id belongs to the journal entry and not to the movement, so the entry is
        // read through the movement's head ID. The same id names the archive document below.
        ASSERT_TRUE(OPLiesID(h, k.fJouHead_ID));
        h.SExterneUID(QStringLiteral("BA-01"));
        gebucht([&] { h.GetPB()->Update(); });
    }
    TArchivMitBelegen archiv;
    archiv.Beleg(QStringLiteral("BA-01"), 2);
    // A reference, so the counter read after each print is that of the archive object itself.
    qktest::TArchivFunktionen& dokumente = archiv.dokumente;
    // A form that prints the documents of the sheet's first movement in its head.
    const QByteArray body =
        geaendertesFormular(89, {{QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 18.0\n"),
                                  QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 26.0\n")
                                      + felderText({{"ArchivBelege", "BelegID", ""}}, 19)}});
    // The changed form has a head band of 26.0 instead of 18.0 and a field with the document's
    // BelegID in it. That field is what brings BA-01 into the PDF's text.
    ASSERT_FALSE(body.isEmpty());
    // Stored under number 7, the number typed into the form edit on each pass.
    formular(89, 7, "Archiv", fhSpezifisch, 0, 0, body);
    struct Fall {
        bool archiv, belege, mitLinks, monatssummen;
    };
    int gedruckt = 0;
    // Documents without links do not occur as a case, because ticking the documents also ticks and
    // locks the link box. The fourth case chooses links first and monthly sums afterwards, and
    // still expects a PDF without links.
    for (const Fall c : {Fall {true, true, true, false}, Fall {true, false, true, false}, Fall {true, false, false, false},
                         Fall {true, false, false, true}, Fall {false, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.archiv << c.belege << c.mitLinks << c.monatssummen);
        // Set before the window is opened, since the panel's visibility is checked against it on
        // the new window.
        glbBelegArchivAktiv = c.archiv;
        // Reset on each pass, otherwise the look-ups of the first case would count for the later
        // ones.
        dokumente.abgefragt = 0;
        TfmBuchhaltungAuswertung* f = oeffnen("Kostenstellenkontoblatt...", Auswertung::kKostenstellenkontoblatt);
        ASSERT_NE(f, nullptr);
        // Replaces the proposed standard form. The Tab leaves the edit as a user would.
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        eingeben(f, f->edKstVon, QStringLiteral("K1"));
        eingeben(f, f->edKstBis, QStringLiteral("K1"));
        // isVisibleTo asks whether the panel would show if the window did, so the result does not
        // depend on the window being on screen.
        EXPECT_EQ(f->pnBelegarchiv->isVisibleTo(f), c.archiv);
        if (c.archiv) {
            // The panel has to be a child of the sheet's page and end above the print button.
            EXPECT_TRUE(f->tsKoreKontoblatt->isAncestorOf(f->pnBelegarchiv));
            EXPECT_LT(f->pnBelegarchiv->geometry().bottom(), f->nbKoreKontoblattDruck->geometry().top());
            ASSERT_TRUE(f->cbBelegArchivBelegeDrucken->isEnabled()) << "documents on a cost-account sheet";
            if (c.belege) {
                ankreuzen(f->cbBelegArchivBelegeDrucken, true);
                EXPECT_TRUE(f->cbBelegArchivPDFMitLinks->isChecked() && !f->cbBelegArchivPDFMitLinks->isEnabled());
            } else {
                mitLinksSetzen(f, c.mitLinks);
            }
        }
        if (c.monatssummen) {
            // Checked after the links were chosen: both boxes go out of reach, and come back.
            mitLinksSetzen(f, true);
            // The link box keeps its tick but is out of reach, so the print must go by the monthly
            // sums and not by the tick alone.
            ankreuzen(f->cbKoreKontoMonatssummen, true);
            EXPECT_FALSE(f->cbBelegArchivBelegeDrucken->isEnabled());
            EXPECT_FALSE(f->cbBelegArchivPDFMitLinks->isEnabled());
            EXPECT_TRUE(f->cbBelegArchivPDFMitLinks->isChecked()) << "only disabled";
        }
        const QString s = druckeMitLinks(f, tmp.file(QStringLiteral("kore-archiv%1.pdf").arg(++gedruckt)), c.mitLinks);
        // Exactly the first case asks for documents, so the counter has to stay at 0 in the other
        // four.
        EXPECT_EQ(dokumente.abgefragt > 0, c.belege) << "the archive is asked only for documents";
        EXPECT_EQ(s.contains(QStringLiteral("BA-01")), c.belege) << s.toStdString();
        if (c.monatssummen) {
            ankreuzen(f->cbKoreKontoMonatssummen, false);
            EXPECT_TRUE(f->cbBelegArchivBelegeDrucken->isEnabled());
            EXPECT_TRUE(f->cbBelegArchivPDFMitLinks->isEnabled());
        }
        // The boxes are kept for the user: left as they were found.
        if (c.belege)
            ankreuzen(f->cbBelegArchivBelegeDrucken, false);
        // Comes after the documents box was cleared, as that box holds the link box ticked.
        if (c.archiv)
            f->cbBelegArchivPDFMitLinks->setChecked(false);
        TfmBuchhaltungAuswertung::AlleSchliessen();
        // Windows handed to deleteLater are destroyed when their DeferredDelete event is handled,
        // which needs an event loop or this explicit call. Without it the old window could still
        // exist on the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
