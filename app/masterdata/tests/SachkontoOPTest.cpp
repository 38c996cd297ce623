// The open-item repair of the ledger-account list: items whose open amounts cancel out settle
// pairwise, each item at most once, the first partner in the item order taken.

#include "StammFenster.h"

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/FSachkontoOPZusInfo.h"
#include "app/masterdata/FDatum.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/SachkontoOPWerkzeuge.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"

#include "base/controls/CCtrls.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <optional>

namespace {

using stammtest::StammFenster;
using stammtest::kJa;


// Fixture for the open-item tests. The helpers write items and movements straight into the test
// database, and stand, bezahlt, nummer, datumVon and postenVon read them back by ID, so the tests
// judge stored records and not what a window shows. An item's amount lives in its movements, never
// in the header, which is why item alone gives an item with a sum of zero.
class SachkontoOP : public StammFenster {
protected:
    void SetUp() override
    {
        // The base set-up goes first; the currency fetched after it is stamped on each item and
        // movement the helpers insert, so no helper may run before this point.
        StammFenster::SetUp();
        fWaehrung = MandantMitEuro(quelle);
    }
    void TearDown() override
    {
        // InternerAdmin is a global, so a test that switches it on would otherwise pass that state
        // on to the next one.
        InternerAdmin = false;
        FreeMandantInland();
        ClearWehSnapshotList();
        StammFenster::TearDown();
    }
    // An item of the account with one posted movement of betrag (and a proposal beside it that
    // does not count). Both are origins dated with the item, as the posting writes them: the
    // paid state walks an item's movements by date and counts each by its booking step.
    int32_t posten(int32_t konto, const char* nr, int betrag, bool ursprungDatiert = true)
    {
        // Each call moves one day on from 1 January, so the date order of the items is their
        // creation order. The counter is shared with verwaist, and more than 31 items in one test
        // would run past the end of the month.
        const TDateTime datum = TDateTime::EncodeDate(2026, 1, ++tag);
        const int32_t id = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                               h.fKonto_ID = konto;
                               h.SKontoart_Nr(kaSachkonto);
                               h.fWaehrung_ID = waehrung(); // items without currency stay out of the open-items index
                               h.SOP_Nummer(QString::fromLatin1(nr));
                               h.SOP_Datum(datum);
                           })->fID;
        // With ursprungDatiert false just this movement loses its date; the item and the proposal
        // keep theirs.
        bewegung(id, betrag, zsGebucht, ursprungDatiert ? datum : TDateTime(NullDateTime));
        // The 7 of the proposal shows up if a proposal is ever counted: an item of 100 would then
        // read 107. It is also the second movement that keeps these items from being orphans,
        // since bewegung sets no account movement on either.
        bewegung(id, 7, zsVorschlag, datum);
        return id;
    }
    // An item whose one movement belongs to no account movement.
    int32_t verwaist(int32_t konto, const char* nr, int betrag)
    {
        const TDateTime datum = TDateTime::EncodeDate(2026, 1, ++tag);
        const int32_t id = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                               h.fKonto_ID = konto;
                               h.SKontoart_Nr(kaSachkonto);
                               h.fWaehrung_ID = waehrung();
                               h.SOP_Nummer(QString::fromLatin1(nr));
                               h.SOP_Datum(datum);
                           })->fID;
        // One movement, no proposal beside it and no fKontoBew_ID: together these make the item an
        // orphan, in contrast to the items of posten.
        bewegung(id, betrag, zsGebucht, datum);
        return id;
    }
    // A ledger account that keeps open items.
    static int32_t opKonto(const char* nr)
    {
        int32_t konto = 0;
        // Sachkonto hands out two different IDs: the returned one is the key of the ledger-account
        // record, the one written to konto is what items and movements refer to in fKonto_ID.
        // Callers get the second.
        const int32_t id = Sachkonto(nr, &konto);
        TBaseSachkonto s;
        s.SetKeyID(id);
        // Curr reads the stored record first, so that Update writes it back with just the
        // open-item flag changed.
        s.GetPB()->Curr();
        s.fOP_Verwaltung = true;
        s.GetPB()->Update();
        return konto;
    }
    static bool vorhanden(int32_t op)
    {
        TBaseOPHeader h;
        return OPLiesID(h, op);
    }
    // In the item's currency, as posting writes it.
    void bewegung(int32_t op, int betrag, TZahlungstatus st, TDateTime datum)
    {
        // All three amount fields get the same value, so an item made here has no difference
        // between book and transaction currency. gebucht can produce one through fremd.
        qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& b) {
            b.fOPHeader_ID = op;
            b.fWaehrung_1_ID = fWaehrung;
            b.fBetrag = Currency(betrag);
            b.fBetrag_Euro = Currency(betrag);
            b.fBetrag_Fremd = Currency(betrag);
            b.SZahlungsstatus_Nr(st);
            b.SBuchvorgang_Nr(bvOhneZahlung);
            b.SOP_Bearbeitung_Nr(opBildung);
            b.SBelegdatum(datum);
            b.SBelegnummer(QStringLiteral("R"));
            // The counter runs on through all tests of the process, so no two movements made here
            // share a number. gebucht counts separately from 1001 upwards, which keeps the two
            // ranges apart for up to 1000 movements from this helper.
            static int32_t findIt = 0;
            b.fFindIt = ++findIt;
        });
    }
    // Posted sum of an item and whether it carries a settling movement.
    static std::pair<int64_t, int> stand(int32_t op)
    {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        // Positions before the first movement of the item. The loop then runs until the status is
        // no longer 0 or a movement of another item turns up, so an item without movements yields
        // {0, 0}.
        b.SetKeyKonto(op, 0, 0);
        Currency summe;
        int opzus = 0;
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op; b.GetPB()->Next()) {
            if (b.LZahlungsstatus_Nr() != zsVorschlag)
                summe += Currency(b.fBetrag);
            // Adds 1 for each movement with the document number OPZUS, whatever its payment
            // status. The number is trimmed because stored text may be padded.
            opzus += b.LBelegnummer().trimmed() == QStringLiteral("OPZUS");
        }
        // Dividing by the raw value of 1 turns the sum back into whole units. The division drops
        // any fraction, which does no harm as long as the helpers take whole amounts.
        return {summe.Raw() / Currency(1).Raw(), opzus};
    }
    static bool bezahlt(int32_t op)
    {
        TBaseOPHeader h;
        // An item that no longer exists also reads as not paid; use vorhanden where the difference
        // matters.
        return OPLiesID(h, op) && bool(h.fBezahlt);
    }
    int32_t waehrung() const { return fWaehrung; }
    // An item of the account dated datum, without movements.
    int32_t item(int32_t konto, const char* nr, TDateTime datum, bool bezahlt = false) const
    {
        return qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
            h.fKonto_ID = konto;
            h.SKontoart_Nr(kaSachkonto);
            h.fWaehrung_ID = waehrung();
            h.SOP_Nummer(QString::fromLatin1(nr));
            h.SOP_Datum(datum);
            h.SValuta(datum);
            // The paid flag is set directly and not worked out from movements, so an item can be
            // marked paid before it has any.
            h.fBezahlt = bezahlt;
        })->fID;
    }
    // An account movement of document belegNr with its journal line (text) and the item's
    // movement of it; fremd is the transaction-currency part (the amount unless given).
    int32_t gebucht(int32_t konto, int32_t op, const char* belegNr, TDateTime datum, int betrag, const char* text = "",
                    std::optional<int> fremd = {}) const
    {
        // The voucher carries the document number a movement shows.
        const int32_t kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                                 h.SBelegnummer_Alt(QString::fromLatin1(belegNr));
                                 h.SBelegdatum(datum);
                             })->fID;
        // The four records are inserted in the order of their references: header, line, account
        // movement, item movement. Each needs the ID of those before it.
        const int32_t zeile = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) {
                                  z.fJouHead_ID = kopf;
                                  z.SBuchungstext(QString::fromUtf8(text));
                              })->fID;
        // This is what bewegung leaves out: the item movement below points to an account movement,
        // which in turn points to the voucher and to the line with the booking text. Through that
        // path a repair can reach the document number and the text.
        const int32_t kb = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& k) {
                               k.fKonto_ID = konto;
                               k.fJouHead_ID = kopf;
                               k.fJouZeile_ID = zeile;
                               k.SBelegdatum(datum);
                               k.SBelegnummer_Alt(QString::fromLatin1(belegNr));
                           })->fID;
        return qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& b) {
            b.fOPHeader_ID = op;
            b.fKontoBew_ID = kb;
            b.fWaehrung_1_ID = fWaehrung;
            b.fBetrag = Currency(betrag);
            b.fBetrag_Euro = Currency(betrag);
            // Giving fremd splits the two currencies: a betrag of 5 with fremd 0 leaves 5 in book
            // currency and nothing in transaction currency.
            b.fBetrag_Fremd = Currency(fremd.value_or(betrag));
            b.SZahlungsstatus_Nr(zsGebucht);
            // The sign picks the kind of movement: 100 is booked as forming the item, -60 as a
            // payment that settles it. A betrag of 0 counts as forming.
            b.SBuchvorgang_Nr(betrag < 0 ? bvZahlung : bvOhneZahlung);
            b.SOP_Bearbeitung_Nr(betrag < 0 ? opAusgleich : opBildung);
            b.SBelegdatum(datum);
            b.SBelegnummer(QString::fromLatin1(belegNr));
            static int32_t findIt = 1000;
            b.fFindIt = ++findIt;
        })->fID;
    }
    // The item a movement belongs to now, or 0 if the movement is gone. Following a movement this
    // way shows whether a repair moved it to another item.
    static int32_t postenVon(int32_t opBew)
    {
        TBaseOPBewegung b;
        return OPLiesID(b, opBew) ? int32_t(b.fOPHeader_ID) : 0;
    }
    // A missing item gives a marker text, so a failed comparison says that the item is gone and
    // not merely that its number differs.
    static QString nummer(int32_t op)
    {
        TBaseOPHeader h;
        return OPLiesID(h, op) ? h.LOP_Nummer().trimmed() : QStringLiteral("<fehlt>");
    }
    // A missing item gives an invalid QDate, which equals no real date.
    static QDate datumVon(int32_t op)
    {
        TBaseOPHeader h;
        return OPLiesID(h, op) ? h.LOP_Datum().ToDate() : QDate();
    }
    // Last January day handed out by posten and verwaist. Each test gets a new fixture object, so
    // the count starts again at 0.
    int tag = 0;
    int32_t fWaehrung = 0;
    // Passed to MandantMitEuro in SetUp. As a member it lives until after TearDown, and so
    // outlasts the call to FreeMandantInland.
    TMandantInlandDatenbank quelle;
};

