// The collective-account check of personal movements on a book of N customer invoices (the
// customer's movement, its companion on the area's collective account, the revenue), one in 100
// companions left on another collective account and one in 97 a cent off, written with the bare
// layouts: the check against a bare walk of the same headers and their movements, at two sizes.
//
// Sizes default to 10,000 and 100,000; QK_BENCH_PERSONENKONTEN="2000,20000" runs others. Prints
// check/walk at each size for the call of the conversion's third pass (collective account from the
// year balances) and for the converters' call (from the customer's area), and the repairs the
// first run made, which the set-up checks against the damage it planted.

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/journalcheck/Personensammelkonten.h"
#include "datamodel/core/DMandantCustomKL.h"
#include "datamodel/records/DMandantKlSaldo.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kKunden = 500;

struct TBuch {
    explicit TBuch(int n)
    {
        qktest::MandantTestDb::OeffneKopie(tmp.path() + QStringLiteral("/Mandant/"));
        buch = std::make_unique<PbBuch>();
        const int32_t sammelSK = BenchSachkonto("2000");
        sammel = BenchKontoVon(sammelSK);
        falsch = BenchKontoVon(BenchSachkonto("2001"));
        erloes = BenchKontoVon(BenchSachkonto("4000", saAufwand));
        RunInTransaction([&] {
            TBaseBereich b;
            b.Init();
            b.fCode = 1;
            b.fFuer_Kunde = true;
            b.fSammelkonto_ID = sammelSK;
            BenchEinfuegen(b);
            for (int i = 0; i < kKunden; ++i) {
                const QString nr = QString::number(20000 + i);
                TBaseAdresse a;
                a.Init();
                a.SNummer(nr);
                BenchEinfuegen(a);
                TBaseKunde k;
                k.Init();
                k.fAdresse_ID = a.fID;
                k.fBereich_ID = b.fID;
                k.SKtonr(nr);
                BenchEinfuegen(k);
                TKonto konto;
                konto.Init();
                konto.SKtonr(nr);
                konto.SKontoart_Nr(kaKundenkonto);
                konto.fKunde_Adresse_ID = a.fID;
                BenchEinfuegen(konto);
                kunden.push_back(konto.fID);
                // the year balance naming the customer's collective account
                TBaseSaldoJahr s;
                s.Init();
                s.fBuchungsjahr_ID = buch->jahr;
                s.fKonto_ID = konto.fID;
                s.fPers_EBKonto_ID = sammelSK;
                s.fEB_Automatisch = true;
                s.fWaehrung_1_ID = buch->eur;
                s.SWaehrung_Auto_Nr(aeNicht);
                BenchEinfuegen(s);
            }
        });
        for (int beleg = 0; beleg < n; beleg += 1000)
            RunInTransaction([&] {
                for (int i = beleg; i < beleg + 1000 && i < n; ++i)
                    rechnung(i);
            });
    }
    ~TBuch()
    {
        buch.reset();
        AbortAnyTransaction();
        DMandantCustomKL::DoneCustomKL();
        delete dbMandant;
        dbMandant = nullptr;
    }

    static bool kontoFalsch(int i) { return i % 100 == 7; }
    static bool betragFalsch(int i) { return i % 97 == 3; }

    // Invoice i: the customer debited, its companion on the collective account, the revenue.
    void rechnung(int i)
    {
        const TDateTime d = buch->datum(i);
        TBaseJournalHeader kopf;
        kopf.Init();
        kopf.SJournalart_Nr(jaFibu);
        kopf.fBelegart_ID = buch->belegart;
        kopf.fBuchungsjahr_ID = buch->jahr;
        kopf.SBelegdatum(d);
        BenchEinfuegen(kopf);
        TBaseJournalZeile zeile;
        zeile.Init();
        zeile.fJouHead_ID = kopf.fID;
        zeile.fBuchungsjahr_ID = buch->jahr;
        zeile.fhauptZeileSort = 1;
        zeile.finSplitt_Nummer = 1;
        BenchEinfuegen(zeile);
        const Currency betrag(1 + i % 500);
        const int32_t kunde = kunden[size_t(i) % kunden.size()];
        const struct {
            int32_t konto;
            TKontoart art;
            bool soll;
            TBuchtyp typ;
            Currency betrag;
        } seiten[] = {
            {kunde, kaKundenkonto, true, btHaupt, betrag},
            {kontoFalsch(i) ? falsch : sammel, kaSachkonto, true, btPersonen,
             betragFalsch(i) ? betrag + Currency::FromString(QStringLiteral("0.01")) : betrag},
            {erloes, kaSachkonto, false, btHaupt, betrag},
        };
        for (const auto& s : seiten) {
            TBaseKontoBewegung b;
            b.Init();
            b.fJouHead_ID = kopf.fID;
            b.fJouZeile_ID = zeile.fID;
            b.fBuchungsjahr_ID = buch->jahr;
            b.fKonto_ID = s.konto;
            b.SKontoart_Nr(s.art);
            b.fSollbuchung = s.soll;
            b.SBuchungstyp_Nr(s.typ);
            b.SBetragstyp_Nr(btNetto);
            b.fWaehrung_1_ID = buch->eur;
            b.SWaehrung_Auto_Nr(aeNicht);
            b.SBelegdatum(d);
            b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = s.betrag;
            BenchEinfuegen(b);
        }
    }

