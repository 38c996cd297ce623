// The contact persons of an address on a real client, worked with keys: created, changed and
// deleted through the list and its detail, marked as favourites, and the address's leading
// contact person cleared when it is deleted.

#include <QtCore/QScopeGuard>
#include "StammFenster.h"

#include "app/masterdata/FAnsprechpartner.h"
#include "KundeExportZaehler.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKontaktart.h"
#include "app/masterdata/FBank.h"

#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "app/masterdata/FBaseStamm.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/ProfileMgr.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include <tuple>

namespace {

using stammtest::StammFenster;

// Each test starts from one stored address and two departments, inserts persons straight through
// the records, and then works the list and its detail as modal dialogs. An expectation only
// registers a driver, so it must be queued before the key or call that opens the dialog; the
// driver then runs while the dialog is open. Results are mostly checked by reading records back
// afterwards, so a value that is merely shown but not stored would be noticed.
class Ansprechpartner : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        TBaseAdresse a;
        a.Init();
        a.SMatchcode(QStringLiteral("MUSTER"));
        a.STelefon_1(QStringLiteral("01 2345"));
        a.GetPB()->Insert();
        // The ID is read after the Insert, as the persons created later refer to the address
        // through it.
        adresse = a.fID;
        // Persons of another address must never show.
        andere = adresse + 1;
        // The two departments differ in their mailing default, so a test can tell from the check
        // box which department was applied.
        for (auto [code, text, mail] : {std::tuple {10, "Verkauf", true}, std::tuple {20, "Technik", false}}) {
            TAbteilung abt;
            abt.Init();
            abt.fCode = code;
            abt.SBezeichnung(QString::fromLatin1(text));
            abt.fMassenaussendung = mail;
            abt.GetPB()->Insert();
        }
    }
    // Stores a person without going through the dialog and its checks; no department is set here.
    // The returned ID lets a test find the record again after the list has changed it.
    int32_t person(int32_t adresseID, int32_t code, const char* nachname, const char* telefon = "", bool favorit = false)
    {
        // Looks at the first character, so an empty text means no number but a null pointer is not
        // allowed. "0664 77" gives the standard kind staTelefon, "" gives staKeine.
        const bool mitNummer = *telefon != 0;
        TAnsprechpartner p;
        p.Init();
        p.fAdresse_ID = adresseID;
        p.fCode = code;
        p.SNachname(QString::fromUtf8(nachname));
        p.STelefon(QString::fromLatin1(telefon));
        p.fFavorit = favorit;
        p.SStdTelefonArt_Nr(mitNummer ? staTelefon : staKeine);
        p.GetPB()->Insert();
        return p.fID;
    }
    // A record that cannot be read ends with a non-zero status and comes back as nullptr, which is
    // how the tests prove a deletion. Callers that dereference the result directly rely on the
    // person still being there.
    std::unique_ptr<TAnsprechpartner> lesen(int32_t id)
    {
        auto p = std::make_unique<TAnsprechpartner>();
        p->GetPB()->SetStatusFilter({4});
        p->SetKeyID(id);
        p->GetPB()->Get(5);
        return p->GetPB()->status() == 0 ? std::move(p) : nullptr;
    }
    // Reads the address anew on each call. A record fetched before a dialog ran does not show what
    // the dialog stored, so the tests call this again afterwards.
    std::unique_ptr<TAdresse> adresseRec()
    {
        auto a = std::make_unique<TAdresse>();
        a->SetKeyID(adresse);
        a->GetPB()->Get(5);
        return a;
    }
    // Runs the list from opening to closing. Escape is sent after the driver returns, so drivers
    // must not close the list themselves; a failed ASSERT inside a driver leaves just the driver,
    // and the list is still closed.
    void liste(const std::function<void(TfmAnsprechpartnerB*)>& driver)
    {
        ui.services.ExpectModal("fmAnsprechpartnerB", [driver](TFormBase* f) {
            // Without an active window QApplication::focusWidget() would not report the dialog's
            // field, so the window is activated and pending events are handled before the driver
            // looks at it.
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            driver(static_cast<TfmAnsprechpartnerB*>(f));
            QTest::keyClick(static_cast<TfmAnsprechpartnerB*>(f)->lvData, Qt::Key_Escape);
        });
        // Returns once the list is closed. The temporary address record lives to the end of this
        // statement and so outlasts the whole modal run.
        AnsprechpartnerZeigen(*adresseRec(), nullptr);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // Only queues the driver; the caller opens the dialog afterwards with Insert or Return. Unlike
    // liste() it sends no Escape, so the driver has to end the dialog itself, by a successful Ok()
    // in change mode or by Escape after a new record.
    void detail(const std::function<void(TfmAnsprechpartnerD*)>& driver)
    {
        ui.services.ExpectModal("fmAnsprechpartnerD", [driver](TFormBase* f) {
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            driver(static_cast<TfmAnsprechpartnerD*>(f));
        });
    }
    // Selects row i, counted from 0, by going to the top and then i steps down, so the result does
    // not depend on the row selected before.
    static void zeile(TfmAnsprechpartnerB* b, int i)
    {
        Taste(b->lvData, Qt::Key_Home);
        for (int n = 0; n < i; ++n)
            QTest::keyClick(b->lvData, Qt::Key_Down);
        // Lets the list react to the new selection before the caller checks buttons that depend on
        // it, such as nbWaehlen.
        QApplication::processEvents();
    }
    int32_t adresse = 0, andere = 0;
};

