#pragma once
// The accounting's import/export configuration of the program folder ("ImpExp.cfg"): loaded and
// registered for a run and released afterwards, and the import of files of engine data lines,
// singly or every file of a folder (the standard tables of a new client).

#include <QtCore/QString>
#include <QtCore/QStringList>

class TImpExporterConfig;

// The loaded configuration, none between runs.
extern TImpExporterConfig* glbImpExpKonfiguration;

// The program folder the configuration is read from, with a trailing separator.
QString ImpExpProgrammordner();

// Loads "ImpExp.cfg" of the program folder (without one there, the one shipped beside the program
// file) and registers its table configurations; a missing file raises "File <path> nicht gefunden!".
void LadeImpExpKonfiguration();
// Unregisters and frees the loaded configuration; harmless when none is loaded.
void GibImpExpKonfigurationFrei();

// Imports a file of engine data lines with the configuration loaded; the lines of records not
// stored go to the file's ".ERR". Answers how many lines were rejected.
int ImportiereDatenzeilenDatei(const QString& fileName);
// Loads the configuration, imports every file of folder whose extension is "." + extension (in
// any case), in the order of their names, and releases the configuration; an error of one file
// ends the run. Answers how many lines were rejected over all files.
int ImportiereOrdner(const QString& folder, const QString& extension);
// The same for the given files, in their order.
int ImportiereDateien(const QStringList& files);
