#pragma once
// The options of a structure print: the structure, prior-year, budget and numbering flags, the
// cost centres and the balance period; and the report function "E1a_Kenz", the sum of the
// amounts of the structure lines that carry one code of the income-tax supplement form E1a.

#include "app/structures/EAGliederungEx.h"

#include "datamodel/posting/EinAusBaseDruckOptionen.h"

#include <QtCore/QDate>

#include <QtCore/QHash>

#include <memory>
#include <vector>

class TEAGldSaldoAbfrage;
class TSaldoCacheCfgWithEAGld;

class TEAGliederungDruckOptionen : public TBaseDruckOptionen {
    QK_OBJECT(TEAGliederungDruckOptionen, TBaseDruckOptionen, TClassInfo)
public:
    TEAGliederungDruckOptionen();
    ~TEAGliederungDruckOptionen() override;

    // The structure to print by its root record; loaded on the first read of RootEAEx.
    void SetRootEA(int32_t rootID);
    int32_t RootEA() const { return fRootID; }
    // The tree to print (the second tree when one is set); none when the root cannot be read.
    TEAGliederungEx* RootEAEx();
    // Takes a tree of the caller's, which the options do not free; none makes the next read
    // load the tree again, owned.
    void SetRootEAEx(TEAGliederungEx* tree);
    void SetRootEAEx2(std::unique_ptr<TEAGliederungEx> tree);

    // The innermost sum lines of the tree (no data line, no sum line below them), each with its
    // own E1a code or its nearest ancestor's, sorted by that code; lines without any code are left
    // out. A code given to a group and to lines within it counts each amount once.
    const std::vector<TEAGliederungEx*>& E1aList();
    // The code a line of E1aList counts under.
    QString E1aCode(const TEAGliederungEx* zeile);
    // The sum of the amounts of the lines with exactly that code, for the fiscal year that holds
    // Saldo_Bis_Datum (the current one when none does); 0 when no line carries it.
    Currency E1aKenz(const QString& code);
    // The library with "E1a_Kenz" for these options; for any other caller's data one whose
    // function gives no value.
    std::unique_ptr<TLibrary> CreateExtLibrary(void* data) override;

    // The codes of the cost centres in Kostenstellen, joined by ", "; unknown ids left out.
    QString KostenstellenFuerDruck() const;

    bool Stammdaten = false;
    bool MitVorjahr = false, MitBudget = false, MitNummerierung = false;
    QString Kostenstellen;
    bool KostenstellenSummieren = false;
    QDate Saldo_Von_Datum, Saldo_Bis_Datum;

private:
    void abfrageAnlegen();
    int32_t fRootID = 0;
    TEAGliederungEx* fRootEAEx = nullptr;
    std::unique_ptr<TEAGliederungEx> fEigener;
    std::unique_ptr<TEAGliederungEx> fRootEAEx2;
    std::vector<TEAGliederungEx*> fE1aList;
    QHash<const TEAGliederungEx*, QString> fE1aCodes;
    bool fE1aBerechnet = false;
    std::unique_ptr<TEAGldSaldoAbfrage> fAbfrage;
    std::unique_ptr<TSaldoCacheCfgWithEAGld> fsaldoCacheCfg;
};
