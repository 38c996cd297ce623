#pragma once
// Look-ups of code-table values for configured imports that read the existing record, with a
// small cache per table, instead of creating one: enumeration values ("Enum-Cached"), nations
// ("Nation-Cached"), languages ("Sprache-Cached") and currencies ("Waehrung-Cached"). A cache
// holds up to 20 records, the oldest dropped first, and is emptied whenever the record layer's
// read snapshot changes, so no record read in another snapshot is used.

#include "app/exchange/engine/ImpExpConfigured.h"

namespace ImpExporterConfMKEnum {
// Registers the four classes under their friendly names (once).
void Registrieren();
// Frees the cached records of all four tables; the caches stay.
void EnumListenFreigeben();
// How many records a table's cache holds ("Enum", "Nation", "Sprache", "Waehrung").
int CacheGroesse(const QString& tabelle);
// Reads of the database the look-ups made since the start (a cached value reads nothing).
int& DatenbankLesungen();
} // namespace ImpExporterConfMKEnum
