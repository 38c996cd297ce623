#pragma once
// Checking and saving one cash-basis document: the collected findings before a save, and the
// save itself, which numbers the document, writes it and posts journal and open item in one
// transaction, so that a failure leaves neither a used number nor a part of the posting.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TEAOPHeaderEx;

namespace Faktura {

// The findings that stop a save, in the order the user reads them (empty: the document may be
// saved). neu: a document entered new (not a copy, not a change).
QStringList Pruefen(TEAOPHeaderEx& doc, bool neu);

// The warning shown (without stopping) for a copied or changed document dated outside the
// current fiscal year; empty when none applies.
QString DatumsWarnung(TEAOPHeaderEx& doc, bool neu);

// Another stored document of the same partner kind and kind with this number, as the text of
// the finding; empty when the number is free. "AUTO" is checked as the number it would get.
QString DoppelteNummer(TEAOPHeaderEx& doc);

// Saves in one transaction: number, header and lines, then the posting of an invoice. A write
// conflict with another workstation (the number range taken meanwhile) runs the save again from
// the state before; any other failure restores that state ("AUTO" again) and is raised.
// vorDerTransaktion runs once after the state is taken and before the transaction (it may ask
// the user and raise; the document then returns to the state before as well).
void Speichern(TEAOPHeaderEx& doc, const std::function<void()>& vorDerTransaktion = {});

// The VAT payment dates of the lines, settled before an invoice is written: an empty date
// becomes the document date (import VAT 21 days later); the import VAT's payment date is asked;
// a date inside a VAT return already printed asks for the period it goes into. Templates and
// offers only take the defaults. A cancel raises "Abbruch bei ..." and writes nothing.
void UstEntrichtungsdatenKlaeren(TEAOPHeaderEx& doc);

} // namespace Faktura
