// The ini text exchange on the client the program's first start made (offscreen), one run each:
// - the export of N addresses that are customer and vendor, through their [Kunde] and
//   [Lieferant] sections, against a raw walk of the customers and vendors formatting the same
//   fields from their addresses into the same kind of file (target 2x);
// - the import of M customers through the address form, as the dialog runs it, against inserting
//   the same addresses and customers through the record classes (target 8x); the get-equal reads
//   of each line counted, the most reads of one key value of one index in one line (target 1);
// - the structure-key import of K bottom-up keys against one of K/10 (target 12x);
// - the TVB balance import of T accounts against writing the same accounts and balances directly
//   (target 1.5x).
// N, M, K, T default to 20,000, 2,000, 5,000 and 5,000; QK_BENCH_INIADRESSEN, QK_BENCH_INIIMPORT,
// QK_BENCH_INISCHLUESSEL and QK_BENCH_INITVB set others.

#include "app/program/tests/ProgrammStart.h"

#include "app/addresses/AdresseRollen.h"
#include "app/initext/IniTextExport.h"
#include "app/initext/IniTextImport.h"
#include "app/initext/SaldoImport.h"
#include "base/forms/WaitProxy.h"
#include "base/records/MkDBAPIW.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"

#include "bench/BenchAufrufe.h"
#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include <QtCore/QScopeGuard>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

