// The replication roles over a queue in a PostgreSQL server of the benchmark's own, N
// transaction files of one 264-byte row each:
// - the publisher shipping the files of a Rep folder to its subscriber, against reading the same
//   files with one queue insert each (each insert committed alone, and all in one commit);
// - the subscriber applying what the publisher sent, against the same row inserts written one
//   engine transaction each.
//
// N defaults to 10,000; QK_BENCH_TRANSAKTIONEN="1000" runs other sizes (a quick check).

#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/DReplicationKl.h"
#include "plugins/mirrax/core/RepQueue.h"
#include "plugins/mirrax/core/RepRoles.h"
#include "plugins/mirrax/core/RepStore.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DReplicationBase.h"
#include "engine/tests/TestServer.h"
#include "platform/SettingsStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct RbLauf {
    QTemporaryDir tmp;
    QString conninfo;
    QString herausgeber; // the publisher's client folder
    std::vector<QString> dateien;
    int n = 0;
};
std::unique_ptr<RbLauf> g_rb;

QString rbOrdner(const char* name)
{
    const QString d = g_rb->tmp.filePath(QString::fromLatin1(name)) + u'/';
    QDir().mkpath(d);
    return d;
}

// The row of transaction i: a subscriber entry with its own ID and queue text.
QByteArray rbZeile(int i)
{
    DReplicationBase::TBaseSubscriber s;
    s.Init();
    s.fID = i;
    s.SRep_Queue(QStringLiteral("host=/run/postgresql dbname=filiale queue=abonnent%1").arg(i));
    return QByteArray(reinterpret_cast<const char*>(s.GetDataPtr()), s.GetSize());
}

// The publisher's Rep folder with its one subscriber and n finished transaction files, each the
// insert of one row, written as a recording client writes them.
void rbVorbereiten(int n)
{
    g_rb = std::make_unique<RbLauf>();
    g_rb->n = n;
    TSettingsStore::SetFolder(g_rb->tmp.filePath(QStringLiteral("settings")));
    enginetest::TestServer& server = enginetest::TestServer::get();
    if (!server.ok())
        throw std::runtime_error(server.error());
    g_rb->conninfo = QString::fromStdString(server.newDatabase());
    g_rb->herausgeber = rbOrdner("herausgeber");
    DReplication::OpenDB(DReplication::RepFolder(g_rb->herausgeber));
    {
        DReplicationKl::TSubscriber s;
        s.Init();
        s.SRep_Queue(g_rb->conninfo + QStringLiteral(" queue=abonnent"));
        BeginTransaction();
        s.GetPB()->Insert();
        EndTransaction();
    }
    {
        TRepStore store;
        TDictionary* dict = DReplicationBase::dbReplication;
        const int16_t tabelle = dict->GetTable(QStringLiteral("Subscriber"))->fId;
        for (int i = 1; i <= n; ++i) {
            BeginTransaction();
            store.NewTransaction(int16_t(DReplication::Build), false, ckTransaction);
            store.WriteChange(dict->fName, tabelle, 0, rbZeile(1000 + i));
            g_rb->dateien.push_back(store.MakeFilepath(true));
            store.Commit();
            EndTransaction();
        }
    }
    DReplication::CloseDB();
}

// Reading every file with one queue insert each: committed one by one, or all in one commit.
void rbLesenUndEinfuegen(benchmark::State& state, bool einzeln)
{
    TRepQueue q(g_rb->conninfo + (einzeln ? QStringLiteral(" queue=basis1") : QStringLiteral(" queue=basisN")));
    for (auto _ : state) {
        if (!einzeln)
            q.Begin();
        int32_t zaehler = 0;
        for (const QString& pfad : g_rb->dateien) {
            QFile f(pfad);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("missing transaction file");
            QByteArray body;
            RepMessage::AppendEntry(body, ++zaehler, f.readAll());
            if (einzeln)
                q.Begin();
            q.Send(RepMessage::Label(zaehler, zaehler, zaehler), zaehler, body);
            if (einzeln)
                q.Commit();
        }
        if (!einzeln)
            q.Commit();
    }
}

