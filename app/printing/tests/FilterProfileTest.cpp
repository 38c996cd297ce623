// The users' filters of a print form: where each pipeline's filter is found (own, all users, the
// form's), saving with stale profiles removed, removing for every user, and the filter dialog of
// a print run with the filtered rows, the printed filter texts and the reset button.

#include "app/printing/FDruckenD.h"
#include "app/printing/FormularDatei.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"

#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"

#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"

#include "base/dialogs/FilterKompaktD.h"
#include "base/forms/Application.h"
#include "base/forms/FBaseDetail.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"
#include "base/records/FilterMgr.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Checks which filter a pipeline of a print form ends up with, by saving profiles for several
// users, loading them into freshly read managers and printing to text files. The fixture opens a
// client database, sets the logged-in user and builds a customer form whose second pipeline
// carries a town range. Tests change that range, store it as a profile and read it back as text,
// or let a print run open its filter dialog and work it through scripted handlers. The handlers
// are registered before the run that triggers them, because they execute inside the print call.
// Global state such as the user number and the print services is shared by the tests, so teardown
// puts it back.
class Filterprofile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database is opened before the services are installed, and TearDown takes everything
        // down in the opposite order.
        db.Open(tmp.path(), true);
        InstallMandantDienste();
        ListenDruck::InstalliereDruckdienste();
        // User 5 is the logged-in user throughout the tests, so profiles saved by the dialog are
        // looked for under 5. The earlier value is kept because CurrentUserID is global and
        // outlives the fixture.
        vorherBenutzer = std::exchange(CurrentUserID, 5);
    }
    void TearDown() override
    {
        CurrentUserID = vorherBenutzer;
        ListenDruck::EntferneDruckdienste();
        UninstallMandantDienste();
        db.Close();
    }
    // A client-specific overview form with the customer list's body whose customer pipeline
    // filters the town from `von` to `bis`.
    std::unique_ptr<TFormular> formular(const QString& von, const QString& bis, TFormularHerkunft herkunft = fhSpezifisch)
    {
        // The insert is used for its new ID alone; the record handed to the test is read again
        // from the table below.
        const int32_t id = qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                               f.fListen_ID = 9;
                               f.SKategorie_Nr(fkUEL);
                               f.fCode = 1;
                               f.SHerkunft_Nr(herkunft);
                               f.SVariante(QStringLiteral("Adressen nach Ort"));
                           })->fID;
        auto f = std::make_unique<TFormular>();
        f->SetKeyID(id);
        f->GetPB()->Get(5);
        // The body starts as the standard form of list 9, so the test form has real pipelines and
        // a layout. Only the town filter is changed before the body is written back to this form.
        std::unique_ptr<TPipelineMgr> m = ReadFormBody(ReadFormFile(FindStandardForm(9)->file).body);
        setzeOrt(*m->GetPipeline(1), von, bis);
        // The edited filter has to be stored in the pipeline before WriteFormBody runs, since the
        // form's own filter travels in the body. Saving a user's profile goes without this step.
        m->GetPipeline(1)->StoreValueFilter();
        ListenDruck::SpeichereFormularBody(*f, WriteFormBody(*m));
        return f;
    }
    static void setzeOrt(TDataPipeline& p, const QString& von, const QString& bis)
    {
        TValueFilter* vf = p.ValueFilterObj();
        // A manager loaded from the form already carries the form's range, so it is emptied first;
        // otherwise the new town range would be added beside the old one.
        vf->Clear();
        // The two bounds are created as owned values, and release() gives up that ownership, so
        // this helper must not free them afterwards.
        vf->AddRange(QStringLiteral("Ort"), TValueString::StaticClass()->CreateFromStr(von).release(),
                     TValueString::StaticClass()->CreateFromStr(bis).release(), false);
    }
    // The town range of a pipeline's filter as "von-bis"; empty without one.
    static QString ort(TDataPipeline& p)
    {
        TValue* von = nullptr;
        TValue* bis = nullptr;
        // A missing range and a range with an open bound both give an empty text, which also keeps
        // null bounds from being dereferenced below. With the bounds A and Z the result is "A-Z".
        if (!p.ValueFilterObj()->RangeAvailable(QStringLiteral("Ort"), von, bis) || !von || !bis)
            return {};
        return von->GetAsString().trimmed() + u'-' + bis->GetAsString().trimmed();
    }
    // The rows of the address overview list, as a browse hands them to its list print.
    static void adressZeilen(ListenDruck::TUebersichtsDaten& daten)
    {
        // The initialised but unsaved record tells UebersichtsZeilen which kind of row to collect;
        // the addresses must already be in the table, so tests call adressen() first.
        TAdresse vorlage;
        vorlage.Init();
        ListenDruck::UebersichtsZeilen(vorlage, 0, nullptr, daten);
    }
    // A print of the form into a text file that is not shown.
    static void alsTextdatei(TDruckInfo& di, TFormular* f, const QString& datei)
    {
        di.SetFormular(f);
        di.Druckmedium = dmDatei;
        di.Dateiformat = dfText;
        di.Dateiname = datei;
        // Without this the finished file would be opened for viewing in the middle of an automated
        // test.
        di.Dateianzeigen = false;
    }
    static bool gespeichert(TFormular& f, int32_t benutzer, int pipeline)
    {
        // Looks in the client's store under the form's own ID. A profile that cannot be created
        // and one that is empty both count as not saved; user 0 stands for all users.
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, 1, benutzer,
                                                            FormularDatei::FilterProfilName(f.fID, pipeline), QString());
        return p && !p->empty();
    }
    static void adressen()
    {
        int nr = 0;
        // The towns are spread over the alphabet so that a range splits them: G to M takes Graz,
        // Innsbruck and Linz and leaves out Salzburg and Wien.
        for (const char* ort : {"Wien", "Graz", "Linz", "Salzburg", "Innsbruck"})
            qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& a) {
                // Counting up gives the addresses the distinct numbers 1 to 5.
                a.SNummer(QString::number(++nr));
                a.SMatchcode(QString::fromLatin1(ort).toUpper());
                a.SFirmenname_1(QStringLiteral("Firma in %1").arg(QString::fromLatin1(ort)));
                a.SOrt(QString::fromLatin1(ort));
            });
    }

    // Declared before the database, so it is destroyed after it and the folder still exists while
    // the database object goes away.
    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
    int vorherBenutzer = 0;
};

