// The account fields of the booking dialog: an account fills its side once and again only when a
// number changed or the bookkeeper takes changed master data over; a deleted account and two
// different fixed rates are warned about once; the accounts a trust cash-book area admits; the
// document notes of the account's address; "Soll<>Haben".

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/addresses/FKontoSucheB.h"
#include "datamodel/records/DMandantKlDiverse.h"

#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlNotiz.h"

#include <QtCore/QRect>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>

// Drives the booking dialog with key presses and mouse clicks against records in a test database,
// then reads the outcome from focus, field texts, labels and stored movements. A test creates its
// master data first, opens the dialog with oeffnen(), walks to the debit field and types account
// numbers, each confirmed with Enter. Expected messages and modal forms are announced to
// ui.services before the key that raises them, while callbacks in BuchenDDialoge() stand in for
// the account browser and the note display. The helpers in the class supply the walk to the debit
// field and the records that several tests share.
class BuchenDKonten : public BuchenDProgOrdner {
protected:
    // Types the voucher fields up to the debit field, from a reset dialog.
    void kontenBisSoll(const char* art = "1")
    {
        // Starting from a reset lets a test call this repeatedly, as the loops over case tables
        // do, without the previous case's accounts in the fields.
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        // Enter after each text moves on to the next field, so the three texts must stay in this
        // order. The type decides how accounts are treated later: with "9" a beverage-tax account
        // starts a split, with "1" it does not.
        for (const char* t : {"15032024", art, "K1"}) {
            buchenDTippen(dialog, QString::fromLatin1(t));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        // A fatal assertion leaves only this helper, not the test that called it. If the walk ends
        // elsewhere, this is the first failure to read, because the later ones follow from it.
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    }
    // Back into an account field by click, left again with Enter, its text unchanged.
    void kontenVerlassen(QLineEdit* feld)
    {
        // Nothing is typed between the click and Enter, so this takes the path of a field left
        // with the number it already had.
        QTest::mouseClick(feld, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), feld);
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // A customer account whose customer belongs to the area code.
    int32_t kontenKunde(const char* nr, int bereichCode)
    {
        // One address ties the records together: the customer and the account both carry its ID,
        // and both carry the same account number.
        auto a = adresse("Kunde");
        // Every call creates its own area record with the next running code, which is unrelated to
        // bereichCode. Two calls with 7 therefore give two area records but two customers that
        // both carry area code 7.
        auto b = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
            r.fCode = ++codes;
            r.fFuer_Kunde = true;
            r.fSammelkonto_ID = debitoren;
            r.fKursdiffkonto_ID = euroDiv;
            r.fUeberzahlkonto_ID = euroDiv;
        });
        qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) {
            r.fAdresse_ID = a->fID;
            r.fBereich_ID = b->fID;
            // The area code under test is the one stored in the customer record itself, not the
            // code of the area record inserted above.
            r.fBereich_Code = bereichCode;
            r.SKtonr(QString::fromLatin1(nr));
        });
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaKundenkonto);
        k.fKunde_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        // A non-fatal check is needed here because googletest's fatal assertions work only in
        // functions returning void, and this one returns the new account's ID.
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }
    static int32_t kontenSachkontoVon(int32_t kto)
    {
        // Accounts and general-ledger accounts have separate IDs. Constants such as bank and
        // erloes are account IDs, so they must be translated here before they go into a field that
        // expects a general-ledger account.
        TBaseKonto k;
        k.SetKeyKonto_ID(kto);
        k.GetPB()->Curr();
        return k.fSachkonto_ID;
    }
    void kontenGeloescht(int32_t kto)
    {
        // The record is loaded in full before the flag is set, so the update writes its other
        // fields back as they were.
        gebucht([&] {
            TBaseSachkonto sk;
            sk.SetKeyID(kontenSachkontoVon(kto));
            sk.GetPB()->Curr();
            sk.fGeloescht = true;
            sk.GetPB()->Update();
        });
    }
    // Revenue account 4100 collects a beverage-tax business; document type 9 books beverage tax.
    void kontenGetraenkesteuer()
    {
        // Both records are needed for the special treatment: the business names 4100 as its
        // collective account, and document type 9 carries the tax flag. The same account under
        // type 1 is booked normally.
        const int32_t sammel = sachkonto("4100", saAufwand);
        qktest::MandantTestDb::Insert<TBaseGSBetrieb>([&](TBaseGSBetrieb& b) {
            b.fCode = 1;
            b.fSammelkonto_ID = sammel;
        });
        qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
            r.fCode = 9;
            r.SBezeichnung(QStringLiteral("GS"));
            r.fGetraenkesteuer = true;
        });
    }
};

