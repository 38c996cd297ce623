// Posting on a large book: N expense vouchers with 20 % input VAT paid from the bank, posted
// through the journal (header insert and line DoAdd in one transaction) against writing the same
// records with the bare layouts; then the year totals of 1,000 accounts read from the month
// balances against summing their movements. Every subject runs beside its baseline in one process.
//
// N defaults to 10,000 and 100,000; QK_BENCH_BELEGE="1000,5000" runs other sizes (a quick check).

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "datamodel/layouts/LayoutBase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

#include "bench/BenchRatio.h"

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kPbAufwandKonten = 1000;
constexpr int kPbJahr = 2024;

long pbMaxRssKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A fresh client: EUR, fiscal year 2024, a company with its opening-balance and P&L accounts,
// 1,000 expense accounts, the bank and the input-VAT account with its collective VAT set-up.
class PbBuch {
public:
    PbBuch()
    {
        TWaehrung w;
        w.Init();
        w.fCode = 1;
        w.SBezeichnung(QStringLiteral("EUR"));
        w.fEU_Waehrung = true;
        w.fEurokurs = 1.0;
        w.fAnkaufskurs = w.fVerkaufskurs = 1.0;
        w.SFaktor_Nr(wfEins);
        einfuegen(w);
        eur = w.fID;
        quelle.eur = eur;
        CreateMandantInland(quelle);
        mandantInland->NeuLaden();

        TBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(TDateTime::EncodeDate(kPbJahr, 1, 1));
        bj.SBis_Datum(TDateTime::EncodeDate(kPbJahr, 12, 31));
        bj.SatBJEditor(true);
        einfuegen(bj);
        jahr = bj.fID;

        TBaseFirma f;
        f.Init();
        f.fID = 0;
        f.fEB_Konto_ID = BenchSachkonto("9800", saBestand);
        f.fGuV_Konto_ID = BenchSachkonto("9890", saBestand);
        f.fWaehrung_Pri_ID = eur;
        f.fWaehrung_Sek_ID = eur;
        einfuegen(f);
        CreateFirmenStamm();

        using qktest::MandantTestDb;
        belegart = MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
                       b.fCode = 1;
                       b.SBezeichnung(QStringLiteral("ER"));
                       b.fBelegnummerNumerisch = true;
                   })->fID;
        const int32_t nation = MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); })->fID;
        finanzamt = MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                        h.fNation_ID = nation;
                        h.SNation_Code(QStringLiteral("A"));
                    })->fID;
        for (int32_t code : {1, 2})
            MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
                p.fCode = code;
                p.fNation_ID = nation;
                p.SNation_Code(QStringLiteral("A"));
                p.fProzentsatz = Currency(code * 10);
            });
        bereich = MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.fCode = 1; })->fID;
        detail = MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
                     d.SMwst_Art_Nr(maVorsteuer);
                     d.SSteuer_Art_Nr(svVorsteuer);
                     d.fCode = 60;
                 })->fID;
        const int32_t vstSach = BenchSachkonto("2500", saBestand);
        MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
            s.fNation_ID = nation;
            s.SNation_Code(QStringLiteral("A"));
            s.fMwst_Bereich_ID = bereich;
            s.fMwst_Bereich_Code = 1;
            s.SMwst_Art_Nr(maVorsteuer);
            s.SSteuer_Art_Nr(svVorsteuer);
            s.fSachkonto_ID = vstSach;
        });
        vorsteuer = BenchKontoVon(vstSach);
        bank = BenchKontoVon(BenchSachkonto("2800", saBestand));
        for (int i = 0; i < kPbAufwandKonten; ++i)
            aufwand.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(10000 + i).constData(), saAufwand)));
    }
    ~PbBuch() { BenchMandantFreigeben(); }
    PbBuch(const PbBuch&) = delete;
    PbBuch& operator=(const PbBuch&) = delete;

    // The i-th voucher: its date, expense account and net amount (whole euros, so 20 % is exact).
    TDateTime datum(int i) const { return TDateTime::EncodeDate(kPbJahr, 1 + i % 12, 1 + i % 28); }
    int32_t aufwandKonto(int i) const { return aufwand[size_t(i) % aufwand.size()]; }
    static Currency netto(int i) { return Currency(1 + i % 500); }
    static Currency mwst(int i) { return Currency::FromRaw(netto(i).Raw() / 5); }

    // Posts voucher i as the journal does.
    void buchen(int i)
    {
        const TDateTime d = datum(i);
        RunInTransaction([&] {
            TJournalHeader kopf;
            kopfSchreiben(kopf, d);
            auto soll = bewegung(aufwandKonto(i), netto(i), mwst(i));
            soll->SMwst_Art_Nr(maVorsteuer);
            soll->fMwst_Hausf_ID = finanzamt;
            soll->fMwst_Bereich_ID = bereich;
            soll->fUVA_Detail_ID = detail;
            auto haben = bewegung(bank, netto(i) + mwst(i), Currency());
            TJournalZeile zeile;
            zeile.Init();
            zeile.SJournal_Header(&kopf);
            zeile.fhauptZeileSort = 1;
            zeile.finSplitt_Nummer = 1;
            zeile.fMwst_Prozent = Currency(20);
            zeile.SUST_Entrichtdatum(d);
            zeile.DoAdd(soll.get(), haben.get(), true);
        });
    }

    // Writes the records of voucher i (header, line, three movements, three month and three year
    // balances) with the bare layouts, field for field as the posting writes them: no checks, no
    // hooks, no look-ups.
    void schreiben(int i)
    {
        const TDateTime d = datum(i);
        const TDateTime jetzt = TDateTime::FromDateTime(QDateTime::currentDateTime());
        const QString nummer = QString::number(i + 1).rightJustified(20, QLatin1Char('#'));
        RunInTransaction([&] {
            TBaseJournalHeader kopf;
            kopf.Init();
            kopf.SBelegnummer_Alt(nummer);
            kopf.SJournalart_Nr(jaFibu);
            kopf.fBelegart_ID = belegart;
            kopf.fBuchungsjahr_ID = jahr;
            kopf.SBelegdatum(d);
            kopf.fZeilennummer = i + 1;
            kopf.fConvVersion = 1;
            kopf.SErstellungsdatum(jetzt);
            kopf.SErstellungszeit(jetzt);
            einfuegen(kopf);
            TBaseJournalZeile zeile;
            zeile.Init();
            zeile.SEingabeart_Nr(eaBrutto);
            zeile.fJouHead_ID = kopf.fID;
            zeile.fBuchungsjahr_ID = jahr;
            zeile.fhauptZeileSort = 1;
            zeile.finSplitt_Nummer = 1;
            zeile.fMwst_Prozent = Currency(20);
            zeile.SUST_Entrichtdatum(d);
            zeile.SErstellungsdatum(jetzt);
            zeile.SErstellungszeit(jetzt);
            einfuegen(zeile);
            const Currency n = netto(i), m = mwst(i);
            const int32_t konto = aufwandKonto(i);
            auto steuer = [&](TBaseKontoBewegung& b) {
                b.fMwst_Bereich_ID = bereich;
                b.SMwst_Art_Nr(maVorsteuer);
                b.fUVA_Detail_ID = detail;
            };
            bewegungSchreiben(kopf, zeile, konto, true, btHaupt, btNetto, n, m, [&](TBaseKontoBewegung& b) { steuer(b); });
            bewegungSchreiben(kopf, zeile, vorsteuer, true, btSteuer, btMwst, n, m, [&](TBaseKontoBewegung& b) {
                steuer(b);
                b.fUVA_Konto_ID = konto;
            });
            bewegungSchreiben(kopf, zeile, bank, false, btHaupt, btBrutto, n + m, Currency(), [](TBaseKontoBewegung&) { });
            monatSchreiben(konto, d, n, true);
            monatSchreiben(vorsteuer, d, m, true);
            monatSchreiben(bank, d, n + m, false);
            jahrSchreiben(konto, n, true);
            jahrSchreiben(vorsteuer, m, true);
            jahrSchreiben(bank, n + m, false);
        });
    }

    // Debit minus credit of the fiscal year per expense account, from the month balances.
    std::vector<Currency> summenAusSalden() const
    {
        TBaseSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        return jeAufwandskonto([&](int32_t k, Currency& summe) {
            s.SetKeyNach_Konto(k, int16_t(kPbJahr), 0, 0);
            for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonto_ID == k && s.fJahr == kPbJahr; s.GetPB()->Next())
                if (s.fFremdwaehrung_ID == 0)
                    summe += Currency(s.fSoll_Umsatz) - Currency(s.fHaben_Umsatz);
        });
    }

    // The same from the account's movements of the fiscal year.
    std::vector<Currency> summenAusBewegungen() const
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        return jeAufwandskonto([&](int32_t k, Currency& summe) {
            m.SetKeyRKonto(k);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == k; m.GetPB()->Next())
                if (m.fBuchungsjahr_ID == jahr) {
                    const Currency b = JournalKontoBetrag(m)->LBetragPrimaer();
                    summe += m.fSollbuchung ? b : -b;
                }
        });
    }

