// The company master and the fiscal-year dialog on a real client database, worked with keys: a
// new client is set up through them at its first start, and their checks refuse what would
// break the books.

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/FBuchungsjahrD.h"
#include "app/masterdata/BuchungsjahrListe.h"
#include "app/masterdata/FFirmaD.h"
#include "app/masterdata/LieferantAnlegen.h"
#include "app/masterdata/tests/BelegarchivSpion.h"
#include "datamodel/core/DGeheimnis.h"
#include "app/masterdata/FNation.h"
#include "app/services/AfterTransaction.h"
#include "app/masterdata/StammdatenInstallieren.h"
#include "app/program/Programm.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/mainwindow/FMainFibuInit.h"
#include "app/shell/FMainSharedDatenbanken.h"
#include "app/shell/FibuParams.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "tests/MandantTestDb.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sets up a client without company record or fiscal year, logs a user in and opens the main window
// on it, so that the tests can work the dialogs as the program does. Dialogs run modally: a test
// queues a handler with ExpectModal before the action that opens the window, and the handler
// types, presses OK or cancels while that action is still waiting. A dialog opened from another
// one is queued inside the outer handler. Afterwards the tests read the tables and the program's
// copies in memory. SetUp fills global hooks and settings, and TearDown clears them so that they
// do not reach the next test.
class StammdatenNeuerMandant : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the user inserted below needs its databases.
        ShellDatabases::SetUp();
        // The parameters are global, so they are put back to their defaults before a test can read
        // what an earlier one left.
        FibuParams() = TFibuParams();
        ProgImportOrdnerSTD = tmp.file(QStringLiteral("Import")) + u'/';
        {
            // The user gets a name, a password and the right to log in interactively, but no
            // administrator flag. The test of the hidden PDF password depends on that.
            TSBenutzer u;
            u.Init();
            u.SAnmeldename(QStringLiteral("ANNA"));
            u.fInteraktiv_Anmelden = true;
            u.SetzePasswort(QStringLiteral("geheim"));
            u.GetPB()->Insert();
        }
        // A failed login ends SetUp here. GoogleTest still runs TearDown then, with main being
        // null, which delete accepts.
        ASSERT_TRUE(FibuInfo->Anmelden(QStringLiteral("ANNA"), QStringLiteral("geheim")));
        CreateMandantEinstellungen();
        main = new TfmMainFibu;
        main->SetMandant(12);
        // As when the program opens a client: follow-up tasks run after their transaction.
        GlbAfterTransactionMgr().RegisterDBChangeNotification();
        // What the program's start installs.
        Programm::Installieren();
    }
    void TearDown() override
    {
        // Objects released with deleteLater() are destroyed now, while the main window and the
        // settings they may refer to still exist. processEvents() alone does not guarantee this,
        // because Qt holds such deletions back until control returns to the proper event loop
        // level.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window's end closes no database of the fixture.
        Programm::Entfernen();
        // The window goes before the settings and the company record freed next, so that nothing
        // in its destruction meets freed globals.
        delete main;
        FreeMandantEinstellungen();
        FreeFirmenStamm();
        // The hooks, the year dialogs and the menu command are global and were filled for this
        // test; empty values take their place.
        DatenbankenHooks() = TDatenbankenHooks();
        FMainFibuBJ::BuchungsjahrDialoge() = FMainFibuBJ::TBuchungsjahrDialoge();
        FMainFibuModulBefehle().remove(QStringLiteral("miStammdatenFirmendatenFirmenstamm"));
        EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0) << "every queued follow-up task ran";
        GlbAfterTransactionMgr().UnRegisterDBChangeNotification();
        BuchungsjahrAddAfterTransaction = nullptr;
        UnregisterBuchungsjahrSaver();
        ProgImportOrdnerSTD.clear();
        // The checks on ui come after the base class has cleaned up, so that a message shown
        // during the cleanup counts too.
        ShellDatabases::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
    }

    // Types text into the focused control, replacing what it shows, and leaves it with Tab.
    static void stammTippe(const QString& text, bool verlassen = true)
    {
        // The target is whatever has the focus, so stammFokus() normally comes first. The
        // assertion ends just this helper: the test goes on with a recorded failure. An empty text
        // leaves the field cleared, as the case of the empty half-year date needs.
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
        if (verlassen)
            QTest::keyClick(w, Qt::Key_Tab);
    }
    // The window is activated first because QApplication::focusWidget(), which stammTippe() and
    // stammOk() use, refers to the active window. Processing the events lets what the focus change
    // has queued take effect before the next key.
    static void stammFokus(QWidget* w)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // F12 is sent to the focused control and reaches the dialog from there, so the focus must lie
    // in the dialog to be confirmed. After a refusal the tests set the focus again before they
    // type.
    static void stammOk() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12); }
    static void stammAbbrechen(TFormCustomDetail* f) { f->nbCancel->click(); }

    // The home country "A" in euro, as the standard data bring it.
    static int32_t stammNation(const QString& code, bool euro)
    {
        // Takes the first currency stored, which is why the tests call EuroInit() before this
        // helper.
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({9});
        w.GetPB()->First();
        TBaseNation n;
        n.Init();
        n.SCode(code);
        n.SISO_Code(code);
        n.SBezeichnung(code == u"A" ? QStringLiteral("Österreich") : QStringLiteral("Land ") + code);
        n.fWaehrung_ID = w.fID;
        n.fEURO_Land = euro;
        n.GetPB()->Insert();
        return n.fID;
    }
    // Writes the year straight into the table, past the dialog and its checks. The half-year date
    // is simply set to the end of the year.
    static int32_t stammJahr(QDate von, QDate bis)
    {
        TBaseBuchungsjahr r;
        r.Init();
        r.SVon_Datum(TDateTime::FromDate(von));
        r.SBis_Datum(TDateTime::FromDate(bis));
        r.SHalbjahresdatum(TDateTime::FromDate(bis));
        r.GetPB()->Insert();
        return r.fID;
    }
    // Reads the program's own copy of the second settings record again. Tests that change the
    // table through a separate record object call this, or the dialog would start from the older
    // copy.
    static void einstellung2NeuLesen()
    {
        MandantDivEinstellung2->SetKey();
        MandantDivEinstellung2->GetPB()->Get(5);
    }
    // The company record of a client in the home country, book currency the first one stored.
    static void stammFirma(int32_t nation, const std::function<void(TFirma&)>& mehr = {})
    {
        // The company record has the id 0, under which the tests read it back with SetKeyID(0).
        // The id is set after Init() so that it holds whatever Init() puts there. Home country and
        // country are the same, as are first and second currency; mehr runs last and can replace
        // these values before the insert.
        TFirma f;
        f.Init();
        f.fID = 0;
        f.fNation_ID = nation;
        f.fInlandNation_ID = nation;
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({9});
        w.GetPB()->First();
        f.fWaehrung_Pri_ID = f.fWaehrung_Sek_ID = w.fID;
        if (mehr)
            mehr(f);
        f.GetPB()->Insert();
    }
    // The client's model complete for a new vendor (with adresseNation the nation of new addresses)
    // and the bank 32000 in bankNation; returns the bank.
    static int32_t stammLieferantVorbild(int32_t bankNation, int32_t adresseNation = 0)
    {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        // every area names its collective account
        const int32_t sammel = qktest::MandantTestDb::Insert<TBaseSachkonto>([](TBaseSachkonto& s) { s.SKtonr(QStringLiteral("3300")); })->fID;
        const auto bereich = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& b) {
            b.fCode = 1;
            b.fSammelkonto_ID = sammel;
        });
        const auto zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& z) { z.fCode = 1; });
        const auto gruppe = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& m) { m.fCode = 1; });
        v->SLieferantBereich_ID(bereich->fID);
        v->SLieferantZahlungsbed_ID(zb->fID);
        v->SLieferantZahlungsausgang_ID(gruppe->fID);
        // With 0 the nation in the model is left as it is.
        if (adresseNation != 0)
            v->SAdresseNation_ID(adresseNation);
        v->GetPB()->Update();
        // The update went through a separate record object, so the global model is loaded again.
        // It must exist by then: callers run CreateMandantVorbild() first.
        mandantVorbild->NeuLaden();
        TBank b;
        b.Init();
        b.fNation_ID = bankNation;
        // This is the bank code contained in the IBAN the vendor tests use: in AT41 32000
        // 06200098210 the five digits after the check digits name the bank.
        b.fCode = 32000;
        b.SBlz(QStringLiteral("32000"));
        b.GetPB()->Insert();
        return b.fID;
    }
    static int stammJahre()
    {
        return int(FMainFibuBJ::Buchungsjahre().size());
    }

    // Being a member, it is there before SetUp and outlives TearDown, which still queries it at
    // its end.
    TScriptedUiScope ui;
    // Owned by the fixture: created in SetUp and deleted by hand in TearDown, where its place in
    // the order matters.
    TfmMainFibu* main = nullptr;
};

