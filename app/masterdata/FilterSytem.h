#pragma once
// The object that value-filter formulas see as "System": the open client's current company
// record, settings and fiscal year, as the client holds them in memory.

#include "base/values/TypInfo.h"

namespace DFibuKl {
class TMandant;
}
class TBuchungsjahr;
class TFirma;
class TMandantDivEinstRec;
class TMandantDivEinst2Rec;

class TFilterSytem : public TPersistent {
    QK_OBJECT(TFilterSytem, TPersistent, TClassInfo)
public:
    DFibuKl::TMandant* LMandant() const;
    TFirma* LFirmenStamm() const;
    TBuchungsjahr* LBuchungsjahr() const;
    TMandantDivEinstRec* LDiverseEinstellungen() const;
    TMandantDivEinst2Rec* LDiverseEinstellungen2() const;

    // Installs one instance as the expression context of every value filter; the second frees it.
    static void SetupFilterSytem();
    static void FinalizeFilterSytem();
};
