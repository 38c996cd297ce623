// The automatic cost bookings of a period: overheads booked to a service cost centre through the
// booking dialog are allocated by key to the cost centres, show in the cost balances, are removed
// again, and a failing run leaves the period as it was.

#include "app/costtools/FAutoKore.h"
#include "app/costtools/FKoreFormel.h"
#include "app/costtools/FUWKopieren.h"
#include "app/costtools/FWaelzenUmlegen.h"
#include "app/costtools/KoreStrukturFeld.h"
#include "app/costtools/UmlageLauf.h"
#include "app/structures/FEAGldAuswahl.h"
#include "app/costtools/tests/FensterTippen.h"
#include "app/costtools/tests/UmlageFixture.h"
#include "app/kore/KoreSaldo.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/tests/StdWaitProtokoll.h"

#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKoreFormel.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlWaelzen.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/WaitProxy.h"
#include "plugins/actions/ActionMgr.h"
#include "base/values/Validators.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTreeWidget>
#include <QtTest/QTest>

#include <set>
#include <tuple>

// Runs the automatic cost bookings of a month end to end and compares balances, movements, journal
// entries and messages with worked amounts. A typical test books costs on K1, stores a key that
// names targets and shares, calls Umlage::NeuBerechnen or Umlage::NurLoeschen for a date range,
// and reads the result back through the fixture's helpers. Costs and keys must be stored before
// the run that is to use them. Other tests reach the same run through the menu dialog or the
// public function, or store, edit and copy the keys through their windows. For windows, the
// expected modal or message is registered before the action that opens it.
TEST_F(UmlageLauf_, OverheadsOfTheServiceCentreAreAllocatedToTheCentAndRemovedCompletely)
{
    gemeinkosten("1", "1000,01");
    ASSERT_EQ(saldo("K1"), C("1000.01"));
    // Taken before a key exists, so that the end of the test can show the stored month balance
    // returning to exactly this value.
    const Currency gespeichertVorher = gespeichert("K1");
    // Factors 1 : 2 on 1000.01: the share of K2 rounds, the last target takes the rest.
    schluessel(true, beFaktor, {{"K2", "1"}, {"K3", "2"}});

    // The factors add up to 3: K2 gets 1000.01 / 3 = 333.3367, rounded to 333.34, and K3 gets
    // 1000.01 - 333.34 = 666.67.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K1"), C("0"));
    EXPECT_EQ(saldo("K2"), C("333.34"));
    EXPECT_EQ(saldo("K3"), C("666.67"));
    EXPECT_EQ(saldo("K2") + saldo("K3"), C("1000.01")) << "the targets add up to the source";
    EXPECT_EQ(gespeichert("K2"), C("333.34")) << "the stored month balances follow";
    EXPECT_EQ(gespeichert("K3"), C("666.67"));
    const auto u = automatisch(kbUmlegen);
    ASSERT_EQ(u.size(), 3u) << "the source and two targets";
    // The text starts with the document number: U, the two-digit month and a four-digit counter.
    // The blank at the end of the compared prefix makes sure that no further part follows the
    // counter.
    for (const auto& [text, betrag] : u)
        EXPECT_TRUE(text.startsWith(QLatin1String("U03.0001 "))) << text.toStdString();

    // A second recompute replaces, never adds.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K2"), C("333.34"));
    // After the first run K1 stands at 0, so balances alone could also match if the second run had
    // found nothing to distribute. The unchanged count of three shows that no movements piled up.
    EXPECT_EQ(automatisch(kbUmlegen).size(), 3u);

    // Takes the allocation back without computing it again, so the whole amount must return to K1.
    Umlage::NurLoeschen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K1"), C("1000.01"));
    EXPECT_EQ(saldo("K2"), C("0"));
    EXPECT_EQ(saldo("K3"), C("0"));
    EXPECT_TRUE(automatisch(kbUmlegen).empty());
    EXPECT_EQ(journale(QStringLiteral("U")), 0) << "the emptied cost journal entries go as well";
    EXPECT_EQ(gespeichert("K1"), gespeichertVorher);
    EXPECT_EQ(gespeichert("K2"), C("0"));
}

// Runs one key per table row and compares three targets and the source. Each row has a month of
// its own, because keys and balances of earlier rows stay in the database and would otherwise mix
// with the next one.
TEST_F(UmlageLauf_, SharesByKindRoundHalfAwayFromZeroAndTheCompletingTargetTakesTheRest)
{
    // The new centre's ID goes into the kst map under its code, where the tests look centres up by
    // code.
    kst["K4"] = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K4")); })->fID;
    const struct {
        TBetrageingabeart art;
        std::initializer_list<ZielDef> ziele;
        const char* betrag;
        std::vector<const char*> erwartet; // K2, K3, K4, then what stays on K1
    } faelle[] = {
        {beProzent, {{"K2", "33.3333"}, {"K3", "66.6667"}}, "100,00", {"33.33", "66.67", "0", "0"}},
        // Percentages short of 100: the part not given away stays on the source.
        {beProzent, {{"K2", "30"}, {"K3", "30"}}, "100,00", {"30", "30", "0", "40"}},
        {beFaktor, {{"K2", "1"}, {"K3", "1"}}, "0,05", {"0.03", "0.02", "0", "0"}},
        // 0.05 / 3 = 0.0167 rounds to 0.02 for the first two; only the last takes the rest, the
        // second keeps its 0.02 though the sum after it lies within a cent of the whole.
        {beFaktor, {{"K2", "1"}, {"K3", "1"}, {"K4", "1"}}, "0,05", {"0.02", "0.02", "0.01", "0"}},
        {beFaktor, {{"K2", "1"}, {"K3", "1"}, {"K4", "1"}}, "100,00", {"33.33", "33.33", "33.34", "0"}},
        // Fixed amounts: the targets' own amounts, whatever the balance.
        {beBetrag, {{"K2", "12.5"}, {"K3", "7.5"}}, "100,00", {"25", "15", "0", "60"}},
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(n);
        // The trace above shows the row's index, and the increment comes after it: the first row
        // runs in month 3 with n = 0, the sixth in month 8.
        const int monat = 3 + n++;
        // The month number doubles as the first argument, so it differs from row to row. The
        // temporary byte array lives until the end of this statement, which keeps the pointer
        // valid during the call.
        gemeinkosten(QByteArray::number(monat).constData(), f.betrag, monat);
        schluessel(true, f.art, f.ziele, monat);
        // Both bounds are the first of the month; the expected balances show that this is enough
        // to run the month's key.
        Umlage::NeuBerechnen(datum(2024, monat, 1), datum(2024, monat, 1));
        // For 0.05 split 1 : 1 the share is 0.025, which rounds away from zero to 0.03 here and
        // leaves 0.05 - 0.03 = 0.02 for K3.
        EXPECT_EQ(saldo("K2", monat), C(f.erwartet[0]));
        EXPECT_EQ(saldo("K3", monat), C(f.erwartet[1]));
        EXPECT_EQ(saldo("K4", monat), C(f.erwartet[2]));
        // In each row the four expected amounts add up to the booked one. The fixed amounts give
        // 25 + 15 to the targets and leave 60 of 100; 30% twice leaves 40.
        EXPECT_EQ(saldo("K1", monat), C(f.erwartet[3]));
    }
}

