// The address dialog on a real client, worked with keys: an address with its customer and vendor
// roles saved in one transaction (a failing write at any point leaves the books as they were),
// a role that other records refer to is flagged deleted with the rest of the save kept, and the
// windows that waited for the dialog reach it.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseD.h"
#include "app/addresses/FAdresseUidnrD.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/masterdata/FLieferantB.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBewegung.h"

#include <QtWidgets/QCheckBox>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>

namespace {

using adrtest::AdressenFenster;

using Adressen = AdressenFenster;

// Covers the plain path: one dialog session creates an address with both roles, and the records
// are then read back independently of the form. The checks go from the address to its roles and on
// to their accounts, so a role saved without an account fails here too.
TEST_F(Adressen, ANewCustomerAndVendorAreSavedWithTheirAccountsAndSearchRows)
{
    // The handler is registered before Zeigen() opens the dialog, because Zeigen() returns only
    // once the form is closed. Everything the user would do therefore has to happen inside this
    // lambda.
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        EXPECT_TRUE(d->cbKunde->isChecked()) << "opened for a customer";
        ausfuellen(d, QStringLiteral("MEIER"), true);
        Ok();
        EXPECT_NE(d->edKuKtonr->text(), QStringLiteral("AUTO")) << "the account handed out is shown";
        EXPECT_FALSE(d->edLiKtonr->text().isEmpty());
        // Ok() saves but leaves the form open, which is why the account numbers could be read
        // after it. Without the Escape the modal call would not come back.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(TfmAdresseD::Zeigen(0, host, true)) << "saved";
    // The new id isn't known to the test, so the address is looked up by its matchcode; 0 means
    // that nothing was found.
    const int32_t id = adresseVon(QStringLiteral("MEIER"));
    ASSERT_NE(id, 0);
    auto a = StammRecordZuID(TAdresse::StaticClass(), id);
    auto* adr = static_cast<TAdresse*>(a.get());
    EXPECT_TRUE(bool(adr->fIst_Kunde));
    EXPECT_TRUE(bool(adr->fIst_Lieferant));
    EXPECT_EQ(adr->LOrt().trimmed(), QStringLiteral("Wien"));
    EXPECT_EQ(int32_t(adr->fNation_ID), nation);
    auto k = rolle<TKunde>(id);
    auto l = rolle<TLieferant>(id);
    // Both roles are required here because the lines below dereference them.
    ASSERT_TRUE(k && l);
    EXPECT_FALSE(k->LKtonr().trimmed().isEmpty());
    EXPECT_NE(int32_t(k->fZahlungsbed_ID), 0);
    ASSERT_NE(k->LKonto(), nullptr);
    ASSERT_NE(l->LKonto(), nullptr);
    EXPECT_GT(anzahl<TBaseKontosuche>(), 0) << "the accounts are found by the account search";
    EXPECT_FALSE(TransactionActive());
}

// Runs the same save four times, each time breaking a different write. The later the failing step,
// the more has already been written and must be rolled back: a failure at "Lieferant" comes after
// the address and the customer.
TEST_F(Adressen, AFailingWriteAtAnyPointLeavesTheBooksAsTheyWere)
{
    for (const char* schritt : {"Adresse", "Kunde", "Lieferadresse", "Lieferant"}) {
        SCOPED_TRACE(schritt);
        // Taken anew in each pass, since the pass before ended with a successful save and the
        // stock has grown by that address.
        const std::string vorher = bestand();
        // Gives each pass its own matchcode, for example "Kunde" becomes "FKUNDE", so the lookup
        // at the end can't find an address saved by an earlier pass.
        const QString matchcode = QStringLiteral("F") + QString::fromLatin1(schritt).toUpper();
        // The hook is called with the name of the step and throws only when it matches, so the
        // other steps run normally. It stays set until it is cleared, and would break the second
        // Ok() below as well.
        AdresseSchreibSchritt() = [schritt](const QString& s) {
            if (s == QLatin1String(schritt))
                throw Exception(QStringLiteral("Schreibfehler bei ") + s);
        };
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
            auto* d = static_cast<TfmAdresseD*>(f);
            ausfuellen(d, matchcode, true);
            ui.services.ExpectMessage(QStringLiteral("Schreibfehler bei"), mrOk);
            Ok();
            // Zero shows that the error message really appeared; a save that failed silently would
            // leave the expectation pending.
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_FALSE(TransactionActive());
            EXPECT_EQ(bestand(), vorher) << "nothing of the failed save stayed";
            // After a successful save the field shows a real account number. "AUTO" means the form
            // has not taken over a number from the save that was rolled back, so the retry can
            // create the role afresh.
            EXPECT_EQ(d->edKuKtonr->text(), QStringLiteral("AUTO")) << "the role is still new";
            // The write works again: the same form saves everything once.
            AdresseSchreibSchritt() = nullptr;
            Ok();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        TfmAdresseD::Zeigen(0, host, true);
        EXPECT_EQ(ui.services.Pending(), 0);
        const int32_t id = adresseVon(matchcode);
        ASSERT_NE(id, 0);
        EXPECT_NE(rolle<TKunde>(id), nullptr);
        EXPECT_NE(rolle<TLieferant>(id), nullptr);
    }
}

// Opens the dialog three times on one address: to create the customer, to remove the role while
// adding a vendor, and to take the removed role back.
TEST_F(Adressen, ARefusedRoleRemovalFlagsTheRoleDeletedAndKeepsTheRestOfTheSave)
{
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        ausfuellen(static_cast<TfmAdresseD*>(f), QStringLiteral("HUBER"), false);
        Ok();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    const int32_t id = adresseVon(QStringLiteral("HUBER"));
    ASSERT_NE(id, 0);
    // A movement on the customer's account refuses its removal.
    TBaseKontoBewegung kb;
    kb.Init();
    kb.fKonto_ID = rolle<TKunde>(id)->LKonto()->fID;
    kb.GetPB()->Insert();
    ASSERT_EQ(kb.GetPB()->status(), 0);
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        EXPECT_TRUE(d->cbKunde->isChecked());
        // The answer must be queued before the key press, as the question is asked while the key
        // is handled. No and Yes are tried in turn, and only Yes may clear the box.
        ui.services.ExpectMessage(QStringLiteral("Sollen die Kundeninformationen gelöscht werden?"), mrNo);
        Taste(d->cbKunde, Qt::Key_Space);
        EXPECT_TRUE(d->cbKunde->isChecked()) << "No keeps the customer";
        ui.services.ExpectMessage(QStringLiteral("Sollen die Kundeninformationen gelöscht werden?"), mrYes);
        Taste(d->cbKunde, Qt::Key_Space);
        EXPECT_FALSE(d->cbKunde->isChecked());
        // The address was filled without a vendor, so this key ticks the box and creates a new
        // role in the same save that removes the other.
        Taste(d->cbLieferant, Qt::Key_Space);
        FeldTippe(d->edLiWaehrung->edit, QStringLiteral("EUR"));
        FeldTippe(d->edLiZahlungsbed->edit, QStringLiteral("1"));
        FeldTippe(d->edFirmenname2, QStringLiteral("neu"));
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(id, host);
    EXPECT_FALSE(TransactionActive());
    auto k = rolle<TKunde>(id);
    ASSERT_NE(k, nullptr) << "the customer has movements and stays";
    EXPECT_TRUE(bool(k->fGeloescht));
    auto a = StammRecordZuID(TAdresse::StaticClass(), id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<TAdresse*>(a.get())->LFirmenname_2().trimmed(), QStringLiteral("neu")) << "the rest of the save stays";
    // The role is recorded twice: the customer record survives with its deleted flag, while the
    // address itself no longer counts as a customer. Both have to change together.
    EXPECT_FALSE(bool(static_cast<TAdresse*>(a.get())->fIst_Kunde));
    EXPECT_NE(rolle<TLieferant>(id), nullptr) << "the vendor written in the same save";

    // The deleted role is listed under "Gelöschtkennzeichen" and taken back from there.
    ui.services.ExpectModal("fmAdresseD", [](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        EXPECT_TRUE(d->miGeloeschtkennzeichen->menuAction()->isVisible());
        // The list is a copy, so it remains usable after the trigger has emptied the menu.
        auto eintraege = d->miGeloeschtkennzeichen->actions();
        ASSERT_EQ(eintraege.size(), 1);
        EXPECT_EQ(eintraege.at(0)->text(), QStringLiteral("Gelöscht - Kunde"));
        // No Ok() follows before the Escape, yet the flag must be gone from the stored record
        // afterwards. Taking a role back therefore takes effect through the menu entry itself.
        eintraege.at(0)->trigger();
        EXPECT_TRUE(d->cbKunde->isChecked());
        EXPECT_TRUE(d->miGeloeschtkennzeichen->actions().isEmpty());
        QApplication::setActiveWindow(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(id, host);
    EXPECT_FALSE(bool(rolle<TKunde>(id)->fGeloescht));
    // Read again, because the record held in a dates from before the role was taken back.
    a = StammRecordZuID(TAdresse::StaticClass(), id);
    EXPECT_TRUE(bool(static_cast<TAdresse*>(a.get())->fIst_Kunde));
    EXPECT_FALSE(TransactionActive());
}

TEST_F(Adressen, TheWindowsThatWaitedForTheDialogReachIt)
{
    EXPECT_EQ(TfmLieferantB::Hooks().adresseDetail, TFormClass::Of<TfmAdresseD>());
    // The hook must be set before it is called at the end of this test.
    ASSERT_TRUE(bool(OPEditorAdresseAendern));
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        ausfuellen(static_cast<TfmAdresseD*>(f), QStringLiteral("OPKUNDE"), false);
        Ok();
        QTest::keyClick(f, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    const int32_t id = adresseVon(QStringLiteral("OPKUNDE"));
    ASSERT_NE(id, 0);
    ui.services.ExpectModal("fmAdresseD", [id](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        EXPECT_EQ(d->GetAdresse()->fID, id);
        EXPECT_EQ(d->edMatchcode->text().trimmed(), QStringLiteral("OPKUNDE"));
        EXPECT_NE(d->edNummer->text(), QStringLiteral("AUTO")) << "the number handed out";
        QApplication::setActiveWindow(f);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // Has to open the dialog on the address passed in, not on a new one; the handler above
    // compares the id and the matchcode.
    OPEditorAdresseAendern(id);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace

namespace {

// Three modal windows are nested: address, list of numbers, single number. Each handler registers
// the next one just before the action that opens it, and they close in reverse order.
TEST_F(Adressen, TheVatIdsOfAnAddressAreEnteredFromItsDialog)
{
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("UIDKUNDE"), false);
        // Saved before the list is opened, so that the address already exists when a number is
        // entered for it.
        Ok();
        ui.services.ExpectModal("fmAdresseUidnrB", [this](TFormBase* b) {
            auto* l = static_cast<TFormCustomBrowse*>(b);
            QApplication::setActiveWindow(l);
            ui.services.ExpectModal("fmAdresseUidnrD", [](TFormBase* u) {
                auto* ud = static_cast<TfmAdresseUidnrD*>(u);
                QApplication::setActiveWindow(ud);
                // Lets pending events run first, so that the focus has settled before it is
                // checked.
                QApplication::processEvents();
                EXPECT_EQ(QApplication::focusWidget(), ud->edNation->edit) << "a new number starts in the nation";
                EXPECT_EQ(ud->edNation->edit->text(), QStringLiteral("AT")) << "the nation of the EU address";
                // Typing nothing just confirms the field, keeping the suggested nation and moving
                // on to the number.
                Tippe(QString());
                EXPECT_EQ(QApplication::focusWidget(), ud->edUIDNummer);
                // Entered in lower case with blanks on purpose: the record read at the end must
                // hold "ATU12345678".
                Tippe(QStringLiteral("atu 1234 5678"));
                EXPECT_EQ(ud->edNation->edit->text(), QStringLiteral("AT")) << "the nation of the prefix";
                Ok();
                // A new entry from the list stays open for the next one.
                QTest::keyClick(ud, Qt::Key_Escape);
            });
            Taste(l->lvData, Qt::Key_Insert);
            EXPECT_EQ(Spalte(l, 0).size(), 1);
            QTest::keyClick(l->lvData, Qt::Key_Escape);
        });
        d->miUIDNummern->trigger();
        // The list was the active window until now, so the address dialog is activated again
        // before it gets its key.
        QApplication::setActiveWindow(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    EXPECT_EQ(ui.services.Pending(), 0);
    const int32_t id = adresseVon(QStringLiteral("UIDKUNDE"));
    TAdresseUIDNR u;
    u.GetPB()->SetStatusFilter({9});
    u.GetPB()->First();
    ASSERT_EQ(u.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(u.fAdresse_ID), id);
    EXPECT_EQ(u.LUID_Nummer().trimmed(), QStringLiteral("ATU12345678"));
    EXPECT_EQ(int32_t(u.fNation_ID), nation);
}

} // namespace