TEST_F(Filterprofile, OwnProfileBeforeAllUsersBeforeTheFormsFilter)
{
    std::unique_ptr<TFormular> f = formular(QStringLiteral("A"), QStringLiteral("Z"));
    // Reads the form anew on each call, so the range returned comes from what is stored and not
    // from a manager used earlier. LadePipelineMgr brings the form's filter, and LadeFilterProfile
    // then replaces it where a profile is found.
    auto laden = [&](int32_t benutzer) {
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
        ListenDruck::LadeFilterProfile(*m, *f, benutzer);
        return ort(*m->GetPipeline(1));
    };
    // Works on its own manager and never writes the form's body, so the form keeps A to Z whatever
    // is saved here.
    auto speichern = [&](int32_t benutzer, const QString& von, const QString& bis) {
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
        setzeOrt(*m->GetPipeline(1), von, bis);
        ListenDruck::SpeichereFilterProfile(*m, *f, benutzer);
    };
    EXPECT_EQ(laden(5), QStringLiteral("A-Z")) << "no profile: the form's own filter";

    // Three profiles now lie side by side for the same pipeline: one for all users and two
    // personal ones.
    speichern(0, QStringLiteral("B"), QStringLiteral("C"));
    speichern(5, QStringLiteral("D"), QStringLiteral("E"));
    speichern(7, QStringLiteral("F"), QStringLiteral("G"));
    struct Fall {
        int32_t benutzer;
        const char* erwartet;
    };
    // Users 5 and 7 get their own ranges. User 9 has saved nothing and so falls back to the
    // all-users range B to C, not to the form's A to Z.
    for (const Fall& c : {Fall {5, "D-E"}, Fall {7, "F-G"}, Fall {9, "B-C"}})
        EXPECT_EQ(laden(c.benutzer), QString::fromLatin1(c.erwartet)) << "user " << c.benutzer;

    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
    // The user number -1 means all personal profiles at once; the one stored under 0 is not among
    // them.
    ListenDruck::LoescheFilterProfile(*m, *f, -1);
    EXPECT_FALSE(gespeichert(*f, 5, 1));
    EXPECT_FALSE(gespeichert(*f, 7, 1));
    EXPECT_TRUE(gespeichert(*f, 0, 1)) << "removing for every user keeps the all-users profile";
    // With their own profiles gone, both users now land one step further down the chain, at B to
    // C.
    for (const Fall& c : {Fall {5, "B-C"}, Fall {7, "B-C"}})
        EXPECT_EQ(laden(c.benutzer), QString::fromLatin1(c.erwartet)) << "user " << c.benutzer;

    // An emptied filter removes the user's profile instead of storing an empty one.
    speichern(5, QStringLiteral("D"), QStringLiteral("E"));
    // The manager is read again so that it holds the form's A to Z, and clearing it is a real
    // change from a set filter to an empty one.
    m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
    m->GetPipeline(1)->ValueFilterObj()->Clear();
    ListenDruck::SpeichereFilterProfile(*m, *f, 5);
    EXPECT_FALSE(gespeichert(*f, 5, 1));
    // Had an empty profile been stored, user 5 might see no range at all. The result B-C shows
    // that the search went on to the all-users profile.
    EXPECT_EQ(laden(5), QStringLiteral("B-C"));
}

