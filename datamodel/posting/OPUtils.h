#pragma once
// Writing the movements of an open item: one booking step (origin, payment, discount or
// overpayment, exchange difference, special payment) becomes up to four OP_Bewegung rows that share
// one grouping number, and the item's paid state follows in the same transaction.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TbetragRec;
class TKontoBewegung;
class TOPHeader;

// Writes the movements of one booking step on oph; any amount may be absent. With kontoBew the
// document number and type come from its journal entry (the date stays belegdatum). The ids of the
// rows written land in id1..id4 (0 for an amount that wrote nothing). vorschlag writes proposals;
// umgebucht keeps the refresh of the paid state to this item alone. Returns the grouping number, or
// 0 when nothing was written.
int32_t ErstelleOPBewegungen(TOPHeader& oph, const TbetragRec* betrag, const TbetragRec* skonto,
    const TbetragRec* kursdiff, const TbetragRec* sonderzahlung, TDateTime belegdatum, const QString& belegnummer,
    const TBaseBelegart* belegart, TKontoBewegung* kontoBew, int32_t& id1, int32_t& id2, int32_t& id3, int32_t& id4,
    bool vorschlag, bool umgebucht);

// The same for a booked step whose document data come from kontoBew's journal entry, or from the
// item itself without an account movement.
int32_t ErstelleOPBewegungenDirekt(TOPHeader& oph, TKontoBewegung* kontoBew, const TbetragRec* betrag,
    const TbetragRec* skonto, const TbetragRec* kursdiff, const TbetragRec* sonderzahlung);

// Moves the discount-like movements (everything past a payment) of von onto nach; only those of the
// item opHeaderID unless it is 0.
void SkontoOPsAufteilen(TKontoBewegung& von, TKontoBewegung& nach, int32_t opHeaderID);

// Refreshes the paid state of every item that has a movement on kontoBew.
void UpdateOPBezahltFlag(TKontoBewegung& kontoBew);

// Compares, for every account that keeps open items, the sum of its open items with its balance in
// the latest fiscal year and puts each difference into the opening balance of the earliest one.
void SyncAllOPSaldoWithKontoSaldoChangeEB();

// Converts an unpaid item kept in an EU currency, its movements, the items its rebookings link
// and (mitKontoBew) the account movements of the journal entries involved to the client's
// secondary currency. An item already in "EUR" is left alone unless erzwingen.
void AlleOffenenOPNachEuroOneOP(bool mitKontoBew, TOPHeader& oph, bool erzwingen);
