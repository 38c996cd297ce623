#pragma once
// A reference to a format set in the text forms of structures and evaluations: the set travels
// by its template's GUID, or by its own when it follows no template, and is found again by either.

#include <QtCore/QString>

#include <cstdint>

// The GUID a reference to the set writes; empty for none or a set that is gone.
QString EAFormatVerweisGUID(int32_t formatID);
// The client's format set of that GUID, else the first one following that template; 0 for none.
int32_t EAFormatVerweisID(const QString& guid);
// The same, and a set the client lacks comes from the template store when it holds one of that
// GUID (kept under the code it had where it came from when that is free); 0 when neither has it.
int32_t EAFormatFindenOderImportieren(const QString& guid);
