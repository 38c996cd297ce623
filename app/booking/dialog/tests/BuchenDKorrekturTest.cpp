// Correcting and deleting saved bookings from the booking dialog's journal list: a voucher taken
// back loses its lines (with their movements and open items) and comes back into the fields, and
// saving books it again under its header; a deletion removes it whole; refusals and failures
// leave the books as they were.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "app/booking/dialog/FBuchenDJournal.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>

#include <set>

namespace {

class BuchenDKorrektur : public BuchenD {
protected:
    // A tax-only line on the input-tax account against a dollar customer: 25 USD at 1.25 = 20 EUR.
    void bkDollarSteuerzeile()
    {
    steuerStammdaten();
    kursSaetze(usd, 1.25, 1.25);
    buchenDKundeAendern([&](TBaseKunde& ku) { ku.fWaehrung_1_ID = usd; });
    oeffnen();
    felderTippen({"15032024", "1", "R1", "2500", "20001"});
    ASSERT_TRUE(dialog->isNurSteuer);
    buchenDUeberschreiben(dialog, TfmBuchenD::ZweiteZeile(dialog->beBrutto), QStringLiteral("25"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    felderTippen({"Steuer"});
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    }
    // Selects row i of the list by click and double-clicks it.
    void bkDoppelklick(int i)
    {
        QTreeWidget* lv = dialog->lvJournal;
        QTreeWidgetItem* item = lv->topLevelItem(i);
        ASSERT_NE(item, nullptr);
        lv->scrollToItem(item);
        const QPoint p = lv->visualItemRect(item).center();
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    // A payment-proposal movement of its own on an open item.
    int32_t bkVorschlag(int32_t op)
    {
        int32_t id = 0;
        gebucht([&] {
            TOPBewegung b;
            b.Init();
            b.fOPHeader_ID = op;
            b.SZahlungsstatus_Nr(zsVorschlag);
            b.GetPB()->Insert();
            id = b.fID;
        });
        return id;
    }
    // A menu command, every dialog it was to show shown.
    void bkBefehl(QAction* befehl)
    {
        befehl->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // "&lösche diese Zeile" by its key on the list's selected row, every dialog it was to show shown.
    void bkLoeschen()
    {
        dialog->lvJournal->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), dialog->lvJournal);
        buchenDTaste(dialog, Qt::Key_Delete);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    void bkAuswaehlen(int i)
    {
        dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(i));
        QApplication::processEvents();
    }
    static int32_t bkKopfID()
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.GetPB()->First();
        return h.GetPB()->status() == 0 ? int32_t(h.fID) : 0;
    }
    static Currency bkUmsatz(int32_t konto, bool soll)
    {
        Currency summe;
        TBaseSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (s.fKonto_ID == konto)
                summe += Currency(soll ? s.fSoll_Umsatz : s.fHaben_Umsatz);
        return summe;
    }
    static const QString& bkFrageKorrektur()
    {
        static const QString t = QStringLiteral(
            "Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) gelöscht!\r\nBuchung korrigieren?");
        return t;
    }
};

TEST_F(BuchenDKorrektur, CorrectedVoucherComesBackIntoTheFieldsAndIsBookedAgainUnderItsHeader)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    const int32_t kopf = bkKopfID();
    ASSERT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 2, 2, 0}));
    ASSERT_EQ(dialog->PruefSumme(), C("120.50"));

    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkDoppelklick(0);
    EXPECT_EQ(ui.services.Pending(), 0);

    // The lines are gone, the header stays; the values stand in the fields.
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 0, 0, 0, 0}));
    EXPECT_EQ(bkKopfID(), kopf);
    EXPECT_TRUE(dialog->IstKorrektur());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung - KORREKTUR"));
    EXPECT_EQ(dialog->nbDeleteNeu->text(), QStringLiteral("&Löschen"));
    EXPECT_EQ(dialog->ChangeLevel(), clChanged);
    EXPECT_EQ(dialog->edBelegdatum->text(), QStringLiteral("15.03.2024"));
    EXPECT_EQ(dialog->edBelegart->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("R100"));
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("2800"));
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4000"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120.50"));
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Miete"));
    EXPECT_EQ(dialog->PruefSumme(), Currency());
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);

    // The amount corrected and saved along the fields.
    buchenDUeberschreiben(dialog, buchenDZeile(dialog->beBrutto), QStringLiteral("99,10"));
    for (int i = 0; i < 4 && QApplication::focusWidget() != dialog->edBelegdatum; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 2, 2, 0}));
    EXPECT_EQ(bkKopfID(), kopf);
    EXPECT_EQ(bkUmsatz(bank, true), C("99.10"));
    EXPECT_EQ(bkUmsatz(erloes, false), C("99.10"));
    EXPECT_FALSE(dialog->IstKorrektur());
    EXPECT_EQ(dialog->PruefSumme(), C("99.10"));
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
}

// A voucher taken back keeps the entry kind it was typed in: a net line comes back in net entry
// with its amounts, and is stored as net again; a gross line stays gross.
TEST_F(BuchenDKorrektur, ACorrectedVoucherKeepsItsEntryKind)
{
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    const auto gespeicherteArt = [] {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.GetPB()->First();
        return z.GetPB()->status() == 0 ? z.LEingabeart_Nr() : TBetrageingabe(-1);
    };
    for (const TBetrageingabe art : {eaNetto, eaBrutto}) {
        SCOPED_TRACE(art == eaNetto ? "net" : "gross");
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        felderTippen({"15032024", "1", art == eaNetto ? "N1" : "B1", "7000", "2800"});
        if (art == eaNetto)
            buchenDKurzwahl(dialog, Qt::Key_N);
        ASSERT_EQ(dialog->Eingabeart(), art);
        buchenDZeile(art == eaNetto ? dialog->beNetto : dialog->beBrutto)->setFocus();
        QApplication::processEvents();
        buchenDTippen(dialog, QString::fromLatin1(art == eaNetto ? "100" : "120"));
        for (int i = 0; i < 4 && QApplication::focusWidget() != dialog->edText; ++i)
            buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
        felderTippen({"Ware"});
        ASSERT_EQ(buchenDBestand().zeilen, 1);
        ASSERT_EQ(gespeicherteArt(), art);

        ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
        bkDoppelklick(0);
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(dialog->IstKorrektur());
        EXPECT_EQ(dialog->Eingabeart(), art);
        EXPECT_EQ(dialog->miNettoEingabe->isChecked(), art == eaNetto);
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("100"));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C("20"));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120"));
        // The amount of the entry kind shows as typed, the other one as derived.
        auto abgeleitet = [](TBetragEingabeComp* be) {
            return buchenDZeile(be)->palette().color(QPalette::Text) == TfmBuchenD::FarbeAbgeleitet();
        };
        EXPECT_EQ(abgeleitet(dialog->beNetto), art != eaNetto);
        EXPECT_EQ(abgeleitet(dialog->beBrutto), art == eaNetto);

        QTest::mouseClick(dialog->edText, Qt::LeftButton);
        buchenDTaste(dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog->IstKorrektur());
        ASSERT_EQ(buchenDBestand().zeilen, 1);
        EXPECT_EQ(gespeicherteArt(), art);
        // The next voucher is typed on its own: the one line of this one goes.
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie diese Buchung löschen?"), mrYes);
        bkAuswaehlen(0);
        bkLoeschen();
        ASSERT_EQ(buchenDBestand().zeilen, 0);
    }
}

