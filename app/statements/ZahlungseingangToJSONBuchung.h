#pragma once
// One turnover of the statement matching as a booking document of the workflow server, so that
// the voucher-by-voucher booking entry can post it at once with everything the matching found.

#include "app/booking/ZFlowBuchung.h"

#include <memory>

class TFibuUmsatz;

class TZahlungseingangToJSONBuchung {
public:
    // The document for the turnover: the bank's account on the side the money moves, one line per
    // account and VAT percentage of its assignments, whose amounts add up to the document amount.
    static std::unique_ptr<TZFlowBuchung> CreateVorlage(const TFibuUmsatz& ze);
    // Opens the booking entry with the turnover's document; true when the user saved the booking.
    static bool SofortVerbuchen(const TFibuUmsatz& ze);
};
