// The open-item detail on a real client database, shown modally and worked with keys: the
// do-not-save mode with its checks, saving a new item with its origin movements, the effective
// default-interest date, and splitting a movement off from the movements browse through it.

#include "app/booking/openitems/FOPBewegungB.h"
#include "app/booking/openitems/FOPHeaderD.h"
#include "app/booking/openitems/OPAuswahl.h"

#include "app/booking/openitems/tests/OPHeaderDFixture.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

// Tests that show the form work in a fixed order: ui.ExpectModal queues a driver, then ShowData
// opens the form and blocks while the driver types into it, so checks on the result come after
// ShowData returns. A driver has to end the form itself, with F12 or Escape. An expectation left
// unused fails the test at teardown.
class OPHeaderD : public OPHeaderDFixture {
protected:
    // The dunning type of the customer account kontoID, with its days until default.
    int32_t mahnart(int32_t kontoID, int tage)
    {
        // The counter gives every inserted type a code of its own. The days go into a 16-bit
        // field, so tage has to fit int16_t.
        auto m = qktest::MandantTestDb::Insert<TBaseMahnart>([&](TBaseMahnart& r) {
            r.fCode = ++codes;
            r.fFuer_Kunde = true;
            r.fVerzug_nach_Tagen = int16_t(tage);
        });
        // The type takes effect only through the customer record, so the customer behind the
        // account is read, linked and written back. The status check reports a failed write here
        // instead of as a puzzling date later on.
        TBaseKunde k;
        kundeVon(kontoID, k);
        k.fMahnart_ID = m->fID;
        k.GetPB()->Update();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return m->fID;
    }
};

// Runs one table through the static VerzugEffektiv. The rows depend on their order: the first
// needs a customer without a dunning type, and once the type is inserted it stays for the rows
// after it.
TEST_F(OPHeaderD, TheEffectiveDefaultDateComesFromTheEntryOrTheCustomersDunningType)
{
    const int32_t lieferantKto = lieferant("33001");
    struct Fall {
        const char* name;
        int32_t konto;
        bool mitMahnart; // the customer has its dunning type from this case on
        // The date entered on the item; a default TDateTime means nothing was entered.
        TDateTime verzugAb;
        TDateTime erwartet;
    };
    // In the second row 1 March 2024 plus 30 net days gives 31 March, and 10 dunning days more
    // give 10 April. The third row has the same terms, but the entered 15 May wins. The vendor has
    // the same value date and net days and still gets no date.
    const Fall faelle[] = {
        {"customer without dunning type", kundeKto, false, TDateTime(), TDateTime()},
        {"customer: value date + target days + dunning days", kundeKto, true, TDateTime(), datum(2024, 4, 10)},
        {"entered date stands", kundeKto, true, datum(2024, 5, 15), datum(2024, 5, 15)},
        {"vendor without entry", lieferantKto, true, TDateTime(), TDateTime()},
    };
    bool mahnartDa = false;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Inserts the type once, before the first row that needs it; later rows find the customer
        // already linked.
        if (f.mitMahnart && !mahnartDa) {
            mahnart(kundeKto, 10);
            mahnartDa = true;
        }
        // The header exists in memory only. VerzugEffektiv needs no stored item, just the account,
        // value date, net days and entered date set here.
        TOPHeader o;
        o.Init();
        o.fKonto_ID = f.konto;
        o.SValuta(datum(2024, 3, 1));
        o.fNettotage = 30;
        o.SVerzugAb(f.verzugAb);
        // Comparing the plain values lets rows that expect an empty date go through the same check
        // as the others.
        EXPECT_EQ(TfmOPHeaderD::VerzugEffektiv(o).Value(), f.erwartet.Value());
    }
}

