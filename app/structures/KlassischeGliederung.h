#pragma once
// The classic balance sheet and P&L: a tree of structure keys (Gliederschluessel) below a head,
// general-ledger accounts assigned to keys, whole or split into their negative and positive
// part. Each account line is computed for the previous, the current and the next fiscal year,
// and every key sums its lines and the keys below it.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The IDs of the keys directly below a classic structure key, in their order.
std::vector<int32_t> GliederschluesselKinder(int32_t id);

// The three years side by side: 0 previous, 1 current, 2 next.
enum TKlassJahr : int { kjVorjahr = 0, kjLaufend = 1, kjNaechstes = 2 };

struct TKlassZeitraum {
    QDate von, bis, bisGesamtjahr;
    bool aktiv = false;
};
using TKlassZeitraeume = std::array<TKlassZeitraum, 3>;

// The comparison periods by fiscal year: the period entered widened to whole months within its
// fiscal year, and the same months of the previous and the next fiscal year (a year the client
// does not have gives no column).
TKlassZeitraeume ZeitraeumeNachBuchungsjahr(const QDate& von, const QDate& bis);
// The comparison periods by calendar: the same months one year before and after, each year
// running twelve months from its start; a comparison period with neither end in a fiscal year of
// the client gives no column.
TKlassZeitraeume ZeitraeumeNachKalender(const QDate& von, const QDate& bis);

// One year of a line or a key: the balance of the period, its opening balance, what stood before
// the period start, the balance of the period's last month, and the budgets of the period, of
// the whole year and of the last month.
struct TKlassBetraege {
    Currency Saldo, EBSaldo, AnfangsSaldo, SaldoMonat, Budget, BudgetJahreswert, BudgetMonat;
    // The quantities of the period and of its last month (cost types only; 4 decimals).
    Currency Menge, MengeMonat;
    TKlassBetraege& operator+=(const TKlassBetraege& o);
};

// How a line or a key finds the base of its percentages: the head's base 1, the base part or the
// whole sum of the key that many levels above it.
struct TKlassBasisRegel {
    TBasisBildungsTyp bildung = bbStandard;
    int ebene = 0;
};

struct TKlassZeile {
    int32_t kontoID = 0;
    // A cost type's line of a cost-type structure (its amounts come from cost accounting); the
    // lines of sum structures name a cost centre or cost unit and carry no amounts.
    int32_t kostenartID = 0;
    QString ktonr, bezeichnung;
    TGliederschlArt art = gsNormal;
    // The balance is negated: a P&L account, or in key figures a line marked reversed.
    bool erfolgskonto = false;
    std::array<TKlassBetraege, 3> jahre {};
    // A cost type's unit of quantity (0: none), whether it is a percentage base, and its base rule.
    int32_t mengeneinheit = 0;
    bool prozentBasis = false;
    TKlassBasisRegel basisRegel;
    // Set by the computation: the line has values to show, and its number text.
    bool hatWerte = false;
    QString nummer, nummerExt;
};

struct TKlassSchluessel {
    int32_t id = 0;
    QString bezeichnung, summenBezeichnung;
    int tiefe = 0;
    // The key's print flags as the print reads them (the options may clear them below the head).
    bool mitSumme = true, mitUeberschrift = true, mitDetails = true, mitSummentext = true;
    bool seitenwechsel = false; // what follows the key starts on a new page
    std::vector<TKlassZeile> zeilen;
    std::vector<std::unique_ptr<TKlassSchluessel>> kinder;
    std::array<Currency, 3> summe {};
    std::array<TKlassBetraege, 3> betraege {}; // all amounts of the sum; summe is their Saldo
    // The part of the sum that comes from lines marked as percentage base, and the key's rule.
    std::array<TKlassBetraege, 3> basis {};
    TKlassBasisRegel basisRegel;
    // The unit of the quantities summed (0: none); once units differ the quantities are left out.
    int32_t mengeneinheit = 0;
    bool unterschiedlicheMengeneinheiten = false;
    // The key's number text, and the run of number texts of the levels above it that share its
    // format (e.g. "1.2.").
    QString nummer, nummerExt;
    // On the head of a walk per cost centre or cost unit: its code and name.
    QString block;
    // On the head of a walk: the sums of its base keys 1 to 3.
    std::array<std::array<TKlassBetraege, 3>, 3> basen {};
    // On the head of a walk: its profit-centre pass and its block of a sum structure (-1: none).
    int durchgang = 0, blockNr = -1;
};
using TKlassSumme = std::array<TKlassBetraege, 3>;

struct TGuvBilanzDatenauswahl;
class TFormular;

