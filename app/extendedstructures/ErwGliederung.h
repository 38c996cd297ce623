#pragma once
// The extended structure: an in-memory tree mirroring one classic report structure (structure
// keys with their account, cost-type and key-figure assignments), a row of formula columns on
// every line, the derived periods of the previous and next fiscal year and the amounts of each
// line read from the manager's own balance cache. Built fresh for each export run, never stored.

#include "app/balancecache/cache/SaldoCacheMgr.h"

#include "datamodel/records/DMandantKlBetrag.h"

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"
#include "base/values/Formula.h"
#include "base/values/TypInfo.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <array>
#include <optional>
#include <memory>
#include <vector>

class TBaseBuchungsjahr;
class TBaseGliederschluessel;
class TBuchungsjahr;
class TBaseKonto;
class TBaseKostenart;
class TErwGliederungMgr;
class TErwGliederungTreeItem;
class TErwGliederungColumnItem;
class TDruckMandantInfo;
class TDruckMandantInland;

enum TWertArt : int {
    waEB = 0, waSoll, waHaben, waAnfangssaldo, waSaldo, waMonatssaldo, waJahressaldo,
    waAnfangsbudget, waBudget, waMonatsbudget, waJahresbudget
};
constexpr int WertArtAnzahl = 11;

enum TUnterstrichenModus : int { umOhne = 0, umDuenn, umNormal, umDoppelt };
enum TErwGliederungExportArt : int { egeaText = 0, egeaWord, egeaExcel, egeaReportBuilder };

// The line kinds; only root, sum, structure, account and cost-type lines are produced.
enum TErwGliederungZeilenArt : int {
    ezRoot = 0, ezSumme, ezText, ezSpaltendef, ezKonto, ezKore, ezGliederung, ezLeer, ezInclude
};

// An amount that cannot be read: the cell shows an error mark.
QK_DECLARE_EXCEPTION(EErwGliederungWert, Exception);

// The amounts a formula reads of a line (the 27 published amount properties).
class TErwGliederungExprBaseDaten : public TPersistent {
    QK_OBJECT(TErwGliederungExprBaseDaten, TPersistent, TClassInfo)
public:
    // YearOffset -1, 0 or +1; the amount stays owned by the object.
    virtual TbetragRec* GetWert(int yearOffset, TWertArt art) = 0;
    // The value of AnzahlMonate + 1 months from the month of datum, in currency units.
    virtual double CalcMonatsWert(TDateTime datum, bool budget, int anzahlMonate) = 0;
    virtual TBaseGliederschluessel* RootGliederschluessel() = 0;
};

class TErwGliederungExprCalculatedDaten;

// One column cell of a line: value and heading text, format and the cell's results.
class TErwGliederungColumnItem {
public:
    explicit TErwGliederungColumnItem(TErwGliederungTreeItem* line);
    ~TErwGliederungColumnItem();

    TErwGliederungTreeItem* Line() const { return fLine; }
    int Sortierung() const;
    // The texts as inherited while OriginalDaten is set.
    QString Daten() const;
    QString Daten2() const;
    void SDaten(const QString& v) { fDaten = v; }
    void SDaten2(const QString& v) { fDaten2 = v; }
    QString Variablenname() const { return fVariablenname; }
    void SVariablenname(const QString& name);
    bool ResultDataAvailable();
    // Sets the texts of this column and of the same column of every line below.
    void UpdateFormula(const QString& ueberschrift, const QString& detail, const QString& summen, const QString& format,
                       bool keineNullD, bool keineNullS, int resultDataAvailableOverride);

    TErwGliederungExprCalculatedDaten& CalcedDaten() { return *fCalced; }

    QString Bezeichnung;
    bool OriginalDaten = true;
    QString FormatString;
    bool NullWerteDrucken = false;
    int ResultDataAvailableOverride = 0;

private:
    TErwGliederungTreeItem* fLine;
    QString fDaten, fDaten2, fVariablenname;
    std::unique_ptr<TErwGliederungExprCalculatedDaten> fCalced;
};

// A line of the tree.
class TErwGliederungTreeItem {
public:
    TErwGliederungTreeItem(TErwGliederungMgr* mgr, TErwGliederungTreeItem* parent, TErwGliederungZeilenArt art);
    ~TErwGliederungTreeItem();

    TErwGliederungMgr* Manager() const { return fMgr; }
    TErwGliederungTreeItem* Parent() const { return fParent; }
    TErwGliederungZeilenArt Art = ezSumme;
    bool IstDetail() const { return Art == ezKonto || Art == ezKore; }
    int Sortierung() const;

