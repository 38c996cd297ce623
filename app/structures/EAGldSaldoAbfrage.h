#pragma once
// Balance queries over report structures: the amounts of a structure line's accounts for a
// period, in units of 1/10000. The source behind the query is exchangeable; the first one reads
// the year and month balances that posting keeps current.

#include <QtCore/QDate>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>

class TEAGliederungEx;

class IEAGldSaldoQuelle {
public:
    virtual ~IEAGldSaldoQuelle() = default;
    // The balance of the entries (account ids as text; others are no ledger entries and count
    // nothing here) at the end of the period: opening balance plus the turnovers of the fiscal
    // year up to bis. The change in the period is this less the opening value.
    virtual int64_t Wert(const QStringList& eintraege, const QDate& von, const QDate& bis) = 0;
    // The opening value of the period: the opening balance and the turnovers before von.
    virtual int64_t Anfangswert(const QStringList& eintraege, const QDate& von, const QDate& bis) = 0;
};

// Reads the month balances of the accounts directly.
std::unique_ptr<IEAGldSaldoQuelle> MonatsSaldenQuelle();

// The query over one structure: a line's value is the value of its account list times its sign.
class TEAGldSaldoAbfrage {
public:
    explicit TEAGldSaldoAbfrage(std::unique_ptr<IEAGldSaldoQuelle> quelle = MonatsSaldenQuelle());
    void SetPeriode(const QDate& von, const QDate& bis)
    {
        fVon = von;
        fBis = bis;
    }
    const QDate& Von() const { return fVon; }
    const QDate& Bis() const { return fBis; }
    int64_t Saldo(const TEAGliederungEx& zeile) const;
    int64_t Anfangswert(const TEAGliederungEx& zeile) const;
    IEAGldSaldoQuelle& Quelle() const { return *fQuelle; }

private:
    std::unique_ptr<IEAGldSaldoQuelle> fQuelle;
    QDate fVon, fBis;
};
