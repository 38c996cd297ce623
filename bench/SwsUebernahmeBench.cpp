// The SWS takeover of an export of three fiscal years of N journal lines each (sales paid through
// the open-item archive, bank expenses over 1,000 expense accounts new to the client, 200 customers) into the empty client
// the program's first start made, on its real start path (offscreen), one run each:
// - the journal conversion of the three years against a raw read, split at the TABs and write of
//   the same three files; the engine calls of the conversions against the distinct accounts of
//   each year's journal (at most one read per account and year);
// - the whole takeover (company, fiscal years, VAT set-up, master data, journals, clean-up,
//   settlement, balance comparison) against the import of its intermediate files alone, the time
//   spent inside the importers of the same run.
// N defaults to 30,000; QK_BENCH_ZEILEN="3000" runs another size.

#include "app/program/tests/ProgrammStart.h"
#include "app/program/tests/UebernahmeKonten.h"

#include "app/converters/SwsKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImporte.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/SicherungsPflicht.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "bench/BenchAufrufe.h"
#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>

#include <cstdio>
#include <map>
#include <set>
#include <string>

using namespace uebernahmekonten;

namespace {

// Customers are the accounts 20001 to 20200 and expenses the accounts 5000 to 5999. A larger
// kAufwand would reach 6000, which erfolgskonto() does not take for a profit and loss account, so
// its balance would be carried into the next year.
constexpr int kKunden = 200;
constexpr int kAufwand = 1000;

// Day 1 is 1 January, so datum(2024, 32) gives "01.02.2024".
QString datum(int jahr, int tag) { return QDate(jahr, 1, 1).addDays(tag - 1).toString(QStringLiteral("dd.MM.yyyy")); }
// The raw currency value counts hundredths of a cent: 39600 cents become raw 3960000 and are
// written as 396 with two decimals.
QString betrag(int64_t cent) { return Currency::FromRaw(cent * 100).ToString(2); }

void schreiben(const QString& datei, const QStringList& zeilen)
{
    TVtlTextWriter w(datei, true);
    for (const QString& z : zeilen)
        w.WriteLine(z);
    w.Close();
}

// The export: every year's files, and the balances SWS states computed from its own lines.
struct TBenchExport {
    // ordner, jahr, zeilen and k must be set before anlegen(). jahr is the first of the three
    // years, zeilen the upper limit of journal lines per year.
    QString ordner;
    int jahr = 0, zeilen = 0;
    TMandantKonten k;
    // Filled by anlegen() with the accounts that stand on journal lines. The customers' collective
    // account gets no line of its own from the customer postings, so they do not add it here.
    std::map<int, std::set<QString>> kontenJeJahr;

    QString jahresOrdner(int j) const { return ordner + u'/' + QString::number(j); }
    QString journal(int j) const { return jahresOrdner(j) + QStringLiteral("/Journal.txt"); }

    // Decides by the first digit: 4000 and 5000 to 5999 are closed into the profit account at year
    // end, other accounts carry their balance forward.
    static bool erfolgskonto(const QString& konto) { return konto.startsWith(u'4') || konto.startsWith(u'5'); }

