#pragma once
// The standard message dialogs of the program's windows: an error, a notice, a warning and the
// two Yes/No questions. They show through the system's message dialog and box, so they show
// nothing before the database engine exists and in the no-error-message mode of automation
// (where a question counts as answered No). The shared text, file and control-list routines of
// the same unit come with this header.

#include "app/services/QxrLibControls.h"
#include "app/services/QxrLibDatei.h"
#include "app/services/QxrLibText.h"

#include <QtCore/QString>

namespace QxrLib {

// Beeps, then shows an error with one OK button; the dialog's result (0 when nothing was shown).
int FehlerMeldung(const QString& text);
// A notice with one OK button.
int InfoMeldung(const QString& text);
// A box captioned "Warnung" with the exclamation icon and one OK button.
int WarnMeldung(const QString& text);
// A confirmation with Yes (the default button) and No; true exactly for Yes.
bool FrageJaNein(const QString& text);
// A box captioned with the application's title, question icon, Yes and No with No as the
// default button; true exactly for Yes.
bool FrageJaNeinVorgabeNein(const QString& text);

} // namespace QxrLib
