// "Intern > korrekturprogramme2 > Eigenverwaltung History löschen" in the shipped program: the
// programme versions of the in-house administration, written through its own records, lose every
// version from the date on; the version before a deleted current one becomes current, a
// programme never loses its last version, modules go with their version and notes stay.

#include "app/program/tests/ErsterMonat.h"

#include "app/invoicing/EigenverwaltungDaten.h"
#include "app/services/HBBase.h"
#include "base/controls/CCtrls.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QPushButton>

#include <climits>

namespace {

using namespace erstermonat;

class EvHistorieLoeschen : public ErsterMonat {
protected:
    // Looks the customer up by account number and answers the address ID, which pflanzen stores as
    // fKunde_ID. The method returns a value, so it can't use ASSERT: a failed lookup is recorded
    // as a test failure and the method still returns what the record holds.
    static int32_t adresseVon(const QString& ktonr)
    {
        TKunde k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKtonr(ktonr);
        k.GetPB()->Curr();
        EXPECT_EQ(k.GetPB()->status(), 0) << ktonr.toStdString();
        return k.fAdresse_ID;
    }
    // One programme version to insert. Category and number together name the programme, so rows
    // that share the pair form its history; date, build and the current flag belong to the single
    // version.
    struct TPlan {
        int kategorie, lfdNr;
        QDate datum;
        int build;
        bool aktiv;
    };
    // The administration record of the customer and the versions planned, inserted as the
    // administration window stores them; answers the record's ID.
    static int32_t pflanzen(int32_t kundeAdresse, const std::vector<TPlan>& plan)
    {
        // Declared outside the transaction so that the ID is still at hand after the lambda has
        // ended.
        int32_t ev = 0;
        RunInTransaction([&] {
            TEigenverwaltung e;
            e.ReInit();
            e.fKunde_ID = kundeAdresse;
            e.GetPB()->Insert();
            // The ID is taken after Insert because the versions and the note below refer to their
            // administration record through it.
            ev = e.fID;
            for (const TPlan& p : plan) {
                TProgramm r;
                r.ReInit();
                r.fEigenverwaltung_ID = ev;
                r.fKategorie = int8_t(p.kategorie);
                r.fLfdNr = int16_t(p.lfdNr);
                r.fHauptVersionsNr = 5;
                r.fBuildNr = int16_t(p.build);
                r.SVersionsDatum(TDateTime::FromDate(p.datum));
                r.SAenderungsDatum(TDateTime::FromDate(p.datum));
                r.fAktiv = p.aktiv;
                r.GetPB()->Insert();
                // every version carries a module in slot 1
                TProgrammModul m;
                m.ReInit();
                // The link goes to the version just inserted, not to the programme. Seven planned
                // versions therefore give seven modules, and the module count shows how many
                // versions were deleted.
                m.fProgramm_ID = r.fID;
                m.fNummer = 1;
                m.GetPB()->Insert();
            }
            TPrNotiz n;
            n.ReInit();
            // The note hangs on the administration record and carries category and number, but no
            // version ID. It has the same pair 0/1 as a programme that loses versions, which makes
            // its survival worth checking.
            n.fEigenverwaltung_ID = ev;
            n.fKategorie = 0;
            n.fLfdNr = 1;
            n.SBetreff(QStringLiteral("Update eingespielt"));
            n.GetPB()->Insert();
        });
        return ev;
    }
    // Every version of the record as "category/number build date[ aktiv]", in key order.
    static QStringList versionen(int32_t ev)
    {
        QStringList v;
        TProgramm p;
        p.GetPB()->SetStatusFilter({4, 9});
        // Within a programme the newest version comes first, as the expected lists show. The start
        // key therefore takes a date far beyond the planted ones and the largest last part, so
        // that no version of this record is passed over.
        p.SetKeyCode(ev, 0, 0, TDateTime(2958465), INT32_MAX);
        // The walk ends at the first version of another administration record or at the first
        // status other than 0; both filtered codes, 4 and 9, end it this way.
        for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.fEigenverwaltung_ID == ev; p.GetPB()->Next())
            v << QStringLiteral("%1/%2 %3 %4%5")
                     .arg(p.fKategorie)
                     .arg(p.fLfdNr)
                     .arg(p.fBuildNr)
                     .arg(p.LVersionsDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")), p.fAktiv ? QStringLiteral(" aktiv") : QString());
        return v;
    }
    // Counts the whole table, not just the rows of one administration record. The expected numbers
    // hold only while nothing but pflanzen has put rows into it. The same record object can be
    // counted again, as each call begins with First.
    static int zaehle(TRecord& r)
    {
        int n = 0;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    // The dialog from the menu: the date typed, "Start", the backup question answered; the
    // protocol shown after a run is closed. Answers the protocol's lines.
    QStringList laufen(TfmMainFibu& main, const QString& datum, int antwort)
    {
        // Set up before the menu click, so that it is already collecting when the run writes its
        // lines.
        TSammelBroadcastRecv zeilen(TBroadcastKlasse::Log, 5);
        bool protokoll = false;
        // The handler must be registered before the menu is clicked, because the dialog is modal
        // and the click returns only once it has been closed. The message and the protocol window
        // are registered inside for the same reason, ahead of the click on Start.
        ui.services.ExpectModal(QStringLiteral("fmEvLoeschen"), [&](TFormBase* f) {
            aktiv(f);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("fmEvLoeschen"));
            auto* ed = f->findChild<TDateEdit*>(QStringLiteral("edDatum"));
            auto* start = f->findChild<QPushButton*>(QStringLiteral("nbStart"));
            // A failed ASSERT leaves only this handler, not laufen; the checks after the menu
            // click still run.
            ASSERT_TRUE(ed && start);
            setzeFokus(ed);
            tippe(datum);
            ui.services.ExpectMessage(QStringLiteral("„Eigenverwaltung History löschen“ ändert oder löscht gebuchte Daten."), antwort);
            // The protocol window is expected only if the run goes ahead. Registering it for a
            // cancelled run would leave it pending and fail the check below.
            if (antwort != mrCancel)
                ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) {
                    protokoll = true;
                    aktiv(p);
                    taste(Qt::Key_Escape);
                });
            QTest::mouseClick(start, Qt::LeftButton);
            // After Abbrechen the dialog is still open, and without this close the menu click
            // would not come back.
            if (antwort == mrCancel)
                f->close();
        });
        angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("korrekturprogramme2"), QStringLiteral("Eigenverwaltung History löschen")});
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        // Checks both directions: a run shows its protocol, and a cancelled one must not.
        EXPECT_EQ(protokoll, antwort != mrCancel);
        return zeilen.Texte();
    }
};

