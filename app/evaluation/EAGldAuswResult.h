#pragma once
// The evaluation of report structures: an evaluation definition (rows naming structures, columns
// naming periods, data kinds and formulas), the result tree of rows and cells it computes, and
// the engine that computes it column by column over the balance cache.
//
// Use: Load (an evaluation by id) or LoadGliederung (one structure with a column set), then
// LoadFromAuswertung, the dates, ReCalc(false), and walk Root().

#include "app/evaluation/EAFormatMgr.h"
#include "app/evaluation/EAGldAuswPeriode.h"
#include "app/evaluation/EAGldAuswSpalteSimple.h"

#include "app/structures/EAGliederungEx.h"

#include "datamodel/records/DMandantKlEAFormat.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TFormula;
class TSaldoCacheCfg;
class TSaldoCacheMgr;
class TEAGldResultSystem;
class TEAGldResultZeileInfo;
class TSaldoCacheCfgWithEAGld;
class TEAGldAuswResultMgr;

// Marks a cell or row that holds no text.
inline const QString kEAGldLeerStr = QStringLiteral("###@###");

enum TEAGldAuswResultRowType { ertUndefiniert, ertRoot, ertGesamtsumme, ertProfitSumme, ertKoreInfo, ertAuswertung };

// The record fields of a column with their typed accessors.
struct TEAGldAuswSpaltenRec : TBaseEAGldAuswSpalteRow {
    TEAGldAuswSpaltenRec();
    QString LMatchcode() const { return qklayout::LChar(fMatchcode, 50); }
    void SMatchcode(const QString& v) { qklayout::SChar(fMatchcode, 50, v.toUpper()); }
    QString LBezeichnung() const { return qklayout::LChar(fBezeichnung, 200); }
    void SBezeichnung(const QString& v) { qklayout::SChar(fBezeichnung, 200, v); }
    // The data kind without the primary-currency mark "$", and that mark.
    QString LDatenArt() const;
    bool LWaehrung_Primaer() const;
    void SDatenArt(const QString& v) { qklayout::SChar(fDatenArt, 20, v); }
    TEAGldSpalteUmNachbuchungen LUmNachbuchungen_Nr() const { return TEAGldSpalteUmNachbuchungen(qklayout::LEnum(fUmNachbuchungen_ID, EIDTEAGldSpalteUmNachbuchungen)); }
    TEAGliederungSpezialSpalte LSpezialspalte_Nr() const { return TEAGliederungSpezialSpalte(qklayout::LEnum(fSpezialspalte_ID, EIDTEAGliederungSpezialSpalte)); }
    void SSpezialspalte_Nr(TEAGliederungSpezialSpalte v) { fSpezialspalte_ID = qklayout::SEnum(int32_t(v), EIDTEAGliederungSpezialSpalte); }
    TEAGliederungSpalteZeit LZeitModus_Von_Nr() const { return TEAGliederungSpalteZeit(qklayout::LEnum(fZeitModus_Von_ID, EIDTEAGliederungSpalteZeit)); }
    void SZeitModus_Von_Nr(TEAGliederungSpalteZeit v) { fZeitModus_Von_ID = qklayout::SEnum(int32_t(v), EIDTEAGliederungSpalteZeit); }
    TEAGliederungSpalteZeit LZeitModus_Bis_Nr() const { return TEAGliederungSpalteZeit(qklayout::LEnum(fZeitModus_Bis_ID, EIDTEAGliederungSpalteZeit)); }
    void SZeitModus_Bis_Nr(TEAGliederungSpalteZeit v) { fZeitModus_Bis_ID = qklayout::SEnum(int32_t(v), EIDTEAGliederungSpalteZeit); }
    TEAGldSpalteMitKstKtr LExtKoreAusZeile_Nr() const { return TEAGldSpalteMitKstKtr(qklayout::LEnum(fExtKoreAusZeile_ID, EIDTEAGldSpalteMitKstKtr)); }
    void SExtKoreAusZeile_Nr(TEAGldSpalteMitKstKtr v) { fExtKoreAusZeile_ID = qklayout::SEnum(int32_t(v), EIDTEAGldSpalteMitKstKtr); }
};

