// The dunning runs as the user meets them: "Mahnwesen..." opens their list, a new dunning
// proposal takes the customer's overdue invoices into one letter with the levels it will show,
// the letters' final print writes them as PDF and moves the items' levels, and "Mahnung
// zurücksetzen" takes them back.

#include "app/payments/ZVMahnstufen.h"
#include "app/payments/tests/MahnStand.h"
#include "app/payments/forms/FZVDrucken.h"
#include "app/payments/forms/FZahlZeileDetail.h"
#include "app/payments/forms/MahnDruck.h"
#include "app/payments/forms/ZVBriefeMahnung.h"
#include "app/payments/forms/ZVBriefeRahmen.h"
#include "app/messenger/FMassMessenger.h"
#include "app/payments/forms/tests/BriefAusgabe.h"
#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"
#include "app/services/tests/ValFilterTippen.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/tests/EntwurfPipelines.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/forms/FFormular.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"
#include "tests/ArchivDokumente.h"
#include "tests/TestSupport.h"

#include "base/controls/FCustBrowse.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

#include <map>
#include "tests/PdfText.h"

namespace {

// Drives the dunning windows with typed keys against a client database. Each dialog or message is
// announced to ui.services before the key that opens it, and its driver runs while that key is
// still being handled. Pending() being 0 afterwards shows that what was announced did appear. The
// helpers reread records by id, so the checks see what the windows stored rather than what they
// display.
class MahnwesenFenster : public ZahlungsvorschlagFenster {
protected:
    // The default kind set here has three levels and no block, so a letter at level 1 or 2 stays
    // inside the allowed levels. Tests about the block call kundeMahnart again, which adds a
    // second kind and links the customer to that one instead.
    void SetUp() override
    {
        ZahlungsvorschlagFenster::SetUp();
        // A fatal assertion in the base SetUp leaves that function only. Without this check the
        // code below would go on with accounts that may not exist.
        if (HasFatalFailure())
            return;
        kundeMahnart(3, msKeineSperre);
    }
    // The run and its dunning filter dated 31 May, typed into the editor.
    void ende31Mai(TfmZahlungsverkehrD* d)
    {
        // Leaving a field needs the focus moving inside the window the user works in.
        QApplication::setActiveWindow(d->window());
        // The run's date and the filter's date are two separate fields, and both are typed here.
        // With 31 May an invoice valued 1 April is due for a letter: 30 days net gives 1 May, and
        // the 10 days of the first interval give 11 May.
        tippe(d->edDatum, QStringLiteral("31.05.2024"));
        tippe(d->edMahnFilterDatum, QStringLiteral("31.05.2024"));
    }
    // The customer's dunning kind: first letter 10 days past the net date, the next 14 days
    // after the last one, letzte levels, then the block.
    void kundeMahnart(int16_t letzte, TMahnsperre sperre)
    {
        auto art = qktest::MandantTestDb::Insert<TBaseMahnart>([&](TBaseMahnart& m) {
            // The counter gives a second call in the same test a code of its own: SetUp inserts
            // kind 1, a later call kind 2.
            m.fCode = ++mahnarten;
            m.fFuer_Kunde = true;
            m.fMahnintervall_1 = 10;
            m.fMahnintervall_2 = 14;
            m.fMahnintervall_3 = 14;
            m.fLetzte_Mahnstufe = letzte;
            m.SMahnsperre_Nr(sperre);
        });
        // The customer is read fresh, changed and written back. The link to the new kind needs the
        // id the insert above returned, so the kind has to be stored first.
        TBaseKunde k;
        kundeVon(kundeKto, k);
        k.fMahnart_ID = art->fID;
        k.SMahnsperre_Nr(msKeineSperre);
        // The last letter's date is where the second interval starts: 20 April plus 14 days is 4
        // May, so an item at level 1 is due for its next letter in a run dated 31 May. Undoing a
        // run has to bring this same date back.
        k.SLetztes_Mahndatum(fensterTag(4, 20));
        gebucht([&] { k.GetPB()->Update(); });
    }
    // A customer invoice nr over betrag valued d, 30 days net, at dunning level stufe.
    int32_t kundenRechnung(const char* nr, const char* betrag, TDateTime d, int16_t stufe = 0, int32_t kto = 0)
    {
        // A kto of 0 stands for the fixture's first customer. The net date is the value date plus
        // 30 days: 20 March gives 19 April, 1 April gives 1 May and 20 May gives 19 June, which is
        // after the usual run date.
        const int32_t id = op(kto ? kto : kundeKto, nr, d, [&](TOPHeader& o) {
            o.SValuta(d);
            o.fNettotage = 30;
            o.fMahnstufe = stufe;
            o.SKU_Zahlart_Nr(zkOhne);
            o.SMahnsperre_Nr(msKeineSperre);
        });
        // The header carries terms and level but no amount; the amount comes from this forming
        // entry. A negative betrag makes the item a credit, as with "-30". The item's number
        // serves as the entry's document number too.
        bew(id, Bew(C(betrag), bvOhneZahlung, opBildung, zsGebucht, nr, d));
        return id;
    }
    // Every dunning detail by its item: the amount dunned and the level of the letter.
    static QHash<int32_t, std::pair<Currency, int32_t>> mahnDetails()
    {
        // Reads the details of whatever runs are stored, not of one run. The item's id is the key,
        // so an item found in two runs would show up once, with the values read last.
        QHash<int32_t, std::pair<Currency, int32_t>> r;
        TZahlungsZeileDetail zd;
        zd.GetPB()->SetStatusFilter({4, 9});
        // One record object is reused for the whole walk, so amount and level are copied into the
        // map before Next() overwrites them. The walk ends as soon as the status is no longer 0.
        for (zd.GetPB()->First(); zd.GetPB()->status() == 0; zd.GetPB()->Next())
            r.insert(zd.fOP_Header_ID, {Currency(zd.fMahnbetrag), zd.fMahnstufe});
        return r;
    }
    // Level and block come back as one value, so a single comparison catches a change in either.
    static MahnStand stand(int32_t id) { return MahnStandVon(id); }
    double letztesMahndatum()
    {
        // Returns the plain number behind the date, to be compared with fensterTag(...).Value().
        // The customer is read again on each call, so the result follows what a print or an undo
        // has stored.
        TBaseKunde k;
        kundeVon(kundeKto, k);
        return k.LLetztes_Mahndatum().Value();
    }
    TZahlungstatus status(int32_t laufID)
    {
        // Reads the run from the database instead of asking a window. The check is an EXPECT
        // because the ASSERT macros need a function that returns void.
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, laufID));
        return zv.LStatus_Nr();
    }
    // A dunning proposal dated datum built in the editor: the filter applied with F11, every
    // candidate marked and taken with Ctrl+O, closed with F12.
    void vorschlagBauen(TfmZahlungsverkehrB* b, const QString& name, const std::function<void(TfmZahlungsverkehrD*)>& pruefen,
                        const QString& datum = QStringLiteral("31.05.2024"))
    {
        // The driver is registered here but runs only when Insert, at the end of this function,
        // opens the editor. What it does in there is finished before vorschlagBauen returns, so
        // callers may capture locals by reference.
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrMahnungD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Mahnvorschlag"));
            // A new proposal opens on the dunning filter page with the restriction to due items
            // switched on. A test that wants the items not yet due as well has to switch it off
            // itself.
            EXPECT_EQ(d->nbFilters->currentWidget(), d->pgMahnung);
            EXPECT_TRUE(d->cbNurZuMahnende->isChecked());
            tippe(d->edBezeichnung, name);
            tippe(d->edDatum, datum);
            tippe(d->edMahnFilterDatum, datum);
            // F11 applies the filter and turns to the list page. Pressed again on the list it
            // leads back to the filter page, which later tests use to change the filter.
            taste(d->edBezeichnung, Qt::Key_F11);
            EXPECT_EQ(d->nbFilters->currentWidget(), d->pgListe);
            // The question is announced only for two or more candidates. With a single one it does
            // not come, and an expectation left over would make a later Pending() check fail.
            // Three candidates give "Alle 3 markierten Datensätze übernehmen?".
            if (d->lvJournalOP->topLevelItemCount() > 1)
                ui.services.ExpectMessage(QStringLiteral("Alle %1 markierten Datensätze übernehmen?").arg(d->lvJournalOP->topLevelItemCount()),
                                          stammtest::kJa);
            alleMarkieren(d->lvJournalOP);
            taste(d->lvJournalOP, Qt::Key_O, Qt::ControlModifier);
            // The caller's checks run after the items moved into letters and before F12 closes the
            // editor, so they see the proposal while it is still being edited.
            pruefen(d);
            taste(d->lvZahlOP, Qt::Key_F12);
        });
        // This key opens the editor and comes back once the driver above has closed it.
        taste(b->lvData, Qt::Key_Insert);
    }
    // A dunning proposal of anzahl letters built in the editor, whose print dialog the driver
    // works; nach sees the editor once the dialog closed. Returns the run.
    int32_t imDruckdialog(TfmZahlungsverkehrB* b, int anzahl, const std::function<void(TfmZVDrucken*)>& treiber,
                          const std::function<void(TfmZahlungsverkehrD*)>& nach = {})
    {
        // Builds on vorschlagBauen and nests the print dialog inside the editor's driver. The
        // run's id is taken before the first assertion, so it is returned even when the number of
        // letters is wrong.
        int32_t lauf = 0;
        vorschlagBauen(b, QStringLiteral("Mai"), [&](TfmZahlungsverkehrD* d) {
            lauf = d->LaufID();
            // A failed assertion leaves just this lambda. The editor is then still closed by the
            // F12 in vorschlagBauen, so the window does not stay open.
            ASSERT_EQ(d->lvZahlOP->topLevelItemCount(), anzahl);
            ui.services.ExpectModal(QStringLiteral("fmZVDrucken"), [&](TFormBase* f) { treiber(static_cast<TfmZVDrucken*>(f)); });
            // Space on the button opens the print dialog, and the call returns when treiber has
            // closed it. For that reason nach can check what the editor shows after the print.
            taste(d->nbZVDruck, Qt::Key_Space);
            EXPECT_EQ(ui.services.Pending(), 0);
            if (nach)
                nach(d);
        });
        return lauf;
    }
    // Last code given to a dunning kind. The derived fixture counts on with it, so its second
    // customer's kind does not collide with the one from SetUp.
    int32_t mahnarten = 0;

    // The run's id lies in the user data of column 0. A row that does not exist gives 0, so a
    // caller asking for too high a row gets a failed read instead of a crash.
    int32_t laufVon(TfmZahlungsverkehrB* b, int zeile)
    {
        QTreeWidgetItem* it = b->lvData->topLevelItem(zeile);
        return it ? it->data(0, Qt::UserRole).toInt() : 0;
    }
};

// Follows one run through its whole life: proposal, applied levels, undo, proposal again. The
// state is checked in the list and in the items after each of these steps.
TEST_F(MahnwesenFenster, ADunningRunOverOverdueInvoicesMovesTheLevelsAndUndoingItRestoresThem)
{
    // Due 1 May, dunnable from 11 May; at level 1 after the letter of 20 April, the next from
    // 4 May; not yet due; and a credit that lowers the letter.
    const int32_t erste = kundenRechnung("A1", "100", fensterTag(4, 1));
    // Net on 19 April and already at level 1, so its date depends on the customer's last letter
    // and not on the first interval. It makes the letter a level 2 letter.
    const int32_t zweite = kundenRechnung("A2", "250", fensterTag(3, 20), 1);
    const int32_t offen = kundenRechnung("A3", "80", fensterTag(5, 20));
    // Credits need not be due to be taken: this one is net on 1 June, after the run's date, and
    // still counts against the customer's claims.
    const int32_t gutschrift = kundenRechnung("G1", "-30", fensterTag(5, 2));

    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Mahnwesen"));
    // Dunning shares its run list with the payment runs, so the column headed "Summe" and the
    // hidden pay button are what tell the two uses apart here.
    EXPECT_EQ(b->lvData->headerItem()->text(3), QStringLiteral("Summe"));
    EXPECT_FALSE(b->nbBezahlen->isVisible());

    vorschlagBauen(b, QStringLiteral("Mahnung Mai"), [&](TfmZahlungsverkehrD* d) {
        EXPECT_EQ(d->lvJournalOP->topLevelItemCount(), 0) << "dunned items leave the candidates";
        ASSERT_EQ(spalte(d->lvZahlOP, 0), QStringList {QStringLiteral("20001")});
        EXPECT_EQ(d->lvZahlOP->headerItem()->text(3), QStringLiteral("Mahnstufe"));
        // The letter's sum is 100 + 250 - 30 = 320. The invoice of 80 is missing because it falls
        // due on 19 June.
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("320")});
        // The letter shows the highest level among its items: 1 for A1, 2 for A2 and 0 for the
        // credit give 2. The next column counts the three items.
        EXPECT_EQ(spalte(d->lvZahlOP, 3), QStringList {QStringLiteral("2")});
        EXPECT_EQ(spalte(d->lvZahlOP, 4), QStringList {QStringLiteral("3")});
        EXPECT_EQ(d->lbSumme->text(), zahl("320"));
    });
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    // The id is needed later to read the run without the list, once to apply it and once to see
    // its status after the undo.
    const int32_t lauf = laufVon(b, 0);
    EXPECT_EQ(spalte(b->lvData, 1), QStringList {QStringLiteral("Mahnung Mai")});
    EXPECT_EQ(spalte(b->lvData, 2), QStringList {QStringLiteral("Vorschlag")});
    EXPECT_EQ(spalte(b->lvData, 3), QStringList {zahl("320")});
    // A run that has not been applied has nothing to take back, so the button stays disabled until
    // the levels have moved.
    EXPECT_FALSE(b->nbMAUndo->isEnabled());
    // The letter dunns the open amounts at the next level; the credit at none.
    const QHash<int32_t, std::pair<Currency, int32_t>> details = mahnDetails();
    EXPECT_EQ(details.size(), 3);
    // A detail holds the level the letter will give, one above the item's own: 0 becomes 1 for A1
    // and 1 becomes 2 for A2. The items themselves keep their old level until the run is applied.
    EXPECT_EQ(details.value(erste), std::make_pair(C("100"), 1));
    EXPECT_EQ(details.value(zweite), std::make_pair(C("250"), 2));
    EXPECT_EQ(details.value(gutschrift), std::make_pair(C("-30"), 0));
    EXPECT_FALSE(details.contains(offen));
    // Only one dunning proposal at a time.
    ui.services.ExpectMessage(QStringLiteral("Es gibt schon einen Mahnvorschlag!"), 1);
    // No editor is announced for this key, only the message. An editor opening in spite of it
    // would be an unexpected dialog, and the row count shows that no second run came into being.
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 1);

    // The letters' final print applies the run.
    TZahlungsverkehr zv;
    // The run is read into a record of its own because MahnstufenSetzen works on the record and
    // not on the list's row. Calling it directly applies the levels without printing a letter.
    ASSERT_TRUE(OPLiesID(zv, lauf));
    int32_t count = 0;
    ASSERT_TRUE(FZahlungsDialog::MahnstufenSetzen(zv, false, count));
    EXPECT_EQ(stand(erste), (MahnStand {1, msKeineSperre}));
    EXPECT_EQ(stand(zweite), (MahnStand {2, msKeineSperre}));
    EXPECT_EQ(stand(offen), (MahnStand {0, msKeineSperre}));
    // Applying the run also moves the customer's last dunning date to the date of the run, which
    // is where the next interval will start.
    EXPECT_EQ(letztesMahndatum(), fensterTag(5, 31).Value());
    // The levels were set past the list, so it has to read its runs again before its state column
    // and the undo button can follow.
    b->ReCalc(true);
    EXPECT_EQ(spalte(b->lvData, 2), QStringList {QStringLiteral("Zurücksetzen möglich")});
    EXPECT_TRUE(b->nbMAUndo->isEnabled());

    // The undo puts back three things: the items' levels, the customer's last dunning date of 20
    // April, and the run's own state, which is a proposal again.
    taste(b->nbMAUndo, Qt::Key_Space);
    EXPECT_EQ(stand(erste), (MahnStand {0, msKeineSperre}));
    EXPECT_EQ(stand(zweite), (MahnStand {1, msKeineSperre}));
    EXPECT_EQ(letztesMahndatum(), fensterTag(4, 20).Value());
    EXPECT_EQ(status(lauf), zsVorschlag);
    EXPECT_EQ(spalte(b->lvData, 2), QStringList {QStringLiteral("Vorschlag")});
    EXPECT_FALSE(b->nbMAUndo->isEnabled());
}

