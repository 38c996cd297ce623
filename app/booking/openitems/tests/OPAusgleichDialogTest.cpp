// The clearing dialog on a real client database, worked with the keys of its list: a payment is
// distributed over the customer's invoices in full, with discount, as overpayment or with a new
// item for the rest, posted on OK; a refused posting leaves nothing written; the last item's
// check asks about a small rest; the open-item editor clears an item through a settlement voucher.

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/FOPHeaderD.h"
#include "app/booking/openitems/FOPBewegungB.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/booking/openitems/FOPHeaderEditorD.h"
#include "app/booking/openitems/FOPJournalHeaderB.h"
#include "app/booking/openitems/FOpFastBezahltD.h"
#include "app/booking/openitems/FSachkontoOPZusInfo.h"
#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "tests/DataModelDatabases.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"

#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidgetItem>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

// Shared base of the dialog tests. A test stores its vouchers and items, then queues a driver
// under a form's name with ui.ExpectModal and opens the form. The driver runs while the modal call
// is still on the stack, sends keys to the list and closes the form. The test then reads the
// records back from the database. Derived fixtures extend SetUp and TearDown and must call the
// base versions, as the scripted services and the global year pointer are set and taken back here.
class OPAusgleichDialog : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // asked for here. Without the return, the steps below would work on accounts and customers
        // that may not exist.
        if (HasFatalFailure())
            return;
        // The scripted services are in place before a test creates its first form. The returned
        // pointer is kept because ui dies with the fixture and TearDown has to put the earlier
        // services back.
        previous = SetUiServices(&ui);
        // Two ids are kept per ledger account. The one from sachkonto goes into the area's
        // settings below, the one from kontoVon is what movements carry in fKonto_ID. Comparing a
        // movement with the first of them would not find the booking.
        skontoKto = kontoVon(skontoSach = sachkonto("8800", saAufwand));
        ueberKto = kontoVon(ueberSach = sachkonto("8810", saAufwand));
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        TBaseBereich b;
        ASSERT_TRUE(OPLiesID(b, kd.fBereich_ID));
        b.fSkontokonto_ID = skontoSach;
        b.fUeberzahlkonto_ID = ueberSach;
        // The booking of the settlement voucher refuses without the company's euro-difference
        // account and the area's exchange-difference account.
        euroDivKontoSetzen();
        b.fKursdiffkonto_ID = firmenStamm->fEuroDiv_Konto_ID;
        gebucht([&] { b.GetPB()->Update(); });
        // Kept so that a test can read the same area again and change a single setting, as the
        // refused posting does with the discount account and the project test with
        // fOP_Projektverwaltung.
        bereichID = kd.fBereich_ID;
        qktest::MandantTestDb::Insert<TBaseBereichSkontoeinst>([&](TBaseBereichSkontoeinst& r) {
            r.fBereich_ID = bereichID;
            r.fCode = 1;
            r.SSkonto_auf_Sammelk_Nr(sasSammelkonto);
        });
        jahr.GetPB()->SetStatusFilter({4});
        jahr.SetKeyID(j2024);
        jahr.GetPB()->Curr();
        // The global points at a member of this fixture, not at a copy. TearDown sets it back to
        // null before the member goes.
        AktBuchungsJahr = &jahr;
    }
    void TearDown() override
    {
        // Objects handed to deleteLater are destroyed now, while the scripted services and the
        // client database are still there. Later on, their destructors would run after both have
        // been taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The expectations inside a driver are checked just when its form opens. A queued form
        // that never appeared would therefore leave a test green without having tested anything;
        // the Pending count turns that case into a failure, and Failures brings in what the
        // scripted services recorded themselves.
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0) << "dialogs expected but not shown";
        SetUiServices(previous);
        AktBuchungsJahr = nullptr;
        // A test may have installed a lambda here. It has to go with the test, or the next one
        // would meet a refusal it did not ask for.
        OPEditorBuchenErlaubt = nullptr;
        OPAusgleichFixture::TearDown();
    }

    // One line of a new voucher of 2024 from its two prepared sides (stored into them).
    void zeileBuchen(int32_t art, const char* nr, TDateTime d, TBaseKontoBewegung& soll, TBaseKontoBewegung& haben)
    {
        // Header and line are written within one gebucht call. The header is inserted first and
        // the line is then tied to it; DoAdd stores the line together with both sides. Nothing is
        // returned, since callers read the new ids from the two sides they passed in, such as
        // soll->fID.
        gebucht([&] {
            TJournalHeader kopf;
            kopf.Init();
            kopf.SJournalart_Nr(jaFibu);
            kopf.fBelegart_ID = art;
            kopf.fBuchungsjahr_ID = j2024;
            kopf.SBelegdatum(d);
            kopf.SBelegnummer(QString::fromLatin1(nr));
            kopf.GetPB()->Insert();
            TJournalZeile z;
            z.Init();
            z.SJournal_Header(&kopf);
            z.fhauptZeileSort = 1;
            z.finSplitt_Nummer = 1;
            z.SUST_Entrichtdatum(d);
            z.DoAdd(&soll, &haben, true);
        });
    }

    // An invoice of betragText on a revenue line with its item (3 % in 14 days from 01.03.).
    int32_t rechnung(const char* nr, const char* betragText)
    {
        // The invoice takes three steps: the voucher line customer against revenue, the item with
        // its terms, and the movement that joins the two through the customer's side. The discount
        // period ends on 15.03., so a payment of 10.03. lies inside it and one of 20.03. is five
        // days late. The checks are EXPECT, as an ASSERT cannot be used in a function that returns
        // a value.
        auto soll = seite(kundeKto, C(betragText));
        auto haben = seite(erloes, C(betragText));
        zeileBuchen(rechnungArt, nr, datum(2024, 3, 1), *soll, *haben);
        const int32_t kundeKB = soll->fID;
        const int32_t id = op(kundeKto, nr, datum(2024, 3, 1), [](TOPHeader& o) {
            o.SValuta(datum(2024, 3, 1));
            o.fSkontotage_1 = 14;
            o.fSkontoprozent_1 = Currency(3);
            o.fNettotage = 30;
        });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        TKontoBewegung kb;
        // The customer's side is read back by the id noted after booking, because the item
        // movement below takes a TKontoBewegung.
        EXPECT_TRUE(OPLiesID(kb, kundeKB));
        auto b = betrag(betragText);
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &kb, &b, nullptr, nullptr, nullptr), 0);
        return id;
    }

    // The dialog on the customer's payment; the driver works it once the list stands.
    int zeige(TKontoBewegung& zahlung, const std::function<void(TfmOPAusgleich4*)>& driver,
              const std::function<void(TfmOPAusgleich4*)>& setup = {})
    {
        // The form is built here directly, without the offering functions, so a test can hand it a
        // single payment. jh is declared at this level and not within the condition, so the header
        // lives until ShowModal has returned.
        std::unique_ptr<TfmOPAusgleich4> d(TFormBase::CreateForm<TfmOPAusgleich4>(nullptr));
        d->SKontoBewegung(&zahlung);
        TJournalHeader jh;
        if (OPLiesID(jh, zahlung.fJouHead_ID))
            d->SBuchungsJH(&jh);
        if (setup)
            setup(d.get());
        // Queued before ShowModal, which blocks until the form closes. Capturing by reference is
        // fine for that reason: the driver runs inside the call below, while these locals still
        // exist.
        ui.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
            auto* a = static_cast<TfmOPAusgleich4*>(f);
            QApplication::setActiveWindow(a);
            // A second round delivers what was posted during the first, so the list stands before
            // the driver looks for rows or sends keys.
            QApplication::processEvents();
            QApplication::processEvents();
            driver(a);
        });
        return d->ShowModal();
    }
    // Selects the row of the item number and sends the key to the list.
    static void taste(TfmOPAusgleich4* d, const QString& nummer, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The key goes straight to the list, whichever control has the focus. The row stays
        // current afterwards, which is why tests send follow-up keys for the same item with plain
        // keyClick and do not select it again.
        waehle(d, nummer);
        QTest::keyClick(d->lvData, Qt::Key(key), mods);
    }
    // The number is searched anywhere in the first column and the first hit wins. Item numbers
    // within one test must therefore not contain each other: with "R1" and "R10" in the list, a
    // search for "R1" could end on the wrong row.
    static void waehle(TfmOPAusgleich4* d, const QString& nummer)
    {
        for (int i = 0; i < d->lvData->topLevelItemCount(); ++i)
            if (d->lvData->topLevelItem(i)->text(0).contains(nummer)) {
                d->lvData->setCurrentItem(d->lvData->topLevelItem(i));
                return;
            }
        ADD_FAILURE() << "no row " << nummer.toStdString();
    }
    // Unlike waehle, a missing row is no failure here but gives the text "<keine Zeile>". Tests
    // use that marker to prove that an item is not offered. An empty string, by contrast, means
    // the row is there with an empty cell. Column 6 holds the payment, column 4 the open amount
    // and column 8 the dunning state.
    static QString zelle(TfmOPAusgleich4* d, const QString& nummer, int spalte)
    {
        for (int i = 0; i < d->lvData->topLevelItemCount(); ++i)
            if (d->lvData->topLevelItem(i)->text(0).contains(nummer))
                return d->lvData->topLevelItem(i)->text(spalte);
        return QStringLiteral("<keine Zeile>");
    }
    static void f12(TfmOPAusgleich4* d) { QTest::keyClick(d->lvData, Qt::Key_F12); }

    // The item's movements of one booking process: sum of their amounts.
    Currency bewegungen(int32_t ophID, TBuchvorgang bv)
    {
        Currency s;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        // Reading starts at the item's first key and stops when another item's id turns up or the
        // status is no longer 0. Movements marked opBildung are skipped, so the sum holds what was
        // booked against the item after it was formed: an invoice of 120 paid in full gives -120
        // for the payment.
        b.SetKeyKonto(ophID, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
            if (b.LBuchvorgang_Nr() == bv && b.LOP_Bearbeitung_Nr() != opBildung)
                s += Currency(b.fBetrag);
        return s;
    }
    // The item is read afresh for each question, so the answer is what was stored and not the
    // state of an object the dialog worked on.
    bool bezahltOP(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        return o.fBezahlt;
    }
    // Walks the whole table by its first key and counts. It moves the record it is given, so
    // callers pass one they do not need afterwards.
    static int anzahl(TRecord& r)
    {
        int n = 0;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    // The record counts of five tables, compared as one value. Equal snapshots show that no record
    // was added or removed; a changed field in an existing record does not show, so tests look at
    // the paid flag next to it.
    struct Bestand {
        int koepfe, zeilen, bewegungen, opBew, ops;
        bool operator==(const Bestand&) const = default;
    };
    // To be taken after the test's own invoices and payments are stored, otherwise those would
    // count as written by the dialog.
    Bestand bestand()
    {
        TBaseJournalHeader h;
        TBaseJournalZeile z;
        TBaseKontoBewegung k;
        TBaseOPBewegung b;
        TBaseOPHeader o;
        return {anzahl(h), anzahl(z), anzahl(k), anzahl(b), anzahl(o)};
    }

    TScriptedUiServices ui;
    TUiServices* previous = nullptr;
    // Has to live as long as AktBuchungsJahr points to it, hence a member and not a local of
    // SetUp.
    TBuchungsjahr jahr;
    // The names ending in Sach hold ledger account ids as the area stores them, those ending in
    // Kto the account ids as movements carry them.
    int32_t skontoSach = 0, skontoKto = 0, ueberSach = 0, ueberKto = 0, bereichID = 0;
};

// Three ways to close an item of 120. Return takes 120 against 120 with nothing left over. Shift+3
// takes 3.5 percent, 120 x 0.035 = 4.20, and the payment of 115.80 covers the rest. R puts all 125
// on the item and books 5 back as overpayment, so -125 + 5 again clears 120.
TEST_F(OPAusgleichDialog, APaymentIsClearedByKeysWithDiscountOrOverpaymentAndPosted)
{
    struct Fall {
        const char* zahlung;
        int taste;
        Qt::KeyboardModifiers mods;
        const char* betrag; // the payment column
        const char* zahlungOP;
        const char* skontoOP;
        TBuchvorgang skontoArt;
    };
    const Fall faelle[] = {
        {"120", Qt::Key_Return, Qt::NoModifier, "120.00", "-120", "0", bvSkonto},
        // 3 with Shift: 3.5 percent of the open 120 as discount
        {"115.80", Qt::Key_3, Qt::ShiftModifier, "115.80", "-115.80", "-4.20", bvSkonto},
        // R: the rest of 5 beyond the item is booked as overpayment
        {"125", Qt::Key_R, Qt::NoModifier, "125.00", "-125", "5", bvSkonto},
    };
    int n = 0;
    // Each round has its own invoice and payment number, R1 and Z1, R2 and Z2 and so on, as the
    // records of the earlier rounds stay in the database and the rows are found by number.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zahlung);
        const QByteArray nr = "R" + QByteArray::number(++n), znr = "Z" + QByteArray::number(n);
        const int32_t id = rechnung(nr.constData(), "120");
        auto zahlung = buchen(bank, kundeKto, f.zahlung, zahlungArt, znr.constData(), datum(2024, 3, 10));
        const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
            // The button's caption shows whether there is anything to post: it reads Abbrechen
            // until an amount is assigned and OK afterwards. The dash in edNochAufzuteilen says
            // that nothing of the payment is left to distribute.
            EXPECT_EQ(d->nbClose->text(), QStringLiteral("&Abbrechen"));
            taste(d, QString::fromLatin1(nr), f.taste, f.mods);
            EXPECT_EQ(zelle(d, QString::fromLatin1(nr), 6), FormatFloat(QStringLiteral("#,##0.00"), C(f.betrag).ToDouble()));
            EXPECT_EQ(d->edNochAufzuteilen->text(), QStringLiteral("-"));
            EXPECT_EQ(d->nbClose->text(), QStringLiteral("&OK"));
            f12(d);
        });
        EXPECT_EQ(ergebnis, mrOk);
        EXPECT_TRUE(bezahltOP(id));
        EXPECT_EQ(bewegungen(id, bvZahlung), C(f.zahlungOP));
        // A discount and an overpayment are different booking processes with opposite signs.
        // Adding both lets one expected value serve all three cases: 0 + 0, -4.20 + 0 and 0 + 5.
        const Currency skonto = bewegungen(id, bvSkonto) + bewegungen(id, bvUeberzahlung);
        EXPECT_EQ(skonto, C(f.skontoOP));
        // The posting must have closed its transaction; one left open would also carry over into
        // the next round.
        EXPECT_FALSE(TransactionActive());
    }
}