// Opens the detail twice on a stored item with nichtSpeichern set, once accepted and once
// cancelled. An accepted change has to reach the caller through OP_Header() while the stored row
// keeps its old number.
TEST_F(OPHeaderD, DoNotSaveModeChecksTheEntryAndLeavesTheHeaderToTheCaller)
{
    // The 10 days are what the effective date label shows further down: 1 March plus 30 plus 10 is
    // 10.04.2024.
    mahnart(kundeKto, 10);
    const int32_t a = op(kundeKto, "R1", datum(2024, 3, 1), [](TOPHeader& o) {
        o.SValuta(datum(2024, 3, 1));
        o.fNettotage = 30;
    });
    // Same account and same date as R1, so typing R9 into the form hits an existing number and
    // date pair.
    op(kundeKto, "R9", datum(2024, 3, 1));
    TOPHeader alt;
    ASSERT_TRUE(lies(alt, a));
    // Prepares the form, queues the script, shows it and returns the modal result with the number
    // left in the form's header. The form is new for each call, so nothing typed in the first
    // round carries over to the second.
    auto oeffnen = [&](const std::function<void(TfmOPHeaderD*)>& script) {
        std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
        d->nichtSpeichern = true;
        d->OPHeaderAlt = &alt;
        // The amount has to be set, because the form refuses to close with OK while it is 0.
        d->SetBetrag(betrag("100"));
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) { script(static_cast<TfmOPHeaderD*>(f)); });
        const int r = d->ShowData(dmChange);
        TOPHeader ergebnis;
        // The header is read before the lambda ends, since d and its form are destroyed there.
        ergebnis.Assign(d->OP_Header());
        return std::pair{r, ergebnis.LOP_Nummer()};
    };

    auto [r1, nr1] = oeffnen([&](TfmOPHeaderD* d) {
        aktiv(d);
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("OP-Header")));
        // The number field has the focus on opening. The tippe calls below rely on that, because
        // they type into whatever control is focused.
        EXPECT_EQ(QApplication::focusWidget(), d->edOP_Nummer);
        EXPECT_EQ(d->edOP_Nummer->text(), QStringLiteral("R1"));
        EXPECT_EQ(d->edBetrag->GetAsCurrency(), C("100"));
        EXPECT_EQ(d->lbVerzugEffektiv->text(), QStringLiteral("10.04.2024"));
        // an empty number and then a taken one are refused, the form stays open
        tippe(QString());
        // The message appears while F12 is being handled, so it has to be queued before ok(). The
        // second argument is the answer given to it.
        ui.ExpectMessage(QStringLiteral("OP-Nummer darf nicht leer sein!"), 1);
        ok();
        tippe(QStringLiteral("R9"));
        ui.ExpectMessage(QStringLiteral("Es existiert bereits ein OP mit dieser Nummer/Datum!"), 1);
        ok();
        // Both refusals must have been shown by now; otherwise the valid number below would prove
        // nothing about them.
        EXPECT_EQ(ui.Pending(), 0);
        tippe(QStringLiteral("R1-2"));
        ok();
    });
    EXPECT_EQ(r1, mrOk);
    EXPECT_EQ(nr1, QStringLiteral("R1-2"));
    // Reads the row again by its ID, since alt is only the copy that was handed to the form.
    TOPHeader gelesen;
    ASSERT_TRUE(lies(gelesen, a));
    EXPECT_EQ(gelesen.LOP_Nummer(), QStringLiteral("R1")) << "nothing is written";

    // Leaves with Escape after a change. Only the modal result counts here; the returned number is
    // not checked.
    auto [r2, nr2] = oeffnen([&](TfmOPHeaderD* d) {
        aktiv(d);
        tippe(QStringLiteral("X"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_NE(r2, mrOk);
}

// No SetBetrag call is made, so the amount stays 0. The refusal keeps the form open, and the
// Escape afterwards is what lets ShowData return.
TEST_F(OPHeaderD, AZeroAmountIsRefused)
{
    std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    d->FuerKonto = &k;
    d->nichtSpeichern = true;
    ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
        aktiv(f);
        // A number is typed first, because an empty one is refused with a message of its own and
        // the amount check would not be what the test sees.
        tippe(QStringLiteral("N1"));
        ui.ExpectMessage(QStringLiteral("Betrag darf nicht 0 sein!"), 1);
        ok();
        EXPECT_EQ(ui.Pending(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_NE(d->ShowData(dmNewAndGoBack), mrOk);
}

// Saves one item for each sign and reads it back with its movement. The sign changes what the form
// displays, not what is stored: with -1 the field shows -120 and the movement still holds 120.
TEST_F(OPHeaderD, SavingANewItemWritesItWithItsOriginMovementsForTheEnteredAmount)
{
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    TWaehrung w;
    ASSERT_TRUE(OPLiesID(w, eur));
    TBaseBelegart ba;
    ASSERT_TRUE(OPLiesID(ba, rechnungArt));
    for (double vorzeichen : {1.0, -1.0}) {
        SCOPED_TRACE(vorzeichen);
        // Both rounds save to the same account and the detail refuses a number and date that
        // already exist, so each round needs its own number.
        const QString nummer = vorzeichen > 0 ? QStringLiteral("N1") : QStringLiteral("N2");
        std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
        // With no movement to take them from, account, currency and voucher type are handed in as
        // records. They are declared outside the loop and outlive each form.
        d->FuerKonto = &k;
        d->FuerWaehrung = &w;
        d->FuerBelegart = &ba;
        d->OP_Vorzeichen = vorzeichen;
        d->SetBetrag(betrag("120"));
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
            auto* fd = static_cast<TfmOPHeaderD*>(f);
            aktiv(fd);
            // the display shows the amount with the caller's sign
            EXPECT_EQ(fd->edBetrag->GetAsCurrency(), vorzeichen > 0 ? C("120") : C("-120"));
            tippe(nummer);
            ok();
        });
        ASSERT_EQ(d->ShowData(dmNewAndGoBack), mrOk);
        const int32_t id = d->OP_Header()->fID;
        ASSERT_NE(id, 0);
        EXPECT_NE(d->resultFindIt, 0);
        // Loads the item into a fresh record, so the checks see the database and not the form's
        // buffer.
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        EXPECT_EQ(o.LOP_Nummer(), nummer);
        EXPECT_EQ(o.fKonto_ID, kundeKto);
        EXPECT_EQ(o.fWaehrung_ID, eur);
        TOPBewegung* b = o.LOP_Bewegungen_Konto();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->LBetrag_Primaer(), C("120"));
        // resultFindIt is the link to what was written: the caller gets the same value that the
        // new movement carries.
        EXPECT_EQ(b->fFindIt, d->resultFindIt);
        EXPECT_EQ(b->fBelegart_ID, rechnungArt);
    }
}

// The item is built from a posted invoice. The driver types nothing and only confirms, so the
// proposed values alone must be enough to save.
TEST_F(OPHeaderD, ForAMovementTheItemTakesItsDataAndItsOriginIsTheMovement)
{
    auto rechnung = buchen(kundeKto, erloes, "120", rechnungArt, "R77", datum(2024, 3, 4));
    std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
    d->FuerKtoBew = rechnung.get();
    // The suffix is appended to the movement's voucher number: R77 and /1 give R77/1. Item date
    // and value date are both proposed from the voucher date, 4 March 2024.
    d->OPNummerZusatz = QStringLiteral("/1");
    d->SetBetrag(betrag("120"));
    ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
        auto* fd = static_cast<TfmOPHeaderD*>(f);
        aktiv(fd);
        EXPECT_EQ(fd->edOP_Nummer->text(), QStringLiteral("R77/1"));
        EXPECT_EQ(fd->edOP_Datum->text(), QStringLiteral("04.03.2024"));
        EXPECT_EQ(fd->edValuta->text(), QStringLiteral("04.03.2024"));
        ok();
    });
    ASSERT_EQ(d->ShowData(dmNewAndGoBack), mrOk);
    TOPHeader o;
    ASSERT_TRUE(lies(o, d->OP_Header()->fID));
    EXPECT_EQ(o.LOP_Nummer(), QStringLiteral("R77/1"));
    EXPECT_EQ(o.fKonto_ID, kundeKto);
    TOPBewegung* e = o.LEntstehung();
    ASSERT_NE(e, nullptr);
    // The origin points at the invoice movement itself, which ties the item to a posting that
    // already exists.
    EXPECT_EQ(int32_t(e->fKontoBew_ID), rechnung->fID);
    EXPECT_EQ(e->LBetrag_Primaer(), C("120"));
    EXPECT_FALSE(o.fBezahlt);
}