// A voucher booked at a rate other than its account's comes back at that rate, and keeps it
// while the bookkeeper passes through its accounts; another account brings its own rate.
TEST_F(BuchenDKorrektur, ACorrectedVoucherKeepsItsBookedRateUntilAnotherAccountIsChosen)
{
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    steuerKonto("7100", maVorsteuer, false);
    oeffnen();
    const auto satz = [&] { return dialog->edMwstP->text().replace(u',', u'.').toDouble(); };
    tippen({"15032024", "1", "R1", "7000", "2800", "110", "Ware", "10"});
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkDoppelklick(0);
    ASSERT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(dialog->IstKorrektur());
    EXPECT_DOUBLE_EQ(satz(), 10.0);
    for (QLineEdit* feld : {dialog->edSoll, dialog->edHaben}) {
        QTest::mouseClick(feld, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), feld);
        buchenDTaste(dialog, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(satz(), 10.0);
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C("10"));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("110"));
    }
    // Another account proposes its own rate.
    buchenDUeberschreiben(dialog, dialog->edSoll, QStringLiteral("7100"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(satz(), 20.0);
    EXPECT_EQ(dialog->Eingabeart(), eaBrutto);
}

// The corrected line keeps its record: its row in the list takes the colour of its new sides.
TEST_F(BuchenDKorrektur, ACorrectedLineIsColouredForItsNewSides)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "4000", "2800", "120", "Miete"});
    QTreeWidget* lv = dialog->lvJournal;
    ASSERT_EQ(lv->topLevelItemCount(), 1);
    EXPECT_EQ(lv->topLevelItem(0)->background(jsNetto).color(), TfmBuchenD::FarbeAusgabe());
    const int32_t zeile = lv->topLevelItem(0)->data(0, kBuchenDRolleZeile).toInt();

    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkDoppelklick(0);
    ASSERT_TRUE(dialog->IstKorrektur());
    QTest::mouseClick(dialog->nbChangeSollHaben, Qt::LeftButton);
    ASSERT_EQ(dialog->edSoll->text(), QStringLiteral("2800"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->IstKorrektur());
    ASSERT_EQ(lv->topLevelItemCount(), 1);
    ASSERT_EQ(lv->topLevelItem(0)->data(0, kBuchenDRolleZeile).toInt(), zeile) << "the same line";
    EXPECT_EQ(lv->topLevelItem(0)->background(jsNetto).color(), TfmBuchenD::FarbeEinnahme());
}

// A tax-only line against a dollar customer comes back in dollars at its rate (its VAT input is in
// euro): saved again, it books the same euro and dollar amounts.
TEST_F(BuchenDKorrektur, AForeignTaxOnlyLineComesBackWithItsCurrencyParts)
{
    ASSERT_NO_FATAL_FAILURE(bkDollarSteuerzeile());
    const auto kunde = [&] {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKonto_ID == kundeKto)
                return std::pair {Currency(m.fNetto_KB) + Currency(m.fMwst_KB), Currency(m.fNetto_KB_Fremd) + Currency(m.fMwst_KB_Fremd)};
        return std::pair {Currency(), Currency()};
    };
    const auto vorher = kunde();
    ASSERT_EQ(vorher, std::pair(C("20"), C("25")));

    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkDoppelklick(0);
    ASSERT_TRUE(dialog->IstKorrektur());
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("20")) << "the euro amount, not the dollars as euro";
    EXPECT_EQ(buchenDFeld(TfmBuchenD::ZweiteZeile(dialog->beBrutto)), C("25"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->IstKorrektur());
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(kunde(), vorher);
}

// The base of a corrected foreign tax-only line follows its dollars at the voucher's rate, not
// each part on its own: 25 USD (20 EUR) at 30 % is a base of 83.33 USD, at 1.25 that is 66.66 EUR
// (multiplying the euro part alone would give 66.67).
TEST_F(BuchenDKorrektur, AForeignTaxOnlyLinesBaseFollowsItsOwnCurrencyAtTheRate)
{
    ASSERT_NO_FATAL_FAILURE(bkDollarSteuerzeile());

    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkDoppelklick(0);
    ASSERT_TRUE(dialog->IstKorrektur());
    ASSERT_NO_FATAL_FAILURE(buchenDUeberschreiben(dialog, dialog->edMwstP, QStringLiteral("30")));
    buchenDTaste(dialog, Qt::Key_Tab);
    const struct {
        const char* feld;
        TBetragEingabeComp* be;
        const char *euro, *dollar;
    } erwartet[] = {{"VAT", dialog->beMwst, "20", "25"}, {"net", dialog->beNetto, "66.66", "83.33"},
                    {"gross", dialog->beBrutto, "86.66", "108.33"}};
    for (const auto& e : erwartet) {
        SCOPED_TRACE(e.feld);
        EXPECT_EQ(e.be->Betrag().LBetragInland(), C(e.euro));
        EXPECT_EQ(e.be->Betrag().InternBetragF(), C(e.dollar));
        EXPECT_EQ(buchenDFeld(buchenDZeile(e.be)), C(e.euro));
    }
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->IstKorrektur());
    // The tax account books the base and the tax as the dialog showed them.
    const int32_t steuer = steuerSammelKonto(maVorsteuer);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    int gefunden = 0;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fKonto_ID == steuer) {
            ++gefunden;
            EXPECT_EQ(int32_t(m.fWaehrung_1_ID), usd);
            EXPECT_EQ(Currency(m.fNetto_KB), C("66.66"));
            EXPECT_EQ(Currency(m.fNetto_KB_Fremd), C("83.33"));
            EXPECT_EQ(Currency(m.fMwst_KB), C("20"));
            EXPECT_EQ(Currency(m.fMwst_KB_Fremd), C("25"));
        }
    EXPECT_EQ(gefunden, 1);
}

