// Remembered answers of the catalogue's questions on real program and client databases: kept per
// user or for everybody, installation-wide or per client, and only while a database holds them.

#include "app/mainwindow/FMainFibu.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/UiServices.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlReferenz.h"
#include "datamodel/services/BaseQuestion.h"

#include <gtest/gtest.h>

namespace {

// Numbers far above the built-in catalogue.
constexpr int32_t kFrageGlobalJeBenutzer = 990001;
constexpr int32_t kFrageGlobalAlle = 990002;
constexpr int32_t kFrageMandantJeBenutzer = 990003;
constexpr int32_t kFrageMandantAlle = 990004;

// Registers four questions, one for each pairing of installation-wide or per client with per user
// or for everybody. A hook answers in place of the dialog, so the tests steer the reply through
// antwort and ankreuzen.
class FrageStatus : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        anna = Benutzer(QStringLiteral("ANNA"));
        bert = Benutzer(QStringLiteral("BERT"));
        ASSERT_TRUE(FibuInfo->Anmelden(QStringLiteral("ANNA"), QStringLiteral("geheim")));
        main = new TfmMainFibu;
        Frage(kFrageGlobalJeBenutzer, true, true);
        Frage(kFrageGlobalAlle, true, false);
        Frage(kFrageMandantJeBenutzer, false, true);
        Frage(kFrageMandantAlle, false, false);
        // The hook captures this fixture, so it must not outlive it; the previous hook is kept for
        // TearDown to put back.
        altHook = SetQuestionDialogHook([this](TQuestionDialogRequest& r) {
            // Logged on each dialog, so the length of the list also counts the dialogs shown.
            angeboten.push_back(r.CheckboxOffered);
            r.ModalResult = antwort;
            r.CheckboxTicked = ankreuzen;
        });
    }
    void TearDown() override
    {
        SetQuestionDialogHook(std::move(altHook));
        // The question manager is global and lives on after the test; questions left in it would
        // meet the same numbers again in the next SetUp.
        for (int32_t qid : {kFrageGlobalJeBenutzer, kFrageGlobalAlle, kFrageMandantJeBenutzer, kFrageMandantAlle})
            glbQuestionMgr().Questions.Remove(glbQuestionMgr().Questions.GetItemByQUID(qid));
        // The main window goes before the base class takes down the databases.
        delete main;
        ShellDatabases::TearDown();
    }
    static int32_t Benutzer(const QString& name)
    {
        TSBenutzer u;
        u.Init();
        u.SAnmeldename(name);
        u.fInteraktiv_Anmelden = true;
        // Has to be the password that SetUp and Anmelden log in with.
        u.SetzePasswort(QStringLiteral("geheim"));
        u.GetPB()->Insert();
        return u.fID;
    }
    static void Frage(int32_t qid, bool global, bool jeBenutzer)
    {
        auto q = std::make_unique<TQuestion>();
        q->QID = qid;
        q->Message = QStringLiteral("Weiter?");
        q->Global = global;
        q->UserSpezific = jeBenutzer;
        q->DontShowAgainCheckbox = true;
        q->Buttons = mbYesNo;
        q->EnabledButtons = mbYesNo;
        glbQuestionMgr().Questions.Add(std::move(q));
    }
    // Asks once; returns the answer and whether a dialog was shown.
    std::pair<int, bool> Fragen(int32_t qid)
    {
        // A remembered answer never reaches the hook, so an unchanged list length means that no
        // dialog appeared.
        const size_t vorher = angeboten.size();
        const int r = glbQuestionMgr().ShowMessage(qid);
        return {r, angeboten.size() > vorher};
    }
    // The stored answers of one table as kind/user/question=text.
    static QStringList Gespeichert(bool global)
    {
        QStringList out;
        auto zeile = [&](int kind, int32_t user, int32_t qid, const QString& text) {
            out << QStringLiteral("%1/%2/%3=%4").arg(kind).arg(user).arg(qid).arg(text);
        };
        // The two tables name their user column differently, hence two loops that feed the same
        // line format. Each reads until the status is no longer 0.
        if (global) {
            DFibuKl::TPBenutzerTaetigkeit r;
            r.GetPB()->SetStatusFilter({9});
            for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
                zeile(int(r.LTaetigkeit_Nr()), r.fPBenutzer_ID, r.fAny_ID, r.LAny_Text());
        } else {
            TBenutzerTaetigkeit r;
            r.GetPB()->SetStatusFilter({9});
            for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
                zeile(int(r.LTaetigkeit_Nr()), r.fBenutzer_ID, r.fAny_ID, r.LAny_Text());
        }
        return out;
    }
    // Returns void because ASSERT_TRUE requires it. A failed login ends this helper alone, while
    // the calling test runs on and is marked as failed.
    void Anmelden(const QString& name) { ASSERT_TRUE(FibuInfo->Anmelden(name, QStringLiteral("geheim"))); }

    TScriptedUiScope ui;
    TfmMainFibu* main = nullptr;
    TQuestionDialogHook altHook;
    std::vector<bool> angeboten;
    int antwort = mrYes;
    bool ankreuzen = true;
    int32_t anna = 0, bert = 0;
};

