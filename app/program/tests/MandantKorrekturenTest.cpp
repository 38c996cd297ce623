// The numbered corrections (with the standard-data refresh through the program's imports) and the
// collective-account step of the third pass on the program's
// real start: a client whose counters lag behind runs its due steps at its next open, through
// the work the start installs; a client converted from
// build 637 runs its third pass up to the collective-account check and beyond.

#include "ProgrammStart.h"

#include "app/clientconversion/DritterDurchlauf.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/program/Zugangsdaten.h"
#include "app/vat/UIDAbfrage.h"
#include "datamodel/core/DTresor.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include "base/schema/DBInfo.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/core/DFibuKlInfo.h"

#include <QtCore/QScopeGuard>

namespace {

TEST_F(ErsterTag, AnOlderClientsNextOpenRunsItsDueCorrections)
{
    int32_t uidCheck = 0;
    mandantAngelegt();
    wiederAnmeldenErwarten();
    int rc = starten([&](TfmMainFibu&) {
        BeginTransaction();
        TBaseHausbank h;
        h.ReInit();
        h.fCode = 2;
        h.SDatei_Ueb_Inland(QStringLiteral("C:\\Bank\\UEB.TXT"));
        h.GetPB()->Insert();
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SKorrekturCount(135);
        MandantDivEinstellung->SKorrekturCount2013(61);
        MandantDivEinstellung->SKorrekturCountEA(11);
        MandantDivEinstellung->SKorrekturCount2019(29);
        TBaseHausfinUIDCheck c;
        c.ReInit();
        c.SUID_Nummer(QStringLiteral("ATU12345678"));
        c.GetPB()->Insert();
        uidCheck = c.fID;
        MandantDivEinstellung->GetPB()->Update();
        EndTransaction();
    });
    ASSERT_EQ(rc, 0);
    wiederAnmeldenErwarten();
    QList<QPair<int, int>> gelaufen;
    DMandantConvert2::NachSchritt() = [&gelaufen](int f, int nr) { gelaufen << qMakePair(f, nr); };
    rc = starten([&](TfmMainFibu&) {
        // The payment-run sums (cash-basis 12) and the balance cache (2019 33) through the program's
        // own work; the cash-basis family and family 2019 run to their ends: the VAT-id check
        // without user gets the one of this session.
        EXPECT_EQ(gelaufen, (QList<QPair<int, int>> {{0, 136},    {2013, 62}, {2013, 63}, {2013, 64}, {2016, 12}, {2016, 13}, {2016, 14},
                                                     {2016, 15},  {2016, 16}, {2019, 30}, {2019, 31}, {2019, 32}, {2019, 33}, {2019, 34},
                                                     {2019, 35},  {2019, 36}, {2019, 37}, {2019, 38}, {2019, 39}, {2019, 40}, {2019, 41}}));
        const DMandantConvert2::TZaehler z = DMandantConvert2::Zaehler();
        EXPECT_EQ(z.eins, 136);
        EXPECT_EQ(z.j2013, 64);
        EXPECT_EQ(z.ea, 16);
        EXPECT_EQ(z.j2019, 41);
        // A further open runs nothing more: every family is at its end.
        gelaufen.clear();
        ASSERT_TRUE(JournalKorrektur);
        JournalKorrektur->DoDMandantConvert2(false);
        EXPECT_EQ(gelaufen, (QList<QPair<int, int>> {}));
        EXPECT_EQ(DMandantConvert2::Zaehler().j2019, 41);
        TBaseHausfinUIDCheck c;
        c.SetKeyID(uidCheck);
        c.GetPB()->Get(5);
        ASSERT_TRUE(FibuInfo && FibuInfo->SBenutzer());
        EXPECT_EQ(c.fBenutzer_ID, int32_t(FibuInfo->SBenutzer()->fID));
        EXPECT_NE(c.fBenutzer_ID, 0);
        TBaseHausbank h;
        h.GetPB()->SetStatusFilter({9});
        h.GetPB()->First();
        ASSERT_EQ(h.GetPB()->status(), 0);
        // Client 12 and house bank 2.
        EXPECT_EQ(h.LDatei_Ueb_SEPA().trimmed().toStdString(), "C:\\Bank\\SEPA_Ueberweisung_M12_C2.XML");
        EXPECT_TRUE(h.fSEPA_BIC_Verwenden);
    });
    DMandantConvert2::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
}

// A client whose family 2019 stands at step 3 runs the family to its end at its next open through
// the program's own work: the FinanzOnline PIN and user id kept in clear by older versions go into
// the installation's store, where the FinanzOnline session reads them (the field holds only the
// reference), and payment lines without bank codes get the mark for none. Until then the move of
// scrambled credentials leaves those clear values alone.
TEST_F(ErsterTag, FamilyTwentyNineteenStoresTheClearFinanzOnlineDataAndRunsToItsEnd)
{
    int32_t amt = 0, zeile = 0;
    mandantAngelegt();
    wiederAnmeldenErwarten();
    int rc = starten([&](TfmMainFibu&) {
        BeginTransaction();
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({9});
        h.GetPB()->First();
        const bool da = h.GetPB()->status() == 0;
        h.GetPB()->SetStatusFilter({});
        if (!da) {
            h.ReInit();
            h.SNation_Code(QStringLiteral("A"));
        }
        h.SFON_Teilnehmerkenn(QStringLiteral("T4711"));
        h.SFON_Benutzerkennung(QStringLiteral("HUBER"));
        h.SFON_PIN(QStringLiteral("Pin-0815"));
        if (da)
            h.GetPB()->Update();
        else
            h.GetPB()->Insert();
        amt = h.fID;
        TBaseZahlungsverkehrZeile z;
        z.ReInit();
        z.fZahlungsverkehr_ID = 999;
        z.fAB_BANK_Code = 3;
        z.GetPB()->Insert();
        zeile = z.fID;
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SKorrekturCountEA(16);
        MandantDivEinstellung->SKorrekturCount2019(3);
        MandantDivEinstellung->GetPB()->Update();
        EndTransaction();
        // The move of scrambled credentials into the store leaves these clear values alone: read
        // as scrambled they would be lost.
        Zugangsdaten::Uebernehmen();
        TBaseHausfinanzamt nachher;
        nachher.SetKeyID(amt);
        nachher.GetPB()->Get(5);
        EXPECT_EQ(nachher.LFON_PIN().trimmed().toStdString(), "Pin-0815");
        EXPECT_EQ(nachher.LFON_Teilnehmerkenn().trimmed().toStdString(), "T4711");
    });
    ASSERT_EQ(rc, 0);
    wiederAnmeldenErwarten();
    QList<int> gelaufen;
    DMandantConvert2::NachSchritt() = [&gelaufen](int f, int nr) {
        if (f == DMandantConvert2::fm2019)
            gelaufen << nr;
    };
    rc = starten([&](TfmMainFibu&) {
        QList<int> erwartet;
        for (int nr = 4; nr <= 41; ++nr)
            if (nr != 9 && nr != 23 && nr != 24)
                erwartet << nr;
        EXPECT_EQ(gelaufen, erwartet);
        EXPECT_EQ(DMandantConvert2::Zaehler().j2019, 41);
        TBaseHausfinanzamt h;
        h.SetKeyID(amt);
        h.GetPB()->Get(5);
        const ListenDruck::TTextSchluessel k = FONSchluessel();
        for (const auto& [gespeichert, klar] : {std::pair {h.LFON_Teilnehmerkenn(), "T4711"}, std::pair {h.LFON_Benutzerkennung(), "HUBER"},
                                                std::pair {h.LFON_PIN(), "Pin-0815"}}) {
            EXPECT_TRUE(DTresor::IstVerweis(gespeichert.trimmed())) << klar;
            EXPECT_FALSE(gespeichert.contains(QLatin1String(klar)));
            EXPECT_EQ(k.Entschluesseln(gespeichert).toStdString(), klar);
        }
        TBaseZahlungsverkehrZeile z;
        z.SetKeyID(zeile);
        z.GetPB()->Get(5);
        EXPECT_EQ(z.fAB_Code, 99999);
        EXPECT_EQ(z.fAB_BANK_Code, 99999);
    });
    DMandantConvert2::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
}

// "Extras > Sonstiges > Finanzämter aktualisieren" asks first: No leaves everything; Yes without
// the standard tax-office file names the file, and nothing is left open.
TEST_F(ErsterTag, TheTaxOfficeRefreshOfTheMenuAsksFirstAndNamesAMissingStandardFile)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        QAction* befehl = main.findChild<QAction*>(QStringLiteral("miExtrasSonstigesFinanzaemterAktualisieren"));
        ASSERT_NE(befehl, nullptr);
        const auto aemter = [] {
            int n = 0;
            TBaseFinanzamt f;
            f.GetPB()->SetStatusFilter({9});
            for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
                ++n;
            return n;
        };
        const int vorher = aemter();
        const QString frage = QStringLiteral("Sollen jetzt alle österreichischen Finanzämter aktualisiert/zusammengefasst werden?\n"
                                             "Bitte überprüfen Sie danach unbedingt die Finanzamtsnummer im Hausfinanzamt!");
        ui.services.ExpectMessage(frage, mrNo);
        befehl->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        ui.services.ExpectMessage(frage, mrYes);
        ui.services.ExpectMessage(QStringLiteral("Datei ") + QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdDat/Finanz.txt"))
                                      + QStringLiteral(" nicht gefunden!"),
                                  mrOk);
        befehl->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(aemter(), vorher);
        EXPECT_EQ(TransactionCount(), 0);
    });
    EXPECT_EQ(rc, 0);
}