TEST_F(BuchenDKorrektur, AnsweringNoOrAnUnfinishedEntryLeavesTheVoucherAsItIs)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    const BuchenDBestand vorher = buchenDBestand();

    ui.services.ExpectMessage(bkFrageKorrektur(), mrNo);
    bkDoppelklick(0);
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(dialog->IstKorrektur());

    // Something typed and not saved: another booking is not taken.
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTippen(dialog, QStringLiteral("x"));
    ASSERT_EQ(dialog->ChangeLevel(), clChanged);
    ui.services.ExpectMessage(QStringLiteral("Bitte begonnene Buchung zuerst speichern oder abbrechen!"), mrOk);
    bkDoppelklick(0);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(dialog->IstKorrektur());
    EXPECT_NE(QApplication::focusWidget(), dialog->lvJournal);
}

TEST_F(BuchenDKorrektur, RefusalsLeaveTheBooksUnchanged)
{
    const struct {
        const char* fall;
        std::function<void(TBaseJournalHeader&, TBaseJournalZeile&)> aendern;
        const char* meldung;
    } faelle[] = {
        {"payments exist", [](TBaseJournalHeader& h, TBaseJournalZeile&) {
             h.fVerarbeitbar = 3;
             h.GetPB()->Update();
         },
         "Buchung kann nicht korrigiert oder gelöscht werden, da bereits Zahlungen existieren!"},
        {"made by the invoice module", [](TBaseJournalHeader& h, TBaseJournalZeile&) {
             TBaseEAOPHeader r;
             r.Init();
             r.fJouHead_ID = h.fID;
             r.GetPB()->Insert();
         },
         "Buchung kann nicht korrigiert oder gelöscht werden, da sie mit dem Rechnungsmodul erstellt wurde!"},
        {"automatic open-item rebooking", [](TBaseJournalHeader&, TBaseJournalZeile& z) {
             z.SBuchungstext(QStringLiteral("autom. Buchung für OP-Ausgleich R1"));
             z.GetPB()->Update();
         },
         "Automatische Buchung für nachträglichen OP-Ausgleich kann nur gelöscht aber nicht korrigiert werden."},
        {"line taken meanwhile", [](TBaseJournalHeader&, TBaseJournalZeile& z) {
             z.GetPB()->Remove();
         },
         "Die Buchung wird gerade korrigiert!"},
        {"voucher deleted meanwhile", [](TBaseJournalHeader& h, TBaseJournalZeile&) {
             TJournalHeader j;
             j.SetKeyID(h.fID);
             j.GetPB()->Curr();
             j.GetPB()->Remove();
         },
         "Die Buchung wurde gelöscht!"},
    };
    oeffnen();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
        ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
        bkAuswaehlen(0);
        gebucht([&] {
            TBaseJournalHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            h.GetPB()->First();
            TBaseJournalZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.GetPB()->First();
            f.aendern(h, z);
        });
        const BuchenDBestand vorher = buchenDBestand();
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        bkBefehl(dialog->miKorrigiereZeile);
        EXPECT_EQ(buchenDBestand(), vorher);
        EXPECT_FALSE(dialog->IstKorrektur());
        // Clean books for the next case.
        gebucht([] {
            TBaseEAOPHeader r;
            r.GetPB()->SetStatusFilter({4, 9});
            for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->First())
                r.GetPB()->Remove();
            TJournalHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->First())
                h.GetPB()->Remove();
        });
        dialog->UpdateListView(true, 0);
    }
}

TEST_F(BuchenDKorrektur, CorrectingAnInvoiceRemovesItsOpenItemAndSavingCreatesItAgain)
{
    oeffnen();
    tippen({"15032024", "1", "R7", "20001", "4000", "240", "Ware"});
    const BuchenDBestand vorher = buchenDBestand();
    ASSERT_EQ(vorher.ops, 1);
    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkDoppelklick(0);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 0, 0, 0, 0}));
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    buchenDTaste(dialog, Qt::Key_Return);
    for (int i = 0; i < 12 && QApplication::focusWidget() != dialog->edBelegdatum; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_EQ(bkUmsatz(kundeKto, true), C("240"));
}

// A correction abandoned removes the voucher: by Cancel; by "&Löschen" outside the list, which
// waits for a booking in the list like "Ko&rrigieren".
TEST_F(BuchenDKorrektur, CancellingTheCorrectionRemovesTheVoucher)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkDoppelklick(0);
    ASSERT_TRUE(dialog->IstKorrektur());
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->nbDeleteNeu->isEnabled()) << "no booking in the list";
    ui.services.ExpectMessage(QStringLiteral("Korrektur wirklich abbrechen?\r\nDamit wird die gesamte Buchung gelöscht!"), mrYes);
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->IstKorrektur());
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung"));

    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    tippen({"16032024", "1", "R101", "2800", "4000", "80", "Strom"});
    tippen({"17032024", "1", "R102", "2800", "4000", "30", "Porto"});
    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkDoppelklick(1);
    ASSERT_TRUE(dialog->IstKorrektur());
    ASSERT_TRUE(dialog->nbDeleteNeu->isEnabled());
    ASSERT_NE(QApplication::focusWidget(), dialog->lvJournal);
    ui.services.ExpectMessage(QStringLiteral("Korrektur wirklich abbrechen?\r\nDamit wird die gesamte Buchung gelöscht!"), mrYes);
    dialog->nbDeleteNeu->click();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->IstKorrektur());
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    EXPECT_EQ(h.LBelegnummer().trimmed(), QStringLiteral("R101"));
}

