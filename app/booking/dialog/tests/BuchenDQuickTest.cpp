// The quick creation of the account an account field expects, the status line of the VAT-id
// check, and the fixed-asset entry after a voucher was stored.

#include "app/assets/forms/FAnlagegutBuchen.h"
#include "app/booking/dialog/FBuchenDQuick.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <QtWidgets/QMenu>

// Opens the booking dialog and tests three things around the entry itself: creating an account
// from the context menu of an account field, showing the state of a VAT-id check, and offering the
// asset window once a voucher is stored. The account creation runs through a replaceable function
// in BuchenDAnschluesse, which tests swap for a stub, clear, or leave as installed. bisZumFeld
// types up to an account field, and quickMenue then prepares the menu for the focused field and
// may choose its item. Windows and messages are announced to ui.services before the action that
// opens them.
class BuchenDQuick : public BuchenD {
protected:
    // Takes a copy of the installed functions once the base fixture is set up, so that a test may
    // overwrite them.
    void SetUp() override
    {
        BuchenD::SetUp();
        programm = BuchenDAnschluesse();
    }
    // A case that replaced the quick creation gets the program's own back.
    void TearDown() override
    {
        // The stub in the first test captures local variables by reference; left installed, it
        // would refer to variables that no longer exist.
        BuchenDAnschluesse() = programm;
        BuchenD::TearDown();
    }
    TBuchenDAnschluesse programm;
    // The context menu as it opens over the focused field, and its quick-creation item chosen.
    QString quickMenue(bool waehlen)
    {
        // Emits the menu's signal instead of popping it up, so the item's text and state are
        // brought up to date for the focused field without a menu taking over the input. The text
        // is read before the item is triggered; an empty result means the item is disabled.
        emit dialog->pmDetail->aboutToShow();
        const QString text = dialog->miPersAnlegenQuick->isEnabled() ? dialog->miPersAnlegenQuick->text() : QString();
        if (waehlen)
            dialog->miPersAnlegenQuick->trigger();
        QApplication::processEvents();
        return text;
    }
    // Needs the focus in the date field and takes at most three values. With felder at 3 the Enter
    // after the voucher number leaves the focus in the debit account field.
    void bisZumFeld(const char* art, int felder)
    {
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        const char* werte[] = {"15032024", art, "Q1"};
        for (int i = 0; i < felder; ++i) {
            buchenDTippen(dialog, QString::fromLatin1(werte[i]));
            buchenDTaste(dialog, Qt::Key_Return);
        }
    }
};