// Shows the form for the same movement in ats with the client setting off and on. Off keeps ats as
// the item's currency, on proposes eur.
TEST_F(OPHeaderD, AMovementInAFormerEuroCurrencyProposesAEuroItemOnlyWhenTheClientAsksForIt)
{
    // This movement is filled in memory and not inserted, and the form is told neither to save nor
    // to look for duplicates.
    TKontoBewegung kb;
    kb.Init();
    kb.fKonto_ID = kundeKto;
    kb.fWaehrung_1_ID = ats;
    kb.SBelegdatum(datum(2024, 3, 4));
    // The setting is reached through a global, so its value is kept here and put back after the
    // loop.
    const bool vorher = MandantDivEinstellung->LNurNochEuroOP();
    for (bool nurEuro : {false, true}) {
        SCOPED_TRACE(nurEuro);
        MandantDivEinstellung->SNurNochEuroOP(nurEuro);
        std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
        d->FuerKtoBew = &kb;
        d->nichtSpeichern = true;
        d->noDuppCheck = true;
        d->SetBetrag(betrag("100"));
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
            aktiv(f);
            tippe(QStringLiteral("S1"));
            ok();
        });
        ASSERT_EQ(d->ShowData(dmNewAndGoBack), mrOk);
        EXPECT_EQ(int32_t(d->OP_Header()->fWaehrung_ID), nurEuro ? eur : ats);
    }
    MandantDivEinstellung->SNurNochEuroOP(vorher);
}

