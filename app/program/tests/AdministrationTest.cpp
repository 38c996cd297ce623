// The user administration on the program's real start path: what an administrator sets for a
// user in "Stammdaten > Systemeinstellungen > Benutzer..." (restrictions copied from a model
// user, the clients the user may open) is what the program enforces at that user's next start.

#include "app/admin/FFibuProxyControl.h"
#include "app/admin/FMandantSperrenTest.h"
#include "app/services/AfterTransaction.h"
#include "app/services/Taetigkeit.h"
#include "app/masterdata/FBenutzer.h"
#include "app/masterdata/FBenutzerRechte.h"
#include "app/masterdata/FFilterB.h"
#include "app/masterdata/tests/BenutzerRechteListe.h"
#include "app/program/tests/ProgrammStart.h"

#include "base/forms/ProfileMgr.h"
#include "base/records/QKData.h"
#include "base/forms/Security.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlFormular.h"

#include <QtWidgets/QTabBar>

namespace {

using namespace programmstart;

// Fixture shared by the tests below. The helpers are static and keep no state of their own, so
// nothing carries over from one program start to the next through them. They drive the windows by
// focus and key presses where a user would, and report problems as test failures instead of
// throwing.
class Administration : public ErsterTag {
protected:
    // The users list of the menu and the detail of one user in it, opened with Enter.
    static TfmBenutzerD* benutzerDetail(TfmMainFibu& main, const char* login)
    {
        // qobject_cast yields null both when no list came up and when the window is of another
        // class, so the one check below covers both.
        auto* b = qobject_cast<TfmBenutzerB*>(menueListe(main, "miStammdatenSystemeinstellungenBenutzer"));
        EXPECT_NE(b, nullptr) << "the menu entry opens the users list";
        // ASSERT_ macros return void and cannot be used in a function with a result. So each
        // EXPECT_ is followed by an explicit null return, and callers have to check the pointer
        // before using it.
        if (!b)
            return nullptr;
        benutzerWaehlen(b, login);
        // Enter acts on the current row, so the user must have been selected first. The events are
        // processed before detailForm() is asked for the window that the key opened.
        QTest::keyClick(b->lvData, Qt::Key_Return);
        QApplication::processEvents();
        auto* d = qobject_cast<TfmBenutzerD*>(b->detailForm());
        EXPECT_NE(d, nullptr) << "Enter opens the user's detail";
        if (!d)
            return nullptr;
        aktiv(d);
        // The page "Profile und Beschränkungen", by keys on the tab bar.
        d->pcSeiten->tabBar()->setFocus();
        // Each Right key moves on by one tab. The index bound ends the loop on the last tab if the
        // wanted page never becomes current; the expectation below then reports it.
        while (d->pcSeiten->currentWidget() != d->tsProfileUndBeschraenkungen && d->pcSeiten->currentIndex() < d->pcSeiten->count() - 1)
            QTest::keyClick(d->pcSeiten->tabBar(), Qt::Key_Right);
        EXPECT_EQ(d->pcSeiten->currentWidget(), d->tsProfileUndBeschraenkungen);
        return d;
    }
    // Makes the row of a login the current one, as the following Enter needs. It serves the list
    // opened from the menu and also the same class shown as a modal picker while restrictions are
    // copied.
    static void benutzerWaehlen(TfmBenutzerB* b, const char* login)
    {
        aktiv(b);
        b->lvData->setFocus();
        QTest::keyClick(b->lvData, Qt::Key_Home);
        // The current row is checked before Down is pressed, so the first 20 rows are examined:
        // row 0 after Home, row 1 after one Down, and so on up to row 19. A test with more users
        // than that needs a higher bound. The comparison is exact in case, with only surrounding
        // blanks trimmed.
        for (int i = 0; i < 20; ++i) {
            QTreeWidgetItem* it = b->lvData->currentItem();
            if (it && it->text(0).trimmed() == QLatin1String(login))
                return;
            QTest::keyClick(b->lvData, Qt::Key_Down);
        }
        // ADD_FAILURE records the failure but does not leave the calling test, and the caller gets
        // no result to check.
        ADD_FAILURE() << "no user " << login << " in the list";
    }
    // Every window of the main window's MDI area closed.
    static void alleSchliessen(TfmMainFibu& main)
    {
        // subWindowList() returns its own list, so the loop is not disturbed when closing a window
        // changes the MDI area.
        for (QMdiSubWindow* w : main.MdiArea->subWindowList())
            w->close();
        QApplication::processEvents();
    }
    // The windows shown in the MDI area (a closed list may stay hidden for its next use).
    static QStringList offen(TfmMainFibu& main)
    {
        // Collects object names such as "fmWaehrungB", not titles, so the checks do not depend on
        // captions. isVisible() is also false while a parent is hidden, so the main window has to
        // be showing for a name to appear.
        QStringList namen;
        for (QMdiSubWindow* w : main.MdiArea->subWindowList())
            if (w->widget() && w->isVisible())
                namen << w->widget()->objectName();
        return namen;
    }
    static QStringList rechteVon(int32_t benutzerId) { return benutzertest::RechteVon(benutzerId); }
    // Looks a user up by login name and returns 0 if the read ends with any status other than 0.
    // Callers treat 0 as "no such user", so it must not be used as a real ID in a check.
    static int32_t benutzerId(const char* login)
    {
        TSBenutzer u;
        u.GetPB()->SetStatusFilter({4});
        u.SetKeyAnmeldename(QString::fromLatin1(login));
        u.GetPB()->Get(5);
        return u.GetPB()->status() == 0 ? int32_t(u.fID) : 0;
    }

