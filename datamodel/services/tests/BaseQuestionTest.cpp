/*
 * Checks the question catalogue from its configuration lines up to the dialog. The manager tests
 * run on a fixture with three entries, while a scripted dialog takes the place of the user and
 * records each request it receives. A memory store stands in for the database when remembered
 * answers are tested. The dialog hook is global to the program, so whatever a test installs has to
 * be taken out again before the next one runs.
 */
#include "datamodel/services/BaseQuestion.h"

#include "base/utils/Rtl.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// Answers every dialog by script and records what it was asked.
class BaseQuestionScriptedDialog {
public:
    BaseQuestionScriptedDialog()
    {
        // The request is copied before the answer is written into it, so the record shows what the
        // manager asked. The lambda keeps this object's address, so the object must stay where it
        // was built until the destructor runs.
        m_old = SetQuestionDialogHook([this](TQuestionDialogRequest& r) {
            asked.push_back(r);
            r.ModalResult = answer;
            r.CheckboxTicked = tick;
        });
    }
    // Putting the former hook back here also covers a test left early by a failed ASSERT. Nested
    // instances must end in reverse order, or a hook to a dead object would return.
    ~BaseQuestionScriptedDialog() { SetQuestionDialogHook(std::move(m_old)); }
    int answer = mrOk;
    bool tick = false;
    std::vector<TQuestionDialogRequest> asked;

private:
    TQuestionDialogHook m_old;
};

// Errors in the line surface as exceptions from setAsCFGLine, so a mistyped fixture line fails the
// test during setup.
std::unique_ptr<TQuestion> BaseQuestionFromLine(const QString& line)
{
    auto q = std::make_unique<TQuestion>();
    q->setAsCFGLine(line);
    return q;
}

// Yes/No question with the box offered; only Yes stays usable while the box is ticked.
const QString BaseQuestionYesNoLine =
    QStringLiteral("A4711,TEST_FRAGE,\"Wirklich %1?\",J,J,J,3,J,J,N,N,N,N,N,N,N,N,N,N,J,N,N,N,N,N,N,N,N,N,N,N,E");

// The list order is 4711, 10, 11, and the index checks further down count on it.
class BaseQuestionMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr.Questions.Add(BaseQuestionFromLine(BaseQuestionYesNoLine));
        // An information entry with OK alone and no box; being first in the collected question, it
        // sets the look of that dialog.
        mgr.Questions.Add(BaseQuestionFromLine(
            QStringLiteral("A10,KOPF,Kopf,N,N,N,2,N,N,J,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N")));
        // Differs from entry 10 in type and buttons and takes two parameters, so a collected
        // dialog that used the wrong entry would show.
        mgr.Questions.Add(BaseQuestionFromLine(
            QStringLiteral("A11,ZEILE,\"%1 %2\",N,N,N,1,J,J,J,J,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N")));
    }
    TQuestionMgr mgr;
};

} // namespace

TEST(BaseQuestionCfgLine, ReadsAndWritesTheFreeErrorLine)
{
    TQuestion q;
    // The line ends without a category field. Reading accepts that and leaves the preset "E",
    // which is why the written line is one field longer.
    q.setAsCFGLine(QStringLiteral("A999,CUSTOM_ERROR,%1,N,N,N,1,N,N,J,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N"));
    EXPECT_EQ(q.QID, 999);
    EXPECT_EQ(q.Short_Name, QStringLiteral("CUSTOM_ERROR"));
    EXPECT_EQ(q.Message, QStringLiteral("%1"));
    EXPECT_EQ(q.DlgType, mtError);
    EXPECT_EQ(q.Buttons, MsgBtn(mbOK));
    EXPECT_EQ(q.EnabledButtons, 0);
    EXPECT_EQ(q.Kategorie, QStringLiteral("E"));
    EXPECT_FALSE(q.Global || q.UserSpezific || q.DontShowAgainCheckbox);
    EXPECT_EQ(q.asCFGLine(),
        QStringLiteral("A999,CUSTOM_ERROR,%1,N,N,N,1,N,N,J,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,E"));
}

TEST(BaseQuestionCfgLine, NewEntryIsEmptyWithCategoryE)
{
    TQuestion q;
    EXPECT_EQ(q.QID, 0);
    EXPECT_TRUE(q.Message.isEmpty() && q.Short_Name.isEmpty());
    EXPECT_EQ(q.Buttons | q.EnabledButtons, 0);
    EXPECT_EQ(q.Kategorie, QStringLiteral("E"));
}