// "&lösche aktuelle Buchung" deletes the booking under correction, never the one the list's cursor
// happens to stand on: outside a correction it cannot be chosen; a whole voucher taken back goes
// with the correction after its question.
TEST_F(BuchenDKorrektur, DeletingTheCurrentBookingActsOnlyOnTheVoucherUnderCorrection)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    tippen({"16032024", "1", "R101", "2800", "4000", "80", "Strom"});
    ASSERT_EQ(buchenDBestand().koepfe, 2);
    bkAuswaehlen(0);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    EXPECT_FALSE(buchenDMenueWahl(dialog, dialog->miLoescheBuchung));
    EXPECT_TRUE(dialog->miLoescheBuchung->isVisible());
    EXPECT_EQ(buchenDBestand().koepfe, 2);

    // R101 taken back whole, the list's cursor then put on R100.
    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkDoppelklick(1);
    ASSERT_TRUE(dialog->IstKorrektur());
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
    // "&Löschen" in the list deletes as "&lösche diese Zeile": not another voucher while correcting.
    bkAuswaehlen(0);
    dialog->lvJournal->setFocus();
    QApplication::processEvents();
    ui.services.ExpectMessage(QStringLiteral("Korrektur bzw. Splitt muß zuerst beendet werden!"), mrOk);
    dialog->nbDeleteNeu->click();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, 2);
    ASSERT_TRUE(dialog->IstKorrektur());
    dialog->edText->setFocus();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), dialog->lvJournal);
    ui.services.ExpectMessage(QStringLiteral("Korrektur wirklich abbrechen?\r\nDamit wird die gesamte Buchung gelöscht!"), mrYes);
    EXPECT_TRUE(buchenDMenueWahl(dialog, dialog->miLoescheBuchung));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->IstKorrektur());
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    EXPECT_EQ(h.LBelegnummer().trimmed(), QStringLiteral("R100"));
    EXPECT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(dialog->PruefSumme(), C("120.50"));
}

TEST_F(BuchenDKorrektur, DeletingAOneLineVoucherAsksWithAccountsAndGross)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    ASSERT_EQ(dialog->PruefSumme(), C("120.50"));
    bkAuswaehlen(0);
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.GetPB()->First();
    const QString frage = QStringLiteral("Wollen Sie diese Buchung löschen?\r\n\r\nAR R100:    2800 / 4000      ")
        + z.LBrutto().trimmed() + QStringLiteral("\r\nMiete");
    ui.services.ExpectMessage(frage, IDNO);
    bkLoeschen();
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 2, 2, 0}));

    ui.services.ExpectMessage(frage, IDYES);
    bkLoeschen();
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
    EXPECT_EQ(bkUmsatz(bank, true), Currency());
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->PruefSumme(), Currency());
}

// What a voucher added to the check sum is what its correction and its deletion take out again: a
// purchase whose input tax carries the output tax beside it (reverse charge) counts by its net
// amount, a tax-only line by its VAT. Taken back, both show the amounts they were typed with.
TEST_F(BuchenDKorrektur, ACorrectionOrDeletionTakesOutOfTheCheckSumWhatTheVoucherAddedToIt)
{
    steuerStammdaten();
    // The home purchase's input tax carries the output tax beside it.
    lieferartWAendern([&](TBaseLieferartBestimmung& b) { b.fGG_UVA_Detail_ID = uvaUmsatzsteuer; });
    steuerKonto("7000", maVorsteuer, false);
    kontoVon(einfuhrSammelkonto("2510", false));
    const struct {
        const char* konto;
        const char* betrag;
        const char* summe;
        bool gegenUVA;
        const char *netto, *mwst, *brutto;
    } faelle[] = {{"7000", "120", "120", true, "120", "24", "144"}, {"2510", "20", "20", false, "0", "20", "20"}};
    oeffnen();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.konto);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        for (const char* feld : {"15032024", "1", "R100", f.konto, "2800"}) {
            buchenDTippen(dialog, QString::fromLatin1(feld));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        buchenDTippen(dialog, QString::fromLatin1(f.betrag));
        for (int i = 0; i < 6 && QApplication::focusWidget() != dialog->edText; ++i)
            buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
        buchenDTippen(dialog, QStringLiteral("Einkauf"));
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(buchenDBestand().koepfe, 1);
        TJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.GetPB()->First();
        ASSERT_EQ(z.GetPB()->status(), 0);
        ASSERT_NE(z.FastSollKontoRec(), nullptr);
        ASSERT_EQ(bool(z.FastSollKontoRec()->fMitGegenUVADetail), f.gegenUVA);
        ASSERT_EQ(dialog->PruefSumme(), C(f.summe));

        ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
        bkDoppelklick(0);
        ASSERT_TRUE(dialog->IstKorrektur());
        EXPECT_EQ(dialog->PruefSumme(), Currency());
        // The amounts come back as they were typed, not derived anew from the stored gross.
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C(f.netto));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C(f.mwst));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C(f.brutto));
        // Enter through the fields from the date saves the voucher again.
        buchenDTaste(dialog, Qt::Key_Return);
        for (int i = 0; i < 12 && QApplication::focusWidget() != dialog->edBelegdatum; ++i)
            buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_FALSE(dialog->IstKorrektur());
        EXPECT_EQ(dialog->PruefSumme(), C(f.summe));

        bkAuswaehlen(0);
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie diese Buchung löschen?"), IDYES);
        bkLoeschen();
        EXPECT_EQ(buchenDBestand().koepfe, 0);
        EXPECT_EQ(dialog->PruefSumme(), Currency());
    }
}

TEST_F(BuchenDKorrektur, DeletingAVoucherOfSeveralLinesAsksForTheWholeBooking)
{
    belegGespeichert("S1", {{bank, erloes, "10"}, {bank, erloes, "20"}});
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 2);
    bkAuswaehlen(1);
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie die gesamte Buchung löschen?\r\n\r\n") + h.IdText() + QStringLiteral("\r\n"),
                              IDYES);
    bkLoeschen();
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
}

