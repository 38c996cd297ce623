// The side functions of the address dialog on a real client: the contact and note buttons name
// their numbers, the additional-functions menu offers each side's functions as the role boxes
// say, the address goes to the clipboard line by line, the e-invoice contact person is prepared
// once and then changed, and the company-data look-up fills a new company from the register's
// answer (a loopback server in the register's place).

#include "AdressenFenster.h"

#include "app/shell/SharedProfiles.h"
#include "base/forms/FCustomizeActionsDlg.h"
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"

#include "app/addresses/AdresseWaehlen.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FAdresseQuickD.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/tests/KundeExportZaehler.h"
#include "app/masterdata/FNotiz.h"
#include "app/shell/FWaehlen.h"
#include "app/messenger/FAusgabeTree.h"
#include "app/masterdata/FPersonenEBKonto.h"
#include "app/kore/FKontoBewegungB.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/masterdata/FVertreter.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "app/vat/FirmenbuchAbfrage.h"
#include "app/vat/UIDAbfrage.h"
#include "app/vat/forms/FUIDNrResult.h"
#include "app/vat/tests/VIESAntworten.h"
#include "tests/RecordingWait.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/utils/IniFiles.h"

#include <QtWidgets/QMenu>
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlNotiz.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <cstring>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

using adrtest::AdressenFenster;
using adrtest::Partner;

// Drives the address dialog through the user's own controls and checks what it shows, opens, sends
// and stores. A test creates its partner with the fixture's helpers, announces the windows and
// messages to come through ui.services, and then opens the dialog; the announced drivers run while
// that call is still waiting. Nested windows are announced inside the driver of the window that
// opens them. Pending() at 0 proves that the announced windows really came. The client held here
// and the global EigenverwaltungActiv are shared state, which TearDown puts back.
class AdresseZusatz : public AdressenFenster {
protected:
    // fMandant doubles as the flag that eigenverwaltung() ran: a test that did not call it leaves
    // the global and the client in FibuInfo untouched here.
    void TearDown() override
    {
        if (fMandant) {
            EigenverwaltungActiv = fAltEV;
            // FibuInfo was handed the raw pointer of this client, so it is set to null before the
            // object behind it is destroyed. The base class comes last, because its own clean-up
            // should not meet the borrowed client.
            FibuInfo->SMandant(nullptr);
            fMandant.reset();
        }
        AdressenFenster::TearDown();
    }
    // The in-house customer administration on, in the client of that number, until the test ends.
    void eigenverwaltung(int code)
    {
        // Meant for one call in a test: a second call would store "EV" as the old value in fAltEV,
        // and TearDown would then leave the administration switched on for the tests that follow.
        fMandant = std::make_unique<DFibuKl::TMandant>();
        fMandant->Init();
        fMandant->fCode = code;
        // The same text stands in the client's matchcode and in EigenverwaltungActiv below.
        fMandant->SMatchcode(QStringLiteral("EV"));
        fMandant->GetPB()->Insert();
        FibuInfo->SMandant(fMandant.get());
        // The old value has to be taken before the next line overwrites it. A test may change
        // EigenverwaltungActiv again afterwards, since TearDown goes back to this copy and not to
        // the last value.
        fAltEV = EigenverwaltungActiv;
        EigenverwaltungActiv = QStringLiteral("EV");
    }
    // Owns the client that FibuInfo points to while the administration is on; null in the tests
    // that do not need it.
    std::unique_ptr<DFibuKl::TMandant> fMandant;
    QString fAltEV;
    int32_t kunde(const QString& matchcode)
    {
        // The second argument chooses the role: true makes a customer, false a vendor, as the bank
        // test uses it. The id is then looked up by the matchcode, so each partner in a test needs
        // a matchcode of its own.
        Partner(matchcode, true);
        return adresseVon(matchcode);
    }
    // The account of the customer of that address (0 when it has none).
    int32_t kundenKonto(int32_t adresse)
    {
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function. A
        // missing role or account is recorded as a failure, 0 is returned, and the callers stop on
        // that 0 themselves.
        auto ku = rolle<TKunde>(adresse);
        EXPECT_NE(ku, nullptr);
        TKonto* k = ku ? ku->LKonto() : nullptr;
        EXPECT_NE(k, nullptr);
        return k ? int32_t(k->fID) : 0;
    }
    // Works the stored address in its dialog.
    void dialog(int32_t id, const std::function<void(TfmAdresseD*)>& driver)
    {
        // The driver is announced before the dialog opens, because Zeigen comes back only when the
        // modal dialog has closed. It is captured by value, so the stored handler has a copy of
        // its own.
        ui.services.ExpectModal("fmAdresseD", [driver](TFormBase* f) {
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            driver(static_cast<TfmAdresseD*>(f));
            // A window opened from the dialog had the focus; the user comes back to the dialog.
            QApplication::setActiveWindow(f);
            // Escape ends the dialog after each driver. A driver that leaves unsaved changes
            // behind therefore announces a message answered with mrNo as its last step; it is
            // meant for this key.
            QTest::keyClick(f, Qt::Key_Escape);
        });
        TfmAdresseD::Zeigen(id, host);
        // Anything still pending means that the dialog, or something the driver announced for the
        // closing, did not come.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    static void notizen(int32_t adresse, int n)
    {
        // Numbers and dates run together: n = 3 gives the codes 1, 2 and 3 with the dates 1, 2 and
        // 3 March 2026. The day is 1 + i, so n has to stay within the 31 days of March.
        for (int i = 0; i < n; ++i) {
            TBaseNotiz no;
            no.Init();
            no.fAdresse_ID = adresse;
            no.fCode = i + 1;
            no.SBezeichnung(QStringLiteral("Notiz"));
            // With a resubmission date they stand in both orders of their address's notes.
            no.SWiedervorlage(TDateTime::EncodeDate(2026, 3, 1 + i));
            no.GetPB()->Insert();
            // A fatal assertion leaves this helper only, not the test that called it; the test
            // goes on and its counts fail as well.
            ASSERT_EQ(no.GetPB()->status(), 0);
        }
    }
    // The code counts within the department of one address. The three, address, department and
    // code, form the key by which the tests read a person back with SetKeyAbteilung.
    static void person(int32_t adresse, int abteilung, int code, const char* name)
    {
        TBaseAnsprechpartner p;
        p.Init();
        p.fAdresse_ID = adresse;
        p.fAbteilung_Code = abteilung;
        p.fCode = code;
        p.SNachname(QString::fromUtf8(name));
        p.GetPB()->Insert();
        ASSERT_EQ(p.GetPB()->status(), 0);
    }
};

// Each case gets a customer of its own, KNOPF1 to KNOPF3, so the notes and persons of one case
// cannot add to the counts of the next.
TEST_F(AdresseZusatz, TheContactAndNoteButtonsNameTheirNumbers)
{
    // The cases cover none, one and several. The note label changes its word at exactly one, "1
    // &Notiz..." against "0 &Notizen..." and "3 &Notizen...", while the contact label keeps the
    // same word for 0, 1 and 2.
    const struct {
        int notizen, personen;
        const char* notizKnopf;
        const char* personKnopf;
    } faelle[] = {{0, 0, "0 &Notizen...", "0 &Ansprechpartner..."},
                  {1, 2, "1 &Notiz...", "2 &Ansprechpartner..."},
                  {3, 1, "3 &Notizen...", "1 &Ansprechpartner..."}};
    int nr = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.notizKnopf);
        const int32_t id = kunde(QStringLiteral("KNOPF") + QString::number(++nr));
        notizen(id, f.notizen);
        for (int i = 0; i < f.personen; ++i)
            person(id, 0, i + 1, "Person");
        dialog(id, [&](TfmAdresseD* d) {
            // The text is compared with its ampersand, which in Qt marks the shortcut letter, so a
            // changed shortcut fails here too.
            EXPECT_EQ(d->nbNotizen->text(), QString::fromUtf8(f.notizKnopf));
            EXPECT_EQ(d->nbAnsprechpartner->text(), QString::fromUtf8(f.personKnopf));
        });
    }
}

