#pragma once
// "TVB-Daten einlesen (txt)...": the general-ledger accounts, opening balances, month turnovers
// and yearly budgets of a client kept in other accounting software, from a tab-separated file
// (a header line, then account, kind "G"/"B", description, year, opening balance, twelve month
// turnovers, yearly budget). It writes straight into the accounts and the balance tables, so it
// runs only for a client without postings; the whole file goes in, or nothing of it.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <array>

class TSaldoImportItm {
public:
    // The line's fields; raises the conversion error of an amount that is no number.
    void SetasString(const QString& line);
    QString asString() const;

    Currency EB, Budget;
    int Buchungsjahr = 0;
    std::array<Currency, 13> Saldo {}; // months 1 to 12
    QString Ktonr;
    int Kontoart = -1; // 0 balance sheet, 1 profit and loss, -1 neither (the line is skipped)
    QString Sachkonto_Bezeichnung;
};

class TSaldoImport {
public:
    void SetFileName(const QString& name) { FFileName = name; }
    void SetVorherLoeschen(bool wert) { FVorherLoeschen = wert; }
    // Raises with the reason; nothing is written then.
    void Start();

private:
    QString FFileName;
    bool FVorherLoeschen = false;
};

namespace SaldoImport {
// The menu entry: the file choice, then the run on the open client.
void Oeffnen();
} // namespace SaldoImport
