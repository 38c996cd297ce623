#pragma once
// Marks the entered vouchers of a fiscal year up to a voucher date as processed: final, with the
// processing time and processor, out of the entry journal's numbering.

#include "base/utils/Rtl.h"

#include <set>

class TBuchungsjahr;
class TMBenutzer;

// For one user, or every user without one. With nurAuslaendischesFA only vouchers with a
// movement of a home tax office other than the company's are taken. Each voucher is marked in a
// transaction of its own; with renumber the remaining vouchers are numbered 1, 2, ... again.
// Returns the processing time written. nur, when given, limits the run to those voucher ids (the
// vouchers one import created).
TDateTime JournalVerarbeiten(TBuchungsjahr& bj, TMBenutzer* benutzer, bool renumber, bool nurAuslaendischesFA,
                             TDateTime bis, const std::set<int32_t>* nur = nullptr);
