// The VAT-id fields of the address dialog, opened from the customer list of the main menu and
// worked with keys: a number typed in an EU nation becomes a VAT-id record of the address when
// the role is saved (without separators, the one-stop-shop numbers with their kinds), a stored
// VAT id in change mode is only chosen, the fields mirror each other while typing, and a number
// of separators only refuses the save with nothing written.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseB.h"
#include "app/addresses/FAdresseD.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"
#include "datamodel/records/DMandantKlAdresseBank.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace {

using adrtest::AdressenFenster;

// Drives the customer, vendor and delivery-address pages of one address dialog and checks the
// outcome twice: in the widgets while the dialog is open, and in records read back after the save.
// A test usually lets neuerKunde() open and fill a dialog, types the VAT id, moves the focus to
// another field and calls Ok(). adresseVon() then finds the address by its matchcode, so a
// matchcode has to be unique within a test. uids() and rolle() read the stored rows from there.
// Messages and modal dialogs are announced to ui.services before the key or click that raises
// them, and Pending() == 0 afterwards proves that they came.
class AdresseUID : public AdressenFenster {
protected:
    // A new customer from the customer list, filled up to its VAT id.
    TfmAdresseD* neuerKunde(TfmKundeB*& b, const QString& matchcode)
    {
        // The list goes back through the reference because a test needs it again to reopen the
        // saved customer with Return. The function returns null if the list or the dialog did not
        // open, so callers assert on the result before using it. Nothing is saved here: currency
        // and payment terms are filled so that a later Ok() is not refused for them, and the VAT
        // id stays empty.
        b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
        if (!b)
            return nullptr;
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmAdresseD>(b);
        if (!d)
            return nullptr;
        FeldTippe(d->edMatchcode, matchcode);
        FeldTippe(d->edFirmenname1, matchcode + QStringLiteral(" GmbH"));
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        d->pcAdresse->setCurrentWidget(d->tsKundenAdresse);
        FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
        FeldTippe(d->edKuZahlungsbed->edit, QStringLiteral("1"));
        return d;
    }
    static std::vector<std::unique_ptr<TAdresseUIDNR>> uids(int32_t adresseID)
    {
        // Walks the whole table and filters by address, ending at the first status other than 0.
        // The one record object u is refilled by each Next(), so a hit is kept as a copy, which
        // the returned vector owns.
        std::vector<std::unique_ptr<TAdresseUIDNR>> v;
        TAdresseUIDNR u;
        u.GetPB()->SetStatusFilter({9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            if (u.fAdresse_ID == adresseID)
                v.emplace_back(static_cast<TAdresseUIDNR*>(u.CreateCopy()));
        return v;
    }
    // A nation outside the EU, which the test data do not hold.
    static void schweizAnlegen()
    {
        // Runs before the dialog is opened, so that the nation exists when "ch" is typed. fEU_Land
        // = false is what the tests depend on: it makes the VAT field refuse typing.
        TBaseNation ch;
        ch.Init();
        ch.SCode(QStringLiteral("CH"));
        ch.SISO_Code(QStringLiteral("CH"));
        ch.fEU_Land = false;
        ch.fAktiv = true;
        ch.GetPB()->Insert();
    }
    static bool tippbar(TStammVerweis* v) { return TfmAdresseD::UIDTippbar(v); }
    // Closes a dialog with unsaved input without saving it.
    void verwerfen(TfmAdresseD* d)
    {
        // The answer "no" to the question about the new record has to be queued before Escape,
        // because the question comes up while the key is handled. The Pending() check fails if the
        // dialog closed without asking, which would mean that it held no unsaved input.
        ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
};

// Follows one number through its whole life: typed, stored, linked from the customer and shown
// again. The second half needs the saved record, because a field that took typing for the new
// customer must refuse it once a VAT id is stored.
TEST_F(AdresseUID, ATypedNumberIsStoredWithoutSeparatorsAndOnlyChosenOnceStored)
{
    TfmKundeB* b = nullptr;
    auto* d = neuerKunde(b, QStringLiteral("UIDKUNDE"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(tippbar(d->edKUUIDNummer)) << "a new customer in an EU nation takes a typed number";
    // Typing raises the letters to upper case at once but keeps the separators: "atu 123.456/78"
    // shows as "ATU 123.456/78". The space, the dot and the slash go only with the save, which
    // leaves "ATU12345678" in the record.
    FeldTippe(d->edKUUIDNummer->edit, QStringLiteral("atu 123.456/78"));
    EXPECT_EQ(d->edKUUIDNummer->edit->text(), QStringLiteral("ATU 123.456/78"));
    EXPECT_FALSE(d->lbKUUIDPruefung->text().isEmpty()) << "the check state follows the typing";
    Fokus(d->edFirmenname1);
    Ok();
    QApplication::processEvents();
    const int32_t id = adresseVon(QStringLiteral("UIDKUNDE"));
    ASSERT_NE(id, 0);
    auto liste = uids(id);
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0]->LUID_Nummer().trimmed(), QStringLiteral("ATU12345678"));
    // The record takes the nation of the address and, with no kind entered in the dialog, the
    // customer kind for deliveries of goods.
    EXPECT_EQ(int32_t(liste[0]->fNation_ID), nation);
    EXPECT_EQ(liste[0]->LKunde_Lieferart_Nr(), lkWarenlieferung);
    auto k = rolle<TKunde>(id);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(int32_t(k->fAdresse_UIDNR_ID), int32_t(liste[0]->fID)) << "the customer refers to its VAT id";
    EXPECT_FALSE(TransactionActive());

    // Opened again for a change: the stored VAT id is shown and can only be chosen; a company.
    QApplication::processEvents();
    Fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_Return);
    auto* c = Detail<TfmAdresseD>(b);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->edKUUIDNummer->edit->text(), QStringLiteral("ATU12345678"));
    EXPECT_FALSE(tippbar(c->edKUUIDNummer));
    // Nobody chose "company" in this test; the VAT id implies it. Both radio buttons are locked,
    // so the customer cannot be turned private while the number is attached.
    EXPECT_TRUE(c->rbKuFirma->isChecked());
    EXPECT_FALSE(c->rbKuFirma->isEnabled());
    EXPECT_FALSE(c->rbKuPrivat->isEnabled());
}

// A VAT id chosen from the list that another user deleted meanwhile is not taken: the field is
// emptied and the customer keeps no VAT id, and the save goes through.
TEST_F(AdresseUID, AChosenVatIdDeletedMeanwhileEmptiesTheField)
{
    TfmKundeB* b = nullptr;
    auto* d = neuerKunde(b, QStringLiteral("UIDWEG"));
    ASSERT_NE(d, nullptr);
    // The number is typed and saved first, because the list can only offer a stored record. After
    // reopening, the field is in the state where a number can be chosen but not typed.
    FeldTippe(d->edKUUIDNummer->edit, QStringLiteral("ATU11223344"));
    Fokus(d->edFirmenname1);
    Ok();
    QApplication::processEvents();
    const int32_t id = adresseVon(QStringLiteral("UIDWEG"));
    ASSERT_NE(id, 0);
    ASSERT_EQ(uids(id).size(), 1u);
    Fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_Return);
    auto* c = Detail<TfmAdresseD>(b);
    ASSERT_NE(c, nullptr);
    c->pcAdresse->setCurrentWidget(c->tsKundenAdresse);
    ASSERT_EQ(c->edKUUIDNummer->edit->text(), QStringLiteral("ATU11223344"));
    ASSERT_FALSE(tippbar(c->edKUUIDNummer)) << "a stored VAT id is only chosen";
    // The handler runs inside the mouse click further down, while the list is open, so it has to
    // be registered before that click. An ASSERT in it leaves only the lambda, not the test; the
    // checks after the click then show that the choice did not happen.
    ui.services.ExpectModal("fmAdresseUidnrB", [id](TFormBase* f) {
        auto* u = static_cast<TFormCustomBrowse*>(f);
        QApplication::setActiveWindow(u);
        QApplication::processEvents();
        ASSERT_EQ(u->lvData->topLevelItemCount(), 1);
        // Another user deletes the number while the list shows it.
        TAdresseUIDNR weg;
        weg.GetPB()->SetStatusFilter({4});
        // uids() returns a temporary vector that owns its copies. It lives until the end of this
        // statement, so the ID is still readable when the key is set. Curr() then reads the
        // record, which Remove() deletes.
        weg.SetKeyID(static_cast<TBaseAdresseUIDNR*>(uids(id).front().get())->fID);
        weg.GetPB()->Curr();
        ASSERT_EQ(weg.GetPB()->status(), 0);
        weg.GetPB()->Remove();
        ASSERT_EQ(weg.GetPB()->status(), 0);
        // The list was filled before the deletion and is not refreshed, so Return picks a row
        // whose record is gone. That is the moment under test: the dialog has to notice it when it
        // takes over the choice.
        u->lvData->setFocus();
        QTest::keyClick(u->lvData, Qt::Key_Return);
    });
    // The field takes no typing: its list button chooses.
    auto* knopf = c->edKUUIDNummer->edit->findChild<QToolButton*>();
    ASSERT_NE(knopf, nullptr);
    ASSERT_TRUE(knopf->isEnabled()) << "the choice stays open";
    QTest::mouseClick(knopf, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Three places must agree before the save: the text shown, the record held by the field and
    // the reference in the customer. A leftover ID in the customer would be written as a reference
    // to a deleted record.
    EXPECT_TRUE(c->edKUUIDNummer->edit->text().isEmpty()) << "the deleted number is not shown";
    EXPECT_EQ(c->edKUUIDNummer->Record(), nullptr);
    EXPECT_EQ(int32_t(c->GetKunde()->fAdresse_UIDNR_ID), 0) << "the customer keeps no VAT id";
    Fokus(c->edFirmenname1);
    Ok();
    QApplication::processEvents();
    auto k = rolle<TKunde>(id);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(int32_t(k->fAdresse_UIDNR_ID), 0) << "saved without the deleted VAT id";
    // The save must not bring the number back either: the address ends without any VAT-id record.
    EXPECT_TRUE(uids(id).empty());
}

// Runs both pseudo numbers through the same steps, each with a customer of its own. The matchcodes
// become "OSSMOSS" and "OSSEUOSS", so adresseVon() cannot find the customer of the other round.
TEST_F(AdresseUID, TheOneStopShopNumbersTakeTheirKindsAndLeaveTheCustomerPrivate)
{
    const struct {
        const char* nummer;
        TKUUIDLieferart kunde;
        TLIUIDLieferart lieferant;
    } faelle[] = {{"MOSS", lkReverseCharge, llEmpfaenger}, {"EUOSS", lkWarenlieferung, llErwerb}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nummer);
        const QString mc = QStringLiteral("OSS") + QString::fromLatin1(f.nummer);
        TfmKundeB* b = nullptr;
        auto* d = neuerKunde(b, mc);
        ASSERT_NE(d, nullptr);
        d->pcAdresse->setCurrentWidget(d->tsKuDetail2);
        // "Company" is chosen on purpose before the number is typed. The expectation at the end,
        // that the customer is private, therefore proves that the pseudo number overrides the
        // choice and does not merely keep a default.
        Taste(d->rbKuFirma, Qt::Key_Space);
        EXPECT_TRUE(d->rbKuFirma->isChecked());
        d->pcAdresse->setCurrentWidget(d->tsKundenAdresse);
        FeldTippe(d->edKUUIDNummer->edit, QString::fromLatin1(f.nummer));
        EXPECT_TRUE(d->lbKUUIDPruefung->text().isEmpty()) << "a pseudo number has no check state";
        Fokus(d->edFirmenname1);
        Ok();
        QApplication::processEvents();
        const int32_t id = adresseVon(mc);
        ASSERT_NE(id, 0);
        auto liste = uids(id);
        ASSERT_EQ(liste.size(), 1u);
        EXPECT_EQ(liste[0]->LKunde_Lieferart_Nr(), f.kunde);
        EXPECT_EQ(liste[0]->LLieferant_Lieferart_Nr(), f.lieferant);
        auto k = rolle<TKunde>(id);
        ASSERT_NE(k, nullptr);
        EXPECT_FALSE(bool(k->fIstFirma)) << "a private customer abroad";
    }
}

