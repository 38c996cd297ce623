/*
 * Checks the built-in question catalogue: the numbers it holds and their order, the rule set of
 * its entries, its texts and parameters, and that every catalogue line survives parsing and
 * rewriting. The fixture fills a new TQuestionMgr through AddBuiltInQuestions for each test, so
 * its tests share no state. Rule checks first condense an entry into one comparable value and then
 * compare all fields at once. The last test works on the process-wide manager instead and
 * therefore frees it before and after use.
 */
#include "datamodel/services/Questions.h"

#include "datamodel/services/BaseQuestion.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The rule set of an entry: Global, UserSpezific, box, type, buttons, enabled buttons, category.
struct QuestionsRules {
    bool global, user, box;
    TMsgDlgType type;
    TMsgDlgButtons buttons, enabled;
    QString category;
    // The defaulted comparison covers all seven members, so an entry counts for a profile only
    // when every one of them matches.
    bool operator==(const QuestionsRules&) const = default;
};

QuestionsRules QuestionsRulesOf(const TQuestion& q)
{
    // The values go in by position. The three flags share a type, as do the two button masks, so a
    // swapped pair would still compile and only show up as wrong matches.
    return { q.Global, q.UserSpezific, q.DontShowAgainCheckbox, q.DlgType, q.Buttons, q.EnabledButtons, q.Kategorie };
}

constexpr TMsgDlgButtons QuestionsYesNo = MsgBtn(mbYes) | MsgBtn(mbNo);

class QuestionsTest : public ::testing::Test {
protected:
    void SetUp() override { AddBuiltInQuestions(mgr); }
    const TQuestion& Entry(int32_t qid)
    {
        const TQuestion* q = mgr.Questions.GetItemByQUID(qid);
        // An ASSERT macro needs a function returning void. The exception ends the test just as
        // surely, and no null pointer is dereferenced.
        if (!q)
            throw std::runtime_error("missing entry");
        return *q;
    }
    TQuestionMgr mgr;
};

} // namespace

TEST_F(QuestionsTest, EveryNumberOnceInBlockOrderWith2110Last)
{
    // Must be fatal: the fixed index 159 below is valid only with 160 entries.
    ASSERT_EQ(mgr.Questions.Count(), 160);
    std::set<int32_t> numbers;
    for (int i = 0; i < mgr.Questions.Count(); ++i) {
        const TQuestion* q = mgr.Questions[i];
        EXPECT_TRUE(numbers.insert(q->QID).second) << q->QID;
        EXPECT_EQ(q->Parent, &mgr);
        // Leaves out the last entry. For i = 159 the second condition is 160 < 160, so 2110 may
        // follow larger numbers, while entries 0 to 158 must rise strictly.
        if (i > 0 && i + 1 < mgr.Questions.Count()) {
            EXPECT_LT(mgr.Questions[i - 1]->QID, q->QID);
        }
    }
    EXPECT_EQ(mgr.Questions[159]->QID, 2110);
    EXPECT_EQ(mgr.Questions[0]->QID, 999);
}

TEST_F(QuestionsTest, EntriesFollowTheSharedRuleSets)
{
    // The expected counts add up to 141 of the 160 entries. The other 19 have rules of their own,
    // and the next test pins seven of them.
    const std::pair<QuestionsRules, int> profiles[] = {
        { { false, false, false, mtError, MsgBtn(mbOK), 0, "E" }, 63 },
        { { false, false, false, mtInformation, MsgBtn(mbOK), 0, "E" }, 20 },
        { { false, false, false, mtConfirmation, QuestionsYesNo, 0, "E" }, 19 },
        { { true, true, true, mtConfirmation, QuestionsYesNo, MsgBtn(mbYes), "E" }, 16 },
        { { false, false, false, mtConfirmation, QuestionsYesNo | MsgBtn(mbCancel), 0, "E" }, 9 },
        { { false, false, false, mtWarning, MsgBtn(mbOK), 0, "E" }, 7 },
        { { true, true, true, mtWarning, MsgBtn(mbOK), MsgBtn(mbOK), "E" }, 4 },
        { { false, false, true, mtConfirmation, QuestionsYesNo, MsgBtn(mbYes), "E" }, 3 },
    };
    for (const auto& [rules, expected] : profiles) {
        int count = 0;
        for (int i = 0; i < mgr.Questions.Count(); ++i)
            count += QuestionsRulesOf(*mgr.Questions[i]) == rules;
        // Three profiles are confirmations with Yes and No and print the same label; the expected
        // count (19, 16 or 3) tells them apart.
        EXPECT_EQ(count, expected) << int(rules.type) << " " << rules.buttons;
    }
}

