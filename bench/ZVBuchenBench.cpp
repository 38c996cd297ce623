// Posting a payment run of N lines (one vendor invoice each) against the same number of payment
// vouchers written one by one as a single payment is saved: journal header, journal line
// between vendor and bank, the settlement of the vendor's item. Beside it the automatic addition
// of N due invoices ("<<") against adding the same number one by one as the editor's "<" does.
//
// N defaults to 200 lines; QK_BENCH_ZVBUCHEN="1000,5000" runs other sizes.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/payments/ZVAutomatik.h"
#include "app/payments/ZVBuchen.h"
#include "app/payments/ZVZahlEntscheidung.h"
#include "app/payments/ZVZeilen.h"
#include "app/settlement/OPAusgleich.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"

#include <QtCore/QCoreApplication>

#include "bench/BenchRatio.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The book that the four benchmarks of one size share. It holds 4N open items, and each benchmark
// works on its own quarter of posten: 0 to N - 1 single payments, N to 2N - 1 the posted run, 2N
// to 3N - 1 adding one by one, 3N to 4N - 1 the automatic addition. The quarters must not overlap,
// or one benchmark would meet items another has already paid or proposed.
class ZvBuchenBuch {
public:
    // The records go in by dependency: each stores the fID of earlier ones, so accounts come
    // before the area, the nation before the bank, and the bank before the house bank.
    explicit ZvBuchenBuch(int n)
    {
        bj = BenchMandantAnlegen(quelle, 2024);
        const int32_t kreditoren = BenchSachkonto("3300");
        bankKto = BenchKontoVon(BenchSachkonto("2800"));
        TBaseBereich b;
        b.Init();
        b.fCode = 1;
        b.fFuer_Kunde = false;
        b.fSammelkonto_ID = kreditoren;
        BenchEinfuegen(b);
        TBaseNation at;
        at.Init();
        at.SCode(QStringLiteral("A"));
        at.SISO_Code(QStringLiteral("AT"));
        at.SInterne_Zuordnung_Nr(lrOesterreich);
        at.fWaehrung_ID = quelle.eur;
        at.fEU_Land = true;
        at.fAktiv = true;
        BenchEinfuegen(at);
        TBaseBank bank;
        bank.Init();
        bank.fCode = 1;
        bank.fNation_ID = at.fID;
        bank.SSwiftcode(QStringLiteral("GIBAATWWXXX"));
        BenchEinfuegen(bank);
        TBaseHausbank hb;
        hb.Init();
        hb.fCode = 1;
        hb.fNation_ID = at.fID;
        hb.fBank_ID = bank.fID;
        hb.SIBAN(QStringLiteral("AT611904300234573201"));
        hb.fSachkonto_ID = BenchSachkonto("2810");
        BenchEinfuegen(hb);
        hausbank = hb.fID;
        // Movements name the account row, not the G/L account record, so the row belonging to 2810
        // is kept for the credit side of the single payments.
        hausbankKto = BenchKontoVon(hb.fSachkonto_ID);
        TBaseBelegart ba;
        ba.Init();
        ba.fCode = 2;
        ba.SBezeichnung(QStringLiteral("BA"));
        // Both ways of posting use this document type, which is marked as settling open items.
        ba.SOP_Bearbeitung_Nr(opAusgleich);
        BenchEinfuegen(ba);
        belegart = ba.fID;
        // A hundred vendors a transaction; the inner bound cuts the last block. N = 30 gives 120
        // vendors in blocks of 100 and 20. They are appended in order, so posten[v] is the item of
        // vendor v.
        for (int i = 0; i < 4 * n; i += 100)
            RunInTransaction([&] {
                for (int v = i; v < i + 100 && v < 4 * n; ++v)
                    posten.push_back(lieferant(v, b.fID, at.fID, bank.fID));
            });
    }
    ~ZvBuchenBuch() { BenchMandantFreigeben(); }

