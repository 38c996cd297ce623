#pragma once
// The invoice export of the futura system: document headers ("Typ" "KOPF") and their positions,
// columns found through "FuturaImport.cfg" like those of the generic CSV interface.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

class TVtlTextWriter;

namespace futura {
// A futura date: with points "dd.mm.yyyy" ("01.01.0001" the empty date), ten characters
// "dd-mm-yyyy" or "yyyy-mm-dd", eight "yyyymmdd"; raises EConvertError for anything else.
TDateTime Datum(const QString& text);
// The parts of a vendor's place "<country>-<postcode> <town>": the country prefix (before a "-"
// at the second to fourth character), the postcode (leading digits up to the first blank) and
// the rest, its separating blank kept.
struct TOrt {
    bool mitPraefix = false;
    QString praefix, plz, ort;
};
TOrt OrtTeilen(const QString& text);
// The branch transfers of the file ein (settings cfg, which may be missing) that leave or reach
// the branch eigene, into w; raises EConvertError naming file and line for a value that does
// not read.
void IwbJournal(const QString& ein, const QString& cfg, const QString& eigene, TVtlTextWriter& w);
} // namespace futura
