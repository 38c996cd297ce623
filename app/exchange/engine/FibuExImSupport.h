#pragma once
// The accounting's import/export configuration of the program folder ("ImpExp.cfg") and its
// format list ("ImpExpFm.cfg"): loaded and registered for a run and released afterwards, the
// list saved back, and the import of files of engine data lines, singly or every file of a folder
// (the standard tables of a new client).

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TBaseImpExpFormat;
class TImpExporterConfig;
class TImpExporterFormatList;

// The loaded configuration, none between runs.
extern TImpExporterConfig* glbImpExpKonfiguration;

// The program folder the configuration is read from, with a trailing separator.
QString ImpExpProgrammordner();
// The folder of the files shipped with the program, which serve when the program folder has none;
// empty: the program file's folder.
QString& ImpExpLieferordner();

// Writes the accounting's exchanged tables through the data model's classes (once per process).
void TabellenKlassenRegistrieren();

// Loads "ImpExp.cfg" of the program folder (without one there, the one shipped beside the program
// file) and registers its table configurations; a missing file raises "File <path> nicht gefunden!".
void LadeImpExpKonfiguration();
// Unregisters and frees the loaded configuration; harmless when none is loaded.
void GibImpExpKonfigurationFrei();
// Unregisters and frees the list (none: nothing), then releases the configuration.
void GibImpExpKonfigurationFrei(std::unique_ptr<TImpExporterFormatList> formate);

// The program folder's format list "ImpExpFm.cfg" (without one there, the one shipped beside the
// program file), where it is read and saved.
QString ImpExpFormatDatei();
// The program folder's configuration "ImpExp.cfg" (without one there, the one shipped beside the
// program file), where it is read.
QString ImpExpKonfigurationsDatei();
// Loads the configuration, then the format list, and registers its formats; the caller hands the
// list back to GibImpExpKonfigurationFrei. Without the list file the configuration is released
// again and "File <path>nicht gefunden!" raised.
std::unique_ptr<TImpExporterFormatList> LadeImpExpFormatierung();
// Writes the list over "ImpExpFm.cfg", the previous file kept as "ImpExpFm.bak". Without a file
// to keep (missing or locked) it writes nothing and says "File <path> schreibgeschützt !?"; when
// the writing fails the previous file comes back and "Formatierung konnte nicht gespeichert
// werden!" is said. Both are level-7 import messages; nothing is raised.
void SpeichereImpExpFormatierung(TImpExporterFormatList& formate);
// Keeps file as bak, an older bak deleted first; false when either fails (file missing or locked).
bool AlsBakBehalten(const QString& file, const QString& bak);
// Writes the list as one "ImpExporterFormatList" record over file; when that fails the new file
// goes and, when one was kept, bak comes back. Raises what failed.
void SchreibeFormatListe(const QString& file, const QString& bak, bool bakBehalten, TImpExporterFormatList& formate);

// Imports a file of engine data lines with the configuration loaded; the lines of records not
// stored go to the file's ".ERR". Answers how many lines were rejected.
int ImportiereDatenzeilenDatei(const QString& fileName);
// A line with fewer fields (or, in a fixed-width format, characters) than the format has.
bool ZeileUnvollstaendig(const TBaseImpExpFormat& format, const QString& zeile);
// What makes a whole text file unfit for a reading, with its line in the reader's form ("Zeile:
// n"): no line of text, a line in another encoding than Windows-1252, a last line cut off (no line
// end and fewer fields than the format formatDerZeile gives it; none: the line is not checked).
// Empty when the file is fit or cannot be opened (the reader says why then).
QString TextdateiFehler(const QString& datei, const std::function<const TBaseImpExpFormat*(const QString& zeile)>& formatDerZeile);
// Loads the configuration, imports every file of folder whose extension is "." + extension (in
// any case), in the order of their names, and releases the configuration; an error of one file
// ends the run. Answers how many lines were rejected over all files.
int ImportiereOrdner(const QString& folder, const QString& extension);
// The same for the given files, in their order.
int ImportiereDateien(const QStringList& files);
