// Tasks over a real client database: the done flag that follows the status and the comment
// record that is created, changed and removed with the comment.

#include "datamodel/records/DMandantKlAufgabe.h"

#include "datamodel/records/tests/MandantFixture.h"

namespace {

// Fixture for tests that store tasks and then judge them by what the database holds. Its two read
// helpers load into new objects, so a value that was only set in memory can't satisfy them.
class AufgabeTest : public MandantFixture {
protected:
    static std::unique_ptr<TAufgabe> aufgabe()
    {
        return qktest::MandantTestDb::Insert<TAufgabe>([](TAufgabe& a) {
            a.SDatenbankname(QStringLiteral("Mandant"));
            a.STabellenname(QStringLiteral("Kunde"));
            a.SPrimarykey(QStringLiteral("1"));
            a.SBetreff(QStringLiteral("Rückruf"));
        });
    }
    // Looks the comment record up by its task ID and returns 1 or 0, so the result tells whether
    // there is a record, not how many. Status 4 is put in the filter because a lookup without a
    // match is an expected answer here.
    static int kommentare(int32_t aufgabeID)
    {
        TAufgabeKommentar k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyAufgabeID(aufgabeID);
        k.GetPB()->Curr();
        return k.GetPB()->status() == 0 ? 1 : 0;
    }
    // Reads the task again by ID into a second object. The status check is an EXPECT because the
    // fatal ASSERT macros can't be used in a function that returns a value.
    static bool erledigtGespeichert(int32_t id)
    {
        TAufgabe a;
        a.SetKeyID(id);
        a.GetPB()->Curr();
        EXPECT_EQ(a.GetPB()->status(), 0);
        return bool(a.fErledigt);
    }
};

TEST_F(AufgabeTest, TheDoneFlagFollowsTheStatus)
{
    auto a = aufgabe();
    EXPECT_FALSE(erledigtGespeichert(a->fID));
    a->SStatus_Nr(ausErledigt);
    a->GetPB()->Update();
    ASSERT_EQ(a->GetPB()->status(), 0);
    EXPECT_TRUE(erledigtGespeichert(a->fID));
    a->SStatus_Nr(ausInBearbeitung);
    a->GetPB()->Update();
    EXPECT_FALSE(erledigtGespeichert(a->fID));
    // Written directly, the flag is put right on the next write.
    a->fErledigt = true;
    // The status is still ausInBearbeitung, so this write has to store false although the field
    // holds true in memory.
    a->GetPB()->Update();
    EXPECT_FALSE(erledigtGespeichert(a->fID));
}

TEST_F(AufgabeTest, TheCommentRecordExistsOnlyWhileThereIsAComment)
{
    auto a = aufgabe();
    EXPECT_EQ(a->LKommentar(), QString());
    EXPECT_EQ(a->LAufgabe_Kommentar(), nullptr);
    // Setting an empty text on a task without a comment must not create an empty record.
    a->SKommentar(QString());
    EXPECT_EQ(kommentare(a->fID), 0);

    a->SKommentar(QStringLiteral("{\\rtf1 erster}"));
    EXPECT_EQ(kommentare(a->fID), 1);
    EXPECT_EQ(a->LKommentar(), QStringLiteral("{\\rtf1 erster}"));
    a->SKommentar(QStringLiteral("{\\rtf1 zweiter}"));
    EXPECT_EQ(kommentare(a->fID), 1);
    EXPECT_EQ(a->LKommentar(), QStringLiteral("{\\rtf1 zweiter}"));
    a->SKommentar(QString());
    EXPECT_EQ(kommentare(a->fID), 0);
    EXPECT_EQ(a->LKommentar(), QString());
}

TEST_F(AufgabeTest, ThePlainCommentGoesThroughRichText)
{
    auto a = aufgabe();
    a->SKommentar_Unf(QStringLiteral("Bitte zurückrufen"));
    // The plain text is stored as rich text, which LKommentar returns unconverted. LKommentar_Unf
    // converts it back, and trimmed() keeps whitespace at the ends out of the comparison.
    EXPECT_TRUE(a->LKommentar().startsWith(QStringLiteral("{\\rtf")));
    EXPECT_EQ(a->LKommentar_Unf().trimmed(), QStringLiteral("Bitte zurückrufen"));
}

TEST_F(AufgabeTest, ACommentNeedsAStoredTask)
{
    // Set up with Init but not inserted, so there is no stored task for the comment to belong to.
    TAufgabe neu;
    neu.Init();
    try {
        neu.SKommentar(QStringLiteral("x"));
        FAIL() << "accepted";
    } catch (const EAssertionFailed& e) {
        // Checking the message for DAufgabeImp makes sure that the expected assertion fired and
        // not some other one. FAIL above returns from the test, so it doesn't end up in this
        // handler.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("DAufgabeImp"))) << e.Message().toStdString();
    }
}

} // namespace