// "Anzeigen..." of the call window: a call of a contact person opens the contact persons of its
// address with the list on the caller, a call of the address alone the address at the bottom
// right of the screen; both beside the call window, as its dependent windows.
TEST_F(AdresseZusatz, TheCallWindowShowsTheCallersContactPersonOrTheAddress)
{
    // The caller is the second of three persons. A list that simply stood on its first or last row
    // would not be on "Berger", so the check of the selection below means something.
    const int32_t id = kunde(QStringLiteral("ANRUF"));
    for (int i = 1; i <= 3; ++i)
        person(id, 0, i, i == 1 ? "Albrecht" : i == 2 ? "Berger" : "Czerny");
    TAdresse a;
    a.SetKeyID(id);
    a.GetPB()->Get(5);
    ASSERT_EQ(a.GetPB()->status(), 0);
    TAnsprechpartner p;
    p.GetPB()->SetStatusFilter({9});
    // The loop has an empty body: it stops at Berger or at the first status other than 0. The
    // assertion after it tells the two apart, since without a match the record would not hold that
    // name.
    for (p.GetPB()->First(); p.GetPB()->status() == 0 && p.LNachname().trimmed() != u"Berger"; p.GetPB()->Next()) {
    }
    ASSERT_EQ(p.LNachname().trimmed(), QStringLiteral("Berger"));
    ASSERT_TRUE(bool(FWaehlen::AdresseZeigen())) << "installed by the program's start";
    // The address window needs more height than the fixture's client area of 700 pixels, where it
    // could stand at the bottom only squeezed below what its fields need: the main window as high
    // as the screen.
    const QRect bildschirm = host->screen()->availableGeometry();
    // Only the height changes, the width stays. It has to happen before the windows open, because
    // their place is checked against the screen afterwards.
    host->setGeometry(bildschirm.x(), bildschirm.y(), host->width(), bildschirm.height());
    // The telephony's call stands in for a line; the call window is the program's own.
    struct Anruf : TRLTapiCall {
        int CallState() const override { return 4; }
        bool Active() const override { return false; }
        void Drop() override { }
    };
    const FWaehlen::TWaehlen alt = FWaehlen::Waehlen();
    FWaehlen::Waehlen() = [](const QString&) -> std::unique_ptr<TRLTapiCall> { return std::make_unique<Anruf>(); };
    for (bool mitPerson : {true, false}) {
        SCOPED_TRACE(mitPerson);
        // The person pointer decides what "Anzeigen..." opens: with &p the list of contact
        // persons, with nullptr the address. The address and the number are the same in both
        // turns.
        TfmWaehlen* w = FWaehlen::NummerWaehlen(main, QStringLiteral("+43 1 234"), QStringLiteral("Berger"), &a, mitPerson ? &p : nullptr);
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        ASSERT_FALSE(w->IsModal());
        QTest::mouseClick(w->nbAnzeigen, Qt::LeftButton);
        QApplication::processEvents();
        // Exactly one dependent is expected, so opening the wrong window in addition to the right
        // one is noticed as well.
        const QList<TFormBase*> neben = w->Dependents();
        ASSERT_EQ(neben.size(), 1);
        EXPECT_FALSE(neben[0]->IsModal());
        EXPECT_TRUE(neben[0]->isVisible());
        if (mitPerson) {
            auto* b = qobject_cast<TfmAnsprechpartnerB*>(neben[0]);
            ASSERT_NE(b, nullptr);
            ASSERT_NE(b->fuerAdresse(), nullptr);
            EXPECT_EQ(int32_t(b->fuerAdresse()->fID), id) << "the contact persons of the caller's address";
            // All three persons of the address are listed; the caller is only selected, the list
            // is not narrowed to him.
            EXPECT_EQ(b->lvData->topLevelItemCount(), 3);
            auto* s = dynamic_cast<TAnsprechpartner*>(b->lvData->GetSelectedRec());
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->LNachname().trimmed(), QStringLiteral("Berger")) << "the list is on the caller";
        } else {
            auto* d = qobject_cast<TfmAdresseD*>(neben[0]);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->GetAdresse()->fID, id);
            EXPECT_EQ(d->mode(), dmChange);
            const QRect flaeche = d->screen()->availableGeometry();
            const QRect rahmen = d->BoundsRect();
            // Comparing the centres leaves room for frames and for the window's own size: on a
            // screen 1000 pixels wide the middle of the window merely has to lie beyond the middle
            // of the screen.
            EXPECT_GT(rahmen.center().x(), flaeche.center().x()) << "on the right";
            EXPECT_GT(rahmen.center().y(), flaeche.center().y()) << "at the bottom";
        }
        // The dependents go before the call window that lists them. Posting the deferred deletions
        // by hand removes windows that were only marked for deletion, so the second turn starts
        // without leftovers of the first.
        w->CloseAllDependents();
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FWaehlen::Waehlen() = alt;
}

// From a modal window the contact persons and the address open modally too: the list on the
// calling person, the address in change mode; nothing stays behind as the caller's dependent.
TEST_F(AdresseZusatz, FromAModalWindowTheCallersContactsAndAddressOpenModally)
{
    // The three persons are stored with the codes 1 to 3 in department 0, so the key (id, 0, 2)
    // used below reads "Berger", again the one in the middle.
    const int32_t id = kunde(QStringLiteral("MODAL"));
    for (int i = 1; i <= 3; ++i)
        person(id, 0, i, i == 1 ? "Albrecht" : i == 2 ? "Berger" : "Czerny");
    auto a = StammRecordZuIDAdresse(id);
    TAnsprechpartner p;
    p.GetPB()->SetStatusFilter({4});
    p.SetKeyAbteilung(id, 0, 2);
    p.GetPB()->Curr();
    // Makes sure the right person was read before he is handed over as the caller; otherwise the
    // check of the selected row would compare with the wrong record.
    ASSERT_EQ(p.LNachname().trimmed(), QStringLiteral("Berger"));
    dialog(id, [&](TfmAdresseD* d) {
        ASSERT_TRUE(d->IsModal());
        // Announced from inside the address dialog's driver, so the list opens on top of a window
        // that is itself modal. ZeigeAnsprechpartner below returns once this handler has closed
        // the list with Escape.
        ui.services.ExpectModal("fmAnsprechpartnerB", [id](TFormBase* f) {
            auto* b = static_cast<TfmAnsprechpartnerB*>(f);
            QApplication::processEvents();
            ASSERT_NE(b->fuerAdresse(), nullptr);
            EXPECT_EQ(int32_t(b->fuerAdresse()->fID), id);
            EXPECT_EQ(b->lvData->topLevelItemCount(), 3);
            auto* s = dynamic_cast<TAnsprechpartner*>(b->lvData->GetSelectedRec());
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->LNachname().trimmed(), QStringLiteral("Berger")) << "the list is on the caller";
            QApplication::setActiveWindow(b);
            QTest::keyClick(b->lvData, Qt::Key_Escape);
        });
        // The dialog is passed as the calling window. In the call window test the caller was
        // modeless and the same kind of list became a dependent; here it is modal, and so must be
        // the list.
        ZeigeAnsprechpartner(*a, &p, d);
        EXPECT_EQ(ui.services.Pending(), 0);
        // A second address dialog for the same address opens over the first one, which stays open
        // below it. It is closed by this handler, the first one by dialog().
        ui.services.ExpectModal("fmAdresseD", [id](TFormBase* f) {
            auto* z = static_cast<TfmAdresseD*>(f);
            EXPECT_EQ(z->GetAdresse()->fID, id);
            EXPECT_EQ(z->mode(), dmChange);
            QApplication::setActiveWindow(z);
            QTest::keyClick(z, Qt::Key_Escape);
        });
        EXPECT_EQ(ZeigeAdresse(*a, d), nullptr) << "a modal form is gone when it returns";
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(d->Dependents().isEmpty());
    });
}

// In the in-house administration's own client a save that changed the address, or follows a look
// at the contact persons, hands the customer to the merchandise export the program installed; a
// save that changed nothing, and any save while the administration is off, does not.
TEST_F(AdresseZusatz, InTheInHouseClientAChangedCustomerGoesToTheMerchandiseExport)
{
    // The customer is created before the counter and before the administration is switched on, so
    // the setup has no part in the counts.
    const int32_t id = kunde(QStringLiteral("WAWI"));
    // Counted on the way to the export the program's start installed, which still runs.
    KundeExportZaehler exportiert;
    // The administration's own client is client 1.
    eigenverwaltung(1);
    // The columns are the switch, a changed field, a look at the contact persons and the expected
    // export. The last case has both reasons for an export but the administration off, so it shows
    // that the switch outweighs them.
    const struct {
        const char* fall;
        bool eigenverwaltung;
        bool aendern;
        bool ansprechpartner;
        bool export_;
    } faelle[] = {{"unchanged", true, false, false, false},
                  {"name changed", true, true, false, true},
                  {"contact persons looked at", true, false, true, true},
                  {"administration off", false, true, true, false}};
    // The customer made complete once, while the administration is off.
    EigenverwaltungActiv = QString();
    // A customer without a currency is refused on saving, as the open items test shows. Stored
    // once here, it leaves the cases below with no change except the one they make themselves.
    dialog(id, [](TfmAdresseD* d) {
        d->pcAdresse->setCurrentWidget(d->tsKundenAdresse);
        FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
        Ok();
    });
    int nr = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EigenverwaltungActiv = f.eigenverwaltung ? QStringLiteral("EV") : QString();
        dialog(id, [&](TfmAdresseD* d) {
            // Typed over with what it holds, the name alone changes nothing.
            const QString name = d->edFirmenname1->text();
            FeldTippe(d->edFirmenname1, name);
            // The running number makes each text new: the second case types "Zweigstelle 1", the
            // fourth "Zweigstelle 2". With a fixed text the fourth case would type what is already
            // stored and change nothing.
            if (f.aendern)
                FeldTippe(d->edFirmenname2, QStringLiteral("Zweigstelle %1").arg(++nr));
            if (f.ansprechpartner) {
                // The list is only opened and left with Escape; no person is added or changed. The
                // look alone has to be enough for the export of the third case.
                ui.services.ExpectModal("fmAnsprechpartnerB", [](TFormBase* b) { QTest::keyClick(b, Qt::Key_Escape); });
                QTest::mouseClick(d->nbAnsprechpartner, Qt::LeftButton);
                // The closed list had the focus, so the dialog is made active again before Ok()
                // works in the active window.
                QApplication::setActiveWindow(d);
                QApplication::processEvents();
            }
            // Taken right before the save, so only this save is measured. Over the four cases the
            // differences are 0, 1, 1 and 0.
            const int vorher = exportiert.anzahl;
            Ok();
            EXPECT_EQ(exportiert.anzahl - vorher, f.export_ ? 1 : 0);
            EXPECT_EQ(ui.services.Pending(), 0);
        });
    }
}

