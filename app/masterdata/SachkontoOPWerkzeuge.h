#pragma once
// Open-item tools of the ledger-account list.

#include "base/utils/Rtl.h"

#include <cstdint>
#include <functional>

// Settles, for the account (its TKonto ID), every open item against the first other item whose
// open book-currency amount is exactly the negative: both get a settling movement "OPZUS" of
// today and their paid flag recomputed, each pair in one transaction. Items and amounts are read
// once and matched by amount, so the run grows with the number of items, not its square.
// fortschritt gets the running number of the item; answers the number of pairs settled.
int GleicherBetragLoeschen(int32_t kontoID, const std::function<void(int32_t)>& fortschritt = {});

// The account's orphaned open items: each has exactly one movement, and that movement belongs to
// no account movement.
enum class TVerwaisteOP { keine, summeNichtNull, geloescht };
// Removes the movements of the orphaned items in one transaction when their primary amounts add
// up to 0; answers what was found (nothing is changed unless geloescht).
TVerwaisteOP VerwaisteOPLoeschen(int32_t kontoID);

// Removes from every open item of the account its merge movements ("OPZUS") dated on or after ab,
// each item in one transaction, its paid flag recomputed; answers the number removed.
int OPZusammenfuehrungRueckgaengig(int32_t kontoID, TDateTime ab);

// Gives the account's open items the document numbers of their movements dated on or after ab
// (a credit note booked with a text "GS <number>/..." the number it credits): unpaid items touched
// are first marked with "@", then each movement goes to the item of its number (an existing one,
// the marked item renamed, or a copy); last every item whose transaction-currency amount is
// settled but a euro or book-currency rest remains loses that rest through an exchange-difference
// posting (or its movements when none carries a document type), each item in its own transaction.
// fortschritt gets a running count; answers the number of movements reassigned.
int OPNummernLautBelegnummer(int32_t kontoID, TDateTime ab, const std::function<void(int32_t)>& fortschritt = {});
