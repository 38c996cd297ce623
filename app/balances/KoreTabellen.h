#pragma once
// The cost-accounting balance and budget tables: one line per cost centre or cost object, one
// column per cost type, with the balance and the budget of a date range, the same a year earlier
// and the values per month, built from the cost-accounting month balances and written as
// tab-separated text or as spreadsheets.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <map>
#include <vector>

struct TKoreOptimizedRow {
    int32_t Kostenart_ID = 0;
    QString Kostenart_Code, Kostenart_Bezeichnung;
    Currency Saldo, Budget, Saldo_Vorjahr, Budget_Vorjahr;
    // Month (first day) -> budget, balance.
    std::map<QDate, std::pair<Currency, Currency>> Monatswerte;
    bool fuerSaldo = false, fuerBudget = false, fuerKst = false, fuerKtr = false;
};

struct TKoreOptimizedLine {
    int32_t Kostenstelle_ID = 0, Kostentraeger_ID = 0;
    QString Code, Bezeichnung;
    std::vector<TKoreOptimizedRow> Rows;
    bool fuerSaldo = false, fuerBudget = false, fuerKst = false, fuerKtr = false;
    const TKoreOptimizedRow* Row(int32_t kostenartID) const;
};

class TKoreOptimizedTable {
public:
    QDate Von_Datum, Bis_Datum; // an empty to date ends at the last month with data
    bool Fix = true, Variabel = true, Buchhaltung = true, Haendisch = true, Umlegen = true, Waelzen = true;
    bool MitVorjahr = false;

    void Start();
    const std::vector<TKoreOptimizedLine>& Lines() const { return FLines; }
    const std::vector<TKoreOptimizedRow>& RowCaptions() const { return FRowCaptions; }
    // The months of the table, first day each.
    std::vector<QDate> Monate() const;

    // Raise EInOutError when the file cannot be written; an earlier file stays until the new one
    // is complete.
    void WriteToFile(const QString& datei, bool saldo, bool xls, bool kst) const;
    void WriteVergleichToFile(const QString& datei, bool saldo, bool kst) const;
    void WriteMonateToFile(const QString& datei, bool saldo, bool kst) const;

private:
    void lesen(const QDate& von, const QDate& bis, bool vorjahr);
    bool gehoert(const TKoreOptimizedLine& l, bool saldo, bool kst, bool beide = false) const;
    bool gehoert(const TKoreOptimizedRow& r, bool saldo, bool kst, bool beide = false) const;

    std::vector<TKoreOptimizedLine> FLines;
    std::vector<TKoreOptimizedRow> FRowCaptions;
    QDate fBisGelesen;
};

namespace KoreTabellen {
// The whole export of the accounting evaluations into ordner/Kore: saldo and budget tables per
// cost centre and cost object as text and spreadsheet, the month and the comparison tables.
// Answers the message for the user.
// The kinds of month balances counted, as the evaluation page's boxes choose them.
struct TArten {
    bool Fix = true, Variabel = true, Buchhaltung = true, Haendisch = true, Umlegen = true, Waelzen = true;
};
QString Exportieren(const QDate& von, const QDate& bis, const QString& ordner, const TArten& arten = {});
} // namespace KoreTabellen
