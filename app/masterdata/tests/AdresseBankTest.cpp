// The bank accounts of an address on a real client, worked with keys: IBANs checked and their
// bank found by the sort code they hold, the nation's bank without BIC, the US routing data, IBANs
// computed from an account number, and deleting refused for the main account.

#include <QtGui/QAction>
#include <QtWidgets/QPushButton>
#include <QtCore/QScopeGuard>
#include "datamodel/services/VOZeraMgr.h"
#include "StammFenster.h"

#include "app/masterdata/FAdresseBank.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/utils/DivUtils.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>

namespace {

using stammtest::StammFenster;

// Each test starts with an Austrian and a US nation, the address MUSTER with customer 20000, and
// one Austrian bank with sort code 12000 and BIC BKAUATWW. A test drives the list through liste
// and a new account's dialog through neu, then reads the stored row back with konto.
class AdresseBanken : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // The nations come first because the address and the bank below store the id of the
        // Austrian one.
        at = nation("AT", "AT", true, lrOesterreich);
        us = nation("US", "US", false, lrKeine);
        TBaseAdresse a;
        a.Init();
        a.SMatchcode(QStringLiteral("MUSTER"));
        a.fNation_ID = at;
        a.GetPB()->Insert();
        // Taken after Insert, as the customer and the accounts refer to the stored address by this
        // id.
        adresse = a.fID;
        // The customer makes the address a debtor: the dialog title shows the number 20000, and
        // the mandate fields are expected to appear.
        TBaseKunde k;
        k.Init();
        k.fAdresse_ID = adresse;
        k.SKtonr(QStringLiteral("20000"));
        k.GetPB()->Insert();
        bank = neueBank(at, "12000", "BKAUATWW");
    }
    static int32_t nation(const char* code, const char* iso, bool eu, TLandesregel regel)
    {
        TBaseNation n;
        n.Init();
        n.SCode(QString::fromLatin1(code));
        n.SISO_Code(QString::fromLatin1(iso));
        n.fEU_Land = eu;
        n.fAktiv = true;
        n.SInterne_Zuordnung_Nr(regel);
        n.GetPB()->Insert();
        return n.fID;
    }
    static int32_t neueBank(int32_t nationID, const char* blz, const char* bic)
    {
        TBank b;
        b.Init();
        // SNation gets a bare pointer, so n has to hold the nation until the call is done. The
        // nation must already be stored.
        auto n = StammRecordZuID(TNation::StaticClass(), nationID);
        b.SNation(static_cast<TBaseNation*>(n.get()));
        // Derived from the sort code: 12000 leaves 2 when divided by 7, so this bank gets 102.
        // There are only seven possible codes, 100 to 106, so a further bank needs a sort code
        // with another remainder.
        b.fCode = 100 + int(QByteArray(blz).toInt() % 7);
        b.SBlz(QString::fromLatin1(blz));
        b.SSwiftcode(QString::fromLatin1(bic));
        b.SBezeichnung_1(QStringLiteral("Bank ") + QString::fromLatin1(bic));
        b.GetPB()->Insert();
        return b.fID;
    }
    std::unique_ptr<TBaseAdresse> adresseRec() const
    {
        // The record arrives under its base type; release passes ownership on to a pointer of the
        // concrete type, so it is freed once.
        auto r = StammRecordZuID(TBaseAdresse::StaticClass(), adresse);
        return std::unique_ptr<TBaseAdresse>(static_cast<TBaseAdresse*>(r.release()));
    }
    // Reads the account from the database, not from an open dialog. Null is a regular answer that
    // tests use to show that nothing was stored or that a row is gone, so callers that dereference
    // the result at once rely on the account being there.
    static std::unique_ptr<TAdresseBank> konto(int32_t code, int32_t adresseID)
    {
        auto k = std::make_unique<TAdresseBank>();
        k->GetPB()->SetStatusFilter({4});
        k->SetKeyCode(adresseID, code);
        k->GetPB()->Get(5);
        return k->GetPB()->status() == 0 ? std::move(k) : nullptr;
    }
    // Opens the address's accounts; the driver works the list.
    void liste(const std::function<void(TfmAdresseBankB*)>& driver)
    {
        // The driver has to be registered before the list opens, because the modal call returns
        // only after the list is closed. The Escape at the end of the driver closes it.
        ui.services.ExpectModal("fmAdresseBankB", [driver](TFormBase* f) {
            QApplication::setActiveWindow(f);
            driver(static_cast<TfmAdresseBankB*>(f));
            QTest::keyClick(static_cast<TfmAdresseBankB*>(f)->lvData, Qt::Key_Escape);
        });
        AdresseBankenZeigen(*adresseRec(), nullptr);
        // A dialog or message that was announced but never came would still be pending here, so
        // this check covers the expectations set inside the driver as well.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // Insert in the list: the driver works the new account's dialog, which is then closed.
    void neu(TfmAdresseBankB* b, const std::function<void(TfmAdresseBankD*)>& driver)
    {
        ui.services.ExpectModal("fmAdresseBankD", [driver](TFormBase* f) {
            QApplication::setActiveWindow(f);
            // Lets waiting show and focus events run, so the driver can test the focus and the
            // fields in their settled state.
            QApplication::processEvents();
            driver(static_cast<TfmAdresseBankD*>(f));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        // The key press opens the dialog and runs the driver before it returns, which is why
        // ExpectModal stands above it.
        Taste(b->lvData, Qt::Key_Insert);
    }
    int32_t at = 0, us = 0, adresse = 0, bank = 0;
};

// With the file archive on the bank accounts carry their documents: the list offers
// "Belegarchiv...", and the dialog its archive button, hidden while the account is not stored.
TEST_F(AdresseBanken, WithTheFileArchiveTheAccountsCarryTheirDocuments)
{
    // Switched on before the list opens, because the menu entry is looked up as soon as the list
    // is there.
    glbVOZeraMgr().SetAktiv(true);
    // The archive manager is global. The guard switches it off again on every way out, so later
    // tests do not run with the archive on.
    const auto aus = qScopeGuard([] { glbVOZeraMgr().SetAktiv(false); });
    liste([&](TfmAdresseBankB* b) {
        EXPECT_FALSE(b->findChildren<QAction*>(QStringLiteral("miBeleganzeige")).isEmpty());
        neu(b, [](TfmAdresseBankD* d) {
            auto* knopf = d->findChild<QPushButton*>(QStringLiteral("nbBelegarchiv"));
            // Ends only this driver when the button is missing and keeps the next line from using
            // a null pointer; the closing Escape in neu still follows.
            ASSERT_NE(knopf, nullptr);
            EXPECT_FALSE(knopf->isVisible()) << "a new account has no documents yet";
        });
    });
}

TEST_F(AdresseBanken, AnAustrianIBANFindsItsBankByTheSortCode)
{
    // Computed from the sort code of the fixture's bank, so that the dialog can find this bank
    // from the IBAN alone. The assertion below makes sure the input is valid before the dialog is
    // judged by it.
    const QString iban = CalcIban(QStringLiteral("AT"), QStringLiteral("12000"), QStringLiteral("12345678"));
    ASSERT_TRUE(CheckIBAN(iban));
    liste([&](TfmAdresseBankB* b) {
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Bankverbindungen für MUSTER"));
        neu(b, [&](TfmAdresseBankD* d) {
            EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Bankverbindung für 20000: MUSTER"))) << d->windowTitle().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), d->edNation->edit);
            EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT"));
            EXPECT_EQ(d->edCode->GetAsLongint(), 1);
            // Leaving the nation field is what starts the IBAN with the country code.
            QTest::keyClick(d->edNation->edit, Qt::Key_Tab);
            EXPECT_EQ(d->edBankkonto->text(), QStringLiteral("AT")) << "an IBAN of the nation is begun";
            EXPECT_TRUE(d->rbBIC->isChecked());
            EXPECT_EQ(d->cbEingabeart->currentIndex(), int(beIBAN));
            EXPECT_TRUE(d->pnSEPA->isVisibleTo(d)) << "a customer's IBAN carries the SEPA mandate";
            // Typed with a blank after the tenth character, as printed IBANs are grouped; the
            // field has to hold it without the blank.
            FeldTippe(d->edBankkonto, iban.left(10) + u' ' + iban.mid(10));
            EXPECT_EQ(d->edBankkonto->text(), iban) << "the blanks go";
            EXPECT_EQ(d->edBank->edit->text(), QStringLiteral("BKAUATWW")) << "the bank of the sort code in the IBAN";
            EXPECT_EQ(d->lbIBANPruefung->text(), QStringLiteral("IBAN gültig"));
            EXPECT_EQ(d->edIBANGruppiert->palette().color(QPalette::Text), QColor(Qt::darkGreen));
            // F12 saves; the list column and the stored account are checked afterwards.
            QTest::keyClick(d->edBankkonto, Qt::Key_F12);
        });
        // Joined with a bar, so a second row in the list would make the comparison fail.
        EXPECT_EQ(Spalte(b, 3).join(u'|'), QStringLiteral("BKAUATWW"));
    });
    auto k = konto(1, adresse);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LBankkonto().trimmed(), iban);
    EXPECT_EQ(int(k->fBank_ID), bank);
    EXPECT_EQ(k->LKontoverbindung_Nr(), kvSwift);
    EXPECT_EQ(k->LBankkontoeingabeart_Nr(), beIBAN);
    // The dialog must not leave a database transaction open behind it.
    EXPECT_FALSE(TransactionActive());
}

TEST_F(AdresseBanken, AnInvalidIBANIsSavedOnlyAfterConfirmationAndNotQuestionedAgain)
{
    // Twenty characters, the length of an Austrian IBAN, and letters and digits only, so neither
    // the length nor the character messages apply.
    const QString falsch = QStringLiteral("AT001234567890123456");
    ASSERT_FALSE(CheckIBAN(falsch));
    liste([&](TfmAdresseBankB* b) {
        neu(b, [&](TfmAdresseBankD* d) {
            FeldTippe(d->edBankkonto, falsch);
            EXPECT_EQ(d->lbIBANPruefung->text(), QStringLiteral("IBAN ungültig"));
            EXPECT_EQ(d->edIBANGruppiert->palette().color(QPalette::Text), QColor(Qt::red));
            struct Fall {
                const char* text;
                const char* pruefung;
            };
            // The texts have 9, 23 and 6 characters. The last one is too short as well, yet the
            // message about characters is expected, so that check has to win over the length.
            for (Fall f : {Fall {"AT0012345", "IBAN zu kurz"}, Fall {"AT001234567890123456789", "IBAN zu lang"}, Fall {"AT00-1", "IBAN enthält ungültige Zeichen"}}) {
                FeldTippe(d->edBankkonto, QString::fromLatin1(f.text));
                EXPECT_EQ(d->lbIBANPruefung->text(), QString::fromUtf8(f.pruefung)) << f.text;
            }
            // The loop left its last text in the field, so the invalid IBAN is typed again before
            // saving.
            FeldTippe(d->edBankkonto, falsch);
            // no bank has this sort code: the nation's bank without BIC stands in, created once
            EXPECT_EQ(d->edBank->edit->text(), QStringLiteral("OHNE"));
            // Answering No must keep the dialog open with nothing stored; the same key is then
            // pressed again and answered with Yes.
            ui.services.ExpectMessage(QStringLiteral("IBAN ist wahrscheinlich ungültig!"), mrNo);
            QTest::keyClick(d->edBankkonto, Qt::Key_F12);
            EXPECT_EQ(konto(1, adresse), nullptr);
            ui.services.ExpectMessage(QStringLiteral("IBAN ist wahrscheinlich ungültig!"), mrYes);
            QTest::keyClick(d->edBankkonto, Qt::Key_F12);
        });
        ASSERT_NE(konto(1, adresse), nullptr);
        // opened again unchanged: no question
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        // No message is announced for this opening, since the IBAN was confirmed before and stays
        // unchanged. An existing account starts in the account field, a new one in the nation.
        ui.services.ExpectModal("fmAdresseBankD", [](TFormBase* f) {
            auto* d = static_cast<TfmAdresseBankD*>(f);
            QApplication::setActiveWindow(f);
            EXPECT_EQ(QApplication::focusWidget(), d->edBankkonto);
            // Typed in lower case and expected in upper case in the stored row.
            FeldTippe(d->edMandatReferenz, QStringLiteral("m-1"));
            QTest::keyClick(d->edMandatReferenz, Qt::Key_F12);
        });
        Taste(b->lvData, Qt::Key_Return);
    });
    EXPECT_EQ(konto(1, adresse)->LSEPA_Mandatsreferenz().trimmed(), QStringLiteral("M-1"));
    int ohne = 0;
    TBaseBank bk;
    bk.GetPB()->SetStatusFilter({9});
    for (bk.GetPB()->First(); bk.GetPB()->status() == 0; bk.GetPB()->Next())
        ohne += bk.LSwiftcode().trimmed() == QLatin1String("OHNE");
    EXPECT_EQ(ohne, 1);
}

TEST_F(AdresseBanken, AUSAccountTakesTheRoutingNumberAndThePaymentKind)
{
    liste([&](TfmAdresseBankB* b) {
        neu(b, [&](TfmAdresseBankD* d) {
            // The dialog starts with the address's nation, Austria, where the routing field is
            // hidden; it appears only after the change to US.
            EXPECT_FALSE(d->edClearing->isVisibleTo(d));
            // Lower case on purpose: the nation US has to be found all the same.
            FeldTippe(d->edNation->edit, QStringLiteral("us"));
            EXPECT_TRUE(d->rbBlz->isChecked()) << "outside the SEPA area the sort code names the bank";
            EXPECT_EQ(d->cbEingabeart->currentIndex(), int(beKontonummer));
            EXPECT_TRUE(d->edClearing->isVisibleTo(d));
            EXPECT_EQ(d->lbClearing->text(), QStringLiteral("Routing No:"));
            EXPECT_TRUE(d->rbALL->isVisibleTo(d));
            EXPECT_TRUE(d->nbIBANErrechnen->isVisibleTo(d));
            // the BIC keeps the account-number entry of a US account
            Taste(d->rbBIC, Qt::Key_Space);
            EXPECT_EQ(d->cbEingabeart->currentIndex(), int(beKontonummer));
            FeldTippe(d->edBankkonto, QStringLiteral("123456"));
            // The leading zero has to survive, so the number is compared as text below.
            FeldTippe(d->edClearing, QStringLiteral("021000021"));
            d->rbWIRE->click();
            QTest::keyClick(d->edBankkonto, Qt::Key_F12);
        });
    });
    auto k = konto(1, adresse);
    ASSERT_NE(k, nullptr);
    // The payment kind is stored in the BIK code field and the routing number in the field for the
    // account at the clearing house.
    EXPECT_EQ(k->LBIK_Code().trimmed(), QStringLiteral("WIRE"));
    EXPECT_EQ(k->LKtonrBeiClearingStel().trimmed(), QStringLiteral("021000021"));
}

TEST_F(AdresseBanken, TheIBANIsComputedFromSortCodeAndAccountNumber)
{
    liste([&](TfmAdresseBankB* b) {
        neu(b, [&](TfmAdresseBankD* d) {
            // Choosing the sort code switches the entry to an account number, which the conversion
            // starts from.
            Taste(d->rbBlz, Qt::Key_Space);
            EXPECT_EQ(d->cbEingabeart->currentIndex(), int(beKontonummer));
            // The message is announced before the click because it appears during the click. An
            // empty account number is refused before the conversion question is asked.
            ui.services.ExpectMessage(QStringLiteral("Kontonummer darf nicht Leer sein!"), mrOk);
            FeldTippe(d->edBankkonto, QString());
            d->nbIBANErrechnen->click();
            FeldTippe(d->edBank->edit, QStringLiteral("12000"));
            // Twelve digits do not fit the Austrian account field: refused, the account kept as typed.
            FeldTippe(d->edBankkonto, QStringLiteral("123456789012"));
            // Both messages belong to one click: the question is confirmed, then the length is
            // refused, as 12 digits exceed the 11 allowed.
            ui.services.ExpectMessage(QStringLiteral("Soll die BLZ/Ktonr auf BIC/IBAN umgewandelt werden?"), mrYes);
            ui.services.ExpectMessage(QStringLiteral("Die Kontonummer \"123456789012\" hat mehr als 11 Stellen."), mrOk);
            d->nbIBANErrechnen->click();
            // Both messages must be used up here, otherwise the next click could meet a leftover
            // expectation.
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(d->edBankkonto->text(), QStringLiteral("123456789012"));
            EXPECT_EQ(d->cbEingabeart->currentIndex(), int(beKontonummer));
            FeldTippe(d->edBankkonto, QStringLiteral("12345678"));
            ui.services.ExpectMessage(QStringLiteral("Soll die BLZ/Ktonr auf BIC/IBAN umgewandelt werden?"), mrYes);
            d->nbIBANErrechnen->click();
            // The Austrian rule: bank code to 5 and account to 11 digits; check digits 98 minus the
            // remainder of the number with "AT00" moved to its end.
            int rest = 0;
            // The 22 digits do not fit an int, so the remainder is carried digit by digit and
            // never passes 969 before the division. A and T count as 10 and 29. The remainder is
            // 67, so the check digits are 98 - 67 = 31 and the IBAN is AT311200000012345678.
            for (QChar c : QStringLiteral("1200000012345678102900"))
                rest = (rest * 10 + c.digitValue()) % 97;
            EXPECT_EQ(d->edBankkonto->text(), QStringLiteral("AT%1").arg(98 - rest, 2, 10, QChar(u'0')) + QStringLiteral("1200000012345678"));
            // The line above works the value out independently; this one ties the dialog to the
            // shared function.
            EXPECT_EQ(d->edBankkonto->text(), CalcIban(QStringLiteral("AT"), QStringLiteral("12000"), QStringLiteral("12345678")));
            EXPECT_EQ(d->cbEingabeart->currentIndex(), int(beIBAN));
            EXPECT_TRUE(d->rbBIC->isChecked()) << "the bank has a BIC";
            EXPECT_EQ(d->edBank->edit->text(), QStringLiteral("BKAUATWW"));
        });
    });
    // This driver never presses F12 and the dialog is left with Escape, so a stored account can
    // only come from the conversion.
    EXPECT_NE(konto(1, adresse), nullptr) << "the account was saved before the IBAN was put";
}

TEST_F(AdresseBanken, TheMainAccountCannotBeDeletedAndOpenItemsMoveToIt)
{
    // Two accounts are written directly, without the dialog: code 1 will be the main account and
    // code 2 the one that can go. Their account texts are mere placeholders that are not checked
    // here.
    for (int code : {1, 2}) {
        TAdresseBank k;
        k.Init();
        k.fAdresse_ID = adresse;
        k.fCode = code;
        k.fNation_ID = at;
        k.fBank_ID = bank;
        k.SBankkonto(QStringLiteral("AT%1").arg(code));
        k.GetPB()->Insert();
    }
    const int32_t haupt = konto(1, adresse)->fID;
    const int32_t zweit = konto(2, adresse)->fID;
    {
        TBaseKunde ku;
        ku.SetKeyAdresseID(adresse);
        ku.GetPB()->Get(5);
        // This reference from the customer is what makes account 1 the main one and blocks its
        // deletion.
        ku.fAdresse_Bank_ID = haupt;
        ku.GetPB()->Update();
        TOPHeader op;
        op.Init();
        // The open item names the address, not the customer record, as its account; the account
        // kind marks it as a customer's. It points to the second account, so deleting that one has
        // something to move.
        op.fKonto_ID = adresse;
        op.SKontoart_Nr(kaKundenkonto);
        op.SOP_Nummer(QStringLiteral("R1"));
        op.fAdresse_Bank_ID = zweit;
        op.GetPB()->Insert();
    }
    liste([&](TfmAdresseBankB* b) {
        // The rows are picked by index next, so both must be there; the first is taken to be code
        // 1.
        ASSERT_EQ(b->lvData->topLevelItemCount(), 2);
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        // Two messages for the main account: the usual question, then the refusal. The second
        // account below gets only the question.
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
        ui.services.ExpectMessage(QStringLiteral("da diese als Hauptbankverbindung eingetragen ist!"), mrOk);
        Taste(b->lvData, Qt::Key_Delete);
        b->lvData->setCurrentItem(b->lvData->topLevelItem(1));
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
        Taste(b->lvData, Qt::Key_Delete);
    });
    // The refused account is still stored and the other one is gone.
    EXPECT_NE(konto(1, adresse), nullptr);
    EXPECT_EQ(konto(2, adresse), nullptr);
    TOPHeader op;
    op.GetPB()->SetStatusFilter({9});
    op.GetPB()->First();
    ASSERT_EQ(op.GetPB()->status(), 0);
    // The open item survives the deletion and now points to the main account instead of a deleted
    // row.
    EXPECT_EQ(int(op.fAdresse_Bank_ID), haupt);
    EXPECT_FALSE(TransactionActive());
}

} // namespace