// The input "-/. " is not empty as text, but nothing is left of it once the separators are
// removed. The message quotes it trimmed, as "(-/.)".
TEST_F(AdresseUID, ANumberOfSeparatorsOnlyRefusesTheSaveWithNothingWritten)
{
    TfmKundeB* b = nullptr;
    auto* d = neuerKunde(b, QStringLiteral("LEER"));
    ASSERT_NE(d, nullptr);
    // The snapshot is taken after the dialog is filled and before the save. Comparing the whole
    // text afterwards also catches a stray address, customer or account, not just a VAT id.
    const std::string vorher = bestand();
    FeldTippe(d->edKUUIDNummer->edit, QStringLiteral("-/. "));
    ui.services.ExpectMessage(QStringLiteral("Ungültige bzw. leere UID-Nummer (-/.) kann nicht gespeichert werden!"), mrOk);
    Fokus(d->edFirmenname1);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(bestand(), vorher) << "nothing of the save stayed";
    EXPECT_FALSE(TransactionActive());
    // An account number shown here would mean that the dialog had taken over values from the
    // refused save. As the dialog is still open with its input, it has to be discarded at the end.
    EXPECT_EQ(d->edKuKtonr->text(), QStringLiteral("AUTO")) << "the customer is still new";
    verwerfen(d);
}