// Both dialogs come out of the single call to MandantInitialisieren(). The handler of the company
// dialog is queued from within the year dialog's handler, before its OK, since that OK is what
// leads on to the second window.
TEST_F(StammdatenNeuerMandant, GetsItsFirstYearAndCompanyRecordAndIsThenOpened)
{
    FMainFibuBJ::EuroInit();
    const int32_t oesterreich = stammNation(QStringLiteral("A"), true);
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchungsjahrD*>(f);
        stammFokus(d->edVonDatum);
        EXPECT_TRUE(d->edVonDatum->isEnabled()) << "a first year starts where the user says";
        // OK without a start is refused and nothing is written
        ui.services.ExpectMessage(QStringLiteral("Von-Datum darf nicht leer sein!"), mrOk);
        stammOk();
        stammFokus(d->edVonDatum);
        stammTippe(QStringLiteral("01.04.2026"));
        // The fields are filled from the start typed: twelve months less a day give 31.03.2027,
        // six months less a day give 30.09.2026, and the day before the start is the closing date,
        // 31.03.2026.
        EXPECT_EQ(d->edBisDatum->text(), QStringLiteral("31.03.2027"));
        EXPECT_EQ(d->edHalbjahresdatumAFA->text(), QStringLiteral("30.09.2026"));
        EXPECT_EQ(d->edAbschlussdatum->text(), QStringLiteral("31.03.2026"));
        // the company dialog follows once the year is stored
        ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* ff) {
            auto* fd = static_cast<TfmFirmaD*>(ff);
            // Compares the first 19 characters, the length of the expected word, so that text
            // following it in the title does not matter.
            EXPECT_EQ(fd->windowTitle().left(19), QStringLiteral("Firmeneinstellungen"));
            stammFokus(fd->edName_1);
            stammTippe(QStringLiteral("Muster GmbH"));
            // the home country is required
            ui.services.ExpectMessage(QStringLiteral("Nation Inland darf nicht leer sein!"), mrOk);
            stammOk();
            stammFokus(fd->edNation);
            stammTippe(QStringLiteral("A"));
            // the company's country becomes the home country with its currency and the euro beside it
            EXPECT_EQ(fd->edInlandNation->text(), QStringLiteral("A"));
            // the first nation has no currency yet: the home currency is typed
            stammFokus(fd->edWaehrung_Primaer);
            stammTippe(QStringLiteral("EUR"));
            EXPECT_EQ(fd->lbWaehrung_Sekundaer->text(), QStringLiteral("EUR"));
            stammOk();
        });
        // Stores the year; the handler queued above runs before MandantInitialisieren() returns.
        stammOk();
    });
    // The same question is asked before and after, so the change from new to not new is shown to
    // come from the set-up.
    ASSERT_TRUE(FMainFibuInit::MandantIstNeu());
    EXPECT_TRUE(main->MandantInitialisieren());
    EXPECT_FALSE(FMainFibuInit::MandantIstNeu());
    EXPECT_FALSE(TransactionActive());

    ASSERT_NE(firmenStamm, nullptr);
    EXPECT_EQ(firmenStamm->fID, 0);
    EXPECT_EQ(firmenStamm->LName_1().trimmed(), QStringLiteral("Muster GmbH"));
    EXPECT_EQ(firmenStamm->fInlandNation_ID, oesterreich);
    EXPECT_EQ(firmenStamm->fNation_ID, oesterreich);
    const FMainFibuBJ::TBJ bj = FMainFibuBJ::Buchungsjahr(main->AktBuchungsjahr());
    EXPECT_EQ(bj.Von, QDate(2026, 4, 1));
    EXPECT_EQ(bj.Bis, QDate(2027, 3, 31));
    EXPECT_EQ(main->edBuchungsJahr->currentText(), QStringLiteral("01.04.2026 - 31.03.2027"));

}

