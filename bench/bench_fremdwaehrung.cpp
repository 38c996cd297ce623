// The foreign-currency valuation per item against one exchange-difference posting. The book holds
// N dollar items of one customer (1,000 USD booked at 900.00 each); the valuation reads each
// item's sums at the key date, values it at the key-date rate and posts its difference. The
// baseline posts the same difference for each item directly through the same posting routine.
// Both build their own book outside the timing; the ratio is valuation / postings.
//
// N defaults to 2,000; QK_BENCH_POSTEN="500" runs other sizes.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"
#include "app/yearendtools/Fremdwaehrungsbewertung.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtWidgets/QApplication>

#include "bench/BenchRatio.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The book, the item dates, the dated rate and the posting date share this year; the valuation
// finds the rate of 31 December because both use the same constant.
constexpr int kFwJahr = 2024;

class FwBuch {
public:
    explicit FwBuch(int posten)
    {
        // Both accounts are made first because BenchMandantAnlegen takes their IDs.
        const int32_t eb = BenchSachkonto("9800"), guv = BenchSachkonto("9890");
        BenchMandantAnlegen(quelle, kFwJahr, eb, guv);
        TWaehrung w;
        w.Init();
        w.fCode = 840;
        w.SBezeichnung(QStringLiteral("USD"));
        // This rate differs on purpose from the dated one below. At 1.25 dollars to the euro 1,000
        // USD are worth 800.00 against the booked 900.00, which gives the -100 that the baseline
        // posts.
        w.fAnkaufskurs = w.fVerkaufskurs = 1.1;
        w.SFaktor_Nr(wfEins);
        BenchEinfuegen(w);
        usd = w.fID;
        TBaseWaehrungKurs k;
        k.Init();
        k.fWaehrung_ID = usd;
        k.SAb_Datum(TDateTime::EncodeDate(kFwJahr, 12, 31));
        k.SFaktor_Nr(wfEins);
        k.fAnkaufskurs = k.fVerkaufskurs = 1.25;
        BenchEinfuegen(k);
        const int32_t sammel = BenchSachkonto("2000");
        const int32_t kursdiff = BenchSachkonto("7800");
        TBaseBereich b;
        b.Init();
        b.fCode = 1;
        b.fFuer_Kunde = true;
        b.fSammelkonto_ID = sammel;
        // The area names the account for exchange differences, and the customer account is created
        // with this area's ID. Both ledger accounts and the area must therefore exist before the
        // customer does.
        b.fKursdiffkonto_ID = kursdiff;
        BenchEinfuegen(b);
        konto = BenchKundenkonto(QStringLiteral("20001"), b.fID, QStringLiteral("A1"), QStringLiteral("Dollar Inc."));
        TKonto kto;
        kto.SetKeyKonto_ID(konto);
        kto.GetPB()->Curr();
        // The items take their account data from kto, so a failed read must stop the build here
        // and not surface later as wrong items.
        if (kto.GetPB()->status() != 0)
            throw std::runtime_error("customer account not read back");
        TBaseBelegart art;
        art.Init();
        art.fCode = 9;
        art.SBezeichnung(QStringLiteral("FW"));
        BenchEinfuegen(art);
        belegart = art.fID;
        for (int i = 0; i < posten; i += 500)
            RunInTransaction([&] {
                for (int j = i; j < i + 500 && j < posten; ++j) {
                    TOPHeader o;
                    o.Init();
                    o.SKonto(&kto);
                    o.SOP_Nummer(QStringLiteral("R%1").arg(j));
                    o.SOP_Datum(TDateTime::EncodeDate(kFwJahr, 1 + j % 12, 1 + j % 28));
                    o.fWaehrung_ID = usd;
                    BenchEinfuegen(o);
                    TOPBewegung m;
                    m.Init();
                    m.fOPHeader_ID = o.fID;
                    m.fWaehrung_1_ID = usd;
                    m.SWaehrung_Auto_Nr(aeNicht);
                    m.fBetrag = m.fBetrag_Euro = Currency(900);
                    m.fBetrag_Fremd = Currency(1000);
                    m.SBuchvorgang_Nr(bvOhneZahlung);
                    m.SOP_Bearbeitung_Nr(opBildung);
                    m.SZahlungsstatus_Nr(zsGebucht);
                    m.SBelegdatum(o.LOP_Datum());
                    m.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
                    BenchEinfuegen(m);
                    // Header IDs in the order of insertion; the baseline walks this list, while
                    // the valuation finds the items by itself.
                    ids.push_back(o.fID);
                }
            });
    }
    ~FwBuch() { BenchMandantFreigeben(); }

