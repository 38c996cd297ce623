// Matching a bank statement: 1,000 turnovers evaluated against 50,000 open items on 20,000
// customer accounts (each turnover names its invoice), per turnover against one key read of an
// open item by its number in the same book.
//
// QK_BENCH_UMSAETZE="200,1000" runs other statement sizes.
//
// The selection window's list of stored statements over 200,000 stored turnovers (200 files of
// 1,000 turnovers on 100 days): the quick grouping, one turnover per statement key, against the
// one with counts and sums. QK_BENCH_GESPEICHERT="20000" runs another number.
//
// The booking window's list of 10,000 turnovers sorted by amount with a click on its header
// (ascending, descending and list order in turn, the list filled anew each time), against a plain
// tree of the same texts filled and sorted by the toolkit. QK_BENCH_LISTE="2000" runs another size.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/settlement/OPAusgleich.h"
#include "app/statements/FZahlungseingangBuchen.h"
#include "app/statements/ZahlungseingangMgr.h"
#include "app/statements/ZahlungseingangRecMgr.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccEngine.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include "bench/BenchRatio.h"

#include <algorithm>
#include <memory>

namespace {

// Builds one in-memory-described book of customers, open items and stored turnovers, then times
// three pairs of operations on it and prints each pair's ratio. The index of an open item
// determines its number, amount and account, so auszug() can produce turnovers that fit the items
// without reading the database. main() creates the book once in g_lauf, adds the stored turnovers,
// registers the benchmarks and runs them together; they all share that book. Most benchmarks
// compare a count with the expected one after their loop and report an error instead of a time
// when it differs.
constexpr int kKonten = 20000;
// Turnovers are mapped onto items modulo this number, so a statement names distinct invoices only
// up to 50,000 turnovers. With 20,000 accounts, the first 10,000 accounts hold three items each
// and the others two.
constexpr int kPosten = 50000;
const char* const kIban = "AT611904300234573201";

// Pads to seven digits, so item 42 is R0000042. The insert of the items, the turnovers and the key
// reads all take the number from here and must keep doing so to find each other.
QString opNummer(int i) { return QStringLiteral("R%1").arg(i, 7, 10, QLatin1Char('0')); }
// 7919 shares no factor with 500,000, so the amounts of the 50,000 items all differ and an amount
// belongs to one item only. Item 1 gives 1000 + 7919 = 8919, a raw value of 891,900. The product
// is computed in int; at the default 200,000 stored turnovers its largest value is 199,999 * 7919
// = 1,583,792,081, which still fits.
Currency opBetrag(int i) { return Currency::FromRaw(int64_t(1000 + (i * 7919) % 500000) * 100); }

class BabBuch {
public:
    BabBuch()
    {
        const int32_t bj = BenchMandantAnlegen(quelle, 2024);
        (void)bj;
        // Read only after BenchMandantAnlegen has been given quelle; the items and the stored
        // turnovers refer to this currency.
        eur = quelle.eur;
        TBaseBereich b;
        b.Init();
        b.fCode = 1;
        b.fFuer_Kunde = true;
        BenchEinfuegen(b);
        std::vector<int32_t> konten;
        // One transaction per 1,000 customers. The accounts are appended in the order of j, so
        // konten[j] is the account of KUNDEj, which the items and the texts in auszug() rely on.
        for (int i = 0; i < kKonten; i += 1000)
            RunInTransaction([&] {
                for (int j = i; j < i + 1000 && j < kKonten; ++j) {
                    const QString nr = QString::number(200000 + j);
                    const QString name = QStringLiteral("KUNDE%1").arg(j);
                    TBaseAdresse a;
                    a.Init();
                    a.SNummer(nr);
                    a.SFirmenname_1(name);
                    a.SMatchcode(name);
                    a.fIst_Kunde = true;
                    // The address goes in first because the customer and the account both store
                    // its ID. All three records carry the same number, 200000 + j.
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
                    // The account's insert writes its search words.
                    konten.push_back(konto.fID);
                }
            });
        for (int i = 0; i < kPosten; i += 1000)
            RunInTransaction([&] {
                for (int j = i; j < i + 1000 && j < kPosten; ++j) {
                    TBaseOPHeader o;
                    o.Init();
                    // Item j belongs to account j % 20000, so item 48271 is on the account of
                    // KUNDE8271. auszug() repeats this calculation for the customer name in the
                    // payment text.
                    o.fKonto_ID = konten[size_t(j % kKonten)];
                    o.SKontoart_Nr(kaKundenkonto);
                    o.SOP_Nummer(opNummer(j));
                    // Days stop at 28 and months at May, so each date is valid and lies before the
                    // turnovers' date of 30 June.
                    o.SOP_Datum(TDateTime::EncodeDate(2024, 1 + j % 5, 1 + j % 28));
                    o.SValuta(o.LOP_Datum());
                    o.fWaehrung_ID = eur;
                    o.fCWaehrung_1_ID = eur;
                    const Currency betrag = opBetrag(j);
                    // The item consists of a single invoice: the invoice and the origin totals
                    // hold the same amount in every currency variant, with one movement whose date
                    // is both the first and the last.
                    o.fCSRechnungen = o.fCSRechnungen_Euro = o.fCSRechnungen_Fremd = betrag;
                    o.fCSEntstehung = o.fCSEntstehung_Euro = o.fCSEntstehung_Fremd = betrag;
                    o.fCVSRechnungen = o.fCVSRechnungen_Euro = o.fCVSRechnungen_Fremd = betrag;
                    o.fCVSEntstehung = o.fCVSEntstehung_Euro = o.fCVSEntstehung_Fremd = betrag;
                    o.fCAnzBewegungen = 1;
                    o.SCErsteBewegungDatum(o.LOP_Datum());
                    o.SCLetzteBewegungDatum(o.LOP_Datum());
                    BenchEinfuegen(o);
                }
            });
        const int32_t sach = BenchSachkonto("2800");
        TBaseHausbank hb;
        hb.Init();
        hb.fCode = 1;
        // The same IBAN that auszug() writes as the turnovers' own bank account, so the statement
        // belongs to this house bank.
        hb.SIBAN(QString::fromLatin1(kIban));
        hb.fSachkonto_ID = sach;
        BenchEinfuegen(hb);
        hausbank = hb.fID;
    }
    ~BabBuch() { BenchMandantFreigeben(); }