// A client that received no standard data has no nation yet: its first one is entered from the
// company's nation field (F4 opens the nation list, Insert a new nation) and the set-up completes.
TEST_F(StammdatenNeuerMandant, AFirstNationIsEnteredFromTheCompanysNationField)
{
    FMainFibuBJ::EuroInit();
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchungsjahrD*>(f);
        stammFokus(d->edVonDatum);
        stammTippe(QStringLiteral("01.01.2026"));
        // Four windows lie on top of one another here: year, company, nation list, new nation.
        // Each handler queues the next window before pressing the key that opens it.
        ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* ff) {
            auto* fd = static_cast<TfmFirmaD*>(ff);
            stammFokus(fd->edName_1);
            stammTippe(QStringLiteral("Muster GmbH"));
            stammFokus(fd->edNation);
            ui.services.ExpectModal(QStringLiteral("fmNationB"), [&](TFormBase* bf) {
                auto* b = static_cast<TfmNationB*>(bf);
                EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
                ui.services.ExpectModal(QStringLiteral("fmNationD"), [&](TFormBase* df) {
                    auto* nd = static_cast<TfmNationD*>(df);
                    nd->activateWindow();
                    QApplication::setActiveWindow(nd);
                    QApplication::processEvents();
                    // These keys go directly to the named fields rather than through the focus.
                    // The Tab leaves the code field before F12 confirms the form.
                    QTest::keyClicks(nd->edBezeichnung, QStringLiteral("Österreich"));
                    QTest::keyClicks(nd->edCode, QStringLiteral("A"));
                    QTest::keyClick(nd->edCode, Qt::Key_Tab);
                    QTest::keyClick(nd->edCode, Qt::Key_F12);
                });
                QApplication::setActiveWindow(b->window());
                // Returns after the nation form has been closed again, so the list can be checked
                // for its new row directly afterwards.
                QTest::keyClick(b->lvData, Qt::Key_Insert);
                QApplication::processEvents();
                ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
                // Return takes over the current row, so the new row is made current first. The
                // list closes and the code appears in the company's nation field.
                b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
                QTest::keyClick(b->lvData, Qt::Key_Return);
            });
            QTest::keyClick(fd->edNation, Qt::Key_F4);
            EXPECT_EQ(fd->edNation->text(), QStringLiteral("A"));
            EXPECT_EQ(fd->edInlandNation->text(), QStringLiteral("A")) << "the company's country becomes the home country";
            // the first nation has no currency yet: the home currency is typed
            stammFokus(fd->edWaehrung_Primaer);
            stammTippe(QStringLiteral("EUR"));
            stammFokus(fd->edName_1);
            stammOk();
        });
        stammOk();
    });
    EXPECT_TRUE(main->MandantInitialisieren());
    ASSERT_NE(firmenStamm, nullptr);
    EXPECT_EQ(firmenStamm->LName_1().trimmed(), QStringLiteral("Muster GmbH"));
    // The table was empty before, so its first record is the nation entered through the dialogs,
    // and the company must refer to its id.
    TBaseNation n;
    n.GetPB()->SetStatusFilter({9});
    n.GetPB()->First();
    ASSERT_EQ(n.GetPB()->status(), 0);
    EXPECT_EQ(n.LCode().trimmed(), QStringLiteral("A"));
    EXPECT_EQ(firmenStamm->fInlandNation_ID, n.fID);
    EXPECT_EQ(firmenStamm->fNation_ID, n.fID);
}

TEST_F(StammdatenNeuerMandant, CancelledDialogsLeaveTheClientUnusedAndUnchanged)
{
    FMainFibuBJ::EuroInit();
    // Cancelling the year ends the set-up at once: no company dialog is queued, and no year may be
    // in the list.
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [&](TFormBase* f) { stammAbbrechen(static_cast<TFormCustomDetail*>(f)); });
    EXPECT_FALSE(main->MandantInitialisieren());
    EXPECT_EQ(stammJahre(), 0);

    // With a year stored directly, the second attempt gets past the year dialog and stops at the
    // company dialog.
    stammJahr(QDate(2026, 1, 1), QDate(2026, 12, 31));
    stammNation(QStringLiteral("A"), true);
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmFirmaD*>(f);
        stammFokus(d->edInlandNation);
        stammTippe(QStringLiteral("A"));
        stammFokus(d->edNation);
        stammTippe(QStringLiteral("D"));
        // a company abroad is kept only when the user confirms it
        ui.services.ExpectMessage(QStringLiteral("Trotzdem speichern?"), mrNo);
        stammOk();
        // Answering no keeps the dialog open, so it has to be cancelled for the call below to
        // return.
        stammAbbrechen(d);
    });
    EXPECT_FALSE(main->MandantInitialisieren());
    EXPECT_TRUE(FMainFibuInit::MandantIstNeu());
    EXPECT_FALSE(TransactionActive());
}

// The checks of a new year behind existing ones; the start is fixed to the day after the
// latest year, as the menu's caller passes it.
TEST_F(StammdatenNeuerMandant, NewYearChecksRefuseWhatWouldBreakTheYears)
{
    stammJahr(QDate(2021, 1, 1), QDate(2021, 12, 31));
    // One attempt at a new year. A valid von is handed to the dialog as a locked start; with an
    // invalid one the field is free and vonText is typed. The end and the half-year date are typed
    // in both cases.
    struct Fall {
        const char* name;
        QDate von; // fixed start; invalid: typed as below
        const char* vonText;
        const char* bis;
        const char* halbjahr;
        const char* meldung; // null: accepted
    };
    // The year 2021 is stored beforehand. The first case runs from 01.01.2022 to 31.01.2023 and so
    // touches 13 calendar months; the sixth is one day too long. The accepted case must stay last:
    // once 2022 is stored, the cases before it would collide with that year and be refused for
    // another reason.
    const Fall faelle[] = {
        {"13 calendar months counted", QDate(2022, 1, 1), nullptr, "31.01.2023", "30.06.2022",
         "Buchungsjahr darf nicht länger als 12 Monate sein!"},
        {"empty half-year date", QDate(2022, 1, 1), nullptr, "31.12.2022", "", "Ungültige Datumseingabe"},
        {"half-year date after the end", QDate(2022, 1, 1), nullptr, "31.12.2022", "15.01.2023", "Ungültige Datumseingabe"},
        {"mid-month start behind a previous year", QDate(), "15.01.2022", "31.12.2022", "30.06.2022", "Vorjahr"},
        {"overlapping the stored year", QDate(), "01.12.2021", "30.11.2022", "30.06.2022", "überschneidet"},
        {"a year and a day", QDate(2022, 1, 1), nullptr, "01.01.2023", "30.06.2022",
         "Buchungsjahr darf nicht länger als 12 Monate sein!"},
        {"twelve months", QDate(2022, 1, 1), nullptr, "31.12.2022", "30.06.2022", nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [&](TFormBase* form) {
            auto* d = static_cast<TfmBuchungsjahrD*>(form);
            if (!f.von.isValid()) {
                // A start that can be edited must not come with a locked date.
                EXPECT_FALSE(d->edVonDatum->isEnabled() && d->LockedVonDatum.isValid());
                stammFokus(d->edVonDatum);
                stammTippe(QString::fromLatin1(f.vonText));
            } else {
                EXPECT_FALSE(d->edVonDatum->isEnabled());
                EXPECT_EQ(d->edVonDatum->text(), f.von.toString(QStringLiteral("dd.MM.yyyy")));
            }
            // The end and the half-year date are typed after the start because the start fills
            // both with suggestions, which would otherwise replace what was typed.
            stammFokus(d->edBisDatum);
            stammTippe(QString::fromLatin1(f.bis));
            stammFokus(d->edHalbjahresdatumAFA);
            stammTippe(QString::fromUtf8(f.halbjahr));
            // A refused year leaves the dialog open, so the handler cancels it; an accepted one
            // closes with OK.
            if (f.meldung) {
                ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
                stammOk();
                stammAbbrechen(d);
            } else {
                stammOk();
            }
        });
        const int vorher = stammJahre();
        // The id 0 asks for a new year, and an invalid date leaves its start open. The result must
        // be true just for the case without a message, and the number of years must grow by one
        // then and stay the same otherwise.
        const bool ok = BuchungsjahrDetailZeigen(0, f.von, false, false);
        EXPECT_EQ(ok, f.meldung == nullptr);
        EXPECT_EQ(stammJahre(), vorher + (ok ? 1 : 0));
        EXPECT_FALSE(TransactionActive());
    }
}

