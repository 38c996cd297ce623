// The database monitoring on the program's start path: switched on in "Stammdaten >
// Systemeinstellungen > Diverse-Einstellungen...", the program loads the change-log plug-in
// beside itself, "Extras > Datenbank > Überwachung" appears, "&Konfiguration..." chooses the
// monitored tables, and every change of such a table is logged in the client's "Prolat" folder,
// in the same engine transaction as the change itself: a process killed before or during the
// commit leaves both the change and its log rows, or neither.

#include "app/masterdata/FNation.h"
#include "app/masterdata/FSystemeinstellungD.h"
#include "datamodel/forms/FDBInspectD.h"
#include "app/program/Datenbankueberwachung.h"
#include "app/program/tests/KillKind.h"
#include "app/program/tests/ProgrammFixture.h"
#include "app/program/tests/ProgrammStart.h"
#include "app/program/tests/SystemeinstellungDialog.h"
#include "app/services/tests/AlleProgsTestBenutzer.h"
#include "datamodel/forms/ProlatServicesIntf.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/layouts/DProlatBase.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlMerkmal.h"
#include "plugins/env/PluginEnv.h"
#include "plugins/prolat/core/DProlat.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/FCustDetail.h"
#include "base/records/MkDBAPIW.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

#include <dlfcn.h>
#include <map>
#include <set>
#include <tuple>
#include <signal.h>
#include <unistd.h>

