// The movements browse of an open item on a real client database: splitting a movement off into
// an item of its own, undoing rebookings and settlement assignments, and the window driven with
// keys through the application.

#include "app/booking/openitems/FOPBewegungB.h"
#include "app/program/Programm.h"
#include "app/services/AfterTransaction.h"

#include "datamodel/records/tests/OPFixture.h"

#include "datamodel/records/DMandantKlJournal.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

// Each test runs with process-wide state swapped: the UI services and the hooks
// OPBewegungNeuerOPDetail, OPBewegungJournalsuche and KontoBewegungVorEntfernen. SetUp saves what
// has to be given back, and TearDown restores or clears it before the database fixture goes.
// Helpers write and read records directly, so a test can compare what the browse did with what is
// stored.
class OPBewegungB : public OPFixture {
protected:
    void SetUp() override
    {
        OPFixture::SetUp();
        previous = SetUiServices(&ui);
        // Kept because a test may replace the hook with a lambda that refers to its own locals;
        // TearDown puts this one back.
        detail = OPBewegungNeuerOPDetail;
    }
    void TearDown() override
    {
        // The window goes while the scripted services are still installed, so whatever it reports
        // on closing reaches ui. The pointer is null if no window was opened or the test deleted
        // it itself.
        if (browse)
            delete browse.data();
        // Objects released with deleteLater wait for an event loop, which is not running here.
        // They are destroyed now, before the services and the database fixture are taken away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        // A message that was announced but did not appear fails the test here, even if its body
        // does not ask.
        EXPECT_EQ(ui.Pending(), 0);
        SetUiServices(previous);
        OPBewegungNeuerOPDetail = detail;
        OPBewegungJournalsuche = nullptr;
        KontoBewegungVorEntfernen = nullptr;
        // Set by the test that registers the notification. The queue is counted before
        // unregistering, so a follow-up task left over is noticed.
        if (nachTransaktion) {
            EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0) << "every queued follow-up task ran";
            GlbAfterTransactionMgr().UnRegisterDBChangeNotification();
        }
        // Runs after every test, including those that did not call Installieren.
        Programm::Entfernen();
        OPFixture::TearDown();
    }

    // Reads the stored movement afresh, so the caller sees the database state and not an object
    // changed earlier. A failed read is reported, but the test goes on with the returned object.
    static std::unique_ptr<TOPBewegung> bewegung(int32_t id)
    {
        auto b = std::make_unique<TOPBewegung>();
        EXPECT_TRUE(OPLiesID(*b, id));
        return b;
    }
    static bool vorhanden(int32_t id)
    {
        TOPBewegung b;
        return OPLiesID(b, id);
    }

    // A rebooking of betrag from item von to item nach: the movement on nach refers to the one on von.
    std::pair<int32_t, int32_t> umbuchung(int32_t von, int32_t nach, Currency betrag)
    {
        // The source item gets the opposite sign: umbuchung(b, a, -40) writes +40 as UA on b and
        // -40 as UB on a.
        const int32_t aus = bew(von, {-betrag, bvZahlung, opAusgleich, zsGebucht, "UA", datum(2024, 3, 5)});
        TOPBewegung x;
        bewFuellen(x, nach, {betrag, bvZahlung, opAusgleich, zsGebucht, "UB", datum(2024, 3, 5)});
        // The reference exists in one direction only, from UB to UA. UA must therefore be inserted
        // first, so that its ID is known.
        x.fUmbuchungs_OPBew_ID = aus;
        gebucht([&] { x.GetPB()->Insert(); });
        // The order is fixed: first the movement on von, then the one on nach. Callers unpack it
        // as aus and ein.
        return {aus, int32_t(x.fID)};
    }

    // A failed ASSERT here leaves this helper only, not the calling test.
    void oeffne(int32_t opID)
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, opID));
        browse = TFormBase::CreateForm<TfmOPBewegungB>();
        browse->SetFuerOPHeader(&o);
        browse->Show();
        // Qt reports a focus widget only for the active window; without this step the key clicks
        // below and in the tests would have no target.
        QApplication::setActiveWindow(browse);
        browse->lvData->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    }
    // The cells of a column, row by row.
    QStringList spalte(int col)
    {
        // A row whose cell in column 1 is empty is left out whichever column is asked for, so the
        // lists of two columns match entry by entry.
        QStringList s;
        for (int i = 0; i < browse->lvData->ItemCount(); ++i)
            if (!browse->lvData->Item(i)->text(1).isEmpty())
                s << browse->lvData->Item(i)->text(col);
        return s;
    }
    // n counts from 0: zeile(1) presses Ctrl+Home and one Down and stands on the second row. The
    // keys go to the focused widget, so oeffne must have focused the list before.
    void zeile(int n)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < n; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }

    TScriptedUiServices ui;
    TUiServices* previous = nullptr;
    bool nachTransaktion = false;
    // Becomes null by itself when the window is deleted, which lets a test delete it and open
    // another.
    QPointer<TfmOPBewegungB> browse;
    std::function<bool(TOPHeader&, const TbetragRec&)> detail;
};

