// Replication between two installations on one machine, each with its own data folder, through a
// queue in a PostgreSQL server of the test's own. The first installation's program runs as
// publisher (a child process started with "-PUBLISHER"), the second as subscriber ("-SUBSCRIBER"
// with its receive queue): a voucher typed at the first arrives at the second with every byte
// of its journal header, lines and account movements equal. A subscriber killed while it
// commits an applied transaction leaves it whole or not at all, and the next run applies it once.

#include "app/program/FSubscriber.h"
#include "app/program/tests/KillKind.h"
#include "app/program/tests/ProgrammStart.h"
#include "app/program/tests/ReplikationsKoerper.h"
#include "app/program/tests/SystemeinstellungDialog.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraConst.h"
#include "engine/tests/TestServer.h"
#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/RepQueue.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/DBUtils.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QtEndian>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kPasswort = QStringLiteral("geheim");

// The rows of the three tables of a booking, hexadecimal, one a line: "table id bytes".
QStringList BuchungsZeilen()
{
    QStringList zeilen;
    TBaseJournalHeader kopf;
    TBaseJournalZeile zeile;
    TBaseKontoBewegung bewegung;
    for (TRecord* rec : std::initializer_list<TRecord*> {&kopf, &zeile, &bewegung}) {
        rec->GetPB()->SetStatusFilter({9});
        for (rec->GetPB()->First(); rec->GetPB()->status() == 0; rec->GetPB()->Next())
            zeilen << QStringLiteral("%1 %2")
                          .arg(rec->GetTableName(),
                               QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(rec->GetDataPtr()), rec->recLen()).toHex()));
    }
    return zeilen;
}

// The primary keys of the same rows, hexadecimal: "table key", the table as the database names it.
QSet<QString> BuchungsSchluessel()
{
    QSet<QString> schluessel;
    TBaseJournalHeader kopf;
    TBaseJournalZeile zeile;
    TBaseKontoBewegung bewegung;
    for (TRecord* rec : std::initializer_list<TRecord*> {&kopf, &zeile, &bewegung}) {
        rec->GetPB()->SetStatusFilter({9});
        for (rec->GetPB()->First(); rec->GetPB()->status() == 0; rec->GetPB()->Next()) {
            const TKeyBuffer kb = rec->ExtractToKeyBuffer(0);
            schluessel << rec->GetTable()->fName + u' '
                              + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(kb.key), kb.len).toHex());
        }
    }
    return schluessel;
}

int Kopfzeilen(const QStringList& zeilen)
{
    const QString name = TBaseJournalHeader().GetTableName() + u' ';
    int n = 0;
    for (const QString& z : zeilen)
        n += z.startsWith(name) ? 1 : 0;
    return n;
}

// Every row of every table of the open client database that has a record class, hexadecimal,
// per table name (a table without rows is there with none).
// A shadow database's tables are read with the classes of the database it copies (klassenVon).
std::map<QString, QStringList> AlleTabellen(TDictionary* db = dbMandant, TDictionary* klassenVon = nullptr)
{
    std::map<QString, QStringList> tabellen;
    for (int i = 0; i < db->GetTableCount(); ++i) {
        TTable* t = db->GetTableI(i);
        TTable* vorbild = klassenVon ? klassenVon->GetTable(t->fName) : t;
        if (t->GetDictionary() || t->IsCloned() || !vorbild || !vorbild->fRecordClass)
            continue;
        std::unique_ptr<TRecord> rec(vorbild->fRecordClass->Create());
        rec->SetDictionary(db);
        rec->GetPB()->SetStatusFilter({4, 9});
        QStringList& zeilen = tabellen[t->fName];
        for (rec->GetPB()->StepFirst(); rec->GetPB()->status() == 0; rec->GetPB()->StepNext())
            zeilen << QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(rec->GetDataPtr()), rec->recLen()).toHex());
        // Physical order differs between a file and its copy after removals: the set of rows counts.
        zeilen.sort();
    }
    return tabellen;
}