// Switches the nation from "at" to "ch" and back in the same dialog, so the field has to follow
// each change and not just the state at opening. The vendor is added afterwards to give the number
// a second field.
TEST_F(AdresseUID, TypingFollowsTheNationAndTheFieldsMirrorEachOther)
{
    schweizAnlegen();
    TfmKundeB* b = nullptr;
    auto* d = neuerKunde(b, QStringLiteral("SPIEGEL"));
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("ch"));
    EXPECT_FALSE(tippbar(d->edKUUIDNummer)) << "outside the EU only a stored VAT id is chosen";
    FeldTippe(d->edNation->edit, QStringLiteral("at"));
    EXPECT_TRUE(tippbar(d->edKUUIDNummer));
    // The vendor role brings required fields of its own, so currency and payment terms are filled
    // again on its side before the joint save.
    Taste(d->cbLieferant, Qt::Key_Space);
    FeldTippe(d->edLiWaehrung->edit, QStringLiteral("EUR"));
    FeldTippe(d->edLiZahlungsbed->edit, QStringLiteral("1"));
    EXPECT_TRUE(tippbar(d->edLiUidNr));
    d->pcAdresse->setCurrentWidget(d->tsKundenAdresse);
    FeldTippe(d->edKUUIDNummer->edit, QStringLiteral("ATU87654321"));
    EXPECT_EQ(d->edLiUidNr->edit->text(), QStringLiteral("ATU87654321")) << "the vendor follows the customer";
    Fokus(d->edFirmenname1);
    Ok();
    QApplication::processEvents();
    const int32_t id = adresseVon(QStringLiteral("SPIEGEL"));
    ASSERT_NE(id, 0);
    auto liste = uids(id);
    // Both fields show the same number, but it must be written once: customer and vendor refer to
    // the same record ID. Two records would let the roles drift apart at a later change.
    ASSERT_EQ(liste.size(), 1u) << "one record for both roles";
    auto k = rolle<TKunde>(id);
    auto l = rolle<TLieferant>(id);
    ASSERT_TRUE(k && l);
    EXPECT_EQ(int32_t(k->fAdresse_UIDNR_ID), int32_t(liste[0]->fID));
    EXPECT_EQ(int32_t(l->fAdresse_UIDNR_ID), int32_t(liste[0]->fID));
}