// Here the button that adds everything due chooses the items, not the user. The three customers
// cover a letter lowered by a credit, a credit larger than the claim, and credits that are
// harmless one at a time but not together.
TEST_F(MahnwesenFenster, TheAutomaticAdditionTakesTheDueInvoicesAndTheCreditsThatLeaveALetterAClaim)
{
    // Due for a letter by 31 May: A1 (net 1 May, interval 10 days) and A2 (level 1, the next
    // 14 days after the letter of 20 April); A3 is not due yet; G1 lowers the letter.
    const int32_t a1 = kundenRechnung("A1", "100", fensterTag(4, 1));
    const int32_t a2 = kundenRechnung("A2", "250", fensterTag(3, 20), 1);
    const int32_t a3 = kundenRechnung("A3", "80", fensterTag(5, 20));
    const int32_t g1 = kundenRechnung("G1", "-30", fensterTag(5, 2));
    // The second customer's credit outweighs its invoice: no letter for it.
    const int32_t kunde2 = zweiterKunde();
    // 50 - 80 = -30, so a letter to this customer would ask for nothing. Both items have to go
    // back to the candidates.
    const int32_t k1 = kundenRechnung("K1", "50", fensterTag(4, 1), 0, kunde2);
    const int32_t kg = kundenRechnung("KG", "-80", fensterTag(5, 1), 0, kunde2);
    // The third's first credit leaves its letter 70, the second one nothing: the letter goes.
    const int32_t kunde3 = zweiterKunde("20003", "Kunde Drei");
    // 100 - 30 leaves 70, but the further credit of 80 brings the letter to -10. The whole letter
    // is dropped then, not just the last credit, so L1 and L2 are candidates again too.
    const int32_t l1 = kundenRechnung("L1", "100", fensterTag(4, 1), 0, kunde3);
    const int32_t l2 = kundenRechnung("L2", "-30", fensterTag(5, 1), 0, kunde3);
    const int32_t l3 = kundenRechnung("L3", "-80", fensterTag(5, 2), 0, kunde3);
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrMahnungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        QApplication::setActiveWindow(d->window());
        tippe(d->edBezeichnung, QStringLiteral("Automatik"));
        tippe(d->edDatum, QStringLiteral("31.05.2024"));
        tippe(d->edMahnFilterDatum, QStringLiteral("31.05.2024"));
        // Every invoice listed, due or not.
        taste(d->cbNurZuMahnende, Qt::Key_Space);
        // With the restriction switched off the list offers more than the addition may take, so
        // the choice made below comes from the addition itself and not from the filter.
        taste(d->edBezeichnung, Qt::Key_F11);
        // Four items of the first customer, two of the second and three of the third make nine
        // rows, A3 among them although it is not due.
        ASSERT_EQ(d->lvJournalOP->topLevelItemCount(), 9);
        // isVisibleTo asks whether the button would show if the dialog did, so the answer does not
        // depend on the dialog itself being on screen.
        EXPECT_TRUE(d->sbAddAll->isVisibleTo(d));
        EXPECT_FALSE(d->sbAddOneNew->isVisibleTo(d));
        // No due-date dialog in dunning; the second customer's letter is dropped again.
        ui.services.ExpectMessage(QStringLiteral("Es wurden 3 OP übernommen."), mrOk);
        // The number in the message counts what stays in the proposal: A1, A2 and G1. The items of
        // the two dropped letters are not part of it.
        taste(d->sbAddAll, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(spalte(d->lvZahlOP, 0), QStringList {QStringLiteral("20001")});
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("320")});
        EXPECT_EQ(spalte(d->lvZahlOP, 3), QStringList {QStringLiteral("2")});
        EXPECT_EQ(spalte(d->lvZahlOP, 4), QStringList {QStringLiteral("3")});
        // The rest is sorted before the comparison, because which items remain matters here and
        // not the order the list shows them in.
        QStringList uebrig = spalte(d->lvJournalOP, 3);
        uebrig.sort();
        EXPECT_EQ(uebrig, (QStringList {QStringLiteral("A3"), QStringLiteral("K1"), QStringLiteral("KG"), QStringLiteral("L1"),
                                        QStringLiteral("L2"), QStringLiteral("L3")}));
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The stored details have to agree with the editor after it closed. The items of the dropped
    // letters must have left no detail behind either.
    const QHash<int32_t, std::pair<Currency, int32_t>> details = mahnDetails();
    EXPECT_EQ(details.size(), 3);
    EXPECT_EQ(details.value(a1), std::make_pair(C("100"), 1));
    EXPECT_EQ(details.value(a2), std::make_pair(C("250"), 2));
    EXPECT_EQ(details.value(g1), std::make_pair(C("-30"), 0));
    for (int32_t weg : {a3, k1, kg, l1, l2, l3})
        EXPECT_FALSE(details.contains(weg));
    EXPECT_EQ(spalte(b->lvData, 3), QStringList {zahl("320")});
}

// After a run has been applied its letters are normally fixed. The exception is a letter whose
// level lies above the last one of the customer's kind, and both ways of removing something,
// letter and detail, follow the same rule.
TEST_F(MahnwesenFenster, OfAPrintedRunOnlyALetterPastTheLastLevelCanBeDeleted)
{
    // One letter only, then the lawyer: B1's letter is past the last level.
    kundeMahnart(1, msRechtsanwalt);
    // At level 1 already, with 1 as the last level, so the coming letter would be number 2. Its
    // item gets the lawyer's block when the run is applied.
    const int32_t anwalt = kundenRechnung("B1", "500", fensterTag(3, 1), 1);
    // The counterpart for the second customer: level 0 goes to 1, an ordinary letter that has to
    // stay in the run.
    const int32_t normal = kundenRechnung("K1", "200", fensterTag(4, 1), 0, zweiterKunde());
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    vorschlagBauen(b, QStringLiteral("Mai"), [](TfmZahlungsverkehrD* d) { EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 2); });
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufVon(b, 0)));
    int32_t count = 0;
    // Applying the run first matters: the rule checked below concerns letters that were already
    // issued, whereas a proposal can still be edited.
    ASSERT_TRUE(FZahlungsDialog::MahnstufenSetzen(zv, false, count));
    b->ReCalc(true);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrMahnungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // The editor opens an applied run on its read-only page in place of the filter.
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgNichtAenderbar);
        // Looks the row up anew on each use, since a row found before a deletion may be gone
        // afterwards. The cast on the empty result gives both returns the same type, which the
        // lambda's deduced return type requires.
        const auto zeile = [d](const char* nr) {
            for (int i = 0; i < d->lvZahlOP->topLevelItemCount(); ++i)
                if (d->lvZahlOP->topLevelItem(i)->text(0).trimmed() == QLatin1String(nr))
                    return d->lvZahlOP->topLevelItem(i);
            return static_cast<QTreeWidgetItem*>(nullptr);
        };
        ASSERT_NE(zeile("20002"), nullptr);
        ASSERT_NE(zeile("20001"), nullptr);
        // In the letters' details too only the letter past the last level gives up its items.
        for (const auto& [nr, loeschbar] : {std::pair {"20002", false}, std::pair {"20001", true}}) {
            // The detail window opens for the current row, so the row has to be set before Return
            // is pressed.
            d->lvZahlOP->setCurrentItem(zeile(nr));
            // nr and loeschbar are copied into the lambda under their own names because structured
            // bindings could not be captured directly before C++20.
            ui.services.ExpectModal(QStringLiteral("fmZahlZeileDetail"), [&, nr = nr, loeschbar = loeschbar](TFormBase* g) {
                auto* dd = static_cast<TfmZahlZeileDetail*>(g);
                ASSERT_EQ(dd->lvDetail->topLevelItemCount(), 1);
                dd->lvDetail->setCurrentItem(dd->lvDetail->topLevelItem(0));
                // Lets the pending events run, so the menu entry has followed the new current row
                // before its state is read.
                QApplication::processEvents();
                EXPECT_EQ(dd->miLoeschen->isEnabled(), loeschbar) << nr;
                taste(dd->lvDetail, Qt::Key_Escape);
            });
            taste(d->lvZahlOP, Qt::Key_Return);
            EXPECT_EQ(ui.services.Pending(), 0);
        }
        d->lvZahlOP->setCurrentItem(zeile("20002"));
        // The Delete key and the remove button are tried one after the other on the ordinary
        // letter. The row is made current again in between, so the button does not act on some
        // other row.
        taste(d->lvZahlOP, Qt::Key_Delete);
        d->lvZahlOP->setCurrentItem(zeile("20002"));
        taste(d->sbRemOne, Qt::Key_Space);
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 2) << "a letter sent stays in its run";
        ASSERT_NE(zeile("20001"), nullptr);
        // The "(S)" behind the level marks a letter past the last level. This row is the one the
        // following Delete may remove.
        EXPECT_EQ(zeile("20001")->text(3), QStringLiteral("2 (S)"));
        d->lvZahlOP->setCurrentItem(zeile("20001"));
        taste(d->lvZahlOP, Qt::Key_Delete);
        EXPECT_EQ(spalte(d->lvZahlOP, 0), QStringList {QStringLiteral("20002")});
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QHash<int32_t, std::pair<Currency, int32_t>> details = mahnDetails();
    // Removing the letter took its detail along, so the ordinary customer's invoice is the single
    // item left in the details.
    EXPECT_EQ(details.keys(), QList<int32_t> {normal});
    // Deleting the letter does not undo what it did: level 2 and the lawyer's block stay on the
    // item.
    EXPECT_EQ(stand(anwalt), (MahnStand {2, msRechtsanwalt})) << "the item keeps its level and block";
}

// The undo of an applied run depends on what else is in the list. A newer proposal holds it back,
// and deleting that proposal releases it again. The undo then also lifts a block the run has set
// and says for how many items.
TEST_F(MahnwesenFenster, APrintedRunIsKeptWhileAProposalExistsAndItsUndoReportsTheBlocksLifted)
{
    // One letter only, then the lawyer: the second letter blocks its item.
    kundeMahnart(1, msRechtsanwalt);
    const int32_t gemahnt = kundenRechnung("B1", "500", fensterTag(3, 1), 1);

    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    vorschlagBauen(b, QStringLiteral("Erster"), [&](TfmZahlungsverkehrD* d) {
        // The proposal already shows the coming block, before anything on the item has changed.
        EXPECT_EQ(spalte(d->lvZahlOP, 3), QStringList {QStringLiteral("2 (S)")});
    });
    const int32_t erster = laufVon(b, 0);
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, erster));
    int32_t count = 0;
    ASSERT_TRUE(FZahlungsDialog::MahnstufenSetzen(zv, false, count));
    EXPECT_EQ(count, 1);
    // Applying the run raised the level from 1 to 2 and set the block named by the dunning kind,
    // because 2 is above the last level 1.
    EXPECT_EQ(stand(gemahnt), (MahnStand {2, msRechtsanwalt}));

    // A new proposal a month later (the blocked item is not dunned again) holds the printed run.
    const int32_t spaeter = kundenRechnung("B2", "40", fensterTag(4, 1));
    vorschlagBauen(
        b, QStringLiteral("Zweiter"), [](TfmZahlungsverkehrD* d) { EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 1); },
        QStringLiteral("30.06.2024"));
    // Finds a row by its run's id. The order of the two runs in the list is left open, and the
    // rows change when one of them is deleted.
    const auto zeileVon = [&](int32_t id) {
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (laufVon(b, i) == id)
                return b->lvData->topLevelItem(i);
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    ASSERT_EQ(b->lvData->topLevelItemCount(), 2);
    // Of two rows, the proposal is the one that does not carry the first run's id.
    const int32_t vorschlag = laufVon(b, 0) == erster ? laufVon(b, 1) : laufVon(b, 0);
    ASSERT_NE(zeileVon(erster), nullptr);
    b->lvData->setCurrentItem(zeileVon(erster));
    // The same run reads "Gedruckt" while the proposal exists and "Zurücksetzen möglich" once it
    // is gone, so the text depends on the other runs as well.
    EXPECT_EQ(zeileVon(erster)->text(2), QStringLiteral("Gedruckt"));
    EXPECT_FALSE(b->nbMAUndo->isEnabled());

    // Deleting the proposal frees the printed run again.
    b->lvData->setCurrentItem(zeileVon(vorschlag));
    // The question names the run by its name and its date, joined by a space.
    ui.services.ExpectMessage(QStringLiteral("Mahnung: 'Zweiter 30.06.2024' wirklich löschen?"), stammtest::kJa);
    taste(b->lvData, Qt::Key_Delete);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    b->lvData->setCurrentItem(zeileVon(erster));
    EXPECT_EQ(zeileVon(erster)->text(2), QStringLiteral("Zurücksetzen möglich"));
    // This message appears because a block is lifted. An undo without blocks, as in the first
    // test, comes without it.
    ui.services.ExpectMessage(QStringLiteral("Achtung! Bei 1 OP's wurde die Mahnsperre wieder entfernt!"), 1);
    taste(b->nbMAUndo, Qt::Key_Space);
    // The item is back at level 1 and free of the block, which is how it stood before the run. The
    // invoice of the deleted proposal was not touched at all.
    EXPECT_EQ(stand(gemahnt), (MahnStand {1, msKeineSperre}));
    EXPECT_EQ(status(erster), zsVorschlag);
    EXPECT_EQ(stand(spaeter), (MahnStand {0, msKeineSperre}));
}

