#pragma once
// Settlement of open items that cancel out: runs of consecutive home-currency items of one account
// whose movements add up to zero, and pairs of items less than 60 days apart whose sums cancel,
// get one closing movement each. An optional list of open items excludes items and corrects their
// net days.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>

struct TOPInfo {
    QString Nummer;
    TDateTime Datum;
    Currency Offen;
    QString Ktonr;
    bool found = false;
    QString Belegart;
    TDateTime Faellig;
};

using TOPInfos = std::map<QString, TOPInfo>;

namespace NullOPAusgleich {

// The one key of an item in the list and in the books: account number, "#", document date as
// "ddmmyy", "#", document number (trimmed).
QString Schluessel(const QString& ktonr, TDateTime datum, const QString& nummer);

// The list file: text with a header line, fields separated by ";", columns "Datum", "Fäll.Dat",
// "Konto", "Beleg", "BK", "Soll", "Haben". A missing file gives an empty list.
TOPInfos ListeLesen(const QString& datei);
// Where the list is looked for: "ignore.csv" in the open client's folder.
QString ListenDatei();

// The two passes; each broadcasts a protocol line per settled group and per corrected item and
// answers how many items it settled. A missing document type "BB" stops a pass before any change.
int OPSummeNullAusgleichen(const TOPInfos* infos);
int OPPaareAusgleichen(const TOPInfos* infos);

// The menu command: the question, the backup gate, both passes under the logging wait window
// and their protocol.
void MenueBefehl();

} // namespace NullOPAusgleich