// Ticks the roles one after the other in an unsaved address. isVisibleTo(d) judges the field
// relative to the dialog, so the result does not depend on the dialog window itself being on
// screen.
TEST_F(AdresseUID, APureDeliveryAddressHasItsOwnFieldUntilItBecomesACustomer)
{
    auto* b = Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("LIEFER"));
    FeldTippe(d->edNation->edit, QStringLiteral("at"));
    EXPECT_FALSE(d->edLAUIDNummer->edit->isVisibleTo(d)) << "not a delivery address yet";
    Taste(d->cbLieferadresse, Qt::Key_Space);
    ASSERT_TRUE(d->cbLieferadresse->isChecked());
    EXPECT_TRUE(d->edLAUIDNummer->edit->isVisibleTo(d));
    d->pcAdresse->setCurrentWidget(d->tsAdresseDetail);
    FeldTippe(d->edLAUIDNummer->edit, QStringLiteral("ATU11223344"));
    // Ticking the customer does two things at once: it hides the delivery address's field and
    // hands the typed number to the customer's field, so the input is not lost with the field.
    Taste(d->cbKunde, Qt::Key_Space);
    EXPECT_FALSE(d->edLAUIDNummer->edit->isVisibleTo(d)) << "a customer keeps its VAT id on its own page";
    EXPECT_EQ(d->edKUUIDNummer->edit->text(), QStringLiteral("ATU11223344")) << "the customer takes the delivery address's";
    verwerfen(d);
}