namespace {

using namespace DProlatBase;

// What the change log holds, read with the log closed.
struct TLog {
    // Counts the session rows found in the log, whether or not they were ended. Switching the
    // monitoring on starts one, and a visit to the configuration ends it and starts another, so
    // the tests predict the count from the number of visits.
    int sitzungen = 0;
    // A subset of sitzungen: the sessions without an end date. It is expected to be 0 once the
    // monitoring or the program has ended in the regular way.
    int offeneSitzungen = 0;
    // LogLesen fills this by position in braces, so the order of the members is fixed: the flag
    // first, then changes, inserts and removals. The expected table in the first test uses the
    // same column order.
    struct TTx {
        bool implizit = false;
        int32_t aendern = 0, einfuegen = 0, loeschen = 0;
    };
    std::vector<TTx> transaktionen;
    // One logged record with its field rows. felder and namen are filled in the same loop step, so
    // namen[i] names the field whose old and new values are in felder[i]; anything added to one
    // list must be added to the other.
    struct TSatz {
        int operation = -1;
        QString tabelle;
        QString datenbank;
        int32_t pk = 0;
        QString info;
        std::vector<std::array<QString, 2>> felder; // name, old value | new value
        QStringList namen;
    };
    std::vector<TSatz> saetze;
};

// Reads the whole log into plain values, so that the tests can check it after the database is
// closed. It opens and closes the log itself, which is why the tests end the monitoring or the
// program before they call it.
TLog LogLesen(const QString& mandantOrdner)
{
    TLog log;
    DProlat::OpenDB(DProlat::LogFolder(mandantOrdner));
    {
        // The record objects live in an inner block, so they are destroyed before CloseDB below
        // takes the database away from under them.
        TBaseSitzung s;
        s.GetPB()->SetStatusFilter({9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            ++log.sitzungen;
            // A default-constructed TDateTime stands for a missing end date, so a session still
            // running, or one whose process was killed, counts as open.
            if (s.LEnddatum() == TDateTime())
                ++log.offeneSitzungen;
        }
        TBaseTransaktion t;
        t.GetPB()->SetStatusFilter({9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
            log.transaktionen.push_back({bool(t.fImplizit), t.fAnz_Aendern, t.fAnz_Einfuegen, t.fAnz_Loeschen});
        TBaseDatensatz d;
        d.GetPB()->SetStatusFilter({9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next()) {
            TLog::TSatz satz;
            satz.operation = int(d.LOperation_Nr());
            satz.tabelle = d.LTabelle_Name();
            satz.datenbank = d.LDatenbank_Name();
            satz.pk = d.fPK;
            satz.info = d.LInfo();
            TBaseFeld f;
            f.GetPB()->SetStatusFilter({4, 9});
            // Places the read at the field rows of this one record. The loop must also compare
            // fDatensatz_ID, because Next runs on into the rows of the following record, which
            // would otherwise be credited to this one.
            f.SetKeyDatensatz(d.fID, QString());
            for (f.GetPB()->Get(8); f.GetPB()->status() == 0 && f.fDatensatz_ID == d.fID; f.GetPB()->Next()) {
                satz.felder.push_back({f.LWert_alt(), f.LWert_neu()});
                satz.namen << f.LName();
            }
            log.saetze.push_back(std::move(satz));
        }
    }
    DProlat::CloseDB();
    return log;
}

// The configuration window of the plug-in, reached by the names of its controls.
struct TKonfig {
    // The dialog is borrowed, not owned. It can be used only while the driver passed to
    // konfigurationImDialog runs, because the dialog is rejected right after that.
    QDialog* d = nullptr;
    // Finds a control by its type and object name, since the plug-in's window class is not
    // included here. A missing control is reported with EXPECT and its name, because the ASSERT
    // macros cannot be used in a function that returns a value.
    template <class W>
    W* kind(const char* name) const
    {
        W* w = d->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The click is handled before this call returns. A message the click will raise therefore has
    // to be expected beforehand, and the row count can be read straight afterwards.
    void klick(const char* name) const { kind<QPushButton>(name)->click(); }
    void tabelle(const QString& name) const { kind<QComboBox>("edTabelle")->setCurrentText(name); }
    // Takes the object name of the level's radio button: "rbDaten" logs whichever fields of a
    // record changed, "rbFelder" only the fields listed in the row.
    void stufe(const char* name) const { kind<QRadioButton>(name)->click(); }
    int zeilen() const { return kind<QTreeWidget>("lvTabellen")->topLevelItemCount(); }
};

// The days of database monitoring chosen in the system settings, left with OK; meldung: the
// message expected after it.
void tageImDialog(TScriptedUiScope& ui, TfmMainFibu& main, const QString& text, const QString& meldung = QString())
{
    programmtest::SystemeinstellungImDialog(ui, main, [&](TfmSystemeinstellungD* d) {
        ASSERT_NO_FATAL_FAILURE(programmtest::SeiteVon(d, d->cbDBUeberwachung));
        d->cbDBUeberwachung->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QLineEdit* e = d->cbDBUeberwachung->lineEdit();
        // The old text is selected and deleted before typing, so the setting is entered through
        // the keyboard as a user would do it and nothing of the previous value stays in front of
        // the new one.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        // The expectation has to stand before F12, because the key applies the settings and the
        // message comes up while that key press is still being handled.
        if (!meldung.isEmpty())
            ui.services.ExpectMessage(meldung, mrOk);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
}

// Gives null while the plug-in is not loaded, because the plug-in brings its menu entry with it.
// The tests rely on this to prove that the monitoring is off, so a null result is not always a
// failure.
QAction* prolatEintrag(TfmMainFibu& main, const char* name) { return main.findChild<QAction*>(QString::fromLatin1(name)); }

// "Überwachung" > "&Konfiguration..." as the user clicks it; driver works the dialog.
void konfigurationImDialog(TfmMainFibu& main, const std::function<void(const TKonfig&)>& driver)
{
    QAction* ueberwachung = prolatEintrag(main, "miProlat");
    ASSERT_NE(ueberwachung, nullptr);
    ASSERT_NE(ueberwachung->menu(), nullptr);
    QAction* eintrag = nullptr;
    // The entry is looked up by its caption including the ampersand, which marks the shortcut
    // letter and belongs to the action's text. Without it the comparison would never match.
    for (QAction* a : ueberwachung->menu()->actions())
        if (a->text() == QStringLiteral("&Konfiguration..."))
            eintrag = a;
    ASSERT_NE(eintrag, nullptr);
    ASSERT_TRUE(eintrag->isEnabled());
    // Set by the first timer tick that finds the window. It keeps the driver from running twice
    // and shows after the trigger whether the dialog opened at all.
    bool gelaufen = false;
    // Worked once the window is shown, whatever else the program's start still delivers.
    QTimer warten;
    // The trigger further down does not return until the dialog is closed, so nothing written
    // after it could work the dialog. The timer is started first and fires inside the dialog's own
    // event loop.
    warten.setInterval(10);
    QObject::connect(&warten, &QTimer::timeout, &warten, [&] {
        QDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("fmProlatKonfigD"))
                d = qobject_cast<QDialog*>(w);
        // Ticks that come before the window is visible do nothing, and the timer simply tries
        // again 10 ms later.
        if (!d || gelaufen)
            return;
        // Flag and timer are settled before the driver is called, since the driver can open
        // further windows with event loops of their own, in which another tick would start it
        // again.
        gelaufen = true;
        warten.stop();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("DB-Überwachung"));
        driver(TKonfig {d});
        // Rejecting the dialog lets the trigger return. It does not save a row that is still being
        // edited, so a driver that wants its input kept has to press "nbSpeichern" itself.
        d->reject();
    });
    warten.start();
    eintrag->trigger();
    warten.stop();
    EXPECT_TRUE(gelaufen) << "the entry opens the configuration";
}

// A monitored table at a level, saved in the configuration.
void tabelleUeberwachen(TfmMainFibu& main, const QString& tabelle, const char* stufe)
{
    konfigurationImDialog(main, [&](const TKonfig& k) {
        // Starts an empty row first, so that a second table is added beside the existing rows
        // instead of overwriting the one being shown. The attribute test depends on this when it
        // monitors two tables one after the other.
        k.klick("nbNeu");
        EXPECT_EQ(k.kind<QComboBox>("edDatenbank")->currentText(), QStringLiteral("Mandant"));
        k.tabelle(tabelle);
        k.stufe(stufe);
        k.klick("nbSpeichern");
    });
}

// The monitoring on a client opened directly by the fixture, without the login and start sequence
// that ErsterTag goes through. Its helpers write nations straight through the record layer, each
// write in its own transaction, so a test can predict the log row by row.
class Datenbankueberwachung : public programmtest::ProgrammFixture {
protected:
    // Runs after a failed assertion too, when the test has not reached its own Beenden. Monitoring
    // ends first, then the log is closed, and only then does the base class clear away the client.
    // The leading colons choose the program's namespace, because this fixture class has the same
    // name.
    void TearDown() override
    {
        ::Datenbankueberwachung::Beenden();
        DProlat::CloseDB();
        programmtest::ProgrammFixture::TearDown();
    }
    void tageWaehlen(const QString& text, const QString& meldung = QString()) { tageImDialog(ui, *main, text, meldung); }
    QAction* menueEintrag(const char* name) const { return prolatEintrag(*main, name); }
    void konfigurieren(const std::function<void(const TKonfig&)>& driver) { konfigurationImDialog(*main, driver); }
    void ueberwachen(const QString& tabelle, const char* stufe) { tabelleUeberwachen(*main, tabelle, stufe); }
    // A nation as the program's writes make one: inside a transaction.
    static int32_t nationAnlegen(const QString& code, const QString& bezeichnung)
    {
        // Init comes before the setters, so the nation starts from fresh values and only code and
        // designation are given. The id is read after the insert and is what the reading, changing
        // and removing helpers below take as their key.
        TNation n;
        n.Init();
        n.SCode(code);
        n.SBezeichnung(bezeichnung);
        BeginTransaction();
        n.GetPB()->Insert();
        EndTransaction();
        return n.fID;
    }
    // Loads the current record into n and returns true only for status 0. The changing and
    // removing helpers act on the record loaded here, so they must not go on after a false result.
    static bool nationLesen(int32_t id, TNation& n)
    {
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(id);
        n.GetPB()->Curr();
        return n.GetPB()->status() == 0;
    }
    // A failed assertion leaves this helper only; the calling test runs on with the failure
    // recorded. The same holds for nationAendern below.
    static void nationEntfernen(int32_t id)
    {
        TNation n;
        ASSERT_TRUE(nationLesen(id, n));
        BeginTransaction();
        n.GetPB()->Remove();
        EndTransaction();
    }
    static void nationAendern(int32_t id, const QString& neu)
    {
        // The stored record is read in full before one field is set, so all other fields keep
        // their bytes and the log finds the designation as the only difference.
        TNation n;
        ASSERT_TRUE(nationLesen(id, n));
        BeginTransaction();
        n.SBezeichnung(neu);
        n.GetPB()->Update();
        EndTransaction();
    }
};

TEST_F(Datenbankueberwachung, SwitchedOnInTheSettingsTheLogRecordsTheConfiguredTablesAtTheirLevel)
{
    Erzeugen();
    MandantOeffnen();
    // A negative index means that no loaded plug-in carries this id. The same test is used again
    // after the switch-off.
    const int geladen = GetPluginEnvironment()->IndexOfModuleID(ProlatPluginGUID);
    EXPECT_LT(geladen, 0) << "without monitoring the plug-in stays out";
    EXPECT_EQ(menueEintrag("miProlat"), nullptr);

    // "5 Jahre" is stored as a number of days: 5 * 365 + 1 = 1826, the value a new row in the
    // configuration proposes below.
    tageWaehlen(QStringLiteral("5 Jahre"));
    ASSERT_TRUE(::Datenbankueberwachung::Aktiv());
    EXPECT_GE(GetPluginEnvironment()->IndexOfModuleID(ProlatPluginGUID), 0);
    // The log's files appear in the client's folder as soon as the monitoring is switched on,
    // before any table has been chosen or changed.
    EXPECT_TRUE(QFileInfo::exists(mandantOrdner + QStringLiteral("Prolat/Datsatz.100")));
    QAction* ueberwachung = menueEintrag("miProlat");
    ASSERT_NE(ueberwachung, nullptr);
    EXPECT_TRUE(ueberwachung->isVisible());
    EXPECT_EQ(ueberwachung->text(), QStringLiteral("Überwachung"));
    QStringList eintraege;
    for (QAction* a : ueberwachung->menu()->actions())
        eintraege << a->text();
    EXPECT_EQ(eintraege, (QStringList {QStringLiteral("&Analyse..."), QStringLiteral("&Konfiguration...")}));

    // The configuration refuses a row without table and takes one with it.
    konfigurieren([&](const TKonfig& k) {
        EXPECT_EQ(k.kind<QSpinBox>("edAnzTage")->value(), 1826) << "a new row proposes the client's days";
        // First the refusal, then the good row in the same window: the failed save must leave the
        // row count at 0 and the window usable for the second attempt.
        k.tabelle(QString());
        ui.services.ExpectMessage(QStringLiteral("Es muss eine Tabelle ausgewählt werden!"), mrOk);
        k.klick("nbSpeichern");
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(k.zeilen(), 0);
        k.tabelle(QStringLiteral("Nation"));
        k.stufe("rbDaten");
        k.klick("nbSpeichern");
        EXPECT_EQ(k.zeilen(), 1);
    });
    ASSERT_TRUE(::Datenbankueberwachung::Aktiv()) << "logging starts again after the configuration";

    // Five transactions follow: insert, change, the same change again, an account in a table that
    // is not monitored, and the removal. Only the first, second and fifth may leave rows, hence
    // the three records and three transactions expected below.
    const int32_t id = nationAnlegen(QStringLiteral("ZZ"), QStringLiteral("Altland"));
    nationAendern(id, QStringLiteral("Testland"));
    // The same bytes stored again are no change; an unmonitored table is not logged.
    nationAendern(id, QStringLiteral("Testland"));
    {
        TBaseKonto k;
        k.Init();
        k.SKtonr(QStringLiteral("99999"));
        BeginTransaction();
        k.GetPB()->Insert();
        EndTransaction();
    }
    nationEntfernen(id);

    ::Datenbankueberwachung::Beenden();
    // The log is read after Beenden because the monitoring holds it open until then, and because
    // only a regular end gives the last session its end date.
    const TLog log = LogLesen(mandantOrdner);
    EXPECT_EQ(log.sitzungen, 2) << "one session before the configuration, one after";
    EXPECT_EQ(log.offeneSitzungen, 0);
    ASSERT_EQ(log.saetze.size(), 3u);
    for (const TLog::TSatz& s : log.saetze) {
        EXPECT_EQ(s.tabelle, QStringLiteral("Nation"));
        EXPECT_EQ(s.datenbank, dbMandant->fName);
        EXPECT_EQ(s.pk, id) << "the record's id, its primary key being one number";
    }
    EXPECT_EQ(log.saetze[0].operation, int(doEinfuegen));
    EXPECT_TRUE(log.saetze[0].felder.empty()) << "an insert logs no fields";
    EXPECT_EQ(log.saetze[1].operation, int(doAendern));
    EXPECT_EQ(log.saetze[1].namen, QStringList {QStringLiteral("Bezeichnung")});
    ASSERT_EQ(log.saetze[1].felder.size(), 1u);
    EXPECT_EQ(log.saetze[1].felder[0][0], QStringLiteral("Altland"));
    EXPECT_EQ(log.saetze[1].felder[0][1], QStringLiteral("Testland"));
    // A removal is known by the table's natural key, with its old values only.
    EXPECT_EQ(log.saetze[2].operation, int(doLoeschen));
    EXPECT_EQ(log.saetze[2].namen, (QStringList {QStringLiteral("Aktiv"), QStringLiteral("Code")}));
    // The two fields keep the order of the names above, so index 1 is "Code". Its old value is
    // "ZZ", and its new value is empty because nothing follows a removal.
    ASSERT_EQ(log.saetze[2].felder.size(), 2u);
    EXPECT_EQ(log.saetze[2].felder[1][0], QStringLiteral("ZZ"));
    EXPECT_EQ(log.saetze[2].felder[1][1], QString());
    // One row per transaction that logged a record; its counts leave out the log's own rows.
    ASSERT_EQ(log.transaktionen.size(), 3u);
    // The rows are the insert, the change and the removal in the order they were made; the columns
    // are changes, inserts and removals. So {0, 1, 0} says that the first transaction logged one
    // insert and nothing else.
    const int32_t erwartet[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(log.transaktionen[i].implizit);
        EXPECT_EQ(log.transaktionen[i].aendern, erwartet[i][0]) << i;
        EXPECT_EQ(log.transaktionen[i].einfuegen, erwartet[i][1]) << i;
        EXPECT_EQ(log.transaktionen[i].loeschen, erwartet[i][2]) << i;
    }
}

// The configuration never deletes a log: a table with logged changes keeps its row, and a
// retention of 0 days (which would empty the log at every cleanup) takes the client's default.
TEST_F(Datenbankueberwachung, TheConfigurationKeepsTheLogAndNeverStoresZeroDays)
{
    Erzeugen();
    MandantOeffnen();
    tageWaehlen(QStringLiteral("5 Jahre"));
    konfigurieren([&](const TKonfig& k) {
        k.tabelle(QStringLiteral("Nation"));
        // 0 is entered on purpose. After saving, the list's fifth column, index 4, must show the
        // client's 1826 days instead.
        k.kind<QSpinBox>("edAnzTage")->setValue(0);
        k.stufe("rbDaten");
        k.klick("nbSpeichern");
        ASSERT_EQ(k.zeilen(), 1);
        EXPECT_EQ(k.kind<QTreeWidget>("lvTabellen")->topLevelItem(0)->text(4), QStringLiteral("1826"));
    });
    // This insert puts one record into the log, which is what makes the row below impossible to
    // delete. Without a logged change the same click would have nothing to protect.
    nationAnlegen(QStringLiteral("ZZ"), QStringLiteral("Altland"));
    konfigurieren([&](const TKonfig& k) {
        auto* lv = k.kind<QTreeWidget>("lvTabellen");
        ASSERT_EQ(lv->topLevelItemCount(), 1);
        lv->setCurrentItem(lv->topLevelItem(0));
        ui.services.ExpectMessage(QStringLiteral("Für diese Tabelle sind Änderungen protokolliert"), mrOk);
        k.klick("nbLoeschen");
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(k.zeilen(), 1) << "the row stays with its log";
    });
    ::Datenbankueberwachung::Beenden();
    // Checked in the log itself as well, because a row that stays in the list does not prove that
    // its logged records survived the attempt.
    EXPECT_EQ(LogLesen(mandantOrdner).saetze.size(), 1u);
}

// At the field level only the listed fields count: a change of another field logs nothing, a
// removal logs every listed field with its old value.
TEST_F(Datenbankueberwachung, AtTheFieldLevelOnlyTheListedFieldsAreLogged)
{
    Erzeugen();
    MandantOeffnen();
    tageWaehlen(QStringLiteral("5 Jahre"));
    konfigurieren([&](const TKonfig& k) {
        k.tabelle(QStringLiteral("Nation"));
        k.stufe("rbFelder");
        // A field is chosen in the combo box and taken into the list with "nbNeuFeld"; only
        // "nbSpeichern" stores the row together with its fields.
        k.kind<QComboBox>("edFeld")->setCurrentText(QStringLiteral("Bezeichnung"));
        k.klick("nbNeuFeld");
        k.klick("nbSpeichern");
        EXPECT_EQ(k.kind<QListWidget>("lvFelder")->count(), 1);
    });
    const int32_t id = nationAnlegen(QStringLiteral("ZZ"), QStringLiteral("Altland"));
    // Takes a function instead of a value, so that several fields can be set within one
    // transaction and one update. That is needed to mix a listed field with an unlisted one.
    const auto aendern = [&](const std::function<void(TNation&)>& f) {
        TNation n;
        ASSERT_TRUE(nationLesen(id, n));
        BeginTransaction();
        f(n);
        n.GetPB()->Update();
        EndTransaction();
    };
    // Only the ISO code changes here and it is not listed, so this update leaves no record. The
    // next one changes both fields and is logged with the designation alone. Four writes therefore
    // give three records.
    aendern([](TNation& n) { n.SISO_Code(QStringLiteral("ZY")); });
    aendern([](TNation& n) {
        n.SISO_Code(QStringLiteral("ZX"));
        n.SBezeichnung(QStringLiteral("Testland"));
    });
    nationEntfernen(id);
    ::Datenbankueberwachung::Beenden();
    const TLog log = LogLesen(mandantOrdner);
    ASSERT_EQ(log.saetze.size(), 3u) << "insert, the change of the listed field, removal";
    EXPECT_EQ(log.saetze[0].operation, int(doEinfuegen));
    EXPECT_EQ(log.saetze[1].operation, int(doAendern));
    EXPECT_EQ(log.saetze[1].namen, QStringList {QStringLiteral("Bezeichnung")});
    ASSERT_EQ(log.saetze[1].felder.size(), 1u);
    EXPECT_EQ(log.saetze[1].felder[0][0], QStringLiteral("Altland"));
    EXPECT_EQ(log.saetze[1].felder[0][1], QStringLiteral("Testland"));
    EXPECT_EQ(log.saetze[2].operation, int(doLoeschen));
    EXPECT_EQ(log.saetze[2].namen, QStringList {QStringLiteral("Bezeichnung")});
    ASSERT_EQ(log.saetze[2].felder.size(), 1u);
    // The removal logs the designation as it stood last, "Testland", not the value from the
    // insert.
    EXPECT_EQ(log.saetze[2].felder[0][0], QStringLiteral("Testland"));
    EXPECT_EQ(log.saetze[2].felder[0][1], QString());
}

QStringList spalten(TFormCustomBrowse* b)
{
    // Gives the visible captions from left to right. Only captionless columns at the end are
    // dropped, so the position in this list equals the column's index in the tree, and its length
    // is the number of columns listenZeilen reads.
    QStringList s;
    for (int c = 0; c < b->lvData->columnCount(); ++c)
        s << b->lvData->headerItem()->text(c);
    // The filler column behind the last one has no caption.
    while (!s.isEmpty() && s.last().isEmpty())
        s.removeLast();
    return s;
}

// The rows of a list window as the user reads them, one text per column.
QList<QStringList> listenZeilen(TFormCustomBrowse* b)
{
    QList<QStringList> zeilen;
    const qsizetype n = spalten(b).size();
    // Rows come in display order with trimmed cells. The tests address cells by number, so a
    // column added to or moved in one of these windows shifts the indexes used below.
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
        QStringList z;
        for (int c = 0; c < n; ++c)
            z << b->lvData->topLevelItem(i)->text(c).trimmed();
        zeilen << z;
    }
    return zeilen;
}

TFormCustomBrowse* offenesFenster(const char* name)
{
    // Searches all widgets and not just the top-level ones, because the list windows are children
    // inside the main window. Visibility is not checked and the first match wins, so where two
    // windows could share a name, or ownership matters, the tests look through Dependents()
    // instead.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name))
            if (auto* b = qobject_cast<TFormCustomBrowse*>(w))
                return b;
    return nullptr;
}

// The analysis rows the log tree makes, counted from the log itself: one per transaction, one
// per record without fields, one per field.
int analyseZeilenErwartet()
{
    // Needs the log to be open already, unlike LogLesen, which opens it itself. The count comes
    // from the log tree alone, so it can be held against what the refresh wrote into the analysis.
    int n = 0;
    TBaseTransaktion t;
    t.GetPB()->SetStatusFilter({9});
    for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
        ++n;
    TBaseDatensatz d;
    d.GetPB()->SetStatusFilter({9});
    for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next()) {
        int felder = 0;
        TBaseFeld f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyDatensatz(d.fID, QString());
        for (f.GetPB()->Get(9); f.GetPB()->status() == 0 && f.fDatensatz_ID == d.fID; f.GetPB()->Next())
            ++felder;
        // A record without field rows still fills one line: an insert with 0 fields adds max(0, 1)
        // = 1, while a removal with two logged fields adds 2.
        n += std::max(felder, 1);
    }
    return n;
}

int analyseZeilen()
{
    // Counts the rows that the refresh stored in the analysis. The caller must have the log open
    // here too.
    int n = 0;
    TBaseAnalyse a;
    a.GetPB()->SetStatusFilter({9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        ++n;
    return n;
}

// The monitoring's windows on the program's path: nations changed in their list's detail, the
// analysis refreshed from "Überwachung" > "&Analyse...", the history of one nation opened from its
// list and from its detail with "Datenbankänderungen...".
// A list of the client settings, whose key is the setting number and its text.
class TEinstellungenB : public TFormCustomBrowse {
public:
    // Builds a minimal list window over the client's settings. The client must be open, because
    // the data source takes dbMandant as its dictionary in the constructor. The test only needs
    // the window's command menu, so one column is enough.
    explicit TEinstellungenB(QWidget* owner) : TFormCustomBrowse(owner)
    {
        setObjectName(QStringLiteral("fmEinstellungenB"));
        dsDataSource->SetDictionary(dbMandant);
        dsDataSource->SetRecClass(TBaseMandanteinstellungen::StaticClass());
        lvData->AddColumn(QStringLiteral("Einstellung"), 80, taLeftJustify, QStringLiteral("Einstellung"), dsDataSource);
        lvData->Loaded();
    }
    // An empty class means that this list has no detail window.
    TFormClass GetDetailClass() override { return {}; }
};

// The monitoring's windows as the started program shows them. Each test works inside the callback
// of starten, with the main window alive, and reads the log after starten has returned and the
// program has closed it.
class DatenbankueberwachungFenster : public ErsterTag {
protected:
    static TFormCustomBrowse* nationen(TfmMainFibu& main)
    {
        menueListe(main, "miStammdatenTabellenallgemeinNationen");
        TFormCustomBrowse* liste = offenesFenster("fmNationB");
        EXPECT_NE(liste, nullptr);
        return liste;
    }
    // The nation of the code chosen in its list with the arrow keys.
    static void waehlen(TFormCustomBrowse* liste, const QString& code)
    {
        aktiv(liste);
        liste->lvData->setFocus();
        // Starts from the top each time, so the result does not depend on which row an earlier
        // step left selected.
        QTest::keyClick(liste->lvData, Qt::Key_Home);
        // The limit ends the search when the code is missing, since Down on the last row no longer
        // moves the selection. It also means that only the first 400 rows are looked at.
        for (int i = 0; i < 400; ++i) {
            QTreeWidgetItem* it = liste->lvData->currentItem();
            ASSERT_NE(it, nullptr);
            if (it->text(0).trimmed() == code)
                return;
            QTest::keyClick(liste->lvData, Qt::Key_Down);
        }
        FAIL() << "no nation " << code.toStdString() << " in the list";
    }
    // The chosen nation opened with Enter, its designation typed anew and saved with F12.
    static void umbenennen(TFormCustomBrowse* liste, const QString& code, const QString& neu)
    {
        // A fatal failure inside waehlen only leaves waehlen. Without this wrapper the Enter key
        // would then open whichever nation happens to be selected.
        ASSERT_NO_FATAL_FAILURE(waehlen(liste, code));
        liste->lvData->setFocus();
        QTest::keyClick(liste->lvData, Qt::Key_Return);
        // Lets the list finish opening the detail before its form is asked for.
        QApplication::processEvents();
        auto* d = qobject_cast<TfmNationD*>(liste->detailForm());
        ASSERT_NE(d, nullptr) << "Enter opened no detail";
        aktiv(d);
        d->edBezeichnung->setFocus();
        // With the whole text selected, the first typed character replaces the old designation.
        QTest::keyClick(d->edBezeichnung, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->edBezeichnung, neu);
        QTest::keyClick(d->edBezeichnung, Qt::Key_F12);
        QApplication::processEvents();
    }
    // "Überwachung" > "&Analyse..." as the user clicks it.
    TFormCustomBrowse* analyseOeffnen(TfmMainFibu& main)
    {
        // Besides showing the window, this command brings the analysis up to date, so the tests
        // call it again to refresh. The result is null when the menu or the window is missing;
        // callers must check it.
        QAction* ueberwachung = prolatEintrag(main, "miProlat");
        EXPECT_NE(ueberwachung, nullptr);
        if (!ueberwachung)
            return nullptr;
        for (QAction* a : ueberwachung->menu()->actions())
            if (a->text() == QStringLiteral("&Analyse...")) {
                EXPECT_TRUE(a->isEnabled());
                a->trigger();
            }
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        return offenesFenster("fmProlatAnalyseB");
    }
    // The window's entry "Datenbankänderungen...": where it stands in the window's menu.
    static QAction* eintrag(QMenu* menu, QAction* nach)
    {
        // Expects the entry directly behind the given one. value() gives null when nothing
        // follows, and the result is non-null only if the object name is right, so a caller that
        // gets an action can be sure it is the history command and need check only its state.
        const QList<QAction*> l = menu->actions();
        const qsizetype i = l.indexOf(nach);
        EXPECT_GE(i, 0);
        QAction* e = l.value(i + 1);
        EXPECT_NE(e, nullptr);
        if (e)
            EXPECT_EQ(e->objectName(), QStringLiteral("miDatenbankaenderungen"));
        return e && e->objectName() == QStringLiteral("miDatenbankaenderungen") ? e : nullptr;
    }
    void analyseUndHistorie(TfmMainFibu& main);
    void belegartenKonfigurieren(TfmMainFibu& main, std::vector<int32_t>& koepfe);
};

TEST_F(DatenbankueberwachungFenster, TheAnalysisAndOneRecordsHistoryShowTheChangesMadeInTheForms)
{
    ersterStartErwarten();
    bool gelaufen = false;
    QString ordner;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  gelaufen = true;
                  // The folder is noted while the client is open; after starten returns dbMandant
                  // can no longer be asked, and the log is found through this path.
                  ordner = dbMandant->fLocation;
                  analyseUndHistorie(main);
              }),
              0);
    ASSERT_TRUE(gelaufen);
    // The analysis holds every transaction and every logged field of the log tree, once.
    DProlat::OpenDB(DProlat::LogFolder(ordner));
    // Closes the log on every way out of the test, including a failed assertion.
    const auto zu = qScopeGuard([] { DProlat::CloseDB(); });
    EXPECT_EQ(analyseZeilen(), analyseZeilenErwartet());
    // Keeps the comparison above from passing with two empty tables. Three renames already give a
    // transaction row and a field row each, six in all.
    EXPECT_GT(analyseZeilen(), 3);
}

void DatenbankueberwachungFenster::analyseUndHistorie(TfmMainFibu& main)
{
    tageImDialog(ui, main, QStringLiteral("5 Jahre"));
    ASSERT_TRUE(::Datenbankueberwachung::Aktiv());
    // Only nations are monitored from here on, so the other tables the program writes while the
    // windows are worked leave no records.
    tabelleUeberwachen(main, QStringLiteral("Nation"), "rbDaten");

    TFormCustomBrowse* liste = nationen(main);
    ASSERT_NE(liste, nullptr);
    // The data for all checks below: two changes of one nation and one of another. The analysis
    // must show all three, the history of the first nation only its two.
    ASSERT_NO_FATAL_FAILURE(umbenennen(liste, QStringLiteral("D"), QStringLiteral("Deutschland Eins")));
    ASSERT_NO_FATAL_FAILURE(umbenennen(liste, QStringLiteral("D"), QStringLiteral("Deutschland Zwei")));
    ASSERT_NO_FATAL_FAILURE(umbenennen(liste, QStringLiteral("A"), QStringLiteral("Austria")));
    EXPECT_EQ(ui.services.Pending(), 0);

    // The analysis: every transaction and every logged field, as the log tree holds them.
    TFormCustomBrowse* analyse = analyseOeffnen(main);
    ASSERT_NE(analyse, nullptr);
    EXPECT_EQ(analyse->windowTitle(), QStringLiteral("Analyse"));
    EXPECT_EQ(spalten(analyse),
              (QStringList {QStringLiteral("Transaktion"), QStringLiteral("Datum"), QStringLiteral("Zeit"),
                            QStringLiteral("Benutzer"), QStringLiteral("Computer"), QStringLiteral("Tabelle"),
                            QStringLiteral("Feldname"), QStringLiteral("Wert vorher"), QStringLiteral("Wert nachher"),
                            QStringLiteral("Info")}));
    QList<QStringList> bezeichnungen;
    // Column 6 is the field name, 7 the value before and 8 the value after. Rows of transactions
    // and of other fields are passed over here.
    for (const QStringList& z : listenZeilen(analyse))
        if (z[6] == QStringLiteral("Bezeichnung"))
            bezeichnungen << z;
    // Collected only for the failure message, so that a wrong count shows which rows were found.
    QString alle;
    for (const QStringList& z : bezeichnungen)
        alle += z.join(u'|') + u'\n';
    ASSERT_EQ(bezeichnungen.size(), 3) << "three changes of the designation\n" << alle.toStdString();
    EXPECT_EQ(bezeichnungen[0][7], QStringLiteral("Deutschland"));
    EXPECT_EQ(bezeichnungen[0][8], QStringLiteral("Deutschland Eins"));
    EXPECT_EQ(bezeichnungen[1][8], QStringLiteral("Deutschland Zwei"));
    EXPECT_EQ(bezeichnungen[2][8], QStringLiteral("Austria"));
    for (const QStringList& z : bezeichnungen) {
        EXPECT_EQ(z[3], QStringLiteral("ADMIN"));
        EXPECT_EQ(z[5], QStringLiteral("Nation"));
        EXPECT_EQ(z[1], FormatDateTime(QStringLiteral("dd/mm/yyyy"), TDateTime::Today()));
    }
    // "Anzeigen..." on a field row: the row with its transaction and field, read-only; the
    // changed record opens in the database inspector. A transaction row has no record to show.
    {
        const QList<QStringList> zeilen = listenZeilen(analyse);
        // The first row that fits is kept and -1 means none was found. A transaction row is
        // recognised by its empty table name in column 5.
        int feldZeile = -1, txZeile = -1;
        for (int i = 0; i < zeilen.size(); ++i) {
            if (feldZeile < 0 && zeilen[i][8] == QStringLiteral("Deutschland Eins"))
                feldZeile = i;
            if (txZeile < 0 && zeilen[i][5].isEmpty())
                txZeile = i;
        }
        ASSERT_GE(feldZeile, 0);
        ASSERT_GE(txZeile, 0);
        EXPECT_EQ(analyse->nbAendern->text(), QStringLiteral("&Anzeigen..."));
        EXPECT_FALSE(analyse->nbNeu->isVisible());
        EXPECT_TRUE(analyse->nbLoeschen->isEnabled()) << "an administrator may remove analysis rows";
        // Opens one row with Enter and hands its window to pruefen. The modal window has to be
        // expected before the key is sent, because the handler runs while the key press is still
        // being processed. References to local variables are therefore still valid inside it.
        const auto anzeigen = [&](int zeile, const std::function<void(TFormCustomDetail*)>& pruefen) {
            bool gesehen = false;
            ui.services.ExpectModal(QStringLiteral("fmKelvastAnalyseD"), [&](TFormBase* f) {
                gesehen = true;
                auto* d = qobject_cast<TFormCustomDetail*>(f);
                EXPECT_NE(d, nullptr);
                if (!d)
                    return;
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Analyse"));
                pruefen(d);
                // Closes the window again. Until that happens the key press further down does not
                // return.
                d->nbCancel->click();
            });
            aktiv(analyse);
            analyse->lvData->setCurrentItem(analyse->lvData->topLevelItem(zeile));
            analyse->lvData->setFocus();
            QTest::keyClick(analyse->lvData, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_TRUE(gesehen) << "Enter shows the row";
            EXPECT_EQ(ui.services.Pending(), 0);
        };
        // Reads a field and checks on the way that it cannot be edited. A missing field is
        // reported and read as an empty text, so the remaining checks still run.
        const auto text = [](TFormCustomDetail* d, const char* name) {
            auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(name));
            EXPECT_NE(e, nullptr) << name;
            if (e)
                EXPECT_TRUE(e->isReadOnly()) << name;
            return e ? e->text() : QString();
        };
        anzeigen(feldZeile, [&](TFormCustomDetail* d) {
            EXPECT_EQ(text(d, "edFeldname"), QStringLiteral("Bezeichnung"));
            EXPECT_EQ(text(d, "edWert_alt"), QStringLiteral("Deutschland"));
            EXPECT_EQ(text(d, "edWert_neu"), QStringLiteral("Deutschland Eins"));
            EXPECT_EQ(text(d, "edAusschnitt"), QStringLiteral("komplett"));
            EXPECT_EQ(text(d, "edOperation"), QStringLiteral("Ändern"));
            EXPECT_EQ(text(d, "edTabellenname"), QStringLiteral("Nation"));
            EXPECT_EQ(text(d, "edBenutzer"), QStringLiteral("ADMIN"));
            // The number of changes in the transaction this field belongs to: each rename was
            // saved on its own, so it is one.
            EXPECT_EQ(text(d, "edAendern"), QStringLiteral("1"));
            EXPECT_FALSE(d->nbOk->isVisible());
            EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen"));
            auto* db = d->findChild<QToolButton*>(QStringLiteral("sbDBAnzeigen"));
            ASSERT_NE(db, nullptr);
            ASSERT_TRUE(db->isEnabled());
            db->click();
            QApplication::processEvents();
            TFormBase* inspektor = nullptr;
            // The inspector opens as a dependent of the detail window, so it is looked up there
            // and not among all widgets.
            for (TFormBase* f : d->Dependents())
                if (f->objectName() == QStringLiteral("fmDBInspectD"))
                    inspektor = f;
            ASSERT_NE(inspektor, nullptr) << "the record in the database inspector";
            auto* bez = qobject_cast<QLineEdit*>(static_cast<TfmDBInspectD*>(inspektor)->EditorOf(QStringLiteral("Bezeichnung")));
            ASSERT_NE(bez, nullptr);
            // The row was logged with "Deutschland Eins", yet the inspector must show "Deutschland
            // Zwei". The difference proves that it reads the stored record and not the values kept
            // in the log.
            EXPECT_EQ(bez->text().trimmed(), QStringLiteral("Deutschland Zwei")) << "the record as it is now";
        });
        // A transaction row stands for no single record, so the fields about one and the way to
        // the inspector are disabled rather than missing.
        anzeigen(txZeile, [&](TFormCustomDetail* d) {
            EXPECT_EQ(text(d, "edOperation"), QStringLiteral("Transaktion"));
            EXPECT_FALSE(d->findChild<QToolButton*>(QStringLiteral("sbDBAnzeigen"))->isEnabled());
            EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("edFeldname"))->isEnabled());
        });
    }

    // Up to date: a second refresh copies nothing again (counted after the program's end).
    analyse = analyseOeffnen(main);
    ASSERT_NE(analyse, nullptr);

    // The list's entry sits after "Drucken" and shows the chosen nation's changes only.
    aktiv(liste);
    ASSERT_NO_FATAL_FAILURE(waehlen(liste, QStringLiteral("D")));
    QAction* ausListe = eintrag(liste->pmCommand, liste->miDrucken);
    ASSERT_NE(ausListe, nullptr);
    EXPECT_EQ(ausListe->text(), QStringLiteral("Datenbankänderungen..."));
    ASSERT_TRUE(ausListe->isEnabled()) << "a monitored table, an administrator";
    // Taken before the command runs, because the history's title is built from the text of the
    // record selected at this moment.
    const QString idText = liste->lvData->GetSelectedRec()->IdText();
    ausListe->trigger();
    QApplication::processEvents();
    TFormCustomBrowse* historie = offenesFenster("fmProlatFuerDatensatzB");
    ASSERT_NE(historie, nullptr);
    EXPECT_EQ(historie->windowTitle(), QStringLiteral("Datenbankänderungen für ") + idText);
    EXPECT_EQ(spalten(historie),
              (QStringList {QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("Benutzer"), QStringLiteral("Feld"),
                            QStringLiteral("alter Wert"), QStringLiteral("neuer Wert"), QStringLiteral("DB-Operation")}));
    QList<QStringList> zeilen = listenZeilen(historie);
    ASSERT_EQ(zeilen.size(), 2) << "the two changes of D, none of A";
    // mid(2) leaves out date and time. The date is compared separately below, and the time of the
    // change cannot be known in advance.
    EXPECT_EQ(zeilen[0].mid(2), (QStringList {QStringLiteral("ADMIN"), QStringLiteral("Bezeichnung"), QStringLiteral("Deutschland"),
                                              QStringLiteral("Deutschland Eins"), QStringLiteral("Ändern")}));
    EXPECT_EQ(zeilen[1][5], QStringLiteral("Deutschland Zwei"));
    EXPECT_EQ(zeilen[0][0], FormatDateTime(QStringLiteral("dd.mm.yyyy"), TDateTime::Today()));
    const QPointer<TFormCustomBrowse> ersteHistorie = historie;
    ersteHistorie->close();
    QApplication::processEvents();

    // A change made since appears when the history is opened again, now from the detail, where
    // the entry follows "Letzter". Nations have no user-defined attributes: no "Merkmale...".
    ASSERT_NO_FATAL_FAILURE(umbenennen(liste, QStringLiteral("D"), QStringLiteral("Deutschland Drei")));
    ASSERT_NO_FATAL_FAILURE(waehlen(liste, QStringLiteral("D")));
    liste->lvData->setFocus();
    QTest::keyClick(liste->lvData, Qt::Key_Return);
    QApplication::processEvents();
    auto* d = qobject_cast<TfmNationD*>(liste->detailForm());
    ASSERT_NE(d, nullptr);
    // The same helper as for the list, with another menu and another neighbour: in the detail the
    // history command has to follow the entry for the last record.
    QAction* ausDetail = eintrag(d->pmDetail, d->miLast);
    ASSERT_NE(ausDetail, nullptr);
    ASSERT_TRUE(ausDetail->isEnabled());
    ausDetail->trigger();
    QApplication::processEvents();
    historie = nullptr;
    // Looked up among the detail's dependents, because the check is also about ownership: the
    // history has to belong to the window it was opened from.
    for (TFormBase* f : d->Dependents())
        if (f->objectName() == QStringLiteral("fmProlatFuerDatensatzB"))
            historie = qobject_cast<TFormCustomBrowse*>(f);
    ASSERT_NE(historie, nullptr) << "the history is a dependent of the detail";
    zeilen = listenZeilen(historie);
    ASSERT_EQ(zeilen.size(), 3);
    EXPECT_EQ(zeilen[2][5], QStringLiteral("Deutschland Drei")) << "the newest last";
    auto* merkmale = historie->findChild<QPushButton*>(QStringLiteral("nbMerkmale"));
    ASSERT_NE(merkmale, nullptr);
    EXPECT_FALSE(merkmale->isVisible());
    EXPECT_FALSE(merkmale->isEnabled());
    // A QPointer becomes null when its widget is deleted. After the detail is closed and the
    // events are processed, null therefore proves that the history is gone and not just hidden.
    const QPointer<TFormCustomBrowse> zweiteHistorie = historie;
    d->close();
    QApplication::processEvents();
    EXPECT_TRUE(zweiteHistorie.isNull()) << "the history closes with its window";

    // A table nobody monitors offers the entry disabled.
    menueListe(main, "miStammdatenTabellenallgemeinWaehrungen");
    TFormCustomBrowse* waehrungen = offenesFenster("fmWaehrungB");
    ASSERT_NE(waehrungen, nullptr);
    QAction* ausWaehrungen = eintrag(waehrungen->pmCommand, waehrungen->miDrucken);
    // The entry must exist here as well. eintrag returns null for a missing one, so "there but
    // disabled" and "not there" stay two different results.
    ASSERT_NE(ausWaehrungen, nullptr);
    EXPECT_FALSE(ausWaehrungen->isEnabled());

    // A monitored table whose records the log cannot tell apart (its key is not one 4-byte
    // number) offers the entry disabled: its history would show other records' changes.
    tabelleUeberwachen(main, QStringLiteral("Mandanteinstellungen"), "rbDaten");
    auto* einstellungen = new TEinstellungenB(&main);
    TFormBase::ConstructMDIChild(einstellungen);
    // The window is deleted when this function ends, also after a failed assertion, and so while
    // the main window that owns it is still alive.
    const auto weg = qScopeGuard([einstellungen] { delete einstellungen; });
    einstellungen->Show();
    QApplication::processEvents();
    QAction* ausEinstellungen = eintrag(einstellungen->pmCommand, einstellungen->miDrucken);
    ASSERT_NE(ausEinstellungen, nullptr);
    EXPECT_FALSE(ausEinstellungen->isEnabled());
}

// The retention on the program's path: a nation monitored for 30 days, two of its changes, the
// log aged between the starts; closing the analysis at the next start removes what is older
// than the table's 30 days, with its fields and analysis rows, then the transactions left empty
// and the sessions without any, older than the client's 5 years. What is younger stays.
TEST_F(DatenbankueberwachungFenster, ClosingTheAnalysisRemovesWhatIsOlderThanItsRetentionOnly)
{
    ersterStartErwarten();
    QString ordner;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ordner = dbMandant->fLocation;
                  tageImDialog(ui, main, QStringLiteral("5 Jahre"));
                  ASSERT_TRUE(::Datenbankueberwachung::Aktiv());
                  konfigurationImDialog(main, [&](const TKonfig& k) {
                      k.klick("nbNeu");
                      k.tabelle(QStringLiteral("Nation"));
                      k.stufe("rbDaten");
                      // This table's own limit, far shorter than the client's 1826 days. The two
                      // limits are tested apart: 30 days for records, the client's days for
                      // sessions.
                      k.kind<QSpinBox>("edAnzTage")->setValue(30);
                      k.klick("nbSpeichern");
                  });
                  TFormCustomBrowse* liste = nationen(main);
                  ASSERT_NE(liste, nullptr);
                  ASSERT_NO_FATAL_FAILURE(umbenennen(liste, QStringLiteral("D"), QStringLiteral("Deutschland Eins")));
                  ASSERT_NO_FATAL_FAILURE(umbenennen(liste, QStringLiteral("D"), QStringLiteral("Deutschland Zwei")));
              }),
              0);
    ASSERT_FALSE(ordner.isEmpty());

    // The log aged: the first change 31 days old, the second 30 (the limit keeps it); the
    // sessions of that start older than the client's days.
    const double heute = TDateTime::Today().Value();
    // Ids and transactions of the two logged changes and of the sessions, kept across the second
    // start to tell afterwards what was removed.
    int32_t alt = 0, jung = 0, altTx = 0, jungTx = 0;
    std::vector<int32_t> sitzungen;
    {
        DProlat::OpenDB(DProlat::LogFolder(ordner));
        // The log is closed at the end of this inner block. The next start opens it again on its
        // own and must find the changed dates written.
        const auto zu = qScopeGuard([] { DProlat::CloseDB(); });
        BeginTransaction();
        TBaseDatensatz d;
        d.GetPB()->SetStatusFilter({9});
        // The ids are collected first and the dates changed in a second loop, because the update
        // positions the same record object anew with SetKeyID and would break the running scan.
        std::vector<std::pair<int32_t, int32_t>> saetze;
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            saetze.emplace_back(d.fID, d.fTransaktion_ID);
        ASSERT_EQ(saetze.size(), 2u);
        // The log returns the records in the order they were made, so the first pair is the change
        // to "Eins" and the second the change to "Zwei".
        std::tie(alt, altTx) = saetze[0];
        std::tie(jung, jungTx) = saetze[1];
        for (const auto& [id, tx] : saetze) {
            d.GetPB()->SetStatusFilter({4});
            d.SetKeyID(id);
            d.GetPB()->Curr();
            ASSERT_EQ(d.GetPB()->status(), 0);
            // One day on either side of the limit: with a retention of 30 days the record of 31
            // days must go, while the one of exactly 30 days must stay.
            d.SDatum(TDateTime(heute - (id == alt ? 31 : 30)));
            d.GetPB()->Update();
        }
        TBaseSitzung s;
        s.GetPB()->SetStatusFilter({9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            sitzungen.push_back(s.fID);
        for (int32_t id : sitzungen) {
            s.GetPB()->SetStatusFilter({4});
            s.SetKeyID(id);
            s.GetPB()->Curr();
            // 2000 days is more than the client's 1826, so by age alone all of these sessions
            // could be removed. What keeps one of them is tested at the end.
            s.SStartdatum(TDateTime(heute - 2000));
            s.GetPB()->Update();
        }
        EndTransaction();
    }
    ASSERT_GE(sitzungen.size(), 2u) << "the session before the configuration, the one after";

    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  TFormCustomBrowse* analyse = analyseOeffnen(main);
                  ASSERT_NE(analyse, nullptr);
                  const QPointer<TFormCustomBrowse> fenster = analyse;
                  // Closing the window starts the clean-up. Opening it only refreshed the
                  // analysis, so a test that left the window open would see nothing removed by
                  // this step.
                  analyse->close();
                  QApplication::processEvents();
                  EXPECT_TRUE(fenster.isNull());
                  EXPECT_EQ(ui.services.Pending(), 0);
              }),
              0);

    DProlat::OpenDB(DProlat::LogFolder(ordner));
    const auto zu = qScopeGuard([] { DProlat::CloseDB(); });
    // Everything is read back as sets of ids, so the checks ask only whether a row still exists
    // and do not depend on the order or the number of analysis rows.
    std::set<int32_t> saetze, felderVon, transaktionen, sitzungenDanach, analyseSaetze, analyseTx;
    {
        TBaseDatensatz d;
        d.GetPB()->SetStatusFilter({9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            saetze.insert(d.fID);
        TBaseFeld f;
        f.GetPB()->SetStatusFilter({9});
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            felderVon.insert(f.fDatensatz_ID);
        TBaseTransaktion t;
        t.GetPB()->SetStatusFilter({9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
            transaktionen.insert(t.fID);
        TBaseSitzung s;
        s.GetPB()->SetStatusFilter({9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            sitzungenDanach.insert(s.fID);
        TBaseAnalyse a;
        a.GetPB()->SetStatusFilter({9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
            analyseSaetze.insert(a.fDatensatz_ID);
            analyseTx.insert(a.fTransaktion_ID);
        }
    }
    EXPECT_EQ(saetze, std::set<int32_t> {jung}) << "31 days go, 30 stay";
    EXPECT_EQ(felderVon, std::set<int32_t> {jung}) << "the fields go with their record";
    EXPECT_FALSE(analyseSaetze.count(alt)) << "and its analysis rows";
    EXPECT_TRUE(analyseSaetze.count(jung));
    EXPECT_FALSE(transaktionen.count(altTx)) << "the transaction left empty";
    EXPECT_FALSE(analyseTx.count(altTx));
    EXPECT_TRUE(transaktionen.count(jungTx));
    // The session holding the young record stays; the old ones without transactions go.
    int32_t sitzungJung = 0;
    {
        // The record leads to its transaction and the transaction to its session, so the surviving
        // session is found from the data instead of being assumed.
        TBaseTransaktion t;
        t.GetPB()->SetStatusFilter({4});
        t.SetKeyID(jungTx);
        t.GetPB()->Curr();
        ASSERT_EQ(t.GetPB()->status(), 0);
        sitzungJung = t.fSitzung_ID;
    }
    // Only the sessions of the first start are judged. The second start added its own, which are
    // not in this list. All the listed ones are equally old, so the one that stays does so because
    // it still holds a transaction.
    for (int32_t id : sitzungen)
        EXPECT_EQ(sitzungenDanach.count(id), id == sitzungJung ? 1u : 0u) << id;
}

// The table's info formula is evaluated on the logged record and kept as its info: a text, a
// real number without decimals; a formula that fails is stored as the error and the change is
// logged and kept all the same.
TEST_F(Datenbankueberwachung, TheInfoFormulaDescribesTheLoggedRecordAndAnErrorNeverFailsTheChange)
{
    Erzeugen();
    MandantOeffnen();
    tageWaehlen(QStringLiteral("5 Jahre"));
    // Saves an info formula for nations: neu adds the row, otherwise the only existing row is
    // selected and its formula replaced. The new formula counts for changes made after the dialog
    // has closed.
    const auto formel = [&](const QString& text, bool neu) {
        konfigurieren([&](const TKonfig& k) {
            if (neu) {
                k.klick("nbNeu");
                k.tabelle(QStringLiteral("Nation"));
                k.stufe("rbDaten");
            } else {
                auto* lv = k.kind<QTreeWidget>("lvTabellen");
                ASSERT_EQ(lv->topLevelItemCount(), 1);
                lv->setCurrentItem(lv->topLevelItem(0));
            }
            k.kind<QLineEdit>("edInfoFormel")->setText(text);
            k.klick("nbSpeichern");
        });
    };
    // Three formulas, each followed by one write, give three info texts in order: the field's
    // value "ZZ", then 3 * 4.0 stored as "12" without decimals, then an error text for a field
    // that does not exist.
    formel(QStringLiteral("MKRecord.Code"), true);
    const int32_t id = nationAnlegen(QStringLiteral("ZZ"), QStringLiteral("Altland"));
    formel(QStringLiteral("=3*4.0"), false);
    nationAendern(id, QStringLiteral("Zwischenland"));
    formel(QStringLiteral("MKRecord.GibtEsNicht"), false);
    nationAendern(id, QStringLiteral("Testland"));
    EXPECT_EQ(ui.services.Pending(), 0);
    TNation n;
    ASSERT_TRUE(nationLesen(id, n));
    EXPECT_EQ(n.LBezeichnung(), QStringLiteral("Testland")) << "the change with the failing formula is kept";
    ::Datenbankueberwachung::Beenden();
    const TLog log = LogLesen(mandantOrdner);
    ASSERT_EQ(log.saetze.size(), 3u);
    EXPECT_EQ(log.saetze[0].info, QStringLiteral("ZZ"));
    EXPECT_EQ(log.saetze[1].info, QStringLiteral("12"));
    EXPECT_TRUE(log.saetze[2].info.startsWith(QStringLiteral("#Fehler: "))) << log.saetze[2].info.toStdString();
    // The prefix "#Fehler: " is nine characters long, so anything longer carries a message behind
    // it.
    EXPECT_GT(log.saetze[2].info.size(), 9) << "with the error's text";
    // The failing formula must not cost the log its content either: the changed field is still
    // recorded with its new value.
    ASSERT_EQ(log.saetze[2].felder.size(), 1u);
    EXPECT_EQ(log.saetze[2].felder[0][1], QStringLiteral("Testland"));
}

// A table with user-defined attributes: the record's history offers "Merkmale...", whose list
// holds the logged changes of that record's attribute values only, with the attribute's name.
TEST_F(DatenbankueberwachungFenster, TheAttributeHistoryShowsTheRecordsOwnAttributeValuesOnly)
{
    ersterStartErwarten();
    bool gelaufen = false;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  gelaufen = true;
                  tageImDialog(ui, main, QStringLiteral("5 Jahre"));
                  ASSERT_TRUE(::Datenbankueberwachung::Aktiv());
                  tabelleUeberwachen(main, QStringLiteral("Nation"), "rbDaten");
                  // Attribute values live in a table of their own, so monitoring nations alone
                  // would leave the list behind "Merkmale..." empty.
                  tabelleUeberwachen(main, QStringLiteral("Merkmal_Wert"), "rbDaten");
                  // An attribute of nations and values of two of them, written as the program's
                  // attribute page writes them: each in a transaction.
                  const auto nationID = [](const QString& code) {
                      // Looks up a nation's id by its code and gives 0 when there is none, which
                      // the assertions below treat as not found.
                      TNation n;
                      n.GetPB()->SetStatusFilter({4});
                      n.SetKeyAlle_Nationen(code);
                      n.GetPB()->Curr();
                      return n.GetPB()->status() == 0 ? int32_t(n.fID) : 0;
                  };
                  const int32_t d = nationID(QStringLiteral("D")), a = nationID(QStringLiteral("A"));
                  ASSERT_NE(d, 0);
                  ASSERT_NE(a, 0);
                  TMerkmalBeschreibung m;
                  m.Init();
                  // Ties the attribute to the nations. Without such a link the nation's history
                  // would have no reason to offer "Merkmale...".
                  m.STableName(QStringLiteral("Nation"));
                  m.SBezeichnung(QStringLiteral("Kontinent"));
                  m.STyp_Nr(mtText);
                  BeginTransaction();
                  m.GetPB()->Insert();
                  EndTransaction();
                  // Writes one nation's value for the attribute. An existing row is changed and a
                  // missing one inserted, decided by the status of the lookup with the same key.
                  const auto wert = [&](int32_t pk, const QString& text) {
                      TMerkmalWert w;
                      w.GetPB()->SetStatusFilter({4});
                      w.SetKeyMerkmal(m.fID, 0, pk);
                      w.GetPB()->Curr();
                      const bool neu = w.GetPB()->status() != 0;
                      if (neu) {
                          // After a failed lookup the record is set up afresh, and attribute and
                          // nation are entered by hand, because the insert takes its key from
                          // these fields.
                          w.Init();
                          w.fMerkmal_ID = m.fID;
                          w.fPK = pk;
                      }
                      w.SWert(text);
                      BeginTransaction();
                      neu ? w.GetPB()->Insert() : w.GetPB()->Update();
                      EndTransaction();
                  };
                  // The first call for "D" inserts and the third changes that same row, which
                  // gives the two lines expected below. The value of "A" in between is the one
                  // that must not show up.
                  wert(d, QStringLiteral("Eurasien"));
                  wert(a, QStringLiteral("Alpen"));
                  wert(d, QStringLiteral("Europa"));

                  TFormCustomBrowse* liste = nationen(main);
                  ASSERT_NE(liste, nullptr);
                  ASSERT_NO_FATAL_FAILURE(waehlen(liste, QStringLiteral("D")));
                  QAction* e = eintrag(liste->pmCommand, liste->miDrucken);
                  ASSERT_NE(e, nullptr);
                  e->trigger();
                  QApplication::processEvents();
                  TFormCustomBrowse* historie = offenesFenster("fmProlatFuerDatensatzB");
                  ASSERT_NE(historie, nullptr);
                  EXPECT_TRUE(listenZeilen(historie).isEmpty()) << "the nation itself was not changed";
                  auto* merkmale = historie->findChild<QPushButton*>(QStringLiteral("nbMerkmale"));
                  ASSERT_NE(merkmale, nullptr);
                  ASSERT_TRUE(merkmale->isVisible());
                  ASSERT_TRUE(merkmale->isEnabled());
                  merkmale->click();
                  QApplication::processEvents();
                  TFormCustomBrowse* attribute = nullptr;
                  // Searched among the history's dependents, so finding it also proves that it
                  // belongs to the history and will be closed along with it.
                  for (TFormBase* f : historie->Dependents())
                      if (f->objectName() == QStringLiteral("fmProlatMerkmalB"))
                          attribute = qobject_cast<TFormCustomBrowse*>(f);
                  ASSERT_NE(attribute, nullptr) << "a dependent of the record's history";
                  EXPECT_TRUE(attribute->windowTitle().startsWith(QStringLiteral("Änderungen der Merkmale für ")));
                  EXPECT_EQ(spalten(attribute),
                            (QStringList {QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("Benutzer"),
                                          QStringLiteral("Merkmalbezeichnung"), QStringLiteral("Feld"),
                                          QStringLiteral("alter Wert"), QStringLiteral("neuer Wert"),
                                          QStringLiteral("DB-Operation")}));
                  const QList<QStringList> zeilen = listenZeilen(attribute);
                  ASSERT_EQ(zeilen.size(), 2) << "the insert and the change of D's value, none of A's";
                  EXPECT_EQ(zeilen[0][3], QStringLiteral("Kontinent"));
                  EXPECT_EQ(zeilen[0][7], QStringLiteral("Einfügen"));
                  EXPECT_EQ(zeilen[1].mid(3), (QStringList {QStringLiteral("Kontinent"), QStringLiteral("Wert"),
                                                            QStringLiteral("Eurasien"), QStringLiteral("Europa"),
                                                            QStringLiteral("Ändern")}));
                  const QPointer<TFormCustomBrowse> offen = attribute;
                  historie->close();
                  QApplication::processEvents();
                  EXPECT_TRUE(offen.isNull()) << "it closes with the record's history";
              }),
              0);
    EXPECT_TRUE(gelaufen);
}

// The command-line text that cleans and refreshes the analysis before it is exported, in any
// case; any other text is left to the next listener.
TEST_F(Datenbankueberwachung, TheCommandLineTextCleansAndRefreshesTheAnalysis)
{
    Erzeugen();
    MandantOeffnen();
    tageWaehlen(QStringLiteral("5 Jahre"));
    ueberwachen(QStringLiteral("Nation"), "rbDaten");
    // Insert and change give two transactions in the log. The analysis is never opened in this
    // test, so its rows can only come from the command-line text.
    const int32_t id = nationAnlegen(QStringLiteral("ZZ"), QStringLiteral("Altland"));
    nationAendern(id, QStringLiteral("Testland"));
    TVeltaraServices* dienste = TVeltaraServices::Instance();
    ASSERT_NE(dienste, nullptr);
    // False means the text was not taken, so other listeners may still see it. The accepted text
    // below is in lower case to show that case does not matter.
    EXPECT_FALSE(dienste->CmdLineNotification(QStringLiteral("PROLAT:ANDERES")));
    EXPECT_TRUE(dienste->CmdLineNotification(QStringLiteral("prolat:ber&akt")));
    ::Datenbankueberwachung::Beenden();
    DProlat::OpenDB(DProlat::LogFolder(mandantOrdner));
    const auto zu = qScopeGuard([] { DProlat::CloseDB(); });
    EXPECT_EQ(analyseZeilen(), analyseZeilenErwartet());
    EXPECT_EQ(analyseZeilen(), 4) << "two transactions, the insert, the changed field";
}

// The configuration copied to another user with its fields, and every master-data table
// selected in one step and reset again; a reset never takes a table whose changes are logged.
TEST_F(Datenbankueberwachung, AConfigurationIsCopiedToAUserAndTheMasterDataAreSelectedAndResetInOneStep)
{
    Erzeugen();
    MandantOeffnen();
    tageWaehlen(QStringLiteral("5 Jahre"));
    // The new user's id is needed at the end to tell the copied rows from those that hold for
    // everybody.
    const int32_t anna = alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
    ASSERT_NE(anna, 0);
    konfigurieren([&](const TKonfig& k) {
        k.tabelle(QStringLiteral("Waehrung"));
        k.stufe("rbFelder");
        for (const char* feld : {"Bezeichnung", "Beschreibung", "Code"}) {
            k.kind<QComboBox>("edFeld")->setCurrentText(QString::fromLatin1(feld));
            k.klick("nbNeuFeld");
        }
        k.klick("nbSpeichern");
        ASSERT_EQ(k.zeilen(), 1);
        auto* lv = k.kind<QTreeWidget>("lvTabellen");
        // Selects the row to be copied; the copy takes the table and its fields from it.
        lv->setCurrentItem(lv->topLevelItem(0));
        // "Kopieren..." asks for the user in its own window.
        const auto kopieren = [&](const QString& an, const QString& meldung) {
            bool gesehen = false;
            QTimer warten;
            warten.setInterval(10);
            QObject::connect(&warten, &QTimer::timeout, &warten, [&] {
                // The window is modal, so clicking "nbKopieren" does not return until it is
                // closed. The timer works it from inside, as in konfigurationImDialog.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w->objectName() == QStringLiteral("fmProlatKonfigKopieD") && !gesehen) {
                        gesehen = true;
                        EXPECT_EQ(w->windowTitle(), QStringLiteral("DB-Überwachung"));
                        w->findChild<QComboBox*>(QStringLiteral("edBenutzer"))->setCurrentText(an);
                        if (!meldung.isEmpty())
                            ui.services.ExpectMessage(meldung, mrOk);
                        w->findChild<QPushButton*>(QStringLiteral("nbOk"))->click();
                        // A refused copy leaves the window open. It has to be cancelled here, or
                        // the click that opened it would never return.
                        if (w->isVisible())
                            w->findChild<QPushButton*>(QStringLiteral("nbCancel"))->click();
                    }
            });
            warten.start();
            k.klick("nbKopieren");
            warten.stop();
            EXPECT_TRUE(gesehen);
            EXPECT_EQ(ui.services.Pending(), 0);
        };
        kopieren(QStringLiteral("ANNA"), QString());
        EXPECT_EQ(k.zeilen(), 2);
        kopieren(QStringLiteral("ANNA"), QStringLiteral("bereits konfiguriert"));
        EXPECT_EQ(k.zeilen(), 2) << "a second copy for the same user is refused";

        // Master data for every user: selected, then reset.
        k.klick("nbNeu");
        // One button serves both directions and its caption tells the state. It shows the reset
        // while the master data are selected, and this is still so when the window is opened
        // again.
        auto* knopf = k.kind<QPushButton>("nbAlleStammdaten");
        EXPECT_EQ(knopf->text(), QStringLiteral("Alle Stammdaten auswählen"));
        // The selection takes effect at once: the window is rejected afterwards without
        // "nbSpeichern", and the next visit still finds the rows.
        knopf->click();
        EXPECT_EQ(knopf->text(), QStringLiteral("Stammdaten zurücksetzen"));
    });
    // Nations were selected with the master data: a change of one is logged now, so the reset
    // keeps that row; the currencies' row was set by the user and stays too.
    nationAnlegen(QStringLiteral("ZZ"), QStringLiteral("Altland"));
    int mitStammdaten = 0;
    konfigurieren([&](const TKonfig& k) {
        // Counted before the reset and checked at the end. A selection that added no tables would
        // otherwise let the reset look successful.
        mitStammdaten = k.zeilen();
        k.klick("nbNeu");
        auto* knopf = k.kind<QPushButton>("nbAlleStammdaten");
        ASSERT_EQ(knopf->text(), QStringLiteral("Stammdaten zurücksetzen"));
        ui.services.ExpectMessage(QStringLiteral("1 Stammdatentabellen mit protokollierten Änderungen bleiben überwacht"), mrOk);
        knopf->click();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(knopf->text(), QStringLiteral("Alle Stammdaten auswählen"));
    });
    ::Datenbankueberwachung::Beenden();
    DProlat::OpenDB(DProlat::LogFolder(mandantOrdner));
    const auto zu = qScopeGuard([] { DProlat::CloseDB(); });
    std::map<std::pair<int32_t, QString>, int> felder; // (user, table) -> field rows
    std::vector<std::pair<int32_t, QString>> zeilen;
    TBaseTabelle t;
    t.GetPB()->SetStatusFilter({9});
    for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next()) {
        // User 0 marks a row that holds for every user. Names are trimmed so that they compare
        // equal to the plain table names below.
        zeilen.emplace_back(t.fBenutzer_ID, t.LName().trimmed());
        TBaseFeldebene f;
        // Counts the field rows of this table row only; the comparison of fTabelle_ID ends the
        // loop at the first field of the next one.
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyTabelle(t.fID, QString(), QString());
        int n = 0;
        for (f.GetPB()->Get(9); f.GetPB()->status() == 0 && f.fTabelle_ID == t.fID; f.GetPB()->Next())
            ++n;
        felder[{t.fBenutzer_ID, t.LName().trimmed()}] = n;
    }
    // A missing key makes the map return 0, so a lost copy fails the comparison below with a clear
    // number.
    const int felderKopie = felder[{anna, QStringLiteral("Waehrung")}];
    const int felderVorbild = felder[{0, QStringLiteral("Waehrung")}];
    EXPECT_EQ(felderKopie, 3) << "the copy with its three fields";
    EXPECT_EQ(felderVorbild, 3);
    EXPECT_GT(mitStammdaten, 10) << "every master-data table was selected";
    // After the reset only the user's rows and the logged nations are left.
    std::sort(zeilen.begin(), zeilen.end());
    const std::vector<std::pair<int32_t, QString>> erwartet {
        {0, QStringLiteral("Nation")}, {0, QStringLiteral("Waehrung")}, {anna, QStringLiteral("Waehrung")}};
    EXPECT_EQ(zeilen, erwartet);
}

// Field settings of vouchers per document type: a field set for one type is logged for vouchers
// of that type only, a field set for "Alle" for every voucher. Tables without document types
// offer no choice.
TEST_F(DatenbankueberwachungFenster, AVoucherFieldSetForOneDocumentTypeIsLoggedForThatTypeOnly)
{
    ersterStartErwarten();
    QString ordner;
    // The ids of the two vouchers in the order of their document types: index 0 has the type with
    // its own field, index 1 the other one.
    std::vector<int32_t> koepfe;
    bool gelaufen = false;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  gelaufen = true;
                  ordner = dbMandant->fLocation;
                  tageImDialog(ui, main, QStringLiteral("5 Jahre"));
                  belegartenKonfigurieren(main, koepfe);
              }),
              0);
    ASSERT_TRUE(gelaufen);
    ASSERT_EQ(koepfe.size(), 2u);
    const TLog log = LogLesen(ordner);
    std::map<int32_t, QStringList> geloggt;
    for (const TLog::TSatz& s : log.saetze)
        if (s.operation == int(doAendern) && s.tabelle == QStringLiteral("Journal_Header")) {
            // The names are sorted because the check concerns which fields were logged and not
            // their order. Only changes are collected, so the inserts of the two vouchers do not
            // count.
            QStringList n = s.namen;
            n.sort();
            geloggt[s.pk] = n;
        }
    const QStringList beide {QStringLiteral("ExterneUID"), QStringLiteral("Quelle")};
    const QStringList gemeinsam {QStringLiteral("ExterneUID")};
    // Looking up a voucher that was never logged gives an empty list, which fails here as a plain
    // difference.
    EXPECT_EQ(geloggt[koepfe[0]], beide);
    EXPECT_EQ(geloggt[koepfe[1]], gemeinsam) << "the other type logs the common field only";
}