// The letters of a dunning run from the run list by mass mailing: one letter per customer with
// its dunned amount and level, written as PDF into the folder of the list's file output.
class MahnMassenversand : public MahnwesenFenster {
protected:
    // Prepares what a letter needs to end up as a file: an output medium, a client form, a named
    // customer with a language, and the customer's own output that points to the medium. The
    // address has to be stored with its language before the output refers to it.
    void SetUp() override
    {
        MahnwesenFenster::SetUp();
        if (HasFatalFailure())
            return;
        // The placeholders give the file the customer's account number and the extension, so each
        // customer's letter gets its own file in the temporary folder. The medium's id is kept for
        // the output record below.
        medium = BriefDateiAusgabeAnlegen(kMahnbriefe, ordner.path() + QStringLiteral("/%KTONR%%EXT%"));
        BriefFormularAnlegen(kMahnbriefe, 1, fkMA, QStringLiteral("Mahnbrief"), true);
        // The way to the address leads over the account, because the record on this side is found
        // by the account's customer address id.
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, kundeKto));
        TBaseAdresse a;
        ASSERT_TRUE(OPLiesID(a, k.fKunde_Adresse_ID));
        // The name appears in the letter's text and in the mail subject, where the tests look for
        // it.
        a.SFirmenname_1(QStringLiteral("Huber Handel"));
        a.fSprache_ID = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
                            r.SSprache(QStringLiteral("D"));
                            r.SBezeichnung(QStringLiteral("Deutsch"));
                        })->fID;
        gebucht([&] { a.GetPB()->Update(); });
        // The customer's own output of the letters: the file, with the items not dunned.
        qktest::MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
            r.fListen_ID = kMahnbriefe;
            r.fAusgabemedium_ID = medium;
            r.fAusgabemedium_Code = 4;
            r.fAdresse_ID = a.fID;
            r.SDruckmedium_Nr(dmDatei);
            // With this set the letter also lists open items that are not dunned, for instance an
            // invoice that falls due later.
            r.fNichtGemahnteDrucken = int8_t(tsChecked);
        });
    }
    void TearDown() override
    {
        // The letters' windows are not modal and hang below the host window, so they are deleted
        // before the base fixture takes its own things down. findChildren returns a list of its
        // own, and deleting a window does not disturb the loop.
        for (TfmMassMessenger* m : host->findChildren<TfmMassMessenger*>())
            delete m;
        MahnwesenFenster::TearDown();
    }
    // "&Mahnungen..." of the run list pressed: the dunning letters' window.
    TfmMassMessenger* mahnungen(TfmZahlungsverkehrB* b)
    {
        // The window opens without blocking, so there is no driver; it is looked up among the
        // host's children afterwards. The result is null when none is there. With several open,
        // the last one found is returned.
        taste(b->nbMahnungen, Qt::Key_Space);
        const auto fenster = host->findChildren<TfmMassMessenger*>();
        return fenster.isEmpty() ? nullptr : fenster.back();
    }
    static QString pdfText(const QString& pdf) { return qktest::PdfText(pdf); }
    QStringList pdfs() const { return QDir(ordner.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files); }
    // The letters' window of the May proposal built in the run list of the menu.
    TfmMassMessenger* maiBriefe()
    {
        // Takes the whole way from the menu to the open letters' window. Since the function
        // returns a pointer, the missing list is reported by an EXPECT and then handled by an
        // early return.
        TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
        EXPECT_NE(b, nullptr);
        if (!b)
            return nullptr;
        vorschlagBauen(b, QStringLiteral("Mai"), [](TfmZahlungsverkehrD*) {});
        // The run is dated 31 May 2024, which is more than five days ago, so the question about
        // its age comes before the window opens.
        ui.services.ExpectMessage(QStringLiteral("Achtung! Der Mahnvorschlag ist älter als 5 Tage!\r\nTrotzdem drucken?"), stammtest::kJa);
        return mahnungen(b);
    }
    // Every letter of a proposal with one letter printed from the window: the text of its PDF.
    QString alleDrucken(TfmMassMessenger* f)
    {
        // Expects exactly one letter still to do. The two messages come in this order: the
        // question before the print, and the notice that the run is done after it. The second one
        // appears only when the print went through.
        QApplication::setActiveWindow(f);
        f->setFocus();
        ui.services.ExpectMessage(QStringLiteral("Alle 1 noch nicht erledigten drucken?"), mrYes);
        ui.services.ExpectMessage(QStringLiteral("Alle Mahnungen wurden ausgegeben, und der Mahnvorschlag auf erledigt gesetzt."), mrOk);
        // The action is triggered directly and not through its menu; the call comes back when the
        // letters are written and the messages answered.
        f->miAlleDrucken->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        const QStringList dateien = pdfs();
        EXPECT_EQ(dateien.size(), 1) << dateien.join(u',').toStdString();
        // With no file, or more than one, the text stays empty. The callers' searches then fail
        // instead of reading some other letter.
        return dateien.size() == 1 ? pdfText(ordner.file(dateien.front())) : QString();
    }
    int32_t medium = 0;
    // Receives the letters' files. A test that writes other things into it has to keep in mind
    // that alleDrucken counts the PDF files in it.
    qktest::TempFolder ordner;
};

// Covers the letters' window from opening to printing, a print that fails on the way, and the same
// run opened once more. The failing print comes first because the successful one ends the run's
// time as a proposal.
TEST_F(MahnMassenversand, TheRunListsLettersGoOutAsPdfMoveTheLevelsAndArriveDoneWhenOpenedAgain)
{
    const int32_t erste = kundenRechnung("L1", "100", fensterTag(4, 1));
    const int32_t zweite = kundenRechnung("L2", "250", fensterTag(3, 20), 1);
    // Not yet due: not dunned, but listed in the letter.
    kundenRechnung("L3", "80", fensterTag(5, 20));
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    vorschlagBauen(b, QStringLiteral("Mai"), [](TfmZahlungsverkehrD* d) { EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 1); });
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    const int32_t lauf = laufVon(b, 0);
    ui.services.ExpectMessage(QStringLiteral("Achtung! Der Mahnvorschlag ist älter als 5 Tage!\r\nTrotzdem drucken?"), stammtest::kJa);
    // The guarded pointer turns null when the window is deleted further down, so the second window
    // can be told from the first.
    QPointer<TfmMassMessenger> f = mahnungen(b);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mm()->Basis_ListenID, kMahnbriefe);
    // The list knows the letters' window as its dependent. That tie goes with its refusal of a
    // second print and with its reading the runs again after the letters went out.
    EXPECT_TRUE(b->Dependents().contains(f.data()));
    ASSERT_EQ(f->vtvData->topLevelItemCount(), 1);
    // The kind's columns: the dunned amount, the level and the block list.
    const int n = f->vtvData->columnCount();
    EXPECT_EQ((QStringList {f->vtvData->headerItem()->text(n - 3), f->vtvData->headerItem()->text(n - 2), f->vtvData->headerItem()->text(n - 1)}),
              (QStringList {QStringLiteral("Betrag"), QStringLiteral("Mahnstufe"), QStringLiteral("Sperrliste")}));
    QTreeWidgetItem* zeile = f->vtvData->topLevelItem(0);
    // 100 + 250 = 350. L3 will be listed in the letter, but it is not dunned and does not enter
    // the amount.
    EXPECT_EQ(zeile->text(n - 3), zahl("350"));
    EXPECT_EQ(zeile->text(n - 2), QStringLiteral("2"));
    EXPECT_EQ(zeile->text(n - 1), QString());
    // The message belongs to the window's list of letters. The pointer is good until the window is
    // deleted and must not be used after that.
    TMassMessage* brief = f->mm()->Messages().Item(0);
    EXPECT_FALSE(brief->Erledigt);
    // The document is named after the run's date, not after the day of the print.
    EXPECT_EQ(brief->CustomOptions()->GetDruckDokumentname(), QStringLiteral("Mahnung 31.05.2024"));
    // Printing while the window is open is refused by the list.
    ui.services.ExpectMessage(QStringLiteral("Der Mahndruck muss zuerst abgeschlossen werden!"), mrOk);
    taste(b->nbMahnungen, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);

    EXPECT_TRUE(brief->Valid()) << brief->ValidationError().toStdString();
    // An e-mail's subject and a file's document name name the run's date and the customer.
    {
        TKonto konto;
        ASSERT_TRUE(OPLiesID(konto, kundeKto));
        // The options are created empty and receive their letter by UpdateTo. Subject and document
        // name are asked for after that, as they depend on the letter.
        auto po = f->mm()->DataProvider()->CreateCustomPrintOptions(nullptr);
        po->UpdateTo(brief, nullptr, nullptr);
        QString betreff, mail, name, datei;
        // A false result speaks about the mail text alone: the subject is filled in nevertheless.
        EXPECT_FALSE(po->GetEmailTextEx(nullptr, betreff, mail)) << "no mail text of the level";
        EXPECT_EQ(betreff, QStringLiteral("Mahnung, 31.05.2024 (Ku-Nr: ") + konto.LKtonr().trimmed() + QStringLiteral(", Huber Handel)"));
        po->ErmittleDokumentname(nullptr, kMahnbriefe, name, datei);
        EXPECT_EQ(name, QStringLiteral("Mahnung 31.05.2024"));
    }
    // A print that fails leaves the letter to do and moves nothing: the file typed for the
    // letter lies under a file, not a folder.
    {
        // "Sperre" is an ordinary file, so the path "Sperre/brief.pdf" would need a folder where a
        // file already stands, and opening it for writing fails on any platform.
        QFile sperre(ordner.file(QStringLiteral("Sperre")));
        ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
        sperre.close();
        f->vtvData->setCurrentItem(f->vtvData->topLevelItem(0));
        f->vtvData->topLevelItem(0)->setSelected(true);
        // The selection has to reach the file name field before it is typed into, as the field
        // edits the selected letter.
        QApplication::processEvents();
        ASSERT_TRUE(f->edDateiname->isVisible() || f->edDateiname->isEnabled());
        const QString vorher = f->edDateiname->text();
        tippe(f->edDateiname, ordner.file(QStringLiteral("Sperre/brief.pdf")));
        // Leaving the field hands the typed name over to the letter.
        taste(f->edDateiname, Qt::Key_Tab);
        ui.services.ExpectMessage(QStringLiteral("Alle 1 noch nicht erledigten drucken?"), mrYes);
        ui.services.ExpectMessage(QStringLiteral("brief.pdf kann nicht geschrieben werden"), mrOk);
        // Two messages are announced this time, the question and the write error. The notice that
        // the run is done must not appear.
        f->miAlleDrucken->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(brief->Erledigt);
        // A failed print leaves everything as it was: letter still to do, run still a proposal,
        // item still at level 0. The user can simply print again.
        EXPECT_EQ(status(lauf), zsVorschlag);
        EXPECT_EQ(stand(erste), (MahnStand {0, msKeineSperre}));
        // The former file name goes back into the letter before the real print, or that print
        // would aim at the same unusable path.
        tippe(f->edDateiname, vorher);
        taste(f->edDateiname, Qt::Key_Tab);
        ASSERT_TRUE(sperre.remove());
    }
    const QString text = alleDrucken(f);
    // The letter: the customer, its invoices by due date with level and amount, the dunned sum.
    EXPECT_TRUE(text.contains(QStringLiteral("Huber Handel"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Mahnstufe +2")))) << text.toStdString();
    // The dot does not match a line break, so number, level and amount have to stand in the same
    // line of the extracted text. The decimal sign is left open, comma or point.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("L2 .* 2 +250[.,]00")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("L1 .* 1 +100[.,]00")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Summe .* 350[.,]00")))) << text.toStdString();
    // L2 is net on 19 April and L1 on 1 May, so L2 comes first although it was entered second.
    EXPECT_LT(text.indexOf(QStringLiteral("L2")), text.indexOf(QStringLiteral("L1")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("nicht gemahnt +L3 .* 80[.,]00")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("nicht gemahnt +L[12]")))) << "dunned items are no other items";
    EXPECT_EQ(stand(erste), (MahnStand {1, msKeineSperre}));
    EXPECT_EQ(stand(zweite), (MahnStand {2, msKeineSperre}));
    // The mass mailing leaves the run in the same state as MahnstufenSetzen does: levels moved,
    // undo possible, and the customer's last dunning date set to that of the run.
    EXPECT_EQ(status(lauf), zsCanUndo);
    EXPECT_EQ(letztesMahndatum(), fensterTag(5, 31).Value());
    // The list read its runs again once the letters went out.
    EXPECT_EQ(spalte(b->lvData, 2), QStringList {QStringLiteral("Zurücksetzen möglich")});
    EXPECT_TRUE(b->nbMAUndo->isEnabled());

    // Opened again, the letters of a run that is no proposal any more arrive done, and printing
    // them moves nothing further.
    delete f.data();
    // The question about the run's age does not come this time; instead the user is told that the
    // letters went out already.
    ui.services.ExpectMessage(QStringLiteral("Achtung: Alle Mahnungen wurden bereits ausgegeben!"), mrOk);
    // The list accepts the button again because the earlier window is gone.
    f = mahnungen(b);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->mm()->Messages().Count(), 1);
    EXPECT_TRUE(f->mm()->Messages().Item(0)->Erledigt);
    // Opening the letters again must not raise a level a second time: L2 stays at 2.
    EXPECT_EQ(stand(zweite), (MahnStand {2, msKeineSperre}));
}

