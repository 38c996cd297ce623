#pragma once
// The open items and the cost accounting of one imported journal line, called by the posting of
// the line after its movements are written, inside the voucher's transaction. A failure raises
// and the whole voucher goes to the reject file.

#include <QtCore/QStringList>

class TJournalZeile;
class TKontoBewegung;
struct TVtlBewImpLine;
struct TBuchungsImportLauf;

// The open item of a posted movement on an account that keeps open items: found by account,
// number and date or created from the line's open-item fields, with its payment terms, and
// settled for payment documents.
void OPAusImportZeileAnlegen(TJournalZeile& zeile, TKontoBewegung& bewegung, const TVtlBewImpLine& daten, TBuchungsImportLauf& lauf);

// The cost movements of a posted G/L movement: from the line's cost codes, from its following
// cost lines (record type K) or from the account's distribution.
void KoreAusImportZeileBuchen(TJournalZeile& zeile, TKontoBewegung& bewegung, const TVtlBewImpLine& daten, TBuchungsImportLauf& lauf);

// An instalment open item (record type R, its fields) and a stand-alone cost line (record type X),
// each a voucher of its own.
void RatenOPAnlegen(const QStringList& felder, TBuchungsImportLauf& lauf);
void KoreEinzelzeileBuchen(const QStringList& felder, TBuchungsImportLauf& lauf);
