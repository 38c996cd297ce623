#pragma once
// The customer and booking files of "Tomas" and "Tirpa" without a client.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

class TVtlTextWriter;

namespace tomas {

struct TTomasEinstellungen {
    QString praefix, belegart = QStringLiteral("AR");
    int laenge = 0;
};
// Section "Optionen" of the program's "tomas.ini" ("tirpa.ini" for the variant).
TTomasEinstellungen TomasEinstellungen(bool tirpa);
// "." and "," both a decimal comma; 0 for the empty text; raises EConvertError for other text.
Currency TomasBetrag(const QString& text);
// day.month.year (a year below 100 in this century); the empty date for anything else.
TDateTime TomasDatum(const QString& text);
// The customer account: padded with zeros to the configured length, the prefix in front.
QString TomasKonto(const TTomasEinstellungen& e, const QString& nr);
void TomasKunden(const QString& ein, const TTomasEinstellungen& e, TVtlTextWriter& w);
// Raises EConvertError naming file and line.
void TomasBuchungen(const QString& ein, const TTomasEinstellungen& e, bool tirpa, TVtlTextWriter& w);

} // namespace tomas