    // Both benchmarks set up their manager here, so they post with the same voucher type, number
    // and date, and the ratio compares equal postings.
    void einrichten(TFremdwaehrungsbewertungMgr& mgr) const
    {
        TBaseBelegart art;
        art.GetPB()->SetStatusFilter({4, 9});
        art.SetKeyID(belegart);
        art.GetPB()->Curr();
        mgr.SBelegart(&art);
        mgr.Belegnummer = QStringLiteral("FW");
        mgr.Belegdatum = TDateTime::EncodeDate(kFwJahr, 12, 31);
    }

    TBenchEuroQuelle quelle;
    int32_t usd = 0, konto = 0, belegart = 0;
    std::vector<int32_t> ids;
};

struct FwLauf {
    explicit FwLauf(int n) : buch(n) { }
    // Declared before buch, so the database is built first and destroyed last.
    qktest::MandantTestDb db;
    FwBuch buch;
};

void BM_Bewertung(benchmark::State& state)
{
    // The book is built before the timed loop and belongs to this run alone, because the valuation
    // changes it. lauf is declared before mgr, so the manager is destroyed while the database
    // still exists.
    auto lauf = std::make_unique<FwLauf>(int(state.range(0)));
    TFremdwaehrungsbewertungMgr mgr;
    lauf->buch.einrichten(mgr);
    for (auto _ : state)
        mgr.Start();
    // The dated rate gives every item a difference, so the number of postings must equal the
    // number of items. An item left out would make the valuation look faster than it is.
    if (mgr.Buchungen() != state.range(0))
        state.SkipWithError("the valuation did not post every item");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Kursdifferenzbuchungen(benchmark::State& state)
{
    auto lauf = std::make_unique<FwLauf>(int(state.range(0)));
    TFremdwaehrungsbewertungMgr mgr;
    lauf->buch.einrichten(mgr);
    TKonto konto;
    konto.GetPB()->SetStatusFilter({4, 9});
    konto.SetKeyKonto_ID(lauf->buch.konto);
    konto.GetPB()->Curr();
    // d is given the address of this object, so it is a named local that lives as long as the loop
    // and not a temporary.
    const TWaehrungDaten usd = WehForBetragRec(lauf->buch.usd)->Daten();
    const TbetragRec d(&usd, Currency(-100), Currency(-100), Currency(), aeNicht);
    for (auto _ : state)
        for (const int32_t id : lauf->buch.ids) {
            // Reading the header is part of the baseline's time; the account is read once, before
            // the loop.
            TOPHeader op;
            op.GetPB()->SetStatusFilter({4, 9});
            op.SetKeyID(id);
            op.GetPB()->Curr();
            mgr.Buchen(d, mgr.Belegdatum, konto, &op);
        }
    if (mgr.Buchungen() != state.range(0))
        state.SkipWithError("not every posting was written");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    OPAusgleichRegistrieren();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_POSTEN", {2000});
    for (int n : groessen) {
        // One iteration each, because both benchmarks write into their book and a second pass
        // would not meet the same state. The count also appears in the names that PrintRatio looks
        // up below.
        benchmark::RegisterBenchmark("BM_Kursdifferenzbuchungen", BM_Kursdifferenzbuchungen)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Bewertung", BM_Bewertung)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string text = std::to_string(n);
        reporter.PrintRatio("BM_Bewertung/" + text + "/iterations:1/real_time", "BM_Kursdifferenzbuchungen/" + text + "/iterations:1/real_time",
                            ("valuation per item / one exchange-difference posting, N=" + text).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
