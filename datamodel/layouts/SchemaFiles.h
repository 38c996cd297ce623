#pragma once
// Compiling a schema file with its included files into a folder: the one way the layout
// generator and the tests build a database from the committed schema resources.

#include <QtCore/QString>

// Compiles schemaFile (Windows-1252, includes resolved beside it) with relative folders taken
// inside baseFolder, and answers the folder of the dictionary it created. A compile error
// raises Exception with the file, line and column where it arose.
QString CompileSchemaFile(const QString& schemaFile, const QString& baseFolder);
