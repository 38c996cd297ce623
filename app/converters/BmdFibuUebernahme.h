#pragma once
// Open items and account balances taken over from a text export of the BMD accounting into the
// open client ("&Extras" > "&Import" > "OP aus BMD-Fibu (ohne EB!)..." and "Salden aus
// BMD-Fibu..."). Both read the whole file before they write anything: a line that is no valid
// date or amount stops the run with its line, and nothing of the file is in the books then.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace BmdFibu {

// A line split as comma text: fields separated by commas and, outside double quotes, by blanks;
// double quotes enclose a field, a doubled one inside stands for one.
QStringList KommaText(const QString& zeile);

// What an open-item run did: items written, items of the file already in the client (left as
// they are, so a second run doubles nothing), accounts created.
struct TOPErgebnis {
    int Posten = 0;
    int Vorhanden = 0;
    int Konten = 0;
};

// The open-item list (one item per line, comma text, account in field 0, amount in field 14):
// missing customer ("2…") and vendor accounts created with their addresses after a question,
// the items written as open-item headers with their movements, without postings. Each line in
// one transaction. Raises "Nicht gefundenen Konton: …" when the user declines the missing
// accounts; nothing is written then.
TOPErgebnis LegeOPAusBMDFibuAn(const QString& datei);

// The account balance list (";"-separated: account, then debit and credit of the opening balance
// and of months 1 to 12 in fields 2 to 27) as an intermediate booking file "<input>.imp" of "EB"
// lines against the opening-balance account and "UB" lines against "9999", imported through the
// booking-file import into the fiscal year buchungsjahrID. The ".imp" file's lines as written.
QStringList SaldenBuchungen(const QString& datei, int32_t buchungsjahrID);
void ImportiereSaldenAusBMDFibu(const QString& datei, int32_t buchungsjahrID);

// The menu entries: the file choice, then the run on the open client.
void OPImportOeffnen();
void SaldenImportOeffnen(int32_t buchungsjahrID);

} // namespace BmdFibu
