#pragma once
// Which help file a help request opens: the ".CHM" beside the program, read from a copy in the
// user's application-data folder that is refreshed when the file beside the program changes;
// without it the ".HLP" beside the program.

#include <QtCore/QString>

namespace FMainFibuHilfe {

// programmDatei: the program file; appDatenOrdner: the user's application-data folder (empty when
// unknown). A copy that cannot be made leaves the file beside the program in use.
QString HilfeDatei(const QString& programmDatei, const QString& appDatenOrdner);

} // namespace FMainFibuHilfe