// Each case asks whether one number gets past the debit field. The area and the permitted bank
// account are set up before oeffnen(), and the assertion on TreuhandKassaBereich makes sure the
// restriction is active before any number is tried.
TEST_F(BuchenDKonten, ATrustCashBookAreaAdmitsItsCustomersItsBankAccountsAndTheTypesAccount)
{
    kassaB(QStringLiteral("BUCHHALTER"), {{"Bereich", "7"}, {"Bankkonten", "2900"}});
    konto("2900");
    konto("29001");
    kontenKunde("20007", 7);
    kontenKunde("20008", 8);
    lieferant("33001");
    // Type 5 names the fixture's bank account 2800 as its own. That account is not in the
    // permitted list, so the table can show it accepted under type 5 and refused under type 1.
    qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
        r.fCode = 5;
        r.SBezeichnung(QStringLiteral("KA"));
        r.fSachkonto_ID = kontenSachkontoVon(bank);
    });
    struct Fall {
        const char* name;
        const char* art;
        const char* konto;
        bool angenommen;
    };
    // 29001 is there to catch a comparison by prefix: it starts with the permitted 2900 but is a
    // different account. 20001 comes from the fixture and has no area, which must not count as a
    // match for area 7.
    const Fall faelle[] = {
        {"customer of the area", "1", "20007", true},
        {"customer of another area", "1", "20008", false},
        {"customer without an area", "1", "20001", false},
        {"vendor", "1", "33001", false},
        {"allowed bank account", "1", "2900", true},
        {"a number only beginning like an allowed one", "1", "29001", false},
        {"general-ledger account not allowed", "1", "4000", false},
        {"the document type's own account", "5", "2800", true},
        {"a bank account of another type", "1", "2800", false},
    };
    oeffnen();
    ASSERT_EQ(dialog->TreuhandKassaBereich, QStringLiteral("7"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        int geoeffnet = 0;
        // An opened browser is the sign of a refusal. The empty string returned means nothing was
        // chosen, so the refused number must not be replaced by another one.
        BuchenDDialoge().KontoAuswaehlen = [&](QLineEdit* feld, const QString& text, int filter, int) {
            ++geoeffnet;
            EXPECT_EQ(feld, dialog->edSoll);
            EXPECT_EQ(text, QString::fromLatin1(f.konto));
            EXPECT_EQ(filter, int(kaKundenkonto)) << "the browser lists the area's customers";
            return QString();
        };
        kontenBisSoll(f.art);
        buchenDTippen(dialog, QString::fromLatin1(f.konto));
        buchenDTaste(dialog, Qt::Key_Return);
        // Three signs have to agree. For 20007 the browser stays shut, the focus moves to the
        // credit field and the short name appears; for 20008 it opens once, the focus stays and
        // the label is empty.
        EXPECT_EQ(geoeffnet, f.angenommen ? 0 : 1);
        EXPECT_EQ(QApplication::focusWidget(), f.angenommen ? dialog->edHaben : dialog->edSoll);
        EXPECT_EQ(dialog->lbKurzSoll->text().isEmpty(), !f.angenommen);
        // The callback refers to geoeffnet and f, which end with this pass of the loop, so it must
        // not stay installed beyond it.
        BuchenDDialoge().KontoAuswaehlen = nullptr;
        dialog->edSoll->clear();
    }
}