// Three windows lie on top of each other here: the new address, its list of notes, and the dialog
// of a new note. Each is announced in the driver of the one below it.
TEST_F(AdresseZusatz, TheNotesButtonSavesANewAddressAndListsOnlyItsNotes)
{
    // A second address with two notes in the same table. Without it a list that forgot to filter
    // by address would look just as empty as the right one.
    notizen(kunde(QStringLiteral("ANDERE")), 2);
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("NOTIERT"), false);
        ui.services.ExpectModal("fmNotizB", [&](TFormBase* bf) {
            auto* b = static_cast<TfmNotizB*>(bf);
            // The id is looked up while the list of notes is open. Before the button was pressed
            // the address did not exist, so an id other than 0 proves the save in between.
            const int32_t id = adresseVon(QStringLiteral("NOTIERT"));
            ASSERT_NE(id, 0) << "the address was saved before its notes opened";
            ASSERT_NE(b->fuerAdresse(), nullptr);
            EXPECT_EQ(int32_t(b->fuerAdresse()->fID), id);
            EXPECT_EQ(b->windowTitle(), QStringLiteral("Notizen für NOTIERT GmbH")) << "named by the company";
            // Collects the checkable entries of the index menu, the orders of the list, and puts a
            // star behind the checked one. One comparison then covers the names, their sequence
            // and the order that is active.
            QStringList ordnungen;
            for (QAction* a : b->IndexMenu()->actions())
                if (a->isCheckable())
                    ordnungen << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
            EXPECT_EQ(ordnungen, (QStringList {QStringLiteral("Wiedervorlagedatum"), QStringLiteral("Notizart*")}))
                << "by resubmission date or by kind, starting by kind";
            EXPECT_EQ(b->lvData->topLevelItemCount(), 0) << "the notes of another address stay out";
            ui.services.ExpectModal("fmNotizD", [&](TFormBase* nf) {
                auto* n = static_cast<TfmNotizD*>(nf);
                QApplication::setActiveWindow(n);
                QApplication::processEvents();
                FeldTippe(n->edNotizart, QStringLiteral("A"));
                FeldTippe(n->edBezeichnung, QStringLiteral("Anruf"));
                // Ok() stores the note, after which the dialog stands ready for another one. The
                // Escape goes to the field with the focus and leaves that empty note unsaved, so
                // one row is expected in the list.
                Ok();
                // Saved, the list's new note starts the next one: the user leaves it.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            Taste(b->lvData, Qt::Key_Insert);
            EXPECT_EQ(ui.services.Pending(), 0);
            ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
            const QTreeWidgetItem* zeile = b->lvData->topLevelItem(0);
            // The "A" typed as the kind appears in the list as its name "Allgemein". The note gets
            // the number 1 although the other address already has a note 1: the numbers count by
            // address.
            EXPECT_EQ(zeile->text(0), QStringLiteral("Allgemein"));
            EXPECT_EQ(zeile->text(1).trimmed(), QStringLiteral("1"));
            EXPECT_EQ(zeile->text(2), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
            EXPECT_EQ(zeile->text(3).trimmed(), QStringLiteral("Anruf"));
            // By resubmission date the other address's notes stay out as well.
            b->IndexMenu()->actions().constFirst()->trigger();
            QApplication::processEvents();
            EXPECT_TRUE(b->IndexMenu()->actions().constFirst()->isChecked());
            // The number of rows is left open, because no resubmission date was typed for the new
            // note; only what does appear has to belong to this address.
            for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                EXPECT_EQ(b->lvData->topLevelItem(i)->text(3).trimmed(), QStringLiteral("Anruf"));
            Taste(b->lvData, Qt::Key_Escape);
        });
        Taste(d->nbNotizen, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The dialog began with a new address. Having been saved for the notes it must now change
        // that record, otherwise a later save would create a second one.
        EXPECT_EQ(d->mode(), dmChange) << "the form goes on with the stored address";
        EXPECT_EQ(d->nbNotizen->text(), QStringLiteral("1 &Notiz..."));
        QApplication::setActiveWindow(f);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseNotiz n;
    // Reads the note from the database by address, kind and number, so the test does not rest on
    // what the list displayed.
    n.GetPB()->SetStatusFilter({4});
    n.SetKeyCode(adresseVon(QStringLiteral("NOTIERT")), naAllgemein, 1);
    n.GetPB()->Get(5);
    ASSERT_EQ(n.GetPB()->status(), 0);
    EXPECT_EQ(n.LBezeichnung().trimmed(), QStringLiteral("Anruf"));
}

// "DSGVO..." is offered for a stored address only, and says that it is not there yet.
TEST_F(AdresseZusatz, TheDataProtectionActionWaitsForAStoredAddressAndSaysItIsNotThereYet)
{
    ui.services.ExpectModal("fmAdresseD", [](TFormBase* f) {
        auto* a = f->findChild<QAction*>(QStringLiteral("acDSGVO"));
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isEnabled()) << "a new address";
        QApplication::setActiveWindow(f);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host);
    // The counterpart with a stored address: the same action is enabled. Its message is announced
    // before the trigger, since the message waits for an answer inside that call.
    dialog(kunde(QStringLiteral("DATENSCHUTZ")), [this](TfmAdresseD* d) {
        auto* a = d->findChild<QAction*>(QStringLiteral("acDSGVO"));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        ui.services.ExpectMessage(QStringLiteral("\"DSGVO...\" ist in dieser Version noch nicht verfügbar."), mrOk);
        a->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        // The hidden "DSGVO-Geprüft" box is bound to nothing and stays hidden.
        EXPECT_FALSE(d->cbDSGVOGeprueft->isVisibleTo(d));
    });
}

// A mass mailing list opened for one account has to be reduced to that account, both in its rows
// and in its controls.
TEST_F(AdresseZusatz, TheMailingSettingsShowOnlyTheRecipientsOfTheAccount)
{
    // A contact person at another customer, who would show up as an extra row if the list were not
    // limited to the account.
    person(kunde(QStringLiteral("FREMD")), 0, 1, "Fremder");
    const int32_t id = kunde(QStringLiteral("VERSAND"));
    person(id, 0, 1, "Huber");
    person(id, 0, 2, "Maier");
    const int32_t konto = kundenKonto(id);
    ASSERT_NE(konto, 0);
    dialog(id, [&](TfmAdresseD* d) {
        // The currency is filled in because the customer's save is refused without one.
        FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
        // The menu is not popped up here, so its entries are brought up to date by a direct call
        // before their visibility is read and an entry is triggered.
        d->ZusatzMenueAnpassen();
        ASSERT_TRUE(d->fKuMenue.massenversand->isVisible()) << "a customer alone has it at the top";
        ui.services.ExpectModal(QStringLiteral("fmAusgabeTree"), [&](TFormBase* f) {
            auto* t = static_cast<TfmAusgabeTree*>(f);
            QApplication::setActiveWindow(t);
            QApplication::processEvents();
            EXPECT_EQ(t->windowTitle(), QStringLiteral("Massenversand-Einstellungen Kunden"));
            ASSERT_NE(t->FuerKonto(), nullptr);
            EXPECT_EQ(int32_t(t->FuerKonto()->fID), konto);
            EXPECT_EQ(t->pcSeiten->tabText(t->pcSeiten->currentIndex()), QStringLiteral("Empfänger"));
            // Each tab is compared with the current one, so "Empfänger" has to be visible and each
            // of the others hidden.
            for (int i = 0; i < t->pcSeiten->count(); ++i)
                EXPECT_EQ(t->pcSeiten->isTabVisible(i), i == t->pcSeiten->currentIndex()) << t->pcSeiten->tabText(i).toStdString();
            EXPECT_FALSE(t->pnFilter->isVisibleTo(t)) << "no filters for one account";
            EXPECT_TRUE(t->cbAnsprechpartner->isChecked());
            // Hidden rows are left out, since the list may keep rows it does not show. Three
            // visible rows are expected, and the two contact persons are looked for by name among
            // them.
            QStringList zeilen;
            for (int i = 0; i < t->lvEmpfaenger->topLevelItemCount(); ++i)
                if (!t->lvEmpfaenger->topLevelItem(i)->isHidden())
                    zeilen << t->lvEmpfaenger->topLevelItem(i)->text(1);
            ASSERT_EQ(zeilen.size(), 3) << zeilen.join(u'|').toStdString();
            EXPECT_TRUE(zeilen.join(u'|').contains(QStringLiteral("Huber")));
            EXPECT_TRUE(zeilen.join(u'|').contains(QStringLiteral("Maier")));
            EXPECT_FALSE(zeilen.join(u'|').contains(QStringLiteral("FREMD"))) << "the other customer stays out";
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : t, Qt::Key_Escape);
        });
        d->fKuMenue.massenversand->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
    });
}

// From the address dialog (a modal window) the customer's movements of the current fiscal year
// open modally, at the last movement.
TEST_F(AdresseZusatz, TheAccountMovementsOfTheFiscalYearOpenModallyFromTheDialog)
{
    // This object has to live until the end of the test: the reference to its fiscal year in the
    // next line is read again inside the driver.
    const adrtest::AktuellesJahr2026 jahr2026;
    const TBuchungsjahr& jahr = jahr2026.jahr;
    const int32_t id = kunde(QStringLiteral("BEWEGT"));
    const int32_t konto = kundenKonto(id);
    ASSERT_NE(konto, 0);
    dialog(id, [&](TfmAdresseD* d) {
        FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
        d->ZusatzMenueAnpassen();
        ASSERT_TRUE(d->fKuMenue.kontobewegungen->isVisible());
        ui.services.ExpectModal(QStringLiteral("fmKontoBewegungB"), [&](TFormBase* f) {
            auto* kb = static_cast<TfmKontoBewegungB*>(f);
            ASSERT_NE(kb->fuerKonto(), nullptr);
            EXPECT_EQ(int32_t(kb->fuerKonto()->fID), konto);
            // The date range of the list must equal the first and last day of the fiscal year, so
            // a fixed range or an open one fails.
            EXPECT_EQ(kb->VonBelegDatum.Value(), jahr.LVon_Datum().Value());
            EXPECT_EQ(kb->BisBelegDatum.Value(), jahr.LBis_Datum().Value());
            EXPECT_TRUE(kb->mustBrowseLast());
            QApplication::setActiveWindow(kb);
            Taste(kb->lvData, Qt::Key_Escape);
        });
        d->fKuMenue.kontobewegungen->trigger();
        EXPECT_EQ(ui.services.Pending(), 0) << "a modal list of the movements";
    });
}

// The customer's open items and projects open below "&Zusatzfunkt...", for the customer's account.
TEST_F(AdresseZusatz, TheOpenItemsAndProjectsOpenBelowTheButton)
{
    // Two entries of the customer's menu run through the same checks; they differ only in the
    // window that must open.
    const int32_t id = kunde(QStringLiteral("UNTEN"));
    const int32_t konto = kundenKonto(id);
    ASSERT_NE(konto, 0);
    dialog(id, [&](TfmAdresseD* d) {
        FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
        d->ZusatzMenueAnpassen();
        struct Fall {
            QAction* eintrag;
            const char* fenster;
        };
        for (const Fall& fall : {Fall {d->fKuMenue.opBearbeiten, "fmOPHeaderEditorB"}, Fall {d->fKuMenue.projekte, "fmProjektB"}}) {
            SCOPED_TRACE(fall.fenster);
            // The button's rectangle is moved into screen coordinates, the same in which
            // BoundsRect gives the opened window. It is taken before the window opens, while the
            // dialog is laid out and visible.
            const QRect knopf(d->nbZusatzfunkt->mapToGlobal(QPoint(0, 0)), d->nbZusatzfunkt->size());
            ui.services.ExpectModal(QString::fromLatin1(fall.fenster), [&](TFormBase* f) {
                QApplication::processEvents();
                // Right below the button; where the screen leaves too little room, right above it
                // (the lists are wider than the test screen, so their left edge follows the screen).
                const QRect ort = f->BoundsRect();
                // QRect::bottom() is the last row inside the rectangle. A button from row 100 with
                // a height of 24 ends at row 123, so a window right below starts at 124 and one
                // right above ends at 99.
                EXPECT_TRUE(ort.top() == knopf.bottom() + 1 || ort.bottom() + 1 == knopf.top()) << ort.top() << " " << ort.bottom();
                QApplication::setActiveWindow(f);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
            });
            fall.eintrag->trigger();
            EXPECT_EQ(ui.services.Pending(), 0);
        }
    });
}

// "OP Bearbeiten" chosen by keys in the menu of "&Zusatzfunkt..." saves the changed stored address first;
// a refused save opens no list and stores nothing.
TEST_F(AdresseZusatz, TheOpenItemsSaveAChangedAddressFirst)
{
    const int32_t id = kunde(QStringLiteral("OPZUERST"));
    ASSERT_NE(kundenKonto(id), 0);
    // The name as it is stored now, the value to compare with after the refused save.
    const QString name = StammRecordZuIDAdresse(id)->LFirmenname_1();
    dialog(id, [&](TfmAdresseD* d) {
        // The timer is started before the menu is shown, because the open menu runs an event loop
        // of its own and the keys must be sent from inside it. With the order reversed nobody
        // would be there to operate the menu.
        const auto opWaehlen = [d] {
            QTimer::singleShot(0, [d] {
                auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(m, nullptr) << "no pop-up";
                // At most 20 steps down, so a menu without the entry ends in the failed assertion
                // below instead of an endless loop.
                for (int i = 0; i < 20 && m->activeAction() != d->fKuMenue.opBearbeiten; ++i)
                    QTest::keyClick(m, Qt::Key_Down);
                ASSERT_EQ(m->activeAction(), d->fKuMenue.opBearbeiten);
                QTest::keyClick(m, Qt::Key_Return);
            });
            d->nbZusatzfunkt->showMenu();
            QApplication::processEvents();
        };
        FeldTippe(d->edFirmenname1, QStringLiteral("Zuerst Gespeichert GmbH"));
        // The customer has no currency yet: the save refuses, the list stays closed.
        ui.services.ExpectMessage(QStringLiteral("Währung darf nicht leer sein."), mrOk);
        // The first attempt must end at the message. No list is announced at this point, so
        // opening one in spite of the refusal would not be accounted for.
        opWaehlen();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(StammRecordZuIDAdresse(id)->LFirmenname_1(), name) << "nothing stored";
        FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
        // Set by the driver of the list. It shows that the comparison with the stored name inside
        // that driver was really carried out.
        bool offen = false;
        ui.services.ExpectModal(QStringLiteral("fmOPHeaderEditorB"), [&](TFormBase* f) {
            offen = true;
            EXPECT_EQ(StammRecordZuIDAdresse(id)->LFirmenname_1().trimmed(), QStringLiteral("Zuerst Gespeichert GmbH"))
                << "saved before the list opens";
            QApplication::setActiveWindow(f);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
        });
        opWaehlen();
        EXPECT_TRUE(offen);
        EXPECT_EQ(ui.services.Pending(), 0);
    });
}

// Opened beside the call window the address dialog is modeless: its customer's open items,
// projects and movements become its own windows, for the customer's account only, and close with it.
TEST_F(AdresseZusatz, BesideTheCallWindowOpenItemsAndProjectsBecomeTheDialogsDependentWindows)
{
    // Keeps the fiscal year in place for the list of movements that is opened towards the end of
    // the test.
    const adrtest::AktuellesJahr2026 jahr2026;
    const int32_t id = kunde(QStringLiteral("NEBEN"));
    const int32_t konto = kundenKonto(id);
    ASSERT_NE(konto, 0);
    // A second customer account that has no address in this test. It exists so that the project P2
    // has an owner other than the customer in the dialog.
    TBaseKonto fremd;
    fremd.Init();
    fremd.SKtonr(QStringLiteral("99999"));
    fremd.SKontoart_Nr(kaKundenkonto);
    fremd.GetPB()->Insert();
    // One project for each of the two accounts. The project list further down must show P1 alone.
    for (auto [k, nr] : {std::pair {konto, "P1"}, {int32_t(fremd.fID), "P2"}}) {
        TProjekt p;
        p.Init();
        p.fKonto_ID = k;
        p.SNummer(QString::fromLatin1(nr));
        p.SBezeichnung(QStringLiteral("Projekt"));
        p.GetPB()->Insert();
    }
    auto a = StammRecordZuIDAdresse(id);
    struct Anruf : TRLTapiCall {
        int CallState() const override { return 4; }
        bool Active() const override { return false; }
        void Drop() override { }
    };
    const FWaehlen::TWaehlen alt = FWaehlen::Waehlen();
    // Puts the dialling function back on every way out of the test, also when one of the many
    // assertions below ends it early.
    const auto zurueck = qScopeGuard([alt] { FWaehlen::Waehlen() = alt; });
    FWaehlen::Waehlen() = [](const QString&) -> std::unique_ptr<TRLTapiCall> { return std::make_unique<Anruf>(); };
    // Without a contact person "Anzeigen..." opens the address. Since the call window is modeless
    // the address dialog is modeless too, which is the condition for everything that follows.
    TfmWaehlen* w = FWaehlen::NummerWaehlen(main, QStringLiteral("+43 1 234"), QStringLiteral("Neben"), a.get(), nullptr);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    QTest::mouseClick(w->nbAnzeigen, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(w->Dependents().size(), 1);
    auto* d = qobject_cast<TfmAdresseD*>(w->Dependents()[0]);
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->IsModal());
    // The currency again, so that the customer can be saved when the functions below are started.
    FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
    d->ZusatzMenueAnpassen();
    d->fKuMenue.opBearbeiten->trigger();
    d->fKuMenue.projekte->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "nothing modal";
    // Searches the dependents by type and keeps the first window of each, so the order in which
    // the dialog lists them does not matter.
    TfmOPHeaderEditorB* op = nullptr;
    TfmProjektB* pr = nullptr;
    for (TFormBase* f : d->Dependents()) {
        op = op ? op : qobject_cast<TfmOPHeaderEditorB*>(f);
        pr = pr ? pr : qobject_cast<TfmProjektB*>(f);
    }
    ASSERT_NE(op, nullptr) << "the open items are the dialog's dependent";
    ASSERT_NE(pr, nullptr) << "the projects are the dialog's dependent";
    for (TFormBase* f : {static_cast<TFormBase*>(op), static_cast<TFormBase*>(pr)}) {
        EXPECT_FALSE(f->IsModal());
        EXPECT_TRUE(f->isVisible());
    }
    ASSERT_NE(op->fuerKonto(), nullptr);
    EXPECT_EQ(int32_t(op->fuerKonto()->fID), konto);
    EXPECT_EQ(Spalte(pr, 0), QStringList {QStringLiteral("P1")}) << "only the customer's projects";
    // The movements open beside the dialog once; asked again, the open list comes to the front.
    for (int i = 0; i < 2; ++i) {
        // Triggered twice on purpose. The count below must still be 1, which shows that the second
        // call found the list that was already open.
        d->fKuMenue.kontobewegungen->trigger();
        QApplication::processEvents();
    }
    EXPECT_EQ(ui.services.Pending(), 0) << "nothing modal";
    int bewegungen = 0;
    for (TFormBase* f : d->Dependents())
        if (auto* kb = qobject_cast<TfmKontoBewegungB*>(f)) {
            ++bewegungen;
            EXPECT_FALSE(kb->IsModal());
            ASSERT_NE(kb->fuerKonto(), nullptr);
            EXPECT_EQ(int32_t(kb->fuerKonto()->fID), konto);
        }
    EXPECT_EQ(bewegungen, 1) << "one list of the customer's movements";
    // A QPointer becomes null when its object is destroyed, so it can be asked after the deletion,
    // when the plain pointers op and pr may no longer be used. The lists hang on the dialog and
    // the dialog on the call window, so closing at the top has to reach all of them.
    QPointer<TFormBase> opZeiger(op), prZeiger(pr);
    w->CloseAllDependents();
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opZeiger.isNull() && prZeiger.isNull()) << "they close with the dialog";
}

// Leaving "Bank:" unchanged marks the customer's copy changed but not the vendor's; for the vendor
// only a choice from the bank list does.
TEST_F(AdresseZusatz, LeavingTheVendorsBankMarksNothingOnlyChoosingItDoes)
{
    // The same steps run for both roles, each with a partner of its own, because the expected
    // result of merely leaving the field is opposite.
    for (bool istKunde : {true, false}) {
        SCOPED_TRACE(istKunde);
        const QString mc = istKunde ? QStringLiteral("BANKKU") : QStringLiteral("BANKLI");
        Partner(mc, istKunde);
        const int32_t id = adresseVon(mc);
        // The bank record is stored first, as its id is needed for the link in the customer or
        // vendor record written next.
        TBaseAdresseBank bank;
        bank.Init();
        bank.fAdresse_ID = id;
        bank.fCode = 1;
        bank.SBankkonto(QStringLiteral("AT611904300234573201"));
        bank.GetPB()->Insert();
        ASSERT_EQ(bank.GetPB()->status(), 0);
        if (istKunde) {
            auto k = rolle<TKunde>(id);
            ASSERT_NE(k, nullptr);
            k->fAdresse_Bank_ID = bank.fID;
            k->GetPB()->Update();
        } else {
            auto l = rolle<TLieferant>(id);
            ASSERT_NE(l, nullptr);
            l->fAdresse_Bank_ID = bank.fID;
            l->GetPB()->Update();
        }
        dialog(id, [&](TfmAdresseD* d) {
            TStammVerweis* feld = istKunde ? d->edKuBank : d->edLiBank;
            d->pcAdresse->setCurrentWidget(istKunde ? d->tsKundenAdresse : d->tsLieferantenAdresse);
            // The field shows the bank's number 1 within the address, not the id the role record
            // holds. It confirms that the link arrived before anything is typed.
            ASSERT_EQ(feld->edit->text().trimmed(), QStringLiteral("1"));
            ASSERT_FALSE(d->KopienGeaendert()) << "nothing changed yet";
            // Typing the same number over itself and leaving the field changes no content. The
            // customer's copy counts as changed afterwards, the vendor's does not, so the expected
            // value is simply istKunde.
            FeldTippe(feld->edit, QStringLiteral("1"));
            EXPECT_EQ(d->KopienGeaendert(), istKunde) << "leaving the field";
            if (!istKunde) {
                // The list has one bank and Return takes it over. It is the bank that was already
                // set, and still the choice marks the vendor's copy as changed.
                ui.services.ExpectModal("fmAdresseBankB", [](TFormBase* f) {
                    auto* b = static_cast<TFormCustomBrowse*>(f);
                    QApplication::setActiveWindow(b);
                    QApplication::processEvents();
                    b->lvData->setFocus();
                    QTest::keyClick(b->lvData, Qt::Key_Return);
                });
                Taste(feld->edit, Qt::Key_F4);
                EXPECT_EQ(ui.services.Pending(), 0);
                EXPECT_TRUE(d->KopienGeaendert()) << "the choice from the list marks the vendor";
            }
            // Both roles arrive here with a changed copy, the customer through leaving the field
            // and the vendor through the list, so the message on closing is due in both turns.
            ui.services.ExpectMessage(QString(), mrNo);
        });
    }
}

// The entries of a role stand directly in the menu while the partner has that role alone; with
// both roles they move into one sub-menu for each side.
TEST_F(AdresseZusatz, TheMenuOffersEachSidesFunctionsAsTheRoleBoxesSay)
{
    const int32_t id = kunde(QStringLiteral("MENUE"));
    dialog(id, [&](TfmAdresseD* d) {
        FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
        // The collective accounts are opened from the customer's entry, so the window has to
        // receive the customer account and not a vendor account.
        ui.services.ExpectModal(QStringLiteral("fmPersonenEBKontoB"), [&](TFormBase* f) {
            auto* b = static_cast<TfmPersonenEBKontoB*>(f);
            EXPECT_EQ(b->windowTitle(), QStringLiteral("Personensammelkonten"));
            ASSERT_NE(b->FuerKonto(), nullptr);
            EXPECT_EQ(b->FuerKonto()->LKontoart_Nr(), kaKundenkonto) << "the customer side's account";
            Taste(b->lvData, Qt::Key_Escape);
        });
        d->fKuMenue.sammelkonten->trigger();
        EXPECT_EQ(ui.services.Pending(), 0) << "the collective accounts come with their own window";
        d->ZusatzMenueAnpassen();
        EXPECT_TRUE(d->fKuMenue.opBearbeiten->isVisible()) << "a customer alone has its entries at the top";
        EXPECT_TRUE(d->fKuMenue.kontobewegungen->isVisible());
        EXPECT_FALSE(d->fLiMenue.opBearbeiten->isVisible());
        EXPECT_FALSE(d->miKunde->menuAction()->isVisible());
        EXPECT_EQ(d->miFirmendaten->text(), TFirmenbuchAbfrageHlp::DienstName() + QStringLiteral(" Abfrage..."));
        EXPECT_FALSE(d->miSammelkontoBereich->isVisible()) << "only for internal administrators";
        // The role is added with the space bar as a user would do it, not set from the code, so
        // the dialog reacts to the box as in real use.
        Taste(d->cbLieferant, Qt::Key_Space);
        ASSERT_TRUE(d->cbLieferant->isChecked());
        // The fields of the new vendor side are filled in before the menu is looked at again.
        FeldTippe(d->edLiWaehrung->edit, QStringLiteral("EUR"));
        FeldTippe(d->edLiZahlungsbed->edit, QStringLiteral("1"));
        // A second call is needed because the visibility read before belongs to the customer
        // alone; the box has changed the roles since.
        d->ZusatzMenueAnpassen();
        EXPECT_FALSE(d->fKuMenue.opBearbeiten->isVisible()) << "customer and vendor: only the sub-menus";
        EXPECT_FALSE(d->fLiMenue.opBearbeiten->isVisible());
        EXPECT_TRUE(d->miKunde->menuAction()->isVisible());
        EXPECT_TRUE(d->miLieferant->menuAction()->isVisible());
        EXPECT_EQ(d->fLiUnter.firmendaten->text(), d->miFirmendaten->text());
        // The form's actions are there for the action bar, by side.
        for (const char* a : {"KU OP Bearbeiten", "LI OP Bearbeiten", "KU Projekte", "LI Sammelkonten", "KU Kontobewegungen",
                              "LI Massenversand Einst.", "KU-Merkmale...", "Anschrift in Zwischenablage"})
            EXPECT_NE(d->Aktion(QString::fromUtf8(a)), nullptr) << a;
        EXPECT_EQ(d->Aktion(QStringLiteral("KU OP Bearbeiten"))->property("Category").toString(), QStringLiteral("FIBU"));
    });
}

// The user puts the form's actions on its bar through "Aktionsleiste anpassen"; each follows its
// role, and the bar comes back as he left it when he opens an address again.
TEST_F(AdresseZusatz, TheActionBarTakesTheFormsActionsAndKeepsThemForTheUser)
{
    anmelden();
    // The user's window settings as the log-in reads them.
    SharedProfiles::RegisterProfileClass();
    LoadFormProfiles();
    // Frees the window settings and takes the registered profile class back even if the test stops
    // early; other tests would otherwise run with this user's settings.
    const auto profile = qScopeGuard([] {
        FreeFormProfiles();
        SetProfileClass({});
    });
    const int32_t id = kunde(QStringLiteral("LEISTE"));
    // Turns a bar into the list of its action names with "|" for a separator, so content and order
    // can be compared in one step, before and after reloading.
    const auto namen = [](QToolBar* bar) {
        QStringList n;
        for (QAction* a : bar->actions())
            n << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        return n;
    };
    dialog(id, [&namen](TfmAdresseD* d) {
        QToolBar* bar = d->LStdAktionsleiste();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->windowTitle(), QStringLiteral("Aktionsleiste"));
        EXPECT_TRUE(bar->actions().isEmpty());
        d->acStdAktionsleisteAnpassenVeltara->trigger();
        // The customizing dialog is modeless: the trigger returns at once and the window is found
        // among the children of the address dialog, so there is no ExpectModal for it.
        auto* dlg = qobject_cast<TfmCustomizeActionsDlg*>(d->FindDependentChild(TFormClass::Of<TfmCustomizeActionsDlg>()));
        ASSERT_NE(dlg, nullptr);
        QStringList zeilen;
        for (int i = 0; i < dlg->lvActions->topLevelItemCount(); ++i)
            zeilen << dlg->lvActions->topLevelItem(i)->text(0);
        for (const char* a : {"KU OP Bearbeiten", "LI OP Bearbeiten", "KU Massenversand Einst.", "Anschrift in Zwischenablage"})
            EXPECT_TRUE(zeilen.contains(QString::fromUtf8(a))) << a;
        // The empty bar gets a definite size, so the drop point near its right edge lies inside
        // it.
        bar->resize(400, 30);
        for (const char* eintrag : {"acKuOPBearbeiten", "acLiOPBearbeiten"}) {
            QMimeData mime;
            mime.setData(QString::fromLatin1(ActionBarMimeType), QByteArray(eintrag));
            // The point is computed anew for each action, 2 pixels before the right end. The
            // second action is therefore dropped behind the first, which the comparison of the
            // order below relies on.
            const QPoint ende(bar->width() - 2, 1);
            // Qt delivers a drop after the drag has entered, so both events are sent in that
            // sequence. The mime data carry the object name of the action and have to live until
            // both events are handled.
            QDragEnterEvent hinein(ende, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &hinein);
            QDropEvent fallen(QPointF(ende), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &fallen);
            QApplication::sendPostedEvents();
        }
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btSchliessen")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(namen(bar), (QStringList {"acKuOPBearbeiten", "acLiOPBearbeiten"}));
        // Both actions stay on the bar, but only that of the existing role can be used: the
        // partner is a customer and no vendor.
        EXPECT_TRUE(bar->actions()[0]->isEnabled()) << "a customer";
        EXPECT_FALSE(bar->actions()[1]->isEnabled()) << "no vendor";
    });
    // Written to the profile and read back, as at the next log-in.
    SaveFormProfiles();
    FreeFormProfiles();
    LoadFormProfiles();
    dialog(id, [&namen](TfmAdresseD* d) {
        EXPECT_EQ(namen(d->LStdAktionsleiste()), (QStringList {"acKuOPBearbeiten", "acLiOPBearbeiten"})) << "kept for the user";
    });
}

