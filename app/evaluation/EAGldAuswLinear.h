#pragma once
// An evaluation result as flat lines for print and spreadsheet: up to four heading lines and one
// line per printed result line (a sum's heading, a data line, a sum line), each with its cells'
// texts, values, widths and left positions in millimetres.

#include "app/evaluation/EAGldAuswResult.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

enum TIntMode { imUeberschrift, imDaten, imSumme };

// The format options the flattening reads from a row's description cell for a purpose.
struct TEAGldAuswLinearOptionen {
    bool MitUeberschrift = true;
    bool MitSummentext = true;
    bool KeineDoppelBetraege = false;
    bool Seitenumbruch = false;
    QString Zusatztext;
};

class TEAGldAuswLinearColItm {
public:
    enum TArt { lcWert, lcBezeichnung, lcUeberschrift };
    TArt Art = lcWert;
    Currency Width_mm, Left_mm, Einruecken_mm;
    bool RichText = false;
    bool IstZahl = false;
    bool Seitenumbruch = false;
    QString Text, Nummerierung, Matchcode;
    Currency Wert;
    const TEAGldAuswResultItm* ResultItm = nullptr;
    TEAFormatFuer FormatFuer = effDaten;
    // The cell stands in the description column (headings included).
    bool BezeichnungsSpalte = false;
    // A print copy of the cell's format set that the output may change (borders, alignment,
    // page break) without touching the result; it reads through the result's sets, so the
    // list must not outlive the engine's tree.
    std::unique_ptr<TEAFormatMgr> EAFormatMgr;
};
using TEAGldAuswLinearColItmList = std::vector<std::unique_ptr<TEAGldAuswLinearColItm>>;

class TEAGldAuswLinearRowItm {
public:
    TIntMode Mode = imDaten;
    const TEAGldAuswResultRow* ResultItm = nullptr;
    QString Matchcode;
    TEAGldAuswLinearColItmList Col;
    int Level() const { return ResultItm ? ResultItm->Level : 0; }
    // 0 for fewer than two cells, else the right edge of the last one.
    Currency Width_mm_Sum() const;
};

class TEAGldAuswLinearRowItmList {
public:
    int Count() const { return int(fRows.size()); }
    TEAGldAuswLinearRowItm* GetItem(int i) const { return fRows[size_t(i)].get(); }
    void Add(std::unique_ptr<TEAGldAuswLinearRowItm> row);
    void Remove(const TEAGldAuswLinearRowItm* row);
    // Heading lines 1 to 4; another number is a range error.
    TEAGldAuswLinearColItmList& GetHeader(int index);
    // Fits the description column to the page: the columns that no longer fit leave MaxColCount;
    // description cells get their row's indentation.
    void UpdateBezColWidth(double pageWidth_mm);
    // Merges the borders of a line with its left neighbours and the line above (none for the
    // first) and gives cells without alignment the default one; true when a border above
    // replaced the line's own top border.
    static bool UpdateRowFormat(TEAGldAuswLinearColItmList& col, const TEAGldAuswLinearColItmList* vRow);
    // The same for every heading line and line of the list, each against the one above it.
    void UpdateRowFormats();
    int MaxColCount = 0;
    int MaxLevel = 0;
    int HeaderCount = 0;
    int Bezeichnungsspalte = -1;

private:
    std::vector<std::unique_ptr<TEAGldAuswLinearRowItm>> fRows;
    std::array<TEAGldAuswLinearColItmList, 4> fHeaders;
};

// The result tree of a computed evaluation as lines, columns from startWithCol on; rows whose
// print-filter visibility is off give none. Options come from the format sets of the rows'
// description cells; withUpdateRowFormat merges the borders of neighbouring cells.
std::unique_ptr<TEAGldAuswLinearRowItmList> EAGldAuswCreateLinearList(TEAGldAuswResultMgr& mgr, int startWithCol,
                                                                      bool withUpdateRowFormat = true);

// A cell as text without its format set: its text value when it has one, an error mark for a
// failed cell, else the amount with two decimals and grouping (nothing for 0 with
// keineNullwerte). Formatted output reads TEAGldAuswResultItm::GetasText.
QString EAGldAuswZellText(const TEAGldAuswResultItm& itm, bool keineNullwerte = false);