// A standard form's all-users filter is the shared one of the program-global store: it comes
// first for user 0 (the form editor) and after a user's own profile for everyone else.
TEST_F(Filterprofile, TheSharedProfileOfAStandardForm)
{
    std::unique_ptr<TFormular> f = formular(QStringLiteral("A"), QStringLiteral("Z"), fhStandard);
    // The shared profile is named after this ID rather than the client's form ID, so a zero here
    // would leave the rest of the test without a meaning.
    ASSERT_NE(f->StdGlb_ID(), 0);
    auto laden = [&](int32_t benutzer) {
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
        ListenDruck::LadeFilterProfile(*m, *f, benutzer);
        return ort(*m->GetPipeline(1));
    };
    auto speichern = [&](int32_t benutzer, const QString& von, const QString& bis) {
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
        setzeOrt(*m->GetPipeline(1), von, bis);
        ListenDruck::SpeichereFilterProfile(*m, *f, benutzer);
    };
    speichern(5, QStringLiteral("D"), QStringLiteral("E"));
    // User 0 has no personal filter of its own, so with the shared store still empty the search
    // takes the range of CurrentUserID, which is 5, before the form's A to Z.
    EXPECT_EQ(laden(0), QStringLiteral("D-E")) << "without a shared profile: the logged-in user's";
    speichern(0, QStringLiteral("B"), QStringLiteral("C"));
    // Reads the program-wide store directly, under the name built from StdGlb_ID, to show where
    // the save for user 0 went.
    std::unique_ptr<TFilterMgr> geteilt = CreateFilterProfile(psApp, 1, 0, FormularDatei::FilterProfilName(f->StdGlb_ID(), 1), QString());
    ASSERT_TRUE(geteilt && !geteilt->empty()) << "user 0 of a standard form saves the shared profile";
    // The helper looks in the client's store under the form's own ID, so finding nothing there
    // proves that the profile was not written twice.
    EXPECT_FALSE(gespeichert(*f, 0, 1)) << "not the client's";
    struct Fall {
        int32_t benutzer;
        const char* erwartet;
    };
    // User 0 now gets the shared B to C although user 5 still has a profile. User 5 keeps D to E,
    // and user 7, who has none, also gets B to C.
    for (const Fall& c : {Fall {0, "B-C"}, Fall {5, "D-E"}, Fall {7, "B-C"}})
        EXPECT_EQ(laden(c.benutzer), QString::fromLatin1(c.erwartet)) << "user " << c.benutzer;
}