// The form designer asks the letters' factory without options: the letters' own manager with the
// class of each list's options, its pipelines with their fields and no rows, also once the
// standard form is read into it.
TEST_F(MahnMassenversand, TheDesignerGetsTheFieldsWithoutRows)
{
    // The three kinds of letters share one manager and its pipelines. They differ in the options
    // class, which this table pairs with the list number.
    const struct {
        int16_t liste;
        const char* klasse;
    } listen[] = {{kMahnbriefe, "TMassMessengerMahnungCustomPrintOptions"},
                  {kUeberweisungsmitteilung, "TMassMessengerUeberweisungCustomPrintOptions"},
                  {kEinziehungsmitteilung, "TMassMessengerEinzieherCustomPrintOptions"}};
    // The order counts: the loop below compares by position, shifted by one because the print
    // system holds position 0.
    const char* const namen[] = {"Zahlungsverkehr",   "ZahlungsverkehrZeile", "ZahlungsZeileDetail", "ArchivBelege",
                                 "ArchivBelegSeiten", "OP_Header",            "Optionen"};
    for (const auto& l : listen) {
        SCOPED_TRACE(l.liste);
        // The factory returns a bare pointer that the caller owns. Without options there is no
        // letter, so the pipelines can offer their fields but no rows.
        const std::unique_ptr<TPipelineMgr> eigen(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(l.liste), nullptr));
        ASSERT_NE(eigen, nullptr);
        EXPECT_EQ(eigen->Name(), QStringLiteral("ZVPipelinMgr"));
        EXPECT_EQ(eigen->CustomPrintOptionsClass(), QLatin1String(l.klasse));
        ASSERT_EQ(eigen->GetPipelineCount(), int(std::size(namen)) + 1) << "the print system first";
        for (size_t i = 0; i < std::size(namen); ++i) {
            SCOPED_TRACE(namen[i]);
            TDataPipeline* p = eigen->GetPipeline(int(i) + 1);
            EXPECT_EQ(p->Name(), QLatin1String(namen[i]));
            EXPECT_EQ(p->UserName(), QLatin1String(namen[i]));
            // A field list that came from the rows would be empty here, and the designer would
            // have nothing to offer.
            EXPECT_FALSE(p->FieldNames().isEmpty());
            EXPECT_EQ(p->RecordCount(), 0);
        }
        EXPECT_TRUE(eigen->PipelineByName(QStringLiteral("ZahlungsZeileDetail"))->FieldNames().contains(QStringLiteral("OP_Mahnbetrag")));
        EXPECT_TRUE(eigen->PipelineByName(QStringLiteral("Optionen"))->FieldNames().contains(QStringLiteral("co.Mahnstufe")));

        // The standard form is read into a manager of the same kind. Fields must survive that and
        // no rows may appear, which the helper checks for each named pipeline.
        const std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgrMitVorlage(nullptr, uint16_t(l.liste), nullptr);
        ASSERT_NE(mgr, nullptr);
        qktest::FelderOhneZeilen(*mgr, {"Zahlungsverkehr", "ZahlungsverkehrZeile", "ZahlungsZeileDetail", "ArchivBelege", "ArchivBelegSeiten", "OP_Header", "Optionen"});
    }
}

// A client's letter form calls the report functions in its formulas: the dunned sum in words;
// the VAT return's functions are not among them.
TEST_F(MahnMassenversand, AClientsLetterFormWritesTheDunnedSumInWordsButKnowsNoVATFunctions)
{
    kundenRechnung("L1", "100", fensterTag(4, 1));
    kundenRechnung("L2", "250", fensterTag(3, 20), 1);
    {
        // Starts from the standard letter and replaces two of its fields by function calls, so the
        // rest of the form stays the known one.
        std::unique_ptr<TPipelineMgr> brief = ReadFormBody(ReadFormFile(FindStandardForm(kMahnbriefe)->file).body);
        TRComponent* summe = brief->FindComponent(QStringLiteral("Mahnbetrag"));
        TRComponent* waehrung = brief->FindComponent(QStringLiteral("Waehrung"));
        ASSERT_TRUE(summe && waehrung);
        summe->SetProp(QStringLiteral("DataField"), QStringLiteral("BetragAlsText(Mahnbetrag)"));
        waehrung->SetProp(QStringLiteral("DataField"), QStringLiteral("UVA_Detailtext('AT', 'U', 1)"));
        TFormular f;
        // The client's form is found by walking the forms and comparing the list number.
        f.GetPB()->SetStatusFilter({4, 9});
        int formulare = 0;
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            if (f.fListen_ID == kMahnbriefe) {
                ListenDruck::SpeichereFormularBody(f, WriteFormBody(*brief));
                ++formulare;
            }
        // Exactly one form may have been changed. With none the letter would still print from the
        // unchanged form, and the checks below would fail for the wrong reason.
        ASSERT_EQ(formulare, 1);
    }
    // The window is opened after the changed form is stored, so the letter prints from it.
    QPointer<TfmMassMessenger> f = maiBriefe();
    ASSERT_TRUE(f);
    const QString text = alleDrucken(f);
    // The search for the words starts at "Summe", so they are found in the total and not somewhere
    // earlier in the letter. 100 + 250 = 350, written as "Dreihundertfünfzig".
    const qsizetype summe = text.indexOf(QStringLiteral("Summe"));
    ASSERT_GE(summe, 0) << text.toStdString();
    EXPECT_GT(text.indexOf(QStringLiteral("Dreihundertfünfzig"), summe), summe) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("BetragAlsText"))) << text.toStdString();
    // The VAT function is an unknown name on this letter.
    EXPECT_TRUE(text.contains(QStringLiteral("Unbekannte Variable")) && text.contains(QStringLiteral("UVA_Detailtext"))) << text.toStdString();
}

// Fills the letter's pipelines by hand, as a print would, and looks at the rows the form gets to
// read. The fake archive records what it is asked, so the number of requests and the clearing of
// the cache can be checked too.
TEST_F(MahnMassenversand, ALetterThatPrintsArchiveDocumentsHandsItsFormTheDocumentsOfItsItemsWithTheirPages)
{
    // The archive: the invoices' documents, one of two pages; what it is asked is recorded.
    qktest::TArchivFunktionen archiv;
    // The two-page document is entered first and belongs to the first invoice, while the letter is
    // expected to list ER-1 before ER-2.
    archiv.dokumente[QStringLiteral("ER-2")] = std::make_unique<qktest::TArchivDokument>(QStringLiteral("ER-2"), 2);
    archiv.dokumente[QStringLiteral("ER-1")] = std::make_unique<qktest::TArchivDokument>(QStringLiteral("ER-1"), 1);
    int geleert = 0;
    // Counts how often the archive is told to empty its cache. The counter is captured by
    // reference and read during the job and after it.
    archiv.Funktion("PPClearBelegeCache", [&](const QVariantList&) {
        ++geleert;
        return QVariant();
    });
    glbBelegArchivAktiv = true;
    // The switch is global and would stay on for later tests. The guard resets it on each way out,
    // also when an assertion ends the test early.
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    // Each invoice was posted with its archive document.
    const auto mitBeleg = [&](int32_t opID, const char* nr, const char* barcode) {
        // Ties an item to its document along a chain: the item's forming entry points to the
        // account entry, that one to the journal header, and the header carries the barcode. The
        // posted amount of 1 plays no part, since the letter takes its amounts from the item.
        const auto ids = belegBuchen(rechnungArt, nr, fensterTag(3, 1), 0, {{kundeKto, erloes, "1"}});
        ASSERT_FALSE(ids.empty());
        TKontoBewegung kb;
        ASSERT_TRUE(OPLiesID(kb, ids[0].first));
        TJournalHeader kopf;
        ASSERT_TRUE(OPLiesID(kopf, kb.fJouHead_ID));
        kopf.SExterneUID(QString::fromLatin1(barcode));
        TOPHeader oh;
        // The second half of the condition makes sure the forming entry is there before its id is
        // read in the next lines.
        ASSERT_TRUE(OPLiesID(oh, opID) && oh.LEntstehung());
        TOPBewegung entstehung;
        ASSERT_TRUE(OPLiesID(entstehung, oh.LEntstehung()->fID));
        entstehung.fKontoBew_ID = kb.fID;
        // Both ends of the link are written in one step, so neither the header's barcode nor the
        // entry's reference is stored without the other.
        gebucht([&] {
            kopf.GetPB()->Update();
            entstehung.GetPB()->Update();
        });
    };
    const int32_t erste = kundenRechnung("L1", "100", fensterTag(4, 1));
    const int32_t zweite = kundenRechnung("L2", "250", fensterTag(3, 20), 1);
    mitBeleg(erste, "B1", "ER-2");
    mitBeleg(zweite, "B2", "ER-1");
    // The customer's letters print archive documents; its dunning type from level 1 to 2.
    {
        TBaseAusgabe a;
        a.GetPB()->SetStatusFilter({4, 9});
        // Looks for the output that belongs to an address, which is the customer's own one from
        // SetUp. Printing archive documents needs this flag and the flags of the dunning kind set
        // below.
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fListen_ID == kMahnbriefe && a.fAdresse_ID != 0) {
                a.fArchivBelegeDrucken = int8_t(tsChecked);
                gebucht([&] { a.GetPB()->Update(); });
            }
        TBaseKunde k;
        kundeVon(kundeKto, k);
        TBaseMahnart art;
        ASSERT_TRUE(OPLiesID(art, k.fMahnart_ID));
        // The letter stands at level 2, the higher of its items' levels 1 and 2, so the flag for
        // level 2 has to be on for it. Level 1 is switched on as well.
        art.fArchivBelDrucken_1 = art.fArchivBelDrucken_2 = true;
        gebucht([&] { art.GetPB()->Update(); });
    }
    QPointer<TfmMassMessenger> f = maiBriefe();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->mm()->Messages().Count(), 1);
    TMassMessage* brief = f->mm()->Messages().Item(0);

    // The letter's print job as the form reads it.
    const auto werte = [](TDataPipeline& p, const char* feld) {
        // Walks the pipeline from start to end and leaves it behind the last row. Whoever wants a
        // single value afterwards has to position it again.
        QStringList r;
        for (p.First(); !p.Eof(); p.Next())
            r << p.FieldValue(QString::fromLatin1(feld)).toString();
        return r;
    };
    {
        // Options first, manager second: at the end of the block the manager goes first and the
        // options after it. The job counts as finished then, and the archive's cache is emptied.
        auto po = f->mm()->DataProvider()->CreateCustomPrintOptions(nullptr);
        po->UpdateTo(brief, nullptr, nullptr);
        // The manager is built as a form would have it, with named pipelines still empty.
        // ModifyPipelineMgr finds them by these names and fills them, so the names have to match
        // exactly.
        std::unique_ptr<TPipelineMgr> m = TPipelineMgr::CreateDefault(QStringLiteral("ZVPipelinMgr"));
        for (const char* name : {"ZahlungsZeileDetail", "ArchivBelege", "ArchivBelegSeiten", "Optionen"})
            m->Add<TObjectListPipeline>(QString::fromLatin1(name));
        ASSERT_TRUE(TPipelineFactory::ModifyPipelineMgr(m.get(), kMahnbriefe, po.get()));
        TDataPipeline* optionen = m->PipelineByName(QStringLiteral("Optionen"));
        // The options are a pipeline too and have to be put on their row before a field is read.
        optionen->First();
        EXPECT_EQ(optionen->FieldValue(QStringLiteral("co.MitArchivBeleg")).toInt(), 1);
        EXPECT_EQ(optionen->FieldValue(QStringLiteral("co.HatArchivBelege")).toInt(), 1);
        TDataPipeline* belege = m->PipelineByName(QStringLiteral("ArchivBelege"));
        // Sorted by id, asked of the archive in one group.
        EXPECT_EQ(werte(*belege, "BelegID"), (QStringList {QStringLiteral("ER-1"), QStringLiteral("ER-2")}));
        EXPECT_EQ(werte(*belege, "Seiten"), (QStringList {QStringLiteral("1"), QStringLiteral("2")}));
        // One request with both ids joined by a comma, not one request per document.
        EXPECT_EQ(archiv.vorgeladen, QStringList {QStringLiteral("ER-1,ER-2")});
        TDataPipeline* seiten = m->PipelineByName(QStringLiteral("ArchivBelegSeiten"));
        for (const auto& [rec, erwartet] : {std::pair {0, QStringList {QStringLiteral("1")}},
                                            std::pair {1, QStringList {QStringLiteral("1"), QStringLiteral("2")}}}) {
            // The pages follow the current row of the documents: on ER-1 there is one page, on
            // ER-2 there are two. The document has to be chosen before its pages are walked.
            belege->GotoBookmark(rec);
            EXPECT_EQ(werte(*seiten, "Seite"), erwartet) << rec;
        }
        belege->GotoBookmark(1);
        // werte left the pages behind their last row, so they are set to the first one before the
        // picture is read.
        seiten->First();
        EXPECT_FALSE(seiten->FieldValue(QStringLiteral("Picture")).toByteArray().isEmpty()) << "the page's picture";
        // Asked again for the same letter, the archive is not asked again.
        werte(*belege, "BelegID");
        EXPECT_EQ(archiv.vorgeladen.size(), 1);
        // The cache may not be emptied while the job is still running, because further pages could
        // be asked for.
        EXPECT_EQ(geleert, 0);
    }
    // The job's end empties the archive's cache.
    EXPECT_EQ(geleert, 1);
    // Without the archive the letter has no documents.
    glbBelegArchivAktiv = false;
    {
        // The same letter again with the archive switched off. New options are created for it, so
        // nothing found in the first job can be carried over.
        auto po = f->mm()->DataProvider()->CreateCustomPrintOptions(nullptr);
        po->UpdateTo(brief, nullptr, nullptr);
        std::unique_ptr<TPipelineMgr> m = TPipelineMgr::CreateDefault(QStringLiteral("ZVPipelinMgr"));
        for (const char* name : {"ZahlungsZeileDetail", "ArchivBelege", "Optionen"})
            m->Add<TObjectListPipeline>(QString::fromLatin1(name));
        ASSERT_TRUE(TPipelineFactory::ModifyPipelineMgr(m.get(), kMahnbriefe, po.get()));
        // With the archive off the documents' pipeline is there but has no rows, so a form that
        // uses it still prints.
        EXPECT_TRUE(werte(*m->PipelineByName(QStringLiteral("ArchivBelege")), "BelegID").isEmpty());
        TDataPipeline* optionen = m->PipelineByName(QStringLiteral("Optionen"));
        optionen->First();
        EXPECT_EQ(optionen->FieldValue(QStringLiteral("co.HatArchivBelege")).toInt(), 0);
    }
    // The number of requests has not grown: with the switch off the archive is not asked at all.
    EXPECT_EQ(archiv.vorgeladen.size(), 1);
}