    // These two names stand for two kinds of lock: for nations the list window itself is locked,
    // for currencies the menu entry. Both are action names in the main window's menu.
    const char* const nationen = "miStammdatenTabellenallgemeinNationen";
    const char* const waehrungen = "miStammdatenTabellenallgemeinWaehrungen";
};

// The administrator locks for the model user MODELL, through the program's rights manager as the
// rights mode does, the currency menu entry and the whole list of nations, and copies MODELL's
// restrictions to ANNA in her user detail ("Kopieren von..."). At ANNA's start the entry cannot
// be triggered and the list refuses to open; the administrator still opens both.
TEST_F(Administration, RestrictionsCopiedFromAModelUserAreEnforcedAtTheUsersNextStart)
{
    // An ASSERT_ inside a helper leaves only that helper. ASSERT_NO_FATAL_FAILURE makes the test
    // stop as well, so it does not go on without the client or the user.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    ASSERT_NO_FATAL_FAILURE(annaAnlegen());
    // Declared outside the callbacks because the ID read in the administrator's start is compared
    // again in ANNA's start.
    int32_t anna = 0;
    // The log-in has to be announced before the start, because the start shows the log-in dialog
    // before the callback gets its main window.
    wiederAnmeldenErwarten();
    // An ASSERT_ in the callback ends only the callback; the value returned by the start is
    // compared with 0 separately.
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  anna = benutzerId("ANNA");
                  ASSERT_NE(anna, 0);
                  int32_t modell = 0;
                  gebucht([&] { modell = alleprogstest::BenutzerAnlegen(QStringLiteral("MODELL"), QStringLiteral("Modell")); });
                  ASSERT_NE(modell, 0);
                  // What MODELL is denied the administrator opens: his rights are full.
                  QWidget* liste = menueListe(main, nationen);
                  // The open window is needed as an object here, since AddRight below takes the
                  // form and the component to be locked.
                  ASSERT_NE(liste, nullptr);
                  EXPECT_EQ(liste->objectName(), QStringLiteral("fmNationB"));
                  // RightsUserID is a global that decides for whom the rights manager records. It
                  // points to MODELL only for the two AddRight calls and is then put back, so that
                  // everything after it runs with the previous user again.
                  const int vorher = RightsUserID;
                  RightsUserID = modell;
                  ASSERT_NE(RightsMgr, nullptr);
                  // Form and component are the same object here, which locks the window as a
                  // whole. The next call names the main window as the form and a single action in
                  // it as the component, so only that menu entry is affected.
                  RightsMgr->AddRight(static_cast<TFormBase*>(liste), liste, crDisabled);
                  RightsMgr->AddRight(&main, main.Aktion(QString::fromLatin1(waehrungen)), crHidden);
                  RightsUserID = vorher;
                  alleSchliessen(main);
                  const QStringList modellRechte = rechteVon(modell);
                  // One entry for each AddRight call above. The exact count also shows that MODELL
                  // had no restrictions before.
                  ASSERT_EQ(modellRechte.size(), 2) << modellRechte.join(u' ').toStdString();
                  // ANNA has to start with none; otherwise the equality after the copy would not
                  // prove that the entries came from MODELL.
                  EXPECT_TRUE(rechteVon(anna).isEmpty());

                  TfmBenutzerD* d = benutzerDetail(main, "ANNA");
                  ASSERT_NE(d, nullptr);
                  ASSERT_TRUE(d->nbBeschraenkungenKopieren->isEnabled());
                  // The handler must be in place before the button is pressed: the key press opens
                  // a modal window and does not return until that window is closed. The handler
                  // runs in between, picks MODELL and closes the list with Enter.
                  ui.services.ExpectModal(QStringLiteral("fmBenutzerB"), [](TFormBase* f) {
                      auto* w = static_cast<TfmBenutzerB*>(f);
                      benutzerWaehlen(w, "MODELL");
                      QTest::keyClick(w->lvData, Qt::Key_Return);
                  });
                  d->nbBeschraenkungenKopieren->setFocus();
                  QTest::keyClick(d->nbBeschraenkungenKopieren, Qt::Key_Space);
                  QApplication::processEvents();
                  // Zero pending expectations shows that the picker really appeared and its
                  // handler was used up.
                  EXPECT_EQ(ui.services.Pending(), 0);
                  // QStringList equality compares content and order, so the copy has to give the
                  // same entries in the same sequence, with none added or lost.
                  EXPECT_EQ(rechteVon(anna), modellRechte);
                  // The copy must not leave a transaction open behind it.
                  EXPECT_FALSE(TransactionActive());
                  QTest::keyClick(d->nbBeschraenkungenKopieren, Qt::Key_Escape);
                  alleSchliessen(main);
                  // Still the administrator's: both open for him.
                  EXPECT_TRUE(main.Aktion(QString::fromLatin1(waehrungen))->isEnabled());
                  // Triggering for the administrator is the counter-check: it shows that the entry
                  // works and that the restriction is bound to the user, so the refusal in ANNA's
                  // start cannot come from a broken menu entry.
                  main.Aktion(QString::fromLatin1(waehrungen))->trigger();
                  QApplication::processEvents();
                  EXPECT_TRUE(offen(main).contains(QStringLiteral("fmWaehrungB"))) << offen(main).join(u' ').toStdString();
                  alleSchliessen(main);
              }),
              0);

    wiederAnmeldenErwarten(false, QStringLiteral("ANNA"), QStringLiteral("anna"));
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // Makes sure that the second start really runs as ANNA; under another user the
                  // checks below would say nothing about her rights.
                  ASSERT_EQ(CurrentUserID, anna);
                  QAction* eintrag = main.Aktion(QString::fromLatin1(waehrungen));
                  ASSERT_NE(eintrag, nullptr);
                  // The right stored as crHidden shows up as two states of the action, disabled
                  // and invisible, and both are checked.
                  EXPECT_FALSE(eintrag->isEnabled()) << "hidden for Anna";
                  EXPECT_FALSE(eintrag->isVisible());
                  // trigger() goes straight to the action without the menu, so this tests more
                  // than the entry merely being out of sight.
                  eintrag->trigger();
                  QApplication::processEvents();
                  EXPECT_FALSE(offen(main).contains(QStringLiteral("fmWaehrungB"))) << "the command refuses";
                  // The locked list says so and closes.
                  ui.services.ExpectMessage(QStringLiteral("Das Fenster ist gesperrt!"), mrOk);
                  // The nations right lies on the window and not on this entry, so the trigger
                  // gets through and it is the list that refuses. The message must be announced
                  // beforehand because it appears during the trigger.
                  main.Aktion(QString::fromLatin1(nationen))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_FALSE(offen(main).contains(QStringLiteral("fmNationB"))) << offen(main).join(u' ').toStdString();
              }),
              0);
}