// With half-yearly depreciation the half-year date is no longer entered but follows the end of the
// year. For a start on 01.07.2025 it shows 30.06.2026 rather than a date six months on, and
// shortening the year to 31.05.2026 moves it along. The stored record has to agree with the
// fields.
TEST_F(StammdatenNeuerMandant, HalfYearlyDepreciationTiesTheHalfYearDateToTheEnd)
{
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmBuchungsjahrD*>(form);
        stammFokus(d->edVonDatum);
        stammTippe(QStringLiteral("01.07.2025"));
        d->cbHalbjaehrig->click();
        EXPECT_FALSE(d->edHalbjahresdatumAFA->isEnabled());
        EXPECT_EQ(d->edHalbjahresdatumAFA->text(), QStringLiteral("30.06.2026"));
        stammFokus(d->edBisDatum);
        stammTippe(QStringLiteral("31.05.2026"));
        EXPECT_EQ(d->edHalbjahresdatumAFA->text(), QStringLiteral("31.05.2026"));
        stammOk();
    });
    ASSERT_TRUE(BuchungsjahrDetailZeigen(0, QDate(), false, false));
    TBaseBuchungsjahr r;
    r.GetPB()->SetStatusFilter({9});
    r.GetPB()->First();
    ASSERT_EQ(r.GetPB()->status(), 0);
    EXPECT_EQ(r.LAfaModus_Nr(), amHalbjaehrig);
    EXPECT_EQ(r.LHalbjahresdatum().ToDate(), QDate(2026, 5, 31));
    EXPECT_EQ(r.LBis_Datum().ToDate(), QDate(2026, 5, 31));
}

// From the menu the company record is changed; the kind of books and the home currency stay.
// The settings of an existing client are kept: what the dialog does not show keeps its stored
// value, and the subsequent-settlement data are required.
TEST_F(StammdatenNeuerMandant, MenuChangesTheCompanyButNotItsCurrencyOrKindOfBooks)
{
    FMainFibuBJ::EuroInit();
    const int32_t oesterreich = stammNation(QStringLiteral("A"), true);
    const int32_t schweiz = stammNation(QStringLiteral("CH"), false);
    {
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({9});
        w.GetPB()->First();
        TFirma f;
        f.Init();
        f.fID = 0;
        f.SName_1(QStringLiteral("Alt"));
        f.fNation_ID = oesterreich;
        f.fInlandNation_ID = oesterreich;
        f.fWaehrung_Pri_ID = w.fID;
        f.fWaehrung_Sek_ID = w.fID;
        f.GetPB()->Insert();
    }
    // Maps the account numbers typed in the dialog to the ids that the stored settings are
    // compared with.
    QMap<QString, int32_t> konten;
    for (const char* nr : {"2000", "3000", "5000", "4000"}) {
        TSachkonto sk;
        sk.Init();
        sk.SKtonr(QString::fromLatin1(nr));
        sk.SBezeichnung(QStringLiteral("Konto ") + QString::fromLatin1(nr));
        sk.SArt_Nr(saBestand);
        sk.GetPB()->Insert();
        konten[QString::fromLatin1(nr)] = sk.fID;
    }
    TBaseBelegart opz;
    opz.Init();
    opz.fCode = 77;
    opz.SBezeichnung(QStringLiteral("OPZ"));
    opz.GetPB()->Insert();
    // Another program wrote a setting this dialog does not show after the client was opened.
    {
        auto div = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        div->SExportPfadNachFibu(QStringLiteral("/daten/export"));
        div->GetPB()->Update();
    }
    // The command is taken from the table the menu uses, so the test also covers that the
    // program's start has registered it.
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miStammdatenFirmendatenFirmenstamm"));
    ASSERT_TRUE(befehl);
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmFirmaD*>(f);
        // On this way into the dialog the data for the subsequent settlement are checked; the
        // first set-up of a client got through without them.
        EXPECT_TRUE(d->FCheckOPZ);
        EXPECT_EQ(d->edName_1->text().trimmed(), QStringLiteral("Alt"));
        EXPECT_FALSE(d->edWaehrung_Primaer->isEnabled());
        EXPECT_FALSE(d->cbEinAus_Modus->isEnabled());
        stammFokus(d->edName_1);
        stammTippe(QStringLiteral("Neu AG"));
        stammFokus(d->edInlandNation);
        stammTippe(QStringLiteral("CH"));
        EXPECT_EQ(d->edWaehrung_Primaer->text(), QStringLiteral("EUR")) << "a stored home currency stays";
        // The checks stop at the first empty field: the document type is reported first, and the
        // account once the type is filled in. That is why one message is queued per OK.
        ui.services.ExpectMessage(QStringLiteral("Belegart für nachträglichen OP-Ausgleich darf nicht leer sein!"), mrOk);
        stammOk();
        stammFokus(d->edOPZusBelegart);
        // Typed in small letters although the document type is stored as "OPZ"; it must be found
        // all the same.
        stammTippe(QStringLiteral("opz"));
        ui.services.ExpectMessage(QStringLiteral("Konto für nachträglichen OP-Ausgleich darf nicht leer sein!"), mrOk);
        stammOk();
        stammFokus(d->edOPZusKonto);
        stammTippe(QStringLiteral("2000"));
        // profit-centre accounting shows its default profit centre at once
        EXPECT_TRUE(d->edDefProfitcenter->isHidden());
        d->cbProfitcenterAktiv->click();
        EXPECT_FALSE(d->edDefProfitcenter->isHidden());
        // both down-payment transfers need both their accounts
        d->cbAkontoRechUmbuchung->click();
        d->cbAkontoRechUmbuchungLief->click();
        stammFokus(d->edAkontoRechUmbAufwKto);
        stammTippe(QStringLiteral("5000"));
        ui.services.ExpectMessage(QStringLiteral("Umbuchungskonto darf nicht leer sein!"), mrOk);
        stammOk();
        // The refusal brings the page with the empty account to the front, so the user sees the
        // field concerned.
        EXPECT_EQ(d->pcFirma->tabText(d->pcFirma->currentIndex()), QStringLiteral("Konto"));
        // Fills the three accounts still open: 3000 and 2000 for the balance sheet side, 4000 for
        // revenue. The fourth, 5000, was typed above.
        for (auto [e, nr] : {std::pair {d->edAkontoRechUmbPassivKto, "3000"}, std::pair {d->edAkontoRechUmbErtrKto, "4000"},
                             std::pair {d->edAkontoRechUmbAktivKto, "2000"}}) {
            stammFokus(e);
            stammTippe(QString::fromLatin1(nr));
        }
        // a number that names no account is refused, not silently replaced by the stored one
        stammFokus(d->edGuV_Konto);
        stammTippe(QStringLiteral("9999"));
        ui.services.ExpectMessage(QStringLiteral("Sachkonto \"9999\" ist nicht vorhanden!"), mrOk);
        stammOk();
        EXPECT_EQ(d->pcFirma->tabText(d->pcFirma->currentIndex()), QStringLiteral("Konto"));
        EXPECT_EQ(QApplication::focusWidget(), d->edGuV_Konto);
        stammFokus(d->edGuV_Konto);
        stammTippe(QStringLiteral("5000"));
        stammOk();
    });
    befehl(main);
    TFirma f;
    // A new record object reads the table, so the comparison does not rest on what the dialog held
    // in memory.
    f.SetKeyID(0);
    f.GetPB()->Get(5);
    EXPECT_EQ(f.LName_1().trimmed(), QStringLiteral("Neu AG"));
    EXPECT_EQ(f.fInlandNation_ID, schweiz);
    // Changing the home country to CH must not carry the company's own country along.
    EXPECT_EQ(f.fNation_ID, oesterreich);
    EXPECT_EQ(int32_t(f.fOPZusBelegart_ID), int32_t(opz.fID));
    EXPECT_EQ(int32_t(f.fOPZusKonto_ID), konten["2000"]);
    EXPECT_EQ(int32_t(f.fGuV_Konto_ID), konten["5000"]);
    ASSERT_NE(firmenStamm, nullptr);
    EXPECT_EQ(firmenStamm->LName_1().trimmed(), QStringLiteral("Neu AG"));
    {
        // The export path was written behind the program's back. Finding it here shows that saving
        // did not put back the whole settings record from the copy loaded when the client was
        // opened.
        auto div = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        EXPECT_EQ(div->LExportPfadNachFibu(), QStringLiteral("/daten/export")) << "a setting the dialog does not show is kept";
        EXPECT_TRUE(div->LProfitcenterAktiv());
        auto div2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        EXPECT_TRUE(div2->GetAkontoRechUmbuchung());
        EXPECT_EQ(div2->GetAkontoRechUmbAufwKto_ID(), konten["5000"]);
        EXPECT_EQ(div2->GetAkontoRechUmbErtrKto_ID(), konten["4000"]);
    }
    EXPECT_TRUE(MandantDivEinstellung->LProfitcenterAktiv()) << "the client's copy follows";

    // Unticking the customers' transfer clears its two accounts and keeps the vendors'.
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmFirmaD*>(form);
        EXPECT_EQ(d->edOPZusBelegart->text(), QStringLiteral("OPZ"));
        EXPECT_EQ(d->edAkontoRechUmbPassivKto->text(), QStringLiteral("3000"));
        d->cbAkontoRechUmbuchung->click();
        stammFokus(d->edName_1);
        stammOk();
    });
    befehl(main);
    auto div2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    EXPECT_FALSE(div2->GetAkontoRechUmbuchung());
    EXPECT_EQ(div2->GetAkontoRechUmbAufwKto_ID(), 0);
    EXPECT_EQ(div2->GetAkontoRechUmbPassivKto_ID(), 0);
    EXPECT_TRUE(div2->GetAkontoRechUmbuchungLief());
    EXPECT_EQ(div2->GetAkontoRechUmbAktivKto_ID(), konten["2000"]);
}