// A letter can pass the last level after it was proposed, when the dunning kind is changed in
// between. The letters' window then has to judge by the kind as it is now. The same letter serves
// to check the options frame, the options' text form and the sorting.
TEST_F(MahnMassenversand, ALetterPastTheLastLevelIsBlockedAndItsOptionsAreSetInTheFrameAndKeptAsText)
{
    // The second letter is proposed; then the customer's dunning type allows only one.
    kundenRechnung("S1", "500", fensterTag(3, 1), 1);
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    vorschlagBauen(b, QStringLiteral("Sperre"), [](TfmZahlungsverkehrD* d) { EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 1); });
    {
        // The proposal was made with three levels allowed. Lowering the last level to 1 now puts
        // the stored level 2 letter past it, without touching the proposal.
        TBaseKunde k;
        kundeVon(kundeKto, k);
        TBaseMahnart art;
        ASSERT_TRUE(OPLiesID(art, k.fMahnart_ID));
        art.fLetzte_Mahnstufe = 1;
        gebucht([&] { art.GetPB()->Update(); });
    }
    // The usual question about the run's age, given here by its first sentence.
    ui.services.ExpectMessage(QStringLiteral("Achtung! Der Mahnvorschlag ist älter als 5 Tage!"), stammtest::kJa);
    QPointer<TfmMassMessenger> f = mahnungen(b);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->vtvData->topLevelItemCount(), 1);
    const int n = f->vtvData->columnCount();
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(n - 2), QStringLiteral("2"));
    // An X in the last column stands for a letter past the last level. The same column is empty
    // for an ordinary letter.
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(n - 1), QStringLiteral("X"));
    TMassMessage* brief = f->mm()->Messages().Item(0);
    // The general options object is cast to the dunning kind. The check that follows stops the
    // test if the window made options of another class.
    auto* o = dynamic_cast<TMassMessageCustomOptionsMahnung*>(brief->CustomOptions());
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->AufMahnsperrliste());
    EXPECT_TRUE(brief->Erledigt) << "a blocked customer gets no letter";

    // The frame shows the selected letter's options; the block box only shows.
    auto* rahmen = f->findChild<TfrmZVBriefOptionen*>(QStringLiteral("frmMassMessengerMahnungCOFrame"));
    ASSERT_NE(rahmen, nullptr);
    // The frame works on the selected letters, so one has to be selected and the events handled
    // before its boxes show anything.
    f->vtvData->setCurrentItem(f->vtvData->topLevelItem(0));
    f->vtvData->topLevelItem(0)->setSelected(true);
    QApplication::processEvents();
    QCheckBox* sperre = rahmen->Box(QStringLiteral("cbMahnsperrliste"));
    QCheckBox* kopf = rahmen->Box(QStringLiteral("cbBriefkopf"));
    ASSERT_TRUE(sperre && kopf);
    EXPECT_TRUE(sperre->isChecked());
    // The block follows from level and dunning kind and is no choice of the user, so its box is
    // disabled. The letterhead box beside it can be set.
    EXPECT_FALSE(sperre->isEnabled());
    ASSERT_TRUE(kopf->isEnabled());
    // The former value is remembered rather than assumed, so the check holds whatever the
    // letterhead setting starts with.
    const bool vorher = o->MitBriefkopf;
    kopf->setFocus();
    QTest::keyClick(kopf, Qt::Key_Space);
    EXPECT_EQ(o->MitBriefkopf, !vorher);

    // The options' text: letterhead, items not dunned, payment slip, archive, footer, language;
    // a text from before the footer had its own flag lets the footer follow the letterhead.
    struct Fall {
        const char* text;
        // The flags are in the order in which the options' text holds them, which lets a case be
        // read beside its text.
        bool kopf, nichtGemahnt, zahlschein, archiv, fuss;
        const char* sprache;
    };
    // In the text -1 means on; 0 and anything unreadable such as "x" mean off. In the first case
    // the footer's place is empty, so it takes the letterhead's -1 and is on. The last case does
    // not start with "O1", so none of its values is accepted, not even the language.
    for (const Fall& c : {Fall {"O1;-1;0;-1;0;;E", true, false, true, false, true, "E"}, Fall {"O1;0;-1;0;-1;-1;D", false, true, false, true, true, "D"},
                          Fall {"O1;x;0;0;0;0;", false, false, false, false, false, ""}, Fall {"X1;-1;-1;-1;-1;-1;F", false, false, false, false, false, ""}}) {
        SCOPED_TRACE(c.text);
        o->SetasString(QString::fromLatin1(c.text));
        EXPECT_EQ((std::vector<bool> {o->MitBriefkopf, o->MitNichtGemahnteOP, o->MitZahlscheintext, o->MitArchivBeleg, o->MitBrieffuss}),
                  (std::vector<bool> {c.kopf, c.nichtGemahnt, c.zahlschein, c.archiv, c.fuss}));
        EXPECT_EQ(o->Sprache_Sprache, QString::fromLatin1(c.sprache));
    }
    // Here the footer has a 0 of its own although the letterhead is on. Reading and writing the
    // text again has to keep that difference and not fall back on the letterhead.
    o->SetasString(QStringLiteral("O1;-1;0;-1;0;0;E"));
    EXPECT_EQ(o->GetasStringEx(false), QStringLiteral("O1;-1;0;-1;0;0;E"));

    // Sorting: by amount ascending, by level, blocked letters first.
    const TMassMessageCustomOptionsClass& k = f->mm()->DataProvider()->GetCustomOptionsClass();
    // The copy becomes a letter of its own in the window, which is why three are counted further
    // down.
    TMassMessage* zweiter = brief->CreateCopy();
    auto* o2 = dynamic_cast<TMassMessageCustomOptionsMahnung*>(zweiter->CustomOptions());
    ASSERT_NE(o2, nullptr);
    // The copy gets the smaller amount and the lower level, 10 and 1 against 500 and 2, so the
    // original has to come out as the greater in both columns.
    o2->Mahnbetrag = C("10");
    o2->Mahnstufe = 1;
    EXPECT_EQ(k.CompareForSort(brief, zweiter, 0), 1);
    EXPECT_EQ(k.CompareForSort(zweiter, brief, 0), -1);
    EXPECT_EQ(k.CompareForSort(brief, zweiter, 1), 1);
    // Compared with itself a letter gives 0. Column 3 lies past the kind's three columns and gives
    // 0 too, so an unknown column leaves the order alone.
    EXPECT_EQ(k.CompareForSort(brief, brief, 2), 0);
    EXPECT_EQ(k.CompareForSort(brief, zweiter, 3), 0);
    EXPECT_EQ((QStringList {k.GetHeaderText(0), k.GetHeaderText(1), k.GetHeaderText(2), k.GetHeaderText(3)}),
              (QStringList {QStringLiteral("Betrag"), QStringLiteral("Mahnstufe"), QStringLiteral("Sperrliste"), QString()}));
    // The column past the last one answers with -1 and an empty heading instead of failing.
    EXPECT_EQ((std::vector<int> {k.GetHeaderWidth(0), k.GetHeaderWidth(1), k.GetHeaderWidth(2), k.GetHeaderWidth(3)}),
              (std::vector<int> {-100, 100, 50, -1}));

    // Additional addressees of the letter are blocked alike: all selected, the block box shows.
    f->miZusatzHinzufuegen->trigger();
    QApplication::processEvents();
    ASSERT_EQ(f->vtvData->topLevelItemCount(), 3) << "the letter, the copy above and this one";
    f->vtvData->selectAll();
    QApplication::processEvents();
    // The frame is about to be judged for three letters at once, so the selection has to have
    // reached the letters and not just the rows.
    ASSERT_EQ(f->mm()->Messages().SelectedItems().size(), 3u);
    // isHidden tells whether the box itself was hidden, independent of whether the window is on
    // screen. The box stays because the three letters agree, and it is fully checked since all of
    // them are blocked.
    EXPECT_FALSE(sperre->isHidden());
    EXPECT_EQ(sperre->checkState(), Qt::Checked);
    // Letters that differ in a shown-only state: its box goes, and comes back for one letter;
    // a box the user sets turns grey instead.
    std::map<const TMassMessage*, bool> gesperrt {{f->mm()->Messages().Item(0), true}};
    // A box is described by its name, its caption, a function that reads the state from a letter
    // and one that writes it. The empty writer makes the first box one that merely shows, while
    // the second has a writer that does nothing but counts as settable.
    TfrmZVBriefOptionen zwei(nullptr, {{QStringLiteral("cbNur"), QStringLiteral("nur gezeigt"), [&](TMassMessage* m) { return gesperrt[m]; }, {}},
                                       {QStringLiteral("cbSetzbar"), QStringLiteral("setzbar"), [&](TMassMessage* m) { return gesperrt[m]; },
                                        [](TMassMessage*, bool) {}}});
    zwei.Refresh(f->mm());
    EXPECT_TRUE(zwei.Box(QStringLiteral("cbNur"))->isHidden());
    EXPECT_FALSE(zwei.Box(QStringLiteral("cbSetzbar"))->isHidden());
    // Mixed states in a settable box give the grey third state, so the user can still set it for
    // the letters together.
    EXPECT_EQ(zwei.Box(QStringLiteral("cbSetzbar"))->checkState(), Qt::PartiallyChecked);
    f->vtvData->clearSelection();
    // A single letter cannot disagree with itself, so the hidden box returns. This one is not in
    // the map as true, hence unchecked.
    f->vtvData->topLevelItem(1)->setSelected(true);
    QApplication::processEvents();
    ASSERT_EQ(f->mm()->Messages().SelectedItems().size(), 1u);
    zwei.Refresh(f->mm());
    EXPECT_FALSE(zwei.Box(QStringLiteral("cbNur"))->isHidden());
    EXPECT_EQ(zwei.Box(QStringLiteral("cbNur"))->checkState(), Qt::Unchecked);
}

// A payment can arrive between proposal and letter. Opening the letters compares the stored
// amounts with what is open now and, once the user agrees, corrects them.
TEST_F(MahnMassenversand, AnInvoicePaidSinceTheProposalIsCorrectedOnOpeningAndItsLetterOverNothingIsDone)
{
    const int32_t rechnung = kundenRechnung("N1", "100", fensterTag(4, 1));
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    vorschlagBauen(b, QStringLiteral("Bezahlt"), [](TfmZahlungsverkehrD* d) { EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 1); });
    // The payment of -100 settles the invoice of 100 completely, while the proposal still holds a
    // detail over 100.
    bew(rechnung, Bew(C("-100"), bvZahlung, opAusgleich, zsGebucht, "Z1", fensterTag(5, 30)));
    ui.services.ExpectMessage(QStringLiteral("Achtung! Der Mahnvorschlag ist älter als 5 Tage!"), stammtest::kJa);
    // Comes after the question about the run's age and is answered with yes, which is what lets
    // the amounts be corrected.
    ui.services.ExpectMessage(QStringLiteral("stimmt nicht mehr mit offenem Rechnungsbetrag"), stammtest::kJa);
    QPointer<TfmMassMessenger> f = mahnungen(b);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->mm()->Messages().Count(), 1);
    // A letter over 0 has nothing to ask for. It stays in the window but counts as done, so it is
    // not printed with the others.
    EXPECT_TRUE(f->mm()->Messages().Item(0)->Erledigt);
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(f->vtvData->columnCount() - 3), zahl("0"));
    // The run's sum follows the corrected amount.
    EXPECT_EQ(spalte(b->lvData, 3), QStringList {zahl("0")});
}

// Two outputs are in play: the customer's own file output and a general printer output for the
// list. The level from which the dunning kind wants paper decides between them.
TEST_F(MahnMassenversand, FromTheDunningTypesPrintLevelOnTheLetterGoesToPaperWhatTheCustomerWants)
{
    const int32_t drucker = qktest::MandantTestDb::Insert<TBaseAusgabemedium>([](TBaseAusgabemedium& r) {
                                r.fCode = 1;
                                r.SBezeichnung(QStringLiteral("Drucker"));
                            })->fID;
    // This output names no address, so it belongs to the list in general and not to one customer.
    qktest::MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
        r.fListen_ID = kMahnbriefe;
        r.fAusgabemedium_ID = drucker;
        r.fAusgabemedium_Code = 1;
        r.SDruckmedium_Nr(dmDrucker);
    });
    kundenRechnung("P1", "80", fensterTag(3, 20), 1);
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    vorschlagBauen(b, QStringLiteral("Papier"), [](TfmZahlungsverkehrD* d) { EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 1); });
    TBaseKunde k;
    kundeVon(kundeKto, k);
    // The letter is at level 2.
    for (const auto& [ab, medium] : {std::pair {int16_t(3), dmDatei}, std::pair {int16_t(2), dmDrucker}}) {
        SCOPED_TRACE(ab);
        // The letter is at level 2. Printing from level 3 on leaves it below the limit, so it goes
        // to the customer's file; printing from level 2 on reaches the limit, so it goes to the
        // printer.
        TBaseMahnart art;
        ASSERT_TRUE(OPLiesID(art, k.fMahnart_ID));
        art.fDrucken_ab_Mahnstufe = ab;
        gebucht([&] { art.GetPB()->Update(); });
        // The run stays a proposal through both rounds, since nothing is printed, and the question
        // comes each time.
        ui.services.ExpectMessage(QStringLiteral("Achtung! Der Mahnvorschlag ist älter als 5 Tage!"), stammtest::kJa);
        QPointer<TfmMassMessenger> f = mahnungen(b);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->mm()->Messages().Count(), 1);
        TAusgabe* a = f->mm()->Messages().Item(0)->Ausgabe();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->LDruckmedium_Nr(), medium);
        // The list refuses the button while a letters' window is open, so the window has to go
        // before the next round.
        delete f.data();
    }
}

