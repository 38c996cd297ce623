// The note of an address on a real client, worked with keys: a new note numbered within its
// address and kind, the contact person and processor typed by their keys, the date and user
// buttons of the text, the stamps shown again, and automatic spelling only where it may run.

#include "StammFenster.h"

#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FNotiz.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/values/SysFormat.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlNotiz.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include <QtWidgets/QPushButton>

namespace {

using stammtest::StammFenster;

// Works the note dialog through simulated keys against a client database and then checks the
// stored rows. SetUp inserts one address and two users and logs the first one in; notiz and person
// add rows directly, zeigen runs the dialog with a driver lambda, and lesen fetches a note back by
// address, kind and number. The ids kept in adresse, anna and berta tie these helpers together, so
// they can be used only after SetUp. A driver runs while zeigen is still inside ShowData, which is
// why its expectation is registered before the dialog is shown.
class Notiz : public StammFenster {
protected:
    // The login comes last because it needs the user row that benutzer inserts. anna and berta
    // hold the ids of the system users, and it is these ids that the stored notes carry as
    // processor and creator.
    void SetUp() override
    {
        StammFenster::SetUp();
        TBaseAdresse a;
        a.Init();
        a.SMatchcode(QStringLiteral("MUSTER"));
        a.GetPB()->Insert();
        adresse = a.fID;
        anna = benutzer("anna", "Anna Amsel");
        berta = benutzer("berta", "Berta Bach");
        // A failed login is fatal here: GoogleTest then skips the test body but still runs
        // TearDown, which therefore asks whether anyone is logged in before it logs out.
        ASSERT_TRUE(FibuInfo->Anmelden(QStringLiteral("anna"), QStringLiteral("geheim")));
    }
    void TearDown() override
    {
        if (FibuInfo && FibuInfo->Angemeldet())
            FibuInfo->Abmelden();
        // The base class goes last, in reverse of SetUp, so the logout still happens before the
        // fixture's own teardown.
        StammFenster::TearDown();
    }
    // A system user with its user of this client.
    static int32_t benutzer(const char* login, const char* name)
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(login));
        s.SName(QString::fromLatin1(name));
        s.SetzePasswort(QStringLiteral("geheim"));
        s.fFibu = true;
        s.fInteraktiv_Anmelden = true;
        s.GetPB()->Insert();
        TBaseMBenutzer m;
        m.Init();
        // The client's user points to the system user through this id, so the system user has to
        // be inserted first.
        m.fSBenutzer_ID = s.fID;
        m.GetPB()->Insert();
        return s.fID;
    }
    // Inserts a note under a number the caller picks, past the dialog's own numbering. The ASSERT
    // ends this helper alone; the calling test goes on with the failure recorded.
    void notiz(int32_t adresseID, TNotizart art, int32_t code)
    {
        TNotiz n;
        n.Init();
        n.fAdresse_ID = adresseID;
        n.SNotizart_Nr(art);
        n.fCode = code;
        n.SBezeichnung(QStringLiteral("alt"));
        n.GetPB()->Insert();
        ASSERT_EQ(n.GetPB()->status(), 0);
    }
    // The person belongs to the fixture's address. Department and code form the key a user types:
    // department 1 and code 2 are entered as "1/2" in the dialog.
    int32_t person(int32_t abteilung, int32_t code, const char* nachname)
    {
        TAnsprechpartner p;
        p.Init();
        p.fAdresse_ID = adresse;
        p.fAbteilung_Code = abteilung;
        p.fCode = code;
        p.SNachname(QString::fromLatin1(nachname));
        p.GetPB()->Insert();
        return p.fID;
    }
    // Reads the address inserted in SetUp by its id; the status is left to the caller, so the
    // helper depends on that row being there.
    std::unique_ptr<TAdresse> adresseRec()
    {
        auto a = std::make_unique<TAdresse>();
        a->SetKeyID(adresse);
        a->GetPB()->Get(5);
        return a;
    }
    // The note of the address with this kind and code; none when there is none.
    std::unique_ptr<TNotiz> lesen(TNotizart art, int32_t code)
    {
        auto n = std::make_unique<TNotiz>();
        // Status 4 is filtered so that looking for a note that does not exist can be answered with
        // null, which the tests use to prove that a row is gone.
        n->GetPB()->SetStatusFilter({4});
        n->SetKeyCode(adresse, art, code);
        n->GetPB()->Get(5);
        // The move is needed: n is an operand of a conditional expression here, so it is not moved
        // implicitly, and a unique_ptr cannot be copied.
        return n->GetPB()->status() == 0 ? std::move(n) : nullptr;
    }
    // The dialog for the address in the mode (change and view: note id); the driver works it.
    TModalResult zeigen(TDetailMode mode, int32_t id, const std::function<void(TfmNotizD*)>& driver)
    {
        // The expectation must stand before ShowData, which returns only once the driver has
        // closed the dialog. Making the form the active window first lets focusWidget and the key
        // events reach its fields.
        ui.services.ExpectModal("fmNotizD", [driver](TFormBase* f) {
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            driver(static_cast<TfmNotizD*>(f));
        });
        // The unique_ptr keeps the dialog until zeigen returns, so a driver must not hand out
        // pointers to its controls for later use.
        std::unique_ptr<TfmNotizD> d(TFormBaseDetail::CreateForParent<TfmNotizD>(nullptr, nullptr));
        // The temporary address record lives until the end of this statement, that is, until
        // SetfuerAdresse has returned.
        d->SetfuerAdresse(adresseRec().get());
        // Id 0 stands for a new note and leaves the key alone. For change and view the id is
        // packed into the dialog's key buffer, and MakeKeyID reports the matching key number
        // through k.
        if (id != 0) {
            int8_t k = 0;
            TBaseNotiz::MakeKeyID(k, d->keyBuffer, id);
            d->keyNo = uint8_t(k);
        }
        const TModalResult r = d->ShowData(mode);
        // An expectation still pending would mean that the dialog did not open and that the checks
        // in the driver did not run.
        EXPECT_EQ(ui.services.Pending(), 0);
        return r;
    }
    int32_t adresse = 0, anna = 0, berta = 0;
};