TEST_F(Filterprofile, ProfilesOfPipelinesTheFormNoLongerHasAreRemovedOnSave)
{
    std::unique_ptr<TFormular> f = formular(QStringLiteral("A"), QStringLiteral("Z"));
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
    // The two extra pipelines exist in this manager alone; the form's stored body is not touched.
    // They take the indexes 2 and 3 behind the customer pipeline at index 1.
    for (const char* name : {"Zweite", "Dritte"})
        setzeOrt(*m->Add<TObjectListPipeline>(QString::fromLatin1(name)), QStringLiteral("K"), QStringLiteral("L"));
    ASSERT_EQ(m->GetPipelineCount(), 4);
    ListenDruck::SpeichereFilterProfile(*m, *f, 5);
    for (int i : {1, 2, 3})
        EXPECT_TRUE(gespeichert(*f, 5, i)) << "pipeline " << i;
    EXPECT_FALSE(gespeichert(*f, 0, 2)) << "the user's own, not the all-users profile";

    // Loading from the unchanged body gives back a manager without the extra pipelines, which
    // stands for a form from which they have been removed.
    m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
    ASSERT_EQ(m->GetPipelineCount(), 2);
    // This save has to do two things: write the profile for pipeline 1 and clear away those for
    // indexes 2 and 3, which the manager no longer has.
    ListenDruck::SpeichereFilterProfile(*m, *f, 5);
    EXPECT_TRUE(gespeichert(*f, 5, 1));
    EXPECT_FALSE(gespeichert(*f, 5, 2));
    EXPECT_FALSE(gespeichert(*f, 5, 3));
}