// The account search a trust cash-book user gets for a refused number lists the customers of the
// area only.
TEST_F(BuchenDKonten, TheSearchOfATrustCashBookUserListsOnlyTheCustomersOfTheArea)
{
    kassaB(QStringLiteral("BUCHHALTER"), {{"Bereich", "7"}, {"Bankkonten", "2900"}});
    kontenKunde("20007", 7);
    kontenKunde("20017", 7);
    kontenKunde("20008", 8);
    oeffnen();
    ASSERT_EQ(dialog->TreuhandKassaBereich, QStringLiteral("7"));
    QStringList gelistet;
    // No callback replaces the browser here: the real search form opens and this handler operates
    // it. The cast relies on the form name given to ExpectModal.
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* f) {
        auto* b = static_cast<TfmKontoSucheB*>(f);
        EXPECT_EQ(b->FuerKontoArt(), int(kaKundenkonto));
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
            // GetSelectedRec() reads the selected row, so each row has to be made current first.
            // Rows without a TKontosuche record are passed over by the cast.
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            if (auto* z = dynamic_cast<TKontosuche*>(b->lvData->GetSelectedRec()))
                gelistet << z->LKtonr().trimmed();
        }
        // The list needs an active window and the focus before it gets the key. Escape closes the
        // form with nothing chosen, which the final focus check depends on.
        QApplication::setActiveWindow(b);
        b->lvData->setFocus();
        QTest::keyClick(b->lvData, Qt::Key_Escape);
    });
    kontenBisSoll();
    buchenDTippen(dialog, QStringLiteral("20008"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Only the set of accounts matters, so repeated rows and the order of the list are evened out
    // first. 20008 belongs to area 8 and must be missing from the result.
    gelistet.removeDuplicates();
    gelistet.sort();
    EXPECT_EQ(gelistet, (QStringList {QStringLiteral("20007"), QStringLiteral("20017")}));
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSoll) << "nothing chosen: back in the field";
}

// The menu's lists keep their kind for a trust cash-book user: only a refused number is
// searched among the area's customers.
TEST_F(BuchenDKonten, TheGeneralLedgerListOfATrustCashBookUserListsGeneralLedgerAccounts)
{
    kassaB(QStringLiteral("BUCHHALTER"), {{"Bereich", "7"}, {"Bankkonten", "2900"}});
    konto("2900");
    oeffnen();
    ASSERT_EQ(dialog->TreuhandKassaBereich, QStringLiteral("7"));
    kontenBisSoll();
    int geoeffnet = 0;
    // The menu item determines the kind, general-ledger accounts, while the area is still passed
    // along as 7. A refused number, by contrast, opens the browser with the customer filter.
    BuchenDDialoge().KontoAuswaehlen = [&](QLineEdit* feld, const QString&, int filter, int bereich) {
        ++geoeffnet;
        EXPECT_EQ(feld, dialog->edSoll);
        EXPECT_EQ(filter, int(kaSachkonto));
        EXPECT_EQ(bereich, 7);
        return QStringLiteral("2900");
    };
    dialog->miListeSachkonten->trigger();
    QApplication::processEvents();
    BuchenDDialoge().KontoAuswaehlen = nullptr;
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("2900"));
    EXPECT_FALSE(dialog->lbKurzSoll->text().isEmpty()) << "the allowed bank account is taken";
    EXPECT_EQ(QApplication::focusWidget(), dialog->edHaben);
}