TEST_F(AdresseUID, TheDeliveryAddressFieldStaysHiddenWhenTheUsersRightsHideIt)
{
    const int altRechte = RightsUserID, altBenutzer = CurrentUserID;
    // Both user IDs are global and are set before the dialog opens. The old values are put back at
    // the end, since later tests in the same process would otherwise run as user 7.
    RightsUserID = CurrentUserID = 7;
    auto* b = Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    // The right is added while the box is still unticked. Ticking it would normally show the
    // field, so the checks below prove that the right wins over the delivery-address rule for
    // edit, label and check state alike.
    d->AddRight(d->edLAUIDNummer->edit, crHidden);
    ASSERT_EQ(d->QueryRightByUserID(d->edLAUIDNummer->edit, CurrentUserID), crHidden) << "the right is stored";
    FeldTippe(d->edMatchcode, QStringLiteral("VERBORGEN"));
    FeldTippe(d->edNation->edit, QStringLiteral("at"));
    Taste(d->cbLieferadresse, Qt::Key_Space);
    ASSERT_TRUE(d->cbLieferadresse->isChecked());
    EXPECT_FALSE(d->edLAUIDNummer->edit->isVisibleTo(d)) << "the rights hide it also for a pure delivery address";
    EXPECT_FALSE(d->edLAUIDNummer->label->isVisibleTo(d));
    EXPECT_FALSE(d->lbLAUIDPruefung->isVisibleTo(d));
    d->AddRight(d->edLAUIDNummer->edit, crNone);
    // Lifting the right alone is not what is tested; the visibility is worked out again when the
    // box changes. Two presses untick and tick it, so it ends checked as before and the field can
    // reappear.
    Taste(d->cbLieferadresse, Qt::Key_Space);
    Taste(d->cbLieferadresse, Qt::Key_Space);
    EXPECT_TRUE(d->edLAUIDNummer->edit->isVisibleTo(d)) << "without the restriction it shows again";
    EXPECT_TRUE(d->edLAUIDNummer->label->isVisibleTo(d));
    verwerfen(d);
    RightsUserID = altRechte;
    CurrentUserID = altBenutzer;
}