// Splits the second of two movements off into an item of its own, by keys alone. The detail opens
// from inside the browse, so the result is checked on the stored movement and not on a modal
// result.
TEST_F(OPHeaderD, AltNInTheMovementsBrowseSplitsTheMovementOffThroughTheDetail)
{
    const int32_t a = op(kundeKto, "R1", datum(2024, 3, 1));
    // The amounts differ so that the 60 shown in the detail identifies which movement was picked.
    bew(a, {C("100"), bvOhneZahlung, opBildung, zsGebucht, "R1", datum(2024, 3, 1)});
    const int32_t zweite = bew(a, {C("60"), bvOhneZahlung, opBildung, zsGebucht, "R2", datum(2024, 3, 2)});
    TOPHeader o;
    ASSERT_TRUE(lies(o, a));
    QPointer<TfmOPBewegungB> browse = TFormBase::CreateForm<TfmOPBewegungB>();
    // The browse is given the address of o and is deleted at the end of the test, while o still
    // exists.
    browse->SetFuerOPHeader(&o);
    browse->Show();
    QApplication::setActiveWindow(browse);
    browse->lvData->setFocus();
    // Ctrl+Home goes to the first row and Down to the second, the movement over 60.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);

    // Has to be queued before Alt+N, because the detail runs inside that key press.
    ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmOPHeaderD*>(f);
        aktiv(d);
        EXPECT_EQ(d->edBetrag->GetAsCurrency(), C("60"));
        // The amount belongs to the movement being split off, so it is shown but cannot be edited.
        EXPECT_FALSE(d->edBetrag->isEnabled());
        // the unchanged item is refused by the browse, not by the detail
        tippe(QStringLiteral("R2"));
        ok();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    TOPBewegung mov;
    ASSERT_TRUE(OPLiesID(mov, zweite));
    // The movement now names another item. That is the proof of the split, and the only way the
    // test learns the new item's ID.
    ASSERT_NE(mov.fOPHeader_ID, a);
    TOPHeader neu;
    ASSERT_TRUE(lies(neu, mov.fOPHeader_ID));
    EXPECT_EQ(neu.LOP_Nummer(), QStringLiteral("R2"));
    EXPECT_EQ(neu.fKonto_ID, kundeKto);
    delete browse.data();
}

} // namespace