    // The journal and the stated balances come from the same zeile() calls, so Salden.txt cannot
    // drift from Journal.txt. The years are built in ascending order because each later one opens
    // with the closing balances of the one before.
    void anlegen()
    {
        QDir().mkpath(ordner);
        // Both strings begin with a TAB of their own. The account rows they are appended to
        // already end in one, so the two together leave the SteuerIndex column empty and the four
        // group numbers land in the last four columns.
        const QString gruppenBestand = QStringLiteral("\t1\t2\t4\t1"), gruppenAufwand = QStringLiteral("\t4\t5\t2\t5");
        QStringList sachkonten = {QStringLiteral("Kontonummer\tBezeichnung1\tBezeichnung2\tMatchcode\tKontenKlasse\tSteuerArt\tUVACode\tSteuerIndex\t"
                                                 "BilanzKontenart001\tBilanzUeberGruppe001\tBilanzHauptGruppe001\tBilanzUnterGruppe001"),
                                  QStringLiteral("2800\tBank\t\tBANK\t2\t0\t0\t") + gruppenBestand,
                                  QStringLiteral("4000\tErloese\t20 %\tERL\t4\t2\t0\t1\t3\t4\t1\t4"),
                                  k.kuSammel + QStringLiteral("\tForderungen Inland\t\tFORD\t2\t0\t0\t\t1\t2\t3\t2"),
                                  k.liSammel + QStringLiteral("\tVerbindlichkeiten Inland\t\tVERB\t3\t0\t0\t\t2\t3\t7\t3")};
        for (int a = 0; a < kAufwand; ++a)
            sachkonten << QStringLiteral("%1\tAufwand %1\t\tAUF%1\t5\t0\t0\t").arg(5000 + a) + gruppenAufwand;
        // These texts name the group numbers of the accounts: Satzart 1 the Uebergruppe, 2 the
        // Hauptgruppe, 3 the Untergruppe. The bank's 2, 4, 1 thus read Umlaufvermoegen, Guthaben
        // bei Banken, Bankguthaben. A new group number in an account row needs its text here.
        const QStringList fbTexte = {QStringLiteral("Satzart\tNummer\tBezeichnung"), QStringLiteral("1\t2\tUmlaufvermoegen"),
                                     QStringLiteral("1\t3\tFremdkapital"), QStringLiteral("1\t4\tBetriebliche Ertraege"),
                                     QStringLiteral("1\t5\tBetriebliche Aufwendungen"), QStringLiteral("2\t4\tGuthaben bei Banken"),
                                     QStringLiteral("2\t3\tForderungen"), QStringLiteral("2\t7\tVerbindlichkeiten"), QStringLiteral("2\t1\tUmsatzerloese"),
                                     QStringLiteral("2\t2\tMaterialaufwand"), QStringLiteral("3\t1\tBankguthaben"), QStringLiteral("3\t2\tForderungen aus L+L"),
                                     QStringLiteral("3\t3\tVerbindlichkeiten aus L+L"), QStringLiteral("3\t4\tErloese 20 %"),
                                     QStringLiteral("3\t5\tAufwand")};
        // The rows below must fill these 18 columns in this order; the empty ones at the end
        // (IBAN, BIC, e-mail, Anrede) are there as bare TABs.
        QStringList debitoren = {QStringLiteral("Kontonummer\tMatchcode\tSammelkonto\tName1\tName2\tStrasse\tNation\tPLZ\tOrt\tUIDLand\tUIDNummer\t"
                                                "Skonto001\tZahltage001\tZahltage002\tBankIBAN001\tBankBIC001\tE_Mail\tAnrede")};
        for (int c = 0; c < kKunden; ++c)
            debitoren << QStringLiteral("%1\tKUNDE%1\t").arg(20001 + c) + k.kuSammel
                             + QStringLiteral("\tKunde %1 GmbH\t\tRing %2\tA\t1010\tWien\t0\t\t2\t10\t30\t\t\t\t").arg(20001 + c).arg(1 + c % 50);
        // The one vendor is master data alone: no journal line posts to it.
        const QStringList kreditoren = {QStringLiteral("Kontonummer\tMatchcode\tSammelkonto\tName1\tStrasse\tNation\tPLZ\tOrt\tZahltage002\tAnrede"),
                                        QStringLiteral("33001\tBETA\t") + k.liSammel + QStringLiteral("\tBeta Zulieferung KG\tMarkt 2\tA\t4020\tLinz\t14\t")};
        // Per year and account: opening balance, debits, credits (credits negative).
        struct TSaldo {
            int64_t eb = 0, soll = 0, haben = 0;
            // Credits are stored negative, so the closing balance is a plain sum: opening 0,
            // debits 47520 and credits -47520 give 0.
            int64_t ende() const { return eb + soll + haben; }
        };
        std::map<int, std::map<QString, TSaldo>> salden;
        for (int j = jahr; j <= jahr + 2; ++j) {
            // The reference stays valid while other years are looked up or added, since a std::map
            // does not move its elements.
            auto& s = salden[j];
            if (j > jahr) {
                int64_t ergebnis = 0;
                // Profit and loss accounts start the new year without an opening balance; their
                // sum goes to the profit account. Other accounts are carried over even when they
                // closed at 0, so they still get a row in Salden.txt.
                for (const auto& [konto, v] : salden[j - 1])
                    if (erfolgskonto(konto))
                        ergebnis += v.ende();
                    else
                        s[konto].eb = v.ende();
                // Added, not assigned: the loop may already have set the profit account's own
                // carried balance, so the third year opens with the results of both earlier years.
                // A profit is negative here, as revenues are credits.
                s[k.gewinn].eb += ergebnis;
            }
            QStringList journal = {QStringLiteral("Buchungsnummer\tZeilenArt\tKontoNummer\tGegenkontoNummer\tSHCode\tBUBetragLAND\tNachkolonneLAND\t"
                                                  "SteuerArt\tSteuerSatz\tSteuerTabelle\tSteuerIndex\tBUText\tCode1\tCode2\tCode3\tBUSymbol\tBUSymbolKurz\t"
                                                  "Belegnummer\tBelegDatum")};
            QStringList archiv = {QStringLiteral("ZABuchungsnummer\tKontonummer\tBelegdatum\tBelegnummer\tBetragOPLand")};
            // zeile() reads the booking number by reference, so raising it starts a new booking
            // and the lines written until the next raise share it.
            int bnr = 0;
            // Appends one line of the 19 journal columns and posts the same amount to the
            // account's balance. The sign of cent must match sh: positive with "S", negative with
            // "H".
            const auto zeile = [&](const QString& art, const QString& konto, const QString& gkto, const char* sh, int64_t cent, int64_t nach,
                                   int steuerArt, const char* satz, const char* kurz, const QString& belegnr, int tag, const char* text) {
                journal << QStringList({QString::number(bnr), art, konto, gkto, QLatin1String(sh), betrag(cent), betrag(nach), QString::number(steuerArt),
                                        QLatin1String(satz), QStringLiteral("AT"), QStringLiteral("1"), u'"' + QLatin1String(text) + u'"', QString(),
                                        QString(), QString(), QStringLiteral("1"), QLatin1String(kurz), belegnr, datum(j, tag)})
                               .join(u'\t');
                kontenJeJahr[j].insert(konto);
                (cent > 0 ? s[konto].soll : s[konto].haben) += cent;
                // A posting to a customer counts on the collective account as well, because no
                // journal line names that one for it. The range check covers 20001 to 20200; a
                // non-numeric account converts to 0 and stays out.
                if (const int nr = konto.toInt(); nr > 20000 && nr <= 20000 + kKunden)
                    (cent > 0 ? s[k.kuSammel].soll : s[k.kuSammel].haben) += cent;
            };
            // A round writes seven lines in three bookings, and it starts only if all seven still
            // fit; the header is taken off the count. With 30,000 lines that makes 4,285 rounds
            // and 29,995 lines, with fewer than seven none at all.
            for (int i = 0; int(journal.size()) - 1 + 7 <= zeilen; ++i) {
                // The accounts rotate, so a small run does not reach them all: 3,000 lines make
                // 428 rounds, which use the 200 customers but only 428 of the 1,000 expense
                // accounts. From 7,000 lines on each expense account occurs.
                const QString kunde = QString::number(20001 + i % kKunden), aufwand = QString::number(5000 + i % kAufwand);
                // At most day 360, so a date never leaves its year.
                const int tag = 1 + i % 360;
                // A sale at 20 % (net in steps of five cents, so the tax is exact), paid the same day.
                const int64_t netto = 5 * (1 + (int64_t(i) * 7919) % 20000), steuer = netto / 5, brutto = netto + steuer;
                const QString r = QStringLiteral("R%1").arg(i + 1);
                ++bnr;
                // For i = 1 the net is 5 * (1 + 7919) = 39600 cents, the tax 7920 and the gross
                // 47520. The customer is debited with 47520, revenue and tax are credited with
                // 39600 and 7920, so the booking adds up to 0.
                zeile(QStringLiteral("H"), kunde, QStringLiteral("4000"), "S", brutto, steuer, 2, "20.00", "AR01", r, tag, "Verkauf");
                zeile(QStringLiteral("G"), QStringLiteral("4000"), kunde, "H", -netto, -steuer, 2, "20.00", "AR01", r, tag, "Ware");
                zeile(QStringLiteral("S"), k.ust, kunde, "H", -steuer, 0, 2, "20.00", "AR01", r, tag, "USt");
                ++bnr;
                // The payment clears the customer in full, so a customer's balance is 0 again
                // after each round.
                zeile(QStringLiteral("H"), QStringLiteral("2800"), kunde, "S", brutto, 0, 0, "0", "BA", QStringLiteral("K%1").arg(i + 1), tag, "Zahlung");
                zeile(QStringLiteral("G"), kunde, QStringLiteral("2800"), "H", -brutto, 0, 0, "0", "BA", QStringLiteral("K%1").arg(i + 1), tag, "Zahlung");
                // Ties the payment to its invoice: bnr is still the payment's booking number,
                // while r is the number of the invoice it settles. The row must therefore be
                // written before bnr is raised for the expense.
                archiv << QStringList({QString::number(bnr), kunde, datum(j, tag), r, betrag(brutto)}).join(u'\t');
                // An expense paid from the bank.
                const int64_t aufw = 1 + (int64_t(i) * 104729) % 300000;
                ++bnr;
                // For i = 1 the expense is 1 + 104729 = 104730 cents, credited to the bank and
                // debited to the expense account.
                zeile(QStringLiteral("H"), QStringLiteral("2800"), aufwand, "H", -aufw, 0, 0, "0", "BA", QStringLiteral("E%1").arg(i + 1), tag, "Aufwand");
                zeile(QStringLiteral("G"), aufwand, QStringLiteral("2800"), "S", aufw, 0, 0, "0", "BA", QStringLiteral("E%1").arg(i + 1), tag, "Aufwand");
            }
            const QString o = jahresOrdner(j);
            QDir().mkpath(o);
            // The fiscal year is given as the calendar year, 1 January to 31 December, which the
            // journal dates rely on.
            schreiben(o + QStringLiteral("/FISTAINTERN.txt"),
                      {QStringLiteral("Feldname\tInhalt"), QStringLiteral("Name1\tSWS Muster GmbH"), QStringLiteral("Name2\tTakeover"),
                       QStringLiteral("PLZ\t8010"), QStringLiteral("Ort\tGraz"), QStringLiteral("Telefon1\t0316 1234"), QStringLiteral("Fax\t0316 1235"),
                       QStringLiteral("EMail\tbuero@sws-muster.at"), QStringLiteral("DVRNR\t0123456"), QStringLiteral("BUJahrVon\t") + datum(j, 1),
                       QStringLiteral("BUJahrBis\t31.12.") + QString::number(j)});
            schreiben(o + QStringLiteral("/Sachkonten.txt"), sachkonten);
            QStringList steuerKopf = {QStringLiteral("UIDLand"), QStringLiteral("UIDNummer"), QStringLiteral("Kurzbezeichnung")};
            QStringList steuerWerte = {QStringLiteral("0"), QStringLiteral("12345678"), QStringLiteral("AT")};
            // The tax columns carry a three-digit index: SteuerSatz001 holds 20 %, SteuerSatz002
            // 10 %. The journal lines and account 4000 refer to index 1. Header and values must
            // grow by the same four columns in the same order.
            for (int i = 1; i <= 2; ++i) {
                const QString iii = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
                steuerKopf << QStringLiteral("SteuerSatz") + iii << QStringLiteral("Mwst") + iii << QStringLiteral("VorSteuer") + iii << QStringLiteral("Eust") + iii;
                steuerWerte << (i == 1 ? QStringLiteral("20.0000") : QStringLiteral("10.0000")) << k.ust << k.vst << QStringLiteral("9999");
            }
            schreiben(o + QStringLiteral("/Steuer.txt"), {steuerKopf.join(u'\t'), steuerWerte.join(u'\t')});
            schreiben(o + QStringLiteral("/FBTEXTE.txt"), fbTexte);
            schreiben(o + QStringLiteral("/Debitoren.txt"), debitoren);
            schreiben(o + QStringLiteral("/Kreditoren.txt"), kreditoren);
            schreiben(o + QStringLiteral("/Journal.txt"), journal);
            schreiben(o + QStringLiteral("/OPArchiv.txt"), archiv);
            // The short names AR01 and BA are those the journal lines carry in BUSymbolKurz.
            schreiben(o + QStringLiteral("/BUSYMBOL.txt"), {QStringLiteral("Kurz\tBUSymbol\tBezeichnung"), QStringLiteral("AR01\t1\tAusgangsrechnungen"),
                                                           QStringLiteral("BA\t3\tBank"), QStringLiteral("BB\t4\tBuchungsbeleg")});
            // Credits are written negative, as in the journal. The rows include the collective
            // account and accounts that have nothing but an opening balance.
            QStringList sl = {QStringLiteral("Kontonummer\tEBGesamtLAND\tSollGesamtLAND\tHabenGesamtLAND")};
            for (const auto& [konto, v] : s)
                sl << QStringList({konto, betrag(v.eb), betrag(v.soll), betrag(v.haben)}).join(u'\t');
            schreiben(o + QStringLiteral("/Salden.txt"), sl);
        }
        // These two files lie once in the export's root, beside the year folders.
        schreiben(ordner + QStringLiteral("/SWS.cfg"), {QStringLiteral("[SteuerIndex]"), QStringLiteral("1=1")});
        schreiben(ordner + QStringLiteral("/import.ini"), {QStringLiteral("[Import]")});
    }
};

// The time spent inside the importers of the takeover, and their runs.
double g_importMs = 0;
// Set back to 0 at the start of the takeover benchmark; still 0 afterwards, it tells the
// importers' benchmark that there is no time to report.
int g_importe = 0;

// An importer of the program run unchanged, its run timed.
class TGestoppterImport : public IVtlImport {
public:
    explicit TGestoppterImport(std::unique_ptr<IVtlImport> innen) : fInnen(std::move(innen)) { }
    QString GetFriendlyName() const override { return fInnen->GetFriendlyName(); }
    bool AskImportOrig() override { return fInnen->AskImportOrig(); }
    void SetParameter(const QString& name, const QString& wert) override { fInnen->SetParameter(name, wert); }
    void StartImport() override
    {
        // The file names are set on this outer object, so the inner importer must get them before
        // it starts.
        fInnen->FileName = FileName;
        fInnen->OrigFilePath = OrigFilePath;
        fInnen->DeleteFileName = DeleteFileName;
        fInnen->DeleteFileDir = DeleteFileDir;
        QElapsedTimer uhr;
        uhr.start();
        {
            // The guard adds the time and the run even when the inner import throws.
            const auto gestoppt = qScopeGuard([&] {
                g_importMs += double(uhr.nsecsElapsed()) / 1e6;
                ++g_importe;
            });
            fInnen->StartImport();
        }
        // the program's importer removed what it was to remove
        DeleteFileName.clear();
        // With both names cleared, finishing this outer import has nothing left to delete. The
        // inner importer's success is then passed on as its own.
        DeleteFileDir.clear();
        Abschliessen(fInnen->Erfolgreich());
    }

private:
    std::unique_ptr<IVtlImport> fInnen;
};

// An importer of a kind not listed here would run untimed and make the importers' share too small.
// The factories below keep pointers to these literals, which live as long as the program.
const char* const kArten[] = {"VTL_SACHKONTO", "VTL_KUNDE", "VTL_LIEFERANT", "VTL_BEW"};

// The takeover's importer kinds, each the program's own inside a timed one.
void importeStoppen()
{
    // Each factory briefly restores the program's own registrations, lets them make the real
    // importer, installs the timed ones again and returns the real one wrapped. Without the
    // restoring step, creating by name would call this same factory again without end.
    for (const char* art : kArten)
        VtlImpCreatorMgr::RegisterVtlImport(QLatin1String(art), [art]() -> std::unique_ptr<IVtlImport> {
            // Taken before the registration below replaces (and frees) this factory.
            const QString kind = QLatin1String(art);
            // the program's own registration for the moment the importer is made
            VtlImporte::Registrieren();
            std::unique_ptr<IVtlImport> innen = VtlImpCreatorMgr::CreateVtlImportByName(kind);
            // Registers all the kinds anew, so the next importer the takeover asks for is timed
            // too.
            importeStoppen();
            return std::make_unique<TGestoppterImport>(std::move(innen));
        });
}

// Uses a test fixture outside its test runner: the empty TestBody() makes the class instantiable,
// and anfangen() and beenden() open the fixture's set-up and tear-down to main(). They must
// enclose laufen().
class SwsLauf : public programmstart::ErsterTag {
public:
    void TestBody() override { }
    void anfangen() { SetUp(); }
    void beenden() { TearDown(); }
    // Runs arbeit inside the started program with its main window and returns the program's exit
    // code, which main() expects to be 0.
    int laufen(const std::function<void(TfmMainFibu&)>& arbeit)
    {
        mandantAngelegt();
        wiederAnmeldenErwarten();
        return starten(arbeit);
    }
    QString datei(const QString& name) { return tmp.file(name); }
    QStringList fehler() const { return ui.services.Failures(); }
};

// The benchmark functions receive nothing but their state, so main() hands them the run, the
// export and the main window through these pointers. They are valid only while the work passed to
// laufen() runs.
SwsLauf* g_lauf = nullptr;
TBenchExport* g_export = nullptr;
TfmMainFibu* g_main = nullptr;
int64_t g_aufrufe = 0;
// The first failure of the takeover or a conversion. Once set, BM_SwsConversion is skipped and
// main() returns 1.
std::string g_fehler;

// The floor: the three journals read, split at the TABs and written again.
void BM_RawSplit(benchmark::State& state)
{
    for (auto _ : state)
        for (int j = g_export->jahr; j <= g_export->jahr + 2; ++j) {
            TVtlTextReader r(g_export->journal(j));
            TVtlTextWriter w(g_lauf->datei(QStringLiteral("roh.txt")), true);
            QString z;
            // Splitting and joining gives back the same line; it is done for its cost, which any
            // conversion of these lines has to pay as well.
            while (r.ReadLine(z))
                w.WriteLine(z.split(u'\t').join(u'\t'));
            w.Close();
        }
    // Counts the nominal size, which can exceed the lines really written by up to six per year.
    state.SetItemsProcessed(state.iterations() * g_export->zeilen * 3);
}

std::unique_ptr<TBaseVtlImportConverter> konverter(const QString& eingabe, const QString& tmpOrdner)
{
    std::unique_ptr<TBaseVtlImportConverter> k = VtlImpCreatorMgr::CreateVtlImportConverterByName(Sws::FriendlyName);
    if (!k)
        throw std::runtime_error("the SWS converter is not registered");
    k->InitImportFileConfigs();
    k->SetInputFileName(0, eingabe);
    // Emptied first, so no intermediate file of an earlier run is left among the new ones.
    QDir(tmpOrdner).removeRecursively();
    QDir().mkpath(tmpOrdner);
    k->SetTmpOutputDir(tmpOrdner + u'/');
    return k;
}

// The whole takeover into the empty client, started on the first year's journal.
void BM_SwsTakeover(benchmark::State& state)
{
    for (auto _ : state) {
        // The importers add to these two during StartImport(), so they must start at 0 to hold
        // this run alone.
        g_importMs = 0;
        g_importe = 0;
        try {
            // Only the first year's journal is named as input; the other two years lie in the
            // sibling folders of the same export.
            auto k = konverter(g_export->journal(g_export->jahr), g_lauf->datei(QStringLiteral("swstmp")));
            k->StartImport();
        } catch (const Exception& e) {
            g_fehler = e.Message().toStdString();
        } catch (const std::exception& e) {
            g_fehler = e.what();
        }
        if (!g_fehler.empty()) {
            state.SkipWithError(g_fehler.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * g_export->zeilen * 3);
}

// The importers' share of that run: the import of its intermediate files alone.
void BM_ImportOfIntermediateFiles(benchmark::State& state)
{
    for (auto _ : state) {
        // Measures nothing itself: it reports the time gathered during BM_SwsTakeover and so must
        // run after it.
        if (g_importe == 0) {
            state.SkipWithError("the takeover ran no importer");
            break;
        }
        // Manual time is given in seconds: 1500 ms are reported as 1.5.
        state.SetIterationTime(g_importMs / 1000.0);
    }
}

// Each year's journal converted on its own into the taken-over client (its year current), as the
// takeover's journal pass converts it; the engine calls counted.
void BM_SwsConversion(benchmark::State& state)
{
    // The conversion needs the fiscal years the takeover creates, so it makes no sense after a
    // failed one.
    if (!g_fehler.empty()) {
        state.SkipWithError("the takeover failed");
        return;
    }
    for (auto _ : state) {
        g_aufrufe = 0;
        for (int j = g_export->jahr; j <= g_export->jahr + 2; ++j) {
            // Changing the year and setting up the converter are kept out of the measured time.
            state.PauseTiming();
            // 30 June falls inside the calendar fiscal year j, so it finds that year's record.
            std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(TDateTime::FromDate(QDate(j, 6, 30)));
            if (!bj) {
                state.SkipWithError("a fiscal year of the export is missing");
                return;
            }
            g_main->ChangeBJTo(bj->fID);
            auto k = konverter(g_export->journal(j), g_lauf->datei(QStringLiteral("convtmp")));
            state.ResumeTiming();
            try {
                // The counter lives just for the conversion, so the engine calls of the year
                // change are not in the sum.
                TBenchAufrufe z;
                k->ConvertFiles();
                g_aufrufe += z.Anzahl();
            } catch (const Exception& e) {
                g_fehler = e.Message().toStdString();
            } catch (const std::exception& e) {
                g_fehler = e.what();
            }
            if (!g_fehler.empty()) {
                state.SkipWithError(g_fehler.c_str());
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * g_export->zeilen * 3);
}

// Rebuilds the name under which Google Benchmark reports a run, such as
// "BM_RawSplit/iterations:1/real_time". It must follow the Iterations() and time settings of the
// registration, or the ratio finds no such run.
std::string name(const char* n, bool manuell = false) { return std::string(n) + "/iterations:1" + (manuell ? "/manual_time" : "/real_time"); }

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
    // Only the first size given is run, as the takeover needs an empty client and there is one per
    // program run.
    const int zeilen = BenchGroessen("QK_BENCH_ZEILEN", {30000}).front();
    TRatioReporter reporter;
    int fehler = 0;
    int saldoDiffZeilen = -1;
    {
        SwsLauf lauf;
        g_lauf = &lauf;
        lauf.anfangen();
        const int rc = lauf.laufen([&](TfmMainFibu& main) {
            g_main = &main;
            TBenchExport e;
            e.ordner = lauf.datei(QStringLiteral("sws"));
            // The export begins with the client's current fiscal year, the one the first start
            // created, and adds the two years after it.
            e.jahr = AktBuchungsJahr->LVon_Datum().ToDate().year();
            e.zeilen = zeilen;
            e.k = MandantKonten();
            e.anlegen();
            g_export = &e;
            // No backup question: the bench's client is thrown away.
            SicherungVorLaufErsatz() = [](const QString& werkzeug) {
                return TSicherungsErgebnis{TSicherungsEntscheid::OhneSicherung, QString(), QStringLiteral("Ohne Sicherung ausgeführt: ") + werkzeug};
            };
            importeStoppen();
            // Puts back the program's importers and its backup question on leaving, also when the
            // work ends by an exception.
            const auto zurueck = qScopeGuard([] {
                VtlImporte::Registrieren();
                SicherungVorLaufErsatz() = nullptr;
            });
            // The benchmarks run in the order of registration, and it matters: the takeover fills
            // the importers' time for the next one and the client for the conversion. One
            // iteration each, since a second takeover would no longer meet an empty client.
            benchmark::RegisterBenchmark("BM_RawSplit", BM_RawSplit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark("BM_SwsTakeover", BM_SwsTakeover)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark("BM_ImportOfIntermediateFiles", BM_ImportOfIntermediateFiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
            benchmark::RegisterBenchmark("BM_SwsConversion", BM_SwsConversion)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RunSpecifiedBenchmarks(&reporter);
            // Keeps the last year's comparison outside the run's temporary folder on request.
            // QFile::copy does not overwrite, so an existing target stays as it is.
            if (qEnvironmentVariableIsSet("QK_BENCH_SALDODIFF"))
                QFile::copy(e.jahresOrdner(e.jahr + 2) + QStringLiteral("/SaldoDiff.txt"), qEnvironmentVariable("QK_BENCH_SALDODIFF"));
            saldoDiffZeilen = 0;
            for (int j = e.jahr; j <= e.jahr + 2; ++j) {
                QFile f(e.jahresOrdner(j) + QStringLiteral("/SaldoDiff.txt"));
                // The header's line break is taken off, so a file with a header and two lines adds
                // 2. A file that cannot be opened adds nothing.
                if (f.open(QIODevice::ReadOnly))
                    saldoDiffZeilen += int(f.readAll().count('\n')) - 1;
            }
            std::size_t konten = 0;
            // An account counts once for each year it is used in, which matches the limit of one
            // read per account and year.
            for (const auto& [j, k] : e.kontenJeJahr)
                konten += k.size();
            std::printf("engine calls of the three journal conversions: %lld over %zu distinct accounts of the years' journals, %d lines\n",
                        (long long)g_aufrufe, konten, zeilen * 3);
            std::printf("importer runs in the takeover: %d; lines of the three SaldoDiff.txt beyond their headers: %d\n", g_importe, saldoDiffZeilen);
            // The export is local to this function and the main window belongs to the running
            // program, so both pointers are cleared before they go stale.
            g_export = nullptr;
            g_main = nullptr;
        });
        // Collected before beenden() tears the fixture down.
        const QStringList f = lauf.fehler();
        if (rc != 0 || !f.isEmpty() || !g_fehler.empty()) {
            std::fprintf(stderr, "program exit %d; %s %s\n", rc, f.join(u'\n').toUtf8().constData(), g_fehler.c_str());
            fehler = 1;
        }
        lauf.beenden();
        g_lauf = nullptr;
    }
    const std::string t = std::to_string(zeilen);
    // A ratio that PrintRatio() reports as false makes the whole bench return 1, like a failed
    // run.
    if (!reporter.PrintRatio(name("BM_SwsConversion"), name("BM_RawSplit"),
                             ("SWS journal conversion / raw read, split and write, 3 x " + t + " lines (target <= 3)").c_str()))
        fehler = 1;
    // The importers' benchmark runs on manual time, hence the other suffix in its name.
    if (!reporter.PrintRatio(name("BM_SwsTakeover"), name("BM_ImportOfIntermediateFiles", true),
                             ("whole SWS takeover / import of its intermediate files, 3 x " + t + " lines (target <= 1.5)").c_str()))
        fehler = 1;
    benchmark::Shutdown();
    return fehler;
}