// ---------------------------------------------------------------- splitting a movement off

TEST_F(OPBewegungB, ANewItemIsRefusedForMovementsThatCannotStandAlone)
{
    struct Fall {
        const char* name;
        TZahlungstatus status;
        bool umgebucht;      // the movement is the target of a rebooking
        bool zweiteGebucht;  // a second booked movement of its own stands in the item
        const char* meldung; // none: allowed
    };
    // Each refused row breaks one condition only. The proposal, for example, has a second booked
    // movement and no rebooking, so its status alone must cause the refusal.
    const Fall faelle[] = {
        {"proposal", zsVorschlag, false, true, "Es kann nur für gebuchte OP-Bewegungen ein neuer OP angelegt werden!"},
        {"inactive", zsInaktiv, false, true, "Es kann nur für gebuchte OP-Bewegungen ein neuer OP angelegt werden!"},
        {"rebooked", zsGebucht, true, true, "Für Umbuchungs OP-Bewegugen kann kein neuer OP angelegt werden!"},
        {"only booked one", zsGebucht, false, false,
         "Für die einzige (gebuchte) OP-Bewegung kann kein neuer OP angelegt werden!"},
        {"one of two", zsGebucht, false, true, nullptr},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // All cases share account and date, so the numbers N1 to N5 keep their items apart.
        const QByteArray nr = "N" + QByteArray::number(++n);
        const int32_t a = op(kundeKto, nr.constData(), datum(2024, 3, 1));
        const int32_t ziel = bew(a, {C("100"), bvOhneZahlung, opBildung, f.status, "R1"});
        if (f.zweiteGebucht)
            bew(a, {C("50"), bvOhneZahlung, opBildung, zsGebucht, "R2"});
        // a rebooking into the item: its movement never counts as one of its own
        const int32_t b = op(kundeKto, (nr + "B").constData(), datum(2024, 3, 1));
        // The item b nets to zero, 30 less the 30 moved away, while a gains a booked UB of 30. In
        // the case "only booked one" item a thus holds two booked movements, 100 and 30, and the
        // split is still refused.
        bew(b, {C("30"), bvOhneZahlung, opBildung, zsGebucht, "RB"});
        umbuchung(b, a, C("30"));
        if (f.umgebucht) {
            // Written by hand because umbuchung creates the movement it refers to, whereas here
            // the reference must point to ziel, the movement under test.
            TOPBewegung x;
            bewFuellen(x, b, {C("-10"), bvZahlung, opAusgleich, zsGebucht, "UC"});
            x.fUmbuchungs_OPBew_ID = ziel;
            gebucht([&] { x.GetPB()->Insert(); });
        }
        auto mov = bewegung(ziel);
        if (f.meldung) {
            try {
                TfmOPBewegungB::NeuerOPPruefen(*mov);
                // Reached when nothing was thrown; without it a missing refusal would pass
                // unnoticed.
                ADD_FAILURE() << "not refused";
            } catch (const EValidationViolation& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(f.meldung));
            }
        } else {
            EXPECT_NO_THROW(TfmOPBewegungB::NeuerOPPruefen(*mov));
        }
    }
}

