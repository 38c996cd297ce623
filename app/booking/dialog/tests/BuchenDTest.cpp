// The booking dialog on a real client database, worked with keys as the window system delivers
// them: a voucher typed field by field and saved by Enter in the last field reaches the journal,
// the account movements, the month balances and, on a personal account, the open items; a
// refused check or a failure inside the line's transaction leaves the books as they were.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "tests/Zahlen.h"


// Drives the booking dialog by key presses and then reads the stored records back, so screen and
// books are checked together. Tests compare record counts taken before and after an entry, and
// walk records with First and Next until status is no longer 0. Message boxes have to be announced
// before the keys that raise them, and an empty Pending count afterwards shows that the announced
// ones came. Hooks such as JournalKontoSaldoPruefen or JournalBelegSperre let a test fail or
// observe the save from inside. Tests with a case table reset the dialog between cases, because a
// refused entry stays in the fields.
TEST_F(BuchenD, ATypedVoucherReachesJournalMovementsAndMonthBalances)
{
    oeffnen();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung"));
    // The change level and the buttons move together: clEmpty goes with "Schließen" and a disabled
    // OK, while clChanged goes with "Abbrechen" and an enabled OK. Later tests read the level and
    // the caption as a pair for this reason.
    EXPECT_EQ(dialog->ChangeLevel(), clEmpty);
    EXPECT_EQ(dialog->nbCancel->text(), QStringLiteral("Schließen"));
    EXPECT_FALSE(dialog->nbOk->isEnabled());
    // The day is left open in the fiscal year's month.
    EXPECT_EQ(dialog->edBelegdatum->displayText(), QStringLiteral("__.01.2024"));

    // The entries follow the entry order: date, document type, document number, debit account,
    // credit account, gross amount, text. The date is typed as bare digits because the mask
    // supplies the dots, and the amount takes a decimal comma, whereas C() in the checks takes a
    // point.
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});

    const BuchenDBestand b = buchenDBestand();
    EXPECT_EQ(b, (BuchenDBestand {1, 1, 2, 2, 0}));
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // First positions on the first record that passes the filter, and status 0 means that there is
    // one. The assert stops the test here, since the field checks below would otherwise look at a
    // record that was not read.
    h.GetPB()->First();
    ASSERT_EQ(h.GetPB()->status(), 0);
    EXPECT_EQ(h.LBelegdatum(), tag(2024, 3, 15));
    EXPECT_EQ(h.LBelegnummer_Alt().trimmed(), QStringLiteral("R100"));
    EXPECT_EQ(int32_t(h.fBelegart_ID), rechnungArt);
    EXPECT_EQ(int32_t(h.fBuchungsjahr_ID), j2024);
    EXPECT_EQ(int32_t(h.fBenutzer_ID), int32_t(FibuInfo->SBenutzer()->fID));
    EXPECT_EQ(h.LQuelle().trimmed(), QStringLiteral("Buchhaltung"));
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.GetPB()->First();
    ASSERT_EQ(z.GetPB()->status(), 0);
    // Links the line to the header read above. Together with the counts of one header and one
    // line, this proves that the two records belong to the same voucher.
    EXPECT_EQ(int32_t(z.fJouHead_ID), int32_t(h.fID));
    EXPECT_EQ(z.LBuchungstext(), QStringLiteral("Miete"));
    EXPECT_EQ(int(z.finSplitt_Nummer), 1);

    // One expected booking side: the account and whether its movement is a debit. The same flag
    // later selects the month balance column that must carry the amount.
    struct Erwartet {
        int32_t konto;
        bool soll;
    };
    for (const Erwartet& e : {Erwartet {bank, true}, Erwartet {erloes, false}}) {
        SCOPED_TRACE(e.konto);
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        // The expectations sit inside the search loop, so a missing movement would skip them
        // unnoticed. The flag turns "no movement for this account" into a failure of its own.
        bool gefunden = false;
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKonto_ID == e.konto) {
                gefunden = true;
                EXPECT_EQ(bool(m.fSollbuchung), e.soll);
                EXPECT_EQ(Currency(m.fNetto_KB), C("120.50"));
                // The movement points to the journal line, not to the header, so a movement is
                // tied to its voucher through the line.
                EXPECT_EQ(int32_t(m.fJouZeile_ID), int32_t(z.fID));
            }
        EXPECT_TRUE(gefunden);
        TBaseSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        // Same guard as for the movement: without it a missing March balance record would let the
        // loop end without a single check.
        bool monat = false;
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (s.fKonto_ID == e.konto && s.fMonat == 3) {
                monat = true;
                // The debit account must show 120.50 as debit turnover and the credit account as
                // credit turnover. The next check wants the opposite column at zero, which catches
                // an amount added to both columns.
                EXPECT_EQ(Currency(e.soll ? s.fSoll_Umsatz : s.fHaben_Umsatz), C("120.50"));
                EXPECT_EQ(Currency(e.soll ? s.fHaben_Umsatz : s.fSoll_Umsatz), Currency());
            }
        EXPECT_TRUE(monat);
    }

    // Ready for the next voucher.
    EXPECT_EQ(dialog->ChangeLevel(), clEmpty);
    EXPECT_EQ(dialog->nbCancel->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
    // The control sum counts the voucher once: debit and credit of 120.50 give 120.50, not 241.
    EXPECT_EQ(dialog->PruefSumme(), C("120.50"));
    EXPECT_TRUE(dialog->edText->text().isEmpty());
    // The voucher was ended: its header is no longer being written.
    EXPECT_FALSE(bool(h.fInBearbeitung));
}