// The full copies in a client's replication folder, read byte by byte by the format: per copy
// "database table size" for each table file, after checking that each is a whole engine file and
// that the body holds nothing more.
QStringList KopienLesen(const QString& mandantOrdner)
{
    QStringList tabellen;
    const QDir rep(mandantOrdner + QStringLiteral("Rep"));
    for (const QString& name : rep.entryList({QStringLiteral("*.ztx")}, QDir::Files, QDir::Name)) {
        QFile f(rep.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray datei = f.readAll();
        if (datei.size() <= 25 || datei.at(24) != 1)
            continue;
        EXPECT_EQ(datei.left(22), QByteArray("Pelkit Replication 000"));
        const QByteArray b = programmtest::Entpacken(datei);
        qsizetype at = 0;
        const auto int32 = [&] {
            EXPECT_LE(at + 4, b.size());
            const int32_t v = at + 4 <= b.size() ? qFromLittleEndian<qint32>(b.constData() + at) : 0;
            at += 4;
            return v;
        };
        const auto text = [&] {
            const int32_t n = int32();
            EXPECT_LE(at + n, b.size());
            const QString t = QString::fromLatin1(b.mid(at, n));
            at += n;
            return t;
        };
        const auto inhalt = [&] {
            EXPECT_LE(at + 8, b.size());
            const int64_t n = at + 8 <= b.size() ? qFromLittleEndian<qint64>(b.constData() + at) : 0;
            at += 8;
            EXPECT_LE(at + n, b.size());
            const QByteArray d = b.mid(at, qsizetype(n));
            at += qsizetype(n);
            return d;
        };
        const int32_t datenbanken = int32();
        for (int32_t i = 0; i < datenbanken && at < b.size(); ++i) {
            const QString db = text();
            const int32_t anzahl = int32();
            for (int32_t t = 0; t < anzahl && at < b.size(); ++t) {
                const QString tabelle = text();
                const QByteArray d = inhalt();
                EXPECT_TRUE(d.startsWith(QByteArray("SQLite format 3\0", 16))) << tabelle.toStdString();
                tabellen << QStringLiteral("%1 %2 %3").arg(db, tabelle).arg(d.size());
                const int32_t segmente = int32();
                for (int32_t k = 0; k < segmente; ++k) {
                    text();
                    inhalt();
                }
            }
        }
        EXPECT_EQ(at, b.size()) << "the body ends with the last file";
    }
    return tabellen;
}

class ReplikationZweiInstallationen : public ErsterTag {
protected:
    void TearDown() override
    {
        if (kind) {
            kind->kill();
            kind->waitForFinished(10000);
        }
        ErsterTag::TearDown();
    }
    // A queue in the test's own server, this installation's first start, and the publisher's
    // installation started beside it; its booking's rows once it has reported them.
    void herausgeberLaeuft(const QString& queueName)
    {
        enginetest::TestServer& server = enginetest::TestServer::get();
        ASSERT_TRUE(server.ok()) << server.error();
        queue = QString::fromStdString(server.newDatabase()) + QStringLiteral(" queue=") + queueName;
        const QString ausgabe = tmp.file(QStringLiteral("herausgeber.txt"));
        // Made here first: the child copies the same first start.
        mandantAngelegt();
        kind = herausgeberStarten(queue, ausgabe);
        gesendet = berichtAbwarten(*kind, ausgabe);
        ASSERT_FALSE(gesendet.isEmpty()) << "the publisher's installation reported no booking";
    }
    QString queue;
    std::unique_ptr<QProcess> kind;
    QStringList gesendet;

    // The program started with a command line, as a replication role's unit starts it; ends
    // when the role ends. Its exit code.
    int rolleStarten(const QStringList& argumente)
    {
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FinalizePluginConfig();
        FibuParams() = TFibuParams();
        return Programm::Starten(argumente);
    }
    static QStringList anmeldung() { return {QStringLiteral("ADMIN"), QStringLiteral("12"), QStringLiteral("-PASSWORT=") + kPasswort}; }

    // The publisher's installation in a child process: started, it reports its booking's rows
    // and then publishes until it is killed.
    std::unique_ptr<QProcess> herausgeberStarten(const QString& queue, const QString& ausgabe)
    {
        auto kind = std::make_unique<QProcess>();
        QProcessEnvironment env = programmtest::KindUmgebung();
        env.insert(QStringLiteral("QK_REPL_QUEUE"), queue);
        env.insert(QStringLiteral("QK_REPL_AUSGABE"), ausgabe);
        kind->setProcessEnvironment(env);
        kind->setProcessChannelMode(QProcess::ForwardedChannels);
        kind->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ReplikationZweiInstallationen.ChildPublishesItsBooking")});
        return kind;
    }
    // Waits for the child's report: its booking's rows.
    static QStringList berichtAbwarten(QProcess& kind, const QString& ausgabe)
    {
        QElapsedTimer uhr;
        uhr.start();
        while (!QFileInfo::exists(ausgabe) && uhr.elapsed() < 420000)
            if (kind.waitForFinished(100)) {
                ADD_FAILURE() << "the publisher's installation ended";
                break;
            }
        QFile f(ausgabe);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The subscriber role until the booking's headers are there and the queue is empty (the
    // publisher goes on sending its time stamps), or a minute has passed; its exit code. The client's folder and its booking rows as the role
    // found them at the client's opening.
    int abonnieren(const QString& queue, int kopfzeilen, QString& ordner, QStringList& vorher, QStringList& nachher,
                   const QStringList& weitere = {})
    {
        // Why a run failed, as the role's caller reads it.
        const QString protokoll = tmp.file(QStringLiteral("fehler.txt"));
        QFile::remove(protokoll);
        qputenv("FEHLER_PROTOKOLL", protokoll.toUtf8());
        TRepQueue zaehler(queue);
        const auto platz = ShellHooks().MandantGeoeffnet.size();
        ShellHooks().MandantGeoeffnet.push_back([&](TfmMainShared&) {
            ordner = dbMandant->fLocation;
            vorher = BuchungsZeilen();
        });
        QElapsedTimer uhr;
        uhr.start();
        QTimer pruefen;
        QObject::connect(&pruefen, &QTimer::timeout, [&] {
            if (!dbMandant || ordner.isEmpty() || TransactionActive() || Application().Terminated())
                return;
            int n = 0;
            TBaseJournalHeader k;
            k.GetPB()->SetStatusFilter({9});
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                ++n;
            if ((n >= kopfzeilen && zaehler.Count() == 0) || uhr.elapsed() > 60000) {
                nachher = BuchungsZeilen();
                schluessel = BuchungsSchluessel();
                mandantName = dbMandant->fName;
                if (amEnde)
                    amEnde();
                tabellen.clear();
                // An ID names the table the database finds by it.
                for (int i = 0; i < dbMandant->GetTableCount(); ++i)
                    if (TTable* t = dbMandant->GetTableById(dbMandant->GetTableI(i)->fId))
                        tabellen[t->fId] = t->fName;
                Application().Terminate();
            }
        });
        pruefen.start(200);
        const int rc = rolleStarten(anmeldung() + QStringList {QStringLiteral("-SUBSCRIBER"), QStringLiteral("-RXQ=") + queue,
                                                              QStringLiteral("-RXTO=200")}
                                    + weitere);
        ShellHooks().MandantGeoeffnet.erase(ShellHooks().MandantGeoeffnet.begin() + std::ptrdiff_t(platz));
        qunsetenv("FEHLER_PROTOKOLL");
        QFile f(protokoll);
        if (rc != 0 && f.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "the subscriber failed: " << f.readAll().toStdString();
        return rc;
    }
    // The administrator enters the subscriber with its queue in the subscriber list; erstkopie:
    // with "Replikation initiieren" ticked.
    void abonnentEintragen(TfmMainFibu& main, const QString& queue, bool erstkopie)
    {
        QAction* eintrag = main.Aktion(QStringLiteral("acReplikation"));
        ASSERT_NE(eintrag, nullptr);
        eintrag->trigger();
        QApplication::processEvents();
        TFormCustomBrowse* liste = abonnentenListe();
        ASSERT_NE(liste, nullptr);
        aktiv(liste);
        liste->lvData->setFocus();
        QTest::keyClick(liste->lvData, Qt::Key_Insert);
        QApplication::processEvents();
        auto* detail = qobject_cast<TfmSubscriberD*>(liste->detailForm());
        ASSERT_NE(detail, nullptr);
        aktiv(detail);
        detail->edRep_Queue->setFocus();
        QTest::keyClicks(detail->edRep_Queue, queue);
        if (erstkopie) {
            detail->cbBootstrap->setFocus();
            QTest::keyClick(detail->cbBootstrap, Qt::Key_Space);
            ASSERT_TRUE(detail->cbBootstrap->isChecked());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QApplication::processEvents();
        if (QWidget* offen = liste->detailForm(); offen && offen->isVisible()) {
            aktiv(offen);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
        ASSERT_EQ(liste->lvData->topLevelItemCount(), 1);
        EXPECT_EQ(liste->lvData->topLevelItem(0)->text(0), queue);
        EXPECT_EQ(liste->lvData->topLevelItem(0)->text(1), erstkopie ? QStringLiteral("Ja") : QString());
        liste->close();
        QApplication::processEvents();
    }
    static TFormCustomBrowse* abonnentenListe()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("fmSubscriberB"))
                return qobject_cast<TFormCustomBrowse*>(w);
        return nullptr;
    }
    // The first voucher typed in the booking window, which shows its one line, then closed.
    void ersterBelegGebucht(TfmMainFibu& main)
    {
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        belegTippen(d, {"22012026", "3", "K1", "7600", "2700", "60", "", "Papier"});
        ASSERT_EQ(d->lvJournal->topLevelItemCount(), 1);
        d->close();
        QApplication::processEvents();
    }
    // The child's report, written whole under its name at once.
    static void berichten(const QString& ausgabe, const QStringList& zeilen)
    {
        QFile f(ausgabe + QStringLiteral(".neu"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zeilen.join(u'\n').toUtf8());
        f.close();
        ASSERT_TRUE(QFile::rename(ausgabe + QStringLiteral(".neu"), ausgabe));
    }
    // Until the publisher has put something into the queue, and a little longer.
    void warteschlangeGefuellt() const
    {
        QElapsedTimer uhr;
        uhr.start();
        TRepQueue zaehler(queue);
        while (zaehler.Count() == 0 && uhr.elapsed() < 60000)
            QThread::msleep(100);
        QThread::msleep(1500);
    }
    // The next start is one of the installation below wurzel, as a killed child left it.
    static void installationUebernehmen(const QString& wurzel)
    {
        const QString home = wurzel + QStringLiteral("/home");
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        TSettingsStore::SetFolder(home + QStringLiteral("/.config/settings"));
    }
    // The subscriber role until the full copy's bookings are there (a run that ends 0), with
    // every table as each opening of the client found it.
    std::vector<std::map<QString, QStringList>> abonnierenMitStaenden(QString& ordner, QStringList& nachher)
    {
        std::vector<std::map<QString, QStringList>> stand;
        const auto platz = ShellHooks().MandantGeoeffnet.size();
        ShellHooks().MandantGeoeffnet.push_back([&](TfmMainShared&) { stand.push_back(AlleTabellen()); });
        QStringList vorher;
        EXPECT_EQ(abonnieren(queue, Kopfzeilen(gebucht), ordner, vorher, nachher), 0);
        ShellHooks().MandantGeoeffnet.erase(ShellHooks().MandantGeoeffnet.begin() + std::ptrdiff_t(platz));
        return stand;
    }
    // The publishing installation of the full copy started beside this one, and what it reported:
    // the tables the copy holds, their rows as the copy was written, the booking's rows after
    // the voucher that followed the copy.
    void erstkopieHerausgeberLaeuft(const QString& queueName, int stufe = rsMandant)
    {
        enginetest::TestServer& server = enginetest::TestServer::get();
        ASSERT_TRUE(server.ok()) << server.error();
        queue = QString::fromStdString(server.newDatabase()) + QStringLiteral(" queue=") + queueName;
        const QString ausgabe = tmp.file(QStringLiteral("erstkopie.txt"));
        mandantAngelegt();
        kind = std::make_unique<QProcess>();
        QProcessEnvironment env = programmtest::KindUmgebung();
        env.insert(QStringLiteral("QK_REPL_QUEUE"), queue);
        env.insert(QStringLiteral("QK_REPL_KOPIE_AUSGABE"), ausgabe);
        env.insert(QStringLiteral("QK_REPL_STUFE"), QString::number(stufe));
        kind->setProcessEnvironment(env);
        kind->setProcessChannelMode(QProcess::ForwardedChannels);
        kind->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ReplikationZweiInstallationen.ChildPublishesAFullCopyAndABookingAfterIt")});
        const QStringList bericht = berichtAbwarten(*kind, ausgabe);
        ASSERT_FALSE(bericht.isEmpty()) << "the publisher's installation reported nothing";
        for (const QString& z : bericht) {
            const QStringList teile = z.split(u'\t');
            if (teile[0] == QLatin1String("C"))
                inDerKopie << teile.value(1);
            else if (teile[0] == QLatin1String("T"))
                kopie[teile.value(1)];
            else if (teile[0] == QLatin1String("K"))
                kopie[teile.value(1)] << teile.value(2);
            else if (teile[0] == QLatin1String("B"))
                gebucht << teile.mid(1).join(u'\t');
            else if (teile[0] == QLatin1String("D"))
                kopierteDatenbanken << teile.value(1);
            else if (teile[0] == QLatin1String("F"))
                fibuKopie[teile.value(1)];
            else if (teile[0] == QLatin1String("G"))
                fibuKopie[teile.value(1)] << teile.value(2);
        }
        const QString kopf = TBaseJournalHeader().GetTableName();
        ASSERT_TRUE(inDerKopie.contains(kopf));
        ASSERT_EQ(Kopfzeilen(gebucht), 2);
        ASSERT_FALSE(kopie[kopf].isEmpty()) << "the first voucher is in the copy";
    }
    QSet<QString> inDerKopie;
    std::map<QString, QStringList> kopie;
    // The databases the copy holds; the ledger database's tables the publisher did not change
    // around the copy, as it wrote them.
    QSet<QString> kopierteDatenbanken;
    std::map<QString, QStringList> fibuKopie;
    // Looks at the subscriber's databases as its run ends.
    std::function<void()> amEnde;
    QStringList gebucht;

    // As the subscriber's run left them: the booking's keys, the client database's name and its
    // tables by ID.
    QSet<QString> schluessel;
    QString mandantName;
    std::map<int16_t, QString> tabellen;
};

// Only the publisher's part, started by the tests below; on its own it does nothing.
TEST_F(ReplikationZweiInstallationen, ChildPublishesItsBooking)
{
    const QString queue = qEnvironmentVariable("QK_REPL_QUEUE");
    const QString ausgabe = qEnvironmentVariable("QK_REPL_AUSGABE");
    if (ausgabe.isEmpty())
        GTEST_SKIP() << "started by the replication tests only";
    mandantAngelegt();
    // The administrator chooses the level; it holds from the client's next opening on.
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) { programmtest::ReplikationsstufeImDialog(ui, main, int(rsMandant)); }), 0);
    wiederAnmeldenErwarten();
    QStringList zeilen;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(abonnentEintragen(main, queue, false));
                  ASSERT_NO_FATAL_FAILURE(ersterBelegGebucht(main));
                  zeilen = BuchungsZeilen();
              }),
              0);
    ASSERT_GE(Kopfzeilen(zeilen), 1);
    ASSERT_NO_FATAL_FAILURE(berichten(ausgabe, zeilen));
    // Until the parent has what it waits for and kills this process.
    rolleStarten(anmeldung() + QStringList {QStringLiteral("-PUBLISHER"), QStringLiteral("-TXTO=200")});
    ADD_FAILURE() << "the publisher ended by itself";
}

