#pragma once
// Format sets as templates: a set is stored in the user's template folder (its header and
// option lines beside an Info.ini), and a set derived from a template takes the template's
// options whenever it is loaded.

class TEAFormatMgrBase;
class TEAFormatierungEx;

// The set is itself a stored template (its GUID names one of the format templates).
bool EAFormatIstVorbild(TEAFormatMgrBase& mgr);
// Stores the set as a template of its group, one version above the stored one.
void EAFormatAlsVorbildSpeichern(TEAFormatMgrBase& mgr);
// A derived set takes options, matchcode and name from its template; nothing without one.
void EAFormatVorbildSynchronisieren(TEAFormatierungEx& ex);