// A user who is no administrator sees only that a PDF password is stored, and saving keeps it.
TEST_F(StammdatenNeuerMandant, PdfPasswordIsHiddenFromOtherUsersAndKept)
{
    FMainFibuBJ::EuroInit();
    const int32_t oesterreich = stammNation(QStringLiteral("A"), true);
    {
        stammFirma(oesterreich);
        auto div2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        div2->SPDF_Passwort(QStringLiteral("Geheim1"));
        div2->GetPB()->Update();
        // The password was written through another record object, so the program's copy is brought
        // up to date before the dialog opens.
        einstellung2NeuLesen();
    }
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmFirmaD*>(form);
        EXPECT_FALSE(d->edPDFPasswort->isEnabled());
        // Three stars stand for a password of seven characters, so not even its length is shown.
        EXPECT_EQ(d->edPDFPasswort->text(), QStringLiteral("***"));
        EXPECT_FALSE(d->cbOPBLog->isEnabled());
        stammFokus(d->edName_1);
        stammOk();
    });
    EXPECT_EQ(TfmFirmaD::Zeigen(dmChange, false), int(mrOk));
    EXPECT_FALSE(TransactionActive());
    auto div2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    // Saving must not write the stars back as the new password.
    EXPECT_EQ(div2->LPDF_Passwort(), QStringLiteral("Geheim1"));

    // In the read-only mode OK saves nothing and is not reported as confirmed.
    glbReadOnlyMode = true;
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmFirmaD*>(form);
        EXPECT_FALSE(d->nbOk->isEnabled());
        stammFokus(d->edName_1);
        stammTippe(QStringLiteral("Geaendert"));
        // F12 is pressed although the OK button is disabled, because the key could otherwise be a
        // second way to save.
        stammOk();
    });
    const int ergebnis = TfmFirmaD::Zeigen(dmChange, false);
    // The flag is global, so it is cleared right after the dialog closes and before the checks.
    glbReadOnlyMode = false;
    EXPECT_EQ(ergebnis, int(mrCancel));
    TFirma f;
    f.SetKeyID(0);
    f.GetPB()->Get(5);
    EXPECT_NE(f.LName_1().trimmed(), QStringLiteral("Geaendert"));
}

// The company dialog of the menu carries the archive link of the company record, freed with it.
TEST_F(StammdatenNeuerMandant, TheCompanyDialogCarriesTheArchiveLinkOfTheCompany)
{
    FMainFibuBJ::EuroInit();
    stammFirma(stammNation(QStringLiteral("A"), true));
    // Has to exist before the dialog opens, since it records the button, the data source and the
    // link the dialog passes on.
    stammtest::BelegarchivSpion spion;
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miStammdatenFirmendatenFirmenstamm"));
    ASSERT_TRUE(befehl);
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmFirmaD*>(form);
        // A fatal check, as the button is dereferenced further down. It ends the handler, not the
        // test.
        ASSERT_NE(d->nbBelegarchiv, nullptr);
        EXPECT_EQ(spion.knopf, d->nbBelegarchiv);
        EXPECT_EQ(spion.detailDaten, d->dsDataSource);
        EXPECT_FALSE(spion.fuerDetail.isNull());
        // isVisibleTo() asks whether the button would show within the dialog, independent of
        // whether the dialog itself is on the screen.
        EXPECT_TRUE(d->nbBelegarchiv->isVisibleTo(d));
        stammAbbrechen(d);
    });
    befehl(main);
    EXPECT_TRUE(spion.fuerDetail.isNull()) << "freed with the dialog";
    EXPECT_FALSE(TransactionActive());
}