TEST_F(QuestionsTest, EntriesWithOwnRules)
{
    const struct {
        int32_t qid;
        const char* name;
        QuestionsRules rules;
    } cases[] = {
        { 1001, "APPLICATION_CLOSE", { true, true, true, mtInformation, QuestionsYesNo, MsgBtn(mbYes), "E" } },
        { 1402, "SICHERUNG_UPLOAD_OK", { true, true, false, mtInformation, MsgBtn(mbOK), 0, "S" } },
        { 2106, "DRUCKEN_UVA_JAHRESDRUCK",
            { true, true, true, mtInformation, MsgBtn(mbOK) | MsgBtn(mbCancel), MsgBtn(mbOK), "E" } },
        { 2110, "DRUCKEN_DATUM_AUSSERHALB_BJ",
            { false, true, true, mtWarning, MsgBtn(mbYes) | MsgBtn(mbAbort), MsgBtn(mbYes), "F" } },
        { 3036, "BUCHEN_OP_RECHNUNG_LEER_ZEILEN_LOESCHEN",
            { true, true, true, mtConfirmation, QuestionsYesNo, QuestionsYesNo, "E" } },
        { 3121, "OPAUSGLEICH_ZV_TEILWEISE_Verbucht",
            { false, true, true, mtInformation, MsgBtn(mbOK), MsgBtn(mbOK), "E" } },
        { 3321, "GLIEDERUNG_EA_SAVE_ON_CLOSE_FIBU",
            { false, false, false, mtWarning, QuestionsYesNo | MsgBtn(mbCancel), 0, "F" } },
    };
    for (const auto& c : cases) {
        const TQuestion& q = Entry(c.qid);
        EXPECT_EQ(q.Short_Name, QString::fromUtf8(c.name));
        EXPECT_TRUE(QuestionsRulesOf(q) == c.rules) << c.qid;
    }
}

TEST_F(QuestionsTest, TextsAndParameters)
{
    // The second argument appears before the first in the finished text, so filling the gaps in
    // reading order would fail here.
    EXPECT_EQ(Entry(3027).CalcMessageText({ QStringLiteral("2700"), QStringLiteral("Kassa") }),
        QStringLiteral("Das Konto Kassa mit der Kontonummer 2700 ist als gelöscht gekennzeichnet."));
    EXPECT_EQ(Entry(1202).Message,
        QStringLiteral("Wollen Sie den Neuanlageassistent wirklich schließen?\r\nDabei gehen alle eingegebenen "
                       "Firmendaten verloren!"));
    EXPECT_EQ(Entry(3014).Message.right(2), QStringLiteral("! ")); // trailing blank kept
    // The argument itself contains a place marker. It has to come out untouched, so inserted text
    // must not be searched for markers again.
    EXPECT_EQ(Entry(999).CalcMessageText({ QStringLiteral("frei %1") }), QStringLiteral("frei %1"));
    for (int32_t qid : { 3304, 3305, 3308, 3309, 3310 })
        EXPECT_EQ(Entry(qid).Message, QStringLiteral("Es muss genau EIN Datensatz markiert sein!")) << qid;
    EXPECT_TRUE(Entry(1400).Message.startsWith(QStringLiteral("ACHTUNG!!!\r\n\r\nBeim Rücksichern")));
    EXPECT_EQ(Entry(3000).Message.count(u'<'), 1); // "<NEIN>" is text, not a line break
}

TEST_F(QuestionsTest, EveryLineReadsBackToItself)
{
    for (const QString& line : BuiltInQuestionLines()) {
        TQuestion q;
        q.setAsCFGLine(line);
        // Compares the exact string, so a lost blank, a changed line break or a reordered field in
        // any entry shows up.
        EXPECT_EQ(q.asCFGLine(), line);
    }
}

TEST(QuestionsGlobal, ProcessCatalogueHoldsTheBuiltInEntries)
{
    // An earlier test may have created the global manager and changed it; freeing it first makes
    // the next call build the catalogue anew.
    FreeQuestionMgr();
    TQuestionMgr& mgr = glbQuestionMgr();
    EXPECT_EQ(&mgr, &glbQuestionMgr());
    EXPECT_EQ(mgr.Questions.Count(), BuiltInQuestionLines().size());
    ASSERT_NE(mgr.Questions.GetItemByQUID(4101), nullptr);
    EXPECT_EQ(mgr.Questions.GetItemByQUID(4101)->Message,
        QStringLiteral("Alle Warnungs- und Frage-Dialoge werden wieder angezeigt."));
    // Leaves no global manager to later tests. The reference mgr must not be used after this call.
    FreeQuestionMgr();
}
