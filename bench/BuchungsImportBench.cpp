// The booking-file import on a book of 1,000 expense accounts: N lines of two-line vouchers (two
// expenses paid from the bank) read from the file and posted, against the same vouchers posted
// directly through the journal line's add; the engine calls of one imported two-line voucher
// against those of the same voucher posted directly; one voucher of 1,000 split lines against
// 100 vouchers of 10. Every subject runs beside its baseline in one process, and the books both
// ways leave must hold the same balances.
//
// The mix of a real booking file on the same book extended by a customer with open items and ten
// expense accounts with a cost split: of every ten vouchers one makes two open items on the
// customer or settles the two items the voucher ten before made (a payment document type), two
// post on cost-split accounts, the rest as above; imported against the same vouchers posted directly
// (the line's add, the open item and its movements written, the account's cost split posted).
// Both ways must leave the same account balances, items, item movements and cost total.
//
// N defaults to 10,000 lines (5,000 vouchers); QK_BENCH_BELEGE="100000" runs other sizes, and
// "100000,1000000" also compares ten times the lines with the tenth; QK_BENCH_MIX the same for
// the mix (default 100,000 lines).

#include "bench/BenchAufrufe.h"
#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchOPBewegung.h"
#include "bench/BenchRatio.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/kore/KoreBuchung.h"

#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QBuffer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <map>
#include <string>
#include <tuple>