class TEAGldAuswSpalteEx {
public:
    TEAGldAuswSpaltenRec Rec;
    // The simple period model on this column's record (EAGldAuswSpalteSimple.h).
    void SetMeToSimple(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option)
    {
        ::SetMeToSimple(Rec, range, expand, option);
    }
    bool GetMeIsSimple(TEAGldAusSpalteZeitSimpleRange& range, TEAGldAusSpalteZeitSimpleExpand& expand, int& option) const
    {
        return ::GetMeIsSimple(Rec, range, expand, option);
    }
    QString Formel;
    // Heading formulas 1 to 4 at [0] to [3].
    std::array<QString, 4> Ueberschrift;
    bool NurEinQuartalBzwMonat = false;
    // The column this one was widened from (a single month or quarter of it); none for a column
    // of the definition. A column kept as the sum of its single periods is not widened again.
    const TEAGldAuswSpalteEx* ErweitertVonParent = nullptr;
    bool ZeitErweitert = false;
    // A column made for one cost centre or cost object (or a sum line of theirs), or for a
    // profit centre (or its sum line, or a block of a row's profit centres); not widened again.
    bool KoreErweitert = false;
    bool PrfErweitert = false;
    // Ids of the cost centres, cost objects, profit centres and cost types the column (or a row's
    // data selection) reads; widening a column over its sum structures fills them.
    QStringList KstIDListe, KtrIDListe, PrfIDListe, KoartIDListe;
    // The second description and, for a column widened over cost accounting, the code and
    // description of its cost centre, cost object or profit centre.
    QString Bezeichnung2, KoreCode, KoreBezeichnung;
    // Code ranges of the selection, compared as text; an open end of cost centres, cost objects
    // and profit centres is the lowest or highest string (MinString, MaxString), no range empty.
    QString Auswahl_KstVonCode, Auswahl_KstBisCode, Auswahl_KtrVonCode, Auswahl_KtrBisCode;
    QString Auswahl_PrfVonCode, Auswahl_PrfBisCode, Auswahl_KoartVonCode, Auswahl_KoartBisCode;
    // The column's own format set (read with the column); none without one.
    std::shared_ptr<TEAFormatMgr> CustomFormat;
    // Set by each computation: the period label and whether the column has a period.
    QString BezeichnungDatum;
    bool VisibleLautDatum = true;
    bool GetisVisible() const { return VisibleLautDatum; }
    TEAGldAuswSpaltenZeit Zeit() const;
    // The column reads G/L accounts: by its own selection, or from a row whose data selection
    // reads them (or from no row).
    bool IsSachkontoSpalte(const struct TEAGldAuswZeileEx* zeile) const;
};

struct TEAGldAuswZeileEx {
    // Takes over every part of the other row; its own data selection is copied.
    void Assign(const TEAGldAuswZeileEx& von);
    // The row's record (0 for a row made in memory).
    int32_t ZeilenID = 0;
    // The structure's root record; a structure lent by the caller instead when set.
    int32_t EAGliederung_ID = 0;
    TEAGliederungEx* Gliederung = nullptr;
    // The row's own data selection; none without one.
    std::unique_ptr<TEAGldAuswSpalteEx> ZeilenDaten;
    // For a row widened over cost accounting: the code and description of its cost centre or
    // cost object and of its profit-centre sum.
    QString KoreCode, KoreBezeichnung, ProfitcenterSummeCode, ProfitcenterSummeBezeichnung;
    // The row's own format set over every line it shows; none without one.
    std::shared_ptr<TEAFormatMgr> CustomFormat;
    // Widening a row over cost accounting: the row it was made from is gone or going (RemoveMe),
    // the first row made stands as the model of the others; a row made so is not widened again.
    bool RemoveMe = false;
    bool KoreErweitert = false;
    bool PrfErweitert = false;
    const TEAGldAuswZeileEx* VorbildZeile = nullptr;
};

// Where a result goes; each column says for which it is meant.
enum TEAGldAuswertungMedium { eaamBildschirm, eaamDruck, eaamExport, eaamDiagramm };