// 100 and -100 in one item cancel out, so it counts as paid. Once the credit note has moved away,
// each item holds one unbalanced amount and both are open.
TEST_F(OPBewegungB, ASplitMovementMovesToTheNewItemAndBothPaidStatesFollow)
{
    const int32_t a = op(kundeKto, "R100", datum(2024, 3, 1));
    const int32_t rechnung = bew(a, {C("100"), bvOhneZahlung, opBildung, zsGebucht, "R100", datum(2024, 3, 1)});
    const int32_t gutschrift = bew(a, {C("-100"), bvOhneZahlung, opBildung, zsGebucht, "G7", datum(2024, 3, 2)});
    ASSERT_TRUE(bezahlt(a));

    TOPHeader alt;
    ASSERT_TRUE(lies(alt, a));
    struct Fall {
        const char* name;
        const char* nummer;
        TDateTime datum;
        const char* meldung;
    };
    const Fall abgelehnt[] = {
        {"unchanged", "R100", datum(2024, 3, 1), "OP-Datum oder OP-Nummer muss geändert werden!"},
        {"existing", "X1", datum(2024, 3, 2), "OP mit diesem OP-Datum und OP-Nummer existiert bereits!"},
    };
    // Occupies number X1 with the date 2 March for the second case. A header without movements is
    // enough for the number to count as taken.
    op(kundeKto, "X1", datum(2024, 3, 2));
    for (const Fall& f : abgelehnt) {
        SCOPED_TRACE(f.name);
        TOPHeader neu;
        // Copies the old header, so that number and date are the only differences from it. The
        // account checked at the end of the test arrives this way too.
        neu.Assign(&alt);
        neu.SOP_Nummer(QString::fromLatin1(f.nummer));
        neu.SOP_Datum(f.datum);
        try {
            TfmOPBewegungB::NeuerOPAnlegen(gutschrift, alt, neu);
            ADD_FAILURE() << "not refused";
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(f.meldung));
        }
        // A refusal must leave the movement in its old item. The next case and the successful
        // split below work with the same movement.
        EXPECT_EQ(bewegung(gutschrift)->fOPHeader_ID, a);
    }

    TOPHeader neu;
    neu.Assign(&alt);
    neu.SOP_Nummer(QStringLiteral("G7"));
    neu.SOP_Datum(datum(2024, 3, 2));
    TfmOPBewegungB::NeuerOPAnlegen(gutschrift, alt, neu);
    ASSERT_NE(neu.fID, 0);
    // Since neu started as a copy of alt, the ID is also compared with a: the split has to produce
    // a further item and not write the old one again.
    ASSERT_NE(neu.fID, a);
    EXPECT_EQ(bewegung(gutschrift)->fOPHeader_ID, neu.fID);
    EXPECT_EQ(bewegung(rechnung)->fOPHeader_ID, a);
    EXPECT_FALSE(bezahlt(a)) << "the invoice stands alone again";
    EXPECT_FALSE(bezahlt(neu.fID));
    TOPHeader gelesen;
    ASSERT_TRUE(lies(gelesen, neu.fID));
    EXPECT_EQ(gelesen.LOP_Nummer(), QStringLiteral("G7"));
    EXPECT_EQ(gelesen.fKonto_ID, kundeKto);
}

// ---------------------------------------------------------------- undoing an assignment

