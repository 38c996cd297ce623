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

// The format options the flattening reads for a row's description cell and purpose.
struct TEAGldAuswLinearOptionen {
    bool MitUeberschrift = true;
    bool MitSummentext = true;
    bool KeineDoppelBetraege = false;
    bool Seitenumbruch = false;
    bool KeineNullwerte = false;
    QString Zusatztext;
};
using TEAGldAuswLinearFormat = std::function<TEAGldAuswLinearOptionen(const TEAGldAuswResultRow&, TEAFormatFuer)>;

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
    // Fits the description column to the page: the columns that no longer fit leave MaxColCount.
    void UpdateBezColWidth(double pageWidth_mm);
    int MaxColCount = 0;
    int MaxLevel = 0;
    int HeaderCount = 0;
    int Bezeichnungsspalte = -1;

private:
    std::vector<std::unique_ptr<TEAGldAuswLinearRowItm>> fRows;
    std::array<TEAGldAuswLinearColItmList, 4> fHeaders;
};

// The result tree of a computed evaluation as lines, columns from startWithCol on; rows whose
// print-filter visibility is off give none.
std::unique_ptr<TEAGldAuswLinearRowItmList> EAGldAuswCreateLinearList(TEAGldAuswResultMgr& mgr, int startWithCol,
                                                                      const TEAGldAuswLinearFormat& format = {});

// A cell as text: its text value when it has one, an error mark for a failed cell, else the
// amount with two decimals and grouping (nothing for 0 with keineNullwerte).
QString EAGldAuswZellText(const TEAGldAuswResultItm& itm, bool keineNullwerte = false);
