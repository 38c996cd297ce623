#pragma once
// "DCMAutomotive": the dealer system's fixed-width customer file (amp*.txt) and booking file
// (amd*.txt). Bookings are single lines or vouchers (a head with the totals, then split lines
// that share its VAT); the intermediate files go to "DCM" beside the booking file, the inputs
// into its backup folder "DCMBAK" once their import went through.

#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

namespace dcm {

// The field at the 1-based position pos of length len, without surrounding blanks.
QString Feld(const QString& zeile, int pos, int len);

// The bookings of the booking file's lines, in the order they are booked. ort names a line in an
// error ("amd.txt Zeile 3"). Raises EConvertError for an impossible date, an amount that is no
// number and a voucher whose split lines do not meet its head's gross.
class TBuchungen {
public:
    explicit TBuchungen(std::function<QString(int zeile)> ort) : fOrt(std::move(ort)) { }
    // One line of the file (its line number for errors); every booking it completes goes to aus.
    void Zeile(const QString& z, int nr, const std::function<void(const TVtlBewImportLine&)>& aus);
    // After the last line.
    void Ende(const std::function<void(const TVtlBewImportLine&)>& aus);

private:
    struct TAufgeschoben {
        QString z;
        int nr;
    };
    TVtlBewImportLine buchung(const QString& z, bool split);
    void einzel(const QString& z, const std::function<void(const TVtlBewImportLine&)>& aus);
    [[noreturn]] void differenz(int nr) const;

    std::function<QString(int)> fOrt;
    Currency fRestBrutto, fRestMwst, fKopfBrutto, fKopfMwst;
    QString fPersonenkonto, fBeleg;
    int fLfnd = 0, fKopfZeile = 0;
    std::vector<TAufgeschoben> fAufgeschoben;
};

// The rate a VAT amount gives its net amount (gross minus VAT), in percent to one decimal,
// halves away from zero; 0 when the net amount is 0. Rates close to a whole number are that
// number (within 0.5 for gross amounts up to 10.00 either way, else within 0.11).
Currency Satz(Currency brutto, Currency mwst);

// The customer line of a line of the customer file (the nation left to the caller).
TVtlStammKundeImpLine Kunde(const QString& z);
// The placeholder of an account the booking file names and nobody knows.
TVtlStammKundeImpLine Platzhalter(const QString& konto);

// The backup name of an input file in ordner: "<yyyymmdd>_<n>_<name>", n counted on from 1
// past the names already taken.
QString SicherungsZiel(const QString& ordner, const QString& datei, const QDate& heute);

} // namespace dcm