// Works the print dialog of the editor: the filters by level and account, in both ways of naming
// an account, and then the final print. Three trial prints and one final print are made, each into
// a file of its own.
TEST_F(MahnwesenFenster, TheEditorsPrintDialogChoosesTheLettersAndOnlyItsFinalPrintMovesTheLevels)
{
    const int32_t erste = kundenRechnung("P1", "100", fensterTag(4, 1));
    const int32_t zweite = kundenRechnung("P2", "250", fensterTag(3, 20), 1);
    TKonto konto;
    ASSERT_TRUE(OPLiesID(konto, kundeKto));
    TBaseAdresse adresse;
    ASSERT_TRUE(OPLiesID(adresse, konto.fAdresse_ID));
    // The customer gets a matchcode so that switching the account range to matchcodes has
    // something to show.
    adresse.SMatchcode(QStringLiteral("HUBER"));
    gebucht([&] { adresse.GetPB()->Update(); });
    const QString nummer = konto.LKtonr().trimmed(), matchcode = QStringLiteral("HUBER");
    qktest::TempFolder ordner;
    int drucke = 0;
    QString pdf;
    // The hook stands in for the user in the output dialog and chooses a PDF file. The file names
    // count up as M1.pdf, M2.pdf and so on, so pdf holds the path of the latest print.
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        pdf = ordner.path() + QStringLiteral("/M%1.pdf").arg(++drucke);
        d.rbDatei->click();
        d.rbPDF->click();
        d.edAdressierung->setText(pdf);
        return true;
    });
    // The hook refers to local variables of this test. It has to be removed before they go out of
    // scope, also after a failed assertion.
    const auto ohneHook = qScopeGuard([] { ListenDruck::SetDruckDialogHook({}); });
    // Whether the last print holds the customer's letter.
    const auto mitBrief = [&] {
        // Account number and short name side by side identify the letter. The number alone could
        // also come from a heading that repeats the chosen range.
        return qktest::PdfText(pdf).contains(nummer + u' ' + konto.LKurztext().trimmed());
    };
    const QString alter = QStringLiteral("Der Mahnvorschlag ist älter als 5 Tage!\r\nTrotzdem drucken?");

    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    const int32_t lauf = imDruckdialog(b, 1, [&](TfmZVDrucken* p) {
        // Each print's cancel window takes the activation: typing goes back to the dialog first.
        const auto tippen = [p](QLineEdit* e, const QString& text) {
            // The window is made active first because leaving a field depends on the focus, and a
            // print just before may have taken the activation away.
            QApplication::setActiveWindow(p->window());
            tippe(e, text);
        };
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Mahnwesen - Drucken"));
        EXPECT_EQ(p->nbSeiten->currentWidget(), p->tsMahnung);
        // The dialog proposes the client's form 1, levels from 1 on, and the final print is
        // available at once because the run is a proposal.
        EXPECT_EQ(p->fMahnung.edit->text(), QStringLiteral("1"));
        EXPECT_EQ(p->fMahnung.name->text(), QStringLiteral("Mahnungen"));
        EXPECT_EQ(p->edAbMahnstufe->text(), QStringLiteral("1"));
        EXPECT_TRUE(p->cbOptimiert->isChecked());
        EXPECT_TRUE(p->cbOPNachProjekten->isChecked());
        EXPECT_FALSE(p->cbIgnoriereStammformular->isChecked());
        EXPECT_TRUE(p->nbMahnen->isEnabled());

        // The letter dunns at level 2: from level 3 on it is left out. A test print moves
        // nothing and leaves the dialog open.
        tippen(p->edAbMahnstufe, QStringLiteral("3"));
        ui.services.ExpectMessage(alter, stammtest::kJa);
        taste(p->nbProbedruck, Qt::Key_Space);
        // A file is written even though the filter leaves no letter, so the missing letter is seen
        // in the PDF and not by a missing file.
        ASSERT_EQ(drucke, 1);
        EXPECT_FALSE(mitBrief());
        tippen(p->edAbMahnstufe, QStringLiteral("1"));
        // "bis:" follows "von:" while both were equal; an account range past the customer leaves it out.
        tippen(p->edVonKonto, QStringLiteral("29999"));
        // The account range now runs from 29999 to 29999, past 20001.
        EXPECT_EQ(p->edBisKonto->text(), QStringLiteral("29999"));
        ui.services.ExpectMessage(alter, stammtest::kJa);
        taste(p->nbProbedruck, Qt::Key_Space);
        EXPECT_FALSE(mitBrief());
        // Both ends are typed, so the range is exactly the customer whatever "bis:" did in
        // between.
        tippen(p->edVonKonto, nummer);
        tippen(p->edBisKonto, nummer);
        // By matchcode the range shows the customer's matchcode and still holds the letter.
        p->rbMatchcode->setFocus();
        // Changing the kind of range translates the numbers already typed: 20001 becomes HUBER in
        // both fields.
        QTest::keyClick(p->rbMatchcode, Qt::Key_Space);
        EXPECT_TRUE(p->rbMatchcode->isChecked());
        EXPECT_EQ(p->edVonKonto->text(), matchcode);
        EXPECT_EQ(p->edBisKonto->text(), matchcode);
        ui.services.ExpectMessage(alter, stammtest::kJa);
        taste(p->nbProbedruck, Qt::Key_Space);
        EXPECT_TRUE(mitBrief());
        // Three trial prints, one of them with the letter in it, have changed neither the item nor
        // the run.
        EXPECT_EQ(stand(erste), (MahnStand {0, msKeineSperre}));
        EXPECT_EQ(status(p->fuerZV()->fID), zsVorschlag);

        // The final print moves the levels and closes the dialog.
        ui.services.ExpectMessage(alter, stammtest::kJa);
        taste(p->nbMahnen, Qt::Key_Space);
        // Three trial prints and the final one make four, so the final print went through the
        // output dialog as well.
        EXPECT_EQ(drucke, 4);
        EXPECT_TRUE(mitBrief());
    }, [](TfmZahlungsverkehrD* d) {
        // The editor shows the printed run as no longer editable.
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgNichtAenderbar);
    });
    EXPECT_EQ(stand(erste), (MahnStand {1, msKeineSperre}));
    EXPECT_EQ(stand(zweite), (MahnStand {2, msKeineSperre}));
    EXPECT_EQ(status(lauf), zsCanUndo) << "closing the editor keeps the printed run";
}

// The range of invoice numbers has a rule of its own: the end follows the start while both are
// equal, and is left alone once they differ. The three invoices are due for a letter by 31 May, so
// whatever is missing from the list was left out by the range.
TEST_F(MahnwesenFenster, OneInvoiceNumberTypedIntoTheRangeDunnsThatInvoiceOnly)
{
    kundenRechnung("R10", "100", fensterTag(4, 1));
    kundenRechnung("R11", "200", fensterTag(4, 2));
    kundenRechnung("R12", "300", fensterTag(4, 3));
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrMahnungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // The head of a dunning proposal: no house bank, kinds or items per line; the date
        // stands under the name with its caption.
        for (QWidget* w : std::initializer_list<QWidget*> {d->edHausbank, d->edLiZahlart, d->edKuZahlart, d->edAnzOP, d->nbNeuAufteilen})
            EXPECT_FALSE(w->isVisibleTo(d)) << w->objectName().toStdString();
        EXPECT_TRUE(d->edDatum->isVisibleTo(d));
        // Both positions are measured in the dialog's own coordinates, because the two fields may
        // sit in different containers.
        EXPECT_EQ(d->edDatum->mapTo(d, QPoint(0, 0)).x(), d->edBezeichnung->mapTo(d, QPoint(0, 0)).x());
        // The caption is found as the label whose buddy is the date field, since it has no member
        // of its own here.
        QLabel* faellig = nullptr;
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->buddy() == d->edDatum)
                faellig = l;
        ASSERT_NE(faellig, nullptr);
        EXPECT_EQ(faellig->text(), QStringLiteral("&Fällig per:"));
        EXPECT_TRUE(faellig->isVisibleTo(d));
        ende31Mai(d);
        // Both empty on entering: "bis:" follows "von:"; once they differ it keeps its own.
        tippe(d->edRechnungVon, QStringLiteral("R11"));
        EXPECT_EQ(d->edRechnungBis->text(), QStringLiteral("R11"));
        // The range R11 to R11 came about by typing one number, and it limits the list to that
        // invoice.
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R11")});
        // Without a bank connection the dunning hint ends with the dates: no letter needs one.
        EXPECT_TRUE(d->lvJournalOP->topLevelItem(0)->toolTip(0).contains(
            QRegularExpression(QStringLiteral("\r\n\r\nValuta-Datum: [^\r]*\r\nNetto-Datum: \\d\\d\\.\\d\\d\\.\\d{4}$"))))
            << d->lvJournalOP->topLevelItem(0)->toolTip(0).toStdString();
        // A letter takes no part of an invoice: Ctrl+T is not offered.
        EXPECT_FALSE(d->miTeilbetragZahlen->isVisible());
        // Ctrl+T needs a current row to act on. With one set, the empty letter list shows that the
        // key does nothing here.
        d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(0));
        taste(d->lvJournalOP, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 0);
        // Back from the list to the filter page, where the range can be typed again.
        taste(d->edBezeichnung, Qt::Key_F11);
        // The end is moved first: with R11 to R12 the two differ, so typing R10 as the start
        // leaves R12 in place. Typed the other way round, the end would have followed to R10.
        tippe(d->edRechnungBis, QStringLiteral("R12"));
        tippe(d->edRechnungVon, QStringLiteral("R10"));
        EXPECT_EQ(d->edRechnungBis->text(), QStringLiteral("R12"));
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R10"), QStringLiteral("R11"), QStringLiteral("R12")}));
        // No item was taken, so the editor closes without a letter in the run.
        taste(d->lvJournalOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Insert);
}

// The dunning page's "Zahlgruppe:" takes the customers' groups: a code of none leaves both fields
// empty and every customer listed; the code of a group lists only its customers.
TEST_F(MahnwesenFenster, TheDunningGroupTypedLeavesTheOtherCustomersOut)
{
    const int32_t kunde2 = zweiterKunde();
    {
        // The code is typed by number in the filter, so it is fixed here. It lies above the codes
        // the counter has given out so far.
        auto art = qktest::MandantTestDb::Insert<TBaseMahnart>([&](TBaseMahnart& m) {
            m.fCode = 7;
            m.fFuer_Kunde = true;
            m.SBezeichnung(QStringLiteral("Gruppe sieben"));
            m.fMahnintervall_1 = 10;
            m.fMahnintervall_2 = 14;
            m.fLetzte_Mahnstufe = 3;
        });
        TBaseKonto k;
        // The second customer is moved into the new group, while the first keeps the kind from
        // SetUp. That way the filter has something to leave out.
        ASSERT_TRUE(OPLiesID(k, kunde2));
        TBaseKunde ku;
        ASSERT_TRUE(OPLiesID(ku, k.fKunde_Adresse_ID));
        ku.fMahnart_ID = art->fID;
        gebucht([&] { ku.GetPB()->Update(); });
    }
    kundenRechnung("R10", "100", fensterTag(4, 1));
    kundenRechnung("R20", "200", fensterTag(4, 2), 0, kunde2);
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrMahnungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ende31Mai(d);
        // No kind has code 9. The field empties itself, and the empty field then means no
        // restriction, so the typing error does not produce an empty list.
        tippe(d->edZahlart, QStringLiteral("9"));
        EXPECT_EQ(d->edZahlart->text(), QString());
        EXPECT_EQ(d->lbZahlartName->text(), QString());
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R10"), QStringLiteral("R20")}));
        // Turns back to the filter page, so the next code can be typed.
        taste(d->edBezeichnung, Qt::Key_F11);
        tippe(d->edZahlart, QStringLiteral("7"));
        EXPECT_EQ(d->edZahlart->text(), QStringLiteral("7"));
        // The name beside the field shows that the code was found.
        EXPECT_EQ(d->lbZahlartName->text(), QStringLiteral("Gruppe sieben"));
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R20")});
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A stored filter can be made only through its own dialog, and the box that applies it stays
// disabled until there is one. Switching the box off again has to bring the other invoices back
// without deleting the filter.
TEST_F(MahnwesenFenster, TheDunningPagesStoredFilterLeavesOutTheInvoicesItDoesNotTake)
{
    kundenRechnung("R10", "100", fensterTag(4, 1));
    kundenRechnung("R11", "200", fensterTag(4, 2));
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrMahnungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ende31Mai(d);
        EXPECT_FALSE(d->cbUseFilterM->isEnabled());
        QStringList seiten;
        // Types one condition, the item number from R11 to R11. The pages the filter dialog shows
        // are collected, so the title check proves that the dunning filter opened and not the one
        // for payments.
        filterTippen(ui, d->nbFilterM, {{{QStringLiteral("OP_Nummer"), QStringLiteral("R11"), QStringLiteral("R11")}}}, &seiten);
        EXPECT_EQ(seiten, QStringList {QStringLiteral("Mahnvorschlag-OP-Filter")});
        ASSERT_TRUE(d->cbUseFilterM->isEnabled());
        taste(d->cbUseFilterM, Qt::Key_Space);
        // The dunning page's box carries the general box along with it.
        EXPECT_TRUE(d->cbUseFilter->isChecked());
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R11")});
        taste(d->edBezeichnung, Qt::Key_F11);
        // With the box off the stored filter is ignored and R10 is listed again.
        taste(d->cbUseFilterM, Qt::Key_Space);
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R10"), QStringLiteral("R11")}));
        taste(d->lvJournalOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Insert);
}

// Deleting an applied run removes the run alone. That is different from undoing it, and the user
// is warned before being asked.
TEST_F(MahnwesenFenster, DeletingAPrintedRunWarnsThatTheLevelsStay)
{
    const int32_t gemahnt = kundenRechnung("E1", "100", fensterTag(4, 1));
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    vorschlagBauen(b, QStringLiteral("Mai"), [](TfmZahlungsverkehrD* d) { EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 1); });
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufVon(b, 0)));
    int32_t count = 0;
    ASSERT_TRUE(FZahlungsDialog::MahnstufenSetzen(zv, false, count));
    b->ReCalc(true);
    // The warning comes first, the question second. A proposal deleted in an earlier test brought
    // the question only.
    ui.services.ExpectMessage(QStringLiteral("Achtung: Beim Löschen werden die Mahnkennzeichen und das Mahndatum nicht zurückgesetzt! "
                                             "Dies kann zu unerwünschten Ergebnissen führen!"),
                              1);
    ui.services.ExpectMessage(QStringLiteral("Mahnung: 'Mai 31.05.2024' wirklich löschen?"), stammtest::kJa);
    taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
    // The invoice keeps level 1 although the run that gave it is gone, and there is no longer a
    // run to undo.
    EXPECT_EQ(stand(gemahnt), (MahnStand {1, msKeineSperre}));
}