// The administrator unchecks client 12 for ANNA in "Mandanten..." of her user detail: her
// log-in to it is refused with the reason (the record layer hides the client from her); checked
// again, she logs in.
TEST_F(Administration, AClientUncheckedInTheUsersClientRightsRefusesHisLogIn)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    ASSERT_NO_FATAL_FAILURE(annaAnlegen());
    // ANNA's client right on client 12 as stored, read in a started program.
    const auto recht = []() -> QString {
        const int32_t anna = benutzerId("ANNA");
        DFibuBase::TBaseMandantenrecht r;
        r.GetPB()->SetStatusFilter({4});
        // The key consists of user and client, so exactly one pair is read: ANNA's ID and client
        // 12.
        r.SetKeySBenutzerIDMandantCode(anna, 12);
        r.GetPB()->Get(5);
        // Three results keep "no record" apart from "record that denies". An expected "nein"
        // therefore proves that a record exists with the flag off; a missing record would give "-"
        // and fail.
        return r.GetPB()->status() != 0 ? QStringLiteral("-") : r.fBerechtigt ? QStringLiteral("ja") : QStringLiteral("nein");
    };
    // The administrator's start: the box of client 12 set to berechtigt (checked: true).
    const auto rechtSetzen = [&](bool berechtigt, const QString& erwartet) {
        // Every call is a complete administrator's start with its own log-in, so it can be
        // repeated with the opposite value.
        wiederAnmeldenErwarten();
        ASSERT_EQ(starten([&](TfmMainFibu& main) {
                      TfmBenutzerD* d = benutzerDetail(main, "ANNA");
                      ASSERT_NE(d, nullptr);
                      // Capturing by reference works because the handler runs while the key press
                      // on the button below is still waiting for the modal window, so the
                      // variables are still alive.
                      ui.services.ExpectModal(QStringLiteral("fmMandantenRechteD"), [&](TFormBase* f) {
                          auto* w = static_cast<TfmMandantenRechteD*>(f);
                          aktiv(w);
                          QTreeWidgetItem* zeile = nullptr;
                          // The row is found by its first column, compared as a whole after
                          // trimming: "12" matches, "112" does not.
                          for (int i = 0; i < w->lvMandanten->topLevelItemCount(); ++i)
                              if (w->lvMandanten->topLevelItem(i)->text(0).trimmed() == QLatin1String("12"))
                                  zeile = w->lvMandanten->topLevelItem(i);
                          ASSERT_NE(zeile, nullptr);
                          w->lvMandanten->setFocus();
                          w->lvMandanten->setCurrentItem(zeile);
                          // Space toggles the box, so it is pressed only if the state differs from
                          // the wanted one. With berechtigt false and the box checked, one press
                          // unchecks it; if it were already unchecked, a press would wrongly turn
                          // it on.
                          if ((zeile->checkState(0) == Qt::Checked) != berechtigt)
                              QTest::keyClick(w->lvMandanten, Qt::Key_Space);
                          EXPECT_EQ(zeile->checkState(0) == Qt::Checked, berechtigt);
                          QTest::keyClick(w->lvMandanten, Qt::Key_F12);
                      });
                      d->nbMandanten->setFocus();
                      QTest::keyClick(d->nbMandanten, Qt::Key_Space);
                      QApplication::processEvents();
                      EXPECT_EQ(ui.services.Pending(), 0);
                      // Read from the database after the dialog has closed, so this checks the
                      // stored right and not just the box.
                      EXPECT_EQ(recht(), erwartet);
                      QTest::keyClick(d->nbMandanten, Qt::Key_Escape);
                      alleSchliessen(main);
                  }),
                  0);
    };
    ASSERT_NO_FATAL_FAILURE(rechtSetzen(false, QStringLiteral("nein")));

    // Her log-in names client 12; the dialog refuses it and she gives up.
    bool gelaufen = false;
    // This start is run by hand instead of through starten(), because no main window is expected
    // to come up that a callback could work with.
    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [this](TFormBase* f) {
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        setzeFokus(dlg->edAnmeldename);
        tippe(QStringLiteral("ANNA"));
        setzeFokus(dlg->edPasswort);
        tippe(QStringLiteral("anna"));
        setzeFokus(dlg->edMandant);
        tippe(QStringLiteral("12"));
        // Announced inside the handler and directly before F12, since the message appears on top
        // of the log-in dialog while the key is being handled. The text names the client by code
        // and name.
        ui.services.ExpectMessage(QStringLiteral("Benutzer 'ANNA' ist nicht berechtigt auf Mandant '12 ERSTE' zuzugreifen!"), mrOk);
        QTest::keyClick(dlg->edMandant, Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_TRUE(dlg->isVisible()) << "the log-in stays open";
        setzeFokus(dlg->edAnmeldename);
        // After the refusal the dialog is still waiting, so it must be left with Escape for the
        // start below to return.
        QTest::keyClick(dlg->edAnmeldename, Qt::Key_Escape);
    });
    // The starts share one process, so its global state is put back before the next: the
    // terminated flag, the shell state, the exit code and the plugin configuration. Otherwise this
    // start would find what the previous one left.
    Application().ResetTerminated();
    SetShellState(ssNotShown);
    SetRunExitCode(0);
    FinalizePluginConfig();
    // Remembers the position and not an iterator, because push_back may invalidate iterators. With
    // two hooks already present platz is 2, the new hook gets index 2, and exactly that one is
    // erased after the start.
    const auto platz = ShellHooks().MandantGeoeffnet.size();
    // The hook holds a reference to a local variable, so it must be removed again before the test
    // ends.
    ShellHooks().MandantGeoeffnet.push_back([&gelaufen](TfmMainShared&) { gelaufen = true; });
    Programm::Starten({});
    ShellHooks().MandantGeoeffnet.erase(ShellHooks().MandantGeoeffnet.begin() + std::ptrdiff_t(platz));
    EXPECT_FALSE(gelaufen) << "no client opened for her";
    EXPECT_EQ(ui.services.Pending(), 0);

    // Checked again: the record stays, now allowing.
    ASSERT_NO_FATAL_FAILURE(rechtSetzen(true, QStringLiteral("ja")));
    // The same log-in that was refused above is now expected to succeed; the only thing changed in
    // between is the stored right.
    wiederAnmeldenErwarten(false, QStringLiteral("ANNA"), QStringLiteral("anna"));
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  gelaufen = true;
                  EXPECT_EQ(CurrentUserID, benutzerId("ANNA"));
                  ASSERT_NE(dbMandant, nullptr);
              }),
              0);
    // gelaufen was still false after the refused attempt, so true here comes from this start's
    // callback and shows that the client was opened for her.
    EXPECT_TRUE(gelaufen);
}