TEST_F(OPBewegungB, UndoingARebookingRemovesBothMovementsFromEitherSideAndReopensBothItems)
{
    // The two movements are linked in one direction only. Starting at ein, the partner is named by
    // the movement's own reference; starting at aus, it has to be found through the movement that
    // refers to it.
    for (bool vonZiel : {false, true}) {
        SCOPED_TRACE(vonZiel ? "from the rebooked movement" : "from the rebooking movement");
        const int32_t a = op(kundeKto, vonZiel ? "A2" : "A1", datum(2024, 3, 1));
        const int32_t b = op(kundeKto, vonZiel ? "B2" : "B1", datum(2024, 3, 1));
        bew(a, {C("100"), bvOhneZahlung, opBildung, zsGebucht, "RA"});
        bew(b, {C("-100"), bvOhneZahlung, opBildung, zsGebucht, "GB"});
        // Writes +100 on b and -100 on a. Against a's 100 and b's -100 both items come to zero, so
        // both are paid until the undo.
        auto [aus, ein] = umbuchung(b, a, C("-100"));
        ASSERT_TRUE(bezahlt(a));
        ASSERT_TRUE(bezahlt(b));

        auto mov = bewegung(vonZiel ? aus : ein);
        EXPECT_TRUE(TfmOPBewegungB::ZuweisungUndo(*mov, true));
        EXPECT_FALSE(vorhanden(aus));
        EXPECT_FALSE(vorhanden(ein));
        EXPECT_FALSE(bezahlt(a));
        EXPECT_FALSE(bezahlt(b));
    }
}

TEST_F(OPBewegungB, AMovementOutsideAnyRebookingIsNoAssignmentToUndo)
{
    const int32_t a = op(kundeKto, "A", datum(2024, 3, 1));
    const int32_t r = bew(a, {C("100")});
    auto mov = bewegung(r);
    try {
        TfmOPBewegungB::ZuweisungUndo(*mov, true);
        ADD_FAILURE() << "not refused";
    } catch (const Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Das ist keine umgebuchte OP-Bewegung!"));
    }
    // The refusal must not have removed the movement on the way.
    EXPECT_TRUE(vorhanden(r));
}