void DatenbankueberwachungFenster::belegartenKonfigurieren(TfmMainFibu& main, std::vector<int32_t>& koepfe)
{
    std::vector<std::pair<int32_t, QString>> arten;
    {
        TBaseBelegart b;
        b.GetPB()->SetStatusFilter({9});
        // Stops as soon as two document types are found. They must differ in their designation,
        // because the configuration window lets them be chosen by that text only.
        for (b.GetPB()->First(); b.GetPB()->status() == 0 && arten.size() < 2; b.GetPB()->Next())
            if (arten.empty() || arten[0].second != b.LBezeichnung().trimmed())
                arten.emplace_back(b.fID, b.LBezeichnung().trimmed());
    }
    ASSERT_EQ(arten.size(), 2u);
    konfigurationImDialog(main, [&](const TKonfig& k) {
        k.tabelle(QStringLiteral("Nation"));
        k.stufe("rbFelder");
        EXPECT_TRUE(k.kind<QComboBox>("cbBelegart")->isHidden()) << "nations have no document types";
        k.tabelle(QStringLiteral("Journal_Header"));
        auto* art = k.kind<QComboBox>("cbBelegart");
        ASSERT_FALSE(art->isHidden());
        EXPECT_EQ(art->itemText(0), QStringLiteral("Alle"));
        // Index 0 is "Alle", so a real document type must be found at 1 or later; -1 would mean
        // that it is missing.
        ASSERT_GE(art->findText(arten[0].second), 1);
        // The type selected when "nbNeuFeld" is clicked goes with the field: "Quelle" is set for
        // the first type, then index 0 is chosen and "ExterneUID" is set for all.
        art->setCurrentIndex(art->findText(arten[0].second));
        k.kind<QComboBox>("edFeld")->setCurrentText(QStringLiteral("Quelle"));
        k.klick("nbNeuFeld");
        art->setCurrentIndex(0);
        k.kind<QComboBox>("edFeld")->setCurrentText(QStringLiteral("ExterneUID"));
        k.klick("nbNeuFeld");
        k.klick("nbSpeichern");
        auto* felder = k.kind<QListWidget>("lvFelder");
        ASSERT_EQ(felder->count(), 2);
        // "ExterneUID" was added second but is listed first, so the list is read back from the
        // stored rows and not shown in the order of the clicks.
        EXPECT_EQ(felder->item(0)->text() + u'|' + felder->item(1)->text(),
                  QStringLiteral("ExterneUID|Quelle (%1)").arg(arten[0].second)) << "as stored, by document type";
    });
    // Two vouchers of the two types, each changed in both fields.
    for (const auto& [id, name] : arten) {
        TBaseJournalHeader j;
        j.Init();
        j.fBelegart_ID = id;
        j.SBelegdatum(TDateTime::Today());
        BeginTransaction();
        j.GetPB()->Insert();
        EndTransaction();
        // The id is kept after the insert, so the second loop can load each voucher again and
        // change it in a transaction of its own.
        koepfe.push_back(j.fID);
    }
    for (int32_t id : koepfe) {
        TBaseJournalHeader j;
        j.GetPB()->SetStatusFilter({4});
        j.SetKeyID(id);
        j.GetPB()->Curr();
        ASSERT_EQ(j.GetPB()->status(), 0);
        // Both fields are changed on both vouchers. Any difference between the two logged lists
        // can then only come from the document type.
        j.SQuelle(QStringLiteral("Import"));
        j.SExterneUID(QStringLiteral("U%1").arg(id));
        BeginTransaction();
        j.GetPB()->Update();
        EndTransaction();
    }
}