namespace {

// Uses the test fixture of the first program start outside a test runner. It must be driven in the
// order anfangen, laufen, beenden. The empty TestBody only makes the class one that can be
// created.
class IniLauf : public programmstart::ErsterTag {
public:
    void TestBody() override { }
    void anfangen() { SetUp(); }
    void beenden() { TearDown(); }
    int laufen(const std::function<void(TfmMainFibu&)>& arbeit)
    {
        // Both steps prepare the fixture for a further start on a client that already exists, so
        // they come before starten. The work then runs inside the started program, and the result
        // is its exit code.
        mandantAngelegt();
        wiederAnmeldenErwarten();
        return starten(arbeit);
    }
    QString datei(const QString& name) { return tmp.file(name); }
    QStringList fehler() const { return ui.services.Failures(); }
};

// Points to a local object in main and is valid only inside the block that declares it. The
// benchmarks take their file paths from it.
IniLauf* g_lauf = nullptr;
int g_adressen = 0, g_import = 0, g_schluessel = 0, g_tvb = 0;
// Text of an exception caught in the set-up or in a balance benchmark. If it is not empty, main
// ends with exit code 1.
std::string g_fehler;

// What every address and customer of the bench carries besides its name.
struct TStamm {
    // Filled once by stammLesen and only read afterwards. The IDs go into the records, the two
    // codes as text into the import file.
    int32_t waehrung = 0, zahlungsbed = 0, preisliste = 0, bereichKu = 0, bereichLi = 0, mahnartKu = 0, mahnartLi = 0;
    QString waehrungCode, zahlungsbedCode;
} g_stamm;

// Field and column number. The import takes the list as it stands, the export turns the colon into
// an equals sign, so Plz:4 becomes Plz=4. Column 7 is left for the account number.
const QString kAdressFelder = QStringLiteral("Matchcode:1,Firmenname_1:2,Strasse:3,Plz:4,Ort:5,Nation.Code:6");

// Values repeat in short cycles. For i = 205 they are Hauptstraße 6, postcode 1260 and Ort 25;
// postcode and town have the same period of 90 and so always belong together.
QString strasse(int i) { return QStringLiteral("Hauptstraße %1").arg(i % 200 + 1); }
QString plz(int i) { return QString::number(1010 + i % 90 * 10); }
QString ort(int i) { return QStringLiteral("Ort %1").arg(i % 90); }

template <class R>
int32_t ersteFuer(R& rec, bool kunde)
{
    // Walks the records until the customer flag has the wanted value. The result is 0 if no record
    // fits.
    rec.GetPB()->SetStatusFilter({4, 9});
    for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
        if (bool(rec.fFuer_Kunde) == kunde)
            return rec.fID;
    return 0;
}

void stammLesen()
{
    TBaseWaehrung w;
    TBaseZahlungsbedingung z;
    // ersteSatzID also leaves the record it found in w, which is why the code can be taken from it
    // in the next line. The same holds for z.
    g_stamm.waehrung = ersteSatzID(w);
    g_stamm.waehrungCode = QString::number(w.fCode);
    g_stamm.zahlungsbed = ersteSatzID(z);
    g_stamm.zahlungsbedCode = QString::number(z.fCode);
    g_stamm.preisliste = preislisteID();
    TBaseBereich b;
    TBaseMahnart m;
    g_stamm.bereichKu = ersteFuer(b, true);
    g_stamm.bereichLi = ersteFuer(b, false);
    g_stamm.mahnartKu = ersteFuer(m, true);
    g_stamm.mahnartLi = ersteFuer(m, false);
}

// One address through the record classes, as customer (kunde non-empty) and vendor (lieferant).
void adresseSchreiben(const QString& matchcode, int i, const QString& kunde, const QString& lieferant)
{
    TAdresse a;
    TNation at;
    // Without the home nation no address can be written. The exception ends the set-up and is
    // reported by main.
    if (!neueInlandsAdresse(a, at, matchcode, QStringLiteral("Firma %1 GmbH").arg(i)))
        throw Exception(QStringLiteral("the home nation is missing"));
    a.SStrasse(strasse(i));
    a.SPlz(plz(i));
    a.SOrt(ort(i));
    TKunde k;
    TLieferant l;
    // Both role records are filled in either case. Which of them is written is decided further
    // down by the account number.
    k.Init();
    l.Init();
    k.SKtonr(kunde);
    l.SKtonr(lieferant);
    k.fWaehrung_1_ID = l.fWaehrung_1_ID = g_stamm.waehrung;
    k.fZahlungsbed_ID = l.fZahlungsbed_ID = g_stamm.zahlungsbed;
    k.fBereich_ID = g_stamm.bereichKu;
    l.fBereich_ID = g_stamm.bereichLi;
    k.fMahnart_ID = g_stamm.mahnartKu;
    l.fMahnart_ID = g_stamm.mahnartLi;
    k.fMwst_Nation_ID = l.fMwst_Nation_ID = at.fID;
    k.fPreisliste_ID = g_stamm.preisliste;
    l.fPreisliste = 1;
    // Holds only pointers to the local records, so it must be written before this function
    // returns.
    TAdresseRollen r;
    r.adresse = &a;
    // An empty account number leaves the role out. The set-up passes two numbers and gets customer
    // and vendor, BM_RecordInsert passes one and gets a customer only.
    if (!kunde.isEmpty())
        r.kunde = {&k, true, true};
    if (!lieferant.isEmpty())
        r.lieferant = {&l, true, true};
    AdresseRollenSchreiben(r);
}

// The dialogs' record counter in their wait window.
void datensatzZaehler(int position, int n)
{
    // The number is captured by value, so the text does not depend on a variable of the caller
    // when it is built.
    WaitInfoLazy2(position, [n] { return QStringLiteral("Datensatz-Zähler: %1").arg(n); });
}

IniText::TIECommon tabCommon()
{
    IniText::TIECommon c;
    c.Del = u'\t';
    return c;
}

// ---- export ---------------------------------------------------------------------------------

int g_exportFehler = 0;

void BM_IniExport(benchmark::State& state)
{
    for (auto _ : state) {
        // Two exports of the same addresses. They differ in the table and in column 7, which is
        // the account number of that role.
        for (const auto& [tabelle, konto] : {std::pair{QStringLiteral("Kunde"), QStringLiteral("Kunde@Ktonr:7")},
                                             std::pair{QStringLiteral("Lieferant"), QStringLiteral("Lieferant@Ktonr:7")}}) {
            IniText::TTabellenExport a;
            a.tabelle = tabelle;
            a.common = tabCommon();
            a.datei1 = g_lauf->datei(QStringLiteral("export/%1.txt").arg(tabelle));
            // Gives seven entries, the last being Kunde@Ktonr=7 or Lieferant@Ktonr=7.
            a.felder1 = (kAdressFelder + u',' + konto).split(u',');
            for (QString& f : a.felder1)
                f.replace(u':', u'=');
            // As the export dialog runs it: inside the wait window, its counter per record.
            a.fortschritt = [](int n) { datensatzZaehler(n, n); };
            WaitStart();
            // Closes the wait window at the end of each table, also when the export throws, so
            // that every WaitStart has its WaitStop. The guard needs a name to live until the end
            // of the block.
            const auto warten = qScopeGuard([] { WaitStop(); });
            g_exportFehler += IniText::ExportiereTabelle(a).fehler;
        }
    }
    if (g_exportFehler)
        state.SkipWithError("records failed in the export");
    // Each address is exported twice, once per role.
    state.SetItemsProcessed(state.iterations() * g_adressen * 2);
}

// The same lines from the customers and vendors and their addresses and nations, read by ID.
template <class Rolle>
void rohRolle(const QString& datei)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("cannot write %1").arg(datei));
    Rolle r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.GetPB()->SetKeyNo(0);
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        // Each line costs two reads by ID besides the step of the walk: the address of the role
        // and then the nation of that address. The nation is read again for every line, as nothing
        // is kept in between.
        a.SetKeyID(r.fAdresse_ID);
        a.GetPB()->Get(5);
        n.SetKeyID(a.fNation_ID);
        n.GetPB()->Get(5);
        // The columns follow the order of kAdressFelder, with the account number as the seventh.
        const QStringList z {a.LMatchcode().trimmed(), a.LFirmenname_1().trimmed(), a.LStrasse().trimmed(), a.LPlz().trimmed(),
                             a.LOrt().trimmed(), n.LCode().trimmed(), r.LKtonr().trimmed()};
        f.write(StrToAnsi(z.join(u'\t')));
        f.write("\r\n");
    }
}

