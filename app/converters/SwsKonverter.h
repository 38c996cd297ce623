#pragma once
// "SWS Schnittstelle": the takeover of a whole SWS bookkeeping (one folder per fiscal year of
// tab-separated files) into an empty client, year by year. The parts here are the ones that
// need no client: the export's year folders, its amounts, the payment split against the
// open-item archive, the short codes of document symbols and the account-name comparison.

#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <vector>

namespace Sws {

inline const QString FriendlyName = QStringLiteral("SWS Schnittstelle");

// The year folders of an export folder: its sub-folders named by four digits, oldest first.
QStringList JahresOrdner(const QString& exportOrdner);
// A file of a folder by its name, compared case-insensitively; the plain path when it is missing.
QString DateiIn(const QString& ordner, const QString& name);

// An amount of an SWS file: a decimal point (or a comma), no grouping; zero when empty. Any other
// text raises EConvertError naming the field.
Currency Betrag(const QString& text, const QString& feld);
// The same, zero for a text that is no amount.
Currency BetragOderNull(const QString& text);
// A date "dd.mm.yyyy" (also "yyyy-mm-dd", with an optional time); the null date when empty;
// raises EConvertError naming the field otherwise.
TDateTime Datum(const QString& text, const QString& feld);

// One settled open item of "OPArchiv.txt": the booking number of its payment, its account, date,
// number and the amount still to settle.
struct TSWSOPInfo {
    QString opkey, ktonr;
    TDateTime datum;
    QString nummer;
    Currency betrag;
};

// The payment split of one year: the archive's items by the booking number of their payment.
class TZahlungsAufteilung {
public:
    // Reads "OPArchiv.txt" (tab-separated, fields by name); a missing file leaves it empty.
    void ArchivLesen(const QString& datei);
    bool IstZahlung(const QString& buchungsnummer) const { return fOPs.count(buchungsnummer) != 0; }
    // The parts of a written journal line l whose booking number is a payment of the archive.
    // q is -1 when the debit account is a customer or the credit account a vendor, else +1.
    // A line whose every item is already settled, or whose items add up to zero, is written
    // unsplit and named in meldung.
    std::vector<TVtlBewImportLine> Aufteilen(const QString& buchungsnummer, const TVtlBewImportLine& l, int q,
                                             QString& meldung);
    // The closing log: every item left open, "gelöscht " in front where the payment is none of
    // the year's booking numbers.
    void LogSchreiben(const QString& datei, const QSet<QString>& buchungsnummern) const;
    const std::map<QString, std::vector<TSWSOPInfo>>& Posten() const { return fOPs; }

private:
    std::map<QString, std::vector<TSWSOPInfo>> fOPs;
};

// The document-type code of an SWS short symbol, unique over the run: "AR01" becomes "AR1", cut
// to three characters; a code already handed out to another symbol gets its first two
// characters and "A", "B", ...
QString BelegartKurzErmitteln(QHash<QString, QString>& baKurzList, const QString& kurz);

// "Sachkonten prüfen": every account whose name differs between the sub-folders of rootDir,
// with the lines that brought each new name, into rootDir's "SachComp.txt". Answers the file.
QString SachkontoCompare(const QString& rootDir);

} // namespace Sws
