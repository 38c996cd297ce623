#pragma once
// The payment kind an open item gets in a run, and so the sibling run it lands in: from the run's
// house bank, the partner's bank connection and nation, the partner's payment kind, the currency
// and whether SEPA kinds may be chosen. Also the US payment channel of a run and the captions
// of the kinds.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtCore/QString>

class TNation;
class TOPHeader;
class TZahlungsverkehr;

namespace ZVZahlart {

// The channel of a run whose house bank is American; amALL for every other run.
TACHMode USZahlungsart(TBaseZahlungsverkehr& zv);
// The kind of the item in a run of modus (0 payment, 1 collection, 2 dunning).
TZV_Zahlart ErmittleZVZahlart(TBaseZahlungsverkehr& zv, TOPHeader& op, int32_t modus, bool mitSEPA);
// The kind of a refund to a customer in a payment run.
TZV_Zahlart ErmittleUeberweisungsZahlart(TBaseZahlungsverkehr& zv, TOPHeader& op, bool mitSEPA);
// The kind a candidate or added item gets: a customer's item in a payment run is a refund.
TZV_Zahlart ZahlartFuer(TBaseZahlungsverkehr& zv, TOPHeader& op, int32_t modus, bool mitSEPA);
// The customer payment kind's number an item carries; 0 for none.
int32_t KuZahlart(const TBaseOPHeader& op);
// The caption of a kind at the run's house bank; "n/a" for a run without house bank.
QString GetZVTexte(TBaseZahlungsverkehr& zv, TZV_Zahlart kind);
// Outside the SEPA area at datum: not in the EU then, not Switzerland, and none of the other
// participating countries.
bool IstNichtSEPALand(const TNation& nation, TDateTime datum);

} // namespace ZVZahlart