    // The companions as they stand: on the wrong account, with another amount than their customer.
    std::pair<int, int> schaeden() const
    {
        int konto = 0, betrag = 0;
        std::map<int32_t, Currency> kundeJeZeile;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.LBuchungstyp_Nr() == btHaupt && b.LKontoart_Nr() == kaKundenkonto)
                kundeJeZeile[b.fJouZeile_ID] = Currency(b.fNetto_KB);
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.LBuchungstyp_Nr() == btPersonen) {
                konto += b.fKonto_ID != sammel;
                betrag += Currency(b.fNetto_KB) != kundeJeZeile[b.fJouZeile_ID];
            }
        return {konto, betrag};
    }

    QTemporaryDir tmp;
    std::unique_ptr<PbBuch> buch;
    int32_t sammel = 0, falsch = 0, erloes = 0;
    std::vector<int32_t> kunden;
};

std::unique_ptr<TBuch> g_buch;
int g_groesse = -1;

std::unique_ptr<TBaseBuchungsjahr> jahr()
{
    auto bj = std::make_unique<TBaseBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4});
    bj->SetKeyID(g_buch->buch->jahr);
    bj->GetPB()->Curr();
    return bj;
}

TBuch& buchMit(int n)
{
    if (g_groesse == n)
        return *g_buch;
    g_buch.reset();
    g_buch = std::make_unique<TBuch>(n);
    g_groesse = n;
    // The first run repairs what was planted; the timed runs see the repaired book.
    int geplantKonto = 0, geplantBetrag = 0;
    for (int i = 0; i < n; ++i) {
        geplantKonto += TBuch::kontoFalsch(i);
        geplantBetrag += TBuch::betragFalsch(i);
    }
    const auto vorher = g_buch->schaeden();
    if (vorher != std::make_pair(geplantKonto, geplantBetrag))
        throw std::runtime_error("the book does not hold the damage planted");
    DMandantConvert::PersonensammelkontenPruefen(*jahr(), false, nullptr, true);
    const auto nachher = g_buch->schaeden();
    std::printf("at %d: %d companions on the wrong account, %d with another amount; after the first run %d and %d\n", n,
                vorher.first, vorher.second, nachher.first, nachher.second);
    if (nachher != std::make_pair(0, 0))
        throw std::runtime_error("the check left damage behind");
    return *g_buch;
}

// Every financial-journal header from the year's first day, and its movements over the header key.
int64_t rohlauf()
{
    int64_t n = 0;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyJournalartBelegdatum(jaFibu, TDateTime::EncodeDate(kPbJahr, 1, 1));
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu; h.GetPB()->Next()) {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRJournal_Header(int32_t(h.fID));
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == h.fID; b.GetPB()->Next())
            ++n;
    }
    return n;
}

void BM_Rohlauf(benchmark::State& state)
{
    buchMit(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rohlauf());
}

// The third pass's call: from the year on, collective accounts from the year balances.
void BM_Drittdurchlauf(benchmark::State& state)
{
    buchMit(int(state.range(0)));
    for (auto _ : state) {
        DMandantConvert::PersonensammelkontenPruefen(*jahr(), false, nullptr, true);
    }
}

// The converters' call: that year only, collective accounts from the customers' areas, then the
// personal opening-balance accounts and every opening balance again.
void BM_Konverter(benchmark::State& state)
{
    buchMit(int(state.range(0)));
    for (auto _ : state) {
        const auto bj = jahr();
        DMandantConvert::PersonensammelkontenPruefen(*bj, false, bj.get(), false);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_PERSONENKONTEN", {10000, 100000});
    for (const int n : groessen) {
        benchmark::RegisterBenchmark("BM_Rohlauf", BM_Rohlauf)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_Drittdurchlauf", BM_Drittdurchlauf)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_Konverter", BM_Konverter)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const int n : groessen) {
        const std::string walk = "BM_Rohlauf/" + std::to_string(n) + "/min_time:1.000/real_time";
        reporter.PrintRatio("BM_Drittdurchlauf/" + std::to_string(n) + "/min_time:1.000/real_time", walk,
                            ("third-pass check / bare walk at " + std::to_string(n)).c_str());
        reporter.PrintRatio("BM_Konverter/" + std::to_string(n) + "/min_time:1.000/real_time", walk,
                            ("converters' check with opening balances / bare walk at " + std::to_string(n)).c_str());
    }
    g_buch.reset();
    benchmark::Shutdown();
    return 0;
}
