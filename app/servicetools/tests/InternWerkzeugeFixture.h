#pragma once
// The program as its start wires it, on a real installation in a temporary folder, with the
// maker's service mode switched on ([Pfade] INTERN) unless a test says otherwise: the main window
// logged in as the administrator with client 7 open, its entries of the menu "Intern" chosen as
// the user chooses them.

#include "app/mainwindow/FMainFibu.h"
#include "app/program/Programm.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainShared.h"
#include "app/shell/tests/ShellInstallation.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBInfo.h"
#include "base/utils/IniFiles.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/env/PluginConfig.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

class InternWerkzeuge_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        qktest::MandantTestDb::Vorlage();
        shelltest::InstallationAnlegen(tmp);
        ProgBasisOrdnerINST = tmp.file(QStringLiteral("inst")) + u'/';
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        Programm::Installieren();
        BravellDiensteStarten();
        if (servicemodus) {
            TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
            ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("ein"));
        }
        main = static_cast<TfmMainFibu*>(Programm::HauptfensterErzeugen());
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(main->DatabasesOpen());
        MandantOeffnen();
    }
    void TearDown() override
    {
        if (dbMandant)
            DMandant::CloseDB();
        delete main;
        main = nullptr;
        AbortAnyTransaction();
        Programm::Entfernen();
        glbReadOnlyMode = false;
        InternerAdmin = InternerAdminAdresseNummer = false;
        BravellDiensteBeenden();
        FinalizePluginConfig();
        ProgOrdnerINST.clear();
        ProgBasisOrdnerINST.clear();
        Application().ResetTerminated();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }
    // The administrator with his password, logged in, and client 7 opened in its folder: a copy
    // of the compiled client database.
    void MandantOeffnen()
    {
        FAnmeldung::ErstenBenutzerAnlegen();
        TSBenutzer u;
        u.SetKeyAnmeldename(QStringLiteral("ADMIN"));
        u.GetPB()->Get(5);
        u.SetzePasswort(QStringLiteral("admin-passwort"));
        u.GetPB()->Update();
        DFibuKl::TMandant m;
        m.fCode = 7;
        m.SMatchcode(QStringLiteral("MUSTER"));
        m.SOrdner(QStringLiteral("FBDaten\\007\\"));
        m.GetPB()->Insert();
        ASSERT_TRUE(FibuInfo->Anmelden(QStringLiteral("ADMIN"), QStringLiteral("admin-passwort")));
        FibuInfo->SMandant(&m);
        ordner = tmp.file(QStringLiteral("inst/FBDaten/007")) + u'/';
        qktest::MandantTestDb::Kopiere(ordner);
        SetBuildCount(ordner, DMandant::Unit().build);
        ShellHooks().MandantOeffnen(ordner);
        ASSERT_NE(dbMandant, nullptr);
    }
    // The client closed and opened again, as a user does, so the window takes up what was written.
    void wiederOeffnen()
    {
        main->MandantSchliessen();
        ShellHooks().MandantOeffnen(ordner);
        ASSERT_NE(dbMandant, nullptr);
    }
    // The system user id of the logged-in administrator.
    static int32_t ich() { return FibuInfo && FibuInfo->PBenutzer() ? int32_t(FibuInfo->PBenutzer()->fSBenutzer_ID) : 0; }

    // The entry of the main menu chosen as the user chooses it: it must stand in the menu.
    void waehlen(const char* name)
    {
        QAction* a = main->Aktion(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name << " is not in the main menu";
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << name << " cannot be chosen";
        a->trigger();
        QCoreApplication::processEvents();
    }

    // Records written as the tools find them, in one transaction.
    template <class F>
    static void gebucht(F&& f)
    {
        RunInTransaction(f);
    }
    template <class R>
    static int anzahl(const std::function<bool(R&)>& passt = {})
    {
        int n = 0;
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            n += !passt || passt(r);
        return n;
    }
    // The calendar year j as fiscal year; its ID.
    static int32_t buchungsjahr(int j)
    {
        TBaseBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(TDateTime::EncodeDate(j, 1, 1));
        bj.SBis_Datum(TDateTime::EncodeDate(j, 12, 31));
        bj.GetPB()->Insert();
        EXPECT_EQ(bj.GetPB()->status(), 0);
        return bj.fID;
    }

    bool servicemodus = true;
    QString ordner;
    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    TfmMainFibu* main = nullptr;
};
