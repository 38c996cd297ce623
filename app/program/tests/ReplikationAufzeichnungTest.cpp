// The recording of a replicating client in the shipped program: once the client's settings choose
// a replication level and the client opens again, the program loads the replication plug-in
// beside itself, and every committed database transaction becomes one finished transaction file
// of the client's "Rep" folder, written inside the same engine transaction; a transaction that is
// rolled back leaves no file behind, and a process killed at the commit leaves the change and
// its file together or neither. The files are read here byte by byte and their bodies unpacked
// with libbz2 itself.

#include "app/program/tests/KillKind.h"
#include "app/program/tests/ReplikationsKoerper.h"
#include "app/program/tests/ProgrammFixture.h"
#include "app/program/tests/ProgrammStart.h"
#include "app/program/tests/SystemeinstellungDialog.h"
#include "app/services/HBBase.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "plugins/env/PluginEnv.h"
#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/DReplicationKl.h"
#include "plugins/mirrax/core/RepStore.h"

#include "base/records/MirraxServicesIntf.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QtEndian>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <bzlib.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <set>

namespace {

const TGUID kMirraxPlugin {"{3A8791CC-4413-4BE6-974E-84BE9E1B0BBE}"};

struct TEintrag {
    QString datenbank;
    int16_t tabelle = 0;
    int operation = -1;
    QByteArray daten;
};

using programmtest::Entpacken;

// The change entries of a finished transaction file, read by their offsets.
std::vector<TEintrag> Lesen(const QString& pfad)
{
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
    const QByteArray datei = f.readAll();
    EXPECT_GT(datei.size(), 25);
    EXPECT_EQ(datei.left(22), QByteArrayLiteral("Pelkit Replication 000")) << "finished";
    EXPECT_EQ(quint8(datei.at(24)), 0) << "a transaction";
    const QByteArray b = Entpacken(datei);
    std::vector<TEintrag> eintraege;
    qsizetype p = 0;
    const auto i32 = [&](qsizetype at) { return qFromLittleEndian<qint32>(b.constData() + at); };
    while (p + 4 <= b.size()) {
        TEintrag e;
        const qint32 n = i32(p);
        e.datenbank = QString::fromLatin1(b.mid(p + 4, n));
        p += 4 + n;
        e.tabelle = qFromLittleEndian<qint16>(b.constData() + p);
        e.operation = quint8(b.at(p + 2));
        const qint32 len = i32(p + 3);
        e.daten = b.mid(p + 7, len);
        p += 7 + len;
        eintraege.push_back(std::move(e));
    }
    EXPECT_EQ(p, b.size()) << "the entries fill the body exactly";
    return eintraege;
}

QStringList Dateien(const QString& rep, const char* muster)
{
    return QDir(rep).entryList({QString::fromLatin1(muster)}, QDir::Files, QDir::Name);
}

class ReplikationKind : public programmtest::ProgrammFixture { };

class ReplikationAufzeichnung : public ErsterTag {
protected:
    void stufeWaehlen(TfmMainFibu& main, int stufe) { programmtest::ReplikationsstufeImDialog(ui, main, stufe); }
};

TEST_F(ReplikationAufzeichnung, ABookingBecomesOneFinishedTransactionFileAndARollbackLeavesNone)
{
    ersterStartErwarten();
    QString rep;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  rep = dbMandant->fLocation + QStringLiteral("Rep/");
                  EXPECT_LT(GetPluginEnvironment()->IndexOfModuleID(kMirraxPlugin), 0) << "no level, no plug-in";
                  stufeWaehlen(main, int(rsMandant));
              }),
              0);

    wiederAnmeldenErwarten();
    bool gelaufen = false;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  gelaufen = true;
                  ASSERT_GE(GetPluginEnvironment()->IndexOfModuleID(kMirraxPlugin), 0) << "the plug-in is loaded";
                  ASSERT_TRUE(QDir(rep).exists());
                  const QStringList vorher = Dateien(rep, "*.ztx");

                  // A rollback: neither a finished nor a temporary file remains.
                  {
                      TNation n;
                      n.Init();
                      n.SCode(QStringLiteral("ZZ"));
                      n.SBezeichnung(QStringLiteral("Zurückgerollt"));
                      BeginTransaction();
                      n.GetPB()->Insert();
                      AbortTransaction();
                  }
                  EXPECT_EQ(Dateien(rep, "*.ztx"), vorher) << "a rolled-back transaction leaves no file";
                  EXPECT_TRUE(Dateien(rep, "*.tmp").isEmpty());

                  TfmBuchenD* d = buchungserfassungOeffnen(main);
                  ASSERT_NE(d, nullptr);
                  belegTippen(d, {"22012026", "3", "K1", "7600", "2700", "60", "", "Papier"});
                  EXPECT_EQ(ui.services.Pending(), 0);
                  ASSERT_EQ(d->lvJournal->topLevelItemCount(), 1);
                  d->close();
                  QApplication::processEvents();
                  EXPECT_TRUE(Dateien(rep, "*.tmp").isEmpty()) << "every file is finished at its commit";

                  // The booking's files: the program writes its header in one transaction and its
                  // lines with their account movements in the next. Each table's rows as the files
                  // carry them (the last image per ID) are the rows the database holds now.
                  std::vector<TEintrag> alle;
                  int dateienMitKopf = 0;
                  for (const QString& name : Dateien(rep, "*.ztx")) {
                      if (vorher.contains(name))
                          continue;
                      bool kopf = false;
                      for (TEintrag& x : Lesen(rep + name)) {
                          // At this level only the client's database is tracked; the replication
                          // database's own header rows never land in a file.
                          EXPECT_EQ(x.datenbank, dbMandant->fName) << name.toStdString();
                          if (x.datenbank != dbMandant->fName)
                              continue;
                          kopf = kopf || (x.tabelle == TBaseJournalHeader().GetTable()->fId && x.operation == 0);
                          alle.push_back(std::move(x));
                      }
                      dateienMitKopf += kopf ? 1 : 0;
                  }
                  EXPECT_EQ(dateienMitKopf, 1) << "the header is inserted in one transaction";
                  const auto vergleichen = [&](TRecord& rec, const char* was) {
                      const int16_t tabelle = rec.GetTable()->fId;
                      std::map<QByteArray, QByteArray> imDatei, gespeichert;
                      for (const TEintrag& x : alle)
                          if (x.tabelle == tabelle && x.operation != 2)
                              imDatei[x.daten.left(4)] = x.daten;
                      rec.GetPB()->SetStatusFilter({9});
                      for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next()) {
                          const QByteArray bytes(reinterpret_cast<const char*>(rec.GetDataPtr()), rec.recLen());
                          gespeichert[bytes.left(4)] = bytes;
                      }
                      EXPECT_FALSE(gespeichert.empty()) << was;
                      EXPECT_EQ(imDatei, gespeichert) << was;
                  };
                  TBaseJournalHeader kopf;
                  TBaseJournalZeile zeile;
                  TBaseKontoBewegung bewegung;
                  vergleichen(kopf, "journal header");
                  vergleichen(zeile, "journal lines");
                  vergleichen(bewegung, "account movements");
              }),
              0);
    EXPECT_TRUE(gelaufen);
    EXPECT_TRUE(Dateien(rep, "*.tmp").isEmpty()) << "the program's end leaves no open file";
}

