#pragma once
// The service tools that repair and search the journal of the open client: lines without their
// voucher, vouchers in the wrong fiscal year, movements without a line, empty booking texts,
// zero rounding lines, doubled collective postings, exchange differences moved into the first
// year, balances without account and the search for vouchers that do not balance.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

namespace InternJournal {

void Installieren();
void Entfernen();

void JZohneJH();
void BuchungInFalschemBJ();
void KBohneJZ();
void BuchungstextCRLF();
void RundungsdiffZeilenLoeschen();
void PerssamBeiSachkontoLoeschen();
// Exchange-difference lines whose book-currency amount lies beyond grenze (either way) go into
// the opening balance of their account in the earliest fiscal year.
void KursdiffNachBJ1(Currency grenze);
// Each voucher that does not balance takes the following vouchers into itself until their
// differences make it balance; a balanced voucher on the way ends the collecting.
void BelegeZusammenfuehren();
void SaldoOhneKonto();
// Every voucher whose debit and credit differ, as errors of the log; with export each one also
// into the transfer files "saldendiff.txt" and "saldendiffK.txt" of the export folder.
void SucheSaldendiff(bool exportieren);
QString SaldendiffDatei(bool stichtag);

} // namespace InternJournal