TEST_F(ReplikationZweiInstallationen, ABookingTypedAtTheFirstArrivesAtTheSecondWithEveryFieldEqual)
{
    ASSERT_NO_FATAL_FAILURE(herausgeberLaeuft(QStringLiteral("filiale")));
    QString ordner;
    QStringList vorher, nachher;
    EXPECT_EQ(abonnieren(queue, Kopfzeilen(gesendet), ordner, vorher, nachher), 0) << "every change applied as sent";
    ASSERT_FALSE(ordner.isEmpty());
    EXPECT_TRUE(vorher.isEmpty()) << "the second installation started without the booking";
    EXPECT_EQ(nachher, gesendet);
}

// The developer's menu "Intern" > "intern" > "Publish" makes the running program the client's
// publisher, with the send time-out of its command line: the booking typed before it goes into
// the subscriber's queue, the window is the role's until the program ends.
TEST_F(ReplikationZweiInstallationen, TheDevelopersMenuPublishesTheBookingUntilTheProgramEnds)
{
    enginetest::TestServer& server = enginetest::TestServer::get();
    ASSERT_TRUE(server.ok()) << server.error();
    queue = QString::fromStdString(server.newDatabase()) + QStringLiteral(" queue=menue");
    mandantAngelegt();
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) { programmtest::ReplikationsstufeImDialog(ui, main, int(rsMandant)); }), 0);
    wiederAnmeldenErwarten();
    QStringList zeilen;
    bool sichtbar = true;
    std::vector<int32_t> ids;
    starten(
        [&](TfmMainFibu& main) {
            ASSERT_NO_FATAL_FAILURE(abonnentEintragen(main, queue, false));
            ASSERT_NO_FATAL_FAILURE(ersterBelegGebucht(main));
            zeilen = BuchungsZeilen();
            QAction* publish = main.Aktion(QStringLiteral("miPublish"));
            ASSERT_NE(publish, nullptr);
            ASSERT_TRUE(publish->isEnabled());
            TRepQueue zaehler(queue);
            QElapsedTimer uhr;
            uhr.start();
            QTimer pruefen;
            QObject::connect(&pruefen, &QTimer::timeout, [&] {
                if (zaehler.Count() == 0 && uhr.elapsed() < 60000)
                    return;
                sichtbar = main.isVisible();
                Application().Terminate();
            });
            pruefen.start(200);
            publish->trigger();
            TRepQueue leser(queue);
            leser.Begin();
            while (const std::optional<TRepMessage> m = leser.Receive())
                for (qsizetype at = 0; at + 8 <= m->body.size();) {
                    const int32_t id = qFromLittleEndian<qint32>(m->body.constData() + at);
                    at += 8 + qFromLittleEndian<qint32>(m->body.constData() + at + 4);
                    if (id != 0)
                        ids.push_back(id);
                }
            leser.Abort();
        },
        {QStringLiteral("-TXTO=200")});
    ASSERT_GE(Kopfzeilen(zeilen), 1);
    EXPECT_FALSE(sichtbar) << "the window is the role's while it publishes";
    EXPECT_FALSE(ids.empty()) << "the booking's transactions are in the subscriber's queue";
}