    // n turnovers, each paying one invoice spread over the book, named by its number.
    std::vector<TEdifactUmsatz> auszug(int n) const
    {
        std::vector<TEdifactUmsatz> r;
        for (int i = 0; i < n; ++i) {
            // 48271 shares no factor with 50,000, so the first 50,000 turnovers hit different
            // items in a scattered order: turnover 1 pays item 48271, turnover 2 pays 96542 %
            // 50000 = 46542. The product is widened to 64 bits because it leaves the int range
            // from i = 44,489 on.
            const int op = int((int64_t(i) * 48271) % kPosten);
            TEdifactUmsatz e;
            e.Betrag = opBetrag(op);
            e.LIN_Datum = TDateTime::EncodeDate(2024, 6, 30);
            e.Kundendaten = opNummer(op);
            e.Verwendungszweck = QStringLiteral("Zahlung Rechnung ") + opNummer(op) + QStringLiteral(" KUNDE%1").arg(op % kKonten);
            e.Eigene_BankKtonr = QString::fromLatin1(kIban);
            e.Eigene_Ist_IBAN_BIC = true;
            e.Waehrung_Bez = QStringLiteral("EUR");
            e.Belegnummer = 1;
            r.push_back(e);
        }
        return r;
    }

    // n stored turnovers of the house bank, 1,000 per file, each file on one of 100 days with its
    // own statement number.
    void gespeicherteAnlegen(int n)
    {
        for (int i = 0; i < n; i += 1000)
            RunInTransaction([&] {
                for (int j = i; j < i + 1000 && j < n; ++j) {
                    // Turnover 123,456 falls in file 123: file identifier 124, 24 January 2024,
                    // statement number 24. File 23 has the same day and statement number and
                    // differs in its identifier and name, so 200 files yield 100 statements.
                    // summenListe() counts on this.
                    const int datei = j / 1000;
                    TBaseZahlungseingang z;
                    z.Init();
                    z.fHausbank_ID = hausbank;
                    z.fUniqueFileIdent = datei + 1;
                    z.SBuchDatum(TDateTime(TDateTime::EncodeDate(2024, 1, 1).Value() + datei % 100));
                    z.SBelegnummer(QString::number(datei % 100 + 1));
                    z.SDateiname(QStringLiteral("auszug%1.xml").arg(datei));
                    z.SDateiTyp(QStringLiteral("CAMT"));
                    z.SUmsatzType(QStringLiteral("U"));
                    z.fWaehrung_ID = eur;
                    z.fBetrag = opBetrag(j);
                    BenchEinfuegen(z);
                }
            });
    }