// Build 637: the steps of every pass, the default profit centre (2), the personal opening-balance accounts (11), the opening
// balances of the last year (13), the journal correction (17) and the collective-account check
// (21) run with the program's own work, then the later steps to the end; the Austrian return has
// its lines for construction services and corrections, and the pass is done.
TEST_F(ErsterTag, AClientOfBuild637RunsItsThirdPassThroughTheCollectiveAccountCheck)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    QString ordner;
    int rc = starten([&](TfmMainFibu&) { ordner = dbMandant->fLocation; });
    ASSERT_EQ(rc, 0);
    SetThirdPass(ordner, 637);
    wiederAnmeldenErwarten();
    QList<int> gelaufen;
    DritterDurchlauf::NachSchritt() = [&gelaufen](int schritt) { gelaufen << schritt; };
    rc = starten([&](TfmMainFibu&) {
        EXPECT_EQ(gelaufen, (QList<int> {1, 2, 11, 13, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
        EXPECT_EQ(GetThirdPass(ordner), -1);
        for (const auto& [art, code] : {std::pair {maUmsatzsteuer, 17}, std::pair {maUmsatzsteuer, 16}, std::pair {maUmsatzsteuer, 36}}) {
            TBaseUVADetail u;
            u.SetKeyCode(QStringLiteral("A"), art, code);
            u.GetPB()->SetStatusFilter({4});
            u.GetPB()->Get(5);
            EXPECT_EQ(u.GetPB()->status(), 0) << "line " << code;
        }
    });
    DritterDurchlauf::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
}

} // namespace

namespace {

// "Intern > intern > DMandantConver 2" runs every step again from step 1 of family one after the
// backup question (in the service mode, where the internal menu is reachable); every family runs
// to its end without a message, and the counters stay at their ends.
TEST_F(ErsterTag, TheInternalCommandRunsEveryStepAgainAfterTheBackupQuestion)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(true), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        QAction* befehl = main.findChild<QAction*>(QStringLiteral("miDMandantConvert2"));
        ASSERT_NE(befehl, nullptr);
        ui.services.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), mrNo);
        befehl->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        const DMandantConvert2::TZaehler z = DMandantConvert2::Zaehler();
        EXPECT_EQ(z.eins, 136);
        EXPECT_EQ(z.j2013, 64);
        EXPECT_EQ(z.ea, 16);
        EXPECT_EQ(z.j2019, 41);
        EXPECT_EQ(TransactionCount(), 0);
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