// With an acknowledgement queue named on its command line the subscriber answers each message it
// applied with the message's label and number and, for every record, the database, table,
// operation performed and primary key: here the booking's rows, each inserted once.
TEST_F(ReplikationZweiInstallationen, TheSubscriberAcknowledgesEveryRecordItAppliedInItsAcknowledgementQueue)
{
    ASSERT_NO_FATAL_FAILURE(herausgeberLaeuft(QStringLiteral("quittiert")));
    QString conninfo, q;
    TRepQueue::Split(queue, conninfo, q);
    const QString bestaetigung = conninfo + QStringLiteral(" queue=bestaetigung");
    TRepQueue leser(bestaetigung);
    QString ordner;
    QStringList vorher, nachher;
    EXPECT_EQ(abonnieren(queue, Kopfzeilen(gesendet), ordner, vorher, nachher, {QStringLiteral("-ACKQ=") + bestaetigung}), 0);
    ASSERT_EQ(nachher, gesendet);
    ASSERT_FALSE(schluessel.isEmpty());

    static const QRegularExpression etikett(QStringLiteral("^T#[0-9A-F]{8}(-T#[0-9A-F]{8})?'C#([0-9A-F]{8})$"));
    QSet<QString> buchungsTabellen;
    for (const QString& z : schluessel)
        buchungsTabellen << z.section(u' ', 0, 0);
    ASSERT_EQ(buchungsTabellen.size(), 3);
    // Per row its operations in the order acknowledged; everything acknowledged, for the failure text.
    std::map<QString, std::vector<int>> bestaetigt;
    QStringList alle;
    int nachrichten = 0;
    leser.Begin();
    while (const std::optional<TRepMessage> m = leser.Receive()) {
        ++nachrichten;
        const QRegularExpressionMatch t = etikett.match(m->label);
        EXPECT_TRUE(t.hasMatch()) << m->label.toStdString();
        EXPECT_EQ(t.captured(2).toUInt(nullptr, 16), uint32_t(m->appNumber)) << "the number of the message answered";
        const QByteArray& b = m->body;
        ASSERT_GE(b.size(), 1);
        qsizetype at = 0;
        const int namen = uint8_t(b[at++]);
        QStringList datenbanken;
        for (int i = 0; i < namen; ++i) {
            ASSERT_LE(at + 4, b.size());
            const int32_t n = qFromLittleEndian<qint32>(b.constData() + at);
            at += 4;
            ASSERT_LE(at + n, b.size());
            datenbanken << QString::fromUtf8(b.mid(at, n));
            at += n;
        }
        EXPECT_TRUE(datenbanken.contains(mandantName)) << datenbanken.join(u',').toStdString();
        while (at < b.size()) {
            ASSERT_LE(at + 5, b.size());
            const int index = uint8_t(b[at]);
            const int16_t tabelle = qFromLittleEndian<qint16>(b.constData() + at + 1);
            const int op = uint8_t(b[at + 3]);
            const int len = uint8_t(b[at + 4]);
            at += 5;
            ASSERT_LE(at + len, b.size());
            ASSERT_LT(index, datenbanken.size());
            const QString name = datenbanken[index] == mandantName && tabellen.count(tabelle) ? tabellen[tabelle]
                                                                                                : QString::number(tabelle);
            alle << QStringLiteral("%1.%2:%3").arg(datenbanken[index], name).arg(op);
            if (datenbanken[index] == mandantName && buchungsTabellen.contains(name))
                bestaetigt[name + u' ' + QString::fromLatin1(b.mid(at, len).toHex())].push_back(op);
            at += len;
        }
    }
    leser.Commit();
    EXPECT_GE(nachrichten, 1);
    QSet<QString> zeilen;
    for (const auto& [zeile, ops] : bestaetigt) {
        zeilen << zeile;
        // The second installation had none of the booking: a row is inserted first, and a
        // later change of it in another transaction finds it there.
        EXPECT_EQ(ops.front(), 0) << zeile.toStdString();
        for (size_t i = 1; i < ops.size(); ++i)
            EXPECT_EQ(ops[i], 1) << zeile.toStdString();
    }
    EXPECT_EQ(zeilen, schluessel) << alle.join(u' ').toStdString();
}