TEST_F(BuchenDQuick, TheNewAccountOfTheKindTheFieldExpectsIsTakenIntoTheField)
{
    // A document type whose debit side is filtered to general-ledger accounts.
    qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 5;
        r.SBezeichnung(QStringLiteral("SK"));
        r.SOP_Bearbeitung_Nr(opBildung);
        r.fSoll_Kontoartfilter = true;
        r.SSoll_Kontoart_Nr(kaSachkonto);
    });
    // The forms: a customer is cancelled, a vendor is created, a general-ledger account found.
    std::vector<TKontoart> verlangt;
    // Id of the vendor the stub creates, kept for the search through the movements at the end.
    int32_t neu = 0;
    // Stands in for the forms and records which kind of account was asked for. The returned number
    // goes into the field; an empty string stands for a cancelled form.
    BuchenDAnschluesse().KontoAnlegenQuick = [&](TKontoart art, QWidget*) {
        verlangt.push_back(art);
        if (art == kaSachkonto)
            return QStringLiteral("4000");
        if (art == kaLieferantenkonto) {
            if (!neu) {
                neu = lieferant("33002");
                lieferantBereich(neu);
            }
            return QStringLiteral("33002");
        }
        return QString();
    };
    oeffnen();
    struct Fall {
        const char *name, *art, *soll;
        const char* menue;
        TKontoart kind;
        const char* feldText;
    } faelle[] = {
        {"debit field: a customer, cancelled", "1", nullptr, "Kunde: Neu &Quick...", kaKundenkonto, ""},
        {"debit field filtered to general-ledger accounts", "5", nullptr, "Sachkonto: Neu &Quick...", kaSachkonto, "4000"},
        {"credit field: a vendor", "1", "4000", "Lieferant: Neu &Quick...", kaLieferantenkonto, "33002"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Back to an empty voucher with the focus in the date field, which bisZumFeld requires.
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        bisZumFeld(f.art, 3);
        // A case with a debit account fills that field first and tests the credit field; without
        // one, the debit field itself is tested.
        if (f.soll) {
            buchenDTippen(dialog, QString::fromLatin1(f.soll));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        QLineEdit* feld = f.soll ? dialog->edHaben : dialog->edSoll;
        ASSERT_EQ(QApplication::focusWidget(), feld);
        // Cleared per case, so a size of one below means exactly one request for this menu choice.
        verlangt.clear();
        EXPECT_EQ(quickMenue(true), QString::fromUtf8(f.menue));
        ASSERT_EQ(verlangt.size(), 1u);
        EXPECT_EQ(verlangt[0], f.kind);
        EXPECT_EQ(feld->text(), QString::fromLatin1(f.feldText));
    }
    // The vendor just created is the line's credit account: the voucher books on it.
    for (const char* w : {"", "100"}) {
        // The empty entry types nothing: its Enter confirms the 33002 already in the credit field,
        // and 100 then goes in as the amount.
        buchenDTippen(dialog, QString::fromLatin1(w));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    buchenDTippen(dialog, QStringLiteral("Neu"));
    buchenDTaste(dialog, Qt::Key_Return);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    int aufNeu = 0;
    // Adds one for each movement on the new vendor and stops at the first non-zero status. The
    // voucher's debit movement is on 4000, so a correct booking gives exactly 1.
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        aufNeu += m.fKonto_ID == neu;
    EXPECT_EQ(aufNeu, 1);
}

TEST_F(BuchenDQuick, TheQuickFormTheProgramInstalledOpensAndEscapeLeavesTheFieldEmpty)
{
    oeffnen();
    bisZumFeld("1", 3);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    bool offen = false;
    // Announced first because the form is modal: quickMenue does not return until the callback has
    // closed it with Escape.
    ui.services.ExpectModal(QStringLiteral("fmAdresseQuickD"), [&](TFormBase* q) {
        offen = true;
        EXPECT_TRUE(q->windowTitle().startsWith(QStringLiteral("Kunde Quick"))) << q->windowTitle().toStdString();
        QApplication::setActiveWindow(q);
        // Falls back to the form itself if none of its fields has the focus, so that Escape always
        // has a receiver.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : q, Qt::Key_Escape);
    });
    EXPECT_EQ(quickMenue(true), QStringLiteral("Kunde: Neu &Quick..."));
    EXPECT_TRUE(offen);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(dialog->edSoll->text().isEmpty());
}

TEST_F(BuchenDQuick, WithoutTheFormsTheItemSaysSoAndOutsideAnAccountFieldItIsOff)
{
    // The address windows not installed, as in a program without them.
    BuchenDAnschluesse().KontoAnlegenQuick = nullptr;
    // The function is already empty when the dialog opens. The item is nevertheless offered in the
    // debit field with its usual text, and choosing it brings the message rather than a form.
    oeffnen();
    EXPECT_EQ(quickMenue(false), QString()) << "the date field takes no account";
    bisZumFeld("1", 3);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    ui.services.ExpectMessage(QStringLiteral("Die Schnellanlage von Konten ist nicht verfügbar!"), mrOk);
    EXPECT_EQ(quickMenue(true), QStringLiteral("Kunde: Neu &Quick..."));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(dialog->edSoll->text().isEmpty());
}

TEST_F(BuchenDQuick, TheVatIdCheckStatusShowsTheStateAndTheFirstAnswer)
{
    oeffnen();
    EXPECT_TRUE(dialog->lbUIDCheckStatus->text().isEmpty()) << "shown once when the dialog is made";
    using Stand = TfmBuchenD::TUIDNrCheckStand;
    // Expected colours come from the dialog's own palette, so the comparison does not depend on
    // the desktop theme.
    const QColor normal = dialog->palette().color(QPalette::WindowText);
    const QColor hervor = dialog->palette().color(QPalette::Highlight);
    // The number closing the valid states rates how well the name matches: 99 leaves the name in
    // the normal colour, 60 puts it in the highlight colour. Red and bold are kept for an error
    // and an invalid number.
    struct Fall {
        const char* name;
        Stand stand;
        const char *status, *ergebnis;
        QColor farbe;
        bool fett;
    } faelle[] = {
        {"idle", {0}, "", "", normal, false},
        {"loading", {1}, "Laden...", "", normal, false},
        {"checking", {2}, "Prüfen...", "", normal, false},
        {"an error", {3, QStringLiteral("Zeitüberschreitung")}, "Geprüft...", "Fehler Zeitüberschreitung", Qt::red, true},
        {"valid, name matching", {3, {}, true, QStringLiteral("ATU1"), QStringLiteral("Muster GmbH, Wien"), 99}, "Geprüft...",
         "Muster GmbH, Wien", normal, false},
        {"valid, name not matching", {3, {}, true, QStringLiteral("ATU1"), QStringLiteral("Muster AG"), 60}, "Geprüft...",
         "Muster AG", hervor, false},
        {"invalid", {3, {}, false, QStringLiteral("ATU99")}, "Geprüft...", "UID-Nummer ATU99 ungültig!", Qt::red, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The state is passed in directly, without a query. All cases share one dialog, so the
        // valid ones after the error also show that red and bold are taken back.
        dialog->UIDNrCheckStatusAnzeigen(f.stand);
        EXPECT_EQ(dialog->lbUIDCheckStatus->text(), QString::fromUtf8(f.status));
        EXPECT_EQ(dialog->lbUIDCheckErgebnis->text(), QString::fromUtf8(f.ergebnis));
        EXPECT_EQ(dialog->lbUIDCheckErgebnis->palette().color(QPalette::WindowText), f.farbe);
        EXPECT_EQ(dialog->lbUIDCheckErgebnis->font().bold(), f.fett);
    }
}

TEST_F(BuchenDQuick, AStoredVoucherOnAnAssetAccountOffersTheAssetEntryToAUserWithTheRight)
{
    // Without the asset account or the client's settings, the cases below would fail for reasons
    // of their own.
    ASSERT_NE(konto("0400"), 0);
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    // A bookkeeper with the fixed-asset right (the dialog reads the logged-in user anew).
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QStringLiteral("ANLAGEN"));
        s.fFibu = true;
        s.fAfa = true;
        s.fAdministrator = true;
        s.SetzePasswort(passwort());
        s.GetPB()->Insert();
        ASSERT_EQ(s.GetPB()->status(), 0);
    }
    oeffnen();
    // The first case meets all three conditions; each of the others drops exactly one, so a window
    // that ignored any of them would show up.
    struct Fall {
        const char* name;
        bool recht, anzeigen;
        const char* soll;
        bool angeboten;
    } faelle[] = {
        {"asset account, right and client option", true, true, "0400", true},
        {"no fixed-asset right", false, true, "0400", false},
        {"client option off", true, false, "0400", false},
        {"no asset account", true, true, "4000", false},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The dialog stays open while user and client option change, so both have to be looked at
        // anew when a voucher is stored.
        anmelden(f.recht ? "ANLAGEN" : "BUCHHALTER");
        MandantDivEinstellung2->SAnlagegutErfassungAnzeigen(f.anzeigen);
        // Gives AN1 to AN4, so each case stores a voucher of its own.
        const QString beleg = QStringLiteral("AN%1").arg(++n);
        QString konto, text;
        if (f.angeboten)
            ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [&](TFormBase* fm) {
                auto* d = qobject_cast<TfmAnlagegutBuchen*>(fm);
                ASSERT_NE(d, nullptr);
                konto = d->edSachkontoNr->text();
                text = d->edBezeichnung1->text();
                // Announced inside the callback, before Escape raises the question. Answering no
                // closes the asset window without saving, and konto and text keep what it showed
                // for the checks after the booking.
                ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
                QApplication::setActiveWindow(d);
                d->edBezeichnung1->setFocus(Qt::OtherFocusReason);
                buchenDTaste(d, Qt::Key_Escape);
            });
        const BuchenDBestand vorher = buchenDBestand();
        tippen({"15032024", "1", beleg, QString::fromLatin1(f.soll), "2800", "500", "Maschine"});
        EXPECT_EQ(buchenDBestand().koepfe, vorher.koepfe + 1) << "the voucher is stored in every case";
        EXPECT_EQ(ui.services.Pending(), 0) << "the asset window was offered";
        if (f.angeboten) {
            EXPECT_EQ(konto, QStringLiteral("0400")) << "the asset window holds the voucher's purchase";
            EXPECT_EQ(text, QStringLiteral("Maschine"));
            // Offscreen, the closed modal window hands the activation back to no window.
            QApplication::setActiveWindow(dialog);
            QApplication::processEvents();
        }
    }
}