private:
    template <class Summe>
    std::vector<Currency> jeAufwandskonto(Summe summieren) const
    {
        std::vector<Currency> r(aufwand.size());
        for (size_t i = 0; i < aufwand.size(); ++i)
            summieren(aufwand[i], r[i]);
        return r;
    }

    static void einfuegen(TRecord& rec)
    {
        rec.GetPB()->Insert();
        if (rec.GetPB()->status() != 0)
            throw std::runtime_error("set-up record not written");
    }

    // An expense voucher's header of date d, numbered by the journal's class.
    void kopfSchreiben(TBaseJournalHeader& kopf, TDateTime d) const
    {
        kopf.Init();
        kopf.SJournalart_Nr(jaFibu);
        kopf.fBelegart_ID = belegart;
        kopf.fBuchungsjahr_ID = jahr;
        kopf.SBelegdatum(d);
        einfuegen(kopf);
    }


    std::unique_ptr<TBaseKontoBewegung> bewegung(int32_t konto, Currency n, Currency m) const
    {
        auto b = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        b->Init();
        b->fKonto_ID = konto;
        b->fWaehrung_1_ID = eur;
        b->SBetragstyp_Nr(btBrutto);
        b->SWaehrung_Auto_Nr(aeNicht);
        b->fNetto_KB = b->fNetto_KB_Euro = b->fNetto_KB_Fremd = n;
        b->fMwst_KB = b->fMwst_KB_Euro = b->fMwst_KB_Fremd = m;
        return b;
    }

    template <class Mehr>
    void bewegungSchreiben(const TBaseJournalHeader& kopf, const TBaseJournalZeile& zeile, int32_t konto, bool soll,
                           TBuchtyp buchtyp, TBetragstyp betragstyp, Currency n, Currency m, Mehr mehr) const
    {
        TBaseKontoBewegung b;
        b.Init();
        b.fJouHead_ID = kopf.fID;
        b.fJouZeile_ID = zeile.fID;
        b.fBuchungsjahr_ID = jahr;
        b.fKonto_ID = konto;
        b.SKontoart_Nr(kaSachkonto);
        b.fSollbuchung = soll;
        b.SBuchungstyp_Nr(buchtyp);
        b.SBetragstyp_Nr(betragstyp);
        b.fWaehrung_1_ID = eur;
        b.SWaehrung_Auto_Nr(aeNicht);
        b.fMwst_Hausf_ID = finanzamt;
        int y = 0, mo = 0, t = 0;
        kopf.LBelegdatum().DecodeDate(y, mo, t);
        b.fMwst_Periode = b.fUID_Periode = y * 100 + mo;
        b.SBelegdatum(kopf.LBelegdatum());
        b.SBelegnummer_Alt(kopf.LBelegnummer_Alt());
        b.fMwst_Prozent = zeile.fMwst_Prozent;
        b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = n;
        b.fMwst_KB = b.fMwst_KB_Euro = b.fMwst_KB_Fremd = m;
        mehr(b);
        einfuegen(b);
    }

    void monatSchreiben(int32_t konto, TDateTime d, Currency betrag, bool soll) const
    {
        int y = 0, mo = 0, t = 0;
        d.DecodeDate(y, mo, t);
        TBaseSaldoMonat s;
        s.SetKeyNach_Konto(konto, int16_t(y), int16_t(mo), 0);
        umsatzSchreiben(s, betrag, soll, [&] {
            s.fKonto_ID = konto;
            s.fJahr = int16_t(y);
            s.fMonat = int16_t(mo);
        });
    }

    void jahrSchreiben(int32_t konto, Currency betrag, bool soll) const
    {
        TBaseSaldoJahr s;
        s.SetKeyNach_Jahr(jahr, konto, 0);
        umsatzSchreiben(s, betrag, soll, [&] {
            s.fBuchungsjahr_ID = jahr;
            s.fKonto_ID = konto;
            s.fEB_Automatisch = true;
        });
    }

    // Adds betrag to the debit or credit turnover of the balance row s's key names, a new row
    // (keyed by neu) when there is none yet.
    template <class Saldo, class Neu>
    void umsatzSchreiben(Saldo& s, Currency betrag, bool soll, Neu neu) const
    {
        s.GetPB()->SetStatusFilter({4});
        s.GetPB()->Curr();
        const bool fehlt = s.GetPB()->status() != 0;
        if (fehlt) {
            s.Init();
            neu();
            s.fWaehrung_1_ID = eur;
            s.SWaehrung_Auto_Nr(aeNicht);
        }
        if (soll)
            s.fSoll_Umsatz = s.fSoll_Umsatz_Euro = s.fSoll_Umsatz_Fremd = Currency(s.fSoll_Umsatz) + betrag;
        else
            s.fHaben_Umsatz = s.fHaben_Umsatz_Euro = s.fHaben_Umsatz_Fremd = Currency(s.fHaben_Umsatz) + betrag;
        fehlt ? s.GetPB()->Insert() : s.GetPB()->Update();
        if (s.GetPB()->status() != 0)
            throw std::runtime_error("balance not written");
    }

