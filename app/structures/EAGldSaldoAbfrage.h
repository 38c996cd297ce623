#pragma once
// Balance queries over report structures: the amounts of a structure line's accounts for a
// period, in units of 1/10000. The source behind the query is exchangeable; the program's own
// reads the balance cache of the evaluations.

#include "app/structures/EAGliederungEx.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class TSaldoCacheCfg;

class IEAGldSaldoQuelle {
public:
    virtual ~IEAGldSaldoQuelle() = default;
    // The value of the entries (account ids as text, optionally signed; others are no ledger
    // entries and count nothing here) for the period: a balance account's balance at its end
    // (opening included), an expense or revenue account's turnover in it.
    virtual int64_t Wert(const QStringList& eintraege, const QDate& von, const QDate& bis) = 0;
    // The opening value of the period: a balance account's balance before von, 0 otherwise.
    virtual int64_t Anfangswert(const QStringList& eintraege, const QDate& von, const QDate& bis) = 0;
    // Reads ahead what the period's values need (a source without a cache has nothing to do).
    virtual void Vorladen(const QDate& von, const QDate& bis)
    {
        Q_UNUSED(von);
        Q_UNUSED(bis);
    }
    // The groups whose balance decides a signed entry, by account id (a source that does not
    // judge signed entries by a balance ignores them).
    virtual void SetErsatzGldSummen(const QHash<QString, QString>& liste) { Q_UNUSED(liste); }
    // While a computation runs the balances stay as they are: a source may keep each account's
    // value from its first reading until the outermost computation ends.
    virtual void WerteMerken(bool an) { Q_UNUSED(an); }
    // The balance query set to the period, for the functions beyond a line's value (terms, fixed
    // assets, cost quantities, cost centres); none for a source without the balance cache.
    virtual TSaldoCacheCfg* Abfrage(const QDate& von, const QDate& bis)
    {
        Q_UNUSED(von);
        Q_UNUSED(bis);
        return nullptr;
    }
};

// One computation over a source: the accounts a structure reads on several levels are read once.
class TEAGldWerteMerken {
public:
    explicit TEAGldWerteMerken(IEAGldSaldoQuelle& quelle) : fQuelle(quelle) { fQuelle.WerteMerken(true); }
    ~TEAGldWerteMerken() { fQuelle.WerteMerken(false); }
    TEAGldWerteMerken(const TEAGldWerteMerken&) = delete;
    TEAGldWerteMerken& operator=(const TEAGldWerteMerken&) = delete;

private:
    IEAGldSaldoQuelle& fQuelle;
};

enum TSCKoreOderSachkonto : int32_t;

// Reads the balance cache through a balance query with its own cache manager.
std::unique_ptr<IEAGldSaldoQuelle> SaldoCacheQuelle();
// The same over the data kind given: with cost accounting the cost-type entries ("@K" + id)
// count with their cost values of all cost centres and cost objects.
std::unique_ptr<IEAGldSaldoQuelle> SaldoCacheQuelle(TSCKoreOderSachkonto datenart);
// Reads through a lent query whose data kind and selection the caller sets (an evaluation sets
// them per column); only the period comes from the source's callers.
std::unique_ptr<IEAGldSaldoQuelle> SaldoCacheQuelle(TSaldoCacheCfg& abfrage);

// The balance cache's default terms: for every account line of the basis structure the term of
// the line above it; none when the client has no basis structure.
std::optional<QHash<int32_t, TFristigkeit>> EAGldBasisFristigkeiten();

// The query over one structure: a line's value is the value of its account list times its sign.
class TEAGldSaldoAbfrage {
public:
    explicit TEAGldSaldoAbfrage(std::unique_ptr<IEAGldSaldoQuelle> quelle = SaldoCacheQuelle());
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