namespace {

constexpr int kBiKoreKonten = 10;

// The mix's partners and cost set-up: a customer whose area keeps open items, a payment document
// type that settles items, and kBiKoreKonten expense accounts from 15000 on whose cost split puts
// everything on one cost centre.
struct BiMix {
    explicit BiMix(PbBuch& buch)
    {
        TBaseBereich b;
        b.Init();
        b.fCode = 1;
        b.fFuer_Kunde = true;
        b.fOP_Aktiv = true;
        b.fSammelkonto_ID = BenchSachkonto("2000", saBestand);
        BenchEinfuegen(b);
        kunde = BenchKundenkonto(QStringLiteral("20001"), b.fID, QStringLiteral("20001"));
        TBaseBelegart za;
        za.Init();
        za.fCode = 2;
        za.SBezeichnung(QStringLiteral("ZA"));
        za.fBelegnummerNumerisch = true;
        za.SOP_Bearbeitung_Nr(opAusgleich);
        BenchEinfuegen(za);
        zahlung = za.fID;
        TBaseKostenart ka;
        ka.Init();
        ka.SCode(QStringLiteral("KA1"));
        BenchEinfuegen(ka);
        TBaseProfitcenter pc;
        pc.Init();
        pc.SCode(QStringLiteral("P1"));
        BenchEinfuegen(pc);
        TBaseKostenstelle kst;
        kst.Init();
        kst.SCode(QStringLiteral("K1"));
        BenchEinfuegen(kst);
        for (int i = 0; i < kBiKoreKonten; ++i) {
            const int32_t sk = BenchSachkonto(QByteArray::number(15000 + i).constData(), saAufwand);
            TBaseSachkonto s;
            s.SetKeyID(sk);
            s.GetPB()->Curr();
            s.SKostenrechnung_Nr(kkKostenstellen);
            s.GetPB()->Update();
            TBaseSachkontoKst z;
            z.Init();
            z.fSachkonto_ID = sk;
            z.fKostenstelle_ID = kst.fID;
            z.fKostenart_ID = ka.fID;
            z.fProfitcenter_ID = pc.fID;
            z.SAufteilungsart_Nr(atProzent);
            z.fWert = Currency(100);
            BenchEinfuegen(z);
            koreKonten.push_back(BenchKontoVon(sk));
        }
        (void)buch;
    }
    int32_t kunde = 0, zahlung = 0;
    std::vector<int32_t> koreKonten;
    // The direct posting's open items by number: the item and the find number that ties its
    // payment to its invoice movement.
    std::map<QString, std::pair<int32_t, int32_t>> posten;
};

struct BiLauf {
    explicit BiLauf(bool mix = false)
    {
        if (mix)
            this->mix = std::make_unique<BiMix>(buch);
    }
    qktest::MandantTestDb db;
    PbBuch buch;
    std::unique_ptr<BiMix> mix;
};

// Voucher v of `zeilen` lines: expense accounts from 10000 + v * zeilen on, amounts of whole and
// odd cents, all paid from the bank; the voucher key repeats on every line, so the lines after the
// first continue it.
// In the mix a voucher is of one of four kinds (by v % 10); without it every voucher is plain.
enum class BiArt { Aufwand, Rechnung, Ausgleich, Kore };

struct BiBeleg {
    int v, zeilen;
    bool mix = false;
    BiArt art() const
    {
        if (!mix)
            return BiArt::Aufwand;
        switch (v % 20) {
        case 0: return BiArt::Rechnung;
        case 10: return BiArt::Ausgleich;
        case 3:
        case 6:
        case 13:
        case 16: return BiArt::Kore;
        default: return BiArt::Aufwand;
        }
    }
    // The invoice a settling voucher pays: the one ten vouchers before, of the same amounts.
    int rechnung() const { return art() == BiArt::Ausgleich ? v - 10 : v; }
    QString konto(int z) const
    {
        if (art() == BiArt::Kore)
            return QString::number(15000 + (v * zeilen + z) % kBiKoreKonten);
        return QString::number(10000 + (v * zeilen + z) % kPbAufwandKonten);
    }
    Currency betrag(int z) const { return Currency::FromRaw(int64_t(1 + (rechnung() * 7 + z * 13) % 50000) * 100); }
    TDateTime datum() const { return TDateTime::EncodeDate(kPbJahr, 1 + v % 12, 1 + v % 28); }
    QString opNummer(int z) const { return QStringLiteral("R%1-%2").arg(rechnung()).arg(z); }
    // Debit and credit account numbers of line z.
    std::pair<QString, QString> seiten(int z) const
    {
        switch (art()) {
        case BiArt::Rechnung: return {QStringLiteral("20001"), konto(z)};
        case BiArt::Ausgleich: return {QStringLiteral("2800"), QStringLiteral("20001")};
        default: return {konto(z), QStringLiteral("2800")};
        }
    }
};

QByteArray biDatei(int belege, int zeilen, bool mix = false)
{
    QByteArray d;
    int lfnd = 0;
    for (int v = 0; v < belege; ++v) {
        const BiBeleg b {v, zeilen, mix};
        for (int z = 0; z < zeilen; ++z) {
            TVtlBewImpLine l;
            l.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
            l.Setze(TVtlBewImpLine::Lfnd_Nr, QString::number(++lfnd));
            l.SetzeDatum(TVtlBewImpLine::Belegdatum, b.datum());
            l.Setze(TVtlBewImpLine::Belegart, b.art() == BiArt::Ausgleich ? QStringLiteral("ZA") : QStringLiteral("ER"));
            l.Setze(TVtlBewImpLine::Belegnummer, QString::number(v + 1));
            l.Setze(TVtlBewImpLine::Beleg_ID, QString::number(v + 1));
            const auto [sollKonto, habenKonto] = b.seiten(z);
            l.Setze(TVtlBewImpLine::Soll_Konto, sollKonto);
            l.Setze(TVtlBewImpLine::Haben_Konto, habenKonto);
            if (b.art() == BiArt::Rechnung || b.art() == BiArt::Ausgleich)
                l.Setze(TVtlBewImpLine::Rechnungsnummer, b.opNummer(z));
            l.SetzeBetrag(TVtlBewImpLine::Brutto, b.betrag(z));
            l.Setze(TVtlBewImpLine::Buchungstext, QStringLiteral("Aufwand"));
            d += StrToAnsi(l.AsString()) + "\r\n";
        }
    }
    return d;
}

int32_t biKonto(const QString& nr)
{
    TKonto* k = KontoWoPB(nr);
    if (!k)
        throw std::runtime_error("account missing");
    return k->fID;
}

// The open item of the invoice line posted directly, or its settling movement: the item and its
// movement written as the settlement keeps them.
void biPosten(BiMix& mix, const BiBeleg& b, int z, TBaseKontoBewegung& kb, int32_t eur)
{
    const QString nummer = b.opNummer(z);
    if (b.art() == BiArt::Rechnung) {
        TBaseOPHeader o;
        o.Init();
        o.fKonto_ID = mix.kunde;
        o.SKontoart_Nr(kaKundenkonto);
        o.SOP_Nummer(nummer);
        o.SOP_Datum(b.datum());
        o.SValuta(b.datum());
        o.fWaehrung_ID = eur;
        o.fCWaehrung_1_ID = eur;
        BenchEinfuegen(o);
        const int32_t findIt = int32_t(mix.posten.size()) + 1;
        mix.posten[nummer] = {o.fID, findIt};
        BenchOPBewegung(o.fID, kb.fID, eur, b.betrag(z), bvOhneZahlung, opBildung, b.datum(), findIt);
    } else {
        const auto it = mix.posten.find(nummer);
        if (it == mix.posten.end())
            throw std::runtime_error("open item to settle missing");
        BenchOPBewegung(it->second.first, kb.fID, eur, -b.betrag(z), bvZahlung, opAusgleich, b.datum(), it->second.second);
    }
}

// The same voucher posted directly: one header, each line added with its two movements; in the
// mix with its open items and the cost split of a cost account.
void biDirekt(PbBuch& buch, const BiBeleg& b, BiMix* mix = nullptr)
{
    RunInTransaction([&] {
        TJournalHeader kopf;
        buch.kopfSchreiben(kopf, b.datum(), b.art() == BiArt::Ausgleich ? mix->zahlung : 0);
        for (int z = 0; z < b.zeilen; ++z) {
            const auto [sollKonto, habenKonto] = b.seiten(z);
            auto soll = buch.bewegung(biKonto(sollKonto), b.betrag(z), Currency());
            auto haben = buch.bewegung(biKonto(habenKonto), b.betrag(z), Currency());
            TJournalZeile zeile;
            zeile.Init();
            zeile.SJournal_Header(&kopf);
            zeile.fhauptZeileSort = z == 0 ? 1 : z + 2;
            zeile.finSplitt_Nummer = 1;
            zeile.SUST_Entrichtdatum(b.datum());
            zeile.DoAdd(soll.get(), haben.get(), true);
            if (b.art() == BiArt::Rechnung)
                biPosten(*mix, b, z, *soll, buch.eur);
            else if (b.art() == BiArt::Ausgleich)
                biPosten(*mix, b, z, *haben, buch.eur);
            else if (b.art() == BiArt::Kore)
                Kore::RemoteKoreBuchung2(*soll, true);
        }
    });
}

void biImport(const QByteArray& datei)
{
    QByteArray daten = datei;
    QBuffer quelle(&daten);
    quelle.open(QIODevice::ReadOnly);
    TBuchungsImportLauf lauf;
    lauf.DateiName = QStringLiteral("Bench.txt");
    BuchungsImport::ImportiereBuchungsStream(quelle, nullptr, lauf);
    if (lauf.Fehler != 0)
        throw std::runtime_error(("refused vouchers: " + lauf.Protokoll.join(u'\n')).toStdString());
}

// What both ways must leave alike: the balance of every expense, cost, bank and customer account
// from its movements, then the numbers of open items, item movements and cost movements and the
// cost total.
std::vector<Currency> biErgebnis(BiLauf& lauf)
{
    std::vector<Currency> r = lauf.buch.summenAusBewegungen();
    if (!lauf.mix)
        return r;
    std::vector<int32_t> konten = lauf.mix->koreKonten;
    konten.push_back(lauf.buch.bank);
    konten.push_back(lauf.mix->kunde);
    for (int32_t k : konten) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRKonto(k);
        Currency summe;
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == k; m.GetPB()->Next()) {
            const Currency b = JournalKontoBetrag(m)->LBetragPrimaer();
            summe += m.fSollbuchung ? b : -b;
        }
        r.push_back(summe);
    }
    auto zaehlen = [](auto& rec) {
        int64_t n = 0;
        rec.GetPB()->SetStatusFilter({4, 9});
        for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
            ++n;
        return Currency(n);
    };
    TBaseOPHeader o;
    TBaseOPBewegung ob;
    r.push_back(zaehlen(o));
    r.push_back(zaehlen(ob));
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    Currency kosten;
    int64_t n = 0;
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        kosten += Currency(k.fBetrag);
        ++n;
    }
    r.push_back(Currency(n));
    r.push_back(kosten);
    return r;
}

