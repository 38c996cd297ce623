// The further fields of the address dialog opened from the address list: the name line shown,
// the mass-mailing permission, register data and the post box with its postcode completion.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseB.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FBank.h"
#include "app/printing/ListenDruck.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "app/services/FSystemInfoD.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "tests/RecordingDesktop.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/ProfileMgr.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

namespace {

// Drives the address dialog by keyboard through the address list and checks both what the dialog
// shows and what is stored afterwards. The fixture opens a new address, types into fields, saves,
// and answers the postcode list; the tests then read the address or its customer or vendor role
// back from the tables. Dialogs and messages are answered by expectations that must be queued
// before the keystroke that raises them, and a pending count of zero proves they were used. Tests
// that change rights, launchers or the administrator switch put those globals back through guards.
class AdresseDetail : public adrtest::AdressenFenster {
protected:
    // The postcode list's first row, chosen with Home and Enter; Escape leaves the list unchosen.
    static void PlzListeBedienen(TFormBase* f, bool waehlen)
    {
        // The cast is unchecked, so this may only be handed a form derived from TFormCustomBrowse;
        // the tests use it for "fmPlzB" alone.
        auto* b = static_cast<TFormCustomBrowse*>(f);
        QApplication::setActiveWindow(b);
        QApplication::processEvents();
        if (!waehlen) {
            QTest::keyClick(b->lvData, Qt::Key_Escape);
            return;
        }
        // Home comes first so that Return takes the first row whatever row the list has marked on
        // opening.
        Taste(b->lvData, Qt::Key_Home);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    }
    // Rights are looked up for user 7 while it lives.
    struct MitRechten {
        // Member initialisers run before the constructor body, so the old ids are saved before
        // both globals become 7. The destructor restores them even when an ASSERT leaves the test
        // early.
        int altRechte = RightsUserID, altBenutzer = CurrentUserID;
        MitRechten() { RightsUserID = CurrentUserID = 7; }
        ~MitRechten()
        {
            RightsUserID = altRechte;
            CurrentUserID = altBenutzer;
        }
    };
    // Opens the address list by its menu command and presses Insert there to get an empty dialog.
    // The result is null when the list does not open, hence the ASSERT_NE with which each test
    // begins its use of the pointer.
    TfmAdresseD* Neu()
    {
        auto* b = Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
        if (!b)
            return nullptr;
        Taste(b->lvData, Qt::Key_Insert);
        return Detail<TfmAdresseD>(b);
    }
    // A customer is saved with its currency: the stored one of the address gets the first.
    static void mitWaehrung(int32_t adresse)
    {
        TBaseWaehrung w;
        w.GetPB()->First();
        auto k = rolle<TKunde>(adresse);
        ASSERT_TRUE(k);
        k->fWaehrung_1_ID = w.fID;
        k->GetPB()->Update();
    }
    // Puts the focus on a fixed field, confirms with OK and lets queued events run, so that checks
    // on the next line see the finished outcome. It does not report whether the save went through;
    // tests find that out with adresseVon or by comparing bestand().
    static void Speichern(TfmAdresseD* d)
    {
        Fokus(d->edMatchcode);
        Ok();
        QApplication::processEvents();
    }
};

// The post box has a nation of its own that follows the address's nation until a post box postcode
// is entered. The test therefore checks the nation once before and once after 1010 is typed, then
// saves and reads the record back.
TEST_F(AdresseDetail, TheRegisterDataThePostBoxAndTheNameShownAreSaved)
{
    wien();
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    QApplication::setActiveWindow(d);
    FeldTippe(d->edMatchcode, QStringLiteral("POST"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Post GmbH"));
    FeldTippe(d->edFirmenname2, QStringLiteral("Filiale Mitte"));
    EXPECT_TRUE(d->rbAnzeigeFirmenname1->isChecked()) << "the first line by default";
    EXPECT_TRUE(d->edMassenaussendung->isChecked()) << "the client's default";
    // Space moves both controls away from their defaults, so the stored values 2 and false checked
    // below cannot come from an untouched dialog.
    Taste(d->rbAnzeigeFirmenname2, Qt::Key_Space);
    Taste(d->edMassenaussendung, Qt::Key_Space);
    FeldTippe(d->edNation->edit, QStringLiteral("at"));
    EXPECT_EQ(d->edNationPostfach->edit->text(), QStringLiteral("AT")) << "the post box lies in the address's nation";
    EXPECT_EQ(d->edNationCopy->text(), QStringLiteral("AT")) << "the nation is shown before postcode and town";
    EXPECT_FALSE(d->edNationCopy->isEnabled());
    EXPECT_EQ(d->edPlz->maxLength(), 8);
    EXPECT_EQ(d->edOrt->maxLength(), 30);
    EXPECT_FALSE(d->cbDSGVOGeprueft->isVisible());
    FeldTippe(d->edGLN, QStringLiteral("9012345000004"));
    FeldTippe(d->edB2BAdressierung, QStringLiteral("b2b@post.example"));
    // Typed with two leading blanks: the field itself drops them on entry, before anything is
    // saved.
    FeldTippe(d->edFirmenbuchgericht, QStringLiteral("  HG Wien"));
    EXPECT_EQ(d->edFirmenbuchgericht->text(), QStringLiteral("HG Wien"));
    FeldTippe(d->edTelex, QStringLiteral("131234"));
    FeldTippe(d->edPostfach, QStringLiteral("Postfach 12"));
    FeldTippe(d->edPlzPostfach, QStringLiteral("1010"));
    EXPECT_EQ(d->edOrtPostfach->text(), QStringLiteral("Wien")) << "the registered town of the postcode";
    // With a postcode of its own the post box keeps its nation.
    FeldTippe(d->edNation->edit, QString());
    EXPECT_EQ(d->edNationPostfach->edit->text(), QStringLiteral("AT"));
    // The nation emptied for the check above is typed again, so the address is saved with one.
    FeldTippe(d->edNation->edit, QStringLiteral("at"));
    Speichern(d);
    const int32_t id = adresseVon(QStringLiteral("POST"));
    ASSERT_NE(id, 0);
    // The record is fetched anew by id, so the checks cover the table and not the dialog's fields.
    // The texts are trimmed because only their content matters here, not any padding.
    const auto a = StammRecordZuIDAdresse(id);
    EXPECT_EQ(int(a->fAnzeige_Firmenname), 2);
    EXPECT_FALSE(a->fMassenaussendung);
    EXPECT_EQ(a->LGLN().trimmed(), QStringLiteral("9012345000004"));
    EXPECT_EQ(a->LB2B_Adressierung().trimmed(), QStringLiteral("b2b@post.example"));
    EXPECT_EQ(a->LFirmenbuchgericht().trimmed(), QStringLiteral("HG Wien"));
    EXPECT_EQ(a->LTelex().trimmed(), QStringLiteral("131234"));
    EXPECT_EQ(a->LPostfach().trimmed(), QStringLiteral("Postfach 12"));
    EXPECT_EQ(a->LPLZ_Postfach().trimmed(), QStringLiteral("1010"));
    EXPECT_EQ(a->LOrt_Postfach().trimmed(), QStringLiteral("Wien"));
    EXPECT_EQ(int32_t(a->fNationID_Postfach), nation);
    EXPECT_EQ(a->LNationCode_Postfach().trimmed(), QStringLiteral("AT"));
    EXPECT_FALSE(TransactionActive());
}

// A new customer takes the currency and VAT nation of the nation typed; a stored one keeps both.
TEST_F(AdresseDetail, ANewCustomerFollowsTheNationsCurrencyAndAStoredOneKeepsIt)
{
    // Finds the currency with this code or inserts it with both rates at 1, and returns its id
    // either way. The test thus works whether or not the table already holds codes 1 and 2. Init
    // comes before the fields are set, as it would otherwise overwrite them.
    auto waehrungMitCode = [](int32_t code, const char* name) {
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({4});
        w.SetKeyCode(code);
        w.GetPB()->Curr();
        if (w.GetPB()->status() != 0) {
            w.Init();
            w.fCode = code;
            w.SBezeichnung(QString::fromLatin1(name));
            w.fVerkaufskurs = 1;
            w.fAnkaufskurs = 1;
            w.GetPB()->Insert();
        }
        return int32_t(w.fID);
    };
    // Changes the currency in the stored nation record, past the dialog. The nation gets EUR
    // before the customer is created and CHF after it is saved; only because the two differ can
    // the second half tell a kept currency from one taken from the nation again.
    auto nationsWaehrung = [this](int32_t waehrung) {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(nation);
        n.GetPB()->Curr();
        n.fWaehrung_ID = waehrung;
        n.GetPB()->Update();
    };
    const int32_t eur = waehrungMitCode(1, "EUR"), chf = waehrungMitCode(2, "CHF");
    nationsWaehrung(eur);
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    QApplication::setActiveWindow(d);
    // The customer role is ticked before the nation is typed, so the customer's currency and VAT
    // nation are in use when the nation's entry fills them.
    Taste(d->cbKunde, Qt::Key_Space);
    FeldTippe(d->edMatchcode, QStringLiteral("NATION"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Nation GmbH"));
    FeldTippe(d->edNation->edit, QStringLiteral("at"));
    ASSERT_NE(d->edKuWaehrung->Record(), nullptr);
    EXPECT_EQ(int32_t(static_cast<TBaseWaehrung*>(d->edKuWaehrung->Record())->fID), eur);
    EXPECT_EQ(d->edKuMwstNation->edit->text().trimmed(), QStringLiteral("AT"));
    FeldTippe(d->edKuZahlungsbed->edit, QStringLiteral("1"));
    Speichern(d);
    const int32_t id = adresseVon(QStringLiteral("NATION"));
    ASSERT_NE(id, 0);
    auto k = rolle<TKunde>(id);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(int32_t(k->fWaehrung_1_ID), eur);
    EXPECT_EQ(int32_t(k->fMwst_Nation_ID), nation);
    // Stored, the customer keeps its currency when the nation is typed again.
    nationsWaehrung(chf);
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* a = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(a);
        QApplication::processEvents();
        // Emptied first, so that "at" counts as a new entry and not as the text already standing
        // there.
        FeldTippe(a->edNation->edit, QString());
        FeldTippe(a->edNation->edit, QStringLiteral("at"));
        ASSERT_NE(a->edKuWaehrung->Record(), nullptr);
        EXPECT_EQ(int32_t(static_cast<TBaseWaehrung*>(a->edKuWaehrung->Record())->fID), eur);
        // Queued inside the running dialog, just before Escape raises the question. No discards
        // the retyped entries and leaves the stored customer as it was.
        ui.services.ExpectMessage(QStringLiteral("Änderung  speichern?"), mrNo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Zeigen runs the dialog, and with it the handler queued above, before it returns. The handler
    // must therefore be registered first, and the locals it captures by reference are still alive
    // when it runs.
    TfmAdresseD::Zeigen(id, host);
}

// Post box and address have separate nations: the row chosen with F4 sets AT and Wien for the post
// box while the address stays in DE. The dialog is then left without saving.
TEST_F(AdresseDetail, APostBoxPostcodeIsChosenFromTheListAndAForeignOneIsNotCompleted)
{
    wien();
    Nation("DE");
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("BOX"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Box GmbH"));
    FeldTippe(d->edNation->edit, QStringLiteral("de"));
    // 1010 is an Austrian postcode: in Germany it brings no town.
    FeldTippe(d->edPlzPostfach, QStringLiteral("1010"));
    EXPECT_TRUE(d->edOrtPostfach->text().isEmpty());
    // The handler is queued before F4 because the list opens while that key is being handled; the
    // pending count after it shows that the list did open.
    ui.services.ExpectModal("fmPlzB", [](TFormBase* f) { PlzListeBedienen(f, true); });
    Taste(d->edPlzPostfach, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edNationPostfach->edit->text(), QStringLiteral("AT")) << "the postcode brings its nation";
    EXPECT_EQ(d->edOrtPostfach->text(), QStringLiteral("Wien"));
    EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("DE")) << "the address stays where it is";
    // Escape on a new address asks whether to keep it; No drops the entries, so nothing is stored
    // by this test.
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
}

// The address's postcode is chosen from the list with F4 and brings its nation; in a nation that
// registers its postcodes an unknown one opens the list, and nothing chosen empties the field.
TEST_F(AdresseDetail, TheAddressPostcodeIsChosenFromTheListAndARegisteredNationTakesOnlyRegisteredOnes)
{
    wien();
    Nation("DE");
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("PLZLISTE"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Plzliste GmbH"));
    FeldTippe(d->edNation->edit, QStringLiteral("de"));
    ui.services.ExpectModal("fmPlzB", [](TFormBase* f) { PlzListeBedienen(f, true); });
    Taste(d->edPlz, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT")) << "the postcode brings its nation";
    ASSERT_NE(d->edNation->Record(), nullptr);
    EXPECT_EQ(int32_t(static_cast<TBaseNation*>(d->edNation->Record())->fID), nation) << "and the nation is looked up";
    EXPECT_EQ(d->edNationCopy->text(), QStringLiteral("AT"));
    EXPECT_EQ(d->edPlz->text(), QStringLiteral("1010"));
    EXPECT_EQ(d->edOrt->text(), QStringLiteral("Wien"));

    // The nation record changes while the dialog already shows AT. Typing DE and then AT again
    // makes the dialog look the nation up afresh, so the cases below run under the new setting.
    PlzZwingend(nation);
    FeldTippe(d->edNation->edit, QStringLiteral("de"));
    FeldTippe(d->edNation->edit, QStringLiteral("at"));
    // One typed postcode with its outcome: whether the list opens, whether a row is chosen, and
    // the postcode and town left behind. 9999 opens the list, Escape chooses nothing and both
    // fields end empty; 9998 opens it and the first row replaces the entry by 1010 Wien; 1010 is
    // registered and is completed without a list.
    struct Fall {
        const char* plz;
        bool liste, waehlen;
        const char* ergebnisPlz;
        const char* ort;
    } faelle[] = {
        {"9999", true, false, "", ""},
        {"9998", true, true, "1010", "Wien"},
        {"1010", false, false, "1010", "Wien"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.plz);
        // The town is cleared before each case, since otherwise the third could pass on the "Wien"
        // that the second left in the field.
        d->edOrt->clear();
        // Queued only where the list is due. If it failed to open, the expectation would stay
        // pending and the count below would not be zero.
        if (fall.liste)
            ui.services.ExpectModal("fmPlzB", [w = fall.waehlen](TFormBase* f) { PlzListeBedienen(f, w); });
        FeldTippe(d->edPlz, QString::fromLatin1(fall.plz));
        EXPECT_EQ(ui.services.Pending(), 0) << "the list opens exactly for an unregistered postcode";
        EXPECT_EQ(d->edPlz->text(), QString::fromLatin1(fall.ergebnisPlz));
        EXPECT_EQ(d->edOrt->text(), QString::fromLatin1(fall.ort));
    }
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
}

// The first address is inserted directly, so only the second one goes through the dialog's check.
// After the refusal the same dialog is still usable: a changed GLN is enough to save it.
TEST_F(AdresseDetail, AGLNAnotherAddressHasIsRefused)
{
    TAdresse a;
    a.Init();
    a.SMatchcode(QStringLiteral("ERSTE"));
    a.SFirmenname_1(QStringLiteral("Erste GmbH"));
    a.SGLN(QStringLiteral("9012345000004"));
    a.GetPB()->Insert();
    ASSERT_EQ(a.GetPB()->status(), 0);
    // Taken after the first address is inserted and before the dialog opens, so any difference
    // later would come from the refused save.
    const std::string vorher = bestand();
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("ZWEITE"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Zweite GmbH"));
    FeldTippe(d->edGLN, QStringLiteral("9012345000004"));
    ui.services.ExpectMessage(QStringLiteral("GLN: 9012345000004 ist bereits bei"), mrOk);
    Speichern(d);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(bestand(), vorher) << "nothing written";
    EXPECT_FALSE(TransactionActive());
    // A different number with a correct check digit. For 901234500001 the digits weighted 1 and 3
    // in turn add up to 39, which gives 1; for the first number the sum is 36, which gives 4.
    FeldTippe(d->edGLN, QStringLiteral("9012345000011"));
    Speichern(d);
    EXPECT_NE(adresseVon(QStringLiteral("ZWEITE")), 0);
}

// The field takes "department/code". The entry is looked up among the address's contact persons; a
// match is shown with its name, anything else opens their list, and leaving the list empties the
// field.
TEST_F(AdresseDetail, TheLeadingContactPersonIsTypedAsDepartmentAndCodeOfTheSavedAddress)
{
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("KONTAKT"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Kontakt GmbH"));
    // A new address is saved before its contact persons are looked up; it has none yet.
    ui.services.ExpectModal("fmAnsprechpartnerB", [](TFormBase* f) {
        auto* b = static_cast<TfmAnsprechpartnerB*>(f);
        EXPECT_NE(b->fuerAdresse(), nullptr) << "only the address's contact persons";
        QApplication::setActiveWindow(b);
        QTest::keyClick(b->lvData, Qt::Key_Escape);
    });
    // Leaving this field saves the new address, because contact persons belong to an address id.
    // Its list is still empty, so Escape is the only answer the handler gives.
    FeldTippe(d->edFAnsprechpartner->edit, QStringLiteral("0/1"));
    EXPECT_EQ(ui.services.Pending(), 0);
    const int32_t adresse = adresseVon(QStringLiteral("KONTAKT"));
    ASSERT_NE(adresse, 0) << "saved first";
    EXPECT_TRUE(d->edFAnsprechpartner->edit->text().isEmpty()) << "nothing chosen";
    int32_t ids[2] = {};
    int i = 0;
    // Inserted directly, both in department 2, with codes counted up from 1: Berger becomes 2/1
    // with its id in ids[0], Novak 2/2 with its id in ids[1].
    for (const char* name : {"Berger", "Novak"}) {
        TAnsprechpartner p;
        p.Init();
        p.fAdresse_ID = adresse;
        p.fAbteilung_Code = 2;
        p.fCode = ++i;
        p.SNachname(QString::fromLatin1(name));
        p.GetPB()->Insert();
        ids[i - 1] = p.fID;
    }
    FeldTippe(d->edFAnsprechpartner->edit, QStringLiteral("2/2"));
    EXPECT_EQ(d->edFAnsprechpartner->edit->text(), QStringLiteral("2/2"));
    EXPECT_TRUE(d->edFAnsprechpartner->beschreibung->text().contains(QStringLiteral("Novak")));
    // Without a department the first contact person of the address is offered.
    ui.services.ExpectModal("fmAnsprechpartnerB", [](TFormBase* f) {
        auto* b = static_cast<TfmAnsprechpartnerB*>(f);
        QApplication::setActiveWindow(b);
        QApplication::processEvents();
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    // No department before the slash, so nothing matches and the list opens. Return takes the row
    // marked on opening, which is Berger, and 2/1 replaces both the entry and the earlier choice
    // of Novak.
    FeldTippe(d->edFAnsprechpartner->edit, QStringLiteral("/9"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edFAnsprechpartner->edit->text(), QStringLiteral("2/1"));
    Speichern(d);
    // The last choice is what gets stored: ids[0] is Berger, although 2/2 had been accepted
    // before.
    EXPECT_EQ(int32_t(StammRecordZuIDAdresse(adresse)->fFuehrendAnsprechp_ID), ids[0]);
}

// "Wählen...", "Senden..." and "Anzeigen..." follow their fields only as far as the user's
// rights let them: a button the rights disable stays disabled whatever is typed.
TEST_F(AdresseDetail, TheFieldButtonsStayDisabledWhereTheUsersRightsDisableThem)
{
    // Created before the dialog is opened and kept to the end of the test. It needs a name: an
    // unnamed temporary would restore the old ids at the end of this very statement.
    const MitRechten rechte;
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("RECHTE"));
    struct Fall {
        QLineEdit* feld;
        QPushButton* knopf;
        const char* text;
    };
    // Each field is paired with the button it controls and a text that would enable it. The steps
    // separate the two conditions: text with the right denied, no text with the right free, and
    // text with the right free. Only the last enables the button.
    for (Fall f : {Fall {d->edTelefon1, d->nbWaehlen, "+43 1 234"}, Fall {d->edEMail, d->nbSenden, "a@b.example"},
                   Fall {d->edHomepage, d->nbAnzeigen, "www.b.example"}}) {
        SCOPED_TRACE(f.knopf->objectName().toStdString());
        d->AddRight(f.knopf, crDisabled);
        FeldTippe(f.feld, QString::fromLatin1(f.text));
        EXPECT_FALSE(f.knopf->isEnabled()) << "the right keeps it disabled";
        // Lifting the restriction is followed by a new entry each time, since the button's state
        // is checked as the result of typing, not of the change of rights.
        d->AddRight(f.knopf, crNone);
        FeldTippe(f.feld, QString());
        EXPECT_FALSE(f.knopf->isEnabled()) << "an empty field";
        FeldTippe(f.feld, QString::fromLatin1(f.text));
        EXPECT_TRUE(f.knopf->isEnabled()) << "without the restriction the field decides";
    }
    FeldTippe(d->edTelefon2, QStringLiteral("+43 1 567"));
    EXPECT_TRUE(d->nbWaehlen2->isEnabled()) << "the other number's button has no restriction";
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
}

// The credit-insurance fields follow their box only as far as the user's rights let them.
TEST_F(AdresseDetail, TheCreditInsuranceFieldsStayDisabledWhereTheUsersRightsDisableThem)
{
    const MitRechten rechte;
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("KVRECHTE"));
    Taste(d->cbKunde, Qt::Key_Space);
    // The insurance page is brought to the front first, so that its controls are shown when the
    // keys reach them.
    d->pcAdresse->setCurrentWidget(d->tsKuVersicherung);
    QApplication::processEvents();
    d->AddRight(d->edKuKVNummer, crDisabled);
    Taste(d->cbKuKreditversicherung, Qt::Key_Space);
    ASSERT_TRUE(d->cbKuKreditversicherung->isChecked());
    EXPECT_FALSE(d->edKuKVNummer->isEnabled()) << "the right keeps it disabled";
    EXPECT_TRUE(d->edKuKVSelbstbehalt->isEnabled()) << "the others follow the box";
    // The box is cleared and, once the restriction is gone, ticked again, because the fields are
    // set when the box changes. That second tick is what enables the number field.
    Taste(d->cbKuKreditversicherung, Qt::Key_Space);
    EXPECT_FALSE(d->edKuKVSelbstbehalt->isEnabled());
    d->AddRight(d->edKuKVNummer, crNone);
    Taste(d->cbKuKreditversicherung, Qt::Key_Space);
    EXPECT_TRUE(d->edKuKVNummer->isEnabled()) << "without the restriction the box decides";
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
}

// Two global hooks are replaced: the desktop launcher, through which mail goes, and the function
// that opens web addresses. The test records what would be started, and no program of the desktop
// is involved.
TEST_F(AdresseDetail, TheMailGoesToTheMailProgramAndOnlyAWebHomepageToTheBrowser)
{
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
    QList<QUrl> geoeffnet;
    const auto oeffnenVorher = FSystemInfoD::AdresseOeffnen;
    // Records the address and returns true, so that the caller sees a successful opening.
    FSystemInfoD::AdresseOeffnen = [&geoeffnet](const QUrl& u) {
        geoeffnet << u;
        return true;
    };
    // Restores both hooks on every way out, including a failed ASSERT. It is declared after the
    // recorder and the list, so it runs before they are destroyed and no hook is left pointing to
    // a dead object.
    const auto zurueck = qScopeGuard([&] {
        SetDesktopLauncher(vorher);
        FSystemInfoD::AdresseOeffnen = oeffnenVorher;
    });
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("WEB"));
    EXPECT_FALSE(d->nbSenden->isEnabled());
    EXPECT_FALSE(d->nbAnzeigen->isEnabled());
    FeldTippe(d->edEMail, QStringLiteral("office@web.example"));
    ASSERT_TRUE(d->nbSenden->isEnabled());
    Taste(d->nbSenden, Qt::Key_Space);
    // A recorded call starts with the program name, followed by its arguments; the typed mail
    // address must be among them.
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0].first(), QStringLiteral("xdg-email"));
    EXPECT_TRUE(desktop.calls[0].contains(QStringLiteral("office@web.example")));
    struct Fall {
        const char *homepage, *url;
    };
    for (Fall f : {Fall {"  www.web.example", "http://www.web.example"}, Fall {"https://web.example/shop", "https://web.example/shop"},
                   Fall {"file:///etc/passwd", nullptr}, Fall {"/usr/bin/xterm", nullptr}}) {
        SCOPED_TRACE(f.homepage);
        // Emptied for each case, so that a size of 1 means this homepage was opened and not an
        // earlier one.
        geoeffnet.clear();
        FeldTippe(d->edHomepage, QString::fromLatin1(f.homepage));
        if (!f.url)
            ui.services.ExpectMessage(QStringLiteral("ist keine Web-Adresse"), mrOk);
        Taste(d->nbAnzeigen, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        if (f.url) {
            ASSERT_EQ(geoeffnet.size(), 1);
            EXPECT_EQ(geoeffnet[0].toString(), QString::fromLatin1(f.url));
        } else {
            EXPECT_TRUE(geoeffnet.isEmpty());
        }
    }
    // Still only the mail from above: homepages do not go through the launcher, whether opened or
    // refused.
    EXPECT_EQ(desktop.calls.size(), 1) << "nothing else was started";
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
}

// Two conditions are checked apart: the nation RU shows the panel, and the vendor role enables its
// fields, as the vendor record is where both numbers are stored.
TEST_F(AdresseDetail, ARussianVendorKeepsItsINNAndKPPNumbers)
{
    Nation("RU");
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("MOSKAU"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Moskau OOO"));
    FeldTippe(d->edNation->edit, QStringLiteral("ru"));
    // isVisibleTo asks whether the panel would be shown within the dialog, regardless of whether
    // the dialog itself is on screen.
    EXPECT_TRUE(d->pnRussen->isVisibleTo(d));
    EXPECT_FALSE(d->edINNNummer->isEnabled()) << "no vendor to keep them";
    FeldTippe(d->edNation->edit, QStringLiteral("at"));
    EXPECT_FALSE(d->pnRussen->isVisibleTo(d));
    Taste(d->cbLieferant, Qt::Key_Space);
    FeldTippe(d->edLiWaehrung->edit, QStringLiteral("EUR"));
    FeldTippe(d->edLiZahlungsbed->edit, QStringLiteral("1"));
    // Typed again after the vendor box is ticked, so the panel is back and its fields are now
    // judged with the vendor role present.
    FeldTippe(d->edNation->edit, QStringLiteral("ru"));
    ASSERT_TRUE(d->edINNNummer->isEnabled());
    FeldTippe(d->edINNNummer, QStringLiteral("7707083893"));
    FeldTippe(d->edKPPNummer, QStringLiteral("773601001"));
    Speichern(d);
    const int32_t adresse = adresseVon(QStringLiteral("MOSKAU"));
    ASSERT_NE(adresse, 0);
    const auto l = rolle<TLieferant>(adresse);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->LINN_Nummer().trimmed(), QStringLiteral("7707083893"));
    EXPECT_EQ(l->LKPP_Nummer().trimmed(), QStringLiteral("773601001"));
}

} // namespace

namespace {

// The PDF password of documents sent to the address: an administrator types and sees it, and it
// is stored scrambled as the print run reads it; any other user sees "***" and keeps it unchanged.
TEST_F(AdresseDetail, OnlyAnAdministratorSeesAndSetsThePDFPassword)
{
    Partner(QStringLiteral("PDFKUNDE"), true);
    const int32_t id = adresseVon(QStringLiteral("PDFKUNDE"));
    ASSERT_NO_FATAL_FAILURE(mitWaehrung(id));
    anmelden();
    // Both helpers read the address anew on each call, so they show the state after the latest
    // save. The second turns the stored text back into clear text with the constants ListenDruck
    // provides.
    const auto gespeichert = [id] { return StammRecordZuIDAdresse(id)->LPDF_Passwort().trimmed(); };
    const auto klar = [&gespeichert] {
        return ListenDruck::EntschluesseleText(gespeichert(), ListenDruck::kAdressePDFStart, ListenDruck::kAdressePDFMult,
                                               ListenDruck::kAdressePDFAdd);
    };
    // The rows build on each other: what one leaves behind is what the next finds. A null text
    // means nothing is typed, an empty one clears the password. Of the 26 letters typed in the
    // third row 24 remain, ending at x. The last row shows that without a stored password another
    // user sees an empty field instead of "***".
    const struct {
        bool admin;
        const char *zeigt, *tippt, *name2, *danach;
    } faelle[] = {
        {true, "", "Geheim-123", "eins", "Geheim-123"},
        {false, "***", nullptr, "zwei", "Geheim-123"},
        {true, "Geheim-123", "abcdefghijklmnopqrstuvwxyz", "drei", "abcdefghijklmnopqrstuvwx"},
        {true, "abcdefghijklmnopqrstuvwx", "", "vier", ""},
        {false, "", nullptr, "fuenf", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name2);
        // Set before the dialog opens, because the handler already expects the field's state and
        // text to match the user on entry.
        systemInfo->Benutzer()->fAdministrator = f.admin;
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* fb) {
            auto* d = static_cast<TfmAdresseD*>(fb);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            d->pcAdresse->setCurrentWidget(d->tsAdresseDetail);
            EXPECT_EQ(d->edPDFPassword->isEnabled(), f.admin);
            EXPECT_EQ(d->edPDFPassword->text(), QString::fromLatin1(f.zeigt));
            if (f.tippt)
                FeldTippe(d->edPDFPassword, QString::fromLatin1(f.tippt));
            // A different second name line in each pass makes sure there is a change to save. For
            // the other user this also proves that saving does not write the displayed "***" back
            // as the password.
            FeldTippe(d->edFirmenname2, QString::fromLatin1(f.name2));
            Ok();
        });
        TfmAdresseD::Zeigen(id, host);
        EXPECT_EQ(StammRecordZuIDAdresse(id)->LFirmenname_2().trimmed(), QString::fromLatin1(f.name2)) << "saved";
        EXPECT_EQ(klar(), QString::fromLatin1(f.danach));
        EXPECT_LE(gespeichert().size(), 34) << "fits the stored field";
        // An empty password has no clear text to compare with, so that case is left out.
        if (*f.danach)
            EXPECT_NE(gespeichert(), QString::fromLatin1(f.danach)) << "never in clear";
    }
}

// The customer's contact person for invoices ("AP für RE:") is one of its address's contact
// persons, typed as department and code like the leading one; another address's is not found.
TEST_F(AdresseDetail, TheInvoiceContactOfACustomerIsOneOfItsOwnContactPersons)
{
    Partner(QStringLiteral("REAP"), true);
    Partner(QStringLiteral("FREMD"), true);
    const int32_t adresse = adresseVon(QStringLiteral("REAP"));
    ASSERT_NO_FATAL_FAILURE(mitWaehrung(adresse));
    // Inserts a contact person in department 2 for the given address and returns its id. EXPECT is
    // used because a function that returns a value cannot contain an ASSERT.
    const auto person = [](int32_t an, int code, const char* name) {
        TAnsprechpartner p;
        p.Init();
        p.fAdresse_ID = an;
        p.fAbteilung_Code = 2;
        p.fCode = code;
        p.SNachname(QString::fromLatin1(name));
        p.GetPB()->Insert();
        EXPECT_EQ(p.GetPB()->status(), 0);
        return int32_t(p.fID);
    };
    const int32_t berger = person(adresse, 1, "Berger");
    const int32_t novak = person(adresse, 2, "Novak");
    // Code 3 exists only at the other address. "2/3" therefore names a real contact person, but
    // not one of this customer, and the list offered must hold two rows and not three.
    person(adresseVon(QStringLiteral("FREMD")), 3, "Fremd");
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        d->pcAdresse->setCurrentWidget(d->tsKuDetail1);
        ASSERT_TRUE(d->edKuReAnsprechpartner->edit->isVisible());
        FeldTippe(d->edKuReAnsprechpartner->edit, QStringLiteral("2/2"));
        EXPECT_TRUE(d->edKuReAnsprechpartner->beschreibung->text().contains(QStringLiteral("Novak")));
        // Another address's code: the list of this address's contact persons is offered.
        ui.services.ExpectModal("fmAnsprechpartnerB", [](TFormBase* bf) {
            auto* b = static_cast<TfmAnsprechpartnerB*>(bf);
            EXPECT_NE(b->fuerAdresse(), nullptr) << "only the address's contact persons";
            EXPECT_EQ(b->lvData->topLevelItemCount(), 2);
            QApplication::setActiveWindow(b);
            QApplication::processEvents();
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        // The list opens while this entry is being left. Return takes the row marked on opening,
        // so 2/1 replaces both the refused 2/3 and the Novak accepted before.
        FeldTippe(d->edKuReAnsprechpartner->edit, QStringLiteral("2/3"));
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edKuReAnsprechpartner->edit->text(), QStringLiteral("2/1"));
        QApplication::setActiveWindow(d);
        // The list had taken over the active window. The dialog is activated again and OK is
        // pressed with the focus in the contact field itself, so the chosen person must survive
        // being left once more.
        d->edKuReAnsprechpartner->edit->setFocus();
        Ok();
    });
    TfmAdresseD::Zeigen(adresse, host);
    EXPECT_EQ(ui.services.Pending(), 0);
    auto k = rolle<TKunde>(adresse);
    ASSERT_TRUE(k);
    EXPECT_EQ(int32_t(k->fRechnungAnsprechp_ID), berger);
    // Makes sure the check above can tell the last choice from the earlier one.
    EXPECT_NE(berger, novak);
    ui.services.ExpectModal("fmAdresseD", [](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        EXPECT_EQ(d->edKuReAnsprechpartner->edit->text(), QStringLiteral("2/1")) << "shown as stored";
        EXPECT_TRUE(d->edKuReAnsprechpartner->beschreibung->text().contains(QStringLiteral("Berger")));
        QApplication::setActiveWindow(d);
        // Nothing was changed in this second showing, so Escape is expected to close the dialog
        // without a question and no message is queued.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(adresse, host);
}

// A number typed by the administration that a live address has is refused; one of an address
// flagged deleted offers to reactivate that address: No keeps the entries, Yes shows the stored
// address with its flag cleared, and OK stores it active again, without a second address.
TEST_F(AdresseDetail, TheNumberOfAFlaggedAddressOffersToReactivateItAndALiveOneIsRefused)
{
    // Set up before the switch is turned on, so it is turned off again even when an ASSERT ends
    // the test early.
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    // Inserts an address directly and returns its id. One parameter sets both the deleted and the
    // duplicate flag, so the flagged address later shows that reactivating clears the first and
    // keeps the second.
    const auto adresse = [](const char* nummer, const char* matchcode, bool geloescht) {
        TAdresse a;
        a.Init();
        a.SNummer(QString::fromLatin1(nummer));
        a.SMatchcode(QString::fromLatin1(matchcode));
        a.SFirmenname_1(QString::fromLatin1(matchcode) + QStringLiteral(" GmbH"));
        a.fGeloescht = geloescht;
        a.fDublette = geloescht;
        a.GetPB()->Insert();
        EXPECT_EQ(a.GetPB()->status(), 0);
        return int32_t(a.fID);
    };
    const int32_t alt = adresse("A-1", "ALT", true);
    adresse("B-1", "LEBT", false);
    // Turned on before the dialog is opened, since the number field must be open for typing there.
    InternerAdmin = true;
    const std::string vorher = bestand();
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->cbDublette->isHidden());
    EXPECT_FALSE(d->cbDublette->isEnabled());
    QApplication::setActiveWindow(d);
    FeldTippe(d->edMatchcode, QStringLiteral("NEU"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Neu GmbH"));
    ASSERT_TRUE(d->edNummer->isEnabled());
    FeldTippe(d->edNummer, QStringLiteral("B-1"));
    // The message names the address that holds the number, not the one typed.
    ui.services.ExpectMessage(QStringLiteral("Adresse 'B-1' 'LEBT' existiert bereits."), mrOk);
    Speichern(d);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(bestand(), vorher) << "nothing written";
    // This question names the typed number with the typed matchcode: 'A-1' belongs to ALT, yet the
    // text says 'NEU'. The refusal above names the stored address instead.
    const QString frage = QStringLiteral("'A-1' 'NEU' ist bereits vorhanden, aber als gelöscht gekennzeichnet.\r\nReaktivieren?");
    FeldTippe(d->edNummer, QStringLiteral("A-1"));
    ui.services.ExpectMessage(frage, mrNo);
    Speichern(d);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->mode(), dmNew);
    EXPECT_EQ(d->edFirmenname1->text(), QStringLiteral("Neu GmbH")) << "the entries stay";
    EXPECT_EQ(bestand(), vorher);
    EXPECT_FALSE(TransactionActive());
    ui.services.ExpectMessage(frage, mrYes);
    // After Yes the same form stays open but changes from a new address to the stored one: the
    // entries for NEU give way to ALT. Up to here the flag is cleared in the dialog only; the next
    // save writes it.
    Speichern(d);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->mode(), dmChange);
    EXPECT_EQ(d->edMatchcode->text().trimmed(), QStringLiteral("ALT"));
    EXPECT_EQ(d->edFirmenname1->text().trimmed(), QStringLiteral("ALT GmbH"));
    EXPECT_TRUE(d->cbGeloescht->isVisible());
    EXPECT_FALSE(d->cbGeloescht->isChecked());
    EXPECT_TRUE(d->cbDublette->isChecked()) << "shown as stored";
    EXPECT_FALSE(TransactionActive());
    Speichern(d);
    EXPECT_FALSE(TransactionActive());
    const auto a = StammRecordZuIDAdresse(alt);
    EXPECT_FALSE(a->fGeloescht) << "active again";
    EXPECT_TRUE(a->fDublette) << "kept";
    EXPECT_EQ(a->LNummer().trimmed(), QStringLiteral("A-1"));
    // Equal to the state before although the deleted flag has changed, so this comparison cannot
    // replace the checks of the two flags above.
    EXPECT_EQ(bestand(), vorher) << "no second address";
    EXPECT_EQ(adresseVon(QStringLiteral("NEU")), 0);
}

} // namespace

