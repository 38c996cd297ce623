#pragma once
// The program as its start wires it, on a real installation in a temporary folder: the start's
// installation and services, the main window as the program creates it, and client 7 opened by
// a logged-in user as the shell opens a client. The tests of every module that needs the whole
// program take this start; none installs for itself what the program installs.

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
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/env/PluginConfig.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace programmtest {

class ProgrammFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        // compiled before the program opens its databases: making it closes every dictionary
        qktest::MandantTestDb::Vorlage();
        shelltest::InstallationAnlegen(tmp);
        ProgBasisOrdnerINST = tmp.file(QStringLiteral("inst")) + u'/';
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        Programm::Installieren();
        BravellDiensteStarten();
    }
    void TearDown() override
    {
        // The main window and its forms go while the client is open: what they hold (the
        // current fiscal year, a list's filter profile) is released into a living database.
        delete main;
        main = nullptr;
        if (dbMandant)
            DMandant::CloseDB();
        AbortAnyTransaction();
        Programm::Entfernen();
        glbReadOnlyMode = false;
        // The service menu's flags live as long as the process, not as one start.
        InternerAdmin = InternerAdminAdresseNummer = false;
        BravellDiensteBeenden();
        FinalizePluginConfig();
        ProgOrdnerINST.clear();
        ProgBasisOrdnerINST.clear();
        Application().ResetTerminated();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }
    // The main window as the program creates it, with the system databases open.
    void Erzeugen()
    {
        main = static_cast<TfmMainFibu*>(Programm::HauptfensterErzeugen());
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(main->DatabasesOpen());
    }
    // The first administrator with his password, logged in, and client 7 opened in its folder
    // (mandantOrdner): a copy of the compiled client database, as a client of this version; with
    // neu the program creates the client there, as for a new one. Another login is an
    // administrator of the system without any accounting right.
    void MandantOeffnen(const QString& login = QStringLiteral("ADMIN"), bool neu = false)
    {
        FAnmeldung::ErstenBenutzerAnlegen();
        TSBenutzer u;
        u.SetKeyAnmeldename(QStringLiteral("ADMIN"));
        u.GetPB()->Get(5);
        u.SetzePasswort(QStringLiteral("admin-passwort"));
        u.GetPB()->Update();
        if (login != QLatin1String("ADMIN")) {
            TSBenutzer g;
            g.SAnmeldename(login);
            g.SName(login);
            g.fAdministrator = true;
            g.fInteraktiv_Anmelden = true;
            g.fFibu = false;
            g.fKore = false;
            g.fAfa = false;
            g.SetzePasswort(QStringLiteral("admin-passwort"));
            g.GetPB()->Insert();
        }
        DFibuKl::TMandant m;
        m.fCode = 7;
        m.SMatchcode(QStringLiteral("MUSTER"));
        m.SOrdner(QStringLiteral("FBDaten\\007\\"));
        m.GetPB()->Insert();
        ASSERT_TRUE(FibuInfo->Anmelden(login, QStringLiteral("admin-passwort")));
        FibuInfo->SMandant(&m);
        mandantOrdner = tmp.file(QStringLiteral("inst/FBDaten/007")) + u'/';
        if (!neu) {
            qktest::MandantTestDb::Kopiere(mandantOrdner);
            SetBuildCount(mandantOrdner, DMandant::Unit().build);
        }
        ShellHooks().MandantOeffnen(mandantOrdner);
        ASSERT_NE(dbMandant, nullptr);
    }

    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    TfmMainFibu* main = nullptr;
    QString mandantOrdner;
};

// One processed voucher of one line through the journal line, which keeps the month and year
// balances, in its own transaction; the journal header's ID.
struct TEinzeiler {
    int32_t sollKonto = 0, habenKonto = 0;
    Currency betrag;
    QDate datum;
    int32_t buchungsjahr = 0, belegart = 0, waehrung = 0;
    QString belegnummer;
    TJournalart art = jaFibu;
};
inline int32_t EinzeilerBuchen(const TEinzeiler& b)
{
    BeginTransaction();
    TJournalHeader kopf;
    kopf.Init();
    kopf.SJournalart_Nr(b.art);
    kopf.fBelegart_ID = b.belegart;
    kopf.fBuchungsjahr_ID = b.buchungsjahr;
    kopf.SBelegdatum(TDateTime::FromDate(b.datum));
    kopf.SBelegnummer(b.belegnummer);
    kopf.fVerarbeitet = true;
    kopf.GetPB()->Insert();
    EXPECT_EQ(kopf.GetPB()->status(), 0);
    const auto seite = [&](int32_t konto) {
        auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        m->Init();
        m->fKonto_ID = konto;
        m->fWaehrung_1_ID = b.waehrung;
        m->SBetragstyp_Nr(btBrutto);
        m->SWaehrung_Auto_Nr(aeNicht);
        m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = b.betrag;
        return m;
    };
    auto s = seite(b.sollKonto);
    auto h = seite(b.habenKonto);
    TJournalZeile zeile;
    zeile.Init();
    zeile.SJournal_Header(&kopf);
    zeile.fhauptZeileSort = 1;
    zeile.finSplitt_Nummer = 1;
    zeile.SUST_Entrichtdatum(TDateTime::FromDate(b.datum));
    zeile.DoAdd(s.get(), h.get(), true);
    EndTransaction();
    return int32_t(kopf.fID);
}

// The euro of a client built from nothing, as the fixture's tests need it; its ID.
inline int32_t EuroAnlegen()
{
    TBaseWaehrung eur;
    eur.Init();
    eur.SBezeichnung(QStringLiteral("Euro"));
    eur.fCode = 978;
    eur.fEU_Waehrung = true;
    eur.fEurokurs = 1.0;
    eur.GetPB()->Insert();
    EXPECT_EQ(eur.GetPB()->status(), 0);
    return eur.fID;
}

// The calendar year as fiscal year; its ID.
inline int32_t KalenderjahrAnlegen(int jahr)
{
    TBaseBuchungsjahr bj;
    bj.Init();
    bj.SVon_Datum(TDateTime::EncodeDate(jahr, 1, 1));
    bj.SBis_Datum(TDateTime::EncodeDate(jahr, 12, 31));
    bj.GetPB()->Insert();
    EXPECT_EQ(bj.GetPB()->status(), 0);
    return bj.fID;
}

// A G/L account in euro without VAT and the ID of its account row.
struct TSachkontoIDs {
    int32_t sachkonto = 0, konto = 0;
};
inline TSachkontoIDs SachkontoOhneSteuerAnlegen(const char* nr, TSachkontoart art)
{
    TSachkonto k;
    k.Init();
    k.SKtonr(QString::fromLatin1(nr));
    k.SBezeichnung(QStringLiteral("Konto ") + QString::fromLatin1(nr));
    k.SArt_Nr(art);
    k.SMwst_Art_Nr(maKeine);
    k.SWaehrung_Auto_Nr(aeNicht);
    k.GetPB()->Insert();
    EXPECT_EQ(k.GetPB()->status(), 0) << nr;
    TBaseKonto konto;
    konto.GetPB()->SetStatusFilter({4});
    konto.SetKeyKtonr(QString::fromLatin1(nr));
    konto.GetPB()->Curr();
    EXPECT_EQ(konto.GetPB()->status(), 0) << nr;
    return {int32_t(k.fID), int32_t(konto.fID)};
}

} // namespace programmtest