namespace {

// Saves one item each for a customer, a vendor and a ledger movement, and compares the visible
// part, the enabled bank fields and the stored house bank.
TEST_F(OPHeaderD, ThePartOfTheAccountsKindShowsAndABankIsTakenOnlyForAPersonalAccount)
{
    const int32_t lieferantKto = lieferant("33002");
    auto bank = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& b) { b.fCode = 41; });
    const int32_t hausbank = int32_t(qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
                                         h.fCode = 3;
                                         h.fBank_ID = bank->fID;
                                     })->fID);
    auto rechnung = buchen(kundeKto, erloes, "120", rechnungArt, "R81", datum(2024, 3, 4));
    // The ledger side of the same voucher.
    TKontoBewegung sachBew;
    sachBew.GetPB()->SetStatusFilter({4, 9});
    sachBew.SetKeyRJournal_Zeile(rechnung->fJouZeile_ID);
    // buchen returned the customer's side, so this walks on from the same journal line to the
    // movement on erloes. The assertion below catches a walk that ended without finding it.
    for (sachBew.GetPB()->Get(9); sachBew.GetPB()->status() == 0 && sachBew.fKonto_ID != erloes; sachBew.GetPB()->Next()) { }
    ASSERT_EQ(int32_t(sachBew.fKonto_ID), erloes);
    struct Fall {
        const char* name;
        int32_t konto;
        TKontoBewegung* bewegung;
        // Whether the customer part shows, whether the vendor part shows, and whether the bank
        // fields accept input.
        bool kunde, lieferant, bank;
    };
    // The ledger row has account 0 because its account comes from the movement.
    const Fall faelle[] = {
        {"customer", kundeKto, nullptr, true, false, true},
        {"vendor", lieferantKto, nullptr, false, true, true},
        {"ledger movement", 0, &sachBew, false, false, false},
    };
    TWaehrung w;
    ASSERT_TRUE(OPLiesID(w, eur));
    TBaseBelegart ba;
    ASSERT_TRUE(OPLiesID(ba, rechnungArt));
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TKonto k;
        std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
        if (f.bewegung) {
            d->FuerKtoBew = f.bewegung;
        } else {
            ASSERT_TRUE(OPLiesID(k, f.konto));
            d->FuerKonto = &k;
            d->FuerWaehrung = &w;
            d->FuerBelegart = &ba;
        }
        d->SetBetrag(betrag("50"));
        const QString nummer = QStringLiteral("H%1").arg(++n);
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* fm) {
            auto* fd = static_cast<TfmOPHeaderD*>(fm);
            aktiv(fd);
            // isVisibleTo asks whether the panel would show inside the form, whatever the state of
            // the window on screen.
            EXPECT_EQ(fd->pnKunde->isVisibleTo(fd), f.kunde);
            EXPECT_EQ(fd->pnLieferant->isVisibleTo(fd), f.lieferant);
            EXPECT_EQ(fd->fAuswahl->edHausbank->isEnabled(), f.bank);
            EXPECT_EQ(fd->fAuswahl->edAdresse_Bank->isEnabled(), f.bank);
            // The house bank is entered by its code 3, and Tab leaves the field so the code is
            // taken up.
            if (f.bank) {
                fd->fAuswahl->edHausbank->setFocus(Qt::TabFocusReason);
                tippe(QStringLiteral("3"));
                QTest::keyClick(fd->fAuswahl->edHausbank, Qt::Key_Tab);
                aktiv(fd);
            }
            // tippe writes to the focused control, so the focus has to go back to the number after
            // the bank fields.
            fd->edOP_Nummer->setFocus(Qt::TabFocusReason);
            tippe(nummer);
            ok();
        });
        ASSERT_EQ(d->ShowData(dmNewAndGoBack), mrOk);
        TOPHeader o;
        ASSERT_TRUE(lies(o, d->OP_Header()->fID));
        EXPECT_EQ(o.LOP_Nummer(), nummer);
        // The item stores the house bank's record ID, not the code typed, and 0 where no bank
        // could be entered.
        EXPECT_EQ(int32_t(o.fHausbank_ID), f.bank ? hausbank : 0);
    }
}

