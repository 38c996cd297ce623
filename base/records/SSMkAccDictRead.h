#pragma once
// Opening a database folder as a dictionary: its catalogue read into the run-time model, either
// record by record from the catalogue files or from the compressed schema cache "Schema.ddd".

#include "base/records/SSMkAccDict.h"

#include <QtCore/QIODevice>

// The header text of a schema cache file.
inline QByteArray SchemaCacheSignature() { return QByteArrayLiteral("Pelkit Schemacache 2.1"); }

// Builds dict's model from a schema stream, or from the catalogue files when stream is none.
void ReadSchema(TDictionary* dict, QIODevice* stream, bool withDomains);
// Writes the schema stream of dict's catalogue files; narrowTypes halves wide-string fields.
void WriteSchema(TDictionary* dict, QIODevice& stream, bool narrowTypes);
// Writes location + "Schema.ddd" anew; a failed write leaves no file behind.
void MakeSchemaCache(TDictionary* dict);

// Opens and reads the dictionary of a folder (cached: through the schema cache, rebuilt when it
// is missing, damaged or of another build). Any failure destroys the half-read dictionary.
TDictionary* CreateDictionaryEx(const QString& name, const QString& location, int8_t openMode, bool cached,
                                bool withDomains, int32_t build = 0);
inline TDictionary* CreateDictionary(const QString& name, const QString& location, int8_t openMode)
{
    return CreateDictionaryEx(name, location, openMode, true, false);
}