void BM_RohExport(benchmark::State& state)
{
    for (auto _ : state) {
        // Written to a folder of its own, so the files of the real export are not touched.
        rohRolle<TBaseKunde>(g_lauf->datei(QStringLiteral("roh/Kunde.txt")));
        rohRolle<TBaseLieferant>(g_lauf->datei(QStringLiteral("roh/Lieferant.txt")));
    }
    state.SetItemsProcessed(state.iterations() * g_adressen * 2);
}

// ---- import through the forms ---------------------------------------------------------------

// The get-equal reads of the current line by record length, key number and key value.
std::map<std::tuple<int32_t, int8_t, QByteArray>, int> g_zeilenLesen;
// The highest count of one key within one line over the whole import. It is not reset with the
// map.
int g_hoechstGleich = 0;
std::tuple<int32_t, int8_t, QByteArray> g_hoechsterSchluessel;
int64_t g_lesen = 0;
// The engine's own entry points, kept while the counting wrappers stand in their place.
TBtrvCall g_call = nullptr;
TBtrvCallID g_callID = nullptr;

void lesenZaehlen(int16_t op, const int32_t* len, const void* k, uint8_t kl, int8_t kn)
{
    // Operation 5 is the get-equal read. The remainder also counts codes such as 105 or 205, where
    // the same read carries a surcharge. Calls without length or key are not counted and are never
    // dereferenced.
    if (op % 100 != 5 || !len || !k)
        return;
    ++g_lesen;
    // The key bytes are copied, because the engine may use the same buffer for its answer. For
    // that reason the wrappers also count before they pass the call on.
    const std::tuple<int32_t, int8_t, QByteArray> schluessel {*len, kn, QByteArray(static_cast<const char*>(k), kl)};
    int& n = g_zeilenLesen[schluessel];
    // Only a greater count replaces the old one, so the first key that reached the maximum is the
    // one reported.
    if (++n > g_hoechstGleich) {
        g_hoechstGleich = n;
        g_hoechsterSchluessel = schluessel;
    }
}
// Has the signature of the engine's entry point and passes all arguments and the result through
// unchanged.
int16_t zaehlCall(int16_t op, void* pos, void* data, int32_t* len, void* k, uint8_t kl, int8_t kn)
{
    lesenZaehlen(op, len, k, kl, kn);
    return g_call(op, pos, data, len, k, kl, kn);
}
int16_t zaehlCallID(int16_t op, void* pos, void* data, int32_t* len, void* k, uint8_t kl, int8_t kn, void* id)
{
    lesenZaehlen(op, len, k, kl, kn);
    return g_callID(op, pos, data, len, k, kl, kn, id);
}

