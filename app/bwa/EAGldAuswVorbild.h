#pragma once
// Evaluations in the template store: an evaluation's columns as a template folder ("spa.txt",
// its first row's own format set as "cfmt.txt", and "Info.ini"), the evaluations of a structure
// stored inside the structure's template folder, a new structure taking the evaluations its
// template brings, a model copy taking its source's evaluations, and zbw archives of a
// structure with its evaluations or of a column definition.

#include "app/evaluation/EAGldAuswDefinition.h"
#include "app/structures/StdGliederungen.h"

#include <QtCore/QString>

namespace EAGldAuswVorbild {

// The zbw file to write or read, chosen in the file dialog with the proposed name; empty when
// the user cancels.
QString ZbwDateiWaehlen(bool speichern, const QString& art, const QString& vorschlag);

// Writes the evaluation as template into ordner (created when missing), one version higher
// than what is there, under guid (its own when empty); the "Info" text of an earlier version
// stays.
void AuswertungSchreiben(TEAGldAuswDefinition& def, const QString& ordner, const QString& guid = QString());
// The evaluations of the structure (column definitions left out), each in its sub-folder
// "A" + its GUID of ordner. The column definitions they take their columns from go with them:
// into the archive's "tmpGLBGLD" when archiv names the archive's folder, else into the user's
// store unless they come from a template; outside an archive also the columns' format sets that
// have no template yet. Answers how many evaluations it wrote.
int AuswertungenSchreiben(int32_t gliederungID, const QString& ordner, const QString& archiv = QString());

// Whether a template of the store (the user's, not a standard one) has that GUID.
bool IstVorbild(const QString& guid);
// Raises unless the structure may be stored as template: the client's basis must be a template
// first, and a standard template is stored only by the internal administrator.
void ExportPruefen(const TEAGliederungEx& root);

// Stores the structure as template in the user's folder, its evaluations with it when asked.
void GliederungAlsVorbild(TEAGliederungEx& root, bool mitAuswertungen);
// A zbw archive of the structure (a form layout in the archive's "Main"), with its evaluations
// when asked.
void GliederungInArchiv(TEAGliederungEx& root, bool mitAuswertungen, const QString& zipDatei);

// A new structure that follows a template takes the evaluations stored with the template,
// unless it has one of that template already. Answers how many it made.
int SyncItAuswertungen(TEAGliederungEx& root);
// After a structure file of a form layout was merged: every evaluation in the archive's folder
// ordner ("A" + its GUID each) that the structure has not yet comes in under the archive's
// GUID, with the archive's code when it is free. Answers how many it made.
int AuswertungenAusArchiv(TEAGliederungEx& root, const QString& ordner);
// Before a structure moves onto another template: every evaluation of it taken from a template
// goes with its rows and columns when the structure names a template, else it keeps itself
// without the link.
void DeleteOldAuswertungenBeforeSync(TEAGliederungEx& root);
// A structure being removed takes every evaluation defined on it along, rows and columns included.
void AuswertungenEntfernen(int32_t gliederungID);
// Every evaluation of the structure quelleID becomes one of root's: its own copy, with the
// source's template and code. Answers how many it made.
int CopyAuswertungenFrom(TEAGliederungEx& root, int32_t quelleID);

// The column definition as template in the user's folder under its own GUID.
void SpaltendefinitionAlsVorbild(TEAGldAuswDefinition& def);
// The column definition as zbw archive, and back: the archive's columns and texts go into def;
// as column definition (alsSpaltendefinition) it also takes the archive's code. A file that
// holds no columns raises and leaves def as it was.
void SpaltendefinitionInArchiv(TEAGldAuswDefinition& def, const QString& zipDatei);
void SpaltendefinitionAusArchiv(TEAGldAuswDefinition& def, const QString& zipDatei, bool alsSpaltendefinition);
// A new column definition takes the columns of the template guid (version and info with them).
// False when the store has no such template.
bool SpaltendefinitionNachVorbild(TEAGldAuswDefinition& def, const QString& guid);

} // namespace EAGldAuswVorbild