// The filter dialog of the run, worked by keys: the rows of the towns chosen print, the filter
// texts name them, the user's profile keeps them, and the reset brings back the form's filter.
TEST_F(Filterprofile, TheRunsFilterDialogFiltersTheRowsAndResetBringsBackTheFormsFilter)
{
    adressen();
    std::unique_ptr<TFormular> f = formular(QStringLiteral("A"), QStringLiteral("Z"));
    ListenDruck::TUebersichtsDaten daten;
    adressZeilen(daten);
    // Stops here if the rows are not complete, because a missing town in the print would otherwise
    // look like the filter's work.
    ASSERT_EQ(daten.zeilen.size(), 5u);

    TScriptedUiScope ui;
    // Returns nothing because ASSERT_NE needs a void function; a failed check leaves this lambda
    // alone and not the calling handler.
    auto tippe = [](QWidget* w, const QString& text) {
        auto* e = qobject_cast<QLineEdit*>(w);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        // Tab moves the focus on, and a line edit reports the end of editing when it loses the
        // focus, so the typed bound is taken over before the dialog is confirmed.
        QTest::keyClick(e, Qt::Key_Tab);
    };
    auto text = [](QWidget* w) { return qobject_cast<QLineEdit*>(w)->text().trimmed(); };
    const QString datei = tmp.file(QStringLiteral("adressen.txt"));
    // Fills the caller's pointer so that the manager can be examined after the print. Both runs of
    // this test write to the same file name.
    auto drucke = [&](std::unique_ptr<TPipelineMgr>& m) {
        TDruckInfo di;
        alsTextdatei(di, f.get(), datei);
        m = ListenDruck::LadePipelineMgr(f.get(), 9, &daten);
        return ListenDruck::DruckeListe(*m, di);
    };

    // The handler is only registered here; it runs when drucke() below opens the dialog, and works
    // on the dialog while the print waits.
    ui.services.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase* form) {
        auto* dlg = static_cast<TfmKompaktFilterDetail*>(form);
        dlg->show();
        // The window must be active for the fields to take the focus and the keys.
        QApplication::setActiveWindow(dlg);
        // One town range gives two controls, the lower bound first and the upper bound second.
        ASSERT_EQ(dlg->refCtrlList().size(), 2u);
        EXPECT_EQ(text(dlg->refCtrlList()[0]), QStringLiteral("A")) << "the form's filter";
        tippe(dlg->refCtrlList()[0], QStringLiteral("G"));
        tippe(dlg->refCtrlList()[1], QStringLiteral("M"));
        // F12 confirms the dialog, while Escape, used further down, cancels it.
        QTest::keyClick(dlg, Qt::Key_F12);
    });
    std::unique_ptr<TPipelineMgr> m;
    ASSERT_TRUE(drucke(m));
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    QFile aus(datei);
    ASSERT_TRUE(aus.open(QIODevice::ReadOnly));
    const QString inhalt = QString::fromLatin1(aus.readAll());
    // Inclusive of everything starting with G up to M, the range keeps these three; "Salzburg" and
    // "Wien" sort behind "M" and must be missing.
    for (const char* drin : {"Graz", "Linz", "Innsbruck"})
        EXPECT_TRUE(inhalt.contains(QString::fromLatin1(drin))) << drin;
    for (const char* nicht : {"Wien", "Salzburg"})
        EXPECT_FALSE(inhalt.contains(QString::fromLatin1(nicht))) << nicht;

    // The three texts are read line by line in parallel. Their first line belongs to the pipeline,
    // so values and explanations leave it empty; on the second line stand ORT, its lower bound G
    // and its upper bound M.
    TPrintSystemPipeline* ps = m->PrintSystem();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->filterNames, QStringLiteral("Kunden\r\n\tORT\r\n")) << "the field as the record class names it";
    EXPECT_EQ(ps->filterValues, QStringLiteral("\r\nG\r\n"));
    EXPECT_EQ(ps->filterExplanations, QStringLiteral("\r\nM\r\n"));
    EXPECT_TRUE(gespeichert(*f, 5, 1)) << "OK keeps the user's filter";

    // The next print offers the user's filter; the reset removes it and shows the form's again,
    // and cancelling prints nothing.
    QFile::remove(datei);
    // The earlier file was deleted just before, so a file found after this run could only have
    // been written by it.
    ui.services.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase* form) {
        auto* dlg = static_cast<TfmKompaktFilterDetail*>(form);
        dlg->show();
        QApplication::setActiveWindow(dlg);
        ASSERT_EQ(dlg->refCtrlList().size(), 2u);
        // G and M instead of the form's A and Z show that the profile saved by the first run was
        // loaded for the dialog.
        EXPECT_EQ(text(dlg->refCtrlList()[0]), QStringLiteral("G"));
        EXPECT_EQ(text(dlg->refCtrlList()[1]), QStringLiteral("M"));
        // The confirmation has to be announced before the key press, since the question appears
        // while the button is still handling that key.
        ui.services.ExpectMessage(QStringLiteral("Filter wirklich zurücksetzen?"), mrYes);
        dlg->btZuruecksetzen->setFocus();
        QTest::keyClick(dlg->btZuruecksetzen, Qt::Key_Space);
        // The controls are fetched again after the reset rather than kept from before it, so no
        // pointer from the earlier list is used.
        ASSERT_EQ(dlg->refCtrlList().size(), 2u);
        EXPECT_EQ(text(dlg->refCtrlList()[0]), QStringLiteral("A"));
        EXPECT_EQ(text(dlg->refCtrlList()[1]), QStringLiteral("Z"));
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    EXPECT_FALSE(drucke(m)) << "cancelled in the filter dialog";
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(datei));
    // The dialog was cancelled after the reset, and the profile is still gone: the removal takes
    // effect at once and does not wait for the confirmation.
    EXPECT_FALSE(gespeichert(*f, 5, 1)) << "the reset removed the user's profile";
}

// A pipeline whose list gives no records to test offers no filter and prints none as applied.
TEST_F(Filterprofile, APipelineThatCannotFilterOffersNoFilter)
{
    // The range A to M would leave out Wien, which makes it visible whether the filter is applied.
    std::unique_ptr<TFormular> f = formular(QStringLiteral("A"), QStringLiteral("M"));
    ListenDruck::TUebersichtsDaten daten;
    // The rows are plain texts set by hand instead of being collected from address records, so
    // there is nothing the filter could be tested against.
    daten.felder = QStringList {QStringLiteral("Ort")};
    daten.zeilen = {{QStringLiteral("Wien")}, {QStringLiteral("Graz")}};
    TScriptedUiScope ui; // a filter dialog would be a failure
    TDruckInfo di;
    alsTextdatei(di, f.get(), tmp.file(QStringLiteral("ohne.txt")));
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, &daten);
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, di));
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    // Only the line of the pipeline's name remains, with no field under it, so the print does not
    // claim a filter that had no effect.
    EXPECT_EQ(m->PrintSystem()->filterNames, QStringLiteral("Kunden\r\n"));
    EXPECT_EQ(m->PrintSystem()->filterValues, QStringLiteral("\r\n"));
    const QByteArray text = qktest::readAll(di.Dateiname);
    // Wien lies outside A to M, and its presence proves that the form's range was left unapplied.
    EXPECT_TRUE(text.contains("Wien") && text.contains("Graz"));
}

