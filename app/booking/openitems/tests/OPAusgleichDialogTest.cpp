// The clearing dialog on a real client database, worked with the keys of its list: a payment is
// distributed over the customer's invoices in full, with discount, as overpayment or with a new
// item for the rest, posted on OK; a refused posting leaves nothing written; the last item's
// check asks about a small rest; the open-item editor clears an item through a settlement voucher.

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/FOPHeaderD.h"
#include "app/booking/openitems/FOPHeaderEditorD.h"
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
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

class OPAusgleichDialog : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        previous = SetUiServices(&ui);
        skontoKto = kontoVon(skontoSach = sachkonto("8800", saAufwand));
        ueberKto = kontoVon(ueberSach = sachkonto("8810", saAufwand));
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        TBaseBereich b;
        ASSERT_TRUE(OPLiesID(b, kd.fBereich_ID));
        b.fSkontokonto_ID = skontoSach;
        b.fUeberzahlkonto_ID = ueberSach;
        gebucht([&] { b.GetPB()->Update(); });
        bereichID = kd.fBereich_ID;
        qktest::MandantTestDb::Insert<TBaseBereichSkontoeinst>([&](TBaseBereichSkontoeinst& r) {
            r.fBereich_ID = bereichID;
            r.fCode = 1;
            r.SSkonto_auf_Sammelk_Nr(sasSammelkonto);
        });
        jahr.GetPB()->SetStatusFilter({4});
        jahr.SetKeyID(j2024);
        jahr.GetPB()->Curr();
        AktBuchungsJahr = &jahr;
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0) << "dialogs expected but not shown";
        SetUiServices(previous);
        AktBuchungsJahr = nullptr;
        OPEditorBuchenErlaubt = nullptr;
        OPAusgleichFixture::TearDown();
    }

    // An invoice of betragText on a revenue line with its item (3 % in 14 days from 01.03.).
    int32_t rechnung(const char* nr, const char* betragText)
    {
        int32_t kundeKB = 0;
        gebucht([&] {
            TJournalHeader kopf;
            kopf.Init();
            kopf.SJournalart_Nr(jaFibu);
            kopf.fBelegart_ID = rechnungArt;
            kopf.fBuchungsjahr_ID = j2024;
            kopf.SBelegdatum(datum(2024, 3, 1));
            kopf.SBelegnummer(QString::fromLatin1(nr));
            kopf.GetPB()->Insert();
            TJournalZeile z;
            z.Init();
            z.SJournal_Header(&kopf);
            z.fhauptZeileSort = 1;
            z.finSplitt_Nummer = 1;
            auto soll = seite(kundeKto, C(betragText));
            auto haben = seite(erloes, C(betragText));
            z.DoAdd(soll.get(), haben.get(), true);
            kundeKB = soll->fID;
        });
        const int32_t id = op(kundeKto, nr, datum(2024, 3, 1), [](TOPHeader& o) {
            o.SValuta(datum(2024, 3, 1));
            o.fSkontotage_1 = 14;
            o.fSkontoprozent_1 = Currency(3);
            o.fNettotage = 30;
        });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        TKontoBewegung kb;
        EXPECT_TRUE(OPLiesID(kb, kundeKB));
        auto b = betrag(betragText);
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &kb, &b, nullptr, nullptr, nullptr), 0);
        return id;
    }

    // The dialog on the customer's payment; the driver works it once the list stands.
    int zeige(TKontoBewegung& zahlung, const std::function<void(TfmOPAusgleich4*)>& driver,
              const std::function<void(TfmOPAusgleich4*)>& setup = {})
    {
        std::unique_ptr<TfmOPAusgleich4> d(TFormBase::CreateForm<TfmOPAusgleich4>(nullptr));
        d->SKontoBewegung(&zahlung);
        TJournalHeader jh;
        if (OPLiesID(jh, zahlung.fJouHead_ID))
            d->SBuchungsJH(&jh);
        if (setup)
            setup(d.get());
        ui.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
            auto* a = static_cast<TfmOPAusgleich4*>(f);
            QApplication::setActiveWindow(a);
            QApplication::processEvents();
            QApplication::processEvents();
            driver(a);
        });
        return d->ShowModal();
    }
    // Selects the row of the item number and sends the key to the list.
    static void taste(TfmOPAusgleich4* d, const QString& nummer, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        waehle(d, nummer);
        QTest::keyClick(d->lvData, Qt::Key(key), mods);
    }
    static void waehle(TfmOPAusgleich4* d, const QString& nummer)
    {
        for (int i = 0; i < d->lvData->topLevelItemCount(); ++i)
            if (d->lvData->topLevelItem(i)->text(0).contains(nummer)) {
                d->lvData->setCurrentItem(d->lvData->topLevelItem(i));
                return;
            }
        ADD_FAILURE() << "no row " << nummer.toStdString();
    }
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
        b.SetKeyKonto(ophID, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
            if (b.LBuchvorgang_Nr() == bv && b.LOP_Bearbeitung_Nr() != opBildung)
                s += Currency(b.fBetrag);
        return s;
    }
    bool bezahltOP(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        return o.fBezahlt;
    }
    static int anzahl(TRecord& r)
    {
        int n = 0;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    struct Bestand {
        int koepfe, zeilen, bewegungen, opBew, ops;
        bool operator==(const Bestand&) const = default;
    };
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
    TBuchungsjahr jahr;
    int32_t skontoSach = 0, skontoKto = 0, ueberSach = 0, ueberKto = 0, bereichID = 0;
};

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
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zahlung);
        const QByteArray nr = "R" + QByteArray::number(++n), znr = "Z" + QByteArray::number(n);
        const int32_t id = rechnung(nr.constData(), "120");
        auto zahlung = buchen(bank, kundeKto, f.zahlung, zahlungArt, znr.constData(), datum(2024, 3, 10));
        const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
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
        const Currency skonto = bewegungen(id, bvSkonto) + bewegungen(id, bvUeberzahlung);
        EXPECT_EQ(skonto, C(f.skontoOP));
        EXPECT_FALSE(TransactionActive());
    }
}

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