void BM_LesenUndEinfuegenEinzeln(benchmark::State& state) { rbLesenUndEinfuegen(state, true); }
void BM_LesenUndEinfuegenZusammen(benchmark::State& state) { rbLesenUndEinfuegen(state, false); }

// The publisher until its subscriber has been sent the last transaction.
void BM_Herausgeber(benchmark::State& state)
{
    for (auto _ : state) {
        TReplicationPublisher pub(g_rb->herausgeber);
        pub.fTimeOut = 0;
        int64_t gesehen = 0;
        pub.Terminated = [&] {
            if (pub.Sent() == gesehen)
                return false;
            gesehen = pub.Sent();
            DReplicationKl::TSubscriberProgress p;
            p.GetPB()->SetStatusFilter({9});
            p.GetPB()->First();
            return p.GetPB()->status() == 0 && p.fSent_Transaction_ID >= g_rb->n;
        };
        pub.Process();
        state.counters["Nachrichten"] = double(pub.Sent());
    }
}

// The same rows inserted into a fresh replication database, one engine transaction each.
void BM_EinzelTransaktionen(benchmark::State& state)
{
    DReplication::OpenDB(DReplication::RepFolder(rbOrdner("basis")));
    for (auto _ : state) {
        DReplicationBase::TBaseSubscriber s;
        for (int i = 1; i <= g_rb->n; ++i) {
            const QByteArray z = rbZeile(1000 + i);
            std::memcpy(s.GetDataPtr(), z.constData(), size_t(z.size()));
            BeginTransaction();
            s.GetPB()->Insert();
            EndTransaction();
        }
    }
    DReplication::CloseDB();
}

// The subscriber applying everything the publisher sent into its own replication database.
void BM_Abonnent(benchmark::State& state)
{
    const QString name = g_rb->conninfo + QStringLiteral(" queue=abonnent");
    DReplication::OpenDB(DReplication::RepFolder(rbOrdner("abonnent")));
    for (auto _ : state) {
        TRepQueue zaehler(name);
        TReplicationSubscriber sub(DReplicationBase::dbReplication, name, QString(), nullptr);
        sub.FTimeOut = 100;
        sub.Terminated = [&] { return zaehler.Count() == 0; };
        sub.Process();
        if (sub.Failures() != 0)
            throw std::runtime_error("the subscriber could not apply every row");
    }
    DReplicationBase::TBaseSubscriber s;
    s.GetPB()->SetStatusFilter({9});
    int zeilen = 0;
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        ++zeilen;
    DReplication::CloseDB();
    if (zeilen != g_rb->n)
        throw std::runtime_error("the subscriber's table does not hold every row");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    InitializeDataModelUnits();
    const int n = BenchGroessen("QK_BENCH_TRANSAKTIONEN", {10000}).front();
    rbVorbereiten(n);
    // In this order: the subscriber applies what the publisher sent.
    for (auto [name, fn] : {std::pair {"BM_LesenUndEinfuegenEinzeln", &BM_LesenUndEinfuegenEinzeln},
                            std::pair {"BM_LesenUndEinfuegenZusammen", &BM_LesenUndEinfuegenZusammen},
                            std::pair {"BM_Herausgeber", &BM_Herausgeber},
                            std::pair {"BM_EinzelTransaktionen", &BM_EinzelTransaktionen},
                            std::pair {"BM_Abonnent", &BM_Abonnent}})
        benchmark::RegisterBenchmark(name, fn)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string text = ", N=" + std::to_string(n);
    reporter.PrintRatio("BM_Herausgeber/iterations:1/real_time", "BM_LesenUndEinfuegenEinzeln/iterations:1/real_time",
                        ("publisher shipping / reading the files with one committed queue insert each" + text).c_str());
    reporter.PrintRatio("BM_Herausgeber/iterations:1/real_time", "BM_LesenUndEinfuegenZusammen/iterations:1/real_time",
                        ("publisher shipping / reading the files with one queue insert each, one commit" + text).c_str());
    reporter.PrintRatio("BM_Abonnent/iterations:1/real_time", "BM_EinzelTransaktionen/iterations:1/real_time",
                        ("subscriber applying / the same inserts one transaction each" + text).c_str());
    g_rb.reset();
    FinalizeDataModelUnits();
    benchmark::Shutdown();
    return 0;
}