// A filter of the calling list takes the place of the dialog: no dialog, no profile saved.
TEST_F(Filterprofile, TheCallersFilterPrintsWithoutDialog)
{
    adressen();
    std::unique_ptr<TFormular> f = formular(QStringLiteral("A"), QStringLiteral("Z"));
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, nullptr);
    // The form's own A to Z is taken out and the body saved again, so whatever is missing from the
    // print is due to the caller's range.
    m->GetPipeline(1)->ValueFilterObj()->Clear();
    m->GetPipeline(1)->StoreValueFilter();
    ListenDruck::SpeichereFormularBody(*f, WriteFormBody(*m));

    ListenDruck::TUebersichtsDaten daten;
    adressZeilen(daten);
    // Passed by address to both prints below, so it has to live until the second one has finished.
    TUniversalFilter aufrufer;
    // From W to X just Wien is left of the five towns.
    aufrufer.valueFilter()->AddRange(QStringLiteral("Ort"), TValueString::StaticClass()->CreateFromStr(QStringLiteral("W")).release(),
                                     TValueString::StaticClass()->CreateFromStr(QStringLiteral("X")).release(), false);
    TScriptedUiScope ui; // any dialog would be a failure
    TDruckInfo di;
    alsTextdatei(di, f.get(), tmp.file(QStringLiteral("wien.txt")));
    m = ListenDruck::LadePipelineMgr(f.get(), 9, &daten);
    ASSERT_TRUE(ListenDruck::DruckeListe(*m, di, nullptr, &aufrufer, 0));
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    QFile aus(di.Dateiname);
    ASSERT_TRUE(aus.open(QIODevice::ReadOnly));
    const QString inhalt = QString::fromLatin1(aus.readAll());
    EXPECT_TRUE(inhalt.contains(QStringLiteral("Wien")));
    EXPECT_FALSE(inhalt.contains(QStringLiteral("Graz")));
    EXPECT_FALSE(gespeichert(*f, 5, 1));
    // The caller's object belongs to the caller and may be gone later, so the manager must not
    // keep a pointer to it after the run.
    EXPECT_EQ(m->GetPipeline(1)->CallerFilter(), nullptr) << "the caller's filter served that run alone";

    // The same through the print dialog, worked by keys: the file medium and its name.
    const QString datei = tmp.file(QStringLiteral("dialog.txt"));
    // The hook works the dialog instead of a user, and its return value tells the print whether
    // the dialog was accepted.
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        dlg.setDateiformat(dfText);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.rbDrucker->setFocus();
        QTest::keyClick(dlg.rbDrucker, Qt::Key_A, Qt::AltModifier);
        // Lets the event loop run for a quarter of a second, so that what the change of medium
        // sets off is finished before the file name is typed.
        QTest::qWait(250);
        // The field proposes the report's text file; the user types over it.
        dlg.edAdressierung->setFocus();
        dlg.edAdressierung->selectAll();
        QTest::keyClicks(dlg.edAdressierung, datei);
        QTest::keyClick(dlg.edAdressierung, Qt::Key_Return);
        return dlg.result() == QDialog::Accepted;
    });
    bool vorschau = false;
    // Starts with the printer, so the file written at the end shows that the choice made in the
    // dialog was followed.
    TDruckmedium medium = dmDrucker;
    const bool gedruckt = ListenDruck::DruckeMitDialog(f.get(), 9, nullptr, vorschau, medium, 1, &daten, &aufrufer, 0);
    // Taken out before the first assertion that can leave the test: the hook is global and refers
    // to the local file name, which would no longer exist for a later print.
    ListenDruck::SetDruckDialogHook({});
    ASSERT_TRUE(gedruckt);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    QFile dialogAus(datei);
    ASSERT_TRUE(dialogAus.open(QIODevice::ReadOnly));
    const QString dialogInhalt = QString::fromLatin1(dialogAus.readAll());
    EXPECT_TRUE(dialogInhalt.contains(QStringLiteral("Wien")));
    EXPECT_FALSE(dialogInhalt.contains(QStringLiteral("Linz")));
}

