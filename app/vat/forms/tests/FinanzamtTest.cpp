// The VAT rates and the tax offices on a real client, worked with keys from the main menu: the
// next free code of a nation's rates, the list limited to an office's nation, and a new office.
#include "app/masterdata/tests/StammFenster.h"

#include "app/vat/forms/FFinanzamt.h"

#include "base/controls/FCustBrowse.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlBank.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <tuple>

namespace {

using stammtest::StammFenster;

// Fixture with the two nations A and I, made before each test; at and it keep their ids for the
// records a test writes directly. satz() stores a rate without the dialog and saetze() reads the
// table back, so the dialog's work is compared with what is really stored.
class SteuerTabellen : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        at = nation("A", "AT");
        it = nation("I", "IT");
    }
    static int32_t nation(const char* code, const char* iso) { return NationAnlegen(code, iso); }
    // The nation goes in twice, as id and as code: saetze() finds the rates by the code, while
    // other records refer to a nation by its id. The rate is given as text such as "20" and
    // converted by Currency::FromString.
    static void satz(int32_t nationID, const char* code, int nr, const char* prozent)
    {
        TMwstProzent p;
        p.Init();
        p.fNation_ID = nationID;
        p.SNation_Code(QString::fromLatin1(code));
        p.fCode = nr;
        p.fProzentsatz = Currency::FromString(QString::fromLatin1(prozent));
        p.GetPB()->Insert();
    }
    // The codes stored for a nation, in code order, each with its rate.
    static QStringList saetze(const QString& nation)
    {
        // Each entry reads code=rate. A rate of 22 with code 1 gives "1=22", because the double is
        // printed without trailing zeros.
        QStringList out;
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({4, 9});
        // Code 0 lies before the codes from 1 on, so the walk begins at the nation's first rate.
        // It ends at any status but 0 or at the first record of another nation; without the nation
        // test the next nation's rates would run into the list. The stored code is trimmed before
        // it is compared.
        p.SetKeyNation(nation, 0);
        for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.LNation_Code().trimmed() == nation; p.GetPB()->Next())
            out << QStringLiteral("%1=%2").arg(p.fCode).arg(Currency(p.fProzentsatz).ToDouble());
        return out;
    }
    int32_t at = 0, it = 0;
};

TEST_F(SteuerTabellen, ANewRateGetsTheNextCodeOfItsNation)
{
    for (int nr = 1; nr <= 4; ++nr)
        satz(at, "A", nr, nr == 3 ? "20" : "10");
    auto* b = Befehl<TfmMwstProzentB>("miStammdatenSachkontenMwstProzentsaetze");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("MwSt-Prozentsätze"));
    struct Fall {
        const char* nation;
        const char* prozent;
        QStringList danach;
    };
    const std::vector<Fall> faelle {
        {"I", "22", {QStringLiteral("1=22")}},
        {"A", "13", {QStringLiteral("1=10"), QStringLiteral("2=10"), QStringLiteral("3=20"), QStringLiteral("4=10"), QStringLiteral("5=13")}},
    };
    // One new rate after the other in the detail, which stays open for the next.
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmMwstProzentD>(b);
    ASSERT_NE(d, nullptr);
    for (const Fall& f : faelle) {
        FeldTippe(d->edNation->edit, QString::fromLatin1(f.nation));
        EXPECT_EQ(d->edCode->text().trimmed(), QString::number(f.danach.size())) << "proposed on leaving the nation";
        FeldTippe(d->edProzentsatz, QString::fromLatin1(f.prozent));
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(saetze(QString::fromLatin1(f.nation)), f.danach) << f.nation;
    }
    // Limited to the nation of an Italian office.
    TBaseHausfinanzamt hf;
    // The office is not inserted. A record that only carries the nation id is enough to narrow the
    // list, which then shows the single rate of I.
    hf.Init();
    hf.fNation_ID = it;
    b->SetFuerHausfinanzamt(&hf);
    b->RefreshDataFirst();
    EXPECT_EQ(Spalte(b, 1), QStringList {QStringLiteral("I")});
    b->SetFuerHausfinanzamt(nullptr);
    b->RefreshDataFirst();
    EXPECT_EQ(Spalte(b, 1).size(), 6);
}