public:
    TBenchEuroQuelle quelle;
    int32_t eur = 0, jahr = 0, belegart = 0, finanzamt = 0, bereich = 0, detail = 0;
    int32_t vorsteuer = 0, bank = 0;
    std::vector<int32_t> aufwand;
};

// The database and the book of the last posting run, kept for the year-total benchmarks.
struct PbLauf {
    qktest::MandantTestDb db;
    PbBuch buch;
};
std::unique_ptr<PbLauf> g_pbLauf;
// The first rows of a table in ID order, creation stamps blanked: what both ways must write alike.
struct PbProbe {
    const TLayoutDesc* layout = nullptr;
    std::vector<QByteArray> zeilen;
};
template <class R>
PbProbe pbProbe(size_t anzahl)
{
    R rec;
    PbProbe p {&rec.LayoutDesc(), {}};
    rec.GetPB()->SetStatusFilter({4, 9});
    for (rec.GetPB()->First(); rec.GetPB()->status() == 0 && p.zeilen.size() < anzahl; rec.GetPB()->Next()) {
        QByteArray z(reinterpret_cast<const char*>(rec.GetDataPtr()), rec.GetSize());
        for (int i = 0; i < p.layout->fieldCount; ++i)
            if (QByteArray(p.layout->fields[i].name).startsWith("Erstellungs"))
                z.replace(p.layout->fields[i].offset, p.layout->fields[i].size, QByteArray(p.layout->fields[i].size, '\0'));
        p.zeilen.push_back(z);
    }
    return p;
}
// The first field in which two probes of one table differ, empty when they agree.
std::string pbAbweichung(const PbProbe& a, const PbProbe& b)
{
    if (a.zeilen.size() != b.zeilen.size())
        return "row count";
    for (size_t z = 0; z < a.zeilen.size(); ++z)
        for (int i = 0; i < a.layout->fieldCount; ++i) {
            const TLayoutField& f = a.layout->fields[i];
            if (a.zeilen[z].mid(f.offset, f.size) != b.zeilen[z].mid(f.offset, f.size))
                return std::string(f.name) + " of row " + std::to_string(z + 1);
        }
    return {};
}