// The amounts are laid out so that each rule has its witness: item 1 (+100) pairs with item 3
// (-100), item 2 (+50) with item 5 (-50) and item 7 (+20) with item 8 (-20). Item 4 (-100) is left
// because its counterpart is used up, and item 6 (+30) because it never had one.
TEST_F(SachkontoOP, ItemsWithCancellingAmountsSettlePairwiseFromTheList)
{
    int32_t konto = 0;
    Sachkonto("2800", &konto);
    const int32_t plus100 = posten(konto, "1", 100), plus50 = posten(konto, "2", 50), minus100a = posten(konto, "3", -100),
                  minus100b = posten(konto, "4", -100), minus50 = posten(konto, "5", -50), plus30 = posten(konto, "6", 30);
    // Imported items may carry origins without a document date; they count like dated ones.
    const int32_t plus20undatiert = posten(konto, "7", 20, false), minus20 = posten(konto, "8", -20);

    InternerAdmin = true;
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Home);
    // The expected question and its answer are registered before the command runs, because the
    // message comes up while trigger is still executing. The check that nothing is pending
    // afterwards proves that it was really asked.
    ui.services.ExpectMessage(QStringLiteral("mit gleichem Betrag gegeneinander ausgleichen?"), kJa);
    b->miGleicherBetrag->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);

    // erwartet is what stand returns: the posted sum and the number of OPZUS movements. A settled
    // +100 gets one movement of -100 and reads {0, 1}; an untouched item keeps its amount and a
    // count of 0.
    const struct {
        const char* name;
        int32_t op;
        std::pair<int64_t, int> erwartet;
        bool bezahlt;
    } faelle[] = {
        {"+100 settled", plus100, {0, 1}, true},          {"its first partner", minus100a, {0, 1}, true},
        {"a second -100 stays", minus100b, {-100, 0}, false}, {"+50 settled", plus50, {0, 1}, true},
        {"with -50", minus50, {0, 1}, true},              {"no partner", plus30, {30, 0}, false},
        {"+20 with an undated origin settled", plus20undatiert, {0, 1}, true}, {"with -20", minus20, {0, 1}, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(stand(f.op), f.erwartet);
        EXPECT_EQ(bezahlt(f.op), f.bezahlt);
    }
    // The return value counts pairs. What is left is -100 and +30, which do not cancel out.
    EXPECT_EQ(GleicherBetragLoeschen(konto), 0) << "a second run finds nothing left to pair";
}