    QString Bezeichnung;
    bool BetraegeVorzeichenverkehrt = false;
    TGliederschlArt KippKontoart = gsNormal;
    QString Nummerierung;

    // Own copies of the master records; none frees the copy.
    TBaseGliederschluessel* Gliederschluessel() const { return fGS.get(); }
    void SGliederschluessel(const TBaseGliederschluessel* gs);
    TBaseKonto* Konto() const { return fKonto.get(); }
    void SKonto(const TBaseKonto* konto);
    TBaseKostenart* Kostenart() const { return fKoart.get(); }
    void SKostenart(const TBaseKostenart* koart);

    const std::vector<std::unique_ptr<TErwGliederungTreeItem>>& SubItems() const { return fSubItems; }
    TErwGliederungTreeItem* AddSubItem();
    const std::vector<std::unique_ptr<TErwGliederungColumnItem>>& Columns() const { return fColumns; }
    TErwGliederungColumnItem* AddColumn();

    // (Re)builds the sub-lines from the structure key; a line without one stays as it is.
    void UpdateGliederschluessel();
    // Adds one column to this line and every line below it (a root line gets none here).
    void UpdateNewColumn();
    void UnCacheResults(bool withSubItems);
    // The key at depth index of the chain from the top key down to this line's key (0: the top).
    TBaseGliederschluessel* GetGliederschluesselAnzeige(int index);
    bool ResultDataAvailable();

    TErwGliederungExprBaseDaten& ExprDaten();

private:
    void keyChain(std::vector<const TBaseGliederschluessel*>& chain);
    TErwGliederungMgr* fMgr;
    TErwGliederungTreeItem* fParent;
    std::unique_ptr<TBaseGliederschluessel> fGS;
    std::unique_ptr<TBaseKonto> fKonto;
    std::unique_ptr<TBaseKostenart> fKoart;
    std::vector<std::unique_ptr<TErwGliederungTreeItem>> fSubItems;
    std::vector<std::unique_ptr<TErwGliederungColumnItem>> fColumns;
    std::unique_ptr<TErwGliederungExprBaseDaten> fExpr;
    // Keys of the chain above read from the database, kept for the life of the line.
    std::vector<std::unique_ptr<TBaseGliederschluessel>> fGelesen;
};

// The results of one cell and its formula environment ("Daten" in its formulas).
class TErwGliederungExprCalculatedDaten : public TErwGliederungExprBaseDaten {
    QK_OBJECT(TErwGliederungExprCalculatedDaten, TErwGliederungExprBaseDaten, TClassInfo)
public:
    explicit TErwGliederungExprCalculatedDaten(TErwGliederungColumnItem* column);
    ~TErwGliederungExprCalculatedDaten() override;
    TbetragRec* GetWert(int yearOffset, TWertArt art) override;
    double CalcMonatsWert(TDateTime datum, bool budget, int anzahlMonate) override;
    TBaseGliederschluessel* RootGliederschluessel() override;

    TFormula& Formula();
    void Calculate();
    const QVariant& Result() { Calculate(); return fResult; }
    const QVariant& Result2() { Calculate(); return fResult2; }
    const QString& ResultText() { Calculate(); return fResultText; }
    const QString& ResultText2() { Calculate(); return fResultText2; }
    // Whether the value or heading text failed; the message went to the log.
    bool Fehler() { Calculate(); return fFehler; }
    void UnCache() { fResultCached = false; }
    double Summe();

    TBaseGliederschluessel* LGliederschluessel();
    TBaseKonto* LKonto();
    QString LNummerierung() const;
    TErwGliederungColumnItem* Column() const { return fColumn; }

private:
    bool evaluate(const QString& text, QVariant& result, QString& resultText);
    TErwGliederungColumnItem* fColumn;
    std::unique_ptr<TFormula> fFormula;
    QVariant fResult, fResult2;
    QString fResultText, fResultText2;
    bool fResultCached = false;
    bool fInBerechnung = false;
    bool fFehler = false;
    double fSumme = 0;
    bool fSummeCached = false;
};