// What each way of writing left, by (N, through the journal): the month-balance totals and the
// first rows of every table written.
struct PbStand {
    std::vector<Currency> monate;
    std::vector<std::pair<const char*, PbProbe>> tabellen;
};
PbStand pbStand(const PbBuch& buch)
{
    constexpr size_t kBelege = 60;
    return {buch.summenAusSalden(),
            {{"journal header", pbProbe<TBaseJournalHeader>(kBelege)},
             {"journal line", pbProbe<TBaseJournalZeile>(kBelege)},
             {"account movement", pbProbe<TBaseKontoBewegung>(3 * kBelege)},
             {"month balance", pbProbe<TBaseSaldoMonat>(20 * kBelege)},
             {"year balance", pbProbe<TBaseSaldoJahr>(20 * kBelege)}}};
}
std::string pbVergleich(const PbStand& a, const PbStand& b)
{
    if (a.monate != b.monate)
        return "month-balance totals";
    for (size_t t = 0; t < a.tabellen.size(); ++t)
        if (std::string d = pbAbweichung(a.tabellen[t].second, b.tabellen[t].second); !d.empty())
            return std::string(a.tabellen[t].first) + ": " + d;
    return {};
}
std::map<std::pair<int, bool>, PbStand> g_pbStand;

// Posts (or writes bare) state.range(0) vouchers into a fresh book per iteration.
void pbSchreibenLassen(benchmark::State& state, bool journal)
{
    const int n = int(state.range(0));
    long wachstum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_pbLauf.reset();
        g_pbLauf = std::make_unique<PbLauf>();
        const long vorher = pbMaxRssKb();
        state.ResumeTiming();
        try {
            for (int i = 0; i < n; ++i)
                journal ? g_pbLauf->buch.buchen(i) : g_pbLauf->buch.schreiben(i);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        wachstum = std::max(wachstum, pbMaxRssKb() - vorher);
        // Both ways must write the same rows, or the baseline measures other work.
        PbStand stand = pbStand(g_pbLauf->buch);
        if (auto anderer = g_pbStand.find({n, !journal}); anderer != g_pbStand.end()) {
            if (const std::string d = pbVergleich(stand, anderer->second); !d.empty()) {
                state.SkipWithError(("posting and bare write differ in " + d).c_str());
                break;
            }
        }
        g_pbStand[{n, journal}] = std::move(stand);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["maxrss_kB"] = double(pbMaxRssKb());
    state.counters["maxrss_growth_kB"] = double(wachstum);
}

void BM_Posting(benchmark::State& state) { pbSchreibenLassen(state, true); }
void BM_BareWrite(benchmark::State& state) { pbSchreibenLassen(state, false); }

// Year totals of the book the last posting run left; both reads must agree to the cent.
void pbSummen(benchmark::State& state, bool ausSalden)
{
    if (!g_pbLauf) {
        state.SkipWithError("no posted book");
        return;
    }
    const std::vector<Currency> erwartet = g_pbLauf->buch.summenAusBewegungen();
    std::vector<Currency> summen;
    for (auto _ : state)
        benchmark::DoNotOptimize(summen = ausSalden ? g_pbLauf->buch.summenAusSalden() : g_pbLauf->buch.summenAusBewegungen());
    if (summen != erwartet)
        state.SkipWithError("month balances and movements disagree");
    state.SetItemsProcessed(state.iterations() * kPbAufwandKonten);
}

void BM_YearTotalsFromBalances(benchmark::State& state) { pbSummen(state, true); }
void BM_YearTotalsFromMovements(benchmark::State& state) { pbSummen(state, false); }

std::vector<int> pbGroessen()
{
    return BenchGroessen("QK_BENCH_BELEGE", {10000, 100000});
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = pbGroessen();
    // Each size: the bare writes first, then the posting whose book the year totals read.
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_BareWrite", BM_BareWrite)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Posting", BM_Posting)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_YearTotalsFromBalances", BM_YearTotalsFromBalances)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_YearTotalsFromMovements", BM_YearTotalsFromMovements)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_pbLauf.reset();
    for (int n : groessen) {
        const std::string a = "/" + std::to_string(n) + "/iterations:1/real_time";
        const std::string s = "/" + std::to_string(n) + "/real_time";
        const std::string text = std::to_string(n);
        reporter.PrintRatio("BM_Posting" + a, "BM_BareWrite" + a, ("posting / bare write, N=" + text).c_str());
        reporter.PrintRatio("BM_YearTotalsFromMovements" + s, "BM_YearTotalsFromBalances" + s,
                            ("year totals: movements / month balances, N=" + text).c_str());
    }
    if (groessen.size() > 1) {
        const std::string erst = "BM_YearTotalsFromBalances/" + std::to_string(groessen.front()) + "/real_time";
        const std::string letzt = "BM_YearTotalsFromBalances/" + std::to_string(groessen.back()) + "/real_time";
        reporter.PrintRatio(letzt, erst, "year totals from month balances: largest N / smallest N");
    }
    benchmark::Shutdown();
    return 0;
}