// A code is a whole number of up to three digits: typed over the proposal it is stored as typed.
TEST_F(SteuerTabellen, ATypedCodeIsStoredAsTyped)
{
    auto* b = Befehl<TfmMwstProzentB>("miStammdatenSachkontenMwstProzentsaetze");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmMwstProzentD>(b);
    ASSERT_NE(d, nullptr);
    QStringList erwartet;
    // 7 leaves a gap after the start and 123 uses all three digits. erwartet grows by one entry
    // per round, so the second round also shows that the first rate is still there and was not
    // overwritten by the dialog, which stays open in between.
    for (const char* code : {"7", "123"}) {
        // The nation comes before the code because leaving it fills in a proposal, and the typed
        // code has to win over that proposal.
        FeldTippe(d->edNation->edit, QStringLiteral("I"));
        FeldTippe(d->edCode, QString::fromLatin1(code));
        EXPECT_EQ(d->edCode->text().trimmed(), QString::fromLatin1(code));
        FeldTippe(d->edProzentsatz, QStringLiteral("22"));
        Ok();
        QApplication::processEvents();
        erwartet << QStringLiteral("%1=22").arg(QString::fromLatin1(code));
        EXPECT_EQ(saetze(QStringLiteral("I")), erwartet) << code;
    }
}