// Space puts the item in and, pressed again, takes it out; Plus and Minus do one direction each.
// The payment cell is the witness, filled or empty. As the list ends with nothing chosen, the run
// closes as cancelled and the snapshot has to be the one from before.
TEST_F(OPAusgleichDialog, SpaceTogglesAnItemAndMinusTakesItOut)
{
    const int32_t id = rechnung("R1", "120");
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z1", datum(2024, 3, 10));
    const Bestand vorher = bestand();
    const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        taste(d, QStringLiteral("R1"), Qt::Key_Space);
        EXPECT_FALSE(zelle(d, QStringLiteral("R1"), 6).isEmpty());
        QTest::keyClick(d->lvData, Qt::Key_Space);
        EXPECT_TRUE(zelle(d, QStringLiteral("R1"), 6).isEmpty());
        QTest::keyClick(d->lvData, Qt::Key_Plus);
        EXPECT_FALSE(zelle(d, QStringLiteral("R1"), 6).isEmpty());
        QTest::keyClick(d->lvData, Qt::Key_Minus);
        EXPECT_TRUE(zelle(d, QStringLiteral("R1"), 6).isEmpty());
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("&Abbrechen"));
        // F12 with nothing chosen and nothing computed does nothing; Esc closes.
        f12(d);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d->lvData, Qt::Key_Escape);
    });
    EXPECT_EQ(ergebnis, mrCancel);
    EXPECT_EQ(bestand(), vorher);
    EXPECT_FALSE(bezahltOP(id));
}

// What the column shows, in order of precedence: the letter of a known block, then the dunning
// level, then a dash. M3 has a block and level 2 and shows J, not 2. M5 carries a block id that
// belongs to no known block, so its level 3 comes through.
TEST_F(OPAusgleichDialog, TheDunningColumnShowsTheBlocksLetterOrTheLevelAndAnUnknownBlockAsNone)
{
    struct Fall {
        const char* nr;
        int32_t sperreRoh; // 0: the block below as it is stored
        TMahnsperre sperre;
        int stufe;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"M1", 0, msKeineSperre, 0, "-"},
        {"M2", 0, msKeineSperre, 2, "2"},
        {"M3", 0, msAllgSperre, 2, "J"},
        {"M4", 0, msRahmenvereinbarung, 0, "V"},
        {"M5", -1, msKeineSperre, 3, "3"},
    };
    for (const Fall& f : faelle) {
        const int32_t id = rechnung(f.nr, "10");
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        o.SMahnsperre_Nr(f.sperre);
        // Written after SMahnsperre_Nr so that it replaces the value set there. This is how an id
        // without a matching TMahnsperre gets into the record; 0 in the table leaves the block
        // from the enum as it is.
        if (f.sperreRoh != 0)
            o.fMahnsperre_ID = f.sperreRoh;
        o.fMahnstufe = int16_t(f.stufe);
        gebucht([&] { o.GetPB()->Update(); });
    }
    auto zahlung = buchen(bank, kundeKto, "10", zahlungArt, "Z1", datum(2024, 3, 10));
    zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        for (const Fall& f : faelle)
            EXPECT_EQ(zelle(d, QString::fromLatin1(f.nr), 8), QString::fromLatin1(f.erwartet)) << f.nr;
        QTest::keyClick(d->lvData, Qt::Key_Escape);
    });
}

// A payment of 150 on an invoice of 120 leaves 30, and Insert turns that into an item of its own.
// The test covers the proposal in the form, the new row in the list, the refusal to change it and
// the stored result.
TEST_F(OPAusgleichDialog, TheRestBecomesANewItemOfThePayment)
{
    const int32_t id = rechnung("R1", "120");
    auto zahlung = buchen(bank, kundeKto, "150", zahlungArt, "Z7", datum(2024, 3, 10));
    const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        taste(d, QStringLiteral("R1"), Qt::Key_O);
        EXPECT_EQ(d->edNochAufzuteilen->text(), BetragString(C("30")));
        // The inner form has to be queued before Insert is sent. keyClick returns only after the
        // handler has finished, which is when the inner form has closed again, so the checks after
        // the key already see the new row.
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [](TFormBase* f) {
            auto* h = static_cast<TfmOPHeaderD*>(f);
            // A fresh dialog proposes the bare document number of the payment.
            EXPECT_EQ(h->edOP_Nummer->text(), QStringLiteral("Z7"));
            EXPECT_EQ(h->edBetrag->GetAsCurrency(), C("30"));
            QApplication::setActiveWindow(h);
            QApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        });
        QTest::keyClick(d->lvData, Qt::Key_Insert);
        EXPECT_EQ(zelle(d, QStringLiteral("Z7"), 1), QStringLiteral("N   neuer OP"));
        EXPECT_EQ(d->edNochAufzuteilen->text(), QStringLiteral("-"));
        // A new item cannot be changed, only taken out again (and back in).
        ui.ExpectMessage(QStringLiteral("Neu angelegter OP kann nicht geändert werden!"), mrOk);
        taste(d, QStringLiteral("Z7"), Qt::Key_Return);
        f12(d);
    });
    EXPECT_EQ(ergebnis, mrOk);
    EXPECT_TRUE(bezahltOP(id));
    TOPHeader neu;
    neu.GetPB()->SetStatusFilter({4, 9});
    // The new item's id is not known here, so it is looked up by what identifies it for the
    // customer: account, currency, date and document number.
    neu.SetKeyOP_Konto_nach_Datum(kundeKto, QString(), eur, datum(2024, 3, 10), QStringLiteral("Z7"));
    neu.GetPB()->Curr();
    ASSERT_EQ(neu.GetPB()->status(), 0) << "the rest is a new item of the customer";
    EXPECT_FALSE(neu.fBezahlt);
    // Negative, because the customer has paid 30 more than he owed. The invoice side of an item is
    // positive, a payment negative.
    EXPECT_EQ(neu.LSummeOffen()->LBetragPrimaer(), C("-30")) << "the rest stands open for the customer";
}