// "Extras > Sonstiges > Filter..." lists the client's saved filters of all users with their kind,
// user and origin in words, offers nothing to create or change, and deletes one after asking.
TEST_F(Administration, TheFilterListNamesEachFiltersKindUserAndOriginAndDeletesOne)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  const int32_t admin = benutzerId("ADMIN");
                  // Writes a number as eight hexadecimal digits with leading zeros: 2 becomes
                  // "00000002", 26 becomes "0000001a". Two of them joined make an origin of 16
                  // characters, with the record's ID in the first half.
                  const auto hex = [](uint32_t v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')); };
                  // Stores one filter. Its ASSERT_ leaves only this lambda, so a failed insert is
                  // reported while the remaining filters are still created.
                  const auto filter = [](int32_t benutzer, int8_t art, const QString& herkunft, const char* name) {
                      TBFilter f;
                      f.Init();
                      f.fSBenutzer_ID = benutzer;
                      f.fArt = art;
                      f.SHerkunft(herkunft);
                      f.SName(QString::fromLatin1(name));
                      f.GetPB()->Insert();
                      ASSERT_EQ(f.GetPB()->status(), 0);
                  };
                  // The form and the export come first because the origins of the filters contain
                  // their IDs, which are read after the inserts have succeeded.
                  gebucht([&] {
                      TFormular formular;
                      formular.Init();
                      formular.fCode = 3;
                      formular.fListen_ID = 14;
                      formular.SVariante(QStringLiteral("Offene Posten"));
                      formular.SHerkunft_Nr(fhSpezifisch);
                      formular.GetPB()->Insert();
                      ASSERT_EQ(formular.GetPB()->status(), 0);
                      TExport ex;
                      ex.Init();
                      ex.fCode = 5;
                      ex.SBezeichnung(QStringLiteral("Kunden CSV"));
                      ex.GetPB()->Insert();
                      ASSERT_EQ(ex.GetPB()->status(), 0);
                      // Shown in the list as "3 Offene Posten (14/2) Spe.": 3 is the form's code,
                      // then its variant, 14 its list ID, 2 the second half of the origin, and
                      // "Spe." stands for fhSpezifisch.
                      filter(admin, 1, hex(uint32_t(formular.fID)) + hex(2), "Offene");
                      // User 0 means a filter for all users, which the list shows as "-". The
                      // second half of the origin is 0 and appears as "(0)" after the export's
                      // code and name.
                      filter(0, TBFilter::ArtExport, hex(uint32_t(ex.fID)) + hex(0), "Alle Kunden");
                      // This origin has ten characters instead of 16 and ends in letters that are
                      // not hexadecimal digits, so it cannot be split into two numbers. The list
                      // must show it unchanged.
                      filter(admin, 1, QStringLiteral("00ffff01zz"), "Verwaist");
                      // The parameter is an int8_t, so 255 arrives as 255 - 256 = -1. The origin
                      // is the name of a window here, and the list shows it as it stands.
                      filter(admin, 255, QStringLiteral("fmKundeB"), "Wien");
                  });
                  auto* b = qobject_cast<TfmFilterB*>(menueListe(main, "miExtrasSonstigesFilter"));
                  ASSERT_NE(b, nullptr) << "the menu entry opens the filter list";
                  EXPECT_EQ(b->windowTitle(), QStringLiteral("Filter"));
                  QStringList kopf;
                  for (int c = 0; c < b->lvData->columnCount(); ++c)
                      kopf << b->lvData->headerItem()->text(c);
                  // Only the first seven headers are compared, so further columns to the right do
                  // not matter to this check.
                  EXPECT_EQ(kopf.mid(0, 7), (QStringList {QStringLiteral("Art"), QStringLiteral("Benutzer"), QStringLiteral("Herkunft"),
                                                          QStringLiteral("Bezeichnung"), QStringLiteral("Aktiv"), QStringLiteral("Aktuell"),
                                                          QStringLiteral("Temp.")}));
                  // A missing row gives an empty list, so the comparison fails with a readable
                  // difference instead of a null pointer being used.
                  const auto zeile = [b](const char* name) -> QStringList {
                      QTreeWidgetItem* it = zeileMit(b->lvData, QString::fromLatin1(name));
                      if (!it)
                          return {};
                      return {it->text(0).trimmed(), it->text(1).trimmed(), it->text(2).trimmed()};
                  };
                  EXPECT_EQ(zeile("Offene"),
                            (QStringList {QStringLiteral("Liste"), QStringLiteral("ADMIN"), QStringLiteral("3 Offene Posten (14/2) Spe.")}));
                  EXPECT_EQ(zeile("Alle Kunden"),
                            (QStringList {QStringLiteral("Export"), QStringLiteral("-"), QStringLiteral("5 Kunden CSV (0)")}))
                      << "a filter of all users";
                  EXPECT_EQ(zeile("Verwaist"), (QStringList {QStringLiteral("Liste"), QStringLiteral("ADMIN"), QStringLiteral("00ffff01zz")}))
                      << "a print form that is gone: the origin as stored";
                  EXPECT_EQ(zeile("Wien"), (QStringList {QStringLiteral("Übersicht"), QStringLiteral("ADMIN"), QStringLiteral("fmKundeB")}));
                  QTreeWidgetItem* weg = zeileMit(b->lvData, QStringLiteral("Verwaist"));
                  ASSERT_NE(weg, nullptr);
                  aktiv(b);
                  b->lvData->setFocus();
                  b->lvData->setCurrentItem(weg);
                  QApplication::processEvents();
                  for (QPushButton* k : {b->nbNeu, b->nbAendern, b->nbVorbild})
                      EXPECT_FALSE(k->isEnabled()) << k->objectName().toStdString();
                  EXPECT_TRUE(b->nbLoeschen->isEnabled());
                  // The question appears while the Delete key is being handled, so the answer has
                  // to be ready before the key press.
                  ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
                  QTest::keyClick(b->lvData, Qt::Key_Delete);
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_EQ(zeileMit(b->lvData, QStringLiteral("Verwaist")), nullptr);
                  // The records are read directly as well, because a row missing from the list
                  // would not prove that the filter was deleted.
                  TBFilter f;
                  f.GetPB()->SetStatusFilter({4, 9});
                  QStringList namen;
                  // Runs through the records until the first status other than 0, which ends the
                  // loop at the end of the data and also on an error.
                  for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
                      namen << f.LName().trimmed();
                  EXPECT_FALSE(namen.contains(QStringLiteral("Verwaist")));
                  // Shows that only one filter was deleted and that the loop read anything at all;
                  // after an empty read the check above would pass too.
                  EXPECT_TRUE(namen.contains(QStringLiteral("Wien")));
                  alleSchliessen(main);
              }),
              0);
}

