#pragma once
// The print-form file of a client's form: export of a form with its printer, trays and shared
// filter profiles, and the import of such a file into the client's forms (header into the form
// and a printer assignment, filter sections into the shared profiles, the body into the form).
// The byte format itself is the report engine's (report/ReportFormFile.h).

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>

class QIODevice;
class TDruckerzuordnung;
class TFormular;

namespace FormularDatei {

// The name of the automatic filter profile of pipeline i (from 1) of the form with that id.
QString FilterProfilName(int32_t formId, int pipeline);

// Writes the form's file: header, the shared filter profile of every data pipeline, the body.
// Raises EFormFileError when the device refuses the bytes.
void SaveToStream(QIODevice& out, TFormular& form);

// Items 1 to 10 into the form and the printer assignment. A stream at its end aborts silently
// (with an open transaction); false and the stream back where it was for a file without header,
// false for a list the program does not know. A short header raises EFormFileError.
bool LoadHeader(TFormular& form, TDruckerzuordnung& zuordnung, QIODevice& in);

// With newFormat the filter sections replace the form's shared profiles; then the rest of the
// stream becomes the form's body. A section or body that cannot be read completely raises
// EFormFileError (the caller's transaction then keeps nothing).
void LoadBody(TFormular& form, bool newFormat, QIODevice& in);

// Imports one file into the client's forms in one transaction: a new form (with a printer
// assignment for all users carrying the file's trays) or the form of the same key updated. The
// form record holds the imported form afterwards. False, nothing kept, for a file without header
// or of an unknown list; a damaged file raises EFormFileError and keeps nothing either.
bool LoadFromStream(TFormular& form, TFormularHerkunft herkunft, QIODevice& in, TDruckerzuordnung* zuordnung = nullptr);

// A file name relative to the installation's program folder; absolute names stay.
QString Dateipfad(const QString& dateiname);

// Writes the form's file (under the wait window "Exportiere Formular:"); raises
// EValidationViolation when the file cannot be written.
void SaveToFile(const QString& dateiname, TFormular& form);

// Imports one file as a form of that origin (under "Importiere Formular:"); false for a file
// without header or of an unknown list. A file that cannot be read raises EValidationViolation.
bool LoadFromFile(const QString& dateiname, TFormularHerkunft herkunft);

// Imports the files in order, counting them in the wait window with the text, each in its own
// transaction. The names of files that are no form or of an unknown list are added to
// uebersprungen, and those of damaged files (an empty one too) with their reason in parentheses;
// the files after them are still imported. A file that cannot be opened and the database's
// errors stop at that file (those before stay imported).
void LoadFromFiles(const QStringList& dateien, TFormularHerkunft herkunft, const QString& wartetext,
                   QStringList& uebersprungen, bool nachImportLoeschen = false);

// The standard forms an update put into the folder: every "*.zfm" imported as a standard form
// and then deleted; after at least one, the standard and global forms follow the client's
// language. Answers how many files were imported; files that are no form stay and are named in
// uebersprungen.
int StdFormulareImportieren(const QString& ordner, QStringList* uebersprungen = nullptr);

// "Nicht importiert ..." with the names, for a message after an import; empty for none.
QString UebersprungenMeldung(const QStringList& uebersprungen);

} // namespace FormularDatei