// An office entered by keys is checked in two places: in the table, found by nation code and
// office number, and in the columns of the list.
TEST_F(SteuerTabellen, ATaxOfficeIsEnteredWithItsNumbersAndAddress)
{
    auto* b = Befehl<TfmFinanzamtB>("miStammdatenTabellenallgemeinFinanzaemter");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Finanzämter"));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmFinanzamtD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFANummer, QStringLiteral("03"));
    FeldTippe(d->edFANummerNeu, QStringLiteral("03"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Wien 3/6/7/11/15"));
    FeldTippe(d->edPlz, QStringLiteral("1030"));
    FeldTippe(d->edOrt, QStringLiteral("Wien"));
    Ok();
    QApplication::processEvents();
    TFinanzamt fa;
    fa.GetPB()->SetStatusFilter({4, 9});
    fa.SetKeyFinanzamt_Code(QStringLiteral("A"), QStringLiteral("03"));
    fa.GetPB()->Curr();
    ASSERT_EQ(fa.GetPB()->status(), 0);
    // Only the code A was typed. The id in the record shows that the dialog resolved the code to
    // the nation made in SetUp.
    EXPECT_EQ(int32_t(fa.fNation_ID), at);
    EXPECT_EQ(fa.LFA_Nummer_Neu().trimmed(), QStringLiteral("03"));
    EXPECT_EQ(fa.LBezeichnung().trimmed(), QStringLiteral("Wien 3/6/7/11/15"));
    // The list was opened before the office existed, so it is read again before its columns are
    // compared.
    b->RefreshData();
    EXPECT_EQ(Spalte(b, 3), QStringList {QStringLiteral("Wien 3/6/7/11/15")});
    EXPECT_EQ(Spalte(b, 5), QStringList {QStringLiteral("Wien")});
}

// The postcode brings the town and the dialling codes of numbers not entered yet; a postcode of
// no register leaves the town empty. The bank is named by the connection kind chosen, which sets
// the account's entry kind; the account number is kept in upper case.
TEST_F(SteuerTabellen, ATaxOfficeTakesItsTownFromThePostcodeAndItsBankByTheConnectionKind)
{
    {
        // The block ends the life of the records that prepare the data before the window opens,
        // and it frees the name b for the list below.
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(at);
        n.GetPB()->Curr();
        // The prefix of the proposed numbers comes from the nation's record. +43 together with the
        // dialling code 1 of postcode 1030 gives "+43 (1)".
        n.SInt_Telefonvorwahl(QStringLiteral("+43"));
        n.GetPB()->Update();
        ASSERT_EQ(n.GetPB()->status(), 0);
        // 1030 has a dialling code and 4020 has an empty one. 9999, used by a case below, is not
        // registered.
        for (auto [plz, ort, vorwahl] : {std::tuple {"1030", "Wien", "1"}, std::tuple {"4020", "Linz", ""}}) {
            TBasePostleitzahl p;
            p.Init();
            p.fNation_ID = at;
            p.SNation_Code(QStringLiteral("A"));
            p.SPlz(QString::fromLatin1(plz));
            p.SOrt(QString::fromLatin1(ort));
            p.STelefon_Vorwahl(QString::fromLatin1(vorwahl));
            p.GetPB()->Insert();
            ASSERT_EQ(p.GetPB()->status(), 0);
        }
        TBank b;
        b.Init();
        // nation holds the record whose raw pointer goes to SNation, so it has to live until the
        // bank is inserted.
        auto nation = StammRecordZuID(TNation::StaticClass(), at);
        b.SNation(static_cast<TBaseNation*>(nation.get()));
        b.fCode = 7;
        b.SBlz(QStringLiteral("12000"));
        b.SSwiftcode(QStringLiteral("BKAUATWW"));
        b.SBezeichnung_1(QStringLiteral("Bank Austria"));
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    }
    // Office 03 gets town and both numbers. 46 has no dialling code, so the phone becomes "+43 "
    // with its blank, and the fax typed earlier stays. 51 finds no postcode and gets nothing. For
    // 52 the town typed beforehand is kept, and then no dialling codes are proposed either,
    // although 1030 has one.
    struct Fall {
        const char *nr, *plz, *ort, *telefon, *fax; // the fax typed before the postcode
        const char *ortDanach, *telefonDanach, *faxDanach;
    } faelle[] = {
        {"03", "1030", "", "", "", "Wien", "+43 (1)", "+43 (1)"},
        {"46", "4020", "", "", "0732 6998", "Linz", "+43 ", "0732 6998"},
        {"51", "9999", "", "", "", "", "", ""},
        {"52", "1030", "Wien-Landstraße", "", "", "Wien-Landstraße", "", ""},
    };
    auto* b = Befehl<TfmFinanzamtB>("miStammdatenTabellenallgemeinFinanzaemter");
    ASSERT_NE(b, nullptr);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nr);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmFinanzamtD>(b);
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edNation->edit, QStringLiteral("A"));
        FeldTippe(d->edFANummer, QString::fromLatin1(f.nr));
        FeldTippe(d->edBezeichnung, QStringLiteral("Finanzamt ") + QString::fromLatin1(f.nr));
        // An empty string means that the field is not touched. Fax and town are typed before the
        // postcode because the filling happens on leaving the postcode and has to find them
        // already there.
        if (*f.fax)
            FeldTippe(d->edFax, QString::fromLatin1(f.fax));
        if (*f.ort)
            FeldTippe(d->edOrt, QString::fromUtf8(f.ort));
        FeldTippe(d->edPlz, QString::fromLatin1(f.plz));
        EXPECT_EQ(d->edOrt->text(), QString::fromUtf8(f.ortDanach));
        EXPECT_EQ(d->edTelefon->text(), QString::fromLatin1(f.telefonDanach));
        EXPECT_EQ(d->edFax->text(), QString::fromLatin1(f.faxDanach));
        // The dial button follows the trimmed phone number: the bare prefix "+43 " of office 46 is
        // enough to enable it, while an empty field disables it.
        EXPECT_EQ(d->nbWaehlen->isEnabled(), !QString::fromLatin1(f.telefonDanach).trimmed().isEmpty());
        if (QString::fromLatin1(f.nr) == QLatin1String("03")) {
            // The order of the kinds matters. Blz sets the entry kind to the account number and
            // BIC sets it to IBAN; the bank code comes after BIC, so that IBAN staying in place
            // can be seen. The bank is then found by its code 7, and going back to BIC shows the
            // same bank under its other key.
            Taste(d->rbBlz, Qt::Key_Space);
            EXPECT_EQ(d->cbEingabeart->currentText(), QStringLiteral("Kontonummer:"));
            EXPECT_EQ(d->edBank->label->text(), QStringLiteral("B&ank (Blz):"));
            Taste(d->rbBIC, Qt::Key_Space);
            EXPECT_EQ(d->cbEingabeart->currentText(), QStringLiteral("IBAN:"));
            Taste(d->rbCode, Qt::Key_Space);
            EXPECT_EQ(d->cbEingabeart->currentText(), QStringLiteral("IBAN:")) << "a bank code leaves the entry kind";
            FeldTippe(d->edBank->edit, QStringLiteral("7"));
            EXPECT_EQ(d->edBank->beschreibung->text().trimmed(), QStringLiteral("Bank Austria"));
            Taste(d->rbBIC, Qt::Key_Space);
            EXPECT_EQ(d->edBank->edit->text().trimmed(), QStringLiteral("BKAUATWW")) << "the bank shown by its BIC";
            FeldTippe(d->edBankkonto, QStringLiteral("at611904300234573201"));
        }
        Ok();
        QApplication::processEvents();
        TFinanzamt fa;
        fa.GetPB()->SetStatusFilter({4, 9});
        fa.SetKeyFinanzamt_Code(QStringLiteral("A"), QString::fromLatin1(f.nr));
        fa.GetPB()->Curr();
        ASSERT_EQ(fa.GetPB()->status(), 0);
        EXPECT_EQ(fa.LOrt().trimmed(), QString::fromUtf8(f.ortDanach));
        // The stored value is trimmed, so the expectation is trimmed as well: "+43 " of office 46
        // is compared as "+43".
        EXPECT_EQ(fa.LTelefon().trimmed(), QString::fromLatin1(f.telefonDanach).trimmed());
        if (QString::fromLatin1(f.nr) != QLatin1String("03"))
            continue;
        TBaseBank* bank = fa.LBank();
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank->LSwiftcode().trimmed(), QStringLiteral("BKAUATWW"));
        // BIC was the last kind chosen, which is stored as kvSwift together with the entry kind
        // beIBAN.
        EXPECT_EQ(fa.LKontoverbindung_Nr(), kvSwift);
        EXPECT_EQ(fa.LBankkontoeingabeart_Nr(), beIBAN);
        EXPECT_EQ(fa.LBankkonto().trimmed(), QStringLiteral("AT611904300234573201"));

        // Opened again it shows the bank by its BIC and the account by IBAN.
        b->RefreshDataFirst();
        // Office 03 is the first case, so it is the only row of the list at this point and Return
        // opens it.
        Taste(b->lvData, Qt::Key_Return);
        auto* wieder = Detail<TfmFinanzamtD>(b);
        ASSERT_NE(wieder, nullptr);
        EXPECT_TRUE(wieder->rbBIC->isChecked());
        EXPECT_EQ(wieder->edBank->edit->text().trimmed(), QStringLiteral("BKAUATWW"));
        EXPECT_EQ(wieder->cbEingabeart->currentText(), QStringLiteral("IBAN:"));
        // Filling the controls on opening must not count as an edit. Otherwise close() would ask
        // about saving, and no answer is announced for that here.
        EXPECT_FALSE(wieder->dirtyData());
        wieder->close();
        QApplication::processEvents();
    }
}

