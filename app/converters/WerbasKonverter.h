#pragma once
// "Werbas Schnittstelle": the customer file and the voucher file of the workshop software, both
// tab-separated in the DOS code page with a header line. A voucher is a head line ("E") with the
// gross and the partner account, its position lines ("B") and one tax line (line kind "4").

#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace werbas {
// "." read as the decimal comma; 0 for the empty field; raises EConvertError for no number.
Currency Betrag(const QString& text);
// The customer of a record of kind "D"; none for other kinds.
std::optional<TVtlStammKundeImpLine> Kunde(const QStringList& f);
// The bookings of one voucher: its tax spread over the taxable positions at the voucher's rate.
// Raises EConvertError when the positions and tax do not add up to the head ("Betrag Falsch?"),
// when the tax does not spread ("Ungültiger Mwst-Prozentsatz?"), and for taxable positions of
// different VAT codes, which one rate per voucher would book wrong.
std::vector<TVtlBewImportLine> Beleg(const QStringList& kopf, const std::vector<QStringList>& zeilen);
} // namespace werbas
