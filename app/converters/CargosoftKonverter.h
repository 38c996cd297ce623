#pragma once
// "Cargosoft Schnittstelle": the headerless booking export of the logistics system, its fixed
// columns configured through "CargosoftImport.cfg" of the file's folder (CsvFelder.h); only lines
// of account kind "S" book. Every file of the folder not listed in its "already.txt" is taken.

#include <QtCore/QString>
#include <QtCore/QStringList>

class TVtlTextWriter;

namespace cargosoft {
// The fixed column names, upper case.
const QStringList& Spalten();
// The bookings of one export file into w: "|"-separated for ".txt" (as written), else ";".
// Raises EConvertError naming the file and line for a value that does not read.
void Datei(const QString& ein, TVtlTextWriter& w);
// The files a run takes for the chosen one: the chosen file, or for a chosen "already.txt" every
// "*.txt" of its folder, less the list itself and the files of bereits (case ignored), by name.
QStringList NeueDateien(const QString& gewaehlt, const QStringList& bereits);
} // namespace cargosoft
