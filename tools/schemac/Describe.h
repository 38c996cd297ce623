#pragma once
// schemac describe FOLDER: a created database as JSON, read back from its catalogue and from the
// engine's own statistics of every table file, so a reviewer or a test compares what was really
// built (record and fixed length, page size, keys with their segments, relation slots in order).

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QTextStream;

// The description of the database in folder; raises the record layer's error when the folder
// holds no readable dictionary or a table file cannot be opened.
QJsonObject DescribeDatabase(const QString& folder);

// The words of the schema language for the key flags of one segment, in a fixed order:
// UNIQUE, MOD, SEG, DESC, CASE, NULL, ANYNULL.
QStringList KeyOptionWords(uint16_t engineKeyFlags);

// The sub-command: "describe FOLDER" prints the description as indented JSON; the exit code.
int DescribeCommand(const QStringList& args, QTextStream& out, QTextStream& err);