    // A vendor with its IBAN connection and one open invoice of 100 + v cents; the item's id.
    int32_t lieferant(int v, int32_t bereich, int32_t nation, int32_t bank)
    {
        // Five digits padded with zeros after a leading 3: v = 7 gives 300007. Address, vendor and
        // account share this number.
        const QString nr = QStringLiteral("3%1").arg(v, 5, 10, QLatin1Char('0'));
        TBaseAdresse a;
        a.Init();
        a.SNummer(nr);
        a.SMatchcode(QStringLiteral("L%1").arg(v));
        a.fNation_ID = nation;
        BenchEinfuegen(a);
        TBaseAdresseBank ab;
        ab.Init();
        ab.fAdresse_ID = a.fID;
        ab.fCode = 1;
        ab.fNation_ID = nation;
        ab.fBank_ID = bank;
        ab.SBankkonto(QStringLiteral("AT483200000012345864"));
        ab.SKontoverbindung_Nr(kvSwift);
        ab.SBankkontoeingabeart_Nr(beIBAN);
        BenchEinfuegen(ab);
        TBaseLieferant l;
        l.Init();
        l.fAdresse_ID = a.fID;
        l.fBereich_ID = bereich;
        l.fAdresse_Bank_ID = ab.fID;
        l.SKtonr(nr);
        BenchEinfuegen(l);
        TKonto konto;
        // The account is tied to the vendor by the address id, which it carries in both fields;
        // the open item then refers to the account and not to the vendor record.
        konto.Init();
        konto.SKtonr(nr);
        konto.SKontoart_Nr(kaLieferantenkonto);
        konto.fAdresse_ID = a.fID;
        konto.fLieferant_Adresse_ID = a.fID;
        BenchEinfuegen(konto);
        TBaseOPHeader o;
        o.Init();
        o.fKonto_ID = konto.fID;
        o.SKontoart_Nr(kaLieferantenkonto);
        o.SOP_Nummer(QStringLiteral("E%1").arg(v));
        o.SOP_Datum(TDateTime::EncodeDate(2024, 3, 1));
        // The value date equals the item date, so 30 net days from 1 March end on 31 March, just
        // within the due date BM_AutomatischHinzufuegen asks for. A later date or longer term here
        // would leave items out and fail that benchmark.
        o.SValuta(o.LOP_Datum());
        o.fNettotage = 30;
        o.SLI_Zahlart_Nr(zlUeberweisung);
        o.fWaehrung_ID = quelle.eur;
        o.fCWaehrung_1_ID = quelle.eur;
        // The raw value has four decimals: v = 5 gives 10005 * 100 = 1000500, which is 100.05.
        const Currency betrag = Currency::FromRaw(int64_t(10000 + v) * 100);
        // The totals of the item are filled by hand and must agree with the one movement stored
        // below: the same amount and a movement count of 1. The euro and foreign figures equal the
        // primary one because the item is in euro.
        o.fCSRechnungen = o.fCSRechnungen_Euro = o.fCSRechnungen_Fremd = betrag;
        o.fCSEntstehung = o.fCSEntstehung_Euro = o.fCSEntstehung_Fremd = betrag;
        o.fCVSRechnungen = o.fCVSRechnungen_Euro = o.fCVSRechnungen_Fremd = betrag;
        o.fCVSEntstehung = o.fCVSEntstehung_Euro = o.fCVSEntstehung_Fremd = betrag;
        o.fCAnzBewegungen = 1;
        BenchEinfuegen(o);
        TBaseOPBewegung m;
        m.Init();
        m.fOPHeader_ID = o.fID;
        m.fWaehrung_1_ID = quelle.eur;
        m.SWaehrung_Auto_Nr(aeNicht);
        m.fBetrag = m.fBetrag_Euro = m.fBetrag_Fremd = betrag;
        m.SBuchvorgang_Nr(bvOhneZahlung);
        m.SOP_Bearbeitung_Nr(opBildung);
        m.SZahlungsstatus_Nr(zsGebucht);
        m.SBelegdatum(o.LOP_Datum());
        // Counts from 1, so each movement has its own non-zero number.
        m.fFindIt = v + 1;
        BenchEinfuegen(m);
        return o.fID;
    }