// Carries the two choices of the form through three stations: the combo boxes, the item held in
// memory by the settlement, and the stored record. Customers and vendors have separate payment
// kinds and separate boxes, so both are run. The customer's own kind is set first, as the form
// proposes it.
TEST_F(OPAusgleichDialog, TheNewItemIsStoredWithThePaymentKindAndDunningBlockChosenInItsForm)
{
    TBaseKunde kd;
    kundeVon(kundeKto, kd);
    kd.SZahlart_Nr(zkAbbuchung);
    gebucht([&] { kd.GetPB()->Update(); });
    const int32_t lieferantKto = lieferantMitBereich("L700");
    // A vendor's payment: the vendor side is the debit, the bank the credit.
    const auto zahlungVon = [&](int32_t konto, const char* nr) {
        return konto == kundeKto ? buchen(bank, konto, "40", zahlungArt, nr, datum(2024, 4, 3))
                                 : buchen(konto, bank, "40", zahlungArt, nr, datum(2024, 4, 3));
    };
    struct Fall {
        const char* nr;
        bool kunde;
        int zahlartRunter; // Down keys in the payment kinds, from the proposed kind
        int sperreHoch;    // Up keys in the dunning blocks, from "no block" (customers only)
        int zahlart;       // the kind's position in the customer's or vendor's kinds
        TMahnsperre sperre;
    };
    // The key counts follow the order of the entries. A customer starts at zkAbbuchung: one Down
    // gives zkPosteinzug, four give zkEinzug, the last one. A vendor starts at zlOhne: four Downs
    // give zlUeberweisung, six give zlEinzug. A new entry in between shifts these counts.
    const Fall faelle[] = {
        {"ZA1", true, 0, 0, zkAbbuchung, msKeineSperre},
        {"ZA2", true, 1, 5, zkPosteinzug, msAllgSperre},
        {"ZA3", true, 4, 1, zkEinzug, msKonkurs},
        {"LA1", false, 4, 0, zlUeberweisung, msKeineSperre},
        {"LA2", false, 6, 0, zlEinzug, msKeineSperre},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nr);
        const int32_t konto = f.kunde ? kundeKto : lieferantKto;
        auto zahlung = zahlungVon(konto, f.nr);
        TBaseJournalHeader jh;
        ASSERT_TRUE(OPLiesID(jh, zahlung->fJouHead_ID));
        // The outer form is queued here and not through zeige, because this test goes in by
        // OPAusgleichAnbieten, which creates the form itself. That call returns true when the form
        // was closed with OK.
        ui.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* fm) {
            auto* d = static_cast<TfmOPAusgleich4*>(fm);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* hf) {
                auto* h = static_cast<TfmOPHeaderD*>(hf);
                QApplication::setActiveWindow(h);
                QApplication::processEvents();
                QComboBox* arten = f.kunde ? static_cast<QComboBox*>(h->cbKU_Zahlart) : h->cbLI_Zahlart;
                // Checked before the arrow keys are used, since their result depends on the number
                // of entries. An ASSERT inside a driver leaves just that lambda; the form stays
                // open and the test goes on after it.
                ASSERT_EQ(arten->count(), f.kunde ? int(zkEinzug) + 1 : int(zlEinzug) + 1);
                if (f.kunde) {
                    EXPECT_EQ(arten->currentText(), QStringLiteral("Lastschrift/SEPA B2B (2 Tage)"));
                    EXPECT_EQ(h->cbMahnsperre->currentText(), QStringLiteral("N - keine Sperre"));
                } else {
                    EXPECT_EQ(arten->currentIndex(), int(zlOhne));
                }
                // Keys go to whatever control has the focus, as a user's would. Each box therefore
                // gets the focus before its own arrow keys, and the closing F12 comes from the
                // second one.
                arten->setFocus(Qt::TabFocusReason);
                for (int i = 0; i < f.zahlartRunter; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                h->cbMahnsperre->setFocus(Qt::TabFocusReason);
                for (int i = 0; i < f.sperreHoch; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            });
            QTest::keyClick(d->lvData, Qt::Key_Insert);
            EXPECT_EQ(zelle(d, QString::fromLatin1(f.nr), 1), QStringLiteral("N   neuer OP"));
            // The item the settlement will store holds the kinds of the form.
            TOPHeader* imAusgleich = nullptr;
            for (int i = 0; i < d->OPZusammenfuehrung()->OPCount(); ++i)
                if (d->OPZusammenfuehrung()->LOPItem(i)->LNeuerOP())
                    imAusgleich = d->OPZusammenfuehrung()->LOPItem(i)->LOPHeader();
            ASSERT_NE(imAusgleich, nullptr);
            EXPECT_EQ(int(f.kunde ? imAusgleich->LKU_Zahlart_Nr() : imAusgleich->LLI_Zahlart_Nr()), f.zahlart);
            EXPECT_EQ(imAusgleich->LMahnsperre_Nr(), f.sperre);
            f12(d);
        });
        // As the booking dialog offers the clearing of its payment line.
        EXPECT_TRUE(OPAusgleichAnbieten(zahlung->fID, jh, true));
        TOPHeader neu;
        neu.GetPB()->SetStatusFilter({4, 9});
        neu.SetKeyOP_Konto_nach_Datum(konto, QString(), eur, datum(2024, 4, 3), QString::fromLatin1(f.nr));
        neu.GetPB()->Curr();
        ASSERT_EQ(neu.GetPB()->status(), 0) << "the payment is a new item of the account";
        if (f.kunde)
            EXPECT_EQ(int(neu.LKU_Zahlart_Nr()), f.zahlart);
        else
            EXPECT_EQ(int(neu.LLI_Zahlart_Nr()), f.zahlart);
        EXPECT_EQ(neu.LMahnsperre_Nr(), f.sperre);
    }
}

// The whole payment of 120 goes on account, so tax becomes due on it without an invoice. The
// records inserted first are what the form draws on once the check box is set: collective account,
// rate of 20 and detail 22. The result is checked in the ledger movements and in the new item.
TEST_F(OPAusgleichDialog, APaymentWithoutInvoiceBecomesATaxEffectiveOnAccountItem)
{
    // Output VAT of the customer's nation: its tax office with interim account, rate, collective
    // account and detail.
    const int32_t nation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                               n.SCode(QStringLiteral("XA"));
                               n.SISO_Code(QStringLiteral("XA"));
                           })->fID;
    // Kept in a variable, unlike the input-tax account below, because its balance is checked at
    // the end.
    const int32_t ustZwischen = sachkonto("3509");
    qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
        h.fNation_ID = nation;
        h.fUST_Zwischenkonto_ID = ustZwischen;
        h.fVST_Zwischenkonto_ID = sachkonto("2509");
    });
    qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
        p.fNation_ID = nation;
        p.SNation_Code(QStringLiteral("XA"));
        p.fCode = 1;
        p.fProzentsatz = C("20");
    });
    const int32_t ustSach = sachkonto("3501");
    const int32_t sammel = qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
                               s.fNation_ID = nation;
                               s.SNation_Code(QStringLiteral("XA"));
                               s.fSachkonto_ID = ustSach;
                               s.SMwst_Art_Nr(maUmsatzsteuer);
                               s.SSteuer_Art_Nr(suUmsatzsteuer);
                           })->fID;
    qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
        d.fNation_ID = nation;
        d.SNation_Code(QStringLiteral("XA"));
        d.fCode = 22;
        d.SMwst_Art_Nr(maUmsatzsteuer);
        d.SSteuer_Art_Nr(suUmsatzsteuer);
    });
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "AK1", datum(2024, 4, 2));
    const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        // With no invoice in the list, the full amount is still to be distributed and Insert
        // proposes all of it.
        EXPECT_EQ(d->edNochAufzuteilen->text(), BetragString(C("120")));
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
            auto* h = static_cast<TfmOPHeaderD*>(f);
            QApplication::setActiveWindow(h);
            QApplication::processEvents();
            ASSERT_TRUE(h->cbAkonto->isEnabled()) << "a payment without a main item may be on account";
            h->cbAkonto->setFocus(Qt::TabFocusReason);
            // Setting the box by key and not by setChecked runs the form's own reaction. The three
            // fields are read right after it, with nothing typed into them.
            QTest::keyClick(h->cbAkonto, Qt::Key_Space);
            EXPECT_EQ(h->AkontoMwstSammelkonto(), sammel);
            EXPECT_EQ(h->edAkontoMwstProzent->GetAsCurrency(), C("20"));
            EXPECT_EQ(h->edAkontoUvaDetail->text(), QStringLiteral("22"));
            QTest::keyClick(h->cbAkonto, Qt::Key_F12);
        });
        QTest::keyClick(d->lvData, Qt::Key_Insert);
        EXPECT_EQ(d->edNochAufzuteilen->text(), QStringLiteral("-"));
        f12(d);
    });
    ASSERT_EQ(ergebnis, mrOk);
    EXPECT_FALSE(TransactionActive());
    // The tax of 120.00 with 20 %: 20.00 credited to the collective account, debited to the interim one.
    Currency aufSammel, aufZwischen;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    // Adds up the tax over all movements, debit positive and credit negative. The rate is
    // contained in the amount: 120 x 20 / 120 = 20, with 100 net. The collective account ends at
    // -20 and the interim account at 20, so the two cancel each other.
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
        const Currency wirkung = kb.fSollbuchung ? Currency(kb.fMwst_KB) : -Currency(kb.fMwst_KB);
        if (kb.fKonto_ID == kontoVon(ustSach))
            aufSammel += wirkung;
        else if (kb.fKonto_ID == kontoVon(ustZwischen))
            aufZwischen += wirkung;
    }
    EXPECT_EQ(aufSammel, -C("20"));
    EXPECT_EQ(aufZwischen, C("20"));
    TOPHeader neu;
    neu.GetPB()->SetStatusFilter({4, 9});
    neu.SetKeyOP_Konto_nach_Datum(kundeKto, QString(), eur, datum(2024, 4, 2), QStringLiteral("AK1"));
    neu.GetPB()->Curr();
    ASSERT_EQ(neu.GetPB()->status(), 0) << "the payment stands as an item of the customer";
    // The item stands open with the gross amount; the tax is not taken off it.
    EXPECT_EQ(neu.LSummeOffen()->LBetragPrimaer(), C("-120"));
}

// The payment of 116.40 fits 120 less 3 percent, 3.60, so the choice itself succeeds and the
// button offers OK. The missing discount account comes up when posting. Then counts, paid flag and
// transaction state must be as before F12, and the user can still leave with Escape.
TEST_F(OPAusgleichDialog, ARefusedPostingLeavesNothingWrittenAndTheDialogOpen)
{
    // Without a discount account the discount cannot be booked.
    TBaseBereich b;
    ASSERT_TRUE(OPLiesID(b, bereichID));
    b.fSkontokonto_ID = 0;
    gebucht([&] { b.GetPB()->Update(); });
    const int32_t id = rechnung("R1", "120");
    auto zahlung = buchen(bank, kundeKto, "116.40", zahlungArt, "Z1", datum(2024, 3, 10));
    // Taken after invoice and payment are stored, so a difference can come from the posting alone.
    const Bestand vorher = bestand();
    const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        taste(d, QStringLiteral("R1"), Qt::Key_3);
        ASSERT_EQ(d->nbClose->text(), QStringLiteral("&OK"));
        ui.ExpectMessage(QStringLiteral("Skontokonto in "), mrOk);
        f12(d);
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
        // Compared while the dialog is still open, and again after it has closed. The first check
        // shows that the refusal itself undid its work, not the closing of the form.
        EXPECT_EQ(bestand(), vorher);
        EXPECT_FALSE(TransactionActive());
        QTest::keyClick(d->lvData, Qt::Key_Escape);
    });
    EXPECT_EQ(ergebnis, mrCancel);
    EXPECT_EQ(bestand(), vorher);
    EXPECT_FALSE(bezahltOP(id));
}