// A user who is no administrator is monitored like everybody, but neither reads the analysis nor
// a record's history: both commands are there and disabled.
TEST_F(DatenbankueberwachungFenster, AUserWhoIsNoAdministratorGetsTheCommandsDisabled)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    ASSERT_NO_FATAL_FAILURE(annaAnlegen());
    // Three starts are needed: one that creates the client and the second user, one in which the
    // administrator configures the monitoring, and one with the ordinary user logged in.
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  tageImDialog(ui, main, QStringLiteral("5 Jahre"));
                  ASSERT_TRUE(::Datenbankueberwachung::Aktiv());
                  tabelleUeberwachen(main, QStringLiteral("Nation"), "rbDaten");
              }),
              0);
    wiederAnmeldenErwarten(false, QStringLiteral("ANNA"), QStringLiteral("anna"));
    bool gelaufen = false;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  gelaufen = true;
                  ASSERT_TRUE(::Datenbankueberwachung::Aktiv()) << "her changes are logged too";
                  QAction* ueberwachung = prolatEintrag(main, "miProlat");
                  ASSERT_NE(ueberwachung, nullptr);
                  // The commands stay in the menu for this user, and only their state changes. The
                  // administrator's test finds the same commands enabled.
                  for (QAction* a : ueberwachung->menu()->actions())
                      EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
                  TFormCustomBrowse* liste = nationen(main);
                  ASSERT_NE(liste, nullptr);
                  QAction* e = eintrag(liste->pmCommand, liste->miDrucken);
                  ASSERT_NE(e, nullptr);
                  EXPECT_FALSE(e->isEnabled()) << "a monitored table, but no administrator";
              }),
              0);
    EXPECT_TRUE(gelaufen);
}