    TBenchEuroQuelle quelle;
    int32_t bj = 0, bankKto = 0, hausbank = 0, hausbankKto = 0, belegart = 0;
    // Ids of the open items in the order of their vendors; the benchmarks pick their quarter by
    // index.
    std::vector<int32_t> posten;
};

// The order of the members matters: db is constructed before buch fills it and destroyed after the
// destructor of buch has released the client.
struct ZvBuchenLauf {
    explicit ZvBuchenLauf(int n) : buch(n) { }
    qktest::MandantTestDb db;
    ZvBuchenBuch buch;
};
// The book of the size being run, replaced by main for each size. The benchmarks and helpers reach
// it here, so none of them may run while it is empty.
std::unique_ptr<ZvBuchenLauf> g_zvBuchen;

// Builds one side of a voucher without saying whether it is debit or credit; that follows from its
// place in the DoAdd call. Both sides therefore get the same positive amount.
std::unique_ptr<TBaseKontoBewegung> zvbSeite(int32_t konto, int32_t weh, Currency betrag)
{
    auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
    m->Init();
    m->fKonto_ID = konto;
    m->fWaehrung_1_ID = weh;
    m->SBetragstyp_Nr(btNetto);
    m->SWaehrung_Auto_Nr(aeNicht);
    m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = betrag;
    return m;
}