std::map<std::tuple<int, int, bool>, std::vector<Currency>> g_summe;

// belege vouchers of zeilen lines each, imported or posted directly, into a fresh book.
void biLaufen(benchmark::State& state, bool import, int belege, int zeilen, bool mix = false)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<BiLauf>(mix);
        const QByteArray datei = import ? biDatei(belege, zeilen, mix) : QByteArray();
        state.ResumeTiming();
        try {
            if (import)
                biImport(datei);
            else
                for (int v = 0; v < belege; ++v)
                    biDirekt(lauf->buch, {v, zeilen, mix}, lauf->mix.get());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        // Both ways must post the same amounts on the same accounts.
        const std::vector<Currency> s = biErgebnis(*lauf);
        const std::tuple<int, int, bool> schluessel {belege * zeilen, zeilen, mix};
        if (auto it = g_summe.find(schluessel); it != g_summe.end() && it->second != s)
            state.SkipWithError("import and direct posting differ");
        g_summe[schluessel] = s;
        if (mix) {
            state.counters["items"] = s[s.size() - 4].ToDouble();
            state.counters["item_moves"] = s[s.size() - 3].ToDouble();
            state.counters["cost_moves"] = s[s.size() - 2].ToDouble();
        }
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * belege * zeilen);
}

void BM_DirectPosting(benchmark::State& state) { biLaufen(state, false, int(state.range(0)) / 2, 2); }
void BM_BookingFileImport(benchmark::State& state) { biLaufen(state, true, int(state.range(0)) / 2, 2); }
void BM_DirectPostingMix(benchmark::State& state) { biLaufen(state, false, int(state.range(0)) / 2, 2, true); }
void BM_BookingFileImportMix(benchmark::State& state) { biLaufen(state, true, int(state.range(0)) / 2, 2, true); }
void BM_ImportSplit1000(benchmark::State& state) { biLaufen(state, true, 1, 1000); }
void BM_Import100x10(benchmark::State& state) { biLaufen(state, true, 100, 10); }

