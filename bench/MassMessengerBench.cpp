// The mass mailing on a client of N addresses with two contact persons each (default 20,000;
// QK_BENCH_MASSENADRESSEN="5000" runs other sizes), every tenth a customer, every twentieth with
// an own output:
// - loading the addressees of a run (addresses, contact persons, outputs, customers and vendors
//   into the addressee entries) against one read of the same records;
// - grouping 5,000 messages into print jobs (printer letters on four printers, e-mails and files
//   of their own) against one pass over the messages reading what the grouping compares.

#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/messenger/MassMessenger.h"
#include "app/messenger/MassMessengerDruck.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/ListenIDs.h"

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <memory>
#include <set>

namespace {

// Tops a test client up to the wanted number of addresses, then times two stages of the mass
// mailing, each beside a bare baseline, and prints the quotients. The two database benchmarks call
// mandantFuellen first; the two grouping benchmarks build their messages in memory through
// Nachrichten and do not call it. Optionen, Klasse and Anbieter are the smallest implementations
// with which the messenger can hold messages. main must set g_db before a benchmark runs, and it
// looks the results up by the exact names under which they were registered.
constexpr int16_t kListe = 111;

// Constant answers: each message reports the same recipient and an empty group, so the custom
// options make no difference between messages.
class Optionen : public TMassMessageCustomOptions {
public:
    using TMassMessageCustomOptions::TMassMessageCustomOptions;
    QString GetcoEmpfaengerID() override { return QStringLiteral("1"); }
    QString GetcoGruppenID() override { return QString(); }
    QString GetDruckDokumentname() override { return QString(); }
    QString GetValue(int) override { return QString(); }
    void SetValue(int, const QString&) override { }
    void ResetToDefault(bool) override { }
};

class Klasse : public TMassMessageCustomOptionsClass {
public:
    std::unique_ptr<TMassMessageCustomOptions> Create(TMassMessage* m) const override { return std::make_unique<Optionen>(m); }
    int GetCount() const override { return 0; }
    QString GetHeaderText(int) const override { return QString(); }
    int GetHeaderWidth(int) const override { return 0; }
    TfrmMassMessengerCustomOptionsFrame* CreateFrame(QWidget*) const override { return nullptr; }
};

class Anbieter : public TMassMessageDataProvider {
public:
    const TMassMessageCustomOptionsClass& GetCustomOptionsClass() override
    {
        // Returned by reference, so it has to outlive the call. One shared instance is enough
        // because Klasse holds no state.
        static const Klasse k;
        return k;
    }
    QString GetFormCaption() override { return QStringLiteral("Mahnung"); }
    // Empty because Nachrichten adds the messages to the messenger itself.
    void LoadMessages() override { }
    std::unique_ptr<TMassMessengerDruckCustomPrintOptions> CreateCustomPrintOptions(TMassMessengerDruck*) override
    {
        return std::make_unique<TMassMessengerDruckCustomPrintOptions>();
    }
};

std::unique_ptr<qktest::MandantTestDb> g_db;
// Addresses already in the client. mandantFuellen raises it and does not lower it.
int g_adressen = 0;

// Adds just what is missing: after 5,000 addresses a call with 20,000 inserts numbers 5,000 to
// 19,999. A smaller size leaves the larger client in place, and the exact count in
// BM_EmpfaengerLaden would then fail, so sizes have to run in ascending order.
void mandantFuellen(int n)
{
    if (n <= g_adressen)
        return;
    int32_t medium = 0;
    RunInTransaction([&] {
        TBaseAusgabemedium m;
        m.Init();
        m.fCode = 1;
        m.SBezeichnung(QStringLiteral("Drucker"));
        m.GetPB()->Insert();
        // Taken after the insert and kept outside the lambda, because the outputs in the later
        // transactions refer to it.
        medium = m.fID;
    });
    // One transaction per 2,000 addresses keeps each of them bounded. The second test in the inner
    // loop cuts the last batch: 5,000 addresses give batches of 2,000, 2,000 and 1,000.
    for (int start = g_adressen; start < n; start += 2000)
        RunInTransaction([&] {
            for (int i = start; i < start + 2000 && i < n; ++i) {
                TBaseAdresse a;
                a.Init();
                a.SNummer(QString::number(100000 + i));
                a.SFirmenname_1(QStringLiteral("Firma %1").arg(i));
                a.SE_Mail(i % 3 == 0 ? QStringLiteral("a%1@firma.at").arg(i) : QString());
                // The address goes in before its dependants, which all store a.fID.
                a.GetPB()->Insert();
                for (int k = 1; k <= 2; ++k) {
                    TBaseAnsprechpartner p;
                    p.Init();
                    p.fAdresse_ID = a.fID;
                    p.fCode = k;
                    p.SNachname(QStringLiteral("Kontakt %1").arg(k));
                    p.GetPB()->Insert();
                }
                if (i % 10 == 0) {
                    TBaseKunde ku;
                    ku.Init();
                    ku.fAdresse_ID = a.fID;
                    ku.SKtonr(QString::number(200000 + i));
                    ku.GetPB()->Insert();
                }
                // Every twentieth address is also a tenth, so one with its own output is a
                // customer as well: address 40 gets both, address 30 only the customer record.
                if (i % 20 == 0) {
                    TBaseAusgabe o;
                    o.Init();
                    o.fListen_ID = kListe;
                    o.fAdresse_ID = a.fID;
                    o.fAusgabemedium_ID = medium;
                    o.fAusgabemedium_Code = 1;
                    o.GetPB()->Insert();
                }
            }
        });
    g_adressen = n;
}

// Walks all records of one type until the status is no longer 0. Testing fID makes the loop read a
// field of each record.
template <class R>
int64_t allesLesen()
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    int64_t n = 0;
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        n += r.fID != 0 ? 1 : 0;
    return n;
}