// The size of the rest decides whether there is a question. Of 1000, a payment of 960 leaves 40 or
// 4 percent and 950 leaves 50 or 5 percent: both ask. 940 leaves 6 percent and is posted without
// asking, with the item left open.
TEST_F(OPAusgleichDialog, TheLastItemAsksAboutASmallRestAndBooksItAsDiscountOnYes)
{
    struct Fall {
        const char* zahlung;
        bool fragt;
        const char* prozent;
    };
    const Fall faelle[] = {{"960", true, "4"}, {"950", true, "5"}, {"940", false, nullptr}};
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zahlung);
        const QByteArray nr = "R" + QByteArray::number(++n), znr = "Z" + QByteArray::number(n);
        const int32_t id = rechnung(nr.constData(), "1000");
        // Dated after the discount period: 01.03. + 14 days, paid on 20.03.
        auto zahlung = buchen(bank, kundeKto, f.zahlung, zahlungArt, znr.constData(), datum(2024, 3, 20));
        QString frage;
        const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
            // Z: the whole remaining amount as payment, no discount
            taste(d, QString::fromLatin1(nr), Qt::Key_Z);
            // Queued for the asking cases alone, since a form that was expected but not shown
            // fails in TearDown. It has to be in place before F12, which opens the question.
            if (f.fragt)
                ui.ExpectModal(QStringLiteral("fmOpFastBezahltD"), [&](TFormBase* q) {
                    // The text is read before the key, as J answers the question and closes the
                    // form.
                    frage = static_cast<TfmOpFastBezahltD*>(q)->edText->toPlainText();
                    QTest::keyClicks(q, QStringLiteral("J"));
                });
            f12(d);
        });
        EXPECT_EQ(ergebnis, mrOk);
        const Currency rest = C("1000") - C(f.zahlung);
        if (f.fragt) {
            EXPECT_TRUE(frage.startsWith(QStringLiteral("Letzter OP nicht ausgeglichen!"))) << frage.toStdString();
            EXPECT_TRUE(frage.contains(QStringLiteral("Skontofrist um 5 Tage überschritten."))) << frage.toStdString();
            // The expected sentence is put together with the same formatters the program offers,
            // so it does not depend on the separators in use. For 960 it names a rest of 4 percent
            // and an amount of 40.
            EXPECT_TRUE(frage.contains(QStringLiteral("Rest ") + FormatFloat(QStringLiteral("#0.00"), C(f.prozent).ToDouble()) + QStringLiteral(" % = ")
                                       + BetragString(rest) + QStringLiteral(" EUR als Skonto buchen?")))
                << frage.toStdString();
            EXPECT_TRUE(bezahltOP(id)) << "the rest went as discount";
            // Payment and discount together clear the item: 1000 - 960 - 40 = 0. Without the
            // discount, as with 940, a rest of 60 stays open.
            EXPECT_EQ(bewegungen(id, bvSkonto), -rest);
        } else {
            EXPECT_FALSE(bezahltOP(id));
            EXPECT_EQ(bewegungen(id, bvSkonto), Currency());
        }
        EXPECT_EQ(bewegungen(id, bvZahlung), -C(f.zahlung));
    }
}

// The two other answers to the question about the rest of 40. A cancels: the dialog stays and the
// item loses its amount. S declines the discount and marks the item as due at once: 960 is booked,
// the item stays unpaid and fSofortFaellig is stored.
TEST_F(OPAusgleichDialog, NoAndImmediatelyDueMarksTheItemAndCancelTakesItOut)
{
    const int32_t id = rechnung("R1", "1000");
    auto zahlung = buchen(bank, kundeKto, "960", zahlungArt, "Z1", datum(2024, 3, 20));
    const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        taste(d, QStringLiteral("R1"), Qt::Key_Z);
        ui.ExpectModal(QStringLiteral("fmOpFastBezahltD"), [](TFormBase* q) { QTest::keyClicks(q, QStringLiteral("A")); });
        f12(d);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(zelle(d, QStringLiteral("R1"), 6).isEmpty()) << "cancel takes the last item out";
        // Z goes to the row that is still current, so the item is put in again without a new
        // selection. F12 then asks the question a second time, which needs its own queued answer.
        QTest::keyClick(d->lvData, Qt::Key_Z);
        ui.ExpectModal(QStringLiteral("fmOpFastBezahltD"), [](TFormBase* q) { QTest::keyClicks(q, QStringLiteral("S")); });
        f12(d);
    });
    EXPECT_EQ(ergebnis, mrOk);
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_TRUE(o.fSofortFaellig);
    EXPECT_FALSE(o.fBezahlt);
    EXPECT_EQ(bewegungen(id, bvZahlung), C("-960"));
}

// OPAusgleichFolgezeilenAnbieten looks at the lines of a voucher behind the given one. Three
// results are tested: a ledger movement without an item is offered and Escape gives false; nothing
// follows the last line, so true; and once that movement has its item, the call gives true without
// opening a form.
TEST_F(OPAusgleichDialog, TheLinesAfterABookingOfferTheirLedgerMovementsWithTheCounterItemInTheCaption)
{
    const int32_t opKto = sachkontoMitOP("1590");
    // The first line, then a ledger line against the customer, whose side has an item of its own.
    const auto ids = belegBuchen(zahlungArt, "U1", datum(2024, 3, 10), 0, {{bank, erloes, "10"}, {opKto, kundeKto, "30"}});
    const int32_t kundeOP = op(kundeKto, "R5", datum(2024, 3, 1), [this](TOPHeader& o) { o.fBelegart_ID = rechnungArt; });
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, kundeOP));
        TKontoBewegung kb;
        ASSERT_TRUE(OPLiesID(kb, ids[1].second));
        // Negative, because the customer stands in the credit of this line. The item R5 made for
        // it is the one the caption names later.
        auto b = betrag("-30");
        ASSERT_NE(ErstelleOPBewegungenDirekt(o, &kb, &b, nullptr, nullptr, nullptr), 0);
    }
    TJournalHeader jh;
    TKontoBewegung erste;
    ASSERT_TRUE(OPLiesID(erste, ids[0].first));
    ASSERT_TRUE(OPLiesID(jh, erste.fJouHead_ID));
    QString caption;
    ui.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
        auto* d = static_cast<TfmOPAusgleich4*>(f);
        QApplication::processEvents();
        caption = d->Caption();
        // The sign for display is turned round here.
        EXPECT_EQ(d->DispVorzeichen, -1.0);
        QTest::keyClick(d->lvData, Qt::Key_Escape);
    });
    EXPECT_FALSE(OPAusgleichFolgezeilenAnbieten(jh, erste.fJouZeile_ID)) << "not closed with OK: refused";
    EXPECT_EQ(caption, QStringLiteral("OP-Ausgleich / Zusammenführung AR R5 01.03.2024"));
    // The last line has nothing after it; a movement with its item is not offered again.
    TKontoBewegung zweite;
    ASSERT_TRUE(OPLiesID(zweite, ids[1].first));
    EXPECT_TRUE(OPAusgleichFolgezeilenAnbieten(jh, zweite.fJouZeile_ID));
    const int32_t eigen = op(opKto, "U1", datum(2024, 3, 10));
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, eigen));
        // Gives the ledger movement an item of its own with the same 30, now as a debit. From here
        // on there is nothing left to offer, so the last call has no form queued.
        auto b = betrag("30");
        ASSERT_NE(ErstelleOPBewegungenDirekt(o, &zweite, &b, nullptr, nullptr, nullptr), 0);
    }
    EXPECT_TRUE(OPAusgleichFolgezeilenAnbieten(jh, erste.fJouZeile_ID));
}

// The booking dialog's offer for a payment: restricted to the project of the line when the
// customer's area keeps its items by project, and to the one item picked for it.
TEST_F(OPAusgleichDialog, TheOfferIsRestrictedToTheLinesProjectAndToThePickedItem)
{
    auto p1 = projekt(kundeKto, "P1");
    auto p2 = projekt(kundeKto, "P2");
    // R1 and R2 get different projects and R3 none, so each kind of restriction leaves a different
    // set of rows.
    const int32_t r1 = rechnung("R1", "100");
    const int32_t r2 = rechnung("R2", "100");
    const int32_t r3 = rechnung("R3", "100");
    opProjekt(r1, *p1);
    opProjekt(r2, *p2);
    auto zahlung = buchen(bank, kundeKto, "100", zahlungArt, "Z1", datum(2024, 3, 10));
    TJournalHeader jh;
    ASSERT_TRUE(OPLiesID(jh, zahlung->fJouHead_ID));
    // nurDieser is the id of a single item, 0 for no such restriction. gezeigt lists the numbers
    // that must appear, in the order of alle, as the driver collects them in that order.
    struct Fall {
        const char* name;
        bool projektverwaltung;
        TBaseProjekt* projekt;
        int32_t nurDieser;
        QStringList gezeigt;
    };
    const QStringList alle = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
    const Fall faelle[] = {
        {"the area keeps items by project", true, p1.get(), 0, {QStringLiteral("R1")}},
        {"no project management: all items", false, p1.get(), 0, alle},
        {"no project", true, nullptr, 0, alle},
        {"the picked item alone", false, nullptr, r3, {QStringLiteral("R3")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TBaseBereich b;
        // The area is read again in each round before the flag is changed, so the update works on
        // the stored state.
        ASSERT_TRUE(OPLiesID(b, bereichID));
        b.fOP_Projektverwaltung = f.projektverwaltung;
        gebucht([&] { b.GetPB()->Update(); });
        QStringList gezeigt;
        ui.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* fm) {
            auto* d = static_cast<TfmOPAusgleich4*>(fm);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            // Goes through the three known numbers and keeps those that have a row. The marker
            // text of zelle is used, as a missing row is an expected result here and not an error.
            for (const QString& nr : alle)
                if (zelle(d, nr, 0) != QStringLiteral("<keine Zeile>"))
                    gezeigt << nr;
            QTest::keyClick(d->lvData, Qt::Key_Escape);
        });
        EXPECT_FALSE(OPAusgleichAnbieten(zahlung->fID, jh, true, f.nurDieser, f.projekt)) << "not closed with OK: refused";
        // Confirms within the round that the form really opened. Without it, an offer that was
        // refused early would show up in TearDown, with no hint at the case.
        EXPECT_EQ(ui.Pending(), 0);
        EXPECT_EQ(gezeigt, f.gezeigt);
    }
}

