#pragma once
// "WinSped": the address file and the invoice file of the forwarding software, both ";"-separated
// without header or quoting, as customers and outgoing invoices of the intermediate files.

#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace winsped {
// day.month.year; a year below 100 counts from 2000; anything else the empty date.
TDateTime Datum(const QString& text);
// Every "." removed (grouping), the rest in the program's number format; 0 for the empty text.
// Raises EConvertError for any other text that is no number.
Currency Betrag(const QString& text);
// The customer of an address line; none for a line that is no customer record.
std::optional<TVtlStammKundeImpLine> Kunde(const QStringList& f);
// The booking of an invoice line; none for a line of 7 fields or fewer. Raises EConvertError for a
// shorter line missing a field it needs and for a gross amount or cash-discount rate that is no
// number (a booking of 0 would hide the invoice or its discount).
std::optional<TVtlBewImportLine> Rechnung(const QStringList& f);
} // namespace winsped