void BM_EinLesen(benchmark::State& state)
{
    mandantFuellen(int(state.range(0)));
    for (auto _ : state) {
        // For 20,000 addresses mandantFuellen has written 20,000 addresses, 40,000 contact persons
        // and 1,000 outputs; the loop below adds 2,000 customers.
        int64_t n = allesLesen<TBaseAdresse>() + allesLesen<TBaseAnsprechpartner>() + allesLesen<TBaseAusgabe>();
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            ++n;
        // mandantFuellen writes no vendors. The read stays in because the loading it is compared
        // with covers them too.
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

void BM_EmpfaengerLaden(benchmark::State& state)
{
    mandantFuellen(int(state.range(0)));
    for (auto _ : state) {
        // A new manager in each iteration, so that no entries held by the previous one shorten the
        // load.
        TMMAusgabeMgr mgr;
        mgr.LoadTree();
        mgr.LoadEmpfaenger();
        // One entry for the address and one for each of its two contact persons: 20,000 addresses
        // give 60,000. Customers and outputs add no entries of their own.
        if (mgr.Empfaenger().Count() != 3 * state.range(0))
            state.SkipWithError("wrong number of addressees");
        benchmark::DoNotOptimize(mgr.Empfaenger().Count());
    }
}

// 5,000 messages: letters on four printers, every third an e-mail, every tenth a file.
struct Nachrichten {
    Nachrichten()
    {
        mm.SetDataProvider(std::make_unique<Anbieter>());
        mm.Basis_ListenID = kListe;
        for (int i = 0; i < 5000; ++i) {
            auto m = std::make_unique<TMassMessage>(&mm.Messages());
            TAusgabe a;
            a.Init();
            // The file test comes first, so message 30 is a file although 3 divides it as well.
            // This gives 500 files, 1,500 e-mails and 3,000 letters.
            a.SDruckmedium_Nr(i % 10 == 0 ? dmDatei : (i % 3 == 0 ? dmEMail : dmDrucker));
            m->SetAusgabe(&a);
            // Set on e-mails and files too, where the baseline does not read it. The letters still
            // fall on all four printers, for example messages 4, 1, 2 and 7.
            m->FormularDrucker = QStringLiteral("ipp://127.0.0.1/drucker%1").arg(i % 4);
            // Has to happen before the move below, which leaves m empty.
            m->SetCustomOptions(std::make_unique<Optionen>(m.get()));
            mm.Messages().Add(std::move(m));
        }
    }
    TMassMessenger mm;
};

void BM_EinDurchgang(benchmark::State& state)
{
    // Built outside the timed loop, so only the pass itself is measured.
    Nachrichten n;
    const auto alle = n.mm.Messages().Alle();
    for (auto _ : state) {
        // Letters with the same form and printer fall together in the set, while every other
        // message counts as a job of its own.
        std::set<std::pair<int, QString>> gruppen;
        int einzeln = 0;
        for (TMassMessage* m : alle) {
            const TDruckmedium art = m->Ausgabe()->LDruckmedium_Nr();
            if (art == dmDrucker)
                gruppen.insert({m->Formular_ID(), m->FormularDrucker});
            else
                ++einzeln;
        }
        benchmark::DoNotOptimize(einzeln + int(gruppen.size()));
    }
}

void BM_Gruppieren(benchmark::State& state)
{
    Nachrichten n;
    const auto alle = n.mm.Messages().Alle();
    for (auto _ : state) {
        // The previous iteration left every message marked as done. Without this reset the next
        // one would find nothing to group. The reset is part of the measured time.
        for (TMassMessage* m : alle)
            m->Erledigt = false;
        TMassMessengerDruck d(&n.mm);
        int jobs = 0;
        for (;;) {
            // Each call gets the full list again and gathers one job. Marking that job's messages
            // as done is what lets the next call move on, and an empty job ends the loop.
            d.SammleJob(alle);
            if (d.MessagesToPrint().empty())
                break;
            for (TMassMessage* m : d.MessagesToPrint())
                m->Erledigt = true;
            ++jobs;
        }
        benchmark::DoNotOptimize(jobs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the test database is created.
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_db = std::make_unique<qktest::MandantTestDb>();
    MassMessageListenRegistrieren();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_MASSENADRESSEN", {20000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_EinLesen", BM_EinLesen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_EmpfaengerLaden", BM_EmpfaengerLaden)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    // Registered without an argument, so the result is named just BM_EinDurchgang/real_time, as
    // the lookup below expects.
    benchmark::RegisterBenchmark("BM_EinDurchgang", BM_EinDurchgang)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Gruppieren", BM_Gruppieren)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string text = std::to_string(n);
        // The name is put together as the benchmark library does it: function, argument, then
        // real_time because of UseRealTime, for example BM_EinLesen/20000/real_time.
        reporter.PrintRatio("BM_EmpfaengerLaden/" + text + "/real_time", "BM_EinLesen/" + text + "/real_time",
                            ("loading the addressees / one read of the records, N=" + text).c_str());
    }
    reporter.PrintRatio("BM_Gruppieren/real_time", "BM_EinDurchgang/real_time",
                        "grouping 5,000 messages into jobs / one pass over them");
    std::fflush(stdout);
    // Undone in reverse order of the setup: first the lists, then the database.
    MassMessageListenEntfernen();
    g_db.reset();
    benchmark::Shutdown();
    return 0;
}