// "Extras > Sonstiges > Fernox Überwachung...": with an empty proxy folder nothing runs and
// nothing is locked; the administrator's "Sperren" locks the proxies for every program at once,
// "Freigeben" releases them, "Alle Schließen" leaves the close request; ticks within two seconds
// of a refresh read nothing again.
TEST_F(Administration, TheProxyMonitorLocksAndReleasesTheProxiesAndRefreshesAtMostEveryTwoSeconds)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString ordner = tmp.file(QStringLiteral("proxyprogramm"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    TFibuProxyMgr::InitProgOrdner(ordner);
    // The folder is static and would otherwise stay set for later tests. The guard puts the
    // program's directory back even if an ASSERT_ leaves the test early, so it is created right
    // after the change.
    const auto zurueck = qScopeGuard([] { TFibuProxyMgr::InitProgOrdner(QCoreApplication::applicationDirPath()); });
    // Checked before the monitor opens, so that lock and close files are written under the
    // temporary folder.
    ASSERT_TRUE(TFibuProxyMgr::ProxyOrdner().startsWith(ordner));
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_TRUE(CurrentUserIsAdmin);
                  // Set by the handler; together with the pending count it shows that the window
                  // appeared and that the checks inside it ran.
                  bool gezeigt = false;
                  ui.services.ExpectModal(QStringLiteral("fmFibuProxyControl"), [&](TFormBase* f) {
                      gezeigt = true;
                      auto* w = static_cast<TfmFibuProxyControl*>(f);
                      aktiv(w);
                      EXPECT_EQ(w->windowTitle(), QStringLiteral("Fernox Überwachung"));
                      EXPECT_EQ(w->lvFibus->topLevelItemCount(), 0);
                      EXPECT_EQ(w->lbInfo->text(), QStringLiteral("Fernox ist nicht gesperrt!"));
                      EXPECT_TRUE(w->nbSperren->isEnabled());
                      EXPECT_FALSE(w->nbFreigeben->isEnabled());
                      w->nbSperren->setFocus();
                      QTest::keyClick(w->nbSperren, Qt::Key_Space);
                      EXPECT_EQ(w->lbInfo->text(), QStringLiteral("Fernox ist GESPERRT!"));
                      EXPECT_TRUE(w->lbInfo->font().bold());
                      EXPECT_FALSE(w->nbSperren->isEnabled());
                      EXPECT_TRUE(w->nbFreigeben->isEnabled());
                      // The lock stands in the proxy folder's lock file, which every program reads.
                      const QString sperrdatei = TFibuProxyMgr().GetLockFileName();
                      EXPECT_FALSE(qktest::readAll(sperrdatei).trimmed().isEmpty()) << sperrdatei.toStdString();
                      // Right after a refresh two ticks read nothing again.
                      const int vorher = w->AnzahlAktualisierungen();
                      // Takt() is called directly instead of waiting for a timer. Since "Sperren"
                      // has just refreshed the view, both calls fall within the two seconds and
                      // the counter must stay the same.
                      w->Takt();
                      w->Takt();
                      EXPECT_EQ(w->AnzahlAktualisierungen(), vorher);
                      EXPECT_EQ(w->lbRead->text(), QString());
                      w->nbFreigeben->setFocus();
                      QTest::keyClick(w->nbFreigeben, Qt::Key_Space);
                      EXPECT_EQ(w->lbInfo->text(), QStringLiteral("Fernox ist nicht gesperrt!"));
                      // A missing file and an empty one both count as released, so the check does
                      // not depend on whether the file is deleted or only cleared.
                      EXPECT_TRUE(!QFileInfo::exists(sperrdatei) || qktest::readAll(sperrdatei).trimmed().isEmpty())
                          << "the monitor's entry is gone";
                      w->nbAlleSchliessen->setFocus();
                      QTest::keyClick(w->nbAlleSchliessen, Qt::Key_Space);
                      EXPECT_TRUE(QFileInfo::exists(TFibuProxyMgr().GetCloseFileName())) << "the proxies' close request";
                      w->nbSchliessen->setFocus();
                      // The window is modal, so the trigger that opened it returns only after this
                      // closes it.
                      QTest::keyClick(w->nbSchliessen, Qt::Key_Space);
                  });
                  main.Aktion(QStringLiteral("miExtrasSonstigesFernoxUeberwachung"))->trigger();
                  QApplication::processEvents();
                  EXPECT_TRUE(gezeigt);
                  EXPECT_EQ(ui.services.Pending(), 0);
                  // The close request is a file that the monitor wrote, so the test removes it
                  // again itself.
                  TFibuProxyMgr().DeleteCloseFile();
              }),
              0);
}

