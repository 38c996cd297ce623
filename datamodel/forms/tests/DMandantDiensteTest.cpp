// The data model's services as the main program installs them: a catalogue question reaches the
// system's message dialog, and removing the services takes the host away again.

#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/forms/FDBInspectB.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/forms/FBase.h"
#include "platform/SettingsStore.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>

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

// A client opened through the installed services: without a user who has one of the accounting
// rights the forms are read-only, and an unattended run shows no password dialog and keeps a
// client with a password closed.
TEST(DMandantDienste, TheClientOpenSetsTheReadOnlyModeAndKnowsUnattendedRuns)
{
    qktest::TempFolder tmp;
    TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
    DGeheimnis::SetSchluesselDatei(tmp.file(QStringLiteral("Prog/")) + DGeheimnis::SchluesselDateiName());
    const QString ordner = tmp.file(QStringLiteral("Mandant")) + u'/';
    qktest::MandantTestDb::OeffneKopie(ordner);
    delete dbMandant;
    dbMandant = nullptr;
    TScriptedUiScope ui;
    InstallMandantDienste();
    glbReadOnlyMode = false;
    DMandant::OpenDB(ordner);
    EXPECT_TRUE(glbReadOnlyMode) << "nobody with an accounting right is logged in";
    ASSERT_NE(MandantDivEinstellung, nullptr);
    RunInTransaction([] {
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SMandantPasswort(QStringLiteral("geheim"));
        MandantDivEinstellung->GetPB()->Update();
    });
    DMandant::CloseDB();

    TSystemProxy::SetNoErrMsg(true);
    EXPECT_THROW(DMandant::OpenDB(ordner), Exception);
    TSystemProxy::SetNoErrMsg(false);
    EXPECT_EQ(dbMandant, nullptr);
    UninstallMandantDienste();
    glbReadOnlyMode = false;
    DGeheimnis::SetSchluesselDatei(QString());
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

TEST(DMandantDienste, TheInspectorsRawModeKeyComesFromTheInstallationsSettings)
{
    qktest::TempFolder tmp;
    const QString progVorher = ProgOrdnerINST, basisVorher = ProgBasisOrdnerINST;
    ProgOrdnerINST = tmp.file(QStringLiteral("Prog")) + u'/';
    ProgBasisOrdnerINST = tmp.file(QStringLiteral("Basis")) + u'/';
    QDir().mkpath(ProgOrdnerINST);

    // No key in the settings: nothing unlocks the raw mode.
    InstallMandantDienste();
    EXPECT_TRUE(DBInspectAntwort(4711).isEmpty());
    UninstallMandantDienste();

    TIniFile(GetProgIniName(QString())).WriteString(QStringLiteral("DBInspect"), QStringLiteral("Schluessel"),
                                                   QStringLiteral("werkstatt"));
    InstallMandantDienste();
    const QString antwort = DBInspectAntwort(4711);
    UninstallMandantDienste();
    EXPECT_EQ(antwort.size(), 4);
    EXPECT_TRUE(DBInspectAntwort(4711).isEmpty()) << "removing the services locks the raw mode again";
    SetDBInspectSchluessel(QStringLiteral("werkstatt"));
    EXPECT_EQ(DBInspectAntwort(4711), antwort);
    SetDBInspectSchluessel(QString());

    ProgOrdnerINST = progVorher;
    ProgBasisOrdnerINST = basisVorher;
}

} // namespace