// A credential stored under another installation's key still lets the dialog open; it shows as
// stored and stays as it was when the record is saved.
TEST_F(StammdatenNeuerMandant, ACredentialOfAnotherKeyKeepsTheDialogOpenAndStaysStored)
{
    FMainFibuBJ::EuroInit();
    const int32_t oesterreich = stammNation(QStringLiteral("A"), true);
    // Two key files are used: the one named here, under which both passwords are stored, and
    // another one in a different folder that is active while the dialog is open.
    const QString eigener = tmp.file(QStringLiteral("Prog/")) + DGeheimnis::SchluesselDateiName();
    DGeheimnis::SetSchluesselDatei(eigener);
    {
        stammFirma(oesterreich);
        auto div2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        div2->SPDF_Passwort(QStringLiteral("Geheim1"));
        div2->GetPB()->Update();
        auto div = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        div->SMandantPasswort(QStringLiteral("Mandant1"));
        div->GetPB()->Update();
        einstellung2NeuLesen();
    }
    // From here on the stored passwords belong to a key other than the active one.
    DGeheimnis::SetSchluesselDatei(tmp.file(QStringLiteral("andere/Prog/")) + DGeheimnis::SchluesselDateiName());
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmFirmaD*>(form);
        // The two fields differ: the PDF password shows as stored, whereas the client password
        // appears empty. The empty field must not be saved over the stored value either.
        EXPECT_EQ(d->edPDFPasswort->text(), QStringLiteral("***"));
        EXPECT_EQ(d->edMandantPasswort->text(), QString());
        stammFokus(d->edName_1);
        stammOk();
    });
    EXPECT_EQ(TfmFirmaD::Zeigen(dmChange, false), int(mrOk));
    EXPECT_FALSE(TransactionActive());
    // The first key is needed again to read the stored values; under the other one the comparison
    // could not be made.
    DGeheimnis::SetSchluesselDatei(eigener);
    EXPECT_EQ(TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LPDF_Passwort(), QStringLiteral("Geheim1"));
    EXPECT_EQ(TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>()->LMandantPasswort(), QStringLiteral("Mandant1"));
    DGeheimnis::SetSchluesselDatei(QString());
}

// The main window's commands: a new year behind the latest one, and the document-date lock of
// the user's year, in which only the lock can change.
TEST_F(StammdatenNeuerMandant, MenuCreatesTheNextYearAndSetsTheDocumentDateLock)
{
    stammJahr(QDate(2021, 1, 1), QDate(2021, 12, 31));
    {
        // A company record with nothing but its id is enough here: together with the stored year
        // it lets MandantInitialisieren() finish without a dialog.
        TBaseFirma f;
        f.Init();
        f.fID = 0;
        f.GetPB()->Insert();
    }
    ASSERT_TRUE(main->MandantInitialisieren());
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchungsjahrD*>(f);
        EXPECT_FALSE(d->edVonDatum->isEnabled());
        EXPECT_EQ(d->edVonDatum->text(), QStringLiteral("01.01.2022"));
        EXPECT_EQ(d->edBisDatum->text(), QStringLiteral("31.12.2022"));
        EXPECT_EQ(d->edHalbjahresdatumAFA->text(), QStringLiteral("30.06.2022"));
        EXPECT_EQ(d->edAbschlussdatum->text(), QStringLiteral("31.12.2021"));
        // The start is locked, so the focus goes to the end field, from where F12 reaches the
        // form. The suggested values are accepted unchanged.
        stammFokus(d->edBisDatum);
        stammOk();
    });
    main->Aktion(QStringLiteral("acBuchungsjahrNeu"))->trigger();
    EXPECT_EQ(stammJahre(), 2);
    EXPECT_FALSE(TransactionActive());
    // The command for the latest year has to name the new one, which shows that the window's list
    // was refreshed.
    EXPECT_EQ(main->Aktion(QStringLiteral("acBJWechselJuengstes"))->text(), QStringLiteral("2022"));

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchungsjahrD*>(f);
        // The casts give the list one common element type; with the differing pointer types of the
        // controls it could not be deduced.
        for (QWidget* w : {static_cast<QWidget*>(d->edVonDatum), static_cast<QWidget*>(d->edBisDatum),
                           static_cast<QWidget*>(d->edHalbjahresdatumAFA), static_cast<QWidget*>(d->cbGanzjaehrig)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        stammFokus(d->edBelegdatumssperre);
        // The lock must lie within the year. The user's year is still 2021, so 15.01.2020 is
        // refused and 30.09.2021 is accepted.
        stammTippe(QStringLiteral("15.01.2020"));
        ui.services.ExpectMessage(QStringLiteral("Ungültige Datumseingabe"), mrOk);
        stammOk();
        stammFokus(d->edBelegdatumssperre);
        stammTippe(QStringLiteral("30.09.2021"));
        stammOk();
    });
    // the user's year in memory is the one bookings are checked against
    TBuchungsjahr aktJahr;
    aktJahr.SetKeyID(main->AktBuchungsjahr());
    aktJahr.GetPB()->Get(5);
    // The global pointer is turned to the local record just for the command and put back at once,
    // as it would dangle when aktJahr goes out of scope.
    TBuchungsjahr* vorher = AktBuchungsJahr;
    AktBuchungsJahr = &aktJahr;
    main->Aktion(QStringLiteral("acBJBelegdatumssperre"))->trigger();
    AktBuchungsJahr = vorher;
    EXPECT_EQ(aktJahr.LBelegdatum_Sperre().ToDate(), QDate(2021, 9, 30));
    const FMainFibuBJ::TBJ akt = FMainFibuBJ::Buchungsjahr(main->AktBuchungsjahr());
    // The lock must have reached the table as well as the record in memory, while the end of the
    // year is unchanged.
    TBaseBuchungsjahr r;
    r.SetKeyID(akt.ID);
    r.GetPB()->Get(5);
    EXPECT_EQ(r.LBelegdatum_Sperre().ToDate(), QDate(2021, 9, 30));
    EXPECT_EQ(r.LBis_Datum().ToDate(), QDate(2021, 12, 31));
}

