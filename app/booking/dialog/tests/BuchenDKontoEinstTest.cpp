// The account settings of a line, opened with Ctrl+Alt+K: what the bookkeeper changes there and
// confirms reaches the stored movement and open item; Cancel leaves the line as it was.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/masterdata/FBuchenKontoEinst.h"
#include "app/masterdata/FOenbKontoeinstellung.h"
#include "app/masterdata/FRaten.h"
#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlRatenKonf.h"

#include <numeric>
#include "app/masterdata/tests/StammdatenTasten.h"
#include "base/controls/MkCtrlsSpeed.h"

#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>

class BuchenDKontoEinst : public BuchenD {
protected:
    // Date, type, number and both accounts, then the amount; the focus ends in the text field.
    void bisZumText(const char* soll, const char* haben, const char* betrag, const char* nummer, const char* art = "1")
    {
        bisNachHaben(soll, haben, nummer, art);
        betragBisZumText(betrag);
    }
    // Date, type, number and both accounts: the credit field has just been left.
    void bisNachHaben(const char* soll, const char* haben, const char* nummer, const char* art = "1")
    {
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        for (const char* f : {"15032024", art, nummer, soll, haben}) {
            buchenDTippen(dialog, QString::fromLatin1(f));
            buchenDTaste(dialog, Qt::Key_Return);
        }
    }
    void betragBisZumText(const char* betrag)
    {
        ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
        buchenDTippen(dialog, QString::fromLatin1(betrag));
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    }
    // Ctrl+Alt+K with the driver working the settings dialog.
    // The net days the customer's master data give an item of its own.
    int32_t kundeNettotage() const
    {
        TOPHeader stamm;
        stamm.Init();
        stamm.fKonto_ID = kundeKto;
        stamm.InitFromStammdaten(false);
        return int32_t(stamm.fNettotage);
    }
    void einstellungen(const std::function<void(TfmBuchenKontoEinst&)>& driver)
    {
        ui.services.ExpectModal(QStringLiteral("fmBuchenKontoEinst"),
                                [&](TFormBase* f) { driver(*static_cast<TfmBuchenKontoEinst*>(f)); });
        buchenDKurzwahl(dialog, Qt::Key_K);
        EXPECT_EQ(ui.services.Pending(), 0) << "the settings did not open";
    }
    void speichern(const char* text)
    {
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        dialog->edText->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        buchenDTippen(dialog, QString::fromLatin1(text));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    static void klick(QAbstractButton* b) { buchenDKlick(b); }
    // The nation of the code, from the client's list or added to it.
    static int32_t nation(const char* code)
    {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyAlle_Nationen(QString::fromLatin1(code));
        n.GetPB()->Curr();
        if (n.GetPB()->status() == 0)
            return n.fID;
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& r) {
                   r.SCode(QString::fromLatin1(code));
                   r.SISO_Code(QString::fromLatin1(code) + QStringLiteral("X"));
               })->fID;
    }
    // The bookkeeper's own plan for the debit side, 100 and 140, confirmed with the settings.
    void planVonHand(TfmBuchenKontoEinst& d)
    {
        ui.services.ExpectModal(QStringLiteral("fmRaten"), [](TFormBase* f) { static_cast<TfmRaten*>(f)->SetModalResult(mrOk); });
        klick(d.S.nbRaten);
        TRatenMgrRec* plan = d.SollRatenKonfig();
        ASSERT_NE(plan, nullptr);
        plan->RatenManuell = true;
        plan->RatenListe.Clear();
        for (const auto& [monat, betrag] : {std::pair {4, "100"}, std::pair {5, "140"}}) {
            TRate* r = plan->RatenListe.Add();
            r->Datum = tag(2024, monat, 15);
            r->Betrag = C(betrag);
        }
        stammtest::Ok(d.S.edNettotage);
    }
    // Back in the dialog after a window of the save closed.
    void zurueck()
    {
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
    }
    static std::unique_ptr<TBaseOPHeader> opVon(int32_t konto, const QString& nummer)
    {
        auto o = std::make_unique<TBaseOPHeader>();
        o->GetPB()->SetStatusFilter({4, 9});
        for (o->GetPB()->First(); o->GetPB()->status() == 0; o->GetPB()->Next())
            if (o->fKonto_ID == konto && o->LOP_Nummer().trimmed() == nummer)
                return o;
        return nullptr;
    }
    // The instalments of the plan stored for the customer's item of that number (none without a plan).
    std::vector<Currency> planRaten(const QString& nummer) const
    {
        std::vector<Currency> r;
        const auto op = opVon(kundeKto, nummer);
        if (!op)
            return r;
        TRatenkonfigurationOP plan;
        plan.GetPB()->SetStatusFilter({4, 9});
        plan.SetKeyROP_Header(op->fID);
        plan.GetPB()->Get(9);
        if (plan.GetPB()->status() != 0 || plan.fOPHeader_ID != int32_t(op->fID))
            return r;
        TRatenkonfOPDetail zeile;
        zeile.GetPB()->SetStatusFilter({4, 9});
        zeile.SetKeySortierung(plan.fID, 0);
        for (zeile.GetPB()->Get(9); zeile.GetPB()->status() == 0 && zeile.fRatenOP_ID == plan.fID; zeile.GetPB()->Next()) {
            TRate rate;
            TRatenMgrRec::RefreshRateFromRec(rate, zeile);
            r.push_back(rate.Betrag);
        }
        return r;
    }
    static std::unique_ptr<TBaseKontoBewegung> bewegungVon(int32_t konto)
    {
        auto m = std::make_unique<TBaseKontoBewegung>();
        m->GetPB()->SetStatusFilter({4, 9});
        std::unique_ptr<TBaseKontoBewegung> letzte;
        for (m->GetPB()->First(); m->GetPB()->status() == 0; m->GetPB()->Next())
            if (m->fKonto_ID == konto) {
                letzte = std::make_unique<TBaseKontoBewegung>();
                m->AssignTo(letzte.get());
            }
        return letzte;
    }
};