TEST_F(OPAusgleichDialog, TheRestBecomesANewItemOfThePayment)
{
    const int32_t id = rechnung("R1", "120");
    auto zahlung = buchen(bank, kundeKto, "150", zahlungArt, "Z7", datum(2024, 3, 10));
    const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        taste(d, QStringLiteral("R1"), Qt::Key_O);
        EXPECT_EQ(d->edNochAufzuteilen->text(), BetragString(C("30")));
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
    neu.SetKeyOP_Konto_nach_Datum(kundeKto, QString(), eur, datum(2024, 3, 10), QStringLiteral("Z7"));
    neu.GetPB()->Curr();
    ASSERT_EQ(neu.GetPB()->status(), 0) << "the rest is a new item of the customer";
    EXPECT_FALSE(neu.fBezahlt);
    EXPECT_EQ(neu.LSummeOffen()->LBetragPrimaer(), C("-30")) << "the rest stands open for the customer";
}

TEST_F(OPAusgleichDialog, ARefusedPostingLeavesNothingWrittenAndTheDialogOpen)
{
    // Without a discount account the discount cannot be booked.
    TBaseBereich b;
    ASSERT_TRUE(OPLiesID(b, bereichID));
    b.fSkontokonto_ID = 0;
    gebucht([&] { b.GetPB()->Update(); });
    const int32_t id = rechnung("R1", "120");
    auto zahlung = buchen(bank, kundeKto, "116.40", zahlungArt, "Z1", datum(2024, 3, 10));
    const Bestand vorher = bestand();
    const int ergebnis = zeige(*zahlung, [&](TfmOPAusgleich4* d) {
        taste(d, QStringLiteral("R1"), Qt::Key_3);
        ASSERT_EQ(d->nbClose->text(), QStringLiteral("&OK"));
        ui.ExpectMessage(QStringLiteral("Skontokonto in "), mrOk);
        f12(d);
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
        EXPECT_EQ(bestand(), vorher);
        EXPECT_FALSE(TransactionActive());
        QTest::keyClick(d->lvData, Qt::Key_Escape);
    });
    EXPECT_EQ(ergebnis, mrCancel);
    EXPECT_EQ(bestand(), vorher);
    EXPECT_FALSE(bezahltOP(id));
}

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
            if (f.fragt)
                ui.ExpectModal(QStringLiteral("fmOpFastBezahltD"), [&](TFormBase* q) {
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
            EXPECT_TRUE(frage.contains(QStringLiteral("Rest ") + FormatFloat(QStringLiteral("#0.00"), C(f.prozent).ToDouble()) + QStringLiteral(" % = ")
                                       + BetragString(rest) + QStringLiteral(" EUR als Skonto buchen?")))
                << frage.toStdString();
            EXPECT_TRUE(bezahltOP(id)) << "the rest went as discount";
            EXPECT_EQ(bewegungen(id, bvSkonto), -rest);
        } else {
            EXPECT_FALSE(bezahltOP(id));
            EXPECT_EQ(bewegungen(id, bvSkonto), Currency());
        }
        EXPECT_EQ(bewegungen(id, bvZahlung), -C(f.zahlung));
    }
}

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