// "Intern > Diverse > Mandant Sperren" in service mode: "Lock" with the activity text locks the
// client, "Unlock" releases it; "add taetigkeit" inside "BeginTransaction" queues two tasks that
// wait for "EndTransaction"; a transaction left open is aborted when the window closes.
TEST_F(Administration, TheLockTestWindowLocksTheClientAndQueuesTasksUntilTheTransactionEnds)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    // Two log-ins are announced in this test: this one before service mode is switched on, and
    // another before the start that opens the window.
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    // Service mode is held in global flags. The guard clears them on every way out of the test, so
    // that later tests in the same process do not run with it.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  QAction* eintrag = main.Aktion(QStringLiteral("miMandantSperren"));
                  ASSERT_NE(eintrag, nullptr);
                  ASSERT_TRUE(eintrag->isEnabled()) << "the service mode's entry";
                  // The starting point for the checks below: a transaction found active later must
                  // then come from the window's own button.
                  ASSERT_FALSE(TransactionActive());
                  bool gezeigt = false;
                  ui.services.ExpectModal(QStringLiteral("fmMandantSperrenTest"), [&](TFormBase* f) {
                      gezeigt = true;
                      auto* w = static_cast<TfmMandantSperrenTest*>(f);
                      aktiv(w);
                      EXPECT_EQ(w->windowTitle(), QStringLiteral("MandantSperren"));
                      EXPECT_EQ(w->edTaetigkeit->text(), QStringLiteral("Taetigkeit"));
                      const auto druecke = [](QPushButton* k) {
                          k->setFocus();
                          QTest::keyClick(k, Qt::Key_Space);
                          QApplication::processEvents();
                      };
                      // Counts are compared with this value and not with 0, because the opened
                      // client may already hold activities of its own.
                      const int vorher = GlbTaetigkeitsMgr().GehalteneAnzahl(false);
                      druecke(w->nbLock);
                      EXPECT_EQ(GlbTaetigkeitsMgr().GehalteneAnzahl(false), vorher + 1) << "locked by this window";
                      druecke(w->nbUnlock);
                      EXPECT_EQ(GlbTaetigkeitsMgr().GehalteneAnzahl(false), vorher);
                      druecke(w->nbBegin);
                      EXPECT_TRUE(TransactionActive());
                      druecke(w->nbTaetigkeit);
                      // One press queues both tasks. They have to stay in the queue as long as the
                      // transaction is active, which the check before it has confirmed.
                      EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 2) << "both wait for the end";
                      druecke(w->nbEnd);
                      EXPECT_FALSE(TransactionActive());
                      EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0) << "run after the commit";
                      // Left open, the transaction does not outlive the window.
                      druecke(w->nbBegin);
                      EXPECT_TRUE(TransactionActive());
                      // Closes the window without pressing "EndTransaction". Whether the
                      // transaction is gone is checked after the trigger has returned, when the
                      // window is closed.
                      druecke(w->nbSchliessen);
                  });
                  eintrag->trigger();
                  QApplication::processEvents();
                  EXPECT_TRUE(gezeigt);
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_FALSE(TransactionActive()) << "aborted when the window closed";
              }),
              0);
}

} // namespace
