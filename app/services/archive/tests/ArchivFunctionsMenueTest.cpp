// The archive functions' document information and their place in the main menu, against the
// loopback archive server.

#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/IGenericBelegArchivInfo.h"

#include "app/services/archive/tests/ArchivTestSupport.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "plugins/actions/ActionMgr.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

namespace {

class ArchivMenueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IGenericBelegArchivInfo::FreeArchivInfo();
        QFile ini(tmp.file(QStringLiteral("Belegarchiv.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Default]\r\nBasisURL=" + server.basisURL() + "\r\nArchiv=belege\r\n").toUtf8());
        ini.close();
        extras = menue.addMenu(QStringLiteral("&Extras"));
        plugins = extras->addAction(QStringLiteral("Erweiterungsmodule"));
        plugins->setObjectName(QStringLiteral("miPlugins"));
    }
    void TearDown() override
    {
        functions.reset();
        glbActionMgr()->SetMainMenu(nullptr);
        IGenericBelegArchivInfo::FreeArchivInfo();
    }
    void erzeugen() { functions = std::make_unique<TfmArchivFunctions>(24, tmp.file(QStringLiteral("Belegarchiv.ini"))); }
    QVariant call(const char* name, const QVariantList& p = {}) { return glbActionMgr()->CallPublicFunction(QString::fromLatin1(name), p); }
    // The entries below "Erweiterungsmodule" as "caption>subcaption" lines.
    QStringList eintraege() const
    {
        QStringList liste;
        if (QMenu* sub = plugins->menu())
            for (QAction* a : sub->actions()) {
                liste << a->text();
                if (a->menu())
                    for (QAction* b : a->menu()->actions())
                        liste << a->text() + u'>' + b->text() + (b->isVisible() && b->isEnabled() ? QString() : QStringLiteral(" (aus)"));
            }
        return liste;
    }

    qktest::TempFolder tmp;
    archivtest::ArchivServer server;
    QMenuBar menue;
    QMenu* extras = nullptr;
    QAction* plugins = nullptr;
    std::unique_ptr<TfmArchivFunctions> functions;
};

} // namespace

TEST_F(ArchivMenueTest, DocumentInformationListsEveryFieldOfTheServersDocument)
{
    archivtest::Attribute a = archivtest::Dokument(QStringLiteral("17"), QStringLiteral("RE17"));
    a["FBBelegart"] = QStringLiteral("ER");
    a["FBBelegdatum"] = QStringLiteral("2023-06-02 00:00:00");
    a["FBBelegnummer"] = QStringLiteral("4711");
    a["FBBrutto"] = QStringLiteral("1234.5");
    a["FBKonto"] = QStringLiteral("33000");
    a["FBGKonto"] = QStringLiteral("5000");
    a["Titel"] = QStringLiteral("Büromaterial");
    a["FBgebucht"] = QStringLiteral("1");
    a["FBmehrfach"] = QStringLiteral("2");
    a["FBMandant"] = QStringLiteral("7");
    a["MDzuordenbar"] = QStringLiteral("0");
    a["MDzuordenbarGrund"] = QStringLiteral("gebucht");
    server.add(a);
    erzeugen();
    // Amounts read as the user's settings write them, here those of an Austrian desktop.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    struct Zurueck {
        QLocale l;
        ~Zurueck() { QLocale::setDefault(l); }
    } zurueck {vorher};
    TScriptedUiScope ui;
    ui.services.ExpectMessage(QStringLiteral("\r\nAkteNr           17"
                                             "\r\nBarcode          RE17"
                                             "\r\nEVDokSubTyp1     ???"
                                             "\r\nEVDokSubTyp2     ???"
                                             "\r\nEVDokTyp         "
                                             "\r\nEVKnr            "
                                             "\r\nFIBUBelegart     ER"
                                             "\r\nFIBUBelegdatum   02.06.2023"
                                             "\r\nFIBUBelegnummer  4711"
                                             "\r\nFIBUBruttobetrag 1234,5"
                                             "\r\nFIBUBuchungstext Büromaterial"
                                             "\r\nFIBUgebucht      Ja"
                                             "\r\nFIBUbezahlt      Nein"
                                             "\r\nFIBUGegenkonto   5000"
                                             "\r\nFIBUKonto        33000"
                                             "\r\nFIBUMandant      7"
                                             "\r\nFIBUmultiuse     2"
                                             "\r\nLoeschbar        Nein"
                                             "\r\nSeitenAnzahl     2"
                                             "\r\nScanDatum        17.05.2023"
                                             "\r\nVersionenAnzahl  1"
                                             "\r\nZuordenbar       Nein"
                                             "\r\nZuordenbarGrund  gebucht"
                                             "\r\nLoeschsperreWorkflow Nein"),
                              mrOk);
    const QVariant gefunden = call("PPBelegByExterneUIDShowInfo", {QStringLiteral("RE17")});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    auto* beleg = reinterpret_cast<IGenericBeleg*>(quintptr(gefunden.toULongLong()));
    ASSERT_NE(beleg, nullptr);
    EXPECT_EQ(beleg->GetBarcode(), QStringLiteral("RE17"));

    // Unknown and missing barcodes show nothing and give 0.
    ui.services.ClearLog();
    EXPECT_EQ(call("PPBelegByExterneUIDShowInfo", {QStringLiteral("RE404")}).toULongLong(), 0u);
    EXPECT_EQ(call("PPBelegByExterneUIDShowInfo").toULongLong(), 0u);
    EXPECT_TRUE(ui.services.Log().isEmpty()) << ui.services.Log().join(u'\n').toStdString();
}