// Even though a letter moves no money, the list of candidates asks for a house bank. Without one
// the editor stays on the filter page.
TEST_F(MahnwesenFenster, ADunningProposalNeedsAHouseBankToListItsCandidates)
{
    kundenRechnung("D1", "100", fensterTag(4, 1));
    TBaseHausbank hb;
    ASSERT_TRUE(OPLiesID(hb, hausbank));
    // Removes the house bank the base fixture created, so the client has none left.
    gebucht([&] { hb.GetPB()->Remove(); });
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrMahnungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ui.services.ExpectMessage(QStringLiteral("Bitte eine Hausbank anlegen!"), 1);
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgMahnung);
        taste(d->edBezeichnung, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Insert);
    // Closing with F12 left no empty run behind.
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
}

// The letters of two customers: the first on the run's settings, the second with a form and an
// output of its own for the early levels of its dunning kind.
class MahnbriefeFenster : public MahnwesenFenster {
protected:
    // Two forms and two customers, set up so that the choice shows in the result. The first
    // customer has no form of its own and takes the run's; the second has form 5 and a file as
    // output. Both owe one invoice of the same date, so the run holds one letter for each.
    void SetUp() override
    {
        MahnwesenFenster::SetUp();
        if (HasFatalFailure())
            return;
        // Form 1 is the proposed one and the dialog starts with it. Form 5 is used where a
        // customer or the user names it.
        vorgabeForm = mahnformular(1, true);
        eigeneForm = mahnformular(5, false);
        kunde2 = zweiterKunde();
        art2 = qktest::MandantTestDb::Insert<TBaseMahnart>([&](TBaseMahnart& m) {
                   m.fCode = ++mahnarten;
                   m.fFuer_Kunde = true;
                   m.fMahnintervall_1 = 10;
                   m.fMahnintervall_2 = 14;
                   m.fMahnintervall_3 = 14;
                   m.fLetzte_Mahnstufe = 3;
                   // Printing from level 5 on lies above the last level 3, so the limit is out of
                   // reach and the customer's own output applies. druckenAb lowers it where a case
                   // needs that.
                   m.fDrucken_ab_Mahnstufe = 5;
                   m.SMahnsperre_Nr(msKeineSperre);
               })->fID;
        zweiter([&](TBaseKunde& k, TBaseAdresse& a) {
            k.fMahnart_ID = art2;
            k.SMahnsperre_Nr(msKeineSperre);
            k.SLetztes_Mahndatum(fensterTag(4, 20));
            k.fMahnung_Formular_ID = eigeneForm;
            k.SAusgabe_Mahnung_Nr(dmDatei);
            a.SE_Mail(QStringLiteral("mahn@kunde2.at"));
        });
        erste = kundenRechnung("K1", "100", fensterTag(4, 1));
        zweite = kundenRechnung("K2", "200", fensterTag(4, 1), 0, kunde2);
    }
    // A client form of the dunning letters with the program's letter body.
    static int32_t mahnformular(int32_t code, bool vorschlag)
    {
        return BriefFormularAnlegen(MahnDruck::kMahnungen, code, fkMA, QStringLiteral("Mahnung %1").arg(code), vorschlag);
    }
    // The run's trial print from its print dialog, the customers' own forms ignored; the text of
    // the PDF it wrote.
    QString probedruckNachRunForm()
    {
        // The folder lives until the function ends, so the text is read from the file before both
        // disappear. The result is empty when the run list did not open.
        qktest::TempFolder ordner;
        const QString pdf = ordner.path() + QStringLiteral("/Briefe.pdf");
        // As long as this object exists, prints go into the file and the output dialog is not
        // needed.
        const TDruckInPdf datei(pdf);
        TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
        EXPECT_NE(b, nullptr);
        if (!b)
            return {};
        imDruckdialog(b, 2, [&](TfmZVDrucken* p) {
            QApplication::setActiveWindow(p->window());
            // The box is toggled by a key, so its state is checked first; otherwise a box already
            // set would be switched off.
            if (!p->cbIgnoriereStammformular->isChecked()) {
                p->cbIgnoriereStammformular->setFocus();
                QTest::keyClick(p->cbIgnoriereStammformular, Qt::Key_Space);
            }
            ui.services.ExpectMessage(QStringLiteral("Der Mahnvorschlag ist älter als 5 Tage!\r\nTrotzdem drucken?"), stammtest::kJa);
            taste(p->nbProbedruck, Qt::Key_Space);
            EXPECT_EQ(ui.services.Pending(), 0);
            // A trial print leaves the dialog open, so it has to be closed here before the editor
            // can go on.
            taste(p->nbSchliessen, Qt::Key_Space);
        });
        return qktest::PdfText(pdf);
    }
    // The second customer, its address and its dunning kind changed.
    void zweiter(const std::function<void(TBaseKunde&, TBaseAdresse&)>& aendern)
    {
        TBaseKunde k;
        // Customer and address are read anew on each call, so changes made by an earlier case are
        // the starting point of the next one.
        kundeVon(kunde2, k);
        TBaseAdresse a;
        ASSERT_TRUE(OPLiesID(a, k.fAdresse_ID));
        aendern(k, a);
        // Both records are written together, whichever of them the caller changed.
        gebucht([&] {
            k.GetPB()->Update();
            a.GetPB()->Update();
        });
    }
    void druckenAb(int16_t stufe)
    {
        // Changes the second customer's kind alone. The first customer has another kind and keeps
        // its output.
        TBaseMahnart m;
        ASSERT_TRUE(OPLiesID(m, art2));
        m.fDrucken_ab_Mahnstufe = stufe;
        gebucht([&] { m.GetPB()->Update(); });
    }
    // The account numbers of the letters in a printed file.
    static QStringList briefeIn(const QString& pdf)
    {
        // A file that was not written counts as one without letters, so callers can compare with
        // an empty list.
        if (!QFile::exists(pdf))
            return {};
        const QString text = qktest::PdfText(pdf);
        // The number has to be followed by " Kunde", the start of the customer's name. An account
        // number printed elsewhere in the file is not taken for a letter.
        QStringList r;
        for (const char* nr : {"20001", "20002"})
            if (text.contains(QRegularExpression(QStringLiteral("\\b") + QLatin1String(nr) + QStringLiteral(" Kunde"))))
                r << QLatin1String(nr);
        return r;
    }
    int32_t vorgabeForm = 0, eigeneForm = 0, kunde2 = 0, art2 = 0, erste = 0, zweite = 0;
};

// Asks directly for form, medium and printer of one letter and goes through the combinations of
// own form, own output, mail address and print level. Nothing is printed, so the run stays the
// same proposal for all cases.
TEST_F(MahnbriefeFenster, EachLetterTakesTheCustomersFormAndOutputOrTheRunsAndAnUnknownFormStopsThePrint)
{
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    std::vector<int32_t> zeilen;
    vorschlagBauen(b, QStringLiteral("Mai"), [&](TfmZahlungsverkehrD* d) { ASSERT_EQ(d->lvZahlOP->topLevelItemCount(), 2); });
    TZahlungsverkehr run;
    ASSERT_TRUE(OPLiesID(run, laufVon(b, 0)));
    // An empty second argument sets no filter, so the ids of both letters come back, the first
    // customer's before the second's.
    for (const int32_t id : MahnDruck::Briefzeilen(run, {}))
        zeilen.push_back(id);
    ASSERT_EQ(zeilen.size(), 2u);
    const int32_t zeile2 = zeilen[1];
    TFormular vorgabe;
    ASSERT_TRUE(OPLiesID(vorgabe, vorgabeForm));
    MahnDruck::TVorgaben v;
    // The defaults hold a pointer to the form record and no copy, so the record has to stay alive
    // as long as they are used.
    v.formular = &vorgabe;
    v.medium = dmDrucker;
    v.drucker = QStringLiteral("Vorgabedrucker");

    // The letter of the second customer dunns at level 1.
    const struct {
        const char* fall;
        bool eigeneForm;
        TDruckmedium ausgabe;
        const char* mail;
        // The letter is at level 1, so 5 keeps it below the print level and 1 reaches it. With the
        // level reached the letter goes to paper, and an own form meant for a file gives way to
        // the run's form, while one meant for the printer is kept.
        int16_t druckenAb;
        // True stands for the dialog's box that ignores the customers' own forms. It takes the own
        // output away as well, as the case with the file shows.
        bool immerVorgabe;
        bool mitEigener;
        TDruckmedium medium;
    } faelle[] = {
        {"own form, file, level below", true, dmDatei, "mahn@kunde2.at", 5, false, true, dmDatei},
        {"own form, file, level reached", true, dmDatei, "mahn@kunde2.at", 1, false, false, dmDrucker},
        {"own form, printer, level reached", true, dmDrucker, "mahn@kunde2.at", 1, false, true, dmDrucker},
        {"own form ignored", true, dmDatei, "mahn@kunde2.at", 5, true, false, dmDrucker},
        {"own form, e-mail", true, dmEMail, "mahn@kunde2.at", 5, false, true, dmEMail},
        {"own form, e-mail not plausible", true, dmEMail, "a@b.a", 5, false, true, dmDrucker},
        {"no own form, e-mail", false, dmEMail, "ab@cd.at", 5, false, false, dmEMail},
        {"no own form, e-mail, level reached", false, dmEMail, "ab@cd.at", 1, false, false, dmDrucker},
        {"no own form, e-mail starting with a dot", false, dmEMail, ".b@cd.at", 5, false, false, dmDrucker},
        {"no own form, file", false, dmDatei, "ab@cd.at", 5, false, false, dmDrucker},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // A form id of 0 means the customer has none. A file as output then counts for nothing and
        // the letter goes to the printer, whereas e-mail still works without an own form.
        zweiter([&](TBaseKunde& k, TBaseAdresse& a) {
            k.fMahnung_Formular_ID = f.eigeneForm ? eigeneForm : 0;
            k.SAusgabe_Mahnung_Nr(f.ausgabe);
            a.SE_Mail(QString::fromLatin1(f.mail));
        });
        druckenAb(f.druckenAb);
        const MahnDruck::TFormularIDItm fi = MahnDruck::FormularErmitteln(zeile2, v, f.immerVorgabe);
        EXPECT_EQ(fi.formularID, f.mitEigener ? eigeneForm : vorgabeForm);
        EXPECT_EQ(int(fi.medium), int(f.medium));
        // The forms name no printer of their own.
        EXPECT_EQ(fi.drucker, QStringLiteral("Vorgabedrucker"));
    }
    // The first customer has nothing of its own.
    const MahnDruck::TFormularIDItm fi1 = MahnDruck::FormularErmitteln(zeilen[0], v, false);
    // Neither form nor output is set for this customer, so both come from the run's defaults.
    EXPECT_EQ(fi1.formularID, vorgabeForm);
    EXPECT_EQ(int(fi1.medium), int(dmDrucker));

    // A run form whose code the client no longer has stops before anything prints.
    TFormular fehlt;
    // The record exists in memory only. Its code 7 belongs to neither of the two stored forms, so
    // looking it up has to fail.
    fehlt.Init();
    fehlt.fListen_ID = MahnDruck::kMahnungen;
    fehlt.fCode = 7;
    v.formular = &fehlt;
    TKonto konto;
    ASSERT_TRUE(OPLiesID(konto, kundeKto));
    // The message has to name code and customer, so the exception is caught and its text compared.
    // ADD_FAILURE reports the case in which no exception comes.
    try {
        MahnDruck::FormularErmitteln(zeilen[0], v, false);
        ADD_FAILURE() << "a letter without form";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Mahnformular mit Code 7 für Kunde ") + konto.IdText() + QStringLiteral(" nicht gefunden!"));
    }
}

// Runs the same two letters through the dialog in its three ways of grouping and then prints them
// finally. One job writes one file, so the files show how the letters were grouped.
TEST_F(MahnbriefeFenster, TheLettersPrintByCustomerOrInGroupsIntoNumberedFilesAndOnlyTheFinalPrintMovesTheLevels)
{
    qktest::TempFolder export_, ordner;
    // The former folder is saved when the guard is made, which is before the next line changes the
    // global, and is put back at the end.
    const auto ordnerZurueck = qScopeGuard([vorher = ProgExportOrdner] { ProgExportOrdner = vorher; });
    ProgExportOrdner = export_.path() + u'/';
    const QString pdf = ordner.path() + QStringLiteral("/Mahnung.pdf"), pdf2 = ordner.path() + QStringLiteral("/Mahnung2.pdf"),
                  pdf3 = ordner.path() + QStringLiteral("/Mahnung3.pdf"), pdf5 = ordner.path() + QStringLiteral("/Mahnung5.pdf");
    // Left from an earlier print: removed up to the first name that is missing.
    for (const QString& alt : {pdf, pdf2, pdf3, pdf5}) {
        // Creates empty files for the numbers 1, 2, 3 and 5. The print clears 1 to 3 and stops at
        // the missing 4, so Mahnung5.pdf is out of its reach.
        QFile f(alt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The hook reads this flag by reference. It is switched before the final print, because the
    // printer choice carries another caption there.
    bool probe = true;
    QString vorgeschlagen;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        // Fax and e-mail follow the customers only; a final print prints "laut Stamm.".
        EXPECT_FALSE(d.rbFax->isEnabled());
        EXPECT_FALSE(d.rbEMail->isEnabled());
        EXPECT_FALSE(d.cbSMTP->isEnabled());
        EXPECT_FALSE(d.btEinstellungen->isEnabled());
        EXPECT_EQ(d.rbDrucker->text(), probe ? QStringLiteral("&Drucker") : QStringLiteral("laut Stamm."));
        // The name the dialog proposes is kept before the test's own path replaces it; it is
        // compared with the run's file after the final print.
        vorgeschlagen = d.dateiname();
        d.rbDatei->click();
        d.rbPDF->click();
        d.edAdressierung->setText(pdf);
        return true;
    });
    const auto ohneHook = qScopeGuard([] { ListenDruck::SetDruckDialogHook({}); });
    const QString alter = QStringLiteral("Der Mahnvorschlag ist älter als 5 Tage!\r\nTrotzdem drucken?");

    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    const int32_t lauf = imDruckdialog(b, 2, [&](TfmZVDrucken* p) {
        EXPECT_EQ(p->fMahnung.edit->text(), QStringLiteral("1"));
        // Sets a box by key, and only if it is not yet in the wanted state. The assertion after it
        // makes sure the key reached the box.
        const auto setzen = [p](QCheckBox* c, bool an) {
            QApplication::setActiveWindow(p->window());
            if (c->isChecked() != an) {
                c->setFocus();
                QTest::keyClick(c, Qt::Key_Space);
            }
            ASSERT_EQ(c->isChecked(), an);
        };
        const struct {
            const char* fall;
            // Both boxes together decide the grouping: letters are joined when the box is on and
            // form and output agree. Ignoring the own forms is what makes the two letters agree
            // here.
            bool optimiert, ignorieren;
            // The accounts expected in the first and in the second file; an empty list means the
            // file must not exist or holds no letter.
            QStringList erste, zweite;
        } faelle[] = {
            // The second customer's own form is a group of its own.
            {"optimised", true, false, {"20001"}, {"20002"}},
            // One form for all: one job with both letters.
            {"optimised, own forms ignored", true, true, {"20001", "20002"}, {}},
            // One job per letter.
            {"one by one", false, true, {"20001"}, {"20002"}},
        };
        // The next case finds the files of the one before. The second case writes a single file,
        // so the empty result for Mahnung2.pdf also shows that the old one was cleared.
        for (const auto& c : faelle) {
            SCOPED_TRACE(c.fall);
            setzen(p->cbOptimiert, c.optimiert);
            setzen(p->cbIgnoriereStammformular, c.ignorieren);
            ui.services.ExpectMessage(alter, stammtest::kJa);
            taste(p->nbProbedruck, Qt::Key_Space);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(briefeIn(pdf), c.erste);
            EXPECT_EQ(briefeIn(pdf2), c.zweite);
            // Two letters never need a third file, and the one lying there from before has been
            // removed.
            EXPECT_FALSE(QFile::exists(pdf3));
            EXPECT_EQ(stand(erste), (MahnStand {0, msKeineSperre}));
            EXPECT_EQ(status(p->fuerZV()->fID), zsVorschlag);
        }
        // The file past the first gap stays.
        EXPECT_TRUE(QFile::exists(pdf5));

        // The final print proposes the run's file and moves the levels of both letters.
        probe = false;
        // Back to groups with the customers' own forms, so the final print makes two jobs. Both
        // have to be written before the levels move for both letters.
        setzen(p->cbOptimiert, true);
        setzen(p->cbIgnoriereStammformular, false);
        ui.services.ExpectMessage(alter, stammtest::kJa);
        taste(p->nbMahnen, Qt::Key_Space);
        EXPECT_EQ(vorgeschlagen, MahnDruck::Zieldatei(*p->fuerZV()));
        EXPECT_EQ(briefeIn(pdf), QStringList {QStringLiteral("20001")});
        EXPECT_EQ(briefeIn(pdf2), QStringList {QStringLiteral("20002")});
    });
    // Both invoices rise from 0 to 1, although their letters went into different files and were
    // printed with different forms.
    EXPECT_EQ(stand(erste), (MahnStand {1, msKeineSperre}));
    EXPECT_EQ(stand(zweite), (MahnStand {1, msKeineSperre}));
    EXPECT_EQ(status(lauf), zsCanUndo);
}