// Keys that reach the table around the editor (imported, or from an older version) with a
// negative share or percentages over 100 stop the run before anything is posted.
TEST_F(UmlageLauf_, AStoredKeyWithANegativeShareOrOverAHundredPercentIsRefusedWhenRun)
{
    // The second row adds up to exactly 100 percent and the last row's weights to 0, so neither
    // would be noticed by looking at the sum; the sign of the single share has to be checked. The
    // third row has no negative share but adds up to 110.
    const struct {
        TBetrageingabeart art;
        std::initializer_list<ZielDef> ziele;
        const char* meldung;
    } faelle[] = {
        {beFaktor, {{"K2", "-1"}, {"K3", "2"}}, "Negative Anteile sind nicht erlaubt! "},
        {beProzent, {{"K2", "-20"}, {"K3", "120"}}, "Negative Anteile sind nicht erlaubt! "},
        {beProzent, {{"K2", "60"}, {"K3", "50"}}, "Die Prozente der Ziele ergeben mehr als 100%! "},
        {beSaldo, {{"K2", "-1"}, {"K3", "1"}}, "Negative Anteile sind nicht erlaubt! "},
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(n);
        // A refused key stays stored. The next row therefore moves on a month, where the run does
        // not meet it again.
        const int monat = 3 + n++;
        gemeinkosten(QByteArray::number(monat).constData(), "100,00", monat);
        schluessel(true, f.art, f.ziele, monat);
        // Stays empty when the run does not throw, and an empty text does not start with the
        // expected message, so a key that is accepted by mistake fails the check below.
        QString meldung;
        try {
            Umlage::NeuBerechnen(datum(2024, monat, 1), datum(2024, monat, 1));
        } catch (const EValidationViolation& e) {
            meldung = e.Message();
        }
        EXPECT_TRUE(meldung.startsWith(QLatin1String(f.meldung))) << meldung.toStdString();
        EXPECT_EQ(saldo("K1", monat), C("100")) << "nothing left the source";
        EXPECT_EQ(saldo("K2", monat), C("0"));
        EXPECT_EQ(saldo("K3", monat), C("0"));
        // Together with the untouched balances this shows that the refusal comes without a
        // movement being left behind, not even for the valid target of the same key.
        EXPECT_TRUE(automatisch(kbUmlegen).empty());
    }
}

// A recompute is all or nothing. The test brings March into a known state, adds a key that fails
// after another one has run, and expects the state from before the failing run, not an emptied
// month.
TEST_F(UmlageLauf_, AFailureInTheMiddleOfARecomputeLeavesThePeriodAsItWas)
{
    gemeinkosten("1", "900,00");
    schluessel(true, beProzent, {{"K2", "50"}, {"K3", "50"}});
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    // Both snapshots are taken after a successful run, because the failing run has to fall back to
    // these allocations: 450 each on K2 and K3.
    const auto vorher = salden();
    const auto bewegungenVorher = automatisch(kbUmlegen);
    ASSERT_EQ(vorher.at("K2"), C("450"));

    // More overheads, and a charge-off key of K2 whose target lacks its cost object: the
    // allocation is recomputed first, then the charge-off fails.
    gemeinkosten("2", "100,00");
    // The 0 in the target is the empty cost object. The key can be stored like this and is refused
    // when it runs.
    schluessel(false, beProzent, {{"K3", "100", 0}}, 3, ka2Beides, "K2");
    try {
        // Had this run gone through the allocation and stayed there, K2 would have received half
        // of the new total, 500 of 1000. The 450 expected below therefore proves that the removal
        // of the old movements and the new allocation were both taken back.
        Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
        ADD_FAILURE() << "the target without cost object must stop the run";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("Kostentraeger in "))) << e.Message().toStdString();
    }
    EXPECT_EQ(saldo("K2"), vorher.at("K2")) << "the earlier allocation is still in place";
    // 900 of the 1000 were allocated by the earlier run, and the 100 booked since then remain.
    EXPECT_EQ(saldo("K1"), C("100")) << "the new overheads were not allocated";
    EXPECT_EQ(automatisch(kbUmlegen), bewegungenVorher);
    EXPECT_TRUE(automatisch(kbWaelzen).empty());
}

// Charge-off keys name cost objects as targets instead of cost centres. The source is checked
// through its cost centre balance, the targets by adding up balance lines per cost object.
TEST_F(UmlageLauf_, ChargeOffsMoveTheCentresBalanceToCostObjects)
{
    const int32_t t1 = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    const int32_t t2 = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T2")); })->fID;
    gemeinkosten("1", "200,00");
    // These targets have no cost centre, hence the null code; the third value is the ID of the
    // cost object that takes the share.
    schluessel(false, beProzent, {{nullptr, "25", t1}, {nullptr, "75", t2}});
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K1"), C("0"));
    Kore::TKoreSaldoAusBewegungMgr m;
    m.VonDatum = datum(2024, 3, 1);
    m.BisDatum = datum(2024, 3, 31);
    // The range and the switches have to be set before AddAll, which collects the lines by them.
    // Allocations, charge-offs, fixed and variable costs are all asked for, so the sums below
    // cover the charge-off movements too.
    m.MitUmlage = m.MitWaelzen = m.FixKosten = m.VarKosten = true;
    m.KostentraegerEinzeln = true;
    m.AddAll();
    std::map<int32_t, Currency> ktr;
    // A cost object can appear in more than one line, so the amounts are added per ID: 25% of 200
    // makes 50 and 75% makes 150.
    for (const auto& z : m.Zeilen())
        ktr[z->Kostentraeger] += z->Betrag;
    EXPECT_EQ(ktr[t1], C("50"));
    EXPECT_EQ(ktr[t2], C("150"));
    // Charge-offs carry the same form of document number as allocations, with W in place of U.
    for (const auto& [text, betrag] : automatisch(kbWaelzen))
        EXPECT_TRUE(text.startsWith(QLatin1String("W03.0001 "))) << text.toStdString();
}

// Covers the two refusals that depend on the dates alone: a range that ends before it starts, and
// a month closed by the document date lock of its booking year. Recomputing and deleting both have
// to respect the lock.
TEST_F(UmlageLauf_, ThePeriodIsRefusedBeforeItsStartAndInsideTheDocumentDateLock)
{
    gemeinkosten("1", "100,00");
    schluessel(true, beProzent, {{"K2", "100"}});
    // Turns a run into its refusal text, with an empty text for a run that went through. Other
    // kinds of exception are not caught and fail the test.
    auto meldung = [](TDateTime von, TDateTime bis) {
        try {
            Umlage::NeuBerechnen(von, bis);
        } catch (const EValidationViolation& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(meldung(datum(2024, 4, 1), datum(2024, 3, 1)), QStringLiteral("Bis-Datum darf nicht vor Von-Datum liegen!"));
    // March gets its allocation while it is still open, so that the lock has something to protect
    // further down.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    ASSERT_EQ(saldo("K2"), C("100"));
    // The lock on the last day of March locks March; a day earlier leaves it open.
    const struct {
        TDateTime sperre;
        bool gesperrt;
    } faelle[] = {{datum(2024, 3, 30), false}, {datum(2024, 3, 31), true}};
    for (const auto& f : faelle) {
        gebucht([&] {
            TBuchungsjahr j;
            j.SetKeyID(j2024);
            // Reads the year's record by the ID set above; Update then writes it back with the new
            // lock date.
            j.GetPB()->Get(5);
            j.SBelegdatum_Sperre(f.sperre);
            j.GetPB()->Update();
        });
        // The lock works on whole months. With the lock on 30 March the 15th still counts as open,
        // although it lies before the lock date; with the lock on 31 March the whole month is
        // closed.
        EXPECT_EQ(Umlage::MonatGesperrt(datum(2024, 3, 15)), f.gesperrt);
        EXPECT_EQ(meldung(datum(2024, 3, 1), datum(2024, 3, 31)).isEmpty(), !f.gesperrt);
    }
    try {
        // Deleting runs into the same lock as recomputing; the allocation from before the lock
        // must still be there afterwards.
        Umlage::NurLoeschen(datum(2024, 3, 1), datum(2024, 3, 31));
        ADD_FAILURE() << "a locked month is read-only";
    } catch (const EValidationViolation&) {
    }
    EXPECT_EQ(saldo("K2"), C("100")) << "nothing of the locked month was removed";
}

// Removal goes by the key behind a movement, not by its booking kind. A movement of the same kind
// without a key has to outlive both the recompute and the deletion.
TEST_F(UmlageLauf_, OnlyMovementsAKeyPostedAreRemoved)
{
    gemeinkosten("1", "100,00");
    // An allocation movement typed by hand carries no key: it survives the recompute.
    handBewegung(kbUmlegen, kst["K3"], 0, "5");
    schluessel(true, beProzent, {{"K2", "100"}});
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    Umlage::NurLoeschen(datum(2024, 3, 1), datum(2024, 3, 31));
    // This list goes by booking kind, so the movement typed by hand is in it as well. One row with
    // the amount 5 means the key's own movements are gone and the typed one is untouched.
    const auto rest = automatisch(kbUmlegen);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].second, C("5"));
}

