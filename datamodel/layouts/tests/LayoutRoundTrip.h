#pragma once
// Checks that work on any generated layout: a value in every field, and one record taken through
// insert, a read by each of its table's keys, update and delete on the real engine.

#include "datamodel/layouts/LayoutBase.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// A value per field that differs from field to field and from the empty value.
void FillGenerically(TRecord& rec, const TLayoutDesc& desc, int seed);
QByteArray Bytes(TRecord& rec);
const TLayoutDesc& DescOf(const TRecordClassInfo* cls);
// Reads into rec through the key its position block holds; false for "not found".
bool ReadByKey(TRecord& rec);
// Inserts a record of cls, reads it back by every key, updates the fields no unmodifiable key
// covers, reads it again and deletes it (GoogleTest failures name the class and key).
void ExpectRoundTrip(const TRecordClassInfo* cls);
// Compiles a schema into folder for tests to copy from, without waiting for the disk (the copies
// are what the tests use); answers the dictionary folder.
QString CompileTemplateDatabase(const QString& schemaFile, const QString& folder);
// Copies the files of a compiled database folder into target; answers target.
QString CopyDatabase(const QString& from, const QString& target);