// The nation belongs in a postal address only for mail abroad, so the same address is copied once
// with the client's own nation and once with another.
TEST_F(AdresseZusatz, TheAddressGoesToTheClipboardWithTheNationOnlyWhenForeign)
{
    // Sets the nation of the client's own company, against which the nation of the address is
    // compared.
    firma([](TFirma& f) { f.SNation_Code(QStringLiteral("AT")); });
    TBaseNation de;
    de.Init();
    de.SCode(QStringLiteral("DE"));
    de.SISO_Code(QStringLiteral("DE"));
    de.SBezeichnung(QStringLiteral("Deutschland"));
    de.fEU_Land = true;
    de.fAktiv = true;
    de.GetPB()->Insert();
    const int32_t id = kunde(QStringLiteral("ABLAGE"));
    // The lines are separated by "\r\n" with none after the last. For "de" the nation's name
    // "Deutschland" follows as a fourth line in capitals.
    const struct {
        const char* nation;
        const char* erwartet;
    } faelle[] = {{"at", "ABLAGE GmbH\r\nRing 1\r\n1010 Wien"}, {"de", "ABLAGE GmbH\r\nRing 1\r\n1010 Wien\r\nDEUTSCHLAND"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nation);
        dialog(id, [&](TfmAdresseD* d) {
            FeldTippe(d->edStrasse, QStringLiteral("Ring 1"));
            FeldTippe(d->edNation->edit, QString::fromLatin1(f.nation));
            FeldTippe(d->edPlz, QStringLiteral("1010"));
            FeldTippe(d->edOrt, QStringLiteral("Wien"));
            // Emptied first, so the text of the turn before cannot pass for the result of this
            // one.
            QApplication::clipboard()->clear();
            d->miAnschriftZwischenablage->trigger();
            EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(f.erwartet));
            // Answered with No in both turns; the second types all its address fields itself and
            // does not depend on the first.
            ui.services.ExpectMessage(QString(), mrNo);
        });
    }
}