// Works the dialog by keyboard, opened through the menu command: first a range the wrong way
// round, which must leave the dialog open, then a valid one that closes it and allocates.
TEST_F(UmlageLauf_, TheMenuDialogRecomputesTheTypedMonthsAndShowsARefusal)
{
    gemeinkosten("1", "300,00");
    schluessel(true, beProzent, {{"K2", "100"}}, 3);
    // Looking up an unregistered name yields an empty entry, so the check on the next line guards
    // the call at the end of the test.
    auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKostenerfassungBerechnen"));
    ASSERT_TRUE(bool(befehl)) << "installed by the program's start";
    // Home puts the cursor at the start of the date field, so the six digits fill month and year
    // from the front; the separator is not typed.
    auto monatTippen = [](TfmAutoKore* d, TMkDateEdit* e, const QString& text) {
        e->setFocus();
        QApplication::processEvents();
        buchenDTaste(d, Qt::Key_Home);
        buchenDTippen(d, text);
    };
    // First the months the wrong way round: the refusal is shown and the dialog stays open.
    ui.services.ExpectModal(QStringLiteral("fmAutoKore"), [&](TFormBase* form) {
        auto* d = static_cast<TfmAutoKore*>(form);
        d->activateWindow();
        QApplication::setActiveWindow(d);
        // A window becomes active through events, not at the moment of the call. The loop gives it
        // up to 50 short rounds before key presses are sent.
        for (int i = 0; i < 50 && !d->isActiveWindow(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Umlegen / Wälzen berechnen"));
        EXPECT_EQ(d->edVon->GetAsDateTime(), datum(2024, 3, 1)) << "the month of the first key";
        monatTippen(d, d->edVon, QStringLiteral("042024"));
        monatTippen(d, d->edBis, QStringLiteral("032024"));
        // The message box appears during the key press below, so its answer has to be waiting
        // beforehand.
        ui.services.ExpectMessage(QStringLiteral("Bis-Datum darf nicht vor Von-Datum liegen!"), mrOk);
        // From the last month on to the first button, as the bookkeeper tabs there.
        buchenDTaste(d, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d->nbNeuRechnen);
        buchenDTaste(d, Qt::Key_Space, QStringLiteral(" "));
        // A result of mrNone is what keeps a modal dialog open, so the user can correct the
        // months.
        EXPECT_EQ(d->ModalResult(), mrNone);
        // The end month still holds 03.2024 from the first attempt; correcting the start is enough
        // for a valid range. Two tabs follow, one to the end month and one to the button.
        monatTippen(d, d->edVon, QStringLiteral("032024"));
        buchenDTaste(d, Qt::Key_Tab);
        buchenDTaste(d, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d->nbNeuRechnen);
        buchenDTaste(d, Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    befehl(nullptr);
    EXPECT_EQ(saldo("K2"), C("300"));
    EXPECT_EQ(saldo("K1"), C("0"));
}

// Follows one run through a recording wait window and checks its titles and progress texts,
// started from the dialog's menu action instead of its button. A second, failing run checks that
// the window is closed on an exception too.
TEST_F(UmlageLauf_, TheRunTellsItsStepsInTheWaitWindowAndThePopUpMenuRepeatsTheButtons)
{
    gemeinkosten("1", "300,00");
    schluessel(true, beProzent, {{"K2", "100"}});
    // Sends on what K2 receives from the first key, so that the run has two units to report.
    schluessel(true, beProzent, {{"K3", "100"}}, 3, ka2Fix, "K2");
    // This run happens before the recorder is plugged in. It provides the movements that the
    // recorded run has to delete first.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    // The guard also runs when a failed ASSERT leaves the test early. Unplugging comes before the
    // delete, so that the wait window code is not left with a pointer to a deleted object.
    const auto aufraeumen = qScopeGuard([&] {
        PlugOutWaitForm(warten);
        delete warten;
    });
    ui.services.ExpectModal(QStringLiteral("fmAutoKore"), [&](TFormBase* form) {
        auto* d = static_cast<TfmAutoKore*>(form);
        EXPECT_EQ(d->miOK->text(), QStringLiteral("Neu Berechnen"));
        EXPECT_EQ(d->miCancel->text(), QStringLiteral("Abbrechen"));
        // The action has to belong to the form itself, not just exist as a member.
        EXPECT_TRUE(d->actions().contains(d->miOK));
        d->miOK->trigger();
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    // Half a second between the window's updates, so the lazily shown steps appear too.
    ui.services.OnProcessMessages = [&] { ui.services.Advance(500); };
    FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKostenerfassungBerechnen"))(nullptr);
    // Ends the artificial progress of time, so that the failing run at the end does not move the
    // clock.
    ui.services.OnProcessMessages = nullptr;
    // The first run's two allocations are removed, then formulas and keys run again.
    EXPECT_TRUE(warten->titel.contains(QStringLiteral("Berechne Anzahl."))) << warten->titel.join(u'|').toStdString();
    // Two keys with one target each posted two movements apiece, one for the source and one for
    // the target, which makes four.
    EXPECT_TRUE(warten->titel.contains(QStringLiteral("Lösche 4 Korebewegungen. "))) << warten->titel.join(u'|').toStdString();
    EXPECT_TRUE(warten->titel.contains(QStringLiteral("Kore-Formeln...")));
    EXPECT_TRUE(warten->titel.contains(QStringLiteral("Umlegen")));
    EXPECT_TRUE(warten->titel.contains(QStringLiteral("Wälzen")));
    EXPECT_TRUE(warten->infos.contains(QStringLiteral("03.2024 2"))) << warten->infos.join(u'|').toStdString();
    // While a unit runs: its pass and profit centre, then the running count of its balance lines.
    EXPECT_TRUE(warten->infos.contains(QStringLiteral("03.2024 2 F 1"))) << warten->infos.join(u'|').toStdString();
    EXPECT_TRUE(warten->infos.contains(QStringLiteral("03.2024 1 F 1 1"))) << warten->infos.join(u'|').toStdString();
    EXPECT_FALSE(warten->infos.contains(QStringLiteral("03.2024 2 V 1"))) << "the fixed-cost key has no variable pass";
    EXPECT_EQ(GetWaitCount(), 0) << "closed again";
    // The 300 went from K1 to K2 by the first key and on to K3 by the second.
    EXPECT_EQ(saldo("K3"), C("300"));

    // A failing run closes its wait window too.
    schluessel(false, beProzent, {{"K1", "100", 0}}, 3, ka2Fix, "K3");
    // The new key charges off K3 without naming a cost object, so the run throws while its wait
    // window is open. The count of 0 afterwards shows that closing does not depend on reaching the
    // normal end.
    EXPECT_ANY_THROW(Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31)));
    EXPECT_EQ(GetWaitCount(), 0);
}

// The same run without a dialog, through the function other modules call by name. The first
// parameter chooses the work, B to recompute and L to delete, and the dates are passed as text
// with day, month and year.
TEST_F(UmlageLauf_, ThePublicFunctionRecomputesAndDeletesUnattended)
{
    gemeinkosten("1", "80,00");
    schluessel(true, beProzent, {{"K2", "100"}});
    EXPECT_TRUE(glbActionMgr()->CallPublicFunction(QStringLiteral("KOREUmlegenWaelzenBerechnen"),
                                                   {QStringLiteral("B"), QStringLiteral("01.03.2024"), QStringLiteral("31.03.2024")})
                    .toBool());
    EXPECT_EQ(saldo("K2"), C("80"));
    // The deletion reports success as well and gives K1 its 80 back.
    EXPECT_TRUE(glbActionMgr()->CallPublicFunction(QStringLiteral("KOREUmlegenWaelzenBerechnen"),
                                                   {QStringLiteral("L"), QStringLiteral("01.03.2024"), QStringLiteral("31.03.2024")})
                    .toBool());
    EXPECT_EQ(saldo("K2"), C("0"));
    EXPECT_EQ(saldo("K1"), C("80"));
}

// With this kind of key the weight of a target is its own balance times its factor. The cases
// change one factor and recompute the same month, which works only if earlier allocations do not
// count as part of the weights.
TEST_F(UmlageLauf_, DynamicKeysWeighTheTargetsBalancesTimesTheirFactors)
{
    // Posts a manual movement straight into the cost records and gives the target a balance of its
    // own, which later serves as its weight.
    auto eigene = [&](const char* code, const char* betrag) {
        gebucht([&] {
            TKoreBewegung k;
            k.Init();
            k.SBuchungsart_Nr(kbHaendisch);
            k.SDatum(datum(2024, 3, 5));
            k.fWaehrung_1_ID = mandantInland->WaehrungPrimaerID();
            k.SWaehrung_Auto_Nr(aeNicht);
            TBaseKostenstelle ks;
            // Cost centre, cost type and profit centre are loaded as records first, because the
            // movement takes them over from a record, not from an ID.
            Kore::LiesID(ks, kst[code]);
            k.SAnzeigeKostenstelle(&ks);
            TBaseKostenart ka;
            Kore::LiesID(ka, koart);
            k.SAnzeigeKostenart(&ka);
            TBaseProfitcenter p;
            Kore::LiesID(p, pc);
            k.SAnzeigeProfitcenter(&p);
            k.SKoartTyp_Nr(kaFix);
            // The same figure goes into all three amount fields.
            k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = C(betrag);
            k.GetPB()->Insert();
        });
    };
    eigene("K2", "100");
    eigene("K3", "300");
    gemeinkosten("1", "1000,00");
    const int32_t key = schluessel(true, beSaldo, {{"K2", "1"}, {"K3", "1"}});
    // Changes the factor of one stored target, so that the same key can run again with other
    // weights.
    auto faktor = [&](const char* code, const char* f) {
        gebucht([&] {
            TBaseWaelzenUmlegenNach n;
            n.GetPB()->SetStatusFilter({4, 9});
            n.SetKeyVonIDID(key, 0);
            // The search starts at the key's ID with 0 as second part and walks on while the
            // records still belong to this key. Without the ID check the loop would run on into
            // the targets of the next key.
            for (n.GetPB()->Get(9); n.GetPB()->status() == 0 && n.fVon_ID == key; n.GetPB()->Next())
                if (n.fKostenstelle_ID == kst[code]) {
                    n.fFaktor = C(f);
                    n.GetPB()->Update();
                    break;
                }
        });
    };
    const struct {
        const char *faktorK2, *k2, *k3;
    } faelle[] = {
        {"1", "350", "1050"},  // 100 : 300 of 1,000 on top of their own balances
        {"2", "500", "900"},   // 200 : 300
        {"0", "100", "1300"},  // no share for a factor of 0
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.faktorK2);
        faktor("K2", f.faktorK2);
        // The weights are again 100 and 300, not the 350 and 1050 of the previous case, since the
        // old allocation is removed first. With factor 2 that makes 200 : 300, so 400 and 600 of
        // the 1,000 are added to 100 and 300.
        Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
        EXPECT_EQ(saldo("K2"), C(f.k2));
        EXPECT_EQ(saldo("K3"), C(f.k3));
        EXPECT_EQ(saldo("K1"), C("0")) << "the whole source is distributed";
    }
    // A negative weight is refused, and the period stays as the last run left it.
    faktor("K2", "1");
    // K2's own balance falls to 100 - 150 = -50. The factor was put back to 1 just before, because
    // with 0 the weight would be 0 and not negative.
    eigene("K2", "-150");
    try {
        Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
        ADD_FAILURE() << "negative weights must be refused";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("Negative Gewichtung"))) << e.Message().toStdString();
    }
    // Still the result of the last case, 300 of its own plus the whole 1,000, so the refused run
    // changed nothing.
    EXPECT_EQ(saldo("K3"), C("1300"));
}

// Runs the same key twice, first without and then with a cost type structure for the split, and
// shows how the choice of cost types shifts the weights. The own costs of K2 (200) and K3 (700)
// are subtracted, so the checks compare just the allocated part.
TEST_F(UmlageLauf_, DynamicWeightsOverASplitCostTypeStructureSumTheTypesOfItsLine)
{
    const int32_t ka1 = koart;
    const int32_t ka2 = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA2")); })->fID;
    const int32_t ka3 = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA3")); })->fID;
    auto bewegung = [&](const char* stelle, int32_t art, const char* betrag) {
        // The helper posts to the cost type held in the fixture's koart member. It is swapped for
        // the one call and put back, since later helper calls rely on it.
        koart = art;
        handBewegung(kbHaendisch, kst[stelle], 0, betrag);
        koart = ka1;
    };
    bewegung("K2", ka1, "100");
    bewegung("K2", ka2, "100");
    bewegung("K3", ka1, "100");
    bewegung("K3", ka3, "600");
    gemeinkosten("1", "900,00");
    // KA3 is left out on purpose: its 600 on K3 would turn the weights into 200 : 700 if it were
    // counted.
    const Struktur st = struktur(gtKoart, 6, "Personal", {ka1, ka2});
    const int32_t key = schluessel(true, beSaldo, {{"K2", "1"}, {"K3", "1"}});
    // Without the structure the balance line's cost type weighs: 100 against 100.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    // Equal weights of 100 give K2 half of the 900.
    EXPECT_EQ(saldo("K2") - C("200"), C("450"));
    gebucht([&] {
        TBaseWaelzenUmlegenVon w;
        // A failing ASSERT leaves just the lambda, not the test, so the record is not changed when
        // it cannot be read.
        ASSERT_TRUE(Kore::LiesID(w, key));
        // The structure takes two IDs, that of the whole tree and that of the line within it whose
        // cost types are to be added up.
        w.fExtEAGld_AKoart_ID = st.root;
        w.fExtSubEAGldAKoart_ID = st.gruppe;
        w.GetPB()->Update();
    });
    // The structure's line: KA1 and KA2 of K2 (200) against KA1 of K3 (100), KA3 left out.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    // Weights of 200 : 100 split the 900 into 600 and 300.
    EXPECT_EQ(saldo("K2") - C("200"), C("600"));
    EXPECT_EQ(saldo("K3") - C("700"), C("300"));
    EXPECT_EQ(saldo("K1"), C("0"));
}

// Keys run one after the other in their sort order, and each one sees the balances its
// predecessors left. In the reverse order K2 would be empty at its turn, and the 1,000 would end
// there instead of on K3.
TEST_F(UmlageLauf_, AllocationsCascadeAlongTheKeyOrderWithTheirDocumentNumbers)
{
    gemeinkosten("1", "1000,00");
    // K1 goes to K2, then K2 (with what it just received) to K3; the second key sorts later.
    schluessel(true, beProzent, {{"K2", "100"}});
    const int32_t zweiter = schluessel(true, beProzent, {{"K3", "100"}}, 3, ka2Fix, "K2");
    gebucht([&] {
        TBaseWaelzenUmlegenVon w;
        Kore::LiesID(w, zweiter);
        // Moves this key behind the first one.
        w.fSortierung = 1;
        w.GetPB()->Update();
    });
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K1"), C("0"));
    EXPECT_EQ(saldo("K2"), C("0")) << "the second key saw the first key's booking";
    EXPECT_EQ(saldo("K3"), C("1000"));
    // Source and target movements of a key share one document number, so the set reduces them to
    // one entry per key.
    std::set<QString> nummern;
    for (const auto& [text, betrag] : automatisch(kbUmlegen))
        nummern.insert(text.section(u' ', 0, 0));
    // The counter runs through the month across the keys, it does not start again with each of
    // them.
    EXPECT_EQ(nummern, (std::set<QString> {QStringLiteral("U03.0001"), QStringLiteral("U03.0002")}));
    // Removing the period takes both steps of the cascade back.
    Umlage::NurLoeschen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K1"), C("1000"));
    EXPECT_EQ(saldo("K3"), C("0"));
}

// A key whose source is a line of a cost centre structure runs as one unit per centre in that
// line. The test checks the numbers of these units, a later key that builds on their result, and
// the effect of taking a centre out of the line.
TEST_F(UmlageLauf_, AKeyOverACostCentreStructureRunsOncePerCentreNumberedByItsPosition)
{
    kst["K4"] = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K4")); })->fID;
    handBewegung(kbHaendisch, kst["K1"], 0, "100");
    handBewegung(kbHaendisch, kst["K2"], 0, "200");
    handBewegung(kbHaendisch, kst["K3"], 0, "300");
    const Struktur st = struktur(gtSuKst, 1, "Dienste", {kst["K1"], kst["K2"], kst["K3"]});
    // The first key of March: the structure's line, no single cost type; then K4 with both.
    const int32_t id = schluessel(true, beProzent, {{"K4", "100"}}, 3, ka2Fix);
    gebucht([&] {
        TBaseWaelzenUmlegenVon w;
        ASSERT_TRUE(Kore::LiesID(w, id));
        // The single cost centre and cost type are cleared, and the structure's tree and line take
        // the place of the centre.
        w.fKostenstelle_ID = 0;
        w.fKostenart_ID = 0;
        w.fExtEAGld_Kst_ID = st.root;
        w.fExtSubEAGld_Kst_ID = st.gruppe;
        w.GetPB()->Update();
    });
    schluessel(true, beProzent, {{"K2", "100"}}, 3, ka2Fix, "K4");
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    std::set<QString> nummern;
    for (const auto& [text, betrag] : automatisch(kbUmlegen))
        nummern.insert(text.section(u' ', 0, 0));
    // The digit after U is the centre's position in the line, followed by the month, the running
    // counter and a booking counter. The three centres use 0001 to 0003, so the K4 key, which has
    // a single source and cost type, continues with 0004 in the short form.
    EXPECT_EQ(nummern, (std::set<QString> {QStringLiteral("U1.03.0001.001"), QStringLiteral("U2.03.0002.001"),
                                           QStringLiteral("U3.03.0003.001"), QStringLiteral("U03.0004")}));
    EXPECT_EQ(saldo("K1"), C("0"));
    EXPECT_EQ(saldo("K3"), C("0"));
    EXPECT_EQ(saldo("K4"), C("0")) << "the second key distributed what the centres of the structure sent";
    // K2 first sends its own 200 to K4 together with the 100 of K1 and the 300 of K3, and then
    // receives the 600 from K4.
    EXPECT_EQ(saldo("K2"), C("600"));

    // The group without K3: only two units, K3 keeps its costs.
    {
        TEAGliederungEx baum;
        ASSERT_TRUE(baum.LadenID(st.root));
        TEAGliederungEx* k3 = nullptr;
        // The centres sit two levels below the root: the outer loop goes through the lines, the
        // inner one through their entries.
        for (TEAGliederungEx* g : baum.Lebende())
            for (TEAGliederungEx* z : g->Lebende())
                if (z->Rec().fKostenstelle_ID == kst["K3"])
                    k3 = z;
        ASSERT_NE(k3, nullptr);
        k3->Delete();
        // The deletion takes effect for the next run once the tree is saved.
        baum.Speichern();
    }
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K3"), C("300"));
    // Now 100 from K1 and 200 from K2 pass through K4, and K3's 300 is no longer part of it.
    EXPECT_EQ(saldo("K2"), C("300"));
    // The dot after the 3 matters: the prefix means the third centre and does not match numbers
    // such as U03.0004. The entry from the first run has to be gone too.
    EXPECT_EQ(journale(QStringLiteral("U3.")), 0);
}

// The source is one cost centre whose costs are narrowed down by a line of cost types. K1 carries
// 100 on a type inside the line and 40 on one outside, and just the 100 may move.
TEST_F(UmlageLauf_, AKeyOverACostTypeStructureDistributesOnlyTheTypesOfItsLine)
{
    const int32_t ka2 = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA2")); })->fID;
    handBewegung(kbHaendisch, kst["K1"], 0, "100");
    const int32_t ka1 = koart;
    // The helper books to the current koart, so it is switched for one movement and restored
    // before the structure and the key are created.
    koart = ka2;
    handBewegung(kbHaendisch, kst["K1"], 0, "40");
    koart = ka1;
    const Struktur st = struktur(gtKoart, 2, "Personal", {ka1});
    const int32_t id = schluessel(true, beProzent, {{"K2", "100"}}, 3, ka2Fix);
    gebucht([&] {
        TBaseWaelzenUmlegenVon w;
        ASSERT_TRUE(Kore::LiesID(w, id));
        // The single cost type is cleared so that the structure's line decides which types are
        // distributed.
        w.fKostenart_ID = 0;
        w.fExtEAGld_Koart_ID = st.root;
        w.fExtSubEAGldKoart_ID = st.gruppe;
        w.GetPB()->Update();
    });
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K1"), C("40")) << "the cost type outside the line stays";
    EXPECT_EQ(saldo("K2"), C("100"));
    EXPECT_EQ(automatisch(kbUmlegen).front().first.section(u' ', 0, 0), QStringLiteral("U03.0001.001"))
        << "no single cost type: the booking counter is part of the number";
}

// "SuKst-Gld.:" offers the list of the sum-cost-centre structures: F4 lists them (no structure of
// cost types), and the one chosen replaces the key's cost centre.
TEST_F(UmlageLauf_, TheChargeOffEditorChoosesItsSumCostCentreStructureInTheirList)
{
    // Two cost centre structures and one of cost types: number 5 must not turn up in the list
    // opened below.
    struktur(gtSuKst, 4, "Dienste", {kst["K1"]});
    const Struktur werke = struktur(gtSuKst, 6, "Werke", {kst["K2"]});
    struktur(gtKoart, 5, "Personal", {koart});
    const int32_t ktr = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    const int32_t id = schluessel(false, beProzent, {{nullptr, "100", ktr}});
    std::unique_ptr<TfmWaelzenUmlegenD> d(new TfmWaelzenUmlegenD(false));
    d->Laden(id);
    // Runs inside the ShowModal call further down; the key has already been loaded into the editor
    // by then.
    ui.services.ExpectModal(QStringLiteral("fmWaelzenD"), [&](TFormBase*) {
        aktivieren(d.get());
        QStringList nummern;
        // The list is a second modal window on top of the editor, so its handler has to be
        // registered before F4 is pressed.
        ui.services.ExpectModal(QStringLiteral("fmBaseEAGliederungB8"), [&](TFormBase* f) {
            auto* b = static_cast<TFormCustomBrowse*>(f);
            EXPECT_STREQ(f->metaObject()->className(), "TfmEASummenKostenstellenB");
            for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
                // The numbers are trimmed before they are compared, so padding in the column does
                // not matter.
                nummern << b->lvData->topLevelItem(i)->text(0).trimmed();
                if (nummern.back() == QLatin1String("6"))
                    b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            }
            QTest::keyClick(b->lvData, Qt::Key_Return);
            // If Return did not choose an entry, the list is cancelled, so that the test fails in
            // its checks instead of hanging in an open window.
            if (b->ModalResult() == mrNone)
                b->SetModalResult(mrCancel);
        });
        d->stKst->edGliederung->setFocus();
        buchenDTaste(d.get(), Qt::Key_F4);
        // After the list has closed the editor must be active again, otherwise the F12 below would
        // not reach it.
        aktivieren(d.get());
        EXPECT_EQ(nummern, (QStringList {QStringLiteral("4"), QStringLiteral("6")}));
        EXPECT_EQ(d->stKst->edGliederung->text(), QStringLiteral("6"));
        EXPECT_TRUE(d->edVonKst->text().isEmpty()) << "the structure replaces the cost centre";
        buchenDTaste(d.get(), Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk) << ui.services.Log().join(u'\n').toStdString();
    });
    d->ShowModal();
    // The key is read again from the database, which checks what was saved and not what the form
    // shows.
    TBaseWaelzenUmlegenVon w;
    ASSERT_TRUE(Kore::LiesID(w, id));
    EXPECT_EQ(w.fKostenstelle_ID, 0);
    EXPECT_EQ(w.fExtEAGld_Kst_ID, werke.root);
}

// Enters both structures by number and line in the editor, checks the saved IDs, and then runs the
// key to show that the saved form really sends the costs of both centres to the cost object.
TEST_F(UmlageLauf_, TheChargeOffEditorTakesASumCostCentreLineAndACostTypeLineInPlaceOfTheSingleRecords)
{
    const Struktur stellen = struktur(gtSuKst, 4, "Dienste", {kst["K1"], kst["K2"]});
    const Struktur arten = struktur(gtKoart, 5, "Personal", {koart});
    const int32_t ktr = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    const int32_t id = schluessel(false, beProzent, {{nullptr, "100", ktr}});
    // Prepares the choice of a line by its name. It is called before F4, because the selection
    // window opens and closes within that key press.
    auto linie = [&](const QString& name) { linieWaehlen([](QTreeWidgetItem*) {}, name); };
    std::unique_ptr<TfmWaelzenUmlegenD> d(new TfmWaelzenUmlegenD(false));
    d->Laden(id);
    ui.services.ExpectModal(QStringLiteral("fmWaelzenD"), [&](TFormBase*) {
        aktivieren(d.get());
        ASSERT_NE(d->stKst, nullptr);
        EXPECT_EQ(d->edVonKst->text(), QStringLiteral("K1"));
        d->stKst->edGliederung->setFocus();
        buchenDTippen(d.get(), QStringLiteral("4"));
        // Leaving the field is what accepts the typed number and clears the single cost centre.
        buchenDTaste(d.get(), Qt::Key_Tab);
        EXPECT_TRUE(d->edVonKst->text().isEmpty()) << "the structure replaces the cost centre";
        linie(QStringLiteral("Dienste"));
        buchenDTaste(d.get(), Qt::Key_F4);
        aktivieren(d.get());
        EXPECT_EQ(d->stKst->edSubGliederung->text(), QStringLiteral("Dienste"));
        // The cost type's base structure is number 1 and locked; unchecked, a structure of cost types.
        d->stKoart->cbBasis->click();
        EXPECT_EQ(d->stKoart->edGliederung->text(), QStringLiteral("1"));
        EXPECT_TRUE(d->stKoart->edGliederung->isReadOnly());
        EXPECT_TRUE(d->edVonKoart->text().isEmpty());
        // Clicking the box a second time unlocks the number field again, so that another structure
        // can be typed.
        d->stKoart->cbBasis->click();
        d->stKoart->edGliederung->setFocus();
        buchenDTippen(d.get(), QStringLiteral("5"));
        buchenDTaste(d.get(), Qt::Key_Tab);
        linie(QStringLiteral("Personal"));
        buchenDTaste(d.get(), Qt::Key_F4);
        aktivieren(d.get());
        EXPECT_EQ(d->stKoart->edSubGliederung->text(), QStringLiteral("Personal"));
        buchenDTaste(d.get(), Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk) << ui.services.Log().join(u'\n').toStdString();
    });
    d->ShowModal();
    TBaseWaelzenUmlegenVon w;
    ASSERT_TRUE(Kore::LiesID(w, id));
    EXPECT_EQ(w.fKostenstelle_ID, 0);
    EXPECT_EQ(w.fExtEAGld_Kst_ID, stellen.root);
    // Tree and line are stored separately, and the single records they replace are stored as 0.
    EXPECT_EQ(w.fExtSubEAGld_Kst_ID, stellen.gruppe);
    EXPECT_EQ(w.fKostenart_ID, 0);
    EXPECT_EQ(w.fExtEAGld_Koart_ID, arten.root);
    EXPECT_EQ(w.fExtSubEAGldKoart_ID, arten.gruppe);

    // Both centres of the line send their costs to the cost object.
    handBewegung(kbHaendisch, kst["K1"], 0, "70");
    handBewegung(kbHaendisch, kst["K2"], 0, "30");
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K1"), C("0"));
    EXPECT_EQ(saldo("K2"), C("0"));
    // One journal entry per centre of the line, with the centre's position after the W: K1 is the
    // first, K2 the second.
    EXPECT_EQ(journale(QStringLiteral("W1.03.")), 1);
    EXPECT_EQ(journale(QStringLiteral("W2.03.")), 1);
}

// The split fields matter when balances serve as weights, so they follow the kind of key: visible
// for S, hidden for P. The test then replaces a split cost type by a structure line and reads the
// saved key.
TEST_F(UmlageLauf_, TheSplitFieldsShowForTheDynamicKindsAndTakeACostTypeOrAStructureLine)
{
    const Struktur arten = struktur(gtKoart, 7, "Personal", {koart});
    const int32_t id = schluessel(true, beSaldo, {{"K2", "1"}});
    std::unique_ptr<TfmWaelzenUmlegenD> d(new TfmWaelzenUmlegenD(true));
    d->Laden(id);
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase*) {
        aktivieren(d.get());
        EXPECT_TRUE(d->edKoartFuerAufteilung->isVisible());
        EXPECT_TRUE(d->stAuftKoart->edGliederung->isVisible());
        EXPECT_TRUE(d->cbAufteilungJahreswert->isVisible());
        // Percentages need no split.
        d->edArt->setFocus();
        // The old entry is selected so that the typed letter replaces it; the fields are shown or
        // hidden after Tab has left the field.
        d->edArt->selectAll();
        buchenDTippen(d.get(), QStringLiteral("P"));
        buchenDTaste(d.get(), Qt::Key_Tab);
        EXPECT_FALSE(d->edKoartFuerAufteilung->isVisible());
        EXPECT_FALSE(d->stAuftKoart->cbBasis->isVisible());
        d->edArt->setFocus();
        d->edArt->selectAll();
        buchenDTippen(d.get(), QStringLiteral("S"));
        buchenDTaste(d.get(), Qt::Key_Tab);
        ASSERT_TRUE(d->edKoartFuerAufteilung->isVisible());
        // A split cost type typed, then the structure in its place.
        d->edKoartFuerAufteilung->setFocus();
        buchenDTippen(d.get(), QStringLiteral("KA1"));
        buchenDTaste(d.get(), Qt::Key_Tab);
        d->stAuftKoart->edGliederung->setFocus();
        buchenDTippen(d.get(), QStringLiteral("7"));
        buchenDTaste(d.get(), Qt::Key_Tab);
        // Cost type and structure exclude each other here: entering the structure empties the type
        // typed just before.
        EXPECT_TRUE(d->edKoartFuerAufteilung->text().isEmpty());
        linieWaehlen([](QTreeWidgetItem*) {}, QStringLiteral("Personal"));
        buchenDTaste(d.get(), Qt::Key_F4);
        aktivieren(d.get());
        d->cbAufteilungJahreswert->click();
        buchenDTaste(d.get(), Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk) << ui.services.Log().join(u'\n').toStdString();
    });
    d->ShowModal();
    TBaseWaelzenUmlegenVon w;
    ASSERT_TRUE(Kore::LiesID(w, id));
    EXPECT_EQ(w.fAufteilungKoart_ID, 0);
    EXPECT_EQ(w.fExtEAGld_AKoart_ID, arten.root);
    EXPECT_EQ(w.fExtSubEAGldAKoart_ID, arten.gruppe);
    EXPECT_TRUE(w.fAufteilungJahreswert);
}

