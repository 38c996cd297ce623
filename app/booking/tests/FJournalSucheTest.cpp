// The journal search window as an MDI child of a real root form, typed into with keys as the
// window system delivers them: leaving a changed "from" proposes the "to", F12 searches and
// hands the list to the result display.

#include "BuchenTasten.h"
#include "JournalSucheFixture.h"
#include "app/program/Programm.h"

#include "app/booking/FJournalSuche.h"
#include "app/booking/FJournalSucheD.h"
#include "app/booking/JournalSucheFilterDB.h"
#include "app/services/FValFilterEditD.h"
#include "app/services/ValFilter.h"
#include "datamodel/services/FilterProfiles.h"

#include "base/forms/Application.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtCore/QLocale>

#include <set>

namespace {

// Keys are sent to the main form, because a window handle belongs to the top-level window and the
// search window is only a child in its MDI area. Results are caught by a probe instead of being
// shown.
class FJournalSucheTest : public JournalSucheFixture {
protected:
    void SetUp() override
    {
        JournalSucheFixture::SetUp();
        if (HasFatalFailure())
            return;
        previous = SetUiServices(&ui);
        // The main form has to exist, be registered and be shown before oeffnen() can place a
        // search window in it and keys can arrive.
        mainForm = TFormBase::CreateForm<BuchenHauptform>();
        Application().SetMainForm(mainForm);
        mainForm->Show();
        // Stands in for the result window. It counts the calls and keeps the names of the vouchers
        // found, so a test can tell a search that found nothing from one that never ran.
        JournalSucheErgebnisAnzeigen() = [this](TfmJournalSuche*, TJournalList* jl) {
            ++anzeigen;
            ergebnis = gefunden(*jl);
        };
    }
    void TearDown() override
    {
        // Undoes Programm::Installieren(), which only the result window test calls; it runs after
        // every test so that nothing installed is carried over to the next.
        Programm::Entfernen();
        // The probe holds this fixture's address, so it has to go before the fixture does.
        JournalSucheErgebnisAnzeigen() = nullptr;
        JournalSucheFilterQuelle() = TJournalSucheFilterQuelle();
        // Reports dialogs that went wrong, but not ones that were announced and never came. Tests
        // that expect a dialog check Pending() themselves.
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        // The application must not keep a pointer to the main form once that is deleted.
        Application().SetMainForm(nullptr);
        delete mainForm;
        // Windows waiting for their deferred deletion are destroyed now, while the scripted
        // services are still installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetUiServices(previous);
        JournalSucheFixture::TearDown();
    }

    void key(int k, const QString& text = QString(), Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        BuchenTaste(mainForm, k, text, mod);
    }
    void type(const QString& text) { BuchenTippen(mainForm, text); }
    TfmJournalSuche* oeffnen()
    {
        auto* f = new TfmJournalSuche;
        // Hands the new window to the main form as an MDI child, which has to happen before it is
        // shown.
        TFormBase::ConstructMDIChild(f);
        f->Show();
        BuchenAktivieren(mainForm);
        // A fixed starting field, so that the tabs counted in the tests always lead to the same
        // places.
        f->edKontoVon->setFocus();
        QApplication::processEvents();
        return f;
    }