TEST_F(BuchenDKorrektur, AFailureWhileDeletingLeavesTheWholeVoucher)
{
    oeffnen();
    tippen({"15032024", "1", "R7", "20001", "4000", "240", "Ware"});
    const BuchenDBestand vorher = buchenDBestand();
    ASSERT_EQ(vorher.ops, 1);
    bkAuswaehlen(0);
    // The balance check that runs while deleting refuses the second account.
    int konten = 0;
    JournalKontoSaldoPruefen = [&](TKonto&) {
        if (++konten == 2)
            throw EValidationViolation(QStringLiteral("Saldo darf nicht negativ werden"));
    };
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie diese Buchung löschen?"), IDYES);
    ui.services.ExpectMessage(QStringLiteral("Saldo darf nicht negativ werden"), mrOk);
    bkLoeschen();
    EXPECT_GE(konten, 2);
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_EQ(bkUmsatz(kundeKto, true), C("240"));
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
    EXPECT_EQ(dialog->PruefSumme(), C("240"));
}

TEST_F(BuchenDKorrektur, AnOpenItemOnAPaymentProposalIsListedBeforeTheQuestion)
{
    oeffnen();
    tippen({"15032024", "1", "R7", "20001", "4000", "240", "Ware"});
    const BuchenDBestand vorher = buchenDBestand();
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.GetPB()->First();
    ASSERT_EQ(op.GetPB()->status(), 0);
    // A payment run proposes the item: a movement of its own on the item.
    const int32_t vorschlag = bkVorschlag(op.fID);
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyID(vorschlag);
    b.GetPB()->Curr();
    const QString links = QStringLiteral("Zu ") + op.IdText() + QStringLiteral(" existiert ein Zahlungs- bzw. Einziehungsvorschlag: ")
        + b.IdText() + QStringLiteral(".");
    bkAuswaehlen(0);
    ui.services.ExpectMessage(links + QStringLiteral("\r\n\r\nBuchung trotzdem löschen?"), IDNO);
    bkLoeschen();
    ui.services.ExpectMessage(QStringLiteral("Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) gelöscht!\r\n") + links
                                  + QStringLiteral("\r\n\r\nTrotzdem korrigieren?"),
                              mrNo);
    bkBefehl(dialog->miKorrigiereZeile);
    EXPECT_EQ(buchenDBestand(), vorher);
}

// A line the data model added to a voucher (a higher split number than the voucher's first line)
// is not taken back for correction on its own; the voucher stays as stored.
TEST_F(BuchenDKorrektur, ALineAddedAutomaticallyIsNotCorrectedOnItsOwn)
{
    const std::vector<int32_t> ids = belegGespeichert("S1", {{bank, erloes, "10"}, {bank, erloes, "20"}});
    ASSERT_EQ(ids.size(), 2u);
    gebucht([&] {
        TBaseJournalZeile erste, zweite;
        for (auto [z, id] : {std::pair {&erste, ids[0]}, std::pair {&zweite, ids[1]}}) {
            z->GetPB()->SetStatusFilter({4, 9});
            z->SetKeyID(id);
            z->GetPB()->Curr();
        }
        zweite.finSplitt_Nummer = int16_t(erste.finSplitt_Nummer + 1);
        zweite.GetPB()->Update();
    });
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 2);
    QTreeWidgetItem* zeile = nullptr;
    for (int i = 0; i < dialog->lvJournal->topLevelItemCount(); ++i)
        if (dialog->lvJournal->topLevelItem(i)->data(0, kBuchenDRolleZeile).toInt() == ids[1])
            zeile = dialog->lvJournal->topLevelItem(i);
    ASSERT_NE(zeile, nullptr);
    dialog->lvJournal->setCurrentItem(zeile);
    QApplication::processEvents();
    const BuchenDBestand vorher = buchenDBestand();
    ui.services.ExpectMessage(QStringLiteral("Automatisch erstellte Zeilen können nicht korrgiert werden!"), mrOk);
    bkBefehl(dialog->miKorrigiereZeile);
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(dialog->IstKorrektur());
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 2);
}

// "Ko&rrigieren" outside the list offers the list as "&Buchungen korrigieren" does: shown again
// when it was hidden, its cursor on the first booking, nothing taken yet.
TEST_F(BuchenDKorrektur, KorrLoeschOutsideTheListOffersTheListShownAgain)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    tippen({"16032024", "1", "R101", "2800", "4000", "80", "Strom"});
    dialog->cbJournal->click();
    QApplication::processEvents();
    ASSERT_FALSE(dialog->lvJournal->isVisible());
    dialog->lvJournal->setCurrentItem(nullptr);
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    ASSERT_EQ(dialog->nbDeleteNeu->text(), QStringLiteral("Ko&rrigieren"));
    dialog->nbDeleteNeu->click();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(dialog->cbJournal->isChecked());
    EXPECT_TRUE(dialog->lvJournal->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog->lvJournal);
    EXPECT_EQ(dialog->lvJournal->currentItem(), dialog->lvJournal->topLevelItem(0));
    EXPECT_FALSE(dialog->IstKorrektur());
    EXPECT_EQ(buchenDBestand().koepfe, 2);
}

TEST_F(BuchenDKorrektur, KorrLoeschInTheListTakesTheSelectedBooking)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    bkAuswaehlen(0);
    dialog->lvJournal->setFocus();
    QApplication::processEvents();
    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    dialog->nbDeleteNeu->click();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(dialog->IstKorrektur());
    EXPECT_EQ(buchenDBestand().zeilen, 0);
}

TEST_F(BuchenDKorrektur, EnterOnARowOfTheListTakesItsBookingForCorrection)
{
    oeffnen();
    // Nothing to correct yet: the button waits for a booking in the list.
    EXPECT_FALSE(dialog->nbDeleteNeu->isEnabled());
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    tippen({"16032024", "1", "R101", "2800", "4000", "80", "Strom"});
    EXPECT_TRUE(dialog->nbDeleteNeu->isEnabled());
    EXPECT_EQ(dialog->nbDeleteNeu->text(), QStringLiteral("Ko&rrigieren"));
    QTreeWidget* lv = dialog->lvJournal;
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(lv->topLevelItem(1)).center());
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), lv);
    buchenDTaste(dialog, Qt::Key_Up);
    ASSERT_EQ(lv->currentItem(), lv->topLevelItem(0));
    EXPECT_EQ(dialog->miKorrigiereZeile->shortcut(), QKeySequence(Qt::Key_Return));

    // Answered No, Enter leaves the booking where it is.
    const BuchenDBestand vorher = buchenDBestand();
    ui.services.ExpectMessage(bkFrageKorrektur(), mrNo);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(dialog->IstKorrektur());

    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(dialog->IstKorrektur());
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("R100"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120.50"));
    EXPECT_EQ(buchenDBestand().zeilen, 1);

    // In the entry Enter goes on from field to field: no booking is taken.
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), dialog->edBelegdatum);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace

// Payment runs that reached the voucher's open item are listed before the question: a paid or
// collected movement, and the item's first dunning letter; a health-insurance proposal refuses.
TEST_F(BuchenDKorrektur, PaymentRunsOfTheOpenItemAreListedAndAHealthInsuranceProposalRefuses)
{
    oeffnen();
    tippen({"15032024", "1", "R8", "20001", "4000", "240", "Ware"});
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.GetPB()->First();
    ASSERT_EQ(op.GetPB()->status(), 0);
    TBaseOPBewegung opb;
    opb.GetPB()->SetStatusFilter({4, 9});
    opb.SetKeyROP_Header(op.fID);
    opb.GetPB()->Get(9);
    ASSERT_EQ(opb.fOPHeader_ID, op.fID);
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyID(opb.fKontoBew_ID);
    kb.GetPB()->Curr();
    // A run of a mode with one line and one detail on the item (or on the movement).
    auto lauf = [&](TZVModus modus, bool aufBewegung, int32_t gkk = 0) {
        int32_t id = 0;
        gebucht([&] {
            TZahlungsverkehr z;
            z.Init();
            z.SZahlungsverkehrModus_Nr(modus);
            z.GetPB()->Insert();
            id = z.fID;
            TBaseZahlungsverkehrZeile zz;
            zz.Init();
            zz.fZahlungsverkehr_ID = z.fID;
            zz.GetPB()->Insert();
            TBaseZahlungsZeileDetail d;
            d.Init();
            d.fZahlungsZeile_ID = zz.fID;
            d.fOP_Header_ID = op.fID;
            d.fOP_Bewegung_ID = aufBewegung ? int32_t(opb.fID) : 0;
            d.fGKKOrigZVZD_ID = gkk;
            d.GetPB()->Insert();
        });
        TZahlungsverkehr z;
        z.SetKeyID(id);
        z.GetPB()->Curr();
        return z.IdText();
    };
    auto kbText = [&] {
        TKontoBewegung k;
        k.SetKeyID(kb.fID);
        k.GetPB()->Curr();
        return k.IdText();
    };
    const QString mahnung = lauf(zvMahnung, false);
    lauf(zvMahnung, false);
    lauf(zvEinziehung, true);
    const BuchenDBestand vorher = buchenDBestand();
    const QString links = kbText() + QLatin1Char(' ') + op.IdText() + QStringLiteral(" in automatisch gebuchtem (Bank-)einzug.\r\nZu ")
        + op.IdText() + QStringLiteral(" existiert eine ") + mahnung
        + QStringLiteral(".\r\nACHTUNG: Durch eine Korrektur dieser Buchung, ändert sich u.U. die Mahnung!");
    bkAuswaehlen(0);
    ui.services.ExpectMessage(QStringLiteral("Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) gelöscht!\r\n") + links
                                  + QStringLiteral("\r\n\r\nTrotzdem korrigieren?"),
                              mrNo);
    bkBefehl(dialog->miKorrigiereZeile);

    // A proposal stemming from a health-insurance payment: only the internal administration.
    const int32_t vorschlag = bkVorschlag(op.fID);
    gebucht([&] {
        TBaseZahlungsZeileDetail d;
        d.Init();
        d.fOP_Header_ID = op.fID;
        d.fOP_Bewegung_ID = vorschlag;
        d.fGKKOrigZVZD_ID = 99;
        d.GetPB()->Insert();
    });
    ui.services.ExpectMessage(QStringLiteral("Automatisch erstellte Buchungen für GKK Zahlungen können weder gelöscht noch korrigiert werden!\r\nVerwenden Sie dazu den \"HFU\"-Button im Zahlungsvorschlag."), mrOk);
    bkLoeschen();
    EXPECT_EQ(buchenDBestand(), vorher);
}

TEST_F(BuchenDKorrektur, AFixedAssetOfTheVoucherIsAskedAboutBeforeADeletionAndToldBeforeACorrection)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    const int32_t kopf = bkKopfID();
    const int32_t anlage = qktest::MandantTestDb::Insert<TBaseAnlagegut>([&](TBaseAnlagegut& a) {
                               a.SSachkonto_Ktonr(QStringLiteral("0400"));
                               a.fCode = 7;
                               a.SBezeichnung1(QStringLiteral("Drucker"));
                               a.fJouHead_ID = kopf;
                           })->fID;
    const QString text = QStringLiteral("Achtung! Dieser Buchung ist das Anlagegut 0400 7 Drucker zugeordnet!\r\n");
    const QString schluss = QStringLiteral("\r\ndie Buchung muss in der Anlagenbuchhaltung neu zugewiesen werden.");
    const BuchenDBestand vorher = buchenDBestand();
    bkAuswaehlen(0);
    // A No ends the deletion silently.
    ui.services.ExpectMessage(text + QStringLiteral("Diese Zuordnung wird aufgehoben,") + schluss + QStringLiteral("\r\nTrotzdem löschen?"), mrNo);
    bkLoeschen();
    EXPECT_EQ(buchenDBestand(), vorher);

    ui.services.ExpectMessage(text + QStringLiteral("Durch die Korrektur der Buchung wird diese Zuordnung aufgehoben,") + schluss, mrOk);
    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkBefehl(dialog->miKorrigiereZeile);
    ASSERT_TRUE(dialog->IstKorrektur());
    TBaseAnlagegut a;
    a.SetKeyID(anlage);
    a.GetPB()->Curr();
    EXPECT_EQ(int32_t(a.fJouHead_ID), 0) << "detached with the correction";
}