// At the level "Stammdaten" the journal, its lines and the account movements are left out: a
// booking writes no entry of them, while a master-data change outside any transaction is a
// finished file as soon as the write returns, with no temporary file left.
TEST_F(ReplikationAufzeichnung, AtTheMasterDataLevelBookingsStayOutAndAMasterDataChangeIsFinishedAtOnce)
{
    ersterStartErwarten();
    QString rep;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  rep = dbMandant->fLocation + QStringLiteral("Rep/");
                  stufeWaehlen(main, int(rsStammdaten));
              }),
              0);
    wiederAnmeldenErwarten();
    bool gelaufen = false;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  gelaufen = true;
                  ASSERT_GE(GetPluginEnvironment()->IndexOfModuleID(kMirraxPlugin), 0);
                  const QStringList vorher = Dateien(rep, "*.ztx");
                  TfmBuchenD* d = buchungserfassungOeffnen(main);
                  ASSERT_NE(d, nullptr);
                  belegTippen(d, {"22012026", "3", "K1", "7600", "2700", "60", "", "Papier"});
                  ASSERT_EQ(d->lvJournal->topLevelItemCount(), 1);
                  d->close();
                  QApplication::processEvents();
                  const std::set<int16_t> ausgelassen {TBaseJournalHeader().GetTable()->fId,
                                                       TBaseJournalZeile().GetTable()->fId,
                                                       TBaseKontoBewegung().GetTable()->fId};
                  QStringList danach = Dateien(rep, "*.ztx");
                  for (const QString& name : danach)
                      if (!vorher.contains(name))
                          for (const TEintrag& x : Lesen(rep + name))
                              EXPECT_FALSE(x.datenbank == dbMandant->fName && ausgelassen.count(x.tabelle))
                                  << name.toStdString() << ": table " << x.tabelle;

                  TNation n;
                  n.Init();
                  n.SCode(QStringLiteral("ZZ"));
                  n.SBezeichnung(QStringLiteral("Sofortland"));
                  const int16_t nationTabelle = n.GetTable()->fId;
                  ASSERT_FALSE(TransactionActive());
                  n.GetPB()->Insert();
                  ASSERT_EQ(n.GetPB()->status(), 0);
                  EXPECT_TRUE(Dateien(rep, "*.tmp").isEmpty()) << "finished before the write returned";
                  const QStringList mitNation = Dateien(rep, "*.ztx");
                  ASSERT_EQ(mitNation.size(), danach.size() + 1) << "one file for the one change";
                  const QString neu = mitNation.last();
                  EXPECT_FALSE(danach.contains(neu));
                  const std::vector<TEintrag> e = Lesen(rep + neu);
                  ASSERT_EQ(e.size(), 1u);
                  EXPECT_EQ(e[0].tabelle, nationTabelle);
                  EXPECT_EQ(e[0].operation, 0);
                  EXPECT_EQ(e[0].daten, QByteArray(reinterpret_cast<const char*>(n.GetDataPtr()), n.recLen()));
              }),
              0);
    EXPECT_TRUE(gelaufen);
}