// Switching the monitoring off unloads the plug-in and hides the menu; the log stays.
TEST_F(Datenbankueberwachung, SwitchedOffThePlugInGoesAndTheLogStays)
{
    Erzeugen();
    MandantOeffnen();
    tageWaehlen(QStringLiteral("5 Jahre"));
    ASSERT_TRUE(::Datenbankueberwachung::Aktiv());
    // "0" is the setting for no monitoring. It ends the running session and takes the plug-in with
    // its menu away, but the files in the client's folder are left alone.
    tageWaehlen(QStringLiteral("0"));
    EXPECT_FALSE(::Datenbankueberwachung::Aktiv());
    EXPECT_LT(GetPluginEnvironment()->IndexOfModuleID(ProlatPluginGUID), 0);
    EXPECT_EQ(menueEintrag("miProlat"), nullptr);
    EXPECT_TRUE(QFileInfo::exists(mandantOrdner + QStringLiteral("Prolat/Sitzung.100")));
    // One session only, because the configuration was not opened in this test and so nothing
    // restarted the logging.
    EXPECT_EQ(LogLesen(mandantOrdner).sitzungen, 1);
}

// A process killed inside a monitored change: before the commit nothing of it is left, at the
// commit's points both the change and its log rows are there once the folders are recovered.
// The child is this test program started again on the program's start path (a fork would
// inherit the parent's engine handles and drawing threads); it names its installation in the
// file the parent gives it and kills itself, the parent reads the client and its log after it.
struct TKill {
    // Names the place in the engine's commit where the child is to stop. With null the child kills
    // itself while the transaction is still open.
    const char* punkt; // none: killed before the commit
    // Whether the change is expected to survive. One flag covers the client and the log, because
    // both must show the same outcome.
    bool bleibt;
};