// The invoice takes 120 of 125, and Shift+Insert balances the remaining 5 against a ledger
// account. Three things come out of it: the paid invoice, a new item of the customer that is even
// at once, and a line on account 8810 with the typed text.
TEST_F(OPAusgleichDialog, ShiftInsertBalancesTheRestAgainstALedgerAccountWithItsText)
{
    const int32_t id = rechnung("R1", "120");
    auto zahlung = buchen(bank, kundeKto, "125", zahlungArt, "Z1", datum(2024, 3, 10));
    const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        taste(d, QStringLiteral("R1"), Qt::Key_O);
        ASSERT_EQ(d->edNochAufzuteilen->text(), BetragString(C("5")));
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [this](TFormBase* f) {
            auto* h = static_cast<TfmOPHeaderD*>(f);
            QApplication::setActiveWindow(h);
            QApplication::processEvents();
            EXPECT_TRUE(h->pgSachkonto->isVisible());
            // An ASSERT, since all that follows is typed input and would make no sense with the
            // form starting elsewhere.
            ASSERT_EQ(QApplication::focusWidget(), h->edNeuerOPAusgleichskonto) << "the ledger variant starts at the account";
            EXPECT_EQ(h->edSachOPNummer->text(), QStringLiteral("Z1"));
            // An unknown account is refused on OK, the form stays open.
            QTest::keyClicks(h->edNeuerOPAusgleichskonto, QStringLiteral("9999"));
            ui.ExpectMessage(QStringLiteral("Sachkonto 9999 nicht angelegt!"), mrOk);
            QTest::keyClick(h->edNeuerOPAusgleichskonto, Qt::Key_F12);
            ASSERT_TRUE(h->isVisible());
            h->edNeuerOPAusgleichskonto->setFocus();
            // Selects the refused 9999, so that the next account number replaces it and is not
            // appended.
            QTest::keyClick(h->edNeuerOPAusgleichskonto, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(h->edNeuerOPAusgleichskonto, QStringLiteral("8810"));
            // Leaving the account field brings up the name of the account, which the label check
            // below reads.
            h->edNeuerOPBuchungstext->setFocus();
            EXPECT_EQ(h->lbAusgleichskonto->text(), QStringLiteral("Konto 8810"));
            QTest::keyClicks(h->edNeuerOPBuchungstext, QStringLiteral("Mahnspesen"));
            QTest::keyClick(h->edNeuerOPBuchungstext, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), h->edNeuerOPBuchungstext) << "Enter stays in the booking text";
            EXPECT_EQ(h->edNeuerOPBuchungstext->toPlainText(), QStringLiteral("Mahnspesen"));
            QTest::keyClick(h->edNeuerOPBuchungstext, Qt::Key_F12);
        });
        QTest::keyClick(d->lvData, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(zelle(d, QStringLiteral("Z1"), 1), QStringLiteral("N   neuer OP"));
        EXPECT_EQ(d->edNochAufzuteilen->text(), QStringLiteral("-"));
        f12(d);
    });
    EXPECT_EQ(ergebnis, mrOk);
    EXPECT_TRUE(bezahltOP(id));
    // The balancing line: the rest on the ledger account under the typed text.
    int32_t zeileID = 0;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        if (z.LBuchungstext().startsWith(QStringLiteral("Mahnspesen")))
            zeileID = z.fID;
    ASSERT_NE(zeileID, 0);
    Currency aufLedger;
    TBaseKontoBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.fJouZeile_ID == zeileID && k.fKonto_ID == ueberKto)
            aufLedger += Currency(k.fNetto_KB);
    // The absolute value is compared: the test is about the amount of 5 reaching the account, not
    // about the side it is booked on.
    EXPECT_EQ(aufLedger < Currency() ? -aufLedger : aufLedger, C("5"));
    TOPHeader neu;
    neu.GetPB()->SetStatusFilter({4, 9});
    neu.SetKeyOP_Konto_nach_Datum(kundeKto, QString(), eur, datum(2024, 3, 10), QStringLiteral("Z1"));
    neu.GetPB()->Curr();
    ASSERT_EQ(neu.GetPB()->status(), 0);
    EXPECT_TRUE(neu.fBezahlt) << "the new item is balanced by the ledger line";
    EXPECT_FALSE(TransactionActive());
}

// ---------------------------------------------------------------- foreign currency

class OPAusgleichKurs : public OPAusgleichDialog {
protected:
    // The base class points the area's exchange-difference account at the company's
    // euro-difference account. A separate account replaces it here, so that its balance holds
    // nothing but exchange differences.
    void SetUp() override
    {
        OPAusgleichDialog::SetUp();
        // The check is repeated, because the return in the base set-up ends just that function.
        if (HasFatalFailure())
            return;
        kursKto = kontoVon(kursSach = sachkonto("7950", saAufwand));
        TBaseBereich b;
        ASSERT_TRUE(OPLiesID(b, bereichID));
        b.fKursdiffkonto_ID = kursSach;
        gebucht([&] { b.GetPB()->Update(); });
    }
    // One dollar line "soll / haben": the foreign amount and its value in the home currency.
    int32_t dollarBuchen(int32_t soll, int32_t haben, int32_t art, const char* nr, TDateTime d, const char* fremd,
                         const char* heim, bool personSoll)
    {
        // Makes one side with the home value as its net amount and adds currency and foreign
        // amount. Both sides of the line get the same pair, so it balances in either currency.
        auto seiteUSD = [&](int32_t kto) {
            auto m = seite(kto, C(heim));
            m->fWaehrung_1_ID = usd;
            m->fNetto_KB_Fremd = C(fremd);
            return m;
        };
        auto s = seiteUSD(soll), h = seiteUSD(haben);
        zeileBuchen(art, nr, d, *s, *h);
        // The customer's side is the one a test goes on with. It is the debit for an invoice
        // (personSoll true) and the credit for a payment (false).
        return personSoll ? s->fID : h->fID;
    }
    // The dollar counterpart of betrag. Home value and foreign amount are given separately, so the
    // pair sets the rate: 1000 for 900 means 0.90 per dollar.
    TbetragRec dollar(const char* fremd, const char* heim)
    {
        const TWaehrungDaten w = WehForBetragRec(usd)->Daten();
        return TbetragRec(&w, C(heim), C(heim), C(fremd), aeNicht);
    }
    // The customer's dollar invoice of 1,000.00 booked at 900.00.
    int32_t dollarRechnung(const char* nr)
    {
        // The same three steps as rechnung, with the item kept in dollars. It has no discount
        // terms, so a later payment can differ from it through the rate alone.
        const int32_t kb = dollarBuchen(kundeKto, erloes, rechnungArt, nr, datum(2024, 3, 1), "1000", "900", true);
        const int32_t id = op(kundeKto, nr, datum(2024, 3, 1), [this](TOPHeader& o) {
            o.fWaehrung_ID = usd;
            o.SValuta(datum(2024, 3, 1));
        });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        TKontoBewegung m;
        EXPECT_TRUE(OPLiesID(m, kb));
        auto b = dollar("1000", "900");
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &m, &b, nullptr, nullptr, nullptr), 0);
        return id;
    }
    // The item's movements of one booking process in the home currency.
    Currency heimBewegungen(int32_t ophID, TBuchvorgang bv)
    {
        // Differs from bewegungen in that the forming movements count as well. For payments and
        // exchange differences of these items the tests expect exactly what the settlement wrote.
        Currency s;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(ophID, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
            if (b.LBuchvorgang_Nr() == bv)
                s += Currency(b.fBetrag);
        return s;
    }
    // The balance over all vouchers, debit positive. As it grows from round to round, a test has
    // to take it before and after and compare the difference.
    Currency aufKonto(int32_t kontoID)
    {
        Currency s;
        TBaseKontoBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fKonto_ID == kontoID)
                s += k.fSollbuchung ? Currency(k.fNetto_KB) : -Currency(k.fNetto_KB);
        return s;
    }
    int32_t kursSach = 0, kursKto = 0;
};

// The item is paid when its dollars are even; the home currency is then made even by an exchange
// difference. Paid at 910: 900 - 910 + 10 = 0, and the account gets -10, a gain. Paid at 880: 900
// - 880 - 20 = 0, and the account gets 20, a loss. Item and account therefore carry opposite
// signs.
TEST_F(OPAusgleichKurs, ADollarInvoicePaidAtAnotherRateBooksTheExchangeDifference)
{
    struct Fall {
        const char* heim;       // the payment's 1,000.00 dollars in the home currency
        const char* differenz;  // on the exchange-difference account, debit positive
    };
    // Paid at a higher rate the customer brings more: a gain; at a lower one a loss.
    const Fall faelle[] = {{"910", "-10"}, {"880", "20"}};
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.heim);
        const QByteArray nr = "U" + QByteArray::number(++n), znr = "Z" + QByteArray::number(n);
        const int32_t id = dollarRechnung(nr.constData());
        const int32_t zkb = dollarBuchen(bank, kundeKto, zahlungArt, znr.constData(), datum(2024, 3, 10), "1000", f.heim, false);
        TKontoBewegung zahlung;
        ASSERT_TRUE(OPLiesID(zahlung, zkb));
        const Currency kursVorher = aufKonto(kursKto);
        const int ergebnis = zeige(zahlung, [&](TfmOPAusgleich4* d) {
            EXPECT_EQ(d->lbWaehrung->text(), QStringLiteral("USD"));
            EXPECT_EQ(zelle(d, QString::fromLatin1(nr), 4), BetragString(C("900")) + QStringLiteral(" = ") + BetragString(C("1000"))
                                                               + QStringLiteral(" USD"));
            taste(d, QString::fromLatin1(nr), Qt::Key_O);
            // Nothing is left although 900 and 910 differ, because the distribution compares 1000
            // dollars with 1000 dollars.
            EXPECT_EQ(d->edNochAufzuteilen->text(), QStringLiteral("-"));
            EXPECT_EQ(d->nbClose->text(), QStringLiteral("&OK"));
            f12(d);
        });
        EXPECT_EQ(ergebnis, mrOk);
        EXPECT_TRUE(bezahltOP(id)) << "paid in dollars";
        EXPECT_EQ(heimBewegungen(id, bvZahlung), -C(f.heim));
        EXPECT_EQ(heimBewegungen(id, bvKursdifferenz), C(f.heim) - C("900")) << "the item is even in the home currency too";
        EXPECT_EQ(aufKonto(kursKto) - kursVorher, C(f.differenz));
        EXPECT_FALSE(TransactionActive());
    }
}

// ---------------------------------------------------------------- the voucher of the settlement postings

class OPAusgleichBeleg : public OPAusgleichDialog {
protected:
    // InternerAdmin is a global, and one test of this fixture sets it. It is put back before the
    // base class takes down the services and the database.
    void TearDown() override
    {
        InternerAdmin = false;
        OPAusgleichDialog::TearDown();
    }
    // A payment whose voucher journal processing has taken over already.
    std::unique_ptr<TKontoBewegung> verarbeiteteZahlung(const char* betragText, const char* nr)
    {
        auto zahlung = buchen(bank, kundeKto, betragText, zahlungArt, nr, datum(2024, 3, 10));
        TJournalHeader kopf;
        EXPECT_TRUE(OPLiesID(kopf, zahlung->fJouHead_ID));
        // This flag is the whole difference from an ordinary payment. With it, the discount may
        // not go into the payment's own voucher and the dialog needs another one.
        kopf.fVerarbeitet = true;
        gebucht([&] { kopf.GetPB()->Update(); });
        return zahlung;
    }
    // The voucher choice as the user works it: document number and date typed, then the key.
    static void belegWaehlen(TFormBase* f, const QString& nummer, const QString& datumText, Qt::Key taste)
    {
        // The last parameter decides how the choice ends: F12 takes the voucher, Escape leaves
        // without it. In both cases number and date have been typed before, so a test can see what
        // happens to the input.
        auto* b = static_cast<TfmOPJournalHeaderB*>(f);
        QApplication::setActiveWindow(b);
        QApplication::processEvents();
        EXPECT_TRUE(b->lvData->isHidden()) << "quick change shows the edit panel only";
        EXPECT_TRUE(b->edBelegnummer->isEnabled()) << "a voucher made for the settlement is editable";
        // Both fields are treated alike: focus, select all, type. Selecting first makes the text
        // replace the proposed value.
        for (auto [ed, text] : {std::pair {b->edBelegnummer, nummer}, std::pair {b->edBelegdatum, datumText}}) {
            ed->setFocus();
            QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(ed, text);
        }
        QTest::keyClick(b->edBelegdatum, taste);
    }
    // The voucher the settlement wrote the discount into (source of the discount postings).
    static bool skontoBeleg(TJournalHeader& kopf)
    {
        // On true, kopf stands on the voucher found and the caller reads on in it. On false its
        // content has no meaning. The first header with this source text is taken, so it suits
        // tests that write a single one.
        kopf.GetPB()->SetStatusFilter({4, 9});
        for (kopf.GetPB()->First(); kopf.GetPB()->status() == 0; kopf.GetPB()->Next())
            if (kopf.LQuelle() == QStringLiteral("OP-Zus. Skonto."))
                return true;
        return false;
    }
    Currency aufKonto(int32_t kopfID, int32_t kontoID)
    {
        // Limited to one voucher and added up without regard to debit or credit. The caller takes
        // the absolute value or compares with zero.
        Currency s;
        TBaseKontoBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fJouHead_ID == kopfID && k.fKonto_ID == kontoID)
                s += Currency(k.fNetto_KB);
        return s;
    }
};