TEST_F(FrageStatus, TickedAnswerIsGivenAgainWithoutDialogForTheRightUsers)
{
    struct Fall {
        int32_t qid;
        bool global;
        bool jeBenutzer;
    };
    const Fall faelle[] = {
        {kFrageGlobalJeBenutzer, true, true},
        {kFrageGlobalAlle, true, false},
        {kFrageMandantJeBenutzer, false, true},
        {kFrageMandantAlle, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.qid);
        Anmelden(QStringLiteral("ANNA"));
        antwort = mrNo;
        EXPECT_EQ(Fragen(f.qid), std::make_pair(int(mrNo), true));
        EXPECT_TRUE(angeboten.back());
        EXPECT_EQ(Fragen(f.qid), std::make_pair(int(mrNo), false)) << "remembered";
        // The kind is 2 in the installation-wide table and 14 in the client's; user 0 stands for
        // everybody. ANNA's "no" to kFrageMandantAlle is thus stored as 14/0/990004 with the
        // number of mrNo as its text.
        const int art = f.global ? 2 : 14;
        const int32_t wer = f.jeBenutzer ? anna : 0;
        EXPECT_TRUE(Gespeichert(f.global).contains(QStringLiteral("%1/%2/%3=%4").arg(art).arg(wer).arg(f.qid).arg(int(mrNo))))
            << Gespeichert(f.global).join(u' ').toStdString();
        EXPECT_TRUE(Gespeichert(!f.global).filter(QStringLiteral("/%1=").arg(f.qid)).isEmpty()) << "only its own table";

        Anmelden(QStringLiteral("BERT"));
        // The hook now says yes where ANNA said no, so the result shows its source: mrYes comes
        // from a new dialog, mrNo from her stored answer.
        antwort = mrYes;
        EXPECT_EQ(Fragen(f.qid), std::make_pair(f.jeBenutzer ? int(mrYes) : int(mrNo), f.jeBenutzer))
            << "another user is asked only for a user-specific question";
    }
    // A changed answer replaces the record instead of adding one.
    Anmelden(QStringLiteral("ANNA"));
    TBenutzerTaetigkeit r;
    r.GetPB()->SetStatusFilter({4});
    // Looks up the record for user 0, which the loop left with ANNA's answer, and spoils its text.
    r.SetKeyTaetigkeitBenutzerIDAnyID(taQuestion, 0, kFrageMandantAlle);
    r.GetPB()->Get(5);
    ASSERT_EQ(r.GetPB()->status(), 0);
    r.SAny_Text(QStringLiteral("kein Wert"));
    r.GetPB()->Update();
    antwort = mrYes;
    EXPECT_EQ(Fragen(kFrageMandantAlle), std::make_pair(int(mrYes), true)) << "a text that is no number is no answer";
    // Exactly one line may remain: the new answer has to overwrite the spoilt record under the
    // same key.
    EXPECT_EQ(Gespeichert(false).filter(QStringLiteral("/%1=").arg(kFrageMandantAlle)),
              QStringList{QStringLiteral("14/0/%1=%2").arg(kFrageMandantAlle).arg(int(mrYes))});
}

TEST_F(FrageStatus, NothingIsRememberedWithoutTickOrAnswer)
{
    ankreuzen = false;
    EXPECT_EQ(Fragen(kFrageGlobalAlle), std::make_pair(int(mrYes), true));
    // The second dialog proves that an answer given without the tick was not kept.
    EXPECT_EQ(Fragen(kFrageGlobalAlle), std::make_pair(int(mrYes), true));
    ankreuzen = true;
    // The box stays ticked here, so the missing answer alone has to prevent storing.
    antwort = mrNone; // closed without a button
    EXPECT_EQ(Fragen(kFrageMandantAlle).second, true);
    EXPECT_EQ(Fragen(kFrageMandantAlle).second, true);
    EXPECT_TRUE(Gespeichert(true).filter(QStringLiteral("/%1=").arg(kFrageGlobalAlle)).isEmpty());
    EXPECT_TRUE(Gespeichert(false).filter(QStringLiteral("/%1=").arg(kFrageMandantAlle)).isEmpty());
}

TEST_F(FrageStatus, WithoutItsDatabaseTheBoxIsNotOfferedUntilTheDatabaseIsOpen)
{
    TDictionary* mandant = dbMandant;
    // Plays the state with no client open. The checks up to the restore are EXPECTs on purpose of
    // flow: an ASSERT could leave the test early and hand TearDown a null dbMandant.
    dbMandant = nullptr;
    EXPECT_EQ(Fragen(kFrageMandantAlle), std::make_pair(int(mrYes), true));
    EXPECT_FALSE(angeboten.back()) << "no client open: no box";
    EXPECT_EQ(Fragen(kFrageMandantAlle).second, true) << "and nothing remembered";
    dbMandant = mandant;
    // Asked again although it was answered twice before, since those answers had no database to go
    // to. This one is stored, and the next call returns it without a dialog.
    EXPECT_EQ(Fragen(kFrageMandantAlle).second, true);
    EXPECT_TRUE(angeboten.back()) << "the box is back once the client is open";
    EXPECT_EQ(Fragen(kFrageMandantAlle), std::make_pair(int(mrYes), false));

    // An installation-wide question needs a logged-in user.
    FibuInfo->Abmelden();
    // The program database is still open here; the missing login alone takes the box away.
    EXPECT_EQ(Fragen(kFrageGlobalAlle).second, true);
    EXPECT_FALSE(angeboten.back());
    Anmelden(QStringLiteral("ANNA"));
    // The answer given while logged out was not kept, so the dialog appears once more; only this
    // ticked answer silences the next call.
    EXPECT_EQ(Fragen(kFrageGlobalAlle).second, true);
    EXPECT_TRUE(angeboten.back());
    EXPECT_EQ(Fragen(kFrageGlobalAlle).second, false);
}

} // namespace