// "verwaiste OP löschen" removes orphaned items only when their amounts cancel out; an item with
// an account movement or a second movement is none.
TEST_F(SachkontoOP, OrphanedItemsAreRemovedOnlyWhenTheyAddUpToZero)
{
    // One account per case. The list is sorted by number, so 2801, 2802 and 2803 stand in rows 0,
    // 1 and 2, which is what zeile refers to.
    const int32_t konto1 = opKonto("2801"), konto2 = opKonto("2802"), konto3 = opKonto("2803");
    // The third item has a proposal as its second movement and so is no orphan. Its 50 must not
    // enter the sum either, or +100 and -100 would no longer add up to zero.
    const int32_t plus = verwaist(konto1, "1", 100), minus = verwaist(konto1, "2", -100), zwei = posten(konto1, "3", 50);
    const int32_t allein = verwaist(konto2, "4", 100);
    const int32_t normal = posten(konto3, "5", 100);
    const struct {
        const char* name;
        int zeile;
        const char* meldung;
        std::vector<std::pair<int32_t, bool>> bleiben;
    } faelle[] = {
        {"+100 and -100 go", 0, "Verwaisten OP wurden gelöscht.", {{plus, false}, {minus, false}, {zwei, true}}},
        {"+100 alone is refused", 1, "Summe aller verwaisten OP muss 0,00 sein!", {{allein, true}}},
        {"no orphan", 2, "Keine verwaisten OP vorhanden.", {{normal, true}}},
    };
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The cursor is set by counting: Home goes to the first row, then one Down for each row up
        // to zeile. Without Home the count would start at the row of the previous case.
        Taste(b->lvData, Qt::Key_Home);
        for (int i = 0; i < f.zeile; ++i)
            Taste(b->lvData, Qt::Key_Down);
        // The visibility of the command is settled when the menu is about to show. Emitting the
        // signal by hand runs that step without opening a popup.
        emit b->pmCommand->aboutToShow();
        EXPECT_TRUE(b->miVerwaisteOP->isVisible()) << "the account keeps open items";
        // Two messages follow each other: the question, answered with Yes, and the report of the
        // outcome. The question comes in all three cases, also where nothing is deleted in the
        // end.
        ui.services.ExpectMessage(QStringLiteral("löschen?"), kJa);
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        b->miVerwaisteOP->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        for (const auto& [op, bleibt] : f.bleiben)
            EXPECT_EQ(vorhanden(op), bleibt) << op;
    }
}