// The filter dialog opens in the middle of the main window, kept inside the screen when the
// main window is too small or too close to its edge.
TEST_F(Filterprofile, TheFilterDialogIsCentredOnTheMainWindow)
{
    adressen();
    std::unique_ptr<TFormular> f = formular(QStringLiteral("A"), QStringLiteral("Z"));
    ListenDruck::TUebersichtsDaten daten;
    adressZeilen(daten);

    // A plain detail form serves as main window, since the test program has to control its
    // position and size.
    std::unique_ptr<TFormBase> haupt(TFormBase::CreateForm<TFormBaseDetail>());
    TFormBase* vorher = TApplication::Instance().MainForm();
    TApplication::Instance().SetMainForm(haupt.get());
    // Puts the earlier main form back even when an assertion leaves the test early. It is declared
    // after the window and so is destroyed before it, which means the application never points to
    // a deleted form.
    struct Zurueck {
        ~Zurueck() { TApplication::Instance().SetMainForm(f); }
        TFormBase* f;
    } zurueck {vorher};

    // In the last case the window's middle is near (79, 59), so a dialog wider than about 160 or
    // higher than about 120 pixels would begin outside the screen if it were centred there.
    const struct {
        QRect hauptfenster;
        bool passtHinein; // whether the dialog fits into the screen around the window's middle
    } faelle[] = {
        {QRect(40, 30, 720, 540), true},
        {QRect(150, 120, 500, 380), true},
        {QRect(0, 0, 160, 120), false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4").arg(fall.hauptfenster.x()).arg(fall.hauptfenster.y())
                         .arg(fall.hauptfenster.width()).arg(fall.hauptfenster.height()).toStdString());
        haupt->setGeometry(fall.hauptfenster);
        // A new scope for each case keeps expectations and failures of one window size out of the
        // next.
        TScriptedUiScope ui;
        QRect dialog;
        QRect arbeitsflaeche;
        QSize rahmen; // what the window frame adds, unknown before the dialog is shown
        ui.services.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase* form) {
            // Position and screen area are taken before show(), to catch where the dialog was
            // placed before a window frame is added to it.
            dialog = form->frameGeometry();
            arbeitsflaeche = form->GetCurrMonitorClientRect();
            form->show();
            rahmen = form->frameGeometry().size() - form->size();
            QApplication::setActiveWindow(form);
            QTest::keyClick(form, Qt::Key_Escape);
        });
        TDruckInfo di;
        alsTextdatei(di, f.get(), tmp.file(QStringLiteral("mitte.txt")));
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(f.get(), 9, &daten);
        EXPECT_FALSE(ListenDruck::DruckeListe(*m, di)) << "cancelled in the filter dialog";
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // The rectangle stays empty if the handler never ran, and the comparisons below would then
        // say nothing about the placing.
        ASSERT_FALSE(dialog.isEmpty());
        const QPoint mitte = haupt->frameGeometry().center();
        if (fall.passtHinein) {
            // The frame may shift the middle by half its size, and one more pixel covers integer
            // rounding. A frame that adds 16 pixels in width allows a distance of 9.
            EXPECT_LE(std::abs(dialog.center().x() - mitte.x()), rahmen.width() / 2 + 1) << dialog.x() << " against " << mitte.x();
            EXPECT_LE(std::abs(dialog.center().y() - mitte.y()), rahmen.height() / 2 + 1) << dialog.y() << " against " << mitte.y();
        } else {
            EXPECT_TRUE(arbeitsflaeche.contains(dialog)) << "kept on the screen";
            // Moved to the corner of the usable area, which differs from the screen's own corner
            // where a task bar takes up room.
            EXPECT_EQ(dialog.topLeft(), arbeitsflaeche.topLeft());
        }
    }
}

} // namespace
