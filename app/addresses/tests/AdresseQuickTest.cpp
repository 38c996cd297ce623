// The quick address worked with keys as a user meets it: the nation chooses the bank connection's
// kind and prefills the IBAN and VAT id, an IBAN names its bank's BIC, the SEPA mandate is for
// customers only, salutation, display name, payment kind, business area and the one-time box are
// stored with the partner, and "&OK+ Details" shows the new partner in the full dialog.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseQuickD.h"
#include "app/masterdata/FBank.h"

#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

using adrtest::AdressenFenster;

// Ground shared by the tests: SetUp adds nations and one bank to the base fixture, quick() opens
// the dialog and hands it to a test's lambda, and the stored records are then found again by the
// match code typed there. A test that stores a partner therefore needs a match code of its own in
// each pass.
class QuickDialog : public AdressenFenster {
protected:
    void SetUp() override
    {
        // The base has to run first, because the next line already works on its nation, which
        // stands for Austria and is therefore missing from the loop below.
        AdressenFenster::SetUp();
        Landesregel(nation, lrOesterreich);
        struct Land {
            const char* code;
            bool eu;
        };
        // Code and ISO code are the same here, so a test may look a nation up by either. Only DE
        // is flagged as an EU member.
        for (Land l : {Land {"US", false}, Land {"NO", false}, Land {"DE", true}}) {
            TBaseNation x;
            x.Init();
            x.SCode(QString::fromLatin1(l.code));
            x.SISO_Code(QString::fromLatin1(l.code));
            x.fEU_Land = l.eu;
            x.fAktiv = true;
            x.GetPB()->Insert();
        }
        TBank b;
        b.Init();
        b.SNation(static_cast<TBaseNation*>(StammRecordZuID(TNation::StaticClass(), nation).get()));
        b.fCode = 1;
        // An Austrian IBAN carries the bank's sort code in places 5 to 9: AT61 19043 00234573201
        // leads to this record, while AT48 32000 00012345864 asks for 32000, which is not entered
        // here.
        b.SBlz(QStringLiteral("19043"));
        b.SSwiftcode(QStringLiteral("BKAUATWW"));
        b.SBezeichnung_1(QStringLiteral("Bank Austria"));
        b.GetPB()->Insert();
        // Read only after the insert, so that it is the id of the stored record that the tests
        // compare with.
        bankID = b.fID;
    }
    // Opens the quick dialog of a customer (kunde) or vendor, works it and answers the number.
    QString quick(bool kunde, const std::function<void(TfmAdresseQuickD*)>& arbeit)
    {
        // The handler has to be registered before the dialog is opened, since it works the dialog
        // while AdresseQuickAnlegen is still running. The lambda passed in must therefore end by
        // closing the dialog, with OK, the details button or Escape.
        ui.services.ExpectModal("fmAdresseQuickD", [&](TFormBase* q) {
            auto* d = static_cast<TfmAdresseQuickD*>(q);
            // The tests send keys to QApplication::focusWidget(), which needs an active window;
            // processing the events lets activation and first focus take effect before the first
            // key.
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            arbeit(d);
        });
        return AdresseQuickAnlegen(kunde, host);
    }
    // The bank of the main bank connection of the vendor with the match code; 0 for none.
    int32_t verbindungsBank(const QString& matchcode)
    {
        // Goes from match code to partner, vendor role, bank connection and bank. A missing vendor
        // ends in 0 just like a missing connection, so comparing the result with a real bank id
        // covers both.
        auto l = rolle<TLieferant>(adresseVon(matchcode));
        auto ab = l ? StammRecordZuID(TBaseAdresseBank::StaticClass(), l->fAdresse_Bank_ID) : nullptr;
        return ab ? int32_t(static_cast<TBaseAdresseBank*>(ab.get())->fBank_ID) : 0;
    }
    // Googletest builds a new fixture object for each test, so the id is set afresh by SetUp and
    // never carried over.
    int32_t bankID = 0;
};