// Told to end while its wait window reports what it does (SIGTERM from its unit reaches the
// message loop there), the subscriber ends as a stop ends: exit code 0, no error for its caller.
TEST_F(ReplikationZweiInstallationen, ASubscriberToldToEndWhileItReportsItsProgressEndsWithoutAnError)
{
    enginetest::TestServer& server = enginetest::TestServer::get();
    ASSERT_TRUE(server.ok()) << server.error();
    queue = QString::fromStdString(server.newDatabase()) + QStringLiteral(" queue=beendet");
    mandantAngelegt();
    const QString protokoll = tmp.file(QStringLiteral("fehler.txt"));
    QFile::remove(protokoll);
    qputenv("FEHLER_PROTOKOLL", protokoll.toUtf8());
    const auto platz = ShellHooks().MandantGeoeffnet.size();
    bool geoeffnet = false;
    // The end arrives with the first events the role's window processes after the client opened.
    ShellHooks().MandantGeoeffnet.push_back([&](TfmMainShared&) {
        geoeffnet = true;
        QTimer::singleShot(0, [] { Application().Terminate(); });
    });
    const int rc = rolleStarten(anmeldung() + QStringList {QStringLiteral("-SUBSCRIBER"), QStringLiteral("-RXQ=") + queue,
                                                          QStringLiteral("-RXTO=200")});
    ShellHooks().MandantGeoeffnet.erase(ShellHooks().MandantGeoeffnet.begin() + std::ptrdiff_t(platz));
    qunsetenv("FEHLER_PROTOKOLL");
    ASSERT_TRUE(geoeffnet);
    QFile f(protokoll);
    EXPECT_FALSE(f.open(QIODevice::ReadOnly)) << f.readAll().toStdString();
    EXPECT_EQ(rc, 0);
}

// Only the publishing installation's part of the full copy, started by the test below: the
// subscriber is entered asking for a full copy and a voucher is booked; the next start writes
// the copy as it opens the client and opens the client again; a second voucher follows it.
TEST_F(ReplikationZweiInstallationen, ChildPublishesAFullCopyAndABookingAfterIt)
{
    const QString queue = qEnvironmentVariable("QK_REPL_QUEUE");
    const QString ausgabe = qEnvironmentVariable("QK_REPL_KOPIE_AUSGABE");
    if (ausgabe.isEmpty())
        GTEST_SKIP() << "started by the full copy test only";
    const int stufe = qEnvironmentVariableIsSet("QK_REPL_STUFE") ? qEnvironmentVariableIntValue("QK_REPL_STUFE") : int(rsMandant);
    mandantAngelegt();
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) { programmtest::ReplikationsstufeImDialog(ui, main, stufe); }), 0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(abonnentEintragen(main, queue, true));
                  TfmBuchenD* d = buchungserfassungOeffnen(main);
                  ASSERT_NE(d, nullptr);
                  belegTippen(d, {"22012026", "3", "K1", "7600", "2700", "60", "", "Papier"});
                  d->close();
                  QApplication::processEvents();
              }),
              0);
    // The tables as the client opened, before the copy was written: what the copy must hold.
    std::map<QString, QStringList> vorDerKopie;
    // The ledger database's tables at both openings: those that did not change meanwhile are
    // what the copy holds of them.
    std::map<QString, QStringList> fibuVorher, fibuNachher;
    int oeffnungen = 0;
    const auto platz = ShellHooks().MandantGeoeffnet.size();
    ShellHooks().MandantGeoeffnet.push_back([&](TfmMainShared&) {
        if (oeffnungen == 0)
            vorDerKopie = AlleTabellen();
        (oeffnungen == 0 ? fibuVorher : fibuNachher) = AlleTabellen(DFibuBase::dbFibu);
        ++oeffnungen;
    });
    wiederAnmeldenErwarten();
    QStringList kopien, danach;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  EXPECT_EQ(oeffnungen, 2) << "the client opened again after the copy";
                  kopien = KopienLesen(dbMandant->fLocation);
                  // The subscriber had its copy: it asks for none any more, and the list says when.
                  main.Aktion(QStringLiteral("acReplikation"))->trigger();
                  QApplication::processEvents();
                  TFormCustomBrowse* liste = abonnentenListe();
                  ASSERT_NE(liste, nullptr);
                  ASSERT_EQ(liste->lvData->topLevelItemCount(), 1);
                  EXPECT_EQ(liste->lvData->topLevelItem(0)->text(1), QString());
                  EXPECT_EQ(liste->lvData->topLevelItem(0)->text(3),
                            FormatDateTime(QStringLiteral("dd/mm/yyyy"), TDateTime::Today()));
                  liste->close();
                  QApplication::processEvents();
                  TfmBuchenD* d = buchungserfassungOeffnen(main);
                  ASSERT_NE(d, nullptr);
                  belegTippen(d, {"23012026", "4", "K2", "7600", "2700", "45,50", "", "Toner"});
                  d->close();
                  QApplication::processEvents();
                  danach = BuchungsZeilen();
              }),
              0);
    ShellHooks().MandantGeoeffnet.erase(ShellHooks().MandantGeoeffnet.begin() + std::ptrdiff_t(platz));
    ASSERT_FALSE(kopien.isEmpty()) << "a full copy in the replication folder";
    QStringList zeilen;
    for (const QString& k : kopien)
        zeilen << QStringLiteral("C\t") + k.section(u' ', 1, 1) << QStringLiteral("D\t") + k.section(u' ', 0, 0);
    for (const auto& [tabelle, inhalt] : fibuVorher)
        if (fibuNachher.count(tabelle) && fibuNachher[tabelle] == inhalt) {
            zeilen << QStringLiteral("F\t") + tabelle;
            for (const QString& z : inhalt)
                zeilen << QStringLiteral("G\t%1\t%2").arg(tabelle, z);
        }
    for (const auto& [tabelle, inhalt] : vorDerKopie) {
        zeilen << QStringLiteral("T\t") + tabelle;
        for (const QString& z : inhalt)
            zeilen << QStringLiteral("K\t%1\t%2").arg(tabelle, z);
    }
    for (const QString& z : danach)
        zeilen << QStringLiteral("B\t") + z;
    ASSERT_NO_FATAL_FAILURE(berichten(ausgabe, zeilen));
    rolleStarten(anmeldung() + QStringList {QStringLiteral("-PUBLISHER"), QStringLiteral("-TXTO=200")});
    ADD_FAILURE() << "the publisher ended by itself";
}