// The first round creates the contact person, the second must find it again and open it for
// change.
TEST_F(AdresseZusatz, TheEInvoiceContactIsPreparedOnceAndThenChanged)
{
    TAbteilung abt;
    abt.Init();
    abt.fCode = 299;
    abt.SBezeichnung(QStringLiteral("Buchhaltung"));
    // The department allows mass mailings while the address below forbids them. The two differ on
    // purpose, so the state of the box in the contact dialog shows which of them it was taken
    // from.
    abt.fMassenaussendung = true;
    abt.GetPB()->Insert();
    TBaseAnrede anrede;
    anrede.Init();
    anrede.fCode = 3;
    anrede.SSprache_Sprache(QStringLiteral("D"));
    anrede.SAnrede(QStringLiteral("Firma"));
    anrede.GetPB()->Insert();
    const int32_t id = kunde(QStringLiteral("EINV"));
    {
        auto a = StammRecordZuIDAdresse(id);
        a->SE_Mail(QStringLiteral("rechnung@einv.at"));
        a->fMassenaussendung = false;
        a->GetPB()->Update();
    }
    // The in-house customer administration on, in client 7.
    eigenverwaltung(7);
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        dialog(id, [&](TfmAdresseD* d) {
            d->ZusatzMenueAnpassen();
            EXPECT_TRUE(d->miERechnung->isVisible()) << "the in-house customer administration is on";
            ui.services.ExpectModal("fmAnsprechpartnerD", [&](TFormBase* f) {
                auto* ap = static_cast<TfmAnsprechpartnerD*>(f);
                QApplication::setActiveWindow(ap);
                QApplication::processEvents();
                // The same action opens the dialog for a new record in round 0 and for changing
                // the stored one in round 1. All other prefilled values are expected to be the
                // same both times.
                EXPECT_EQ(ap->mode(), runde == 0 ? dmNewAndGoBack : dmChange);
                EXPECT_EQ(ap->edNachname->text().trimmed(), QStringLiteral("Rechnung"));
                EXPECT_EQ(ap->edAbteilungCode->edit->text(), QStringLiteral("299"));
                EXPECT_EQ(ap->edAbteilungCode->beschreibung->text(), QStringLiteral("Buchhaltung"));
                EXPECT_EQ(ap->edAnredeCode->edit->text(), QStringLiteral("3")) << "the in-house administration needs it";
                EXPECT_EQ(ap->edCode->GetAsLongint(), 1);
                // The mailing choice comes from the address; entering and leaving the prefilled
                // department unchanged keeps it.
                EXPECT_FALSE(ap->cbMassenaussendung->isChecked());
                // Entering 299 over 299 must not count as a new department; if it did, the
                // department's own mailing choice would tick the box.
                FeldTippe(ap->edAbteilungCode->edit, QStringLiteral("299"));
                EXPECT_FALSE(ap->cbMassenaussendung->isChecked()) << "the department was not changed";
                // A different first name in each round, so the record read at the end tells
                // whether the second save reached it.
                FeldTippe(ap->edVorname, runde == 0 ? QStringLiteral("Max") : QStringLiteral("Eva"));
                Fokus(ap->edNachname);
                Ok();
                EXPECT_EQ(ap->ModalResult(), mrOk) << "saved and closed";
            });
            d->miERechnung->trigger();
            // One contact person after the first round and still one after the second: no
            // duplicate was created.
            EXPECT_EQ(d->nbAnsprechpartner->text(), QStringLiteral("1 &Ansprechpartner..."));
        });
    }
    TAnsprechpartner p;
    p.GetPB()->SetStatusFilter({4});
    // The key is address, department 299 and number 1, the values the dialog had prefilled.
    // Finding "Eva" under it proves that the second round changed this very record.
    p.SetKeyAbteilung(id, 299, 1);
    p.GetPB()->Curr();
    ASSERT_EQ(p.GetPB()->status(), 0);
    EXPECT_EQ(p.LE_Mail().trimmed(), QStringLiteral("rechnung@einv.at"));
    EXPECT_EQ(p.LVorname().trimmed(), QStringLiteral("Eva")) << "the second call changed the stored contact";
    EXPECT_EQ(int32_t(p.fAbteilung_ID), int32_t(abt.fID));
}