// A client whose folder lives on a database server opens without replication: its bookings and
// the replication database could not be committed together there. The log says why and the
// plug-in is not loaded.
TEST_F(ReplikationKind, AClientOnADatabaseServerOpensWithoutReplicationAndTheLogSaysWhy)
{
    Erzeugen();
    MandantOeffnen();
    programmtest::ReplikationsstufeImDialog(ui, *main, int(rsMandant));
    QFile verbindung(mandantOrdner + QStringLiteral(".mkengine.server"));
    ASSERT_TRUE(verbindung.open(QIODevice::WriteOnly));
    verbindung.write("# test\n");
    verbindung.close();
    const auto weg = qScopeGuard([&] { QFile::remove(mandantOrdner + QStringLiteral(".mkengine.server")); });
    TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
    // The hook the client's opening calls for its replication level.
    EXPECT_EQ(DMandant::Dienste.loadMirrax(), nullptr);
    EXPECT_TRUE(empfaenger.Texte().join(u'\n').contains(QStringLiteral("für einen Mandanten auf einem Datenbankserver nicht verfügbar")))
        << empfaenger.Texte().join(u'\n').toStdString();
    EXPECT_LT(GetPluginEnvironment()->IndexOfModuleID(kMirraxPlugin), 0);
    EXPECT_FALSE(QDir(mandantOrdner + QStringLiteral("Rep")).exists()) << "nothing was created beside the client";
}

// A process killed inside a recorded transaction: before the commit neither the change nor a
// shippable transaction is left; at the commit's points both the change and its finished file
// with a committed header are there once the folders are recovered.
struct TKill {
    const char* punkt; // none: killed before the commit
    bool bleibt;
};

class ReplikationKill : public ReplikationKind, public ::testing::WithParamInterface<TKill> { };

