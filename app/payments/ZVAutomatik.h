#pragma once
// The automatic addition of the due items of a proposal's candidates: every item due by a date
// goes into the sibling run of its payment kind (lines extended), items that reduce a payment
// follow, and accounts whose credits outweigh their items are dropped again at the end.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TBaseOPHeader;
class TLogHeader;
class TOPHeader;
class TZahlungsverkehr;

namespace ZVLauf {

class TFreigabeliste;

struct TZVAutomatikOptionen {
    TDateTime faelligPer;
    bool mitSkonto = true;
    bool immerSkonto = false;
    // Only items dated before it (the null date: no limit).
    TDateTime rechnungVor;
    // The document archive's payment release of the items (payment runs); none: all released.
    TFreigabeliste* freigabe = nullptr;
    // Collection: an item neither debited nor collected becomes collected, else debited.
    bool ohneAlsEinzieher = true;
    // Dunning: whether an invoice is due for its next letter at the run's date.
    std::function<bool(TOPHeader&)> mahnfaellig;
    // Receives a dated line per item left out for want of the payment release (none: not logged).
    TLogHeader* protokoll = nullptr;
    // The candidate list holds reverse transfers to customers: their passes run first.
    bool mitRueckueberweisungen = false;
};

struct TZVAutomatikErgebnis {
    // Items taken, less those of lines removed at the end.
    int anzahl = 0;
    // Items left out for want of a bank connection.
    QStringList ohneBank;
    // Items left out for want of the document archive's payment release.
    QSet<int32_t> ohneFreigabe;
};

// kandidaten: the open items in the order of the candidate list. Dunning: the invoices due for
// a letter, then the credits that leave the letter a claim, on the run itself.
TZVAutomatikErgebnis FaelligeOPHinzufuegen(TZahlungsverkehr& lauf, const std::vector<int32_t>& kandidaten, const TZVAutomatikOptionen& opt);

// A collection item whose kind is neither debit nor collection gets collection (alsEinzieher) or
// debit, written in its own transaction; other items are left alone.
void SetzeKUZahlartEinzug(TBaseOPHeader& op, bool alsEinzieher);

// The progress text of the automatic addition in the run's mode.
QString AutomatikFortschritt(TZVModus modus);

// The final message of an automatic addition; vorschlaege: the proposals that the addition over
// the coming days filled (named from two on).
QString AutomatikMeldung(const TZVAutomatikErgebnis& e, int vorschlaege = 0);

} // namespace ZVLauf