// The print options a caller sets before the computation.
struct TKlassOptionen {
    // The data selection: which years' balances and budgets are computed and count in the test
    // for values, and whether the last month's and the opening values are.
    std::array<bool, 3> saldoJahre {true, true, true};
    std::array<bool, 3> budgetJahre {true, true, true};
    bool monatswerte = false;
    bool anfangswerte = false;
    bool ohneEB = false; // the balance sheet without opening balances
    bool inEuro = false;         // amounts in the client's secondary currency (the euro)
    bool euroUmrechnung = false; // years before the euro changeover: euro amounts from their book value
    bool vorjahrNachBJ = false;   // a P&L's comparison periods follow the fiscal years too
    bool vorjahrEingeben = false; // the user enters the previous-year period
    bool nummerierungLautStamm = false; // empty keys keep their number
    bool stammdatenausdruck = false;    // the structure itself: every key and line, no value test
    bool alleDetails = false;           // every line and key regardless of values and levels
    bool ohneDetails = false, ohneUeberschriften = false, ohneSummen = false, ohneSummenTexte = false;
    int summenLevel = 100; // keys deeper than this print no rows of their own

    // The kind computed when it is not the head's (-1): the sum structures' master data walk
    // their own head, a cost-type head may be walked per cost centre or cost unit.
    int gliederungsArt = -1;
    bool kennzahlenMitEB = false; // key figures with opening balances, by fiscal years
    // The parts of the cost balances counted.
    bool fixe = true, variable = true, haendisch = true, buchhaltung = true, umlegen = true, waelzen = true;
    // Cost-type range (empty ends open); one walk per cost centre of the first range, else per
    // cost unit of the second, else one walk. A range is used when either of its ends is set or
    // its flag says so (all of them).
    QString vonKoart, bisKoart, vonKst, bisKst, vonKtr, bisKtr;
    bool jeKostenstelle = false, jeKostentraeger = false;
    // Sum structures with values (kinds 3 and 4 over a cost-type head): the sum-structure head
    // whose children from the first to the last given one (0: its first, its last) are computed
    // as blocks, each with its direct children; with einzelneEinheiten one block per cost centre
    // or cost unit of every key instead.
    int32_t summenKopf = 0, vonSumme = 0, bisSumme = 0;
    bool einzelneEinheiten = false;
    // The profit centres whose cost balances count (empty ends open; neither end nor
    // profitEinzeln: all), with profitEinzeln one pass of everything per profit centre.
    QString vonProfit, bisProfit;
    bool profitEinzeln = false;
    // The list the computation is printed for (0: the head's classic list).
    uint16_t liste = 0;

    void Datenauswahl(const TGuvBilanzDatenauswahl& a);
    // The data selection stored in the print form (its defaults for a form without one).
    void ReadCustomData(TFormular* form);
};

// One row of the computed list: an account line of a key, or a key whose subtree gave no row.
struct TKlassReihe {
    int tiefe = 0;
    std::vector<const TKlassSchluessel*> pfad; // the keys of levels 0 (the head) to tiefe
    const TKlassZeile* zeile = nullptr;        // none on a key row
};

// The percentage base of a row of level tiefe by the rule: the walk's base 1 for the standard
// rule, else the base part (bbBasen) or the sum (bbSumme) of the key ebene levels above.
const std::array<TKlassBetraege, 3>& KlassBasis(const std::vector<const TKlassSchluessel*>& pfad, int tiefe, const TKlassBasisRegel& regel);

class TGliederschluessel;

// The search for accounts created since the structure was laid out, which every computation runs
// on its head first; the structure editors own it and the program's start installs it.
std::function<void(int32_t kopfID)>& KlassNeueKontenSuchen();

class TKlassGliederungBerechnung {
public:
    // Computes the structure below the head for the period; with anfangswerte the values before
    // the period start are computed too.
    void Berechne(int32_t kopfID, const QDate& von, const QDate& bis, bool anfangswerte = false);
    TKlassOptionen& Optionen() { return fOptionen; }
    const TKlassOptionen& Optionen() const { return fOptionen; }
    const TKlassSchluessel& Kopf() const { return *fKoepfe.front(); }
    // The rows in print order: the rows of a key's subtree, then its own account lines.
    const std::vector<TKlassReihe>& Reihen() const { return fReihen; }
    const TKlassZeitraeume& Zeitraeume() const { return fZeitraeume; }
    // The sums of the head's base keys 1 to 3 (zero without such a key): the percentage base of
    // every row of a balance sheet or P&L is base 1.
    const std::array<TKlassBetraege, 3>& Basis(int nr) const { return Kopf().basen[size_t(nr - 1)]; }
    bool HatBasis(int nr) const { return fBasisIDs[size_t(nr - 1)] != 0; }
    TGliederkopfart Art() const { return fArt; }
    // The totals of every walk: all of them, their base-1 sums, those of one profit-centre pass,
    // and the total and base-1 sum of one block of a sum structure (zero for none).
    const TKlassSumme& GesamtSumme() const { return fGesamt; }
    const TKlassSumme& GesamtBasis1() const { return fGesamtBasis1; }
    TKlassSumme ProfitcenterSumme(int durchgang) const;
    TKlassSumme BlockSumme(int blockNr) const;
    TKlassSumme BlockBasis(int blockNr) const;
    // Reads the head into kopf; raises when the structure is not there.
    static void LeseKopf(TGliederschluessel& kopf, int32_t kopfID);