// A subscriber that starts with an empty client receives the full copy: it ends its run, opens
// the client again with the copy swapped in, where every table the copy holds equals the
// publisher's row for row and every other keeps its own, and then applies the voucher booked
// after the copy on top of it.
TEST_F(ReplikationZweiInstallationen, AnEmptySubscriberTakesTheFullCopyAndTheBookingAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(erstkopieHerausgeberLaeuft(QStringLiteral("erstkopie")));
    const QString kopf = TBaseJournalHeader().GetTableName();
    QString ordner;
    QStringList nachher;
    std::vector<std::map<QString, QStringList>> stand = abonnierenMitStaenden(ordner, nachher);
    ASSERT_EQ(stand.size(), 2u) << "the client opened again after the copy";
    EXPECT_TRUE(stand[0][kopf].isEmpty()) << "the second installation started without the bookings";
    // Each table of the copy the publisher read rows of (those with a record class) is there with
    // the same rows; every other keeps the subscriber's own.
    int verglichen = 0;
    for (const QString& tabelle : inDerKopie) {
        if (!kopie.count(tabelle))
            continue;
        ASSERT_TRUE(stand[1].count(tabelle)) << tabelle.toStdString();
        EXPECT_EQ(stand[1][tabelle], kopie[tabelle]) << tabelle.toStdString() << ": as the publisher had it";
        ++verglichen;
    }
    EXPECT_GT(verglichen, 0);
    for (const auto& [tabelle, zeilen] : stand[1])
        if (!inDerKopie.contains(tabelle))
            EXPECT_EQ(zeilen, stand[0][tabelle]) << tabelle.toStdString() << ": left out of the copy, kept";
    EXPECT_FALSE(stand[1][kopf].isEmpty()) << "the first voucher came with the copy";
    EXPECT_EQ(nachher, gebucht) << "the voucher booked after the copy applied on top of it";
}

// At the complete level the client's database, the system database and the ledger database are
// replicated: the full copy holds all three, and the subscriber swaps each in. The ledger
// database's tables the publisher did not change around the copy are there row for row, the
// client's tables as well, and the voucher booked after the copy follows it.
// The swap of the installation-wide databases stays with the process that made it, so the test
// runs in a process of its own and reports how it ended.
TEST_F(ReplikationZweiInstallationen, AFullCopyOfTheCompleteLevelCarriesEveryReplicatedDatabase)
{
    const QString bericht = tmp.file(QStringLiteral("komplett.ok"));
    QProcess kind;
    QProcessEnvironment env = programmtest::KindUmgebung();
    env.insert(QStringLiteral("QK_REPL_KOMPLETT"), bericht);
    kind.setProcessEnvironment(env);
    kind.setProcessChannelMode(QProcess::ForwardedChannels);
    kind.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=ReplikationZweiInstallationen.ChildCarriesEveryReplicatedDatabaseOfTheCompleteLevel")});
    ASSERT_TRUE(kind.waitForFinished(900000)) << "the test's own process did not end";
    EXPECT_EQ(kind.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kind.exitCode(), 0) << "the test failed in its own process (its output is above)";
    EXPECT_TRUE(QFileInfo::exists(bericht)) << "the test's own process did not run it to its end";
}

TEST_F(ReplikationZweiInstallationen, ChildCarriesEveryReplicatedDatabaseOfTheCompleteLevel)
{
    const QString bericht = qEnvironmentVariable("QK_REPL_KOMPLETT");
    if (bericht.isEmpty())
        GTEST_SKIP() << "started by the complete level's test only";
    ASSERT_NO_FATAL_FAILURE(erstkopieHerausgeberLaeuft(QStringLiteral("komplett"), rsKomplett));
    EXPECT_EQ(kopierteDatenbanken.size(), 3) << QStringList(kopierteDatenbanken.values()).join(u',').toStdString();
    ASSERT_FALSE(fibuKopie.empty());
    const QString kopf = TBaseJournalHeader().GetTableName();
    // The subscriber keeps the publisher's ledger database beside its own, in the shadow database
    // its subscriber support opens: before the copy as its own was, after it as the publisher's.
    std::vector<std::map<QString, QStringList>> schatten;
    const auto schattenLesen = [&] {
        TDictionary* d = Dictionaries()->GetDictByName(QStringLiteral("_Rep_Fibu"));
        schatten.push_back(d ? AlleTabellen(d, DFibuBase::dbFibu) : std::map<QString, QStringList>());
    };
    std::map<QString, QStringList> eigene;
    const auto platz = ShellHooks().MandantGeoeffnet.size();
    ShellHooks().MandantGeoeffnet.push_back([&](TfmMainShared&) {
        if (eigene.empty())
            eigene = AlleTabellen(DFibuBase::dbFibu);
    });
    amEnde = schattenLesen;
    QString ordner;
    QStringList nachher;
    std::vector<std::map<QString, QStringList>> stand = abonnierenMitStaenden(ordner, nachher);
    amEnde = nullptr;
    ShellHooks().MandantGeoeffnet.erase(ShellHooks().MandantGeoeffnet.begin() + std::ptrdiff_t(platz));
    ASSERT_EQ(stand.size(), 2u) << "the client opened again after the copy";
    ASSERT_EQ(schatten.size(), 1u);
    EXPECT_TRUE(stand[0][kopf].isEmpty());
    const auto anders = [](const QStringList& ist, const QStringList& soll) {
        return QStringLiteral("\n  has:  %1\n  want: %2").arg(ist.join(QStringLiteral("\n        ")), soll.join(QStringLiteral("\n        "))).toStdString();
    };
    // The user activities hold the sessions that have the databases open: the subscriber's log-in
    // after the swap clears the publisher's, which are none there, and writes its own.
    const QStringList taetigkeit {QStringLiteral("Benutzer_Taetigkeit"), QStringLiteral("PBenutzer_Taetigkeit")};
    for (const QString& tabelle : inDerKopie)
        if (kopie.count(tabelle) && !taetigkeit.contains(tabelle))
            EXPECT_TRUE(stand[1][tabelle] == kopie[tabelle]) << tabelle.toStdString() << anders(stand[1][tabelle], kopie[tabelle]);
    QStringList gebracht;
    for (const auto& [tabelle, zeilen] : fibuKopie) {
        if (taetigkeit.contains(tabelle))
            continue;
        ASSERT_TRUE(schatten[0].count(tabelle)) << tabelle.toStdString();
        EXPECT_TRUE(schatten[0][tabelle] == zeilen) << tabelle.toStdString() << ": as the publisher's ledger database had it"
                                                    << anders(schatten[0][tabelle], zeilen);
        if (eigene[tabelle] != zeilen)
            gebracht << tabelle;
    }
    EXPECT_FALSE(gebracht.isEmpty()) << "the subscriber's own ledger database differed from the publisher's in nothing";
    EXPECT_EQ(nachher, gebucht) << "the voucher booked after the copy applied on top of it";
    if (!HasFailure())
        qktest::writeAll(bericht, QByteArray("ok"));
}