class TEAGldAuswertungEx {
public:
    // Reads the evaluation with its rows and columns (the columns of the evaluation it takes them
    // from, when it names one); false when there is no such evaluation.
    bool Load(int32_t id);
    void New();
    // The stored evaluation read; 0 for one made in memory.
    int32_t ID = 0;
    QString Bezeichnung, DruckBezeichnung, GesamtsummeText, KoreInfoText;
    // The print description of the evaluation the columns come from; empty when they are its own.
    QString SpaltenDruckBezeichnung;
    std::array<QString, 3> SeitenUeberschrift;
    bool GesamtsummeBeiKore = true;
    bool Ueberschrift4 = false;
    TEAGldAuswertungMedium Ausgabemedium = eaamBildschirm;
    // A dated column meant for the current medium; on screen no description column.
    bool SpalteSichtbar(const TEAGldAuswSpalteEx& s) const;
    std::vector<std::unique_ptr<TEAGldAuswZeileEx>> Zeilen;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> Spalten;
    // The first row's data selection as the caller set it up, kept before its rows are widened:
    // currency, allocations and the evaluation's cost-accounting info read it.
    std::unique_ptr<TEAGldAuswSpalteEx> OrigZeilenDaten;

    // Widens column idx by its cost centres and cost objects (single units with nurDetails, else
    // the sum lines below its structure lines) behind it; nurPruefen only tells whether it could.
    bool SpalteErweiternKore(int idx, bool nurDetails, bool nurPruefen);
    // Removes every column widened from the same column as column idx (idx included); nurPruefen
    // only tells whether column idx is a widened one.
    bool SpalteZusammenfuehren(int idx, bool nurPruefen);
    // One copy of column idx per month (quarter) of its relative range behind it, each ending at
    // its step and starting there too, or at the column's start with vonFix.
    bool SpalteErweitern(int idx, bool vonFix, bool nurPruefen);
    // 366 copies of column idx at the end, named by matchcodes "µ0" to "µ365".
    bool CreateSpalte365(int idx);
    // Rows whose data selection asks for the profit centres, cost objects or cost centres of a
    // structure line or code range become one row per unit or per sum line; profit centres
    // "across" make one block of columns each instead.
    void ExpandKoreZeilen();
    // Removes column i, first telling the columns widened from it.
    void SpalteEntfernen(size_t i);
};

class TEAGldAuswResultRow;

class TEAGldAuswResultItm {
public:
    explicit TEAGldAuswResultItm(TEAGldAuswResultRow* parent) : fParent(parent) { }
    TEAGldAuswResultRow* Parent() const { return fParent; }
    int MyIndex() const;
    Currency Wert;
    QString StrWert = kEAGldLeerStr;
    // Evaluated headings 1 to 4 at [0] to [3].
    std::array<QString, 4> UeberschriftEff;
    // Why the cell could not be computed; empty when it could. Such a cell shows the error, not
    // its value.
    QString Fehler;
    QString GetUeberschriftEff(int index) const { return index >= 1 && index <= 4 ? UeberschriftEff[size_t(index - 1)] : QString(); }

    // The cell's format set for a purpose, created on first use: over the basic format, the
    // column's and the row's sets, reading the conditions evaluated with the cell's values.
    TEAFormatMgr* GetFormatierung(TEAFormatFuer fuer) const;
    // The cell as shown: its text value, an error mark, or the amount in its number format.
    QString GetasText(TEAFormatFuer fuer) const;
    // The answers of the format conditions per purpose, taken while the cell was computed.
    std::array<std::unique_ptr<TEAFormatEvalResults>, 4> OptionsEvalResults;

private:
    friend class TEAGldAuswResultRow;
    TEAGldAuswResultRow* fParent;
    mutable std::array<std::unique_ptr<TEAFormatMgr>, 4> fFormat;
};

// The rows below a row, with the look-ups that skip rows the zero filter marked.
class TEAGldAuswResultRowList {
public:
    int Count() const { return int(fRows.size()); }
    TEAGldAuswResultRow* GetItem(int i) const { return fRows[size_t(i)].get(); }
    TEAGldAuswResultRow* Add(std::unique_ptr<TEAGldAuswResultRow> row);
    int IndexOf(const TEAGldAuswResultRow* row) const;
    void Remove(int i) { fRows.erase(fRows.begin() + i); }
    TEAGldAuswResultRow* GetItemVisible(int index) const;
    int GetVisibleCount() const;
    int IndexOfVisible(const TEAGldAuswResultRow* row) const;

private:
    std::vector<std::unique_ptr<TEAGldAuswResultRow>> fRows;
};

class TEAGldAuswResultRow {
public:
    TEAGldAuswResultRow(TEAGldAuswResultRow* parent, TEAGldAuswResultMgr* mgr) : fParent(parent), fMgr(mgr) { }
    TEAGldAuswResultRow(const TEAGldAuswResultRow&) = delete;
    TEAGldAuswResultRow& operator=(const TEAGldAuswResultRow&) = delete;