    TScriptedUiServices ui;
    BuchenHauptform* mainForm = nullptr;
    TUiServices* previous = nullptr;
    // Goes up with every search and is not reset within a test, so tests compare it with an
    // earlier value.
    int anzeigen = 0;
    // The last result only. It keeps its old content if a search does not reach the display.
    QStringList ergebnis;
};

TEST_F(FJournalSucheTest, TypedCriteriaProposeTheirUpperBoundsAndF12Searches)
{
    // An account proposes itself, and "12" to "12" still finds a voucher on an account such as
    // 1200, so short numbers act as beginnings. The first of a month proposes its last day, 01.03.
    // giving 31.03., while 05.02. proposes the same day. An empty field proposes nothing.
    const struct {
        const char* konto;
        const char* datum;
        const char* kontoBis;
        const char* datumBis;
        QStringList gefunden;
    } faelle[] = {
        {"12", "01.01.2024", "12", "31.01.2024", {"V1"}},
        {"28", "05.02.2024", "28", "05.02.2024", {"V2"}},
        {"", "01.03.2024", "", "31.03.2024", {"V3"}},
        {"4", "", "4", "", {"V1", "V2"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.konto << " / " << f.datum);
        TfmJournalSuche* w = oeffnen();
        ASSERT_EQ(QApplication::focusWidget(), w->edKontoVon);
        type(QString::fromLatin1(f.konto));
        // The proposal is made on leaving the field, so the upper bound is already filled when the
        // focus arrives there.
        key(Qt::Key_Tab);
        EXPECT_EQ(w->edKontoBis->text(), QString::fromLatin1(f.kontoBis));
        EXPECT_EQ(QApplication::focusWidget(), w->edKontoBis);
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w->edBelegdatumVon);
        type(QString::fromLatin1(f.datum));
        key(Qt::Key_Tab);
        EXPECT_EQ(w->edBelegdatumBis->text(), QString::fromLatin1(f.datumBis));
        const int vorher = anzeigen;
        key(Qt::Key_F12);
        EXPECT_EQ(anzeigen, vorher + 1) << "F12 starts the search";
        EXPECT_EQ(ergebnis, f.gefunden);
        // A second search on the same window starts from an empty list.
        key(Qt::Key_F12);
        EXPECT_EQ(ergebnis, f.gefunden);
        w->Close();
        // A test has no running event loop, and processEvents() alone does not carry out deferred
        // deletions. Without this call the closed window would still exist when the next case
        // opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FJournalSucheTest, ADateLeftEmptyEmptiesItsUpperBound)
{
    TfmJournalSuche* w = oeffnen();
    // Both dates are set from code, so the upper bound has something to lose. The "from" is then
    // emptied with keys, as only a change made by the user followed by Tab is to be tested.
    w->edBelegdatumVon->setText(QStringLiteral("10.01.2024"));
    w->edBelegdatumBis->setText(QStringLiteral("10.01.2024"));
    w->edBelegdatumVon->setFocus();
    QApplication::processEvents();
    key(Qt::Key_A, QString(), Qt::ControlModifier);
    key(Qt::Key_Delete);
    key(Qt::Key_Tab);
    EXPECT_TRUE(w->edBelegdatumBis->text().isEmpty());
    // An unchanged field proposes nothing.
    w->edKontoBis->setText(QStringLiteral("9999"));
    w->edKontoVon->setFocus();
    QApplication::processEvents();
    // The account "from" is empty as well, but nobody changed it, so leaving it must not wipe out
    // the 9999.
    key(Qt::Key_Tab);
    EXPECT_EQ(w->edKontoBis->text(), QStringLiteral("9999"));
}

TEST_F(FJournalSucheTest, OpenItemCriteriaAndAvailableFiltersReachTheSearch)
{
    // Of all filters only the header filter is reported as saved, so only its box may be enabled.
    JournalSucheFilterQuelle().Vorhanden = [](const QString& name) { return name == QStringLiteral("Journalsuche-JournalHeader-Filter"); };
    JournalSucheFilterQuelle().Laden = [](const QString& name) -> TJournalSucheFilter {
        if (name != QStringLiteral("Journalsuche-JournalHeader-Filter"))
            return {};
        // The cast holds because this function is handed out under the header filter's name only
        // and therefore receives header records.
        return [](TRecord& r) { return static_cast<TBaseJournalHeader&>(r).LBelegdatum() >= TDateTime::EncodeDate(2024, 2, 1); };
    };
    TfmJournalSuche* w = oeffnen();
    // Filters are numbered from 1 and the boxes from 0, so filter 2 belongs to cbFilter[1]. The
    // same shift applies to nbEditieren and to the pages of the editor.
    for (int i = 1; i <= TJournalList::FilterAnzahl; ++i)
        EXPECT_EQ(w->cbFilter[size_t(i - 1)]->isEnabled(), i == 2) << i;
    // The item of V1 is open and that of V2 paid, so V2 appears only with the paid ones included.
    // The header filter then drops V1, which is dated in January. The last case expects an empty
    // list, which also shows that a search without hits still reaches the display and replaces V2.
    const struct {
        const char* opNummer;
        bool bezahlte;
        bool headerFilter;
        QStringList gefunden;
    } faelle[] = {
        {"R", false, false, {"V1"}},
        {"R", true, false, {"V1", "V2"}},
        {"R", true, true, {"V2"}},
        {"R-2", false, false, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.opNummer << " " << f.bezahlte << " " << f.headerFilter);
        // The window is reused for all cases, so both bounds are emptied; otherwise an old upper
        // bound could pass for a new proposal.
        w->edOPNummerVon->clear();
        w->edOPNummerBis->clear();
        w->edOPNummerVon->setFocus();
        QApplication::processEvents();
        type(QString::fromLatin1(f.opNummer));
        key(Qt::Key_Tab);
        EXPECT_EQ(w->edOPNummerBis->text(), QString::fromLatin1(f.opNummer));
        w->cbBezahlteOP->setChecked(f.bezahlte);
        w->cbFilter[1]->setChecked(f.headerFilter);
        key(Qt::Key_F12);
        EXPECT_EQ(ergebnis, f.gefunden);
    }
}

TEST_F(FJournalSucheTest, DeletingAllFiltersAsksFirst)
{
    QStringList vorhanden {QStringLiteral("Journalsuche-Konto-Filter"), QStringLiteral("Journalsuche-OPHeader-Filter")};
    // Both functions work on the same list, so what is deleted is also no longer offered when the
    // window asks again.
    JournalSucheFilterQuelle().Vorhanden = [&](const QString& name) { return vorhanden.contains(name); };
    JournalSucheFilterQuelle().Loeschen = [&](const QString& name) { vorhanden.removeAll(name); };
    TfmJournalSuche* w = oeffnen();
    EXPECT_TRUE(w->cbFilter[0]->isEnabled());
    w->cbFilter[0]->setChecked(true);
    // No comes first because it must leave everything as it was; the round with Yes starts from
    // that state.
    for (const int antwort : {int(mrNo), int(mrYes)}) {
        ui.ExpectMessage(QStringLiteral("Wirklich löschen?"), antwort);
        w->btAlleLoeschen->setFocus();
        QApplication::processEvents();
        key(Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(ui.Pending(), 0) << "the question was asked";
        EXPECT_EQ(vorhanden.isEmpty(), antwort == mrYes);
        EXPECT_EQ(w->cbFilter[0]->isEnabled(), antwort != mrYes);
        // A deleted filter must not stay ticked, as a disabled box could no longer be cleared by
        // the user.
        EXPECT_EQ(w->cbFilter[0]->isChecked(), antwort != mrYes);
        EXPECT_EQ(w->cbFilter[4]->isEnabled(), antwort != mrYes);
    }
}

TEST_F(FJournalSucheTest, DocumentTypesAreTypedByNameOrCode)
{
    // "ER" is a name and "1" a code, and either may stand in the field. Results are compared in
    // the order the search delivers them, which puts V4 before V1.
    const struct {
        const char* von;
        const char* bis; // typed over the proposal when set
        QStringList gefunden;
    } faelle[] = {
        {"ER", nullptr, {"V4", "V3"}},
        {"1", nullptr, {"V1", "V2"}},
        {"ER", "AR", {"V4", "V1", "V2", "V3"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.von);
        TfmJournalSuche* w = oeffnen();
        w->edBelegartVon->setFocus();
        QApplication::processEvents();
        type(QString::fromLatin1(f.von));
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w->edBelegartBis);
        EXPECT_EQ(w->edBelegartBis->text(), QString::fromLatin1(f.von));
        if (f.bis) {
            // Selects the proposed text first, so that the typed type replaces it. With bis unset
            // the proposal is searched as it stands.
            key(Qt::Key_A, QString(), Qt::ControlModifier);
            type(QString::fromLatin1(f.bis));
        }
        key(Qt::Key_F12);
        EXPECT_EQ(ergebnis, f.gefunden);
        w->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FJournalSucheTest, ACostCentreIsTypedByItsCode)
{
    TfmJournalSuche* w = oeffnen();
    w->edKostenstelle->setFocus();
    QApplication::processEvents();
    type(QStringLiteral("KST1"));
    // F12 comes while the field still has the focus, so the search has to take the typed text
    // without the field being left first.
    key(Qt::Key_F12);
    EXPECT_EQ(ergebnis, QStringList {QStringLiteral("V3")});
}

// The saved filters of the search kept in the client database for the logged-in user, edited in
// the filter editor that the window's buttons open.
class FJournalSucheEditierenTest : public FJournalSucheTest {
protected:
    void SetUp() override
    {
        // The program's installation first: the search's result probe stands in for its window.
        fjseFilter.emplace();
        FJournalSucheTest::SetUp();
    }
    void TearDown() override
    {
        // The base TearDown() does not ask for dialogs still outstanding, so it is done here,
        // before the services are taken down.
        EXPECT_EQ(ui.Pending(), 0) << "every expected editor was shown";
        FJournalSucheTest::TearDown();
        // Ended last, after the windows that use the saved filters have been destroyed.
        fjseFilter.reset();
    }

    // Expects the filter editor and works it with keys as the user does.
    void fjseEditorErwarten(const std::function<void(TfmValFilterEditD*)>& driver)
    {
        // The driver is copied into the callback, because it runs only when the editor opens, long
        // after this method has returned.
        ui.ExpectModal(QStringLiteral("fmValFilterEditD"), [driver](TFormBase* form) {
            auto* d = static_cast<TfmValFilterEditD*>(form);
            // The editor has to be the active window first, since the typing helpers ask the
            // application for the focused widget.
            BuchenAktivieren(d);
            driver(d);
        });
    }
    // Keys inside the editor go to the widget that has the focus then: the first key of a cell
    // opens its editor.
    static void fjseTaste(int k, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        // Looked up anew for every key, because a key may open or close a cell editor and so move
        // the focus.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mod);
    }
    static void fjseTippen(const char* text)
    {
        // Sent letter by letter: the first letter goes to the grid and opens the cell's editor,
        // and the rest must go to that editor. A whole string sent to one widget would miss it.
        for (const QChar c : QString::fromLatin1(text))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    // One condition typed from the current cell on: field, Tab, from, Tab, to.
    static void fjseZeileTippen(const char* feld, const char* von, const char* bis)
    {
        fjseTippen(feld);
        fjseTaste(Qt::Key_Tab);
        fjseTippen(von);
        fjseTaste(Qt::Key_Tab);
        // Ends without a further Tab, so the last cell is still being edited when the caller sends
        // F12 or Escape.
        fjseTippen(bis);
    }
    // The editor has closed: the main window takes the keys again.
    void zurueck()
    {
        BuchenAktivieren(mainForm);
        QApplication::processEvents();
    }
    void fokus(QWidget* w)
    {
        w->setFocus();
        QApplication::processEvents();
    }

    // Optional, so that it can be created before the base SetUp() and ended after the base
    // TearDown() rather than with the fixture object.
    std::optional<JournalSucheFilterDBUmgebung> fjseFilter;
};

TEST_F(FJournalSucheEditierenTest, AFilterEditedFromItsButtonIsOfferedAndUsedByTheSearch)
{
    TfmJournalSuche* w = oeffnen();
    for (QCheckBox* c : w->cbFilter)
        EXPECT_FALSE(c->isEnabled()) << "nothing is saved yet";

    // Tab leads from the filter boxes (disabled ones are passed over) to each filter's button.
    fokus(w->cbOPPlatzhalter);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->nbEditieren[0]);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->nbEditieren[1]);

    // Cancelled: nothing is saved, the box stays disabled.
    fjseEditorErwarten([](TfmValFilterEditD* d) {
        EXPECT_EQ(d->Seiten(), 1);
        fjseZeileTippen("Belegdatum", "01.02.2024", "31.12.2024");
        // The first Esc ends the cell's edit, the second the editor.
        fjseTaste(Qt::Key_Escape);
        fjseTaste(Qt::Key_Escape);
    });
    // The button still has the focus. The key returns only after the editor has been driven and
    // closed, so the checks that follow see the final state.
    key(Qt::Key_Space, QStringLiteral(" "));
    zurueck();
    EXPECT_FALSE(ValFilterVorhanden(42, TJournalList::FilterName(2)));
    EXPECT_FALSE(w->cbFilter[1]->isEnabled());

    fjseEditorErwarten([](TfmValFilterEditD* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Filter: Journal-Header"));
        ASSERT_EQ(d->Seiten(), 1);
        fjseZeileTippen("Belegdatum", "01.02.2024", "31.12.2024");
        // F12 saves and closes the editor, taking over the cell that is still being edited.
        fjseTaste(Qt::Key_F12);
    });
    key(Qt::Key_Space, QStringLiteral(" "));
    zurueck();
    EXPECT_TRUE(ValFilterVorhanden(42, TJournalList::FilterName(2)));
    for (int i = 1; i <= TJournalList::FilterAnzahl; ++i)
        EXPECT_EQ(w->cbFilter[size_t(i - 1)]->isEnabled(), i == 2) << i;

    // Without the box ticked the filter leaves everything in; ticked, it selects.
    key(Qt::Key_F12);
    // The box is enabled but not ticked, so all four vouchers come. Ticked, the range from
    // 01.02.2024 to 31.12.2024 leaves only V2 and V3.
    EXPECT_EQ(ergebnis, (QStringList {"V4", "V1", "V2", "V3"}));
    fokus(w->nbEditieren[1]);
    // The box was passed over by Tab while it was disabled. Now that a filter is saved, going back
    // from the button must stop on it.
    key(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->cbFilter[1]);
    key(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(w->cbFilter[1]->isChecked());
    key(Qt::Key_F12);
    EXPECT_EQ(ergebnis, (QStringList {"V2", "V3"}));

    // Shown again as saved; its conditions all deleted, the filter goes and its box is cleared.
    fokus(w->nbEditieren[1]);
    fjseEditorErwarten([](TfmValFilterEditD* d) {
        // Asserted first, because the next line takes the first condition and must not do so on an
        // empty list. A condition holds field, "from" and "to", so index 1 is the lower date.
        ASSERT_EQ(d->Raster(0)->Bedingungen().size(), 1);
        EXPECT_EQ(d->Raster(0)->Bedingungen().front()[1], QStringLiteral("01.02.2024"));
        fjseTaste(Qt::Key_Delete, Qt::ControlModifier);
        fjseTaste(Qt::Key_F12);
    });
    key(Qt::Key_Space, QStringLiteral(" "));
    zurueck();
    // Saving a filter without conditions removes it from the store instead of keeping an empty
    // one. The next search is then unfiltered and finds all four again.
    EXPECT_FALSE(ValFilterVorhanden(42, TJournalList::FilterName(2)));
    EXPECT_FALSE(w->cbFilter[1]->isEnabled());
    EXPECT_FALSE(w->cbFilter[1]->isChecked());
    key(Qt::Key_F12);
    EXPECT_EQ(ergebnis, (QStringList {"V4", "V1", "V2", "V3"}));
}

TEST_F(FJournalSucheEditierenTest, AllFiltersAreEditedTogetherOnePagePerFilter)
{
    auto kopf = makeValFilterX(JournalSucheFilterKlasse(TJournalList::FilterName(2)),
                               {{QStringLiteral("Belegdatum"), QStringLiteral("01.02.2024"), QStringLiteral("31.12.2024")}});
    // Saved before the window is opened, so that its box is already enabled when the window
    // appears.
    SaveValFilterToDB(42, TJournalList::FilterName(2), kopf.get());
    TfmJournalSuche* w = oeffnen();
    EXPECT_FALSE(w->btStdFilter->isVisible());
    EXPECT_FALSE(w->btStdFilter->isEnabled());
    EXPECT_TRUE(w->cbFilter[1]->isEnabled());
    w->cbFilter[1]->setChecked(true);

    fjseEditorErwarten([](TfmValFilterEditD* d) {
        ASSERT_EQ(d->Seiten(), TJournalList::FilterAnzahl);
        // The button for a single filter opens one page, this one all of them, in the order of the
        // filter numbers. The ampersand marking a shortcut key is taken out before the captions
        // are compared.
        for (int i = 1; i <= TJournalList::FilterAnzahl; ++i)
            EXPECT_EQ(d->pcFilter->tabText(i - 1).remove(u'&'), TJournalList::FilterCaption(i)) << i;
        EXPECT_EQ(d->Raster(1)->Bedingungen().size(), 1) << "the saved header filter is shown";
        // Typing goes to the focused grid, so this makes sure the condition lands in the account
        // filter and not on the header page.
        ASSERT_EQ(QApplication::focusWidget(), d->Raster(0));
        fjseZeileTippen("Ktonr", "1200", "1210");
        fjseTaste(Qt::Key_F12);
    });
    fokus(w->nbAlleEditieren);
    key(Qt::Key_Space, QStringLiteral(" "));
    zurueck();
    ASSERT_TRUE(w->cbFilter[0]->isEnabled());
    // F12 in the editor also saves the untouched pages. The boxes are refreshed afterwards, and
    // that must not clear a tick the user had set.
    EXPECT_TRUE(w->cbFilter[1]->isChecked()) << "a filter still saved keeps its box";

    // Accounts 1200 and 1210 carry V1 and V3; the header filter leaves out January.
    w->cbFilter[0]->setChecked(true);
    key(Qt::Key_F12);
    // Both filters must agree: the accounts allow V1 and V3, and the date range takes V1 away.
    // With the header filter unticked V1 comes back.
    EXPECT_EQ(ergebnis, (QStringList {"V3"}));
    w->cbFilter[1]->setChecked(false);
    key(Qt::Key_F12);
    EXPECT_EQ(ergebnis, (QStringList {"V1", "V3"}));
}

TEST_F(FJournalSucheEditierenTest, WithoutAFilterStoreTheButtonSaysSoAndShowsNoEditor)
{
    // An empty source has none of its functions set, as in a program without a place to keep
    // filters.
    JournalSucheFilterQuelle() = TJournalSucheFilterQuelle();
    TfmJournalSuche* w = oeffnen();
    // One button for a single filter and the one for all of them. No editor is announced, so one
    // that opened would count as a failure.
    for (QPushButton* b : {w->nbEditieren[3], w->nbAlleEditieren}) {
        ui.ExpectMessage(QStringLiteral("Die gespeicherten Filter sind nicht verfügbar."), mrOk);
        fokus(b);
        key(Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(ui.Pending(), 0) << "the error was shown";
    }
    // Filter numbers start at 1, and 8 is not among them; such a number is refused with an
    // exception instead of opening an editor.
    EXPECT_THROW(TJournalList().EditOneFilter(8), ERangeError);
}

} // namespace

namespace {

TEST_F(FJournalSucheTest, TheResultWindowListsTheVouchersFoundPrintsTheirDataAndGoesWithTheCriteriaWindow)
{
    // The real result window instead of the fixture's recorder, as the program's start installs it.
    Programm::Installieren();
    TfmJournalSuche* w = oeffnen();
    // Account "4" finds V1 and V2, which gives the two vouchers expected in the window, its
    // caption and the printout.
    type(QStringLiteral("4"));
    key(Qt::Key_Tab);
    key(Qt::Key_F12);
    TfmJournalSucheD* d = TfmJournalSucheD::Instanz();
    // Asserted, because everything below reads from this window.
    ASSERT_NE(d, nullptr);
    // The window shows the very list of the criteria window and not a copy, which is why it cannot
    // outlast it.
    EXPECT_EQ(d->jl(), w->jl());
    ASSERT_EQ(d->Belege().size(), 2u);
    EXPECT_EQ(d->cbResult->text(), QStringLiteral("2 Buchungsvorgänge gefunden."));
    // Sets, because only the vouchers matter here and not the order in which the window lists
    // them.
    std::set<int32_t> gezeigt, gesucht;
    for (int32_t id : d->Belege())
        gezeigt.insert(id);
    for (const auto& item : w->jl()->JournalList())
        gesucht.insert(item->JournalHeaderID());
    EXPECT_EQ(gezeigt, gesucht);
    // What "&Drucken" prints of the list: both vouchers' header rows, each with its lines.
    const auto zeilen = JournalSucheDruckZeilen(*w->jl());
    int koepfe = 0, buchungszeilen = 0;
    for (const QStringList& z : zeilen) {
        // The first column names the kind of row. The comparison adds 1 for a match and 0
        // otherwise.
        koepfe += z.value(0) == QLatin1String("Journal");
        buchungszeilen += z.value(0) == QLatin1String("Zeile");
    }
    EXPECT_EQ(koepfe, 2);
    // Only a lower limit: every voucher has at least one line, and one with several prints more.
    EXPECT_GE(buchungszeilen, 2);
    EXPECT_TRUE(bool(JournalSucheDrucken())) << "the printer is installed by the program's start";
    // The list belongs to the criteria window: closing it closes the result.
    w->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second call takes up a deletion that is posted while the first is at work, as when the
    // closing criteria window takes the result window with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfmJournalSucheD::Instanz(), nullptr);
}

} // namespace