// The dialog asks for a voucher twice. Leaving the first question with Escape takes the item out
// again and writes nothing, but SK9 is proposed the next time. SK1 of 12.03. is then accepted, and
// the discount of 3.60 must stand in that voucher and not in the processed one.
TEST_F(OPAusgleichBeleg, ADiscountOnAProcessedPaymentVoucherAsksForTheVoucherItGoesInto)
{
    const int32_t id = rechnung("R1", "120");
    auto zahlung = verarbeiteteZahlung("116.40", "Z1");
    const Bestand vorher = bestand();
    const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        // Closed without OK: the item stays out, but what was typed stays with the voucher.
        ui.ExpectModal(QStringLiteral("fmOPJournalHeaderB"),
                       [](TFormBase* f) { belegWaehlen(f, QStringLiteral("SK9"), QStringLiteral("11.03.2024"), Qt::Key_Escape); });
        taste(d, QStringLiteral("R1"), Qt::Key_3);
        EXPECT_TRUE(zelle(d, QStringLiteral("R1"), 6).isEmpty()) << "a refused voucher choice takes the item out";
        EXPECT_EQ(bestand(), vorher);
        // Queued for the second attempt. The proposal is read before belegWaehlen overwrites it.
        ui.ExpectModal(QStringLiteral("fmOPJournalHeaderB"), [](TFormBase* f) {
            EXPECT_EQ(static_cast<TfmOPJournalHeaderB*>(f)->edBelegnummer->text(), QStringLiteral("SK9"));
            belegWaehlen(f, QStringLiteral("SK1"), QStringLiteral("12.03.2024"), Qt::Key_F12);
        });
        QTest::keyClick(d->lvData, Qt::Key_3);
        EXPECT_EQ(zelle(d, QStringLiteral("R1"), 6), BetragString(C("116.40")));
        f12(d);
    });
    EXPECT_EQ(ergebnis, mrOk);
    EXPECT_TRUE(bezahltOP(id));
    TJournalHeader kopf;
    ASSERT_TRUE(skontoBeleg(kopf)) << "the discount goes into a voucher of its own";
    EXPECT_EQ(kopf.LBelegnummer().trimmed(), QStringLiteral("SK1"));
    EXPECT_EQ(kopf.LBelegdatum().Value(), datum(2024, 3, 12).Value());
    const Currency skonto = aufKonto(kopf.fID, skontoKto);
    EXPECT_EQ(skonto < Currency() ? -skonto : skonto, C("3.60"));
    EXPECT_EQ(aufKonto(zahlung->fJouHead_ID, skontoKto), Currency()) << "the processed voucher is left alone";
}

// Shows the voucher choice where nothing forces it: the item goes in without a question and still
// has a new voucher. Ctrl+J then opens the complete list and Ctrl+B the data of the settlement
// voucher. No form is queued for the first key, so a question there would be out of place.
TEST_F(OPAusgleichBeleg, WithoutDiscountTheNewVoucherIsTakenSilentlyAndTheAdministratorChoosesFromTheList)
{
    const int32_t id = rechnung("R1", "120");
    auto zahlung = verarbeiteteZahlung("120", "Z1");
    InternerAdmin = true;
    const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        // No discount, no difference and no period: nothing to ask.
        taste(d, QStringLiteral("R1"), Qt::Key_Return);
        ASSERT_FALSE(zelle(d, QStringLiteral("R1"), 6).isEmpty());
        TOPBerechnungItem* e = d->SelektiertesItem();
        ASSERT_NE(e->LSelectedJH(), nullptr);
        // The position of the chosen voucher in the settlement's list. The rows of the form follow
        // the same order, so the number serves for both.
        const int neu = e->LSelectedJH()->LmyIndex();
        EXPECT_TRUE(e->LSelectedJH()->LNeuanlage());
        // Ctrl+J lists every voucher; only those made for the settlement are editable.
        ui.ExpectModal(QStringLiteral("fmOPJournalHeaderB"), [&](TFormBase* f) {
            auto* b = static_cast<TfmOPJournalHeaderB*>(f);
            QApplication::setActiveWindow(b);
            QApplication::processEvents();
            ASSERT_EQ(b->lvData->topLevelItemCount(), e->LJHListCount());
            EXPECT_EQ(b->lvData->currentItem(), b->lvData->topLevelItem(neu)) << "the chosen voucher is preselected";
            int alt = -1;
            for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
                QTreeWidgetItem* z = b->lvData->topLevelItem(i);
                EXPECT_EQ(z->text(1) == QStringLiteral("JA"), e->LJHListItem(i)->LNeuanlage()) << i;
                // The payment's own voucher is recognised by its number and an empty second
                // column; a new voucher has JA there.
                if (z->text(1).isEmpty() && z->text(4) == QStringLiteral("Z1"))
                    alt = i;
            }
            ASSERT_GE(alt, 0) << "the payment's own voucher is listed";
            // Moves to the old voucher and back. The edit field follows the row in both
            // directions, and F12 then closes on the new voucher, so the choice has to be
            // unchanged afterwards.
            b->lvData->setCurrentItem(b->lvData->topLevelItem(alt));
            EXPECT_FALSE(b->edBelegnummer->isEnabled());
            b->lvData->setCurrentItem(b->lvData->topLevelItem(neu));
            EXPECT_TRUE(b->edBelegnummer->isEnabled());
            QTest::keyClick(b->lvData, Qt::Key_F12);
        });
        QTest::keyClick(d->lvData, Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(e->LSelectedJH()->LmyIndex(), neu);
        // Ctrl+B changes the settlement voucher's data for all purposes at once.
        ui.ExpectModal(QStringLiteral("fmOPJournalHeaderB"),
                       [](TFormBase* f) { belegWaehlen(f, QStringLiteral("AG1"), QStringLiteral("13.03.2024"), Qt::Key_F12); });
        QTest::keyClick(d->lvData, Qt::Key_B, Qt::ControlModifier);
        // Compares pointers: the vouchers for the payment on account and for the collected amount
        // are the very same object, so the number AG1 holds for all of them.
        EXPECT_EQ(e->LSelectedJHAkonto(), e->LSelectedJH());
        EXPECT_EQ(e->LSelectedJHVereinnahmt(), e->LSelectedJH());
        EXPECT_EQ(e->LSelectedJH()->LJournalHeader()->LBelegnummer_Alt().trimmed(), QStringLiteral("AG1"));
        f12(d);
    });
    EXPECT_EQ(ergebnis, mrOk);
    EXPECT_TRUE(bezahltOP(id));
    EXPECT_EQ(bewegungen(id, bvZahlung), C("-120"));
}

// ---------------------------------------------------------------- from the open-item editor

class OPAusgleichEditor : public OPAusgleichDialog {
protected:
    // A logged-in user with the accounting right.
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite, as the global databases and the accounting user serve all
        // its tests. The user's id is kept; the record is read again by each SetUp.
        qktest::MandantTestDb::Vorlage();
        global = std::make_unique<qktest::GlobalDatabases>(true);
        benutzer = qktest::GlobalDatabases::Buchhalter();
    }
    // Releases the databases after the last test and not at program end, when the order of
    // destruction would be left to the statics.
    static void TearDownTestSuite() { global.reset(); }
    // Beyond the dialog's base, the editor needs a current user for its rights and the company's
    // settlement account and document type. InitFirmenstammOPZ supplies the latter two. The final
    // ASSERTs stop a test early, before a missing account shows up as an unclear refusal.
    void SetUp() override
    {
        OPAusgleichDialog::SetUp();
        if (HasFatalFailure())
            return;
        TSBenutzer s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyID(benutzer);
        s.GetPB()->Curr();
        ASSERT_EQ(s.GetPB()->status(), 0);
        FibuInfo->SSBenutzer(&s);
        TOPZusammenfuehrung::InitFirmenstammOPZ();
        const int32_t konto = firmenStamm->fOPZusKonto_ID, art = firmenStamm->fOPZusBelegart_ID;
        ASSERT_NE(konto, 0);
        ASSERT_NE(art, 0);
    }
    // A payment item of the customer of -120 (its origin on a bank voucher).
    int32_t zahlungsOP(const char* nr)
    {
        // The counterpart to rechnung: a payment that already is an item, with the bank line as
        // its origin. Its open sum is -120, so it can be cleared against an invoice of 120 without
        // any further movement of money.
        auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, nr, datum(2024, 3, 5));
        const int32_t haupt = op(kundeKto, nr, datum(2024, 3, 5), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
        TOPHeader o;
        EXPECT_TRUE(lies(o, haupt));
        auto b = betrag("-120");
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, zahlung.get(), &b, nullptr, nullptr, nullptr), 0);
        return haupt;
    }
    // The browse of the customer's items, shown; the row of the item number is selected.
    TfmOPHeaderEditorB* editor(const QString& nummer, bool buchen = false)
    {
        TKonto konto;
        EXPECT_TRUE(OPLiesID(konto, kundeKto));
        // The form belongs to browse; the pointer returned is valid until the next call or
        // TearDown. The account is set before Show, so that the first reading of the list is
        // already restricted to it. An empty number leaves the selection alone, for lists that may
        // have no rows.
        browse.reset(buchen ? TFormBase::CreateForm<TfmOPHeaderEditorBuchenB>() : TFormBase::CreateForm<TfmOPHeaderEditorB>());
        browse->SFuerKonto(&konto);
        browse->Show();
        QApplication::setActiveWindow(browse.get());
        browse->lvData->setFocus();
        if (!nummer.isEmpty())
            editorZeile(nummer);
        return browse.get();
    }
    void editorZeile(const QString& nummer)
    {
        // Goes through the list by keys, as the commands hang on the change of row. Index and
        // current row move together: both start at the top, and each Down follows one step of the
        // loop. The comparison takes the start of the text, as a row may carry a mark behind its
        // number.
        QTest::keyClick(browse->lvData, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < browse->lvData->ItemCount(); ++i) {
            // The commands follow the row once its change is delivered.
            QApplication::processEvents();
            if (browse->lvData->Item(i)->text(3).startsWith(nummer))
                return;
            QTest::keyClick(browse->lvData, Qt::Key_Down);
        }
        ADD_FAILURE() << "no row " << nummer.toStdString();
    }
    // Finds the row without touching the selection, so looking at another item does not switch the
    // commands over.
    QTreeWidgetItem* editorItem(const QString& nummer)
    {
        for (int i = 0; i < browse->lvData->ItemCount(); ++i)
            if (browse->lvData->Item(i)->text(3).startsWith(nummer))
                return browse->lvData->Item(i);
        ADD_FAILURE() << "no row " << nummer.toStdString();
        return nullptr;
    }
    // The number of the image in the item column, -1 for a missing row. In these tests 0 stands
    // for no document, 2 for one the user may open and 3 for one he may not.
    int bild(const QString& nummer)
    {
        QTreeWidgetItem* item = editorItem(nummer);
        return item ? item->data(3, kOPEditorBildRolle).toInt() : -1;
    }
    // Gives a column in list order and leaves out rows without an item number. An empty result
    // therefore means that no item is listed, whatever else the list shows.
    QStringList editorSpalte(int col)
    {
        QStringList s;
        for (int i = 0; i < browse->lvData->ItemCount(); ++i)
            if (!browse->lvData->Item(i)->text(3).isEmpty())
                s << browse->lvData->Item(i)->text(col);
        return s;
    }
    void TearDown() override
    {
        // The form goes first, while hooks, user and database still exist. The hooks hold lambdas
        // that refer to locals of the finished test and must not be called any more; the user is
        // taken from FibuInfo before the base class clears up.
        browse.reset();
        OPEditorJournalAktualisieren = nullptr;
        OPBewegungJournalsuche = nullptr;
        OPAusgleichDokumentAnzeigen = nullptr;
        InternerAdmin = false;
        FibuInfo->SSBenutzer(nullptr);
        OPAusgleichDialog::TearDown();
    }
    std::unique_ptr<TfmOPHeaderEditorB> browse;
    static inline std::unique_ptr<qktest::GlobalDatabases> global;
    static inline int32_t benutzer = 0;
};