// The company register in a loopback server, its address and the client's API key set.
class Firmendaten : public AdresseZusatz {
protected:
    // The base comes first, then the addresses of the services are pointed at the loopback server.
    // Register and EU service get different paths of the same server, and the timeouts of 2000 ms
    // keep a missing answer from holding up the tests.
    void SetUp() override
    {
        AdresseZusatz::SetUp();
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        const QString a = QLatin1String(TUIDDienstEinstellungen::Abschnitt);
        ini->WriteString(a, QStringLiteral("FirmenbuchServer"), server.address() + QStringLiteral("/fb/"));
        ini->WriteString(a, QStringLiteral("EUServer"), server.address() + QStringLiteral("/eu"));
        ini->WriteString(a, QStringLiteral("VerbindungsTimeoutMs"), QStringLiteral("2000"));
        ini->WriteString(a, QStringLiteral("AntwortTimeoutMs"), QStringLiteral("2000"));
        ini->WriteString(a, QStringLiteral("FirmenbuchTimeoutMs"), QStringLiteral("2000"));
    }
    // The whole section is erased, so no later test asks a server that no longer exists. It is
    // done before the base class tears down its part.
    void TearDown() override
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->EraseSection(QLatin1String(TUIDDienstEinstellungen::Abschnitt));
        AdresseZusatz::TearDown();
    }
    // Stores the key with the client's settings. A test that leaves this call out gets a client
    // without a key, for which the register is not asked.
    static void schluessel(const QString& key)
    {
        auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        einst->SFirmaroAPIKey(key);
        einst->GetPB()->Update();
    }
    // The language "D" with salutations in it and in "E"; the company ones come after "Herr".
    static int32_t anreden()
    {
        // The salutations refer to this language by its text "D"; the id returned is for the
        // nation record, which refers to it by id.
        TBaseSprache sp;
        sp.Init();
        sp.SSprache(QStringLiteral("D"));
        sp.GetPB()->Insert();
        for (const char* text : {"Herr", "Firma", "Firmengruppe"}) {
            for (const char* sprache : {"E", "D"}) {
                TBaseAnrede an;
                an.Init();
                // The code is the length of the text, plus 10 for "E": "Herr" gives 4 and 14,
                // "Firma" 5 and 15, "Firmengruppe" 12 and 22. All six differ, and the 5 the tests
                // expect can only be "Firma" in "D".
                an.fCode = int32_t(std::strlen(text)) + (sprache[0] == 'E' ? 10 : 0);
                an.SSprache_Sprache(QString::fromLatin1(sprache));
                an.SAnrede(QString::fromLatin1(text));
                an.GetPB()->Insert();
            }
        }
        return sp.fID;
    }
    // The register's answer (below) in the name, address and nation fields of a dialog.
    template <class D>
    static void gefuellt(D* d)
    {
        // A template, because the full and the quick dialog are separate classes whose fields have
        // the same names. The street is put together from two values of the answer, "Hauptstraße"
        // and "1".
        EXPECT_EQ(d->edFirmenname1->text(), QStringLiteral("Muster & Partner GmbH"));
        EXPECT_EQ(d->edStrasse->text(), QStringLiteral("Hauptstraße 1"));
        EXPECT_EQ(d->edPlz->text(), QStringLiteral("1010"));
        EXPECT_EQ(d->edOrt->text(), QStringLiteral("Wien"));
        EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT"));
    }
    static qktest::HttpReply json(const char* body) { return qktest::HttpReply(200, QByteArray(body), "application/json"); }
    // A new customer in the dialog, nothing typed yet but the role.
    void neu(const std::function<void(TfmAdresseD*)>& driver)
    {
        // The same course as dialog(), but for an address that does not exist yet: the id passed
        // to Zeigen is 0.
        ui.services.ExpectModal("fmAdresseD", [driver](TFormBase* f) {
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            driver(static_cast<TfmAdresseD*>(f));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        TfmAdresseD::Zeigen(0, host, true);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // The answers still to be given, in order. It is declared before the server because the
    // server's handler is built on it: members are created in this order and destroyed in reverse,
    // so the queue outlives the server.
    std::deque<qktest::HttpReply> naechste;
    qktest::LoopbackHttpServer server {viestest::reihe(naechste)};
};

// The second of the register's two answers. Its name "Muster & Partner GmbH" differs from the
// "Muster Partner" of the first, so the filled name field shows which answer was used.
const char* Firma = R"({"errorCode":0,"size":1,"companies":[{"reg-no":"123456a","business-name":"Muster & Partner GmbH",
  "business-address":{"postal-code":"1010","country":"AT","city":"Wien","street-address":"Hauptstraße","street-number":"1"}}]})";