TEST(BaseQuestionCfgLine, QuotesLineBreaksAndFlagsRoundTrip)
{
    TQuestion q;
    q.QID = 12;
    q.Short_Name = QStringLiteral("X_Y");
    // Holds the characters that would break a comma-separated line: the quotes come out doubled,
    // the comma is covered by the outer quotes, and the line break becomes the text <CRLF>, so an
    // entry stays on one line.
    q.Message = QStringLiteral("Er sagte \"ja\", dann\r\nnein");
    q.Global = true;
    q.DontShowAgainCheckbox = true;
    q.DlgType = mtConfirmation;
    q.Buttons = MsgBtn(mbYes) | MsgBtn(mbAbort) | MsgBtn(mbClose);
    q.EnabledButtons = MsgBtn(mbYes);
    // Differs from the preset "E", so a category lost on the way would be noticed.
    q.Kategorie = QStringLiteral("F");
    const QString line = q.asCFGLine();
    EXPECT_TRUE(line.startsWith(QStringLiteral("A12,X_Y,\"Er sagte \"\"ja\"\", dann<CRLF>nein\",J,N,J,3,")));

    TQuestion back;
    back.Buttons = MsgBtn(mbNo); // cleared by reading
    back.setAsCFGLine(line);
    EXPECT_EQ(back.Message, q.Message);
    EXPECT_EQ(back.Buttons, q.Buttons);
    EXPECT_EQ(back.EnabledButtons, q.EnabledButtons);
    EXPECT_TRUE(back.Global);
    EXPECT_FALSE(back.UserSpezific);
    EXPECT_EQ(back.Kategorie, QStringLiteral("F"));
    EXPECT_EQ(back.asCFGLine(), line);
}

TEST(BaseQuestionCfgLine, OnlyAnUpperCaseJIsTrueAndADigitIsANumber)
{
    TQuestion q;
    // The number also reads without the leading A. Among the button flags J, j and 1, just the
    // first counts, which leaves Yes as the single button; the 0 before them is the dialog type,
    // read as a number.
    q.setAsCFGLine(QStringLiteral("77,N,T,j,Y,J,0,J,j,1,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N"));
    EXPECT_EQ(q.QID, 77);
    EXPECT_FALSE(q.Global);
    EXPECT_FALSE(q.UserSpezific);
    EXPECT_TRUE(q.DontShowAgainCheckbox);
    EXPECT_EQ(q.Buttons, MsgBtn(mbYes));
}

TEST(BaseQuestionCfgLine, BadNumbersRaise)
{
    TQuestion q;
    // Three different failures: a wrong leading letter, a number that does not convert, and a
    // dialog type out of range. The last line has a valid number 1, yet QID stays 0 below, so
    // nothing may be assigned before the whole line has been understood.
    EXPECT_THROW(q.setAsCFGLine(QStringLiteral("B1,N,T,N,N,N,0")), EAssertionFailed);
    EXPECT_THROW(q.setAsCFGLine(QStringLiteral("AX1,N,T,N,N,N,0")), EConvertError);
    EXPECT_THROW(q.setAsCFGLine(QStringLiteral("A1,N,T,N,N,N,9")), EConvertError);
    EXPECT_EQ(q.QID, 0); // a failed line leaves the entry as it was
}

