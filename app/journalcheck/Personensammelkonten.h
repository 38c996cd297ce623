#pragma once
// The collective-account check of personal movements: every movement on a customer or vendor
// account has a companion on the general-ledger collective account in the same journal line. The
// check walks the financial journal from a fiscal year on, gives every companion the amounts of
// its personal movement and (unless only amounts are asked for) the collective account it
// belongs on, then sets up the personal opening-balance accounts again and recomputes the
// opening balances. The client conversion, the converters and the reassignment dialog call it.

class TBaseBuchungsjahr;

namespace DMandantConvert {

// bjVon: the first fiscal year (required); bjBis: the last one, none up to the newest entry.
// nurBetraege: only the companions' amounts, no account and no opening balance changes.
// sammelkontenAusJahressalden: the right collective account from the personal account's year
// balance of the entry's fiscal year instead of from the customer's or vendor's area.
// Each repaired movement commits by itself; an error ends the walk and keeps what was done.
void PersonensammelkontenPruefen(TBaseBuchungsjahr& bjVon, bool nurBetraege, TBaseBuchungsjahr* bjBis,
                                 bool sammelkontenAusJahressalden);

} // namespace DMandantConvert