    TBenchEuroQuelle quelle;
    int32_t eur = 0, hausbank = 0;
};

// The order of the members matters: buch is destroyed before db, so the book's destructor still
// runs with the test database in place.
struct BabLauf {
    qktest::MandantTestDb db;
    BabBuch buch;
};
std::unique_ptr<BabLauf> g_lauf;

void BM_Abgleich(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto liste = g_lauf->buch.auszug(n);
    int getroffen = 0;
    for (auto _ : state) {
        // A new manager in each pass, so no pass starts from the matches of the one before. The
        // braces keep this from being parsed as a function declaration.
        TZahlungseingangMgr mgr {QString()};
        mgr.FillFromUmsatzListe(liste);
        mgr.StarteOPSuche();
        getroffen = 0;
        // A turnover counts only with this status and at least one open item attached. The counter
        // restarts in each pass, so the check after the loop judges the last pass.
        for (const auto& u : mgr.ResultList().items)
            if (u->Status == fusEinOPFastOK && !u->OPHeaderList.empty())
                ++getroffen;
    }
    if (getroffen != n)
        state.SkipWithError("turnovers left unmatched");
    state.SetItemsProcessed(state.iterations() * n);
}

// The same number of key reads of an open item by its number.
void BM_Schluessel(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto liste = g_lauf->buch.auszug(n);
    int gefunden = 0;
    for (auto _ : state) {
        gefunden = 0;
        for (const auto& e : liste) {
            TOPHeader o;
            o.GetPB()->SetStatusFilter({4, 9});
            o.SetKeyOP_Journal_offen_nach_Nummer(kaKundenkonto, false, e.Kundendaten, TDateTime(), 0);
            o.GetPB()->Get(9);
            // Status 0 alone is not enough: the number read must be the one asked for, so landing
            // on another item counts as a miss.
            if (o.GetPB()->status() == 0 && o.LOP_Nummer() == e.Kundendaten)
                ++gefunden;
        }
    }
    if (gefunden != n)
        state.SkipWithError("key reads missed items");
    state.SetItemsProcessed(state.iterations() * n);
}

// The list of stored statements as the selection window computes it: quick or with counts and sums.
void summenListe(benchmark::State& state, bool quick)
{
    size_t anzahl = 0;
    for (auto _ : state) {
        TZahlungseingangRecMgr r;
        r.QuickMode = quick;
        r.UpdateSummenList(1);
        // Both modes have to arrive at the same number of statements, which is the number of files
        // rounded up and capped at the 100 days: 200,000 turnovers give 100, 20,000 give 20.
        anzahl = r.SummeList().size();
    }
    // One statement per day of the files.
    if (anzahl != size_t(std::min<int64_t>(100, (state.range(0) + 999) / 1000)))
        state.SkipWithError("statements miscounted");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_SummenVoll(benchmark::State& state) { summenListe(state, false); }
void BM_SummenQuick(benchmark::State& state) { summenListe(state, true); }

void BM_BuchenSortieren(benchmark::State& state)
{
    const int n = int(state.range(0));
    // Created without a parent, so the unique_ptr is the window's owner.
    std::unique_ptr<TfmZahlungseingangBuchen> b(TFormBase::CreateForm<TfmZahlungseingangBuchen>(nullptr));
    b->mgr().FillFromUmsatzListe(g_lauf->buch.auszug(n));
    // Emits the header's signal directly instead of simulating a mouse click. Column 5 is the
    // amount, as in the plain tree below. The manager is filled before the loop and no open item
    // search is run, so neither is part of the time.
    for (auto _ : state)
        emit b->vtResult->header()->sectionClicked(5);
    if (b->vtResult->topLevelItemCount() != n)
        state.SkipWithError("rows missing");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BaumSortieren(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<QStringList> texte;
    // The texts are prepared outside the timed loop, so the baseline pays only for creating the
    // rows and sorting them.
    for (const TEdifactUmsatz& e : g_lauf->buch.auszug(n))
        texte.push_back({QString(), e.LIN_Datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")), QString::number(e.Belegnummer),
                         e.Verwendungszweck, e.Kundendaten, e.Betrag.ToString(2)});
    QTreeWidget t;
    t.setColumnCount(6);
    int klick = 0;
    for (auto _ : state) {
        t.setUpdatesEnabled(false);
        t.clear();
        // The tree owns the items; the clear() of the next pass deletes them, and that deletion is
        // timed too.
        for (const QStringList& z : texte)
            new QTreeWidgetItem(&t, z);
        // Clicks 0, 1 and 2 give ascending, descending and list order, then the cycle repeats.
        // Sorting is not enabled on the tree itself, so without sortItems the rows stay in the
        // order of insertion.
        if (klick % 3 != 2)
            t.sortItems(5, klick % 3 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        ++klick;
        t.setUpdatesEnabled(true);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    // The search shows its passes in the program's wait form, which needs the widget application.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Qt reads the platform variable when the application is constructed, so it has to be set by
    // now.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    OPAusgleichRegistrieren();
    g_lauf = std::make_unique<BabLauf>();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_UMSAETZE", {1000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_Schluessel", BM_Schluessel)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Abgleich", BM_Abgleich)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    // Only the first size of the list is used, since the turnovers are written once into the
    // shared book. They are in place before any benchmark runs, the matching included.
    const int gespeichert = BenchGroessen("QK_BENCH_GESPEICHERT", {200000}).front();
    g_lauf->buch.gespeicherteAnlegen(gespeichert);
    benchmark::RegisterBenchmark("BM_SummenVoll", BM_SummenVoll)->Arg(gespeichert)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_SummenQuick", BM_SummenQuick)->Arg(gespeichert)->Unit(benchmark::kMillisecond)->UseRealTime();
    const int liste = BenchGroessen("QK_BENCH_LISTE", {10000}).front();
    benchmark::RegisterBenchmark("BM_BaumSortieren", BM_BaumSortieren)->Arg(liste)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_BuchenSortieren", BM_BuchenSortieren)->Arg(liste)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        // The names must equal those the library builds from the function name, Arg(n) and
        // UseRealTime(), such as BM_Abgleich/1000/real_time. Both sides handle n turnovers per
        // pass, so the ratio of the times is also the ratio per turnover.
        const std::string s = "/" + std::to_string(n) + "/real_time";
        reporter.PrintRatio("BM_Abgleich" + s, "BM_Schluessel" + s,
            ("matching per turnover / one key read, 50,000 open items, 20,000 accounts, N=" + std::to_string(n)).c_str());
    }
    const std::string g = "/" + std::to_string(gespeichert) + "/real_time";
    reporter.PrintRatio("BM_SummenQuick" + g, "BM_SummenVoll" + g,
                        ("quick statement list / with counts and sums, stored turnovers N=" + std::to_string(gespeichert)).c_str());
    const std::string l = "/" + std::to_string(liste) + "/real_time";
    reporter.PrintRatio("BM_BuchenSortieren" + l, "BM_BaumSortieren" + l,
                        ("booking window sorted by amount / plain tree filled and sorted, turnovers N=" + std::to_string(liste)).c_str());
    // Frees the book and its database here rather than during static destruction, while the
    // QApplication still exists.
    g_lauf.reset();
    RegisterBaseOPBerechnung(nullptr);
    return 0;
}
