#pragma once
// "Protel Schnittstelle": the hotel system's customer file and booking file, both ";"-separated
// with the double quote enclosing fields, as customers and bookings of the intermediate files.
// The field reader here serves the ProSys files too.

#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace protel {

// The fields of one line, counted from 0.
class TFelder {
public:
    explicit TFelder(const QString& zeile);
    explicit TFelder(QStringList felder) : fF(std::move(felder)) { }
    const QStringList& Liste() const { return fF; }
    // Field i without surrounding blanks and control characters; empty past the line's end.
    QString Feld(int i) const;
    // Field i as split; raises EConvertError when the line has no such field.
    const QString& Roh(int i) const;
    int Anzahl() const { return int(fF.size()); }

private:
    QStringList fF;
};

// Every line of the file that is not empty (a line of blanks is read), with its fields; a fault
// raised for a line names the file and the line.
void Lesen(const QString& datei, const std::function<void(const QString& zeile, const TFelder& f)>& je);

// An amount with "." or "," as its decimal point: 0 when empty; raises EConvertError for anything
// that is no such number ("1.234,56" included).
Currency Betrag(const QString& text, int feld);

TVtlStammKundeImpLine Kunde(const TFelder& f);
// The booking of a line, its running number nr; istKunde tells a customer account of the client.
TVtlBewImportLine Buchung(const TFelder& f, int nr, const std::function<bool(const QString&)>& istKunde);

} // namespace protel