// A client kept in a currency outside the euro is asked about the euro as its second currency;
// cancelling the question saves nothing and keeps the dialog open.
TEST_F(StammdatenNeuerMandant, NonEuroClientIsAskedAboutTheEuroAsSecondCurrency)
{
    FMainFibuBJ::EuroInit();
    int32_t eur = 0;
    {
        // Read before CHF is added, so that the first currency found is the euro from EuroInit().
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({9});
        w.GetPB()->First();
        eur = w.fID;
    }
    TBaseWaehrung chf;
    chf.Init();
    chf.SBezeichnung(QStringLiteral("CHF"));
    chf.fEU_Waehrung = false;
    chf.GetPB()->Insert();
    TBaseNation ch;
    ch.Init();
    ch.SCode(QStringLiteral("CH"));
    ch.SISO_Code(QStringLiteral("CH"));
    ch.SBezeichnung(QStringLiteral("Schweiz"));
    ch.fWaehrung_ID = chf.fID;
    ch.GetPB()->Insert();
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmFirmaD*>(f);
        stammFokus(d->edNation);
        stammTippe(QStringLiteral("CH"));
        EXPECT_EQ(d->edWaehrung_Primaer->text(), QStringLiteral("CHF"));
        EXPECT_EQ(d->lbWaehrung_Sekundaer->text(), QStringLiteral("CHF"));
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie den Mandanten mit der zweiten Inlandswährung EUR anlegen?"), mrCancel);
        stammOk();
        EXPECT_TRUE(d->isVisible()) << "cancelled question keeps the dialog open";
        {
            // Looks for the company record while the dialog is still open. A status other than 0
            // means that it was not found, so the cancelled question has stored nothing.
            TBaseFirma gespeichert;
            gespeichert.SetKeyID(0);
            gespeichert.GetPB()->SetStatusFilter({4});
            gespeichert.GetPB()->Get(5);
            EXPECT_NE(gespeichert.GetPB()->status(), 0) << "nothing saved";
        }
        // The same question comes again at the second OK; answered with yes, it makes the euro the
        // second currency.
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie den Mandanten mit der zweiten Inlandswährung EUR anlegen?"), mrYes);
        stammFokus(d->edName_1);
        stammOk();
    });
    // Goes through the hook that the program's start has filled instead of calling the dialog
    // class, and so covers the hook too.
    EXPECT_EQ(DatenbankenHooks().FirmaDialog(int(dmNewAndGoBack)), int(mrOk));
    TFirma f;
    f.SetKeyID(0);
    f.GetPB()->Get(5);
    EXPECT_EQ(f.fWaehrung_Pri_ID, chf.fID);
    EXPECT_EQ(f.fWaehrung_Sek_ID, eur);
    EXPECT_EQ(f.fInlandNation_ID, ch.fID);
}

// Works on dates alone, without a database. Twelve months are measured from the start day:
// 15.01.2022 to 14.01.2023 is allowed although it touches 13 calendar months. From 29.02.2024 the
// last permitted end is 28.02.2025, as 01.03.2025 is already too late. A year of one day is
// allowed, an end before the start is not.
TEST(StammdatenBuchungsjahrregeln, AYearSpansAtMostTwelveMonthsCounted)
{
    EXPECT_TRUE(BJRegeln::LaengeErlaubt(QDate(2022, 1, 1), QDate(2022, 12, 31)));
    EXPECT_TRUE(BJRegeln::LaengeErlaubt(QDate(2022, 1, 15), QDate(2023, 1, 14)));
    EXPECT_FALSE(BJRegeln::LaengeErlaubt(QDate(2022, 1, 1), QDate(2023, 1, 1)));
    EXPECT_TRUE(BJRegeln::LaengeErlaubt(QDate(2024, 2, 29), QDate(2025, 2, 28)));
    EXPECT_FALSE(BJRegeln::LaengeErlaubt(QDate(2024, 2, 29), QDate(2025, 3, 1)));
    EXPECT_TRUE(BJRegeln::LaengeErlaubt(QDate(2022, 3, 15), QDate(2022, 3, 15)));
    EXPECT_FALSE(BJRegeln::LaengeErlaubt(QDate(2022, 3, 15), QDate(2022, 3, 14)));
    EXPECT_FALSE(BJRegeln::LaengeErlaubt(QDate(2022, 1, 1), QDate(2023, 2, 1)));
    EXPECT_FALSE(BJRegeln::LaengeErlaubt(QDate(2022, 1, 1), QDate(2023, 1, 31)));
    // The suggested end is the last day of a month even for a start within one: 15.03.2021 gives
    // 28.02.2022, not 14.03.2022.
    EXPECT_EQ(TfmBuchungsjahrD::BisVorschlag(QDate(2021, 3, 15)), QDate(2022, 2, 28));
    EXPECT_EQ(TfmBuchungsjahrD::HalbjahrVorschlag(QDate(2022, 1, 1)), QDate(2022, 6, 30));
    EXPECT_EQ(TfmBuchungsjahrD::AbschlussVorschlag(QDate(2022, 1, 1)), QDate(2021, 12, 31));
}

} // namespace

namespace {

// The contractor-liability set-up from the company master: the document type on its own, the
// vendor only once the client's model for new vendors is complete, an existing bank reused.
TEST_F(StammdatenNeuerMandant, ContractorLiabilitySetUpCreatesWhatIsMissing)
{
    FMainFibuBJ::EuroInit();
    // Every client table knows its record class, as after the client's opening.
    for (const TRecordClassInfo* cls : DMandantBaseClasses())
        cls->GetTable();
    const int32_t oesterreich = stammNation(QStringLiteral("A"), true);
    {
        stammFirma(oesterreich);
        TBaseSprache s;
        s.Init();
        s.SSprache(QStringLiteral("D"));
        s.SBezeichnung(QStringLiteral("Deutsch"));
        s.GetPB()->Insert();
    }
    CreateMandantVorbild();
    // Counts the records of the table belonging to the type passed in. The argument is a fresh
    // record taken by value, so setting its filter and walking the table affects no other object.
    const auto zaehle = [](auto muster) {
        int n = 0;
        muster.GetPB()->SetStatusFilter({4, 9});
        for (muster.GetPB()->First(); muster.GetPB()->status() == 0; muster.GetPB()->Next())
            ++n;
        return n;
    };
    // The model lacks everything: only the document type is made, the vendor waits.
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmFirmaD*>(form);
        EXPECT_TRUE(d->nbGKKAutomatisch->isEnabled());
        // The three names are the areas the model still lacks. After the message the form for the
        // model opens; it is closed without being filled in, so no vendor can be made.
        ui.services.ExpectMessage(QStringLiteral("Bitte die fehlenden Pflichtfelder:\r\nBereich\r\nZahlungsbedingung\r\nZahlgruppe\r\nausfüllen."), mrOk);
        ui.services.ExpectModal(QStringLiteral("fmMandantVorbildAdresseD"), [](TFormBase* v) { v->close(); });
        d->nbGKKAutomatisch->click();
        EXPECT_EQ(d->edGkkBelegart->text(), QStringLiteral("GKK"));
        EXPECT_TRUE(d->edGkkLieferant->text().isEmpty());
        // The dialog is cancelled, yet the document type and its entry in the company record are
        // expected below: the button has saved them by itself.
        d->nbCancel->click();
    });
    TfmFirmaD::Zeigen(dmChange, false);
    TBaseBelegart gkk;
    gkk.SetKeyMatchcode(QStringLiteral("GKK"));
    gkk.GetPB()->SetStatusFilter({4});
    gkk.GetPB()->Get(5);
    ASSERT_EQ(gkk.GetPB()->status(), 0);
    EXPECT_EQ(gkk.LOP_Bearbeitung_Nr(), opAusgleich);
    {
        TFirma f;
        f.SetKeyID(0);
        f.GetPB()->Get(5);
        EXPECT_EQ(int32_t(f.fGKKBelegart_ID), int32_t(gkk.fID)) << "the company master was saved";
        EXPECT_EQ(int32_t(f.fGKKLieferant_ID), 0);
    }

    // The model complete and the bank there: one vendor, the address numbered as it, no second bank.
    stammLieferantVorbild(oesterreich);
    QString ktonr;
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmFirmaD*>(form);
        d->nbGKKAutomatisch->click();
        // Kept outside the handler because the vendor is looked up by this number after the dialog
        // has gone.
        ktonr = d->edGkkLieferant->text();
        EXPECT_FALSE(ktonr.isEmpty());
        EXPECT_FALSE(d->nbGKKAutomatisch->isEnabled()) << "both fields filled";
        d->nbCancel->click();
    });
    TfmFirmaD::Zeigen(dmChange, false);
    // The first run had already made the document type, and the helper had stored the bank. One of
    // each shows that the second run reused them.
    EXPECT_EQ(zaehle(TBaseBelegart()), 1);
    EXPECT_EQ(zaehle(TBaseBank()), 1);
    TBaseLieferant l;
    l.SetKeyKtonr(ktonr);
    l.GetPB()->SetStatusFilter({4});
    l.GetPB()->Get(5);
    ASSERT_EQ(l.GetPB()->status(), 0);
    TBaseAdresse a;
    // From the vendor record the test follows fAdresse_ID to the address and fAdresse_Bank_ID to
    // the bank details, which in turn must point to the same address.
    a.SetKeyID(l.fAdresse_ID);
    a.GetPB()->Get(5);
    EXPECT_EQ(a.LMatchcode().trimmed(), QStringLiteral("DLZAGH"));
    EXPECT_EQ(a.LNummer().trimmed(), ktonr);
    EXPECT_EQ(a.LPlz().trimmed(), QStringLiteral("1100"));
    TBaseAdresseBank ab;
    ab.SetKeyID(l.fAdresse_Bank_ID);
    ab.GetPB()->Get(5);
    ASSERT_EQ(ab.GetPB()->status(), 0);
    EXPECT_EQ(ab.LBankkonto(), QStringLiteral(" AT413200006200098210"));
    EXPECT_EQ(int32_t(ab.fAdresse_ID), int32_t(a.fID));
    TFirma f;
    f.SetKeyID(0);
    f.GetPB()->Get(5);
    // The company record names the vendor by its address id, so it is compared with fAdresse_ID.
    EXPECT_EQ(int32_t(f.fGKKLieferant_ID), int32_t(l.fAdresse_ID));
    FreeMandantVorbild();
}