TEST_F(OPBewegungB, ASettlementAssignmentGoesWithItsJournalHeaderUnlessProcessedWithSeveralLines)
{
    // One document type serves the journal headers and the settlement movements of all cases; the
    // running code keeps it apart from other types.
    const int32_t opz = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
        r.fCode = ++codes;
        r.SBezeichnung(QStringLiteral("OPZ"));
    })->fID;
    // The removal cascades as the program's start installs them: a removed account movement takes
    // its open-item movements along. Their follow-up tasks run as once a client is open.
    Programm::Installieren();
    GlbAfterTransactionMgr().RegisterDBChangeNotification();
    // Tells TearDown to check the queue and to unregister the notification.
    nachTransaktion = true;
    struct Fall {
        const char* name;
        bool verarbeitet;
        int zeilen;
        bool abgelehnt;
    };
    // The refusal needs both conditions, processed and more than one line. The second and third
    // rows each drop one of them and go through.
    const Fall faelle[] = {
        {"processed, two lines", true, 2, true},
        {"processed, one line", true, 1, false},
        {"unprocessed, two lines", false, 2, false},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QByteArray nr = "Z" + QByteArray::number(++n);
        const int32_t a = op(kundeKto, nr.constData(), datum(2024, 3, 1));
        bew(a, {C("100")});
        auto jh = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& r) {
            r.fBuchungsjahr_ID = j2024;
            r.SBelegdatum(datum(2024, 3, 10));
            r.fBelegart_ID = opz;
            r.fVerarbeitet = f.verarbeitet;
        });
        // The account movement below is attached to the first line, also when the header has two.
        int32_t ersteZeile = 0;
        for (int z = 0; z < f.zeilen; ++z) {
            auto zl = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& r) {
                r.fJouHead_ID = jh->fID;
                r.fBuchungsjahr_ID = j2024;
                r.finSplitt_Nummer = z + 1;
            });
            if (z == 0)
                ersteZeile = zl->fID;
        }
        // Lives outside the lambda because the record does not. If the ASSERT inside fails, it
        // leaves the lambda only and this stays 0.
        int32_t kbID = 0;
        gebucht([&] {
            TKontoBewegung kb;
            kb.Init();
            kb.fJouHead_ID = jh->fID;
            kb.fJouZeile_ID = ersteZeile;
            kb.fBuchungsjahr_ID = j2024;
            kb.fKonto_ID = kundeKto;
            kb.SBelegdatum(datum(2024, 3, 10));
            kb.GetPB()->Insert();
            ASSERT_EQ(kb.GetPB()->status(), 0);
            kbID = kb.fID;
        });
        TOPBewegung z;
        bewFuellen(z, a, {C("-100"), bvZahlung, opAusgleich, zsGebucht, nr.constData()});
        z.fBelegart_ID = opz;
        // Closes the chain from the open-item movement through the account movement to the journal
        // header. The undo starts at one end, and the header at the other end has to go with it.
        z.fKontoBew_ID = kbID;
        gebucht([&] { z.GetPB()->Insert(); });

        auto mov = bewegung(z.fID);
        TBaseJournalHeader gelesen;
        if (f.abgelehnt) {
            try {
                TfmOPBewegungB::ZuweisungUndo(*mov, true);
                ADD_FAILURE() << "not refused";
            } catch (const Exception& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QStringLiteral("Die Buchung ist bereits verarbeitet: die Zuweisung kann nicht rückgängig gemacht "
                                         "werden!\r\nSie kann in der Journalsuche storniert werden."));
            }
            // A refusal leaves everything in place: the header, its processed mark and the
            // movement.
            EXPECT_TRUE(OPLiesID(gelesen, jh->fID));
            EXPECT_TRUE(gelesen.fVerarbeitet);
            EXPECT_TRUE(vorhanden(z.fID));
        } else {
            EXPECT_TRUE(TfmOPBewegungB::ZuweisungUndo(*mov, true));
            EXPECT_FALSE(OPLiesID(gelesen, jh->fID));
            EXPECT_FALSE(vorhanden(z.fID));
        }
    }
}

// ---------------------------------------------------------------- the window

TEST_F(OPBewegungB, TheListShowsTheItemsMovementsWithTheirRebookingDirection)
{
    const int32_t a = op(kundeKto, "A", datum(2024, 3, 1));
    const int32_t b = op(kundeKto, "B", datum(2024, 3, 1));
    bew(a, {C("100"), bvOhneZahlung, opBildung, zsGebucht, "RA", datum(2024, 3, 1)});
    bew(b, {C("-40"), bvOhneZahlung, opBildung, zsGebucht, "GB", datum(2024, 3, 1)});
    umbuchung(b, a, C("-40")); // into a (->), out of b (<-)
    bew(a, {C("-25"), bvSkonto, opAusgleich, zsVorschlag, "SK", datum(2024, 3, 9)});

    oeffne(a);
    EXPECT_EQ(browse->windowTitle(), QStringLiteral("OP-Bewegungen"));
    EXPECT_EQ(spalte(1), QStringList({QStringLiteral("RA"), QStringLiteral("UB"), QStringLiteral("SK")}));
    EXPECT_EQ(spalte(2), QStringList({QStringLiteral("01.03.2024"), QStringLiteral("05.03.2024"), QStringLiteral("09.03.2024")}));
    EXPECT_EQ(spalte(3), QStringList({QStringLiteral("OP"), QStringLiteral("Zahlung"), QStringLiteral("Skonto")}));
    EXPECT_EQ(spalte(4), QStringList({QStringLiteral("Gebucht"), QStringLiteral("Gebucht"), QStringLiteral("Vorschlag")}));
    EXPECT_EQ(spalte(5), QStringList({BetragString(C("100")), BetragString(C("-40")), BetragString(C("-25"))}));
    EXPECT_EQ(spalte(6), QStringList({QStringLiteral("EUR"), QStringLiteral("EUR"), QStringLiteral("EUR")}));
    // UB refers to its partner and shows the arrow into the item; in b the movement UA is the one
    // referred to and shows the opposite arrow. Movements outside a rebooking have an empty cell.
    EXPECT_EQ(spalte(7), QStringList({QString(), QStringLiteral("->"), QString()}));
    // oeffne overwrites the pointer, and TearDown deletes only the window it holds last, so the
    // first one is deleted here.
    delete browse.data();

    oeffne(b);
    EXPECT_EQ(spalte(1), QStringList({QStringLiteral("GB"), QStringLiteral("UA")}));
    EXPECT_EQ(spalte(7), QStringList({QString(), QStringLiteral("<-")}));
}