// No question is announced before the fields fill, so one that appeared would not be accounted
// for; this is the difference from the call through the menu.
TEST_F(Firmendaten, LeavingTheVatIdOfANewCompanyFillsItFromTheRegisterWithoutAQuestion)
{
    schluessel(QStringLiteral("geheim-123"));
    // Two answers for two requests: the first leads from the VAT id to the register number
    // 123456a, the second delivers the company's data.
    naechste.assign({json(R"({"errorCode":0,"reg-no":"123456a","name":"Muster Partner"})"), json(Firma)});
    neu([&](TfmAdresseD* d) {
        // Salutations of the language typed: the first company one is taken.
        anreden();
        // The language decides among the salutations and is therefore typed before the VAT id,
        // whose leaving starts the look-up.
        FeldTippe(d->edSprache->edit, QStringLiteral("d"));
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        d->pcAdresse->setCurrentWidget(d->tsKundenAdresse);
        FeldTippe(d->edKUUIDNummer->edit, QStringLiteral("ATU12345678"));
        QApplication::processEvents();
        EXPECT_EQ(server.requests().size(), 2) << "asked the register";
        gefuellt(d);
        EXPECT_EQ(d->edFirmenbuchnr->text(), QStringLiteral("123456a"));
        EXPECT_EQ(d->edKuMwstNation->edit->text(), QStringLiteral("AT")) << "the customer's destination country";
        EXPECT_EQ(d->edAnrede->edit->text(), QStringLiteral("5")) << "the first company salutation of the language";
        EXPECT_EQ(d->edAnrede->beschreibung->text().trimmed(), QStringLiteral("Firma"));
        ui.services.ExpectMessage(QString(), mrNo);
    });
}

// The name is emptied so that a missing name cannot be the reason why nothing is asked; what holds
// the look-up back is that the address is stored.
TEST_F(Firmendaten, AnsweringNoLeavesTheFieldsAndAStoredAddressIsNotLookedUpOnLeaving)
{
    schluessel(QStringLiteral("geheim-123"));
    const int32_t id = kunde(QStringLiteral("GESPEICHERT"));
    dialog(id, [&](TfmAdresseD* d) {
        FeldTippe(d->edFirmenname1, QString());
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        d->pcAdresse->setCurrentWidget(d->tsKundenAdresse);
        FeldTippe(d->edKUUIDNummer->edit, QStringLiteral("ATU12345678"));
        QApplication::processEvents();
        EXPECT_EQ(server.requests().size(), 0) << "a stored address asks only from the menu";
        // The answers are provided only after the field was left without a request. From here on
        // the menu has to fetch both.
        naechste.assign({json(R"({"errorCode":0,"reg-no":"123456a","name":"Muster Partner"})"), json(Firma)});
        ui.services.ExpectMessage(QStringLiteral("Folgende Daten übernehmen?"), mrNo);
        d->miFirmendaten->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // Both requests were made although the answer is No: the question shows the data found, so
        // it can come only after the look-up.
        EXPECT_EQ(server.requests().size(), 2);
        EXPECT_TRUE(d->edFirmenname1->text().isEmpty()) << "No takes nothing over";
        EXPECT_NE(d->edStrasse->text(), QStringLiteral("Hauptstraße 1"));
        ui.services.ExpectMessage(QString(), mrNo);
    });
}