// Both modes of the settlement. With free selection, payment and invoice are rows and both have to
// be chosen. Without it, the payment is the main item: it stands in a label, has no row, and
// choosing the invoice is enough. Either way both items end up paid and exactly one voucher is
// added.
TEST_F(OPAusgleichEditor, ThePaymentItemIsClearedAgainstAnInvoiceThroughASettlementVoucher)
{
    for (const bool frei : {true, false}) {
        SCOPED_TRACE(frei);
        const int32_t r = rechnung(frei ? "R1" : "R2", "120");
        const int32_t z = zahlungsOP(frei ? "Z1" : "Z2");
        TOPHeader oph;
        ASSERT_TRUE(lies(oph, z));
        ASSERT_LT(oph.LSummeOffen()->LBetragPrimaer(), Currency());
        // The two forms are queued in the order in which OP_Ausgleich opens them: the warning with
        // the date, then the dialog. The dialog's driver branches on the same flag that the first
        // one puts into the check box.
        ui.ExpectModal(QStringLiteral("fmSachkontoOPZusInfo"), [&](TFormBase* f) {
            auto* info = static_cast<TfmSachkontoOPZusInfo*>(f);
            EXPECT_EQ(info->Caption(), QStringLiteral("OP-Zusammenführung Info"));
            EXPECT_TRUE(info->cbNewOPMode->isChecked()) << "a negative open sum starts with free selection";
            info->cbNewOPMode->setChecked(frei);
            info->SetDatum(datum(2024, 3, 10));
            QTest::keyClick(info, Qt::Key_F12);
        });
        ui.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
            auto* d = static_cast<TfmOPAusgleich4*>(f);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_FALSE(d->cbAutoClose->isEnabled());
            if (frei) {
                taste(d, frei ? QStringLiteral("Z1") : QStringLiteral("Z2"), Qt::Key_Return);
            } else {
                EXPECT_TRUE(d->lbHauptOP->text().contains(QStringLiteral("Z2")));
                EXPECT_EQ(zelle(d, QStringLiteral("Z2"), 0), QStringLiteral("<keine Zeile>")) << "the main item has no row";
            }
            taste(d, frei ? QStringLiteral("R1") : QStringLiteral("R2"), Qt::Key_Return);
            EXPECT_EQ(d->nbClose->text(), QStringLiteral("&OK"));
            f12(d);
        });
        // Taken after invoice and payment are booked, so the difference of one is the settlement's
        // voucher.
        const int koepfeVorher = bestand().koepfe;
        EXPECT_TRUE(TfmOPHeaderEditorD::OP_Ausgleich(oph));
        EXPECT_TRUE(bezahltOP(r));
        EXPECT_TRUE(bezahltOP(z));
        EXPECT_EQ(bestand().koepfe, koepfeVorher + 1) << "the settlement voucher stays";
        TBaseJournalHeader jh;
        jh.GetPB()->SetStatusFilter({4, 9});
        jh.GetPB()->Last();
        EXPECT_EQ(jh.LQuelle(), QStringLiteral("OPZ"));
        // Both ids are copied into plain integers before they are compared.
        const int32_t opzArt = firmenStamm->fOPZusBelegart_ID, kopfArt = jh.fBelegart_ID;
        EXPECT_EQ(kopfArt, opzArt);
        EXPECT_FALSE(TransactionActive());
    }
}

// Leaving is possible at three points: in the dialog, in the warning before it, and through the
// hook before any form opens. Each time the call gives false and the counts are the same as at the
// start. In the first case that includes the settlement voucher, of which nothing may remain.
TEST_F(OPAusgleichEditor, CancellingTheDialogLeavesNoVoucherAndARefusalBooksNothing)
{
    const int32_t z = zahlungsOP("Z1");
    rechnung("R1", "120");
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, z));
    const Bestand vorher = bestand();
    ui.ExpectModal(QStringLiteral("fmSachkontoOPZusInfo"), [](TFormBase* f) {
        static_cast<TfmSachkontoOPZusInfo*>(f)->SetDatum(datum(2024, 3, 10));
        QTest::keyClick(f, Qt::Key_F12);
    });
    ui.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* f) {
        QApplication::processEvents();
        QTest::keyClick(static_cast<TfmOPAusgleich4*>(f)->lvData, Qt::Key_Escape);
    });
    EXPECT_FALSE(TfmOPHeaderEditorD::OP_Ausgleich(oph));
    EXPECT_EQ(bestand(), vorher);

    // The warning cancelled: nothing happens at all.
    ui.ExpectModal(QStringLiteral("fmSachkontoOPZusInfo"), [](TFormBase* f) { QTest::keyClick(f, Qt::Key_Escape); });
    EXPECT_FALSE(TfmOPHeaderEditorD::OP_Ausgleich(oph));
    EXPECT_EQ(bestand(), vorher);

    // An open split in the booking dialog refuses before any window opens.
    OPEditorBuchenErlaubt = [](QString& msg) {
        msg = QStringLiteral("Buchung in Buchungserfassung muss zuerst abgeschlossen werden!");
        return false;
    };
    ui.ExpectMessage(QStringLiteral("Buchung in Buchungserfassung muss zuerst abgeschlossen werden!"), mrOk);
    EXPECT_FALSE(TfmOPHeaderEditorD::OP_Ausgleich(oph));
    EXPECT_EQ(bestand(), vorher);
}

// SetUp has already called InitFirmenstammOPZ, so the call here is a repeat. It must find what is
// there and keep both ids, not create a second account or document type.
TEST_F(OPAusgleichEditor, TheSettlementAccountAndDocumentTypeAreCreatedOnce)
{
    const int32_t konto = firmenStamm->fOPZusKonto_ID;
    const int32_t art = firmenStamm->fOPZusBelegart_ID;
    TSachkonto sk;
    ASSERT_TRUE(OPLiesID(sk, konto));
    EXPECT_EQ(sk.LKtonr().trimmed(), QStringLiteral("9996"));
    TOPZusammenfuehrung::InitFirmenstammOPZ();
    const int32_t kontoNachher = firmenStamm->fOPZusKonto_ID, artNachher = firmenStamm->fOPZusBelegart_ID;
    EXPECT_EQ(kontoNachher, konto);
    EXPECT_EQ(artNachher, art);
}