TEST_F(QuickDialog, TheNationChoosesTheBankConnectionAndPrefillsIBANAndVatId)
{
    struct Fall {
        const char* nation;
        bool blz;            // "B&lz" checked, else "B&IC"
        const char* konto;   // the bank-account field afterwards
        const char* uid;     // the VAT-id field afterwards
    };
    // NO gets the IBAN although SetUp leaves it outside the EU, so the kind of connection does not
    // hang on that flag. AT shows that the two prefills differ: "AT" for the account, but "ATU"
    // for the VAT id.
    for (Fall f : {Fall {"US", true, "", "US"}, Fall {"NO", false, "NO", "NO"}, Fall {"DE", false, "DE", "DE"}, Fall {"AT", false, "AT", "ATU"}}) {
        SCOPED_TRACE(f.nation);
        quick(true, [&](TfmAdresseQuickD* d) {
            // Tippe names no field and so relies on the focus: the dialog has to start in the
            // nation field for the code to land there.
            EXPECT_EQ(QApplication::focusWidget(), d->edNation->edit);
            Tippe(QString::fromLatin1(f.nation));
            EXPECT_EQ(d->rbBlz->isChecked(), f.blz);
            EXPECT_EQ(d->rbBIC->isChecked(), !f.blz);
            // The index of the combo box is compared with the enum value itself, so the entries
            // must keep the order of the enum.
            EXPECT_EQ(d->cxBankkontoeingabeart->currentIndex(), f.blz ? int(beKontonummer) : int(beIBAN));
            EXPECT_EQ(d->edBankkonto->text(), QString::fromLatin1(f.konto));
            EXPECT_EQ(d->edUIDNummer->text(), QString::fromLatin1(f.uid));
            EXPECT_EQ(d->edNationCopy->text(), QString::fromLatin1(f.nation));
            EXPECT_EQ(d->pnSEPA->isEnabled(), !f.blz) << "a customer's mandate needs IBAN and BIC";
            // With something typed, Escape asks before it closes, so the answer must be ready
            // before the key is sent. An untouched dialog closes without the question, as at the
            // end of the customer test.
            ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
    }
}

TEST_F(QuickDialog, AnIBANNamesTheBICOfItsBankOrOhne)
{
    struct Fall {
        const char* iban;
        const char* bank;
    };
    // Sort code 19043 is in the bank directory and gives BKAUATWW; 32000 is not, and gives OHNE.
    // The expected BIC also serves as match code, which keeps the two vendors apart.
    for (Fall f : {Fall {"AT611904300234573201", "BKAUATWW"}, Fall {"AT483200000012345864", "OHNE"}}) {
        SCOPED_TRACE(f.iban);
        const QString nummer = quick(false, [&](TfmAdresseQuickD* d) {
            // The nation comes first because choosing it prefills the account field; the IBAN
            // typed later replaces that prefill.
            Tippe(QStringLiteral("AT"));
            FeldTippe(d->edFirmenname1, QStringLiteral("Bank ") + QString::fromLatin1(f.bank));
            FeldTippe(d->edMatchcode, QString::fromLatin1(f.bank));
            FeldTippe(d->edZahlungsbed->edit, QStringLiteral("1"));
            FeldTippe(d->edBankkonto, QString::fromLatin1(f.iban));
            // The same field holds a BIC or a sort code, depending on the radio button; with AT it
            // is the BIC.
            EXPECT_EQ(d->edBankBlz->text(), QString::fromLatin1(f.bank));
            EXPECT_FALSE(d->pnSEPA->isEnabled()) << "no mandate for a vendor";
            Ok();
        });
        ASSERT_FALSE(nummer.isEmpty());
        // From here the stored records are checked instead of the dialog, so a BIC that was shown
        // but not saved would be noticed.
        const int32_t bankDerVerbindung = verbindungsBank(QString::fromLatin1(f.bank));
        auto bank = StammRecordZuID(TBaseBank::StaticClass(), bankDerVerbindung);
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(static_cast<TBaseBank*>(bank.get())->LSwiftcode().trimmed(), QString::fromLatin1(f.bank));
        // Only the bank entered by SetUp has an id known here; for OHNE the BIC has to do. The
        // std::string makes this a comparison of characters, not of pointers.
        if (f.bank == std::string("BKAUATWW"))
            EXPECT_EQ(int32_t(static_cast<TBaseBank*>(bank.get())->fID), bankID) << "the bank of the directory";
    }
}

TEST_F(QuickDialog, AnUnknownSortCodeOpensTheBankListAndTheChosenBankIsTheConnections)
{
    struct Fall {
        const char* matchcode;
        const char* blz;
        bool liste;
    };
    // 19043 is found directly. 99999 is unknown and opens the list, where the first row is taken;
    // both vendors must end with the same bank.
    for (Fall f : {Fall {"BEKANNT", "19043", false}, Fall {"UNBEKANNT", "99999", true}}) {
        SCOPED_TRACE(f.matchcode);
        const QString nummer = quick(false, [&](TfmAdresseQuickD* d) {
            Tippe(QStringLiteral("AT"));
            FeldTippe(d->edFirmenname1, QString::fromLatin1(f.matchcode));
            FeldTippe(d->edMatchcode, QString::fromLatin1(f.matchcode));
            FeldTippe(d->edZahlungsbed->edit, QStringLiteral("1"));
            // Austria preselects the BIC, so the sort code has to be chosen before the field below
            // can take one.
            Taste(d->rbBlz, Qt::Key_Space);
            // Inside the lambda a failed ASSERT leaves only the lambda; the checks after quick()
            // still run.
            ASSERT_TRUE(d->rbBlz->isChecked());
            if (f.liste)
                ui.services.ExpectModal("fmBankB", [](TFormBase* bf) {
                    auto* b = static_cast<TfmBankB*>(bf);
                    QApplication::setActiveWindow(b);
                    QApplication::processEvents();
                    // Home goes to the first row and Return takes it. The checks below count on
                    // that row being the bank from SetUp.
                    Taste(b->lvData, Qt::Key_Home);
                    QTest::keyClick(b->lvData, Qt::Key_Return);
                });
            FeldTippe(d->edBankBlz, QString::fromLatin1(f.blz));
            // Zero means that the list, where one was expected, really opened and used up its
            // handler.
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(d->edBankBlz->text(), QStringLiteral("19043")) << "the bank of the key, or the one chosen";
            FeldTippe(d->edBankkonto, QStringLiteral("234573201"));
            Ok();
        });
        ASSERT_FALSE(nummer.isEmpty());
        EXPECT_EQ(verbindungsBank(QString::fromLatin1(f.matchcode)), bankID);
    }
}

TEST_F(QuickDialog, TheCustomersFieldsAndTheMandateAreStoredAndTheOneTimeBoxIsRemembered)
{
    // The one-time box is kept in the profile of the user logged in.
    anmelden();
    // Salutation and area are typed in the dialog by their codes, 2 and 3, and checked afterwards
    // by the ids their inserts gave.
    TBaseAnrede a;
    a.Init();
    a.fCode = 2;
    a.SAnrede(QStringLiteral("Firma"));
    a.GetPB()->Insert();
    TBaseBereich b;
    b.Init();
    b.fCode = 3;
    b.fFuer_Kunde = true;
    // every area names its collective account
    b.fSammelkonto_ID = qktest::MandantTestDb::Insert<TBaseSachkonto>([](TBaseSachkonto& s) { s.SKtonr(QStringLiteral("2030")); })->fID;
    b.SBezeichnung(QStringLiteral("Export"));
    b.GetPB()->Insert();
    wien();
    const QString nummer = quick(true, [&](TfmAdresseQuickD* d) {
        // A customer's dialog hides the vendor's box. Its own box starts empty, so the single
        // Space further down switches it on.
        EXPECT_FALSE(d->cbEinmallieferant->isVisible());
        EXPECT_FALSE(d->cbEinmalkunde->isChecked());
        Tippe(QStringLiteral("AT"));
        FeldTippe(d->edAnrede->edit, QStringLiteral("2"));
        EXPECT_EQ(d->edAnrede->beschreibung->text().trimmed(), QStringLiteral("Firma"));
        FeldTippe(d->edFirmenname1, QStringLiteral("Huber"));
        FeldTippe(d->edFirmenname2, QStringLiteral("Huber Handel KG"));
        // Index 1 is the second button, yet the stored value is 2: the record counts the name
        // lines from one.
        Taste(d->rbName[1], Qt::Key_Space);
        FeldTippe(d->edMatchcode, QStringLiteral("HUBER"));
        FeldTippe(d->edPlz, QStringLiteral("1010"));
        EXPECT_EQ(d->edOrt->text(), QStringLiteral("Wien"));
        // The telephone was empty, so it takes the nation's prefix and the area's, "+43 " and
        // "(01)".
        EXPECT_EQ(d->edTelefon1->text(), QStringLiteral("+43 (01)"));
        FeldTippe(d->edZahlungsbed->edit, QStringLiteral("1"));
        // The "x" is turned into a capital before it is looked up, as the message shows. The
        // answer has to be registered before the key that raises it.
        ui.services.ExpectMessage(QStringLiteral("Zahlart X existiert nicht."), mrOk);
        FeldTippe(d->edZahlart->edit, QStringLiteral("x"));
        // Base plus kind is the id of a payment kind: the same sum gives its short code, its text
        // and the id expected in the customer record.
        FeldTippe(d->edZahlart->edit, StammEnumKurz(EIDTKUZahlart + zkEinzug));
        EXPECT_EQ(d->edZahlart->text->text(), StammEnumText(EIDTKUZahlart + zkEinzug));
        FeldTippe(d->edBereich->edit, QStringLiteral("3"));
        FeldTippe(d->edBankkonto, QStringLiteral("AT611904300234573201"));
        EXPECT_TRUE(d->pnSEPA->isEnabled());
        // Typed with the day first: 01.12.2026 has to be stored as 1 December, not 12 January.
        FeldTippe(d->edSEPA_MandatDatum, QStringLiteral("01.12.2026"));
        // Typed in small letters and stored in capitals, as M-77.
        FeldTippe(d->edSEPA_Mandatsreferenz, QStringLiteral("m-77"));
        FeldTippe(d->edUIDNummer, QStringLiteral("ATU1"));
        Taste(d->cbEinmalkunde, Qt::Key_Space);
        Ok();
    });
    ASSERT_FALSE(nummer.isEmpty());
    const int32_t id = adresseVon(QStringLiteral("HUBER"));
    auto adr = StammRecordZuIDAdresse(id);
    EXPECT_EQ(int32_t(adr->fAnrede_ID), int32_t(a.fID));
    EXPECT_EQ(int(adr->fAnzeige_Firmenname), 2);
    EXPECT_EQ(adr->LOrt().trimmed(), QStringLiteral("Wien"));
    auto k = rolle<TKunde>(id);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(int32_t(k->fZahlart_ID), EIDTKUZahlart + zkEinzug);
    EXPECT_EQ(int32_t(k->fBereich_ID), int32_t(b.fID));
    // The area's code is stored in the customer record beside its id, so both have to agree with
    // the area chosen.
    EXPECT_EQ(int32_t(k->fBereich_Code), 3);
    EXPECT_TRUE(k->fEinmalkunde);
    EXPECT_EQ(int32_t(k->fAdresse_UIDNR_ID), 0) << "a VAT id of four characters is not stored";
    auto ab = StammRecordZuID(TBaseAdresseBank::StaticClass(), k->fAdresse_Bank_ID);
    ASSERT_NE(ab, nullptr);
    auto* bank = static_cast<TBaseAdresseBank*>(ab.get());
    EXPECT_EQ(bank->LSEPA_Mandatsreferenz().trimmed(), QStringLiteral("M-77"));
    EXPECT_EQ(double(bank->LSEPA_MandatDatum()), double(TDateTime::EncodeDate(2026, 12, 1)));
    EXPECT_EQ(int32_t(bank->fBank_ID), bankID);
    // The next quick dialog starts with the box as it was left.
    quick(true, [&](TfmAdresseQuickD* d) {
        // Nothing was typed in this dialog, so the tick can only come from what the first one left
        // behind.
        EXPECT_TRUE(d->cbEinmalkunde->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
}

// F4 on the postcode chooses from the list and brings the postcode's nation with its
// consequences; in a nation that registers its postcodes an unknown one opens the list (nothing
// chosen keeps what was typed); an empty telephone takes the nation's prefix, the area's beside a
// registered postcode.
TEST_F(QuickDialog, ThePostcodeIsChosenFromTheListAndARegisteringNationTakesRegisteredOnes)
{
    wien();
    const auto de = NationMitISO(QStringLiteral("DE"));
    ASSERT_NE(de, nullptr);
    TBasePostleitzahl berlin;
    berlin.Init();
    berlin.fNation_ID = de->fID;
    berlin.SNation_Code(QStringLiteral("DE"));
    berlin.SPlz(QStringLiteral("10115"));
    berlin.SOrt(QStringLiteral("Berlin"));
    berlin.GetPB()->Insert();
    // The F4 step relies on this record being the last row of the list; without it, End would land
    // on another postcode.
    ASSERT_EQ(berlin.GetPB()->status(), 0);
    // Builds a handler that either goes to a row with the given key and takes it, or leaves with
    // Escape, in which case the key is unused. The values are captured by copy because the handler
    // outlives this call.
    const auto liste = [](bool waehlen, Qt::Key taste) {
        return [waehlen, taste](TFormBase* f) {
            auto* b = static_cast<TFormCustomBrowse*>(f);
            QApplication::setActiveWindow(b);
            QApplication::processEvents();
            if (waehlen)
                Taste(b->lvData, taste);
            QTest::keyClick(b->lvData, waehlen ? Qt::Key_Return : Qt::Key_Escape);
        };
    };
    quick(true, [&](TfmAdresseQuickD* d) {
        Tippe(QStringLiteral("AT"));
        ASSERT_EQ(d->edBankkonto->text(), QStringLiteral("AT"));
        // The last postcode of the list is the German one: the dialog moves to Germany.
        ui.services.ExpectModal("fmPlzB", liste(true, Qt::Key_End));
        Taste(d->edPlz, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edPlz->text(), QStringLiteral("10115"));
        EXPECT_EQ(d->edOrt->text(), QStringLiteral("Berlin"));
        EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("DE"));
        EXPECT_EQ(d->edNationCopy->text(), QStringLiteral("DE"));
        EXPECT_EQ(d->edBankkonto->text(), QStringLiteral("DE")) << "the nation's consequences";
        EXPECT_EQ(d->edUIDNummer->text(), QStringLiteral("DE"));
        EXPECT_TRUE(d->edTelefon1->text().isEmpty()) << "choosing leaves the telephone";
        FeldTippe(d->edNation->edit, QStringLiteral("AT"));
        // Austria without a register of its postcodes: an unknown one stays without town.
        d->edOrt->clear();
        FeldTippe(d->edPlz, QStringLiteral("9999"));
        EXPECT_TRUE(d->edOrt->text().isEmpty());
        EXPECT_EQ(d->edTelefon1->text(), QStringLiteral("+43 ")) << "the nation's prefix alone";
        // The rule changes while Austria is already chosen in the open dialog. Going to DE and
        // back makes the nation be chosen anew, so that the dialog works with the changed rule.
        PlzZwingend(nation);
        FeldTippe(d->edNation->edit, QStringLiteral("DE"));
        FeldTippe(d->edNation->edit, QStringLiteral("AT"));
        struct Fall {
            const char* plz;
            bool liste, waehlen;
            const char* ergebnisPlz;
            const char* ort;
            const char* telefon;
        } faelle[] = {
            {"9998", true, false, "9998", "", "+43 "},
            {"9997", true, true, "1010", "Wien", "+43 (01)"},
            {"1010", false, false, "1010", "Wien", "+43 (01)"},
        };
        // 9998 opens the list and is left with Escape: it stays, without town, and the telephone
        // gets "+43 " alone. 9997 opens it too, and the first row turns it into 1010 Wien with
        // "+43 (01)". 1010 is registered and needs no list.
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.plz);
            // Both fields must be empty before each case: a town already there stops the lookup,
            // and only an empty telephone takes a prefix.
            d->edOrt->clear();
            d->edTelefon1->clear();
            if (f.liste)
                ui.services.ExpectModal("fmPlzB", liste(f.waehlen, Qt::Key_Home));
            FeldTippe(d->edPlz, QString::fromLatin1(f.plz));
            EXPECT_EQ(ui.services.Pending(), 0) << "the list opens exactly for an unregistered postcode";
            EXPECT_EQ(d->edPlz->text(), QString::fromLatin1(f.ergebnisPlz));
            EXPECT_EQ(d->edOrt->text(), QString::fromLatin1(f.ort));
            EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT"));
            EXPECT_EQ(d->edTelefon1->text(), QString::fromLatin1(f.telefon));
        }
        // A town typed first is kept: the postcode is not looked up.
        d->edOrt->setText(QStringLiteral("Eigenort"));
        // 9996 is no more registered than 9998, but this time no list is expected, because the
        // town is already filled.
        FeldTippe(d->edPlz, QStringLiteral("9996"));
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edOrt->text(), QStringLiteral("Eigenort"));
        ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
}

// A partner abroad starts, as in the address dialog, in its nation's currency with its nation as
// VAT nation, on either side.
TEST_F(QuickDialog, APartnerAbroadTakesItsNationsCurrencyAndVatNation)
{
    const int32_t dollar = WaehrungAnlegen(3, QStringLiteral("USD"));
    auto us = NationMitISO(QStringLiteral("US"));
    ASSERT_NE(us, nullptr);
    // SetUp gave the nation no currency, so it is added and saved before a dialog is opened.
    us->fWaehrung_ID = dollar;
    us->GetPB()->Update();
    ASSERT_EQ(us->GetPB()->status(), 0);
    for (bool kunde : {true, false}) {
        SCOPED_TRACE(kunde);
        // Each pass has its own match code, so adresseVon finds the partner of this pass.
        const QString mc = kunde ? QStringLiteral("USKUNDE") : QStringLiteral("USLIEF");
        const QString nummer = quick(kunde, [&](TfmAdresseQuickD* d) {
            Tippe(QStringLiteral("US"));
            FeldTippe(d->edFirmenname1, mc + QStringLiteral(" Inc."));
            FeldTippe(d->edMatchcode, mc);
            FeldTippe(d->edZahlungsbed->edit, QStringLiteral("1"));
            Ok();
        });
        ASSERT_FALSE(nummer.isEmpty());
        const int32_t id = adresseVon(mc);
        int32_t waehrung = 0, mwstNation = 0;
        // Customer and vendor keep currency and VAT nation in separate role records, so each side
        // is read from its own.
        if (kunde) {
            auto k = rolle<TKunde>(id);
            ASSERT_NE(k, nullptr);
            waehrung = k->fWaehrung_1_ID;
            mwstNation = k->fMwst_Nation_ID;
        } else {
            auto l = rolle<TLieferant>(id);
            ASSERT_NE(l, nullptr);
            waehrung = l->fWaehrung_1_ID;
            mwstNation = l->fMwst_Nation_ID;
        }
        EXPECT_EQ(waehrung, dollar);
        EXPECT_EQ(mwstNation, int32_t(us->fID));
    }
}

TEST_F(QuickDialog, ATypedVatIdTakesTheDeliveryKindsOfTheHomeTaxOffice)
{
    // The order matters: the tax office stays with the company once it is set, so the case without
    // one has to run first and shows the default kinds.
    const struct {
        const char* matchcode;
        bool finanzamt;
        TKUUIDLieferart ku;
        TLIUIDLieferart li;
    } faelle[] = {{"OHNEFA", false, lkWarenlieferung, llErwerb}, {"MITFA", true, lkReverseCharge, llEmpfaenger}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.matchcode);
        if (f.finanzamt) {
            TBaseHausfinanzamt hf;
            hf.Init();
            hf.SNation_Code(QStringLiteral("AT"));
            hf.SKunde_Lieferart_Nr(lkReverseCharge);
            hf.SLieferant_Lieferart_Nr(llEmpfaenger);
            hf.GetPB()->Insert();
            ASSERT_EQ(hf.GetPB()->status(), 0);
            // The id exists only after the insert above. The inner f is the company's record and
            // hides the case of the loop.
            firma([&](TFirma& f) { f.fHausfinanzamt_ID = hf.fID; });
        }
        quick(true, [&](TfmAdresseQuickD* d) {
            Tippe(QStringLiteral("AT"));
            FeldTippe(d->edFirmenname1, QString::fromLatin1(f.matchcode) + QStringLiteral(" GmbH"));
            FeldTippe(d->edMatchcode, QString::fromLatin1(f.matchcode));
            FeldTippe(d->edZahlungsbed->edit, QStringLiteral("1"));
            // A full number, unlike the "ATU1" of the customer test, so a VAT id record is stored
            // and can be read below.
            FeldTippe(d->edUIDNummer, QStringLiteral("ATU12345678"));
            Ok();
        });
        auto k = rolle<TKunde>(adresseVon(QString::fromLatin1(f.matchcode)));
        ASSERT_NE(k, nullptr);
        auto u = StammRecordZuID(TBaseAdresseUIDNR::StaticClass(), k->fAdresse_UIDNR_ID);
        ASSERT_NE(u, nullptr);
        auto* uid = static_cast<TBaseAdresseUIDNR*>(u.get());
        EXPECT_EQ(uid->LUID_Nummer().trimmed(), QStringLiteral("ATU12345678"));
        // The record carries a delivery kind for each side, and both are filled although the
        // partner is a customer only.
        EXPECT_EQ(uid->LKunde_Lieferart_Nr(), f.ku);
        EXPECT_EQ(uid->LLieferant_Lieferart_Nr(), f.li);
    }
}

TEST_F(QuickDialog, OkPlusDetailsShowsTheNewPartnerInTheAddressDialog)
{
    // Starts at -1 so that a details dialog that never opened cannot pass for one that showed the
    // partner.
    int32_t gezeigt = -1;
    const QString nummer = quick(true, [&](TfmAdresseQuickD* d) {
        // Registered while the quick dialog is being worked, because the details button below is
        // what brings up the second dialog.
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
            auto* a = static_cast<TfmAdresseD*>(f);
            QApplication::setActiveWindow(a);
            QApplication::processEvents();
            gezeigt = a->GetAdresse()->fID;
            EXPECT_TRUE(a->cbKunde->isChecked());
            EXPECT_EQ(a->edFirmenname1->text().trimmed(), QStringLiteral("Detail GmbH"));
            // Nothing was changed here, so no question is expected before the dialog closes.
            QTest::keyClick(a, Qt::Key_Escape);
        });
        Tippe(QStringLiteral("AT"));
        FeldTippe(d->edFirmenname1, QStringLiteral("Detail GmbH"));
        FeldTippe(d->edMatchcode, QStringLiteral("DETAIL"));
        FeldTippe(d->edZahlungsbed->edit, QStringLiteral("1"));
        // Takes the place of Ok(): this button stores the partner too, and quick() still has to
        // answer its number.
        QTest::keyClick(d->nbOkDetails, Qt::Key_Space);
    });
    EXPECT_FALSE(nummer.isEmpty());
    EXPECT_EQ(gezeigt, adresseVon(QStringLiteral("DETAIL")));
}

} // namespace