TEST_F(OPBewegungB, AltDelUndoesTheSelectedRebookingAndAltNRefusesTheOnlyBookedMovement)
{
    const int32_t a = op(kundeKto, "A", datum(2024, 3, 1));
    const int32_t b = op(kundeKto, "B", datum(2024, 3, 1));
    bew(a, {C("100"), bvOhneZahlung, opBildung, zsGebucht, "RA", datum(2024, 3, 1)});
    bew(b, {C("-40"), bvOhneZahlung, opBildung, zsGebucht, "GB", datum(2024, 3, 1)});
    auto [aus, ein] = umbuchung(b, a, C("-40"));
    oeffne(a);

    zeile(0);
    // Announced before the key, because the message appears while the key click is still being
    // handled. UB is booked too, but as a rebooking it does not count, which leaves RA as the only
    // one.
    ui.ExpectMessage(QStringLiteral("Für die einzige (gebuchte) OP-Bewegung kann kein neuer OP angelegt werden!"), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(ui.Pending(), 0);

    zeile(1);
    // The cursor stands on UB, yet UA in item b goes as well, and the open list drops the row
    // without being reopened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::AltModifier);
    EXPECT_FALSE(vorhanden(aus));
    EXPECT_FALSE(vorhanden(ein));
    EXPECT_EQ(spalte(1), QStringList({QStringLiteral("RA")}));
}

TEST_F(OPBewegungB, AltNSplitsTheSelectedMovementOffThroughTheDetailAndCtrlJOpensTheJournalSearch)
{
    const int32_t a = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(a, {C("100"), bvOhneZahlung, opBildung, zsGebucht, "R1", datum(2024, 3, 1)});
    const int32_t zweite = bew(a, {C("60"), bvOhneZahlung, opBildung, zsGebucht, "R2", datum(2024, 3, 2)});
    Currency gezeigt;
    // Replaces the detail window: it notes the amount offered, changes the number from R1 to R2
    // and accepts with true. The date stays as it was, since a new number alone is enough for a
    // new item.
    OPBewegungNeuerOPDetail = [&](TOPHeader& hdr, const TbetragRec& betrag) {
        gezeigt = betrag.LBetragPrimaer();
        EXPECT_EQ(hdr.fID, a) << "the detail edits the browse's item";
        hdr.SOP_Nummer(QStringLiteral("R2"));
        return true;
    };
    int32_t gesucht = 0;
    OPBewegungJournalsuche = [&](int32_t id) { gesucht = id; };
    oeffne(a);

    zeile(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
    // The search receives the ID of the item, although the cursor is on a single movement.
    EXPECT_EQ(gesucht, a);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    // The amount is that of the selected movement, 60, not the item's total of 160.
    EXPECT_EQ(gezeigt, C("60"));
    auto mov = bewegung(zweite);
    EXPECT_NE(mov->fOPHeader_ID, a);
    TOPHeader neu;
    ASSERT_TRUE(lies(neu, mov->fOPHeader_ID));
    EXPECT_EQ(neu.LOP_Nummer(), QStringLiteral("R2"));
    EXPECT_EQ(spalte(1), QStringList({QStringLiteral("R1")}));
}

} // namespace