// Adds the kill point as a parameter to the ordinary fixture. The child's part belongs to the
// fixture without a parameter, so its test name is fixed and the parent can start it by that name;
// renaming the fixture or the child test breaks the start below.
class DatenbankueberwachungKill : public Datenbankueberwachung, public ::testing::WithParamInterface<TKill> { };

// Only the child's part, run by the test below; on its own it does nothing.
TEST_F(Datenbankueberwachung, ChildOfTheKillTest)
{
    // The variable is set only by the parent test. In a normal run of all tests it is empty and
    // this test is skipped, so it never kills the whole test program.
    const QString ausgabe = qEnvironmentVariable("QK_PROLAT_KILL_AUSGABE");
    if (ausgabe.isEmpty())
        GTEST_SKIP() << "started by the kill test only";
    const QByteArray punkt = qgetenv("QK_PROLAT_KILL_PUNKT");
    Erzeugen();
    MandantOeffnen();
    tageWaehlen(QStringLiteral("5 Jahre"));
    ueberwachen(QStringLiteral("Nation"), "rbDaten");
    ASSERT_TRUE(::Datenbankueberwachung::Aktiv());
    // Committed before the kill, so this nation and its log row must be found in all three cases.
    // It is also the record whose change is interrupted.
    const int32_t id = nationAnlegen(QStringLiteral("ZZ"), QStringLiteral("Altland"));
    // Reported before the kill, since nothing can be handed over afterwards: the first line is the
    // folder to delete, the second the client's folder.
    ASSERT_NO_FATAL_FAILURE(programmtest::OrdnerMelden(ausgabe, tmp.path(), mandantOrdner));
    // The engine is loaded now: its test hook stops it inside the commit.
    const programmtest::TSetCrashPoint setCrashPoint = programmtest::CrashPunkt();
    ASSERT_NE(setCrashPoint, nullptr);
    TNation n;
    ASSERT_TRUE(nationLesen(id, n));
    BeginTransaction();
    n.SBezeichnung(QStringLiteral("Testland"));
    n.GetPB()->Update();
    // The update has been made but not committed. SIGKILL cannot be caught, so neither a
    // destructor nor TearDown gets the chance to roll back or close anything.
    if (punkt.isEmpty())
        ::kill(::getpid(), SIGKILL);
    // Armed only now, after the setup and the update, so that none of the earlier commits stops at
    // this point.
    setCrashPoint(punkt.constData(), 1);
    EndTransaction();
    // Reached only when the commit ran through. The child then ends with a failure instead of
    // being killed.
    ADD_FAILURE() << "the engine did not stop at " << punkt.constData();
}

