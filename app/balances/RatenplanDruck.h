#pragma once
// Printing an instalment plan (list 101): the print options that carry the plan, the list's
// pipelines "Konfig" (the plan's settings, one row) and "Rate" (its instalments), and the printer
// through which the data model's plan prints without knowing the print chain.

#include "datamodel/posting/EinAusBaseDruckOptionen.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <vector>

class TRatenMgr;

class TRatenplanCustomPrintOptions : public TBaseDruckOptionen {
    QK_OBJECT(TRatenplanCustomPrintOptions, TBaseDruckOptionen, TClassInfo)
public:
    TRatenplanCustomPrintOptions();
    ~TRatenplanCustomPrintOptions() override;
    // Not owned.
    TRatenMgr* RatenMgr = nullptr;
};

namespace Ratenplan {

inline constexpr uint16_t kListe = 101;

// The fields and rows of the two pipelines; no rows without a plan (the form designer's case).
QStringList KonfigFelder();
std::vector<QVariantList> KonfigZeilen(const TRatenMgr* m);
QStringList RateFelder();
std::vector<QVariantList> RateZeilen(const TRatenMgr* m);

// Prints the plan with the print dialog on the client's form of list 101 or the standard form;
// nothing without either, and nothing when the user cancels the dialog.
void Drucken(TRatenMgr& m);

// The list's factory and the plan's printer; once per process.
void Installieren();
void Entfernen();

} // namespace Ratenplan