TEST_F(SachkontoOP, OrphanedItemsAreOfferedOnlyForAccountsWithOpenItems)
{
    // Created without opKonto, so the account has no open-item flag set by the test; that is the
    // one difference from the accounts of the test above.
    Sachkonto("2900");
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Home);
    emit b->pmCommand->aboutToShow();
    EXPECT_FALSE(b->miVerwaisteOP->isVisible());
    // The command is triggered even though it is hidden, to show that it checks the account itself
    // and does not rely on the menu.
    b->miVerwaisteOP->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "nothing asked";
}

// "OP-Zusammenführung rückgängig..." takes the merge movements from the chosen date on back out
// and the items read as open again; a later date leaves them.
TEST_F(SachkontoOP, UndoingMergesFromADateReopensTheItems)
{
    const int32_t konto = opKonto("2810");
    const int32_t plus = posten(konto, "1", 100), minus = posten(konto, "2", -100);
    // Makes the merge that is undone below. It forms one pair and leaves both items at {0, 1}.
    ASSERT_EQ(GleicherBetragLoeschen(konto), 1);
    ASSERT_TRUE(bezahlt(plus));
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    // The order of the cases matters: the later date has to come first, since it must find the
    // merge still in place. The second case takes it out and leaves nothing to test against.
    const struct {
        const char* name;
        int tageSpaeter;
        std::pair<int64_t, int> plusStand;
        bool bezahlt;
    } faelle[] = {
        {"from tomorrow nothing goes", 1, {0, 1}, true},
        {"from today the merge goes", 0, {100, 0}, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Taste(b->lvData, Qt::Key_Home);
        // The handler runs while trigger is executing, when the date dialog opens. It captures by
        // reference, which holds because the loop variable f is still alive at that moment.
        ui.services.ExpectModal(QStringLiteral("fmDatum"), [&](TFormBase* form) {
            auto* d = static_cast<TfmDatum*>(form);
            EXPECT_EQ(d->lbTitel->text(), QStringLiteral("Von Datum"));
            // The base date is read from the dialog's own proposal. Adding 1 day lies after the
            // merge, adding 0 hits the day on which it was made.
            const QDate heute = QDate::fromString(d->edDatum->text(), QStringLiteral("dd.MM.yyyy"));
            EXPECT_TRUE(heute.isValid()) << "today proposed";
            FeldTippe(d->edDatum, heute.addDays(f.tageSpaeter).toString(QStringLiteral("dd.MM.yyyy")));
            d->nbOk->click();
        });
        b->miOPZusRueckgaengig->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(stand(plus), f.plusStand);
        // The second item mirrors the first: {100, 0} becomes {-100, 0}, while {0, 1} stays the
        // same.
        EXPECT_EQ(stand(minus), std::make_pair(-f.plusStand.first, f.plusStand.second));
        EXPECT_EQ(bezahlt(plus), f.bezahlt);
        EXPECT_EQ(bezahlt(minus), f.bezahlt);
    }
}

TEST_F(SachkontoOP, MergingChosenItemsFromTheListSettlesThemWithoutAVoucher)
{
    const int32_t konto = opKonto("2820");
    const int32_t plus = posten(konto, "1", 100), minus = posten(konto, "2", -100), anderer = posten(konto, "3", 40);
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->miOPZusammenfuehren->text(), QStringLiteral("&OP-Zusammenführen"));
    // Cancelling the warning opens no settlement.
    Taste(b->lvData, Qt::Key_Home);
    ui.services.ExpectModal(QStringLiteral("fmSachkontoOPZusInfo"), [](TFormBase* f) { QTest::keyClick(f, Qt::Key_Escape); });
    // Uses the keyboard shortcut of the list and not the menu item, so the key binding is tested
    // too.
    QTest::keyClick(b->lvData, Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(stand(plus), std::make_pair(int64_t(100), 0));

    Taste(b->lvData, Qt::Key_Home);
    // Two dialogs come one after the other: F12 confirms the warning, and after that the
    // settlement window opens.
    ui.services.ExpectModal(QStringLiteral("fmSachkontoOPZusInfo"), [](TFormBase* f) { QTest::keyClick(f, Qt::Key_F12); });
    ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
        auto* d = static_cast<TfmOPAusgleich4*>(f);
        // Qt delivers window shortcuts to the active window, so the dialog is made active before
        // keys are sent to it.
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        EXPECT_FALSE(d->cbAutoClose->isChecked());
        EXPECT_FALSE(d->cbAutoClose->isEnabled());
        // The rows are searched by item number followed by a space and a bracket. The number alone
        // would not do, as "1" is also the start of "10".
        for (const char* nr : {"1", "2"}) {
            QTreeWidgetItem* zeile = nullptr;
            for (int i = 0; i < d->lvData->topLevelItemCount(); ++i)
                if (d->lvData->topLevelItem(i)->text(0).startsWith(QString::fromLatin1(nr) + QStringLiteral(" (")))
                    zeile = d->lvData->topLevelItem(i);
            ASSERT_NE(zeile, nullptr) << "no row " << nr;
            d->lvData->setCurrentItem(zeile);
            // Space marks the current row for settlement; the row of item 3 is left unmarked on
            // purpose, and F12 then settles the marked ones.
            QTest::keyClick(d->lvData, Qt::Key_Space);
        }
        QTest::keyClick(d->lvData, Qt::Key_F12);
    });
    QTest::keyClick(b->lvData, Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(stand(plus), std::make_pair(int64_t(0), 1));
    EXPECT_EQ(stand(minus), std::make_pair(int64_t(0), 1));
    EXPECT_EQ(stand(anderer), std::make_pair(int64_t(40), 0)) << "an item not chosen stays open";
    EXPECT_TRUE(bezahlt(plus));
    EXPECT_TRUE(bezahlt(minus));
    EXPECT_FALSE(bezahlt(anderer));
}

