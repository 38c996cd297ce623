#pragma once
// "ProSys Schnittstelle": two customer files and a file of payee banks merged into one customer
// per account, and a booking file whose lines repeat their voucher's net and VAT totals.

#include "app/converters/framework/VtlImportLines.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class TVtlTextWriter;

namespace prosys {

// The merged customer lines: every line of datei2 in file order, the first line of datei1 with
// the same key (field 1) appended (91 empty fields where it has none), then its payee-bank lines
// of banken. An empty path reads as a file without lines.
QStringList Zusammenfuehren(const QString& datei1, const QString& datei2, const QString& banken);
TVtlStammKundeImpLine Kunde(const QString& zeile);

// The bookings of a file: each voucher's VAT total spread over its lines, the last line taking
// what is left.
class TBuchungen {
public:
    TVtlBewImportLine Zeile(const QStringList& felder);

private:
    QString fBeleg;
    Currency fRestNetto, fRestMwst;
};

} // namespace prosys