TEST_F(Ansprechpartner, AnAddressWithoutPersonsOpensEmptyAndCannotDial)
{
    // This person has a phone number, so if the list ignored the address, both the row count and
    // the dial button would give it away.
    person(andere, 1, "Fremd", "0664 1");
    liste([&](TfmAnsprechpartnerB* b) {
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Ansprechpartner für 'MUSTER'"));
        EXPECT_EQ(b->edFirmentelefon->text(), QStringLiteral("01 2345"));
        EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
        EXPECT_FALSE(b->nbWaehlen->isEnabled());
    });
}

TEST_F(Ansprechpartner, APersonIsCreatedChangedAndDeletedThroughTheList)
{
    person(andere, 1, "Fremd");
    liste([&](TfmAnsprechpartnerB* b) {
        // Queued before Insert is pressed, because the key handling does not return until the
        // detail is closed again.
        detail([&](TfmAnsprechpartnerD* d) {
            EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Ansprechpartner für 'MUSTER'"))) << d->windowTitle().toStdString();
            EXPECT_EQ(d->edCode->GetAsLongint(), 0) << "numbered when its department is chosen";
            EXPECT_EQ(QApplication::focusWidget(), d->edNachname);
            // A contact of an address belongs to a department.
            ui.services.ExpectMessage(QStringLiteral("Abteilung fehlt."), mrOk);
            // This first Ok() is refused and the dialog stays open. The focus is put on the
            // department field, which is why the next Tippe() needs no field.
            Ok();
            EXPECT_EQ(QApplication::focusWidget(), d->edAbteilungCode->edit);
            Tippe(QStringLiteral("10"));
            // Choosing the department fills the number: the first contact of department 10 at this
            // address gets 1. The foreign person with code 1 does not count.
            EXPECT_EQ(d->edCode->GetAsLongint(), 1);
            FeldTippe(d->edNachname, QStringLiteral("Huber"));
            FeldTippe(d->edTelefon, QStringLiteral("0664 123"));
            Ok();
            // a new record leaves the dialog open for the next one
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Taste(b->lvData, Qt::Key_Insert);
        // Column 2 holds the surname and column 3 the first name. Exactly one entry also shows
        // that the person of the other address stays out of the list.
        ASSERT_EQ(Spalte(b, 2), QStringList {QStringLiteral("Huber")});
        detail([&](TfmAnsprechpartnerD* d) {
            EXPECT_EQ(d->edNachname->text().trimmed(), QStringLiteral("Huber"));
            FeldTippe(d->edVorname, QStringLiteral("Anna"));
            // In change mode a successful Ok() closes the dialog, so no Escape follows here as it
            // did for the new record.
            Ok();
        });
        Taste(b->lvData, Qt::Key_Return);
        EXPECT_EQ(Spalte(b, 3), QStringList {QStringLiteral("Anna")});
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
        zeile(b, 0);
        Taste(b->lvData, Qt::Key_Delete);
        EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
    });
    TAnsprechpartner p;
    p.GetPB()->SetStatusFilter({9});
    int anzahl = 0;
    // Walks the table itself and counts the persons of this address, so a record that had only
    // vanished from the list would still be found. The loop ends at the first non-zero status, and
    // the foreign person adds 0.
    for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
        anzahl += p.fAdresse_ID == adresse;
    EXPECT_EQ(anzahl, 0);
    // Neither saving nor deleting may leave a transaction open once the dialogs are closed.
    EXPECT_FALSE(TransactionActive());
}

TEST_F(Ansprechpartner, MarkedPersonsBecomeFavouritesAndAnExistingOneStaysOne)
{
    const int32_t a = person(adresse, 1, "Alt", "", true);
    const int32_t b1 = person(adresse, 2, "Berger");
    const int32_t c = person(adresse, 3, "Czerny", "0664 77");
    liste([&](TfmAnsprechpartnerB* b) {
        ASSERT_EQ(b->lvData->topLevelItemCount(), 3);
        // Row 2 is Czerny, who has a phone number; rows 0 and 1 have none. Moving between them
        // shows that the dial button follows the selection.
        zeile(b, 2);
        EXPECT_TRUE(b->nbWaehlen->isEnabled()) << "a person with a standard number can be dialled";
        for (int i : {0, 1}) {
            zeile(b, i);
            EXPECT_FALSE(b->nbWaehlen->isEnabled());
            // Control with Space marks the row. Marks survive moving to another row, hence the
            // count i + 1.
            Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
            EXPECT_EQ(b->lvData->LMarkers()->GetCount(), i + 1);
        }
        // Acts on the two marked rows, of which the first is a favourite already. The action
        // clears the marks, and the next step needs that to fall back to the selected row.
        b->acFavorit->trigger();
        EXPECT_EQ(b->lvData->LMarkers()->GetCount(), 0);
        // nothing marked: the selected row counts
        zeile(b, 2);
        b->acFavorit->trigger();
    });
    // Still true after the action ran on it, so the action sets the flag and does not toggle it.
    EXPECT_TRUE(lesen(a)->fFavorit);
    EXPECT_TRUE(lesen(b1)->fFavorit);
    // Never marked, so this flag can only come from the selected row.
    EXPECT_TRUE(lesen(c)->fFavorit);
    EXPECT_FALSE(TransactionActive());
}

// Both rounds delete the first two of three persons and differ in who leads the address: in one
// the third, who stays, in the other the first, who goes. The reference may be cleared only in the
// second round.
TEST_F(Ansprechpartner, DeletingTheLeadingPersonClearsItOnTheAddress)
{
    struct Fall {
        const char* name;
        bool fuehrenderMit;
    };
    for (Fall f : {Fall {"without it", false}, Fall {"with the leading person", true}}) {
        SCOPED_TRACE(f.name);
        const int32_t erster = person(adresse, 1, "Erster");
        const int32_t zweiter = person(adresse, 2, "Zweiter");
        const int32_t dritter = person(adresse, 3, "Dritter");
        {
            auto ad = adresseRec();
            // The leading person is stored before the list is opened, because liste() reads the
            // address anew and hands that record to the list.
            ad->fFuehrendAnsprechp_ID = f.fuehrenderMit ? erster : dritter;
            ad->GetPB()->Update();
        }
        liste([&](TfmAnsprechpartnerB* b) {
            ASSERT_EQ(b->lvData->topLevelItemCount(), 3);
            for (int i : {0, 1}) {
                zeile(b, i);
                Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
                EXPECT_EQ(b->lvData->LMarkers()->GetCount(), i + 1);
            }
            // With marked rows the question speaks of all marked lines, unlike the deletion of a
            // single selected row.
            ui.services.ExpectMessage(QStringLiteral("Alle markierten Zeilen wirklich löschen?"), mrYes);
            Taste(b->lvData, Qt::Key_Delete);
            EXPECT_EQ(Spalte(b, 2), QStringList {QStringLiteral("Dritter")});
        });
        EXPECT_EQ(lesen(erster), nullptr);
        EXPECT_EQ(lesen(zweiter), nullptr);
        // With the third person leading the reference is unchanged; with the first one leading it
        // has become 0, as that record no longer exists.
        EXPECT_EQ(adresseRec()->fFuehrendAnsprechp_ID, f.fuehrenderMit ? 0 : dritter);
        auto rest = lesen(dritter);
        ASSERT_NE(rest, nullptr);
        auto ad = adresseRec();
        // Puts the address back for the next round: the reference is cleared first, then the last
        // person removed. A person left over would make the next round start with four rows and
        // fail its check for three.
        ad->fFuehrendAnsprechp_ID = 0;
        ad->GetPB()->Update();
        rest->GetPB()->Remove();
        EXPECT_FALSE(TransactionActive());
    }
}

// The address window that opened the list: counts what the list tells it.
class AdressFenster : public TFormBase {
public:
    // Calls with a null form are not counted, so meldungen holds just the notifications that name
    // a form.
    void ChangeDependent(TFormBase* form) override
    {
        if (form)
            ++meldungen;
    }
    int meldungen = 0;
};

// Opens the list without liste(), because an owner has to be passed and the counter must be read
// between the single steps.
TEST_F(Ansprechpartner, TheOwningWindowHearsOfEveryRefreshAndOfTheClosing)
{
    person(adresse, 1, "Huber");
    AdressFenster fenster;
    int vorher = 0;
    ui.services.ExpectModal("fmAnsprechpartnerB", [&](TFormBase* f) {
        auto* b = static_cast<TfmAnsprechpartnerB*>(f);
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        EXPECT_EQ(b->DependentOwner(), &fenster);
        // Notifications sent while the list was opening are taken out of the count, so the next
        // comparison shows the favourite alone.
        vorher = fenster.meldungen;
        zeile(b, 0);
        b->acFavorit->trigger();
        EXPECT_GT(fenster.meldungen, vorher) << "a refresh after the favourite tells the owner";
        // Taken again just before Escape, so the check after the modal call can be met only by a
        // notification that closing caused.
        vorher = fenster.meldungen;
        QTest::keyClick(b->lvData, Qt::Key_Escape);
    });
    AnsprechpartnerZeigen(*adresseRec(), &fenster);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_GT(fenster.meldungen, vorher) << "closing tells the owner";
}

TEST_F(Ansprechpartner, AKeyOfAnotherAddressOrOrderIsResetToTheDepartments)
{
    person(andere, 1, "Fremd");
    const int32_t adam = person(adresse, 1, "Adam");
    const int32_t zeller = person(adresse, 2, "Zeller");
    // The departments are given against the alphabet: Adam gets 2 and Zeller 1. By department
    // Zeller comes first, by name Adam would, so the order of the rows reveals which key the list
    // uses.
    for (int32_t id : {adam, zeller}) {
        auto p = lesen(id);
        p->fAbteilung_Code = id == adam ? 2 : 1;
        p->GetPB()->Update();
    }
    struct Fall {
        const char* name;
        int8_t keyNo;
        int32_t adresseID;
    };
    // Each case has one thing wrong: the first has the right key number but a foreign address, the
    // second the right address but the key for names.
    for (Fall f : {Fall {"another address under the departments", 1, andere}, Fall {"this address by name", 3, adresse}}) {
        SCOPED_TRACE(f.name);
        // The form is created directly, as the key has to be set between creating and showing it.
        // The smart pointer keeps it alive past the modal run.
        std::unique_ptr<TfmAnsprechpartnerB> b(TFormBaseBrowse::CreateAsSelect<TfmAnsprechpartnerB>(nullptr, bsBrowse));
        b->SetfuerAdresse(adresseRec().get());
        int8_t k = 0;
        TKeyBuffer key {};
        if (f.keyNo == 1)
            TBaseAnsprechpartner::MakeKeyAbteilung(k, key, f.adresseID, 0, 0);
        else
            TBaseAnsprechpartner::MakeKeyName(k, key, f.adresseID, QString(), QString(), 0);
        // MakeKeyAbteilung and MakeKeyName fill the number and the buffer as a pair, so both are
        // handed over together and before the list is shown.
        b->SetKeyNo(k);
        b->SetKeyBuffer(key);
        ui.services.ExpectModal("fmAnsprechpartnerB", [&](TFormBase* form) {
            auto* l = static_cast<TfmAnsprechpartnerB*>(form);
            QApplication::processEvents();
            EXPECT_EQ(l->GetKeyNo(), 1);
            // The same result is expected in both cases: key 1, Zeller before Adam, and no trace
            // of the person of the other address.
            EXPECT_EQ(Spalte(l, 2), (QStringList {QStringLiteral("Zeller"), QStringLiteral("Adam")}));
            QTest::keyClick(l->lvData, Qt::Key_Escape);
        });
        b->ShowModalEx(QRect(), true, false);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
}

TEST_F(Ansprechpartner, ANewContactIsNumberedWithinItsDepartmentAndTakesItsMailingDefault)
{
    // Stores contacts 1 and 2 of department 10, so the next free number there is 3, while
    // department 20 has none and would start at 1.
    for (int code : {1, 2}) {
        TAnsprechpartner p;
        p.Init();
        p.fAdresse_ID = adresse;
        p.SAbteilung(nullptr);
        TAbteilung abt;
        abt.GetPB()->SetStatusFilter({4});
        abt.SetKeyCode(10);
        abt.GetPB()->Curr();
        p.SAbteilung(&abt);
        p.fCode = code;
        p.SNachname(QStringLiteral("Vorhanden"));
        p.GetPB()->Insert();
    }
    liste([&](TfmAnsprechpartnerB* b) {
        detail([&](TfmAnsprechpartnerD* d) {
            // A number given (also by an earlier department) stays; without one the contact is
            // numbered within the department chosen.
            const struct {
                // A null pointer leaves the number field untouched, while "0" types a zero and so
                // asks for a new number.
                const char* code;
                const char* abteilung;
                int nummer;
                bool massenaussendung;
            } faelle[] = {{nullptr, "10", 3, true}, {nullptr, "20", 3, false}, {"0", "20", 1, false}, {"7", "10", 7, true}, {"0", "10", 3, true}};
            // The cases build on each other in one open dialog. Department 10 gives 3; changing to
            // 20 keeps 3; "0" with 20 gives 1; "7" with 10 stays 7; "0" with 10 gives 3 again. The
            // mailing box follows the department each time, whether or not the number changes. The
            // last case leaves department 10 and number 3, on which the rest of the test relies.
            for (const auto& f : faelle) {
                SCOPED_TRACE(f.abteilung);
                if (f.code)
                    FeldTippe(d->edCode, QString::fromLatin1(f.code));
                FeldTippe(d->edAbteilungCode->edit, QString::fromLatin1(f.abteilung));
                EXPECT_EQ(d->edCode->GetAsLongint(), f.nummer);
                EXPECT_EQ(d->cbMassenaussendung->isChecked(), f.massenaussendung) << "the department's default";
            }
            // Leaving the field unchanged keeps the user's choice.
            Taste(d->cbMassenaussendung, Qt::Key_Space);
            EXPECT_FALSE(d->cbMassenaussendung->isChecked());
            // Types the department that is already there. Its default would tick the box again, so
            // a box that stays empty proves that the default is taken over only on a change.
            FeldTippe(d->edAbteilungCode->edit, QStringLiteral("10"));
            EXPECT_FALSE(d->cbMassenaussendung->isChecked());
            EXPECT_EQ(d->edAbteilungCode->beschreibung->text(), QStringLiteral("Verkauf"));
            EXPECT_FALSE(d->edEMail2->isVisibleTo(d)) << "the further e-mails belong to the in-house administration";
            EXPECT_FALSE(d->cbKeineERechnung->isVisibleTo(d));
            EXPECT_FALSE(d->nbSeminare->isEnabled()) << "not for a new contact";
            // Mobile only and no standard chosen: the mobile number is the standard.
            FeldTippe(d->edNachname, QStringLiteral("Neu"));
            EXPECT_FALSE(d->nbWaehlenMobil->isEnabled());
            FeldTippe(d->edTelefonMobil, QStringLiteral("0664 55"));
            EXPECT_TRUE(d->nbWaehlenMobil->isEnabled()) << "a number can be dialled";
            EXPECT_FALSE(d->nbWaehlenTelefon->isEnabled());
            {
                // A user whose rights disable the button cannot dial that number.
                const int altRechte = RightsUserID, altBenutzer = CurrentUserID;
                // Both IDs are shared by the whole program, so the old values are kept and put
                // back at the end of the block.
                RightsUserID = CurrentUserID = 7;
                d->AddRight(d->nbWaehlenTelefon, crDisabled);
                FeldTippe(d->edTelefon, QStringLiteral("01 234"));
                EXPECT_FALSE(d->nbWaehlenTelefon->isEnabled()) << "the right keeps it disabled";
                d->AddRight(d->nbWaehlenTelefon, crNone);
                // Empties the phone field again once the right is lifted. The contact must have a
                // mobile number only, or the check for staMobil below would not test the automatic
                // choice.
                FeldTippe(d->edTelefon, QString());
                RightsUserID = altRechte;
                CurrentUserID = altBenutzer;
            }
            Fokus(d->edNachname);
            Ok();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Taste(b->lvData, Qt::Key_Insert);
    });
    TAnsprechpartner p;
    p.GetPB()->SetStatusFilter({4});
    // Looks the contact up by address, department and number, so finding it confirms all three at
    // once.
    p.SetKeyAbteilung(adresse, 10, 3);
    p.GetPB()->Curr();
    ASSERT_EQ(p.GetPB()->status(), 0) << "stored as person 3 of the department";
    EXPECT_EQ(p.LNachname().trimmed(), QStringLiteral("Neu"));
    EXPECT_EQ(p.LStdTelefonArt_Nr(), staMobil);
    // The box cleared by hand was stored, although the department's default is true.
    EXPECT_FALSE(bool(p.fMassenaussendung));

    // In change mode the number stays whatever department is chosen.
    liste([&](TfmAnsprechpartnerB* b) {
        detail([&](TfmAnsprechpartnerD* d) {
            EXPECT_EQ(d->mode(), dmChange);
            EXPECT_EQ(QApplication::focusWidget(), d->edAnredeCode->edit) << "a change starts at the salutation";
            // Seminars and data protection wait for later parts of the program and say so.
            ASSERT_TRUE(d->nbSeminare->isEnabled());
            ui.services.ExpectMessage(QStringLiteral("\"Seminare...\" ist in dieser Version noch nicht verfügbar."), mrOk);
            QTest::mouseClick(d->nbSeminare, Qt::LeftButton);
            ui.services.ExpectMessage(QStringLiteral("\"DSGVO...\" ist in dieser Version noch nicht verfügbar."), mrOk);
            d->miDSGVO->trigger();
            EXPECT_EQ(ui.services.Pending(), 0);
            FeldTippe(d->edAbteilungCode->edit, QStringLiteral("20"));
            // A new contact with an empty number would get 1 in department 20; the stored contact
            // keeps 3.
            EXPECT_EQ(d->edCode->GetAsLongint(), 3);
            // The changed department makes Escape ask first, so the answer has to be queued before
            // the key.
            ui.services.ExpectMessage(QStringLiteral("Änderung"), mrNo);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Taste(b->lvData, Qt::Key_Home);
        // The address now has contacts 1, 2 and 3 in department 10, and End selects the last, the
        // one created above.
        QTest::keyClick(b->lvData, Qt::Key_End);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
}

TEST_F(Ansprechpartner, AStoredContactKindStaysAndThePostcodesAreChosenFromTheirList)
{
    TBaseNation at;
    at.Init();
    at.SCode(QStringLiteral("AT"));
    at.fAktiv = true;
    at.GetPB()->Insert();
    for (auto [plz, ort] : {std::pair {"1010", "Wien"}, std::pair {"5020", "Salzburg"}}) {
        TBasePostleitzahl p;
        p.Init();
        p.fNation_ID = at.fID;
        p.SNation_Code(QStringLiteral("AT"));
        p.SPlz(QString::fromLatin1(plz));
        p.SOrt(QString::fromLatin1(ort));
        p.GetPB()->Insert();
        ASSERT_EQ(p.GetPB()->status(), 0);
    }
    TKontaktart ka;
    ka.Init();
    ka.SCode(QStringLiteral("TEL"));
    ka.SBezeichnung(QStringLiteral("Telefonkontakt"));
    ka.GetPB()->Insert();
    int32_t id = 0;
    {
        // Built by hand, because person() sets neither a contact kind nor a department, and the
        // detail would refuse to save without the department.
        TAnsprechpartner p;
        p.Init();
        p.fAdresse_ID = adresse;
        TAbteilung abt;
        abt.GetPB()->SetStatusFilter({4});
        abt.SetKeyCode(10);
        abt.GetPB()->Curr();
        p.SAbteilung(&abt);
        p.fCode = 1;
        p.SNachname(QStringLiteral("Huber"));
        p.SKontaktart(&ka);
        p.GetPB()->Insert();
        id = p.fID;
    }
    // F4 in a postal-code field lists the postal codes; the chosen one fills its group.
    auto waehlen = [&](QLineEdit* plz, int taste) {
        ui.services.ExpectModal("fmPlzB", [taste](TFormBase* f) {
            auto* b = static_cast<TfmPlzB*>(f);
            QApplication::setActiveWindow(b);
            QApplication::processEvents();
            Taste(b->lvData, taste);
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        Taste(plz, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
    };
    liste([&](TfmAnsprechpartnerB* b) {
        detail([&](TfmAnsprechpartnerD* d) {
            EXPECT_FALSE(d->pnKontaktart->isVisibleTo(d)) << "the contact kind is kept out of sight";
            EXPECT_EQ(d->edKontaktartCode->edit->text(), QStringLiteral("TEL"));
            auto* seiten = d->findChild<QTabWidget*>(QStringLiteral("pcAnsprechpartner"));
            ASSERT_NE(seiten, nullptr);
            // The page is brought to the front first, since a field on a hidden page cannot take
            // the focus and with it the F4 key.
            seiten->setCurrentWidget(d->findChild<QWidget*>(QStringLiteral("tsErweitert")));
            waehlen(d->edPLZ, Qt::Key_End);
            EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT"));
            EXPECT_EQ(d->edPLZ->text(), QStringLiteral("5020"));
            EXPECT_EQ(d->edOrt->text(), QStringLiteral("Salzburg"));
            // The second group gets a different postal code from the first, so filling the wrong
            // group would show at once.
            waehlen(d->edPLZPostfach, Qt::Key_Home);
            EXPECT_EQ(d->edNationPostfach->edit->text(), QStringLiteral("AT"));
            EXPECT_EQ(d->edPLZPostfach->text(), QStringLiteral("1010"));
            EXPECT_EQ(d->edOrtPostfach->text(), QStringLiteral("Wien"));
            FeldTippe(d->edVorname, QStringLiteral("Eva"));
            Ok();
        });
        Taste(b->lvData, Qt::Key_Return);
    });
    auto p = lesen(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->LVorname().trimmed(), QStringLiteral("Eva")) << "saved";
    EXPECT_EQ(int32_t(p->fKontaktart_ID), int32_t(ka.fID)) << "the hidden kind is kept";
    EXPECT_EQ(int32_t(p->fNation_ID), int32_t(at.fID));
    EXPECT_EQ(p->LPLZ().trimmed(), QStringLiteral("5020"));
    EXPECT_EQ(p->LOrt().trimmed(), QStringLiteral("Salzburg"));
    EXPECT_EQ(int32_t(p->fNationID_Postfach), int32_t(at.fID));
    EXPECT_EQ(p->LPLZ_Postfach().trimmed(), QStringLiteral("1010"));
    EXPECT_EQ(p->LOrt_Postfach().trimmed(), QStringLiteral("Wien"));
}

TEST_F(Ansprechpartner, InTheInHouseAdministrationNeinAsEMailMeansNoEInvoice)
{
    {
        auto a = adresseRec();
        a->GetPB()->Curr();
        // Gives the address an e-mail of its own, to which the contact's field can return when the
        // "Nein" is withdrawn.
        a->SE_Mail(QStringLiteral("buero@muster.at"));
        a->GetPB()->Update();
    }
    DFibuKl::TMandant m;
    m.Init();
    m.fCode = 1;
    m.SMatchcode(QStringLiteral("EIGEN"));
    m.GetPB()->Insert();
    // This and EigenverwaltungActiv are state of the whole program. Both must be set before the
    // detail opens and stay set through both lists, and they are put back after the second one.
    FibuInfo->SMandant(&m);
    const QString alt = EigenverwaltungActiv;
    EigenverwaltungActiv = QStringLiteral("EV");
    liste([&](TfmAnsprechpartnerB* b) {
        detail([&](TfmAnsprechpartnerD* d) {
            EXPECT_TRUE(d->istEV);
            EXPECT_TRUE(d->edEMail2->isVisibleTo(d));
            EXPECT_TRUE(d->cbKeineERechnung->isVisibleTo(d));
            FeldTippe(d->edEMail, QStringLiteral("nein"));
            EXPECT_TRUE(d->cbKeineERechnung->isChecked());
            // Typing "nein" has ticked the box. The first Space unticks it and brings the
            // address's e-mail; the second ticks it again and writes "Nein" in its fixed spelling.
            Taste(d->cbKeineERechnung, Qt::Key_Space);
            EXPECT_EQ(d->edEMail->text(), QStringLiteral("buero@muster.at")) << "the address's e-mail comes back";
            Taste(d->cbKeineERechnung, Qt::Key_Space);
            EXPECT_EQ(d->edEMail->text(), QStringLiteral("Nein"));
            // A salutation is needed there.
            FeldTippe(d->edAbteilungCode->edit, QStringLiteral("10"));
            FeldTippe(d->edNachname, QStringLiteral("Eigen"));
            ui.services.ExpectMessage(QStringLiteral("Anrede darf nicht leer sein!"), mrOk);
            Ok();
            EXPECT_EQ(QApplication::focusWidget(), d->edAnredeCode->edit);
            // The refused contact is still unsaved, so Escape asks about the new record; this
            // answer lets the dialog close.
            ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Taste(b->lvData, Qt::Key_Insert);
    });
    // A saved contact goes to the merchandise management through the export the program's start
    // installed (counted on its way there).
    KundeExportZaehler exportiert;
    {
        // The detail demands a salutation in this mode, so one with code 1 must exist before it
        // can be chosen.
        TAnrede an;
        an.Init();
        an.fCode = 1;
        an.SAnrede(QStringLiteral("Herr"));
        an.GetPB()->Insert();
    }
    liste([&](TfmAnsprechpartnerB* b) {
        detail([&](TfmAnsprechpartnerD* d) {
            FeldTippe(d->edAbteilungCode->edit, QStringLiteral("10"));
            FeldTippe(d->edAnredeCode->edit, QStringLiteral("1"));
            FeldTippe(d->edNachname, QStringLiteral("Eigen"));
            Ok();
            EXPECT_EQ(exportiert.anzahl, 1);
            EXPECT_EQ(ui.services.Pending(), 0);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Taste(b->lvData, Qt::Key_Insert);
    });
    EigenverwaltungActiv = alt;
    FibuInfo->SMandant(nullptr);
    TAnsprechpartner p;
    p.GetPB()->SetStatusFilter({4});
    p.SetKeyAbteilung(adresse, 10, 1);
    p.GetPB()->Curr();
    ASSERT_EQ(p.GetPB()->status(), 0) << "the contact is saved all the same";
    EXPECT_EQ(p.LNachname().trimmed(), QStringLiteral("Eigen"));
}

} // namespace