TEST_F(BuchenDKorrektur, TheCountersTypeAndNumberComeBackAfterTheCorrection)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    // The counter on for the next voucher of type 1.
    buchenDKurzwahl(dialog, Qt::Key_Z);
    ASSERT_TRUE(dialog->miBelegZaehler->isChecked());
    const QString vorgeschlagen = dialog->edBelegnummer->text();
    ASSERT_FALSE(vorgeschlagen.isEmpty());
    ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
    bkDoppelklick(0);
    ASSERT_TRUE(dialog->IstKorrektur());
    EXPECT_FALSE(dialog->miBelegZaehler->isChecked()) << "the corrected voucher keeps its own number";
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("R100"));
    for (int i = 0; i < 8 && QApplication::focusWidget() != dialog->edBelegdatum; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    for (int i = 0; i < 8 && dialog->IstKorrektur(); ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->IstKorrektur());
    EXPECT_EQ(buchenDBestand().koepfe, 1);
    EXPECT_TRUE(dialog->miBelegZaehler->isChecked());
    EXPECT_EQ(dialog->edBelegart->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->edBelegnummer->text(), vorgeschlagen);
}

TEST_F(BuchenDKorrektur, CorrectingAPaidInvoiceNamesTheDiscountsBookedOnItsItem)
{
    oeffnen();
    tippen({"01032024", "1", "R5", "20001", "4000", "100", "Rechnung"});
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.GetPB()->First();
    ASSERT_EQ(o.GetPB()->status(), 0);
    // A later payment took its discount on the item.
    const auto zahlung = belegBuchen(rechnungArt, "Z9", tag(2024, 3, 20), 0, {{bank, kundeKto, "2"}});
    gebucht([&] {
        TBaseOPBewegung ob;
        ob.Init();
        ob.fOPHeader_ID = o.fID;
        ob.fKontoBew_ID = zahlung[0].second;
        ob.SBuchvorgang_Nr(bvSkonto);
        ob.fBetrag = C("-2");
        ob.GetPB()->Insert();
    });
    TBaseBelegart art;
    art.SetKeyID(rechnungArt);
    art.GetPB()->Curr();
    const BuchenDBestand vorher = buchenDBestand();
    ui.services.ExpectMessage(QStringLiteral("korrigieren?\r\n\r\nAchtung! Kontrollieren Sie nach der Korrektur folgende "
                                                                 "Skonto- bzw. Überzahlungs-Buchungen: \r\n")
                                  + art.LBezeichnung().trimmed() + QStringLiteral(" Z9 20.03.2024"),
                              mrNo);
    bkDoppelklick(0);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), vorher);
}

TEST_F(BuchenDKorrektur, TheListCommandsFollowTheFocusAndDeleteRemovesTheBookingUnderTheCursor)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    // Outside the list: the list is offered for correction.
    emit dialog->pmDetail->aboutToShow();
    EXPECT_TRUE(dialog->miKorr->isVisible());
    EXPECT_FALSE(dialog->miBuchungenAnsehen->isVisible()) << "only while correcting";
    EXPECT_FALSE(dialog->miDeleteZeile->isVisible());
    bkBefehl(dialog->miKorr);
    ASSERT_EQ(QApplication::focusWidget(), dialog->lvJournal);
    EXPECT_EQ(dialog->lvJournal->currentItem(), dialog->lvJournal->topLevelItem(0));
    emit dialog->pmDetail->aboutToShow();
    EXPECT_TRUE(dialog->miDeleteZeile->isVisible());
    EXPECT_TRUE(dialog->miZurueckZurBuchung->isVisible());
    EXPECT_TRUE(dialog->miKoreBearbeiten->isVisible());
    EXPECT_FALSE(dialog->miKorr->isVisible());

    // "Zurück zur Buchung" returns to the entry.
    bkBefehl(dialog->miZurueckZurBuchung);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);

    // Delete in the list deletes the booking under the cursor after the question.
    bkBefehl(dialog->miKorr);
    ASSERT_EQ(QApplication::focusWidget(), dialog->lvJournal);
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie diese Buchung löschen?"), IDNO);
    QTest::keyClick(dialog->lvJournal, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().zeilen, 1);
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie diese Buchung löschen?"), IDYES);
    QTest::keyClick(dialog->lvJournal, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
}

TEST_F(BuchenDKorrektur, TheContextMenuOffersWhatBelongsToTheFocusedFieldAlsoOverTheAmounts)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    // The menu key over a field (the amount's line too) opens the dialog's menu as it fits there.
    const auto menue = [this](QWidget* feld) {
        feld->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), feld);
        QContextMenuEvent taste(QContextMenuEvent::Keyboard, QPoint(2, 2), feld->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(feld, &taste);
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList sichtbar;
        if (m)
            for (QAction* a : m->actions())
                if (a->isVisible() && !a->isSeparator())
                    sichtbar << a->objectName();
        if (m)
            QTest::keyClick(m, Qt::Key_Escape);
        QApplication::processEvents();
        // The dialog is the active window again once the menu closed.
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
        return std::make_pair(m, sichtbar);
    };
    const struct {
        const char* name;
        QWidget* feld;
        std::vector<QAction*> da, nicht;
    } faelle[] = {
        {"account", dialog->edSoll, {dialog->miListeBuchungen, dialog->miListeGegenBuchungen, dialog->miListeOPNummern,
                                     dialog->miKorr, dialog->miFremdW},
         {dialog->miListeBuchungenSoll, dialog->miDeleteZeile, dialog->miKoreBearbeiten, dialog->miinJournalsucheanzeigen,
          dialog->miBuchungsdatenndern}},
        {"text", dialog->edText, {dialog->miListeBuchungenSoll, dialog->miListeBuchungenHaben, dialog->miFeldFixieren},
         {dialog->miListeBuchungen, dialog->miListeOPNummern, dialog->miZurueckZurBuchung, dialog->miColumnEdit}},
        {"amount", buchenDZeile(dialog->beBrutto), {dialog->miFremdW, dialog->miEuroBetrag, dialog->miLoescheBuchung},
         {dialog->miListeBuchungen, dialog->miListeBuchungenSoll, dialog->miKorrigiereZeile}},
        {"list", dialog->lvJournal, {dialog->miDeleteZeile, dialog->miKorrigiereZeile, dialog->miKoreBearbeiten,
                                     dialog->miinJournalsucheanzeigen, dialog->miBuchungsdatenndern, dialog->miColumnEdit},
         {dialog->miFremdW, dialog->miFeldFixieren, dialog->miLoescheBuchung, dialog->miListeBuchungen, dialog->miEuroBetrag}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto [m, sichtbar] = menue(f.feld);
        ASSERT_EQ(m, dialog->pmDetail);
        for (QAction* a : f.da)
            EXPECT_TRUE(sichtbar.contains(a->objectName())) << a->objectName().toStdString();
        for (QAction* a : f.nicht)
            EXPECT_FALSE(sichtbar.contains(a->objectName())) << a->objectName().toStdString();
    }
    // Split only at an account field.
    dialog->edSoll->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->miSplitBuchung->isEnabled());
    dialog->edText->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->miSplitBuchung->isEnabled());
    // Page Up lists an account's bookings only from an account field: in the text it does nothing.
    buchenDTasteMit(dialog, Qt::Key_PageUp, Qt::NoModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edText);
}

