// Business areas: the switch of an area to open-item management on a client with posted balances
// (one item per account with a balance, in one transaction, never twice), and the area dialog
// worked with keys from the main menu.

#include "app/masterdata/Kontoselector.h"
#include "app/masterdata/FBereich.h"
#include "app/settlement/tests/SaldenNeuFixture.h"

#include "StammFenster.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/Zahlen.h"

#include <QtWidgets/QApplication>

namespace {

// Builds accounts with posted balances and areas in a known state, runs TBereichAufOPVerwaltung on
// them and reads the resulting items and the area's flag back from the database.
class BereichOP : public SaldenNeuFixture {
protected:
    void SetUp() override
    {
        SaldenNeuFixture::SetUp();
        // An ASSERT failing in the base SetUp leaves only that function, so the test would go on
        // here and read a year that may not have been created.
        if (HasFatalFailure())
            return;
        jahr.SetKeyID(j2024);
        jahr.GetPB()->Curr();
    }
    // InternerAdmin is a global, so it is reset here, where it is reached even if a test stops
    // early. Expectations that failed or were never met count as test failures.
    void TearDown() override
    {
        InternerAdmin = false;
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
        SaldenNeuFixture::TearDown();
    }
    static int32_t bereichVon(int32_t kontoID)
    {
        TBaseKunde k;
        kundeVon(kontoID, k);
        return k.fBereich_ID;
    }
    // Written as stored, with the side accounts every area has.
    void opAktiv(int32_t bereichID, bool aktiv)
    {
        // 0 means the account has not been created yet. A test may call this more than once, and
        // the account 2900 is to be created a single time.
        if (!neben)
            neben = sachkonto("2900");
        TBaseBereich b;
        b.SetKeyID(bereichID);
        // The stored area is read before it is changed, so that the update writes back its other
        // fields unchanged.
        b.GetPB()->Curr();
        b.fOP_Aktiv = aktiv;
        b.fUeberzahlkonto_ID = neben;
        b.fKursdiffkonto_ID = neben;
        b.fSkontokonto_ID = neben;
        gebucht([&] { b.GetPB()->Update(); });
    }
    // Creates an address, a customer in the given area and an account, the last two joined by the
    // address id and the same number. Returns the account's id, which postings and posten() need,
    // not the customer's.
    int32_t kundeIm(const char* nr, int32_t bereichID)
    {
        auto a = adresse("Kunde");
        qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) {
            r.fAdresse_ID = a->fID;
            r.fBereich_ID = bereichID;
            r.SKtonr(QString::fromLatin1(nr));
        });
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaKundenkonto);
        k.fKunde_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }
    // Reads the area anew on each call, so a check on fOP_Aktiv sees what is stored and not a copy
    // read before the switch.
    static std::unique_ptr<TBereich> bereich(int32_t id)
    {
        auto b = std::make_unique<TBereich>();
        b->SetKeyID(id);
        b->GetPB()->Curr();
        return b;
    }
    // The open items of an account: "number date amount" with the sum of their movements.
    static QStringList posten(int32_t kontoID)
    {
        QStringList t;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({9});
        // With just the account filled in, the key starts the walk at the account's first item;
        // the loop ends where another account's items begin.
        o.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, QString(), QString(), TDateTime());
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == kontoID; o.GetPB()->Next()) {
            // Declared inside the loop so that each item's sum starts afresh. An item with a
            // single movement of 100 reads "2024 31.12.2024 100.00" when number and date are those
            // of the tests below.
            Currency summe;
            TBaseOPBewegung b;
            b.GetPB()->SetStatusFilter({9});
            b.SetKeyKonto(o.fID, 0, 0);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == o.fID; b.GetPB()->Next())
                summe = summe + b.fBetrag;
            t << QStringLiteral("%1 %2 %3").arg(o.LOP_Nummer().trimmed(), o.LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                                                 FormatCurr(QStringLiteral("#,##0.00"), summe));
        }
        return t;
    }
    // lieferant() creates the vendor with its account, and the area is set afterwards: the account
    // leads to the address id, that to the vendor record. Returns the account's id.
    int32_t lieferantIm(const char* nr, int32_t bereichID)
    {
        const int32_t kto = lieferant(nr);
        TBaseKonto k;
        k.SetKeyKonto_ID(kto);
        k.GetPB()->Curr();
        TBaseLieferant l;
        l.SetKeyAdresseID(k.fLieferant_Adresse_ID);
        l.GetPB()->Curr();
        l.fBereich_ID = bereichID;
        gebucht([&] { l.GetPB()->Update(); });
        return kto;
    }

    // Answers messages and modal windows with what a test has registered beforehand and collects
    // what went wrong, which TearDown examines.
    TScriptedUiScope ui;
    // The year handed to the switch. The first test also points the global AktBuchungsJahr at it,
    // so that pointer must not outlive the fixture.
    TBuchungsjahr jahr;
    int32_t neben = 0;
};

