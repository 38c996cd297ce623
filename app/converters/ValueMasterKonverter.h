#pragma once
// The billing items of the "ValueMaster CSV" export, without a client: each item a booking on
// the customer's personal account against the revenue account of its kind, a master line of
// that account with its bank data, and, unless paid by transfer, an item to collect.

#include <QtCore/QString>

class TVtlImpEinzieherMgr;

namespace valuemaster {

// The settings of the input: "<name>_.cfg" beside it, "ValueMaster.cfg" beside it, the program
// folder's.
QString ValueMasterKonfig(const QString& ein);
// Writes "Journal.txt" and "Kunde.txt" into ordner (ending with a separator) and hands the
// items to collect to einzieher; raises EConvertError naming file, line and column.
void ConvertBillingItems(const QString& ein, const QString& ordner, TVtlImpEinzieherMgr& einzieher);

} // namespace valuemaster