// A tax-only line books the VAT alone on both sides: every movement of it (the tax account, the
// partner and the partner's collective account) carries the VAT as its amount, the base only
// beside it for the VAT return, also after a correction gave it a rate. The partner's open item is
// the VAT. An ordinary input-tax line against a dollar customer and an import-VAT line against a
// dollar vendor, 25 USD at 1.25 = 20 EUR each, typed where the dialog puts the focus.
TEST_F(BuchenDKorrektur, ATaxOnlyLineBooksItsVatAloneOnEverySideInTheForeignCurrency)
{
    steuerStammdaten();
    const int32_t eust = kontoVon(einfuhrSammelkonto("2510", false));
    kursSaetze(usd, 1.25, 1.25);
    buchenDKundeAendern([&](TBaseKunde& ku) { ku.fWaehrung_1_ID = usd; });
    const int32_t lief = lieferant("33001");
    lieferantBereich(lief);
    lieferantAendern(lief, [&](TBaseLieferant& l) { l.fWaehrung_1_ID = usd; });
    const struct {
        const char *fall, *steuerNr, *partnerNr, *nummer;
        int32_t steuer, partner, sammel;
        bool einfuhr;
        // The typed amount's field, what is typed there, the open item's sign in dollars.
        const char *feld, *betrag, *offen;
    } faelle[] = {{"input tax", "2500", "20001", "R1", steuerSammelKonto(maVorsteuer), kundeKto, kontoVon(debitoren), false,
                   "beMwst", "20", "-25"},
                  {"import VAT", "2510", "33001", "R2", eust, lief, kontoVon(kreditoren), true, "beMwst2", "25", "25"}};
    // Every movement of the voucher: amount kind VAT, 20 EUR / 25 USD, the base beside it.
    const auto pruefen = [&](const auto& f, const char* basisEuro, const char* basisDollar) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        std::set<int32_t> konten;
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            if (m.fKonto_ID != f.steuer && m.fKonto_ID != f.partner && m.fKonto_ID != f.sammel)
                continue;
            SCOPED_TRACE(m.fKonto_ID);
            konten.insert(int32_t(m.fKonto_ID));
            EXPECT_EQ(m.LBetragstyp_Nr(), btMwst);
            EXPECT_EQ(int32_t(m.fWaehrung_1_ID), usd);
            EXPECT_EQ(buchenDBetragVon(m), C("20"));
            EXPECT_EQ(Currency(m.fMwst_KB_Fremd), C("25"));
            EXPECT_EQ(Currency(m.fNetto_KB), C(basisEuro));
            EXPECT_EQ(Currency(m.fNetto_KB_Fremd), C(basisDollar));
            EXPECT_EQ(bool(m.fSollbuchung), m.fKonto_ID == f.steuer);
            if (m.fKonto_ID == f.steuer)
                EXPECT_EQ(int32_t(m.fUVA_Konto_ID), f.partner) << "the return names the partner";
        }
        EXPECT_EQ(konten, (std::set<int32_t> {f.steuer, f.partner, f.sammel}));
        TOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        int ops = 0;
        for (op.GetPB()->First(); op.GetPB()->status() == 0; op.GetPB()->Next())
            if (op.fKonto_ID == f.partner) {
                ++ops;
                EXPECT_EQ(op.LSummeOffen()->InternBetragF(), C(f.offen));
                EXPECT_EQ(op.LSummeOffen()->LBetragInland(), C(f.offen) * Currency(4) / Currency(5));
            }
        EXPECT_EQ(ops, 1);
    };
    oeffnen();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        buchenDStrg(dialog, Qt::Key_A);
        felderTippen({"15032024", "1", f.nummer, f.steuerNr, f.partnerNr});
        ASSERT_TRUE(dialog->isNurSteuer);
        ASSERT_EQ(dialog->isEUst, f.einfuhr);
        // Import VAT goes to its amount, the other to the rate first.
        if (!f.einfuhr) {
            ASSERT_EQ(QApplication::focusWidget(), dialog->edMwstP);
            buchenDTaste(dialog, Qt::Key_Return);
        }
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(f.feld));
        buchenDTippen(dialog, QString::fromLatin1(f.betrag));
        for (int i = 0; i < 4 && QApplication::focusWidget() != dialog->edText; ++i)
            buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
        felderTippen({"Steuer"});
        ASSERT_EQ(buchenDBestand().koepfe, 1);
        pruefen(f, "0", "0");

        // Taken back and given a rate of 30 %: the base follows, the booked amounts stay the VAT.
        ui.services.ExpectMessage(bkFrageKorrektur(), mrYes);
        bkDoppelklick(0);
        ASSERT_TRUE(dialog->IstKorrektur());
        ASSERT_NO_FATAL_FAILURE(buchenDUeberschreiben(dialog, dialog->edMwstP, QStringLiteral("30")));
        buchenDTaste(dialog, Qt::Key_Tab);
        QTest::mouseClick(dialog->edText, Qt::LeftButton);
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_FALSE(dialog->IstKorrektur());
        ASSERT_EQ(buchenDBestand().koepfe, 1);
        pruefen(f, "66.66", "83.33");

        // Clean books for the next case.
        gebucht([] {
            TJournalHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->First())
                h.GetPB()->Remove();
        });
        const BuchenDBestand leer = buchenDBestand();
        ASSERT_EQ(leer.bewegungen + leer.ops, 0);
        dialog->UpdateListView(true, 0);
        QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    }
}