TEST_F(Notiz, ANewNoteIsNumberedWithinItsAddressAndKind)
{
    // Visit notes 1, 2 and 5 make the next number 6: highest plus one, with the gap at 3 left
    // open. The general note 9 and the voucher note 4 of another address must not count, so the
    // first voucher note of this address gets 1.
    notiz(adresse, naBesuch, 1);
    notiz(adresse, naBesuch, 2);
    notiz(adresse, naBesuch, 5);
    notiz(adresse, naAllgemein, 9);
    notiz(adresse + 1, naBeleg, 4);
    struct Fall {
        const char* kurz;
        TNotizart art;
        const char* text;
        int32_t code;
    };
    // The second case types its kind in lower case; the field turns "b" into "B" and still finds
    // the text and the number.
    for (Fall f : {Fall {"E", naBesuch, "Besuchsnotiz", 6}, Fall {"b", naBeleg, "Belegnotiz", 1}}) {
        SCOPED_TRACE(f.kurz);
        EXPECT_EQ(zeigen(dmNewAndGoBack, 0, [&](TfmNotizD* d) {
                      // The focus has to start in the kind field, because Tippe below types into
                      // whatever has the focus.
                      EXPECT_EQ(QApplication::focusWidget(), d->edNotizart);
                      EXPECT_FALSE(d->edDatum->text().trimmed().isEmpty());
                      // login names are kept in upper case
                      EXPECT_EQ(d->edBearbeiter->text(), QStringLiteral("ANNA"));
                      EXPECT_EQ(d->cbDruckKZ->currentText(), QStringLiteral("Nein"));
                      Tippe(QString::fromLatin1(f.kurz));
                      EXPECT_EQ(d->edNotizart->text(), QString::fromLatin1(f.kurz).toUpper());
                      EXPECT_EQ(d->edNotizartText->text(), QString::fromLatin1(f.text));
                      // The number is proposed as soon as the kind is known, before anything is
                      // saved.
                      EXPECT_EQ(d->edCode->GetAsLongint(), f.code);
                      FeldTippe(d->edBezeichnung, QStringLiteral("Besuch beim Kunden"));
                      // a button's mnemonic clicks it animated, after a short delay
                      const QString heute = FormatDateTime(QStringLiteral("ddddd"), TDateTime::Today());
                      const auto text = [d] { return d->reText->ReEdit()->toPlainText(); };
                      Taste(d->edBezeichnung, Qt::Key_T, Qt::AltModifier);
                      EXPECT_TRUE(QTest::qWaitFor([&] { return text() == heute; })) << text().toStdString();
                      // The date button hands the focus to the text, so a user can go on typing
                      // behind the date.
                      EXPECT_EQ(QApplication::focusWidget(), d->reText->ReEdit());
                      // Ctrl+End puts the cursor behind the inserted date wherever the button left
                      // it; the name inserted by Alt+A then closes the line, giving "<date> von
                      // Anna Amsel".
                      QTest::keyClick(d->reText->ReEdit(), Qt::Key_End, Qt::ControlModifier);
                      QTest::keyClicks(d->reText->ReEdit(), QStringLiteral(" von "));
                      QTest::keyClick(d->reText->ReEdit(), Qt::Key_A, Qt::AltModifier);
                      EXPECT_TRUE(QTest::qWaitFor([&] { return text().endsWith(QStringLiteral("Anna Amsel")); })) << text().toStdString();
                      Ok();
                  }),
                  mrOk);
        auto n = lesen(f.art, f.code);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->LBezeichnung().trimmed(), QStringLiteral("Besuch beim Kunden"));
        EXPECT_EQ(n->LAdresse_Matchcode().trimmed(), QStringLiteral("MUSTER"));
        EXPECT_EQ(n->LDatum().ToDate(), QDate::currentDate());
        // Processor and creator both come from the login; nobody typed them.
        EXPECT_EQ(int32_t(n->fBearbeiter_ID), anna);
        EXPECT_EQ(int32_t(n->fErstellt_von_ID), anna);
        EXPECT_FALSE(bool(n->fDruck_KZ));
        EXPECT_EQ(n->LText_Unf().trimmed(), FormatDateTime(QStringLiteral("ddddd"), TDateTime::Today()) + QStringLiteral(" von Anna Amsel"));
    }
    // The stored note shows its stamps; a changed kind keeps the number of an existing note.
    const int32_t id = lesen(naBesuch, 6)->fID;
    EXPECT_EQ(zeigen(dmChange, id, [&](TfmNotizD* d) {
                  EXPECT_EQ(d->edErstelltVon->text(), QStringLiteral("ANNA"));
                  EXPECT_EQ(d->edGeaendertVon->text(), QStringLiteral("ANNA"));
                  EXPECT_EQ(d->edNotizartText->text(), QStringLiteral("Besuchsnotiz"));
                  // The address has no standard note yet, so numbering afresh would give 1. The
                  // field must still show 6, since the number belongs to the stored note.
                  FeldTippe(d->edNotizart, QStringLiteral("S"));
                  EXPECT_EQ(d->edCode->GetAsLongint(), 6);
                  Ok();
              }),
              mrOk);
    // The kind is part of the key lesen uses, so the changed note vanishes under the old kind and
    // turns up under the new one with number 6.
    EXPECT_EQ(lesen(naBesuch, 6), nullptr);
    ASSERT_NE(lesen(naStandard, 6), nullptr);
    EXPECT_FALSE(TransactionActive());
}