    // One year of an account line (exposed for the comparison of a single account): the balances
    // only with saldo, the budgets only with budget, the opening values only with anfangswerte.
    struct TJahrWahl {
        bool saldo = true, budget = true, anfangswerte = false, ohneEB = false;
        bool inEuro = false;
        // The start of the client's euro changeover year; a year starting before it gets its
        // amounts converted from their book value (none: nothing is converted).
        QDate euroUmstellungAb;
    };
    // The start of the changeover fiscal year of a client with the euro changeover, else none.
    static QDate EuroUmstellungAb();
    static TKlassBetraege Jahr(int32_t kontoID, bool erfolgskonto, TGliederkopfart art, const TKlassZeitraum& z, const TJahrWahl& wahl);
    // One year of a cost type from the cost month balances of the months of the period up to the
    // end of its year, for one cost centre, one cost unit or (both 0) all of them.
    TKlassBetraege KoreJahr(int32_t kostenartID, const TKlassZeitraum& z, const TJahrWahl& wahl) const;

private:
    void ladeSchluessel(TKlassSchluessel& k, int tiefe);
    void berechneSchluessel(TKlassSchluessel& k, int n, bool drucken);
    // A line counts its annual budget too; a key's test reads the period values only.
    bool hatWerte(const std::array<TKlassBetraege, 3>& jahre, bool mitJahresbudget) const;
    void nummerieren(TGliederschluessel& kopf);
    std::vector<const TKlassSchluessel*> pfad(int n) const;

    void durchlauf(TGliederschluessel& kopf, const QString& block);
    void summenBlock(TGliederschluessel& kopf, int32_t schluessel, int tiefe);
    // One unit's cost month balances of the cost type added to r.
    void koreEinheit(TKlassBetraege& r, int32_t kostenartID, int32_t kst, int32_t ktr, const TKlassZeitraum& z, const TJahrWahl& wahl) const;
    void ladeZeilen(TKlassSchluessel& k, bool kopf);

    // One tree per walk of the head: the cost centres or cost units of a walk each get their own.
    std::vector<std::unique_ptr<TKlassSchluessel>> fKoepfe;
    TKlassSchluessel* fKopf = nullptr;
    int32_t fKst = 0, fKtr = 0; // the cost centre or cost unit of the running walk
    // A walk for a sum key reads every cost centre (cost unit) assigned to it and to the keys below.
    std::vector<int32_t> fSummenEinheiten;
    // The profit centres of the running pass (fProfitFilter off: every one) and the pass's name.
    std::vector<int32_t> fProfitIDs;
    bool fProfitFilter = false;
    QString fProfitText;
    int fDurchgang = 0, fBlock = -1;
    TKlassSumme fGesamt {}, fGesamtBasis1 {};
    std::vector<TKlassSumme> fProfitSummen, fBlockSummen, fBlockBasen;
    void summenBilden();
    TKlassOptionen fOptionen;
    std::vector<TKlassReihe> fReihen;
    // Per level: the running counter and the key of the current path (levels 0 to 20 are kept).
    static constexpr int kEbenen = 21;
    struct TPfad {
        std::array<int, kEbenen + 1> gc {};
        std::array<TKlassSchluessel*, kEbenen + 1> gs {};
    };
    TPfad fPfad;
    // Counters and path of each row, as they stood when the row was made.
    std::vector<TPfad> fReihenPfade;
    TKlassZeitraeume fZeitraeume {};
    std::array<int32_t, 3> fBasisIDs {};
    TGliederkopfart fArt = gkBilanz;     // the kind computed
    TGliederkopfart fKopfArt = gkBilanz; // the head's kind
    bool fAnfangswerte = false;
    QDate fEuroUmstellungAb;
};