TEST_F(BuchenDKontoEinst, ThePartnersNetDaysConfirmedReachTheStoredOpenItemAndCancelKeepsTheMasterData)
{
    // What the customer's item gets without the settings.
    const int32_t stammNettotage = kundeNettotage();
    ASSERT_NE(stammNettotage, 60);
    oeffnen();
    struct Fall {
        const char* nummer;
        bool ok;
        int nettotage;
    } faelle[] = {{"K1", true, 60}, {"K2", false, stammNettotage}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        bisZumText("20001", "4000", "240", f.nummer);
        einstellungen([&](TfmBuchenKontoEinst& d) {
            EXPECT_EQ(d.S.nb->currentWidget()->objectName(), QStringLiteral("Pers-Konto"));
            EXPECT_EQ(d.S.edNettotage->text(), QString::number(stammNettotage));
            stammtest::Tippe(d.S.edNettotage, QStringLiteral("60"));
            if (f.ok)
                stammtest::Ok(d.S.edNettotage);
            else
                klick(d.nbCancel);
        });
        speichern("Rechnung");
        const auto op = opVon(kundeKto, QString::fromLatin1(f.nummer));
        ASSERT_NE(op, nullptr) << "no open item stored";
        EXPECT_EQ(int32_t(op->fNettotage), f.nettotage);
    }
}

// A corrected invoice keeps the terms its open item was booked with: the settings show them and
// the item stored again has them, not the customer's master data.
TEST_F(BuchenDKontoEinst, ACorrectedInvoiceKeepsTheTermsOfItsStoredOpenItem)
{
    ASSERT_NE(kundeNettotage(), 60);
    oeffnen();
    bisZumText("20001", "4000", "240", "K1");
    einstellungen([&](TfmBuchenKontoEinst& d) {
        stammtest::Tippe(d.S.edNettotage, QStringLiteral("60"));
        stammtest::Ok(d.S.edNettotage);
    });
    speichern("Rechnung");
    {
        const auto op = opVon(kundeKto, QStringLiteral("K1"));
        ASSERT_NE(op, nullptr) << "no open item stored";
        ASSERT_EQ(int32_t(op->fNettotage), 60);
    }
    ASSERT_NO_FATAL_FAILURE(ersteZeileKorrigieren());
    ASSERT_EQ(dialog->edBelegnummer->text(), QStringLiteral("K1"));
    einstellungen([&](TfmBuchenKontoEinst& d) {
        EXPECT_EQ(d.S.edNettotage->text(), QStringLiteral("60"));
        klick(d.nbCancel);
    });
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->IstKorrektur());
    const auto op = opVon(kundeKto, QStringLiteral("K1"));
    ASSERT_NE(op, nullptr) << "no open item stored";
    EXPECT_EQ(int32_t(op->fNettotage), 60);
}

// Terms confirmed for the customer and then "Soll<>Haben": they go with the customer to the other
// side and reach its stored item.
TEST_F(BuchenDKontoEinst, TermsConfirmedForAPartnerGoWithItWhenTheSidesAreSwapped)
{
    ASSERT_NE(kundeNettotage(), 60);
    oeffnen();
    bisZumText("4000", "20001", "240", "K1");
    einstellungen([&](TfmBuchenKontoEinst& d) {
        // The customer stands on the credit side.
        EXPECT_EQ(d.H.nb->currentWidget()->objectName(), QStringLiteral("Pers-Konto"));
        stammtest::Tippe(d.H.edNettotage, QStringLiteral("60"));
        stammtest::Ok(d.H.edNettotage);
    });
    klick(dialog->nbChangeSollHaben);
    ASSERT_EQ(dialog->edSoll->text(), QStringLiteral("20001"));
    speichern("Rechnung");
    const auto op = opVon(kundeKto, QStringLiteral("K1"));
    ASSERT_NE(op, nullptr) << "no open item stored";
    EXPECT_EQ(int32_t(op->fNettotage), 60);
}