// Takes a key through its whole life in the windows: typed and saved, run, changed and cancelled,
// and finally refused by the document date lock. A recompute after saving and after cancelling
// shows what was really stored.
TEST_F(UmlageLauf_, AKeyTypedInItsEditorIsSavedWithItsTargetsAndRuns)
{
    gemeinkosten("1", "500,00");
    auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKostenerfassungUmlegenKstKst"));
    ASSERT_TRUE(bool(befehl)) << "installed by the program's start";
    befehl(nullptr);
    QPointer<TfmWaelzenUmlegenB> liste = TfmWaelzenUmlegenB::Offen(true);
    ASSERT_NE(liste.data(), nullptr);
    auto aktiv = [](QWidget* w) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        for (int i = 0; i < 50 && !w->isActiveWindow(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    aktiv(liste);
    // Types one value per field and tabs on. An empty text just passes over the field, so the list
    // has to follow the tab order of the form exactly.
    auto eingabe = [](QWidget* w, std::initializer_list<const char*> felder) {
        for (const char* f : felder) {
            buchenDTippen(w, QString::fromUtf8(f));
            buchenDTaste(w, Qt::Key_Tab);
        }
    };
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        aktiv(d);
        ASSERT_EQ(QApplication::focusWidget(), d->edMonat);
        d->edMonat->selectAll();
        // Month, year, name, profit centre, cost centre, cost type (its structure, line and
        // "Basisgliederung" passed over), kind: percent.
        EXPECT_EQ(d->stKst, nullptr) << "allocation keys name their cost centre";
        eingabe(d, {"3", "2024", "Verwaltung", "P1", "K1", "KA1", "", "", "", "P"});
        d->lvNach->setFocus();
        // Insert adds a target row to the grid; the four values typed next go into that row.
        buchenDTaste(d, Qt::Key_Insert);
        ASSERT_EQ(d->lvNach->rowCount(), 1);
        eingabe(d, {"P1", "K2", "KA1", "60"});
        buchenDTaste(d, Qt::Key_Insert);
        eingabe(d, {"P1", "K3", "KA1", "40"});
        // The sum field follows the rows as they are typed, 60 + 40 = 100.
        EXPECT_EQ(d->edSumme->text(), Currency(100).ToString());
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    liste->lvData->setFocus();
    // Insert opens the editor prepared above and returns after it has closed, so the new row can
    // be counted right away.
    buchenDTaste(liste, Qt::Key_Insert);
    ASSERT_EQ(liste->lvData->rowCount(), 1) << "the list shows the new key";

    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    // 60% of 500 is 300, and the remaining 40% is 200 for K3.
    EXPECT_EQ(saldo("K2"), C("300"));
    EXPECT_EQ(saldo("K3"), C("200"));

    // A change cancelled keeps the targets as they were.
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        ASSERT_EQ(d->lvNach->rowCount(), 2);
        // The row is removed in the form alone. After the cancel the stored target is still there,
        // so the next run gives K3 its 200 again.
        d->lvNach->removeRow(1);
        d->nbCancel->click();
    });
    liste->lvData->setFocus();
    liste->lvData->selectRow(0);
    buchenDTaste(liste, Qt::Key_Return);
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K3"), C("200"));

    // A locked month refuses a new key's save; its keys open for viewing only and are not deleted.
    gebucht([&] {
        TBuchungsjahr j;
        Kore::LiesID(j, j2024);
        j.SBelegdatum_Sperre(datum(2024, 3, 31));
        j.GetPB()->Update();
    });
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        aktiv(d);
        feldTippen(d, d->edMonat, QStringLiteral("3"));
        // The refusal comes while the editor is open, so the message is registered inside the
        // handler, directly before the click that causes it.
        ui.services.ExpectMessage(QStringLiteral("Datensatz kann aufgrund der Belegdatumssperre nicht gespeichert werden!"), mrOk);
        d->nbOk->click();
        // The editor stays open after the refusal and has to be cancelled explicitly.
        EXPECT_EQ(d->ModalResult(), mrNone);
        d->nbCancel->click();
    });
    aktiv(liste);
    liste->lvData->setFocus();
    buchenDTaste(liste, Qt::Key_Insert);
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        // An existing key of the locked month still opens, but without a way to save it.
        EXPECT_FALSE(d->nbOk->isEnabled());
        d->nbCancel->click();
    });
    aktiv(liste);
    liste->lvData->setFocus();
    buchenDTaste(liste, Qt::Key_Return);
    ui.services.ExpectMessage(QStringLiteral("liegt vor der Belgdatumssperre und darf nicht gelöscht werden!"), mrOk);
    buchenDTaste(liste, Qt::Key_Delete);
    // One row shows both refusals at once: the new key was not saved and the old one was not
    // deleted.
    EXPECT_EQ(liste->lvData->rowCount(), 1);
    liste->close();
}

