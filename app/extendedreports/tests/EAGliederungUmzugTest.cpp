// All report structures and format sets of one client, backed up through the main menu, restored
// into another client: both clients are opened and closed as the program opens them, and the
// structures and format sets of the second equal those of the first, with their codes and the
// links to their templates.

#include "app/extendedreports/tests/GliederungStand.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/program/Programm.h"
#include "app/shell/FMainShared.h"

#include "base/forms/UiServices.h"
#include "base/schema/DBInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/DataModelDatabases.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

namespace {

class GliederungUmzug : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The client template is compiled first: compiling clears every open dictionary.
        qktest::MandantTestDb::Vorlage();
        global = std::make_unique<qktest::GlobalDatabases>(true);
    }
    static void TearDownTestSuite() { global.reset(); }

    void SetUp() override
    {
        Programm::Installieren();
        // A bookkeeper is logged in: without the right a client opens read-only.
        benutzer.Init();
        benutzer.SAnmeldename(QStringLiteral("BUCHHALTER"));
        benutzer.fFibu = true;
        benutzer.GetPB()->Insert();
        ASSERT_EQ(benutzer.GetPB()->status(), 0);
        FibuInfo->SSBenutzer(&benutzer);
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
        ProgImportOrdnerUSR = tmp.file(QStringLiteral("usr")) + u'/';
        QDir().mkpath(ProgImportOrdnerUSR);
    }
    void TearDown() override
    {
        if (dbMandant && ShellHooks().MandantSchliessen)
            ShellHooks().MandantSchliessen();
        ProgImportOrdnerSTD.clear();
        ProgImportOrdnerUSR.clear();
        FibuInfo->SSBenutzer(nullptr);
        Programm::Entfernen();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << "dialogs expected but not shown";
    }

    // The open client is closed and a new one, in a folder of its own, opened in its place.
    void mandantOeffnen(const QString& name)
    {
        ASSERT_TRUE(ShellHooks().MandantSchliessen && ShellHooks().MandantOeffnen) << "installed by the program's start";
        if (dbMandant)
            ShellHooks().MandantSchliessen();
        ASSERT_EQ(dbMandant, nullptr);
        const QString ordner = tmp.file(name) + u'/';
        QDir().mkpath(ordner);
        const QDir vorlage(qktest::MandantTestDb::Vorlage());
        for (const QString& f : vorlage.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(vorlage.filePath(f), ordner + f)) << f.toStdString();
        // The copy carries the build the program expects, as a client of this version does.
        SetBuildCount(ordner, DMandant::Unit().build);
        ShellHooks().MandantOeffnen(ordner);
        ASSERT_NE(dbMandant, nullptr);
    }
    static void befehl(const char* name)
    {
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name << " installed by the program's start";
        b(nullptr);
    }

    static inline std::unique_ptr<qktest::GlobalDatabases> global;
    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    TSBenutzer benutzer;
};

TEST_F(GliederungUmzug, AllStructuresBackedUpThroughTheMenuAreRestoredIntoAnotherClient)
{
    mandantOeffnen(QStringLiteral("erster"));
    eigeneBilanzAnlegen(QStringLiteral("Eigene Bilanz, Stand 1. März"));
    if (HasFatalFailure())
        return;
    // Two format sets of their own, one over a template, with options and a condition.
    formatSatzAnlegen(eafSpalte, 4, QStringLiteral("Vorlage, Stand 2."),
                      {{0, eaftFont_Bold, QStringLiteral("1"), QString()}, {2, eaftFont_Color, QStringLiteral("255"), QStringLiteral("Wert<0")}});
    formatSatzAnlegen(eafReihe, 12, QString(), {{-1, eaftFont_Size, QStringLiteral("9"), QString()}});
    const auto vorher = gliederungStand();
    ASSERT_EQ(vorher.size(), 3u);
    const auto formateVorher = formatStand();
    ASSERT_EQ(formateVorher.size(), 2u);
    const QString archiv = tmp.file(QStringLiteral("umzug.bwa"));
    ui.services.ExpectFileDialog(archiv);
    ui.services.ExpectMessage(QStringLiteral("Backup erstellt"), mrOk);
    befehl("miBWASammTestsonstigesBackup");
    ASSERT_TRUE(QFile::exists(archiv));

    mandantOeffnen(QStringLiteral("zweiter"));
    ASSERT_TRUE(TEAGliederungEx::AlleRoots().empty()) << "the other client starts without structures";
    ASSERT_TRUE(formatStand().empty()) << "and without format sets";
    ui.services.ExpectFileDialog(archiv);
    ui.services.ExpectMessage(QStringLiteral("Alle BWA Gliederung/Auswertungen/Formatierungen usw. löschen und Backup einspielen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Backup eingespielt"), mrOk);
    befehl("miBWASammTestsonstigesRestore");
    gliederungGleich(gliederungStand(), vorher);
    const auto formateNachher = formatStand();
    ASSERT_EQ(formateNachher.size(), formateVorher.size());
    for (const auto& [k, v] : formateVorher) {
        ASSERT_TRUE(formateNachher.count(k)) << k.first << "/" << k.second;
        EXPECT_EQ(formateNachher.at(k).join(u'|').toStdString(), v.join(u'|').toStdString()) << k.first << "/" << k.second;
    }
    eigeneBilanzPruefen(QStringLiteral("Eigene Bilanz, Stand 1. März"));
}

} // namespace
