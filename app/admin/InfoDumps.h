#pragma once
// The developer dumps of the running program: every table of every open dictionary with its
// indexes, relations and fields, and the components of a fixed set of master-data forms with the
// bindings of their data sources. Both are written into the log folder, never elsewhere.

#include "base/forms/FBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace InfoDumps {

// The lines of the database dump: per table nine tab-separated fields (each preceded by a tab),
// lists inside a field separated by ";"; a dictionary's first line starts with its name.
QStringList DBInfoZeilen();
// The lines of the form dump (";"-separated); raises when a form cannot be created.
QStringList FormInfoZeilen();
// The lines of one form, its first line led by the form's name and class.
QStringList FormZeilen(const QObject& form);
// Writes the lines into the file (replaced as a whole); raises when it cannot be written.
void Schreiben(const QString& datei, const QStringList& zeilen);
void DBInfoSchreiben(const QString& datei);
void FormInfoSchreiben(const QString& datei);
// The form class of a catalogue number (1 to 146); null for a gap.
TFormClass FormKlasseNachNummer(int nummer);
// The files the menu entries write: in the log folder.
QString DBInfoDatei();
QString FormInfoDatei();
// The menu entries' commands: write and tell the file written.
void DBInfoMenue();
void FormInfoMenue();

} // namespace InfoDumps