TEST(BaseQuestionParams, FilledInOneScan)
{
    // A placeholder is a percent sign with one digit from 1 to 9, so "%1%10" with "a" first gives
    // "a", then "a" and a literal 0. Inserted text is not scanned again: replacing one parameter
    // after the other would turn the "%2" brought in by %1 into "B".
    const struct {
        const char* pattern;
        QStringList params;
        const char* expected;
    } cases[] = {
        { "Konto %2 mit Nummer %1", { "4711", "Kassa" }, "Konto Kassa mit Nummer 4711" },
        { "%1 und %2", { "%2", "B" }, "%2 und B" },          // a parameter's own text stays
        { "%1", { "100%s %1" }, "100%s %1" },
        { "%1 %2 %3", { "A" }, "A %2 %3" },                  // placeholders without parameter stay
        { "%1%10", { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j" }, "aa0" },
        { "%0 %% %1", { "x" }, "%0 %% x" },
        { "Ende %", { "x" }, "Ende %" },
        { "", { "x" }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuestionFillParams(QString::fromUtf8(c.pattern), c.params), QString::fromUtf8(c.expected))
            << c.pattern;
}

TEST(BaseQuestionButtons, TickedBoxLeavesOnlyTheEnabledButtons)
{
    // The mask matters just while the box is ticked: No is outside it and is still usable without
    // the tick.
    const TMsgDlgButtons enabled = MsgBtn(mbYes);
    EXPECT_TRUE(QuestionButtonEnabled(enabled, mbYes, true));
    EXPECT_FALSE(QuestionButtonEnabled(enabled, mbNo, true));
    EXPECT_TRUE(QuestionButtonEnabled(enabled, mbNo, false));
    EXPECT_EQ(QuestionButtonNames().size(), QuestionButtonCount);
    // The table is indexed by the button's own value, so its order has to follow the enumeration.
    EXPECT_EQ(QuestionButtonNames()[mbNoToAll], QStringLiteral("NoToAll"));
}

TEST_F(BaseQuestionMgrTest, ShowsTheEntryWithItsButtonsAndBox)
{
    BaseQuestionScriptedDialog dlg;
    dlg.answer = mrYes;
    int writes = 0;
    // The entry must already carry the result and the tick when this is called, because the
    // handler gets nothing but the entry to save from.
    mgr.OnWriteState = [&](TQuestion& q) {
        ++writes;
        EXPECT_EQ(q.LastResult, mrYes);
        EXPECT_TRUE(q.DontShowAgain);
    };
    dlg.tick = true;
    EXPECT_EQ(mgr.ShowMessage(4711, { QStringLiteral("löschen") }), mrYes);
    ASSERT_EQ(dlg.asked.size(), 1u);
    const TQuestionDialogRequest& r = dlg.asked[0];
    EXPECT_EQ(r.Text, QStringLiteral("Wirklich löschen?"));
    EXPECT_EQ(r.DlgType, mtConfirmation);
    EXPECT_EQ(r.Buttons, MsgBtn(mbYes) | MsgBtn(mbNo));
    EXPECT_TRUE(r.CheckboxOffered);
    // Both sets travel in the request: all buttons to show, and those left usable once the box is
    // ticked. Applying the rule is left to the dialog.
    EXPECT_EQ(r.EnabledButtons, MsgBtn(mbYes));
    EXPECT_EQ(r.CheckboxCaption, QStringLiteral("Diesen Dialog nicht mehr anzeigen!"));
    EXPECT_EQ(writes, 1);
}

TEST_F(BaseQuestionMgrTest, CancelNeverRemembersTheAnswer)
{
    BaseQuestionScriptedDialog dlg;
    // Yes with the same tick is remembered in the test above, so the difference here comes from
    // the answer alone.
    dlg.answer = mrCancel;
    dlg.tick = true;
    EXPECT_EQ(mgr.ShowMessage(4711), mrCancel);
    EXPECT_FALSE(mgr.Questions.GetItemByQUID(4711)->DontShowAgain);
}

TEST_F(BaseQuestionMgrTest, BoxStateIgnoredWhenNotOffered)
{
    BaseQuestionScriptedDialog dlg;
    // The script reports a tick although entry 10 offers no box; the manager has to go by the
    // entry and not by what the dialog returns.
    dlg.tick = true;
    EXPECT_EQ(mgr.ShowMessage(10), mrOk);
    EXPECT_FALSE(mgr.Questions.GetItemByQUID(10)->DontShowAgain);
}

TEST_F(BaseQuestionMgrTest, RememberedAnswerSkipsTheDialog)
{
    BaseQuestionScriptedDialog dlg;
    int writes = 0;
    // The handler receives the entry with its remembered state cleared and fills it in. Setting
    // both fields is what makes ShowMessage return mrYes without asking.
    mgr.OnReadState = [](TQuestion& q) {
        EXPECT_FALSE(q.DontShowAgain);
        EXPECT_EQ(q.LastResult, 0);
        q.DontShowAgain = true;
        q.LastResult = mrYes;
    };
    mgr.OnWriteState = [&](TQuestion&) { ++writes; };
    EXPECT_EQ(mgr.ShowMessage(4711), mrYes);
    EXPECT_TRUE(dlg.asked.empty());
    // An answer that was merely read back is not written again.
    EXPECT_EQ(writes, 0);
}

TEST_F(BaseQuestionMgrTest, UnknownNumberAndMissingHostAnswerNothing)
{
    int writes = 0;
    mgr.OnWriteState = [&](TQuestion&) { ++writes; };
    {
        // The inner block ends the scripted dialog first, so the hook removed below is the one
        // that was there before the test.
        BaseQuestionScriptedDialog dlg;
        EXPECT_EQ(mgr.ShowMessage(12345), mrNone);
        EXPECT_TRUE(dlg.asked.empty());
    }
    // Without a host nobody can answer, so the result is mrNone and nothing is saved. The returned
    // hook is kept to be put back at the end.
    const TQuestionDialogHook none = SetQuestionDialogHook(nullptr);
    EXPECT_EQ(mgr.ShowMessage(4711), mrNone);
    EXPECT_EQ(writes, 0);
    SetQuestionDialogHook(none);
}

TEST_F(BaseQuestionMgrTest, PositionMovesOnlyTheGivenEdges)
{
    BaseQuestionScriptedDialog dlg;
    // An edge of -1 means not given, so here just the top is set. The last call passes no position
    // after one with 20 and 30 and must get -1 for both, which shows that no position is carried
    // over from an earlier question.
    const TQuestionPos pos(-1, 100);
    mgr.ShowMessage(10, {}, &pos);
    const TQuestionPos both(20, 30);
    mgr.ShowMessage(10, {}, &both);
    mgr.ShowMessage(10, {}, nullptr);
    ASSERT_EQ(dlg.asked.size(), 3u);
    EXPECT_EQ(std::make_pair(dlg.asked[0].Left, dlg.asked[0].Top), std::make_pair(-1, 100));
    EXPECT_EQ(std::make_pair(dlg.asked[1].Left, dlg.asked[1].Top), std::make_pair(20, 30));
    EXPECT_EQ(std::make_pair(dlg.asked[2].Left, dlg.asked[2].Top), std::make_pair(-1, -1));
}

TEST_F(BaseQuestionMgrTest, MultiQuestionIsOneDialogGovernedByTheFirstEntry)
{
    BaseQuestionScriptedDialog dlg;
    // With nothing collected there is no dialog at all, and the answer is mrNone.
    EXPECT_EQ(mgr.ShowMultiQuestion(), mrNone);
    mgr.StartMultiQuestion();
    mgr.AddMultiQuestion(10);
    mgr.AddMultiQuestion(999999); // unknown: ignored
    // The second parameter is itself "%1". It has to survive as text, giving "OP 1 %1", also when
    // the parts are joined.
    mgr.AddMultiQuestion(11, { QStringLiteral("OP 1"), QStringLiteral("%1") });
    mgr.AddMultiQuestion(4711, { QStringLiteral("fertig") });
    dlg.answer = mrOk;
    EXPECT_EQ(mgr.ShowMultiQuestion(), mrOk);
    ASSERT_EQ(dlg.asked.size(), 1u);
    EXPECT_EQ(dlg.asked[0].Text, QStringLiteral("Kopf\r\nOP 1 %1\r\nWirklich fertig?"));
    // Type, buttons and box come from entry 10, although 11 is an error and 4711 offers a box. The
    // unknown number leaves neither a line in the text nor an item in the list.
    EXPECT_EQ(dlg.asked[0].DlgType, mtInformation);
    EXPECT_EQ(dlg.asked[0].Buttons, MsgBtn(mbOK));
    EXPECT_FALSE(dlg.asked[0].CheckboxOffered);
    // Showing keeps the collection; starting anew empties it.
    EXPECT_EQ(mgr.MultiQuestionList.size(), 3u);
    mgr.StartMultiQuestion();
    EXPECT_EQ(mgr.ShowMultiQuestion(), mrNone);
}

TEST_F(BaseQuestionMgrTest, ListKeepsFirstOfANumberAndItsParent)
{
    auto dup = BaseQuestionFromLine(QStringLiteral("A10,ZWEITER,x,N,N,N,0"));
    // The list takes ownership on the next line; the plain pointer is kept to identify the entry
    // and is not used after Remove.
    TQuestion* second = dup.get();
    mgr.Questions.Add(std::move(dup));
    EXPECT_EQ(second->Parent, &mgr);
    EXPECT_EQ(mgr.Questions.GetItemByQUID(10)->Short_Name, QStringLiteral("KOPF"));
    auto first = BaseQuestionFromLine(QStringLiteral("A10,ERSTER,x,N,N,N,0"));
    // Lookup follows list order, not the order of adding: once placed at 0, this entry hides KOPF.
    // The list is now ERSTER, 4711, 10, 11 and the duplicate, which puts the duplicate at index 4.
    mgr.Questions.Insert(0, std::move(first));
    EXPECT_EQ(mgr.Questions.GetItemByQUID(10)->Short_Name, QStringLiteral("ERSTER"));
    EXPECT_EQ(mgr.Questions.IndexOf(second), 4);
    EXPECT_EQ(mgr.Questions.Remove(second), 4);
    EXPECT_EQ(mgr.Questions.Count(), 4);
    // Four entries remain, so 9 lies beyond the end for inserting and index 4 is just past the
    // last entry for reading.
    EXPECT_THROW(mgr.Questions.Insert(9, std::make_unique<TQuestion>()), EListError);
    EXPECT_THROW(mgr.Questions[4], EListError);
}

namespace {

// Answers are kept under scope, user and question number together, so the same question can hold
// different answers for two users. The two switches imitate a closed database for either scope.
class BaseQuestionMemoryStore : public IQuestionStateStore {
public:
    bool Available(bool global) const override { return global ? globalOpen : clientOpen; }
    QString Read(bool global, int32_t userId, int32_t qid) const override
    {
        auto it = answers.find({ global, userId, qid });
        // No stored answer is reported as an empty text, not as an error.
        return it == answers.end() ? QString() : it->second;
    }
    void Write(bool global, int32_t userId, int32_t qid, const QString& answer) override
    {
        answers[{ global, userId, qid }] = answer;
    }
    bool globalOpen = true;
    bool clientOpen = true;
    std::map<std::tuple<bool, int32_t, int32_t>, QString> answers;
};

} // namespace

TEST_F(BaseQuestionMgrTest, StoreKeepsTheTickedAnswerPerUser)
{
    BaseQuestionMemoryStore store;
    int32_t user = 7;
    // The user number is asked for through a function, so the change to 8 further down takes
    // effect without installing again. Store and user are handed over by pointer and reference and
    // must live as long as questions are shown.
    InstallQuestionStateStore(mgr, &store, [&user] { return user; });
    BaseQuestionScriptedDialog dlg;
    dlg.answer = mrYes;
    dlg.tick = true;
    EXPECT_EQ(mgr.ShowMessage(4711), mrYes);
    // Entry 4711 is global, hence true in the key; the answer is stored as the decimal text of
    // mrYes.
    EXPECT_EQ(store.answers.at({ true, 7, 4711 }), QStringLiteral("6"));
    dlg.answer = mrNo;
    EXPECT_EQ(mgr.ShowMessage(4711), mrYes); // remembered, no dialog
    EXPECT_EQ(dlg.asked.size(), 1u);
    user = 8;
    // User 7's Yes must not linger in the shared entry: for user 8 nothing is stored, so the
    // dialog appears and its No is returned.
    EXPECT_EQ(mgr.ShowMessage(4711), mrNo); // another user is asked
    EXPECT_EQ(dlg.asked.size(), 2u);
}

TEST_F(BaseQuestionMgrTest, StoreIgnoresTextsThatAreNoAnswer)
{
    BaseQuestionMemoryStore store;
    InstallQuestionStateStore(mgr, &store, [] { return 1; });
    BaseQuestionScriptedDialog dlg;
    dlg.answer = mrNo;
    // A zero, a text that is no number and an empty text all count as not answered. The box stays
    // unticked, so no round stores an answer of its own, and three rounds make three dialogs.
    for (const char* stored : { "0", "abc", "" }) {
        store.answers[{ true, 1, 4711 }] = QString::fromUtf8(stored);
        EXPECT_EQ(mgr.ShowMessage(4711), mrNo) << stored;
    }
    EXPECT_EQ(dlg.asked.size(), 3u);
}

TEST_F(BaseQuestionMgrTest, StoreWithoutDatabaseWithdrawsTheBox)
{
    BaseQuestionMemoryStore store;
    // The client scope stays available, but it does not replace the global one that this entry
    // needs.
    store.globalOpen = false;
    InstallQuestionStateStore(mgr, &store, [] { return 1; });
    BaseQuestionScriptedDialog dlg;
    dlg.answer = mrYes;
    dlg.tick = true;
    mgr.ShowMessage(4711);
    // The flag is taken from the entry itself, so the dialog does not offer to remember what could
    // not be stored, and the scripted tick has no effect.
    EXPECT_FALSE(mgr.Questions.GetItemByQUID(4711)->DontShowAgainCheckbox);
    EXPECT_TRUE(store.answers.empty());
    ASSERT_EQ(dlg.asked.size(), 1u);
    EXPECT_FALSE(dlg.asked[0].CheckboxOffered);
}