// Only the child's part, run by the test below; on its own it does nothing.
TEST_F(ReplikationKind, ChildOfTheReplicationKillTest)
{
    const QString ausgabe = qEnvironmentVariable("QK_MIRRAX_KILL_AUSGABE");
    if (ausgabe.isEmpty())
        GTEST_SKIP() << "started by the kill test only";
    const QByteArray punkt = qgetenv("QK_MIRRAX_KILL_PUNKT");
    Erzeugen();
    MandantOeffnen();
    programmtest::ReplikationsstufeImDialog(ui, *main, int(rsMandant));
    // The level holds from the client's next opening on.
    ShellHooks().MandantOeffnen(mandantOrdner);
    ASSERT_NE(dbMandant, nullptr);
    ASSERT_GE(GetPluginEnvironment()->IndexOfModuleID(kMirraxPlugin), 0);
    ASSERT_NO_FATAL_FAILURE(programmtest::OrdnerMelden(ausgabe, tmp.path(), mandantOrdner));
    // The engine is loaded now: its test hook stops it inside the commit.
    const programmtest::TSetCrashPoint setCrashPoint = programmtest::CrashPunkt();
    ASSERT_NE(setCrashPoint, nullptr);
    TNation n;
    n.Init();
    n.SCode(QStringLiteral("ZZ"));
    n.SBezeichnung(QStringLiteral("Testland"));
    BeginTransaction();
    n.GetPB()->Insert();
    if (punkt.isEmpty())
        ::kill(::getpid(), SIGKILL);
    setCrashPoint(punkt.constData(), 1);
    EndTransaction();
    ADD_FAILURE() << "the engine did not stop at " << punkt.constData();
}

TEST_P(ReplikationKill, AKilledTransactionLeavesItsFileWithItOrNothingToShip)
{
    const TKill f = GetParam();
    const QString ausgabe = tmp.file(QStringLiteral("kind.txt"));
    const QStringList zeilen = programmtest::KindBisZumKill(
        QStringLiteral("ReplikationKind.ChildOfTheReplicationKillTest"),
        {{QStringLiteral("QK_MIRRAX_KILL_AUSGABE"), ausgabe},
         {QStringLiteral("QK_MIRRAX_KILL_PUNKT"), QString::fromLatin1(f.punkt ? f.punkt : "")}},
        ausgabe);
    ASSERT_EQ(zeilen.size(), 2);
    const auto weg = qScopeGuard([&] { QDir(zeilen[0]).removeRecursively(); });
    const QString ordner = zeilen[1];
    const QString rep = ordner + QStringLiteral("Rep/");

    // The client's database and the replication database recovered as the next open finds them.
    bool nation = false;
    int16_t nationTabelle = 0;
    DMandant::OpenDB(ordner);
    {
        TNation n;
        nationTabelle = n.GetTable()->fId;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyAlle_Nationen(QStringLiteral("ZZ"));
        n.GetPB()->Curr();
        nation = n.GetPB()->status() == 0;
    }
    const QString mandantName = dbMandant->fName;
    DMandant::CloseDB();
    EXPECT_EQ(nation, f.bleibt);

    // Shippable: a committed header whose finished file holds the nation's insert.
    int mitNation = 0, offen = 0;
    DReplication::OpenDB(rep);
    {
        DReplicationKl::TTransaction t;
        t.GetPB()->SetStatusFilter({9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next()) {
            if (t.fUser_ID < 0) {
                ++offen;
                continue;
            }
            const QString datei = rep + RepFormat::Hex8(t.fID) + QStringLiteral(".ztx");
            if (!QFileInfo::exists(datei))
                continue;
            for (const TEintrag& e : Lesen(datei))
                mitNation += e.datenbank == mandantName && e.tabelle == nationTabelle && e.operation == 0 ? 1 : 0;
        }
    }
    DReplication::CloseDB();
    EXPECT_EQ(offen, 0) << "no header of the killed transaction is left open";
    EXPECT_EQ(mitNation, f.bleibt ? 1 : 0) << "the file goes with the change";
}

INSTANTIATE_TEST_SUITE_P(Punkte, ReplikationKill,
                         ::testing::Values(TKill {nullptr, false}, TKill {"commit.logged", true},
                                           TKill {"commit.partial", true}));

} // namespace