// Terms confirmed in the settings and then another document type: the item is due at once
// exactly when the type that is booked says so.
TEST_F(BuchenDKontoEinst, TermsSetBeforeTheDocumentTypeChangedFollowTheNewTypesImmediateDueDate)
{
    const int32_t sofort = belegart(3, "AS", opBildung);
    gebucht([&] {
        TBaseBelegart art;
        art.SetKeyID(sofort);
        art.GetPB()->Curr();
        art.fOPSofortFaellig = true;
        art.GetPB()->Update();
    });
    oeffnen();
    struct Fall {
        const char *nummer, *vorher, *nachher;
        bool sofortFaellig;
    } faelle[] = {{"S1", "1", "3", true}, {"S2", "3", "1", false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        bisZumText("20001", "4000", "240", f.nummer, f.vorher);
        einstellungen([&](TfmBuchenKontoEinst& d) { stammtest::Ok(d.S.edNettotage); });
        buchenDUeberschreiben(dialog, dialog->edBelegart, QString::fromLatin1(f.nachher));
        buchenDTaste(dialog, Qt::Key_Return);
        speichern("Rechnung");
        const auto op = opVon(kundeKto, QString::fromLatin1(f.nummer));
        ASSERT_NE(op, nullptr) << "no open item stored";
        EXPECT_EQ(bool(op->fSofortFaellig), f.sofortFaellig);
    }
}

TEST_F(BuchenDKontoEinst, NotTaxableConfirmedBooksTheLineWithoutVatAndCancelKeepsTheAccountsVat)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    struct Fall {
        const char* nummer;
        bool ok;
        TMwstart art;
        const char *netto, *mwst;
    } faelle[] = {{"V1", true, maKeine, "120", "0"}, {"V2", false, maVorsteuer, "100", "20"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        bisZumText("7000", "2800", "120", f.nummer);
        einstellungen([&](TfmBuchenKontoEinst& d) {
            EXPECT_EQ(d.S.nb->currentWidget()->objectName(), QStringLiteral("Sach-Konto"));
            EXPECT_TRUE(d.S.rbVst->isChecked());
            klick(d.S.rbKeine);
            if (f.ok)
                stammtest::Ok(d.S.rbKeine);
            else
                klick(d.nbCancel);
        });
        speichern("Ware");
        const auto m = bewegungVon(aufwand);
        ASSERT_NE(m, nullptr) << "no movement stored";
        EXPECT_EQ(m->LMwst_Art_Nr(), f.art);
        EXPECT_EQ(Currency(m->fNetto_KB), C(f.netto));
        EXPECT_EQ(Currency(m->fMwst_KB), C(f.mwst));
    }
}

// A tax-only line stays one after the settings were confirmed: its VAT amount is still typed and
// the net amount follows from it and the rate.
TEST_F(BuchenDKontoEinst, ATaxOnlyLineKeepsItsVatAmountAfterTheSettings)
{
    steuerStammdaten();
    oeffnen();
    bisNachHaben("2500", "2800", "T1");
    ASSERT_TRUE(dialog->isNurSteuer);
    einstellungen([&](TfmBuchenKontoEinst& d) { stammtest::Ok(d.nbOk); });
    EXPECT_TRUE(dialog->isNurSteuer);
    EXPECT_TRUE(buchenDZeile(dialog->beMwst)->isVisible());
    buchenDUeberschreiben(dialog, buchenDZeile(dialog->beMwst), QStringLiteral("20"));
    buchenDUeberschreiben(dialog, dialog->edMwstP, QStringLiteral("20"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("100"));
}

// "Buchung zurücksetzen" unchecked: the next booking on the same accounts keeps what was set,
// until the box is checked again; another account takes its own master data all the same.
TEST_F(BuchenDKontoEinst, AnUncheckedResetKeepsTheSettingsForTheNextBookingOnTheSameAccounts)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    const int32_t aufwand2 = steuerKonto("7100", maVorsteuer, false);
    oeffnen();
    enum Einst { ohne, nichtSteuerbarBehalten, zuruecksetzen };
    struct Fall {
        const char *nummer, *konto;
        Einst einst;
        bool boxVorher;
        int32_t bewegungKonto;
        TMwstart art;
        const char *netto, *mwst;
    } faelle[] = {
        {"V1", "7000", nichtSteuerbarBehalten, true, aufwand, maKeine, "120", "0"},
        {"V2", "7000", ohne, false, aufwand, maKeine, "120", "0"},
        {"V3", "7100", ohne, false, aufwand2, maVorsteuer, "100", "20"},
        {"V4", "7100", nichtSteuerbarBehalten, false, aufwand2, maKeine, "120", "0"},
        {"V5", "7100", zuruecksetzen, false, aufwand2, maKeine, "120", "0"},
        {"V6", "7100", ohne, true, aufwand2, maVorsteuer, "100", "20"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        bisZumText(f.konto, "2800", "120", f.nummer);
        if (f.einst != ohne)
            einstellungen([&](TfmBuchenKontoEinst& d) {
                EXPECT_EQ(d.cbResetOnNew->isChecked(), f.boxVorher);
                if (f.einst == nichtSteuerbarBehalten) {
                    klick(d.S.rbKeine);
                    if (d.cbResetOnNew->isChecked())
                        klick(d.cbResetOnNew);
                } else {
                    EXPECT_TRUE(d.S.rbKeine->isChecked()) << "kept from the booking before";
                    klick(d.cbResetOnNew);
                }
                stammtest::Ok(d.S.rbKeine);
            });
        speichern("Ware");
        const auto m = bewegungVon(f.bewegungKonto);
        ASSERT_NE(m, nullptr) << "no movement stored";
        EXPECT_EQ(m->LMwst_Art_Nr(), f.art);
        EXPECT_EQ(Currency(m->fNetto_KB), C(f.netto));
        EXPECT_EQ(Currency(m->fMwst_KB), C(f.mwst));
    }
}

// A rate typed over the account's one goes into the line's general-ledger side at once: the
// settings opened afterwards show it, and the stored line books it.
TEST_F(BuchenDKontoEinst, ATypedRateIsTheRateTheSettingsShow)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    bisNachHaben("7000", "2800", "V1");
    buchenDTippen(dialog, QStringLiteral("120"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    buchenDUeberschreiben(dialog, dialog->edMwstP, QStringLiteral("10"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    einstellungen([&](TfmBuchenKontoEinst& d) {
        EXPECT_EQ(d.S.edMwstProzent->text().trimmed(), QStringLiteral("10"));
        klick(d.nbCancel);
    });
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("10"));
    speichern("Ware");
    const auto m = bewegungVon(aufwand);
    ASSERT_NE(m, nullptr) << "no movement stored";
    EXPECT_EQ(Currency(m->fMwst_Prozent), C("10"));
    EXPECT_EQ(Currency(m->fMwst_KB), C("10.91"));
    EXPECT_EQ(Currency(m->fNetto_KB), C("109.09"));
}

// The tax-and-income/expense kind of a down-payment invoice confirmed in the settings is the
// one the line books on its general-ledger side and its open item, and the settings opened again
// show it.
TEST_F(BuchenDKontoEinst, TheDownPaymentsTaxKindConfirmedIsBookedWithTheLine)
{
    oeffnen();
    bisZumText("20001", "4000", "120", "A1");
    einstellungen([&](TfmBuchenKontoEinst& d) {
        EXPECT_FALSE(d.S.cbAnzahlung->isChecked());
        stammtest::Tippe(d.S.edSteuerUndEA, QStringLiteral("Z"));
        EXPECT_TRUE(d.S.cbAnzahlung->isChecked());
        stammtest::Ok(d.S.edSteuerUndEA);
    });
    einstellungen([&](TfmBuchenKontoEinst& d) {
        EXPECT_TRUE(d.S.cbAnzahlung->isChecked());
        EXPECT_EQ(d.SteuerUndEA(true), seaBeiZahlung);
        klick(d.nbCancel);
    });
    speichern("Anzahlung");
    const auto m = bewegungVon(erloes);
    ASSERT_NE(m, nullptr) << "no movement stored";
    EXPECT_EQ(m->LSteuerUndEA_Nr(), seaBeiZahlung);
    const auto op = opVon(kundeKto, QStringLiteral("A1"));
    ASSERT_NE(op, nullptr) << "no open item stored";
    EXPECT_TRUE(bool(op->fIstAkontoRechnung));
    EXPECT_EQ(op->LSteuerUndEA_Nr(), seaBeiZahlung);
}

// A down payment kept for the next line ("Buchung zurücksetzen" unchecked) does not pass to an
// earlier invoice taken back for correction: its open item is made again as an ordinary one; the
// down-payment invoice taken back stays a down payment.
TEST_F(BuchenDKontoEinst, AKeptDownPaymentDoesNotPassToACorrectedInvoice)
{
    oeffnen();
    bisZumText("20001", "4000", "120", "R1");
    speichern("Ware");
    bisZumText("20001", "4000", "120", "A1");
    einstellungen([&](TfmBuchenKontoEinst& d) {
        stammtest::Tippe(d.S.edSteuerUndEA, QStringLiteral("Z"));
        ASSERT_TRUE(d.S.cbAnzahlung->isChecked());
        if (d.cbResetOnNew->isChecked())
            klick(d.cbResetOnNew);
        stammtest::Ok(d.S.edSteuerUndEA);
    });
    speichern("Anzahlung");
    {
        const auto op = opVon(kundeKto, QStringLiteral("A1"));
        ASSERT_NE(op, nullptr) << "no open item stored";
        ASSERT_TRUE(bool(op->fIstAkontoRechnung));
    }
    ASSERT_NO_FATAL_FAILURE(ersteZeileKorrigieren());
    ASSERT_EQ(dialog->edBelegnummer->text(), QStringLiteral("R1"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->IstKorrektur());
    const auto op = opVon(kundeKto, QStringLiteral("R1"));
    ASSERT_NE(op, nullptr) << "no open item stored";
    EXPECT_FALSE(bool(op->fIstAkontoRechnung));
    EXPECT_EQ(int(op->LSteuerUndEA_Nr()), 0);

    // The down-payment invoice taken back stays one, with its tax kind.
    QTreeWidgetItem* zeile = nullptr;
    for (int i = 0; i < dialog->lvJournal->topLevelItemCount(); ++i)
        if (dialog->lvJournal->topLevelItem(i)->text(3).trimmed() == QStringLiteral("A1"))
            zeile = dialog->lvJournal->topLevelItem(i);
    ASSERT_NE(zeile, nullptr);
    dialog->lvJournal->setCurrentItem(zeile);
    ui.services.ExpectMessage(QStringLiteral("Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) "
                                             "gelöscht!\r\nBuchung korrigieren?"),
                              mrYes);
    dialog->miKorrigiereZeile->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->IstKorrektur());
    ASSERT_EQ(dialog->edBelegnummer->text(), QStringLiteral("A1"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->IstKorrektur());
    const auto a1 = opVon(kundeKto, QStringLiteral("A1"));
    ASSERT_NE(a1, nullptr);
    EXPECT_TRUE(bool(a1->fIstAkontoRechnung));
    EXPECT_EQ(a1->LSteuerUndEA_Nr(), seaBeiZahlung);
    const auto m = bewegungVon(erloes);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->LSteuerUndEA_Nr(), seaBeiZahlung);
}

TEST_F(BuchenDKontoEinst, TheCommandNeedsAnAccountOnEachSideOrAnEmptyOne)
{
    oeffnen();
    // Only the debit account typed, the credit field holding text of no account: nothing opens.
    for (const char* f : {"15032024", "1", "E1", "20001"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    EXPECT_TRUE(dialog->KontoEinstellungenMoeglich()) << "the credit field is still empty";
    buchenDTippen(dialog, QStringLiteral("4"));
    EXPECT_FALSE(dialog->KontoEinstellungenMoeglich());
    buchenDKurzwahl(dialog, Qt::Key_K);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(BuchenDKontoEinst, AnInstalmentAgreementConfirmedBecomesThePlanOfTheStoredItem)
{
    oeffnen();
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        const char* nummer = ok ? "P1" : "P2";
        int32_t anzahl = 0;
        bisZumText("20001", "4000", "1200", nummer);
        einstellungen([&](TfmBuchenKontoEinst& d) {
            ui.services.ExpectModal(QStringLiteral("fmRaten"),
                                    [](TFormBase* f) { static_cast<TfmRaten*>(f)->SetModalResult(mrOk); });
            klick(d.S.nbRaten);
            ASSERT_NE(d.SollRatenKonfig(), nullptr);
            anzahl = d.SollRatenKonfig()->AnzahlRaten;
            if (ok)
                stammtest::Ok(d.S.edNettotage);
            else
                klick(d.nbCancel);
        });
        speichern("Raten");
        const auto op = opVon(kundeKto, QString::fromLatin1(nummer));
        ASSERT_NE(op, nullptr);
        TBaseRatenkonfigurationOP plan;
        plan.GetPB()->SetStatusFilter({4, 9});
        plan.SetKeyROP_Header(op->fID);
        plan.GetPB()->Get(9);
        const bool hatPlan = plan.GetPB()->status() == 0 && plan.fOPHeader_ID == int32_t(op->fID);
        EXPECT_EQ(hatPlan, ok);
        EXPECT_GT(anzahl, 0);
        if (hatPlan)
            EXPECT_EQ(int32_t(plan.fAnzahlRaten), anzahl);
    }
}

// A plan kept by hand keeps its instalments when a line is added to its item: only the last one
// takes up the difference to the item's new total.
TEST_F(BuchenDKontoEinst, AddingToAnItemWithAPlanKeptByHandAdjustsOnlyItsLastInstalment)
{
    oeffnen();
    // The bookkeeper's own plan for the line: 100 and 140.
    auto vonHand = [&](TfmBuchenKontoEinst& d) { planVonHand(d); };
    auto raten = [&] { return planRaten(QStringLiteral("M1")); };
    bisZumText("20001", "4000", "240", "M1");
    einstellungen(vonHand);
    speichern("Rechnung");
    ASSERT_EQ(raten(), (std::vector<Currency> {C("100"), C("140")}));

    // Taken back for correction and stored again, the item gets the plan it had.
    zurueck();
    ui.services.ExpectMessage(QStringLiteral("Buchung korrigieren?"), mrYes);
    dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(0));
    dialog->miKorrigiereZeile->trigger();
    QApplication::processEvents();
    ASSERT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(dialog->IstKorrektur());
    ASSERT_NE(dialog->ZeilenRaten(true), nullptr);
    EXPECT_TRUE(dialog->ZeilenRaten(true)->RatenManuell);
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_FALSE(dialog->IstKorrektur());
    ASSERT_EQ(raten(), (std::vector<Currency> {C("100"), C("140")}));

    // The same item number and date again, added to the item with its plan.
    zurueck();
    bisZumText("20001", "4000", "10", "M1");
    einstellungen(vonHand);
    ui.services.ExpectMessage(QStringLiteral("Neuer OP für 20001 konnte NICHT angelegt werden!"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Ratenkonfiguration wurde überschrieben!"), mrOk);
    speichern("Nachtrag");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(raten(), (std::vector<Currency> {C("100"), C("150")})) << "the first instalment stays as typed";
}

// A split's customer line whose item has a plan kept by hand: taken back for correction, the line
// comes back with that plan, not with the one its master data would give.
TEST_F(BuchenDKontoEinst, ASplitLineTakenBackBringsItsItemsPlanBack)
{
    oeffnen();
    for (const char* f : {"15032024", "1", "S1"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    buchenDStrg(dialog, Qt::Key_A);
    buchenDTippen(dialog, QStringLiteral("4000"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("240")));
    speichern("Aufteilung");
    ASSERT_TRUE(dialog->SplitEroeffnet());
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    buchenDTippen(dialog, QStringLiteral("20001"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(betragTippen(QString()));
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    einstellungen([&](TfmBuchenKontoEinst& d) { planVonHand(d); });
    speichern("Kunde");
    ASSERT_FALSE(dialog->SplitEroeffnet());
    ASSERT_EQ(planRaten(QStringLiteral("S1")), (std::vector<Currency> {C("100"), C("140")}));

    zurueck();
    ui.services.ExpectMessage(QStringLiteral("Split-Zeile wird vor der Korrektur (inkl. OP und Korezeilen) gelöscht, "
                                             "Split wird wiedereröffnet!\r\nZeile korrigieren?"),
                              mrYes);
    dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(1));
    dialog->miKorrigiereZeile->trigger();
    QApplication::processEvents();
    ASSERT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(dialog->IstKorrektur());
    ASSERT_EQ(dialog->edSoll->text(), QStringLiteral("20001"));
    ASSERT_NE(dialog->ZeilenRaten(true), nullptr);
    EXPECT_TRUE(dialog->ZeilenRaten(true)->RatenManuell);
    EXPECT_EQ(dialog->ZeilenRaten(true)->RatenListe.Count(), 2);
}

TEST_F(BuchenDKontoEinst, TheSettingsCheckThePairsCurrenciesAsTheBookingDoes)
{
    oeffnen();
    const int32_t chf = waehrung("CHF", false, 0);
    ASSERT_TRUE(bool(TfmBuchenKontoEinst::WaehrungPruefen()));
    struct Fall {
        int32_t soll, haben;
        bool widerspruch;
    } faelle[] = {{usd, chf, true}, {usd, usd, false}, {usd, eur, false}};
    for (const Fall& f : faelle) {
        TKontoBewegung s, h;
        s.Init();
        h.Init();
        s.fKonto_ID = kundeKto;
        h.fKonto_ID = erloes;
        s.fWaehrung_1_ID = f.soll;
        h.fWaehrung_1_ID = f.haben;
        QString meldung;
        try {
            TfmBuchenKontoEinst::WaehrungPruefen()(s, h);
        } catch (const Exception& e) {
            meldung = e.Message();
        }
        EXPECT_EQ(meldung, f.widerspruch ? QStringLiteral("Fremdwährungen auf Konten widersprechen sich!") : QString())
            << f.soll << "/" << f.haben;
    }
}

// ---------------------------------------------------------------- the settings asked for by the save

TEST_F(BuchenDKontoEinst, TheSaveOpensTheSettingsWhereThePartnerAlwaysAsksOncePerVoucher)
{
    kundenZahlungsbedingung(7, 30, true);
    const int32_t lieferantKto = lieferant("33001");
    lieferantBereich(lieferantKto);
    lieferantAendern(lieferantKto, [](TBaseLieferant& l) { l.fZahlungsref_Abfragen = true; });
    oeffnen();
    struct Fall {
        const char *name, *art, *soll, *haben, *nummer;
        bool fragt;
        // What the bookkeeper types into the field the settings open on (empty: Cancel).
        const char* eingabe;
        int32_t konto;
        int nettotage;
        const char* referenz;
    } faelle[] = {
        {"customer whose terms always ask", "1", "20001", "4000", "A1", true, "45", kundeKto, 45, ""},
        {"general-ledger accounts only", "1", "2800", "4000", "A2", false, "", 0, 0, ""},
        {"the next voucher asks again, Cancel keeps the terms", "1", "20001", "4000", "A3", true, "", kundeKto, 30, ""},
        {"vendor that asks for the payment reference", "1", "4000", "33001", "A4", true, "RF18539007547034", lieferantKto,
         -1, "RF18539007547034"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        bisZumText(f.soll, f.haben, "100", f.nummer, f.art);
        bool geoeffnet = false;
        if (f.fragt)
            ui.services.ExpectModal(QStringLiteral("fmBuchenKontoEinst"), [&](TFormBase* form) {
                auto& d = *static_cast<TfmBuchenKontoEinst*>(form);
                geoeffnet = true;
                const bool soll = f.konto == kundeKto;
                auto& s = soll ? d.S : d.H;
                EXPECT_EQ(s.nb->currentWidget()->objectName(), QStringLiteral("Pers-Konto"));
                QLineEdit* feld = f.referenz[0] ? s.edZahlungsRef : s.edNettotage;
                // The settings are asked to open on the side, and on its payment reference.
                EXPECT_TRUE(d.setFocusExt);
                EXPECT_EQ(d.setFocusSoll, soll);
                EXPECT_EQ(d.setFocusZahlRef, f.referenz[0] != 0);
                EXPECT_FALSE(d.CanAutoClose);
                if (!*f.eingabe) {
                    klick(d.nbCancel);
                    return;
                }
                stammtest::Tippe(feld, QString::fromLatin1(f.eingabe));
                stammtest::Ok(feld);
            });
        speichern("Beleg");
        zurueck();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(geoeffnet, f.fragt);
        if (!f.konto)
            continue;
        const auto op = opVon(f.konto, QString::fromLatin1(f.nummer));
        ASSERT_NE(op, nullptr) << "no open item stored";
        if (f.nettotage >= 0)
            EXPECT_EQ(int32_t(op->fNettotage), f.nettotage);
        EXPECT_EQ(op->LZahlungsreferenz().trimmed(), QString::fromLatin1(f.referenz));
    }
}

TEST_F(BuchenDKontoEinst, AnAccountThatAsksForTheVatCountryOpensTheSettingsOnItAsTheCounterAccountIsLeftNotAgainAtTheSave)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    sachkontoAendern(aufwand, [](TBaseSachkonto& sk) { sk.fMwst_Nation_Abfragen = true; });
    const int32_t ohneFrage = steuerKonto("7010", maVorsteuer, false);
    oeffnen();
    struct Fall {
        const char *nummer, *soll, *haben;
        int32_t konto;
        bool fragt;
        TMwstart art;
    } faelle[] = {{"N1", "7000", "2800", aufwand, true, maKeine},
                  {"N2", "7000", "20001", aufwand, false, maVorsteuer},
                  {"N3", "7010", "2800", ohneFrage, false, maVorsteuer}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        int geoeffnet = 0;
        const auto fahrer = [&](TFormBase* form) {
            auto& d = *static_cast<TfmBuchenKontoEinst*>(form);
            ++geoeffnet;
            EXPECT_EQ(d.S.nb->currentWidget()->objectName(), QStringLiteral("Sach-Konto"));
            EXPECT_TRUE(d.setFocusExt && d.setFocusSoll && d.CanAutoClose) << "opened on the debit side's country";
            klick(d.S.rbKeine);
            stammtest::Ok(d.S.rbKeine);
        };
        if (f.fragt)
            ui.services.ExpectModal(QStringLiteral("fmBuchenKontoEinst"), fahrer);
        bisNachHaben(f.soll, f.haben, f.nummer);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(geoeffnet, f.fragt ? 1 : 0) << "only an account that asks, against a general-ledger counter account, makes the settings open";
        betragBisZumText("120");
        // A second opening at the save would be an unexpected dialog and counted here.
        speichern("Ware");
        zurueck();
        EXPECT_EQ(geoeffnet, f.fragt ? 1 : 0) << "the settings confirmed as the account was left are not asked again";
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        const auto m = bewegungVon(f.konto);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->LMwst_Art_Nr(), f.art) << "what the settings confirmed is booked";
    }
}

TEST_F(BuchenDKontoEinst, ConfirmedSettingsGiveTheLineTheNationalBankDataOfItsAccount)
{
    steuerStammdaten();
    const int32_t deutschland = nation("D");
    const int32_t leistung = qktest::MandantTestDb::Insert<TBaseOeNBLeistungsart>([](TBaseOeNBLeistungsart&) {})->fID;
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    sachkontoAendern(aufwand, [&](TBaseSachkonto& sk) {
        sk.fOeNB_Leistungsart_ID = leistung;
        sk.fOeNB_Leist_Nation_ID = deutschland;
    });
    // The service from abroad has its input-tax line (the line's VAT country is the service's).
    lieferartBestimmung(beDrittland, 0, uvaVorsteuer);
    oeffnen();
    // The settings open as the credit field is left; cancelled there, they can be confirmed later.
    // The line takes the account's national-bank data with the account, confirmed or not.
    struct Fall {
        const char* nummer;
        bool okBeimVerlassen, spaeterOk;
    } faelle[] = {{"O1", true, false}, {"O2", false, false}, {"O3", false, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        const auto fahrer = [](bool ok) {
            return [ok](TfmBuchenKontoEinst& d) {
                klick(d.S.rbKeine);
                if (ok)
                    stammtest::Ok(d.S.rbKeine);
                else
                    klick(d.nbCancel);
            };
        };
        ui.services.ExpectModal(QStringLiteral("fmBuchenKontoEinst"), [t = fahrer(f.okBeimVerlassen)](TFormBase* form) {
            t(*static_cast<TfmBuchenKontoEinst*>(form));
        });
        bisNachHaben("7000", "2800", f.nummer);
        EXPECT_EQ(ui.services.Pending(), 0) << "the settings did not open as the credit field was left";
        betragBisZumText("120");
        if (f.spaeterOk)
            einstellungen(fahrer(true));
        speichern("Beratung");
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        const auto m = bewegungVon(aufwand);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(int32_t(m->fOeNB_Leistungsart_ID), leistung);
        EXPECT_EQ(int32_t(m->fOeNB_Leist_Nation_ID), deutschland);
    }
}

// In an open split the line's counter side is the voucher's main movement: its national-bank data
// are asked with each line, and what the bookkeeper changes there is stored with the line.
TEST_F(BuchenDKontoEinst, InAnOpenSplitTheNationalBankStepAsksForTheVouchersMainMovement)
{
    const int32_t schweiz = nation("CH");
    const int32_t leistung = qktest::MandantTestDb::Insert<TBaseOeNBLeistungsart>([](TBaseOeNBLeistungsart& l) {
                                 l.fCode = 210;
                                 l.SBezeichnung(QStringLiteral("Beratung"));
                             })->fID;
    const int32_t beratung = konto("8000", saAufwand);
    sachkontoAendern(beratung, [&](TBaseSachkonto& sk) {
        sk.fOeNB_Leistungsart_ID = leistung;
        sk.fOeNB_Leist_Nation_ID = schweiz;
    });
    oeffnen();
    dialog->miOeNBImmerAnzeigen->setChecked(true);
    std::vector<int32_t> gefragt;
    auto oenb = [&](bool export_) {
        ui.services.ExpectModal(QStringLiteral("fmOenbKontoeinstellung"), [&gefragt, export_](TFormBase* f) {
            auto* d = static_cast<TfmOenbKontoeinstellung*>(f);
            QApplication::setActiveWindow(d);
            ASSERT_NE(d->KontoBewegung(), nullptr);
            gefragt.push_back(int32_t(d->KontoBewegung()->fKonto_ID));
            stammtest::Tippe(d->edLeistungsart->edit, QStringLiteral("210"));
            stammtest::Tippe(d->edNation->edit, QStringLiteral("CH"));
            (export_ ? d->rbExport : d->rbImport)->setChecked(true);
            stammtest::Ok(d->edLeistungsart->edit);
        });
    };
    // The main line: the consulting account on the credit side with the total.
    for (const char* f : {"15032024", "1", "S1"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    oenb(true);
    for (const char* f : {"8000", "100", "Aufteilung"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(dialog->SplitEroeffnet());
    EXPECT_EQ(gefragt, (std::vector<int32_t> {beratung}));
    auto hauptExport = [&] {
        const auto m = bewegungVon(beratung);
        return m && bool(m->fOeNB_IstExport);
    };
    EXPECT_TRUE(hauptExport());

    // The bank line: the main movement is asked again, and the import the bookkeeper sets stays.
    zurueck();
    dialog->edBelegdatum->setFocus();
    QApplication::processEvents();
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    buchenDTippen(dialog, QStringLiteral("2800"));
    buchenDTaste(dialog, Qt::Key_Return);
    for (int n = 0; n < 4 && QApplication::focusWidget() != dialog->edText; ++n)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    oenb(false);
    speichern("Bank");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->SplitEroeffnet()) << "balanced";
    EXPECT_EQ(gefragt, (std::vector<int32_t> {beratung, beratung}));
    EXPECT_FALSE(hauptExport()) << "the main movement takes the answer of the split line";
    EXPECT_EQ(buchenDBestand().koepfe, 1);
}

// Settings confirmed, then the voucher's date changed: the item's value date and terms count from
// the new date.
TEST_F(BuchenDKontoEinst, ADateChangedAfterTheSettingsMovesTheItemsValueDate)
{
    kundenZahlungsbedingung(9, 30);
    oeffnen();
    bisZumText("20001", "4000", "100", "V1");
    einstellungen([](TfmBuchenKontoEinst& d) { stammtest::Ok(d.S.edNettotage); });
    zurueck();
    buchenDUeberschreiben(dialog, dialog->edBelegdatum, QStringLiteral("10032024"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(dialog->edBelegdatum->text(), QStringLiteral("10.03.2024"));
    speichern("Rechnung");
    zurueck();
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto op = opVon(kundeKto, QStringLiteral("V1"));
    ASSERT_NE(op, nullptr) << "no open item stored";
    EXPECT_EQ(op->LOP_Datum().ToDate(), QDate(2024, 3, 10));
    EXPECT_EQ(op->LValuta().ToDate(), QDate(2024, 3, 10));
    EXPECT_EQ(int32_t(op->fNettotage), 30);
}

// A customer whose payment terms carry an instalment template: the invoice's item gets the plan,
// counted for its amount, also when the settings were never opened; terms without one give none.
TEST_F(BuchenDKontoEinst, TheCustomersPaymentTermsGiveTheNewItemTheirInstalments)
{
    kundenZahlungsbedingung(7, 30);
    int32_t zahlungsbedingung = 0;
    buchenDKundeAendern([&](TBaseKunde& ku) { zahlungsbedingung = ku.fZahlungsbed_ID; });
    ASSERT_NE(zahlungsbedingung, 0);
    const int32_t vorlage = qktest::MandantTestDb::Insert<TBaseRatenkonfiguration>([&](TBaseRatenkonfiguration& k) {
                                k.fZahlungsbed_ID = zahlungsbedingung;
                                k.fAnzahlRaten = 3;
                                k.fRateAlleXMonate = 1;
                            })->fID;
    oeffnen();
    bisZumText("20001", "4000", "1200", "Q1");
    speichern("Raten");
    std::vector<Currency> raten = planRaten(QStringLiteral("Q1"));
    ASSERT_EQ(raten.size(), 3u);
    EXPECT_EQ(std::accumulate(raten.begin(), raten.end(), Currency()), C("1200"));

    // Terms without a template: after a reset the next item has no plan.
    gebucht([&] {
        TBaseRatenkonfiguration k;
        k.SetKeyID(vorlage);
        k.GetPB()->Curr();
        k.GetPB()->Remove();
    });
    zurueck();
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::processEvents();
    bisZumText("20001", "4000", "600", "Q2");
    speichern("Ohne");
    ASSERT_NE(opVon(kundeKto, QStringLiteral("Q2")), nullptr);
    EXPECT_TRUE(planRaten(QStringLiteral("Q2")).empty());
}