// Books on customer account 20001, which adds a movement on the collective account and an open
// item. The same number is then tried twice more: once while the item exists, which collides and
// is declined, and once after open items are switched off for the customer's area, which books
// without a question.
TEST_F(BuchenD, AVoucherOnACustomerGetsItsOpenItem)
{
    oeffnen();
    tippen({"01042024", "1", "R7", "20001", "4000", "240", "Rechnung"});
    // An invoice on two ledger accounts gave two movements and no item; here the collective
    // account makes it three, and the last count rises to 1 for the open item.
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 3, 3, 1})) << "customer, its collective account and the revenue";
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.GetPB()->First();
    ASSERT_EQ(o.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(o.fKonto_ID), kundeKto);
    EXPECT_EQ(o.LOP_Nummer().trimmed(), QStringLiteral("R7")) << "the item number follows the document number";
    EXPECT_EQ(o.LOP_Datum(), tag(2024, 4, 1));
    EXPECT_FALSE(bool(o.fBezahlt));
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    int bewegungen = 0;
    // Counting and summing go side by side, because a sum of 240 alone could also come from
    // several partial movements.
    Currency summe;
    for (ob.GetPB()->First(); ob.GetPB()->status() == 0; ob.GetPB()->Next())
        if (ob.fOPHeader_ID == o.fID) {
            ++bewegungen;
            summe += Currency(ob.fBetrag);
        }
    EXPECT_EQ(bewegungen, 1);
    EXPECT_EQ(summe, C("240"));

    // The same item number and date again: adding to the item is asked, and No writes nothing.
    const BuchenDBestand vorher = buchenDBestand();
    // The two announcements stand in the order of the boxes: first the question, answered with No,
    // then the notice that the booking was dropped. The text given here may be a part of the
    // message, as the shortened texts in other tests show.
    ui.services.ExpectMessage(QStringLiteral("Neuer OP für 20001 konnte NICHT angelegt werden!"), mrNo);
    ui.services.ExpectMessage(QStringLiteral("Abbruch beim Erstellen von OP!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    tippen({"01042024", "1", "R7", "20001", "4000", "10", "Nochmal"});
    EXPECT_EQ(buchenDBestand(), vorher);

    // An area without open items makes no item, so nothing collides and nothing is asked.
    bereichAendern(kundeKto, [](TBaseBereich& b) { b.fOP_Aktiv = false; });
    // The declined voucher is still in the fields, and typing would start on top of it. The reset
    // empties the entry so that the next voucher begins like a new one.
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::processEvents();
    tippen({"01042024", "1", "R7", "20001", "4000", "10", "Ohne OP"});
    // No message was announced for this voucher, so an empty queue together with the extra line
    // shows that it went through without the collision.
    EXPECT_EQ(ui.services.Pending(), 0);
    // Compared with the count from before the declined attempt. The increase by one therefore also
    // confirms that the attempt in between left no line behind.
    EXPECT_EQ(buchenDBestand().zeilen, vorher.zeilen + 1);
}

// On a type that books with the invoice number the item number is typed on its own: it stays for
// the next voucher until another document number is typed; elsewhere it follows the number.
TEST_F(BuchenD, AnItemNumberTypedOnItsOwnStaysUntilTheDocumentNumberChanges)
{
    // The record is read under its key before the flag is set, so that Update writes the existing
    // document type back with one field changed.
    gebucht([&] {
        TBaseBelegart a;
        a.SetKeyID(rechnungArt);
        a.GetPB()->Curr();
        a.fBuchen_mit_Rechnr = true;
        a.GetPB()->Update();
    });
    oeffnen();
    // Stops after the document number. The item number field can then be examined while it still
    // holds the value it took over from that number.
    for (const char* t : {"01042024", "1", "R7"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(dialog->edOPEingabe->isVisible());
    ASSERT_TRUE(dialog->edOPEingabe->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(dialog->edOPEingabe->text(), QStringLiteral("R7"));
    // Split entry takes the item number out of the entry order; switched off, it is typed again.
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    // F2 toggles split entry, and the menu item's check mark shows the state. The assert that
    // follows matters, because a key that did nothing would make the later focus checks
    // meaningless.
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_TRUE(dialog->miSplitBuchung->isChecked());
    EXPECT_FALSE(dialog->edOPEingabe->focusPolicy() & Qt::TabFocus);
    QTest::mouseClick(dialog->edHaben, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_FALSE(dialog->miSplitBuchung->isChecked());
    // Both the tab stop and the white background must return. A field that is left out of the
    // entry order can otherwise be told by its focus policy and its colour, as the fixed debit
    // field in another test shows.
    EXPECT_TRUE(dialog->edOPEingabe->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(dialog->edOPEingabe->palette().color(QPalette::Base), QColor(Qt::white));
    QTest::mouseClick(dialog->edOPEingabe, Qt::LeftButton);
    // The field still holds "R7" from the document number. Selecting it makes "OP7" replace that
    // text instead of being added to it.
    dialog->edOPEingabe->selectAll();
    buchenDTippen(dialog, QStringLiteral("OP7"));
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    for (const char* t : {"20001", "4000", "240", "Rechnung"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(buchenDBestand().ops, 1);
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.GetPB()->First();
    // The item now carries the number typed on its own, although the voucher's document number is
    // R7. The header number and the item number are thus stored independently for this type.
    EXPECT_EQ(o.LOP_Nummer().trimmed(), QStringLiteral("OP7"));
    EXPECT_EQ(dialog->edOPEingabe->text(), QStringLiteral("OP7")) << "kept for the next voucher";
    // A new document number brings the item number along again.
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    // Two Enters pass the date and the document type without typing, so both keep the values of
    // the previous voucher and the focus lands on the document number.
    buchenDTaste(dialog, Qt::Key_Return);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegnummer);
    // No Enter follows. The item number is expected to change while the document number is being
    // typed, not when its field is left.
    buchenDTippen(dialog, QStringLiteral("R8"));
    EXPECT_EQ(dialog->edOPEingabe->text(), QStringLiteral("R8"));
}

// Runs refused vouchers through one open dialog. A case sets the posting lock, announces its
// messages, types the voucher and then checks three things: the refusal text, unchanged record
// counts and an entry that is still there to be corrected.
TEST_F(BuchenD, ARefusedCheckShowsItsMessageAndWritesNothing)
{
    // One refused voucher. The closing refusal is announced after the optional earlier message,
    // and antwort is the answer to that earlier one; the refusal itself is answered with OK.
    struct Fall {
        const char* name;
        BuchenD::Beleg beleg;
        const char* meldung;
        bool sperre;
        // Shown before the save refuses (when the date is left, or a question answered so).
        const char* warnung = nullptr;
        int antwort = mrOk;
    };
    // The accounts, type and number are left empty or made wrong one at a time, so that a message
    // can be traced to one cause. With the lock at 31.03.2024 the date 15.03.2024 is refused, once
    // on a ledger account and once on a customer, whose message differs. An amount of 0 is refused
    // here because the question is answered with No.
    const Fall faelle[] = {
        {"no debit account", {"15032024", "1", "R1", "", "4000", "10", "x"}, "Sollkonto ist nicht angelegt!", false},
        {"no credit account", {"15032024", "1", "R1", "2800", "", "10", "x"}, "Habenkonto ist nicht angelegt!", false},
        {"date outside the year", {"15032023", "1", "R1", "2800", "4000", "10", "x"}, "Datum liegt nicht im Buchungsjahr", false,
         "Achtung!! Belegdatum ist nicht im aktuellen Buchungsjahr!"},
        {"unknown document type", {"15032024", "77", "R1", "2800", "4000", "10", "x"}, "Belegart ist nicht angelegt!", false},
        {"no document number", {"15032024", "1", "", "2800", "4000", "10", "x"}, "Belegnummer fehlt!", false},
        {"closed period", {"15032024", "1", "R1", "2800", "4000", "10", "x"}, "JH: Belegdatum vor 31.03.2024 (Belegdatumssperre)", true},
        {"closed period, customer", {"15032024", "1", "R1", "20001", "4000", "10", "x"}, "(Belegdatumssperre) nicht möglich!", true},
        {"no amount, not to be saved", {"15032024", "1", "R1", "2800", "4000", "0", "x"}, "Buchung ohne Betrag abgebrochen!", false,
         "Buchung ohne Betrag. Soll die Zeile trotzdem gespeichert werden?", mrNo},
    };
    oeffnen();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Set for cases with and without the lock, because the dialog and the fiscal year record
        // outlive a case. Clearing it with the null date keeps a lock from reaching the cases that
        // follow.
        AktBuchungsJahr->SBelegdatum_Sperre(f.sperre ? tag(2024, 3, 31) : TDateTime(NullDateTime));
        gebucht([&] { AktBuchungsJahr->GetPB()->Update(); });
        // Taken after the fiscal year was updated and before anything is typed, so a difference
        // can come from the voucher alone.
        const BuchenDBestand vorher = buchenDBestand();
        if (f.warnung)
            ui.services.ExpectMessage(QString::fromUtf8(f.warnung), f.antwort);
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        tippen(f.beleg);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The log entry ends with the button that answered the box. The test thereby covers the
        // common last sentence of a refusal, which the table's partial texts leave out.
        EXPECT_TRUE(ui.services.Log().last().endsWith(QStringLiteral("Buchung nicht durchgeführt! [OK]")))
            << ui.services.Log().last().toStdString();
        EXPECT_EQ(buchenDBestand(), vorher);
        // The entry stays for correcting it.
        EXPECT_EQ(dialog->ChangeLevel(), clChanged);
        EXPECT_EQ(dialog->nbCancel->text(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(dialog->edText->text(), QStringLiteral("x"));
        // The reset drops the refused values, and the focus goes back to the date because the next
        // case types its fields from there in entry order.
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        dialog->edBelegdatum->setFocus();
        QApplication::processEvents();
    }
}

// Throws from the balance check that runs while the line is being written, then expects the counts
// of before. Afterwards the same entry is saved again without retyping, which would fail if
// anything from the first attempt had stayed in the books.
TEST_F(BuchenD, AFailureInsideTheLinesTransactionRollsEverythingBack)
{
    oeffnen();
    int pruefungen = 0;
    // This hook is called during the write of the line. The lambda holds a reference to the local
    // counter and is replaced by an empty one before the second attempt.
    JournalKontoSaldoPruefen = [&](TKonto&) {
        ++pruefungen;
        throw Exception(QStringLiteral("Saldo nicht lesbar"));
    };
    const BuchenDBestand vorher = buchenDBestand();
    ui.services.ExpectMessage(QStringLiteral("Saldo nicht lesbar\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    tippen({"02052024", "1", "R9", "20001", "4000", "99,99", "Kaputt"});
    // Unchanged counts would also result if the voucher had been refused before the write began.
    // The counter proves that the exception arose inside it.
    EXPECT_GT(pruefungen, 0) << "the failure came from inside the line's write";
    EXPECT_EQ(buchenDBestand(), vorher);
    // A rollback must also end the transaction. One left open would hold the changes of the next
    // save back.
    EXPECT_FALSE(TransactionActive());

    // The same entry saves once the failure is gone: nothing of the first attempt is in the way.
    JournalKontoSaldoPruefen = [](TKonto&) { };
    // The values are still in the fields after the failure. Enter in the text, the last field, is
    // therefore enough to start the save a second time.
    dialog->edText->setFocus();
    QApplication::processEvents();
    buchenDTaste(dialog, Qt::Key_Return);
    // The counts are those of one customer voucher, exactly as if the failed attempt had not taken
    // place.
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 3, 3, 1}));
}

// Refuses through the hook that runs after the line has been stored. The ids seen inside the hook
// prove that header and line were already there, so the equal counts afterwards mean that they
// were taken back.
TEST_F(BuchenD, ARefusalAfterTheLineWasStoredTakesItBack)
{
    oeffnen();
    int gefragt = 0;
    BuchenDDialoge().NachSpeichern = [&](TJournalHeader& h, TJournalZeile& z) {
        ++gefragt;
        EXPECT_NE(int32_t(h.fID), 0);
        EXPECT_NE(int32_t(z.fID), 0);
        // Returning false is the refusal. The dialog then reports the cancelled open-item
        // settlement and undoes the line.
        return false;
    };
    const BuchenDBestand vorher = buchenDBestand();
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei OP-Ausgleich!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    tippen({"02052024", "1", "R10", "20001", "4000", "50", "Zurück"});
    // Asked exactly once: zero would mean that the refusal came from somewhere else, and two that
    // the settlement step was repeated within one save.
    EXPECT_EQ(gefragt, 1);
    EXPECT_EQ(buchenDBestand(), vorher);
}

// Checks the permission function on its own and then the opening of the dialog under the same
// conditions. Both must agree on the message, and a refusal that must close leaves no dialog
// behind.
TEST_F(BuchenD, TheRightToBook)
{
    // The lambdas in the table share this id: one stores it when it creates the consolidation
    // record, the other uses it to remove that record. It has to live outside the table because
    // the two run at different times.
    int32_t konsolidierung = 0;
    // A condition with its counterpart that undoes it, and the three results expected. ok tells
    // whether booking is allowed, and mustClose whether the dialog may open at all.
    struct Fall {
        const char* name;
        std::function<void()> vorbereiten, zuruecksetzen;
        const char* meldung; // empty: booking is allowed
        bool ok, mustClose;
    };
    // The last case separates the two flags: a consolidated client may not be booked on, yet the
    // dialog still opens. The other refusals forbid both.
    const Fall faelle[] = {
        {"all set up", [] { }, [] { }, "", true, false},
        {"user without the accounting right", [] { anmelden("GAST"); }, [] { anmelden("BUCHHALTER"); },
         "Der Benutzer GAST ist nicht berechtigt zu buchen!", false, true},
        {"no euro-difference account", [] { firmenStamm->fEuroDiv_Konto_ID = 0; },
         [this] { firmenStamm->fEuroDiv_Konto_ID = euroDiv; },
         "EB-, GuV- oder Eurodifferenz-Konto in der Inlandseinstellung nicht definiert!\r\nDie Konten werden unter "
         "\"Stammdaten / Firmendaten / Firmenstamm...\" auf der Seite \"Konto\" festgelegt.",
         false, true},
        {"an area without overpayment account",
         [this] { bereichAendern(kundeKto, [](TBaseBereich& b) { b.fUeberzahlkonto_ID = 0; }); },
         [this] { bereichAendern(kundeKto, [this](TBaseBereich& b) { b.fUeberzahlkonto_ID = euroDiv; }); },
         "Es existieren Kunden-/Lieferantenbereiche ohne Kursdifferenzenkonto bzw. Überzahlungskonto.!\r\nDie Konten "
         "werden unter \"Stammdaten / Kunden / Bereiche...\" und \"Stammdaten / Lieferanten / Bereiche...\" festgelegt.",
         false, true},
        {"a consolidated client",
         [&] { konsolidierung = qktest::MandantTestDb::Insert<TBaseKonsolidierung>([](TBaseKonsolidierung&) { })->fID; },
         [&] {
             // The record is positioned by the id stored in the preparing step, then removed, so
             // the client no longer counts as consolidated.
             TBaseKonsolidierung k;
             k.SetKeyID(konsolidierung);
             k.GetPB()->Curr();
             k.GetPB()->Remove();
         },
         "In einen konsolidierten Mandant darf nicht gebucht werden!", false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        f.vorbereiten();
        // The results start with the opposite of what is expected, and the text with a leftover. A
        // function that forgets to set one of them therefore fails, also in the allowed case,
        // where the message has to be emptied.
        QString msg = QStringLiteral("alt");
        bool ok = !f.ok, mustClose = !f.mustClose;
        TfmBuchenD::DarfIchBuchen(true, msg, ok, mustClose);
        EXPECT_EQ(msg, QString::fromUtf8(f.meldung));
        EXPECT_EQ(ok, f.ok);
        EXPECT_EQ(mustClose, f.mustClose);
        if (!f.ok)
            ui.services.ExpectMessage(QString::fromUtf8(f.meldung), IDOK);
        dialog = TfmBuchenD::Oeffnen();
        // Not tied to ok: for the consolidated client the message is shown and the dialog exists
        // all the same.
        EXPECT_EQ(dialog.data() != nullptr, !f.mustClose);
        // Where no dialog was opened the pointer is null, and deleting null does nothing.
        delete dialog.data();
        // Has to follow the deletion of the dialog, and restores the settings so that the next
        // case differs from the normal state in one point.
        f.zuruecksetzen();
    }
}

// Escape works in two stages. With an entry begun it empties the fields and keeps the dialog open;
// with nothing entered it closes the dialog.
TEST_F(BuchenD, CancelDiscardsTheEntryAndThenCloses)
{
    oeffnen();
    buchenDTippen(dialog, QStringLiteral("15032024"));
    buchenDTaste(dialog, Qt::Key_Return);
    buchenDTippen(dialog, QStringLiteral("1"));
    EXPECT_EQ(dialog->ChangeLevel(), clChanged);
    EXPECT_EQ(dialog->nbCancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(dialog->nbOk->isEnabled());
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog->ChangeLevel(), clEmpty);
    EXPECT_EQ(dialog->nbCancel->text(), QStringLiteral("Schließen"));
    EXPECT_TRUE(dialog->edBelegart->text().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    // Nothing may have been stored by beginning a voucher. The header in particular must not reach
    // the database before the save.
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
    // With nothing entered, the focus trap returns to the date instead of saving.
    dialog->edText->setFocus();
    QApplication::processEvents();
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    buchenDTaste(dialog, Qt::Key_Escape);
    // Qt delivers deferred deletions from a running event loop, and processEvents leaves them
    // waiting here. Sending them explicitly lets a dialog that was closed with deleteLater really
    // go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Either outcome counts as closed: a dialog already destroyed, which clears the guarded
    // pointer, or one that is merely hidden. The test order matters, as a null pointer must not be
    // asked for its visibility.
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_EQ(TfmBuchenD::Instanz(), nullptr);
}

TEST_F(BuchenD, EnterMovesAlongTheEntryOrderAndTheLastFieldSaves)
{
    oeffnen();
    // Without any archive the external number is not shown.
    EXPECT_FALSE(dialog->edExtBelegnummer->isVisible());
    // The fields in the order in which Enter visits them on a voucher without VAT. The net amount,
    // the VAT rate and the VAT amount are missing because Enter passes them by.
    const std::vector<QWidget*> reihenfolge = {dialog->edBelegdatum, dialog->edBelegart, dialog->edBelegnummer,
                                               dialog->edSoll, dialog->edHaben, buchenDZeile(dialog->beBrutto),
                                               dialog->edText};
    for (QWidget* w : reihenfolge) {
        EXPECT_TRUE(w->isVisible());
        // Checked before the key is pressed, so the loop verifies where the previous Enter led.
        // The Enter in the last field is verified after the loop.
        EXPECT_EQ(QApplication::focusWidget(), w) << w->objectName().toStdString();
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // Nothing entered: the focus trap after the text hands the focus back to the date.
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
    for (QGroupBox* g : {dialog->gbBeleg, dialog->gbSoll, dialog->gbHaben, dialog->gbBetrag})
        EXPECT_TRUE(g->isVisible()) << g->title().toStdString();
    // For a look at the dialog (QK_BUCHEND_ANSICHT=seconds under a virtual screen): one voucher
    // saved, the next one half typed.
    if (const int sekunden = qEnvironmentVariableIntValue("QK_BUCHEND_ANSICHT"); sekunden > 0) {
        tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete März"});
        buchenDTippen(dialog, QStringLiteral("16032024"));
        buchenDTaste(dialog, Qt::Key_Return);
        buchenDTippen(dialog, QStringLiteral("1"));
        buchenDTaste(dialog, Qt::Key_Return);
        buchenDTippen(dialog, QStringLiteral("R101"));
        // Waits in milliseconds while events go on being processed, so the dialog stays painted
        // and usable. Without the variable the value is 0 and the block is skipped.
        QTest::qWait(sekunden * 1000);
    }
}

// The sign rule and the account of a document type are questions, not hard refusals: Yes books the
// voucher anyway, No keeps the entry. The three types created here carry a positive sign, a
// negative sign and an account.
TEST_F(BuchenD, TheDocumentTypesSignAndAccountAreCheckedBeforeSaving)
{
    TBaseKonto bankKonto;
    bankKonto.SetKeyKonto_ID(bank);
    bankKonto.GetPB()->Curr();
    const int32_t positiv = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 3;
        r.SBezeichnung(QStringLiteral("PLUS"));
        r.SVorzeichen_Nr(bvPositive);
    })->fCode;
    const int32_t negativ = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 4;
        r.SBezeichnung(QStringLiteral("MINUS"));
        r.SVorzeichen_Nr(bvNegative);
    })->fCode;
    // The type refers to the ledger account behind the bank account, not to the account record
    // itself. The bank record is read first for that reason.
    const int32_t mitKonto = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
        r.fCode = 5;
        r.SBezeichnung(QStringLiteral("KAS"));
        r.fSachkonto_ID = bankKonto.fSachkonto_ID;
    })->fCode;
    // The account exists so that the cases can type "7000". Its id is not needed, since the
    // vouchers name it by number.
    const int32_t aufwand = konto("7000", saAufwand);
    Q_UNUSED(aufwand);
    // frage may be a part of the question's text. An empty frage means that no box is announced,
    // so the voucher must pass without one.
    struct Fall {
        const char* name;
        int32_t art;
        const char* soll;
        const char* betrag;
        const char* frage; // empty: no question
        int antwort;
        bool gebucht;
    };
    // Zero does not count as positive: with the positive type it first raises the question about a
    // missing amount and then the one about the sign. The type's account 2800 is accepted on the
    // debit side, while 7000 against 4000 leaves it out and raises the question.
    const Fall faelle[] = {
        {"positive type, positive amount", positiv, "2800", "10", "", 0, true},
        {"positive type, negative amount, no", positiv, "2800", "-10", "nur positive Beträge gebucht werden dürfen", mrNo, false},
        {"positive type, zero amount, no", positiv, "2800", "0", "nur positive Beträge", mrNo, false},
        {"positive type, negative amount, yes", positiv, "2800", "-10", "nur positive Beträge", mrYes, true},
        {"negative type, positive amount, no", negativ, "2800", "10", "nur negative Beträge", mrNo, false},
        {"negative type, negative amount", negativ, "2800", "-10", "", 0, true},
        {"type's account booked", mitKonto, "2800", "10", "", 0, true},
        {"type's account missing, no", mitKonto, "7000", "10", "Das in der Belegart \"KAS\" eingetragene Sachkonto 2800 wurde nicht ausgewählt!", IDNO, false},
        {"type's account missing, yes", mitKonto, "7000", "10", "wurde nicht ausgewählt!", IDYES, true},
    };
    oeffnen();
    // Gives the vouchers the numbers B1, B2 and so on, so that no two cases share a document
    // number.
    int nummer = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const BuchenDBestand vorher = buchenDBestand();
        // The amount check of the fields comes before the checks of the document type.
        if (std::string_view(f.betrag) == "0")
            ui.services.ExpectMessage(QStringLiteral("Buchung ohne Betrag. Soll die Zeile trotzdem gespeichert werden?"), mrYes);
        // Looks at the first character, which is the terminator for an empty text. The
        // announcement must come after the one for the zero amount, because that is the order of
        // the boxes.
        if (*f.frage)
            ui.services.ExpectMessage(QString::fromUtf8(f.frage), f.antwort);
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        tippen({"15032024", QString::number(f.art), QStringLiteral("B%1").arg(++nummer), QString::fromLatin1(f.soll), "4000",
                QString::fromLatin1(f.betrag), "x"});
        EXPECT_EQ(ui.services.Pending(), 0);
        // A booked voucher adds one header and two movements, also with a negative amount. A
        // declined one adds neither.
        EXPECT_EQ(buchenDBestand().koepfe, vorher.koepfe + (f.gebucht ? 1 : 0));
        EXPECT_EQ(buchenDBestand().bewegungen, vorher.bewegungen + (f.gebucht ? 2 : 0));
        // A refusal is silent and keeps the entry.
        EXPECT_EQ(dialog->ChangeLevel(), f.gebucht ? clEmpty : clChanged);
    }
}

// A document type changed in its master data while the entry is open is applied afresh when its
// field is left again, though the type stayed the same.
TEST_F(BuchenD, ADocumentTypeChangedInItsMasterDataIsAppliedAfreshWhenItsFieldIsLeft)
{
    // Created without an account filter, so the debit group first shows its plain title. The id is
    // kept because the type is changed by key further down.
    const int32_t art = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
                            r.fCode = 6;
                            r.SBezeichnung(QStringLiteral("KUN"));
                        })->fID;
    oeffnen();
    for (const char* t : {"15032024", "6"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(dialog->gbSoll->title(), QStringLiteral("&Soll"));
    // Changes the stored record through a separate object while the dialog is open. The dialog has
    // applied the old version by then and is not told about the change.
    gebucht([&] {
        TBaseBelegart b;
        b.SetKeyID(art);
        b.GetPB()->Curr();
        b.fSoll_Kontoartfilter = true;
        b.SSoll_Kontoart_Nr(kaKundenkonto);
        b.GetPB()->Update();
    });
    // The same code is typed again, so the value of the field does not change. The new title can
    // therefore come only from applying the type afresh on leaving the field.
    buchenDUeberschreiben(dialog, dialog->edBelegart, QStringLiteral("6"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->gbSoll->title(), QStringLiteral("&Soll (Kunde)")) << "the type's new account filter";
}

// Covers the ways out of the debit field: an accepted account, a cancelled browser and a chosen
// account, for an unknown number and for a kind the document type refuses. The hook stands in for
// the account browser and records how it was opened.
TEST_F(BuchenD, AnAccountFieldTakesAKnownAccountOrOpensTheBrowser)
{
    qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 6;
        r.SBezeichnung(QStringLiteral("KUN"));
        r.fSoll_Kontoartfilter = true;
        r.SSoll_Kontoart_Nr(kaKundenkonto);
    });
    TKonto bankKonto;
    bankKonto.SetKeyKonto_ID(bank);
    bankKonto.GetPB()->Curr();
    // Read from the account rather than written as a constant, so the label check below follows
    // whatever short text the test database holds.
    const QString kurzBank = bankKonto.LKurztext();
    // In gewaehlt null and empty differ: null means that the browser must stay closed, and empty
    // means that it opens and is cancelled.
    struct Fall {
        const char* name;
        const char* art;
        const char* getippt;
        const char* gewaehlt; // the browser's choice; null: the browser must not open
        int filter;           // the kind the browser was opened for
        const char* feld;     // the field's text afterwards
        bool weiter;          // the focus moved on to the credit field
    };
    // Account 2800 is known, yet type 6 admits customers on the debit side, so the browser opens
    // for that kind. After a cancel the typed text stays and the focus does not move; a choice
    // replaces the text and moves on. For type 1, which has no filter, 255 is expected.
    const Fall faelle[] = {
        {"known account", "1", "2800", nullptr, 0, "2800", true},
        {"unknown, browser cancelled", "1", "9999", "", 255, "9999", false},
        {"unknown, account chosen", "1", "9999", "2800", 255, "2800", true},
        {"kind refused by the document type", "6", "2800", "", int(kaKundenkonto), "2800", false},
        {"kind refused, customer chosen", "6", "2800", "20001", int(kaKundenkonto), "20001", true},
    };
    oeffnen();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        int geoeffnet = 0;
        // The returned number is the browser's answer, with an empty text for cancel. The checks
        // inside also cover what the dialog hands over: the field, the text typed and the kind of
        // account.
        BuchenDDialoge().KontoAuswaehlen = [&](QLineEdit* feld, const QString& text, int filter, int) {
            ++geoeffnet;
            EXPECT_EQ(feld, dialog->edSoll);
            EXPECT_EQ(text, QString::fromLatin1(f.getippt));
            EXPECT_EQ(filter, f.filter);
            return QString::fromLatin1(f.gewaehlt);
        };
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        for (const QString& t : {QStringLiteral("15032024"), QString::fromLatin1(f.art), QStringLiteral("N1")}) {
            buchenDTippen(dialog, t);
            buchenDTaste(dialog, Qt::Key_Return);
        }
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
        EXPECT_EQ(dialog->gbSoll->title(), std::string_view(f.art) == "6" ? QStringLiteral("&Soll (Kunde)") : QStringLiteral("&Soll"));
        EXPECT_EQ(dialog->gbHaben->title(), QStringLiteral("&Haben"));
        buchenDTippen(dialog, QString::fromLatin1(f.getippt));
        buchenDTaste(dialog, Qt::Key_Return);
        // Both a browser that did not open and one that opened twice fail here. Without the count,
        // the checks inside the hook would simply not run.
        EXPECT_EQ(geoeffnet, f.gewaehlt ? 1 : 0);
        EXPECT_EQ(dialog->edSoll->text(), QString::fromLatin1(f.feld));
        EXPECT_EQ(QApplication::focusWidget(), f.weiter ? dialog->edHaben : dialog->edSoll);
        if (std::string_view(f.feld) == "2800" && f.weiter) {
            EXPECT_EQ(dialog->lbKurzSoll->text(), kurzBank);
        }
        if (!f.weiter) {
            // A number that was not accepted must not keep the short text of an account beside it,
            // or the screen would name an account that is not set.
            EXPECT_TRUE(dialog->lbKurzSoll->text().isEmpty());
        }
        // Leave the field so that the next case starts from the date.
        BuchenDDialoge().KontoAuswaehlen = nullptr;
        // The hook is gone by now, so the field is emptied: a refused number left in it would ask
        // for the browser again as soon as the focus moves away.
        dialog->edSoll->clear();
    }
    EXPECT_EQ(dialog->lbBelegart->text(), QStringLiteral("KUN"));
}


// Follows the automatic number over two vouchers: the proposal, the skipped field, the next number
// and a number that is taken before the save.
TEST_F(BuchenD, TheAutomaticCounterProposesTheNextNumberOfTheDocumentType)
{
    const int32_t art = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 7;
        r.SBezeichnung(QStringLiteral("AUT"));
        r.fAutoBelegnummer = true;
    })->fID;
    oeffnen();
    // A type with the counter switches it on: the number is proposed and skipped by the entry.
    for (const char* t : {"15032024", "7"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_TRUE(dialog->miBelegZaehler->isChecked());
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->edOPEingabe->text(), QStringLiteral("1"));
    // Enter in the document type goes straight to the debit account. The number field is passed
    // over because the counter fills it.
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSoll);
    for (const char* t : {"2800", "4000", "5", "erster"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(buchenDBelegnummern(), QStringList {"1"});
    // The next voucher gets the next number; one stored meanwhile by another workstation moves
    // it on when the line is saved.
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("2"));
    // The number field is skipped, so the five entries are date, type, debit, credit and amount.
    // The empty ones keep what the previous voucher left in the field.
    for (const char* t : {"16032024", "", "", "", "5"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::focusWidget(), dialog->edText);
    // Stores number 2 for the same type while the dialog still shows 2 as its proposal. The save
    // must notice this and move on to 3, since a second 2 would be a duplicate.
    kopfGespeichert(art, tag(2024, 3, 16), QStringLiteral("2"));
    buchenDTippen(dialog, QStringLiteral("zweiter"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(buchenDBelegnummern(), (QStringList {"1", "2", "3"}));
    // Switched off by its short cut, the number field is a tab stop again.
    buchenDKurzwahl(dialog, Qt::Key_Z);
    EXPECT_FALSE(dialog->miBelegZaehler->isChecked());
    EXPECT_TRUE(dialog->edBelegnummer->focusPolicy() & Qt::TabFocus);
}

// A fixed field leaves the entry order, turns grey and carries its value to the next voucher. The
// test checks that the value is also booked, not just shown, and that a reset frees the field.
TEST_F(BuchenD, AFixedFieldIsSkippedAndKeepsItsValue)
{
    oeffnen();
    for (const char* t : {"15032024", "1", "F1"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    buchenDTippen(dialog, QStringLiteral("2800"));
    // Pressed while the typed account is still in the field, without Enter. The short cut has to
    // accept the value, fix the field and move the focus on.
    buchenDKurzwahl(dialog, Qt::Key_F);
    EXPECT_FALSE(dialog->edSoll->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(dialog->edSoll->palette().color(QPalette::Base), QColor::fromRgb(160, 160, 160));
    EXPECT_EQ(QApplication::focusWidget(), dialog->edHaben);
    for (const char* t : {"4000", "7", "eins"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(buchenDBestand().koepfe, 1);
    // The second voucher: Enter after the external number goes past the fixed debit account.
    for (const char* t : {"16032024", "", "F2"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::focusWidget(), dialog->edHaben);
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("2800"));
    // The second voucher goes on at the credit account, which keeps 4000 on an empty entry. Amount
    // and text complete it.
    for (const char* t : {"", "8", "zwei"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(buchenDBestand().koepfe, 2);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    // Counts the debit movements on the bank. Two are expected, one of the typed and one of the
    // carried-over account.
    int aufBank = 0;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fKonto_ID == bank && m.fSollbuchung)
            ++aufBank;
    EXPECT_EQ(aufBank, 2);
    // Reset frees every fixed field again.
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    EXPECT_TRUE(dialog->edSoll->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(dialog->edSoll->palette().color(QPalette::Base), QColor(Qt::white));
}

// Items noted for removal are dealt with when a voucher ends. One without movements is deleted,
// and one that has a movement stays although it is on the list.
TEST_F(BuchenD, EndingAVoucherRemovesOpenItemsLeftWithoutMovements)
{
    const int32_t verwaist = op(kundeKto, "ALT1", tag(2024, 2, 1));
    const int32_t mitBewegung = op(kundeKto, "ALT2", tag(2024, 2, 1));
    // This movement of 10 is what saves the second item. The first one gets none.
    bew(mitBewegung, Bew(C("10")));
    // The third id belongs to no item created here, so the clean-up also has to get past an entry
    // that it may not find.
    NotDeletedOP = std::make_unique<QList<int32_t>>(QList<int32_t> {verwaist, mitBewegung, 999999});
    oeffnen();
    ui.services.ExpectMessage(QStringLiteral("Folgende OP wurden gelöscht, kontrollieren sie die entsprechenden Mahnungen."), mrOk);
    tippen({"15032024", "1", "R1", "2800", "4000", "10", "x"});
    EXPECT_EQ(ui.services.Pending(), 0);
    TOPHeader o;
    EXPECT_FALSE(lies(o, verwaist));
    EXPECT_TRUE(lies(o, mitBewegung));
    // The list is given up once it has been worked through, so that the next voucher does not
    // check the same items again.
    EXPECT_EQ(NotDeletedOP, nullptr);
}

// Removes an item that a dunning run still refers to. The run's detail has to go with it, and the
// run's total has to be counted again, while the voucher that triggered the clean-up stays booked.
TEST_F(BuchenD, AnItemLeftWithoutMovementsThatADunningRunListsGoesWithItsDetailAndTheRunsAreCountedAgain)
{
    const int32_t verwaist = op(kundeKto, "ALT1", tag(2024, 2, 1));
    const int32_t gemahnt = op(kundeKto, "ALT3", tag(2024, 2, 1));
    const int32_t offen = op(kundeKto, "ALT4", tag(2024, 2, 1));
    bew(offen, Bew(C("25")));
    // One dunning run lists the item left without movements; another one's totals were lost.
    int32_t findIt = 0;
    // Builds a run with one line and one detail. The order is fixed because a record needs the id
    // of the one above it: the line names the run, and the detail names the line and the open
    // item.
    const auto laufMit = [&](int32_t item, const char* mahnbetrag, const char* summe) {
        const int32_t lauf = qktest::MandantTestDb::Insert<TBaseZahlungsverkehr>([&](TBaseZahlungsverkehr& r) {
                                 r.fFindIt = ++findIt;
                                 r.SZahlungsverkehrModus_Nr(zvMahnung);
                                 r.SStatus_Nr(zsVorschlag);
                                 r.SDatum(tag(2024, 3, 1));
                                 r.fSummeZahlung_1 = C(summe);
                             })->fID;
        const int32_t zeile = qktest::MandantTestDb::Insert<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& r) {
                                  r.fZahlungsverkehr_ID = lauf;
                                  r.fKonto_ID = kundeKto;
                              })->fID;
        qktest::MandantTestDb::Insert<TBaseZahlungsZeileDetail>([&](TBaseZahlungsZeileDetail& r) {
            r.fZahlungsZeile_ID = zeile;
            r.fOP_Header_ID = item;
            r.fMahnbetrag = C(mahnbetrag);
        });
        return lauf;
    };
    // This run starts with a consistent total of 40 from its single detail. The second one holds a
    // detail of 25 but a total of 0, which is the state that has to be repaired.
    const int32_t laufGemahnt = laufMit(gemahnt, "40", "40");
    const int32_t laufOhneSumme = laufMit(offen, "25", "0");
    // The item with the movement of 25 is not on the list. Its run is nevertheless counted again,
    // which shows that the recount reaches beyond the runs of the removed items.
    NotDeletedOP = std::make_unique<QList<int32_t>>(QList<int32_t> {verwaist, gemahnt});
    oeffnen();
    // Both items go, the listed one with the run's detail that names it.
    ui.services.ExpectMessage(QStringLiteral("Folgende OP wurden gelöscht, kontrollieren sie die entsprechenden Mahnungen."), mrOk);
    tippen({"15032024", "1", "R1", "2800", "4000", "10", "x"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, 1) << "the voucher stays booked";
    EXPECT_EQ(buchenDBestand().zeilen, 1);
    TOPHeader o;
    EXPECT_FALSE(lies(o, verwaist));
    EXPECT_FALSE(lies(o, gemahnt));
    TBaseZahlungsZeileDetail detail;
    detail.GetPB()->SetStatusFilter({4, 9});
    // Searches the details by the item they name. Finding some record is not enough for a hit, so
    // the item's id is compared as well as the status.
    detail.SetKeyROP_Header(gemahnt);
    detail.GetPB()->Get(9);
    EXPECT_FALSE(detail.GetPB()->status() == 0 && detail.fOP_Header_ID == gemahnt) << "no detail names the removed item";
    TBaseZahlungsverkehr lauf;
    ASSERT_TRUE(OPLiesID(lauf, laufGemahnt));
    // The total falls from 40 to 0, because the removed detail was the run's only one.
    EXPECT_EQ(Currency(lauf.fSummeZahlung_1), Currency()) << "the run of the removed item is counted without it";
    ASSERT_TRUE(OPLiesID(lauf, laufOhneSumme));
    EXPECT_EQ(Currency(lauf.fSummeZahlung_1), C("25")) << "the dunning runs without totals are counted again";
}

// The main window changes the fiscal year in two steps: a request, which the dialog may refuse
// through the event's result, and a notice once the change is done. The begun voucher survives a
// refused request and is dropped when the notice arrives.
TEST_F(BuchenD, TheMainWindowsFiscalYearMessages)
{
    oeffnen();
    buchenDTippen(dialog, QStringLiteral("15032024"));
    buchenDTaste(dialog, Qt::Key_Return);
    buchenDTippen(dialog, QStringLiteral("1"));
    EXPECT_EQ(dialog->ChangeLevel(), clChanged);
    // the voucher being typed would be lost: the bookkeeper is asked, No keeps year and voucher
    const QString frageText = QStringLiteral("Die begonnene Buchung wird beim Wechsel des Buchungsjahres verworfen.");
    ui.services.ExpectMessage(frageText, IDNO);
    TShellMessageEvent nein(FMainFibuBJ::WM_BJWECHSELANFRAGE, 0, 0);
    // sendEvent handles the event before it returns, so the result can be read on the next line. A
    // posted event would not have been delivered yet.
    QCoreApplication::sendEvent(dialog, &nein);
    EXPECT_EQ(nein.Result, FMainFibuBJ::BJWechselVerweigert);
    EXPECT_EQ(dialog->ChangeLevel(), clChanged);
    ui.services.ExpectMessage(frageText, IDYES);
    TShellMessageEvent frage(FMainFibuBJ::WM_BJWECHSELANFRAGE, 0, 0);
    QCoreApplication::sendEvent(dialog, &frage);
    EXPECT_NE(frage.Result, FMainFibuBJ::BJWechselVerweigert) << "the bookkeeper let the voucher go";
    // The notice is a separate event. It is the one after which the fields are expected empty,
    // with the focus back on the date.
    TShellMessageEvent gewechselt(FMainFibuBJ::WM_BJGEWECHSELT, 0, 0);
    QCoreApplication::sendEvent(dialog, &gewechselt);
    EXPECT_EQ(dialog->ChangeLevel(), clEmpty);
    EXPECT_TRUE(dialog->edBelegart->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
}

// Checks a pair of accounts twice: when the credit field is left and again on saving. Some pairs
// send the bookkeeper back to the credit field, while others just warn or ask and are stored
// whatever the answer.
TEST_F(BuchenD, ThePlausibilityCheckOfTheAccountPair)
{
    // Ledger account 1590 is given open-item management, which turns the same account on both
    // sides from an error into a question about a correction booking.
    const int32_t opSach = sachkonto("1590");
    {
        TBaseSachkonto sk;
        sk.SetKeyID(opSach);
        sk.GetPB()->Curr();
        sk.fOP_Verwaltung = true;
        gebucht([&] { sk.GetPB()->Update(); });
    }
    // Two ledger accounts kept in different foreign currencies.
    for (const auto& [nr, code] : {std::pair {"2900", "CHF"}, std::pair {"2950", "GBP"}}) {
        const int32_t weh = waehrung(code, false, 0.0);
        // The two accounts get different foreign currencies, so a line between them could not be
        // kept in one of them.
        sachkontoAendern(konto(nr), [&](TBaseSachkonto& sk) { sk.fWaehrung_1_ID = weh; });
    }
    const QString gleich = QStringLiteral("Soll- und Habenkonto darf nicht identisch sein!");
    const QString ebWarnung = QStringLiteral("Das EB-Konto darf nicht bebucht werden!");
    struct Meldung {
        QString text;
        int antwort;
    };
    // The messages are listed in the order in which they appear. zurueck marks pairs that get no
    // further than the credit field, so for them nothing is saved.
    struct Fall {
        const char* name;
        const char* soll;
        const char* haben;
        std::vector<Meldung> meldungen; // in the order shown: leaving the credit field, then saving
        bool zurueck;                   // an error sends the bookkeeper back to the credit field
    };
    // Answering Yes to the correction question settles it, so it is not asked again on saving.
    // After No it returns on saving, is declined again, and the voucher is stored even so. The
    // opening-balance warning likewise appears both times.
    const std::vector<Fall> faelle = {
        {"same customer on both sides: reported, back to the credit field", "20001", "20001",
         {{QStringLiteral("\r\n") + gleich, IDOK}}, true},
        {"same open-item G/L account: asked once, yes", "1590", "1590",
         {{gleich + QStringLiteral("\r\nWollen Sie eine \"OP-Korrektur\" auf dieses Sachkonto buchen?"), mrYes}}, false},
        {"same open-item G/L account: no", "1590", "1590", {{QStringLiteral("\"OP-Korrektur\""), mrNo}, {QStringLiteral("\"OP-Korrektur\""), mrNo}}, false},
        {"opening-balance account: warned, not refused", "9800", "4000", {{ebWarnung, IDOK}, {ebWarnung, IDOK}}, false},
        {"two different foreign currencies: reported, back to the credit field", "2900", "2950",
         {{QStringLiteral("\r\nFremdwährungen auf Konten widersprechen sich!"), IDOK}}, true},
        {"different accounts: nothing to say", "2800", "4000", {}, false},
    };
    oeffnen();
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const Meldung& m : f.meldungen)
            ui.services.ExpectMessage(m.text, m.antwort);
        // The open-item ledger account keeps the saved line as an item of its own.
        if (!f.zurueck && QByteArray(f.soll) == "1590")
            ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [this](TFormBase* a) {
                // Key presses go to the focus widget of the active window, so the form that has
                // just opened is activated first and its events are processed.
                QApplication::setActiveWindow(a);
                QApplication::processEvents();
                QApplication::processEvents();
                // Announced from inside the outer form and before the Insert key, because that key
                // opens the inner form and does not return until it is finished.
                ui.services.ExpectModal(QStringLiteral("fmOPHeaderD"), [](TFormBase* h) {
                    QApplication::setActiveWindow(h);
                    QApplication::processEvents();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
                });
                QTest::keyClick(static_cast<TfmOPAusgleich4*>(a)->lvData, Qt::Key_Insert);
                // Pressed after the inner form has been confirmed with F12. It ends the settlement
                // form, so that the save which is waiting behind it can go on.
                QTest::keyClick(static_cast<TfmOPAusgleich4*>(a)->lvData, Qt::Key_F12);
            });
        const int vorher = buchenDBestand().koepfe;
        // The preceding case may have activated the settlement form. Without making the dialog
        // active again, the keys typed next could miss it.
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        for (const QString& t : {QStringLiteral("15032024"), QStringLiteral("2"), QStringLiteral("P%1").arg(++nr),
                                 QString::fromLatin1(f.soll), QString::fromLatin1(f.haben)}) {
            buchenDTippen(dialog, t);
            buchenDTaste(dialog, Qt::Key_Return);
        }
        EXPECT_EQ(QApplication::focusWidget(), f.zurueck ? dialog->edHaben : buchenDZeile(dialog->beBrutto));
        // These pairs are finished here, since the voucher cannot go further. The credit account
        // is cleared so that the next reset and focus change do not report the same pair again.
        if (f.zurueck) {
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(buchenDBestand().koepfe, vorher);
            dialog->edHaben->clear();
            continue;
        }
        buchenDZeile(dialog->beBrutto)->setFocus();
        QApplication::processEvents();
        for (const char* t : {"10", "x"}) {
            buchenDTippen(dialog, QString::fromLatin1(t));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        EXPECT_EQ(ui.services.Pending(), 0);
        // The check reports; it refuses nothing.
        EXPECT_EQ(buchenDBestand().koepfe, vorher + 1);
    }
}

// Lets the balance check raise two warnings and a lesser notice during a save. The warnings must
// be collected and shown in one box at the end, and the voucher is stored regardless.
TEST_F(BuchenD, WarningsOfTheSaveAreShownOnceAtItsEnd)
{
    oeffnen();
    int geprueft = 0;
    JournalKontoSaldoPruefen = [&](TKonto& k) {
        ++geprueft;
        // Called with 6 the message reaches the warning box, and called with 5 it does not, as the
        // checks on the log show.
        KontoSaldoMeldung(6, QStringLiteral("Saldo von %1 zu hoch!").arg(k.LKtonr().trimmed()));
        KontoSaldoMeldung(5, QStringLiteral("nur eine Statuszeile"));
    };
    // The announced text spans the line break between the two warnings. It can match only if both
    // stand in the same box, one directly below the other.
    ui.services.ExpectMessage(QStringLiteral("zu hoch!\r\nSaldo von "), IDOK);
    tippen({"15032024", "1", "W1", "2800", "4000", "10", "x"});
    // One call for the debit and one for the credit account, which gives the two warnings looked
    // for below.
    EXPECT_EQ(geprueft, 2);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QString gezeigt = ui.services.Log().last();
    EXPECT_TRUE(gezeigt.startsWith(QStringLiteral("MessageBox: Warnung "))) << gezeigt.toStdString();
    EXPECT_TRUE(gezeigt.contains(QStringLiteral("Saldo von 2800 zu hoch!")));
    EXPECT_TRUE(gezeigt.contains(QStringLiteral("Saldo von 4000 zu hoch!")));
    EXPECT_FALSE(gezeigt.contains(QStringLiteral("Statuszeile")));
    EXPECT_EQ(buchenDBestand().koepfe, 1);
}

// Records the calls that lock and release a voucher, for a save that succeeds and for one that
// fails. In both cases there must be one lock and one release of the same header.
TEST_F(BuchenD, TheVoucherIsLockedForTheUserWhileItIsWrittenAndReleasedAfter)
{
    // One recorded call, with the transaction state at that moment. The defaulted comparison
    // allows a whole record to be checked at once.
    struct Sperre {
        int32_t kopf;
        bool sperren;
        bool inTransaktion;
        bool operator==(const Sperre&) const = default;
    };
    std::vector<Sperre> sperren;
    JournalBelegSperre = [&](int32_t kopf, bool sperren_) { sperren.push_back({kopf, sperren_, TransactionActive()}); };
    oeffnen();
    struct Fall {
        const char* name;
        bool fehler; // a failure inside the line's write
    };
    for (const Fall f : {Fall {"saved", false}, Fall {"failed and taken back", true}}) {
        SCOPED_TRACE(f.name);
        sperren.clear();
        if (f.fehler) {
            // Thrown from within the line's write, so the release has to happen on the error path
            // as well. Otherwise the voucher would stay locked after a failed save.
            JournalKontoSaldoPruefen = [](TKonto&) { throw Exception(QStringLiteral("kaputt")); };
            ui.services.ExpectMessage(QStringLiteral("kaputt"), mrOk);
        }
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        tippen({"15032024", "1", f.fehler ? "L2" : "L1", "2800", "4000", "10", "x"});
        ASSERT_EQ(sperren.size(), 2u);
        EXPECT_NE(sperren[0].kopf, 0);
        // Locked, then released: both outside any transaction.
        EXPECT_EQ(sperren[0], (Sperre {sperren[0].kopf, true, false}));
        // The release must name the header that was locked, also when that header was taken back.
        // It comes after the transaction has ended, since the flag is false.
        EXPECT_EQ(sperren[1], (Sperre {sperren[0].kopf, false, false}));
        JournalKontoSaldoPruefen = [](TKonto&) { };
    }
}

TEST_F(BuchenD, TheMainWindowsBookingCommandOpensTheDialogOrSaysWhyNot)
{
    // The command is looked up by name. An unknown name yields an empty function, which the assert
    // catches before it is called.
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBuchungserfassung"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    dialog = TfmBuchenD::Instanz();
    ASSERT_NE(dialog.data(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The first dialog is removed so that the second call has none to fall back on. An instance
    // found afterwards would have been opened for the user without the right.
    delete dialog.data();

    anmelden("GAST");
    ui.services.ExpectMessage(QStringLiteral("Der Benutzer GAST ist nicht berechtigt zu buchen!"), IDOK);
    befehl(nullptr);
    EXPECT_EQ(TfmBuchenD::Instanz(), nullptr);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Signs the accounting user on again, so the test ends with the user it began with.
    anmelden("BUCHHALTER");
}


// The amount typed first and the rate typed after it: the other two amounts follow, the VAT
// rounded to the cent half away from zero.
TEST_F(BuchenD, NetVatAndGrossFollowTheAmountTypedAndTheRate)
{
    // netto tells which amount is typed, and the remaining texts are the rate and the three
    // amounts expected. The input is written with a decimal comma and the expected values with a
    // point.
    struct Fall {
        const char* name;
        bool netto;
        const char *betrag, *prozent, *brutto, *nettoBetrag, *mwst;
    };
    // From a gross 120 at 10 % the VAT is 120 * 10 / 110 = 10.909, so 10.91, and the net amount is
    // the remainder 109.09. From 0.03 at 20 % the VAT is exactly 0.005 and becomes 0.01, with
    // -0.01 for the negative amount. In net entry 0.05 at 10 % gives VAT of 0.01 and a gross of
    // 0.06.
    const Fall faelle[] = {
        {"gross 120 at 20 %", false, "120,00", "20", "120", "100", "20"},
        {"gross 120 at 10 %", false, "120", "10", "120", "109.09", "10.91"},
        {"negative gross", false, "-120", "20", "-120", "-100", "-20"},
        {"gross at 0 %", false, "100", "0", "100", "100", "0"},
        {"gross, half a cent of VAT", false, "0,03", "20", "0.03", "0.02", "0.01"},
        {"negative gross, half a cent of VAT", false, "-0,03", "20", "-0.03", "-0.02", "-0.01"},
        {"gross with thousands", false, "1234,56", "20", "1234.56", "1028.80", "205.76"},
        {"net 100 at 20 %", true, "100", "20", "120", "100", "20"},
        {"net, VAT to round", true, "33,33", "10", "36.66", "33.33", "3.33"},
        {"net, half a cent of VAT", true, "0,05", "10", "0.06", "0.05", "0.01"},
        {"negative net", true, "-100", "20", "-120", "-100", "-20"},
        {"net at 0 %", true, "50", "0", "50", "50", "0"},
    };
    steuerStammdaten();
    // Account 7000 gets input tax with a rate that may be typed over. Without a VAT account on the
    // line the rate field would be closed and the cases could not type their rate.
    steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        EXPECT_EQ(dialog->Eingabeart(), eaBrutto) << "a reset starts with gross entry";
        for (const char* t : {"15032024", "1", "D1", "7000", "2800"}) {
            buchenDTippen(dialog, QString::fromLatin1(t));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        // The accounts set the entry kind when they are left; net entry is chosen at the amounts.
        EXPECT_EQ(dialog->Eingabeart(), eaBrutto);
        if (f.netto) {
            // The short cut comes after the accounts, because leaving an account field sets the
            // entry kind and would undo an earlier choice.
            buchenDKurzwahl(dialog, Qt::Key_N);
            QTest::mouseClick(buchenDZeile(dialog->beNetto), Qt::LeftButton);
        }
        EXPECT_EQ(dialog->Eingabeart(), f.netto ? eaNetto : eaBrutto);
        EXPECT_EQ(dialog->miNettoEingabe->isChecked(), f.netto);
        EXPECT_EQ(dialog->lbNetto->font().bold(), f.netto);
        EXPECT_EQ(dialog->lbBrutto->font().bold(), !f.netto);
        ASSERT_EQ(QApplication::focusWidget(), f.netto ? buchenDZeile(dialog->beNetto) : buchenDZeile(dialog->beBrutto));
        buchenDTippen(dialog, QString::fromLatin1(f.betrag));
        buchenDTaste(dialog, Qt::Key_Return);
        // Enter passes the rate by; it is clicked, and Enter goes on to the VAT amount.
        ASSERT_NE(QApplication::focusWidget(), dialog->edMwstP);
        buchenDUeberschreiben(dialog, dialog->edMwstP, QString::fromLatin1(f.prozent));
        buchenDTaste(dialog, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beMwst));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C(f.brutto));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C(f.nettoBetrag));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C(f.mwst));
        // Net plus VAT must give the gross amount to the cent. This holds because one of the
        // amounts is taken as the remainder instead of being rounded on its own.
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)) + buchenDFeld(buchenDZeile(dialog->beMwst)), buchenDFeld(buchenDZeile(dialog->beBrutto)));
        EXPECT_EQ(dialog->ChangeLevel(), clChanged);
    }
}

// Net entry holds for the voucher it was chosen for: the next voucher starts with gross entry.
TEST_F(BuchenD, TheVoucherAfterOneTypedInNetEntryStartsWithGrossEntry)
{
    oeffnen();
    // Chosen before the first field is typed, on accounts that have no VAT. The save has to bring
    // the entry kind back to gross, together with the menu item and the bold caption.
    buchenDKurzwahl(dialog, Qt::Key_N);
    ASSERT_EQ(dialog->Eingabeart(), eaNetto);
    tippen({"15032024", "1", "N1", "2800", "4000", "100", "Miete"});
    ASSERT_EQ(buchenDBestand().zeilen, 1) << "the voucher is stored";
    EXPECT_EQ(dialog->Eingabeart(), eaBrutto);
    EXPECT_FALSE(dialog->miNettoEingabe->isChecked());
    EXPECT_TRUE(dialog->lbBrutto->font().bold());
}

// Typing the VAT amount sets the rate; changing the rate derives the amounts again; the derived
// values show in their own colour, an untouched line in grey.
TEST_F(BuchenD, TheVatAmountSetsTheRateAndDerivedValuesShowTheirColour)
{
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    // The three states of an amount field: derived from another value, untouched and typed by the
    // bookkeeper. The checks below read the text colour, not the background.
    const QColor abgeleitet(128, 128, 64), grau(176, 176, 176), schwarz(Qt::black);
    for (QWidget* w : {static_cast<QWidget*>(buchenDZeile(dialog->beBrutto)), static_cast<QWidget*>(buchenDZeile(dialog->beNetto)),
                       static_cast<QWidget*>(buchenDZeile(dialog->beMwst)), static_cast<QWidget*>(dialog->edMwstP)})
        EXPECT_EQ(buchenDSchrift(w), grau) << w->objectName().toStdString();
    for (const char* t : {"15032024", "1", "D2", "7000", "2800", "120"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    buchenDUeberschreiben(dialog, dialog->edMwstP, QStringLiteral("20"));
    // Leaves the rate field before the colours are read, so that they are those of a finished
    // entry.
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    EXPECT_EQ(buchenDSchrift(buchenDZeile(dialog->beNetto)), abgeleitet);
    EXPECT_EQ(buchenDSchrift(buchenDZeile(dialog->beMwst)), abgeleitet);
    EXPECT_EQ(buchenDSchrift(buchenDZeile(dialog->beBrutto)), schwarz);
    EXPECT_EQ(buchenDSchrift(dialog->edMwstP), schwarz);

    // Shift+Tab passes the rate by to the gross amount; the rate is clicked: 10 % of the same
    // gross amount.
    QWindow* handle = dialog->windowHandle();
    // Sends the key as the window system would, to the window instead of to a widget, so the
    // dialog's own handling of Shift+Tab is part of the test. Press and release belong together.
    qt_handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    buchenDUeberschreiben(dialog, dialog->edMwstP, QStringLiteral("10"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C("10.91"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("109.09"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120"));

    // The VAT amount typed over: the rate follows, the net amount is what is left.
    buchenDUeberschreiben(dialog, buchenDZeile(dialog->beMwst), QStringLiteral("10,00"));
    EXPECT_EQ(dialog->edMwstP->text(), qktest::Zahl("9.0909"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("110"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    EXPECT_EQ(buchenDSchrift(dialog->edMwstP), abgeleitet);
    EXPECT_EQ(buchenDSchrift(buchenDZeile(dialog->beNetto)), abgeleitet);
    EXPECT_EQ(buchenDSchrift(buchenDZeile(dialog->beMwst)), schwarz);
    EXPECT_EQ(buchenDSchrift(buchenDZeile(dialog->beBrutto)), schwarz);

    // In net entry the VAT amount sets the rate from the net amount and the gross follows.
    buchenDKurzwahl(dialog, Qt::Key_N);
    EXPECT_EQ(dialog->Eingabeart(), eaNetto);
    // In net entry the base is the net amount: 14 on 200 is 7 %, and the gross becomes 214.
    buchenDUeberschreiben(dialog, buchenDZeile(dialog->beNetto), QStringLiteral("200"));
    buchenDUeberschreiben(dialog, buchenDZeile(dialog->beMwst), QStringLiteral("14"));
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("7"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("214"));
    // A VAT amount on a zero base leaves the rate as it is.
    buchenDUeberschreiben(dialog, buchenDZeile(dialog->beNetto), QStringLiteral("0"));
    // A rate cannot be computed on a base of 0, so the 7 % from before remain. The gross amount
    // still follows as 0 + 5.
    buchenDUeberschreiben(dialog, buchenDZeile(dialog->beMwst), QStringLiteral("5"));
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("7"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("5"));
}

// The checks of the rate and of the VAT amount the save command runs.
TEST_F(BuchenD, TheRateAndTheVatAmountAreChecked)
{
    struct Fall {
        const char *prozent, *netto, *mwst, *meldung;
    };
    // At 20 % on 100 the VAT should be 20: a difference of 0.04 is accepted and one of 1 is not,
    // with either sign. A rate of 50 is still allowed, while 50.01 and a negative rate are refused
    // before the amounts are compared. At 0 % a VAT amount of 5 does not fit.
    const Fall faelle[] = {
        {"20", "100", "20", ""},
        {"20", "100", "20,04", ""},
        {"20", "100", "21", "Steuersumme passt nicht zum Prozentsatz!"},
        {"20", "-100", "-20", ""},
        {"20", "-100", "-21", "Steuersumme passt nicht zum Prozentsatz!"},
        {"50", "100", "50", ""},
        {"50,01", "100", "50,01", "Steuer nicht zulässig"},
        {"-1", "100", "-1", "Steuer nicht zulässig"},
        {"0", "100", "0", ""},
        {"0", "100", "5", "Steuersumme passt nicht zum Prozentsatz!"},
    };
    // The amounts are checked against the rate on a line with VAT.
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    for (const char* t : {"15032024", "1", "P1", "7000", "2800"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.prozent) + " " + f.netto + " " + f.mwst);
        // The amounts as they stand, none derived from the others.
        dialog->AntiRekursBetrag = true;
        dialog->edMwstP->setText(QString::fromLatin1(f.prozent));
        buchenDZeile(dialog->beNetto)->setText(QString::fromLatin1(f.netto));
        buchenDZeile(dialog->beMwst)->setText(QString::fromLatin1(f.mwst));
        // The gross amount is 120 in all cases, even where net and VAT add up to something else.
        // The accepted case of 100 and 50 shows that these checks compare VAT, net amount and rate
        // without it.
        buchenDZeile(dialog->beBrutto)->setText(QStringLiteral("120"));
        // Switched back before the checks run, so that later changes derive the amounts again as
        // usual.
        dialog->AntiRekursBetrag = false;
        // The rate is checked first, and the amounts just when it passes. A refused rate therefore
        // reports its own message and not the one about the VAT amount.
        QString meldung = dialog->edMwstPCheckData();
        if (meldung.isEmpty())
            meldung = dialog->BetragCheckData();
        EXPECT_EQ(meldung, QString::fromUtf8(f.meldung));
    }
}

// An expense with input tax typed through the form: the account proposes its rate, the line books
// the net amount on the expense, the VAT on the collective input-tax account and the gross amount
// on the bank, and the voucher balances. A fixed rate of the account cannot be typed over.
TEST_F(BuchenD, AVoucherWithVatReachesTheJournalWithItsNetAndVatMovements)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);

    oeffnen();
    for (const char* t : {"15032024", "1", "V1", "7000"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("20")) << "the account proposes its rate";
    // Accounts, amount and text follow without a rate being typed, so the 20 % booked below are
    // those proposed by the account.
    for (const char* t : {"2800", "120", "Tanken"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(ui.services.Pending(), 0);

    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.GetPB()->First();
    ASSERT_EQ(z.GetPB()->status(), 0);
    EXPECT_EQ(Currency(z.fMwst_Prozent), Currency(20));
    // One movement reduced to what is compared here: account, side, primary amount and the account
    // named for the VAT return.
    struct Bew {
        int32_t konto;
        bool soll;
        Currency betrag;
        int32_t uvaKonto;
        bool operator==(const Bew&) const = default;
    };
    std::vector<Bew> ist;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fJouZeile_ID == z.fID)
            ist.push_back({m.fKonto_ID, bool(m.fSollbuchung), JournalKontoBetrag(m)->LBetragPrimaer(), m.fUVA_Konto_ID});
    auto nachKonto = [](const Bew& a, const Bew& b) { return a.konto < b.konto; };
    // Movements come in storage order, which the test does not rely on. Sorting both lists by
    // account makes them comparable position by position.
    std::sort(ist.begin(), ist.end(), nachKonto);
    // A gross 120 at 20 % splits into 100 on the expense and 20 on the collective tax account,
    // against 120 on the bank. Just the tax movement names the expense account it was derived
    // from.
    std::vector<Bew> erwartet = {{aufwand, true, C("100"), 0}, {steuerSammelKonto(maVorsteuer), true, C("20"), aufwand}, {bank, false, C("120"), 0}};
    std::sort(erwartet.begin(), erwartet.end(), nachKonto);
    EXPECT_EQ(ist.size(), erwartet.size());
    // The size check above does not stop the test, so the loop runs to the shorter list. It then
    // shows the differing movements without reading past an end.
    for (size_t i = 0; i < std::min(ist.size(), erwartet.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ist[i].konto, erwartet[i].konto);
        EXPECT_EQ(ist[i].soll, erwartet[i].soll);
        EXPECT_EQ(ist[i].betrag, erwartet[i].betrag);
        EXPECT_EQ(ist[i].uvaKonto, erwartet[i].uvaKonto);
    }
    // Debit and credit turnover of the month balance each other.
    Currency soll, haben;
    TBaseSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.fMonat == 3) {
            soll += Currency(s.fSoll_Umsatz);
            haben += Currency(s.fHaben_Umsatz);
        }
    EXPECT_EQ(soll, C("120"));
    EXPECT_EQ(haben, C("120"));
    TJournalHeader kopf;
    kopf.SetKeyID(z.fJouHead_ID);
    kopf.GetPB()->Curr();
    // Asks the voucher itself as well: its balance record must be zero throughout, which covers
    // what the month totals could hide.
    EXPECT_TRUE(kopf.CreateSaldoRec()->CompareAllZero());

    // The account's rate fixed: the rate and the VAT amount are closed and keep the account's
    // rate; another rate is refused.
    steuerKontoAendern(aufwand, maVorsteuer, steuerSatz20, true);
    // With the rate fixed a voucher can still be entered as before, because the closed rate field
    // is filled from the account.
    tippen({"16032024", "1", "V2", "7000", "2800", "120", "Tanken"});
    EXPECT_EQ(buchenDBestand().koepfe, 2);
    for (const char* t : {"17032024", "1", "V3", "7000", "2800"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_FALSE(dialog->edMwstP->isEnabled());
    EXPECT_FALSE(buchenDZeile(dialog->beMwst)->isEnabled());
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("20"));
    EXPECT_EQ(dialog->edMwstPCheckData(), QString());
    // Set by code because the closed field takes no keys. The check behind it must refuse a rate
    // other than the fixed one even then.
    dialog->edMwstP->setText(QStringLiteral("10"));
    EXPECT_EQ(dialog->edMwstPCheckData(), QStringLiteral("Fehler in Ust-Prozentsatz (fixiert?)!"));

    // A line without a VAT account has no rate to type: it is 0 and left out of the entry order.
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    // The voucher left half typed is dropped by the reset, and this one uses two accounts without
    // VAT. Enter leads from the amount to the text, and the net amount equals the gross.
    for (const char* t : {"17032024", "1", "V4", "2800", "4000", "120"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::focusWidget(), dialog->edText);
    EXPECT_FALSE(dialog->edMwstP->isEnabled());
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("0"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("120"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), Currency());
}

// Swapping the sides negates the amounts typed; the rate stays and the amounts still fit it.
TEST_F(BuchenD, NegatedAmountsKeepTheirRate)
{
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    for (const char* t : {"15032024", "1", "N1", "7000", "2800", "120"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    buchenDUeberschreiben(dialog, dialog->edMwstP, QStringLiteral("20"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    // Called directly, as this test is about the amounts and not about the swap of the sides.
    Application().Guard(dialog, [&] { dialog->BetraegeNegieren(); });
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("-120"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("-100"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C("-20"));
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("20"));
    // A VAT of -20 on a net amount of -100 is still 20 %, so the check must compare with the sign
    // and find no fault.
    EXPECT_EQ(dialog->BetragCheckData(), QString());
}

// A taxable booking at (almost) 0 % is refused, the internal administrator is asked instead; a
// rate that one of two fixed accounts does not carry is refused as well.
TEST_F(BuchenD, ATaxableBookingAtZeroPercentAndAnUnfixedRateAreRefused)
{
    steuerStammdaten();
    // Account 4100 carries output tax with a rate that may be typed over, so the cases can enter a
    // rate of nearly zero.
    steuerKonto("4100", maUmsatzsteuer, false);
    // Half a per cent is a rate of its own, the least that does not count as 0 %.
    qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
        p.fCode = 3;
        p.fNation_ID = steuerNation;
        p.SNation_Code(QStringLiteral("A"));
        p.fProzentsatz = C("0.5");
    });
    const QString hinweis = QStringLiteral("\r\nMit Strg+Alt+K kann die Buchung auf nicht steuerbar gesetzt werden.");
    // frage is a box answered with No, fehler one that can just be acknowledged. A case with
    // neither must book without a message.
    struct Fall {
        const char* name;
        bool admin;
        const char* satz;
        QString frage, fehler;
        bool gebucht;
    };
    // The limit lies between 0.4, refused like 0, and 0.5, which is booked. The internal
    // administrator gets a question for the same voucher instead of the error, and after No the
    // entry stays unsaved.
    const Fall faelle[] = {
        {"output tax at 0 %", false, "0", {}, "Eine steuerbare Buchung mit 0% Ust kann nicht durchführt werden!" + hinweis, false},
        {"output tax at 0,4 %", false, "0,4", {}, "Eine steuerbare Buchung mit 0% Ust kann nicht durchführt werden!" + hinweis, false},
        {"the administrator answers no", true, "0", "Wollen Sie wirklich eine steuerbare Buchung mit 0% Ust durchführen?" + hinweis, {}, false},
        {"output tax at 0,5 %", false, "0,5", {}, {}, true},
        {"output tax at 20 %", false, "20", {}, {}, true},
    };
    oeffnen();
    // The administrator flag is global and would reach other tests. The guard resets it also when
    // the test ends early.
    const auto adminZurueck = qScopeGuard([] { InternerAdmin = false; });
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        InternerAdmin = f.admin;
        if (!f.frage.isEmpty())
            ui.services.ExpectMessage(f.frage, mrNo);
        if (!f.fehler.isEmpty())
            ui.services.ExpectMessage(f.fehler, mrOk);
        const int vorher = buchenDBestand().koepfe;
        // The last entry, after the text, is the VAT rate. It is given apart from the entry order
        // because Enter passes the rate field by.
        tippen({"15032024", "1", QStringLiteral("Z%1").arg(++nr), "2800", "4100", "120", "x", QString::fromLatin1(f.satz)});
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(buchenDBestand().koepfe, vorher + (f.gebucht ? 1 : 0));
        EXPECT_EQ(dialog->ChangeLevel(), f.gebucht ? clEmpty : clChanged);
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        dialog->edBelegdatum->setFocus();
        QApplication::processEvents();
    }

    // Both accounts fix their rate, at 20 and at 10 %: the rate proposed is the credit account's,
    // which the debit account refuses.
    InternerAdmin = false;
    // The debit account is fixed at 20 % and the credit account at 10 %, so there is no rate that
    // both accept.
    steuerKonto("7000", maVorsteuer, true);
    steuerKontoAendern(steuerKontoVon("4100"), maUmsatzsteuer, steuerSatz10, true);
    // Leaving the second account warns of the two rates; the save then refuses them.
    ui.services.ExpectMessage(QStringLiteral("In beiden Sachkonten ist der Steuersatz fixiert."), mrOk);
    ui.services.ExpectMessage(QStringLiteral("Kontoeinstellung nicht möglich!. Sachkonto 7000 ist auf den Fixen Steuersatz 20% "
                                             "eingestellt und\r\nkann nicht mit 10% bebucht werden!"),
                              mrOk);
    const int vorher = buchenDBestand().koepfe;
    tippen({"15032024", "1", "F1", "7000", "4100", "120", "x"});
    // The field shows the credit account's 10 %, which explains why the refusal names 7000 with
    // its 20 %.
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("10"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, vorher);
}

// The amount kept for the next voucher shows grey with its rate until the bookkeeper changes it.
TEST_F(BuchenD, AKeptAmountShowsGreyUntilItIsChanged)
{
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    dialog->miBetragBeibehalten->setChecked(true);
    // The rate is given as an eighth entry, so that it is kept for the next voucher together with
    // the amount.
    tippen({"15032024", "1", "K1", "7000", "2800", "120", "x", "20"});
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    const QColor abgeleitet(128, 128, 64), grau(176, 176, 176), schwarz(Qt::black);
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("100"));
    for (QWidget* w : {static_cast<QWidget*>(buchenDZeile(dialog->beBrutto)), static_cast<QWidget*>(buchenDZeile(dialog->beNetto)),
                       static_cast<QWidget*>(buchenDZeile(dialog->beMwst)), static_cast<QWidget*>(dialog->edMwstP)})
        EXPECT_EQ(buchenDSchrift(w), grau) << w->objectName().toStdString();
    // The rate is not typed again. The kept 20 % still applies to the new amount: 130 * 20 / 120 =
    // 21.667, which becomes 21.67.
    for (const char* t : {"16032024", "1", "K2", "7000", "2800", "130"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    EXPECT_EQ(buchenDSchrift(buchenDZeile(dialog->beBrutto)), schwarz);
    EXPECT_EQ(buchenDSchrift(buchenDZeile(dialog->beNetto)), abgeleitet);
    EXPECT_EQ(buchenDSchrift(buchenDZeile(dialog->beMwst)), abgeleitet);
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C("21.67"));
}

// The voucher fields carried over from the previous voucher show grey; editing one makes it and
// the fields before it black, the fields after it stay grey until they are edited.
TEST_F(BuchenD, CarriedOverVoucherFieldsTurnBlackUpToTheFieldEdited)
{
    oeffnen();
    tippen({"15032024", "1", "R1", "2800", "4000", "120", "Miete"});
    ASSERT_EQ(buchenDBestand().koepfe, 1);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    const QColor grau(176, 176, 176), schwarz(Qt::black);
    // Checks a group of fields for one colour and names the field in a failure, since several
    // fields are compared in one call.
    auto farbe = [&](std::initializer_list<QWidget*> felder, const QColor& erwartet) {
        for (QWidget* w : felder)
            EXPECT_EQ(buchenDSchrift(w), erwartet) << w->objectName().toStdString();
    };
    ASSERT_EQ(dialog->edSoll->text(), QStringLiteral("2800"));
    farbe({dialog->edBelegdatum, dialog->edBelegart, dialog->edBelegnummer, dialog->edSoll, dialog->edHaben,
           dialog->edText},
          grau);

    // The date kept, the type typed again: both count as entered, the accounts stay grey.
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegart);
    // The value typed equals the one carried over. Typing itself makes the field count as entered,
    // not a different value.
    buchenDTippen(dialog, QStringLiteral("1"));
    farbe({dialog->edBelegdatum, dialog->edBelegart}, schwarz);
    farbe({dialog->edBelegnummer, dialog->edSoll, dialog->edHaben, dialog->edText}, grau);

    // Passing the number and the debit account changes nothing; the credit account typed anew
    // makes everything before it black, the text after it stays grey.
    for (int feld = 0; feld < 3; ++feld)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    // Enter alone is no edit, so the number and the debit account stay grey although the focus has
    // passed through them.
    farbe({dialog->edBelegnummer, dialog->edSoll}, grau);
    buchenDTippen(dialog, QStringLiteral("4000"));
    // The external number belongs to the fields before the credit account and turns black with
    // them, although it is not shown without an archive.
    farbe({dialog->edBelegdatum, dialog->edBelegart, dialog->edBelegnummer, dialog->edExtBelegnummer, dialog->edSoll,
           dialog->edHaben},
          schwarz);
    farbe({dialog->edText}, grau);
    EXPECT_EQ(dialog->nbCancel->text(), QStringLiteral("Abbrechen"));
}

// Clicked into, the booking text is selected whole, so that typing replaces it as after Enter.
TEST_F(BuchenD, ClickingIntoTheBookingTextSelectsItWhole)
{
    oeffnen();
    for (const char* t : {"15032024", "1", "R1", "2800", "4000", "120"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    // No Enter follows, because Enter in the text would save the voucher and empty the field.
    buchenDTippen(dialog, QStringLiteral("Miete"));
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    // Clicks near the left edge, where the text stands. An ordinary line edit would just place the
    // cursor there, so the selection must come from the dialog.
    QTest::mouseClick(dialog->edText, Qt::LeftButton, {}, QPoint(4, dialog->edText->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    EXPECT_EQ(dialog->edText->selectedText(), QStringLiteral("Miete"));
    // Typing over the selection leaves "Strom" alone in the field. Had the click placed a cursor,
    // both words would be mixed.
    buchenDTippen(dialog, QStringLiteral("Strom"));
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Strom"));
}

// The amount typed first gets the focus: gross, net in net entry, the other one or the text when
// it cannot take it.
TEST_F(BuchenD, TheAmountFocusFollowsTheEntryKind)
{
    // erwartet is a function because the widgets exist only once the dialog is open, while the
    // table is filled before that.
    struct Fall {
        const char* name;
        bool netto, bruttoFrei, nettoFrei;
        QWidget* (*erwartet)(TfmBuchenD*);
    };
    // The return type is written out so that the lambda converts to the function pointer of the
    // table, which returns a plain widget pointer.
    const auto brutto = [](TfmBuchenD* d) -> QWidget* { return buchenDZeile(d->beBrutto); };
    const auto netto = [](TfmBuchenD* d) -> QWidget* { return buchenDZeile(d->beNetto); };
    const Fall faelle[] = {
        {"gross entry", false, true, true, brutto},
        {"net entry", true, true, true, netto},
        {"gross entry, gross disabled", false, false, true, netto},
        {"net entry, net disabled", true, true, false, brutto},
        {"no amount to type", false, false, false, [](TfmBuchenD* d) -> QWidget* { return d->edText; }},
    };
    oeffnen();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (dialog->miNettoEingabe->isChecked() != f.netto)
            buchenDKurzwahl(dialog, Qt::Key_N);
        // Both fields are set in every case, so a field disabled by one case does not stay closed
        // for the next.
        buchenDZeile(dialog->beBrutto)->setEnabled(f.bruttoFrei);
        buchenDZeile(dialog->beNetto)->setEnabled(f.nettoFrei);
        // Calls the focus choice directly: the amount of the entry kind comes first, then the
        // other amount, and the text if neither can take the focus.
        Application().Guard(dialog, [&] { dialog->BetragSetFocus(); });
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.erwartet(dialog));
    }
}

// A fixed VAT account is skipped on the next voucher and still books its tax.
TEST_F(BuchenD, AFixedVatAccountBooksItsTaxOnEveryVoucher)
{
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    const int32_t vst = steuerSammelKonto(maVorsteuer);
    oeffnen();
    for (const char* t : {"15032024", "1", "S1"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // The account is typed and then fixed by the short cut without Enter. Its VAT settings have to
    // be taken over on this way too, or the first voucher would book no tax.
    buchenDTippen(dialog, QStringLiteral("7000"));
    buchenDKurzwahl(dialog, Qt::Key_F);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    for (const char* t : {"2800", "120", "eins"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // The debit account is missing from this list because the fixed field is skipped. 2800 is the
    // credit account here and 60 the amount.
    for (const char* t : {"16032024", "1", "S2", "2800", "60"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText) << "the kept account's amount leads to the text";
    // The account field was not visited for this voucher, yet the rate must come from the account
    // it holds.
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("20"));
    buchenDTippen(dialog, QStringLiteral("zwei"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().koepfe, 2);
    std::vector<Currency> steuer;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fKonto_ID == vst)
            steuer.push_back(JournalKontoBetrag(m)->LBetragPrimaer());
    std::sort(steuer.begin(), steuer.end());
    // The gross 120 contains 20 of VAT at 20 %, and the gross 60 contains 10. The amounts are
    // sorted, so the smaller one of the second voucher comes first.
    EXPECT_EQ(steuer, (std::vector<Currency> {C("10"), C("20")}));
}

// Leaves the date field once per case in one open dialog and checks the completed date, the header
// and the warning. Because the dialog is not reset, a case starts from the date of the one before
// it.
TEST_F(BuchenD, TheDocumentDateIsCompletedTakenOverAndWarnedAboutWhenItChanges)
{
    struct Fall {
        const char* name;
        QString tasten;
        QDate erwartet;
        const char* warnung;
    };
    const QDate morgen = QDate::currentDate().addDays(1);
    const char* kNachTagesdatum = "Achtung!! Belegdatum ist nach Tagesdatum!";
    const char* kNichtImJahr = "Achtung!! Belegdatum ist nicht im aktuellen Buchungsjahr!";
    // Year 24 becomes 2024 and 95 becomes 1995. Both ends of the fiscal year pass, and the days
    // next to them warn. "Left again unchanged" has to follow the case for tomorrow, since it
    // shows that the same date is not warned about twice. A future date outside the year gets the
    // warning about the future alone.
    const Fall faelle[] = {
        {"two-digit year below 30", "150324><<", QDate(2024, 3, 15), nullptr},
        {"two-digit year from 30", "150395><<", QDate(1995, 3, 15), kNichtImJahr},
        {"first day of the year", "01012024", QDate(2024, 1, 1), nullptr},
        {"last day of the year", "31122024", QDate(2024, 12, 31), nullptr},
        {"day after the year", "01012025", QDate(2025, 1, 1), kNichtImJahr},
        {"day before the year", "31122023", QDate(2023, 12, 31), kNichtImJahr},
        {"tomorrow is only said to be in the future", morgen.toString(QStringLiteral("ddMMyyyy")), morgen, kNachTagesdatum},
        {"left again unchanged", "", morgen, nullptr},
        {"two-digit year in the future", "0101" + QString::number(morgen.year() % 100 + 1) + "><<",
         QDate(morgen.year() + 1, 1, 1), kNachTagesdatum},
        {"back in the year", "02052024", QDate(2024, 5, 2), nullptr},
    };
    oeffnen();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        dialog->edBelegdatum->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        buchenDDatumTippen(dialog, f.tasten);
        // The log is measured before the key, so that the later comparison allows one new message
        // where a warning is expected and none elsewhere.
        const int gezeigt = int(ui.services.Log().size());
        if (f.warnung)
            ui.services.ExpectMessage(QString::fromUtf8(f.warnung), mrOk);
        buchenDTaste(dialog, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegart);
        EXPECT_EQ(dialog->edBelegdatum->displayText(), f.erwartet.toString(QStringLiteral("dd.MM.yyyy")));
        // The completed date has to reach the voucher's header, not just the field on the screen.
        EXPECT_EQ(dialog->Header()->LBelegdatum(), TDateTime::FromDate(f.erwartet));
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(int(ui.services.Log().size()), gezeigt + (f.warnung ? 1 : 0)) << ui.services.Log().join(u'\n').toStdString();
        if (f.warnung)
            EXPECT_TRUE(ui.services.Log().last().startsWith(QStringLiteral("MessageBox: Warnung ")))
                << ui.services.Log().last().toStdString();
    }
}

// For a bank document type the number belongs to the statement of a day. Changing the date must
// therefore propose a number again, and the item number has to follow it.
TEST_F(BuchenD, ABankStatementIsNumberedAgainWhenItsDateChanges)
{
    const int32_t art = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 8;
        r.SBezeichnung(QStringLiteral("BANK"));
        r.fAutoBelegnummer = true;
        r.SArt_Nr(btBank);
    })->fID;
    // Stores statement 5 for 15.03.2024 before the dialog opens. The proposals below are measured
    // against it.
    kopfGespeichert(art, tag(2024, 3, 15), QStringLiteral("5"));
    oeffnen();
    for (const char* t : {"15032024", "8"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(dialog->miBelegZaehler->isChecked());
    // The statement of the day already stored goes on; another day starts the next one.
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("5"));
    // The 16th gets 6, and going back to the 15th brings 5 again. The 17th gets 6 too, since the 6
    // proposed for the 16th was not saved.
    const struct {
        const char* datum;
        const char* nummer;
    } faelle[] = {{"16032024", "6"}, {"15032024", "5"}, {"170324><<", "6"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datum);
        dialog->edBelegdatum->setFocus();
        QApplication::processEvents();
        buchenDDatumTippen(dialog, QString::fromLatin1(f.datum));
        buchenDTaste(dialog, Qt::Key_Return);
        EXPECT_EQ(dialog->edBelegnummer->text(), QString::fromLatin1(f.nummer));
        EXPECT_EQ(dialog->edOPEingabe->text(), QString::fromLatin1(f.nummer));
    }
}

// Determines the currency of a line from the accounts on its two sides, without going through the
// dialog's fields. A foreign currency wins over the domestic one, and two different foreign
// currencies are an error unless the check is switched off.
TEST_F(BuchenD, TheForeignCurrencyOfABookingFollowsItsTwoSides)
{
    // ATS becomes the client's second currency: not domestic, yet not counting as foreign.
    const int32_t chf = waehrung("CHF", false, 0.0);
    quelle.sekundaer = ats;
    // Loads the domestic settings again, so that the second currency set just above is taken into
    // account.
    mandantInland->NeuLaden();
    const std::map<std::string, int32_t> ids = {{"EUR", eur}, {"USD", usd}, {"CHF", chf}, {"ATS", ats}, {"", 0}};
    // A side is given by its currency code, with an empty code for a side without an account.
    // pruefung switches the conflict check, and override is the flag expected back.
    struct Fall {
        const char* soll;
        const char* haben;
        bool pruefung;
        const char* erwartet; // empty: the error
        bool override;
    };
    // With the check off, USD against CHF yields USD, the currency of the debit side. ATS gives
    // way to USD on either side and sets override, but two sides in ATS stay in ATS without it.
    const Fall faelle[] = {
        {"EUR", "EUR", true, "EUR", false},
        {"USD", "EUR", true, "USD", false},
        {"EUR", "USD", true, "USD", false},
        {"USD", "USD", true, "USD", false},
        {"USD", "CHF", true, "", false},
        {"USD", "CHF", false, "USD", false},
        {"ATS", "USD", true, "USD", true},
        {"USD", "ATS", true, "USD", true},
        {"ATS", "ATS", true, "ATS", false},
        {"", "USD", true, "USD", false}, // a side without an account is domestic
        {"CHF", "", true, "CHF", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.soll) + "/" + f.haben + (f.pruefung ? " checked" : ""));
        auto soll = seite(erloes, C("10"));
        auto haben = seite(bank, C("10"));
        for (auto [m, code] : {std::pair {soll.get(), f.soll}, std::pair {haben.get(), f.haben}}) {
            if (*code)
                m->fWaehrung_1_ID = ids.at(code);
            else
                m->fKonto_ID = 0;
        }
        // Starts with the opposite of the expected value, so a call that leaves the flag untouched
        // fails.
        bool override = !f.override;
        if (!*f.erwartet) {
            try {
                TfmBuchenD::getFW(*soll, *haben, override, f.pruefung, nullptr, false);
                // Reached only if no exception came. Without this line a missing error would pass
                // unnoticed, as the text is compared in the handler.
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Fremdwährungen auf Konten widersprechen sich!"));
            }
            continue;
        }
        const auto w = TfmBuchenD::getFW(*soll, *haben, override, f.pruefung, nullptr, false);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(int32_t(w->fID), ids.at(f.erwartet));
        EXPECT_EQ(override, f.override);
    }
}

// With nothing left in the capture journal the date's mask takes the month the user processed last.
TEST_F(BuchenD, TheDateMaskTakesTheMonthOfTheUsersLastProcessedBooking)
{
    // Stores a booking of the signed-on user and then marks it as processed on 31.03.2024. It is
    // the booking from which the month has to come.
    const auto ids = belegGespeichert("P1", {{bank, erloes, "10"}});
    gebucht([&] {
        TBaseJournalZeile z;
        z.SetKeyID(ids.front());
        z.GetPB()->Curr();
        z.fVerarbeitet = true;
        z.SVerarbeitungsdatum(tag(2024, 3, 31));
        z.GetPB()->Update();
    });
    // Another user's processed booking of a later month does not count.
    const int32_t gast = benutzerID("GAST");
    ASSERT_NE(gast, 0);
    // This booking lies in September, later than the other one. If users were not told apart, the
    // mask would show month 09 instead of 03.
    const auto bew = belegBuchen(rechnungArt, "P2", tag(2024, 9, 1), 0, {{bank, erloes, "20"}});
    gebucht([&] {
        TBaseKontoBewegung m;
        m.SetKeyID(bew.front().first);
        m.GetPB()->Curr();
        TBaseJournalZeile z;
        // The booking helper hands back movements, so the journal line that carries user and
        // processed mark is reached through the movement.
        z.SetKeyID(m.fJouZeile_ID);
        z.GetPB()->Curr();
        z.fBenutzer_ID = gast;
        z.fVerarbeitet = true;
        z.GetPB()->Update();
    });
    oeffnen();
    // Confirms the starting point: processed lines no longer stand in the capture journal, so the
    // month cannot have been taken from there.
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->edBelegdatum->displayText(), QStringLiteral("__.03.2024"));
}
