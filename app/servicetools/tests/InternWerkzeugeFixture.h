#pragma once
// The program's start (the shared fixture of the program's tests) with the maker's service mode
// switched on ([Pfade] INTERN) unless a test says otherwise: the main window logged in as the
// administrator with client 7 open, its entries of the menu "Intern" chosen as the user chooses
// them.

#include "app/program/tests/ProgrammFixture.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

class InternWerkzeuge_ : public programmtest::ProgrammFixture {
protected:
    void SetUp() override
    {
        ProgrammFixture::SetUp();
        if (servicemodus) {
            TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
            ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("ein"));
        }
        Erzeugen();
        MandantOeffnen();
    }
    // The client closed and opened again, as a user does, so the window takes up what was written.
    void wiederOeffnen()
    {
        main->MandantSchliessen();
        ShellHooks().MandantOeffnen(mandantOrdner);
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
};