// Copies keys month by month and counts keys and targets in the months that received them. It also
// covers the filters for key kind and cost centre range, and the two cases in which copying is
// refused outright.
TEST_F(UmlageLauf_, KeysOfAMonthAreCopiedIntoTheFollowingMonthsWithTheirTargets)
{
    schluessel(true, beProzent, {{"K2", "50"}, {"K3", "50"}});
    schluessel(false, beProzent, {{nullptr, "100", 0}});
    schluessel(true, beProzent, {}, 3, ka2Beides, "K2"); // no targets: not copied
    // Counts the keys of one kind in a month of 2024 and the targets below them. It goes through
    // the whole table and, for each match, through the targets until another key's ID appears.
    auto zaehlen = [](bool umlegen, int monat) {
        int n = 0, ziele = 0;
        TBaseWaelzenUmlegenVon w;
        w.GetPB()->SetStatusFilter({4, 9});
        for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
            if (bool(w.fUmlegen) == umlegen && w.fMonat == monat && w.fJahr == 2024) {
                ++n;
                TBaseWaelzenUmlegenNach z;
                z.GetPB()->SetStatusFilter({4, 9});
                z.SetKeyVonIDID(w.fID, 0);
                for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fVon_ID == w.fID; z.GetPB()->Next())
                    ++ziele;
            }
        return std::pair {n, ziele};
    };
    Umlage::KopierAuftrag a;
    a.von = QDate(2024, 3, 1);
    a.nach = QDate(2024, 4, 1);
    // Three steps of one month each, starting from March: every step copies into the month after
    // it, so the last copies land in June.
    a.anzahl = 3;
    a.umlegen = true;
    a.waelzen = false;
    a.formeln = false;
    // The bounds the wrong way round are swapped; K1 lies inside.
    a.kstVon = QStringLiteral("K3");
    a.kstBis = QStringLiteral("K1");
    const auto z = Umlage::SchluesselKopieren(a);
    // Counts copied keys over the three steps. The K2 key also lies between K1 and K3 but has no
    // targets, so each step copies one key, and each month shows one key with two targets.
    EXPECT_EQ(z.umlegen, 3) << "March to April, April to May, May to June";
    for (int m : {4, 5, 6})
        EXPECT_EQ(zaehlen(true, m), (std::pair {1, 2})) << m;
    EXPECT_EQ(zaehlen(false, 4).first, 0) << "charge-off keys were not asked for";

    // A range without K1 copies nothing; no box at all is refused; a locked target month too.
    a.kstVon = QStringLiteral("K2");
    a.kstBis = QStringLiteral("K3");
    a.anzahl = 1;
    // The K2 key lies inside this range, yet the count is 0 because a key without targets is not
    // copied.
    EXPECT_EQ(Umlage::SchluesselKopieren(a).umlegen, 0);
    a.umlegen = false;
    EXPECT_THROW(Umlage::SchluesselKopieren(a), EValidationViolation);
    a.umlegen = true;
    // Without bounds the K1 key would be copied again, so the lock is what stops the next call.
    a.kstVon.clear();
    a.kstBis.clear();
    gebucht([&] {
        TBuchungsjahr j;
        Kore::LiesID(j, j2024);
        j.SBelegdatum_Sperre(datum(2024, 4, 30));
        j.GetPB()->Update();
    });
    EXPECT_THROW(Umlage::SchluesselKopieren(a), EValidationViolation);
    // The one key found here is the copy from the first call, made while April was still open.
    EXPECT_EQ(zaehlen(true, 4), (std::pair {1, 2})) << "the locked April got nothing more";
}