TEST_P(DatenbankueberwachungKill, AKilledChangeLeavesItsLogRowsWithItOrNeither)
{
    const TKill f = GetParam();
    const QString ausgabe = tmp.file(QStringLiteral("kind.txt"));
    // Starts this test program again for the child test alone and waits for its end. The kill
    // point travels in the environment, and an empty value stands for the kill before the commit.
    const QStringList zeilen = programmtest::KindBisZumKill(
        QStringLiteral("Datenbankueberwachung.ChildOfTheKillTest"),
        {{QStringLiteral("QK_PROLAT_KILL_AUSGABE"), ausgabe},
         {QStringLiteral("QK_PROLAT_KILL_PUNKT"), QString::fromLatin1(f.punkt ? f.punkt : "")}},
        ausgabe);
    ASSERT_EQ(zeilen.size(), 2);
    // The child's installation outlived it: it was killed before its clean-up.
    const auto weg = qScopeGuard([&] { QDir(zeilen[0]).removeRecursively(); });
    const QString ordner = zeilen[1];

    // The parent opens the folder the killed process left behind, so what is read here is the
    // state after the engine's recovery.
    DMandant::OpenDB(ordner);
    QString bezeichnung;
    {
        TNation n;
        n.GetPB()->SetStatusFilter({4});
        // Found by its code, because the id was known only to the child and is not part of what it
        // reported.
        n.SetKeyAlle_Nationen(QStringLiteral("ZZ"));
        n.GetPB()->Curr();
        ASSERT_EQ(n.GetPB()->status(), 0) << "the nation inserted before stays";
        bezeichnung = n.LBezeichnung();
    }
    // The designation was copied out before, and the client is closed before LogLesen opens the
    // log on its own.
    DMandant::CloseDB();
    EXPECT_EQ(bezeichnung, f.bleibt ? QStringLiteral("Testland") : QStringLiteral("Altland"));
    const TLog log = LogLesen(ordner);
    // Killed before the commit, the counts must be 1 insert, 0 changes and 0 new values; killed at
    // a point of the commit, 1, 1 and 1. A mixed result such as a changed nation without its log
    // row would show that the two databases were not committed together.
    int einfuegen = 0, aendern = 0, mitNeu = 0;
    for (const TLog::TSatz& s : log.saetze) {
        einfuegen += s.operation == int(doEinfuegen) ? 1 : 0;
        aendern += s.operation == int(doAendern) ? 1 : 0;
        for (const auto& feld : s.felder)
            mitNeu += feld[1] == QStringLiteral("Testland") ? 1 : 0;
    }
    EXPECT_EQ(einfuegen, 1) << "the committed insert before";
    EXPECT_EQ(aendern, f.bleibt ? 1 : 0) << "the log row goes with the change";
    EXPECT_EQ(mitNeu, f.bleibt ? 1 : 0);
}