// Counterpart to the vendor case of the trust area: 33001 is refused there and must pass here. The
// callback fails the test if the browser opens at all.
TEST_F(BuchenDKonten, WithoutATrustAreaEveryKindIsAccepted)
{
    lieferant("33001");
    oeffnen();
    ASSERT_TRUE(dialog->TreuhandKassaBereich.isEmpty());
    BuchenDDialoge().KontoAuswaehlen = [&](QLineEdit*, const QString&, int, int) {
        ADD_FAILURE() << "the browser opened";
        return QString();
    };
    kontenBisSoll();
    buchenDTippen(dialog, QStringLiteral("33001"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edHaben);
}

// The tax rate serves as the tracer: a rate typed by hand survives as long as the account does not
// fill its side, and is overwritten as soon as it does.
TEST_F(BuchenDKonten, LeavingAnUnchangedAccountKeepsTheLineUnlessChangedMasterDataAreTakenOver)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("5000", maVorsteuer, false);
    oeffnen();
    kontenBisSoll();
    // Debit account, credit account and gross amount; Enter on the amount leads to the text field.
    // The rate of 20 then shown comes from account 5000.
    for (const char* t : {"5000", "2800", "120"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("20"));
    // 15 is a rate that neither account supplies, so any unwanted refill would show up as a jump
    // back to 20.
    buchenDUeberschreiben(dialog, dialog->edMwstP, QStringLiteral("15"));
    buchenDTaste(dialog, Qt::Key_Return);

    // The rate typed stays: the account is not filled in again.
    kontenVerlassen(dialog->edSoll);
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("15"));
    kontenVerlassen(dialog->edHaben);
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("15"));

    // Master data changed while the field has the focus: declined, the line stays as it is.
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    // The change is made after the field has received the focus and is noticed when it is left.
    // With the answer No the field keeps 15, although the master data now say 10.
    steuerKontoAendern(aufwand, maVorsteuer, steuerSatz10, false);
    ui.services.ExpectMessage(QStringLiteral("Unten stehende Stammdatenänderungen wurden vorgenommen."), mrNo);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("15"));

    // Taken over: the account fills its side anew with the rate of its master data.
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    // The account stands at 10 by now, so going to 20 is a change again. The result 20 can then be
    // told apart from both the typed 15 and the declined 10.
    steuerKontoAendern(aufwand, maVorsteuer, steuerSatz20, false);
    ui.services.ExpectMessage(QStringLiteral("Unten stehende Stammdatenänderungen wurden vorgenommen."), mrYes);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("20"));
    EXPECT_EQ(ui.services.Pending(), 0);

    // Emptying the debit field takes its account away: the rate follows the credit side alone.
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    // Select all and Backspace leave an empty field, and Enter then takes the account off the
    // debit side. Credit account 2800 brings no tax, hence the rate 0 and the disabled field.
    buchenDStrg(dialog, Qt::Key_A);
    buchenDTaste(dialog, Qt::Key_Backspace);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("0"));
    EXPECT_FALSE(dialog->edMwstP->isEnabled());
    // The same number typed again fills the side again.
    buchenDUeberschreiben(dialog, dialog->edSoll, QStringLiteral("5000"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("20"));
}