    TEAGliederungEx* gld() const { return fGld; }
    void SetGld(TEAGliederungEx* g);
    void OwnGld(std::unique_ptr<TEAGliederungEx> g)
    {
        fEigeneGld = std::move(g);
        SetGld(fEigeneGld.get());
    }
    // Taken from the line when it is set, which a computation does not change: its position among
    // its parent's lines (-1 without), its effective description, and whether it is a marker
    // line of the zero filter ("FILTER" or "FILTERZEILE", in upper case; exakt: as written).
    int GldPosition() const { return fGldPosition; }
    const QString& GldBezeichnung() const { return fGldBezeichnung; }
    const QString& Marker() const { return fMarker; }
    bool MarkerExakt() const { return fMarkerExakt; }
    TEAGldAuswResultRow* Parent() const { return fParent; }
    TEAGldAuswResultMgr* mgr() const { return fMgr; }
    // Its cells are made anew: the border widths kept over them go with them.
    void ZellMaximaVerwerfen() const { fMaxLineCntInfoCache = {}; }
    TEAGldAuswResultRowList& SubRows() { return fSubRows; }
    const TEAGldAuswResultRowList& SubRows() const { return fSubRows; }
    std::vector<std::unique_ptr<TEAGldAuswResultItm>>& Items() { return fItems; }
    const std::vector<std::unique_ptr<TEAGldAuswResultItm>>& Items() const { return fItems; }
    TEAGldAuswResultItm* Item(int col) const { return col >= 0 && col < int(fItems.size()) ? fItems[size_t(col)].get() : nullptr; }
    TEAGldAuswResultItm* AddItem();

    void OverrideFormatLevel(int level) { fOverrideFormatLevel = level; }
    int FormatLevel() const;
    // The sub-rows (searched in depth) whose lines are part of this row's line.
    std::vector<TEAGldAuswResultRow*> CreateDavonList() const;
    QString GetNummerierung(TEAFormatFuer fuer) const;
    QString GetNummerierungFiltered(TEAFormatFuer fuer) const;
    QString GetNummerierungLautAusgabe(TEAFormatFuer fuer) const;
    // Own number of the row, counting all rows or only those the zero filter left.
    int EigeneNummer(bool nurSichtbare) const;

    // The row's format set and its numbering format set for a purpose, created on first use.
    TEAFormatMgr* GetFormatierung(TEAFormatFuer fuer) const;
    TEAFormatMgr* FormatierungFuerNummerierung(TEAFormatFuer fuer) const;
    // The format of the row's column-th visible cell (heading 4 for an evaluation row's heading).
    TEAFormatMgr* GetColFormatierung(TEAFormatFuer fuer, int column) const;
    // The indentation of the description in millimetres.
    Currency Einruecken() const;
    // The largest font size of the row's amount cells (at least 9).
    int GetMaxFontSize(TEAFormatFuer fuer) const;
    // The sum of the chosen sides' widest borders over the visible cells (kept once computed).
    Currency GetMaxLineCnt(TEAFormatFuer fuer, bool top, bool bottom, bool left, bool right) const;
    // Drops the row's and its cells' format sets (and those of the rows below), so that the next
    // read builds them on the engine's current sets.
    void FormateVerwerfen();

