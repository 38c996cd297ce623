#pragma once
// The data-analysis object of the automation server: read-only extracts of the open client's
// accounting data as one text per call. Each call is independent; a failure raises
// EOleException with the automation error code and leaves no partial result.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>

class TBuchungsjahr;

// The error an automation member answers: a negative code of its own or E_UNEXPECTED.
class EOleException : public Exception {
public:
    static constexpr int32_t E_UNEXPECTED_ = int32_t(0x8000FFFFu);
    EOleException(const QString& message, int32_t code) : Exception(message), ErrorCode(code) { }
    int32_t ErrorCode;
};

namespace DAUtilities {

// A date of digits only: "yyyy" (1 January, or 31 December as end), "yyyymm" (the first or the
// last day of the month) or "yyyymmdd". Anything else raises (-4 for other characters, -1 for
// another length).
TDateTime DatumAusText(const QString& text, bool ende);

// A lower bound "#<digits>" names one account: looked up by its number without leading zeros
// and then with up to four more, both bounds become the number found padded with ten blanks; no
// digits or no hit empty both and answer false: the range then holds no account. Other bounds
// stay as they are.
bool KontoBereichAusNummer(QString& von, QString& bis);

// The fiscal year a member works on: the one containing the start date of the text, or the
// first one for an empty text; raises "Buchungsjahr existiert nicht." when there is none.
std::unique_ptr<TBuchungsjahr> BuchungsjahrAusText(const QString& text);

// The fixed-asset values of every general-ledger account in the range (empty bounds: open) as
// sums over its assets in the client's main depreciation category, one row per account and
// fiscal year: the given year (0) and its up to three previous years (1 to 3). Formats 3 and 31:
// text without heading, 4: text with heading, any other: XML (2 the data packet of the
// installation's template "EmptyAFA.xml").
QString Anlagebewegungen(const QString& Buchungsjahr, const QString& VonKonto, const QString& BisKonto, int32_t Datenformat);

// The trial balance of the accounts of one kind ("K" customers, "L" vendors, anything else the
// G/L accounts) in the range, with opening balance, debits, credits and balance of the given year
// and its up to three previous years and the months of the year, in home currency. Format 3:
// number, text, kind, debits, credits and the three previous years' balances as text without
// heading; 31 every value as text; any other XML (2 the data packet of "EmptySL.xml").
QString Saldenliste(const QString& Buchungsjahr, const QString& Kontoart, const QString& VonKonto, const QString& BisKonto, int32_t Datenformat);

} // namespace DAUtilities