// A bank chosen from the bank list with F4 brings its nation into the office.
TEST_F(SteuerTabellen, ABankChosenFromTheListBringsItsNation)
{
    const int32_t de = nation("D", "DE");
    {
        TBank b;
        b.Init();
        auto n = StammRecordZuID(TNation::StaticClass(), de);
        b.SNation(static_cast<TBaseNation*>(n.get()));
        b.fCode = 9;
        b.SSwiftcode(QStringLiteral("TESTDEFF"));
        b.SBezeichnung_1(QStringLiteral("Testbank Frankfurt"));
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmFinanzamtB>("miStammdatenTabellenallgemeinFinanzaemter");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmFinanzamtD>(b);
    ASSERT_NE(d, nullptr);
    // A is typed first, so the D found at the end can only have come with the chosen bank.
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    FeldTippe(d->edFANummer, QStringLiteral("61"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Finanzamt 61"));
    Taste(d->rbBIC, Qt::Key_Space);
    ASSERT_TRUE(d->rbBIC->isChecked());
    // The list runs modally inside the F4 key press below, so its handler is announced beforehand;
    // it picks the first row with Return, which ends the list. Pending() being 0 afterwards proves
    // that the list did open.
    ui.services.ExpectModal("fmBankB", [](TFormBase* bf) {
        auto* liste = static_cast<TFormCustomBrowse*>(bf);
        QApplication::setActiveWindow(liste);
        QApplication::processEvents();
        Taste(liste->lvData, Qt::Key_Home);
        QTest::keyClick(liste->lvData, Qt::Key_Return);
    });
    Taste(d->edBank->edit, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edBank->edit->text().trimmed(), QStringLiteral("TESTDEFF"));
    EXPECT_EQ(d->edBank->beschreibung->text().trimmed(), QStringLiteral("Testbank Frankfurt"));
    EXPECT_EQ(d->edNation->edit->text().trimmed(), QStringLiteral("D"));
    EXPECT_TRUE(d->dirtyData());
    // The question comes up inside close(), so its answer is registered first. No leaves the
    // office unstored.
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
    d->close();
    QApplication::processEvents();
}

// In a nation that registers every postcode, an unknown one opens the postcode list: the choice
// brings its town and dialling codes, cancelling leaves the town empty.
TEST_F(SteuerTabellen, AnUnregisteredPostcodeOfANationWithARegisterIsChosenFromTheList)
{
    {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(it);
        n.GetPB()->Curr();
        n.SInt_Telefonvorwahl(QStringLiteral("+39"));
        // This flag makes the difference to nation A in the test of the postcodes above, where an
        // unregistered postcode opens no list.
        n.fPlz_zwingend_anlegen = true;
        n.GetPB()->Update();
        ASSERT_EQ(n.GetPB()->status(), 0);
        TBasePostleitzahl p;
        p.Init();
        p.fNation_ID = it;
        p.SNation_Code(QStringLiteral("I"));
        p.SPlz(QStringLiteral("00199"));
        p.SOrt(QStringLiteral("Roma"));
        p.STelefon_Vorwahl(QStringLiteral("06"));
        p.GetPB()->Insert();
        ASSERT_EQ(p.GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmFinanzamtB>("miStammdatenTabellenallgemeinFinanzaemter");
    ASSERT_NE(b, nullptr);
    // 0019 is typed while only 00199 is registered. Return in the list replaces the postcode and
    // brings Roma and "+39 (06)"; Escape leaves 0019 as typed, with town and phone empty. Both
    // rounds end unsaved, so the second one starts without an office from the first.
    for (const bool waehlen : {true, false}) {
        SCOPED_TRACE(waehlen ? "chosen" : "cancelled");
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmFinanzamtD>(b);
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edNation->edit, QStringLiteral("I"));
        ui.services.ExpectModal("fmPlzB", [waehlen](TFormBase* f) {
            auto* liste = static_cast<TFormCustomBrowse*>(f);
            QApplication::setActiveWindow(liste);
            QApplication::processEvents();
            QTest::keyClick(liste->lvData, waehlen ? Qt::Key_Return : Qt::Key_Escape);
        });
        // Leaving the field is what opens the list, so the whole choice takes place within this
        // call and its result can be checked right after it.
        FeldTippe(d->edPlz, QStringLiteral("0019"));
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edPlz->text(), waehlen ? QStringLiteral("00199") : QStringLiteral("0019"));
        EXPECT_EQ(d->edOrt->text(), waehlen ? QStringLiteral("Roma") : QString());
        EXPECT_EQ(d->edTelefon->text(), waehlen ? QStringLiteral("+39 (06)") : QString());
        ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
        d->close();
        QApplication::processEvents();
    }
}

} // namespace