// The object "System" of the cell formulas.
class TErwGliederungExprAllgemeineDaten : public TPersistent {
    QK_OBJECT(TErwGliederungExprAllgemeineDaten, TPersistent, TClassInfo)
public:
    explicit TErwGliederungExprAllgemeineDaten(TErwGliederungMgr* mgr);
    ~TErwGliederungExprAllgemeineDaten() override;
    TErwGliederungMgr* Manager() const { return fMgr; }
    // The client's currency context and information as forms read them; made on first read.
    TDruckMandantInland* MandantInland();
    TDruckMandantInfo* MandantInfo();

private:
    TErwGliederungMgr* fMgr;
    std::unique_ptr<TDruckMandantInland> fMandantInland;
    std::unique_ptr<TDruckMandantInfo> fMandantInfo;
};

// The manager ("Konfiguration" in formulas): period, fiscal year, variables, options and cache.
class TErwGliederungMgr : public TPersistent {
    QK_OBJECT(TErwGliederungMgr, TPersistent, TClassInfo)
public:
    TErwGliederungMgr();
    ~TErwGliederungMgr() override;

    // Creates the root line (no columns).
    void New();
    TErwGliederungTreeItem* Root() const { return fRoot.get(); }

    TDateTime VonDatum() const { return fVon; }
    TDateTime BisDatum() const { return fBis; }
    void SVonDatum(TDateTime d);
    void SBisDatum(TDateTime d);
    TDateTime VonVorjahrDatum() { UpdateVonBis(); return fVonVJ; }
    TDateTime BisVorjahrDatum() { UpdateVonBis(); return fBisVJ; }
    TDateTime VonNaechstesjahrDatum() { UpdateVonBis(); return fVonNJ; }
    TDateTime BisNaechstesjahrDatum() { UpdateVonBis(); return fBisNJ; }
    // The fiscal year of the evaluation; none when the client has none.
    const TSCBuchungsjahr* Buchungsjahr() const { return fBJ ? &*fBJ : nullptr; }
    void SBuchungsjahr(const TSCBuchungsjahr* bj);
    // The fiscal year's record, for formulas.
    TBaseBuchungsjahr* BuchungsjahrRec();
    void UpdateVonBis();

    TSaldoCacheMgr& Scm() { return fScm; }
    TErwGliederungExprAllgemeineDaten& ExprAllgemeineDaten() { return fSystem; }
    const std::vector<TErwGliederungColumnItem*>& VariableList() const { return fVariablen; }
    void RegisterVariable(TErwGliederungColumnItem* col);
    void GetVariableInstance(const QString& name, TInstance& instance, TPropCache*& cache);
    void ForgetColumn(TErwGliederungColumnItem* col);

    // The header formula ("System" and "Konfiguration", standard functions only).
    TFormula& HeaderFormula();
    // A header text evaluated; a failing one gives the empty text and a log line.
    QString EvalUeberschrift(const QString& text);

    bool DruckOhneDetails = false, DruckOhneSummentexte = false, DruckOhneUeberschriften = false;
    bool KeineSeitenumbrueche = false;
    bool Use_Waehrung_Primaer = false;
    QString ExportFileName;
    int RootCode = 0;

private:
    TSaldoCacheMgr fScm;
    TErwGliederungExprAllgemeineDaten fSystem {this};
    std::unique_ptr<TErwGliederungTreeItem> fRoot;
    TDateTime fVon, fBis, fVonVJ, fBisVJ, fVonNJ, fBisNJ;
    // The derived dates are computed once per period (also when there is no year to derive from).
    bool fAbgeleitet = false;
    std::optional<TSCBuchungsjahr> fBJ;
    std::vector<TErwGliederungColumnItem*> fVariablen;
    QString fRekursionFirstVariable;
    std::unique_ptr<TFormula> fHeader;
    std::unique_ptr<TBaseBuchungsjahr> fBJRec;
};

// The functions of the cell formulas, also used by the type-only environments of the export.
namespace ErwGliederungFunktionen {
// (a - b) / b * 100, 0 for b = 0 or a result at or beyond +-999.98.
double AenderungInProzent(double a, double b);
// x / y * 100 (d * 100 when y is 0), 0 at or beyond +-999.99.
double QuotientEx(double x, double y, double d);
// Years and months added (a day beyond the month's end becomes its last day), then days.
QDate DatumAddition(const QDate& datum, int relTage, int relMonate, int relJahre);
// Registers "MonatsWert", "DatumAddition", "AenderungInProzent" and "QuotientEx"; without a
// cell the handlers return no value (for checking formulas only).
void Registrieren(TLibrary& lib, TErwGliederungExprCalculatedDaten* zelle);
} // namespace ErwGliederungFunktionen

// A date one year offset away: whole years added, the day clipped to the target month.
QDate ErwGliederungJahrPlus(const QDate& d, int jahre);