    bool Filtered = false;
    bool DruckFilterVisible = false;
    int Level = 0;
    TEAGldAuswResultRowType RowType = ertUndefiniert;
    TEAAuswResultVisible OrigResultVisible = eavUndef;
    QString Bezeichnung, Text, Text_Unf;
    std::array<QString, 4> SeitenUeberschrift;
    TEAGldAuswZeileEx* AuswertungZeile = nullptr;

private:
    QString nummerierung(TEAFormatFuer fuer, bool nurSichtbare, int tiefe, bool tiefeGegeben) const;
    int eigeneNummer(bool nurSichtbare) const;
    // The numbering of data as output, kept for the generation of the computation.
    QString nummerierungLautAusgabe() const;
    std::unique_ptr<TEAFormatMgr> zeilenSatz(TEAFormatgruppeInt gruppe, const QString& name, TEAFormatFuer fuer) const;
    const TEAGldAuswResultRow* vorigeGezaehlte(bool nurSichtbare) const;
    TEAGldAuswResultRow* fParent;
    TEAGldAuswResultMgr* fMgr;
    TEAGliederungEx* fGld = nullptr;
    std::unique_ptr<TEAGliederungEx> fEigeneGld;
    int fGldPosition = -1;
    QString fGldBezeichnung, fMarker;
    bool fMarkerExakt = false;
    TEAGldAuswResultRowList fSubRows;
    std::vector<std::unique_ptr<TEAGldAuswResultItm>> fItems;
    int fOverrideFormatLevel = -9999;
    mutable std::array<std::unique_ptr<TEAFormatMgr>, 4> fFormatMgr, fFormatierungFuerNummerierung;
    // Numbers and the numbering text kept while the engine computes (the tree and its filter
    // marks stand still between its generations).
    mutable std::array<int, 2> fNrGeneration {-1, -1}, fNr {};
    mutable int fTextGeneration = -1;
    mutable QString fNummerierungText;
    friend class TEAGldAuswResultMgr;
    // Border widths over the row's cells, kept while the formats they came from stand: a format
    // changed in the result window raises the manager's version, another level resolves anew.
    struct TLinienInfo {
        bool gueltig = false;
        int version = 0, level = 0;
        std::array<Currency, 4> breite;
    };
    bool linienGelten(const TLinienInfo& m) const;
    void linienMerken(TLinienInfo& m) const;
    mutable std::array<TLinienInfo, 4> fMaxLineCntInfoCache;
};

// How rows are numbered (read from a numbering format set): levels shown (-1 all, 0 none), the
// kind of number (0 digits, 1 lower- and 2 upper-case letters, 3 Roman numerals) and the text
// after each number ("@_" a blank).
struct TEAGldNummerierung {
    int Anzahl = 0;
    int Format = 0;
    QString Delimiter = QStringLiteral(".");
};
QString EAGldFormatNummer(const TEAGldNummerierung& format, int nummer);

// A formula with every identifier that the map names replaced (compared in upper case); texts
// in quotes stay as they are.
QString EAGldFormelUebersetzen(const QString& formel, const QHash<QString, QString>& namen);

class TEAGldAuswResultMgr {
public:
    TEAGldAuswResultMgr();
    ~TEAGldAuswResultMgr();
    TEAGldAuswResultMgr(const TEAGldAuswResultMgr&) = delete;
    TEAGldAuswResultMgr& operator=(const TEAGldAuswResultMgr&) = delete;

    // Reads the evaluation; false when there is none. A structure given as kennz (lent) becomes
    // one more row and heads the print description; a data selection given replaces the first
    // row's.
    bool Load(int32_t auswertungID, TEAGliederungEx* kennz = nullptr, const TEAGldAuswSpalteEx* customDatenauswahl = nullptr);
    // One structure (lent, it must outlive the engine) evaluated over the given columns.
    void LoadGliederung(TEAGliederungEx& gliederung, std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten);
    TEAGldAuswertungEx& Auswertung() { return fAuswertung; }
    // Builds the result tree of the loaded definition (rows without cells).
    void LoadFromAuswertung();
    // Widens the columns printed as single months or quarters (called by LoadFromAuswertung).
    void ExpandZeitSpalten();
    // Fills the cost-accounting id lists a selection names (called by LoadFromAuswertung).
    static void BuildKoreIDListen(TEAGldAuswSpalteEx& s);
    // Widens the columns asked for the single units or the sum lines of their cost-accounting
    // selection.
    void ExpandKoreSpalten();
    // Computes every cell; with nurUeberschriften only the descriptions and page headings.
    // A failure of the balance cache propagates; formula errors mark their cells.
    void ReCalc(bool nurUeberschriften = false);
    void FreeRoot();
    // Rewrites the column formulas and headings from line matchcodes to the lines' GUID
    // identifiers (negative matchcodes to the negated value); names of columns stay.
    void TranslateSpaltenformelnMatchcodeToGUID();

    // The balance-cache manager the computation reads (its fiscal years and year items).
    TSaldoCacheMgr* CacheMgr() const;
    // The period of a column for the current dates.
    std::pair<QDate, QDate> BerechneVonBisDatum(const TEAGldAuswSpalteEx& spalte);