// Engine calls of `anzahl` two-line vouchers, imported and posted directly, per voucher.
std::pair<double, double> biAufrufe(int anzahl)
{
    double import = 0, direkt = 0;
    {
        BiLauf lauf;
        const QByteArray datei = biDatei(anzahl, 2);
        TBenchAufrufe z;
        biImport(datei);
        import = double(z.Anzahl()) / anzahl;
    }
    {
        BiLauf lauf;
        TBenchAufrufe z;
        for (int v = 0; v < anzahl; ++v)
            biDirekt(lauf.buch, {v, 2});
        direkt = double(z.Anzahl()) / anzahl;
    }
    return {import, direkt};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_BELEGE", {10000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_DirectPosting", BM_DirectPosting)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_BookingFileImport", BM_BookingFileImport)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    const std::vector<int> mischungen = BenchGroessen("QK_BENCH_MIX", {100000});
    for (int n : mischungen) {
        benchmark::RegisterBenchmark("BM_DirectPostingMix", BM_DirectPostingMix)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_BookingFileImportMix", BM_BookingFileImportMix)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_Import100x10", BM_Import100x10)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ImportSplit1000", BM_ImportSplit1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_BookingFileImport/" + t + "/iterations:1/real_time", "BM_DirectPosting/" + t + "/iterations:1/real_time",
                            ("booking-file import / direct posting of the same vouchers, lines=" + t + " (target <= 2.5)").c_str());
    }
    // Ten times the lines in at most eleven times the time (run with QK_BENCH_BELEGE="100000,1000000").
    for (int n : groessen)
        if (std::find(groessen.begin(), groessen.end(), n * 10) != groessen.end())
            reporter.PrintRatio("BM_BookingFileImport/" + std::to_string(n * 10) + "/iterations:1/real_time",
                                "BM_BookingFileImport/" + std::to_string(n) + "/iterations:1/real_time",
                                ("booking-file import of " + std::to_string(n * 10) + " lines / of " + std::to_string(n) + " lines (target <= 11)").c_str());
    for (int n : mischungen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_BookingFileImportMix/" + t + "/iterations:1/real_time", "BM_DirectPostingMix/" + t + "/iterations:1/real_time",
                            ("mixed booking-file import (open items, settlements, cost lines) / direct posting, lines=" + t + " (target <= 2.5)").c_str());
        if (std::find(mischungen.begin(), mischungen.end(), n * 10) != mischungen.end())
            reporter.PrintRatio("BM_BookingFileImportMix/" + std::to_string(n * 10) + "/iterations:1/real_time",
                                "BM_BookingFileImportMix/" + t + "/iterations:1/real_time",
                                ("mixed booking-file import of " + std::to_string(n * 10) + " lines / of " + t + " lines (target <= 11)").c_str());
    }
    reporter.PrintRatio("BM_ImportSplit1000/iterations:3/real_time", "BM_Import100x10/iterations:3/real_time",
                        "one voucher of 1,000 split lines / 100 vouchers of 10 lines (target <= 1.5)");
    const auto [import, direkt] = biAufrufe(500);
    std::printf("engine calls per imported two-line voucher: %.1f, posted directly: %.1f, ratio = %.3f (target <= 1.5)\n", import, direkt,
                direkt > 0 ? import / direkt : 0.0);
    benchmark::Shutdown();
    return 0;
}
