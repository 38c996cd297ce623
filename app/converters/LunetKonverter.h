#pragma once
// "Lunet Schnittstelle": the business partners and the bookings of the Lunet system, their
// columns configured in "LunetImport.cfg" beside each file like those of the generic CSV
// interface; the booking and tax codes give signs, sides and the VAT of EU business.

#include <QtCore/QString>

#include <functional>
#include <optional>

class TVtlTextWriter;

namespace lunet {
// The customers (accounts beginning with "1") and the vendors ("7") of the master-data file.
void Kunden(const QString& ein, TVtlTextWriter& w);
void Lieferanten(const QString& ein, TVtlTextWriter& w);
// Whether an account of the client is a customer's (true) or a vendor's (false); none for a
// G/L account or an account the client does not have.
using TPersonenkonto = std::function<std::optional<bool>(const QString&)>;
// The bookings of the booking file; raises EConvertError naming file and line.
void Journal(const QString& ein, const TPersonenkonto& person, TVtlTextWriter& w);
} // namespace lunet
