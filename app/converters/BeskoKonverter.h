#pragma once
// The journal lines of the "BESKO CSV" and "Feratel Provision CSV" files, without a client.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

class TVtlTextWriter;

namespace besko {

// An amount with points grouping the thousands and a decimal comma ("1.234,56"); 0 for the empty
// text. Raises EConvertError for any other text ("12.50" included).
Currency GruppierterBetrag(const QString& text);
// The settings of the input: "<name>_.cfg" beside it, "BESKO.cfg" beside it, the program folder's.
QString BeskoKonfig(const QString& ein);
// The postings of the files; raise EConvertError naming file, line and column.
void BeskoJournal(const QString& ein, TVtlTextWriter& w);
void FeratelJournal(const QString& ein, TVtlTextWriter& w);

} // namespace besko