// ---------------------------------------------------------------- from the open-item editor

class OPAusgleichEditor : public OPAusgleichDialog {
protected:
    // A logged-in user with the accounting right.
    static void SetUpTestSuite()
    {
        qktest::MandantTestDb::Vorlage();
        global = std::make_unique<qktest::GlobalDatabases>(true);
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QStringLiteral("BUCHHALTER"));
        s.fFibu = true;
        s.GetPB()->Insert();
        benutzer = s.fID;
    }
    static void TearDownTestSuite() { global.reset(); }
    void TearDown() override
    {
        FibuInfo->SSBenutzer(nullptr);
        OPAusgleichDialog::TearDown();
    }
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
        auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, nr, datum(2024, 3, 5));
        const int32_t haupt = op(kundeKto, nr, datum(2024, 3, 5), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
        TOPHeader o;
        EXPECT_TRUE(lies(o, haupt));
        auto b = betrag("-120");
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, zahlung.get(), &b, nullptr, nullptr, nullptr), 0);
        return haupt;
    }
    static inline std::unique_ptr<qktest::GlobalDatabases> global;
    static inline int32_t benutzer = 0;
};

TEST_F(OPAusgleichEditor, ThePaymentItemIsClearedAgainstAnInvoiceThroughASettlementVoucher)
{
    for (const bool frei : {true, false}) {
        SCOPED_TRACE(frei);
        const int32_t r = rechnung(frei ? "R1" : "R2", "120");
        const int32_t z = zahlungsOP(frei ? "Z1" : "Z2");
        TOPHeader oph;
        ASSERT_TRUE(lies(oph, z));
        ASSERT_LT(oph.LSummeOffen()->LBetragPrimaer(), Currency());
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
        const int koepfeVorher = bestand().koepfe;
        EXPECT_TRUE(TfmOPHeaderEditorD::OP_Ausgleich(oph));
        EXPECT_TRUE(bezahltOP(r));
        EXPECT_TRUE(bezahltOP(z));
        EXPECT_EQ(bestand().koepfe, koepfeVorher + 1) << "the settlement voucher stays";
        TBaseJournalHeader jh;
        jh.GetPB()->SetStatusFilter({4, 9});
        jh.GetPB()->Last();
        EXPECT_EQ(jh.LQuelle(), QStringLiteral("OPZ"));
        const int32_t opzArt = firmenStamm->fOPZusBelegart_ID, kopfArt = jh.fBelegart_ID;
        EXPECT_EQ(kopfArt, opzArt);
        EXPECT_FALSE(TransactionActive());
    }
}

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

} // namespace