TEST_P(EvHistorieLoeschen, VersionsFromTheDateOnGoAndTheOneBeforeBecomesCurrent)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  // Programme 0/1 has versions on both sides of 15.04.2026 and one exactly on it,
                  // 0/2 has only later ones, and 4/1 only an older one.
                  const int32_t ev = pflanzen(adresseVon(kunde),
                                              {
                                                  // a programme with history: two versions from the date on
                                                  {0, 1, QDate(2025, 3, 1), 1, false},
                                                  {0, 1, QDate(2026, 2, 1), 2, false},
                                                  {0, 1, QDate(2026, 4, 15), 3, false},
                                                  {0, 1, QDate(2026, 5, 1), 4, true},
                                                  // one installed long before: untouched
                                                  {4, 1, QDate(2024, 1, 10), 1, true},
                                                  // every version from the date on: the oldest stays
                                                  {0, 2, QDate(2026, 4, 16), 1, false},
                                                  {0, 2, QDate(2026, 4, 20), 2, true},
                                              });
                  // Kept as a list because it is compared three times: after planting, after
                  // Abbrechen and after the run that finds nothing to delete.
                  const QStringList vorher {"0/1 4 01.05.2026 aktiv", "0/1 3 15.04.2026", "0/1 2 01.02.2026",
                                            "0/1 1 01.03.2025", "0/2 2 20.04.2026 aktiv", "0/2 1 16.04.2026",
                                            "4/1 1 10.01.2024 aktiv"};
                  ASSERT_EQ(versionen(ev), vorher);
                  TProgrammModul m;
                  ASSERT_EQ(zaehle(m), 7);

                  // Abbrechen at the backup question changes nothing
                  laufen(main, QStringLiteral("15.04.2026"), mrCancel);
                  EXPECT_EQ(versionen(ev), vorher);

                  // a date after every version deletes nothing
                  QStringList p = laufen(main, QStringLiteral("31.12.2026"), mrNo);
                  EXPECT_EQ(versionen(ev), vorher);
                  EXPECT_TRUE(p.contains(QStringLiteral("Eigenverwaltung History löschen: 0 Versionen gelöscht."))) << p.join(u'\n').toStdString();

                  p = laufen(main, QStringLiteral("15.04.2026"), mrNo);
                  // In 0/1 builds 4 and 3 go, the latter dated on the day itself, and build 2
                  // becomes current. In 0/2 both builds lie after the date, so build 2 goes while
                  // build 1 stays and becomes current. 4/1 keeps its only version and its flag.
                  EXPECT_EQ(versionen(ev), (QStringList {"0/1 2 01.02.2026 aktiv", "0/1 1 01.03.2025", "0/2 1 16.04.2026 aktiv",
                                                         "4/1 1 10.01.2024 aktiv"}))
                      << "the versions of 15.04. and later gone, the next older one current";
                  const QString protokoll = p.join(u'\n');
                  // The run was answered with mrNo, that is without a backup, and the protocol has
                  // to say so in its first line.
                  EXPECT_TRUE(p.value(0).startsWith(QStringLiteral("Ohne Sicherung ausgeführt: Eigenverwaltung History löschen"))) << protokoll.toStdString();
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Konto %1, Kategorie 0, Programm 1, Version 5.0.0.4 vom 01.05.2026 gelöscht").arg(kunde)))
                      << protokoll.toStdString();
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Konto %1, Kategorie 0, Programm 2, Version 5.0.0.1 vom 16.04.2026: die älteste Version des Programms bleibt erhalten").arg(kunde)))
                      << protokoll.toStdString();
                  // The three are builds 4 and 3 of 0/1 and build 2 of 0/2; the version kept as
                  // the oldest is not counted.
                  EXPECT_TRUE(p.contains(QStringLiteral("Eigenverwaltung History löschen: 3 Versionen gelöscht."))) << protokoll.toStdString();
                  // Seven modules less the three of the deleted versions.
                  EXPECT_EQ(zaehle(m), 4) << "the modules of the deleted versions go with them";
                  TPrNotiz n;
                  EXPECT_EQ(zaehle(n), 1) << "the programme's notes stay";
                  // the administration window's current versions follow
                  TEigenverwaltung e;
                  e.GetPB()->SetStatusFilter({4});
                  // The record is read anew by its ID, so the list below is built from what the
                  // run left in the tables.
                  e.SetKeyID(ev);
                  e.GetPB()->Curr();
                  ASSERT_EQ(e.GetPB()->status(), 0);
                  QStringList aktuell;
                  for (const auto& a : e.ProgrammeAktuell())
                      aktuell << QStringLiteral("%1/%2 %3").arg(a->fKategorie).arg(a->fLfdNr).arg(a->Version());
                  // One entry for each programme, with the builds that carry the current flag
                  // after the run: 2, 1 and 1.
                  EXPECT_EQ(aktuell, (QStringList {"0/1 5.0.0.2", "0/2 5.0.0.1", "4/1 5.0.0.1"}));
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Runs for the Austrian parameter set alone; the nation becomes the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Nationen, EvHistorieLoeschen, ::testing::Values(oesterreich()),
                         [](const ::testing::TestParamInfo<TMonat>& i) { return std::string(i.param.nation); });

} // namespace