// One pass through the commands of the list. The payment's voucher gets a document of another
// user, so three states can be seen in turn: no archive connected, document not permitted,
// document permitted. At the end Z settles the item, and list and journal have to follow.
TEST_F(OPAusgleichEditor, TheBrowseClearsTheSelectedItemWithZAndShowsItsBookingsAndItsDocument)
{
    const int32_t r = rechnung("R1", "120");
    const int32_t z = zahlungsOP("Z1");
    // The payment's voucher carries an archive document booked by another user.
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, z));
    // The way from an item to its voucher: the movement that formed it, that movement's ledger
    // movement, and its journal header. The document hangs on the header.
    TOPBewegung* entstehung = oph.LEntstehung();
    ASSERT_NE(entstehung, nullptr);
    TBaseKontoBewegung zahlungKB;
    ASSERT_TRUE(OPLiesID(zahlungKB, entstehung->fKontoBew_ID));
    TBaseJournalHeader beleg;
    ASSERT_TRUE(OPLiesID(beleg, zahlungKB.fJouHead_ID));
    beleg.SExterneUID(QStringLiteral("BC-4711"));
    // An id other than that of the logged-in user, which is all the check for foreign documents
    // needs.
    beleg.fBenutzer_ID = benutzer + 1;
    gebucht([&] { beleg.GetPB()->Update(); });

    int gesucht = 0, aktualisiert = 0;
    QStringList gezeigt;
    // The hooks record their calls instead of opening anything. The item's own id is passed on for
    // the search in the journal.
    OPBewegungJournalsuche = [&](int32_t id) { gesucht = id; };
    OPEditorJournalAktualisieren = [&] { ++aktualisiert; };
    TfmOPHeaderEditorB* b = editor(QStringLiteral("Z1"));
    QTest::keyClick(b->lvData, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(gesucht, z);
    // Without the archive the document command stays off.
    EXPECT_FALSE(b->miBelegarchiv->isEnabled());
    // Once this hook is set, the command can be offered. The rows are entered anew afterwards, as
    // the state of the command is worked out on a change of row.
    OPAusgleichDokumentAnzeigen = [&](const QString& barcode) { gezeigt << barcode; };
    editorZeile(QStringLiteral("R1"));
    EXPECT_FALSE(b->miBelegarchiv->isEnabled()) << "the invoice's voucher has no document";
    editorZeile(QStringLiteral("Z1"));
    ASSERT_TRUE(b->miBelegarchiv->isEnabled());
    // A user without the archive right does not see another user's document.
    ui.ExpectMessage(QStringLiteral("Sie sind nicht berechtigt Belege anzusehen, die von anderen Benutzern verbucht wurden."), mrOk);
    QTest::keyClick(b->lvData, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(gezeigt.isEmpty());
    // The list marks the document it may not show, and the invoice without one not at all.
    b->RefreshData();
    EXPECT_EQ(bild(QStringLiteral("Z1")), 3);
    EXPECT_EQ(bild(QStringLiteral("R1")), 0);
    TColor farbe = clBlack;
    bool fett = false;
    TOPHeader rOph;
    ASSERT_TRUE(lies(rOph, r));
    // The colour handler is called directly with a record. It gets the colour by reference and may
    // leave it alone, so the variable is set to black before each call.
    b->lvData->onGetTextColor(b->lvData, &oph, 3, 0, farbe, fett);
    EXPECT_EQ(farbe, TColor(0xFF0000));
    farbe = clBlack;
    b->lvData->onGetTextColor(b->lvData, &rOph, 3, 0, farbe, fett);
    EXPECT_EQ(farbe, clBlack);
    // The right is given to the user held by FibuInfo and takes effect on the next key. The images
    // in the list change after RefreshData.
    FibuInfo->SBenutzer()->fBelegarchiv = true;
    QTest::keyClick(b->lvData, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(gezeigt, QStringList {QStringLiteral("BC-4711")});
    b->RefreshData();
    ASSERT_EQ(bild(QStringLiteral("Z1")), 2);
    // A click on the image shows the document as well.
    QTreeWidgetItem* zItem = editorItem(QStringLiteral("Z1"));
    const QRect zelle = b->lvData->visualItemRect(zItem);
    // The point is put together from two sources: the height from the middle of the row, the side
    // from the start of the item column plus a few pixels, which lands on the image at its left
    // edge.
    QTest::mouseClick(b->lvData->viewport(), Qt::LeftButton, {},
                      QPoint(b->lvData->header()->sectionViewportPosition(3) + 8, zelle.center().y()));
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("BC-4711"), QStringLiteral("BC-4711")}));

    // Z clears the selected payment item against the invoice through a settlement voucher.
    ui.ExpectModal(QStringLiteral("fmSachkontoOPZusInfo"), [](TFormBase* f) {
        static_cast<TfmSachkontoOPZusInfo*>(f)->SetDatum(datum(2024, 3, 10));
        QTest::keyClick(f, Qt::Key_F12);
    });
    ui.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
        auto* d = static_cast<TfmOPAusgleich4*>(f);
        QApplication::processEvents();
        taste(d, QStringLiteral("Z1"), Qt::Key_Return);
        taste(d, QStringLiteral("R1"), Qt::Key_Return);
        f12(d);
    });
    // The list gets window and focus back before the key, as both forms are opened from it.
    QApplication::setActiveWindow(b);
    b->lvData->setFocus();
    QTest::keyClick(b->lvData, Qt::Key_Z);
    EXPECT_TRUE(bezahltOP(r));
    EXPECT_TRUE(bezahltOP(z));
    EXPECT_EQ(aktualisiert, 1) << "the booking dialog's journal list follows";
    EXPECT_TRUE(editorSpalte(3).isEmpty()) << "the list is read again: paid items leave the open items";
}

// R2 is stored before R1, so the expected order R1, R2 comes from the sorting and not from the
// order of creation.
TEST_F(OPAusgleichEditor, TheBookingVariantListsItemsByNumberWithTheAccountsShortText)
{
    rechnung("R2", "120");
    rechnung("R1", "80");
    TfmOPHeaderEditorB* b = editor(QStringLiteral("R1"), true);
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    // The account restricts the list: its column is emptied, but the texts stay for the layout.
    EXPECT_EQ(editorSpalte(3), (QStringList {QStringLiteral("R1"), QStringLiteral("R2")}));
    EXPECT_EQ(b->lvData->Item(0)->text(5), k.LKtonr() + QLatin1Char(' ') + k.LKurztext());
    int angeboten = 0;
    // Counts the orders a user could pick in the menu, leaving out hidden entries and separators.
    for (QAction* a : b->IndexMenu()->actions())
        angeboten += a->isVisible() && !a->isSeparator() ? 1 : 0;
    EXPECT_EQ(angeboten, 1) << "only the items by number";
}

// No account is given here, just its kind and a number to look for, both set before Show reads the
// list. The vendor's L1 must be missing. The searched R2 does not restrict the list but is marked
// with "<<" and a colour of its own, while R1 stays as it is.
TEST_F(OPAusgleichEditor, TheBookingVariantPicksTheItemsOfOneAccountKindByNumberAndMarksTheSearchedOne)
{
    rechnung("R2", "120");
    rechnung("R1", "80");
    op(lieferant("33020"), "L1", datum(2024, 3, 1));
    browse.reset(TFormBase::CreateForm<TfmOPHeaderEditorBuchenB>());
    browse->fuerKontoArt = int(kaKundenkonto);
    browse->SuchOPNummer = QStringLiteral("R2");
    browse->Show();
    EXPECT_EQ(browse->GetKeyNo(), 2) << "the items by number";
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    EXPECT_EQ(editorSpalte(3), (QStringList {QStringLiteral("R1"), QStringLiteral("R2 <<")})) << "no vendor's item";
    EXPECT_EQ(editorSpalte(5), (QStringList(2, k.LKtonr() + QLatin1Char(' ') + k.LKurztext())));
    TColor farbe = clBlack;
    bool fett = false;
    // The records are merely initialised and given a number, never stored. This is enough because
    // the colour of the searched item depends on its number.
    for (const char* nr : {"R2", "R1"}) {
        TOPHeader o;
        o.Init();
        o.SOP_Nummer(QString::fromLatin1(nr));
        farbe = clBlack;
        browse->lvData->onGetTextColor(browse->lvData, &o, 3, 0, farbe, fett);
        EXPECT_EQ(farbe, QByteArray(nr) == "R2" ? TColor(0x8000) : clBlack) << nr;
    }
    // The user's column layout is kept under the list's own name.
    EXPECT_NE(browse->FindCustomizedListView(QStringLiteral("lvOPHeaderEditorBuchen")), nullptr);
}

// Tests two clean-up commands for the internal administrator. The first undoes rebookings by their
// rate: of two pairs built alike, the one with 1376.03 against 100 goes and the one with 100
// against 100 stays. The second removes exchange differences of the current year with their
// journal line and leaves those of the year before.
TEST_F(OPAusgleichEditor, TheAdministratorsMaintenanceUndoesTheNamedAssignmentsAndRemovesExchangeDifferences)
{
    // Two items settled by a rebooking each: one with a euro rate far off the changeover, one right.
    auto paar = [&](const char* nr, const char* fremd) {
        // Builds an invoice item and a credit item that are both even: 100 - 100 for the invoice
        // and -100 + 100 for the credit. The foreign amount is the only thing that differs between
        // the two pairs. Returned are the invoice item and the two rebooking movements.
        const int32_t a = rechnung(nr, "100");
        const int32_t g = op(kundeKto, (QByteArray("G") + nr).constData(), datum(2024, 3, 1));
        // A credit of its own, so that the credit item is paid once its rebooking stands.
        bew(g, Bew(C("-100"), bvZahlung, opBildung, zsGebucht, "GU", datum(2024, 3, 1)));
        std::pair<int32_t, int32_t> ids;
        gebucht([&] {
            TOPBewegung aus, ein;
            bewFuellen(aus, g, {C("100"), bvZahlung, opAusgleich, zsGebucht, "UA", datum(2024, 3, 5)});
            aus.fBetrag_Fremd = C(fremd);
            // Inserted before its counterpart, which refers to it by id.
            aus.GetPB()->Insert();
            bewFuellen(ein, a, {C("-100"), bvZahlung, opAusgleich, zsGebucht, "UB", datum(2024, 3, 5)});
            ein.fBetrag_Fremd = -C(fremd);
            ein.fUmbuchungs_OPBew_ID = aus.fID;
            ein.GetPB()->Insert();
            ids = {int32_t(aus.fID), int32_t(ein.fID)};
        });
        for (int32_t id : {a, g}) {
            TOPHeader o;
            EXPECT_TRUE(lies(o, id));
            // The movements were written directly, past the settlement, so the paid flag has to be
            // worked out here. The result says whether the item needs to be stored.
            if (o.UpdateBezahlt(true, false))
                gebucht([&] { o.GetPB()->Update(); });
        }
        return std::tuple {a, ids.first, ids.second};
    };
    auto [falsch, falschAus, falschEin] = paar("R1", "1376.03");
    auto [richtig, richtigAus, richtigEin] = paar("R2", "100");
    ASSERT_TRUE(bezahltOP(falsch));
    ASSERT_TRUE(bezahltOP(richtig));
    auto vorhanden = [](int32_t id) {
        TOPBewegung m;
        return OPLiesID(m, id);
    };

    // Both items are paid: the open items' index shows none of them, the commands act on the account.
    TfmOPHeaderEditorB* b = editor(QString());
    EXPECT_FALSE(b->miAlleZuweisungenRueckgaengig->isVisible()) << "only for the internal administrator";
    InternerAdmin = true;
    // The visibility of the commands is worked out in this method; changing the global alone would
    // not show the entry.
    b->DoAdjustButtons();
    ASSERT_TRUE(b->miAlleZuweisungenRueckgaengig->isVisible());
    b->miAlleZuweisungenRueckgaengig->trigger();
    EXPECT_FALSE(vorhanden(falschAus));
    EXPECT_FALSE(vorhanden(falschEin));
    EXPECT_FALSE(bezahltOP(falsch)) << "the item is open again";
    EXPECT_TRUE(vorhanden(richtigAus));
    EXPECT_TRUE(vorhanden(richtigEin));
    EXPECT_TRUE(bezahltOP(richtig));

    // An exchange difference of an open item this year goes with its journal line; last year's stays.
    const int32_t kursKto = kontoVon(sachkonto("7800", saAufwand));
    // Books the difference in the ledger and as a movement of the item that was opened again, and
    // joins the two by fKontoBew_ID. Both ids are returned, as the command has to remove the
    // journal line along with the item's movement.
    auto kursdiff = [&](const char* nr, TDateTime d, int32_t bj) {
        auto kb = buchen(kundeKto, kursKto, "5", rechnungArt, nr, d, bj);
        TOPBewegung m;
        bewFuellen(m, falsch, {C("5"), bvKursdifferenz, opAusgleich, zsGebucht, nr, d});
        m.fKontoBew_ID = kb->fID;
        gebucht([&] { m.GetPB()->Insert(); });
        return std::pair {int32_t(m.fID), int32_t(kb->fJouZeile_ID)};
    };
    auto [neuBew, neuZeile] = kursdiff("KD1", datum(2024, 3, 20), 0);
    auto [altBew, altZeile] = kursdiff("KD0", datum(2023, 12, 20), j2023);
    // The command reports in a form of its own. Closing it is all that is needed here; the records
    // show the result.
    ui.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->close(); });
    b->miKursdiffLoeschen->trigger();
    TBaseJournalZeile zeile;
    EXPECT_FALSE(OPLiesID(zeile, neuZeile));
    EXPECT_FALSE(vorhanden(neuBew));
    EXPECT_TRUE(OPLiesID(zeile, altZeile));
    EXPECT_TRUE(vorhanden(altBew));
    EXPECT_FALSE(TransactionActive());
}

} // namespace