// "OP Nummern laut Belegnummer (intern)": from the chosen date on every unpaid item takes the
// document number of its movements; a credit note booked as "GS <number>/..." joins the item it
// credits; a settled item whose book-currency rest has no document type loses its movements.
TEST_F(SachkontoOP, ItemsTakeTheDocumentNumbersOfTheirMovementsFromTheChosenDate)
{
    const int32_t konto = opKonto("2830");
    auto maerz = [](int tag) { return TDateTime::EncodeDate(2026, 3, tag); };
    // Lies before 1 March, the date entered further down, so it puts a movement outside the range
    // that is looked at.
    const TDateTime februar = TDateTime::EncodeDate(2026, 2, 27);
    const int32_t x1 = item(konto, "X1", maerz(2));
    const int32_t x1Bew = gebucht(konto, x1, "R100", maerz(2), 100);
    const int32_t x2 = item(konto, "X2", maerz(3));
    // Two documents on one item: R200 over 50 on 3 March and R201 over 30 on 4 March. The first
    // number stays with the item, the second is split off.
    const int32_t x2Bew1 = gebucht(konto, x2, "R200", maerz(3), 50), x2Bew2 = gebucht(konto, x2, "R201", maerz(4), 30);
    const int32_t r300 = item(konto, "R300", februar);
    gebucht(konto, r300, "R300", februar, 80);
    const int32_t g1 = item(konto, "G1", maerz(5));
    // The item named is the part between "GS " and the slash, here R300. Its 80 and this -80 add
    // up to zero, which is why that item counts as paid afterwards.
    const int32_t gsBew = gebucht(konto, g1, "G1", maerz(5), -80, "GS R300/Retoure");
    // A receiving item dated after the movement it receives is dated back to it.
    const int32_t r500 = item(konto, "R500", maerz(20));
    gebucht(konto, r500, "R500", februar, 40);
    const int32_t g2 = item(konto, "G2", maerz(8));
    const int32_t gs2Bew = gebucht(konto, g2, "G2", maerz(8), -40, "GS R500/Gutschrift");
    // Marked paid from the start. Its movements carry R400 and lie within the range, so nothing
    // but the paid flag protects the number P1.
    const int32_t paid = item(konto, "P1", maerz(6), true);
    const int32_t paidBew = gebucht(konto, paid, "R400", maerz(6), 60);
    gebucht(konto, paid, "R400", maerz(7), -60);
    const int32_t frueher = item(konto, "ALT", februar);
    const int32_t frueherBew = gebucht(konto, frueher, "R050", februar, 10);
    const int32_t rest = item(konto, "K1", februar);
    // 5 in book currency and 0 in transaction currency: the item is settled in its own currency
    // and keeps a mere book-currency rest.
    gebucht(konto, rest, "K1", februar, 5, "", 0);

    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Home);
    emit b->pmCommand->aboutToShow();
    EXPECT_FALSE(b->miOPNummern->isVisible()) << "an internal repair";
    b->miOPNummern->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "nothing asked outside the internal administrator mode";

    InternerAdmin = true;
    // The visibility is worked out when the menu opens, so the signal has to be sent again after
    // the switch.
    emit b->pmCommand->aboutToShow();
    EXPECT_TRUE(b->miOPNummern->isVisible());
    EXPECT_TRUE(b->miOPNummern->isEnabled());
    // Cancelling the date question changes nothing.
    ui.services.ExpectModal(QStringLiteral("fmSachkontoOPZusInfo"), [](TFormBase* f) { QTest::keyClick(f, Qt::Key_Escape); });
    b->miOPNummern->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    // The item stands for the rest: X1 would have become R100 had the run gone ahead after Escape.
    EXPECT_EQ(nummer(x1), QStringLiteral("X1"));

    ui.services.ExpectModal(QStringLiteral("fmSachkontoOPZusInfo"), [](TFormBase* f) {
        auto* d = static_cast<TfmSachkontoOPZusInfo*>(f);
        // The boundary falls between the records of 27 February and the earliest March item, dated
        // the 2nd.
        FeldTippe(d->edDatum, QStringLiteral("01.03.2026"));
        QTest::keyClick(f, Qt::Key_F12);
    });
    b->miOPNummern->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);

    EXPECT_EQ(nummer(x1), QStringLiteral("R100")) << "the marked item takes its movement's number";
    EXPECT_EQ(postenVon(x1Bew), x1);
    EXPECT_EQ(nummer(x2), QStringLiteral("R200"));
    EXPECT_EQ(postenVon(x2Bew1), x2);
    // The ID of the new item is not known beforehand, so it is found through its movement. Were
    // the movement lost, this would be 0, which also differs from x2; the comparison of the number
    // below would then fail.
    const int32_t kopie = postenVon(x2Bew2);
    EXPECT_NE(kopie, x2) << "a second document number gets an item of its own";
    EXPECT_EQ(nummer(kopie), QStringLiteral("R201"));
    EXPECT_EQ(datumVon(kopie), QDate(2026, 3, 4));
    EXPECT_EQ(postenVon(gsBew), r300) << "the credit note joins the item it names";
    EXPECT_TRUE(bezahlt(r300));
    EXPECT_EQ(nummer(r300), QStringLiteral("R300"));
    EXPECT_EQ(datumVon(r300), QDate(2026, 2, 27)) << "an item dated before the movement keeps its date";
    EXPECT_EQ(postenVon(gs2Bew), r500);
    EXPECT_EQ(datumVon(r500), QDate(2026, 3, 8)) << "the receiving item takes the earlier date of the movement";
    EXPECT_EQ(nummer(paid), QStringLiteral("P1")) << "a paid item stays as it is";
    EXPECT_EQ(postenVon(paidBew), paid);
    EXPECT_EQ(nummer(frueher), QStringLiteral("ALT")) << "movements before the date are not looked at";
    EXPECT_EQ(postenVon(frueherBew), frueher);
    EXPECT_EQ(stand(rest).first, 0) << "a book-currency rest without document type loses its movements";

    // A second run marks the items again and gives them back the same numbers.
    OPNummernLautBelegnummer(konto, TDateTime::EncodeDate(2026, 3, 1));
    // Includes the split-off item and the one that took in the credit note, so a repeat must
    // neither rename nor merge them.
    for (const auto& [op, nr] : {std::pair {x1, "R100"}, {x2, "R200"}, {kopie, "R201"}, {r300, "R300"}})
        EXPECT_EQ(nummer(op), QString::fromLatin1(nr));
    // The second movement is still with the item split off in the first run; no further copy was
    // made for it.
    EXPECT_EQ(postenVon(x2Bew2), kopie);
}

} // namespace