TEST_F(AdresseUID, PrivateOrCompanyOfACustomerWithoutVatIdStaysAsTheUsersRightsLeaveIt)
{
    const int altRechte = RightsUserID, altBenutzer = CurrentUserID;
    RightsUserID = CurrentUserID = 7;
    schweizAnlegen();
    TfmKundeB* b = nullptr;
    auto* d = neuerKunde(b, QStringLiteral("RECHTPF"));
    ASSERT_NE(d, nullptr);
    // Just the company button is restricted. With the private button enabled after the nation
    // change, the check shows that the nation's exit did open the choice and still respected the
    // right on the other button.
    d->AddRight(d->rbKuFirma, crDisabled);
    d->pcAdresse->setCurrentWidget(d->tsAdresseDetail);
    FeldTippe(d->edNation->edit, QStringLiteral("ch"));
    EXPECT_TRUE(d->rbKuPrivat->isEnabled()) << "without a VAT id the choice is open";
    EXPECT_FALSE(d->rbKuFirma->isEnabled()) << "the nation's exit leaves a disabling right in force";
    d->AddRight(d->rbKuFirma, crNone);
    FeldTippe(d->edNation->edit, QStringLiteral("at"));
    EXPECT_TRUE(d->rbKuFirma->isEnabled()) << "without the restriction it is enabled again";
    verwerfen(d);
    RightsUserID = altRechte;
    CurrentUserID = altBenutzer;
}

TEST_F(AdresseUID, ACustomerWithoutPaymentTermsIsRefusedOnItsField)
{
    TfmKundeB* b = nullptr;
    auto* d = neuerKunde(b, QStringLiteral("OHNEZB"));
    ASSERT_NE(d, nullptr);
    // neuerKunde() has already entered "1" here, so typing the empty text clears the field again
    // and leaves the payment terms as the one thing to refuse.
    FeldTippe(d->edKuZahlungsbed->edit, QString());
    ui.services.ExpectMessage(QStringLiteral("Zahlungsbedingung darf nicht leer sein."), mrOk);
    Fokus(d->edFirmenname1);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(adresseVon(QStringLiteral("OHNEZB")), 0);
    // The focus was on the company name when Ok() was called, so finding it in the payment terms
    // proves that the refusal moved it there.
    EXPECT_EQ(QApplication::focusWidget(), d->edKuZahlungsbed->edit);
    verwerfen(d);
}

TEST_F(AdresseUID, AFailingWriteOfTheVatIdLeavesTheBooksAsTheyWere)
{
    TfmKundeB* b = nullptr;
    auto* d = neuerKunde(b, QStringLiteral("UIDFEHLER"));
    ASSERT_NE(d, nullptr);
    const std::string vorher = bestand();
    FeldTippe(d->edKUUIDNummer->edit, QStringLiteral("ATU99887766"));
    // The hook is called with the name of a write step. It throws just for "UID", so the failure
    // comes from that step of the save and the message reads "Schreibfehler bei UID". It stays set
    // until it is cleared, which is why it is reset before the second attempt.
    AdresseSchreibSchritt() = [](const QString& s) {
        if (s == u"UID")
            throw Exception(QStringLiteral("Schreibfehler bei ") + s);
    };
    ui.services.ExpectMessage(QStringLiteral("Schreibfehler bei UID"), mrOk);
    Fokus(d->edFirmenname1);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(bestand(), vorher) << "address, customer and account went with the VAT id";
    EXPECT_FALSE(TransactionActive());
    // The write works again: the same dialog saves everything once.
    AdresseSchreibSchritt() = nullptr;
    Fokus(d->edFirmenname1);
    Ok();
    QApplication::processEvents();
    const int32_t id = adresseVon(QStringLiteral("UIDFEHLER"));
    ASSERT_NE(id, 0);
    // Exactly one record shows that the failed attempt left neither a row in the table nor a state
    // in the dialog that would write the number twice.
    EXPECT_EQ(uids(id).size(), 1u);
}

} // namespace