    TEAGldAuswResultRow* Root() const { return fRoot.get(); }
    int HauptSpalte() const { return fHauptSpalte; }
    int BezeichnungsSpalteIndex() const;
    bool KoreGesamtsummeVorhanden() const { return fKoreGesamtsummeVorhanden; }
    Currency MaxValue(int column) const;
    Currency MinValue(int column) const;
    bool GetHasHeader(int index) const;
    // The row whose cells carry the column headings: the root for one evaluation row, else the
    // first row under it (under the grand total when there is one).
    const TEAGldAuswResultRow* UeberschriftQuelle() const;
    // Chooses every row for output, or none.
    void SetDruckFilterVisible(bool visible);
    int HeaderCount() const;

    // The reference date is kept as the last day of its month.
    void SetAktuelles_Datum(const QDate& d);
    const QDate& Aktuelles_Datum() const { return fAktuellesDatum; }
    QDate Aktuelles_Von_Datum;
    bool NachBuchungsjahr = true;
    bool VonDatumOffen = false;
    // Periods by fiscal year take the limits of the cache's balance items instead of the stored
    // fiscal years: the column simulator lengthens and shortens those in memory.
    bool JahreAusCache = false;
    bool AusgabeUsesFilter = false;
    // Built as a cost-centre evaluation by cost type: each row reads the cost centres of the
    // selection asked for, the G/L columns read from the row, account lines become cost types.
    bool TranslateToKoartMode = false;
    QString CurrWaitText;
    std::function<void(TEAGldAuswResultMgr&)> OnNewWaitText;

    // Display state of a line in results; lines without one are expanded.
    void SetAuswResultVisible(const TEAGliederungEx* line, TEAAuswResultVisible v) { fSichtbar.insert(line, v); }
    // A line the engine did not set keeps the state its layout's expansion gave it (expanded
    // when none).
    TEAAuswResultVisible AuswResultVisible(const TEAGliederungEx* line) const
    {
        return fSichtbar.value(line, line->AuswResultVisible == eavUndef ? eavExpanded : line->AuswResultVisible);
    }

    // The formula errors of the last computation, one text per failed cell or heading.
    const QStringList& Fehler() const { return fFehler; }
    // The object "System" of the formulas, with the state of the running computation.
    TEAGldResultSystem& System() { return *fSystem; }
    // The node of each evaluation row, in row order.
    const std::vector<TEAGliederungEx*>& KennzListe() const { return fKennz; }

    // Format sets. The basic format, created on first use, decides conditions through
    // EvalBedingung; the others chain over it and are kept until the cache is cleared.
    TEAFormatMgr* DefaultFormat();
    // The current set of a stored format (id, 0 for none) under a custom set; none without both.
    TEAFormatMgr* GetCachedEAFormat(int32_t formatID, TEAFormatMgr* custom);
    // The column's set; none for an index outside the columns.
    TEAFormatMgr* SpaltenEAFormatierung(int column);
    // The set of heading headerNr (1 to 4) of a column (-1: the description column) and, for
    // heading 4, of evaluation row kennzNr.
    TEAFormatMgr* SpaltenHeaderEAFormatierung(int column, int headerNr, int kennzNr);
    // Cached answers of cell formats become invalid; conditions are translated again.
    void InvalidateFormatCache();
    int FormatCacheVersion() const { return fFormatCacheVersion; }
    // Answers of the cells that resolve alike (see TEAGldAuswResultItm::GetFormatierung).
    TEAFormatSharedCache& GeteilteZellFormate() { return fGeteilteZellFormate; }
    // Forgets the stored and current sets; the tree's sets are rebuilt on their next read.
    void ClearEAFormatierungCache();
    // Writes every cached set whose level is -1.
    void SaveEAFormatierungen();
    // Writes the own format set of the evaluation's row when it has exactly one; a set new to
    // the row becomes the row's own in the same transaction.
    void SaveCustomEAFormatierungen();
    // A format condition for the values of the cell being computed ("=..." an expression, else a
    // property path); the answer must be yes or no. Only during a computation.
    bool EvalBedingung(const QString& bedingung);

private:
    struct TPass;
    // The row and the columns switched to reading cost centres by cost type.
    void nachKostenarten(TEAGldAuswZeileEx& z);
    void addResultRows(TEAGliederungEx* node, TEAGldAuswResultRow* parent, TEAGldAuswZeileEx* zeile, TEAGldAuswResultRow*& erzeugt);
    void berechneSpalte(int k, int col, bool caption);
    bool brauchtBeschriftungsWerte(const TEAGliederungEx& node) const;
    Currency berechneZeile(TPass& p, TEAGldAuswResultRow* row, int level);
    void beschrifteZeile(TPass& p, TEAGldAuswResultRow* row, int level);
    void filterEintrag(int k);
    bool filterZeile(TEAGldAuswResultRow* row, bool oberste, bool vorigeGefiltert, bool markeDerEltern);
    void textZeilen(TEAGldAuswResultRow* row);
    void bestimmeHauptSpalte();
    // Sets the query's data selection for the column and evaluation row k; tells why the column's
    // cost accounting cannot be read when it cannot.
    std::optional<QString> setzeDatenauswahl(const TEAGldAuswSpalteEx& s, int k);
    std::vector<TEAGldAuswBJ> jahre();
    void fehler(const QString& text);
    // The account line of the last row with one whose info was asked for: its line and label, not
    // the row, as the filter may free that row before later rows ask.
    struct TKontoZeile {
        const TEAGliederungEx* gld = nullptr;
        QString bezeichnung;
    };
    void zeileInfo(const TEAGldAuswResultRow* row);
    void zeileInfoFuellen(const TEAGldAuswResultRow* row, const TKontoZeile& kontoZeile, TEAGldResultZeileInfo& zi);
    Currency grenzwert(int column, bool maximum) const;
    QHash<QString, QString> matchcodeNamen() const;
    // The answers of every condition that applies to the cell, per purpose.
    void EvalOptionen(TEAGldAuswResultRow* row, TEAGldAuswResultItm* itm);
    void EvalFormatOptionen(TEAFormatMgr* set, int level, int colLevel);
    void bedingungenVorab(int k, int col, bool caption, bool periode);
    void customFormateVerwerfen();
    const TEAGldAuswResultRow* ersteDatenzeile() const;