// Each source has its own range of numbers, so with the default sizes none collide: set-up
// customers from 200000, the form import from 230000, the direct inserts from 250000 and vendors
// from 300000.
QString importKonto(int i) { return QString::number(230000 + i); }

void importDateiSchreiben(const QString& ordner)
{
    QDir().mkpath(ordner);
    QFile f(QDir(ordner).filePath(QStringLiteral("Kunde.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (int i = 0; i < g_import; ++i) {
        // The nine columns must match the Felder line in BM_FormImport. For i = 42 they begin with
        // IMP00042, Firma 42 GmbH, Hauptstraße 43, 1430, Ort 42, A and 230042, followed by the
        // codes of currency and payment terms.
        const QStringList z {QStringLiteral("IMP%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("Firma %1 GmbH").arg(i), strasse(i), plz(i), ort(i),
                             QStringLiteral("A"), importKonto(i), g_stamm.waehrungCode, g_stamm.zahlungsbedCode};
        f.write(StrToAnsi(z.join(u'\t')) + "\r\n");
    }
}

int g_importFehler = 0;
QString g_ersterFehler;

void BM_FormImport(benchmark::State& state)
{
    for (auto _ : state) {
        // Writing the file, describing the import and hooking the engine are preparation and not
        // timed.
        state.PauseTiming();
        const QString ordner = g_lauf->datei(QStringLiteral("import"));
        importDateiSchreiben(ordner);
        IniText::TImportProtokoll p;
        IniText::TStammImport lauf;
        lauf.einstellungen.common = tabCommon();
        lauf.einstellungen.protokoll = &p;
        // Answers false without showing anything, so no line waits for a user.
        lauf.einstellungen.korrigieren = [](TFormCustomDetail*) { return false; };
        // The import dialog's counter per line, inside its wait window; each line's reads apart.
        lauf.einstellungen.fortschritt = [](int n, int prozent) {
            // Emptying the map at each progress call limits the count to the reads since the
            // previous call. Without it, a key that many lines share, such as the currency code,
            // would look like a repeated read.
            g_zeilenLesen.clear();
            datensatzZaehler(prozent, n);
        };
        // The same kind of description a user would supply, given as lines. Columns 8 and 9 name
        // the currency and payment terms by code, so the import has to find both records itself.
        lauf.beschreibung = (QStringLiteral("[common]\nFeldTrennZeichen=TAB\n\n[Kunde]\nDateiName=Kunde.txt\nFelder=") + kAdressFelder
                             + QStringLiteral(",Kunde@Ktonr:7,Kunde@Waehrung.Code:8,Kunde@Zahlungsbedingung.Code:9"))
                                .split(u'\n');
        // The trailing slash is part of the folder, and the chosen file is built from this same
        // text.
        lauf.ordner = ordner + u'/';
        lauf.gewaehlt.insert(IniText::TabellenDatei(lauf.ordner, QStringLiteral("Kunde.txt")));
        // The originals are saved before the wrappers go in. In the other order the wrapper would
        // end up calling itself.
        g_call = BtrvCall;
        g_callID = BtrvCallID;
        BtrvCall = zaehlCall;
        BtrvCallID = zaehlCallID;
        // Puts the entry points back on every way out, so later benchmarks are not counted here.
        // It is declared before the wait window's guard and therefore runs after it.
        const auto zurueck = qScopeGuard([] {
            BtrvCall = g_call;
            BtrvCallID = g_callID;
        });
        state.ResumeTiming();
        WaitStart();
        const auto warten = qScopeGuard([] { WaitStop(); });
        // Returns the number of rejected lines. Any such line makes the benchmark fail, with the
        // first protocol entry as the reason.
        g_importFehler = IniText::ImportiereWinStammDateien(lauf);
        if (!p.eintraege.isEmpty())
            g_ersterFehler = p.eintraege.first();
    }
    if (g_importFehler != 0)
        state.SkipWithError(("lines rejected: " + std::to_string(g_importFehler) + " " + g_ersterFehler.toStdString()).c_str());
    state.SetItemsProcessed(state.iterations() * g_import);
}

void BM_RecordInsert(benchmark::State& state)
{
    // Writes the same number of customers in a single gebucht call. The prefix REC keeps their
    // match codes apart from the imported ones.
    for (auto _ : state)
        gebucht([] {
            for (int i = 0; i < g_import; ++i)
                adresseSchreiben(QStringLiteral("REC%1").arg(i, 5, 10, QChar(u'0')), i, QString::number(250000 + i), QString());
        });
    state.SetItemsProcessed(state.iterations() * g_import);
}

// ---- structure keys -------------------------------------------------------------------------

// n keys bottom-up under head kopf: nine keys of a level, then the key of the next level up that
// adopts them, on up; the rest of each level is adopted by the root.
QByteArray schluesselDatei(int n, int kopf)
{
    QByteArray t = "0;10;B;" + QByteArray::number(kopf) + ";Bench " + QByteArray::number(n) + "\r\n";
    // Counts the keys per level that have not been adopted yet. Codes 1 to 9 are on level 1 and
    // code 10 on level 2; then it starts again on level 1. Code 90 is the ninth key of level 2, so
    // code 91 is the first on level 3.
    std::array<int, 10> zaehler {};
    int code = 0;
    int ebene = 1;
    while (code < n) {
        ++code;
        // Code, level, kind, head and name, in the order of the Felder line in schluesselImport.
        // Code 10 under head 811 gives 10;2;B;811;K10.
        t += QByteArray::number(code) + ";" + QByteArray::number(ebene) + ";B;" + QByteArray::number(kopf) + ";K" + QByteArray::number(code) + "\r\n";
        // Level 9 is the highest, which also keeps the index inside the ten counters.
        if (++zaehler[size_t(ebene)] == 9 && ebene < 9) {
            zaehler[size_t(ebene)] = 0;
            ++ebene;
        } else {
            ebene = 1;
        }
    }
    return t;
}

int g_schluesselFehler = 0;

void schluesselImport(benchmark::State& state, int n, int kopf)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The number of keys is part of the folder name, so the two sizes do not share a file.
        const QString ordner = g_lauf->datei(QStringLiteral("schluessel%1").arg(n));
        QDir().mkpath(ordner);
        QFile f(QDir(ordner).filePath(QStringLiteral("GliederS.txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(schluesselDatei(n, kopf));
        // The file has to be closed before the import opens it, or the last buffered lines could
        // be missing.
        f.close();
        IniText::TImportProtokoll p;
        IniText::TStammImport lauf;
        lauf.einstellungen.common.Del = u';';
        lauf.einstellungen.protokoll = &p;
        lauf.beschreibung = QStringLiteral("[common]\nFeldTrennZeichen=;\n\n[Gliederschluessel]\nDateiName=GliederS.txt\n"
                                           "Felder=Code:1,Summencode:2,Gliederkopf_Art:3,Kopf:4,Bezeichnung:5")
                                .split(u'\n');
        lauf.ordner = ordner + u'/';
        lauf.gewaehlt.insert(IniText::TabellenDatei(lauf.ordner, QStringLiteral("GliederS.txt")));
        lauf.einstellungen.fortschritt = [](int n, int prozent) {
            datensatzZaehler(prozent, n);
        };
        state.ResumeTiming();
        WaitStart();
        const auto warten = qScopeGuard([] { WaitStop(); });
        // Adds up over both sizes.
        g_schluesselFehler += IniText::ImportiereWinStammDateien(lauf);
        if (!p.eintraege.isEmpty())
            g_ersterFehler = p.eintraege.first();
    }
    if (g_schluesselFehler != 0)
        state.SkipWithError(("key lines rejected: " + g_ersterFehler.toStdString()).c_str());
    state.SetItemsProcessed(state.iterations() * n);
}

// A tenth of the large run, 500 against 5,000 by default, and never less than one key. The heads
// 811 and 812 keep the two sets of keys apart. An import whose cost grows in step with the lines
// would show a ratio of about 10.
void BM_KeyImportSmall(benchmark::State& state) { schluesselImport(state, std::max(1, g_schluessel / 10), 811); }
void BM_KeyImportLarge(benchmark::State& state) { schluesselImport(state, g_schluessel, 812); }

// ---- TVB ------------------------------------------------------------------------------------

int g_tvbJahr = 0;

// The import starts at 60000 and the direct writes at 70000. Up to 10,000 accounts the two ranges
// do not overlap.
QString tvbKonto(int erste, int i) { return QString::number(erste + i); }

void BM_TvbImport(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString datei = g_lauf->datei(QStringLiteral("tvb.txt"));
        QFile f(datei);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write("Konto\tArt\tBezeichnung\tJahr\tEB\tM1\tM2\tM3\tM4\tM5\tM6\tM7\tM8\tM9\tM10\tM11\tM12\tBudget\r\n");
            for (int i = 0; i < g_tvb; ++i) {
                // The 18 columns of the heading: five here, then twelve months and the budget. Odd
                // accounts get G and even ones B, matching the expense and balance accounts in
                // BM_DirekteSalden.
                QStringList z {tvbKonto(60000, i), i % 2 ? QStringLiteral("G") : QStringLiteral("B"), QStringLiteral("Konto %1").arg(i),
                               QString::number(g_tvbJahr), QStringLiteral("1.234,56")};
                for (int m = 1; m <= 12; ++m)
                    z << QStringLiteral("%1,%2").arg(m * 10 + i % 7).arg(m, 2, 10, QChar(u'0'));
                z << QStringLiteral("1.200,00");
                f.write(StrToAnsi(z.join(u'\t')) + "\r\n");
            }
        }
        // Closing writes out what is still buffered, so the import finds the whole file.
        f.close();
        state.ResumeTiming();
        try {
            TSaldoImport imp;
            imp.SetFileName(datei);
            imp.Start();
        } catch (const Exception& e) {
            // The message is kept besides being passed to the benchmark, so that main also ends
            // with an error.
            g_fehler = e.Message().toStdString();
            state.SkipWithError(g_fehler.c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * g_tvb);
}

// The floor: the same accounts inserted and their year and month balances written once each.
void BM_DirekteSalden(benchmark::State& state)
{
    for (auto _ : state) try {
        const int32_t waehrung = firmenStamm->fWaehrung_Pri_ID;
        // Looks the fiscal year up by the last day of the calendar year. A null result means there
        // is none, and the benchmark stops before writing anything.
        std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(TDateTime::FromDate(QDate(g_tvbJahr, 12, 31)));
        if (!bj) {
            state.SkipWithError("no fiscal year");
            return;
        }
        const int jahr = bj->LBis_Datum().ToDate().year();
        // All accounts are written in one gebucht call. Each one takes 14 inserts here: the G/L
        // account, one year balance and twelve month balances, or 70,000 for 5,000 accounts.
        gebucht([&] {
            for (int i = 0; i < g_tvb; ++i) {
                TSachkonto s;
                s.Init();
                s.SKtonr(tvbKonto(70000, i));
                s.SMatchcode(QStringLiteral("KONTO %1").arg(i));
                s.SBezeichnung(QStringLiteral("Konto %1").arg(i));
                s.SArt_Nr(i % 2 ? saAufwand : saBestand);
                s.fWaehrung_1_ID = waehrung;
                s.GetPB()->Insert();
                // The balances hang on the account the insert made beside the G/L account.
                TKonto k;
                k.GetPB()->SetStatusFilter({4, 9});
                k.SetKeyKtonr(tvbKonto(70000, i));
                k.GetPB()->Curr();
                // The balances need the ID of this account, so a failed read ends the whole run
                // instead of writing them without an owner.
                if (k.GetPB()->status() != 0)
                    throw Exception(QStringLiteral("no account for %1").arg(tvbKonto(70000, i)));
                TSaldoJahr sj;
                sj.Init();
                sj.fKonto_ID = k.fID;
                sj.fBuchungsjahr_ID = bj->fID;
                sj.fWaehrung_1_ID = waehrung;
                sj.fEB = sj.fEB_Euro = sj.fEB_Fremd = Currency::FromString(QStringLiteral("1234.56"));
                sj.GetPB()->Insert();
                for (int m = 1; m <= 12; ++m) {
                    TSaldoMonat sm;
                    sm.Init();
                    sm.fKonto_ID = k.fID;
                    sm.fJahr = int16_t(jahr);
                    sm.fMonat = int16_t(m);
                    sm.fWaehrung_1_ID = waehrung;
                    sm.fSoll_Umsatz = sm.fSoll_Umsatz_Euro = sm.fSoll_Umsatz_Fremd = Currency(m * 10 + i % 7);
                    // Twelve months of 100 make the 1,200 that the import file gives as the budget
                    // of the year.
                    sm.fBudget_1 = sm.fBudget_2 = Currency(100);
                    sm.GetPB()->Insert();
                }
            }
        });
    } catch (const Exception& e) {
        g_fehler = e.Message().toStdString();
        state.SkipWithError(g_fehler.c_str());
        return;
    }
    state.SetItemsProcessed(state.iterations() * g_tvb);
}

// The library appends the iteration count and the kind of time to the registered name. The ratios
// are looked up under this full name.
std::string name(const char* n) { return std::string(n) + "/iterations:1/real_time"; }

// Each benchmark's engine calls, for the profile of a ratio.
std::map<void (*)(benchmark::State&), int64_t> g_aufrufe;

// Run in this order. The two exports come first, while the client holds only the customers and
// vendors of the set-up; the imports that follow add customers and would make the walks longer.
const std::pair<const char*, void (*)(benchmark::State&)> g_benchmarks[] = {
    {"BM_RohExport", BM_RohExport}, {"BM_IniExport", BM_IniExport},           {"BM_RecordInsert", BM_RecordInsert},
    {"BM_FormImport", BM_FormImport}, {"BM_KeyImportSmall", BM_KeyImportSmall}, {"BM_KeyImportLarge", BM_KeyImportLarge},
    {"BM_DirekteSalden", BM_DirekteSalden}, {"BM_TvbImport", BM_TvbImport}};

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
    // Only the first size is used, even if the variable lists several.
    g_adressen = BenchGroessen("QK_BENCH_INIADRESSEN", {20000}).front();
    g_import = BenchGroessen("QK_BENCH_INIIMPORT", {2000}).front();
    g_schluessel = BenchGroessen("QK_BENCH_INISCHLUESSEL", {5000}).front();
    g_tvb = BenchGroessen("QK_BENCH_INITVB", {5000}).front();
    TRatioReporter reporter;
    int fehler = 0;
    {
        // The block ends the program run and the fixture before the ratios are worked out.
        IniLauf lauf;
        g_lauf = &lauf;
        lauf.anfangen();
        const int rc = lauf.laufen([&](TfmMainFibu&) {
            try {
                // The master data must be read before the first address is written, because every
                // address takes its IDs from there.
                stammLesen();
                gebucht([] {
                    for (int i = 0; i < g_adressen; ++i)
                        adresseSchreiben(QStringLiteral("A%1").arg(i, 6, 10, QChar(u'0')), i, QString::number(200000 + i), QString::number(300000 + i));
                });
            } catch (const Exception& e) {
                // An exception in the set-up is kept as text. The benchmarks are then left out,
                // and the message is printed after the program has ended.
                g_fehler = e.Message().toStdString();
                return;
            }
            // Read after the start, when the current fiscal year is set, and before the balance
            // benchmarks that use it.
            g_tvbJahr = AktBuchungsJahr->LVon_Datum().ToDate().year();
            for (const auto& [n, f] : g_benchmarks) {
                // A plain copy, because before C++20 a lambda cannot capture a structured binding.
                const auto lauf = f;
                // The form import counts its reads with a wrapper of its own.
                if (lauf == BM_FormImport)
                    benchmark::RegisterBenchmark(n, lauf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
                else
                    benchmark::RegisterBenchmark(n, [lauf](benchmark::State& state) {
                        // Covers the whole function, including the preparation that the benchmark
                        // leaves out of its time.
                        TBenchAufrufe z;
                        lauf(state);
                        g_aufrufe[lauf] = z.Anzahl();
                    })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
            }
            benchmark::RunSpecifiedBenchmarks(&reporter);
            for (const auto& [n, f] : g_benchmarks)
                if (g_aufrufe.count(f))
                    std::printf("engine calls of %s: %lld\n", n, (long long)g_aufrufe.at(f));
            std::printf("form import: %lld get-equal reads over %d lines (%.1f a line); most reads of one key value of one index in one line: %d (target 1),"
                        " record length %d, key %d, key bytes %s\n",
                        (long long)g_lesen, g_import, g_import ? double(g_lesen) / g_import : 0.0, g_hoechstGleich, std::get<0>(g_hoechsterSchluessel),
                        int(std::get<1>(g_hoechsterSchluessel)), std::get<2>(g_hoechsterSchluessel).toHex().constData());
        });
        const QStringList f = lauf.fehler();
        // Three separate signs of failure: the exit code, the messages the fixture collected and
        // the text of a caught exception.
        if (rc != 0 || !f.isEmpty() || !g_fehler.empty()) {
            std::fprintf(stderr, "program exit %d; %s %s\n", rc, f.join(u'\n').toUtf8().constData(), g_fehler.c_str());
            fehler = 1;
        }
        // The fixture is taken down before the pointer to it is cleared.
        lauf.beenden();
        g_lauf = nullptr;
    }
    // A ratio that cannot be printed sets the exit code to 1, and the remaining ones are still
    // tried.
    const auto verhaeltnis = [&](const char* a, const char* b, const std::string& text) {
        if (!reporter.PrintRatio(name(a), name(b), text.c_str()))
            fehler = 1;
    };
    verhaeltnis("BM_IniExport", "BM_RohExport", "ini export / raw walk, " + std::to_string(g_adressen) + " customers and vendors (target <= 2)");
    verhaeltnis("BM_FormImport", "BM_RecordInsert", "import through the form / record inserts, " + std::to_string(g_import) + " customers (target <= 8)");
    verhaeltnis("BM_KeyImportLarge", "BM_KeyImportSmall",
                "structure keys bottom-up " + std::to_string(g_schluessel) + " / " + std::to_string(std::max(1, g_schluessel / 10)) + " (target <= 12)");
    verhaeltnis("BM_TvbImport", "BM_DirekteSalden", "TVB import / direct balance writes, " + std::to_string(g_tvb) + " accounts (target <= 1.5)");
    benchmark::Shutdown();
    return fehler;
}