TEST_F(ArchivMenueTest, TheDocumentOfAnExternalIdIsFoundWithoutAMessage)
{
    server.add(archivtest::Dokument(QStringLiteral("18"), QStringLiteral("BK1490042")));
    erzeugen();
    TScriptedUiScope ui;
    const QVariant gefunden = call("PPBelegByExterneUID", {QStringLiteral("BK1490042")});
    auto* beleg = reinterpret_cast<IGenericBeleg*>(quintptr(gefunden.toULongLong()));
    ASSERT_NE(beleg, nullptr);
    EXPECT_EQ(beleg->GetBarcode(), QStringLiteral("BK1490042"));
    // Unknown and missing ids give 0.
    EXPECT_EQ(call("PPBelegByExterneUID", {QStringLiteral("BK1490043")}).toULongLong(), 0u);
    EXPECT_EQ(call("PPBelegByExterneUID").toULongLong(), 0u);
    EXPECT_TRUE(ui.services.Log().isEmpty()) << ui.services.Log().join(u'\n').toStdString();
}

TEST_F(ArchivMenueTest, TheConfigurationSitsBelowTheExtensionModulesWhileTheFilesArchiveIsActive)
{
    struct Fall {
        const char* name;
        bool menueZuerst; // the main menu is known before the functions are created
        bool deaktiviert;
        QStringList erwartet;
    } const faelle[] = {
        {"menu first", true, false, {QStringLiteral("&Belegarchiv"), QStringLiteral("&Belegarchiv>&Konfiguration...")}},
        {"functions first", false, false, {QStringLiteral("&Belegarchiv"), QStringLiteral("&Belegarchiv>&Konfiguration...")}},
        {"archive switched off", false, true, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.menueZuerst)
            glbActionMgr()->SetMainMenu(&menue);
        erzeugen();
        if (f.deaktiviert)
            functions->ArchMgr().INIConfig().DeActivate();
        if (!f.menueZuerst)
            glbActionMgr()->SetMainMenu(&menue);
        EXPECT_EQ(eintraege(), f.erwartet);
        // Freeing the functions takes their entries away again.
        functions.reset();
        glbActionMgr()->SetMainMenu(nullptr);
        for (const QString& e : eintraege())
            EXPECT_TRUE(e.endsWith(QStringLiteral(" (aus)")) || !e.contains(u'>')) << e.toStdString();
    }
}

TEST_F(ArchivMenueTest, TheConfigurationEntryOpensTheDialogOnTheFilesConfiguration)
{
    glbActionMgr()->SetMainMenu(&menue);
    erzeugen();
    ASSERT_NE(plugins->menu(), nullptr);
    QAction* root = plugins->menu()->actions().value(0);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->menu(), nullptr);
    QAction* konfiguration = root->menu()->actions().value(0);
    ASSERT_NE(konfiguration, nullptr);
    TScriptedUiScope ui;
    QString basis;
    ui.services.ExpectModal(QStringLiteral("fmBelegarchivConfigD"), [&](TFormBase* form) {
        auto* edit = form->findChild<QLineEdit*>(QStringLiteral("edBaseURL"));
        ASSERT_NE(edit, nullptr);
        basis = edit->text();
        form->SetModalResult(mrCancel);
    });
    konfiguration->trigger();
    EXPECT_EQ(basis, server.basisURL());
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}
