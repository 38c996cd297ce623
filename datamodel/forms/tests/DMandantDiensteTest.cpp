// The data model's services as the main program installs them: a catalogue question reaches the
// system's message dialog, and removing the services takes the host away again.

#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/services/BaseQuestion.h"

#include "base/forms/UiServices.h"

#include <gtest/gtest.h>

namespace {

TEST(DMandantDienste, CatalogueQuestionsAreAskedThroughTheMessageDialog)
{
    TScriptedUiScope ui;
    TQuestionMgr mgr;
    auto q = std::make_unique<TQuestion>();
    q->setAsCFGLine(QStringLiteral(
        "A4712,DIENSTE_FRAGE,\"Mandant %1 schließen?\",J,J,J,3,J,J,N,N,N,N,N,N,N,N,N,N,J,N,N,N,N,N,N,N,N,N,N,N,E"));
    mgr.Questions.Add(std::move(q));

    InstallMandantDienste();
    ui.services.ExpectMessage(QStringLiteral("Mandant 7 schließen?"), mrYes);
    EXPECT_EQ(mgr.ShowMessage(4712, {QStringLiteral("7")}), mrYes);
    UninstallMandantDienste();

    // Without its host the catalogue gives no answer and shows nothing.
    EXPECT_EQ(mgr.ShowMessage(4712, {QStringLiteral("7")}), mrNone);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

} // namespace
