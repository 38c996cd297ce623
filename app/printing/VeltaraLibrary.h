#pragma once
// The functions print forms need beyond the standard formula library: currency conversion,
// look-ups of banks, VAT ids and nations, translation into the recipient's language, the display
// address of an archived document, aggregates over related records, percentage change, safe
// quotients and small text functions. One instance per process, chained behind the standard
// library by InitDrucksystem.

#include "base/values/Formula.h"

#include <functional>
#include <memory>

class TBank;
class TRecord;

// Whether an account movement counts in a VAT return (the print function "IstAufUVA"); filled by
// the program's start, unset it answers that the trial computation is not available.
std::function<bool(TRecord& bewegung)>& IstAufUVAPruefung();
class TUebersetzungMgr;

// Declares a function of a library: one parameter per type set, each with its description (UTF-8;
// fewer descriptions than types leave the rest without one).
void FunktionDeklarieren(TLibrary* lib, const char* name, TFormulaType ergebnis, std::initializer_list<TFormulaTypes> typen,
                         std::initializer_list<const char*> namen, TCalculateEvent fn);

class TVeltaraLibrary : public TLibrary {
public:
    TVeltaraLibrary();
    ~TVeltaraLibrary() override;

    // Declares the functions in their designed order.
    void DeclareFunctions();
    void ClearUebersetzungCache();
    TUebersetzungMgr& Uebersetzer();

    // Gives the bank the code of the matching stored bank (re-read when one exists) or the one
    // proposed for it.
    static void SucheBankCodeEx(TBank* bank);

private:
    std::unique_ptr<TUebersetzungMgr> FUebersetzer;
};