// While another user has the client open the full copy cannot be written: the user who opened it
// is told why and works on, the subscriber still asks for it and no copy lies in the folder;
// once the other user has gone, the next opening writes it.
TEST_F(ReplikationZweiInstallationen, AFullCopyThatCannotBeWrittenYetKeepsTheClientOpenAndFollowsLater)
{
    enginetest::TestServer& server = enginetest::TestServer::get();
    ASSERT_TRUE(server.ok()) << server.error();
    const QString warteschlange = QString::fromStdString(server.newDatabase()) + QStringLiteral(" queue=spaeter");
    mandantAngelegt();
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) { programmtest::ReplikationsstufeImDialog(ui, main, int(rsMandant)); }), 0);
    wiederAnmeldenErwarten();
    QString ordner;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(abonnentEintragen(main, warteschlange, true));
                  ordner = dbMandant->fLocation;
              }),
              0);
    ASSERT_FALSE(ordner.isEmpty());
    const auto listenZeile = [&](TfmMainFibu& main) {
        main.Aktion(QStringLiteral("acReplikation"))->trigger();
        QApplication::processEvents();
        TFormCustomBrowse* liste = abonnentenListe();
        QString init = QStringLiteral("?");
        if (liste && liste->lvData->topLevelItemCount() == 1)
            init = liste->lvData->topLevelItem(0)->text(1);
        if (liste)
            liste->close();
        QApplication::processEvents();
        return init;
    };
    {
        // Another user's program holds the client open, as every opened database does.
        const int fd = ::open(QFile::encodeName(ordner + QStringLiteral("Schema.ddd")).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
        const auto frei = qScopeGuard([fd] { ::close(fd); });
        wiederAnmeldenErwarten();
        ui.services.ExpectMessage(QStringLiteral("kann nicht administriert werden"), mrOk);
        ASSERT_EQ(starten([&](TfmMainFibu& main) {
                      EXPECT_EQ(ui.services.Pending(), 0) << "the user was told";
                      EXPECT_TRUE(KopienLesen(dbMandant->fLocation).isEmpty());
                      EXPECT_EQ(listenZeile(main), QStringLiteral("Ja")) << "the subscriber still asks for the copy";
                  }),
                  0);
    }
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  EXPECT_FALSE(KopienLesen(dbMandant->fLocation).isEmpty());
                  EXPECT_EQ(listenZeile(main), QString());
              }),
              0);
}