// Switches the area through the dialog first, then calls the service directly to show that
// repeating it adds nothing.
TEST_F(BereichOP, TheSwitchOfACustomerAreaCreatesOneItemPerBalanceOnceFromTheDialog)
{
    const int32_t area = bereichVon(kundeKto);
    const int32_t zweiter = kundeIm("20002", area);
    // The first customer keeps a balance of 100. The second is posted 40 on one side and 40 on the
    // other, which leaves 0, so a single item is expected from two accounts with postings.
    zeileBuchen(kundeKto, erloes, "100", datum(2024, 3, 1));
    zeileBuchen(zweiter, erloes, "40", datum(2024, 4, 1));
    zeileBuchen(bank, zweiter, "40", datum(2024, 5, 1));
    opAktiv(area, false);
    // Both globals are set before the dialog is built. The year pointer is cleared again once the
    // dialog has been destroyed.
    AktBuchungsJahr = &jahr;
    InternerAdmin = true;

    // the dialog's pop-up entry switches the area shown
    ui.services.ExpectModal(QStringLiteral("fmBereichD"), [](TFormBase* f) {
        auto* d = static_cast<TfmBereichD*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        EXPECT_FALSE(d->cbOP_Aktiv->isChecked());
        EXPECT_FALSE(d->cbOP_Projekt->isEnabled()) << "no project management without open items";
        ASSERT_TRUE(d->acOPVerwaltung->isVisible());
        d->acOPVerwaltung->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(d->cbOP_Aktiv->isChecked()) << "the dialog shows the switched area";
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // The dialog is created without a parent or list that could tell it which record to show, so
    // key number and key buffer are filled in by hand from the area's id.
    std::unique_ptr<TfmBereichD> d(TFormBaseDetail::CreateForParent<TfmBereichD>(nullptr, nullptr));
    int8_t k = 0;
    TBaseBereich::MakeKeyID(k, d->keyBuffer, area);
    d->keyNo = uint8_t(k);
    d->ShowData(dmChange);
    d.reset();
    AktBuchungsJahr = nullptr;

    // The item is numbered 2024 and dated 31.12.2024 although the posting was on 1 March: it
    // stands for the year's balance, not for the single posting.
    EXPECT_EQ(posten(kundeKto).join(u'|'), QStringLiteral("2024 31.12.2024 ") + qktest::Zahl("100.00"));
    EXPECT_TRUE(posten(zweiter).isEmpty()) << "a settled account gets no item";
    EXPECT_TRUE(bool(bereich(area)->fOP_Aktiv));

    // a rerun, even with the flag taken back, creates no second item
    EXPECT_EQ(TBereichAufOPVerwaltung(jahr).Start(area), 0);
    opAktiv(area, false);
    EXPECT_EQ(TBereichAufOPVerwaltung(jahr).Start(area), 0);
    EXPECT_EQ(posten(kundeKto).join(u'|'), QStringLiteral("2024 31.12.2024 ") + qktest::Zahl("100.00"));
    EXPECT_TRUE(bool(bereich(area)->fOP_Aktiv));
    EXPECT_FALSE(TransactionActive());
}

TEST_F(BereichOP, AVendorItemCarriesTheBalanceReversedAndAMissingDocumentTypeWritesNothing)
{
    auto vendorArea = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
        r.fCode = 1;
        r.fFuer_Kunde = false;
        r.fSammelkonto_ID = kreditoren;
    });
    opAktiv(vendorArea->fID, false);
    const int32_t lief = lieferantIm("33001", vendorArea->fID);
    // Posted the same way round as the customer's 100 in the test above, yet the vendor's item is
    // expected as -100.00.
    zeileBuchen(lief, erloes, "100", datum(2024, 6, 1));

    // without the document type "ER" nothing is written at all
    EXPECT_THROW(TBereichAufOPVerwaltung(jahr).Start(vendorArea->fID), EMkError);
    EXPECT_FALSE(TransactionActive());
    EXPECT_TRUE(posten(lief).isEmpty());
    EXPECT_FALSE(bool(bereich(vendorArea->fID)->fOP_Aktiv));

    // The document type is the one thing added between the two calls. The return value 1 counts
    // the item for the one vendor account with a balance.
    belegart(3, "ER", opBildung);
    EXPECT_EQ(TBereichAufOPVerwaltung(jahr).Start(vendorArea->fID), 1);
    EXPECT_EQ(posten(lief).join(u'|'), QStringLiteral("2024 31.12.2024 ") + qktest::Zahl("-100.00"));
    EXPECT_TRUE(bool(bereich(vendorArea->fID)->fOP_Aktiv));
}

using stammtest::StammFenster;

// Works the area dialog from the menu on areas that need no accounts or balances, since they serve
// to fill the two lists and take up codes.
class BereichFenster : public StammFenster {
protected:
    static void bereich(int32_t code, bool kunde)
    {
        TBaseBereich b;
        b.Init();
        b.fCode = code;
        b.fFuer_Kunde = kunde;
        b.SBezeichnung(QStringLiteral("B%1").arg(code));
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    }
};