// Before the commit nothing may remain. At both points inside the commit the change already counts
// as made and has to be there after recovery, with its log row.
INSTANTIATE_TEST_SUITE_P(Punkte, DatenbankueberwachungKill,
                         ::testing::Values(TKill {nullptr, false}, TKill {"commit.logged", true},
                                           TKill {"commit.partial", true}));

// A client whose folder lives on a database server is not monitored: the two databases would
// not commit together there. The log says why and nothing is loaded.
TEST_F(Datenbankueberwachung, AClientOnADatabaseServerIsRefusedWithAClearMessage)
{
    Erzeugen();
    MandantOeffnen();
    QFile verbindung(mandantOrdner + QStringLiteral(".mkengine.server"));
    // Only the marker counts for the check; the engine reads the folder's files before it.
    ASSERT_FALSE(verbindung.exists());
    // This only works out the path and creates nothing, which is why the last check can still ask
    // whether the folder is missing.
    const QString ordner = DProlat::LogFolder(mandantOrdner);
    EXPECT_TRUE(ordner.endsWith(QStringLiteral("/Prolat/")));
    EXPECT_FALSE(DProlat::IsServerFolder(mandantOrdner));
    // The marker is written after the client was opened, so the client itself works as usual and
    // only the check made on switching on sees a server folder.
    ASSERT_TRUE(verbindung.open(QIODevice::WriteOnly));
    verbindung.write("# test\n");
    verbindung.close();
    EXPECT_TRUE(DProlat::IsServerFolder(mandantOrdner));
    tageWaehlen(QStringLiteral("5 Jahre"), QStringLiteral("für einen Mandanten auf einem Datenbankserver nicht verfügbar"));
    EXPECT_EQ(ui.services.Pending(), 0) << "the refusal is shown";
    // Taken away as soon as the refusal has been seen, so that the fixture can close and clear the
    // client as an ordinary local one.
    QFile::remove(mandantOrdner + QStringLiteral(".mkengine.server"));
    EXPECT_FALSE(::Datenbankueberwachung::Aktiv());
    EXPECT_LT(GetPluginEnvironment()->IndexOfModuleID(ProlatPluginGUID), 0);
    EXPECT_FALSE(QDir(ordner).exists()) << "nothing was created beside the client";
}

// The shipped program from its first start: the administrator switches the monitoring on and
// chooses the journal headers, the first voucher typed into the booking entry is logged, and the
// next start logs again from the client's opening on.
class ErsterTagUeberwachung : public ErsterTag { };

TEST_F(ErsterTagUeberwachung, TheFirstVoucherIsLoggedAndTheNextStartMonitorsFromTheClientsOpening)
{
    ersterStartErwarten();
    QString ordner;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ordner = dbMandant->fLocation;
                  EXPECT_FALSE(::Datenbankueberwachung::Aktiv());
                  tageImDialog(ui, main, QStringLiteral("5 Jahre"));
                  ASSERT_TRUE(::Datenbankueberwachung::Aktiv());
                  // The configuration restarts the logging, so the first start ends with two
                  // sessions: one from switching on and one from here. The second start adds the
                  // third one expected at the end.
                  tabelleUeberwachen(main, QStringLiteral("Journal_Header"), "rbDaten");
                  TfmBuchenD* d = buchungserfassungOeffnen(main);
                  ASSERT_NE(d, nullptr);
                  // One voucher typed field by field into the booking entry, so the logged header
                  // comes from the program's own booking path and not from a record written by the
                  // test.
                  belegTippen(d, {"22012026", "3", "K1", "7600", "2700", "60", "", "Papier"});
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_EQ(d->lvJournal->topLevelItemCount(), 1);
                  d->close();
                  QApplication::processEvents();
              }),
              0);
    ASSERT_FALSE(ordner.isEmpty());
    TLog log = LogLesen(ordner);
    EXPECT_EQ(log.offeneSitzungen, 0) << "the program's end closed the session";
    // Counts only inserted journal headers. The booking may write more than one row, so the check
    // below asks for at least one.
    int kopf = 0;
    for (const TLog::TSatz& s : log.saetze)
        kopf += s.tabelle == QStringLiteral("Journal_Header") && s.operation == int(doEinfuegen) ? 1 : 0;
    EXPECT_GE(kopf, 1) << "the voucher's journal header";

    wiederAnmeldenErwarten();
    bool wieder = false;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  wieder = true;
                  // Nothing is switched on in this start. The monitoring must already be active
                  // when the main window is handed over, from the settings stored with the client.
                  EXPECT_TRUE(::Datenbankueberwachung::Aktiv()) << "the client opened with its monitoring";
                  QAction* eintrag = prolatEintrag(main, "miProlat");
                  ASSERT_NE(eintrag, nullptr);
                  EXPECT_TRUE(eintrag->isVisible());
              }),
              0);
    EXPECT_TRUE(wieder);
    log = LogLesen(ordner);
    // Ended sessions must equal all sessions, which is another way of saying that neither start
    // left one open.
    EXPECT_EQ(log.sitzungen - log.offeneSitzungen, log.sitzungen);
    EXPECT_GE(log.sitzungen, 3) << "first start, after the configuration, second start";
}

} // namespace