// Only the killed subscriber's part, started by the test below.
TEST_F(ReplikationZweiInstallationen, ChildSubscribesUntilKilledAtTheCommit)
{
    const QString queue = qEnvironmentVariable("QK_REPL_QUEUE");
    const QString ausgabe = qEnvironmentVariable("QK_REPL_KILL_AUSGABE");
    if (ausgabe.isEmpty())
        GTEST_SKIP() << "started by the kill test only";
    const QByteArray punkt = qgetenv("QK_REPL_KILL_PUNKT");
    // Set: the kill meets the n-th commit while the copies of the system databases are built.
    const int inKopien = qEnvironmentVariableIntValue("QK_REPL_KILL_IN_KOPIEN");
    mandantAngelegt();
    // Armed once the client is open: the next commit that passes the point is the first apply,
    // which writes the client's rows and what was applied in the replication database together.
    ShellHooks().MandantGeoeffnet.push_back([this, punkt, ausgabe, inKopien](TfmMainShared&) {
        programmtest::OrdnerMelden(ausgabe, tmp.path(), dbMandant->fLocation);
        // The replication database where the subscriber keeps what it applied is there before:
        // the kill is to meet the first apply, not a database's creation.
        DReplication::OpenDB(DReplication::RepFolder(dbMandant->fLocation));
        DReplication::CloseDB();
        const programmtest::TSetCrashPoint setzen = programmtest::CrashPunkt();
        if (inKopien > 0 && setzen)
            setzen(punkt.constData(), inKopien);
        // The copies of the system databases the role's support object opens.
        if (inKopien > 0) {
            // Where the copies are built, for the parent to look.
            QFile f(ausgabe + QStringLiteral(".kopien"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ProgBasisOrdnerINST.toUtf8());
        }
        DMandant::GetSubcriberSupport();
        if (setzen)
            setzen(punkt.constData(), 1);
    });
    rolleStarten(anmeldung() + QStringList {QStringLiteral("-SUBSCRIBER"), QStringLiteral("-RXQ=") + queue,
                                            QStringLiteral("-RXTO=200")});
    ADD_FAILURE() << "the subscriber was not stopped at " << punkt.constData();
}

struct TKillPunkt {
    const char* punkt;
    // 0: at the first apply; n: at the n-th commit while the system databases' copies are built.
    int inKopien;
};

class ReplikationAbonnentKill : public ReplikationZweiInstallationen, public ::testing::WithParamInterface<TKillPunkt> { };

TEST_P(ReplikationAbonnentKill, AKilledApplyIsWholeOrNothingAndTheNextRunAppliesItOnce)
{
    ASSERT_NO_FATAL_FAILURE(herausgeberLaeuft(QStringLiteral("hotbackup")));
    // Everything is in the queue before the subscriber starts: its first apply is the booking's.
    warteschlangeGefuellt();

    const QString kindAusgabe = tmp.file(QStringLiteral("abonnent.txt"));
    const QStringList zeilen = programmtest::KindBisZumKill(
        QStringLiteral("ReplikationZweiInstallationen.ChildSubscribesUntilKilledAtTheCommit"),
        {{QStringLiteral("QK_REPL_QUEUE"), queue},
         {QStringLiteral("QK_REPL_KILL_AUSGABE"), kindAusgabe},
         {QStringLiteral("QK_REPL_KILL_PUNKT"), QString::fromLatin1(GetParam().punkt)},
         {QStringLiteral("QK_REPL_KILL_IN_KOPIEN"), QString::number(GetParam().inKopien)}},
        kindAusgabe);
    ASSERT_EQ(zeilen.size(), 2);
    const auto weg = qScopeGuard([&] { QDir(zeilen[0]).removeRecursively(); });
    if (GetParam().inKopien > 0) {
        // The kill met a copy half built: it lies in its scratch folder, not at its place.
        QFile f(kindAusgabe + QStringLiteral(".kopien"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QDir sicherung(QString::fromUtf8(f.readAll()) + QString(VeltaraConst::BackupSubDir()).replace(u'\\', u'/'));
        EXPECT_FALSE(sicherung.entryList({QStringLiteral("*.neu-*")}, QDir::Dirs).isEmpty())
            << sicherung.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
    }
    const QString home = zeilen[0] + QStringLiteral("/home");
    const QString ordner = zeilen[1];
    // The next run on the same installation: what the killed run kept is not applied again, what
    // it lost is applied now.
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    TSettingsStore::SetFolder(home + QStringLiteral("/.config/settings"));
    QString ordner2;
    QStringList nachKill, nachher;
    EXPECT_EQ(abonnieren(queue, Kopfzeilen(gesendet), ordner2, nachKill, nachher), 0) << "no change applied twice";
    EXPECT_EQ(ordner2, ordner);
    // The killed installation as its next start found it: the booking's transactions whole or
    // not at all (each is a header, or lines with their movements).
    for (const QString& z : nachKill)
        EXPECT_TRUE(gesendet.contains(z)) << z.toStdString();
    EXPECT_EQ(nachher, gesendet);
}

// A subscriber killed as it records the full copy it applied (the files prepared and marked for
// the swap, the queue's message not yet gone): the next run opens the client with the whole copy
// swapped in, takes the copy again (its message came back) and the voucher after it, and ends
// with the publisher's rows.
TEST_F(ReplikationZweiInstallationen, ASubscriberKilledWhileItTakesTheFullCopyEndsWithTheWholeCopy)
{
    ASSERT_NO_FATAL_FAILURE(erstkopieHerausgeberLaeuft(QStringLiteral("erstkopiekill")));
    const QString kopf = TBaseJournalHeader().GetTableName();
    warteschlangeGefuellt();
    const QString kindAusgabe = tmp.file(QStringLiteral("abonnent.txt"));
    const QStringList zeilen = programmtest::KindBisZumKill(
        QStringLiteral("ReplikationZweiInstallationen.ChildSubscribesUntilKilledAtTheCommit"),
        {{QStringLiteral("QK_REPL_QUEUE"), queue},
         {QStringLiteral("QK_REPL_KILL_AUSGABE"), kindAusgabe},
         {QStringLiteral("QK_REPL_KILL_PUNKT"), QStringLiteral("commit.logged")},
         {QStringLiteral("QK_REPL_KILL_IN_KOPIEN"), QStringLiteral("0")}},
        kindAusgabe);
    ASSERT_EQ(zeilen.size(), 2);
    const auto weg = qScopeGuard([&] { QDir(zeilen[0]).removeRecursively(); });
    {
        // The kill met the commit of the applied copy: its files wait in the folder's state.
        TDBState state(zeilen[1]);
        state.Read();
        EXPECT_FALSE(state.complete());
        EXPECT_FALSE(state.FilesInBackup().isEmpty());
    }
    installationUebernehmen(zeilen[0]);

    QString ordner;
    QStringList nachher;
    std::vector<std::map<QString, QStringList>> stand = abonnierenMitStaenden(ordner, nachher);
    EXPECT_EQ(ordner, zeilen[1]);
    ASSERT_GE(stand.size(), 2u) << "the client opened again after the copy";
    const auto ganzeKopie = [&](std::map<QString, QStringList>& s) {
        for (const QString& t : inDerKopie)
            if (kopie.count(t) && s[t] != kopie[t])
                return false;
        return true;
    };
    // The first opening after the kill finds the whole copy in place.
    EXPECT_TRUE(ganzeKopie(stand[0]));
    EXPECT_TRUE(ganzeKopie(stand.back()));
    EXPECT_EQ(nachher, gebucht);
}

// A subscriber killed while it writes the received files into its Backup folder: the next run
// opens the client as it was, without any of the copy, takes the copy from the message that came
// back and the voucher after it, and ends with the publisher's rows.
TEST_F(ReplikationZweiInstallationen, ASubscriberKilledWhileItWritesTheFullCopyOpensAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(erstkopieHerausgeberLaeuft(QStringLiteral("erstkopieschreiben")));
    const QString kopf = TBaseJournalHeader().GetTableName();
    warteschlangeGefuellt();
    // The subscriber's installation in a child that this test kills as the first file of the copy
    // appears; its own crash point is one no commit passes.
    const QString kindAusgabe = tmp.file(QStringLiteral("abonnent.txt"));
    QProcess abonnent;
    QProcessEnvironment env = programmtest::KindUmgebung();
    env.insert(QStringLiteral("QK_REPL_QUEUE"), queue);
    env.insert(QStringLiteral("QK_REPL_KILL_AUSGABE"), kindAusgabe);
    env.insert(QStringLiteral("QK_REPL_KILL_PUNKT"), QStringLiteral("keiner"));
    env.insert(QStringLiteral("QK_REPL_KILL_IN_KOPIEN"), QStringLiteral("0"));
    abonnent.setProcessEnvironment(env);
    abonnent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    abonnent.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=ReplikationZweiInstallationen.ChildSubscribesUntilKilledAtTheCommit")});
    QStringList zeilen;
    // What the Backup folder held as the client opened: the copy's first file changes it.
    QStringList zuvor;
    bool getoetet = false;
    QElapsedTimer uhr;
    uhr.start();
    while (!getoetet && uhr.elapsed() < 180000 && abonnent.state() != QProcess::NotRunning) {
        if (zeilen.size() != 2) {
            QFile a(kindAusgabe);
            if (a.open(QIODevice::ReadOnly))
                zeilen = QString::fromUtf8(a.readAll()).split(u'\n');
            if (zeilen.size() == 2)
                zuvor = QDir(zeilen[1] + QStringLiteral("Backup")).entryList(QDir::Files);
            continue;
        }
        const QStringList jetzt = QDir(zeilen[1] + QStringLiteral("Backup")).entryList(QDir::Files);
        if (!jetzt.isEmpty() && jetzt != zuvor) {
            abonnent.kill();
            getoetet = true;
        }
        QThread::msleep(1);
    }
    abonnent.waitForFinished(10000);
    ASSERT_TRUE(getoetet) << "the child wrote no file of the copy";
    ASSERT_EQ(zeilen.size(), 2);
    const auto weg = qScopeGuard([&] { QDir(zeilen[0]).removeRecursively(); });
    {
        TDBState state(zeilen[1]);
        state.Read();
        EXPECT_TRUE(state.complete()) << "killed before the copy's files were marked";
    }
    installationUebernehmen(zeilen[0]);

    QString ordner;
    QStringList nachher;
    std::vector<std::map<QString, QStringList>> stand = abonnierenMitStaenden(ordner, nachher);
    ASSERT_EQ(stand.size(), 2u) << "the client opened again after the copy";
    EXPECT_TRUE(stand[0][kopf].isEmpty()) << "none of the copy before it was taken whole";
    for (const QString& t : inDerKopie)
        if (kopie.count(t))
            EXPECT_EQ(stand[1][t], kopie[t]) << t.toStdString();
    EXPECT_EQ(nachher, gebucht);
}

INSTANTIATE_TEST_SUITE_P(Punkte, ReplikationAbonnentKill,
                         ::testing::Values(TKillPunkt {"commit.logged", 0}, TKillPunkt {"commit.partial", 0},
                                           TKillPunkt {"commit.logged", 2}, TKillPunkt {"commit.logged", 40}));

} // namespace
