// The standard message dialogs: which dialog each routine shows (kind, caption, buttons and the
// default button), what the answer means, and that nothing shows in the no-error-message mode.

#include "app/services/QxrLib.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the system's dialog was asked to show.
struct QxrGezeigt {
    // Decides which of the other fields mean something: caption and flags belong to a message box,
    // typ and knoepfe to a message dialog.
    bool box = false; // message box (else message dialog)
    QString text, caption;
    int flags = 0, typ = -1;
    uint32_t knoepfe = 0;
};

// Replaces the program's message display with hooks that record each request in gezeigt and return
// antwort at once, so no window opens and no test waits for a user.
class QxrLibDialoge : public ::testing::Test {
protected:
    void SetUp() override
    {
        MkDBEngine();
        // Has to be read before the hooks are replaced. The new ones hold this, so they must not
        // stay in place after the test.
        vorher = VtlMessageHooks();
        SetVtlMessageHooks({[this] { return ohneMeldungen; },
                            [this](const QString& text, const QString& caption, int flags) {
                                // The -1 and 0 fill the fields that a message box does not have.
                                gezeigt.push_back({true, text, caption, flags, -1, 0});
                                return antwort;
                            },
                            [this](const QString& msg, int typ, uint32_t knoepfe, int) {
                                gezeigt.push_back({false, msg, QString(), 0, typ, knoepfe});
                                return antwort;
                            }});
    }
    // The program's other tests keep the message display they had.
    void TearDown() override { SetVtlMessageHooks(vorher); }

    TVtlMessageHooks vorher;

    // Read by the first hook at each call, so a test can switch the mode after SetUp.
    bool ohneMeldungen = false;
    int antwort = 0;
    std::vector<QxrGezeigt> gezeigt;
};

} // namespace

// Each row holds a routine, the answer the dialog gives, the result expected from it and the
// dialog it must have asked for. The plain question uses a message dialog, the one with No as
// default a message box, so their answers are mr and ID values respectively.
TEST_F(QxrLibDialoge, EachRoutineShowsItsDialogAndReadsItsAnswer)
{
    struct Fall {
        const char* name;
        std::function<int(const QString&)> routine;
        int antwort;
        int ergebnis;
        bool box;
        int typ;           // message dialog: its kind
        uint32_t knoepfe;  // message dialog: its buttons
        int flags;         // message box: buttons, icon and default button
        QString caption;   // message box
    };
    const QString app = QCoreApplication::applicationName();
    // Turns the yes/no results into 1 and 0, so that all routines fit one function type.
    auto ja = [](bool b) { return b ? 1 : 0; };
    // A question closed without an answer returns 0 from the dialog, which is not mrYes and so
    // counts as No.
    const Fall faelle[] = {
        {"error", [](const QString& t) { return QxrLib::FehlerMeldung(t); }, mrOk, mrOk, false, mtError, MsgBtn(mbOK), 0, {}},
        {"notice", [](const QString& t) { return QxrLib::InfoMeldung(t); }, mrOk, mrOk, false, mtInformation, MsgBtn(mbOK), 0, {}},
        {"warning", [](const QString& t) { return QxrLib::WarnMeldung(t); }, IDOK, IDOK, true, -1, 0,
         int(MB_OK | MB_ICONWARNING), QStringLiteral("Warnung")},
        {"question answered yes", [&](const QString& t) { return ja(QxrLib::FrageJaNein(t)); }, mrYes, 1, false,
         mtConfirmation, mbYesNo, 0, {}},
        {"question answered no", [&](const QString& t) { return ja(QxrLib::FrageJaNein(t)); }, mrNo, 0, false,
         mtConfirmation, mbYesNo, 0, {}},
        {"question closed without answer", [&](const QString& t) { return ja(QxrLib::FrageJaNein(t)); }, 0, 0, false,
         mtConfirmation, mbYesNo, 0, {}},
        {"question with No as default answered yes", [&](const QString& t) { return ja(QxrLib::FrageJaNeinVorgabeNein(t)); },
         IDYES, 1, true, -1, 0, int(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), app},
        {"question with No as default answered no", [&](const QString& t) { return ja(QxrLib::FrageJaNeinVorgabeNein(t)); },
         IDNO, 0, true, -1, 0, int(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), app},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Leaves only this row's dialog in the list, so the size check below also finds a routine
        // that asks twice.
        gezeigt.clear();
        antwort = f.antwort;
        // Differs from row to row, so a text passed on wrongly cannot match by chance.
        const QString text = QStringLiteral("Text von ") + QString::fromLatin1(f.name);
        EXPECT_EQ(f.routine(text), f.ergebnis);
        // An ASSERT, because the lines after it read the first element.
        ASSERT_EQ(gezeigt.size(), 1u);
        EXPECT_EQ(gezeigt[0].box, f.box);
        EXPECT_EQ(gezeigt[0].text, text);
        if (f.box) {
            EXPECT_EQ(gezeigt[0].caption, f.caption);
            EXPECT_EQ(gezeigt[0].flags, f.flags);
        } else {
            EXPECT_EQ(gezeigt[0].typ, f.typ);
            EXPECT_EQ(gezeigt[0].knoepfe, f.knoepfe);
        }
    }
}

TEST_F(QxrLibDialoge, WithoutMessagesNothingShowsAndQuestionsCountAsNo)
{
    ohneMeldungen = true;
    // Set to yes on purpose: had a dialog been asked, the result would be true, so false shows
    // that the answer was never fetched. IDYES does the same for the message box below.
    antwort = mrYes;
    EXPECT_FALSE(QxrLib::FrageJaNein(QStringLiteral("Weiter?")));
    antwort = IDYES;
    EXPECT_FALSE(QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Weiter?")));
    // 0 is neither mrOk nor IDOK, so a caller can tell that the message was not confirmed.
    EXPECT_EQ(QxrLib::FehlerMeldung(QStringLiteral("Fehler")), 0);
    EXPECT_EQ(QxrLib::WarnMeldung(QStringLiteral("Achtung")), 0);
    EXPECT_TRUE(gezeigt.empty());
}
