/*
 * Both public functions pass a conversion routine to one shared helper, which reads the source
 * edit, converts the amount and writes the target edit; they differ only in the direction of that
 * routine.
 */
#include "datamodel/forms/DMandantKlBetragEdit.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include "base/controls/CCtrls.h"

#include <optional>

namespace {
using BetragEditUmrechnung = Currency (*)(Currency, const TWaehrungDaten*);

void BetragEditUmrechnen(TCustomNumericEdit* quelle, TCustomNumericEdit* ziel, TWaehrung* waehrung,
                         BetragEditUmrechnung umrechnen)
{
    // Holds a copy of the currency's data so that the pointer passed on stays valid during the
    // conversion; a missing currency reaches the routine as a null pointer.
    const std::optional<TWaehrungDaten> daten = waehrung ? std::optional(waehrung->Daten()) : std::nullopt;
    // Converted before the target is touched: a failed conversion leaves its value as it was.
    const Currency betrag = umrechnen(quelle->GetAsCurrency(), daten ? &*daten : nullptr);
    ziel->SetAsCurrency(betrag);
}
} // namespace

void EditBetragAufAlternativ(TCustomNumericEdit* quelle, TCustomNumericEdit* ziel, TWaehrung* waehrung)
{
    BetragEditUmrechnen(quelle, ziel, waehrung, &RechenBetragAufAlternativ);
}

void EditAlternativAufBetrag(TCustomNumericEdit* quelle, TCustomNumericEdit* ziel, TWaehrung* waehrung)
{
    BetragEditUmrechnen(quelle, ziel, waehrung, &RechenAlternativAufBetrag);
}