// Picks a ledger account, a cost centre and a profit centre from their F4 lists, then reads the
// choices back through the form's accessors, as nichtSpeichern keeps the item out of the database.
TEST_F(OPHeaderD, F4OnTheLedgerPageListsLedgerAccountsCostCentresAndProfitCentres)
{
    for (const char* c : {"K1", "K2"})
        qktest::MandantTestDb::Insert<TBaseKostenstelle>([c](TBaseKostenstelle& k) {
            k.SCode(QString::fromLatin1(c));
            k.SBezeichnung(QStringLiteral("Stelle ") + QString::fromLatin1(c));
        });
    for (const char* c : {"P1", "P2"})
        qktest::MandantTestDb::Insert<TBaseProfitcenter>([c](TBaseProfitcenter& p) {
            p.SCode(QString::fromLatin1(c));
            p.SBezeichnung(QStringLiteral("Center ") + QString::fromLatin1(c));
        });
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    TWaehrung w;
    ASSERT_TRUE(OPLiesID(w, eur));
    TBaseBelegart ba;
    ASSERT_TRUE(OPLiesID(ba, zahlungArt));
    std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
    d->FuerKonto = &k;
    d->FuerWaehrung = &w;
    d->FuerBelegart = &ba;
    d->SachkontoBuchung = true;
    d->nichtSpeichern = true;
    d->SetBetrag(betrag("5"));
    // F4 opens the field's list; the row with the code is taken with Enter.
    auto waehle = [this](QWidget* feld, const char* liste, const QStringList& erwartet, const QString& code) {
        feld->setFocus(Qt::TabFocusReason);
        // A second modal inside the detail's own driver. It is queued before F4 because the list
        // opens and closes within that key press.
        ui.ExpectModal(QString::fromLatin1(liste), [&](TFormBase* f) {
            auto* b = static_cast<TFormCustomBrowse*>(f);
            aktiv(b);
            QStringList zeilen;
            int zeile = -1;
            for (int i = 0; i < b->lvData->ItemCount(); ++i) {
                const QString t = b->lvData->Item(i)->text(0).trimmed();
                // Blank rows are left out of the comparison, but zeile keeps the row's index in
                // the list, which is what Item() needs below.
                if (t.isEmpty())
                    continue;
                zeilen << t;
                if (t == code)
                    zeile = i;
            }
            EXPECT_EQ(zeilen, erwartet);
            ASSERT_GE(zeile, 0);
            b->lvData->setFocus();
            b->lvData->setCurrentItem(b->lvData->Item(zeile));
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        QTest::keyClick(feld, Qt::Key_F4);
        EXPECT_EQ(ui.Pending(), 0);
    };
    ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
        auto* h = static_cast<TfmOPHeaderD*>(f);
        aktiv(h);
        // Only the ledger accounts of the client: the customer's account is not among them.
        TKonto erl, bnk;
        ASSERT_TRUE(OPLiesID(erl, erloes));
        ASSERT_TRUE(OPLiesID(bnk, bank));
        QStringList sachkonten;
        // The expected list is built from the client's own accounts, so it keeps up when the
        // fixture gains one. The comparison includes order: the list must show the accounts as
        // this walk meets them.
        TKonto alle;
        alle.GetPB()->SetStatusFilter({4, 9});
        for (alle.GetPB()->First(); alle.GetPB()->status() == 0; alle.GetPB()->Next())
            if (alle.LKontoart_Nr() == kaSachkonto)
                sachkonten << alle.LKtonr().trimmed();
        // Checks the expectation itself: without these two lines a wrong filter here could agree
        // with a wrong list.
        ASSERT_TRUE(sachkonten.contains(QStringLiteral("4000")));
        ASSERT_FALSE(sachkonten.contains(k.LKtonr().trimmed()));
        waehle(h->edNeuerOPAusgleichskonto, "fmSachkontoB", sachkonten, QStringLiteral("4000"));
        aktiv(h);
        EXPECT_EQ(h->edNeuerOPAusgleichskonto->text(), QStringLiteral("4000"));
        EXPECT_EQ(h->lbAusgleichskonto->text(), erl.LKurztext());
        waehle(h->edSkKostenstelle, "fmOPKostenstelleAuswahlB", {QStringLiteral("K1"), QStringLiteral("K2")}, QStringLiteral("K2"));
        aktiv(h);
        waehle(h->edSkProfitcenter, "fmOPProfitcenterAuswahlB", {QStringLiteral("P1"), QStringLiteral("P2")}, QStringLiteral("P1"));
        aktiv(h);
        EXPECT_EQ(h->edSkKostenstelle->text(), QStringLiteral("K2"));
        EXPECT_EQ(h->edSkProfitcenter->text(), QStringLiteral("P1"));
        // For a ledger booking the number is typed into this field instead of edOP_Nummer.
        h->edSachOPNummer->setFocus(Qt::TabFocusReason);
        tippe(QStringLiteral("S1"));
        ok();
    });
    ASSERT_EQ(d->ShowData(dmNewAndGoBack), mrOk);
    auto konto = d->NeuerOPAusgleichskonto();
    ASSERT_TRUE(konto);
    EXPECT_EQ(int32_t(konto->fID), erloes);
    auto kst = d->SkKostenstelle();
    ASSERT_TRUE(kst);
    EXPECT_EQ(kst->LCode().trimmed(), QStringLiteral("K2"));
    auto prf = d->SkProfitcenter();
    ASSERT_TRUE(prf);
    EXPECT_EQ(prf->LCode().trimmed(), QStringLiteral("P1"));
}

} // namespace