TEST_F(MahnbriefeFenster, AClientsLetterFormListsEachLettersItemsAndTheAccountsItemsTheRunDoesNotDun)
{
    // Not due by the end of May: open on the first customer's account, in no letter.
    kundenRechnung("K3", "80", fensterTag(5, 20));
    // A new form of the list starts from the letters' pipelines.
    {
        // Without options there is no run, yet the manager already knows its pipelines by name, so
        // a new form can be designed on them.
        std::unique_ptr<TPipelineMgr> neu(TPipelineFactory::CreatePipelineMgr(nullptr, MahnDruck::kMahnungen, nullptr));
        ASSERT_NE(neu, nullptr);
        for (const char* name : {"Mahnung", "Zahlungsverkehr", "ZahlungsverkehrZeile", "ZahlungsZeileDetail", "OP_Header"})
            EXPECT_NE(neu->PipelineByName(QLatin1String(name)), nullptr) << name;
    }
    // The run's form: a letter per line with its items and the account's items not dunned.
    {
        TFormular f;
        // Replaces the body of the form the run uses. The second customer's own form is left
        // alone, but the trial print ignores it.
        ASSERT_TRUE(OPLiesID(f, vorgabeForm));
        ListenDruck::SpeichereFormularBody(f, MahnbriefMitNichtGemahnten());
    }
    const QString text = probedruckNachRunForm();
    // Each letter names its customer and its item; the first customer's letter also the invoice
    // the run leaves undunned, never the dunned one a second time.
    for (const char* nr : {"20001", "20002"})
        EXPECT_TRUE(text.contains(QLatin1String(nr))) << nr;
    // A count of exactly 1 covers both mistakes: an item missing from its letter, and a dunned
    // item listed again among those not dunned.
    EXPECT_EQ(text.count(QStringLiteral("K1")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("K2")), 1);
    EXPECT_EQ(text.count(QStringLiteral("nicht gemahnt")), 1);
    EXPECT_EQ(text.count(QStringLiteral("K3")), 1);
    // K3 belongs to the first customer. Standing between K1 and K2, it is in the first letter and
    // not in the second.
    const qsizetype k3 = text.indexOf(QStringLiteral("K3"));
    EXPECT_LT(text.indexOf(QStringLiteral("K1")), k3);
    EXPECT_LT(k3, text.indexOf(QStringLiteral("K2"))) << "listed in the first customer's letter";
}

// A client's form of the dunning list writes each letter's dunned sum in words; the VAT return's
// functions are no names there.
TEST_F(MahnbriefeFenster, AClientsDunningListWritesTheDunnedSumsInWordsButKnowsNoVATFunctions)
{
    {
        // Takes the program's standard body and changes two of its components in memory, then
        // stores it as the client's form.
        std::unique_ptr<TPipelineMgr> liste = ReadFormBody(ReadFormFile(FindStandardForm(MahnDruck::kMahnungen)->file).body);
        TRComponent* betrag = liste->FindComponent(QStringLiteral("Betrag"));
        TRComponent* kunde = liste->FindComponent(QStringLiteral("Kunde"));
        ASSERT_TRUE(betrag && kunde);
        betrag->SetProp(QStringLiteral("DataField"), QStringLiteral("BetragAlsText(Mahnbetrag)"));
        // The number format is cleared because the field now returns words.
        betrag->SetProp(QStringLiteral("DisplayFormat"), QString());
        kunde->SetProp(QStringLiteral("DataField"), QStringLiteral("UVA_Detailtext('AT', 'U', 1)"));
        TFormular f;
        ASSERT_TRUE(OPLiesID(f, vorgabeForm));
        ListenDruck::SpeichereFormularBody(f, WriteFormBody(*liste));
    }
    const QString text = probedruckNachRunForm();
    // The list writes a sum per letter, 100 and 200, and not one for the run.
    EXPECT_TRUE(text.contains(QStringLiteral("Einhundert"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zweihundert"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("BetragAlsText"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Unbekannte Variable")) && text.contains(QStringLiteral("UVA_Detailtext"))) << text.toStdString();
}

// Each field opens another chooser with F4 and takes over the row chosen there. A chooser left
// with Escape must leave the field as it was.
TEST_F(MahnbriefeFenster, TheDialogsFormAccountsAndRepresentativeAreChosenInTheirListsWithF4)
{
    qktest::MandantTestDb::Insert<TBaseVertreter>([](TBaseVertreter& v) {
        v.fCode = 7;
        v.SMatchcode(QStringLiteral("MAIER"));
    });
    // The chooser's rows moved to with the keys, then Enter.
    const auto zeileWaehlen = [](TFormBase* f, const std::function<bool(QTreeWidgetItem*)>& gesucht) {
        // Works for the various choosers because they share the browse base class. A dialog of
        // another kind gives a null pointer and stops here.
        auto* b = dynamic_cast<TFormCustomBrowse*>(f);
        ASSERT_NE(b, nullptr);
        QApplication::setActiveWindow(f);
        b->lvData->setFocus();
        QTest::keyClick(b->lvData, Qt::Key_Home);
        // Moves down from the first row until the wanted one is current. The number of steps is
        // limited by the number of rows, so a missing row ends in the assertion below and not in
        // an endless loop.
        for (int i = 0; i < b->lvData->topLevelItemCount() && !gesucht(b->lvData->currentItem()); ++i)
            QTest::keyClick(b->lvData, Qt::Key_Down);
        ASSERT_TRUE(gesucht(b->lvData->currentItem()));
        QTest::keyClick(b->lvData, Qt::Key_Return);
    };
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(b, nullptr);
    imDruckdialog(b, 2, [&](TfmZVDrucken* p) {
        // The dunning forms of the client: form 5 chosen.
        QStringList formen;
        ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* f) {
            auto* fb = static_cast<TfmFormularB*>(f);
            // The names are collected before a row is chosen, because the choice closes the
            // chooser.
            for (int i = 0; i < fb->lvData->topLevelItemCount(); ++i)
                formen << fb->lvData->topLevelItem(i)->text(3);
            zeileWaehlen(f, [](QTreeWidgetItem* it) { return it && it->text(3) == QStringLiteral("Mahnung 5"); });
        });
        // The chooser took the activation, so the dialog is made active again before the next F4;
        // the key would otherwise miss its field.
        QApplication::setActiveWindow(p->window());
        taste(p->fMahnung.edit, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        formen.sort();
        // Exactly the two forms made in SetUp appear, so forms of other lists are not offered.
        EXPECT_EQ(formen, (QStringList {QStringLiteral("Mahnung 1"), QStringLiteral("Mahnung 5")}));
        EXPECT_EQ(p->fMahnung.edit->text(), QStringLiteral("5"));
        EXPECT_EQ(p->fMahnung.name->text(), QStringLiteral("Mahnung 5"));
        // Opened again, the list stands on the form chosen; Escape keeps it.
        ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* f) {
            auto* fb = static_cast<TfmFormularB*>(f);
            // The chooser opens with the form from the field as its current row, found by the code
            // typed there.
            ASSERT_NE(fb->lvData->currentItem(), nullptr);
            EXPECT_EQ(fb->lvData->currentItem()->text(3), QStringLiteral("Mahnung 5"));
            QApplication::setActiveWindow(f);
            QTest::keyClick(fb->lvData, Qt::Key_Escape);
        });
        QApplication::setActiveWindow(p->window());
        taste(p->fMahnung.edit, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(p->fMahnung.edit->text(), QStringLiteral("5"));

        // The customers' account search: the chosen row's number, and "bis:" follows.
        ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [&](TFormBase* f) {
            // The account number is trimmed before the comparison, because the list may pad it.
            zeileWaehlen(f, [](QTreeWidgetItem* it) { return it && it->text(1).trimmed() == QStringLiteral("20002"); });
        });
        QApplication::setActiveWindow(p->window());
        taste(p->edVonKonto, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(p->edVonKonto->text(), QStringLiteral("20002"));
        EXPECT_EQ(p->edBisKonto->text(), QStringLiteral("20002"));

        // The representative by number, its matchcode beside it.
        ui.services.ExpectModal(QStringLiteral("fmVertreterB"), [&](TFormBase* f) {
            // There is a single representative, so the first row will do.
            zeileWaehlen(f, [](QTreeWidgetItem* it) { return it != nullptr; });
        });
        QApplication::setActiveWindow(p->window());
        taste(p->edVertreter, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(p->edVertreter->text(), QStringLiteral("7"));
        EXPECT_EQ(p->lbVertreterMatchcode->text(), QStringLiteral("MAIER"));
        taste(p->nbSchliessen, Qt::Key_Space);
    });
}

// Checks the rules behind the letters without a window or a client database: which mail addresses
// count as plausible, which letters are joined into a job, and how the next file name is formed.
TEST(MahnDruckRegeln, PlausibleAddressesGroupsAndFileNames)
{
    const struct {
        const char* adresse;
        bool gueltig;
    } adressen[] = {{"a@b.at", true}, {"ab@cd.at", true}, {"a@b.a", false}, {"@ab.at", false},
                    {".a@b.at", false}, {"ab@cd.", false}, {"ab@cd.e", false}, {"abcdef", false}};
    for (const auto& a : adressen)
        EXPECT_EQ(MahnDruck::EMailGueltig(QString::fromLatin1(a.adresse)), a.gueltig) << a.adresse;

    // Three printer letters of one form and printer and one e-mail letter: one group of three.
    using MahnDruck::TFormularIDItm;
    // Seven letters: the first, third and fifth agree in form, medium and printer and make one
    // group. The file letter and the one for printer Q stand alone. The e-mail and the fax letter
    // join no group, as those go out one by one.
    const std::vector<TFormularIDItm> briefe = {{3, dmDrucker, QStringLiteral("P"), 1},
                                                {3, dmEMail, QStringLiteral("P"), 1},
                                                {3, dmDrucker, QStringLiteral("P"), 1},
                                                {4, dmDatei, QStringLiteral("P"), 1},
                                                {3, dmDrucker, QStringLiteral("P"), 1},
                                                {3, dmDrucker, QStringLiteral("Q"), 1},
                                                {4, dmFax, QStringLiteral("P"), 1}};
    const std::vector<TFormularIDItm> gruppen = MahnDruck::FormularIDsErmitteln(briefe);
    ASSERT_EQ(gruppen.size(), 3u);
    // The groups come in the order in which their first letter appears, so the file letter's group
    // stands before that of printer Q. The counts 3 + 1 + 1 make five of the seven letters.
    const struct {
        int32_t form;
        TDruckmedium medium;
        const char* drucker;
        int anzahl;
    } erwartet[] = {{3, dmDrucker, "P", 3}, {4, dmDatei, "P", 1}, {3, dmDrucker, "Q", 1}};
    for (size_t i = 0; i < gruppen.size(); ++i) {
        EXPECT_EQ(gruppen[i].formularID, erwartet[i].form) << i;
        EXPECT_EQ(int(gruppen[i].medium), int(erwartet[i].medium)) << i;
        EXPECT_EQ(gruppen[i].drucker, QLatin1String(erwartet[i].drucker)) << i;
        EXPECT_EQ(gruppen[i].anzahl, erwartet[i].anzahl) << i;
    }

    // A number at the end of the name is raised by one, and a name without one gets a 2. In
    // "MA0531_1" just the digits after the underscore count, so the date part stays. "M9" becomes
    // "M10", so the name may grow, and a name without an extension is handled alike.
    const struct {
        const char* name;
        const char* naechster;
    } namen[] = {{"/x/MA0531_1.pdf", "/x/MA0531_2.pdf"}, {"/x/Mahnung.pdf", "/x/Mahnung2.pdf"}, {"/x/Mahnung2.pdf", "/x/Mahnung3.pdf"},
                 {"/x/M9.pdf", "/x/M10.pdf"}, {"/x/Liste", "/x/Liste2"}};
    for (const auto& n : namen)
        EXPECT_EQ(MahnDruck::NaechsterDateiname(QString::fromLatin1(n.name)), QString::fromLatin1(n.naechster)) << n.name;
}

} // namespace
