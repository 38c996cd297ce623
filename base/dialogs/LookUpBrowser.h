#pragma once
// Where a field's value is looked up (which table, by which field), which browse window shows
// that table for choosing, and how a typed text becomes a key to position that window. The
// main program registers one browse form class per table at start-up.

#include "base/forms/FBase.h"
#include "base/records/MkTypes.h"

#include <functional>

class TField;
class TFormCustomBrowse;
class TRelate;
class TTable;

using TCreateLookUpBrowserHook =
    std::function<void(TTable* lookUpTable, TTable* fromTable, TField* field, TFormCustomBrowse*& browser)>;
using TMakeLookUpKeyHook = std::function<void(TTable* lookUpTable, TTable* fromTable, TField* field,
                                              const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer, bool& found)>;

// A table registered twice keeps its first form class.
void RegisterLookUp(TTable* table, const TFormClass& browseClass);
void ClearLookUp();
// Both return the hook installed before, so that the installer can chain to it and restore it.
TCreateLookUpBrowserHook SetLookUpBrowserHook(TCreateLookUpBrowserHook hook);
TMakeLookUpKeyHook SetMakeLookUpKeyHook(TMakeLookUpKeyHook hook);

bool GetLookUpInfo(const TClassInfo* recordClass, TField* field, TRelate*& relation, TField*& lookUpField);
// A new select-only browse, or none; the caller shows and frees it.
TFormCustomBrowse* CreateLookUpBrowser(TTable* lookUpTable, TTable* fromTable, TField* field);
// Opens the look-up browse positioned by the edit's text at the edit; on OK the edit takes the
// chosen record's value of the right field. False when no browse exists or none was chosen.
bool RunLookUpSelection(class QLineEdit* edit, TTable* lookUpTable, TTable* fromTable, TField* rightField);
bool MakeLookUpKey(TTable* lookUpTable, TTable* fromTable, TField* field, const QString& text, int8_t& keyNo,
                   TKeyBuffer& keyBuffer);