// The key is deliberately not set. Leaving the register number stays silent, and the same lack of
// a VAT id becomes a message once the user asks through the menu.
TEST_F(Firmendaten, WithoutAKeyAnEmptyVatIdIsReportedOnlyFromTheMenu)
{
    neu([&](TfmAdresseD* d) {
        FeldTippe(d->edFirmenbuchnr, QStringLiteral("123456a"));
        QApplication::processEvents();
        EXPECT_EQ(server.requests().size(), 0) << "no key: the register is never asked";
        ui.services.ExpectMessage(QStringLiteral("UID-Nummer ist leer!"), mrOk);
        d->miFirmendaten->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        ui.services.ExpectMessage(QString(), mrNo);
    });
}

// Without the register a VAT id is checked with the EU service under the wait window, which
// closes again also when the service fails; the failure is reported from the menu and the fields
// stay empty.
TEST_F(Firmendaten, TheEUCheckOfTheLookUpRunsUnderTheWaitWindowAndClosesItOnFailure)
{
    neu([&](TfmAdresseD* d) {
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        d->pcAdresse->setCurrentWidget(d->tsKundenAdresse);
        // No key is set in this test, so the look-up has only the EU service to turn to.
        FeldTippe(d->edKUUIDNummer->edit, QStringLiteral("DE811907980"));
        QApplication::processEvents();
        // The queue is emptied and the count taken after the field was left, so the look-up from
        // the menu finds no prepared answer and only its own requests are counted.
        naechste.clear();
        // Has to exist before the trigger, because it records the wait windows opened while it
        // lives: their titles, and how many are still running.
        qktest::RecordingWait warten;
        const auto vorher = server.requests().size();
        ui.services.ExpectMessage(QString(), mrOk);
        d->miFirmendaten->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the failure is reported";
        EXPECT_GT(server.requests().size(), vorher) << "the EU service was asked";
        EXPECT_TRUE(warten.titel.contains(QStringLiteral("Prüfe..."))) << warten.titel.join(u'|').toStdString();
        EXPECT_EQ(warten.laufend, 0) << "the wait window is closed again";
        EXPECT_TRUE(d->edFirmenname1->text().isEmpty());
        EXPECT_TRUE(d->edStrasse->text().isEmpty());
        ui.services.ExpectMessage(QString(), mrNo);
    });
}

// The quick dialog looks a new company up when its VAT id is left before a name was typed: the
// register's data fill names, address and the first company salutation of the nation's
// language, and the register number is stored with the address.
// "Prüfen" beside the customer's VAT id asks the EU service with the typed id and shows its answer
// with the offer of the level-2 check.
TEST_F(Firmendaten, TheCustomersCheckButtonAsksTheEUServiceAndOffersLevelTwo)
{
    const int32_t id = kunde(QStringLiteral("PRUEF"));
    {
        // The client's own Austrian tax office asks and keeps the log of the check.
        ASSERT_NO_FATAL_FAILURE(EigenesFinanzamt(nation, lrOesterreich, QStringLiteral("AT"), QStringLiteral("ATU11111111")));
        firma([this](TFirma& f) {
            f.fNation_ID = nation;
            f.SNation_Code(QStringLiteral("AT"));
        });
        // Created after the nation of the company has been set. The guard below frees it again on
        // every way out.
        CreateFirmenStamm();
    }
    const auto ohneStamm = qScopeGuard([] { FreeFirmenStamm(); });
    // The plain check comes first and the one with the trader's data second. "Prüf GmbH" stands
    // only in the second answer, so finding it in the result window proves that both were used.
    naechste.assign({qktest::HttpReply(200,
                                       viestest::viesAntwort("checkVat", {{"countryCode", "DE"}, {"vatNumber", "811907980"}, {"valid", "true"}}),
                                       "text/xml"),
                     qktest::HttpReply(200,
                                       viestest::viesAntwort("checkVatApprox", {{"countryCode", "DE"}, {"vatNumber", "811907980"},
                                                                                {"valid", "true"}, {"traderName", "Prüf GmbH"},
                                                                                {"requestIdentifier", "WAPI7"}}),
                                       "text/xml")});
    dialog(id, [&](TfmAdresseD* d) {
        // A VAT id is typed for an address in the EU.
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        d->pcAdresse->setCurrentWidget(d->tsKundenAdresse);
        FeldTippe(d->edKUUIDNummer->edit, QStringLiteral("DE811907980"));
        QApplication::processEvents();
        // The position of the first request the button makes, used both for the count and as the
        // index of that request below.
        const auto vorher = server.requests().size();
        ui.services.ExpectModal(QStringLiteral("fmUIDNrResult"), [](TFormBase* f) {
            auto* dlg = qobject_cast<TfmUIDNrResult*>(f);
            ASSERT_NE(dlg, nullptr);
            const QString text = dlg->edResult->toPlainText();
            EXPECT_TRUE(text.startsWith(QStringLiteral("Die Überprüfung mittels EU Server ("))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("DE811907980\nGültig\nPrüf GmbH"))) << text.toStdString();
            EXPECT_FALSE(dlg->nbStufe2->isHidden()) << "the level-2 check is offered";
            QTest::mouseClick(dlg->nbSchliessen, Qt::LeftButton);
        });
        QTest::mouseClick(d->sbKuUIDNrPruefung, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(server.requests().size(), vorher + 2) << "the check and the trader's data";
        // Stops the test before the list of requests is indexed if fewer than two arrived.
        ASSERT_GE(server.requests().size(), 2u);
        // The typed "DE811907980" is split for the service: the number goes without the country
        // letters, which the service takes in a field of their own.
        EXPECT_EQ(viestest::feld(server.requests()[vorher].body, "vatNumber"), QStringLiteral("811907980"));
        ui.services.ExpectMessage(QString(), mrNo);
    });
}

// The quick dialog has to do the same look-up and, in addition, store the register number, which
// is checked in the database after the dialog has closed.
TEST_F(Firmendaten, TheQuickDialogFillsANewCompanyFromItsVatId)
{
    schluessel(QStringLiteral("geheim-123"));
    naechste.assign({json(R"({"errorCode":0,"reg-no":"123456a","name":"Muster Partner"})"), json(Firma)});
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4});
    n.SetKeyID(nation);
    n.GetPB()->Curr();
    // No language is typed in this dialog. The salutation is found through the language of the
    // nation, so the nation record gets the id of the language just created.
    n.fSprache_ID = anreden();
    n.GetPB()->Update();
    ui.services.ExpectModal("fmAdresseQuickD", [&](TFormBase* q) {
        auto* d = static_cast<TfmAdresseQuickD*>(q);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        // Goes into the field that has the focus when the dialog opens; the nation is there before
        // the VAT id is typed.
        Tippe(QStringLiteral("AT"));
        FeldTippe(d->edUIDNummer, QStringLiteral("ATU12345678"));
        QApplication::processEvents();
        EXPECT_EQ(server.requests().size(), 2) << "asked the register";
        gefuellt(d);
        EXPECT_EQ(d->edAnrede->edit->text(), QStringLiteral("5")) << "the first company salutation of the language";
        // Left again with a name the register is not asked once more.
        FeldTippe(d->edUIDNummer, QStringLiteral("ATU12345678"));
        QApplication::processEvents();
        EXPECT_EQ(server.requests().size(), 2);
        // The register delivers neither matchcode nor payment terms, so they are typed by hand
        // before F12 saves.
        FeldTippe(d->edMatchcode, QStringLiteral("MUSTER"));
        FeldTippe(d->edZahlungsbed->edit, QStringLiteral("1"));
        QTest::keyClick(d->edZahlungsbed->edit, Qt::Key_F12);
    });
    // The result is not empty only if an address was created. The handler above has run by the
    // time the call returns, and the stored record is then found by the matchcode typed there.
    EXPECT_FALSE(AdresseQuickAnlegen(true, host).isEmpty());
    EXPECT_EQ(ui.services.Pending(), 0);
    const int32_t id = adresseVon(QStringLiteral("MUSTER"));
    ASSERT_NE(id, 0);
    TBaseAdresse a;
    a.SetKeyID(id);
    a.GetPB()->Get(5);
    EXPECT_EQ(a.LFirmenbuchnummer().trimmed(), QStringLiteral("123456a"));
    EXPECT_EQ(a.LFirmenname_1().trimmed(), QStringLiteral("Muster & Partner GmbH"));
}

} // namespace
