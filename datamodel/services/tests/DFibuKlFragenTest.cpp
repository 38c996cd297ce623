// The user context's confirmation through the catalogue's dialog host: its text, type and
// buttons, and only Yes counts; without a dialog host the answer is no.

#include "datamodel/services/DFibuKlFragen.h"

#include "datamodel/services/BaseQuestion.h"

#include "datamodel/core/DFibuKl.h"

#include <gtest/gtest.h>

TEST(FibuInfoFragen, TheConfirmationGoesThroughTheDialogHostAndOnlyYesCounts)
{
    InstallFibuInfoFragen();
    std::vector<TQuestionDialogRequest> shown;
    int answer = mrYes;
    TQuestionDialogHook previous = SetQuestionDialogHook([&](TQuestionDialogRequest& r) {
        shown.push_back(r);
        r.ModalResult = answer;
    });
    const QString text = QStringLiteral("Benutzer 'X' ist bereits aktiv!\r\nTrotzdem anmelden?");
    EXPECT_TRUE(DFibuKl::FibuInfoHooks().Bestaetigen(text));
    ASSERT_EQ(shown.size(), size_t(1));
    EXPECT_EQ(shown[0].Text, text);
    EXPECT_EQ(shown[0].DlgType, mtConfirmation);
    EXPECT_EQ(shown[0].Buttons, mbYesNo);
    EXPECT_FALSE(shown[0].CheckboxOffered);
    for (int other : {int(mrNo), int(mrCancel), int(mrNone)}) {
        answer = other;
        EXPECT_FALSE(DFibuKl::FibuInfoHooks().Bestaetigen(text)) << other;
    }
    SetQuestionDialogHook({});
    EXPECT_FALSE(DFibuKl::FibuInfoHooks().Bestaetigen(text));
    SetQuestionDialogHook(previous);
    DFibuKl::FibuInfoHooks() = {};
}