    // Declared first so that the tree (whose sets chain over them) goes before them.
    std::unique_ptr<TEAFormatMgr> fDefaultFormat;
    std::vector<std::unique_ptr<TEAFormatMgr>> fEAFormatierungCache, fSpaltenHeaderEAFormatierungCache;
    int fFormatCacheVersion = 0;
    TEAFormatSharedCache fGeteilteZellFormate;
    // Generation of the row numbers kept during a computation; -1 outside one.
    int fNummerGeneration = -1;
    int fNummerGenerationen = 0;
    QHash<QString, QString> fFormatTranslate;
    int fFormatTranslateVersion = -1;
    TFormula* fEvalOptionFormula = nullptr;
    TSaldoCacheCfgWithEAGld* fEvalOptionLib = nullptr;
    // Conditions name lines by the matchcodes of the formula collection (number 1), read once.
    TEAGliederungEx* formelsammlung();
    std::unique_ptr<TEAGliederungEx> fFormelsammlung;
    bool fFormelsammlungGelesen = false;
    // The replacement groups of each basis read in this computation.
    QHash<const TEAGliederungEx*, QHash<QString, QString>> fErsatzSummen;
    TEAGldAuswertungEx fAuswertung;
    std::unique_ptr<TEAGldAuswResultRow> fRoot;
    TEAGldAuswResultRow* fGesamtsumme = nullptr;
    std::vector<TEAGldAuswResultRow*> fEintragsZeilen;
    std::vector<TEAGliederungEx*> fKennz;
    std::vector<std::unique_ptr<TEAGliederungEx>> fGeladen;
    std::unique_ptr<TSaldoCacheCfg> fCfg;
    std::unique_ptr<TEAGldResultSystem> fSystem;
    QHash<const TEAGliederungEx*, TEAAuswResultVisible> fSichtbar;
    QStringList fFehler;
    // A line's account ids as text and its account number, read once per computation: the
    // same for every column.
    struct TZeilenKonten {
        QString ids, ktonr;
    };
    QHash<const TEAGliederungEx*, TZeilenKonten> fZeilenKonten;
    const TZeilenKonten& zeilenKonten(const TEAGliederungEx& g);
    TKontoZeile fLetzteKontoZeile;
    QDate fAktuellesDatum;
    int fHauptSpalte = -1;
    int fLastIdx = 0;
    bool fKoreGesamtsummeVorhanden = false;
    friend class TEAGldAuswResultRow;
};
