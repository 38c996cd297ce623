#pragma once
// The extended balance export: for a date range of at most twelve months, the monthly
// turnovers of every G/L account, split by the cost centres its postings were distributed to,
// with the accounts' opening balances, as a tab-separated text file.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <array>
#include <memory>
#include <vector>

struct TErwSaldenZeile {
    QString Konto_Ktonr, Konto_Bez, Kst_Code, Kst_Bez;
    Currency EB;
    std::array<Currency, 12> Monat {};
};

class TErwSaldenExport {
public:
    QDate VonDatum, BisDatum;
    QString DateiName;
    // Cost-centre amounts in the month of the cost posting's own date, not the voucher's.
    bool UseKoreMonat = false;

    // Raises when the range is reversed or longer than twelve months.
    void Start();
    const std::vector<std::unique_ptr<TErwSaldenZeile>>& Zeilen() const { return FZeilen; }

private:
    TErwSaldenZeile& findOrCreate(int32_t kstID, const QString& kstCode, int32_t kontoID);
    void addBewegung(int32_t bewegungID);
    void readEB();

    std::vector<std::unique_ptr<TErwSaldenZeile>> FZeilen;
    QHash<QString, TErwSaldenZeile*> FHashList;
};