TEST_F(Notiz, ContactPersonAndProcessorAreTypedByTheirKeys)
{
    person(0, 1, "Maier");
    // Two people in different departments: Maier is 0/1 and Huber 1/2. Huber's id is kept because
    // the stored note is checked against it.
    const int32_t huber = person(1, 2, "Huber");
    EXPECT_EQ(zeigen(dmNewAndGoBack, 0, [&](TfmNotizD* d) {
                  // No general note exists in this test, so the new note gets number 1, the number
                  // it is read back with at the end.
                  Tippe(QStringLiteral("A"));
                  FeldTippe(d->edAnsprechpartner->edit, QStringLiteral("1/2"));
                  EXPECT_EQ(d->edAnsprechpartner->edit->text(), QStringLiteral("1/2"));
                  EXPECT_TRUE(d->edAnsprechpartner->beschreibung->text().contains(QStringLiteral("Huber")))
                      << d->edAnsprechpartner->beschreibung->text().toStdString();
                  // a leading slash does not split: the lookup starts at the address's lowest key,
                  // which names no single person, so the list of this address opens
                  ui.services.ExpectModal("fmAnsprechpartnerB", [&](TFormBase* f) {
                      auto* b = static_cast<TfmAnsprechpartnerB*>(f);
                      QApplication::setActiveWindow(f);
                      QApplication::processEvents();
                      // The list runs by department and code, which puts Maier (0/1) before Huber
                      // (1/2).
                      EXPECT_EQ(Spalte(b, 2), (QStringList {QStringLiteral("Maier"), QStringLiteral("Huber")}));
                      Taste(b->lvData, Qt::Key_Home);
                      // Escape leaves the list without a choice, so the driver has to enter the
                      // contact person again before it saves.
                      QTest::keyClick(b->lvData, Qt::Key_Escape);
                  });
                  FeldTippe(d->edAnsprechpartner->edit, QStringLiteral("/2"));
                  // Checked inside the driver, so that a list that failed to open is reported here
                  // and not mixed up with the message expected next.
                  EXPECT_EQ(ui.services.Pending(), 0);
                  // the processor by login name; a name without a client user keeps the one before
                  FeldTippe(d->edBearbeiter, QStringLiteral("berta"));
                  EXPECT_EQ(d->edBearbeiter->text(), QStringLiteral("BERTA"));
                  ui.services.ExpectMessage(QStringLiteral("noch nicht verfügbar"), mrOk);
                  FeldTippe(d->edBearbeiter, QStringLiteral("niemand"));
                  EXPECT_EQ(d->edBearbeiter->text(), QStringLiteral("BERTA"));
                  // Typed again because the attempt with "/2" replaced the earlier entry; the note
                  // is to be saved with Huber.
                  FeldTippe(d->edAnsprechpartner->edit, QStringLiteral("1/2"));
                  Ok();
              }),
              mrOk);
    auto n = lesen(naAllgemein, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(int32_t(n->fAnsprechpartner_ID), huber);
    EXPECT_EQ(int32_t(n->fBearbeiter_ID), berta);
    // The creator stays the logged-in user although the processor was changed to berta, so the two
    // fields are filled independently.
    EXPECT_EQ(int32_t(n->fErstellt_von_ID), anna);
}

TEST_F(Notiz, AutomaticSpellingRunsOnlyWhereTheTextCanBeChanged)
{
    notiz(adresse, naStandard, 1);
    const int32_t id = lesen(naStandard, 1)->fID;
    // The global settings pointer is bent to a local object for this test and put back at the end,
    // because einst is gone once the function returns.
    TSharedMandantSysEinst einst;
    TSharedMandantSysEinst* alt = sharedMandantSysEinst;
    sharedMandantSysEinst = &einst;
    bool pruefung = true, automatisch = true;
    // Both readers capture the flags by reference, so assigning the flags in the loop is enough to
    // change what the next dialog reads.
    TSharedMandantSysEinst::RechtschreibpruefungLesen = [&] { return pruefung; };
    TSharedMandantSysEinst::RechtschreibpruefungAutomatischLesen = [&] { return automatisch; };
    struct Fall {
        const char* name;
        TDetailMode mode;
        bool pruefung, automatisch, live;
    };
    // Live checking needs all three conditions at once. The first case meets them, and each of the
    // others takes away exactly one: the editable mode, the automatic switch or the spelling
    // switch itself.
    for (Fall f : {Fall {"change with both switches", dmChange, true, true, true}, Fall {"view", dmView, true, true, false},
                   Fall {"no automatic check", dmChange, true, false, false}, Fall {"no spelling at all", dmChange, false, true, false}}) {
        SCOPED_TRACE(f.name);
        pruefung = f.pruefung;
        automatisch = f.automatisch;
        zeigen(f.mode, id, [&](TfmNotizD* d) {
            EXPECT_EQ(d->reText->LiveSpellchecking(), f.live);
            // Nothing was changed in the dialog, so Escape closes it without a question and no
            // message has to be expected.
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
    // The readers are static and refer to locals of this function, so they have to be cleared
    // before it ends.
    TSharedMandantSysEinst::RechtschreibpruefungLesen = nullptr;
    TSharedMandantSysEinst::RechtschreibpruefungAutomatischLesen = nullptr;
    sharedMandantSysEinst = alt;
}

} // namespace