// The copy window from the menu: the months preset from the last key, the cost-centre bounds
// shown with their names (an unknown code cleared), the copy under the wait window with its
// steps, and the open formula list refreshed.
TEST_F(UmlageLauf_, TheCopyWindowShowsItsBoundsNamesCopiesUnderTheWaitWindowAndRefreshesTheFormulaList)
{
    // K3 gets a name and K1 stays without one, so the window can be checked with both kinds of
    // centre.
    gebucht([&] {
        TBaseKostenstelle k;
        Kore::LiesID(k, kst["K3"]);
        k.SBezeichnung(QStringLiteral("Vertrieb"));
        k.GetPB()->Update();
    });
    schluessel(true, beProzent, {{"K2", "50"}, {"K3", "50"}});
    qktest::MandantTestDb::Insert<TBaseKoreFormel>([&](TBaseKoreFormel& r) {
        r.fJahr = 2024;
        r.fMonat = 3;
        r.fKostenstelle_ID = kst["K1"];
        r.fZielKostenart_ID = koart;
    });
    // The list is opened before the copy and its rows are counted, because the test is about an
    // already open list taking up the new formula.
    QPointer<TfmKoreFormelB> formeln = TfmKoreFormelB::Zeigen();
    ASSERT_NE(formeln.data(), nullptr);
    const int formelZeilen = formeln->lvData->rowCount();
    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    // Covers early exits too: the recorder is unplugged before it is deleted, and the formula list
    // is closed if it still exists.
    const auto aufraeumen = qScopeGuard([&] {
        PlugOutWaitForm(warten);
        delete warten;
        if (formeln)
            formeln->close();
    });

    FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKostenerfassungZeitraumKopieren"))(nullptr);
    QPointer<TfmUWKopieren> d;
    // The command returns while the window stays open, unlike a modal dialog, so the test has to
    // find it among the visible top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<TfmUWKopieren*>(w); k && k->isVisible())
            d = k;
    ASSERT_NE(d.data(), nullptr) << "opened from the menu";
    aktivieren(d);
    EXPECT_EQ(d->edVonMonat->GetAsDateTime().ToDate(), QDate(2024, 3, 1)) << "the month of the last key";
    EXPECT_EQ(d->edNachMonat->GetAsDateTime().ToDate(), QDate(2024, 4, 1));

    feldTippen(d, d->edFiltervonKst, QStringLiteral("K3"));
    EXPECT_EQ(d->edFiltervonKst->text(), QStringLiteral("K3"));
    EXPECT_EQ(d->lbFiltervonKst->text(), QStringLiteral("Vertrieb"));
    feldTippen(d, d->edFilterBisKst, QStringLiteral("XY"));
    EXPECT_EQ(d->edFilterBisKst->text(), QString()) << "no cost centre has it";
    EXPECT_EQ(d->lbFilterBisKst->text(), QString());
    feldTippen(d, d->edFilterBisKst, QStringLiteral("K1"));
    EXPECT_EQ(d->lbFilterBisKst->text(), QString()) << "K1 has no name";

    // Both boxes are switched by keyboard; the check after each press makes sure that it was
    // turned on and not off.
    for (QCheckBox* c : {d->cbUmlegen, d->cbFormlen}) {
        c->setFocus();
        buchenDTaste(d, Qt::Key_Space);
        ASSERT_TRUE(c->isChecked());
    }
    ui.services.ExpectMessage(QStringLiteral("1 Umlageschlüssel, 0 Wälzschlüssel, 1 Kore-Formeln kopiert!"), mrOk);
    d->nbKopieren->setFocus();
    buchenDTaste(d, Qt::Key_Space);
    // Nothing left pending means that the expected message with its three counts really appeared
    // and was answered.
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_TRUE(warten->titel.contains(QStringLiteral("Umlageschlüssel"))) << warten->titel.join(u'|').toStdString();
    EXPECT_TRUE(warten->titel.contains(QStringLiteral("Formeln")));
    EXPECT_FALSE(warten->titel.contains(QStringLiteral("Wälzschlüssel"))) << "not asked for";
    EXPECT_EQ(GetWaitCount(), 0) << "closed again";
    ASSERT_TRUE(formeln);
    EXPECT_EQ(formeln->lvData->rowCount(), formelZeilen + 1) << "the open formula list shows the copy";
    d->close();
    // Deletion requested with deleteLater waits for the event loop, which does not run by itself
    // here. Sending these events by hand lets the pointer check below see the result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull()) << "the window frees itself when closed";
}