TEST_F(BereichFenster, ANewCustomerAreaIsNumberedInItsHalfAndNeedsADiscountAccount)
{
    // the account fields on their own, without the account search the program installs with the
    // address windows (an entry they cannot take then opens the search)
    TKontoselector::SuchBrowse() = {};
    // The halves are filled to different heights, customers to 3 and vendors to 8, so the next
    // codes must be 4 and 9. Numbering across both halves would offer a customer area 9.
    for (int c = 1; c <= 3; ++c)
        bereich(c, true);
    for (int c = 1; c <= 8; ++c)
        bereich(c, false);
    const int32_t skonto = Sachkonto("8800");
    Sachkonto("8900");
    Sachkonto("8950");
    auto* b = Befehl<TfmKUBereichB>("miStammdatenKundenBereiche");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("B1|B2|B3"));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBereichD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Code"))->GetAsLongint(), 4);
    EXPECT_TRUE(d->edHausbank->edit->isVisibleTo(d)) << "customer areas name their factoring bank";
    EXPECT_EQ(d->edKonten[5]->label->text(), QStringLiteral("Skontokonto bei &VST:"));
    FeldTippe(static_cast<QLineEdit*>(d->Feld("Bezeichnung")), QStringLiteral("Inland"));
    // unticking open items clears and disables their project management
    Fokus(d->cbOP_Projekt);
    QTest::keyClick(d->cbOP_Projekt, Qt::Key_Space);
    ASSERT_TRUE(d->cbOP_Projekt->isChecked());
    Fokus(d->cbOP_Aktiv);
    QTest::keyClick(d->cbOP_Aktiv, Qt::Key_Space);
    EXPECT_FALSE(d->cbOP_Projekt->isChecked());
    EXPECT_FALSE(d->cbOP_Projekt->isEnabled());
    QTest::keyClick(d->cbOP_Aktiv, Qt::Key_Space);
    // edKonten is addressed by position: 4 is the discount account, 5 the second discount account
    // labelled by tax, 11 the dunning charges. Changing the order of the fields means changing the
    // indexes here.
    FeldTippe(d->edKonten[2]->edit, QStringLiteral("8900"));
    FeldTippe(d->edKonten[6]->edit, QStringLiteral("8950"));
    EXPECT_EQ(d->edKonten[6]->beschreibung->text(), QStringLiteral("Konto 8950"));
    // a vendor's account is no G/L account: the field refuses it
    TBaseKonto lief;
    // The vendor account is really stored, so the field turns it down for its kind and not because
    // the number is unknown.
    lief.Init();
    lief.SKtonr(QStringLiteral("33000"));
    lief.SKontoart_Nr(kaLieferantenkonto);
    lief.GetPB()->Insert();
    FeldTippe(d->edKonten[0]->edit, QStringLiteral("33000"));
    EXPECT_EQ(d->edKonten[0]->edit->text(), QString());
    EXPECT_EQ(d->edKonten[0]->beschreibung->text(), QString());
    ui.services.ExpectMessage(QStringLiteral("Skontosammelkonto darf nicht leer sein!"), mrOk);
    Ok();
    QApplication::processEvents();
    // The refused save puts the focus into the empty discount account, and the following Tippe
    // names no field: it relies on that focus.
    EXPECT_EQ(QApplication::focusWidget(), d->edKonten[4]->edit);
    Tippe(QStringLiteral("8800"));
    Ok();
    QApplication::processEvents();
    TBaseBereich neu;
    neu.GetPB()->SetStatusFilter({4});
    // Codes repeat between the halves, so the key needs both; true with 4 is the new customer
    // area, while a vendor area 4 exists as well.
    neu.SetKeyCode(true, 4);
    neu.GetPB()->Get(5);
    ASSERT_EQ(neu.GetPB()->status(), 0);
    EXPECT_EQ(neu.LBezeichnung().trimmed(), QStringLiteral("Inland"));
    EXPECT_EQ(int(neu.fSkontokonto_ID), skonto);
    EXPECT_EQ(int(neu.fSammelkonto_ID), 0);
    EXPECT_TRUE(bool(neu.fOP_Aktiv));
    EXPECT_FALSE(bool(neu.fOP_Projektverwaltung));
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("B1|B2|B3|Inland"));

    // the vendor half labels the second discount account by input tax and has no bank
    auto* li = Befehl<TfmLIBereichB>("miStammdatenLieferantenBereiche");
    ASSERT_NE(li, nullptr);
    Taste(li->lvData, Qt::Key_Insert);
    auto* v = Detail<TfmBereichD>(li);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(static_cast<TMkNumericEdit*>(v->Feld("Code"))->GetAsLongint(), 9);
    EXPECT_FALSE(v->edHausbank->edit->isVisibleTo(v));
    EXPECT_EQ(v->edKonten[5]->label->text(), QStringLiteral("Skontokonto bei &UST:"));
    EXPECT_FALSE(v->edKonten[11]->edit->isEnabled()) << "dunning charges are the customers'";
}

} // namespace
