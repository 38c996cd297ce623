#pragma once
// Whether an open item is to be paid, collected or dunned now: its due-date kind, due date,
// discount and amount at a reference date. Needs no open proposal editor; the editor, the
// automatic addition and the payment-proposal lists all decide through it.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBetrag.h"

#include <memory>

class TOPBerechnungItem;
class TBaseOPHeader;
class TOPHeader;

// How the tolerance days of the partner's payment method widen the discount windows.
enum TinnerhalbToleranz : int32_t {
    itJA = 0,
    itNEIN = 1,
    itunterhalbToleranz = 2,
};

namespace ZVZahlen {

// The computation of an open item as the decision needs it at datum: with its discountable
// share, and under an instalment plan the instalments due by datum (mitToleranz: also those the
// partner's tolerance days before net reach). stichtag (none: now) judges the item as it stood on
// that day: the decision then reads its open sum at that day.
std::unique_ptr<TOPBerechnungItem> OPBerechnungFuer(TOPHeader& op, TDateTime datum, bool mitToleranz,
                                                    TDateTime stichtag = TDateTime());

// opb: the open item's computation (started with its discountable share); datum: the due-by
// date; zMode: 0 payment, 1 collection, 2 dunning. Betrag and Skonto get new amounts, signed as
// the payment (negative for an open invoice), also when the result is false.
bool SollIchZahlenExt(TOPBerechnungItem& opb, TDateTime datum, bool mitSkonto, TinnerhalbToleranz innerhalbToleranz,
                      int32_t zMode, std::unique_ptr<TbetragRec>& Betrag, std::unique_ptr<TbetragRec>& Skonto,
                      TDateTime& FaelligDatum, TFaelligkeitsart& FaelligkeitsArt, bool immerSkonto);
bool SollIchZahlen(TOPBerechnungItem& opb, TDateTime datum, bool mitSkonto, TinnerhalbToleranz innerhalbToleranz,
                   int32_t zMode, std::unique_ptr<TbetragRec>& Betrag, std::unique_ptr<TbetragRec>& Skonto,
                   TFaelligkeitsart& FaelligkeitsArt, bool immerSkonto);

// Payment mode: the item's transfer block or its vendor's; any other mode: the item's
// collection block or its customer's.
bool HatZahlungssperre(const TBaseOPHeader& op, int32_t zMode);

} // namespace ZVZahlen