// The baseline: the first N items paid one voucher each, as a single payment is saved.
void BM_EinzelneZahlungen(benchmark::State& state)
{
    ZvBuchenBuch& b = g_zvBuchen->buch;
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            RunInTransaction([&] {
                TOPHeader oph;
                if (!OPLiesID(oph, b.posten[size_t(i)]))
                    throw std::runtime_error("item missing");
                // Pays what the stored item reports as open, so the payment settles it in full and
                // no cash discount enters.
                const Currency betrag = oph.LSummeOffen()->LBetragPrimaer();
                TJournalHeader kopf;
                kopf.Init();
                kopf.SJournalart_Nr(jaFibu);
                kopf.fBelegart_ID = b.belegart;
                kopf.fBuchungsjahr_ID = b.bj;
                kopf.SBelegdatum(TDateTime::EncodeDate(2024, 3, 12));
                kopf.SBelegnummer(QStringLiteral("E1"));
                // The header is stored first, because the journal line is attached to it below.
                kopf.GetPB()->Insert();
                auto soll = zvbSeite(oph.fKonto_ID, b.quelle.eur, betrag);
                auto haben = zvbSeite(b.hausbankKto, b.quelle.eur, betrag);
                TJournalZeile z;
                z.Init();
                z.SJournal_Header(&kopf);
                z.fhauptZeileSort = 1;
                z.finSplitt_Nummer = 1;
                z.SBuchvorgang_Nr(bvZahlung);
                // Debit first, credit second: the vendor's account is debited and the bank
                // credited. The debit movement has its id after this call, which the next read
                // relies on.
                z.DoAdd(soll.get(), haben.get(), true);
                TKontoBewegung kb;
                // The settlement works on a TKontoBewegung, while soll is of the base type, so the
                // movement is read back by its id.
                if (!OPLiesID(kb, soll->fID))
                    throw std::runtime_error("movement missing");
                TOPZusammenfuehrung opz;
                opz.SZahlungsKB(&kb);
                // Narrows the settlement to this one item, which is why entry 0 of the list is the
                // right one below.
                opz.SNurDieserOP(&oph);
                opz.OPListeErstellen(INT32_MAX, TDateTime(), nullptr);
                TOPBerechnungItem* e = opz.LOPItem(0);
                const TWaehrungDaten weh = WehForBetragRec(b.quelle.eur)->Daten();
                const TbetragRec zb(&weh, betrag, betrag, betrag, aeNicht);
                // Entry and settlement get the same amount, so the payment is used up by this
                // item. Both amounts and the mark on the entry have to be set before
                // ErstelleBuchungen.
                e->SZahlbetrag(&zb);
                opz.SGesamtBetrag(&zb);
                e->SInZahlungsvorschlagOhneUmrechnung(true);
                opz.ErstelleBuchungen(true, false);
                // Read afresh, since oph still holds the state from before the payment. The header
                // is written only if UpdateBezahlt returns true.
                TOPHeader nachher;
                if (OPLiesID(nachher, oph.fID) && nachher.UpdateBezahlt(true, false))
                    nachher.GetPB()->Update();
            });
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// A new payment run of the house bank, stored.
void zvbNeuerLauf(TZahlungsverkehr& zv, int32_t findIt)
{
    zv.Init();
    zv.SDatum(TDateTime::EncodeDate(2024, 3, 10));
    zv.SZahlungsverkehrModus_Nr(zvZahlung);
    zv.SStatus_Nr(zsVorschlag);
    zv.SZV_Zahlart_Nr(zzSEPAUeberw);
    zv.fHausbank_ID = g_zvBuchen->buch.hausbank;
    // The three runs pass 1, 2 and 3 here, so runs of the same bank and date can be told apart.
    zv.fFindIt = findIt;
    // The insert gives the run its fID, which adding and posting need, so the run is stored in a
    // transaction of its own first.
    RunInTransaction([&] { zv.GetPB()->Insert(); });
}

// The items von to bis - 1 added to the run one by one, each as the pay decision proposes it.
void zvbEinzelnHinzufuegen(TZahlungsverkehr& zv, int von, int bis)
{
    for (int i = von; i < bis; ++i) {
        TOPHeader oph;
        OPLiesID(oph, g_zvBuchen->buch.posten[size_t(i)]);
        // The item is calculated as of the run's date, 10 March, and the decision below uses the
        // same date.
        auto opb = ZVZahlen::OPBerechnungFuer(oph, zv.LDatum(), true);
        // Both start empty and are filled by the decision; whichever it leaves empty reaches
        // AddZVZeileDetail as a null pointer.
        std::unique_ptr<TbetragRec> betrag, skonto;
        TFaelligkeitsart fa = faNetto;
        ZVZahlen::SollIchZahlen(*opb, zv.LDatum(), true, itunterhalbToleranz, 0, betrag, skonto, fa, false);
        ZVLauf::AddZVZeileDetail(zv, oph.fID, betrag.get(), skonto.get(), fa, ZVLauf::zaErweitern, true);
    }
}

// The baseline of the automatic addition: items 2N to 3N - 1 added one by one.
void BM_EinzelnHinzufuegen(benchmark::State& state)
{
    const int n = int(state.range(0));
    TZahlungsverkehr zv;
    // Creating the run lies outside the loop, so only the adding is timed, as in
    // BM_AutomatischHinzufuegen.
    zvbNeuerLauf(zv, 2);
    for (auto _ : state)
        zvbEinzelnHinzufuegen(zv, 2 * n, 3 * n);
    state.SetItemsProcessed(state.iterations() * n);
}

// "<<" over the candidates 3N to 4N - 1, all due by the end of March.
void BM_AutomatischHinzufuegen(benchmark::State& state)
{
    const int n = int(state.range(0));
    TZahlungsverkehr zv;
    zvbNeuerLauf(zv, 3);
    // Copied before the clock starts. The range ends exactly at the end of posten, which is why
    // the book needs 4N items.
    const std::vector<int32_t> kandidaten(g_zvBuchen->buch.posten.begin() + 3 * n, g_zvBuchen->buch.posten.begin() + 4 * n);
    ZVLauf::TZVAutomatikOptionen opt;
    opt.faelligPer = TDateTime::EncodeDate(2024, 3, 31);
    int anzahl = 0;
    for (auto _ : state)
        anzahl = ZVLauf::FaelligeOPHinzufuegen(zv, kandidaten, opt).anzahl;
    // A pass that skipped items would look faster than it is, so the count has to be N for the
    // ratio to mean anything.
    if (anzahl != n)
        state.SkipWithError("the automatic addition left due items out");
    state.SetItemsProcessed(state.iterations() * n);
}

// The run of the items N to 2N - 1, built before the clock starts.
void BM_LaufBuchen(benchmark::State& state)
{
    ZvBuchenBuch& b = g_zvBuchen->buch;
    const int n = int(state.range(0));
    TZahlungsverkehr zv;
    zvbNeuerLauf(zv, 1);
    // Uses the same code as the timed baseline of the addition, but here it is preparation and
    // stays out of the measurement.
    zvbEinzelnHinzufuegen(zv, n, 2 * n);
    int gebucht = 0;
    for (auto _ : state) {
        // Takes the id of the run, not the record, so run and lines must already be stored. Date
        // and document type match those of the single payments.
        TZVBuchung p(zv.fID);
        p.Belegart_ID = b.belegart;
        p.Belegdatum = TDateTime::EncodeDate(2024, 3, 12);
        p.Belegnummer = QStringLiteral("ZV1");
        p.Vorlage = QStringLiteral("autom. Zahlungsvorschlag");
        gebucht = p.Verbuchen();
    }
    // Verbuchen returns how many it posted; N items must give N, or the comparison with N single
    // vouchers would not hold.
    if (gebucht != n)
        state.SkipWithError("the run was not posted line by line");
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    // Comes before the first book, because the settlement and the payment proposals are used by
    // the benchmarks.
    OPAusgleichRegistrieren();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_ZVBUCHEN", {200});
    TRatioReporter reporter;
    for (int n : groessen) {
        // A new database and book for each size, built before the benchmarks start and so outside
        // their times.
        g_zvBuchen = std::make_unique<ZvBuchenLauf>(n);
        // Drops the benchmarks of the previous size. With the sizes 1000 and 5000, those for 1000
        // would otherwise run again on the book for 5000 and use up items meant for the larger
        // ones.
        benchmark::ClearRegisteredBenchmarks();
        // One iteration only: each loop uses up its items, so a second pass would find them paid,
        // posted or already in the run and measure something else.
        benchmark::RegisterBenchmark("BM_EinzelneZahlungen", BM_EinzelneZahlungen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        benchmark::RegisterBenchmark("BM_LaufBuchen", BM_LaufBuchen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        benchmark::RegisterBenchmark("BM_EinzelnHinzufuegen", BM_EinzelnHinzufuegen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        benchmark::RegisterBenchmark("BM_AutomatischHinzufuegen", BM_AutomatischHinzufuegen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The library adds argument, iteration count and clock to the name, so N = 200 is looked
        // up as /200/iterations:1/real_time. A change to the registrations above has to be
        // repeated here.
        const std::string s = "/" + std::to_string(n) + "/iterations:1/real_time";
        reporter.PrintRatio("BM_LaufBuchen" + s, "BM_EinzelneZahlungen" + s,
                            ("posting a run per voucher / a single payment voucher, N=" + std::to_string(n)).c_str());
        reporter.PrintRatio("BM_AutomatischHinzufuegen" + s, "BM_EinzelnHinzufuegen" + s,
                            ("automatic addition / adding the items one by one, N=" + std::to_string(n)).c_str());
        // Freed before the next pass, since the assignment at its top would build the new book
        // while the old one still existed.
        g_zvBuchen.reset();
    }
    // Takes the registered calculation back by setting it to null, after the last book is gone.
    RegisterBaseOPBerechnung(nullptr);
    return 0;
}