// A vendor the program creates takes the VAT nation it is given; given none, the model's stays.
TEST_F(StammdatenNeuerMandant, ACreatedVendorWithoutNationKeepsTheModelsVatNation)
{
    FMainFibuBJ::EuroInit();
    for (const TRecordClassInfo* cls : DMandantBaseClasses())
        cls->GetTable();
    const int32_t oesterreich = stammNation(QStringLiteral("A"), true);
    const int32_t deutschland = stammNation(QStringLiteral("D"), true);
    stammFirma(oesterreich);
    CreateMandantVorbild();
    const int32_t bankID = stammLieferantVorbild(oesterreich, deutschland);
    // The model says D. With 0 given, D must remain; with Austria given, Austria must replace it.
    // The address itself lies in Austria in both cases, so the first case also shows that its
    // nation is not used instead.
    const struct {
        int32_t gegeben;
        int32_t erwartet;
    } faelle[] = {{0, deutschland}, {oesterreich, oesterreich}};
    int nr = 0;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.gegeben);
        QString ktonr;
        RunInTransaction([&] {
            TAdresse a;
            a.Init();
            // The counter is raised here and used again in the next line, giving AMT1 and AMT2, so
            // that the two vendors do not share a matchcode.
            a.SMatchcode(QStringLiteral("AMT%1").arg(++nr));
            a.SFirmenname_1(QStringLiteral("Amt %1").arg(nr));
            a.fNation_ID = oesterreich;
            a.SPlz(QStringLiteral("1100"));
            a.SOrt(QStringLiteral("Wien"));
            TAdresseBank ab;
            ab.Init();
            ab.fNation_ID = oesterreich;
            ab.fCode = 1;
            ab.fBank_ID = bankID;
            ab.SKontoverbindung_Nr(kvSwift);
            ab.SBankkontoeingabeart_Nr(beIBAN);
            ab.SBankkonto(QStringLiteral(" AT413200006200098210"));
            ktonr = LieferantMitBankAnlegen(a, fall.gegeben, 0, ab);
        });
        TBaseLieferant l;
        l.SetKeyKtonr(ktonr);
        l.GetPB()->SetStatusFilter({4});
        l.GetPB()->Get(5);
        ASSERT_EQ(l.GetPB()->status(), 0);
        EXPECT_EQ(int32_t(l.fMwst_Nation_ID), fall.erwartet);
    }
    FreeMandantVorbild();
}

// The employer-number check asks the query service about both own numbers and shows both answers.
TEST_F(StammdatenNeuerMandant, EmployerNumberCheckShowsBothAnswersOrSaysItIsMissing)
{
    FMainFibuBJ::EuroInit();
    const int32_t oesterreich = stammNation(QStringLiteral("A"), true);
    {
        TBaseHausfinanzamt hf;
        hf.Init();
        hf.fNation_ID = oesterreich;
        hf.SNation_Code(QStringLiteral("A"));
        hf.SUID_Nummer(QStringLiteral("ATU12345678"));
        hf.GetPB()->Insert();
        // The tax office is inserted first, because its id has to be known when the company record
        // is written.
        stammFirma(oesterreich, [&](TFirma& f) { f.fHausfinanzamt_ID = hf.fID; });
    }
    QStringList gefragt;
    // The program installs the contractor-list query; without one the form says so.
    ASSERT_TRUE(bool(TfmFirmaD::SVAbfrage()));
    // Takes the installed query away so that the first click meets the case without one.
    TfmFirmaD::SVAbfrage() = nullptr;
    ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmFirmaD*>(form);
        stammFokus(d->edDienstgebernummer);
        stammTippe(QStringLiteral("12-345-678"));
        ui.services.ExpectMessage(QStringLiteral("noch nicht verfügbar"), mrOk);
        d->nbDienstgebernummerPruefen->click();
        // Installed while the dialog is open; the next click must use it. It captures the list by
        // reference and is therefore removed again before the test ends.
        TfmFirmaD::SVAbfrage() = [&](const QString& uid, const QString& dgn, const QString& nummer, bool istUID) {
            gefragt << uid + u'|' + dgn + u'|' + nummer + u'|' + (istUID ? u'U' : u'D');
            return istUID ? QStringLiteral("UID gültig") : QStringLiteral("DGN gültig");
        };
        ui.services.ExpectMessage(QStringLiteral("DGN gültig\r\n\r\nUID gültig"), mrOk);
        d->nbDienstgebernummerPruefen->click();
        d->nbCancel->click();
    });
    TfmFirmaD::Zeigen(dmChange, false);
    TfmFirmaD::SVAbfrage() = nullptr;
    // The number was typed as 12-345-678 and is passed on without its hyphens. It is asked about
    // first, marked D, then the UID, marked U; both calls receive both numbers, and the message
    // shows the answers in the same order.
    EXPECT_EQ(gefragt, (QStringList {QStringLiteral("ATU12345678|12345678|12345678|D"), QStringLiteral("ATU12345678|12345678|ATU12345678|U")}));
}

} // namespace