// The warning belongs to entering a number, not to the account as such. It is due on the first
// entry and on a return from another account, but not when the field is merely passed through.
TEST_F(BuchenDKonten, ADeletedAccountIsWarnedAboutWhenItIsEnteredNotWhenItIsLeftAgain)
{
    kontenGeloescht(erloes);
    oeffnen();
    kontenBisSoll();
    buchenDTippen(dialog, QStringLiteral("2800"));
    buchenDTaste(dialog, Qt::Key_Return);
    ui.services.ExpectMessage(QStringLiteral("Achtung! Konto 4000 ist als gelöscht gekennzeichnet!"), mrOk);
    buchenDTippen(dialog, QStringLiteral("4000"));
    buchenDTaste(dialog, Qt::Key_Return);
    // Nothing pending means that the announced message really appeared; without this check a
    // missing warning would go unnoticed.
    EXPECT_EQ(ui.services.Pending(), 0);
    // The account is used all the same.
    EXPECT_EQ(int32_t(dialog->HabenBewegung()->fKonto_ID), erloes);
    // Unexpected messages fail the test: leaving the fields again warns no more.
    kontenVerlassen(dialog->edHaben);
    kontenVerlassen(dialog->edSoll);
    // Another account and back: the deleted one is entered anew.
    buchenDUeberschreiben(dialog, dialog->edHaben, QStringLiteral("20001"));
    buchenDTaste(dialog, Qt::Key_Return);
    ui.services.ExpectMessage(QStringLiteral("Achtung! Konto 4000 ist als gelöscht gekennzeichnet!"), mrOk);
    buchenDUeberschreiben(dialog, dialog->edHaben, QStringLiteral("4000"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A warning needs a fixed rate on both sides and a difference between them. Accounts 5000 and 5200
// keep the 20 they are created with, and only 5100 is moved to 10.
TEST_F(BuchenDKonten, TwoAccountsFixedToDifferentRatesAreWarnedAboutOnce)
{
    steuerStammdaten();
    steuerKonto("5000", maVorsteuer, true);
    const int32_t zehn = steuerKonto("5100", maVorsteuer, true);
    // The last argument keeps the rate fixed; without it the pair 5000 and 5100 would not meet the
    // condition for the warning.
    steuerKontoAendern(zehn, maVorsteuer, steuerSatz10, true);
    steuerKonto("5200", maVorsteuer, true);
    oeffnen();
    kontenBisSoll();
    // The same fixed rate on both sides: nothing to say.
    for (const char* t : {"5000", "5200"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    ui.services.ExpectMessage(QStringLiteral("In beiden Sachkonten ist der Steuersatz fixiert."), mrOk);
    // Debit 5000 is fixed at 20 and credit 5100 at 10, so this entry completes the conflicting
    // pair.
    buchenDUeberschreiben(dialog, dialog->edHaben, QStringLiteral("5100"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    // No message is announced for this step, so a repeated warning would fail the test. This is
    // the "once" in its name.
    kontenVerlassen(dialog->edHaben);
}

// Filter and order are checked together: only document notes of the entered account's own address
// may appear, the earliest first.
TEST_F(BuchenDKonten, TheDocumentNotesOfTheAccountsAddressAreShownInDateOrder)
{
    TBaseKonto k;
    k.SetKeyKonto_ID(kundeKto);
    k.GetPB()->Curr();
    const int32_t kundeAdresse = k.fKunde_Adresse_ID;
    int code = 0;
    const auto notiz = [&](TNotizart art, TDateTime datum, const char* titel, int32_t fuer) {
        qktest::MandantTestDb::Insert<TBaseNotiz>([&](TBaseNotiz& n) {
            n.fCode = ++code;
            n.fAdresse_ID = fuer;
            n.SNotizart_Nr(art);
            n.SDatum(datum);
            n.SBezeichnung(QString::fromLatin1(titel));
        });
    };
    const auto andere = adresse("X");
    // The notes are stored out of date order, so showing them as stored would fail. Of the four,
    // "standard" has the wrong kind and "fremd" the wrong address, though it has the earliest
    // date; 10 January and 1 February remain, in that order.
    notiz(naBeleg, tag(2024, 2, 1), "spaeter", kundeAdresse);
    notiz(naStandard, tag(2024, 1, 5), "standard", kundeAdresse);
    notiz(naBeleg, tag(2024, 1, 10), "frueher", kundeAdresse);
    notiz(naBeleg, tag(2024, 1, 1), "fremd", andere->fID);
    QStringList gezeigt;
    // Called for each note in place of its display, so the list records both the selection and the
    // sequence. The rectangle passed along must have an extent.
    BuchenDDialoge().NotizZeigen = [&](TNotiz& n, const QRect& bereich) {
        gezeigt << n.LBezeichnung().trimmed();
        EXPECT_FALSE(bereich.isEmpty());
    };
    oeffnen();
    kontenBisSoll();
    buchenDTippen(dialog, QStringLiteral("20001"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("frueher"), QStringLiteral("spaeter")}));
    // Unchanged, the field shows none again; a general-ledger account has no notes.
    kontenVerlassen(dialog->edSoll);
    // The Enter before this left the debit field, so 4000 goes into the credit field. The count
    // stays at the two notes shown earlier.
    buchenDTippen(dialog, QStringLiteral("4000"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(gezeigt.size(), 2);
}

// The swap is followed from the fields through to the database: texts, short names and the fixing
// change sides on screen, and the stored movements must carry the exchanged sides.
TEST_F(BuchenDKonten, SwappingDebitAndCreditBooksTheAccountsTheOtherWayRound)
{
    oeffnen();
    kontenBisSoll();
    for (const char* t : {"2800", "4000"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    const QString kurzBank = dialog->lbKurzSoll->text();
    const QString kurzErloes = dialog->lbKurzHaben->text();
    ASSERT_NE(kurzBank, kurzErloes);
    // The credit field fixed: the fixing goes with it to the debit side.
    QTest::mouseClick(dialog->edHaben, Qt::LeftButton);
    // A fixed field is recognised by its missing tab focus and its background colour. Both are
    // noted here, to be compared with the debit field after the swap.
    buchenDKurzwahl(dialog, Qt::Key_F);
    ASSERT_FALSE(dialog->edHaben->focusPolicy() & Qt::TabFocus);
    const QPalette fixiert = dialog->edHaben->palette();
    QTest::mouseClick(dialog->nbChangeSollHaben, Qt::LeftButton);
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("4000"));
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("2800"));
    EXPECT_EQ(dialog->lbKurzSoll->text(), kurzErloes);
    EXPECT_EQ(dialog->lbKurzHaben->text(), kurzBank);
    EXPECT_FALSE(dialog->edSoll->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(dialog->edHaben->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(dialog->edSoll->palette().color(QPalette::Base), fixiert.color(QPalette::Base));

    // The amount is entered only after the swap, and Enter in the text field then books the line.
    QTest::mouseClick(buchenDZeile(dialog->beBrutto), Qt::LeftButton);
    buchenDStrg(dialog, Qt::Key_A);
    buchenDTippen(dialog, QStringLiteral("50"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    buchenDTippen(dialog, QStringLiteral("Tausch"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    int gefunden = 0;
    // One booked line consists of two movements. Account 4000 was typed as credit and must now be
    // stored as debit, 2800 the reverse, each with a net amount of 50. The counter makes sure both
    // were found, since a loop over no records would pass silently.
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        if (m.fKonto_ID == erloes) {
            EXPECT_TRUE(bool(m.fSollbuchung));
            ++gefunden;
        } else if (m.fKonto_ID == bank) {
            EXPECT_FALSE(bool(m.fSollbuchung));
            ++gefunden;
        }
        EXPECT_EQ(Currency(m.fNetto_KB), C("50"));
    }
    EXPECT_EQ(gefunden, 2);
}

// The same two numbers are entered under both document types, so any difference in behaviour comes
// from the type alone.
TEST_F(BuchenDKonten, ABeverageTaxRevenueAccountIsBookedOnlyAsASplit)
{
    kontenGetraenkesteuer();
    oeffnen();
    // On another document type the account is an account like any other.
    kontenBisSoll("1");
    for (const char* t : {"2800", "4100"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_TRUE(dialog->NoSplit());
    EXPECT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));

    // Left in the credit field: split entry begins on the debit side, the focus comes back.
    kontenBisSoll("9");
    for (const char* t : {"2800", "4100"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // With type 9, leaving the credit field turns the entry into a split. The 2800 already typed
    // disappears and the debit field drops out of the tab order, while 4100 stays in the credit
    // field, which has the focus again.
    EXPECT_FALSE(dialog->NoSplit());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung Splitt-Buchung"));
    EXPECT_TRUE(dialog->edSoll->text().isEmpty());
    EXPECT_FALSE(dialog->edSoll->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4100"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->edHaben);
}

TEST_F(BuchenDKonten, ABeverageTaxRevenueAccountIsRefusedInsideAnOpenSplit)
{
    kontenGetraenkesteuer();
    oeffnen();
    kontenBisSoll("9");
    // F2 in the debit field starts a split and moves the focus to the credit side, where the main
    // account is entered.
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    // Main account, gross amount and text: confirming the text opens the split, and only then does
    // the refusal tested below apply.
    for (const char* t : {"2800", "120", "Kassa"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(dialog->SplitEroeffnet());
    // kontenBisSoll() would reset the dialog, so the debit field is reached by way of the document
    // date, from which Enter leads straight to it.
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    // Inside the open split the revenue account is refused and the field emptied.
    ui.services.ExpectMessage(QStringLiteral("Getränkesteuer: Erlössammelkonto kann in Splitt nicht bebucht werden!"), mrOk);
    buchenDTippen(dialog, QStringLiteral("4100"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(dialog->edSoll->text().isEmpty());
    EXPECT_TRUE(dialog->lbKurzSoll->text().isEmpty());
    EXPECT_TRUE(dialog->SplitEroeffnet());
}

TEST_F(BuchenDKonten, TheAccountListsOfTheMenuOpenTheBrowserForOneKindAndTakeTheChoice)
{
    lieferant("33001");
    oeffnen();
    struct Fall {
        const char* name;
        // A pointer to the dialog's member lets the table name the menu items; the action itself
        // is fetched from the open dialog when the case runs.
        QAction* TfmBuchenD::*item;
        int filter;
        const char* gewaehlt; // empty: the browser is cancelled
    };
    const Fall faelle[] = {
        {"customers", &TfmBuchenD::miListeDebitoren, int(kaKundenkonto), "20001"},
        {"vendors", &TfmBuchenD::miListeKreditoren, int(kaLieferantenkonto), "33001"},
        {"general-ledger accounts", &TfmBuchenD::miListeSachkonten, int(kaSachkonto), "4000"},
        {"cancelled", &TfmBuchenD::miListeSachkonten, int(kaSachkonto), ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        kontenBisSoll();
        // With the debit field filled, the focus is in the credit field, and the lists must act on
        // that one. The callback checks this through the field it receives.
        buchenDTippen(dialog, QStringLiteral("2800"));
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
        int geoeffnet = 0;
        BuchenDDialoge().KontoAuswaehlen = [&](QLineEdit* feld, const QString&, int filter, int) {
            ++geoeffnet;
            EXPECT_EQ(feld, dialog->edHaben);
            EXPECT_EQ(filter, f.filter);
            return QString::fromLatin1(f.gewaehlt);
        };
        (dialog->*f.item)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(geoeffnet, 1);
        // An empty choice means cancelled: text and short name stay empty and the focus remains. A
        // chosen number such as 20001 is treated like a typed one, so its short name appears and
        // the focus moves on.
        const bool gewaehlt = *f.gewaehlt != 0;
        EXPECT_EQ(dialog->edHaben->text(), QString::fromLatin1(f.gewaehlt));
        EXPECT_EQ(dialog->lbKurzHaben->text().isEmpty(), !gewaehlt);
        EXPECT_EQ(QApplication::focusWidget() == dialog->edHaben, !gewaehlt);
        // Removed before f and geoeffnet go out of scope, because the callback holds references to
        // both.
        BuchenDDialoge().KontoAuswaehlen = nullptr;
    }
    // Outside the account fields the lists do nothing.
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    BuchenDDialoge().KontoAuswaehlen = [&](QLineEdit*, const QString&, int, int) {
        ADD_FAILURE() << "the browser opened";
        return QString();
    };
    dialog->miListeDebitoren->trigger();
}

// Outside a split the same button exchanges the accounts. Here the main account is settled, so the
// reversal is expressed by the sign of the amount and both account fields keep their contents.
TEST_F(BuchenDKonten, SwappingInsideAnOpenSplitOnlyNegatesTheAmounts)
{
    oeffnen();
    kontenBisSoll();
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    for (const char* t : {"2800", "120", "Kassa"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(dialog->SplitEroeffnet());
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    buchenDTippen(dialog, QStringLiteral("4000"));
    buchenDTaste(dialog, Qt::Key_Return);
    // The amount must not be zero, because zero equals its own negation and the comparison after
    // the click would then prove nothing.
    const Currency brutto = buchenDFeld(buchenDZeile(dialog->beBrutto));
    ASSERT_NE(brutto, Currency());
    QTest::mouseClick(dialog->nbChangeSollHaben, Qt::LeftButton);
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), -brutto);
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("4000"));
    EXPECT_TRUE(dialog->edHaben->text().isEmpty());
    EXPECT_FALSE(dialog->edHaben->isEnabled()) << "the main account stays where it is";
}
